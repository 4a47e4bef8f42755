// The analysis and the lattice section: the numbers checked as the command
// line checks them, the work done without the GIL (on PARI's thread when
// it may factor above 2^64), the answer built as the classes of
// __init__.py with the command line's JSON keys as their fields.
#include "analysis_binding.h"

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lcg/factoring/factorisation.h"
#include "lcg/lattice/lattice_section.h"
#include "lcg/lattice/serial_correlation.h"
#include "lcg/period/analysis.h"
#include "api/case.h"
#include "api/lattice.h"
#include "pari_thread.h"
#include "python_errors.h"
#include "python_numbers.h"
#include "result_classes.h"

namespace py = pybind11;
using lcg::Natural;
using lcgapi::Parameter;

namespace lcgpython {
namespace {

// Holds one key object per result field, each built once by FieldName. MakeResult uses these as
// keys, and the strings match the command line's JSON keys.
struct Names {
    PyObject *b = FieldName("b"), *c = FieldName("c"), *m = FieldName("m"), *x0 = FieldName("x0"),
             *p = FieldName("p"), *e = FieldName("e"), *factors = FieldName("factors"),
             *fullPeriod = FieldName("full_period"), *conditions = FieldName("conditions"), *name = FieldName("name"),
             *met = FieldName("met"), *witness = FieldName("witness"), *carmichael = FieldName("carmichael"),
             *reachesCarmichael = FieldName("reaches_carmichael"), *tail = FieldName("tail"),
             *period = FieldName("period"), *steps = FieldName("steps"), *cycles = FieldName("cycles"),
             *length = FieldName("length"), *count = FieldName("count"),
             *distinct = FieldName("distinct_cycle_lengths"), *cycleCount = FieldName("cycle_count"),
             *longest = FieldName("longest_cycle"), *values = FieldName("values"), *potency = FieldName("potency"),
             *serialCorrelation = FieldName("serial_correlation"), *numerator = FieldName("numerator"),
             *denominator = FieldName("denominator"), *value = FieldName("value"), *modulus = FieldName("modulus"),
             *dimensions = FieldName("dimensions"), *t = FieldName("t"), *nu2 = FieldName("nu2"), *nu = FieldName("nu"),
             *distance = FieldName("distance"), *figure = FieldName("figure"), *mu = FieldName("mu"),
             *vector = FieldName("vector"), *planes = FieldName("planes"), *planesVector = FieldName("planes_vector"),
             *minFigure = FieldName("min_figure"), *worstDimension = FieldName("worst_dimension"),
             *harmonicFigure = FieldName("harmonic_figure"), *normalisation = FieldName("normalisation");
};

// The Names are built on the first call and never deleted, so their PyObject references are never
// released during static destruction at exit.
const Names& N() {
    static const Names* names = new Names;
    return *names;
}

// Maps each condition to its JSON name. The final "" is reached only by a value outside the three
// enumerators.
const char* ConditionName(lcg::ConditionName name) {
    switch (name) {
        case lcg::ConditionName::kGcdOfCAndM: return "gcd_c_m";
        case lcg::ConditionName::kPrimesOfMDivideBMinus1: return "primes_of_m_divide_b_minus_1";
        case lcg::ConditionName::kFourDividesBMinus1: return "four_divides_b_minus_1";
    }
    return "";
}

// An absent value becomes Python None, and a present one a Python int.
template <typename T>
py::object Maybe(const std::optional<T>& value) {
    return value ? py::object(IntOf(*value)) : py::object(py::none());
}

py::bool_ Bool(bool value) { return py::bool_(value); }

// Builds one Factor record (p, e) for each prime of the modulus, in the order they are stored. The
// exponent goes through Natural so that IntOf takes it.
py::tuple Factors(const lcg::ModulusFactors& factors) {
    py::tuple list(factors.primes.size());
    for (std::size_t i = 0; i < factors.primes.size(); ++i)
        list[i] = MakeResult(ResultClass::kFactor, {{N().p, IntOf(factors.primes[i].prime)},
                                                    {N().e, IntOf(Natural(factors.primes[i].exponent))}});
    return list;
}

// A condition that is met has witness None. An unmet one carries its witness, or None if it has
// none.
py::tuple Conditions(const lcg::Verdict& verdict) {
    py::tuple list(verdict.conditions.size());
    for (std::size_t i = 0; i < verdict.conditions.size(); ++i) {
        const lcg::Condition& c = verdict.conditions[i];
        list[i] = MakeResult(ResultClass::kCondition,
                             {{N().name, py::str(ConditionName(c.name))}, {N().met, Bool(c.met)},
                              {N().witness, c.met ? py::object(py::none()) : Maybe(c.witness)}});
    }
    return list;
}

// When the cycle list was left out, cycles is None. AnalysisResult still fills the count fields
// from the same structure.
py::object Cycles(const lcg::CycleStructure& s) {
    if (s.listLeftOut) return py::none();
    py::tuple list(s.cycles.size());
    for (std::size_t i = 0; i < s.cycles.size(); ++i)
        list[i] = MakeResult(ResultClass::kCycle,
                             {{N().length, IntOf(s.cycles[i].length)}, {N().count, IntOf(s.cycles[i].count)}});
    return list;
}

// Values are listed only when both a start x0 and a nonzero values count were asked for, and None
// otherwise. The Carmichael fields apply only to a multiplicative verdict, the run fields only
// when a run exists, and the cycle fields only when the cycle structure was computed.
py::object AnalysisResult(const lcg::AnalysisRequest& request, const lcg::Analysis& a) {
    const Names& n = N();
    const lcg::Generator& g = request.generator;
    const py::object none = py::none();
    const bool multiplicative = a.verdict.multiplicative;
    py::object values = none;
    if (request.x0 && request.values != 0) {
        py::tuple list(a.values.size());
        for (std::size_t i = 0; i < a.values.size(); ++i) list[i] = IntOf(a.values[i]);
        values = list;
    }
    return MakeResult(
        ResultClass::kAnalysis,
        {{n.b, IntOf(g.b)},
         {n.c, IntOf(g.c)},
         {n.m, IntOf(g.m)},
         {n.x0, Maybe(request.x0)},
         {n.factors, Factors(a.factors)},
         {n.fullPeriod, Bool(a.verdict.fullPeriod)},
         {n.conditions, Conditions(a.verdict)},
         {n.carmichael, multiplicative ? py::object(IntOf(a.verdict.carmichael)) : none},
         {n.reachesCarmichael, multiplicative ? py::object(Bool(a.verdict.reachesCarmichael)) : none},
         {n.tail, a.run ? py::object(IntOf(a.run->tail)) : none},
         {n.period, a.run ? py::object(IntOf(a.run->period)) : none},
         {n.steps, a.run ? py::object(IntOf(a.run->steps)) : none},
         {n.cycles, a.cycles ? Cycles(*a.cycles) : none},
         {n.distinct, a.cycles ? py::object(IntOf(Natural(a.cycles->distinctLengths))) : none},
         {n.cycleCount, a.cycles ? py::object(IntOf(a.cycles->cycleCount)) : none},
         {n.longest, a.cycles ? py::object(IntOf(a.cycles->longestCycle)) : none},
         {n.values, values}});
}

// Turns a decimal string into a Python int of any size. If PyLong_FromString fails, the Python
// error it set is rethrown. On success the new reference is stolen, not increfed again.
py::int_ IntFromDecimal(const std::string& text) {
    PyObject* value = PyLong_FromString(text.c_str(), nullptr, 10);
    if (value == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::int_>(value);
}

// t and nu2 become ints and the measures become floats. The planes fields are None when no plane
// count was computed for this dimension.
py::object DimensionResult(const lcg::DimensionResult& d) {
    const Names& n = N();
    const py::object none = py::none();
    return MakeResult(ResultClass::kDimension,
                      {{n.t, IntOf(Natural(d.t))},
                       {n.nu2, IntOf(d.nu2)},
                       {n.nu, py::float_(d.nu)},
                       {n.distance, py::float_(d.distance)},
                       {n.figure, py::float_(d.figure)},
                       {n.mu, py::float_(d.mu)},
                       {n.vector, TupleOf(d.vector)},
                       {n.planes, d.planes ? py::object(IntOf(d.planes->count)) : none},
                       {n.planesVector, d.planes ? py::object(TupleOf(d.planes->vector)) : none}});
}

using lcgapi::LatticeFacts;

// The serial correlation record is built only when one is present. Its numerator and denominator
// arrive as decimal strings and become exact ints through IntFromDecimal, while value stays a
// float.
py::object LatticeResult(const lcg::Generator& g, const LatticeFacts& facts) {
    const Names& n = N();
    const py::object none = py::none();
    py::object correlation = none;
    if (facts.correlation)
        correlation = MakeResult(ResultClass::kSerialCorrelation,
                                 {{n.numerator, IntFromDecimal(facts.correlation->numerator)},
                                  {n.denominator, IntFromDecimal(facts.correlation->denominator)},
                                  {n.value, py::float_(facts.correlation->value)}});
    const lcg::LatticeSection& l = facts.section;
    py::tuple dimensions(l.dimensions.size());
    for (std::size_t i = 0; i < l.dimensions.size(); ++i) dimensions[i] = DimensionResult(l.dimensions[i]);
    return MakeResult(ResultClass::kLattice,
                      {{n.b, IntOf(g.b)},
                       {n.c, IntOf(g.c)},
                       {n.m, IntOf(g.m)},
                       {n.potency, facts.potency ? py::object(IntOf(Natural(*facts.potency))) : none},
                       {n.serialCorrelation, correlation},
                       {n.modulus, IntOf(l.modulus)},
                       {n.dimensions, dimensions},
                       {n.minFigure, py::float_(l.minFigure)},
                       {n.worstDimension, IntOf(Natural(l.worstDimension))},
                       {n.harmonicFigure, py::float_(l.harmonicFigure)},
                       {n.normalisation, py::str(l.rogers ? "hermite_rogers" : "hermite")}});
}

// Arguments are read and checked while the GIL is held, because Argument reads Python objects.
// Take raises on a bad case before any work starts. The analysis is held in an optional so that it
// can be set inside the GIL-free block and used after the GIL returns.
py::object Analyse(py::handle b, py::handle c, py::handle m, py::handle x0, bool cycles, py::handle values) {
    const lcg::AnalysisRequest request =
        Take(lcgapi::MakeCase(Argument(b, Parameter::kB), Argument(c, Parameter::kC), Argument(m, Parameter::kM),
                              OptionalArgument(x0, Parameter::kX0), cycles, Argument(values, Parameter::kValues)));
    std::optional<lcgapi::Outcome<lcg::Analysis>> analysis;
    {
        // Only pure C++ work runs while the GIL is released. The Python result is built after the
        // block ends and the GIL is held again.
        py::gil_scoped_release released;
        if (NeedsWideFactoring(request.generator.m))
            analysis = OnPariThread([&] { return lcgapi::Analyse(request); });
        else
            analysis = lcgapi::Analyse(request);
    }
    return AnalysisResult(request, Take(std::move(*analysis)));
}

// The Python order is b, m, c, unlike Analyse's b, c, m. The generator is still built as (b, c,
// m).
py::object Lattice(py::handle b, py::handle m, py::handle c, py::handle dimensions) {
    const lcg::Generator g = Take(lcgapi::MakeGenerator(Argument(b, Parameter::kB), Argument(c, Parameter::kC),
                                                         Argument(m, Parameter::kM)));
    const Natural t = Argument(dimensions, Parameter::kDimensions);
    // The dimension count is checked before t.Low() is cast to unsigned below.
    if (const std::optional<lcgapi::Error> error = lcgapi::CheckDimensions(t)) Raise(*error);
    std::optional<lcgapi::Outcome<LatticeFacts>> facts;
    {
        py::gil_scoped_release released;
        // Factoring above 2^64 on PARI's thread; the rest here, so that
        // threads examine lattices in parallel.
        auto factorise = [&] { return lcg::FactoriseModulus(g.m); };
        const lcg::ModulusFactors factors = NeedsWideFactoring(g.m) ? OnPariThread(factorise) : factorise();
        facts.emplace(lcgapi::Lattice(g, factors, static_cast<unsigned>(t.Low())));
    }
    return LatticeResult(g, Take(std::move(*facts)));
}

// The facts of many multipliers of one modulus as columns, one list a
// field (b, c, m, potency, serial_correlation as its value, modulus,
// min_figure, worst_dimension, harmonic_figure, normalisation, and f_2 ..
// f_T), which pandas.DataFrame takes as they are: the modulus factored
// once, the sections reduced together on every core, as a --batch does.
py::dict LatticeMany(py::iterable bs, py::handle m, py::handle c, py::handle dimensions) {
    // m and c are read once and shared by every generator. A bad m or c raises at the first b that
    // uses it.
    const Natural modulus = Argument(m, Parameter::kM), increment = Argument(c, Parameter::kC);
    const Natural t = Argument(dimensions, Parameter::kDimensions);
    if (const std::optional<lcgapi::Error> error = lcgapi::CheckDimensions(t)) Raise(*error);
    std::vector<lcg::Generator> generators;
    for (py::handle b : bs)
        generators.push_back(Take(lcgapi::MakeGenerator(Argument(b, Parameter::kB), increment, modulus)));
    // With no multipliers, a generator with b = 0 is built only so that a bad m or c still raises.
    // The columns then come back empty.
    if (generators.empty()) Take(lcgapi::MakeGenerator(Natural(0), increment, modulus));  // m and c checked still
    const unsigned highest = static_cast<unsigned>(t.Low());
    // There is one slot for each generator. Each slot is filled by exactly one worker thread, so
    // no lock is needed.
    std::vector<std::optional<lcgapi::Outcome<LatticeFacts>>> facts(generators.size());
    std::optional<lcgapi::Error> failure;
    {
        py::gil_scoped_release released;
        auto factorise = [&] { return lcg::FactoriseModulus(modulus); };
        const lcg::ModulusFactors factors = NeedsWideFactoring(modulus) ? OnPariThread(factorise) : factorise();
        // The sections of all generators are reduced together. If any of them fails, the failure
        // is kept and raised only after the GIL is back, since raising needs Python.
        lcgapi::LatticeSections jobs(generators, highest);
        lcgapi::Outcome<std::vector<lcg::LatticeSection>> sections = jobs.Wait();
        if (!sections) {
            failure = sections.Failure();
        } else {
            std::vector<lcg::LatticeSection> list = std::move(sections).Value();
            // The serial correlations (GMP floor sums), on every core too.
            const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16);
            std::vector<std::thread> helpers;
            auto work = [&](std::size_t k) {
                // Thread k takes every threads-th index starting at k. With 4 threads and 10
                // sections, thread 0 takes 0, 4 and 8, thread 1 takes 1, 5 and 9, thread 2 takes 2
                // and 6, and thread 3 takes 3 and 7. Each section is moved out once, by its own
                // thread.
                for (std::size_t i = k; i < list.size(); i += threads)
                    facts[i].emplace(lcgapi::CompleteLattice(generators[i], factors, std::move(list[i])));
            };
            // No more helpers are started than there are sections. The calling thread takes share
            // 0 itself and then joins the helpers.
            for (std::size_t k = 1; k < threads && k < list.size(); ++k) helpers.emplace_back(work, k);
            work(0);
            for (std::thread& helper : helpers) helper.join();
        }
    }
    if (failure) Raise(*failure);
    const std::vector<std::string> names = {"b", "c", "m", "potency", "serial_correlation", "modulus", "min_figure",
                                            "worst_dimension", "harmonic_figure", "normalisation"};
    // The ten fixed columns come first, then one column for each dimension from 2 to highest. With
    // highest = 8 there are 10 + 7 = 17 columns.
    std::vector<py::list> columns(names.size() + highest - 1);
    for (std::size_t i = 0; i < generators.size(); ++i) {
        const lcg::Generator& g = generators[i];
        // Rows are unwrapped in generator order. A failed outcome ends the call through Take
        // before any dict is returned.
        const LatticeFacts f = Take(std::move(*facts[i]));
        const lcg::LatticeSection& l = f.section;
        const py::object none = py::none();
        const py::object row[] = {IntOf(g.b), IntOf(g.c), IntOf(g.m),
                                  f.potency ? py::object(IntOf(Natural(*f.potency))) : none,
                                  f.correlation ? py::object(py::float_(f.correlation->value)) : none,
                                  IntOf(l.modulus), py::float_(l.minFigure), IntOf(Natural(l.worstDimension)),
                                  py::float_(l.harmonicFigure), py::str(l.rogers ? "hermite_rogers" : "hermite")};
        for (std::size_t k = 0; k < names.size(); ++k) columns[k].append(row[k]);
        for (const lcg::DimensionResult& d : l.dimensions) columns[names.size() + d.t - 2].append(py::float_(d.figure));
    }
    py::dict table;
    for (std::size_t k = 0; k < names.size(); ++k) table[py::str(names[k])] = columns[k];
    for (unsigned d = 2; d <= highest; ++d) table[py::str("f_" + std::to_string(d))] = columns[names.size() + d - 2];
    return table;
}

}  // namespace

// Exposes the same Dimension builder to the other binding files.
py::object DimensionRecord(const lcg::DimensionResult& d) { return DimensionResult(d); }

// Strips the factors of two and compares the odd part with 2^64-1. For m = 2^64 the odd part is 1,
// giving false. For m = 3·2^70 it is 3, giving false. For m = 2^64+1 it exceeds 2^64-1, giving
// true. The cap of 128 bounds the loop, and m = 0 ends with an odd part of 0 and false.
bool NeedsWideFactoring(const Natural& m) {
    unsigned zeros = 0;
    while (zeros < 128 && !m.Bit(zeros)) ++zeros;
    return (m >> zeros) > Natural(~std::uint64_t{0});
}

// The underscored functions take keyword names matching these arguments. _lattice and
// _lattice_many take m before c.
void BindAnalysis(py::module_& module) {
    module.def("_analyse", &Analyse, py::arg("b"), py::arg("c"), py::arg("m"), py::arg("x0"), py::arg("cycles"),
               py::arg("values"));
    module.def("_lattice", &Lattice, py::arg("b"), py::arg("m"), py::arg("c"), py::arg("dimensions"));
    module.def("_lattice_many", &LatticeMany, py::arg("bs"), py::arg("m"), py::arg("c"), py::arg("dimensions"));
}

}  // namespace lcgpython
