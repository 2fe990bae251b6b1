// The data displays' document kinds driven through kiv_doc_emit: the line and bar
// charts reserve their plot, the donut takes its slices from the node's scratch block
// and its legend from the label's options, the gauge reads "value" and "size", and a
// meter without parts shows its totals and the free entry; a readout and a dot display
// show the node's text; table nodes build rows in the current table, and a document's
// own table ends with the container it stands in.

#include "doc_test_support.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct data_emitted {
    doctest::tree tree;
    kiv_bind_store* store;
    kivtest::Ui ui;
    explicit data_emitted(const std::string& json, bool with_store) : tree(doctest::load(json).node),
        store(with_store ? kiv_bind_store_create() : nullptr) {
        EXPECT_NE(tree, nullptr) << json;
    }
    ~data_emitted() { kiv_bind_store_free(store); }
    kiv_ctx* ctx() { return ui.ctx(); }
    void frames(int n) {
        for (int i = 0; i < n; i++) ui.frame([&] { kiv_doc_emit(ctx(), tree.get(), store); });
    }
    // The events of the last of n frames.
    int32_t frames_events(int n) {
        int32_t events = -1;
        for (int i = 0; i < n; i++) ui.frame([&] { events = kiv_doc_emit(ctx(), tree.get(), store); });
        return events;
    }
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
        data_emitted e(std::string(R"({"type":")") + type + R"(","id":"sales","height":150})", false);
        e.frames(2);
        const kiv_item* plot = e.drawn_by(kiv_xy_chart_draw);
        ASSERT_NE(plot, nullptr);
        EXPECT_FLOAT_EQ(plot->h, 150.0f);
        EXPECT_EQ(((const kiv_xy_chart_data*)plot->draw_data)->series_count, 0);
        EXPECT_EQ(((const kiv_xy_chart_data*)plot->draw_data)->kind, type[0] == 'b' ? 1 : 0);
    }
}

TEST(DocDataKinds, DonutSlicesComeFromTheScratchBlock) {
    for (bool with_store : {true, false}) {
        SCOPED_TRACE(with_store);
        data_emitted e(R"({"type":"donut_chart","id":"spend","label":"Rent|Food|Fun"})", with_store);
        e.frames(1);
        if (with_store) {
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
        EXPECT_FLOAT_EQ(d->total, with_store ? 4.0f : 0.0f);
    }
}

TEST(DocDataKinds, GaugeAndMeter) {
    data_emitted g(R"({"type":"gauge","text":"CPU","value":0.5,"size":90})", false);
    g.frames(1);
    const kiv_item* gauge = g.drawn_by(kiv_gauge_draw);
    ASSERT_NE(gauge, nullptr);
    EXPECT_FLOAT_EQ(gauge->w, 90.0f);
    EXPECT_FLOAT_EQ(((const kiv_gauge_data*)gauge->draw_data)->value, 0.5f);
    EXPECT_STREQ(((const kiv_gauge_data*)gauge->draw_data)->label, "CPU");

    data_emitted m(R"({"type":"pattern_meter","id":"disk","total":8,"unit":"GB"})", true);
    m.frames(1);
    bool free_entry = false, totals = false;
    for (const kiv_item* it : kivtest::items(m.ctx())) {
        free_entry |= kivtest::text_of(it) == "Free";
        totals |= kivtest::text_of(it) == "0 / 8 GB";
    }
    EXPECT_TRUE(free_entry);
    EXPECT_TRUE(totals);
}

// The radar's axes are the label's pieces, trimmed, with no polygons; a click on an axis
// is the node's event. The funnel and the split bar have no data: an empty funnel and
// the split bar's bare track with its legend's gap, and no event.
TEST(DocDataKinds, RadarFunnelAndSplitBar) {
    {
        data_emitted e(R"({"type":"radar_chart","id":"fit","label":" Speed | Range |Cost ","size":120})", true);
        EXPECT_EQ(e.frames_events(2), 0);
        const kiv_item* radar = e.drawn_by(kiv_radar_chart_draw);
        ASSERT_NE(radar, nullptr);
        const kiv_radar_chart_data* d = (const kiv_radar_chart_data*)radar->draw_data;
        ASSERT_EQ(d->axis_count, 3);
        EXPECT_STREQ(d->axis_labels[0], "Speed");
        EXPECT_STREQ(d->axis_labels[1], "Range");
        EXPECT_STREQ(d->axis_labels[2], "Cost");
        EXPECT_EQ(d->series_count, 0);
        EXPECT_FLOAT_EQ(d->size, 120.0f);
        // Axis 1 points right and down: the pointer on it, then a click.
        const float cx = radar->x + radar->w * 0.5f, cy = radar->y + 26.0f + 60.0f;
        kiv_input_mouse_move(e.ctx(), cx + 40.0f, cy + 23.0f);
        EXPECT_EQ(e.frames_events(1), 0);
        kiv_input_mouse_button(e.ctx(), 0, 1);
        EXPECT_EQ(e.frames_events(1), 0);
        kiv_input_mouse_button(e.ctx(), 0, 0);
        EXPECT_EQ(e.frames_events(1), 1);
        EXPECT_STREQ(kiv_bind_last_event(e.store), "fit");
    }
    {
        data_emitted e(R"({"type":"funnel","id":"stages","format":"%.0f"})", true);
        EXPECT_EQ(e.frames_events(2), 0);
        const kiv_item* funnel = e.drawn_by(kiv_funnel_draw);
        ASSERT_NE(funnel, nullptr);
        EXPECT_FLOAT_EQ(funnel->h, 0.0f);
        EXPECT_STREQ(((const kiv_funnel_data*)funnel->draw_data)->options.format, "%.0f");
    }
    {
        data_emitted e(R"({"type":"split_bar","id":"ctx","height":8})", true);
        EXPECT_EQ(e.frames_events(2), 0);
        const kiv_item* bar = e.drawn_by(kiv_split_bar_draw);
        ASSERT_NE(bar, nullptr);
        EXPECT_FLOAT_EQ(bar->h, 8.0f + 14.0f);
        EXPECT_EQ(((const kiv_split_bar_data*)bar->draw_data)->item_count, 0);
    }
}

// A scatter chart and a bar list get no arrays: the scatter draws its axes over 0..1
// at the node's height, the bar list no rows; neither reports an event. A radial
// gauge's "value" is a share of its 0..1 range.
TEST(DocDataKinds, ScatterBarListAndRadialGauge) {
    {
        data_emitted e(R"({"type":"scatter_chart","id":"s","height":200,"x_label":"Spend","no_legend":true})", true);
        EXPECT_EQ(e.frames_events(2), 0);
        const kiv_item* chart = e.drawn_by(kiv_scatter_chart_draw);
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->id, kiv_id_hash(e.ctx(), "s"));
        EXPECT_FLOAT_EQ(chart->h, 200.0f);
        const auto* d = (const kiv_scatter_chart_data*)chart->draw_data;
        EXPECT_EQ(d->count, 0);
        EXPECT_STREQ(d->options.x_label, "Spend");
        EXPECT_FLOAT_EQ(d->legend_extent, 0.0f);
    }
    {
        data_emitted e(R"({"type":"bar_list","id":"b","max_rows":3,"format":"%.1f"})", true);
        EXPECT_EQ(e.frames_events(2), 0);
        const kiv_item* list = e.drawn_by(kiv_bar_list_draw);
        ASSERT_NE(list, nullptr);
        EXPECT_FLOAT_EQ(list->h, 0.0f);
        EXPECT_EQ(((const kiv_bar_list_data*)list->draw_data)->row_count, 0);
    }
    const struct {
        const char* json;
        float fraction;
    } gauges[] = {
        {R"({"type":"radial_gauge","id":"g","value":0.25,"label":"Load","style":"KIV_GAUGE_RING"})", 0.25f},
        {R"({"type":"radial_gauge","id":"g","value":50,"band_count":4})", 1.0f},
        {R"({"type":"radial_gauge","id":"g"})", 0.0f},
    };
    for (const auto& g : gauges) {
        SCOPED_TRACE(g.json);
        data_emitted e(g.json, true);
        EXPECT_EQ(e.frames_events(150), 0);
        const kiv_item* gauge = e.drawn_by(kiv_radial_gauge_draw);
        ASSERT_NE(gauge, nullptr);
        const auto* d = (const kiv_radial_gauge_data*)gauge->draw_data;
        EXPECT_NEAR(d->fraction, g.fraction, 0.002f);
        EXPECT_EQ(d->band_count, 0) << "a document has no band array";
        EXPECT_FLOAT_EQ(d->max, 1.0f);
    }
}

// A readout shows its text as the caption and as the value, in the property block's
// size with its unit; without a text only the empty value stands. A dot display draws
// its text at the block's pitch. Neither reports an event.
TEST(DocDataKinds, ReadoutAndDotDisplayShowTheText) {
    {
        data_emitted e(R"({"type":"readout","id":"r","label":"42","size":"KIV_SIZE_LG","unit":"%"})", true);
        EXPECT_EQ(e.frames_events(2), 0);
        std::vector<const kiv_item*> shown;
        bool unit = false;
        for (const kiv_item* it : kivtest::items(e.ctx())) {
            if (kivtest::text_of(it) == "42") shown.push_back(it);
            unit |= kivtest::text_of(it) == "%";
        }
        ASSERT_EQ(shown.size(), 2u) << "caption and value";
        EXPECT_LT(shown[0]->font_size, shown[1]->font_size);
        EXPECT_FLOAT_EQ(shown[1]->font_size, kiv_text_scaled(e.ctx(), 44.0f));
        EXPECT_TRUE(unit);
    }
    {
        data_emitted e(R"({"type":"readout","id":"r"})", true);
        e.frames(1);
        int texts = 0;
        for (const kiv_item* it : kivtest::items(e.ctx())) texts += (it->flags & KIV_ITEM_TEXT) ? 1 : 0;
        EXPECT_EQ(texts, 1) << "only the empty value";
    }
    {
        data_emitted e(R"({"type":"dot_display","id":"d","label":"25\u00b0C","pitch":8})", true);
        EXPECT_EQ(e.frames_events(2), 0);
        const kiv_item* panel = e.drawn_by(kiv_dot_display_draw);
        ASSERT_NE(panel, nullptr);
        const auto* d = (const kiv_dot_display_data*)panel->draw_data;
        EXPECT_EQ(d->glyph_count, 4);
        EXPECT_FLOAT_EQ(d->pitch, 8.0f);
        EXPECT_FLOAT_EQ(panel->h, 56.0f);
    }
}

} // namespace

// Table nodes continue the table the host opened: "checked", else "value", selects a
// row; a cell text in a right-aligned column takes tabular digits.
TEST(DocTableKinds, RowsAndCellsContinueTheCurrentTable) {
    data_emitted e(R"({"type":"column","children":[)"
              R"({"type":"table_row","checked":1},{"type":"table_cell_text","text":"a"},)"
              R"({"type":"table_cell_text","text":"12"},)"
              R"({"type":"table_row","checked":0,"value":2},{"type":"table_row"},)"
              R"({"type":"table_group_row"},{"type":"table_cell"},{"type":"table_reveal_row"}]})",
              false);
    static const kiv_table_column columns[] = {{"A", {KIV_SIZE_FIXED, 80}, KIV_TEXT_START, 0, 0},
                                               {"B", {KIV_SIZE_FIXED, 80}, KIV_TEXT_RIGHT, 0, 0}};
    kiv_ctx* ctx = e.ctx();
    const uint32_t t = kiv_id_hash(ctx, "t");
    for (int i = 0; i < 2; i++)
        e.ui.frame([&] {
            kiv_table_begin(ctx, "t", columns, 2, nullptr);
            kiv_doc_emit(ctx, e.tree.get(), nullptr);
            kiv_table_end(ctx);
        });
    const kiv_color accent = kivtest::slot(ctx, KIV_PAL_ACCENT_SUBTLE);
    const bool selected[] = {true, true, false};
    for (int n = 0; n < 3; n++) {
        const kiv_item* row = kivtest::item_with_id(ctx, kiv_id_hash_int(t ^ kiv_salt_table_rows, n));
        ASSERT_NE(row, nullptr) << n;
        EXPECT_EQ(row->bg_color == accent, selected[n]) << n;
    }
    const auto cells = kivtest::children(ctx, kivtest::item_with_id(ctx, kiv_id_hash_int(t ^ kiv_salt_table_rows, 0)));
    ASSERT_EQ(cells.size(), 2u);
    const kiv_item* number = kivtest::children(ctx, cells[1])[0];
    EXPECT_EQ(kivtest::text_of(number), "12");
    EXPECT_TRUE(number->flags & KIV_ITEM_TABULAR);
    EXPECT_NE(kivtest::item_with_id(ctx, kiv_id_hash_int(t ^ kiv_salt_table_groups, 0)), nullptr);
}

namespace {

// True when an item of the given id stands on the chain from `it` up to the root.
bool under(kiv_ctx* ctx, const kiv_item* it, uint32_t id) {
    for (; it; it = it->parent >= 0 ? kiv_item_at(ctx, it->parent) : nullptr)
        if ((uint32_t)it->id == id) return true;
    return false;
}

const kiv_item* with_text(kiv_ctx* ctx, const char* text) {
    for (const kiv_item* it : kivtest::items(ctx))
        if (kivtest::text_of(it) == text) return it;
    return nullptr;
}

} // namespace

// A table_begin node opens a table for the nodes after it, which the end of the
// container it stands in (or of the walk) closes with the table's own end: the
// containers' levels stay balanced, a node after the container lands outside the
// table, a host's table around the document stays open, and opening it is no event.
TEST(DocTableKinds, ADocumentTableEndsWithItsContainer) {
    const struct {
        const char* name;
        const char* json;
    } cases[] = {
        {"in a column",
         R"({"type":"column","children":[{"type":"column","children":[)"
         R"({"type":"table_begin","id":"t","striped":1,"children":[{"type":"table_row"},)"
         R"({"type":"table_cell_text","text":"a"}]},{"type":"table_row"},{"type":"table_cell_text","text":"b"}]},)"
         R"({"type":"muted","text":"after"}]})"},
        {"the walk's top node",
         R"({"type":"table_begin","id":"t","children":[{"type":"table_row"},{"type":"table_cell_text","text":"a"},)"
         R"({"type":"table_row"},{"type":"table_cell_text","text":"b"}]})"},
        {"nested in a cell",
         R"({"type":"column","children":[{"type":"column","children":[{"type":"table_begin","id":"t"},)"
         R"({"type":"table_row"},{"type":"table_cell_text","text":"a"},{"type":"table_row"},{"type":"table_cell"},)"
         R"({"type":"table_begin","id":"inner"},{"type":"table_row"},{"type":"table_cell_text","text":"b"}]},)"
         R"({"type":"muted","text":"after"}]})"},
    };
    static const kiv_table_column host_columns[] = {{"H", {KIV_SIZE_FIXED, 300}, KIV_TEXT_START, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        data_emitted e(c.json, true);
        kiv_ctx* ctx = e.ctx();
        const uint32_t host = kiv_id_hash(ctx, "h");
        int32_t depth_before = -1, depth_after = -2, events = -1;
        uint32_t t = 0, inner = 0;
        for (int i = 0; i < 2; i++)
            e.ui.frame([&] {
                kiv_table_begin(ctx, "h", host_columns, 1, nullptr);
                t = kiv_id_hash(ctx, "t");
                kiv_table_row(ctx, false);
                kiv_table_cell(ctx);
                depth_before = kiv_item_parent_top(ctx);
                events = kiv_doc_emit(ctx, e.tree.get(), e.store);
                depth_after = kiv_item_parent_top(ctx);
                kiv_table_row(ctx, false);
                kiv_table_end(ctx);
            });
        kiv_id_push(ctx, "h");
        kiv_id_push(ctx, "t");
        inner = kiv_id_hash(ctx, "inner");
        kiv_id_pop(ctx);
        kiv_id_pop(ctx);
        EXPECT_EQ(depth_after, depth_before);
        EXPECT_EQ(events, 0);
        EXPECT_STREQ(kiv_bind_last_event(e.store), "");
        // The host's second row comes after the document, in the host's table.
        EXPECT_NE(kivtest::item_with_id(ctx, kiv_id_hash_int(host ^ kiv_salt_table_rows, 1)), nullptr);
        const bool nested = strcmp(c.name, "nested in a cell") == 0;
        const kiv_item* a = with_text(ctx, "a");
        const kiv_item* b = with_text(ctx, "b");
        ASSERT_TRUE(a && b);
        EXPECT_TRUE(under(ctx, a, kiv_id_hash_int(t ^ kiv_salt_table_rows, 0)));
        EXPECT_TRUE(under(ctx, b, kiv_id_hash_int(t ^ kiv_salt_table_rows, 1)));
        if (nested) {
            EXPECT_TRUE(under(ctx, b, kiv_id_hash_int(inner ^ kiv_salt_table_rows, 0)));
        }
        if (const kiv_item* after = with_text(ctx, "after")) {
            EXPECT_FALSE(under(ctx, after, kiv_id_hash_int(t ^ kiv_salt_table_rows, 1)));
            EXPECT_TRUE(under(ctx, after, kiv_id_hash_int(host ^ kiv_salt_table_rows, 0)));
        }
    }
}

// A data_grid_begin node opens a grid with no columns and no rows of its own ("No
// rows"), reports no event and leaves its bound int at the end row, 0; the nodes after
// it fill it, every data_grid_row being row 0 with one id, and the end of the
// container it stands in (or of the walk) ends it, so the levels stay balanced.
TEST(DocGridKinds, ADocumentGridFillsFromTheNodesAfterIt) {
    const struct {
        const char* name;
        const char* json;
    } cases[] = {
        {"in a column",
         R"({"type":"column","children":[{"type":"column","children":[)"
         R"({"type":"data_grid_begin","id":"g","striped":1,"height":{"mode":"fixed","value":300}},)"
         R"({"type":"data_grid_row"},{"type":"data_grid_cell_text","text":"a"},)"
         R"({"type":"data_grid_row"},{"type":"data_grid_cell"},{"type":"muted","text":"b"}]},)"
         R"({"type":"muted","text":"after"}]})"},
        {"the walk's top node",
         R"({"type":"data_grid_begin","id":"g","children":[{"type":"data_grid_row"},)"
         R"({"type":"data_grid_cell_text","text":"a"},{"type":"data_grid_row"},{"type":"data_grid_cell"},)"
         R"({"type":"muted","text":"b"}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        data_emitted e(c.json, true);
        kiv_ctx* ctx = e.ctx();
        int32_t bound = 77;
        kiv_bind_int(e.store, "g", &bound);
        int32_t depth_before = -1, depth_after = -2, events = -1;
        for (int i = 0; i < 3; i++)
            e.ui.frame([&] {
                depth_before = kiv_item_parent_top(ctx);
                events = kiv_doc_emit(ctx, e.tree.get(), e.store);
                depth_after = kiv_item_parent_top(ctx);
            });
        EXPECT_EQ(depth_after, depth_before);
        EXPECT_EQ(events, 0);
        EXPECT_EQ(bound, 0);
        const uint32_t grid = kiv_id_hash(ctx, "g");
        const uint32_t row = kiv_id_hash_int(grid ^ kiv_salt_table_rows, 0);
        int rows = 0;
        for (const kiv_item* it : kivtest::items(ctx)) rows += (uint32_t)it->id == row ? 1 : 0;
        EXPECT_EQ(rows, 2) << "both rows are row 0";
        ASSERT_TRUE(with_text(ctx, "a") && with_text(ctx, "b") && with_text(ctx, "No rows"));
        EXPECT_TRUE(under(ctx, with_text(ctx, "a"), row));
        EXPECT_TRUE(under(ctx, with_text(ctx, "b"), row));
        EXPECT_TRUE(under(ctx, with_text(ctx, "No rows"), grid));
        if (const kiv_item* after = with_text(ctx, "after")) {
            EXPECT_FALSE(under(ctx, after, grid));
        }
    }
}

// A click on a document grid's row is its node's event.
TEST(DocGridKinds, ARowClickIsAnEvent) {
    data_emitted e(R"({"type":"data_grid_begin","id":"g","children":[{"type":"data_grid_row","id":"r"},)"
                   R"({"type":"data_grid_cell_text","text":"a"}]})",
                   true);
    e.frames(3);
    const kiv_vec2 p = kivtest::centre_of(e.ctx(), kiv_id_hash_int(kiv_id_hash(e.ctx(), "g") ^ kiv_salt_table_rows, 0));
    e.ui.move(p.x, p.y);
    e.frames(1);
    e.ui.press();
    e.frames(1);
    e.ui.release();
    EXPECT_EQ(e.frames_events(1), 1);
    EXPECT_STREQ(kiv_bind_last_event(e.store), "r");
}

// A document tree table has no nodes: its grid shows "No rows", its row node hands out
// nothing, its name node is a plain cell text, its menu never opens, no node reports
// an event, and the walk ends it with its grid so the levels stay balanced.
TEST(DocGridKinds, ADocumentTreeTableHasNoRows) {
    data_emitted e(R"({"type":"column","children":[{"type":"column","children":[)"
                   R"({"type":"tree_table_begin","id":"t","guides":1,"draggable":1,"root":0},)"
                   R"({"type":"tree_table_row","id":"r"},{"type":"tree_table_name","text":"a"},)"
                   R"({"type":"tree_table_menu","id":"t","children":[{"type":"muted","text":"in menu"}]}]},)"
                   R"({"type":"muted","text":"after"}]})",
                   true);
    kiv_ctx* ctx = e.ctx();
    int32_t bound = 77;
    kiv_bind_int(e.store, "t", &bound);
    int32_t depth_before = -1, depth_after = -2, events = -1;
    for (int i = 0; i < 3; i++)
        e.ui.frame([&] {
            depth_before = kiv_item_parent_top(ctx);
            events = kiv_doc_emit(ctx, e.tree.get(), e.store);
            depth_after = kiv_item_parent_top(ctx);
        });
    EXPECT_EQ(depth_after, depth_before);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(bound, 77);
    const uint32_t grid = kiv_id_hash(ctx, "t");
    ASSERT_TRUE(with_text(ctx, "No rows") && with_text(ctx, "a") && with_text(ctx, "after"));
    EXPECT_TRUE(under(ctx, with_text(ctx, "No rows"), grid));
    EXPECT_FALSE(under(ctx, with_text(ctx, "after"), grid));
    EXPECT_EQ(with_text(ctx, "in menu"), nullptr);
}
