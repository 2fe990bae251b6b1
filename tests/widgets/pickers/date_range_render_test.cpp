// The range picker open with its presets beside two months, drawn through the software
// rasteriser in light and dark. The picture stays in the test output folder for a
// person to look at; the checks are what a reader sees first: the band between the
// ends, the filled end circles and today's ring.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/dates/dates.h"
#include "widgets/pickers/kiv_pickers.h"

using kivtest::slot;
using kivtest::Ui;

namespace {

struct RangeRenderMarch12 {
    static int64_t now() { return 1710244800; }
    static bool fields(int64_t, kiv_clock_time* out) {
        *out = {2024, 3, 12, 71, 12, 0};
        return true;
    }
};
const kiv_clock kRangeRenderClock = {RangeRenderMarch12::now, RangeRenderMarch12::fields, RangeRenderMarch12::fields};

class OpenRangePicker : public testing::TestWithParam<int> {
protected:
    void SetUp() override { kiv_clock_set(&kRangeRenderClock); }
    void TearDown() override { kiv_clock_set(nullptr); }
};

// The day cell whose number is `day`, of the first panel.
const kiv_item* range_render_cell(kiv_ctx* ctx, int day) {
    for (const kiv_item* it : kivtest::items(ctx)) {
        if (it->draw != kiv_range_day_draw || it->id == 0) continue;
        if (kivtest::text_of(kivtest::children(ctx, it).at(0)) == std::to_string(day)) return it;
    }
    return nullptr;
}

TEST_P(OpenRangePicker, Pictured) {
    kiv_ctx_options o{};
    o.dark = GetParam();
    o.accent = 2;
    Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 780, 520, 1.0f);
    kiv_date_range value = {{2024, 3, 4}, {2024, 3, 10}};
    auto body = [&] {
        const kiv_box_options page = kivtest::page_box(20);
        kiv_column_begin(ctx, &page);
        kiv_date_range_picker_options opts{};
        opts.label = "Stay";
        kiv_date_range_picker(ctx, "stay", &value, &opts);
        kiv_item_parent_pop(ctx);
    };
    ui.click_through(kiv_id_hash(ctx, "stay"), body);
    ui.move(1, 500);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 40; i++) dd = ui.frame(body);

    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = GetParam() ? "date_range_picker_dark.png" : "date_range_picker_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    const kiv_item* inside = range_render_cell(ctx, 6);
    const kiv_item* start = range_render_cell(ctx, 4);
    const kiv_item* today = range_render_cell(ctx, 12);
    ASSERT_TRUE(inside && start && today);
    const kiv_range_day_cell* band = (const kiv_range_day_cell*)inside->draw_data;
    // The band near the cell's left edge, clear of the number.
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)(inside->x + 2), (int)(inside->y + inside->h * 0.5f)),
                              band->band_color, 8));
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)(start->x + start->w * 0.5f), (int)(start->y + 5)),
                              slot(ctx, KIV_PAL_PRIMARY), 8));
    // Today's ring on the circle's left edge, the surface of the popup beside it.
    const float m = today->w < today->h ? today->w : today->h;
    const int ring_x = (int)(today->x + (today->w - m) * 0.5f + 1.0f);
    EXPECT_FALSE(kivtest::near(image.straight_pixel(ring_x, (int)(today->y + today->h * 0.5f)),
                               image.straight_pixel(ring_x - 2, (int)(today->y + today->h * 0.5f)), 8));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Widgets, OpenRangePicker, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return i.param ? "dark" : "light"; });

} // namespace
