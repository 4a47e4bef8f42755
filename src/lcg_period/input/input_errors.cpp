// Messages for every fault of the input.
#include "lcg_period/input/input_errors.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "lcg_period/input/search_parameters.h"
#include "lcg_period/io/messages.h"

namespace lcgperiod {
namespace {

const char* FieldName(Field field) {
    switch (field) {
        case Field::kB: return "B";
        case Field::kC: return "C";
        case Field::kM: return "M";
        case Field::kX0: return "X0";
        case Field::kX: return "X";
        case Field::kY: return "Y";
        case Field::kN: return "N";
        case Field::kSeed: return _("seed");
    }
    return "?";
}

}  // namespace

std::string DescribeFieldError(const FieldError& error) {
    const char* name = FieldName(error.field);
    const std::string text = Quote(error.text);
    if (!error.expression) return Format(_("%s %s: M must be at least 1"), name, text.c_str());
    const std::size_t at = error.expression->position + 1;
    switch (error.expression->fault) {
        case lcg::ExpressionFault::kEmpty:
            return Format(_("%s is empty"), name);
        case lcg::ExpressionFault::kNumberExpected:
            return Format(_("%s %s: a number is missing at character %zu"), name, text.c_str(), at);
        case lcg::ExpressionFault::kNotADigit: {
            const std::string character = Quote(std::string_view(error.text).substr(error.expression->position, 1));
            return Format(_("%s %s: character %zu, %s, is not a digit"), name, text.c_str(), at, character.c_str());
        }
        case lcg::ExpressionFault::kEmptyLiteral:
            return Format(_("%s %s: no digits after 0x or 0b at character %zu"), name, text.c_str(), at);
        case lcg::ExpressionFault::kNegative:
            return Format(_("%s %s: the value is negative at character %zu"), name, text.c_str(), at);
        case lcg::ExpressionFault::kTooLarge:
            if (error.field == Field::kN)
                return Format(_("%s %s: the value is above 2^256-1 at character %zu"), name, text.c_str(), at);
            return Format(_("%s %s: the value is above 2^128 at character %zu"), name, text.c_str(), at);
    }
    return name;
}

std::string AllowedNumbers() {
    return _("B, C and X0 may be 0 to 2^128 and M 1 to 2^128: decimal, 0x hex or 0b binary numbers, "
             "or expressions of them with ^ or **, *, + and -, such as 2^31-1");
}

std::string DescribeBadLine(const BatchLine& line) {
    if (line.kind == LineKind::kTooLong) return Format(_("the line is longer than %zu bytes"), kMaxLineBytes);
    return Format(_("a case is B C M [X0], 3 or 4 fields, but the line has %zu"), line.fields.size());
}

std::string DescribeUsageError(const UsageError& error) {
    const std::string subject = Quote(error.subject);
    switch (error.fault) {
        case UsageFault::kUnknownOption: return Format(_("unknown option %s"), subject.c_str());
        case UsageFault::kMissingValue: return Format(_("option %s needs a value"), subject.c_str());
        case UsageFault::kBadValueCount:
            return Format(_("--values takes a count from 1 to %zu, not %s"), kMaxValues, subject.c_str());
        case UsageFault::kWrongNumberCount:
            return Format(_("expected B C M [X0], 3 or 4 numbers, but got %s"), error.subject.c_str());
        case UsageFault::kBatchWithNumbers:
            return Format(_("--batch takes at most one argument, the file of cases; %s is one too many"),
                          subject.c_str());
        case UsageFault::kValuesWithoutX0: return _("--values needs the start value X0");
        case UsageFault::kBadDimensions:
            return Format(_("--dimensions takes a dimension from %u to %u, not %s"), kMinDimensions, kMaxDimensions,
                          subject.c_str());
        case UsageFault::kBadPointCount:
            return Format(_("--points takes a count from 1 to %zu, not %s"), kMaxPoints, subject.c_str());
        case UsageFault::kPointsWithoutPlot: return _("--points needs --plot");
        case UsageFault::kBatchWithPicture:
            return Format(_("%s draws or lists one generator and cannot go with --batch"), error.subject.c_str());
        case UsageFault::kWindowListOptions:
            return Format(_("--window without --plot lists pairs only and cannot go with %s"), error.subject.c_str());
        case UsageFault::kWindowWithX0:
            return Format(_("--window without --plot takes B C M, not a start value (%s)"), subject.c_str());
        case UsageFault::kNotForStreams:
            return Format(_("%s does not apply to --jump, --distance or --seeds"), subject.c_str());
        case UsageFault::kLengthWithoutSeeds: return _("--length needs --seeds");
        case UsageFault::kStreamNumberCount:
            return Format(_("expected B C M (with --jump and without --lattice also X0), but got %s numbers"),
                          error.subject.c_str());
        case UsageFault::kBadSearchKind: return Format(_("--search takes lcg or mcg, not %s"), subject.c_str());
        case UsageFault::kBadModulus:
            return Format(_("--modulus takes a power of two from 2^%u to 2^%u, not %s"), kMinSearchExponent,
                          kMaxSearchExponent, subject.c_str());
        case UsageFault::kBadMultiplierBits:
            return Format(_("--multiplier-bits takes a count from 4 to E, the exponent of the modulus, not %s"),
                          subject.c_str());
        case UsageFault::kBadScore: return Format(_("--score takes min or harmonic, not %s"), subject.c_str());
        case UsageFault::kBadTop:
            return Format(_("--top takes a count from 1 to %zu, not %s"), kMaxTop, subject.c_str());
        case UsageFault::kBadCandidates:
            return Format(_("--candidates takes a count from 1 to 2^(K-4), the number of multipliers of K bits, "
                            "not %s"),
                          subject.c_str());
        case UsageFault::kBadSeed: return Format(_("--seed takes a number from 0 to 2^64-1, not %s"), subject.c_str());
        case UsageFault::kBadShard:
            return Format(_("--shard takes I/N, two decimal numbers with 1 <= I <= N <= %u, not %s"),
                          static_cast<unsigned>(kMaxShards), subject.c_str());
        case UsageFault::kBadThreads:
            return Format(_("--threads takes a count from 1 to %u, not %s"), kMaxThreads, subject.c_str());
        case UsageFault::kAllWithCandidates: return _("--all and --candidates exclude each other");
        case UsageFault::kSeedWithoutCandidates: return _("--seed goes with --candidates only");
        case UsageFault::kSearchWithoutModulus: return _("--search needs --modulus 2^E");
        case UsageFault::kSearchArgument: return Format(_("--search takes no argument like %s"), subject.c_str());
        case UsageFault::kMergeWithoutFiles: return _("--merge needs the files to merge");
        case UsageFault::kSearchAndMerge: return _("--search and --merge exclude each other");
        case UsageFault::kNotForMerge:
            return Format(_("%s does not go with --merge, which takes --top and --json only"), subject.c_str());
    }
    return {};
}

}  // namespace lcgperiod
