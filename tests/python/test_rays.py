import gc
import math
import random

import pytest

import _kelvra as k
from far_support import FAR, F, close, exact_dot, far_ray3, fr2, fr3, rounded, sub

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


# ---- Rays far from the origin, against exact arithmetic ----------------------
# (see far_support)


def exact_cross2(a, b):
    return a[0] * b[1] - a[1] * b[0]


def far_ray2(rnd, scale, precision):
    o = P2(rounded(rnd.uniform(-scale, scale), precision), rounded(rnd.uniform(-scale, scale), precision))
    return R2.make(o, V2(rnd.uniform(-1, 1), rnd.uniform(-1, 1)))


def exact_crossing2(ray, first, last):
    """The exact crossing of the ray's line with first -> last: the distance
    along the ray, the fraction along first -> last and the point."""
    o, u = fr2(ray.origin), fr2(ray.direction)
    p, d = fr2(first), sub(fr2(last), fr2(first))
    den = exact_cross2(u, d)
    w = sub(p, o)
    s = exact_cross2(w, d) / den
    t = exact_cross2(w, u) / den
    return s, t, [o[0] + s * u[0], o[1] + s * u[1]]


def point_near(ray, distance, precision):
    """A point given at the precision, about `distance` along the ray."""
    o, u = ray.origin, ray.direction
    return P2(rounded(o.x + distance * u.x, precision), rounded(o.y + distance * u.y, precision))


@pytest.mark.parametrize("scale,precision", FAR)
def test_2d_crossings_far_from_the_origin_are_exact(scale, precision):
    k.set_decimal_precision(precision)
    eps = 10.0**-precision
    rnd = random.Random(int(scale) + precision)
    checked = 0
    for _ in range(300):
        ray = far_ray2(rnd, scale, precision)
        # A line crossing the ray's line at a fair angle, ahead or behind.
        x = point_near(ray, rnd.uniform(-0.2, 1) * 3 * scale, precision)
        a = rnd.uniform(0.3, 2.8)
        c, s = math.cos(a), math.sin(a)
        d = ray.direction
        across = V2(d.x * c - d.y * s, d.x * s + d.y * c) * rnd.uniform(1, scale)
        first = P2(rounded(x.x - across.x, precision), rounded(x.y - across.y, precision))
        last = P2(rounded(x.x + across.x, precision), rounded(x.y + across.y, precision))
        along, _, point = exact_crossing2(ray, first, last)
        if abs(along + F(eps)) < F(eps) / 100:  # too close to call
            continue
        checked += 1
        size = max(abs(ray.origin.x), abs(ray.origin.y), abs(along))
        line, segment = k.Line2D.make(first, last), k.LineSegment2D.make(first, last)
        ahead = along >= -F(eps)
        for got in (ray.intersection(line), line.intersection(ray)):
            assert (got is not None) == ahead
            if got is not None:
                assert close(got.x, point[0], eps, size) and close(got.y, point[1], eps, size)
        other = R2.make(first, last - first)
        # The other ray starts at `first`: its distance is frac * |last - first|.
        assert (ray.intersection(other) is not None) == ahead
        got = segment.intersection(ray)
        assert (got is not None) == ahead  # the segment's fraction is about 1/2
        if got is not None:
            assert close(got.x, point[0], eps, size) and close(got.y, point[1], eps, size)
        assert ray.intersects(segment) == ahead
    assert checked > 250


@pytest.mark.parametrize("scale,precision", FAR)
def test_2d_contains_far_from_the_origin_measures_across_the_ray(scale, precision):
    k.set_decimal_precision(precision)
    eps = 10.0**-precision
    rnd = random.Random(int(scale) * 7 + precision)
    for _ in range(500):
        ray = far_ray2(rnd, scale, precision)
        d = ray.direction
        dist = rnd.uniform(-0.01, 3) * scale
        off = rnd.uniform(-3, 3) * eps
        p = P2(rounded(ray.origin.x + dist * d.x - off * d.y, precision + 2),
               rounded(ray.origin.y + dist * d.y + off * d.x, precision + 2))
        o, u, q = fr2(ray.origin), fr2(d), fr2(p)
        across = exact_cross2(u, sub(q, o))
        behind = exact_dot(u, sub(q, o))
        if abs(abs(across) - F(eps)) < F(eps) / 100 or abs(behind + F(eps)) < F(eps) / 100:
            continue
        assert ray.contains(p) == (abs(across) <= F(eps) and behind >= -F(eps))
        if abs(across) <= F(eps) / 2 and behind > 0:
            assert ray.distance_to(p) <= eps


def exact_approach3(o, u, q0, v):
    """Closest approach of the lines o + s u and q0 + t v: s, t, squared gap."""
    w = sub(o, q0)
    a, b, c, d, e = exact_dot(u, u), exact_dot(u, v), exact_dot(v, v), exact_dot(u, w), exact_dot(v, w)
    den = a * c - b * b
    s = (b * e - c * d) / den
    t = (a * e - b * d) / den
    gap = [w[i] + s * u[i] - t * v[i] for i in range(3)]
    return s, t, exact_dot(gap, gap)


@pytest.mark.parametrize("scale,precision", FAR)
def test_3d_crossings_far_from_the_origin_are_exact(scale, precision):
    k.set_decimal_precision(precision)
    eps = 10.0**-precision
    rnd = random.Random(int(scale) * 3 + precision)
    checked = 0
    for _ in range(200):
        ray = far_ray3(rnd, scale, precision)
        o = ray.origin
        u = ray.direction
        dist = rnd.uniform(-0.2, 1) * 3 * scale
        # Through a point of the ray's line, or lifted off it by 5 tolerances.
        lift = rnd.choice([0, 5 * eps])
        w = V3(*(rnd.uniform(-1, 1) for _ in range(3)))
        n = u.cross(w)
        if n.length() < 0.3:
            continue
        n = n / n.length()
        x = o + u * dist + n * lift
        x = P3(rounded(x.x, precision + 2), rounded(x.y, precision + 2), rounded(x.z, precision + 2))
        line = k.Line3D.make(x, x + w * rnd.uniform(1, 1000))
        s, t, gap2 = exact_approach3(fr3(o), fr3(u), fr3(line.first), sub(fr3(line.last), fr3(line.first)))
        if abs(s + F(eps)) < F(eps) / 100:
            continue
        checked += 1
        # The lines meet where their gap rounds to 0 at the precision.
        meets = gap2 < (F(3, 2) * F(eps)) ** 2 and s >= -F(eps)
        size = max(abs(o.x), abs(o.y), abs(o.z), abs(s))
        got = ray.intersection(line)
        assert (got is not None) == meets
        assert line.intersects(ray) == meets
        if got is not None:
            for g, e_ in zip((got.x, got.y, got.z), [fr3(o)[i] + s * fr3(u)[i] for i in range(3)]):
                assert close(g, e_, eps, size)
        if s > 0 and lift:
            # The connecting segment runs across, from the ray.
            gap = F(math.sqrt(gap2))
            assert close(ray.distance_to(line), gap, eps, size)
            assert close(line.distance_to(ray), gap, eps, size)
    assert checked > 100
