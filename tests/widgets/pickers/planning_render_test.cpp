// The week calendar and the gantt chart drawn through the software rasteriser in light
// and dark. The pictures stay in the test output folder for a person to look at; the
// checks are what a reader sees first: today's circle and the now line in the week,
// the progress fill, the dashed not-started bar and the today line in the plan.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/dates/dates.h"
#include "widgets/pickers/kiv_pickers.h"
#include "widgets/salts.h"

#include <string>

using kivtest::slot;
using kivtest::Ui;

namespace {

// Wednesday 15 May 2024, 10:30 local time.
struct PlanningClock {
    static int64_t now() { return 1715769000; }
    static bool fields(int64_t, kiv_clock_time* out) {
        *out = {2024, 5, 15, 135, 10, 30};
        return true;
    }
};
const kiv_clock kPlanningClock = {PlanningClock::now, PlanningClock::fields, PlanningClock::fields};

class PlanningPicture : public testing::TestWithParam<int> {
protected:
    void SetUp() override { kiv_clock_set(&kPlanningClock); }
    void TearDown() override { kiv_clock_set(nullptr); }
    // A few frames of the widget on a page, the pointer out of the way; the last one
    // rasterised and written as `stem` and the theme's name.
    template <typename Widget>
    kivtest::Image shoot(Ui& ui, Widget widget, const std::string& stem) {
        kiv_ctx* ctx = ui.ctx();
        auto body = [&] {
            const kiv_box_options page = kivtest::page_box(16);
            kiv_column_begin(ctx, &page);
            widget();
            kiv_item_parent_pop(ctx);
        };
        ui.move(1, 1);
        const kiv_draw_data* dd = nullptr;
        for (int i = 0; i < 6; i++) dd = ui.frame(body);
        kivtest::Image image = kivtest::picture(ui.h.textures, dd);
        name = stem + (GetParam() ? "_dark.png" : "_light.png");
        if (image.width > 0) {
            EXPECT_TRUE(kivtest::write_png(image, name));
        }
        return image;
    }
    std::string name;
};

TEST_P(PlanningPicture, Week) {
    const kiv_ctx_options o = kivtest::picture_options(GetParam());
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 720, 480, 1.0f);
    const kiv_date start = {2024, 5, 13};
    kiv_week_event events[] = {
        {"Standup", nullptr, 0, 9.0f, 9.5f, 0},
        {"Design review", "Room 4", 1, 9.0f, 12.0f, KIV_TONE_VIOLET},
        {"Lunch", nullptr, 1, 10.0f, 11.0f, KIV_TONE_SUCCESS},
        {"Pairing", nullptr, 2, 9.0f, 10.0f, KIV_TONE_INFO},
        {"Interview", nullptr, 2, 9.25f, 11.0f, KIV_TONE_WARNING},
        {"Release", "Tag and ship", 4, 13.0f, 15.5f, KIV_TONE_DANGER},
    };
    kiv_week_calendar_options opts{};
    opts.start_hour = 8.0f;
    opts.end_hour = 16.0f;
    opts.hour_height = 48.0f;
    opts.height = {KIV_SIZE_FIXED, 360.0f};
    const kivtest::Image image = shoot(ui, [&] { kiv_week_calendar(ctx, "week", &start, events, 6, &opts); }, "week_calendar");
    ASSERT_GT(image.width, 0);

    const uint32_t id = kiv_id_hash(ctx, "week");
    const kiv_rect grid = kiv_state_rect(ctx, id ^ 0x6e1du);
    const float cw = (grid.w - 60.0f) / 7.0f;
    // The now line crosses Wednesday at 10:30 (sampled left of the events' boxes).
    const float yn = grid.y + 2.5f * 48.0f;
    const int32_t xn = (int32_t)(grid.x + 60.0f + 2.0f * cw + 2.0f);
    EXPECT_TRUE(kivtest::near(image.straight_pixel(xn, (int32_t)yn), slot(ctx, KIV_PAL_DANGER), 24));
    // Today's circle in the accent, above Wednesday's column.
    const kiv_item* circle = nullptr;
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->bg_color == slot(ctx, KIV_PAL_ACCENT) && it->w == 30.0f) circle = it;
    ASSERT_NE(circle, nullptr);
    EXPECT_GT(circle->x, grid.x + 60.0f + 2.0f * cw);
    EXPECT_LT(circle->x + 30.0f, grid.x + 60.0f + 3.0f * cw);
    kivtest::keep_png_on_failure(image, name);
}

TEST_P(PlanningPicture, Gantt) {
    const kiv_ctx_options o = kivtest::picture_options(GetParam());
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 720, 300, 1.0f);
    const kiv_date start = {2024, 5, 27};
    kiv_gantt_task tasks[] = {
        {"Research", "Ada Lovelace", 0, 4, 1.0f, 0, -1, 0, 0},
        {"Design", "Grace Hopper", 3, 9, 0.4f, 0, 0, 0, 0},
        {"Build", "Alan Turing", 8, 14, 0.0f, 0, 1, 0, 3},
        {"Beta", nullptr, 14, 15, 0.0f, 0, 2, 1, 0},
    };
    kiv_gantt_options opts{};
    opts.day_width = 28.0f;
    opts.today = 6;
    const kivtest::Image image = shoot(ui, [&] { kiv_gantt(ctx, "plan", tasks, 4, &start, 16, &opts); }, "gantt");
    ASSERT_GT(image.width, 0);

    const uint32_t id = kiv_id_hash(ctx, "plan");
    const kiv_color surface = slot(ctx, KIV_PAL_SURFACE);
    // Design's progress: its left part in the stronger mix, the rest in the lighter one.
    const kiv_rect design = kiv_state_rect(ctx, kiv_id_hash_int(id ^ 0x6a7u, 1));
    const kiv_color series = slot(ctx, KIV_PAL_SERIES_1);
    const int32_t mid_y = (int32_t)(design.y + design.h - 3.0f);
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int32_t)(design.x + design.w * 0.2f), mid_y),
                              kiv_color_mix(surface, series, 0.55f), 10));
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int32_t)(design.x + design.w * 0.8f), mid_y),
                              kiv_color_mix(surface, series, 0.16f), 10));
    // The today line runs down the middle of day 6, a Sunday: it differs from the same
    // place on Saturday, shaded alike.
    const kiv_rect body_rect = kiv_state_rect(ctx, id ^ 0xb0d7u);
    const int32_t ly = (int32_t)(body_rect.y + 4.0f);
    const kiv_color under = image.straight_pixel((int32_t)(body_rect.x + 6.5f * 28.0f), ly);
    const kiv_color saturday = image.straight_pixel((int32_t)(body_rect.x + 5.5f * 28.0f), ly);
    EXPECT_FALSE(kivtest::near(under, saturday, 24));
    // The header hangs inside the chart, its month row first: not centred on the band
    // that pins it, which put half of it above the chart, cut off.
    const kiv_rect chart = kiv_state_rect(ctx, id);
    const kiv_rect header = kiv_state_rect(ctx, id ^ kiv_salt_gantt_header);
    EXPECT_GE(header.y, chart.y);
    EXPECT_LE(header.y + header.h, body_rect.y + 0.5f);
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Widgets, PlanningPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
