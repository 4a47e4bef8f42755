// The parameters are checked by the analysis API (api/search.h), the rule
// --search's options follow too, and refused in Python's words; the run,
// its threads and its checkpoint are the API's too (api/search_run.h), as
// lcg-period makes it: the calling thread waits with the GIL released and
// wakes a few times a second to report progress and to take signals
// (Ctrl-C), which stop the run and leave its checkpoint written.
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

#include "api/search.h"
#include "api/search_run.h"
#include "lcg/search/search_ranking.h"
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

// How often the waiting thread wakes to run the callback below and check signals.
constexpr auto kWake = std::chrono::milliseconds(50);
// The least time between two progress reports, so the callback reports at most about four times a
// second.
constexpr auto kProgressEvery = std::chrono::milliseconds(250);

// The request from Python's values: numbers as the API takes them, the
// kind and the score by name.
lcgapi::SearchRequest Request(const std::string& kind, py::handle modulus, py::handle bits, py::handle dimensions,
                              const std::string& score, py::handle top, py::handle candidates, py::handle seed,
                              py::handle minFigure, py::handle shard) {
    lcgapi::SearchRequest r;
    // Names are matched exactly; anything else is a ValueError showing the repr of the given text.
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
    // min_figure is taken as a float; its range is left to MakeSearch.
    if (!minFigure.is_none()) r.minFigure = minFigure.cast<double>();
    if (!shard.is_none()) {
        // Converting to a tuple lets a list such as [2, 8] serve too; anything but two items is
        // refused here.
        const py::tuple in = py::tuple(py::reinterpret_borrow<py::object>(shard));
        if (in.size() != 2) throw py::value_error(_("shard is (i, n), two numbers: the i-th of n shards"));
        // Both numbers are named kShard, whose message shows them as (i, n).
        r.shardIndex = Argument(in[0], Parameter::kShard);
        r.shardCount = Argument(in[1], Parameter::kShard);
    }
    return r;
}

// One ranked SearchEntry result; its figures become a tuple of floats.
py::object Entry(std::size_t rank, const lcg::SearchEntry& e) {
    // The field names are interned once, on the first call, and reused.
    static PyObject *rankName = FieldName("rank"), *bName = FieldName("b"), *scoreName = FieldName("score"),
                    *figuresName = FieldName("figures");
    py::tuple figures(e.figures.size());
    for (std::size_t i = 0; i < e.figures.size(); ++i) figures[i] = py::float_(e.figures[i]);
    // rank counts from 1 for the best entry.
    return MakeResult(ResultClass::kSearchEntry, {{rankName, IntOf(Natural(rank))},
                                                  {bName, IntOf(e.b)},
                                                  {scoreName, py::float_(e.score)},
                                                  {figuresName, figures}});
}

py::tuple Search(const std::string& kind, py::handle modulus, py::handle bits, py::handle dimensions,
                 const std::string& score, py::handle top, py::handle candidates, py::handle seed, py::handle threads,
                 py::handle minFigure, py::handle shard, py::handle checkpoint, py::handle progress) {
    // Request converts and names the arguments, MakeSearch checks them together, and Take raises
    // its error.
    const lcgperiod::SearchParameters p =
        Take(lcgapi::MakeSearch(Request(kind, modulus, bits, dimensions, score, top, candidates, seed, minFigure, shard)));
    unsigned threadsAsked = 0;
    if (!threads.is_none()) {
        const Natural n = Argument(threads, Parameter::kThreads);
        if (const std::optional<lcgapi::Error> error = lcgapi::CheckThreads(n)) Raise(*error);
        // After CheckThreads accepts n, only its low word is read; threadsAsked stays 0 when
        // threads is None.
        threadsAsked = static_cast<unsigned>(n.Low());
    }
    std::string path;
    // os.fsencode takes a str or a path-like object and gives bytes; an empty path below means no
    // checkpoint.
    if (!checkpoint.is_none()) path = py::module_::import("os").attr("fsencode")(checkpoint).cast<std::string>();
    std::optional<lcgapi::Outcome<std::shared_ptr<lcgapi::SearchRun>>> prepared;
    std::optional<lcgapi::Error> failure;
    {
        // Preparing, reading a checkpoint and loading the score can take long, so other Python
        // threads run meanwhile.
        py::gil_scoped_release released;
        prepared.emplace(lcgapi::SearchRun::Prepare(p));
        if (*prepared && !path.empty()) failure = (**prepared)->UseCheckpoint(path);
        // The score is loaded only while positions are left; a checkpoint of a finished search
        // skips it.
        if (*prepared && !failure && (**prepared)->PositionsLeft() != 0) failure = (**prepared)->LoadScore();
    }
    if (!*prepared) {
        // A kSearchFailed from preparation is reported as a ValueError with its bare reason, not
        // as Raise's RuntimeError.
        if (prepared->Failure().kind == lcgapi::ErrorKind::kSearchFailed)
            throw py::value_error(prepared->Failure().reason);
        Raise(prepared->Failure());
    }
    if (failure) Raise(*failure);
    // Unwraps the optional, the Outcome and the shared_ptr.
    lcgapi::SearchRun& run = ***prepared;
    const u128 count = run.Walk().Shard().count;
    // These are the positions a checkpoint already covered: with count 1000 and 400 left, before
    // is 600, and 50 done in this run report as 650 of 1000.
    const u128 before = count - run.PositionsLeft();
    std::optional<py::error_already_set> raised;
    std::optional<lcgapi::Outcome<lcgapi::SearchAnswer>> answer;
    {
        py::gil_scoped_release released;
        // The first report comes at the first wake, then one each kProgressEvery.
        auto lastProgress = std::chrono::steady_clock::now() - kProgressEvery;
        answer.emplace(run.Run(threadsAsked, kWake, [&](const lcgapi::SearchProgress& at) {
            // After a stop, the callback returns at once without taking the GIL again.
            if (raised) return false;
            // Checking signals and calling Python need the GIL, which was released around Run.
            py::gil_scoped_acquire held;
            // Ctrl-C raises KeyboardInterrupt here; a progress callback
            // that raises stops the search the same way.
            bool stop = PyErr_CheckSignals() != 0;
            const auto now = std::chrono::steady_clock::now();
            if (!stop && !progress.is_none() && now - lastProgress >= kProgressEvery) {
                lastProgress = now;
                // None while the run has no best score.
                const py::object best = at.best ? py::object(py::float_(*at.best)) : py::object(py::none());
                PyObject* called = PyObject_CallFunctionObjArgs(progress.ptr(), IntOf(Natural(before + at.done)).ptr(),
                                                                IntOf(Natural(count)).ptr(), best.ptr(), nullptr);
                // A raising callback leaves its exception set and returns null, which counts as a
                // stop, as Ctrl-C does.
                stop = called == nullptr;
                Py_XDECREF(called);
            }
            // error_already_set fetches the pending Python exception, so it is kept and raised
            // once the GIL is back.
            if (stop) raised.emplace();
            // Returning false asks the run to stop.
            return !stop;
        }));
    }
    // The checkpoint is written before the interrupt goes on.
    if (raised) throw std::move(*raised);
    const lcgapi::SearchAnswer& result = Take(std::move(*answer));
    // A checkpoint that could not be written raises even though a ranking was found.
    if (result.checkpointFailure) Raise(*result.checkpointFailure);
    // A last report always says count of count with the best score, even when the throttle skipped
    // the earlier ones.
    if (!progress.is_none()) {
        const bool any = !result.entries.empty();
        progress(IntOf(Natural(count)), IntOf(Natural(count)),
                 any ? py::object(py::float_(result.entries.front().score)) : py::object(py::none()));
    }
    const std::vector<lcg::SearchEntry>& entries = result.entries;
    py::tuple ranking(entries.size());
    // Entries keep the answer's order, ranked from 1.
    for (std::size_t i = 0; i < entries.size(); ++i) ranking[i] = Entry(i + 1, entries[i]);
    return ranking;
}

}  // namespace

void BindSearch(py::module_& module) {
    // All thirteen arguments are named and none has a default, so callers pass every one.
    module.def("_search", &Search, py::arg("kind"), py::arg("modulus"), py::arg("multiplier_bits"),
               py::arg("dimensions"), py::arg("score"), py::arg("top"), py::arg("candidates"), py::arg("seed"),
               py::arg("threads"), py::arg("min_figure"), py::arg("shard"), py::arg("checkpoint"),
               py::arg("progress"));
}

}  // namespace lcgpython
