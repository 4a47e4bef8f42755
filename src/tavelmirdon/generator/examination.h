// The examination screen: the run from R0 to its first repeated value,
// listed step by step, with the aperiodic length and the period length.
#pragma once

namespace generator {

// Waits for a key, clears, lists every step as index and value, then the
// two lengths. Reads b, c, m, R0 of the shared state and advances R.
void ExamineSequence();

}  // namespace generator
