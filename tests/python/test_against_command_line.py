"""Every function gives what lcg-period --json gives, field for field."""

import math

import numpy
import pytest

import lcgperiod
from generators import GENERATORS, MINIMAL_STANDARD, PCG64_LCG, RANDU, WIDE_LCG, label


def plain(value):
    """Results as JSON-like values: dataclasses as dicts, tuples as lists."""
    if hasattr(value, "_asdict"):
        return {k: plain(v) for k, v in value._asdict().items()}
    if isinstance(value, tuple):
        return [plain(v) for v in value]
    return value


def close(python, json_value, where):
    """Reals: the command line prints 12 significant digits."""
    if isinstance(json_value, float) or isinstance(python, float):
        assert isinstance(python, float), where
        # The same digits as the command line prints, or exactly the same.
        assert python == json_value or float(f"{python:.12g}") == json_value, (where, python, json_value)
    elif isinstance(json_value, dict):
        assert isinstance(python, dict) and set(json_value) <= set(python), (where, python, json_value)
        for key in json_value:
            close(python[key], json_value[key], f"{where}.{key}")
    elif isinstance(json_value, list):
        assert isinstance(python, list) and len(python) == len(json_value), (where, python, json_value)
        for i, (p, j) in enumerate(zip(python, json_value)):
            close(p, j, f"{where}[{i}]")
    else:
        assert python == json_value and type(python) is type(json_value), (where, python, json_value)


@pytest.mark.parametrize("case", GENERATORS, ids=label)
def test_analyse_matches_json(case, cli):
    b, c, m, x0 = case
    numbers = [b, c, m] + ([] if x0 is None else [x0])
    (expected,) = cli.run_json("--json", *numbers)
    result = lcgperiod.analyse(*case)
    got = plain(result)
    close(got, expected, "analysis")
    # A key the command line leaves out is None here, and no more.
    for key, value in got.items():
        if key not in expected:
            assert value is None, key
    for factor in result.factors:
        assert type(factor.p) is int and type(factor.e) is int


@pytest.mark.parametrize("case", [(*RANDU, 1), (*PCG64_LCG, 3), (4, 1, 3**5, 7)], ids=label)
def test_analyse_with_cycles_and_values(case, cli):
    (expected,) = cli.run_json("--json", "--cycles", "--values", 20, *case)
    close(plain(lcgperiod.analyse(*case, cycles=True, values=20)), expected, "analysis")


LATTICE_CASES = [
    (*RANDU, 8),
    (*MINIMAL_STANDARD, 8),
    (*PCG64_LCG, 8),
    (*WIDE_LCG, 6),
    (5, 3, 16, 2),
    (0, 0, 1, 3),
    (1, 1, 2, 3),
    (4, 1, 3**5, 4),
    (2, 0, 2**127 - 1, 3),
    (69069, 1, 2**32, 12),
]


@pytest.mark.parametrize("case", LATTICE_CASES, ids=label)
def test_lattice_matches_json(case, cli):
    b, c, m, t = case
    (expected,) = cli.run_json("--json", "--lattice", "--dimensions", t, b, c, m)
    result = lcgperiod.lattice(b, m, c, dimensions=t)
    got = plain(result)
    close(got["potency"], expected["potency"], "potency")
    close(got["serial_correlation"], expected["serial_correlation"], "serial_correlation")
    section = {k: v for k, v in got.items() if k not in ("b", "c", "m", "potency", "serial_correlation")}
    close(section, expected["lattice"], "lattice")
    for d in result.dimensions:
        assert isinstance(d.vector, tuple) and all(type(e) is int for e in d.vector)
    if result.serial_correlation is not None:
        s = result.serial_correlation
        assert s.fraction.numerator == s.numerator and s.fraction.denominator == s.denominator
        assert math.isclose(float(s.fraction), s.value, rel_tol=1e-12)


WINDOWS = [
    (*RANDU, 0, 0, 2**16),
    (*MINIMAL_STANDARD, 2**30, 12345, 2**17),
    (*PCG64_LCG, 2**63, 2**62, 2**41),
    (*WIDE_LCG, 2**127, 3**80, 2**66),
    (5, 3, 16, 0, 0, 16),
    (0, 0, 1, 0, 0, 1),
    (1, 1, 2, 1, 0, 1),
    (6364136223846793005, 0, 2**63, 0, 0, 2**33),
    (3, 0, 2**63, 0, 0, 2**20),
    (3, 1, 2**63 + 1, 2**62, 0, 2**33),
    (3, 1, 2**63 - 1, 2**62, 0, 2**33),
]


@pytest.mark.parametrize("case", WINDOWS, ids=label)
def test_window_matches_json(case, cli):
    b, c, m, x, y, w = case
    (expected,) = cli.run_json("--json", "--window", x, y, w, b, c, m)
    pairs = lcgperiod.window(b, c, m, x, y, w)
    assert pairs.shape == (len(expected["window"]["pairs"]), 2)
    assert pairs.dtype == (numpy.uint64 if m <= 2**63 else object)
    got = [(int(px), int(py)) for px, py in pairs]
    assert got == [(p["x"], p["y"]) for p in expected["window"]["pairs"]]
    if pairs.dtype == object:
        assert all(type(v) is int for v in pairs.ravel())


PICTURES = [
    ((*RANDU,), {"x0": 1}),
    ((*MINIMAL_STANDARD,), {"points": 500}),
    ((*PCG64_LCG,), {"x0": 42, "points": 3000}),
    ((*WIDE_LCG,), {"window": (2**127, 2**126, 2**64)}),
    ((5, 3, 16), {}),
    ((1, 1, 2), {"x0": 1}),
    ((4, 1, 3**5), {"window": (0, 0, 3**5), "x0": 7}),
]


@pytest.mark.parametrize("case", PICTURES, ids=lambda c: label(c[0]) + " " + repr(c[1]))
def test_plot_is_the_command_lines_picture(case, cli):
    (b, c, m), options = case
    arguments = ["--plot", "-"]
    if options.get("points") is not None:
        arguments += ["--points", options["points"]]
    if options.get("window") is not None:
        arguments += ["--window", *options["window"]]
    arguments += [b, c, m] + ([options["x0"]] if options.get("x0") is not None else [])
    _, svg, _ = cli.run(*arguments)
    picture = lcgperiod.plot(b, c, m, **options)
    assert picture.svg == svg
    assert picture._repr_svg_() == svg


SEARCHES = [
    dict(kind="lcg", modulus=2**16, multiplier_bits=10, top=5),
    dict(kind="mcg", modulus=2**32, multiplier_bits=12, dimensions=6, score="harmonic", top=7),
    dict(kind="lcg", modulus=2**64, multiplier_bits=40, candidates=300, seed=7, top=4, dimensions=5),
    dict(kind="mcg", modulus=2**128, multiplier_bits=70, candidates=100, seed=3, top=3, dimensions=4, threads=1),
    dict(kind="lcg", modulus=2**16, multiplier_bits=10, top=5, shard=(2, 3)),
    dict(kind="mcg", modulus=2**32, multiplier_bits=12, candidates=200, seed=9, top=4, shard=(1, 2)),
]


def search_arguments(p):
    arguments = ["--json", "--search", p["kind"], "--modulus", p["modulus"]]
    for name in ("multiplier_bits", "dimensions", "score", "top", "candidates", "seed", "threads"):
        if name in p:
            arguments += ["--" + name.replace("_", "-"), p[name]]
    if "shard" in p:
        arguments += ["--shard", "%d/%d" % p["shard"]]
    return arguments


@pytest.mark.parametrize("parameters", SEARCHES, ids=lambda p: " ".join(f"{k}={v}" for k, v in p.items()))
def test_search_matches_json(parameters, cli):
    header, *entries = cli.run_json(*search_arguments(parameters))
    calls = []
    ranking = lcgperiod.search(**parameters, progress=lambda *a: calls.append(a))
    assert [plain(e) for e in ranking] == entries
    assert len(ranking) == header["top"] or len(ranking) < header["top"]
    # The last call reports the whole search done.
    total = calls[-1][1]
    assert calls[-1][0] == total and calls[-1][2] == ranking[0].score
    assert all(0 <= done <= total for done, total, _ in calls)


def test_the_shards_of_a_search_make_the_whole():
    whole = lcgperiod.search("lcg", 2**16, multiplier_bits=9, top=6)
    parts = [entry for i in (1, 2, 3) for entry in lcgperiod.search("lcg", 2**16, multiplier_bits=9, top=6, shard=(i, 3))]
    merged = sorted(parts, key=lambda e: (-e.score, e.b))[:6]
    assert [(e.b, e.score) for e in merged] == [(e.b, e.score) for e in whole]
