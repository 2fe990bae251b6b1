/*
 * Checks how a dither style becomes a pattern in framebuffer pixels, and what the ramp, quad, grid
 * and mesh calls then put into the draw list. A test fills a style, draws between the harness's
 * begin and end, and reads the draw data that end returns. Some tests compare vertex fields
 * directly; others run the finished frame through the software evaluator and look at the alpha of
 * single pixels. Display scale is set before begin, transforms are pushed after it.
 */
#include "support/harness.h"
#include "support/pixel_eval.h"

#include <gtest/gtest.h>
#include <math.h>

using kivtest::Harness;

namespace {

// Zeroing first leaves clip, origin, phase and threshold at 0, so a test sets only the fields it
// is about. A clip height of 0 means no clip.
kiv_dither_style style(kiv_color color, float cell) {
    kiv_dither_style s;
    memset(&s, 0, sizeof s);
    s.color = color;
    s.cell = cell;
    return s;
}

// The transparent backdrop makes the result the drawn alpha alone. No texel source is passed
// because the dither pixels are computed from vertex data.
float alpha_at(const kiv_draw_data* dd, int32_t x, int32_t y) {
    return kivtest::eval_frame(dd, x, y, nullptr, kivtest::Rgba{0, 0, 0, 0}).a;
}

} // namespace

TEST(DrawDither, PreparedPattern) {
    struct Case {
        // The cell is scaled, rounded half up and kept at 1 or more: 1.25 * 2 = 2.5 gives 3, and
        // 0.1 gives 1. At scale 1 a cell of 0 or less gives 2.
        float scale, cell, want;
    } const cases[] = {{1, 0, 2}, {1, -3, 2}, {1.5f, 1, 2}, {1, 0.1f, 1}, {2, 3, 6}, {1.25f, 2, 3}};
    for (const Case& c : cases) {
        Harness h;
        kiv_ctx_set_display(h.ctx(), 800, 600, c.scale);
        h.begin();
        kiv_dither_style st = style(0xFF0000FFu, c.cell);
        kiv_dither_pattern p;
        ASSERT_EQ(kiv_dither_prepare(h.ctx(), &st, &p), 1);
        EXPECT_EQ(p.cell, c.want) << c.scale << " " << c.cell;
        h.end();
    }
}

TEST(DrawDither, PreparedPatternUnderATransform) {
    Harness h;
    h.begin();
    // Scale 2 about (0, 0) with opacity 0.5 and a move by 3.3. The fraction disappears from the
    // origin, which is rounded to whole pixels, but stays in the clip centre.
    kiv_draw_push_transform(h.ctx(), 2, 0, 0, 0.5f, 3.3f, 0);
    kiv_dither_style st = style(0xFF0000FFu, 1.4f);
    st.origin_x = 10.2f;
    st.origin_y = -4.3f;
    st.phase_x = 2.6f;
    st.phase_y = -1.2f;
    st.threshold = 1.7f;
    st.clip_x = 10;
    st.clip_y = 20;
    st.clip_w = 30;
    st.clip_h = 10;
    for (float& r : st.clip_radii) r = 8;
    kiv_dither_pattern p;
    ASSERT_EQ(kiv_dither_prepare(h.ctx(), &st, &p), 1);
    EXPECT_EQ(p.cell, 3.0f);        // round(2.8)
    EXPECT_EQ(p.origin_x, 24.0f);   // round(20.4 + 3.3)
    EXPECT_EQ(p.origin_y, -9.0f);   // round(-8.6)
    // Phases count cells, not pixels, so the scale of 2 leaves them alone and they are only
    // rounded: 2.6 gives 3 and -1.2 gives -1.
    EXPECT_EQ(p.phase_x, 3.0f);
    EXPECT_EQ(p.phase_y, -1.0f);
    EXPECT_EQ(p.threshold, 1.0f);
    EXPECT_FLOAT_EQ(p.clip_cx, 53.3f); // 20 + 3.3 + 30
    EXPECT_EQ(p.clip_cy, 50.0f);
    EXPECT_EQ(p.clip_hw, 30.0f);
    EXPECT_EQ(p.clip_hh, 10.0f);
    EXPECT_EQ(p.clip_radii[0], 10.0f); // 16 limited to the smaller half size
    // The transform's opacity is already in the prepared colour: 255 * 0.5 = 127.5 rounds up to
    // 128, which is 0x80.
    EXPECT_EQ(p.color, 0x800000FFu);
    EXPECT_EQ(p.transform.scale, 2.0f);
    // Without a clip: a half size that never cuts.
    st.clip_h = 0;
    // The width is still 30, so one empty side is enough to turn the clip off. The reused pattern
    // must not keep the centre and radii of the first call.
    ASSERT_EQ(kiv_dither_prepare(h.ctx(), &st, &p), 1);
    EXPECT_EQ(p.clip_hw, 1000000.0f);
    EXPECT_EQ(p.clip_cx, 0.0f);
    EXPECT_EQ(p.clip_radii[0], 0.0f);
    h.end();
}

// Each way of having nothing to paint must leave neither vertices nor an empty command: an
// invisible or missing style, levels of 0 or less, an empty area, or a bad index.
TEST(DrawDither, NotDrawable) {
    Harness h;
    h.begin();
    kiv_dither_pattern p;
    kiv_dither_style slot0 = style(0x001DC500u, 1); // the token form without a slot: plain transparent
    kiv_dither_style slot35 = style(KIV_COLOR_TOKEN(35), 1);
    kiv_dither_style clear = style(0x00FFFFFFu, 1);
    EXPECT_EQ(kiv_dither_prepare(h.ctx(), &slot0, &p), 0);
    EXPECT_EQ(kiv_dither_prepare(h.ctx(), &slot35, &p), 0);
    EXPECT_EQ(kiv_dither_prepare(h.ctx(), &clear, &p), 0);
    EXPECT_EQ(kiv_dither_prepare(h.ctx(), nullptr, &p), 0);
    kiv_dither_style ok = style(0xFFFFFFFFu, 1);
    kiv_draw_dither_ramp(h.ctx(), &slot0, kiv_rect{0, 0, 10, 10}, 1, 1, 0);
    kiv_draw_dither_ramp(h.ctx(), &ok, kiv_rect{0, 0, 10, 10}, 0, 0, 0);
    kiv_draw_dither_ramp(h.ctx(), &ok, kiv_rect{0, 0, 10, 10}, -1, 0, 1);
    kiv_draw_dither_ramp(h.ctx(), &ok, kiv_rect{0, 0, 0, 10}, 1, 1, 0);
    // A level below 0 counts as an empty cell just like 0. The second grid call passes zero
    // columns instead.
    const float zeros[4] = {0, 0, -1, 0};
    kiv_draw_dither_grid(h.ctx(), &ok, 0, 0, 4, 1, zeros);
    kiv_draw_dither_grid(h.ctx(), &ok, 0, 0, 0, 1, zeros);
    const kiv_dither_vertex dv[3] = {{0, 0, 1}, {10, 0, 1}, {0, 10, 1}};
    // Index 3 is one past the last of the three vertices. One such index drops the whole mesh.
    const int32_t bad[3] = {0, 1, 3};
    const int32_t negative[3] = {0, -2, 1};
    kiv_draw_dither_mesh(h.ctx(), &ok, dv, 3, bad, 3);
    kiv_draw_dither_mesh(h.ctx(), &ok, dv, 3, negative, 3);
    const kiv_draw_data* dd = h.end();
    EXPECT_EQ(dd->vertex_count, 0);
    EXPECT_EQ(dd->command_count, 0);
}

TEST(DrawDither, VertexContents) {
    Harness h;
    h.begin();
    kiv_dither_style st = style(0xFF00FF00u, 4);
    st.origin_x = 2;
    st.phase_y = 3;
    st.threshold = 0.25f;
    // The last argument 0 runs the ramp along x, so the left corners get level 0.5 and the right
    // corners 1.5, before limiting.
    kiv_draw_dither_ramp(h.ctx(), &st, kiv_rect{10, 20, 40, 8}, 0.5f, 1.5f, 0);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->vertex_count, 4);
    const kiv_vertex& v = dd->vertices[1]; // top-right
    EXPECT_EQ(v.mode, 5.0f);
    EXPECT_EQ(v.pos[0], 50.0f);
    EXPECT_EQ(v.uv[0], 12.0f); // (50 - 2) / 4
    EXPECT_EQ(v.uv[1], 8.0f);  // 20 / 4 + 3
    EXPECT_EQ(v.local[0], 50.0f);
    EXPECT_EQ(v.half[0], 1000000.0f);
    EXPECT_EQ(v.param, 0.25f);
    // The level travels as the alpha of a white vertex colour, which lets it interpolate over the
    // quad. The style's own colour therefore rides in border_color, and its threshold in param.
    EXPECT_EQ(v.color, 0xFFFFFFFFu); // level 1.5 counts as 1
    EXPECT_EQ(dd->vertices[0].color, 0x80FFFFFFu);
    EXPECT_EQ(v.border_color, 0xFF00FF00u);
}

// Cell i is painted from level (i + 0.5) / 64 up. The first pixel has 0.5 / 640 = 0.0008, below
// the lowest step 0.0078; the last has 0.9992, above the highest, 0.9922. The second ramp runs
// along y.
TEST(DrawDither, HorizontalRampRunsFromNoCellToEveryCell) {
    Harness h;
    h.begin();
    kiv_dither_style st = style(0xFFFFFFFFu, 1);
    kiv_draw_dither_ramp(h.ctx(), &st, kiv_rect{0, 0, 640, 8}, 0, 1, 0);
    kiv_draw_dither_ramp(h.ctx(), &st, kiv_rect{700, 0, 8, 560}, 0, 1, 1);
    const kiv_draw_data* dd = h.end();
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(alpha_at(dd, 0, i), 0.0f) << i;
        EXPECT_EQ(alpha_at(dd, 639, i), 1.0f) << i;
        EXPECT_EQ(alpha_at(dd, 700 + i, 0), 0.0f) << i;
        EXPECT_EQ(alpha_at(dd, 700 + i, 559), 1.0f) << i;
    }
    // Half way: about half the cells of an 8 x 8 block.
    int painted = 0;
    for (int y = 0; y < 8; y++)
        for (int x = 316; x < 324; x++) painted += alpha_at(dd, x, y) > 0.0f;
    // Columns 316 to 323 have levels 0.4945 to 0.5055, between the steps of cells 31 (0.4922) and
    // 32 (0.5078).
    EXPECT_NEAR(painted, 32, 1);
}

TEST(DrawDither, LowerThresholdKeepsTheUpperCells) {
    Harness h;
    h.begin();
    kiv_dither_style st = style(0xFFFFFFFFu, 1);
    // Level 1 alone would paint all 64 cells. The lower bound removes those whose step is under
    // 0.5, so 31.5 / 64 goes and 32.5 / 64 stays.
    st.threshold = 0.5f;
    kiv_draw_dither_ramp(h.ctx(), &st, kiv_rect{0, 0, 8, 8}, 1, 1, 0);
    const kiv_draw_data* dd = h.end();
    int painted = 0;
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) {
            const bool upper = kivtest::bayer_index(x, y) >= 32;
            EXPECT_EQ(alpha_at(dd, x, y), upper ? 1.0f : 0.0f) << x << "," << y;
            painted += upper;
        }
    }
    EXPECT_EQ(painted, 32);
}

TEST(DrawDither, RoundedClipCutsThePattern) {
    Harness h;
    h.begin();
    kiv_dither_style st = style(0xFFFFFFFFu, 1);
    st.clip_x = 10;
    st.clip_y = 10;
    st.clip_w = 20;
    st.clip_h = 20;
    // Radius 10 on a 20 x 20 clip makes a circle about (20, 20). The level is 1 everywhere, so
    // alpha below 1 can only come from the clip.
    for (float& r : st.clip_radii) r = 10;
    kiv_draw_dither_ramp(h.ctx(), &st, kiv_rect{0, 0, 40, 40}, 1, 1, 0);
    const kiv_draw_data* dd = h.end();
    EXPECT_EQ(alpha_at(dd, 20, 20), 1.0f);
    EXPECT_EQ(alpha_at(dd, 5, 20), 0.0f);  // left of the clip
    EXPECT_EQ(alpha_at(dd, 10, 10), 0.0f); // cut by the round corner
    // Top edge, just right of the middle: local (0.5, -9.5) on a circle of radius 10.
    EXPECT_NEAR(alpha_at(dd, 20, 10), 0.5f - (sqrtf(90.5f) - 10.0f), 1e-5f);
}

TEST(DrawDither, GridMergesRunsOfEqualLevel) {
    Harness h;
    h.begin();
    kiv_dither_style st = style(0xFFFFFFFFu, 2);
    st.origin_x = 100;
    st.origin_y = 50;
    const float levels[10] = {0.5f, 0.5f, 0.5f, 0, 1, /* row 2 */ 0, 0, 0.25f, 0.25f, -3};
    // The grid starts at column 3, row 1, so its first cell lies at 100 + 3 * 2 = 106 and 50 + 1 *
    // 2 = 52. Zero and negative levels end a run and draw nothing.
    kiv_draw_dither_grid(h.ctx(), &st, 3, 1, 5, 2, levels);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->vertex_count, 12);
    ASSERT_EQ(dd->index_count, 18);
    ASSERT_EQ(dd->command_count, 1);
    // Row 0: cells 3..5 and cell 7 of the pattern; row 1: cells 5..6.
    const float want[3][4] = {{106, 52, 112, 54}, {114, 52, 116, 54}, {110, 54, 114, 56}};
    const uint32_t bytes[3] = {128, 255, 64};
    for (int q = 0; q < 3; q++) {
        const kiv_vertex* v = &dd->vertices[4 * q];
        EXPECT_EQ(v[0].pos[0], want[q][0]) << q;
        EXPECT_EQ(v[0].pos[1], want[q][1]) << q;
        EXPECT_EQ(v[2].pos[0], want[q][2]) << q;
        EXPECT_EQ(v[2].pos[1], want[q][3]) << q;
        EXPECT_EQ(v[0].color >> 24, bytes[q]) << q;
        EXPECT_EQ(v[3].color >> 24, bytes[q]) << q;
        // Cells of the pattern itself: the run starts on a whole cell.
        EXPECT_EQ(v[0].uv[0], (want[q][0] - 100) / 2);
        // Each run owns four vertices and six indices, so taking off 4 * q leaves corner numbers
        // that are the same for the three quads.
        for (int i = 0; i < 6; i++) EXPECT_EQ(dd->indices[6 * q + i] - 4 * q, (uint32_t)"\0\1\2\0\2\3"[i]);
    }
}

TEST(DrawDither, QuadAndMeshUseTheTransform) {
    Harness h;
    kiv_ctx_set_display(h.ctx(), 800, 600, 2);
    h.begin();
    kiv_draw_push_transform(h.ctx(), 1, 0, 0, 1, 5, 0);
    kiv_dither_style st = style(0xFFFFFFFFu, 1);
    const kiv_dither_vertex q[4] = {{0, 0, 1}, {10, 0, 1}, {10, 10, 0}, {0, 10, 0}};
    kiv_draw_dither_quad(h.ctx(), &st, q);
    const kiv_dither_vertex tri[3] = {{0, 0, 0.5f}, {4, 0, 0.5f}, {0, 4, 0.5f}};
    const int32_t idx[4] = {0, 1, 2, 1}; // the trailing index is left out
    kiv_draw_dither_mesh(h.ctx(), &st, tri, 3, idx, 4);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->vertex_count, 7);
    ASSERT_EQ(dd->index_count, 9);
    EXPECT_EQ(dd->vertices[1].pos[0], 30.0f); // 10 * 2 + 10
    EXPECT_EQ(dd->vertices[2].color >> 24, 0u);
    EXPECT_EQ(dd->vertices[4].color >> 24, 128u);
    // Mesh indices are moved past the quad's four vertices: index 2 becomes 6.
    EXPECT_EQ(dd->indices[8], 6u);
}
