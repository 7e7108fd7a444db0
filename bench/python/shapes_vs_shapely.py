"""The module functions and shape queries of _kelvra beside shapely 2.

Each row does one job twice from the same Python data: once with _kelvra,
once with shapely doing the same work. Inputs are made once per row, in each
library's own Python form (lists of Point2D or LineSegment2D objects for
_kelvra, lists of coordinate tuples or shapely objects for shapely); what is
timed is the job itself, the conversion of those Python lists included. Each
timing is the best of 5 runs; the ratio is _kelvra's time over shapely's
(below 1.0: _kelvra is faster).

Polygon2D.make and Polygon3D.make measure the area and keep it, so the
"area (kept by make)" rows time reading that value against shapely computing
it; the "make + area" rows time make followed by area against shapely's
constructor followed by its area, both from the same vertex lists.

shapely measures 3D geometries in x and y only, so the 3D rows use shapes
that lie in a plane z = const, where both libraries give the same answer
while _kelvra still does its 3D work (plane tests, projection into the
plane). Jobs without such a peer (tilted shapes, plane and triangle-triangle
intersections, 3D distances) have no row; build/core/bench/shapes3d_bench
times them in C++.

    scripts/python 3.12 bench/python/shapes_vs_shapely.py [--quick]
"""

import argparse
import math
import random
import sys
import time

import shapely

import _kelvra as kv

P = kv.Point2D
Q = kv.Point3D


def best_of(fn, runs, min_seconds):
    """Seconds per call of fn: the best of `runs` runs of enough calls."""
    calls = 1
    while True:
        start = time.perf_counter()
        for _ in range(calls):
            fn()
        if time.perf_counter() - start >= min_seconds / 10 or calls >= 1 << 20:
            break
        calls *= 2
    best = math.inf
    for _ in range(runs):
        start = time.perf_counter()
        for _ in range(calls):
            fn()
        best = min(best, (time.perf_counter() - start) / calls)
    return best


# ---- inputs -------------------------------------------------------------------


def cloud(n, rng):
    return [(rng.uniform(0, 100), rng.uniform(0, 100)) for _ in range(n)]


def star(n, rng):
    """A simple counter-clockwise polygon: n vertices at random radii."""
    return [
        (50 + r * math.cos(2 * math.pi * i / n), 50 + r * math.sin(2 * math.pi * i / n))
        for i, r in ((i, rng.uniform(20, 45)) for i in range(n))
    ]


def short_segments(n, rng, length):
    segments = []
    for _ in range(n):
        x, y, a = rng.uniform(0, 100), rng.uniform(0, 100), rng.uniform(0, math.pi)
        segments.append(((x, y), (x + length * math.cos(a), y + length * math.sin(a))))
    return segments


def disjoint_segments(n):
    """n short segments on a grid, none touching another: a sweep must see all."""
    side = math.ceil(math.sqrt(n))
    return [((i % side, i // side), (i % side + 0.5, i // side + 0.25)) for i in range(n)]


def walk(n, rng):
    """An open chain of n points."""
    x, y, points = 0.0, 0.0, []
    for _ in range(n):
        x += rng.uniform(0.5, 1.5)
        y += rng.uniform(-1, 1)
        points.append((x, y))
    return points


def kv_segments(segments):
    return [kv.LineSegment2D.make(P(*a), P(*b)) for a, b in segments]


# ---- rows ---------------------------------------------------------------------


def polygon_rows(make, vertices, ring, queries_kv, queries_sh, far_kv, far_sh):
    """area, make then area, and contains of every query point and of every far
    point (which lies beyond the polygon's box), for a polygon of either
    dimension made by `make` from `vertices` (shapely's from `ring`).

    make measures the area and keeps it, so the area row times a read of that
    kept value against shapely's computation; the make + area row times the
    measuring too, from the same vertex objects and coordinate tuples."""
    polygon, polygon_sh = make(vertices), shapely.Polygon(ring)
    name = f"{type(polygon).__name__}.%s, {len(polygon)} vertices"
    return [
        (name % "area (kept by make)", polygon.area, lambda: polygon_sh.area),
        (name % "make + area", lambda: make(vertices).area(),
         lambda: shapely.Polygon(ring).area),
        (name % "contains" + f", {len(queries_kv)} points",
         lambda: [polygon.contains(q) for q in queries_kv],
         lambda: [polygon_sh.contains(q) for q in queries_sh]),
        (name % "contains" + f", {len(far_kv)} far points",
         lambda: [polygon.contains(q) for q in far_kv],
         lambda: [polygon_sh.contains(q) for q in far_sh]),
    ]


def far_from(queries):
    """The query points moved 200 along x, beyond the polygons' boxes."""
    return [(q[0] + 200,) + tuple(q[1:]) for q in queries]


def rows(rng, queries_n):
    """(name, _kelvra job, shapely job) for every row."""
    out = []

    coords = cloud(1000, rng)
    points = [P(*c) for c in coords]
    # shapely's fastest road from a list: the vectorised constructors.
    out.append(("convex_hull, 1000 points", lambda: kv.convex_hull(points),
                lambda: shapely.multipoints(coords).convex_hull))
    out.append(("  Point2D objects built in the loop too",
                lambda: kv.convex_hull([P(x, y) for x, y in coords]),
                lambda: shapely.multipoints(coords).convex_hull))

    def shapely_crossings(segments):
        lines = shapely.linestrings(segments)
        tree = shapely.STRtree(lines)
        i, j = tree.query(lines, predicate="intersects")
        keep = i < j
        return shapely.intersection(lines[i[keep]], lines[j[keep]])

    crossing = short_segments(2000, rng, 3.0)
    crossing_kv = kv_segments(crossing)
    out.append(("find_intersections, 2000 segments", lambda: kv.find_intersections(crossing_kv),
                lambda: shapely_crossings(crossing)))
    apart = disjoint_segments(2000)
    apart_kv = kv_segments(apart)
    out.append(("has_intersections, 2000 disjoint segments",
                lambda: kv.has_intersections(apart_kv),
                lambda: shapely.multilinestrings(apart).is_simple))
    out.append(("has_intersections, 2000 crossing segments",
                lambda: kv.has_intersections(crossing_kv),
                lambda: shapely.multilinestrings(crossing).is_simple))

    queries = [(rng.uniform(0, 100), rng.uniform(0, 100)) for _ in range(queries_n)]
    queries_kv = [P(*q) for q in queries]
    queries_sh = [shapely.Point(q) for q in queries]
    qx, qy = [q[0] for q in queries], [q[1] for q in queries]

    far = far_from(queries)
    far_kv = [P(*q) for q in far]
    far_sh = [shapely.Point(q) for q in far]
    for n in (64, 1000):
        ring = star(n, rng)
        vertices = [P(*c) for c in ring]
        out += polygon_rows(kv.Polygon2D.make, vertices, ring, queries_kv, queries_sh, far_kv,
                            far_sh)
        polygon = kv.Polygon2D.make(vertices)
        prepared = shapely.Polygon(ring)
        shapely.prepare(prepared)
        out.append((f"  shapely prepared, vectorised contains_xy",
                    lambda p=polygon: [p.contains(q) for q in queries_kv],
                    lambda s=prepared: shapely.contains_xy(s, qx, qy)))

    chain = walk(1000, rng)
    polyline = kv.Polyline2D.make([P(*c) for c in chain])
    polyline_sh = shapely.LineString(chain)
    out.append(("Polyline2D.length, 1000 points", polyline.length, lambda: polyline_sh.length))
    near = [(rng.uniform(0, chain[-1][0]), rng.uniform(-10, 10)) for _ in range(queries_n // 10)]
    near_kv = [P(*q) for q in near]
    near_sh = [shapely.Point(q) for q in near]
    out.append((f"Polyline2D.distance_to, 1000 points, {len(near)} points",
                lambda: [polyline.distance_to(q) for q in near_kv],
                lambda: [polyline_sh.distance(q) for q in near_sh]))
    near_array = shapely.points(near)
    out.append(("  shapely vectorised distance",
                lambda: [polyline.distance_to(q) for q in near_kv],
                lambda: shapely.distance(polyline_sh, near_array)))

    corners = [(10, 10), (90, 20), (40, 85)]
    triangle = kv.Triangle2D.make(*(P(*c) for c in corners))
    triangle_sh = shapely.Polygon(corners)
    out.append((f"Triangle2D.contains, {queries_n} points",
                lambda: [triangle.contains(q) for q in queries_kv],
                lambda: [triangle_sh.contains(q) for q in queries_sh]))
    out.append(("  shapely vectorised contains_xy",
                lambda: [triangle.contains(q) for q in queries_kv],
                lambda: shapely.contains_xy(triangle_sh, qx, qy)))
    out += rows_3d(rng, queries_n)
    return out


def rows_3d(rng, queries_n):
    """The 3D rows, on shapes in the plane z = 5 (shapely keeps z, ignores it)."""
    out = []
    z = 5.0

    def lift(coords):
        return [(x, y, z) for x, y in coords]

    coords = lift(cloud(1000, rng))
    points = [Q(*c) for c in coords]
    out.append(("convex_hull, 1000 Point3D, plane z = 5", lambda: kv.convex_hull(points),
                lambda: shapely.multipoints(coords).convex_hull))

    queries = lift([(rng.uniform(0, 100), rng.uniform(0, 100)) for _ in range(queries_n)])
    queries_kv = [Q(*q) for q in queries]
    queries_sh = [shapely.Point(q) for q in queries]
    far = far_from(queries)
    far_kv = [Q(*q) for q in far]
    far_sh = [shapely.Point(q) for q in far]
    for n in (64, 1000):
        ring = lift(star(n, rng))
        out += polygon_rows(kv.Polygon3D.make, [Q(*c) for c in ring], ring, queries_kv, queries_sh,
                            far_kv, far_sh)

    chain = lift(walk(1000, rng))
    polyline = kv.Polyline3D.make([Q(*c) for c in chain])
    polyline_sh = shapely.LineString(chain)
    out.append(("Polyline3D.length, 1000 points", polyline.length, lambda: polyline_sh.length))

    corners = lift([(10, 10), (90, 20), (40, 85)])
    triangle = kv.Triangle3D.make(*(Q(*c) for c in corners))
    triangle_sh = shapely.Polygon(corners)
    out.append((f"Triangle3D.contains, {queries_n} points",
                lambda: [triangle.contains(q) for q in queries_kv],
                lambda: [triangle_sh.contains(q) for q in queries_sh]))
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--quick", action="store_true", help="fewer query points, shorter runs")
    args = parser.parse_args()
    kv.set_decimal_precision(9)
    rng = random.Random(20240601)
    queries_n = 1000 if args.quick else 10000
    min_seconds = 0.05 if args.quick else 0.5
    print(f"Python {sys.version.split()[0]}, shapely {shapely.__version__} "
          f"(GEOS {shapely.geos_version_string}); best of 5 runs")
    print(f"{'row':<52} {'_kelvra':>12} {'shapely':>12} {'ratio':>7}")
    for name, ours, theirs in rows(rng, queries_n):
        a = best_of(ours, 5, min_seconds)
        b = best_of(theirs, 5, min_seconds)
        print(f"{name:<52} {a * 1e6:>10.1f}us {b * 1e6:>10.1f}us {a / b:>6.2f}x", flush=True)


if __name__ == "__main__":
    main()
