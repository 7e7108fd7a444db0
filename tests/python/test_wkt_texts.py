"""Texts read and written: two-point texts with any blanks around their comma,
and round trips at precisions finer than the doubles hold.

The oracles are exact: the doubles an object holds against the doubles its
text was made of, or the text's decimal value (a Fraction) against the
double it was written from.
"""
import math
import random
import re
from fractions import Fraction as F

import pytest

import _kelvra as k

SEPARATORS = [",", ", ", ",  ", " ,", " , "]


class TwoPoint:
    """One two-group type: its keyword, dimension and what it holds."""

    def __init__(self, cls, keyword, n):
        self.cls, self.keyword, self.n = cls, keyword, n
        self.P = k.Point2D if n == 2 else k.Point3D
        self.V = k.Vector2D if n == 2 else k.Vector3D
        self.C = k.GeometryCollection2D if n == 2 else k.GeometryCollection3D

    def __repr__(self):
        return "%s%dD" % (self.keyword, self.n)

    def made(self, a, b):
        """The value the factory makes of the numbers a and b."""
        second = (self.V if self.keyword == "RAY" else self.P)(*b)
        return self.cls.make(self.P(*a), second)

    def held(self, value):
        """Every double the value holds, in order."""
        assert type(value) is self.cls
        pair = (value.origin, value.direction) if self.keyword == "RAY" else (value.first, value.last)
        return [getattr(q, c) for q in pair for c in "xyz"[: self.n]]


KINDS = [
    TwoPoint(k.Line2D, "LINE", 2),
    TwoPoint(k.Ray2D, "RAY", 2),
    TwoPoint(k.LineSegment2D, "LINESTRING", 2),
    TwoPoint(k.Line3D, "LINE", 3),
    TwoPoint(k.Ray3D, "RAY", 3),
    TwoPoint(k.LineSegment3D, "LINESTRING", 3),
]


def read_three_ways(kind, text):
    """The value read by the class, by WktParser, and as each of two members
    of a collection."""
    collection = kind.C.from_wkt("GEOMETRYCOLLECTION (%s,%s)" % (text, text))
    assert len(collection) == 2
    return [kind.cls.from_wkt(text), k.WktParser.from_wkt(text), collection[0], collection[1]]


# Text, the kind it is read as, and the numbers of its two groups.
EXAMPLES = [
    ("LINESTRING (10 20,30 40)", 2, (10, 20), (30, 40)),
    ("LINE (3.34 -1.5,8.0129 82.661)", 0, (3.34, -1.5), (8.0129, 82.661)),
    ("RAY (0 0,13 4)", 1, (0, 0), (13, 4)),
    ("LINESTRING (10 20 ,30 40)", 2, (10, 20), (30, 40)),
    ("LINE (1 2,4 6)", 0, (1, 2), (4, 6)),
    ("RAY (1 2 ,-3 4)", 1, (1, 2), (-3, 4)),
    ("LINE (1 2 3,10 5 6)", 3, (1, 2, 3), (10, 5, 6)),
    ("RAY (0 0 0 ,  13 4 0)", 4, (0, 0, 0), (13, 4, 0)),
    ("LINESTRING (10 20 30,-40 50 60)", 5, (10, 20, 30), (-40, 50, 60)),
]


@pytest.mark.parametrize("text,kind,a,b", EXAMPLES)
def test_two_point_texts_read_the_numbers_written(text, kind, a, b, capfd):
    kind = KINDS[kind]
    expected = kind.held(kind.made(a, b))
    for value in read_three_ways(kind, text):
        assert kind.held(value) == expected
    assert capfd.readouterr().err == ""


def test_two_point_texts_keep_their_errors(capfd):
    bad = ["LINE (1 2,)3 4", "LINE (1 2,3)", "LINE (1 2,3 4 5)", "LINE (1,3 4)", "LINE (1 2,3 4",
           "RAY (0 0,0 0)", "LINESTRING (1 2 ,1 2)", "LINE (1 2 3,4 5)", "LINE (1 2,x3 4)"]
    for text in bad:
        cls = k.Line2D if text.startswith("LINE ") else k.Ray2D if text[0] == "R" else k.LineSegment2D
        with pytest.raises(RuntimeError, match="^failed to parse WKT$"):
            cls.from_wkt(text)
        assert "] bad format of str " + text in capfd.readouterr().err
    # The first ")" after the comma ends the second group; the rest is ignored.
    assert k.Line2D.from_wkt("LINE (1 2,3 4) 5 6)") == k.Line2D.from_wkt("LINE (1 2, 3 4)")


def number_text(rnd, scale):
    """A number as users write it: rounded to three decimals, sometimes with an
    exponent or a leading point."""
    x = round(rnd.uniform(-scale, scale), 3)
    form = rnd.randrange(4)
    if form == 0:
        return "%.3e" % x
    if form == 1 and 0 < abs(x) < 1:
        return ("-" if x < 0 else "") + ("%.3f" % abs(x))[1:]
    return repr(x)


@pytest.mark.parametrize("kind", KINDS, ids=repr)
def test_seeded_two_point_texts_with_every_separator(kind, capfd):
    rnd = random.Random(2026 + KINDS.index(kind))
    for sep in SEPARATORS:
        for n in range(60):
            scale = 1e6 if n % 2 else 1e3
            a = [number_text(rnd, scale) for _ in range(kind.n)]
            b = [number_text(rnd, scale) for _ in range(kind.n)]
            text = "%s (%s%s%s)" % (kind.keyword, " ".join(a), sep, " ".join(b))
            expected = kind.held(kind.made([float(t) for t in a], [float(t) for t in b]))
            for value in read_three_ways(kind, text):
                assert kind.held(value) == expected, text
    assert capfd.readouterr().err == ""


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
