// The data displays' document kinds driven through kiv_doc_emit: the line and bar
// charts reserve their plot, the donut takes its slices from the node's scratch block
// and its legend from the label's options, the gauge reads "value" and "size", and a
// meter without parts shows its totals and the free entry.

#include "doc_test_support.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct emitted {
    doctest::tree tree;
    kiv_bind_store* store;
    kivtest::Ui ui;
    explicit emitted(const std::string& json, bool with_store) : tree(doctest::load(json).node),
        store(with_store ? kiv_bind_store_create() : nullptr) {
        EXPECT_NE(tree, nullptr) << json;
    }
    ~emitted() { kiv_bind_store_free(store); }
    kiv_ctx* ctx() { return ui.ctx(); }
    void frames(int n) {
        for (int i = 0; i < n; i++) ui.frame([&] { kiv_doc_emit(ctx(), tree.get(), store); });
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
        emitted e(std::string(R"({"type":")") + type + R"(","id":"sales","height":150})", false);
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
        emitted e(R"({"type":"donut_chart","id":"spend","label":"Rent|Food|Fun"})", with_store);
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
    emitted g(R"({"type":"gauge","text":"CPU","value":0.5,"size":90})", false);
    g.frames(1);
    const kiv_item* gauge = g.drawn_by(kiv_gauge_draw);
    ASSERT_NE(gauge, nullptr);
    EXPECT_FLOAT_EQ(gauge->w, 90.0f);
    EXPECT_FLOAT_EQ(((const kiv_gauge_data*)gauge->draw_data)->value, 0.5f);
    EXPECT_STREQ(((const kiv_gauge_data*)gauge->draw_data)->label, "CPU");

    emitted m(R"({"type":"pattern_meter","id":"disk","total":8,"unit":"GB"})", true);
    m.frames(1);
    bool free_entry = false, totals = false;
    for (const kiv_item* it : kivtest::items(m.ctx())) {
        free_entry |= kivtest::text_of(it) == "Free";
        totals |= kivtest::text_of(it) == "0 / 8 GB";
    }
    EXPECT_TRUE(free_entry);
    EXPECT_TRUE(totals);
}

} // namespace
