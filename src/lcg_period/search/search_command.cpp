// The search over the analysis API's run (its threads and checkpoint), in
// the command line's words, with its progress line and its output; the
// merge.
#include "lcg_period/search/search_command.h"

#include "lcg_period/search/entry_figures.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "api/search_run.h"
#include "lcg/search/search_candidates.h"
#include "lcg_period/input/input_errors.h"
#include "lcg_period/io/atomic_file.h"
#include "lcg_period/io/messages.h"
#include "lcg_period/io/output.h"
#include "lcg_period/io/whole_file.h"
#include "engines/choice/lattice_engine.h"
#include "lcg_period/search/search_file.h"
#include "lcg_period/search/search_sample.h"
#include "lcg_period/search/search_walk.h"

namespace lcgperiod {
namespace {

using lcg::Natural;
using lcg::Ranking;
using lcg::SearchEntry;
using lcg::u128;
using Clock = std::chrono::steady_clock;

// The interval handed to run.Run together with the progress callback below; on each call that
// callback checks for a caught signal and may redraw the progress line.
constexpr auto kWake = std::chrono::milliseconds(100);
// The least gap between two progress redraws: the callback compares against lastProgress, so lines
// never come closer together than 500 ms, however often it is called.
constexpr auto kProgressEvery = std::chrono::milliseconds(500);
// A search of more than kSampledFrom positions is sampled for this long
// before it starts (search_sample.h); one longer than kLongSearch is
// announced. Below kSampledFrom no search comes near a day: that would be
// over 80 ms a position.
constexpr auto kSampleTime = std::chrono::milliseconds(300);
// 2^20 = 1048576 positions; a search must have strictly more positions left than this to be
// sampled and timed.
constexpr u128 kSampledFrom = u128{1} << 20;
// 24 · 3600 = 86400 seconds, one day; an estimate strictly above it gets the warning line.
constexpr double kLongSearch = 24 * 3600;
// The human table: its width, as the report's; a multiplier's digits on one
// line; a figure's column.
constexpr std::size_t kTableWidth = 80;
// A multiplier longer than this is cut into 20-digit pieces, one per line of its row; a 39-digit
// multiplier takes two lines, of 20 and 19 digits.
constexpr std::size_t kMultiplierLimit = 20;
// Each figure is right-aligned in 10 columns; "%8.6f" gives eight characters for a figure below
// 10, so two spaces separate neighbours.
constexpr std::size_t kFigureColumn = 10;

// Written only by CatchSignal and read by the progress callback and after the run; zero means no
// signal was caught.
volatile std::sig_atomic_t caughtSignal = 0;

// Installed only when a checkpoint is given; it only records the number, and RunSearch does the
// rest once the run returns.
extern "C" void CatchSignal(int number) { caughtSignal = number; }

// Goes through Natural because u128 has no printf conversion.
std::string Decimal(u128 value) { return Natural(value).ToDecimal(); }

std::string KindName(SearchKind kind) { return kind == SearchKind::kMcg ? "mcg" : "lcg"; }
std::string ScoreName(lcg::SearchScore score) { return score == lcg::SearchScore::kHarmonic ? "harmonic" : "min"; }

// The table of the entries. It fits kTableWidth columns as the lattice
// table does: a multiplier longer than kMultiplierLimit digits goes on in
// its column, and the figures that do not fit beside the score go on under
// the first figures, f_2 first; the titles too.
std::string ResultTable(const SearchParameters& p, const std::vector<SearchEntry>& entries) {
    std::string text;
    const std::string rank = _("Rank"), multiplier = _("Multiplier"), score = _("Score");
    // The multiplier column is as wide as its title or as the longest multiplier, whichever is
    // more, but never wider than kMultiplierLimit because of the multipliers.
    std::size_t width = DisplayWidth(multiplier);
    for (const SearchEntry& e : entries) width = std::max(width, std::min(e.b.ToDecimal().size(), kMultiplierLimit));
    // The score column is at least 8 wide, the width "%8.6f" gives; both minimums grow to fit a
    // longer translated title.
    const std::size_t rankWidth = std::max<std::size_t>(4, DisplayWidth(rank));
    const std::size_t scoreWidth = std::max<std::size_t>(8, DisplayWidth(score));
    // The fixed part is the three first columns plus their two 2-space gaps.
    const std::size_t fixed = rankWidth + 2 + width + 2 + scoreWidth;
    // The number of figure columns that fit after the fixed part within 80 columns: rank 4,
    // multiplier 20 and score 8 give fixed = 36 and (80 − 36) / 10 = 4 figures a line; when not
    // even one fits strictly, one a line anyway.
    const std::size_t perLine =
        std::max<std::size_t>(1, fixed + kFigureColumn < kTableWidth ? (kTableWidth - fixed) / kFigureColumn : 1);
    // Right-aligns by display width, not byte count, so translated titles with multibyte
    // characters still line up; a cell wider than w is kept whole.
    const auto pad = [](const std::string& s, std::size_t w, std::size_t shown) {
        return std::string(w > shown ? w - shown : 0, ' ') + s;
    };
    // One row: the first cells on its first line, the figures perLine a line.
    const auto row = [&](const std::vector<std::string>& first, const std::vector<std::string>& figures) {
        // Ceiling division: 7 figures at 4 a line take 2 lines; a row with no figures still gets
        // one line.
        std::size_t lines = std::max<std::size_t>(1, (figures.size() + perLine - 1) / perLine);
        std::vector<std::string> bPieces;
        // Index 1 of first is always the multiplier or its title, cut into
        // kMultiplierLimit-character pieces.
        for (std::size_t at = 0; at < first[1].size(); at += kMultiplierLimit)
            bPieces.push_back(first[1].substr(at, kMultiplierLimit));
        // An empty multiplier cell still gives one empty piece, so the first line has its column.
        if (bPieces.empty()) bPieces.emplace_back();
        // The row is as tall as whichever needs more lines, its figures or its multiplier pieces.
        lines = std::max(lines, bPieces.size());
        std::string rows;
        for (std::size_t line = 0; line < lines; ++line) {
            const std::string r = line == 0 ? first[0] : std::string();
            const std::string b = line < bPieces.size() ? bPieces[line] : std::string();
            const std::string sc = line == 0 ? first[2] : std::string();
            std::string out = pad(r, rankWidth, DisplayWidth(r)) + "  " + pad(b, width, DisplayWidth(b)) + "  " +
                              pad(sc, scoreWidth, DisplayWidth(sc));
            for (std::size_t k = line * perLine; k < std::min(figures.size(), (line + 1) * perLine); ++k)
                out += pad(figures[k], kFigureColumn, DisplayWidth(figures[k]));
            while (!out.empty() && out.back() == ' ') out.pop_back();
            rows += out + "\n";
        }
        return rows;
    };
    std::vector<std::string> names;
    // One title per figure, f_2 to f_dimensions, the dimensions − 1 figures that ReadEntry
    // requires of each entry.
    for (unsigned t = 2; t <= p.dimensions; ++t) names.push_back(std::string("f_").append(std::to_string(t)));
    // The titles go through the same row layout, so they wrap exactly as the figures under them
    // do.
    text += row({rank, multiplier, score}, names);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::vector<std::string> figures;
        for (double f : entries[i].figures) figures.push_back(Format("%8.6f", f));
        // Ranks are 1-based, in the order the entries are given.
        text += row({std::to_string(i + 1), entries[i].b.ToDecimal(), Format("%8.6f", entries[i].score)}, figures);
    }
    return text;
}

// Shared by both header forms of HumanResult.
std::string SpectralTestLine(const SearchParameters& p) {
    return Format(_("Spectral test: t = 2..%u, score %s, best %zu\n"), p.dimensions, ScoreName(p.score).c_str(), p.top);
}

std::string HumanResult(const SearchWalk& walk, const SearchParameters& p, const std::vector<SearchEntry>& entries) {
    const lcg::CandidateSpace& space = walk.Space();
    std::string text;
    // Two header forms: under the power-of-two rule, candidates are described by their bit count;
    // otherwise by the range of multipliers the space spans.
    if (lcg::CandidateSpace::PowerOfTwoRule(p.modulus)) {
        const unsigned e = *p.modulus.PowerOfTwoExponent();
        text = Format(_("Search: %s mod 2^%u (lattice modulus 2^%u), multipliers of %u bits\n"),
                      KindName(p.kind).c_str(), e, *space.LatticeModulus().PowerOfTwoExponent(), p.bits);
        text += SpectralTestLine(p);
        if (p.minFigure != 0) text += Format(_("Floor: every f_t at least %s\n"), FloorText(p.minFigure).c_str());
        if (p.all)
            text += Format(_("Candidates: all %s, in order"), Decimal(lcg::CandidateCount(p.bits)).c_str());
        else
            text += Format(_("Candidates: %s drawn with seed %s"), Decimal(p.candidates).c_str(),
                           std::to_string(p.seed).c_str());
    } else {
        // The last multiplier is First + Positions − 1: First 2 with 10 positions gives 2..11.
        const Natural last = space.First() + Natural(space.Positions()) - Natural(1);
        text = Format(_("Search: %s mod %s (lattice modulus %s), multipliers %s..%s\n"), KindName(p.kind).c_str(),
                      p.modulus.ToDecimal().c_str(), space.LatticeModulus().ToDecimal().c_str(),
                      space.First().ToDecimal().c_str(), last.ToDecimal().c_str());
        text += SpectralTestLine(p);
        if (p.minFigure != 0) text += Format(_("Floor: every f_t at least %s\n"), FloorText(p.minFigure).c_str());
        // An mcg searches multipliers of full order; an lcg searches full-period multipliers of
        // the largest potency.
        if (p.kind == SearchKind::kMcg)
            text += Format(_("Candidates: the multipliers of order lambda(M) = %s"), space.Order().ToDecimal().c_str());
        else
            text += Format(_("Candidates: the full-period multipliers of potency %u"), space.LargestPotency());
        if (p.all)
            text += Format(_(", among all %s, in order"), Decimal(space.Positions()).c_str());
        else
            text += Format(_(", among %s drawn with seed %s"), Decimal(p.candidates).c_str(),
                           std::to_string(p.seed).c_str());
    }
    // The shard is named only when the search is split.
    if (p.shardCount > 1) text += Format(_(", shard %u of %u"), p.shardIndex, p.shardCount);
    text += "\n\n";
    text += ResultTable(p, entries);
    // The titles are printed even with no entries, followed by this note.
    if (entries.empty()) text += _("(no candidate)\n");
    return text;
}

// The answer on standard output, or written whole into --output's file.
int WriteResult(const SearchWalk& walk, const SearchParameters& p, u128 tested, const std::vector<SearchEntry>& entries,
                const SearchOptions& options, std::FILE* out, std::FILE* err) {
    // The JSON form is the file that ReadSearchFile reads, with no checkpoint position, so
    // RunMerge can take it back.
    const std::string text =
        options.json ? WriteSearchFile({p, std::nullopt, tested, entries}) : HumanResult(walk, p, entries);
    if (options.output.empty()) {
        // On standard output the status comes from FinishOutput, not from kAllAnswered directly.
        Write(out, text);
        return FinishOutput(out, err, kAllAnswered);
    }
    // To a named file the whole text goes in one WriteFileAtomically call; a failure is reported,
    // and the status is kUsageError even though the search finished.
    const FileWrite written = WriteFileAtomically(options.output, text);
    if (written.Ok()) return kAllAnswered;
    Complain(err, Format(_("cannot write the answer %s: %s"), Quote(options.output).c_str(),
                         DescribeFileWrite(written, StandardOutput::kAllowed).c_str()));
    return kUsageError;
}

// --output's and --checkpoint's files, checked before any work: false after
// a message when one is no file to replace, or when both name one file (the
// answer would replace the checkpoint, and the same command run again
// would find no checkpoint there).
bool CheckTargets(const SearchOptions& options, std::FILE* err) {
    // Both targets go through one loop; the checkpoint comes first, so its message is the one
    // shown when both fail, and each carries the StandardOutput value that DescribeFileWrite words
    // its reason with.
    const struct {
        const std::string* path;
        const char* message;
        StandardOutput standardOutput;
    } targets[] = {{&options.checkpoint, N_("cannot write the checkpoint %s: %s"), StandardOutput::kNotAllowed},
                   {&options.output, N_("cannot write the answer %s: %s"), StandardOutput::kAllowed}};
    for (const auto& target : targets) {
        // An empty path means that option was not given.
        if (target.path->empty()) continue;
        if (const FileWrite check = CheckReplaceable(*target.path); !check.Ok()) {
            Complain(err, Format(gettext(target.message), Quote(*target.path).c_str(),
                                 DescribeFileWrite(check, target.standardOutput).c_str()));
            return false;
        }
    }
    // Compared with SameTarget rather than as strings, after both paths have passed the
    // replaceability check.
    if (!options.checkpoint.empty() && !options.output.empty() && SameTarget(options.checkpoint, options.output)) {
        UsageError same = MakeUsageError(UsageFault::kSameCheckpointAndOutput, options.checkpoint);
        // detail carries the second name, so the message names both files.
        same.detail = options.output;
        Complain(err, DescribeUsageError(same));
        return false;
    }
    return true;
}

std::string Duration(double seconds) {
    // Written as !(x < 1e9) so that NaN and infinity also give "?", as does the 1e99 the progress
    // callback uses when there is no rate yet.
    if (!(seconds < 1e9)) return "?";
    // Rounded to the nearest second: 3725.6 becomes 3726, which prints as "1:02:06".
    const long s = static_cast<long>(seconds + 0.5);
    return Format("%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
}

// A long time in the unit that suits it: hours, days or years.
std::string LongDuration(double seconds) {
    // A year is 365.25 days.
    const double hours = seconds / 3600, days = hours / 24, years = days / 365.25;
    // Under two days in hours, under two years in days: 30 hours prints "30 hours", 800 days
    // prints "2.19 years".
    if (days < 2) return Format(_("%.3g hours"), hours);
    if (years < 2) return Format(_("%.3g days"), days);
    return Format(_("%.3g years"), years);
}

// The words of an error of the run.
void ComplainOf(const lcgapi::Error& error, std::FILE* err) {
    // error.module is the name that every message below quotes.
    const std::string name = Quote(error.module);
    switch (error.kind) {
        case lcgapi::ErrorKind::kCheckpointUnwritable:
            Complain(err, Format(_("cannot write the checkpoint %s: %s"), name.c_str(), error.reason.c_str()));
            break;
        case lcgapi::ErrorKind::kCheckpointUnreadable:
            Complain(err, Format(_("cannot read the checkpoint %s: %s"), name.c_str(), error.reason.c_str()));
            break;
        case lcgapi::ErrorKind::kNotACheckpoint:
            Complain(err, Format(_("%s is no checkpoint of a search: %s"), name.c_str(), error.reason.c_str()));
            break;
        case lcgapi::ErrorKind::kOtherSearch:
            Complain(err, Format(_("the checkpoint %s is from another search"), name.c_str()));
            break;
        case lcgapi::ErrorKind::kCheckpointUntrusted:
            Complain(err, Format(_("the checkpoint %s cannot be trusted: %s"), name.c_str(), error.reason.c_str()));
            break;
        // For any other kind, the error's own reason is the whole message.
        default: Complain(err, error.reason); break;  // a module missing, words of its own
    }
}

}  // namespace

int RunSearch(const SearchOptions& options, std::FILE* out, std::FILE* err) {
    const SearchParameters& p = options.parameters;
    // Preparing checks the parameters; a failure is reported before any file is looked at.
    const lcgapi::Outcome<std::shared_ptr<lcgapi::SearchRun>> prepared = lcgapi::SearchRun::Prepare(p);
    if (!prepared) {
        Complain(err, prepared.Failure().reason);
        return kUsageError;
    }
    // prepared holds the shared_ptr for the whole function, which keeps the run, and the walk
    // taken from it, alive.
    lcgapi::SearchRun& run = **prepared;
    const SearchWalk& walk = run.Walk();
    // This shard's first index and its count of indices.
    const ShardRange range = walk.Shard();
    const bool checkpoint = !options.checkpoint.empty();
    // A checkpoint at a name that is no regular file (a FIFO would block
    // the read, a link would be replaced) is refused before it is read.
    if (!CheckTargets(options, err)) return kUsageError;
    // Resumed from, and written once: one that cannot be written is said
    // before any work is done.
    if (checkpoint)
        if (const std::optional<lcgapi::Error> error = run.UseCheckpoint(options.checkpoint)) {
            ComplainOf(*error, err);
            return kUsageError;
        }
    // What remains after any checkpoint was used; when nothing is left, the scoring module is
    // never loaded.
    const u128 positionsLeft = run.PositionsLeft();
    if (positionsLeft != 0)
        if (const std::optional<lcgapi::Error> error = run.LoadScore()) {
            ComplainOf(*error, err);
            return kUsageError;
        }
    // Handlers are installed only when there is a checkpoint; without one, SIGTERM and SIGINT keep
    // their default action and end the process at once.
    if (checkpoint) {
        struct sigaction action {};
        action.sa_handler = CatchSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
    }
    // This count feeds only the estimate; run.Run is handed options.threads again.
    const unsigned threads = run.Threads(options.threads);
    // Sampled only with a score loaded and more than 2^20 positions left, starting at the first
    // index not yet done: shard first 1000, count 500 and 200 left give index 1300.
    if (run.Score() != nullptr && positionsLeft > kSampledFrom) {
        // A search that will not end within a day says so once, before it
        // starts, on a line of its own, terminal or not.
        const SearchSample sample = SampleSearch(p, walk, run.Score(), range.first + (range.count - positionsLeft),
                                                 positionsLeft, kSampleTime);
        if (!sample.fault.empty()) {
            Complain(err, Format(_("the search failed: %s"), sample.fault.c_str()));
            return kUsageError;
        }
        // The message multiplies the sampled per-thread rate by the thread count.
        const SearchEstimate estimate = EstimateSearch(sample, positionsLeft, threads);
        if (estimate.seconds > kLongSearch) {
            Complain(err, Format(_("this search visits %s positions, about %s of them candidates, %.0f positions a "
                                   "second: it needs about %s"),
                                 Decimal(estimate.positions).c_str(), Decimal(estimate.candidates).c_str(),
                                 estimate.positionsPerSecond * threads, LongDuration(estimate.seconds).c_str()));
            // Flushed so the warning shows before the long work begins.
            std::fflush(err);
        }
    }
    // The progress line is drawn only when standard error is a terminal, since it redraws in
    // place.
    const bool progress = isatty(STDERR_FILENO) == 1;
    const auto start = Clock::now();
    auto lastProgress = start;
    // Records whether a line was drawn, so that it is erased only then.
    bool shown = false;
    const lcgapi::Outcome<lcgapi::SearchAnswer> answer =
        run.Run(options.threads, kWake, [&](const lcgapi::SearchProgress& at) {
            // Once a signal is caught the callback answers false; caughtSignal is checked again
            // after the run returns.
            if (caughtSignal != 0) return false;
            const auto now = Clock::now();
            if (progress && now - lastProgress >= kProgressEvery) {
                const double seconds = std::chrono::duration<double>(now - start).count();
                // The rate is averaged over the whole run, not over the last interval.
                const double rate = static_cast<double>(at.done) / seconds;
                // With 1e6 done after 10 s the rate is 1e5/s; 3e6 positions in all leave 2e6 / 1e5
                // = 20 s, which prints as "0:00:20". A zero rate gives 1e99, which prints as "?".
                const double remaining = rate > 0 ? static_cast<double>(at.left - at.done) / rate : 1e99;
                const std::string line =
                    Format(_("%s of %s positions, %s candidates, %.0f positions a second, best %.6f, %s left"),
                           Decimal(at.done).c_str(), Decimal(at.left).c_str(), Decimal(at.candidates).c_str(), rate,
                           at.best.value_or(0), Duration(remaining).c_str());
                // \r returns to the start of the line and ESC [K clears the rest of it, so a
                // shorter line leaves no trace of the longer one before it.
                Write(err, std::string("\r").append(line).append("\x1b[K"));
                std::fflush(err);
                shown = true;
                lastProgress = now;
            }
            return true;
        });
    if (shown) {
        // The progress line is erased before any message or answer is written.
        Write(err, "\r\x1b[K");
        std::fflush(err);
    }
    if (!answer) {
        // A failure of the search itself gets its own wording; the checkpoint errors go through
        // ComplainOf.
        if (answer.Failure().kind == lcgapi::ErrorKind::kSearchFailed)
            Complain(err, Format(_("the search failed: %s"), answer.Failure().reason.c_str()));
        else
            ComplainOf(answer.Failure(), err);
        return kUsageError;
    }
    // A checkpoint that could not be kept is reported here; the answer is still written below.
    if (answer->checkpointFailure) ComplainOf(*answer->checkpointFailure, err);
    // After a signal, no answer is written: the default action is restored and the signal raised
    // again, so the parent sees the same signal end the process; 128 + number is returned only if
    // the raise does not end it.
    if (caughtSignal != 0) {
        const int number = caughtSignal;
        std::signal(number, SIG_DFL);
        std::raise(number);
        return 128 + number;
    }
    // A run that ended unfinished without a signal writes no answer.
    if (!answer->complete) return kUsageError;
    // The answer is whole even when its checkpoint could not be kept.
    const int answered = WriteResult(walk, p, answer->tested, answer->entries, options, out, err);
    // The answer's own status stands unless the checkpoint failed.
    return answer->checkpointFailure ? kUsageError : answered;
}

int RunMerge(const SearchOptions& options, std::FILE* out, std::FILE* err) {
    // Both targets are checked before any input file is read.
    if (!CheckTargets(options, err)) return kUsageError;
    std::optional<SearchParameters> first;
    std::string firstName;
    std::vector<std::string> shardFile;
    std::vector<SearchFile> files;
    std::vector<std::string> fileName;
    for (const std::string& path : options.files) {
        const std::string name = Quote(path);
        const auto text = ReadWholeFile(path);
        if (!text) {
            // errno here is the one left by ReadWholeFile's failure.
            Complain(err, Format(_("cannot read %s: %s"), name.c_str(), std::strerror(errno)));
            return kUsageError;
        }
        std::string why;
        auto file = ReadSearchFile(*text, &why);
        if (!file) {
            Complain(err, Format(_("%s is no output of a search (--json): %s"), name.c_str(), why.c_str()));
            return kUsageError;
        }
        // Only a checkpoint carries a position, so this refuses checkpoints.
        if (file->position) {
            Complain(err, Format(_("%s is a checkpoint, not the output of a search"), name.c_str()));
            return kUsageError;
        }
        SearchParameters common = file->parameters;
        // The index is forced to 1, so that files compare equal when they differ only in which
        // shard they are; their shard counts must still match.
        common.shardIndex = 1;
        if (!first) {
            first = common;
            firstName = name;
            // One slot per shard, sized from the first file; every later file passed the
            // comparison, so it has the same shard count.
            shardFile.assign(common.shardCount, {});
        } else if (common.minFigure != first->minFigure) {
            Complain(err, Format(_("%s and %s rank above different floors (--min-figure)"), firstName.c_str(),
                                 name.c_str()));
            return kUsageError;
        } else if (common != *first) {
            Complain(err, Format(_("%s and %s come from different searches"), firstName.c_str(), name.c_str()));
            return kUsageError;
        }
        // ReadHeader keeps the index within 1..shardCount, so index − 1 lies within shardFile.
        std::string& seen = shardFile[file->parameters.shardIndex - 1];
        if (!seen.empty()) {
            Complain(err, Format(_("%s and %s are both shard %u of %u"), seen.c_str(), name.c_str(),
                                 file->parameters.shardIndex, file->parameters.shardCount));
            return kUsageError;
        }
        seen = name;
        files.push_back(std::move(*file));
        fileName.push_back(name);
    }
    // Every slot must be filled: files for shards 1 and 3 of 3 give "shard 2 of 3 is missing".
    for (std::size_t i = 0; i < shardFile.size(); ++i) {
        if (shardFile[i].empty()) {
            Complain(err, Format(_("shard %zu of %zu is missing"), i + 1, shardFile.size()));
            return kUsageError;
        }
    }
    SearchParameters merged = *first;
    // Shard count and index both 1: the merged answer describes the whole search.
    merged.shardCount = 1;
    // --top may only narrow the merged list, never widen it past what each shard kept.
    if (options.topGiven) {
        if (options.parameters.top > merged.top) {
            Complain(err, Format(_("--top %zu asks for more than the best %zu that the search kept"),
                                 options.parameters.top, merged.top));
            return kUsageError;
        }
        merged.top = options.parameters.top;
    }
    // Every entry of every file scored again before any is ranked: a figure
    // lowered in one file could otherwise push its multiplier out of the
    // answer unseen.
    SearchScoreFunction* score = nullptr;
    // A walk of the whole search, used to check figures and to write the answer.
    const SearchWalk walk(merged);
    // Keeps only the best merged.top of all offered entries.
    Ranking ranking(merged.top);
    u128 tested = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const SearchFile& file = files[i];
        // The scoring module is loaded only once a file with entries appears, so merging files
        // without entries needs no module.
        if (!file.entries.empty()) {
            try {
                if (score == nullptr) score = SearchScoreInModule();
            } catch (const LatticeUnavailable& missing) {
                Complain(err, missing.what());
                return kUsageError;
            }
            // Each file is checked against its own parameters, including its shard.
            if (const auto wrong = WrongFigures(file.parameters, walk, score, file.entries)) {
                Complain(err, Format(_("%s cannot be trusted: %s"), fileName[i].c_str(), wrong->c_str()));
                return kUsageError;
            }
        }
        for (const SearchEntry& e : file.entries) ranking.Offer(e);
        // The tested counts of the shards add up to the whole search's count.
        tested += file.tested;
    }
    return WriteResult(walk, merged, tested, ranking.Entries(), options, out, err);
}

}  // namespace lcgperiod
