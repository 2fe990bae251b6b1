// The heatmap: its grid layout by width, cell size and labels; the five colour levels;
// the colour range (equal values, an unordered range, no values, not-a-number); the
// hit test with its gaps, the hover card and the thinned row labels.
#include "support/draw_probe.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Runs one heatmap, always under the id "heat", and compares what it drew, stored and returned
// with a layout worked out again by kiv_heatmap_cells. A test calls run() for one or more frames
// first; only then do layout(), data() and dd have a frame to describe. Tests that compare colours
// or the hover card run many frames, so that animations have finished. Pointer tests take their
// positions from layout(), so they follow any change of cell size or labels.
struct HeatmapFixture : testing::Test {
    HeatmapFixture() { kiv_ctx_set_display(ctx, 1000, 700, 1.0f); }
    // One frame of the heatmap in a column of the width; its return value.
    int32_t run(const std::vector<float>* values, int32_t rows, int32_t cols, const kiv_heatmap_options& o,
                float width = 700.0f) {
        // A value no test expects from the widget, which reports a cell index or -1, so a body
        // that did not run stands out.
        int32_t result = -2;
        dd = ui.frame([&] {
            // Opens the parent that limits the heatmap's width; the pop below must match it within
            // the same frame.
            kiv_kit_box_open(ctx, 0, {.width = kiv_fixed(width)});
            result = kiv_heatmap(ctx, "heat", values ? values->data() : nullptr, rows, cols, &o);
            kiv_item_parent_pop(ctx);
        });
        return result;
    }
    uint32_t id() { return kiv_id_hash(ctx, "heat"); }
    // Null when the last frame had no item with the id. Call it again after each run(), as the
    // tests do, since every frame pushes a new item.
    const kiv_heatmap_data* data() {
        const kiv_item* it = kivtest::item_with_id(ctx, id());
        return it ? (const kiv_heatmap_data*)it->draw_data : nullptr;
    }
    // The layout of last frame's item.
    kiv_heatmap_layout layout(int32_t rows, int32_t cols, const kiv_heatmap_options& o) {
        // Uses the rectangle recorded for the id, so the options, rows and columns must be those
        // of the last run().
        const kiv_rect r = kiv_state_rect(ctx, id());
        return kiv_heatmap_cells(ctx, r.x, r.y, r.w, rows, cols, &o);
    }
    kiv_vec2 cell_centre(const kiv_heatmap_layout& l, int32_t row, int32_t col) {
        // One step from cell to cell. With cell 20 and gap 5, row 1, column 2 has its centre 2 *
        // 25 + 10 = 60 right of the grid's corner and 35 below it.
        const float p = l.cell + l.gap;
        return {l.grid_x + col * p + l.cell * 0.5f, l.grid_y + row * p + l.cell * 0.5f};
    }

    // The colour of an empty cell: the foreground a little into the surface.
    kiv_color empty_grey() {
        return kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                             kiv_theme_dark(ctx) ? 0.07f : 0.055f);
    }

    kivtest::Ui ui;
    kiv_ctx* const ctx = ui.ctx();
    const kiv_draw_data* dd = nullptr;
};

using Heatmap = HeatmapFixture;

TEST_F(Heatmap, CellsFollowTheWidthTheCellOptionAndTheLabels) {
    // A null label is allowed and must not disturb the width of the label column.
    const char* const rows3[] = {"North", "South-east region", nullptr};
    const float t = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    // Measured with the font and size the labels use, because the widest label sets the column's
    // width.
    const float widest = kiv_text_measure(ctx, KIV_FONT_REGULAR, t, "South-east region", -1, 0);
    // The subtracted numbers are the gaps between columns: 52 * 2 = 104, 23 * 3 = 69, 59 * 2 = 118
    // and 11 * 5 = 55. Twelve columns would get (480 - 55) / 12 = 35.4 px and stop at 28; a
    // thousand would get less than 6 and stop there, wider than the given width. A squeezed grid
    // may go down to gap 2, while a fixed cell of 10 keeps gap 3.
    const struct {
        const char* what;
        int32_t cols;
        float width, cell_option;
        bool labels;
        float cell, gap, label_width;
    } cases[] = {
        {"a year of weeks squeezed into 700 px", 53, 700, 0, false, (700.0f - 104.0f) / 53.0f, 2, 0},
        {"24 columns in 480 px", 24, 480, 0, false, (480.0f - 69.0f) / 24.0f, 3, 0},
        {"12 columns in 480 px: the widest cell", 12, 480, 0, false, 28, 5, 0},
        {"60 columns in 480 px", 60, 480, 0, false, (480.0f - 118.0f) / 60.0f, 2, 0},
        {"1000 columns stop at 6 px", 1000, 480, 0, false, 6, 2, 0},
        {"no width: 480 px, never squeezed", 60, 0, 0, false, 12, 3, 0},
        {"a fixed cell below 20", 53, 700, 10, false, 10, 3, 0},
        {"a fixed cell of 20", 4, 700, 20, false, 20, 5, 0},
        {"row labels take their column", 12, 480, 0, true, fminf((480.0f - 12.0f - widest - 55.0f) / 12.0f, 28.0f),
         5, 12.0f + widest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kiv_heatmap_options o{};
        o.cell = c.cell_option;
        if (c.labels) o.row_labels = rows3;
        const kiv_heatmap_layout l = kiv_heatmap_cells(ctx, 10, 20, c.width, 3, c.cols, &o);
        EXPECT_NEAR(l.cell, c.cell, 1e-3f);
        EXPECT_FLOAT_EQ(l.gap, c.gap);
        EXPECT_NEAR(l.label_width, c.label_width, 1e-3f);
        EXPECT_NEAR(l.grid_x, 10.0f + c.label_width, 1e-3f);
        EXPECT_FLOAT_EQ(l.grid_y, 20.0f);
        // There is one gap fewer than rows: cells of 20 with gap 5 make 3 * 25 - 5 = 70.
        EXPECT_NEAR(l.grid_height, 3.0f * (l.cell + l.gap) - l.gap, 1e-3f);
    }
}

TEST_F(Heatmap, ItemSizeAndSqueezeInAParent) {
    // In a parent 700 wide a year of weeks gets gap 2 and fits the width.
    kiv_heatmap_options o{};
    std::vector<float> v(7 * 53, 1.0f);
    // Repeated so that the rectangle read below comes from a settled layout.
    for (int i = 0; i < 3; i++) run(&v, 7, 53, o);
    const kiv_heatmap_layout l = layout(7, 53, o);
    EXPECT_FLOAT_EQ(l.gap, 2.0f);
    // Half a pixel is left for rounding.
    EXPECT_LE(53.0f * (l.cell + l.gap) - l.gap, 700.5f);
    // The item is 30 px taller than its grid.
    EXPECT_FLOAT_EQ(kiv_state_rect(ctx, id()).h, 7.0f * (l.cell + l.gap) - l.gap + 30.0f);
    // A fixed cell fixes the width; column labels add their band.
    const char* const cols[] = {"a", "b", "c", "d"};
    o.cell = 20;
    o.column_labels = cols;
    for (int i = 0; i < 2; i++) run(&v, 2, 4, o);
    // Width 4 * 25 - 5 = 95; height 45 for the grid, 22 for the column labels and 30 below, 97 in
    // all.
    const kiv_rect r = kiv_state_rect(ctx, id());
    EXPECT_FLOAT_EQ(r.w, 4 * 25.0f - 5.0f);
    EXPECT_FLOAT_EQ(r.h, 2 * 25.0f - 5.0f + 22.0f + 30.0f);
}

TEST_F(Heatmap, FiveLevelsFromTheEmptyGrey) {
    // Pairs on both sides of a limit: 0.04 is still empty and 0.05 is level 1, while 0.25 belongs
    // to level 1 and 0.26 to level 2. The upper limit of a level is part of it.
    const std::vector<float> v = {0.04f, 0.05f, 0.25f, 0.26f, 0.5f, 0.75f, 1.0f};
    const int32_t expected[] = {0, 1, 1, 2, 2, 3, 4};
    kiv_heatmap_options o{};
    o.min = 0;
    o.max = 1;
    o.cell = 20;
    o.color = 0xFF2E7D32u;
    // Ninety frames, because the colours are compared exactly and must have finished any entrance.
    for (int i = 0; i < 90; i++) run(&v, 1, 7, o);
    const kiv_heatmap_layout l = layout(1, 7, o);
    const auto quads = kivtest::drawn_quads(dd);
    const kiv_color base = empty_grey();
    for (int32_t j = 0; j < 7; j++) {
        SCOPED_TRACE(v[j]);
        const kivtest::DrawnQuad* q = kivtest::box_at(quads, l.grid_x + j * 25.0f, l.grid_y, 20, 20);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->color, kiv_color_mix(base, o.color, kiv_heatmap_levels[expected[j]]));
    }
}

TEST_F(Heatmap, RangeFromOptionsOrValues) {
    const float nan = NAN;
    // The options' range counts only when max is above min; otherwise the finite values give it.
    // Equal values widen it by 1, so 5 becomes 5 to 6, and without a usable value it is 0 to 1.
    // This way the range never has zero width.
    const struct {
        const char* what;
        std::vector<float> values;
        bool null_values;
        float min_option, max_option;
        float min, max;
    } cases[] = {
        {"all equal", {5, 5, 5, 5}, false, 0, 0, 5, 6},
        {"an ordered range of the options", {5, 7, 9, 11}, false, 0, 20, 0, 20},
        {"min 0 and max 0 fall back", {5, 7, 9, 11}, false, 0, 0, 5, 11},
        {"min 10 and max 0 fall back", {5, 7, 9, 11}, false, 10, 0, 5, 11},
        {"no values: every cell 0", {}, true, 0, 0, 0, 1},
        {"not-a-number stays out", {nan, 2, nan, 4}, false, 0, 0, 2, 4},
        {"nothing but not-a-number", {nan, nan, nan, nan}, false, 0, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kiv_heatmap_options o{};
        o.min = c.min_option;
        o.max = c.max_option;
        run(c.null_values ? nullptr : &c.values, 2, 2, o);
        ASSERT_NE(data(), nullptr);
        EXPECT_FLOAT_EQ(data()->min, c.min);
        EXPECT_FLOAT_EQ(data()->max, c.max);
        // The condition on null_values keeps this loop to the case without values, where the
        // widget has to supply zeros of its own.
        for (int32_t i = 0; c.null_values && i < 4; i++) EXPECT_EQ(data()->values[i], 0.0f);
    }
}

TEST_F(Heatmap, NotANumberAndTheBottomOfTheRangeDrawEmpty) {
    // With no range in the options it becomes 0 to 4, so the second cell sits at the very bottom
    // and the third at the top.
    const std::vector<float> v = {NAN, 0.0f, 4.0f};
    kiv_heatmap_options o{};
    o.cell = 20;
    for (int i = 0; i < 90; i++) run(&v, 1, 3, o);
    const kiv_heatmap_layout l = layout(1, 3, o);
    const auto quads = kivtest::drawn_quads(dd);
    const kiv_color base = empty_grey();
    for (int32_t j = 0; j < 2; j++) {
        const kivtest::DrawnQuad* q = kivtest::box_at(quads, l.grid_x + j * 25.0f, l.grid_y, 20, 20);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->color, base) << j;
    }
    // The top level is the pure colour, and without a colour option that is the accent.
    EXPECT_EQ(kivtest::box_at(quads, l.grid_x + 50.0f, l.grid_y, 20, 20)->color,
              kiv_palette_get(ctx, KIV_PAL_ACCENT));
}

TEST_F(Heatmap, ClicksLandOnTheCellBeforeAGap) {
    const std::vector<float> v = {1, 2, 3, 4, 5, 6};
    kiv_heatmap_options o{};
    o.cell = 20; // gap 5
    for (int i = 0; i < 3; i++) run(&v, 2, 3, o);
    const kiv_heatmap_layout l = layout(2, 3, o);
    // Cells repeat every 25 px and a gap counts for the cell before it: 22 / 25 rounds down to
    // column 0. The offset (53, 28) is column 2 of row 1, index 1 * 3 + 2 = 5.
    const struct {
        const char* what;
        float dx, dy; // from the grid's corner
        int32_t clicked;
    } cases[] = {
        {"the first cell", 10, 10, 0},
        {"the gap right of it", 22, 10, 0},
        {"the gap below it", 10, 22, 0},
        {"row 1, column 2", 2 * 25 + 3, 25 + 3, 5},
        {"left of the grid", -3, 10, -1},
        {"below the last row", 10, 2 * 25 + 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t clicked = -2, seen = -1;
        // Move, press and release each get a frame of their own, and the frame after the release
        // is the one that returns the cell.
        ui.move(l.grid_x + c.dx, l.grid_y + c.dy);
        run(&v, 2, 3, o);
        ui.press();
        run(&v, 2, 3, o);
        ui.release();
        clicked = run(&v, 2, 3, o);
        seen = clicked;
        EXPECT_EQ(seen, c.clicked);
        // The next frame reports no click.
        EXPECT_EQ(run(&v, 2, 3, o), -1);
    }
}

TEST_F(Heatmap, HoverCardNamesTheCell) {
    const std::vector<float> v = {1, 2, 3, 4, 5, 6};
    // The nulls exercise the fallbacks: a row without a label reads "Row 2", counted from 1, and a
    // column without one is just its number.
    const char* const rows[] = {"Mon", nullptr};
    const char* const cols[] = {nullptr, "Noon", "Night"};
    kiv_heatmap_options o{};
    o.cell = 20;
    o.row_labels = rows;
    o.column_labels = cols;
    o.format = "%.1f h";
    for (int i = 0; i < 3; i++) run(&v, 2, 3, o);
    const kiv_heatmap_layout l = layout(2, 3, o);
    const struct {
        int32_t row, col;
        const char* title;
        const char* value;
    } cases[] = {{0, 1, "Mon \xC2\xB7 Noon", "2.0 h"}, {1, 0, "Row 2 \xC2\xB7 1", "4.0 h"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const kiv_vec2 p = cell_centre(l, c.row, c.col);
        ui.move(p.x, p.y);
        // Long enough for the card to fade in fully, as the opacity of exactly 1 requires.
        for (int i = 0; i < 30; i++) run(&v, 2, 3, o);
        ASSERT_EQ(data()->hovered, c.row * 3 + c.col);
        EXPECT_FLOAT_EQ(data()->card.opacity, 1.0f);
        EXPECT_STREQ(data()->card.title, c.title);
        ASSERT_EQ(data()->card.row_count, 1);
        EXPECT_STREQ(data()->card.labels[0], "Value");
        EXPECT_STREQ(data()->card.values[0], c.value);
        EXPECT_TRUE(kivtest::item_with_id(ctx, id())->flags & KIV_ITEM_ON_TOP);
    }
    // Off the grid the card fades out on the last cell, then the item draws in order.
    ui.move(2, 2);
    run(&v, 2, 3, o);
    // Index 3 is row 1, column 0, where the last case left the pointer; the card needs that cell
    // until it has faded.
    EXPECT_EQ(data()->hovered, 3);
    EXPECT_LT(data()->card.opacity, 1.0f);
    for (int i = 0; i < 60; i++) run(&v, 2, 3, o);
    EXPECT_EQ(data()->hovered, -1);
    EXPECT_FALSE(kivtest::item_with_id(ctx, id())->flags & KIV_ITEM_ON_TOP);
}

TEST_F(Heatmap, RowLabelsThinOutButTheHoveredOneStays) {
    std::vector<std::string> names;
    std::vector<const char*> labels;
    for (int i = 0; i < 40; i++) names.push_back("R" + std::to_string(i));
    // Taken in a second loop because names may move its strings while it grows, which would leave
    // earlier pointers dangling.
    for (const std::string& n : names) labels.push_back(n.c_str());
    std::vector<float> v(40, 1.0f);
    kiv_heatmap_options o{};
    o.cell = 6; // rows 9 px apart: shorter than a line of labels
    o.row_labels = labels.data();
    for (int i = 0; i < 3; i++) run(&v, 40, 1, o);
    const kiv_heatmap_layout l = layout(40, 1, o);
    const float t = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    const int32_t k = (int32_t)ceilf(kiv_text_block_height(ctx, KIV_FONT_REGULAR, t) / 9.0f);
    // With k = 1 every row would be labelled and the hovered row below would prove nothing.
    ASSERT_GE(k, 2);
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    // Glyph rows drawn in the muted colour: one label every k rows.
    auto label_rows = [&](kiv_color c) {
        std::vector<int32_t> rows;
        for (const auto& q : kivtest::drawn_quads(dd)) {
            // Keeps only glyphs of the colour that end left of the grid, in the label column.
            if (q.mode != 0 || q.color != c || q.x + q.w > l.grid_x - 9.0f) continue;
            // Turns a glyph's centre back into its row; the 3 is half a 6 px cell. A centre 21 px
            // below the grid's top gives (21 - 3) / 9 = row 2.
            const int32_t row = (int32_t)lroundf((q.y + q.h * 0.5f - l.grid_y - 3.0f) / 9.0f);
            // A label has several glyphs, one after another, so comparing with the last row is
            // enough to count it once. Rows from 40 on are text below the grid.
            if (row < 40 && (rows.empty() || rows.back() != row)) rows.push_back(row);
        }
        return rows;
    };
    const std::vector<int32_t> plain = label_rows(muted);
    ASSERT_FALSE(plain.empty());
    for (int32_t r : plain) EXPECT_EQ(r % k, 0) << r;
    // The division rounds up because row 0 has a label: 40 rows with k = 3 show 14.
    EXPECT_EQ((int32_t)plain.size(), (40 + k - 1) / k);
    // Row 2 k + 1, unlabelled at rest, shows its label in the foreground while hovered.
    const int32_t hot = 2 * k + 1;
    const kiv_vec2 p = cell_centre(l, hot, 0);
    ui.move(p.x, p.y);
    for (int i = 0; i < 30; i++) run(&v, 40, 1, o);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), hot), 0);
    const std::vector<int32_t> strong = label_rows(fg);
    EXPECT_EQ(std::count(strong.begin(), strong.end(), hot), 1);
}

} // namespace
