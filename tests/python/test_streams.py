"""jump() and distance() against walking the generator, and against the
command line's --jump and --distance."""

import json
import random

import pytest

import lcgperiod
from conftest import run


def step(b, c, m, x):
    return (b * x + c) % m


@pytest.mark.parametrize("b, c, m", [(5, 3, 16), (2, 1, 12), (6, 0, 36), (3, 0, 7), (1, 1, 1), (4, 2, 18)])
def test_small_generators_against_a_walk(b, c, m):
    for x in range(m):
        # Every state reached from x, with its first step count.
        first, y, n = {}, x, 0
        while y not in first:
            first[y] = n
            y, n = step(b, c, m, y), n + 1
        for target in range(m):
            d = lcgperiod.distance(x, target, b, c, m)
            assert d.x == x and d.y == target
            assert d.n == first.get(target), (x, target)
            assert (d.reason is None) == (target in first)
        for n in range(0, 3 * m + 1):
            j = lcgperiod.jump(n, b, c, m, x)
            walked = x
            for _ in range(n):
                walked = step(b, c, m, walked)
            assert j.x == walked
            assert j.x == (j.a * x + j.c) % m


def test_as_the_command_line_says():
    rng = random.Random(7)
    for m in [2**64, 2**61 - 1, 2**31 - 1, 3**20, 2**128]:
        b, c = rng.randrange(m), rng.randrange(m)
        x = rng.randrange(m)
        n = rng.randrange(2**200)
        j = lcgperiod.jump(n, b, c, m, x)
        expected = json.loads(run("--json", "--jump", n, b, c, m, x)[1])["jump"]
        assert (str(j.n), str(j.a), str(j.c), str(j.x)) == (expected["n"], expected["a"], expected["c"], expected["x"])
        y = lcgperiod.jump(12345, b, c, m, x).x
        d = lcgperiod.distance(x, y, b, c, m)
        expected = json.loads(run("--json", "--distance", x, y, b, c, m)[1])["distance"]
        assert str(d.n) == expected["n"] and d.reason == expected["reason"]
        assert d.n is not None and d.n <= 12345


def test_jump_composes_up_to_2_256():
    b, c, m = 6364136223846793005, 1442695040888963407, 2**64
    n1, n2 = 2**255 + 17, 2**255 - 19
    first = lcgperiod.jump(n1, b, c, m)
    second = lcgperiod.jump(n2, b, c, m)
    both = lcgperiod.jump(n1 + n2, b, c, m)
    assert both.a == second.a * first.a % m
    assert both.c == (second.a * first.c + second.c) % m
    assert first.x is None


@pytest.mark.parametrize("call, arguments, message", [
    (lambda: lcgperiod.jump(-1, 5, 3, 16), ["--jump", "-1", "5", "3", "16"], "n must not be negative, not -1"),
    (lambda: lcgperiod.jump(2**256, 5, 3, 16), ["--jump", str(2**256), "5", "3", "16"], f"n = {2**256} is too large"),
    (lambda: lcgperiod.distance(16, 0, 5, 3, 16), ["--distance", "16", "0", "5", "3", "16"],
     "x = 16 must be below m = 16"),
    (lambda: lcgperiod.distance(0, 1, 5, 3, 0), ["--distance", "0", "1", "5", "3", "0"],
     "m must be from 1 to 2**128, not 0"),
])
def test_bad_numbers_are_refused_by_both(call, arguments, message):
    status, _, _ = run(*arguments, check=False)
    assert status == 2
    with pytest.raises(ValueError) as raised:
        call()
    assert str(raised.value) == message


def test_only_integers():
    with pytest.raises(TypeError):
        lcgperiod.jump(1.5, 5, 3, 16)
