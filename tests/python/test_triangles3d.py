import random

import pytest

import _kelvra as k
from far_support import (FAR, F, exact_dot, exact_plane_crossing, far_ray3, fr3, point_close, point_given, sub,
                         tilted_frame)
from shape_support import check_text_members, public_members

P3, V3 = k.Point3D, k.Vector3D
T = k.Triangle3D
Plane = k.Plane


def tri(a, b, c):
    return T.make(P3(*a), P3(*b), P3(*c))


def line(a, b):
    return k.Line3D.make(P3(*a), P3(*b))


def ends(segment):
    return segment.first.to_wkt(), segment.last.to_wkt()


RIGHT = ((0, 0, 0), (2, 0, 0), (0, 3, 0))  # counter-clockwise seen from +z


def test_docstrings_and_signatures():
    assert T.__doc__ == "3D triangle defined by three vertices."
    assert "-> tuple[object, object, object]" in T.vertices.fget.__doc__
    assert "-> tuple[object, object]" in T.to_axis.__doc__
    assert "-> object" in T.interpolate.__doc__ and "-> object" in T.location.__doc__
    doc = T.intersection.__doc__
    names = ["line: _kelvra.Line3D", "ray: _kelvra.Ray3D", "segment: _kelvra.LineSegment3D",
             "plane: kelvra::Plane", "other: _kelvra.Triangle3D"]
    positions = [doc.index(name) for name in names]
    assert positions == sorted(positions)
    assert doc.count("-> object") == 5
    assert "plane: kelvra::Plane" in T.intersects.__doc__
    assert "other: _kelvra.Triangle3D" not in T.intersects.__doc__


def test_member_order():
    assert public_members(T) == [
        "make", "vertices", "centroid", "to_polygon", "to_plane", "area_vector", "signed_area",
        "is_ccw", "area", "perimeter", "distance_to", "to_axis", "interpolate", "location",
        "contains", "almost_equals", "to_wkt", "from_wkt", "to_file", "from_file", "__repr__",
        "__str__", "intersects", "intersects_triangle", "intersection", "__eq__",
    ]


def test_vertices_are_new_copies_on_every_read():
    p, q, r = P3(0, 0, 0), P3(2, 0, 0), P3(0, 3, 0)
    t = T.make(p0=p, p1=q, p2=r)
    first, second = t.vertices, t.vertices
    assert type(first) is tuple and first == (p, q, r) and first is not second
    assert all(a is not b for a, b in zip(first, second))
    moved = first[0]
    moved += V3(1, 1, 1)
    p += V3(5, 5, 5)
    assert t.vertices[0] == P3(0, 0, 0) and T(t) == t and T(t) is not t
    with pytest.raises(AttributeError):
        t.vertices = (p, q, r)


def test_measures():
    t = tri(*RIGHT)
    assert t.area_vector() == V3(0, 0, 3) and t.area() == 3.0
    for ref, area, ccw in (((0, 0, 1), 3.0, True), ((0, 0, -1), -3.0, False), ((0, 0, 2), 6.0, True),
                           ((1, 0, 0), 0.0, False)):
        assert t.signed_area(V3(*ref)) == area and t.is_ccw(ref_normal=V3(*ref)) is ccw
    assert t.perimeter() == 2 + 3 + 13**0.5 and t.centroid() == P3(2 / 3, 1, 0)
    u, v = t.to_axis()
    assert (u.to_wkt(), v.to_wkt()) == ("VECTOR (2 0 0)", "VECTOR (0 3 0)")
    polygon = t.to_polygon()
    assert type(polygon) is k.Polygon3D and polygon.to_wkt() == "POLYGON ((0 0 0, 2 0 0, 0 3 0, 0 0 0))"
    plane = t.to_plane()
    assert type(plane) is Plane and plane.origin == P3(0, 0, 0) and plane.normal == V3(0, 0, 1)
    with pytest.raises(RuntimeError, match="^not implemented$"):
        t.distance_to(P3(5, 5, 5))
    clockwise = tri((0, 0, 0), (0, 3, 0), (2, 0, 0))
    with pytest.raises(RuntimeError, match="^cannot create polygon with points in anti clock-wise order$"):
        clockwise.to_polygon()
    assert clockwise.to_plane().normal == V3(0, 0, -1)


def test_location_and_interpolation(capfd):
    t = tri(*RIGHT)
    for corner, pair in (((0, 0, 0), (0.0, 0.0)), ((2, 0, 0), (1.0, 0.0)), ((0, 3, 0), (0.0, 1.0))):
        location = t.location(P3(*corner))
        assert type(location) is tuple and location == pair
    assert t.interpolate(1, 0) == P3(2, 0, 0) and t.interpolate(s=0, t=1) == P3(0, 3, 0)
    inside = P3(0.5, 0.5, 0)
    assert t.interpolate(*t.location(inside)) == inside
    assert capfd.readouterr().err == ""
    for s, u in ((0.6, 0.6), (-0.5, 0.0)):
        assert t.interpolate(s, u) is None
        assert "are not within boundaries [0, 1]" in capfd.readouterr().err
    # Off the plane by more than the tolerance: nowhere, silently.
    assert t.location(P3(0.5, 0.5, 0.01)) is None and not t.contains(P3(0.5, 0.5, 0.01))
    assert capfd.readouterr().err == ""
    assert t.location(P3(0.5, 0.5, 0.0005)) is not None and t.contains(P3(0.5, 0.5, 0.0005))
    assert t.contains(P3(1, 0, 0)) and not t.contains(P3(2, 2, 0))


def test_degenerate_triangles_never_locate():
    # A third vertex equal to the first is accepted by make, and such a
    # triangle contains nothing; only the members that need its plane fail.
    back = tri((0, 0, 0), (1, 1, 0), (0, 0, 0))
    assert back.location(P3(0.5, 0.5, 0)) is None and not back.contains(P3(0.5, 0.5, 0))
    flat = tri((0, 0, 0), (1, 1, 1), (2, 2, 2))
    assert flat.location(P3(1, 1, 1)) is None and not flat.contains(P3(1, 1, 1))
    for call in (back.to_plane, lambda: back.intersects(Plane.xy()),
                 lambda: back.intersection(line((0.5, 0.5, 1), (0.5, 0.5, -1)))):
        with pytest.raises(RuntimeError, match="^zero length axis v$"):
            call()
    for a, b, c in (((0, 0, 0), (0, 0, 0), (1, 1, 1)), ((0, 0, 0), (1, 1, 1), (1, 1, 1.0004))):
        with pytest.raises(RuntimeError) as info:
            tri(a, b, c)
        texts = [P3(*p).to_wkt() for p in (a, b, c)]
        assert str(info.value) == (
            f"points {texts[0]}, {texts[1]}, {texts[2]} are too close with 3 decimals precision"
        )


def test_linear_intersections():
    t = tri(*RIGHT)
    through = t.intersection(line((0.5, 0.5, 1), (0.5, 0.5, -1)))
    assert type(through) is P3 and through == P3(0.5, 0.5, 0)
    parallel = line((0, 0, 1), (1, 1, 1))
    lying = line((0, 0, 0), (1, 1, 0))
    outside = line((5, 5, 1), (5, 5, -1))
    down = k.Ray3D.make(P3(0.5, 0.5, 2), V3(0, 0, -1))
    away = k.Ray3D.make(P3(0.5, 0.5, 2), V3(0, 0, 1))
    crossing = k.LineSegment3D.make(P3(0.5, 0.5, 1), P3(0.5, 0.5, -1))
    short = k.LineSegment3D.make(P3(0.5, 0.5, 2), P3(0.5, 0.5, 1))
    assert t.intersection(ray=down) == P3(0.5, 0.5, 0) and t.intersection(segment=crossing) == through
    for miss in (parallel, lying, outside, away, short):
        assert t.intersection(miss) is None
    for arg in (parallel, lying, outside, down, away, crossing, short):
        assert t.intersects(arg) == (t.intersection(arg) is not None)


def exact_location(triangle, point):
    """(s, t) of a point of the triangle's plane: point = a + s (b - a) + t (c - a)."""
    a, b, c = (fr3(p) for p in triangle.vertices)
    u, v, w = sub(b, a), sub(c, a), sub(point, a)
    uu, uv, vv, wu, wv = exact_dot(u, u), exact_dot(u, v), exact_dot(v, v), exact_dot(w, u), exact_dot(w, v)
    den = uu * vv - uv * uv
    return (vv * wu - uv * wv) / den, (uu * wv - uv * wu) / den


@pytest.mark.parametrize("scale,precision", FAR)
def test_ray_crossings_far_from_the_origin_are_exact(scale, precision):
    """Tilted triangles with vertices given as text about a point up to
    3 * scale ahead of the ray or behind it, hit about their centroid or
    missed by far."""
    k.set_decimal_precision(precision)
    eps = 10.0**-precision
    rnd = random.Random(int(scale) * 11 + precision)
    checked = 0
    for i in range(200):
        ray = far_ray3(rnd, scale, precision)
        x = ray.origin + ray.direction * (rnd.uniform(-0.2, 1) * 3 * scale)
        _, e1, e2 = tilted_frame(rnd, ray.direction)
        reach = rnd.uniform(1, scale / 10)
        centre = x + e1 * (3 * reach if i % 3 == 0 else 0)
        triangle = T.make(*(point_given(centre + e * reach, precision) for e in (e1, e2, -e1 - e2)))
        along, point = exact_plane_crossing(ray, triangle.to_plane())
        if abs(along + F(eps)) < F(eps) / 100:  # too close to call
            continue
        checked += 1
        s, t = exact_location(triangle, point)
        inside = min(s, t, 1 - s - t) > 0.1
        assert inside or max(-s, -t, s + t - 1) > 0.1  # far from the edges either way
        expected = inside and along >= -F(eps)
        got = triangle.intersection(ray)
        assert (got is not None) == expected and triangle.intersects(ray) == expected
        if got is not None:
            assert point_close(got, point, eps, max(abs(c) for c in point + [along]))
    assert checked > 150


def test_plane_intersection():
    t = tri(*RIGHT)
    x1 = Plane.from_origin_and_normal(P3(1, 0, 0), V3(1, 0, 0))
    cut = t.intersection(plane=x1)
    assert type(cut) is k.LineSegment3D and t.intersects(x1)
    assert sorted(ends(cut)) == ["POINT (1 0 0)", "POINT (1 1.5 0)"]  # on two edges
    # Its own plane, a parallel one and one through a single corner meet no segment.
    for plane in (Plane.xy(), Plane.from_origin_and_normal(P3(0, 0, 1), V3(0, 0, 1)),
                  Plane.from_origin_and_normal(P3(2, 0, 0), V3(1, 0, 0))):
        assert t.intersection(plane) is None and not t.intersects(plane=plane)
    # Plane.intersection(triangle) answers the same.
    slant = Plane.from_origin_and_normal(P3(0, 1, 0), V3(1, 1, 0))
    from_plane = slant.intersection(triangle=t)
    assert type(from_plane) is k.LineSegment3D and from_plane == t.intersection(slant)
    assert slant.intersects(t) and not Plane.xy().intersects(triangle=t)
    assert Plane.xy().intersection(t) is None


def test_triangle_intersection():
    t = tri((-3, -1, 0), (5, -1, 0), (0, 1, 0))
    other = tri((-3, 0, -1), (3, 0, -1), (-1, 0, 1))
    # Each cut holds one end of the other: the overlap, in both call orders.
    for a, b in ((t, other), (other, t)):
        overlap = a.intersection(other=b)
        assert type(overlap) is k.LineSegment3D and a.intersects_triangle(b)
        assert sorted(ends(overlap)) == ["POINT (-1.5 0 0)", "POINT (1 0 0)"]
    # Piercing: the segment lies in both triangles.
    flat = tri((0, 0, 0), (4, 0, 0), (0, 4, 0))
    upright = tri((1, 1, -1), (1, 1, 1), (2, 0.5, 0))
    piercing = flat.intersection(upright)
    assert type(piercing) is k.LineSegment3D
    for p in (piercing.first, piercing.last):
        assert flat.contains(p) and upright.contains(p)
    # Crossing planes, no contact.
    apart = tri((10, 10, -1), (10, 10, 1), (11, 9, 0))
    assert flat.intersection(apart) is None and not flat.intersects_triangle(other=apart)
    assert flat.intersection(flat) is None  # coplanar
    with pytest.raises(TypeError):
        flat.intersects(upright)  # the Boolean test has its own name


def test_equality_and_wrong_types():
    t = tri(*RIGHT)
    nudged = tri((0, 0, 0.0005), (2, 0, 0), (0, 3, 0))
    assert t == nudged and t.almost_equals(nudged) and not t.almost_equals(nudged, 0.0)
    rotated = tri((2, 0, 0), (0, 3, 0), (0, 0, 0))
    assert t != rotated and t.almost_equals(rotated, epsilon=10.0)
    k.set_decimal_precision(6)
    assert t != nudged
    flat = k.Triangle2D.make(k.Point2D(0, 0), k.Point2D(1, 0), k.Point2D(0, 1))
    calls = [
        lambda: T.make((0, 0, 0), (1, 0, 0), (0, 1, 0)),
        lambda: T(P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0)),
        lambda: T(flat),
        lambda: t.signed_area(),
        lambda: t.is_ccw(P3(0, 0, 1)),
        lambda: t.location(k.Point2D(0, 0)),
        lambda: t.intersection(None),
        lambda: t.intersection(flat),
        lambda: t.intersects_triangle(Plane.xy()),
        lambda: t == flat,
        lambda: {t},
    ]
    for call in calls:
        with pytest.raises(TypeError):
            call()


def test_text_members(tmp_path, capfd):
    assert tri((0, 0, 0), (2.00049, 0, 0), (0, 3, 0)).to_wkt() == "TRIANGLE (0 0 0, 2 0 0, 0 3 0)"
    assert T.from_wkt("triangle (0 0 0, 2 0 0, 0 3 0)") == tri(*RIGHT)
    bad = ("TRIANGLE (0 0 0, 2 0 0)", "TRIANGLE (0 0, 2 0, 0 3)", "TRIANGLE (0 0 0, 0 0 0, 1 1 1)")
    check_text_members(
        T, tri(*RIGHT), "TRIANGLE (0 0 0, 2 0 0, 0 3 0)", {b: "bad format of str " + b for b in bad},
        tmp_path, capfd,
    )
