"""search(checkpoint=...): stopped, resumed, and the uninterrupted ranking
to the last bit; the checkpoint is the command line's, both ways."""

import json
import os
import signal
import subprocess
import sys
import time

import pytest

import lcgperiod
from conftest import run

# Some tenths of a second on two threads, many wakes of the search (each
# 50 ms, the first reporting progress): long enough to be stopped midway.
SEARCH = dict(kind="lcg", modulus=2**64, multiplier_bits=32, candidates=2 * 10**5, seed=7, dimensions=6, top=5)
ARGUMENTS = ["--search", "lcg", "--modulus", str(2**64), "--multiplier-bits", "32", "--candidates", str(2 * 10**5),
             "--seed", "7", "--dimensions", "6", "--top", "5"]


def header(path):
    with open(path) as text:
        return json.loads(text.readline())


@pytest.fixture(scope="module")
def uninterrupted():
    return lcgperiod.search(threads=2, **SEARCH)


def test_a_search_stopped_again_and_again_resumes_to_the_same_ranking(tmp_path, uninterrupted):
    checkpoint = tmp_path / "search.ckpt"

    def stop(done, total, best):
        if done < total:
            raise KeyboardInterrupt

    positions, deadline = [], time.monotonic() + 120
    while True:
        assert time.monotonic() < deadline, positions
        try:
            ranking = lcgperiod.search(threads=2, checkpoint=checkpoint, progress=stop, **SEARCH)
            break
        except KeyboardInterrupt:
            done = int(header(checkpoint)["blocks_done"])
            assert not positions or done >= positions[-1]  # a checkpoint never goes back
            positions.append(done)
    # It was stopped midway, more than once, and its checkpoint moved on.
    assert len(positions) > 1 and positions[-1] > 0, positions
    assert ranking == uninterrupted


def test_ctrl_c_leaves_a_checkpoint_that_both_front_ends_resume(tmp_path, uninterrupted):
    checkpoint = tmp_path / "search.ckpt"
    package = os.path.dirname(os.path.dirname(lcgperiod.__file__))
    script = (
        "import signal, sys, lcgperiod\n"
        "signal.signal(signal.SIGINT, signal.default_int_handler)\n"
        "said = []\n"
        "def progress(done, total, best):\n"
        "    if done and not said:\n"
        "        said.append(print('running', flush=True))\n"
        "try:\n"
        f"    lcgperiod.search(threads=1, checkpoint=sys.argv[1], progress=progress, **{SEARCH!r})\n"
        "    print('finished', flush=True)\n"
        "except KeyboardInterrupt:\n"
        "    print('interrupted', flush=True)\n"
    )
    child = subprocess.Popen([sys.executable, "-c", script, str(checkpoint)], stdout=subprocess.PIPE, text=True,
                             env=dict(os.environ, PYTHONPATH=package))
    try:
        assert child.stdout.readline().strip() == "running"
        child.send_signal(signal.SIGINT)
        out, _ = child.communicate(timeout=30)
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()
    assert out.strip() == "interrupted" and child.returncode == 0
    assert int(header(checkpoint)["blocks_done"]) > 0
    # The command line resumes the checkpoint Python left, to the same end.
    copy = tmp_path / "copy.ckpt"
    copy.write_bytes(checkpoint.read_bytes())
    _, out, _ = run(*ARGUMENTS, "--threads", "2", "--checkpoint", str(copy), "--json")
    entries = [json.loads(line) for line in out.splitlines()[1:]]
    assert [int(e["b"]) for e in entries] == [e.b for e in uninterrupted]
    assert [e["score"] for e in entries] == [e.score for e in uninterrupted]
    # And Python resumes it too.
    assert lcgperiod.search(threads=2, checkpoint=checkpoint, **SEARCH) == uninterrupted


def test_a_checkpoint_of_another_search_or_altered_is_refused(tmp_path):
    checkpoint = tmp_path / "search.ckpt"
    small = dict(kind="mcg", modulus=2**16, multiplier_bits=10, top=3)
    ranking = lcgperiod.search(checkpoint=checkpoint, **small)
    assert lcgperiod.search(checkpoint=checkpoint, **small) == ranking  # a finished one answers again
    with pytest.raises(ValueError, match="from another search"):
        lcgperiod.search(checkpoint=checkpoint, **dict(small, top=4))
    lines = checkpoint.read_text().splitlines(keepends=True)
    lines[1] = lines[1].replace('"score":0.', '"score":0.0', 1)
    checkpoint.write_text("".join(lines))
    with pytest.raises(ValueError, match="no checkpoint of a search"):
        lcgperiod.search(checkpoint=checkpoint, **small)
    with pytest.raises(OSError, match="cannot write the checkpoint"):
        lcgperiod.search(checkpoint=tmp_path / "missing" / "search.ckpt", **small)
