// Morphing buttons through the software rasteriser, light and dark: a confirm-style
// morph at its start, midway and at its end, and a busy status button. The pictures
// are kept for a person to look at; the checks are the fills a reader sees first.
#include "support/render.h"
#include "support/ui.h"

using kivtest::Ui;
using kivtest::slot;

namespace {

constexpr int32_t kWidth = 560, kHeight = 150;
constexpr float kSteps[3] = {0.0f, 0.5f, 1.0f};
const char* const kLabels[3] = {"start", "midway", "end"};

class Morph : public testing::TestWithParam<int> {};

TEST_P(Morph, StartMidwayAndEndLightAndDark) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kWidth, kHeight, 1.0f);
    kiv_button_morph_state states[3] = {};
    auto body = [&] {
        const kiv_box_options page = kivtest::page_box(20, 14);
        kiv_column_begin(ctx, &page);
        const kiv_button_face_desc a = {nullptr, "Delete project", kiv_button_colors_get(ctx, KIV_BUTTON_SECONDARY, 0)};
        const kiv_button_face_desc b = {"\xEE\x86\x93", "Click to confirm",
                                        kiv_button_colors_get(ctx, KIV_BUTTON_DANGER, 0)};
        kiv_box_options row{};
        row.gap = 12;
        kiv_row_begin(ctx, &row);
        for (int i = 0; i < 3; i++)
            kiv_button_morph(ctx, kiv_id_hash(ctx, kLabels[i]), &states[i], 0, 0, 0, &a, &b, kSteps[i], kSteps[i] > 0.25f,
                             KIV_SIZE_MD, kSteps[i] > 0.0f ? 1.0f - kSteps[i] : 0.0f);
        kiv_item_parent_pop(ctx);
        kiv_status_button_options busy{};
        kiv_status_button(ctx, "Publish", KIV_BUTTON_STATE_BUSY, &busy);
        kiv_item_parent_pop(ctx);
    };
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++) dd = ui.frame(body);
    kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "widgets_morph_dark.png" : "widgets_morph_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    // Low inside each button, clear of the label and the bar.
    auto fill_at = [&](const char* label) {
        kiv_rect r = kiv_state_rect(ctx, kiv_id_hash(ctx, label));
        return kivtest::straight(image.pixel((int)(r.x + 6), (int)(r.y + r.h - 6)));
    };
    const kiv_color page = slot(ctx, KIV_PAL_BACKGROUND);
    const kiv_color secondary = kiv_button_colors_get(ctx, KIV_BUTTON_SECONDARY, 0).bg;
    // The secondary fill is the foreground at a low alpha, laid over the page.
    EXPECT_TRUE(kivtest::near(fill_at("start"), kivtest::over(page, secondary), 6));
    EXPECT_TRUE(kivtest::near(fill_at("end"), slot(ctx, KIV_PAL_DANGER), 6));
    const kiv_color mid = fill_at("midway");
    EXPECT_FALSE(kivtest::near(mid, fill_at("start"), 6));
    EXPECT_FALSE(kivtest::near(mid, fill_at("end"), 6));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Widgets, Morph, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
