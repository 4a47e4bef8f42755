// The streams through the analysis API: a jump and a distance. A distance
// may need PARI (factoring above 2^64, a discrete logarithm in the module),
// so it runs on the thread that owns PARI's state, and Ctrl-C stops it.
#include "streams_binding.h"

#include <optional>
#include <string>
#include <vector>

#include "api/distance.h"
#include "api/jump.h"
#include "api/seed_list.h"
#include "pari_thread.h"
#include "python_errors.h"
#include "python_numbers.h"

namespace py = pybind11;
using lcg::Natural;
using lcgapi::Parameter;

namespace lcgpython {
namespace {

py::tuple Jump(py::handle n, py::handle b, py::handle c, py::handle m, py::handle x0) {
    // Every argument is converted while the GIL is held, since Argument reads Python objects; only
    // then is the GIL released.
    const Natural steps = Argument(n, Parameter::kN);
    const lcg::Generator g{Argument(b, Parameter::kB), Argument(c, Parameter::kC), Argument(m, Parameter::kM)};
    const std::optional<Natural> start = OptionalArgument(x0, Parameter::kX0);
    std::optional<lcgapi::Outcome<lcgapi::JumpAnswer>> answer;
    {
        py::gil_scoped_release released;
        // The jump runs without the GIL; its Outcome is read after the GIL returns, because Take
        // may raise.
        answer.emplace(lcgapi::Jump(g, steps, start));
    }
    const lcgapi::JumpAnswer jump = Take(std::move(*answer));
    // Returns (n, a, c, x), where x is None when the answer carries no state.
    return py::make_tuple(IntOf(jump.n), IntOf(jump.constants.a), IntOf(jump.constants.c),
                          jump.x ? py::object(IntOf(*jump.x)) : py::object(py::none()));
}

py::tuple Distance(py::handle x, py::handle y, py::handle b, py::handle c, py::handle m, double timeout) {
    const Natural from = Argument(x, Parameter::kX), to = Argument(y, Parameter::kY);
    const lcg::Generator g{Argument(b, Parameter::kB), Argument(c, Parameter::kC), Argument(m, Parameter::kM)};
    std::optional<lcgapi::Outcome<lcg::Distance>> answer;
    bool interrupted = false;
    {
        py::gil_scoped_release released;
        // The helper runs the lambda on the thread that holds PARI's state and hands it a stop
        // flag, which goes to the API with the timeout.
        interrupted = RunOnPariThreadInterruptibly(
            [&](const std::atomic<bool>& stop) { answer.emplace(lcgapi::Distance(g, from, to, {timeout, &stop})); });
    }
    // An interrupted call leaves answer unread and raises the pending Python exception.
    if (interrupted) throw py::error_already_set();
    const lcg::Distance d = Take(std::move(*answer));
    py::object reason = py::none();
    // A reason is given only when no step count is, as one of two strings.
    if (!d.steps)
        reason = py::str(d.reason == lcg::Unreached::kAnotherCycle ? "another_cycle" : "tail_not_passed");
    return py::make_tuple(IntOf(from), IntOf(to), d.steps ? py::object(IntOf(*d.steps)) : py::object(py::none()),
                          reason);
}

// An optional number as a Python int or None.
py::object MaybeInt(const std::optional<Natural>& n) { return n ? py::object(IntOf(*n)) : py::object(py::none()); }

// The seeds' streams as plain tuples, which the package makes records of:
// (count, groups, smallest_gap, length, overlaps, overlaps_left_out), a
// group (cycle_length, members), a member (index, seed, position, gap,
// tail, entry), an overlap ((i, j), (seed_i, seed_j), safe_length).
py::tuple Seeds(py::iterable given, py::handle b, py::handle c, py::handle m, py::handle length, double timeout) {
    const lcg::Generator g{Argument(b, Parameter::kB), Argument(c, Parameter::kC), Argument(m, Parameter::kM)};
    std::vector<Natural> seeds;
    // Seeds are converted one by one before the GIL is released, so the error names the bad one's
    // index: the third reads seeds[2].
    for (const py::handle item : given) {
        const std::optional<Natural> seed = NaturalOf(item);
        if (!seed) {
            // A ValueError with Negative's wording; what is no int raises TypeError from
            // NaturalOf.
            throw py::value_error(Negative("seeds[" + std::to_string(seeds.size()) + "]", DecimalOf(item)));
        }
        seeds.push_back(*seed);
    }
    // length is optional; without it, overlaps are not listed.
    const std::optional<Natural> draws = OptionalArgument(length, Parameter::kLength);
    std::optional<lcgapi::Outcome<lcg::SeedStreams>> answer;
    bool interrupted = false;
    {
        py::gil_scoped_release released;
        interrupted = RunOnPariThreadInterruptibly(
            [&](const std::atomic<bool>& stop) { answer.emplace(lcgapi::Seeds(g, seeds, draws, {timeout, &stop})); });
    }
    if (interrupted) throw py::error_already_set();
    const lcg::SeedStreams streams = Take(std::move(*answer));
    py::list groups;
    for (const lcg::SeedGroup& group : streams.groups) {
        py::list members;
        for (const lcg::SeedMember& member : group.members)
            members.append(py::make_tuple(member.seed, IntOf(seeds[member.seed]), IntOf(member.position),
                                          MaybeInt(member.gap), IntOf(member.tail), IntOf(member.entry)));
        groups.append(py::make_tuple(IntOf(group.cycleLength), members));
    }
    py::object overlaps = py::none();
    // overlaps is None when no length was given, which differs from an empty list of overlaps.
    if (draws) {
        py::list listed;
        for (const lcg::SeedOverlap& overlap : streams.overlaps)
            listed.append(py::make_tuple(py::make_tuple(overlap.first, overlap.second),
                                         py::make_tuple(IntOf(seeds[overlap.first]), IntOf(seeds[overlap.second])),
                                         IntOf(overlap.safeLength)));
        overlaps = listed;
    }
    // The count is the number of seeds given, duplicates included.
    return py::make_tuple(seeds.size(), groups, MaybeInt(streams.smallestGap), MaybeInt(draws), overlaps,
                          py::bool_(streams.overlapsLeftOut));
}

}  // namespace

void BindStreams(py::module_& module) {
    // Each function is bound with named arguments and no defaults.
    module.def("_seeds", &Seeds, py::arg("seeds"), py::arg("b"), py::arg("c"), py::arg("m"), py::arg("length"),
               py::arg("timeout"));
    module.def("_jump", &Jump, py::arg("n"), py::arg("b"), py::arg("c"), py::arg("m"), py::arg("x0"));
    module.def("_distance", &Distance, py::arg("x"), py::arg("y"), py::arg("b"), py::arg("c"), py::arg("m"),
               py::arg("timeout"));
}

}  // namespace lcgpython
