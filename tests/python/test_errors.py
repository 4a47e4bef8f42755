"""Bad input raises ValueError with the command line's own words; what is no
int at all raises TypeError."""

import pytest

import lcgperiod

TOO_LARGE = 2**128 + 1

# (call, the command line refused in the same way)
BAD_CASES = [
    (lambda: lcgperiod.analyse(5, 3, 0), ["5", "3", "0"]),
    (lambda: lcgperiod.analyse(-5, 3, 16), ["--", "-5", "3", "16"]),
    (lambda: lcgperiod.analyse(5, -3, 16), ["--", "5", "-3", "16"]),
    (lambda: lcgperiod.analyse(5, 3, TOO_LARGE), ["5", "3", str(TOO_LARGE)]),
    (lambda: lcgperiod.analyse(5, 3, 16, 2**300), ["5", "3", "16", str(2**300)]),
    (lambda: lcgperiod.analyse(5, 3, 16, 1, values=10**6 + 1), ["--values", str(10**6 + 1), "5", "3", "16", "1"]),
    (lambda: lcgperiod.analyse(5, 3, 16, values=4), ["--values", "4", "5", "3", "16"]),
    (lambda: lcgperiod.lattice(5, 0), ["--lattice", "5", "0", "0"]),
    (lambda: lcgperiod.lattice(5, 16, dimensions=1), ["--dimensions", "1", "5", "0", "16"]),
    (lambda: lcgperiod.lattice(5, 16, dimensions=33), ["--dimensions", "33", "5", "0", "16"]),
    (lambda: lcgperiod.window(5, 3, 16, 16, 0, 1), ["--window", "16", "0", "1", "5", "3", "16"]),
    (lambda: lcgperiod.window(5, 3, 16, 0, 16, 1), ["--window", "0", "16", "1", "5", "3", "16"]),
    (lambda: lcgperiod.window(5, 3, 16, 0, 0, 0), ["--window", "0", "0", "0", "5", "3", "16"]),
    (lambda: lcgperiod.window(5, 3, 16, 0, 0, 17), ["--window", "0", "0", "17", "5", "3", "16"]),
    (lambda: lcgperiod.window(5, 3, 16, -1, 0, 1), ["--window", "-1", "0", "1", "5", "3", "16"]),
    (lambda: lcgperiod.window(6364136223846793005, 1, 2**64, 0, 0, 2**60),
     ["--window", "0", "0", str(2**60), "6364136223846793005", "1", str(2**64)]),
    (lambda: lcgperiod.window(3, 0, 2**64, 0, 0, 2**40), ["--window", "0", "0", str(2**40), "3", "0", str(2**64)]),
    (lambda: lcgperiod.plot(5, 3, 16, points=0), ["--plot", "-", "--points", "0", "5", "3", "16"]),
    (lambda: lcgperiod.plot(5, 3, 16, window=(0, 0, 17)), ["--plot", "-", "--window", "0", "0", "17", "5", "3", "16"]),
    (lambda: lcgperiod.plot(5, 3, 0), ["--plot", "-", "5", "3", "0"]),
    (lambda: lcgperiod.search("xcg", 2**16), ["--search", "xcg", "--modulus", "65536"]),
    (lambda: lcgperiod.search("lcg", 2**16 + 1), ["--search", "lcg", "--modulus", "65537"]),
    (lambda: lcgperiod.search("lcg", 2**130), ["--search", "lcg", "--modulus", str(2**130)]),
    (lambda: lcgperiod.search("lcg", 2**16, multiplier_bits=17),
     ["--search", "lcg", "--modulus", "65536", "--multiplier-bits", "17"]),
    (lambda: lcgperiod.search("lcg", 2**16, score="max"), ["--search", "lcg", "--modulus", "65536", "--score", "max"]),
    (lambda: lcgperiod.search("lcg", 2**16, top=0), ["--search", "lcg", "--modulus", "65536", "--top", "0"]),
    (lambda: lcgperiod.search("lcg", 2**16, dimensions=40),
     ["--search", "lcg", "--modulus", "65536", "--dimensions", "40"]),
    (lambda: lcgperiod.search("lcg", 2**16, candidates=2**13),
     ["--search", "lcg", "--modulus", "65536", "--candidates", str(2**13)]),
    (lambda: lcgperiod.search("lcg", 2**16, seed=5), ["--search", "lcg", "--modulus", "65536", "--seed", "5"]),
    (lambda: lcgperiod.search("lcg", 2**16, threads=0), ["--search", "lcg", "--modulus", "65536", "--threads", "0"]),
]


@pytest.mark.parametrize("call, arguments", BAD_CASES, ids=lambda v: " ".join(v) if isinstance(v, list) else "")
def test_value_error_has_the_command_lines_message(call, arguments, cli):
    expected = cli.complaint(*arguments)
    with pytest.raises(ValueError) as raised:
        call()
    assert str(raised.value).splitlines()[0] == expected


@pytest.mark.parametrize("call", [
    lambda: lcgperiod.analyse("5", 3, 16),
    lambda: lcgperiod.analyse(5.0, 3, 16),
    lambda: lcgperiod.lattice(5, None),
    lambda: lcgperiod.window(5, 3, 16, 0, 0, "4"),
    lambda: lcgperiod.search("lcg", "2^16"),
])
def test_type_error_for_what_is_no_int(call):
    with pytest.raises(TypeError):
        call()


def test_numpy_and_index_integers_are_ints():
    import numpy
    assert lcgperiod.analyse(numpy.uint64(5), numpy.int32(3), numpy.int64(16), True).period == 16


def test_results_are_frozen_and_read_well():
    result = lcgperiod.analyse(5, 3, 16, 7)
    with pytest.raises(AttributeError):
        result.period = 3
    assert repr(result).startswith("Analysis(b=5, c=3, m=16, x0=7, factors=(Factor(p=2, e=4),)")
    assert result == lcgperiod.analyse(5, 3, 16, 7)
    assert hash(result.factors[0]) == hash(lcgperiod.Factor(2, 4))
