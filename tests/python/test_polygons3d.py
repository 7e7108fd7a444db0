import gc
import math
import random
import re
from fractions import Fraction

import pytest

import _kelvra as k
from boundary_support import edge_probes
from cleaning_support import (BIG, FLAT_FRAME, RINGS, TILTED_FRAME, answers, exact_area, exact_centroid, lift,
                              polygon_text)
from shape_support import check_text_members, public_members

P3, V3 = k.Point3D, k.Vector3D
PG = k.Polygon3D
Plane = k.Plane

SQUARE = [(0, 0, 0), (4, 0, 0), (4, 4, 0), (0, 4, 0)]
HOLE = [(1, 1, 0), (1, 3, 0), (3, 3, 0), (3, 1, 0)]  # clockwise
# The square tilted about the x axis into the plane y = z: its normal is
# (0, -1, 1) / sqrt(2), and it runs counter-clockwise seen from +z.
TILTED = [(0, 0, 0), (4, 0, 0), (4, 4, 4), (0, 4, 4)]
TILTED_HOLE = [(1, 1, 1), (1, 3, 3), (3, 3, 3), (3, 1, 1)]


def pts(coords):
    return [P3(*c) for c in coords]


def wkts(points):
    return [p.to_wkt() for p in points]


def square_with_hole():
    return PG.make(pts(SQUARE), [pts(HOLE)])


def test_docstrings():
    assert PG.__doc__ == "3D polygon (ordered vertex list)."
    assert PG.is_simple.__doc__.endswith(
        "Returns True if the polygon boundary has no self-intersections.\n"
    )
    assert PG.convex_hull.__doc__.endswith("Returns the convex hull as a new Polygon3D.\n")
    assert PG.to_points.__doc__.endswith("Returns the vertices as a list of Point3D.\n")


def test_member_order():
    # Unlike the 2D twin: get_plane right after to_segments, is_simple right
    # after perimeter.
    assert public_members(PG) == [
        "make", "size", "to_segments", "get_plane", "centroid", "area", "perimeter", "is_simple",
        "distance_to", "contains", "is_on_boundary", "convex_hull", "to_points", "almost_equals",
        "to_wkt", "from_wkt", "to_file", "from_file", "__repr__", "__str__", "intersects",
        "intersection", "__len__", "__getitem__", "__iter__", "__eq__",
    ]


def test_outer_ring_as_a_sequence():
    polygon = PG.make(pts([(0, 0, 0), (2, 0, 0), (4, 0, 0), (4, 4, 0), (0, 4, 0)]))
    assert len(polygon) == polygon.size() == 4  # (2, 0, 0) is dropped
    assert wkts(polygon.to_points()) == wkts(polygon) == wkts(polygon[i] for i in range(4))
    assert wkts(polygon) == wkts(pts(SQUARE))
    assert polygon[-1] == P3(0, 4, 0) and polygon[-4] == P3(0, 0, 0)
    for bad in (4, -5):
        with pytest.raises(IndexError, match="^index out of range$"):
            polygon[bad]
    for bad in (2**31, 1.0, slice(0, 2)):
        with pytest.raises(TypeError):
            polygon[bad]
    holed = square_with_hole()
    assert len(holed) == 4 and wkts(holed) == wkts(pts(SQUARE))
    assert P3(4, 4, 0.0004) in holed and P3(1, 1, 0) not in holed


def test_everything_handed_out_is_a_copy():
    source = pts(SQUARE)
    polygon = PG.make(source)
    source[0] += V3(1, 1, 1)
    assert polygon[0] == P3(0, 0, 0)
    for p in (polygon[0], next(iter(polygon)), polygon.to_points()[0], polygon.to_segments()[0].first):
        p += V3(9, 9, 9)
    plane = polygon.get_plane()
    assert plane is not polygon.get_plane()
    moved = plane.origin
    moved += V3(0, 0, 5)
    assert polygon.to_wkt() == "POLYGON ((0 0 0, 4 0 0, 4 4 0, 0 4 0, 0 0 0))"
    assert polygon.get_plane().origin == P3(0, 0, 0)
    it = iter(polygon)  # a snapshot that outlives the polygon
    del polygon
    gc.collect()
    assert wkts(it) == wkts(pts(SQUARE))


def test_segments_and_plane():
    triangle = PG.make(pts([(0, 0, 0), (2, 0, 2), (0, 2, 2)]))
    assert [s.to_wkt() for s in triangle.to_segments()] == [
        "LINESTRING (0 0 0, 2 0 2)",
        "LINESTRING (2 0 2, 0 2 2)",
        "LINESTRING (0 2 2, 0 0 0)",
    ]
    assert len(square_with_hole().to_segments()) == 4
    tilted = PG.make(pts(TILTED))
    plane = tilted.get_plane()
    assert type(plane) is Plane and plane == Plane.from_3_points(*tilted.to_points()[:3])
    assert plane.origin == P3(0, 0, 0) and plane.axis_u == V3(1, 0, 0)
    assert plane.normal.almost_equals(V3(0, -(0.5**0.5), 0.5**0.5), 1e-12)


@pytest.mark.parametrize("outer, hole", [(SQUARE, HOLE), (TILTED, TILTED_HOLE)], ids=["flat", "tilted"])
def test_measures_and_containment(outer, hole):
    holed = PG.make(pts(outer), [pts(hole)])
    scale = 1 if outer is SQUARE else 2**0.5  # the tilted square is longer in y
    assert holed.area() == pytest.approx(12 * scale)
    assert holed.centroid() == P3(2, 2, 0 if outer is SQUARE else 2)
    assert holed.perimeter() == pytest.approx(8 + 8 * scale, abs=0.002)
    assert holed.is_simple()
    on_plane = lambda x, y: P3(x, y, 0 if outer is SQUARE else y)  # noqa: E731
    for (x, y), inside, boundary in (
        ((2, 2), False, False),  # in the hole
        ((1, 2), True, True),  # on the hole's edge
        ((0.5, 0.5), True, False),
        ((4, 2), True, True),
        ((5, 5), False, False),
    ):
        assert holed.contains(on_plane(x, y)) is inside
        assert holed.is_on_boundary(on_plane(x, y)) is boundary
    off = on_plane(0.5, 0.5) + V3(0, 0, 0.01)
    assert not holed.contains(off) and not holed.is_on_boundary(off)
    assert PG.make(pts(outer), []) == PG.make(pts(outer))
    assert PG.make(points=(p for p in pts(outer)), holes=(h for h in [pts(hole)])) == holed


def test_an_l_shape_starting_at_a_reflex_vertex():
    # The first three vertices turn clockwise, the ring as a whole does not:
    # the plane's normal still points to the side from which it runs
    # counter-clockwise, so the area is positive and containment works.
    l_shape = PG.make(pts([(2, 1, 0), (1, 1, 0), (1, 2, 0), (0, 2, 0), (0, 0, 0), (2, 0, 0)]))
    assert l_shape.get_plane().normal == V3(0, 0, 1)
    assert l_shape.get_plane().origin == P3(2, 1, 0)
    assert l_shape.get_plane().axis_u == V3(-1, 0, 0)
    assert l_shape.area() == 3.0
    assert l_shape.contains(P3(0.5, 1.5, 0)) and not l_shape.contains(P3(1.5, 1.5, 0))
    assert l_shape.centroid() == P3(5 / 6, 5 / 6, 0)


@pytest.mark.parametrize(
    "outer, holes, message",
    [
        (
            [(0, 0, 0), (1, 1, 1), (2, 2, 2)],
            None,
            "cannot create polygon with less than 3 unique points; points are too close with 3 decimals precision",
        ),
        (SQUARE[:3] + [(0, 4, 1)], None, "cannot create polygon with non-coplanar points"),
        (SQUARE[::-1], None, "cannot create polygon with points in anti clock-wise order"),
        (SQUARE, [[(1, 1, 0), (3, 1, 0), (1, 1, 0)]],
         "cannot create hole with less than 3 unique points; points are too close with 3 decimals precision"),
        (SQUARE, [HOLE[:3] + [(3, 1, 1)]], "cannot create polygon holes non-coplanar points"),
        (SQUARE, [HOLE[::-1]], "cannot create polygon holes in anti-clock-wise order"),
        # Given closed, the rings are judged as they run.
        (SQUARE[::-1] + SQUARE[-1:], None, "cannot create polygon with points in anti clock-wise order"),
        (SQUARE, [HOLE[::-1] + HOLE[-1:]], "cannot create polygon holes in anti-clock-wise order"),
        (SQUARE, [[(x, y, 1) for x, y, _ in HOLE]],
         "cannot create polygon holes that are not on the same plane as the outer loop"),
    ],
)
def test_make_refusals(outer, holes, message):
    args = [pts(outer)] + ([] if holes is None else [[pts(h) for h in holes]])
    with pytest.raises(RuntimeError) as info:
        PG.make(*args)
    assert str(info.value) == message


def test_unprovided_members_say_so():
    square = PG.make(pts(SQUARE))
    line = k.Line3D.make(P3(1, 1, 1), P3(1, 1, -1))
    ray = k.Ray3D.make(P3(1, 1, 1), V3(0, 0, -1))
    segment = k.LineSegment3D.make(P3(1, 1, 1), P3(1, 1, -1))
    calls = [lambda: square.distance_to(P3(9, 9, 9))]
    for arg, name in ((line, "line"), (ray, "ray"), (segment, "segment")):
        calls += [
            lambda a=arg, n=name: square.intersects(**{n: a}),
            lambda a=arg: square.intersection(a),
        ]
    for call in calls:
        with pytest.raises(RuntimeError, match="^not implemented$"):
            call()


def test_zero_area_centroid_is_an_error():
    # A hole covering the whole outer ring: the total area is 0.
    polygon = PG.make(pts(SQUARE), [pts(SQUARE[::-1])])
    assert polygon.area() == 0.0
    with pytest.raises(RuntimeError, match="^centroid of a polygon with zero area$"):
        polygon.centroid()


def test_is_simple_and_convex_hull():
    bow_tie = PG.make(pts([(0, 0, 0), (6, 0, 6), (0, 3, 3), (3, 4, 7)]))
    assert bow_tie.area() > 0 and not bow_tie.is_simple()
    l_shape = PG.make(pts([(0, 0, 0), (2, 0, 0), (2, 1, 0), (1, 1, 0), (1, 2, 0), (0, 2, 0)]))
    hull = l_shape.convex_hull()
    assert type(hull) is PG and len(l_shape) == 6
    assert wkts(hull) == wkts(pts([(0, 0, 0), (2, 0, 0), (2, 1, 0), (1, 2, 0), (0, 2, 0)]))
    assert square_with_hole().convex_hull().to_wkt() == "POLYGON ((0 0 0, 4 0 0, 4 4 0, 0 4 0, 0 0 0))"


# At precision 0 and below the tolerance ties every component of a unit
# normal, and the dominant axis gave Z for every plane: make accepted the
# square, while its hull, is_simple and signed_area flattened it to a line.
@pytest.mark.parametrize("precision, side", [(0, 10), (-1, 1000)])
def test_a_vertical_square_at_a_tolerance_of_one_or_more(precision, side):
    k.set_decimal_precision(precision)
    s = side
    square = pts([(3, 0, 0), (3, s, 0), (3, s, s), (3, 0, s)])
    polygon = PG.make(square)
    assert polygon.area() == s * s
    assert polygon.is_simple()
    assert wkts(polygon.convex_hull().to_points()) == wkts(square)
    assert k.signed_area(square) == s * s and k.are_ccw(square)
    assert k.closest_world_plane_to(square).normal.x == 1
    assert wkts(k.convex_hull(square + [P3(3, s / 2, s / 2)])) == wkts(square)
    assert wkts(k.convex_hull(square, V3(1, 0, 0))) == wkts(square)


def test_equality_copy_and_tolerance():
    square = PG.make(pts(SQUARE))
    assert PG(square) == square and PG(square) is not square
    rotated = PG.make(pts(SQUARE[1:] + SQUARE[:1]))
    assert square != rotated and rotated.area() == square.area()
    nudged = PG.make(pts([(0.0005, 0, 0), (4, 0, 0), (4, 4, 0), (0, 4, 0.00001)]))
    assert square == nudged and square.almost_equals(nudged) and not square.almost_equals(nudged, 0.0)
    assert square.almost_equals(other=nudged, epsilon=0.01)
    k.set_decimal_precision(6)
    assert square != nudged and not square.almost_equals(square_with_hole())


def test_measures_after_the_precision_is_lowered():
    k.set_decimal_precision(6)
    polygon = PG.make(pts([(0, 0, 0), (1, 0, 0), (1.0004, 0.0004, 0), (0, 1, 0)]))
    perimeter = polygon.perimeter()
    k.set_decimal_precision(3)
    assert polygon.perimeter() == perimeter
    with pytest.raises(RuntimeError) as info:
        polygon.to_segments()
    assert str(info.value) == "point POINT (1 0 0) and POINT (1 0 0) are too close with 3 decimals precision"
    # is_simple builds the edges in the world plane's 2D coordinates.
    with pytest.raises(RuntimeError) as info:
        polygon.is_simple()
    assert str(info.value) == "point POINT (1 0) and POINT (1 0) are too close with 3 decimals precision"
    # Containment cleans the flattened rings first, as the 2D factory does.
    assert polygon.contains(P3(0.5, 0.25, 0)) and polygon.is_on_boundary(P3(0.5, 0, 0))


def test_wrong_argument_types():
    square = PG.make(pts(SQUARE))
    flat = k.Polygon2D.make([k.Point2D(0, 0), k.Point2D(1, 0), k.Point2D(0, 1)])
    calls = [
        lambda: PG.make(SQUARE),
        lambda: PG.make([k.Point2D(0, 0), k.Point2D(1, 0), k.Point2D(0, 1)]),
        lambda: PG.make(pts(SQUARE), None),
        lambda: PG.make(pts(SQUARE), pts(HOLE)),
        lambda: PG(flat),
        lambda: PG(pts(SQUARE)),
        lambda: square.contains(k.Point2D(1, 1)),
        lambda: square.intersects(square),
        lambda: square.intersection(k.Line2D.make(k.Point2D(0, 0), k.Point2D(1, 1))),
        lambda: square.almost_equals(flat),
        lambda: square == flat,
        lambda: hash(square),
    ]
    for call in calls:
        with pytest.raises(TypeError):
            call()
    with pytest.raises(AttributeError):
        square.colour = "red"


def test_text_members(tmp_path, capfd):
    assert PG.from_wkt("polygon((0 0 0,4 0 0,4 4 0,0 4 0,0 0 0))") == PG.make(pts(SQUARE))
    bad_texts = {
        "POLYGON ((0 0 0, 4 0 0, 4 4 0, 0 4 0)": "brakets (ring close)",
        "POLYGON ((0 0 0, 0 4 0, 4 4 0, 4 0 0, 0 0 0))": "cannot create polygon with points in anti clock-wise order",
        "POLYGON ((0 0 0, 4 0 0, 4 4 1, 0 4 0, 0 0 0))": "cannot create polygon with non-coplanar points",
    }
    text = "POLYGON ((0 0 0, 4 0 0, 4 4 0, 0 4 0, 0 0 0), (1 1 0, 1 3 0, 3 3 0, 3 1 0, 1 1 0))"
    check_text_members(PG, square_with_hole(), text, bad_texts, tmp_path, capfd)


class Written:
    """A polygon made from exact plane coordinates (u, v): its rings in those
    coordinates, the map from them to 3D, the unit normal and the size."""

    def __init__(self, polygon, rings_uv, to3, normal, size):
        self.polygon, self.rings_uv, self.to3, self.normal, self.size = polygon, rings_uv, to3, normal, size


def unit(v):
    length = math.sqrt(sum(c * c for c in v))
    return [c / length for c in v]


def tied_normal(rng, eps):
    """Two or three components of the same size within 1.5 tolerances."""
    n = [rng.choice((-1, 1)) * (1 + rng.uniform(-1.5, 1.5) * eps) for _ in range(3)]
    if rng.random() < 0.5:
        n[rng.randrange(3)] *= rng.random()
    return unit(n)


def written_polygons(rng, count, kind):
    """Polygons such as users write: convex and star-shaped rings, two of
    three with a hole inside, in planes tilted every way ("tilted") or with a
    normal near a tie of axes ("tie"), radii 1 to 500, coordinates up to
    1,000, made at the current precision."""
    eps = 10.0 ** -k.get_decimal_precision()
    polygons = []
    while len(polygons) < count:
        n = unit([rng.gauss(0, 1) for _ in range(3)]) if kind == "tilted" else tied_normal(rng, eps)
        a = unit(cross(n, [rng.gauss(0, 1) for _ in range(3)]))
        b = cross(n, a)
        radius = 10 ** rng.uniform(0, 2.7)
        centre = [rng.uniform(-1, 1) * (1000 - radius) / math.sqrt(3) for _ in range(3)]

        def to3(u, v, centre=centre, a=a, b=b):
            return P3(*(centre[c] + a[c] * u + b[c] * v for c in range(3)))

        def ring(m, r, star):
            # No gap between angles as wide as 108 degrees for m >= 5: every
            # edge keeps 0.29 r from the centre.
            angles = [(j + 0.5 * rng.random()) * 2 * math.pi / m for j in range(m)]
            radii = [r * rng.uniform(0.5, 1) if star else r for _ in range(m)]
            return [(ri * math.cos(t), ri * math.sin(t)) for ri, t in zip(radii, angles)]

        holed = len(polygons) % 3 != 0
        rings = [ring(rng.randint(5 if holed else 3, 40), radius, len(polygons) % 2 == 1)]
        if holed:
            rings.append(ring(rng.randint(3, 12), 0.25 * radius, False))
        for i, want in enumerate((k.are_ccw, k.are_cw)[: len(rings)]):
            if not want([to3(*p) for p in rings[i]]):
                rings[i].reverse()
        rings3 = [[to3(*p) for p in r] for r in rings]
        polygons.append(Written(PG.make(rings3[0], rings3[1:]), rings, to3, n, 2 * radius))
    return polygons


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def inside_exactly(ring, u, v):
    """Ray casting in exact arithmetic on the plane coordinates."""
    u, v, inside = Fraction(u), Fraction(v), False
    for (u1, v1), (u2, v2) in zip(ring, ring[1:] + ring[:1]):
        u1, v1, u2, v2 = map(Fraction, (u1, v1, u2, v2))
        if (v1 > v) != (v2 > v) and u < u1 + (v - v1) * (u2 - u1) / (v2 - v1):
            inside = not inside
    return inside


def distance_to_ring(ring, u, v):
    best = math.inf
    for (u1, v1), (u2, v2) in zip(ring, ring[1:] + ring[:1]):
        du, dv = u2 - u1, v2 - v1
        t = max(0.0, min(1.0, ((u - u1) * du + (v - v1) * dv) / (du * du + dv * dv)))
        best = min(best, math.hypot(u - u1 - t * du, v - v1 - t * dv))
    return best


def rings_of_text(text):
    """The rings of a POLYGON text, each without its closing point."""
    return [
        [P3(*map(float, point.split())) for point in group.split(",")][:-1]
        for group in re.findall(r"\(([^()]*)\)", text)
    ]


def shifted(p, n, by):
    return P3(p.x + n[0] * by, p.y + n[1] * by, p.z + n[2] * by)


def check_answers_for_own_points(back, written, rng):
    """`back` is `written` read back. The written vertices and edge middles
    are on its boundary and contained, and 20 tolerances off the written plane
    they are not; points of the written plane away from the boundary are
    answered as the exact rings answer (and as the written polygon does), and
    20 tolerances off it they are outside."""
    eps = 10.0 ** -k.get_decimal_precision()
    n = written.normal
    for ring in rings_of_text(written.polygon.to_wkt()):
        for p, q in zip(ring, ring[1:] + ring[:1]):
            middle = P3((p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2)
            for point in (p, middle):
                assert back.contains(point) and back.is_on_boundary(point), point
            for far in (shifted(p, n, 20 * eps), shifted(p, n, -20 * eps)):
                assert not (back.contains(far) or back.is_on_boundary(far)), far
    margin = max(20 * eps, 1e-3 * written.size)
    outer, holes = written.rings_uv[0], written.rings_uv[1:]
    asked = 0
    while asked < 20:
        u, v = (rng.uniform(-0.6, 0.6) * written.size for _ in range(2))
        if min(distance_to_ring(r, u, v) for r in written.rings_uv) < margin:
            continue
        asked += 1
        truth = inside_exactly(outer, u, v) and not any(inside_exactly(h, u, v) for h in holes)
        point = written.to3(u, v)
        assert back.contains(point) == written.polygon.contains(point) == truth, (point, truth)
        assert not back.is_on_boundary(point)
        for far in (shifted(point, n, 20 * eps), shifted(point, n, -20 * eps)):
            assert not back.contains(far), far


@pytest.mark.parametrize("kind", ["tilted", "tie"])
@pytest.mark.parametrize("precision", [3, 6, 9])
def test_written_polygons_read_back(precision, kind, tmp_path):
    # Text rounds every coordinate by up to half a tolerance, tilting the
    # plane of the first three vertices, and near a tie of axes tipping the
    # normal to another axis. What is read back, from text, files, record
    # files and collections, or made from the rounded coordinates, must be
    # the written polygon and answer as it does.
    k.set_decimal_precision(precision)
    rng = random.Random(precision * 10 + (kind == "tie"))
    polygons = written_polygons(rng, 40, kind)
    path = str(tmp_path / "p.wkt")
    for i, written in enumerate(polygons):
        text = written.polygon.to_wkt()
        back = PG.from_wkt(text)
        if back != written.polygon:
            # remove_collinear drops a vertex that rounding brought within the
            # tolerance of its neighbours' line (about one dense ring in 200 at
            # precision 3); it is still on the boundary.
            assert set(wkts(back)) < set(wkts(rings_of_text(text)[0])), text
        else:
            assert back.to_wkt() == text
        check_answers_for_own_points(back, written, rng)
        rings = rings_of_text(text)
        made = PG.make(rings[0], rings[1:])
        assert made == back
        check_answers_for_own_points(made, written, rng)
        hull = back.convex_hull()
        assert all(hull.contains(vertex) for vertex in back)
        if i < 8:
            written.polygon.to_file(path)
            check_answers_for_own_points(PG.from_file(path), written, rng)
    records = tmp_path / "polygons.lsv"
    records.write_text("".join(w.polygon.to_wkt() + "\n" for w in polygons))
    with k.WktParser.open(str(records)) as parser:
        read = [parser.next() for _ in polygons]
    collection = k.GeometryCollection3D()
    for written in polygons:
        collection.add(written.polygon)
    members = list(k.GeometryCollection3D.from_wkt(collection.to_wkt()))
    for i, (written, from_records, member) in enumerate(zip(polygons, read, members)):
        for back in (from_records, member):
            assert back == PG.from_wkt(written.polygon.to_wkt())
            if i % 4 == 0:
                check_answers_for_own_points(back, written, rng)


def outcome(call):
    try:
        return call()
    except RuntimeError as e:
        return "error: %s" % e


def read_back(text):
    return "reads back" if PG.from_wkt(text).to_wkt() == text else "another polygon"


READ_BACK_VERTEX = "POLYGON ((0 0 0, 0.05 0 0, 0.05 0.05 0.006, 0 1 0.123, 0 0 0))"
TIED_SQUARE = (
    "POLYGON ((-0.816 -0.299 -1.116, -0.816 1.116 0.298, 0.816 0.299 1.116, "
    "0.816 -1.116 -0.298, -0.816 -0.299 -1.116))"
)
FAR_WORLD_PLANE = (
    "POLYGON ((0 0 6800000000.5, 3 0 6800000000.5, 10 10 6800000000.5, 0 10 6800000000.5, "
    "-1 5 6800000000.5, 0 0 6800000000.5))"
)


def collinear_first_vertices():
    p = PG.make(pts([(0, 0, 0), (0, 0, 1), (0.0011, 0, 1.5), (0, 0, 1.8), (1, 0, 1.8), (1, 0, 0)]))
    return p.get_plane().normal.to_wkt(), p.area(), p.contains(P3(0.5, 0, 0.5))


def hull_of_close_first_points():
    hull = PG.make(pts([(0, 0, 0), (10, 0, 0), (10, 10, 0), (0, 10, 0), (-0.0004, 0.0003, 0)])).convex_hull()
    # Read back, the first two points 0.0005 apart are one.
    return len(hull), round(hull.area(), 6), len(PG.from_wkt(hull.to_wkt()))


def point_tests(ring, points):
    polygon = PG.make(pts(ring))
    return [(polygon.contains(P3(*p)), polygon.is_on_boundary(P3(*p))) for p in points]


def lifted(point, by):
    n = [0, -0.123, 1]
    length = math.sqrt(sum(c * c for c in n))
    return P3(*(c + by * d / length for c, d in zip(point, n)))


# The examples of what Make accepted and did not answer for, with what they
# gave before: a vertex read back refused (False, False); a NaN plane with a
# NaN area and nothing contained; "failed to parse WKT" for the tied square
# and for the far world plane; not coplanar; "zero length axis u"; "cannot
# create polygon with less than 3 unique points" twice, from the flattened
# rings cleaned again in the plane, for rings that run out and back along
# their own edges to within the tolerance of a vertex (they hold their
# boundary, and nothing else).
@pytest.mark.parametrize(
    "precision, call, expected",
    [
        (3, lambda: [PG.from_wkt(READ_BACK_VERTEX).contains(P3(0, 1, 0.123)),
                     PG.from_wkt(READ_BACK_VERTEX).is_on_boundary(P3(0, 1, 0.123))], [True, True]),
        (3, lambda: PG.from_wkt(READ_BACK_VERTEX).contains(lifted((0, 1, 0.123), 0.02)), False),
        # (0.0011 0 1.5) stays: 1.1 tolerances off the line of its neighbours.
        (3, collinear_first_vertices, ("VECTOR (0 1 0)", 1.79956, True)),
        (3, lambda: read_back(TIED_SQUARE), "reads back"),
        (9, lambda: k.are_coplanar(pts([(0, 0, 30000001), (1, 0, 30000001), (1, 1, 30000001),
                                        (0.5, 2, 30000001), (0, 1, 30000001), (-1, 0.5, 30000001)])), True),
        (7, lambda: read_back(FAR_WORLD_PLANE), "reads back"),
        # make now drops the last vertex, a repeat of the first.
        (3, hull_of_close_first_points, (4, 100.0, 4)),
        (2, lambda: point_tests([(-30, 0, 27), (64, -0.003, -68), (-82.5, 0, -10.5), (63.9996, 0, -67.9998)],
                                [(-35, 0, 0), (-30, 0, 27)]), [(False, False), (True, True)]),
        (2, lambda: point_tests([(99.997, 0, 0.003), (0, 0, 100), (100, 0.005, 0), (100, 0, -100)],
                                [(50, 0, 0), (50, 0, 50)]), [(False, False), (True, True)]),
    ],
    ids=["vertex read back", "20 tolerances off it", "collinear first vertices", "tied square",
         "flat at 3e7", "world plane at 6.8e9", "hull", "back to a vertex", "two pins"],
)
def test_what_make_accepted_answers_soundly(precision, call, expected):
    k.set_decimal_precision(precision)
    assert outcome(call) == expected


@pytest.mark.parametrize("precision", [3, 6, 9])
def test_squares_near_a_tie_of_axes_read_back(precision):
    # Side 2, the normal's two or three largest components equal within three
    # tolerances, with and without a hole of side 0.2: the rounded normal
    # tips to either axis, and small holes tip furthest. About 4 % of the
    # squares and 22 % of the holed ones did not read back.
    k.set_decimal_precision(precision)
    eps = 10.0 ** -precision
    rng = random.Random(precision)
    for i in range(200):
        n = [rng.choice((-1, 1)) * (1 + rng.uniform(-3, 3) * eps) for _ in range(3)]
        if i % 4 < 2:
            n[rng.randrange(3)] *= rng.uniform(0, 0.5)
        n = unit(n)
        a = unit(cross(n, [rng.gauss(0, 1) for _ in range(3)]))
        b = cross(n, a)

        def at(u, v):
            return P3(*(a[c] * u + b[c] * v for c in range(3)))

        square = [at(-1, -1), at(1, -1), at(1, 1), at(-1, 1)]
        hole = [at(-0.1, -0.1), at(-0.1, 0.1), at(0.1, 0.1), at(0.1, -0.1)]
        if not k.are_ccw(square):
            square.reverse()
        if i % 2 == 1 and not k.are_cw(hole):
            hole.reverse()
        written = PG.make(square, [hole] if i % 2 == 1 else [])
        back = PG.from_wkt(written.to_wkt())
        assert back == written
        assert back.area() == pytest.approx(4 - (0.04 if i % 2 == 1 else 0), abs=10 * eps)
        for vertex in back:
            assert back.contains(vertex) and back.is_on_boundary(vertex)
        assert back.contains(at(0.5, 0.5))
        assert back.contains(at(0, 0)) == (i % 2 == 0)  # the hole's centre


@pytest.mark.parametrize("side", [1, 10, 1000])
def test_heights_above_the_plane_count_at_every_size(side):
    def square(lift):
        return pts([(0, 0, 0), (side, 0, 0), (side, side, 0), (0, side, lift)])

    assert len(PG.make(square(0.0005))) == 4
    with pytest.raises(RuntimeError, match="^cannot create polygon with non-coplanar points$"):
        PG.make(square(0.0105))
    hole = [(x * side / 4, y * side / 4) for x, y in ((1, 1), (1, 3), (3, 3), (3, 1))]
    assert PG.make(square(0), [pts([(x, y, 0.0005) for x, y in hole])]).area() == pytest.approx(0.75 * side**2)
    with pytest.raises(RuntimeError, match="^cannot create polygon holes that are not on the same plane"):
        PG.make(square(0), [pts([(x, y, 0.0105) for x, y in hole])])


def test_measures_follow_the_calling_precision():
    # make measures at its precision; at another the answers are that one's.
    bump = PG.make(pts([(0, 0, 0), (4, 0, 0), (4, 4, 0), (2, 4.02, 0), (0, 4, 0)]))
    nudged = PG.make(pts([(0, 0, 0), (1, 0, 0), (1.0005, 1, 0), (0, 1, 0)]))
    copy = PG(bump)
    assert bump.area() == copy.area() == pytest.approx(16.04)
    k.set_decimal_precision(1)  # (2, 4.02, 0) is now collinear with its neighbours
    assert bump.area() == copy.area() == 16.0
    k.set_decimal_precision(6)  # the box reaches x = 1.0005
    assert nudged.contains(P3(1.0004, 1, 0)) and nudged.is_on_boundary(P3(1.0004, 1, 0))
    made_at_6 = PG.make(nudged.to_points())
    assert made_at_6.area() == nudged.area()
    k.set_decimal_precision(3)
    assert bump.area() == pytest.approx(16.04)


@pytest.mark.parametrize("tilted", [False, True])
def test_contains_what_the_boundary_holds(tilted):
    # The edge 0.5 long holds points within the tolerance beside it as a
    # distance (a cross product within it is not enough), beyond the box.
    a, b = ((0.8, 0, 0.6), (0, 1, 0)) if tilted else ((1, 0, 0), (0, 1, 0))

    def to3(u, v):
        return P3(*(a[c] * u + b[c] * v + 3 for c in range(3)))

    triangle = PG.make([to3(0, 0), to3(0.5, 0), to3(0.25, 0.5)])
    for (u, v), on_boundary in (((0.25, -0.0009), True), ((0.25, -0.0015), False)):
        point = to3(u, v)
        assert triangle.is_on_boundary(point) is on_boundary
        assert triangle.contains(point) is on_boundary


@pytest.mark.parametrize("precision", [3, 6, 9])
def test_boundary_points_are_contained_on_seeded_polygons(precision):
    """Polygons in tilted planes and near a tie of axes, as made and as read
    back from their text (whose rounding tilts the plane, so that Make keeps
    a band about the fitted plane), at points about their edges where the
    boundary test reaches farthest: every point on the boundary is
    contained, and beyond the box the two agree, also at another precision."""
    k.set_decimal_precision(precision)
    eps = 10.0 ** -precision
    rng = random.Random(precision)
    for written in written_polygons(rng, 20, "tilted") + written_polygons(rng, 10, "tie"):
        back = PG.from_wkt(written.polygon.to_wkt())
        for u, v in edge_probes(rng, written.rings_uv, eps, 30):
            point = written.to3(u, v)
            for polygon in (written.polygon, back):
                for asked in (precision, precision + 1):
                    k.set_decimal_precision(asked)
                    on_boundary, contained = polygon.is_on_boundary(point), polygon.contains(point)
                    assert contained or not on_boundary, (polygon, point, asked)
                    if not k.BBox3D(polygon).contains(point):
                        assert contained == on_boundary, (polygon, point, asked)
                k.set_decimal_precision(precision)


def lifted_by(frame, ring):
    return [P3(*lift(frame, p)) for p in ring]


FRAMES = pytest.mark.parametrize("frame", [FLAT_FRAME, TILTED_FRAME], ids=["flat", "tilted"])


@FRAMES
@pytest.mark.parametrize("name", list(RINGS))
def test_make_keeps_the_ring_as_given(name, frame):
    # The 2D rings in the plane z = 0 and rotated into a tilted one: a
    # spike's tip goes and the corner after it stays, and so do a closing
    # vertex and a copy within the tolerance, by either factory.
    ring, kept, _, places = RINGS[name]
    given = lifted_by(frame, ring)
    for polygon in (PG.make(given), PG.make(given, [])):
        assert [(p.x, p.y, p.z) for p in polygon] == [lift(frame, p) for p in kept]
        assert polygon.area() == pytest.approx(float(exact_area([kept])), rel=1e-14)
        centre = polygon.centroid()
        want = lift(frame, [float(c) for c in exact_centroid([kept])])
        assert (centre.x, centre.y, centre.z) == pytest.approx(want, abs=1e-12)
        assert polygon.is_simple()
        for point, where in places.items():
            p = P3(*lift(frame, point))
            assert (polygon.contains(p), polygon.is_on_boundary(p)) == answers(where), point
    if frame is FLAT_FRAME:
        assert polygon.to_wkt() == polygon_text(kept, z=0)


@FRAMES
@pytest.mark.parametrize("name", list(RINGS))
def test_make_keeps_a_hole_as_given(name, frame):
    ring, _, kept, places = RINGS[name]
    holed = PG.make(lifted_by(frame, BIG), [lifted_by(frame, ring[::-1])])
    # Of a vertex and its copy the first stays, which the area tells apart.
    assert holed.area() == pytest.approx(float(exact_area([BIG, kept])), rel=1e-14)
    assert holed == PG.make(lifted_by(frame, BIG), [lifted_by(frame, kept)])
    assert holed.is_simple()
    for point, where in places.items():
        p = P3(*lift(frame, point))
        assert (holed.contains(p), holed.is_on_boundary(p)) == answers(where, hole=True), point


@pytest.mark.parametrize("holed", [False, True])
def test_a_ring_clockwise_as_given_is_refused_near_the_tolerance(holed):
    # As in 2D: without the tip near its first edge it kept the corner after
    # it, and was accepted; its point tests then raised the orientation error.
    ring = pts([(0, 0, 0), (1.5, 0, 0), (1.4, 0.0015, 0), (1, 0, 0), (1, 2, 0), (2.2, 1.8, 0)])
    with pytest.raises(RuntimeError, match="^cannot create polygon with points in anti clock-wise order$"):
        PG.make(ring, []) if holed else PG.make(ring)


def test_a_ring_in_a_world_plane_keeps_what_the_2d_ring_keeps():
    # Its first vertex is the tip of a spike 1.4 tolerances long across the
    # join; compared after rounding to the precision, the two lengths of its
    # turn differed by one step or by none, and in 3D the tip stayed.
    ring = [(3.875, -0.125), (3.8737383599088555, -0.12569241994395036), (2.875, 3.25), (-0.75, 5.5),
            (-4.25, 1.5), (-3.125, -1.25), (-0.5, -4.125), (1.5, -2.125)]
    flat = k.Polygon2D.make([k.Point2D(*p) for p in ring])
    polygon = PG.make(pts([(x, y, 5) for x, y in ring]))
    assert [(p.x, p.y, p.z) for p in polygon] == [(p.x, p.y, 5) for p in flat] == [(x, y, 5) for x, y in ring[1:]]
    assert polygon.is_simple() and flat.is_simple()
