// Faders drawn through the software rasteriser in light and dark: a vertical fader with
// dB ticks and a stereo meter, a horizontal one with ticks and a disabled one. The
// pictures stay in the test output folder for a person to look at; the checks are what
// a reader sees first: the thumb where the value is and the meter's bar lit beside the
// track.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/values/kiv_values.h"

using kivtest::Ui;

namespace {

constexpr int32_t kFaderPageWidth = 520, kFaderPageHeight = 300;

struct FaderPage {
    kiv_ctx* ctx;
    float volume = -12.0f, pan = 0.25f, locked = 0.6f;
    float meter[2] = {0.5f, 0.25f};

    void operator()() {
        const kiv_box_options page = kivtest::page_box(20, 16);
        kiv_column_begin(ctx, &page);
        kiv_box_options line{};
        line.dir = KIV_ROW;
        line.gap = 24;
        kiv_row_begin(ctx, &line);
        static const float ticks[] = {-60, -24, -12, 0, 6};
        kiv_fader_options db{};
        db.format = "%.1f";
        db.unit = "dB";
        db.ticks = ticks;
        db.tick_count = 5;
        db.meter_levels = meter;
        db.meter_channels = 2;
        db.length = 150;
        kiv_fader(ctx, "Volume", &volume, -60, 6, &db);
        kiv_fader_options off{};
        off.disabled = 1;
        off.length = 150;
        kiv_fader(ctx, "Locked", &locked, 0, 1, &off);
        static const float quarter[] = {0, 0.25f, 0.5f, 0.75f, 1};
        kiv_fader_options wide{};
        wide.horizontal = 1;
        wide.length = 220;
        wide.ticks = quarter;
        wide.tick_count = 5;
        kiv_fader(ctx, "Pan", &pan, 0, 1, &wide);
        kiv_container_end(ctx);
        kiv_container_end(ctx);
    }
};

class FaderRender : public testing::TestWithParam<int> {};

TEST_P(FaderRender, Pictured) {
    const kiv_ctx_options o = kivtest::picture_options(GetParam());
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kFaderPageWidth, kFaderPageHeight, 1.0f);
    FaderPage page{ctx};
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 30; i++) dd = ui.frame([&] { page(); });
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    EXPECT_TRUE(kivtest::write_png(image, GetParam() ? "faders_dark.png" : "faders_light.png"));

    const kiv_item* volume = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "Volume") ^ 0xfad0u);
    ASSERT_TRUE(volume);
    const auto* d = (const kiv_fader_data*)volume->draw_data;
    const float cx = volume->x + d->label_width + 15;
    // The thumb at -12 dB of -60..6, its grip line through its middle.
    const float q = volume->y + volume->h - 8 - (volume->h - 16) * (48.0f / 66.0f);
    const kiv_color thumb = kiv_palette_get(ctx, KIV_PAL_THUMB);
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)(cx - 10), (int)(q - 5)), thumb, 24));
    // The meter's first bar is lit in the low zone near its bottom; the track's line
    // is drawn above the page's background.
    const kiv_color low = kiv_palette_get(ctx, KIV_PAL_SUCCESS);
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)(cx + 23), (int)(volume->y + volume->h - 14)), low, 40));
}

INSTANTIATE_TEST_SUITE_P(Themes, FaderRender, testing::Values(0, 1));

} // namespace
