"""Calls that pass None where an object of a library class is expected, for
test_none_arguments.py, which runs this file in a child process so that a
crash names the call that caused it:

    python none_calls.py self FIRST
    python none_calls.py arguments FIRST

"self" calls every method and property getter of every class unbound with
None as self: alone, and with a valid object for every other parameter of
each overload. "arguments" calls every function, static method, constructor
and method (of a valid object) with None in place of one object parameter, or
of one element of an object list, at a time; positions where some overload
takes None are left out. Both run the calls from index FIRST on, printing
"call INDEX LABEL" before each and "gives OUTCOME" after it (the exception's
class name, or "a result").

The calls are found by introspection, from the signatures pybind11 writes
into the docstrings, so a new member is covered without listing it here; a
parameter type with no sample below stops the run with a message naming it.
"""

import os
import re
import sys
import tempfile

import _kelvra as kv

CLASSES = {name: cls for name, cls in sorted(vars(kv).items()) if isinstance(cls, type)}
FUNCTIONS = {
    name: f for name, f in sorted(vars(kv).items()) if callable(f) and not isinstance(f, type)
}


FOLDER = tempfile.TemporaryDirectory()  # removed when the run ends


def sample_objects():
    """One valid object of every class, and a valid list of each class."""
    P2, P3, V2, V3 = kv.Point2D, kv.Point3D, kv.Vector2D, kv.Vector3D
    ring2 = [P2(0, 0), P2(1, 0), P2(0, 1)]
    ring3 = [P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0)]
    records = os.path.join(FOLDER.name, "records.lsv")
    with open(records, "w") as f:
        f.write("POINT (1 2)\n")
    objects = {
        "Axis": kv.Axis.X,
        "Point2D": P2(1, 2),
        "Point3D": P3(1, 2, 3),
        "Vector2D": V2(1, 0),
        "Vector3D": V3(0, 0, 1),
        "LineSegment2D": kv.LineSegment2D.make(ring2[0], ring2[1]),
        "LineSegment3D": kv.LineSegment3D.make(ring3[0], ring3[1]),
        "Line2D": kv.Line2D.make(ring2[0], ring2[2]),
        "Line3D": kv.Line3D.make(ring3[0], ring3[2]),
        "Ray2D": kv.Ray2D.make(ring2[1], V2(0, 1)),
        "Ray3D": kv.Ray3D.make(ring3[1], V3(0, 1, 0)),
        "Polyline2D": kv.Polyline2D.make(ring2),
        "Polyline3D": kv.Polyline3D.make(ring3),
        "Triangle2D": kv.Triangle2D.make(*ring2),
        "Triangle3D": kv.Triangle3D.make(*ring3),
        "Polygon2D": kv.Polygon2D.make(ring2),
        "Polygon3D": kv.Polygon3D.make(ring3),
        "BBox2D": kv.BBox2D(ring2[0], P2(1, 1)),
        "BBox3D": kv.BBox3D(ring3[0], P3(1, 1, 1)),
        "Plane": kv.Plane.xy(),
        "WktParser": kv.WktParser.open(records),
        "GeometryCollection2D": kv.GeometryCollection2D(),
        "GeometryCollection3D": kv.GeometryCollection3D(),
    }
    lists = {"Point2D": ring2, "Point3D": ring3}
    return objects, lists


OBJECTS, LISTS = sample_objects()
PLAIN = {"str": "x", "object": None}
CLASS_NAME = re.compile(r"(?:_kelvra\.|kelvra::)(\w+)")
SEQUENCE = re.compile(r"collections\.abc\.Sequence\[(.*)\]")


class Param:
    """One parameter of an overload as its signature shows it."""

    def __init__(self, text):
        text = text.split(" = ")[0]
        self.type = text.split(": ", 1)[1]
        self.takes_none = self.type.endswith(" | None")
        if self.takes_none:
            self.type = self.type[: -len(" | None")]
        self.depth = 0  # how deep in lists the objects sit
        inner = self.type
        while SEQUENCE.fullmatch(inner):
            inner, self.depth = SEQUENCE.fullmatch(inner).group(1), self.depth + 1
        match = CLASS_NAME.fullmatch(inner)
        self.cls = match.group(1) if match else None
        self.inner = inner

    def one(self):
        """A valid object of the innermost type."""
        if self.cls is not None:
            return OBJECTS[self.cls]
        if self.inner in PLAIN:
            return PLAIN[self.inner]
        if "SupportsFloat" in self.inner:
            return 0.5
        if "SupportsInt" in self.inner:
            return 0
        raise SystemExit(f"none_calls.py has no sample value for the parameter type {self.type}")

    def value(self):
        """A valid argument (lists are new on every call)."""
        if self.depth == 0:
            return self.one()
        value = list(LISTS[self.cls]) if self.cls in LISTS else [self.one()] * 2
        for _ in range(self.depth - 1):
            value = [value]
        return value

    def with_none_element(self):
        """A valid (new) list with its first object replaced by None."""
        value = innermost = self.value()
        for _ in range(self.depth - 1):
            innermost = innermost[0]
        innermost[0] = None
        return value


SIGNATURE = re.compile(r"^(?:\d+\. )?\w*\((.*)\) -> ")


def split_params(text):
    """The parameters of a signature's text, split at top-level commas, without
    the positional-only and keyword-only markers."""
    parts, depth, start = [], 0, 0
    for i, c in enumerate(text + ","):
        depth += c == "["
        depth -= c == "]"
        if c == "," and depth == 0:
            parts.append(text[start:i].strip())
            start = i + 1
    return [Param(p) for p in parts if p and p not in ("/", "*")]


def overloads(f):
    """The parameter lists of every overload of f (self included)."""
    lines = (getattr(f, "__doc__", None) or "").splitlines()
    return [split_params(m.group(1)) for m in map(SIGNATURE.match, lines) if m]


def describe(args):
    return ", ".join("None" if a is None else type(a).__name__ for a in args)


def self_calls():
    """(label, callable, args) of every member called unbound with None as self."""
    calls = []
    for cname, cls in CLASSES.items():
        for name, attr in sorted(vars(cls).items()):
            # Static methods and static properties take no instance.
            if isinstance(attr, staticmethod) or type(attr).__name__ == "pybind11_static_property":
                continue
            if isinstance(attr, property):
                f, label = attr.fget, f"{cname}.{name}.fget"
            else:
                f, label = attr, f"{cname}.{name}"
            if not callable(f):
                continue
            seen = set()
            for args in [(None,)] + [
                (None, *(p.value() for p in params[1:])) for params in overloads(f)
            ]:
                text = f"{label}({describe(args)})"
                if text not in seen:
                    seen.add(text)
                    calls.append((text, f, args))
    return calls


def functions_with_params():
    """(label, callable, overloads without self) of every function that takes
    arguments: module functions, static methods, constructors and methods of
    a valid object."""
    found = [(name, f, overloads(f)) for name, f in FUNCTIONS.items()]
    for cname, cls in CLASSES.items():
        for name, attr in sorted(vars(cls).items()):
            if isinstance(attr, staticmethod):
                f = getattr(cls, name)
                found.append((f"{cname}.{name}", f, overloads(f)))
            elif name == "__init__":
                found.append((cname, cls, [p[1:] for p in overloads(attr)]))
            elif callable(attr) and cname in OBJECTS and not name.startswith("_pybind11"):
                f = getattr(OBJECTS[cname], name)
                found.append((f"{cname}().{name}", f, [p[1:] for p in overloads(attr)]))
    return found


def argument_calls():
    """(label, callable, args) with None in one object position at a time."""
    calls = []
    for label, f, lists in functions_with_params():
        for params in lists:
            for k, p in enumerate(params):
                if p.cls is None or any(
                    len(other) == len(params) and other[k].takes_none for other in lists
                ):
                    continue
                valid = [q.value() for q in params]
                variants = [None] + ([p.with_none_element()] if p.depth > 0 else [])
                for v in variants:
                    args = tuple(valid[:k] + [v] + valid[k + 1 :])
                    where = "None" if v is None else "a list holding None"
                    calls.append((f"{label}({describe(args)}) [{where} as {p.type}]", f, args))
    return calls


def main(mode, first):
    calls = {"self": self_calls, "arguments": argument_calls}[mode]()
    for index in range(first, len(calls)):
        label, f, args = calls[index]
        print(f"call {index} {label}", flush=True)
        try:
            f(*args)
            outcome = "a result"
        except Exception as error:  # the outcome is what is checked
            outcome = type(error).__name__
        print(f"gives {outcome}", flush=True)


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]))
