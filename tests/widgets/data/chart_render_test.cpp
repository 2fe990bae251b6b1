// The chart legends and a tooltip card drawn from a draw callback, as a chart draws
// them, through the software rasteriser in light and dark. The pictures are kept in
// the test output folder for a person to look at; the checks are the colours a
// reader notices first.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <string>

namespace {

constexpr int32_t kWidth = 560, kHeight = 300;
constexpr kiv_rect kPanel = {20.0f, 20.0f, 520.0f, 260.0f};

const char* const kChartLabels[] = {"Revenue", "Operating costs", "Margin", "Forecast", "Target", "Last year"};
constexpr int32_t kEntries = 6;
constexpr kiv_color kHeat = 0xFF3A9E4Fu; // a literal green

struct scene {
    kiv_color colors[kEntries];
    kiv_chart_tooltip_card card;
};

// What a chart's draw callback would draw: its legend (entry 2 highlighted) wrapping
// in a narrow column, a full-width legend, the scale legend, and last the card.
void draw_scene(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const scene* s = (const scene*)data;
    const float x = item->x + 16.0f, y = item->y + 16.0f;
    kiv_chart_legend(ctx, x, y, item->w - 32.0f, kChartLabels, s->colors, kEntries, -1, 1);
    const float h = kiv_chart_legend(ctx, x, y + 40.0f, 220.0f, kChartLabels, s->colors, kEntries, 2, 0);
    kiv_chart_legend(ctx, x, y + 40.0f, 220.0f, kChartLabels, s->colors, kEntries, 2, 1);
    kiv_chart_scale_legend(ctx, kHeat, item->x + item->w - 16.0f, y + 40.0f + h + 12.0f, 12.0f, x + 240.0f, 1);
    // Too narrow for the labels: the heatmaps then draw the cells alone.
    const float right = item->x + item->w - 16.0f, top = item->y + item->h - 28.0f;
    if (kiv_chart_scale_legend(ctx, kHeat, right, top, 12.0f, right - 100.0f, 1) == right)
        kiv_chart_scale_legend(ctx, kHeat, right, top, 12.0f, right - 100.0f, 0);
    kiv_chart_tooltip(ctx, &s->card);
}

void build(kiv_ctx* ctx) {
    scene* s = (scene*)kiv_arena_alloc(ctx, sizeof(scene));
    for (int32_t i = 0; i < kEntries; i++) s->colors[i] = kiv_chart_color(ctx, 0, (uint32_t)i);
    kiv_chart_tooltip_card& c = s->card;
    c.opacity = 1.0f;
    c.anchor_x = 120.0f;
    c.anchor_y = 258.0f;
    c.bounds_x = kPanel.x;
    c.bounds_y = kPanel.y;
    c.bounds_w = kPanel.w;
    c.bounds_h = kPanel.h;
    c.title = "Week 14";
    c.row_count = 3;
    const char* values[] = {"$12,480", "$8,112", "35.0%"};
    for (int32_t i = 0; i < 3; i++) {
        c.labels[i] = kChartLabels[i];
        c.values[i] = values[i];
        c.swatches[i] = s->colors[i];
    }
    kiv_box_options panel{};
    panel.bg = KIV_COLOR_TOKEN(KIV_PAL_SURFACE);
    panel.border = 1;
    panel.radius = 10;
    kiv_column_begin(ctx, &panel);
    const int32_t index = kiv_item_push_anon_sized(ctx, kiv_size_spec{KIV_SIZE_FIXED, kPanel.w},
                                                   kiv_size_spec{KIV_SIZE_FIXED, kPanel.h});
    kiv_item* it = kiv_item_at(ctx, index);
    it->draw = draw_scene;
    it->draw_data = s;
    kiv_item_parent_pop(ctx);
}

class ChartPicture : public testing::TestWithParam<int> {};

TEST_P(ChartPicture, LegendsAndCard) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    kivtest::Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kWidth, kHeight, 1.0f);
    const kiv_box_options page = kivtest::page_box(20);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++)
        dd = ui.frame([&] {
            kiv_column_begin(ctx, &page);
            build(ctx);
            kiv_item_parent_pop(ctx);
        });
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "charts_legends_dark.png" : "charts_legends_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    // The first swatch of the top legend: the first series colour, at (36, 41) + 4.
    EXPECT_TRUE(kivtest::near(image.straight_pixel(40, 45), kiv_chart_color(ctx, 0, 0), 2));
    // The card's body, a little inside its left edge below the title.
    const kiv_color body = kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED);
    EXPECT_TRUE(kivtest::near(image.straight_pixel(142, 258 - 10 - 94 + 40), body, 3));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(Charts, ChartPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
