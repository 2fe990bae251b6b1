// The trace view driven through the public input calls: sizes at 800 and 500 px, the
// first frame, the empty trace, clicks and drags, the measured range and Esc, the wheel
// to both zoom limits, the zoom and fit keys, the arrow walk, label clicks, merged
// slivers, tooltips in each unit, links and their hover, the focus ring and the span
// rectangles of the drawn frame.
#include "support/draw_probe.h"
#include "support/ui.h"
#include "trace_spans.h"
#include "widgets/devtools/kiv_devtools.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

namespace {

// Sorted: main holds frames with updates, renders and their children; worker and io
// are flat. Rows: main 0..2, worker 3, io 4.
std::vector<kiv_trace_span> trace_view_sample() {
    // Tests name spans by their index here: 0 frame, 1 frame2, 2 update, 3 render, 4 idle, 5
    // parse, 6 layout, 7 decode, 8 read. Nothing sorts the list later, so a new entry must keep
    // the order by track, depth and start, and it shifts the indexes the tests expect. The extent
    // is 0..20.
    return {
        trace_test_span(0, 0, 0, 10, "frame"),   trace_test_span(0, 0, 12, 20, "frame2"),
        trace_test_span(0, 1, 0.5, 4, "update"), trace_test_span(0, 1, 5, 9.5, "render"),
        trace_test_span(0, 1, 12, 13, "idle"),   trace_test_span(0, 2, 1, 2, "parse"),
        trace_test_span(0, 2, 5.5, 7, "layout"), trace_test_span(1, 0, 2, 6, "decode"),
        trace_test_span(2, 0, 14, 15, "read"),
    };
}

// Plays the caller of the trace view: it owns the spans, tracks, window and selection, which the
// widget reads and partly writes back from frame to frame. Input helpers queue a pointer or key
// event and run a frame so the widget sees it. The geometry helpers repeat the widget's layout
// sums to turn a time and row into a pixel, using the rectangle of the last frame, so a test that
// changes the size by hand runs a frame before it aims.
class TraceView : public testing::Test {
protected:
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    std::vector<kiv_trace_span> spans = trace_view_sample();
    std::vector<kiv_trace_track_info> tracks = {{"main", 0}, {"worker", 0}, {"io", 0}};
    std::vector<kiv_trace_marker> markers;
    std::vector<kiv_trace_link> links;
    kiv_trace_viewport view{};
    int32_t selected = -1;
    kiv_trace_view_options options{};
    kiv_trace_view_result result{};
    const kiv_draw_data* dd = nullptr;

    TraceView() { options.width = {KIV_SIZE_FIXED, 800}; }

    void frame(float dt = 1.0f / 60.0f) {
        options.markers = markers.empty() ? nullptr : markers.data();
        // marker_count is left as it is when there are no markers. A test can thus ask for the
        // taller header with a count and a null array, and one that clears the markers has to
        // reset the count itself.
        if (!markers.empty()) options.marker_count = (int32_t)markers.size();
        options.links = links.empty() ? nullptr : links.data();
        options.link_count = (int32_t)links.size();
        dd = ui.frame(
            [&] {
                result = kiv_trace_view(ctx, "trace", tracks.empty() ? nullptr : tracks.data(), (int32_t)tracks.size(),
                                        spans.empty() ? nullptr : spans.data(), (int32_t)spans.size(), &view,
                                        &selected, &options);
            },
            dt);
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    // 90 frames of 1/60 s are 1.5 s, enough for an animated zoom to reach its end.
    void settle() { frames(90); }
    uint32_t id() { return kiv_id_hash(ctx, "trace"); }
    kiv_rect rect() { return kiv_state_rect(ctx, id()); }
    // Answers the record the last frame handed to the draw callback, or null if no item has the
    // id; tests ask for it again after running more frames.
    const kiv_trace_draw* draw() {
        const kiv_item* it = kivtest::item_with_id(ctx, id());
        return it ? (const kiv_trace_draw*)it->draw_data : nullptr;
    }
    float label_width() { return rect().w < 560 ? 96.0f : 150.0f; }
    float header() { return options.marker_count >= 1 ? 42.0f : 24.0f; }
    float time_left() { return rect().x + label_width() + 8; }
    // 17 px is the 8 px before the time area and 9 px after it; 800 px leaves 800 - 150 - 17 =
    // 633.
    float time_width() { return rect().w - label_width() - 17; }
    float row_h() { return options.row_height > 0 ? options.row_height : 20.0f; }
    // The middle of a time on a row in the last layout.
    kiv_vec2 at(double t, int32_t row) {
        // With the window 0..20 at 800 px, at(7.5, 1) lies 158 + 0.375 * 633 = 395.4 px from the
        // view's left and 24 + 5 + 20 + 10 - 1 = 58 px below its top.
        const float x = (float)(time_left() + (t - view.start) / (view.end - view.start) * time_width());
        return {x, rect().y + header() + 5 + (float)row * row_h() - view.scroll + row_h() * 0.5f - 1};
    }
    kiv_vec2 label_at(int32_t row) { return {rect().x + 40, at(0, row).y}; }
    void press_at(kiv_vec2 p) {
        ui.move(p.x, p.y);
        frame();
        ui.press();
        frame();
    }
    void click(kiv_vec2 p) {
        press_at(p);
        ui.release();
        frame();
    }
    void drag(kiv_vec2 from, kiv_vec2 to, int32_t mods = 0) {
        // A key event with key 0 carries just the modifiers. They stay set until the matching call
        // at the end clears them, which keeps Shift out of later input.
        kiv_input_key(ctx, 0, 0, mods);
        press_at(from);
        ui.move(to.x, to.y);
        frame();
        ui.release();
        frame();
        kiv_input_key(ctx, 0, 0, 0);
    }
    void double_click(kiv_vec2 p) {
        click(p);
        ui.press();
        frame();
        ui.release();
        frame();
    }
    void wheel(float dx, float dy, int32_t mods, kiv_vec2 p) {
        ui.move(p.x, p.y);
        kiv_input_key(ctx, 0, 0, mods);
        frame();
        kiv_input_wheel(ctx, dx, dy);
        frame();
        kiv_input_key(ctx, 0, 0, 0);
    }
    void key(int32_t k, int32_t mods = 0) {
        ui.key(k, mods);
        frame();
    }
    void whole() { view = kiv_trace_viewport{0, 20, 0, 0, 0}; }
};

TEST_F(TraceView, SizesFollowTheWidthRowsAndMarkers) {
    struct Case {
        const char* what;
        float width, row_height, height;
        int32_t marker_count, flat_tracks;
        float want_h, want_label;
    };
    // An automatic height is the rows plus 34 px, or 52 px with the taller header, with room for
    // at least four rows and at most 320 px in total: thirty rows would need 634. A fixed height
    // of 200 is taken as given.
    const Case cases[] = {
        {"800 px: a 150 px label column, five rows", 800, 0, 0, 0, 0, 5 * 20 + 34, 150},
        {"500 px: a 96 px label column", 500, 0, 0, 0, 0, 5 * 20 + 34, 96},
        {"a marker count makes the header 42 px", 800, 0, 0, 1, 0, 5 * 20 + 52, 150},
        {"short rows", 800, 12, 0, 0, 0, 5 * 12 + 34, 150},
        {"a fixed height", 800, 0, 200, 0, 0, 200, 150},
        {"one flat track keeps room for four rows", 800, 0, 0, 0, 1, 4 * 20 + 34, 150},
        {"thirty tracks stop at 320 px", 800, 0, 0, 0, 30, 320, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        options = {};
        options.width = {KIV_SIZE_FIXED, c.width};
        options.row_height = c.row_height;
        options.height = c.height;
        options.marker_count = c.marker_count;
        spans = trace_view_sample();
        tracks = {{"main", 0}, {"worker", 0}, {"io", 0}};
        if (c.flat_tracks > 0) {
            spans.clear();
            tracks.clear();
            for (int32_t t = 0; t < c.flat_tracks; t++) {
                tracks.push_back({"flat", 0});
                spans.push_back(trace_test_span(t, 0, t, t + 1.0, "s"));
            }
        }
        frames(2);
        EXPECT_FLOAT_EQ(rect().w, c.width);
        EXPECT_FLOAT_EQ(rect().h, c.want_h);
        ASSERT_NE(draw(), nullptr);
        EXPECT_FLOAT_EQ(draw()->label_width, c.want_label);
        EXPECT_FLOAT_EQ(draw()->header_extra, c.marker_count >= 1 ? 18.0f : 0.0f);
    }
}

// The same time sits 395.4 px from the left at 800 px but 104 + 0.375 * 387 = 249.1 px at 500, so
// a click finds its span only if the hit test follows the new width.
TEST_F(TraceView, TheLayoutFollowsTheWidthInClicks) {
    for (float width : {800.0f, 500.0f}) {
        SCOPED_TRACE(width);
        options.width = {KIV_SIZE_FIXED, width};
        selected = -1;
        whole();
        frames(2);
        click(at(7.5, 1)); // the middle of render
        EXPECT_EQ(selected, 3);
        click(at(1.5, 2)); // parse
        EXPECT_EQ(selected, 5);
    }
}

// Pointer, press and wheel are queued before the view has been laid out once. The first frame
// replaces the zero-length window by the extent 0..20 and ignores the input; as no press was
// taken, the later release selects nothing.
TEST_F(TraceView, TheFirstFrameTakesNoInput) {
    ui.move(300, 60);
    ui.press();
    kiv_input_wheel(ctx, 0, 3);
    frame();
    EXPECT_EQ(view.start, 0.0);
    EXPECT_EQ(view.end, 20.0) << "the window becomes the extent, the wheel is not read";
    EXPECT_TRUE(result.view_changed);
    const auto* st = (const kiv_trace_view_state*)kivtest::state_block(ctx, id() ^ 0x7a1eu, sizeof(kiv_trace_view_state));
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->drag, 0) << "no press was taken";
    ui.release();
    frame();
    EXPECT_EQ(selected, -1);
}

TEST_F(TraceView, AnEmptyTraceShowsNoSpans) {
    struct Case {
        const char* what;
        bool no_tracks, no_spans;
        int32_t count;
    };
    const Case cases[] = {
        {"no spans", false, true, 0},
        {"no tracks", true, false, 9},
        {"a negative count", false, false, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A stale selection and a window without length go in; -1 and the empty extent 0..1 must
        // come out.
        selected = 3;
        view = kiv_trace_viewport{5, 5, 0, 0, 0};
        ui.move(400, 60);
        // The view is called directly here, because frame() would derive pointers and counts from
        // the vectors and could not pass a null with a count or a negative count.
        for (int i = 0; i < 3; i++)
            ui.frame([&] {
                result = kiv_trace_view(ctx, "trace", c.no_tracks ? nullptr : tracks.data(), 3,
                                        c.no_spans ? nullptr : spans.data(), c.count, &view, &selected, &options);
            });
        EXPECT_EQ(selected, -1);
        EXPECT_EQ(view.start, 0.0);
        EXPECT_EQ(view.end, 1.0);
        EXPECT_EQ(result.hovered_span, -1);
        ASSERT_NE(draw(), nullptr);
        EXPECT_EQ(draw()->empty, 1);
        EXPECT_EQ(draw()->bar_count, 0);
    }
}

TEST_F(TraceView, ClicksSelectAndSmallDragsStayClicks) {
    struct Case {
        const char* what;
        double t;
        int32_t row;
        float dx;
        int32_t from, want;
        bool panned;
    };
    // The limit between click and drag lies between 3 and 4 px. Dragging 4 px to the right moves
    // the window back by 4 / 633 * 10 = 0.063, and the release then leaves the selection alone.
    const Case cases[] = {
        {"a click on a bar selects it", 7.5, 1, 0, -1, 3, false},
        {"a click on empty time clears the selection", 10, 2, 0, 3, -1, false},
        {"a drag of 3 px is still a click", 7.5, 1, 3, -1, 3, false},
        {"a drag of 4 px pans instead", 7.5, 1, 4, -1, -1, true},
    };
    frames(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view = kiv_trace_viewport{2, 12, 0, 0, 0};
        selected = c.from;
        frame();
        const kiv_vec2 p = at(c.t, c.row);
        drag(p, kiv_vec2{p.x + c.dx, p.y});
        EXPECT_EQ(selected, c.want);
        if (c.panned) EXPECT_NEAR(view.start, 2 - 4.0 / time_width() * 10, 1e-6);
        else EXPECT_EQ(view.start, 2.0);
    }
}

TEST_F(TraceView, DoubleClicksZoomToTheSpanOrToEverything) {
    frames(2);
    view = kiv_trace_viewport{12, 14, 0, 0, 0};
    frame();
    double_click(at(12.5, 1)); // idle, 12..13
    settle();
    EXPECT_EQ(selected, 4);
    // The zoom leaves 5 % of the span's length on either side: idle is 1 long, so the window is
    // 11.95..13.05.
    EXPECT_NEAR(view.start, 12 - 0.05, 1e-9);
    EXPECT_NEAR(view.end, 12 + 1.05, 1e-9);
    double_click(at(13.02, 2)); // empty time
    settle();
    EXPECT_EQ(selected, -1);
    EXPECT_EQ(view.start, 0.0);
    EXPECT_EQ(view.end, 20.0);
}

// The press of a double click names the span under it; if the caller's array holds fewer
// spans by the release, that index names nothing and the click is one on empty time.
TEST_F(TraceView, ADoubleClickWhoseSpanIsGoneByTheReleaseZoomsToEverything) {
    frames(2);
    view = kiv_trace_viewport{12, 14, 0, 0, 0};
    frame();
    click(at(12.5, 1)); // idle, index 4
    ui.press();
    frame();
    // A new array of exactly two spans, so a read of index 4 lies outside it.
    std::vector<kiv_trace_span>(spans.begin(), spans.begin() + 2).swap(spans);
    // The press was on index 4 and two spans are left. Those still run 0..10 and 12..20, so
    // everything is still 0..20.
    ui.release();
    frame();
    settle();
    EXPECT_EQ(selected, -1);
    EXPECT_EQ(view.start, 0.0);
    EXPECT_EQ(view.end, 20.0);
}

TEST_F(TraceView, AShiftDragMeasuresARangeAndEscClearsItFirst) {
    frames(2);
    whole();
    selected = 3;
    frame();
    // Row 2 is empty at both times. The range comes out in ascending order although the drag runs
    // from 15 to 5; one pixel is about 0.03 of time, and the small tolerance covers the rounding
    // of pixel positions to float.
    const kiv_vec2 a = at(15, 2), b = at(5, 2);
    drag(a, b, KIV_MOD_SHIFT); // right to left
    EXPECT_LT(view.range_start, view.range_end);
    EXPECT_NEAR(view.range_start, 5, 1e-4);
    EXPECT_NEAR(view.range_end, 15, 1e-4);
    EXPECT_EQ(selected, 3) << "measuring does not select";
    EXPECT_EQ(view.start, 0.0) << "nor pan";
    // Esc undoes one thing per press: the range goes first and the selection stays until the
    // second.
    key(KIV_KEY_ESCAPE);
    EXPECT_EQ(view.range_start, 0.0);
    EXPECT_EQ(view.range_end, 0.0);
    EXPECT_EQ(selected, 3);
    key(KIV_KEY_ESCAPE);
    EXPECT_EQ(selected, -1);
}

TEST_F(TraceView, CtrlWheelZoomsAboutThePointerToBothLimits) {
    frames(2);
    whole();
    frame();
    const kiv_vec2 p = at(5, 0);
    wheel(0, 1, KIV_MOD_CTRL, p);
    EXPECT_NEAR(view.end - view.start, 20 / 1.12, 1e-9);
    // The pointer's time is 5 and the length shrinks by 1.12, so the start moves to 5 - 5 / 1.12 =
    // 0.536 and the share of the window left of the pointer stays a quarter.
    EXPECT_NEAR(view.start, 5 - 5 / 1.12, 1e-4) << "the time under the pointer stays";
    // 200 notches of 1.12 make a factor of about 7e9, more than the 1e9 allowed, so the loop ends
    // at the limit; the same number back out is stopped at the extent.
    for (int i = 0; i < 40; i++) wheel(0, 5, KIV_MOD_CTRL, p);
    EXPECT_NEAR(view.end - view.start, 20e-9, 1e-14) << "one billionth of the extent";
    EXPECT_GT(view.end, view.start);
    for (int i = 0; i < 40; i++) wheel(0, -5, KIV_MOD_CTRL, p);
    EXPECT_EQ(view.start, 0.0);
    EXPECT_EQ(view.end, 20.0);
}

TEST_F(TraceView, ThePlainWheelScrollsRowsOnlyWhenTheyOverflow) {
    struct Case {
        const char* what;
        float height;
        bool over_labels;
        // 100 px of rows with 46 px visible can scroll by 54 at most, and one notch already
        // reaches that.
        float scroll;     // after one notch down
        double length;    // of the window after it
    };
    // 5 rows of 20 px; a height of 80 leaves 80 - 34 = 46 px for them.
    const Case cases[] = {
        {"rows that fit: the wheel zooms", 0, false, 0, 10 * 1.12},
        {"rows that overflow: it scrolls them", 80, false, 54, 10},
        {"over the label column it scrolls, clamped", 0, true, 0, 10},
        {"over the labels of overflowing rows", 80, true, 54, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        options.height = c.height;
        frames(2);
        view = kiv_trace_viewport{5, 15, 0, 0, 0};
        frame();
        wheel(0, -1, 0, c.over_labels ? label_at(1) : at(10, 1));
        EXPECT_FLOAT_EQ(view.scroll, c.scroll);
        EXPECT_NEAR(view.end - view.start, fmin(c.length, 20), 1e-9);
    }
}

TEST_F(TraceView, ShiftAndSidewaysWheelsPan) {
    frames(2);
    for (int32_t mods : {0, (int32_t)KIV_MOD_SHIFT}) {
        view = kiv_trace_viewport{5, 15, 0, 0, 0};
        frame();
        if (mods) wheel(0, 1, mods, at(10, 1));
        else wheel(1, 0, mods, at(10, 1));
        // A notch pans by 40 px in both forms: 40 / 633 * 10 = 0.632, so the start moves from 5 to
        // 4.368.
        EXPECT_NEAR(view.start, 5 - 40.0 / time_width() * 10, 1e-6) << mods;
        EXPECT_NEAR(view.end - view.start, 10, 1e-9);
    }
}

TEST_F(TraceView, ZoomAndFitKeys) {
    frames(2);
    // Clicking empty time gives the view the keyboard focus the keys need, without selecting a
    // span.
    click(at(15, 2)); // focus, nothing selected
    view = kiv_trace_viewport{5, 15, 0, 0, 0};
    frame();
    key(KIV_KEY_EQUAL);
    // One key step scales the length by 1.25 about the middle: 10 becomes 8, so 5..15 turns into
    // 6..14.
    EXPECT_NEAR(view.start, 10 - 4, 1e-9);
    EXPECT_NEAR(view.end, 10 + 4, 1e-9);
    key(KIV_KEY_MINUS);
    EXPECT_NEAR(view.end - view.start, 10, 1e-9);
    EXPECT_NEAR(view.start + (view.end - view.start) / 2, 10, 1e-9);
    // Both keys wait for the same frame. If they cancelled out, the length would stay 10.
    ui.key(KIV_KEY_MINUS);
    ui.key(KIV_KEY_EQUAL);
    frame();
    EXPECT_NEAR(view.end - view.start, 8, 1e-9) << "= wins over -";
    // Ten steps would make 8 * 1.25^10, about 75, so the extent of 20 stops them.
    for (int i = 0; i < 10; i++) key(KIV_KEY_MINUS);
    EXPECT_EQ(view.end - view.start, 20.0) << "not beyond the extent";
    view = kiv_trace_viewport{5, 6, 0, 0, 0};
    frame();
    key(KIV_KEY_F, KIV_MOD_CTRL);
    settle();
    EXPECT_EQ(view.end - view.start, 1.0) << "Ctrl+F is not F";
    key(KIV_KEY_F);
    settle();
    EXPECT_EQ(view.start, 0.0);
    EXPECT_EQ(view.end, 20.0);
    selected = 6; // layout, 5.5..7
    key(KIV_KEY_ENTER);
    settle();
    // layout is 1.5 long, so 5 % on each side is 0.075 and the window is 5.425..7.075.
    EXPECT_NEAR(view.start, 5.5 - 0.075, 1e-9);
    EXPECT_NEAR(view.end, 5.5 + 1.575, 1e-9);
}

TEST_F(TraceView, ArrowsWalkTheSpanTree) {
    struct Case {
        const char* what;
        int32_t from;
        std::vector<int32_t> keys; // pressed together, before one frame
        int32_t want;
    };
    const Case cases[] = {
        {"no selection: the first depth-0 span in the window", -1, {KIV_KEY_DOWN}, 0},
        {"Right: the next on the row", 0, {KIV_KEY_RIGHT}, 1},
        {"Left: the previous", 1, {KIV_KEY_LEFT}, 0},
        {"Left at the row's first keeps it", 0, {KIV_KEY_LEFT}, 0},
        {"Right at the row's last keeps it", 1, {KIV_KEY_RIGHT}, 1},
        {"Up: the parent", 3, {KIV_KEY_UP}, 0},
        {"Up from the second frame's child", 4, {KIV_KEY_UP}, 1},
        {"Up from depth 0 keeps it", 7, {KIV_KEY_UP}, 7},
        {"Down: the first child", 3, {KIV_KEY_DOWN}, 6},
        {"Down into an earlier child", 2, {KIV_KEY_DOWN}, 5},
        {"Down without a child keeps it", 4, {KIV_KEY_DOWN}, 4},
        {"quick presses act one a frame, in order", 3, {KIV_KEY_LEFT, KIV_KEY_UP}, 0},
        {"and the other way round", 3, {KIV_KEY_UP, KIV_KEY_RIGHT}, 1},
    };
    frames(2);
    click(at(15, 2)); // focus
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        whole();
        selected = c.from;
        frame();
        for (int32_t k : c.keys) ui.key(k);
        // One frame per queued key, since the view takes one arrow a frame. From 3, Left goes to 2
        // and Up then goes to its parent 0.
        frames((int)c.keys.size());
        EXPECT_EQ(selected, c.want);
    }
    // With no selection, the first depth-0 span that reaches into the window.
    view = kiv_trace_viewport{11, 20, 0, 0, 0};
    selected = -1;
    frame();
    key(KIV_KEY_RIGHT);
    EXPECT_EQ(selected, 1);
    // A span outside the window brings the window to its middle, keeping the length.
    view = kiv_trace_viewport{0, 5, 0, 0, 0};
    selected = 0;
    frame();
    key(KIV_KEY_RIGHT);
    EXPECT_EQ(selected, 1);
    EXPECT_NEAR(view.start, 16 - 2.5, 1e-9);
    EXPECT_NEAR(view.end, 16 + 2.5, 1e-9);
}

TEST_F(TraceView, ArrowsScrollTheSelectedRowIntoView) {
    options.height = 80; // 46 px for five rows of 20
    frames(2);
    click(at(15, 2));
    whole();
    // Set after whole(), which puts the scroll back to 0. At 54, rows 0 and 1 lie above the
    // visible part; row 1 starts at 20, so 20 is the largest scroll that shows it in full.
    view.scroll = 54;
    selected = 5; // parse, row 2
    frame();
    key(KIV_KEY_UP); // update, row 1
    EXPECT_EQ(selected, 2);
    EXPECT_FLOAT_EQ(view.scroll, 20) << "raised just enough to show row 1";
    view.scroll = 0;
    frame();
    key(KIV_KEY_DOWN); // parse again, row 2 ends at 60
    EXPECT_EQ(selected, 5);
    EXPECT_FLOAT_EQ(view.scroll, 60 - 46) << "lowered just enough";
    // Row 1 covers 20..40 and is partly hidden at this scroll, so bringing it into view would show
    // as a change to 20.
    view.scroll = 30;
    selected = 4; // idle: no child, so no move and no scroll
    frame();
    key(KIV_KEY_DOWN);
    EXPECT_EQ(selected, 4);
    EXPECT_FLOAT_EQ(view.scroll, 30);
}

TEST_F(TraceView, LabelClicksCollapseTracksWithDepthRows) {
    frames(2);
    click(label_at(0));
    EXPECT_EQ(tracks[0].collapsed, 1);
    frames(2);
    EXPECT_FLOAT_EQ(rect().h, 4 * 20 + 34) << "three rows, but never below four rows' room";
    ASSERT_NE(draw(), nullptr);
    EXPECT_EQ(draw()->labels[0].collapsed, 1);
    EXPECT_EQ(draw()->labels[0].row_count, 1);
    EXPECT_EQ(draw()->labels[1].first_row, 1);
    // Collapsing main moves worker from row 3 to row 1. Its one span is on depth 0, so there is
    // nothing to collapse and the click changes nothing.
    click(label_at(1)); // worker, now on row 1: flat
    EXPECT_EQ(tracks[1].collapsed, 0);
    click(label_at(0));
    EXPECT_EQ(tracks[0].collapsed, 0);
    EXPECT_EQ(selected, -1) << "label clicks never select";
}

// Counts the boxes of the frame in a colour.
size_t trace_boxes(const kiv_draw_data* dd, kiv_color color) {
    return kivtest::boxes_with_color(kivtest::drawn_quads(dd), color).size();
}

TEST_F(TraceView, TenThousandSpansInTwoPixelsDrawAsOneBar) {
    spans = {trace_test_span(0, 0, 0, 50, "wide")};
    // The 10000 spans cover 0.3 of an extent of 100, and 633 px make 6.33 px per unit, so together
    // they are about 1.9 px wide. Apart, none would reach a thousandth of a pixel.
    for (int i = 0; i < 10000; i++) spans.push_back(trace_test_span(0, 0, 60 + i * 3e-5, 60 + i * 3e-5 + 2e-5, "tiny"));
    spans.push_back(trace_test_span(0, 0, 80, 100, "late"));
    tracks = {{"main", 0}};
    frames(3);
    ui.move(0, 0);
    frame();
    const kiv_trace_draw* d = draw();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->bar_count, 3);
    EXPECT_EQ(d->bars[1].kind, 2);
    EXPECT_EQ(d->bars[1].label, nullptr);
    EXPECT_NEAR(d->bars[1].start, 60, 1e-9);
    EXPECT_NEAR(d->bars[1].end, 60 + 9999 * 3e-5 + 2e-5, 1e-9);
    const kiv_color sliver = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                           kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 0.26f);
    EXPECT_EQ(trace_boxes(dd, sliver), 1u);
}

TEST_F(TraceView, TooltipsNameTheSpanItsDurationAndItsTrack) {
    struct Case {
        const char* what;
        const char* name;
        double start, end;
        const char* track;
        double marker; // NaN: none
        std::string want;
    };
    const double none = NAN;
    // Times are in seconds. The offset after "at" counts from the start of the extent; a lone span
    // begins the extent itself and reads 0.00 ns, while a marker at -1.5 moves that start back and
    // gives 1.50 s.
    const Case cases[] = {
        {"microseconds", "load", 2, 2.0005, "io", none, "load\n500 \xc2\xb5s \xc2\xb7 at 0.00 ns \xc2\xb7 io"},
        {"seconds", "parse", 1, 2.5, "main", none, "parse\n1.50 s \xc2\xb7 at 0.00 ns \xc2\xb7 main"},
        {"tens of seconds", "build", 0, 12.3, "main", none, "build\n12.3 s \xc2\xb7 at 0.00 ns \xc2\xb7 main"},
        {"minutes", "sync", 0, 75, "main", none, "sync\n1.25 min \xc2\xb7 at 0.00 ns \xc2\xb7 main"},
        {"an instant", "tick", 3, 3, "main", none, "tick\n0.00 ns \xc2\xb7 at 0.00 ns \xc2\xb7 main"},
        {"no name, no track name", nullptr, 0, 1, "", none, "Unnamed span\n1.00 s \xc2\xb7 at 0.00 ns"},
        {"an offset from a marker's start", "late", 0, 1, "main", -1.5,
         "late\n1.00 s \xc2\xb7 at 1.50 s \xc2\xb7 main"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        spans = {trace_test_span(0, 0, c.start, c.end, c.name)};
        tracks = {{c.track, 0}};
        markers.clear();
        options.marker_count = 0;
        if (!isnan(c.marker)) markers.push_back({"m", c.marker, 0});
        // A window without length makes the view take the extent of the new span.
        view = {};
        frames(3);
        const kiv_vec2 p = at(c.start + (c.end - c.start) * 0.5, 0);
        ui.move(p.x, p.y);
        // A tooltip waits before it opens; 1.5 s of frames outlasts that.
        frames(90);
        EXPECT_EQ(result.hovered_span, 0);
        EXPECT_EQ(kivtest::tooltip_text(ctx), c.want);
        ui.move(0, 0);
        frames(5);
    }
}

TEST_F(TraceView, LinksJoinSpansAndLightUpWhenSelectedOrHovered) {
    links = {
        {0, 1, 0, 0, 0},     // frame's end to frame2's start
        {7, 8, 4, 2.0f, 1},  // decode to read, dashed, danger
        {99, 1, 0, 0, 0},    // no such span
        {0, -1, 0, 0, 0},
    };
    frames(2);
    ui.move(0, 0);
    frame();
    const kiv_trace_draw* d = draw();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->path_count, 2);
    EXPECT_EQ(d->paths[0].index, 0);
    EXPECT_EQ(d->paths[1].index, 1);
    EXPECT_FLOAT_EQ(d->paths[0].width, 1.25f) << "the default width";
    EXPECT_EQ(d->paths[1].dashed, 1);
    EXPECT_EQ(d->paths[0].from_row, 0);
    EXPECT_EQ(d->paths[1].from_row, 3);
    EXPECT_EQ(d->paths[1].to_row, 4);
    EXPECT_EQ(d->paths[0].highlighted, 0);
    EXPECT_EQ(result.hovered_link, -1);

    selected = 0;
    frame();
    EXPECT_EQ(draw()->paths[0].highlighted, 1) << "its source is selected";
    EXPECT_EQ(draw()->paths[1].highlighted, 0);
    selected = -1;
    frame();

    // Within 5 px of the dashed link's middle, away from every bar.
    const kiv_vec2 mid = draw()->paths[1].points[12];
    ui.move(mid.x, mid.y + 4);
    frames(2);
    EXPECT_EQ(result.hovered_span, -1);
    EXPECT_EQ(result.hovered_link, 1);
    EXPECT_EQ(draw()->paths[1].highlighted, 1);
    ui.move(mid.x, mid.y + 6);
    frames(2);
    EXPECT_EQ(result.hovered_link, -1) << "6 px away";
}

TEST_F(TraceView, TheFocusRingFadesInWithKeyboardFocusOnly) {
    frames(3);
    ui.key(KIV_KEY_TAB);
    frame();
    ASSERT_NE(draw(), nullptr);
    const float early = draw()->focus_fade;
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 1.0f) << "it fades in";
    frames(60);
    EXPECT_EQ(draw()->focus_fade, 1.0f);
    click(at(15, 2));
    frames(60);
    EXPECT_EQ(draw()->focus_fade, 0.0f) << "a press keeps the focus without the ring";
}

TEST_F(TraceView, SpanRectanglesOfTheDrawnFrame) {
    frames(2);
    view = kiv_trace_viewport{5, 10, 0, 0, 0};
    frames(2);
    const float p = time_width() / 5;
    const kiv_rect r = kiv_trace_view_span_rect(ctx, id(), &spans[3]); // render, 5..9.5, row 1
    EXPECT_FLOAT_EQ(r.x, time_left());
    // 5 units over 633 px make 126.6 px each, so render is 569.7 px wide. The rectangle keeps the
    // full length, without the gap a drawn bar loses, while its height is 19 of the row's 20.
    EXPECT_FLOAT_EQ(r.w, 4.5f * p);
    EXPECT_FLOAT_EQ(r.y, rect().y + 24 + 5 + 20);
    EXPECT_FLOAT_EQ(r.h, 19);
    EXPECT_EQ(kiv_trace_view_span_rect(ctx, id(), &spans[8]).w, 0.0f) << "read lies past the window";
}

} // namespace
