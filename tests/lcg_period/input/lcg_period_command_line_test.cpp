// lcg-period's command lines end to end, strict: an option given twice, an
// option that does not apply to the command, an option's argument that
// looks like an option, and an option that would be silently ignored are
// each refused with status 2 and a message naming the option; --help and
// --version that cannot be written say so.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

using programrun::kEnglish;
using programrun::kHungarian;
using programrun::Result;
using programrun::RunProgram;

// One refused command line together with the exact message that must follow the prefix
// "lcg-period: ".
struct Refused {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;  // the whole first line of standard error
};
// Printing only the name keeps Google Test's failure messages short.
void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

// Each name becomes a test's name, so it must be unique and a valid identifier. Several cases put
// a file name or an option where a value would go, and the fixture checks that no file by that
// name appears.
const Refused kRefused[] = {
    // Given twice: never the last one silently.
    {"search_twice", {"--search", "lcg", "--search", "mcg", "--modulus", "2^16"},
     "option \"--search\" is given more than once; give it once"},
    {"modulus_twice", {"--search", "lcg", "--modulus", "2^16", "--modulus=2^20"},
     "option \"--modulus\" is given more than once; give it once"},
    {"plot_twice", {"--plot", "a.svg", "--plot", "b.svg", "5", "1", "16"},
     "option \"--plot\" is given more than once; give it once"},
    {"json_twice", {"--json", "5", "1", "16", "--json"}, "option \"--json\" is given more than once; give it once"},
    {"window_twice", {"--window", "0", "0", "4", "--window", "0", "0", "8", "5", "1", "16"},
     "option \"--window\" is given more than once; give it once"},
    {"top_twice_merge", {"--merge", "--top", "3", "--top", "4", "x"},
     "option \"--top\" is given more than once; give it once"},
    // An argument that looks like an option.
    {"plot_option_file", {"--plot", "--lattice", "5", "1", "16"},
     "option \"--plot\" needs a value, and \"--lattice\" looks like an option; if it is the value, write "
     "--plot=--lattice, or ./--lattice for a file"},
    {"checkpoint_option_file", {"--search", "lcg", "--modulus", "2^16", "--checkpoint", "--json"},
     "option \"--checkpoint\" needs a value, and \"--json\" looks like an option; if it is the value, write "
     "--checkpoint=--json, or ./--json for a file"},
    {"window_option", {"--window", "0", "--json", "4", "5", "1", "16"},
     "option --window needs three numbers X Y W, and \"--json\" looks like an option"},
    {"distance_option", {"--distance", "1", "--json", "5", "1", "16"},
     "option --distance needs two numbers X Y, and \"--json\" looks like an option"},
    {"flag_with_value", {"--json=yes", "5", "1", "16"}, "option \"--json=yes\" takes no value"},
    // A file name that is empty is no missing value.
    {"plot_empty", {"--plot", "", "5", "1", "16"}, "option \"--plot\": the file name is empty"},
    {"plot_equals_empty", {"--plot=", "5", "1", "16"}, "option \"--plot\": the file name is empty"},
    {"seeds_empty", {"--seeds", "", "5", "1", "16"}, "option \"--seeds\": the file name is empty"},
    {"output_empty", {"--search", "lcg", "--modulus", "2^16", "--output", ""},
     "option \"--output\": the file name is empty"},
    {"checkpoint_empty", {"--search", "lcg", "--modulus", "2^16", "--checkpoint="},
     "option \"--checkpoint\": the file name is empty"},
    // A checkpoint is read back: standard output is none (and no file
    // named "-" is written).
    {"checkpoint_standard_output", {"--search", "lcg", "--modulus", "2^16", "--checkpoint", "-"},
     "--checkpoint takes a file, which the search reads back when it is run again; - (standard output) cannot be "
     "one"},
    {"checkpoint_is_output", {"--search", "lcg", "--modulus", "2^16", "--checkpoint", "c", "--output", "./c"},
     "--checkpoint \"c\" and --output \"./c\" name the same file; the answer would replace the checkpoint"},
    // The count of numbers, said for the option given.
    {"seeds_four_numbers", {"--seeds", "-", "5", "1", "16", "3"}, "--seeds takes B C M, 3 numbers, but got 4"},
    {"distance_two_numbers", {"--distance", "1", "2", "5", "1"}, "--distance X Y takes B C M, 3 numbers, but got 2"},
    {"jump_five_numbers", {"--jump", "3", "5", "1", "16", "3", "4"},
     "--jump takes B C M [X0], 3 or 4 numbers, but got 5"},
    {"jump_lattice_four_numbers", {"--jump", "3", "--lattice", "5", "1", "16", "3"},
     "--jump with --lattice takes B C M, 3 numbers, but got 4"},
    {"window_with_equals", {"--window=0", "0", "4", "5", "1", "16"},
     "\"--window=0\": --window takes its three values X Y W as the next three arguments"},
    // Options that exist but do not apply.
    {"threads_without_search", {"--threads", "2", "5", "1", "16"},
     "option \"--threads\" does not apply to the report of one generator, B C M [X0]; it goes with --search"},
    {"lattice_with_search", {"--search", "lcg", "--modulus", "2^16", "--lattice"},
     "option \"--lattice\" does not apply to --search"},
    {"top_with_batch", {"--batch", "--top", "3"},
     "option \"--top\" does not apply to --batch; it goes with --search and --merge"},
    {"checkpoint_with_merge", {"--merge", "--checkpoint", "c", "x"},
     "option \"--checkpoint\" does not apply to --merge; it goes with --search"},
    {"all_with_merge", {"--merge", "--all", "x"}, "option \"--all\" does not apply to --merge; it goes with --search"},
    {"plot_with_search", {"--search", "lcg", "--modulus", "2^16", "--plot", "x.svg"},
     "option \"--plot\" does not apply to --search"},
    {"values_with_window_list", {"--window", "0", "0", "4", "--values", "3", "5", "1", "16"},
     "option \"--values\" does not apply to --window without --plot, which lists the pairs only"},
    // --timeout: seconds, a decimal number above 0 and at most a year, once,
    // with --distance only.
    {"timeout_zero", {"--distance", "1", "2", "--timeout", "0", "5", "1", "16"},
     "--timeout takes seconds above 0 and at most a year (31536000), not \"0\""},
    {"timeout_above_a_year", {"--distance", "1", "2", "--timeout", "31536001", "5", "1", "16"},
     "--timeout takes seconds above 0 and at most a year (31536000), not \"31536001\""},
    {"timeout_exponent", {"--distance", "1", "2", "--timeout=1e3", "5", "1", "16"},
     "--timeout takes seconds above 0 and at most a year (31536000), not \"1e3\""},
    {"timeout_two_points", {"--distance", "1", "2", "--timeout", "1.2.3", "5", "1", "16"},
     "--timeout takes seconds above 0 and at most a year (31536000), not \"1.2.3\""},
    {"timeout_word", {"--distance", "1", "2", "--timeout", "inf", "5", "1", "16"},
     "--timeout takes seconds above 0 and at most a year (31536000), not \"inf\""},
    {"timeout_negative", {"--distance", "1", "2", "--timeout", "-1", "5", "1", "16"},
     "--timeout takes seconds above 0 and at most a year (31536000), not \"-1\""},
    {"timeout_twice", {"--distance", "1", "2", "--timeout", "1", "--timeout", "2", "5", "1", "16"},
     "option \"--timeout\" is given more than once; give it once"},
    {"timeout_with_jump", {"--jump", "3", "--timeout", "1", "5", "1", "16"},
     "option \"--timeout\" does not apply to --jump"},
    {"timeout_with_report", {"--timeout", "1", "5", "1", "16"},
     "option \"--timeout\" does not apply to the report of one generator, B C M [X0]"},
    // Options that would be ignored.
    {"json_with_plot_out", {"--json", "--plot", "-", "5", "1", "16"},
     "option \"--json\" does not apply to --plot -, which writes the picture alone to standard output"},
    {"lattice_with_plot_out", {"--plot=-", "--lattice", "5", "1", "16"},
     "option \"--lattice\" does not apply to --plot -, which writes the picture alone to standard output"},
    {"points_with_window", {"--plot", "x.svg", "--window", "0", "0", "4", "--points", "9", "5", "1", "16"},
     "option \"--points\" does not apply to --plot with --window, which draws every pair of the window"},
    {"json_with_window_plot_out", {"--plot", "-", "--window", "0", "0", "4", "--json", "5", "1", "16"},
     "option \"--json\" does not apply to --plot - with --window, which writes the picture alone to standard "
     "output"},
};

// Carries no state of its own; each case's data comes from GetParam.
class RefusedCommandLineTest : public testing::TestWithParam<Refused> {};

// Run in a fresh working directory, so that a file named after an option
// would show.
TEST_P(RefusedCommandLineTest, StatusTwoAndTheOptionNamed) {
    const Refused& c = GetParam();
    // mkdtemp replaces the XXXXXX in the array in place, so pattern then holds the new directory's
    // path for the rest of the test.
    char pattern[] = "/tmp/lcg-command-line-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path before = std::filesystem::current_path();
    // With this directory as the working directory, a relative name that slipped through, such as
    // "--lattice", "-" or "c", would be created here where the emptiness check can see it.
    std::filesystem::current_path(pattern);
    const Result run = RunProgram(c.arguments, "", kEnglish);
    // The old working directory is restored right after the run, before any check could end the
    // test and leave the process in the scratch directory.
    std::filesystem::current_path(before);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // Only the first line of standard error is compared, and in full, so a message that names the
    // wrong option or adds words fails.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), std::string("lcg-period: ") + c.message) << run.err;
    // An empty directory shows the refusal came before any file was written, for example no file
    // "-" for checkpoint_standard_output and no "--lattice" for plot_option_file.
    EXPECT_TRUE(std::filesystem::is_empty(pattern));
    std::filesystem::remove_all(pattern);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, RefusedCommandLineTest, testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// The forms that are meant: "--plot=--lattice" and "./--lattice" name the
// file; "--option=value" is the same as "--option value" everywhere.
TEST(CommandLineTest, AnOptionLikeFileIsWrittenWithEqualsOrADotSlash) {
    // Same scratch directory scheme as the refused cases, so the two option-like file names land
    // where they can be checked.
    char pattern[] = "/tmp/lcg-command-line-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(pattern);
    const Result equals = RunProgram({"--plot=--lattice", "5", "1", "16"}, "", kEnglish);
    const Result dotted = RunProgram({"--plot", "./--json", "5", "1", "16"}, "", kEnglish);
    std::filesystem::current_path(before);
    EXPECT_EQ(equals.status, 0) << equals.err;
    EXPECT_EQ(dotted.status, 0) << dotted.err;
    // Both spellings must yield a regular file named exactly after the option-like value, inside
    // the scratch directory.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::string(pattern) + "/--lattice"));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::string(pattern) + "/--json"));
    std::filesystem::remove_all(pattern);
    // The spaced and joined forms must print the same bytes; only the spaced run's status is
    // checked, and the joined one is judged by its output.
    const Result spaced = RunProgram({"--search", "mcg", "--modulus", "2^16", "--top", "3", "--json"}, "", kEnglish);
    const Result joined = RunProgram({"--search=mcg", "--modulus=2^16", "--top=3", "--json"}, "", kEnglish);
    EXPECT_EQ(spaced.status, 0);
    EXPECT_EQ(joined.out, spaced.out);
    // --output - writes to standard output, giving the same output as with no --output at all.
    const Result dash = RunProgram({"--search=mcg", "--modulus=2^16", "--top=3", "--json", "--output", "-"}, "",
                                   kEnglish);
    EXPECT_EQ(dash.out, spaced.out);
    // A negative number is a number, not an option, as a value too.
    const Result negative = RunProgram({"--values", "-3", "5", "1", "16", "1"}, "", kEnglish);
    EXPECT_EQ(negative.status, 2);
    EXPECT_NE(negative.err.find("--values takes a count"), std::string::npos) << negative.err;
}

TEST(CommandLineTest, TheNewMessagesAreHungarian) {
    // One command line for each kind of new message: repeated option, option that does not apply,
    // option-like value, empty file name, short --distance, wrong count of numbers, bad --timeout,
    // checkpoint on standard output, and checkpoint equal to output.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--json", "--json", "5", "1", "16"},
          std::vector<std::string>{"--threads", "2", "5", "1", "16"},
          std::vector<std::string>{"--plot", "--lattice", "5", "1", "16"},
          std::vector<std::string>{"--plot", "", "5", "1", "16"},
          std::vector<std::string>{"--distance", "1", "--json", "5", "1", "16"},
          std::vector<std::string>{"--seeds", "-", "5", "1", "16", "3"},
          std::vector<std::string>{"--distance", "1", "2", "--timeout", "0", "5", "1", "16"},
          std::vector<std::string>{"--search", "lcg", "--modulus", "2^16", "--checkpoint", "-"},
          std::vector<std::string>{"--search", "lcg", "--modulus", "2^16", "--checkpoint", "c", "--output", "c"}}) {
        const Result run = RunProgram(arguments, "", kHungarian);
        EXPECT_EQ(run.status, 2);
        // The English word "option" must not occur anywhere in the Hungarian error output.
        EXPECT_EQ(run.err.find("option"), std::string::npos) << run.err;
        // Every line translated: none as in English.
        const Result english = RunProgram(arguments, "", kEnglish);
        EXPECT_EQ(english.status, 2);
        // The English run must fail the same way, and its first line must differ from the
        // Hungarian one, so no message falls back to English.
        EXPECT_NE(run.err.substr(0, run.err.find('\n')), english.err.substr(0, english.err.find('\n'))) << run.err;
    }
}

// --help and --version that cannot be written: status 2 and a message on
// standard error, for a full device and for a closed standard output.
TEST(CommandLineTest, HelpAndVersionThatCannotBeWrittenSaySo) {
    // Opens /dev/full and puts it on descriptor 1, so every write to standard output fails for
    // lack of space.
    void (*const full)() = [] {
        const int fd = open("/dev/full", O_WRONLY);
        dup2(fd, 1);
    };
    // Closes descriptor 1, so writes to standard output fail because the descriptor is not open.
    void (*const closed)() = [] { close(1); };
    for (const char* option : {"--help", "--version"}) {
        // Captureless lambdas turn into plain function pointers, which lets both setups go in one
        // list.
        for (void (*setup)() : {full, closed}) {
            const Result run = programrun::RunProgramWithSetup({option}, kEnglish, setup);
            EXPECT_EQ(run.status, 2) << option;
            // rfind with position 0 only matches at the start, so standard error must begin with
            // this prefix, followed by the reason for the failure.
            EXPECT_EQ(run.err.rfind("lcg-period: cannot write the output: ", 0), 0u) << option << ": " << run.err;
        }
    }
}

}  // namespace
