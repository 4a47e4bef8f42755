"""window() against every x of small moduli."""

import itertools

import numpy
import pytest

import lcgperiod


def brute(b, c, m, x, y, w):
    return [(v, (b * v + c) % m) for v in range(x, min(x + w, m)) if y <= (b * v + c) % m < y + w]


@pytest.mark.parametrize("m", [1, 2, 3, 4, 7, 8, 9, 12, 16, 25, 27, 30, 64, 97])
def test_every_window_of_small_moduli(m):
    for b, c in itertools.product(sorted({0, 1, 2, 3, 5, m - 1, m // 2 + 1}), sorted({0, 1, m - 1})):
        b, c = b % m, c % m
        for x, y in itertools.product(range(0, m, max(1, m // 5)), range(0, m, max(1, m // 4))):
            for w in sorted({1, min(2, m), max(1, m // 3), m - x, m}):
                pairs = lcgperiod.window(b, c, m, x, y, w)
                assert pairs.dtype == numpy.uint64 and pairs.shape[1] == 2
                assert [tuple(map(int, p)) for p in pairs] == brute(b, c, m, x, y, w), (b, c, m, x, y, w)


@pytest.mark.parametrize("m, dtype", [(2**63, numpy.uint64), (2**63 + 1, object), (2**64, object), (2**128, object)])
def test_dtype_by_modulus(m, dtype):
    b, c = 6364136223846793005 % m, 1442695040888963407 % m
    x, y = m - 2**20, m - 2**40
    pairs = lcgperiod.window(b, c, m, x, y, 2**40)
    assert pairs.dtype == dtype and pairs.ndim == 2 and pairs.shape[1] == 2
    for px, py in pairs:
        px, py = int(px), int(py)
        assert x <= px < m and y <= py < m and (b * px + c) % m == py
    # Every x of the window's first 2^20 values is there.
    assert len(pairs) == sum(1 for v in range(x, m) if y <= (b * v + c) % m)


def test_empty_window_has_two_columns():
    assert lcgperiod.window(1, 0, 2**64, 0, 2**63, 2**10).shape == (0, 2)
    assert lcgperiod.window(1, 0, 2**20, 0, 2**19, 2**10).shape == (0, 2)


def test_limit_counts_the_pairs():
    assert len(lcgperiod.window(5, 3, 16, 0, 0, 16, limit=16)) == 16
    with pytest.raises(ValueError, match="holds 16 pairs, more than 15"):
        lcgperiod.window(5, 3, 16, 0, 0, 16, limit=15)
