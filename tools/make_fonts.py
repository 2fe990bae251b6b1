#!/usr/bin/python3
"""Regenerates the built-in fonts in data/.

Fetches the source fonts through the ordinary package clients (Debian's
fonts-inter-variable with apt-get download, the npm packages geist and
lucide-static with npm pack), cuts each to the code points the toolkit ships,
keeps only the tables the registry and the glyph code read (plus GPOS pair
kerning), stores the display face with CFF outlines, compresses every font as a
raw DEFLATE stream and writes:

  data/<font>.deflate     the compressed stream
  data/LICENSE-*.txt      the licences of the sources
  data/builtin_fonts.h    the table of built-in fonts
  data/builtin_fonts.cpp  the streams as byte arrays with their stored and
                          unpacked sizes
  data/fonts.sha256       the hashes of this script and of the files above that
                          come from the downloads, with the sources it read

Needs python3-fonttools (installed by tools/setup.sh), apt-get and npm. Running
it again on the same package versions and zlib gives the same bytes.

With --from-data it downloads nothing: it writes only builtin_fonts.h and
builtin_fonts.cpp, from the .deflate files already in data/, into --out (data/
by default). tools/check-generated.sh uses that, and checks the downloaded
files against data/fonts.sha256 with sha256sum, since fetching the sources
needs the network.
"""

import argparse
import hashlib
import io
import logging
import os
import re
import subprocess
import sys
import tarfile
import tempfile
import zlib

from fontTools import subset
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.ttLib import TTFont, newTable
from fontTools.varLib import instancer

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data")

SCRIPT = os.path.abspath(__file__)
STAMP = "fonts.sha256"

GEIST = "geist@1.10.0"
LUCIDE = "lucide-static@1.87.0"
INTER_DEB = "fonts-inter-variable"


def ranges(spec):
    """'0020-007E 00A0' -> sorted code points."""
    out = []
    for part in spec.split():
        lo, _, hi = part.partition("-")
        out.extend(range(int(lo, 16), int(hi or lo, 16) + 1))
    return sorted(set(out))


INTER_CPS = ranges(
    "0020-007E 00A0-00AC 00AE-0148 014A-017F 2010-2027 2030-203A 2044 20AC 20B9 20BD 2122 "
    "2190-2195 21B5 21E7 2212 2303 2318 2325-2326 232B 238B 23CE 25B2 25BC 2713")
GEIST_CPS = ranges(
    "0020-007E 00A0-0113 0116-012B 012E-0137 0139-013E 0141-0148 014A-014D 0150-017E 2013-2014 "
    "2018-201A 201C-201E 2020-2022 2026 2030 2032-2033 2039-203A 2044 20AC 20B9 20BD 2122 "
    "2190-2195 21B5 21E7 2212 23CE 25B2 25BC")
MONO_CPS = ranges(
    "0020-007E 00A0-00AC 00AE-00FF 0102 0131 0152-0153 2013-2014 2018-201A 201C-201E 2022 2026 "
    "2032-2033 2039-203A 2044 20AC 2122 2191 2193 2212")
ICON_CPS = ranges(
    "E038 E041-E042 E048-E04A E04D-E04F E053 E059 E05D E060-E064 E06B-E070 E072-E073 E076-E077 "
    "E081-E082 E084-E085 E087-E088 E093 E09A-E09B E09E E0A9-E0AA E0AD E0B1-E0B2 E0B6-E0B7 "
    "E0B9-E0BB E0C0 E0CC E0D1 E0D7 E0DC E0E1-E0E2 E0E8-E0E9 E0EB E0EF E0F2 E0F5-E0F7 E0F9 E0FB "
    "E102 E106 E10A-E10F E111 E113 E115 E117-E118 E11B-E11E E121-E122 E129-E12A E12D-E12E "
    "E132-E133 E13C-E13D E141-E142 E145-E146 E148 E14D-E14E E151-E154 E156 E158 E15C E15E-E160 "
    "E164 E167 E172 E176 E178 E17F-E181 E185 E189-E18A E18E E190-E191 E193 E198 E19A E19E-E19F "
    "E1A2 E1A4-E1A5 E1AB-E1AC E1AE E1B2 E1B4 E1B6-E1B7 E1C1 E1D0 E1DD E1F5 E1F9 E204 E20A E20C "
    "E211 E226 E241 E247 E284 E286 E290 E29A E2A0-E2A2 E2A5 E2CB E345 E38E E412 E44F E461 E4A3 "
    "E529 E559-E55A E596")

# Tables every stored font keeps; outlines and kerning come on top.
KEEP = {"OS/2", "cmap", "head", "hhea", "hmtx", "maxp", "name", "post"}
OUTLINE = {"glyf", "loca", "CFF "}


def run(args, cwd):
    subprocess.run(args, cwd=cwd, check=True, stdout=subprocess.DEVNULL)


# The built-in fonts in role order (regular, medium, display, mono, icon): array name in
# builtin_fonts.cpp, font name, file stem in data/.
FONTS = (
    ("inter_regular", "Inter Regular", "inter-regular"),
    ("inter_medium", "Inter Medium", "inter-medium"),
    ("geist_medium", "Geist Medium", "geist-medium"),
    ("geist_mono", "Geist Mono Regular", "geist-mono-regular"),
    ("lucide", "Lucide", "lucide"),
)
LICENCES = ("LICENSE-Inter.txt", "LICENSE-Geist.txt", "LICENSE-Lucide.txt")


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def fetch(tmp):
    """The source files, as bytes, by name, and the names of the packages they came from."""
    run(["apt-get", "download", INTER_DEB], tmp)
    deb = next(f for f in os.listdir(tmp) if f.startswith(INTER_DEB) and f.endswith(".deb"))
    inter = os.path.join(tmp, "inter")
    run(["dpkg-deb", "-x", deb, inter], tmp)
    run(["npm", "pack", "--silent", GEIST, LUCIDE], tmp)
    src = {}
    for key, path in (("inter", "usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf"),
                      ("inter_copyright", "usr/share/doc/%s/copyright" % INTER_DEB)):
        with open(os.path.join(inter, path), "rb") as f:
            src[key] = f.read()
    # Only the named members are read from the archives; nothing in them is unpacked.
    members = {
        GEIST: {"geist": "package/dist/fonts/geist-sans/Geist-Medium.ttf",
                "mono": "package/dist/fonts/geist-mono/GeistMono-Regular.ttf",
                "geist_license": "package/LICENSE.txt"},
        LUCIDE: {"icon": "package/font/lucide.ttf", "icon_license": "package/LICENSE"},
    }
    for spec, wanted in members.items():
        name, version = spec.rsplit("@", 1)
        with tarfile.open(os.path.join(tmp, "%s-%s.tgz" % (name, version))) as tar:
            for key, member in wanted.items():
                src[key] = tar.extractfile(member).read()
    return src, (deb, GEIST, LUCIDE)


def unwrap_extension_lookups(font):
    # stb_truetype reads pair kerning only from plain lookups of type 2.
    if "GPOS" not in font:
        return
    for lookup in font["GPOS"].table.LookupList.Lookup:
        if lookup.LookupType == 9:
            lookup.SubTable = [s.ExtSubTable for s in lookup.SubTable]
            lookup.LookupType = lookup.SubTable[0].LookupType
            lookup.SubTableCount = len(lookup.SubTable)


def cut(font, cps, kerning):
    options = subset.Options()
    options.layout_features = ["kern"] if kerning else []
    options.hinting = False
    options.glyph_names = False
    options.notdef_outline = True
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6]
    options.name_languages = [0x409]
    options.drop_tables += ["GSUB", "GDEF", "DSIG", "meta", "STAT", "gasp"]
    sub = subset.Subsetter(options)
    sub.populate(unicodes=cps)
    sub.subset(font)
    keep = KEEP | OUTLINE | ({"GPOS"} if kerning else set())
    for tag in list(font.keys()):
        if tag != "GlyphOrder" and tag not in keep:
            del font[tag]
    missing = sorted(set(cps) - set(font.getBestCmap()))
    if missing:
        print("  not in the source font: " + " ".join("U+%04X" % c for c in missing))
    unwrap_extension_lookups(font)
    return font


def to_cff(font):
    """Replaces the TrueType outlines by CFF ones: every quadratic segment is an
    exact cubic, so the shapes do not change."""
    glyph_set = font.getGlyphSet()
    order = font.getGlyphOrder()
    hmtx = font["hmtx"]
    charstrings = {}
    for name in order:
        pen = T2CharStringPen(hmtx[name][0], glyph_set)
        glyph_set[name].draw(pen)
        charstrings[name] = pen.getCharString()
    ps_name = font["name"].getDebugName(6) or "Font"
    for tag in ("glyf", "loca"):
        del font[tag]
    font.sfntVersion = "OTTO"
    fb = FontBuilder(font=font, isTTF=False)
    fb.setupCFF(ps_name, {"FullName": font["name"].getDebugName(4) or ps_name},
                charstrings, {})
    maxp = newTable("maxp")
    maxp.tableVersion = 0x00005000
    maxp.numGlyphs = len(order)
    font["maxp"] = maxp
    post = font["post"]
    post.formatType = 3.0
    return font


def save_bytes(font):
    font.recalcTimestamp = False
    out = io.BytesIO()
    font.save(out)
    return out.getvalue()


def load(data):
    return TTFont(io.BytesIO(data), recalcTimestamp=False)


def deflate(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


def inter_licence(copyright_text):
    text = copyright_text.decode("utf-8")
    body = re.search(r"^License: OFL-1\.1\n(.*?)(?=^License:|\Z)", text, re.S | re.M).group(1)
    lines = []
    for line in body.splitlines():
        line = line[1:] if line.startswith(" ") else line
        lines.append("" if line == "." else line)
    return ("Copyright 2016-2022 The Inter Project Authors (https://github.com/rsms/inter)\n\n"
            "This Font Software is licensed under the SIL Open Font License, Version 1.1.\n\n"
            + "\n".join(lines).strip() + "\n")


def write_sources(fonts, out):
    """fonts: (array name, font name, stored bytes, unpacked size) in role order."""
    with open(os.path.join(out, "builtin_fonts.h"), "w") as h:
        h.write(
            "// Generated by tools/make_fonts.py: the built-in fonts, stored as raw DEFLATE.\n"
            "#pragma once\n\n#include <stdint.h>\n\n"
            "struct kiv_builtin_font {\n"
            "    const char* name;\n"
            "    const uint8_t* data;\n"
            "    uint32_t stored_size;   // bytes of the DEFLATE stream\n"
            "    uint32_t unpacked_size; // bytes of the font file\n"
            "};\n\n"
            "// In role order: regular, medium, display, mono, icon.\n"
            "constexpr int32_t kiv_builtin_font_count = %d;\n"
            "extern const kiv_builtin_font kiv_builtin_fonts[kiv_builtin_font_count];\n" % len(fonts))
    with open(os.path.join(out, "builtin_fonts.cpp"), "w") as c:
        c.write("// Generated by tools/make_fonts.py from the .deflate files beside it.\n"
                "#include \"builtin_fonts.h\"\n\nnamespace {\n")
        for ident, _, stored, _ in fonts:
            c.write("\nconst uint8_t %s[%d] = {\n" % (ident, len(stored)))
            for i in range(0, len(stored), 40):
                c.write(",".join(str(b) for b in stored[i:i + 40]) + ",\n")
            c.write("};\n")
        c.write("\n} // namespace\n\nconst kiv_builtin_font kiv_builtin_fonts[kiv_builtin_font_count] = {\n")
        for ident, name, stored, size in fonts:
            c.write("    {\"%s\", %s, %d, %d},\n" % (name, ident, len(stored), size))
        c.write("};\n")


def from_data():
    """The stored fonts as write_sources takes them, read back from data/."""
    fonts = []
    for ident, name, stem in FONTS:
        path = os.path.join(DATA, stem + ".deflate")
        with open(path, "rb") as f:
            stored = f.read()
        try:
            size = len(zlib.decompress(stored, -15))
        except zlib.error as e:
            sys.exit("%s: not a raw DEFLATE stream (%s)" % (path, e))
        fonts.append((ident, name, stored, size))
    return fonts


def write_stamp(src, packages):
    """data/fonts.sha256: sha256sum -c lines for this script and every file made from the
    downloads, run from the repository; the sources it read as comments."""
    lines = ["# Written by tools/make_fonts.py; checked with sha256sum -c from the repository.",
             "# Sources: " + ", ".join(packages)]
    for key in ("inter", "geist", "mono", "icon"):
        lines.append("# source %s sha256 %s" % (key, sha256(src[key])))
    files = [SCRIPT] + [os.path.join(DATA, stem + ".deflate") for _, _, stem in FONTS]
    files += [os.path.join(DATA, name) for name in LICENCES]
    for path in files:
        with open(path, "rb") as f:
            lines.append("%s  %s" % (sha256(f.read()), os.path.relpath(path, ROOT)))
    with open(os.path.join(DATA, STAMP), "w") as f:
        f.write("\n".join(lines) + "\n")


def build():
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    os.makedirs(DATA, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        src, packages = fetch(tmp)
        built = []

        def add(role, font):
            ident, name, stem = FONTS[role]
            raw = save_bytes(font)
            stored = deflate(raw)
            if zlib.decompress(stored, -15) != raw:
                sys.exit("round trip failed for " + name)
            with open(os.path.join(DATA, stem + ".deflate"), "wb") as f:
                f.write(stored)
            built.append((ident, name, stored, len(raw)))
            print("%-20s %6d stored %6d unpacked" % (name, len(stored), len(raw)))

        for role, weight in ((0, 400), (1, 500)):
            var = load(src["inter"])
            font = instancer.instantiateVariableFont(var, {"wght": weight}, updateFontNames=False)
            add(role, cut(font, INTER_CPS, True))
        add(2, to_cff(cut(load(src["geist"]), GEIST_CPS, True)))
        add(3, cut(load(src["mono"]), MONO_CPS, True))
        add(4, cut(load(src["icon"]), ICON_CPS, False))

        inter_text, geist_text, lucide_text = LICENCES
        with open(os.path.join(DATA, inter_text), "w") as f:
            f.write(inter_licence(src["inter_copyright"]))
        with open(os.path.join(DATA, geist_text), "wb") as f:
            f.write(src["geist_license"])
        with open(os.path.join(DATA, lucide_text), "wb") as f:
            f.write(src["icon_license"])
        write_sources(built, DATA)
        write_stamp(src, packages)


def main():
    parser = argparse.ArgumentParser(description="Regenerates the built-in fonts in data/.")
    parser.add_argument("--from-data", action="store_true",
                        help="download nothing: write only the C++ sources, from the .deflate files in data/")
    parser.add_argument("--out", help="folder for the C++ sources of --from-data (default: data/)")
    args = parser.parse_args()
    if args.out and not args.from_data:
        parser.error("--out goes with --from-data")
    if args.from_data:
        out = os.path.abspath(args.out) if args.out else DATA
        os.makedirs(out, exist_ok=True)
        write_sources(from_data(), out)
    else:
        build()


if __name__ == "__main__":
    main()
