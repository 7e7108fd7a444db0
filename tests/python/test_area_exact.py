"""Areas and 3D polygon centroids against exact rational answers.

Rings given at the precision, as users write them: at map coordinates (offsets
up to 5e6) in 2D and in the world planes, and 3D polygons in tilted planes read
back from their own text. The oracles work on the doubles the objects hold.

An area summed about a vertex of the ring errs by the rounding of its terms,
the products of the vertices' offsets from that vertex: a few units in the
last place of the ring's size squared. Summed about the origin the terms were
as large as the offset times the size and the area of a tiny triangle at
(4567925, 4190493) came out as 0. A tilted 3D polygon read back from text has
vertices up to half a tolerance off any one plane; its area is half the
length of the rings' exact vector area (Newell's sums), which no plane of
three of its vertices tilts.
"""
import math
import random
from decimal import Decimal, localcontext
from fractions import Fraction as Q

import pytest

import _kelvra as k

P2, P3 = k.Point2D, k.Point3D
U = Q(1, 2**53)  # the unit roundoff


def ulp(x):
    """A unit in the last place of |x| (math.ulp from 3.9)."""
    return math.ldexp(1.0, math.frexp(abs(x))[1] - 53) if x else 5e-324


def star(rng, n, size, centre, convex=False):
    """A counter-clockwise ring of n vertices about centre (pairs)."""
    ring = []
    for i in range(n):
        angle = 2 * math.pi * (i + rng.uniform(-0.3, 0.3)) / n
        r = size if convex else rng.uniform(0.4 * size, size)
        ring.append((centre[0] + r * math.cos(angle), centre[1] + r * math.sin(angle)))
    return ring


def exact_area(ring):
    """The signed area of the ring of pairs, and the sum of the magnitudes of
    its terms about the first vertex (what the rounding of the sum scales
    with)."""
    p = [(Q(a), Q(b)) for a, b in ring]
    a0, m = p[0][0], len(p)
    twice = sum(p[i][0] * p[(i + 1) % m][1] - p[(i + 1) % m][0] * p[i][1] for i in range(m))
    terms = sum(abs((p[i][0] - a0) * (p[(i + 1) % m][1] - p[i - 1][1])) for i in range(m))
    return twice / 2, terms / 2


def area_close(got, ring):
    """Within 4 units in the last place of the area plus 4 roundings of the
    terms of the sum about the first vertex."""
    area, terms = exact_area(ring)
    return abs(Q(got) - area) <= 4 * Q(ulp(float(area))) + 4 * U * terms


def repeats_a_neighbour(ring, eps):
    """Whether a vertex lies within eps (each coordinate) of the next one
    round the ring."""
    return any(
        all(abs(a - b) <= eps for a, b in zip(p, q)) for p, q in zip(ring, ring[1:] + ring[:1])
    )


def at_precision(precision, seed):
    """Sets the precision; its tolerance, and a generator seeded for it."""
    k.set_decimal_precision(precision)
    return 10.0**-precision, random.Random(seed + precision)


def given(ring, precision):
    return [(round(a, precision), round(b, precision)) for a, b in ring]


# Each world plane: the plane, and the 3D point with kept coordinates (a, b)
# in their cyclic order and the dropped one h.
WORLD = {
    "XY": (k.Plane.xy(), lambda a, b, h: P3(a, b, h)),
    "YZ": (k.Plane.yz(), lambda a, b, h: P3(h, a, b)),
    "ZX": (k.Plane.zx(), lambda a, b, h: P3(b, h, a)),
}


def test_a_tiny_triangle_at_map_coordinates():
    # Exact area 3.0037e-6 (3 tolerances); about the origin the sum gave 0.0,
    # the ring was not counter-clockwise and Polygon2D.make refused it.
    k.set_decimal_precision(6)
    ring = [(4567925.317, 4190493.701), (4575297.317, 4199772.700999999),
            (4573454.317, 4197452.951)]
    points = [P2(*p) for p in ring]
    area = k.signed_area(points)
    assert area_close(area, ring) and k.are_ccw(points) and not k.are_cw(points)
    polygon = k.Polygon2D.make(points)
    assert polygon.area() == area
    assert abs(k.Triangle2D.make(*points).signed_area() - area) < 1e-8
    exact = [sum(Q(p[j]) for p in ring) / 3 for j in (0, 1)]
    for c in (k.centroid(points), polygon.centroid()):
        assert all(abs(Q(v) - e) <= 4 * Q(ulp(5e6)) for v, e in zip((c.x, c.y), exact))
    for plane, lift in WORLD.values():
        lifted = [lift(a, b, 1234567.891) for a, b in ring]
        assert k.signed_area(lifted) == k.signed_area(lifted, plane=plane) == area
        assert k.are_ccw(lifted) and k.Polygon3D.make(lifted).area() == area


def test_offsets_from_the_vertex_beyond_the_range():
    # Coordinates of opposite sign near 1e308 are finite, their differences
    # from the first vertex are not: the area comes from the coordinates
    # scaled by powers of two, finite and right.
    thin = [(-1e308, 0), (1e308, 0), (1e308, 1e-300), (-1e308, 1e-300)]
    points = [P2(*p) for p in thin]
    assert area_close(k.signed_area(points), thin)
    assert k.centroid(points).y == 5e-301
    # make drops the vertices within the tolerance of the one before them,
    # whose edges no segment could join, so the polygon takes a wider strip.
    with pytest.raises(RuntimeError, match="less than 3 unique points"):
        k.Polygon2D.make(points)
    strip = [(-1e308, 0), (1e308, 0), (1e308, 0.01), (-1e308, 0.01)]
    polygon = k.Polygon2D.make([P2(*p) for p in strip])
    assert area_close(polygon.area(), strip)
    assert polygon.contains(P2(0, 0.005))


@pytest.mark.parametrize("precision", [-1, 0, 3, 6, 9])
def test_areas_at_map_coordinates(precision):
    eps, rng = at_precision(precision, 23)
    decided = 0
    for _ in range(120):
        size = 10 ** rng.uniform(-1, 3) * max(1.0, 10 * eps)
        offset = rng.choice([(0, 0), (1e5, -1e5), (5e5, 5e6), (-5e6, 5e6)])
        centre = (offset[0] + rng.uniform(-size, size), offset[1] + rng.uniform(-size, size))
        ring = given(star(rng, rng.randint(3, 16), size, centre), precision)
        points = [P2(*p) for p in ring]
        if len(k.remove_collinear(points)) != len(points):
            continue
        area = k.signed_area(points)
        assert area_close(area, ring), ring
        # Orientation and the factory's decision follow the exact area, but
        # for areas within rounding of the tolerance.
        exact, terms = exact_area(ring)
        if abs(exact - Q(eps)) > 8 * U * terms + 8 * Q(ulp(eps)):
            decided += 1
            assert k.are_ccw(points) == (exact > eps)
            try:
                # make drops a vertex within the tolerance of its neighbour.
                assert k.Polygon2D.make(points).area() == area or repeats_a_neighbour(ring, eps)
            except RuntimeError as e:
                assert str(e) == "cannot create polygon with points in anti clock-wise order"
                assert exact <= eps
        # Without a plane, at precision 0 and below, every normal ties with z
        # within the tolerance.
        height = round(offset[1] * 0.5 + 0.25, precision)
        for plane, lift in WORLD.values():
            lifted = [lift(a, b, height) for a, b in ring]
            assert k.signed_area(lifted, plane=plane) == area
            assert precision <= 0 or k.signed_area(lifted) == area
    assert decided > 60


def unit(v):
    length = math.sqrt(sum(x * x for x in v))
    return [x / length for x in v]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def exact3(p):
    return [Q(p.x), Q(p.y), Q(p.z)]


def twice_vector_area(ring):
    """Newell's sums of a ring of Point3D, exact."""
    p = [exact3(q) for q in ring]
    total = [Q(0)] * 3
    for i in range(1, len(p) - 1):
        c = cross([x - y for x, y in zip(p[i], p[0])], [x - y for x, y in zip(p[i + 1], p[0])])
        total = [t + x for t, x in zip(total, c)]
    return total


def exact_magnitude(v):
    """The length of an exact vector, to 40 digits."""
    square = sum(x * x for x in v)
    with localcontext() as context:
        context.prec = 40
        return Q((Decimal(square.numerator) / Decimal(square.denominator)).sqrt())


def exact_centroid(rings, normal):
    """The area centroid of rings of Point3D: the fan triangles of each ring
    weighted by their vector areas along the normal."""
    weight, moment = Q(0), [Q(0)] * 3
    for ring in rings:
        p = [exact3(q) for q in ring]
        for i in range(1, len(p) - 1):
            c = cross([x - y for x, y in zip(p[i], p[0])], [x - y for x, y in zip(p[i + 1], p[0])])
            w = sum(x * y for x, y in zip(c, normal))
            weight += w
            moment = [m + w * (a + b + d) / 3 for m, a, b, d in zip(moment, p[0], p[i], p[i + 1])]
    return [m / weight for m in moment]


def rings_of(text):
    """The rings of a polygon's text, open."""
    inner = text[len("POLYGON (("):-2]
    return [[P3(*map(float, p.split())) for p in ring.split(", ")][:-1]
            for ring in inner.split("), (")]


def read_back(rings):
    """Polygon3D.make of the rings read back from its own text, and the rings
    it holds: those of the text, unless make dropped a vertex of them (then
    None)."""
    text = k.Polygon3D.make(rings[0], rings[1:]).to_wkt()
    polygon = k.Polygon3D.from_wkt(text)
    return polygon, rings_of(text) if polygon.to_wkt() == text else None


def tilted_rings(rng, precision, offset):
    """An outer ring (convex or star) and maybe a hole in a tilted plane about
    a centre near the offset, each running as make wants it, at the
    precision."""
    normal = unit([rng.gauss(0, 1) for _ in range(3)])
    a = unit(cross(normal, [rng.gauss(0, 1) for _ in range(3)]))
    b = cross(normal, a)
    size = 10 ** rng.uniform(0, 3)
    centre = [rng.uniform(-offset, offset) + rng.uniform(-1000, 1000) for _ in range(3)]
    convex, holed = rng.random() < 0.5, rng.random() < 0.5

    def lifted(flat):
        return [P3(*(round(c + u * x + v * y, precision) for c, u, v in zip(centre, a, b)))
                for x, y in flat]

    outer = lifted(star(rng, rng.randint(5 if holed else 3, 20), size, (0, 0), convex))
    rings = [outer if k.are_ccw(outer) else outer[::-1]]
    if holed:
        hole = lifted(star(rng, rng.randint(3, 8), 0.2 * size, (0.3 * size, 0), True))
        rings.append(hole if k.are_cw(hole) else hole[::-1])
    return rings, convex and not holed


@pytest.mark.parametrize("precision", [3, 6, 9])
def test_tilted_polygons_read_back(precision):
    eps, rng = at_precision(precision, 31)
    convex_seen = 0
    for trial in range(60):
        offset = [0, 1e5, 1e6, 5e6][trial % 4]
        rings, convex = tilted_rings(rng, precision, offset)
        polygon, held = read_back(rings)
        if held is None:
            continue
        outer, *holes = held
        twice = [sum(c) for c in zip(*(twice_vector_area(r) for r in [outer] + holes))]
        size = max(max(getattr(p, c) for p in outer) - min(getattr(p, c) for p in outer)
                   for c in "xyz")
        area = polygon.area()
        assert abs(Q(area) - exact_magnitude(twice) / 2) <= 4 * Q(ulp(size * size)), polygon
        for start in (1, len(outer) // 2, len(outer) - 1):
            again = k.Polygon3D.make(outer[start:] + outer[:start], holes)
            assert abs(again.area() - area) <= 4 * ulp(size * size)
        centre = polygon.centroid()  # never refused
        exact = exact_centroid([outer] + holes, twice)
        assert math.sqrt(sum(float(Q(v) - e) ** 2 for v, e in zip(
            (centre.x, centre.y, centre.z), exact))) <= eps, polygon
        if convex:
            convex_seen += 1
            assert polygon.contains(centre), polygon
    assert convex_seen > 10


def test_tilted_examples():
    # A: the first three vertices lie nearly on a line, so their plane tilts
    # far with the rounding: the area was 651,345.09 from vertex 0 and
    # 652,512.14 from vertex 3, and the centroid (z -164.536) lay outside.
    ring = [P3(0, 0, 0), P3(5, 0, 2.565), P3(54, 1, 27.185), P3(1000, 1000, -9.084),
            P3(0, 1000, -522.184)]
    twice = twice_vector_area(ring)
    for start in range(5):
        polygon = k.Polygon3D.make(ring[start:] + ring[:start])
        assert abs(Q(polygon.area()) - exact_magnitude(twice) / 2) <= 4 * Q(ulp(1e6))
        centre = polygon.centroid()
        assert polygon.contains(centre) and abs(centre.z - -167.872) < 5e-4
    # B: read back from its own text, a ring in the plane z = 0.3x + 0.4699y:
    # the area was 4.53499, 16 tolerances below its exact 4.55113, and the
    # centroid lay outside.
    flat = [(0, 0), (1, 0), (2, 0.05), (2, 2), (0, 2)]
    b, held = read_back([[P3(x, y, 0.3 * x + 0.4699 * y) for x, y in flat]])
    exact = exact_magnitude(twice_vector_area(held[0])) / 2
    assert abs(Q(b.area()) - exact) <= 4 * Q(ulp(4.0)) and abs(exact - Q("4.55113")) < Q(1, 10**5)
    assert b.contains(b.centroid())
    # C: a hole whose area in the polygon's plane passes make but whose
    # shadow on the XY plane is within the tolerance: the centroid raised
    # "centroid of a set of points with zero area (XY projection)".
    k.set_decimal_precision(2)
    outer = [P3(x, y, 0.6 * x) for x, y in [(0, 0), (2, 0), (2, 2), (0, 2)]]
    hole = [P3(x, y, round(0.6 * x, 2)) for x, y in
            [(0.5, 0.5), (0.5, 0.605), (0.59, 0.605), (0.59, 0.5)]]
    c = k.Polygon3D.make(outer, [hole])
    twice = [a + b for a, b in zip(twice_vector_area(outer), twice_vector_area(hole))]
    centre = c.centroid()
    assert c.contains(centre)
    # The plane fitted to the vertices, which the hole's rounded heights
    # pull, holds it 0.0008 (0.08 tolerances) from the area's own centroid.
    exact = exact_centroid([outer, hole], twice)
    assert all(abs(Q(v) - e) < Q(1, 10**3) for v, e in zip((centre.x, centre.y, centre.z), exact))
