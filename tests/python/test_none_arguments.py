"""None where an object of a library class is expected raises TypeError, as
any other object of a wrong class does; it never crashes the interpreter.

pybind11 loads None as a null pointer when conversions are allowed, and a
member bound from a C++ member function (to_wkt, area, has_next, the x and y
getters) would call through it when None comes as self:
list(map(Polygon2D.area, polygons)) with a None among the polygons. The calls
run in a child process (none_calls.py) so that a crash fails the test naming
the call, and the run goes on after it.
"""

import os
import subprocess
import sys

import pytest

SCRIPT = os.path.join(os.path.dirname(__file__), "none_calls.py")


def outcomes(mode):
    """label -> outcome of every call of none_calls.py in `mode`, a crash
    included as "crashed (exit status N)"."""
    got, first = {}, 0
    while True:
        child = subprocess.run(
            [sys.executable, SCRIPT, mode, str(first)],
            capture_output=True, text=True, timeout=300,
        )  # fmt: skip
        label = None
        for line in child.stdout.splitlines():
            kind, _, rest = line.partition(" ")
            if kind == "call":
                index, _, label = rest.partition(" ")
                first = int(index) + 1
            elif kind == "gives":
                got[label], label = rest, None
        if child.returncode == 0:
            return got
        assert label is not None, f"none_calls.py {mode} failed outside a call:\n{child.stderr}"
        got[label] = f"crashed (exit status {child.returncode})"


@pytest.mark.parametrize(
    "mode, known",
    [
        ("self", ["Point2D.to_wkt(None)", "Polygon2D.area(None)", "Point2D.x.fget(None)",
                  "WktParser.has_next(None)", "Point2D.__iadd__(None, Vector2D)",
                  "Polygon2D.__getitem__(None, int)", "Point2D.__init__(None, float, float)"]),
        ("arguments", ["Point2D().distance_to(None) [None as _kelvra.Point2D]",
                       "BBox2D(None) [None as _kelvra.Polygon2D]",
                       "Polygon2D.make(list) [a list holding None as "
                       "collections.abc.Sequence[_kelvra.Point2D]]"]),
    ],
)  # fmt: skip
def test_none_for_an_object_raises_type_error(mode, known):
    got = outcomes(mode)
    assert [label for label in known if label not in got] == []  # the discovery found them
    assert {label: outcome for label, outcome in got.items() if outcome != "TypeError"} == {}

