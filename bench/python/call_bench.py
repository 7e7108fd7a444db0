"""Price of one Python call into _kelvra, next to shapely 2's nearest equivalent.

Run with the module on the path, for example
    scripts/python 3.12 bench/python/call_bench.py

Every row times one statement: the best of --repeat runs of --number calls, in
ns per call, at decimal precision 9; --rounds goes through the table several
times and keeps each row's best, which steadies the figures on a busy machine.
Rows of one member name that differ only in the overload they reach show
whether a call pays for the overloads tried before its own (the geometry
behind each overload differs, so the rows need not be equal). A section whose
classes or functions the module does not have yet is listed as skipped; to
add rows for a new class, add a Section.
"""

import argparse
import importlib
import importlib.util
import sys
import timeit
from dataclasses import dataclass, field
from typing import Callable, Dict, List, Optional, Tuple

import _kelvra as k

try:
    import shapely
    from shapely.geometry import LineString, MultiPoint, Point, Polygon
except ImportError:  # the kelvra column is still worth printing
    shapely = None

# (label, kelvra statement, shapely statement or None)
Row = Tuple[str, str, Optional[str]]


@dataclass
class Section:
    title: str
    needs: Tuple[str, ...]  # _kelvra attributes the rows use
    setup: Callable[[], Dict[str, object]]
    rows: List[Row] = field(default_factory=list)


def points_setup():
    return dict(
        p=k.Point2D(0.0, 0.0),
        q=k.Point2D(3.0, 4.0),
        v=k.Vector2D(1.0, 2.0),
        w=k.Vector2D(3.0, -1.0),
        p3=k.Point3D(0.0, 0.0, 0.0),
        q3=k.Point3D(1.0, 2.0, 2.0),
        text="POINT (3 4)",
        sp=Point(0.0, 0.0) if shapely else None,
        sq=Point(3.0, 4.0) if shapely else None,
    )


def linear2d_setup():
    P, V = k.Point2D, k.Vector2D
    ns = dict(
        P=P,
        V=V,
        a=P(0.0, 0.0),
        b=P(2.0, 2.0),
        d=V(1.0, 1.0),
        seg=k.LineSegment2D.make(P(0.0, 0.0), P(2.0, 2.0)),
        other=k.LineSegment2D.make(P(0.0, 2.0), P(2.0, 0.0)),
        line=k.Line2D.make(P(0.0, 2.0), P(2.0, 0.0)),
        ray=k.Ray2D.make(P(0.0, 2.0), V(1.0, -1.0)),
        text="LINESTRING (0 0, 2 2)",
    )
    ns["line2"] = k.Line2D.make(P(0.0, 1.0), P(1.0, 0.0))
    if shapely:
        ns.update(
            coords=[(0.0, 0.0), (2.0, 2.0)],
            sseg=LineString([(0.0, 0.0), (2.0, 2.0)]),
            sother=LineString([(0.0, 2.0), (2.0, 0.0)]),
            # shapely has no infinite line or ray: long segments stand in for them.
            sline=LineString([(-1e6, 1e6 + 2.0), (1e6, -1e6 + 2.0)]),
            sray=LineString([(0.0, 2.0), (1e6, -1e6 + 2.0)]),
        )
    return ns


def linear3d_setup():
    P, V = k.Point3D, k.Vector3D
    ns = dict(
        seg=k.LineSegment3D.make(P(0, 0, 0), P(2, 2, 0)),
        line=k.Line3D.make(P(0, 2, 1), P(2, 0, 1)),
        ray=k.Ray3D.make(P(0, 2, 1), V(1, -1, 0)),
        other=k.LineSegment3D.make(P(0, 2, 1), P(2, 0, 1)),
    )
    if shapely:
        # shapely measures 3D linestrings in their x-y projection.
        ns.update(
            sseg=LineString([(0, 0, 0), (2, 2, 0)]),
            sother=LineString([(0, 2, 1), (2, 0, 1)]),
        )
    return ns


def polygon_setup():
    P = k.Point2D
    square = [P(0, 0), P(4, 0), P(4, 4), P(0, 4)]
    ns = dict(square=square, poly=k.Polygon2D.make(square), inside=P(1, 1), Polygon2D=k.Polygon2D)
    if shapely:
        ns.update(
            scoords=[(0, 0), (4, 0), (4, 4), (0, 4)],
            spoly=Polygon([(0, 0), (4, 0), (4, 4), (0, 4)]),
            sinside=Point(1, 1),
        )
    return ns


def triangle_setup():
    P, V = k.Point3D, k.Vector3D
    ns = dict(
        tri=k.Triangle3D.make(P(0, 0, 0), P(4, 0, 0), P(0, 4, 0)),
        line=k.Line3D.make(P(1, 1, -1), P(1, 1, 1)),
        ray=k.Ray3D.make(P(1, 1, -1), V(0, 0, 1)),
        seg=k.LineSegment3D.make(P(1, 1, -1), P(1, 1, 1)),
        plane=k.Plane.from_origin_and_normal(P(0, 0, 0), V(1, 0, 0)),
        upright=k.Triangle3D.make(P(1, 1, -1), P(1, 1, 1), P(2, 0.5, 0)),
    )
    if shapely:
        ns.update(
            stri=Polygon([(0, 0, 0), (4, 0, 0), (0, 4, 0)]),
            sseg=LineString([(-1, 1, 0), (5, 1, 0)]),
        )
    return ns


def polygon3d_setup():
    P = k.Point3D
    square = [P(0, 0, 0), P(4, 0, 0), P(4, 4, 0), P(0, 4, 0)]
    ns = dict(square=square, poly=k.Polygon3D.make(square), inside=P(1, 1, 0))
    if shapely:
        # In the plane z = 0, where shapely's x-y answers are the 3D ones.
        ns.update(
            scoords=[(0, 0, 0), (4, 0, 0), (4, 4, 0), (0, 4, 0)],
            spoly=Polygon([(0, 0, 0), (4, 0, 0), (4, 4, 0), (0, 4, 0)]),
            sinside=Point(1, 1, 0),
        )
    return ns


def polyline3d_setup():
    P, V = k.Point3D, k.Vector3D
    chain = [P(0, 0, 0), P(2, 0, 0), P(2, 2, 0), P(4, 2, 0)]
    ns = dict(
        chain=chain,
        pl=k.Polyline3D.make(chain),
        other=k.Polyline3D.make([P(1, -1, 0), P(1, 1, 0), P(3, 1, 0)]),
        line=k.Line3D.make(P(1, -1, 0), P(1, 1, 0)),
        ray=k.Ray3D.make(P(1, -1, 0), V(0, 1, 0)),
        seg=k.LineSegment3D.make(P(1, -1, 0), P(1, 1, 0)),
    )
    if shapely:
        ns.update(
            chain_coords=[(0, 0, 0), (2, 0, 0), (2, 2, 0), (4, 2, 0)],
            spl=LineString([(0, 0, 0), (2, 0, 0), (2, 2, 0), (4, 2, 0)]),
            sother=LineString([(1, -1, 0), (1, 1, 0), (3, 1, 0)]),
            sseg=LineString([(1, -1, 0), (1, 1, 0)]),
        )
    return ns


def bbox3d_setup():
    P = k.Point3D
    lo, hi = P(0, 0, 0), P(4, 4, 4)
    return dict(
        lo=lo,
        hi=hi,
        tri=k.Triangle3D.make(lo, P(4, 0, 2), hi),
        box=k.BBox3D(lo, hi),
        inside=P(1, 2, 3),
    )


def collection_setup():
    P = k.Point2D
    ns = dict(
        gc=k.GeometryCollection2D(),
        point=P(1, 1),
        seg=k.LineSegment2D.make(P(0, 0), P(1, 1)),
        nested=k.GeometryCollection2D(),
    )
    return ns


def free_functions_setup():
    P2, P3 = k.Point2D, k.Point3D
    ns = dict(
        square2=[P2(0, 0), P2(4, 0), P2(4, 4), P2(0, 4)],
        square3=[P3(0, 0, 0), P3(4, 0, 0), P3(4, 4, 0), P3(0, 4, 0)],
        xy=k.Plane.xy(),
        segs=[
            k.LineSegment2D.make(P2(0, 0), P2(2, 2)),
            k.LineSegment2D.make(P2(0, 2), P2(2, 0)),
        ],
    )
    names = ("signed_area", "convex_hull", "are_ccw", "are_cw", "centroid", "are_coplanar",
             "closest_world_plane_to")
    ns.update({name: getattr(k, name) for name in names})
    if shapely:
        ns.update(
            ring=shapely.LinearRing([(0, 0), (4, 0), (4, 4), (0, 4)]),
            mp=MultiPoint([(0, 0), (4, 0), (4, 4), (0, 4)]),
            sq=Polygon([(0, 0), (4, 0), (4, 4), (0, 4)]),
        )
    return ns


def probe_setup():
    # The test-only probe modules (tests/python/dispatch_probe.cpp), built
    # beside _kelvra: every overload of f has the same trivial body, so
    # these rows show what the overload's position alone costs.
    ns = {}
    for variant in ("direct", "pybind11"):
        m = importlib.import_module(f"_dispatch_probe_{variant}")
        ns.update({f"f_{variant}": m.f, f"P2_{variant}": m.P2(1), f"Seg_{variant}": m.Seg(1)})
    return ns


def have_probes():
    return all(importlib.util.find_spec(f"_dispatch_probe_{v}") for v in ("direct", "pybind11"))


SECTIONS = [
    Section(
        "points and vectors",
        ("Point2D", "Vector2D", "Point3D"),
        points_setup,
        [
            ("Point2D.distance_to", "p.distance_to(q)", "sp.distance(sq)"),
            ("Point3D.distance_to", "p3.distance_to(q3)", None),
            ("Point2D(x, y)", "Point2D(3.0, 4.0)", "Point(3.0, 4.0)"),
            ("Point2D(point) [2nd overload]", "Point2D(q)", None),
            ("Point2D(vector) [3rd overload]", "Point2D(v)", None),
            ("Point2D - point [1st overload]", "q - p", None),
            ("Point2D - vector [2nd overload]", "q - v", None),
            ("Vector2D + vector [1st overload]", "v + w", None),
            ("Vector2D + point [2nd overload]", "v + q", None),
            ("Vector2D * float [1st overload]", "v * 2.0", None),
            ("Vector2D * vector [2nd overload]", "v * w", None),
            ("almost_equals(other) [1st]", "p.almost_equals(q)", "sp.equals_exact(sq, 1e-9)"),
            ("almost_equals(other, eps) [2nd]", "p.almost_equals(q, 0.5)", None),
            ("Point2D.x", "q.x", "sq.x"),
            ("Point2D.to_wkt", "q.to_wkt()", "shapely.to_wkt(sq, rounding_precision=9)"),
            ("Point2D.from_wkt", "Point2D.from_wkt(text)", "shapely.from_wkt(text)"),
        ],
    ),
    Section(
        "2D segments and lines",
        ("LineSegment2D", "Line2D", "Ray2D"),
        linear2d_setup,
        [
            ("LineSegment2D.make", "LineSegment2D.make(a, b)", "LineString(coords)"),
            ("Line2D.make(p0, p1) [1st]", "Line2D.make(a, b)", None),
            ("Line2D.make(origin, dir) [2nd]", "Line2D.make(a, d)", None),
            ("segment.intersects(line) [1st]", "seg.intersects(line)", "sseg.intersects(sline)"),
            ("segment.intersects(ray) [2nd]", "seg.intersects(ray)", "sseg.intersects(sray)"),
            ("segment.intersects(seg) [3rd]", "seg.intersects(other)", "sseg.intersects(sother)"),
            ("segment.intersection(line) [1st]", "seg.intersection(line)", "sseg.intersection(sline)"),
            ("segment.intersection(ray) [2nd]", "seg.intersection(ray)", "sseg.intersection(sray)"),
            ("segment.intersection(seg) [3rd]", "seg.intersection(other)",
             "sseg.intersection(sother)"),
            ("intersects(segment=) keyword", "seg.intersects(segment=other)", None),
            ("line.intersects(line) [1st]", "line.intersects(line2)", None),
            ("line.intersects(ray) [2nd]", "line.intersects(ray)", None),
            ("line.intersects(seg) [3rd]", "line.intersects(seg)", None),
            ("ray.intersects(seg) [3rd]", "ray.intersects(seg)", None),
            ("LineSegment2D.length", "seg.length()", "sseg.length"),
            ("LineSegment2D.first (view)", "seg.first", "sseg.coords[0]"),
            ("Line2D.direction (view)", "line.direction", None),
            ("LineSegment2D.to_wkt", "seg.to_wkt()", "shapely.to_wkt(sseg, rounding_precision=9)"),
            ("LineSegment2D.from_wkt", "LineSegment2D.from_wkt(text)", "shapely.from_wkt(text)"),
        ],
    ),
    Section(
        "3D segments",
        ("LineSegment3D", "Line3D", "Ray3D"),
        linear3d_setup,
        [
            ("seg3.distance_to(line) [2nd]", "seg.distance_to(line)", None),
            ("seg3.distance_to(ray) [3rd]", "seg.distance_to(ray)", None),
            ("seg3.distance_to(seg) [4th]", "seg.distance_to(other)", "sseg.distance(sother)"),
            ("seg3.intersects(seg) [3rd]", "seg.intersects(other)", "sseg.intersects(sother)"),
        ],
    ),
    Section(
        "overload position alone (test probe; the shapely column: pybind11's dispatch)",
        ("@probes",),
        probe_setup,
        [
            ("probe f(P2) [1st of 7]", "f_direct(P2_direct)", "f_pybind11(P2_pybind11)"),
            ("probe f(Seg) [5th of 7]", "f_direct(Seg_direct)", "f_pybind11(Seg_pybind11)"),
        ],
    ),
    Section(
        "polygons",
        ("Polygon2D",),
        polygon_setup,
        [
            ("Polygon2D.make", "Polygon2D.make(square)", "Polygon(scoords)"),
            ("Polygon2D.contains", "poly.contains(inside)", "spoly.contains(sinside)"),
            ("Polygon2D.area", "poly.area()", "spoly.area"),
            ("Polygon2D.to_wkt", "poly.to_wkt()", "shapely.to_wkt(spoly, rounding_precision=9)"),
        ],
    ),
    Section(
        "3D triangles",
        ("Triangle3D", "Plane"),
        triangle_setup,
        [
            ("triangle3.intersects(line) [1st]", "tri.intersects(line)", None),
            ("triangle3.intersects(ray) [2nd]", "tri.intersects(ray)", None),
            ("triangle3.intersects(seg) [3rd]", "tri.intersects(seg)", "stri.intersects(sseg)"),
            ("triangle3.intersects(plane) [4th]", "tri.intersects(plane)", None),
            ("triangle3.intersects_triangle", "tri.intersects_triangle(upright)", None),
            ("triangle3.intersection(line) [1st]", "tri.intersection(line)", None),
            ("triangle3.intersection(plane) [4th]", "tri.intersection(plane)", None),
            ("triangle3.intersection(other) [5th]", "tri.intersection(upright)", None),
            ("plane.intersects(triangle) [5th]", "plane.intersects(tri)", None),
            ("plane.intersection(triangle) [5th]", "plane.intersection(tri)", None),
        ],
    ),
    Section(
        "3D polygons",
        ("Polygon3D",),
        polygon3d_setup,
        [
            ("Polygon3D.make", "Polygon3D.make(square)", "Polygon(scoords)"),
            ("Polygon3D.contains", "poly.contains(inside)", "spoly.contains(sinside)"),
            ("Polygon3D.area", "poly.area()", "spoly.area"),
            ("Polygon3D.get_plane", "poly.get_plane()", None),
            ("Polygon3D[-1]", "poly[-1]", "spoly.exterior.coords[-2]"),
            ("Polygon3D.to_wkt", "poly.to_wkt()", "shapely.to_wkt(spoly, rounding_precision=9)"),
        ],
    ),
    Section(
        "3D polylines",
        ("Polyline3D",),
        polyline3d_setup,
        [
            ("Polyline3D.make", "Polyline3D.make(chain)", "LineString(chain_coords)"),
            ("Polyline3D.length", "pl.length()", "spl.length"),
            ("polyline3.intersects(line) [1st]", "pl.intersects(line)", None),
            ("polyline3.intersects(ray) [2nd]", "pl.intersects(ray)", None),
            ("polyline3.intersects(seg) [3rd]", "pl.intersects(seg)", "spl.intersects(sseg)"),
            ("polyline3.intersects(other) [4th]", "pl.intersects(other)", "spl.intersects(sother)"),
            ("polyline3.intersection(other) [4th]", "pl.intersection(other)",
             "spl.intersection(sother)"),
        ],
    ),
    Section(
        "3D boxes",
        ("BBox3D", "Triangle3D"),
        bbox3d_setup,
        [
            ("BBox3D(min, max) [1st]", "BBox3D(lo, hi)", None),
            ("BBox3D(triangle) [5th]", "BBox3D(tri)", None),
            ("BBox3D.contains", "box.contains(inside)", None),
        ],
    ),
    Section(
        "collections",
        ("GeometryCollection2D",),
        collection_setup,
        [
            ("collection.add(point) [1st]", "gc.add(point)", None),
            ("collection.add(segment) [3rd]", "gc.add(seg)", None),
            ("collection.add(collection) [8th]", "gc.add(nested)", None),
        ],
    ),
    Section(
        "module functions",
        ("signed_area", "convex_hull", "are_ccw", "are_coplanar"),
        free_functions_setup,
        [
            ("signed_area(2D points) [1st]", "signed_area(square2)", "shapely.area(sq)"),
            ("signed_area(3D points) [2nd]", "signed_area(square3)", None),
            ("are_ccw(2D points) [1st]", "are_ccw(square2)", "ring.is_ccw"),
            ("are_ccw(3D points) [2nd]", "are_ccw(square3)", None),
            ("convex_hull(2D points) [1st]", "convex_hull(square2)", "mp.convex_hull"),
            ("convex_hull(3D points) [2nd]", "convex_hull(square3)", None),
            ("centroid(3D points) [2nd]", "centroid(square3)", "sq.centroid"),
            ("centroid(3D, plane=) [2nd]", "centroid(square3, plane=xy)", None),
            ("are_cw(3D, ref_plane=) [2nd]", "are_cw(square3, ref_plane=xy)", None),
            ("are_coplanar(3D points)", "are_coplanar(square3)", None),
            ("closest_world_plane_to(3D points)", "closest_world_plane_to(square3)", None),
        ],
    ),
]


def best_ns(stmt, namespace, number, repeat):
    runs = timeit.repeat(stmt, globals=namespace, number=number, repeat=repeat)
    return min(runs) / number * 1e9


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--number", type=int, default=200_000, help="calls per run")
    parser.add_argument("--repeat", type=int, default=5, help="runs; the best one counts")
    parser.add_argument(
        "--rounds", type=int, default=1, help="times through the whole table; the best counts"
    )
    parser.add_argument("--filter", default="", help="only rows whose label contains this text")
    args = parser.parse_args(argv)

    k.set_decimal_precision(9)
    sections = []  # (section, namespace or the names it lacks)
    for section in SECTIONS:
        missing = [
            name
            for name in section.needs
            if not (have_probes() if name == "@probes" else hasattr(k, name))
        ]
        if missing:
            sections.append((section, missing))
            continue
        namespace = dict(vars(k))
        if shapely:
            namespace.update(shapely=shapely, Point=Point, LineString=LineString, Polygon=Polygon)
        namespace.update(section.setup())
        sections.append((section, namespace))

    # Rounds interleave the rows, so that a busy spell of the machine does
    # not fall on one row only.
    best = {}
    for _ in range(args.rounds):
        for section, namespace in sections:
            if isinstance(namespace, list):
                continue
            for label, ours, theirs in section.rows:
                if args.filter not in label:
                    continue
                times = [best_ns(ours, namespace, args.number, args.repeat)]
                if theirs and shapely:
                    times.append(best_ns(theirs, namespace, args.number, args.repeat))
                old = best.get(label, times)
                best[label] = [min(a, b) for a, b in zip(old, times)]

    version = ".".join(map(str, sys.version_info[:3]))
    peer = f"shapely {shapely.__version__}" if shapely else "no shapely"
    runs = f"best of {args.repeat} x {args.number:,} calls"
    if args.rounds > 1:
        runs += f" in each of {args.rounds} rounds"
    print(f"Python {version}, {peer}; {runs}, ns per call")
    print(f"{'call':<38} {'kelvra':>9} {'shapely':>9} {'ratio':>7}")
    for section, namespace in sections:
        print(f"-- {section.title}")
        if isinstance(namespace, list):
            if namespace == ["@probes"]:
                print("   skipped: the probe modules are not on the path")
            else:
                print(f"   skipped: _kelvra has no {', '.join(namespace)} yet")
            continue
        for label, _, _ in section.rows:
            if label not in best:
                continue
            times = best[label]
            line = f"{label:<38} {times[0]:>9.0f}"
            if len(times) == 2:
                line += f" {times[1]:>9.0f} {times[0] / times[1]:>7.2f}"
            print(line)


if __name__ == "__main__":
    main()
