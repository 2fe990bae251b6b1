// The trace view's draw callback over records made by hand: how bars are cut to the
// time area and lose their gap, an empty window, markers near the edge and near each
// other, the range pill kept inside the time area, and the scroll thumb.
#include "support/draw_probe.h"
#include "support/ui.h"
#include "widgets/data/draw_callback.h"
#include "widgets/devtools/kiv_devtools.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The item fills 800 x 200 from the origin: labels 150 px, the time column 649 px
// from x 150, the time area 633 px from x 158, rows from y 29.
constexpr float kTraceDrawLeft = 158.0f, kTraceDrawWidth = 633.0f;

// Holds a draw record filled by hand, and the vectors and state it points at. A test sets bars,
// markers and fields of d, then calls draw(), which runs the callback in a frame and returns the
// quads. The window 0..10 over 633 px makes 63.3 px per unit of time. Fields not set stay zero.
// d.state points at the fixture's own member, so a copy of the fixture would still point at the
// first one.
struct TraceDrawFixture {
    kivtest::Ui ui;
    kiv_trace_view_state state{};
    std::vector<kiv_span_bar> bars;
    std::vector<kiv_trace_marker> markers;
    kiv_trace_draw d{};
    TraceDrawFixture() {
        d.start = 0;
        d.end = 10;
        d.row_height = 20;
        d.label_width = 150;
        d.state = &state;
    }
    std::vector<kivtest::DrawnQuad> draw() {
        // The pointers are taken here and not when the record is made, as filling a vector can
        // move its storage.
        d.bars = bars.empty() ? nullptr : bars.data();
        d.bar_count = d.bar_capacity = (int32_t)bars.size();
        d.markers = markers.empty() ? nullptr : markers.data();
        d.marker_count = (int32_t)markers.size();
        return drawcallback::drawn(ui, [&](kiv_ctx* ctx) {
            const kiv_item it = drawcallback::item_at(0, 0, 800, 200);
            kiv_trace_view_draw(ctx, &it, &d);
        });
    }
    // The time of an x in the time area.
    double time_at(float x) const { return (x - kTraceDrawLeft) / kTraceDrawWidth * (d.end - d.start) + d.start; }
};

kiv_span_bar trace_draw_bar(double start, double end, int32_t row, kiv_color fill) {
    kiv_span_bar b{};
    b.start = start;
    b.end = end;
    b.row = row;
    b.fill = fill;
    return b;
}

TEST(TraceViewDraw, BarsLoseTheirGapAndStopPastTheTimeArea) {
    struct Case {
        const char* what;
        float x0, x1;   // px from the time area's left
        float want_x, want_w;
    };
    // The bar is cut to the time area first and then loses its 1 px gap: 600..700 is cut to
    // 600..633 and drawn 32 px wide. At 1.5 px it keeps its width, at 2 px it is drawn 1 px wide.
    const Case cases[] = {
        {"a bar 1.5 px wide keeps its width", 100, 101.5f, kTraceDrawLeft + 100, 1.5f},
        {"a 2 px bar is drawn 1 px wide", 200, 202, kTraceDrawLeft + 200, 1},
        {"a bar past both sides ends where the time area ends", -400, 900, kTraceDrawLeft, kTraceDrawWidth - 1},
        {"a bar past the end ends there", 600, 700, kTraceDrawLeft + 600, kTraceDrawWidth - 600 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TraceDrawFixture f;
        const kiv_color fill = 0xff2040f0u;
        f.bars = {trace_draw_bar(f.time_at(kTraceDrawLeft + c.x0), f.time_at(kTraceDrawLeft + c.x1), 1, fill)};
        const std::vector<kivtest::DrawnQuad> q = f.draw();
        const std::vector<kivtest::DrawnQuad> found = kivtest::boxes_with_color(q, fill);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_NEAR(found[0].x, c.want_x, 0.01f);
        EXPECT_NEAR(found[0].w, c.want_w, 0.01f);
        EXPECT_NEAR(found[0].y, 29 + 20, 0.01f);
        EXPECT_NEAR(found[0].h, 19, 0.01f);
    }
}

// Bars, a marker, a label and a range are supplied although the window is empty, so what is
// missing from the picture was held back by the callback.
TEST(TraceViewDraw, AnEmptyWindowDrawsLabelsAndTheNoticeOnly) {
    TraceDrawFixture f;
    const kiv_color fill = 0xff2040f0u;
    f.bars = {trace_draw_bar(1, 2, 0, fill)};
    f.markers = {{"m", 5, 4}};
    kiv_trace_label label = {"main", 0, 1, 0, 0};
    f.d.labels = &label;
    f.d.label_count = 1;
    f.d.range_start = 1;
    f.d.range_end = 3;
    f.d.empty = 1;
    f.d.end = f.d.start; // no pixels per second
    const std::vector<kivtest::DrawnQuad> q = f.draw();
    kiv_ctx* ctx = f.ui.ctx();
    EXPECT_TRUE(kivtest::boxes_with_color(q, fill).empty()) << "no bars";
    EXPECT_TRUE(kivtest::boxes_with_color(q, kiv_theme_tone_color(ctx, 4)).empty()) << "no marker flag";
    EXPECT_EQ(f.state.geom_valid, 0);
    EXPECT_GT(kivtest::glyph_bounds(q, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED)).w, 0.0f) << "No spans";
    EXPECT_GT(kivtest::glyph_bounds(q, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY)).w, 0.0f) << "the label";
}

TEST(TraceViewDraw, MarkerLabelsNeedRoom) {
    struct Case {
        const char* what;
        std::vector<float> xs; // px from the time column's left edge (x 150)
        size_t lines;          // marker lines left inside the column's clip
        float label_from;      // where the drawn labels start, -1 for none
    };
    // A label starts 8 px right of its marker, so a marker at 100 puts it at 150 + 100 + 8 = 258.
    // With markers 20 px apart the first label gives way and the text starts at 278. At 640 of the
    // column's 649 px, 9 px are left and no label is drawn.
    const Case cases[] = {
        {"one marker inside", {100}, 1, 150 + 100 + 8},
        {"30 px left of the time column: no label spills into it", {-30}, 0, -1},
        {"two markers 20 px apart: only the right one's label", {100, 120}, 2, 150 + 120 + 8},
        {"two markers 60 px apart: both", {100, 160}, 2, 150 + 100 + 8},
        {"near the right edge: no room", {640}, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TraceDrawFixture f;
        // x counts from the time column at 150, while time_at measures from the time area at 158;
        // -30 becomes a time of about -0.59, before the window. The half pixel aims at a pixel's
        // middle.
        for (float x : c.xs) f.markers.push_back({"label", f.time_at(150 + x + 0.5f), 0});
        const std::vector<kivtest::DrawnQuad> q = f.draw();
        kiv_ctx* ctx = f.ui.ctx();
        const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
        const std::vector<kivtest::DrawnQuad> lines =
            kivtest::boxes_with_color(q, kiv_color_scale_alpha(muted, 0.55f));
        EXPECT_EQ(lines.size(), c.lines);
        // These bounds enclose the text of this colour, so with two labels x is the left end of
        // the first.
        const kivtest::DrawnQuad labels = glyph_bounds(q, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY));
        if (c.label_from < 0) {
            EXPECT_EQ(labels.w, 0.0f);
        } else {
            EXPECT_GT(labels.w, 0.0f);
            EXPECT_NEAR(labels.x, c.label_from, 1.5f);
        }
    }
}

TEST(TraceViewDraw, TheRangePillStaysInsideTheTimeColumn) {
    struct Case {
        const char* what;
        double from, to;
        bool at_left;
    };
    // The middles of the ranges, -2.4 and 14.9, lie outside the window 0..10, so the pill has to
    // be pushed in: its left edge to 152 or its right edge to 797.
    const Case cases[] = {
        {"a range at the left edge", -5, 0.2, true},
        {"a range at the right edge", 9.8, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TraceDrawFixture f;
        f.d.range_start = c.from;
        f.d.range_end = c.to;
        const std::vector<kivtest::DrawnQuad> q = f.draw();
        const std::vector<kivtest::DrawnQuad> pills =
            kivtest::boxes_with_color(q, kiv_kit_accent_or_foreground(f.ui.ctx()));
        ASSERT_EQ(pills.size(), 1u);
        const kivtest::DrawnQuad& p = pills[0];
        EXPECT_NEAR(p.h, 18, 0.01f);
        EXPECT_NEAR(p.y, 3, 0.01f);
        if (c.at_left) EXPECT_NEAR(p.x, 150 + 2, 0.01f);
        else EXPECT_NEAR(p.x + p.w, 150 + 649 - 2, 0.01f);
    }
}

TEST(TraceViewDraw, TheScrollThumbFollowsTheRows) {
    struct Case {
        const char* what;
        float content, scroll;
        bool shown;
        // The thumb takes the visible share of the 166 px it runs in: 332 px of rows give 166 *
        // 166 / 332 = 83, and a scroll of 166 moves it down by 83. For 100000 px the share would
        // be 0.3 px, so the least height of 16 applies.
        float y, h;
    };
    // Rows area: 200 - 24 - 2 = 174 px from y 25; v = 166 from y 29.
    const Case cases[] = {
        {"rows that fit: none", 160, 0, false, 0, 0},
        {"twice the rows, at the top", 332, 0, true, 29, 83},
        {"twice the rows, at the bottom", 332, 166, true, 29 + 83, 83},
        {"a very long trace keeps 16 px", 100000, 0, true, 29, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TraceDrawFixture f;
        f.d.content_height = c.content;
        f.d.scroll = c.scroll;
        const std::vector<kivtest::DrawnQuad> q = f.draw();
        kiv_ctx* ctx = f.ui.ctx();
        const std::vector<kivtest::DrawnQuad> thumbs =
            kivtest::boxes_with_color(q, kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 0.4f));
        ASSERT_EQ(thumbs.size(), c.shown ? 1u : 0u);
        // With no thumb wanted the list is empty, and thumbs[0] below must not be read.
        if (!c.shown) continue;
        EXPECT_NEAR(thumbs[0].x, 150 + 649 - 5, 0.01f);
        EXPECT_NEAR(thumbs[0].w, 3, 0.01f);
        EXPECT_NEAR(thumbs[0].y, c.y, 0.01f);
        EXPECT_NEAR(thumbs[0].h, c.h, 0.01f);
    }
}

} // namespace
