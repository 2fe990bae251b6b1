// Glyph cache, glyph atlas and text drawing: cache keys and phases, growth with the
// quads of the frame kept on their texels, overflow, repacking and uploads.
#include "core/draw_internal.h"
#include "support/harness.h"
#include "text/internal.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

namespace {

using kivtest::Harness;

constexpr kiv_color kWhite = 0xFFFFFFFFu;

const kiv_glyph_atlas& atlas(kiv_ctx* ctx) { return ctx->text.atlas; }

int32_t quads(kiv_ctx* ctx) { return ctx->draw.vertex_count / 4; }

// The device x a glyph step would be drawn at for a run starting at x.
float first_offset(kiv_ctx* ctx, const char* text, float size) {
    kiv_glyph_iter it;
    kiv_glyph_iter_init(&it, ctx, 0, size, 0, text, (int32_t)strlen(text));
    kiv_glyph_next(&it);
    return it.x + it.x_offset;
}

TEST(GlyphCache, SameStringTwiceAddsNothing) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    kiv_text_draw_n(ctx, 0, 14, 10, 10, kWhite, "Hello", -1, 0);
    int32_t n = atlas(ctx).count;
    EXPECT_GE(n, 4); // H, e, l, o; the two l may sit at different phases
    EXPECT_EQ(quads(ctx), 5);
    kiv_text_draw_n(ctx, 0, 14, 10, 40, kWhite, "Hello", -1, 0);
    EXPECT_EQ(atlas(ctx).count, n);
    EXPECT_EQ(quads(ctx), 10);
    h.end();
}

TEST(GlyphCache, SubPixelPhases) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    float off = first_offset(ctx, "l", 14);
    const struct {
        float device_x;
        int32_t pen, phase;
    } kCases[] = {{15.3f, 15, 0}, {15.4f, 15, 1}, {15.7f, 15, 2}, {16.3f, 16, 0}};
    int32_t entries = atlas(ctx).count;
    for (const auto& c : kCases) {
        int32_t before = ctx->draw.vertex_count;
        kiv_text_draw_n(ctx, 0, 14, c.device_x - off, 10, kWhite, "l", -1, 0);
        ASSERT_EQ(ctx->draw.vertex_count, before + 4);
        // The newest matching entry tells the phase; the quad starts at pen + x0.
        const kiv_glyph_cache_entry* e = nullptr;
        for (int32_t i = 0; i < atlas(ctx).count; i++)
            if (atlas(ctx).entries[i].phase == c.phase) e = &atlas(ctx).entries[i];
        ASSERT_NE(e, nullptr) << c.device_x;
        EXPECT_FLOAT_EQ(ctx->draw.vertices[before].pos[0], (float)(c.pen + e->x0)) << c.device_x;
    }
    EXPECT_EQ(atlas(ctx).count, entries + 3); // phases 0, 1, 2; the last reuses phase 0
    h.end();
}

TEST(GlyphCache, NearbySizesShareAQuarterPixel) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    kiv_text_draw_n(ctx, 0, 14.0f, 10, 10, kWhite, "x", -1, 0);
    int32_t n = atlas(ctx).count;
    kiv_text_draw_n(ctx, 0, 14.1f, 10, 10, kWhite, "x", -1, 0); // 56.4 quarters -> 56
    EXPECT_EQ(atlas(ctx).count, n);
    kiv_text_draw_n(ctx, 0, 14.2f, 10, 10, kWhite, "x", -1, 0); // 56.8 -> 57
    EXPECT_EQ(atlas(ctx).count, n + 1);
    h.end();
}

TEST(GlyphCache, CoverageTableLightensTextButNotIcons) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    kiv_text_draw_n(ctx, 0, 40, 0, 0, kWhite, "O", -1, 0);
    kiv_text_draw_n(ctx, KIV_FONT_ICON, 40, 100, 0, kWhite, "\xEE\x81\xAE", -1, 0);
    h.end();
    const kiv_glyph_atlas& a = atlas(ctx);
    ASSERT_EQ(a.count, 2);
    for (int32_t k = 0; k < 2; k++) {
        const kiv_glyph_cache_entry& e = a.entries[k];
        const kiv_font& f = ctx->text.fonts.data[e.font];
        float scale = e.size_q * 0.25f / f.units_per_em;
        std::vector<uint8_t> raw((size_t)e.w * e.h);
        kiv_stb_glyph_bitmap(&f.info, raw.data(), e.w, e.h, e.w, scale, scale, e.phase / 3.0f, 0, (int32_t)e.glyph);
        int32_t differing = 0;
        for (int32_t y = 0; y < e.h; y++)
            for (int32_t x = 0; x < e.w; x++) {
                uint8_t r = raw[(size_t)y * e.w + x];
                uint8_t want = f.is_icon ? r : (uint8_t)(int32_t)(255.0 * pow(r / 255.0, 0.82) + 0.5);
                uint8_t got = a.pixels[(size_t)(e.atlas_y + y) * a.width + e.atlas_x + x];
                ASSERT_EQ(got, want);
                differing += got != r;
            }
        if (f.is_icon)
            EXPECT_EQ(differing, 0);
        else
            EXPECT_GT(differing, 0);
    }
}

TEST(GlyphCache, TooLargeGlyphIsSkipped) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    kiv_text_draw_n(ctx, 0, 7000, 0, 0, kWhite, "W", -1, 0);
    EXPECT_EQ(atlas(ctx).count, 0);
    EXPECT_EQ(quads(ctx), 0);
    EXPECT_EQ(atlas(ctx).width, 1024);
    h.end();
}

TEST(GlyphAtlas, GrowsAndQuadsOfTheFrameKeepTheirTexels) {
    // Big glyphs at growing sizes fill the 1024 atlas; the first quads come before
    // the growth, in texts drawn earlier or earlier in the same text (from 150 px the
    // capitals fill it at their sixteenth letter). Every glyph is on the display, so
    // the n-th quad is the n-th glyph cached.
    const struct {
        const char* text;
        int32_t first_size;
        float display_width; // 0: the context's own
    } kCases[] = {{"M", 200, 0}, {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 150, 8000}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        Harness h;
        kiv_ctx* ctx = h.ctx();
        if (c.display_width > 0) kiv_ctx_set_display(ctx, c.display_width, 600, 1);
        h.frames(1);
        ASSERT_EQ(h.textures.creates, 1);
        h.begin();
        int32_t size = c.first_size;
        while (atlas(ctx).width == 1024) kiv_text_draw_n(ctx, 0, (float)size++, 0, 0, kWhite, c.text, -1, 0);
        EXPECT_EQ(atlas(ctx).width, 2048);
        EXPECT_EQ(atlas(ctx).height, 2048);
        // Every quad's texture rectangle is its entry's place in the grown atlas.
        const kiv_glyph_atlas& a = atlas(ctx);
        for (int32_t q = 0; q < quads(ctx); q++) {
            const kiv_vertex* v = &ctx->draw.vertices[4 * q];
            const kiv_glyph_cache_entry& e = a.entries[q];
            EXPECT_FLOAT_EQ(v[0].uv[0] * 2048, (float)e.atlas_x) << q;
            EXPECT_FLOAT_EQ(v[0].uv[1] * 2048, (float)e.atlas_y) << q;
            EXPECT_FLOAT_EQ(v[2].uv[0] * 2048, (float)(e.atlas_x + e.w)) << q;
        }
        h.end();
        // The frame end recreates the texture at the new size with every pixel.
        EXPECT_EQ(h.textures.destroys, 1);
        EXPECT_EQ(h.textures.creates, 2);
        const kivtest::Texture& t = h.textures.textures.back();
        EXPECT_EQ(t.width, 2048);
        EXPECT_EQ(t.channels, 1);
        EXPECT_EQ(memcmp(t.pixels.data(), a.pixels, (size_t)2048 * 2048), 0);
        EXPECT_EQ(ctx->draw_data.default_texture, h.textures.textures.size());
    }
}

TEST(GlyphAtlas, UploadsOnlyTheChangedRectangle) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.frames(1);
    h.begin();
    kiv_text_draw_n(ctx, 0, 30, 0, 0, kWhite, "AB", -1, 0);
    h.end();
    EXPECT_EQ(h.textures.creates, 1);
    EXPECT_EQ(h.textures.updates, 1);
    const kivtest::Texture& t = h.textures.textures[0];
    EXPECT_EQ(memcmp(t.pixels.data(), atlas(ctx).pixels, (size_t)1024 * 1024), 0);
    h.frames(1); // nothing new: no update
    EXPECT_EQ(h.textures.updates, 1);
    // New hooks get the whole atlas in a new texture.
    kiv_texture_ops ops = kivtest::memory_texture_ops(&h.textures);
    kiv_ctx_set_texture_ops(ctx, &ops);
    h.frames(1);
    EXPECT_EQ(h.textures.creates, 2);
    EXPECT_EQ(h.textures.destroys, 1);
    // Without a create hook nothing is uploaded.
    kiv_ctx_set_texture_ops(ctx, nullptr);
    h.frames(1);
    EXPECT_EQ(h.textures.creates, 2);
}

TEST(GlyphAtlas, OverflowFlushesAtTheNextFrame) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    int32_t size = 1500;
    while (!atlas(ctx).overflow) kiv_text_draw_n(ctx, 0, (float)size++, 0, 0, kWhite, "W", -1, 0);
    EXPECT_EQ(atlas(ctx).width, 4096);
    int32_t count = atlas(ctx).count;
    kiv_text_draw_n(ctx, 0, (float)size, 0, 0, kWhite, "W", -1, 0); // still no room
    EXPECT_EQ(atlas(ctx).count, count);
    ctx->frames_to_draw = 0;
    h.end();
    h.begin();
    EXPECT_EQ(atlas(ctx).overflow, 0);
    EXPECT_EQ(atlas(ctx).count, 0);
    EXPECT_EQ(atlas(ctx).width, 4096);
    EXPECT_EQ(atlas(ctx).cursor_x, 1);
    EXPECT_GE(ctx->frames_to_draw, 1);
    h.end();
}

TEST(GlyphAtlas, ShrinksWhenMostGlyphsWentUnused) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    int32_t size = 400;
    while (atlas(ctx).width < 4096) kiv_text_draw_n(ctx, 0, (float)size++, 0, 0, kWhite, "M", -1, 0);
    h.end();
    // The first attempt, 300 frames on, still finds the big glyphs live; the next
    // one drops them.
    for (int i = 0; i < 620 && atlas(ctx).width == 4096; i++) {
        h.begin();
        kiv_text_draw_n(ctx, 0, 14, 0, 0, kWhite, "Hello", -1, 0);
        h.end();
    }
    EXPECT_EQ(atlas(ctx).width, 1024);
    // Only the glyphs still drawn survive, and they still draw from the right place.
    int32_t live = atlas(ctx).count;
    EXPECT_GE(live, 4);
    EXPECT_LE(live, 5);
    h.begin();
    kiv_text_draw_n(ctx, 0, 14, 0, 0, kWhite, "Hello", -1, 0);
    EXPECT_EQ(atlas(ctx).count, live);
    h.end();
    EXPECT_EQ(h.textures.textures.back().width, 1024);
}

// The coverage a text's quads sample from the atlas, from quad `first` on.
std::vector<uint8_t> sampled(kiv_ctx* ctx, int32_t first) {
    const kiv_glyph_atlas& a = atlas(ctx);
    std::vector<uint8_t> out;
    for (int32_t q = first; q < quads(ctx); q++) {
        const kiv_vertex* v = &ctx->draw.vertices[4 * q];
        const int32_t x = (int32_t)lroundf(v[0].uv[0] * (float)a.width), y = (int32_t)lroundf(v[0].uv[1] * (float)a.height);
        const int32_t w = (int32_t)lroundf(v[2].pos[0] - v[0].pos[0]), h = (int32_t)lroundf(v[2].pos[1] - v[0].pos[1]);
        out.push_back(0xEE); // quad separator
        for (int32_t row = 0; row < h; row++)
            for (int32_t col = 0; col < w; col++) out.push_back(a.pixels[(int64_t)(y + row) * a.width + x + col]);
    }
    return out;
}

// Every capital at one size, a size more each call: few font sizes, so the size of
// the text under test stays among the ones whose glyph places are kept.
void big_letters(kiv_ctx* ctx, float from) {
    static float more = 0;
    kiv_text_draw_n(ctx, 0, from + more++, 0, 0, kWhite, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", -1, 0);
}

// Where a glyph is drawn from is kept per font size between look-ups; whatever moves
// the glyphs in the atlas (growing mid-frame, repacking, a flush after overflow), a
// text drawn afterwards samples the very coverage it sampled before.
TEST(GlyphAtlas, TextSamplesItsOwnCoverageAfterTheAtlasChanges) {
    static const char* const kText = "Hello, Wave 42";
    const struct {
        const char* name;
        void (*change)(Harness& h); // runs inside a frame; may end it and begin another
    } kCases[] = {
        {"growth in the frame",
         [](Harness& h) {
             while (atlas(h.ctx()).width == 1024) big_letters(h.ctx(), 300);
         }},
        {"repack",
         [](Harness& h) {
             while (atlas(h.ctx()).width < 2048) big_letters(h.ctx(), 400);
             h.end();
             for (int i = 0; i < 620 && atlas(h.ctx()).width == 2048; i++) {
                 h.begin();
                 kiv_text_draw_n(h.ctx(), 0, 14, 0, 0, kWhite, kText, -1, 0);
                 h.end();
             }
             EXPECT_EQ(atlas(h.ctx()).width, 1024);
             h.begin();
         }},
        {"flush",
         [](Harness& h) {
             while (!atlas(h.ctx()).overflow) big_letters(h.ctx(), 1500);
             h.end();
             h.begin();
             EXPECT_EQ(atlas(h.ctx()).count, 0);
         }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Harness h;
        kiv_ctx* ctx = h.ctx();
        h.begin();
        kiv_text_draw_n(ctx, 0, 14, 0, 0, kWhite, kText, -1, 0);
        const int32_t glyphs = quads(ctx);
        const std::vector<uint8_t> before = sampled(ctx, 0);
        c.change(h);
        const int32_t first = quads(ctx);
        kiv_text_draw_n(ctx, 0, 14, 0, 0, kWhite, kText, -1, 0);
        EXPECT_EQ(quads(ctx) - first, glyphs);
        EXPECT_EQ(sampled(ctx, first), before);
        h.end();
    }
}

TEST(GlyphCache, SortByHeightBreaksTiesByIndex) {
    kiv_glyph_sort_key k[] = {{0, 5}, {1, 9}, {2, 5}, {3, 9}};
    qsort(k, 4, sizeof k[0], kiv_glyph_sort_by_height);
    const int32_t want[] = {1, 3, 0, 2};
    for (int i = 0; i < 4; i++) EXPECT_EQ(k[i].index, want[i]);
}

} // namespace
