import pytest

import _kelvra as k


class Dim:
    """The classes and sample members of one dimension."""

    def __init__(self, n):
        self.n = n
        self.C = getattr(k, "GeometryCollection%dD" % n)
        self.P = getattr(k, "Point%dD" % n)
        self.V = getattr(k, "Vector%dD" % n)
        self.S = getattr(k, "LineSegment%dD" % n)
        self.PL = getattr(k, "Polyline%dD" % n)
        self.other_point = (k.Point3D(1, 2, 3) if n == 2 else k.Point2D(1, 2))

    def p(self, *xy):
        return self.P(*(list(xy) + [0] * (self.n - len(xy))))

    def text(self, *xy):
        return " ".join(str(c) for c in list(xy) + [0] * (self.n - len(xy)))

    def segment(self):
        return self.S.make(self.p(0, 0), self.p(1, 1))


@pytest.fixture(params=[2, 3], ids=["2D", "3D"])
def d(request):
    return Dim(request.param)


def test_docstrings_and_surface():
    assert k.GeometryCollection2D.__doc__ == "Heterogeneous collection of 2D geometries."
    assert k.GeometryCollection3D.__doc__ == "Heterogeneous collection of 3D geometries."
    for C in (k.GeometryCollection2D, k.GeometryCollection3D):
        for name in ("__iter__", "__contains__", "__setitem__", "__delitem__", "remove"):
            assert not hasattr(C, name), name
        assert C.__hash__ is None


def test_empty(d, capfd, tmp_path):
    c = d.C()
    assert len(c) == c.size() == 0
    assert c.to_wkt() == repr(c) == str(c) == "GEOMETRYCOLLECTION EMPTY"
    assert c == d.C()
    # The empty text reads back, the words in any case, blanks around them.
    for text in (c.to_wkt(), "  geometrycollection\tEmpty\n", "GeometryCollection   EMPTY "):
        back = d.C.from_wkt(text)
        assert type(back) is d.C and len(back) == 0 and back == c
    path = str(tmp_path / "empty.wkt")
    c.to_file(path)
    assert d.C.from_file(path) == c
    assert capfd.readouterr().err == ""
    # Nothing may follow EMPTY; the member reader still reads no collection.
    bad = {
        "GEOMETRYCOLLECTION EMPTY x": "brakets",
        "GEOMETRYCOLLECTIONEMPTY": "brakets",
        "GEOMETRYCOLLECTION": "brakets",
        "EMPTY": "brakets",
        "GEOMETRYCOLLECTION EMPTY ()": "geometry name",
        "GEOMETRYCOLLECTION (GEOMETRYCOLLECTION EMPTY)": "bad format of str GEOMETRYCOLLECTION EMPTY",
    }
    for text, message in bad.items():
        with pytest.raises(RuntimeError, match="^failed to parse WKT$"):
            d.C.from_wkt(text)
        assert "] " + message in capfd.readouterr().err, text
    assert k.WktParser.from_wkt(c.to_wkt()) is None
    assert "] unsupported geometry GEOMETRYCOLLECTION EMPTY" in capfd.readouterr().err


def test_members_text_and_indexing(d):
    c = d.C()
    assert c.add(d.p(1, 2)) is None
    c.add(line_segment=d.segment())
    text = "GEOMETRYCOLLECTION (POINT (%s), LINESTRING (%s, %s))" % (
        d.text(1, 2), d.text(0, 0), d.text(1, 1))
    assert c.to_wkt() == text
    assert type(c[0]) is d.P and type(c[-1]) is d.S
    assert d.C.from_wkt(wkt=text) == c
    c.add(d.PL.make([d.p(0, 0), d.p(1, 1), d.p(2, 0)]))
    for i in range(-3, 3):
        assert c[i] == c.get(i % 3)
    for bad in (-4, 3):
        with pytest.raises(IndexError, match="^index out of range$"):
            c[bad]
    with pytest.raises(IndexError, match="^index out of range$"):
        c.get(3)
    for bad_get in (-1, 1.0):
        with pytest.raises(TypeError):
            c.get(bad_get)
    with pytest.raises(TypeError):
        c[2**31]
    # Iteration falls back on indexing and stops at the IndexError.
    assert [type(m) for m in c] == [d.P, d.S, d.PL]
    assert [m.to_wkt() for m in list(c)] == [c.get(i).to_wkt() for i in range(3)]


def test_every_kind_comes_back_as_its_class(d):
    p = d.p
    members = [
        p(1, 2),
        getattr(k, "Line%dD" % d.n).make(p(0, 0), p(1, 1)),
        getattr(k, "Ray%dD" % d.n).make(p(0, 0), d.V(*([1] + [0] * (d.n - 1)))),
        d.segment(),
        d.PL.make([p(0, 0), p(1, 1), p(2, 0)]),
        getattr(k, "Triangle%dD" % d.n).make(p(0, 0), p(1, 0), p(0, 1)),
        getattr(k, "Polygon%dD" % d.n).make([p(0, 0), p(4, 0), p(4, 4), p(0, 4)]),
        d.C(),
    ]
    c = d.C()
    for m in members:
        c.add(m)
    assert [type(m) for m in c] == [type(m) for m in members]
    assert all(got == m for got, m in zip(c, members))


def test_members_are_copies(d):
    c = d.C()
    point = d.p(1, 2)
    c.add(point)
    point += d.V(*([1] * d.n))
    assert c[0] == d.p(1, 2)
    got = c[0]
    got += d.V(*([1] * d.n))
    assert c[0] == d.p(1, 2)
    assert c[0] is not c[0] and c[0] == c[0]


def test_nesting_and_self_add(d):
    two = d.C()
    two.add(d.p(1, 2))
    two.add(d.segment())
    outer = d.C()
    outer.add(collection=two)
    assert len(outer) == 1 and type(outer[0]) is d.C and len(outer[0]) == 2
    nested = outer[0]
    nested.add(d.p(5, 5))  # a deep copy: the collection does not follow
    assert len(outer[0]) == 2
    before = d.C(two)
    two.add(two)
    assert len(two) == 3 and two[2] == before
    assert d.C(two) == two


def test_equality_and_tolerance(d):
    ab, ba = d.C(), d.C()
    ab.add(d.p(1, 2))
    ab.add(d.segment())
    ba.add(d.segment())
    ba.add(d.p(1, 2))
    assert not ab == ba and ab != ba
    assert ab == d.C(ab)
    near = d.C()
    near.add(d.p(1.0005, 2))
    near.add(d.segment())
    assert ab == near and ab.almost_equals(near)
    assert not ab.almost_equals(other=near, epsilon=1e-4)
    k.set_decimal_precision(6)
    assert not ab.almost_equals(near)
    for other in (None, 3, d.p(1, 2)):
        with pytest.raises(TypeError):
            ab == other
    with pytest.raises(TypeError):
        hash(ab)


def test_refusals(d, capfd):
    c = d.C()
    for bad in (d.other_point, None, d.V(*([1] * d.n)), "POINT (1 2)"):
        with pytest.raises(TypeError):
            c.add(bad)
    assert len(c) == 0
    for text, logged in [
        ("GEOMETRYCOLLECTION (VECTOR (%s))" % d.text(1, 2), "unsupported geometry type "),
        ("GEOMETRYCOLLECTION (%s)" % d.other_point.to_wkt(), "unsupported geometry type "),
        ("GEOMETRYCOLLECTION (POINT (%s),)" % d.text(1, 2), "bad format of str \n"),
        ("COLLECTION (POINT (1 2))", "geometry name"),
    ]:
        with pytest.raises(RuntimeError, match="^failed to parse WKT$"):
            d.C.from_wkt(text)
        assert "] " + logged in capfd.readouterr().err, text


def test_files(d, tmp_path, capfd):
    c = d.C()
    c.add(d.p(1, 2))
    path = str(tmp_path / "c.wkt")
    assert c.to_file(path) is None
    assert open(path).read() == c.to_wkt()
    assert d.C.from_file(path=path) == c
    missing = str(tmp_path / "missing" / "c.wkt")
    assert c.to_file(missing) is None
    with pytest.raises(RuntimeError, match="^failed to parse WKT$"):
        d.C.from_file(missing)
    assert capfd.readouterr().err.count("bad path " + missing) == 2
