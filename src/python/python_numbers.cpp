// Conversions through 64-bit words for the common case and the bytes of
// the int beyond them.
#include "python_numbers.h"

#include <array>
#include <cstdint>


namespace py = pybind11;

namespace lcgpython {
namespace {

// The widest Natural is 256 bits; wider ints are refused rather than truncated.
constexpr std::size_t kBytes = 32;  // a Natural: 256 bits

py::object IndexOf(py::handle value) {
    // PyNumber_Index calls __index__, so floats and strings fail here with Python's TypeError.
    PyObject* index = PyNumber_Index(value.ptr());
    if (index == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(index);
}

}  // namespace

std::optional<lcg::Natural> NaturalOf(py::handle value) {
    // An exact int is borrowed as it is; subclasses and numpy integers go through __index__.
    const py::object index = PyLong_CheckExact(value.ptr()) ? py::reinterpret_borrow<py::object>(value) : IndexOf(value);
    int overflow = 0;
    const long long small = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    if (overflow == 0) {
        // -1 is also the error return, so only a set error indicator tells a failure from the
        // value -1.
        if (small == -1 && PyErr_Occurred()) throw py::error_already_set();
        if (small < 0) return std::nullopt;
        return lcg::Natural(static_cast<lcg::u128>(small));
    }
    // A negative overflow is a negative int, and more than 256 bits is too large: 2**256 needs 257
    // bits.
    if (overflow < 0 || _PyLong_NumBits(index.ptr()) > kBytes * 8) return std::nullopt;
    std::array<unsigned char, kBytes> bytes{};
    // Writes little-endian (1) and unsigned (0) into exactly 32 bytes, which the bit count above
    // guarantees is enough.
    if (_PyLong_AsByteArray(reinterpret_cast<PyLongObject*>(index.ptr()), bytes.data(), bytes.size(), 1, 0) != 0)
        throw py::error_already_set();
    lcg::u128 low = 0, high = 0;
    // Bytes 15 down to 0 are shifted in most significant first, rebuilding the low 128 bits; bytes
    // 31 to 16 give the high half.
    for (std::size_t i = 16; i-- > 0;) low = (low << 8) | bytes[i];
    for (std::size_t i = 32; i-- > 16;) high = (high << 8) | bytes[i];
    return (lcg::Natural(high) << 128) + lcg::Natural(low);
}

std::string DecimalOf(py::handle value) { return py::str(IndexOf(value)).cast<std::string>(); }

py::int_ IntOf(lcg::u128 n) {
    // Values up to 64 bits take the direct constructor; wider ones go through little-endian bytes.
    if (n <= UINT64_MAX) return py::reinterpret_steal<py::int_>(PyLong_FromUnsignedLongLong(static_cast<std::uint64_t>(n)));
    std::array<unsigned char, 16> bytes{};
    for (std::size_t i = 0; i < 16; ++i, n >>= 8) bytes[i] = static_cast<unsigned char>(n);
    return py::reinterpret_steal<py::int_>(_PyLong_FromByteArray(bytes.data(), bytes.size(), 1, 0));
}

py::int_ IntOf(const lcg::Natural& n) {
    if (n.FitsU128()) return IntOf(n.Low());
    std::array<unsigned char, kBytes> bytes{};
    lcg::u128 low = n.Low(), high = n.High();
    for (std::size_t i = 0; i < 16; ++i, low >>= 8) bytes[i] = static_cast<unsigned char>(low);
    for (std::size_t i = 16; i < 32; ++i, high >>= 8) bytes[i] = static_cast<unsigned char>(high);
    return py::reinterpret_steal<py::int_>(_PyLong_FromByteArray(bytes.data(), bytes.size(), 1, 0));
}

py::int_ IntOf(const lcg::SignedInteger& n) {
    py::int_ magnitude = IntOf(n.magnitude);
    if (!n.negative) return magnitude;
    // The magnitude is built unsigned and negated in Python, so an int of any size keeps its sign.
    return py::reinterpret_steal<py::int_>(PyNumber_Negative(magnitude.ptr()));
}

py::tuple TupleOf(const lcg::LatticeVector& v) {
    py::tuple t(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) t[i] = IntOf(v[i]);
    return t;
}

}  // namespace lcgpython
