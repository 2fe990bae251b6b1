// The event track: adding, picking, dragging with snapping and removing events with
// the pointer; the key walk, nudges, adds and deletes; and what the call does with the
// caller's storage (counts, capacity, unsorted, out-of-range and NaN times).
#include "support/ui.h"
#include "widgets/data/internal.h"

#include <math.h>

#include <vector>

using kivtest::Ui;

namespace {

// A 334-px track: its line is 300 px long (34 px of room for labels on the right).
struct TrackRig {
    // Declared before ctx, which is initialised from it: members are built in the order they are
    // declared.
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // The storage the track edits in place. A test may lower capacity below 8 but must not store
    // more than 8 values here.
    double times[8] = {};
    int32_t count = 0;
    int32_t capacity = 8;
    // Ten units on the 300-px line put 30 px between whole numbers, so time 5 is at dx 150.
    double t0 = 0, t1 = 10;
    kiv_event_track_options o{};
    // The result of the latest frame only; what an earlier frame reported is overwritten.
    kiv_event_track_result r{};
    kiv_rect rect{};

    TrackRig() { o.width = kiv_size_spec{KIV_SIZE_FIXED, 334}; }
    // Must use the same label as the call in frame(), or the state and item lookups find nothing.
    uint32_t id() { return kiv_id_hash(ctx, "Cues"); }
    void frame() {
        ui.frame([&] { r = kiv_event_track(ctx, "Cues", times, &count, capacity, t0, t1, &o); });
    }
    void set(std::initializer_list<double> values) {
        count = 0;
        for (double v : values) times[count++] = v;
    }
    std::vector<double> events() const { return std::vector<double>(times, times + count); }
    // Lays the track out; its rectangle.
    void settle() {
        // The pointer helpers work from this stored rectangle, so the track has to be laid out
        // before any of them is used.
        for (int i = 0; i < 3; i++) frame();
        rect = kiv_state_rect(ctx, id());
    }
    // The pointer to x + dx, y + dy, one frame.
    void at(float dx, float dy = 12) {
        // The default dy of 12 is the height of the line and its dots.
        ui.move(rect.x + dx, rect.y + dy);
        frame();
    }
    void press() {
        ui.press();
        frame();
    }
    void release() {
        ui.release();
        frame();
    }
    void key(int32_t key, int32_t mods = 0) {
        ui.key(key, mods);
        frame();
    }
    // Gives the track the keyboard focus with a click below its dots, where it adds nothing.
    void focus() {
        // 40 px down is beyond the 28 px within which a press adds an event, so the click gives
        // the focus and leaves the events alone.
        at(150, 40);
        press();
        release();
    }
    // What the track handed to its draw callback in the latest frame, or null if it pushed no
    // item.
    const kiv_event_track_data* data() {
        const kiv_item* it = kivtest::item_with_id(ctx, id());
        return it ? (const kiv_event_track_data*)it->draw_data : nullptr;
    }
};

TEST(EventTrack, AClickAddsAndTheDragSnaps) {
    TrackRig k;
    k.o.snap = 1;
    k.settle();
    // 155 px is time 5.17, which snaps to 5.
    k.at(155);
    k.press();
    EXPECT_EQ(k.events(), std::vector<double>{5});
    // The index of the new event, reported in the frame of the press and not of the release.
    EXPECT_EQ(k.r.added, 0);
    EXPECT_TRUE(k.r.changed);
    EXPECT_EQ(k.r.selected, 0);
    EXPECT_TRUE(k.r.dragging) << "an add drags at once";
    k.at(290); // 9.67 snaps to 10
    EXPECT_EQ(k.events(), std::vector<double>{10});
    EXPECT_TRUE(k.r.changed);
    EXPECT_EQ(k.ctx->cursor, KIV_CURSOR_SIZE_WE);
    k.release();
    EXPECT_FALSE(k.r.dragging);
    // The event was already at 10 before the release, so this frame changes nothing, and added is
    // back to -1.
    EXPECT_FALSE(k.r.changed);
    EXPECT_EQ(k.r.added, -1);
}

TEST(EventTrack, ADragPassesItsNeighboursAndStaysSorted) {
    TrackRig k;
    k.o.snap = 1;
    k.set({2, 4, 6});
    k.settle();
    // The event at 2 lies at 60 px, the others at 120 and 180.
    k.at(60);
    k.press();
    EXPECT_EQ(k.r.selected, 0);
    k.at(61); // within the 2-px slop: nothing moves
    EXPECT_EQ(k.events(), (std::vector<double>{2, 4, 6}));
    EXPECT_FALSE(k.r.dragging);
    // 210 px is time 7, beyond both neighbours. The dragged event goes from index 0 to 2, and the
    // selection and the drag follow it there; otherwise the next move would drag a different
    // event.
    k.at(210);
    EXPECT_EQ(k.events(), (std::vector<double>{4, 6, 7}));
    EXPECT_EQ(k.r.selected, 2);
    EXPECT_TRUE(k.r.dragging);
    EXPECT_EQ(k.data()->drag, 2);
    // The dragged dot does not count as hovered as well.
    EXPECT_EQ(k.data()->hover, -1);
}

TEST(EventTrack, HoverPicksTheNearerDotAndTheLaterOnATie) {
    struct Case {
        const char* name;
        float dx, dy;
        int32_t hover;
    };
    // Range 0..300 on a 300-px line: one unit a pixel, dots at x + 100 and x + 102.
    const Case cases[] = {
        {"nearer the first", 100.5f, 12, 0},
        {"halfway: the later", 101, 12, 1},
        {"nearer the second", 101.5f, 12, 1},
        {"11 px off still picks", 113, 12, 1},
        {"12 px off picks none", 114, 12, -1},
        {"16 px below the line", 101, 28, 1},
        {"17 px below the line", 101, 29, -1},
    };
    // Each case has a rig of its own, so no hover or selection carries over.
    for (const Case& c : cases) {
        TrackRig k;
        k.t1 = 300;
        k.set({100, 102});
        k.settle();
        k.at(c.dx, c.dy);
        ASSERT_NE(k.data(), nullptr);
        EXPECT_EQ(k.data()->hover, c.hover) << c.name;
        EXPECT_EQ(k.ctx->cursor, c.hover >= 0 ? KIV_CURSOR_HAND : KIV_CURSOR_ARROW) << c.name;
    }
}

TEST(EventTrack, DoubleClicksRemoveUnlessNoRemove) {
    for (bool no_remove : {false, true}) {
        TrackRig k;
        k.o.snap = 1;
        k.o.no_remove = no_remove;
        k.set({2, 5, 8});
        k.settle();
        // The event at 5, index 1.
        k.at(150);
        k.press();
        k.release();
        // No time passes beyond the few frames between the two presses, so this one makes a double
        // click. The removal happens on this press, without waiting for the release.
        k.press();
        if (no_remove) {
            EXPECT_EQ(k.events(), (std::vector<double>{2, 5, 8}));
            EXPECT_EQ(k.r.removed, -1);
            EXPECT_EQ(k.r.selected, 1);
            // With no_remove the second press is an ordinary one that starts a drag: 180 px is
            // time 6.
            k.at(180); // and it drags
            EXPECT_EQ(k.events()[1], 6);
        } else {
            EXPECT_EQ(k.events(), (std::vector<double>{2, 8}));
            EXPECT_EQ(k.r.removed, 1);
            EXPECT_TRUE(k.r.changed);
            // Removing with the pointer clears the selection, unlike the Delete key, which selects
            // a neighbour (see KeyEdits).
            EXPECT_EQ(k.r.selected, -1);
        }
    }
}

TEST(EventTrack, AddsRefused) {
    struct Case {
        const char* name;
        float dy;
        bool no_add;
        int32_t capacity;
        bool added;
    };
    // A press adds down to 28 px below the top, the same reach as picking a dot. Past it, or with
    // no_add set or the storage full, the press leaves the events as they are.
    const Case cases[] = {
        {"on the line", 12, false, 8, true},
        {"28 px below the top", 28, false, 8, true},
        {"29 px below the top", 29, false, 8, false},
        {"no_add", 12, true, 8, false},
        {"full", 12, false, 2, false},
    };
    for (const Case& c : cases) {
        TrackRig k;
        k.o.no_add = c.no_add;
        k.capacity = c.capacity;
        // These lie at 30 and 270 px, far enough from the press at 150 that it cannot pick one of
        // them. An added event lands between them at index 1.
        k.set({1, 9});
        k.settle();
        k.at(150, c.dy);
        k.press();
        EXPECT_EQ(k.count, c.added ? 3 : 2) << c.name;
        EXPECT_EQ(k.r.added, c.added ? 1 : -1) << c.name;
        EXPECT_EQ((bool)k.r.changed, c.added) << c.name;
    }
}

TEST(EventTrack, KeyWalk) {
    struct Step {
        int32_t key;
        int32_t selected;
    };
    // With nothing selected, Down takes the first event and Up the last. At either end the
    // selection stops and does not wrap, so Down on 2 stays 2 and Up on 0 stays 0. Escape clears
    // it.
    const Step steps[] = {
        {KIV_KEY_DOWN, 0}, {KIV_KEY_ESCAPE, -1}, {KIV_KEY_UP, 2}, {KIV_KEY_DOWN, 2}, {KIV_KEY_HOME, 0},
        {KIV_KEY_UP, 0},   {KIV_KEY_END, 2},     {KIV_KEY_DOWN, 2}, {KIV_KEY_ESCAPE, -1},
    };
    TrackRig k;
    k.set({2, 5, 8});
    k.settle();
    k.focus();
    ASSERT_EQ(k.r.selected, -1);
    for (const Step& s : steps) {
        k.key(s.key);
        EXPECT_EQ(k.r.selected, s.selected) << "key " << s.key;
        // Moving the selection is no change to the events.
        EXPECT_FALSE(k.r.changed);
    }
}

TEST(EventTrack, KeyEdits) {
    struct Case {
        const char* name;
        std::vector<double> start;
        int32_t selected;
        double snap;
        int32_t key, mods;
        std::vector<double> want;
        int32_t want_selected, added, removed;
    };
    // Without a snap the step is a hundredth of the range, 0.1 here, so Enter on 4 adds 4.1. With
    // a snap the step is the snap, and Shift makes a nudge ten times as long: 3 - 10 x 0.5 = -2,
    // clamped to 0. A nudge from 4 by 1 passes 4.5, so the event becomes index 1 and the selection
    // goes with it. After a delete the index stays and now names the next event, or falls back to
    // the new last one, or to -1 when none is left.
    const Case cases[] = {
        {"Enter adds a step after", {1, 4, 9}, 1, 0, KIV_KEY_ENTER, 0, {1, 4, 4.1, 9}, 2, 2, -1},
        {"Shift does not widen Enter's step", {1, 4, 9}, 1, 0, KIV_KEY_ENTER, KIV_MOD_SHIFT, {1, 4, 4.1, 9}, 2, 2, -1},
        {"Space with none selected adds the middle", {1, 9}, -1, 0, KIV_KEY_SPACE, 0, {1, 5, 9}, 1, 1, -1},
        {"Right nudges a hundredth", {1, 4, 9}, 1, 0, KIV_KEY_RIGHT, 0, {1, 4.1, 9}, 1, -1, -1},
        {"Shift+Left by ten snaps, clamped at t0", {3, 6}, 0, 0.5, KIV_KEY_LEFT, KIV_MOD_SHIFT, {0, 6}, 0, -1, -1},
        {"a nudge past a neighbour re-sorts", {4, 4.5}, 0, 1, KIV_KEY_RIGHT, 0, {4.5, 5}, 1, -1, -1},
        {"Delete on the last selects the new last", {2, 5, 8}, 2, 0, KIV_KEY_DELETE, 0, {2, 5}, 1, -1, 2},
        {"Backspace in the middle keeps the index", {2, 5, 8}, 1, 0, KIV_KEY_BACKSPACE, 0, {2, 8}, 1, -1, 1},
        {"Delete on the only event", {5}, 0, 0, KIV_KEY_DELETE, 0, {}, -1, -1, 0},
    };
    for (const Case& c : cases) {
        TrackRig k;
        int32_t selected = c.selected;
        k.o.selected = &selected;
        k.o.snap = c.snap;
        k.count = 0;
        for (double v : c.start) k.times[k.count++] = v;
        k.settle();
        k.focus();
        // Set again because the focus click falls on an empty place and may touch the selection;
        // the key has to start from the case's own.
        selected = c.selected;
        k.key(c.key, c.mods);
        const std::vector<double> got = k.events();
        ASSERT_EQ(got.size(), c.want.size()) << c.name;
        // Sums such as 4 + 0.1 are not exact in binary, hence the tolerance.
        for (size_t i = 0; i < got.size(); i++) EXPECT_NEAR(got[i], c.want[i], 1e-9) << c.name << " [" << i << "]";
        EXPECT_EQ(k.r.selected, c.want_selected) << c.name;
        // The selection has to come back both in the result and through the caller's pointer.
        EXPECT_EQ(selected, c.want_selected) << c.name << ": the caller's variable";
        EXPECT_EQ(k.r.added, c.added) << c.name;
        EXPECT_EQ(k.r.removed, c.removed) << c.name;
        EXPECT_TRUE(k.r.changed) << c.name;
    }
}

TEST(EventTrack, KeysRespectNoAddNoRemoveAndCapacity) {
    TrackRig k;
    k.set({2, 5});
    k.capacity = 2;
    k.settle();
    k.focus();
    // Selects the first event, so that Enter and Delete have something to work from and only the
    // limits can stop them.
    k.key(KIV_KEY_DOWN);
    k.key(KIV_KEY_ENTER);
    EXPECT_EQ(k.count, 2) << "full";
    k.o.no_remove = 1;
    k.key(KIV_KEY_DELETE);
    EXPECT_EQ(k.count, 2) << "no_remove";
    // Room again, so that no_add alone is what refuses the next add.
    k.capacity = 8;
    k.o.no_add = 1;
    k.key(KIV_KEY_SPACE);
    EXPECT_EQ(k.count, 2) << "no_add";
    EXPECT_FALSE(k.r.changed);
}

TEST(EventTrack, TheCallersStorage) {
    struct Case {
        const char* name;
        std::vector<double> start;
        int32_t count, capacity;
        double t0, t1;
        int32_t selected;
        std::vector<double> want;
        int32_t want_count, want_selected;
    };
    // The call repairs the caller's array before using it. Times are clamped into the range, a NaN
    // becomes t0, and the array is sorted with the selection following its time: selecting 7 in
    // {7, 1, 4} ends at index 2. The count is held between 0 and the capacity, and a selection
    // past the count becomes -1. A range of 2 to 2 becomes 2 to 3, so 0.5 moves to 2 and 3 stays.
    const Case cases[] = {
        {"unsorted: sorted, the selection follows its time", {7, 1, 4}, 3, 8, 0, 10, 0, {1, 4, 7}, 3, 2},
        {"out of range: clamped", {-5, 3, 15}, 3, 8, 0, 10, 1, {0, 3, 10}, 3, 1},
        {"NaN: at t0, then sorted", {4, NAN, 2}, 3, 8, 0, 10, 0, {0, 2, 4}, 3, 2},
        {"a count over capacity", {1, 2, 3}, 3, 2, 0, 10, -1, {1, 2}, 2, -1},
        {"a negative count", {1, 2, 3}, -4, 8, 0, 10, -1, {}, 0, -1},
        {"a selection past the count", {1, 2}, 2, 8, 0, 10, 5, {1, 2}, 2, -1},
        {"an empty range widens to t0 + 1", {0.5, 3}, 2, 8, 2, 2, -1, {2, 3}, 2, -1},
        {"a NaN range start counts as 0", {0.5, 3}, 2, 8, NAN, 2, -1, {0.5, 2}, 2, -1},
    };
    for (const Case& c : cases) {
        TrackRig k;
        int32_t selected = c.selected;
        k.o.selected = &selected;
        // Written straight into the array because the count in a case may disagree with the number
        // of values.
        for (size_t i = 0; i < c.start.size(); i++) k.times[i] = c.start[i];
        k.count = c.count;
        k.capacity = c.capacity;
        k.t0 = c.t0;
        k.t1 = c.t1;
        // A single frame without input: the repair is part of the call and does not wait for a
        // press or a key.
        k.frame();
        EXPECT_EQ(k.count, c.want_count) << c.name;
        const std::vector<double> got = k.events();
        EXPECT_EQ(got, c.want) << c.name;
        EXPECT_EQ(selected, c.want_selected) << c.name;
        EXPECT_EQ(k.r.selected, c.want_selected) << c.name;
        ASSERT_NE(k.data(), nullptr) << c.name;
        EXPECT_EQ(k.data()->count, c.want_count) << c.name;
        // Drawing maps times by dividing by t1 - t0, so the range must not be empty even when the
        // caller's is.
        EXPECT_LT(k.data()->t0, k.data()->t1) << c.name;
    }
}

TEST(EventTrack, NoStorageAddsNothing) {
    struct Case {
        const char* name;
        bool times;
        bool count;
        int32_t capacity;
    };
    // A missing array or a capacity below 1 leaves no place for an event, so the caller's count is
    // set to 0. With no count there is nothing to write back, and the local variable keeps its 3.
    const Case cases[] = {
        {"null times", false, true, 8},
        {"negative capacity", true, true, -1},
        {"capacity 0", true, true, 0},
        {"null count", true, false, 8},
    };
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        double times[4] = {1, 2, 3, 4};
        int32_t count = 3;
        kiv_event_track_options o{};
        o.width = kiv_size_spec{KIV_SIZE_FIXED, 334};
        kiv_event_track_result r{};
        auto body = [&] {
            r = kiv_event_track(ctx, "T", c.times ? times : nullptr, c.count ? &count : nullptr, c.capacity, 0, 10, &o);
        };
        ui.frames(3, body);
        const kiv_rect rect = kiv_state_rect(ctx, kiv_id_hash(ctx, "T"));
        // Tries both ways to add: a click on the line at time 5, then Enter with the focus that
        // the click gave.
        ui.click_point(rect.x + 150, rect.y + 12, body);
        ui.key(KIV_KEY_ENTER);
        ui.frame(body);
        EXPECT_EQ(count, c.count ? 0 : 3) << c.name;
        EXPECT_EQ(r.added, -1) << c.name;
        EXPECT_EQ(times[0], 1) << c.name << ": nothing written";
    }
}

TEST(EventTrack, ItemSizeAndAxis) {
    struct Case {
        const char* name;
        bool no_axis;
        kiv_size_spec width;
        float height;
    };
    // The axis takes 18 of the 54 px. A width left at its default is turned into one that grows to
    // fill the parent.
    const Case cases[] = {
        {"with the axis", false, {KIV_SIZE_FIXED, 200}, 54},
        {"no_axis", true, {KIV_SIZE_FIXED, 200}, 36},
        {"fit width fills", false, {}, 54},
    };
    for (const Case& c : cases) {
        TrackRig k;
        k.o.no_axis = c.no_axis;
        k.o.width = c.width;
        k.set({3});
        k.frame();
        const kiv_item* it = kivtest::item_with_id(k.ctx, k.id());
        ASSERT_NE(it, nullptr) << c.name;
        // This is the height the item asks for, which is known after one frame.
        EXPECT_FLOAT_EQ(it->height.value, c.height) << c.name;
        EXPECT_EQ(it->width.mode, c.width.mode == KIV_SIZE_FIT ? (int32_t)KIV_SIZE_GROW : c.width.mode) << c.name;
        EXPECT_EQ(k.data()->axis_shown, !c.no_axis) << c.name;
        EXPECT_EQ(it->text_direction, KIV_DIRECTION_LTR) << c.name;
        EXPECT_EQ(kiv_last_item_id(k.ctx), k.id()) << c.name;
    }
}

} // namespace
