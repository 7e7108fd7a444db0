import glob
import importlib.util
import os
import sys
import threading

import pytest

import _kelvra as k


def test_docstring_and_constants():
    assert k.__doc__.startswith("kelvra:")
    assert "\n" not in k.__doc__
    assert (k.DP_THREE, k.DP_SIX, k.DP_NINE) == (3, 6, 9)
    assert k.set_decimal_precision.__doc__.endswith(
        "Set thread-local decimal precision (DP_THREE=3, DP_SIX=6, DP_NINE=9).\n"
    )
    assert k.get_decimal_precision.__doc__.endswith("Get current thread-local decimal precision.\n")


def test_reimport_returns_the_same_module_and_classes():
    point_class = k.Point2D
    del sys.modules["_kelvra"]
    import _kelvra as again

    assert again is k
    assert again.Point2D is point_class


def other_builds():
    """Module files of the other interpreter builds beside this one, if any."""
    here = os.path.dirname(os.path.abspath(k.__file__))
    builds = os.path.dirname(here)
    mine = "python%d.%d" % sys.version_info[:2]
    found = []
    for path in sorted(glob.glob(os.path.join(builds, "python3.*", "_kelvra*.so"))):
        version = os.path.basename(os.path.dirname(path))[len("python"):]
        if os.path.basename(os.path.dirname(path)) != mine:
            found.append((version, path))
    return found


@pytest.mark.skipif(not other_builds(), reason="only this interpreter's build is present")
def test_builds_for_other_versions_refuse_to_load():
    # A newer build names C API functions an older interpreter lacks; lazy
    # binding lets the module's own version check run before any of them.
    flags = sys.getdlopenflags()
    sys.setdlopenflags(os.RTLD_LAZY)
    try:
        for version, path in other_builds():
            spec = importlib.util.spec_from_file_location("_kelvra", path)
            with pytest.raises(ImportError) as info:
                importlib.util.module_from_spec(spec)
            message = str(info.value)
            assert message == (
                "Python version mismatch: module was compiled for Python %s, but the "
                "interpreter version is incompatible: %s." % (version, sys.version)
            )
    finally:
        sys.setdlopenflags(flags)
    assert sys.modules["_kelvra"] is k


def test_precision_is_per_thread():
    k.set_decimal_precision(6)
    seen = {}

    def worker():
        seen["start"] = k.get_decimal_precision()
        k.set_decimal_precision(9)
        seen["after"] = k.get_decimal_precision()
        seen["eq"] = k.Point2D(0, 0) == k.Point2D(0.0005, 0)

    thread = threading.Thread(target=worker)
    thread.start()
    thread.join()
    assert seen == {"start": 3, "after": 9, "eq": False}
    assert k.get_decimal_precision() == 6


@pytest.mark.parametrize("dp, tolerance", [(-2, 100.0), (0, 1.0), (400, 0.0), (k.DP_NINE, 1e-9)])
def test_any_int_precision_is_stored(dp, tolerance):
    k.set_decimal_precision(dp=dp)
    assert k.get_decimal_precision() == dp
    # The tolerance follows: equal exactly at the boundary, unequal beyond it.
    assert k.Point2D(0, 0).almost_equals(k.Point2D(tolerance, 0))
    assert not k.Point2D(0, 0).almost_equals(k.Point2D(tolerance * 2 + 1e-300, 0))


@pytest.mark.parametrize("bad", [3.0, "3", 2**31, -(2**31) - 1, None])
def test_precision_refuses_non_int32(bad):
    k.set_decimal_precision(5)
    with pytest.raises(TypeError):
        k.set_decimal_precision(bad)
    assert k.get_decimal_precision() == 5


def test_extreme_precisions_never_write_inf_or_nan():
    for dp in (-(2**31), 2**31 - 1, 309):
        k.set_decimal_precision(dp)
        text = k.Point2D(1e306, 2.5).to_wkt()
        assert "inf" not in text and "nan" not in text, (dp, text)
    k.set_decimal_precision(3)
    assert k.Point2D(1e306, 0).to_wkt() == "POINT (1e+306 0)"


def test_constants_are_plain_attributes():
    k.DP_SIX = 7
    try:
        assert k.DP_SIX == 7
        k.set_decimal_precision(6)
        assert k.get_decimal_precision() == 6
    finally:
        k.DP_SIX = 6


@pytest.mark.skipif(sys.version_info[:2] != (3, 12), reason="the 3.12 build declares it")
def test_312_build_refuses_sub_interpreters():
    import _xxsubinterpreters as interpreters

    here = os.path.dirname(os.path.abspath(k.__file__))
    sub = interpreters.create()
    try:
        with pytest.raises(interpreters.RunFailedError, match="does not support loading in subinterpreters"):
            interpreters.run_string(sub, "import sys; sys.path.insert(0, %r); import _kelvra" % here)
    finally:
        interpreters.destroy(sub)


# Class.__new__ without __init__ gives an object that holds no value: using it,
# as self or as an argument, must be a TypeError and never read garbage.
@pytest.mark.parametrize(
    "cls, use",
    [
        (k.Point2D, lambda o: o.x),
        (k.Vector3D, lambda o: o.length()),
        (k.LineSegment2D, lambda o: o.first),
        (k.Polygon2D, lambda o: o.area()),
        (k.Polyline3D, lambda o: o.length()),
        (k.Triangle2D, lambda o: o.area()),
        (k.BBox2D, lambda o: o.min),
        (k.Plane, lambda o: o.normal),
        (k.WktParser, lambda o: o.next()),
        (k.GeometryCollection2D, lambda o: len(o)),
        (k.Point2D, lambda o: k.Point2D(0, 0).distance_to(o)),
        (k.Point3D, lambda o: k.average([o])),
        (k.Point2D, lambda o: o.almost_equals(k.Point2D(0, 0))),
        (k.LineSegment2D, lambda o: k.LineSegment2D.make(k.Point2D(0, 0), k.Point2D(1, 1)).intersects(o)),
    ],
)
def test_an_object_never_initialised_is_refused(cls, use):
    with pytest.raises(TypeError):
        use(cls.__new__(cls))
