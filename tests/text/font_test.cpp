// The font registry: built-in fonts in their roles, metrics read from tiny fonts made
// by fonts/make_test_fonts.py, id resolution, fallbacks, and refusal of damaged fonts.
#include "data/builtin_fonts.h"
#include "font_bytes.h"
#include "support/harness.h"
#include "text/internal.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

namespace {

using kivtest::be16;
using kivtest::be32;
using kivtest::Bytes;
using kivtest::entry_of;
using kivtest::font_path;
using kivtest::Harness;
using kivtest::put16;
using kivtest::put32;
using kivtest::read_font;
using kivtest::table_of;

// With the built-in fonts off the registry starts empty, so the first font a test adds gets index
// 0 and id 16, the second index 1 and id 17. Many tests below compare against those exact numbers.
kiv_ctx_options without_builtin() {
    kiv_ctx_options o = {};
    o.no_builtin_fonts = 1;
    return o;
}

// Resolves like the library does, so an unknown id quietly yields font 0; tests therefore check
// the id an add returned before they come here. With an empty registry the resolved index is -1,
// so at least one font must be registered. The reference points into an array that grows, so don't
// keep it across another add.
const kiv_font& font(kiv_ctx* ctx, int32_t id) { return ctx->text.fonts.data[kiv_font_resolve(ctx, id)]; }

// ---- Built-in fonts -----------------------------------------------------------------

TEST(BuiltinFonts, FiveFontsLoadIntoTheirRoles) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    // Has to stop the test on a mismatch, because the loop uses each role number as an index into
    // both the registry and the built-in list.
    ASSERT_EQ(ctx->text.fonts.count, kiv_builtin_font_count);
    for (int32_t role = KIV_FONT_REGULAR; role <= KIV_FONT_ICON; role++) {
        SCOPED_TRACE(kiv_builtin_fonts[role].name);
        EXPECT_EQ(ctx->text.roles[role], role);
        EXPECT_EQ(kiv_font_resolve(ctx, role), role);
        const kiv_font& f = ctx->text.fonts.data[role];
        // Ownership together with the unpacked size shows that the registry holds the unpacked
        // bytes as its own block, not a pointer to the packed data.
        EXPECT_EQ(f.owns_data, 1);
        EXPECT_EQ(f.length, kiv_builtin_fonts[role].unpacked_size);
        EXPECT_EQ(f.is_icon, role == KIV_FONT_ICON ? 1 : 0);
        EXPECT_GT(f.units_per_em, 0.0f);
        EXPECT_GT(f.ascent, 0.5f);
        EXPECT_LE(f.descent, 0.0f);
        // An icon font may sit wholly on the baseline with a descent of 0; a text font must reach
        // below it.
        if (role != KIV_FONT_ICON) {
            EXPECT_LT(f.descent, 0.0f);
        }
        EXPECT_GT(f.cap_height, 0.0f);
    }
    // Ids from kiv_font_id_base upwards name a font by its position in the registry, whatever role
    // it has.
    EXPECT_EQ(kiv_font_resolve(ctx, KIV_FONT_REGULAR + kiv_font_id_base), 0);
}

TEST(BuiltinFonts, OutlineFormatsAndCoverage) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    // The first four bytes of a font file tell the outline format: 00 01 00 00 for TrueType, OTTO
    // for CFF. The strings contain zero bytes, hence a memcmp of four bytes and no string
    // comparison.
    const char* const magic[5] = {"\x00\x01\x00\x00", "\x00\x01\x00\x00", "OTTO", "\x00\x01\x00\x00", "\x00\x01\x00\x00"};
    for (int32_t role = 0; role < 5; role++)
        EXPECT_EQ(memcmp(font(ctx, role).data, magic[role], 4), 0) << kiv_builtin_fonts[role].name;
    struct Probe {
        int32_t role;
        int cp;
    };
    // Glyph 0 is the missing-glyph slot in both formats, so any other index means that the font
    // covers the code point.
    const Probe present[] = {{KIV_FONT_REGULAR, 'A'},    {KIV_FONT_REGULAR, 0x20AC}, {KIV_FONT_REGULAR, 0x2713},
                             {KIV_FONT_MEDIUM, 0x2318},  {KIV_FONT_DISPLAY, 'H'},    {KIV_FONT_DISPLAY, 0x017E},
                             {KIV_FONT_MONO, 0x2212},    {KIV_FONT_ICON, 0xE038},    {KIV_FONT_ICON, 0xE596}};
    for (const Probe& p : present)
        EXPECT_NE(kiv_stb_find_glyph(&font(ctx, p.role).info, (int32_t)p.cp), 0) << p.role << " U+" << std::hex << p.cp;
    // The glyph tests lean on the mono font lacking U+2190: they use that arrow to push mono text
    // onto its fallback.
    const Probe absent[] = {{KIV_FONT_REGULAR, 0x4E00}, {KIV_FONT_MONO, 0x2190}, {KIV_FONT_ICON, 'A'}};
    for (const Probe& p : absent)
        EXPECT_EQ(kiv_stb_find_glyph(&font(ctx, p.role).info, (int32_t)p.cp), 0) << p.role << " U+" << std::hex << p.cp;
}

TEST(BuiltinFonts, TextFontsCarryPairKerning) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    for (int32_t role : {KIV_FONT_REGULAR, KIV_FONT_MEDIUM, KIV_FONT_DISPLAY}) {
        const kiv_font& f = font(ctx, role);
        // The value is in font units, and a negative one pulls the V towards the A.
        EXPECT_LT(kiv_stb_kern_advance(&f.info, f.ascii_glyph['A'], f.ascii_glyph['V']), 0)
            << kiv_builtin_fonts[role].name;
    }
}

TEST(BuiltinFonts, DisplayAndMonoFallBackToMediumAndRegular) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    const kiv_font& display = font(ctx, KIV_FONT_DISPLAY);
    // Fallbacks are stored as registry indices, not ids. They can be compared with role constants
    // here only because the built-in fonts sit in the registry in role order.
    ASSERT_EQ(display.fallback_count, 1);
    EXPECT_EQ(display.fallbacks[0], KIV_FONT_MEDIUM);
    const kiv_font& mono = font(ctx, KIV_FONT_MONO);
    ASSERT_EQ(mono.fallback_count, 1);
    EXPECT_EQ(mono.fallbacks[0], KIV_FONT_REGULAR);
    for (int32_t role : {KIV_FONT_REGULAR, KIV_FONT_MEDIUM, KIV_FONT_ICON}) EXPECT_EQ(font(ctx, role).fallback_count, 0);
}

TEST(BuiltinFonts, MonoDigitsShareOneAdvance) {
    Harness h;
    const kiv_font& mono = font(h.ctx(), KIV_FONT_MONO);
    // If every digit equals the widest one, all ten are equal, so tabular digits need no centring
    // in this font.
    for (int cp = '0'; cp <= '9'; cp++) EXPECT_EQ(mono.ascii_advance[cp], mono.max_digit_advance);
    EXPECT_EQ(mono.ascii_advance['i'], mono.ascii_advance['W']);
}

TEST(BuiltinFonts, ContextWithoutThemHasNoFonts) {
    kiv_ctx_options o = without_builtin();
    Harness h(&o);
    kiv_ctx* ctx = h.ctx();
    EXPECT_EQ(ctx->text.fonts.count, 0);
    for (int32_t role = 0; role < 5; role++) {
        EXPECT_EQ(ctx->text.roles[role], -1);
        EXPECT_EQ(kiv_font_resolve(ctx, role), -1);
    }
    EXPECT_EQ(kiv_font_resolve(ctx, 16), -1);
    // A length of -1 measures up to the terminating zero. Without a font text has no width, but
    // ascent and block height fall back to the font size, so a line keeps its height.
    EXPECT_EQ(kiv_text_measure(ctx, KIV_FONT_REGULAR, 14.0f, "Hello", -1, 0), 0.0f);
    EXPECT_EQ(kiv_text_ascent(ctx, KIV_FONT_REGULAR, 14.0f), 14.0f);
    EXPECT_EQ(kiv_text_block_height(ctx, KIV_FONT_MEDIUM, 14.0f), 14.0f);
    // Roles and fallbacks that name nothing change nothing.
    kiv_font_set_role(ctx, KIV_FONT_REGULAR, 16);
    // Ids 16 and 17 would be the first two fonts if there were any.
    kiv_font_add_fallback(ctx, 16, 17);
    EXPECT_EQ(ctx->text.roles[KIV_FONT_REGULAR], -1);
    // The glyph cache and atlas exist all the same.
    EXPECT_EQ(ctx->text.atlas.width, 1024);
    EXPECT_EQ(ctx->text.atlas.height, 1024);
    EXPECT_EQ(ctx->text.atlas.cursor_x, 1);
    EXPECT_EQ(ctx->text.atlas.cursor_y, 1);
    // An empty bucket is -1, not 0, so zeroed memory alone would not do: the table has to be
    // filled when the context is made.
    EXPECT_EQ(ctx->text.atlas.buckets[0], -1);
    EXPECT_EQ(ctx->text.atlas.buckets[4095], -1);
}

TEST(BuiltinFonts, EveryBlockIsFreedWithTheContext) {
    // No Harness here: the context must be destroyed inside the test so that the count can be read
    // afterwards, and the counter has to outlive the context.
    kivtest::CountingAllocator counts;
    kiv_ctx_options o = kivtest::counting_options(&counts);
    kiv_ctx* ctx = kiv_ctx_create(&o);
    Bytes basic = read_font("basic.ttf");
    // Only a lower bound, since the built-in fonts already hold the first ids from 16 on. The copy
    // flag of 1 gives the context one more block to free, and the file font below another.
    EXPECT_GE(kiv_font_add_memory(ctx, basic.data(), (int64_t)basic.size(), 1, 0), 16);
    EXPECT_GE(kiv_font_add_file_face0(ctx, font_path("basic.otf").c_str()), 16);
    // Registration leaves the pair table null and no text is measured here, so one is put in by
    // hand for the context to free. It must come from the context's allocator to be counted: 95 x
    // 95 = 9,025 floats, one for each pair of printable ASCII characters.
    ctx->text.fonts.data[0].kern_table = (float*)kiv_mem_alloc(ctx, 95 * 95 * sizeof(float));
    kiv_ctx_destroy(ctx);
    EXPECT_EQ(counts.live, 0);
}

TEST(BuiltinFonts, DestroyingTheContextDestroysTheAtlasTexture) {
    kivtest::MemoryTextures textures;
    kiv_ctx_options o = without_builtin();
    o.texture_ops = kivtest::memory_texture_ops(&textures);
    kiv_ctx* ctx = kiv_ctx_create(&o);
    // Nothing is drawn in this test, so the texture is made through the same operations and handed
    // to the context, which then has to destroy it exactly once.
    ctx->text.atlas_texture = o.texture_ops.create(o.texture_ops.user, 4, 4, 1, nullptr);
    kiv_ctx_destroy(ctx);
    EXPECT_EQ(textures.destroys, 1);
    EXPECT_FALSE(textures.textures[0].alive);
}

// ---- Metrics of the test fonts --------------------------------------------------------

struct MetricsCase {
    const char* file;
    // In ems, with descent negative below the baseline: 800 of 1,000 units reads as 0.8.
    float ascent, descent, line_gap, cap_height;
};

// GoogleTest finds this by argument-dependent lookup and prints the file name for a failing case
// instead of the raw bytes of the struct.
void PrintTo(const MetricsCase& c, std::ostream* os) { *os << c.file; }

class FontMetrics : public testing::TestWithParam<MetricsCase> {};

TEST_P(FontMetrics, ReadAtRegistration) {
    const MetricsCase& c = GetParam();
    kiv_ctx_options o = without_builtin();
    Harness h(&o);
    Bytes bytes = read_font(c.file);
    // The copy flag is 0, so the font refers to the vector's own memory, and the vector has to
    // stay as it is while the font is read.
    int32_t id = kiv_font_add_memory(h.ctx(), bytes.data(), (int64_t)bytes.size(), 0, 0);
    ASSERT_EQ(id, 16);
    const kiv_font& f = font(h.ctx(), id);
    EXPECT_EQ(f.units_per_em, 1000.0f);
    EXPECT_FLOAT_EQ(f.ascent, c.ascent);
    EXPECT_FLOAT_EQ(f.descent, c.descent);
    EXPECT_FLOAT_EQ(f.line_gap, c.line_gap);
    EXPECT_FLOAT_EQ(f.cap_height, c.cap_height);
    // ASCII caches: advances per em, nothing for code points without a glyph.
    EXPECT_NE(f.ascii_glyph['A'], 0);
    EXPECT_FLOAT_EQ(f.ascii_advance['A'], 0.6f);
    EXPECT_FLOAT_EQ(f.ascii_advance[' '], 0.25f);
    // The test fonts have no 'B'. Its cached advance is 0, not the advance of the missing-glyph
    // box.
    EXPECT_EQ(f.ascii_glyph['B'], 0);
    EXPECT_EQ(f.ascii_advance['B'], 0.0f);
    EXPECT_FLOAT_EQ(f.max_digit_advance, 0.55f);
    EXPECT_EQ(f.owns_data, 0);
    // The kerning table is not built at registration; the glyph tests find it filled once text has
    // been measured.
    EXPECT_EQ(f.kern_table, nullptr);
}

// The rows differ by where a value comes from. Without an OS/2 table the vertical metrics are
// those of hhea: 0.9, -0.3 and 0.02. Without an H to measure, the cap height is guessed as 0.72 of
// the ascent, 0.72 x 0.8 = 0.576. These cases run under the name Fonts/FontMetrics, apart from the
// plain tests below.
INSTANTIATE_TEST_SUITE_P(Fonts, FontMetrics,
                         testing::Values(MetricsCase{"basic.ttf", 0.8f, -0.2f, 0.09f, 0.7f},
                                         MetricsCase{"long_loca.ttf", 0.8f, -0.2f, 0.09f, 0.7f},
                                         MetricsCase{"basic.otf", 0.8f, -0.2f, 0.09f, 0.71f},
                                         MetricsCase{"no_os2.ttf", 0.9f, -0.3f, 0.02f, 0.7f},
                                         MetricsCase{"no_h.ttf", 0.8f, -0.2f, 0.09f, 0.72f * 0.8f},
                                         MetricsCase{"no_h.otf", 0.8f, -0.2f, 0.09f, 0.72f * 0.8f},
                                         MetricsCase{"kern_only.ttf", 0.8f, -0.2f, 0.09f, 0.7f}));

TEST(FontMetrics, ShortOs2TableFallsBackToHhea) {
    Bytes b = read_font("basic.ttf");
    // A table directory entry holds the tag, checksum, offset at +8 and length at +12. The line
    // gap takes bytes 72 and 73, so a length of 70 leaves it outside although the bytes are still
    // in the file. The whole table is then passed over: the ascent also changes, from 0.8 to 0.9.
    put32(&b, entry_of(b, "OS/2") + 12, 70); // too short for the line gap at 72
    kiv_ctx_options o = without_builtin();
    Harness h(&o);
    int32_t id = kiv_font_add_memory(h.ctx(), b.data(), (int64_t)b.size(), 0, 0);
    ASSERT_GE(id, 16);
    EXPECT_FLOAT_EQ(font(h.ctx(), id).ascent, 0.9f);
    EXPECT_FLOAT_EQ(font(h.ctx(), id).line_gap, 0.02f);
}

TEST(FontMetrics, UnusableHGlyphGivesTheGuess) {
    struct Damage {
        const char* name;
        void (*apply)(Bytes*);
    };
    // Both fonts must still register, as only the outline of the H becomes unreadable. The field
    // at head + 50 selects short (0) or long (1) glyph offsets, so 2 is neither; the one at maxp +
    // 4 is the glyph count.
    const Damage damages[] = {
        {"loca format 2", [](Bytes* b) { put16(b, table_of(*b, "head") + 50, 2); }},
        {"no glyphs", [](Bytes* b) { put16(b, table_of(*b, "maxp") + 4, 0); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        Bytes b = read_font("basic.ttf");
        d.apply(&b);
        kiv_ctx_options o = without_builtin();
        Harness h(&o);
        int32_t id = kiv_font_add_memory(h.ctx(), b.data(), (int64_t)b.size(), 1, 0);
        ASSERT_GE(id, 16);
        EXPECT_FLOAT_EQ(font(h.ctx(), id).cap_height, 0.72f * 0.8f);
    }
}

TEST(FontMetrics, TestFontsCarryTheirKerning) {
    kiv_ctx_options o = without_builtin();
    Harness h(&o);
    for (const char* name : {"basic.ttf", "kern_only.ttf", "basic.otf"}) {
        Bytes b = read_font(name);
        int32_t id = kiv_font_add_memory(h.ctx(), b.data(), (int64_t)b.size(), 1, 0);
        ASSERT_GE(id, 16);
        const kiv_font& f = font(h.ctx(), id);
        // In font units: at 1,000 units per em, -80 moves the V left by 0.08 em.
        EXPECT_EQ(kiv_stb_kern_advance(&f.info, f.ascii_glyph['A'], f.ascii_glyph['V']), -80) << name;
    }
}

// ---- Registration ----------------------------------------------------------------------

TEST(FontRegistry, ArgumentsThatNameNoFont) {
    kiv_ctx_options o = without_builtin();
    Harness h(&o);
    Bytes b = read_font("basic.ttf");
    // Taken after the context exists, so the comparison at the end covers only what the refused
    // calls allocated.
    int64_t live = h.alloc.live;
    EXPECT_EQ(kiv_font_add_memory(h.ctx(), nullptr, 1000, 0, 0), -1);
    // One byte short of the 12-byte header that opens a font file.
    EXPECT_EQ(kiv_font_add_memory(h.ctx(), b.data(), 11, 0, 0), -1);
    // Asks for a copy as well, so the size has to be refused before it is used to allocate or
    // copy.
    EXPECT_EQ(kiv_font_add_memory(h.ctx(), b.data(), -5, 1, 0), -1);
    EXPECT_EQ(kiv_font_add_file(h.ctx(), nullptr, 0), -1);
    EXPECT_EQ(kiv_font_add_file_face0(h.ctx(), font_path("no_such_font.ttf").c_str()), -1);
    std::string empty = testing::TempDir() + "kiv_empty_font.ttf";
    FILE* f = fopen(empty.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_EQ(kiv_font_add_file_face0(h.ctx(), empty.c_str()), -1);
    remove(empty.c_str());
    std::string text = testing::TempDir() + "kiv_not_a_font.ttf";
    f = fopen(text.c_str(), "wb");
    fputs("this is not a font file at all", f);
    fclose(f);
    EXPECT_EQ(kiv_font_add_file_face0(h.ctx(), text.c_str()), -1);
    remove(text.c_str());
    EXPECT_EQ(h.ctx()->text.fonts.count, 0);
    EXPECT_EQ(h.alloc.live, live) << "file blocks are freed again";
}

TEST(FontRegistry, SameBytesTwiceGiveTwoWorkingIds) {
    kiv_ctx_options o = without_builtin();
    Harness h(&o);
    Bytes b = read_font("basic.ttf");
    int32_t a = kiv_font_add_memory_face0(h.ctx(), b.data(), (int64_t)b.size(), 0);
    // Both fonts point at the same bytes, as neither call copies; nothing looks for duplicates, so
    // each call gets its own entry.
    int32_t c = kiv_font_add_memory_face0(h.ctx(), b.data(), (int64_t)b.size(), 0);
    EXPECT_EQ(a, 16);
    EXPECT_EQ(c, 17);
    EXPECT_FLOAT_EQ(kiv_text_ascent(h.ctx(), a, 10.0f), 8.0f);
    EXPECT_FLOAT_EQ(kiv_text_ascent(h.ctx(), c, 10.0f), 8.0f);
}

TEST(FontRegistry, CopiedBytesOutliveTheCaller) {
    kiv_ctx_options o = without_builtin();
    Harness h(&o);
    int32_t id;
    {
        Bytes b = read_font("basic.ttf");
        int64_t live = h.alloc.live;
        id = kiv_font_add_memory(h.ctx(), b.data(), (int64_t)b.size(), 1, 0);
        EXPECT_EQ(h.alloc.live, live + 2); // the copy and the font array
        // Zeroes the memory before it is released. A font that still pointed at the caller's bytes
        // would then fail to find its 'V' every time, not just when the block happened to be
        // reused.
        std::fill(b.begin(), b.end(), 0);
    }
    const kiv_font& f = font(h.ctx(), id);
    EXPECT_EQ(f.owns_data, 1);
    EXPECT_NE(kiv_stb_find_glyph(&f.info, 'V'), 0);
}

TEST(FontRegistry, FileFontsAreOwned) {
    kiv_ctx_options o = without_builtin();
    Harness h(&o);
    // A face number of -3 is not an error: the file's only face is loaded.
    int32_t id = kiv_font_add_file(h.ctx(), font_path("basic.otf").c_str(), -3);
    ASSERT_EQ(id, 16);
    EXPECT_EQ(font(h.ctx(), id).owns_data, 1);
    EXPECT_FLOAT_EQ(font(h.ctx(), id).cap_height, 0.71f);
}

// A one-face collection around a font: the face's table offsets move by the header.
Bytes collection_of(const Bytes& face, uint32_t claimed_faces) {
    // The header is 16 bytes: the tag, version 1.0, the face count at 8 and one face offset at 12.
    // The count may be a false claim; the header still has room for one offset only.
    Bytes b = {'t', 't', 'c', 'f', 0, 1, 0, 0};
    b.resize(16);
    put32(&b, 8, claimed_faces);
    put32(&b, 12, 16);
    b.insert(b.end(), face.begin(), face.end());
    // Table offsets in a collection count from the start of the file, not of the face, so each
    // grows by the 16 bytes put in front. For the first table the field at 20 in the face is
    // written at 36 in the collection.
    for (uint32_t i = 0; i < be16(face, 4); i++) put32(&b, 16 + 12 + 16 * i + 8, be32(face, 12 + 16 * i + 8) + 16);
    return b;
}

TEST(FontRegistry, FacesOfACollection) {
    kiv_ctx_options o = without_builtin();
    Harness h(&o);
    Bytes ttc = collection_of(read_font("basic.ttf"), 1);
    EXPECT_EQ(kiv_font_add_memory(h.ctx(), ttc.data(), (int64_t)ttc.size(), 0, 0), 16);
    // A face the collection lacks falls back to face 0.
    EXPECT_EQ(kiv_font_add_memory(h.ctx(), ttc.data(), (int64_t)ttc.size(), 0, 3), 17);
    EXPECT_FLOAT_EQ(font(h.ctx(), 17).cap_height, 0.7f);
    // A collection that claims more faces than its header holds: the offsets past the
    // data are never read.
    Bytes claims = collection_of(read_font("basic.ttf"), 100000);
    // Cuts the only face offset, at bytes 12 to 15, in half. The offset of face 50,000 would lie
    // at 12 + 4 x 50,000 = 200,012.
    claims.resize(14);
    EXPECT_EQ(kiv_font_add_memory(h.ctx(), claims.data(), (int64_t)claims.size(), 0, 50000), -1);
    EXPECT_EQ(h.ctx()->text.fonts.count, 2);
}

// ---- Damaged fonts ------------------------------------------------------------------------

struct DamageCase {
    const char* name;
    void (*apply)(Bytes*);
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

// Flips the case of the tag's fourth letter, so "head" becomes "heaD". The table's bytes stay
// where they are, but a search by tag no longer finds it.
void rename_table(Bytes* b, const char* tag) { (*b)[entry_of(*b, tag) + 3] ^= 0x20; }

// Entries for name and post are damaged too, so the whole directory has to be checked, not only
// the tables that metrics need. The wrapping length needs a sum wider than 32 bits: an offset of
// 0x200 plus 0xFFFFFFF0 would wrap to 0x1F0 and look valid. A directory of 4,000 entries would
// take 12 + 16 x 4,000 = 64,012 bytes.
const DamageCase kFontDamages[] = {
    {"units per em 0", [](Bytes* b) { put16(b, table_of(*b, "head") + 18, 0); }},
    {"no head", [](Bytes* b) { rename_table(b, "head"); }},
    {"no hhea", [](Bytes* b) { rename_table(b, "hhea"); }},
    {"no hmtx", [](Bytes* b) { rename_table(b, "hmtx"); }},
    {"no maxp", [](Bytes* b) { rename_table(b, "maxp"); }},
    {"no cmap", [](Bytes* b) { rename_table(b, "cmap"); }},
    {"head too short", [](Bytes* b) { put32(b, entry_of(*b, "head") + 12, 40); }},
    {"hhea too short", [](Bytes* b) { put32(b, entry_of(*b, "hhea") + 12, 20); }},
    {"table past the end", [](Bytes* b) { put32(b, entry_of(*b, "name") + 8, (uint32_t)b->size() - 4); }},
    {"table length wraps", [](Bytes* b) { put32(b, entry_of(*b, "post") + 12, 0xFFFFFFF0u); }},
    {"directory past the end", [](Bytes* b) { put16(b, 4, 4000); }},
    {"cmap subtable past cmap", [](Bytes* b) { put32(b, table_of(*b, "cmap") + 8, 0x7FFFFFF0u); }},
    {"cmap records past cmap", [](Bytes* b) { put16(b, table_of(*b, "cmap") + 2, 0xFFFF); }},
    {"not a font", [](Bytes* b) { memcpy(b->data(), "WOF2", 4); }},
    {"cut in half", [](Bytes* b) { b->resize(b->size() / 2); }},
};

class DamagedFont : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFont, IsRefused) {
    for (const char* file : {"basic.ttf", "basic.otf"}) {
        Bytes b = read_font(file);
        GetParam().apply(&b);
        kiv_ctx_options o = without_builtin();
        Harness h(&o);
        int64_t live = h.alloc.live;
        // Called with the copy flag set, so a refusal also has to release the copy it made.
        EXPECT_EQ(kiv_font_add_memory(h.ctx(), b.data(), (int64_t)b.size(), 1, 0), -1) << file;
        EXPECT_EQ(h.ctx()->text.fonts.count, 0);
        EXPECT_EQ(h.alloc.live, live) << "the private copy is freed again";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFont, testing::ValuesIn(kFontDamages));

TEST(DamagedFont, EveryTruncationIsSafe) {
    // Exactly sized heap copies, so the sanitizers see any read past the end.
    Bytes whole = read_font("basic.ttf");
    kiv_ctx_options o = without_builtin();
    Harness h(&o);
    // The end of the last table's data. Padding may follow it, so only cuts before this point have
    // to be refused; longer ones may load. The sum is 64-bit so that it can't wrap.
    uint64_t end = 0;
    for (uint32_t i = 0; i < be16(whole, 4); i++)
        end = std::max<uint64_t>(end, (uint64_t)be32(whole, 12 + 16 * i + 8) + be32(whole, 12 + 16 * i + 12));
    for (size_t n = 0; n < whole.size(); n++) {
        Bytes cut(whole.begin(), whole.begin() + (ptrdiff_t)n);
        // An empty vector may return any pointer from data(), so the zero-length case passes null
        // explicitly.
        int32_t id = kiv_font_add_memory(h.ctx(), cut.empty() ? nullptr : cut.data(), (int64_t)n, 1, 0);
        if (n < end) {
            EXPECT_EQ(id, -1) << n;
        }
    }
}

// ---- Roles, ids and fallbacks -------------------------------------------------------------

TEST(FontRoles, ResolutionRule) {
    kiv_ctx_options o = without_builtin();
    Harness h(&o);
    kiv_ctx* ctx = h.ctx();
    Bytes b = read_font("basic.ttf");
    Bytes n = read_font("no_os2.ttf");
    int32_t first = kiv_font_add_memory(ctx, b.data(), (int64_t)b.size(), 0, 0);
    int32_t second = kiv_font_add_memory(ctx, n.data(), (int64_t)n.size(), 0, 0);
    ASSERT_EQ(second, 17);
    struct Case {
        int32_t id;
        int32_t index;
    };
    // Empty roles, ids 5..15, negative ids and ids past the count give font 0.
    const Case before[] = {{0, 0}, {4, 0}, {5, 0}, {7, 0}, {15, 0}, {-1, 0}, {16, 0}, {17, 1}, {18, 0}, {1000, 0}};
    for (const Case& c : before) EXPECT_EQ(kiv_font_resolve(ctx, c.id), c.index) << c.id;
    // Takes a font id, but the role keeps the index it resolves to: id 17 is stored as 1.
    kiv_font_set_role(ctx, KIV_FONT_MONO, second);
    kiv_font_set_role(ctx, 5, first);  // no such role: nothing happens
    kiv_font_set_role(ctx, -1, first); // nor here
    EXPECT_EQ(kiv_font_resolve(ctx, KIV_FONT_MONO), 1);
    EXPECT_EQ(kiv_font_resolve(ctx, KIV_FONT_REGULAR), 0);
    EXPECT_FLOAT_EQ(kiv_text_ascent(ctx, KIV_FONT_MONO, 10.0f), 9.0f);
    EXPECT_FLOAT_EQ(kiv_text_ascent(ctx, 7, 10.0f), 8.0f);
    // Ascent minus descent times the size, (0.9 + 0.3) x 10 = 12. The line gap of 0.02 is left
    // out.
    EXPECT_FLOAT_EQ(kiv_text_block_height(ctx, KIV_FONT_MONO, 10.0f), 12.0f);
    EXPECT_FLOAT_EQ(kiv_text_block_height(ctx, first, 10.0f), 10.0f);
}

TEST(FontRoles, OnlyTheIconRoleMakesAnIconFont) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    int32_t icon_id = KIV_FONT_ICON + kiv_font_id_base;
    EXPECT_EQ(font(ctx, icon_id).is_icon, 1);
    EXPECT_EQ(kiv_text_block_height(ctx, KIV_FONT_ICON, 20.0f), 20.0f);
    // Taking a text role clears the icon flag even though the icon role still points at this font.
    // From then on its block height follows its own ascent and descent, not just the size.
    kiv_font_set_role(ctx, KIV_FONT_REGULAR, icon_id);
    const kiv_font& f = font(ctx, icon_id);
    EXPECT_EQ(f.is_icon, 0);
    EXPECT_FLOAT_EQ(kiv_text_block_height(ctx, KIV_FONT_ICON, 20.0f), (f.ascent - f.descent) * 20.0f);
    kiv_font_set_role(ctx, KIV_FONT_ICON, icon_id);
    EXPECT_EQ(font(ctx, icon_id).is_icon, 1);
}

TEST(FontRoles, AtMostFourFallbacks) {
    kiv_ctx_options o = without_builtin();
    Harness h(&o);
    kiv_ctx* ctx = h.ctx();
    Bytes b = read_font("basic.ttf");
    for (int i = 0; i < 3; i++) kiv_font_add_memory(ctx, b.data(), (int64_t)b.size(), 0, 0);
    kiv_font_add_fallback(ctx, 16, 17);
    kiv_font_add_fallback(ctx, 16, 17); // duplicates are allowed
    // Font 0 is font 16 itself here, so a font can be listed as its own fallback.
    kiv_font_add_fallback(ctx, 16, 9);  // names nothing: font 0
    kiv_font_add_fallback(ctx, 16, 18);
    kiv_font_add_fallback(ctx, 16, 17); // a fifth changes nothing
    const kiv_font& f = font(ctx, 16);
    ASSERT_EQ(f.fallback_count, 4);
    // Indices in the order they were added: ids 17, 17, 9 and 18 become 1, 1, 0 and 2.
    const int32_t expected[4] = {1, 1, 0, 2};
    for (int i = 0; i < 4; i++) EXPECT_EQ(f.fallbacks[i], expected[i]);
}

TEST(FontRoles, RegistryGrowsPastItsFirstCapacity) {
    kiv_ctx_options o = without_builtin();
    Harness h(&o);
    Bytes b = read_font("no_h.ttf");
    int32_t id = -1;
    for (int i = 0; i < 70; i++) id = kiv_font_add_memory(h.ctx(), b.data(), (int64_t)b.size(), 0, 0);
    EXPECT_EQ(id, 16 + 69);
    EXPECT_GE(h.ctx()->text.fonts.capacity, 70);
    // The first and the last font are both measured, as the entries added early have to survive
    // each growth of the array.
    EXPECT_FLOAT_EQ(kiv_text_ascent(h.ctx(), 16, 10.0f), 8.0f);
    EXPECT_FLOAT_EQ(kiv_text_ascent(h.ctx(), id, 10.0f), 8.0f);
}

} // namespace
