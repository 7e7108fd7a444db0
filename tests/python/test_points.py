import math
import os

import pytest

import _kelvra as k


@pytest.fixture(params=["2d", "3d"])
def kind(request):
    """The point and vector classes of one dimension, with coordinate makers."""
    if request.param == "2d":
        return k.Point2D, k.Vector2D, (lambda *c: c[:2])
    return k.Point3D, k.Vector3D, (lambda *c: c[:3])


def coords(p):
    return tuple(getattr(p, a) for a in ("x", "y", "z") if hasattr(p, a))


def test_construction(kind):
    P, V, c = kind
    assert coords(P(*c(1, 2, 3))) == c(1.0, 2.0, 3.0)
    assert coords(P(P(*c(1, 2, 3)))) == c(1.0, 2.0, 3.0)
    assert coords(P(v=V(*c(1, 2, 3)))) == c(1.0, 2.0, 3.0)
    assert coords(P.zero()) == c(0.0, 0.0, 0.0)
    with pytest.raises(TypeError):
        P(1)
    with pytest.raises(TypeError):
        P(*c(1, 2, 3), 4)
    with pytest.raises(TypeError):
        P(c(1, 2, 3))  # a tuple is no point


def test_keyword_construction():
    p = k.Point2D(x=1, y=2)
    assert (p.x, p.y) == (1.0, 2.0)
    assert isinstance(p.x, float)


def test_arithmetic(kind):
    P, V, c = kind
    p = P(*c(1, 2, 3))
    assert (p - P.zero()) == V(*c(1, 2, 3))
    assert isinstance(p - P.zero(), V)
    assert (p - V(*c(1, 1, 1))) == P(*c(0, 1, 2))
    assert isinstance(p - V(*c(1, 1, 1)), P)
    assert p * 2 == P(*c(2, 4, 6)) and 2 * p == P(*c(2, 4, 6)) and p * 2.0 == 2.0 * p
    assert p + V(*c(1, 1, 1)) == P(*c(2, 3, 4))
    for bad in (lambda: p + 1, lambda: 1 + p, lambda: p - 1, lambda: 1 / p, lambda: -p):
        with pytest.raises(TypeError):
            bad()


def test_in_place_add_keeps_the_object(kind):
    P, V, c = kind
    p = P(*c(1, 2, 3))
    alias = p
    before = id(p)
    p += V(*c(1, 1, 1))
    assert id(p) == before and alias is p
    assert alias == P(*c(2, 3, 4))
    with pytest.raises(TypeError):
        p += P(*c(1, 1, 1))


def test_division(kind):
    P, V, c = kind
    with pytest.raises(RuntimeError, match="^division by zero$"):
        P(*c(1, 2, 3)) / 0
    with pytest.raises(RuntimeError, match="^division by zero$"):
        P(*c(1, 2, 3)) / 0.0005
    k.set_decimal_precision(6)
    assert P(*c(1, 2, 3)) / 0.0005 == P(*c(2000, 4000, 6000))
    nan = P(*c(1, 2, 3)) / float("nan")  # not caught by the tolerance test
    assert math.isnan(nan.x)


def test_distances():
    assert k.Point2D(0, 0).distance_to(k.Point2D(1, 1)) == math.sqrt(2)
    assert k.Point3D(0, 0, 0).distance_to(k.Point3D(1, 1, 1)) == 1.732
    k.set_decimal_precision(6)
    assert k.Point3D(0, 0, 0).distance_to(k.Point3D(1, 1, 1)) == 1.732051


def test_equality_and_tolerance_pair(kind):
    P, V, c = kind
    a, b = P.zero(), P(*c(0.0005, 0, 0))
    assert a == b and a.almost_equals(b) and not (a != b)
    assert a.almost_equals(b, 0.01) and a.almost_equals(other=b, epsilon=0.01)
    k.set_decimal_precision(6)
    assert not a == b and a != b and not a.almost_equals(b)
    assert a.almost_equals(b, 0.01)
    assert a.almost_equals(P.zero(), 0) and not a.almost_equals(b, 0)
    assert not a.almost_equals(a, -1.0)


@pytest.mark.parametrize("other", [1, None, "POINT (0 0)", k.Point3D(0, 0, 0)])
def test_equality_with_other_classes_raises(other):
    p = k.Point2D(0, 0)
    with pytest.raises(TypeError):
        p == other
    with pytest.raises(TypeError):
        p != other


def test_unhashable_and_closed(kind):
    P, V, c = kind
    p = P(*c(1, 2, 3))
    with pytest.raises(TypeError):
        hash(p)
    with pytest.raises(TypeError):
        {p}
    with pytest.raises(AttributeError):
        p.x = 5
    with pytest.raises(AttributeError):
        p.w = 5
    with pytest.raises(TypeError):
        x, y = p  # no iteration


def test_text_members(tmp_path, kind):
    P, V, c = kind
    p = P(*c(1.23456, 2, -0.0004))
    text = "POINT (%s)" % " ".join(c("1.235", "2", "-0"))
    assert p.to_wkt() == repr(p) == str(p) == text
    assert P.from_wkt(text) == P(*c(1.235, 2, 0))
    path = str(tmp_path / "p.wkt")
    p.to_file(path)
    assert open(path).read() == text
    assert P.from_file(path=path) == P(*c(1.235, 2, 0))
    assert P.from_wkt(wkt=text.encode()) == P.from_wkt(text)  # bytes are accepted


def test_read_failures_log_and_raise(capfd, kind):
    P, V, c = kind
    for bad in ["POINT (1)", "POINT 1 2", "VECTOR (%s)" % " ".join(c("1", "2", "3")), ""]:
        with pytest.raises(RuntimeError, match="^failed to parse WKT$"):
            P.from_wkt(bad)
        err = capfd.readouterr().err
        assert err.startswith("E") and "bad format of str " + bad in err
    with pytest.raises(RuntimeError, match="^failed to parse WKT$"):
        P.from_file("/nonexistent/dir/p.wkt")
    assert "bad path /nonexistent/dir/p.wkt" in capfd.readouterr().err
    assert P.zero().to_file("/nonexistent/dir/p.wkt") is None
    assert "bad path /nonexistent/dir/p.wkt" in capfd.readouterr().err


def test_paths_that_cannot_be_used_log_once(tmp_path, capfd, kind):
    P, V, c = kind
    p = P(*c(1.5, -2, 3))
    kept = str(tmp_path / "kept.wkt")
    p.to_file(kept)
    nul = kept + "\0tail"  # reaches the library whole; cut at the NUL it would name `kept`

    def logged_once(path):
        err = capfd.readouterr().err
        return err.count("\nE") + err.startswith("E") == 1 and "bad path " + path in err

    for path in [nul, str(tmp_path)]:
        with pytest.raises(RuntimeError, match="^failed to parse WKT$"):
            P.from_file(path)
        assert logged_once(path), path
    unwritable = [nul, str(tmp_path), str(tmp_path / "missing" / "p.wkt")]
    if os.path.exists("/dev/full"):
        unwritable.append("/dev/full")  # opens, but the write fails
    for path in unwritable:
        assert p.to_file(path) is None
        assert logged_once(path), path
    assert P.from_file(kept) == p
    assert sorted(os.listdir(tmp_path)) == ["kept.wkt"]
