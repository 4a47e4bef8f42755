// The picture and the window: the case, the points, the lattice figures,
// the SVG text, and where it goes.
#include "lcg_period/picture/picture_command.h"

#include "api/picture.h"
#include "api/window.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lcg/arithmetic/number_expression.h"
#include "lcg/arithmetic/wide_integer.h"
#include "lcg/factoring/factorisation.h"
#include "lcg/factoring/wide_factoring.h"
#include "lcg/lattice/lattice_section.h"
#include "lcg/period/analysis.h"
#include "lcg/period/modulus.h"
#include "lcg/period/run_from_start.h"
#include "lcg/plane/plane_lattice.h"
#include "lcg/plane/plot_geometry.h"
#include "lcg/plane/window_pairs.h"
#include "lcg_period/input/case_fields.h"
#include "lcg_period/input/command_line_case.h"
#include "lcg_period/input/input_errors.h"
#include "lcg_period/io/atomic_file.h"
#include "lcg_period/io/messages.h"
#include "lcg_period/io/number_text.h"
#include "lcg_period/io/output.h"
#include "engines/choice/lattice_engine.h"
#include "lcg_period/report/case_report.h"
#include "lcg_period/report/json_report.h"

namespace lcgperiod {
namespace {

using lcg::Natural;
using lcg::u128;
using lcg::WideInteger;

using Window = lcgapi::WindowArea;

// Decimal digits of a value below 2^128, quickly: the window lists up to
// two million of them. Nineteen digits at a time go through 64-bit
// arithmetic, whose division by 10 is a multiplication.
void AppendDecimal(std::string& out, u128 value) {
    constexpr std::uint64_t kChunk = 10'000'000'000'000'000'000ull;  // 10^19
    char digits[40];
    int n = 40;
    while (value > UINT64_MAX) {
        std::uint64_t chunk = static_cast<std::uint64_t>(value % kChunk);
        value /= kChunk;
        for (int i = 0; i < 19; ++i, chunk /= 10) digits[--n] = static_cast<char>('0' + chunk % 10);
    }
    auto rest = static_cast<std::uint64_t>(value);
    do {
        digits[--n] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    out.append(digits + n, static_cast<std::size_t>(40 - n));
}


// X, Y and W of --window against M; a message when one is not allowed.
std::optional<Window> ReadWindow(const std::vector<std::string>& texts, const Natural& m, std::FILE* err) {
    const char* names[3] = {"X", "Y", "W"};
    Natural values[3];
    for (int i = 0; i < 3; ++i) {
        const lcg::ExpressionResult result = lcg::EvaluateExpression(texts[static_cast<std::size_t>(i)]);
        if (!result.value) {
            Complain(err, Format(_("--window %s %s: not a number from 0 to 2^128"), names[i],
                                 Quote(texts[static_cast<std::size_t>(i)]).c_str()));
            Complain(err, AllowedNumbers());
            return std::nullopt;
        }
        values[i] = *result.value;
    }
    const Window window{values[0], values[1], values[2]};
    const std::optional<lcgapi::Error> error = lcgapi::CheckWindow(window, m);
    if (!error) return window;
    const std::string mText = m.ToDecimal();
    if (error->parameter == lcgapi::Parameter::kWindowWidth) {
        Complain(err, Format(_("--window W %s: must be from 1 to M, and M is %s"), Quote(texts[2]).c_str(),
                             mText.c_str()));
        return std::nullopt;
    }
    const int i = error->parameter == lcgapi::Parameter::kWindowX ? 0 : 1;
    Complain(err, Format(_("--window %s %s: must be from 0 to M - 1, and M is %s"), names[i],
                         Quote(texts[static_cast<std::size_t>(i)]).c_str(), mText.c_str()));
    return std::nullopt;
}

}  // namespace

std::string DescribeTooManyPairs(const lcgapi::Error& error) {
    // The rows past the limit are counted (window_pairs.h): the exact
    // number, or, for a window of very many rows, their extrapolation.
    const auto limit = static_cast<std::size_t>(error.most.Low());
    if (error.counted)
        return Format(_("the window holds %s pairs, more than %zu; choose a smaller width W"),
                      error.total.ToDecimal().c_str(), limit);
    return Format(_("the window holds more than %zu pairs (about %.3Lg); choose a smaller width W"), limit,
                  error.estimate);
}

namespace {

// The window's pairs, or a message and nothing when there are too many.
std::optional<lcg::WindowPairs> WindowPairs(const lcg::Generator& g, const Window& window, std::FILE* err) {
    lcgapi::Outcome<lcg::WindowPairs> pairs = lcgapi::WindowPairs(g, window);
    if (!pairs) {
        Complain(err, DescribeTooManyPairs(pairs.Failure()));
        return std::nullopt;
    }
    return std::optional<lcg::WindowPairs>(std::move(pairs).Value());
}

int ListWindow(const Options& options, const lcg::AnalysisRequest& request, const Window& window, std::FILE* out,
               std::FILE* err) {
    const std::optional<lcg::WindowPairs> pairs = WindowPairs(request.generator, window, err);
    if (!pairs) return kUsageError;
    // Written a megabyte at a time: the whole listing may pass 70 MB.
    constexpr std::size_t kChunk = 1 << 20;
    std::string text;
    text.reserve(kChunk + 256);
    auto flushFull = [&] {
        if (text.size() < kChunk) return;
        std::fwrite(text.data(), 1, text.size(), out);
        text.clear();
    };
    if (options.json) {
        text += "{\"b\":\"" + request.generator.b.ToDecimal() + "\",\"c\":\"" + request.generator.c.ToDecimal() +
                "\",\"m\":\"" + request.generator.m.ToDecimal() + "\",\"window\":{\"x\":\"" + window.x.ToDecimal() +
                "\",\"y\":\"" + window.y.ToDecimal() + "\",\"width\":\"" + window.width.ToDecimal() +
                "\",\"pairs\":[";
        bool first = true;
        for (const lcg::GraphPoint& p : pairs->points) {
            text += first ? "{\"x\":\"" : ",{\"x\":\"";
            AppendDecimal(text, p.x);
            text += "\",\"y\":\"";
            AppendDecimal(text, p.y);
            text += "\"}";
            first = false;
            flushFull();
        }
        text += "]}}\n";
    } else {
        for (const lcg::GraphPoint& p : pairs->points) {
            AppendDecimal(text, p.x);
            text += ' ';
            AppendDecimal(text, p.y);
            text += '\n';
            flushFull();
        }
    }
    Write(out, text);
    return FinishOutput(out, err, kAllAnswered);
}

}  // namespace

int RunPicture(const Options& options, std::FILE* out, std::FILE* err) {
    const std::optional<lcg::AnalysisRequest> parsed = ReadCommandLineCase(options, err);
    if (!parsed) return kUsageError;
    const lcg::AnalysisRequest& request = *parsed;
    std::optional<Window> window;
    if (options.window) {
        window = ReadWindow(*options.window, request.generator.m, err);
        if (!window) return kUsageError;
    }
    if (!options.plotFile) return ListWindow(options, request, *window, out, err);
    // A target that is no file to replace is refused before any work.
    if (*options.plotFile != "-") {
        if (const FileWrite check = CheckReplaceable(*options.plotFile); !check.Ok()) {
            Complain(err, Format(_("cannot write the picture %s: %s"), Quote(*options.plotFile).c_str(),
                                 DescribeFileWrite(check, StandardOutput::kAllowed).c_str()));
            return kUsageError;
        }
    }

    const lcgapi::Outcome<std::string> svg =
        window ? lcgapi::WindowPicture(request.generator, request.x0, *window)
               : lcgapi::RunPicture(request.generator, request.x0, Natural(options.points));
    if (!svg) {
        const lcgapi::Error& error = svg.Failure();
        Complain(err, error.kind == lcgapi::ErrorKind::kTooManyPairs ? DescribeTooManyPairs(error) : error.reason);
        return kUsageError;
    }
    if (*options.plotFile == "-") {
        Write(out, *svg);
        return FinishOutput(out, err, kAllAnswered);
    }
    if (const FileWrite written = WriteFileAtomically(*options.plotFile, *svg); !written.Ok()) {
        Complain(err, Format(_("cannot write the picture %s: %s"), Quote(*options.plotFile).c_str(),
                             DescribeFileWrite(written, StandardOutput::kAllowed).c_str()));
        return kUsageError;
    }
    return ReportCase(options, request, out, err);
}

}  // namespace lcgperiod
