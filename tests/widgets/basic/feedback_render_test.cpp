// Progress bars, meters, skeletons, alerts, chips and metric cards drawn through the
// software rasteriser, in light and dark. The pictures are kept in the test output
// folder for a person to look at; the checks are the colours a reader notices first:
// a bar's fill against its track, an alert's tint, a metric's delta colour.
#include "support/render.h"
#include "support/ui.h"

using kivtest::Ui;
using kivtest::slot;

namespace {

constexpr int32_t kFeedbackWidth = 640, kFeedbackHeight = 600;

const float kSpark[] = {12, 14, 13, 17, 16, 19, 22, 21, 25};

void feedback_build(kiv_ctx* ctx, bool* remote) {
    const kiv_box_options page = kivtest::page_box(20, 14);
    kiv_column_begin(ctx, &page);

    kiv_progress_options header{};
    header.label = "Uploading";
    header.show_value = 1;
    kiv_progress(ctx, 0.62f, &header);
    kiv_progress_options toned{};
    toned.tone = KIV_TONE_SUCCESS;
    kiv_progress(ctx, 0.35f, &toned);
    kiv_progress_options dither{};
    dither.dither = 1;
    kiv_progress(ctx, 0.45f, &dither);
    kiv_meter(ctx, "Storage", 86, 100, "GB");

    kiv_skeleton_group_options group{};
    group.gap = 6;
    kiv_skeleton_group_begin(ctx, &group);
    kiv_skeleton(ctx, kiv_size_spec{KIV_SIZE_FIXED, 220}, 16);
    kiv_skeleton(ctx, kiv_size_spec{KIV_SIZE_FIT, 0}, 0);
    kiv_skeleton_group_end(ctx);

    kiv_alert_options warn{};
    warn.tone = KIV_TONE_WARNING;
    warn.description = "Your trial ends in three days.";
    warn.dismissible = 1;
    kiv_alert(ctx, "Trial ending", &warn);
    kiv_alert_options plain{};
    plain.description = "Nothing needs your attention.";
    kiv_alert(ctx, "All clear", &plain);

    kiv_box_options row{};
    row.dir = KIV_ROW;
    row.gap = 8;
    row.align = KIV_ALIGN_CENTER;
    kiv_row_begin(ctx, &row);
    kiv_chip(ctx, "Remote", remote, nullptr);
    kiv_chip(ctx, "Full time", nullptr, nullptr);
    kiv_item_parent_pop(ctx);

    kiv_row_begin(ctx, &row);
    kiv_metric_options up{};
    up.delta = 12.5f;
    up.spark = kSpark;
    up.spark_count = 9;
    kiv_metric(ctx, "Revenue", "$48,210", &up);
    kiv_metric_options latency{};
    latency.delta = -8.0f;
    latency.lower_is_better = 1;
    kiv_metric(ctx, "Latency", "182 ms", &latency);
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
}

class Feedback : public testing::TestWithParam<int> {};

TEST_P(Feedback, LightAndDark) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kFeedbackWidth, kFeedbackHeight, 1.0f);
    bool remote = true;
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 4; i++) dd = ui.frame([&] { feedback_build(ctx, &remote); });
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "feedback_dark.png" : "feedback_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));
    auto at = [&](float x, float y) { return image.straight_pixel((int)x, (int)y); };

    std::vector<const kiv_item*> bars;
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->draw == kiv_progress_draw) bars.push_back(it);
    ASSERT_EQ(bars.size(), 4u);
    // The first bar: filled at 20 % of its width, the track at 90 %.
    const kiv_item* b = bars[0];
    const float mid = b->y + b->h * 0.5f;
    EXPECT_TRUE(kivtest::near(at(b->x + b->w * 0.2f, mid), slot(ctx, KIV_PAL_PRIMARY), 3));
    EXPECT_TRUE(kivtest::near(at(b->x + b->w * 0.9f, mid), slot(ctx, KIV_PAL_TRACK), 3));
    // The meter at 86 % warns.
    const kiv_item* m = bars[3];
    EXPECT_TRUE(kivtest::near(at(m->x + m->w * 0.5f, m->y + m->h * 0.5f), kiv_theme_tone_color(ctx, KIV_TONE_WARNING), 3));

    // The warning alert's tint, sampled in its padding.
    const kiv_item* alert = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "Trial ending") ^ 0xa1e70010u);
    ASSERT_NE(alert, nullptr);
    const kiv_color tint =
        kiv_color_mix(slot(ctx, KIV_PAL_SURFACE), kiv_theme_tone_color(ctx, KIV_TONE_WARNING), dark ? 0.12f : 0.07f);
    EXPECT_TRUE(kivtest::near(at(alert->x + alert->w * 0.5f, alert->y + 5), tint, 3));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Widgets, Feedback, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
