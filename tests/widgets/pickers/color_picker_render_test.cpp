// The colour picker open, drawn through the software rasteriser in light and dark: the
// square shades from white through the pure hue to black, the strip runs round the hues,
// and the translucent swatch shows the page through it. The pictures stay in the test
// output folder for a person to look at.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/pickers/kiv_pickers.h"

using kivtest::Ui;

namespace {

class OpenColorPicker : public testing::TestWithParam<int> {};

TEST_P(OpenColorPicker, Pictured) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 320, 340, 1.0f);
    kiv_color color = 0x80A67F5Bu; // #5B7FA6 at half alpha: the handle sits mid-square
    auto body = [&] {
        const kiv_box_options page = kivtest::page_box(20);
        kiv_column_begin(ctx, &page);
        kiv_color_picker(ctx, "Tint", &color);
        kiv_item_parent_pop(ctx);
    };
    const uint32_t id = kiv_id_hash(ctx, "Tint");
    ui.click_through(id, body);
    ui.move(1, 1);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 30; i++) dd = ui.frame(body);
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = std::string("color_picker") + (dark ? "_dark.png" : "_light.png");
    EXPECT_TRUE(kivtest::write_png(image, name));

    kiv_id_push_int(ctx, (int32_t)(id ^ kiv_salt_color_picker_popup));
    const kiv_rect sv = kiv_state_rect(ctx, kiv_id_hash(ctx, kiv_subid_color_picker_square));
    const kiv_rect hue = kiv_state_rect(ctx, kiv_id_hash(ctx, kiv_subid_color_picker_hue));
    kiv_id_pop(ctx);
    ASSERT_GT(sv.w, 0.0f);
    // White at the top-left, the pure hue at the top-right, black along the bottom.
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)sv.x + 3, (int)sv.y + 3), 0xFFFFFFFFu, 16));
    float h = 0.0f, s = 0.0f, v = 0.0f;
    kiv_color_rgb_to_hsv(0x5B, 0x7F, 0xA6, &h, &s, &v);
    const kiv_color pure = kiv_color_hsv_to_rgb(h, 1.0f, 1.0f);
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)(sv.x + sv.w) - 3, (int)sv.y + 3), pure, 24));
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)(sv.x + sv.w * 0.3f), (int)(sv.y + sv.h) - 2), 0xFF000000u, 16));
    // The strip: red at its left end, cyan at its middle (clear of the handle at 211°).
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)hue.x + 2, (int)(hue.y + hue.h * 0.5f)), 0xFF0000FFu, 24));
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)(hue.x + hue.w * 0.5f), (int)(hue.y + hue.h * 0.5f)),
                              0xFFFFFF00u, 24));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Widgets, OpenColorPicker, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return i.param ? "dark" : "light"; });

} // namespace
