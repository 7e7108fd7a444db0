import math

import pytest

import _kelvra as k

V2, V3, P2, P3 = k.Vector2D, k.Vector3D, k.Point2D, k.Point3D


def test_products():
    assert V2(1, 2).cross(V2(3, 4)) == -2.0
    assert V2(1, 2).dot(v=V2(3, 4)) == 11.0
    assert V3.basis_x().cross(other=V3.basis_y()) == V3.basis_z()
    assert V3(1, 2, 3).dot(V3(4, 5, 6)) == 32.0


def test_multiplication_overloads():
    v = V2(1, 2)
    product = v * V2(3, 4)
    assert product == 11.0 and isinstance(product, float)
    for scaled in (v * 2, v * 2.0, 2 * v, 2.0 * v):
        assert isinstance(scaled, V2) and scaled == V2(2, 4)
    assert V3(1, 2, 3) * V3(1, 1, 1) == 6.0


def test_addition_and_subtraction():
    moved = V2(1, 2) + P2(10, 20)
    assert isinstance(moved, P2) and moved == P2(11, 22)
    assert isinstance(V3(1, 2, 3) + P3(1, 1, 1), P3)
    assert V2(1, 2) - V2(3, 5) == V2(-2, -3)
    assert -V3(1, -2, 3) == V3(-1, 2, -3)
    for bad in (lambda: V2(1, 2) - P2(1, 1), lambda: V2(1, 2) + 1, lambda: 1 + V2(1, 2)):
        with pytest.raises(TypeError):
            bad()


def test_division_and_normalize_never_raise():
    q = V2(1, 0) / 0
    assert q.x == math.inf and math.isnan(q.y)
    n = V3(0, 0, 0).normalize()
    assert all(math.isnan(c) for c in (n.x, n.y, n.z))
    assert V2(3, 4).length() == 5.0
    assert V2(3, 4).normalize() == V2(0.6, 0.8)


def test_perp():
    assert V2(1, 2).perp() == V2(-2, 1)
    cases = [((1, 0, 0), (0, 1, 0)), ((0, 1, 0), (0, 0, 1)), ((0, 0, 1), (1, 0, 0)),
             ((1, 2, 3), (-2, 1, 0))]
    for given, expected in cases:
        assert V3(*given).perp().almost_equals(V3(*expected), 0.0)


def test_dominant_axis_and_parallel():
    assert V3(1, 1, 0).dominant_axis() == k.Axis.X
    assert V3(0, -5, 1).dominant_axis() == k.Axis.Y
    assert V3(1, 2, 2).dominant_axis() == k.Axis.Z
    assert V3(0, 0, 0).dominant_axis() == k.Axis.Z
    assert V3(0.0005, 0, 0).is_parallel(V3(0, 1, 0))
    k.set_decimal_precision(6)
    assert not V3(0.0005, 0, 0).is_parallel(V3(0, 1, 0))


def test_equality_follows_precision():
    a, b = V2(0, 0), V2(0.0004, 0)
    assert a == b and a.almost_equals(b)
    assert not a.almost_equals(b, 0.0001)
    k.set_decimal_precision(6)
    assert not a == b and not a.almost_equals(b)
    with pytest.raises(TypeError):
        a == V3(0, 0, 0)


def test_text():
    assert V2(1.23456, 2).to_wkt() == "VECTOR (1.235 2)"
    assert str(V3(1, 2, 3)) == "VECTOR (1 2 3)"
    assert V3.from_wkt("VECTOR (1 2 3)") == V3(1, 2, 3)
    with pytest.raises(RuntimeError, match="failed to parse WKT"):
        V2.from_wkt("POINT (1 2)")


def test_axis_enumeration():
    assert k.Axis.X != 0 and not (k.Axis.X == 0)
    assert int(k.Axis.Z) == 2 and k.Axis(1) == k.Axis.Y
    assert k.Axis.Y.name == "Y" and k.Axis.Y.value == 1
    assert list(k.Axis.__members__) == ["X", "Y", "Z"]
    assert hash(k.Axis.Y) == hash(k.Axis(1))
    assert [10, 11, 12][k.Axis.Z] == 12
    with pytest.raises(TypeError):
        k.Axis.X < k.Axis.Y
    assert not hasattr(k, "X")


def test_vectors_are_immutable_values():
    v = V2(1, 2)
    alias = v
    v += V2(1, 1)  # no __iadd__: rebinds the name to a new object
    assert alias == V2(1, 2) and v == V2(2, 3) and v is not alias
    with pytest.raises(AttributeError):
        v.x = 3
    for bad in (lambda: V2(P2(1, 2)), lambda: V2((1, 2))):
        with pytest.raises(TypeError):
            bad()
    with pytest.raises(TypeError):
        hash(v)
