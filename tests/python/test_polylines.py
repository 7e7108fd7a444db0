import math
import random
from fractions import Fraction as F

import pytest

import _kelvra as k
from cleaning_support import PATHS
from far_support import FAR, exact_path_length, path_turning_back, spacing
from shape_support import check_text_members

P2, V2 = k.Point2D, k.Vector2D
PL = k.Polyline2D


def pts(coords):
    return [P2(*c) for c in coords]


def wkts(points):
    return [p.to_wkt() for p in points]


def chain(*coords):
    return PL.make(pts(coords))


def line(a, b):
    return k.Line2D.make(P2(*a), P2(*b))


ELBOW = ((0, 0), (2, 0), (2, 2))
TOO_CLOSE = "point POINT (1 0) and POINT (1 0) are too close with 3 decimals precision"


def test_docstrings():
    assert PL.__doc__ == "2D polyline (open chain of line segments)."
    assert PL.convex_hull.__doc__.endswith(
        "Returns the convex hull of the polyline as a Polygon2D (Melkman's algorithm, O(n)).\n"
        "The polyline must be simple (no self-intersections). Call is_simple() first to verify;\n"
        "behaviour is undefined on non-simple input.\n"
    )
    assert PL.length.__doc__.strip() == "length(self: _kelvra.Polyline2D) -> float"


def test_points_as_a_sequence():
    elbow = chain(*ELBOW)
    assert len(elbow) == elbow.size() == 3 and elbow.length() == 4.0
    assert elbow[-1] == P2(2, 2) and elbow[-3] == P2(0, 0)
    for bad in (3, -4):
        with pytest.raises(IndexError, match="^index out of range$"):
            elbow[bad]
    for bad in (2**31, 0.0, slice(None)):
        with pytest.raises(TypeError):
            elbow[bad]
    # No __iter__: iteration falls back on indexing and ends at IndexError.
    assert not hasattr(PL, "__iter__")
    assert wkts(elbow) == wkts(list(elbow)) == ["POINT (0 0)", "POINT (2 0)", "POINT (2 2)"]
    p = elbow[0]
    p += V2(1, 1)
    assert elbow[0] == P2(0, 0)
    with pytest.raises(TypeError):
        elbow[0] = P2(1, 1)
    for name in ("is_simple", "__iter__"):
        with pytest.raises(AttributeError):
            getattr(elbow, name)


def test_make_drops_collinear_points_and_refuses_too_few():
    straight = chain((0, 0), (1, 0), (2, 0))
    assert wkts(straight) == ["POINT (0 0)", "POINT (2 0)"] and straight.length() == 2.0
    assert [s.to_wkt() for s in straight.to_segments()] == ["LINESTRING (0 0, 2 0)"]
    for coords in ([(0, 0)], []):
        with pytest.raises(RuntimeError) as info:
            chain(*coords)
        assert str(info.value) == (
            "cannot built polyline with less than 2 unique non-collinear consecutive points"
        )
    # Points that remain but coincide within the tolerance: the segment refuses them.
    for coords in ([(0, 0), (0, 0.0004)], [(0, 0)] * 2, [(0, 0)] * 3):
        with pytest.raises(RuntimeError) as info:
            chain(*coords)
        assert str(info.value) == (
            "point POINT (0 0) and POINT (0 0) are too close with 3 decimals precision"
        )
    source = pts(ELBOW)
    elbow = PL.make(points=source)
    source[0] += V2(5, 5)
    assert elbow[0] == P2(0, 0)
    assert PL.make(p for p in pts(ELBOW)) == elbow


# Make drops a point only where the path goes straight on through it, and
# repeats; where the path turns back along its own line the point stays.
TURNS_BACK = [
    ([(0, 0), (1, 0), (-5, 0), (-5, 1)], "LINESTRING (0 0, 1 0, -5 0, -5 1)", 8.0),
    ([(0, 0), (10, 0), (5, 0), (5, 5)], "LINESTRING (0 0, 10 0, 5 0, 5 5)", 20.0),
    ([(0, 0), (7, 0), (0, 0)], "LINESTRING (0 0, 7 0, 0 0)", 14.0),
    ([(0, 0), (10, 0), (5, 0), (2, 0), (-3, 0), (-3, 4)], "LINESTRING (0 0, 10 0, -3 0, -3 4)", 27.0),
    ([(0, 0), (1, 0), (2, 0), (2, 1)], "LINESTRING (0 0, 2 0, 2 1)", 3.0),
    ([(0, 0), (0, 0), (1, 0), (1, 0), (1, 1)], "LINESTRING (0 0, 1 0, 1 1)", 2.0),
]


def test_make_keeps_where_the_path_turns_back():
    for coords, text, length in TURNS_BACK:
        polyline = chain(*coords)
        assert (polyline.to_wkt(), polyline.length()) == (text, length)
    back = chain(*TURNS_BACK[0][0])
    assert back.contains(P2(-3, 0)) and back.location(P2(-3, 0)) == 5 / 8
    assert back.interpolate(0.75) == P2(-4, 0)
    # The free function keeps its rule, which suits rings.
    assert wkts(k.remove_collinear(pts(TURNS_BACK[0][0]))) == ["POINT (0 0)", "POINT (1 0)", "POINT (-5 1)"]


@pytest.mark.parametrize("name", list(PATHS))
def test_make_drops_a_repeat_wherever_it_comes(name):
    # A point within the tolerance of the one kept before it goes, after a
    # corner and after a turn back as after a straight run; the length is
    # that of the path without it.
    given, kept, length = PATHS[name]
    polyline = PL.make(pts(given))
    assert [(p.x, p.y) for p in polyline] == kept and polyline.length() == length
    assert polyline.to_wkt() == "LINESTRING (" + ", ".join("%g %g" % p for p in kept) + ")"


@pytest.mark.parametrize("scale, precision", [(10, 3), (10, 6)] + FAR)
def test_seeded_paths_that_turn_back_keep_every_vertex(scale, precision):
    k.set_decimal_precision(precision)
    rnd = random.Random(int(scale) * 10 + precision)
    for _ in range(150):
        coords = path_turning_back(rnd, 2, scale, precision)
        points = pts(coords)
        polyline = PL.make(points)
        assert [(p.x, p.y) for p in polyline] == coords
        exact = exact_path_length(points)
        assert abs(F(polyline.length()) - exact) <= len(points) * F(spacing(polyline.length()))
        for a, b in zip(points, points[1:]):
            for t in (0.25, 0.5, 0.75, 1.0):
                assert polyline.contains(a + (b - a) * t), (coords, a, b, t)


def test_segments():
    elbow = chain(*ELBOW)
    segments = elbow.to_segments()
    assert [s.to_wkt() for s in segments] == ["LINESTRING (0 0, 2 0)", "LINESTRING (2 0, 2 2)"]
    end = segments[0].last
    end += V2(1, 1)
    assert elbow[1] == P2(2, 0)


def test_point_queries():
    elbow = chain(*ELBOW)
    assert elbow.distance_to(P2(3, 1)) == 1.0 and elbow.project_onto(point=P2(3, 1)) == P2(2, 1)
    assert elbow.contains(P2(1, 0)) and elbow.contains(P2(2, 0.0005)) and not elbow.contains(P2(1, 1))
    for point, fraction in (((5, 5), math.inf), ((0, 0), 0.0), ((2, 2), 1.0), ((2, 1), 0.75)):
        assert elbow.location(P2(*point)) == fraction
    assert elbow.interpolate(0) == P2(0, 0) and elbow.interpolate(pct=1.0) == P2(2, 2)
    assert elbow.interpolate(0.75) == P2(2, 1) and elbow.interpolate(1.0005) == P2(2, 2)
    for bad in (1.5, -0.01, float("nan")):
        with pytest.raises(ValueError, match=r"^pct must be in \[0, 1\]$"):
            elbow.interpolate(bad)


def test_intersections_give_none_a_point_or_a_list():
    elbow = chain(*ELBOW)
    assert elbow.intersection(line((0, 5), (1, 5))) is None
    single = elbow.intersection(line=line((0, 1), (3, 1)))
    assert type(single) is P2 and single == P2(2, 1)
    # Through the shared vertex: each segment reports it, two distinct objects.
    both = elbow.intersection(line((1, -1), (3, 1)))
    assert type(both) is list and wkts(both) == ["POINT (2 0)", "POINT (2 0)"]
    assert both[0] is not both[1]
    assert elbow.intersection(line((1, -1), (3, 1))) is not both
    other = chain((1, -1), (1, 1), (3, 1))
    assert wkts(elbow.intersection(other=other)) == ["POINT (1 0)", "POINT (2 1)"]
    ray = k.Ray2D.make(P2(1, 1), V2(1, 0))
    segment = k.LineSegment2D.make(P2(1, 1), P2(3, 1))
    assert elbow.intersection(ray=ray) == P2(2, 1) and elbow.intersection(segment=segment) == P2(2, 1)
    away = k.Ray2D.make(P2(1, 1), V2(-1, 0))
    for arg in (line((0, 5), (1, 5)), line((0, 1), (3, 1)), line((1, -1), (3, 1)), other, ray, away, segment):
        assert elbow.intersects(arg) == (elbow.intersection(arg) is not None)
    for bad in (P2(1, 1), None, k.Polygon2D.make(pts([(0, 0), (1, 0), (0, 1)]))):
        with pytest.raises(TypeError):
            elbow.intersects(bad)
        with pytest.raises(TypeError):
            elbow.intersection(bad)


def test_convex_hull():
    open_square = chain((0, 0), (2, 0), (2, 2), (0, 2))
    hull = open_square.convex_hull()
    assert type(hull) is k.Polygon2D
    assert wkts(hull) == wkts(pts([(0, 2), (0, 0), (2, 0), (2, 2)]))
    assert len(open_square) == 4  # nothing changed
    assert wkts(chain((0, 0), (4, 0), (4, 4), (3, 1)).convex_hull()) == wkts(pts([(4, 4), (0, 0), (4, 0)]))
    with pytest.raises(ValueError, match="^convex hull with lessa than 3 point polyline$"):
        chain((0, 0), (1, 0), (2, 0)).convex_hull()
    # A straight chain that Make keeps as there, back and on: the hull walk
    # finds no left turn and says so instead of reading past its deque.
    straight = chain((0, 0), (1, 0), (0, 0), (0, 0), (1, 0), (2, 0), (3, 0))
    assert straight.to_wkt() == "LINESTRING (0 0, 1 0, 0 0, 3 0)"
    with pytest.raises(RuntimeError, match="^top < bottom, CV Hull Polyline failed$"):
        straight.convex_hull()
    # Make keeps where it doubles back; three points on a line make no polygon.
    doubling_back = chain((0, 0), (3, 3), (2, 2), (1, 1))
    assert doubling_back.to_wkt() == "LINESTRING (0 0, 3 3, 1 1)"
    with pytest.raises(RuntimeError, match="^cannot create polygon with less than 3 unique points"):
        doubling_back.convex_hull()


def test_equality_and_tolerance():
    elbow = chain(*ELBOW)
    assert PL(elbow) == elbow and PL(elbow) is not elbow
    nudged = chain((0, 0), (2, 0.0004), (2, 2))
    assert elbow == nudged and elbow.almost_equals(nudged) and not elbow.almost_equals(nudged, 0.0)
    assert elbow != chain(*ELBOW[::-1]) and elbow.almost_equals(nudged, epsilon=0.01)
    k.set_decimal_precision(6)
    assert elbow != nudged
    for bad in (lambda: elbow == 1, lambda: elbow == "LINESTRING (0 0, 2 0, 2 2)", lambda: hash(elbow)):
        with pytest.raises(TypeError):
            bad()


def test_queries_after_the_precision_is_lowered():
    k.set_decimal_precision(6)
    polyline = chain((0, 0), (1, 0), (1.0004, 0.0004), (2, 2))
    length = polyline.length()
    k.set_decimal_precision(3)
    assert polyline.length() == length
    far = line((0, 5), (1, 5))
    calls = [
        polyline.to_segments,
        lambda: polyline.distance_to(P2(0, 0)),
        lambda: polyline.project_onto(P2(0, 0)),
        lambda: polyline.location(P2(5, 5)),
        lambda: polyline.contains(P2(5, 5)),
        lambda: polyline.intersects(far),
        lambda: polyline.intersection(far),
    ]
    for call in calls:
        with pytest.raises(RuntimeError) as info:
            call()
        assert str(info.value) == TOO_CLOSE


def test_text_members(tmp_path, capfd):
    elbow = chain((0, 0), (2.00049, 0), (2, 2))
    assert elbow.to_wkt() == "LINESTRING (0 0, 2 0, 2 2)"
    assert PL.from_wkt(" linestring (0 0, 2 0, 2 2)") == chain(*ELBOW)
    bad = ("LINESTRING (0 0)", "LINESTRING (0 0, 1)", "POLYGON ((0 0, 1 0, 1 1))")
    check_text_members(
        PL, chain(*ELBOW), "LINESTRING (0 0, 2 0, 2 2)", {b: "bad format of str " + b for b in bad}, tmp_path, capfd
    )


def test_distance_to_a_point_without_distance():
    chain = k.Polyline2D.make([k.Point2D(0, 0), k.Point2D(1, 0), k.Point2D(1, 1)])
    assert math.isnan(chain.distance_to(k.Point2D(math.nan, 0)))
    assert chain.distance_to(k.Point2D(math.inf, 0)) == math.inf


def test_contains_and_location_follow_the_segments():
    # Before the first point of a short first segment nothing is held, though
    # the dot product lies within the tolerance of 0.
    k.set_decimal_precision(9)
    short = chain((0, 0), (0.01, 0), (0.01, 0.01))
    assert not short.contains(P2(-1e-7, 0)) and short.location(P2(-1e-7, 0)) == math.inf
    # A point equal to a vertex within the tolerance, off both segments'
    # lines (cross products 0.008), lies at that vertex.
    k.set_decimal_precision(3)
    corner = chain((0, 0), (10, 0), (10, 10))
    assert corner.contains(P2(10.0008, -0.0008)) and corner.location(P2(10.0008, -0.0008)) == 0.5
    assert not corner.contains(P2(10.0012, -0.0008))
