// A time ruler over span bars, and a waterfall's header with three request rows,
// drawn from a draw callback as the flame graph, trace view and waterfall draw them,
// through the software rasteriser in light and dark. The pictures are kept in the
// test output folder for a person to look at; the checks are what a reader notices
// first: the bars' fills and the phases' colours.
#include "support/render.h"
#include "tests/widgets/data/draw_callback.h"
#include "widgets/data/kiv_data.h"

#include <string>

namespace {

constexpr float kTimePlotX = 50, kTimePlotW = 700, kTimeRowsTop = 64, kTimeRowH = 22;
constexpr double kTimeStart = 0.0137, kTimeEnd = 0.0418;

struct time_span_case {
    const char* name;
    double start, end;
    int32_t row;
    uint8_t highlighted, selected;
};

const time_span_case kTimeSpans[] = {
    {"frame", 0.0140, 0.0410, 0, 0, 0},    {"update", 0.0142, 0.0231, 1, 0, 0},
    {"layout", 0.0232, 0.0300, 1, 1, 0},   {"paint", 0.0301, 0.0405, 1, 0, 0},
    {"parse", 0.0143, 0.0170, 2, 0, 0},    {"GET /api/users", 0.0171, 0.0229, 2, 0, 0},
    {"measure text", 0.0233, 0.0262, 2, 0, 0}, {"gc", 0.0280, 0.0280, 2, 0, 1},
    {"raster", 0.0302, 0.0398, 2, 0, 0},
};

struct waterfall_scene {
    kiv_waterfall_axis axis;
    kiv_waterfall_bar rows[3];
};

void draw_time_scene(kiv_ctx* ctx, waterfall_scene* w, kiv_span_bar* styled) {
    const float radii[4] = {10, 10, 10, 10};
    kiv_draw_rect_border(ctx, kiv_rect{20, 20, 760, 360}, radii, kiv_palette_get(ctx, KIV_PAL_SURFACE),
                         kiv_palette_get(ctx, KIV_PAL_BORDER), 1);
    kiv_time_ruler_draw(ctx, kiv_rect{40, 30, 720, 26}, kTimePlotX, kTimePlotW, kTimeStart, kTimeEnd, kTimeStart,
                        3 * kTimeRowH + 4);
    const float pps = (float)(kTimePlotW / (kTimeEnd - kTimeStart));
    int32_t i = 0;
    for (const time_span_case& s : kTimeSpans) {
        kiv_span_bar& bar = styled[i++];
        bar = kiv_span_bar{};
        bar.start = s.start;
        bar.end = s.end;
        bar.row = s.row;
        bar.kind = s.highlighted;
        kiv_span_style(ctx, &bar, nullptr, 0, s.name, 0, s.highlighted, (s.end - s.start) * pps);
        kiv_span_bar_draw(ctx, kTimeStart, kTimeRowH, 0, &bar, kTimePlotX, pps, kTimeRowsTop, kTimePlotX, kTimePlotW,
                          s.selected);
    }
    const kiv_item header = drawcallback::item_at(40, 200, 720, 28);
    kiv_waterfall_axis_draw(ctx, &header, &w->axis);
    for (int32_t r = 0; r < 3; r++) {
        const kiv_item row = drawcallback::item_at(40, 232 + 26.0f * (float)r, 720, 24);
        kiv_waterfall_bar_draw(ctx, &row, &w->rows[r]);
    }
}

class TimePicture : public testing::TestWithParam<int> {};

TEST_P(TimePicture, RulerSpanBarsAndWaterfall) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    kivtest::Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    waterfall_scene w{};
    w.axis.total = 1.04 * 2.4;
    w.axis.dom_content_loaded = 1.1;
    w.axis.load = 2.4;
    w.rows[0] = {&w.axis, 0.0, {0.02f, 0.03f, 0.05f, 0.06f, 0.3f, 0.2f}};
    w.rows[1] = {&w.axis, 0.7, {0.35f, 0, 0, 0, 0.5f, 0.9f}};
    w.rows[2] = {&w.axis, 1.2, {0.8f, 0, 0, 0, 0, 0}}; // still queued
    kiv_span_bar styled[sizeof kTimeSpans / sizeof kTimeSpans[0]];
    const kiv_draw_data* dd = nullptr;
    for (int frame = 0; frame < 2; frame++)
        dd = drawcallback::draw_frame(ui, [&](kiv_ctx* c) { draw_time_scene(c, &w, styled); });
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "time_ruler_waterfall_dark.png" : "time_ruler_waterfall_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    // The "frame" bar's fill on row 0, right of its label.
    const kiv_span_bar& frame_bar = styled[0];
    EXPECT_TRUE(kivtest::near(image.straight_pixel(700, (int32_t)(kTimeRowsTop + 10)), frame_bar.fill, 3));
    // The second row's download phase, in the info tone.
    const float p = 700.0f / (float)w.axis.total;
    const int32_t download_x = (int32_t)(50 + (0.7f + 0.35f + 0.5f + 0.45f) * p);
    EXPECT_TRUE(kivtest::near(image.straight_pixel(download_x, 232 + 26 + 12), kiv_theme_tone_color(ctx, KIV_TONE_INFO),
                              3));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Themes, TimePicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
