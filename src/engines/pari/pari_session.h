// PARI started once for the process, for every caller in it.
//
// PARI keeps one arithmetic stack and a table of small primes for the
// process. StartPari sets them up on its first call (without PARI's signal
// handlers or threads, and with everything PARI itself would print, its
// warnings among it, discarded) and does nothing later, so that
// FactoriseWide and any test or benchmark calling PARI itself share one
// start. Not for concurrent threads.
#pragma once

namespace lcgpari {

void StartPari();

// Counts one more factoring: once a run has done enough of them to pay for
// it, PARI's prime table grows to the size gp uses, which factors a
// quarter faster.
void CountFactoring();

}  // namespace lcgpari
