#!/usr/bin/env bash
# Fails when a generated file in the tree is out of date with its generator: each
# generator writes into a temporary folder and its output is compared with the
# committed files, both ways (a committed file the generator no longer writes is stale
# too). The built-in fonts are cut from downloaded packages, so their C++ sources are
# regenerated from the committed streams and the downloaded part is checked against the
# hashes tools/make_fonts.py recorded with it (its own script among them).
set -u
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
stale=0 failed=0
fault() { echo "check-generated: $*"; stale=1; }

# compare OUT DIR PATTERN...: the files of OUT/DIR against the tree's DIR, where the
# tree's files matching a PATTERN (paths relative to DIR) are the generator's to write.
compare() {
  local out=$1 dir=$2 rel; shift 2
  while IFS= read -r rel; do
    if [ ! -f "$dir/$rel" ]; then
      fault "$dir/$rel is missing"
    elif ! cmp -s "$out/$dir/$rel" "$dir/$rel"; then
      fault "$dir/$rel differs from what its generator writes"
    fi
  done < <(cd "$out/$dir" && find . -type f | sed 's|^\./||' | sort)
  local pattern
  for pattern in "$@"; do
    while IFS= read -r rel; do
      [ -f "$out/$dir/$rel" ] || fault "$dir/$rel is not written by its generator any more"
    done < <(cd "$dir" && find . -type f -path "./$pattern" | sed 's|^\./||' | sort)
  done
}

# Options records and registry rows, from tools/kinds/kinds.txt.
if python3 tools/kinds/generate.py --out "$tmp/kinds"; then
  compare "$tmp/kinds" widgets '*/generated/*'
  compare "$tmp/kinds" documents 'generated/*'
else
  fault "tools/kinds/generate.py failed"
fi

# The icon glyphs' names and their page, from tools/icons/icons.txt (checked against the
# icon font by the generator itself).
if /usr/bin/python3 tools/icons/generate.py --out "$tmp/icons"; then
  compare "$tmp/icons" core 'generated/*'
  compare "$tmp/icons" docs 'icons.md'
else
  fault "tools/icons/generate.py failed"
fi

# Built-in fonts: the C++ sources from the streams, the streams and licences by hash.
if /usr/bin/python3 tools/make_fonts.py --from-data --out "$tmp/fonts/data"; then
  compare "$tmp/fonts" data 'builtin_fonts.*'
else
  fault "tools/make_fonts.py --from-data failed"
fi
sha256sum --check --strict --quiet data/fonts.sha256 ||
  fault "data/ or tools/make_fonts.py changed since the fonts were made: run /usr/bin/python3 tools/make_fonts.py"

# The emoji picker's table: its C++ sources from the stream, the stream and licence by hash.
if /usr/bin/python3 tools/make_emoji_table.py --from-data --out "$tmp/emoji/data"; then
  compare "$tmp/emoji" data 'emoji_table.h' 'emoji_table.cpp'
else
  fault "tools/make_emoji_table.py --from-data failed"
fi
sha256sum --check --strict --quiet data/emoji_table.sha256 ||
  fault "data/ or tools/make_emoji_table.py changed since the emoji table was made: run /usr/bin/python3 tools/make_emoji_table.py"

# The text tests' small fonts, which their scripts write beside themselves.
mkdir -p "$tmp/testfonts/tests/text/fonts"
made=1
for script in make_test_fonts.py make_emoji_fonts.py; do
  cp "tests/text/fonts/$script" "$tmp/testfonts/tests/text/fonts/"
  /usr/bin/python3 "$tmp/testfonts/tests/text/fonts/$script" || { fault "tests/text/fonts/$script failed"; made=0; }
  rm "$tmp/testfonts/tests/text/fonts/$script"
done
[ $made -eq 0 ] || compare "$tmp/testfonts" tests/text/fonts '*.ttf' '*.otf' '*.ttc'

# The regex tests' cases, which their script writes beside itself from Python's re.
mkdir -p "$tmp/regex/tests/widgets/textviews"
cp tests/widgets/textviews/regex_python_cases.py "$tmp/regex/tests/widgets/textviews/"
if python3 "$tmp/regex/tests/widgets/textviews/regex_python_cases.py"; then
  rm "$tmp/regex/tests/widgets/textviews/regex_python_cases.py"
  compare "$tmp/regex" tests/widgets/textviews 'regex_python_cases.inc'
else
  fault "tests/widgets/textviews/regex_python_cases.py failed"
fi

# The strict JSON parser's differential fixture, which its script writes beside itself.
mkdir -p "$tmp/jsonfixture/tests/widgets/textviews"
cp tests/widgets/textviews/make_json_differential.py "$tmp/jsonfixture/tests/widgets/textviews/"
if /usr/bin/python3 "$tmp/jsonfixture/tests/widgets/textviews/make_json_differential.py"; then
  rm "$tmp/jsonfixture/tests/widgets/textviews/make_json_differential.py"
  compare "$tmp/jsonfixture" tests/widgets/textviews 'json_differential.txt'
else
  fault "tests/widgets/textviews/make_json_differential.py failed"
fi

# The generated records sit in public headers, which C hosts include: valid C99.
{
  echo '#include "kiv.h"'
  echo '#include "documents/kiv_documents.h"'
  for h in widgets/*/kiv_*.h widgets/*/generated/*.h; do
    [ -f "$h" ] && echo "#include \"$h\""
  done
} > "$tmp/headers.c"
gcc -std=c99 -pedantic-errors -Wall -Wextra -Werror -fsyntax-only -Icore -I. "$tmp/headers.c" ||
  { echo "check-generated: the public headers are not valid C99"; failed=1; }
# Each header a host may include stands alone, first in its file (the core's own
# headers are parts of kiv.h, inside its extern "C" block).
for h in core/kiv.h widgets/*/kiv_*.h documents/kiv_documents.h; do
  echo "#include \"$h\"" > "$tmp/alone.c"
  gcc -std=c99 -pedantic-errors -Wall -Wextra -Werror -fsyntax-only -Icore -I. "$tmp/alone.c" ||
    { echo "check-generated: $h does not compile on its own"; failed=1; }
done

if [ "$stale" -ne 0 ]; then
  echo "check-generated: regenerate with python3 tools/kinds/generate.py (options records, registry rows)," \
    "/usr/bin/python3 tools/icons/generate.py (icon glyph names, docs/icons.md)," \
    "/usr/bin/python3 tools/make_fonts.py (fonts), tools/make_emoji_table.py (emoji table), tests/text/fonts/make_test_fonts.py and make_emoji_fonts.py," \
    "tests/widgets/textviews/regex_python_cases.py or tests/widgets/textviews/make_json_differential.py"
fi
[ "$stale" -eq 0 ] && [ "$failed" -eq 0 ] || exit 1
echo "check-generated: every generated file is up to date"
