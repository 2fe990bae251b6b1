// The timeline's model: options normalised, the row tree with its colours and
// collapsing, the split into ruler, header and body, the view clamp, the ruler scale,
// the time texts, the hit tests and clearing the selection.
#include "support/harness.h"
#include "widgets/creative/curve_keys.h"
#include "widgets/creative/internal.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>
#include <vector>

namespace {

// One row of a flatten case in braces, {depth, colour, collapsed}: the three track fields the
// row-tree test varies.
struct TrackSpec {
    int32_t depth;
    uint8_t color;
    uint8_t collapsed;
};

// Each track is zeroed before its three fields are copied, so it has no keys, no clips and no
// lock, and a result can depend only on depth, colour and collapsing.
std::vector<kiv_timeline_track> make_tracks(const std::vector<TrackSpec>& specs) {
    std::vector<kiv_timeline_track> tracks(specs.size());
    for (size_t i = 0; i < specs.size(); i++) {
        tracks[i] = kiv_timeline_track{};
        tracks[i].depth = specs[i].depth;
        tracks[i].color = specs[i].color;
        tracks[i].collapsed = specs[i].collapsed;
    }
    return tracks;
}

TEST(TimelineFlatten, RowsSubtreesAndColours) {
    // `rows` lists the indices of the visible tracks, while `subtree_end` and `colors` have an
    // entry for every track, hidden ones included. An end is exclusive: a leaf at index 2 ends at
    // 3.
    struct Case {
        const char* what;
        std::vector<TrackSpec> tracks;
        std::vector<int32_t> rows, subtree_end;
        std::vector<uint8_t> colors;
    };
    std::vector<TrackSpec> chain; // depths 0..17, each the parent of the next
    std::vector<int32_t> chain_rows, chain_ends;
    std::vector<uint8_t> chain_colors;
    for (int32_t d = 0; d < 18; d++) {
        // Colour 0 means "inherit" and a colour n above 0 selects series index n - 1, so the 5 set
        // at depth 3 is expected as 4 there and on every track below it.
        chain.push_back({d, (uint8_t)(d == 3 ? 5 : 0), 0});
        chain_rows.push_back(d);
        // Depths 0 to 15 stay open to the end of the list, hence 18. Index 16 has a deeper track
        // after it but still ends at 17, and index 17 ends at 18.
        chain_ends.push_back(d < 16 ? 18 : d + 1); // the seventeenth is not pushed: a leaf
        chain_colors.push_back(d < 3 ? 0 : 4);     // own colour 5 from depth 3 down
    }
    std::vector<TrackSpec> deep_collapsed = chain;
    // Index 16 counts as a leaf by its subtree end, yet its collapsed flag must still hide index
    // 17. The expected rows lose their last entry while ends and colours stay as in the open
    // chain, so hiding can't be derived from the subtree ends.
    deep_collapsed[16].collapsed = 1;
    std::vector<int32_t> deep_rows(chain_rows.begin(), chain_rows.end() - 1);
    // Roots without a colour take their index among the roots modulo 6, so the seventh is back at
    // 0. In the second case the first root shows its own 3 as index 2 but uses up turn 0, and the
    // next root gets 1. In the clamp case -7 becomes 0 and 5000 becomes 1000, which makes tracks 1
    // and 2 siblings: track 1 ends at 2, where an unclamped 5000 followed by 1000 would also end
    // but as a deeper track.
    const Case cases[] = {
        {"seven roots take the series colours in turn",
         {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
         {0, 1, 2, 3, 4, 5, 6},
         {1, 2, 3, 4, 5, 6, 7},
         {0, 1, 2, 3, 4, 5, 0}},
        {"own colours pass to children; a root with its own colour still takes a turn",
         {{0, 3, 0}, {1, 0, 0}, {1, 6, 0}, {2, 0, 0}, {0, 0, 0}, {1, 0, 0}},
         {0, 1, 2, 3, 4, 5},
         {4, 2, 4, 4, 6, 6},
         {2, 2, 5, 5, 1, 1}},
        {"a collapsed root hides everything deeper up to its next sibling",
         {{0, 0, 1}, {1, 0, 0}, {2, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}},
         {0, 4, 5},
         {4, 3, 3, 4, 6, 6},
         {0, 0, 0, 0, 1, 1}},
        {"a collapsed leaf changes nothing",
         {{0, 0, 0}, {1, 0, 1}, {1, 0, 0}},
         {0, 1, 2},
         {3, 2, 3},
         {0, 0, 0}},
        {"a collapsed child inside a collapsed root is hidden with it",
         {{0, 0, 1}, {1, 0, 1}, {2, 0, 0}, {0, 0, 0}},
         {0, 3},
         {3, 3, 3, 4},
         {0, 0, 0, 1}},
        {"depths clamp to 0..1000",
         {{-7, 0, 0}, {5000, 0, 0}, {1000, 0, 0}, {0, 0, 0}},
         {0, 1, 2, 3},
         {3, 2, 3, 4},
         {0, 0, 0, 1}},
        {"sixteen open ancestors at most", chain, chain_rows, chain_ends, chain_colors},
        {"collapsing below the sixteenth ancestor still hides", deep_collapsed, deep_rows, chain_ends, chain_colors},
    };
    for (const Case& c : cases) {
        std::vector<kiv_timeline_track> tracks = make_tracks(c.tracks);
        int32_t n = (int32_t)tracks.size();
        // The fill values -9 and 99 are results no case expects, so an entry that the call leaves
        // unwritten shows up as a mismatch.
        std::vector<int32_t> rows((size_t)n, -9), ends((size_t)n, -9);
        std::vector<uint8_t> colors((size_t)n, 99);
        int32_t count = kiv_timeline_flatten(tracks.data(), n, rows.data(), ends.data(), colors.data());
        // The count must match before the next step: `rows` is cut to it, since only that many
        // entries are filled and the rest keep their -9.
        ASSERT_EQ(count, (int32_t)c.rows.size()) << c.what;
        rows.resize((size_t)count);
        EXPECT_EQ(rows, c.rows) << c.what;
        EXPECT_EQ(ends, c.subtree_end) << c.what;
        EXPECT_EQ(colors, c.colors) << c.what;
        // Outputs are optional; the row count does not depend on them.
        EXPECT_EQ(kiv_timeline_flatten(tracks.data(), n, nullptr, nullptr, nullptr), count) << c.what;
    }
    // A null array with a positive count and a valid track with a negative count both give zero
    // rows.
    EXPECT_EQ(kiv_timeline_flatten(nullptr, 4, nullptr, nullptr, nullptr), 0);
    kiv_timeline_track one{};
    EXPECT_EQ(kiv_timeline_flatten(&one, -1, nullptr, nullptr, nullptr), 0);
}

TEST(TimelineLayout, HeaderRulesAndBody) {
    struct Case {
        float w, track_width;
        int toggles;
        float header;
        int32_t mode;
    };
    // A requested width is kept only if three times it fits the whole width: 150 in 400 would need
    // 450, so it falls to 0.32 * 400 = 128, and 130 in 379 would need 390 and drops to 40. With no
    // request the header is 184 or 0.32 of the width, whichever is less, until the narrow 379 case
    // turns compact. The toggles still fit at 160 but no longer at 150.
    const Case cases[] = {
        {1000, 0, 0, 184, KIV_TIMELINE_HEADER_NAMES},
        {1000, 0, 1, 184, KIV_TIMELINE_HEADER_FULL},
        {400, 0, 1, 128, KIV_TIMELINE_HEADER_NAMES}, // 0.32 of the width: too narrow for toggles
        {500, 0, 1, 160, KIV_TIMELINE_HEADER_FULL},
        {379, 0, 1, 40, KIV_TIMELINE_HEADER_COMPACT},
        {1000, 200, 1, 200, KIV_TIMELINE_HEADER_FULL},     // requested, with room for three times it
        {1000, 150, 1, 150, KIV_TIMELINE_HEADER_NAMES},    // no room for the toggles
        {1000, 40, 1, 40, KIV_TIMELINE_HEADER_COMPACT},
        {1000, 30, 0, 30, KIV_TIMELINE_HEADER_COMPACT},
        {1000, 500, 1, 320, KIV_TIMELINE_HEADER_FULL},     // cut to 0.32 of the width
        {400, 150, 1, 128, KIV_TIMELINE_HEADER_NAMES},
        {379, 130, 1, 40, KIV_TIMELINE_HEADER_COMPACT},
        {379, 100, 1, 100, KIV_TIMELINE_HEADER_NAMES},     // three times it fits
        {1000, NAN, 1, 184, KIV_TIMELINE_HEADER_FULL},     // not a number: automatic
    };
    for (const Case& c : cases) {
        // The rectangle starts at (10, 20) rather than at the origin, so a result that forgets to
        // add the offset fails.
        kiv_timeline_geometry g = kiv_timeline_layout(kiv_rect{10, 20, c.w, 300}, 26, c.track_width, c.toggles);
        EXPECT_FLOAT_EQ(g.header_width, c.header) << c.w << " " << c.track_width;
        EXPECT_EQ(g.header_mode, c.mode) << c.w << " " << c.track_width;
        EXPECT_FLOAT_EQ(g.body_x, 10 + c.header);
        EXPECT_FLOAT_EQ(g.body_width, c.w - c.header);
        // The time axis is inset by 10 px at both ends of the body. For a width of 1000 and a
        // header of 184 the body is 194 with width 816, and the axis starts at 204 with width 796.
        EXPECT_FLOAT_EQ(g.time_x, 10 + c.header + 10);
        EXPECT_FLOAT_EQ(g.time_width, c.w - c.header - 20);
    }
    kiv_timeline_geometry g = kiv_timeline_layout(kiv_rect{10, 20, 1000, 300}, 30, 0, 0);
    EXPECT_EQ(g.x, 10);
    EXPECT_EQ(g.w, 1000);
    EXPECT_EQ(g.h, 300);
    // The body starts 29 px below the top, at 20 + 29 = 49, and is 300 - 30 = 270 high. It
    // therefore ends at 319, one pixel above the bottom edge at 320.
    EXPECT_EQ(g.body_top, 49);
    EXPECT_EQ(g.body_height, 270);
    EXPECT_EQ(g.row_height, 30);
    // A rectangle too small for its parts keeps a body and an axis of 1 px and no rows.
    g = kiv_timeline_layout(kiv_rect{0, 0, 30, 12}, 26, 0, 1);
    EXPECT_EQ(g.body_width, 1);
    EXPECT_EQ(g.time_width, 1);
    EXPECT_EQ(g.body_height, 0);
}

TEST(TimelineNormalize, RangeRateRowsAndHeight) {
    struct Case {
        float start, end, fps, row_height, height;
        int32_t ruler, tracks;
        float want_start, want_end, want_fps, want_min_span, want_row, want_height;
        int32_t want_ruler;
    };
    // An end that is not finite or not after the start becomes start + 10, but a start that is not
    // a number discards the end too: NAN..4 gives 0..10. The minimum span is 8 frames, cut to the
    // range where that is shorter, as with 0.1 s. An automatic height is 30 px plus the rows,
    // counting at least three: 2 tracks of 12 px give 30 + 36 = 66 and 4 of 26 px give 134. Twenty
    // rows of 40 px would need 830 and stop at 360.
    const Case cases[] = {
        {5, 5, 24, 0, 0, 1, 0, 5, 15, 24, 8.0f / 24, 26, 108, 1},
        {0, INFINITY, 0, 5, 0, 3, 2, 0, 10, 30, 8.0f / 30, 12, 66, 0},
        {NAN, 4, -3, 40, 0, -1, 20, 0, 10, 30, 8.0f / 30, 40, 360, 0},
        {3, 1, 2000, 26, 250, 2, 1, 3, 13, 1000, 0.008f, 26, 250, 2},
        {0, 0.1f, NAN, INFINITY, NAN, 0, 4, 0, 0.1f, 30, 0.1f, 26, 134, 0},
    };
    for (const Case& c : cases) {
        kiv_timeline_editor_options o{};
        o.start = c.start;
        o.end = c.end;
        o.fps = c.fps;
        o.row_height = c.row_height;
        o.height = c.height;
        o.ruler = c.ruler;
        kiv_timeline_range r = kiv_timeline_normalize(&o, c.tracks);
        EXPECT_EQ(r.start, c.want_start) << c.start << ".." << c.end;
        EXPECT_EQ(r.end, c.want_end) << c.start << ".." << c.end;
        EXPECT_EQ(r.fps, c.want_fps) << c.fps;
        // The frame length must come from the corrected rate, so the expectation uses `want_fps`
        // and not the rate passed in.
        EXPECT_FLOAT_EQ(r.frame, 1.0f / c.want_fps);
        EXPECT_FLOAT_EQ(r.min_span, c.want_min_span);
        EXPECT_EQ(r.row_height, c.want_row) << c.row_height;
        EXPECT_EQ(r.height, c.want_height) << c.height;
        EXPECT_EQ(r.ruler, c.want_ruler) << c.ruler;
    }
    // Null options act like zeroed ones: the range is 0..10 and the row height 26.
    kiv_timeline_range r = kiv_timeline_normalize(nullptr, 0);
    EXPECT_EQ(r.start, 0);
    EXPECT_EQ(r.end, 10);
    EXPECT_EQ(r.height, 108); // no tracks: three rows of 26 and the ruler
    // Where 10 s vanish in the rounding the range is still never empty.
    kiv_timeline_editor_options o{};
    // Neighbouring floats near 3e37 are about 2.5e30 apart, so start + 10 rounds back to start and
    // the end has to be moved by other means.
    o.start = o.end = 3e37f;
    r = kiv_timeline_normalize(&o, 0);
    EXPECT_GT(r.end, r.start);
    // No finite float lies above FLT_MAX, so here the end stays and the start has to move down to
    // keep the range from being empty.
    o.start = o.end = FLT_MAX;
    r = kiv_timeline_normalize(&o, 0);
    EXPECT_EQ(r.end, FLT_MAX);
    EXPECT_LT(r.start, r.end);
}

TEST(TimelineClampView, SpansAndBounds) {
    struct Case {
        const char* what;
        kiv_timeline_view view;
        float start, end;
    };
    // Eight frames at 30 frames a second, about 0.267 s.
    const float min_span = 8.0f / 30;
    // Sliding keeps the span: 9..12 is 3 s long and becomes 7..10. Growing keeps the start, so
    // 5..5.01 becomes 5..5.267. A view that is reversed, empty or not finite has no usable span
    // and is replaced by the whole range.
    const Case cases[] = {
        {"inside", {2, 5, 7}, 2, 5},
        {"a tiny span grows to the minimum", {5, 5.01f, 7}, 5, 5 + min_span},
        {"past the end slides back", {9, 12, 7}, 7, 10},
        {"before the start slides forward", {-3, 1, 7}, 0, 4},
        {"wider than the range", {-5, 20, 7}, 0, 10},
        {"reversed", {6, 2, 7}, 0, 10},
        {"empty", {4, 4, 7}, 0, 10},
        {"start not a number", {NAN, 4, 7}, 0, 10},
        {"end infinite", {3, INFINITY, 7}, 0, 10},
    };
    for (const Case& c : cases) {
        kiv_timeline_view v = c.view;
        kiv_timeline_clamp_view(&v, 0, 10, min_span);
        EXPECT_FLOAT_EQ(v.start, c.start) << c.what;
        EXPECT_FLOAT_EQ(v.end, c.end) << c.what;
        // The scroll shares the struct with the times but must come through unchanged, also when
        // the times are replaced.
        EXPECT_EQ(v.scroll, 7) << c.what;
    }
    // A range shorter than the minimum span is shown whole.
    kiv_timeline_view v{0.01f, 0.02f, 0};
    // The minimum of 0.267 s is longer than the 0.1 s range, so the range has to win or the view
    // would reach past its end.
    kiv_timeline_clamp_view(&v, 0, 0.1f, min_span);
    EXPECT_EQ(v.start, 0);
    EXPECT_EQ(v.end, 0.1f);
    // Far from 0 a minimum span below the float spacing still leaves a view.
    v = kiv_timeline_view{-1, -0.999f, 0};
    // Floats near 1e8 are 8 apart, so adding 0.267 to the start changes nothing. The end still has
    // to land on a later float that is inside the range.
    kiv_timeline_clamp_view(&v, 1e8f, 1e8f + 1000, min_span);
    EXPECT_EQ(v.start, 1e8f);
    EXPECT_GT(v.end, v.start);
    EXPECT_LE(v.end, 1e8f + 1000);
    // A null view must simply be accepted; there is no result to check.
    kiv_timeline_clamp_view(nullptr, 0, 10, min_span);
}

// Text tests run inside a frame of a context with the built-in fonts.
class TimelineText : public testing::Test {
protected:
    // One harness serves all tests of the suite. It is created before the first of them and
    // deleted after the last, while the frame is opened and closed around each test.
    static void SetUpTestSuite() { harness = new kivtest::Harness(); }
    static void TearDownTestSuite() {
        delete harness;
        harness = nullptr;
    }
    // The frame has to be open before the test body asks for texts and measurements, and it stays
    // open until `TearDown`, after the last comparison.
    void SetUp() override { harness->begin(); }
    void TearDown() override { harness->end(); }
    kiv_ctx* ctx() const { return harness->ctx(); }
    static kivtest::Harness* harness;
};
kivtest::Harness* TimelineText::harness = nullptr;

TEST_F(TimelineText, TimecodesTicksAndPointsInTime) {
    struct Case {
        const char* text;
        const char* want;
    };
    kiv_ctx* c = ctx();
    // All texts are produced first and compared afterwards, so each call has to return a string
    // that later calls don't overwrite. Timecodes round to whole frames first: -1.5 s at 30 is 45
    // frames, 1 s and 15 frames. Without the hours field the minutes run on, 62:05:15. Ticks show
    // hours when the range end is 3600 but not when it is 10. Decimals in seconds follow the step
    // up to three, and a negative value that rounds to zero loses its sign.
    const Case cases[] = {
        // 29.97 fps counts 30 frames a second: 299.7 frames round to 300.
        {kiv_timeline_format_timecode(c, 10, 29.97f, 0), "00:10:00"},
        {kiv_timeline_format_timecode(c, 10, 29.97f, 1), "0:00:10:00"},
        {kiv_timeline_format_timecode(c, -1.5, 30, 0), "-00:01:15"},
        {kiv_timeline_format_timecode(c, 3725.5, 30, 1), "1:02:05:15"},
        {kiv_timeline_format_timecode(c, 3725.5, 30, 0), "62:05:15"},
        {kiv_timeline_format_timecode(c, 1.5, 1, 0), "00:02:00"}, // half a frame rounds away from 0
        {kiv_timeline_format_timecode(c, -2.5, 1, 0), "-00:03:00"},
        {kiv_timeline_format_timecode(c, NAN, 30, 0), "00:00:00"},
        {kiv_timeline_format_timecode(c, INFINITY, 30, 0), "00:00:00"},
        {kiv_timeline_format_timecode(c, 10, 0.2f, 0), "00:02:00"}, // below half a frame a second: one
        {kiv_timeline_format_tick(c, KIV_RULER_FRAMES, 30, 10, -0.5, 1), "-15"},
        {kiv_timeline_format_tick(c, KIV_RULER_FRAMES, 24, 10, 2.5, 1), "60"},
        {kiv_timeline_format_tick(c, KIV_RULER_FRAMES, 30, 10, 1e30, 1), "9000000000000000000"},
        {kiv_timeline_format_tick(c, KIV_RULER_SECONDS, 30, 10, 1.5, 0.5), "1.5 s"},
        {kiv_timeline_format_tick(c, KIV_RULER_SECONDS, 30, 10, 1.0, 0.5), "1.0 s"},
        {kiv_timeline_format_tick(c, KIV_RULER_SECONDS, 30, 10, 4, 2), "4 s"},
        {kiv_timeline_format_tick(c, KIV_RULER_SECONDS, 30, 10, 0.004, 0.002), "0.004 s"},
        {kiv_timeline_format_tick(c, KIV_RULER_SECONDS, 30, 10, 0.5, 0.0001), "0.500 s"},
        {kiv_timeline_format_tick(c, KIV_RULER_SECONDS, 30, 10, -1e-10, 0.5), "0.0 s"},
        {kiv_timeline_format_tick(c, KIV_RULER_SECONDS, 30, 10, NAN, 0.5), "0.0 s"},
        {kiv_timeline_format_tick(c, KIV_RULER_TIMECODE, 30, 10, 61, 1), "01:01:00"},
        {kiv_timeline_format_tick(c, KIV_RULER_TIMECODE, 30, 3600, 61, 1), "0:01:01:00"},
        {kiv_timeline_format_time(c, KIV_RULER_FRAMES, 30, 10, 1.5), "Frame 45"},
        {kiv_timeline_format_time(c, KIV_RULER_FRAMES, 30, 10, -INFINITY), "Frame 0"},
        {kiv_timeline_format_time(c, KIV_RULER_SECONDS, 30, 10, 1.5), "1.50 s"},
        {kiv_timeline_format_time(c, KIV_RULER_SECONDS, 30, 10, NAN), "0.00 s"},
        {kiv_timeline_format_time(c, KIV_RULER_TIMECODE, 25, 7200, 3600.04), "1:00:00:01"},
        {kiv_timeline_format_value(c, 123.456f), "123"},
        {kiv_timeline_format_value(c, -12.34f), "-12.3"},
        {kiv_timeline_format_value(c, 1.234f), "1.23"},
        {kiv_timeline_format_value(c, -0.004f), "0.00"},
        {kiv_timeline_format_value(c, NAN), "0.00"},
        {kiv_timeline_format_value(c, -INFINITY), "0.00"},
    };
    for (const Case& k : cases) EXPECT_STREQ(k.text, k.want);
}

// The step before `step` in the 1-2-5 sequence.
double previous_one_two_five(double step) {
    // The 1e-9 keeps an exact power of ten in its own decade when the logarithm comes out a hair
    // below the whole number. Without it a step of 0.001 could be taken as 10 times 0.0001.
    double decade = pow(10.0, floor(log10(step) + 1e-9));
    double mantissa = round(step / decade);
    // For 0.5 the decade is 0.1 and the mantissa 5, giving 0.2. A step of 2 gives 1, and a step of
    // 1 crosses into the decade below and gives 0.5.
    return mantissa == 1 ? decade / 2 : (mantissa == 2 ? decade : 2 * decade);
}

TEST_F(TimelineText, RulerStepsKeepLabelsApart) {
    struct Case {
        int32_t ruler;
        float fps, range_end;
        double pps;
    };
    const Case cases[] = {
        {KIV_RULER_SECONDS, 30, 10, 100},    {KIV_RULER_SECONDS, 30, 10, 3},     {KIV_RULER_SECONDS, 30, 100000, 0.5},
        {KIV_RULER_SECONDS, 30, 10, 90000},  {KIV_RULER_FRAMES, 30, 10, 100},    {KIV_RULER_FRAMES, 24, 600, 12},
        {KIV_RULER_FRAMES, 1000, 10, 50000}, {KIV_RULER_TIMECODE, 30, 10, 100},  {KIV_RULER_TIMECODE, 24, 7200, 0.2},
        {KIV_RULER_TIMECODE, 29.97f, 60, 2000},
    };
    float size = kiv_timeline_ruler_text_size(ctx());
    for (const Case& c : cases) {
        kiv_timeline_ruler r = kiv_timeline_ruler_scale(ctx(), c.ruler, c.fps, c.range_end, 0, 10, c.pps);
        // The widest label is the range end's; only in seconds does it follow the step.
        auto spacing = [&](double step) {
            const char* label = kiv_timeline_format_tick(ctx(), c.ruler, c.fps, c.range_end, c.range_end, step);
            return fmax(44.0, 14.0 + kiv_text_measure_regular(ctx(), size, label, -1, 1));
        };
        EXPECT_GE(r.step * c.pps, spacing(r.step)) << c.ruler << " " << c.pps;
        double smaller = previous_one_two_five(r.step);
        // This half shows that the chosen step is the smallest that fits: the one before it must
        // be too narrow for its own label. It is limited to seconds, where the steps follow 1-2-5,
        // and to steps from 0.001 up.
        if (c.ruler == KIV_RULER_SECONDS && smaller >= 0.001) {
            EXPECT_LT(smaller * c.pps, spacing(smaller)) << c.pps;
        }
    }
    // In frames a frame wide enough is the minor step; in seconds a fifth or a half
    // of the major step, or none.
    kiv_timeline_ruler r = kiv_timeline_ruler_scale(ctx(), KIV_RULER_FRAMES, 30, 10, 0, 10, 200);
    // One frame is 200 / 30, about 6.7 px wide.
    EXPECT_DOUBLE_EQ(r.minor_step, 1.0 / 30);
    r = kiv_timeline_ruler_scale(ctx(), KIV_RULER_SECONDS, 30, 10, 0, 10, 200); // 0.2 s is 40 px
    // 0.5 s is 100 px and is the first step with room for its label, as 40 px is below the 44 px
    // floor. A fifth of it, 0.1 s, is 20 px.
    EXPECT_DOUBLE_EQ(r.step, 0.5);
    EXPECT_DOUBLE_EQ(r.minor_step, 0.1);
    EXPECT_DOUBLE_EQ(r.major_first, 0);
    // Both ends of the view count: 0 to 10 in steps of 0.5 is 20 intervals and 21 ticks, and 100
    // minor intervals give 101 ticks, those under major ticks included.
    EXPECT_EQ(r.major_count, 21);
    EXPECT_EQ(r.minor_count, 101);
    r = kiv_timeline_ruler_scale(ctx(), KIV_RULER_SECONDS, 30, 10, 0.95, 3.05, 200);
    // `major_first` is a tick number and not a time: the first multiple of 0.5 at or after 0.95 is
    // 2 * 0.5 = 1.0.
    EXPECT_DOUBLE_EQ(r.major_first, 2);
    EXPECT_EQ(r.major_count, 5); // 1.0 .. 3.0
    // The last candidate when none is wide enough; no minor ticks below 8 px.
    r = kiv_timeline_ruler_scale(ctx(), KIV_RULER_SECONDS, 30, 10, 0, 10, 1e-7);
    EXPECT_DOUBLE_EQ(r.step, 500000);
    EXPECT_EQ(r.minor_step, 0);
    EXPECT_EQ(r.minor_count, 0);
    r = kiv_timeline_ruler_scale(ctx(), KIV_RULER_FRAMES, 30, 10, 0, 10, 1e-7);
    // Frame steps are counted in frames and returned in seconds, so the largest one, 50 million
    // frames, is divided by the rate.
    EXPECT_DOUBLE_EQ(r.step, 5e7 / 30);
    // Timecode steps: whole frames while a second holds more of them, then seconds.
    r = kiv_timeline_ruler_scale(ctx(), KIV_RULER_TIMECODE, 24, 10, 0, 10, 1e9);
    EXPECT_DOUBLE_EQ(r.step, 1.0 / 24);
    r = kiv_timeline_ruler_scale(ctx(), KIV_RULER_TIMECODE, 0.3f, 10, 0, 10, 1e-7);
    // At 0.3 frames a second the timecode counts one frame to the second, so the last step of
    // 36000 timecode seconds is 36000 frames, or 36000 / 0.3 real seconds. The divisor is the
    // float widened to double, because the literal 0.3 differs from the rate passed in by more
    // than the comparison allows.
    EXPECT_DOUBLE_EQ(r.step, 36000 / (double)0.3f);
    // Tick counts stop at 400 and 2000 however long the view.
    r = kiv_timeline_ruler_scale(ctx(), KIV_RULER_SECONDS, 30, 10, 0, 1e6, 10000);
    EXPECT_EQ(r.major_count, 400);
    EXPECT_EQ(r.minor_count, 2000);
    // A view start that is not a number must give no ticks instead of a count worked out from it.
    r = kiv_timeline_ruler_scale(ctx(), KIV_RULER_SECONDS, 30, 10, NAN, 10, 100);
    EXPECT_EQ(r.major_count, 0);
}

TEST(TimelineHitKey, NearestWithTiesAndScanLimit) {
    std::vector<kiv_curve_key> keys = {key_at(1.0f), key_at(1.5f), key_at(3.0f)};
    uint8_t flags[3] = {};
    kiv_timeline_track track{};
    track.keys = keys.data();
    track.key_count = 3;
    struct Case {
        float t, tolerance;
        uint8_t flags[3];
        int32_t hit;
    };
    // The times and the tolerance of the ties are exact in binary: 1.25 is 0.25 from both 1.0 and
    // 1.5, so both are in reach and equally near. This also shows that the tolerance is inclusive.
    // Distance is decided first and selection only breaks a tie.
    const Case cases[] = {
        {1.25f, 0.25f, {0, 0, 0}, 0}, // a tie: the earlier key
        {1.25f, 0.25f, {0, 1, 0}, 1}, // a tie: the selected later key
        {1.25f, 0.25f, {1, 1, 0}, 1}, // both selected: still the later
        {1.3f, 0.5f, {1, 0, 0}, 1},   // nearer wins over selected
        {2.0f, 0.25f, {0, 0, 0}, -1},
        {3.2f, 0.25f, {0, 0, 0}, 2},
        {NAN, 0.25f, {0, 0, 0}, -1},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; i++) flags[i] = c.flags[i];
        track.selected = flags;
        EXPECT_EQ(kiv_timeline_hit_key(&track, c.t, c.tolerance), c.hit) << c.t;
        track.selected = nullptr;
        // Without a flag array no key counts as selected. The expected hit stays the same except
        // where key 1 is selected, since only there does selection decide the result.
        if (c.flags[1] == 0) {
            EXPECT_EQ(kiv_timeline_hit_key(&track, c.t, c.tolerance), c.hit) << c.t;
        }
    }
    // Only 64 keys from the first in reach are looked at.
    std::vector<kiv_curve_key> pile(100, key_at(2.0f));
    std::vector<uint8_t> pile_flags(100, 0);
    kiv_timeline_track stack{};
    stack.keys = pile.data();
    stack.key_count = 100;
    stack.selected = pile_flags.data();
    // All keys share one time, so every one ties and the selected one wins if it is reached. Index
    // 63 is the 64th key and the last one looked at; with only index 80 selected the hit falls
    // back to the first key.
    pile_flags[63] = 1;
    EXPECT_EQ(kiv_timeline_hit_key(&stack, 2.0f, 0.1f), 63);
    pile_flags[63] = 0;
    pile_flags[80] = 1;
    EXPECT_EQ(kiv_timeline_hit_key(&stack, 2.0f, 0.1f), 0);
    // Nothing to hit.
    EXPECT_EQ(kiv_timeline_hit_key(nullptr, 1, 1), -1);
    // A negative count and a missing key array are each tried alone, with the other field valid.
    track.key_count = -2;
    EXPECT_EQ(kiv_timeline_hit_key(&track, 1, 1), -1);
    track.key_count = 3;
    track.keys = nullptr;
    EXPECT_EQ(kiv_timeline_hit_key(&track, 1, 1), -1);
}

TEST(TimelineHitClip, ZonesNeighboursAndScale) {
    // Axis from x = 100 showing time 0 at 100 px a second: time t lies at 100 + 100 t.
    std::vector<kiv_timeline_clip> clips = {{1.0f, 1.04f, 0, nullptr, 0}, {2.0f, 3.0f, 0, nullptr, 0},
                                            {3.0f, 4.0f, 0, nullptr, 0}};
    kiv_timeline_track track{};
    track.clips = clips.data();
    track.clip_count = 3;
    struct Case {
        float x;
        int32_t clip, zone;
    };
    // Zone 1 is the left edge, 2 the right edge and 0 the middle. An edge is 6 px wide or a third
    // of the clip if that is less, so on the 4-px clip 201.3 is still left, 202.0 is the middle
    // and 202.7 is right. The 1 px of slack lets clip 1 reach to 401.0, over the start of clip 2,
    // which is first hit at 401.5.
    const Case cases[] = {
        // The 4-px clip at 200..204: edge zones of 4/3 px, 1 px of slack outside.
        {198.9f, -1, 0}, {199.0f, 0, 1}, {201.3f, 0, 1}, {202.0f, 0, 0}, {202.7f, 0, 2}, {205.0f, 0, 2},
        {205.1f, -1, 0},
        // Wide clips at 300..400 and 400..500: 6-px edges; where they touch, the
        // earlier one's right edge is found first.
        {306.0f, 1, 1}, {350.0f, 1, 0}, {394.0f, 1, 2}, {400.0f, 1, 2}, {401.0f, 1, 2}, {401.5f, 2, 1},
        {450.0f, 2, 0}, {501.0f, 2, 2}, {520.0f, -1, 0},
    };
    for (const Case& c : cases) {
        // The zone starts at -7 so that a miss has to write its 0 as well.
        int32_t zone = -7;
        EXPECT_EQ(kiv_timeline_hit_clip(&track, 100, 0, 100.0, c.x, &zone), c.clip) << c.x;
        EXPECT_EQ(zone, c.zone) << c.x;
    }
    EXPECT_EQ(kiv_timeline_hit_clip(&track, 100, 0, 100.0, 350, nullptr), 1);
    // The scale must be finite and above 0; for anything else there is no position to compare with
    // and the result is a miss.
    for (double pps : {0.0, -5.0, (double)NAN, (double)INFINITY})
        EXPECT_EQ(kiv_timeline_hit_clip(&track, 100, 0, pps, 350, nullptr), -1) << pps;
    track.clip_count = -1;
    EXPECT_EQ(kiv_timeline_hit_clip(&track, 100, 0, 100.0, 350, nullptr), -1);
    track.clip_count = 3;
    track.clips = nullptr;
    EXPECT_EQ(kiv_timeline_hit_clip(&track, 100, 0, 100.0, 350, nullptr), -1);
    EXPECT_EQ(kiv_timeline_hit_clip(nullptr, 100, 0, 100.0, 350, nullptr), -1);
}

TEST(TimelineClearSelection, EveryTrackLockedOrNot) {
    std::vector<kiv_curve_key> keys = {key_at(0), key_at(1)};
    uint8_t flags_a[2] = {1, 0}, flags_b[2] = {0, 0};
    kiv_timeline_clip clip_a{0, 1, 0, nullptr, 1};
    kiv_timeline_track tracks[3] = {};
    tracks[0].keys = keys.data();
    tracks[0].key_count = 2;
    tracks[0].selected = flags_a;
    // The lock doesn't protect the selection: the flag on this track is expected to be cleared
    // like the others.
    tracks[0].locked = 1;
    tracks[1].clips = &clip_a;
    tracks[1].clip_count = 1;
    tracks[2].keys = keys.data();
    tracks[2].key_count = 2;
    tracks[2].selected = flags_b;
    tracks[2].clips = nullptr;
    tracks[2].clip_count = 4; // no array: nothing read
    // The return value tells whether anything was selected. Both kinds of selection are cleared in
    // one call, the key flags of the first track and the clip of the second, so the repeated call
    // below returns 0.
    EXPECT_NE(kiv_timeline_clear_selection(tracks, 3), 0);
    EXPECT_EQ(flags_a[0], 0);
    EXPECT_EQ(clip_a.selected, 0);
    EXPECT_EQ(kiv_timeline_clear_selection(tracks, 3), 0);
    // Only the last track has a selection now, so the call must go on past tracks with nothing to
    // clear.
    flags_b[1] = 1;
    EXPECT_NE(kiv_timeline_clear_selection(tracks, 3), 0);
    EXPECT_EQ(kiv_timeline_clear_selection(nullptr, 3), 0);
}

} // namespace
