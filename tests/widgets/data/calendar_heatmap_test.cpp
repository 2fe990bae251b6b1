// The calendar heatmap: the first day's weekday (before 1970 too), the trimming of old
// weeks to the last width, the levels against the largest day, not-a-number days, the
// hover card's date in the host's names, and clicks counted from the first day shown.
// Expected day numbers and weekdays are Python's datetime.
#include "support/draw_probe.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

#include <vector>

namespace {

struct CalendarFixture : testing::Test {
    CalendarFixture() { kiv_ctx_set_display(ctx, 1200, 700, 1.0f); }
    int32_t run(kiv_date start, const std::vector<float>& values, const kiv_calendar_heatmap_options& o,
                float width = 1000.0f) {
        int32_t result = -2;
        dd = ui.frame([&] {
            kiv_kit_box_open(ctx, 0, {.width = kiv_fixed(width)});
            result = kiv_calendar_heatmap(ctx, "days", &start, values.data(), (int32_t)values.size(), &o);
            kiv_item_parent_pop(ctx);
        });
        return result;
    }
    uint32_t id() { return kiv_id_hash(ctx, "days"); }
    const kiv_calendar_heatmap_data* data() {
        const kiv_item* it = kivtest::item_with_id(ctx, id());
        return it ? (const kiv_calendar_heatmap_data*)it->draw_data : nullptr;
    }
    // The centre of a day's cell (index from the first day shown) in last frame's grid.
    kiv_vec2 day_centre(int32_t day, float pitch, float cell) {
        const kiv_rect r = kiv_state_rect(ctx, id());
        const int32_t at = day + data()->offset;
        return {r.x + 32.0f + (at / 7) * pitch + cell * 0.5f, r.y + 20.0f + (at % 7) * pitch + cell * 0.5f};
    }
    int32_t click(kiv_vec2 p, kiv_date start, const std::vector<float>& v, const kiv_calendar_heatmap_options& o,
                  float width = 1000.0f) {
        ui.move(p.x, p.y);
        run(start, v, o, width);
        ui.press();
        run(start, v, o, width);
        ui.release();
        return run(start, v, o, width);
    }

    kivtest::Ui ui;
    kiv_ctx* const ctx = ui.ctx();
    const kiv_draw_data* dd = nullptr;
};

using CalendarHeatmap = CalendarFixture;

TEST_F(CalendarHeatmap, FirstColumnStartsOnTheFirstDaysWeekday) {
    const struct {
        kiv_date start;
        int32_t count;
        int32_t first_day, offset, weeks;
    } cases[] = {
        {{2024, 2, 29}, 10, 19782, 3, 2}, // a Thursday: three empty cells, then 10 days
        {{1969, 12, 28}, 1, -4, 6, 1},    // a Sunday before 1970
        {{1970, 1, 1}, 7, 0, 3, 2},
        {{2025, 8, 25}, 7, 20325, 0, 1},  // a Monday: one whole week
        {{0, 0, 0}, 0, -719560, 1, 1},    // 30 November of year -1, a Tuesday
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first_day);
        // The second frame lays out at the width the first asked for.
        for (int i = 0; i < 2; i++) run(c.start, std::vector<float>((size_t)c.count, 1.0f), {});
        ASSERT_NE(data(), nullptr);
        EXPECT_EQ(data()->first_day, c.first_day);
        EXPECT_EQ(data()->offset, c.offset);
        EXPECT_EQ(data()->weeks, c.weeks);
        EXPECT_EQ(data()->count, c.count);
    }
}

TEST_F(CalendarHeatmap, NarrowWidthKeepsTheLatestWholeWeeks) {
    // 2025, 365 days from a Wednesday: 53 columns, of which 300 px keep 19.
    const kiv_date start = {2025, 1, 1};
    std::vector<float> v(365);
    for (int i = 0; i < 365; i++) v[(size_t)i] = (float)i;
    for (int i = 0; i < 3; i++) run(start, v, {}, 300.0f);
    const kiv_calendar_heatmap_data* d = data();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->weeks, 19);
    EXPECT_EQ(d->first_day, 20325); // Monday 2025-08-25
    EXPECT_EQ(d->offset, 0);
    EXPECT_EQ(d->count, 129);
    EXPECT_EQ(d->values[0], 236.0f);
    EXPECT_EQ(d->values[128], 364.0f);
    EXPECT_FLOAT_EQ(d->max, 364.0f);
    // Clicks count from that Monday.
    EXPECT_EQ(click(day_centre(0, 14, 11), start, v, {}, 300.0f), 0);
    EXPECT_EQ(click(day_centre(9, 14, 11), start, v, {}, 300.0f), 9);
    // Wide enough again, the whole year comes back.
    for (int i = 0; i < 3; i++) run(start, v, {}, 1000.0f);
    EXPECT_EQ(data()->weeks, 53);
    EXPECT_EQ(data()->first_day, 20089);
    EXPECT_EQ(data()->offset, 2);
}

TEST_F(CalendarHeatmap, LevelsAgainstTheLargestDay) {
    const std::vector<float> v = {0, -1, 1, 2, 2.1f, 4, 6, 8, NAN};
    const int32_t levels[] = {0, 0, 1, 1, 2, 2, 3, 4, 0};
    kiv_calendar_heatmap_options o{};
    o.color = 0xFF1565C0u;
    o.cell = 12;
    const kiv_date monday = {2025, 8, 25};
    for (int i = 0; i < 90; i++) run(monday, v, o);
    EXPECT_FLOAT_EQ(data()->max, 8.0f);
    EXPECT_FLOAT_EQ(data()->total, 23.1f);
    const kiv_rect r = kiv_state_rect(ctx, id());
    const kiv_color base = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                         kiv_theme_dark(ctx) ? 0.07f : 0.055f);
    const auto quads = kivtest::drawn_quads(dd);
    for (int32_t day = 0; day < (int32_t)v.size(); day++) {
        SCOPED_TRACE(day);
        const kivtest::DrawnQuad* q =
            kivtest::box_at(quads, r.x + 32.0f + (day / 7) * 15.0f, r.y + 20.0f + (day % 7) * 15.0f, 12, 12);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->color, kiv_color_mix(base, o.color, kiv_heatmap_levels[levels[day]]));
    }
    // Every day at or below zero: the base grey and a total of 0.
    const std::vector<float> none = {0, -3, 0};
    run(monday, none, o);
    EXPECT_EQ(data()->max, 0.0f);
    EXPECT_EQ(data()->total, 0.0f);
}

TEST_F(CalendarHeatmap, CardNamesTheDayInTheHostsWords) {
    const kiv_date start = {2026, 1, 1}; // a Thursday
    const std::vector<float> v = {1, 2, 3, 4, 5, 6, 7};
    kiv_calendar_heatmap_options o{};
    o.format = "%.0f";
    for (int i = 0; i < 3; i++) run(start, v, o);
    const kiv_vec2 p = day_centre(4, 14, 11); // Monday 5 January
    ui.move(p.x, p.y);
    for (int i = 0; i < 30; i++) run(start, v, o);
    ASSERT_EQ(data()->hovered, 4);
    EXPECT_STREQ(data()->card.title, "Mon, Jan 5, 2026");
    EXPECT_STREQ(data()->card.labels[0], "Value");
    EXPECT_STREQ(data()->card.values[0], "5");

    kiv_date_names names = {};
    names.names[12] = "Jan.";
    names.names[31] = "Mo";
    kiv_date_names_set(ctx, &names);
    o.unit = "commits";
    run(start, v, o);
    EXPECT_STREQ(data()->card.title, "Mo, Jan. 5, 2026");
    EXPECT_STREQ(data()->card.labels[0], "commits");
    kiv_date_names_set(ctx, nullptr);
}

TEST_F(CalendarHeatmap, ClicksOnlyOnShownDays) {
    const kiv_date start = {2024, 2, 29}; // Thursday: cells 0..2 of the first column are empty
    const std::vector<float> v(10, 1.0f);
    for (int i = 0; i < 3; i++) run(start, v, {});
    EXPECT_EQ(click(day_centre(0, 14, 11), start, v, {}), 0);
    EXPECT_EQ(click(day_centre(9, 14, 11), start, v, {}), 9);
    EXPECT_EQ(click(day_centre(-1, 14, 11), start, v, {}), -1); // the empty Wednesday cell
    EXPECT_EQ(click(day_centre(10, 14, 11), start, v, {}), -1); // the Sunday after the last day
}

} // namespace
