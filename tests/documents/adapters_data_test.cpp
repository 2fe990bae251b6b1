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
    // Seventy pieces: every slice reads its value from the node's own block, none past it.
    std::string label = "p0";
    for (int i = 1; i < 70; i++) label += "|p" + std::to_string(i);
    data_emitted e(R"({"type":"donut_chart","id":"many","label":")" + label + "\"}", true);
    e.frames(2);
    const kiv_item* ring = e.drawn_by(kiv_donut_draw);
    ASSERT_NE(ring, nullptr);
    const kiv_donut_data* d = (const kiv_donut_data*)ring->draw_data;
    EXPECT_EQ(d->count, 70);
    EXPECT_STREQ(d->labels[69], "p69");
    EXPECT_FLOAT_EQ(d->total, 0.0f);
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

// A document candlestick has no candles, and no overlay array for its overlay count to
// count: an empty price axis, and no event even with the pointer over the plot.
TEST(DocDataKinds, CandlestickWithoutCandles) {
    data_emitted e(R"({"type":"candlestick","id":"quotes","height":200,"overlay_count":3,"ohlc":true,"format":"$%.0f"})",
                   true);
    EXPECT_EQ(e.frames_events(2), 0);
    const kiv_item* chart = e.drawn_by(kiv_candlestick_draw);
    ASSERT_NE(chart, nullptr);
    EXPECT_FLOAT_EQ(chart->h, 200.0f);
    kiv_input_mouse_move(e.ctx(), chart->x + 40.0f, chart->y + 60.0f);
    EXPECT_EQ(e.frames_events(2), 0);
    chart = e.drawn_by(kiv_candlestick_draw);
    const auto* d = (const kiv_candlestick_data*)chart->draw_data;
    EXPECT_EQ(d->count, 0);
    EXPECT_EQ(d->overlay_count, 0);
    EXPECT_EQ(d->ohlc, 1);
    EXPECT_EQ(d->last_line, 0);
    EXPECT_STREQ(d->format, "$%.0f");
    EXPECT_EQ(d->wheel_region, 1) << "hovered";
}

// A document sankey has its nodes from the label's options and no flows: they stand in
// one column; a document's rings have none, only their centre text. Neither reports an
// event without a click.
TEST(DocDataKinds, SankeyNodesAndEmptyRings) {
    data_emitted s(R"({"type":"sankey","id":"budget","label":"Income|Rent|Savings","height":120,"node_width":9})",
                   true);
    EXPECT_EQ(s.frames_events(3), 0);
    const kiv_item* diagram = s.drawn_by(kiv_sankey_draw);
    ASSERT_NE(diagram, nullptr);
    EXPECT_FLOAT_EQ(diagram->h, 120.0f);
    const auto* d = (const kiv_sankey_data*)diagram->draw_data;
    EXPECT_EQ(d->geometry.node_count, 3);
    EXPECT_EQ(d->geometry.flow_count, 0);
    EXPECT_STREQ(d->geometry.names[2], "Savings");
    EXPECT_FLOAT_EQ(d->node_width, 9.0f);
    EXPECT_EQ(d->geometry.max_column, 0);

    data_emitted r(R"({"type":"activity_rings","id":"goals","size":120,"center":"3/5","caption":"days","legend":true})",
                   false);
    EXPECT_EQ(r.frames_events(2), 0);
    const kiv_item* rings = r.drawn_by(kiv_activity_rings_draw);
    ASSERT_NE(rings, nullptr);
    const auto* rd = (const kiv_activity_rings_data*)rings->draw_data;
    EXPECT_EQ(rd->count, 0);
    EXPECT_FLOAT_EQ(rd->diameter, 120.0f);
    EXPECT_STREQ(rd->options.center, "3/5");
    EXPECT_STREQ(rd->options.caption, "days");
    EXPECT_EQ(rd->options.legend, 1);
    EXPECT_FLOAT_EQ(rings->w, 120.0f + 58.0f);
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

// A knob node edits the host's float over 0..1 and reports a change as its event.
TEST(DocDataKinds, KnobTurnsTheBoundFloat) {
    data_emitted e(R"({"type":"knob","id":"gain","size":40})", true);
    float host = 0.25f;
    kiv_bind_color(e.store, "gain", (kiv_color*)&host);
    EXPECT_EQ(e.frames_events(3), 0);
    const kiv_item* dial = e.drawn_by(kiv_knob_draw);
    ASSERT_NE(dial, nullptr);
    EXPECT_FLOAT_EQ(((const kiv_knob_data*)dial->draw_data)->position, 0.25f);
    EXPECT_FLOAT_EQ(dial->w, 40.0f);
    e.ui.click_at(dial->x + dial->w * 0.5f, dial->y + dial->h * 0.5f);
    EXPECT_EQ(e.frames_events(2), 0) << "a click only focuses";
    e.ui.key(KIV_KEY_UP);
    EXPECT_EQ(e.frames_events(1), 1);
    EXPECT_NEAR(host, 0.26f, 1e-6f);
    EXPECT_EQ(e.frames_events(1), 0);
}

// A fader node slides the host's float over 0..1 (no ticks, no meter) and reports a
// change as its event.
TEST(DocDataKinds, FaderSlidesTheBoundFloat) {
    data_emitted e(R"({"type":"fader","id":"level","length":120,"tick_count":4,"meter_channels":2})", true);
    float host = 0.5f;
    kiv_bind_color(e.store, "level", (kiv_color*)&host);
    EXPECT_EQ(e.frames_events(3), 0);
    const kiv_item* track = e.drawn_by(kiv_fader_draw);
    ASSERT_NE(track, nullptr);
    const auto* d = (const kiv_fader_data*)track->draw_data;
    EXPECT_FLOAT_EQ(d->position, 0.5f);
    EXPECT_EQ(d->tick_count, 0);
    EXPECT_EQ(d->meter, nullptr);
    EXPECT_FLOAT_EQ(track->h, 120.0f);
    e.ui.click_at(track->x + 15, track->y + track->h * 0.5f);
    EXPECT_EQ(e.frames_events(2), 0) << "a click on the thumb only focuses";
    e.ui.key(KIV_KEY_DOWN);
    EXPECT_EQ(e.frames_events(1), 1);
    EXPECT_NEAR(host, 0.49f, 1e-6f);
}

// A document event track has capacity 0: its bound count reads 0 after the first
// frame, and a click on the track adds nothing.
TEST(DocDataKinds, EventTrackKeepsNoEvents) {
    data_emitted e(R"({"type":"event_track","id":"cues","units":"KIV_AXIS_HOURS","no_axis":true})", true);
    int32_t bound = 5;
    kiv_bind_int(e.store, "cues", &bound);
    EXPECT_EQ(e.frames_events(1), 0);
    EXPECT_EQ(bound, 0);
    const kiv_item* track = e.drawn_by(kiv_event_track_draw);
    ASSERT_NE(track, nullptr);
    const auto* d = (const kiv_event_track_data*)track->draw_data;
    EXPECT_EQ(d->axis.units, KIV_AXIS_HOURS);
    EXPECT_EQ(d->t0, 0.0);
    EXPECT_EQ(d->t1, 1.0);
    EXPECT_FLOAT_EQ(track->h, 36.0f);
    e.ui.click_at(track->x + 40, track->y + 12);
    EXPECT_EQ(e.frames_events(2), 0);
    EXPECT_EQ(bound, 0);
}

// A level meter node is a silent one-channel meter until the host writes an amplitude
// into its scratch block; a click on its lit lamp is one event.
TEST(DocDataKinds, LevelMeterReadsTheScratchBlock) {
    data_emitted e(R"({"type":"level_meter","id":"vu","segmented":true,"length":100})", true);
    EXPECT_EQ(e.frames_events(2), 0);
    const kiv_item* bars = e.drawn_by(kiv_level_meter_draw);
    ASSERT_NE(bars, nullptr);
    const auto* d = (const kiv_level_meter_data*)bars->draw_data;
    EXPECT_EQ(d->count, 1);
    EXPECT_EQ(d->segmented, 1);
    EXPECT_FLOAT_EQ(bars->h, 100.0f);
    EXPECT_FLOAT_EQ(d->channels[0].level, -61.0f);
    float* level = (float*)kiv_bind_scratch(e.store, "vu", 1);
    ASSERT_NE(level, nullptr);
    *level = 1.0f;
    EXPECT_EQ(e.frames_events(2), 0);
    *level = 0.0f;
    const kiv_item* lamp = kivtest::item_with_id(e.ctx(), kiv_id_hash(e.ctx(), "vu") ^ 0xc11bu);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(((const kiv_level_meter_clip_data*)lamp->draw_data)->clipped[0], 1);
    e.ui.move(lamp->x + lamp->w * 0.5f, lamp->y + lamp->h * 0.5f);
    e.frames(1);
    e.ui.press();
    int32_t events = e.frames_events(1);
    e.ui.release();
    events += e.frames_events(1);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(e.frames_events(1), 0);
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

namespace {

// A tag input edits the node's bound text: a host buffer's tags show as chips, and a
// node without one starts with no capacity and then keeps its tags in the store.
TEST(DocDataKinds, TagInputEditsTheBoundText) {
    data_emitted e(R"({"type":"tag_input","id":"labels","max_tags":3,"placeholder":"Labels"})", true);
    char host[64] = "red, green";
    kiv_bind_text(e.store, "labels", host, sizeof host);
    e.frames(2);
    int32_t chips = 0;
    for (const kiv_item* it : kivtest::items(e.ctx()))
        if (kivtest::text_of(it) == "red" || kivtest::text_of(it) == "green") chips++;
    EXPECT_EQ(chips, 2);

    data_emitted own(R"({"type":"tag_input","id":"labels"})", true);
    own.frames(1);
    EXPECT_EQ(kiv_bind_text_capacity(own.store, "labels"), 256u);
    std::strcpy(kiv_bind_text_buffer(own.store, "labels"), "a, b");
    own.frames(1);
    bool shown = false;
    for (const kiv_item* it : kivtest::items(own.ctx())) shown |= kivtest::text_of(it) == "b";
    EXPECT_TRUE(shown);
}

// A document's radio cards have no cards: an empty grid that never reports a change,
// whatever the bound index holds.
TEST(DocDataKinds, RadioCardsShowAnEmptyGrid) {
    data_emitted e(R"({"type":"radio_cards","id":"plan","columns":2})", true);
    int32_t chosen = 3;
    kiv_bind_int(e.store, "plan", &chosen);
    EXPECT_EQ(e.frames_events(2), 0);
    const kiv_item* grid = kivtest::item_with_id(e.ctx(), kiv_id_hash(e.ctx(), "plan"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->dir, KIV_GRID);
    EXPECT_EQ(grid->columns, 2);
    EXPECT_EQ(grid->child_count, 0);
    EXPECT_EQ(chosen, 3);
}

} // namespace
