// Messages for every fault of the input.
#include "lcg_period/input/input_errors.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "api/search_parameters.h"
#include "lcg_period/io/messages.h"

namespace lcgperiod {
namespace {

// Only the seed's name is translated; the single letters are the names of the numbers and stay as
// they are.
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
    // Reached only for a value outside the enumerators listed in the switch.
    return "?";
}

}  // namespace

// An error without an expression means M was 0. Every other message quotes the field as given and
// gives a position counted from 1.
std::string DescribeFieldError(const FieldError& error) {
    const char* name = FieldName(error.field);
    const std::string text = Quote(error.text);
    if (!error.expression) return Format(_("%s %s: M must be at least 1"), name, text.c_str());
    // The expression's position counts from 0. A fault at position 3 of "2^3x" is reported as
    // character 4.
    const std::size_t at = error.expression->position + 1;
    switch (error.expression->fault) {
        case lcg::ExpressionFault::kEmpty:
            // An empty field has no text worth quoting, so only its name is given.
            return Format(_("%s is empty"), name);
        case lcg::ExpressionFault::kNumberExpected:
            return Format(_("%s %s: a number is missing at character %zu"), name, text.c_str(), at);
        case lcg::ExpressionFault::kNotADigit: {
            // The offending character is cut out of the field at the expression's position and
            // quoted on its own.
            const std::string character = Quote(std::string_view(error.text).substr(error.expression->position, 1));
            return Format(_("%s %s: character %zu, %s, is not a digit"), name, text.c_str(), at, character.c_str());
        }
        case lcg::ExpressionFault::kEmptyLiteral:
            return Format(_("%s %s: no digits after 0x or 0b at character %zu"), name, text.c_str(), at);
        case lcg::ExpressionFault::kNegative:
            return Format(_("%s %s: the value is negative at character %zu"), name, text.c_str(), at);
        case lcg::ExpressionFault::kTooLarge:
            // N, the count of --jump, may reach 2^256-1, while every other field may reach 2^128,
            // so the bound in the message depends on the field.
            if (error.field == Field::kN)
                return Format(_("%s %s: the value is above 2^256-1 at character %zu"), name, text.c_str(), at);
            return Format(_("%s %s: the value is above 2^128 at character %zu"), name, text.c_str(), at);
    }
    // A fault outside the listed ones falls back to the field's name alone.
    return name;
}

// These limits match those that ParseCase enforces: M must be at least 1, and every value is at
// most 2^128.
std::string AllowedNumbers() {
    return _("B, C and X0 may be 0 to 2^128 and M 1 to 2^128: decimal, 0x hex or 0b binary numbers, "
             "or expressions of them with ^ or **, *, + and -, such as 2^31-1");
}

std::string DescribeBadLine(const BatchLine& line) {
    // A line that is too long keeps no fields, so only the byte limit is given. Any other bad line
    // reports its field count; a line of 5 fields gives "the line has 5".
    if (line.kind == LineKind::kTooLong) return Format(_("the line is longer than %zu bytes"), kMaxLineBytes);
    return Format(_("a case is B C M [X0], 3 or 4 fields, but the line has %zu"), line.fields.size());
}

// Option names are left untranslated, and only the wording around them is translated. An unknown
// command gives an empty name.
std::string CommandName(Command command) {
    switch (command) {
        case Command::kReport: return _("the report of one generator, B C M [X0]");
        case Command::kBatch: return "--batch";
        case Command::kPicture: return _("--plot with a file");
        case Command::kPictureOut: return _("--plot -, which writes the picture alone to standard output");
        case Command::kWindowPicture: return _("--plot with --window, which draws every pair of the window");
        case Command::kWindowPictureOut:
            return _("--plot - with --window, which writes the picture alone to standard output");
        case Command::kWindowList: return _("--window without --plot, which lists the pairs only");
        case Command::kSearch: return "--search";
        case Command::kMerge: return "--merge";
        case Command::kJump: return "--jump";
        case Command::kDistance: return "--distance";
        case Command::kSeeds: return "--seeds";
    }
    return {};
}

std::string DescribeUsageError(const UsageError& error) {
    // Most messages use the quoted subject. The count messages (kWrongNumberCount,
    // kStreamNumberCount) print error.subject raw, because it holds a number of arguments there.
    const std::string subject = Quote(error.subject);
    switch (error.fault) {
        case UsageFault::kUnknownOption: return Format(_("unknown option %s"), subject.c_str());
        case UsageFault::kMissingValue: return Format(_("option %s needs a value"), subject.c_str());
        case UsageFault::kEmptyFileName: return Format(_("option %s: the file name is empty"), subject.c_str());
        case UsageFault::kRepeatedOption:
            return Format(_("option %s is given more than once; give it once"), subject.c_str());
        case UsageFault::kValueLooksLikeOption: {
            const std::string value = Quote(error.detail);
            // Several values are never written after "=", and a number
            // that starts with - is a number: no way round to suggest.
            if (error.subject == "--window")
                return Format(_("option --window needs three numbers X Y W, and %s looks like an option"),
                              value.c_str());
            if (error.subject == "--distance")
                return Format(_("option --distance needs two numbers X Y, and %s looks like an option"),
                              value.c_str());
            // This suggests two ways to pass a value that starts with "-": after "=", or as a path
            // with "./". For --plot with detail "-out.svg", it suggests --plot=-out.svg or
            // ./-out.svg. The value is quoted where it is named but left raw inside the
            // suggestions.
            return Format(_("option %s needs a value, and %s looks like an option; if it is the value, write "
                            "%s=%s, or ./%s for a file"),
                          subject.c_str(), value.c_str(), error.subject.c_str(), error.detail.c_str(),
                          error.detail.c_str());
        }
        case UsageFault::kUnexpectedValue: return Format(_("option %s takes no value"), subject.c_str());
        case UsageFault::kWindowWithEquals:
            // rfind with position 0 tests whether the subject begins with "--distance" (for
            // example "--distance=3"). Every other subject is worded as --window.
            if (error.subject.rfind("--distance", 0) == 0)
                return Format(_("%s: --distance takes its two values X Y as the next two arguments"),
                              subject.c_str());
            return Format(_("%s: --window takes its three values X Y W as the next three arguments"),
                          subject.c_str());
        case UsageFault::kNotApplicable: {
            std::string message =
                Format(_("option %s does not apply to %s"), subject.c_str(), CommandName(error.command).c_str());
            // The hint compares the rule's command mask for equality. Only an option that applies
            // to exactly --search, --search and --merge, --seeds or --jump gets a hint naming
            // where it belongs; any other mask gets none. A subject not in the table gives a null
            // rule and no hint.
            const OptionRule* rule = FindOption(error.subject);
            const unsigned search = CommandBit(Command::kSearch), merge = CommandBit(Command::kMerge);
            const unsigned jump = CommandBit(Command::kJump), seeds = CommandBit(Command::kSeeds);
            if (rule != nullptr && rule->commands == search) message += _("; it goes with --search");
            if (rule != nullptr && rule->commands == (search | merge)) message += _("; it goes with --search and --merge");
            if (rule != nullptr && rule->commands == seeds) message += _("; it goes with --seeds");
            if (rule != nullptr && rule->commands == jump) message += _("; it goes with --jump");
            return message;
        }
        case UsageFault::kBadValueCount:
            // The bound comes from the analysis API's kMaxValues, the same bound ParseCommandLine
            // checks.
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
        case UsageFault::kStreamNumberCount:
            // An empty detail means --lattice was off when ParseCommandLine refused the count, so
            // X0 was still allowed.
            if (error.command == Command::kJump && error.detail.empty())
                return Format(_("--jump takes B C M [X0], 3 or 4 numbers, but got %s"), error.subject.c_str());
            if (error.command == Command::kJump)
                return Format(_("--jump with --lattice takes B C M, 3 numbers, but got %s"), error.subject.c_str());
            if (error.command == Command::kDistance)
                return Format(_("--distance X Y takes B C M, 3 numbers, but got %s"), error.subject.c_str());
            // The only stream command left is --seeds, which takes exactly B C M.
            return Format(_("--seeds takes B C M, 3 numbers, but got %s"), error.subject.c_str());
        case UsageFault::kWindowWithX0:
            return Format(_("--window without --plot takes B C M, not a start value (%s)"), subject.c_str());
        case UsageFault::kBadSearchKind: return Format(_("--search takes lcg or mcg, not %s"), subject.c_str());
        case UsageFault::kBadModulus:
            // The lowest modulus printed is the search's own kMinSearchModulus, not the 1 allowed
            // for a single case.
            return Format(_("--modulus takes a number from %u to 2^128, not %s"), kMinSearchModulus, subject.c_str());
        case UsageFault::kBadMultiplierBits:
            return Format(_("--multiplier-bits takes a count from 2 to the bits of M - 1 (from 4 to E for M = 2^E), "
                            "not %s"),
                          subject.c_str());
        case UsageFault::kBadScore: return Format(_("--score takes min or harmonic, not %s"), subject.c_str());
        case UsageFault::kBadTop:
            return Format(_("--top takes a count from 1 to %zu, not %s"), kMaxTop, subject.c_str());
        case UsageFault::kBadCandidates:
            return Format(_("--candidates takes a count from 1 to the number of multipliers in the range "
                            "(2^(K-4) for M = 2^E), not %s"),
                          subject.c_str());
        case UsageFault::kBadSeed: return Format(_("--seed takes a number from 0 to 2^64-1, not %s"), subject.c_str());
        case UsageFault::kBadShard:
            // kMaxShards is cast so that it matches %u.
            return Format(_("--shard takes I/N, two decimal numbers with 1 <= I <= N <= %u, not %s"),
                          static_cast<unsigned>(kMaxShards), subject.c_str());
        case UsageFault::kBadThreads:
            return Format(_("--threads takes a count from 1 to %u, not %s"), kMaxThreads, subject.c_str());
        case UsageFault::kAllWithCandidates: return _("--all and --candidates exclude each other");
        case UsageFault::kSeedWithoutCandidates: return _("--seed goes with --candidates only");
        case UsageFault::kSearchWithoutModulus: return _("--search needs --modulus M");
        case UsageFault::kSearchArgument: return Format(_("--search takes no argument like %s"), subject.c_str());
        case UsageFault::kMergeWithoutFiles: return _("--merge needs the files to merge");
        case UsageFault::kSearchAndMerge: return _("--search and --merge exclude each other");
        case UsageFault::kBadMinFigure:
            return Format(_("--min-figure takes a real F with 0 < F < 1, not %s"), subject.c_str());
        case UsageFault::kBadTimeout:
            // The upper bound printed here is the one written into this message; CheckTimeout
            // decides which values are refused.
            return Format(_("--timeout takes seconds above 0 and at most a year (31536000), not %s"), subject.c_str());
        case UsageFault::kCheckpointToStandardOutput:
            return _("--checkpoint takes a file, which the search reads back when it is run again; "
                     "- (standard output) cannot be one");
        case UsageFault::kSameCheckpointAndOutput:
            // The detail holds the --output name, quoted just like the checkpoint's name.
            return Format(_("--checkpoint %s and --output %s name the same file; the answer would replace the "
                            "checkpoint"),
                          subject.c_str(), Quote(error.detail).c_str());
    }
    // A fault outside the listed ones gives an empty message.
    return {};
}

}  // namespace lcgperiod
