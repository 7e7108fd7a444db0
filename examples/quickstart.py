"""A first look at _kelvra: precision, points, vectors and their WKT text.

Run it with an interpreter from pyenv and the module's build folder on the
path, for example
    scripts/python 3.11 examples/quickstart.py
"""
import sys

import _kelvra as kv

print(f"Python {sys.version.split()[0]}, module {kv.__file__}")
print("precision:", kv.get_decimal_precision())

# Points and vectors.
a = kv.Point2D(1.0, 2.0)
b = kv.Point2D(4.0, 6.0)
ab = b - a
print("a =", a, " b =", b)
print("b - a =", ab, " length", ab.length())
print("distance a-b:", a.distance_to(b))
print("a + (b - a) == b:", a + ab == b)
print("unit direction:", ab.normalize(), " perpendicular:", ab.perp())
print("dot, cross with (1, 0):", ab.dot(kv.Vector2D(1, 0)), ab.cross(kv.Vector2D(1, 0)))

p = kv.Point3D(0, 0, 0)
q = kv.Point3D(1, 1, 1)
print("3D distance (rounded to the precision):", p.distance_to(q))
n = kv.Vector3D.basis_x().cross(kv.Vector3D.basis_y())
print("x cross y =", n, " dominant axis", n.dominant_axis())

# WKT rounds to the thread's decimal precision; comparisons use 10^-precision.
c = kv.Point2D(1.23456789, -0.5)
print("at precision 3:", c.to_wkt())
kv.set_decimal_precision(kv.DP_SIX)
print("at precision 6:", c.to_wkt())
kv.set_decimal_precision(kv.DP_THREE)
print("read back:", kv.Point2D.from_wkt("POINT (3.5 -1)"), kv.Vector3D.from_wkt("VECTOR (1 2 3)"))
print("(0, 0) == (0.0004, 0) at precision 3:", kv.Point2D(0, 0) == kv.Point2D(0.0004, 0))
