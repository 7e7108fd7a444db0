import gc
import math
import random

import pytest

import _kelvra as k
from boundary_support import edge_probes
from fractions import Fraction as Q

from cleaning_support import BIG, RINGS, answers, area_bound, area_close, exact_area, exact_centroid, polygon_text
from shape_support import check_text_members

P2, V2 = k.Point2D, k.Vector2D
PG = k.Polygon2D

SQUARE = [(0, 0), (4, 0), (4, 4), (0, 4)]
HOLE = [(1, 1), (1, 3), (3, 3), (3, 1)]  # clockwise


def star(rng, n, size, centre):
    """A counter-clockwise ring of n vertices at random angles and radii."""
    angles = sorted(rng.uniform(0, 2 * math.pi) for _ in range(n))
    radii = [size * rng.uniform(0.3, 1) for _ in range(n)]
    return [(centre[0] + r * math.cos(t), centre[1] + r * math.sin(t)) for r, t in zip(radii, angles)]


def pts(coords):
    return [P2(*c) for c in coords]


def wkts(points):
    return [p.to_wkt() for p in points]


def square_with_hole():
    return PG.make(pts(SQUARE), [pts(HOLE)])


TOO_CLOSE = "point POINT (1 0) and POINT (1 0) are too close with 3 decimals precision"


def test_class_and_member_docstrings():
    assert PG.__doc__ == "2D polygon (ordered vertex list, open/closed by convention)."
    assert PG.is_simple.__doc__.endswith("no self-intersections, but holes are allowed\n")
    assert PG.convex_hull.__doc__.endswith("Returns the convex hull as a new Polygon2D.\n")
    assert PG.to_points.__doc__.endswith("Returns the vertices as a list of Point2D.\n")


def test_outer_ring_as_a_sequence():
    polygon = PG.make(pts([(0, 0), (2, 0), (4, 0), (4, 4), (0, 4)]))  # (2, 0) is dropped
    expected = ["POINT (0 0)", "POINT (4 0)", "POINT (4 4)", "POINT (0 4)"]
    assert len(polygon) == polygon.size() == 4
    assert wkts(polygon.to_points()) == wkts(polygon) == wkts(polygon[i] for i in range(4))
    assert wkts(polygon.to_points()) == expected
    assert polygon[-1] == P2(0, 4) and polygon[-4] == P2(0, 0)
    for bad in (4, -5):
        with pytest.raises(IndexError, match="^index out of range$"):
            polygon[bad]
    for bad in (2**31, 1.0, slice(0, 2), "0"):
        with pytest.raises(TypeError):
            polygon[bad]
    with pytest.raises(TypeError):
        polygon[0] = P2(1, 1)
    holed = square_with_hole()
    assert len(holed) == 4 and wkts(holed) == wkts(pts(SQUARE))  # holes never count
    assert P2(4, 4.0004) in holed and P2(1, 1) not in holed  # a hole vertex is never found


def test_every_vertex_handed_out_is_a_copy():
    source = pts(SQUARE)
    polygon = PG.make(source)
    source[0] += V2(1, 1)  # the factory copied the points
    del source[1]
    assert polygon[0] == P2(0, 0) and len(polygon) == 4
    by_index, by_iter, by_list = polygon[0], next(iter(polygon)), polygon.to_points()[0]
    assert by_index is not polygon[0]
    for p in (by_index, by_iter, by_list):
        p += V2(9, 9)
    assert polygon.to_wkt() == "POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0))"
    end = polygon.to_segments()[0].first
    end += V2(1, 0)
    assert polygon[0] == P2(0, 0)
    it = iter(polygon)  # a snapshot: it outlives the polygon
    del polygon
    gc.collect()
    assert wkts(it) == wkts(pts(SQUARE))


def test_to_segments_follow_the_outer_ring():
    triangle = PG.make(pts([(0, 0), (2, 0), (0, 2)]))
    assert [s.to_wkt() for s in triangle.to_segments()] == [
        "LINESTRING (0 0, 2 0)",
        "LINESTRING (2 0, 0 2)",
        "LINESTRING (0 2, 0 0)",
    ]
    assert len(square_with_hole().to_segments()) == 4


def test_make_with_holes():
    holed = square_with_hole()
    assert holed.area() == 12.0 and holed.centroid() == P2(2, 2) and holed.perimeter() == 16.0
    assert holed.to_wkt() == "POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0), (1 1, 1 3, 3 3, 3 1, 1 1))"
    cases = [(P2(2, 2), False), (P2(1, 2), True), (P2(0.5, 0.5), True), (P2(5, 5), False)]
    for point, inside in cases:
        assert holed.contains(point) is inside
    assert holed.is_on_boundary(P2(1, 2)) and not holed.is_on_boundary(P2(0.5, 0.5))
    no_holes = PG.make(pts(SQUARE), [])
    assert no_holes == PG.make(pts(SQUARE)) and no_holes.to_wkt() == PG.make(pts(SQUARE)).to_wkt()
    assert PG.make(points=(p for p in pts(SQUARE)), holes=(h for h in [pts(HOLE)])) == holed


@pytest.mark.parametrize(
    "args, message",
    [
        (([(0, 0), (0, 4), (4, 4), (4, 0)],), "cannot create polygon with points in anti clock-wise order"),
        # Without holes the factory's message has two blanks before "are".
        (
            ([(0, 0), (1, 0), (0, 0)],),
            "cannot create polygon with less than 3 unique points; points  are too close with 3 decimals precision",
        ),
        (
            ([(0, 0), (1, 0), (0, 0)], []),
            "cannot create polygon with less than 3 unique points; points are too close with 3 decimals precision",
        ),
        ((SQUARE, [HOLE[::-1]]), "cannot create polygon holes in anti-clock-wise order"),
        # Given closed, the rings are judged as they run.
        ((SQUARE[::-1] + SQUARE[-1:],), "cannot create polygon with points in anti clock-wise order"),
        ((SQUARE, [HOLE[::-1] + HOLE[-1:]]), "cannot create polygon holes in anti-clock-wise order"),
        (
            (SQUARE, [[(1, 1), (3, 1), (1, 1)]]),
            "cannot create hole with less than 3 unique points; points are too close with 3 decimals precision",
        ),
    ],
)
def test_make_refusals(args, message):
    converted = [pts(args[0])] + ([[pts(h) for h in args[1]]] if len(args) > 1 else [])
    with pytest.raises(RuntimeError) as info:
        PG.make(*converted)
    assert str(info.value) == message


def test_small_square_meets_the_tolerance_as_a_cross_product():
    # Corners 30 tolerances apart: each corner's cross product, 0.0009, is
    # within the tolerance, but the corner lies 21 tolerances off the line of
    # its neighbours, so no corner goes; the area, 0.0009, is within it too.
    # A path's cleaning takes the cross product alone.
    small = pts([(0, 0), (0.03, 0), (0.03, 0.03), (0, 0.03)])
    for make in (PG.make, lambda ring: PG.make(ring, []), lambda ring: k.Polygon3D.make([k.Point3D(p.x, p.y, 5) for p in ring])):
        with pytest.raises(RuntimeError, match="^cannot create polygon with points in anti clock-wise order$"):
            make(small)
    assert k.Polyline2D.make(small[:3]).to_wkt() == "LINESTRING (0 0, 0.03 0.03)"
    k.set_decimal_precision(4)
    assert PG.make(small).area() == pytest.approx(0.0009)


def test_wrong_argument_types():
    square = PG.make(pts(SQUARE))
    calls = [
        lambda: PG.make(SQUARE),  # tuples are no points
        lambda: PG.make("abc"),
        lambda: PG.make(None),
        lambda: PG.make(pts(SQUARE), None),
        lambda: PG.make(pts(SQUARE), pts(HOLE)),  # a ring where a list of rings belongs
        lambda: PG.make(pts(SQUARE) + [V2(1, 1)]),
        lambda: PG(pts(SQUARE)),  # the only constructor is the copy constructor
        lambda: square.contains((1, 1)),
        lambda: square.contains(None),
        lambda: square.distance_to(square),
        lambda: square.intersects(square),
        lambda: square.intersection(P2(1, 1)),
        lambda: square.almost_equals(square, "0.1"),
        lambda: square == "POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0))",
        lambda: square != None,  # noqa: E711
        lambda: hash(square),
        lambda: {square},
    ]
    for call in calls:
        with pytest.raises(TypeError):
            call()
    with pytest.raises(AttributeError):
        square.colour = "red"


def test_unprovided_members_say_so():
    square = PG.make(pts(SQUARE))
    line = k.Line2D.make(P2(-1, 1), P2(5, 1))
    ray = k.Ray2D.make(P2(-1, 1), V2(1, 0))
    segment = k.LineSegment2D.make(P2(-1, 1), P2(5, 1))
    calls = [lambda: square.distance_to(P2(9, 9))]
    for arg, name in ((line, "line"), (ray, "ray"), (segment, "segment")):
        calls += [
            lambda a=arg: square.intersects(a),
            lambda a=arg, n=name: square.intersection(**{n: a}),
        ]
    for call in calls:
        with pytest.raises(RuntimeError, match="^not implemented$"):
            call()


def test_contains_near_the_boundary():
    square = PG.make(pts(SQUARE))
    assert square.contains(P2(4, 2)) and square.is_on_boundary(P2(4, 2))
    assert not square.contains(P2(4.002, 2))  # outside the box
    # Strictly inside, within the tolerance below the top edge: the side edges'
    # top ends are level with the point, yet it is inside.
    assert square.contains(P2(2, 3.9995)) and square.contains(P2(0.0005, 2))


@pytest.mark.parametrize(
    "outer, holes, point, on_boundary",
    [
        # 0.0009 and 0.0015 from the edge 0.5 long (cross products 0.00045
        # and 0.00075): the first point, beyond the box, is on the boundary.
        (((0, 0), (0.5, 0), (0.5, 0.5), (0, 0.5)), [], (0.25, -0.0009), True),
        (((0, 0), (0.5, 0), (0.5, 0.5), (0, 0.5)), [], (0.25, -0.0015), False),
        # Fraction 1.0009 of an edge 10 km long.
        (((0, 0), (10000, 0), (10000, 10000), (0, 10000)), [], (10009, 0), True),
        # On the edge of a hole that leaves the outer ring.
        (SQUARE, [((3, 3), (3, 5), (5, 5), (5, 3))], (5, 4), True),
        (SQUARE, [((3, 3), (3, 5), (5, 5), (5, 3))], (4.5, 4.5), False),
    ],
)
def test_contains_what_the_boundary_holds(outer, holes, point, on_boundary):
    polygon = PG.make(pts(outer), [pts(h) for h in holes])
    assert polygon.is_on_boundary(P2(*point)) is on_boundary
    assert polygon.contains(P2(*point)) is on_boundary


def test_boundary_points_are_contained_on_seeded_polygons():
    """Random star-shaped polygons, some with a hole, 0.03 to 10,000 across,
    at offsets up to 5e6, their vertices given as numbers or as text rounded
    at the precision; points about their edges where the boundary test
    reaches farthest. Every point on the boundary is contained, and beyond
    the box the two agree, at Make's precision and at another one."""
    rng = random.Random(23)
    for precision in (3, 6, 9):
        k.set_decimal_precision(precision)
        eps = 10.0 ** -precision
        made = 0
        while made < 60:
            size, offset = 10 ** rng.uniform(-1.5, 4), rng.choice((0, 1e3, 1e6, 5e6))
            centre = (rng.uniform(-offset, offset), rng.uniform(-offset, offset))
            rings = [star(rng, rng.randint(3, 9), size, centre)]
            if made % 2:
                rings.append(star(rng, rng.randint(3, 6), 0.3 * size, centre)[::-1])
            if made % 3 == 0:
                rings = [[(round(x, precision), round(y, precision)) for x, y in r] for r in rings]
            try:
                polygon = PG.make(pts(rings[0]), [pts(r) for r in rings[1:]])
            except RuntimeError:
                continue
            made += 1
            kept = [[(p.x, p.y) for p in polygon]] + rings[1:]
            for point in edge_probes(rng, kept, eps, 40):
                p = P2(*point)
                for asked in (precision, precision + 1):
                    k.set_decimal_precision(asked)
                    try:
                        on_boundary = polygon.is_on_boundary(p)
                    except RuntimeError:
                        continue
                    contained = polygon.contains(p)
                    assert contained or not on_boundary, (polygon, point, asked)
                    if not k.BBox2D(polygon).contains(p):
                        assert contained == on_boundary, (polygon, point, asked)
                k.set_decimal_precision(precision)


def test_is_simple_finds_nearly_parallel_crossing_edges():
    # The edge back from (0, 2d) to (10, 0) crosses the first edge at a small angle.
    for precision, d in ((3, 0.01), (6, 0.001), (6, 0.0001), (9, 1e-6)):
        k.set_decimal_precision(precision)
        ring = [(0, 0), (10, d), (10, 5), (0, 5), (0, 2 * d), (10, 0)]
        assert not PG.make(pts(ring)).is_simple(), (precision, d)
    k.set_decimal_precision(3)
    # Edges within the tolerance of each other for most of their run, crossing
    # at (50, 0.0005) far from any vertex.
    flat = PG.make(pts([(20, 0.0005), (90, 0.0005), (0, 0.003), (80, -0.001)]))
    assert len(flat) == 4 and not flat.is_simple()
    assert square_with_hole().is_simple()
    bow_tie = PG.make(pts([(0, 0), (6, 0), (0, 3), (3, 4)]))  # positive area, crosses itself
    assert not bow_tie.is_simple()
    crossing_hole = PG.make(pts(SQUARE), [pts([(3, 1), (3, 3), (5, 3), (5, 1)])])
    assert crossing_hole.is_simple()  # rings are not tested against each other


@pytest.mark.parametrize("precision", [0, -1])
def test_is_simple_at_a_tolerance_of_one_or_more(precision):
    # The pair test took every pair of edges for meeting there.
    k.set_decimal_precision(precision)
    assert PG.make(pts([(0, 0), (100, 0), (100, 100), (0, 100)])).is_simple()
    assert not PG.make(pts([(0, 0), (600, 0), (0, 300), (300, 400)])).is_simple()


def test_convex_hull_leaves_holes_out():
    l_shape = PG.make(pts([(0, 0), (2, 0), (2, 1), (1, 1), (1, 2), (0, 2)]))
    hull = l_shape.convex_hull()
    assert type(hull) is PG
    assert wkts(hull) == wkts(pts([(0, 0), (2, 0), (2, 1), (1, 2), (0, 2)]))
    assert len(l_shape) == 6
    assert square_with_hole().convex_hull().to_wkt() == "POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0))"


def test_equality_copy_and_tolerance():
    square = PG.make(pts(SQUARE))
    assert PG(square) == square and PG(square) is not square
    rotated = PG.make(pts(SQUARE[1:] + SQUARE[:1]))
    assert not square == rotated and square != rotated and rotated.area() == square.area()
    nudged = PG.make(pts([(0, 0.0005), (4, 0), (4, 4), (0, 4)]))
    assert square == nudged and square.almost_equals(nudged)
    assert not square.almost_equals(nudged, 0.0) and square.almost_equals(other=nudged, epsilon=0.01)
    k.set_decimal_precision(6)
    assert square != nudged and not square.almost_equals(nudged)
    assert not square.almost_equals(square_with_hole())


def test_measures_after_the_precision_is_lowered():
    k.set_decimal_precision(6)
    polygon = PG.make(pts([(0, 0), (1, 0), (1.0004, 0.0004), (0, 1)]))
    perimeter = polygon.perimeter()
    k.set_decimal_precision(3)
    assert polygon.perimeter() == perimeter  # stored when it was made
    for call in (polygon.to_segments, polygon.is_simple, lambda: polygon.is_on_boundary(P2(9, 9))):
        with pytest.raises(RuntimeError) as info:
            call()
        assert str(info.value) == TOO_CLOSE
    with pytest.raises(RuntimeError) as info:
        polygon.contains(P2(0.5, 0.25))
    assert str(info.value) == TOO_CLOSE


def test_zero_area_centroid_is_an_error():
    # A hole as large as the outer ring: the total area is 0.
    polygon = PG.make(pts(SQUARE), [pts(SQUARE[::-1])])
    assert polygon.area() == 0.0
    with pytest.raises(RuntimeError, match="zero area"):
        polygon.centroid()


POLYGONS = [
    (SQUARE, []),
    (SQUARE, [HOLE]),
    ([(0, 0), (2, 0), (2, 1), (1, 1), (1, 2), (0, 2)], []),
    ([(0, 0), (5, 0), (5, 5), (0, 5)], [[(1, 1), (1, 2), (2, 2), (2, 1)], [(3, 3), (3, 4), (4, 4), (4, 3)]]),
    ([(0, 0), (3.125, 0.5), (6, 0), (5.5, 3.25), (6, 6), (3, 5.5), (0, 6), (0.5, 3)], []),
]


@pytest.mark.parametrize("outer, holes", POLYGONS)
def test_made_from_a_list_behaves_as_read_from_its_text(outer, holes, tmp_path):
    made = PG.make(pts(outer), [pts(h) for h in holes]) if holes else PG.make(pts(outer))
    text = made.to_wkt()
    read = PG.from_wkt(text)
    path = str(tmp_path / "p.wkt")
    made.to_file(path)
    from_file = PG.from_file(path)
    queries = [P2(x / 4, y / 4) for x in range(-2, 27) for y in range(-2, 27)]
    for other in (read, from_file):
        assert other == made and made == other and other.to_wkt() == text
        assert str(other) == repr(other) == text
        assert (len(other), other.area(), other.perimeter(), other.is_simple()) == (
            len(made),
            made.area(),
            made.perimeter(),
            made.is_simple(),
        )
        assert other.centroid().to_wkt() == made.centroid().to_wkt()
        assert wkts(other.to_points()) == wkts(made.to_points())
        assert other.convex_hull() == made.convex_hull()
        assert [other.contains(q) for q in queries] == [made.contains(q) for q in queries]
        assert [other.is_on_boundary(q) for q in queries] == [made.is_on_boundary(q) for q in queries]


def test_text_members(tmp_path, capfd):
    assert PG.from_wkt("polygon((0 0,4 0,4 4,0 4,0 0))") == PG.make(pts(SQUARE))
    # The polygon reader logs the cause itself.
    bad_texts = {
        "POLYGON ((0 0, 4 0, 4 4, 0 4)": "brakets (ring close)",
        "POLYGON ()": "no rings",
        "LINESTRING ((0 0, 1 0, 1 1))": "geometry name",
        "POLYGON ((0 0, 0 4, 4 4, 4 0))": "cannot create polygon with points in anti clock-wise order",
    }
    text = "POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0), (1 1, 1 3, 3 3, 3 1, 1 1))"
    check_text_members(PG, square_with_hole(), text, bad_texts, tmp_path, capfd)


def test_a_closing_vertex_given_to_make_goes():
    # The ring closes on its first vertex: a repeat of it at the end goes, in
    # make as in the text reader, and the point tests answer.
    for closed in (PG.make(pts(SQUARE + SQUARE[:1])), PG.make(pts(SQUARE + SQUARE[:1]), [])):
        assert len(closed) == 4 and closed.perimeter() == 16.0
        assert closed.to_wkt() == "POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0))"
        assert closed.contains(P2(2, 2)) and not closed.is_on_boundary(P2(2, 2))
        assert closed.is_simple()
    assert len(PG.from_wkt("POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0))")) == 4


@pytest.mark.parametrize("name", list(RINGS))
def test_make_keeps_the_ring_as_given(name):
    # A spike's tip goes and the corner after it stays; so do a closing
    # vertex and a copy within the tolerance: the polygon has the ring's
    # area and inside, by either factory.
    ring, kept, _, places = RINGS[name]
    for polygon in (PG.make(pts(ring)), PG.make(pts(ring), [])):
        assert [(p.x, p.y) for p in polygon] == kept
        assert polygon.to_wkt() == polygon_text(kept)
        assert polygon.area() == exact_area([kept]) and polygon.is_simple()
        centre = polygon.centroid()
        assert (centre.x, centre.y) == pytest.approx([float(c) for c in exact_centroid([kept])], abs=1e-12)
        for point, where in places.items():
            p = P2(*point)
            assert (polygon.contains(p), polygon.is_on_boundary(p)) == answers(where), point


@pytest.mark.parametrize("name", list(RINGS))
def test_make_keeps_a_hole_as_given(name):
    # The ring reversed, as a hole: of a vertex and its copy the first
    # stays, which the area tells apart.
    ring, _, kept, places = RINGS[name]
    holed = PG.make(pts(BIG), [pts(ring[::-1])])
    assert holed == PG.make(pts(BIG), [pts(kept)]) and area_close(holed.area(), [BIG, kept])
    centre = holed.centroid()
    assert (centre.x, centre.y) == pytest.approx([float(c) for c in exact_centroid([BIG, kept])], abs=1e-12)
    assert holed.is_simple()
    for point, where in places.items():
        p = P2(*point)
        assert (holed.contains(p), holed.is_on_boundary(p)) == answers(where, hole=True), point


MAP_RING = [(-40321.633, 67170.7), (-40327.741080689295, 67170.02386839487), (-40316.323, 67152.5856919133),
            (-40319.406, 67157.29470239964), (-40316.81204082381, 67153.33273804063),
            (-40322.032, 67161.30478015408)]
TEN = [(0, 0), (10, 0), (10, 10), (0, 10)]

# Rings near the tolerance whose spike's way back has vertices close to its
# line: (the outer ring, the holes, the rings kept). Once the middles near
# the line went, the tip before them stayed, and the pass of remove_collinear
# inside the area took the corner after it: areas of 10025, 57.117 and 62.5.
NEAR_TOLERANCE = {
    "spike on an edge": ([(0, 0), (100.5, 0), (100.4, 0.0005), (100, 0), (100, 100), (0, 100)], [],
                         [[(0, 0), (100, 0), (100, 100), (0, 100)]]),
    "two spikes at map coordinates": (MAP_RING, [], [[MAP_RING[0], MAP_RING[1], MAP_RING[5]]]),
    "spike in a hole": (TEN, [[(8, 2), (1.5, 2), (1.6, 2.0005), (2, 2), (2, 8), (8, 8)]],
                        [TEN, [(8, 2), (2, 2), (2, 8), (8, 8)]]),
}


@pytest.mark.parametrize("name", list(NEAR_TOLERANCE))
def test_no_tip_survives_near_the_tolerance(name):
    # By both factories and from text: the rings kept have no spike left,
    # and the area is theirs, within the cleaning's bound of the rings'
    # as given.
    outer, holes, kept = NEAR_TOLERANCE[name]
    given = [outer] + holes
    text = "POLYGON (" + ", ".join("(" + ", ".join("%r %r" % p for p in r + r[:1]) + ")" for r in given) + ")"
    made = [PG.make(pts(outer), [pts(h) for h in holes]), PG.from_wkt(text)] + ([] if holes else [PG.make(pts(outer))])
    for polygon in made:
        assert polygon == PG.make(pts(kept[0]), [pts(h) for h in kept[1:]])
        assert [(p.x, p.y) for p in polygon] == kept[0]
        assert area_close(polygon.area(), kept)
        assert abs(Q(polygon.area()) - exact_area(given)) <= area_bound(given, 1e-3)
        assert polygon.is_simple()


@pytest.mark.parametrize("holed", [False, True])
def test_a_ring_clockwise_as_given_is_refused_near_the_tolerance(holed):
    # Its exact signed area is -0.2996; without the tip near its first edge
    # it kept the corner after it and the area 0.2.
    ring = pts([(0, 0), (1.5, 0), (1.4, 0.0015), (1, 0), (1, 2), (2.2, 1.8)])
    with pytest.raises(RuntimeError, match="^cannot create polygon with points in anti clock-wise order$"):
        PG.make(ring, []) if holed else PG.make(ring)
