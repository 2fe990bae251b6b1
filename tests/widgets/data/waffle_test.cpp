// The waffle chart: cells by largest remainder, the column-wise fill from the bottom,
// the clamps of the grid and its gaps, hits on cells and legend rows, the card, and
// the legend that moves under the grid when last frame's width is too narrow.
#include "support/draw_probe.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

#include <vector>

namespace {

// Drives one waffle labelled "share" in a box whose width the caller picks, since that width
// decides where the legend goes. Each run is one frame; afterwards data() gives the widget's
// record, from which the tests read the cell map, the resolved grid sizes and the card. Hits come
// back as the return value of run or click.
struct WaffleFixture : testing::Test {
    WaffleFixture() { kiv_ctx_set_display(ctx, 1000, 900, 1.0f); }
    int32_t run(const std::vector<kiv_chart_item>& items, const kiv_waffle_options& o, float width = 800.0f) {
        int32_t result = -2;
        dd = ui.frame([&] {
            kiv_kit_box_open(ctx, 0, {.width = kiv_fixed(width)});
            result = kiv_waffle(ctx, "share", items.data(), (int32_t)items.size(), &o);
            kiv_item_parent_pop(ctx);
        });
        return result;
    }
    uint32_t id() { return kiv_id_hash(ctx, "share"); }
    const kiv_waffle_data* data() {
        const kiv_item* it = kivtest::item_with_id(ctx, id());
        return it ? (const kiv_waffle_data*)it->draw_data : nullptr;
    }
    // Counts the cells of each item from the map. A negative entry means an empty cell and goes to
    // the extra slot n, so the counts add up to columns * rows. It uses data() unchecked and needs
    // a run before it.
    std::vector<int32_t> cells_per_item(int32_t n) {
        std::vector<int32_t> out((size_t)n + 1, 0); // the last counts empty cells
        const kiv_waffle_data* d = data();
        for (int32_t i = 0; i < d->columns * d->rows; i++) out[d->cell_map[i] < 0 ? (size_t)n : (size_t)d->cell_map[i]]++;
        return out;
    }
    // The width goes to all three frames, because a change between press and release could move
    // the legend away from under the pointer.
    int32_t click(float x, float y, const std::vector<kiv_chart_item>& items, const kiv_waffle_options& o,
                  float width = 800.0f) {
        ui.move(x, y);
        run(items, o, width);
        ui.press();
        run(items, o, width);
        ui.release();
        return run(items, o, width);
    }
    static std::vector<kiv_chart_item> items_of(const std::vector<float>& values) {
        // Names repeat after five items, so the case with six has two called "Rent".
        static const char* const names[] = {"Rent", "Food", "Travel", "Books", "Other"};
        std::vector<kiv_chart_item> out;
        for (size_t i = 0; i < values.size(); i++) out.push_back(kiv_chart_item{names[i % 5], values[i], 0});
        return out;
    }

    kivtest::Ui ui;
    kiv_ctx* const ctx = ui.ctx();
    const kiv_draw_data* dd = nullptr;
};

using Waffle = WaffleFixture;

// Each item first gets the whole part of its share, then the spare cells go to the largest
// fractions. On the 3 x 2 grid {5, 3, 2} asks for 3, 1.8 and 1.2 of 6 cells: 3 + 1 + 1 leaves one,
// which goes to the 0.8. Six equal items ask for 16.67 each, so 96 are given and the first four
// get one more.
TEST_F(Waffle, LargestRemainderHandsOutEveryCell) {
    const struct {
        const char* what;
        std::vector<float> values;
        int32_t columns, rows;
        std::vector<int32_t> cells; // per item, then the empty ones
    } cases[] = {
        {"thirds: the first takes the spare cell", {1, 1, 1}, 10, 10, {34, 33, 33, 0}},
        {"one item takes all", {0.25f}, 10, 10, {100, 0}},
        {"largest remainders first", {2, 1}, 10, 10, {67, 33, 0}},
        {"ties go to the lowest index", {1, 1, 1, 1, 1, 1}, 10, 10, {17, 17, 17, 17, 16, 16, 0}},
        {"negative and not-a-number count as 0", {-3, NAN, 1}, 10, 10, {0, 0, 100, 0}},
        {"a total of 0: every cell empty", {0, 0}, 10, 10, {0, 0, 100}},
        {"a small grid", {5, 3, 2}, 3, 2, {3, 2, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kiv_waffle_options o{};
        o.columns = c.columns;
        o.rows = c.rows;
        run(items_of(c.values), o);
        EXPECT_EQ(cells_per_item((int32_t)c.values.size()), c.cells);
    }
}

TEST_F(Waffle, CellsFillColumnsFromTheBottom) {
    // Item 0 holds 12 cells: the first column bottom to top, then two at the bottom of
    // the second.
    std::vector<kiv_chart_item> items = items_of({12, 88});
    items[0].color = 0xFF3366CCu;
    items[1].color = 0xFFCC6633u;
    kiv_waffle_options o{};
    o.cell = 10; // pitch 12
    for (int i = 0; i < 90; i++) run(items, o);
    const kiv_rect r = kiv_state_rect(ctx, id());
    const auto quads = kivtest::drawn_quads(dd);
    std::vector<std::pair<int, int>> first; // (column, row from the top) of item 0's cells
    // The legend can use the item's colour too. The exact width of 10 and the limit on x keep only
    // grid cells, the grid being 10 * 12 - 2 = 118 px wide.
    for (const auto& q : kivtest::boxes_with_color(quads, items[0].color))
        if (q.w == 10.0f && q.x < r.x + 120) first.push_back({(int)lroundf((q.x - r.x) / 12), (int)lroundf((q.y - r.y) / 12)});
    std::vector<std::pair<int, int>> expected;
    for (int row = 9; row >= 0; row--) expected.push_back({0, row});
    expected.push_back({1, 9});
    expected.push_back({1, 8});
    // Compares the sequence as well as the set, so the cells must also be drawn column by column,
    // bottom first.
    EXPECT_EQ(first, expected);
}

// The gap is no option but follows from the cell size: 2 px for cells of 4, 8 and 10, 3 px for 12
// and 18. Columns and rows are clamped separately, so -4 columns become 10 while 1 row stays 1.
TEST_F(Waffle, GridClampsAndGaps) {
    const struct {
        const char* what;
        float cell;
        int32_t columns, rows;
        float out_cell, gap;
        int32_t out_columns, out_rows;
    } cases[] = {
        {"defaults", 0, 0, 0, 18, 3, 10, 10},
        {"cell 10: gap 2", 10, 10, 10, 10, 2, 10, 10},
        {"cell 12: gap 3", 12, 10, 10, 12, 3, 10, 10},
        {"more than 60 gives 60", 4, 61, 100, 4, 2, 60, 60},
        {"below 1 gives 10", 8, -4, 1, 8, 2, 10, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kiv_waffle_options o{};
        o.cell = c.cell;
        o.columns = c.columns;
        o.rows = c.rows;
        // Two frames, as the legend's place depends on the width of the frame before; 900 px keeps
        // it beside even the 60-column grid.
        for (int i = 0; i < 2; i++) run(items_of({1}), o, 900.0f);
        const kiv_waffle_data* d = data();
        EXPECT_FLOAT_EQ(d->cell, c.out_cell);
        EXPECT_FLOAT_EQ(d->gap, c.gap);
        EXPECT_EQ(d->columns, c.out_columns);
        EXPECT_EQ(d->rows, c.out_rows);
        // The last row has no gap after it: the defaults give 10 * 21 - 3 = 207. The single 8 px
        // row of the last case is lower than one legend row, so there the height is 26.
        const float grid_h = c.out_rows * (c.out_cell + c.gap) - c.gap;
        EXPECT_FLOAT_EQ(kiv_state_rect(ctx, id()).h, fmaxf(grid_h, 26.0f));
    }
}

TEST_F(Waffle, LegendMovesBelowWhenNarrow) {
    const std::vector<kiv_chart_item> items = items_of({3, 2, 1});
    const float s = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm);
    float widest = 0;
    // Measured with the context's font instead of written as numbers, so the cases below can sit a
    // quarter of a pixel on each side of the switch.
    for (const auto& it : items) widest = fmaxf(widest, kiv_text_measure(ctx, KIV_FONT_REGULAR, s, it.label, -1, 0));
    const float legend_w = widest + 96.0f, grid_w = 10 * 21.0f - 3.0f, grid_h = grid_w;
    const struct {
        const char* what;
        float width;
        bool below;
    } cases[] = {
        {"room for both", legend_w + grid_w, false},
        {"half a pixel short still fits", legend_w + grid_w - 0.5f, false},
        {"just below that", legend_w + grid_w - 0.75f, true},
        {"narrow", 240.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 3; i++) run(items, {}, c.width);
        EXPECT_EQ(data()->legend_below, c.below ? 1 : 0);
        // Below the grid the height is 207 + 16 + 78 = 301. Beside it the three legend rows need
        // only 78, so the grid's 207 decides.
        EXPECT_FLOAT_EQ(kiv_state_rect(ctx, id()).h, c.below ? grid_h + 16.0f + 3 * 26.0f : grid_h);
        // The minimum does not depend on where the legend stands now: it is the wider of the grid
        // and the legend less 18 px.
        EXPECT_FLOAT_EQ(data()->min_width, fmaxf(grid_w, legend_w - 18.0f));
    }
}

TEST_F(Waffle, HitsOnCellsAndLegendRows) {
    const std::vector<kiv_chart_item> items = items_of({60, 40});
    kiv_waffle_options o{};
    o.cell = 10; // pitch 12, grid 118
    for (int i = 0; i < 3; i++) run(items, o);
    const kiv_rect r = kiv_state_rect(ctx, id());
    // Bottom-left cell: item 0; column 6 (cells 60..69): item 1.
    EXPECT_EQ(click(r.x + 5, r.y + 9 * 12 + 5, items, o), 0);
    EXPECT_EQ(click(r.x + 6 * 12 + 5, r.y + 5, items, o), 1);
    // Cells 0 to 59 belong to item 0, and cell 59 is the top of column 5, so this and the click
    // before it test both sides of the border between the items.
    EXPECT_EQ(click(r.x + 5 * 12 + 5, r.y + 5, items, o), 0);
    // With nothing to share every cell is empty: no hit, no card.
    const std::vector<kiv_chart_item> zeros = items_of({0, 0});
    EXPECT_EQ(click(r.x + 5, r.y + 5, zeros, o), -1);
    // The pointer still rests on the cell, so a card that appears after a delay would have had
    // time to show.
    for (int i = 0; i < 40; i++) run(zeros, o);
    EXPECT_EQ(data()->shown, -1);
    // The legend right of the grid: rows 26 px from the top.
    EXPECT_EQ(click(r.x + 118 + 30, r.y + 26 + 5, items, o), 1);
    EXPECT_EQ(click(r.x + 118 + 30, r.y + 5, items, o), 0);
    // The pointer was left on the first legend row, so resting there must bring up the card of
    // item 0.
    for (int i = 0; i < 40; i++) run(items, o);
    ASSERT_EQ(data()->shown, 0);
    EXPECT_STREQ(data()->card.title, "Rent");
    ASSERT_EQ(data()->card.row_count, 2);
    EXPECT_STREQ(data()->card.values[1], "60%");
    EXPECT_EQ(data()->card.swatches[0], kiv_chart_color(ctx, 0, 0));
    // Below the last legend row: nothing.
    EXPECT_EQ(click(r.x + 118 + 30, r.y + 2 * 26 + 5, items, o), -1);
}

} // namespace
