import gc
import math
import random
from fractions import Fraction as F

import pytest

import _kelvra as k

P2, P3, V2, V3 = k.Point2D, k.Point3D, k.Vector2D, k.Vector3D
S2, S3 = k.LineSegment2D, k.LineSegment3D


def seg2(a, b):
    return S2.make(P2(*a), P2(*b))


def seg3(a, b):
    return S3.make(P3(*a), P3(*b))


def test_make_refuses_coinciding_points():
    with pytest.raises(RuntimeError) as info:
        S2.make(P2(0, 0), P2(0, 0))
    assert str(info.value) == "point POINT (0 0) and POINT (0 0) are too close with 3 decimals precision"
    with pytest.raises(RuntimeError) as info:
        S3.make(P3(1, 2, 3), P3(1, 2, 3))
    assert str(info.value) == (
        "point POINT (1 2 3) and POINT (1 2 3) are too close with 3 decimals precision"
    )
    with pytest.raises(TypeError):
        S2(P2(0, 0), P2(1, 1))  # the only constructor is the copy constructor


def test_equality_ignores_orientation():
    a, b = seg2((0, 0), (1, 2)), seg2((1, 2), (0, 0))
    assert a == b and a.almost_equals(b) and a.almost_equals(b, 0.0)
    assert (b.first.x, b.first.y) == (1.0, 2.0)
    close = seg2((0, 0.0005), (1, 2))
    assert a == close and not a.almost_equals(close, 0.0)
    for other in ("LINESTRING (0 0, 1 2)", None, seg3((0, 0, 0), (1, 2, 0))):
        with pytest.raises(TypeError):
            a == other
    with pytest.raises(TypeError):
        hash(a)


def test_measures_on_a_horizontal_segment():
    s = seg2((0, 0), (2, 0))
    assert s.length() == 2.0
    assert s.location(P2(1, 0)) == 0.5
    assert s.location(P2(-1, 0)) == -0.5
    assert s.location(P2(1, 1)) == math.inf
    assert not s.contains(P2(3, 0))
    assert s.contains(P2(2.0005, 0))  # the tolerance applies to the fraction 1.00025
    assert s.interpolate(1.5) == P2(2, 0)
    assert s.interpolate(-1) == P2(0, 0)
    assert s.interpolate(pct=0.25) == P2(0.5, 0)
    assert s.project_onto(P2(5, 3)) == P2(2, 0)
    assert s.distance_to(P2(5, 3)) == math.sqrt(18)
    assert s.is_left(P2(0, 1)) and not s.is_left(P2(0, -1)) and not s.is_left(P2(5, 0))
    line = s.to_line()
    assert isinstance(line, k.Line2D) and line.contains(P2(7, 0))


def test_2d_intersections():
    a = seg2((0, 0), (2, 2))
    b = seg2((0, 2), (2, 0))
    assert a.intersects(b) and a.intersection(segment=b) == P2(1, 1)
    touch = seg2((0, 0), (2, 0)).intersection(seg2((1, 0), (1, 1)))
    assert touch == P2(1, 0)
    overlap = seg2((0, 0), (2, 0)), seg2((1, 0), (3, 0))
    assert not overlap[0].intersects(overlap[1]) and overlap[0].intersection(overlap[1]) is None
    vertical = k.Line2D.make(P2(1, -5), P2(1, 5))
    assert a.intersection(line=vertical) == P2(1, 1)
    ray = k.Ray2D.make(P2(1, 5), V2(0, 1))  # points away from the segment
    assert not a.intersects(ray=ray) and a.intersection(ray) is None
    for other in (vertical, ray, b, seg2((5, 5), (6, 7))):
        assert a.intersects(other) == (a.intersection(other) is not None)


def test_3d_distances():
    s = seg3((0, 0, 0), (2, 0, 0))
    crossing = k.Line3D.make(P3(1, 1, 0), P3(1, 2, 0))
    assert s.intersection(crossing) == P3(1, 0, 0)
    assert s.distance(crossing) is None and s.distance_to(crossing) == 0.0
    skew = k.Line3D.make(P3(1, 1, 1), P3(1, 2, 1))
    assert s.intersection(skew) is None
    assert s.distance(line=skew) == seg3((1, 0, 0), (1, 0, 1))
    assert s.distance_to(skew) == 1.0
    beyond = k.Line3D.make(P3(3, 1, 1), P3(3, 2, 1))
    d = s.distance(beyond)
    assert (d.first.to_wkt(), d.last.to_wkt()) == ("POINT (2 0 0)", "POINT (3 0 1)")
    assert s.flip().to_wkt() == "LINESTRING (2 0 0, 0 0 0)"
    assert seg3((1, 2, 3), (4, 5, 6)).flip().to_wkt() == "LINESTRING (4 5 6, 1 2 3)"
    ray = k.Ray3D.make(P3(1, 1, 1), V3(0, 1, 0))
    other = seg3((1, 1, 1), (1, 2, 1))
    for x in (ray, other):
        d = s.distance(x)
        assert s.contains(d.first) and d.length() == s.distance_to(x)
    # The end (1, 0, 0) is joined to its nearest point of the other segment,
    # not to that segment's point of the lines' closest approach.
    unit, far = seg3((0, 0, 0), (1, 0, 0)), seg3((2, -1, 1), (4, 1, 1))
    d = unit.distance(far)
    assert (d.first.to_wkt(), d.last.to_wkt()) == ("POINT (1 0 0)", "POINT (2 -1 1)")
    assert unit.distance_to(far) == pytest.approx(math.sqrt(3), abs=1e-12)


def test_segment_degenerated_by_lowering_the_precision():
    k.set_decimal_precision(6)
    s2 = seg2((0, 0), (0.0001, 0))
    s3 = seg3((0, 0, 0), (0.0001, 0, 0))
    k.set_decimal_precision(3)
    message = "point POINT (0 0) and POINT (0 0) are too close with 3 decimals precision"
    line2 = k.Line2D.make(P2(0, 1), P2(0, 2))
    for call in (s2.to_line, lambda: s2.intersects(line2), lambda: s2.location(P2(0, 0))):
        with pytest.raises(RuntimeError) as info:
            call()
        assert str(info.value) == message
    line3 = k.Line3D.make(P3(0, 1, 0), P3(0, 2, 0))
    assert not s3.intersects(line3) and s3.intersection(line3) is None
    with pytest.raises(RuntimeError, match="^invalid input: L1_P0, L1_P1 makes a zero length line$"):
        s3.distance(line3)
    with pytest.raises(RuntimeError, match="^invalid input: L2_P0, L2_P1 makes a zero length line$"):
        seg3((5, 5, 5), (6, 5, 5)).distance(s3)


def test_views_keep_the_segment_alive_and_change_it():
    s = seg2((0, 0), (2, 0))
    first = s.first
    assert s.first is first  # the same object while it is alive
    del s
    gc.collect()
    assert first.to_wkt() == "POINT (0 0)"
    s = seg2((0, 0), (2, 0))
    p = s.first
    p += V2(1, 0)
    assert s.to_wkt() == "LINESTRING (1 0, 2 0)" and s.length() == 1.0
    with pytest.raises(AttributeError):
        s.first += V2(1, 0)  # moves the point, then fails to assign the property
    assert s.to_wkt() == "LINESTRING (2 0, 2 0)"
    with pytest.raises(AttributeError):
        s.first = P2(0, 0)


def test_text_members(tmp_path, capfd):
    s = seg2((0, 0), (1.23456, 2))
    assert str(s) == repr(s) == s.to_wkt() == "LINESTRING (0 0, 1.235 2)"
    assert S2.from_wkt("LINESTRING (0 0, 1 2)") == seg2((0, 0), (1, 2))
    assert S3.from_wkt("linestring (0 0 0, 1 2 3)") == seg3((0, 0, 0), (1, 2, 3))
    assert S2.from_wkt("LINESTRING (10 20,30 40)") == seg2((10, 20), (30, 40))
    for bad in ("LINESTRING (1 1, 1 1)", "LINESTRING (1 2,3 4 5)", "LINESTRING (1 2,)3 4", "LINE (0 0, 1 1)"):
        with pytest.raises(RuntimeError, match="^failed to parse WKT$"):
            S2.from_wkt(bad)
        assert "bad format of str " + bad in capfd.readouterr().err
    path = str(tmp_path / "s.wkt")
    seg3((0, 0, 0), (1, 2, 3)).to_file(path)
    assert S3.from_file(path) == seg3((0, 0, 0), (1, 2, 3))


@pytest.mark.parametrize(
    "precision, first, last, point, location, contains",
    [
        # Before first on segments shorter than 1: the dot product lies within
        # the tolerance of 0, yet the point is 10 and 100 tolerances away.
        (3, (0, 0, 0), (0.01, 0, 0), (-0.01, 0, 0), -1.0, False),
        (9, (0, 0), (0.01, 0), (-1e-7, 0), -1e-5, False),
        # Equal to an end point within the tolerance: held, beyond the slack
        # of the fraction (0.0004 beyond a segment 0.358 long is 1.0011).
        (3, (0, 0), (0.358, 0), (0.3584, 0), 0.3584 / 0.358, True),
        (3, (0, 0, 0), (0.01, 0, 0), (-0.0009, 0, 0), -0.09, True),
        # The slack along a long segment: 9 units beyond the end of 10 km.
        (3, (0, 0), (10000, 0), (10009, 0), 1.0009, True),
        (3, (0, 0, 0), (10000, 0, 0), (10011, 0, 0), 1.0011, False),
    ],
)
def test_location_before_first_and_end_points(precision, first, last, point, location, contains):
    k.set_decimal_precision(precision)
    make = seg2 if len(first) == 2 else seg3
    point = (P2 if len(first) == 2 else P3)(*point)
    s = make(first, last)
    assert s.location(point) == pytest.approx(location, rel=1e-12)
    assert s.contains(point) is contains


def exact_segment_rule(first, last, p, eps):
    """(contains, dot, tie) by the segment's rule in exact arithmetic on the
    doubles: on the line (2D: the cross product within eps; 3D: the distance
    from it) and the distance ratio, signed by the dot product, within eps of
    [0, 1]; or p equal to an end point within eps. `tie` when a quantity lies
    within the rounding of the double arithmetic of its bound."""
    a, b, q, e = [F(x) for x in first], [F(x) for x in last], [F(x) for x in p], F(eps)
    ab, aq = [y - x for x, y in zip(a, b)], [y - x for x, y in zip(a, q)]
    ab2, aq2 = sum(x * x for x in ab), sum(x * x for x in aq)
    dot = sum(x * y for x, y in zip(ab, aq))
    slack = F(2.0 ** -48) * (1 + F(math.sqrt(float(ab2 * aq2))))
    if len(a) == 2:
        off = abs(ab[0] * aq[1] - ab[1] * aq[0])  # the cross product
    else:
        c = [ab[1] * aq[2] - ab[2] * aq[1], ab[2] * aq[0] - ab[0] * aq[2], ab[0] * aq[1] - ab[1] * aq[0]]
        off = F(math.sqrt(float(sum(x * x for x in c) / ab2)))  # the distance from the line
        slack = F(2.0 ** -48) * (1 + F(math.sqrt(float(aq2))))
    tie = abs(off - e) <= slack or abs(dot) <= slack
    bound = e if dot < 0 else 1 + e
    tie |= abs(aq2 - bound * bound * ab2) <= F(2.0 ** -48) * aq2
    gaps = [max(abs(x - y) for x, y in zip(q, end)) for end in (a, b)]
    tie |= any(abs(g - e) <= F(2.0 ** -50) * (e + max(abs(x) for x in q)) for g in gaps)
    held = (off <= e and aq2 <= bound * bound * ab2) or min(gaps) <= e
    return held, dot, tie


@pytest.mark.parametrize("precision", [-1, 0, 3, 6, 9])
def test_seeded_points_beyond_an_end_against_fractions(precision):
    """Segments 30 tolerances to 10 km long, near the origin and at map
    coordinates up to 5e6, their ends given as numbers or rounded at the
    precision; points on their lines before first and beyond last, from a
    twentieth of the slack to 20 times it. contains and the sign of location
    agree with the exact rule wherever rounding does not tie it."""
    k.set_decimal_precision(precision)
    eps = 10.0 ** -precision
    rng = random.Random(40 + precision)
    checked = 0
    while checked < 300:
        dim = 2 + checked % 2
        length = 10 ** rng.uniform(math.log10(30 * eps), 4)
        offset = rng.choice((0, 1e3, 1e6, 5e6))
        a = [rng.uniform(-offset, offset) for _ in range(dim)]
        d = [rng.gauss(0, 1) for _ in range(dim)]
        d = [x / math.sqrt(sum(y * y for y in d)) for x in d]
        b = [x + length * y for x, y in zip(a, d)]
        if rng.random() < 0.5:
            a, b = [round(x, precision) for x in a], [round(x, precision) for x in b]
        P, make = (P2, seg2) if dim == 2 else (P3, seg3)
        try:
            s = make(a, b)
        except RuntimeError:
            continue
        beyond = 10 ** rng.uniform(math.log10(0.05 * eps * min(1, length)),
                                   math.log10(20 * eps * max(1, length)))
        end, sign = (a, -1) if rng.random() < 0.5 else (b, 1)
        p = [x + sign * beyond * y for x, y in zip(end, d)]
        held, dot, tie = exact_segment_rule(a, b, p, eps)
        if tie:
            continue
        checked += 1
        point = P(*p)
        assert s.contains(point) is held, (a, b, p)
        location = s.location(point)
        if math.isfinite(location):
            assert (location < 0) == (dot < 0), (a, b, p, location)
