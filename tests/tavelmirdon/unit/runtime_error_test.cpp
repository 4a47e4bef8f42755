// The fatal runtime error report: its lines and its error number.
#include "tavelmirdon/help/runtime_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

// The first byte of the program's image, placed by the linker.
extern "C" const char __executable_start[];

namespace {

TEST(RuntimeErrorReport, FirstLineThenIndentedLocationsThenEmptyLine) {
    std::vector<std::uint32_t> locations{0x2F1A, 0xABCDEF01, 0};
    EXPECT_EQ(runtimeerror::Report(5, locations),
              "Runtime error 5 at $00002F1A\n"
              "  $ABCDEF01\n"
              "  $00000000\n"
              "\n");
}

TEST(RuntimeErrorReport, ErrorNumberIsAValidExitStatus) {
    struct Case {
        int systemError;
        int reported;
    };
    for (Case c : {Case{EIO, 5}, Case{EISDIR, 21}, Case{EACCES, 13}, Case{255, 255},
                   Case{0, EIO}, Case{256, EIO}, Case{-3, EIO}}) {
        EXPECT_EQ(runtimeerror::ErrorNumber(c.systemError), c.reported) << c.systemError;
    }
}

// Locations are offsets into the program's image, not absolute addresses,
// and name the call itself: one byte before the address it returns to.
TEST(RuntimeErrorReport, LocationsAreCallsAsOffsetsIntoTheProgram) {
    EXPECT_EQ(runtimeerror::Location(__executable_start + 0x100), 0xFFu);
    auto code = runtimeerror::Location(reinterpret_cast<const void*>(&runtimeerror::Report));
    EXPECT_LT(code, 0x10000000u) << "a function lies near the start of the image";
}

}  // namespace
