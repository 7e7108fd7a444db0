import math
import random

import pytest

import _kelvra as k
from chord_support import near_vertex_lines
from far_support import (FAR, F, exact_dot, exact_plane_crossing, far_ray3, fr3, point_close, point_given,
                         random_unit, sub, tilted_frame)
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


def exact_edge_crossings(triangle, plane):
    """Where the edges (a, b), (b, c), (c, a) cross the plane as stored, from
    rationals: the exact ends of a cut that meets both sides."""
    vertices = [fr3(p) for p in triangle.vertices]
    o, n = fr3(plane.origin), fr3(plane.normal)
    height = [exact_dot(sub(v, o), n) for v in vertices]
    crossings = []
    for i in range(3):
        j = (i + 1) % 3
        if (height[i] < 0) != (height[j] < 0):
            share = height[i] / (height[i] - height[j])
            crossings.append([vertices[i][m] + (vertices[j][m] - vertices[i][m]) * share for m in range(3)])
    return crossings


def off_by(point, exact):
    return max(abs(F(g) - e) for g, e in zip((point.x, point.y, point.z), exact))


def check_cut(triangle, plane, eps, slack=1):
    """The cut is the segment between the exact crossings, within `slack`
    tolerances, ordered by distance from the planes' line's point nearest the
    world origin; the plane's member gives the same segment."""
    exact = exact_edge_crossings(triangle, plane)
    cut = triangle.intersection(plane)
    assert type(cut) is k.LineSegment3D
    ends = (cut.first, cut.last)
    if off_by(ends[0], exact[0]) > off_by(ends[0], exact[1]):
        exact.reverse()
    assert max(off_by(e, x) for e, x in zip(ends, exact)) <= slack * F(eps)
    start = triangle.to_plane().intersection(plane).first
    assert (cut.first - start).length() <= (cut.last - start).length() + eps
    from_plane = plane.intersection(triangle)
    assert type(from_plane) is k.LineSegment3D and ends == (from_plane.first, from_plane.last)
    return max(off_by(e, x) for e, x in zip(ends, exact)) / F(eps)


@pytest.mark.parametrize(
    "precision, vertices, origin, normal",
    [
        # Both ends came out 11.6 tolerances off the plane, 24 off the exact ends.
        (6, ((-885083.955, -509902.173, 239700.107), (-884910.251, -511090.891, 240026.32),
             (-884053.383, -509484.436, 239298.121)), (-883961.653, -510116.387, 239292.693), (0.6, -0.8, 0)),
        (6, ((9876543.211, -8765432.109, 1234567.891), (9876843.5, -8765132.25, 1234667.125),
             (9876443.75, -8764932.5, 1234967.375)), (9876600.125, -8765150.5, 1234700.25), (30, -40, 120)),
        (9, ((12345.678912345, -23456.789123456, 34567.891234567), (12395.678912345, -23431.789123456, 34537.891234567),
             (12365.678912345, -23406.789123456, 34587.891234567)), (12365.5, -23431.5, 34560.5), (0.3, 0.5, -0.8)),
    ],
)
def test_cut_far_from_the_origin_ends_at_the_edges_crossings(precision, vertices, origin, normal):
    k.set_decimal_precision(precision)
    triangle = T.make(*(P3(*v) for v in vertices))
    plane = Plane.from_origin_and_normal(P3(*origin), V3(*normal))
    assert check_cut(triangle, plane, 10.0**-precision) <= F(1, 100)


def tilted_cut(rnd, precision, scale, i):
    """A triangle given as text near a random point within `scale` of the
    origin, and a plane through a point near it that separates one vertex
    from the other two clearly, at more than two degrees to the triangle. The
    normal is rounded to two decimals, of length 0.1 to 1000, or unit."""
    while True:
        centre = [rnd.uniform(-scale, scale) for _ in range(3)]
        size = 10 ** rnd.uniform(0, 3 if precision < 9 else 2)
        e1, e2 = random_unit(rnd), random_unit(rnd)
        if abs(sum(a * b for a, b in zip(e1, e2))) > 0.9:
            continue
        vertices = []
        for _ in range(3):
            a, b = rnd.uniform(-1, 1) * size, rnd.uniform(-1, 1) * size
            vertices.append(point_given(P3(*(centre[j] + e1[j] * a + e2[j] * b for j in range(3))), precision))
        triangle = T.make(*vertices)
        if triangle.area() < 0.05 * size * size:
            continue
        direction = random_unit(rnd)
        n = [V3(*(round(c, 2) for c in direction)), V3(*direction) * 10 ** rnd.uniform(-1, 3), V3(*direction)][i % 3]
        facing = triangle.area_vector() / triangle.area_vector().length()
        if abs(facing.dot(n)) > math.cos(math.radians(2)) * n.length():
            continue
        s, t = rnd.uniform(0.1, 0.8), rnd.uniform(0.1, 0.8)
        if s + t > 0.9:
            continue
        a, b, c = vertices
        inside = a + (b - a) * s + (c - a) * t
        plane = Plane.from_origin_and_normal(
            point_given(inside + V3(*random_unit(rnd)) * rnd.uniform(0, size), precision), n)
        o, nf = fr3(plane.origin), fr3(n)
        heights = [abs(float(exact_dot(sub(fr3(v), o), nf))) / n.length() for v in vertices]
        if len(exact_edge_crossings(triangle, plane)) == 2 and min(heights) > 0.01 * size:
            return triangle, plane


# Near the origin and at map coordinates, up to where the README promises 3D
# meets at each precision.
CUT_SCALES = [(3, 1e3), (3, 1e5), (3, 1e6), (6, 1e3), (6, 1e5), (6, 1e6), (6, 1e7), (9, 1e3), (9, 1e4)]


@pytest.mark.parametrize("precision, scale", CUT_SCALES)
def test_cut_ends_are_the_exact_edge_crossings(precision, scale):
    k.set_decimal_precision(precision)
    rnd = random.Random(precision * 1000 + int(math.log10(scale)))
    worst = max(check_cut(*tilted_cut(rnd, precision, scale, i), 10.0**-precision) for i in range(150))
    assert worst <= F(1, 100)


def exact_overlap(one, other):
    """Where the exact cuts of each triangle by the other's plane overlap:
    its ends along their common line and its length (negative for cuts
    apart); None unless both cuts meet both sides."""
    c1 = exact_edge_crossings(one, other.to_plane())
    c2 = exact_edge_crossings(other, one.to_plane())
    if len(c1) != 2 or len(c2) != 2:
        return None
    along = one.area_vector().cross(other.area_vector())
    at = lambda x: exact_dot(x, fr3(along))  # noqa: E731
    lo = max(min(c1, key=at), min(c2, key=at), key=at)
    hi = min(max(c1, key=at), max(c2, key=at), key=at)
    return lo, hi, (at(hi) - at(lo)) / F(along.length())


def check_overlap(got, overlap, eps, slack=1):
    """A segment between the overlap's ends, either way, within `slack`
    tolerances."""
    lo, hi, _ = overlap
    assert type(got) is k.LineSegment3D
    ends = (got.first, got.last) if off_by(got.first, lo) < off_by(got.first, hi) else (got.last, got.first)
    assert max(off_by(ends[0], lo), off_by(ends[1], hi)) <= slack * F(eps)


@pytest.mark.parametrize("precision, scale", [(3, 1e6), (6, 1e6), (6, 1e7), (9, 1e4)])
def test_triangles_far_from_the_origin_meet_in_the_exact_overlap(precision, scale):
    """Tilted pairs that cross each other: the result is the exact overlap of
    the exact cuts, each by the other triangle's plane."""
    k.set_decimal_precision(precision)
    eps = 10.0**-precision
    rnd = random.Random(precision * 77 + int(math.log10(scale)))
    checked = 0
    while checked < 100:
        centre = [rnd.uniform(-scale, scale) for _ in range(3)]
        size = 10 ** rnd.uniform(0.5, 2)

        def near():
            e1, e2 = random_unit(rnd), random_unit(rnd)
            return T.make(*(point_given(P3(*(centre[j] + (e1[j] * rnd.uniform(-1, 1) + e2[j] * rnd.uniform(-1, 1)) * size
                                             for j in range(3))), precision) for _ in range(3)))

        one, other = near(), near()
        if min(one.area(), other.area()) < 0.05 * size * size:
            continue
        n1, n2 = one.area_vector(), other.area_vector()
        if n1.cross(n2).length() < 0.1 * n1.length() * n2.length():
            continue
        overlap = exact_overlap(one, other)
        if overlap is None or overlap[2] < 100 * F(eps):
            continue  # apart, or too close to call
        checked += 1
        check_overlap(one.intersection(other), overlap, eps)


def test_cut_shorter_than_the_tolerance_is_a_point():
    # Apart in the triangle's own plane coordinates, within the tolerance on
    # every axis: lifting the flattened ends threw "too close".
    t = tri((-0.952, -0.545, -0.833), (0.712, 0.773, -0.68), (0.332, 0.668, 0.432))
    u = tri((0.982, 0.184, 0.093), (-0.614, -0.182, -0.484), (0.54, 0.088, -0.089))
    assert u.intersection(t.to_plane()) == P3(-0.546, -0.166, -0.461)
    assert t.intersection(u) is None and not t.intersects_triangle(u)


def test_cuts_near_a_vertex_are_the_chord():
    # The plane upright through N on the edge (b, c), 1.72 from c, and F on
    # the edge (a, b) crosses the line of (c, a) within that edge's tolerance
    # beyond c: every cut was the stub from N to (1000.111, 1400.156, 0).
    t = tri((0, 0, 0), (2000, 0, 0), (1000, 1400, 0))
    n, f = P3(1001, 1398.6, 0), P3(1800, 0, 0)
    chord = k.LineSegment3D.make(n, f)
    for plane in (Plane.from_3_points(n, f, P3(1800, 0, 5)), Plane.from_3_points(f, n, P3(1800, 0, 5))):
        for cut in (t.intersection(plane), plane.intersection(t)):
            assert type(cut) is k.LineSegment3D and (cut.first, cut.last) == (n, f)
        assert t.intersection(plane).to_wkt() == "LINESTRING (1001 1398.6 0, 1800 0 0)"
    d, w = f - n, V3(0, 0, 10)
    larger = T.make(n - d * 3 - w, f + d * 3 - w, n + w)
    for got in (t.intersection(larger), larger.intersection(t)):
        assert type(got) is k.LineSegment3D and got == chord


@pytest.mark.parametrize("precision", [2, 3, 4])
def test_cuts_near_a_vertex_are_exact(precision):
    """The lines of the 2D chords' check in a tilted plane, given as text,
    cut by planes upright through them with the normal either way, from the
    triangle and from the plane, and by a larger triangle in each of those
    planes, in both call orders: the exact cuts, where every vertex lies more
    than two tolerances off the cutting plane."""
    eps = 10.0**-precision
    checked = 0
    for size, rnd, vertices, p, q in near_vertex_lines(precision, precision * 37, 60):
        centre = V3(*(rnd.uniform(-size, size) for _ in range(3)))
        _, e1, e2 = tilted_frame(rnd, V3(*random_unit(rnd)))
        lift = lambda xy: point_given(P3(0, 0, 0) + centre + e1 * xy[0] + e2 * xy[1], precision)  # noqa: E731
        t = T.make(*(lift(v) for v in vertices))
        a, b = lift(p), lift(q)
        up = t.area_vector() / t.area_vector().length() * size + V3(*random_unit(rnd)) * (size / 2)
        off = point_given(a + up, precision)
        for first, second in ((a, b), (b, a)):
            plane = Plane.from_3_points(first, second, off)
            o, m = fr3(plane.origin), fr3(plane.normal)
            if min(abs(exact_dot(sub(fr3(v), o), m)) for v in t.vertices) ** 2 <= 4 * F(eps) ** 2 * exact_dot(m, m):
                continue
            checked += 1
            check_cut(t, plane, eps, slack=2)
            d, w = second - first, off - first
            larger = T.make(first - d * 3 - w, second + d * 3 - w, off)
            for one, other in ((t, larger), (larger, t)):
                check_overlap(one.intersection(other), exact_overlap(one, other), eps, slack=2)
    assert checked > 150


@pytest.mark.parametrize("precision", [3, 6, 9])
def test_planes_with_normals_barely_longer_than_the_tolerance_cut_exactly(precision):
    """Normals 1.2 to 3 tolerances long in random directions, through a point
    of the triangle given as text: the cut never raises; it is nothing only
    where the planes count as parallel (|n1 x n2| within the tolerance); and
    where every vertex lies more than two tolerances off the plane, as (p - o)
    . n measures it, it ends at the exact crossings."""
    k.set_decimal_precision(precision)
    eps = 10.0**-precision
    rnd = random.Random(precision * 41)
    exact_cuts = 0
    for _ in range(200):
        size = 10 ** rnd.uniform(1, 3)
        centre = [rnd.uniform(-size, size) for _ in range(3)]
        t = T.make(*(point_given(P3(*(c + rnd.uniform(-size, size) for c in centre)), precision) for _ in range(3)))
        if t.area() < 0.05 * size * size:
            continue
        s, u = rnd.uniform(0, 1), rnd.uniform(0, 1)
        a, b, c = t.vertices
        inside = a + (b - a) * (min(s, u)) + (c - a) * (1 - max(s, u))
        plane = Plane.from_origin_and_normal(point_given(inside, precision),
                                             V3(*random_unit(rnd)) * (eps * rnd.uniform(1.2, 3)))
        cut = t.intersection(plane)
        assert plane.intersection(t) == cut and t.intersects(plane) == plane.intersects(t) == (cut is not None)
        if cut is None:
            assert t.to_plane().intersection(plane) is None
            continue
        o, n = fr3(plane.origin), fr3(plane.normal)
        if min(abs(exact_dot(sub(fr3(v), o), n)) for v in t.vertices) > 2 * F(eps):
            exact_cuts += 1
            check_cut(t, plane, eps, slack=F(1, 100))
    assert exact_cuts > 100
