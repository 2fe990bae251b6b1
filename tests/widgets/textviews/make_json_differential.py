#!/usr/bin/python3
"""Writes json_differential.txt: documents with Python's verdict on each, for the
strict JSON parser's differential test.

Python's json module is the oracle. The bytes are read as Latin-1 (every byte one
character, as the parser takes bytes without checking UTF-8), NaN, Infinity and
-Infinity are refused through parse_constant, and documents nesting deeper than 64
levels below the top value are left out (the parser's limit, far below Python's).

Each line is one document: the verdict ("ok" or "error"), then for a valid document
its values in pre-order (z null, b bool, n number, s string, aN array and oN object
with N children), joined by dots ("-" for an error), a tab, and the document with
every byte outside printable ASCII, and the backslash, written as \\xHH.

Standard library only; deterministic. Run it from anywhere; the file lands beside it.
"""

import json
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "json_differential.txt")
MAX_DEPTH = 64
GENERATED = 1500
MUTATED = 2500

if hasattr(sys, "set_int_max_str_digits"):
    sys.set_int_max_str_digits(0)


def refuse_constant(name):
    raise ValueError("constant " + name)


REFUSED = object()


def python_value(data):
    """The parsed value, or REFUSED when Python refuses the document."""
    try:
        return json.loads(data.decode("latin-1"), parse_constant=refuse_constant,
                          object_pairs_hook=lambda pairs: ("object", pairs))
    except (ValueError, RecursionError):
        return REFUSED


def signature(value, out):
    if isinstance(value, tuple):
        out.append("o%d" % len(value[1]))
        for _, member in value[1]:
            signature(member, out)
    elif isinstance(value, list):
        out.append("a%d" % len(value))
        for element in value:
            signature(element, out)
    elif value is None:
        out.append("z")
    elif isinstance(value, bool):
        out.append("b")
    elif isinstance(value, (int, float)):
        out.append("n")
    else:
        out.append("s")


def depth(value):
    children = value[1] if isinstance(value, tuple) else value if isinstance(value, list) else None
    if children is None:
        return 0
    items = [member for _, member in children] if isinstance(value, tuple) else children
    return 1 + max((depth(item) for item in items), default=0)


# ---- Generated documents ----------------------------------------------------------

def random_space(rng):
    return "".join(rng.choice(" \t\n\r") for _ in range(rng.choice([0, 0, 0, 1, 2])))


def random_number(rng):
    text = rng.choice(["", "-"])
    text += rng.choice(["0", str(rng.randint(1, 9)), str(rng.randint(1, 10**rng.randint(1, 30)))])
    if rng.random() < 0.4:
        text += "." + str(rng.randint(0, 10**rng.randint(1, 8))).zfill(rng.randint(1, 4))
    if rng.random() < 0.3:
        text += rng.choice("eE") + rng.choice(["", "+", "-"]) + str(rng.randint(0, 400))
    return text


def random_string(rng):
    parts = []
    for _ in range(rng.randint(0, 8)):
        kind = rng.random()
        if kind < 0.5:
            parts.append(rng.choice(["a", "key", "z_1", " ", "$", "\u00e9", "\u4e2d", "\U0001f600", "'", "/"]))
        elif kind < 0.75:
            parts.append("\\" + rng.choice('"\\/bfnrt'))
        elif kind < 0.9:
            parts.append("\\u%04x" % rng.choice([0, 0x1f, 0x41, 0xe9, 0xd83d, 0xde00, 0xffff]))
        else:
            parts.append(chr(rng.randint(0x7f, 0xff)))
    return '"' + "".join(parts) + '"'


def random_value(rng, level, budget):
    budget[0] -= 1
    roll = rng.random()
    if level < MAX_DEPTH and budget[0] > 0 and roll < 0.35:
        count = rng.randint(0, 4)
        if rng.random() < 0.5:
            items = [random_value(rng, level + 1, budget) for _ in range(count)]
            return "[" + random_space(rng) + ",".join(random_space(rng) + i + random_space(rng) for i in items) + "]"
        members = []
        for _ in range(count):
            members.append(random_space(rng) + random_string(rng) + random_space(rng) + ":" + random_space(rng) +
                           random_value(rng, level + 1, budget) + random_space(rng))
        return "{" + random_space(rng) + ",".join(members) + "}"
    if roll < 0.55:
        return random_number(rng)
    if roll < 0.8:
        return random_string(rng)
    return rng.choice(["true", "false", "null"])


def nested(rng, levels):
    """A chain of arrays and objects: levels values below the top one."""
    opening, closing = "", ""
    for _ in range(levels):
        if rng.random() < 0.5:
            opening, closing = opening + "[", "]" + closing
        else:
            opening, closing = opening + '{"k":', "}" + closing
    return opening + random_value(rng, MAX_DEPTH, [1]) + closing


def generated(rng):
    if rng.random() < 0.05:
        text = nested(rng, rng.randint(MAX_DEPTH - 2, MAX_DEPTH + 2))
    else:
        text = random_value(rng, 0, [rng.randint(1, 40)])
    return (random_space(rng) + text + random_space(rng)).encode("utf-8")


# ---- Mutations --------------------------------------------------------------------------

INTERESTING = b',:[]{}"\\ \t\n\r0123456789.eE+-tfnrulsx\x00\x01\x1f\x7f\x80\xff\'/*'


def mutate(rng, data):
    data = bytearray(data)
    for _ in range(rng.randint(1, 3)):
        roll = rng.random()
        where = rng.randint(0, len(data))
        if roll < 0.3 and data:
            del data[min(where, len(data) - 1)]
        elif roll < 0.6:
            data.insert(where, rng.choice(INTERESTING))
        elif roll < 0.8 and data:
            data[min(where, len(data) - 1)] = rng.choice(INTERESTING)
        elif roll < 0.9:
            del data[where:]
        elif data:
            start = rng.randint(0, len(data) - 1)
            data[where:where] = data[start:start + rng.randint(1, 8)]
    return bytes(data)


def escaped(data):
    out = []
    for byte in data:
        if 0x20 <= byte <= 0x7E and byte != 0x5C:
            out.append(chr(byte))
        else:
            out.append("\\x%02X" % byte)
    return "".join(out)


def main():
    rng = random.Random(53)
    documents = [b"", b" ", b"0", b"-0", b"-0.5e+3", b"01", b"1.", b"1e", b"[1,]", b'{"a":1,}', b"NaN",
                 b"Infinity", b"-Infinity", b"[NaN]", b"'a'", b"/**/1", b'"\\u00e9"', b'"\\ud83d\\ude00"',
                 b'"\\ud800"', b'"\\u12"', b"\xef\xbb\xbf1", b"true x", b"truex", b'{"a":1,"a":2}']
    for _ in range(GENERATED):
        documents.append(generated(rng))
    seeds = list(documents)
    for _ in range(MUTATED):
        documents.append(mutate(rng, rng.choice(seeds)))

    lines = []
    seen = set()
    for data in documents:
        if data in seen:
            continue
        seen.add(data)
        value = python_value(data)
        if value is REFUSED:
            lines.append("error -\t" + escaped(data))
            continue
        if depth(value) > MAX_DEPTH:
            continue
        shape = []
        signature(value, shape)
        lines.append("ok " + ".".join(shape) + "\t" + escaped(data))
    with open(OUT, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
