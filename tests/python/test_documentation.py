"""help(lcgperiod) is enough: every public name is documented, and the stubs
declare every one of them with the module's own parameters. The module
tells its version and holds no other public name."""

import ast
import inspect
import os
import re

import lcgperiod


def stub_tree():
    with open(os.path.join(os.path.dirname(lcgperiod.__file__), "__init__.pyi"), encoding="utf-8") as f:
        return ast.parse(f.read())


def test_every_public_name_has_a_docstring():
    for name in lcgperiod.__all__:
        value = getattr(lcgperiod, name)
        assert inspect.getdoc(value) and len(inspect.getdoc(value)) > 20, name


def test_the_stubs_match_the_module():
    tree = stub_tree()
    declared = {node.name: node for node in tree.body if isinstance(node, (ast.FunctionDef, ast.ClassDef))}
    assert set(lcgperiod.__all__) <= set(declared)
    for name in lcgperiod.__all__:
        value = getattr(lcgperiod, name)
        node = declared[name]
        if isinstance(node, ast.FunctionDef):
            stub = [a.arg for a in node.args.args + node.args.kwonlyargs]
            assert stub == list(inspect.signature(value).parameters), name
        elif hasattr(value, "__match_args__"):
            fields = [n.target.id for n in node.body if isinstance(n, ast.AnnAssign)]
            assert fields == list(value.__slots__), name


def test_the_version_is_the_projects():
    project = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "CMakeLists.txt")
    with open(project, encoding="utf-8") as f:
        version = re.search(r"^project\(\S+ VERSION (\S+)", f.read(), re.M).group(1)
    assert lcgperiod.__version__ == version


def test_the_namespace_holds_the_public_names_alone():
    stray = {name for name in vars(lcgperiod) if not name.startswith("_")} - set(lcgperiod.__all__)
    assert not stray
