// Every example of lcg-period in the README and the manual pages, run:
// each block that shows a command after "$ " is cut into its commands and
// the text under each, the command runs in a shell with the built program
// first on the PATH, and its output (both streams, interleaved as on a
// terminal) must be the text shown. A line "..." stands for any number of
// lines left out; a block whose introduction says it is folded is compared
// without its white space. A file shown by "$ cat FILE" is written first,
// so that the commands after it read what the reader sees.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "scratch_files.h"

namespace {

namespace fs = std::filesystem;
using programrun::Result;

struct Command {
    std::string line;                 // after "$ "
    std::vector<std::string> output;  // the lines shown under it
};

struct Example {
    std::string name;  // the document and the line of the block
    std::string document;
    bool hungarian = false;
    bool folded = false;
    std::vector<Command> commands;
};

void PrintTo(const Example& e, std::ostream* os) { *os << e.name; }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string TrimRight(std::string line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line;
}

// The text of a line of a manual page as it shows: fonts dropped, escapes
// turned into their characters.
std::string Unroff(const std::string& line) {
    static const std::pair<const char*, const char*> kEscapes[] = {
        {"\\fB", ""}, {"\\fI", ""}, {"\\fR", ""}, {"\\fP", ""}, {"\\&", ""},      {"\\-", "-"},
        {"\\e", "\\"}, {"\\(aq", "'"}, {"\\(==", "≡"}, {"\\(em", "—"}, {"\\(*n", "ν"},
    };
    std::string text = line;
    for (const auto& [escape, character] : kEscapes) {
        for (std::size_t at = text.find(escape); at != std::string::npos; at = text.find(escape, at)) {
            text.replace(at, std::string(escape).size(), character);
            at += std::string(character).size();
        }
    }
    return text;
}

// Commands and their output from the lines of one block; nothing when no
// line starts with "$ ".
std::vector<Command> Commands(const std::vector<std::string>& block) {
    std::vector<Command> commands;
    for (const std::string& line : block) {
        if (line.rfind("$ ", 0) == 0) {
            commands.push_back({line.substr(2), {}});
        } else if (!commands.empty()) {
            commands.back().output.push_back(line);
        }
    }
    return commands;
}

bool SaysFolded(const std::string& before) { return before.find("folded") != std::string::npos; }

// The fenced blocks of the README that show a command of lcg-period.
void ReadmeExamples(std::vector<Example>& examples) {
    const std::vector<std::string> lines = Lines(scratchfiles::ReadWhole(LCG_README));
    std::string before;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("```", 0) != 0) {
            before += lines[i] + "\n";
            continue;
        }
        std::vector<std::string> block;
        std::size_t end = i + 1;
        while (end < lines.size() && lines[end].rfind("```", 0) != 0) block.push_back(lines[end++]);
        Example example{"README_line_" + std::to_string(i + 1), "README.md", false, SaysFolded(before), Commands(block)};
        if (!example.commands.empty()) examples.push_back(std::move(example));
        before.clear();
        i = end;
    }
}

// The .EX blocks of a manual page that show a command.
void ManualExamples(const fs::path& page, const std::string& name, bool hungarian, std::vector<Example>& examples) {
    const std::vector<std::string> lines = Lines(scratchfiles::ReadWhole(page));
    std::string before;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != ".EX") {
            before += Unroff(lines[i]) + "\n";
            continue;
        }
        std::vector<std::string> block;
        std::size_t end = i + 1;
        while (end < lines.size() && lines[end] != ".EE") block.push_back(Unroff(lines[end++]));
        Example example{name + "_line_" + std::to_string(i + 1), page.string(), hungarian, SaysFolded(before),
                        Commands(block)};
        if (!example.commands.empty()) examples.push_back(std::move(example));
        before.clear();
        i = end;
    }
}

std::vector<Example> AllExamples() {
    std::vector<Example> examples;
    ReadmeExamples(examples);
    const fs::path doc = fs::path(LCG_MAN_PAGE).parent_path();
    ManualExamples(doc / "lcg-period.1", "lcg_period_1", false, examples);
    ManualExamples(doc / "hu" / "lcg-period.1", "hu_lcg_period_1", true, examples);
    return examples;
}

bool Elision(const std::string& line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first != std::string::npos && line.substr(first) == "...";
}

// Whether `shown` is `actual` with runs of lines left out where it says
// "...".
bool Matches(const std::vector<std::string>& shown, std::size_t s, const std::vector<std::string>& actual,
             std::size_t a) {
    if (s == shown.size()) return a == actual.size();
    if (Elision(shown[s])) {
        for (std::size_t skip = a; skip <= actual.size(); ++skip)
            if (Matches(shown, s + 1, actual, skip)) return true;
        return false;
    }
    return a < actual.size() && TrimRight(shown[s]) == TrimRight(actual[a]) && Matches(shown, s + 1, actual, a + 1);
}

std::string WithoutSpace(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        for (char c : line)
            if (c != ' ' && c != '\t') text += c;
    return text;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Single quotes for the shell.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

class DocumentExampleTest : public testing::TestWithParam<Example> {};

TEST_P(DocumentExampleTest, TheProgramPrintsWhatTheDocumentShows) {
    const Example& example = GetParam();
    const fs::path folder = fs::temp_directory_path() / ("lcg-example-" + std::to_string(::getpid()) + "-" + example.name);
    fs::create_directories(folder);
    const std::string path = fs::path(LCG_PERIOD_BINARY).parent_path().string() + ":/usr/bin:/bin";
    // stdbuf preloads its library ahead of everything: a program built
    // with AddressSanitizer is told not to mind (elsewhere the variable is
    // read by nobody).
    std::vector<std::string> environment = {"LC_ALL=C.UTF-8", "PATH=" + path,
                                            "ASAN_OPTIONS=verify_asan_link_order=0"};
    if (example.hungarian) environment.push_back("LANGUAGE=hu");
    for (const Command& command : example.commands) {
        SCOPED_TRACE(example.document + ": $ " + command.line);
        const std::smatch file = [&] {
            std::smatch match;
            std::regex_match(command.line, match, std::regex(R"(cat ([A-Za-z0-9._-]+))"));
            return match;
        }();
        if (!file.empty()) {  // the file the commands after it read
            std::ofstream(folder / file[1].str()) << Joined(command.output);
            continue;
        }
        // Standard output line by line, as on a terminal, so that both
        // streams interleave as the reader sees them.
        const Result run = programrun::RunProgramAt(
            "/usr/bin/stdbuf",
            {"-oL", "/bin/sh", "-c", "cd " + Quoted(folder.string()) + " && { " + command.line + "; } 2>&1"}, "",
            environment);
        const std::vector<std::string> actual = Lines(run.out);
        if (example.folded) {
            EXPECT_EQ(WithoutSpace(command.output), WithoutSpace(actual)) << run.out;
        } else {
            EXPECT_TRUE(Matches(command.output, 0, actual, 0)) << "shown:\n"
                                                               << Joined(command.output) << "printed:\n"
                                                               << run.out;
        }
    }
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentExampleTest, testing::ValuesIn(AllExamples()),
                         [](const testing::TestParamInfo<Example>& info) { return info.param.name; });

}  // namespace
