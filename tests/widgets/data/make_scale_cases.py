#!/usr/bin/env python3
"""Prints the nice-scale rows of chart_scale_test.cpp: axis bounds and steps computed
by a second, independent reading of the rule in Python, with every float operation
rounded to single precision (a double result of one +, -, * or / of two floats rounds
to the correctly rounded float) and the decade from math.log10 in double.

Run: python3 tests/widgets/data/make_scale_cases.py, and paste the rows into the
test's kPythonScales table.
"""

import math
import random
import struct


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def nice_scale(lo, hi, ticks):
    lo, hi, n = f32(lo), f32(hi), f32(ticks)
    eps = f32(f32(f32(max(abs(lo), abs(hi)) * f32(1.1920929e-7)) * 16.0) * n)
    if lo < hi:
        if eps > f32(hi - lo):
            hi = f32(lo + eps)
    else:
        hi = f32(lo + max(1.0, eps))
    raw = f32(f32(hi - lo) / n)
    base = f32(10.0 ** math.floor(math.log10(raw)))
    f = f32(raw / base)
    mult = 1.0 if f < 1.5 else 2.0 if f < 2.25 else 2.5 if f < 3.5 else 5.0 if f < 7.5 else 10.0
    step = f32(base * mult)
    lower = f32(math.floor(f32(lo / step)) * step)
    upper = f32(math.ceil(f32(hi / step)) * step)
    if f32(0.5 * step) > f32(upper - lower):
        upper = f32(lower + step)
    return lower, upper, step


def c_float(x):
    """A C float literal that reads back as the same float."""
    text = "%.9g" % x
    if "." not in text and "e" not in text:
        text += ".0"
    return text + "f"


def rows():
    rng = random.Random(40)
    for _ in range(32):
        magnitude = 10.0 ** rng.randint(-6, 9)
        lo = f32(rng.uniform(-1.0, 1.0) * magnitude)
        hi = f32(lo + rng.uniform(0.0, 2.0) * magnitude * rng.choice((1.0, 0.01, 1e-6)))
        ticks = rng.choice((2, 4, 5, 6, 10))
        yield (lo, hi, ticks) + nice_scale(lo, hi, ticks)


for lo, hi, ticks, lower, upper, step in rows():
    print("        {%s, %s, %d, %s, %s, %s}," % (c_float(lo), c_float(hi), ticks, c_float(lower), c_float(upper),
                                              c_float(step)))
