"""Who keeps whom alive: a view property refers into its owner and keeps it
alive, a copy property hands out a value tied to nothing."""

import gc
import weakref

import pytest

import _kelvra as k

P2, P3, V2, V3 = k.Point2D, k.Point3D, k.Vector2D, k.Vector3D


def released(owner_ref):
    gc.collect()
    return owner_ref() is None


COPIES = [
    (lambda: k.Plane.from_origin_and_normal(P3(1, 2, 3), V3(0, 0, 2)), "origin"),
    (lambda: k.Plane.from_origin_and_normal(P3(1, 2, 3), V3(0, 0, 2)), "normal"),
    (lambda: k.Plane.from_3_points(P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0)), "axis_u"),
    (lambda: k.Plane.from_3_points(P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0)), "axis_v"),
    (lambda: k.BBox2D(P2(0, 0), P2(1, 1)), "min"),
    (lambda: k.BBox2D(P2(0, 0), P2(1, 1)), "max"),
    (lambda: k.BBox3D(P3(0, 0, 0), P3(1, 1, 1)), "min"),
    (lambda: k.BBox3D(P3(0, 0, 0), P3(1, 1, 1)), "max"),
    (lambda: k.Triangle2D.make(P2(0, 0), P2(1, 0), P2(0, 1)), "vertices"),
    (lambda: k.Triangle3D.make(P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0)), "vertices"),
]


@pytest.mark.parametrize("make, name", COPIES)
def test_a_copy_property_leaves_its_owner_free(make, name):
    owner = make()
    before = repr(getattr(owner, name))
    value = getattr(owner, name)
    assert value is not getattr(owner, name)
    owner_ref = weakref.ref(owner)
    del owner
    # The copy outlives its owner, which nothing holds any more.
    assert released(owner_ref)
    assert repr(value) == before


VIEWS = [
    (lambda: k.LineSegment2D.make(P2(0, 0), P2(1, 0)), ("first", "last")),
    (lambda: k.LineSegment3D.make(P3(0, 0, 0), P3(1, 0, 0)), ("first", "last")),
    (lambda: k.Line2D.make(P2(0, 0), P2(2, 0)), ("first", "last", "origin", "direction")),
    (lambda: k.Line3D.make(P3(0, 0, 0), P3(2, 0, 0)), ("first", "last", "origin", "direction")),
    (lambda: k.Ray2D.make(P2(0, 0), V2(3, 0)), ("origin", "direction")),
    (lambda: k.Ray3D.make(P3(0, 0, 0), V3(0, 3, 0)), ("origin", "direction")),
]


@pytest.mark.parametrize("make, names", VIEWS)
def test_a_view_keeps_its_owner_alive_while_it_lives(make, names):
    for name in names:
        owner = make()
        view = getattr(owner, name)
        assert view is getattr(owner, name)
        owner_ref = weakref.ref(owner)
        del owner
        assert not released(owner_ref)
        del view
        assert released(owner_ref)
