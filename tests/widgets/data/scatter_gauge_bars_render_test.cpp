// A bubble scatter chart, radial gauges in their three styles and a bar list drawn
// through the software rasteriser in light and dark. The pictures are kept in the test
// output folder for a person to look at; the checks are colours a reader notices first.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

#include <string>

namespace {

constexpr int32_t kWidth = 760, kHeight = 640;

const kiv_scatter_point kCampaigns[] = {{12, 18}, {25, 31}, {38, 29}, {44, 52}, {61, 48}, {72, 70}, {86, 64}};
const float kTeam[] = {3, 8, 5, 12, 7, 16, 9};
const kiv_scatter_point kBaseline[] = {{20, 22}, {50, 40}, {80, 58}};
const kiv_gauge_band kLoad[] = {{60, KIV_TONE_SUCCESS, "Normal"}, {85, KIV_TONE_WARNING, "High"}, {100, KIV_TONE_DANGER, "Critical"}};
const kiv_chart_item kPages[] = {{"/pricing", 820, 0}, {"/docs", 1310, 0}, {"/blog", 460, 0}, {"/signup", 0, 0}};

void build(kiv_ctx* ctx) {
    const kiv_scatter_series series[] = {{"Campaigns", kCampaigns, kTeam, 7, 0}, {"Baseline", kBaseline, nullptr, 3, 0}};
    kiv_scatter_chart_options so{};
    so.height = 250;
    so.x_label = "Spend";
    so.y_label = "Return";
    kiv_scatter_chart(ctx, "campaigns", series, 2, &so);

    kiv_box_options row{};
    row.dir = KIV_ROW;
    row.gap = 16;
    kiv_box_begin(ctx, &row);
    kiv_radial_gauge_options segments{};
    segments.label = "CPU";
    segments.unit = "%";
    segments.bands = kLoad;
    segments.band_count = 3;
    segments.size = 170;
    kiv_radial_gauge(ctx, "cpu", 78, 0, 100, &segments);
    kiv_radial_gauge_options arc{};
    arc.label = "Throughput";
    arc.style = KIV_GAUGE_ARC;
    arc.target = 80;
    arc.show_target = 1;
    arc.size = 170;
    kiv_radial_gauge(ctx, "throughput", 40, 0, 120, &arc);
    kiv_radial_gauge_options ring{};
    ring.style = KIV_GAUGE_RING;
    ring.unit = "%";
    ring.size = 140;
    ring.detail = "412 of 512 GB";
    kiv_radial_gauge(ctx, "storage", 80, 0, 100, &ring);
    kiv_item_parent_pop(ctx);

    kiv_bar_list_options bo{};
    bo.width = kiv_size_spec{KIV_SIZE_FIXED, 360};
    kiv_bar_list(ctx, "pages", kPages, 4, &bo);
}

class ScatterGaugeBarsPicture : public testing::TestWithParam<int> {};

TEST_P(ScatterGaugeBarsPicture, LightAndDark) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    kivtest::Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kWidth, kHeight, 1.0f);
    const kiv_box_options page = kivtest::page_box(20, 16);
    auto body = [&] {
        kiv_column_begin(ctx, &page);
        build(ctx);
        kiv_item_parent_pop(ctx);
    };
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 120; i++) dd = ui.frame(body);
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "scatter_gauge_bars_dark.png" : "scatter_gauge_bars_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    const kiv_color background = kiv_palette_get(ctx, KIV_PAL_BACKGROUND);
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    // The largest bubble's middle: its series colour at 42 % over the surface behind the
    // halo (the page is the background, the halo the surface).
    const kiv_rect chart = kiv_state_rect(ctx, kiv_id_hash(ctx, "campaigns"));
    const kiv_color bubble = kiv_chart_color(ctx, 0, 0);
    const kiv_color fill = kivtest::over(kivtest::over(background, surface), kiv_color_scale_alpha(bubble, 0.42f));
    // Find the bubble of size 16 at (72, 70) through the chart's own layout.
    const kiv_scatter_series series[] = {{"Campaigns", kCampaigns, kTeam, 7, 0}, {"Baseline", kBaseline, nullptr, 3, 0}};
    kiv_scatter_chart_options so{};
    so.x_label = "Spend";
    so.y_label = "Return";
    const kiv_chart_plot q = kiv_chart_plot_layout(ctx, chart.x, chart.y, chart.w, chart.h, series, 2, &so, 30);
    const int32_t bx = (int32_t)(q.plot_x + (72 - q.x_min) / (q.x_max - q.x_min) * q.plot_w);
    const int32_t by = (int32_t)(q.plot_y + q.plot_h - (70 - q.y_min) / (q.y_max - q.y_min) * q.plot_h);
    EXPECT_TRUE(kivtest::near(image.straight_pixel(bx, by), fill, 4));

    // The ring gauge at 80 %: its arc at the top right (a quarter past twelve) in series slot 29.
    const kiv_rect ring = kiv_state_rect(ctx, kiv_id_hash(ctx, "storage"));
    const float t = 6.6f, r = 66.0f - t * 0.5f; // radius 66, thickness max(4, 6.6)
    const float cx = ring.x + ring.w * 0.5f, cy = ring.y + 4 + 66;
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int32_t)(cx + r * 0.7071f), (int32_t)(cy - r * 0.7071f)),
                              kiv_palette_get(ctx, 29), 6));

    // The top bar ("/docs"), full length, is the accent at 16 % (26 % dark) over the page.
    const kiv_rect list = kiv_state_rect(ctx, kiv_id_hash(ctx, "pages"));
    const kiv_color accent = kiv_palette_get(ctx, kiv_theme_accent(ctx) ? KIV_PAL_ACCENT : 29);
    const kiv_color bar = kivtest::over(background, kiv_color_scale_alpha(accent, dark ? 0.26f : 0.16f));
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int32_t)(list.x + 200), (int32_t)(list.y + 4)), bar, 4));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Charts, ScatterGaugeBarsPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
