// The registered classes, kept for the process.
#include "result_classes.h"

namespace py = pybind11;

namespace lcgpython {
namespace {

// The order must match ResultClass; the assert checks only the count.
const char* const kNames[] = {"Factor",    "Condition", "Cycle",   "Analysis", "SerialCorrelation",
                              "Dimension", "Lattice",   "SearchEntry"};
static_assert(sizeof kNames / sizeof kNames[0] == static_cast<std::size_t>(ResultClass::kCount));

// Strong references, one per class, held for the life of the process.
PyTypeObject* classes[static_cast<std::size_t>(ResultClass::kCount)] = {};

}  // namespace

void RegisterResultClasses(const py::kwargs& given) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(ResultClass::kCount); ++i) {
        // Classes are checked one by one, so the classes before a missing one are already stored
        // when the TypeError is raised.
        if (!given.contains(kNames[i])) throw py::type_error(std::string("missing result class ") + kNames[i]);
        py::object cls = given[kNames[i]];
        if (!PyType_Check(cls.ptr())) throw py::type_error(std::string(kNames[i]) + " is no class");
        // Registering again drops the reference to the class it replaces.
        Py_XDECREF(reinterpret_cast<PyObject*>(classes[i]));
        classes[i] = reinterpret_cast<PyTypeObject*>(cls.release().ptr());
    }
}

py::object MakeResult(ResultClass which, std::initializer_list<std::pair<PyObject*, py::object>> fields) {
    PyTypeObject* cls = classes[static_cast<std::size_t>(which)];
    // Calling before RegisterResultClasses gives a TypeError.
    if (cls == nullptr) throw py::type_error("lcgperiod's result classes are not registered");
    py::tuple none;
    // object.__new__ with an empty tuple makes the instance without running __init__.
    PyObject* made = PyBaseObject_Type.tp_new(cls, none.ptr(), nullptr);
    if (made == nullptr) throw py::error_already_set();
    py::object object = py::reinterpret_steal<py::object>(made);
    for (const auto& [name, value] : fields)
        if (PyObject_GenericSetAttr(object.ptr(), name, value.ptr()) != 0) throw py::error_already_set();
    return object;
}

PyObject* FieldName(const char* name) {
    PyObject* interned = PyUnicode_InternFromString(name);
    if (interned == nullptr) throw py::error_already_set();
    return interned;  // one reference kept for ever
}

}  // namespace lcgpython
