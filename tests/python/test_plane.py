import math
import random

import pytest

import _kelvra as k
from far_support import FAR, F, exact_plane_crossing, far_ray3, point_close, point_given, tilted_frame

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
