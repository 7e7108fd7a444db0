"""The segment sweep side by side with shapely 2 on the same random sets.

Builds uniform random segment sets in a 1000 x 1000 square (fixed seeds):
  sparse    about one crossing per segment,
  dense     about twenty crossings per segment,
  disjoint  no crossing at all (each segment inside a grid cell of its own),
at 1,000, 10,000 and 100,000 segments, writes them where the C++ benchmark
reads them (bench/sweep_bench --peer_sets=DIR) and times there
find_intersections and has_intersections at precision 9. The shapely side is
its fastest idiomatic way on the same coordinates: STRtree(lines).query(lines,
predicate="intersects"), then shapely.intersection of the pairs and the unique
points; the yes/no question stops at the pairs (no intersection is computed).

Prints per function, set and size: both times (best of --repeat runs), the
ratio (kelvra over shapely; at most 1.0 is the goal) and both found counts
(points, or whether any pair meets).

    scripts/python 3.12 bench/python/sweep_vs_shapely.py [--bench build/core/bench/sweep_bench]
        [--sizes 1000 10000 100000] [--repeat 3]

shapely and numpy are needed for the benchmark only.
"""

import argparse
import json
import math
import os
import subprocess
import sys
import tempfile
import time

import numpy as np
import shapely
from shapely import STRtree

SIDE = 1000.0
KINDS = ("sparse", "dense", "disjoint")
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def make_set(kind, n):
    """n segments as an (n, 4) array of x1, y1, x2, y2."""
    rng = np.random.default_rng(1000 * n + KINDS.index(kind))
    if kind == "disjoint":
        per_row = math.ceil(math.sqrt(n))
        cell = SIDE / per_row
        i = np.arange(n)
        x = (i % per_row + 0.5) * cell
        y = (i // per_row + 0.5) * cell
        length = np.full(n, 0.9 * cell)
        angle = rng.random(n) * math.pi
    else:
        per_segment = 1.0 if kind == "sparse" else 20.0
        length = np.full(n, math.sqrt(per_segment * math.pi * SIDE * SIDE / n))
        x = rng.random(n) * SIDE
        y = rng.random(n) * SIDE
        angle = rng.random(n) * 2 * math.pi
    dx = 0.5 * length * np.cos(angle)
    dy = 0.5 * length * np.sin(angle)
    return np.stack([x - dx, y - dy, x + dx, y + dy], axis=1)


def best_of(repeat, run):
    best, result = math.inf, None
    for _ in range(repeat):
        start = time.perf_counter()
        result = run()
        best = min(best, time.perf_counter() - start)
    return best * 1e3, result


def shapely_find(lines):
    tree = STRtree(lines)
    left, right = tree.query(lines, predicate="intersects")
    keep = left < right
    points = shapely.intersection(lines[left[keep]], lines[right[keep]])
    return len(np.unique(shapely.get_coordinates(points), axis=0))


def shapely_has(lines):
    tree = STRtree(lines)
    left, right = tree.query(lines, predicate="intersects")
    return bool((left != right).any())


def run_kelvra(bench, folder, precision):
    out = os.path.join(folder, "kelvra.json")
    subprocess.run(
        [bench, f"--peer_sets={folder}", f"--precision={precision}",
         f"--benchmark_out={out}", "--benchmark_out_format=json"],
        check=True, stdout=subprocess.DEVNULL)
    with open(out) as f:
        runs = json.load(f)["benchmarks"]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    results = {}
    for run in runs:
        name = run["name"].split("/real_time")[0]
        results[name] = (run["real_time"] * scale[run["time_unit"]], run["found"])
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench", default=os.path.join(ROOT, "build", "core", "bench", "sweep_bench"))
    parser.add_argument("--sizes", type=int, nargs="+", default=[1000, 10000, 100000])
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--precision", type=int, default=9)
    args = parser.parse_args()
    if not os.path.exists(args.bench):
        sys.exit(f"no benchmark program at {args.bench}: run scripts/setup first")

    sets = {(kind, n): make_set(kind, n) for n in args.sizes for kind in KINDS}
    with tempfile.TemporaryDirectory() as folder:
        for (kind, n), coords in sets.items():
            coords.astype("<f8").tofile(os.path.join(folder, f"{kind}_{n}.f64"))
        kelvra = run_kelvra(args.bench, folder, args.precision)

    print(f"shapely {shapely.__version__} (GEOS {shapely.geos_version_string}); "
          f"kelvra at precision {args.precision}; best of {args.repeat}; ms per call")
    print(f"{'function':<19} {'set':<9} {'n':>7} {'kelvra':>10} {'shapely':>10} {'ratio':>7}"
          f" {'found kelvra':>13} {'found shapely':>14}")
    worst = 0.0
    for what in ("find_intersections", "has_intersections"):
        for kind in KINDS:
            for n in args.sizes:
                lines = shapely.linestrings(sets[(kind, n)].reshape(n, 2, 2))
                # The slowest shapely runs (tens of seconds) are timed once.
                repeat = 1 if kind == "dense" and n >= 100000 else args.repeat
                peer = shapely_find if what[0] == "f" else shapely_has
                peer_ms, peer_found = best_of(repeat, lambda: peer(lines))
                ours_ms, ours_found = kelvra[f"peer_{what.split('_')[0]}/{kind}_{n}"]
                if what[0] == "h":
                    ours_found, peer_found = bool(ours_found), bool(peer_found)
                else:
                    ours_found = int(ours_found)
                ratio = ours_ms / peer_ms
                worst = max(worst, ratio)
                print(f"{what:<19} {kind:<9} {n:>7} {ours_ms:>10.3f} {peer_ms:>10.3f} {ratio:>6.2f}x"
                      f" {str(ours_found):>13} {str(peer_found):>14}")
    print(f"largest ratio: {worst:.2f}x (goal: at most 1.0x)")


if __name__ == "__main__":
    main()
