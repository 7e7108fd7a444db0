"""Point sets for the convex hull tests, and exact oracles for them.

The hull's turn test takes three points for straight only where their cross
product is within the tolerance and the middle one lies within it of the
line of the other two, as a distance; and no input point may lie farther
than the tolerance outside the hull, as a distance. The oracles here measure
both in exact rational arithmetic.
"""
import bisect
import math
import random
from fractions import Fraction as Q

import _kelvra as k

P2, P3 = k.Point2D, k.Point3D

# Room for the rounding of the library's floating-point decisions.
MARGIN = Q(1, 10**6)


def exact(points):
    return [(Q(x), Q(y)) for x, y in points]


def on_grid(*lists):
    """Exact pairs as integer pairs over one common denominator, and that
    denominator: the oracles below then compute in integers."""
    denominator = 1
    for pairs in lists:
        for p in pairs:
            for c in p:
                d = Q(c).denominator
                denominator = denominator * d // math.gcd(denominator, d)
    scaled = [[(int(Q(x) * denominator), int(Q(y) * denominator)) for x, y in pairs] for pairs in lists]
    return scaled, denominator


def at_most(x, eps, y=1):
    """x <= eps * y for integers x, y and a rational eps."""
    return x * eps.denominator <= eps.numerator * y


def at_most_sq(x, eps, y=1):
    """x <= eps^2 * y."""
    return x * eps.denominator**2 <= eps.numerator**2 * y


def cross(a, b, c):
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])


def exact_hull(points):
    """The strictly convex hull of exact pairs, counter-clockwise from the
    smallest."""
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


def segment_within(p, a, b, eps):
    """p lies within eps of the segment from a to b."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    px, py = p[0] - a[0], p[1] - a[1]
    length = dx * dx + dy * dy
    along = px * dx + py * dy
    if length == 0 or along <= 0:
        return at_most_sq(px * px + py * py, eps)
    if along >= length:
        return at_most_sq((p[0] - b[0]) ** 2 + (p[1] - b[1]) ** 2, eps)
    c = dx * py - dy * px
    return at_most_sq(c * c, eps, length)


def on_line(a, b, c, eps, scale):
    """b counts as on the line of a and c: the cross product within eps and
    b within eps of that line as a distance (eps a distance on the grid of
    `scale`, on which a cross product's tolerance is eps * scale)."""
    d = cross(a, b, c)
    length = (c[0] - a[0]) ** 2 + (c[1] - a[1]) ** 2
    return at_most(abs(d), eps * scale) and at_most_sq(d * d, eps, length)


def lies_between(a, b, c, eps):
    """b's foot on the line through a and c lies within eps of the segment."""
    d = (c[0] - a[0], c[1] - a[1])
    length2 = d[0] ** 2 + d[1] ** 2
    along = d[0] * (b[0] - a[0]) + d[1] * (b[1] - a[1])

    def within(x):  # x >= -eps * |d|
        return x >= 0 or at_most_sq(x * x, eps, length2)

    return within(along) and within(length2 - along)


class Outside:
    """Whether points lie farther than eps outside a convex ring of integer
    pairs (counter-clockwise), exactly, in O(log n) per point: the float
    angle about an inner point names the sector, which is then checked
    exactly, and the edges near it; a point that none of them settles is
    measured against every edge."""

    def __init__(self, hull):
        self.hull = hull
        h = len(hull)
        self.h = h
        if h >= 3:
            picks = [hull[0], hull[h // 3], hull[(2 * h) // 3]]
            # Three times the inner point, so that it stays on the grid.
            self.c = (sum(p[0] for p in picks), sum(p[1] for p in picks))
            cx, cy = self.c[0] / 3, self.c[1] / 3
            self.angles = [math.atan2(p[1] - cy, p[0] - cx) for p in hull]
            self.start = min(range(h), key=lambda i: self.angles[i])
            self.sorted = [self.angles[(self.start + i) % h] for i in range(h)]

    def turn(self, q, p):
        """The turn from the inner point over q to p (the inner point taken
        three times over, so in integers)."""
        c = self.c
        return (3 * q[0] - c[0]) * (3 * p[1] - c[1]) - (3 * q[1] - c[1]) * (3 * p[0] - c[0])

    def in_sector(self, i, p):
        return self.turn(self.hull[i], p) >= 0 and self.turn(self.hull[(i + 1) % self.h], p) < 0

    def sector(self, p):
        """The i whose sector from the inner point, between hull[i] and
        hull[i + 1], holds p; checked exactly."""
        h = self.h
        angle = math.atan2(p[1] - self.c[1] / 3, p[0] - self.c[0] / 3)
        guess = (self.start + bisect.bisect_right(self.sorted, angle) - 1) % h
        for step in (0, -1, 1, -2, 2):
            if self.in_sector((guess + step) % h, p):
                return (guess + step) % h
        return next(i for i in range(h) if self.in_sector(i, p))

    def edges(self, around):
        return [(self.hull[i % self.h], self.hull[(i + 1) % self.h]) for i in around]

    def within(self, p, eps):
        """p lies inside or within eps of the ring, exactly."""
        if self.h < 3:
            ends = self.hull + self.hull[:1]
            return any(segment_within(p, a, b, eps) for a, b in zip(ends, ends[1:]))
        i = self.sector(p)
        a, b = self.hull[i], self.hull[(i + 1) % self.h]
        if cross(a, b, p) >= 0:
            return True
        if any(segment_within(p, a, b, eps) for a, b in self.edges(range(i - 2, i + 3))):
            return True
        return any(segment_within(p, a, b, eps) for a, b in self.edges(range(self.h)))


def check_hull(points, hull, eps, *, ends=None, strict=True):
    """What every hull of `points` (pairs) must be at tolerance eps: its
    vertices are input points, none twice, turning left exactly at every
    vertex, and no input point lies farther than eps outside it. It starts
    at the first of `ends` and runs through the second, by default the
    smallest and the largest point in (x, y) order (a polygon's hull, which
    its cleaning thins, is given ends=False). Where the points are the
    chain's own coordinates (`strict`): no corner of the exact hull that the
    turn test keeps against its neighbours there is lost, and no vertex but
    the ends lies on the line of its neighbours where its going would leave
    every point within eps. (Points mapped from a tilted plane lie on
    another exact hull, by the rounding of that map.)"""
    (pts, result, given), scale = on_grid(points, hull, ends or [])
    eps = Q(eps) * scale
    assert set(result) <= set(pts), "a result point that is no input point"
    assert len(set(result)) == len(result), "a point twice"
    first, last = given if ends else (min(pts), max(pts))
    if ends is not False:
        assert result[0] == first, "does not start at the smallest point"
        assert last in result, "does not run through the largest point"
    tight, loose = eps * (1 - MARGIN), eps * (1 + MARGIN)
    outer = exact_hull(pts)
    m = len(outer)
    if strict and m >= 3:
        kept = set(result)
        firm = [outer[i] for i in range(m) if not on_line(outer[i - 1], outer[i], outer[(i + 1) % m], loose, scale)]
        missing = [c for c in firm if c not in kept]
        assert not missing, "lost corners %s" % [tuple(float(Q(c) / scale) for c in p) for p in missing[:5]]
    far = Outside(result)
    out = [p for p in outer if not far.within(p, loose)]
    assert not out, "%d corners farther than eps outside, e.g. %s" % (len(out), tuple(float(Q(c) / scale) for c in out[0]))
    h = len(result)
    if h < 3:
        return
    for i in range(h):
        assert cross(result[i - 1], result[i], result[(i + 1) % h]) > 0, "no left turn at %s" % (
            tuple(float(Q(c) / scale) for c in result[i]),
        )
    if not strict or ends is False:
        return
    for i in range(h):
        u, v, w = result[i - 1], result[i], result[(i + 1) % h]
        if v in (first, last) or not (on_line(u, v, w, tight, scale) and lies_between(u, v, w, tight)):
            continue
        thinner = Outside(result[:i] + result[i + 1 :])
        assert not all(thinner.within(p, tight) for p in outer), "%s lies on its neighbours' line" % (
            tuple(float(Q(c) / scale) for c in v),
        )


def coordinates(points):
    return [(p.x, p.y) for p in points]


# ---- Seeded dense point sets -------------------------------------------------


def zigzag_square(teeth, angle, eps, side=0.01):
    """The square of side 0.01 whose bottom edge zigzags: vertices
    2.5 tolerances apart from the bottom left corner, every other one 1.5
    tolerances outside the edge (4,000 teeth run the whole edge), turned by
    `angle` about that corner; counter-clockwise."""
    ring = [(0.0, 0.0)]
    for i in range(1, teeth):
        ring.append((i * 2.5 * eps, -1.5 * eps if i % 2 else 0.0))
    ring += [(side, 0.0), (side, side), (0.0, side)]
    c, s = math.cos(angle), math.sin(angle)
    return [(c * x - s * y, s * x + c * y) for x, y in ring]


def dense_zigzag(rng, eps, count):
    """A square or a triangle turned at random, each edge digitised with a
    vertex every 2 to 20 tolerances that zigzags up to 1.5 tolerances to
    either side of the edge (at most `count` vertices in all), about a centre
    near the origin or near (1e6, 1e6); counter-clockwise."""
    step = rng.uniform(2, 20) * eps
    corners = [(0, 0), (1, 0), (1, 1), (0, 1)] if rng.random() < 0.5 else [(0, 0), (1, 0), (0.4, 0.8)]
    per_edge = count // len(corners)
    size = per_edge * step
    angle = rng.uniform(0, 2 * math.pi)
    centre = rng.choice([(0.0, 0.0), (1e6, 1e6)]) if eps >= 1e-3 else (rng.uniform(-5, 5), rng.uniform(-5, 5))
    c, s = math.cos(angle), math.sin(angle)
    height = rng.uniform(0.3, 1.5) * eps
    ring = []
    for e in range(len(corners)):
        (ax, ay), (bx, by) = corners[e], corners[(e + 1) % len(corners)]
        length = math.hypot(bx - ax, by - ay)
        nx, ny = (by - ay) / length, -(bx - ax) / length  # outward
        n = max(2, int(length * size / step))
        for j in range(n):
            t = j / n
            off = 0.0 if j == 0 else height * (1 if j % 2 else -rng.random())
            x = (ax + (bx - ax) * t) * size + nx * off
            y = (ay + (by - ay) * t) * size + ny * off
            ring.append((centre[0] + c * x - s * y, centre[1] + s * x + c * y))
    return ring


def dense_circle(rng, eps, count):
    """A circle with a vertex every 2 to 20 tolerances (at most `count`),
    counter-clockwise, about a centre near the origin or near (1e6, 1e6), its
    coordinates rounded to the precision half of the time."""
    step = rng.uniform(2, 20) * eps
    n = rng.randint(count // 4, count)
    radius = n * step / (2 * math.pi)
    phase = rng.random()
    centre = rng.choice([(0.0, 0.0), (1e6, 1e6)]) if eps >= 1e-3 else (rng.uniform(-5, 5), 0.0)
    ring = [
        (centre[0] + radius * math.cos(phase + 2 * math.pi * i / n), centre[1] + radius * math.sin(phase + 2 * math.pi * i / n))
        for i in range(n)
    ]
    if rng.random() < 0.5:
        digits = round(-math.log10(eps))
        rounded = [(round(x, digits), round(y, digits)) for x, y in ring]
        ring = [p for i, p in enumerate(rounded) if p != rounded[i - 1]]
    return ring


DENSE = {"dense zigzag": dense_zigzag, "dense circle": dense_circle}


def dense_sets(kind, precision, count, size=1200):
    rng = random.Random("%s %d" % (kind, precision))
    for _ in range(count):
        yield DENSE[kind](rng, 10.0**-precision, size)


# ---- Planes ------------------------------------------------------------------


def rational_frame(rng):
    """An exact rotation (from an integer quaternion) and a shift: the
    origin and the two in-plane axes as exact pairs of rationals. Its normal
    a x b has a positive dominant component, so a counter-clockwise ring of
    plane coordinates runs counter-clockwise seen from that axis."""
    while True:
        w, x, y, z = (rng.randint(-9, 9) for _ in range(4))
        n = w * w + x * x + y * y + z * z
        if n == 0:
            continue
        r = [
            [Q(w * w + x * x - y * y - z * z, n), Q(2 * (x * y - w * z), n), Q(2 * (x * z + w * y), n)],
            [Q(2 * (x * y + w * z), n), Q(w * w - x * x + y * y - z * z, n), Q(2 * (y * z - w * x), n)],
            [Q(2 * (x * z - w * y), n), Q(2 * (y * z + w * x), n), Q(w * w - x * x - y * y + z * z, n)],
        ]
        a = [r[0][0], r[1][0], r[2][0]]
        b = [r[0][1], r[1][1], r[2][1]]
        normal = [r[0][2], r[1][2], r[2][2]]
        big = max(range(3), key=lambda i: abs(normal[i]))
        if sorted(abs(c) for c in normal)[-2] > abs(normal[big]) * Q(9, 10):
            continue  # near a tie of the axes, where the world plane is a matter of rounding
        if normal[big] < 0:
            b = [-c for c in b]
        origin = [Q(rng.randint(-50, 50)) for _ in range(3)]
        return origin, a, b


WORLD_FRAMES = {
    "z = 5": ([Q(0), Q(0), Q(5)], [Q(1), Q(0), Q(0)], [Q(0), Q(1), Q(0)]),
    "x = 7": ([Q(7), Q(0), Q(0)], [Q(0), Q(1), Q(0)], [Q(0), Q(0), Q(1)]),
    "y = -2": ([Q(0), Q(-2), Q(0)], [Q(0), Q(0), Q(1)], [Q(1), Q(0), Q(0)]),
}


def lift(frame, points):
    """Plane coordinates to 3D points, each coordinate rounded once."""
    origin, a, b = frame
    out = []
    for u, v in points:
        u, v = Q(u), Q(v)
        out.append(P3(*(float(origin[i] + a[i] * u + b[i] * v) for i in range(3))))
    return out


def flatten(frame, points):
    """3D points to their exact coordinates in the frame's plane."""
    origin, a, b = frame
    out = []
    for p in points:
        d = [Q(p.x) - origin[0], Q(p.y) - origin[1], Q(p.z) - origin[2]]
        out.append((sum(d[i] * a[i] for i in range(3)), sum(d[i] * b[i] for i in range(3))))
    return out
