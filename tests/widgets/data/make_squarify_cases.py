#!/usr/bin/env python3
"""Prints the expected tiles of treemap_test.cpp's squarify table from the squarified
treemap algorithm as Bruls, Huizing and van Wijk published it (2000), written in its
recursive form, in double precision, independent of the toolkit's loop."""

def worst(row, w):
    s = sum(row)
    return max(max(row) * w * w / (s * s), s * s / (w * w * min(row)))


def layout(row, rect, out):
    x, y, w, h = rect
    s = sum(row)
    if h <= w:  # the row stands along the shorter side: a column at the left
        t = s / h
        for a in row:
            out.append((x, y, t, a / t))
            y += a / t
        return (rect[0] + t, rect[1], w - t, h)
    t = s / w
    for a in row:
        out.append((x, y, a / t, t))
        x += a / t
    return (rect[0], rect[1] + t, w, h - t)


def squarify(children, row, rect, out):
    if not children:
        if row:
            layout(row, rect, out)
        return
    w = min(rect[2], rect[3])
    c = children[0]
    if not row or worst(row, w) >= worst(row + [c], w):
        squarify(children[1:], row + [c], rect, out)
    else:
        squarify(children, [], layout(row, rect, out), out)


def tiles(values, rect):
    order = sorted(range(len(values)), key=lambda i: -values[i])
    total = sum(values)
    areas = [values[i] / total * rect[2] * rect[3] for i in order if values[i] > 0] if total > 0 else []
    out = []
    squarify(areas, [], rect, out)
    out += [(rect[0], rect[1], 0.0, 0.0)] * (len(values) - len(out))
    return order, out


CASES = [
    ("the classic example", [6, 6, 4, 3, 2, 2, 1], (0, 0, 600, 400)),
    ("four squares", [1, 1, 1, 1], (10, 20, 200, 200)),
    ("a strip", [1, 1, 1, 1], (0, 0, 1000, 50)),
    ("zeros at the corner", [3, 0, 1], (5, 5, 400, 100)),
    ("a total of 0", [0, 0], (5, 5, 400, 100)),
]

for name, values, rect in CASES:
    order, out = tiles(values, rect)
    print(f'    {{"{name}", {{{", ".join(str(v) for v in values)}}}, {{{", ".join(str(v) for v in rect)}}},')
    print("     {" + ", ".join("{%.4f, %.4f, %.4f, %.4f}" % t for t in out) + "}},")
