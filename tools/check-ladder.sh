#!/usr/bin/env bash
# Fails when a library source includes up or across the ladder of rooms: a room may
# include only the rooms listed above its own line, and a widget family only through
# another family's public headers (kiv_*.h and its generated options records), never
# its internal.h or other private headers. Tests, examples, benchmarks and fuzz
# targets stand on top and are not checked.
# Usage: tools/check-ladder.sh [TREE]: TREE is the checkout whose sources are read,
# this one when left out.
set -u
cd "${1:-$(dirname "$0")/..}" || exit 2
exec python3 - <<'PY'
import pathlib
import re
import sys

# The ladder, bottom first: room, kind, the paths it holds (a folder ends in "/"; a
# name with "*" matches files of one folder). A "room" lends any of its headers to
# the rooms above; a "family" lends only its public headers. A new room is one line.
LADDER = """
fonts       room    data/
core        room    core/
text        room    text/
host        room    host/
kit         room    widgets/kit*.h widgets/kit*.cpp widgets/salts.h
dates       room    widgets/dates/
time_axis   room    widgets/time_axis/
basic       family  widgets/basic/
values      family  widgets/values/
overlays    family  widgets/overlays/
navigation  family  widgets/navigation/
pickers     family  widgets/pickers/
data        family  widgets/data/
shell       family  widgets/shell/
textviews   family  widgets/textviews/
canvas      family  widgets/canvas/
creative    family  widgets/creative/
devtools    family  widgets/devtools/
chat        family  widgets/chat/
documents   room    documents/
"""

# Includes that run up by design, each with its reason.
ALLOWED = [
    # The chief header opens the toolkit to a host: the core, the basic widgets, the
    # value controls and the overlays in one include.
    ("core/kiv.h", "basic"),
    ("core/kiv.h", "values"),
    ("core/kiv.h", "overlays"),
    # The frame cycle's few calls above the core, declared together in one header; the
    # palette reads a document's theme.
    ("core/upcalls_internal.h", "documents"),
    # Still to move down: the layout documents close the veils, tables and grids a
    # walk left open, comparing the families' innermost open records with a mark taken
    # before (kiv_veil_current, kiv_table_current, kiv_grid_current). They wait for an
    # open-scope chain in the kit's frame-scoped slots.
    ("documents/adapters_containers.cpp", "basic"),
    ("documents/adapters_data.cpp", "data"),
]

rooms = []
for line in LADDER.strip().splitlines():
    name, kind, *paths = line.split()
    rooms.append((name, kind, paths))
rank = {name: i for i, (name, _, _) in enumerate(rooms)}
kind_of = {name: kind for name, kind, _ in rooms}
FAMILY_PUBLIC = re.compile(r"^widgets/[^/]+/(kiv_[^/]+\.h|generated/kiv_[^/]+\.h)$")


def room_of(rel):
    for name, _, paths in rooms:
        for p in paths:
            if p.endswith("/"):
                if rel.startswith(p):
                    return name
            elif "*" in p:
                folder, pattern = p.rsplit("/", 1)
                if rel.rsplit("/", 1)[0] == folder and re.fullmatch(re.escape(pattern).replace(r"\*", ".*"), rel.rsplit("/", 1)[1]):
                    return name
            elif rel == p:
                return name
    return None


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
root = pathlib.Path(".").resolve()
faults = []
sources = [p for top in ("data", "core", "text", "host", "widgets", "documents") if (root / top).is_dir()
           for p in sorted((root / top).rglob("*")) if p.suffix in (".h", ".cpp", ".c", ".inc")]
for path in sources:
    rel = path.relative_to(root).as_posix()
    here = room_of(rel)
    if here is None:
        faults.append(f"{rel}: not on the ladder: add its room to LADDER in tools/check-ladder.sh")
        continue
    for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
        m = INCLUDE.match(line)
        if not m:
            continue
        name = m.group(1)
        # The compiler's order: beside the source, then core/, then the tree's root.
        target = next((c for c in (path.parent / name, root / "core" / name, root / name) if c.is_file()), None)
        if target is None:
            continue
        trel = target.resolve().relative_to(root).as_posix()
        there = room_of(trel)
        if there is None or there == here:
            continue
        if (rel, there) in ALLOWED:
            continue
        if rank[there] > rank[here]:
            why = "runs up the ladder"
        elif kind_of[there] == "family" and not FAMILY_PUBLIC.match(trel):
            why = "reaches into another family's private header"
        else:
            continue
        faults.append(f"{rel}:{number}: {here} -> {there}: {why} ({trel})")
for fault in faults:
    print(fault)
if faults:
    print(f"check-ladder: {len(faults)} include(s) off the ladder; the order is LADDER in tools/check-ladder.sh "
          "(move a piece two rooms need down, into the kit or a shared room)")
    sys.exit(1)
print(f"check-ladder: {len(sources)} sources on a ladder of {len(rooms)} rooms")
PY
