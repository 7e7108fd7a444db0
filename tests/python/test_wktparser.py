import os
import pathlib

import pytest

import _kelvra as k

WP = k.WktParser

DOC = (
    "Parser for .lsv files containing WKT geometry entries.\n\n"
    "Usage::\n\n"
    "    parser = WktParser.open('file.lsv')\n"
    "    while parser.has_next():\n"
    "        item = parser.next()  # returns a geometry object or None\n\n"
    "Also supports context manager syntax."
)

SQUARE = "POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0))"
SQUARE_3D = "POLYGON ((0 0 0, 4 0 0, 4 4 0, 0 4 0, 0 0 0))"

# Text, the class it reads as, and what to_wkt writes back.
READS = [
    ("POINT (1 2)", k.Point2D, "POINT (1 2)"),
    ("POINT (1 2 3)", k.Point3D, "POINT (1 2 3)"),
    ("  VECTOR (1 2)", k.Vector2D, "VECTOR (1 2)"),
    ("VECTOR (1 2 3)\t", k.Vector3D, "VECTOR (1 2 3)"),
    ("LINE (0 0, 1 1)", k.Line2D, "LINE (0 0, 1 1)"),
    ("LINE (0 0 0, 1 1 1)", k.Line3D, "LINE (0 0 0, 1 1 1)"),
    ("RAY (0 0, 1 0)", k.Ray2D, "RAY (0 0, 1 0)"),
    ("RAY (0 0 0, 1 0 0)", k.Ray3D, "RAY (0 0 0, 1 0 0)"),
    ("LINESTRING (0 0, 1 1)", k.LineSegment2D, "LINESTRING (0 0, 1 1)"),
    ("LINESTRING (0 0 0, 1 1 1)", k.LineSegment3D, "LINESTRING (0 0 0, 1 1 1)"),
    ("LINESTRING (0 0, 1 1, 2 0)", k.Polyline2D, "LINESTRING (0 0, 1 1, 2 0)"),
    ("LINESTRING (0 0 0, 1 1 1, 2 0 0)", k.Polyline3D, "LINESTRING (0 0 0, 1 1 1, 2 0 0)"),
    ("TRIANGLE (0 0, 1 0, 0 1)", k.Triangle2D, "TRIANGLE (0 0, 1 0, 0 1)"),
    ("TRIANGLE (0 0 0, 1 0 0, 0 1 0)", k.Triangle3D, "TRIANGLE (0 0 0, 1 0 0, 0 1 0)"),
    (SQUARE, k.Polygon2D, SQUARE),
    (SQUARE_3D, k.Polygon3D, SQUARE_3D),
]


def error_lines(capfd):
    err = capfd.readouterr().err
    return err, sum(1 for line in err.splitlines() if line.startswith("E"))


def test_class_surface():
    assert WP.__doc__ == DOC
    with pytest.raises(TypeError, match=": No constructor defined!$"):
        WP()
    assert not hasattr(WP, "__iter__") and not hasattr(WP, "close")
    for name in ("open", "has_next", "next", "get_file_path", "from_wkt", "get", "to_wkt"):
        assert getattr(WP, name).__doc__.count("\n") <= 1, name  # signature only


@pytest.mark.parametrize("text,cls,written", READS)
def test_from_wkt_picks_the_class(text, cls, written, capfd):
    shape = WP.from_wkt(text)
    assert type(shape) is cls
    assert shape == cls.from_wkt(text.strip())
    assert WP.get(wkt=text) == shape and WP.get(text) is not shape
    assert WP.to_wkt(shape) == shape.to_wkt() == written
    assert capfd.readouterr().err == ""


@pytest.mark.parametrize(
    "text,lines",
    [
        ("point (1 2)", 1),  # the prefixes are case-sensitive here
        ("POINT (1 2 3 4)", 1),
        ("", 1),
        ("GEOMETRYCOLLECTION (POINT (1 2))", 1),
        ("GEOMETRYCOLLECTION EMPTY", 1),
        ("POLYGON ( (0 0, 1 0, 1 1, 0 0))", 1),
        ("POINTX (1 2)", 2),  # the point reader's line, then the parser's
    ],
)
def test_unreadable_text_gives_none(text, lines, capfd):
    assert WP.from_wkt(text) is None
    err, count = error_lines(capfd)
    assert count == lines and err.endswith("] unsupported geometry " + text + "\n")


def test_to_wkt_dispatch():
    assert WP.to_wkt(k.Point2D(1, 2)) == "POINT (1 2)"
    k.set_decimal_precision(1)
    assert WP.to_wkt(shape=k.Vector3D(1.26, 0, 0)) == "VECTOR (1.3 0 0)"
    k.set_decimal_precision(3)
    c = k.GeometryCollection3D()
    c.add(k.Point3D(1, 2, 3))
    assert WP.to_wkt(c) == "GEOMETRYCOLLECTION (POINT (1 2 3))"
    assert WP.to_wkt(k.GeometryCollection2D()) == "GEOMETRYCOLLECTION EMPTY"

    class Marked(k.Point2D):  # a subclass counts as its base
        pass

    assert WP.to_wkt(Marked(3, 4)) == "POINT (3 4)"
    with pytest.raises(RuntimeError, match="^shape is nullopt$"):
        WP.to_wkt(None)
    box = k.BBox2D(k.Point2D(0, 0), k.Point2D(1, 1))
    for other in (box, k.Plane.xy(), 3, "POINT (1 2)", k.Axis.X):
        with pytest.raises(TypeError, match="^unsupported geometry type for WktParser.to_wkt$"):
            WP.to_wkt(other)


def write(tmp_path, name, content):
    path = tmp_path / name
    path.write_bytes(content.encode())
    return str(path)


def walk(parser, limit=20):
    """(has_next before, the next result) until has_next is false."""
    steps = []
    while parser.has_next() and len(steps) < limit:
        steps.append(parser.next())
    return steps


def test_record_file_walk(tmp_path, capfd):
    path = write(tmp_path, "a.lsv", "# comment\nPOINT (1 2)\n\nRAY (0 0, 1 0)\n")
    parser = WP.open(path)
    assert parser.get_file_path() == path
    got = []
    for expected_lines in (0, 1, 0, 0):
        assert parser.has_next()
        got.append(parser.next())
        assert error_lines(capfd)[1] == expected_lines
    assert [type(g) for g in got] == [k.Point2D, type(None), k.Ray2D, type(None)]
    assert not parser.has_next() and parser.next() is None

    # Without the final line break the walk ends with the last record.
    parser = WP.open(write(tmp_path, "b.lsv", "  # indented\nPOINT (1 2) # remark\nRAY (0 0, 1 0)"))
    assert [g.to_wkt() for g in walk(parser)] == ["POINT (1 2)", "RAY (0 0, 1 0)"]
    assert not parser.has_next()


def test_context_manager_keeps_the_file_open(tmp_path):
    path = write(tmp_path, "c.lsv", "POINT (1 2)\nPOINT (3 4)\n")
    parser = WP.open(path)
    with parser as bound:
        assert bound is parser
        assert bound.next() == k.Point2D(1, 2)
    assert parser.next() == k.Point2D(3, 4)
    with pytest.raises(ZeroDivisionError):
        with WP.open(path):
            1 / 0
    assert parser.__exit__(None, None, None) is None


def test_open_failures(tmp_path):
    missing = str(tmp_path / "missing.lsv")
    with pytest.raises(RuntimeError, match="^file does not exist " + missing + "$"):
        WP.open(missing)
    # None of these reaches an end of file; a FIFO without a writer would
    # block the open for ever.
    os.mkfifo(str(tmp_path / "fifo"))
    for path in (str(tmp_path), str(tmp_path / "fifo"), "/dev/null"):
        with pytest.raises(RuntimeError) as e:
            WP.open(path)
        assert str(e.value) == "could not open the file " + path
    # Cut at the NUL the path would name a readable file; whole, it names
    # nothing (the message stops at the NUL).
    kept = write(tmp_path, "kept.lsv", "POINT (1 2)\n")
    with pytest.raises(RuntimeError) as e:
        WP.open(kept + "\0tail")
    assert str(e.value) == "file does not exist " + kept
    with pytest.raises(TypeError):
        WP.open(pathlib.Path(kept))
    assert WP.open(kept.encode()).next() == k.Point2D(1, 2)
    assert WP.open(bytearray(kept.encode())).get_file_path() == kept


def test_symbolic_link_to_a_file_opens(tmp_path):
    target = write(tmp_path, "t.lsv", "LINE (0 0 0, 1 1 1)")
    link = str(tmp_path / "link.lsv")
    os.symlink(target, link)
    parser = WP.open(link)
    assert parser.get_file_path() == link
    assert type(parser.next()) is k.Line3D and not parser.has_next()
