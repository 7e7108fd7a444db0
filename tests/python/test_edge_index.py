"""contains and is_on_boundary of a polygon asked many times (which then
visits only the edges near each point) answer as the walk over every edge:
on random rings with holes at map coordinates, digitised rings, staircases
and contours, in 2D and in 3D on floors and roof faces, at precisions 2, 3
and 6, for points off the rings, within the tolerance of an edge or a
vertex, in the slack beyond an edge's end, on the boundary and far away.

The walk answers for a polygon made at another precision than the one it
is asked at, and for a polygon in its first few answers.
"""
import math
import random

import pytest

import _kelvra as k
from cleaning_support import kept_rings
from point_tests_support import FAMILIES, floor, lift, probes, roof, rounded, seeded_rings

P2, P3 = k.Point2D, k.Point3D


def star(rng, n, radius, centre, clockwise=False):
    """A ring of n vertices at sorted random angles about centre, each at
    0.6 to 1 times the radius."""
    ring = []
    for a in sorted(rng.uniform(0, 2 * math.pi) for _ in range(n)):
        r = radius * rng.uniform(0.6, 1.0)
        ring.append((centre[0] + r * math.cos(a), centre[1] + r * math.sin(a)))
    return ring[::-1] if clockwise else ring


def random_rings(precision):
    """Stars with and without holes, near the origin and at map coordinates,
    rounded at the precision or not."""
    rng = random.Random("stars %d" % precision)
    out = []
    for centre in ((0.0, 0.0), (rng.uniform(3e5, 7e5), rng.uniform(4e6, 6e6))):
        for radius in (2.0, 30.0):
            outer = star(rng, 300, radius, centre)
            holes = [star(rng, 40, 0.12 * radius, (centre[0] + dx * radius, centre[1]), True) for dx in (-0.3, 0.3)]
            if rng.random() < 0.5:
                outer, holes = rounded(outer, precision), [rounded(h, precision) for h in holes]
            out.append((outer, holes))
            out.append((outer, []))
    return out


def points_about(rng, rings, eps):
    """Points 1.01 to 40 tolerances off the rings; within 1.5 tolerances of
    an edge or of a vertex on each axis; beyond an edge's end along its
    line by up to 1.5 tolerances times its length; on vertices and edges;
    in the box and far from it."""
    out = probes(rng, rings, eps, 120)
    edges = [(r[i - 1], r[i]) for r in rings for i in range(len(r)) if r[i - 1] != r[i]]
    xs = [p[0] for r in rings for p in r]
    ys = [p[1] for r in rings for p in r]
    for _ in range(120):
        (ax, ay), (bx, by) = rng.choice(edges)
        dx, dy = bx - ax, by - ay
        length = math.hypot(dx, dy)
        h = rng.uniform(-1.5, 1.5) * eps
        t = rng.choice((0.0, 0.5, rng.random()))
        out.append((ax + t * dx - h * dy / length, ay + t * dy + h * dx / length))
        out.append((ax + rng.uniform(-1.5, 1.5) * eps, ay + rng.uniform(-1.5, 1.5) * eps))
        s = 1 + rng.uniform(0.5, 1.5) * eps
        out.append((ax + s * dx, ay + s * dy))
        out.append((ax, ay))
    for _ in range(40):
        out.append((rng.uniform(min(xs), max(xs)), rng.uniform(min(ys), max(ys))))
    w = max(xs) - min(xs)
    out += [(min(xs) - w, min(ys)), (max(xs) + 2 * w, max(ys) + w), (max(xs), max(ys) + 0.5 * w)]
    return out


ODD = [(math.nan, 0.0), (0.0, math.inf), (-math.inf, math.nan), (1e300, 1e300)]


def primed(polygon, point):
    """The polygon, asked enough times (a few dozen) that its tests visit
    only the edges near each point from now on."""
    for _ in range(50):
        polygon.contains(point)
    return polygon


def answers(polygon, point):
    return polygon.contains(point), polygon.is_on_boundary(point)


def all_rings(precision):
    return [(f, o, h) for f in FAMILIES for o, h in seeded_rings(f, precision)] + [
        ("stars", o, h) for o, h in random_rings(precision)
    ]


@pytest.mark.parametrize("precision", [2, 3, 6])
def test_answers_as_the_walk_in_2d(precision):
    k.set_decimal_precision(precision)
    eps = 10.0**-precision
    rng = random.Random(precision)
    compared = 0
    for family, outer, holes in all_rings(precision):
        polygon = k.Polygon2D.make([P2(*p) for p in outer], [[P2(*p) for p in h] for h in holes])
        kept = kept_rings(polygon)
        if sum(map(len, kept)) < 40:
            continue
        # The same rings made at another precision: asked at this one, they
        # are walked.
        k.set_decimal_precision(precision + 3)
        walked = k.Polygon2D.make([P2(*p) for p in kept[0]], [[P2(*p) for p in h] for h in kept[1:]])
        assert kept_rings(walked) == kept, family
        k.set_decimal_precision(precision)
        primed(polygon, P2(*kept[0][0]))
        for q in points_about(rng, kept, eps) + ODD:
            point = P2(*q)
            assert answers(polygon, point) == answers(walked, point), "%s %s %s" % (family, polygon, point)
            compared += 1
    assert compared > 2000


def first_answers(make, point):
    """What a polygon answers first, before it is asked enough to index its edges."""
    return answers(make(), point)


@pytest.mark.parametrize("precision", [2, 3, 6])
@pytest.mark.parametrize("plane", ["floor", "roof"])
def test_answers_as_the_walk_in_3d(precision, plane):
    k.set_decimal_precision(precision)
    eps = 10.0**-precision
    rng = random.Random("%d %s" % (precision, plane))
    compared = 0
    for family, outer, holes in all_rings(precision):
        frame = floor(rng.uniform(-10, 10)) if plane == "floor" else roof(rng)
        vertices = [P3(*lift(frame, p)) for p in outer]
        hole_vertices = [[P3(*lift(frame, p)) for p in h] for h in holes]

        def make():
            return k.Polygon3D.make(vertices, hole_vertices)

        polygon = primed(make(), vertices[0])
        flat = [outer] + holes
        points = [lift(frame, q) for q in points_about(rng, flat, eps)]
        # Off the plane by about the tolerance, where the plane test decides.
        normal = polygon.get_plane().normal
        up = (normal.x, normal.y, normal.z)
        points += [tuple(c + rng.uniform(-2, 2) * eps * n for c, n in zip(q, up)) for q in points[:60]]
        for q in rng.sample(points, 150) + [(math.nan, 0.0, 0.0), (0.0, 0.0, math.inf)]:
            point = P3(*q)
            assert answers(polygon, point) == first_answers(make, point), "%s %s %s" % (family, polygon, point)
            compared += 1
    assert compared > 1000
