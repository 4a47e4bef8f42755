// The window's pairs and the picture through the analysis API, the same
// calls as lcg-period's --window and --plot: the same picture byte for
// byte.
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

#include "api/picture.h"
#include "api/window.h"
#include "lcg/plane/window_pairs.h"
#include "lcg_period/io/atomic_file.h"
#include "lcg_period/io/messages.h"
#include "lcg_period/io/text_format.h"
#include "pari_thread.h"
#include "python_errors.h"
#include "python_numbers.h"

namespace py = pybind11;
using lcg::Natural;
using lcgapi::Parameter;
using lcgperiod::Format;
using lcgperiod::Quote;

namespace lcgpython {
namespace {

// With words, each pair fills a row of an n×2 uint64 array. Otherwise the coordinates are laid out
// flat as Python ints and reshaped, so 3 points give a list of 6 and then a (3, 2) object array.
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
    // dtype object keeps exact Python ints, which may exceed 64 bits.
    return numpy.attr("array")(flat, py::arg("dtype") = "object").attr("reshape")(n, 2);
}

py::object WindowPairs(py::handle b, py::handle c, py::handle m, py::handle x, py::handle y, py::handle width,
                       py::handle limit) {
    // Each argument is checked and named through Argument before the GIL is released.
    const lcg::Generator g{Argument(b, Parameter::kB), Argument(c, Parameter::kC), Argument(m, Parameter::kM)};
    const lcgapi::WindowArea area{Argument(x, Parameter::kWindowX), Argument(y, Parameter::kWindowY),
                                  Argument(width, Parameter::kWindowWidth)};
    const Natural most = Argument(limit, Parameter::kLimit);
    std::optional<lcgapi::Outcome<lcg::WindowPairs>> pairs;
    {
        py::gil_scoped_release released;
        pairs.emplace(lcgapi::WindowPairs(g, area, most));
    }
    // The uint64 array is chosen only for m at most 2^63; larger moduli get Python ints.
    return Pairs(Take(std::move(*pairs)).points, g.m <= Natural::PowerOfTwo(63));
}

py::str Plot(py::handle b, py::handle c, py::handle m, py::handle x0, py::handle points, py::handle window) {
    const lcg::Generator g{Argument(b, Parameter::kB), Argument(c, Parameter::kC), Argument(m, Parameter::kM)};
    const std::optional<Natural> start = OptionalArgument(x0, Parameter::kX0);
    std::optional<Natural> count = OptionalArgument(points, Parameter::kPoints);
    // Zero points is refused with the API's own range fault, 1 to kMaxPoints; None stays allowed.
    if (count && count->IsZero()) Raise(lcgapi::OutOfRange(Parameter::kPoints, *count, Natural(1), Natural(lcgapi::kMaxPoints)));
    std::optional<lcgapi::WindowArea> area;
    if (!window.is_none()) {
        const py::tuple xyw = py::tuple(py::reinterpret_borrow<py::object>(window));
        // When window is given, it must hold exactly three items: x, y and width.
        if (xyw.size() != 3) throw py::value_error(_("window is (x, y, width), three numbers"));
        area = lcgapi::WindowArea{Argument(xyw[0], Parameter::kWindowX), Argument(xyw[1], Parameter::kWindowY),
                                  Argument(xyw[2], Parameter::kWindowWidth)};
    }
    std::optional<lcgapi::Outcome<std::string>> svg;
    {
        py::gil_scoped_release released;
        // The picture is drawn on PARI's thread because its lattice section may reach PARI. A
        // window picture takes precedence, and without points RunPicture gets 0.
        RunOnPariThread([&] {
            svg.emplace(area ? lcgapi::WindowPicture(g, start, *area)
                             : lcgapi::RunPicture(g, start, count ? *count : Natural(0)));
        });
    }
    return py::str(Take(std::move(*svg)));
}

void Save(const std::string& path, const std::string& text) {
    lcgperiod::FileWrite written;
    {
        py::gil_scoped_release released;
        // The file is written with the GIL released; its result is checked after the GIL is back,
        // where a Python error can be set.
        written = lcgperiod::WriteFileAtomically(path, text);
    }
    if (!written.Ok()) {
        // No "-" here: the text is also there as a string, without a file.
        const std::string why = lcgperiod::DescribeFileWrite(written, lcgperiod::StandardOutput::kNotAllowed);
        const std::string message =
            Format(_("cannot write the picture %s: %s"), Quote(path).c_str(), why.c_str());
        // A failure without an errno is reported as EEXIST. Building OSError from (errno, message,
        // path) sets its errno, strerror and filename attributes.
        const int error = written.error != 0 ? written.error : EEXIST;
        PyErr_SetObject(PyExc_OSError, py::make_tuple(error, message, path).ptr());
        throw py::error_already_set();
    }
}

}  // namespace

void BindPicture(py::module_& module) {
    // The keyword names are those of the Python call, so callers can pass the arguments by name.
    module.def("_window", &WindowPairs, py::arg("b"), py::arg("c"), py::arg("m"), py::arg("x"), py::arg("y"),
               py::arg("width"), py::arg("limit"));
    module.def("_plot", &Plot, py::arg("b"), py::arg("c"), py::arg("m"), py::arg("x0"), py::arg("points"),
               py::arg("window"));
    module.def("_save", &Save, py::arg("path"), py::arg("text"));
}

}  // namespace lcgpython
