// Text drawing: colours, the per-glyph colour hook, placement on device pixels, icons,
// the placing wrappers and the ellipsis cut.
#include "core/draw_internal.h"
#include "support/harness.h"
#include "text/internal.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

namespace {

using kivtest::Harness;

constexpr kiv_color kDrawWhite = 0xFFFFFFFFu;

int32_t draw_quads(kiv_ctx* ctx) { return ctx->draw.vertex_count / 4; }

struct HookCall {
    int32_t byte;
    float x, line_y;
};

struct HookLog {
    std::vector<HookCall> calls;
    int32_t hide_from = -1, hide_to = -1; // alpha 0 for bytes in [from, to]
    float lift = 0;                       // y offset handed back, logical pixels
};

kiv_color log_hook(kiv_ctx*, void* user, int32_t byte, float x, float line_y, float* y_offset, kiv_color color) {
    HookLog* log = (HookLog*)user;
    log->calls.push_back({byte, x, line_y});
    *y_offset = log->lift;
    return byte >= log->hide_from && byte <= log->hide_to ? 0u : color;
}

void set_hook(kiv_ctx* ctx, HookLog* log) {
    ctx->text.glyph_color_fn = log_hook;
    ctx->text.glyph_color_user = log;
}

TEST(TextDraw, ColoursThatDrawNothing) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    const kiv_color kNothing[] = {0x00FFFFFFu, KIV_COLOR_TOKEN(0), KIV_COLOR_TOKEN(35)};
    for (kiv_color c : kNothing) kiv_text_draw_n(ctx, 0, 14, 0, 0, c, "abc", -1, 0);
    EXPECT_EQ(draw_quads(ctx), 0);
    kiv_text_draw_n(ctx, 0, 14, 0, 0, KIV_COLOR_TOKEN(KIV_PAL_FOREGROUND), "abc", -1, 0);
    ASSERT_EQ(draw_quads(ctx), 3);
    EXPECT_EQ(ctx->draw.vertices[0].color, kiv_palette_get(ctx, KIV_PAL_FOREGROUND));
    EXPECT_EQ(ctx->draw.vertices[0].mode, (float)KIV_VERTEX_MODE_GLYPH);
    h.end();
}

TEST(TextDraw, LengthsAndTinyText) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    kiv_text_draw(ctx, 0, 14, 0, 0, kDrawWhite, "abc", -1, 0); // negative: nothing here
    kiv_text_draw(ctx, 0, 0.5f, 0, 0, kDrawWhite, "abc", 3, 0);
    kiv_text_draw(ctx, 0, 14, 0, 0, kDrawWhite, nullptr, 3, 0);
    EXPECT_EQ(draw_quads(ctx), 0);
    kiv_text_draw_n(ctx, 0, 14, 0, 0, kDrawWhite, "abc", -1, 0); // negative: up to the NUL
    EXPECT_EQ(draw_quads(ctx), 3);
    h.end();
}

TEST(TextDraw, NonFiniteSizesAndPositionsDrawNothing) {
    const float inf = INFINITY, nan = NAN;
    struct Case {
        float size, x, y;
    } cases[] = {{inf, 0, 0},  {-inf, 0, 0}, {nan, 0, 0},    {14, inf, 0},  {14, nan, 0},
                 {14, -inf, 0}, {14, 1e37f, 0}, {14, 0, nan}, {14, 0, inf}, {14, 0, -inf}};
    for (const Case& c : cases) {
        Harness h;
        kiv_ctx* ctx = h.ctx();
        kiv_ctx_set_display(ctx, 800, 600, 4.0f);
        h.begin();
        kiv_text_draw_n(ctx, 0, c.size, c.x, c.y, kDrawWhite, "abc", -1, 0);
        EXPECT_EQ(draw_quads(ctx), 0) << c.size << " " << c.x << " " << c.y;
        h.end();
    }
    // The same sizes reach the drawing through text items.
    for (float size : {inf, nan}) {
        Harness h;
        h.begin();
        kiv_item_text(h.ctx(), "abc", 0, size, kDrawWhite, 0);
        kiv_item_text(h.ctx(), "wrapped text", 0, size, kDrawWhite, 1);
        h.end();
    }
}

TEST(TextDraw, NewlineDrawsOnOneLine) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    HookLog log;
    h.begin();
    set_hook(ctx, &log);
    kiv_text_draw_n(ctx, 0, 14, 10, 20, kDrawWhite, "ab\ncd", -1, 0);
    ctx->text.glyph_color_fn = nullptr;
    EXPECT_EQ(draw_quads(ctx), 4);
    ASSERT_EQ(log.calls.size(), 4u);
    kiv_glyph_iter it;
    kiv_glyph_iter_init(&it, ctx, 0, 14, 0, "x", 1);
    EXPECT_FLOAT_EQ(log.calls[2].x, 10 + kiv_text_measure(ctx, 0, 14, "ab", 2, 0) + it.tracking);
    EXPECT_EQ(log.calls[2].byte, 3);
    h.end();
}

// The draw list's arrays as bytes, to compare two ways of drawing the same thing.
struct DrawListCopy {
    std::vector<uint8_t> vertices, indices, commands;
    explicit DrawListCopy(const kiv_ctx* ctx)
        : vertices((const uint8_t*)ctx->draw.vertices,
                   (const uint8_t*)(ctx->draw.vertices + ctx->draw.vertex_count)),
          indices((const uint8_t*)ctx->draw.indices, (const uint8_t*)(ctx->draw.indices + ctx->draw.index_count)),
          commands((const uint8_t*)ctx->draw.commands,
                   (const uint8_t*)(ctx->draw.commands + ctx->draw.command_count)) {}
    bool operator==(const DrawListCopy&) const = default;
};

// The draw list of a frame drawn twice: after `setup`, `draw` once with no colour
// hook and once with the logging hook, which changes nothing.
template <typename Setup, typename Draw>
std::vector<DrawListCopy> both_ways(Harness& h, HookLog* log, Setup&& setup, Draw&& draw) {
    std::vector<DrawListCopy> ways;
    for (bool hook : {false, true}) {
        h.begin();
        setup();
        if (hook) set_hook(h.ctx(), log);
        draw();
        h.ctx()->text.glyph_color_fn = nullptr;
        ways.emplace_back(h.ctx());
        h.end();
    }
    return ways;
}

// Text drawn without a colour hook writes its glyphs as one run; with a hook that
// changes nothing each glyph goes in alone. Both must leave the same draw list,
// whatever clip, transform or command came before.
TEST(TextDraw, GlyphRunsEqualGlyphByGlyph) {
    struct Case {
        const char* name;
        kiv_rect clip; // w 0: none
        float scale;   // 1: no transform
        bool box_first; // a textured box before the text, so the text starts a command
        const char* second = "and a second run";
    };
    // Longer than the first frame's vertex and index arrays hold: they grow mid-run.
    const std::string long_run = std::string(60, 'x') + " Wave of glyphs" + std::string(60, 'A');
    const Case cases[] = {
        {"plain", {0, 0, 0, 0}, 1, false},
        {"first glyphs clipped away", {40, 0, 300, 100}, 1, false},
        {"last glyphs clipped away", {0, 0, 30, 100}, 1, false},
        {"all clipped away", {500, 500, 10, 10}, 1, true},
        {"scaled", {0, 0, 0, 0}, 1.5f, false},
        {"after a textured box", {0, 0, 0, 0}, 1, true},
        {"after a textured box, clipped", {25, 0, 300, 100}, 1, true},
        {"a run longer than the arrays", {0, 0, 0, 0}, 1, false, long_run.c_str()},
        {"a long run, scaled and clipped", {0, 0, 900, 100}, 0.5f, false, long_run.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        kiv_ctx* ctx = h.ctx();
        HookLog log;
        std::vector<DrawListCopy> ways = both_ways(h, &log, [&] {
            if (c.box_first) {
                const kiv_color colors[4] = {kDrawWhite, kDrawWhite, kDrawWhite, kDrawWhite};
                kiv_draw_box(ctx, 20, 20, 10, 10, 1, nullptr, 0, KIV_VERTEX_MODE_IMAGE, colors, 0, 7, nullptr);
            }
            if (c.clip.w > 0) kiv_draw_push_clip(ctx, c.clip);
            if (c.scale != 1) kiv_draw_push_transform(ctx, c.scale, 0, 0, 1, 3, 4);
        }, [&] {
            kiv_text_draw_n(ctx, 0, 14, 10, 20, kDrawWhite, "Wave of glyphs", -1, 0);
            kiv_text_draw_n(ctx, 0, 14, 10, 40, kDrawWhite, c.second, -1, 0);
            if (c.scale != 1) kiv_draw_pop_transform(ctx);
            if (c.clip.w > 0) kiv_draw_pop_clip(ctx);
        });
        EXPECT_FALSE(log.calls.empty());
        EXPECT_TRUE(ways[0] == ways[1]);
    }
}

// Texts whose printable ASCII is drawn from the size's strip between glyphs that are
// not (other scripts, icons, tabs, missing glyphs, kerning across them): drawn as a
// run and glyph by glyph, the draw lists are the same.
TEST(TextDraw, MixedTextRunsEqualGlyphByGlyph) {
    const struct {
        const char* text;
        int32_t font;
        int tabular;
    } kCases[] = {
        {"AVATAR \xC3\x89t\xC3\xA9 Wave", KIV_FONT_REGULAR, 0},
        {"To\xE2\x86\x90Vo\tTy\x01AV", KIV_FONT_MEDIUM, 0},
        {"icon \xEE\x81\xAE" "A then 7.41 $", KIV_FONT_REGULAR, 1},
        {"mono: x = f(y) \xE2\x86\x90 12", KIV_FONT_MONO, 0},
        {"\xEE\x81\xAE\xEE\x81\xAF", KIV_FONT_ICON, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        Harness h;
        kiv_ctx* ctx = h.ctx();
        HookLog log;
        std::vector<DrawListCopy> ways = both_ways(h, &log, [] {}, [&] {
            kiv_text_draw_n(ctx, c.font, 15.5f, 10.3f, 20, kDrawWhite, c.text, -1, c.tabular);
        });
        EXPECT_FALSE(ways[0].vertices.empty());
        EXPECT_TRUE(ways[0] == ways[1]);
    }
}

// A colour hook may draw text itself, in more sizes than the strips of printable
// ASCII keep: the run it was called for must come out the same as without it.
TEST(TextDraw, HookDrawingOtherSizesLeavesTheRunAsItWas) {
    struct Ways {
        static void draw_other_sizes(kiv_ctx* ctx) {
            for (int size = 20; size < 32; size++) kiv_text_draw_n(ctx, 0, (float)size, -900, -900, kDrawWhite, "xA", -1, 0);
        }
        static kiv_color hook(kiv_ctx* ctx, void* user, int32_t, float, float, float*, kiv_color color) {
            if (user) {
                ctx->text.glyph_color_fn = nullptr;
                draw_other_sizes(ctx);
                ctx->text.glyph_color_fn = hook;
            }
            return color;
        }
    };
    const char* kText = "Wave of glyphs AV";
    std::vector<DrawListCopy> ways;
    for (int way = 0; way < 3; way++) { // no hook, a hook that draws nothing, one that draws
        Harness h;
        kiv_ctx* ctx = h.ctx();
        h.begin(); // every glyph cached first, so the atlas stays as it is below
        Ways::draw_other_sizes(ctx);
        kiv_text_draw_n(ctx, 0, 14, 10, 20, kDrawWhite, kText, -1, 0);
        h.end();
        h.begin();
        if (way > 0) {
            ctx->text.glyph_color_fn = Ways::hook;
            ctx->text.glyph_color_user = way == 2 ? ctx : nullptr;
        }
        kiv_text_draw_n(ctx, 0, 14, 10, 20, kDrawWhite, kText, -1, 0);
        ctx->text.glyph_color_fn = nullptr;
        ways.emplace_back(ctx);
        h.end();
    }
    EXPECT_GT(ways[0].vertices.size(), 0u);
    EXPECT_TRUE(ways[1] == ways[0]);
    EXPECT_TRUE(ways[2] == ways[0]);
}

// A colour hook that draws a textured box (a command of its own) and then takes
// itself away: the glyphs after it go in as a run, in a command after the box's, and
// every command still owns the indices that follow the one before.
TEST(TextDraw, HookThatDrawsAndStepsAsideKeepsCommandsInOrder) {
    struct Aside {
        static kiv_color hook(kiv_ctx* ctx, void*, int32_t, float, float, float*, kiv_color color) {
            const kiv_color colors[4] = {kDrawWhite, kDrawWhite, kDrawWhite, kDrawWhite};
            kiv_draw_box(ctx, 200, 200, 10, 10, 1, nullptr, 0, KIV_VERTEX_MODE_IMAGE, colors, 0, 7, nullptr);
            ctx->text.glyph_color_fn = nullptr;
            return color;
        }
    };
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    kiv_text_draw_n(ctx, 0, 14, 10, 20, kDrawWhite, "first", -1, 0); // the last command takes glyphs
    ctx->text.glyph_color_fn = Aside::hook;
    kiv_text_draw_n(ctx, 0, 14, 10, 40, kDrawWhite, "Wave of glyphs", -1, 0);
    const kiv_draw_list& d = ctx->draw;
    ASSERT_EQ(d.command_count, 3);
    EXPECT_EQ(d.commands[1].texture, 7u);
    EXPECT_EQ(d.commands[2].texture, 0u);
    uint32_t next = 0;
    for (int32_t c = 0; c < d.command_count; c++) {
        EXPECT_EQ(d.commands[c].first_index, next) << c;
        next += d.commands[c].index_count;
    }
    EXPECT_EQ(next, (uint32_t)d.index_count);
    EXPECT_EQ(draw_quads(ctx), 5 + 1 + 12); // "first", the box, the glyphs of the second run
    h.end();
}

TEST(TextDraw, MeasuredWidthEqualsDrawnAdvance) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    HookLog log;
    h.begin();
    set_hook(ctx, &log);
    // A tabular digit takes no kerning, so it starts exactly where the text before it ends.
    const char* kTexts[] = {"AVATAR Wave", "Tiny office", "\xC3\x89t\xC3\xA9 \xE2\x86\x92 fin", "a\xEE\x81\xAE" "b"};
    for (const char* t : kTexts) {
        log.calls.clear();
        std::string s = std::string(t) + "0";
        kiv_text_draw_n(ctx, 0, 15, 7.25f, 0, kDrawWhite, s.c_str(), -1, 1);
        ASSERT_FALSE(log.calls.empty());
        EXPECT_EQ(log.calls.back().byte, (int32_t)strlen(t));
        EXPECT_FLOAT_EQ(log.calls.back().x, 7.25f + kiv_text_measure(ctx, 0, 15, t, -1, 1)) << t;
    }
    ctx->text.glyph_color_fn = nullptr;
    h.end();
}

TEST(TextDraw, HookHidesAndLiftsSingleGlyphs) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    kiv_text_draw_n(ctx, 0, 14, 0, 0, kDrawWhite, "abcdefgh", -1, 0);
    std::vector<kiv_vertex> plain(ctx->draw.vertices, ctx->draw.vertices + ctx->draw.vertex_count);
    HookLog log;
    log.hide_from = 3;
    log.hide_to = 5;
    set_hook(ctx, &log);
    ctx->text.glyph_color_base = 0;
    int32_t before = ctx->draw.vertex_count;
    kiv_text_draw_n(ctx, 0, 14, 0, 0, kDrawWhite, "abcdefgh", -1, 0);
    ASSERT_EQ((ctx->draw.vertex_count - before) / 4, 5);
    const int32_t kept[] = {0, 1, 2, 6, 7};
    for (int i = 0; i < 5; i++)
        EXPECT_FLOAT_EQ(ctx->draw.vertices[before + 4 * i].pos[0], plain[4 * kept[i]].pos[0]);
    // A y offset moves glyphs down by whole device pixels; the base shifts byte indices.
    log.calls.clear();
    log.hide_from = -1;
    log.lift = 2.4f;
    ctx->text.glyph_color_base = 100;
    ctx->text.glyph_color_line_y = 33;
    before = ctx->draw.vertex_count;
    kiv_text_draw_n(ctx, 0, 14, 0, 0, kDrawWhite, "a", -1, 0);
    EXPECT_FLOAT_EQ(ctx->draw.vertices[before].pos[1], plain[0].pos[1] + 2);
    EXPECT_EQ(log.calls[0].byte, 100);
    EXPECT_EQ(log.calls[0].line_y, 33);
    ctx->text.glyph_color_fn = nullptr;
    h.end();
}

TEST(TextDraw, IconInALabelSitsOnTheCapHeight) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    kiv_text_draw_n(ctx, 0, 14, 0, 0, kDrawWhite, "H\xEE\x81\xAE", -1, 0);
    h.end();
    const kiv_glyph_atlas& a = ctx->text.atlas;
    ASSERT_EQ(a.count, 2);
    const kiv_glyph_cache_entry& icon = a.entries[1];
    EXPECT_EQ(icon.size_q, (int32_t)(4 * 14 * 1.15f + 0.5f)); // 16.1 px
    const kiv_font& f = ctx->text.fonts.data[0];
    float baseline = f.ascent * 14;
    float icon_baseline = roundf(16.1f * 0.5f + baseline - f.cap_height * 14 * 0.5f);
    const kiv_vertex* q = &ctx->draw_data.vertices[4];
    EXPECT_FLOAT_EQ(q[0].pos[1], icon_baseline + icon.y0);
    EXPECT_FLOAT_EQ(ctx->draw_data.vertices[0].pos[1], roundf(baseline) + a.entries[0].y0);
}

TEST(TextDraw, AlignedAndIconPlacement) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    HookLog log;
    h.begin();
    set_hook(ctx, &log);
    kiv_text_draw_aligned(ctx, 0, 14, 100, 50, 2, kDrawWhite, "Wave0", 1);
    float w = kiv_text_measure_cstr(ctx, 0, 14, "Wave0", 1);
    kiv_glyph_iter it;
    kiv_glyph_iter_init(&it, ctx, 0, 14, 1, "0", 1);
    kiv_glyph_next(&it);
    EXPECT_FLOAT_EQ(log.calls.back().x + it.advance, 100.0f); // the last advance ends at x
    EXPECT_FLOAT_EQ(log.calls[0].x, 100 - w);
    log.calls.clear();
    kiv_text_draw_aligned(ctx, 0, 14, 100, 50, 1, kDrawWhite, "ab", 0);
    EXPECT_FLOAT_EQ(log.calls[0].x, 100 - kiv_text_measure_cstr(ctx, 0, 14, "ab", 0) / 2);
    ctx->text.glyph_color_fn = nullptr;
    int32_t before = draw_quads(ctx);
    kiv_text_draw_aligned(ctx, 0, 14, 100, 50, 0, kDrawWhite, nullptr, 0);
    kiv_text_draw_icon(ctx, nullptr, kiv_rect{0, 0, 20, 20}, 16, kDrawWhite);
    EXPECT_EQ(draw_quads(ctx), before);
    kiv_text_draw_icon(ctx, "\xEE\x81\xAE", kiv_rect{0, 0, 40, 40}, 16, kDrawWhite);
    EXPECT_EQ(draw_quads(ctx), before + 1);
    h.end();
}

TEST(TextFit, CutsWithAnEllipsis) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    HookLog log;
    h.begin();
    set_hook(ctx, &log);
    float ell = kiv_text_measure_cstr(ctx, 0, 14, "\xE2\x80\xA6", 0);
    float max = kiv_text_measure_cstr(ctx, 0, 14, "Hello ", 0) + ell + 0.05f;
    kiv_text_draw_fit(ctx, 0, 14, 10, 0, max, kDrawWhite, "Hello world", -1, 0);
    EXPECT_EQ(draw_quads(ctx), 6);    // H e l l o and the ellipsis
    EXPECT_EQ(log.calls.size(), 5u); // the hook is off for the ellipsis
    // The ellipsis follows "Hello" without the space.
    kiv_glyph_iter it;
    kiv_glyph_iter_init(&it, ctx, 0, 14, 0, "\xE2\x80\xA6", 3);
    kiv_glyph_next(&it);
    const kiv_glyph_cache_entry* e = nullptr;
    for (int32_t i = 0; i < ctx->text.atlas.count; i++)
        if ((int32_t)ctx->text.atlas.entries[i].glyph == it.glyph) e = &ctx->text.atlas.entries[i];
    ASSERT_NE(e, nullptr);
    float dx = (10 + kiv_text_measure_cstr(ctx, 0, 14, "Hello", 0) + it.x_offset);
    EXPECT_FLOAT_EQ(ctx->draw.vertices[20].pos[0], floorf(dx) + e->x0);
    ctx->text.glyph_color_fn = nullptr;
    // Too narrow for the ellipsis: nothing; wide enough: the whole text.
    kiv_text_draw_fit(ctx, 0, 14, 10, 0, ell - 0.1f, kDrawWhite, "Hello world", -1, 0);
    EXPECT_EQ(draw_quads(ctx), 6);
    kiv_text_draw_fit_regular(ctx, 14, 10, 0, 500, kDrawWhite, "Hello world", -1, 0);
    EXPECT_EQ(draw_quads(ctx), 16);
    kiv_text_draw_fit_medium(ctx, 14, 10, 0, 500, kDrawWhite, "Hi", 2);
    EXPECT_EQ(draw_quads(ctx), 18);
    h.end();
}

} // namespace
