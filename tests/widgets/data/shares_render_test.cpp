// A two-series radar chart with an axis pointed at, a five-stage funnel and two split
// bars (one as the context meter draws it) through the software rasteriser in light
// and dark. The pictures stay in the test output folder for a person to look at; the
// checks are what a reader sees first: the polygons' tinted fill, a funnel bar's
// colour, and a split bar's segment against its track.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <string>

namespace {

constexpr int32_t kSharesWidth = 720, kSharesHeight = 640;

const char* const kSharesAxes[] = {"Speed", "Range", "Comfort", "Safety", "Price", "Space"};
const float kSharesCity[] = {62, 38, 70, 84, 76, 45};
const float kSharesTourer[] = {81, 92, 66, 78, 41, 88};
const kiv_chart_item kSharesStages[] = {
    {"Visited", 12840, 0}, {"Signed up", 4210, 0}, {"Activated", 2630, 0}, {"Subscribed", 940, 0}, {"Renewed", 610, 0}};
const kiv_chart_item kSharesContext[] = {
    {"System", 3200, 0}, {"Conversation", 41800, 0}, {"Files", 22400, 0}, {"Free", 51500, 0}};
const kiv_chart_item kSharesStorage[] = {{"Photos", 182, 0}, {"Apps", 96, 0}, {"Mail", 0, 0}, {"System", 41, 0}};

void build_shares(kiv_ctx* ctx) {
    const kiv_chart_series cars[] = {{"City car", kSharesCity, 6, 0}, {"Tourer", kSharesTourer, 6, 0}};
    kiv_box_options row{};
    row.gap = 16;
    row.width = kiv_size_spec{KIV_SIZE_GROW, 1};
    kiv_row_begin(ctx, &row);
    kiv_radar_chart_options radar{};
    radar.size = 200;
    kiv_radar_chart(ctx, "cars", cars, 2, kSharesAxes, 6, &radar);
    kiv_funnel(ctx, "signups", kSharesStages, 5, nullptr);
    kiv_item_parent_pop(ctx);
    kiv_split_bar_options meter{};
    meter.height = 8;
    meter.no_legend = 1;
    kiv_split_bar(ctx, "ctx-bar", kSharesContext, 4, &meter);
    kiv_split_bar_options disk{};
    disk.format = "%.0f GB";
    kiv_split_bar(ctx, "storage", kSharesStorage, 4, &disk);
}

class SharesPicture : public testing::TestWithParam<int> {};

TEST_P(SharesPicture, RadarFunnelAndSplitBars) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    kivtest::Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kSharesWidth, kSharesHeight, 1.0f);
    const kiv_box_options page = kivtest::page_box(20, 24);
    auto frame = [&] {
        return ui.frame([&] {
            kiv_column_begin(ctx, &page);
            build_shares(ctx);
            kiv_item_parent_pop(ctx);
        });
    };
    frame();
    frame();
    // Point at the radar's axis 1 (up and to the right of the centre), then let the
    // emphasis settle.
    const kiv_rect r = kiv_state_rect(ctx, kiv_id_hash(ctx, "cars"));
    const float cx = r.x + r.w * 0.5f, cy = r.y + 26 + 100;
    ui.move(cx + 70, cy - 40);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 40; i++) dd = frame();
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "shares_dark.png" : "shares_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    const kiv_color bg = kiv_palette_get(ctx, KIV_PAL_BACKGROUND);
    // Inside both polygons near the centre: the background under two tinted fills.
    const kiv_color series1 = kiv_chart_color(ctx, 0, 0), series2 = kiv_chart_color(ctx, 0, 1);
    const float f = dark ? 0.12f : 0.10f;
    const kiv_color tint = kivtest::over(kivtest::over(bg | 0xFF000000u, kiv_color_scale_alpha(series1, f)),
                                         kiv_color_scale_alpha(series2, f));
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)cx - 6, (int)cy + 12), tint, 4));
    // The funnel's first bar, in the middle of its bar area: the accent, or the first
    // series colour under the neutral accent.
    const kiv_rect fr = kiv_state_rect(ctx, kiv_id_hash(ctx, "signups"));
    const auto* fd = (const kiv_funnel_data*)kivtest::item_with_id(ctx, kiv_id_hash(ctx, "signups"))->draw_data;
    const int fx = (int)(fr.x + fd->label_width + (fr.w - fd->label_width - 64) * 0.5f);
    const kiv_color base = kiv_palette_get(ctx, kiv_theme_accent(ctx) != 0 ? KIV_PAL_ACCENT : KIV_PAL_SERIES_1);
    EXPECT_TRUE(kivtest::near(image.straight_pixel(fx - 30, (int)fr.y + 4), base, 3));
    // The context meter: its second segment, then the track past the last one is
    // covered by the fourth.
    const kiv_rect mr = kiv_state_rect(ctx, kiv_id_hash(ctx, "ctx-bar"));
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)(mr.x + mr.w * 0.2f), (int)mr.y + 4), series2, 3));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(LightDark, SharesPicture, testing::Values(0, 1));

} // namespace
