"""mrg(), combined() and mwc(): what lcg-period --mrg, --combined and --mwc
--json give, field for field; periods, jumps and equivalent generators
against stepping the generators themselves; bad input refused by both, in
Python's terms."""

import itertools
import math
import random

import pytest

import lcgperiod
from test_against_command_line import close

WICHMANN_HILL = [(30269, [171]), (30307, [172]), (30323, [170])]
MRG32K3A = [(4294967087, [0, 1403580, -810728]), (4294944443, [527612, 0, -1370589])]


def description(m, a):
    return f"{m}:" + ",".join(map(str, a))


def numbers(values, separator=","):
    return separator.join(map(str, values))


# (label, Python call, command line): the same generator and state.
CASES = [
    ("mrg prime", lambda: lcgperiod.mrg(7, [3, -2]), ["--mrg", "7:3,-2"]),
    ("mrg state", lambda: lcgperiod.mrg(7, [1, 5], state=[0, 1]), ["--mrg", "7:1,5", "--state", "0,1"]),
    ("mrg composite", lambda: lcgperiod.mrg(35, [2, 3], state=[1, -1]), ["--mrg", "35:2,3", "--state", "1,-1"]),
    ("mrg prime power", lambda: lcgperiod.mrg(9, [1, 1], state=[0, 1]), ["--mrg", "9:1,1", "--state", "0,1"]),
    ("combined wichmann-hill", lambda: lcgperiod.combined(WICHMANN_HILL),
     ["--combined"] + [description(m, a) for m, a in WICHMANN_HILL]),
    ("combined states deltas", lambda: lcgperiod.combined([(5, [2, 3]), (7, [3])], deltas=[1, -1],
                                                          states=[[1, 2], [4]]),
     ["--combined", "5:2,3", "7:3", "--deltas", "1,-1", "--state", "1,2;4"]),
    ("combined mrg32k3a", lambda: lcgperiod.combined(MRG32K3A, deltas=[1, -1]),
     ["--combined"] + [description(m, a) for m, a in MRG32K3A] + ["--deltas", "1,-1"]),
    ("mwc", lambda: lcgperiod.mwc(6, 10), ["--mwc", "6", "10"]),
    ("mwc lag state", lambda: lcgperiod.mwc(3, 16, lag=2, state=[5, 9, 2]),
     ["--mwc", "3", "16", "--lag", "2", "--state", "5,9,2"]),
]


def assert_matches(got, expected, where):
    close(got, expected, where)
    # A key the command line leaves out is None here, and no more.
    for key, value in got.items():
        if key not in expected:
            assert value is None, (where, key)


@pytest.mark.parametrize("label, call, arguments", CASES, ids=[c[0] for c in CASES])
def test_facts_match_json(label, call, arguments, cli):
    (expected,) = cli.run_json("--json", *arguments)
    assert_matches(call().to_dict(), expected, label)


@pytest.mark.parametrize("label, call, arguments", CASES, ids=[c[0] for c in CASES])
def test_jump_matches_json(label, call, arguments, cli):
    n = 2**127 + 12345
    (expected,) = cli.run_json("--json", "--jump", n, *arguments)
    got = call().jump(n).to_dict()
    assert_matches(got, expected["jump"], label)
    for component in got.get("components", []):
        for key, value in component.items():
            if key not in expected["jump"]["components"][0]:
                assert value is None


@pytest.mark.parametrize("label, call, arguments", [CASES[0], CASES[4], CASES[6], CASES[8]],
                         ids=[CASES[i][0] for i in (0, 4, 6, 8)])
def test_lattice_matches_json(label, call, arguments, cli):
    (expected,) = cli.run_json("--json", "--dimensions", 6, *arguments)
    close(call().lattice(dimensions=6).to_dict(), expected["lattice"], label)


# Brute force: every state stepped by the recurrence itself.

def mrg_step(m, a, state):
    return state[1:] + [sum(ai * x for ai, x in zip(a, reversed(state))) % m]


def key(state):
    return tuple(tuple(s) if isinstance(s, list) else s for s in state)


def run_period(step, state):
    """The period of the run from state (its tail walked off first)."""
    seen = {}
    current, n = state, 0
    while key(current) not in seen:
        seen[key(current)] = n
        current, n = step(current), n + 1
    return n - seen[key(current)]


SMALL_MRGS = [(m, a) for m, a in [(5, [2, 3]), (7, [1, 5]), (3, [1, 0, 1]), (11, [7, 2]), (6, [1, 5]), (2, [1, 0, 0, 1])]]
random.seed(20261213)
SMALL_MRGS += [(p, [random.randrange(p) for _ in range(k - 1)] + [random.randrange(1, p)])
               for p, k in [(13, 2), (5, 3), (3, 4), (17, 2)]]


@pytest.mark.parametrize("m, a", SMALL_MRGS, ids=lambda v: str(v))
def test_mrg_periods_against_stepping(m, a):
    k = len(a)
    periods = []
    for state in itertools.product(range(m), repeat=k):
        if not any(state):
            continue
        result = lcgperiod.mrg(m, a, state=list(state))
        expected = run_period(lambda s: mrg_step(m, a, s), list(state))
        if result.period is not None:
            assert result.period == expected, state
        periods.append(expected)
    generator = lcgperiod.mrg(m, a)
    if generator.largest_period is not None:
        assert generator.largest_period == math.lcm(*periods)
    if all(m % p for p in range(2, m)):
        assert generator.full_period == all(p == m**k - 1 for p in periods)
    # A jump is that many steps.
    state = [1] + [0] * (k - 1)
    walked = state
    for n in range(12):
        assert list(generator._jump_one(n)[1] and lcgperiod.mrg(m, a, state=state).jump(n).state) == walked
        walked = mrg_step(m, a, walked)


COMBINATIONS = [([(5, [2, 3]), (7, [3])], [1, 1]), ([(3, [1, 1]), (5, [2]), (7, [3])], [2, -1, 3]),
                ([(11, [7, 2]), (4, [3])], [1, 3])]


@pytest.mark.parametrize("components, deltas", COMBINATIONS, ids=lambda v: str(v))
def test_combined_against_stepping(components, deltas):
    result = lcgperiod.combined(components, deltas=deltas)
    m = math.prod(c for c, _ in components)
    assert result.equivalent.m == m
    k = len(result.equivalent.a)
    states = [[1] + [0] * (len(a) - 1) for _, a in components]
    for first in itertools.product(range(components[0][0]), repeat=len(components[0][1])):
        if not any(first):
            continue
        states[0] = list(first)
        combined = lcgperiod.combined(components, deltas=deltas, states=states)

        def step(all_states):
            return [mrg_step(mj, a, s) for (mj, a), s in zip(components, all_states)]

        if combined.period is not None:
            assert combined.period == run_period(step, [list(s) for s in states])
        # The output w(n) = sum delta_j (m/m_j) x_j(n) mod m follows the
        # equivalent MRG's recurrence.
        current, outputs = [list(s) for s in states], []
        for _ in range(k + 8):
            outputs.append(sum(d * (m // mj) * s[-1] for d, (mj, _), s in zip(deltas, components, current)) % m)
            current = step(current)
        for n in range(k, len(outputs)):
            assert outputs[n] == sum(a * outputs[n - 1 - i] for i, a in enumerate(result.equivalent.a)) % m


def mwc_step(a, b, lag, state):
    x, carry = state[:-1], state[-1]
    t = a * x[0] + carry
    return x[1:] + [t % b, t // b]


@pytest.mark.parametrize("a, b, lag", [(6, 10, 1), (3, 16, 1), (5, 8, 2), (2, 7, 2), (1, 4, 2)], ids=str)
def test_mwc_against_stepping(a, b, lag):
    generator = lcgperiod.mwc(a, b, lag)
    assert generator.equivalent.m == a * b**lag - 1
    assert generator.equivalent.a[0] * b % generator.equivalent.m == 1
    periods = []
    for x in itertools.product(range(b), repeat=lag):
        for carry in range(a):
            state = list(x) + [carry]
            result = lcgperiod.mwc(a, b, lag, state=state)
            expected = run_period(lambda s: mwc_step(a, b, lag, s), state)
            assert result.period == expected, state
            periods.append(expected)
            if len(periods) % 7 == 0:
                walked = state
                for _ in range(5):
                    walked = mwc_step(a, b, lag, walked)
                assert list(result.jump(5).state) == walked
    assert generator.full_period == (max(periods) == generator.equivalent.m - 1)


# (Python call, the command line refused likewise, Python's message).
BAD = [
    (lambda: lcgperiod.mrg(1, [1]), ["--mrg", "1:1"], "m must be from 2 to 2**128, not 1"),
    (lambda: lcgperiod.mrg(7, []), ["--mrg", "7:"], "a must hold 1 to 8 coefficients, not 0"),
    (lambda: lcgperiod.mrg(7, [1] * 9), ["--mrg", "7:" + numbers([1] * 9)], "a must hold 1 to 8 coefficients, not 9"),
    (lambda: lcgperiod.mrg(7, [1, 14]), ["--mrg", "7:1,14"], "the last coefficient a[1] is 0 mod 7"),
    (lambda: lcgperiod.mrg(7, [1, 2**129]), ["--mrg", f"7:1,{2**129}"],
     f"a[1] must be from -2**128 to 2**128, not {2**129}"),
    (lambda: lcgperiod.mrg(7, [1, -2**129]), ["--mrg", f"7:1,-{2**129}"],
     f"a[1] must be from -2**128 to 2**128, not -{2**129}"),
    (lambda: lcgperiod.mrg(7, [1, 2], state=[1]), ["--mrg", "7:1,2", "--state", "1"], "state must hold 2 values, not 1"),
    (lambda: lcgperiod.mrg(7, [1, 2], state=[7, -14]), ["--mrg", "7:1,2", "--state", "7,-14"],
     "state must not be all zero"),
    (lambda: lcgperiod.combined([(7, [3])]), ["--combined", "7:3"], "components must hold two generators or more, not 1"),
    (lambda: lcgperiod.combined([(6, [1]), (9, [2])]), ["--combined", "6:1", "9:2"],
     "the moduli 6 of components[0] and 9 of components[1] are not coprime"),
    (lambda: lcgperiod.combined([(2**100, [3]), (2**100 - 1, [5])]), ["--combined", f"{2**100}:3", f"{2**100 - 1}:5"],
     "the product of the moduli of components is above 2**128"),
    (lambda: lcgperiod.combined([(5, [2]), (7, [1, 0])]), ["--combined", "5:2", "7:1,0"],
     "components[1]: the last coefficient a[1] is 0 mod 7"),
    (lambda: lcgperiod.combined([(5, [2]), (7, [3])], deltas=[1]), ["--combined", "5:2", "7:3", "--deltas", "1"],
     "deltas must hold 2 values, not 1"),
    (lambda: lcgperiod.combined([(5, [2]), (7, [3])], deltas=[1, 14]), ["--combined", "5:2", "7:3", "--deltas", "1,14"],
     "deltas[1] = 0 is not coprime to its modulus 7"),
    (lambda: lcgperiod.combined([(5, [2]), (7, [3])], states=[[1]]), ["--combined", "5:2", "7:3", "--state", "1"],
     "states must hold 2 values, not 1"),
    (lambda: lcgperiod.combined([(5, [2]), (7, [3, 1])], states=[[1], [2]]),
     ["--combined", "5:2", "7:3,1", "--state", "1;2"], "states[1] must hold 2 values, not 1"),
    (lambda: lcgperiod.combined([(5, [2]), (7, [3])], states=[[1], [0]]), ["--combined", "5:2", "7:3", "--state", "1;0"],
     "states[1] must not be all zero"),
    (lambda: lcgperiod.mwc(0, 10), ["--mwc", "0", "10"], "a must be from 1 to 2**128, not 0"),
    (lambda: lcgperiod.mwc(6, 1), ["--mwc", "6", "1"], "b must be from 2 to 2**128, not 1"),
    (lambda: lcgperiod.mwc(6, 10, lag=0), ["--mwc", "6", "10", "--lag", "0"], "lag must be from 1 to 64, not 0"),
    (lambda: lcgperiod.mwc(2**64, 2**64, lag=2), ["--mwc", str(2**64), str(2**64), "--lag", "2"],
     "a*b**lag - 1 is above 2**128"),
    (lambda: lcgperiod.mwc(1, 2), ["--mwc", "1", "2"], "a*b**lag - 1 is below 2"),
    (lambda: lcgperiod.mwc(6, 10, state=[3]), ["--mwc", "6", "10", "--state", "3"], "state must hold 2 values, not 1"),
    (lambda: lcgperiod.mwc(6, 10, state=[10, 0]), ["--mwc", "6", "10", "--state", "10,0"],
     "state[0] = 10 must be below b = 10"),
    (lambda: lcgperiod.mwc(6, 10, state=[1, 6]), ["--mwc", "6", "10", "--state", "1,6"],
     "state[-1] (the carry) = 6 must be below a = 6"),
    (lambda: lcgperiod.mrg(7, [3]).jump(-1), ["--mrg", "7:3", "--jump", "-1"], "n must not be negative, not -1"),
    (lambda: lcgperiod.mrg(7, [3]).lattice(dimensions=33), ["--mrg", "7:3", "--dimensions", "33"],
     "dimensions must be from 2 to 32, not 33"),
]


@pytest.mark.parametrize("call, arguments, message", BAD, ids=lambda v: " ".join(v) if isinstance(v, list) else "")
def test_value_error_names_the_parameter(call, arguments, message, cli):
    cli.complaint(*arguments)  # refused by the command line too
    with pytest.raises(ValueError) as raised:
        call()
    assert str(raised.value) == message
    assert "--" not in str(raised.value) and "^" not in str(raised.value)


@pytest.mark.parametrize("call, message", [
    (lambda: lcgperiod.mrg(7, 3), "a must be a sequence of ints, not int"),
    (lambda: lcgperiod.mrg(7, "12"), "a must be a sequence of ints, not str"),
    (lambda: lcgperiod.mrg(7.0, [3]), "m must be an int, not float"),
    (lambda: lcgperiod.mrg(7, [3, 1.5]), "a[1] must be an int, not float"),
    (lambda: lcgperiod.combined([7, (5, [2])]), "components[0] must be a pair (m, a)"),
    (lambda: lcgperiod.mwc(6, 10, state=[1, "0"]), "state[1] must be an int, not str"),
], ids=str)
def test_type_error_names_the_parameter(call, message):
    with pytest.raises(TypeError) as raised:
        call()
    assert str(raised.value) == message


def test_results_print_short_and_take_their_own_parts():
    w = lcgperiod.combined(WICHMANN_HILL)
    assert lcgperiod.combined(list(w.components[:2]) + [lcgperiod.mrg(30323, [170])]) == w
    assert repr(lcgperiod.mrg(7, [3, -2])) == ("Mrg(family='mrg', m=7, a=(3, 5), state=None, period=3, period_note=None, "
                                              "largest_period=3, full_period=False)")
    assert len(repr(lcgperiod.combined(MRG32K3A, deltas=[1, -1]).jump(10))) < 1000
