// Line, area, stacked, dithered and bar charts with annotations, a donut, gauges and a
// pattern meter through the software rasteriser in light and dark, one hovered. The
// pictures are kept in the test output folder for a person to look at; the checks are
// the colours a reader notices first.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

#include <string>

namespace {

constexpr int32_t kXyWidth = 900, kXyHeight = 760;
constexpr int32_t kMonths = 8;
const char* const kNames[kMonths] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug"};
const float kVisits[kMonths] = {62, 70, 66, 81, 88, 79, 92, 97};
const float kSignups[kMonths] = {30, 34, 29, 41, 38, 45, 43, 52};
const float kProfit[kMonths] = {12, -6, 8, 15, -3, 9, 18, 4};

// Builds three rows and one meter into the column the caller has opened. Each kiv_row_begin is
// matched by a kiv_item_parent_pop; a missing pop would nest the next row inside the previous one.
// The id "bars" is looked up again by the test, so renaming it here breaks the hover and the pixel
// check.
void scene(kiv_ctx* ctx) {
    const kiv_chart_series two[] = {{"Visits", kVisits, kMonths, 0}, {"Signups", kSignups, kMonths, 0}};
    const kiv_chart_series profit[] = {{"Profit", kProfit, kMonths, 0}};
    // The point annotation repeats a data value: index 6 of kVisits is 92, so its dot belongs on
    // the Visits line. Change both together.
    const kiv_chart_annotation marks[] = {
        {KIV_ANNOTATION_MARKER, 3.0, 0.0, "v2.0", "release", 1, 0},
        {KIV_ANNOTATION_LINE, 0.0, 75.0, "target", nullptr, 0, 0},
        {KIV_ANNOTATION_POINT, 6.0, 92.0, "peak", nullptr, 0, KIV_COLOR_TOKEN(KIV_PAL_DANGER)},
    };
    kiv_chart_options o{};
    o.labels = kNames;
    o.label_count = kMonths;
    o.height = 170;
    kiv_box_options row{};
    row.dir = KIV_ROW;
    row.gap = 20;
    row.width = {KIV_SIZE_GROW, 1};

    kiv_row_begin(ctx, &row);
    // Each variant starts from a copy of o, so labels and height stay shared while a flag such as
    // area or dither cannot leak into the next chart.
    kiv_chart_options line = o;
    line.annotations = marks;
    line.annotation_count = 3;
    kiv_line_chart(ctx, "line", two, 2, &line);
    kiv_chart_options area = o;
    area.area = 1;
    area.smooth = 1;
    kiv_line_chart(ctx, "area", two, 1, &area);
    kiv_item_parent_pop(ctx);

    kiv_row_begin(ctx, &row);
    kiv_chart_options dither = o;
    dither.dither = 1;
    dither.smooth = 1;
    kiv_line_chart(ctx, "dither", two, 2, &dither);
    kiv_bar_chart(ctx, "bars", two, 2, &o);
    kiv_bar_chart(ctx, "profit", profit, 1, &o);
    kiv_item_parent_pop(ctx);

    kiv_row_begin(ctx, &row);
    const float share[] = {45, 30, 15, 10};
    const char* labels[] = {"Rent", "Food", "Travel", "Other"};
    kiv_chart_options donut{};
    donut.height = 150;
    kiv_donut_chart(ctx, "donut", share, labels, 4, &donut);
    kiv_gauge(ctx, "CPU", 0.42f, 120);
    kiv_gauge(ctx, "Memory", 0.8f, 120);
    kiv_gauge(ctx, "Disk", 0.95f, 120);
    kiv_item_parent_pop(ctx);

    const kiv_pattern_part parts[] = {{"System", 42, 0, 0}, {"Apps", 96, 0, 0}, {"Photos", 60, 0, 0}, {"Mail", 20, 0, 0}};
    kiv_pattern_meter_options meter{};
    meter.total = 256;
    meter.unit = "GB";
    meter.label = "Storage";
    kiv_pattern_meter(ctx, "storage", parts, 4, &meter);
}

class XyChartPicture : public testing::TestWithParam<int> {};

TEST_P(XyChartPicture, ChartsHoveredAndAnnotated) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    kivtest::Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kXyWidth, kXyHeight, 1.0f);
    const kiv_box_options page = kivtest::page_box(20, 24);
    auto body = [&] {
        kiv_column_begin(ctx, &page);
        scene(ctx);
        kiv_item_parent_pop(ctx);
    };
    // The plot's rectangle is read from state below, so the scene has to be laid out before the
    // pointer can be aimed at it.
    ui.frames(3, body);
    // Hover the grouped bars' fifth category.
    const kiv_rect bars = kiv_state_rect(ctx, kiv_id_hash(ctx, "bars") ^ 0x9107u);
    // With eight categories, 0.6 x 8 = 4.8 falls in index 4. The value labels on the left pull the
    // position down a little within the plot, but it stays above 4.0.
    ui.move(bars.x + bars.w * 0.6f, bars.y + bars.h * 0.5f);
    const kiv_draw_data* dd = nullptr;
    // The pointer rests for many frames so that the hover readout has faded in fully before the
    // last frame is taken as the picture.
    for (int i = 0; i < 90; i++) dd = ui.frame(body);
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "xy_charts_dark.png" : "xy_charts_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    // The first series colour in a bar of the grouped chart, near its bottom.
    auto* st = (kiv_xy_chart_state*)kiv_state_find(ctx, kiv_id_hash(ctx, "bars"), sizeof(kiv_xy_chart_state), 0);
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->hovered, 4);
    const float step = st->plot_width / (float)kMonths;
    // Two bars and the 3 px gap between them fill 56 % of a category. For a step of 30 px the
    // group is 16.8 px and each bar (16.8 - 3) / 2 = 6.9 px.
    const float bw = (0.56f * step - 3.0f) / 2.0f;
    // The middle of the first bar in category 0: the category's centre, back by half the group,
    // forward by half a bar. With a step of 30 px that is 15 - 8.4 + 3.45, about 10 px into the
    // plot.
    const int32_t bx = (int32_t)(bars.x + st->plot_offset + 0.5f * step - (2.0f * bw + 3.0f) * 0.5f + bw * 0.5f);
    const int32_t by = (int32_t)(bars.y + bars.h - 22.0f - 8.0f + 6.0f - 4.0f);
    EXPECT_TRUE(kivtest::near(image.straight_pixel(bx, by), kiv_chart_color(ctx, 0, 0), 3));
    kivtest::keep_png_on_failure(image, name);
}

// The name generator turns the parameter into a readable suffix, so a single theme can be run by
// filtering on "dark" or "light".
INSTANTIATE_TEST_SUITE_P(Charts, XyChartPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
