// Gradient stops and the drawing the gradient widgets share: the colour lookup and the
// re-sort as tables, the bar's slices read back from its mesh, the checkerboard's kept
// corners and pill ends, the slider thumb's shadows and the step track's dots, thumb
// and mirroring.
#include "support/ui.h"
#include "tests/widgets/creative/gradient_colors.h"
#include "tests/widgets/data/draw_callback.h"
#include "widgets/values/internal.h"

#include <gtest/gtest.h>

#include <math.h>

#include <vector>

namespace {

using namespace gradtest;

// Red is the lowest byte and alpha the highest, which is why other tests here read alpha with >>
// 24. Each channel must be at most 255, or it spills into the next.
kiv_color rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

// Worked by hand: half of 255 is 127.5 and rounds to 128; a quarter of the way gives 191.25 and
// 63.75, so 191 and 64. At 0.49 between stops at 0 and 0.5 the share is 0.98, and 255 * 0.98 =
// 249.9 gives 250.
TEST(GradientStops, ColourAtAPosition) {
    const std::vector<kiv_gradient_stop> red_blue = {{0.0f, kRed}, {1.0f, kBlue}};
    // Two stops at 0.5 make a hard edge: each side must blend with its own stop and never across
    // the pair.
    const std::vector<kiv_gradient_stop> hard = {{0.0f, kRed}, {0.5f, kWhite}, {0.5f, kBlack}, {1.0f, kBlue}};
    const std::vector<kiv_gradient_stop> inner = {{0.2f, kRed}, {0.8f, kBlue}};
    // The colour channels are equal at both ends, so they must come through unchanged while alpha
    // alone moves: they are not multiplied by it.
    const std::vector<kiv_gradient_stop> fading = {{0.0f, rgba(10, 20, 30, 0)}, {1.0f, rgba(10, 20, 30, 255)}};
    const std::vector<kiv_gradient_stop> one = {{0.4f, kWhite}};
    struct Case {
        const char* what;
        const std::vector<kiv_gradient_stop>* stops;
        float pos;
        kiv_color want;
    };
    const Case cases[] = {
        {"half way rounds each channel half up", &red_blue, 0.5f, rgba(128, 0, 128, 255)},
        {"a quarter", &red_blue, 0.25f, rgba(191, 0, 64, 255)},
        {"the start", &red_blue, 0.0f, kRed},
        {"the end", &red_blue, 1.0f, kBlue},
        {"below the first stop", &inner, 0.1f, kRed},
        {"above the last stop", &inner, 0.95f, kBlue},
        {"a NaN position takes the first stop", &inner, NAN, kRed},
        {"on equal stops the first wins", &hard, 0.5f, kWhite},
        {"just below equal stops: red to white", &hard, 0.49f, rgba(255, 250, 250, 255)},
        {"just above equal stops: white to blue", &hard, 0.51f, rgba(250, 250, 255, 255)},
        {"alpha is mixed like the others", &fading, 0.5f, rgba(10, 20, 30, 128)},
        {"one stop colours everything", &one, 0.9f, kWhite},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kiv_gradient_color_at(c.stops->data(), (int32_t)c.stops->size(), c.pos), c.want) << c.what;
    // A null array or a count of zero or less gives 0, transparent black, and reads no stop.
    EXPECT_EQ(kiv_gradient_color_at(nullptr, 2, 0.5f), 0u);
    EXPECT_EQ(kiv_gradient_color_at(red_blue.data(), 0, 0.5f), 0u);
    EXPECT_EQ(kiv_gradient_color_at(red_blue.data(), -3, 0.5f), 0u);
}

// One stop is moved in an otherwise sorted array and the function returns its new index. It passes
// only neighbours strictly beyond it: moved to 0.7 it passes 0.6, but moved to 0.6 it stays where
// it is.
TEST(GradientStops, ResortKeepsTheOrderAndEqualPositionsInPlace) {
    struct Case {
        const char* what;
        std::vector<float> pos;
        int32_t index;
        float moved_to;
        int32_t want;
        std::vector<float> after;
    };
    const Case cases[] = {
        {"down past everything", {0.1f, 0.4f, 0.6f, 0.9f}, 2, 0.05f, 0, {0.05f, 0.1f, 0.4f, 0.9f}},
        {"onto an equal position stays", {0.1f, 0.4f, 0.6f, 0.9f}, 2, 0.6f, 2, {0.1f, 0.4f, 0.6f, 0.9f}},
        {"up past one", {0.1f, 0.4f, 0.6f, 0.9f}, 1, 0.7f, 2, {0.1f, 0.6f, 0.7f, 0.9f}},
        {"up onto a neighbour's position", {0.1f, 0.4f, 0.6f, 0.9f}, 1, 0.6f, 1, {0.1f, 0.6f, 0.6f, 0.9f}},
        {"down onto a neighbour's position", {0.1f, 0.4f, 0.6f, 0.9f}, 2, 0.4f, 2, {0.1f, 0.4f, 0.4f, 0.9f}},
        {"NaN sorts as 0", {0.1f, 0.4f, 0.6f, 0.9f}, 3, NAN, 0, {NAN, 0.1f, 0.4f, 0.6f}},
    };
    for (const Case& c : cases) {
        std::vector<kiv_gradient_stop> stops;
        // The colour holds the stop's first index, a tag that tells stops apart even when their
        // positions are equal.
        for (size_t i = 0; i < c.pos.size(); i++) stops.push_back({c.pos[i], (kiv_color)i});
        const kiv_color moved = stops[(size_t)c.index].color;
        // The new position is written before the call, as the function expects: it gets the index
        // of the one stop that may be out of place.
        stops[(size_t)c.index].pos = c.moved_to;
        EXPECT_EQ(kiv_gradient_stop_resort(stops.data(), (int32_t)stops.size(), c.index), c.want) << c.what;
        EXPECT_EQ(stops[(size_t)c.want].color, moved) << c.what;
        for (size_t i = 0; i < stops.size(); i++) {
            // NaN never equals itself, so it needs its own check. It is sorted as 0 but stays NaN
            // in the array.
            if (isnan(c.after[i]))
                EXPECT_TRUE(isnan(stops[i].pos)) << c.what;
            else
                EXPECT_EQ(stops[i].pos, c.after[i]) << c.what << " at " << i;
        }
    }
    // The pair is out of order, yet an index past the end comes back unchanged, as does any index
    // with a null array.
    kiv_gradient_stop two[2] = {{0.5f, 0}, {0.2f, 1}};
    EXPECT_EQ(kiv_gradient_stop_resort(two, 2, 5), 5) << "an index outside the array";
    EXPECT_EQ(kiv_gradient_stop_resort(nullptr, 2, 1), 1);
}

// The solid part of one frame, with points and colors running in parallel: entry i of both belongs
// to the same vertex.
struct Mesh {
    int32_t vertices = 0, triangles = 0;
    std::vector<kiv_vec2> points;
    std::vector<kiv_color> colors;
};

Mesh solid_mesh(const kiv_draw_data* dd) {
    Mesh m;
    for (int32_t i = 0; i < dd->vertex_count; i++) {
        const kiv_vertex& v = dd->vertices[i];
        // Boxes, shadows and other modes are left out, so what remains is the bar's own mesh.
        if ((int)v.mode != KIV_VERTEX_MODE_SOLID) continue;
        m.vertices++;
        m.points.push_back({v.pos[0], v.pos[1]});
        m.colors.push_back(v.color);
    }
    // Counted over all indices of the frame, solid or not, so the figure is the bar's alone only
    // if nothing else is drawn.
    m.triangles = dd->index_count / 3;
    return m;
}

// A slice is a vertical pair of vertices, top then bottom. The two rounded ends take 9 slices
// each, 18 in all, and a stop between them adds one unless a slice already stands at that place.
TEST(GradientBar, OneSlicePerStopInsideTheRoundedEnds) {
    kivtest::Ui ui;
    struct Case {
        const char* what;
        std::vector<kiv_gradient_stop> stops;
        int32_t slices;
    };
    const Case cases[] = {
        {"stops at the ends fall on the ends' slices", {{0.0f, kRed}, {1.0f, kBlue}}, 18},
        {"a stop in the middle adds one", {{0.0f, kRed}, {0.5f, kWhite}, {1.0f, kBlue}}, 19},
        {"equal stops share a slice", {{0.0f, kRed}, {0.5f, kWhite}, {0.5f, kBlack}, {1.0f, kBlue}}, 19},
        {"a NaN stop counts as 0", {{NAN, kRed}, {1.0f, kBlue}}, 18},
        {"a stop beyond the end is taken at the end", {{0.0f, kRed}, {3.0f, kBlue}}, 18},
    };
    for (const Case& c : cases) {
        const Mesh m = solid_mesh(drawcallback::draw_frame(ui, [&](kiv_ctx* ctx) {
            kiv_gradient_bar_draw(ctx, {10, 10, 200, 28}, 8.0f, c.stops.data(), (int32_t)c.stops.size());
        }));
        EXPECT_EQ(m.vertices, 2 * c.slices) << c.what;
        // Two triangles join each pair of neighbouring slices: 18 slices have 17 gaps and so 34
        // triangles.
        EXPECT_EQ(m.triangles, 2 * (c.slices - 1)) << c.what;
        for (const kiv_vec2& p : m.points) {
            // A NaN stop must not reach the geometry, where it would spoil every triangle that
            // uses the vertex.
            EXPECT_TRUE(isfinite(p.x) && isfinite(p.y)) << c.what;
            EXPECT_GE(p.y, 10.0f) << c.what;
            EXPECT_LE(p.y, 38.0f) << c.what;
        }
    }
    // The slice on the middle stop carries its colour exactly: a hard edge stays hard.
    const std::vector<kiv_gradient_stop> hard = {{0.0f, kRed}, {0.5f, kWhite}, {0.5f, kBlack}, {1.0f, kBlue}};
    const Mesh m = solid_mesh(drawcallback::draw_frame(ui, [&](kiv_ctx* ctx) {
        kiv_gradient_bar_draw(ctx, {10, 10, 200, 28}, 8.0f, hard.data(), 4);
    }));
    // Without this flag the loop would pass even if no slice stood at the stop, x = 10 + 0.5 * 200
    // = 110.
    bool found = false;
    for (size_t i = 0; i < m.points.size(); i++)
        if (m.points[i].x == 110.0f) {
            found = true;
            EXPECT_EQ(m.colors[i], kWhite);
        }
    EXPECT_TRUE(found);
    // The end slices are inset to the circle: the first vertex pair meets at the middle.
    EXPECT_FLOAT_EQ(m.points[0].x, 10.0f);
    // At the outermost slice the arc starts one radius in from the edges: 10 + 8 = 18 above and 38
    // - 8 = 30 below.
    EXPECT_FLOAT_EQ(m.points[0].y, 18.0f);
    EXPECT_FLOAT_EQ(m.points[1].y, 30.0f);
}

// Three limits of the bar: a width of 0 gives no vertices at all, missing stops may give a mesh
// but one with alpha 0, and too large a radius is cut down.
TEST(GradientBar, NothingWithoutAreaAndTransparentWithoutStops) {
    kivtest::Ui ui;
    const kiv_gradient_stop stops[2] = {{0.0f, kRed}, {1.0f, kBlue}};
    EXPECT_EQ(solid_mesh(drawcallback::draw_frame(ui, [&](kiv_ctx* ctx) {
                  kiv_gradient_bar_draw(ctx, {10, 10, 0, 28}, 8.0f, stops, 2);
              })).vertices,
              0);
    const Mesh none = solid_mesh(drawcallback::draw_frame(ui, [&](kiv_ctx* ctx) {
        kiv_gradient_bar_draw(ctx, {10, 10, 200, 28}, 8.0f, nullptr, 0);
    }));
    for (kiv_color c : none.colors) EXPECT_EQ(c >> 24, 0u);
    // A radius beyond half the height is held there, so the insets never cross.
    const Mesh big = solid_mesh(drawcallback::draw_frame(ui, [&](kiv_ctx* ctx) {
        kiv_gradient_bar_draw(ctx, {10, 10, 200, 28}, 40.0f, stops, 2);
    }));
    // Each step takes one slice, top and bottom vertex. With 40 px left as it is, the insets would
    // exceed the 28-px height and top would pass bottom; held at 14 they can at most meet.
    for (size_t i = 0; i + 1 < big.points.size(); i += 2) EXPECT_LE(big.points[i].y, big.points[i + 1].y);
}

// Two distinct opaque colours, so the base and the cells can be told apart by colour in what was
// drawn.
constexpr kiv_color kBase = 0xFFEEEEEEu, kCell = 0xFF999999u;

// Returns the cell-coloured quads alone; the base is not among them, so an uncovered point shows
// the base.
std::vector<kivtest::DrawnQuad> checker_quads(kivtest::Ui& ui, kiv_rect r, float a, float cell) {
    return kivtest::boxes_with_color(
        drawcallback::drawn(ui, [&](kiv_ctx* ctx) { kiv_gradient_checker_draw(ctx, r, a, cell, kBase, kCell); }), kCell);
}

// Left and top edges count as inside, right and bottom do not, so a point on a shared edge belongs
// to one quad.
bool covers(const std::vector<kivtest::DrawnQuad>& quads, float x, float y) {
    for (const kivtest::DrawnQuad& q : quads)
        if (x >= q.x && x < q.x + q.w && y >= q.y && y < q.y + q.h) return true;
    return false;
}

// Cells are named (row, column) and are 7 px wide; those whose row and column add up to an even
// number get the cell colour. Point (16, 2) is in row 0, column 2, so coloured; (3, 10) is in row
// 1, column 0, so base.
TEST(GradientChecker, CornersKeepTheBaseAndPillEndsAreSliced) {
    kivtest::Ui ui;
    // A rounded rectangle: the corner squares keep the base colour.
    const std::vector<kivtest::DrawnQuad> rect = checker_quads(ui, {0, 0, 200, 28}, 8.0f, 7.0f);
    EXPECT_FALSE(covers(rect, 2, 2)) << "the top-left corner square";
    // Column 28 spans 196 to 203 and would be coloured by the even rule, so only the corner can
    // keep it clear.
    EXPECT_FALSE(covers(rect, 197, 2)) << "the top-right corner square of cell (0, 28)";
    EXPECT_TRUE(covers(rect, 16, 2)) << "cell (0, 2) beside the corner, in the band";
    EXPECT_TRUE(covers(rect, 2, 16)) << "cell (2, 0) below the corner, in the band";
    EXPECT_FALSE(covers(rect, 3, 10)) << "cell (1, 0) is a base cell";
    for (const kivtest::DrawnQuad& q : rect) {
        EXPECT_GE(q.x, 0.0f);
        // 200 / 7 is no whole number, so the last column has to be cut at the right edge; the 0.01
        // allows for float rounding.
        EXPECT_LE(q.x + q.w, 200.01f);
        EXPECT_LE(q.y + q.h, 28.01f);
    }
    // A pill: its ends are filled by 1-px slices under the circle.
    const std::vector<kivtest::DrawnQuad> pill = checker_quads(ui, {0, 0, 200, 28}, 14.0f, 7.0f);
    // The left end is as wide as the radius, 14 px, and quads lying wholly within it are counted
    // as slices.
    int32_t slices = 0;
    for (const kivtest::DrawnQuad& q : pill)
        if (q.x + q.w <= 14.01f) {
            slices++;
            EXPECT_LE(q.w, 1.0f + 1e-4f);
            // Inside the end circle at its outer edge.
            const float dx = 14.0f - q.x;
            // Half the circle's height at the slice's left edge, its narrowest place on this side.
            // At x = 6, dx is 8 and half is sqrt(196 - 64) = 11.5, so the slice must stay between
            // about 2.5 and 25.5.
            const float half = sqrtf(fmaxf(0.0f, 196.0f - dx * dx));
            EXPECT_GE(q.y, 14.0f - half - 1e-3f);
            EXPECT_LE(q.y + q.h, 14.0f + half + 1e-3f);
        }
    // Guards the loop above, which would pass without a single slice.
    EXPECT_GT(slices, 10);
    EXPECT_TRUE(covers(pill, 10, 10)) << "cell (1, 1) inside the left end's circle";
    EXPECT_FALSE(covers(pill, 1, 1)) << "outside the circle";
}

TEST(GradientChecker, ACellSizeThatIsNotPositiveDrawsTheBaseAlone) {
    kivtest::Ui ui;
    // Besides zero and negative sizes the list has NaN, infinity and a tiny positive size, which
    // would ask for 200 million columns in a 200-px box.
    for (float cell : {0.0f, -7.0f, NAN, INFINITY, 1e-6f}) {
        const std::vector<kivtest::DrawnQuad> quads =
            drawcallback::drawn(ui, [&](kiv_ctx* ctx) { kiv_gradient_checker_draw(ctx, {0, 0, 200, 28}, 8.0f, cell, kBase, kCell); });
        EXPECT_EQ(kivtest::boxes_with_color(quads, kCell).size(), 0u) << cell;
        EXPECT_EQ(kivtest::boxes_with_color(quads, kBase).size(), 1u) << cell;
    }
}

// The theme is chosen when the context is made, so each call builds its own Ui. The quads come
// back in drawing order.
std::vector<kivtest::DrawnQuad> thumb_shadows(bool dark) {
    kiv_ctx_options o{};
    o.dark = dark ? 1 : 0;
    kivtest::Ui ui(&o);
    std::vector<kivtest::DrawnQuad> quads =
        drawcallback::drawn(ui, [&](kiv_ctx* ctx) { kiv_slider_thumb_draw(ctx, {100, 100, 20, 20}); });
    return quads;
}

// The order matters as much as the numbers: both shadows are drawn first, so the body covers them.
TEST(SliderThumb, TwoShadowsPerThemeUnderANearWhiteBody) {
    struct Case {
        bool dark;
        uint32_t near_alpha, far_alpha;
    };
    for (const Case& c : {Case{false, 38, 16}, Case{true, 90, 50}}) {
        const std::vector<kivtest::DrawnQuad> q = thumb_shadows(c.dark);
        // An ASSERT, because the lines below index three quads.
        ASSERT_EQ(q.size(), 3u);
        EXPECT_EQ(q[0].mode, KIV_VERTEX_MODE_SHADOW);
        // With the alpha shifted to the top byte the other channels are 0, so the shadow is black.
        EXPECT_EQ(q[0].color, c.near_alpha << 24) << c.dark;
        // The thumb's top is at 100: this shadow sits 1 px lower and the second one 2 px.
        EXPECT_FLOAT_EQ(q[0].y, 101.0f);
        EXPECT_FLOAT_EQ(q[0].param, 1.0f);
        EXPECT_EQ(q[1].mode, KIV_VERTEX_MODE_SHADOW);
        EXPECT_EQ(q[1].color, c.far_alpha << 24) << c.dark;
        EXPECT_FLOAT_EQ(q[1].y, 102.0f);
        EXPECT_FLOAT_EQ(q[1].param, 3.0f);
        EXPECT_EQ(q[2].mode, KIV_VERTEX_MODE_BOX);
        EXPECT_EQ(q[2].border, 0x16000000u);
        // Half of the 20-px side, which makes the body a circle.
        EXPECT_FLOAT_EQ(q[2].radii[0], 10.0f);
        EXPECT_FLOAT_EQ(q[2].x, 100.0f);
        EXPECT_FLOAT_EQ(q[2].w, 20.0f);
    }
    kivtest::Ui ui;
    EXPECT_TRUE(drawcallback::drawn(ui, [&](kiv_ctx* ctx) { kiv_slider_thumb_draw(ctx, {10, 10, 0, 20}); }).empty());
}

// A step track drawn straight from its data, without the widget around it. Every part has its own
// colour so that a test can pick it out of the quads.
struct TrackRig {
    kivtest::Ui ui;
    // Neither 0 nor 1, so a test can see that drawing wrote the direction.
    uint8_t rtl = 7;
    kiv_step_track_data d{};
    TrackRig() {
        d.positions = 11;
        d.track_color = 0xFF101010u;
        d.fill_color = 0xFF202020u;
        d.dot_ahead = 0xFF303030u;
        d.dot_behind = 0xFF404040u;
        // The data points into this same rig, so a copied rig would write to the rtl of the one it
        // was copied from; the tests build each rig in place.
        d.right_to_left = &rtl;
    }
    // The item starts at (100, 50) and is 30 px high, so its middle is y = 65. With 10-px insets a
    // width of 220 gives a track from x = 110 to 310.
    std::vector<kivtest::DrawnQuad> draw(float w, bool right_to_left = false) {
        kiv_item it = drawcallback::item_at(100, 50, w, 30);
        it.right_to_left = right_to_left ? 1 : 0;
        return drawcallback::drawn(ui, [&](kiv_ctx* ctx) { kiv_step_track_draw(ctx, &it, &d); });
    }
};

// The distance is the track's length over the gaps: 11 positions stand 200 / 10 = 20 px apart and
// are drawn, 50 stand 200 / 49 = 4.1 px apart and are not. A single position has no gap and gets
// no dot.
TEST(StepTrack, DotsAppearWhileTheyStandEightPixelsApart) {
    struct Case {
        int32_t positions;
        size_t dots;
    };
    for (const Case& c : {Case{11, 11}, Case{50, 0}, Case{1, 0}, Case{2, 2}}) {
        TrackRig r;
        r.d.positions = c.positions;
        r.d.value = 0.5f;
        const std::vector<kivtest::DrawnQuad> q = r.draw(220); // a 200-px track
        // Both colours are added up, since the thumb at 0.5 divides the dots into those behind and
        // those ahead.
        const size_t dots = kivtest::boxes_with_color(q, r.d.dot_ahead).size() + kivtest::boxes_with_color(q, r.d.dot_behind).size();
        EXPECT_EQ(dots, c.dots) << c.positions;
    }
    TrackRig r;
    r.d.value = 0.5f;
    const std::vector<kivtest::DrawnQuad> q = r.draw(220);
    const std::vector<kivtest::DrawnQuad> behind = kivtest::boxes_with_color(q, r.d.dot_behind);
    ASSERT_EQ(behind.size(), 5u) << "positions 0 to 4 lie before the middle";
    EXPECT_FLOAT_EQ(behind[0].w, 4.0f);
    EXPECT_FLOAT_EQ(behind[1].x - behind[0].x, 20.0f);
    const std::vector<kivtest::DrawnQuad> ahead = kivtest::boxes_with_color(q, r.d.dot_ahead);
    // Positions 5 to 10: the dot exactly at the value counts as ahead, and is 6 px wide against 4
    // for those behind.
    ASSERT_EQ(ahead.size(), 6u);
    EXPECT_FLOAT_EQ(ahead[0].w, 6.0f);
    EXPECT_FLOAT_EQ(ahead[0].x + 3.0f, 210.0f) << "the middle dot at the thumb";
}

TEST(StepTrack, ShapesByWidthPressAndDirection) {
    {
        TrackRig r;
        // 20 px less the two 10-px insets leaves a track of length 0.
        EXPECT_TRUE(r.draw(20).empty()) << "no room between the insets";
        EXPECT_EQ(r.rtl, 0) << "the direction is written even so";
    }
    {
        TrackRig r;
        r.d.value = 1.0f;
        const std::vector<kivtest::DrawnQuad> q = r.draw(30);
        // The track runs from 110 to 120, and a 2-px cap on each side makes it 108 to 122, 14 px
        // wide and 4 high around y = 65.
        const kivtest::DrawnQuad* track = kivtest::box_at(q, 108, 63, 14, 4);
        ASSERT_NE(track, nullptr) << "a 10-px track with its caps";
        EXPECT_EQ(track->color, r.d.track_color);
        ASSERT_EQ(kivtest::boxes_with_color(q, r.d.fill_color).size(), 1u);
        // Centred on the track's end at 120, so the 20-px thumb begins at 110.
        EXPECT_NE(kivtest::box_at(q, 110, 55, 20, 20), nullptr) << "the thumb at the end";
    }
    {
        TrackRig r;
        r.d.value = 0.0f;
        r.d.press_fade = 1.0f;
        const std::vector<kivtest::DrawnQuad> q = r.draw(220);
        // A full press shrinks the thumb from 20 to 18.8 px around the same centre, (110, 65),
        // hence the offset of 9.4.
        EXPECT_NE(kivtest::box_at(q, 110 - 9.4f, 65 - 9.4f, 18.8f, 18.8f, 1e-3f), nullptr) << "18.8 px when pressed";
    }
    {
        TrackRig r;
        r.d.value = 0.0f;
        const std::vector<kivtest::DrawnQuad> q = r.draw(220, true);
        EXPECT_EQ(r.rtl, 1);
        EXPECT_NE(kivtest::box_at(q, 300, 55, 20, 20), nullptr) << "value 0 at the right end";
        const std::vector<kivtest::DrawnQuad> fill = kivtest::boxes_with_color(q, r.d.fill_color);
        ASSERT_EQ(fill.size(), 1u);
        EXPECT_FLOAT_EQ(fill[0].x + fill[0].w, 312.0f) << "the fill grows from the right end";
        // At value 0 the fill is just its 2-px cap beyond the track's right end, with nothing on
        // the side it grows towards.
        EXPECT_FLOAT_EQ(fill[0].x, 310.0f);
    }
    {
        TrackRig r;
        r.d.value = 0.25f;
        const std::vector<kivtest::DrawnQuad> q = r.draw(220, true);
        const std::vector<kivtest::DrawnQuad> fill = kivtest::boxes_with_color(q, r.d.fill_color);
        ASSERT_EQ(fill.size(), 1u);
        // A quarter of 200 px is 50, measured back from 310; the cap still adds 2 px on the right.
        EXPECT_FLOAT_EQ(fill[0].x, 260.0f);
        EXPECT_FLOAT_EQ(fill[0].x + fill[0].w, 312.0f);
        // The dots are mirrored with the fill: position 0 is drawn first, and half its 4-px width
        // added to x gives its centre.
        EXPECT_EQ(kivtest::boxes_with_color(q, r.d.dot_behind).front().x + 2.0f, 310.0f) << "the first dot at the right";
    }
}

} // namespace
