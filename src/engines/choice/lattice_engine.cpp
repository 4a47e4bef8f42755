// Up to t = 8 the first cases of a run in this process over the library's
// own reduction, no module loaded (and every case when fplll's module is
// not there); otherwise, and for a case the own reduction declines,
// loading a module once, then one call a case: PARI's for the first cases
// up to t = 8, fplll's after them, above t = 8 and for any case the PARI
// module cannot prove.
#include "engines/choice/lattice_engine.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <string>
#include <thread>
#include <utility>

#include "engines/loader/optional_module.h"
#include "lcg/lattice/small_reduction.h"
#include "lcg/lattice/small_shortest_vector.h"
#include "lcg_period/io/messages.h"
#include "lcg_period/io/text_format.h"
#include "engines/wire/lattice_module.h"
#include "engines/wire/lattice_wire.h"

namespace lcgperiod {
namespace {

// Loading fplll costs about as much as reducing this many lattices more
// slowly through PARI, or through the own reduction (which costs about
// 0.7 ms a 64-bit case and 1.2 ms a 128-bit case more than fplll's, against
// some 6 ms to load fplll).
constexpr int kCasesThroughPari = 16;
constexpr int kCasesInProcess = 8;
constexpr unsigned kPariHighestDimension = 8;

struct Engine {
    LcgLatticeExamine* examine = nullptr;
    LcgLatticeFree* release = nullptr;
    LcgSerialCorrelation* correlate = nullptr;
    std::string failure;  // why there is none, for the lattice section
    optionalmodule::Failure why;
};

std::string Why(const char* file, const optionalmodule::Failure& failure) {
    if (failure.kind == optionalmodule::FailureKind::kNotFound)
        return Format(_("the lattice section needs %s, which is not in %s"), file, failure.detail.c_str());
    return Format(_("the lattice section needs %s, which cannot be loaded: %s"), file, failure.detail.c_str());
}

// The same for the search, which scores its multipliers in the module.
std::string WhyForSearch(const char* file, const optionalmodule::Failure& failure) {
    if (failure.kind == optionalmodule::FailureKind::kNotFound)
        return Format(_("--search scores the multipliers with %s, which is not in %s"), file, failure.detail.c_str());
    return Format(_("--search scores the multipliers with %s, which cannot be loaded: %s"), file,
                  failure.detail.c_str());
}

Engine LoadEngine(const char* file) {
    Engine e;
    const optionalmodule::Module module = optionalmodule::Load(file);
    optionalmodule::Failure failure;
    if (module.Loaded()) {
        e.examine = module.FunctionNamed<LcgLatticeExamine>(kLatticeExamineSymbol, &failure);
        if (e.examine != nullptr) e.release = module.FunctionNamed<LcgLatticeFree>(kLatticeFreeSymbol, &failure);
        if (e.release != nullptr)
            e.correlate = module.FunctionNamed<LcgSerialCorrelation>(kSerialCorrelationSymbol, &failure);
    } else {
        failure = module.Why();
    }
    if (e.examine == nullptr || e.release == nullptr || e.correlate == nullptr) {
        e.examine = nullptr;
        e.failure = Why(file, failure);
        e.why = failure;
    }
    return e;
}

const Engine& FplllModule() {
    static const Engine engine = LoadEngine(kLatticeModuleFile);
    return engine;
}

const Engine& PariModule() {
    static const Engine engine = LoadEngine(kLatticePariModuleFile);
    return engine;
}

// 1 with the section, 2 when the module cannot prove it; throws on a fault.
int Examine(const Engine& engine, const lcg::Generator& g, unsigned dimensions, lcg::LatticeStates states,
            lcg::LatticeSection& section) {
    char* text = nullptr;
    const int status = engine.examine(g.b.ToDecimal().c_str(), g.c.ToDecimal().c_str(), g.m.ToDecimal().c_str(),
                                      dimensions, states == lcg::LatticeStates::kEveryState ? 1 : 0, &text);
    const std::string answer = text != nullptr ? text : "";
    engine.release(text);
    if (status == 2) return 2;
    if (status != 1) throw LatticeUnavailable(Format(_("the lattice section failed: %s"), answer.c_str()));
    auto decoded = DecodeLatticeSection(answer);
    if (!decoded) throw LatticeUnavailable(Format(_("the lattice section failed: %s"), _("unreadable answer")));
    section = std::move(*decoded);
    return 1;
}

// In this process, with the library's own reduction (small_reduction.h):
// true with the section, false when it declines (a module must answer).
// Safe from any thread.
bool InProcess(const lcg::Generator& g, unsigned dimensions, lcg::LatticeSection& section,
               lcg::LatticeStates states = lcg::LatticeStates::kRun) {
    if (dimensions > lcg::kMaxSmallDimension) return false;
    try {
        section = lcg::ExamineLattice(g, dimensions, lcg::SmallReductionEngine(), states);
        return true;
    } catch (const lcg::ReductionDeclined&) {
    } catch (const lcg::UnprovedShortestVector&) {
    }
    return false;
}

// The own reduction takes the case: one of the first of the run, or fplll
// is not there.
bool OwnFirst(unsigned dimensions) {
    static std::atomic<int> cases{0};
    if (dimensions > lcg::kMaxSmallDimension) return false;
    return cases++ < kCasesInProcess || FplllModule().examine == nullptr;
}

// Through PARI while the run is young: true with the section, false when
// fplll must answer.
bool ThroughPari(const lcg::Generator& g, unsigned dimensions, lcg::LatticeSection& section,
                 lcg::LatticeStates states = lcg::LatticeStates::kRun) {
    static int cases = 0;
    if (dimensions > kPariHighestDimension || cases++ >= kCasesThroughPari) return false;
    const Engine& pari = PariModule();
    if (pari.examine == nullptr) return false;
    return Examine(pari, g, dimensions, states, section) == 1;
}

lcg::LatticeSection ThroughFplll(const lcg::Generator& g, unsigned dimensions,
                                 lcg::LatticeStates states = lcg::LatticeStates::kRun) {
    const Engine& fplll = FplllModule();
    if (fplll.examine == nullptr) throw LatticeUnavailable(fplll.failure);
    lcg::LatticeSection section;
    if (Examine(fplll, g, dimensions, states, section) != 1)
        throw LatticeUnavailable(Format(_("the lattice section failed: %s"), _("unreadable answer")));
    return section;
}

}  // namespace

lcg::LatticeSection ExamineLatticeInModule(const lcg::Generator& g, unsigned dimensions, lcg::LatticeStates states) {
    lcg::LatticeSection section;
    if (OwnFirst(dimensions) && InProcess(g, dimensions, section, states)) return section;
    if (ThroughPari(g, dimensions, section, states)) return section;
    return ThroughFplll(g, dimensions, states);
}

lcg::LatticeSection ExamineLatticeThroughFplll(const lcg::Generator& g, unsigned dimensions) {
    return ThroughFplll(g, dimensions);
}

std::optional<lcg::SerialCorrelation> SerialCorrelationInModule(const lcg::Generator& g, lcg::PeriodValues values) {
    // The sums are the library's, in this process (the modules compute the
    // same ones).
    try {
        return lcg::SerialCorrelationOver(g, values);
    } catch (const std::exception& fault) {
        throw LatticeUnavailable(Format(_("the lattice section failed: %s"), fault.what()));
    }
}

lcg::LatticeSection FamilyLatticeInModule(const std::string& components, unsigned dimensions) {
    static const auto function = []() -> std::pair<LcgFamilyLattice*, std::string> {
        const Engine& fplll = FplllModule();
        if (fplll.examine == nullptr) return {nullptr, fplll.failure};
        const optionalmodule::Module module = optionalmodule::Load(kLatticeModuleFile);
        optionalmodule::Failure failure;
        auto* examine = module.FunctionNamed<LcgFamilyLattice>(kFamilyLatticeSymbol, &failure);
        if (examine == nullptr) return {nullptr, Why(kLatticeModuleFile, failure)};
        return {examine, {}};
    }();
    if (function.first == nullptr) throw LatticeUnavailable(function.second);
    char* text = nullptr;
    const int status = function.first(components.c_str(), dimensions, &text);
    const std::string answer = text != nullptr ? text : "";
    FplllModule().release(text);
    if (status != 1) throw LatticeUnavailable(Format(_("the lattice section failed: %s"), answer.c_str()));
    auto decoded = DecodeLatticeSection(answer);
    if (!decoded) throw LatticeUnavailable(Format(_("the lattice section failed: %s"), _("unreadable answer")));
    return std::move(*decoded);
}

SearchScoreFunction* SearchScoreInModule() {
    static const auto function = []() -> std::pair<LcgSearchScore*, std::string> {
        const Engine& fplll = FplllModule();
        if (fplll.examine == nullptr) return {nullptr, WhyForSearch(kLatticeModuleFile, fplll.why)};
        const optionalmodule::Module module = optionalmodule::Load(kLatticeModuleFile);
        optionalmodule::Failure failure;
        auto* score = module.FunctionNamed<LcgSearchScore>(kSearchScoreSymbol, &failure);
        if (score == nullptr) return {nullptr, WhyForSearch(kLatticeModuleFile, failure)};
        return {score, {}};
    }();
    if (function.first == nullptr) throw LatticeUnavailable(function.second);
    return function.first;
}

void FreeModuleText(char* text) {
    if (text != nullptr && FplllModule().release != nullptr) FplllModule().release(text);
}

struct LatticeJobs::State {
    std::vector<lcg::Generator> generators;
    unsigned dimensions;
    std::vector<lcg::LatticeSection> sections;
    std::vector<std::exception_ptr> faults;
    std::vector<std::thread> workers;
};

LatticeJobs::LatticeJobs(std::vector<lcg::Generator> generators, unsigned dimensions, bool pariFirst)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.generators = std::move(generators);
    s.dimensions = dimensions;
    const std::size_t count = s.generators.size();
    s.sections.resize(count);
    s.faults.resize(count);
    std::vector<std::size_t> rest;  // the cases for fplll
    for (std::size_t i = 0; i < count; ++i) {
        try {
            if (pariFirst && OwnFirst(dimensions) && InProcess(s.generators[i], dimensions, s.sections[i])) continue;
            if (!pariFirst || !ThroughPari(s.generators[i], dimensions, s.sections[i])) rest.push_back(i);
        } catch (...) {
            s.faults[i] = std::current_exception();
        }
    }
    if (rest.empty()) return;
    // Load the module here, once, before the threads share it. Without it
    // the own reduction takes every case up to t = 8.
    const Engine& fplll = FplllModule();
    const bool own = fplll.examine == nullptr;
    if (own && dimensions > lcg::kMaxSmallDimension) {
        for (std::size_t i : rest) s.faults[i] = std::make_exception_ptr(LatticeUnavailable(fplll.failure));
        return;
    }
    const std::size_t threads =
        std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, std::min<std::size_t>(rest.size(), 16));
    for (std::size_t k = 0; k < threads; ++k) {
        s.workers.emplace_back([&s, &fplll, rest, k, threads, own] {
            for (std::size_t j = k; j < rest.size(); j += threads) {
                const std::size_t i = rest[j];
                try {
                    if (!own) {
                        s.sections[i] = ThroughFplll(s.generators[i], s.dimensions);
                    } else if (!InProcess(s.generators[i], s.dimensions, s.sections[i])) {
                        throw LatticeUnavailable(fplll.failure);
                    }
                } catch (...) {
                    s.faults[i] = std::current_exception();
                }
            }
        });
    }
}

LatticeJobs::~LatticeJobs() {
    for (std::thread& worker : state_->workers)
        if (worker.joinable()) worker.join();
}

std::vector<lcg::LatticeSection> LatticeJobs::Wait() {
    for (std::thread& worker : state_->workers) worker.join();
    state_->workers.clear();
    for (const std::exception_ptr& fault : state_->faults)
        if (fault) std::rethrow_exception(fault);
    return std::move(state_->sections);
}

}  // namespace lcgperiod
