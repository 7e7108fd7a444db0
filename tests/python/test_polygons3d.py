import gc
import math
import random

import pytest

import _kelvra as k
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


def tilted_polygons(rng, count):
    """Polygons such as users write: convex and star-shaped rings with a hole,
    in planes tilted every way, with coordinates up to 1,000."""
    polygons = []
    for i in range(count):
        n = [rng.gauss(0, 1) for _ in range(3)]
        length = math.sqrt(sum(c * c for c in n))
        n = [c / length for c in n]
        a = [n[1], -n[0], 0.0] if abs(n[2]) < 0.9 else [0.0, n[2], -n[1]]
        length = math.sqrt(sum(c * c for c in a))
        a = [c / length for c in a]
        b = [n[1] * a[2] - n[2] * a[1], n[2] * a[0] - n[0] * a[2], n[0] * a[1] - n[1] * a[0]]
        radius = 10 ** rng.uniform(0, 2.7)
        centre = [rng.uniform(-1, 1) * (1000 - radius) / math.sqrt(3) for _ in range(3)]

        def ring(m, r, star):
            points = []
            for j in range(m):
                angle = (j + 0.5 * rng.random()) * 2 * math.pi / m
                rj = r * rng.uniform(0.5, 1) if star else r
                u, v = rj * math.cos(angle), rj * math.sin(angle)
                points.append(P3(*(centre[c] + a[c] * u + b[c] * v for c in range(3))))
            return points

        outer, hole = ring(rng.randint(3, 40), radius, i % 2 == 1), ring(rng.randint(3, 12), 0.3 * radius, False)
        if not k.are_ccw(outer):
            outer.reverse()
        if not k.are_cw(hole):
            hole.reverse()
        polygons.append(PG.make(outer, [hole]))
    return polygons


@pytest.mark.parametrize("precision", [3, 6, 9])
def test_written_polygons_read_back(precision, tmp_path):
    # Text rounds every coordinate by up to half a tolerance; large tilted
    # polygons, and their holes, must still read back as they were written.
    k.set_decimal_precision(precision)
    polygons = tilted_polygons(random.Random(precision), 60)
    for polygon in polygons:
        text = polygon.to_wkt()
        assert PG.from_wkt(text) == polygon, text
    path = str(tmp_path / "p.wkt")
    for polygon in polygons[:10]:
        polygon.to_file(path)
        assert PG.from_file(path) == polygon
    collection = k.GeometryCollection3D()
    for polygon in polygons:
        collection.add(polygon)
    assert k.GeometryCollection3D.from_wkt(collection.to_wkt()) == collection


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
