"""BitGenerator against stepping the generator in Python: the raw values,
the jumps, the doubles and 32-bit values numpy draws from, and its errors."""

import threading

import numpy
import pytest

import lcgperiod

CASES = {
    "m=2^64": (6364136223846793005, 1442695040888963407, 2**64, 12345),
    "prime m=2^61-1": (437799614237992725, 0, 2**61 - 1, 1),
    "m=2^31": (1103515245, 12345, 2**31, 42),
    "b, c and x0 above m": (2**64 + 69069 + 2**32 * 3, 2**32 + 1, 2**32, 2**32 + 7),
}


def walk(b, c, m, x, count):
    values = []
    for _ in range(count):
        x = (b * x + c) % m
        values.append(x)
    return values


def as_32_bits(x, m):
    return x * 2**32 // m


def as_64_bits(values, m):
    """The 64-bit values of the values of a generator, as the docstring says."""
    if m == 2**64:
        return list(values)
    halves = [as_32_bits(x, m) for x in values]
    return [halves[i] << 32 | halves[i + 1] for i in range(0, len(halves) - 1, 2)]


@pytest.mark.parametrize("case", CASES.values(), ids=CASES.keys())
def test_raw_values_are_the_walk(case):
    bits = lcgperiod.BitGenerator(*case)
    raw = bits.random_raw(1000)
    assert raw.dtype == numpy.uint64 and raw.shape == (1000,)
    b, c, m, x0 = case
    walked = walk(b, c, m, x0 % m, 1001)
    assert [int(v) for v in raw] == walked[:1000]
    assert bits.random_raw() == walked[1000] == bits.x
    assert bits.random_raw(0).shape == (0,)


@pytest.mark.parametrize("case", CASES.values(), ids=CASES.keys())
def test_numpy_draws_its_doubles_and_32_bit_values_as_documented(case):
    b, c, m, x0 = case
    generator = numpy.random.Generator(lcgperiod.BitGenerator(*case))
    doubles = generator.random(5)
    walked = walk(b, c, m, x0 % m, 10 if m != 2**64 else 5)
    assert doubles.tolist() == [(v >> 11) / 2**53 for v in as_64_bits(walked, m)]
    # Again from the same start: numpy's draws depend on the state alone.
    again = numpy.random.Generator(lcgperiod.BitGenerator(*case))
    assert again.random(5).tolist() == doubles.tolist()
    assert (numpy.random.Generator(lcgperiod.BitGenerator(*case)).integers(0, 1000, 20).tolist() ==
            numpy.random.Generator(lcgperiod.BitGenerator(*case)).integers(0, 1000, 20).tolist())
    # A full-range draw of 32 bits is one 32-bit value: one step each.
    words = numpy.random.Generator(lcgperiod.BitGenerator(*case)).integers(0, 2**32, 4, dtype=numpy.uint32)
    assert words.tolist() == [as_32_bits(x, m) for x in walked[:4]]


@pytest.mark.parametrize("case", CASES.values(), ids=CASES.keys())
def test_advance_and_jumped_are_the_walk(case):
    b, c, m, x0 = case
    walked = walk(b, c, m, x0 % m, 300)
    for n in (0, 1, 2, 17, 255, 300):
        bits = lcgperiod.BitGenerator(*case)
        ahead = bits.jumped(n)
        assert bits.x == x0 % m, "jumped leaves the generator where it was"
        assert ahead.x == (walked[n - 1] if n else x0 % m)
        assert bits.advance(n) is bits and bits.x == ahead.x
    for first, second in ((1, 299), (100, 200), (150, 150)):
        bits = lcgperiod.BitGenerator(*case)
        bits.advance(first).advance(second)
        assert bits.x == walked[first + second - 1]
        bits = lcgperiod.BitGenerator(*case)
        bits.random_raw(first)
        assert bits.advance(second).x == walked[first + second - 1]


def test_a_jump_of_more_than_64_bits_goes_round_the_cycle():
    # A full period of 2^8, found by walking: 2^200 + 3 steps are 3.
    b, c, m = 5, 3, 2**8
    assert len(set(walk(b, c, m, 0, m))) == m
    bits = lcgperiod.BitGenerator(b, c, m, 9).advance(2**200 + 3)
    assert bits.x == walk(b, c, m, 9, 3)[-1]
    assert lcgperiod.BitGenerator(b, c, m, 9).advance(2**256 - 1).x == lcgperiod.BitGenerator(b, c, m, 9).advance(
        (2**256 - 1) % m).x


def test_the_low_bits_of_a_power_of_two_modulus_repeat_as_the_docstring_says():
    b, c, m = 69069, 1, 2**16
    values = [int(v) for v in lcgperiod.BitGenerator(b, c, m, 1).random_raw(2 * m)]
    for k in range(16):
        bit = [(v >> k) & 1 for v in values]
        assert bit[: 2 ** (k + 1)] == bit[2 ** (k + 1): 2 ** (k + 2)], k
        assert bit[: 2**k] != bit[2**k: 2 ** (k + 1)], k


def test_the_lock_and_the_capsule_are_numpys():
    bits = lcgperiod.BitGenerator(5, 3, 16, 0)
    assert isinstance(bits.lock, type(threading.Lock()))
    assert type(bits.capsule).__name__ == "PyCapsule"
    generator = numpy.random.Generator(bits)
    assert generator.bit_generator is bits
    del bits
    assert 0 <= generator.random() < 1


@pytest.mark.parametrize("arguments, error, name", [
    ((5, 3, 2**64 + 1, 0), ValueError, "m"),
    ((5, 3, 2**128, 0), ValueError, "m"),
    ((5, 3, 0, 0), ValueError, "m"),
    ((-5, 3, 16, 0), ValueError, "b"),
    ((5, -3, 16, 0), ValueError, "c"),
    ((5, 3, 16, -1), ValueError, "x0"),
    ((5, 3, 16, 2**256), ValueError, "x0"),
    ((5.0, 3, 16, 0), TypeError, "b"),
    ((5, "3", 16, 0), TypeError, "c"),
    ((5, 3, None, 0), TypeError, "m"),
    ((5, 3, 16, 0.5), TypeError, "x0"),
], ids=["m above 2^64", "m 2^128", "m 0", "b negative", "c negative", "x0 negative", "x0 2^256",
        "b float", "c str", "m None", "x0 float"])
def test_bad_arguments_name_the_parameter(arguments, error, name):
    with pytest.raises(error, match=rf"^{name}\b"):
        lcgperiod.BitGenerator(*arguments)


@pytest.mark.parametrize("call, error, name", [
    (lambda bits: bits.advance(-1), ValueError, "n"),
    (lambda bits: bits.advance(2**256), ValueError, "n"),
    (lambda bits: bits.jumped(1.5), TypeError, "n"),
    (lambda bits: bits.random_raw(-1), ValueError, "size"),
    (lambda bits: bits.random_raw("3"), TypeError, "size"),
], ids=["advance -1", "advance 2^256", "jumped float", "random_raw -1", "random_raw str"])
def test_bad_steps_name_the_parameter(call, error, name):
    bits = lcgperiod.BitGenerator(5, 3, 16, 0)
    with pytest.raises(error, match=rf"^{name}\b"):
        call(bits)
    assert bits.x == 0, "a refused call leaves the state alone"
