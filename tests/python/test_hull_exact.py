"""convex_hull against an exact rational hull on seeded point sets.

The turn test takes three points for straight when twice their triangle's
area is within the tolerance, so the result may leave out corners that turn
by less; these tests check what it must keep and what it may drop:
every corner of the exact hull that turns by more than the tolerance with
its neighbours on that hull stays, every result point is an input point, the
result turns left exactly at every vertex from the smallest point on, and no
vertex but the first and the last in (x, y) order lies between its
neighbours within the tolerance.
"""
import math
import random
from fractions import Fraction as Q

import pytest

import _kelvra as k

P2, P3 = k.Point2D, k.Point3D

# Room for the rounding of the library's floating-point cross products.
MARGIN = Q(1, 10**6)


def cross(a, b, c):
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])


def exact_hull(points):
    """The strictly convex hull, counter-clockwise from the smallest point."""
    ps = sorted(set(points))
    if len(ps) <= 2:
        return ps
    chains = []
    for walk in (ps, ps[::-1]):
        chain = []
        for p in walk:
            while len(chain) >= 2 and cross(chain[-2], chain[-1], p) <= 0:
                chain.pop()
            chain.append(p)
        chains.append(chain[:-1])
    return chains[0] + chains[1]


def firm_corners(points, eps):
    hull = exact_hull(points)
    m = len(hull)
    if m < 3:
        return []
    return [hull[i] for i in range(m) if cross(hull[i - 1], hull[i], hull[(i + 1) % m]) > eps * (1 + MARGIN)]


def lies_between(a, b, c, eps):
    """b's foot on the line through a and c lies within eps of the segment."""
    d = (c[0] - a[0], c[1] - a[1])
    length2 = d[0] ** 2 + d[1] ** 2
    along = d[0] * (b[0] - a[0]) + d[1] * (b[1] - a[1])

    def within(x):  # x >= -eps * |d|
        return x >= 0 or x * x <= eps * eps * length2

    return within(along) and within(length2 - along)


def check_hull(points, hull, eps):
    exact_points = [(Q(x), Q(y)) for x, y in points]
    result = [(Q(x), Q(y)) for x, y in hull]
    assert set(result) <= set(exact_points), "a result point that is no input point"
    assert len(set(result)) == len(result), "a point twice"
    assert result[0] == min(exact_points), "does not start at the smallest point"
    missing = [c for c in firm_corners(exact_points, eps) if c not in set(result)]
    assert not missing, "lost corners %s" % [tuple(map(float, c)) for c in missing]
    h = len(result)
    if h < 3:
        return
    last = max(result)
    for i in range(h):
        u, v, w = result[i - 1], result[i], result[(i + 1) % h]
        assert cross(u, v, w) > 0, "no left turn at %s" % (tuple(map(float, v)),)
        if v not in (result[0], last):
            flat = cross(u, v, w) <= eps * (1 - MARGIN) and lies_between(u, v, w, eps * (1 - MARGIN))
            assert not flat, "%s lies between its neighbours" % (tuple(map(float, v)),)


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


def coordinates(points):
    return [(p.x, p.y) for p in points]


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
        for name, (lift, drop) in PLANES.items():
            try:
                hull = k.convex_hull([lift(x, y) for x, y in points])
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
