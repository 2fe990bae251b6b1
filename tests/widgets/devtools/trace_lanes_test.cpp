// The trace's geometry without a window: the span order (NaN answers both ways), the
// sort that keeps every span whatever its times, the lanes and the extent, the hit
// test's slack, gaps and rows, the link curve against the Bernstein form, and a lane
// record that names no spans.
#include "support/ui.h"
#include "trace_spans.h"
#include "widgets/devtools/kiv_devtools.h"

#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Feeds the trace geometry functions hand-made or random spans and compares the answers with
// tables of expected values or with a second calculation. The steps build on one another: the
// compare function defines the order, the sort puts spans in it, the lane layout reads ordered
// spans and records an index range and rows per track, and the hit test turns a pixel back into an
// index through those lanes. Layout calls run inside a frame callback, and the lanes are read
// there too.
TEST(TraceSpanCompare, OrdersByTrackDepthStartThenLongerFirst) {
    const double nan = NAN;
    struct Case {
        const char* what;
        kiv_trace_span a, b;
        int ab, ba; // compare(a, b) and compare(b, a)
    };
    const Case cases[] = {
        {"lower track first", trace_test_span(0, 5, 9, 10), trace_test_span(1, 0, 0, 1), -1, 1},
        {"lower depth first", trace_test_span(2, 0, 9, 10), trace_test_span(2, 1, 0, 1), -1, 1},
        {"earlier start first", trace_test_span(0, 0, 1, 2), trace_test_span(0, 0, 3, 4), -1, 1},
        {"same start: the longer first", trace_test_span(0, 0, 1, 9), trace_test_span(0, 0, 1, 2), -1, 1},
        {"identical spans", trace_test_span(0, 0, 1, 2), trace_test_span(0, 0, 1, 2), 0, 0},
        {"a NaN start answers 1 both ways", trace_test_span(0, 0, nan, 2), trace_test_span(0, 0, 1, 2), 1, 1},
        {"two NaN starts", trace_test_span(0, 0, nan, 2), trace_test_span(0, 0, nan, 2), 1, 1},
        {"a NaN end with equal starts", trace_test_span(0, 0, 1, nan), trace_test_span(0, 0, 1, 2), 1, 1},
        {"NaN times do not outrank the track", trace_test_span(0, 0, nan, nan), trace_test_span(1, 0, 0, 1), -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(kiv_trace_span_compare(&c.a, &c.b), c.ab);
        EXPECT_EQ(kiv_trace_span_compare(&c.b, &c.a), c.ba);
    }
    EXPECT_EQ(kiv_trace_span_compare(nullptr, &cases[0].a), 0);
}

// A span's fields as a comparable tuple, NaNs by their bits, so a multiset of spans can
// be compared before and after a sort.
std::tuple<int32_t, int32_t, uint64_t, uint64_t, const char*> trace_span_bits(const kiv_trace_span& s) {
    // A NaN is unequal to itself as a double, which would make two identical lists differ and
    // upset std::sort. As 64-bit integers the same NaN compares equal and has a fixed place in the
    // order.
    uint64_t a, b;
    memcpy(&a, &s.start, 8);
    memcpy(&b, &s.end, 8);
    return {s.track, s.depth, a, b, s.name};
}

// Starts lie in 0..100 and lengths go up to 10. nan_share is the chance of a NaN, drawn separately
// for the start and the end; a share of 0 gives none, since no draw is below 0.
std::vector<kiv_trace_span> trace_random_spans(int32_t n, double nan_share, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int32_t> track(0, 9), depth(0, 5);
    std::uniform_real_distribution<double> time(0.0, 100.0), unit(0.0, 1.0);
    std::vector<kiv_trace_span> v;
    for (int32_t i = 0; i < n; i++) {
        double a = time(rng), b = a + time(rng) * 0.1;
        if (unit(rng) < nan_share) a = NAN;
        if (unit(rng) < nan_share) b = NAN;
        // Some spans share their start, so the end decides.
        if (i % 7 == 0 && !v.empty()) a = v.back().start;
        // A borrowed start does not move the end, so a span can end before it starts. The end
        // decides the order only if track and depth match as well, about one pair in 60; 20000
        // spans hold 2857 such pairs, so some 48 get that far.
        v.push_back(trace_test_span(track(rng), depth(rng), a, b));
    }
    return v;
}

// Two properties are checked apart: no span is lost or copied, and rows stay in order. The order
// of times within a row is left alone, because a NaN answers 1 both ways and so gives no single
// right order.
TEST(TraceSpanSort, TwentyThousandSpansWithNaNsKeepEverySpanAndTheirRows) {
    std::vector<kiv_trace_span> spans = trace_random_spans(20000, 0.05, 7);
    std::vector<std::tuple<int32_t, int32_t, uint64_t, uint64_t, const char*>> before, after;
    for (const kiv_trace_span& s : spans) before.push_back(trace_span_bits(s));
    kiv_trace_spans_sort(spans.data(), (int32_t)spans.size());
    for (const kiv_trace_span& s : spans) after.push_back(trace_span_bits(s));
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after) << "a span was lost or duplicated";
    // Begins at 1 because each span is compared with the one before it. Track 3 depth 5 before
    // track 4 depth 0 passes; before track 3 depth 4 it fails.
    for (size_t i = 1; i < spans.size(); i++)
        ASSERT_LE(std::make_pair(spans[i - 1].track, spans[i - 1].depth), std::make_pair(spans[i].track, spans[i].depth))
            << "at " << i;
}

// std::sort needs a strict weak ordering, which the compare function gives only without NaNs,
// hence the share of 0.
TEST(TraceSpanSort, WithoutNaNsMatchesAStandardSort) {
    std::vector<kiv_trace_span> spans = trace_random_spans(20000, 0.0, 11);
    std::vector<kiv_trace_span> oracle = spans;
    kiv_trace_spans_sort(spans.data(), (int32_t)spans.size());
    std::sort(oracle.begin(), oracle.end(),
              [](const kiv_trace_span& a, const kiv_trace_span& b) { return kiv_trace_span_compare(&a, &b) < 0; });
    // Equal spans may come out in either order, so a position matches when the compare function
    // answers 0, not by identity.
    for (size_t i = 0; i < spans.size(); i++)
        ASSERT_EQ(kiv_trace_span_compare(&spans[i], &oracle[i]), 0) << "at " << i;
    kiv_trace_spans_sort(nullptr, 5); // nothing to sort
    kiv_trace_spans_sort(spans.data(), 1);
}

// first..end is a half-open range of indexes into the sorted spans, and first_row counts the rows
// of the tracks above. An open track has max_depth + 1 rows, a collapsed one has 1 whatever its
// max_depth.
struct LaneWant {
    int32_t first, end, max_depth, first_row, row_count;
};

struct LaneCase {
    const char* what;
    // Listed by track, then depth, then start, because the test hands them to the layout without
    // sorting.
    std::vector<kiv_trace_span> spans;
    std::vector<uint8_t> collapsed; // one per track
    std::vector<kiv_trace_marker> markers;
    int32_t rows;
    double extent_start, extent_end;
    std::vector<LaneWant> lanes;
};

TEST(TraceLayoutLanes, RowsAndExtent) {
    const double inf = INFINITY, nan = NAN;
    std::vector<kiv_trace_span> deep;
    for (int32_t d = 0; d <= 5; d++) deep.push_back(trace_test_span(0, d, d, d + 1.0));
    deep.back().end = 20; // the deepest span reaches furthest
    // Depth 5000 becomes 4096, so the track has 4097 rows; the span still counts in the index
    // range 0..2, but its times 2..3 stay out of the extent 0..1. A span at depth -1 is skipped by
    // both: its track starts at index 4 and the end of 9 does not show. An extent without length
    // is widened by 1, so spans at the instant 3 give 3..4 and a lone marker at 7 gives 7..8.
    const LaneCase cases[] = {
        {"no spans: a row per track, extent 0..1", {}, {0, 0}, {}, 2, 0, 1, {{0, 0, 0, 0, 1}, {0, 0, 0, 1, 1}}},
        {"depth 5 open takes six rows", deep, {0}, {}, 6, 0, 20, {{0, 6, 5, 0, 6}}},
        {"depth 5 collapsed takes one, its depths still in the extent", deep, {1}, {}, 1, 0, 20, {{0, 6, 5, 0, 1}}},
        {"depth 5000 is clamped to 4096",
         {trace_test_span(0, 0, 0, 1), trace_test_span(0, 5000, 2, 3)},
         {0},
         {},
         4097,
         0,
         1,
         {{0, 2, 4096, 0, 4097}}},
        {"depths with empty ones between all reach the extent",
         {trace_test_span(0, 0, 1, 2), trace_test_span(0, 3, 0.5, 1), trace_test_span(0, 3, 1, 1.5),
          trace_test_span(0, 4000, 1, 9)},
         {0},
         {},
         4001,
         0.5,
         9,
         {{0, 4, 4000, 0, 4001}}},
        {"all spans at one instant", {trace_test_span(0, 0, 3, 3), trace_test_span(0, 1, 3, 3)}, {0}, {}, 2, 3, 4,
         {{0, 2, 1, 0, 2}}},
        {"NaN and infinite markers change nothing",
         {trace_test_span(0, 0, 1, 2)},
         {0},
         {{"nan", nan, 0}, {"inf", inf, 0}, {"-inf", -inf, 0}},
         1,
         1,
         2,
         {{0, 1, 0, 0, 1}}},
        {"finite markers widen the extent",
         {trace_test_span(0, 0, 1, 2)},
         {0},
         {{"late", 5, 0}, {"early", -1, 0}},
         1,
         -1,
         5,
         {{0, 1, 0, 0, 1}}},
        {"no tracks: markers alone", {}, {}, {{"m", 7, 0}}, 0, 7, 8, {}},
        {"a span of negative depth belongs to no track's rows",
         {trace_test_span(0, 0, 0, 1), trace_test_span(0, 1, 0, 1), trace_test_span(0, 2, 0, 1),
          trace_test_span(1, -1, 0, 9), trace_test_span(1, 0, 2, 3)},
         {0, 0},
         {},
         4,
         0,
         3,
         {{0, 3, 2, 0, 3}, {4, 5, 0, 3, 1}}},
        {"a track without spans between two", {trace_test_span(0, 0, 0, 1), trace_test_span(2, 1, 4, 6)}, {0, 0, 0}, {},
         4, 0, 6, {{0, 1, 0, 0, 1}, {1, 1, 0, 1, 1}, {1, 2, 1, 2, 2}}},
    };
    kivtest::Ui ui;
    for (const LaneCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<kiv_trace_track_info> tracks;
        for (uint8_t k : c.collapsed) tracks.push_back({"t", k});
        kiv_trace_view_options o{};
        o.markers = c.markers.empty() ? nullptr : c.markers.data();
        o.marker_count = (int32_t)c.markers.size();
        kiv_trace_layout layout{};
        ui.frame([&] {
            layout.spans = c.spans.empty() ? nullptr : c.spans.data();
            layout.span_count = (int32_t)c.spans.size();
            layout.tracks = tracks.empty() ? nullptr : tracks.data();
            layout.track_count = (int32_t)tracks.size();
            kiv_trace_layout_lanes(ui.ctx(), &layout, &o);
            EXPECT_EQ(layout.row_count, c.rows);
            EXPECT_EQ(layout.extent_start, c.extent_start);
            EXPECT_EQ(layout.extent_end, c.extent_end);
            // Holds even without tracks. A failed ASSERT leaves just the lambda, which keeps the
            // loop below from reading through null while the later cases still run.
            ASSERT_NE(layout.lanes, nullptr);
            for (size_t t = 0; t < c.lanes.size(); t++) {
                const kiv_trace_track& l = layout.lanes[t];
                const LaneWant& w = c.lanes[t];
                EXPECT_EQ(std::make_tuple(l.first, l.end, l.max_depth, l.first_row, l.row_count),
                          std::make_tuple(w.first, w.end, w.max_depth, w.first_row, w.row_count))
                    << "track " << t;
            }
        });
    }
}

TEST(TraceSpanRange, ALaneWithANegativeFirstNamesNoSpans) {
    const kiv_trace_span spans[] = {trace_test_span(0, 0, 0, 1), trace_test_span(0, 0, 2, 3)};
    const kiv_trace_track lanes[] = {{-4, 2, 0, 0, 1}, {-1, -1, 0, 1, 1}};
    for (int32_t track : {0, 1}) {
        // Starting at -9 makes an output that was not written fail, since the wanted answer is the
        // empty range 0..0.
        int32_t first = -9, end = -9;
        kiv_trace_span_range(spans, lanes, track, 0, &first, &end);
        EXPECT_EQ(first, 0) << "track " << track;
        EXPECT_EQ(end, 0) << "track " << track;
    }
}

// Three tracks over a window of 1024 s on 1024 px from x = 100, so one pixel is one
// second; rows of 20 px from y = 50. Track 0: A 0..200, B 200.5..400 (half a pixel
// after A), C 600..800, and D 100..150 one row down; track 1, collapsed: E 0..500 and
// F below it; track 2: G 300..400.
struct HitFixture {
    std::vector<kiv_trace_span> spans = {
        trace_test_span(0, 0, 0, 200, "A"),   trace_test_span(0, 0, 200.5, 400, "B"), trace_test_span(0, 0, 600, 800, "C"),
        trace_test_span(0, 1, 100, 150, "D"), trace_test_span(1, 0, 0, 500, "E"),     trace_test_span(1, 1, 0, 100, "F"),
        trace_test_span(2, 0, 300, 400, "G"),
    };
    std::vector<kiv_trace_track_info> tracks = {{"zero", 0}, {"one", 1}, {"two", 0}};
    kiv_trace_layout layout{};
    // Call it inside a frame, before the hit test. The layout keeps pointers into the two vectors,
    // so they must not be resized afterwards. Track 0 gets rows 0 and 1 (y 50..90), track 1 row 2
    // and track 2 row 3, which ends at y 130.
    void lay_out(kiv_ctx* ctx) {
        layout.spans = spans.data();
        layout.span_count = (int32_t)spans.size();
        layout.tracks = tracks.data();
        layout.track_count = (int32_t)tracks.size();
        kiv_trace_layout_lanes(ctx, &layout, nullptr);
        layout.time_left = 100;
        layout.time_width = 1024;
        layout.rows_top = 50;
        layout.rows_height = 200;
        layout.row_height = 20;
    }
};

TEST(TraceHitSpan, SlackGapsRowsAndLanes) {
    struct Case {
        const char* what;
        float x, y, scroll;
        const char* span; // null: none
        int32_t lane;
    };
    // C ends at 800, pixel 900: x 901 is one pixel off and still hits, 902 does not. A ends at 200
    // and B starts at 200.5, so 200.25 lies 0.25 from both and goes to the right one; these
    // eighths are exact in float, so the tie is a true one. Scrolled by 20, y 55 is 25 px into the
    // rows, which is row 1 and span D.
    const Case cases[] = {
        {"inside a span", 150, 55, 0, "A", 0},
        {"one pixel past a span's end", 100 + 801, 55, 0, "C", 0},
        {"two pixels past it", 100 + 802, 55, 0, nullptr, 0},
        {"one pixel before a span's start", 100 + 599, 55, 0, "C", 0},
        {"a sub-pixel gap, nearer the left", 100 + 200.125f, 55, 0, "A", 0},
        {"a sub-pixel gap, at equal distance: the right", 100 + 200.25f, 55, 0, "B", 0},
        {"a sub-pixel gap, nearer the right", 100 + 200.375f, 55, 0, "B", 0},
        {"the last pixel line of a row", 150, 50 + 19.5f, 0, nullptr, 0},
        {"just above it", 150, 50 + 18.75f, 0, "A", 0},
        {"left of the time area: no span, the lane set", 98, 55, 0, nullptr, 0},
        {"right of the time area", 100 + 1026, 55, 0, nullptr, 0},
        {"a collapsed track shows depth 0 only", 150, 50 + 45, 0, "E", 1},
        {"the track after it", 100 + 350, 50 + 65, 0, "G", 2},
        {"scrolled one row: row 1 under the top", 100 + 120, 55, 20, "D", 0},
        {"a depth row without a span there", 100 + 300, 75, 0, nullptr, 0},
        {"above the rows", 150, 40, 0, nullptr, -1},
        {"below every track", 150, 50 + 85, 0, nullptr, -1},
    };
    kivtest::Ui ui;
    HitFixture f;
    kiv_trace_spans_sort(f.spans.data(), (int32_t)f.spans.size());
    ui.frame([&] {
        f.lay_out(ui.ctx());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const kiv_trace_viewport view = {0, 1024, c.scroll, 0, 0};
            int32_t lane = -9;
            const int32_t hit = kiv_trace_hit_span(&f.layout, &view, c.x, c.y, &lane);
            EXPECT_EQ(hit >= 0 ? std::string(f.spans[hit].name) : std::string("none"), c.span ? c.span : "none");
            EXPECT_EQ(lane, c.lane);
        }
        const kiv_trace_viewport view = {0, 1024, 0, 0, 0};
        EXPECT_EQ(kiv_trace_hit_span(&f.layout, &view, 150, 55, nullptr), 0) << "the lane may be left out";
        EXPECT_EQ(kiv_trace_hit_span(nullptr, &view, 150, 55, nullptr), -1);
    });
}

// The Bernstein form, in double, as an independent oracle of the curve's points.
kiv_vec2 trace_bernstein(double x0, double y0, double x1, double y1, double h, double t) {
    const double s = 1 - t;
    // The inner control points sit h to the side of their ends at the same height, so the curve
    // leaves and arrives level. Halfway along the first case the weights are 1/8, 3/8, 3/8, 1/8
    // and the point is (250, 60).
    const double px[4] = {x0, x0 + h, x1 - h, x1}, py[4] = {y0, y0, y1, y1};
    const double w[4] = {s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t};
    double x = 0, y = 0;
    for (int k = 0; k < 4; k++) {
        x += w[k] * px[k];
        y += w[k] * py[k];
    }
    return {(float)x, (float)y};
}

TEST(TraceLinkCurve, FollowsTheBernsteinFormWithClampedEnds) {
    struct Case {
        const char* what;
        float x0, y0, x1, y1;
        // h is half the distance between the clamped ends, but at least 24: 150 to 350 gives 100,
        // while 200 to 210 would give 5 and takes 24. Ends are held within 80 px of the area
        // 100..500, so 1500 becomes 580 and h is (580 - 300) / 2 = 140.
        double cx0, cx1, h; // the ends after clamping and the control offset
        uint8_t end_visible;
    };
    // The time area runs from 100 to 500.
    const Case cases[] = {
        {"a link across rows", 150, 30, 350, 90, 150, 350, 100, 1},
        {"ends 10 px apart take the least offset", 200, 30, 210, 50, 200, 210, 24, 1},
        {"a target 1000 px right stops 80 px past the area", 300, 30, 1500, 30, 300, 580, 140, 0},
        {"a source far left stops 80 px before it", -900, 30, 120, 70, 20, 120, 50, 1},
        {"an arrival 1 px past the right edge still shows", 150, 30, 501, 30, 150, 501, 175.5, 1},
        {"one 2 px past it does not", 150, 30, 502, 30, 150, 502, 176, 0},
        {"a backward link", 400, 30, 200, 60, 400, 200, 100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kiv_trace_link_path p{};
        kiv_trace_link_curve(&p, c.x0, c.y0, c.x1, c.y1, 100, 500);
        EXPECT_EQ(p.end_visible, c.end_visible);
        EXPECT_EQ(p.points[0].x, (float)c.cx0);
        EXPECT_EQ(p.points[0].y, c.y0);
        EXPECT_EQ(p.points[24].x, (float)c.cx1);
        EXPECT_EQ(p.points[24].y, c.y1);
        for (int i = 0; i < 25; i++) {
            // 25 points make 24 steps, so point 0 has t = 0 and point 24 has t = 1. An integer
            // divisor would give 0 for the points before the last.
            const kiv_vec2 want = trace_bernstein(c.cx0, c.y0, c.cx1, c.y1, c.h, i / 24.0);
            EXPECT_NEAR(p.points[i].x, want.x, 1e-3) << "point " << i;
            EXPECT_NEAR(p.points[i].y, want.y, 1e-3) << "point " << i;
        }
    }
}

} // namespace
