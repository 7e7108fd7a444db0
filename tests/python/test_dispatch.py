"""Overload resolution: which overload a call reaches, and what stays pybind11's.

The direct dispatch of overloaded functions must choose exactly what
pybind11's own dispatcher chooses. The probe modules (dispatch_probe.cpp) hold
one set of overloads three times: with the direct dispatch, with the library's
argument caster only, and with pybind11 alone; every call below must behave
the same in all three, errors and their messages included.
"""

import re

import pytest

import _dispatch_probe_caster
import _dispatch_probe_direct
import _dispatch_probe_pybind11
import _kelvra as k

PROBES = {
    "direct": _dispatch_probe_direct,
    "caster": _dispatch_probe_caster,
    "pybind11": _dispatch_probe_pybind11,
}


class Index:
    """An int-like object that counts how often it was converted."""

    def __init__(self):
        self.calls = 0

    def __index__(self):
        self.calls += 1
        return 3


class Real:
    def __float__(self):
        return 2.5


def probe_calls(m):
    """label -> call of the probe module `m`."""
    P2, P3, V2, V3, Seg, Box = m.P2, m.P3, m.V2, m.V3, m.Seg, m.Box
    p2, p3, v2, v3, seg = P2(1), P3(2), V2(3), V3(4), Seg(5)
    l2, l3 = [P2(0)] * 3, [P3(0)] * 3

    class Sub(P2):
        pass

    return {
        # classes decide, in registration order
        "f(P2)": lambda: m.f(p2),
        "f(P3)": lambda: m.f(p3),
        "f(V3)": lambda: m.f(v3),
        "f(Seg)": lambda: m.f(seg),
        "f(subclass)": lambda: m.f(Sub(1)),
        "f(P2, P2)": lambda: m.f(p2, p2),
        "f(P3, float)": lambda: m.f(p3, 1.5),
        "f(P3, int)": lambda: m.f(p3, 2),
        "f(P3, __float__)": lambda: m.f(p3, Real()),
        "twice(P2, V2)": lambda: m.twice(p2, v2),
        "twice(v=, p=)": lambda: m.twice(v=v2, p=p2),
        # keywords
        "f(d=V3)": lambda: m.f(d=v3),
        "f(a=P3)": lambda: m.f(a=p3),
        "f(q=, p=)": lambda: m.f(q=p2, p=p2),
        "f(P3, s=)": lambda: m.f(p3, s=0.5),
        "f(P2, p=P2)": lambda: m.f(p2, p=p2),
        "f(zz=)": lambda: m.f(zz=p2),
        "f(**{made-up 'd'})": lambda: m.f(**{"".join(["d"]): v3}),  # a keyword not interned
        # no match
        "f()": lambda: m.f(),
        "f(None)": lambda: m.f(None),
        "f(1)": lambda: m.f(1),
        "f(tuple)": lambda: m.f((1, 2)),
        "f(P2, P3)": lambda: m.f(p2, p3),
        "f(P2, P2, P2)": lambda: m.f(p2, p2, p2),
        "f(class)": lambda: m.f(P2),
        # exact types first, conversions second
        "g(2)": lambda: m.g(2),
        "g(2.5)": lambda: m.g(2.5),
        "g(True)": lambda: m.g(True),
        "g(__index__)": lambda: m.g(Index()),
        "g(__float__)": lambda: m.g(Real()),
        # point lists: 2D overload first, 3D second
        "area(2D)": lambda: m.area(l2),
        "area(3D)": lambda: m.area(l3),
        "area(3D tuple)": lambda: m.area(tuple(l3)),
        "area([])": lambda: m.area([]),
        "area(2D, 3D)": lambda: m.area([p2, p3]),
        "area(3D, 2D)": lambda: m.area([p3, p2]),
        "area(3D, None)": lambda: m.area(l3, None),
        "area(3D, V3)": lambda: m.area(l3, v3),
        "area(3D, normal=)": lambda: m.area(l3, normal=v3),
        "area(points=3D)": lambda: m.area(points=l3),
        "area(2D, None)": lambda: m.area(l2, None),
        "area(3D, V2)": lambda: m.area(l3, v2),
        "area(str)": lambda: m.area("ab"),
        "area(None)": lambda: m.area(None),
        "area(set)": lambda: m.area({p3}),
        "area(tuples)": lambda: m.area([(0, 0)]),
        "weighted(2D, floats)": lambda: m.weighted(l2, [0.5]),
        "weighted(3D, ints)": lambda: m.weighted(l3, [1, 0]),
        "weighted(3D, floats)": lambda: m.weighted(l3, [0.5]),
        "weighted(3D, points)": lambda: m.weighted(l3, [p3]),
        # constructors and methods
        "Box(P2, P2)": lambda: Box(p2, p2).made_from,
        "Box(V2)": lambda: Box(v2).made_from,
        "Box(2.0)": lambda: Box(2.0).made_from,
        "Box(2)": lambda: Box(2).made_from,
        "Box(P3)": lambda: Box(p3),
        "Box(hi=, lo=)": lambda: Box(hi=p2, lo=p2).made_from,
        "Box(v=)": lambda: Box(v=v2).made_from,
        "Box.__init__ again": lambda: (lambda b: (b.__init__(p2, p2), b.made_from))(Box(v2)),
        "Box.__init__ again (V2)": lambda: (lambda b: (b.__init__(v2), b.made_from))(Box(seg)),
        "Box.__init__(P2, ...)": lambda: Box.__init__(p2, v2),
        "box.m(P2)": lambda: Box(v2).m(p2),
        "box.m(V2)": lambda: Box(v2).m(v2),
        "box.m(1.5)": lambda: Box(v2).m(1.5),
        "box.m(2)": lambda: Box(v2).m(2),
        "box.m(P3)": lambda: Box(v2).m(p3),
        "Box.m(box, V2)": lambda: Box.m(Box(v2), v2),
        "Box.m(P2, V2)": lambda: Box.m(p2, v2),
        "Box.make(P3)": lambda: Box.make(p3).made_from,
        "box.make(P3)": lambda: Box(v2).make(p3).made_from,
    }


def outcome(call, module_name):
    try:
        return ("returns", call())
    except Exception as error:  # the exception is part of the behaviour
        text = re.sub(r"0x[0-9a-f]+", "0x?", str(error)).replace(module_name, "probe")
        return (type(error).__name__, text)


def outcomes(name):
    m = PROBES[name]
    return {label: outcome(call, m.__name__) for label, call in probe_calls(m).items()}


@pytest.mark.parametrize("name", ["direct", "caster"])
def test_probe_behaves_as_pybind11_alone(name):
    expected = outcomes("pybind11")
    got = outcomes(name)
    assert got.keys() == expected.keys()
    assert [label for label in got if got[label] != expected[label]] == []


def test_what_pybind11_decides():
    got = outcomes("direct")
    assert got["f(V3)"] == ("returns", "V3")
    assert got["twice(P2, V2)"] == ("returns", "first")
    assert got["f(**{made-up 'd'})"] == ("returns", "V3")
    assert got["f(P3, int)"] == ("returns", "P3, 2.000000")  # only the second pass converts
    assert got["g(2)"] == ("returns", "int")  # exact in the first pass, before "float"
    assert got["g(__float__)"] == ("returns", "float")
    assert got["area([])"] == ("returns", ("2D", 0, False))  # the first overload matches
    assert got["area(3D, normal=)"] == ("returns", ("3D", 3, True))
    assert got["weighted(3D, ints)"] == ("returns", "3D")
    assert got["Box.__init__ again"] == ("returns", (None, "V2"))  # a second __init__ is ignored
    error, message = got["f(1)"]
    assert error == "TypeError"
    assert message.startswith(
        "f(): incompatible function arguments. The following argument types are supported:\n"
        "    1. (a: probe.P2) -> str\n"
    )
    assert "\n    7. (p: probe.P3, s: typing.SupportsFloat | typing.SupportsIndex) -> str\n" in message
    assert message.endswith("\nInvoked with: 1")


DIRECT = [  # decided by the classes (and floats) alone, keywords or not
    "f(P2)", "f(V3)", "f(Seg)", "f(P2, P2)", "f(P3, float)", "f(d=V3)", "f(q=, p=)",
    "twice(P2, V2)", "area(3D)", "area(3D tuple)", "area(3D, None)", "area(points=3D)",
    "weighted(3D, floats)", "Box.make(P3)",
]  # fmt: skip
BY_PYBIND11 = [  # conversions, subclasses, one-shot iterables, no match
    "f(P3, int)", "f(subclass)", "f(1)", "g(2)", "g(__index__)", "area(set)",
    "weighted(3D, ints)", "f(P2, P3)",
]  # fmt: skip


def test_the_direct_dispatch_is_at_work():
    m = _dispatch_probe_direct
    calls = probe_calls(m)
    for label in DIRECT + BY_PYBIND11:
        before = m.direct_calls()
        outcome(calls[label], m.__name__)
        assert (label, m.direct_calls() - before) == (label, int(label in DIRECT))


def test_instances_without_a_value_are_left_to_the_caster():
    # Class.__new__ alone makes an instance that holds no value; the library
    # caster refuses it where pybind11's own would read it, so the direct
    # dispatch must leave every call with one to pybind11.
    def calls(m):
        empty = m.P2.__new__(m.P2)
        return {
            "f(empty)": lambda: m.f(empty),
            "f(empty, P2)": lambda: m.f(empty, m.P2(1)),
            "Box(empty, empty)": lambda: m.Box(empty, empty).made_from,
            "box.m(empty)": lambda: m.Box(m.V2(0)).m(empty),
            "area([empty])": lambda: m.area([empty]),
        }

    m = _dispatch_probe_direct
    before = m.direct_calls()
    got = {label: outcome(call, m.__name__) for label, call in calls(m).items()}
    assert m.direct_calls() - before == 1  # the Box(V2) of "box.m(empty)"
    caster = _dispatch_probe_caster
    assert got == {label: outcome(call, caster.__name__) for label, call in calls(caster).items()}


@pytest.mark.parametrize("name", list(PROBES))
def test_one_shot_iterables_go_to_the_first_overload_in_the_second_pass(name):
    m = PROBES[name]
    # The 2D overload consumes the generator and fails on its first element;
    # the 3D overload then converts what is left: nothing.
    points = (m.P3(0) for _ in range(3))
    assert m.area(points) == ("3D", 0, False)
    assert list(points) == []
    assert m.area(m.P2(0) for _ in range(3)) == ("2D", 3, False)
    converted = Index()
    with pytest.raises(TypeError):
        m.weighted([m.P3(0)], [converted, "no number"])
    assert converted.calls == 1  # the 3D attempt of the second pass only


P2, P3, V2, V3 = k.Point2D, k.Point3D, k.Vector2D, k.Vector3D


TRI = k.Triangle3D.make(P3(0, 0, 0), P3(4, 0, 0), P3(0, 4, 0))


def seg2(a, b):
    return k.LineSegment2D.make(P2(*a), P2(*b))


# (call, class of the result or the result): the first overload whose
# arguments match wins. Module functions with a 2D and a 3D overload add rows
# here as they arrive, e.g. a list of 3D points reaching the 3D overload.
FIRST_MATCH_WINS = [
    (lambda: P2(V2(1, 2)), P2),
    (lambda: P2(1, 2) - P2(0, 0), V2),
    (lambda: P2(1, 2) - V2(1, 1), P2),
    (lambda: P3(1, 2, 3) - V3(1, 1, 1), P3),
    (lambda: V2(1, 2) + P2(1, 1), P2),
    (lambda: V2(1, 2) * V2(3, 4), 11.0),
    (lambda: V3(1, 2, 3) * 2.0, V3),
    (lambda: k.Line2D.make(P2(1, 1), V2(0, 2)).last.x, 1.0),  # origin and direction
    (lambda: k.Line2D.make(P2(1, 1), P2(0, 2)).last.x, 0.0),  # two points
    (lambda: seg2((0, 0), (2, 2)).intersection(k.Ray2D.make(P2(0, 2), V2(1, -1))), P2),
    (lambda: k.LineSegment3D.make(P3(0, 0, 0), P3(1, 0, 0)).distance_to(P3(0, 1, 0)), 1.0),
    (
        lambda: k.LineSegment3D.make(P3(0, 0, 0), P3(1, 0, 0)).distance(
            k.LineSegment3D.make(P3(0, 1, 1), P3(1, 1, 1))
        ),
        k.LineSegment3D,
    ),
    # 3D points pass over the 2D overload of a module function.
    (lambda: k.average([P3(0, 0, 0), P3(2, 2, 2)]), P3),
    (lambda: k.centroid([P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0), P3(0, 1, 0)], None), P3),
    (lambda: k.remove_collinear((P3(0, 0, 0), P3(1, 1, 1), P3(2, 2, 2)))[-1].z, 2.0),
    (lambda: k.convex_hull([P2(0, 0), P2(1, 0), P2(0, 1)])[0], P2),
    (lambda: k.convex_hull([P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0)], normal=V3(0, 0, 1))[0], P3),
    (lambda: k.are_cw([P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0)], k.Plane.xy()), False),
    # Late overloads of the 3D shapes.
    (lambda: TRI.intersection(k.Plane.from_origin_and_normal(P3(1, 0, 0), V3(1, 0, 0))), k.LineSegment3D),
    (lambda: TRI.intersection(k.Triangle3D.make(P3(1, 1, -1), P3(1, 1, 1), P3(2, 0.5, 0))), k.LineSegment3D),
    (lambda: k.Plane.yz().intersection(k.Plane.xy()), k.Line3D),
    (lambda: k.Plane.from_origin_and_normal(P3(1, 0, 0), V3(1, 0, 0)).intersection(TRI), k.LineSegment3D),
    (lambda: k.BBox3D(TRI).max.y, 4.0),
    (lambda: k.Polyline3D.make([P3(0, 0, 0), P3(2, 0, 0)]).intersection(
        k.Polyline3D.make([P3(1, -1, 0), P3(1, 1, 0)])), P3),
]


@pytest.mark.parametrize("call, expected", FIRST_MATCH_WINS)
def test_first_matching_overload_wins(call, expected):
    result = call()
    if isinstance(expected, type):
        assert type(result) is expected
    else:
        assert result == expected


def test_implicit_conversions_only_in_the_second_pass():
    v = V2(1, 2)
    assert v * 2 == V2(2, 4)  # an int reaches the float overload, not the vector one
    assert P3(1, 2, 3) * 2 == P3(2, 4, 6)
    assert P2(True, 2) == P2(1, 2)
    assert v.almost_equals(V2(1.4, 2), 1)  # an int epsilon
    with pytest.raises(TypeError):
        P2((1, 2))  # a tuple is no point, whatever the pass


def test_keywords_choose_among_overloads():
    a = seg2((0, 0), (2, 2))
    b = seg2((0, 2), (2, 0))
    assert a.intersection(segment=b) == P2(1, 1)
    assert a.intersects(line=k.Line2D.make(P2(1, -5), P2(1, 5)))
    assert k.Line2D.make(origin=P2(1, 1), direction=V2(0, 3)).last == P2(1, 4)
    assert k.Line2D.make(p1=P2(0, 3), p0=P2(1, 1)).last == P2(0, 3)
    assert P2(0, 0).almost_equals(epsilon=0.5, other=P2(0.4, 0))
    with pytest.raises(TypeError):
        a.intersects(ray=b)  # the keyword names the overload, the class does not fit
    with pytest.raises(TypeError):
        k.Line2D.make(origin=P2(0, 0), p1=P2(0, 3))


def test_no_match_lists_every_overload():
    a = seg2((0, 0), (2, 2))
    with pytest.raises(TypeError) as info:
        a.intersects(P2(0, 0))
    assert str(info.value) == (
        "intersects(): incompatible function arguments. The following argument types are"
        " supported:\n"
        "    1. (self: _kelvra.LineSegment2D, line: kelvra::Line2D) -> bool\n"
        "    2. (self: _kelvra.LineSegment2D, ray: kelvra::Ray2D) -> bool\n"
        "    3. (self: _kelvra.LineSegment2D, segment: _kelvra.LineSegment2D) -> bool\n"
        f"\nInvoked with: {a!r}, POINT (0 0)"
    )
    with pytest.raises(TypeError, match=r"^__init__\(\): incompatible constructor arguments"):
        P2(P3(0, 0, 0))


class Conduit:
    """A foreign object: not a library class, but it hands pybind11 the value
    of one through the conduit that pybind11 asks for when conversions are
    allowed."""

    def __init__(self, inner):
        self.inner = inner

    def _pybind11_conduit_v1_(self, *args):
        return self.inner._pybind11_conduit_v1_(*args)


def test_foreign_objects_still_convert_through_the_conduit():
    a = seg2((0, 0), (2, 2))
    b = seg2((0, 2), (2, 0))
    assert P2(0, 0).distance_to(Conduit(P2(3, 4))) == 5.0
    assert a.intersection(Conduit(b)) == P2(1, 1)  # the third overload, in the second pass
    assert a.intersects(Conduit(k.Line2D.make(P2(0, 1), P2(1, 1))))
    with pytest.raises(TypeError):
        a.intersects(Conduit(P2(1, 1)))
