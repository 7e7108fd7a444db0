"""The 3D overloads of the module-level functions and how they share names
with the 2D ones: 2D is always tried first."""

import pytest

import _kelvra as k

P2, P3, V3 = k.Point2D, k.Point3D, k.Vector3D
Plane = k.Plane


def pts(*coords):
    return [P3(*c) for c in coords]


def wkts(points):
    return [p.to_wkt() for p in points]


SQUARE = pts((0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0))
DOWN = Plane.from_origin_and_normal(P3(0, 0, 0), V3(0, 0, -1))

# name -> the 3D overload's docstring; each of these names also has a 2D
# overload, registered before it.
OVERLOADED = {
    "are_collinear": "True if three 3D points are collinear.",
    "remove_consecutive_duplicates": "Remove consecutive duplicate 3D points.",
    "remove_duplicates": "Remove all duplicate 3D points.",
    "remove_collinear": "Remove collinear 3D points.",
    "linear_combination": "Weighted linear combination of 3D points.",
    "average": "Arithmetic mean of 3D points.",
    "centroid": (
        "Centroid of a 3D polygon. Throws if the points have zero area. "
        "Plane is auto-detected if omitted."
    ),
    "signed_area": (
        "Signed area of a 3D polygon; positive = CCW, negative = CW. "
        "Plane is auto-detected if omitted."
    ),
    "are_ccw": (
        "True if 3D points are ordered counter-clockwise. "
        "If ref_plane is omitted, the plane is fitted from the points."
    ),
    "are_cw": (
        "True if 3D points are ordered clockwise. "
        "If ref_plane is omitted, the plane is fitted from the points."
    ),
    "convex_hull": (
        "Andrew's monotone chain: convex hull of coplanar 3D points, returned in CCW order. "
        "Normal is auto-detected if omitted."
    ),
}
OPTIONAL_ARGUMENT = {"centroid": "plane", "signed_area": "plane", "are_ccw": "ref_plane",
                     "are_cw": "ref_plane", "convex_hull": "normal"}


@pytest.mark.parametrize("name", sorted(OVERLOADED))
def test_overload_order_and_docstrings(name):
    lines = getattr(k, name).__doc__.splitlines()
    signatures = [line for line in lines if line[:3] in ("1. ", "2. ", "3. ")]
    assert len(signatures) == 2
    assert "Point2D" in signatures[0] and "Point3D" not in signatures[0]
    assert "Point3D" in signatures[1] and "Point2D" not in signatures[1]
    assert lines.index(OVERLOADED[name]) > lines.index(signatures[1])
    if name in OPTIONAL_ARGUMENT:
        assert f"{OPTIONAL_ARGUMENT[name]}: " in signatures[1]
        assert signatures[1].split(OPTIONAL_ARGUMENT[name])[1].split(")")[0].endswith("= None")


def test_single_3d_functions():
    for name, doc in (
        ("are_coplanar", "True if 3D points are coplanar."),
        (
            "closest_world_plane_to",
            "Returns the XY, YZ or ZX world plane whose normal is closest to the points' "
            "plane normal.",
        ),
    ):
        lines = getattr(k, name).__doc__.splitlines()
        assert lines[0].startswith(name + "(points: ") and "Point3D" in lines[0]
        assert doc in lines and "Overloaded function." not in lines


def test_point_set_functions():
    points = pts((0, 0, 0), (0, 0, 0.0004), (1, 0, 0), (2, 0, 0), (2, 1, 1), (0, 0, 0))
    assert wkts(k.remove_consecutive_duplicates(points)) == wkts(
        pts((0, 0, 0), (1, 0, 0), (2, 0, 0), (2, 1, 1), (0, 0, 0))
    )
    assert wkts(k.remove_duplicates(points=points)) == wkts(k.remove_consecutive_duplicates(points))
    assert wkts(k.remove_collinear(points[1:5])) == wkts(pts((0, 0, 0.0004), (2, 0, 0), (2, 1, 1)))
    assert k.are_collinear(P3(0, 0, 0), P3(1, 1, 1), P3(3, 3, 3.0004))
    assert not k.are_collinear(p1=P3(0, 0, 0), p2=P3(1, 1, 1), p3=P3(3, 3, 3.01))
    two = pts((0, 0, 0), (2, 2, 4))
    assert k.linear_combination(two, [0.5, 0.5]) == P3(1, 1, 2)
    assert k.linear_combination(points=two, weights=[0, 1]) == P3(2, 2, 4)  # ints convert
    assert k.average(pts((0, 0, 0), (2, 0, 3), (4, 6, 0))) == P3(2, 2, 1)
    with pytest.raises(RuntimeError, match="^weights and points' vectors have different sizes$"):
        k.linear_combination(two, [1.0])
    result = k.remove_duplicates(points)
    assert type(result) is list and type(result[0]) is P3 and result[0] is not points[0]


def test_area_orientation_and_centroid():
    assert k.signed_area(SQUARE) == 1.0 and k.are_ccw(SQUARE) and not k.are_cw(SQUARE)
    assert k.signed_area(SQUARE, plane=DOWN) == -1.0
    assert k.are_cw(SQUARE, ref_plane=DOWN) and not k.are_ccw(points=SQUARE, ref_plane=DOWN)
    assert k.signed_area(SQUARE[::-1]) == -1.0 and k.are_cw(SQUARE[::-1])
    # Seen from the chosen world axis: the same square on x = 2 runs around +x.
    on_x = [P3(2, p.x, p.y) for p in SQUARE]
    assert k.signed_area(on_x) == 1.0
    assert k.centroid(SQUARE) == P3(0.5, 0.5, 0)
    assert k.centroid(SQUARE, None) == k.centroid(SQUARE) == k.centroid(SQUARE, plane=DOWN)
    tilted = pts((0, 0, 0), (2, 0, 2), (2, 2, 2), (0, 2, 0))
    assert k.centroid(tilted) == P3(1, 1, 1)
    # Three points or fewer after the reduction: their mean, even when collinear.
    assert k.centroid(pts((0, 0, 0), (1, 1, 1), (2, 2, 2))) == P3(1, 1, 1)


@pytest.mark.parametrize(
    "points, projection",
    [
        (pts((0, 0, 0), (2, 2, 0), (2, 0, 0), (0, 2, 0)), "XY"),
        (pts((0, 0, 0), (0, 2, 2), (0, 2, 0), (0, 0, 2)), "YZ"),
        (pts((0, 0, 0), (2, 0, 2), (0, 0, 2), (2, 0, 0)), "ZX"),
    ],
)
def test_centroid_of_zero_area_names_the_projection(points, projection):
    with pytest.raises(RuntimeError) as info:
        k.centroid(points)
    assert str(info.value) == f"centroid of a set of points with zero area ({projection} projection)"


@pytest.mark.parametrize("fn", [k.signed_area, k.are_ccw, k.are_cw], ids=lambda f: f.__name__)
def test_too_few_unique_points(fn):
    k.set_decimal_precision(6)
    with pytest.raises(RuntimeError) as info:
        fn(pts((0, 0, 0), (1, 1, 1), (2, 2, 2)), None)
    assert str(info.value) == (
        "cannot compute area of a set of points with less than 3 unique points; "
        "points are too close with 6 decimals precision"
    )


def test_coplanarity_and_closest_world_plane():
    assert k.are_coplanar([]) and k.are_coplanar(pts((0, 0, 0), (1, 2, 3), (4, 0, 1)))
    assert k.are_coplanar(points=SQUARE + [P3(5, -3, 0.0004)])
    # Heights above the plane fitted to all the points: the far point pulls
    # that plane, and only an eighth of its lift remains.
    assert k.are_coplanar(SQUARE + [P3(5, -3, 0.01)])
    assert not k.are_coplanar(SQUARE + [P3(5, -3, 0.03)])
    side_10 = pts((0, 0, 0), (10, 0, 0), (10, 10, 0))
    assert k.are_coplanar(side_10 + [P3(0, 10, 0.0005)]) and not k.are_coplanar(side_10 + [P3(0, 10, 0.011)])
    for points, world in (
        (pts((0, 0, 0), (1, 0, 0), (0, 1, 0)), Plane.xy()),
        (pts((0, 0, 0), (0, 1, 0), (1, 0, -1)), Plane.xy()),  # |n.x| == |n.z|: Z wins
        (pts((5, 0, 0), (5, 1, 0), (5, 0, 1)), Plane.yz()),
        (pts((0, 0, 0), (0, 0, 1), (1, 0.1, 0)), Plane.zx()),
    ):
        plane = k.closest_world_plane_to(points)
        assert type(plane) is Plane and plane.origin == P3(0, 0, 0)
        assert plane.normal == world.normal and plane.axis_u == world.axis_u
    assert k.closest_world_plane_to(SQUARE) is not k.closest_world_plane_to(SQUARE)
    with pytest.raises(RuntimeError) as info:
        k.closest_world_plane_to(pts((0, 0, 0), (1, 1, 1), (2, 2, 2), (3, 3, 3)))
    assert str(info.value) == "closest_world_plane_to requires at least 3 non-collinear points"


def test_convex_hull():
    clockwise = pts((0, 0, 0), (0, 1, 0), (1, 0, 0))
    assert wkts(k.convex_hull(clockwise)) == wkts(clockwise)  # three points come back unchanged
    cloud = pts((1, 1, 0), (0, 0, 0), (2, 0, 0), (1, 0.5, 0), (1, -1, 0))
    expected = ["POINT (0 0 0)", "POINT (1 -1 0)", "POINT (2 0 0)", "POINT (1 1 0)"]
    assert wkts(k.convex_hull(cloud)) == expected
    # A given normal picks the world plane; its sign does not change the order.
    assert wkts(k.convex_hull(cloud, normal=V3(0, 0, -1))) == expected
    tilted = pts((0, 0, 0), (2, 0, 2), (1, 1, 1), (2, 2, 2), (0, 2, 0))
    assert wkts(k.convex_hull(tilted, None)) == wkts(pts((0, 0, 0), (2, 0, 2), (2, 2, 2), (0, 2, 0)))
    for points, message in (
        (pts((0, 0, 0), (1, 1, 1), (2, 2, 2), (3, 3, 3)), "less than 3 non collinear points"),
        (SQUARE[:3] + [P3(0, 1, 1)], "points are not co-planar"),
    ):
        with pytest.raises(ValueError) as info:
            k.convex_hull(points)
        assert str(info.value) == message


def test_empty_lists_run_the_2d_overload():
    # The 3D centroid of no points would say "average of zero points".
    with pytest.raises(RuntimeError, match="^cannot compute area of a set of points"):
        k.centroid([])
    assert k.convex_hull([]) == [] and k.remove_collinear(()) == []
    with pytest.raises(RuntimeError, match="^average of zero points$"):
        k.average([])
    # An optional argument rules the 2D overload out.
    with pytest.raises(RuntimeError, match="^average of zero points$"):
        k.centroid([], None)


def test_one_shot_iterables_reach_the_3d_overload_consumed():
    # The 2D overload converts a generator into a tuple before it finds that
    # the elements are no Point2D; the 3D overload then sees nothing left.
    with pytest.raises(RuntimeError, match="^cannot compute area of a set of points with less"):
        k.signed_area(p for p in SQUARE)
    assert k.remove_duplicates(map(P3, SQUARE)) == []
    with pytest.raises(RuntimeError, match="^average of zero points$"):
        k.centroid(p for p in SQUARE)
    # Sequences that can be read twice are not affected.
    assert k.signed_area(tuple(SQUARE)) == 1.0
    assert k.signed_area(p for p in [P2(0, 0), P2(1, 0), P2(1, 1)]) == 0.5


@pytest.mark.parametrize(
    "call",
    [
        lambda: k.signed_area(SQUARE, V3(0, 0, 1)),  # a vector is no plane
        lambda: k.are_ccw(SQUARE, plane=Plane.xy()),  # the keyword is ref_plane
        lambda: k.convex_hull(SQUARE, Plane.xy()),  # a plane is no normal
        lambda: k.convex_hull(SQUARE, (0, 0, 1)),
        lambda: k.centroid([P2(0, 0), P2(1, 0), P2(0, 1)], plane=None),  # 2D has no plane
        lambda: k.centroid(SQUARE + [P2(0, 0)]),  # mixed dimensions
        lambda: k.are_coplanar([P2(0, 0), P2(1, 0), P2(0, 1)]),
        lambda: k.are_coplanar(None),
        lambda: k.closest_world_plane_to(SQUARE, Plane.xy()),
        lambda: k.are_collinear(P3(0, 0, 0), P3(1, 1, 1), P2(2, 2)),
        lambda: k.linear_combination(SQUARE, [1, 2, 3, "4"]),
    ],
)
def test_wrong_arguments_are_type_errors(call):
    with pytest.raises(TypeError):
        call()
