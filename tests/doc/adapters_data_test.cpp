// The data displays' document kinds driven through kiv_doc_emit: the line and bar
// charts reserve their plot, the donut takes its slices from the node's scratch block
// and its legend from the label's options, the gauge reads "value" and "size", and a
// meter without parts shows its totals and the free entry.

#include "doc_test_support.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"
#include "widgets/pickers/kiv_pickers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Owns a parsed document, an optional bind store and the UI it is emitted into. Each frame emits
// the whole tree again, so a change to the store shows up in the next frame.
struct emitted {
    doctest::tree tree;
    // Null when a test runs the document without bound values.
    kiv_bind_store* store;
    kivtest::Ui ui;
    explicit emitted(const std::string& json, bool with_store) : tree(doctest::load(json).node),
        store(with_store ? kiv_bind_store_create() : nullptr) {
        // A fatal ASSERT can't be used in a constructor, so a document that fails to load is
        // reported here without stopping the test.
        EXPECT_NE(tree, nullptr) << json;
    }
    ~emitted() { kiv_bind_store_free(store); }
    kiv_ctx* ctx() { return ui.ctx(); }
    void frames(int n) {
        for (int i = 0; i < n; i++) ui.frame([&] { kiv_doc_emit(ctx(), tree.get(), store); });
    }
    // Goes through all items and keeps the last match; null when nothing was drawn by that
    // function, so callers assert before reading draw_data.
    const kiv_item* drawn_by(kiv_item_draw_fn fn) {
        const kiv_item* found = nullptr;
        for (const kiv_item* it : kivtest::items(ctx()))
            if (it->draw == fn) found = it;
        return found;
    }
};

TEST(DocDataKinds, ChartsReserveTheirPlot) {
    for (const char* type : {"line_chart", "bar_chart"}) {
        SCOPED_TRACE(type);
        emitted e(std::string(R"({"type":")") + type + R"(","id":"sales","height":150})", false);
        e.frames(2);
        const kiv_item* plot = e.drawn_by(kiv_xy_chart_draw);
        ASSERT_NE(plot, nullptr);
        EXPECT_FLOAT_EQ(plot->h, 150.0f);
        EXPECT_EQ(((const kiv_xy_chart_data*)plot->draw_data)->series_count, 0);
        // The expected kind comes from the type's first letter: 'b' of bar_chart gives 1, 'l' of
        // line_chart gives 0.
        EXPECT_EQ(((const kiv_xy_chart_data*)plot->draw_data)->kind, type[0] == 'b' ? 1 : 0);
    }
}

TEST(DocDataKinds, DonutSlicesComeFromTheScratchBlock) {
    for (bool with_store : {true, false}) {
        SCOPED_TRACE(with_store);
        emitted e(R"({"type":"donut_chart","id":"spend","label":"Rent|Food|Fun"})", with_store);
        e.frames(1);
        if (with_store) {
            // The block is found by the node's id, the same key the donut reads, so values written
            // between two frames reach the second emit.
            float* values = (float*)kiv_bind_scratch(e.store, "spend", 3);
            ASSERT_NE(values, nullptr);
            values[0] = 2, values[1] = 1, values[2] = 1;
        }
        e.frames(1);
        const kiv_item* ring = e.drawn_by(kiv_donut_draw);
        ASSERT_NE(ring, nullptr);
        const kiv_donut_data* d = (const kiv_donut_data*)ring->draw_data;
        ASSERT_EQ(d->count, 3);
        EXPECT_STREQ(d->labels[1], "Food");
        // With a store the slices add up to 2 + 1 + 1 = 4. Without one there is no block to read,
        // so the total is 0, yet the label still yields three slices.
        EXPECT_FLOAT_EQ(d->total, with_store ? 4.0f : 0.0f);
    }
}

TEST(DocDataKinds, GaugeAndMeter) {
    emitted g(R"({"type":"gauge","text":"CPU","value":0.5,"size":90})", false);
    g.frames(1);
    const kiv_item* gauge = g.drawn_by(kiv_gauge_draw);
    ASSERT_NE(gauge, nullptr);
    // The node's "size" ends up as the width of the item.
    EXPECT_FLOAT_EQ(gauge->w, 90.0f);
    EXPECT_FLOAT_EQ(((const kiv_gauge_data*)gauge->draw_data)->value, 0.5f);
    EXPECT_STREQ(((const kiv_gauge_data*)gauge->draw_data)->label, "CPU");

    // No part uses anything, so the total of 8 and the unit GB read as "0 / 8 GB".
    emitted m(R"({"type":"pattern_meter","id":"disk","total":8,"unit":"GB"})", true);
    m.frames(1);
    bool free_entry = false, totals = false;
    // The two texts may sit on different items, so each flag gathers its result over the whole
    // walk.
    for (const kiv_item* it : kivtest::items(m.ctx())) {
        free_entry |= kivtest::text_of(it) == "Free";
        totals |= kivtest::text_of(it) == "0 / 8 GB";
    }
    EXPECT_TRUE(free_entry);
    EXPECT_TRUE(totals);
}

} // namespace

// Table nodes continue the table the host opened: "checked", else "value", selects a
// row; a cell text in a right-aligned column takes tabular digits.
TEST(DocTableKinds, RowsAndCellsContinueTheCurrentTable) {
    emitted e(R"({"type":"column","children":[)"
              R"({"type":"table_row","checked":1},{"type":"table_cell_text","text":"a"},)"
              R"({"type":"table_cell_text","text":"12"},)"
              R"({"type":"table_row","checked":0,"value":2},{"type":"table_row"},)"
              R"({"type":"table_group_row"},{"type":"table_cell"},{"type":"table_reveal_row"}]})",
              false);
    // Both cells of the first row rely on these columns: the right alignment of the second one is
    // what gives "12" its tabular digits.
    static const kiv_table_column columns[] = {{"A", {KIV_SIZE_FIXED, 80}, KIV_TEXT_START, 0, 0},
                                               {"B", {KIV_SIZE_FIXED, 80}, KIV_TEXT_RIGHT, 0, 0}};
    kiv_ctx* ctx = e.ctx();
    const uint32_t t = kiv_id_hash(ctx, "t");
    for (int i = 0; i < 2; i++)
        e.ui.frame([&] {
            // The document has no table node of its own, so its rows only have a place between
            // this begin and the matching end.
            kiv_table_begin(ctx, "t", columns, 2, nullptr);
            kiv_doc_emit(ctx, e.tree.get(), nullptr);
            kiv_table_end(ctx);
        });
    const kiv_color accent = kivtest::slot(ctx, KIV_PAL_ACCENT_SUBTLE);
    // Row 0 has "checked" 1. Row 1 has "checked" 0 but "value" 2, so the value selects it. Row 2
    // has neither and stays plain.
    const bool selected[] = {true, true, false};
    for (int n = 0; n < 3; n++) {
        // A row's id is the table's id mixed with a salt, then hashed with the row's index, so
        // rows are found by the order in which they were emitted.
        const kiv_item* row = kivtest::item_with_id(ctx, kiv_id_hash_int(t ^ kiv_salt_table_rows, n));
        ASSERT_NE(row, nullptr) << n;
        // Comparing two booleans fails both for a missing highlight and for one that should not be
        // there.
        EXPECT_EQ(row->bg_color == accent, selected[n]) << n;
    }
    const auto cells = kivtest::children(ctx, kivtest::item_with_id(ctx, kiv_id_hash_int(t ^ kiv_salt_table_rows, 0)));
    ASSERT_EQ(cells.size(), 2u);
    // The text is an item of its own inside the cell, so the flag is checked on the cell's first
    // child.
    const kiv_item* number = kivtest::children(ctx, cells[1])[0];
    EXPECT_EQ(kivtest::text_of(number), "12");
    EXPECT_TRUE(number->flags & KIV_ITEM_TABULAR);
    // Group rows use a separate salt, so group 0 and row 0 don't share an id.
    EXPECT_NE(kivtest::item_with_id(ctx, kiv_id_hash_int(t ^ kiv_salt_table_groups, 0)), nullptr);
}
