// When a long computation should give up: a time for each discrete
// logarithm beyond machine words, a flag that another thread raises (a
// caller interrupted by the user), or neither. Passed down by value to the
// work that may take long, which looks at it between steps.
#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>

namespace lcg {

struct Cancellation {
    std::optional<std::chrono::duration<double>> logTime;  // none: no limit of time
    const std::atomic<bool>* stop = nullptr;               // none: never stopped

    bool Stopped() const { return stop != nullptr && stop->load(std::memory_order_relaxed); }
};

// The computation was stopped through Cancellation::stop: it has no answer.
class Stopped : public std::runtime_error {
public:
    Stopped() : std::runtime_error("stopped") {}
};

}  // namespace lcg
