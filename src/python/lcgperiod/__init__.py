"""lcgperiod: linear congruential generators x(n+1) = (B*x(n) + C) mod M,
analysed exactly for every modulus M from 1 to 2^128.

This is lcg-period's analysis as Python values:

    analyse(b, c, m, x0=None)        verdict, tail, period, cycles, factors
    lattice(b, m, c=0, dimensions=8) potency, serial correlation, spectral test
    lattice_many(bs, m, c=0, ...)    the same for many multipliers, as columns
    window(b, c, m, x, y, width)     the pairs (x, f(x)) of a window (numpy)
    plot(b, c, m, ...)               the --plot picture (SVG, shown inline)
    search(kind, modulus, ...)       the best multipliers, as --search
    jump(n, b, c, m, x0=None)        the constants of n steps at once, as --jump
    distance(x, y, b, c, m)          the steps from x to y, as --distance
    seeds(seeds, b, c, m, length)    the streams of a list of seeds, as --seeds
    mrg(m, a, state=None)            a multiple recursive generator, as --mrg
    combined(components, ...)        a combination of MRGs, as --combined
    mwc(a, b, lag=1, state=None)     a multiply-with-carry generator, as --mwc
    BitGenerator(b, c, m, x0)        the generator as numpy's bit generator

Numbers go in and come out as Python ints of any size (no strings, no
floats, except for the figures, which are floats). The fields of every
result are named as the keys of `lcg-period --json`, so its manual page
serves both (seeds() gives each seed's index in the list where the command
line gives its line). Bad input raises ValueError naming the parameter, a
missing optional module (lcg-period-lattice.so for the lattice section and
the search, lcg-period-pari.so for factoring above 2^64) RuntimeError with
the module's message. Every computation runs without the GIL, so threads
run in parallel; Ctrl-C stops a distance or a seed list within a fraction
of a second.

>>> import lcgperiod
>>> lcgperiod.analyse(65539, 0, 2**31, 1).period
536870912
"""

from __future__ import annotations

from . import _lcgperiod
from ._version import version as __version__

if False:  # for readers and type checkers only: importing typing costs a start
    import os
    from typing import Callable, Dict, Iterable, List, Optional, Tuple, Union

__all__ = [
    "analyse", "lattice", "lattice_many", "window", "plot", "search",
    "Analysis", "Factor", "Condition", "Cycle", "Lattice", "Dimension",
    "SerialCorrelation", "SearchEntry", "Picture", "Jump", "Distance", "jump", "distance",
    "seeds", "Seeds", "SeedGroup", "SeedMember", "SeedOverlap",
    "mrg", "combined", "mwc", "Mrg", "Combined", "Mwc", "Equivalent", "Component", "FamilyLattice",
    "FamilyJump", "CombinedJump", "ComponentJump", "BitGenerator",
]

# A sequence longer than this is shown by its first _SHOWN items and how
# many more there are: values=10**6 would print megabytes.
_SHOWN = 6
_SHOWN_WHOLE = 10


def _short(value):
    """The repr of a field, its long sequences cut short."""
    if isinstance(value, (tuple, list)) and len(value) > _SHOWN_WHOLE:
        items = ", ".join(map(_short, value[:_SHOWN]))
        opening, closing = ("(", ")") if isinstance(value, tuple) else ("[", "]")
        return f"{opening}{items}, … {len(value) - _SHOWN} more{closing}"
    if isinstance(value, tuple) and value:
        return "(" + ", ".join(map(_short, value)) + ("," if len(value) == 1 else "") + ")"
    return repr(value)


def _plain(value):
    """A field as JSON's types: records as dicts, tuples as lists."""
    if isinstance(value, _Record):
        return value.to_dict()
    if isinstance(value, (tuple, list)):
        return [_plain(item) for item in value]
    return value


class _Record:
    """A frozen record: fields named by __slots__, compared, hashed and
    printed by value, like a frozen dataclass (without the import of
    dataclasses, which costs a notebook's import more than everything
    else). _asdict() gives the fields as a dict."""

    __slots__ = ()

    def __init__(self, *values, **named):
        fields = type(self).__slots__
        if len(values) > len(fields):
            raise TypeError(f"{type(self).__name__} takes {len(fields)} fields")
        given = dict(zip(fields, values))
        for name, value in named.items():
            if name not in fields or name in given:
                raise TypeError(f"{type(self).__name__}: unexpected or repeated field {name!r}")
            given[name] = value
        if len(given) != len(fields):
            missing = [name for name in fields if name not in given]
            raise TypeError(f"{type(self).__name__}: missing fields {missing}")
        for name in fields:
            object.__setattr__(self, name, given[name])

    def __setattr__(self, name, value):
        raise AttributeError(f"cannot assign to field {name!r}: {type(self).__name__} is frozen")

    def __delattr__(self, name):
        raise AttributeError(f"cannot delete field {name!r}: {type(self).__name__} is frozen")

    def _values(self):
        return tuple(getattr(self, name) for name in type(self).__slots__)

    def _asdict(self):
        """The fields as a dict, in order."""
        return {name: getattr(self, name) for name in type(self).__slots__}

    def to_dict(self):
        """The fields as a dict, in order, and so every record in them:
        records become dicts and tuples lists, so that json.dumps takes
        it (ints stay ints, of any size)."""
        return {name: _plain(getattr(self, name)) for name in type(self).__slots__}

    def __repr__(self):
        fields = ", ".join(f"{name}={_short(getattr(self, name))}" for name in type(self).__slots__)
        return f"{type(self).__name__}({fields})"

    def _repr_pretty_(self, printer, cycle):
        """IPython's display: as repr when it fits a line, else a field a
        line and a sequence of records a record a line."""
        name = type(self).__name__
        if cycle:
            printer.text(name + "(...)")
            return
        with printer.group(4, name + "(", ")"):
            for index, field in enumerate(type(self).__slots__):
                if index:
                    printer.text(",")
                printer.breakable("" if index == 0 else " ")
                printer.text(field + "=")
                value = getattr(self, field)
                if isinstance(value, tuple) and len(value) > 1 and isinstance(value[0], _Record):
                    shown = value if len(value) <= _SHOWN_WHOLE else value[:_SHOWN]
                    with printer.group(4, "(", ")"):
                        for position, item in enumerate(shown):
                            if position:
                                printer.text(",")
                            printer.breakable("" if position == 0 else " ")
                            printer.text(repr(item))
                        if len(shown) < len(value):
                            printer.text(",")
                            printer.breakable()
                            printer.text(f"… {len(value) - len(shown)} more")
                else:
                    printer.text(_short(value))

    def __eq__(self, other):
        if type(other) is not type(self):
            return NotImplemented
        return self._values() == other._values()

    def __hash__(self):
        return hash((type(self).__name__, self._values()))

    def __reduce__(self):
        return (type(self), self._values())


class Factor(_Record):
    """A prime power p^e of M."""
    __slots__ = __match_args__ = ("p", "e")
    p: int
    e: int


class Condition(_Record):
    """A full-period condition: name is gcd_c_m, primes_of_m_divide_b_minus_1
    or four_divides_b_minus_1; witness, when it is not met: gcd(C, M), the
    least prime of M not dividing B - 1, or (B - 1) mod 4."""
    __slots__ = __match_args__ = ("name", "met", "witness")
    name: str
    met: bool
    witness: Optional[int]


class Cycle(_Record):
    """count cycles of this length."""
    __slots__ = __match_args__ = ("length", "count")
    length: int
    count: int


class Analysis(_Record):
    """The analysis of one generator, as `lcg-period --json`.

    b, c are taken mod M. tail, period and steps are set with x0 (None
    without); the cycle structure (cycles, distinct_cycle_lengths,
    cycle_count, longest_cycle) is set without x0 or with cycles=True;
    cycles is None when there are more than 10,000 distinct lengths.
    carmichael and reaches_carmichael are set for C = 0 mod M; values
    with values=N.
    """
    __slots__ = __match_args__ = (
        "b", "c", "m", "x0", "factors", "full_period", "conditions", "carmichael", "reaches_carmichael",
        "tail", "period", "steps", "cycles", "distinct_cycle_lengths", "cycle_count", "longest_cycle", "values")
    b: int
    c: int
    m: int
    x0: Optional[int]
    factors: Tuple[Factor, ...]
    full_period: bool
    conditions: Tuple[Condition, ...]
    carmichael: Optional[int]
    reaches_carmichael: Optional[bool]
    tail: Optional[int]
    period: Optional[int]
    steps: Optional[int]
    cycles: Optional[Tuple[Cycle, ...]]
    distinct_cycle_lengths: Optional[int]
    cycle_count: Optional[int]
    longest_cycle: Optional[int]
    values: Optional[Tuple[int, ...]]


class SerialCorrelation(_Record):
    """The serial correlation over one whole period, exactly:
    numerator/denominator (reduced), and value as a float."""
    __slots__ = __match_args__ = ("numerator", "denominator", "value")
    numerator: int
    denominator: int
    value: float

    @property
    def fraction(self):
        """The exact value as a fractions.Fraction."""
        import fractions
        return fractions.Fraction(self.numerator, self.denominator)


class Dimension(_Record):
    """The spectral test in dimension t: nu2 = nu^2 exact, vector a shortest
    dual vector, distance = 1/nu between the hyperplanes, figure f_t, mu
    Knuth's mu_t; planes (fewest hyperplanes) and planes_vector for t <= 8."""
    __slots__ = __match_args__ = ("t", "nu2", "nu", "distance", "figure", "mu", "vector", "planes",
                                  "planes_vector")
    t: int
    nu2: int
    nu: float
    distance: float
    figure: float
    mu: float
    vector: Tuple[int, ...]
    planes: Optional[int]
    planes_vector: Optional[Tuple[int, ...]]


class Lattice(_Record):
    """What `lcg-period --lattice --json` adds to a case: potency (None when
    not defined), serial_correlation (None when not given), and the lattice
    section flattened: modulus (M'), dimensions (t = 2..T), min_figure,
    worst_dimension, harmonic_figure and normalisation ("hermite", or
    "hermite_rogers" above t = 8)."""
    __slots__ = __match_args__ = ("b", "c", "m", "potency", "serial_correlation", "modulus", "dimensions",
                                  "min_figure", "worst_dimension", "harmonic_figure", "normalisation")
    b: int
    c: int
    m: int
    potency: Optional[int]
    serial_correlation: Optional[SerialCorrelation]
    modulus: int
    dimensions: Tuple[Dimension, ...]
    min_figure: float
    worst_dimension: int
    harmonic_figure: float
    normalisation: str


class SearchEntry(_Record):
    """A multiplier of a search's ranking: its rank (1 is the best), b, its
    score and its figures f_2..f_T."""
    __slots__ = __match_args__ = ("rank", "b", "score", "figures")
    rank: int
    b: int
    score: float
    figures: Tuple[float, ...]


class Jump(_Record):
    """The jump of N steps: x(n+N) = (a·x(n) + c) mod M; x is x(N) from
    x0, or None without it."""
    __slots__ = __match_args__ = ("n", "a", "c", "x")
    n: int
    a: int
    c: int
    x: Optional[int]


class SeedMember(_Record):
    """A seed of the list: index (its place in the list given, from 0), the
    seed, the position of its entry point on the cycle from the group's
    first, gap (the steps to the next member's entry, the last's round to
    the first; None for a seed alone on its cycle), tail (0 on the cycle)
    and entry (the entry point, the seed itself on the cycle)."""
    __slots__ = __match_args__ = ("index", "seed", "position", "gap", "tail", "entry")
    index: int
    seed: int
    position: int
    gap: Optional[int]
    tail: int
    entry: int


class SeedGroup(_Record):
    """The seeds on one cycle of length cycle_length, in cycle order."""
    __slots__ = __match_args__ = ("cycle_length", "members")
    cycle_length: int
    members: Tuple[SeedMember, ...]


class SeedOverlap(_Record):
    """Two streams that share a value within the length asked for: their
    indices and seeds, and safe_length, the draws each takes before it
    meets a value of the other."""
    __slots__ = __match_args__ = ("indices", "seeds", "safe_length")
    indices: Tuple[int, int]
    seeds: Tuple[int, int]
    safe_length: int


class Seeds(_Record):
    """Where the streams of a list of seeds lie, as `lcg-period --seeds
    --json` (with index for its line): count seeds in groups by cycle,
    smallest_gap (the least safe length of any two streams, None when no
    two share a cycle), and with length: the overlaps within that many
    draws (at most 100,000; overlaps_left_out when more overlap)."""
    __slots__ = __match_args__ = ("count", "groups", "smallest_gap", "length", "overlaps", "overlaps_left_out")
    count: int
    groups: Tuple[SeedGroup, ...]
    smallest_gap: Optional[int]
    length: Optional[int]
    overlaps: Optional[Tuple[SeedOverlap, ...]]
    overlaps_left_out: bool


class Distance(_Record):
    """The least n >= 0 with f^n(x) = y; n None when y is never reached,
    with the reason "another_cycle" or "tail_not_passed"."""
    __slots__ = __match_args__ = ("x", "y", "n", "reason")
    x: int
    y: int
    n: Optional[int]
    reason: Optional[str]


def jump(n: int, b: int, c: int, m: int, x0: Optional[int] = None) -> Jump:
    """The constants of N steps at once, as `lcg-period --jump N B C M [X0]`:
    a = B^N mod M and c with x(n+N) = (a·x(n) + c) mod M, for any N from 0 to
    2^256 - 1 (O(log N) products, no division by B - 1), and x(N) with x0.

    Raises ValueError for a number out of range.
    """
    return Jump(*_lcgperiod._jump(n, b, c, m, x0))


def distance(x: int, y: int, b: int, c: int, m: int, *, timeout: float = 10) -> Distance:
    """How many steps lead from x to y, as `lcg-period --distance X Y B C M`:
    exact for every M up to 2^128 (by prime powers, discrete logarithms and
    a CRT of moduli that share factors). When y is never reached, n is None
    and reason says why. x and y are states: below m.

    A discrete logarithm beyond machine words gets `timeout` seconds
    (0 < timeout <= 31536000). Ctrl-C (KeyboardInterrupt) stops the call
    within a fraction of a second.

    Raises ValueError for a number out of range, RuntimeError when a
    discrete logarithm cannot finish within timeout (no distance is claimed)
    or the PARI module it needs cannot be loaded.
    """
    return Distance(*_lcgperiod._distance(x, y, b, c, m, float(timeout)))


def seeds(seeds, b: int, c: int, m: int, length: Optional[int] = None, *, timeout: float = 10) -> Seeds:
    """Where the streams of `seeds` (ints below m: a list, any iterable or a
    numpy array) lie, as `lcg-period --seeds FILE [--length L] B C M`: the
    seeds that share a cycle, grouped in cycle order with their positions
    and gaps, the smallest gap, the tails; with length (1 to 2^128) every
    pair of streams that overlaps within that many draws.

    Grouping takes discrete logarithms, each under `timeout` seconds as in
    distance(); Ctrl-C stops the call within a fraction of a second.

    Raises ValueError for a seed not below m or a number out of range,
    RuntimeError when a logarithm cannot finish within timeout or the PARI
    module cannot be loaded.
    """
    count, groups, smallest_gap, draws, overlaps, left_out = _lcgperiod._seeds(
        seeds, b, c, m, length, float(timeout))
    return Seeds(
        count,
        tuple(SeedGroup(cycle_length, tuple(SeedMember(*member) for member in members))
              for cycle_length, members in groups),
        smallest_gap, draws,
        None if overlaps is None else tuple(SeedOverlap(*overlap) for overlap in overlaps),
        left_out)


_lcgperiod._register(Factor=Factor, Condition=Condition, Cycle=Cycle, Analysis=Analysis,
                     SerialCorrelation=SerialCorrelation, Dimension=Dimension, Lattice=Lattice,
                     SearchEntry=SearchEntry)


def analyse(b: int, c: int, m: int, x0: Optional[int] = None, *, cycles: bool = False,
            values: int = 0) -> Analysis:
    """The analysis of x(n+1) = (b*x(n) + c) mod m, as `lcg-period --json B C M [X0]`.

    0 <= b, c, x0 <= 2^128 and 1 <= m <= 2^128. With x0: the tail, the
    period and the steps to the first repeated value, and with values=N
    the first N values (1 <= N <= 10^6). Without x0, or with cycles=True,
    the cycle structure over all m start values. Always the factors of m
    and the full-period verdict with its witnesses.

    Raises ValueError for a number out of range, RuntimeError when m needs
    the PARI module (factoring above 2^64) and it cannot be loaded.
    """
    return _lcgperiod._analyse(b, c, m, x0, cycles, values)


def lattice(b: int, m: int, c: int = 0, dimensions: int = 8) -> Lattice:
    """The lattice quality of the generator, as `lcg-period --lattice
    --dimensions T --json B C M`: the potency, the exact serial correlation
    and the spectral test for t = 2..dimensions (2 <= dimensions <= 32).

    Raises ValueError for bad input, RuntimeError when the lattice module
    (lcg-period-lattice.so) cannot be loaded.
    """
    return _lcgperiod._lattice(b, m, c, dimensions)


def lattice_many(bs: Iterable[int], m: int, c: int = 0, dimensions: int = 8) -> Dict[str, List[object]]:
    """lattice() for many multipliers of one modulus in one call, as
    `lcg-period --batch FILE --lattice` computes them: M factored once, the
    lattices reduced on every core without the GIL. bs is any iterable of
    ints (a list, a range, a numpy array).

    Returns columns, one list a field, in the order of bs: b, c, m,
    potency, serial_correlation (its value, a float, or None), modulus
    (M'), min_figure, worst_dimension, harmonic_figure, normalisation and
    f_2 .. f_<dimensions>; pandas.DataFrame takes them as they are. Raises
    as lattice() does, for the first bad multiplier.
    """
    return _lcgperiod._lattice_many(bs, m, c, dimensions)


def window(b: int, c: int, m: int, x: int, y: int, width: int, *, limit: int = 1_000_000):
    """The pairs (x, f(x)) of the graph of f(x) = (b*x + c) mod m with
    x <= x < x + width and y <= f(x) < y + width, sorted by x, as
    `lcg-period --window X Y W B C M`.

    Returns a numpy array of shape (n, 2): of dtype uint64 when m <= 2^63,
    and of dtype object holding Python ints when m > 2^63. Raises
    ValueError when the window is outside 0..m-1 or holds more than
    `limit` pairs.
    """
    return _lcgperiod._window(b, c, m, x, y, width, limit)


class Picture:
    """An SVG picture of lcg-period --plot. Jupyter shows it inline
    (_repr_html_: the <svg> element itself, width pixels wide when width is
    given, its height in proportion; _repr_svg_: the document), and so do
    the HTML pages that jupyter nbconvert makes of a notebook; .svg is the
    text, byte for byte as --plot writes it; .save(path) writes it
    atomically."""

    __slots__ = ("svg", "width")

    def __init__(self, svg: str, width: Optional[int] = None) -> None:
        if width is not None and (not isinstance(width, int) or isinstance(width, bool) or width < 1):
            raise ValueError(f"width must be a whole number of pixels, at least 1, not {width!r}")
        self.svg = svg
        self.width = width

    def _repr_svg_(self) -> str:
        return self.svg

    def _repr_html_(self) -> str:
        # An HTML page holds the element, not the document: no XML
        # declaration before it. The width and height of the root are the
        # size shown; its viewBox keeps the drawing's own coordinates.
        import re
        element = re.sub(r"\A\s*<\?xml[^>]*\?>\s*", "", self.svg)
        if self.width is None:
            return element
        root = re.search(r"<svg\b[^>]*>", element)
        if root is None:
            return element
        tag = root.group(0)
        width = re.search(r'\swidth="([0-9.]+)"', tag)
        height = re.search(r'\sheight="([0-9.]+)"', tag)
        if width is None or height is None or float(width.group(1)) <= 0:
            return element
        shown_height = round(float(height.group(1)) * self.width / float(width.group(1)))
        tag = tag.replace(width.group(0), f' width="{self.width}"', 1)
        tag = tag.replace(height.group(0), f' height="{shown_height}"', 1)
        return element[:root.start()] + tag + element[root.end():]

    def __repr__(self) -> str:
        return f"<lcgperiod.Picture: SVG, {len(self.svg)} characters>"

    def save(self, path) -> None:
        """Writes the picture to path whole or not at all (a temporary file
        renamed over it), never through a planted link. Raises OSError."""
        import os
        _lcgperiod._save(os.fspath(path), self.svg)


def plot(b: int, c: int, m: int, x0: Optional[int] = None, points: Optional[int] = None,
         window: Optional[Tuple[int, int, int]] = None, *, width: Optional[int] = None) -> Picture:
    """The picture of `lcg-period --plot FILE [--points N] [--window X Y W]
    B C M [X0]`: without window, `points` successive pairs and triples from
    x0 (1 without it; 4096 or the period by default); with
    window=(x, y, width), the pairs of that window of the graph. The right
    panel shows the lattice in three dimensions. width (pixels) is the size
    a notebook shows it at (its height in proportion); the SVG is the same.

    Raises ValueError for bad input, RuntimeError when the lattice module
    cannot be loaded.
    """
    return Picture(_lcgperiod._plot(b, c, m, x0, points, window), width)


def search(kind: str, modulus: int, *, multiplier_bits: Optional[int] = None, dimensions: int = 8,
           score: str = "min", top: int = 10, candidates: Optional[int] = None,
           seed: Optional[int] = None, threads: Optional[int] = None,
           min_figure: Optional[float] = None, shard: Optional[Tuple[int, int]] = None,
           checkpoint: Optional[Union[str, os.PathLike[str]]] = None,
           progress: Optional[Callable[[int, int, Optional[float]], object]] = None
           ) -> Tuple[SearchEntry, ...]:
    """The best multipliers, as `lcg-period --search KIND --modulus M ...`:
    kind "lcg" (the full-period multipliers of the largest potency, C
    coprime to M) or "mcg" (C = 0, the multipliers of order lambda(M)), any
    modulus 5 <= M <= 2^128, multipliers of multiplier_bits bits (default:
    every one), ranked by score "min" or "harmonic" of f_2..f_dimensions,
    among those whose every f_t is at least min_figure (0 < F < 1) when it
    is given; every candidate, or those among `candidates` positions drawn
    from `seed`. shard=(i, n) takes the i-th of n equal parts of those
    candidates (1 <= i <= n <= 10^6), as --shard I/N: the rankings of the n
    shards merge into the whole one. Runs on `threads` threads (default:
    every core).

    checkpoint=path, as --checkpoint FILE: the search resumes from the file
    when it is there (its header and every figure proved again), and writes
    it every few seconds and when it stops, so that a search stopped and
    run again gives the uninterrupted ranking to the last bit.

    progress(done, total, best) is called at most four times a second and
    once at the end (done counts what a checkpoint held); best is the best
    score so far or None. Ctrl-C (KeyboardInterrupt), or an exception from
    progress, stops the search within a fraction of a second, writes the
    checkpoint and returns nothing.

    Returns the ranking, best first. Raises ValueError for bad parameters
    or a checkpoint of another search or one that does not prove itself,
    OSError for a checkpoint that cannot be read or written, RuntimeError
    when the lattice module cannot be loaded.
    """
    return _lcgperiod._search(kind, modulus, multiplier_bits, dimensions, score, top, candidates, seed,
                              threads, min_figure, shard, checkpoint, progress)


# The generator families: multiple recursive generators, combinations of
# them and multiply-with-carry generators, as `lcg-period --mrg`,
# `--combined` and `--mwc` give them.


class Equivalent(_Record):
    """The equivalent generator: the MRG of modulus m and coefficients a
    (a combination's), or the MCG of modulus m and multiplier a[0] (a
    multiply-with-carry generator's)."""
    __slots__ = __match_args__ = ("m", "a")
    m: int
    a: Tuple[int, ...]


class Component(_Record):
    """A component of a combination: its modulus m, its coefficients a
    (reduced mod m), the largest period over its states (None when not
    available) and its full-period verdict (None for a composite m)."""
    __slots__ = __match_args__ = ("m", "a", "largest_period", "full_period")
    m: int
    a: Tuple[int, ...]
    largest_period: Optional[int]
    full_period: Optional[bool]


class FamilyLattice(_Record):
    """The spectral test of a family's output u(n) for t = 2..T, as the
    `lattice` field of `lcg-period --mrg ... --lattice --json`: modulus (the
    equivalent generator's), dimensions, min_figure, worst_dimension,
    harmonic_figure and normalisation."""
    __slots__ = __match_args__ = ("modulus", "dimensions", "min_figure", "worst_dimension", "harmonic_figure",
                                  "normalisation")
    modulus: int
    dimensions: Tuple[Dimension, ...]
    min_figure: float
    worst_dimension: int
    harmonic_figure: float
    normalisation: str


class FamilyJump(_Record):
    """The jump of n steps of an MRG or a multiply-with-carry generator:
    matrix is A^n mod m acting on the state as a column, oldest first (for
    a multiply-with-carry generator the 1x1 matrix b^-n of its MCG), state
    the state n steps on (None without a state)."""
    __slots__ = __match_args__ = ("n", "matrix", "state")
    n: int
    matrix: Tuple[Tuple[int, ...], ...]
    state: Optional[Tuple[int, ...]]


class ComponentJump(_Record):
    """A component's jump in a CombinedJump: its matrix A_j^n and state."""
    __slots__ = __match_args__ = ("matrix", "state")
    matrix: Tuple[Tuple[int, ...], ...]
    state: Optional[Tuple[int, ...]]


class CombinedJump(_Record):
    """The jump of n steps of a combination: one ComponentJump a component."""
    __slots__ = __match_args__ = ("n", "components")
    n: int
    components: Tuple[ComponentJump, ...]


class _Family(_Record):
    """What the three families share: lattice(), jump() and plot()."""

    __slots__ = ()

    def _description(self):
        raise NotImplementedError

    def lattice(self, dimensions: int = 8) -> FamilyLattice:
        """The spectral test of the output for t = 2..dimensions (2 to 32),
        as --lattice --dimensions T. Raises ValueError for bad dimensions,
        RuntimeError when the lattice module cannot be loaded."""
        return FamilyLattice(*_lcgperiod._family_lattice(self.family, self._description(), dimensions))

    def _jump(self, n):
        return _lcgperiod._family_jump(self.family, self._description(), n)


class Mrg(_Family):
    """A multiple recursive generator x(n) = (a1*x(n-1) + ... + ak*x(n-k))
    mod m, as `lcg-period --mrg M:A1,...,Ak [--state X1,...,Xk] --json`:
    a reduced mod m, the state (oldest first) or None, period (from the
    state, or the largest without one; None when not available, then
    period_note says why), largest_period and full_period (every nonzero
    state has period m^k - 1; None for a composite m)."""
    __slots__ = __match_args__ = ("family", "m", "a", "state", "period", "period_note", "largest_period",
                                  "full_period")
    family: str
    m: int
    a: Tuple[int, ...]
    state: Optional[Tuple[int, ...]]
    period: Optional[int]
    period_note: Optional[str]
    largest_period: Optional[int]
    full_period: Optional[bool]

    def _description(self):
        return (self.m, self.a, self.state)

    def jump(self, n: int) -> FamilyJump:
        """A^n mod m and the state n steps on (0 <= n < 2^256), as --jump N."""
        return FamilyJump(*self._jump_one(n))

    def _jump_one(self, n):
        steps, matrices, states = self._jump(n)
        return steps, matrices[0], None if states is None else states[0]


class Combined(_Family):
    """A combination of MRGs with pairwise coprime moduli, its output
    u(n) = (d1*x1(n)/m1 + ... + dJ*xJ(n)/mJ) mod 1, as `lcg-period
    --combined ... --json`: components, deltas (reduced), equivalent (the
    MRG of modulus m1*...*mJ with the same output), state (one tuple a
    component, or None), period (the lcm of the components' periods from
    the states, or the largest), period_note, largest_period, full_period
    (every component has full period) and note (for MRG32k3a: how its
    published output differs)."""
    __slots__ = __match_args__ = ("family", "components", "deltas", "equivalent", "state", "period", "period_note",
                                  "largest_period", "full_period", "note")
    family: str
    components: Tuple[Component, ...]
    deltas: Tuple[int, ...]
    equivalent: Equivalent
    state: Optional[Tuple[Tuple[int, ...], ...]]
    period: Optional[int]
    period_note: Optional[str]
    largest_period: Optional[int]
    full_period: Optional[bool]
    note: Optional[str]

    def _description(self):
        return (tuple((c.m, c.a) for c in self.components), self.deltas, self.state)

    def jump(self, n: int) -> CombinedJump:
        """Each component's A_j^n and state n steps on, as --jump N."""
        steps, matrices, states = self._jump(n)
        return CombinedJump(steps, tuple(ComponentJump(matrix, None if states is None else states[j])
                                         for j, matrix in enumerate(matrices)))


class Mwc(_Family):
    """A multiply-with-carry generator x(n) = (a*x(n-lag) + c(n-1)) mod b,
    as `lcg-period --mwc A B [--lag R] --json`: equivalent (its MCG of
    modulus a*b^lag - 1 and multiplier b^-1), state (lag values and the
    carry, or None), period, period_note, largest_period and full_period
    (the largest period is m - 1)."""
    __slots__ = __match_args__ = ("family", "a", "b", "lag", "equivalent", "state", "period", "period_note",
                                  "largest_period", "full_period")
    family: str
    a: int
    b: int
    lag: int
    equivalent: Equivalent
    state: Optional[Tuple[int, ...]]
    period: Optional[int]
    period_note: Optional[str]
    largest_period: Optional[int]
    full_period: Optional[bool]

    def _description(self):
        return (self.a, self.b, self.lag, self.state)

    def jump(self, n: int) -> FamilyJump:
        """b^-n mod m (the MCG's 1x1 matrix) and the state n steps on."""
        steps, matrices, state = self._jump(n)
        return FamilyJump(steps, matrices[0], state)


def mrg(m: int, a, state=None) -> Mrg:
    """The multiple recursive generator of modulus m (2 to 2^128) and
    coefficients a = (a1, ..., ak), 1 <= k <= 8, of either sign (taken mod
    m; ak must not be 0 mod m), from a state (k values, oldest first, not
    all zero) or over every state: its periods and full-period verdict.

    Raises ValueError naming the parameter (a[2], state[0], ...),
    TypeError for what is no int or no sequence.
    """
    generator, state, period, note, largest, full, _, _, _ = _lcgperiod._family("mrg", (m, a, state))
    return Mrg("mrg", generator[0], generator[1], state, period, note, largest, full)


def combined(components, deltas=None, states=None) -> Combined:
    """The combination of two or more MRGs: components a sequence of
    (m, a) pairs (or Mrg results, or a Combined's components) with pairwise coprime moduli whose product
    is at most 2^128, deltas one unit mod each modulus (default all 1),
    states one state a component. Wichmann and Hill's generator is
    combined([(30269, [171]), (30307, [172]), (30323, [170])]).

    Raises ValueError naming the parameter, TypeError for what is no int
    or no sequence.
    """
    if not isinstance(components, (str, bytes)) and hasattr(components, "__iter__"):
        components = [(c.m, c.a) if isinstance(c, (Mrg, Component)) else c for c in components]
    generator, state, period, note, largest, full, equivalent, facts, text = _lcgperiod._family(
        "combined", (components, deltas, states))
    pairs, reduced = generator
    listed = tuple(Component(m, a, most, verdict) for (m, a), (most, verdict) in zip(pairs, facts))
    return Combined("combined", listed, reduced, Equivalent(*equivalent), state, period, note, largest, full, text)


def mwc(a: int, b: int, lag: int = 1, state=None) -> Mwc:
    """The multiply-with-carry generator of multiplier a >= 1, base b >= 2
    and lag 1 to 64 (a*b^lag - 1 from 2 to 2^128), from a state (lag values
    below b, oldest first, then the carry below a) or over every state.

    Raises ValueError naming the parameter, TypeError for what is no int.
    """
    generator, state, period, note, largest, full, equivalent, _, _ = _lcgperiod._family("mwc", (a, b, lag, state))
    return Mwc("mwc", generator[0], generator[1], generator[2], Equivalent(*equivalent), state, period, note, largest,
               full)


def _ints(**arguments):
    """The arguments as ints, else TypeError naming the first that is none."""
    import operator
    values = []
    for name, value in arguments.items():
        try:
            values.append(operator.index(value))
        except TypeError:
            raise TypeError(f"{name} must be an int, not {type(value).__name__}") from None
    return values


class BitGenerator:
    """The generator x(n+1) = (b*x(n) + c) mod m from x0, as numpy's bit
    generator: numpy.random.Generator(BitGenerator(b, c, m, x0)) draws from
    it. m runs from 1 to 2^64 (a larger m raises ValueError naming m); b, c
    and x0 are taken mod m, as everywhere in lcgperiod.

    Each draw steps the generator once and gives its new value x:

      m = 2^64   the 64-bit (and raw) value is x itself, the 32-bit value
                 its high half x >> 32
      m < 2^64   the raw value is x (below m), the 32-bit value
                 floor(x * 2^32 / m), and the 64-bit value two 32-bit
                 values of two steps, the first the high half; below
                 m = 2^32 a 32-bit value takes only m values
      double     the high 53 bits of a 64-bit value, times 2^-53

    The low bits of a power-of-two modulus are weak: bit k of x (from 0)
    is a generator mod 2^(k+1) of its own, so its period is at most
    2^(k+1) (the lowest bit of a full-period generator alternates). The
    high bits alone feed the 32-bit values and the doubles.

    advance(n) and jumped(n) step n times at once by the exact jump (n
    from 0 to 2^256 - 1). Bad arguments raise ValueError naming the
    parameter, TypeError for what is no int.

    >>> import numpy, lcgperiod
    >>> bits = lcgperiod.BitGenerator(6364136223846793005, 1442695040888963407, 2**64, 1)
    >>> [int(v) for v in bits.random_raw(2)]
    [7806831264735756412, 9396908728118811419]
    >>> numpy.random.Generator(lcgperiod.BitGenerator(69069, 1, 2**32, 1)).integers(0, 100, 5).tolist()
    [0, 11, 76, 17, 90]
    """

    __slots__ = ("_core", "capsule", "lock", "__weakref__")

    def __init__(self, b: int, c: int, m: int, x0: int) -> None:
        import threading
        _ints(b=b, c=c, m=m, x0=x0)
        self._core = _lcgperiod._BitGenerator(b, c, m, x0)
        self.capsule = self._core.capsule()
        self.lock = threading.Lock()

    @property
    def x(self) -> int:
        """The current value: the next draw steps from it."""
        return self._core.x

    def advance(self, n: int) -> "BitGenerator":
        """Steps n times at once; returns the generator itself."""
        _ints(n=n)
        with self.lock:
            self._core.advance(n)
        return self

    def jumped(self, n: int) -> "BitGenerator":
        """A new generator n steps ahead of this one, which stays."""
        b, c, m = self._core.parameters()
        return BitGenerator(b, c, m, self.x).advance(n)

    def random_raw(self, size: Optional[int] = None, output: bool = True):
        """The next raw values (one step each) as numpy.uint64: one as an
        int without size, else an array of size values."""
        count = 1 if size is None else _ints(size=size)[0]
        with self.lock:
            values = self._core.random_raw(count)
        if not output:
            return None
        return int(values[0]) if size is None else values

    def __repr__(self) -> str:
        b, c, m = self._core.parameters()
        return f"lcgperiod.BitGenerator(b={b}, c={c}, m={m}, x0={self.x})"


# The future import above binds a name of its own; the module's names are
# its functions and classes alone.
del annotations
