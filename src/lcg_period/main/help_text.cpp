// The usage text and the version.
#include "lcg_period/main/help_text.h"

#include "lcg_period/io/messages.h"
#include "lcg_period/io/output.h"

#ifndef LCG_PERIOD_VERSION
// This is the fallback when the build defines no version. The macro is pasted into the --version
// line by literal concatenation, so it must expand to a string literal.
#define LCG_PERIOD_VERSION "0"
#endif

namespace lcgperiod {

// The whole usage text is sent through a single gettext lookup. A catalogue therefore translates
// it as one entry, and its msgid must match this text byte for byte. Any change to the English,
// even to a space, shows the untranslated text until the catalogues are brought up to date.
void WriteHelp(std::FILE* out) {
    // The ranges written here (such as N up to 1000000, T from 2 to 32, E from 4 to 128, and --top
    // up to 100000) are text only, because this function checks nothing. The exit statuses listed
    // at the end are the kAllAnswered, kBadLines and kUsageError values of output.h, so the two
    // must be changed together. A failed write shows only when the caller runs FinishOutput.
    Write(out, _("Usage: lcg-period [--json] [--cycles] [--values N] [--lattice] [--dimensions T]\n"
                 "                  B C M [X0]\n"
                 "       lcg-period [--json] [--cycles] [--values N] [--lattice] [--dimensions T]\n"
                 "                  --batch [FILE]\n"
                 "       lcg-period --plot FILE.svg [--points N] [--window X Y W] B C M [X0]\n"
                 "       lcg-period [--json] --window X Y W B C M\n"
                 "       lcg-period --search lcg|mcg --modulus 2^E [--multiplier-bits K]\n"
                 "                  [--dimensions T] [--score min|harmonic] [--top N]\n"
                 "                  [--all | --candidates N] [--seed S] [--shard I/N]\n"
                 "                  [--threads N] [--checkpoint FILE] [--json]\n"
                 "       lcg-period --merge [--top N] [--json] FILE...\n"
                 "       lcg-period --help | --version\n"
                 "\n"
                 "Exact tail, period and cycle structure of the generator\n"
                 "x(n+1) = (B*x(n) + C) mod M, for M up to 2^128.\n"
                 "\n"
                 "Without X0: the factors of M, the full-period verdict and the cycle\n"
                 "structure over all M start values. With X0 also the tail, the period and\n"
                 "the steps to the first repeated value of the run from X0.\n"
                 "\n"
                 "  --json        one JSON object per case, integers as decimal strings\n"
                 "  --cycles      the cycle structure also when X0 is given\n"
                 "  --values N    also x(0) ... x(N-1), N from 1 to 1000000 (needs X0)\n"
                 "  --lattice     also the potency, the serial correlation over a period and\n"
                 "                the spectral test: for t = 2..T the exact shortest dual\n"
                 "                vector, the distance between hyperplanes, the figures of\n"
                 "                merit and (t <= 8) the fewest hyperplanes\n"
                 "  --dimensions T  the highest t, 2 to 32 (default 8); implies --lattice\n"
                 "  --batch FILE  one case \"B C M [X0]\" a line, from FILE or standard input\n"
                 "                (no FILE, or -); blank lines and lines starting with # skipped\n"
                 "  --plot FILE   an SVG picture of successive pairs and triples, then the\n"
                 "                report; FILE - writes the picture to standard output instead\n"
                 "  --points N    the pairs and triples drawn, 1 to 1000000 (default: the\n"
                 "                period of the run from X0, or from 1, at most 4096)\n"
                 "  --window X Y W  the pairs (x, f(x)) with X <= x < X+W and Y <= f(x) < Y+W,\n"
                 "                f(x) = (B*x + C) mod M: listed, or drawn with --plot\n"
                 "\n"
                 "  --search lcg|mcg  the best multipliers b = 5 (mod 8) of K bits by the\n"
                 "                spectral test, mod 2^E with an odd increment (lcg) or 0 (mcg)\n"
                 "  --modulus 2^E  E from 4 to 128\n"
                 "  --multiplier-bits K  4 to E (default E)\n"
                 "  --score S     min: the least f_t, t = 2..T (default); harmonic\n"
                 "  --top N       the best N, 1 to 100000 (default 10)\n"
                 "  --all         every candidate in order (the default)\n"
                 "  --candidates N  N candidates drawn from --seed S (default 1)\n"
                 "  --shard I/N   the I-th of N parts of the candidates; --merge joins them\n"
                 "  --threads N   threads (default: one a core); the answer is the same\n"
                 "  --checkpoint FILE  save the search there, and go on from it\n"
                 "  --merge FILE...  the answer of the shards' --json outputs together\n"
                 "\n"
                 "  --help        this text\n"
                 "  --version     the version\n"
                 "\n"
                 "B, C and X0 may be 0 to 2^128 (B and C are taken mod M), M 1 to 2^128.\n"
                 "Numbers are decimal, 0x hex or 0b binary, or expressions of them with\n"
                 "^ or ** (power), *, + and -, such as 2^31-1 or 0x5DEECE66D.\n"
                 "\n"
                 "Exit status: 0 when every case was answered, 1 when a batch line was bad,\n"
                 "2 for a usage error, a bad number on the command line, a batch file that\n"
                 "cannot be read, or a module that a case needs and that cannot be loaded;\n"
                 "for a search or a merge, also files that are not from one search.\n"));
}

// The version line is not passed through gettext, so it reads the same in every language. Adjacent
// literals join at compile time, so with the fallback version the line ends in " 0".
void WriteVersion(std::FILE* out) { Write(out, "lcg-period (tavelmirdon) " LCG_PERIOD_VERSION "\n"); }

}  // namespace lcgperiod
