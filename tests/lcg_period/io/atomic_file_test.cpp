// The one writer of every file lcg-period writes: a regular file or a new
// name is replaced whole; a link, a FIFO, a device or a directory at the
// name is refused with nothing touched; a link planted at any name the
// writer could guess for its temporary file is never followed; a write
// that fails (a file size limit, as a full disk does) leaves the old file
// and no temporary one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lcg_period/io/atomic_file.h"
#include "scratch_files.h"

namespace {

namespace fs = std::filesystem;
using scratchfiles::Entries;
using lcgperiod::FileWrite;
using lcgperiod::TargetRefusal;
using lcgperiod::WriteFileAtomically;

class AtomicFileTest : public testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/lcg-atomic-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        directory_ = name;
        std::ofstream(directory_ / "victim") << "not yours";
    }
    void TearDown() override { fs::remove_all(directory_); }

    std::string Path(const std::string& name) const { return (directory_ / name).string(); }

    fs::path directory_;
};

TEST_F(AtomicFileTest, ANewFileAndARegularFileAreReplacedWhole) {
    ASSERT_TRUE(WriteFileAtomically(Path("new"), "first").Ok());
    EXPECT_EQ(scratchfiles::ReadWhole(Path("new")), "first");
    // A file the user keeps private stays private.
    ASSERT_EQ(chmod(Path("new").c_str(), 0600), 0);
    ASSERT_TRUE(WriteFileAtomically(Path("new"), "second").Ok());
    EXPECT_EQ(scratchfiles::ReadWhole(Path("new")), "second");
    struct stat status {};
    ASSERT_EQ(stat(Path("new").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(Entries(directory_), (std::vector<std::string>{"new", "victim"}));
    // A name without a directory is beside the working directory.
    const fs::path before = fs::current_path();
    fs::current_path(directory_);
    const FileWrite here = WriteFileAtomically("here", "x");
    fs::current_path(before);
    EXPECT_TRUE(here.Ok());
    EXPECT_EQ(scratchfiles::ReadWhole(Path("here")), "x");
}

// The permission bits a replaced file hands on. The writer's own file keeps
// its read, write and execute bits; another user's file hands on nothing
// (the new file is the writer's, with 0666 less the umask); and no
// set-user-ID, set-group-ID or sticky bit ever reaches the new file. Files
// of another user need root to make; as another user those cases skip.
struct Replaced {
    const char* name;
    bool other_owner;  // owned by uid 1000 rather than by the writer
    mode_t before;
    mode_t after;  // with the umask 022
};
void PrintTo(const Replaced& c, std::ostream* os) { *os << c.name; }

const Replaced kReplaced[] = {
    {"own_private", false, 0600, 0600},
    {"own_program", false, 0755, 0755},
    {"own_set_ids", false, 06755, 0755},
    {"own_world_writable_sticky", false, 01777, 0777},
    {"others_set_ids", true, 06755, 0644},
    {"others_world_writable_set_user_id", true, 04777, 0644},
    {"others_private", true, 0600, 0644},
};

class ReplacedModeTest : public AtomicFileTest, public testing::WithParamInterface<Replaced> {};

TEST_P(ReplacedModeTest, NoSetIdBitAndNoOtherOwnersBitsReachTheNewFile) {
    const Replaced& c = GetParam();
    const std::string path = Path("program");
    std::ofstream(path) << "old";
    constexpr uid_t kOtherUser = 1000;
    if (c.other_owner && (geteuid() == kOtherUser || chown(path.c_str(), kOtherUser, kOtherUser) != 0)) {
        GTEST_SKIP() << "cannot give a file to another user here";
    }
    // chmod after chown: chown clears the set-ID bits.
    ASSERT_EQ(chmod(path.c_str(), c.before), 0);
    struct stat old_status {};
    ASSERT_EQ(stat(path.c_str(), &old_status), 0);
    ASSERT_EQ(old_status.st_mode & 07777, c.before);
    const mode_t mask = umask(022);
    const FileWrite written = WriteFileAtomically(path, "new");
    umask(mask);
    ASSERT_TRUE(written.Ok()) << lcgperiod::DescribeFileWrite(written, lcgperiod::StandardOutput::kAllowed);
    EXPECT_EQ(scratchfiles::ReadWhole(path), "new");
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.after) << std::oct << (status.st_mode & 07777);
    EXPECT_EQ(status.st_uid, geteuid());
}

INSTANTIATE_TEST_SUITE_P(Modes, ReplacedModeTest, testing::ValuesIn(kReplaced),
                         [](const auto& info) { return std::string(info.param.name); });

// What stands at the target's name, made in the test's folder.
struct Target {
    const char* name;
    TargetRefusal refusal;
    bool (*make)(const std::string& path, const std::string& victim);
};
void PrintTo(const Target& c, std::ostream* os) { *os << c.name; }

const Target kTargets[] = {
    {"link_to_file", TargetRefusal::kSymbolicLink,
     [](const std::string& path, const std::string& victim) { return symlink(victim.c_str(), path.c_str()) == 0; }},
    {"dangling_link", TargetRefusal::kSymbolicLink,
     [](const std::string& path, const std::string& victim) {
         return symlink((victim + ".none").c_str(), path.c_str()) == 0;
     }},
    {"fifo", TargetRefusal::kFifo,
     [](const std::string& path, const std::string&) { return mkfifo(path.c_str(), 0600) == 0; }},
    // The device of /dev/null, made here: only root may (and only root
    // could ever replace the real one).
    {"device", TargetRefusal::kDevice,
     [](const std::string& path, const std::string&) {
         return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
     }},
    {"directory", TargetRefusal::kDirectory,
     [](const std::string& path, const std::string&) { return mkdir(path.c_str(), 0700) == 0; }},
};

class RefusedTargetTest : public AtomicFileTest, public testing::WithParamInterface<Target> {};

TEST_P(RefusedTargetTest, NothingIsWrittenAndTheNameStaysAsItWas) {
    const Target& target = GetParam();
    const std::string path = Path("target");
    if (!target.make(path, Path("victim"))) GTEST_SKIP() << "cannot make a " << target.name << " here";
    struct stat before {};
    ASSERT_EQ(lstat(path.c_str(), &before), 0);
    EXPECT_EQ(lcgperiod::CheckReplaceable(path).refusal, target.refusal);
    const FileWrite written = WriteFileAtomically(path, "picture");
    EXPECT_EQ(written.refusal, target.refusal);
    EXPECT_FALSE(written.Ok());
    EXPECT_FALSE(lcgperiod::DescribeFileWrite(written, lcgperiod::StandardOutput::kAllowed).empty());
    struct stat after {};
    ASSERT_EQ(lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(scratchfiles::ReadWhole(Path("victim")), "not yours");
    EXPECT_EQ(Entries(directory_), (std::vector<std::string>{"target", "victim"}));
}

INSTANTIATE_TEST_SUITE_P(Targets, RefusedTargetTest, testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

// Links planted at every name a writer might use for its temporary file:
// the fixed ones (NAME.new, NAME.tmp, NAME~) and the unique pattern's
// prefix. None is followed, none is removed, and the file is written.
TEST_F(AtomicFileTest, NoPlantedLinkIsFollowed) {
    const std::vector<std::string> planted = {"out.new", "out.tmp", "out~", ".out.new", ".out.XXXXXX", ".out.tmp"};
    for (const std::string& name : planted) ASSERT_EQ(symlink(Path("victim").c_str(), Path(name).c_str()), 0);
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(WriteFileAtomically(Path("out"), "round " + std::to_string(round)).Ok());
        EXPECT_EQ(scratchfiles::ReadWhole(Path("out")), "round " + std::to_string(round));
    }
    EXPECT_EQ(scratchfiles::ReadWhole(Path("victim")), "not yours");
    std::vector<std::string> expected = planted;
    expected.push_back("out");
    expected.push_back("victim");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(directory_), expected);
    for (const std::string& name : planted) EXPECT_TRUE(fs::is_symlink(Path(name))) << name;
}

// A write that runs out of room: in a child limited to 4 KB a file (the
// kernel's EFBIG, as ENOSPC on a full disk), with SIGXFSZ ignored. The old
// file stays, and no temporary file is left.
TEST_F(AtomicFileTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    std::ofstream(Path("checkpoint")) << "old checkpoint";
    const std::string big(100'000, 'x');
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(100);
        const FileWrite written = WriteFileAtomically(Path("checkpoint"), big);
        _exit(written.Ok() ? 0 : written.error == EFBIG ? 1 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(scratchfiles::ReadWhole(Path("checkpoint")), "old checkpoint");
    EXPECT_EQ(Entries(directory_), (std::vector<std::string>{"checkpoint", "victim"}));
}

TEST_F(AtomicFileTest, AMissingDirectoryIsAnError) {
    const FileWrite written = WriteFileAtomically(Path("missing/out"), "x");
    EXPECT_EQ(written.refusal, TargetRefusal::kNone);
    EXPECT_EQ(written.error, ENOENT);
    EXPECT_EQ(Entries(directory_), std::vector<std::string>{"victim"});
}

}  // namespace
