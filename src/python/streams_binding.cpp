// The streams through the command line's own --jump and --distance (the
// same reading of the numbers, the same answers and the same messages),
// with --json, into memory. A distance may need PARI (factoring above 2^64,
// a discrete logarithm in the module), so the command runs on the thread
// that owns PARI's state.
#include "streams_binding.h"

#include <string>
#include <vector>

#include "command_capture.h"
#include "lcg_period/input/command_line.h"
#include "lcg_period/input/input_errors.h"
#include "lcg_period/streams/streams_command.h"
#include "pari_thread.h"

namespace py = pybind11;

namespace lcgpython {
namespace {

// The command's JSON line. A bad number or command line raises ValueError,
// a discrete logarithm out of time (status 3) or a module that cannot be
// loaded RuntimeError, each with the command line's message.
py::str RunStreamsCommand(const py::list& given) {
    std::vector<std::string> arguments;
    for (const py::handle argument : given) arguments.push_back(argument.cast<std::string>());
    const lcgperiod::ParsedCommandLine parsed = lcgperiod::ParseCommandLine(arguments);
    if (!parsed.options) throw py::value_error(lcgperiod::DescribeUsageError(parsed.error));
    std::string answer, complaints;
    int status = 0;
    {
        py::gil_scoped_release released;
        RunOnPariThread([&] {
            MemoryStream out, err;
            status = lcgperiod::RunStreams(*parsed.options, out.File(), err.File());
            answer = out.Text();
            complaints = err.Text();
        });
    }
    // A module that a case needs and cannot load names its file.
    if (status == 3 || complaints.find(".so") != std::string::npos)
        throw std::runtime_error(Complaints(complaints));
    if (status != 0) throw py::value_error(Complaints(complaints));
    return py::str(answer);
}

}  // namespace

void BindStreams(py::module_& module) {
    module.def("_streams", &RunStreamsCommand, py::arg("arguments"));
}

}  // namespace lcgpython
