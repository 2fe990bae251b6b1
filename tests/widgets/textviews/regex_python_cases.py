#!/usr/bin/env python3
"""Writes regex_python_cases.inc: random patterns and texts with the first match that
Python's re module finds for them (bytes patterns), for the differential test of
kiv_regex_match. Run it from anywhere; the output lands beside this script.

The patterns stay inside what both engines define alike: ASCII only, no '$' on a text
that ends in a line feed, no "\\B" on an empty text, no "{,n}", no capturing group
inside a repeat, and no repeat whose body can match the empty string."""

import os
import random
import re

SEED = 20240554
CASES = 700
ALPHABET = b"abcAB_1 -\n."

FLAG_BITS = ((1, re.IGNORECASE), (2, re.MULTILINE), (4, re.DOTALL))

# Items that match exactly one byte; none can match the empty string.
ATOMS = [b"a", b"b", b"c", b"A", b"1", b"_", b"-", b" ", b".", b"\\.", b"\\-", b"\\n", b"\\t", b"\\x41", b"\\x62",
         b"\\d", b"\\D", b"\\w", b"\\W", b"\\s", b"\\S", b"[abc]", b"[^ab]", b"[a-c]", b"[A-Z]", b"[^\\n]", b"[\\d_]",
         b"[]a]", b"[a-]", b"[\\s.]", b"[^\\w]", b"}", b"]"]
ZERO_WIDTH = [b"^", b"$", b"\\b", b"\\B"]
QUANTIFIERS = [b"*", b"+", b"?", b"{2}", b"{1,}", b"{0,2}", b"{1,3}", b"{3}"]


def optional(quantifier):
    """True when the quantifier allows zero iterations."""
    return quantifier[:1] in (b"*", b"?") or quantifier.startswith(b"{0")


class Gen:
    def __init__(self, rng):
        self.rng = rng
        self.groups = 0

    def sequence(self, depth, in_repeat):
        """Returns (pattern bytes, nullable)."""
        parts, nullable = [], True
        for _ in range(self.rng.randint(1 if depth else 0, 4)):
            text, item_nullable = self.item(depth, in_repeat)
            parts.append(text)
            nullable = nullable and item_nullable
        return b"".join(parts), nullable

    def alternation(self, depth, in_repeat):
        count = 1 if self.rng.random() < 0.6 else self.rng.randint(2, 3)
        texts, nullable = [], False
        for _ in range(count):
            text, n = self.sequence(depth, in_repeat)
            texts.append(text)
            nullable = nullable or n
        return b"|".join(texts), nullable

    def item(self, depth, in_repeat):
        r = self.rng.random()
        if r < 0.1:
            return self.rng.choice(ZERO_WIDTH), True
        if r < 0.3 and depth < 3:
            return self.group(depth, in_repeat)
        atom = self.rng.choice(ATOMS)
        if self.rng.random() < 0.35:
            q = self.quantifier()
            return atom + q, optional(q)
        return atom, False

    def quantifier(self):
        q = self.rng.choice(QUANTIFIERS)
        return q + b"?" if self.rng.random() < 0.3 else q

    def group(self, depth, in_repeat):
        quantify = self.rng.random() < 0.4
        capture = not in_repeat and not quantify and self.groups < 9 and self.rng.random() < 0.6
        if capture:
            self.groups += 1
            number = self.groups
        body, nullable = self.alternation(depth + 1, in_repeat or quantify)
        if capture:
            head = b"(?P<g%d>" % number if self.rng.random() < 0.3 else b"("
        else:
            head = b"(?:"
        text = head + body + b")"
        if quantify and not nullable:
            q = self.quantifier()
            return text + q, optional(q)
        return text, nullable


def make_pattern(rng):
    gen = Gen(rng)
    text, _ = gen.alternation(0, False)
    return text


def make_text(rng, pattern):
    length = rng.randint(0, 14)
    text = bytes(rng.choice(ALPHABET) for _ in range(length))
    if b"$" in pattern and text.endswith(b"\n"):
        text = text[:-1] + b"a"
    if b"\\B" in pattern and not text:
        text = b"a"  # Python's \B never matches in an empty text
    return text


def flags_of(bits):
    value = 0
    for bit, flag in FLAG_BITS:
        if bits & bit:
            value |= flag
    return value


def c_string(data):
    out = []
    for b in data:
        ch = chr(b)
        if ch in "\\\"?":  # '?' too, so that no "??(" reads as a trigraph
            out.append("\\" + ch)
        elif 32 <= b < 127:
            out.append(ch)
        else:
            out.append("\\%03o" % b)
    return '"' + "".join(out) + '"'


def main():
    rng = random.Random(SEED)
    lines = []
    while len(lines) < CASES:
        pattern = make_pattern(rng)
        bits = rng.randrange(8)
        compiled = re.compile(pattern, flags_of(bits))
        # Most cases should match something: of a few random texts, prefer one with a
        # match that is not empty.
        want_match = rng.random() < 0.7
        for _ in range(30):
            text = make_text(rng, pattern)
            start = rng.randint(0, len(text))
            m = compiled.search(text, start)
            if not want_match or (m and m.end() > m.start()):
                break
        names = [""] * compiled.groups
        for name, index in compiled.groupindex.items():
            names[index - 1] = name
        if m:
            spans = [m.span(g) for g in range(compiled.groups + 1)]
            flat = ", ".join("%d, %d" % span for span in spans)
            result = 1
        else:
            flat = "0, 0"
            result = 0
        lines.append("{%s, %d, %s, %d, %d, %d, %d, %s, {%s}}," % (
            c_string(pattern), bits, c_string(text), len(text), start, result, compiled.groups,
            c_string(",".join(names).encode()), flat))
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "regex_python_cases.inc"), "w") as f:
        f.write("// Generated by regex_python_cases.py from Python's re module; do not edit.\n")
        f.write("// pattern, flags, text, length, start, result, groups, names, spans\n")
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
