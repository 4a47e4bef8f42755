// The modules' two exported functions over the lattice library; the build
// compiles this file once for each engine (LCG_LATTICE_PARI_ENGINE).
#include "engines/wire/lattice_module.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "lcg/arithmetic/number_expression.h"
#ifndef LCG_LATTICE_PARI_ENGINE
#include "lcg/families/family_lattice.h"
#endif
#include "lcg/lattice/lattice_section.h"
#include "lcg/lattice/reduction_engine.h"
#include "lcg/lattice/serial_correlation.h"
#include "lcg/search/candidate_score.h"
#include "engines/wire/lattice_wire.h"
#ifdef LCG_LATTICE_PARI_ENGINE
#include "engines/pari/pari_session.h"
#endif

namespace {

// Returns a malloc'd copy that includes the terminating NUL, so lcg_lattice_free can release it
// with free across the module boundary. It returns null when allocation fails.
char* Copy(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Takes the text as an expression, not only as a literal. Anything it does not evaluate to a
// number throws, naming the text, and the exported functions below turn that into their failure
// message.
lcg::Natural Read(const char* text) {
    const lcg::ExpressionResult result = lcg::EvaluateExpression(text);
    if (!result.value) throw std::invalid_argument(std::string("not a number: ") + text);
    return *result.value;
}

}  // namespace

// Returns 1 with the encoded lattice section in text. Returns 2 with text null when the shortest
// vector could not be proved. Returns 0 with the fault's words in text, or text null if even that
// copy failed. everyState chooses between every state and the run.
extern "C" __attribute__((visibility("default"))) int lcg_lattice_examine_states(const char* b, const char* c,
                                                                                 const char* m, unsigned dimensions,
                                                                                 int everyState, char** text) {
    try {
        const lcg::Generator g{Read(b), Read(c), Read(m)};
#ifdef LCG_LATTICE_PARI_ENGINE
        // In the PARI build, PARI is started before its engine is used.
        lcgpari::StartPari();
        const lcg::ReductionEngine& engine = lcg::PariEngine();
#else
        const lcg::ReductionEngine& engine = lcg::FplllEngine();
#endif
        *text = Copy(lcgperiod::EncodeLatticeSection(lcg::ExamineLattice(
            g, dimensions, engine, everyState != 0 ? lcg::LatticeStates::kEveryState : lcg::LatticeStates::kRun)));
        // A failed copy of a good result also gives 0, with text null.
        return *text != nullptr ? 1 : 0;
    } catch (const lcg::UnprovedShortestVector&) {
        *text = nullptr;
        // This case has its own status and no text to free.
        return 2;
    } catch (const std::exception& fault) {
        *text = Copy(fault.what());
    } catch (...) {
        *text = Copy("unknown fault");
    }
    return 0;
}

// values 0 takes every value of the period, and any other value takes only the nonzero ones. With
// no correlation, text is the empty string and the status is still 1, so the caller tells the two
// cases apart by the text. Returns 0 with the fault's words otherwise.
extern "C" __attribute__((visibility("default"))) int lcg_serial_correlation(const char* b, const char* c,
                                                                              const char* m, int values, char** text) {
    try {
        const lcg::Generator g{Read(b), Read(c), Read(m)};
        const auto correlation =
            lcg::SerialCorrelationOver(g, values == 0 ? lcg::PeriodValues::kEvery : lcg::PeriodValues::kNonzero);
        *text = Copy(correlation ? lcgperiod::EncodeSerialCorrelation(*correlation) : std::string());
        return *text != nullptr ? 1 : 0;
    } catch (const std::exception& fault) {
        *text = Copy(fault.what());
    } catch (...) {
        *text = Copy("unknown fault");
    }
    return 0;
}

#ifndef LCG_LATTICE_PARI_ENGINE
// b and m come as two 64-bit words each. m with both words zero stands for 2^128, which two words
// cannot hold. Returns 1 with one figure per score component written into figures, which the
// caller sizes. Returns 0 when ScoreCandidate yields nothing, and -1 with message set; message is
// written only on -1.
extern "C" __attribute__((visibility("default"))) int lcg_search_score_modulus(
    uint64_t bLow, uint64_t bHigh, uint64_t mLow, uint64_t mHigh, unsigned dimensions, int score, double threshold,
    double floor, double* figures, char** message) {
    try {
        const lcg::Natural b = (lcg::Natural(bHigh) << 64) + lcg::Natural(bLow);
        const lcg::Natural m = mLow == 0 && mHigh == 0 ? lcg::Natural::PowerOfTwo(128)
                                                       : (lcg::Natural(mHigh) << 64) + lcg::Natural(mLow);
        const auto result =
            lcg::ScoreCandidate(b, m, dimensions, score == 1 ? lcg::SearchScore::kHarmonic : lcg::SearchScore::kMin,
                                threshold, floor);
        if (!result) return 0;
        for (std::size_t i = 0; i < result->size(); ++i) figures[i] = (*result)[i];
        return 1;
    } catch (const std::exception& fault) {
        *message = Copy(fault.what());
    } catch (...) {
        *message = Copy("unknown fault");
    }
    return -1;
}
#endif

#ifndef LCG_LATTICE_PARI_ENGINE
// components lists generators as "modulus:a1,a2,..." separated by ';'. For example, "7:3,5;11:2"
// gives modulus 7 with {3, 5}, then modulus 11 with {2}. The <= bounds make the piece after the
// last separator count too. So an empty string, or a trailing ';', yields an empty component
// without ':' and throws.
extern "C" __attribute__((visibility("default"))) int lcg_family_lattice_examine(const char* components,
                                                                                 unsigned dimensions, char** text) {
    try {
        std::vector<lcg::Mrg> mrgs;
        const std::string all(components);
        std::size_t start = 0;
        while (start <= all.size()) {
            const std::size_t end = std::min(all.find(';', start), all.size());
            const std::string one = all.substr(start, end - start);
            const std::size_t colon = one.find(':');
            if (colon == std::string::npos) throw std::invalid_argument("no ':' in " + one);
            std::vector<lcg::Natural> a;
            std::size_t from = colon + 1;
            while (from <= one.size()) {
                const std::size_t comma = std::min(one.find(',', from), one.size());
                a.push_back(Read(one.substr(from, comma - from).c_str()));
                from = comma + 1;
            }
            mrgs.push_back(lcg::CheckedMrg(Read(one.substr(0, colon).c_str()), a));
            start = end + 1;
        }
        *text = Copy(lcgperiod::EncodeLatticeSection(lcg::FamilyLatticeSection(mrgs, dimensions)));
        return *text != nullptr ? 1 : 0;
    } catch (const std::exception& fault) {
        *text = Copy(fault.what());
    } catch (...) {
        *text = Copy("unknown fault");
    }
    return 0;
}
#endif

// Frees any text the functions above returned; free on a null pointer does nothing.
extern "C" __attribute__((visibility("default"))) void lcg_lattice_free(char* text) { std::free(text); }
