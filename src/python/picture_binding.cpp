// The window's pairs straight from the plane library; the picture through
// the command line's own --plot (picture_command.h) into memory, so that it
// is the same picture byte for byte.
#include "picture_binding.h"

#include <pybind11/numpy.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "lcg/plane/window_pairs.h"
#include "lcg_period/input/command_line.h"
#include "lcg_period/input/input_errors.h"
#include "lcg_period/io/atomic_file.h"
#include "lcg_period/io/messages.h"
#include "lcg_period/io/text_format.h"
#include "engines/choice/lattice_engine.h"
#include "lcg_period/picture/picture_command.h"
#include "command_capture.h"
#include "pari_thread.h"
#include "python_numbers.h"

namespace py = pybind11;
using lcg::Natural;
using lcgperiod::Field;
using lcgperiod::Format;
using lcgperiod::Quote;

namespace lcgpython {
namespace {

struct Window {
    Natural x, y, width;
};

// X, Y and W against M, with --window's messages.
Window ReadWindow(py::handle x, py::handle y, py::handle width, const Natural& m) {
    const char* names[3] = {"X", "Y", "W"};
    const py::handle given[3] = {x, y, width};
    Natural values[3];
    for (int i = 0; i < 3; ++i) {
        const std::optional<Natural> value = Number(given[i]);
        if (!value)
            throw py::value_error(Format(_("--window %s %s: not a number from 0 to 2^128"), names[i],
                                         Quote(DecimalOf(given[i])).c_str()));
        values[i] = *value;
    }
    const std::string mText = m.ToDecimal();
    for (int i = 0; i < 2; ++i)
        if (values[i] >= m)
            throw py::value_error(Format(_("--window %s %s: must be from 0 to M - 1, and M is %s"), names[i],
                                         Quote(values[i].ToDecimal()).c_str(), mText.c_str()));
    if (values[2].IsZero() || values[2] > m)
        throw py::value_error(Format(_("--window W %s: must be from 1 to M, and M is %s"),
                                     Quote(values[2].ToDecimal()).c_str(), mText.c_str()));
    return {values[0], values[1], values[2]};
}

py::object Pairs(const std::vector<lcg::GraphPoint>& points, bool words) {
    const auto n = static_cast<py::ssize_t>(points.size());
    if (words) {
        py::array_t<std::uint64_t> array({n, py::ssize_t{2}});
        std::uint64_t* data = array.mutable_data();
        for (const lcg::GraphPoint& p : points) {
            *data++ = static_cast<std::uint64_t>(p.x);
            *data++ = static_cast<std::uint64_t>(p.y);
        }
        return array;
    }
    py::list flat(2 * points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        flat[2 * i] = IntOf(points[i].x);
        flat[2 * i + 1] = IntOf(points[i].y);
    }
    const py::module_ numpy = py::module_::import("numpy");
    return numpy.attr("array")(flat, py::arg("dtype") = "object").attr("reshape")(n, 2);
}

py::object WindowPairs(py::handle b, py::handle c, py::handle m, py::handle x, py::handle y, py::handle width,
                       py::handle limit) {
    const lcg::WindowRequest request{CaseField(b, Field::kB), CaseField(c, Field::kC), CaseField(m, Field::kM), 0, 0, 0};
    const Window window = ReadWindow(x, y, width, request.m);
    const std::optional<Natural> most = Number(limit);
    if (!most || most->IsZero() || *most > Natural(std::uint64_t{1} << 40))
        throw py::value_error(Format(_("limit takes a count from 1 to 2^40, not %s"), Quote(DecimalOf(limit)).c_str()));
    lcg::WindowRequest full = request;
    full.x = window.x;
    full.y = window.y;
    full.width = window.width;
    const auto count = static_cast<std::size_t>(most->Low());
    lcg::WindowPairs pairs;
    {
        py::gil_scoped_release released;
        pairs = lcg::ListWindowPairs(full, count);
    }
    if (pairs.tooMany) throw py::value_error(lcgperiod::TooManyPairs(pairs, count));
    return Pairs(pairs.points, request.m <= Natural::PowerOfTwo(63));
}

py::str Plot(py::handle b, py::handle c, py::handle m, py::handle x0, py::handle points, py::handle window) {
    lcgperiod::Options options;
    const lcg::Generator g{CaseField(b, Field::kB), CaseField(c, Field::kC), CaseField(m, Field::kM)};
    options.numbers = {g.b.ToDecimal(), g.c.ToDecimal(), g.m.ToDecimal()};
    if (!x0.is_none()) options.numbers.push_back(CaseField(x0, Field::kX0).ToDecimal());
    options.plotFile = "-";
    if (!points.is_none()) {
        const std::optional<Natural> count = Number(points);
        if (!count || count->IsZero() || *count > Natural(lcgperiod::kMaxPoints))
            throw py::value_error(
                lcgperiod::DescribeUsageError(lcgperiod::MakeUsageError(lcgperiod::UsageFault::kBadPointCount, DecimalOf(points))));
        options.points = static_cast<std::size_t>(count->Low());
    }
    if (!window.is_none()) {
        const py::tuple xyw = py::tuple(py::reinterpret_borrow<py::object>(window));
        if (xyw.size() != 3) throw py::value_error(_("the window is (x, y, width), three numbers"));
        const Window w = ReadWindow(xyw[0], xyw[1], xyw[2], g.m);
        options.window = std::vector<std::string>{w.x.ToDecimal(), w.y.ToDecimal(), w.width.ToDecimal()};
    }
    std::string svg, complaints;
    int status = 0;
    {
        py::gil_scoped_release released;
        RunOnPariThread([&] {
            // A module that cannot be loaded is a RuntimeError, not the
            // usage error the command line makes of it.
            lcgperiod::ExamineLatticeInModule(g, 3);
            MemoryStream out, err;
            status = lcgperiod::RunPicture(options, out.File(), err.File());
            svg = out.Text();
            complaints = err.Text();
        });
    }
    if (status != 0) throw py::value_error(Complaints(complaints));
    return py::str(svg);
}

void Save(const std::string& path, const std::string& text) {
    lcgperiod::FileWrite written;
    {
        py::gil_scoped_release released;
        written = lcgperiod::WriteFileAtomically(path, text);
    }
    if (!written.Ok()) {
        // No "-" here: the text is also there as a string, without a file.
        const std::string why = lcgperiod::DescribeFileWrite(written, lcgperiod::StandardOutput::kNotAllowed);
        const std::string message =
            Format(_("cannot write the picture %s: %s"), Quote(path).c_str(), why.c_str());
        const int error = written.error != 0 ? written.error : EEXIST;
        PyErr_SetObject(PyExc_OSError, py::make_tuple(error, message, path).ptr());
        throw py::error_already_set();
    }
}

}  // namespace

void BindPicture(py::module_& module) {
    module.def("_window", &WindowPairs, py::arg("b"), py::arg("c"), py::arg("m"), py::arg("x"), py::arg("y"),
               py::arg("width"), py::arg("limit"));
    module.def("_plot", &Plot, py::arg("b"), py::arg("c"), py::arg("m"), py::arg("x0"), py::arg("points"),
               py::arg("window"));
    module.def("_save", &Save, py::arg("path"), py::arg("text"));
}

}  // namespace lcgpython
