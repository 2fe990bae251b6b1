#!/usr/bin/env python3
"""Compares the layout documents' JSON reader with Python's json on random standard
documents: both must read every document, and to the same value.

The reader's own rules where they are not standard JSON are left out of the
documents or allowed for: a string ends at its first NUL (from \\u0000), and every
number is a double. Usage: json_differential.py --driver PATH [--count N] [--seed S]
(the driver is the json_dump program of the native build).
"""

import argparse
import json
import math
import random
import subprocess
import sys

WHITESPACE = " \t\n\r"
MAX_DEPTH = 24  # well inside the reader's nesting limit


def random_string(rng):
    ranges = [(0x20, 0x7E), (0x00, 0x1F), (0xA0, 0x7FF), (0x800, 0xD7FF), (0xE000, 0xFFFD), (0x10000, 0x10FFFF)]
    chars = []
    for _ in range(rng.choice([0, 1, 2, 5, 12, 40])):
        lo, hi = rng.choice(ranges)
        chars.append(chr(rng.randint(lo, hi)))
    return "".join(chars)


def string_token(rng, s):
    text = json.dumps(s, ensure_ascii=rng.random() < 0.5)
    if rng.random() < 0.2:
        text = text.replace("/", "\\/")
    return text


def number_token(rng):
    kind = rng.random()
    if kind < 0.3:
        return str(rng.randint(-10**6, 10**6))
    if kind < 0.4:
        return str(rng.randint(-10**40, 10**40))
    if kind < 0.7:
        value = rng.uniform(-1e6, 1e6) * 10.0 ** rng.randint(-30, 30)
        return repr(value)
    # Any token of the grammar: long digit runs, huge and tiny exponents.
    text = "-" if rng.random() < 0.5 else ""
    text += "0" if rng.random() < 0.2 else str(rng.randint(1, 9)) + "".join(
        rng.choice("0123456789") for _ in range(rng.randint(0, 25)))
    if rng.random() < 0.6:
        text += "." + "".join(rng.choice("0123456789") for _ in range(rng.randint(1, 25)))
    if rng.random() < 0.6:
        text += rng.choice("eE") + rng.choice(["", "+", "-"]) + str(rng.randint(0, 400))
    return text


def space(rng):
    return "".join(rng.choice(WHITESPACE) for _ in range(rng.choice([0, 0, 0, 1, 3])))


def random_value(rng, depth):
    kind = rng.random()
    if depth < MAX_DEPTH and kind < 0.15:
        items = [random_value(rng, depth + 1) for _ in range(rng.randint(0, 6))]
        return "[" + space(rng) + ("," + space(rng)).join(i + space(rng) for i in items) + "]"
    if depth < MAX_DEPTH and kind < 0.3:
        keys = [random_string(rng) for _ in range(rng.randint(0, 6))]
        if keys and rng.random() < 0.2:
            keys.append(keys[0])  # a duplicate name
        members = [string_token(rng, k) + space(rng) + ":" + space(rng) + random_value(rng, depth + 1) for k in keys]
        return "{" + space(rng) + ("," + space(rng)).join(m + space(rng) for m in members) + "}"
    if kind < 0.45:
        return string_token(rng, random_string(rng))
    if kind < 0.8:
        return number_token(rng)
    return rng.choice(["true", "false", "null"])


def normalise(value):
    """The value as the reader keeps it: strings cut at NUL, every number a float."""
    if isinstance(value, str):
        return value.split("\0", 1)[0]
    if isinstance(value, tuple):
        return ("object", [(normalise(k), normalise(v)) for k, v in value[1]])
    if isinstance(value, list):
        return [normalise(v) for v in value]
    if isinstance(value, bool) or value is None:
        return value
    return float(value)


def same(a, b):
    if isinstance(a, float) and isinstance(b, float):
        return a == b or (math.isnan(a) and math.isnan(b))
    if isinstance(a, tuple) and isinstance(b, tuple):
        return len(a[1]) == len(b[1]) and all(same(x[0], y[0]) and same(x[1], y[1]) for x, y in zip(a[1], b[1]))
    if isinstance(a, list) and isinstance(b, list):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    return type(a) is type(b) and a == b


def load(text):
    return json.loads(text, object_pairs_hook=lambda pairs: ("object", pairs), parse_int=float)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True)
    parser.add_argument("--count", type=int, default=2000)
    parser.add_argument("--seed", type=int, default=20)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    docs = [space(rng) + random_value(rng, 1) + space(rng) for _ in range(args.count)]
    stream = b"".join(b"%d\n%s" % (len(d.encode()), d.encode()) for d in docs)
    out = subprocess.run([args.driver], input=stream, capture_output=True, check=True).stdout
    lines = out.decode("utf-8").split("\n")
    mismatches = 0
    for doc, line in zip(docs, lines):
        expected = normalise(load(doc))
        read = line.startswith("ok ")
        if not read or not same(expected, normalise(load(line[3:]))):
            mismatches += 1
            if mismatches <= 5:
                print("mismatch:\n  document: %r\n  reader:   %r" % (doc[:300], line[:300]))
    if len(lines) < len(docs):
        print("the driver answered %d of %d documents" % (len(lines), len(docs)))
        mismatches += 1
    print("json differential: %d documents, %d mismatches" % (len(docs), mismatches))
    return 1 if mismatches else 0


if __name__ == "__main__":
    sys.exit(main())
