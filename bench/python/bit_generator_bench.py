#!/usr/bin/python3
"""lcgperiod.BitGenerator against numpy's PCG64, side by side in one run:

  - random_raw(10^7): the raw values alone;
  - Generator(...).random(10^7): doubles through numpy's Generator.

Both for the 2^64 generator (wrap-around multiply) and a prime modulus
2^61 - 1 (128-bit product mod m, two steps a double).

  bit_generator_bench.py PYTHONPATH [RUNS]

Each figure is the median of RUNS runs (5), the sides alternating. Prints
a Markdown table; the ratio is lcgperiod's time over PCG64's.
"""

import statistics
import sys
import time

python_path = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
sys.path.insert(0, python_path)
import numpy  # noqa: E402

import lcgperiod  # noqa: E402

COUNT = 10**7
GENERATORS = {
    "m = 2^64": (6364136223846793005, 1442695040888963407, 2**64, 1),
    "m = 2^61 - 1": (437799614237992725, 0, 2**61 - 1, 1),
}


def timed(work):
    start = time.perf_counter()
    work()
    return time.perf_counter() - start


def side_by_side(ours, theirs):
    times = ([], [])
    for _ in range(runs):
        times[0].append(timed(ours))
        times[1].append(timed(theirs))
    return statistics.median(times[0]), statistics.median(times[1])


print("| Figure | lcgperiod | PCG64 | Ratio |")
print("|---|---|---|---|")
for name, parameters in GENERATORS.items():
    bits, pcg = lcgperiod.BitGenerator(*parameters), numpy.random.PCG64(2026)
    ours, theirs = side_by_side(lambda: bits.random_raw(COUNT), lambda: pcg.random_raw(COUNT))
    print(f"| `random_raw(10**7)`, {name} | {ours:.3f} s | {theirs:.3f} s | {ours / theirs:.2f} |")
    ours_gen = numpy.random.Generator(lcgperiod.BitGenerator(*parameters))
    theirs_gen = numpy.random.Generator(numpy.random.PCG64(2026))
    ours, theirs = side_by_side(lambda: ours_gen.random(COUNT), lambda: theirs_gen.random(COUNT))
    print(f"| `Generator(...).random(10**7)`, {name} | {ours:.3f} s | {theirs:.3f} s | {ours / theirs:.2f} |")
