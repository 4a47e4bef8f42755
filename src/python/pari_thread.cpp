// A worker thread started at the first call and kept for the process: it
// is never joined, so that the end of the interpreter does not wait on it.
#include "pari_thread.h"

#include <pybind11/pybind11.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace lcgpython {
namespace {

// Each Job lives on its caller's stack, and the caller waits until done, so the queued pointer
// stays valid while the worker uses it.
struct Job {
    std::function<void()> work;
    std::exception_ptr fault;
    bool done = false;
};

struct Worker {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job*> queue;

    Worker() {
        std::thread([this] {
            for (;;) {
                Job* job = nullptr;
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [this] { return !queue.empty(); });
                    job = queue.front();
                    queue.pop_front();
                }
                // The job runs outside the lock, so other callers can queue work meanwhile; its
                // exception is stored for the caller to rethrow.
                try {
                    job->work();
                } catch (...) {
                    job->fault = std::current_exception();
                }
                std::lock_guard lock(mutex);
                // done is set under the mutex and every waiter is woken, because several callers
                // may wait on this one condition variable for their own jobs.
                job->done = true;
                changed.notify_all();
            }
        }).detach();
    }
};

Worker& TheWorker() {
    // The worker is never deleted, so no destructor touches the detached thread at exit.
    static Worker* worker = new Worker;  // lives as long as the process
    return *worker;
}

}  // namespace

bool RunOnPariThreadInterruptibly(std::function<void(const std::atomic<bool>& stop)> work) {
    Worker& worker = TheWorker();
    std::atomic<bool> stop{false};
    Job job{[&] { work(stop); }, nullptr, false};
    std::unique_lock lock(worker.mutex);
    worker.queue.push_back(&job);
    worker.changed.notify_all();
    // The wait runs in 50 ms slices. The mutex is released before taking the GIL, so the worker
    // can finish while this thread waits for the GIL. Once stop is set, signals are no longer
    // checked.
    while (!worker.changed.wait_for(lock, std::chrono::milliseconds(50), [&] { return job.done; })) {
        if (stop) continue;
        lock.unlock();
        {
            pybind11::gil_scoped_acquire held;
            if (PyErr_CheckSignals() != 0) stop = true;
        }
        lock.lock();
    }
    if (stop) return true;
    if (job.fault) std::rethrow_exception(job.fault);
    return false;
}

void RunOnPariThread(std::function<void()> work) {
    Worker& worker = TheWorker();
    Job job{std::move(work), nullptr, false};
    std::unique_lock lock(worker.mutex);
    worker.queue.push_back(&job);
    worker.changed.notify_all();
    worker.changed.wait(lock, [&] { return job.done; });
    if (job.fault) std::rethrow_exception(job.fault);
}

}  // namespace lcgpython
