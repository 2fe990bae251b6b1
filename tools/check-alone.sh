#!/usr/bin/env bash
# Every library source and header compiles on its own: the unity batches are a speed-up,
# and a source that builds only because an earlier source of its batch included what it
# uses breaks the KIV_UNITY=OFF build and the next batch split.
#
# Each source is syntax-checked alone (-fsyntax-only) with the very flags and include
# paths the library build uses, read from the build's compile_commands.json: the
# portable sources with the native build's compiler, the Win32 sources (and the portable
# ones with a Windows branch) with the tarn64 build's mingw compiler. Each header beside
# them is checked alone through a source of one include line. The checks run in
# parallel through ccache, which keeps a syntax check's result like an object, with the
# presets' settings, so a clone in another folder pays little for what it did not change.
#
#   bash tools/check-alone.sh                              # after the native and tarn64 builds configured
#   bash tools/check-alone.sh build/nounity build/tarn64   # other build folders
set -u
cd "$(dirname "$0")/.."
exec python3 - "$(pwd)" "${1:-build/native}" "${2:-build/tarn64}" "${JOBS:-$(nproc)}" <<'EOF'
import concurrent.futures, json, os, re, shlex, subprocess, sys, tempfile

repo, native, windows, jobs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])

def text(path):
    return open(path, encoding="utf-8", errors="replace").read()

def library(build):
    """The library's compile flags in BUILD (without output, input and -c), the folder
    they run in, its sources (a unity batch stands for the sources it includes), and
    those the build itself compiles alone: a lone source, the first of its batch."""
    path = os.path.join(build, "compile_commands.json")
    if not os.path.exists(path):
        sys.exit("check-alone: %s is missing (configure that preset first)" % path)
    sources, alone, flags, directory = [], set(), None, None
    for e in json.load(open(path)):
        args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
        out = args[args.index("-o") + 1] if "-o" in args else ""
        if "/kiv.dir/" not in "/" + out:
            continue
        src = os.path.normpath(os.path.join(e["directory"], e["file"]))
        if flags is None:
            drop = {"-o", out, "-c", e["file"], src}
            flags = [a for a in args if a not in drop]
            directory = e["directory"]
        if "/unity/" in src:
            batch = [os.path.normpath(os.path.join(os.path.dirname(src), m.group(1)))
                     for m in re.finditer(r'^#include "([^"]+)"$', text(src), re.M)]
        else:
            batch = [src]
        sources += batch
        alone.add(batch[0])
    if flags is None:
        sys.exit("check-alone: no library source in " + build)
    return flags, directory, sources, alone

def header_stubs(build, sources):
    """One source of one include line per header beside SOURCES, kept in the build
    folder: its text names the header relative to it, the same in every clone. A header
    that is a part of another ("include kiv.h, not this file") is left out."""
    folders = sorted({os.path.dirname(s) for s in sources})
    stubs = os.path.join(os.path.abspath(build), "alone")
    os.makedirs(stubs, exist_ok=True)
    result = []
    for h in sorted(os.path.join(f, n) for f in folders for n in os.listdir(f) if n.endswith(".h")):
        if "not this file" in text(h)[:600]:
            continue
        stub = os.path.join(stubs, os.path.relpath(h, repo).replace("/", "__") + ".cpp")
        line = '#include "%s"\n' % os.path.relpath(h, stubs)
        if not os.path.exists(stub) or text(stub) != line:
            open(stub, "w").write(line)
        result.append((stub, h))
    return result

# A source the build compiles alone needs no second look; a header is not a source of
# the build, so each is checked.
checks = []  # (command, folder, what is checked)
flags, directory, sources, alone = library(native)
for s in sources:
    if s not in alone:
        checks.append((flags + ["-fsyntax-only", s], directory, s))
for stub, h in header_stubs(native, sources):
    checks.append((flags + ["-fsyntax-only", stub], directory, h))
flags, directory, sources, alone = library(windows)
for s in sources:
    if s not in alone and ("/host/win32/" in s or "_WIN32" in text(s)):
        checks.append((flags + ["-fsyntax-only", s], directory, s + " (mingw)"))

# The presets' cache settings, so that a clone in another folder hits the cache. In
# depend mode ccache reads the compiler's own list of included files instead of running
# the preprocessor first: a fifth less on an empty cache.
env = dict(os.environ, CCACHE_BASEDIR=repo, CCACHE_NOHASHDIR="1", CCACHE_DEPEND="1")
deps = tempfile.mkdtemp()
def run(check):
    command, folder, what = check
    dep = os.path.join(deps, "%d.d" % id(check))
    r = subprocess.run(["ccache"] + command + ["-MD", "-MF", dep], cwd=folder, env=env,
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return what, r.returncode, r.stdout

failed = 0
with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
    for what, status, output in pool.map(run, checks):
        if status != 0:
            failed += 1
            print("---- " + os.path.relpath(what, repo))
            # The messages name a header through its one-line source's folder.
            output = re.sub(r"\S*/alone/(\.\./)+", "", output.replace(repo + "/", ""))
            print(output, end="")
subprocess.run(["rm", "-rf", deps])
if failed:
    print("check-alone: %d of %d sources and headers do not compile on their own" % (failed, len(checks)))
    sys.exit(1)
print("check-alone: %d sources and headers compile on their own" % len(checks))
EOF
