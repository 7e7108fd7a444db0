"""Rings and paths for the tests of how make cleans its points, and exact
oracles for them.

A ring's vertex goes only where its going leaves the ring's signed area as
given: a repeat within the tolerance of the vertex kept before it (or, last,
of the first vertex), and the middle of a collinear triple where the ring
goes straight on or turns back at a spike's tip. A path's point goes where it
repeats the point kept before it, wherever that is, or where the path goes
straight on through it.

The seeded rings lie on a binary grid and their spikes at binary fractions of
an edge, so that a spike is collinear exactly in doubles: its area is 0, and
the exact area of the ring as given is that of the ring without it.
"""
import math
import re
from fractions import Fraction as Q

import _kelvra as k

P2, P3 = k.Point2D, k.Point3D
U = Q(1, 2**53)  # the unit roundoff

# ---- Examples ----------------------------------------------------------------

IN, EDGE, OUT = "inside", "on the boundary", "outside"

# Counter-clockwise rings that make cleans: (the ring given, the vertices
# make keeps, those it keeps of the ring reversed (a hole), and points with
# where the ring as given has them). Of a vertex and its copy within the
# tolerance the first stays, so the reversed ring keeps the other one. The
# outside points of the spikes lie in the triangle that dropping the corner
# after the tip adds; the pin's inside point in the one it cuts off.
RINGS = {
    "spike along an edge": (
        [(0, 0), (4, 0), (6, 0), (5, 0), (5, 3), (0, 3)],
        [(0, 0), (5, 0), (5, 3), (0, 3)],
        [(0, 3), (5, 3), (5, 0), (0, 0)],
        {(5.5, 1): OUT, (4.5, 1): IN, (5, 1): EDGE, (5, 0): EDGE},
    ),
    "overrun past a corner": (
        [(0, 0), (5, 0), (5, 3), (5, 4), (5, 2), (0, 3)],
        [(0, 0), (5, 0), (5, 2), (0, 3)],
        [(0, 3), (5, 2), (5, 0), (0, 0)],
        {(4.5, 3.2): OUT, (4.5, 2): IN, (5, 1): EDGE, (2.5, 2.5): EDGE},
    ),
    "pin": (
        [(0, 0), (2, 0), (2, 1), (2, 0), (4, 0), (4, 3), (0, 3)],
        [(0, 0), (4, 0), (4, 3), (0, 3)],
        [(0, 3), (4, 3), (4, 0), (0, 0)],
        {(3, 0.3): IN, (2, 0): EDGE, (1, 3): EDGE, (4.5, 1): OUT},
    ),
    # Across the join of the last vertex to the first the spike goes too.
    "spike whose tip starts the ring": (
        [(6, 0), (5, 0), (5, 3), (0, 3), (0, 0), (4, 0)],
        [(5, 0), (5, 3), (0, 3), (0, 0), (4, 0)],
        [(4, 0), (0, 0), (0, 3), (5, 3), (5, 0)],
        {(5.5, 0): OUT, (4.5, 1): IN, (5, 1): EDGE, (4.5, 0): EDGE},
    ),
    # Near the tolerance: a vertex of the way back near the spike's line goes
    # as a straight-on middle, and then the tip before it goes too. A point
    # on the spike past the corner lies in no area, nor on the boundary.
    "vertex near the line of a spike's way back": (
        [(0, 0), (10.5, 0), (10.4, 0.0005), (10, 0), (10, 10), (0, 10)],
        [(0, 0), (10, 0), (10, 10), (0, 10)],
        [(0, 10), (10, 10), (10, 0), (0, 0)],
        {(10.2, 1): OUT, (5, 5): IN, (10, 5): EDGE, (10.3, 0): OUT},
    ),
    "two vertices near it, the spike ending the ring": (
        [(4, 3), (0, 0), (10, 0), (7, 0.0005), (9, 0.0002), (6, 0)],
        [(4, 3), (0, 0), (6, 0)],
        [(6, 0), (0, 0), (4, 3)],
        {(7, 0.5): OUT, (3, 1): IN, (3, 0): EDGE, (8, 0): OUT},
    ),
    "tip with a companion 1.5 tolerances away": (
        [(0, 0), (10, 0), (9.9985, 0.0002), (6, 0), (6, 3), (0, 3)],
        [(0, 0), (6, 0), (6, 3), (0, 3)],
        [(0, 3), (6, 3), (6, 0), (0, 0)],
        {(7, 0.5): OUT, (3, 1.5): IN, (6, 1): EDGE, (9, 0): OUT},
    ),
    "closed": (
        [(0, 0), (4, 0), (4, 4), (0, 4), (0, 0)],
        [(0, 0), (4, 0), (4, 4), (0, 4)],
        [(0, 0), (0, 4), (4, 4), (4, 0)],
        {(2, 2): IN, (0, 0): EDGE, (4, 2): EDGE, (5, 5): OUT},
    ),
    "closed within the tolerance": (
        [(0, 0), (4, 0), (4, 4), (0, 4), (0.0004, 0.0003)],
        [(0, 0), (4, 0), (4, 4), (0, 4)],
        [(0.0004, 0.0003), (0, 4), (4, 4), (4, 0)],
        {(2, 2): IN, (0, 2): EDGE, (2, 0): EDGE, (-1, 2): OUT},
    ),
    "vertex and a copy": (
        [(0, 0), (5, 0), (5, 5), (5.0004, 5.0003), (0, 5)],
        [(0, 0), (5, 0), (5, 5), (0, 5)],
        [(0, 5), (5.0004, 5.0003), (5, 0), (0, 0)],
        {(2.5, 2.5): IN, (5, 5): EDGE, (2.5, 5): EDGE, (5.5, 2.5): OUT},
    ),
}

# The square the reversed rings are holes of.
BIG = [(-10, -10), (20, -10), (20, 20), (-10, 20)]

# Paths that make cleans: (the points given, the points kept, the length).
PATHS = {
    "repeat after a corner": (
        [(0, 0), (500, 0), (500, 500), (500.0002, 500.0001), (0, 500)],
        [(0, 0), (500, 0), (500, 500), (0, 500)],
        1500,
    ),
    "repeat after a turn back, at the end": (
        [(0, 0), (5, 0), (0, 0), (0, 0.0004)],
        [(0, 0), (5, 0), (0, 0)],
        10,
    ),
    "repeat at the tip of a turn back": (
        [(0, 0), (6, 0), (6.0004, 0.0003), (2, 0), (2, 3)],
        [(0, 0), (6, 0), (2, 0), (2, 3)],
        13,
    ),
    "repeat after a straight run": (
        [(0, 0), (2, 0), (4, 0), (4.0003, 0.0004), (4, 3)],
        [(0, 0), (4, 0), (4, 3)],
        7,
    ),
    "repeat after the start": ([(0, 0), (0.0004, 0.0004), (3, 0), (3, 4)], [(0, 0), (3, 0), (3, 4)], 7),
    "repeat at the end": ([(0, 0), (3, 0), (3, 4), (3.0004, 3.9996)], [(0, 0), (3, 0), (3, 4)], 7),
}


def answers(where, hole=False):
    """contains and is_on_boundary for a point of that place in a ring: the
    outer ring, or a hole of BIG."""
    return (True, True) if where == EDGE else ((where == IN) != hole, False)


def polygon_text(ring, *, z=None):
    """The text of a polygon of the ring of small decimals (a 3D one in the
    plane at height z)."""
    fmt = "%g %g" if z is None else "%g %g " + "%g" % z
    return "POLYGON ((" + ", ".join(fmt % p for p in ring + ring[:1]) + "))"


# ---- Planes ------------------------------------------------------------------

# A plane coordinate pair (x, y) goes to origin + x a + y b. The tilted frame
# is a rotation, a, b and a x b = (2, -3, 6) / 7 being orthonormal, plus a
# shift; +z dominates its normal, so a ring keeps its turn seen from there.
FLAT_FRAME = ((0, 0, 0), (1, 0, 0), (0, 1, 0))
TILTED_FRAME = ((10.5, -20.25, 30), (3 / 7, 6 / 7, 2 / 7), (-6 / 7, 2 / 7, 3 / 7))


def lift(frame, p):
    origin, a, b = frame
    return tuple(origin[i] + a[i] * p[0] + b[i] * p[1] for i in range(3))


def unit(v):
    length = math.sqrt(sum(c * c for c in v))
    return [c / length for c in v]


def cross3(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def random_frame(rng, shift):
    """A rotation into a randomly tilted plane, plus a shift up to `shift` on
    each axis; its in-plane axes run so that a counter-clockwise ring of
    plane coordinates is counter-clockwise to make."""
    n = unit([rng.gauss(0, 1) for _ in range(3)])
    a = unit(cross3(n, [rng.gauss(0, 1) for _ in range(3)]))
    b = cross3(n, a)
    origin = tuple(rng.uniform(-shift, shift) for _ in range(3))
    probe = [P3(*lift((origin, a, b), p)) for p in ((0, 0), (1, 0), (0, 1))]
    return (origin, a, b) if k.are_ccw(probe) else (origin, [-c for c in a], b)


# ---- Exact oracles -----------------------------------------------------------


def ulp(x):
    """A unit in the last place of |x| (math.ulp from 3.9)."""
    return math.ldexp(1.0, math.frexp(abs(x))[1] - 53) if x else 5e-324


def twice_area(ring):
    p = [(Q(a), Q(b)) for a, b in ring]
    return sum(p[i - 1][0] * p[i][1] - p[i][0] * p[i - 1][1] for i in range(len(p)))


def exact_area(rings):
    """The signed area of the rings of pairs (holes clockwise), exactly."""
    return sum(twice_area(r) for r in rings) / 2


def area_bound(rings, eps):
    """How far the cleaning may move the signed area of the rings of pairs
    as given: half the tolerance for each collinear middle or tip dropped
    (the cross product of its triple lies within it), and for a repeat its
    share of the next edge."""
    n = sum(len(r) for r in rings)
    perimeter = sum(math.dist(r[i - 1], r[i]) for r in rings for i in range(len(r)))
    return Q(eps) * Q(n + 2 * perimeter)


def area_close(got, rings):
    """Within 4 units in the last place of the area, plus 4 roundings of the
    terms of each ring's sum about its first vertex: the scale of the ring's
    own size, not of its distance from the origin."""
    terms = Q(0)
    for ring in rings:
        p = [(Q(a), Q(b)) for a, b in ring]
        a0, m = p[0][0], len(p)
        terms += sum(abs((p[i][0] - a0) * (p[(i + 1) % m][1] - p[i - 1][1])) for i in range(m)) / 2
    area = exact_area(rings)
    return abs(Q(got) - area) <= 4 * Q(ulp(float(area))) + 4 * U * terms


def exact_centroid(rings):
    """The area centroid of the rings of pairs (holes clockwise), exactly."""
    twice = mx = my = Q(0)
    for ring in rings:
        p = [(Q(a), Q(b)) for a, b in ring]
        for (x0, y0), (x1, y1) in zip(p, p[1:] + p[:1]):
            c = x0 * y1 - x1 * y0
            twice += c
            mx += (x0 + x1) * c
            my += (y0 + y1) * c
    return mx / (3 * twice), my / (3 * twice)


def inside_exactly(rings, point):
    """Even-odd ray casting over all the rings, in exact arithmetic: inside
    the outer ring and no hole."""
    x, y = Q(point[0]), Q(point[1])
    inside = False
    for ring in rings:
        for (x1, y1), (x2, y2) in zip(ring, ring[1:] + ring[:1]):
            x1, y1, x2, y2 = Q(x1), Q(y1), Q(x2), Q(y2)
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                inside = not inside
    return inside


def distance_to_edges(rings, p):
    best = math.inf
    for ring in rings:
        for a, b in zip(ring, ring[1:] + ring[:1]):
            dx, dy = b[0] - a[0], b[1] - a[1]
            if dx == dy == 0:
                continue
            t = max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / (dx * dx + dy * dy)))
            best = min(best, math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy))
    return best


# ---- Seeded rings ------------------------------------------------------------

GRID = 2.0**-16


def on_grid(x):
    return round(x / GRID) * GRID


def at(p, q, t):
    """p + (q - p) t, checked to be exact in doubles."""
    exact = [Q(a) + (Q(b) - Q(a)) * Q(t) for a, b in zip(p, q)]
    point = tuple(float(c) for c in exact)
    assert [Q(c) for c in point] == exact, (p, q, t)
    return point


def well_shaped(ring, eps):
    """Edges 0.5 long or more, and every corner turning by a cross product
    of 50 tolerances and 5 % of its edges' lengths' product or more: no
    triple collinear within the tolerance, nor near it."""
    for i in range(len(ring)):
        a, b, c = ring[i - 2], ring[i - 1], ring[i]
        u, v = (b[0] - a[0], b[1] - a[1]), (c[0] - b[0], c[1] - b[1])
        lu, lv = math.hypot(*u), math.hypot(*v)
        if lu < 0.5 or abs(u[0] * v[1] - u[1] * v[0]) < max(50 * eps, 0.05 * lu * lv):
            return False
    return True


def star(rng, n, radius, centre, eps):
    """A counter-clockwise ring of n vertices on the grid about centre, at
    radii 0.4 to 1 times radius (edges at most 2 radius long), well shaped.
    n is 4 or more: no gap between the angles then reaches half a turn, so
    the ring is simple and runs round the centre; from 5 on its edges keep
    0.29 radius from it, clear of a hole 0.2 radius across about it."""
    while True:
        ring = []
        for i in range(n):
            angle = 2 * math.pi * (i + rng.uniform(-0.3, 0.3)) / n
            r = rng.uniform(0.4, 1) * radius
            ring.append((on_grid(centre[0] + r * math.cos(angle)), on_grid(centre[1] + r * math.sin(angle))))
        if well_shaped(ring, eps):
            return ring


SPIKES = ["along an edge", "overrun past a corner", "back through the corner before", "pin"]


def spiked(rng, ring, kind):
    """The ring with a spike of the kind put on an edge from vertex i to
    i + 1 at least 2 long (never the closing edge: neither the first vertex
    nor the last is the tip), and the index of the tip; None without such
    an edge. Of the edge (a, b):
      along an edge: a, m, tip, b: past b and back to it, m short of b;
      overrun past a corner: a, [m], tip, b: m, if there, between b and tip;
      back through the corner before: a, tip, b: from a away from b, back
        through a to b;
      pin: a, c, tip, c, b: out from a point c of the edge and back to it."""
    edges = [i for i in range(len(ring) - 1) if math.dist(ring[i], ring[i + 1]) >= 2]
    if not edges:
        return None
    i = rng.choice(edges)
    a, b = ring[i], ring[i + 1]
    if kind == "along an edge":
        tip = at(a, b, 1 + Q(rng.randint(2, 6), 8))
        inserted = [at(a, b, Q(rng.randint(1, 7), 8)), tip]
    elif kind == "overrun past a corner":
        tip = at(a, b, 1 + Q(rng.randint(2, 6), 8))
        inserted = ([at(b, tip, Q(rng.randint(1, 3), 4))] if rng.random() < 0.5 else []) + [tip]
    elif kind == "back through the corner before":
        tip = at(b, a, 1 + Q(rng.randint(2, 6), 8))
        inserted = [tip]
    else:
        c = at(a, b, Q(rng.randint(2, 6), 8))
        # Well off the edge's line, to either side.
        angle = math.atan2(b[1] - a[1], b[0] - a[0]) + rng.choice((-1, 1)) * rng.uniform(0.3, math.pi - 0.3)
        r = rng.uniform(0.25, 0.75) * math.dist(a, b)
        tip = (on_grid(c[0] + r * math.cos(angle)), on_grid(c[1] + r * math.sin(angle)))
        inserted = [c, tip, c]
    return ring[: i + 1] + inserted + ring[i + 1 :], i + 1 + inserted.index(tip)


NEAR_SPIKES = ["way back near the line", "tip with a companion"]


def near_spiked(rng, ring, kind, eps):
    """The ring with a spike near the tolerance on an edge (a, b) at least 2
    long (never the closing edge), with the index of its tip and of b; None
    without such an edge. The spike runs on from b along a -> b, or back
    from a past it, to its tip, and comes back to b:
      way back near the line: through a vertex off the spike's line by 0.2
        to 0.9 tolerances over the spike's length, which is collinear with
        the tip and b within the tolerance, as the tip then is with the
        vertices about it;
      tip with a companion: through a vertex 1 to 3 tolerances from the tip,
        in any direction;
      second tip: back a little from the tip, out again to a second tip
        short of the first, and back to b, the vertices after the first tip
        off its line by up to 0.45 tolerances over the length of the spike
        and the edge, so that every triple of a, b and the spike's vertices
        is collinear within the tolerance (the index of b is then one more).
    NEAR_SPIKES lists the first two."""
    edges = [i for i in range(len(ring) - 1) if math.dist(ring[i], ring[i + 1]) >= 2]
    if not edges:
        return None
    i = rng.choice(edges)
    a, b = ring[i], ring[i + 1]
    d = math.dist(a, b)
    ux, uy = (b[0] - a[0]) / d, (b[1] - a[1]) / d
    start, sign = (b, 1) if rng.random() < 0.5 else (a, -1)
    length = rng.uniform(0.05, 0.75) * d
    tip = (start[0] + sign * length * ux, start[1] + sign * length * uy)
    if kind == "second tip":
        spike = []
        for s in (1, rng.uniform(0.1, 0.5), rng.uniform(0.6, 0.95)):
            off = 0 if s == 1 else rng.uniform(0.1, 0.45) * rng.choice((-1, 1)) * eps / (length + d)
            spike.append((start[0] + sign * s * length * ux - off * uy, start[1] + sign * s * length * uy + off * ux))
        return ring[: i + 1] + spike + ring[i + 1 :], i + 1, i + 4
    if kind == "way back near the line":
        off = rng.uniform(0.2, 0.9) * rng.choice((-1, 1)) * eps / math.dist(tip, b)
        s = rng.uniform(0.05, 0.95)
        back = (tip[0] + s * (b[0] - tip[0]) - off * uy, tip[1] + s * (b[1] - tip[1]) + off * ux)
    else:
        r, angle = rng.uniform(1, 3) * eps, rng.uniform(0, 2 * math.pi)
        back = (tip[0] + r * math.cos(angle), tip[1] + r * math.sin(angle))
    return ring[: i + 1] + [tip, back] + ring[i + 1 :], i + 1, i + 3


def kept_rings(polygon):
    """The rings a polygon holds, as pairs or triples: read from its text at
    a precision at which the text holds the doubles as they are."""
    was = k.get_decimal_precision()
    k.set_decimal_precision(25)
    try:
        text = polygon.to_wkt()
    finally:
        k.set_decimal_precision(was)
    groups = re.findall(r"\(([^()]*)\)", text)
    return [[tuple(map(float, p.split())) for p in group.split(",")][:-1] for group in groups]


def exact_vector_area(rings):
    """Twice the vector area of the rings of triples (holes running the other
    way), exactly."""
    total = [Q(0)] * 3
    for ring in rings:
        p = [tuple(Q(c) for c in q) for q in ring]
        for (x0, y0, z0), (x1, y1, z1) in zip(p, p[1:] + p[:1]):
            total[0] += y0 * z1 - z0 * y1
            total[1] += z0 * x1 - x0 * z1
            total[2] += x0 * y1 - y0 * x1
    return total


def probe_in(rng, triangle, rings, margin):
    """A point inside the triangle at least margin from every edge of the
    rings, or None if 50 tries find none."""
    a, b, c = triangle
    for _ in range(50):
        s, t = rng.random(), rng.random()
        if s + t > 1:
            s, t = 1 - s, 1 - t
        p = tuple(a[i] + s * (b[i] - a[i]) + t * (c[i] - a[i]) for i in range(2))
        if distance_to_edges(rings, p) >= margin:
            return p
    return None


def near(rng, p, eps):
    """A point within the tolerance of p: moved in a random direction, by
    0.4 tolerances along the axis it moves most on."""
    d = [rng.gauss(0, 1) for _ in p]
    top = max(abs(c) for c in d)
    return tuple(c + 0.4 * eps * e / top for c, e in zip(p, d))


REPEATS = [
    "closed",
    "closed within the tolerance",
    "closed twice",
    "repeat of a vertex",
    "repeat of the first vertex",
    "repeat of the last vertex",
]


def with_repeat(rng, ring, kind, eps):
    """The ring (of tuples of any dimension) given closed, or with a vertex
    followed by a copy within the tolerance."""
    if kind == "closed":
        return ring + ring[:1]
    if kind == "closed within the tolerance":
        return ring + [near(rng, ring[0], eps)]
    if kind == "closed twice":
        return ring + [ring[0], near(rng, ring[0], eps)]
    i = {"repeat of the first vertex": 0, "repeat of the last vertex": len(ring) - 1}.get(
        kind, rng.randrange(1, len(ring) - 1)
    )
    return ring[: i + 1] + [near(rng, ring[i], eps)] + ring[i + 1 :]
