"""Texts written and read back at precisions finer than the doubles hold.

The oracle is exact: the text's decimal value (a Fraction) against the
double it was written from.
"""
import math
import random
import re
from fractions import Fraction as F

import pytest

import _kelvra as k

# Precision and magnitudes where the precision's digits run past what the
# doubles hold (|v| * 10^p >= 2^52 for part or all of each range).
FINE = [(9, 1e6, 1e7), (12, 1e3, 1e5), (6, 1e9, 1e10), (15, 10, 1e3)]
NUMBER = re.compile(r"-?(?:\d+\.?\d*|\.\d+)(?:e[-+]?\d+)?")


def coordinate(rnd, low, high):
    return math.copysign(10 ** rnd.uniform(math.log10(low), math.log10(high)), rnd.choice((-1, 1)))


def held_coordinates(value):
    if isinstance(value, (k.Point2D, k.Point3D)):
        points = [value]
    elif isinstance(value, (k.Triangle2D, k.Triangle3D)):
        points = list(value.vertices)
    else:
        points = [value.first, value.last]
    return [getattr(p, c) for p in points for c in ("xy" if isinstance(p, k.Point2D) else "xyz")]


def makers(rnd, low, high):
    def point(P, n):
        return P(*(coordinate(rnd, low, high) for _ in range(n)))

    return [
        (1500, lambda: point(k.Point2D, 2)),
        (1500, lambda: point(k.Point3D, 3)),
        (300, lambda: k.LineSegment2D.make(point(k.Point2D, 2), point(k.Point2D, 2))),
        (300, lambda: k.LineSegment3D.make(point(k.Point3D, 3), point(k.Point3D, 3))),
        (300, lambda: k.Triangle2D.make(*(point(k.Point2D, 2) for _ in range(3)))),
        (300, lambda: k.Triangle3D.make(*(point(k.Point3D, 3) for _ in range(3)))),
    ]


@pytest.mark.parametrize("precision,low,high", FINE)
def test_seeded_round_trips_at_fine_precisions(precision, low, high):
    k.set_decimal_precision(precision)
    eps = F(10.0 ** -precision)
    rnd = random.Random(precision)
    unequal = whole = 0
    for count, make in makers(rnd, low, high):
        for _ in range(count):
            value = make()
            text = value.to_wkt()
            back = type(value).from_wkt(text)
            unequal += not back == value
            written = NUMBER.findall(text)
            held = held_coordinates(value)
            assert held_coordinates(back) == [float(t) for t in written]
            for v, t in zip(held, written):
                if abs(F(v)) * 10 ** precision >= 2 ** 52:
                    # No finer digit to round: the text is the double itself.
                    whole += 1
                    assert float(t) == v, text
                else:
                    assert abs(F(t) - F(v)) <= eps, text
    assert unequal == 0
    assert whole > 0


def test_ordinary_texts_at_precision_3_are_unchanged():
    """Near the origin the rounding is the multiply, round and divide: the
    numbers written are the decimals nearest to the doubles those steps give."""
    rnd = random.Random(3)
    for _ in range(3000):
        x, y, z = (rnd.uniform(-1e4, 1e4) for _ in range(3))
        text = k.Point3D(x, y, z).to_wkt()
        expected = []
        for v in (x, y, z):
            scaled = v * 1000.0
            whole = math.floor(abs(F(scaled)) + F(1, 2))
            expected.append(math.copysign(whole, scaled) / 1000.0)
        assert [float(t) for t in NUMBER.findall(text)] == expected
