// Labels and values aligned as the period report aligns them, and the
// JSON objects of the streams.
#include "lcg_period/streams/streams_report.h"

#include <algorithm>
#include <utility>

#include "lcg_period/io/messages.h"
#include "lcg_period/io/number_text.h"
#include "lcg_period/io/text_format.h"
#include "lcg_period/report/json_report.h"

namespace lcgperiod {
namespace {

using lcg::Natural;

// "Label:" and the value two columns after the widest label.
class Rows {
public:
    // Rows keep the order they were added in, and Render prints them in that order.
    void Add(std::string label, std::string value) { rows_.emplace_back(std::move(label), std::move(value)); }
    // With no rows, Render returns an empty string.
    std::string Render() const {
        std::size_t width = 0;
        // The width is the widest label's display width plus one for its colon. For the labels "B"
        // and "Steps N" it is max(1+1, 7+1) = 8.
        for (const auto& row : rows_) width = std::max(width, DisplayWidth(row.first) + 1);
        std::string text;
        for (const auto& [label, value] : rows_) {
            text += label + ":";
            // The label and its colon take DisplayWidth(label)+1 columns, so every value starts at
            // column width+2. With width 8, "B:" gets 8 spaces and "Steps N:" gets 2. The count is
            // at least 2, because width is never below any label's width plus one.
            text.append(width + 2 - DisplayWidth(label) - 1, ' ');
            text += value + "\n";
        }
        return text;
    }

private:
    std::vector<std::pair<std::string, std::string>> rows_;
};

// B and C are printed as given, with their residue added when they are not below M. With B = 10
// and M = 7 the note reads "taken mod M: 3". M itself is never reduced.
void AddGenerator(Rows& rows, const lcg::Generator& g) {
    auto parameter = [&](const Natural& value) {
        std::string text = WithPowerOfTwo(value);
        if (value >= g.m) text += Format(_(", taken mod M: %s"), (value % g.m).ToDecimal().c_str());
        return text;
    };
    rows.Add("B", parameter(g.b));
    rows.Add("C", parameter(g.c));
    rows.Add("M", WithPowerOfTwo(g.m));
}

// Built by appending: GCC 12's -Wrestrict misjudges "..." + a temporary
// under Debian's hardening flags.
std::string Str(const Natural& n) { return std::string(1, '"').append(n.ToDecimal()).append(1, '"'); }
// An absent value becomes a bare JSON null; a present one becomes a quoted decimal. This keeps
// every integer a string, as the JSON reports require.
std::string StrOrNull(const std::optional<Natural>& n) { return n ? Str(*n) : "null"; }

// Only the three members are returned, without braces, so that each caller opens the object and
// adds its own keys after them.
std::string JsonGenerator(const lcg::Generator& g) {
    return "\"b\":" + Str(g.b) + ",\"c\":" + Str(g.c) + ",\"m\":" + Str(g.m);
}

// Any reason other than kAnotherCycle gets the tail text, and JsonDistance maps reasons the same
// way.
const char* ReasonText(lcg::Unreached reason) {
    return reason == lcg::Unreached::kAnotherCycle ? _("never reached: Y lies on another cycle than the run from X")
                                                   : _("never reached: Y lies on a tail that the run from X does not pass through");
}

}  // namespace

// The X0 and x(N) rows appear only when a start was given. x is dereferenced there, so it must be
// set whenever x0 is.
std::string HumanJump(const JumpFacts& f) {
    Rows rows;
    AddGenerator(rows, f.generator);
    rows.Add(_("Steps N"), WithPowerOfTwo(f.n));
    rows.Add(_("A_N = B^N mod M"), WithPowerOfTwo(f.constants.a));
    rows.Add(_("C_N mod M"), WithPowerOfTwo(f.constants.c));
    if (f.x0) {
        rows.Add("X0", WithPowerOfTwo(*f.x0));
        rows.Add("x(N)", WithPowerOfTwo(*f.x));
    }
    return rows.Render();
}

// The report is pasted in as raw JSON, not quoted, so it must already be a complete JSON value. An
// empty report leaves the "report" key out altogether.
std::string JsonJump(const JumpFacts& f, const std::string& report) {
    std::string text = "{" + JsonGenerator(f.generator) + ",\"jump\":{\"n\":" + Str(f.n) + ",\"a\":" + Str(f.constants.a) +
                       ",\"c\":" + Str(f.constants.c) + ",\"x\":" + StrOrNull(f.x) + "}";
    if (!report.empty()) text += ",\"report\":" + report;
    return text + "}\n";
}

std::string HumanDistance(const lcg::Generator& g, const Natural& x, const Natural& y, const lcg::Distance& d) {
    Rows rows;
    AddGenerator(rows, g);
    rows.Add("X", WithPowerOfTwo(x));
    rows.Add("Y", WithPowerOfTwo(y));
    // A reached Y shows its step count; an unreached one shows the sentence for its reason in
    // place of a number.
    rows.Add(_("Distance"), d.steps ? WithPowerOfTwo(*d.steps) : std::string(ReasonText(d.reason)));
    return rows.Render();
}

std::string JsonDistance(const lcg::Generator& g, const Natural& x, const Natural& y, const lcg::Distance& d) {
    // The reason is the bare JSON null when steps is set, and otherwise one of two quoted words.
    const char* reason = d.steps ? "null" : d.reason == lcg::Unreached::kAnotherCycle ? "\"another_cycle\"" : "\"tail_not_passed\"";
    return "{" + JsonGenerator(g) + ",\"distance\":{\"x\":" + Str(x) + ",\"y\":" + Str(y) + ",\"n\":" + StrOrNull(d.steps) +
           ",\"reason\":" + reason + "}}\n";
}

// The summary rows come first, then a blank line and a block for each cycle group, then the
// overlapping pairs. Members refer to seeds by index into f.seeds, which supplies each seed's line
// number and value.
std::string HumanSeeds(const SeedFacts& f) {
    Rows rows;
    AddGenerator(rows, f.generator);
    const lcg::SeedStreams& s = f.streams;
    rows.Add(_("Seeds"), std::to_string(f.seeds.size()));
    rows.Add(_("Cycles met"), std::to_string(s.groups.size()));
    rows.Add(_("Smallest gap"), s.smallestGap ? WithPowerOfTwo(*s.smallestGap)
                                              : std::string(_("none: no two seeds share a cycle")));
    // The Length and Overlapping pairs rows exist only with a length; without one no overlap
    // figures are shown.
    if (f.length) {
        rows.Add(_("Length"), WithPowerOfTwo(*f.length));
        // Beyond the limit the pairs listed are those met first in cycle
        // order, not the first by line: the count says only how many.
        rows.Add(_("Overlapping pairs"),
                 s.overlapsLeftOut ? Format(_("more than %zu, of which %zu are listed"), lcg::kOverlapLimit,
                                            s.overlaps.size())
                                   : std::to_string(s.overlaps.size()));
    }
    std::string text = rows.Render();
    // Cycles are numbered from 1, in the order the groups are stored.
    for (std::size_t i = 0; i < s.groups.size(); ++i) {
        const lcg::SeedGroup& group = s.groups[i];
        text += "\n";
        text += Format(ngettext("Cycle %zu: length %s, %zu seed\n", "Cycle %zu: length %s, %zu seeds\n",
                                group.members.size()),
                       i + 1, WithPowerOfTwo(group.cycleLength).c_str(), group.members.size());
        for (const lcg::SeedMember& member : group.members) {
            const lcg::ListedSeed& seed = f.seeds[member.seed];
            std::string line = Format(_("  line %zu: seed %s, position %s, gap %s"), seed.line,
                                      seed.value.ToDecimal().c_str(), member.position.ToDecimal().c_str(),
                                      member.gap ? member.gap->ToDecimal().c_str() : "-");
            // The tail and entry point are printed only for a seed whose tail is nonzero, that is,
            // one not already on its cycle.
            if (!member.tail.IsZero())
                line += Format(_(", tail %s, enters the cycle at %s"), member.tail.ToDecimal().c_str(),
                               member.entry.ToDecimal().c_str());
            text += line + "\n";
        }
    }
    // The pair list needs both a length and at least one pair. With a length but no pairs, the
    // summary's count of 0 is all that shows.
    if (f.length && !s.overlaps.empty()) {
        text += "\n";
        // PluralCount turns the Natural length into the count ngettext uses to pick "draw" or
        // "draws".
        text += Format(ngettext("Pairs that overlap within %s draw:\n", "Pairs that overlap within %s draws:\n",
                                PluralCount(*f.length)),
                       f.length->ToDecimal().c_str());
        for (const lcg::SeedOverlap& o : s.overlaps)
            text += Format(ngettext("  lines %zu and %zu: a common value after %s draw\n",
                                    "  lines %zu and %zu: a common value after %s draws\n", PluralCount(o.safeLength)),
                           f.seeds[o.first].line, f.seeds[o.second].line, o.safeLength.ToDecimal().c_str());
    }
    return text;
}

std::string JsonSeeds(const SeedFacts& f) {
    const lcg::SeedStreams& s = f.streams;
    // The seed count and, further down, the line numbers go through Natural and Str, so they are
    // quoted strings like every other integer.
    std::string text = "{" + JsonGenerator(f.generator) + ",\"seeds\":{\"count\":" + Str(Natural(f.seeds.size())) +
                       ",\"groups\":[";
    for (std::size_t i = 0; i < s.groups.size(); ++i) {
        if (i != 0) text += ",";
        text += "{\"cycle_length\":" + Str(s.groups[i].cycleLength) + ",\"members\":[";
        for (std::size_t k = 0; k < s.groups[i].members.size(); ++k) {
            const lcg::SeedMember& m = s.groups[i].members[k];
            if (k != 0) text += ",";
            text += "{\"line\":" + Str(Natural(f.seeds[m.seed].line)) + ",\"seed\":" + Str(f.seeds[m.seed].value) +
                    ",\"position\":" + Str(m.position) + ",\"gap\":" + StrOrNull(m.gap) + ",\"tail\":" + Str(m.tail) +
                    ",\"entry\":" + Str(m.entry) + "}";
        }
        text += "]}";
    }
    // Both smallest_gap and length become null when absent.
    text += "],\"smallest_gap\":" + StrOrNull(s.smallestGap) + ",\"length\":" + StrOrNull(f.length) + ",\"overlaps\":";
    // Without a length, overlaps is null. With one, it is an array, which is empty when no pairs
    // were found.
    if (!f.length) {
        text += "null";
    } else {
        text += "[";
        for (std::size_t i = 0; i < s.overlaps.size(); ++i) {
            const lcg::SeedOverlap& o = s.overlaps[i];
            if (i != 0) text += ",";
            text += "{\"lines\":[" + Str(Natural(f.seeds[o.first].line)) + "," + Str(Natural(f.seeds[o.second].line)) +
                    "],\"seeds\":[" + Str(f.seeds[o.first].value) + "," + Str(f.seeds[o.second].value) +
                    "],\"safe_length\":" + Str(o.safeLength) + "}";
        }
        text += "]";
    }
    // overlaps_left_out is always written as a boolean and closes the seeds object. bad_lines then
    // follows at the top level, beside seeds.
    text += std::string(",\"overlaps_left_out\":") + (s.overlapsLeftOut ? "true" : "false") + "},\"bad_lines\":[";
    for (std::size_t i = 0; i < f.badLines.size(); ++i) {
        if (i != 0) text += ",";
        // Each error message goes through JsonString, so that quotes and control characters in it
        // are escaped.
        text += "{\"line\":" + Str(Natural(f.badLines[i].first)) + ",\"error\":" + JsonString(f.badLines[i].second) + "}";
    }
    return text + "]}\n";
}

}  // namespace lcgperiod
