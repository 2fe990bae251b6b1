// The cell charts' reveal and hover fade: with animations on, a chart shown for the
// first time after the context's first frames starts unrevealed and fills in; with
// animations off it shows whole at once, and the card of a hovered element shows at
// full opacity in the first frame it is hovered.
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <vector>

namespace {

// Copies of the four reveal amounts, so the results of one frame can be compared after later
// frames have run.
struct shown_charts {
    float heat_appear, calendar_appear, tree_appear, waffle_grow;
};

// Draws the four charts in a single frame and reads their amounts back by label. The heatmap needs
// four values for its two by two cells, and the calendar takes the same four as days.
shown_charts run_charts(kivtest::Ui& ui, const std::vector<float>& v, const std::vector<kiv_chart_item>& items) {
    kiv_ctx* ctx = ui.ctx();
    shown_charts s{};
    ui.frame([&] {
        const kiv_date start = {2025, 8, 25};
        kiv_heatmap(ctx, "heat", v.data(), 2, 2, nullptr);
        kiv_calendar_heatmap(ctx, "days", &start, v.data(), 4, nullptr);
        kiv_treemap(ctx, "tree", items.data(), (int32_t)items.size(), nullptr);
        kiv_waffle(ctx, "waffle", items.data(), (int32_t)items.size(), nullptr);
    });
    auto data_of = [&](const char* label) { return kivtest::item_with_id(ctx, kiv_id_hash(ctx, label))->draw_data; };
    s.heat_appear = ((const kiv_heatmap_data*)data_of("heat"))->appear;
    s.calendar_appear = ((const kiv_calendar_heatmap_data*)data_of("days"))->appear;
    s.tree_appear = ((const kiv_treemap_data*)data_of("tree"))->appear;
    s.waffle_grow = ((const kiv_waffle_data*)data_of("waffle"))->grow;
    return s;
}

TEST(CellChartsMotion, RevealRunsOnceAndStopsWithAnimationsOff) {
    const std::vector<float> v = {1, 2, 3, 4};
    const std::vector<kiv_chart_item> items = {{"a", 3, 0}, {"b", 1, 0}};
    for (int off : {0, 1}) {
        SCOPED_TRACE(off);
        // A new context per pass, so the charts are again shown for the first time and no reveal
        // is left from the pass before.
        kivtest::Ui ui;
        kiv_ctx_set_display(ui.ctx(), 1200, 1400, 1.0f);
        kiv_anim_set_off(ui.ctx(), off);
        // Empty frames first: a chart that appears after them counts as new and starts its reveal.
        ui.frames(3, [] {});
        const shown_charts first = run_charts(ui, v, items);
        for (float amount : {first.heat_appear, first.calendar_appear, first.tree_appear, first.waffle_grow}) {
            // With animations off the value must be exactly whole in the very first frame; with
            // them on, it may only have begun.
            if (off) EXPECT_EQ(amount, 1.0f);
            else EXPECT_LT(amount, 0.2f);
        }
        // Ninety more frames give the reveal time to finish. The amounts must then stay near one,
        // which also shows that drawing again does not restart it.
        for (int i = 0; i < 90; i++) run_charts(ui, v, items);
        const shown_charts later = run_charts(ui, v, items);
        for (float amount : {later.heat_appear, later.calendar_appear, later.tree_appear, later.waffle_grow})
            EXPECT_NEAR(amount, 1.0f, 1e-3f);
    }
}

TEST(CellChartsMotion, CardShowsAtOnceWithAnimationsOff) {
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 800, 600, 1.0f);
    kiv_anim_set_off(ctx, 1);
    const std::vector<kiv_chart_item> items = {{"Rent", 3, 0}, {"Food", 1, 0}};
    auto frame = [&] { ui.frame([&] { kiv_waffle(ctx, "waffle", items.data(), 2, nullptr); }); };
    // The chart's rectangle has to be known before the pointer can be placed in it.
    for (int i = 0; i < 3; i++) frame();
    const kiv_rect r = kiv_state_rect(ctx, kiv_id_hash(ctx, "waffle"));
    ui.move(r.x + 5, r.y + r.h - 5); // the bottom-left cell: Rent
    frame();
    const auto* d = (const kiv_waffle_data*)kivtest::item_with_id(ctx, kiv_id_hash(ctx, "waffle"))->draw_data;
    EXPECT_EQ(d->shown, 0);
    EXPECT_EQ(d->card.opacity, 1.0f);
    // Rent is 3 of a total of 4, which gives 75%.
    EXPECT_STREQ(d->card.values[1], "75%");
    ui.move(-50, -50);
    frame();
    // Fetched again, because the earlier pointer belongs to the previous frame's item.
    d = (const kiv_waffle_data*)kivtest::item_with_id(ctx, kiv_id_hash(ctx, "waffle"))->draw_data;
    EXPECT_EQ(d->shown, -1);
}

} // namespace
