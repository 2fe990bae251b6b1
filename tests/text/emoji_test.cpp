// Colour emoji: opening and refusing fonts, shaping through cmap and GSUB, the glyph
// cache and its texture, the pixels of each glyph source, and the inline element.
// The small fonts are made by fonts/make_emoji_fonts.py; its glyph order gives the
// glyph ids below.
#include "support/harness.h"
#include "text/emoji_fonts.h"
#include "text/font_bytes.h"
#include "text/internal.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

using kivtest::Bytes;
using kivtest::Harness;

// Glyph ids of emoji_colr.ttf (and emoji_unligated.ttf, which has the same order).
constexpr uint32_t kEmojiSmile = 1, kVs16 = 2, kSmileColour = 7, kFamily = 8, kFlag0 = 43, kLongFlag = 50;
// Of emoji_plain.ttf.
constexpr uint32_t kPlainSmile = 1, kPlainHeart = 2;

constexpr const char* kSmileText = "\xE2\x98\xBA";                      // U+263A
constexpr const char* kSmileVs = "\xE2\x98\xBA\xEF\xB8\x8F";             // U+263A U+FE0F
// Man, zero-width joiner, woman, joiner, girl: 4 + 3 + 4 + 3 + 4 = 18 bytes. The tests also pass
// prefixes of it, so the byte counts matter: 11 bytes end after the woman, 4 bytes are the man
// alone.
constexpr const char* kFamilyText = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
constexpr const char* kFamilyVs =
    "\xF0\x9F\x91\xA8\xEF\xB8\x8F\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"; // U+FE0F after the man
constexpr const char* kHeart = "\xE2\x9D\xA4";                           // U+2764
constexpr const char* kStar = "\xE2\xAD\x90";                            // U+2B50
constexpr const char* kRing = "\xE2\xAD\x95";                            // U+2B55
constexpr const char* kSun = "\xE2\x98\x80";                             // U+2600
constexpr const char* kGrinning = "\xF0\x9F\x98\x80";                    // U+1F600

std::string utf8(std::initializer_list<uint32_t> cps) {
    std::string s;
    char buf[4];
    // kiv_utf8_encode returns how many bytes it wrote, and just that many are appended, so buf
    // needs no terminator. A code point takes at most 4 bytes.
    for (uint32_t cp : cps) s.append(buf, (size_t)kiv_utf8_encode(cp, buf));
    return s;
}

// Regional indicators i and j (0 = A).
std::string flag(int i, int j) { return utf8({0x1F1E6u + (uint32_t)i, 0x1F1E6u + (uint32_t)j}); }

// U+1F3F4, 22 tag letters, U+E007F: the font's 24-code-point ligature; `extra` more
// code points after it.
std::string long_sequence(int extra) {
    // Each of these code points lies above U+FFFF and takes 4 bytes, so the whole ligature is 24 x
    // 4 = 96 bytes. A test that cuts the last 4 bytes therefore removes exactly U+E007F.
    std::string s = utf8({0x1F3F4});
    for (uint32_t i = 0; i < 22; i++) s += utf8({0xE0061 + i});
    s += utf8({0xE007F});
    for (int i = 0; i < extra; i++) s += utf8({0x1F468});
    return s;
}

// A plain read of the context's field. The tests call it after an open, a draw or a glyph query;
// those that go straight to kiv_emoji_glyph on a fresh context use kiv_emoji_state instead.
kiv_emoji_font* state(kiv_ctx* ctx) { return ctx->emoji; }

bool open_test_font(kiv_ctx* ctx, const char* name) {
    return kiv_emoji_font_open(ctx, kivtest::font_path(name).c_str()) == 1;
}

// Straight RGBA of pixel (x, y) of cell k's emoji square in the harness's texture.
struct Rgba {
    uint8_t r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
// gtest uses this to print both values of a failed EXPECT_EQ. The unary plus promotes each uint8_t
// to int; without it the channels would print as characters.
std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << +c.r << ", " << +c.g << ", " << +c.b << ", " << +c.a << ")";
}

// Texture handles are the store's index plus one, hence the - 1. Cells fill the texture row by
// row, and the image starts one pixel inside its cell, hence the + 1. With 24-pixel cells, 21 to a
// row, cell 22 is column 1 of row 1, so its pixel (0, 0) lies at (25, 25). The at() calls throw
// for a handle of 0 or a position past the pixels, so a bad cell ends the test instead of reading
// stray memory.
Rgba cell_pixel(const Harness& h, const kiv_emoji_font* s, int32_t k, int32_t x, int32_t y) {
    const kivtest::Texture& t = h.textures.textures.at(s->texture - 1);
    int32_t px = s->cell * (k % s->per_row) + 1 + x, py = s->cell * (k / s->per_row) + 1 + y;
    const uint8_t* p = &t.pixels.at(((size_t)py * t.width + px) * 4);
    return {p[0], p[1], p[2], p[3]};
}

// Emoji textures (the only ones with 4 channels) made so far, and those still alive.
struct TextureCount {
    int32_t made = 0, alive = 0;
};
// The store keeps an entry for a destroyed texture and clears its alive flag. So made never drops
// when a texture goes, and an index noted earlier still names the same texture.
TextureCount emoji_textures(const kivtest::MemoryTextures& store) {
    TextureCount n;
    for (const kivtest::Texture& t : store.textures) {
        if (t.channels != 4) continue;
        n.made++;
        n.alive += t.alive ? 1 : 0;
    }
    return n;
}

// Index count of the draw commands that sample the texture.
int64_t indices_of_texture(const kiv_draw_data* dd, uint64_t texture) {
    // An emoji is one quad of two triangles, which is 6 indices: callers compare with 6 or divide
    // by 6 to count the emoji drawn. The sum runs over the commands because one texture may be
    // sampled by several of them.
    int64_t n = 0;
    for (int32_t i = 0; i < dd->command_count; i++)
        if (dd->commands[i].texture == texture) n += dd->commands[i].index_count;
    return n;
}

// ---- Opening fonts --------------------------------------------------------------------

TEST(EmojiFont, TooShortMemoryIsRefused) {
    Harness h;
    const Bytes font = kivtest::read_font("emoji_colr.ttf");
    // An sfnt file starts with a 12-byte header, so 11 bytes is the longest input that cannot hold
    // even that.
    EXPECT_EQ(kiv_emoji_font_open_memory(h.ctx(), font.data(), 11, 1), 0);
    EXPECT_EQ(kiv_emoji_font_open_memory(h.ctx(), nullptr, 100, 1), 0);
    // The claimed length, 2147483648, is one more than a signed 32-bit integer holds and far more
    // than the buffer has. The refusal has to come from the length alone, before a byte is read at
    // an offset it seems to allow.
    EXPECT_EQ(kiv_emoji_font_open_memory(h.ctx(), font.data(), (int64_t)1 << 31, 0), 0);
    EXPECT_EQ(kiv_emoji_font_open_memory(nullptr, font.data(), (int64_t)font.size(), 1), 0);
}

struct RefusedCase {
    const char* name;
    const char* font; // a test font, or null for the bytes below
    std::vector<uint8_t> bytes;
};

class RefusedFont : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFont, LeavesNoUsableFont) {
    Harness h;
    const RefusedCase& c = GetParam();
    Bytes bytes = c.font ? kivtest::read_font(c.font) : c.bytes;
    EXPECT_EQ(kiv_emoji_font_open_memory(h.ctx(), bytes.data(), (int64_t)bytes.size(), 1), 0);
    // A refused font still leaves the state object behind, with nothing open in it. The assertion
    // stops the test here because the next lines read through the pointer.
    ASSERT_NE(state(h.ctx()), nullptr);
    EXPECT_EQ(state(h.ctx())->ready, 0);
    EXPECT_EQ(state(h.ctx())->cmap, nullptr); // closed again: nothing kept
    EXPECT_EQ(kiv_emoji_has_glyph(h.ctx(), kSmileText, -1), 0);
}

// In the byte cases, bytes 4 and 5 are the big-endian table count. Two tables need a directory of
// 12 + 2 x 16 = 44 bytes, but that case has 16. In the last case the record gives offset
// 0xFFFFFFF0 and length 0x40, whose sum is 0x100000030, or just 0x30 if it is added in 32 bits.
const RefusedCase kRefused[] = {
    {"NoCmap", "emoji_no_cmap.ttf", {}},
    {"OnlyFormat6Cmap", "emoji_cmap6.ttf", {}},
    {"ZeroTables", nullptr, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"TooManyTables", nullptr, {0, 1, 0, 0, 0, 201, 0, 0, 0, 0, 0, 0}},
    {"DirectoryPastTheEnd", nullptr, {0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 'c', 'm', 'a', 'p'}},
    // A collection whose first face lies past the end of the file.
    {"FaceOffsetPastTheEnd", nullptr, {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xF0}},
    // A collection cut after its header.
    {"CollectionOfTwelveBytes", nullptr, {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1}},
    // One table whose offset plus length wraps past 2^32.
    {"TableWrapsAround", nullptr,
     {0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 'c', 'm', 'a', 'p', 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xF0, 0, 0, 0, 0x40}},
};

// gtest takes letters, digits and underscores in these names and needs them to be unique within
// the suite, so a new case must have a name of that form that no other case uses.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedFont, testing::ValuesIn(kRefused),
                         [](const testing::TestParamInfo<RefusedCase>& i) { return std::string(i.param.name); });

TEST(EmojiFont, ReadsStayInsideTheFile) {
    Harness h;
    ASSERT_TRUE(open_test_font(h.ctx(), "emoji_sbix.ttf"));
    kiv_emoji_font* s = state(h.ctx());
    ASSERT_NE(s->file, nullptr); // bitmap fonts stay on disk
    const uint64_t n = s->length;
    // The edges of a file of n bytes: the last 4 can be read, one byte more cannot, and neither
    // can an empty range. Two cases wrap in 64 bits: UINT64_MAX - 1 plus 4 gives 2, and 4 plus
    // UINT64_MAX - 2 gives 1, so a check that adds offset and length and compares the sum with n
    // would let them through. The last case asks for one byte more than 64 MiB.
    struct {
        uint64_t offset, length;
        bool ok;
    } const cases[] = {
        {0, 12, true},          {n - 4, 4, true},  {n - 4, 5, false},         {n, 1, false},
        {0, 0, false},          {UINT64_MAX - 1, 4, false}, {4, UINT64_MAX - 2, false},
        {0, (64ull << 20) + 1, false},
    };
    for (const auto& c : cases) {
        uint8_t* block = kiv_emoji_font_read(h.ctx(), s, c.offset, c.length);
        EXPECT_EQ(block != nullptr, c.ok) << c.offset << " + " << c.length;
        // A block belongs to the caller and goes back through the context's allocator. Refused
        // reads pass null here.
        kiv_mem_free(h.ctx(), block);
    }
    const Bytes file = kivtest::read_font("emoji_sbix.ttf");
    // Comparing the bytes, not just the pointer, shows that the offset counts from the start of
    // the file and that the block is filled to its end.
    uint8_t* tail = kiv_emoji_font_read(h.ctx(), s, n - 8, 8);
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(memcmp(tail, file.data() + n - 8, 8), 0);
    kiv_mem_free(h.ctx(), tail);
}

TEST(EmojiFont, SourcesAndTheirTables) {
    // One row for each way a font can be held. in_memory decides two checks below, so in each row
    // exactly one of data and file is set: outline fonts are loaded whole, while a bitmap font
    // opened by path keeps its file open and is read piece by piece.
    struct {
        const char* font;
        bool from_file;
        bool outline, plain, bitmaps, in_memory;
        uint32_t cmap_format;
    } const cases[] = {
        {"emoji_colr.ttf", true, true, false, false, true, 12},
        {"emoji_colr.ttf", false, true, false, false, true, 12},
        {"emoji_colr.ttc", true, true, false, false, true, 12},
        {"emoji_plain.ttf", true, true, true, false, true, 4},
        {"emoji_sbix.ttf", true, false, false, true, false, 4},
        {"emoji_sbix.ttf", false, false, false, true, true, 4},
    };
    for (const auto& c : cases) {
        // The same font appears more than once, so the trace also says how it was opened.
        SCOPED_TRACE(std::string(c.font) + (c.from_file ? " from its file" : " from memory"));
        Harness h;
        Bytes bytes = kivtest::read_font(c.font);
        // The final 0 asks for no copy: the font then points into `bytes`, which must stay alive
        // and unchanged for as long as glyphs are looked up.
        int ok = c.from_file ? kiv_emoji_font_open(h.ctx(), kivtest::font_path(c.font).c_str())
                             : kiv_emoji_font_open_memory(h.ctx(), bytes.data(), (int64_t)bytes.size(), 0);
        ASSERT_EQ(ok, 1);
        const kiv_emoji_font* s = state(h.ctx());
        EXPECT_EQ(s->ready, 1);
        EXPECT_EQ(s->outline != nullptr, c.outline);
        EXPECT_EQ(s->outline_plain, c.plain ? 1 : 0);
        EXPECT_EQ(s->strike_count > 0, c.bitmaps);
        EXPECT_EQ(s->data != nullptr, c.in_memory);
        EXPECT_EQ(s->file == nullptr, c.in_memory);
        EXPECT_EQ(s->cmap_format, c.cmap_format);
        if (c.outline && !c.plain) {
            EXPECT_NE(s->colr, nullptr);
        }
        if (c.bitmaps) {
            ASSERT_EQ(s->strike_count, 2);
            // The sum leaves the order of the strikes open. One of them is the 40-ppem strike used
            // by the pixel tests, so the other is 160.
            EXPECT_EQ(s->strike_ppem[0] + s->strike_ppem[1], 200);
        }
        // Memory fonts opened without a copy use the caller's bytes.
        if (!c.from_file && !c.outline) {
            EXPECT_EQ(s->data, bytes.data());
        }
        EXPECT_EQ(kiv_emoji_has_glyph(h.ctx(), kSmileText, -1), 1);
    }
}

TEST(EmojiFont, OpeningRaisesTheFramesToDraw) {
    Harness h;
    // Lets the frames a new context asks for run out. Without this the request seen after the open
    // could be left over from the start, and the test would pass even if opening a font asked for
    // nothing.
    h.frames(4);
    EXPECT_EQ(kiv_ctx_wants_frame(h.ctx()), 0);
    ASSERT_TRUE(open_test_font(h.ctx(), "emoji_colr.ttf"));
    EXPECT_EQ(kiv_ctx_wants_frame(h.ctx()), 1);
}

TEST(EmojiFont, AFileThatCannotBeOpenedKeepsTheFont) {
    Harness h;
    ASSERT_TRUE(open_test_font(h.ctx(), "emoji_colr.ttf"));
    EXPECT_EQ(kiv_emoji_font_open(h.ctx(), kivtest::font_path("no_such_font.ttf").c_str()), 0);
    EXPECT_EQ(kiv_emoji_font_open(h.ctx(), nullptr), 0);
    EXPECT_EQ(kiv_emoji_has_glyph(h.ctx(), kSmileText, -1), 1);
    // A readable file that is no font replaces it, and leaves none.
    EXPECT_EQ(kiv_emoji_font_open(h.ctx(), kivtest::font_path("make_emoji_fonts.py").c_str()), 0);
    EXPECT_EQ(kiv_emoji_has_glyph(h.ctx(), kSmileText, -1), 0);
}

TEST(EmojiFont, EveryBlockAndTheTextureGoWithTheContext) {
    kivtest::CountingAllocator counts;
    kivtest::MemoryTextures textures;
    kiv_ctx_options o = kivtest::counting_options(&counts);
    o.no_builtin_fonts = 1;
    o.texture_ops = kivtest::memory_texture_ops(&textures);
    for (const char* font : {"emoji_colr.ttf", "emoji_sbix.ttf"}) {
        // The context is made and destroyed by hand, not by a Harness, so that the allocator's
        // count can be read after the destruction. `counts` and `textures` are declared before the
        // loop because the context still calls into both while it is being destroyed.
        kiv_ctx* ctx = kiv_ctx_create(&o);
        ASSERT_TRUE(open_test_font(ctx, font));
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        kiv_emoji_draw(ctx, kSmileText, -1, kiv_rect{0, 0, 30, 30});
        kiv_ctx_end_frame(ctx);
        kiv_ctx_destroy(ctx);
        EXPECT_EQ(counts.live, 0) << font;
    }
    // One texture for each of the two contexts: the single draw in each is enough to create it.
    EXPECT_EQ(emoji_textures(textures).made, 2);
    EXPECT_EQ(textures.destroys, textures.creates);
}

// ---- Shaping ----------------------------------------------------------------------------

struct ShapeCase {
    const char* name;
    const char* font;
    std::string text;
    // The one glyph the text comes down to, or 0 when it does not. Glyph 0 is the font's missing
    // glyph, so it can serve as "none".
    uint32_t glyph;
};

class EmojiShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(EmojiShape, GivesOneGlyphOrNone) {
    Harness h;
    const ShapeCase& c = GetParam();
    ASSERT_TRUE(open_test_font(h.ctx(), c.font));
    // The length is passed explicitly, which lets the cases end in the middle of a code point.
    // Both functions must agree: kiv_emoji_has_glyph answers 1 exactly when shaping gives a glyph
    // other than 0.
    EXPECT_EQ(kiv_emoji_shape(state(h.ctx()), c.text.data(), (int32_t)c.text.size()), c.glyph);
    EXPECT_EQ(kiv_emoji_has_glyph(h.ctx(), c.text.data(), (int32_t)c.text.size()), c.glyph != 0);
}

// A sequence that stays several glyphs gives 0, not its first emoji; a trailing U+FE0F is the
// exception and is dropped. Cut at 11 bytes, the family is man, joiner, woman, which has no
// ligature, so 0. Cut at 5 bytes, the smile keeps its 3 bytes and the 2 left of the selector are
// ignored, so the plain smile remains. Thirty code points are read up to the 24th, which still
// completes the long ligature; 23 do not.
const ShapeCase kShapes[] = {
    {"SmileAlone", "emoji_colr.ttf", kSmileText, kEmojiSmile},
    {"SmileWithSelectorLigated", "emoji_colr.ttf", kSmileVs, kSmileColour},
    {"SmileWithSelectorInACollection", "emoji_colr.ttc", kSmileVs, kSmileColour},
    {"SmileWithSelectorUnligated", "emoji_unligated.ttf", kSmileVs, kEmojiSmile},
    {"SelectorAlone", "emoji_colr.ttf", utf8({0xFE0F}), kVs16},
    {"SelectorAloneWithoutItsGlyph", "emoji_plain.ttf", utf8({0xFE0F}), 0},
    {"FamilyLigated", "emoji_colr.ttf", kFamilyText, kFamily},
    {"FamilyWithASelectorInside", "emoji_colr.ttf", kFamilyVs, kFamily},
    {"FamilyUnligatedIsNotItsFirstEmoji", "emoji_unligated.ttf", kFamilyText, 0},
    {"FamilyCutShort", "emoji_colr.ttf", std::string(kFamilyText, 11), 0},
    {"FlagFromARangeCoverage", "emoji_colr.ttf", flag(0, 1), kFlag0},
    {"LastFlagOfTheRange", "emoji_colr.ttf", flag(6, 7), kFlag0 + 6},
    {"PairWithoutALigature", "emoji_colr.ttf", flag(1, 0), 0},
    {"TwentyFourCodePoints", "emoji_colr.ttf", long_sequence(0), kLongFlag},
    {"ThirtyCodePointsCutToTwentyFour", "emoji_colr.ttf", long_sequence(6), kLongFlag},
    {"TwentyThreeCodePoints", "emoji_colr.ttf", long_sequence(0).substr(0, long_sequence(0).size() - 4), 0},
    {"UnmappedCodePoint", "emoji_colr.ttf", kGrinning, 0},
    {"CutInsideTheFirstCodePoint", "emoji_colr.ttf", "\xF0\x9F", 0},
    {"CutInsideALaterCodePoint", "emoji_colr.ttf", std::string(kSmileVs, 5), kEmojiSmile},
    {"Format4Smile", "emoji_plain.ttf", kSmileText, kPlainSmile},
    {"Format4Heart", "emoji_plain.ttf", kHeart, kPlainHeart},
    {"Format4BeyondTheBmp", "emoji_plain.ttf", kGrinning, 0},
    {"Format4Unmapped", "emoji_plain.ttf", kStar, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, EmojiShape, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<ShapeCase>& i) { return std::string(i.param.name); });

TEST(EmojiShape, LigaturesNeedAGsubAndTwoGlyphs) {
    Harness h;
    ASSERT_TRUE(open_test_font(h.ctx(), "emoji_colr.ttf"));
    const kiv_emoji_font* s = state(h.ctx());
    uint32_t pair[] = {kEmojiSmile, kVs16};
    // kiv_emoji_gsub rewrites the run in place and returns its new length. Without a table, or
    // with a single glyph, it returns the length it was given and leaves the glyphs alone.
    EXPECT_EQ(kiv_emoji_gsub(nullptr, 0, pair, 2), 2);
    EXPECT_EQ(kiv_emoji_gsub(s->gsub, s->gsub_length, pair, 1), 1);
    EXPECT_EQ(pair[0], kEmojiSmile);
    EXPECT_EQ(kiv_emoji_gsub(s->gsub, s->gsub_length, pair, 2), 1);
    EXPECT_EQ(pair[0], kSmileColour);
    // Ligatures anywhere in the run, each position once.
    uint32_t run[] = {kVs16, kEmojiSmile, kVs16, 35, 36};
    // The first glyph starts no ligature and stays. Then 1, 2 becomes 7 and 35, 36 becomes 43, the
    // glyph that flag(0, 1) shapes to, so five glyphs shrink to three and the later ones move
    // down.
    EXPECT_EQ(kiv_emoji_gsub(s->gsub, s->gsub_length, run, 5), 3);
    EXPECT_EQ(run[0], kVs16);
    EXPECT_EQ(run[1], kSmileColour);
    EXPECT_EQ(run[2], kFlag0);
}

// ---- The cache and its texture ---------------------------------------------------------------

// A platform emoji hook that fills the square with one colour per call and counts.
struct HookRecord {
    int32_t calls = 0;
    // What the hook returns to the cache. With 0 the sequence counts as failed, even though the
    // pixels were filled in.
    int result = 1;
    int32_t last_size = 0;
};

int fill_hook(void* user, const char*, int32_t, int32_t px, uint8_t* rgba) {
    HookRecord* r = (HookRecord*)user;
    r->calls++;
    r->last_size = px;
    // The rows follow each other without padding, so pixel i is bytes 4i to 4i + 3; at 30 px the
    // hook fills 30 x 30 x 4 = 3600 bytes. Every pixel is opaque, so a test can check any corner
    // of the square.
    for (int32_t i = 0; i < px * px; i++) {
        rgba[4 * i + 0] = 10;
        rgba[4 * i + 1] = 200;
        rgba[4 * i + 2] = 30;
        rgba[4 * i + 3] = 255;
    }
    return r->result;
}

void install_hook(kiv_ctx* ctx, HookRecord* record) {
    kiv_platform_hooks hooks;
    // Leaves every hook but the one set below null. The context keeps the pointer to `record` and
    // passes it to each call, so the record must live for as long as emoji are drawn.
    memset(&hooks, 0, sizeof hooks);
    hooks.user = record;
    hooks.emoji_rasterize = fill_hook;
    kiv_ctx_set_platform_hooks(ctx, &hooks);
}

TEST(EmojiCache, TwelveRenderingsAFrameTheRestNext) {
    Harness h;
    HookRecord hook;
    install_hook(h.ctx(), &hook);
    auto frame = [&] {
        h.begin();
        for (uint32_t i = 0; i < 20; i++)
            kiv_emoji_draw(h.ctx(), utf8({0x1F600 + i}).c_str(), -1, kiv_rect{(float)i * 24, 0, 20, 20});
        int wanted = kiv_ctx_wants_frame(h.ctx());
        const kiv_draw_data* dd = h.end();
        return std::make_pair(wanted, indices_of_texture(dd, state(h.ctx())->texture) / 6);
    };
    h.frames(3);
    auto first = frame();
    // The first frame renders, uploads and draws twelve of the twenty, and the other eight draw
    // nothing yet. The second finds those twelve in the cache and renders the missing eight, so
    // all twenty quads appear. The third finds everything cached and leaves the count at 20.
    EXPECT_EQ(hook.calls, 12);
    EXPECT_EQ(h.textures.updates, 12);
    EXPECT_EQ(first.second, 12);
    EXPECT_EQ(first.first, 1); // the rest asks for another frame
    auto second = frame();
    EXPECT_EQ(hook.calls, 20);
    EXPECT_EQ(second.second, 20);
    frame();
    EXPECT_EQ(hook.calls, 20);
}

TEST(EmojiCache, LargerSizesEnlargeTheCells) {
    Harness h;
    ASSERT_TRUE(open_test_font(h.ctx(), "emoji_colr.ttf"));
    kiv_emoji_font* s = state(h.ctx());
    h.frames(1);
    h.begin();
    kiv_emoji_draw(h.ctx(), kSmileVs, -1, kiv_rect{0, 0, 20, 20});
    h.end();
    EXPECT_EQ(s->cell, 24);
    EXPECT_EQ(s->side, 512);
    ASSERT_EQ(emoji_textures(h.textures).made, 1);
    // Noted now because the next draw replaces s->texture, and the test still has to look at the
    // old one.
    const size_t first = (size_t)s->texture - 1;
    EXPECT_EQ(h.textures.textures[first].width, 512);

    h.begin();
    kiv_emoji_draw(h.ctx(), kSmileVs, -1, kiv_rect{0, 0, 60, 60});
    h.end();
    // 60 px no longer fits the 24-pixel cells. The old texture is destroyed and a larger one takes
    // its place, and every earlier rendering is lost with it.
    EXPECT_EQ(s->cell, 64);
    EXPECT_EQ(s->side, 1024);
    EXPECT_EQ(s->per_row, 16);
    EXPECT_EQ(s->cell_count, 256);
    EXPECT_FALSE(h.textures.textures[first].alive);
    ASSERT_EQ(emoji_textures(h.textures).made, 2);
    EXPECT_EQ(h.textures.textures[(size_t)s->texture - 1].width, 1024);

    // Cells grow but do not shrink back, so the 20 px emoji now uses a 64-pixel cell of the
    // existing texture. It costs one upload: the earlier 20 px rendering went with the first
    // texture, and the 60 px one does not serve for another size.
    const int64_t updates = h.textures.updates;
    h.begin();
    kiv_emoji_draw(h.ctx(), kSmileVs, -1, kiv_rect{0, 0, 20, 20});
    h.end();
    EXPECT_EQ(s->cell, 64); // 20 px in the big cells
    EXPECT_EQ(h.textures.updates, updates + 1);
    EXPECT_EQ(emoji_textures(h.textures).made, 2);
}

TEST(EmojiCache, CellLayoutPerSize) {
    // The size is first held between 8 and 254, then 2 pixels of border are added and the sum is
    // rounded up to a multiple of 8: 20 gives 22, then 24; 40 gives 42, then 48; 1000 is held to
    // 254 and gives 256. Cells up to 40 use a 512 texture, cells from 48 a 1024 one. The count is
    // the square of the cells that fit a row: 512 / 24 = 21, and 21 x 21 = 441.
    struct {
        int32_t pixels, cell, side, cells;
    } const cases[] = {
        {1, 16, 512, 1024},   {8, 16, 512, 1024},  {20, 24, 512, 441}, {30, 32, 512, 256},
        {38, 40, 512, 144},   {40, 48, 1024, 441}, {62, 64, 1024, 256}, {254, 256, 1024, 16},
        {1000, 256, 1024, 16},
    };
    for (const auto& c : cases) {
        Harness h;
        HookRecord hook;
        install_hook(h.ctx(), &hook);
        h.frames(1);
        h.begin();
        // Neither 0 nor 1, so the 0 expected below proves that the call wrote the flag.
        uint8_t failed = 9;
        kiv_emoji_font* s = kiv_emoji_state(h.ctx());
        EXPECT_GE(kiv_emoji_glyph(h.ctx(), s, "x", 1, c.pixels, &failed), 0);
        EXPECT_EQ(failed, 0);
        EXPECT_EQ(s->cell, c.cell) << c.pixels;
        EXPECT_EQ(s->side, c.side) << c.pixels;
        EXPECT_EQ(s->cell_count, c.cells) << c.pixels;
        EXPECT_EQ(hook.last_size, c.pixels < 8 ? 8 : c.pixels > 254 ? 254 : c.pixels);
        h.end();
    }
}

TEST(EmojiCache, FailedSequencesAreRemembered) {
    Harness h;
    HookRecord hook;
    hook.result = 0;
    install_hook(h.ctx(), &hook);
    h.frames(1);
    for (int frame = 0; frame < 3; frame++) {
        h.begin();
        uint8_t failed = 0;
        EXPECT_EQ(kiv_emoji_glyph(h.ctx(), kiv_emoji_state(h.ctx()), "?", 1, 20, &failed), -1);
        EXPECT_EQ(failed, 1);
        h.end();
    }
    // The cell keeps its failed state, so the second and third frames answer from the cache
    // without calling the hook again. If they called it, a sequence that cannot be drawn would
    // cost a rendering in every frame that shows it.
    EXPECT_EQ(hook.calls, 1);
    EXPECT_EQ(h.textures.updates, 0);

    // With a font: a sequence it cannot shape fails once and costs no budget after.
    Harness f;
    ASSERT_TRUE(open_test_font(f.ctx(), "emoji_unligated.ttf"));
    kiv_emoji_font* s = state(f.ctx());
    f.frames(1);
    f.begin();
    uint8_t failed = 0;
    EXPECT_EQ(kiv_emoji_glyph(f.ctx(), s, kFamilyText, (int32_t)strlen(kFamilyText), 20, &failed), -1);
    EXPECT_EQ(failed, 1);
    // Taken after the first failure, which may itself have used some of the budget, so the
    // comparison covers the repeated request alone.
    const int32_t budget = s->budget;
    EXPECT_EQ(kiv_emoji_glyph(f.ctx(), s, kFamilyText, (int32_t)strlen(kFamilyText), 20, &failed), -1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(s->budget, budget);
    f.end();
}

// One frame that draws "a" at 20 px.
void draw_a(Harness& h) {
    h.begin();
    kiv_emoji_draw(h.ctx(), "a", -1, kiv_rect{0, 0, 20, 20});
    h.end();
}

TEST(EmojiCache, TheTextureGoesAfter600IdleFrames) {
    Harness h;
    HookRecord hook;
    install_hook(h.ctx(), &hook);
    h.frames(1);
    draw_a(h);
    ASSERT_EQ(emoji_textures(h.textures).alive, 1);
    // The limit is exact: the texture outlives 600 frames without a use and goes in the 601st. The
    // handle then returns to 0 and the cells are forgotten, which makes the next draw create a
    // texture and render again.
    h.frames(600);
    EXPECT_EQ(emoji_textures(h.textures).alive, 1);
    h.frames(1);
    EXPECT_EQ(emoji_textures(h.textures).alive, 0);
    EXPECT_EQ(state(h.ctx())->texture, 0u);
    draw_a(h);
    EXPECT_EQ(emoji_textures(h.textures).made, 2);
    EXPECT_EQ(emoji_textures(h.textures).alive, 1);
    EXPECT_EQ(hook.calls, 2); // rendered again into the new texture
}

TEST(EmojiCache, ARendererChangeDropsTheTexture) {
    kivtest::MemoryTextures other; // outlives the context, whose hooks it becomes
    Harness h;
    HookRecord hook;
    install_hook(h.ctx(), &hook);
    h.frames(1);
    draw_a(h);
    kiv_texture_ops ops = kivtest::memory_texture_ops(&other);
    // The handle is an index into the old store and means nothing to the new one, so the texture
    // has to be destroyed before the hooks are swapped. The cached cells go too: if they stayed
    // marked as ready, the next draw would sample a texture that was not filled.
    kiv_ctx_set_texture_ops(h.ctx(), &ops);
    EXPECT_EQ(emoji_textures(h.textures).alive, 0); // destroyed through the old hooks
    EXPECT_EQ(state(h.ctx())->texture, 0u);
    draw_a(h);
    EXPECT_EQ(hook.calls, 2);
    EXPECT_EQ(emoji_textures(other).alive, 1);
}

TEST(EmojiCache, NoTextureHooksDrawNothing) {
    kiv_ctx_options o;
    // Zeroed options carry no texture hooks, so this context has nowhere to upload a glyph.
    memset(&o, 0, sizeof o);
    kiv_ctx* ctx = kiv_ctx_create(&o);
    HookRecord hook;
    install_hook(ctx, &hook);
    kiv_ctx_begin_frame(ctx, 0.016f);
    kiv_emoji_draw(ctx, "a", -1, kiv_rect{0, 0, 20, 20});
    // The last argument may be null when the caller does not need the reason. Even with a working
    // emoji hook installed there is no cell without a texture, and the hook is not called.
    EXPECT_EQ(kiv_emoji_glyph(ctx, kiv_emoji_state(ctx), "a", 1, 20, nullptr), -1);
    kiv_ctx_end_frame(ctx);
    EXPECT_EQ(hook.calls, 0);
    kiv_ctx_destroy(ctx);
}

// ---- Pixels of each glyph source ------------------------------------------------------

// Renders one sequence at `pixels` and returns its cell, or -1.
int32_t render_one(Harness& h, const char* text, int32_t pixels, uint8_t* failed = nullptr) {
    // Each call has a frame of its own and so a fresh budget of renderings, which lets a test go
    // through more than twelve cases without running into the limit.
    h.begin();
    uint8_t f = 0;
    int32_t k = kiv_emoji_glyph(h.ctx(), kiv_emoji_state(h.ctx()), text, (int32_t)strlen(text), pixels, &f);
    h.end();
    if (failed) *failed = f;
    return k;
}

TEST(EmojiPixels, LayerColoursFromThePalette) {
    Harness h;
    ASSERT_TRUE(open_test_font(h.ctx(), "emoji_colr.ttf"));
    h.frames(1);
    const kiv_emoji_font* s = state(h.ctx());
    // The squares of the font span x 100..900 of the 1200-unit em box.
    struct {
        const char* text;
        Rgba middle, edge;
    } const cases[] = {
        {kSmileVs, {40, 20, 10, 255}, {255, 200, 0, 255}},   // dark centre on yellow
        {kFamilyText, {127, 0, 128, 255}, {255, 0, 0, 255}}, // half-transparent blue over red
        {kSmileText, {255, 255, 255, 255}, {255, 255, 255, 255}}, // the text colour: white
    };
    // In the family, blue at alpha 128 lies over opaque red: 255 x 127 / 255 = 127 of the red is
    // left and 128 of blue is added, giving (127, 0, 128). The second pixel lies in the outer
    // square but outside the inner one, so it shows the lower layer alone.
    for (const auto& c : cases) {
        int32_t k = render_one(h, c.text, 60);
        ASSERT_GE(k, 0);
        // 0 means that the cell holds final colours to be drawn as they are. With 1 it holds white
        // coverage and the vertex colour supplies the ink.
        EXPECT_EQ(s->cells[k].tint, 0);
        EXPECT_EQ(cell_pixel(h, s, k, 30, 30), c.middle);
        EXPECT_EQ(cell_pixel(h, s, k, 30, 12), c.edge);
        EXPECT_EQ(cell_pixel(h, s, k, 0, 0).a, 0); // the corner stays clear
    }
}

TEST(EmojiPixels, PlainOutlinesAreTinted) {
    Harness h;
    ASSERT_TRUE(open_test_font(h.ctx(), "emoji_plain.ttf"));
    h.frames(1);
    const kiv_emoji_font* s = state(h.ctx());
    h.begin();
    kiv_emoji_draw(h.ctx(), kSmileText, -1, kiv_rect{10, 10, 40, 40});
    const kiv_draw_data* dd = h.end();
    // The first sequence rendered into an empty cache takes cell 0.
    const int32_t k = 0;
    ASSERT_EQ(s->cells[k].state, kiv_emoji_cell_ready);
    EXPECT_EQ(s->cells[k].tint, 1);
    // The cell stores plain white and no theme colour; multiplied by the vertex colour it comes
    // out as the foreground.
    EXPECT_EQ(cell_pixel(h, s, k, 20, 20), (Rgba{255, 255, 255, 255}));
    ASSERT_EQ(indices_of_texture(dd, s->texture), 6);
    // The quad carries the palette's foreground colour.
    kiv_color fg = kiv_palette_get(h.ctx(), KIV_PAL_FOREGROUND);
    bool found = false;
    for (int32_t i = 0; i < dd->vertex_count; i++)
        if (dd->vertices[i].color == fg) found = true;
    EXPECT_TRUE(found);
}

TEST(EmojiPixels, SbixImagesAreFitted) {
    Harness h;
    ASSERT_TRUE(open_test_font(h.ctx(), "emoji_sbix.ttf"));
    h.frames(1);
    const kiv_emoji_font* s = state(h.ctx());
    const Rgba red = {255, 0, 0, 255}, blue = {0, 0, 255, 255}, clear = {0, 0, 0, 0}, green = {0, 160, 0, 255};
    struct {
        const char* text;
        int32_t pixels;
        int32_t x, y;
        Rgba expect;
    } const cases[] = {
        {kSmileText, 20, 2, 10, red},   // the 40-ppem strike halved
        {kSmileText, 20, 17, 10, blue},
        {kHeart, 20, 2, 10, red},       // a "dupe" of the smile
        {kSmileText, 100, 10, 50, red}, // the largest strike, reduced
        {kSmileText, 100, 90, 50, blue},
        {kSmileText, 254, 10, 127, red}, // the largest strike, enlarged
        {kSmileText, 254, 240, 127, blue},
        {kSun, 20, 10, 2, clear},       // twice as wide as tall: centred vertically
        {kSun, 20, 10, 10, green},
        {kSun, 20, 10, 17, clear},
    };
    // At 20 px the 40-ppem strike is used; 100 is too large for it and takes the 160 one, as does
    // 254, which is larger than both. The smile is red on the left and blue on the right, and the
    // probes keep away from the middle, where scaling mixes the two. The sun is 2:1, so at 20 px
    // it covers 20 x 10 pixels, rows 5 to 14: rows 2 and 17 are clear and row 10 is green.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pixels) + " px at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        int32_t k = render_one(h, c.text, c.pixels);
        ASSERT_GE(k, 0);
        EXPECT_EQ(s->cells[k].tint, 0);
        EXPECT_EQ(cell_pixel(h, s, k, c.x, c.y), c.expect);
    }
    // A PNG that declares 5000 x 5000 pixels and a record that is no PNG fail their cells.
    for (const char* text : {kStar, kRing}) {
        uint8_t failed = 0;
        // The flag tells a broken image from a glyph that is merely not rendered yet; a failed
        // cell is not tried again.
        EXPECT_EQ(render_one(h, text, 20, &failed), -1);
        EXPECT_EQ(failed, 1);
    }
}

TEST(EmojiPixels, CbdtIndexAndImageFormats) {
    Harness h;
    ASSERT_TRUE(open_test_font(h.ctx(), "emoji_cbdt.ttf"));
    h.frames(1);
    const kiv_emoji_font* s = state(h.ctx());
    ASSERT_NE(s->cblc, nullptr);
    // U+2460 + i: index formats 1, 2, 2, 3, 4, 5 with image formats 17, 18, 18, 19, 17, 18.
    const Rgba colours[] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                            {255, 255, 0, 255}, {255, 0, 255, 255}, {0, 255, 255, 255}};
    // Each glyph has its own colour, so a wrong offset shows up as a neighbour's colour or a
    // failure. Index format 2 has two glyphs because it stores one image size for all: the second
    // is found by multiplying that size by its position, which the first, at position 0, would not
    // test.
    for (uint32_t i = 0; i < 6; i++) {
        const std::string text = utf8({0x2460 + i});
        int32_t k = render_one(h, text.c_str(), 20);
        ASSERT_GE(k, 0) << i;
        EXPECT_EQ(cell_pixel(h, s, k, 10, 10), colours[i]) << i;
    }
    // U+2466 is in no cmap.
    EXPECT_EQ(render_one(h, "\xE2\x91\xA6", 20), -1);
}

// The fit of one image into the square, against values worked by hand.
TEST(EmojiPixels, FittingWeightsColourByAlpha) {
    // 2 x 2: left column opaque red, right column transparent green.
    const uint8_t two[] = {255, 0, 0, 255, 0, 255, 0, 0, 255, 0, 0, 255, 0, 255, 0, 0};
    uint8_t out[4 * 4 * 4] = {};
    kiv_emoji_fit_image(two, 2, 2, 4, out, 16);
    auto at = [&](const uint8_t* px, int32_t stride, int32_t x, int32_t y) {
        const uint8_t* p = px + y * stride + 4 * x;
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    // At twice the size, output pixel x samples the source at (x + 0.5) / 2 - 0.5. For x = 1 that
    // is 0.25, so three quarters of the opaque column: 255 x 0.75 = 191. For x = 2 it is 0.75, a
    // quarter: 64. The ends fall outside and are held to the nearest column. Without the weighting
    // by alpha, pixel 1 would take on a quarter of the invisible green.
    EXPECT_EQ(at(out, 16, 0, 1), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(out, 16, 1, 1), (Rgba{255, 0, 0, 191})); // three quarters of red, no green in it
    EXPECT_EQ(at(out, 16, 2, 1), (Rgba{255, 0, 0, 64}));
    EXPECT_EQ(at(out, 16, 3, 1), (Rgba{0, 0, 0, 0}));

    // 4 x 4 to 2 x 2: each 2 x 2 block of half opaque red, half transparent green.
    std::vector<uint8_t> four(4 * 4 * 4, 0);
    for (int32_t y = 0; y < 4; y++)
        for (int32_t x = 0; x < 4; x++) {
            uint8_t* p = &four[(size_t)(y * 4 + x) * 4];
            if (x % 2 == 0) {
                p[0] = 255;
                p[3] = 255;
            } else {
                p[1] = 255;
            }
        }
    uint8_t small[2 * 2 * 4] = {};
    kiv_emoji_fit_image(four.data(), 4, 4, 2, small, 8);
    // Two of the four pixels in a block are opaque: alpha is 510 / 4 = 127.5, rounded to 128. The
    // colour is averaged over the opaque ones alone and stays pure red.
    EXPECT_EQ(at(small, 8, 0, 0), (Rgba{255, 0, 0, 128}));
    EXPECT_EQ(at(small, 8, 1, 1), (Rgba{255, 0, 0, 128}));

    // Reductions: 7 times is averaged, more leaves the square clear.
    for (int32_t side : {56, 64}) {
        std::vector<uint8_t> image((size_t)side * side * 4, 255);
        uint8_t eight[8 * 8 * 4] = {};
        kiv_emoji_fit_image(image.data(), side, side, 8, eight, 32);
        // 56 / 8 = 7 is the strongest reduction that is carried out, averaging 49 source pixels
        // for each output pixel. At 64 / 8 = 8 the output keeps alpha 0, although every source
        // pixel is opaque white.
        EXPECT_EQ(at(eight, 32, 4, 4).a, side == 56 ? 255 : 0) << side;
    }
}

TEST(EmojiPixels, HookRendersWithoutAFont) {
    Harness h;
    HookRecord hook;
    install_hook(h.ctx(), &hook);
    h.frames(1);
    // Without a font there is no cmap to consult, so with a hook installed any text counts as
    // drawable.
    EXPECT_EQ(kiv_emoji_has_glyph(h.ctx(), "anything", -1), 1);
    h.begin();
    kiv_emoji_draw(h.ctx(), "anything", -1, kiv_rect{0, 0, 30, 30});
    const kiv_draw_data* dd = h.end();
    const kiv_emoji_font* s = state(h.ctx());
    EXPECT_EQ(s->load_tried, 0); // the hook stands in for the system font
    EXPECT_EQ(hook.last_size, 30);
    EXPECT_EQ(cell_pixel(h, s, 0, 0, 0), (Rgba{10, 200, 30, 255}));
    // Together with (0, 0) this checks opposite corners of the 30 px square, so an image uploaded
    // one pixel off or cut short would fail.
    EXPECT_EQ(cell_pixel(h, s, 0, 29, 29), (Rgba{10, 200, 30, 255}));
    EXPECT_EQ(indices_of_texture(dd, s->texture), 6);
}

TEST(EmojiPixels, NothingWithoutFontHookOrSystemFont) {
    Harness h;
    h.frames(1);
    h.begin();
    // The first query sets off the one attempt to load the system font. It must find none, so
    // WINDIR must not lead to a font while this program runs; the tests that set it are in a
    // program of their own.
    EXPECT_EQ(kiv_emoji_has_glyph(h.ctx(), kSmileText, -1), 0);
    kiv_emoji_draw(h.ctx(), kSmileText, -1, kiv_rect{0, 0, 30, 30});
    kiv_emoji_draw(nullptr, kSmileText, -1, kiv_rect{0, 0, 30, 30});
    kiv_emoji_draw(h.ctx(), nullptr, -1, kiv_rect{0, 0, 30, 30});
    h.end();
    EXPECT_EQ(state(h.ctx())->load_tried, 1);
    EXPECT_EQ(emoji_textures(h.textures).made, 0);
    EXPECT_EQ(kiv_emoji_has_glyph(h.ctx(), "x", -1), 0);
    EXPECT_EQ(kiv_emoji_has_glyph(nullptr, "x", -1), 0);
}

TEST(EmojiPixels, TheQuadIsTheLargestCentredSquare) {
    Harness h;
    HookRecord hook;
    install_hook(h.ctx(), &hook);
    kiv_ctx_set_display(h.ctx(), 400, 300, 2.0f);
    h.frames(1);
    h.begin();
    kiv_emoji_draw(h.ctx(), "a", -1, kiv_rect{10, 20, 50, 30});
    const kiv_draw_data* dd = h.end();
    EXPECT_EQ(hook.last_size, 60); // ceil(scale x 30)
    // The bounds start inside out, so any vertex replaces them. If no command sampled the emoji
    // texture, both centres would come out as 0 and the checks below would fail.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int32_t i = 0; i < dd->command_count; i++) {
        if (dd->commands[i].texture != state(h.ctx())->texture) continue;
        for (uint32_t j = 0; j < dd->commands[i].index_count; j++) {
            // Vertices are reached through the index list, starting at the command's first index,
            // so that vertices of other commands do not widen the bounds.
            const kiv_vertex& v = dd->vertices[dd->indices[dd->commands[i].first_index + j]];
            x0 = fminf(x0, v.pos[0]), y0 = fminf(y0, v.pos[1]), x1 = fmaxf(x1, v.pos[0]), y1 = fmaxf(y1, v.pos[1]);
        }
    }
    // The 30 x 30 square centred in the rectangle, in device pixels, with at most a
    // pixel of fringe around it.
    EXPECT_FLOAT_EQ((x0 + x1) / 2, 2 * 35.0f);
    EXPECT_FLOAT_EQ((y0 + y1) / 2, 2 * 35.0f);
    // The shorter side, 30, sets the square, and the spare 20 of the width is split evenly: x runs
    // from 20 to 50, as does y, with the centre at 35. At scale 2 that is 60 device pixels, and
    // the tolerance accepts 60 to 62.
    EXPECT_NEAR(x1 - x0, 2 * 30.0f + 1, 1.0f);
    EXPECT_NEAR(y1 - y0, 2 * 30.0f + 1, 1.0f);
}

// ---- The inline element ----------------------------------------------------------------------

TEST(EmojiInline, KeepsWholeCodePointsOfThe31FirstBytes) {
    Harness h;
    h.frames(1);
    h.begin();
    // Ten 4-byte emoji: 40 bytes.
    const std::string ten =
        utf8({0x1F600, 0x1F601, 0x1F602, 0x1F603, 0x1F604, 0x1F605, 0x1F606, 0x1F607, 0x1F608, 0x1F609});
    struct {
        std::string text;
        float size;
        std::string kept;
        float side;
    } const cases[] = {
        {ten, 0.0f, ten.substr(0, 28), 20.0f},
        {std::string(40, 'a'), 32.0f, std::string(31, 'a'), 32.0f},
        {kSmileVs, -5.0f, kSmileVs, 20.0f},
    };
    // The limit is 31 bytes, and a code point that would cross it is dropped whole: seven 4-byte
    // emoji end at 28, while the eighth would end at 32. The letters take one byte each and fill
    // all 31. A size of 0 or below becomes 20.
    for (const auto& c : cases) {
        kiv_emoji(h.ctx(), c.text.c_str(), c.size);
        const kiv_item* it = kiv_item_at(h.ctx(), h.ctx()->layout.last_item);
        ASSERT_NE(it, nullptr);
        ASSERT_EQ(it->draw, kiv_emoji_item_draw);
        const kiv_emoji_inline* r = (const kiv_emoji_inline*)it->draw_data;
        EXPECT_EQ(std::string(r->text), c.kept);
        EXPECT_EQ(r->length, (int32_t)c.kept.size());
        EXPECT_EQ(it->width.mode, KIV_SIZE_FIXED);
        EXPECT_FLOAT_EQ(it->width.value, c.side);
        EXPECT_FLOAT_EQ(it->height.value, c.side);
    }
    // Null text still adds an item, so the caller's layout keeps its place for it, but the item
    // has no draw function and shows nothing.
    kiv_emoji(h.ctx(), nullptr, 24.0f);
    const kiv_item* empty = kiv_item_at(h.ctx(), h.ctx()->layout.last_item);
    EXPECT_EQ(empty->draw, nullptr);
    h.end();
}

// ---- Real fonts ------------------------------------------------------------------------------

TEST(EmojiRealFonts, NotoColourBitmaps) {
    REAL_FONT_OR_SKIP(path, "noto");
    Harness h;
    ASSERT_EQ(kiv_emoji_font_open(h.ctx(), path.c_str()), 1);
    const kiv_emoji_font* s = state(h.ctx());
    EXPECT_NE(s->cblc, nullptr);
    EXPECT_EQ(s->outline, nullptr);
    EXPECT_NE(s->file, nullptr); // bitmaps are read from the file as needed
    EXPECT_NE(kiv_emoji_shape(s, kFamilyText, (int32_t)strlen(kFamilyText)), 0u);
    EXPECT_EQ(kiv_emoji_has_glyph(h.ctx(), "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5", -1), 1); // the flag of Japan
    h.frames(1);
    // 64 px needs 72-pixel cells, so the second size replaces the texture made for the first. A
    // cell index is good until the cells grow, which is why each is checked before the next
    // rendering.
    for (int32_t pixels : {20, 64}) {
        int32_t k = render_one(h, kGrinning, pixels);
        ASSERT_GE(k, 0) << pixels;
        Rgba middle = cell_pixel(h, s, k, pixels / 2, pixels / 2);
        EXPECT_EQ(middle.a, 255) << pixels;
        // Loose bounds: the exact shade depends on the installed font's artwork, while a swap of
        // the red and blue channels would still fail.
        EXPECT_GT(middle.r, 150) << pixels; // a yellow face
        EXPECT_GT(middle.g, 100) << pixels;
        EXPECT_EQ(cell_pixel(h, s, k, 0, 0).a, 0) << pixels;
    }
}

TEST(EmojiRealFonts, TwemojiColourLayers) {
    REAL_FONT_OR_SKIP(path, "twemoji");
    Harness h;
    ASSERT_EQ(kiv_emoji_font_open(h.ctx(), path.c_str()), 1);
    const kiv_emoji_font* s = state(h.ctx());
    ASSERT_NE(s->outline, nullptr);
    EXPECT_EQ(s->outline_plain, 0);
    EXPECT_NE(kiv_emoji_shape(s, kFamilyText, (int32_t)strlen(kFamilyText)), 0u);
    // The first 4 bytes are the man alone. A different glyph for the whole text shows that the
    // ligature was applied and that shaping did not fall back to the first emoji.
    EXPECT_NE(kiv_emoji_shape(s, kFamilyText, (int32_t)strlen(kFamilyText)),
              kiv_emoji_shape(s, kFamilyText, 4));
    h.frames(1);
    int32_t k = render_one(h, kGrinning, 48);
    ASSERT_GE(k, 0);
    EXPECT_EQ(s->cells[k].tint, 0);
    Rgba middle = cell_pixel(h, s, k, 24, 30);
    EXPECT_EQ(middle.a, 255);
    EXPECT_GT(middle.r, 150);
    EXPECT_EQ(cell_pixel(h, s, k, 0, 0).a, 0);
}

} // namespace
