"""Bad input raises ValueError with the command line's own words; what is no
int at all raises TypeError."""

import pytest

import lcgperiod

TOO_LARGE = 2**128 + 1

# (call, the command line refused in the same way, Python's message): the
# same numbers are refused by both, and Python names its parameters, not the
# command line's options or its expressions (hex, 2^31-1).
BAD_CASES = [
    (lambda: lcgperiod.analyse(5, 3, 0), ["5", "3", "0"], "m must be from 1 to 2**128, not 0"),
    (lambda: lcgperiod.analyse(-5, 3, 16), ["--", "-5", "3", "16"], "b must be from 0 to 2**128, not -5"),
    (lambda: lcgperiod.analyse(5, -3, 16), ["--", "5", "-3", "16"], "c must be from 0 to 2**128, not -3"),
    (lambda: lcgperiod.analyse(5, 3, TOO_LARGE), ["5", "3", str(TOO_LARGE)],
     f"m must be from 1 to 2**128, not {TOO_LARGE}"),
    (lambda: lcgperiod.analyse(5, 3, 16, 2**300), ["5", "3", "16", str(2**300)],
     f"x0 must be from 0 to 2**128, not {2**300}"),
    (lambda: lcgperiod.analyse(5, 3, 16, 1, values=10**6 + 1), ["--values", str(10**6 + 1), "5", "3", "16", "1"],
     "values must be from 0 to 1000000, not 1000001"),
    (lambda: lcgperiod.analyse(5, 3, 16, values=4), ["--values", "4", "5", "3", "16"],
     "values=N lists the run from x0: give x0 too"),
    (lambda: lcgperiod.lattice(5, 0), ["--lattice", "5", "0", "0"], "m must be from 1 to 2**128, not 0"),
    (lambda: lcgperiod.lattice(5, 16, dimensions=1), ["--dimensions", "1", "5", "0", "16"],
     "dimensions must be from 2 to 32, not 1"),
    (lambda: lcgperiod.lattice(5, 16, dimensions=40), ["--dimensions", "40", "5", "0", "16"],
     "dimensions must be from 2 to 32, not 40"),
    (lambda: lcgperiod.window(5, 3, 16, 16, 0, 1), ["--window", "16", "0", "1", "5", "3", "16"],
     "window x = 16 must be below m = 16"),
    (lambda: lcgperiod.window(5, 3, 16, 0, 16, 1), ["--window", "0", "16", "1", "5", "3", "16"],
     "window y = 16 must be below m = 16"),
    (lambda: lcgperiod.window(5, 3, 16, 0, 0, 0), ["--window", "0", "0", "0", "5", "3", "16"],
     "window width must be from 1 to m = 16, not 0"),
    (lambda: lcgperiod.window(5, 3, 16, 0, 0, 17), ["--window", "0", "0", "17", "5", "3", "16"],
     "window width must be from 1 to m = 16, not 17"),
    (lambda: lcgperiod.window(5, 3, 16, -1, 0, 1), ["--window", "-1", "0", "1", "5", "3", "16"],
     "window x must not be negative, not -1"),
    (lambda: lcgperiod.window(6364136223846793005, 1, 2**64, 0, 0, 2**60),
     ["--window", "0", "0", str(2**60), "6364136223846793005", "1", str(2**64)], "the window holds"),
    (lambda: lcgperiod.window(3, 0, 2**64, 0, 0, 2**40), ["--window", "0", "0", str(2**40), "3", "0", str(2**64)],
     "the window holds"),
    (lambda: lcgperiod.plot(5, 3, 16, points=0), ["--plot", "-", "--points", "0", "5", "3", "16"],
     "points must be from 1 to 1000000, not 0"),
    (lambda: lcgperiod.plot(5, 3, 16, window=(0, 0, 17)), ["--plot", "-", "--window", "0", "0", "17", "5", "3", "16"],
     "window width must be from 1 to m = 16, not 17"),
    (lambda: lcgperiod.plot(5, 3, 0), ["--plot", "-", "5", "3", "0"], "m must be from 1 to 2**128, not 0"),
    (lambda: lcgperiod.jump(1, 5, 3, 0), ["--jump", "1", "5", "3", "0"], "m must be from 1 to 2**128, not 0"),
    (lambda: lcgperiod.jump(-1, 5, 3, 16), ["--jump", "-1", "5", "3", "16"], "n must not be negative, not -1"),
    (lambda: lcgperiod.distance(20, 1, 5, 3, 16), ["--distance", "20", "1", "5", "3", "16"],
     "x = 20 must be below m = 16"),
    (lambda: lcgperiod.distance(1, 16, 5, 3, 16), ["--distance", "1", "16", "5", "3", "16"],
     "y = 16 must be below m = 16"),
    (lambda: lcgperiod.distance(1, 2, 5, 0, 16, timeout=0), ["--distance", "1", "2", "--timeout", "0", "5", "0", "16"],
     "timeout must be a number of seconds above 0 and at most 31536000 (a year), not 0"),
    (lambda: lcgperiod.search("xcg", 2**16), ["--search", "xcg", "--modulus", "65536"],
     "kind must be \"lcg\" or \"mcg\", not 'xcg'"),
    (lambda: lcgperiod.search("lcg", 2**16 + 1), ["--search", "lcg", "--modulus", "65537"],
     "no useful full-period lcg exists mod 65537"),
    (lambda: lcgperiod.search("lcg", 2**130), ["--search", "lcg", "--modulus", str(2**130)],
     f"modulus must be from 5 to 2**128, not {2**130}"),
    (lambda: lcgperiod.search("lcg", 2**16, multiplier_bits=17),
     ["--search", "lcg", "--modulus", "65536", "--multiplier-bits", "17"], "multiplier_bits must be from 4 to 16, not 17"),
    (lambda: lcgperiod.search("lcg", 2**16, score="max"), ["--search", "lcg", "--modulus", "65536", "--score", "max"],
     "score must be \"min\" or \"harmonic\", not 'max'"),
    (lambda: lcgperiod.search("lcg", 2**16, top=0), ["--search", "lcg", "--modulus", "65536", "--top", "0"],
     "top must be from 1 to 100000, not 0"),
    (lambda: lcgperiod.search("lcg", 2**16, dimensions=40),
     ["--search", "lcg", "--modulus", "65536", "--dimensions", "40"], "dimensions must be from 2 to 32, not 40"),
    (lambda: lcgperiod.search("lcg", 2**16, candidates=2**13),
     ["--search", "lcg", "--modulus", "65536", "--candidates", str(2**13)], "candidates must be from 1 to 4096, not 8192"),
    (lambda: lcgperiod.search("lcg", 2**16, seed=5), ["--search", "lcg", "--modulus", "65536", "--seed", "5"],
     "seed draws the candidates: give candidates too"),
    (lambda: lcgperiod.search("lcg", 2**16, threads=0), ["--search", "lcg", "--modulus", "65536", "--threads", "0"],
     "threads must be from 1 to 1024, not 0"),
    (lambda: lcgperiod.search("lcg", 2**16, shard=(3, 2)), ["--search", "lcg", "--modulus", "65536", "--shard", "3/2"],
     "shard must be (i, n) with 1 <= i <= n <= 1000000, not (3, 2)"),
    (lambda: lcgperiod.search("lcg", 2**16, min_figure=1.5),
     ["--search", "lcg", "--modulus", "65536", "--min-figure", "1.5"], "min_figure must be above 0 and below 1, not 1.5"),
]


@pytest.mark.parametrize("call, arguments, message", BAD_CASES, ids=lambda v: " ".join(v) if isinstance(v, list) else "")
def test_value_error_names_the_parameter(call, arguments, message, cli):
    cli.complaint(*arguments)  # refused by the command line too
    with pytest.raises(ValueError) as raised:
        call()
    said = str(raised.value)
    assert said.startswith(message)
    assert "--" not in said and "^" not in said and "0x" not in said


# The same rule of ranges for both: a start X0 may be M or more (one step
# outside, never back), states (a distance's X and Y, a window's corner)
# must be below M. (call, command line, accepted)
RANGE_RULE = [
    (lambda: lcgperiod.analyse(5, 3, 16, 17), ["5", "3", "16", "17"], True),
    (lambda: lcgperiod.analyse(5, 3, 16, 2**128), ["5", "3", "16", str(2**128)], True),
    (lambda: lcgperiod.jump(3, 5, 3, 16, 17), ["--jump", "3", "5", "3", "16", "17"], True),
    (lambda: lcgperiod.plot(5, 3, 16, 17), ["--plot", "-", "5", "3", "16", "17"], True),
    (lambda: lcgperiod.distance(15, 0, 5, 3, 16), ["--distance", "15", "0", "5", "3", "16"], True),
    (lambda: lcgperiod.distance(20, 1, 5, 3, 16), ["--distance", "20", "1", "5", "3", "16"], False),
    (lambda: lcgperiod.distance(1, 20, 5, 3, 16), ["--distance", "1", "20", "5", "3", "16"], False),
    (lambda: lcgperiod.window(5, 3, 16, 15, 15, 1), ["--window", "15", "15", "1", "5", "3", "16"], True),
    (lambda: lcgperiod.window(5, 3, 16, 16, 0, 1), ["--window", "16", "0", "1", "5", "3", "16"], False),
]


@pytest.mark.parametrize("call, arguments, accepted", RANGE_RULE,
                         ids=lambda v: " ".join(v) if isinstance(v, list) else "")
def test_one_rule_for_ranges(call, arguments, accepted):
    from conftest import run
    status, _, _ = run(*arguments, check=False)
    assert (status == 0) == accepted
    if accepted:
        call()
    else:
        with pytest.raises(ValueError):
            call()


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


# Under a Hungarian locale the refusals are Hungarian, and still name the
# parameters as the call does.
HUNGARIAN_PROBE = r"""
import locale, lcgperiod
locale.setlocale(locale.LC_ALL, "")
for call in (lambda: lcgperiod.lattice(5, 16, dimensions=40), lambda: lcgperiod.distance(20, 1, 5, 3, 16),
             lambda: lcgperiod.analyse(5, 3, 16, values=4), lambda: lcgperiod.search("lcg", 2**16, top=0),
             lambda: lcgperiod.seeds([1, -2], 5, 3, 16)):
    try:
        call()
    except ValueError as fault:
        print(fault)
"""


def test_refusals_are_hungarian_under_a_hungarian_locale():
    import os
    import subprocess
    import sys
    package = os.path.dirname(os.path.dirname(lcgperiod.__file__))

    def said(language):
        done = subprocess.run([sys.executable, "-c", HUNGARIAN_PROBE], capture_output=True, text=True, timeout=60,
                              env=dict(os.environ, PYTHONPATH=package, LC_ALL="C.UTF-8", LANGUAGE=language))
        assert done.returncode == 0, done.stderr
        return done.stdout.splitlines()

    english, hungarian = said(""), said("hu")
    assert english == ["dimensions must be from 2 to 32, not 40", "x = 20 must be below m = 16",
                       "values=N lists the run from x0: give x0 too", "top must be from 1 to 100000, not 0",
                       "seeds[1] must not be negative, not -2"]
    assert hungarian == ["a(z) dimensions értéke 2 és 32 között lehet, nem 40", "a(z) x = 20 kisebb kell legyen, mint m = 16",
                         "a values=N az x0-tól induló sorozatot adja: add meg az x0-t is",
                         "a(z) top értéke 1 és 100000 között lehet, nem 0", "a(z) seeds[1] nem lehet negatív, nem -2"]
