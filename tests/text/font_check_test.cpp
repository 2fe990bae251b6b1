// Fonts that stb_truetype cannot survive: one changed field of a built-in or test font
// is refused at registration, with no read outside the font's bytes; a font that gets
// in is measured, kerned and drawn without incident; stb_truetype's own assertions do
// not end the process.
#include "data/builtin_fonts.h"
#include "font_bytes.h"
#include "support/harness.h"
#include "support/paths.h"
#include "support/stb_host.h"
#include "text/internal.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kivtest::be16;
using kivtest::be32;
using kivtest::Bytes;
using kivtest::entry_of;
using kivtest::Harness;
using kivtest::put16;
using kivtest::put32;
using kivtest::read_bytes;
using kivtest::read_font;
using kivtest::table_of;

Bytes builtin_font(int32_t role) {
    const kiv_builtin_font& f = kiv_builtin_fonts[role];
    Bytes b(f.unpacked_size);
    EXPECT_EQ(kiv_inflate(f.data, f.stored_size, b.data(), b.size()), f.unpacked_size);
    return b;
}

// The cmap subtable stb_truetype reads: the last Unicode or Microsoft Unicode record.
size_t cmap_subtable(const Bytes& b) {
    size_t cmap = table_of(b, "cmap"), sub = 0;
    for (uint32_t i = 0; i < be16(b, cmap + 2); i++) {
        uint32_t platform = be16(b, cmap + 4 + 8 * i), encoding = be16(b, cmap + 6 + 8 * i);
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
            sub = cmap + be32(b, cmap + 8 + 8 * i);
    }
    return sub;
}

// Glyph ids as the test fonts order them (make_test_fonts.py).
enum : uint32_t { kGlyphA = 2, kGlyphAring = 7, kGlyphAE = 8 };

size_t loca_entry(const Bytes& b, uint32_t glyph) { return table_of(b, "loca") + 2 * glyph; }
size_t glyph_of(const Bytes& b, uint32_t glyph) { return table_of(b, "glyf") + 2 * be16(b, loca_entry(b, glyph)); }

// The k-th component record of a composite glyph.
size_t component(const Bytes& b, uint32_t glyph, int k) {
    size_t at = glyph_of(b, glyph) + 10;
    for (; k > 0; k--) {
        uint32_t flags = be16(b, at);
        at += 4 + ((flags & 1) ? 4 : 2) + ((flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0);
    }
    return at;
}

// The first pair adjustment subtable of the first lookup.
size_t pair_pos(const Bytes& b) {
    size_t gpos = table_of(b, "GPOS");
    size_t list = gpos + be16(b, gpos + 8);
    size_t lookup = list + be16(b, list + 2);
    return lookup + be16(b, lookup + 6);
}

size_t cff_name_index(const Bytes& b) {
    size_t cff = table_of(b, "CFF ");
    return cff + b.at(cff + 2);
}

// Measures, kerns and draws text in the font at a few sizes, ASCII and beyond, so that
// every part of it stb_truetype reads is read.
void exercise(Harness* h, int32_t id) {
    kiv_ctx* ctx = h->ctx();
    const char* texts[] = {"AVAH Hello, World 0123", "\xC3\x85\xC3\x86 \xC3\xA9\xE2\x82\xAC \xE2\x80\x94 \xE4\xB8\x80",
                           "\xF0\x9F\x98\x80 \xEE\x80\xB8 ~"};
    h->begin();
    for (float size : {9.0f, 24.0f, 180.0f}) {
        for (const char* text : texts) {
            kiv_text_measure(ctx, id, size, text, -1, 0);
            kiv_text_draw_n(ctx, id, size, 3.0f, 5.0f, 0xFFFFFFFFu, text, -1, 1);
        }
    }
    h->end();
}

struct Damage {
    const char* name;
    const char* file; // a test font, or null for a built-in font
    int32_t role;     // the built-in font's role
    void (*apply)(Bytes*);
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

const Damage kDamages[] = {
    // One changed field of a built-in font.
    {"cmap rangeShift 0xFFFE", nullptr, KIV_FONT_REGULAR, [](Bytes* b) { put16(b, cmap_subtable(*b) + 12, 0xFFFE); }},
    {"cmap format 8", nullptr, KIV_FONT_REGULAR, [](Bytes* b) { put16(b, cmap_subtable(*b), 8); }},
    {"loca for A 0xFFFF", nullptr, KIV_FONT_REGULAR, [](Bytes* b) { put16(b, loca_entry(*b, 1), 0xFFFF); }},
    {"GPOS lookupListOffset 0xFFFF", nullptr, KIV_FONT_REGULAR,
     [](Bytes* b) { put16(b, table_of(*b, "GPOS") + 8, 0xFFFF); }},
    {"CFF Name INDEX count 0xFFFF", nullptr, KIV_FONT_DISPLAY, [](Bytes* b) { put16(b, cff_name_index(*b), 0xFFFF); }},
    // cmap subtables.
    {"cmap format 2", "basic.ttf", 0, [](Bytes* b) { put16(b, cmap_subtable(*b), 2); }},
    {"cmap searchRange too wide", "basic.ttf", 0, [](Bytes* b) { put16(b, cmap_subtable(*b) + 8, 0x4000); }},
    {"cmap segment count 0", "basic.ttf", 0, [](Bytes* b) { put16(b, cmap_subtable(*b) + 6, 0); }},
    {"cmap glyph array past cmap", "basic.ttf", 0,
     [](Bytes* b) {
         size_t sub = cmap_subtable(*b);
         put16(b, sub + 16 + 6 * (be16(*b, sub + 6) / 2), 0xFFFE); // first segment's idRangeOffset
     }},
    {"cmap format 6 count past cmap", "basic.ttf", 0,
     [](Bytes* b) {
         put16(b, cmap_subtable(*b), 6);
         put16(b, cmap_subtable(*b) + 8, 0xFFFF);
     }},
    {"cmap format 12 groups past cmap", "basic.ttf", 0,
     [](Bytes* b) {
         put16(b, cmap_subtable(*b), 12);
         put32(b, cmap_subtable(*b) + 12, 0x10000000);
     }},
    // loca and glyf.
    {"loca cut short", "basic.ttf", 0, [](Bytes* b) { put32(b, entry_of(*b, "loca") + 12, 2); }},
    {"glyf cut short", "basic.ttf", 0, [](Bytes* b) { put32(b, entry_of(*b, "glyf") + 12, 8); }},
    {"loca falls back", "basic.ttf", 0,
     [](Bytes* b) { put16(b, loca_entry(*b, kGlyphA + 1), be16(*b, loca_entry(*b, kGlyphA)) - 1); }},
    {"glyph header longer than the glyph", "basic.ttf", 0,
     [](Bytes* b) { put16(b, loca_entry(*b, kGlyphA + 1), be16(*b, loca_entry(*b, kGlyphA)) + 2); }},
    {"instructions past the glyph", "basic.ttf", 0, [](Bytes* b) { put16(b, glyph_of(*b, kGlyphA) + 12, 0xFFFF); }},
    {"contour ends fall", "basic.ttf", 0, [](Bytes* b) { put16(b, glyph_of(*b, kGlyphA), 2); }},
    {"last contour one off-curve point", "basic.ttf", 0,
     [](Bytes* b) {
         size_t g = glyph_of(*b, kGlyphA);
         put16(b, g + 10, 0);
         b->at(g + 14) = 0;
     }},
    {"component placed by matching points", "composite.ttf", 0,
     [](Bytes* b) { put16(b, component(*b, kGlyphAring, 0), be16(*b, component(*b, kGlyphAring, 0)) & ~2u); }},
    {"composite contains itself", "composite.ttf", 0,
     [](Bytes* b) { put16(b, component(*b, kGlyphAE, 0) + 2, kGlyphAE); }},
    {"composites contain each other", "composite.ttf", 0,
     [](Bytes* b) { put16(b, component(*b, kGlyphAring, 0) + 2, kGlyphAE); }},
    {"component moved past 16 bits", "composite.ttf", 0,
     [](Bytes* b) {
         // The small "one": offset in words, then one scale, which also scales the offset.
         size_t c = component(*b, kGlyphAring, 1);
         put16(b, c + 4, 32700);
         put16(b, c + 8, 0x7FFF);
     }},
    // Kerning.
    {"pair sets fewer than covered glyphs", "basic.ttf", 0, [](Bytes* b) { put16(b, pair_pos(*b) + 8, 0); }},
    {"pair set past GPOS", "basic.ttf", 0, [](Bytes* b) { put16(b, pair_pos(*b) + 10, 0xFFF0); }},
    {"kern pairs past kern", "kern_only.ttf", 0, [](Bytes* b) { put16(b, table_of(*b, "kern") + 10, 0xFFFF); }},
    // CFF.
    {"CFF Name INDEX offSize 5", "basic.otf", 0, [](Bytes* b) { b->at(cff_name_index(*b) + 2) = 5; }},
    {"CFF cut short", "basic.otf", 0, [](Bytes* b) { put32(b, entry_of(*b, "CFF ") + 12, 40); }},
    {"CFF header size past the table", "basic.otf", 0, [](Bytes* b) { b->at(table_of(*b, "CFF ") + 2) = 0xFF; }},
    {"outline past 16 bits", "far.otf", 0, [](Bytes*) {}},
};

class HostileFont : public testing::TestWithParam<Damage> {};

TEST_P(HostileFont, IsRefused) {
    const Damage& d = GetParam();
    Bytes b = d.file ? read_font(d.file) : builtin_font(d.role);
    d.apply(&b);
    kiv_ctx_options o = {};
    o.no_builtin_fonts = 1;
    Harness h(&o);
    int64_t live = h.alloc.live;
    // A private copy of exactly the font's size, so the sanitizers see any read past it.
    int32_t id = kiv_font_add_memory(h.ctx(), b.data(), (int64_t)b.size(), 1, 0);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(h.alloc.live, live);
    if (id >= 0) exercise(&h, id);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileFont, testing::ValuesIn(kDamages));

TEST(HostileFont, TestAndBuiltInFontsAreTaken) {
    kiv_ctx_options o = {};
    o.no_builtin_fonts = 1;
    Harness h(&o);
    for (const char* name : {"basic.ttf", "basic.otf", "composite.ttf", "kern_only.ttf", "long_loca.ttf", "no_h.otf"}) {
        Bytes b = read_font(name);
        int32_t id = kiv_font_add_memory(h.ctx(), b.data(), (int64_t)b.size(), 1, 0);
        ASSERT_GE(id, 16) << name;
        exercise(&h, id);
    }
    for (int32_t role = 0; role < kiv_builtin_font_count; role++) {
        Bytes b = builtin_font(role);
        int32_t id = kiv_font_add_memory(h.ctx(), b.data(), (int64_t)b.size(), 1, 0);
        ASSERT_GE(id, 16) << kiv_builtin_fonts[role].name;
        exercise(&h, id);
    }
    const kiv_font& composite = h.ctx()->text.fonts.data[2];
    EXPECT_EQ(kiv_font_glyph(&composite, 0xC6), (int32_t)kGlyphAE);
}

TEST(HostileFont, GlyphsTheFontLacksAreMissing) {
    // A cmap that names glyphs past the glyph count: they read as missing, and drawing
    // never hands them to stb_truetype.
    for (const char* name : {"basic.ttf", "basic.otf"}) {
        Bytes b = read_font(name);
        put16(&b, table_of(b, "maxp") + 4, kGlyphA + 1);
        kiv_ctx_options o = {};
        o.no_builtin_fonts = 1;
        Harness h(&o);
        int32_t id = kiv_font_add_memory(h.ctx(), b.data(), (int64_t)b.size(), 1, 0);
        ASSERT_GE(id, 16) << name;
        const kiv_font& f = h.ctx()->text.fonts.data[0];
        EXPECT_EQ(f.glyph_count, (int32_t)kGlyphA + 1) << name;
        EXPECT_EQ(f.ascii_glyph['A'], (int32_t)kGlyphA) << name;
        EXPECT_EQ(f.ascii_glyph['V'], 0) << name;
        EXPECT_EQ(kiv_font_glyph(&f, 0x110000), 0);
        exercise(&h, id);
    }
}

TEST(HostileFont, StbAssertionsAreCountedNotFatal) {
    // stb_truetype given a cmap format it does not know, without the checks in front:
    // its assertion is counted and the look-up finds nothing.
    Bytes b = read_font("basic.ttf");
    put16(&b, cmap_subtable(b), 8);
    stbtt_fontinfo info;
    ASSERT_EQ(kiv_stb_init_font(&info, b.data(), 0), 1);
    uint32_t before = kiv_stb_failures();
    EXPECT_EQ(kiv_stb_find_glyph(&info, 'A'), 0);
    EXPECT_EQ(kiv_stb_failures(), before + 1);
}

TEST(HostileFont, HostAndLibraryEachKeepTheirOwnStb) {
    // The test program brings its own stb_truetype, as a host or a library beside ours
    // may: its calls reach its copy and its assertion hook, the library's calls ours.
    Bytes b = read_font("basic.ttf");
    put16(&b, cmap_subtable(b), 8);
    stbtt_fontinfo info;
    ASSERT_EQ(stbtt_InitFont(&info, b.data(), 0), 1);
    uint32_t library = kiv_stb_failures(), host = kivtest::host_stb_failures();
    EXPECT_EQ(stbtt_FindGlyphIndex(&info, 'A'), 0);
    EXPECT_EQ(kivtest::host_stb_failures(), host + 1);
    EXPECT_EQ(kiv_stb_failures(), library);
    EXPECT_EQ(kiv_stb_find_glyph(&info, 'A'), 0);
    EXPECT_EQ(kiv_stb_failures(), library + 1);
    EXPECT_EQ(kivtest::host_stb_failures(), host + 1);
}

TEST(HostileFont, FuzzFoundFontsAreRefused) {
    // Fonts the fuzzer found crashing stb_truetype before the checks existed.
    std::string folder = kivtest::source_path(KIV_FUZZ_REGRESSIONS "/font");
    DIR* dir = opendir(folder.c_str());
    ASSERT_NE(dir, nullptr) << folder;
    std::vector<std::string> names;
    // The 64-bit call: under 32-bit builds plain readdir fails on 64-bit inode numbers.
    while (dirent64* e = readdir64(dir))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    EXPECT_FALSE(names.empty());
    kiv_ctx_options o = {};
    o.no_builtin_fonts = 1;
    Harness h(&o);
    for (const std::string& name : names) {
        Bytes b = read_bytes(folder + "/" + name);
        int32_t id = b.empty() ? -1 : kiv_font_add_memory(h.ctx(), b.data(), (int64_t)b.size(), 1, 0);
        EXPECT_EQ(id, -1) << name;
        if (id >= 0) exercise(&h, id);
    }
}

} // namespace
