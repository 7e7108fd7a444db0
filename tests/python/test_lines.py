import math

import pytest

import _kelvra as k

P2, P3, V2, V3 = k.Point2D, k.Point3D, k.Vector2D, k.Vector3D
L2, L3 = k.Line2D, k.Line3D


def test_make_and_views():
    line = L2.make(P2(0, 0), P2(2, 0))
    assert line.first is line.origin
    assert line.direction == V2(1, 0) and line.last == P2(2, 0)
    by_direction = L2.make(origin=P2(1, 1), direction=V2(0, 3))
    assert by_direction.last == P2(1, 4) and by_direction.direction == V2(0, 1)
    origin = line.origin
    origin += V2(1, 0)
    assert line.first == P2(1, 0) and line.last == P2(2, 0) and line.direction == V2(1, 0)
    with pytest.raises(TypeError):
        L2(P2(0, 0), P2(1, 1))
    with pytest.raises(TypeError):
        L2.make(P2(0, 0), (1, 1))


def test_make_errors():
    with pytest.raises(RuntimeError) as info:
        L2.make(P2(1, 1), P2(1, 1))
    assert str(info.value) == "point POINT (1 1) and POINT (1 1) are too close with 3 decimals precision"
    with pytest.raises(RuntimeError) as info:
        L3.make(P3(0, 0, 0), V3(0, 0, 0.0005))
    assert str(info.value) == "the direction is almost zero with 3 decimals precision"


def test_intersection_with_params():
    a = L2.make(P2(0, 0), P2(2, 0))
    b = L2.make(P2(1, -1), P2(1, 1))
    point, sc, tc = a.intersection_with_params(b)
    assert point == P2(1, 0) and (sc, tc) == (0.5, 0.5)
    assert L2.make(P2(0, 0), V2(2, 0)).intersection_with_params(b)[1] == 0.5
    assert L2.make(P2(0, 0), V2(4, 0)).intersection_with_params(other=b)[1] == 0.25
    for parallel in (a, L2.make(P2(0, 1), P2(2, 1))):
        point, sc, tc = a.intersection_with_params(parallel)
        assert point is None and math.isnan(sc) and math.isnan(tc)
        assert a.intersection(parallel) is None and not a.intersects(parallel)
    assert "sc/tc are the parametric positions" in L2.intersection_with_params.__doc__


def test_intersects_and_intersection_use_different_vectors():
    # intersects looks at the unit directions, intersection at the defining vectors.
    a, b = L2.make(P2(0, 0), P2(1000, 0)), L2.make(P2(0, 1), P2(1000, 1.5))
    assert not a.intersects(b) and a.intersection(b) is not None
    c, d = L2.make(P2(0, 0), P2(0.01, 0)), L2.make(P2(0, 0), P2(0, 0.01))
    assert c.intersects(d) and c.intersection(d) is None
    assert c.intersection_with_params(d)[0] is None


def test_overloads_with_rays_and_segments():
    line = L2.make(P2(0, 0), P2(1, 0))
    ray = k.Ray2D.make(P2(5, 5), V2(0, -1))
    segment = k.LineSegment2D.make(P2(3, -1), P2(3, 1))
    assert line.intersection(ray=ray) == P2(5, 0) and line.intersects(ray)
    assert line.intersection(segment=segment) == P2(3, 0) and line.intersects(segment)
    away = k.Ray2D.make(P2(5, 5), V2(0, 1))
    assert not line.intersects(away) and line.intersection(away) is None


def test_equality_and_measures():
    a, b = L2.make(P2(0, 0), P2(2, 0)), L2.make(P2(5, 0), P2(-1, 0))
    assert a == b and a.almost_equals(b)
    for eps in (0.0, 1e-9, 1.0):
        assert a.almost_equals(a, eps)
    assert a.distance_to(P2(1, 3)) == 3.0 and a.project_onto(point=P2(1, 3)) == P2(1, 0)
    assert a.contains(P2(-7, 0.0005)) and not a.contains(P2(-7, 0.01))
    assert str(a) == repr(a) == a.to_wkt() == "LINE (0 0, 2 0)"
    with pytest.raises(TypeError):
        a == "LINE (0 0, 2 0)"


def test_3d_lines():
    a = L3.make(P3(0, 0, 0), P3(1, 0, 0))
    skew = L3.make(P3(0, 1, 1), P3(0, 2, 1))
    assert not a.intersects(skew) and a.intersection(skew) is None
    d = a.distance(skew)
    assert d.length() == a.distance_to(skew) == 1.0
    crossing = L3.make(P3(0, 1, 0), P3(0, 2, 0))
    assert a.distance(crossing) is None and a.distance_to(other=crossing) == 0.0
    assert a.intersection(crossing) == P3(0, 0, 0)
    ray = k.Ray3D.make(P3(2, 1, 1), V3(0, 1, 0))
    segment = k.LineSegment3D.make(P3(3, -1, 2), P3(3, 1, 2))
    for x in (ray, segment):
        d = a.distance(x)
        assert a.contains(d.first) and x.contains(d.last)
    assert L3.from_wkt("LINE (0 0 0, 1 0 0)") == a
    with pytest.raises(RuntimeError, match="failed to parse WKT"):
        L3.from_wkt("LINE (0 0 0, 0 0 0)")
