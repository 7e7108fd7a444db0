"""Exact arithmetic for the tests of rays far from the origin.

Coordinates as users have them: map coordinates near 1e6 (and 1e8) given as
text rounded at the precision. The oracles work on the doubles the objects
hold, so the only error left is the library's own.
"""
import math
from fractions import Fraction

import _kelvra as k

F = Fraction
FAR = [(1e6, 3), (1e6, 6), (1e8, 3), (1e8, 6)]


def rounded(x, precision):
    return float(round(x, precision))


def exact_dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def sub(a, b):
    return [x - y for x, y in zip(a, b)]


def fr2(p):
    return [F(p.x), F(p.y)]


def fr3(p):
    return [F(p.x), F(p.y), F(p.z)]


def spacing(x):
    """The spacing of doubles at |x| (math.ulp, which Python 3.8 lacks)."""
    return 2.0 ** (math.frexp(abs(x))[1] - 53)


def close(got, exact, eps, size):
    """Within a hundredth of the tolerance, or, where the doubles are spaced
    wider than that, within 16 units in the last place of the largest
    magnitude the computation meets (the origin or the distance along)."""
    return abs(F(got) - exact) <= max(F(eps) / 100, 16 * F(spacing(float(size))))


def point_close(got, exact, eps, size):
    return all(close(g, e, eps, size) for g, e in zip((got.x, got.y, got.z), exact))


def far_ray3(rnd, scale, precision):
    """A ray from an origin given at the precision within `scale` of (0, 0, 0)."""
    o = k.Point3D(*(rounded(rnd.uniform(-scale, scale), precision) for _ in range(3)))
    return k.Ray3D.make(o, k.Vector3D(*(rnd.uniform(-1, 1) for _ in range(3))))


def tilted_frame(rnd, u):
    """Two orthonormal vectors spanning a plane that the unit vector u meets
    at a fair angle (its normal within about 72 degrees of u)."""
    while True:
        n = k.Vector3D(*(rnd.uniform(-1, 1) for _ in range(3)))
        if n.length() > 0.1 and abs(n.dot(u)) > 0.3 * n.length():
            break
    n = n / n.length()
    e1 = n.cross(k.Vector3D(*(rnd.uniform(-1, 1) for _ in range(3))))
    e1 = e1 / e1.length()
    return n, e1, n.cross(e1)


def random_unit(rnd):
    """A random unit direction, as a list of three floats."""
    while True:
        v = [rnd.uniform(-1, 1) for _ in range(3)]
        length = math.sqrt(sum(c * c for c in v))
        if 0.1 < length <= 1:
            return [c / length for c in v]


def point_given(p, precision):
    return k.Point3D(rounded(p.x, precision), rounded(p.y, precision), rounded(p.z, precision))


def exact_plane_crossing(ray, plane):
    """The distance along the ray at which its exact line meets the plane as
    stored (origin and normal, of any length), and the point."""
    o, u = fr3(ray.origin), fr3(ray.direction)
    q, n = fr3(plane.origin), fr3(plane.normal)
    along = exact_dot(sub(q, o), n) / exact_dot(u, n)
    return along, [o[i] + along * u[i] for i in range(3)]
