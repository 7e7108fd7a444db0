"""contains and is_on_boundary against exact answers on rings users have: a
point farther than the tolerance from every edge, as a distance, is
contained exactly when it lies inside, and is on the boundary only where the
slack along a segment or a vertex's tolerance reaches it; a point on the
boundary is always contained. In 2D, in 3D on floors (z = c) and on roof
faces pitched 30 degrees, at precisions 2, 3 and 6, from every start vertex.

Rings with short edges are where a cross product within the tolerance
reaches far off an edge's line; the answers must not depend on the start
vertex, nor on a quarter turn.
"""
import random
from fractions import Fraction as Q

import pytest

import _kelvra as k
from cleaning_support import kept_rings
from point_tests_support import FAMILIES, Exact, flatten, floor, lift, probes, roof, seeded_rings

P2, P3 = k.Point2D, k.Point3D

SQUARE = [(0, 0), (0.5, 0), (0.5, 0.5), (0, 0.5)]
BIG = [(-1, -1), (2, -1), (2, 2), (-1, 2)]

EXAMPLES = [
    # (what, precision, outer ring, holes, point, contains, is_on_boundary)
    # The short edge (0.2 10.004)-(0.1 10) nearly level with the point, 100
    # tolerances outside: its cross product with it, 0.0006, is within the
    # tolerance.
    ("100 eps outside a short top edge", 3, [(0, 0), (0.2, 10.004), (0.1, 10)], [], (0, 10.002), False, False),
    ("1,000 eps outside", 6, [(0, 0), (0.002, 10.00004), (0.001, 10)], [], (0, 10.00002), False, False),
    ("0.9 eps beside an edge 0.5 long", 3, SQUARE, [], (0.25, -0.0009), True, True),
    ("1.5 eps beside it", 3, SQUARE, [], (0.25, -0.0015), False, False),
    ("1.5 eps inside it", 3, SQUARE, [], (0.25, 0.0015), True, False),
    ("beside a hole's short edge", 3, BIG, [SQUARE[::-1]], (0.25, -0.0015), True, False),
    ("in the hole", 3, BIG, [SQUARE[::-1]], (0.25, 0.0015), False, False),
    ("a vertex's tolerance", 3, SQUARE, [], (0.5009, 0.5009), True, True),
    ("the slack along an edge", 3, [(0, 0), (10, 0), (10, 10), (0, 10)], [], (10.009, 0), True, True),
    # A shallow edge ends at the vertex (5 0.00075), within the tolerance
    # above the point, its line passing between their heights: 3.2 outside.
    ("beyond a shallow edge's end", 3, [(5, 0.00075), (-1, -5), (30, -10), (30, 0.00175)], [], (0, 0), False, False),
    ("within eps below a bottom edge", 3, [(0, 0), (10, 0), (10, 10), (0, 10)], [], (5, -0.0009), True, False),
]


@pytest.mark.parametrize("plane", ["2D", "floor", "roof"])
@pytest.mark.parametrize("what, precision, outer, holes, point, contained, on_boundary", EXAMPLES)
def test_examples(plane, what, precision, outer, holes, point, contained, on_boundary):
    k.set_decimal_precision(precision)
    space = Space(None if plane == "2D" else floor(2.5) if plane == "floor" else roof(random.Random(what)))
    polygon = space.cls.make(
        [space.point(*space.lift(p)) for p in outer], [[space.point(*space.lift(p)) for p in h] for h in holes]
    )
    q = space.point(*space.lift(point))
    assert (polygon.contains(q), polygon.is_on_boundary(q)) == (contained, on_boundary)


@pytest.mark.parametrize(
    "first, last, point, held",
    [
        ((0, 0), (0.5, 0), (0.25, 0.0009), True),
        ((0, 0), (0.5, 0), (0.25, 0.0015), False),  # cross product 0.00075
        ((0, 0), (0.5, 0), (0.5004, 0), True),  # fraction 1.0008
        ((0, 0), (0.5, 0), (0.5009, 0.0009), True),  # equal to the end within eps
        ((0, 0), (0.01, 0), (0.005, 0.002), False),  # cross product 0.00002
        ((0, 0), (10, 0), (5, 0.0001), True),
        ((0, 0), (10, 0), (5, 0.0002), False),  # cross product 0.002
        ((0, 0), (10, 0), (10.009, 0), True),  # fraction 1.0009
        ((0.3, 0.1), (0.1, 0.7), (0.2009, 0.4), True),  # 0.00085 off
        ((0.3, 0.1), (0.1, 0.7), (0.2012, 0.4), False),  # 0.00114 off
    ],
)
def test_segments_hold_points_within_the_tolerance_of_their_line(first, last, point, held):
    assert k.LineSegment2D.make(P2(*first), P2(*last)).contains(P2(*point)) is held
    assert k.LineSegment2D.make(P2(*last), P2(*first)).contains(P2(*point)) is held


class Space:
    """Where the rings are asked about: the plane itself (2D), or a plane in
    space given by a frame (3D). Points come in plane coordinates and go
    into query coordinates; query coordinates go back into plane
    coordinates, in floats or exactly (each once)."""

    def __init__(self, frame=None):
        self.frame = frame
        self.cls, self.point = (k.Polygon2D, P2) if frame is None else (k.Polygon3D, P3)
        self.floats, self.fractions = {}, {}

    def lift(self, p):
        return p if self.frame is None else lift(self.frame, p)

    def flat(self, q, exactly):
        cache = self.fractions if exactly else self.floats
        if q not in cache:
            if self.frame is None:
                cache[q] = (Q(q[0]), Q(q[1])) if exactly else q
            else:
                cache[q] = flatten(self.frame, q, exactly)
        return cache[q]

    def kept(self, polygon, holed):
        if holed:
            return kept_rings(polygon)
        return [[(p.x, p.y) if self.frame is None else (p.x, p.y, p.z) for p in polygon.to_points()]]


def check_point_tests(space, outer, holes, eps, rng):
    """Asks the polygon of every start of the outer ring about points 1.01 to
    40 tolerances off the rings, a few of them for each start in turn,
    against the exact answers for the rings it keeps. Returns how many
    points farther than the tolerance it checked."""
    points = [space.lift(p) for p in probes(rng, [outer] + holes, eps, 60)]
    vertices = [space.point(*space.lift(p)) for p in outer]
    hole_vertices = [[space.point(*space.lift(p)) for p in h] for h in holes]
    checked = 0
    for start in range(len(vertices)):
        polygon = space.cls.make(vertices[start:] + vertices[:start], hole_vertices)
        kept = space.kept(polygon, bool(holes))
        exact = Exact([[space.flat(p, False) for p in r] for r in kept], lambda r, i: space.flat(kept[r][i], True))
        for q in (points[(4 * start + i) % len(points)] for i in range(4)):
            point = space.point(*q)
            contained, on_boundary = polygon.contains(point), polygon.is_on_boundary(point)
            what = "%s %s" % (polygon, point)
            assert contained or not on_boundary, what
            flat = space.flat(q, True)
            if exact.near(flat, eps):
                continue
            checked += 1
            if exact.inside(flat):
                assert contained, what
            else:
                assert contained == on_boundary, what
                assert not on_boundary or exact.allowed_on_boundary(flat, eps), what
    return checked


@pytest.mark.parametrize("precision", [2, 3, 6])
@pytest.mark.parametrize("family", FAMILIES)
def test_contains_answers_exactly_beyond_the_tolerance_in_2d(family, precision):
    k.set_decimal_precision(precision)
    eps = 10.0**-precision
    rng = random.Random(family)
    checked = sum(check_point_tests(Space(), outer, holes, eps, rng) for outer, holes in seeded_rings(family, precision))
    assert checked > 100


@pytest.mark.parametrize("precision", [2, 3, 6])
@pytest.mark.parametrize("family", FAMILIES)
@pytest.mark.parametrize("plane", ["floor", "roof"])
def test_contains_answers_exactly_beyond_the_tolerance_in_3d(family, precision, plane):
    k.set_decimal_precision(precision)
    eps = 10.0**-precision
    rng = random.Random(family + plane)
    checked = 0
    for outer, holes in seeded_rings(family, precision):
        space = Space(floor(rng.uniform(-10, 10)) if plane == "floor" else roof(rng))
        checked += check_point_tests(space, outer, holes, eps, rng)
    assert checked > 100
