"""contains on large polygons side by side with shapely 2's prepared contains.

Builds coastline-like rings (fixed seeds): a rough closed curve about a centre
at map coordinates, 40 km across, its radius drawn by midpoint displacement
so that it has detail at every scale, at 50, 5,000, 50,000 and 200,000
vertices rounded to the millimetre, with a lake (a hole) of a tenth of the
vertices. The query points lie half uniformly in the box, half within a metre
of a random vertex.

Times, at decimal precision 3, the best of --repeat runs of a loop over the
points that makes each point object inside the loop and asks contains:
  Polygon2D.contains(Point2D(x, y)) against prepared.contains(Point(x, y)),
  Polygon3D.contains(Point3D(x, y, z)) of the ring on a face pitched 30
  degrees against the same shapely loop over the plane coordinates.
The polygon is asked a few times before the timed runs, as any polygon asked
about many points is (its first answers walk every edge, and then it indexes
them); the one-time costs are printed beside: make, and the first twenty
answers of a fresh polygon (the index built among them), against shapely's
Polygon(...) plus prepare.

Prints per size: both times in microseconds per point, the ratio (kelvra over
shapely; the goals are at most 1.0x in 2D and 1.5x in 3D) and how many answers
differ (points within the tolerance of the boundary may).

    scripts/python 3.12 bench/python/contains_vs_shapely.py [--sizes 50 5000 50000 200000]
        [--points 20000] [--repeat 5]

shapely and numpy are needed for the benchmark only.
"""

import argparse
import math
import time

import numpy as np
import shapely
from shapely.prepared import prep

import _kelvra as k
from sweep_vs_shapely import best_of  # milliseconds, and the last result

CENTRE = (512_345.0, 5_432_100.0)
RADIUS = 20_000.0
PITCH = math.radians(30)


def coastline(n, seed, centre=CENTRE, radius=RADIUS, clockwise=False):
    """n >= 8 vertices at evenly spaced angles about centre, counter-clockwise:
    the radius, between 0.375 and 1.625 times `radius`, drawn by midpoint
    displacement with the roughness falling by 0.6 at each halving of the
    scale (as bench/bench_support.h draws it); rounded to the millimetre."""
    rng = np.random.default_rng(seed)
    r = np.ones(8)
    amplitude = 0.25
    while r.size < n:
        finer = np.empty(2 * r.size)
        finer[0::2] = r
        finer[1::2] = 0.5 * (r + np.roll(r, -1)) + amplitude * rng.uniform(-1.0, 1.0, r.size)
        r = finer
        amplitude *= 0.6
    angle = 2 * math.pi * np.arange(n) / n
    at = radius * r[np.arange(n) * r.size // n]
    x = np.round(centre[0] + at * np.cos(angle), 3)
    y = np.round(centre[1] + at * np.sin(angle), 3)
    ring = list(zip(x.tolist(), y.tolist()))
    return ring[::-1] if clockwise else ring


def rings(n, seed):
    lake = max(8, n // 10) if n >= 100 else 0
    outer = coastline(n - lake, seed)
    holes = [coastline(lake, seed + 1, (CENTRE[0] + 0.2 * RADIUS, CENTRE[1]), 0.1 * RADIUS, True)] if lake else []
    return outer, holes


def points(outer, count, seed):
    rng = np.random.default_rng(seed)
    xs, ys = [p[0] for p in outer], [p[1] for p in outer]
    half = count // 2
    box = np.stack([rng.uniform(min(xs), max(xs), half), rng.uniform(min(ys), max(ys), half)], axis=1)
    picks = rng.integers(0, len(outer), count - half)
    near = np.array([outer[i] for i in picks]) + rng.uniform(-1.0, 1.0, (count - half, 2))
    return [tuple(p) for p in np.concatenate([box, near]).tolist()]


def lift(p):
    """A point of the plane coordinates on the face through the centre,
    rising along y at the pitch."""
    dy = p[1] - CENTRE[1]
    return (p[0], CENTRE[1] + dy * math.cos(PITCH), 100.0 + dy * math.sin(PITCH))


def shapely_side(outer, holes, queries, repeat):
    """shapely's times (points made in the loop, then made before), its
    answers and its one-time cost: the faster of shapely.prepare and
    shapely.prepared.prep for each."""
    start = time.perf_counter()
    prepared = shapely.Polygon(outer, holes)
    shapely.prepare(prepared)
    once = (time.perf_counter() - start) * 1e3
    made = [shapely.Point(x, y) for x, y in queries]
    best_made, best_before, answers = math.inf, math.inf, None
    for contains in (prepared.contains, prep(shapely.Polygon(outer, holes)).contains):
        SP = shapely.Point
        seconds, answers = best_of(repeat, lambda: [contains(SP(x, y)) for x, y in queries])
        best_made = min(best_made, seconds)
        best_before = min(best_before, best_of(repeat, lambda: [contains(p) for p in made])[0])
    return best_made, best_before, answers, once


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sizes", type=int, nargs="+", default=[50, 5000, 50000, 200000])
    parser.add_argument("--points", type=int, default=20000)
    parser.add_argument("--repeat", type=int, default=5)
    args = parser.parse_args()
    k.set_decimal_precision(3)
    P2, P3 = k.Point2D, k.Point3D

    print(f"shapely {shapely.__version__} (GEOS {shapely.geos_version_string}); kelvra at precision 3; "
          f"best of {args.repeat}; {args.points} points; us per point, one-time costs in ms")
    print(f"{'':<10} {'n':>7} {'kelvra':>8} {'shapely':>8} {'ratio':>6} {'differ':>6} |"
          f" {'made before:':>12} {'kelvra':>7} {'shapely':>8} {'ratio':>6} | {'make':>8} {'first 20':>9} {'shapely':>8}")
    worst = {"2D": 0.0, "3D": 0.0}
    for n in args.sizes:
        outer, holes = rings(n, n)
        queries = points(outer, args.points, n + 7)
        lifted = [lift(q) for q in queries]
        peer, peer_before, peer_answers, peer_once = shapely_side(outer, holes, queries, args.repeat)

        for space in ("2D", "3D"):
            if space == "2D":
                cls, point, at = k.Polygon2D, P2, queries
            else:
                cls, point, at = k.Polygon3D, P3, lifted
            vertices = [point(*p) for p in (outer if space == "2D" else map(lift, outer))]
            hole_vertices = [[point(*p) for p in (h if space == "2D" else map(lift, h))] for h in holes]
            start = time.perf_counter()
            polygon = cls.make(vertices, hole_vertices)
            made = (time.perf_counter() - start) * 1e3
            probe = [point(*q) for q in at[:20]]
            fresh = cls.make(vertices, hole_vertices)
            start = time.perf_counter()
            for q in probe:
                fresh.contains(q)
            first = (time.perf_counter() - start) * 1e3
            for q in probe:
                polygon.contains(q)
            contains = polygon.contains
            ours, answers = best_of(args.repeat, lambda: [contains(point(*q)) for q in at])
            before = [point(*q) for q in at]
            ours_before = best_of(args.repeat, lambda: [contains(q) for q in before])[0]
            differ = sum(a != b for a, b in zip(answers, peer_answers))
            ratio = ours / peer
            worst[space] = max(worst[space], ratio)
            per = 1e3 / args.points
            print(f"{cls.__name__:<10} {n:>7} {ours * per:>8.3f} {peer * per:>8.3f} {ratio:>5.2f}x {differ:>6} |"
                  f" {'':>12} {ours_before * per:>7.3f} {peer_before * per:>8.3f} {ours_before / peer_before:>5.2f}x |"
                  f" {made:>8.3f} {first:>9.3f} {peer_once:>8.3f}")
    print(f"largest ratio, points made in the loop: {worst['2D']:.2f}x in 2D (goal: at most 1.0x), "
          f"{worst['3D']:.2f}x in 3D (goal: at most 1.5x)")


if __name__ == "__main__":
    main()
