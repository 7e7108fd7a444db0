"""Which way Polygon3D.make takes a ring to run, against the exact vector
area of the doubles given (fractions.Fraction).

A ring runs counter-clockwise seen from the positive end of axis k where the
k component of its vector area W is positive. make judges it from the
dominant axis of W, and also from an axis whose component of the unit W
comes within the error that moving each vertex by the tolerance can give
it: about eps + 2.83 eps / w on a face w wide. Wherever the two largest
components differ by more than eps + 3 eps / w, the order that runs
clockwise seen from the dominant axis is refused from every start vertex,
and the other accepted from every start with a positive area. The faces
are those users have: thin roof strips at roof pitches and walls, turned at
random and rounded at the precision, and a densely digitised square.
"""
import math
import random

import pytest

import _kelvra as k
from cleaning_support import exact_vector_area

P3 = k.Point3D
CLOCKWISE = "cannot create polygon with points in anti clock-wise order"


def outcome(ring):
    """"accepted" where both factories make the ring with a positive area,
    else the error of the first."""
    got = []
    for make in (lambda r: k.Polygon3D.make(r), lambda r: k.Polygon3D.make(r, [])):
        try:
            area = make(ring).area()
            got.append("accepted" if area > 0 else "area %r" % area)
        except RuntimeError as e:
            got.append(str(e))
    return got[0] if got[0] == got[1] else " / ".join(got)


def from_every_start(ring):
    """The outcome from every start vertex where all agree, else how many
    starts accept."""
    got = [outcome(ring[s:] + ring[:s]) for s in range(len(ring))]
    if all(g == got[0] for g in got):
        return got[0]
    return "accepted from %d of %d starts" % (got.count("accepted"), len(got))


def seen(ring):
    """The exact dominant axis of the ring's vector area, whether the ring
    runs counter-clockwise seen from its positive end, and how far the two
    largest components of the unit vector area lie apart."""
    w = exact_vector_area([[(p.x, p.y, p.z) for p in ring]])
    length = math.sqrt(sum(float(c * c) for c in w))
    order = sorted(range(3), key=lambda j: -abs(w[j]))
    gap = float(abs(w[order[0]]) - abs(w[order[1]])) / length
    return "xyz"[order[0]], w[order[0]] > 0, gap


def rounded(p, decimals):
    return P3(*(round(c, decimals) for c in p))


STRIP = [P3(0, 0, 0), P3(20, 0, 0), P3(20, 0.199, 0.017), P3(0, 0.199, 0.017)]


def digitised_square():
    """The square of side 10 in the plane x = 5 + 0.01 y + 0.02 z,
    counter-clockwise seen from +x, each edge digitised with 300 vertices,
    rounded to 3 decimals."""
    corners = [(0, 0), (10, 0), (10, 10), (0, 10), (0, 0)]
    ring = []
    for (y0, z0), (y1, z1) in zip(corners, corners[1:]):
        for j in range(300):
            y, z = y0 + (y1 - y0) * j / 300, z0 + (z1 - z0) * j / 300
            ring.append(rounded((5 + 0.01 * y + 0.02 * z, y, z), 3))
    return ring


def wall(far_y):
    """A wall 3 high whose normal nearly ties x and y."""
    return [P3(0, 0, 0), P3(10, far_y, 0), P3(10, far_y, 3), P3(0, 0, 3)]


# (name, precision, ring, its exact dominant axis and turn seen from it,
# the outcome from every start)
EXAMPLES = [
    ("roof strip 20 x 0.2 at 5 degrees", 3, STRIP, ("z", True), "accepted"),
    ("the strip reversed", 3, STRIP[::-1], ("z", False), CLOCKWISE),
    ("the strip reversed at precision 2", 2, STRIP[::-1], ("z", False), CLOCKWISE),
    ("digitised square", 3, digitised_square(), ("x", True), "accepted"),
    ("digitised square reversed", 3, digitised_square()[::-1], ("x", False), CLOCKWISE),
    # x and y of the unit normal differ by 0.0014, within the margin (0.00196):
    # both orders are accepted; past the tie by 0.0035, one.
    ("wall within the tie", 3, wall(10.02), ("x", True), "accepted"),
    ("reversed", 3, wall(10.02)[::-1], ("x", False), "accepted"),
    ("wall past the tie", 3, wall(10.05), ("x", True), "accepted"),
    ("reversed", 3, wall(10.05)[::-1], ("x", False), CLOCKWISE),
]


@pytest.mark.parametrize(
    "name, precision, ring, turn, expected", EXAMPLES, ids=[e[0] for e in EXAMPLES]
)
def test_examples(name, precision, ring, turn, expected):
    k.set_decimal_precision(precision)
    assert seen(ring)[:2] == turn
    assert from_every_start(ring) == expected


def test_the_strip_keeps_its_plane_and_area():
    made = k.Polygon3D.make(STRIP)
    assert str(made.get_plane().normal) == "VECTOR (0 -0.085 0.996)"
    w = exact_vector_area([[(p.x, p.y, p.z) for p in STRIP]])
    assert made.area() == pytest.approx(math.sqrt(sum(float(c * c) for c in w)) / 2, rel=1e-12)


def faces(rng, decimals, count):
    """Roof strips 0.2 to 1 wide and 5 to 30 long pitched 5 to 45 degrees,
    and walls 2 to 30 long and 0.2 to 3 high (every fourth), turned at random
    about z, up to 100 off the origin, rounded to the precision; with their
    smaller side."""
    for i in range(count):
        is_wall = i % 4 == 3
        length = rng.uniform(2, 30) if is_wall else rng.uniform(5, 30)
        width = rng.uniform(0.2, 3) if is_wall else rng.uniform(0.2, 1)
        pitch = math.pi / 2 if is_wall else math.radians(rng.uniform(5, 45))
        turn = rng.uniform(0, 2 * math.pi)
        along = (math.cos(turn), math.sin(turn), 0)
        up = (-math.sin(turn) * math.cos(pitch), math.cos(turn) * math.cos(pitch), math.sin(pitch))
        origin = (rng.uniform(-100, 100), rng.uniform(-100, 100), rng.uniform(0, 20))

        def at(a, b):
            return rounded([origin[j] + along[j] * a + up[j] * b for j in range(3)], decimals)

        yield [at(0, 0), at(length, 0), at(length, width), at(0, width)], min(length, width)


@pytest.mark.parametrize("precision", [2, 3])
def test_roof_strips_and_walls_from_every_start(precision):
    k.set_decimal_precision(precision)
    eps = 10.0**-precision
    decided = both = 0
    for ring, smaller in faces(random.Random(39 + precision), precision, 920):
        _, ccw, gap = seen(ring)
        forward = ring if ccw else ring[::-1]
        backward = forward[::-1]
        assert from_every_start(forward) == "accepted", forward
        if gap > eps + 3 * eps / smaller:
            decided += 1
            assert from_every_start(backward) == CLOCKWISE, backward
        else:
            both += from_every_start(backward) == "accepted"
    # Nearly all are decided; only faces near a tie take both orders.
    assert decided > 850
    assert both <= 920 - decided
