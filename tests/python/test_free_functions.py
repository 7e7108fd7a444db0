import math
import random
from fractions import Fraction

import pytest

import _kelvra as k

P2, P3, V2 = k.Point2D, k.Point3D, k.Vector2D


def pts(*coords):
    return [P2(*c) for c in coords]


def seg(a, b):
    return k.LineSegment2D.make(P2(*a), P2(*b))


def wkts(points):
    return [p.to_wkt() for p in points]


SQUARE = ((0, 0), (1, 0), (1, 1), (0, 1))

DOCSTRINGS = {
    "are_collinear": "True if three 2D points are collinear.",
    "remove_consecutive_duplicates": "Remove consecutive duplicate 2D points.",
    "remove_duplicates": "Remove all duplicate 2D points.",
    "remove_collinear": "Remove collinear 2D points.",
    "linear_combination": "Weighted linear combination of 2D points.",
    "average": "Arithmetic mean of 2D points.",
    "centroid": "Centroid of a 2D polygon. Throws if the points have zero area.",
    "signed_area": "Signed area of a 2D polygon; positive = CCW, negative = CW.",
    "are_ccw": "True if 2D points are ordered counter-clockwise.",
    "are_cw": "True if 2D points are ordered clockwise.",
    "has_intersections": "Shamos\u2013Hoey: True if any two of the segments intersect.",
    "find_intersections": (
        "Bentley\u2013Ottmann: list[Point2D] of all intersection points among the segments."
    ),
    "convex_hull": "Andrew's monotone chain: convex hull of a 2D point cloud, returned in CCW order.",
}


@pytest.mark.parametrize("name", sorted(DOCSTRINGS))
def test_docstring_and_signature(name):
    doc = getattr(k, name).__doc__
    # The 2D overload comes first, whatever overloads follow it (pybind11
    # numbers the signatures of an overloaded function).
    lines = doc.lstrip().splitlines()
    first_signature = next((line[3:] for line in lines if line.startswith("1. ")), lines[0])
    assert first_signature.startswith(name + "(")
    assert "Point2D" in first_signature or "LineSegment2D" in first_signature
    assert DOCSTRINGS[name] in doc.splitlines()


def test_duplicates_keep_a_point_that_is_not_adjacent_to_its_equal():
    points = pts((0, 0), (0, 0.0004), (1, 0), (0, 0))
    expected = ["POINT (0 0)", "POINT (1 0)", "POINT (0 0)"]
    assert wkts(k.remove_consecutive_duplicates(points)) == expected
    assert wkts(k.remove_duplicates(points=points)) == expected
    k.set_decimal_precision(6)
    assert len(k.remove_duplicates(points)) == 4


def test_remove_collinear_and_are_collinear():
    assert wkts(k.remove_collinear(pts((0, 0), (1, 0), (2, 0), (2, 1)))) == [
        "POINT (0 0)",
        "POINT (2 0)",
        "POINT (2 1)",
    ]
    assert k.are_collinear(P2(0, 0), P2(1, 1), P2(3, 3.0004))
    assert not k.are_collinear(p1=P2(0, 0), p2=P2(1, 1), p3=P2(3, 3.01))
    for fn in (k.remove_consecutive_duplicates, k.remove_duplicates, k.remove_collinear):
        assert fn([]) == [] and wkts(fn(pts((1, 2)))) == ["POINT (1 2)"]


def test_results_are_new_objects():
    points = pts((0, 0), (1, 0), (1, 1))
    result = k.remove_duplicates(points)
    assert type(result) is list and all(a is not b for a, b in zip(result, points))
    result[0] += V2(5, 5)
    assert points[0] == P2(0, 0)
    points[1] += V2(5, 5)  # the input was copied: earlier results do not move
    assert result[1] == P2(1, 0)


def test_linear_combination_and_average():
    two = pts((0, 0), (2, 2))
    assert k.linear_combination(two, [0.5, 0.5]) == P2(1, 1)
    assert k.linear_combination(points=two, weights=[1, 0]) == P2(0, 0)  # ints convert
    assert k.average(pts((0, 0), (2, 0), (4, 6))) == P2(2, 2)
    for call, message in (
        (lambda: k.linear_combination(two, [0.5]), "weights and points' vectors have different sizes"),
        (lambda: k.linear_combination([], []), "average of zero points"),
        (lambda: k.average([]), "average of zero points"),  # an empty list runs the 2D overload
    ):
        with pytest.raises(RuntimeError) as info:
            call()
        assert str(info.value) == message
    with pytest.raises(TypeError):
        k.linear_combination(two, ["a", "b"])


def test_area_orientation_and_centroid_of_a_square():
    square = pts(*SQUARE)
    assert k.signed_area(square) == 1.0 and k.are_ccw(square) and not k.are_cw(square)
    assert k.centroid(square) == P2(0.5, 0.5)
    backwards = square[::-1]
    assert k.signed_area(points=backwards) == -1.0
    assert k.are_cw(backwards) and not k.are_ccw(backwards)
    assert k.centroid(backwards) == P2(0.5, 0.5)


@pytest.mark.parametrize(
    "fn", [k.signed_area, k.are_ccw, k.are_cw, k.centroid], ids=lambda f: f.__name__
)
def test_too_few_unique_points(fn):
    for precision in (3, 6):
        k.set_decimal_precision(precision)
        with pytest.raises(RuntimeError) as info:
            fn(pts((0, 0), (1, 1), (2, 2)))
        assert str(info.value) == (
            "cannot compute area of a set of points with less than 3 unique points; "
            f"points are too close with {precision} decimals precision"
        )


def test_centroid_of_zero_area():
    bowtie = pts((0, 0), (2, 2), (2, 0), (0, 2))  # the two lobes cancel
    assert k.signed_area(bowtie) == 0.0
    with pytest.raises(RuntimeError, match="^centroid of a set of points with zero area$"):
        k.centroid(bowtie)


def test_non_finite_coordinates_are_refused():
    nan = float("nan")
    with pytest.raises(ValueError, match="^non-finite coordinate in point 2$"):
        k.convex_hull(pts((0, 0), (1, 0), (nan, 1), (0, 1)))
    with pytest.raises(RuntimeError):
        k.signed_area(pts((0, 0), (1, 0), (math.inf, 1)))
    crossing = [seg((0, 0), (1, 1)), seg((0, 1), (nan, 0))]
    for fn in (k.has_intersections, k.find_intersections):
        with pytest.raises(ValueError, match="^non-finite coordinate in segment 1$"):
            fn(crossing)


def test_convex_hull():
    assert k.convex_hull([]) == []
    for three in (((0, 0), (0, 1), (1, 0)), ((0, 0), (1, 1), (2, 2))):  # clockwise, collinear
        assert wkts(k.convex_hull(pts(*three))) == wkts(pts(*three))
    cloud = pts((1, 1), (0, 0), (2, 0), (1, 0.5), (1, -1), (1, 0), (2, 0), (0, 0))
    assert wkts(k.convex_hull(points=cloud)) == [
        "POINT (0 0)",
        "POINT (1 -1)",
        "POINT (2 0)",
        "POINT (1 1)",
    ]
    square_with_edge_points = pts((0, 0), (1, 0), (2, 0), (2, 2), (1, 2), (0, 2), (1, 1))
    assert wkts(k.convex_hull(square_with_edge_points)) == wkts(
        pts((0, 0), (2, 0), (2, 2), (0, 2))
    )


def test_segment_sweep():
    cross = [seg((0, 0), (2, 2)), seg((0, 2), (2, 0))]
    assert k.has_intersections(cross)
    assert wkts(k.find_intersections(segments=cross)) == ["POINT (1 1)"]
    touching = [seg((0, 0), (1, 1)), seg((1, 1), (2, 0))]  # a shared end point is no crossing
    assert not k.has_intersections(segments=touching) and k.find_intersections(touching) == []
    grid = [seg((0, y), (4, y)) for y in (1, 2, 3)] + [seg((x, 0), (x, 4)) for x in (1, 3)]
    found = k.find_intersections(tuple(grid))
    assert wkts(found) == [f"POINT ({x} {y})" for x in (1, 3) for y in (1, 2, 3)]
    assert len({id(p) for p in found}) == 6
    one = [seg((0, 0), (1, 1))]
    with pytest.raises(ValueError) as info:
        k.has_intersections(one)
    assert str(info.value) == "provided less than 2 segments, cannot check for intersections"
    with pytest.raises(ValueError) as info:
        k.find_intersections(one)
    assert str(info.value) == "less than 2 segments provided, cannot check for intersections"


@pytest.mark.parametrize(
    "pair, has, found",
    [
        # The first end point lies 0.0032 from the second segment, but its
        # cross product with that segment (0.3 long) is below the tolerance.
        ([((0.0614, -0.0449), (-0.2088, 0.0853)), ((0.0718, -0.1568), (0.0526, 0.1426))], True, []),
        # The second segment, 10 long, stops 0.005 short of the first: within
        # the tolerance of its fraction, but the cross product is 0.05.
        ([((0, 0), (10, 0)), ((5, 10), (5, 0.005))], False, ["POINT (5 0)"]),
    ],
)
def test_sweep_test_and_search_measure_the_tolerance_apart(pair, has, found):
    segments = [seg(*ends) for ends in pair]
    assert k.has_intersections(segments) is has
    assert wkts(k.find_intersections(segments)) == found


# At precision 0 and below the tolerance is 1 or more, which the pair test's
# side products (-1, 0 or 1) tied with, so every pair met.
@pytest.mark.parametrize("precision", [0, -1])
@pytest.mark.parametrize(
    "pair, has",
    [
        ([((0, 0), (100, 0)), ((200, 50), (300, 70))], False),
        ([((0, 0), (1000, 0)), ((500, 100), (2000, -100))], False),  # the lines cross beyond an end
        ([((0, 0), (200, 200)), ((0, 200), (200, 0))], True),
        ([((0, 0), (400, 0)), ((200, 0), (200, 300))], True),  # an end point on the other
    ],
)
def test_pair_test_at_a_tolerance_of_one_or_more(precision, pair, has):
    k.set_decimal_precision(precision)
    assert k.has_intersections([seg(*ends) for ends in pair]) is has


def exact_sides(a, b, c, d):
    """The exact cross products of c and d against a -> b, and of a and b against c -> d."""

    def side(p, q, r):
        return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])

    return side(a, b, c), side(a, b, d), side(c, d, a), side(c, d, b)


# Pairs whose every side is decided beyond twice the tolerance and whose end
# points lie apart: either one segment's line keeps the other's end points on
# one side (no meeting), or each line separates the other's end points.
@pytest.mark.parametrize("precision", [-1, 0, 3, 6, 9])
def test_pairs_clearly_apart_or_crossing_against_exact_sides(precision):
    k.set_decimal_precision(precision)
    eps = Fraction(10) ** -precision
    rng = random.Random(precision)
    size = 100 * max(1.0, float(eps))
    counts = {False: 0, True: 0}
    while min(counts.values()) < 300:
        coords = [rng.uniform(0, size) for _ in range(8)]
        a, b, c, d = (tuple(map(Fraction, coords[i : i + 2])) for i in range(0, 8, 2))
        sides = exact_sides(a, b, c, d)
        pairs_of_ends = ((a, b), (c, d), (a, c), (a, d), (b, c), (b, d))
        ends_apart = all(abs(p[0] - q[0]) + abs(p[1] - q[1]) > 4 * eps for p, q in pairs_of_ends)
        if not ends_apart or min(map(abs, sides)) <= 2 * eps:
            continue
        crossing = (sides[0] > 0) != (sides[1] > 0) and (sides[2] > 0) != (sides[3] > 0)
        segments = [seg(coords[0:2], coords[2:4]), seg(coords[4:6], coords[6:8])]
        assert k.has_intersections(segments) is crossing, coords
        if crossing:  # the search also takes lines meeting up to eps lengths beyond an end
            assert len(k.find_intersections(segments)) == 1, coords
        counts[crossing] += 1


@pytest.mark.parametrize("s", [1e154, 1e300])
def test_huge_coordinates(s):
    # Products of coordinates overflow near 1e154, the centroid's moments near
    # 1e103; the answers do not.
    cross = [seg((-s, -s), (s, s)), seg((-s, s), (s, -s))]
    assert k.has_intersections(cross)
    assert wkts(k.find_intersections(cross)) == ["POINT (0 0)"]
    assert cross[0].intersection(cross[1]) == P2(0, 0)
    square = pts((0, 0), (2 * s, 0), (2 * s, 2 * s), (0, 2 * s))
    assert k.signed_area(square) == math.inf and k.are_ccw(square)  # beyond the range
    c = k.centroid(square)
    assert math.isclose(c.x, s) and math.isclose(c.y, s)


def test_sequences_accepted_and_refused():
    square = pts(*SQUARE)
    assert k.signed_area(p for p in square) == 1.0  # a generator is consumed into a tuple
    assert k.signed_area(tuple(square)) == 1.0
    assert wkts(k.remove_duplicates(map(P2, (0, 1), (0, 1)))) == ["POINT (0 0)", "POINT (1 1)"]
    segments3d = [
        k.LineSegment3D.make(P3(0, 0, 0), P3(1, 1, 1)),
        k.LineSegment3D.make(P3(0, 1, 0), P3(1, 0, 0)),
    ]
    bad_calls = [
        lambda: k.signed_area("abc"),
        lambda: k.signed_area(None),
        lambda: k.signed_area(square + [(2, 2)]),  # a tuple is no point
        lambda: k.signed_area(square + [V2(2, 2)]),
        lambda: k.remove_collinear(square, square),
        lambda: k.are_collinear(P2(0, 0), P2(1, 1)),
        lambda: k.are_collinear(P2(0, 0), P2(1, 1), (2, 2)),
        lambda: k.convex_hull(points=square, normal=None),
        lambda: k.find_intersections([seg((0, 0), (1, 1)), P2(0, 1)]),
        lambda: k.find_intersections(segments3d),
        lambda: k.has_intersections(square),
    ]
    for call in bad_calls:
        with pytest.raises(TypeError):
            call()
