// The image viewer drawn through the software rasteriser, light and dark: a picture
// with a transparent quarter over the checkerboard, its toolbar, zoomed in so the image
// fills the viewport and is cut at its rounded corners. The pictures stay in the test
// output folder for a person to look at.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/creative/internal.h"

#include <string>

using kivtest::Ui;

namespace {

class ImageViewerPicture : public testing::TestWithParam<int> {};

TEST_P(ImageViewerPicture, FitAndZoomed) {
    for (float zoom : {0.0f, 12.0f}) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        const kiv_ctx_options opts = kivtest::picture_options(GetParam());
        Ui ui(&opts);
        kiv_ctx* ctx = ui.ctx();
        kiv_ctx_set_display(ctx, 440, 300, 1.0f);
        // 60 x 40: red on the left, blue on the right, the top-right quarter transparent.
        uint8_t rgba[60 * 40 * 4];
        for (int y = 0; y < 40; y++)
            for (int x = 0; x < 60; x++) {
                uint8_t* p = rgba + (y * 60 + x) * 4;
                const bool clear = x >= 30 && y < 20;
                p[0] = x < 30 ? 220 : 30;
                p[1] = 40;
                p[2] = x < 30 ? 30 : 220;
                p[3] = clear ? 0 : 255;
            }
        const uint64_t texture = kiv_texture_create(ctx, 60, 40, rgba);
        kiv_image_view view = {zoom, 30.0f, 20.0f};
        kiv_image_viewer_options o{};
        o.height = kiv_fixed(260.0f);
        o.checkerboard = 1;
        auto body = [&] {
            const kiv_box_options page = kivtest::page_box(16);
            kiv_column_begin(ctx, &page);
            kiv_image_viewer(ctx, "picture", texture, 60, 40, &view, &o);
            kiv_item_parent_pop(ctx);
        };
        ui.move(1, 1);
        const kiv_draw_data* dd = nullptr;
        for (int i = 0; i < 6; i++) dd = ui.frame(body);
        const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
        ASSERT_GT(image.width, 0);
        const std::string name = std::string("image_viewer_") + (zoom > 0.0f ? "zoomed" : "fit") +
                                 (GetParam() ? "_dark.png" : "_light.png");
        EXPECT_TRUE(kivtest::write_png(image, name));

        const kiv_rect r = kiv_state_rect(ctx, kiv_id_hash(ctx, "picture"));
        const float z = zoom > 0.0f ? zoom : fminf(r.w / 60.0f, r.h / 40.0f);
        const float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
        // The red half left of the centre, the blue half right of it, both in the
        // image's lower half.
        const kiv_color red = image.straight_pixel((int32_t)(cx - 40.0f), (int32_t)(cy + 60.0f));
        EXPECT_TRUE(kivtest::near(red, 0xFF1E28DCu, 24)) << std::hex << red;
        const kiv_color blue = image.straight_pixel((int32_t)(cx + 40.0f), (int32_t)(cy + 60.0f));
        EXPECT_TRUE(kivtest::near(blue, 0xFFDC281Eu, 24)) << std::hex << blue;
        if (zoom == 0.0f) {
            // The clear quarter shows the checkerboard: row 0 has squares on the even
            // 10-px columns from the image's left edge (the 29th column is one).
            const float x0 = cx - z * 30.0f, y0 = cy - z * 20.0f;
            const kiv_color square = image.straight_pixel((int32_t)(x0 + 285.0f), (int32_t)(y0 + 5.0f));
            EXPECT_TRUE(kivtest::near(square, GetParam() ? 0xFF3E3A3Au : 0xFFFBFAFAu, 6)) << std::hex << square;
            const kiv_color base = image.straight_pixel((int32_t)(x0 + 295.0f), (int32_t)(y0 + 5.0f));
            EXPECT_TRUE(kivtest::near(base, GetParam() ? 0xFF322E2Eu : 0xFFEEECECu, 6)) << std::hex << base;
        } else {
            // Zoomed past the viewport, the image is cut by the rounded viewport: its
            // very corner pixel shows the page, not red.
            const kiv_color corner = image.straight_pixel((int32_t)r.x, (int32_t)(r.y + r.h - 1));
            EXPECT_FALSE(kivtest::near(corner, 0xFF1E28DCu, 24)) << std::hex << corner;
            const kiv_color inside = image.straight_pixel((int32_t)r.x + 12, (int32_t)(r.y + r.h - 12));
            EXPECT_TRUE(kivtest::near(inside, 0xFF1E28DCu, 24)) << std::hex << inside;
        }
        keep_png_on_failure(image, name);
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, ImageViewerPicture, testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

} // namespace
