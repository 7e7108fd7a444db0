import pytest

import _kelvra as k

P2, V2 = k.Point2D, k.Vector2D
B = k.BBox2D


def pts(coords):
    return [P2(*c) for c in coords]


def corners(box):
    return box.min.to_wkt(), box.max.to_wkt()


def test_two_corners_are_kept_as_given():
    assert B.__doc__ == "2D axis-aligned bounding box."
    for box in (B(P2(2, 3), P2(0, 1)), B(min=P2(2, 3), max=P2(0, 1))):
        assert corners(box) == ("POINT (2 3)", "POINT (0 1)")
        assert not box.contains(P2(1, 2))


@pytest.mark.parametrize(
    "make, expected",
    [
        (lambda: k.LineSegment2D.make(P2(2, 0), P2(0, 1)), ((0, 0), (2, 1))),
        (lambda: k.Triangle2D.make(P2(0, 0), P2(0, 1), P2(1, 0)), ((0, 0), (1, 1))),  # clockwise
        (lambda: k.Triangle2D.make(P2(0, 0), P2(1, 0), P2(0, 1)), ((0, 0), (1, 1))),
        (lambda: k.Triangle2D.make(P2(0, 0), P2(1, 0), P2(2, 0)), ((0, 0), (2, 0))),  # flat
        (lambda: k.Polyline2D.make(pts([(0, 0), (1, 1), (2, 0.9995)])), ((0, 0), (2, 0.9995))),
        (lambda: k.Polygon2D.make(pts([(0, 0), (4, 0), (4.0005, 2), (4, 4), (0, 4)])), ((0, 0), (4, 4))),
        (lambda: k.Polygon2D.make(pts([(0, 0), (4, 0), (4, 4), (0, 4)]), [pts([(1, 1), (1, 9), (3, 1)])]), ((0, 0), (4, 4))),
    ],
    ids=["segment", "cw-triangle", "ccw-triangle", "flat-triangle", "polyline", "polygon", "polygon-holes"],
)
def test_box_of_a_shape(make, expected):
    shape = make()
    box = B(shape)
    assert corners(box) == tuple(P2(*c).to_wkt() for c in expected)
    assert box == B(P2(*expected[0]), P2(*expected[1]))
    keyword = type(shape).__name__.lower().replace("2d", "").replace("linesegment", "segment")
    assert B(**{keyword: shape}) == box


def test_polyline_box_contains_every_vertex():
    # y falls by half the tolerance at each vertex: no bound may drift with it.
    chain = [(0, 1), (10, 0.9995), (0, 0.999), (10, 0.9985), (0, 0.998)]
    polyline = k.Polyline2D.make(pts(chain))
    assert len(polyline) == 5
    box = B(polyline)
    assert all(box.contains(P2(*c)) for c in chain)
    assert abs(box.max.y - 1) <= 0.001 and abs(box.min.y - 0.998) <= 0.001


def test_contains_is_inclusive_within_the_tolerance():
    box = B(P2(0, 0), P2(2, 1))
    for point in ((0, 0), (2, 1), (0, 1), (2, 0), (1, 0), (2, 0.5)):
        assert box.contains(P2(*point))
    assert box.contains(P2(2.0005, 0.5)) and box.contains(point=P2(1, -0.0005))
    assert not box.contains(P2(2.002, 0.5)) and not box.contains(P2(1, -0.002))
    assert not box.contains(P2(float("nan"), 0.5))


def test_equality_and_copies():
    box = B(P2(0, 0), P2(1, 1))
    near = B(P2(0.0005, 0), P2(1, 1.0005))
    assert box == near and box.almost_equals(near) and not box.almost_equals(near, 0.0)
    k.set_decimal_precision(6)
    assert box != near and not box.almost_equals(near) and box.almost_equals(near, epsilon=0.01)
    copy = B(box)
    assert copy == box and copy is not box
    first, second = box.min, box.min
    assert first is not second and first == second
    first += V2(5, 5)
    assert box.min == P2(0, 0)
    with pytest.raises(AttributeError):
        box.min = P2(1, 1)


def test_no_text_and_no_hash():
    box = B(P2(0, 0), P2(1, 1))
    assert repr(box).startswith("<_kelvra.BBox2D object at ") and str(box) == repr(box)
    assert not hasattr(box, "to_wkt")
    calls = [
        lambda: hash(box),
        lambda: box == (P2(0, 0), P2(1, 1)),
        lambda: B(None),
        lambda: B((0, 0), (1, 1)),
        lambda: B(P2(0, 0)),
        lambda: B([P2(0, 0), P2(1, 1)]),
        lambda: B(k.Line2D.make(P2(0, 0), P2(1, 1))),
        lambda: box.contains((0.5, 0.5)),
    ]
    for call in calls:
        with pytest.raises(TypeError):
            call()
