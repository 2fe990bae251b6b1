#!/usr/bin/python3
"""Writes the tiny fonts the text tests load, each showing one case of the font
registry: metrics from OS/2 or from hhea, a cap height from TrueType or CFF
outlines (short and long "loca"), no "H" glyph, GPOS or legacy "kern" kerning.

Every font has units per em 1000 and these glyphs (advance, outline):
  space 250 (none), A 600, V 600, one 500, eight 550 (triangles),
  H 700 (a box from y 0 to 700; 710 in the CFF font).
OS/2 says ascender 800, descender -200, line gap 90; hhea says 900, -300, 20.
composite.ttf adds composite glyphs; cjk.ttf adds two ideographs, U+4E2D and U+6587,
each a box one em wide; far.otf draws its "H" far past 16-bit
coordinates, which the registry refuses.
Needs python3-fonttools. Run it from anywhere; the fonts land beside it.
"""

import array
import os
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0

HERE = os.path.dirname(os.path.abspath(__file__))
UPEM = 1000
ADVANCES = {".notdef": 500, "space": 250, "A": 600, "V": 600, "H": 700, "one": 500, "eight": 550}
CMAP = {0x20: "space", 0x41: "A", 0x56: "V", 0x48: "H", 0x31: "one", 0x38: "eight"}
KERN_AV = -80
# Composite glyphs of composite.ttf: A with a small "one" above it (U+00C5), and that
# glyph again as the only component of another (U+00C6), two levels deep.
COMPOSITES = {"Aring": [("A", (1, 0, 0, 1, 0, 0)), ("one", (0.5, 0, 0, 0.5, 150, 650))],
              "AE": [("Aring", (1, 0, 0, 1, 0, 0))]}
COMPOSITE_CMAP = {0xC5: "Aring", 0xC6: "AE"}
ADVANCES_COMPOSITE = {"Aring": 600, "AE": 600}
CJK_CMAP = {0x4E2D: "uni4E2D", 0x6587: "uni6587"}
CJK_ADVANCE = 1000


def draw(pen, name, cap):
    if name == "space":
        return
    if name in CJK_CMAP.values():
        pen.moveTo((100, -100))
        pen.lineTo((100, 800))
        pen.lineTo((900, 800))
        pen.lineTo((900, -100))
    elif name == "H":
        pen.moveTo((50, 0))
        pen.lineTo((50, cap))
        pen.lineTo((650, cap))
        pen.lineTo((650, 0))
    else:
        pen.moveTo((50, 0))
        pen.lineTo((ADVANCES[name] // 2, 600))
        pen.lineTo((ADVANCES[name] - 50, 0))
    pen.closePath()


def draw_far(pen):
    # An outline that reaches past the 16 bits outline coordinates are kept in.
    pen.moveTo((50, 0))
    pen.lineTo((20050, 10))
    pen.lineTo((40050, 0))
    pen.lineTo((40050, 700))
    pen.closePath()


def build(path, glyphs, cff=False, os2=True, gpos=True, kern=False, long_loca=False, composites=False,
          far=False, cjk=False):
    order = [g for g in ADVANCES if g in glyphs]
    cmap = dict(CMAP)
    if composites:
        order += list(COMPOSITES)
        cmap.update(COMPOSITE_CMAP)
    if cjk:
        order += list(CJK_CMAP.values())
        cmap.update(CJK_CMAP)
    fb = FontBuilder(UPEM, isTTF=not cff)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({cp: g for cp, g in cmap.items() if g in order})
    if cff:
        charstrings = {}
        for name in order:
            pen = T2CharStringPen(ADVANCES[name], None)
            if far and name == "H":
                draw_far(pen)
            else:
                draw(pen, name, 710)
            charstrings[name] = pen.getCharString()
        fb.setupCFF("KivTest", {"FullName": "Kiv Test"}, charstrings, {})
    else:
        outlines = {}
        for name in order:
            pen = TTGlyphPen(outlines)
            if name in COMPOSITES:
                for base, transform in COMPOSITES[name]:
                    pen.addComponent(base, transform)
            else:
                draw(pen, name, 700)
            outlines[name] = pen.glyph()
        fb.setupGlyf(outlines)
    # Every outline starts at x 50, its left side bearing; an ideograph at 100.
    advances = dict(ADVANCES, **ADVANCES_COMPOSITE, **{name: CJK_ADVANCE for name in CJK_CMAP.values()})
    bearings = {name: 100 if name in CJK_CMAP.values() else 0 if name == "space" else 50 for name in order}
    fb.setupHorizontalMetrics({name: (advances[name], bearings[name]) for name in order})
    fb.setupHorizontalHeader(ascent=900, descent=-300, lineGap=20)
    fb.setupNameTable({"familyName": "Kiv Test", "styleName": "Regular"})
    if os2:
        fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, sTypoLineGap=90,
                    usWinAscent=900, usWinDescent=300)
    fb.setupPost()
    if gpos and "A" in order and "V" in order:
        addOpenTypeFeaturesFromString(fb.font, "feature kern { pos A V %d; } kern;" % KERN_AV)
    if kern:
        table = newTable("kern")
        table.version = 0
        sub = KernTable_format_0()
        sub.version, sub.coverage, sub.format = 0, 1, 0
        sub.kernTable = {("A", "V"): KERN_AV}
        table.kernTables = [sub]
        fb.font["kern"] = table
    if not os2 and "OS/2" in fb.font:
        del fb.font["OS/2"]
    if long_loca:
        loca = fb.font["loca"]

        def compile_long(font, table=loca):
            font["head"].indexToLocFormat = 1
            offsets = array.array("I", table.locations)
            if sys.byteorder != "big":
                offsets.byteswap()
            return offsets.tobytes()

        loca.compile = compile_long
    # The far outline's bounds do not fit "head"; the test font keeps its zero box.
    fb.font.recalcBBoxes = not far
    fb.font.recalcTimestamp = False
    fb.font["head"].created = fb.font["head"].modified = 0x7C259DC0
    fb.save(os.path.join(HERE, path))


ALL = set(ADVANCES)
build("basic.ttf", ALL)
build("basic.otf", ALL, cff=True)
build("no_os2.ttf", ALL, os2=False)
build("no_h.ttf", ALL - {"H"})
build("no_h.otf", ALL - {"H"}, cff=True)
build("kern_only.ttf", ALL, gpos=False, kern=True)
build("long_loca.ttf", ALL, long_loca=True)
build("composite.ttf", ALL, composites=True)
build("cjk.ttf", ALL, cjk=True)
build("far.otf", ALL, cff=True, far=True)
