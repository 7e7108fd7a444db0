"""Rings in vertical and tilted planes against exact rational answers.

The library measures a 3D ring by dropping one coordinate, that of the
dominant axis of a normal. At precision 0 and below the tolerance (1 or more)
ties every component of a unit normal, and the tie rule gave Z for every
plane: a vertical ring flattened to a line, so its hull, its simplicity and
its area without a plane failed although `make` accepted it. Each ring here
lies exactly in a plane with an integer normal (integer coordinates, exact in
doubles), so the exact answers come from fractions of the very coordinates
the objects hold.
"""
import math
import random
from fractions import Fraction as Q

import pytest

import _kelvra as k

P3, V3 = k.Point3D, k.Vector3D
PRECISIONS = [-1, 0, 3, 6, 9]

# Integer normals: vertical planes (the world ones, x and y tied, others)
# and tilted ones, some with two or three components tied exactly.
NORMALS = {
    "vertical": [(1, 0, 0), (0, 1, 0), (-1, 0, 0), (3, 4, 0), (1, 1, 0), (5, -2, 0)],
    "tilted": [(1, 0, 1), (1, 1, 1), (2, 1, 2), (4, 0, 3), (12, 0, 5), (3, -5, 4), (1, 2, 3),
               (-7, 6, 2)],
}


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def turn(a, b, c):
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])


def lattice_ring(rng, normal):
    """A strictly convex integer ring, counter-clockwise about the normal."""
    n = normal
    u = cross(n, (0, 0, 1) if n[0] or n[1] else (1, 0, 0))
    v = cross(n, u)  # u x v = |u|^2 n
    centre = tuple(rng.randint(-5000, 5000) for _ in range(3))
    while True:
        m = rng.randint(4, 8)
        radius = rng.uniform(60, 120)
        start = rng.uniform(0, 2 * math.pi)
        angles = [start + 2 * math.pi * i / m for i in range(m)]
        ij = [(round(radius * math.cos(t)), round(radius * math.sin(t))) for t in angles]
        if all(turn(ij[i - 2], ij[i - 1], ij[i]) > 0 for i in range(m)):
            break
    return [tuple(centre[c] + a * u[c] + b * v[c] for c in range(3)) for a, b in ij]


def vector_area(ring):
    """Twice the exact vector area of the ring."""
    total = (0, 0, 0)
    for i, p in enumerate(ring):
        total = tuple(t + c for t, c in zip(total, cross(p, ring[(i + 1) % len(ring)])))
    return total


def exact_centroid(ring):
    """The area centroid, from the integer coordinates, exactly."""
    q0 = ring[0]
    twice = Q(0)
    moment = (Q(0), Q(0), Q(0))
    a2 = vector_area(ring)
    for i in range(1, len(ring) - 1):
        w = dot(cross(sub(ring[i], q0), sub(ring[i + 1], q0)), a2)  # twice the triangle's area, times |2A|
        twice += w
        centre = tuple(Q(q0[c] + ring[i][c] + ring[i + 1][c], 3) for c in range(3))
        moment = tuple(mo + w * ce for mo, ce in zip(moment, centre))
    return tuple(mo / twice for mo in moment)


def world_axis(plane):
    n = plane.normal
    return [abs(n.x), abs(n.y), abs(n.z)].index(1.0)


@pytest.mark.parametrize("precision", PRECISIONS)
@pytest.mark.parametrize("kind", sorted(NORMALS))
def test_rings_flatten_keeping_their_area(kind, precision):
    k.set_decimal_precision(precision)
    rng = random.Random(f"{kind} {precision}")
    for normal in NORMALS[kind]:
        for _ in range(6):
            ring = lattice_ring(rng, normal)
            points = [P3(*p) for p in ring]
            twice = vector_area(ring)
            area = math.sqrt(dot(twice, twice)) / 2
            where = f"normal {normal}, ring {ring}"

            # Without a plane: the shadow on the world plane named, exactly,
            # and that shadow keeps a fair share of the area (a unit normal's
            # dominant component is at least 1 / sqrt(3); half of that stays).
            axis = world_axis(k.closest_world_plane_to(points))
            shadow = Q(twice[axis], 2)
            assert k.signed_area(points) == pytest.approx(float(shadow), rel=1e-12), where
            assert abs(shadow) >= 0.28 * area, where
            assert k.are_ccw(points) is (shadow > 0), where
            assert k.are_cw(points[::-1]) is (shadow > 0), where
            centre = k.centroid(points)
            for got, want in zip((centre.x, centre.y, centre.z), exact_centroid(ring)):
                assert got == pytest.approx(float(want), rel=1e-12, abs=1e-9), where

            # The hulls of the convex ring: every vertex, without a normal,
            # with the unit normal and with the integer one.
            unit = [c / math.sqrt(dot(normal, normal)) for c in normal]
            for given in (None, V3(*unit), V3(*normal)):
                hull = k.convex_hull(points) if given is None else k.convex_hull(points, given)
                assert sorted((p.x, p.y, p.z) for p in hull) == sorted(ring), where

            # The polygon: one of the two orientations is counter-clockwise
            # seen from the axis that Make judges from.
            made = []
            for candidate in (points, points[::-1]):
                try:
                    made.append(k.Polygon3D.make(candidate))
                except RuntimeError as error:
                    assert "anti clock-wise" in str(error), where
            assert made, where
            for polygon in made:
                assert polygon.area() == pytest.approx(area, rel=1e-12), where
                assert polygon.is_simple(), where
                hull = polygon.convex_hull()
                assert sorted((p.x, p.y, p.z) for p in hull.to_points()) == sorted(ring), where
                assert hull.area() == pytest.approx(area, rel=1e-12), where
                assert polygon.contains(polygon.centroid()), where
