"""How make cleans digitised and nearly degenerate rings, against exact
answers on seeded data, in 2D and in 3D (in a plane z = c and in tilted
planes), at precisions 2 to 6.

Digitised data puts many vertices along an edge, each a fraction of the
tolerance off its line: make may drop those (the ring still passes within a
few tolerances of them) but must keep the corners, whose two legs can be
short. A 3D polygon's plane must hold the ring that make accepted, within
the band of its coplanarity test, and face the side from which the outer
ring runs counter-clockwise, even where the first three vertices kept lie
close together and tilt the plane through them. Thin rings near a line,
which make may accept, must still have a positive area and a convex hull.
And a spike whose way back, or second tip, lies within the tolerance of its
line must leave no tip from any start vertex, so that every start answers
the same.

Rings lie near the origin and at map coordinates (5e5 to 2e6 off), and in
3D in planes shifted up to 100 off; many are given rounded at the
precision, as text gives them. The exact answers are those of the doubles
given (fractions.Fraction, or integers over a common power of two for rings
of thousands of vertices), so the only error left is the library's own; the
cleaning may move the area by half a tolerance for each vertex it drops and
by a repeat's share of an edge (cleaning_support.area_bound).
"""
import bisect
import math
import random
from fractions import Fraction as Q

import pytest

import _kelvra as k
from cleaning_support import (
    FLAT_FRAME,
    NEAR_SPIKES,
    area_bound,
    exact_area,
    exact_vector_area,
    kept_rings,
    lift,
    near_spiked,
    random_frame,
    star,
)

P2, P3 = k.Point2D, k.Point3D


# ---- Vectors of 2 or 3 coordinates ---------------------------------------------


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def norm(a):
    return math.sqrt(dot(a, a))


def cross_length(u, v):
    """|u x v|, of 2D vectors the absolute z component."""
    if len(u) == 2:
        return abs(u[0] * v[1] - u[1] * v[0])
    return norm((u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]))


def segment_distance(p, a, b):
    d, w = sub(b, a), sub(p, a)
    dd = dot(d, d)
    t = 0.0 if dd == 0 else max(0.0, min(1.0, dot(w, d) / dd))
    return norm(tuple(wi - t * di for wi, di in zip(w, d)))


def ring_distance(p, ring):
    """The distance from p to the nearest edge of the ring."""
    return min(segment_distance(p, ring[i - 1], ring[i]) for i in range(len(ring)))


def coords_of(p):
    return (p.x, p.y) if isinstance(p, P2) else (p.x, p.y, p.z)


def point(c):
    return P2(*c) if len(c) == 2 else P3(*c)


def vertices(polygon):
    return [coords_of(p) for p in polygon.to_points()]


def make(rings):
    """The polygon of rings of coordinate tuples, the first the outer ring."""
    cls = k.Polygon2D if len(rings[0][0]) == 2 else k.Polygon3D
    outer = [point(c) for c in rings[0]]
    holes = [[point(c) for c in r] for r in rings[1:]]
    return cls.make(outer, holes) if holes else cls.make(outer)


def perimeter(ring):
    return sum(math.dist(ring[i - 1], ring[i]) for i in range(len(ring)))


def rounded(c, precision):
    """The coordinates as text at the precision gives them."""
    return tuple(round(x, precision) for x in c)


# ---- Exact oracles -------------------------------------------------------------


def half_shadow(rings):
    """Half the length of the rings' exact vector area (2D: the absolute
    signed area), as a float."""
    if len(rings[0][0]) == 2:
        return abs(float(exact_area(rings)))
    return math.sqrt(float(sum(c * c for c in exact_vector_area(rings)))) / 2


def scaled_ints(ring):
    """The ring's coordinates as integers over one power of two, and that
    denominator: exact sums of thousands of vertices without Fractions."""
    ratios = [[x.as_integer_ratio() for x in p] for p in ring]
    den = max(d for p in ratios for _, d in p)
    return [[n * (den // d) for n, d in p] for p in ratios], den


def exact_shadow_fast(ring):
    """Twice the ring's exact signed area (2D) or vector area (3D), exactly."""
    p, den = scaled_ints(ring)
    if len(ring[0]) == 2:
        twice = sum(p[i - 1][0] * p[i][1] - p[i][0] * p[i - 1][1] for i in range(len(p)))
        return [Q(twice, den * den)]
    total = [0, 0, 0]
    for (x0, y0, z0), (x1, y1, z1) in zip(p[-1:] + p[:-1], p):
        total[0] += y0 * z1 - z0 * y1
        total[1] += z0 * x1 - x0 * z1
        total[2] += x0 * y1 - y0 * x1
    return [Q(c, den * den) for c in total]


def plane_misses(plane, points, bound):
    """The points that lie farther than bound from the plane, measured
    exactly on the doubles with the plane's normal taken as unit (where
    the rounded distance comes within 1 % of the bound: its rounding is
    some 1e-12 at these coordinates)."""
    nf, of = coords_of(plane.normal), coords_of(plane.origin)
    near = [p for p in points if abs(dot(sub(p, of), nf)) >= 0.99 * bound * norm(nf)]
    n = [Q(c) for c in nf]
    o = [Q(c) for c in of]
    limit = Q(bound) ** 2 * sum(c * c for c in n)
    return [p for p in near if sum((Q(c) - oc) * nc for c, oc, nc in zip(p, o, n)) ** 2 > limit]


def check_hull(polygon, what):
    """convex_hull raises nothing, has a positive area and only vertices of
    the polygon's outer ring."""
    hull = polygon.convex_hull()
    assert hull.area() > 0, what
    assert set(vertices(hull)) <= set(vertices(polygon)), what
    return hull


# ---- The ring test: collinear triples and tips ----------------------------------


def ring_collinear(a, m, p, eps):
    """The ring cleaning's collinear test: the cross product within eps and,
    for a triangle whose sides are all shorter than 1, its height over the
    longest side within eps too."""
    c = cross_length(sub(m, a), sub(p, a))
    if c > eps:
        return False
    longest = max(math.dist(a, m), math.dist(m, p), math.dist(a, p))
    return longest >= 1 or c <= eps * longest


def tips(ring, eps):
    """The vertices of the closed ring that are the middle of a collinear
    triple at which the ring turns back."""
    out = []
    for i in range(len(ring)):
        a, m, p = ring[i - 2], ring[i - 1], ring[i]
        if ring_collinear(a, m, p, eps):
            u, w = sub(m, a), sub(p, a)
            if dot(u, w) < -eps or norm(w) < norm(u) - eps:
                out.append(m)
    return out


# ---- Planes ----------------------------------------------------------------------


def frame_normal(frame):
    _, a, b = frame
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def lift_off(frame, p, h):
    """The plane point p lifted by the frame, then moved h off the plane."""
    n = frame_normal(frame)
    return tuple(c + h * nc for c, nc in zip(lift(frame, p), n))


def frame_for(rng, space, shift):
    """None for 2D, a plane z = c (c a decimal of the precisions) or a tilted
    frame."""
    if space == "2D":
        return None
    if space == "3D flat":
        return ((0, 0, round(rng.uniform(-shift, shift), 2)),) + FLAT_FRAME[1:]
    return random_frame(rng, shift)


# ---- Squares and stars with a digitised first edge ------------------------------

SPACES = ["2D", "3D flat", "3D tilted"]


def corners_of(rng, size):
    """A counter-clockwise square of the size, or a star of 5 or 6 points
    that size across."""
    if rng.random() < 0.5:
        return [(0, 0), (size, 0), (size, size), (0, size)]
    m = rng.choice([5, 6])
    r1 = size / 2
    r2 = r1 * rng.uniform(0.4, 0.6)
    return [
        ((r1, r2)[i % 2] * math.cos(math.pi * i / m), (r1, r2)[i % 2] * math.sin(math.pi * i / m))
        for i in range(2 * m)
    ]


def digitised_first_edge(rng, corners, eps, off_plane):
    """Plane points and heights off the plane: the corners, with 2 to 6
    vertices between the first two, 0.3 to 3 tolerances across that edge's
    line (and, off_plane, up to 0.8 tolerances off the plane)."""
    (u0, v0), (u1, v1) = corners[0], corners[1]
    length = math.hypot(u1 - u0, v1 - v0)
    nu, nv = -(v1 - v0) / length, (u1 - u0) / length
    count = rng.randint(2, 6)
    ring = [(corners[0], 0.0)]
    for j in range(1, count + 1):
        t = j / (count + 1)
        off = rng.uniform(0.3, 3) * eps * rng.choice((-1, 1))
        h = rng.uniform(-0.8, 0.8) * eps if off_plane else 0.0
        ring.append(((u0 + (u1 - u0) * t + off * nu, v0 + (v1 - v0) * t + off * nv), h))
    return ring + [(c, 0.0) for c in corners[1:]], count


def place(frame, p, h):
    return tuple(p) if frame is None else lift_off(frame, p, h)


def probes_clear_of(rng, frame, corners, given, eps, count):
    """Points in the plane within the box of the corners, at least 10
    tolerances from every edge of the ring as given."""
    us, vs = [c[0] for c in corners], [c[1] for c in corners]
    out = []
    for _ in range(20 * count):
        q = place(frame, (rng.uniform(min(us), max(us)), rng.uniform(min(vs), max(vs))), 0.0)
        if ring_distance(q, given) >= 10 * eps:
            out.append(q)
            if len(out) == count:
                break
    return out


def check_plane(polygon, outer, vector_area, eps, what):
    """The plane holds every vertex of the outer ring as given within make's
    coplanarity band and faces the side of the rings' exact vector area."""
    plane = polygon.get_plane()
    assert not plane_misses(plane, outer, 2.5 * eps * (1 + 1e-9)), what
    assert dot([Q(c) for c in coords_of(plane.normal)], vector_area) > 0, what


@pytest.mark.parametrize("space", SPACES)
@pytest.mark.parametrize("precision", [2, 3, 4, 5, 6])
def test_digitised_first_edge_keeps_plane_area_and_hull(precision, space):
    """Squares and stars 1 to 100 across with 2 to 6 vertices near their
    first edge's line (in 3D also near the plane), half of them rounded at
    the precision, half with a clockwise hole: make accepts them with the
    hole; the plane holds them and faces their side; the area is positive
    and within the cleaning's bound of the exact one; the hull is made of
    own vertices. Started at each other corner instead, the ring has such a
    plane too, answers contains and is_on_boundary the same at points 10
    tolerances clear of its edges, and is_simple the same where every kept
    edge is longer than 1 (on shorter noisy edges its tolerance may judge
    the two sets kept differently), and has the centroid and the hull area
    within the tolerance. In the plane z = c the 3D polygon keeps the
    (x, y) the 2D one keeps."""
    k.set_decimal_precision(precision)
    eps = 10.0**-precision
    rng = random.Random("digitised first edge %d %s" % (precision, space))
    compared = 0
    for trial in range(24):
        frame = frame_for(rng, space, 100)
        size = 10 ** rng.uniform(0, 2)
        corners = corners_of(rng, size)
        off_plane = space != "2D" and trial % 2 == 1
        plane_ring, count = digitised_first_edge(rng, corners, eps, off_plane)
        given = [place(frame, p, h) for p, h in plane_ring]
        is_rounded = trial % 4 < 2
        if is_rounded:
            given = [rounded(c, precision) for c in given]
        rings = [given]
        if trial % 3 == 0:
            cu = sum(c[0] for c in corners) / len(corners)
            cv = sum(c[1] for c in corners) / len(corners)
            s = 0.1 * size
            square = ((cu - s, cv - s), (cu - s, cv + s), (cu + s, cv + s), (cu + s, cv - s))
            hole = [place(frame, p, 0.0) for p in square]
            rings.append([rounded(c, precision) for c in hole] if is_rounded else hole)
        what = (precision, space, rings)

        polygon = make(rings)
        kept = kept_rings(polygon)
        assert len(kept) == len(rings), what
        if frame is not None:
            vector_area = exact_vector_area(rings)
            check_plane(polygon, given, vector_area, eps, what)
        assert polygon.area() > 0, what
        assert abs(Q(polygon.area()) - Q(half_shadow(rings))) <= area_bound(rings, eps), what
        hull = check_hull(polygon, what)

        if space == "3D flat" and not off_plane:
            flat = make([[c[:2] for c in r] for r in rings])
            assert [[c[:2] for c in r] for r in kept] == kept_rings(flat), what

        probes = probes_clear_of(rng, frame, corners, given, eps, 12)
        answers = [(polygon.contains(point(q)), polygon.is_on_boundary(point(q))) for q in probes]
        long_edges = min(math.dist(r[i - 1], r[i]) for r in kept for i in range(len(r))) > 1
        centroid = coords_of(polygon.centroid())
        # The corner after the digitised edge, and every other corner, as
        # the start.
        for start in range(count + 1, len(given)):
            other = make([given[start:] + given[:start]] + rings[1:])
            assert [(other.contains(point(q)), other.is_on_boundary(point(q))) for q in probes] == answers, (
                start,
                what,
            )
            if frame is not None:
                check_plane(other, given, vector_area, eps, (start, what))
            kept_other = kept_rings(other)
            if long_edges and min(math.dist(r[i - 1], r[i]) for r in kept_other for i in range(len(r))) > 1:
                assert other.is_simple() == polygon.is_simple(), (start, what)
                compared += 1
            assert max(abs(a - b) for a, b in zip(coords_of(other.centroid()), centroid)) <= eps, (start, what)
            assert abs(other.convex_hull().area() - hull.area()) <= eps, (start, what)
    assert compared > 20


# ---- Thin rings near a line -------------------------------------------------------


def thin_ring(rng, dim, precision):
    """4 to 8 vertices within 3 tolerances of a random line, spread over 10
    to 100 of it, some with a pin (out along the line and back to the same
    vertex); half of the rings rounded at the precision."""
    eps = 10.0**-precision
    d = [rng.gauss(0, 1) for _ in range(dim)]
    scale = norm(d)
    d = [c / scale for c in d]
    origin = [rng.uniform(-100, 100) for _ in range(dim)]
    length = rng.uniform(10, 100)
    ring = []
    for _ in range(rng.randint(4, 8)):
        across = [rng.gauss(0, 1) for _ in range(dim)]
        along = dot(across, d)
        across = [c - along * dc for c, dc in zip(across, d)]
        h = rng.uniform(0, 3) * eps / norm(across)
        t = rng.uniform(0, length)
        p = tuple(o + t * dc + h * ac for o, dc, ac in zip(origin, d, across))
        ring.append(p)
        if rng.random() < 0.2:
            s = rng.uniform(-3, 3)
            ring += [tuple(c + s * dc for c, dc in zip(p, d)), p]
    return [rounded(c, precision) for c in ring] if rng.random() < 0.5 else ring


@pytest.mark.parametrize("dim", [2, 3])
@pytest.mark.parametrize("precision", [2, 3])
def test_thin_rings_make_accepts_have_area_and_hull(precision, dim):
    """Of rings that lie within a few tolerances of a line, those make
    accepts have a positive area, and their convex hull raises nothing and
    has a positive area and only own vertices."""
    k.set_decimal_precision(precision)
    rng = random.Random("thin rings %d %d" % (precision, dim))
    accepted = 0
    for _ in range(300):
        ring = thin_ring(rng, dim, precision)
        try:
            polygon = make([ring])
        except RuntimeError as refused:
            assert str(refused).startswith("cannot create polygon"), (ring, str(refused))
            continue
        accepted += 1
        what = (precision, ring)
        assert polygon.area() > 0, what
        check_hull(polygon, what)
    assert accepted > 100


# ---- Digitised rings ---------------------------------------------------------------


def digitised(rng, corners, per_edge, eps, precision, turned, frame, offset):
    """The corners' ring (plane points) with vertices spaced along each
    edge, up to per_edge of them and at least 10 tolerances apart: turned
    by a random angle and rounded at the precision, or else moved across
    the edge by 0.3 to 0.9 tolerances (the corners stay). Returns the ring,
    shifted by the offset in the plane, in the space of the frame (2D for
    none), and the indices of the corners in it."""
    angle = rng.uniform(0, 2 * math.pi) if turned else 0.0
    cos, sin = math.cos(angle), math.sin(angle)
    ring, at_corners = [], []
    for i in range(len(corners)):
        (x0, y0), (x1, y1) = corners[i], corners[(i + 1) % len(corners)]
        length = math.hypot(x1 - x0, y1 - y0)
        nx, ny = -(y1 - y0) / length, (x1 - x0) / length
        m = max(2, min(per_edge, int(length / (10 * eps))))
        at_corners.append(len(ring))
        for j in range(m):
            x, y = x0 + (x1 - x0) * j / m, y0 + (y1 - y0) * j / m
            if not turned and j:
                h = rng.uniform(0.3, 0.9) * eps * rng.choice((-1, 1))
                x, y = x + h * nx, y + h * ny
            c = place(frame, (cos * x - sin * y + offset[0], sin * x + cos * y + offset[1]), 0.0)
            ring.append(rounded(c, precision) if turned else c)
    return ring, at_corners


def distances_to_kept(given, kept, indices, eps):
    """The distance of each given vertex at the indices to the kept ring:
    to the kept edge that spans it in the ring's order (the kept vertices
    are a subsequence of the given ones), or, where that one lies farther
    than 3 tolerances, to the nearest edge."""
    where = {c: i for i, c in enumerate(given)}
    order = sorted(where[c] for c in kept)
    out = []
    for i in indices:
        j = bisect.bisect_right(order, i)
        a, b = given[order[j - 1]], given[order[j % len(order)]]
        d = segment_distance(given[i], a, b)
        out.append(d if d <= 3 * eps else ring_distance(given[i], kept))
    return out


# (precision, the space, vertices per edge at most, square or star, turned
# and rounded or moved across): the longest rings once each, the rest with
# up to 300 vertices an edge.
DIGITISED = [
    (precision, space) + ring
    for precision in (3, 6)
    for space in ("2D and 3D flat", "3D tilted")
    for ring in (
        (3000, "square", True),
        (1000, "star", False),
        (300, "square", False),
        (300, "star", True),
        (100, "square", True),
        (100, "star", False),
    )
] + [
    (precision, "2D at map coordinates") + ring
    for precision in (3, 6)
    for ring in ((1000, "square", True), (300, "star", False))
]


@pytest.mark.parametrize("precision, space, per_edge, shape, turned", DIGITISED)
def test_digitised_rings_keep_their_corners(precision, space, per_edge, shape, turned):
    """Squares and stars 1 to 1,000 across whose edges are digitised, turned
    and rounded at the precision or moved across by up to 0.9 tolerances,
    started at a random vertex: the kept ring passes within 3 tolerances of
    every corner and of every vertex make dropped (a sample of them), and
    its area lies within 2 tolerances per unit of perimeter of the exact
    area as given. In the plane z = c the 3D polygon keeps the (x, y) the
    2D one keeps. Near the origin, at map coordinates (2D), in the plane
    z = c and in tilted planes."""
    k.set_decimal_precision(precision)
    eps = 10.0**-precision
    rng = random.Random("digitised %d %s %d %s %s" % (precision, space, per_edge, shape, turned))
    # Large enough for the edges to hold per_edge vertices 10 tolerances
    # apart.
    size = 10 ** rng.uniform(math.log10(max(1, 40 * per_edge * eps)), 3)
    if shape == "square":
        corners = [(0, 0), (size, 0), (size, size), (0, size)]
    else:
        m = rng.choice([5, 6, 7])
        r1, r2 = size / 2, size / 2 * rng.uniform(0.35, 0.6)
        corners = [
            ((r1, r2)[i % 2] * math.cos(math.pi * i / m), (r1, r2)[i % 2] * math.sin(math.pi * i / m))
            for i in range(2 * m)
        ]
    frame = frame_for(rng, {"2D and 3D flat": "3D flat", "2D at map coordinates": "2D"}.get(space, space), 100)
    far = space == "2D at map coordinates"
    offset = tuple(rng.choice((-1, 1)) * rng.uniform(5e5, 2e6) if far else 0.0 for _ in range(2))
    given, at_corners = digitised(rng, corners, per_edge, eps, precision, turned, frame, offset)
    start = rng.randrange(len(given))
    given = given[start:] + given[:start]
    at_corners = [(i - start) % len(given) for i in at_corners]
    what = (precision, space, shape, size, per_edge, turned, start)

    made = [(given, make([given]))]
    if space == "2D and 3D flat":
        plain = [c[:2] for c in given]
        made.append((plain, make([plain])))
    kept_of = [vertices(polygon) for _, polygon in made]
    if space == "2D and 3D flat":
        assert [c[:2] for c in kept_of[0]] == kept_of[1], what
    for (ring, polygon), kept in zip(made, kept_of):
        assert max(distances_to_kept(ring, kept, at_corners, eps)) <= 3 * eps, what
        kept_set = set(kept)
        dropped = [i for i in range(len(ring)) if ring[i] not in kept_set]
        sample = rng.sample(dropped, min(len(dropped), 200))
        assert max(distances_to_kept(ring, kept, sample, eps), default=0) <= 3 * eps, what
        exact = exact_shadow_fast(ring)
        exact = abs(exact[0]) if len(exact) == 1 else Q(math.sqrt(float(sum(c * c for c in exact))))
        assert abs(Q(polygon.area()) - exact / 2) <= 2 * Q(eps) * Q(perimeter(ring)), what


# ---- Spikes near the tolerance, from every start -----------------------------------

SPIKE_KINDS = NEAR_SPIKES + ["second tip"]
START_SPACES = ["2D near the origin", "2D at map coordinates", "3D flat", "3D tilted"]


def spiked_for_starts(rng, kind, space, eps):
    """A star with a spike of the kind, in plane coordinates, and the frame
    that places it (None in 2D)."""
    far = space == "2D at map coordinates"
    centre = tuple(rng.choice((-1, 1)) * rng.uniform(5e5, 2e6) if far else rng.uniform(-5, 5) for _ in range(2))
    while True:
        base = star(rng, rng.randint(4, 8), rng.uniform(2, 20), centre, eps)
        made = near_spiked(rng, base, kind, eps)
        if made is not None:
            break
    frame = None if space.startswith("2D") else frame_for(rng, space, 100)
    return made, frame


def spike_cases(precision, space, trials, plane=False):
    """Seeded spiked rings in the space: (the kind, the ring, and points on
    the spike's line from 10 % to 90 % of the way from its tip to b, each
    at least the tolerance times the longest edge, plus 5 tolerances, from
    every vertex); with `plane`, also the ring and the points in the
    plane's coordinates."""
    eps = 10.0**-precision
    rng = random.Random("spikes from every start %d %s" % (precision, space))
    for trial in range(trials):
        kind = SPIKE_KINDS[trial % len(SPIKE_KINDS)]
        (plane_ring, tip, corner), frame = spiked_for_starts(rng, kind, space, eps)
        given = [place(frame, p, 0.0) for p in plane_ring]
        longest = max(math.dist(given[i - 1], given[i]) for i in range(len(given)))
        probes, flat = [], []
        for t in (0.1, 0.3, 0.5, 0.7, 0.9):
            p, q = plane_ring[tip], plane_ring[corner]
            f = (p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1]))
            c = place(frame, f, 0.0)
            if min(math.dist(c, v) for v in given) >= eps * longest + 5 * eps:
                probes.append(c)
                flat.append(f)
        if plane:
            yield kind, given, probes, plane_ring, flat
        else:
            yield kind, given, probes


def from_every_start(given):
    for start in range(len(given)):
        ring = given[start:] + given[:start]
        yield ring, make([ring])


@pytest.mark.parametrize("space", START_SPACES)
@pytest.mark.parametrize("precision", [3, 6])
def test_spikes_near_the_tolerance_leave_no_tip_from_any_start(precision, space):
    """Stars with a spike whose way back has a vertex near its line, whose
    tip has a companion a few tolerances away, or that has a second tip
    short of the first, started at every vertex in turn: make keeps no tip
    (no triple collinear by the ring's test at which the ring turns back),
    keeps the area positive and within the cleaning's bound of the exact
    one, and every start answers is_simple the same."""
    k.set_decimal_precision(precision)
    eps = 10.0**-precision
    for kind, given, _ in spike_cases(precision, space, 30):
        exact = Q(half_shadow([given]))
        bound = area_bound([given], eps)
        simple = set()
        for ring, polygon in from_every_start(given):
            what = (precision, space, kind, ring)
            assert not tips(vertices(polygon), eps), what
            assert polygon.area() > 0, what
            assert abs(Q(polygon.area()) - exact) <= bound, what
            simple.add(polygon.is_simple())
        assert len(simple) == 1, (precision, space, kind, given)


def clear_of_the_tolerance(flat_ring, f, eps):
    """Whether the point (plane coordinates) makes with every edge of the
    closed ring a cross product clearly within the tolerance or clearly
    beyond it: near the tolerance the answer of an edge test rests on the
    rounding of coordinates, which in 3D are the plane's, whose axes follow
    the first edge kept."""
    for i in range(len(flat_ring)):
        a, b = flat_ring[i - 1], flat_ring[i]
        cr = abs(Q(b[0] - a[0]) * Q(f[1] - a[1]) - Q(b[1] - a[1]) * Q(f[0] - a[0]))
        if Q(eps) / 4 < cr < 4 * Q(eps):
            return False
    return True


@pytest.mark.parametrize("space", START_SPACES)
@pytest.mark.parametrize("precision", [3, 6])
def test_spike_lines_answer_the_same_from_every_start(precision, space):
    """The spiked stars started at every vertex in turn answer contains and
    is_on_boundary the same at points on the spike's line clear of every
    vertex. In 3D is_on_boundary answers so, and as the 2D polygon of the
    plane's coordinates started at the same vertex, at the points whose
    cross products with the edges that polygon keeps lie clear of the
    tolerance, wherever the 3D ring keeps as many vertices as it does.
    (There contains takes a point within the tolerance of a vertex's height
    on the plane's second axis, which follows the first edge; and a tip's
    companion within the tolerance of it on both plane axes, but not on
    every world axis, by which repeats are told in space, leaves the 3D
    ring a sliver about a tolerance wide where the 2D one drops it; and an
    edge whose ends lie within the tolerance of each other on both plane
    axes has no segment there, and its ends count as one.)"""
    k.set_decimal_precision(precision)
    eps = 10.0**-precision
    probed = 0
    for kind, given, probes, plane_ring, flat in spike_cases(precision, space, 60, plane=True):
        what = (precision, space, kind, given, probes)
        if not space.startswith("3D"):
            probed += len(probes)
            answers = set()
            for _, polygon in from_every_start(given):
                answers.add(tuple((polygon.contains(point(c)), polygon.is_on_boundary(point(c))) for c in probes))
            assert len(answers) == 1, what + (answers,)
            continue
        starts = list(zip(from_every_start(given), from_every_start(plane_ring)))
        if any(p3.size() != p2.size() for (_, p3), (_, p2) in starts):
            continue
        kept = vertices(starts[0][0][1])
        if any(math.dist(kept[i - 1], kept[i]) <= math.sqrt(2) * eps for i in range(len(kept))):
            continue  # an edge the plane's coordinates may take for too short
        chosen = [
            i for i, f in enumerate(flat) if all(clear_of_the_tolerance(vertices(p2), f, eps) for _, (_, p2) in starts)
        ]
        probed += len(chosen)
        answers = set()
        for (_, p3), (_, p2) in starts:
            on3 = tuple(p3.is_on_boundary(point(probes[i])) for i in chosen)
            on2 = tuple(p2.is_on_boundary(P2(*flat[i])) for i in chosen)
            assert on3 == on2, what + (on3, on2)
            answers.add(on3)
        assert len(answers) == 1, what + (answers,)
    assert probed > 100


# Rings at 3 decimals whose point tests in 3D answered, from one start, for
# another ring than the one make keeps: the flattened ring let the first
# vertex stand for a companion that the other starts keep, which lies
# within the tolerance of it on both plane axes, though not on the world
# axes. (the ring, the start, the point, the answer) At z = 0 the answer is
# that of Polygon2D of the same (x, y) from every start (which keeps the
# same vertices).
POINT_TEST_CASES = {
    # The last vertex lies 1.2 tolerances from the first in space (1.05 on
    # y), within 0.95 on both plane axes: the flattened ring dropped it, and
    # its edge 4 -> 0 runs on the line of edge 0 -> 1, through the point,
    # which lies 0.24 tolerances from edge 4 -> 5 as kept (a cross product
    # of 1.9 tolerances).
    "vertex merged in the plane's coordinates": (
        [(0, 0, 0), (1.875, -4.635, 0), (-1.125, -5.635, 0), (0, -8.416, 0), (3, -7.416, 0), (0.0006, 0.00105, 0)],
        0,
        (2.25, -5.562, 0),
        (True, False),
    ),
    # A spike kept as a sliver in a tilted plane: the point lies on edge
    # 0 -> 1 (within 1e-14), 0.88 tolerances from the line of edge 2 -> 3;
    # from vertex 2 the flattened ring lost its last vertex, 1, which lies
    # 1.02 tolerances from vertex 2 in space (1.013 on y).
    "on a kept edge of a sliver": (
        [
            (2.6943451511332346, -60.869707538710315, 10.084156414525058),
            (-5.239910092328983, -63.74741346390221, 7.1687205233465505),
            (-5.239830393658761, -63.74842673554252, 7.168699248545913),
            (20.205536986422064, -54.51850519453248, 16.518630175119075),
            (18.30917235807272, -41.21110437808191, 16.500772927143938),
            (3.4112429424798094, -44.093517176190346, 11.14884250464623),
        ],
        2,
        (-2.6953653844538765, -62.824522636965234, 8.103711488523803),
        (True, True),
    ),
}


@pytest.mark.parametrize("case", list(POINT_TEST_CASES))
def test_3d_point_tests_from_every_start(case):
    """Every start of these rings keeps every vertex and gives the answer,
    as Polygon2D does from every start in the plane z = 0; in the tilted
    plane the point lies on the kept edge."""
    ring, _, at, want = POINT_TEST_CASES[case]
    for s in range(len(ring)):
        polygon = make([ring[s:] + ring[:s]])
        assert polygon.size() == len(ring), (case, s)
        assert (polygon.contains(P3(*at)), polygon.is_on_boundary(P3(*at))) == want, (case, s)
    if ring[0][2] == 0:
        for s in range(len(ring)):
            flat = make([[c[:2] for c in ring[s:] + ring[:s]]])
            assert flat.size() == len(ring), (case, s)
            assert (flat.contains(P2(*at[:2])), flat.is_on_boundary(P2(*at[:2]))) == want, (case, s)
    else:
        assert k.LineSegment3D.make(P3(*ring[0]), P3(*ring[1])).contains(P3(*at)), case
