// The threads of a search, its prefix of blocks done, its checkpoint.
#include "api/search_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "engines/wire/lattice_module.h"
#include "lcg_period/io/atomic_file.h"
#include "lcg_period/io/messages.h"
#include "lcg_period/io/whole_file.h"
#include "lcg_period/search/block_score.h"
#include "lcg_period/search/entry_figures.h"
#include "lcg_period/search/search_file.h"

namespace lcgapi {

using lcg::Ranking;
using lcg::SearchEntry;
using lcg::u128;
using lcgperiod::SearchParameters;
using Clock = std::chrono::steady_clock;

namespace {

// During Run, a checkpoint is written at most this often, and only when the prefix has grown since
// the last save.
constexpr auto kCheckpointEvery = std::chrono::seconds(5);

// The file path travels in Error::module.
Error Failed(ErrorKind kind, const std::string& path, std::string reason) {
    Error error;
    error.kind = kind;
    error.module = path;
    error.reason = std::move(reason);
    return error;
}

Error Unwritable(const std::string& path, const lcgperiod::FileWrite& written) {
    return Failed(ErrorKind::kCheckpointUnwritable, path,
                  lcgperiod::DescribeFileWrite(written, lcgperiod::StandardOutput::kNotAllowed));
}

// Converts the exception from loading the lattice module into the module-missing error, with the
// exception's text.
Error LatticeMissing(const lcgperiod::LatticeUnavailable& missing) {
    return ModuleMissing(lcgperiod::kLatticeModuleFile, missing.what());
}

}  // namespace

// What the threads share. Guarded by `mutex` except the atomics.
struct SearchRun::State {
    std::mutex mutex;
    std::condition_variable changed;
    // The shard's positions in blocks of kSearchBlock, rounded up; Prepare sets it.
    u128 blockCount = 0;
    // The next block a worker will claim. It starts at the checkpoint's blocksDone, so a resumed
    // run never repeats blocks in the prefix.
    u128 nextBlock = 0;
    u128 prefixBlocks = 0;             // the blocks done in a row from the first
    u128 prefixTested = 0;             // the candidates among them
    // Keyed by block index, so the prefix can take finished blocks strictly in order.
    std::map<u128, std::pair<Ranking, u128>> pending;  // blocks done after a gap, with their candidates
    Ranking prefix;                    // the best of the prefix
    Ranking best;                      // the best of every block done, for the progress line
    u128 positionsDone = 0;            // in this run
    u128 candidatesDone = 0;           // in this run: the positions done that held one
    // Workers that have not yet exited. Run keeps waiting until this reaches 0.
    unsigned running = 0;
    std::string fault;
    // The prefix's N-th score: what a candidate must reach. Not the N-th of
    // every block done, so that the prefix, which a checkpoint saves, holds
    // its own best min(N, its candidates) whatever the threads did beyond
    // it: a candidate dropped was below the N-th best of blocks before its
    // own, which every later prefix holding it contains.
    std::atomic<double> threshold{-std::numeric_limits<double>::infinity()};
    // Set on a fault or when tick returns false. Workers check it before claiming a block, and
    // ScoreBlock is also given it.
    std::atomic<bool> stop{false};

    explicit State(std::size_t top) : prefix(top), best(top) {}

    // Worker loop: claim a block under the lock, score it without the lock into a local ranking,
    // then merge under the lock. If block 3 finishes while prefixBlocks is 2, it waits in pending;
    // when block 2 finishes, the loop takes 2 and then 3, and prefixBlocks becomes 4.
    void Blocks(const SearchParameters& p, const lcgperiod::SearchWalk& walk, lcgperiod::SearchScoreFunction* score) {
        const lcgperiod::ShardRange range = walk.Shard();
        for (;;) {
            u128 block = 0;
            {
                std::lock_guard lock(mutex);
                if (stop || nextBlock == blockCount) break;
                block = nextBlock++;
            }
            Ranking local(p.top);
            const u128 from = block * kSearchBlock;
            // Offsets within the shard, shifted by range.first. The last block may be short: with
            // count = 2·kSearchBlock + 7, block 2 covers only 7 positions.
            const u128 to = std::min<u128>(from + kSearchBlock, range.count);
            const lcgperiod::BlockScore scored =
                lcgperiod::ScoreBlock(p, walk, score, range.first + from, range.first + to, threshold, stop, local);
            if (!scored.fault.empty()) {
                std::lock_guard lock(mutex);
                fault = scored.fault;
                stop = true;
            }
            // An incomplete block is neither merged nor counted, so the prefix never holds part of
            // a block; the thread then exits.
            if (!scored.complete) break;
            std::lock_guard lock(mutex);
            best.Merge(local);
            pending.emplace(block, std::make_pair(std::move(local), scored.candidates));
            for (auto it = pending.find(prefixBlocks); it != pending.end(); it = pending.find(prefixBlocks)) {
                prefix.Merge(it->second.first);
                prefixTested += it->second.second;
                pending.erase(it);
                ++prefixBlocks;
            }
            threshold = prefix.Threshold();
            positionsDone += to - from;
            candidatesDone += scored.candidates;
            changed.notify_all();
        }
        // Notifying on exit wakes Run at once instead of after its next `wake` timeout.
        std::lock_guard lock(mutex);
        --running;
        changed.notify_all();
    }

    // Saves only the prefix: its block count, its candidates tested and its entries. Blocks still
    // in pending are scored again after a resume.
    std::string CheckpointText(const SearchParameters& p) {
        std::lock_guard lock(mutex);
        return lcgperiod::WriteSearchFile(
            {p, lcgperiod::CheckpointPosition{kSearchBlock, prefixBlocks}, prefixTested, prefix.Entries()});
    }
};

SearchRun::SearchRun(const SearchParameters& p) : p_(p), s_(std::make_unique<State>(p.top)) {}

SearchRun::~SearchRun() = default;

Outcome<std::shared_ptr<SearchRun>> SearchRun::Prepare(const SearchParameters& p) {
    lcgperiod::PreparedWalk prepared = lcgperiod::PrepareWalk(p);
    // The walk's failure reason becomes the kSearchFailed error, with no path.
    if (!prepared.walk) return Failed(ErrorKind::kSearchFailed, {}, prepared.why);
    std::shared_ptr<SearchRun> run(new SearchRun(p));
    run->walk_ = std::move(prepared.walk);
    const u128 count = run->walk_->Shard().count;
    // Ceiling division. With count = kSearchBlock + 1 this gives 2 blocks, and an empty shard
    // gives 0, so Run starts no thread.
    run->s_->blockCount = count / kSearchBlock + (count % kSearchBlock != 0 ? 1 : 0);
    return run;
}

std::optional<Error> SearchRun::UseCheckpoint(const std::string& path) {
    // A name that is no regular file (a FIFO would block the read, a link
    // would be replaced) is refused before it is read.
    if (const lcgperiod::FileWrite check = lcgperiod::CheckReplaceable(path); !check.Ok())
        return Unwritable(path, check);
    State& s = *s_;
    // With no readable file, errno decides: ENOENT starts a fresh search, and any other error is
    // reported.
    if (const auto text = lcgperiod::ReadWholeFile(path)) {
        std::string why;
        const auto file = lcgperiod::ReadSearchFile(*text, &why);
        if (!file || !file->position)
            return Failed(ErrorKind::kNotACheckpoint, path, file ? _("it has no position") : why);
        // A checkpoint is taken only if it is of this very search, with the same block size, and
        // claims no more blocks than the shard has.
        if (file->parameters != p_ || file->position->blockSize != kSearchBlock ||
            file->position->blocksDone > s.blockCount)
            return Failed(ErrorKind::kOtherSearch, path, {});
        // Checking the saved figures needs the score function, and so the lattice module. An empty
        // entry list skips loading it.
        if (!file->entries.empty()) {
            if (std::optional<Error> missing = LoadScore()) return missing;
            if (const auto wrong = lcgperiod::WrongFigures(p_, *walk_, score_, file->entries))
                return Failed(ErrorKind::kCheckpointUntrusted, path, *wrong);
        }
        for (const SearchEntry& e : file->entries) {
            s.prefix.Offer(e);
            // The entries also go into best, so progress shows the restored leader.
            s.best.Offer(e);
        }
        s.threshold = s.prefix.Threshold();
        s.prefixBlocks = s.nextBlock = file->position->blocksDone;
        s.prefixTested = file->tested;
    } else if (errno != ENOENT) {
        return Failed(ErrorKind::kCheckpointUnreadable, path, std::strerror(errno));
    }
    // Writing the checkpoint straight away reports an unwritable path before any work is done.
    const lcgperiod::FileWrite written = lcgperiod::WriteFileAtomically(path, s.CheckpointText(p_));
    if (!written.Ok()) return Unwritable(path, written);
    checkpoint_ = path;
    return std::nullopt;
}

std::optional<Error> SearchRun::LoadScore() {
    // The score function is loaded at most once; later calls reuse score_.
    if (score_ != nullptr) return std::nullopt;
    try {
        score_ = lcgperiod::SearchScoreInModule();
    } catch (const lcgperiod::LatticeUnavailable& missing) {
        return LatticeMissing(missing);
    }
    return std::nullopt;
}

u128 SearchRun::PositionsLeft() const {
    const u128 count = walk_->Shard().count;
    // The min is needed because prefixBlocks · kSearchBlock passes count when the last block is
    // short.
    return count - std::min<u128>(count, s_->prefixBlocks * kSearchBlock);
}

unsigned SearchRun::Threads(unsigned asked) const {
    // hardware_concurrency may return 0, hence the floor of 1.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const u128 left = s_->blockCount - s_->nextBlock;
    // An `asked` of 0 means one thread per core, capped at kMaxThreads. The result never exceeds
    // the blocks left, so it is 0 when none remain.
    return static_cast<unsigned>(
        std::min<u128>(asked != 0 ? asked : std::min(cores, lcgperiod::kMaxThreads), left));
}

// The calling thread waits for changes, at most `wake` each round. It reports progress through
// tick and saves checkpoints, and a false from tick stops the workers.
Outcome<SearchAnswer> SearchRun::Run(unsigned threads, std::chrono::milliseconds wake,
                                     const std::function<bool(const SearchProgress&)>& tick) {
    State& s = *s_;
    SearchAnswer answer;
    // A search already complete from its checkpoint answers without loading the module.
    if (s.prefixBlocks < s.blockCount)
        if (std::optional<Error> missing = LoadScore()) return *missing;
    const unsigned count = Threads(threads);
    std::vector<std::thread> workers;
    // Set before the threads start, so the loop cannot see 0 before any worker has run.
    s.running = count;
    // The lambdas capture by reference; every thread is joined before Run returns.
    for (unsigned k = 0; k < count; ++k) workers.emplace_back([&] { s.Blocks(p_, *walk_, score_); });
    SearchProgress progress;
    progress.left = PositionsLeft();
    progress.count = walk_->Shard().count;
    auto lastSave = Clock::now();
    u128 savedBlocks = s.prefixBlocks;
    for (;;) {
        std::unique_lock lock(s.mutex);
        s.changed.wait_for(lock, wake);
        // The loop ends only when every worker has exited; that last round gives tick no progress.
        if (s.running == 0) break;
        const u128 prefixBlocks = s.prefixBlocks;
        progress.done = s.positionsDone;
        progress.candidates = s.candidatesDone;
        progress.best = s.best.Entries().empty() ? std::nullopt : std::optional(s.best.Entries().front().score);
        lock.unlock();
        const auto now = Clock::now();
        // After one failed write, no further save is tried, but the search goes on and the failure
        // is returned with the answer.
        if (!checkpoint_.empty() && !answer.checkpointFailure && now - lastSave >= kCheckpointEvery &&
            prefixBlocks != savedBlocks) {
            const lcgperiod::FileWrite written = lcgperiod::WriteFileAtomically(checkpoint_, s.CheckpointText(p_));
            if (!written.Ok()) answer.checkpointFailure = Unwritable(checkpoint_, written);
            savedBlocks = prefixBlocks;
            lastSave = now;
        }
        if (!tick(progress)) s.stop = true;
    }
    for (std::thread& worker : workers) worker.join();
    // A fault in any worker discards the results.
    if (!s.fault.empty()) return Failed(ErrorKind::kSearchFailed, {}, s.fault);
    // A final save after the join records the last prefix, even within kCheckpointEvery of the
    // previous save.
    if (!checkpoint_.empty() && !answer.checkpointFailure) {
        const lcgperiod::FileWrite written = lcgperiod::WriteFileAtomically(checkpoint_, s.CheckpointText(p_));
        if (!written.Ok()) answer.checkpointFailure = Unwritable(checkpoint_, written);
    }
    // A stopped search is incomplete, and its entries are the prefix's best, not those of every
    // block scored.
    answer.complete = s.prefixBlocks == s.blockCount;
    answer.tested = s.prefixTested;
    answer.entries = s.prefix.Entries();
    return answer;
}

}  // namespace lcgapi
