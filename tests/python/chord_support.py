"""Lines that cross a triangle's edge near a vertex, and their exact chords.

An edge takes a crossing up to the tolerance times its length beyond its end,
so a line that crosses an edge near a vertex may cross the next edge's line
just beyond that vertex as well: three crossings apart, of which the chord
must keep the two that lie on their edges.
"""
import math
import random

import _kelvra as k
from far_support import F, rounded


def near_vertex_line(rnd, size, precision):
    """A triangle about `size` across and two points p and q of a line
    through it, all given at the precision: p on the edge (a, b) between 3 and
    |b c| tolerances from b, q on the edge (c, a), so that the line passes b
    and may cross the line of (b, c) just beyond it. Which vertex is b is
    drawn, so any edge comes first."""
    eps = 10.0**-precision
    while True:
        v = [(rounded(rnd.uniform(-size / 2, size / 2), precision), rounded(rnd.uniform(-size / 2, size / 2), precision))
             for _ in range(3)]
        twice = (v[1][0] - v[0][0]) * (v[2][1] - v[0][1]) - (v[1][1] - v[0][1]) * (v[2][0] - v[0][0])
        if abs(twice) >= 0.05 * size * size:
            break
    i = rnd.randrange(3)
    a, b, c = v[i], v[(i + 1) % 3], v[(i + 2) % 3]
    reach = rnd.uniform(3 * eps, eps * math.dist(b, c)) / math.dist(a, b)
    share = rnd.uniform(0.05, 0.95)
    p = tuple(rounded(b[j] + (a[j] - b[j]) * reach, precision) for j in range(2))
    q = tuple(rounded(c[j] + (a[j] - c[j]) * share, precision) for j in range(2))
    return v, p, q


def near_vertex_lines(precision, seed, count):
    """At the precision set, `count` of near_vertex_line's triangles about
    1e3 across and as many about 1e4, drawn from a generator seeded with
    `seed`: (size, the generator, for further draws, vertices, p, q)."""
    k.set_decimal_precision(precision)
    rnd = random.Random(seed)
    for size in (1e3, 1e4):
        for _ in range(count):
            yield (size, rnd) + near_vertex_line(rnd, size, precision)


def exact_chord(vertices, first, second):
    """The ends of the chord that the line from `first` through `second`
    cuts from the triangle, exactly on the doubles given, nearer `first`
    first; [] for a line that misses it."""
    vs = [[F(c) for c in p] for p in vertices]
    o = [F(c) for c in first]
    d = [F(s) - f for s, f in zip(second, first)]

    def cross(u, w):
        return u[0] * w[1] - u[1] * w[0]

    turn = cross([vs[1][j] - vs[0][j] for j in range(2)], [vs[2][j] - vs[0][j] for j in range(2)])
    lo = hi = None
    for i in range(3):
        a, b = vs[i], vs[(i + 1) % 3]
        e = [b[j] - a[j] for j in range(2)]
        # Inside the edge's half-plane where at + slope * t >= 0.
        at, slope = cross(e, [o[j] - a[j] for j in range(2)]) * turn, cross(e, d) * turn
        if slope == 0:
            if at < 0:
                return []
        elif slope > 0:
            lo = -at / slope if lo is None else max(lo, -at / slope)
        else:
            hi = -at / slope if hi is None else min(hi, -at / slope)
    if lo > hi:
        return []
    return [[o[j] + d[j] * t for j in range(2)] for t in sorted((lo, hi), key=abs)]


def clear_of_vertices(vertices, first, second, eps):
    """The line from `first` through `second` passes every vertex at more
    than twice the tolerance, exactly."""
    o = [F(c) for c in first]
    d = [F(s) - f for s, f in zip(second, first)]
    dd = d[0] * d[0] + d[1] * d[1]
    for p in vertices:
        w = [F(p[j]) - o[j] for j in range(2)]
        if (w[0] * d[1] - w[1] * d[0]) ** 2 <= 4 * F(eps) ** 2 * dd:
            return False
    return True
