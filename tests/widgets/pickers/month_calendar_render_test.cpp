// The month calendar with spans, an all-day event and a crowded day, and the same in
// its compact form, drawn through the software rasteriser in light and dark. The
// pictures stay in the test output folder for a person to look at; the checks are what
// a reader sees first: today's pill, a bar's tinted fill and its tone stripe, the
// compact form's selected disc and an event dot.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/pickers/kiv_pickers.h"

#include <string>
#include <vector>

using kivtest::slot;
using kivtest::Ui;

namespace {

struct MonthRenderCase {
    int dark;
    float width; // of the calendar's column: below 520 it is compact
};

std::vector<kiv_calendar_event> month_render_events() {
    auto one = [](const char* title, int32_t first, int32_t last, float time, int32_t tone) {
        kiv_calendar_event e = {};
        e.title = title;
        e.start = {2024, 5, first};
        if (last) e.end = {2024, 5, last};
        e.all_day = time < 0.0f ? 1 : 0;
        e.time = time;
        e.tone = tone;
        return e;
    };
    return {
        one("Design sprint", 2, 7, -1.0f, KIV_TONE_VIOLET), one("Offsite", 10, 0, -1.0f, KIV_TONE_TEAL),
        one("Stand-up", 15, 0, 9.0f, KIV_TONE_INFO),        one("Review", 15, 0, 10.5f, KIV_TONE_SUCCESS),
        one("Lunch", 15, 0, 12.0f, KIV_TONE_WARNING),       one("Interview", 15, 0, 14.0f, KIV_TONE_ROSE),
        one("Release", 22, 0, 17.0f, KIV_TONE_DANGER),      one("Vacation", 27, 31, -1.0f, KIV_TONE_TEAL),
    };
}

class MonthCalendarPicture : public testing::TestWithParam<MonthRenderCase> {};

TEST_P(MonthCalendarPicture, Pictured) {
    const MonthRenderCase c = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(c.dark);
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    const bool compact = c.width < 520.0f;
    kiv_ctx_set_display(ctx, (int32_t)c.width + 40, compact ? 620 : 720, 1.0f);
    kiv_date view = {2024, 5, 1};
    kiv_date selected = {2024, 5, 15};
    const std::vector<kiv_calendar_event> events = month_render_events();
    kiv_month_calendar_options opts{};
    opts.today = {2024, 5, 13};
    opts.selected = compact ? &selected : nullptr;
    auto body = [&] {
        const kiv_box_options page = kivtest::page_box(20);
        kiv_column_begin(ctx, &page);
        kiv_month_calendar(ctx, "month", &view, events.data(), (int32_t)events.size(), &opts);
        kiv_item_parent_pop(ctx);
    };
    ui.move(1, 1);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 20; i++) dd = ui.frame(body);

    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name =
        std::string(compact ? "month_calendar_compact" : "month_calendar") + (c.dark ? "_dark.png" : "_light.png");
    EXPECT_TRUE(kivtest::write_png(image, name));

    const uint32_t grid_id = kiv_id_hash(ctx, "month") ^ 0x6a1du;
    const kiv_item* grid = kivtest::item_with_id(ctx, grid_id);
    ASSERT_NE(grid, nullptr);
    const kiv_month_grid_frame* f = (const kiv_month_grid_frame*)grid->draw_data;
    ASSERT_EQ(f->compact, compact ? 1 : 0);
    const float cw = grid->w / 7.0f, rh = grid->h / (float)f->weeks;
    auto cell_origin = [&](int32_t day) {
        const kiv_date d = {2024, 5, day};
        const int32_t k = kiv_date_to_days(&d) - f->grid_start;
        return kiv_vec2{grid->x + (float)(k % 7) * cw, grid->y + (float)(k / 7) * rh};
    };
    if (!compact) {
        // Today's pill, at its left end beside the number.
        const kiv_vec2 today = cell_origin(13);
        EXPECT_TRUE(kivtest::near(image.straight_pixel((int)(today.x + 6), (int)(today.y + 14)), f->mark_color, 8));
        // The sprint's bar: its stripe in the tone, its fill the surface tinted by it.
        const kiv_vec2 sprint = cell_origin(3);
        const kiv_color violet = kiv_theme_tone_color(ctx, KIV_TONE_VIOLET);
        EXPECT_TRUE(kivtest::near(image.straight_pixel((int)(sprint.x + cw * 0.5f), (int)(sprint.y + 26 + 2)),
                                  kiv_color_mix(slot(ctx, KIV_PAL_SURFACE), violet, c.dark ? 0.26f : 0.16f), 10));
        const kiv_vec2 sprint_start = cell_origin(2);
        EXPECT_TRUE(kivtest::near(image.straight_pixel((int)(sprint_start.x + 4), (int)(sprint_start.y + 26 + 8)),
                                  violet, 10));
    } else {
        // The selected day's disc, below its number, and the first dot of the crowded day.
        const kiv_vec2 chosen = cell_origin(15);
        EXPECT_TRUE(kivtest::near(image.straight_pixel((int)(chosen.x + cw * 0.5f), (int)(chosen.y + 16 + 10)),
                                  f->text_color, 10));
        const kiv_vec2 busy = cell_origin(22);
        EXPECT_TRUE(kivtest::near(image.straight_pixel((int)(busy.x + cw * 0.5f), (int)(busy.y + 35)),
                                  kiv_theme_tone_color(ctx, KIV_TONE_DANGER), 10));
    }
    kivtest::keep_png_on_failure(image, name);
}

std::string month_render_name(const testing::TestParamInfo<MonthRenderCase>& i) {
    return std::string(i.param.width < 520.0f ? "compact" : "full") + (i.param.dark ? "_dark" : "_light");
}

INSTANTIATE_TEST_SUITE_P(Widgets, MonthCalendarPicture,
                         testing::Values(MonthRenderCase{0, 860.0f}, MonthRenderCase{1, 860.0f},
                                         MonthRenderCase{0, 380.0f}, MonthRenderCase{1, 380.0f}),
                         month_render_name);

} // namespace
