#!/usr/bin/python3
"""Writes the small colour emoji fonts the emoji tests load.

Every outline font has units per em 1000, hhea ascender 950 and descender -250, so
the em box is 1200 units tall. Glyphs are squares, so a test can tell the layers
apart by the pixels in the middle and near the edge of a rendered cell:

  emoji_colr.ttf     COLR/CPAL layers and GSUB ligatures: U+263A alone (one layer
                     in the text colour, 0xFFFF), U+263A U+FE0F (a yellow square
                     with a dark centre), a family joined by U+200D (in an extension
                     lookup), regional-indicator flags (their coverage is a range),
                     and one ligature of 24 code points (U+1F3F4, 22 tag letters,
                     U+E007F). Its cmap has a format 12 subtable.
  emoji_colr.ttc     the same font as the only face of a collection.
  emoji_unligated.ttf  the family's code points and U+200D without any GSUB.
  emoji_plain.ttf    outlines without COLR (drawn tinted); BMP code points only, so
                     its cmap is format 4 alone.
  emoji_sbix.ttf     sbix strikes of 40 and 160 ppem with PNG images; U+2764 is a
                     "dupe" of U+263A; U+2B50 declares a 5000 x 5000 image; U+2B55 is
                     not a PNG at all; U+2600 is twice as wide as it is tall.
  emoji_cbdt.ttf     one 40-ppem CBDT/CBLC strike whose index subtables use the five
                     index formats and the three PNG image formats: U+2460 to U+2465
                     are solid red, green, blue, yellow, magenta and cyan squares.
  emoji_no_cmap.ttf  emoji_colr.ttf without its cmap.
  emoji_cmap6.ttf    emoji_colr.ttf whose only cmap subtable is format 6.
  emoji_picker.ttf   COLR squares for the emoji picker's tests: a chosen set of the
                     built-in table's emoji (PICKER_SINGLES), the raised hand with
                     the medium skin tone, the flag of Japan and the keycap "#" as
                     ligatures.

Needs python3-fonttools. Run it from anywhere; the fonts land beside it.
"""

import os
import struct
import zlib

from fontTools.colorLib.builder import buildCOLR, buildCPAL
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection, TTFont, newTable
from fontTools.ttLib.tables import otTables
from fontTools.ttLib.tables.DefaultTable import DefaultTable
from fontTools.ttLib.tables._c_m_a_p import cmap_format_6
from fontTools.ttLib.tables.sbixGlyph import Glyph as SbixGlyph
from fontTools.ttLib.tables.sbixStrike import Strike as SbixStrike

HERE = os.path.dirname(os.path.abspath(__file__))
UPEM = 1000
ASCENT, DESCENT = 950, -250

# Code points
SMILE, VS16, ZWJ = 0x263A, 0xFE0F, 0x200D
MAN, WOMAN, GIRL = 0x1F468, 0x1F469, 0x1F467
BLACK_FLAG, CANCEL_TAG = 0x1F3F4, 0xE007F
TAGS = [0xE0061 + i for i in range(22)]  # tag letters a..v
RI = [0x1F1E6 + i for i in range(8)]  # regional indicators A..H
HEART, STAR, RING, SUN = 0x2764, 0x2B50, 0x2B55, 0x2600

# Palette 0 (r, g, b, a); the COLR layers below name these by index.
YELLOW, DARK, RED, HALF_BLUE = 0, 1, 2, 3
PALETTE = [(1.0, 200 / 255, 0.0, 1.0), (40 / 255, 20 / 255, 10 / 255, 1.0), (1.0, 0.0, 0.0, 1.0),
           (0.0, 0.0, 1.0, 128 / 255)]
TEXT_COLOUR = 0xFFFF


def square(pen, x0, y0, x1, y1):
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()


BIG = (100, -150, 900, 850)     # fills most of the em box
CENTRE = (350, 100, 650, 600)    # the middle of BIG


def outline_font(order, cmap, shapes, colr=None, features=None):
    fb = FontBuilder(UPEM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    outlines = {}
    for name in order:
        pen = TTGlyphPen(outlines)
        if name in shapes:
            square(pen, *shapes[name])
        outlines[name] = pen.glyph()
    fb.setupGlyf(outlines)
    fb.setupHorizontalMetrics({name: (1000, shapes.get(name, (0,))[0]) for name in order})
    fb.setupHorizontalHeader(ascent=ASCENT, descent=DESCENT, lineGap=0)
    fb.setupNameTable({"familyName": "Kiv Emoji Test", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=ASCENT, sTypoDescender=DESCENT, usWinAscent=ASCENT, usWinDescent=-DESCENT)
    fb.setupPost()
    if colr:
        fb.font["COLR"] = buildCOLR(colr, version=0)
        fb.font["CPAL"] = buildCPAL([PALETTE])
    if features:
        addOpenTypeFeaturesFromString(fb.font, features)
    fb.font.recalcTimestamp = False
    fb.font["head"].created = fb.font["head"].modified = 0x7C259DC0
    return fb.font


def colr_font(ligatures=True):
    order = [".notdef", "smile", "vs16", "zwj", "man", "woman", "girl", "smile.colour", "family",
             "smile.layer", "centre.layer", "blackflag", "canceltag"]
    order += ["tag%d" % i for i in range(len(TAGS))]
    order += ["ri%d" % i for i in range(len(RI))]
    order += ["flag%d" % i for i in range(len(RI) - 1)] + ["longflag"]
    cmap = {SMILE: "smile", VS16: "vs16", ZWJ: "zwj", MAN: "man", WOMAN: "woman", GIRL: "girl",
            BLACK_FLAG: "blackflag", CANCEL_TAG: "canceltag"}
    cmap.update({cp: "tag%d" % i for i, cp in enumerate(TAGS)})
    cmap.update({cp: "ri%d" % i for i, cp in enumerate(RI)})
    shapes = {name: BIG for name in order if name not in (".notdef", "vs16", "zwj", "centre.layer")}
    shapes["centre.layer"] = CENTRE
    colr = {
        # U+263A alone: its own outline in the text colour.
        "smile": [("smile", TEXT_COLOUR)],
        # The colour ligature: yellow, a dark centre over it.
        "smile.colour": [("smile.layer", YELLOW), ("centre.layer", DARK)],
        # The family: red, a half-transparent blue centre over it.
        "family": [("smile.layer", RED), ("centre.layer", HALF_BLUE)],
        "man": [("smile.layer", RED)],
        "woman": [("smile.layer", YELLOW)],
        "girl": [("smile.layer", DARK)],
        "longflag": [("smile.layer", DARK), ("centre.layer", YELLOW)],
    }
    colr.update({"flag%d" % i: [("smile.layer", RED)] for i in range(len(RI) - 1)})
    features = None
    if ligatures:
        tags = " ".join("tag%d" % i for i in range(len(TAGS)))
        flags = "\n".join("sub ri%d ri%d by flag%d;" % (i, i + 1, i) for i in range(len(RI) - 1))
        features = """
languagesystem DFLT dflt;
lookup smile_vs { sub smile vs16 by smile.colour; } smile_vs;
lookup family { sub man zwj woman zwj girl by family; } family;
lookup flags { %s } flags;
lookup long_tag { sub blackflag %s canceltag by longflag; } long_tag;
feature ccmp { lookup smile_vs; lookup family; lookup flags; lookup long_tag; } ccmp;
""" % (flags, tags)
    font = outline_font(order, cmap, shapes, colr, features)
    if ligatures:
        # feaLib writes no extension lookups: wrap the family's lookup in one by hand.
        lookup = font["GSUB"].table.LookupList.Lookup[1]
        ext = otTables.ExtensionSubst()
        ext.Format, ext.ExtensionLookupType, ext.ExtSubTable = 1, lookup.LookupType, lookup.SubTable[0]
        lookup.LookupType, lookup.SubTable = 7, [ext]
    return font


def plain_font():
    order = [".notdef", "smile", "heart"]
    return outline_font(order, {SMILE: "smile", HEART: "heart"}, {"smile": BIG, "heart": CENTRE})


def png(width, height, pixel):
    """An 8-bit RGBA PNG; pixel(x, y) gives (r, g, b, a)."""
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) +
            chunk(b"IEND", b""))


def halves(x, y, width):
    """Left half opaque red, right half opaque blue."""
    return (255, 0, 0, 255) if x < width // 2 else (0, 0, 255, 255)


def sbix_font():
    order = [".notdef", "smile", "heart", "star", "ring", "sun"]
    fb = FontBuilder(UPEM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({SMILE: "smile", HEART: "heart", STAR: "star", RING: "ring", SUN: "sun"})
    outlines = {}
    for name in order:
        outlines[name] = TTGlyphPen(outlines).glyph()
    fb.setupGlyf(outlines)
    fb.setupHorizontalMetrics({name: (1000, 0) for name in order})
    fb.setupHorizontalHeader(ascent=ASCENT, descent=DESCENT, lineGap=0)
    fb.setupNameTable({"familyName": "Kiv Emoji Sbix", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    sbix = newTable("sbix")
    sbix.version, sbix.flags, sbix.strikes = 1, 1, {}
    # A PNG header that declares 5000 x 5000 pixels, cut off after it.
    huge = png(1, 1, lambda x, y: (0, 0, 0, 255))
    huge = huge[:16] + struct.pack(">II", 5000, 5000) + huge[24:33]
    for ppem in (40, 160):
        strike = SbixStrike(ppem=ppem, resolution=72)
        images = {
            "smile": png(ppem, ppem, lambda x, y, w=ppem: halves(x, y, w)),
            "star": huge,
            "ring": b"not a png at all, just bytes",
            "sun": png(ppem, ppem // 2, lambda x, y: (0, 160, 0, 255)),
        }
        for name, data in images.items():
            strike.glyphs[name] = SbixGlyph(glyphName=name, graphicType="png ", imageData=data,
                                            originOffsetX=0, originOffsetY=0)
        strike.glyphs["heart"] = SbixGlyph(glyphName="heart", graphicType="dupe",
                                           imageData=struct.pack(">H", order.index("smile")))
        sbix.strikes[ppem] = strike
    fb.font["sbix"] = sbix
    fb.font.recalcTimestamp = False
    fb.font["head"].created = fb.font["head"].modified = 0x7C259DC0
    return fb.font


CBDT_COLOURS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (255, 0, 255), (0, 255, 255)]


def cbdt_tables():
    """CBLC and CBDT of one 40-ppem strike over glyphs 1..6:
    glyph 1: index format 1, image format 17;  glyphs 2, 3: format 2, image 18;
    glyph 4: format 3, image 19;  glyph 5: format 4, image 17;  glyph 6: format 5, image 18."""
    big_metrics = struct.pack(">BBbbBbbB", 40, 40, 0, 40, 40, 0, 0, 40)
    small_metrics = struct.pack(">BBbbB", 40, 40, 0, 40, 40)

    def image(glyph, image_format):
        r, g, b = CBDT_COLOURS[glyph - 1]
        data = png(40, 40, lambda x, y: (r, g, b, 255))
        head = {17: small_metrics, 18: big_metrics, 19: b""}[image_format]
        return head + struct.pack(">I", len(data)) + data

    cbdt = bytearray(struct.pack(">HH", 3, 0))
    subtables = []  # (first, last, bytes)

    # Format 1: 32-bit offsets.
    start = len(cbdt)
    cbdt += image(1, 17)
    subtables.append((1, 1, struct.pack(">HHI", 1, 17, start) + struct.pack(">II", 0, len(cbdt) - start)))
    # Format 2: a constant image size; the images padded to it.
    images = [image(2, 18), image(3, 18)]
    size = max(len(i) for i in images)
    start = len(cbdt)
    for i in images:
        cbdt += i + b"\0" * (size - len(i))
    subtables.append((2, 3, struct.pack(">HHII", 2, 18, start, size) + big_metrics))
    # Format 3: 16-bit offsets.
    start = len(cbdt)
    cbdt += image(4, 19)
    subtables.append((4, 4, struct.pack(">HHI", 3, 19, start) + struct.pack(">HH", 0, len(cbdt) - start)))
    # Format 4: glyph and offset pairs, closed by a sentinel pair.
    start = len(cbdt)
    cbdt += image(5, 17)
    subtables.append((5, 5, struct.pack(">HHII", 4, 17, start, 1) + struct.pack(">HHHH", 5, 0, 0, len(cbdt) - start)))
    # Format 5: a constant size and a glyph list.
    start = len(cbdt)
    one = image(6, 18)
    cbdt += one
    subtables.append((6, 6, struct.pack(">HHII", 5, 18, start, len(one)) + big_metrics + struct.pack(">IHH", 1, 6, 0)))

    array_offset = 8 + 48
    array = bytearray()
    body = bytearray()
    for first, last, data in subtables:
        array += struct.pack(">HHI", first, last, 8 * len(subtables) + len(body))
        body += data + b"\0" * (-len(data) % 4)
    line_metrics = struct.pack(">bbBbbbbbbbbb", 40, 0, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0)
    size_record = (struct.pack(">IIII", array_offset, len(array) + len(body), len(subtables), 0) +
                   line_metrics + line_metrics + struct.pack(">HHBBBb", 1, 6, 40, 40, 32, 1))
    cblc = struct.pack(">HHI", 3, 0, 1) + size_record + array + body
    return cblc, bytes(cbdt)


def cbdt_font():
    order = [".notdef"] + ["circled%d" % i for i in range(1, 7)]
    fb = FontBuilder(UPEM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x2460 + i: "circled%d" % (i + 1) for i in range(6)})
    fb.setupHorizontalMetrics({name: (1000, 0) for name in order})
    fb.setupHorizontalHeader(ascent=ASCENT, descent=DESCENT, lineGap=0)
    fb.setupNameTable({"familyName": "Kiv Emoji Cbdt", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.setupMaxp()
    cblc, cbdt = cbdt_tables()
    for tag, data in (("CBLC", cblc), ("CBDT", cbdt)):
        table = DefaultTable(tag)
        table.data = data
        fb.font[tag] = table
    fb.font.recalcTimestamp = False
    fb.font["head"].created = fb.font["head"].modified = 0x7C259DC0
    return fb.font


# The picker font's single code points, each drawn as a square of one palette colour.
PICKER_SINGLES = [0x1F600, 0x1F603, 0x1F601, 0x1F602, 0x1F643, 0x1F60E, 0x1F431, 0x1F63D, 0x270B, 0x1F44B,
                  0x1F91D, 0x1F43B, 0x1F354, 0x2708, 0x26BD, 0x1F4A1, 0x1F523, 0x1F170, 0x1F3C1]
TONE3 = 0x1F3FD
RI_J, RI_P, KEYCAP = 0x1F1EF, 0x1F1F5, 0x20E3


def picker_font():
    singles = ["e%X" % cp for cp in PICKER_SINGLES]
    parts = ["tone3", "riJ", "riP", "hash", "keycap"]
    ligatures = ["hand.tone3", "flagJP", "keycap.hash"]
    order = [".notdef", "vs16", "layer"] + singles + parts + ligatures
    cmap = {cp: name for cp, name in zip(PICKER_SINGLES, singles)}
    cmap.update({VS16: "vs16", TONE3: "tone3", RI_J: "riJ", RI_P: "riP", 0x23: "hash", KEYCAP: "keycap"})
    shapes = {name: BIG for name in order if name not in (".notdef", "vs16")}
    colr = {name: [("layer", i % 3)] for i, name in enumerate(singles + ligatures)}
    features = """
languagesystem DFLT dflt;
lookup ligatures {
  sub e270B tone3 by hand.tone3;
  sub riJ riP by flagJP;
  sub hash keycap by keycap.hash;
} ligatures;
feature ccmp { lookup ligatures; } ccmp;
"""
    return outline_font(order, cmap, shapes, colr, features)


def save(font, name):
    font.save(os.path.join(HERE, name))


def reload(name):
    return TTFont(os.path.join(HERE, name), recalcTimestamp=False)


save(colr_font(), "emoji_colr.ttf")
save(colr_font(ligatures=False), "emoji_unligated.ttf")
save(plain_font(), "emoji_plain.ttf")
save(sbix_font(), "emoji_sbix.ttf")
save(cbdt_font(), "emoji_cbdt.ttf")
save(picker_font(), "emoji_picker.ttf")

collection = TTCollection()
collection.fonts = [reload("emoji_colr.ttf")]
collection.save(os.path.join(HERE, "emoji_colr.ttc"))

no_cmap = reload("emoji_colr.ttf")
del no_cmap["cmap"]
save(no_cmap, "emoji_no_cmap.ttf")

cmap6 = reload("emoji_colr.ttf")
sub = cmap_format_6(6)
sub.platformID, sub.platEncID, sub.language = 3, 1, 0
sub.cmap = {SMILE: "smile", SMILE + 1: "vs16"}
cmap6["cmap"].tables = [sub]
save(cmap6, "emoji_cmap6.ttf")
