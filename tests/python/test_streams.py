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


def _run(b, c, m, x, count):
    values = []
    for _ in range(count):
        values.append(x)
        x = (b * x + c) % m
    return values


@pytest.mark.parametrize("b, c, m", [(5, 3, 16), (3, 0, 7), (2, 1, 12), (4, 2, 10), (1, 1, 9), (7, 5, 18)])
def test_seeds_against_stepping_and_the_command_line(b, c, m, tmp_path):
    import random
    chosen = random.Random(m * 1000 + b * 10 + c).sample(range(m), min(m, 5))
    found = lcgperiod.seeds(chosen, b, c, m, length=m)
    assert found.count == len(chosen)
    runs = {s: _run(b, c, m, s, 3 * m) for s in chosen}
    members = [member for group in found.groups for member in group.members]
    assert sorted(member.index for member in members) == list(range(len(chosen)))
    for group in found.groups:
        first = group.members[0]
        for member in group.members:
            values = runs[member.seed]
            assert member.seed == chosen[member.index]
            # The tail: the first value that comes back; the entry is there.
            tail = next(n for n in range(m + 1) if values[n] in values[n + 1:n + 1 + m])
            assert (member.tail, member.entry) == (tail, values[tail])
            cycle = _run(b, c, m, first.entry, group.cycle_length + 1)
            assert cycle[group.cycle_length] == first.entry and len(set(cycle[:-1])) == group.cycle_length
            assert cycle[member.position] == member.entry
    # The smallest gap: the least max(a, b) with f^a(s) = f^b(t) over pairs.
    best = None
    for i, s in enumerate(chosen):
        for t in chosen[i + 1:]:
            meets = [max(p, q) for p in range(2 * m) for q in range(2 * m) if runs[s][p] == runs[t][q]]
            if meets:
                best = min(meets) if best is None else min(best, min(meets))
    assert found.smallest_gap == best
    listed = tmp_path / "seeds"
    listed.write_text("".join(f"{s}\n" for s in chosen))
    expected = json.loads(run("--json", "--seeds", listed, "--length", m, b, c, m)[1])["seeds"]
    assert [[(int(x["line"]) - 1, int(x["seed"]), int(x["position"]), x["gap"] and int(x["gap"]), int(x["tail"]),
              int(x["entry"])) for x in g["members"]] for g in expected["groups"]] == \
        [[member._values() for member in group.members] for group in found.groups]
    assert [(tuple(int(v) - 1 for v in o["lines"]), int(o["safe_length"])) for o in expected["overlaps"]] == \
        [(o.indices, o.safe_length) for o in found.overlaps]


def test_seeds_refuses_by_parameter():
    with pytest.raises(ValueError, match=r"^seeds\[1\] = 20 must be below m = 16$"):
        lcgperiod.seeds([1, 20], 5, 3, 16)
    with pytest.raises(ValueError, match=r"^length must be from 1 to 2\*\*128, not 0$"):
        lcgperiod.seeds([1], 5, 3, 16, length=0)
    with pytest.raises(TypeError):
        lcgperiod.seeds([1.5], 5, 3, 16)
