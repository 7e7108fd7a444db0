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


def exact_sqrt(q, bits=200):
    """sqrt of the non-negative Fraction q, as a Fraction less than 2^-bits below it."""
    return F(math.isqrt(q.numerator * 4**bits // q.denominator), 2**bits)


def exact_path_length(points):
    """The length walked along points (objects with x, y and perhaps z), step
    by step, from the doubles they hold; within 2^-190 of exact."""
    coords = [fr3(p) if hasattr(p, "z") else fr2(p) for p in points]
    return sum(exact_sqrt(exact_dot(sub(b, a), sub(b, a))) for a, b in zip(coords, coords[1:]))


TURN_BACK_AT = [F(-3, 2), F(-1, 2), F(0), F(1, 4), F(1, 2), F(3, 4)]


def path_turning_back(rnd, dim, scale, precision):
    """Coordinates of a path of 4 to 12 points given at the precision within
    about `scale` of the origin, with steps up to about 10 long. It turns back
    once along its own line: the point after the turn lies on the line of the
    step before it (at -1.5, -0.5, 0, 0.25, 0.5 or 0.75 of that step from
    the step's start), exactly in decimals. At every other corner twice the
    triangle's area exceeds a hundred times the tolerance."""
    unit = 10**precision
    n = rnd.randint(4, 12)
    turn = rnd.randint(1, n - 2)
    at = [round(rnd.uniform(-scale, scale) * unit) for _ in range(dim)]
    path, step = [at], None
    while len(path) < n:
        if len(path) == turn + 1:
            r = rnd.choice(TURN_BACK_AT)
            nxt = [int(b + r * (a - b)) for a, b in zip(path[-1], path[-2])]
        else:
            nxt = [a + 4 * rnd.randint(-unit * 5 // 2, unit * 5 // 2) for a in path[-1]]
            new = sub(nxt, path[-1])
            if not any(new):
                continue
            # Twice the area in units of the last decimal, squared: 100 eps.
            if step is not None and _cross_length_squared(step, new) < (100 * unit) ** 2:
                continue
        step = sub(nxt, path[-1])
        path.append(nxt)
    return [tuple(c / unit for c in p) for p in path]


def _cross_length_squared(u, v):
    if len(u) == 2:
        return (u[0] * v[1] - u[1] * v[0]) ** 2
    return sum(
        (u[(i + 1) % 3] * v[(i + 2) % 3] - u[(i + 2) % 3] * v[(i + 1) % 3]) ** 2 for i in range(3)
    )
