// The optional module loader on a real module built for it: where it
// looks, what it loads, and how each kind of failure is told.
#include "engines/loader/optional_module.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "install/program_directory.h"

namespace {

using optionalmodule::FailureKind;

constexpr const char* kSample = "optional-module-sample.so";

// A scratch directory, removed with what it holds.
class ScratchDirectory {
public:
    ScratchDirectory() {
        char path[] = "/tmp/optional-module-test-XXXXXX";
        path_ = mkdtemp(path);
    }
    ~ScratchDirectory() { std::filesystem::remove_all(path_); }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

TEST(OptionalModuleTest, LoadsTheFirstPlaceHoldingItAndFindsItsExports) {
    ScratchDirectory empty;
    const optionalmodule::Module module =
        optionalmodule::LoadFrom(kSample, {"", empty.Path(), OPTIONAL_MODULE_SAMPLE_DIR});
    ASSERT_TRUE(module.Loaded()) << module.Why().detail;
    EXPECT_EQ(module.Path(), std::string(OPTIONAL_MODULE_SAMPLE_DIR) + "/" + kSample);

    optionalmodule::Failure failure;
    auto* answer = module.FunctionNamed<int()>("optional_module_sample_answer", &failure);
    ASSERT_NE(answer, nullptr) << failure.detail;
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(failure.kind, FailureKind::kNone);

    // Hidden by the module's default visibility, and a name it never had.
    for (const char* name : {"optional_module_sample_hidden", "no_such_function"}) {
        optionalmodule::Failure missing;
        EXPECT_EQ(module.Symbol(name, &missing), nullptr) << name;
        EXPECT_EQ(missing.kind, FailureKind::kNoSymbol) << name;
        EXPECT_NE(missing.detail.find(name), std::string::npos) << missing.detail;
    }
}

TEST(OptionalModuleTest, LoadingAgainGivesTheSameModule) {
    const auto first = optionalmodule::LoadFrom(kSample, {OPTIONAL_MODULE_SAMPLE_DIR});
    const auto second = optionalmodule::LoadFrom(kSample, {OPTIONAL_MODULE_SAMPLE_DIR});
    ASSERT_TRUE(first.Loaded() && second.Loaded());
    EXPECT_EQ(first.Symbol("optional_module_sample_answer", nullptr),
              second.Symbol("optional_module_sample_answer", nullptr));
}

TEST(OptionalModuleTest, NotFoundNamesEveryPlaceLookedIn) {
    ScratchDirectory a, b;
    const optionalmodule::Module module = optionalmodule::LoadFrom(kSample, {a.Path(), b.Path() + "/"});
    EXPECT_FALSE(module.Loaded());
    EXPECT_EQ(module.Why().kind, FailureKind::kNotFound);
    EXPECT_EQ(module.Why().detail, a.Path() + "/" + kSample + ", " + b.Path() + "/" + kSample);

    // Asking an unloaded module for a symbol gives its load failure.
    optionalmodule::Failure failure;
    EXPECT_EQ(module.Symbol("optional_module_sample_answer", &failure), nullptr);
    EXPECT_EQ(failure.kind, FailureKind::kNotFound);
}

// A damaged file is the fault to report: the good module after it is not
// tried.
TEST(OptionalModuleTest, AFileThatDoesNotLoadStopsTheSearch) {
    ScratchDirectory damaged;
    std::ofstream(damaged.Path() + "/" + kSample) << "not a shared object\n";
    const optionalmodule::Module module =
        optionalmodule::LoadFrom(kSample, {damaged.Path(), OPTIONAL_MODULE_SAMPLE_DIR});
    EXPECT_FALSE(module.Loaded());
    EXPECT_EQ(module.Path(), damaged.Path() + "/" + kSample);
    EXPECT_EQ(module.Why().kind, FailureKind::kNotLoadable);
    EXPECT_NE(module.Why().detail.find(kSample), std::string::npos) << module.Why().detail;
}

// A copy of the sample that a group or anyone else could have written is
// passed over for the next place, and named among the places looked in.
TEST(OptionalModuleTest, AFileOthersCouldHaveWrittenIsPassedOver) {
    struct Case {
        const char* name;
        std::filesystem::perms directory;
        std::filesystem::perms file;
    };
    using std::filesystem::perms;
    const perms kPrivate = perms::owner_all | perms::group_read | perms::group_exec | perms::others_read |
                           perms::others_exec;
    const perms kFile = perms::owner_read | perms::owner_write | perms::group_read | perms::others_read;
    for (const Case& c : {Case{"directory anyone writes to", kPrivate | perms::others_write, kFile},
                          Case{"directory its group writes to", kPrivate | perms::group_write, kFile},
                          Case{"file anyone writes to", kPrivate, kFile | perms::others_write}}) {
        ScratchDirectory planted;
        const std::string copy = planted.Path() + "/" + kSample;
        std::filesystem::copy_file(std::string(OPTIONAL_MODULE_SAMPLE_DIR) + "/" + kSample, copy);
        std::filesystem::permissions(copy, c.file);
        std::filesystem::permissions(planted.Path(), c.directory);

        const auto alone = optionalmodule::LoadFrom(kSample, {planted.Path()});
        EXPECT_FALSE(alone.Loaded()) << c.name;
        EXPECT_EQ(alone.Why().kind, FailureKind::kNotFound) << c.name;
        EXPECT_EQ(alone.Why().detail, copy + " (writable by others: not loaded)") << c.name;

        const auto next = optionalmodule::LoadFrom(kSample, {planted.Path(), OPTIONAL_MODULE_SAMPLE_DIR});
        ASSERT_TRUE(next.Loaded()) << c.name << ": " << next.Why().detail;
        EXPECT_EQ(next.Path(), std::string(OPTIONAL_MODULE_SAMPLE_DIR) + "/" + kSample) << c.name;
    }
}

TEST(OptionalModuleTest, PlacesRunFromTheProgramToTheConfiguredDirectory) {
    const std::string program = programdirectory::ProgramDirectory();
    ASSERT_FALSE(program.empty());
    const std::vector<std::string> places = optionalmodule::ModuleDirectories();
    ASSERT_EQ(places.size(), 3u);
    // bin/../lib/tavelmirdon in the letters of the install tree's root.
    const std::string root = std::filesystem::path(program).parent_path().parent_path().string() + "/";
    EXPECT_EQ(places[0].rfind(root, 0), 0u) << places[0];
    EXPECT_EQ(places[0].find(".."), std::string::npos) << places[0];
    EXPECT_TRUE(places[0].ends_with("/tavelmirdon/")) << places[0];
    EXPECT_EQ(places[1], program);
    EXPECT_EQ(places[2].front(), '/');
    for (const std::string& place : places) EXPECT_EQ(place.back(), '/') << place;
    // Not beside the test program, nor installed: nothing to load.
    EXPECT_EQ(optionalmodule::Load("no-such-module.so").Why().kind, FailureKind::kNotFound);
}

}  // namespace
