// The cropper drawn through the software rasteriser, light and dark, square-cornered
// at 16:9 and round: the image dimmed outside the crop, the crop itself clear, the
// border and brackets white. The pictures stay in the test output folder for a person
// to look at.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/creative/internal.h"

#include <string>

using kivtest::Ui;

namespace {

class CropperPicture : public testing::TestWithParam<int> {};

TEST_P(CropperPicture, WideAndRound) {
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round ? "round" : "16:9");
        const kiv_ctx_options opts = kivtest::picture_options(GetParam());
        Ui ui(&opts);
        kiv_ctx* ctx = ui.ctx();
        kiv_ctx_set_display(ctx, 440, 300, 1.0f);
        // 64 x 40 of one mid green, so dim and clear read apart.
        uint8_t rgba[64 * 40 * 4];
        for (int i = 0; i < 64 * 40; i++) {
            rgba[i * 4 + 0] = 60;
            rgba[i * 4 + 1] = 200;
            rgba[i * 4 + 2] = 90;
            rgba[i * 4 + 3] = 255;
        }
        const uint64_t texture = kiv_texture_create(ctx, 64, 40, rgba);
        kiv_crop_rect crop{};
        kiv_cropper_options o{};
        o.height = kiv_fixed(260.0f);
        o.aspect = 16.0f / 9.0f;
        o.round = (uint8_t)round;
        auto body = [&] {
            const kiv_box_options page = kivtest::page_box(16);
            kiv_column_begin(ctx, &page);
            kiv_cropper(ctx, "picture", texture, 64, 40, &crop, &o);
            kiv_item_parent_pop(ctx);
        };
        ui.move(1, 1);
        const kiv_draw_data* dd = nullptr;
        for (int i = 0; i < 6; i++) dd = ui.frame(body);
        const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
        ASSERT_GT(image.width, 0);
        const std::string name = std::string("cropper_") + (round ? "round" : "wide") +
                                 (GetParam() ? "_dark.png" : "_light.png");
        EXPECT_TRUE(kivtest::write_png(image, name));

        const kiv_rect r = kiv_state_rect(ctx, kiv_id_hash(ctx, "picture"));
        const float s = fminf((r.w - 28.0f) / 64.0f, (r.h - 28.0f) / 40.0f);
        const float ox = r.x + (r.w - s * 64.0f) * 0.5f, oy = r.y + (r.h - s * 40.0f) * 0.5f;
        // The crop's centre is the image's green; the image's corner, outside the crop,
        // is dimmed to well under it.
        const kiv_color clear = image.straight_pixel((int32_t)(ox + s * (crop.x + crop.w * 0.5f)),
                                                     (int32_t)(oy + s * (crop.y + crop.h * 0.5f)));
        EXPECT_TRUE(kivtest::near(clear, 0xFF5AC83Cu, 12)) << std::hex << clear;
        const kiv_color dim = image.straight_pixel((int32_t)(ox + 3.0f), (int32_t)(oy + 3.0f));
        EXPECT_LT((dim >> 8) & 0xFFu, 120u) << std::hex << dim;
        // The top-left bracket is white.
        const kiv_color bracket =
            image.straight_pixel((int32_t)(ox + s * crop.x) + 6, (int32_t)(oy + s * crop.y));
        EXPECT_TRUE(kivtest::near(bracket, 0xFFFFFFFFu, 40)) << std::hex << bracket;
        keep_png_on_failure(image, name);
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, CropperPicture, testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

} // namespace
