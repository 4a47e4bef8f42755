// A stand-in for the PARI module whose discrete logarithm never finishes,
// so that the program's time limit on a logarithm can be seen to hold.
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "engines/wire/pari_module.h"

extern "C" {

__attribute__((visibility("default"))) unsigned lcg_pari_module_version() { return kLcgPariModuleVersion; }

__attribute__((visibility("default"))) int lcg_pari_factor(std::uint64_t, std::uint64_t, LcgPariPrime*, std::size_t,
                                                          std::size_t*, char*, std::size_t) {
    return 1;
}

__attribute__((visibility("default"))) int lcg_pari_discrete_log(const std::uint64_t*, const std::uint64_t*,
                                                                const std::uint64_t*, const std::uint64_t*,
                                                                std::uint64_t*, char*, std::size_t) {
    for (;;) pause();
}

}  // extern "C"
