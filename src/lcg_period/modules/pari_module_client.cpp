// lcg-period's FactoriseWide: the PARI module, loaded at the first number
// that needs it (see lcg/wide_factoring.h and lcg_pari/pari_module.h).
#include <string>

#include "install/optional_module.h"
#include "lcg/factoring/wide_factoring.h"
#include "lcg_pari/pari_module.h"
#include "lcg_period/io/messages.h"
#include "lcg_period/io/text_format.h"

namespace lcg {
namespace {

// This is the outcome of the one attempt to load the module: either a function to call, or the
// words to throw at every call.
struct PariModule {
    LcgPariFactor* factor = nullptr;
    std::string failure;  // why factor is null, in words
};

PariModule Open() {
    using optionalmodule::FailureKind;
    PariModule opened;
    const optionalmodule::Module module = optionalmodule::Load(LCG_PARI_MODULE_FILE);
    // The same failure record is passed to both symbol lookups, so the kind read in the switch
    // below covers the load and the lookups together.
    optionalmodule::Failure failure = module.Why();
    auto* version = module.FunctionNamed<LcgPariModuleVersion>(LCG_PARI_MODULE_VERSION_SYMBOL, &failure);
    auto* factor = module.FunctionNamed<LcgPariFactor>(LCG_PARI_FACTOR_SYMBOL, &failure);
    // The module is used only when both functions are present and the version function reports
    // exactly kLcgPariModuleVersion; in every other case factor stays null.
    if (version != nullptr && factor != nullptr && version() == kLcgPariModuleVersion) {
        opened.factor = factor;
        return opened;
    }
    // The not-found message names the file looked for and the detail of where it was sought, while
    // the other messages name the path the loader reports.
    const char* file = LCG_PARI_MODULE_FILE;
    switch (failure.kind) {
        case FailureKind::kNotFound:
            opened.failure = lcgperiod::Format(
                _("numbers above 2^64 are factored by the PARI module %s, which was not found (looked for %s)"), file,
                failure.detail.c_str());
            break;
        case FailureKind::kNotLoadable:
            opened.failure = lcgperiod::Format(_("the PARI module %s cannot be loaded: %s"), module.Path().c_str(),
                                               failure.detail.c_str());
            break;
        case FailureKind::kNoSymbol:
        case FailureKind::kNone:  // both functions there, of another version
            opened.failure = lcgperiod::Format(_("the PARI module %s does not belong to this lcg-period"),
                                               module.Path().c_str());
            break;
    }
    return opened;
}

}  // namespace

Factorisation FactoriseWide(u128 odd) {
    // Because this is a function-local static, Open runs once, at the first call. A failed load is
    // never retried, so every later call throws the same FactoringUnavailable.
    static const PariModule module = Open();
    if (module.factor == nullptr) throw FactoringUnavailable(module.failure);
    // There are 40 slots, and that count is passed as the capacity. An odd number below 2^128 has
    // at most 25 distinct prime factors, because the product of the first 26 odd primes already
    // exceeds 2^128.
    LcgPariPrime primes[40];
    std::size_t count = 0;
    char message[256] = "";
    // The 128-bit value is passed as two 64-bit halves, high first. A nonzero return is raised as
    // a runtime_error carrying the module's message.
    if (module.factor(static_cast<std::uint64_t>(odd >> 64), static_cast<std::uint64_t>(odd), primes, 40, &count,
                      message, sizeof message) != 0)
        throw std::runtime_error(message);
    Factorisation result;
    // Each prime is rebuilt by shifting its high half up 64 bits and ORing in the low half, and
    // its exponent is kept as given.
    for (std::size_t i = 0; i < count; ++i) result.push_back({(u128{primes[i].high} << 64) | primes[i].low, primes[i].exponent});
    return result;
}

}  // namespace lcg
