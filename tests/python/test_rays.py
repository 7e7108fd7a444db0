import gc

import pytest

import _kelvra as k

P2, P3, V2, V3 = k.Point2D, k.Point3D, k.Vector2D, k.Vector3D
R2, R3 = k.Ray2D, k.Ray3D


def test_direction_is_normalised():
    r = R2.make(P2(0, 0), V2(2, 0))
    assert r.direction == V2(1, 0) and r.to_wkt() == "RAY (0 0, 1 0)"
    with pytest.raises(RuntimeError) as info:
        R2.make(P2(0, 0), V2(0, 0))
    assert str(info.value) == "the direction is almost zero with 3 decimals precision"
    with pytest.raises(RuntimeError):
        R3.make(P3(0, 0, 0), V3(0.0005, 0, 0))
    k.set_decimal_precision(6)
    assert R3.make(P3(0, 0, 0), V3(0.0005, 0, 0)).direction == V3(1, 0, 0)
    with pytest.raises(TypeError):
        R2(P2(0, 0), V2(1, 0))


def test_ahead_behind_and_projection():
    r = R2.make(P2(0, 0), V2(1, 0))
    assert r.is_ahead(P2(0, 5)) and not r.is_behind(P2(0, 5))
    assert r.is_behind(P2(-1, 0)) and not r.is_ahead(P2(-1, 0))
    assert r.project_onto(P2(-3, 4)) == P2(0, 0) and r.distance_to(P2(-3, 4)) == 5.0
    assert not r.contains(P2(-1, 0)) and r.contains(P2(7, 0))
    assert r.to_line() == k.Line2D.make(P2(0, 0), P2(1, 0))


def test_2d_intersections():
    a = R2.make(P2(0, 0), V2(1, 0))
    behind = R2.make(P2(0, 1), V2(0, 1))
    assert not a.intersects(other=behind) and a.intersection(behind) is None
    toward = R2.make(P2(0, 1), V2(0, -1))
    assert a.intersection(toward) == P2(0, 0)
    along = [k.Line2D.make(P2(0, 0), P2(1, 0)), k.LineSegment2D.make(P2(1, 0), P2(2, 0)),
             R2.make(P2(3, 0), V2(1, 0))]
    for x in along + [behind, toward]:
        assert a.intersects(x) == (a.intersection(x) is not None)
    for x in along:
        assert a.intersection(x) is None


def test_3d_distances():
    r = R3.make(P3(0, 0, 0), V3(1, 0, 0))
    line = k.Line3D.make(P3(2, 1, 0), P3(2, 1, 1))
    assert r.distance(line=line) == k.LineSegment3D.make(P3(2, 0, 0), P3(2, 1, 0))
    meets = k.Line3D.make(P3(2, -1, 0), P3(2, 1, 0))
    assert r.distance(meets) is None and r.distance_to(meets) == 0.0
    segment = k.LineSegment3D.make(P3(1, 1, 1), P3(1, 2, 1))
    mine, theirs = r.distance(segment), segment.distance(r)
    assert mine.first == theirs.last and mine.last == theirs.first
    assert r.contains(mine.first)
    along = R3.make(P3(5, 0, 0), V3(1, 0, 0))
    assert not r.intersects(along) and r.intersection(other=along) is None


def test_origin_view_keeps_the_ray_alive():
    r = R2.make(P2(0, 0), V2(0, 1))
    origin = r.origin
    del r
    gc.collect()
    assert origin == P2(0, 0)
    r = R3.make(P3(0, 0, 0), V3(0, 0, 1))
    o = r.origin
    o += V3(1, 2, 3)
    assert r.to_wkt() == "RAY (1 2 3, 0 0 1)"


def test_equality_and_text():
    a = R2.make(P2(0, 0), V2(1, 0))
    assert a == R2.make(P2(0.0005, 0), V2(3, 0)) and not a.almost_equals(R2.make(P2(0.0005, 0), V2(3, 0)), 0.0)
    for other in ("RAY (0 0, 1 0)", R3.make(P3(0, 0, 0), V3(1, 0, 0))):
        with pytest.raises(TypeError):
            a == other
    with pytest.raises(TypeError):
        hash(a)
    assert R2.from_wkt("RAY (0 0, 0 5)") == R2.make(P2(0, 0), V2(0, 1))
    with pytest.raises(RuntimeError, match="failed to parse WKT"):
        R2.from_wkt("RAY (0 0, 0 0)")
