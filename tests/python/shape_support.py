"""Checks that the shape test files share."""

import pytest


def check_text_members(cls, obj, text, bad_texts, tmp_path, capfd):
    """str, repr and to_wkt of obj give text; reading text, or a file that
    to_file wrote, gives obj back; each bad text (a dict from text to what the
    reader logs) raises "failed to parse WKT" after logging; a missing or
    unwritable file is logged as a bad path."""
    assert str(obj) == repr(obj) == obj.to_wkt() == text
    assert cls.from_wkt(text) == obj and cls.from_wkt(wkt=text.encode()) == obj
    for bad, logged in bad_texts.items():
        with pytest.raises(RuntimeError, match="^failed to parse WKT$"):
            cls.from_wkt(bad)
        assert logged in capfd.readouterr().err
    path = str(tmp_path / "shape.wkt")
    obj.to_file(path=path)
    assert open(path).read() == text and cls.from_file(path) == obj
    missing = str(tmp_path / "no" / "such.wkt")
    with pytest.raises(RuntimeError, match="^failed to parse WKT$"):
        cls.from_file(missing)
    assert "bad path " + missing in capfd.readouterr().err
    assert obj.to_file(missing) is None
    assert "bad path " + missing in capfd.readouterr().err


def public_members(cls):
    """The names a binding registered on cls, in registration order (pybind11
    puts __init__ first whatever its place, so it is left out)."""
    skip = ("__init__", "__doc__", "__module__", "__hash__")
    return [n for n in cls.__dict__ if n not in skip and (not n.startswith("_") or n.endswith("__"))]
