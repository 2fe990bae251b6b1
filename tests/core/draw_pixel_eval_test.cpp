// The pixel evaluator against pixels worked out by hand from the per-mode formulas.
#include "core/internal.h"
#include "support/harness.h"
#include "support/pixel_eval.h"

#include <gtest/gtest.h>
#include <math.h>

using kivtest::Harness;
using kivtest::Rgba;

namespace {

// Leaves room for float rounding, yet lies far below one colour step of 1 / 255 = 0.0039.
constexpr float kTol = 1e-5f;

// Colours are premultiplied: half-transparent red is expected as (a, 0, 0, a), not (1, 0, 0, a).
void expect_rgba(Rgba got, Rgba want, const char* what) {
    EXPECT_NEAR(got.r, want.r, kTol) << what;
    EXPECT_NEAR(got.g, want.g, kTol) << what;
    EXPECT_NEAR(got.b, want.b, kTol) << what;
    EXPECT_NEAR(got.a, want.a, kTol) << what;
}

// The backdrop is fully transparent, so the pixel shows only what was drawn. A texel source is
// needed just for the glyph and image modes.
Rgba frame_pixel(const kiv_draw_data* dd, int32_t x, int32_t y, const kivtest::TexelSource* tex = nullptr) {
    return kivtest::eval_frame(dd, x, y, tex, Rgba{0, 0, 0, 0});
}

// param is the border width of a box but the blur sigma of a shadow. A shadow gets a fringe of
// three sigma, since its quad must be large enough to hold the soft edge.
void solid_box(kiv_ctx* ctx, float cx, float cy, float half, float radius, float param, kiv_color fill,
               kiv_color border, int32_t mode = KIV_VERTEX_MODE_BOX) {
    const float radii[4] = {radius, radius, radius, radius};
    const kiv_color colors[4] = {fill, fill, fill, fill};
    kiv_draw_box(ctx, cx, cy, half, half, mode == KIV_VERTEX_MODE_SHADOW ? 3 * param : 1, radii, param, mode, colors,
                 border, 0, nullptr);
}

} // namespace

TEST(PixelEval, RoundedBoxDistanceAndErf) {
    const float square[4] = {0, 0, 0, 0};
    const float round[4] = {10, 1, 2, 3};
    // Negative means inside: the centre is 5 from the nearest edge. At (13, 9) the point is 3 past
    // one edge and 4 past the other, which gives sqrt(9 + 16) = 5.
    EXPECT_FLOAT_EQ(kivtest::rounded_box_distance(0, 0, 10, 5, square), -5.0f);
    EXPECT_FLOAT_EQ(kivtest::rounded_box_distance(13, 0, 10, 5, square), 3.0f);
    EXPECT_FLOAT_EQ(kivtest::rounded_box_distance(13, 9, 10, 5, square), 5.0f);
    // Top-left quadrant, radius 10 limited to 5: the corner circle centred at (-5, 0).
    EXPECT_NEAR(kivtest::rounded_box_distance(-8, -4, 10, 5, round), 0.0f, 1e-6f);
    // Bottom-right quadrant uses radius 2: circle centred at (8, 3).
    EXPECT_NEAR(kivtest::rounded_box_distance(9, 4, 10, 5, round), sqrtf(2.0f) - 2.0f, 1e-6f);
    // Reference values of erf.
    const float xs[4] = {0.0f, 0.5f, 1.0f, -2.0f};
    // The last value is for a negative argument and checks that the approximation keeps the sign.
    const float erf_ref[4] = {0.0f, 0.5204999f, 0.8427008f, -0.9953223f};
    for (int i = 0; i < 4; i++) EXPECT_NEAR(kivtest::erf_approx(xs[i]), erf_ref[i], 3e-7f) << xs[i];
}

TEST(PixelEval, BayerMatrixRows) {
    // The classic 8 x 8 ordered-dither matrix, row by row (y), column by column (x).
    constexpr int32_t kBayer[8][8] = {
        {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
        {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
        {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
    };
    // Rows are y and columns x. The matrix is not symmetric, so swapped arguments fail at once:
    // (1, 0) is 32 while (0, 1) is 48.
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) EXPECT_EQ(kivtest::bayer_index(x, y), kBayer[y][x]) << x << "," << y;
}

TEST(PixelEval, SolidMode) {
    Harness h;
    h.begin();
    // Alpha is the top byte and red the lowest. Pixels are sampled at their centre, so (15, 15)
    // has x + y = 31, past the long side at 20.
    const kiv_mesh_vertex mv[3] = {{0, 0, 0x800000FFu}, {20, 0, 0x800000FFu}, {0, 20, 0x800000FFu}};
    const int32_t mi[3] = {0, 1, 2};
    kiv_draw_mesh(h.ctx(), mv, 3, mi, 3);
    const kiv_draw_data* dd = h.end();
    const float a = 128.0f / 255.0f;
    expect_rgba(frame_pixel(dd, 2, 2), Rgba{a, 0, 0, a}, "inside");
    expect_rgba(frame_pixel(dd, 15, 15), Rgba{0, 0, 0, 0}, "outside the hypotenuse");
}

// The colour depends on x alone, so both triangles of the quad agree and the result does not hinge
// on which one covers the pixel.
TEST(PixelEval, SolidModeInterpolatesColourPerByte) {
    Harness h;
    h.begin();
    // Red at the left, blue at the right of a 100-pixel-wide quad.
    const kiv_mesh_vertex mv[4] = {
        {0, 0, 0xFF0000FFu}, {100, 0, 0xFFFF0000u}, {100, 10, 0xFFFF0000u}, {0, 10, 0xFF0000FFu}};
    const int32_t mi[6] = {0, 1, 2, 0, 2, 3};
    kiv_draw_mesh(h.ctx(), mv, 4, mi, 6);
    const kiv_draw_data* dd = h.end();
    // Centre x = 25.5: weight 0.255 for blue.
    expect_rgba(frame_pixel(dd, 25, 5), Rgba{0.745f, 0, 0.255f, 1}, "quarter");
}

TEST(PixelEval, GlyphModeReadsTheRedChannel) {
    Harness h;
    h.begin();
    const uint8_t coverage[4] = {128, 128, 128, 128};
    // One byte per texel, all 128, so the position and filtering of the sample cannot change the
    // answer.
    uint64_t atlas = h.ctx()->tex.create(h.ctx()->tex.user, 2, 2, 1, coverage);
    kiv_draw_glyph_quad(h.ctx(), 10, 10, 20, 20, 0, 0, 1, 1, 0xFF00FF00u);
    // A copy, because the harness hands out const data and the default texture has to be set. The
    // copied struct still points at the harness's vertices and commands, so the harness must stay
    // alive.
    kiv_draw_data dd = *h.end();
    // The glyph's command carries texture 0, which the evaluator looks up as the default texture.
    dd.default_texture = atlas;
    kivtest::TexelSource tex = kivtest::memory_texel_source(&h.textures);
    const float a = 128.0f / 255.0f;
    expect_rgba(frame_pixel(&dd, 12, 15, &tex), Rgba{0, a, 0, a}, "glyph");
    expect_rgba(frame_pixel(&dd, 9, 15, &tex), Rgba{0, 0, 0, 0}, "left of the quad");
}

TEST(PixelEval, BoxModeFillBorderAndCorner) {
    Harness h;
    h.begin();
    // Half size 10 about (50, 50), border 2: fill red, border blue.
    solid_box(h.ctx(), 50, 50, 10, 0, 2, 0xFF0000FFu, 0xFFFF0000u);
    // Radius 10, no border, elsewhere.
    solid_box(h.ctx(), 150, 50, 10, 10, 0, 0xFFFFFFFFu, 0);
    const kiv_draw_data* dd = h.end();
    expect_rgba(frame_pixel(dd, 57, 50), Rgba{1, 0, 0, 1}, "fill: local 7.5, d = -2.5");
    expect_rgba(frame_pixel(dd, 58, 50), Rgba{0, 0, 1, 1}, "border: d = -1.5");
    expect_rgba(frame_pixel(dd, 59, 50), Rgba{0, 0, 1, 1}, "border: d = -0.5");
    expect_rgba(frame_pixel(dd, 60, 50), Rgba{0, 0, 0, 0}, "fringe: d = 0.5");
    // Local (6.5, 7.5) in the bottom-right corner: d = |(6.5, 7.5)| - 10.
    const float cover = 0.5f - (sqrtf(6.5f * 6.5f + 7.5f * 7.5f) - 10.0f);
    expect_rgba(frame_pixel(dd, 156, 57), Rgba{cover, cover, cover, cover}, "corner");
}

TEST(PixelEval, BoxModeHalfCoveredBorderEdge) {
    Harness h;
    h.begin();
    // Half size 10.25: at local 9.5 the distance is -0.75, at 10.5 it is 0.25.
    const kiv_color colors[4] = {0, 0, 0, 0};
    kiv_draw_box(h.ctx(), 50, 50, 10.25f, 10.25f, 1, nullptr, 1, KIV_VERTEX_MODE_BOX, colors, 0xFFFFFFFFu, 0,
                 nullptr);
    const kiv_draw_data* dd = h.end();
    expect_rgba(frame_pixel(dd, 60, 50), Rgba{0.25f, 0.25f, 0.25f, 0.25f}, "outer edge");
    // d = -0.75: outer 1, inner clamp(0.5 - 0.25) = 0.25, border 0.75.
    expect_rgba(frame_pixel(dd, 59, 50), Rgba{0.75f, 0.75f, 0.75f, 0.75f}, "inner edge");
}

TEST(PixelEval, ShadowModeIsTheNormalTail) {
    Harness h;
    h.begin();
    // The half size is 20 sigma across, so on the middle row only the near edge matters and the
    // alpha depends on d alone. The fringe of 3 includes the pixel at d = 1.5.
    solid_box(h.ctx(), 50, 50, 10, 0, 1, 0xFF000000u, 0, KIV_VERTEX_MODE_SHADOW);
    const kiv_draw_data* dd = h.end();
    // With sigma 1 the alpha is the standard normal's upper tail at d: Phi(-d).
    const int32_t xs[3] = {59, 60, 61};
    const float phi[3] = {0.6914625f, 0.3085375f, 0.0668072f}; // Phi(0.5), Phi(-0.5), Phi(-1.5)
    for (int i = 0; i < 3; i++) {
        Rgba p = frame_pixel(dd, xs[i], 50);
        EXPECT_NEAR(p.a, phi[i], 2e-6f) << xs[i];
        EXPECT_EQ(p.r, 0.0f);
    }
}

TEST(PixelEval, ImageModeMultipliesTexelTintAndCoverage) {
    Harness h;
    h.begin();
    // The texel has straight alpha. Channel by channel, red is 1 * 0, green 0 * 1 and blue 1 * 1,
    // and the product is then multiplied by 128 / 255.
    const uint8_t texel[4] = {255, 0, 255, 128};
    uint64_t image = h.ctx()->tex.create(h.ctx()->tex.user, 1, 1, 4, texel);
    const kiv_color tint[4] = {0xFFFFFF00u, 0xFFFFFF00u, 0xFFFFFF00u, 0xFFFFFF00u}; // cyan
    const float uv[4] = {0, 0, 1, 1};
    kiv_draw_box(h.ctx(), 50, 50, 10, 10, 0, nullptr, 0, KIV_VERTEX_MODE_IMAGE, tint, 0, image, uv);
    const kiv_draw_data* dd = h.end();
    kivtest::TexelSource tex = kivtest::memory_texel_source(&h.textures);
    const float a = 128.0f / 255.0f;
    // Magenta texel times cyan tint leaves blue.
    expect_rgba(frame_pixel(dd, 50, 50, &tex), Rgba{0, 0, a, a}, "inside");
    // Local 10.5 - 0.25: half a pixel past the edge is no coverage.
    expect_rgba(frame_pixel(dd, 60, 50, &tex), Rgba{0, 0, 0, 0}, "edge");
}

TEST(PixelEval, DitherModeThresholdsByCell) {
    Harness h;
    h.begin();
    kiv_dither_style st;
    memset(&st, 0, sizeof st);
    st.color = 0xFFFF0000u; // blue
    st.cell = 1;
    kiv_draw_dither_ramp(h.ctx(), &st, kiv_rect{0, 0, 16, 16}, 0.5f, 0.5f, 0);
    const kiv_draw_data* dd = h.end();
    // Level 128/255 = 0.50196: cells with index <= 31 (threshold <= 31.5/64) are painted.
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) {
            const bool painted = kivtest::bayer_index(x, y) <= 31;
            // Reading 8 pixels further right while the index comes from x also checks that the
            // pattern repeats every 8 cells.
            Rgba p = frame_pixel(dd, x + 8, y);
            EXPECT_EQ(p.a, painted ? 1.0f : 0.0f) << x << "," << y;
            EXPECT_EQ(p.b, p.a);
        }
    }
}

TEST(PixelEval, TrianglesOfAQuadShareTheDiagonalOnce) {
    Harness h;
    h.begin();
    // The half opacity makes mistakes visible: a pixel painted by both triangles would reach about
    // 0.75, one painted by neither would stay 0.
    kiv_draw_push_transform(h.ctx(), 1, 0, 0, 0.5f, 0, 0);
    // A rotated square: two triangles whose shared diagonal passes through pixel centres.
    const kiv_mesh_vertex mv[4] = {
        {10.5f, 0.5f, 0xFFFFFFFFu}, {20.5f, 10.5f, 0xFFFFFFFFu}, {10.5f, 20.5f, 0xFFFFFFFFu}, {0.5f, 10.5f, 0xFFFFFFFFu}};
    const int32_t mi[6] = {0, 1, 2, 0, 2, 3};
    kiv_draw_mesh(h.ctx(), mv, 4, mi, 6);
    const kiv_draw_data* dd = h.end();
    int32_t hits = 0;
    // The diagonal is the line x = 10.5, through the centres of column 10. Rows 1 to 19 leave out
    // the two end corners, where other edges meet.
    for (int32_t y = 1; y < 20; y++) {
        Rgba p = frame_pixel(dd, 10, y);
        EXPECT_NEAR(p.a, 128.0f / 255.0f, kTol) << y;
        Rgba t;
        hits += kivtest::eval_triangle(dd, 0, 0, 10, y, nullptr, &t) ? 1 : 0;
        hits += kivtest::eval_triangle(dd, 0, 1, 10, y, nullptr, &t) ? 1 : 0;
    }
    // One hit for each of the 19 rows: the edge rule gives a centre on the shared edge to exactly
    // one triangle.
    EXPECT_EQ(hits, 19);
}

TEST(PixelEval, TrianglesOutsideTheirClipOrRangeGiveNothing) {
    Harness h;
    h.begin();
    kiv_draw_push_clip(h.ctx(), kiv_rect{0, 0, 10.5f, 100});
    // The box reaches from 0 to 20, so it covers pixels 10 and 11 alike, and only the clip can
    // tell them apart.
    solid_box(h.ctx(), 10, 10, 10, 0, 0, 0xFFFFFFFFu, 0);
    const kiv_draw_data* dd = h.end();
    Rgba p;
    // Triangle 0 is the half above the diagonal from top-left to bottom-right; (10, 5) and (11, 5)
    // both fall in it.
    EXPECT_TRUE(kivtest::eval_triangle(dd, 0, 0, 10, 5, nullptr, &p)); // clip rounds out to 11
    EXPECT_FALSE(kivtest::eval_triangle(dd, 0, 0, 11, 5, nullptr, &p));
    EXPECT_FALSE(kivtest::eval_triangle(dd, 0, 2, 5, 5, nullptr, &p)); // only two triangles
    // The frame has a single command, so command 1 is out of range. It must be answered with
    // false, not read.
    EXPECT_FALSE(kivtest::eval_triangle(dd, 1, 0, 5, 5, nullptr, &p));
}
