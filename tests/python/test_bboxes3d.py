import pytest

import _kelvra as k

P3, V3 = k.Point3D, k.Vector3D
B = k.BBox3D


def pts(coords):
    return [P3(*c) for c in coords]


def corners(box):
    return box.min.to_wkt(), box.max.to_wkt()


def test_two_corners_are_kept_as_given():
    assert B.__doc__ == "3D axis-aligned bounding box."
    for box in (B(P3(2, 3, 4), P3(0, 1, 2)), B(min=P3(2, 3, 4), max=P3(0, 1, 2))):
        assert corners(box) == ("POINT (2 3 4)", "POINT (0 1 2)")
        assert not box.contains(P3(1, 2, 3))


@pytest.mark.parametrize(
    "make, expected",
    [
        (lambda: k.LineSegment3D.make(P3(2, 0, 1), P3(0, 1, -1)), ((0, 0, -1), (2, 1, 1))),
        (lambda: k.Triangle3D.make(P3(0, 0, 0), P3(0, 1, 2), P3(1, 0, 0)), ((0, 0, 0), (1, 1, 2))),
        (lambda: k.Triangle3D.make(P3(0, 0, 0), P3(1, 1, 1), P3(2, 2, 2)), ((0, 0, 0), (2, 2, 2))),
        (lambda: k.Polyline3D.make(pts([(0, 0, 0), (1, 1, 3), (2, 0.9995, -1)])), ((0, 0, -1), (2, 1, 3))),
        (lambda: k.Polygon3D.make(pts([(0, 0, 0), (4, 0, 4), (4, 4, 4), (0, 4, 0)])), ((0, 0, 0), (4, 4, 4))),
        (
            lambda: k.Polygon3D.make(
                pts([(0, 0, 0), (4, 0, 0), (4, 4, 0), (0, 4, 0)]), [pts([(1, 1, 0), (1, 3, 0), (3, 1, 0)])]
            ),
            ((0, 0, 0), (4, 4, 0)),
        ),
    ],
    ids=["segment", "triangle", "flat-triangle", "polyline", "polygon", "polygon-holes"],
)
def test_box_of_a_shape(make, expected):
    shape = make()
    box = B(shape)
    assert corners(box) == tuple(P3(*c).to_wkt() for c in expected)
    keyword = type(shape).__name__.lower().replace("3d", "").replace("linesegment", "segment")
    assert B(**{keyword: shape}) == box == B(P3(*expected[0]), P3(*expected[1]))


def test_contains_is_inclusive_within_the_tolerance_on_every_axis():
    box = B(P3(0, 0, 0), P3(2, 1, 3))
    for point in ((0, 0, 0), (2, 1, 3), (1, 0.5, 3), (2, 0, 1.5)):
        assert box.contains(P3(*point))
    for axis in range(3):
        near, far = [1, 0.5, 1.5], [1, 0.5, 1.5]
        near[axis], far[axis] = -0.0005, -0.002
        assert box.contains(point=P3(*near)) and not box.contains(P3(*far))
    assert not box.contains(P3(1, 0.5, float("nan")))


def test_equality_and_copies():
    box = B(P3(0, 0, 0), P3(1, 1, 1))
    near = B(P3(0, 0, 0.0005), P3(1, 1.0005, 1))
    assert box == near and box.almost_equals(near) and not box.almost_equals(near, 0.0)
    k.set_decimal_precision(6)
    assert box != near and not box.almost_equals(near) and box.almost_equals(near, epsilon=0.01)
    copy = B(box)
    assert copy == box and copy is not box
    first, second = box.max, box.max
    assert first is not second and first == second
    first += V3(5, 5, 5)
    assert box.max == P3(1, 1, 1)
    with pytest.raises(AttributeError):
        box.max = P3(1, 1, 1)


def test_no_text_no_hash_and_no_2d_shapes():
    box = B(P3(0, 0, 0), P3(1, 1, 1))
    assert repr(box).startswith("<_kelvra.BBox3D object at ") and not hasattr(box, "to_wkt")
    p2 = k.Point2D
    calls = [
        lambda: hash(box),
        lambda: box == k.BBox2D(p2(0, 0), p2(1, 1)),
        lambda: B(k.BBox2D(p2(0, 0), p2(1, 1))),
        lambda: B(p2(0, 0), p2(1, 1)),
        lambda: B(k.LineSegment2D.make(p2(0, 0), p2(1, 1))),
        lambda: B(k.Triangle2D.make(p2(0, 0), p2(1, 0), p2(0, 1))),
        lambda: B(None),
        lambda: B(k.Ray3D.make(P3(0, 0, 0), V3(1, 0, 0))),
        lambda: box.contains(p2(0.5, 0.5)),
    ]
    for call in calls:
        with pytest.raises(TypeError):
            call()
