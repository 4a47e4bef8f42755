// The one thread of the process that may use PARI.
//
// PARI keeps its stack per thread (Debian's libpari-gmp-tls) and is started
// once, by the first thread that needs it (engines/pari/pari_session.h); a
// Python program calls from any thread. So every computation that may
// reach PARI (a factoring above 2^64, the lattice section of a picture)
// runs here, one at a time, while the caller waits without the GIL.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <utility>

namespace lcgpython {

// Runs `work` on PARI's thread and waits for it; its exception is thrown
// here. Call without the GIL.
void RunOnPariThread(std::function<void()> work);

// Runs `work` on PARI's thread with a flag it looks at, and waits for it a
// slice at a time; between slices it takes the GIL and runs Python's signal
// handlers. When one raises (Ctrl-C: KeyboardInterrupt) the flag is set,
// the work is waited for (it stops soon, its exception is dropped) and
// true is returned with the Python error set: the caller throws
// pybind11::error_already_set once it holds the GIL again. Call without
// the GIL.
bool RunOnPariThreadInterruptibly(std::function<void(const std::atomic<bool>& stop)> work);

// The same with a result.
template <typename Work>
auto OnPariThread(Work work) -> decltype(work()) {
    using Result = decltype(work());
    std::optional<Result> result;
    RunOnPariThread([&] { result.emplace(work()); });
    return std::move(*result);
}

}  // namespace lcgpython
