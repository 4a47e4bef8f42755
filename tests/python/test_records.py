"""The result records as a notebook shows and keeps them: short reprs
(a million values print as a few), IPython's pretty form, and to_dict()
that json.dumps takes and that gives the fields back."""

import json
import re

import pytest

import lcgperiod


def analysis_with_values():
    return lcgperiod.analyse(65539, 0, 2**31, 1, values=10**6)


def test_the_repr_of_a_million_values_is_short():
    a = analysis_with_values()
    text = repr(a)
    assert len(text) < 1000, len(text)
    shown = re.search(r"values=\(([^)]*)\)", text).group(1)
    assert shown.endswith(f"… {10**6 - 6} more")
    assert shown.split(", ")[:6] == [str(v) for v in a.values[:6]]
    # The records in it are cut short as well.
    many = lcgperiod.analyse(3, 0, 2**16)
    assert len(many.cycles) > 10
    assert f"… {len(many.cycles) - 6} more)" in repr(many)
    assert len(repr(many)) < 2000


CASES = [
    pytest.param(lambda: lcgperiod.analyse(5, 3, 16, 1, values=4), id="a few values"),
    pytest.param(lambda: lcgperiod.analyse(5, 3, 16), id="cycles"),
    pytest.param(lambda: lcgperiod.lattice(65539, 2**31), id="lattice"),
    pytest.param(lambda: lcgperiod.jump(7, 5, 3, 16, 1), id="jump"),
]


@pytest.mark.parametrize("make", CASES)
def test_a_short_record_prints_whole_and_evaluates_to_itself(make):
    record = make()
    text = repr(record)
    assert "…" not in text
    assert eval(text, vars(lcgperiod)) == record


@pytest.mark.parametrize("make", [*CASES, pytest.param(analysis_with_values, id="a million values")])
def test_to_dict_is_json_and_gives_the_fields_back(make):
    record = make()
    plain = json.loads(json.dumps(record.to_dict()))
    assert plain == record.to_dict()

    def same(value, kept):
        if isinstance(value, lcgperiod._Record):
            assert list(kept) == list(type(value).__slots__)
            for name in type(value).__slots__:
                same(getattr(value, name), kept[name])
        elif isinstance(value, tuple):
            assert isinstance(kept, list) and len(kept) == len(value)
            for item, kept_item in zip(value, kept):
                same(item, kept_item)
        else:
            assert type(kept) is type(value) and kept == value, (value, kept)

    same(record, plain)


def test_ipython_shows_a_lattice_a_dimension_a_line():
    from IPython.lib.pretty import pretty
    q = lcgperiod.lattice(65539, 2**31, dimensions=20)
    text = pretty(q)
    lines = text.splitlines()
    shown = [line for line in lines if line.lstrip().startswith("Dimension(")]
    assert len(shown) == 6, text
    assert f"… {len(q.dimensions) - 6} more" in text
    assert any(line.strip() == f"min_figure={q.min_figure!r}," for line in lines), text
    assert max(map(len, lines)) < 400
    # Short records fit one line, as their repr.
    assert pretty(lcgperiod.Factor(2, 31)) == "Factor(p=2, e=31)"
