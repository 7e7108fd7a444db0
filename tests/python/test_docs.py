"""The ```python blocks of README.md and docs/*.md run as they stand and
print what their comments say.

Each block runs on its own, sharing nothing with the others: in a fresh
namespace (after the page's setup line, where the page declares one in the
form "The examples assume `from _kelvra import *`"), in a temporary working
directory, at precision 3.
A statement at indentation 0 is checked by the comment on its last line:

    print(EXPR)  # TEXT           the print writes exactly TEXT and a line end
    EXPR  # SomeError: MESSAGE    EXPR raises SomeError whose message is MESSAGE

Every other statement, and everything inside loops, with-blocks and the
like, is only run. A block may print more than it checks.
"""
import ast
import builtins
import contextlib
import io
import re
import tokenize
from pathlib import Path

import pytest

import _kelvra

ROOT = Path(__file__).resolve().parents[2]
PAGES = [ROOT / "README.md"] + sorted((ROOT / "docs").glob("*.md"))

SETUP = re.compile(r"The examples assume `((?:from [\w.]+ import \*|import [\w., ]+))`")
ERROR = re.compile(r"([A-Za-z_]\w*): (.*)")


def blocks(page):
    """(first line number, source) of each ```python block of the page; a
    block inside a list item loses the indentation of its fence."""
    out, lines, start, indent = [], page.read_text(encoding="utf-8").splitlines(), None, ""
    for number, line in enumerate(lines, 1):
        if start is None and line.strip() == "```python":
            start, indent = number + 1, line[: len(line) - len(line.lstrip())]
        elif start is not None and line.strip() == "```":
            body = lines[start - 1 : number - 1]
            assert all(not l.strip() or l.startswith(indent) for l in body), (page.name, start)
            out.append((start, "".join(l[len(indent) :] + "\n" for l in body)))
            start = None
    assert start is None, "%s: a ```python block is not closed" % page.name
    return out


def cases():
    for page in PAGES:
        match = SETUP.search(page.read_text(encoding="utf-8"))
        setup = match.group(1) if match else ""
        for line, source in blocks(page):
            name = "%s:%d" % (page.relative_to(ROOT).as_posix(), line)
            yield pytest.param(page, line, source, setup, id=name)


CASES = list(cases())


def comments(source):
    """The comment text of each line of the block that ends in one."""
    out = {}
    for token in tokenize.generate_tokens(io.StringIO(source).readline):
        if token.type == tokenize.COMMENT:
            out[token.start[0]] = token.string[1:].strip()
    return out


def expectation(statement, comment, where):
    """("raises", name, message), ("prints", text) or None for a top-level
    statement and the comment on its last line."""
    if comment is None:
        return None
    error = ERROR.fullmatch(comment)
    kind = getattr(builtins, error.group(1), None) if error else None
    if isinstance(kind, type) and issubclass(kind, BaseException):
        assert isinstance(statement, ast.Expr), "%s: show a call that raises bare" % where
        return ("raises", error.group(1), error.group(2))
    if not isinstance(statement, ast.Expr):
        return None
    call = statement.value
    if isinstance(call, ast.Call) and isinstance(call.func, ast.Name) and call.func.id == "print":
        return ("prints", comment)
    return None


def test_the_pages_have_blocks():
    """The pages that show Python do so in blocks this test finds."""
    names = {param.values[0].name for param in CASES}
    assert {"README.md", "precision.md"} <= names


@pytest.mark.parametrize("page, first, source, setup", CASES)
def test_block(page, first, source, setup, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    _kelvra.set_decimal_precision(3)
    namespace = {"__name__": "__main__"}
    if setup:
        exec(setup, namespace)
    tree = ast.parse(source)
    ast.increment_lineno(tree, first - 1)  # tracebacks name the page's lines
    notes = comments(source)
    checked = 0
    for statement in tree.body:
        code = compile(ast.Module(body=[statement], type_ignores=[]), str(page), "exec")
        end = getattr(statement, "end_lineno", statement.lineno) - first + 1
        where = "%s:%d" % (page.name, statement.lineno)
        expected = expectation(statement, notes.get(end), where)
        out = io.StringIO()
        if expected is not None and expected[0] == "raises":
            try:
                with contextlib.redirect_stdout(out):
                    exec(code, namespace)
            except Exception as error:
                assert (type(error).__name__, str(error)) == expected[1:], where
            else:
                pytest.fail("%s: raised nothing, expected %s" % (where, expected[1]))
        else:
            with contextlib.redirect_stdout(out):
                exec(code, namespace)
            if expected is not None:
                assert out.getvalue() == expected[1] + "\n", where
        checked += expected is not None
    assert checked, "%s:%d: the block checks no line" % (page.name, first)
