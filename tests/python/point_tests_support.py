"""Rings users have, for the tests of contains and is_on_boundary, and exact
oracles for the points near them.

The rings: circle buffers (a point's buffer, vertices on a circle), squares
turned at random with every edge digitised, a square with one digitised
edge, pixel staircases (the outline of a pixelated disc, or an annulus with
its hole) and contours (marching squares over a smooth field). Each is
counter-clockwise; holes are clockwise.

The oracles take the rings a polygon keeps (cleaning_support.kept_rings)
and decide in exact arithmetic: the distance from a point to the nearest
edge, compared with the tolerance, and whether the point lies inside by
the even-odd rule.
"""
import math
import random
from fractions import Fraction as Q

# ---- Rings ---------------------------------------------------------------------


def circle(rng, radius, per_quarter, centre, clockwise=False):
    """A buffer about centre: 4 * per_quarter vertices on the circle, from a
    random phase."""
    n = 4 * per_quarter
    phase = rng.uniform(0, 2 * math.pi)
    ring = [
        (centre[0] + radius * math.cos(phase + 2 * math.pi * i / n), centre[1] + radius * math.sin(phase + 2 * math.pi * i / n))
        for i in range(n)
    ]
    return ring[::-1] if clockwise else ring


def digitised_square(rng, side, spacing, eps, noisy):
    """A square of the side turned at random about the origin, each edge
    carrying a vertex every `spacing`, each but the corners moved across its
    edge by 0.3 to 0.9 tolerances to either side where noisy."""
    angle = rng.uniform(0, 2 * math.pi)
    c, s = math.cos(angle), math.sin(angle)
    corners = [(0, 0), (side, 0), (side, side), (0, side)]
    per_edge = max(2, int(side / spacing))
    ring = []
    for e in range(4):
        (x0, y0), (x1, y1) = corners[e], corners[(e + 1) % 4]
        nx, ny = -(y1 - y0) / side, (x1 - x0) / side
        for j in range(per_edge):
            t = j / per_edge
            h = 0 if j == 0 or not noisy else rng.uniform(0.3, 0.9) * eps * rng.choice((-1, 1))
            x, y = x0 + (x1 - x0) * t + nx * h, y0 + (y1 - y0) * t + ny * h
            ring.append((c * x - s * y, s * x + c * y))
    return ring


def one_digitised_edge(rng, quarter, eps):
    """The square 10 x 10 whose right edge carries a vertex every 0.05, each
    moved across it by up to 0.8 tolerances, turned by `quarter` quarter
    turns about the origin (exactly)."""
    ring = [(0.0, 0.0)] + [(10 + rng.uniform(-0.8, 0.8) * eps, 0.05 * j) for j in range(200)]
    ring[1] = (10.0, 0.0)
    ring += [(10.0, 10.0), (0.0, 10.0)]
    for _ in range(quarter):
        ring = [(-y, x) for x, y in ring]
    return ring


def pixel_disc(rng, radius, step, centre, clockwise=False):
    """The outline of the pixels of the given step whose centres lie within
    the radius of centre, wobbled a little row by row: up the right side of
    each row, down the left. Collinear and repeated vertices stay."""
    rows = int(radius / step)
    spans = []
    for j in range(-rows, rows):
        yc = (j + 0.5) * step
        half = math.sqrt(max(0.0, radius * radius - yc * yc)) * rng.uniform(0.97, 1.0)
        cells = max(1, int(half / step))
        spans.append((j, -cells, cells))
    ring = []
    for j, _, r in spans:
        ring += [(centre[0] + r * step, centre[1] + j * step), (centre[0] + r * step, centre[1] + (j + 1) * step)]
    for j, l, _ in reversed(spans):
        ring += [(centre[0] + l * step, centre[1] + (j + 1) * step), (centre[0] + l * step, centre[1] + j * step)]
    return ring[::-1] if clockwise else ring


def contour(rng, size, step, centre):
    """The largest closed ring of marching squares over a grid of the step
    through a field of three bumps about centre, at the level 0.5; the
    vertices interpolated on the grid's edges."""
    bumps = [
        (rng.uniform(-0.2, 0.2) * size, rng.uniform(-0.2, 0.2) * size, rng.uniform(0.25, 0.4) * size)
        for _ in range(3)
    ]

    def f(x, y):
        return sum(math.exp(-((x - bx) ** 2 + (y - by) ** 2) / (2 * w * w)) for bx, by, w in bumps)

    n = int(size / step)
    grid = [[f((i - n) * step, (j - n) * step) - 0.5 for j in range(2 * n + 1)] for i in range(2 * n + 1)]

    def crossing(a, b):
        (ia, ja), (ib, jb) = a, b
        fa, fb = grid[ia][ja], grid[ib][jb]
        t = fa / (fa - fb)
        x = (ia + t * (ib - ia) - n) * step
        y = (ja + t * (jb - ja) - n) * step
        return (centre[0] + x, centre[1] + y)

    # Each cell's segments run with the field's high side on their left.
    links = {}
    for i in range(2 * n):
        for j in range(2 * n):
            corners = [(i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1)]
            inside = [grid[a][b] > 0 for a, b in corners]
            cuts = [e for e in range(4) if inside[e] != inside[(e + 1) % 4]]
            if len(cuts) == 4:
                cuts = [0, 1, 2, 3] if inside[0] else [1, 2, 3, 0]
            for s in range(0, len(cuts), 2):
                e0, e1 = cuts[s], cuts[s + 1]
                k0 = tuple(sorted((corners[e0], corners[(e0 + 1) % 4])))
                k1 = tuple(sorted((corners[e1], corners[(e1 + 1) % 4])))
                if not inside[e0]:
                    k0, k1 = k1, k0
                links[k1] = k0
    rings, seen = [], set()
    for start in links:
        if start in seen:
            continue
        ring, key = [], start
        while key not in seen and key in links:
            seen.add(key)
            ring.append(crossing(*key))
            key = links[key]
        rings.append(ring)
    ring = max(rings, key=len)
    if twice_area(ring) < 0:
        ring.reverse()
    return ring


def twice_area(ring):
    return sum(ring[i - 1][0] * ring[i][1] - ring[i][0] * ring[i - 1][1] for i in range(len(ring)))


def rounded(ring, decimals):
    return [tuple(round(c, decimals) for c in p) for p in ring]


def every_start(ring):
    return [ring[s:] + ring[:s] for s in range(len(ring))]


def seeded_rings(family, precision):
    """(outer ring, holes) of the family, seeded by its name and the precision."""
    rng = random.Random("%s %d" % (family, precision))
    eps = 10.0**-precision
    out = []
    if family == "circle buffers":
        for radius, per_quarter, holed in ((0.2, 16, False), (1.0, 64, False), (20.0, 32, True)):
            radius *= rng.uniform(0.8, 1.2)
            centre = rng.choice([(0.0, 0.0), (rng.uniform(3e5, 7e5), rng.uniform(4e6, 6e6))])
            outer = circle(rng, radius, per_quarter, centre)
            holes = [circle(rng, 0.4 * radius, per_quarter // 2, centre, clockwise=True)] if holed else []
            if rng.random() < 0.5:
                outer, holes = rounded(outer, precision), [rounded(h, precision) for h in holes]
            out.append((outer, holes))
    elif family == "turned digitised squares":
        for noisy in (False, True):
            side = max(500 * eps, 0.01) * rng.uniform(0.8, 1.2)
            ring = digitised_square(rng, side, side / 50, eps, noisy)
            out.append((ring if noisy else rounded(ring, precision), []))
    elif family == "one digitised edge":
        out = [(one_digitised_edge(rng, quarter, eps), []) for quarter in range(4)]
    elif family == "pixel staircases":
        step = 0.1 if precision == 2 else 0.01
        out.append((pixel_disc(rng, 20 * step, step, (0.0, 0.0)), []))
        centre = (rng.uniform(-1, 1), rng.uniform(-1, 1))
        out.append((pixel_disc(rng, 18 * step, step, centre), [pixel_disc(rng, 8 * step, step, centre, True)]))
    else:
        size = max(300 * eps, 0.3)
        out.append((contour(rng, size, size / 20, (rng.uniform(-1, 1), rng.uniform(-1, 1))), []))
    return out


FAMILIES = ["circle buffers", "turned digitised squares", "one digitised edge", "pixel staircases", "contours"]


# ---- Planes --------------------------------------------------------------------


def floor(height):
    """The plane z = height, axes x and y."""
    return ((0.0, 0.0, height), (1.0, 0.0, 0.0), (0.0, 1.0, 0.0))


def roof(rng, pitch=30):
    """A roof face pitched `pitch` degrees, its ridge at a random bearing:
    the first axis level, the second rising; seen from +z the plane's
    coordinates keep their turn."""
    bearing = rng.uniform(0, 2 * math.pi)
    c, s = math.cos(math.radians(pitch)), math.sin(math.radians(pitch))
    a = (math.cos(bearing), math.sin(bearing), 0.0)
    b = (-math.sin(bearing) * c, math.cos(bearing) * c, s)
    origin = (rng.uniform(-100, 100), rng.uniform(-100, 100), rng.uniform(0, 30))
    return (origin, a, b)


def lift(frame, p):
    o, a, b = frame
    return tuple(o[i] + a[i] * p[0] + b[i] * p[1] for i in range(3))


def flatten(frame, q, exactly=True):
    """The plane coordinates of a 3D point, its offset from the origin along
    each axis (the axes are unit to the rounding): exactly on the doubles,
    or in floats."""
    o, a, b = frame
    if not exactly:
        d = [q[i] - o[i] for i in range(3)]
        return (sum(d[i] * a[i] for i in range(3)), sum(d[i] * b[i] for i in range(3)))
    d = [Q(q[i]) - Q(o[i]) for i in range(3)]
    return (sum(d[i] * Q(a[i]) for i in range(3)), sum(d[i] * Q(b[i]) for i in range(3)))


# ---- Exact oracles ---------------------------------------------------------------


class Exact:
    """Exact answers for points about rings: `rings` holds their vertices in
    floats (the plane coordinates of 3D vertices, rounded) and exact(r, i)
    gives vertex i of ring r exactly. Floats pick the edges near a point;
    Fractions decide."""

    def __init__(self, rings, exact):
        self.exact = exact
        self.cache = {}
        self.edges = []
        for r, ring in enumerate(rings):
            n = len(ring)
            for i in range(n):
                (ax, ay), (bx, by) = ring[i - 1], ring[i]
                dx, dy = bx - ax, by - ay
                box = (min(ax, bx), max(ax, bx), min(ay, by), max(ay, by))
                self.edges.append((ax, ay, bx, by, dx, dy, dx * dx + dy * dy, (r, (i - 1) % n), (r, i), box))

    def vertex(self, key):
        if key not in self.cache:
            self.cache[key] = self.exact(*key)
        return self.cache[key]

    def near(self, p, eps):
        """Whether p (a pair of Fractions) lies within eps of an edge, exactly:
        floats rule out the edges whose boxes lie farther (by a margin far
        beyond their rounding), Fractions measure the others."""
        px, py = float(p[0]), float(p[1])
        r = 1.5 * eps
        limit = Q(eps) ** 2
        for _, _, _, _, _, _, _, ka, kb, (x0, x1, y0, y1) in self.edges:
            if px < x0 - r or px > x1 + r or py < y0 - r or py > y1 + r:
                continue
            if _segment_distance_sq(p, self.vertex(ka), self.vertex(kb)) <= limit:
                return True
        return False

    def inside(self, p):
        """Even-odd ray casting to the right over all rings, exactly: an edge
        counts where it spans p's height, half open at its upper end, and
        meets the ray beyond p."""
        x, y = p
        xf, yf = float(x), float(y)
        margin = 1e-9 * (1 + abs(xf) + abs(yf))
        inside = False
        for ax, ay, bx, by, _, _, _, ka, kb, (_, _, y0, y1) in self.edges:
            if y0 > yf + margin or y1 < yf - margin:
                continue
            if y0 < yf - margin and y1 > yf + margin:
                # Clearly spanning: the crossing in floats, where it lies
                # clear of p beyond its rounding.
                cross = ax + (yf - ay) * (bx - ax) / (by - ay)
                if abs(cross - xf) > margin * (1 + abs(bx - ax) / abs(by - ay)):
                    inside ^= xf < cross
                    continue
            (x1, y1), (x2, y2) = self.vertex(ka), self.vertex(kb)
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                inside = not inside
        return inside

    def allowed_on_boundary(self, p, eps):
        """Whether the boundary test may hold p although it lies farther than
        eps from every edge: within eps of a vertex on each axis (of the
        plane's own axes in 3D, so within eps times the square root of 2 on
        these), or on an edge's line within eps (as a distance) up to eps
        times its length beyond an end (the slack along a segment)."""
        px, py = float(p[0]), float(p[1])
        slack = eps * (1 + 1e-9)
        for ax, ay, bx, by, dx, dy, dd, _, _, _ in self.edges:
            if min(math.hypot(px - ax, py - ay), math.hypot(px - bx, py - by)) <= math.sqrt(2) * slack:
                return True
            length = math.sqrt(dd)
            wx, wy = px - ax, py - ay
            along = (wx * dx + wy * dy) / length
            across = abs(wx * dy - wy * dx) / length
            if across <= slack and -slack * length <= along <= length * (1 + slack):
                return True
        return False


def _segment_distance_sq(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    dd = dx * dx + dy * dy
    t = Q(0) if dd == 0 else max(Q(0), min(Q(1), ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / dd))
    ex, ey = p[0] - a[0] - t * dx, p[1] - a[1] - t * dy
    return ex * ex + ey * ey


def probes(rng, rings, eps, count):
    """Points 1.01 to 40 tolerances off the rings: off an edge along its
    normal, to either side, or off a vertex in any direction; the distance
    drawn evenly on a log scale."""
    edges = [(r[i - 1], r[i]) for r in rings for i in range(len(r))]
    edges = [(a, b) for a, b in edges if a != b]
    out = []
    for _ in range(count):
        h = eps * math.exp(rng.uniform(math.log(1.01), math.log(40)))
        a, b = rng.choice(edges)
        if rng.random() < 0.75:
            t = rng.random()
            length = math.dist(a, b)
            nx, ny = -(b[1] - a[1]) / length, (b[0] - a[0]) / length
            side = rng.choice((-1, 1))
            out.append((a[0] + t * (b[0] - a[0]) + side * h * nx, a[1] + t * (b[1] - a[1]) + side * h * ny))
        else:
            angle = rng.uniform(0, 2 * math.pi)
            out.append((a[0] + h * math.cos(angle), a[1] + h * math.sin(angle)))
    return out
