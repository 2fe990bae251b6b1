// Progress bars, meters and skeletons: the clamped fill and its smallest width, the
// percentage text, the header rows, the positional springs, meter tones, the dithered
// bar's stepping wake-ups, mirroring, and the skeletons' shared shimmer and its
// stillness with animations off.
#include "support/ui.h"

#include <math.h>

#include <string>
#include <vector>

using kivtest::Ui;
using kivtest::children;
using kivtest::slot;
using kivtest::text_of;

namespace {

constexpr float kProgressWidth = 400.0f;

// A context 400 px wide whose frames last a quarter of a second, so the clock reads
// exact binary fractions.
struct Bar : Ui {
    explicit Bar(const kiv_ctx_options* o = nullptr) : Ui(o) { kiv_ctx_set_display(ctx(), kProgressWidth, 300.0f, 1.0f); }
};

// Options of a context laid out left to right, or right to left.
kiv_ctx_options directed(int rtl) {
    kiv_ctx_options o{};
    o.text_direction = rtl ? KIV_DIRECTION_RTL : KIV_DIRECTION_LTR;
    return o;
}

// The items drawn by a callback, in push order.
std::vector<const kiv_item*> progress_drawn_by(kiv_ctx* ctx, kiv_item_draw_fn fn) {
    std::vector<const kiv_item*> out;
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->draw == fn) out.push_back(it);
    return out;
}

const kiv_progress_draw_data& record_of(const kiv_item* bar) { return *(const kiv_progress_draw_data*)bar->draw_data; }

// The texts of the frame, in push order.
std::vector<std::string> texts(kiv_ctx* ctx) {
    std::vector<std::string> out;
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->flags & KIV_ITEM_TEXT) out.push_back(text_of(it));
    return out;
}

// The horizontal span of a dithered quad, from its vertices (the probe's rectangle of a
// dither quad is its clip).
struct Span {
    float x, w;
};

Span span_of(const kiv_draw_data* dd, const kivtest::DrawnQuad& q) {
    float lo = dd->vertices[q.first_vertex].pos[0], hi = lo;
    for (int32_t k = 1; k < 4; k++) {
        lo = fminf(lo, dd->vertices[q.first_vertex + k].pos[0]);
        hi = fmaxf(hi, dd->vertices[q.first_vertex + k].pos[0]);
    }
    return {lo, hi - lo};
}

// ---- Progress -----------------------------------------------------------------------

// The fill box for fractions worked by hand: a 400 x 6 bar fills 400 x p, at least its
// height, clamped to the track; below 0 and not a number draw only the track.
TEST(Progress, FillWidthsAndClamping) {
    struct Case {
        float fraction;
        float fill; // px, 0: no fill
    };
    const Case cases[] = {{-1.0f, 0}, {0.0f, 0}, {0.01f, 6}, {0.25f, 100}, {1.0f, 400}, {1.5f, 400}, {NAN, 0}};
    for (const Case& c : cases) {
        Bar ui;
        kiv_ctx* ctx = ui.ctx();
        const kiv_draw_data* dd = ui.frame([&] { kiv_progress(ctx, c.fraction, nullptr); });
        const auto quads = kivtest::drawn_quads(dd);
        SCOPED_TRACE(c.fraction);
        ASSERT_NE(kivtest::box_at(quads, 0, 0, kProgressWidth, 6), nullptr) << "the track";
        const auto fills = kivtest::boxes_with_color(quads, slot(ctx, KIV_PAL_PRIMARY));
        if (c.fill == 0) {
            EXPECT_TRUE(fills.empty());
            continue;
        }
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_NEAR(fills[0].x, 0.0f, 0.01f);
        EXPECT_NEAR(fills[0].w, c.fill, 0.01f);
        EXPECT_NEAR(fills[0].radii[0], 3.0f, 0.01f);
    }
}

// The percentage is of the fraction as passed, rounded half away from zero; not a
// number shows 0 and values past the int range stop at its end.
TEST(Progress, PercentageText) {
    struct Case {
        float fraction;
        const char* text;
    };
    const Case cases[] = {{0.0f, "0%"},     {0.005f, "1%"},       {0.424f, "42%"},          {1.0f, "100%"},
                          {1.5f, "150%"},   {-1.0f, "-100%"},     {NAN, "0%"},              {3e7f, "2147483647%"},
                          {-3e7f, "-2147483648%"}, {INFINITY, "2147483647%"}};
    for (const Case& c : cases) {
        Bar ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_progress_options o{};
        o.label = "Upload##a";
        o.show_value = 1;
        ui.frame([&] { kiv_progress(ctx, c.fraction, &o); });
        EXPECT_EQ(texts(ctx), (std::vector<std::string>{"Upload", c.text})) << c.fraction;
    }
}

// With a header the bar sits in a column under a row of label, spacer and value; an
// indeterminate bar shows the label without a percentage.
TEST(Progress, HeaderRowAndBarRules) {
    Bar ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_progress_options o{};
    o.label = "Sync";
    o.show_value = 1;
    o.indeterminate = 1;
    o.width = {KIV_SIZE_FIXED, 200};
    ui.frames(2, [&] { kiv_progress(ctx, 0.5f, &o); });
    EXPECT_EQ(texts(ctx), std::vector<std::string>{"Sync"});
    const kiv_item* column = kiv_item_at(ctx, kiv_item_at(ctx, 0)->first_child);
    EXPECT_EQ(column->width.mode, KIV_SIZE_FIXED);
    EXPECT_FLOAT_EQ(column->w, 200.0f);
    EXPECT_FLOAT_EQ(column->gap, 8.0f);
    const auto parts = children(ctx, column);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]->dir, KIV_ROW);
    const kiv_item* label = children(ctx, parts[0])[0];
    EXPECT_EQ(label->text_color, slot(ctx, KIV_PAL_FOREGROUND));
    EXPECT_FLOAT_EQ(label->line_height, 1.3f);
    EXPECT_EQ(parts[1]->draw, kiv_progress_draw);
    EXPECT_EQ(parts[1]->align_self, KIV_ALIGN_STRETCH);
    EXPECT_FLOAT_EQ(parts[1]->w, 200.0f);

    // Without a header a given width is the bar's own and keeps it; a dithered bar is 8 high.
    kiv_progress_options bare{};
    bare.width = {KIV_SIZE_FIXED, 120};
    bare.dither = 1;
    ui.frames(2, [&] { kiv_progress(ctx, 0.5f, &bare); });
    const kiv_item* bar = progress_drawn_by(ctx, kiv_progress_draw).at(0);
    EXPECT_EQ(bar->align_self, KIV_ALIGN_NATURAL);
    EXPECT_FLOAT_EQ(bar->w, 120.0f);
    EXPECT_FLOAT_EQ(bar->h, 8.0f);
    kiv_progress_options tall{};
    tall.height = 12;
    ui.frames(2, [&] { kiv_progress(ctx, 0.5f, &tall); });
    EXPECT_FLOAT_EQ(progress_drawn_by(ctx, kiv_progress_draw).at(0)->h, 12.0f);
}

// Fill colours: a tone's colour, else the primary slot; dithered, the accent when the
// theme has one, else the foreground.
TEST(Progress, FillColours) {
    for (int32_t accent : {0, 2}) {
        kiv_ctx_options co{};
        co.accent = accent;
        Bar ui(&co);
        kiv_ctx* ctx = ui.ctx();
        struct Case {
            int32_t tone;
            uint8_t dither;
            kiv_color fill;
        };
        const Case cases[] = {
            {KIV_TONE_NEUTRAL, 0, slot(ctx, KIV_PAL_PRIMARY)},
            {KIV_TONE_SUCCESS, 0, kiv_theme_tone_color(ctx, KIV_TONE_SUCCESS)},
            {KIV_TONE_DANGER, 1, kiv_theme_tone_color(ctx, KIV_TONE_DANGER)},
            {KIV_TONE_NEUTRAL, 1, slot(ctx, accent ? KIV_PAL_ACCENT : KIV_PAL_FOREGROUND)},
        };
        for (const Case& c : cases) {
            kiv_progress_options o{};
            o.tone = c.tone;
            o.dither = c.dither;
            ui.frame([&] { kiv_progress(ctx, 0.5f, &o); });
            const kiv_progress_draw_data& d = record_of(progress_drawn_by(ctx, kiv_progress_draw).at(0));
            EXPECT_EQ(d.fill, c.fill) << "accent " << accent << " tone " << c.tone << " dither " << (int)c.dither;
            EXPECT_EQ(d.track, slot(ctx, KIV_PAL_TRACK));
        }
    }
}

// The fill springs toward a new fraction; two bars of one label keep their own springs.
TEST(Progress, PositionalSpringsAnimateApart) {
    Bar ui;
    kiv_ctx* ctx = ui.ctx();
    float first = 0.2f, second = 0.8f;
    auto body = [&] {
        kiv_progress(ctx, first, nullptr);
        kiv_progress(ctx, second, nullptr);
    };
    auto shown = [&](int k) { return record_of(progress_drawn_by(ctx, kiv_progress_draw).at((size_t)k)).shown; };
    ui.frames(3, body);
    EXPECT_FLOAT_EQ(shown(0), 0.2f);
    EXPECT_FLOAT_EQ(shown(1), 0.8f);
    first = 0.6f;
    ui.frame(body);
    EXPECT_GT(shown(0), 0.2f);
    EXPECT_LT(shown(0), 0.6f);
    EXPECT_FLOAT_EQ(shown(1), 0.8f);
    EXPECT_TRUE(kiv_ctx_wants_frame(ctx));
    ui.frames(90, body);
    EXPECT_NEAR(shown(0), 0.6f, 1e-3f);
    EXPECT_FLOAT_EQ(shown(1), 0.8f);
}

// In a right-to-left layout the fill grows from the right edge.
TEST(Progress, RightToLeftFillsFromTheRight) {
    const kiv_ctx_options co = directed(1);
    Bar ui(&co);
    kiv_ctx* ctx = ui.ctx();
    const kiv_draw_data* dd = ui.frame([&] { kiv_progress(ctx, 0.25f, nullptr); });
    const auto fills = kivtest::boxes_with_color(kivtest::drawn_quads(dd), slot(ctx, KIV_PAL_PRIMARY));
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_NEAR(fills[0].x, 300.0f, 0.01f);
    EXPECT_NEAR(fills[0].w, 100.0f, 0.01f);
}

// A part-way dithered bar steps its pattern ten times a second: it asks for a wake-up
// at the next tenth and no frames; at 0 and 1, or with animations off, it asks for none.
TEST(Progress, DitheredBarWakesAtTheNextTenth) {
    struct Case {
        float fraction;
        bool animated;
        float wake;  // seconds, -1: none
        float phase; // cells
    };
    // At 1.28125 s the next tenth is 1.3 s: 0.01875 s ahead, and floor(12.8125) mod 8 = 4.
    const Case cases[] = {{0.5f, true, 0.01875f, 4}, {0.0f, true, -1, 0}, {1.0f, true, -1, 0}, {0.5f, false, -1, 0}};
    for (const Case& c : cases) {
        Bar ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_anim_set_off(ctx, !c.animated);
        kiv_progress_options o{};
        o.dither = 1;
        auto body = [&] { kiv_progress(ctx, c.fraction, &o); };
        ui.frames(5, body, 0.25f);
        ui.frame(body, 0.03125f);
        SCOPED_TRACE(c.fraction);
        EXPECT_DOUBLE_EQ(kiv_ctx_time(ctx), 1.28125);
        EXPECT_NEAR(kiv_ctx_wake_delay(ctx), c.wake, 1e-5f);
        EXPECT_FALSE(kiv_ctx_wants_frame(ctx));
        EXPECT_FLOAT_EQ(record_of(progress_drawn_by(ctx, kiv_progress_draw).at(0)).dither_phase, c.phase);
    }
}

// The dithered fill covers whole pixel pairs from the leading edge with the phase
// against its growth, and its glow runs 60 px past the end.
TEST(Progress, DitheredFillAndGlow) {
    for (int rtl : {0, 1}) {
        const kiv_ctx_options co = directed(rtl);
        Bar ui(&co);
        kiv_ctx* ctx = ui.ctx();
        kiv_progress_options o{};
        o.dither = 1;
        ui.frames(5, [&] { kiv_progress(ctx, 0.3f, &o); }, 0.25f);
        const kiv_draw_data* dd = ui.frame([&] { kiv_progress(ctx, 0.3f, &o); }, 0.03125f);
        kivtest::QuadQuery q;
        q.mode = KIV_VERTEX_MODE_DITHER;
        const auto quads = kivtest::find_quads(kivtest::drawn_quads(dd), q);
        ASSERT_EQ(quads.size(), 2u) << rtl;
        // 0.3 x 400 = 120 px of fill, then the glow from level min(1, 20 x 0.3) = 1 down to 0.
        const float fill_x = rtl ? 280.0f : 0.0f, glow_x = rtl ? 220.0f : 120.0f;
        EXPECT_NEAR(span_of(dd, quads[0]).x, fill_x, 0.01f);
        EXPECT_NEAR(span_of(dd, quads[0]).w, 120.0f, 0.01f);
        EXPECT_NEAR(span_of(dd, quads[1]).x, glow_x, 0.01f);
        EXPECT_NEAR(span_of(dd, quads[1]).w, 60.0f, 0.01f);
        // The glow's level falls from 1 at the fill's end (vertex alpha 255) to 0 away from it.
        for (int32_t k = 0; k < 4; k++) {
            const kiv_vertex& g = dd->vertices[quads[1].first_vertex + k];
            const bool at_fill = fabsf(g.pos[0] - (rtl ? 280.0f : 120.0f)) < 1.0f;
            EXPECT_EQ(g.color >> 24, at_fill ? 255u : 0u);
        }
        // The pattern's first cell: the phase (4 cells) is taken off in a left-to-right bar.
        const kiv_vertex& v = dd->vertices[quads[0].first_vertex];
        const float u_at_origin = v.uv[0] - (v.pos[0] - 0.0f) / 2.0f;
        EXPECT_NEAR(u_at_origin, rtl ? 4.0f : -4.0f, 1e-3f);
    }
}

// The indeterminate sweep: a segment 0.35 x the width at smoothstep of the clock, clipped
// to the bar and asking for frames; mirrored right to left.
TEST(Progress, IndeterminateSweep) {
    for (int rtl : {0, 1}) {
        const kiv_ctx_options co = directed(rtl);
        Bar ui(&co);
        kiv_ctx* ctx = ui.ctx();
        kiv_progress_options o{};
        o.indeterminate = 1;
        // At 0.5 s, u = 0.375 and smoothstep(u) = 0.31640625: left = 0.3164 x 540 - 140.
        ui.frames(2, [&] { kiv_progress(ctx, 0.0f, &o); }, 0.25f);
        const kiv_draw_data* dd = ui.frame([&] { kiv_progress(ctx, 0.0f, &o); }, 0.0f);
        const auto fills = kivtest::boxes_with_color(kivtest::drawn_quads(dd), slot(ctx, KIV_PAL_PRIMARY));
        ASSERT_EQ(fills.size(), 1u);
        const float left = 0.31640625f * 540.0f - 140.0f;
        EXPECT_NEAR(fills[0].x, rtl ? kProgressWidth - left - 140.0f : left, 0.01f);
        EXPECT_NEAR(fills[0].w, 140.0f, 0.01f);
        EXPECT_TRUE(kiv_ctx_wants_frame(ctx));
        EXPECT_NEAR(dd->commands[dd->command_count - 1].clip[2], kProgressWidth, 0.5f);
    }
}

// ---- Meter ----------------------------------------------------------------------------

TEST(Meter, HeaderTonesAndEmptyMaximum) {
    struct Case {
        float value, max;
        const char* unit;
        const char* header;
        int32_t tone;
        bool fill;
    };
    const Case cases[] = {{50, 100, "GB", "50 / 100 GB", KIV_TONE_NEUTRAL, true},
                          {80, 100, "GB", "80 / 100 GB", KIV_TONE_WARNING, true},
                          {95, 100, nullptr, "95 / 100 ", KIV_TONE_DANGER, true},
                          {1.5f, 0, "x", "1.5 / 0 x", KIV_TONE_NEUTRAL, false}};
    for (const Case& c : cases) {
        Bar ui;
        kiv_ctx* ctx = ui.ctx();
        const kiv_draw_data* dd = ui.frame([&] { kiv_meter(ctx, "Storage", c.value, c.max, c.unit); });
        SCOPED_TRACE(c.header);
        EXPECT_EQ(texts(ctx), (std::vector<std::string>{"Storage", c.header}));
        const kiv_color fill = c.tone ? kiv_theme_tone_color(ctx, c.tone) : slot(ctx, KIV_PAL_PRIMARY);
        EXPECT_EQ(record_of(progress_drawn_by(ctx, kiv_progress_draw).at(0)).fill, fill);
        EXPECT_EQ(kivtest::boxes_with_color(kivtest::drawn_quads(dd), fill).empty(), !c.fill);
    }
}

// Each meter's bar keeps its spring in a scope of its label.
TEST(Meter, BarsOfTwoMetersKeepTheirOwnSprings) {
    Bar ui;
    kiv_ctx* ctx = ui.ctx();
    float cpu = 10;
    auto body = [&] {
        kiv_meter(ctx, "CPU", cpu, 100, "%");
        kiv_meter(ctx, "RAM", 40, 100, "%");
    };
    ui.frames(3, body);
    cpu = 90;
    ui.frame(body);
    const auto bars = progress_drawn_by(ctx, kiv_progress_draw);
    EXPECT_LT(record_of(bars.at(0)).shown, 0.9f);
    EXPECT_FLOAT_EQ(record_of(bars.at(1)).shown, 0.4f);
}

// ---- Skeletons ----------------------------------------------------------------------

// x of the shimmer band's middle column for each mesh drawn in the shimmer colour.
std::vector<float> band_middles(kiv_ctx* ctx, const kiv_draw_data* dd, kiv_color shimmer) {
    std::vector<float> out;
    const kiv_color resolved = kiv_color_resolve(ctx, shimmer);
    for (int32_t i = 0; i < dd->vertex_count; i++) {
        const kiv_vertex& v = dd->vertices[i];
        if (v.mode == (float)KIV_VERTEX_MODE_SOLID && v.color == resolved && v.pos[1] < dd->vertices[i + 1].pos[1])
            out.push_back(v.pos[0]);
    }
    return out;
}

TEST(Skeleton, SizesAndRadii) {
    Bar ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frames(2, [&] {
        kiv_skeleton(ctx, kiv_size_spec{KIV_SIZE_FIT, 0}, 0);
        kiv_skeleton(ctx, kiv_size_spec{KIV_SIZE_FIXED, 120}, 40);
        kiv_skeleton(ctx, kiv_size_spec{KIV_SIZE_FIXED, 60}, NAN);
    });
    const auto blocks = progress_drawn_by(ctx, kiv_skeleton_draw);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_FLOAT_EQ(blocks[0]->w, kProgressWidth);
    EXPECT_FLOAT_EQ(blocks[0]->h, 14.0f);
    EXPECT_FLOAT_EQ(blocks[0]->radii[0], 7.0f);
    EXPECT_EQ(blocks[1]->align_self, KIV_ALIGN_NATURAL);
    EXPECT_FLOAT_EQ(blocks[1]->w, 120.0f);
    EXPECT_FLOAT_EQ(blocks[1]->radii[3], 8.0f);
    EXPECT_FLOAT_EQ(blocks[2]->h, 14.0f);
    EXPECT_EQ(((const kiv_skeleton_draw_data*)blocks[0]->draw_data)->base, slot(ctx, KIV_PAL_PRESSED));
}

// At 0.8 s the band is half way (0.8 / 1.6): in a 400-px group it is 160 px wide and
// its middle at -160 + 720 x 0.5 + 80 = 280 for every block; a 200-px block alone
// sweeps its own width: -80 + 360 x 0.5 + 40 = 140.
TEST(Skeleton, GroupSharesOneShimmerAndAloneEachHasItsOwn) {
    Bar ui;
    kiv_ctx* ctx = ui.ctx();
    auto body = [&] {
        kiv_skeleton_group_begin(ctx, nullptr);
        kiv_skeleton(ctx, kiv_size_spec{KIV_SIZE_FIT, 0}, 0);
        kiv_skeleton(ctx, kiv_size_spec{KIV_SIZE_FIXED, 300}, 20);
        kiv_skeleton_group_end(ctx);
        kiv_skeleton(ctx, kiv_size_spec{KIV_SIZE_FIXED, 200}, 0);
    };
    ui.frames(3, body, 0.25f);
    const kiv_draw_data* dd = ui.frame(body, 0.05f);
    const kiv_color shimmer = kiv_color_scale_alpha(slot(ctx, KIV_PAL_FOREGROUND), 0.05f);
    const auto middles = band_middles(ctx, dd, shimmer);
    ASSERT_EQ(middles.size(), 3u);
    EXPECT_NEAR(middles[0], 280.0f, 0.01f);
    EXPECT_NEAR(middles[1], 280.0f, 0.01f);
    EXPECT_NEAR(middles[2], 140.0f, 0.01f);
    EXPECT_TRUE(kiv_ctx_wants_frame(ctx));
    // The group closed: the last block is not in it.
    const auto blocks = progress_drawn_by(ctx, kiv_skeleton_draw);
    const auto* in = (const kiv_skeleton_draw_data*)blocks[0]->draw_data;
    EXPECT_EQ(in->group, ((const kiv_skeleton_draw_data*)blocks[1]->draw_data)->group);
    EXPECT_NE(in->group, nullptr);
    EXPECT_EQ(((const kiv_skeleton_draw_data*)blocks[2]->draw_data)->group, nullptr);
}

// A dithered group steps 20 times a second: it wakes the host at the next step, and its
// blocks draw the same cells while the step holds.
TEST(Skeleton, DitheredGroupStepsTwentyTimesASecond) {
    Bar ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_skeleton_group_options o{};
    o.dither = 1;
    auto body = [&] {
        kiv_skeleton_group_begin(ctx, &o);
        kiv_skeleton(ctx, kiv_size_spec{KIV_SIZE_FIT, 0}, 0);
        kiv_skeleton(ctx, kiv_size_spec{KIV_SIZE_FIXED, 100}, 0);
        kiv_skeleton_group_end(ctx);
    };
    ui.frames(4, body, 0.25f);
    // 1.015625 s: step 20, the next at 1.05 s.
    const kiv_draw_data* dd = ui.frame(body, 0.015625f);
    EXPECT_NEAR(kiv_ctx_wake_delay(ctx), 0.034375f, 1e-5f);
    EXPECT_FALSE(kiv_ctx_wants_frame(ctx));
    const std::vector<kivtest::DrawnQuad> before = kivtest::drawn_quads(dd);
    dd = ui.frame(body, 0.015625f);
    const std::vector<kivtest::DrawnQuad> after = kivtest::drawn_quads(dd);
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); i++) {
        EXPECT_EQ(before[i].color, after[i].color);
        EXPECT_FLOAT_EQ(before[i].x, after[i].x);
        EXPECT_FLOAT_EQ(before[i].w, after[i].w);
    }
    // Both blocks' shimmer comes from the one phase: their cells line up on the group's grid.
    kivtest::QuadQuery q;
    q.mode = KIV_VERTEX_MODE_DITHER;
    const kiv_color shimmer = kiv_color_scale_alpha(slot(ctx, KIV_PAL_FOREGROUND), 0.14f);
    int32_t cells = 0;
    for (const kivtest::DrawnQuad& c : kivtest::find_quads(after, q)) {
        if (c.border != shimmer) continue;
        cells++;
        const Span s = span_of(dd, c);
        EXPECT_FLOAT_EQ(fmodf(s.x, 2.0f), 0.0f);
        EXPECT_FLOAT_EQ(fmodf(s.w, 2.0f), 0.0f);
    }
    EXPECT_GT(cells, 0);
}

// With animations off nothing moves: no band, no frames, no wake-ups, and the dithered
// band rests at 0.35 of the group.
TEST(Skeleton, StillWithAnimationsOff) {
    for (uint8_t dither : {0, 1}) {
        Bar ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_anim_set_off(ctx, 1);
        kiv_skeleton_group_options o{};
        o.dither = dither;
        auto body = [&] {
            kiv_skeleton_group_begin(ctx, &o);
            kiv_skeleton(ctx, kiv_size_spec{KIV_SIZE_FIT, 0}, 0);
            kiv_skeleton_group_end(ctx);
            kiv_skeleton(ctx, kiv_size_spec{KIV_SIZE_FIXED, 200}, 0);
        };
        ui.frames(3, body, 0.25f);
        const kiv_draw_data* first = ui.frame(body, 0.3f);
        const std::vector<kivtest::DrawnQuad> a = kivtest::drawn_quads(first);
        EXPECT_FALSE(kiv_ctx_wants_frame(ctx)) << (int)dither;
        EXPECT_EQ(kiv_ctx_wake_delay(ctx), -1.0f);
        const std::vector<kivtest::DrawnQuad> b = kivtest::drawn_quads(ui.frame(body, 0.7f));
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); i++) EXPECT_FLOAT_EQ(a[i].x, b[i].x);
        EXPECT_TRUE(band_middles(ctx, first, kiv_color_scale_alpha(slot(ctx, KIV_PAL_FOREGROUND), 0.05f)).empty());
    }
}

// Groups nest and restore the enclosing one; an end without a group closes nothing
// of the caller's, and a group left open does not leak into the next frame.
TEST(Skeleton, GroupsNestAndUnbalancedEndsAreHarmless) {
    Bar ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frames(2, [&] {
        kiv_skeleton_group_begin(ctx, nullptr);
        kiv_skeleton_group_begin(ctx, nullptr);
        kiv_skeleton(ctx, kiv_size_spec{KIV_SIZE_FIT, 0}, 0);
        kiv_skeleton_group_end(ctx);
        kiv_skeleton(ctx, kiv_size_spec{KIV_SIZE_FIT, 0}, 0);
        kiv_skeleton_group_end(ctx);
    });
    auto blocks = progress_drawn_by(ctx, kiv_skeleton_draw);
    const auto* inner = ((const kiv_skeleton_draw_data*)blocks[0]->draw_data)->group;
    const auto* outer = ((const kiv_skeleton_draw_data*)blocks[1]->draw_data)->group;
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->outer, outer);
    EXPECT_NE(outer, nullptr);

    kiv_box_options box{};
    ui.frame([&] {
        kiv_skeleton_group_begin(ctx, nullptr); // left open
    });
    ui.frame([&] {
        kiv_column_begin(ctx, &box);
        kiv_skeleton_group_end(ctx);
        kiv_skeleton(ctx, kiv_size_spec{KIV_SIZE_FIT, 0}, 0);
        kiv_item_parent_pop(ctx);
    });
    blocks = progress_drawn_by(ctx, kiv_skeleton_draw);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(((const kiv_skeleton_draw_data*)blocks[0]->draw_data)->group, nullptr);
    EXPECT_EQ(kiv_item_at(ctx, blocks[0]->parent)->parent, 0) << "the block stays in the caller's column";
}

} // namespace
