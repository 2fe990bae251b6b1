// The software rasteriser against the scalar evaluator of the pixel formulas: a frame
// of real draw-list primitives in every vertex mode agrees within one step per
// channel, pixel by pixel.
#include "support/harness.h"
#include "support/pixel_eval.h"
#include "support/render.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

using kivtest::Harness;
using kivtest::Image;
using kivtest::Rgba;

namespace {

constexpr int32_t kW = 160, kH = 120;

uint8_t to_byte(float v) {
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return (uint8_t)(int)(v * 255.0f + 0.5f);
}

// Every pixel of the rasterised frame against the evaluator over the cleared value.
void expect_agreement(const kiv_draw_data* dd, const Image& img, const kivtest::TexelSource* texels) {
    const uint8_t* clear = img.rgba.data(); // pixel (0, 0) is left clear in every frame here
    const Rgba under{clear[0] / 255.0f, clear[1] / 255.0f, clear[2] / 255.0f, clear[3] / 255.0f};
    int32_t worst = 0, wx = 0, wy = 0, differing = 0;
    for (int32_t y = 0; y < dd->height; y++)
        for (int32_t x = 0; x < dd->width; x++) {
            Rgba e = kivtest::eval_frame(dd, x, y, texels, under);
            const uint8_t want[4] = {to_byte(e.r), to_byte(e.g), to_byte(e.b), to_byte(e.a)};
            const uint8_t* got = &img.rgba[((size_t)y * dd->width + x) * 4];
            bool differs = false;
            for (int c = 0; c < 4; c++) {
                int32_t d = abs((int32_t)got[c] - (int32_t)want[c]);
                differs |= d != 0;
                if (d > worst) {
                    worst = d;
                    wx = x;
                    wy = y;
                }
            }
            differing += differs;
        }
    EXPECT_LE(worst, 1) << "worst at " << wx << ", " << wy;
    // Rounding may differ now and then, not everywhere.
    EXPECT_LT(differing, dd->width * dd->height / 20);
}

} // namespace

TEST(SoftEval, EveryModeAgreesWithTheEvaluator) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    kiv_ctx_set_display(ctx, (float)kW, (float)kH, 1.0f);
    kiv_texture_ops ops = kivtest::memory_texture_ops(&h.textures);

    // A 16 x 16 coverage texture and an opaque 8 x 8 image.
    std::vector<uint8_t> coverage(16 * 16), image(8 * 8 * 4);
    for (int i = 0; i < 16 * 16; i++) coverage[i] = (uint8_t)((i % 16) * 17 ^ (i / 16) * 9);
    for (int i = 0; i < 8 * 8; i++) {
        image[i * 4 + 0] = (uint8_t)(i * 29);
        image[i * 4 + 1] = (uint8_t)(255 - i * 3);
        image[i * 4 + 2] = (uint8_t)(i * 71);
        image[i * 4 + 3] = 255;
    }
    uint64_t coverage_id = ops.create(ops.user, 16, 16, 1, coverage.data());
    uint64_t image_id = ops.create(ops.user, 8, 8, 4, image.data());

    h.begin();
    const float r8[4] = {8, 8, 8, 8}, r4[4] = {4, 2, 6, 0}, r6[4] = {6, 6, 6, 6};
    kiv_draw_shadow(ctx, kiv_rect{10, 10, 60, 30}, r8, 6.0f, 0.0f, 0.0f, 3.0f, 0x60000000);
    kiv_draw_rect_border(ctx, kiv_rect{10, 10, 60, 30}, r8, 0xff3a6ea5, 0xffffffff, 1.5f);
    kiv_draw_rect_vgradient(ctx, kiv_rect{80.5f, 8.25f, 60, 40}, r4, 0xc0ff8000, 0x4000ff80);
    kiv_draw_image(ctx, image_id, kiv_rect{20, 60, 40, 40}, 0.0f, 0.0f, 1.0f, 1.0f, r6, 0);
    // Coverage quads: one texel per pixel, and magnified.
    const kiv_color white[4] = {0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff};
    const kiv_color amber[4] = {0xc000c0ff, 0xc000c0ff, 0xc000c0ff, 0xc000c0ff};
    const float uv[4] = {0, 0, 1, 1};
    kiv_draw_box(ctx, 100, 80, 8, 8, 0, nullptr, 0, KIV_VERTEX_MODE_GLYPH, white, 0, coverage_id, uv);
    kiv_draw_box(ctx, 100.5f, 104, 14, 12, 0, nullptr, 0, KIV_VERTEX_MODE_GLYPH, amber, 0, coverage_id, uv);
    // A mesh with a colour per corner, across the gradient.
    const kiv_mesh_vertex mesh[4] = {{70, 30, 0x80ff0000}, {150, 40, 0xff00ff00}, {120, 70, 0x400000ff},
                                     {66, 62, 0xc0ffffff}};
    const int32_t tris[6] = {0, 1, 2, 0, 2, 3};
    kiv_draw_mesh(ctx, mesh, 4, tris, 6);
    // A dithered ramp.
    kiv_dither_style dither;
    memset(&dither, 0, sizeof dither);
    dither.color = 0xffff00ff;
    dither.cell = 2.0f;
    kiv_draw_dither_ramp(ctx, &dither, kiv_rect{120, 72, 36, 40}, 0.0f, 1.0f, 0);
    const kiv_draw_data* dd = h.end();
    ASSERT_EQ(dd->width, kW);
    ASSERT_GT(dd->index_count, 40);

    kivtest::SoftRenderer r(kivtest::soft_renderer_for(h.textures));
    Image img = kivtest::rasterize(r.get(), dd);
    kivtest::TexelSource texels = kivtest::memory_texel_source(&h.textures);
    expect_agreement(dd, img, &texels);
    kivtest::keep_png_on_failure(img, "frame");
}
