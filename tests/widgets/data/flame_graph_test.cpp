// The flame graph driven through the public input calls: item heights, the empty graph,
// clicks and double clicks, the wheel, the key walk, tooltips, merged slivers and span
// rectangles of the drawn frame.
#include "support/draw_probe.h"
#include "support/render.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

namespace {

// The fields not named here stay zero.
kiv_flame_span flame_case_span(int32_t depth, double start, double end, const char* name) {
    kiv_flame_span s{};
    s.name = name;
    s.start = start;
    s.end = end;
    s.depth = depth;
    return s;
}

// Sorted: 0 main, 1 a, 2 b, 3 unnamed, 4 a1, 5 a2 (outlives a), 6 b1.
std::vector<kiv_flame_span> flame_case_profile() {
    // Many tests use the indices given above, so adding a span means checking them all. The odd
    // shapes are deliberate: a2 starts inside a but ends after it and overlaps the start of b, b1
    // covers exactly the time of b, and one span has no name.
    std::vector<kiv_flame_span> v = {
        flame_case_span(0, 0, 10, "main"), flame_case_span(1, 0, 4, "a"),   flame_case_span(1, 5, 9, "b"),
        flame_case_span(1, 9.5, 10, nullptr), flame_case_span(2, 1, 2, "a1"), flame_case_span(2, 3, 6, "a2"),
        flame_case_span(2, 5, 9, "b1"),
    };
    kiv_flame_sort(v.data(), (int32_t)v.size());
    return v;
}

class FlameGraph : public testing::Test {
protected:
    // Declared before ctx, which is initialised from it.
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    std::vector<kiv_flame_span> spans = flame_case_profile();
    // All zero means that no window is chosen yet; the first frame fills it with the whole extent.
    kiv_flame_view view{};
    int32_t selected = -1;
    kiv_flame_graph_options options{};
    kiv_flame_graph_result result{};
    // When false the graph gets null for the view and the selection and has to keep both itself.
    // at() reads the view above, so it is of use only while this is true.
    bool caller_keeps = true;
    bool disabled = false;

    void frame(float dt = 1.0f / 60.0f) {
        ui.frame(
            [&] {
                // Pushed in either case, so that the pop below always has its match.
                kiv_disabled_push(ctx, disabled ? 1 : 0);
                result = kiv_flame_graph(ctx, "profile", spans.empty() ? nullptr : spans.data(), (int32_t)spans.size(),
                                         caller_keeps ? &view : nullptr, caller_keeps ? &selected : nullptr, &options);
                kiv_disabled_pop(ctx);
            },
            dt);
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    uint32_t id() { return kiv_id_hash(ctx, "profile"); }
    kiv_rect rect() { return kiv_state_rect(ctx, id()); }
    float row_h() const { return options.row_height > 0 ? options.row_height : 20.0f; }
    // The middle of a time on a depth's row in the last layout.
    kiv_vec2 at(double t, int32_t depth) {
        // The plot is inset 8 px on each side and its rows start 29 px below the top, under the
        // ruler. The last pixel of a row is a gap, hence the -1. With 20-px rows and no scroll,
        // depth 1 gives 29 + 20 + 10 - 1 = 58 px below the top.
        const kiv_rect r = rect();
        const float plot_w = r.w - 16;
        const float x = (float)(r.x + 8 + (t - view.start) / (view.end - view.start) * plot_w);
        return {x, r.y + 29 + (float)depth * row_h() - view.scroll + row_h() * 0.5f - 1};
    }
    // Move, press and release each get a frame of their own, so the graph sees them as separate
    // steps.
    void click(kiv_vec2 p) {
        ui.move(p.x, p.y);
        frame();
        ui.press();
        frame();
        ui.release();
        frame();
    }
    // Two clicks in quick succession; the result of the frame of the second release.
    kiv_flame_graph_result double_click(kiv_vec2 p) {
        // Leaves the pointer at p, so the second press needs no move and falls on the same place.
        click(p);
        ui.press();
        frame();
        ui.release();
        frame();
        return result;
    }
    void wheel(float dx, float dy, int32_t mods, kiv_vec2 p) { ui.wheel_at(p, dx, dy, mods, [&] { frame(); }); }
    // 90 frames of a sixtieth are one and a half seconds, for an animated zoom to reach its end.
    void settle() { frames(90); }
};

// The height is 33 px of ruler and margins plus the rows: 3 x 20 + 33 = 93, the least even for one
// depth or none. Twenty rows would need 433 and are cut to 360, while twenty of 10 px fit with
// 233. A height set by the caller is used as it is.
TEST_F(FlameGraph, ItemHeightFollowsTheDepthsUpToAMaximum) {
    const struct {
        const char* what;
        int32_t depths;
        float row_height, height, want;
    } cases[] = {
        {"three depths", 3, 0, 0, 93},
        {"one depth still has room for three", 1, 0, 0, 93},
        {"twenty depths stop at 360", 20, 0, 0, 360},
        {"twenty short rows", 20, 10, 0, 233},
        {"a fixed height", 20, 0, 150, 150},
        {"no spans", 0, 0, 0, 93},
    };
    for (const auto& c : cases) {
        spans.clear();
        for (int32_t d = 0; d < c.depths; d++) spans.push_back(flame_case_span(d, 0, 1, "s"));
        options.row_height = c.row_height;
        options.height = c.height;
        frames(2);
        EXPECT_FLOAT_EQ(rect().h, c.want) << c.what;
    }
}

TEST_F(FlameGraph, FirstFrameShowsTheWholeExtentAndAStaleSelectionIsReset) {
    // Past the last of the seven spans, so the graph sets it to -1 and reports the change as it
    // would one made by the user.
    selected = 40;
    frame();
    EXPECT_EQ(selected, -1);
    EXPECT_TRUE(result.selection_changed);
    EXPECT_TRUE(result.view_changed);
    EXPECT_EQ(view.start, 0.0);
    EXPECT_EQ(view.end, 10.0);
    // With everything now in range, a second frame must not report changes again.
    frame();
    EXPECT_FALSE(result.selection_changed);
    EXPECT_FALSE(result.view_changed);
}

TEST_F(FlameGraph, ACallersWildScrollIsBroughtBackWithinTheRows) {
    for (float scroll : {1e30f, -5.0f, NAN}) {
        view = kiv_flame_view{0, 10, scroll};
        frames(2);
        EXPECT_FLOAT_EQ(view.scroll, 0) << scroll << ": three rows fit the plot";
    }
    // 60 less the 33 px of ruler and margins leaves 27 px of plot for 60 px of rows, so the scroll
    // can reach 33.
    options.height = 60;
    frames(2);
    view.scroll = 1e30f;
    frame();
    EXPECT_FLOAT_EQ(view.scroll, 33) << "the rows' height less the plot's";
}

TEST_F(FlameGraph, ADisabledGraphOnlyKeepsItsWindowInsideTheData) {
    frames(3);
    disabled = true;
    // The window is 8 wide and starts before the data. It is shifted, not cut, and becomes 0 to 8.
    view = kiv_flame_view{-5, 3, 0};
    frame();
    EXPECT_EQ(view.start, 0.0);
    EXPECT_EQ(view.end, 8.0);
    // The wheel, a click on a and a zoom key would each have an effect on an enabled graph; here
    // none may move the window or select.
    wheel(0, 3, KIV_MOD_CTRL, at(4, 0));
    click(at(2, 1));
    ui.key(KIV_KEY_EQUAL);
    frame();
    EXPECT_EQ(view.start, 0.0);
    EXPECT_EQ(view.end, 8.0);
    EXPECT_EQ(selected, -1);
}

TEST_F(FlameGraph, AnEmptyGraphIgnoresInputAndClearsTheSelection) {
    // A negative depth or an endless time makes a span unusable, and a graph with no usable span
    // counts as empty.
    const std::vector<std::vector<kiv_flame_span>> empties = {
        {},
        {flame_case_span(-1, 0, 1, "hidden")},
        {flame_case_span(0, 0, INFINITY, "endless")},
    };
    for (const auto& e : empties) {
        spans = e;
        // With no spans the index is past the end. With one hidden span, 0 is a valid index and
        // still has to be cleared.
        selected = spans.empty() ? 3 : 0;
        frames(3);
        EXPECT_EQ(selected, -1);
        const kiv_vec2 c = kivtest::centre_of(ctx, id());
        click(c);
        ui.key(KIV_KEY_DOWN);
        frame();
        EXPECT_EQ(selected, -1);
        EXPECT_EQ(result.hovered, -1);
        const kiv_flame_span probe = flame_case_span(0, 0, 1, nullptr);
        EXPECT_EQ(kiv_flame_graph_span_rect(ctx, id(), &probe).w, 0.0f) << "an empty graph stores no layout";
    }
}

TEST_F(FlameGraph, AFlatProfileIsShownInAMinSpanWindowAroundIt) {
    // Both spans start and end at 5, so the extent has no width to divide by. The window takes the
    // smallest span instead, 1e-8, half of it on each side of 5.
    spans = {flame_case_span(0, 5, 5, "instant"), flame_case_span(1, 5, 5, "inner")};
    frame();
    EXPECT_NEAR(view.start, 5 - 0.5e-8, 1e-12);
    EXPECT_NEAR(view.end, 5 + 0.5e-8, 1e-12);
}

TEST_F(FlameGraph, ClicksSelectAndClearRulerClicksDoNothing) {
    frames(3);
    click(at(2, 1));
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(kiv_kit_has_focus(ctx, id()));
    // 10 px below the top is in the ruler, which ends where the rows begin at 29.
    click({at(2, 0).x, rect().y + 10});
    EXPECT_EQ(selected, 1) << "a single click on the ruler";
    // Between a, which ends at 4, and b, which starts at 5.
    click(at(4.5, 1));
    EXPECT_EQ(selected, -1) << "empty space";
    click(at(1.5, 2));
    EXPECT_EQ(selected, 4) << "a1";
}

TEST_F(FlameGraph, DoubleClicksZoomToASpanAndBackToTheExtent) {
    frames(3);
    // b runs from 5 to 9. The zoom adds 5 % of its 4 units, 0.2, on each side and gives 4.8 to
    // 9.2.
    const kiv_flame_graph_result r = double_click(at(7, 1));
    EXPECT_EQ(r.zoomed, 2);
    EXPECT_EQ(selected, 2);
    settle();
    EXPECT_NEAR(view.start, 4.8, 1e-9);
    EXPECT_NEAR(view.end, 9.2, 1e-9);

    double_click({at(7, 0).x, rect().y + 10});
    settle();
    EXPECT_NEAR(view.start, 0, 1e-9) << "a double click on the ruler";
    EXPECT_NEAR(view.end, 10, 1e-9);
    EXPECT_EQ(selected, 2);

    // The caller may move the window between frames. Here a, from 0 to 4, is visible only in part
    // but can still be zoomed to: -0.2 to 4.2 is shifted to 0 to 4.4.
    view.start = 2;
    view.end = 3;
    frame();
    EXPECT_EQ(double_click(at(2.9, 1)).zoomed, 1);
    settle();
    EXPECT_NEAR(view.start, 0, 1e-9) << "a's window, 5 % before it, kept inside the extent";
    EXPECT_NEAR(view.end, 4.4, 1e-9);
}

TEST_F(FlameGraph, DragPansTheWindowAndScrollsTheRows) {
    options.height = 80; // 47 px of plot for 60 px of rows
    frames(3);
    view.start = 2;
    view.end = 6;
    frame();
    // Over main, so that a press and release taken for a click would select it and fail the last
    // check.
    const kiv_vec2 p = at(4, 0);
    ui.move(p.x, p.y);
    frame();
    ui.press();
    frame();
    const float plot_w = rect().w - 16;
    ui.move(p.x - plot_w / 4, p.y - 10);
    frame();
    // Half the plot to the left is half of the 4-unit window, so 2 to 6 becomes 4 to 8. The 20 px
    // upwards would scroll by 20, but only 13 are left to scroll.
    ui.move(p.x - plot_w / 2, p.y - 20);
    frame();
    ui.release();
    frame();
    EXPECT_NEAR(view.start, 4, 1e-4);
    EXPECT_NEAR(view.end, 8, 1e-4);
    EXPECT_NEAR(view.scroll, 13, 1e-4) << "clamped to 60 - 47";
    EXPECT_EQ(selected, -1) << "a drag is no click";
}

TEST_F(FlameGraph, WheelZoomsToBothLimitsPansAndScrolls) {
    options.min_span = 0.5;
    frames(3);
    // The zoom keeps the time under the pointer, 2.5, in its place. A window of 0.5 that contains
    // it has to lie between 2 and 3.
    const kiv_vec2 p = at(2.5, 0);
    // More steps than are needed, so that the zoom runs into its limit and stays there.
    for (int i = 0; i < 40; i++) wheel(0, 3, KIV_MOD_CTRL, p);
    EXPECT_NEAR(view.end - view.start, 0.5, 1e-9) << "stops at min_span";
    EXPECT_GT(view.start, 2.0);
    EXPECT_LT(view.end, 3.0) << "the point under the pointer stays under it";
    for (int i = 0; i < 40; i++) wheel(0, -3, KIV_MOD_CTRL, p);
    EXPECT_NEAR(view.start, 0, 1e-9) << "stops at the extent";
    EXPECT_NEAR(view.end, 10, 1e-9);

    view.start = 2;
    view.end = 4;
    frame();
    const float plot_w = rect().w - 16;
    // One wheel step pans by 40 px, which is 40 / plot_w of the 2-unit window. A positive step
    // goes back in time, and the horizontal -2 below goes 80 px forward.
    wheel(0, 1, KIV_MOD_SHIFT, at(3, 0));
    EXPECT_NEAR(view.start, 2 - 40.0 / plot_w * 2, 1e-6) << "Shift pans";
    EXPECT_TRUE(result.view_changed || view.start != 2);
    const double before = view.start;
    wheel(-2, 0, 0, at(3, 0));
    EXPECT_NEAR(view.start, before + 80.0 / plot_w * 2, 1e-6) << "a horizontal delta pans";

    options.height = 60; // 27 px of plot for 60 px of rows
    frames(2);
    const kiv_vec2 rows = {at(3, 0).x, rect().y + 40};
    // Three rows are 60 px, but the scroll ends at 60 - 27 = 33.
    wheel(0, -1, 0, rows);
    EXPECT_FLOAT_EQ(view.scroll, 33) << "three rows down, clamped";
    wheel(0, 1, 0, rows);
    EXPECT_FLOAT_EQ(view.scroll, 0);
}

TEST_F(FlameGraph, KeysWalkTheTreeZoomAndEscape) {
    frames(3);
    click(at(0.5, 0)); // main, and the focus
    ASSERT_EQ(selected, 0);
    // Each step starts from the selection the one before left, so the order matters. a2 ends after
    // a and so has no parent to go up to. Left and Right stay on the row and stop at its ends.
    const struct {
        const char* what;
        int32_t key, mods, want;
    } walk[] = {
        {"down to the first child", KIV_KEY_DOWN, 0, 1},
        {"down again", KIV_KEY_DOWN, 0, 4},
        {"right to the sibling", KIV_KEY_RIGHT, 0, 5},
        {"up from a span outliving its parent", KIV_KEY_UP, 0, 5},
        {"left", KIV_KEY_LEFT, 0, 4},
        {"up to the parent", KIV_KEY_UP, 0, 1},
        {"right across the row", KIV_KEY_RIGHT, 0, 2},
        {"down is blocked by a2, which starts before b", KIV_KEY_DOWN, 0, 2},
        {"right to the unnamed span", KIV_KEY_RIGHT, 0, 3},
        {"right at the row's end stays", KIV_KEY_RIGHT, 0, 3},
        {"Shift+Left pans instead", KIV_KEY_LEFT, KIV_MOD_SHIFT, 3},
    };
    for (const auto& w : walk) {
        ui.key(w.key, w.mods);
        frame();
        EXPECT_EQ(selected, w.want) << w.what;
    }
    EXPECT_NEAR(view.start, 0, 1e-9) << "Shift+Left is clamped at the extent";

    // A key zooms about the middle of the window by a factor of 0.8: 10 units become 8, from 1 to
    // 9. Minus undoes it exactly.
    ui.key(KIV_KEY_EQUAL);
    frame();
    EXPECT_NEAR(view.start, 1, 1e-9);
    EXPECT_NEAR(view.end, 9, 1e-9);
    ui.key(KIV_KEY_MINUS);
    frame();
    EXPECT_NEAR(view.start, 0, 1e-9);
    EXPECT_NEAR(view.end, 10, 1e-9);

    // The selected span runs from 9.5 to 10. With 5 % on each side its window is 0.55 wide and
    // would end at 10.025, so it is shifted back to 9.45 to 10.
    ui.key(KIV_KEY_ENTER);
    frame();
    EXPECT_EQ(result.zoomed, 3);
    settle();
    EXPECT_NEAR(view.start, 9.45, 1e-9) << "the window ends at the extent";
    EXPECT_NEAR(view.end, 10, 1e-9);

    // Escape undoes one thing at a time: the zoom while there is one, then the selection.
    ui.key(KIV_KEY_ESCAPE);
    settle();
    EXPECT_NEAR(view.start, 0, 1e-9) << "the first Escape zooms out";
    EXPECT_EQ(selected, 3);
    ui.key(KIV_KEY_ESCAPE);
    frame();
    EXPECT_EQ(selected, -1) << "the second clears the selection";

    ui.key(KIV_KEY_DOWN);
    frame();
    EXPECT_EQ(selected, 0) << "with no selection an arrow picks the first visible root";
}

TEST_F(FlameGraph, AKeyWalkBringsTheSpanIntoTheWindowAndItsRowIntoSight) {
    options.height = 60; // one row and a bit
    frames(3);
    click(at(0.5, 0));
    // A window that leaves b, from 5 to 9, wholly out of sight.
    view.start = 0;
    view.end = 2;
    frame();
    ui.key(KIV_KEY_DOWN);
    frame();
    ui.key(KIV_KEY_RIGHT);
    frame();
    ASSERT_EQ(selected, 2);
    EXPECT_NEAR(view.end - view.start, 2, 1e-9);
    // b is wider than the window, so its middle at 7 is put in the centre and the window keeps its
    // width of 2. The row at depth 1 ends 40 px down, and the scroll moves just far enough to show
    // its lower edge in the 27-px plot.
    EXPECT_NEAR(view.start, 6, 1e-9) << "b centred";
    EXPECT_FLOAT_EQ(view.scroll, 40 - 27);
}

TEST_F(FlameGraph, TooltipsGiveTheShareOfTheParentOrOfTheView) {
    frames(3);
    const struct {
        const char* what;
        double t;
        int32_t depth;
        // a1 takes 1 of the 4 seconds of a. a2 outlives a, so its 3 seconds are measured against
        // the 10 in view instead. Shares below ten per cent get a decimal, and durations keep
        // three digits.
        std::string want;
    } cases[] = {
        {"a share of the parent", 1.5, 2, "a1\n1.00 s \xc2\xb7 25% of a"},
        {"a parent ending early: the view", 4.5, 2, "a2\n3.00 s \xc2\xb7 30% of view"},
        {"Unnamed span, below ten per cent", 9.8, 1, "Unnamed span\n500 ms \xc2\xb7 5.0% of main"},
        {"the root", 5, 0, "main\n10.0 s \xc2\xb7 100% of view"},
    };
    for (const auto& c : cases) {
        const kiv_vec2 p = at(c.t, c.depth);
        ui.move(p.x, p.y);
        // Long enough for the tooltip's delay to pass.
        frames(90);
        EXPECT_EQ(kivtest::tooltip_text(ctx), c.want) << c.what;
        // Takes the pointer away and lets the tooltip go, so that the next case does not read the
        // old one.
        ui.move(0, 0);
        frames(5);
    }
}

// Counts the boxes of the frame in a colour.
size_t flame_boxes(const kiv_draw_data* dd, kiv_color color) {
    return kivtest::boxes_with_color(kivtest::drawn_quads(dd), color).size();
}

TEST_F(FlameGraph, SubPixelSpansMergeIntoOneSliver) {
    caller_keeps = false;
    spans.clear();
    spans.push_back(flame_case_span(0, 0, 100, "root"));
    // Each lasts 0.008 s in a window of 100 s, far less than a pixel, with gaps that are smaller
    // still. Spans are appended by depth and then by start, so they need no sorting.
    for (int i = 0; i < 300; i++) spans.push_back(flame_case_span(1, i * 0.01, i * 0.01 + 0.008, "tiny"));
    spans.push_back(flame_case_span(1, 50, 60, "wide"));
    frames(3);
    const kiv_color sliver = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                           kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 0.26f);
    const kiv_draw_data* dd = nullptr;
    // Away from the bars, so that no hover changes a fill the checks look for.
    ui.move(0, 0);
    // Called directly because frame() drops the draw data. The same label keeps the state of the
    // frames before.
    dd = ui.frame([&] { kiv_flame_graph(ctx, "profile", spans.data(), (int32_t)spans.size(), nullptr, nullptr, nullptr); });
    EXPECT_EQ(flame_boxes(dd, sliver), 1u) << "three seconds of tiny spans";
    // A span wide enough to draw keeps its ordinary fill and is not drawn into the sliver.
    kiv_span_bar plain{};
    kiv_span_style(ctx, &plain, nullptr, 0, "wide", 0, 0, 100);
    EXPECT_EQ(flame_boxes(dd, plain.fill), 1u);
}

TEST_F(FlameGraph, SpanRectanglesOfTheDrawnFrame) {
    frames(3);
    view.start = 5;
    view.end = 10;
    // The rectangles come from the drawn frame, so the new window has to be drawn before they are
    // read.
    frames(2);
    const kiv_rect r = rect();
    // Pixels per second, with 5 seconds across the plot.
    const float p = (r.w - 16) / 5;
    const kiv_rect b = kiv_flame_graph_span_rect(ctx, id(), &spans[2]);
    EXPECT_FLOAT_EQ(b.x, r.x + 8);
    EXPECT_FLOAT_EQ(b.w, 4 * p);
    EXPECT_FLOAT_EQ(b.y, r.y + 29 + 20);
    EXPECT_FLOAT_EQ(b.h, 19);
    const kiv_rect a = kiv_flame_graph_span_rect(ctx, id(), &spans[5]);
    // a2 starts at 3, 2 seconds before the window. Its rectangle is not cut at the plot's edge, so
    // callers get an x left of it.
    EXPECT_FLOAT_EQ(a.x, r.x + 8 - 2 * p) << "partly left of the window";
    // a1 ended at 2, 3 seconds before the window. A width of 0 means that no rectangle was found,
    // and the unknown id below gives the same.
    EXPECT_EQ(kiv_flame_graph_span_rect(ctx, id(), &spans[4]).w, 0.0f) << "wholly left of the clip";
    EXPECT_EQ(kiv_flame_graph_span_rect(ctx, kiv_id_hash(ctx, "other"), &spans[2]).w, 0.0f);
}

} // namespace
