/*
 * Checks the geometry of lines, arcs, circles, checkmarks, polygons and spinners, mostly by
 * counting vertices and comparing positions. A stroke puts four vertices across the line at each
 * point, in the order outer fringe, edge, edge, outer fringe, so point i starts at vertex 4 * i.
 * Open strokes add two caps of four vertices after the points, while closed ones join the last
 * point to the first and have none. Many tests recover a point of the centre line by averaging its
 * two edge vertices. Most work at scale 1, where logical units and pixels agree.
 */
#include "core/draw_internal.h"
#include "support/harness.h"
#include "support/pixel_eval.h"

#include <gtest/gtest.h>
#include <math.h>

using kivtest::Harness;

namespace {

constexpr kiv_color kStrokeWhite = 0xFFFFFFFFu;
constexpr float kPi = 3.14159265f;

// Distance in pixels from a vertex to a point, used to measure miters and half widths.
float dist(const kiv_vertex& v, kiv_vec2 p) { return hypotf(v.pos[0] - p.x, v.pos[1] - p.y); }

uint32_t alpha(kiv_color c) { return c >> 24; }

} // namespace

// For n points an open stroke has 4n + 8 vertices and 18(n - 1) + 36 indices, and a closed one has
// 4n and 18n. The 18 comes from three strips of two triangles between neighbouring points, and
// each cap adds another 18. Three open points therefore give 20 vertices and 36 + 36 = 72 indices.
TEST(DrawStroke, VertexAndIndexCounts) {
    struct Case {
        int32_t points;
        int closed;
        int32_t vertices, indices;
    } const cases[] = {
        {2, 0, 16, 54}, {3, 0, 20, 72}, {10, 0, 48, 198}, {3, 1, 12, 54}, {4, 1, 16, 72}, {2, 1, 8, 36},
    };
    const kiv_vec2 pts[10] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}, {5, 30}, {8, 8}, {90, 9}, {40, 70}, {3, 3}, {60, 6}};
    for (const Case& c : cases) {
        Harness h;
        h.begin();
        kiv_draw_stroke(h.ctx(), pts, c.points, 2, kStrokeWhite, c.closed);
        const kiv_draw_data* dd = h.end();
        EXPECT_EQ(dd->vertex_count, c.vertices) << c.points << (c.closed ? " closed" : " open");
        EXPECT_EQ(dd->index_count, c.indices) << c.points << (c.closed ? " closed" : " open");
        // An index past the vertex count would make the renderer read outside the frame's
        // vertices.
        for (int32_t i = 0; i < dd->index_count; i++) ASSERT_LT(dd->indices[i], (uint32_t)dd->vertex_count);
    }
}

// Thickness 4 puts the edges 2 from the centre line at y 18 and 22, and the clear fringe one pixel
// further out at 17 and 23.
TEST(DrawStroke, StraightSegmentVerticesAndCaps) {
    Harness h;
    h.begin();
    const kiv_vec2 pts[2] = {{10, 20}, {30, 20}};
    kiv_draw_stroke(h.ctx(), pts, 2, 4, 0xFF0000FFu, 0);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->vertex_count, 16);
    // Normal (0, -1): outer fringe, edge, edge, outer fringe.
    const float ys[4] = {17, 18, 22, 23};
    const uint32_t alphas[4] = {0, 255, 255, 0};
    for (int j = 0; j < 4; j++) {
        EXPECT_EQ(dd->vertices[j].pos[0], 10.0f);
        EXPECT_EQ(dd->vertices[j].pos[1], ys[j]);
        EXPECT_EQ(alpha(dd->vertices[j].color), alphas[j]);
        // Clear vertices keep the stroke's colour and lose only their alpha, so blending across
        // the fringe does not darken it.
        EXPECT_EQ(dd->vertices[j].color & 0xFFFFFFu, 0x0000FFu);
        EXPECT_EQ(dd->vertices[j].mode, 4.0f);
        // Caps: one pixel beyond each end, all clear.
        EXPECT_EQ(dd->vertices[8 + j].pos[0], 9.0f);
        EXPECT_EQ(dd->vertices[12 + j].pos[0], 31.0f);
        EXPECT_EQ(alpha(dd->vertices[8 + j].color), 0u);
        EXPECT_EQ(alpha(dd->vertices[12 + j].color), 0u);
    }
    // Pixel check: the 4-pixel line covers rows 18..21 fully inside its length.
    for (int y = 16; y < 24; y++) {
        // Pixel row 17 is sampled at 17.5, halfway between the clear vertex at 17 and the solid
        // one at 18, hence 0.5.
        const float a = kivtest::eval_frame(dd, 20, y, nullptr, kivtest::Rgba{0, 0, 0, 0}).a;
        EXPECT_NEAR(a, (y >= 18 && y < 22) ? 1.0f : (y == 17 || y == 22 ? 0.5f : 0.0f), 1e-5f) << y;
    }
}

TEST(DrawStroke, ThinLinesWidenAndFade) {
    Harness h;
    h.begin();
    const kiv_vec2 pts[2] = {{10, 20}, {30, 20}};
    kiv_draw_stroke(h.ctx(), pts, 2, 0.5f, 0xC8FFFFFFu, 0); // alpha 200
    kiv_draw_stroke(h.ctx(), pts, 2, 0.0f, 0xC8FFFFFFu, 0); // no thickness keeps the alpha
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->vertex_count, 32);
    EXPECT_EQ(alpha(dd->vertices[1].color), 100u);
    EXPECT_EQ(dd->vertices[2].pos[1] - dd->vertices[1].pos[1], 1.0f);
    EXPECT_EQ(alpha(dd->vertices[17].color), 200u);
}

// At a right angle the miter is sqrt(2) times the half width: 2 * sqrt(2) for the edge and 3 *
// sqrt(2) for the fringe. On a hairpin the two normals are opposite and cancel, and the join must
// shrink to the point instead of dividing by zero.
TEST(DrawStroke, RightAngleMiterAndHairpinCollapse) {
    Harness h;
    h.begin();
    const kiv_vec2 corner[3] = {{10, 10}, {40, 10}, {40, 40}};
    kiv_draw_polyline(h.ctx(), corner, 3, 4, kStrokeWhite, 0);
    const kiv_vec2 hairpin[3] = {{10, 60}, {40, 60}, {10, 60}};
    kiv_draw_polyline(h.ctx(), hairpin, 3, 4, kStrokeWhite, 0);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->vertex_count, 40);
    EXPECT_NEAR(dist(dd->vertices[5], corner[1]), 2.0f * sqrtf(2.0f), 1e-5f);
    EXPECT_NEAR(dist(dd->vertices[6], corner[1]), 2.0f * sqrtf(2.0f), 1e-5f);
    EXPECT_NEAR(dist(dd->vertices[4], corner[1]), 3.0f * sqrtf(2.0f), 1e-5f);
    // The hairpin's turn point: all four vertices on the point itself.
    for (int j = 0; j < 4; j++) EXPECT_NEAR(dist(dd->vertices[20 + 4 + j], hairpin[1]), 0.0f, 1e-5f) << j;
}

// An exact miter is the half width divided by cos(turn / 2), which grows without limit towards 180
// degrees. With a half width of 2 the cap is 10. The factor 5 is reached where cos(turn / 2) =
// 0.2, a turn of about 157 degrees.
TEST(DrawStroke, MitersNeverExceedFiveHalfWidths) {
    Harness h;
    h.begin();
    float longest = 0.0f;
    for (int deg = 0; deg < 180; deg++) {
        const float turn = (float)deg * kPi / 180.0f;
        const kiv_vec2 pts[3] = {{0, 100}, {100, 100}, {100 + 50 * cosf(turn), 100 + 50 * sinf(turn)}};
        // All 180 strokes share one frame, so the count before each call tells where its vertices
        // begin. The middle point's first edge vertex is 5 further on.
        const int32_t first = h.ctx()->draw.vertex_count;
        kiv_draw_stroke(h.ctx(), pts, 3, 4, kStrokeWhite, 0);
        // The vertex array is fetched again after the call, so no pointer into it is held while
        // strokes are being added.
        const float d = dist(h.ctx()->draw.vertices[first + 5], pts[1]);
        EXPECT_LE(d, 5.0f * 2.0f + 1e-3f) << deg;
        longest = fmaxf(longest, d);
    }
    // The longest miter is reached near a 157-degree turn.
    EXPECT_GT(longest, 9.9f);
    h.end();
}

// Three segments of 18 indices come before the closing one, so it begins at index 54. It has to
// refer to vertex 4 * 3 = 12 and then wrap to vertex 0.
TEST(DrawStroke, ClosedStrokesWrap) {
    Harness h;
    h.begin();
    const kiv_vec2 sq[4] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
    kiv_draw_stroke(h.ctx(), sq, 4, 2, kStrokeWhite, 1);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->index_count, 72);
    // The last segment joins point 3 to point 0.
    EXPECT_EQ(dd->indices[54], 12u);
    EXPECT_EQ(dd->indices[55], 0u);
    // Every corner is mitred: its inner edge vertex lies sqrt(2) from the point.
    for (int i = 0; i < 4; i++) EXPECT_NEAR(dist(dd->vertices[4 * i + 1], sq[i]), sqrtf(2.0f), 1e-5f);
}

// At scale 2 the y of 10 becomes 20 and the thickness 3, so the first edge is at 20 - 1.5 = 18.5.
// The transform's offset of 10 is logical too and moves x by 20 pixels. Its opacity of 0.5 takes
// alpha 255 to 0x80.
TEST(DrawStroke, LogicalFunctionsMapResolveAndFade) {
    Harness h;
    kiv_ctx_set_display(h.ctx(), 800, 600, 2.0f);
    h.begin();
    kiv_draw_push_transform(h.ctx(), 1, 0, 0, 0.5f, 10, 0);
    kiv_draw_line(h.ctx(), kiv_vec2{0, 10}, kiv_vec2{20, 10}, 1.5f, 0xFF00FF00u);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->vertex_count, 16);
    // Pixels: (0, 10) -> (20, 20), plus the transform's 20-pixel offset; thickness 3.
    EXPECT_EQ(dd->vertices[1].pos[0], 20.0f);
    EXPECT_EQ(dd->vertices[1].pos[1], 18.5f);
    EXPECT_EQ(dd->vertices[1].color, 0x8000FF00u);
}

// Covers too few points, clear or unresolved colours, a sweep too small to see, almost no
// progress, a zero radius and a polygon of two points. The command count must be 0 as well, so a
// rejected shape may not leave an empty command behind.
TEST(DrawStroke, NothingToDraw) {
    Harness h;
    h.begin();
    const kiv_vec2 one[1] = {{5, 5}};
    kiv_draw_polyline(h.ctx(), one, 1, 2, kStrokeWhite, 0);
    kiv_draw_stroke(h.ctx(), one, 1, 2, kStrokeWhite, 1);
    kiv_draw_line(h.ctx(), kiv_vec2{0, 0}, kiv_vec2{10, 10}, 2, 0x00FFFFFFu);
    kiv_draw_line(h.ctx(), kiv_vec2{0, 0}, kiv_vec2{10, 10}, 2, KIV_COLOR_TOKEN(35));
    kiv_draw_arc(h.ctx(), kiv_vec2{50, 50}, 20, 1.0f, 1.00005f, 2, kStrokeWhite);
    kiv_draw_checkmark(h.ctx(), kiv_rect{0, 0, 20, 20}, 0.001f, 2, kStrokeWhite);
    kiv_draw_circle(h.ctx(), kiv_vec2{50, 50}, 0, kStrokeWhite);
    kiv_draw_circle(h.ctx(), kiv_vec2{50, 50}, 10, KIV_COLOR_TOKEN(40));
    const kiv_vec2 two[2] = {{0, 0}, {5, 5}};
    kiv_draw_polygon(h.ctx(), two, 2, kStrokeWhite);
    const kiv_draw_data* dd = h.end();
    EXPECT_EQ(dd->vertex_count, 0);
    EXPECT_EQ(dd->command_count, 0);
}

// An arc takes one segment per 3 pixels of its length, rounded down and kept between 8 and 256.
// The length is measured after scaling, so the same radius of 60 gives 31 segments at scale 1 and
// 62 at scale 2. An open arc has one more point than segments, but a full turn is closed and has
// no duplicate end point.
TEST(DrawStroke, ArcSegmentCounts) {
    struct Case {
        float scale, radius, sweep;
        int32_t vertices; // open: 4 (segments + 1) + 8; closed: 4 segments
    } const cases[] = {
        {1, 3, kPi / 2, 4 * 9 + 8},       // 8 segments, the minimum
        {1, 60, kPi / 2, 4 * 32 + 8},     // 94.2 px of arc: 31 segments
        {2, 60, kPi / 2, 4 * 63 + 8},     // 188.5 px: 62 segments
        {2, 200, 2 * kPi, 4 * 256},       // a full circle, at most 256
        {1, 10, 2 * kPi, 4 * 20},         // 62.8 px: 20 segments, closed
        {1, 20, -kPi, 4 * 21 + 8},        // a negative sweep counts by its size
    };
    for (const Case& c : cases) {
        Harness h;
        kiv_ctx_set_display(h.ctx(), 800, 600, c.scale);
        h.begin();
        kiv_draw_arc(h.ctx(), kiv_vec2{200, 150}, c.radius, 0.5f, 0.5f + c.sweep, 2, kStrokeWhite);
        const kiv_draw_data* dd = h.end();
        EXPECT_EQ(dd->vertex_count, c.vertices) << c.scale << " " << c.radius << " " << c.sweep;
    }
}

// The y axis points down, so growing angles go from the right-hand side to the bottom.
TEST(DrawStroke, ArcPointsRunClockwiseOnScreen) {
    Harness h;
    h.begin();
    kiv_draw_arc(h.ctx(), kiv_vec2{100, 100}, 30, 0, kPi / 2, 4, kStrokeWhite);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->vertex_count, 4 * 16 + 8); // 47 px of arc: 15 segments
    // The centre line between each point's two edge vertices: first (130, 100), last (100, 130).
    auto mid = [&](int i) {
        return kiv_vec2{(dd->vertices[4 * i + 1].pos[0] + dd->vertices[4 * i + 2].pos[0]) / 2,
                        (dd->vertices[4 * i + 1].pos[1] + dd->vertices[4 * i + 2].pos[1]) / 2};
    };
    EXPECT_NEAR(mid(0).x, 130.0f, 1e-4f);
    EXPECT_NEAR(mid(0).y, 100.0f, 1e-4f);
    EXPECT_NEAR(mid(15).x, 100.0f, 1e-4f);
    EXPECT_NEAR(mid(15).y, 130.0f, 1e-4f);
}

// The outline is a closed stroke with 2 * pi * 30 / 3 = 62 segments. The filled circle needs no
// such points: it is one box quad whose corner radii equal its half size.
TEST(DrawStroke, CircleStrokeAndFilledCircle) {
    Harness h;
    h.begin();
    kiv_draw_circle_stroke(h.ctx(), kiv_vec2{100, 100}, 30, 2, kStrokeWhite); // 62 segments, closed
    kiv_draw_circle(h.ctx(), kiv_vec2{100, 100}, 10, 0xFF0000FFu);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->vertex_count, 4 * 62 + 4);
    const kiv_vertex& c = dd->vertices[4 * 62];
    EXPECT_EQ(c.mode, 1.0f);
    EXPECT_EQ(c.half[0], 10.0f);
    EXPECT_EQ(c.radii[3], 10.0f);
}

// In a box of 20 the mark runs through (4.4, 10.6), (8.4, 14.4) and (15.6, 6.4). Progress is a
// share of the total length: 0.3 * (5.52 + 10.76) = 4.88, which is 0.885 of the first leg and ends
// near (7.94, 13.96). Progress 5 must be clamped to 1.
TEST(DrawStroke, CheckmarkProgress) {
    Harness h;
    h.begin();
    kiv_draw_checkmark(h.ctx(), kiv_rect{0, 0, 20, 20}, 0.3f, 2, kStrokeWhite);
    kiv_draw_checkmark(h.ctx(), kiv_rect{0, 0, 20, 20}, 5.0f, 2, kStrokeWhite);
    const kiv_draw_data* dd = h.end();
    // Progress 0.3 stays on the first leg: two points; full progress: three.
    ASSERT_EQ(dd->vertex_count, 16 + 20);
    const float leg0 = hypotf(4, 3.8f), leg1 = hypotf(7.2f, 8);
    const float along = 0.3f * (leg0 + leg1) / leg0;
    const kiv_vec2 end{4.4f + 4 * along, 10.6f + 3.8f * along};
    const kiv_vertex* e = &dd->vertices[4];
    EXPECT_NEAR((e[1].pos[0] + e[2].pos[0]) / 2, end.x, 1e-4f);
    EXPECT_NEAR((e[1].pos[1] + e[2].pos[1]) / 2, end.y, 1e-4f);
    // The second mark starts at vertex 16, and its third point is 8 further on.
    const kiv_vertex* tip = &dd->vertices[16 + 8];
    EXPECT_NEAR((tip[1].pos[0] + tip[2].pos[0]) / 2, 15.6f, 1e-4f);
    EXPECT_NEAR((tip[1].pos[1] + tip[2].pos[1]) / 2, 6.4f, 1e-4f);
}

// The same quadrilateral is drawn in both point orders and must cover the same pixels, which holds
// only if the fringe points outwards in each. A polygon has an inner and an outer vertex per
// point, giving 8, and 3(n - 2) + 6n = 6 + 24 = 30 indices.
TEST(DrawStroke, PolygonCountsAndWinding) {
    const kiv_vec2 cw[4] = {{10.3f, 10.1f}, {40.2f, 12.4f}, {38.1f, 35.7f}, {12.6f, 33.2f}};
    const kiv_vec2 ccw[4] = {cw[3], cw[2], cw[1], cw[0]};
    // Two harnesses are needed because both finished frames are read side by side.
    Harness a, b;
    a.begin();
    kiv_draw_polygon(a.ctx(), cw, 4, 0xFF336699u);
    const kiv_draw_data* da = a.end();
    b.begin();
    kiv_draw_polygon(b.ctx(), ccw, 4, 0xFF336699u);
    const kiv_draw_data* db = b.end();
    ASSERT_EQ(da->vertex_count, 8);
    ASSERT_EQ(da->index_count, 30);
    for (int y = 5; y < 40; y++) {
        for (int x = 5; x < 45; x++) {
            const kivtest::Rgba pa = kivtest::eval_frame(da, x, y, nullptr, kivtest::Rgba{0, 0, 0, 0});
            const kivtest::Rgba pb = kivtest::eval_frame(db, x, y, nullptr, kivtest::Rgba{0, 0, 0, 0});
            ASSERT_NEAR(pa.a, pb.a, 1e-5f) << x << "," << y;
        }
    }
    // Inside is solid, far outside empty; the outer vertices sit outside the points.
    EXPECT_EQ(kivtest::eval_frame(da, 25, 22, nullptr, kivtest::Rgba{0, 0, 0, 0}).a, 1.0f);
    EXPECT_EQ(kivtest::eval_frame(da, 6, 6, nullptr, kivtest::Rgba{0, 0, 0, 0}).a, 0.0f);
    EXPECT_LT(da->vertices[1].pos[0], cw[0].x);
    EXPECT_LT(da->vertices[1].pos[1], cw[0].y);
}

// The triangle gives 6 vertices and 3 + 18 = 21 indices, the quad 8 and 30.
TEST(DrawStroke, TriangleAndQuadCounts) {
    Harness h;
    h.begin();
    kiv_draw_triangle(h.ctx(), kiv_vec2{0, 0}, kiv_vec2{10, 0}, kiv_vec2{0, 10}, kStrokeWhite);
    kiv_draw_quad(h.ctx(), kiv_vec2{0, 0}, kiv_vec2{10, 0}, kiv_vec2{10, 10}, kiv_vec2{0, 10}, kStrokeWhite);
    const kiv_draw_data* dd = h.end();
    EXPECT_EQ(dd->vertex_count, 14);
    EXPECT_EQ(dd->index_count, 51);
}

// The call takes no point count, so the array must hold 25 points. They make 24 segments plus two
// caps.
TEST(DrawStroke, BezierPointsAreAnOpenStroke) {
    kiv_vec2 pts[25];
    for (int i = 0; i < 25; i++) pts[i] = kiv_vec2{(float)(4 * i), (float)(i * i) / 10.0f};
    Harness h;
    h.begin();
    kiv_draw_bezier_points(h.ctx(), pts, 2, kStrokeWhite);
    const kiv_draw_data* dd = h.end();
    EXPECT_EQ(dd->vertex_count, 4 * 25 + 8);
    EXPECT_EQ(dd->index_count, 18 * 24 + 36);
}

// Two frames of 0.5 seconds bring the clock to 1. The sweep is then about 1.81, or 18 pixels of
// arc, which would need only 6 segments and is raised to the minimum of 8.
TEST(DrawStroke, SpinnerTurnsWhileAnimationsAreOn) {
    Harness h;
    h.frames(1, 0.5f);
    h.begin(0.5f);
    kiv_draw_spinner(h.ctx(), kiv_vec2{100, 100}, 10, 2, 0xC8FFFFFFu);
    EXPECT_TRUE(h.ctx()->want_frame);
    const kiv_draw_data* dd = h.end();
    // Ring: 2 pi 10 / 3 = 20 segments, closed. Arc at t = 1: sweep 1.2 + 0.9 sin 2.4.
    const float sweep = 1.2f + 0.9f * sinf(2.4f);
    const int32_t arc_segments = (int32_t)fmaxf(8.0f, sweep * 10 / 3);
    ASSERT_EQ(dd->vertex_count, 4 * 20 + 4 * (arc_segments + 1) + 8);
    EXPECT_EQ(alpha(dd->vertices[1].color), 36u); // (int)(200 * 0.18 + 0.5)
    // The faint ring takes the first 80 vertices and the bright arc follows.
    const kiv_vertex* arc = &dd->vertices[80];
    EXPECT_EQ(alpha(arc[1].color), 200u);
    const float a0 = atan2f((arc[1].pos[1] + arc[2].pos[1]) / 2 - 100, (arc[1].pos[0] + arc[2].pos[0]) / 2 - 100);
    // The arc starts at 5.2 radians, but atan2f returns values up to pi, so a full turn is
    // subtracted.
    EXPECT_NEAR(a0, 5.2f - 2 * kPi, 1e-4f);
}

// Time still advances here, yet the arc must start at angle 0 and no further frame may be
// requested, or an idle window would keep redrawing.
TEST(DrawStroke, SpinnerStandsStillWithAnimationsOff) {
    Harness h;
    kiv_anim_set_off(h.ctx(), 1);
    h.frames(2, 0.5f);
    h.begin(0.5f);
    kiv_item item;
    memset(&item, 0, sizeof item);
    // Width and height differ so that centring on both axes is tested: the centre is (100, 105).
    item.x = 90;
    item.y = 90;
    item.w = 20;
    item.h = 30;
    kiv_color c = 0xFFFFFFFFu;
    kiv_spinner_arc_draw(h.ctx(), &item, &c);
    EXPECT_FALSE(h.ctx()->want_frame);
    const kiv_draw_data* dd = h.end();
    // R = 9 about (100, 105), k = max(1.5, 2.2) = 2.2; the ring has 18 segments.
    const kiv_vertex* arc = &dd->vertices[4 * 18];
    EXPECT_NEAR((arc[1].pos[0] + arc[2].pos[0]) / 2, 109.0f, 1e-4f);
    EXPECT_NEAR((arc[1].pos[1] + arc[2].pos[1]) / 2, 105.0f, 1e-4f);
    // The edge lies half of the 2.2 thickness away from the arc's first point.
    EXPECT_NEAR(dist(arc[1], kiv_vec2{109, 105}), 1.1f, 1e-4f);
}
