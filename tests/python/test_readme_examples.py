"""The README's Python examples, run as doctests against the built module:
each block of the README marked python is one session, in a folder of its
own (it saves a picture); "..." in an answer stands for any text. A
README without such a block leaves the test uncollected, which
run_pytest.sh refuses."""

import doctest
import os
import re

import pytest

README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")


def sessions():
    with open(README, encoding="utf-8") as f:
        return re.findall(r"^```python\n(.*?)^```", f.read(), re.S | re.M)


@pytest.mark.parametrize("number", range(len(sessions())))
def test_every_answer_is_the_modules(number, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    session = doctest.DocTestParser().get_doctest(sessions()[number], {}, f"README python block {number + 1}",
                                                  README, 0)
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    report = []
    runner.run(session, out=report.append)
    assert runner.failures == 0, "".join(report)
