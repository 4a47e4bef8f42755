// Finding the help file: the places tried and what counts as a help file.
#include "tavelmirdon/help/help_location.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A fresh temporary directory as the current directory for one test.
class InTempDirectory : public ::testing::Test {
protected:
    // mkdtemp fills in the XXXXXX in place, so the pattern's own buffer is passed and then becomes
    // the directory name. The test then runs inside that directory.
    void SetUp() override {
        previous_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "help-location-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::current_path(dir_);
    }
    // The old current directory is restored before the temporary one is removed, so the process is
    // never left standing in a deleted directory.
    void TearDown() override {
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }
    // A name that exists nowhere else, so only the current directory counts.
    std::string name_ = "help-location-test-" + std::to_string(getpid()) + ".hlp";
    fs::path dir_;

private:
    fs::path previous_;
};

// Exactly four places, in order: the bare name relative to the current directory, the program's
// directory, share/tavelmirdon beside that directory's parent, and an absolute tavelmirdon
// directory. /proc/self/exe gives the program's real path on Linux.
TEST_F(InTempDirectory, TriesCurrentDirectoryThenProgramDirectoryThenDataDirectories) {
    auto places = helplocation::Candidates(name_);
    ASSERT_EQ(places.size(), 4u);
    EXPECT_EQ(places[0], name_);
    fs::path program = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(fs::path(places[1]), program.parent_path() / name_);
    // Compared after lexically_normal, so the candidate may spell the path with "." or ".."
    // segments.
    EXPECT_EQ(fs::path(places[2]).lexically_normal(),
              program.parent_path().parent_path() / "share" / "tavelmirdon" / name_);
    EXPECT_EQ(fs::path(places[3]).filename(), name_);
    EXPECT_TRUE(fs::path(places[3]).is_absolute());
    EXPECT_EQ(fs::path(places[3]).parent_path().filename(), "tavelmirdon");
}

TEST_F(InTempDirectory, OpensARegularFile) {
    // The file holds the five bytes "text\n", so read returns 5 from the 8-byte buffer.
    std::ofstream(name_) << "text\n";
    int fd = helplocation::OpenHelpFile(name_);
    ASSERT_GE(fd, 0);
    char buffer[8] = {};
    EXPECT_EQ(read(fd, buffer, sizeof buffer), 5);
    close(fd);
}

// Each kind is made, checked and removed in turn under the same name.
TEST_F(InTempDirectory, AnythingButARegularFileIsNotFound) {
    EXPECT_EQ(helplocation::OpenHelpFile(name_), -1) << "no such file";
    fs::create_directory(name_);
    EXPECT_EQ(helplocation::OpenHelpFile(name_), -1) << "a directory";
    fs::remove(name_);
    ASSERT_EQ(mkfifo(name_.c_str(), 0600), 0);
    // Opening a FIFO for reading normally waits for a writer, so this call must give -1 without
    // blocking.
    EXPECT_EQ(helplocation::OpenHelpFile(name_), -1) << "a named pipe, without waiting for a writer";
    fs::remove(name_);
    // The link target "nowhere" is relative and does not exist.
    fs::create_symlink("nowhere", name_);
    EXPECT_EQ(helplocation::OpenHelpFile(name_), -1) << "a dangling symbolic link";
}

}  // namespace
