// A hex view of 100 bytes with two overlapping ranges, a selection and the keyboard
// cursor, drawn through the software rasteriser at scale 2 in light and dark with the
// test font in the monospace role. The pictures are kept for a person to look at; the
// checks are the range fills beside a cell, where no glyph covers them.
#include "support/harness.h"
#include "support/paths.h"
#include "support/render.h"
#include "widgets/devtools/internal.h"
#include "widgets/salts.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

namespace {

constexpr float kHexPictureScale = 2.0f;

class HexViewPicture : public testing::TestWithParam<int> {};

TEST_P(HexViewPicture, LightAndDark) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    kivtest::Harness h(&o);
    kiv_ctx* ctx = h.ctx();
    const int32_t font = kiv_font_add_file_face0(ctx, kivtest::source_path(KIV_TEST_FONTS "/basic.ttf").c_str());
    ASSERT_GE(font, 0);
    kiv_font_set_role(ctx, KIV_FONT_REGULAR, font);
    kiv_font_set_role(ctx, KIV_FONT_MONO, font);
    kiv_ctx_set_display(ctx, 720, 200, kHexPictureScale);

    std::vector<uint8_t> bytes(100);
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = (uint8_t)(i % 3 == 0 ? 0 : 0x30 + i % 64);
    const kiv_hex_range ranges[] = {{4, 12, KIV_TONE_ACCENT, "Header"}, {10, 30, KIV_TONE_SUCCESS, "Body"}};
    kiv_hex_view_options opts{};
    opts.ranges = ranges;
    opts.range_count = 2;
    kiv_hex_selection sel{50, 6, 52};
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 4; i++) {
        h.begin();
        const kiv_box_options page = kivtest::page_box(10);
        kiv_column_begin(ctx, &page);
        kiv_hex_view(ctx, "hex", bytes.data(), bytes.size(), &sel, &opts);
        kiv_item_parent_pop(ctx);
        dd = h.end();
    }
    const kivtest::Image image = kivtest::picture(h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "hex_view_dark.png" : "hex_view_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    const uint32_t body = kiv_id_hash(ctx, "hex") ^ kiv_salt_hex_view_body;
    const kiv_rect r = kiv_state_rect(ctx, body);
    const float s = 12.0f * ctx->theme.live.text_scale;
    const float cw = kiv_text_measure_mono(ctx, s, "0000000000000000", 16, 0) / 16.0f;
    const kiv_hex_layout l = kiv_hex_layout_fit(cw, 4, 16, true, r.w);
    const float e = floorf(1.7f * s + 0.5f);
    // Just left of a cell's digits, in the middle of its row.
    auto beside = [&](uint64_t b) {
        const float x = r.x + kiv_hex_cell_x(l, (int32_t)(b % 16)) - 0.25f * cw;
        const float y = r.y + e + 1 + 4 + (float)(b / 16) * e + e * 0.5f;
        return kivtest::straight(image.pixel((int32_t)(x * kHexPictureScale), (int32_t)(y * kHexPictureScale)));
    };
    const kiv_color plain = beside(2);
    EXPECT_FALSE(kivtest::near(beside(5), plain, 6)) << "inside the first range";
    EXPECT_FALSE(kivtest::near(beside(20), plain, 6)) << "inside the second range";
    EXPECT_FALSE(kivtest::near(beside(53), plain, 6)) << "inside the selection";
    EXPECT_TRUE(kivtest::near(beside(70), plain, 6)) << "outside every range";
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Devtools, HexViewPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
