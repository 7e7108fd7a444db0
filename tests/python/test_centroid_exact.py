"""Centroids against the exact rational centroid of seeded rings.

Rings 10 to 1,000 across, with and without a hole, at offsets from the origin
up to 5e6 (projected map coordinates), in 2D, in each world plane and in
tilted planes, and scaled to huge coordinates. Every coordinate of a result
must lie within ULPS units in the last place of the ring's largest
coordinate. Why 4: the moments are summed about the ring's first vertex,
from which the other vertices lie at exactly representable offsets at map
coordinates, so the sums err by a few units of the ring's own size; adding
the vertex back rounds once (half a unit); a polygon weights its rings by
their areas, whose sums at map coordinates err by about a unit; a ring of
three points in 3D is the vertex average, each third rounded (up to 4/3 of a
unit); in a tilted plane the dropped coordinate takes on the errors of the
kept ones times the normal's ratios (below 1 here). The worst seen is 2.1
units (near the origin, where the offsets round too); the moments about the
origin were off by up to 1.4e11 units at 5e6.
"""
import math
import random
from fractions import Fraction as Q

import pytest

import _kelvra as k

P2, P3 = k.Point2D, k.Point3D

ULPS = 4
OFFSETS = [(0, 0), (1e5, 1e5), (5e5, 5e6), (2e6, 1e6), (5e6, 5e6)]
# Each world plane: the axis it drops and the plane; kept coordinates (a, b)
# in the cyclic order (y, z), (z, x), (x, y).
WORLD_PLANES = {"YZ": (k.Axis.X, k.Plane.yz()), "ZX": (k.Axis.Y, k.Plane.zx()),
                "XY": (k.Axis.Z, k.Plane.xy())}


def star(rng, n, radii, centre):
    """A counter-clockwise ring of n vertices about centre."""
    cx, cy = centre
    ring = []
    for i in range(n):
        angle = 2 * math.pi * (i + rng.uniform(-0.3, 0.3)) / n
        r = rng.uniform(*radii)
        ring.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
    return ring


def seeded_rings(seed, offset):
    """An outer ring and a clockwise hole off its centre, near offset."""
    rng = random.Random(seed)
    size = rng.choice([10, 100, 1000])
    centre = (offset[0] + rng.uniform(-size, size), offset[1] + rng.uniform(-size, size))
    outer = star(rng, rng.randint(3, 16), (0.6 * size, size), centre)
    hole_centre = (centre[0] + 0.2 * size, centre[1] - 0.15 * size)
    hole = star(rng, rng.randint(3, 8), (0.1 * size, 0.3 * size), hole_centre)[::-1]
    return outer, hole


def exact_centroid(rings):
    """The area centroid of the rings (pairs of doubles), holes clockwise."""
    twice_area = moment_a = moment_b = Q(0)
    for ring in rings:
        pts = [(Q(a), Q(b)) for a, b in ring]
        for (a0, b0), (a1, b1) in zip(pts, pts[1:] + pts[:1]):
            c = a0 * b1 - a1 * b0
            twice_area += c
            moment_a += (a0 + a1) * c
            moment_b += (b0 + b1) * c
    return moment_a / (3 * twice_area), moment_b / (3 * twice_area)


def largest(*rings):
    """The largest magnitude of a coordinate of the rings (of tuples)."""
    return max(abs(v) for ring in rings for p in ring for v in p)


def ulp(x):
    """A unit in the last place of the positive double x (math.ulp from 3.9)."""
    return math.ldexp(1.0, math.frexp(x)[1] - 53)


def check(got, exact, scale):
    """Each coordinate within ULPS units in the last place of scale."""
    errors = [abs(Q(g) - e) / Q(ulp(scale)) for g, e in zip(got, exact)]
    assert max(errors) <= ULPS, "off by %s units in the last place" % [float(e) for e in errors]


def lifted(ring, dropped, height):
    """The ring in the world plane across `dropped`, at that height."""
    lift = {k.Axis.X: lambda a, b: P3(height, a, b), k.Axis.Y: lambda a, b: P3(b, height, a),
            k.Axis.Z: lambda a, b: P3(a, b, height)}[dropped]
    return [lift(a, b) for a, b in ring]


def parts(p, dropped):
    """The kept coordinates (a, b) of a 3D point and its dropped one."""
    return {k.Axis.X: ((p.y, p.z), p.x), k.Axis.Y: ((p.z, p.x), p.y),
            k.Axis.Z: ((p.x, p.y), p.z)}[dropped]


@pytest.mark.parametrize("offset", OFFSETS, ids=str)
def test_2d_centroids_at_map_coordinates(offset):
    for seed in range(40):
        outer, hole = seeded_rings(seed, offset)
        ring = [P2(*p) for p in outer]
        holes = [[P2(*p) for p in hole]]
        plain, holed = k.Polygon2D.make(ring), k.Polygon2D.make(ring, holes)
        assert plain.size() == holed.size() == len(outer)  # Make kept every vertex
        exact = exact_centroid([outer])
        for c in (k.centroid(ring), plain.centroid()):
            check((c.x, c.y), exact, largest(outer))
        c = holed.centroid()
        check((c.x, c.y), exact_centroid([outer, hole]), largest(outer))


@pytest.mark.parametrize("name", WORLD_PLANES)
@pytest.mark.parametrize("offset", OFFSETS, ids=str)
def test_3d_centroids_in_world_planes_at_map_coordinates(offset, name):
    dropped, plane = WORLD_PLANES[name]
    height = 0.5 * offset[1] + 0.75
    for seed in range(40):
        outer, hole = seeded_rings(seed, offset)
        ring, holes = lifted(outer, dropped, height), [lifted(hole, dropped, height)]
        plain, holed = k.Polygon3D.make(ring), k.Polygon3D.make(ring, holes)
        assert plain.size() == holed.size() == len(outer)
        exact = exact_centroid([outer])
        # The dropped coordinate is the height, but for the vertex average of
        # a triangle, whose thirds round.
        scale = max(largest(outer), height)
        for c in (k.centroid(ring), k.centroid(ring, plane=plane), plain.centroid()):
            kept, off_plane = parts(c, dropped)
            check(kept + (off_plane,), exact + (Q(height),), scale)
        kept, off_plane = parts(holed.centroid(), dropped)
        check(kept + (off_plane,), exact_centroid([outer, hole]) + (Q(height),), scale)


def tilted(ring, origin, u, v):
    return [P3(*(o + a * du + b * dv for o, du, dv in zip(origin, u, v))) for a, b in ring]


@pytest.mark.parametrize("offset", OFFSETS, ids=str)
def test_3d_centroids_in_tilted_planes_at_map_coordinates(offset):
    # Kept coordinates from the projection onto the world plane of the
    # normal's dominant axis; the dropped one from the plane with the
    # polygon's normal (as the doubles it holds) through the first vertex.
    rng = random.Random(7)
    for seed in range(40):
        outer, hole = seeded_rings(seed, (0, 0))
        while True:
            n = [rng.gauss(0, 1) for _ in range(3)]
            n = [x / math.sqrt(sum(y * y for y in n)) for x in n]
            top = sorted(map(abs, n))
            if top[2] > 1.2 * top[1]:  # no near tie between two axes
                break
        if max(n, key=abs) < 0:  # counter-clockwise seen from the dominant axis
            n = [-x for x in n]
        u = [n[1], -n[0], 0] if abs(n[2]) < 0.9 else [0, n[2], -n[1]]
        u = [x / math.sqrt(sum(y * y for y in u)) for x in u]
        v = [n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]]
        origin = (offset[0], offset[1], 0.5 * offset[1])
        ring, holes = tilted(outer, origin, u, v), [tilted(hole, origin, u, v)]
        scale = largest([(p.x, p.y, p.z) for p in ring])
        for rings in ([ring], [ring] + holes):
            polygon = k.Polygon3D.make(rings[0], rings[1:])
            normal = polygon.get_plane().normal
            dropped = normal.dominant_axis()
            a, b = exact_centroid([[parts(p, dropped)[0] for p in r] for r in rings])
            q0 = [Q(x) for x in (ring[0].x, ring[0].y, ring[0].z)]
            nq = [Q(x) for x in (normal.x, normal.y, normal.z)]
            i, j = {k.Axis.X: (1, 2), k.Axis.Y: (2, 0), k.Axis.Z: (0, 1)}[dropped]
            d = int(dropped)
            through_q0 = q0[d] - (nq[i] * (a - q0[i]) + nq[j] * (b - q0[j])) / nq[d]
            results = [polygon.centroid()]
            if len(rings) == 1:
                results.append(k.centroid(ring, plane=polygon.get_plane()))
            for c in results:
                kept, off_plane = parts(c, dropped)
                check(kept + (off_plane,), (a, b, through_q0), scale)


# Products of coordinates overflow near 1e154 and the moments near 1e103,
# long before the centroid does; a ring across the whole range of double has
# offsets from its first vertex beyond it. (Polygon3D.make refuses such rings
# as non-coplanar, and without a plane the 3D centroid is not promised from
# about 9e307, where differences of coordinates overflow.)
@pytest.mark.parametrize("top", [1e103, 1e200, 1e300, 1.7e308])
def test_huge_coordinates_stay_finite_and_right(top):
    outer, hole = seeded_rings(3, (0, 0))
    s = top / largest(outer)
    big, big_hole = [(a * s, b * s) for a, b in outer], [(a * s, b * s) for a, b in hole]
    across = [(-top, -top), (top, -top), (top, 0.5 * top), (-0.25 * top, top)]
    for rings in ([big], [big, big_hole], [across]):
        exact = exact_centroid(rings)
        flat = [[P2(*p) for p in r] for r in rings]
        results = [k.Polygon2D.make(flat[0], flat[1:]).centroid()]
        if len(rings) == 1:
            ring3 = lifted(rings[0], k.Axis.Z, 0.5 * top)
            results += [k.centroid(flat[0]), k.centroid(ring3, plane=k.Plane.xy())]
            if top < 9e307:
                results.append(k.centroid(ring3))
        for c in results:
            assert math.isfinite(c.x) and math.isfinite(c.y)
            check((c.x, c.y), exact, largest(*rings))
            if isinstance(c, P3):
                assert c.z == 0.5 * top
