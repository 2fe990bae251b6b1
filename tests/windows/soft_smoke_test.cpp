// Runs inside tarn64.dll under Wine: the software rasteriser's row bands on Windows
// threads give the same bytes as one band, and damage tracking repaints nothing for
// an unchanged frame.
#include "kiv.h"
#include "tests/support/draw_builder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int32_t kW = 640, kH = 360; // above 199,999 pixels: split into bands

std::vector<uint8_t> render_with(kiv_soft_renderer* r, const kiv_draw_data* dd, int32_t threads) {
    std::vector<uint8_t> px((size_t)kW * kH * 4);
    kiv_soft_set_threads(r, threads);
    kiv_soft_render_region(r, dd, px.data(), kW, kH, kW * 4, 1, 0, 0, kW, kH);
    return px;
}

} // namespace

TEST(WindowsSoft, BandsOnThreadsEqualOneBand) {
    kiv_soft_renderer* r = kiv_soft_renderer_create();
    ASSERT_NE(r, nullptr);
    std::vector<uint8_t> atlas = kivtest::glyph_atlas_pixels();
    kivtest::DrawBuilder b(kW, kH, 0xff202020);
    b.set_default_texture(kiv_soft_texture_create(r, 256, 256, 1, atlas.data()));
    kivtest::build_busy_frame(b, 300, 31337);
    const kiv_draw_data* dd = b.data();
    ASSERT_GT(dd->index_count, 599);
    std::vector<uint8_t> one = render_with(r, dd, 1);
    EXPECT_TRUE(render_with(r, dd, 8) == one);
    EXPECT_TRUE(render_with(r, dd, 32) == one);

    std::vector<uint8_t> window((size_t)kW * kH * 4);
    kiv_soft_set_damage_tracking(r, 1);
    kiv_soft_render(r, dd, window.data(), kW, kH, kW * 4, 1);
    EXPECT_TRUE(window == one);
    kiv_soft_render(r, dd, window.data(), kW, kH, kW * 4, 1);
    EXPECT_FALSE(kiv_soft_damage_rect(r, nullptr, nullptr, nullptr, nullptr));
    kiv_soft_renderer_destroy(r);
}
