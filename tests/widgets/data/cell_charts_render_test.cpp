// The cell charts through the software rasteriser in light and dark: a year of
// contributions, a labelled heatmap, a treemap with a selected tile and two waffles.
// The pictures are kept in the test output folder for a person to look at; the checks
// are the colours a reader notices first.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kCellWidth = 900, kCellHeight = 960;

struct cell_scene {
    std::vector<float> days, load;
    std::vector<kiv_chart_item> disk, budget, votes;
    int32_t selected = 1;
    cell_scene() {
        for (int i = 0; i < 365; i++) days.push_back((float)((i * 37 + i / 9) % 11 > 4 ? (i * 13) % 9 : 0));
        for (int r = 0; r < 5; r++)
            for (int c = 0; c < 12; c++) load.push_back(sinf((float)(r * 12 + c) * 0.7f) * 40.0f + 50.0f);
        disk = {{"Photos", 420, 0}, {"Video", 260, 0}, {"Mail", 96, 0}, {"Music", 60, 0},
                {"Code", 31, 0},    {"Docs", 12, 0},   {"Other", 5, 0}};
        budget = {{"Rent", 1200, 0}, {"Food", 640, 0}, {"Travel", 300, 0}, {"Savings", 460, 0}};
        votes = {{"Yes", 1, 0}, {"No", 1, 0}, {"Undecided", 1, 0}};
    }
};

const char* const kRows[] = {"Mon", "Tue", "Wed", "Thu", "Fri"};
const char* const kCols[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void build_cells(kiv_ctx* ctx, cell_scene& s) {
    const kiv_date start = {2025, 1, 1};
    kiv_calendar_heatmap_options cal{};
    cal.unit = "contributions";
    kiv_calendar_heatmap(ctx, "year", &start, s.days.data(), (int32_t)s.days.size(), &cal);
    kiv_heatmap_options heat{};
    heat.row_labels = kRows;
    heat.column_labels = kCols;
    heat.format = "%.0f ms";
    kiv_heatmap(ctx, "latency", s.load.data(), 5, 12, &heat);
    kiv_treemap_options tree{};
    tree.height = 240;
    tree.format = "%.0f GB";
    tree.selected = &s.selected;
    kiv_treemap(ctx, "disk", s.disk.data(), (int32_t)s.disk.size(), &tree);
    kiv_box_options row{};
    row.gap = 32;
    kiv_row_begin(ctx, &row);
    kiv_waffle_options w{};
    w.cell = 12;
    kiv_waffle(ctx, "budget", s.budget.data(), (int32_t)s.budget.size(), &w);
    kiv_waffle(ctx, "votes", s.votes.data(), (int32_t)s.votes.size(), &w);
    kiv_item_parent_pop(ctx);
}

class CellChartPicture : public testing::TestWithParam<int> {};

TEST_P(CellChartPicture, YearHeatmapTreemapAndWaffles) {
    const int dark = GetParam();
    const kiv_ctx_options o = kivtest::picture_options(dark);
    kivtest::Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kCellWidth, kCellHeight, 1.0f);
    cell_scene s;
    const kiv_box_options page = kivtest::page_box(24, 24);
    const kiv_draw_data* dd = nullptr;
    // Long enough for every reveal to finish.
    for (int i = 0; i < 90; i++)
        dd = ui.frame([&] {
            kiv_column_begin(ctx, &page);
            build_cells(ctx, s);
            kiv_item_parent_pop(ctx);
        });
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    const std::string name = dark ? "cell_charts_dark.png" : "cell_charts_light.png";
    EXPECT_TRUE(kivtest::write_png(image, name));

    // The treemap's largest tile, a little inside its corner: the neutral tint of the
    // largest item; the selected tile (Video) carries the accent's tint.
    const kiv_rect tree = kiv_state_rect(ctx, kiv_id_hash(ctx, "disk"));
    const bool is_dark = kiv_theme_dark(ctx) != 0;
    const kiv_color tint = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                         (is_dark ? 0.045f : 0.035f) + 0.045f);
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)tree.x + 6, (int)tree.y + 40), tint, 3));
    // The waffle of thirds: its bottom-left cell in the first series colour.
    const kiv_rect votes = kiv_state_rect(ctx, kiv_id_hash(ctx, "votes"));
    EXPECT_TRUE(kivtest::near(image.straight_pixel((int)votes.x + 6, (int)(votes.y + 10 * 15 - 3 - 6)),
                              kiv_chart_color(ctx, 0, 0), 3));
    kivtest::keep_png_on_failure(image, name);
}

INSTANTIATE_TEST_SUITE_P(CellCharts, CellChartPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
