// An hours dot chart with a flagged series, a marker and a reference line, its readout
// under the pointer, and a two-series time histogram with a brush, drawn through the
// software rasteriser in light and dark. The pictures are kept in the test output
// folder for a person to look at; the checks are what a reader notices first: the
// flagged series' dots in the accent and the brush's band.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

#include <string>

namespace {

constexpr int32_t kTimeChartsWidth = 760, kTimeChartsHeight = 560;
constexpr int32_t kTimeChartsSamples = 49;
constexpr double kTimeChartsDay = 1772582400.0; // 2026-03-04 00:00 UTC

struct time_charts_scene {
    float api[kTimeChartsSamples], web[kTimeChartsSamples];
    float errors[48], warnings[48];
    double brush[2] = {kTimeChartsDay + 30 * 3600.0, kTimeChartsDay + 36 * 3600.0};
    time_charts_scene() {
        for (int i = 0; i < kTimeChartsSamples; i++) {
            const float h = (float)i * 0.5f;
            api[i] = 10.0f + 50.0f * expf(-(h - 14.0f) * (h - 14.0f) / 18.0f);
            web[i] = 6.0f + 30.0f * expf(-(h - 10.0f) * (h - 10.0f) / 12.0f);
        }
        for (int i = 0; i < 48; i++) {
            const float h = (float)(i % 24);
            errors[i] = 2.0f + 14.0f * expf(-(h - 15.0f) * (h - 15.0f) / 6.0f);
            warnings[i] = 6.0f + 10.0f * expf(-(h - 11.0f) * (h - 11.0f) / 10.0f);
        }
    }
};

const kiv_chart_annotation kTimeChartsMarks[] = {
    {KIV_ANNOTATION_MARKER, 9.5, 0, "deploy", "v2.4", 1, 0},
    {KIV_ANNOTATION_LINE, 0, 70, "SLO", nullptr, 0, 0},
};

void build_time_charts(kiv_ctx* ctx, time_charts_scene* s) {
    const kiv_dot_series load[] = {{s->api, nullptr, 1}, {s->web, nullptr, 0}};
    kiv_dot_chart_options o{};
    o.height = 220;
    o.x_max = 24;
    o.x_units = KIV_AXIS_HOURS;
    o.unit = "req/s";
    o.annotations = kTimeChartsMarks;
    o.annotation_count = 2;
    kiv_dot_chart(ctx, "requests", load, 2, kTimeChartsSamples, &o);
    const kiv_time_histogram_series logs[] = {{"Errors", s->errors, KIV_TONE_DANGER},
                                              {"Warnings", s->warnings, KIV_TONE_WARNING}};
    kiv_time_histogram_options h{};
    h.height = 180;
    h.utc = 1;
    kiv_time_histogram(ctx, "logs", kTimeChartsDay, 3600, 48, logs, 2, &s->brush[0], &s->brush[1], &h);
}

class TimeChartsPicture : public testing::TestWithParam<int> {};

TEST_P(TimeChartsPicture, DotChartAndHistogram) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    kivtest::Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kTimeChartsWidth, kTimeChartsHeight, 1.0f);
    time_charts_scene scene;
    const kiv_box_options page = kivtest::page_box(20, 24);
    auto body = [&] {
        kiv_column_begin(ctx, &page);
        build_time_charts(ctx, &scene);
        kiv_item_parent_pop(ctx);
    };
    for (int i = 0; i < 90; i++) ui.frame(body);
    // The pointer at 14:00 shows the readout.
    const kiv_rect chart = kiv_state_rect(ctx, kiv_id_hash(ctx, "requests"));
    ui.move(chart.x + (chart.w - 34) * (14.0f / 24.0f), chart.y + 100);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++) dd = ui.frame(body);
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "time_charts_dark.png" : "time_charts_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    // The flagged series is the stack's lower one: the bottom rows of the plot hold
    // its dots in the accent.
    const kiv_color accent = kivtest::slot(ctx, KIV_PAL_ACCENT);
    const int32_t bottom = (int32_t)(chart.y + chart.h - 18);
    int accent_pixels = 0;
    for (int32_t y = bottom - 24; y < bottom; y++)
        for (int32_t x = (int32_t)chart.x; x < (int32_t)(chart.x + chart.w - 34); x++)
            accent_pixels += kivtest::near(image.straight_pixel(x, y), accent, 24) ? 1 : 0;
    EXPECT_GT(accent_pixels, 500);

    // The brush from 06:00 to 12:00 of the second day: its band tints the plot.
    const kiv_rect hist = kiv_state_rect(ctx, kiv_id_hash(ctx, "logs"));
    const float left = hist.x + 40, w = hist.w - 44;
    const int32_t bx = (int32_t)(left + w * (33.0f / 48.0f));
    const int32_t by = (int32_t)(hist.y + 12);
    const kiv_color page_bg = kivtest::slot(ctx, KIV_PAL_BACKGROUND);
    EXPECT_FALSE(kivtest::near(image.straight_pixel(bx, by), page_bg, 1));
    EXPECT_TRUE(kivtest::near(image.straight_pixel(bx, by),
                              kivtest::over(page_bg, kiv_color_scale_alpha(accent, 0.1f)), 3));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Themes, TimeChartsPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
