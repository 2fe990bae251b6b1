// The heatmap, calendar heatmap, treemap and waffle kinds driven through kiv_doc_emit:
// a heatmap's rows x cols grid over the node's scratch block (and no values past its
// 64), a calendar with only its legend, an empty treemap and waffle, and the event a
// click on a cell reports.

#include "doc_test_support.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Holds a parsed document with its store and context for one test. The store is a raw pointer
// freed in the destructor body, while the context still exists, so a copy of this struct would
// free it twice.
struct cell_chart_doc {
    doctest::tree tree;
    kiv_bind_store* store = kiv_bind_store_create();
    kivtest::Ui ui;
    explicit cell_chart_doc(const std::string& json) : tree(doctest::load(json).node) {
        EXPECT_NE(tree, nullptr) << json;
        kiv_ctx_set_display(ctx(), 900, 700, 1.0f);
    }
    ~cell_chart_doc() { kiv_bind_store_free(store); }
    kiv_ctx* ctx() { return ui.ctx(); }
    // Returns the event count of the last frame and drops the earlier ones. With n at 0 nothing is
    // emitted and the result is -1, which cannot be mistaken for a quiet frame's 0.
    int32_t frames(int n) {
        int32_t events = -1;
        for (int i = 0; i < n; i++) ui.frame([&] { events = kiv_doc_emit(ctx(), tree.get(), store); });
        return events;
    }
    // Finds a widget by its draw function, because the items carry no type name. The last match
    // wins and no match gives null. The cast is unchecked, so T has to be the data type that fn
    // draws.
    template <typename T>
    const T* drawn_by(kiv_item_draw_fn fn) {
        const kiv_item* found = nullptr;
        for (const kiv_item* it : kivtest::items(ctx()))
            if (it->draw == fn) found = it;
        return found ? (const T*)found->draw_data : nullptr;
    }
};

TEST(DocCellCharts, HeatmapGridFromRowsAndCols) {
    // Node numbers are doubles and grid sizes are int32: a fraction is cut (2.9 gives 2), a
    // negative becomes 0, and 1e20 stops at INT32_MAX.
    const struct {
        const char* json;
        int32_t rows, cols;
    } cases[] = {
        {R"({"type":"heatmap","id":"load","rows":3,"cols":4})", 3, 4},
        {R"({"type":"heatmap","id":"load","rows":-2,"cols":4})", 0, 4},
        {R"({"type":"heatmap","id":"load","rows":2.9,"cols":4})", 2, 4},
        {R"({"type":"heatmap","id":"load","rows":1e20,"cols":-1e20})", INT32_MAX, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        cell_chart_doc doc(c.json);
        EXPECT_EQ(doc.frames(2), 0);
        const kiv_heatmap_data* d = doc.drawn_by<kiv_heatmap_data>(kiv_heatmap_draw);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->rows, c.rows);
        EXPECT_EQ(d->cols, c.cols);
        // In the last case the product is INT32_MAX * 0 = 0, so the loop does not run. A new case
        // with huge rows needs zero columns too, or this multiplication overflows.
        for (int32_t i = 0; i < c.rows * c.cols; i++) EXPECT_EQ(d->values[i], 0.0f);
    }
}

TEST(DocCellCharts, HeatmapValuesComeFromTheBlockUpToItsSize) {
    for (int32_t cols : {8, 9}) {
        SCOPED_TRACE(cols);
        cell_chart_doc doc(R"({"type":"heatmap","id":"grid","rows":8,"cols":)" + std::to_string(cols) + "}");
        doc.frames(1);
        // Fetched after a frame has run, so that the block written here is the one the next
        // frame's heatmap reads.
        float* block = (float*)kiv_bind_scratch(doc.store, "grid", 0);
        ASSERT_NE(block, nullptr);
        for (int i = 0; i < 64; i++) block[i] = (float)i;
        doc.frames(1);
        const kiv_heatmap_data* d = doc.drawn_by<kiv_heatmap_data>(kiv_heatmap_draw);
        ASSERT_NE(d, nullptr);
        // 64 cells read the block; 72 would pass its end, so they read none.
        EXPECT_EQ(d->values[63], cols == 8 ? 63.0f : 0.0f);
        // The last cell: index 63 again for 8 columns, index 71 for 9. Reading 71 also requires
        // the zero values to cover the whole 72-cell grid.
        EXPECT_EQ(d->values[cols * 8 - 1], cols == 8 ? 63.0f : 0.0f);
    }
}

TEST(DocCellCharts, AClickOnACellIsAnEvent) {
    cell_chart_doc doc(R"({"type":"heatmap","id":"load","rows":2,"cols":2,"cell":20})");
    doc.frames(3);
    const kiv_rect r = kiv_state_rect(doc.ctx(), kiv_id_hash(doc.ctx(), "load"));
    // An offset of 30 is past one cell of 20 and short of two.
    doc.ui.move(r.x + 30, r.y + 30);
    // Move, press and release each get a frame of their own, which pins the event to the release
    // and not to hovering or pressing.
    EXPECT_EQ(doc.frames(1), 0);
    doc.ui.press();
    EXPECT_EQ(doc.frames(1), 0);
    doc.ui.release();
    EXPECT_EQ(doc.frames(1), 1);
    EXPECT_STREQ(kiv_bind_last_event(doc.store), "load");
}

TEST(DocCellCharts, CalendarTreemapAndWaffleStandEmpty) {
    {
        cell_chart_doc doc(R"({"type":"calendar_heatmap","id":"days","cell":12,"unit":"commits"})");
        EXPECT_EQ(doc.frames(2), 0);
        const kiv_calendar_heatmap_data* d = doc.drawn_by<kiv_calendar_heatmap_data>(kiv_calendar_heatmap_draw);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->count, 0);
        // In a zeroed date, month 0 is the December before year 0 and day 0 is the day before its
        // first, hence 30 November. Tuesday is 1 when Monday counts as 0.
        EXPECT_EQ(d->offset, 1); // 30 November of year -1, a Tuesday
        EXPECT_EQ(d->weeks, 1);
        EXPECT_STREQ(d->options.unit, "commits");
    }
    {
        cell_chart_doc doc(R"({"type":"treemap","id":"disk","height":120})");
        EXPECT_EQ(doc.frames(2), 0);
        const kiv_treemap_data* d = doc.drawn_by<kiv_treemap_data>(kiv_treemap_draw);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->count, 0);
        EXPECT_EQ(d->hovered, -1);
        EXPECT_EQ(d->selected, -1);
        EXPECT_FLOAT_EQ(kiv_state_rect(doc.ctx(), kiv_id_hash(doc.ctx(), "disk")).h, 120.0f);
    }
    {
        cell_chart_doc doc(R"({"type":"waffle","id":"mix","columns":5,"rows":4,"cell":10})");
        EXPECT_EQ(doc.frames(2), 0);
        const kiv_waffle_data* d = doc.drawn_by<kiv_waffle_data>(kiv_waffle_draw);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->count, 0);
        EXPECT_EQ(d->columns, 5);
        EXPECT_EQ(d->rows, 4);
        // 5 columns by 4 rows make 20 cells, and -1 marks a cell that belongs to no entry.
        for (int32_t i = 0; i < 20; i++) EXPECT_EQ(d->cell_map[i], -1);
    }
}

} // namespace
