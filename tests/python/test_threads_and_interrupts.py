"""Threads in parallel, Ctrl-C during a search, and the atomic save."""

import faulthandler
import os
import signal
import threading
import time

import pytest

import lcgperiod

MULTIPLIERS = [6364136223846793005, 2862933555777941757, 3935559000370003845, 3202034522624059733,
               2**63 + 5, 1181783497276652981, 0x5851F42D4C957F2D, 0xD1342543DE82EF95]


def lattices(dimensions):
    return [lcgperiod.lattice(b, 2**64, 1, dimensions=dimensions) for b in MULTIPLIERS]


def test_two_threads_calling_lattice_give_what_one_gives():
    alone = lattices(12)
    results, faults = {}, []
    start = threading.Barrier(2)

    def work(name):
        try:
            start.wait()
            results[name] = [lattices(12) for _ in range(3)]
        except BaseException as fault:  # noqa: B902 - reported below
            faults.append(fault)

    threads = [threading.Thread(target=work, args=(n,)) for n in ("first", "second")]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert not faults
    for runs in results.values():
        for run in runs:
            assert run == alone


def test_wide_analyses_from_threads_share_pari():
    # Each of these factors above 2^64 through PARI, which has one thread.
    cases = [(3, 0, (2**61 - 1) * (2**67 - 1)), (2, 0, 2**127 - 1), (5, 1, 2**89 - 1 + 2**100)]
    alone = [lcgperiod.analyse(*case) for case in cases]
    out = [None] * 6

    def work(i):
        out[i] = [lcgperiod.analyse(*case) for case in cases]

    threads = [threading.Thread(target=work, args=(i,)) for i in range(6)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert out == [alone] * 6


def test_the_gil_is_free_during_a_lattice():
    ticks = 0
    done = threading.Event()

    def count():
        nonlocal ticks
        while not done.is_set():
            ticks += 1
            time.sleep(0.001)

    counter = threading.Thread(target=count)
    counter.start()
    try:
        begun = time.monotonic()
        lcgperiod.lattice(0x2360ED051FC65DA44385DF649FCCF645, 2**128, 1, dimensions=24)
        spent = time.monotonic() - begun
    finally:
        done.set()
        counter.join()
    if spent > 0.05:  # long enough to tell
        assert ticks >= 5, (ticks, spent)


def native_threads():
    return len(os.listdir("/proc/self/task"))


def test_ctrl_c_stops_a_search_within_a_second():
    lcgperiod.search("lcg", 2**16, multiplier_bits=6)  # loads the module and its threads
    before = native_threads()
    sent = []

    def interrupt():
        time.sleep(0.5)
        sent.append(time.monotonic())
        os.kill(os.getpid(), signal.SIGINT)

    # Run in the background of a shell without job control, the suite
    # inherits SIGINT ignored: Python's own handler goes in for this test,
    # and a search that the interrupt fails to stop ends the whole run
    # (with every thread's stack) within a minute, never hangs it.
    previous = signal.signal(signal.SIGINT, signal.default_int_handler)
    faulthandler.dump_traceback_later(60, exit=True)
    killer = threading.Thread(target=interrupt)
    killer.start()
    calls = []
    try:
        with pytest.raises(KeyboardInterrupt):
            # Years of work: only the interrupt ends it.
            lcgperiod.search("lcg", 2**128, multiplier_bits=128, dimensions=8, threads=2,
                             progress=lambda *a: calls.append(a))
    finally:
        faulthandler.cancel_dump_traceback_later()
        signal.signal(signal.SIGINT, previous)
    stopped = time.monotonic()
    killer.join()
    assert stopped - sent[0] < 1.0
    # A joined thread leaves /proc/self/task a moment after its join.
    deadline = time.monotonic() + 10
    while native_threads() > before and time.monotonic() < deadline:
        time.sleep(0.01)
    assert native_threads() <= before
    assert calls and all(done < total for done, total, _ in calls)
    # At most four a second.
    assert len(calls) <= 4 * 0.6 + 1


def test_an_exception_from_progress_stops_the_search():
    class Enough(Exception):
        pass

    def progress(done, total, best):
        raise Enough

    with pytest.raises(Enough):
        lcgperiod.search("mcg", 2**128, multiplier_bits=100, dimensions=12, progress=progress)


def test_save_is_atomic_and_follows_no_link(tmp_path):
    picture = lcgperiod.plot(5, 3, 16)
    target = tmp_path / "picture.svg"
    picture.save(target)
    assert target.read_text() == picture.svg
    # A planted link is refused, as the command line refuses it: neither
    # written through nor replaced.
    victim = tmp_path / "victim"
    victim.write_text("untouched")
    link = tmp_path / "link.svg"
    link.symlink_to(victim)
    with pytest.raises(OSError) as raised:
        picture.save(str(link))
    assert "symbolic link" in str(raised.value)
    assert victim.read_text() == "untouched"
    assert link.is_symlink() and os.readlink(link) == str(victim)
    # A file that cannot be written leaves nothing behind.
    with pytest.raises(OSError) as raised:
        picture.save(tmp_path / "missing" / "picture.svg")
    assert "cannot write the picture" in str(raised.value)
    assert sorted(p.name for p in tmp_path.iterdir()) == ["link.svg", "picture.svg", "victim"]


# A prime modulus whose p - 1 has a prime near 2^126: the discrete
# logarithm of this distance goes to PARI and takes seconds.
HARD_PRIME = 2**127 + 8799
HARD_DISTANCE = (1, 123456789, 5, 0, HARD_PRIME)


def test_ctrl_c_stops_a_distance():
    import subprocess
    import sys
    package = os.path.dirname(os.path.dirname(lcgperiod.__file__))
    script = (
        "import signal, sys, lcgperiod\n"
        "signal.signal(signal.SIGINT, signal.default_int_handler)\n"
        "print('started', flush=True)\n"
        "try:\n"
        f"    lcgperiod.distance(*{HARD_DISTANCE!r}, timeout=3600)\n"
        "except KeyboardInterrupt:\n"
        "    print('interrupted', flush=True)\n"
    )
    environment = dict(os.environ, PYTHONPATH=package)
    child = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE, text=True, env=environment)
    try:
        assert child.stdout.readline().strip() == "started"
        # The logarithm runs in a process of its own: once it is there,
        # the call is inside the library.
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            children = ""
            for task in os.listdir(f"/proc/{child.pid}/task"):
                with open(f"/proc/{child.pid}/task/{task}/children") as listed:
                    children += listed.read()
            if children.strip():
                break
            time.sleep(0.01)
        else:
            pytest.fail("the distance never reached its discrete logarithm")
        child.send_signal(signal.SIGINT)
        # An hour's timeout: only the interrupt ends the call this soon.
        out, _ = child.communicate(timeout=30)
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()
    assert out.strip() == "interrupted"
    assert child.returncode == 0


def test_a_tiny_timeout_claims_no_distance():
    with pytest.raises(RuntimeError, match=r"did not finish within timeout = 0\.05 s.*No distance is claimed"):
        lcgperiod.distance(*HARD_DISTANCE, timeout=0.05)
    from conftest import run
    status, _, err = run("--distance", "1", "123456789", "--timeout", "0.05", "5", "0", str(HARD_PRIME), check=False)
    assert status == 3
    assert "did not finish within 0.05 s" in err


@pytest.mark.parametrize("timeout", [0, -1, 31536001, float("nan")])
def test_timeout_out_of_range_is_a_value_error(timeout):
    with pytest.raises(ValueError, match="timeout must be"):
        lcgperiod.distance(1, 2, 5, 3, 16, timeout=timeout)
