"""lattice_many(): the columns of many multipliers, each row what
lattice() gives for its multiplier alone."""

import numpy
import pytest

import lcgperiod

FIELDS = ["b", "c", "m", "potency", "modulus", "min_figure", "worst_dimension", "harmonic_figure", "normalisation"]

CASES = {
    # name: (multipliers, m, c, dimensions)
    "power of two, full period": ([6364136223846793005, 2862933555777941757, 5, 2**63 + 5, 3], 2**64, 1, 8),
    "power of two, multiplicative": (numpy.array([65539, 69069, 1664525, 3], dtype=numpy.uint64), 2**32, 0, 6),
    "prime": (range(2, 40), 2**31 - 1, 0, 5),
    "factored above 2^64": ([3, 5, 2**70 + 1], (2**61 - 1) * (2**67 - 1), 7, 4),
    "small modulus, rows of equal figures": ([1, 5, 9, 13], 16, 3, 3),
    "above t = 8": ([6364136223846793005, 3935559000370003845], 2**64, 1, 12),
}


@pytest.mark.parametrize("name", CASES)
def test_every_row_is_the_lattice_of_its_multiplier(name):
    bs, m, c, dimensions = CASES[name]
    table = lcgperiod.lattice_many(bs, m, c, dimensions=dimensions)
    assert list(table) == FIELDS[:4] + ["serial_correlation"] + FIELDS[4:] + [
        f"f_{t}" for t in range(2, dimensions + 1)]
    assert all(len(column) == len(bs) for column in table.values())
    for row, b in enumerate(bs):
        alone = lcgperiod.lattice(int(b), m, c, dimensions=dimensions)
        for field in FIELDS:
            assert table[field][row] == getattr(alone, field), (name, b, field)
        correlation = alone.serial_correlation
        assert table["serial_correlation"][row] == (correlation.value if correlation else None)
        for d in alone.dimensions:
            assert table[f"f_{d.t}"][row] == d.figure


def test_no_multipliers_give_empty_columns():
    table = lcgperiod.lattice_many([], 2**64, 1, dimensions=3)
    assert table == {name: [] for name in FIELDS[:4] + ["serial_correlation"] + FIELDS[4:] + ["f_2", "f_3"]}


@pytest.mark.parametrize("arguments, message", [
    (([5, -1], 16), "b must"),
    (([5], 0), "m must be from 1"),
    (([5], 16, 3, 1), "dimensions must be from 2 to 32"),
    (([5], 16, -3), "c must"),
])
def test_bad_input_is_named_as_lattice_names_it(arguments, message):
    with pytest.raises(ValueError, match=message):
        lcgperiod.lattice_many(*arguments[:3], **({"dimensions": arguments[3]} if len(arguments) > 3 else {}))
