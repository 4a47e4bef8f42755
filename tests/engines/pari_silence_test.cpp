// PARI started by the engine prints nothing of its own: a warning (as its
// index calculus gives when a sieve restarts), a text it prints, a caught
// error. Standard output and standard error are pointed at a file while
// PARI speaks, and the file stays empty.
#include <gtest/gtest.h>

#include <pari/pari.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engines/pari/pari_session.h"
#include "scratch_files.h"

namespace {

// Standard output and standard error into a fresh file for the scope.
class CapturedOutput {
public:
    CapturedOutput() {
        std::fflush(nullptr);
        char pattern[] = "/tmp/lcg-pari-silence-XXXXXX";
        const int fd = mkstemp(pattern);
        path_ = pattern;
        savedOut_ = dup(1);
        savedErr_ = dup(2);
        dup2(fd, 1);
        dup2(fd, 2);
        close(fd);
    }
    // What was written, with the streams given back.
    std::string Finish() {
        std::fflush(nullptr);
        dup2(savedOut_, 1);
        dup2(savedErr_, 2);
        close(savedOut_);
        close(savedErr_);
        const std::string text = scratchfiles::ReadWhole(path_);
        unlink(path_.c_str());
        return text;
    }

private:
    std::string path_;
    int savedOut_ = -1;
    int savedErr_ = -1;
};

TEST(PariSilence, NothingPariSaysReachesTheStreams) {
    lcgpari::StartPari();
    CapturedOutput captured;
    pari_warn(warner, "a warning of PARI's own");
    pari_printf("a text of PARI's own\n");
    err_printf("an error text of PARI's own\n");
    pari_flush();
    volatile bool caught = false;
    const pari_sp top = avma;
    pari_CATCH(CATCH_ALL) { caught = true; }
    pari_TRY { (void)gdiv(gen_1, gen_0); }
    pari_ENDCATCH;
    set_avma(top);
    const std::string said = captured.Finish();
    EXPECT_TRUE(caught);
    EXPECT_EQ(said, "");
}

}  // namespace
