// The flame graph's lookups: the sort's one order (NaN times, large random arrays),
// parents, the span under a point (the gap under a row, the slack beside the plot and
// beside thin spans, scrolled rows) and span rectangles from a stored layout.
#include "support/harness.h"
#include "widgets/data/kiv_data.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdint.h>

#include <random>
#include <vector>

namespace {

// Checks the flame graph's sort, parent search, hit test and span rectangles against hand-worked
// answers, and against properties that must hold for random input. The parent and hit tables share
// one small profile, whose positions after sorting are the expected indices, so adding or moving a
// span there shifts the answers in both. The hit-test layouts hold a bare pointer into a span
// vector, which has to outlive them and keep its size. The rectangle test draws nothing: it writes
// a layout into the widget's state by hand and asks for rectangles from that. Random arrays come
// from fixed seeds, so a failure repeats from run to run.
const double kFlameNaN = nan("");

kiv_flame_span flame_span(int32_t depth, double start, double end, const char* name = nullptr) {
    kiv_flame_span s{};
    s.name = name;
    s.start = start;
    s.end = end;
    s.depth = depth;
    return s;
}

// The order written out independently: depth, start (NaN last), end descending (NaN last).
bool flame_in_order(const kiv_flame_span& a, const kiv_flame_span& b) {
    if (a.depth != b.depth) return a.depth < b.depth;
    const bool sa = isnan(a.start), sb = isnan(b.start);
    // Just one start is NaN here, so the pair is in order when the NaN is the second one. Two NaN
    // starts count as equal and fall through to the ends.
    if (sa != sb) return sb;
    if (!sa && a.start != b.start) return a.start < b.start;
    const bool ea = isnan(a.end), eb = isnan(b.end);
    if (ea != eb) return eb;
    // With ea set both ends are NaN, a tie. Ties pass in either order, so the check doesn't ask
    // the sort to be stable.
    return ea || a.end >= b.end;
}

void expect_flame_sorted(const std::vector<kiv_flame_span>& v) {
    // Neighbours are enough because the order is transitive. ASSERT_TRUE leaves only this helper,
    // at the first bad pair; the calling test goes on to its next checks.
    for (size_t i = 1; i < v.size(); i++) ASSERT_TRUE(flame_in_order(v[i - 1], v[i])) << "at " << i;
}

struct FlameSortCase {
    const char* what;
    std::vector<kiv_flame_span> in;
    std::vector<const char*> names; // the names in sorted order
};

TEST(FlameSort, OrdersByDepthThenStartThenLongerFirst) {
    const FlameSortCase cases[] = {
        {"three spans",
         {flame_span(1, 2, 3, "c"), flame_span(0, 0, 10, "a"), flame_span(1, 2, 5, "b")},
         {"a", "b", "c"}},
        {"NaN start after the numbers of its depth",
         {flame_span(0, kFlameNaN, 4, "n"), flame_span(1, 0, 1, "d"), flame_span(0, 3, 4, "b"),
          flame_span(0, 1, 2, "a")},
         {"a", "b", "n", "d"}},
        {"NaN end after the ends of its start",
         {flame_span(0, 1, kFlameNaN, "n"), flame_span(0, 1, 2, "b"), flame_span(0, 1, 3, "a")},
         {"a", "b", "n"}},
        {"negative depths first", {flame_span(0, 0, 1, "b"), flame_span(-1, 5, 6, "a")}, {"a", "b"}},
    };
    for (const FlameSortCase& c : cases) {
        std::vector<kiv_flame_span> v = c.in;
        kiv_flame_sort(v.data(), (int32_t)v.size());
        // The name lists are indexed by span position below, so a case whose lists differ in
        // length has to stop here.
        ASSERT_EQ(v.size(), c.names.size()) << c.what;
        for (size_t i = 0; i < v.size(); i++) EXPECT_STREQ(v[i].name, c.names[i]) << c.what << " at " << i;
    }
}

TEST(FlameSort, NullShortAndNegativeCountsLeaveTheArray) {
    kiv_flame_sort(nullptr, 5);
    // The two spans start out of order, so a sort that touched them would bring "a" to the front
    // and show up in the check.
    kiv_flame_span two[2] = {flame_span(1, 0, 1, "b"), flame_span(0, 0, 1, "a")};
    for (int32_t count : {-3, 0, 1}) {
        kiv_flame_sort(two, count);
        EXPECT_STREQ(two[0].name, "b") << count;
    }
}

// Large arrays with many ties and NaN times: one order, and every span still there
// (names carry the original index).
TEST(FlameSort, TwentyThousandRandomSpansWithNaNTimesKeepEverySpanInOneOrder) {
    std::mt19937 rng(91);
    // No NaN at all, then about one time in seven, then about half of them. In the last round
    // about a quarter of the spans have neither a start nor an end to sort by.
    for (int nan_every : {0, 7, 2}) {
        std::vector<kiv_flame_span> v(20000);
        std::vector<uintptr_t> ids(v.size());
        for (size_t i = 0; i < v.size(); i++) {
            const double start = (double)(rng() % 500);
            // Depths run from -1 to 10 and starts from 0 to 499, which makes 6000 pairs for 20000
            // spans: over three spans share each pair on average, so the end has to settle many
            // comparisons.
            v[i] = flame_span((int32_t)(rng() % 12) - 1, start, start + (double)(rng() % 40));
            if (nan_every && rng() % (unsigned)nan_every == 0) v[i].start = kFlameNaN;
            if (nan_every && rng() % (unsigned)nan_every == 0) v[i].end = kFlameNaN;
            // The name is a number in a pointer's clothes and must never be read as text. Counting
            // from 1 keeps null out of use, so slot 0 of the tally below stays empty.
            v[i].name = (const char*)(uintptr_t)(i + 1);
        }
        kiv_flame_sort(v.data(), (int32_t)v.size());
        expect_flame_sorted(v);
        std::vector<uint8_t> seen(v.size() + 1, 0);
        // Order alone would also pass if the sort had copied one span over another; the tally
        // catches a span lost or doubled.
        for (const kiv_flame_span& s : v) seen[(uintptr_t)s.name]++;
        for (size_t i = 1; i < seen.size(); i++) ASSERT_EQ(seen[i], 1) << "span " << i;
    }
}

// A profile, sorted: main [0,10] calls a [0,4] and b [5,9]; a calls a1 [1,2] and a2
// [3,6], which outlives a; b calls b1 [5,9].
std::vector<kiv_flame_span> flame_profile() {
    // Sorting leaves this order as written: main 0, a 1, b 2, a1 3, a2 4, b1 5. The tables below
    // use these numbers.
    std::vector<kiv_flame_span> v = {
        flame_span(0, 0, 10, "main"), flame_span(1, 0, 4, "a"), flame_span(1, 5, 9, "b"),
        flame_span(2, 1, 2, "a1"),    flame_span(2, 3, 6, "a2"), flame_span(2, 5, 9, "b1"),
    };
    kiv_flame_sort(v.data(), (int32_t)v.size());
    return v;
}

TEST(FlameParent, TheHoldingSpanOfTheRowAbove) {
    const std::vector<kiv_flame_span> v = flame_profile();
    const int32_t n = (int32_t)v.size();
    // A parent has to hold the whole span, edges included. b1 [5,9] fits b [5,9] exactly and gets
    // 2, while a2 [3,6] starts inside a [0,4] but ends after it and gets -1, not the nearest
    // candidate.
    const struct {
        const char* what;
        int32_t index, parent;
    } cases[] = {
        {"depth 1 under the root", 1, 0},   {"second child", 2, 0},
        {"depth 2 under a", 3, 1},          {"a parent ending early", 4, -1},
        {"same start and end as parent", 5, 2}, {"depth 0", 0, -1},
        {"index below range", -1, -1},      {"index past the end", n, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(kiv_flame_parent(v.data(), n, c.index), c.parent) << c.what;
    // Index 3 has parent 1 in the valid array, so -1 here can come only from the null array or the
    // negative count.
    EXPECT_EQ(kiv_flame_parent(nullptr, n, 3), -1);
    EXPECT_EQ(kiv_flame_parent(v.data(), -4, 3), -1);
}

// Unsorted arrays give wrong answers, never reads outside (the sanitizers watch).
TEST(FlameLookups, UnsortedArraysStayInBounds) {
    std::mt19937 rng(7);
    std::vector<kiv_flame_span> v(3000);
    for (kiv_flame_span& s : v) {
        // The end is drawn apart from the start, so spans can also run backwards. Depths from -2
        // to 6 include rows above the first.
        s = flame_span((int32_t)(rng() % 9) - 2, (double)(rng() % 100), (double)(rng() % 100));
        if (rng() % 5 == 0) s.start = kFlameNaN;
    }
    // Seven rows of 20 px make a plot 140 px high and 700 px wide, the same ranges the random
    // points below are drawn from.
    kiv_flame_layout layout{v.data(), (int32_t)v.size(), 7, 0, 700, 0, 20};
    const kiv_flame_view view{0, 100, 0};
    for (int32_t i = 0; i < (int32_t)v.size(); i += 3) {
        const int32_t p = kiv_flame_parent(v.data(), (int32_t)v.size(), i);
        // Only the range of the answer is checked: -1 or a valid index. Which span it names means
        // nothing in an unsorted array.
        ASSERT_TRUE(p >= -1 && p < (int32_t)v.size());
        const int32_t h = kiv_flame_hit(&layout, &view, (float)(rng() % 700), (float)(rng() % 140));
        ASSERT_TRUE(h >= -1 && h < (int32_t)v.size());
    }
}

// The profile drawn over 0..10 s on a 500 px plot at x 100 (50 px a second), rows 20 px
// from y 50.
struct FlameHitCase {
    const char* what;
    float x, y;
    float scroll;
    int32_t want; // index in flame_profile()
};

TEST(FlameHit, PointsOnBarsGapsSlackAndScrolledRows) {
    const std::vector<kiv_flame_span> v = flame_profile();
    const kiv_flame_layout layout{v.data(), (int32_t)v.size(), 3, 100, 500, 50, 20};
    // Time 4 s falls at x 300 and 5 s at x 350, so 348 lies 2 px short of b and misses, while
    // 349.2 is within the one pixel of slack. Row 0 covers y 50 to 70 and its last pixel is the
    // gap: 68.9 hits, 69.5 doesn't.
    const FlameHitCase cases[] = {
        {"root row", 300, 55, 0, 0},
        {"depth 1 over a", 150, 75, 0, 1},
        {"last pixel of a row is the gap", 150, 69.5f, 0, -1},
        {"just above the gap", 150, 68.9f, 0, 0},
        {"between a and b, nearer b", 348, 75, 0, -1},
        {"within a pixel right of a's end", 300.8f, 75, 0, 1},
        {"within a pixel left of b's start", 349.2f, 75, 0, 2},
        {"a pixel of slack left of the plot", 99.2f, 55, 0, 0},
        {"further left misses", 98.8f, 55, 0, -1},
        {"a pixel of slack right of the plot", 600.8f, 55, 0, 0},
        {"above the plot", 300, 49, 0, -1},
        {"below the last depth", 300, 110, 0, -1},
        {"scrolled by a row: depth 1 at the top", 150, 55, 20, 1},
        {"scrolled by a row: depth 2 next", 160, 75, 20, 3},
        {"scrolled: a point above the plot reads the row scrolled out", 160, 35, 20, 0},
    };
    for (const FlameHitCase& c : cases) {
        // Scroll is added to the distance below the plot's top. With 20, y 55 gives 5 + 20 = 25,
        // which is row 1, and y 35 gives -15 + 20 = 5, which is row 0 even though the point is
        // above the plot.
        const kiv_flame_view view{0, 10, c.scroll};
        EXPECT_EQ(kiv_flame_hit(&layout, &view, c.x, c.y), c.want) << c.what;
    }
}

TEST(FlameHit, ThinSpansAndTheNearerNeighbour) {
    // 100 px over 0..1 s: a pixel is 0.01 s. A span 0.3 px wide at 0.5 s, and two spans
    // 1.5 px apart.
    std::vector<kiv_flame_span> v = {flame_span(0, 0.500, 0.503, "thin"), flame_span(0, 0.700, 0.750, "left"),
                                     flame_span(0, 0.765, 0.800, "right")};
    const kiv_flame_layout layout{v.data(), (int32_t)v.size(), 1, 0, 100, 0, 20};
    const kiv_flame_view view{0, 1, 0};
    // The thin span covers x 50 to 50.3, so 50.8 is half a pixel off and 52.5 is over two. The
    // pair leaves a gap from 75 to 76.5: at 75.5 both are within reach, 0.5 px against 1, and the
    // nearer one wins.
    const struct {
        const char* what;
        float x;
        int32_t want;
    } cases[] = {
        {"on the thin span", 50.1f, 0},
        {"half a pixel right of it", 50.8f, 0},
        {"half a pixel left of it", 49.5f, 0},
        {"two pixels right of it", 52.5f, -1},
        {"nearer the left of two", 75.5f, 1},
        {"nearer the right of two", 76.2f, 2},
        {"far from every span", 10, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(kiv_flame_hit(&layout, &view, c.x, 5), c.want) << c.what;
    EXPECT_EQ(kiv_flame_hit(nullptr, &view, 50, 5), -1);
    EXPECT_EQ(kiv_flame_hit(&layout, nullptr, 50, 5), -1);
    // At x 50 the full-width layout hits the thin span, so the miss below is due to the zero width
    // alone.
    kiv_flame_layout no_width = layout;
    no_width.plot_w = 0;
    EXPECT_EQ(kiv_flame_hit(&no_width, &view, 50, 5), -1);
}

// A layout as the draw callback stores it: plot at x 108 over 500 px, 0..10 s, rows
// of 20 px from y 129, clip (101, 125, 598, 250).
void flame_store_layout(kiv_ctx* ctx, uint32_t id, uint8_t valid) {
    // The layout is kept under the id mixed with this constant, while the rectangle lookup is
    // given the plain id. Key and size must match the widget's own, or the lookup won't find what
    // is stored here.
    kiv_flame_graph_state* s =
        (kiv_flame_graph_state*)kiv_state_get(ctx, id ^ 0xf1a3u, (uint64_t)sizeof(kiv_flame_graph_state));
    s->layout_valid = valid;
    s->plot_x = 108;
    s->plot_w = 500;
    s->plot_top = 129;
    s->row_h = 20;
    s->scroll = 10;
    s->clip_x = 101;
    s->clip_y = 125;
    s->clip_w = 598;
    s->clip_h = 250;
    s->drawn_start = 0;
    s->drawn_end = 10;
}

TEST(FlameSpanRect, FromTheStoredLayout) {
    kivtest::Harness h;
    h.begin();
    kiv_ctx* ctx = h.ctx();
    const uint32_t id = kiv_id_hash(ctx, "profile");
    flame_store_layout(ctx, id, 1);
    // Ten seconds over 500 px is 50 px a second. Depth 1 from 2 to 4 s gives x 108 + 100 = 208, y
    // 129 + 20 - 10 = 139, width 100 and height 19, the row less its gap. A span partly outside
    // keeps its full rectangle, starting at 58 though the clip starts at 101; one wholly outside
    // gives zeros, as 12 s lies at 708, past the clip's right edge of 699.
    const struct {
        const char* what;
        kiv_flame_span span;
        kiv_rect want;
    } cases[] = {
        {"inside", flame_span(1, 2, 4), {208, 139, 100, 19}},
        {"partly left of the window", flame_span(0, -1, 1), {58, 119, 100, 19}},
        {"wholly right of the clip", flame_span(0, 12, 13), {0, 0, 0, 0}},
        {"a negative depth", flame_span(-1, 1, 2), {0, 0, 0, 0}},
        {"below the clip", flame_span(20, 1, 2), {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const kiv_rect r = kiv_flame_graph_span_rect(ctx, id, &c.span);
        EXPECT_FLOAT_EQ(r.x, c.want.x) << c.what;
        EXPECT_FLOAT_EQ(r.y, c.want.y) << c.what;
        EXPECT_FLOAT_EQ(r.w, c.want.w) << c.what;
        EXPECT_FLOAT_EQ(r.h, c.want.h) << c.what;
    }
    const kiv_flame_span inside = flame_span(1, 2, 4);
    EXPECT_EQ(kiv_flame_graph_span_rect(ctx, id, nullptr).w, 0.0f);
    EXPECT_EQ(kiv_flame_graph_span_rect(ctx, kiv_id_hash(ctx, "unknown"), &inside).w, 0.0f);
    // The geometry is stored again unchanged, so the valid flag alone has to turn the same span's
    // rectangle into zeros.
    flame_store_layout(ctx, id, 0);
    EXPECT_EQ(kiv_flame_graph_span_rect(ctx, id, &inside).w, 0.0f) << "an empty graph's layout";
    h.end();
}

} // namespace
