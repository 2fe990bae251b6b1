// The curve plot drawn from its draw data: half-step grid lines, the curve's extension
// lines and step jumps read back from the mesh vertices, and which knobs and dots appear.
#include "support/ui.h"
#include "tests/widgets/creative/curve_keys.h"
#include "tests/widgets/data/draw_callback.h"
#include "widgets/creative/internal.h"

#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>

#include <vector>

namespace {

// Draws the curve plot into a frame and checks the geometry that comes out, without going through
// the editor's input. A test fills the draw data, draw_plot() lays out and draws it in one frame,
// and the resulting layout turns key values into the screen positions to expect. Text and boxes
// are read back as quads, while the curve and its extension lines are read as solid mesh vertices.
// Parts are told apart by exact colour, so the expected colours have to be built with the same
// palette entries and alpha factors as the drawing.
constexpr kiv_color kCurve = 0xFF20A040u;
const kiv_item kPlotItem = drawcallback::item_at(0, 0, 600, 300);

// The result points into the caller's vector, which must outlive it and must not be resized before
// the draw.
kiv_curve_draw_data plot_data(std::vector<kiv_curve_key>& keys, float lo = 0, float hi = 10) {
    kiv_curve_draw_data d{};
    d.keys = keys.data();
    d.count = (int32_t)keys.size();
    d.x_min = lo;
    d.x_max = hi;
    d.y_min = 0;
    d.y_max = 10;
    // Indices count from 0, so a zeroed field would mean the first key or handle; -1 stands for
    // none.
    d.selected = d.focused = d.hovered_handle = d.active_handle = -1;
    d.curve_color = kCurve;
    return d;
}

// Solid (mesh) vertices of one colour, the curve and its lines.
std::vector<kiv_vec2> solid_points(const kiv_draw_data* dd, kiv_color color) {
    std::vector<kiv_vec2> out;
    for (int32_t i = 0; i < dd->vertex_count; i++) {
        const kiv_vertex& v = dd->vertices[i];
        // The colour must match exactly, alpha included, which keeps the extension lines at 0.4
        // alpha apart from the curve itself.
        if ((int)v.mode == KIV_VERTEX_MODE_SOLID && v.color == color) out.push_back({v.pos[0], v.pos[1]});
    }
    return out;
}

struct Drawn {
    const kiv_draw_data* dd;
    std::vector<kivtest::DrawnQuad> quads;
    kiv_curve_plot plot;
};

// Lays out the plot from the same item rectangle, ranges and y format that the draw receives,
// inside the same frame, so that positions computed from the layout can be compared with the drawn
// ones.
Drawn draw_plot(kivtest::Ui& ui, kiv_curve_draw_data& d, const kiv_item& item = kPlotItem) {
    Drawn out{};
    out.dd = drawcallback::draw_frame(ui, [&](kiv_ctx* c) {
        out.plot =
            kiv_curve_plot_layout(c, {item.x, item.y, item.w, item.h}, d.x_min, d.x_max, d.y_min, d.y_max, d.y_format);
        kiv_curve_editor_draw(c, &item, &d);
    });
    out.quads = kivtest::drawn_quads(out.dd);
    return out;
}

kiv_vec2 screen(const kiv_curve_plot& p, const kiv_curve_draw_data& d, float x, float y) {
    return kiv_curve_to_screen({p.x, p.y, p.w, p.h}, d.x_min, d.x_max, d.y_min, d.y_max, x, y);
}

struct DrawnQuadBounds {
    // The bounds start inverted, so the first matching quad sets both; if none matches, right
    // stays at -1e9 and a lower limit on it fails.
    float left = 1e9f, right = -1e9f;
};
// The extent of glyph quads of a colour left of x and above y.
DrawnQuadBounds bounds_left_of(const std::vector<kivtest::DrawnQuad>& quads, kiv_color color, float x, float y) {
    DrawnQuadBounds b;
    for (const auto& q : quads) {
        if (q.mode != KIV_VERTEX_MODE_GLYPH || q.color != color || q.x + q.w > x || q.y > y) continue;
        b.left = fminf(b.left, q.x);
        b.right = fmaxf(b.right, q.x + q.w);
    }
    return b;
}
// Runs of glyph quads of one colour along an axis, split where a gap is wider than 6 px.
std::vector<std::pair<float, float>> glyph_runs(const std::vector<kivtest::DrawnQuad>& quads, kiv_color color,
                                                bool along_x, float lo, float hi) {
    std::vector<std::pair<float, float>> spans;
    for (const auto& q : quads) {
        if (q.mode != KIV_VERTEX_MODE_GLYPH || q.color != color) continue;
        // The centre on the other axis decides whether a glyph belongs to the strip from lo to hi,
        // so glyphs of different heights on one line are treated alike.
        const float across = along_x ? q.y + q.h * 0.5f : q.x + q.w * 0.5f;
        if (across < lo || across > hi) continue;
        spans.push_back(along_x ? std::make_pair(q.x, q.x + q.w) : std::make_pair(q.y, q.y + q.h));
    }
    // The merge below looks only at the last run, so the spans must come in order of their start.
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<float, float>> runs;
    for (auto s : spans) {
        // Spans 0..5, 7..12 and 30..36 give the runs 0..12 and 30..36. The 6 px limit has to stay
        // below the 10 px that the label test requires between neighbours, or two labels would
        // count as one.
        if (!runs.empty() && s.first - runs.back().second <= 6.0f)
            runs.back().second = fmaxf(runs.back().second, s.second);
        else
            runs.push_back(s);
    }
    return runs;
}

TEST(CurvePlotDraw, AxisLabelsAreDrawnAndCrowdedOnesSkipped) {
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    std::vector<kiv_curve_key> keys = {key_at(1, 1)};
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    struct Case {
        const char* name;
        const char* x_format;
        bool crowded;
    };
    const Case cases[] = {{"short labels", nullptr, false}, {"long labels", "%.4f seconds", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kiv_curve_draw_data d = plot_data(keys);
        d.x_format = c.x_format;
        Drawn out = draw_plot(ui, d);
        const kiv_curve_plot& p = out.plot;
        int32_t first = 0;
        // The number of whole steps in the range is how many labels there would be if none were
        // skipped.
        const int32_t ticks = kiv_curve_tick_span(d.x_min, d.x_max, p.x_step, &first);
        // The strip starts at the plot's bottom and ends at 400, below the 300 px item, so it
        // holds the x labels but no y label centred beside the plot.
        const auto xs = glyph_runs(out.quads, muted, true, p.y + p.h, 400.0f);
        ASSERT_FALSE(xs.empty());
        if (c.crowded)
            EXPECT_LT((int32_t)xs.size(), ticks);
        else
            EXPECT_EQ((int32_t)xs.size(), ticks);
        for (size_t i = 1; i < xs.size(); i++) EXPECT_GE(xs[i].first - xs[i - 1].second, 10.0f - 0.5f);
        for (const auto& r : xs) {
            // Labels near the ends must keep 4 px inside the item, with half a pixel of tolerance.
            EXPECT_GE(r.first, kPlotItem.x + 4.0f - 0.5f);
            EXPECT_LE(r.second, kPlotItem.x + kPlotItem.w - 4.0f + 0.5f);
        }
        // The y labels sit right-aligned 8 px left of the plot.
        const auto ys = glyph_runs(out.quads, muted, false, 0.0f, p.x);
        EXPECT_FALSE(ys.empty());
        // The limit just under the plot's bottom keeps the x labels out of the bounds.
        const DrawnQuadBounds b = bounds_left_of(out.quads, muted, p.x, p.y + p.h + 2.0f);
        // Together the two limits accept a right edge from 10 to 7 px left of the plot, which
        // leaves room for the blank margin of a glyph.
        EXPECT_LE(b.right, p.x - 8.0f + 1.0f);
        EXPECT_GE(b.right, p.x - 8.0f - 2.0f);
    }
}

TEST(CurvePlotDraw, HalfStepLinesAppearFaintOnlyWhenHalfAStepIsWideEnough) {
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    std::vector<kiv_curve_key> keys = {key_at(1, 1)};
    kiv_curve_draw_data d = plot_data(keys);
    const kiv_color line = kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE);
    // Half-step lines use the same palette colour at 0.55 alpha, so an exact colour match
    // separates them from the whole-step lines.
    const kiv_color faint = kiv_color_scale_alpha(line, 0.55f);
    Drawn wide = draw_plot(ui, d);
    const auto full_lines = kivtest::boxes_with_color(wide.quads, line);
    const auto half_lines = kivtest::boxes_with_color(wide.quads, faint);
    ASSERT_FALSE(half_lines.empty());
    for (const auto& h : half_lines) {
        // The lines are about 1 px thick, so a small width means a vertical one.
        const bool vertical = h.w < 1.5f;
        // Turns the line's position back into a value. The 0.5 moves from the box's edge to the
        // line's centre, and y is measured up from the plot's bottom because screen y grows
        // downwards.
        const float v = vertical
            ? d.x_min + (h.x + 0.5f - wide.plot.x) / wide.plot.w * (d.x_max - d.x_min)
            : d.y_min + (wide.plot.y + wide.plot.h - h.y - 0.5f) / wide.plot.h * (d.y_max - d.y_min);
        const float step = vertical ? wide.plot.x_step : wide.plot.y_step;
        // With a step of 2, a line at 3 gives 1.5 and the remainder 0.5. The ranges here start at
        // 0, which matters because fmodf keeps the sign and would give -0.5 below zero.
        EXPECT_NEAR(fmodf(v / step, 1.0f), 0.5f, 0.02f) << "a faint line halfway between two steps";
    }
    EXPECT_FALSE(full_lines.empty());
    // A plot a few pixels wide has half steps of a few pixels: whole steps only.
    const kiv_item narrow = drawcallback::item_at(0, 0, 90, 300);
    Drawn thin = draw_plot(ui, d, narrow);
    // Faint horizontal lines may remain, since the plot is still tall; only the narrow boxes would
    // be vertical lines.
    for (const auto& h : kivtest::boxes_with_color(thin.quads, faint)) EXPECT_GT(h.w, 1.5f) << "no faint x line";
}

TEST(CurvePlotDraw, OneKeyDrawsTwoFlatExtensionLinesAndNoCurve) {
    kivtest::Ui ui;
    std::vector<kiv_curve_key> keys = {key_at(5, 4)};
    kiv_curve_draw_data d = plot_data(keys);
    Drawn out = draw_plot(ui, d);
    // With one key there is no segment, so the curve holds the value 4 over the whole range and
    // every extension vertex must lie at this height.
    const kiv_vec2 k = screen(out.plot, d, 5, 4);
    const auto ext = solid_points(out.dd, kiv_color_scale_alpha(kCurve, 0.4f));
    ASSERT_FALSE(ext.empty());
    float lo = 1e9f, hi = -1e9f;
    for (kiv_vec2 p : ext) {
        lo = fminf(lo, p.x);
        hi = fmaxf(hi, p.x);
        EXPECT_NEAR(p.y, k.y, 1.5f);
    }
    // The two lines together must reach from the plot's left side to its right; 1.5 px covers the
    // line's thickness and fringe.
    EXPECT_NEAR(lo, out.plot.x, 1.5f);
    EXPECT_NEAR(hi, out.plot.x + out.plot.w, 1.5f);
    EXPECT_TRUE(solid_points(out.dd, kCurve).empty()) << "no polyline for one key";
}

TEST(CurvePlotDraw, AStepKeyRunsFlatThenJumps) {
    kivtest::Ui ui;
    std::vector<kiv_curve_key> keys = {key_at(2, 2, KIV_CURVE_STEP), key_at(3, 8, KIV_CURVE_LINEAR)};
    kiv_curve_draw_data d = plot_data(keys);
    Drawn out = draw_plot(ui, d);
    // The step key holds the value 2 from x = 2 to x = 3 and then rises to 8. On screen b lies
    // above a, so b.y is the smaller, which gives the order of the limits on the jump below.
    const kiv_vec2 a = screen(out.plot, d, 2, 2), b = screen(out.plot, d, 3, 8);
    const auto pts = solid_points(out.dd, kCurve);
    ASSERT_FALSE(pts.empty());
    // Every vertex of the 2 px line lies near the flat run at a's height or the jump at b's x.
    for (kiv_vec2 p : pts) {
        const bool on_run = fabsf(p.y - a.y) <= 2.5f && p.x >= a.x - 2.5f && p.x <= b.x + 2.5f;
        const bool on_jump = fabsf(p.x - b.x) <= 2.5f && p.y >= b.y - 2.5f && p.y <= a.y + 2.5f;
        EXPECT_TRUE(on_run || on_jump) << p.x << "," << p.y;
    }
}

TEST(CurvePlotDraw, HandlesOnlyOnBezierSegmentsAndTheGrabbedOneInTheCurveColour) {
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const kiv_color knob = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    struct Case {
        const char* name;
        uint8_t mode;
        int32_t active;
        size_t knobs; // handle knobs in text_secondary
        size_t curve_knobs; // radius 3.5 in the curve colour
    };
    // Grabbing a handle moves it from one count to the other: the smooth row has 2 and 0, the
    // grabbed row 1 and 1. Linear and step keys show none even though their offsets are set below.
    const Case cases[] = {
        {"smooth middle key: both handles", KIV_CURVE_SMOOTH, -1, 2, 0},
        {"the outgoing one grabbed", KIV_CURVE_FREE, 1, 1, 1},
        {"linear key: none", KIV_CURVE_LINEAR, -1, 0, 0},
        {"step key: none", KIV_CURVE_STEP, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<kiv_curve_key> keys = {key_at(1, 1, KIV_CURVE_SMOOTH), key_at(5, 5, c.mode), key_at(9, 2)};
        // Both offsets are set for every mode, so a missing knob comes from the mode and not from
        // a handle of zero length.
        keys[1].in_dx = -1;
        keys[1].out_dx = 1;
        kiv_curve_draw_data d = plot_data(keys);
        d.selected = 1;
        d.active_handle = c.active;
        Drawn out = draw_plot(ui, d);
        size_t knobs = 0, curve_knobs = 0;
        for (const auto& q : out.quads) {
            // A knob of radius 3.5 is a box 7 px wide, which sets it apart from the 10 px box of
            // the selected key.
            if (q.mode != KIV_VERTEX_MODE_BOX || fabsf(q.w - 7.0f) > 0.1f) continue;
            knobs += q.color == knob;
            curve_knobs += q.color == kCurve;
        }
        EXPECT_EQ(knobs, c.knobs);
        EXPECT_EQ(curve_knobs, c.curve_knobs);
        // The selected key is the filled dot (radius 5) drawn last.
        const auto dots = kivtest::boxes_with_color(out.quads, kCurve);
        ASSERT_FALSE(dots.empty());
        const kiv_vec2 k = screen(out.plot, d, 5, 5);
        EXPECT_NEAR(dots.back().w, 10.0f, 0.1f);
        EXPECT_NEAR(dots.back().x + 5.0f, k.x, 0.1f);
    }
}

TEST(CurvePlotDraw, PlayheadWithoutKeysHasNoDotAndATinyPlotDrawsNothing) {
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    std::vector<kiv_curve_key> keys = {key_at(0, 0)};
    kiv_curve_draw_data d = plot_data(keys);
    // The key array stays valid while the count is 0, so the count alone says that there is
    // nothing to draw.
    d.count = 0;
    d.show_playhead = 1;
    d.playhead = 4;
    Drawn out = draw_plot(ui, d);
    const kiv_color head = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 0.55f);
    // The playhead line is the foreground at 0.55 alpha; a dot on the curve would have the full
    // foreground colour, looked for below.
    ASSERT_EQ(kivtest::boxes_with_color(out.quads, head).size(), 1u);
    EXPECT_NEAR(kivtest::boxes_with_color(out.quads, head)[0].w, 1.5f, 0.01f);
    EXPECT_TRUE(kivtest::boxes_with_color(out.quads, kiv_palette_get(ctx, KIV_PAL_FOREGROUND)).empty());
    // At 40 by 30 px there is no useful room for a plot, and the draw must leave out the labels
    // and grid as well.
    const kiv_item tiny = drawcallback::item_at(0, 0, 40, 30);
    Drawn none = draw_plot(ui, d, tiny);
    EXPECT_TRUE(none.quads.empty());
}

} // namespace
