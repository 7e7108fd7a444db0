"""Points about the edges of polygon rings where the boundary test's
tolerance reaches farthest from the edge: beside an edge up to the tolerance
over its length (the tolerance applies to the cross product), beyond its ends
up to the tolerance times its length (it applies to the fraction), and
within the tolerance of a vertex on each axis."""
import math


def edge_probes(rng, rings, eps, count):
    """`count` points (2D coordinate pairs) about the edges of the closed
    rings, each a list of pairs, a little inside and outside those reaches."""
    edges = [(r[i], r[(i + 1) % len(r)]) for r in rings for i in range(len(r))]
    edges = [(a, b) for a, b in edges if a != b]
    out = []
    while len(out) < count:
        a, b = rng.choice(edges)
        length = math.dist(a, b)
        d = ((b[0] - a[0]) / length, (b[1] - a[1]) / length)
        kind = rng.randrange(3)
        if kind == 2:
            out.append((a[0] + rng.uniform(-1.2, 1.2) * eps, a[1] + rng.uniform(-1.2, 1.2) * eps))
            continue
        if kind == 0:  # beside the edge
            t, h = rng.random(), rng.uniform(-1.2, 1.2) * min(eps / length, length)
        else:  # beyond an end, near the edge's line
            t = rng.choice((-1, 1)) * rng.uniform(0, 1.2) * eps + rng.choice((0, 1))
            h = rng.uniform(-0.5, 0.5) * min(eps / length, length)
        t *= length
        out.append((a[0] + t * d[0] - h * d[1], a[1] + t * d[1] + h * d[0]))
    return out
