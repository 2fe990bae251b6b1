#!/usr/bin/env bash
# Fails when a widget writes the context record itself: under widgets/, only the kit
# (widgets/kit*) may assign to a field reached through `ctx`, step one, or take a
# writable reference or pointer to one; every other file asks the kit
# (widgets/kit.h). Reading through `ctx` and `const` references stay free.
# Usage: tools/check-context-writes.sh [TREE]: TREE is the checkout whose widgets/ is
# read, this one when left out.
set -u
cd "${1:-$(dirname "$0")/..}" || exit 2
exec python3 - <<'PY'
import pathlib
import re
import sys

# A field path from ctx: ctx->a.b[i]->c
PATH = r"\bctx->\w+(?:(?:\.|->)\w+|\[[^\]\n]*\])*"
RULES = [
    ("assigns to", re.compile(PATH + r"\s*(?:[-+*/%|&^]|<<|>>)?=(?!=)")),
    ("steps", re.compile(r"(?:\+\+|--)\s*" + PATH + "|" + PATH + r"\s*(?:\+\+|--)")),
    # A writable pointer: a unary & before the path (not && or a binary &).
    ("takes a writable pointer to", re.compile(r"(?:^|[(,=?:{!]|\breturn)\s*&\s*" + PATH)),
    ("binds a writable reference to", re.compile(r"[\w:>]\s*&\s*\w+\s*=\s*" + PATH)),
]
CONST_POINTER = re.compile(r"\bconst\s+[\w:<>]+\s*[*&]\s*\w+\s*=\s*&?\s*" + PATH)


def code_lines(text):
    """The text with comments and string literals blanked, line by line."""
    out, i, n = [], 0, len(text)
    buf = []
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            buf.append("\n" * text.count("\n", i, end))
            i = end
            continue
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            buf.append(c + c)
            i = j + 1
            continue
        buf.append(c)
        i += 1
    out = "".join(buf).split("\n")
    return out


faults = []
for path in sorted(pathlib.Path("widgets").rglob("*")):
    if path.suffix not in (".cpp", ".h") or path.name.startswith("kit"):
        continue
    for number, line in enumerate(code_lines(path.read_text(encoding="utf-8")), 1):
        allowed = CONST_POINTER.search(line)
        for what, rule in RULES:
            m = rule.search(line)
            if m and not (allowed and allowed.start() <= m.start() < allowed.end()):
                faults.append(f"{path}:{number}: {what} the context record: {line.strip()}")
                break
for fault in faults:
    print(fault)
if faults:
    print(f"check-context-writes: {len(faults)} write(s) outside the kit; add or use a call in widgets/kit.h")
    sys.exit(1)
PY
