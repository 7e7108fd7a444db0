import math
import random
from fractions import Fraction as F

import pytest

import _kelvra as k
from cleaning_support import FLAT_FRAME, PATHS, TILTED_FRAME, lift
from far_support import FAR, exact_path_length, path_turning_back, spacing
from shape_support import check_text_members

P3, V3 = k.Point3D, k.Vector3D
PL = k.Polyline3D


def pts(coords):
    return [P3(*c) for c in coords]


def wkts(points):
    return [p.to_wkt() for p in points]


def chain(*coords):
    return PL.make(pts(coords))


def line(a, b):
    return k.Line3D.make(P3(*a), P3(*b))


ELBOW = ((0, 0, 0), (2, 0, 0), (2, 2, 2))
ELBOW_TEXT = "LINESTRING (0 0 0, 2 0 0, 2 2 2)"


def test_class_members():
    assert PL.__doc__ == "3D polyline (open chain of line segments)."
    assert PL.length.__doc__.strip() == "length(self: _kelvra.Polyline3D) -> float"
    elbow = chain(*ELBOW)
    for name in ("convex_hull", "is_simple", "__iter__"):
        with pytest.raises(AttributeError):
            getattr(elbow, name)


def test_points_as_a_sequence():
    elbow = chain(*ELBOW)
    assert len(elbow) == elbow.size() == 3 and elbow.length() == 2 + 8**0.5
    assert elbow[-1] == P3(2, 2, 2) and elbow[-3] == P3(0, 0, 0)
    for bad in (3, -4):
        with pytest.raises(IndexError, match="^index out of range$"):
            elbow[bad]
    for bad in (2**31, 1.0, slice(None)):
        with pytest.raises(TypeError):
            elbow[bad]
    # Iteration falls back on indexing and yields copies.
    assert wkts(elbow) == ["POINT (0 0 0)", "POINT (2 0 0)", "POINT (2 2 2)"]
    p = elbow[1]
    p += V3(1, 1, 1)
    assert elbow[1] == P3(2, 0, 0)
    with pytest.raises(TypeError):
        elbow[0] = P3(1, 1, 1)


def test_make():
    straight = chain((0, 0, 0), (1, 1, 1), (2, 2, 2), (2, 2, 3))
    assert wkts(straight) == ["POINT (0 0 0)", "POINT (2 2 2)", "POINT (2 2 3)"]
    for coords in ([(0, 0, 0)], []):
        with pytest.raises(RuntimeError) as info:
            chain(*coords)
        assert str(info.value) == (
            "cannot built polyline with less than 2 unique non-collinear consecutive points"
        )
    for coords, text in ((((1, 2, 3), (1, 2, 3.0004)), "1 2 3"), (((0, 0, 0), (0, 0, 0)), "0 0 0")):
        with pytest.raises(RuntimeError) as info:
            chain(*coords)
        assert str(info.value) == (
            "point POINT (%s) and POINT (%s) are too close with 3 decimals precision" % (text, text)
        )
    source = pts(ELBOW)
    elbow = PL.make(points=source)
    source[0] += V3(5, 5, 5)
    assert elbow[0] == P3(0, 0, 0) and PL.make(p for p in pts(ELBOW)) == elbow
    for bad in (ELBOW, pts(ELBOW) + [k.Point2D(0, 0)], None, "abc"):
        with pytest.raises(TypeError):
            PL.make(bad)


# Make drops a point only where the path goes straight on through it, and
# repeats; where the path turns back along its own line the point stays.
TURNS_BACK = [
    ([(0, 0, 0), (1, 0, 0), (-5, 0, 0), (-5, 1, 0)], "LINESTRING (0 0 0, 1 0 0, -5 0 0, -5 1 0)", 8.0),
    ([(0, 0, 0), (10, 0, 0), (5, 0, 0), (5, 5, 0)], "LINESTRING (0 0 0, 10 0 0, 5 0 0, 5 5 0)", 20.0),
    ([(0, 0, 0), (7, 0, 0), (0, 0, 0)], "LINESTRING (0 0 0, 7 0 0, 0 0 0)", 14.0),
    (
        [(0, 0, 0), (2, 2, 1), (-1, -1, -0.5), (-4, -4, -2), (-4, -4, 5)],
        "LINESTRING (0 0 0, 2 2 1, -4 -4 -2, -4 -4 5)",
        19.0,
    ),
    ([(0, 0, 0), (1, 0, 0), (2, 0, 0), (2, 0, 1)], "LINESTRING (0 0 0, 2 0 0, 2 0 1)", 3.0),
    ([(0, 0, 0), (0, 0, 0), (1, 0, 0), (1, 0, 0), (1, 1, 0)], "LINESTRING (0 0 0, 1 0 0, 1 1 0)", 2.0),
]


def test_make_keeps_where_the_path_turns_back():
    for coords, text, length in TURNS_BACK:
        polyline = chain(*coords)
        assert (polyline.to_wkt(), polyline.length()) == (text, length)
    back = chain(*TURNS_BACK[0][0])
    assert back.contains(P3(-3, 0, 0)) and back.location(P3(-3, 0, 0)) == 5 / 8
    # The free function keeps its rule, which suits rings.
    assert len(k.remove_collinear(pts(TURNS_BACK[0][0]))) == 3


@pytest.mark.parametrize("frame", [FLAT_FRAME, TILTED_FRAME], ids=["flat", "tilted"])
@pytest.mark.parametrize("name", list(PATHS))
def test_make_drops_a_repeat_wherever_it_comes(name, frame):
    # The 2D paths in the plane z = 0 and rotated into a tilted one, where
    # the repeats stay within the tolerance on every axis.
    given, kept, length = PATHS[name]
    polyline = PL.make([P3(*lift(frame, p)) for p in given])
    assert [(p.x, p.y, p.z) for p in polyline] == [lift(frame, p) for p in kept]
    assert polyline.length() == pytest.approx(length, rel=1e-14)


@pytest.mark.parametrize("scale, precision", [(10, 3), (10, 6)] + FAR)
def test_seeded_paths_that_turn_back_keep_every_vertex(scale, precision):
    k.set_decimal_precision(precision)
    rnd = random.Random(int(scale) * 10 + precision + 1)
    for _ in range(150):
        coords = path_turning_back(rnd, 3, scale, precision)
        points = pts(coords)
        polyline = PL.make(points)
        assert [(p.x, p.y, p.z) for p in polyline] == coords
        exact = exact_path_length(points)
        assert abs(F(polyline.length()) - exact) <= len(points) * F(spacing(polyline.length()))
        for a, b in zip(points, points[1:]):
            for t in (0.25, 0.5, 0.75, 1.0):
                assert polyline.contains(a + (b - a) * t), (coords, a, b, t)


def test_segments():
    segments = chain(*ELBOW).to_segments()
    assert [s.to_wkt() for s in segments] == [
        "LINESTRING (0 0 0, 2 0 0)",
        "LINESTRING (2 0 0, 2 2 2)",
    ]
    assert all(type(s) is k.LineSegment3D for s in segments)


def test_point_queries():
    elbow = chain(*ELBOW)
    assert elbow.distance_to(P3(1, -3, 0)) == 3.0
    assert elbow.project_onto(point=P3(1, -3, 0)) == P3(1, 0, 0)
    assert elbow.contains(P3(2, 1, 1)) and elbow.contains(P3(1, 0.0005, 0))
    assert not elbow.contains(P3(1, 1, 0))
    for point, fraction in (((5, 5, 5), math.inf), ((0, 0, 0), 0.0), ((2, 0, 0), 2 / elbow.length())):
        assert elbow.location(P3(*point)) == pytest.approx(fraction)
    assert elbow.interpolate(0) == P3(0, 0, 0) and elbow.interpolate(pct=0.5) == P3(2, 0.293, 0.293)
    # Segment lengths are rounded in the walk; the end is reached within the tolerance.
    assert elbow.interpolate(1) == P3(2, 2, 2)
    for bad in (1.5, -0.01, float("nan")):
        with pytest.raises(ValueError, match=r"^pct must be in \[0, 1\]$"):
            elbow.interpolate(bad)


def test_interpolate_steps_over_a_segment_rounded_to_nothing():
    k.set_decimal_precision(6)
    polyline = chain((0, 0, 0), (0.0003, 0.0003, 0), (1, 2, 0), (3, 2, 0))
    assert len(polyline) == 4
    k.set_decimal_precision(3)
    # The first segment measures 0 at this precision: a target within the
    # tolerance of its start must not divide 0 by it.
    for pct in (0.0, 0.0001):
        start = polyline.interpolate(pct)
        assert all(math.isfinite(c) for c in (start.x, start.y, start.z))
        assert start == P3(0, 0, 0)
    assert polyline.interpolate(1) == P3(3, 2, 0)


def test_intersections_give_none_a_point_or_a_list():
    elbow = chain(*ELBOW)
    assert elbow.intersection(line((0, 5, 0), (1, 5, 0))) is None
    single = elbow.intersection(line=line((1, -1, 0), (1, 1, 0)))
    assert type(single) is P3 and single == P3(1, 0, 0)
    # Through the shared vertex: each segment reports it.
    both = elbow.intersection(line((2, -1, 0), (2, 1, 0)))
    assert type(both) is list and wkts(both) == ["POINT (2 0 0)", "POINT (2 0 0)"]
    assert both[0] is not both[1]
    other = chain((1, -1, 0), (1, 1, 0), (2, 1, 1), (3, 1, 1))
    # Found segment by segment of the called polyline, repeats included: the
    # second segment meets two segments of the other at their shared vertex.
    assert wkts(elbow.intersection(other=other)) == ["POINT (1 0 0)", "POINT (2 1 1)", "POINT (2 1 1)"]
    ray = k.Ray3D.make(P3(2, 1, 3), V3(0, 0, -1))
    away = k.Ray3D.make(P3(2, 1, 3), V3(0, 0, 1))
    segment = k.LineSegment3D.make(P3(2, 1, 3), P3(2, 1, 0))
    assert elbow.intersection(ray=ray) == P3(2, 1, 1) and elbow.intersection(away) is None
    assert elbow.intersection(segment=segment) == P3(2, 1, 1)
    for arg in (line((0, 5, 0), (1, 5, 0)), line((2, -1, 0), (2, 1, 0)), other, ray, away, segment):
        assert elbow.intersects(arg) == (elbow.intersection(arg) is not None)
    flat = k.Polyline2D.make([k.Point2D(0, 0), k.Point2D(1, 1)])
    for bad in (P3(1, 1, 1), None, flat, k.Line2D.make(k.Point2D(0, 0), k.Point2D(1, 1))):
        with pytest.raises(TypeError):
            elbow.intersects(bad)
        with pytest.raises(TypeError):
            elbow.intersection(bad)


def test_equality_and_tolerance():
    elbow = chain(*ELBOW)
    assert PL(elbow) == elbow and PL(elbow) is not elbow
    nudged = chain((0, 0, 0), (2, 0, 0.0004), (2, 2, 2))
    assert elbow == nudged and elbow.almost_equals(nudged) and not elbow.almost_equals(nudged, 0.0)
    assert elbow != chain(*ELBOW[::-1]) and elbow.almost_equals(nudged, epsilon=0.01)
    k.set_decimal_precision(6)
    assert elbow != nudged
    for bad in (lambda: elbow == 1, lambda: elbow == chain(*ELBOW).to_segments()[0], lambda: hash(elbow)):
        with pytest.raises(TypeError):
            bad()


def test_queries_after_the_precision_is_lowered():
    k.set_decimal_precision(6)
    polyline = chain((0, 0, 0), (1, 0, 0), (1.0004, 0.0004, 0), (2, 2, 2))
    length = polyline.length()
    k.set_decimal_precision(3)
    assert polyline.length() == length
    far = line((0, 5, 0), (1, 5, 0))
    calls = [
        polyline.to_segments,
        lambda: polyline.distance_to(P3(0, 0, 0)),
        lambda: polyline.contains(P3(5, 5, 5)),
        lambda: polyline.intersection(far),
    ]
    for call in calls:
        with pytest.raises(RuntimeError) as info:
            call()
        assert str(info.value) == (
            "point POINT (1 0 0) and POINT (1 0 0) are too close with 3 decimals precision"
        )


def test_text_members(tmp_path, capfd):
    assert chain((0, 0, 0), (2.00049, 0, 0), (2, 2, 2)).to_wkt() == ELBOW_TEXT
    assert PL.from_wkt(" linestring (0 0 0, 2 0 0, 2 2 2)") == chain(*ELBOW)
    bad = ("LINESTRING (0 0 0)", "LINESTRING (0 0 0, 1 1)", "POINT (0 0 0)")
    check_text_members(
        PL, chain(*ELBOW), ELBOW_TEXT, {b: "bad format of str " + b for b in bad}, tmp_path, capfd
    )


def test_contains_and_location_follow_the_segments():
    short = PL.make([P3(0, 0, 0), P3(0.01, 0, 0), P3(0.01, 0.01, 0)])
    assert not short.contains(P3(-0.01, 0, 0)) and short.location(P3(-0.01, 0, 0)) == math.inf
    corner = PL.make([P3(0, 0, 0), P3(2, 0, 0), P3(2, 2, 0)])
    near_vertex = P3(2.0008, -0.0008, 0.0008)  # 0.00113 off both lines
    assert corner.contains(near_vertex) and corner.location(near_vertex) == 0.5
