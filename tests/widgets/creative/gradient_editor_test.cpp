// The gradient editor driven through the public pointer and key calls: a press that
// adds a stop and keeps dragging it, a drag past a neighbour, pulling a stop off, the
// arrow keys and Delete, the inspector's remove button and opacity, the selection
// rule, a full array, the colour popover and the translucent checker.
#include "support/id_oracle.h"
#include "support/ui.h"
#include "tests/widgets/creative/gradient_colors.h"
#include "widgets/creative/internal.h"

#include <math.h>

#include <vector>

using kivtest::Ui;

namespace {

using namespace gradtest;

// Plays the caller's part for one editor: it owns the stop array, count, capacity and options, and
// `res` holds what the latest frame returned. The pointer helpers each end with a frame, so a test
// can check `res` and `stops` straight after them. Call set() first, then run some frames before
// asking for a bar, track or marker position.
struct GradientRig {
    Ui ui;
    std::vector<kiv_gradient_stop> stops;
    int32_t count = 0;
    int32_t capacity = 8;
    kiv_gradient_editor_options o = {};
    float width = 600.0f;
    kiv_gradient_edit_result res = {};

    GradientRig() { kiv_ctx_set_display(ctx(), 800, 600, 1.0f); }
    kiv_ctx* ctx() const { return ui.ctx(); }
    uint32_t id() const { return kiv_id_hash(ui.ctx(), "grad"); }
    // The id comes from the stop's index, not from the stop itself. When a re-sort moves a stop
    // from index 1 to 2, its focus and drag have to move to another id, which several tests check.
    uint32_t stop_id(int32_t i) const { return kivtest::index_id_oracle(id() ^ 0x811cf792u ^ 0x811C9DC5u, i); }
    void set(std::vector<kiv_gradient_stop> s, int32_t cap) {
        stops = s;
        count = (int32_t)s.size();
        capacity = cap;
        // One element more than the larger of capacity and count, so even zero stops with capacity
        // 0 give the editor a real array pointer. That keeps the "no stops" case apart from the
        // null array case.
        stops.resize((size_t)std::max(cap, count) + 1);
    }
    void body() {
        kiv_box_options col{};
        col.width = {KIV_SIZE_FIXED, width};
        kiv_column_begin(ctx(), &col);
        res = kiv_gradient_editor(ctx(), "grad", stops.data(), &count, capacity, &o);
        kiv_item_parent_pop(ctx());
    }
    void frame() {
        ui.frame([&] { body(); });
    }
    void frames(int n) {
        ui.frames(n, [&] { body(); });
    }
    kiv_rect bar() { return kiv_state_rect(ctx(), id() ^ 0x7a3bu); }
    kiv_rect track() { return kiv_state_rect(ctx(), id() ^ 0x7ac4u); }
    // Maps a stop position from 0 to 1 onto the bar's width at mid height, so a press at
    // on_bar(0.3f) should give a stop at 0.3.
    kiv_vec2 on_bar(float f) {
        const kiv_rect b = bar();
        return {b.x + f * b.w, b.y + b.h * 0.5f};
    }
    // The middle of stop i's marker.
    kiv_vec2 marker(int32_t i) { return kivtest::centre_of(ctx(), stop_id(i)); }
    // The pointer gets a frame of its own at the point before the button goes down. `res` then
    // belongs to the press frame, the one in which `added` is reported.
    void press_at(kiv_vec2 p) {
        ui.move(p.x, p.y);
        frame();
        ui.press();
        frame();
    }
    // Sends only a move, so the button must still be down from press_at().
    void drag_to(kiv_vec2 p) {
        ui.move(p.x, p.y);
        frame();
    }
    void release() {
        ui.release();
        frame();
    }
    // Tab until stop i holds the keyboard focus.
    void tab_to(int32_t i) {
        // Focus is tested before each Tab, so nothing is sent if the stop already has it. The
        // limit of 20 turns an unreachable stop into a failure instead of an endless loop.
        for (int n = 0; n < 20 && kiv_focus_id(ctx()) != stop_id(i); n++) {
            ui.key(KIV_KEY_TAB);
            frame();
        }
        ASSERT_EQ(kiv_focus_id(ctx()), stop_id(i));
    }
    // Null when the frame has no item with the track's id, so callers assert on it before reading.
    const kiv_gradient_stops_data* track_data() {
        const kiv_item* it = kivtest::item_with_id(ctx(), id() ^ 0x7ac4u);
        return it ? (const kiv_gradient_stops_data*)it->draw_data : nullptr;
    }
    const kiv_gradient_bar_data* bar_data() {
        const kiv_item* it = kivtest::item_with_id(ctx(), id() ^ 0x7a3bu);
        return it ? (const kiv_gradient_bar_data*)it->draw_data : nullptr;
    }
    // The popup's id is built in two steps, from the editor's id to the picker's and from that to
    // the popup's. A popup that has no entry yet counts as closed.
    bool popover_open() {
        const uint32_t picker = kivtest::id_oracle(id(), "##color");
        const kiv_popup* p = kiv_popup_lookup(ctx(), picker ^ 0xc010eu, 0);
        return p && p->open;
    }
};

TEST(GradientEditor, APressOnTheBarAddsTheShownColourAndKeepsDragging) {
    GradientRig g;
    // Capacity 4 leaves room for exactly the two stops added here, one through the bar and one
    // through the track.
    g.set({{0.0f, kBlack}, {1.0f, kWhite}}, 4);
    g.frames(3);
    g.press_at(g.on_bar(0.3f));
    EXPECT_EQ(g.res.added, 1);
    EXPECT_TRUE(g.res.changed);
    ASSERT_EQ(g.count, 3);
    EXPECT_FLOAT_EQ(g.stops[1].pos, 0.3f);
    // Black to white at 0.3 is 0.3 x 255 = 76.5 per channel, rounded to 77, which is 0x4D.
    EXPECT_EQ(g.stops[1].color, 0xFF4D4D4Du) << "grey 77: the bar looks unchanged";
    EXPECT_EQ(g.res.selected, 1);
    EXPECT_EQ(kiv_focus_id(g.ctx()), g.stop_id(1));
    g.drag_to(g.on_bar(0.5f));
    EXPECT_NEAR(g.stops[1].pos, 0.5f, 1e-4f) << "the same press drags the new stop";
    // `added` describes a single frame: it is back to -1 here although the press that added the
    // stop is still held.
    EXPECT_EQ(g.res.added, -1);
    g.release();
    EXPECT_EQ(g.count, 3);
    EXPECT_EQ(g.res.selected, 1);
    EXPECT_FALSE(g.res.changed);
    // The empty track adds as well.
    const kiv_rect t = g.track();
    // Two pixels above the track's lower edge. With stops at 0, 0.5 and 1, a new one at 0.8 sorts
    // in at index 2.
    g.press_at({g.on_bar(0.8f).x, t.y + t.h - 2.0f});
    EXPECT_EQ(g.res.added, 2);
    EXPECT_EQ(g.count, 4);
    g.release();
}

TEST(GradientEditor, DraggingPastANeighbourResortsAndKeepsTheDrag) {
    GradientRig g;
    g.set({{0.0f, kRed}, {0.4f, kGreen}, {0.6f, kBlue}, {1.0f, kWhite}}, 4);
    g.frames(3);
    g.press_at(g.marker(1));
    EXPECT_EQ(g.res.selected, 1);
    g.drag_to(g.on_bar(0.8f));
    EXPECT_EQ(g.stops[2].color, kGreen) << "the green stop moved past blue";
    EXPECT_NEAR(g.stops[2].pos, 0.8f, 1e-3f);
    EXPECT_EQ(g.stops[1].color, kBlue);
    EXPECT_EQ(g.res.selected, 2);
    EXPECT_EQ(kiv_kit_active(g.ctx()), g.stop_id(2)) << "the drag goes on under the new id";
    // A second move shows that the drag really changed hands: had index 1 stayed active, blue
    // would move now instead of green.
    g.drag_to(g.on_bar(0.9f));
    EXPECT_NEAR(g.stops[2].pos, 0.9f, 1e-3f);
    g.release();
    EXPECT_EQ(g.res.selected, 2);
    EXPECT_EQ(kiv_focus_id(g.ctx()), g.stop_id(2)) << "the focus followed the stop";
}

TEST(GradientEditor, PullingOffRemovesAStopOnlyAboveTwo) {
    struct Case {
        const char* what;
        std::vector<kiv_gradient_stop> stops;
        int32_t count_after;
    };
    const Case cases[] = {
        {"three stops: pulled off and removed", {{0.0f, kRed}, {0.5f, kGreen}, {1.0f, kBlue}}, 2},
        {"two stops: a normal drag", {{0.0f, kRed}, {0.5f, kGreen}}, 2},
    };
    for (const Case& c : cases) {
        GradientRig g;
        g.set(c.stops, 4);
        g.frames(3);
        const kiv_vec2 m = g.marker(1);
        g.press_at(m);
        const kiv_rect t = g.track();
        // The 30 pixels sideways tell the two cases apart: a normal drag raises the position,
        // while a pulled stop must ignore them.
        g.drag_to({m.x + 30.0f, t.y + t.h + 40.0f});
        const kiv_gradient_stops_data* d = g.track_data();
        ASSERT_NE(d, nullptr);
        if (c.stops.size() > 2) {
            EXPECT_EQ(d->pulled_off, 1) << c.what;
            // The offset runs from the track's middle to the pointer: 40 pixels below the lower
            // edge plus half the track's height.
            EXPECT_FLOAT_EQ(d->pull_offset, 40.0f + t.h * 0.5f) << c.what;
            EXPECT_FLOAT_EQ(g.stops[1].pos, 0.5f) << "a pulled stop keeps its place";
        } else {
            EXPECT_EQ(d->pulled_off, -1) << c.what;
            EXPECT_GT(g.stops[1].pos, 0.5f) << c.what;
        }
        g.release();
        EXPECT_EQ(g.count, c.count_after) << c.what;
        if (c.stops.size() > 2) {
            // The stop stays in the array while it is pulled and is gone after the release. Blue
            // then slides from index 2 to 1, so the selection keeps its number but names another
            // stop.
            EXPECT_EQ(g.res.removed, 1);
            EXPECT_EQ(g.stops[1].color, kBlue);
            EXPECT_EQ(g.res.selected, 1);
        }
    }
}

TEST(GradientEditor, ArrowsNudgeTheFocusedStopAndDeleteRemovesIt) {
    GradientRig g;
    // The last stop starts 0.005 short of the end, so the first Right must land on 1 exactly and
    // the second has nothing left to change.
    g.set({{0.0f, kRed}, {0.5f, kGreen}, {0.995f, kBlue}}, 4);
    g.frames(3);
    g.tab_to(2);
    g.ui.key(KIV_KEY_RIGHT);
    g.frame();
    EXPECT_FLOAT_EQ(g.stops[2].pos, 1.0f);
    EXPECT_TRUE(g.res.changed);
    g.ui.key(KIV_KEY_RIGHT);
    g.frame();
    EXPECT_FLOAT_EQ(g.stops[2].pos, 1.0f) << "no further than the end";
    EXPECT_FALSE(g.res.changed);
    g.ui.key(KIV_KEY_LEFT, KIV_MOD_SHIFT);
    g.frame();
    EXPECT_NEAR(g.stops[2].pos, 0.999f, 1e-6f) << "Shift: a thousandth";
    // Moving by keys past a neighbour takes the focus along; onto an equal position
    // it stays on its side.
    g.tab_to(1);
    // Green has to get from 0.5 past blue at 0.999 and on to 1. Presses left over once it is there
    // must do nothing.
    for (int i = 0; i < 55; i++) {
        g.ui.key(KIV_KEY_RIGHT);
        g.frame();
    }
    EXPECT_EQ(g.stops[2].color, kGreen);
    EXPECT_FLOAT_EQ(g.stops[2].pos, 1.0f);
    EXPECT_EQ(kiv_focus_id(g.ctx()), g.stop_id(2));
    EXPECT_EQ(g.res.selected, 2);
    g.ui.key(KIV_KEY_DELETE);
    g.frame();
    EXPECT_EQ(g.count, 2);
    EXPECT_EQ(g.res.removed, 2);
    EXPECT_EQ(g.stops[1].color, kBlue);
    EXPECT_EQ(g.res.selected, 1) << "the new last stop";
    EXPECT_EQ(kiv_focus_id(g.ctx()), g.stop_id(1)) << "the focus follows to the selected stop";
    g.ui.key(KIV_KEY_BACKSPACE);
    g.frame();
    EXPECT_EQ(g.count, 2) << "two stops always remain";
    EXPECT_EQ(g.res.removed, -1);
}

TEST(GradientEditor, TheRemoveButtonIsDisabledBelowThreeStops) {
    GradientRig g;
    g.set({{0.0f, kRed}, {0.5f, kGreen}, {1.0f, kBlue}}, 4);
    int32_t selected = 2;
    g.o.selected = &selected;
    g.frames(3);
    // The button holds the remove glyph.
    uint32_t bid = 0;
    // The glyph is a text item inside the button, so the id to click is that of its parent. If
    // nothing matches, `bid` stays 0 and the assert below stops the test.
    for (const kiv_item* it : kivtest::items(g.ctx()))
        if (kivtest::text_of(it) == "\xee\x86\x8e" && it->parent >= 0) bid = (uint32_t)kiv_item_at(g.ctx(), it->parent)->id;
    ASSERT_NE(bid, 0u);
    g.ui.click_through(bid, [&] { g.body(); });
    EXPECT_EQ(g.count, 2);
    EXPECT_EQ(selected, 1) << "the new last stop";
    g.ui.click_through(bid, [&] { g.body(); });
    EXPECT_EQ(g.count, 2) << "disabled at two stops";
}

TEST(GradientEditor, OpacityAndLocationScrubsEditTheSelectedStop) {
    GradientRig g;
    g.set({{0.0f, kRed}, {0.5f, kGreen}, {0.8f, kBlue}, {1.0f, kWhite}}, 5);
    int32_t selected = 1;
    g.o.selected = &selected;
    g.frames(3);
    const uint32_t opacity = kivtest::id_oracle(g.id(), "Opacity");
    // The click turns the field to text entry; the typed number is then committed with Enter.
    // Location below goes the same way.
    g.ui.click_through(opacity, [&] { g.body(); });
    g.frame();
    kiv_input_text(g.ctx(), "50");
    g.frame();
    g.ui.key(KIV_KEY_ENTER);
    g.frame();
    EXPECT_EQ(g.stops[1].color >> 24, 128u) << "2.55 x 50 + 0.5";
    // Opacity may touch only the top byte, the alpha; the colour bytes must come through
    // unchanged.
    EXPECT_EQ(g.stops[1].color & 0xFFFFFFu, kGreen & 0xFFFFFFu);
    const uint32_t location = kivtest::id_oracle(g.id(), "Location");
    g.ui.click_through(location, [&] { g.body(); });
    g.frame();
    kiv_input_text(g.ctx(), "90");
    g.frame();
    g.ui.key(KIV_KEY_ENTER);
    g.frame();
    EXPECT_EQ(g.stops[1].color, kBlue) << "location 90 re-sorted the stop";
    // 90 percent is 0.9, between blue at 0.8 and white at 1, so green moves from index 1 to 2 and
    // the caller's `selected` follows it.
    EXPECT_FLOAT_EQ(g.stops[2].pos, 0.9f);
    EXPECT_EQ(selected, 2);
    // The translucent stop puts a checker under the bar and a 2 x 2 checker in its swatch.
    g.frame();
    const kiv_gradient_bar_data* bar = g.bar_data();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->translucent, 1);
    const kiv_gradient_stops_data* d = g.track_data();
    ASSERT_NE(d, nullptr);
    const std::vector<kivtest::DrawnQuad> quads = kivtest::drawn_quads(kiv_draw_data_get(g.ctx()));
    int32_t cells = 0;
    // The size picks out the swatch's 5 x 5 cells from the bar's checker, which shares the colour.
    // A 2 x 2 checker has two cells of it.
    for (const kivtest::DrawnQuad& q : kivtest::boxes_with_color(quads, d->checker_cell))
        if (fabsf(q.w - 5.0f) < 0.01f && fabsf(q.h - 5.0f) < 0.01f) cells++;
    EXPECT_EQ(cells, 2);
    EXPECT_GT(kivtest::boxes_with_color(quads, d->checker_cell).size(), 20u) << "the bar's checker";
}

TEST(GradientEditor, SelectionRuleAndAFullArray) {
    struct Case {
        const char* what;
        int32_t selected, count;
        int32_t want;
    };
    const Case cases[] = {
        {"-1 with four stops reads as 0", -1, 4, 0},
        {"past the end reads as 0", 9, 4, 0},
        {"in range stays", 3, 4, 3},
        {"no stops: none", 2, 0, -1},
    };
    for (const Case& c : cases) {
        GradientRig g;
        std::vector<kiv_gradient_stop> s;
        for (int32_t i = 0; i < c.count; i++) s.push_back({(float)i / 4.0f, kRed});
        // Capacity equals count here, so the empty case also has capacity 0.
        g.set(s, c.count);
        int32_t selected = c.selected;
        g.o.selected = &selected;
        g.frame();
        // The corrected index must reach the caller's variable as well as the result, and within
        // the first frame.
        EXPECT_EQ(selected, c.want) << c.what;
        EXPECT_EQ(g.res.selected, c.want) << c.what;
    }
    GradientRig full;
    full.set({{0.0f, kBlack}, {1.0f, kWhite}}, 2);
    full.frames(3);
    full.press_at(full.on_bar(0.5f));
    EXPECT_EQ(full.count, 2) << "no room to add";
    EXPECT_EQ(full.res.added, -1);
    full.release();
    // Without an array or a count nothing is drawn or added.
    GradientRig empty;
    empty.frames(3);
    empty.ui.move(empty.on_bar(0.5f).x, empty.on_bar(0.5f).y);
    empty.ui.press();
    // The earlier frames only gave the bar a place to press on. Capacity is still 8, so a stated
    // capacity alone must not lead to a stop being added.
    empty.ui.frame([&] { empty.res = kiv_gradient_editor(empty.ctx(), "grad", nullptr, nullptr, 8, nullptr); });
    EXPECT_EQ(empty.res.added, -1);
    EXPECT_EQ(empty.res.selected, -1);
}

TEST(GradientEditor, DoubleClickOrEnterOpensTheColourPopover) {
    GradientRig g;
    g.set({{0.0f, kRed}, {0.5f, kGreen}, {1.0f, kBlue}}, 4);
    g.frames(3);
    const kiv_vec2 m = g.marker(1);
    g.ui.move(m.x, m.y);
    g.frame();
    // Each press and release gets its own frame at an unmoved pointer, so the pair reads as a
    // double click and not as a drag.
    for (int i = 0; i < 2; i++) {
        g.ui.press();
        g.frame();
        g.ui.release();
        g.frame();
    }
    EXPECT_TRUE(g.popover_open());
    EXPECT_EQ(g.count, 3) << "a double click on a marker adds nothing";
    g.ui.key(KIV_KEY_ESCAPE);
    g.frames(2);
    EXPECT_FALSE(g.popover_open());
    // The double click worked on stop 1; going to stop 2 shows that Enter opens the popover for
    // the focused stop and that the selection went with it.
    g.tab_to(2);
    g.ui.key(KIV_KEY_ENTER);
    g.frames(2);
    EXPECT_TRUE(g.popover_open());
    EXPECT_EQ(g.res.selected, 2);
}

} // namespace
