/*
 * Builds the two Error values that need a helper: a parameter outside least .. most with its value
 * and bounds, and a module that could not be loaded.
 */
#include "api/api_error.h"

namespace lcgapi {

Error OutOfRange(Parameter parameter, const lcg::Natural& value, const lcg::Natural& least, const lcg::Natural& most) {
    Error error;
    error.kind = ErrorKind::kOutOfRange;
    error.parameter = parameter;
    error.value = value;
    error.least = least;
    error.most = most;
    return error;
}

Error ModuleMissing(const char* module, const std::string& reason) {
    Error error;
    error.kind = ErrorKind::kModuleMissing;
    error.module = module;
    error.reason = reason;
    return error;
}

}  // namespace lcgapi
