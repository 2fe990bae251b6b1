// The dot chart's and the time histogram's document kinds: neither has data, so the
// dot chart shows its grid over the property block's ranges, and the histogram its
// empty axes with the brush the node's scratch block holds.
#include "doc_test_support.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct time_chart_doc {
    doctest::tree tree;
    kiv_bind_store* store;
    kivtest::Ui ui;
    explicit time_chart_doc(const std::string& json, bool with_store)
        : tree(doctest::load(json).node), store(with_store ? kiv_bind_store_create() : nullptr) {
        EXPECT_NE(tree, nullptr) << json;
        kiv_ctx_set_display(ui.ctx(), 800, 600, 1.0f);
    }
    ~time_chart_doc() { kiv_bind_store_free(store); }
    int32_t frames(int n) {
        int32_t events = -1;
        for (int i = 0; i < n; i++) ui.frame([&] { events = kiv_doc_emit(ui.ctx(), tree.get(), store); });
        return events;
    }
    const kiv_item* drawn_by(kiv_item_draw_fn fn) {
        const kiv_item* found = nullptr;
        for (const kiv_item* it : kivtest::items(ui.ctx()))
            if (it->draw == fn) found = it;
        return found;
    }
};

TEST(DocTimeCharts, ADotChartShowsItsGridOverTheBlocksRanges) {
    const struct {
        const char* json;
        float y_min, y_max, pitch;
        uint8_t axis;
    } cases[] = {
        {R"({"type":"dot_chart","id":"load","height":120,"min":30,"max":10,"pitch":8,"no_axis":true})", 10, 30, 8, 0},
        {R"({"type":"dot_chart","id":"load","x_units":"KIV_AXIS_HOURS","format":"%s"})", 0, 1, 6, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        for (bool with_store : {true, false}) {
            time_chart_doc e(c.json, with_store);
            EXPECT_EQ(e.frames(2), 0);
            const kiv_item* chart = e.drawn_by(kiv_dot_chart_draw);
            ASSERT_NE(chart, nullptr);
            EXPECT_EQ(chart->id, kiv_id_hash(e.ui.ctx(), "load"));
            const auto* d = (const kiv_dot_chart_data*)chart->draw_data;
            EXPECT_EQ(d->series_count, 0);
            EXPECT_EQ(d->series[0], nullptr);
            EXPECT_EQ(d->sample_count, 0);
            EXPECT_EQ(d->selected, -1);
            EXPECT_DOUBLE_EQ(d->x_min, 0);
            EXPECT_DOUBLE_EQ(d->x_max, 1);
            EXPECT_FLOAT_EQ(d->y_min, c.y_min);
            EXPECT_FLOAT_EQ(d->y_max, c.y_max);
            EXPECT_FLOAT_EQ(d->pitch, c.pitch);
            EXPECT_EQ(d->show_axis, c.axis);
            EXPECT_EQ(d->annotation_count, 0);
        }
    }
    // Focused and activated, the empty chart selects nothing and reports no event.
    time_chart_doc e(cases[0].json, true);
    e.frames(2);
    kiv_focus_set(e.ui.ctx(), kiv_id_hash(e.ui.ctx(), "load"));
    e.frames(1);
    e.ui.key(KIV_KEY_ENTER);
    EXPECT_EQ(e.frames(1), 0);
    EXPECT_EQ(((const kiv_dot_chart_data*)e.drawn_by(kiv_dot_chart_draw)->draw_data)->selected, -1);
}

TEST(DocTimeCharts, AHistogramHasNoBucketsAndShowsTheScratchBrush) {
    const char* json = R"({"type":"time_histogram","id":"hits","height":90,"utc":true,"width":300})";
    time_chart_doc e(json, true);
    EXPECT_EQ(e.frames(2), 0);
    const kiv_item* chart = e.drawn_by(kiv_time_histogram_draw);
    ASSERT_NE(chart, nullptr);
    EXPECT_FLOAT_EQ(chart->h, 90);
    EXPECT_FLOAT_EQ(chart->w, 300);
    const auto* d = (const kiv_time_histogram_data*)chart->draw_data;
    EXPECT_EQ(d->bucket_count, 0);
    EXPECT_EQ(d->series_count, 0);
    EXPECT_DOUBLE_EQ(d->bucket, 60);
    EXPECT_DOUBLE_EQ(d->value_max, 1);
    EXPECT_EQ(d->utc_offset, 0);
    EXPECT_EQ(d->hovered, -1);

    // The brush pair is the block's first two f64 slots; with no buckets the widget
    // never moves it, so a drag over the chart changes nothing and is no event.
    double* slots = (double*)kiv_bind_scratch(e.store, "hits", 24);
    ASSERT_NE(slots, nullptr);
    slots[0] = 100;
    slots[1] = 200;
    e.frames(1);
    d = (const kiv_time_histogram_data*)e.drawn_by(kiv_time_histogram_draw)->draw_data;
    EXPECT_DOUBLE_EQ(d->brush_start, 100);
    EXPECT_DOUBLE_EQ(d->brush_end, 200);
    const kiv_rect r = kiv_state_rect(e.ui.ctx(), kiv_id_hash(e.ui.ctx(), "hits"));
    e.ui.move(r.x + 60, r.y + 30);
    e.frames(1);
    e.ui.press();
    e.frames(1);
    e.ui.move(r.x + 200, r.y + 30);
    e.frames(1);
    e.ui.release();
    EXPECT_EQ(e.frames(1), 0);
    EXPECT_DOUBLE_EQ(slots[0], 100);
    EXPECT_DOUBLE_EQ(slots[1], 200);

    // Without a store the pair reads 0: no brush.
    time_chart_doc bare(json, false);
    bare.frames(2);
    d = (const kiv_time_histogram_data*)bare.drawn_by(kiv_time_histogram_draw)->draw_data;
    EXPECT_DOUBLE_EQ(d->brush_end, 0);
}

} // namespace
