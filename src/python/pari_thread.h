// The one thread of the process that may use PARI.
//
// PARI keeps its stack per thread (Debian's libpari-gmp-tls) and is started
// once, by the first thread that needs it (engines/pari/pari_session.h); a
// Python program calls from any thread. So every computation that may
// reach PARI (a factoring above 2^64, the lattice section of a picture)
// runs here, one at a time, while the caller waits without the GIL.
#pragma once

#include <functional>
#include <optional>
#include <utility>

namespace lcgpython {

// Runs `work` on PARI's thread and waits for it; its exception is thrown
// here. Call without the GIL.
void RunOnPariThread(std::function<void()> work);

// The same with a result.
template <typename Work>
auto OnPariThread(Work work) -> decltype(work()) {
    using Result = decltype(work());
    std::optional<Result> result;
    RunOnPariThread([&] { result.emplace(work()); });
    return std::move(*result);
}

}  // namespace lcgpython
