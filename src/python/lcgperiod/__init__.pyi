# Types of lcgperiod; the docstrings are in __init__.py (help(lcgperiod)).
import fractions
import os
import threading
from typing import Callable, Dict, Iterable, List, Literal, Optional, Tuple, Union, overload

import numpy

__version__: str

class _Record:
    def __init__(self, *values: object, **named: object) -> None: ...
    def _asdict(self) -> dict[str, object]: ...
    def to_dict(self) -> dict[str, object]: ...

class Factor(_Record):
    p: int
    e: int

class Condition(_Record):
    name: Literal["gcd_c_m", "primes_of_m_divide_b_minus_1", "four_divides_b_minus_1"]
    met: bool
    witness: Optional[int]

class Cycle(_Record):
    length: int
    count: int

class Analysis(_Record):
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
    numerator: int
    denominator: int
    value: float
    @property
    def fraction(self) -> fractions.Fraction: ...

class Dimension(_Record):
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
    normalisation: Literal["hermite", "hermite_rogers"]

class SearchEntry(_Record):
    rank: int
    b: int
    score: float
    figures: Tuple[float, ...]

class Picture:
    svg: str
    width: Optional[int]
    def __init__(self, svg: str, width: Optional[int] = None) -> None: ...
    def _repr_svg_(self) -> str: ...
    def _repr_html_(self) -> str: ...
    def save(self, path: Union[str, os.PathLike[str]]) -> None: ...

def analyse(b: int, c: int, m: int, x0: Optional[int] = None, *, cycles: bool = False,
            values: int = 0) -> Analysis: ...
def lattice(b: int, m: int, c: int = 0, dimensions: int = 8) -> Lattice: ...
def lattice_many(bs: Iterable[int], m: int, c: int = 0, dimensions: int = 8) -> Dict[str, List[object]]: ...
def window(b: int, c: int, m: int, x: int, y: int, width: int, *, limit: int = 1000000) -> numpy.ndarray: ...
def plot(b: int, c: int, m: int, x0: Optional[int] = None, points: Optional[int] = None,
         window: Optional[Tuple[int, int, int]] = None, *, width: Optional[int] = None) -> Picture: ...
def search(kind: Literal["lcg", "mcg"], modulus: int, *, multiplier_bits: Optional[int] = None,
           dimensions: int = 8, score: Literal["min", "harmonic"] = "min", top: int = 10,
           candidates: Optional[int] = None, seed: Optional[int] = None, threads: Optional[int] = None,
           min_figure: Optional[float] = None, shard: Optional[Tuple[int, int]] = None,
           checkpoint: Optional[Union[str, os.PathLike[str]]] = None,
           progress: Optional[Callable[[int, int, Optional[float]], object]] = None
           ) -> Tuple[SearchEntry, ...]: ...

class Jump(_Record):
    n: int
    a: int
    c: int
    x: Optional[int]

class Distance(_Record):
    x: int
    y: int
    n: Optional[int]
    reason: Optional[Literal["another_cycle", "tail_not_passed"]]

def jump(n: int, b: int, c: int, m: int, x0: Optional[int] = None) -> Jump: ...
def distance(x: int, y: int, b: int, c: int, m: int, *, timeout: float = 10) -> Distance: ...

class SeedMember(_Record):
    index: int
    seed: int
    position: int
    gap: Optional[int]
    tail: int
    entry: int

class SeedGroup(_Record):
    cycle_length: int
    members: Tuple[SeedMember, ...]

class SeedOverlap(_Record):
    indices: Tuple[int, int]
    seeds: Tuple[int, int]
    safe_length: int

class Seeds(_Record):
    count: int
    groups: Tuple[SeedGroup, ...]
    smallest_gap: Optional[int]
    length: Optional[int]
    overlaps: Optional[Tuple[SeedOverlap, ...]]
    overlaps_left_out: bool

def seeds(seeds: Iterable[int], b: int, c: int, m: int, length: Optional[int] = None, *,
          timeout: float = 10) -> Seeds: ...

class Equivalent(_Record):
    m: int
    a: Tuple[int, ...]

class Component(_Record):
    m: int
    a: Tuple[int, ...]
    largest_period: Optional[int]
    full_period: Optional[bool]

class FamilyLattice(_Record):
    modulus: int
    dimensions: Tuple[Dimension, ...]
    min_figure: float
    worst_dimension: int
    harmonic_figure: float
    normalisation: Literal["hermite", "hermite_rogers"]

class FamilyJump(_Record):
    n: int
    matrix: Tuple[Tuple[int, ...], ...]
    state: Optional[Tuple[int, ...]]

class ComponentJump(_Record):
    matrix: Tuple[Tuple[int, ...], ...]
    state: Optional[Tuple[int, ...]]

class CombinedJump(_Record):
    n: int
    components: Tuple[ComponentJump, ...]

class Mrg(_Record):
    family: Literal["mrg"]
    m: int
    a: Tuple[int, ...]
    state: Optional[Tuple[int, ...]]
    period: Optional[int]
    period_note: Optional[str]
    largest_period: Optional[int]
    full_period: Optional[bool]
    def lattice(self, dimensions: int = 8) -> FamilyLattice: ...
    def jump(self, n: int) -> FamilyJump: ...

class Combined(_Record):
    family: Literal["combined"]
    components: Tuple[Component, ...]
    deltas: Tuple[int, ...]
    equivalent: Equivalent
    state: Optional[Tuple[Tuple[int, ...], ...]]
    period: Optional[int]
    period_note: Optional[str]
    largest_period: Optional[int]
    full_period: Optional[bool]
    note: Optional[str]
    def lattice(self, dimensions: int = 8) -> FamilyLattice: ...
    def jump(self, n: int) -> CombinedJump: ...

class Mwc(_Record):
    family: Literal["mwc"]
    a: int
    b: int
    lag: int
    equivalent: Equivalent
    state: Optional[Tuple[int, ...]]
    period: Optional[int]
    period_note: Optional[str]
    largest_period: Optional[int]
    full_period: Optional[bool]
    def lattice(self, dimensions: int = 8) -> FamilyLattice: ...
    def jump(self, n: int) -> FamilyJump: ...

def mrg(m: int, a: Iterable[int], state: Optional[Iterable[int]] = None) -> Mrg: ...
def combined(components: Iterable[Union[Tuple[int, Iterable[int]], Mrg]], deltas: Optional[Iterable[int]] = None,
             states: Optional[Iterable[Iterable[int]]] = None) -> Combined: ...
def mwc(a: int, b: int, lag: int = 1, state: Optional[Iterable[int]] = None) -> Mwc: ...

class BitGenerator:
    capsule: object
    lock: threading.Lock
    def __init__(self, b: int, c: int, m: int, x0: int) -> None: ...
    @property
    def x(self) -> int: ...
    def advance(self, n: int) -> BitGenerator: ...
    def jumped(self, n: int) -> BitGenerator: ...
    @overload
    def random_raw(self, size: None = None, output: bool = True) -> Optional[int]: ...
    @overload
    def random_raw(self, size: int, output: bool = True) -> Optional[numpy.ndarray]: ...
