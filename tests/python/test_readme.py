"""The README's session of lcgperiod (its "From Python" section), run as it
stands: every >>> line, its output compared as doctest does ("..." stands
for what the README leaves out)."""

import doctest
import os
import re

README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")


def python_sessions():
    with open(README, encoding="utf-8") as f:
        text = f.read()
    section = text.split("\n## From Python\n", 1)[1].split("\n## ", 1)[0]
    return re.findall(r"^```python\n(.*?)^```$", section, re.M | re.S)


def test_every_example_of_the_python_section_runs_as_shown(tmp_path, monkeypatch):
    sessions = python_sessions()
    assert sessions and all(">>> " in session for session in sessions)
    monkeypatch.chdir(tmp_path)  # the session saves a picture
    parser = doctest.DocTestParser()
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    for number, session in enumerate(sessions):
        test = parser.get_doctest(session, {}, f"README.md, Python session {number + 1}", README, 0)
        result = runner.run(test, out=print)
        assert result.failed == 0, f"{result.failed} of {result.attempted} examples differ (printed above)"
    assert (tmp_path / "randu.svg").read_text(encoding="utf-8").startswith("<?xml")
