#!/usr/bin/python3
"""The Python module's speed goals, measured side by side with lcg-period:

  - analyse() of a 2^64 generator called 10^5 times in a loop, against the
    same 10^5 cases through `lcg-period --batch --json` (goal: <= 1.5x);
  - lattice() of 1,000 random 64-bit multipliers in a loop, against
    `lcg-period --batch --lattice --json` of the same (goal: <= 1.2x);
  - `import lcgperiod` in a fresh interpreter, against `import fpylll` and
    `import cypari2` (Debian's python3-fpylll and python3-cypari2).

  lcgperiod_bench.py LCG_PERIOD PYTHONPATH [RUNS]

Each figure is the median of RUNS runs (5), the two sides alternating.
Prints Markdown tables.
"""

import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

program, python_path = sys.argv[1], sys.argv[2]
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
sys.path.insert(0, python_path)
import lcgperiod  # noqa: E402

rng = random.Random(2026)
environment = dict(os.environ, LC_ALL="C")
# Imports timed as a user has them: from byte code compiled once.
environment.pop("PYTHONDONTWRITEBYTECODE", None)


def timed(action):
    begun = time.perf_counter()
    action()
    return time.perf_counter() - begun


def batch(path, *options):
    with open(os.devnull, "wb") as sink:
        subprocess.run([program, *options, "--json", "--batch", path], stdout=sink, check=True, env=environment)


def compare(name, cases, python_side, options, goal):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        for case in cases:
            f.write(" ".join(map(str, case)) + "\n")
        path = f.name
    try:
        python_times, batch_times = [], []
        for _ in range(runs):
            python_times.append(timed(lambda: python_side(cases)))
            batch_times.append(timed(lambda: batch(path, *options)))
    finally:
        os.unlink(path)
    p, b = statistics.median(python_times), statistics.median(batch_times)
    ratio = p / b
    print(f"| {name} | {len(cases):,} | {p * 1e3:.0f} ms ({p / len(cases) * 1e6:.2f} µs a call) | "
          f"{b * 1e3:.0f} ms | {ratio:.2f} | {goal:.1f} | {'met' if ratio <= goal else 'NOT MET'} |")


def analyse_loop(cases):
    analyse = lcgperiod.analyse
    for b, c, m, x0 in cases:
        analyse(b, c, m, x0)


def lattice_loop(cases):
    lattice = lcgperiod.lattice
    for b, c, m in cases:
        lattice(b, m, c)


print("| Work | Cases | lcgperiod in a loop | lcg-period --batch --json | Ratio | Goal | |")
print("|---|---:|---:|---:|---:|---:|---|")
analyses = [(rng.getrandbits(64), rng.getrandbits(64) | 1, 2**64, rng.getrandbits(64)) for _ in range(100_000)]
compare("analyse, M = 2^64", analyses, analyse_loop, [], 1.5)
multipliers = [(rng.getrandbits(64) | 1, 1, 2**64) for _ in range(1000)]
lcgperiod.lattice(5, 2**64, 1)  # the module loaded, as a notebook has it after its first call
compare("lattice, t = 2..8, M = 2^64", multipliers, lattice_loop, ["--lattice"], 1.2)


def import_time(module):
    code = f"import time; t = time.perf_counter(); import {module}; print(time.perf_counter() - t)"
    times = []
    subprocess.run([sys.executable, "-c", f"import {module}"], capture_output=True,
                   env=dict(environment, PYTHONPATH=python_path))  # its byte code compiled
    for _ in range(runs * 2):
        done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                              env=dict(environment, PYTHONPATH=python_path))
        if done.returncode != 0:
            return None
        times.append(float(done.stdout))
    return statistics.median(times)


print()
print("| import in a fresh python3 | Time |")
print("|---|---:|")
for module in ("lcgperiod", "fpylll", "cypari2", "numpy"):
    t = import_time(module)
    print(f"| import {module} | {'not installed' if t is None else f'{t * 1e3:.1f} ms'} |")
# The yardstick: the plain command, a whole process, started from Python.
command = [program, "5", "3", "16"]
print(f"| lcg-period 5 3 16, the whole process | "
      f"{statistics.median(timed(lambda: subprocess.run(command, capture_output=True)) for _ in range(runs * 4)) * 1e3:.1f} ms |")
