// The radar chart: its scale and rings, its height, narrowing in a tight row, the axis
// a pointer picks and the series it focuses, fills by series slot, values that are not
// numbers, the ring labels' side and plates, a huge diameter, and fewer than three axes.
#include "draw_callback.h"
#include "support/draw_probe.h"
#include "support/ui.h"
#include "widgets/data/internal.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using kivtest::DrawnQuad;

// One series as a test writes it. A colour of 0 leaves the choice to the chart, which then takes
// the palette colour of the series' slot.
struct series_values {
    std::vector<float> values;
    kiv_color color = 0;
};

// Fixture for a chart labelled "radar". chart() draws a frame and keeps its draw data in
// `last_dd`; the helpers then read the item, its record and those vertices. They do not check for
// a missing item, so a frame has to come first.
class Radar : public testing::Test {
protected:
    Radar() { kiv_ctx_set_display(ctx, 800, 600, 1.0f); }

    // One frame of the chart alone at the display's top-left; its result.
    int32_t chart(const std::vector<series_values>& s, int32_t axes, const kiv_radar_chart_options* o = nullptr,
                  const char* const* labels = nullptr) {
        int32_t result = -1;
        last_dd = ui.frame([&] { result = call(s, axes, o, labels); });
        return result;
    }
    // Only the chart call, without a frame, so that a test can place it inside a row. The series
    // point straight into the vectors of `s`, which must therefore outlive the call.
    int32_t call(const std::vector<series_values>& s, int32_t axes, const kiv_radar_chart_options* o,
                 const char* const* labels) {
        std::vector<kiv_chart_series> series;
        for (const series_values& v : s)
            series.push_back(kiv_chart_series{"s", v.values.data(), (int32_t)v.values.size(), v.color});
        return kiv_radar_chart(ctx, "radar", series.data(), (int32_t)series.size(), labels, axes, o);
    }
    uint32_t id() { return kiv_id_hash(ctx, "radar"); }
    const kiv_radar_chart_state* state() {
        return (const kiv_radar_chart_state*)kiv_state_find(ctx, id(), sizeof(kiv_radar_chart_state), 0);
    }
    // A series colour with the alpha of its fill.
    static kiv_color fill_of(kiv_color c, float factor) {
        // Keeps the colour bits and scales the alpha, rounded to the nearest step: an opaque 255
        // at 0.12 is 30.6 and becomes 31. The vertex search compares colours exactly, so this has
        // to round as the chart does.
        return (c & 0x00FFFFFFu) | ((uint32_t)((float)(c >> 24) * factor + 0.5f) << 24);
    }
    const kiv_item* item() { return kivtest::item_with_id(ctx, id()); }
    const kiv_radar_chart_data* data() { return (const kiv_radar_chart_data*)item()->draw_data; }
    kiv_vec2 centre() {
        const kiv_item* it = item();
        // The plot begins 26 px below the item's top, and a legend adds its height underneath, so
        // the centre stays put with or without one. At the default diameter of 260 it lies 156 px
        // down.
        return kiv_vec2{it->x + it->w * 0.5f, it->y + 26.0f + data()->size * 0.5f};
    }
    // Solid triangle vertices of a colour.
    std::vector<kiv_vec2> solid(kiv_color color) {
        std::vector<kiv_vec2> out;
        for (int32_t i = 0; i < last_dd->vertex_count; i++) {
            const kiv_vertex& v = last_dd->vertices[i];
            // Alpha is part of the comparison, which tells a translucent fill from an opaque line
            // in the same hue. The draw order is kept, and tests index the result by it.
            if (v.mode == (float)KIV_VERTEX_MODE_SOLID && v.color == color) out.push_back(kiv_vec2{v.pos[0], v.pos[1]});
        }
        return out;
    }
    // The rings crossing axis 0, by their distance above the centre: solid vertices in
    // the foreground's hue near the axis, gathered where they lie within 4 px.
    std::vector<float> rings_on_axis_zero() {
        const kiv_vec2 c = centre();
        const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND) & 0x00FFFFFFu;
        std::vector<float> d;
        for (int32_t i = 0; i < last_dd->vertex_count; i++) {
            const kiv_vertex& v = last_dd->vertices[i];
            // The alpha is masked off, so ring lines match at whatever opacity they are drawn.
            if (v.mode != (float)KIV_VERTEX_MODE_SOLID || (v.color & 0x00FFFFFFu) != fg) continue;
            if (fabsf(v.pos[0] - c.x) < 4.0f && v.pos[1] < c.y - 4.0f) d.push_back(c.y - v.pos[1]);
        }
        std::sort(d.begin(), d.end());
        std::vector<float> rings;
        // Distances collected here are above 4, so -100 makes the first one open a run, and being
        // negative it marks that there is no earlier run to store.
        float run_start = -100.0f, run_end = -100.0f;
        for (float x : d) {
            if (x - run_end > 4.0f) {
                // A ring's line has vertices on both of its sides, so the middle of a run is the
                // ring's radius: 32 and 33 give 32.5.
                if (run_end >= 0.0f) rings.push_back(0.5f * (run_start + run_end));
                run_start = x;
            }
            run_end = x;
        }
        // The loop stores a run only when the next one opens, so the outermost ring is still
        // pending here. With no vertices `run_end` is still -100 and nothing is stored.
        if (run_end >= 0.0f) rings.push_back(0.5f * (run_start + run_end));
        return rings;
    }
    // The pointer at a distance from the centre and a clockwise angle from twelve o'clock.
    void point(float distance, float degrees) {
        const kiv_vec2 c = centre();
        const float a = degrees * 3.14159265f / 180.0f;
        // Screen y grows downwards, hence the minus before the cosine: 0 degrees points up and 90
        // to the right. With four axes, axis k lies at k * 90 degrees.
        ui.move(c.x + sinf(a) * distance, c.y - cosf(a) * distance);
    }

    kivtest::Ui ui;
    kiv_ctx* const ctx = ui.ctx();
    const kiv_draw_data* last_dd = nullptr;
};

TEST_F(Radar, ScaleAndRings) {
    // In each row the step times the ring count gives the maximum, so the outermost ring is the
    // edge: 51 rounds up to 60 as 6 rings of 10, and 37 to 40 as 4 of 10.
    const struct {
        const char* what;
        std::vector<float> values;
        float max_option;
        float max, step;
        int32_t rings;
    } cases[] = {
        {"data to 100", {50, 100, 75, 25}, 0, 100, 25, 4},
        {"data to 37", {37, 10, 20, 5}, 0, 40, 10, 4},
        {"data to 51", {51, 10, 20, 5}, 0, 60, 10, 6},
        {"max 10 whatever the data", {50, 100, 75, 25}, 10, 10, 2.5f, 4},
        {"no positive data scales to 0..1", {0, -3, 0, 0}, 0, 1, 0.25f, 4},
        {"a value that is not a number stays out", {NAN, 50, 50, 50}, 0, 50, 10, 5},
        {"infinity stays out too", {INFINITY, 37, 10, 5}, 0, 40, 10, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kiv_radar_chart_options o{};
        o.max = c.max_option;
        chart({{c.values}}, 4, &o);
        chart({{c.values}}, 4, &o);
        EXPECT_FLOAT_EQ(data()->max, c.max);
        EXPECT_FLOAT_EQ(data()->step, c.step);
        const std::vector<float> rings = rings_on_axis_zero();
        ASSERT_EQ((int32_t)rings.size(), c.rings);
        // 130 is the radius at the default diameter of 260. With 6 rings the first is expected at
        // 130 / 6, about 21.7 px, and the last at 130 itself.
        for (int32_t k = 0; k < c.rings; k++) EXPECT_NEAR(rings[k], 130.0f * (float)(k + 1) / (float)c.rings, 1.5f);
    }
}

TEST_F(Radar, HeightByLegendAndSize) {
    const kiv_color legend_text = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    // The height is the diameter plus 52, and 30 more with a legend: 260 + 52 = 312, then 342, and
    // 100 + 52 = 152. A size that is not a number falls back to 260.
    const struct {
        const char* what;
        int32_t series;
        bool no_legend;
        float size;
        float height;
        bool legend;
    } cases[] = {
        {"one series", 1, false, 0, 312, false},
        {"two series", 2, false, 0, 342, true},
        {"two series, no legend", 2, true, 0, 312, false},
        {"size 100", 1, false, 100, 152, false},
        {"size not a number", 1, false, NAN, 312, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kiv_radar_chart_options o{};
        o.no_legend = c.no_legend;
        o.size = c.size;
        std::vector<series_values> s(c.series, series_values{{10, 20, 30}});
        chart(s, 3, &o);
        chart(s, 3, &o);
        EXPECT_FLOAT_EQ(item()->h, c.height);
        // Text in the secondary colour stands for the legend here. The check would mislead if
        // another text of the chart took that colour.
        EXPECT_EQ(kivtest::glyph_bounds(kivtest::drawn_quads(last_dd), legend_text).w > 0.0f, c.legend);
    }
}

TEST_F(Radar, NarrowsByTheMeasuredSideLabels) {
    const char* labels[] = {"Speed", "Range", "Cost", "Comfort"};
    const float t = kiv_kit_metrics(ctx).text_xs;
    // Of four axes only 1 and 3 point sideways, so only their names cost width. The wider one is
    // reserved on both sides, which keeps the plot centred.
    const float side = 18.0f + fmaxf(kiv_text_measure(ctx, KIV_FONT_MEDIUM, t, labels[1], -1, 0),
                                     kiv_text_measure(ctx, KIV_FONT_MEDIUM, t, labels[3], -1, 0));
    ASSERT_GT(floorf(300 - 2 * side), 110.0f); // the side labels, not the floor, decide
    const struct {
        float row;
        float size;
    } cases[] = {
        {300, floorf(300 - 2 * side)},
        {600, 260},                      // room enough: the full diameter
        {200, 110},                      // never below 110
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        kiv_box_options row{};
        row.width = kiv_size_spec{KIV_SIZE_FIXED, c.row};
        for (int i = 0; i < 3; i++)
            last_dd = ui.frame([&] {
                kiv_row_begin(ctx, &row);
                call({{{5, 6, 7, 8}}}, 4, nullptr, labels);
                // Closes the row opened by kiv_row_begin.
                kiv_item_parent_pop(ctx);
            });
        EXPECT_FLOAT_EQ(data()->size, c.size);
        EXPECT_FLOAT_EQ(item()->h, c.size + 52.0f);
    }
}

TEST_F(Radar, PointerPicksTheNearestAxis) {
    const std::vector<series_values> s = {{{50, 100, 75, 25}}};
    // The axes are 90 degrees apart, so the pick is the angle divided by 90, rounded, modulo 4:
    // 350 / 90 is about 3.9, rounds to 4 and wraps to axis 0. The reach is the radius plus 36,
    // here 166 px, which the distances 164 and 167 straddle.
    const struct {
        const char* what;
        float distance, degrees;
        int32_t axis;
    } cases[] = {
        {"40 degrees", 60, 40, 0},   {"50 degrees", 60, 50, 1},       {"180 degrees", 60, 180, 2},
        {"350 degrees", 60, 350, 0}, {"within the reach", 164, 90, 1}, {"beyond r + 36", 167, 90, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the pointer off the chart first, so an axis hovered in the previous case cannot
        // pass for this one's.
        ui.move(-50, -50);
        chart(s, 4);
        chart(s, 4);
        point(c.distance, c.degrees);
        chart(s, 4);
        EXPECT_EQ(state()->hovered, c.axis);
        // Press and release need a frame each; the click is reported by the frame after the
        // release.
        ui.press();
        chart(s, 4);
        ui.release();
        EXPECT_EQ(chart(s, 4), c.axis); // a click away from every axis reports none
    }
    // Exactly between axes 0 and 1 the higher one wins (halves round up).
    ui.move(-50, -50);
    chart(s, 4);
    const kiv_vec2 c = centre();
    // Equal offsets give exactly 45 degrees, half way between the axes. point() is not used here
    // because rounding in its sine and cosine could tip the tie.
    ui.move(c.x + 50.0f, c.y - 50.0f);
    chart(s, 4);
    ui.press();
    chart(s, 4);
    ui.release();
    EXPECT_EQ(chart(s, 4), 1);
}

TEST_F(Radar, FocusDotsAndValueChip) {
    kiv_radar_chart_options o{};
    o.max = 100;
    // With a maximum of 100 and a radius of 130 the polygons cross the axes at 104 and 39 px. A
    // pointer at 100 is nearer the outer one and at 40 nearer the inner one.
    const std::vector<series_values> s = {{{80, 80, 80, 80}}, {{30, 30, NAN, 30}}};
    const kiv_color raised = kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED);
    const struct {
        const char* what;
        float distance, degrees;
        int32_t focus;
        bool chip;
    } cases[] = {
        {"near the outer polygon", 100, 0, 0, true},
        {"near the inner polygon", 40, 0, 1, true},
        {"the inner value is not a number", 10, 180, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.move(-50, -50);
        for (int i = 0; i < 30; i++) chart(s, 4, &o);
        point(c.distance, c.degrees);
        // The dot sizes below are compared to within 0.01 px, so a size that was still easing
        // would miss. Hence 30 frames before measuring.
        for (int i = 0; i < 30; i++) chart(s, 4, &o);
        EXPECT_EQ(data()->focus_series, c.focus);
        EXPECT_EQ(data()->shown_axis, (int32_t)lroundf(c.degrees / 90.0f) % 4);
        // The focus series' dots: a disc of 11.5 on the hot axis, 9.9 on the others.
        const kiv_color color = kiv_chart_color(ctx, 0, (uint32_t)c.focus);
        const std::vector<DrawnQuad> discs = kivtest::boxes_with_color(kivtest::drawn_quads(last_dd), color);
        // One large and three small dots make one per axis, so the value that is not a number
        // keeps its dot as well.
        EXPECT_EQ(std::count_if(discs.begin(), discs.end(), [](const DrawnQuad& q) { return fabsf(q.w - 11.5f) < 0.01f; }), 1);
        EXPECT_EQ(std::count_if(discs.begin(), discs.end(), [](const DrawnQuad& q) { return fabsf(q.w - 9.9f) < 0.01f; }), 3);
        const std::vector<DrawnQuad> raised_boxes = kivtest::boxes_with_color(kivtest::drawn_quads(last_dd), raised);
        // The chip is recognised by its raised surface colour and its height of 18.
        EXPECT_EQ(std::count_if(raised_boxes.begin(), raised_boxes.end(),
                                [](const DrawnQuad& q) { return fabsf(q.h - 18.0f) < 0.01f; }),
                  c.chip ? 1 : 0);
    }
}

TEST_F(Radar, FillsBySeriesSlotAndTheme) {
    for (int dark : {0, 1}) {
        SCOPED_TRACE(dark);
        // The theme has to be set before the palette is read and the chart drawn, since the slot
        // colours and the fill's opacity both depend on it: 0.12 in the dark theme and 0.10 in the
        // light one.
        kiv_theme_init(ctx, dark, 0);
        const kiv_color literal = 0xFF3050D0u;
        chart({{{10, 20, 30}}, {{30, 20, 10}}, {{5, 5, 5}, literal}}, 3);
        chart({{{10, 20, 30}}, {{30, 20, 10}}, {{5, 5, 5}, literal}}, 3);
        // The first two series give no colour and take their slots'; the third keeps its literal
        // one.
        const kiv_color colors[] = {kiv_palette_get(ctx, KIV_PAL_SERIES_1), kiv_palette_get(ctx, KIV_PAL_SERIES_1 + 1),
                                    literal};
        // The centre and the three vertices of each.
        for (kiv_color c : colors) EXPECT_EQ(solid(fill_of(c, dark ? 0.12f : 0.10f)).size(), 4u);
    }
}

TEST_F(Radar, ValuesThatAreNotNumbersSitAtTheCentre) {
    kiv_radar_chart_options o{};
    o.max = 100;
    const kiv_color fill = fill_of(kiv_palette_get(ctx, KIV_PAL_SERIES_1), 0.10f);
    chart({{{NAN, 100, 100, 100}}}, 4, &o);
    chart({{{NAN, 100, 100, 100}}}, 4, &o);
    const std::vector<kiv_vec2> v = solid(fill);
    // The centre followed by the vertices of axes 0 to 3, and the indices below rely on that
    // order. Axis 1 points right, and its 100 of 100 reaches the full radius of 130.
    ASSERT_EQ(v.size(), 5u);
    const kiv_vec2 c = centre();
    EXPECT_NEAR(v[1].x, c.x, 0.01f); // axis 0's vertex
    EXPECT_NEAR(v[1].y, c.y, 0.01f);
    EXPECT_NEAR(v[2].x, c.x + 130.0f, 0.01f);
}

TEST_F(Radar, RingLabelsTakeAClearSideElsePlates) {
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    auto plates = [&] {
        std::vector<DrawnQuad> out;
        for (const DrawnQuad& q : kivtest::boxes_with_color(kivtest::drawn_quads(last_dd), surface))
            if (fabsf(q.h - 14.0f) < 0.01f && fabsf(q.radii[0] - 5.0f) < 0.01f) out.push_back(q);
        return out;
    };
    // One polygon leaves axis 0's right side clear: the labels 25, 50 and 75 go there.
    chart({{{50, 100, 75, 25}}}, 4);
    chart({{{50, 100, 75, 25}}}, 4);
    kiv_vec2 c = centre();
    // One rectangle around all the muted glyphs, so its edges test the three labels together.
    const DrawnQuad text = kivtest::glyph_bounds(kivtest::drawn_quads(last_dd), muted);
    EXPECT_GE(text.x, c.x + 3.0f);
    EXPECT_LT(text.x, c.x + 8.0f);
    // A label is centred 6 px above its ring, and 8 px more allow for half its height: 75 lies
    // 97.5 + 6 = 103.5 px above the centre and 25 lies 38.5 px above it.
    EXPECT_GT(text.y, c.y - 130.0f * 0.75f - 6.0f - 8.0f);
    EXPECT_LT(text.y + text.h, c.y - 130.0f * 0.25f - 6.0f + 8.0f);
    EXPECT_TRUE(plates().empty());

    // Polygons 3 px apart cover every side of every axis: the labels stay on axis 0's
    // first side, each on a plate.
    std::vector<series_values> dense;
    for (int k = 1; k <= 45; k++) {
        // Values climb to 115 in 45 equal steps of about 2.56, which is about 3.3 px each at a
        // radius of 130. That is too close for a label box to fit between two lines.
        const float v = 100.0f * 1.15f * (float)k / 45.0f;
        dense.push_back(series_values{{v, v, v, v}});
    }
    kiv_radar_chart_options o{};
    o.max = 100;
    o.no_legend = 1;
    chart(dense, 4, &o);
    chart(dense, 4, &o);
    c = centre();
    const std::vector<DrawnQuad> p = plates();
    // Four rings but three plates, as the outermost ring has no label.
    ASSERT_EQ(p.size(), 3u);
    for (int32_t k = 0; k < 3; k++) {
        EXPECT_NEAR(p[k].x, c.x + 3.0f, 0.01f);
        // The plate's top is half its height of 14 above the label's middle, so the innermost one
        // starts 32.5 + 6 + 7 = 45.5 px above the centre.
        EXPECT_NEAR(p[k].y, c.y - (130.0f * (float)(k + 1) / 4.0f + 6.0f) - 7.0f, 0.01f);
    }
}

TEST_F(Radar, HugeDiameterKeepsTheLabelSearchBounded) {
    // A record of a 1e9 px chart (as a document adapter could hand over): edges hundreds
    // of millions of pixels long cross the label boxes, and each is sampled at most
    // 1,025 times, so the frame ends.
    const std::vector<series_values> s = {{{50, 100, 75, 25}}, {{25, 50, 100, 75}}};
    chart(s, 4);
    // A plain copy shares the original's pointers, so the series and labels are pointed at local
    // arrays below that stay alive while the copy is drawn in another frame.
    kiv_radar_chart_data huge = *data();
    huge.size = 1e9f;
    {
        std::vector<kiv_chart_series> series;
        for (const series_values& v : s) series.push_back(kiv_chart_series{"s", v.values.data(), 4, 0});
        huge.series = series.data();
        const char* labels[4] = {};
        huge.axis_labels = labels;
        const kiv_draw_data* dd = drawcallback::draw_frame(ui, [&](kiv_ctx* c) {
            // Starting at -5e8 with a width of 1e9 puts the chart's centre at x = 0.
            kiv_item it = drawcallback::item_at(-5e8f, 0, 1e9f, 1e9f);
            // Calls the draw function directly, so the record's size reaches it without the layout
            // that kiv_radar_chart would do first.
            kiv_radar_chart_draw(c, &it, &huge);
        });
        EXPECT_GT(dd->vertex_count, 0);
    }
}

TEST_F(Radar, FewerThanThreeAxesDrawNothing) {
    for (int32_t axes : {0, 2}) {
        SCOPED_TRACE(axes);
        const std::vector<series_values> s = {{{1, 2}}, {{2, 1}}};
        chart(s, axes);
        chart(s, axes);
        EXPECT_EQ(last_dd->vertex_count, 0);
        // The two series count towards the height even though nothing is drawn: 260 + 52 + 30 for
        // the legend.
        EXPECT_FLOAT_EQ(item()->h, 342.0f); // still pushed at full size
        const kiv_vec2 c = centre();
        // 40 px above the centre would pick axis 0 on a chart with enough axes. Here the click
        // must report -1 and show no axis.
        ui.click_at(c.x, c.y - 40.0f);
        EXPECT_EQ(chart(s, axes), -1);
        EXPECT_EQ(data()->shown_axis, -1);
    }
}

} // namespace
