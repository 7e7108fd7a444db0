"""convex_hull against an exact rational hull on seeded point sets.

The turn test takes three points for straight only where their cross
product is within the tolerance and the middle one lies within it of the
line of the other two, as a distance. These tests check what the result
must keep and what it may drop: every result point is an input point, the
result turns left exactly at every vertex from the smallest point on, no
input point lies farther than the tolerance outside it, every corner of the
exact hull that the turn test keeps against its neighbours there stays, and
no vertex but the first and the last in (x, y) order lies between its
neighbours on their line where its going would keep every point within the
tolerance.
"""
import math
import random
from fractions import Fraction as Q

import pytest

import _kelvra as k
from cleaning_support import twice_area
from hull_support import (
    DENSE,
    WORLD_FRAMES,
    check_hull,
    coordinates,
    dense_sets,
    exact,
    flatten,
    lift,
    rational_frame,
    zigzag_square,
)

P2, P3 = k.Point2D, k.Point3D


def jittered_square(rng, eps):
    side = rng.choice([1.0, 10.0, 100.0])
    points = [(0.0, 0.0), (side, 0.0), (side, side), (0.0, side)]
    for _ in range(rng.randint(1, 4)):
        t, j = rng.random() * side, rng.uniform(-5, 5) * eps
        points += [(t, j), (side + j, t), (t, side + j), (j, t)]
    points += [(rng.random() * side, rng.random() * side) for _ in range(rng.randint(0, 3))]
    return points


def clustered_corners(rng, eps):
    side = rng.choice([1.0, 100.0])
    return [
        (cx + rng.uniform(-3, 3) * eps, cy + rng.uniform(-3, 3) * eps)
        for cx, cy in ((0, 0), (side, 0), (side, side), (0, side))
        for _ in range(rng.randint(1, 4))
    ]


def run(rng, eps, vertical):
    length = rng.choice([0.01, 1.0, 100.0])
    offset = rng.choice([0.0, 100.0])
    spread = eps * rng.choice([1e-4, 0.01, 1.0])
    points = [(offset + rng.uniform(-5, 5) * spread, rng.random() * length) for _ in range(rng.randint(3, 10))]
    if rng.random() < 0.5:  # one point off the run
        points.append((offset + rng.choice([-1, 1]) * rng.choice([eps, 10 * eps, length]), rng.random() * length))
    return points if vertical else [(y, x) for x, y in points]


def circle(rng, eps):
    n, r, phase = rng.choice([40, 200]), rng.choice([1.0, 100.0]), rng.random()
    points = [(r * math.cos(phase + 2 * math.pi * i / n), r * math.sin(phase + 2 * math.pi * i / n)) for i in range(n)]
    if rng.random() < 0.5:
        points = [(round(x, 3), round(y, 3)) for x, y in points]
    return points


KINDS = {
    "jittered square": jittered_square,
    "clustered corners": clustered_corners,
    "near-vertical run": lambda rng, eps: run(rng, eps, True),
    "near-horizontal run": lambda rng, eps: run(rng, eps, False),
    "circle": circle,
}


def point_sets(kind, precision, count=30):
    rng = random.Random("%s %d" % (kind, precision))
    for _ in range(count):
        points = KINDS[kind](rng, 10.0**-precision)
        rng.shuffle(points)
        if len(points) > 3:
            yield points


@pytest.mark.parametrize("precision", [3, 6])
@pytest.mark.parametrize("kind", list(KINDS))
def test_2d_hull_keeps_every_firm_corner(kind, precision):
    k.set_decimal_precision(precision)
    eps = Q(10.0**-precision)
    for points in point_sets(kind, precision):
        check_hull(points, coordinates(k.convex_hull([P2(x, y) for x, y in points])), eps)


# The 3D hull drops the dominant axis of the normal and runs the same chain on
# the other two coordinates, in the cyclic order (y, z), (z, x), (x, y).
PLANES = {
    "z = 5": (lambda u, v: P3(u, v, 5), lambda p: (p.x, p.y)),
    "x = 7": (lambda u, v: P3(7, u, v), lambda p: (p.y, p.z)),
    "y = -2": (lambda u, v: P3(v, -2, u), lambda p: (p.z, p.x)),
}


@pytest.mark.parametrize("precision", [3, 6])
@pytest.mark.parametrize("kind", list(KINDS))
def test_3d_hull_is_the_2d_hull_in_its_world_plane(kind, precision):
    k.set_decimal_precision(precision)
    for points in point_sets(kind, precision, count=10):
        flat = coordinates(k.convex_hull([P2(x, y) for x, y in points]))
        for name, (place, drop) in PLANES.items():
            try:
                hull = k.convex_hull([place(x, y) for x, y in points])
            except (ValueError, RuntimeError) as e:  # runs within the tolerance of a line
                assert str(e) in ("less than 3 non collinear points", "failed to calculate points normal")
                continue
            assert [drop(p) for p in hull] == flat, name


@pytest.mark.parametrize("precision", [3, 9])
def test_corner_beyond_a_near_vertical_side(precision):
    k.set_decimal_precision(precision)
    points = [(0, 0), (100, 0), (100, 100), (0, 100), (99.9994, 39.4), (100.0000026, 36.4)]
    expected = [(0, 0), (100, 0), (100.0000026, 36.4), (100, 100), (0, 100)]
    assert coordinates(k.convex_hull([P2(x, y) for x, y in points])) == expected
    hull3 = k.convex_hull([P3(x, y, 5) for x, y in points])
    assert [(p.x, p.y, p.z) for p in hull3] == [(x, y, 5) for x, y in expected]


# ---- Dense input: the chain's drops must not add up -----------------------

# The zigzag square of side 0.01 at precision 6, its bottom edge's vertices
# 2.5 tolerances apart and every other one 1.5 tolerances outside: its
# corners (0, 0), (0.01, 0), (0.01, 0.01), (0, 0.01) all stay. Each drop lay
# within the tolerance as a cross product (about 2e-8 against 1e-6 for the
# corner after a tooth), and one after another they left a triangle of half
# the area, with a corner 7,071 tolerances outside.
ZIGZAGS = [(teeth, angle) for teeth in (4000, 400) for angle in (0.0, 0.3, 0.785)]


@pytest.mark.parametrize("teeth, angle", ZIGZAGS)
def test_zigzag_square_keeps_its_corners(teeth, angle):
    k.set_decimal_precision(6)
    eps = Q(10.0**-6)
    ring = zigzag_square(teeth, angle, 1e-6)
    corners = [ring[0]] + ring[-3:]
    hull = coordinates(k.convex_hull([P2(x, y) for x, y in ring]))
    check_hull(ring, hull, eps)
    assert all(c in hull for c in corners)
    polygon = k.Polygon2D.make([P2(x, y) for x, y in ring])
    kept = coordinates(polygon.to_points())
    check_hull(kept, coordinates(polygon.convex_hull().to_points()), eps, ends=False)
    for name, frame in [("z = 5", WORLD_FRAMES["z = 5"]), ("tilted", rational_frame(random.Random(teeth)))]:
        points = lift(frame, ring)
        flat = flatten(frame, points)
        hull3 = k.convex_hull(points)
        first, last = ends_seen(points, hull3, world_key(dominant(frame)))
        check_hull(flat, flatten(frame, hull3), eps, ends=flatten(frame, [first, last]), strict=name == "z = 5")
        assert all(c in flatten(frame, hull3) for c in flatten(frame, [points[0]] + points[-3:])), name
        if polygon_sized(ring, eps):
            polygon = k.Polygon3D.make(points)
            polygon_hull = polygon.convex_hull().to_points()
            check_hull(flatten(frame, polygon.to_points()), flatten(frame, polygon_hull), eps, ends=False, strict=False)


def ends_seen(points, hull, key):
    """The first point of `hull` and the largest of `points` as the world
    plane orders them (`key` gives a 3D point's pair there)."""
    return hull[0], max(points, key=key)


def world_key(normal_axis):
    return {
        "x": lambda p: (p.y, p.z),
        "y": lambda p: (p.z, p.x),
        "z": lambda p: (p.x, p.y),
    }[normal_axis]


def dominant(frame):
    _, a, b = frame
    n = [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]
    return "xyz"[max(range(3), key=lambda i: abs(n[i]))]


def polygon_sized(ring, eps):
    """Of an area that make accepts with room to spare (small rings at 6
    decimals enclose less than the tolerance)."""
    return twice_area(ring) > 4 * eps


@pytest.mark.parametrize("precision", [2, 3, 6])
@pytest.mark.parametrize("kind", list(DENSE))
def test_2d_hulls_of_dense_rings_hold_every_point(kind, precision):
    k.set_decimal_precision(precision)
    eps = Q(10.0**-precision)
    for ring in dense_sets(kind, precision, 8):
        check_hull(ring, coordinates(k.convex_hull([P2(x, y) for x, y in ring])), eps)
        shuffled = ring[:]
        random.Random(len(ring)).shuffle(shuffled)
        check_hull(shuffled, coordinates(k.convex_hull([P2(x, y) for x, y in shuffled])), eps)
        if polygon_sized(ring, eps):
            polygon = k.Polygon2D.make([P2(x, y) for x, y in ring])
            check_hull(coordinates(polygon.to_points()), coordinates(polygon.convex_hull().to_points()), eps, ends=False)


@pytest.mark.parametrize("precision", [2, 3, 6])
@pytest.mark.parametrize("kind", list(DENSE))
def test_3d_hulls_of_dense_rings_hold_every_point(kind, precision):
    """In world planes and tilted ones, as distances in the points' plane;
    the free hull derives its normal, also for small dense sets."""
    k.set_decimal_precision(precision)
    eps = Q(10.0**-precision)
    rng = random.Random("frames %s %d" % (kind, precision))
    for i, ring in enumerate(dense_sets(kind, precision, 6)):
        frame = list(WORLD_FRAMES.values())[i % 3] if i % 2 == 0 else rational_frame(rng)
        key = world_key(dominant(frame))
        points = lift(frame, ring)
        flat = flatten(frame, points)
        hull = k.convex_hull(points)
        first, last = ends_seen(points, hull, key)
        world = frame in WORLD_FRAMES.values()
        check_hull(flat, flatten(frame, hull), eps, ends=flatten(frame, [first, last]), strict=world)
        if polygon_sized(ring, eps):
            polygon = k.Polygon3D.make(points)
            polygon_hull = polygon.convex_hull().to_points()
            check_hull(flatten(frame, polygon.to_points()), flatten(frame, polygon_hull), eps, ends=False, strict=False)


# Points a few tolerances apart span cross products far within the
# tolerance, so the plane of the first three has no normal; the set still
# has a plane, and its hull.
@pytest.mark.parametrize("precision", [3, 6])
def test_small_dense_sets_find_their_normal(precision):
    k.set_decimal_precision(precision)
    eps = 10.0**-precision
    rng = random.Random(precision)
    for _ in range(10):
        frame = rational_frame(rng)
        n = rng.randint(8, 60)
        r = n * rng.uniform(2, 20) * eps / (2 * math.pi)
        ring = [(r * math.cos(2 * math.pi * i / n), r * math.sin(2 * math.pi * i / n)) for i in range(n)]
        points = lift(frame, ring)
        hull = k.convex_hull(points)
        first, last = ends_seen(points, hull, world_key(dominant(frame)))
        check_hull(flatten(frame, points), flatten(frame, hull), Q(eps), ends=flatten(frame, [first, last]), strict=False)
    # Sets that span no plane, or more than one, keep their errors.
    s = 30 * eps
    with pytest.raises(ValueError, match="points are not co-planar"):
        k.convex_hull([P3(0, 0, 0), P3(s, 0, 0), P3(s, s, 0), P3(0, s, s), P3(0, 0, s)])
    with pytest.raises(ValueError, match="less than 3 non collinear points"):
        k.convex_hull([P3(i * s, i * s, i * s) for i in range(5)])
