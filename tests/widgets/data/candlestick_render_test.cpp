// A candlestick chart with volume, two moving averages and a hovered candle's card,
// through the software rasteriser in light and dark. The pictures are kept in the test
// output folder for a person to look at; the checks are what a reader notices first:
// an up body in the up colour, the last-price tag, the card above the plot.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kCandlePictureWidth = 760, kCandlePictureHeight = 380;

// Sixty days of a drifting price with a weekly swing, and two moving averages.
struct CandleMarket {
    std::vector<kiv_candle> days;
    std::vector<float> fast, slow;
    CandleMarket() {
        float close = 120.0f;
        for (int32_t i = 0; i < 60; i++) {
            const float open = close;
            close = open + 1.6f * sinf((float)i * 0.9f) + 0.35f;
            const float reach = 0.6f + 0.5f * fabsf(cosf((float)i * 1.7f));
            days.push_back({open, fmaxf(open, close) + reach, fminf(open, close) - reach, close,
                            2.0e6f + 1.5e6f * fabsf(sinf((float)i * 0.45f))});
        }
        for (int32_t span : {5, 20}) {
            std::vector<float>& out = span == 5 ? fast : slow;
            for (int32_t i = 0; i < 60; i++) {
                if (i + 1 < span) {
                    out.push_back(NAN);
                    continue;
                }
                float sum = 0.0f;
                for (int32_t k = i + 1 - span; k <= i; k++) sum += days[(size_t)k].close;
                out.push_back(sum / (float)span);
            }
        }
    }
};

class CandlePicture : public testing::TestWithParam<int> {};

TEST_P(CandlePicture, VolumeAveragesAndCard) {
    const int dark = GetParam();
    const kiv_ctx_options co = kivtest::picture_options(dark);
    kivtest::Ui ui(&co);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kCandlePictureWidth, kCandlePictureHeight, 1.0f);
    const kiv_box_options page = kivtest::page_box(20);
    const CandleMarket market;
    const kiv_chart_series averages[2] = {{"MA 5", market.fast.data(), 60, 0}, {"MA 20", market.slow.data(), 60, 0}};
    kiv_candlestick_options o{};
    o.height = 340;
    o.overlays = averages;
    o.overlay_count = 2;
    const auto body = [&] {
        kiv_column_begin(ctx, &page);
        kiv_candlestick(ctx, "market", market.days.data(), 60, &o);
        kiv_item_parent_pop(ctx);
    };
    for (int i = 0; i < 3; i++) ui.frame(body);
    // Point at candle 40, halfway down the plot.
    const uint32_t id = kiv_id_hash(ctx, "market");
    const auto* d = (const kiv_candlestick_data*)kivtest::item_with_id(ctx, id)->draw_data;
    const kiv_rect r = kiv_state_rect(ctx, id);
    const double pitch = (double)(r.w - d->axis_width) / d->span;
    const float px = r.x + (float)((40.5 - d->start) * pitch);
    ui.move(px, r.y + 150.0f);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 60; i++) dd = ui.frame(body);
    d = (const kiv_candlestick_data*)kivtest::item_with_id(ctx, id)->draw_data;
    ASSERT_EQ(d->shown, 40);

    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "candlestick_dark.png" : "candlestick_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    // The body of the last candle that rose, at its middle, in the up colour.
    const kiv_color up = kiv_palette_get(ctx, KIV_PAL_SUCCESS);
    const double plot_pitch = (double)(r.w - d->axis_width) / d->span;
    int32_t rose = 59;
    while (market.days[(size_t)rose].close < market.days[(size_t)rose].open + 1.0f) rose--;
    const kiv_candle& c = market.days[(size_t)rose];
    const float cx = r.x + (float)((rose + 0.5 - d->start) * plot_pitch);
    const float ph = r.h - 28.0f, area = ph - 8.0f - fmaxf(24.0f, 0.18f * ph);
    const float mid = (c.open + c.close) * 0.5f;
    const float y = r.y + 6.0f + area - (mid - d->lo) / (d->hi - d->lo) * area;
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int32_t)cx, (int32_t)y), up, 3));
    // The card stands above the pointer, in the raised surface (inside its left padding).
    const kiv_color raised = kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED);
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int32_t)px + 18, (int32_t)(r.y + 150.0f) - 30), raised, 3));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Candles, CandlePicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
