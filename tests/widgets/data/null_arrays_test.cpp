// The charts whose null array reads as zeros: a null array stands for that many zero
// entries up to the bound, and for none past it, so a huge count backed by nothing
// neither exhausts memory nor fills a frame with billions of zeros.
#include "support/ui.h"
#include "widgets/data/internal.h"
#include "widgets/data/kiv_data.h"

#include <gtest/gtest.h>

#include <limits.h>

#include <functional>

namespace {

// Looks up the item a label hashes to and reads its draw data as Data. The cast is unchecked, so
// Data has to be the record type of the chart last called under that label. A null result means no
// item, which the `entries` functions below report as -1.
template <typename Data>
const Data* record(kiv_ctx* ctx, const char* label) {
    const kiv_item* it = kivtest::item_with_id(ctx, kiv_id_hash(ctx, label));
    return it ? (const Data*)it->draw_data : nullptr;
}

} // namespace

TEST(NullArrays, StandForZerosUpToTheBoundAndForNothingPastIt) {
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 800, 600, 1.0f);
    const char* const three[] = {"a", "b", "c"};
    // Each chart called with a null array standing for `count` entries; the entries its
    // record holds (-1 without a record).
    const struct {
        const char* what;
        // `call` runs inside a frame and `entries` after it, since the record exists only once the
        // chart has been called.
        std::function<void(int32_t count)> call;
        std::function<int64_t()> entries;
    } charts[] = {
        {"funnel stages", [&](int32_t n) { kiv_funnel(ctx, "c", nullptr, n, nullptr); },
         [&] {
             const auto* d = record<kiv_funnel_data>(ctx, "c");
             return d ? (int64_t)d->count : -1;
         }},
        {"split bar items", [&](int32_t n) { kiv_split_bar(ctx, "c", nullptr, n, nullptr); },
         [&] {
             const auto* d = record<kiv_split_bar_data>(ctx, "c");
             return d ? (int64_t)d->item_count : -1;
         }},
        {"treemap items", [&](int32_t n) { kiv_treemap(ctx, "c", nullptr, n, nullptr); },
         [&] {
             const auto* d = record<kiv_treemap_data>(ctx, "c");
             return d ? (int64_t)d->count : -1;
         }},
        {"heatmap values, one row", [&](int32_t n) { kiv_heatmap(ctx, "c", nullptr, 1, n, nullptr); },
         [&] {
             const auto* d = record<kiv_heatmap_data>(ctx, "c");
             // The cast binds to `rows` before the product, so a large grid is multiplied in 64
             // bits and cannot wrap into a small or negative count.
             return d ? (int64_t)d->rows * d->cols : -1;
         }},
        {"heatmap values, square",
         [&](int32_t n) {
             // A count of 3 becomes a 3 by 1 grid. The other counts, -4 included, become 46,341 by
             // 46,341, which is 2,147,488,281 cells against an INT_MAX of 2,147,483,647: each side
             // is modest and only the product is too large.
             const int32_t side = n == 3 ? 3 : 46341; // 46,341 squared passes INT_MAX
             kiv_heatmap(ctx, "c", nullptr, side, n == 3 ? 1 : side, nullptr);
         },
         [&] {
             const auto* d = record<kiv_heatmap_data>(ctx, "c");
             return d ? (int64_t)d->rows * d->cols : -1;
         }},
        {"calendar heatmap days", [&](int32_t n) { kiv_calendar_heatmap(ctx, "c", nullptr, nullptr, n, nullptr); },
         [&] {
             const auto* d = record<kiv_calendar_heatmap_data>(ctx, "c");
             return d ? (int64_t)d->count : -1;
         }},
        {"radar values",
         [&](int32_t n) {
             // The null array here is the series' values. The three axis names are real, so the
             // count under test is the series' own.
             const kiv_chart_series series = {"s", nullptr, n, 0};
             kiv_radar_chart(ctx, "c", &series, 1, three, 3, nullptr);
         },
         [&] {
             const auto* d = record<kiv_radar_chart_data>(ctx, "c");
             return d ? (int64_t)d->series[0].count : -1;
         }},
        {"radar axis labels", [&](int32_t n) { kiv_radar_chart(ctx, "c", nullptr, 0, nullptr, n, nullptr); },
         [&] {
             // With no series at all, the axis count comes from the label count alone.
             const auto* d = record<kiv_radar_chart_data>(ctx, "c");
             return d ? (int64_t)d->axis_count : -1;
         }},
        {"sankey names", [&](int32_t n) { kiv_sankey(ctx, "c", nullptr, n, nullptr, 0, nullptr); },
         [&] {
             const auto* d = record<kiv_sankey_data>(ctx, "c");
             return d ? (int64_t)d->geometry.node_count : -1;
         }},
    };
    // The refused counts expect 0 and not -1: the chart still has to leave a record, only an empty
    // one. The second row is the first count past the bound, the last one a negative count.
    const struct {
        int32_t count;
        int64_t entries;
    } counts[] = {{3, 3}, {(int32_t)kiv_chart_null_entries + 1, 0}, {INT_MAX, 0}, {-4, 0}};
    for (const auto& chart : charts) {
        for (const auto& c : counts) {
            SCOPED_TRACE(std::string(chart.what) + ", count " + std::to_string(c.count));
            // One chart per frame lets the whole table share the label "c", and the record read
            // next belongs to this count.
            ui.frame([&] { chart.call(c.count); });
            EXPECT_EQ(chart.entries(), c.entries);
        }
    }
    // At the bound a null array still reads as zeros.
    ui.frame([&] { kiv_split_bar(ctx, "c", nullptr, (int32_t)kiv_chart_null_entries, nullptr); });
    const auto* bar = record<kiv_split_bar_data>(ctx, "c");
    ASSERT_NE(bar, nullptr);
    // Stops the test here on a wrong count, because the next line indexes the last entry. Reading
    // that entry shows that the zeros reach the end of the range.
    ASSERT_EQ(bar->item_count, kiv_chart_null_entries);
    EXPECT_EQ(bar->items[kiv_chart_null_entries - 1].value, 0.0f);
}
