"""lcgperiod: linear congruential generators x(n+1) = (B*x(n) + C) mod M,
analysed exactly for every modulus M from 1 to 2^128.

This is lcg-period's analysis as Python values:

    analyse(b, c, m, x0=None)        verdict, tail, period, cycles, factors
    lattice(b, m, c=0, dimensions=8) potency, serial correlation, spectral test
    window(b, c, m, x, y, width)     the pairs (x, f(x)) of a window (numpy)
    plot(b, c, m, ...)               the --plot picture (SVG, shown inline)
    search(kind, modulus, ...)       the best multipliers, as --search

Numbers go in and come out as Python ints of any size (no strings, no
floats, except for the figures, which are floats). The fields of every
result are named as the keys of `lcg-period --json`, so its manual page
serves both. Bad input raises ValueError, a missing optional module
(lcg-period-lattice.so for the lattice section and the search,
lcg-period-pari.so for factoring above 2^64) RuntimeError, both with the
command line's message. Every computation runs without the GIL, so threads
run in parallel.

>>> import lcgperiod
>>> lcgperiod.analyse(65539, 0, 2**31, 1).period
536870912
"""

from __future__ import annotations

import dataclasses as _dataclasses
import fractions as _fractions
from typing import Callable, Optional, Tuple

from . import _lcgperiod

__all__ = [
    "analyse", "lattice", "window", "plot", "search",
    "Analysis", "Factor", "Condition", "Cycle", "Lattice", "Dimension",
    "SerialCorrelation", "SearchEntry", "Picture",
]

_frozen = _dataclasses.dataclass(frozen=True, slots=True)


@_frozen
class Factor:
    """A prime power p^e of M."""
    p: int
    e: int


@_frozen
class Condition:
    """A full-period condition: name is gcd_c_m, primes_of_m_divide_b_minus_1
    or four_divides_b_minus_1; witness, when it is not met: gcd(C, M), the
    least prime of M not dividing B - 1, or (B - 1) mod 4."""
    name: str
    met: bool
    witness: Optional[int]


@_frozen
class Cycle:
    """count cycles of this length."""
    length: int
    count: int


@_frozen
class Analysis:
    """The analysis of one generator, as `lcg-period --json`.

    b, c are taken mod M. tail, period and steps are set with x0 (None
    without); the cycle structure (cycles, distinct_cycle_lengths,
    cycle_count, longest_cycle) is set without x0 or with cycles=True;
    cycles is None when there are more than 10,000 distinct lengths.
    carmichael and reaches_carmichael are set for C = 0 mod M; values
    with values=N.
    """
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


@_frozen
class SerialCorrelation:
    """The serial correlation over one whole period, exactly:
    numerator/denominator (reduced), and value as a float."""
    numerator: int
    denominator: int
    value: float

    @property
    def fraction(self) -> _fractions.Fraction:
        """The exact value as a fractions.Fraction."""
        return _fractions.Fraction(self.numerator, self.denominator)


@_frozen
class Dimension:
    """The spectral test in dimension t: nu2 = nu^2 exact, vector a shortest
    dual vector, distance = 1/nu between the hyperplanes, figure f_t, mu
    Knuth's mu_t; planes (fewest hyperplanes) and planes_vector for t <= 8."""
    t: int
    nu2: int
    nu: float
    distance: float
    figure: float
    mu: float
    vector: Tuple[int, ...]
    planes: Optional[int]
    planes_vector: Optional[Tuple[int, ...]]


@_frozen
class Lattice:
    """What `lcg-period --lattice --json` adds to a case: potency (None when
    not defined), serial_correlation (None when not given), and the lattice
    section flattened: modulus (M'), dimensions (t = 2..T), min_figure,
    worst_dimension, harmonic_figure and normalisation ("hermite", or
    "hermite_rogers" above t = 8)."""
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


@_frozen
class SearchEntry:
    """A multiplier of a search's ranking: its rank (1 is the best), b, its
    score and its figures f_2..f_T."""
    rank: int
    b: int
    score: float
    figures: Tuple[float, ...]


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
    (_repr_svg_); .svg is the text; .save(path) writes it atomically."""

    __slots__ = ("svg",)

    def __init__(self, svg: str) -> None:
        self.svg = svg

    def _repr_svg_(self) -> str:
        return self.svg

    def __repr__(self) -> str:
        return f"<lcgperiod.Picture: SVG, {len(self.svg)} characters>"

    def save(self, path) -> None:
        """Writes the picture to path whole or not at all (a temporary file
        renamed over it), never through a planted link. Raises OSError."""
        import os
        _lcgperiod._save(os.fspath(path), self.svg)


def plot(b: int, c: int, m: int, x0: Optional[int] = None, points: Optional[int] = None,
         window: Optional[Tuple[int, int, int]] = None) -> Picture:
    """The picture of `lcg-period --plot FILE [--points N] [--window X Y W]
    B C M [X0]`: without window, `points` successive pairs and triples from
    x0 (1 without it; 4096 or the period by default); with
    window=(x, y, width), the pairs of that window of the graph. The right
    panel shows the lattice in three dimensions.

    Raises ValueError for bad input, RuntimeError when the lattice module
    cannot be loaded.
    """
    return Picture(_lcgperiod._plot(b, c, m, x0, points, window))


def search(kind: str, modulus: int, *, multiplier_bits: Optional[int] = None, dimensions: int = 8,
           score: str = "min", top: int = 10, candidates: Optional[int] = None,
           seed: Optional[int] = None, threads: Optional[int] = None,
           progress: Optional[Callable[[int, int, Optional[float]], object]] = None
           ) -> Tuple[SearchEntry, ...]:
    """The best multipliers, as `lcg-period --search KIND --modulus 2^E ...`:
    kind "lcg" (odd increment) or "mcg" (increment 0), modulus 2^E
    (4 <= E <= 128), multipliers of multiplier_bits bits (default E),
    ranked by score "min" or "harmonic" of f_2..f_dimensions; every
    candidate, or `candidates` of them drawn from `seed`. Runs on
    `threads` threads (default: every core).

    progress(done, total, best) is called at most four times a second and
    once at the end; best is the best score so far or None. Ctrl-C
    (KeyboardInterrupt), or an exception from progress, stops the search
    within a fraction of a second and returns nothing.

    Returns the ranking, best first. Raises ValueError for bad parameters,
    RuntimeError when the lattice module cannot be loaded.
    """
    return _lcgperiod._search(kind, modulus, multiplier_bits, dimensions, score, top, candidates, seed,
                              threads, progress)
