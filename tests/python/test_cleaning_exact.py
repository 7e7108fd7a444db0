"""How make cleans rings and paths, against exact answers on seeded data.

Star-shaped rings 3 to 100 across, in 2D near the origin and at map
coordinates (up to 5e6 off), and in 3D in the plane z = 0 and in randomly
tilted planes (a rotation and a shift up to 1,000). Given with a spike, make
must drop it and not the corner after its tip: the polygon keeps the area,
the centroid and the inside of the ring as given. Given closed, or with a
vertex repeated within the tolerance, make must drop the repeat and answer
as for the ring without it. Paths of 4 to 12 points, near the origin and at
1e6 and 1e8, get a point repeated within the tolerance, which make must drop
wherever it comes, keeping every other vertex.

The exact answers are those of the rings' plane coordinates, which in 2D and
in the plane z = 0 are the very doubles the objects hold. Lifting them into
a tilted plane rounds each coordinate, which moves a vertex by up to a few
units in the last place of the largest coordinate, and an area by up to
that times the perimeter (0.8 times it is the worst seen); the flattening
that measures a 3D polygon rounds its centroid by up to about 20 such units.
"""
import math
import random
from fractions import Fraction as Q

import pytest

import _kelvra as k
from cleaning_support import (
    FLAT_FRAME,
    NEAR_SPIKES,
    REPEATS,
    SPIKES,
    area_bound,
    area_close,
    exact_area,
    exact_centroid,
    exact_vector_area,
    inside_exactly,
    kept_rings,
    lift,
    near,
    near_spiked,
    probe_in,
    random_frame,
    spiked,
    star,
    ulp,
    with_repeat,
)
from far_support import FAR, exact_path_length, path_turning_back, spacing

P2, P3 = k.Point2D, k.Point3D
PRECISIONS = [3, 6]
SPACES = ["2D near the origin", "2D at map coordinates", "3D flat", "3D tilted"]
# Bounds in units in the last place of the largest coordinate: of a tilted
# area, per unit of perimeter; of a centroid, in 2D and flat, and tilted.
AREA_LIFT_ULPS = 2
CENTROID_ULPS = 4
TILTED_CENTROID_ULPS = 64


def coords_of(p):
    return (p.x, p.y) if isinstance(p, P2) else (p.x, p.y, p.z)


class Space:
    """Where seeded rings of plane coordinates go: into 2D as they are, or
    lifted by a frame into a plane in 3D; and about which centre."""

    def __init__(self, rng, name):
        self.flat = name != "3D tilted"
        self.frame = None if name.startswith("2D") else FLAT_FRAME if self.flat else random_frame(rng, 1000)
        far = name == "2D at map coordinates"
        self.centre = tuple(
            rng.choice((-1, 1)) * rng.uniform(5e5, 5e6) if far else rng.uniform(-100, 100) for _ in range(2)
        )
        self.cls = k.Polygon2D if self.frame is None else k.Polygon3D

    def coords(self, p):
        """The coordinates in the space of the plane point p."""
        return tuple(p) if self.frame is None else lift(self.frame, p)

    def point(self, c):
        return P2(*c) if len(c) == 2 else P3(*c)

    def makes(self, rings):
        """The polygons make builds of rings of coordinates in the space: by
        both factories where there are no holes."""
        outer, holes = [self.point(c) for c in rings[0]], [[self.point(c) for c in r] for r in rings[1:]]
        return [self.cls.make(outer, holes)] + ([] if holes else [self.cls.make(outer)])

    def largest(self, rings):
        return max(abs(c) for r in rings for p in r for c in self.coords(p))

    def area_ok(self, got, rings):
        """The area against the exact area of the rings of plane coordinates."""
        if self.flat:
            return area_close(got, rings)
        perimeter = sum(math.dist(r[i - 1], r[i]) for r in rings for i in range(len(r)))
        bound = AREA_LIFT_ULPS * perimeter * ulp(self.largest(rings))
        return abs(Q(got) - exact_area(rings)) <= Q(bound)

    def centroid_ok(self, polygon, rings):
        exact = exact_centroid(rings)
        if self.frame is None:
            want, ulps = exact, CENTROID_ULPS
        else:
            want = lift(self.frame, [float(v) for v in exact])
            ulps = CENTROID_ULPS if self.flat else TILTED_CENTROID_ULPS
        error = max(abs(Q(g) - Q(w)) for g, w in zip(coords_of(polygon.centroid()), want))
        return error <= ulps * Q(ulp(self.largest(rings)))


def square_about(ring):
    """A counter-clockwise square with integer corners about the ring, with
    room around it."""
    xs, ys = [p[0] for p in ring], [p[1] for p in ring]
    h = max(max(xs) - min(xs), max(ys) - min(ys))
    x0, x1 = round(min(xs) - h), round(max(xs) + h)
    y0, y1 = round(min(ys) - h), round(max(ys) + h)
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def answers_the_corner(rng, polygon, where, rings, triangle, eps):
    """Whether a point was found in the triangle (the tip, the corner after
    it, the vertex after that) that dropping the corner would add or cut
    off, clear of where an edge's tolerance reaches: the polygon must answer
    for it as the rings as given have it. Where the corner lies on the
    tip's line (the ring reversed, turning back through a straight-on
    middle) dropping it adds nothing."""
    if abs(exact_area([triangle])) < Q(1, 100):
        return False
    longest = max(math.dist(r[i - 1], r[i]) for r in rings for i in range(len(r)))
    probe = probe_in(rng, triangle, rings, 2 * eps * longest + 10 * eps)
    if probe is None:
        return False
    p = where.point(where.coords(probe))
    assert polygon.contains(p) == inside_exactly(rings, probe), (rings, probe)
    assert not polygon.is_on_boundary(p), (rings, probe)
    return True


@pytest.mark.parametrize("space", SPACES)
@pytest.mark.parametrize("precision", PRECISIONS)
def test_spiked_rings_keep_the_shape_they_are_given(precision, space):
    """Each kind of spike, on a ring as the outer ring (by both factories)
    and reversed as a hole in a square: make keeps the ring without the
    spike; area and centroid are the exact ones of the ring as given; and a
    point in the triangle that dropping the corner after the tip would add
    or cut off is answered as the ring as given has it."""
    k.set_decimal_precision(precision)
    eps = 10.0**-precision
    rng = random.Random(f"spikes {precision} {space}")
    probed = 0
    for trial in range(48):
        kind = SPIKES[trial % len(SPIKES)]
        where = Space(rng, space)
        ring = star(rng, rng.randint(4, 10), 10 ** rng.uniform(0.5, 1.7), where.centre, eps)
        made = spiked(rng, ring, kind)
        if made is None:
            continue
        given, tip = made
        square = square_about(ring)
        # As the outer ring, and reversed as a hole, where the tip's place
        # counts from the end.
        roles = [([given], [ring], tip), ([square, given[::-1]], [square, ring[::-1]], len(given) - 1 - tip)]
        for rings, kept, tip_at in roles:
            what = (kind, rings)
            expected = where.makes([[where.coords(p) for p in r] for r in kept])[0]
            for polygon in where.makes([[where.coords(p) for p in r] for r in rings]):
                assert [coords_of(p) for p in polygon] == [where.coords(p) for p in kept[0]], what
                assert polygon.to_wkt() == expected.to_wkt(), what
                assert where.area_ok(polygon.area(), rings), (what, polygon.area())
                assert where.centroid_ok(polygon, rings), what
                assert polygon.is_simple(), what
                spiky = rings[-1]
                triangle = [spiky[(tip_at + j) % len(spiky)] for j in range(3)]
                probed += answers_the_corner(rng, polygon, where, rings, triangle, eps)
    assert probed > 100


@pytest.mark.parametrize("space", SPACES)
@pytest.mark.parametrize("precision", PRECISIONS)
def test_spikes_near_the_tolerance_leave_no_tip(precision, space):
    """A spike whose way back has a vertex near its line, or whose tip has a
    companion a few tolerances away, on a ring as the outer ring (by both
    factories) and reversed as a hole in a square: make accepts it; its area
    is that of the rings it keeps, and within the cleaning's bound of the
    exact area of the rings as given; the queries raise nothing; and a point
    in the triangle that dropping the corner after the spike would add or
    cut off is answered as the ring as given has it. A tip left behind made
    the pass of remove_collinear inside the area drop that corner."""
    k.set_decimal_precision(precision)
    eps = 10.0**-precision
    rng = random.Random(f"near spikes {precision} {space}")
    probed = 0
    for trial in range(48):
        kind = NEAR_SPIKES[trial % len(NEAR_SPIKES)]
        where = Space(rng, space)
        ring = star(rng, rng.randint(4, 10), 10 ** rng.uniform(0.5, 1.7), where.centre, eps)
        made = near_spiked(rng, ring, kind, eps)
        if made is None:
            continue
        given, tip, corner = made
        square = square_about(ring)
        last = len(given) - 1
        # Reversed, the ring comes back from the tip along the spike's first
        # edge, to the vertex before it, the corner then.
        roles = [([given], tip, corner), ([square, given[::-1]], last - tip, last - tip + 1)]
        for rings, tip_at, corner_at in roles:
            what = (kind, rings)
            coords = [[where.coords(p) for p in r] for r in rings]
            for polygon in where.makes(coords):
                kept = kept_rings(polygon)
                if where.frame is None:
                    assert area_close(polygon.area(), kept), what
                else:
                    shadow = math.sqrt(sum(float(c) ** 2 for c in exact_vector_area(kept))) / 2
                    assert abs(polygon.area() - shadow) <= 1e-12 * shadow, what
                lift_error = 4 * sum(math.dist(r[i - 1], r[i]) for r in rings for i in range(len(r)))
                lift_error *= 0 if where.flat else ulp(where.largest(rings))
                bound = area_bound(rings, eps) + Q(lift_error)
                assert abs(Q(polygon.area()) - exact_area(rings)) <= bound, (what, polygon.area())
                polygon.centroid()
                polygon.is_simple()
                for c in (c for r in coords for c in r):
                    polygon.contains(where.point(c))
                    polygon.is_on_boundary(where.point(c))
                spiky = rings[-1]
                triangle = [spiky[tip_at], spiky[corner_at], spiky[(corner_at + 1) % len(spiky)]]
                probed += answers_the_corner(rng, polygon, where, rings, triangle, eps)
    assert probed > 50


def samples(rng, rings, centre):
    """Plane points to ask about: the vertices and edge middles, points
    toward and away from the centre off each vertex, and points at random
    in the box."""
    out = [centre]
    for ring in rings:
        for a, b in zip(ring, ring[1:] + ring[:1]):
            out += [a, ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)]
            out += [tuple(c + f * (v - c) for c, v in zip(centre, a)) for f in (0.7, 1.3)]
    xs, ys = [p[0] for p in rings[0]], [p[1] for p in rings[0]]
    out += [(rng.uniform(min(xs), max(xs)), rng.uniform(min(ys), max(ys))) for _ in range(10)]
    return out


@pytest.mark.parametrize("space", SPACES)
@pytest.mark.parametrize("precision", PRECISIONS)
def test_closed_and_repeated_rings_answer_as_without(precision, space):
    """Rings given closed (on the first vertex, on a point within the
    tolerance of it, or on both), or with a vertex followed by a copy within
    the tolerance; without holes, and with a hole that has the repeat, or the
    outer ring, or both: make accepts them and builds the polygon of the
    rings without the repeats, which answers contains, is_on_boundary and
    is_simple as that one does; the area is the exact one."""
    k.set_decimal_precision(precision)
    eps = 10.0**-precision
    rng = random.Random(f"repeats {precision} {space}")
    for kind in REPEATS:
        for repeated in ("outer, no hole", "outer", "hole", "outer and hole"):
            where = Space(rng, space)
            holed = repeated != "outer, no hole"
            size = 10 ** rng.uniform(1 if holed else 0.5, 1.7)
            plain = [star(rng, rng.randint(5, 10), size, where.centre, eps)]
            if holed:
                plain.append(star(rng, rng.randint(4, 6), 0.2 * size, where.centre, eps)[::-1])
            rings = [[where.coords(p) for p in r] for r in plain]
            changed = {"outer, no hole": [0], "outer": [0], "hole": [1], "outer and hole": [0, 1]}[repeated]
            given = [with_repeat(rng, r, kind, eps) if i in changed else r for i, r in enumerate(rings)]
            what = (kind, repeated, given)
            without = where.makes(rings)[0]
            asked = [where.point(where.coords(p)) for p in samples(rng, plain, where.centre)]
            asked += [where.point(c) for r in given for c in r]  # the repeats too
            answers = [(without.contains(p), without.is_on_boundary(p)) for p in asked]
            for vertex in without:
                assert without.contains(vertex) and without.is_on_boundary(vertex), what
            assert without.is_simple(), what
            for polygon in where.makes(given):
                assert [coords_of(p) for p in polygon] == rings[0], what
                assert polygon.to_wkt() == without.to_wkt(), what
                assert where.area_ok(polygon.area(), plain), (what, polygon.area())
                assert polygon.is_simple(), what
                assert [(polygon.contains(p), polygon.is_on_boundary(p)) for p in asked] == answers, what


PATH_REPEATS = ["after the start", "after a corner", "after a straight run", "after the turn back",
                "after the return", "at the end"]


def turn_back_at(path):
    """Where the path turns back along its own line: the corner of the
    smallest cross product (every other one exceeds 100 tolerances)."""
    def turn(i):
        u = [b - a for a, b in zip(path[i - 1], path[i])]
        v = [b - a for a, b in zip(path[i], path[i + 1])]
        if len(u) == 2:
            return abs(u[0] * v[1] - u[1] * v[0])
        return math.sqrt(
            sum((u[(j + 1) % 3] * v[(j + 2) % 3] - u[(j + 2) % 3] * v[(j + 1) % 3]) ** 2 for j in range(3))
        )

    return min(range(1, len(path) - 1), key=turn)


def with_path_repeat(rng, path, kind, eps):
    """The path with a point within the tolerance of the one before it, put
    where the kind says (after a straight run: after the end of a step
    given with its middle as well)."""
    turn = turn_back_at(path)
    if kind == "after a straight run":
        i = rng.randrange(len(path) - 1)
        middle = tuple((a + b) / 2 for a, b in zip(path[i], path[i + 1]))
        path = path[: i + 1] + [middle] + path[i + 1 :]
        i += 1
    else:
        i = {
            "after the start": 0,
            "after a corner": rng.choice([j for j in range(1, len(path) - 1) if j != turn]),
            "after the turn back": turn,
            "after the return": turn + 1,
            "at the end": len(path) - 1,
        }[kind]
    return path[: i + 1] + [near(rng, path[i], eps)] + path[i + 1 :]


@pytest.mark.parametrize("dim", [2, 3])
@pytest.mark.parametrize("scale, precision", [(10, 3), (10, 6)] + FAR)
def test_paths_drop_a_repeat_wherever_it_comes(scale, precision, dim):
    """Paths that turn back once along their own line, with a point repeated
    within the tolerance: make raises nothing, keeps every other vertex (it
    drops a straight-on middle too) and measures the path without the
    repeat, to the rounding of its sum."""
    k.set_decimal_precision(precision)
    eps = 10.0**-precision
    rng = random.Random(f"paths {scale} {precision} {dim}")
    cls, point = (k.Polyline2D, P2) if dim == 2 else (k.Polyline3D, P3)
    for trial in range(60):
        kind = PATH_REPEATS[trial % len(PATH_REPEATS)]
        path = path_turning_back(rng, dim, scale, precision)
        given = with_path_repeat(rng, path, kind, eps)
        polyline = cls.make([point(*c) for c in given])
        assert [coords_of(p) for p in polyline] == path, (kind, given)
        exact = exact_path_length([point(*c) for c in path])
        assert abs(Q(polyline.length()) - exact) <= len(path) * Q(spacing(polyline.length())), (kind, given)
