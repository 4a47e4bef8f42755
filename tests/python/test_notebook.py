"""Pictures in notebooks: the HTML a notebook shows and exports holds the
<svg> element itself (an XML declaration in the middle of a page stops
jupyter nbconvert), at the width asked for, the height in proportion; and
a real notebook with a plot, executed and exported by Debian's
jupyter-nbconvert, keeps its picture."""

import json
import os
import re
import shutil
import subprocess
import xml.etree.ElementTree as ET

import pytest

import lcgperiod

SVG = "{http://www.w3.org/2000/svg}svg"


def root_of(html):
    assert not html.lstrip().startswith("<?xml"), html[:80]
    assert "<?xml" not in html
    element = ET.fromstring(html)
    assert element.tag == SVG
    return element


@pytest.mark.parametrize("width", [None, 300, 1100, 2200], ids=lambda w: f"width={w}")
def test_the_html_is_the_svg_element_at_the_width_asked_for(width):
    picture = lcgperiod.plot(5, 3, 16, width=width)
    document = ET.fromstring(picture.svg.encode())
    html = picture._repr_html_()
    element = root_of(html)
    # The drawing is the document's, unchanged: only the shown size differs.
    assert element.get("viewBox") == document.get("viewBox")
    assert len(list(element.iter())) == len(list(document.iter()))
    if width is None:
        assert (element.get("width"), element.get("height")) == (document.get("width"), document.get("height"))
    else:
        assert element.get("width") == str(width)
        expected = round(int(document.get("height")) * width / int(document.get("width")))
        assert element.get("height") == str(expected)
    # The picture itself, as --plot writes it, keeps its declaration.
    assert picture.svg.startswith("<?xml")


@pytest.mark.parametrize("width", [0, -5, 2.5, "300", True], ids=repr)
def test_a_width_that_is_no_number_of_pixels_is_refused(width):
    with pytest.raises(ValueError, match="width"):
        lcgperiod.plot(5, 3, 16, width=width)


NOTEBOOK = {
    "cells": [{"cell_type": "code", "execution_count": None, "metadata": {}, "outputs": [],
               "source": "import lcgperiod\nprint(lcgperiod.__file__)\nlcgperiod.plot(5, 3, 16, width=320)"}],
    "metadata": {"kernelspec": {"name": "python3", "display_name": "Python 3", "language": "python"}},
    "nbformat": 4, "nbformat_minor": 5,
}


def test_an_exported_notebook_keeps_its_picture(tmp_path):
    tool = shutil.which("jupyter-nbconvert")
    if tool is None:
        pytest.skip("jupyter-nbconvert is not installed (Debian's jupyter-nbconvert and python3-ipykernel)")
    notebook = tmp_path / "picture.ipynb"
    notebook.write_text(json.dumps(NOTEBOOK), encoding="utf-8")
    package_parent = os.path.dirname(os.path.dirname(os.path.realpath(lcgperiod.__file__)))
    environment = dict(os.environ, PYTHONPATH=package_parent, PYDEVD_DISABLE_FILE_VALIDATION="1",
                       JUPYTER_PLATFORM_DIRS="1", HOME=str(tmp_path), LC_ALL="C.UTF-8")
    done = subprocess.run([tool, "--to", "html", "--execute", "--output-dir", str(tmp_path), str(notebook)],
                          capture_output=True, text=True, timeout=300, env=environment, cwd=tmp_path)
    assert done.returncode == 0, done.stderr[-3000:]
    page = (tmp_path / "picture.html").read_text(encoding="utf-8")
    found = re.findall(r"<svg\b[^>]*>", page)
    assert len(found) == 1, found
    assert 'width="320"' in found[0] and 'viewBox="0 0 ' in found[0], found[0]
    # The kernel ran the module under test, not an installed one.
    assert os.path.join(package_parent, "lcgperiod", "__init__.py") in page
