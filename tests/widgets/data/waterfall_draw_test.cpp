// The waterfall's header ruler and request bars drawn from one axis record, and the
// trace view's span rectangles read from the layout it leaves in its state block.
#include "support/render.h"
#include "tests/widgets/data/draw_callback.h"
#include "widgets/data/kiv_data.h"
#include "widgets/devtools/kiv_devtools.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>

namespace {

// A row's timeline cell 520 x 24 at (40, 100): its plot runs from x 50 over 500 px.
const kiv_item kWaterfallRowCell = drawcallback::item_at(40, 100, 520, 24);
// Has the same x and width as the row cell, so a time falls on the same x in both and header ticks
// line up with row markers.
const kiv_item kWaterfallHeaderCell = drawcallback::item_at(40, 60, 520, 28);
// The plot is the cell less 10 px on each side, and the middle is 100 + 24 / 2.
constexpr float kWaterfallPlotLeft = 50, kWaterfallPlotWidth = 500, kWaterfallRowMiddle = 112;

// The tests pick out grid lines by this colour alone, so it has to match the row's own grid colour
// in both themes.
kiv_color waterfall_grid(kiv_ctx* ctx) {
    const kiv_color c = kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE);
    return kiv_theme_dark(ctx) ? kiv_color_scale_alpha(c, 0.8f) : c;
}

// Draws the row without its header, so axis.step keeps the value the test gave it, which is 0
// unless set.
std::vector<kivtest::DrawnQuad> draw_waterfall_row(kivtest::Ui& ui, kiv_waterfall_bar* bar) {
    return drawcallback::drawn(ui, [&](kiv_ctx* c) { kiv_waterfall_bar_draw(c, &kWaterfallRowCell, bar); });
}

TEST(WaterfallBarDraw, AQueuedOnlyRequestIsATwoPixelLineAtMidHeight) {
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_waterfall_axis axis{};
    axis.total = 10;
    // With 10 s over 500 px a second is 50 px: the start at 2 s gives x 150 and 3 s of queueing a
    // width of 150.
    kiv_waterfall_bar bar{&axis, 2.0, {3.0f, 0, 0, 0, 0, 0}};
    const auto quads = draw_waterfall_row(ui, &bar);
    const kiv_color queued = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 0.6f);
    const auto lines = kivtest::boxes_with_color(quads, queued);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].x, kWaterfallPlotLeft + 2 * 50, 0.01f);
    EXPECT_NEAR(lines[0].y, kWaterfallRowMiddle - 1, 0.01f);
    EXPECT_NEAR(lines[0].w, 150, 0.01f);
    EXPECT_NEAR(lines[0].h, 2, 0.01f);
    EXPECT_NEAR(lines[0].radii[0], 1, 0.01f);
    // This line must be the only box in the row. The five phases of length 0 may not leave boxes,
    // not even empty ones.
    EXPECT_TRUE(kivtest::find_quads(quads, {.mode = KIV_VERTEX_MODE_BOX, .match_rect = false}).size() == 1u);
}

class WaterfallPhases : public testing::TestWithParam<int> {};

// The expected left edge moves on by the true length of a phase, not by the width drawn. Start 6 s
// and queue 1.2 s put the first phase at 50 + 50 + 10 = 110. The microsecond phase is drawn 1 px
// wide there, and the 3 s phase also starts at 110 to within the tolerance, 25 px wide, so the
// next one begins at 135.
TEST_P(WaterfallPhases, EachPhaseInItsColourAMicrosecondOnePixelWideWithoutShiftingTheNext) {
    const kiv_ctx_options o = kivtest::picture_options(GetParam());
    kivtest::Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_waterfall_axis axis{};
    axis.total = 60; // 500 px: 8.33 px a second
    // DNS lasts a microsecond; Connect starts where it truly ends.
    kiv_waterfall_bar bar{&axis, 6.0, {1.2f, 1e-6f, 3.0f, 0, 2.4f, 6.0f}};
    const auto quads = draw_waterfall_row(ui, &bar);
    const float p = kWaterfallPlotWidth / 60.0f;
    const kiv_color colors[5] = {
        kiv_theme_tone_color(ctx, KIV_TONE_TEAL),
        kiv_theme_tone_color(ctx, KIV_TONE_WARNING),
        kiv_theme_tone_color(ctx, KIV_TONE_VIOLET),
        kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_theme_tone_color(ctx, KIV_TONE_SUCCESS), 0.55f),
        kiv_theme_tone_color(ctx, KIV_TONE_INFO),
    };
    float bx = kWaterfallPlotLeft + 6.0f * p + 1.2f * p;
    for (int32_t k = 0; k < 5; k++) {
        const auto boxes = kivtest::boxes_with_color(quads, colors[k]);
        // Entry 0 is the queued time, which has its own look and is part of the starting bx, so
        // colour k belongs to phase k + 1.
        const float phase = bar.phases[k + 1];
        if (phase <= 0) {
            EXPECT_TRUE(boxes.empty()) << k; // TLS is absent
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u) << k;
        const float d = phase * p;
        EXPECT_NEAR(boxes[0].x, bx, 0.01f) << k;
        EXPECT_NEAR(boxes[0].w, fmaxf(1.0f, d), 0.01f) << k;
        EXPECT_NEAR(boxes[0].y, kWaterfallRowMiddle - 5, 0.01f) << k;
        EXPECT_NEAR(boxes[0].h, 10, 0.01f) << k;
        // The corner radius is at most half the true length, so the microsecond phase has
        // practically square corners although it is 1 px wide.
        EXPECT_NEAR(boxes[0].radii[0], fminf(2.0f, d * 0.5f), 0.01f) << k;
        bx += d;
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, WaterfallPhases, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

// Both cells read one axis record, and drawing the header is what fills in its step. A row drawn
// while the step is 0 shows only the markers. The markers lie at a quarter and at half of the
// axis, near x 175 and 300, and are moved down to whole pixels.
TEST(WaterfallBarDraw, MarkersOverTheRowAndNoGridBeforeTheHeadersStep) {
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_waterfall_axis axis{};
    axis.total = 10.4;
    axis.dom_content_loaded = 2.6;
    axis.load = 5.2;
    kiv_waterfall_bar bar{&axis, 0.0, {0, 0, 0, 0, 0.5f, 0.5f}};
    const kiv_color dcl = kiv_color_scale_alpha(kiv_theme_tone_color(ctx, KIV_TONE_INFO), 0.8f);
    const kiv_color load = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_DANGER), 0.8f);
    const float p = kWaterfallPlotWidth / 10.4f;

    // A row drawn before the header: markers, no grid.
    auto quads = draw_waterfall_row(ui, &bar);
    EXPECT_TRUE(kivtest::boxes_with_color(quads, waterfall_grid(ctx)).empty());
    const struct {
        kiv_color color;
        double time;
    } markers[] = {{dcl, 2.6}, {load, 5.2}};
    for (const auto& m : markers) {
        const auto lines = kivtest::boxes_with_color(quads, m.color);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NEAR(lines[0].x, floorf(kWaterfallPlotLeft + (float)m.time * p), 0.01f);
        EXPECT_NEAR(lines[0].y, kWaterfallRowCell.y, 0.01f);
        EXPECT_NEAR(lines[0].w, 1, 0.01f);
        EXPECT_NEAR(lines[0].h, kWaterfallRowCell.h, 0.01f);
    }

    // The header first, as the waterfall draws it: its ruler's step, then the rows'
    // grid at each multiple of it after the axis start.
    quads = drawcallback::drawn(ui, [&](kiv_ctx* c) {
        // The order matters: the row reads the step that this call writes. Swapped, the row would
        // draw no grid in this frame.
        kiv_waterfall_axis_draw(c, &kWaterfallHeaderCell, &axis);
        kiv_waterfall_bar_draw(c, &kWaterfallRowCell, &bar);
    });
    ASSERT_GT(axis.step, 0);
    EXPECT_DOUBLE_EQ(axis.step, kiv_time_ruler_step(ctx, kWaterfallPlotWidth, 0, 10.4, 0));
    const auto grid = kivtest::boxes_with_color(quads, waterfall_grid(ctx));
    // The small addend keeps a last multiple that rounding puts just past the end. Multiple 0 is
    // left out, as no line is drawn at the axis start: a step of 2 would give floor(5.2) = 5
    // lines, at 2 to 10.
    const int32_t lines = (int32_t)floor((10.4 + 1e-9) / axis.step);
    ASSERT_EQ((int32_t)grid.size(), lines);
    for (int32_t i = 1; i <= lines; i++) {
        EXPECT_NEAR(grid[i - 1].x, floorf(kWaterfallPlotLeft + (float)(i * axis.step) * p), 0.01f) << i;
        EXPECT_NEAR(grid[i - 1].y, kWaterfallRowCell.y, 0.01f);
        EXPECT_NEAR(grid[i - 1].h, kWaterfallRowCell.h, 0.01f);
    }
    // The header's marker ticks: 1 x 6 at its bottom, and its ruler draws no grid.
    for (const auto& m : markers) {
        // The row's markers have the same colours, so the search needs the rectangle too: ticks
        // cover y 82 to 88, the row's markers y 100 to 124.
        const auto ticks = kivtest::find_quads(
            quads, {.mode = KIV_VERTEX_MODE_BOX, .match_color = true, .color = m.color, .match_rect = true,
                    .x = floorf(kWaterfallPlotLeft + (float)m.time * p), .y = kWaterfallHeaderCell.y + kWaterfallHeaderCell.h - 6, .w = 1, .h = 6});
        EXPECT_EQ(ticks.size(), 1u);
    }
}

TEST(WaterfallBarDraw, AnAxisWithoutLengthDrawsNothing) {
    kivtest::Ui ui;
    // NAN needs its own case because each ordered comparison with it is false, so a plain test for
    // total <= 0 would let it through. Step, marker and phases are all set, so there is something
    // to draw if the length is not checked.
    for (double total : {0.0, -1.0, (double)NAN, (double)INFINITY}) {
        kiv_waterfall_axis axis{};
        axis.total = total;
        axis.step = 1;
        axis.load = 0.5;
        kiv_waterfall_bar bar{&axis, 0.0, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}};
        const auto quads = drawcallback::drawn(ui, [&](kiv_ctx* c) {
            kiv_waterfall_axis_draw(c, &kWaterfallHeaderCell, &axis);
            kiv_waterfall_bar_draw(c, &kWaterfallRowCell, &bar);
        });
        EXPECT_TRUE(quads.empty()) << total;
    }
    // A bar with no axis at all must be accepted and draw nothing.
    kiv_waterfall_bar orphan{nullptr, 0.0, {1, 1, 1, 1, 1, 1}};
    EXPECT_TRUE(draw_waterfall_row(ui, &orphan).empty());
}

// ---- Trace span rectangles ----

constexpr uint32_t kTraceViewId = 0x5eed1234u;

// The layout a trace view leaves this frame: plot from x 200, 600 px over 10..20 s,
// rows of 20 px from y 80 scrolled by 10, clipped to (200, 80, 600, 200); three
// tracks starting at rows 0, 3 and 4, the second collapsed.
void store_trace_layout(kiv_ctx* ctx, uint64_t frame) {
    // The key, the id mixed with this constant, has to be the one kiv_trace_view_span_rect looks
    // up, or the query finds no layout.
    kiv_trace_view_state* s =
        (kiv_trace_view_state*)kiv_state_get(ctx, kTraceViewId ^ 0x7a1eu, sizeof(kiv_trace_view_state));
    s->geom_valid = 1;
    // Stamps the layout with a frame number; the query accepts it only during that frame.
    s->geom_frame = frame;
    s->geom_time_left = 200;
    s->geom_time_width = 600;
    s->geom_rows_top = 80;
    s->geom_row_height = 20;
    s->geom_scroll = 10;
    s->geom_start = 10;
    s->geom_end = 20;
    s->geom_clip[0] = 200;
    s->geom_clip[1] = 80;
    s->geom_clip[2] = 600;
    s->geom_clip[3] = 200;
    // The arrays come from the frame's arena, so this has to be called inside a frame and again in
    // each frame that needs a layout.
    s->geom_track_rows = (int32_t*)kiv_arena_alloc(ctx, 3 * sizeof(int32_t));
    s->geom_track_collapsed = (uint8_t*)kiv_arena_alloc(ctx, 3);
    const int32_t rows[3] = {0, 3, 4};
    const uint8_t collapsed[3] = {0, 1, 0};
    for (int32_t i = 0; i < 3; i++) {
        s->geom_track_rows[i] = rows[i];
        s->geom_track_collapsed[i] = collapsed[i];
    }
    s->geom_track_count = 3;
}

TEST(TraceViewSpanRect, WhereEachSpanWasDrawnThisFrame) {
    kivtest::Harness h;
    h.begin();
    kiv_ctx* ctx = h.ctx();
    store_trace_layout(ctx, kiv_ctx_frame_number(ctx));
    // One second is 600 / 10 = 60 px, and row n starts at y 80 + 20 * n - 10. The first span runs
    // from 11 to 12 in row 1: x 200 + 60 = 260, y 90, 60 px wide, and 19 high as a row leaves 1 px
    // free. Depth 8 in track 2 is row 12 at y 310, below the clip's end at 280. Depth 1 of the
    // collapsed track gets nothing, as row 4 already belongs to track 2.
    const struct {
        const char* what;
        kiv_trace_span span;
        kiv_rect rect;
    } cases[] = {
        {"track 0, depth 1", {"a", 11, 12, 0, 1, 0}, {260, 90, 60, 19}},
        {"track 2 starts at row 4", {"b", 15, 17, 2, 0, 0}, {500, 150, 120, 19}},
        {"collapsed track, depth 0", {"c", 10, 20, 1, 0, 0}, {200, 130, 600, 19}},
        {"collapsed track, depth 1", {"d", 10, 20, 1, 1, 0}, {0, 0, 0, 0}},
        {"narrower than a pixel", {"e", 12, 12.0001, 0, 0, 0}, {320, 70, 1, 19}},
        {"past the window, not clipped", {"f", 5, 25, 0, 0, 0}, {-100, 70, 1200, 19}},
        {"ends where the window starts", {"g", 5, 10, 0, 0, 0}, {0, 0, 0, 0}},
        {"starts where it ends", {"h", 20, 21, 0, 0, 0}, {0, 0, 0, 0}},
        {"partly scrolled above the clip", {"i", 11, 12, 0, 0, 0}, {260, 70, 60, 19}},
        {"below the clip", {"j", 11, 12, 2, 8, 0}, {0, 0, 0, 0}},
        {"track out of range", {"k", 11, 12, 3, 0, 0}, {0, 0, 0, 0}},
        {"negative track", {"l", 11, 12, -1, 0, 0}, {0, 0, 0, 0}},
        {"negative depth", {"m", 11, 12, 0, -1, 0}, {0, 0, 0, 0}},
        {"times that are no numbers", {"n", NAN, NAN, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const kiv_rect r = kiv_trace_view_span_rect(ctx, kTraceViewId, &c.span);
        EXPECT_NEAR(r.x, c.rect.x, 0.01f) << c.what;
        EXPECT_NEAR(r.y, c.rect.y, 0.01f) << c.what;
        EXPECT_NEAR(r.w, c.rect.w, 0.01f) << c.what;
        EXPECT_NEAR(r.h, c.rect.h, 0.01f) << c.what;
    }
    h.end();
}

TEST(TraceViewSpanRect, AnswersZeroWithoutALayoutOfThisFrame) {
    kivtest::Harness h;
    // Visible under the stored layout, so a zero answer below comes from the layout, the id or the
    // null pointer and not from the span's times.
    const kiv_trace_span span = {"a", 11, 12, 0, 0, 0};
    auto is_zero = [](kiv_rect r) { return r.x == 0 && r.y == 0 && r.w == 0 && r.h == 0; };
    h.begin();
    kiv_ctx* ctx = h.ctx();
    EXPECT_TRUE(is_zero(kiv_trace_view_span_rect(ctx, kTraceViewId, &span))); // no state block
    store_trace_layout(ctx, kiv_ctx_frame_number(ctx));
    EXPECT_FALSE(is_zero(kiv_trace_view_span_rect(ctx, kTraceViewId, &span)));
    EXPECT_TRUE(is_zero(kiv_trace_view_span_rect(ctx, kTraceViewId ^ 1u, &span))); // another view
    EXPECT_TRUE(is_zero(kiv_trace_view_span_rect(ctx, kTraceViewId, nullptr)));
    h.end();
    // The next frame, before the view has been called: last frame's layout (and its
    // arena arrays) is never read.
    h.begin();
    // The state block outlives the frame and still has geom_valid set, so the frame number alone
    // has to rule it out.
    EXPECT_TRUE(is_zero(kiv_trace_view_span_rect(ctx, kTraceViewId, &span)));
    store_trace_layout(ctx, kiv_ctx_frame_number(ctx));
    kiv_trace_view_state* s =
        (kiv_trace_view_state*)kiv_state_get(ctx, kTraceViewId ^ 0x7a1eu, sizeof(kiv_trace_view_state));
    // The layout was just stored again for this frame, so the cleared flag is the only reason left
    // for a zero answer.
    s->geom_valid = 0;
    EXPECT_TRUE(is_zero(kiv_trace_view_span_rect(ctx, kTraceViewId, &span)));
    h.end();
}

} // namespace
