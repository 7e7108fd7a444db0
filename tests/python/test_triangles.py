import pytest

import _kelvra as k
from chord_support import clear_of_vertices, exact_chord, near_vertex_lines
from far_support import F
from shape_support import check_text_members

P2, V2 = k.Point2D, k.Vector2D
T = k.Triangle2D


def tri(a, b, c):
    return T.make(P2(*a), P2(*b), P2(*c))


def line(a, b):
    return k.Line2D.make(P2(*a), P2(*b))


RIGHT = ((0, 0), (2, 0), (0, 3))  # counter-clockwise


def test_docstrings_and_signatures():
    assert T.__doc__ == "2D triangle defined by three vertices."
    assert "-> tuple[object, object]" in T.to_axis.__doc__
    assert "-> object" in T.interpolate.__doc__ and "-> object" in T.location.__doc__
    assert "-> object" in T.intersection.__doc__


def test_vertices_are_new_copies_on_every_read():
    p, q, r = P2(0, 0), P2(2, 0), P2(0, 3)
    t = T.make(p0=p, p1=q, p2=r)
    first, second = t.vertices, t.vertices
    assert type(first) is tuple and first == (p, q, r)
    assert first is not second and all(a is not b for a, b in zip(first, second))
    assert all(a is not b for a, b in zip(first, (p, q, r)))
    moved = first[0]
    moved += V2(1, 1)
    assert t.vertices[0] == p
    p += V2(5, 5)  # nor does the argument reach the triangle
    assert t.vertices[0] == P2(0, 0) and T(t) == t and T(t) is not t
    with pytest.raises(AttributeError):
        t.vertices = (p, q, r)


def test_measures_of_a_right_triangle():
    t = tri(*RIGHT)
    assert t.signed_area() == 3.0 and t.area() == 3.0 and t.is_ccw()
    assert t.perimeter() == 2 + 3 + 13**0.5
    assert t.centroid() == P2(2 / 3, 1)
    u, v = t.to_axis()
    assert (u.to_wkt(), v.to_wkt()) == ("VECTOR (2 0)", "VECTOR (0 3)")
    polygon = t.to_polygon()
    assert type(polygon) is k.Polygon2D and polygon.to_wkt() == "POLYGON ((0 0, 2 0, 0 3, 0 0))"
    with pytest.raises(RuntimeError, match="^not implemented$"):
        t.distance_to(P2(5, 5))


def test_location_and_interpolation(capfd):
    t = tri(*RIGHT)
    for corner, pair in (((0, 0), (0.0, 0.0)), ((2, 0), (1.0, 0.0)), ((0, 3), (0.0, 1.0))):
        location = t.location(P2(*corner))
        assert type(location) is tuple and location == pair
    assert t.interpolate(1, 0) == P2(2, 0) and t.interpolate(s=0, t=1) == P2(0, 3)
    assert t.interpolate(0.5, 0.5) == P2(1, 1.5)  # the middle of b and c
    inside = P2(0.5, 0.5)
    assert t.interpolate(*t.location(inside)) == inside
    assert capfd.readouterr().err == ""
    for s, u in ((0.6, 0.6), (-0.5, 0.0), (float("nan"), 0.0)):
        assert t.interpolate(s, u) is None
        assert "are not within boundaries [0, 1]" in capfd.readouterr().err
    assert t.location(P2(5, 5)) is None and capfd.readouterr().err == ""
    # The bounds are inclusive within the tolerance, applied to s itself.
    assert t.location(P2(-0.001, 1)) == pytest.approx((-0.0005, 1 / 3))
    assert t.location(P2(-0.004, 1)) is None
    assert t.contains(inside) and t.contains(P2(1, 0)) and not t.contains(P2(2, 2))


def test_clockwise_and_collinear_triangles():
    cw = tri((0, 0), (0, 3), (2, 0))
    assert cw.signed_area() == -3.0 and not cw.is_ccw() and cw.area() == 3.0
    assert cw.location(P2(0.5, 0.5)) is not None and cw.location(P2(5, 5)) is None
    queries = [P2(x / 2, y / 2) for x in range(-1, 6) for y in range(-1, 8)]
    ccw = tri(*RIGHT)
    assert [cw.contains(q) for q in queries] == [ccw.contains(q) for q in queries]
    with pytest.raises(RuntimeError, match="^cannot create polygon with points in anti clock-wise order$"):
        cw.to_polygon()
    flat = tri((0, 0), (1, 1), (2, 2))
    assert flat.signed_area() == 0.0 and not flat.is_ccw()
    assert flat.location(P2(1, 1)) is None and not flat.contains(P2(1, 1))
    with pytest.raises(RuntimeError):
        flat.to_polygon()


def test_make_refuses_repeated_neighbours_only():
    for a, b, c in (((0, 0), (0, 0), (1, 1)), ((0, 0), (1, 1), (1, 1.0004))):
        with pytest.raises(RuntimeError) as info:
            tri(a, b, c)
        texts = [P2(*p).to_wkt() for p in (a, b, c)]
        assert str(info.value) == f"points {texts[0]}, {texts[1]}, {texts[2]} are too close with 3 decimals precision"
    back = tri((0, 0), (1, 1), (0, 0))  # the third equal to the first is accepted
    with pytest.raises(RuntimeError, match="too close"):
        back.intersection(line((-1, 0.5), (2, 0.5)))  # its closing edge has no length


def test_line_intersection():
    t = tri(*RIGHT)
    chord = t.intersection(line((-1, 1), (3, 1)))
    assert type(chord) is k.LineSegment2D
    assert (chord.first.to_wkt(), chord.last.to_wkt()) == ("POINT (0 1)", "POINT (1.333 1)")
    reverse = t.intersection(line=line((3, 1), (-1, 1)))
    assert reverse.first.to_wkt() == "POINT (1.333 1)"  # the end nearer the line's first point
    through_corner = t.intersection(line((-1, -1), (1, 1)))
    assert (through_corner.first.to_wkt(), through_corner.last.to_wkt()) == ("POINT (0 0)", "POINT (1.2 1.2)")
    only_a_corner = line((-1, 1), (1, -1))
    assert t.intersection(only_a_corner) is None and not t.intersects(only_a_corner)
    missing = line((5, 5), (6, 7))
    assert t.intersection(missing) is None and not t.intersects(line=missing)
    assert t.intersects(line((-1, 1), (3, 1)))
    for bad in (k.Ray2D.make(P2(0, 0), V2(1, 1)), k.LineSegment2D.make(P2(0, 0), P2(1, 1)), t, None):
        with pytest.raises(TypeError):
            t.intersects(bad)
        with pytest.raises(TypeError):
            t.intersection(bad)


# The line from N on the edge (b, c), 1.72 from c, to F on the edge (a, b)
# crosses the line of (c, a) 0.19 beyond c, within that edge's tolerance of
# 1.72: the chord from N was a stub 1.8 long to (1000.111, 1400.156).
@pytest.mark.parametrize("vertices", [
    ((0, 0), (2000, 0), (1000, 1400)),
    ((2000, 0), (1000, 1400), (0, 0)),
    ((1000, 1400), (0, 0), (2000, 0)),
    ((0, 0), (1000, 1400), (2000, 0)),
])
def test_a_line_near_a_vertex_gives_the_chord(vertices):
    t = tri(*vertices)
    for a, b in (((1001, 1398.6), (1800, 0)), ((1800, 0), (1001, 1398.6))):
        chord = t.intersection(line(a, b))
        assert type(chord) is k.LineSegment2D
        assert (chord.first, chord.last) == (P2(*a), P2(*b))
    assert t.intersection(line((1001, 1398.6), (1800, 0))).to_wkt() == "LINESTRING (1001 1398.6, 1800 0)"


def off_by(point, exact):
    return max(abs(F(point.x) - exact[0]), abs(F(point.y) - exact[1]))


@pytest.mark.parametrize("precision", [2, 3, 4])
def test_chords_of_lines_near_a_vertex_are_exact(precision):
    """Lines that cross an edge within the next edge's tolerance of a vertex,
    at more than two tolerances from every vertex, either way: the chord's
    ends are the exact ones in order, within the tolerance that merges
    crossings and a little more."""
    eps = 10.0**-precision
    checked = 0
    for _, _, vertices, p, q in near_vertex_lines(precision, precision * 31, 150):
        if not clear_of_vertices(vertices, p, q, eps):
            continue
        t = tri(*vertices)
        for a, b in ((p, q), (q, p)):
            exact = exact_chord(vertices, a, b)
            got = t.intersection(line(a, b))
            assert type(got) is k.LineSegment2D
            assert max(off_by(got.first, exact[0]), off_by(got.last, exact[1])) <= 2 * F(eps)
            checked += 1
    assert checked > 400


def test_equality_and_wrong_types():
    t = tri(*RIGHT)
    assert t == tri((0, 0.0005), (2, 0), (0, 3)) and not t.almost_equals(tri((0, 0.0005), (2, 0), (0, 3)), 0.0)
    rotated = tri((2, 0), (0, 3), (0, 0))
    assert t != rotated and t.almost_equals(rotated, epsilon=10.0)
    k.set_decimal_precision(6)
    assert t != tri((0, 0.0005), (2, 0), (0, 3))
    calls = [
        lambda: T.make((0, 0), (1, 0), (0, 1)),
        lambda: T(P2(0, 0), P2(1, 0), P2(0, 1)),
        lambda: t.interpolate("a", 0),
        lambda: t.location(None),
        lambda: t.contains(V2(0, 0)),
        lambda: t == RIGHT,
        lambda: {t},
    ]
    for call in calls:
        with pytest.raises(TypeError):
            call()


def test_text_members(tmp_path, capfd):
    assert tri((0, 0), (2.00049, 0), (0, 3)).to_wkt() == "TRIANGLE (0 0, 2 0, 0 3)"
    assert T.from_wkt("triangle (0 0, 2 0, 0 3)") == tri(*RIGHT)
    bad = ("TRIANGLE (0 0, 2 0)", "TRIANGLE (0 0, 0 0, 1 1)", "POLYGON ((0 0, 2 0, 0 3))")
    check_text_members(
        T, tri(*RIGHT), "TRIANGLE (0 0, 2 0, 0 3)", {b: "bad format of str " + b for b in bad}, tmp_path, capfd
    )
