// An LCG as numpy's bit generator: numpy's bitgen_t (state and four
// functions) in a capsule named "BitGenerator", which
// numpy.random.Generator takes. The steps run in 64 bits: m = 2^64 wraps
// around, a smaller m takes the 128-bit product mod m. Jumps go through the
// analysis API's exact jump, so n may be any size it takes.
//
//   m = 2^64   raw and 64-bit value: the state; 32-bit value: its high half
//   m < 2^64   raw value: the state (below m); 32-bit value: floor(x·2^32/m);
//              64-bit value: two 32-bit values, the first the high half
//   double     the high 53 bits of a 64-bit value, times 2^-53
#include "bit_generator_binding.h"

#include <pybind11/numpy.h>

#include <cstdint>
#include <memory>
#include <string>

#include "api/jump.h"
#include "python_errors.h"
#include "python_numbers.h"

namespace py = pybind11;
using lcg::Natural;
using lcg::u128;
using lcgapi::Parameter;

namespace lcgpython {
namespace {

// numpy/random/bitgen.h, as numpy documents it for bit generators written
// outside numpy.
struct BitGen {
    void* state;
    std::uint64_t (*next_uint64)(void*);
    std::uint32_t (*next_uint32)(void*);
    double (*next_double)(void*);
    std::uint64_t (*next_raw)(void*);
};

struct LcgState {
    std::uint64_t x = 0, b = 0, c = 0, m = 0;  // m = 0 stands for 2^64
};

std::uint64_t Step(LcgState& s) {
    if (s.m == 0) {
        s.x = s.b * s.x + s.c;  // mod 2^64 by wrap-around
    } else {
        s.x = static_cast<std::uint64_t>((static_cast<u128>(s.b) * s.x + s.c) % s.m);
    }
    return s.x;
}

std::uint32_t Next32(LcgState& s) {
    const std::uint64_t x = Step(s);
    if (s.m == 0) return static_cast<std::uint32_t>(x >> 32);
    return static_cast<std::uint32_t>((static_cast<u128>(x) << 32) / s.m);
}

std::uint64_t NextRaw(void* state) { return Step(*static_cast<LcgState*>(state)); }

std::uint32_t NextUint32(void* state) { return Next32(*static_cast<LcgState*>(state)); }

std::uint64_t NextUint64(void* state) {
    LcgState& s = *static_cast<LcgState*>(state);
    if (s.m == 0) return Step(s);
    const std::uint64_t high = Next32(s);
    return high << 32 | Next32(s);
}

double NextDouble(void* state) { return static_cast<double>(NextUint64(state) >> 11) * (1.0 / 9007199254740992.0); }

class LcgBitGenerator {
   public:
    LcgBitGenerator(py::handle b, py::handle c, py::handle m, py::handle x0)
        : g_{Argument(b, Parameter::kB), Argument(c, Parameter::kC), Argument(m, Parameter::kM)} {
        // The API checks the case (m from 1 to 2^128; b, c and x0 up to
        // 2^128, taken mod m).
        const Natural start = Argument(x0, Parameter::kX0);
        Take(lcgapi::Jump(g_, Natural(0), start));
        const Natural two64 = Natural::PowerOfTwo(64);
        if (two64 < g_.m) {
            throw py::value_error("m = " + DecimalOf(m) +
                                  ": BitGenerator takes a modulus m from 1 to 2^64 (18446744073709551616)");
        }
        const bool wraps = g_.m == two64;
        state_.m = wraps ? 0 : static_cast<std::uint64_t>(g_.m.Low());
        state_.b = static_cast<std::uint64_t>(wraps ? g_.b.Low() : (g_.b % g_.m).Low());
        state_.c = static_cast<std::uint64_t>(wraps ? g_.c.Low() : (g_.c % g_.m).Low());
        state_.x = static_cast<std::uint64_t>(wraps ? start.Low() : (start % g_.m).Low());
        bitgen_ = BitGen{&state_, &NextUint64, &NextUint32, &NextDouble, &NextRaw};
    }

    py::capsule Capsule() { return py::capsule(static_cast<void*>(&bitgen_), "BitGenerator"); }

    py::int_ X() const { return IntOf(u128{state_.x}); }

    py::tuple Parameters() const { return py::make_tuple(IntOf(g_.b), IntOf(g_.c), IntOf(g_.m)); }

    void Advance(py::handle n) {
        const Natural steps = Argument(n, Parameter::kN);
        const Natural x = *Take(lcgapi::Jump(g_, steps, Natural(u128{state_.x}))).x;
        state_.x = static_cast<std::uint64_t>(x.Low());
    }

    py::array_t<std::uint64_t> RandomRaw(py::ssize_t size) {
        if (size < 0) throw py::value_error("size = " + std::to_string(size) + ": size must be 0 or more");
        py::array_t<std::uint64_t> out(size);
        std::uint64_t* values = out.mutable_data();
        for (py::ssize_t i = 0; i < size; ++i) values[i] = Step(state_);
        return out;
    }

   private:
    lcg::Generator g_;
    LcgState state_;
    BitGen bitgen_{};
};

}  // namespace

void BindBitGenerator(py::module_& module) {
    // Held by a shared pointer: the capsule points into it, and the Python
    // wrapper keeps it alive as long as any Generator holds the wrapper.
    py::class_<LcgBitGenerator, std::shared_ptr<LcgBitGenerator>>(module, "_BitGenerator")
        .def(py::init<py::handle, py::handle, py::handle, py::handle>(), py::arg("b"), py::arg("c"), py::arg("m"),
             py::arg("x0"))
        .def("capsule", &LcgBitGenerator::Capsule)
        .def_property_readonly("x", &LcgBitGenerator::X)
        .def("parameters", &LcgBitGenerator::Parameters)
        .def("advance", &LcgBitGenerator::Advance, py::arg("n"))
        .def("random_raw", &LcgBitGenerator::RandomRaw, py::arg("size"));
}

}  // namespace lcgpython
