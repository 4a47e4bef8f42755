// The parameters are checked by the analysis API (api/search.h), the rule
// --search's options follow too, and refused in Python's words; the
// candidates (of one shard, shard=(i, n)) are scored by the lattice module's search
// function, as lcg-period does, on worker threads, while the calling
// thread waits with the GIL released and wakes a few times a second to
// report progress and to take signals (Ctrl-C).
//
// The candidates go to the threads in blocks; the best N of a block is
// merged into the best N so far, and a candidate is discarded below the
// block's own N-th score or the best N's, whichever is higher. Both are at most the final N-th score, so
// no candidate of the final ranking is ever discarded: the ranking is the
// same whatever the threads.
#include "search_binding.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "lcg/search/search_ranking.h"
#include "api/search.h"
#include "lcg_period/io/messages.h"
#include "lcg_period/io/text_format.h"
#include "engines/choice/lattice_engine.h"
#include "lcg_period/search/block_score.h"
#include "lcg_period/search/search_walk.h"
#include "python_errors.h"
#include "python_numbers.h"
#include "result_classes.h"

namespace py = pybind11;
using lcg::Natural;
using lcg::u128;
using lcgapi::Parameter;

namespace lcgpython {
namespace {

constexpr u128 kBlock = 64;
constexpr auto kWake = std::chrono::milliseconds(50);
constexpr auto kProgressEvery = std::chrono::milliseconds(250);

struct State {
    std::mutex mutex;
    std::condition_variable changed;
    u128 nextBlock = 0;
    u128 blockCount = 0;
    u128 done = 0;
    lcg::Ranking best;
    unsigned running = 0;
    std::string fault;
    std::atomic<double> threshold{-std::numeric_limits<double>::infinity()};
    std::atomic<bool> stop{false};

    explicit State(std::size_t top) : best(top) {}
};

void Work(const lcgperiod::SearchParameters& p, const lcgperiod::SearchWalk& walk, u128 first, u128 count,
          lcgperiod::SearchScoreFunction* score, State& s) {
    for (;;) {
        u128 block = 0;
        {
            std::lock_guard lock(s.mutex);
            if (s.stop || s.nextBlock == s.blockCount) break;
            block = s.nextBlock++;
        }
        lcg::Ranking local(p.top);  // this block's best
        const u128 from = block * kBlock, to = std::min<u128>(from + kBlock, count);
        const lcgperiod::BlockScore scored =
            lcgperiod::ScoreBlock(p, walk, score, first + from, first + to, s.threshold, s.stop, local);
        std::lock_guard lock(s.mutex);
        if (!scored.fault.empty()) {
            s.fault = scored.fault;
            s.stop = true;
        }
        if (s.stop) break;
        s.best.Merge(local);
        s.threshold = s.best.Threshold();
        s.done += to - from;
        s.changed.notify_all();
    }
    std::lock_guard lock(s.mutex);
    --s.running;
    s.changed.notify_all();
}

// The request from Python's values: numbers as the API takes them, the
// kind and the score by name.
lcgapi::SearchRequest Request(const std::string& kind, py::handle modulus, py::handle bits, py::handle dimensions,
                              const std::string& score, py::handle top, py::handle candidates, py::handle seed,
                              py::handle minFigure, py::handle shard) {
    lcgapi::SearchRequest r;
    if (kind == "lcg") {
        r.kind = lcgperiod::SearchKind::kLcg;
    } else if (kind == "mcg") {
        r.kind = lcgperiod::SearchKind::kMcg;
    } else {
        throw py::value_error(lcgperiod::Format(_("kind must be \"lcg\" or \"mcg\", not %s"),
                                                std::string(py::repr(py::str(kind))).c_str()));
    }
    r.modulus = Argument(modulus, Parameter::kModulus);
    r.bits = OptionalArgument(bits, Parameter::kMultiplierBits);
    r.dimensions = Argument(dimensions, Parameter::kDimensions);
    if (score == "min") {
        r.score = lcg::SearchScore::kMin;
    } else if (score == "harmonic") {
        r.score = lcg::SearchScore::kHarmonic;
    } else {
        throw py::value_error(lcgperiod::Format(_("score must be \"min\" or \"harmonic\", not %s"),
                                                std::string(py::repr(py::str(score))).c_str()));
    }
    r.top = Argument(top, Parameter::kTop);
    r.candidates = OptionalArgument(candidates, Parameter::kCandidates);
    r.seed = OptionalArgument(seed, Parameter::kSearchSeed);
    if (!minFigure.is_none()) r.minFigure = minFigure.cast<double>();
    if (!shard.is_none()) {
        const py::tuple in = py::tuple(py::reinterpret_borrow<py::object>(shard));
        if (in.size() != 2) throw py::value_error(_("shard is (i, n), two numbers: the i-th of n shards"));
        r.shardIndex = Argument(in[0], Parameter::kShard);
        r.shardCount = Argument(in[1], Parameter::kShard);
    }
    return r;
}

py::object Entry(std::size_t rank, const lcg::SearchEntry& e) {
    static PyObject *rankName = FieldName("rank"), *bName = FieldName("b"), *scoreName = FieldName("score"),
                    *figuresName = FieldName("figures");
    py::tuple figures(e.figures.size());
    for (std::size_t i = 0; i < e.figures.size(); ++i) figures[i] = py::float_(e.figures[i]);
    return MakeResult(ResultClass::kSearchEntry, {{rankName, IntOf(Natural(rank))},
                                                  {bName, IntOf(e.b)},
                                                  {scoreName, py::float_(e.score)},
                                                  {figuresName, figures}});
}

py::tuple Search(const std::string& kind, py::handle modulus, py::handle bits, py::handle dimensions,
                 const std::string& score, py::handle top, py::handle candidates, py::handle seed, py::handle threads,
                 py::handle minFigure, py::handle shard, py::handle progress) {
    const lcgperiod::SearchParameters p =
        Take(lcgapi::MakeSearch(Request(kind, modulus, bits, dimensions, score, top, candidates, seed, minFigure, shard)));
    unsigned threadsAsked = 0;
    if (!threads.is_none()) {
        const Natural n = Argument(threads, Parameter::kThreads);
        if (const std::optional<lcgapi::Error> error = lcgapi::CheckThreads(n)) Raise(*error);
        threadsAsked = static_cast<unsigned>(n.Low());
    }
    const lcgperiod::PreparedWalk prepared = lcgperiod::PrepareWalk(p);
    if (!prepared.walk) throw py::value_error(prepared.why);
    const lcgperiod::SearchWalk* walk = &*prepared.walk;
    // This shard's indices, [first, first + count).
    const lcgperiod::ShardRange range = walk->Shard();
    const u128 first = range.first, count = range.count;
    lcgperiod::SearchScoreFunction* scoreFunction = lcgperiod::SearchScoreInModule();

    State s(p.top);
    s.blockCount = count / kBlock + (count % kBlock != 0 ? 1 : 0);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto threadCount = static_cast<unsigned>(
        std::min<u128>(threadsAsked != 0 ? threadsAsked : std::min(cores, lcgperiod::kMaxThreads), s.blockCount));
    s.running = threadCount;
    std::vector<std::thread> workers;
    auto finish = [&] {
        s.stop = true;
        for (std::thread& worker : workers) worker.join();
        workers.clear();
    };
    {
        py::gil_scoped_release released;
        for (unsigned k = 0; k < threadCount; ++k) workers.emplace_back([&] { Work(p, *walk, first, count, scoreFunction, s); });
        auto lastProgress = std::chrono::steady_clock::now();
        for (;;) {
            std::unique_lock lock(s.mutex);
            s.changed.wait_for(lock, kWake);
            const bool running = s.running != 0;
            const u128 done = s.done;
            const bool any = !s.best.Entries().empty();
            const double best = any ? s.best.Entries().front().score : 0;
            lock.unlock();
            if (!running) break;
            py::gil_scoped_acquire held;
            // Ctrl-C raises KeyboardInterrupt here; a progress callback
            // that raises stops the search the same way.
            bool raised = PyErr_CheckSignals() != 0;
            const auto now = std::chrono::steady_clock::now();
            if (!raised && !progress.is_none() && now - lastProgress >= kProgressEvery) {
                lastProgress = now;
                const py::object bestScore = any ? py::object(py::float_(best)) : py::object(py::none());
                PyObject* answer = PyObject_CallFunctionObjArgs(progress.ptr(), IntOf(done).ptr(), IntOf(count).ptr(),
                                                                bestScore.ptr(), nullptr);
                raised = answer == nullptr;
                Py_XDECREF(answer);
            }
            if (raised) {
                py::error_already_set error;
                {
                    py::gil_scoped_release again;
                    finish();
                }
                throw error;
            }
        }
        finish();
    }
    if (!s.fault.empty()) throw std::runtime_error(lcgperiod::Format(_("the search failed: %s"), s.fault.c_str()));
    if (!progress.is_none()) {
        const bool any = !s.best.Entries().empty();
        progress(IntOf(count), IntOf(count),
                 any ? py::object(py::float_(s.best.Entries().front().score)) : py::object(py::none()));
    }
    const std::vector<lcg::SearchEntry>& entries = s.best.Entries();
    py::tuple ranking(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) ranking[i] = Entry(i + 1, entries[i]);
    return ranking;
}

}  // namespace

void BindSearch(py::module_& module) {
    module.def("_search", &Search, py::arg("kind"), py::arg("modulus"), py::arg("multiplier_bits"),
               py::arg("dimensions"), py::arg("score"), py::arg("top"), py::arg("candidates"), py::arg("seed"),
               py::arg("threads"), py::arg("min_figure"), py::arg("shard"), py::arg("progress"));
}

}  // namespace lcgpython
