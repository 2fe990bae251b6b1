// Spans that overlap on one row, in the two widgets that lay spans on a time axis (the
// trace view and the flame graph): a frame of 200,000 such spans over 0.9 ms costs
// what one of 20,000 does (vertices, and context memory but for a draw list's
// doubling), its bars bounded by the row's pixel columns; spans hidden under a drawn bar draw nothing; and a row whose
// spans do not overlap keeps every bar it had.
#include "support/ui.h"
#include "trace_spans.h"
#include "widgets/data/kiv_data.h"
#include "widgets/devtools/kiv_devtools.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double kOverlapEnd = 0.9e-3; // seconds: the spans start in [0, 0.9 ms)
constexpr float kOverlapWidth = 900.0f;

// Spans at depths 0 and 1, starting anywhere in the window, lasting up to a fifth of it.
struct OverlapSpan {
    double start, end;
    int32_t depth;
};
std::vector<OverlapSpan> overlap_spans(int32_t count) {
    std::vector<OverlapSpan> out((size_t)count);
    uint32_t x = 12345;
    auto next = [&x] {
        x = x * 1664525u + 1013904223u;
        return (double)(x >> 8) / 16777216.0;
    };
    for (OverlapSpan& s : out) {
        s.start = next() * kOverlapEnd;
        s.end = s.start + next() * kOverlapEnd * 0.2;
        s.depth = next() < 0.5 ? 0 : 1;
    }
    return out;
}

// What one frame of a widget over the spans left: its bars, vertices and the context's
// peak memory during it (the widget shown over other spans before, so the context's
// own caches are warm).
struct OverlapFrame {
    int32_t bars;
    int32_t vertices;
    int64_t peak_bytes;
};

// Frames of `frame` (which shows the widget over its argument and returns the bar
// count) over each span set in turn, in one context; what the last frame of each left.
template <typename Frame>
std::vector<OverlapFrame> overlap_frames(kivtest::Ui& ui, const std::vector<std::vector<OverlapSpan>*>& sets,
                                         Frame frame) {
    std::vector<OverlapFrame> out;
    for (const std::vector<OverlapSpan>* set : sets) {
        for (int i = 0; i < 3; i++) frame(*set);
        ui.h.alloc.peak_bytes = ui.h.alloc.bytes;
        const int32_t bars = frame(*set);
        out.push_back({bars, kiv_draw_data_get(ui.ctx())->vertex_count, ui.h.alloc.peak_bytes});
    }
    return out;
}

std::vector<OverlapFrame> trace_frames(const std::vector<std::vector<OverlapSpan>*>& sets) {
    kivtest::Ui ui;
    kiv_trace_track_info track = {"main", 0};
    kiv_trace_view_options o{};
    o.width = {KIV_SIZE_FIXED, kOverlapWidth + 150.0f + 17.0f};
    std::vector<kiv_trace_span> s;
    const std::vector<OverlapSpan>* sorted = nullptr;
    return overlap_frames(ui, sets, [&](const std::vector<OverlapSpan>& spans) {
        if (sorted != &spans) {
            s.clear();
            for (const OverlapSpan& o : spans) s.push_back(trace_test_span(0, o.depth, o.start, o.end, "call"));
            kiv_trace_spans_sort(s.data(), (int32_t)s.size());
            sorted = &spans;
        }
        kiv_trace_viewport view{};
        ui.frame([&] { kiv_trace_view(ui.ctx(), "trace", &track, 1, s.data(), (int32_t)s.size(), &view, nullptr, &o); });
        const kiv_item* it = kivtest::item_with_id(ui.ctx(), kiv_id_hash(ui.ctx(), "trace"));
        return it ? ((const kiv_trace_draw*)it->draw_data)->bar_count : -1;
    });
}

std::vector<OverlapFrame> flame_frames(const std::vector<std::vector<OverlapSpan>*>& sets) {
    kivtest::Ui ui;
    kiv_flame_graph_options o{};
    o.width = {KIV_SIZE_FIXED, kOverlapWidth + 16.0f};
    std::vector<kiv_flame_span> s;
    const std::vector<OverlapSpan>* sorted = nullptr;
    return overlap_frames(ui, sets, [&](const std::vector<OverlapSpan>& spans) {
        if (sorted != &spans) {
            s.clear();
            for (const OverlapSpan& o : spans) s.push_back(kiv_flame_span{"call", o.start, o.end, o.depth, 0});
            kiv_flame_sort(s.data(), (int32_t)s.size());
            sorted = &spans;
        }
        kiv_flame_view view{};
        ui.frame([&] { kiv_flame_graph(ui.ctx(), "profile", s.data(), (int32_t)s.size(), &view, nullptr, &o); });
        const kiv_item* it = kivtest::item_with_id(ui.ctx(), kiv_id_hash(ui.ctx(), "profile"));
        return it ? ((const kiv_flame_graph_data*)it->draw_data)->bar_count : -1;
    });
}

TEST(OverlappingSpans, AFrameCostsWhatItsPixelColumnsShow) {
    const struct {
        const char* widget;
        std::vector<OverlapFrame> (*frames)(const std::vector<std::vector<OverlapSpan>*>&);
    } widgets[] = {{"trace view", trace_frames}, {"flame graph", flame_frames}};
    std::vector<OverlapSpan> some = overlap_spans(20000), many = overlap_spans(200000);
    for (const auto& w : widgets) {
        SCOPED_TRACE(w.widget);
        const std::vector<OverlapFrame> f = w.frames({&some, &many});
        const OverlapFrame &a = f[0], &b = f[1];
        ASSERT_GT(a.bars, 0);
        // Two rows, and per pixel column a bar starting past the others and a few under them.
        EXPECT_LE(b.bars, 2 * (int32_t)kOverlapWidth * 3);
        EXPECT_LE(b.vertices, a.vertices * 3 / 2);
        // Within two bytes a span more: a draw list that grows by a doubling, nothing per span.
        EXPECT_LE(b.peak_bytes - a.peak_bytes, 2 * (int64_t)(many.size() - some.size()));
    }
}

// Spans wholly inside a drawn bar draw nothing; one reaching past it still shows; and a
// row whose spans follow one another keeps one bar each.
TEST(OverlappingSpans, HiddenSpansDrawNothingAndFollowingSpansKeepTheirBars) {
    std::vector<OverlapSpan> inside = {{0.0, kOverlapEnd, 0}};
    for (int i = 0; i < 1000; i++) inside.push_back({kOverlapEnd * i / 1000.0, kOverlapEnd * (i + 1) / 1000.0 - 1e-9, 0});
    inside.push_back({kOverlapEnd * 0.5, kOverlapEnd * 1.5, 0});
    EXPECT_EQ(trace_frames({&inside})[0].bars, 2);
    EXPECT_EQ(flame_frames({&inside})[0].bars, 2);

    std::vector<OverlapSpan> following;
    for (int i = 0; i < 300; i++) following.push_back({kOverlapEnd * i / 300.0, kOverlapEnd * (i + 1) / 300.0, 0});
    EXPECT_EQ(trace_frames({&following})[0].bars, 300);
    EXPECT_EQ(flame_frames({&following})[0].bars, 300);
}

} // namespace
