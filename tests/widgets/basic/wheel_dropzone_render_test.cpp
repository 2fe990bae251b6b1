// Two joined wheels (hours and minutes) and a dropzone drawn through the software
// rasteriser in light and dark. The pictures are kept in the test output folder for a
// person to look at; the checks are the band running on across the join, its inset at
// the outer sides, and the dashes of the dropzone's outline.
#include "support/render.h"
#include "support/ui.h"

#include <string>

using kivtest::Ui;

namespace {

constexpr int32_t kSceneWidth = 420, kSceneHeight = 420;

class WheelDropzoneRender : public testing::TestWithParam<int> {};

TEST_P(WheelDropzoneRender, JoinedBandAndDashedOutline) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kSceneWidth, kSceneHeight, 1.0f);
    static const char* const hours[] = {"08", "09", "10", "11", "12", "13", "14"};
    static const char* const minutes[] = {"00", "15", "30", "45"};
    int32_t hour = 3, minute = 2;
    kiv_wheel_picker_options left{}, right{};
    left.join_right = 1;
    right.join_left = 1;
    right.loop = 1;
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 40; i++)
        dd = ui.frame([&] {
            const kiv_box_options page = kivtest::page_box(20, 16);
            kiv_column_begin(ctx, &page);
            kiv_box_options row{};
            row.dir = KIV_ROW;
            kiv_box_begin(ctx, &row);
            kiv_wheel_picker(ctx, "hour", hours, 7, &hour, &left);
            kiv_wheel_picker(ctx, "minute", minutes, 4, &minute, &right);
            kiv_item_parent_pop(ctx);
            kiv_dropzone_options zone{};
            zone.height = 120;
            kiv_dropzone(ctx, "files", &zone);
            kiv_item_parent_pop(ctx);
        });
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = std::string("widgets_wheel_dropzone_") + (dark ? "dark" : "light") + ".png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    const kiv_color background = kiv_palette_get(ctx, KIV_PAL_BACKGROUND);
    const kiv_color band = kivtest::over(background, kiv_palette_get(ctx, KIV_PAL_PRESSED));
    const kiv_rect h = kiv_state_rect(ctx, kiv_id_hash(ctx, "hour"));
    const kiv_rect m = kiv_state_rect(ctx, kiv_id_hash(ctx, "minute"));
    const int32_t cy = (int32_t)(h.y + h.h * 0.5f) + 14; // below the text of the centre row
    // The band runs on across the join, and stops 4 px short of the outer sides.
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int32_t)(m.x) - 1, cy), band, 3));
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int32_t)(m.x) + 1, cy), band, 3));
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int32_t)h.x + 1, cy), background, 3));
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int32_t)h.x + 8, cy), band, 3));
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int32_t)(m.x + m.w) - 2, cy), background, 3));

    // Along the dropzone's top edge (its fill is clear at rest), dashes of 6 and gaps
    // of 5 px: about one dash in every 11 px of the straight run.
    const kiv_rect z = kiv_state_rect(ctx, kiv_id_hash(ctx, "files"));
    const int32_t y = (int32_t)z.y;
    int32_t dashes = 0;
    bool inked = false;
    for (int32_t x = (int32_t)z.x + 12; x < (int32_t)(z.x + z.w) - 12; x++) {
        const bool now = !kivtest::near(image.straight_pixel(x, y), background, 12);
        if (now && !inked) dashes++;
        inked = now;
    }
    const int32_t run = (int32_t)z.w - 24;
    EXPECT_GE(dashes, run / 11 - 1);
    EXPECT_LE(dashes, run / 11 + 2);
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Widgets, WheelDropzoneRender, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
