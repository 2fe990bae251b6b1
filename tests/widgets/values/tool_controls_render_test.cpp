// The creative tool controls through the software rasteriser, light, dark and right to
// left: gradient sliders of each track, the ratio slider, a step slider, the option
// action, the palette strip and the seed field. The pictures are kept for a person to
// look at; the checks are what a reader sees first: the hue track's colours at its
// ends and middle, the thumb's inner colour, the tinted part of the ratio bar on the
// start side, and a swatch's own colour.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/values/internal.h"

#include <string>

using kivtest::Ui;

namespace {

struct Picture {
    int dark;
    int32_t direction;
    const char* name;
};

class ToolControlsPicture : public testing::TestWithParam<Picture> {};

TEST_P(ToolControlsPicture, SlidersStripAndSeed) {
    const Picture p = GetParam();
    kiv_ctx_options options = kivtest::picture_options(p.dark);
    options.text_direction = p.direction;
    Ui ui(&options);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 520, 900, 1.0f);
    float hue = 180.0f, kelvin = 6500.0f, opacity = 0.5f, weight = 0.55f;
    int32_t steps = 20, mode = 1;
    kiv_color palette[5] = {0xFF3B2A1Fu, 0xFF5C7BE0u, 0xFF8FC4F2u, 0xFFB0D9A6u, 0xFF2F3A5Cu};
    uint8_t locks[5] = {0, 1, 0, 0, 0};
    uint32_t seed = 2891746242u;
    uint8_t fixed = 1;
    const char* const modes[3] = {"Fast", "Balanced", "Best"};
    auto body = [&] {
        const kiv_box_options page = kivtest::page_box(16, 12);
        kiv_column_begin(ctx, &page);
        kiv_gradient_slider_options h{};
        h.swatch = 1;
        h.tool = "\xee\x84\x8b";
        kiv_gradient_slider(ctx, "Hue", &hue, 0.0f, 360.0f, &h);
        kiv_gradient_slider_options k{};
        k.track = KIV_GRADIENT_TEMPERATURE;
        k.plain = 1;
        kiv_gradient_slider(ctx, "Temperature", &kelvin, 2000.0f, 10000.0f, &k);
        kiv_gradient_slider_options a{};
        a.track = KIV_GRADIENT_OPACITY;
        a.color = 0xFF2050E0u;
        kiv_gradient_slider(ctx, "Opacity", &opacity, 0.0f, 1.0f, &a);
        kiv_ratio_slider(ctx, "Style", "Content", &weight, nullptr);
        kiv_step_slider_options s{};
        s.format = "%d steps";
        kiv_step_slider(ctx, "Sampling", &steps, 1, 30, &s);
        kiv_option_action(ctx, "Mode", modes, 3, &mode, "Run", nullptr);
        kiv_palette_strip(ctx, "Palette", palette, locks, 5, nullptr);
        kiv_seed_field(ctx, "Seed", &seed, &fixed, nullptr);
        kiv_item_parent_pop(ctx);
    };
    ui.move(1, 1);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 6; i++) dd = ui.frame(body);
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = std::string("tool_controls_") + p.name + ".png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    const bool rtl = p.direction == KIV_DIRECTION_RTL;
    const kiv_rect track = kiv_state_rect(ctx, kiv_id_hash(ctx, "Hue") ^ 0x67a5u);
    const int32_t cy = (int32_t)(track.y + track.h * 0.5f);
    const int32_t start = (int32_t)(rtl ? track.x + track.w - 8.0f : track.x + 8.0f);
    EXPECT_TRUE(kivtest::near(image.straight_pixel(start, cy), 0xFF0000FFu, 24)) << "red at the start end";
    const int32_t third = (int32_t)(track.x + 12.0f + (track.w - 24.0f) * (rtl ? 2.0f / 3.0f : 1.0f / 3.0f));
    EXPECT_TRUE(kivtest::near(image.straight_pixel(third, cy + 8), 0xFF00FF00u, 24)) << "green a third along";
    const int32_t thumb = (int32_t)(track.x + track.w * 0.5f);
    EXPECT_TRUE(kivtest::near(image.straight_pixel(thumb, cy), 0xFFFFFF00u, 24)) << "cyan inside the thumb at 180";
    // The ratio bar's tinted part sits on the start side.
    const uint32_t ratio = kiv_id_hash_bytes("Content", 7, kiv_id_hash(ctx, "Style"));
    const kiv_rect bar = kiv_state_rect(ctx, ratio);
    const uint32_t start_px = image.pixel((int32_t)(rtl ? bar.x + bar.w - 4.0f : bar.x + 4.0f), (int32_t)(bar.y + 4.0f));
    const uint32_t end_px = image.pixel((int32_t)(rtl ? bar.x + 4.0f : bar.x + bar.w - 4.0f), (int32_t)(bar.y + 4.0f));
    EXPECT_NE(start_px, end_px);
    // The first swatch shows its colour.
    const kiv_rect sw = kiv_state_rect(ctx, kiv_id_hash_int(kiv_id_hash(ctx, "Palette") ^ 0x9a11u, 0));
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int32_t)(sw.x + sw.w * 0.5f), (int32_t)(sw.y + 4.0f)), palette[0], 8));
    keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Looks, ToolControlsPicture,
                         testing::Values(Picture{0, KIV_DIRECTION_LTR, "light"}, Picture{1, KIV_DIRECTION_LTR, "dark"},
                                         Picture{0, KIV_DIRECTION_RTL, "rtl"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
