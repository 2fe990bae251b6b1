// Level meters drawn through the software rasteriser in light and dark: a scaled
// stereo pair, a segmented bus, a clipped channel and a horizontal meter. The pictures
// stay in the test output folder for a person to look at; the checks are what a reader
// sees first: green low in a bar, amber above -18 dB, the lit lamp, and the dark gap
// between two segments.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/values/kiv_values.h"

using kivtest::Ui;

namespace {

constexpr int32_t kMeterPageWidth = 420, kMeterPageHeight = 240;

struct MeterPage {
    kiv_ctx* ctx;
    bool burst = true;

    void operator()() {
        const kiv_box_options page = kivtest::page_box(20, 16);
        kiv_column_begin(ctx, &page);
        kiv_box_options line{};
        line.dir = KIV_ROW;
        line.gap = 24;
        kiv_row_begin(ctx, &line);
        const float stereo[2] = {0.5f, 0.3f};
        kiv_level_meter_options scaled{};
        scaled.scale = 1;
        kiv_level_meter(ctx, "Stereo", stereo, 2, &scaled);
        const float bus[3] = {0.7f, 0.1f, 0.4f};
        kiv_level_meter_options segmented{};
        segmented.segmented = 1;
        segmented.thickness = 8;
        kiv_level_meter(ctx, "Bus", bus, 3, &segmented);
        const float kick = burst ? 1.0f : 0.25f;
        burst = false;
        kiv_level_meter_options clip{};
        clip.thickness = 10;
        kiv_level_meter(ctx, "Kick", &kick, 1, &clip);
        kiv_container_end(ctx);
        const float room = 0.18f;
        kiv_level_meter_options wide{};
        wide.horizontal = 1;
        wide.scale = 1;
        wide.length = 300;
        kiv_level_meter(ctx, "Room", &room, 1, &wide);
        kiv_container_end(ctx);
    }
};

class LevelMeterRender : public testing::TestWithParam<int> {};

TEST_P(LevelMeterRender, Pictured) {
    const kiv_ctx_options o = kivtest::picture_options(GetParam());
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kMeterPageWidth, kMeterPageHeight, 1.0f);
    MeterPage page{ctx};
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 30; i++) dd = ui.frame([&] { page(); });
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    EXPECT_TRUE(kivtest::write_png(image, GetParam() ? "level_meters_dark.png" : "level_meters_light.png"));

    auto bars_of = [&](const char* id) -> const kiv_item* {
        const kiv_item* root = kivtest::item_with_id(ctx, kiv_id_hash(ctx, id));
        if (!root) return nullptr;
        for (const kiv_item* it : kivtest::children(ctx, root))
            if (it->draw == kiv_level_meter_draw) return it;
        return nullptr;
    };
    const kiv_item* stereo = bars_of("Stereo");
    const kiv_item* bus = bars_of("Bus");
    const kiv_item* kick = bars_of("Kick");
    ASSERT_TRUE(stereo && bus && kick);
    const kiv_color low = kiv_palette_get(ctx, KIV_PAL_SUCCESS), mid = kiv_palette_get(ctx, KIV_PAL_WARNING);
    const kiv_color track = kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED);
    const float column = ((const kiv_level_meter_data*)stereo->draw_data)->scale_width;
    // The left channel at -6 dB: green near the bottom, amber just under its top.
    const int left = (int)(stereo->x + column + 3);
    auto height_of = [](const kiv_item* it, float db) { return it->y + it->h - (db + 60) / 66 * it->h; };
    EXPECT_TRUE(kivtest::near(image.straight_pixel(left, (int)height_of(stereo, -40)), low, 12));
    EXPECT_TRUE(kivtest::near(image.straight_pixel(left, (int)height_of(stereo, -10)), mid, 12));
    EXPECT_TRUE(kivtest::near(image.straight_pixel(left, (int)height_of(stereo, -1)), track, 12));
    // Segments leave the track showing in the 1-px gap: the first lies 3 px up from
    // the bottom, the second begins 4 px up.
    const int seg = (int)(bus->x + 4);
    const int bottom = (int)(bus->y + bus->h);
    EXPECT_TRUE(kivtest::near(image.straight_pixel(seg, bottom - 2), low, 12));
    EXPECT_TRUE(kivtest::near(image.straight_pixel(seg, bottom - 4), track, 24));
    // The kick clipped in its first frame: its lamp above the bar is lit.
    const kiv_item* lamp = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "Kick") ^ 0xc11bu);
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)(lamp->x + 5), (int)(lamp->y + 2)),
                              kiv_palette_get(ctx, KIV_PAL_DANGER), 12));
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)(kick->x + 5), (int)height_of(kick, -30)), low, 12));
}

INSTANTIATE_TEST_SUITE_P(Themes, LevelMeterRender, testing::Values(0, 1));

} // namespace
