import math
import random

import pytest

import _kelvra as k
from far_support import (FAR, F, exact_dot, exact_plane_crossing, far_ray3, fr3, point_close, point_given,
                         random_unit, sub, tilted_frame)

P2, P3, V3 = k.Point2D, k.Point3D, k.Vector3D
Plane = k.Plane


def coords(v):
    return (v.x, v.y, v.z)


@pytest.mark.parametrize(
    "factory, normal, u, v",
    [
        (Plane.xy, (0, 0, 1), (1, 0, 0), (0, 1, 0)),
        (Plane.yz, (1, 0, 0), (0, 1, 0), (0, 0, 1)),
        (Plane.zx, (0, 1, 0), (0, 0, 1), (1, 0, 0)),
    ],
)
def test_world_planes(factory, normal, u, v):
    plane = factory()
    assert coords(plane.origin) == (0, 0, 0)
    assert (coords(plane.normal), coords(plane.axis_u), coords(plane.axis_v)) == (normal, u, v)


def test_factories():
    a, b, c = P3(1, 1, 1), P3(3, 1, 1), P3(1, 1, 4)
    plane = Plane.from_3_points(a, b, c)
    assert plane.origin == a and plane.axis_u == V3(1, 0, 0)
    assert plane.normal == V3(0, -1, 0) and plane.axis_v == V3(0, 0, 1)
    axes = Plane.from_origin_and_axes(origin=P3(0, 0, 0), u=V3(2, 0, 0), v=V3(5, 3, 0))
    assert axes.axis_v == V3(0, 1, 0) and axes.normal == V3(0, 0, 1)
    # The normal is kept as given; the axes are unit vectors all the same.
    doubled = Plane.from_origin_and_normal(origin=P3(0, 0, 0), normal=V3(0, 0, 2))
    assert coords(doubled.normal) == (0, 0, 2)
    assert doubled.signed_distance_to(P3(0, 0, 1)) == 2.0
    assert coords(doubled.axis_u) == (1, 0, 0) and coords(doubled.axis_v) == (0, 1, 0)
    with pytest.raises(TypeError):
        Plane(P3(0, 0, 0), V3(0, 0, 1))
    with pytest.raises(TypeError):
        Plane.from_origin_and_normal((0, 0, 0), V3(0, 0, 1))
    with pytest.raises(TypeError):
        Plane.from_3_points(V3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0))


@pytest.mark.parametrize(
    "make, message",
    [
        (lambda: Plane.from_3_points(P3(1, 2, 3), P3(1, 2, 3), P3(0, 0, 0)), "zero length axis u"),
        (lambda: Plane.from_3_points(P3(1, 2, 3), P3(0, 0, 0), P3(1, 2, 3.0004)), "zero length axis v"),
        (lambda: Plane.from_origin_and_axes(P3(0, 0, 0), V3(0, 0, 0), V3(0, 0, 0)), "zero length axis u"),
        (lambda: Plane.from_origin_and_axes(P3(0, 0, 0), V3(1, 0, 0), V3(0, 0.0005, 0)), "zero length axis v"),
        (lambda: Plane.from_origin_and_normal(P3(0, 0, 0), V3(0.0005, 0, 0)), "zero length normal"),
    ],
)
def test_factory_errors(make, message):
    with pytest.raises(RuntimeError) as info:
        make()
    assert str(info.value) == message


def test_collinear_points_give_a_nan_plane():
    plane = Plane.from_3_points(P3(0, 0, 0), P3(1, 1, 1), P3(2, 2, 2))
    assert all(math.isnan(c) for c in coords(plane.normal) + coords(plane.axis_v))
    assert not plane.contains(P3(0, 0, 0))
    assert math.isnan(plane.distance_to(P3(1, 0, 0)))


def test_short_normal_gets_unit_perpendicular_axes():
    normal = V3(-0.0009, -0.0009, 0)
    plane = Plane.from_origin_and_normal(P3(0, 0, 0), normal)
    u, v = plane.axis_u, plane.axis_v
    n = normal * (1 / normal.length())
    for value, expected in ((u.length(), 1), (v.length(), 1), (u * n, 0), (v * n, 0), (u * v, 0)):
        assert value == pytest.approx(expected, abs=1e-12)
    assert u.cross(v) == n
    assert coords(plane.normal) == (-0.0009, -0.0009, 0)


def test_properties_are_copies():
    plane = Plane.from_origin_and_normal(P3(1, 2, 3), V3(0, 0, 1))
    first, second = plane.origin, plane.origin
    assert first is not second and first == second
    first += V3(5, 5, 5)
    assert plane.origin == P3(1, 2, 3)
    with pytest.raises(AttributeError):
        plane.origin = P3(0, 0, 0)
    with pytest.raises(AttributeError):
        plane.extra = 1
    copy = Plane(plane)
    assert copy == plane and copy is not plane


def test_point_queries_and_plane_coordinates():
    yz = Plane.yz()
    assert yz.project_into(P3(5, 2, 3)) == P2(2, 3)
    assert yz.evaluate(p2d=P2(2, 3)) == P3(0, 2, 3)
    assert yz.project_onto(point=P3(5, 2, 3)) == P3(0, 2, 3)
    assert yz.signed_distance_to(P3(-4, 9, 9)) == -4.0 and yz.distance_to(P3(-4, 9, 9)) == 4.0
    assert Plane.xy().contains(P3(7, 8, 0.0009)) and not Plane.xy().contains(P3(7, 8, 0.002))
    # With a unit normal, into the plane and back is the projection.
    tilted = Plane.from_3_points(P3(1, 0, 0), P3(0, 1, 0), P3(0, 0, 1))
    for p in (P3(3, -2, 7), P3(0.5, 0.25, 0.25), P3(-100, 40, 2)):
        assert tilted.evaluate(tilted.project_into(p)) == tilted.project_onto(p)
    with pytest.raises(TypeError):
        yz.evaluate(P3(2, 3, 0))


def test_intersections():
    xy = Plane.xy()
    line = xy.intersection(Plane.yz())
    assert isinstance(line, k.Line3D)
    assert line.first == P3(0, 0, 0) and line.last == P3(0, 1, 0) and line.direction == V3(0, 1, 0)
    assert Plane.yz().intersection(other=xy).direction == V3(0, -1, 0)
    raised = Plane.from_origin_and_normal(P3(0, 0, 1), V3(0, 0, -1))
    assert xy.intersection(xy) is None and xy.intersection(raised) is None
    assert not xy.intersects(other=raised) and xy.intersects(Plane.zx())

    lying = k.Line3D.make(P3(0, 0, 0), P3(1, 1, 0))
    assert xy.intersection(lying) is None and not xy.intersects(line=lying)
    assert xy.is_parallel(lying) and xy.is_coplanar(line=lying)
    crossing = k.Line3D.make(P3(0, 0, 1), P3(1, 2, -1))
    point = xy.intersection(line=crossing)
    assert isinstance(point, P3) and point == P3(0.5, 1, 0) and point.z == 0

    segment = k.LineSegment3D.make(P3(1, 1, 1), P3(1, 1, -1))
    assert xy.intersection(segment=segment) == P3(1, 1, 0) and xy.intersects(segment)
    short = k.LineSegment3D.make(P3(1, 1, 1), P3(1, 1, 0.5))
    assert xy.intersection(short) is None and not xy.intersects(segment=short)
    assert not xy.is_parallel(segment=segment) and not xy.is_coplanar(short)

    down = k.Ray3D.make(P3(2, 2, 3), V3(0, 0, -1))
    up = k.Ray3D.make(P3(2, 2, 3), V3(0, 0, 1))
    assert xy.intersection(ray=down) == P3(2, 2, 0) and xy.intersects(down)
    assert xy.intersection(up) is None and not xy.intersects(ray=up)
    flat = k.Ray3D.make(P3(0, 0, 0), V3(1, 0, 0))
    assert xy.is_parallel(ray=flat) and xy.is_coplanar(flat) and xy.intersection(flat) is None
    with pytest.raises(TypeError):
        xy.intersection(P3(0, 0, 0))
    with pytest.raises(TypeError):
        xy.intersects(None)


@pytest.mark.parametrize("scale,precision", FAR)
def test_ray_crossings_far_from_the_origin_are_exact(scale, precision):
    """Tilted planes through a point given as text, by a normal of length 1
    to 2 or by three points, met up to 3 * scale ahead of the ray or behind it."""
    k.set_decimal_precision(precision)
    eps = 10.0**-precision
    rnd = random.Random(int(scale) * 5 + precision)
    checked = 0
    for i in range(200):
        ray = far_ray3(rnd, scale, precision)
        x = ray.origin + ray.direction * (rnd.uniform(-0.2, 1) * 3 * scale)
        n, e1, e2 = tilted_frame(rnd, ray.direction)
        reach = rnd.uniform(1, scale)
        if i % 2:
            plane = Plane.from_origin_and_normal(point_given(x + e1 * reach, precision), n * rnd.uniform(1, 2))
        else:
            plane = Plane.from_3_points(*(point_given(x + e * reach, precision) for e in (e1, e2, -e1 - e2)))
        along, point = exact_plane_crossing(ray, plane)
        if abs(along + F(eps)) < F(eps) / 100:  # too close to call
            continue
        checked += 1
        ahead = along >= -F(eps)
        got = plane.intersection(ray)
        assert (got is not None) == ahead and plane.intersects(ray) == ahead
        if got is not None:
            assert point_close(got, point, eps, max(abs(c) for c in point + [along]))
    assert checked > 150


def test_degenerate_segment_after_lowering_the_precision():
    k.set_decimal_precision(6)
    segment = k.LineSegment3D.make(P3(0, 0, -0.0004), P3(0, 0, 0.0004))
    k.set_decimal_precision(3)
    for call in (Plane.xy().intersects, Plane.xy().intersection):
        with pytest.raises(RuntimeError) as info:
            call(segment)
        assert str(info.value) == (
            "point POINT (0 0 -0) and POINT (0 0 0) are too close with 3 decimals precision"
        )


def test_equality():
    up = Plane.from_origin_and_normal(P3(5, 5, 1), V3(0, 0, 1))
    down = Plane.from_origin_and_normal(P3(0, 0, 1), V3(0, 0, -1))
    assert up == down and down == up and up.almost_equals(down)
    # Opposite sides of the world origin, at the same distance, opposite normals.
    below = Plane.from_origin_and_normal(P3(0, 0, -1), V3(0, 0, -1))
    assert not up == below and up != below
    nearby = Plane.from_origin_and_normal(P3(0, 0, 1.05), V3(0, 0, 1))
    assert up.almost_equals(nearby, 0.1) and not up.almost_equals(other=nearby, epsilon=0.01)
    assert not up.almost_equals(nearby)
    k.set_decimal_precision(1)
    assert up.almost_equals(nearby) and up == nearby
    with pytest.raises(TypeError):
        up == P3(0, 0, 1)
    with pytest.raises(TypeError):
        hash(up)


def test_no_text_form():
    plane = Plane.xy()
    assert repr(plane).startswith("<_kelvra.Plane object at ")
    assert str(plane) == repr(plane)
    assert not hasattr(plane, "to_wkt") and not hasattr(Plane, "from_wkt")
    assert Plane.__doc__ == "3D plane (origin + normal + two orthonormal axes)."


def test_overload_order():
    # Tried in this order; the signatures list them the same way.
    names = ["line: _kelvra.Line3D", "ray: _kelvra.Ray3D", "segment: _kelvra.LineSegment3D",
             "other: _kelvra.Plane", "triangle: _kelvra.Triangle3D"]
    for doc in (Plane.intersection.__doc__, Plane.intersects.__doc__):
        positions = [doc.index(name) for name in names]
        assert positions == sorted(positions)
    assert Plane.is_coplanar.__doc__.index("line:") < Plane.is_coplanar.__doc__.index("segment:")


def test_triangle_members():
    xy = Plane.xy()
    upright = k.Triangle3D.make(P3(0, 0, -1), P3(2, 0, 1), P3(0, 0, 1))
    cut = xy.intersection(triangle=upright)
    assert type(cut) is k.LineSegment3D and xy.intersects(triangle=upright)
    assert cut == k.LineSegment3D.make(P3(0, 0, 0), P3(1, 0, 0))  # either direction
    lying = k.Triangle3D.make(P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0))
    corner = k.Triangle3D.make(P3(0, 0, 0), P3(1, 0, 1), P3(0, 1, 1))  # touches at (0, 0, 0) only
    for triangle in (lying, corner):
        assert xy.intersection(triangle) is None and not xy.intersects(triangle)
    with pytest.raises(TypeError):
        xy.intersection(k.Triangle2D.make(P2(0, 0), P2(1, 0), P2(0, 1)))


def test_a_normal_barely_longer_than_the_tolerance_cuts_a_triangle():
    # The planes' line has first and last points only |n1 x n2| = 0.0014
    # apart, within the tolerance on both of the triangle's plane axes: every
    # member raised "too close".
    t = k.Triangle3D.make(P3(0, 0, 0), P3(10, 0, 0), P3(0, 10, 0))
    plane = Plane.from_origin_and_normal(P3(2, 2, 0), V3(0.0009, 0.0009, 0.001))
    exact = k.LineSegment3D.make(P3(4, 0, 0), P3(0, 4, 0))
    assert t.to_plane().intersects(plane)
    for cut in (t.intersection(plane), plane.intersection(triangle=t)):
        assert type(cut) is k.LineSegment3D and cut == exact
    assert t.intersects(plane) and plane.intersects(t)
    # 1.5 tolerances long at 30 degrees to the triangle's normal: the planes
    # count as parallel, and neither their line nor the cut is anything.
    tilted = Plane.from_origin_and_normal(P3(2, 2, 0), V3(math.sin(math.pi / 6), 0, math.cos(math.pi / 6)) * 0.0015)
    assert t.to_plane().intersection(tilted) is None and tilted.intersection(t.to_plane()) is None
    assert t.intersection(tilted) is None and tilted.intersection(t) is None
    assert not t.intersects(tilted) and not tilted.intersects(t)


ORIENTATIONS = [
    (P3(0, 0, 0), V3(0, 0, 1)),
    (P3(1, -2, 3), V3(0, -1, 0)),
    (P3(1, -2, 3), V3(1, 1, 1)),
    (P3(-5, 4, 0.5), V3(-3, 0.2, 7)),
    (P3(0, 0, 0), V3(0.0009, 0, 0.0009)),  # shorter than the tolerance per component
    (P3(2, 2, 2), V3(-0.0009, -0.0009, 0)),
    (P3(0, 0, 0), V3(0.0008, 0.0008, 0.0008)),
]


@pytest.mark.parametrize("origin, normal", ORIENTATIONS)
def test_plane_coordinates_round_trip(origin, normal):
    plane = Plane.from_origin_and_normal(origin, normal)
    u, v = plane.axis_u, plane.axis_v
    for a, b in ((3, 4), (-0.5, 0.25), (100, -7)):
        on_plane = origin + u * a + v * b
        assert plane.project_into(on_plane) == P2(a, b)
        assert plane.evaluate(plane.project_into(on_plane)) == on_plane


@pytest.mark.parametrize(
    "normal, point, foot",
    [
        # p - n ((p - o) . n) gave (1, 1, -3) and (1, 1, -99): the foot only for a unit normal.
        ((0, 0, 2), (1, 1, 1), (1, 1, 0)),
        ((0, 0, 10), (1, 1, 1), (1, 1, 0)),
        ((0.006, 0.008, 0), (5, 5, 5), (0.8, -0.6, 5)),
        ((6000, 8000, 0), (5, 5, 5), (0.8, -0.6, 5)),
    ],
)
def test_projection_is_the_foot_whatever_the_normals_length(normal, point, foot):
    plane = Plane.from_origin_and_normal(P3(0, 0, 0), V3(*normal))
    got = plane.project_onto(P3(*point))
    assert all(abs(g - f) < 1e-12 for g, f in zip(coords(got), foot))
    # The distance is still scaled by the normal's length, as documented.
    assert plane.signed_distance_to(P3(*point)) == pytest.approx(V3(*normal).dot(V3(*point)))


def test_long_normal_keeps_the_segments_crossing():
    k.set_decimal_precision(6)
    plane = Plane.from_origin_and_normal(P3(2824.713, -6222.052, -5222.573), V3(-9685, -2419, 584))
    segment = k.LineSegment3D.make(P3(2280.732, -5443.239, -10891.061), P3(2294.092, -5431.082, -10882.475))
    got = plane.intersection(segment)  # None before: the snap threw it out of the segment
    assert got is not None and plane.intersects(segment)
    a, d = fr3(segment.first), sub(fr3(segment.last), fr3(segment.first))
    o, n = fr3(plane.origin), fr3(plane.normal)
    t = -exact_dot(sub(a, o), n) / exact_dot(d, n)
    assert 0.48 < t < 0.49
    assert point_close(got, [a[i] + d[i] * t for i in range(3)], 1e-6, 1e4)


def test_docstrings_say_what_scales_with_the_normal():
    for member in (Plane.signed_distance_to, Plane.distance_to, Plane.contains, Plane.is_parallel,
                   Plane.is_coplanar):
        assert "normal's length" in member.__doc__, member.__name__
    assert Plane.is_parallel.__doc__.count("normal's length") == 3


def normal_of_length(rnd, precision, i):
    """A normal of length 1e-2 to 1e4: a random direction scaled, or the
    cross product of two edges of points given as text."""
    length = 10 ** rnd.uniform(-2, 4)
    if i % 2:
        return V3(*(c * length for c in random_unit(rnd)))
    while True:
        edge = math.sqrt(length) * rnd.uniform(1, 2)
        a = [rnd.uniform(-5, 5) for _ in range(3)]
        b, c = ([a[j] + edge * e for j, e in enumerate(random_unit(rnd))] for _ in range(2))
        pa, pb, pc = (point_given(P3(*p), precision) for p in (a, b, c))
        n = (pb - pa).cross(pc - pa)
        if 1e-2 <= n.length() <= 1e4 and n.length() > 0.3 * edge * edge:
            return n


# Near the origin and at the map coordinates where the README promises 3D
# meets at each precision.
NORMAL_SCALES = [(3, 1e2), (3, 1e10), (6, 1e2), (6, 1e7), (9, 1e2), (9, 1e4)]


@pytest.mark.parametrize("precision,scale", NORMAL_SCALES)
def test_points_a_plane_returns_are_exact_whatever_the_normals_length(precision, scale):
    """Feet, crossings of lines, rays and segments given as text at a fair
    angle, and lines of two planes: on the plane (its true distance) and at
    the exact answer, within the tolerance; no crossing missed."""
    k.set_decimal_precision(precision)
    eps = 10.0**-precision
    rnd = random.Random(precision * 100 + int(math.log10(scale)))
    crossings = 0
    for i in range(150):
        n = normal_of_length(rnd, precision, i)
        base = [rnd.uniform(-scale, scale) for _ in range(3)]
        plane = Plane.from_origin_and_normal(point_given(P3(*base), precision), n)
        o, nf = fr3(plane.origin), fr3(n)
        norm = math.sqrt(exact_dot(nf, nf))

        def check(got, exact):
            assert abs(float(exact_dot(sub(fr3(got), o), nf))) / norm <= eps
            assert max(abs(F(g) - e) for g, e in zip(coords(got), exact)) <= F(eps)

        p = P3(*(b + rnd.uniform(-100, 100) for b in base))
        pf = fr3(p)
        height = exact_dot(sub(pf, o), nf) / exact_dot(nf, nf)
        check(plane.project_onto(p), [pf[j] - nf[j] * height for j in range(3)])

        # A crossing point on the plane, a direction at more than 11 degrees.
        unit = [c / norm for c in coords(n)]
        e = random_unit(rnd)
        e = [e[j] - unit[j] * sum(e[m] * unit[m] for m in range(3)) for j in range(3)]
        x = [base[j] + e[j] * rnd.uniform(0, 50) for j in range(3)]
        while True:
            d = random_unit(rnd)
            if abs(sum(d[j] * unit[j] for j in range(3))) > 0.2:
                break
        length, share = 10 ** rnd.uniform(0, 2), rnd.uniform(0.05, 0.95)
        p0 = point_given(P3(*(x[j] - d[j] * share * length for j in range(3))), precision)
        p1 = point_given(P3(*(x[j] + d[j] * (1 - share) * length for j in range(3))), precision)
        kind = i % 3
        if kind == 2:
            linear = k.Ray3D.make(p0, p1 - p0)
            start, along = fr3(linear.origin), fr3(linear.direction)
        else:
            linear = (k.LineSegment3D if kind == 0 else k.Line3D).make(p0, p1)
            start, along = fr3(p0), sub(fr3(p1), fr3(p0))
        t = -exact_dot(sub(start, o), nf) / exact_dot(along, nf)
        if kind == 0 and not F(eps) < t < 1 - F(eps) or kind == 2 and t <= F(eps):
            continue
        crossings += 1
        got = plane.intersection(linear)
        assert got is not None and plane.intersects(linear)
        check(got, [start[j] + along[j] * t for j in range(3)])

        other = Plane.from_origin_and_normal(point_given(P3(*(b + rnd.uniform(-10, 10) for b in base)),
                                                         precision), normal_of_length(rnd, precision, i + 1))
        line = plane.intersection(other)
        if line is not None:
            for q in (plane, other):
                m = fr3(q.normal)
                assert abs(float(exact_dot(sub(fr3(line.first), fr3(q.origin)), m))) <= eps * math.sqrt(
                    exact_dot(m, m))
    assert crossings > 100
