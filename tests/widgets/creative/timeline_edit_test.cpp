// The timeline's editing gestures through the frame record the editor fills each call:
// key insertion, key and clip presses with their modifiers, deferred selection, key
// drags with snapping and re-sorting, marquees, clip moves and resizes, loop handles,
// scrubbing, the header toggles; and the group move and deletion on their own.
#include "support/harness.h"
#include "widgets/creative/curve_keys.h"
#include "widgets/creative/internal.h"

#include <gtest/gtest.h>

#include <math.h>
#include <vector>

namespace {

kiv_timeline_clip clip_at(float start, float end, float offset = 0, uint8_t selected = 0) {
    return kiv_timeline_clip{start, end, offset, nullptr, selected};
}

// The caller's side of an editor and the frames of its calls. The widget is 1204 x 300
// at (0, 0): a full header of 184 px, the time axis from x = 194 over 1000 px, so the
// view 0..10 s shows 100 px a second; rows of 26 px from y = 29.
class Rig {
public:
    // The options go through the same normalisation as a caller's would, so the row height and
    // other values left at zero get their defaults before frame() uses them.
    Rig() {
        kiv_timeline_editor_options o{};
        o.start = 0;
        o.end = 10;
        o.fps = 30;
        range = kiv_timeline_normalize(&o, 0);
        result = kiv_timeline_result_init();
    }

    // A track; keys fill an array of `capacity` (at least their count) with flags when
    // asked. Returns its index.
    int32_t add(int32_t depth, std::vector<kiv_curve_key> k, int32_t capacity = -1, bool with_flags = true,
                std::vector<kiv_timeline_clip> c = {}) {
        // Only the counts are set here. The key, flag and clip pointers are filled in by frame(),
        // because adding another track may move the storage.
        kiv_timeline_track t{};
        t.depth = depth;
        t.key_count = (int32_t)k.size();
        t.key_capacity = capacity < 0 ? (int32_t)k.size() : capacity;
        t.clip_count = (int32_t)c.size();
        // The array really is as long as the stated capacity, so an insertion has room to shift
        // keys. The flags get the same length, as they shift along with the keys.
        k.resize((size_t)t.key_capacity);
        keys.push_back(k);
        flags.push_back(with_flags ? std::vector<uint8_t>(k.size(), 0) : std::vector<uint8_t>());
        clips.push_back(c);
        tracks.push_back(t);
        return (int32_t)tracks.size() - 1;
    }

    // x of time t and y of the middle of visible row r, in the default view.
    static float X(double t) { return (float)(194 + t * 100); }
    static float Y(int32_t r) { return 29.0f + 26.0f * (float)r + 13.0f; }

    // Builds the record anew for each call, as an editor does each frame: the pointers, the
    // visible rows and the layout are derived again from the rig's members. What lasts between
    // calls is what the record points to, such as the state, view, time and selection.
    kiv_timeline_frame frame(float x, float y, uint32_t mods, bool double_click) {
        for (size_t i = 0; i < tracks.size(); i++) {
            // An empty array is passed as null. A track without flags, or with no key capacity at
            // all, therefore reaches the editor with a null selection pointer.
            tracks[i].keys = keys[i].empty() ? nullptr : keys[i].data();
            tracks[i].selected = flags[i].empty() ? nullptr : flags[i].data();
            tracks[i].clips = clips[i].empty() ? nullptr : clips[i].data();
        }
        // One entry more than there are tracks, so the arrays have an element to point at even
        // when the rig has no track.
        rows.assign(tracks.size() + 1, -1);
        ends.assign(tracks.size() + 1, 0);
        kiv_timeline_frame f{};
        f.tracks = tracks.empty() ? nullptr : tracks.data();
        f.track_count = (int32_t)tracks.size();
        f.row_count = kiv_timeline_flatten(f.tracks, f.track_count, rows.data(), ends.data(), nullptr);
        f.rows = rows.data();
        f.subtree_end = ends.data();
        f.geo = kiv_timeline_layout(rect, range.row_height, track_width, toggles);
        f.view = &view;
        f.pps = kiv_timeline_pps(f.geo, view);
        f.range = range;
        f.time = &time;
        // Without a loop region both pointers stay null from the zero initialisation, which is how
        // the editor learns that there are no handles to hit.
        if (loop) {
            f.loop_in = &loop_in;
            f.loop_out = &loop_out;
        }
        f.selected_track = &current_track;
        f.selected_key = &current_key;
        f.pointer_x = x;
        f.pointer_y = y;
        f.mods = mods;
        f.double_click = double_click ? 1 : 0;
        f.free_drag = free_drag ? 1 : 0;
        f.state = &state;
        f.result = &result;
        // -1 means no cursor was asked for; the gesture code overwrites it when it wants one.
        f.cursor = -1;
        return f;
    }

    // The press frame: the press, then the drag update the same call runs.
    void press(float x, float y, uint32_t mods = 0, bool double_click = false) {
        // The result is cleared at the start of each call, so after press(), drag() or release()
        // it tells what that one call did and nothing accumulates.
        result = kiv_timeline_result_init();
        last = frame(x, y, mods, double_click);
        kiv_timeline_press(&last);
        // Running the update in the press frame matters for gestures that act at once: a scrub
        // moves the time on the press itself, before the pointer has moved.
        kiv_timeline_drag_update(&last);
    }
    void drag(float x, float y, uint32_t mods = 0) {
        result = kiv_timeline_result_init();
        last = frame(x, y, mods, false);
        kiv_timeline_drag_update(&last);
    }
    // No drag update runs here, so the release position does not move anything; a test has to drag
    // to the final place first.
    void release(float x, float y) {
        result = kiv_timeline_result_init();
        last = frame(x, y, 0, false);
        kiv_timeline_release(&last);
    }
    // The modifiers reach the press only; the release is always made without any.
    void click(float x, float y, uint32_t mods = 0) {
        press(x, y, mods);
        release(x, y);
    }

    // Cut to the key count, because the flag array is as long as the capacity. Not to be called
    // for a track added without flags, whose vector is empty.
    std::vector<uint8_t> selection(int32_t t) const {
        return std::vector<uint8_t>(flags[(size_t)t].begin(), flags[(size_t)t].begin() + tracks[(size_t)t].key_count);
    }
    std::vector<float> times(int32_t t) const {
        std::vector<float> out;
        for (int32_t i = 0; i < tracks[(size_t)t].key_count; i++) out.push_back(keys[(size_t)t][(size_t)i].x);
        return out;
    }

    std::vector<kiv_timeline_track> tracks;
    std::vector<std::vector<kiv_curve_key>> keys;
    std::vector<std::vector<uint8_t>> flags;
    std::vector<std::vector<kiv_timeline_clip>> clips;
    std::vector<int32_t> rows, ends;
    kiv_timeline_range range;
    kiv_timeline_view view{0, 10, 0};
    kiv_timeline_state state{};
    kiv_timeline_edit_result result;
    // The record of the latest call, kept because some answers, such as the cursor and
    // rows_changed, are written into the frame and not into the result.
    kiv_timeline_frame last{};
    kiv_rect rect{0, 0, 1204, 300};
    // 0 asks for the automatic header width, which is 184 px at the default widget width and the
    // compact header in a narrow widget.
    float track_width = 0;
    int toggles = 1;
    float time = 0, loop_in = 2, loop_out = 6;
    bool loop = false, free_drag = false;
    int32_t current_track = -1, current_key = -1;
};

// An insertion must not change what the curve shows more than needed: the new key takes the old
// curve's value at its time and continues the mode of the key before it. A free key is followed by
// a smooth one, and so is an insertion with no key before it.
TEST(TimelineInsert, OnTheCurveAtTheSnappedTime) {
    struct Case {
        const char* what;
        std::vector<kiv_curve_key> keys;
        double at;
        bool free_drag;
        float x, y; // y not a number: the old curve's value there
        uint8_t mode;
        int32_t index;
    };
    // 1.01 s is 30.3 frames, which rounds to frame 30 and so to 1.0 s; halfway along the line from
    // 0 to 10 the value is 5. Unsnapped, 1.01 s gives 5.05. Before the first key the curve holds
    // that key's value, hence the 4 at 0.5 s.
    const Case cases[] = {
        {"after a linear key", {key_at(0, 0, KIV_CURVE_LINEAR), key_at(2, 10)}, 1.01, false, 1.0f, 5.0f,
         KIV_CURVE_LINEAR, 1},
        {"after a step key", {key_at(0, 0, KIV_CURVE_STEP), key_at(2, 10)}, 1.01, false, 1.0f, 0.0f, KIV_CURVE_STEP, 1},
        {"after a smooth key", {key_at(0, 0), key_at(2, 10)}, 1.01, false, 1.0f, 5.0f, KIV_CURVE_SMOOTH, 1},
        {"after a free key", {key_at(0, 0, KIV_CURVE_FREE), key_at(2, 10)}, 1.01, false, 1.0f, NAN,
         KIV_CURVE_SMOOTH, 1},
        {"without snapping", {key_at(0, 0, KIV_CURVE_LINEAR), key_at(2, 10)}, 1.01, true, 1.01f, 5.05f,
         KIV_CURVE_LINEAR, 1},
        {"before the first key", {key_at(1, 4, KIV_CURVE_LINEAR), key_at(2, 10)}, 0.5, false, 0.5f, 4.0f,
         KIV_CURVE_SMOOTH, 0},
        {"on an empty track", {}, 3.0, false, 3.0f, 0.0f, KIV_CURVE_SMOOTH, 0},
        {"left of the range: clamped", {key_at(2, 1)}, -0.05, false, 0.0f, 1.0f, KIV_CURVE_SMOOTH, 0},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.free_drag = c.free_drag;
        int32_t t = rig.add(0, c.keys, 5);
        int32_t old = (int32_t)c.keys.size();
        // An old key starts out selected, so the comparison below also proves that the insertion
        // takes the selection away from it.
        if (old > 0) rig.flags[0][(size_t)old - 1] = 1;
        rig.press(Rig::X(c.at), Rig::Y(0), 0, true);
        ASSERT_EQ(rig.tracks[0].key_count, old + 1) << c.what;
        const kiv_curve_key& k = rig.keys[0][(size_t)c.index];
        EXPECT_NEAR(k.x, c.x, 1e-5) << c.what;
        // The curve is evaluated on the case's own keys, which the rig copied and the insertion
        // did not touch.
        float y = isnan(c.y) ? kiv_curve_eval(c.keys.data(), old, c.x) : c.y;
        EXPECT_NEAR(k.y, y, 1e-4) << c.what;
        EXPECT_EQ(k.mode, c.mode) << c.what;
        EXPECT_EQ(k.in_dx, 0);
        EXPECT_EQ(k.out_dy, 0);
        std::vector<uint8_t> want((size_t)old + 1, 0);
        want[(size_t)c.index] = 1;
        EXPECT_EQ(rig.selection(0), want) << c.what;
        EXPECT_EQ(rig.result.inserted_track, t);
        EXPECT_EQ(rig.result.inserted_key, c.index);
        EXPECT_EQ(rig.result.changed, 1);
        EXPECT_EQ(rig.result.selection_changed, 1);
        EXPECT_EQ(rig.current_track, t);
        EXPECT_EQ(rig.current_key, c.index);
        // The gesture stays in the plain pressed mode and does not turn into a key drag.
        EXPECT_EQ(rig.state.mode, KIV_TIMELINE_PRESSED) << c.what;
    }
}

TEST(TimelineInsert, NearbyKeysFullArraysLocksAndMissingFlags) {
    // Zoomed to 500 px a second, a frame is 16.7 px: a double click 8 px beside a key
    // misses it (7 px) yet snaps onto its time.
    struct Case {
        const char* what;
        float existing;
        int32_t hit;
    };
    // The double click is 8 px, or 0.016 s, after the key: about 30.5 frames, just under the half,
    // so it snaps back to 1.0 s. The existing time may differ from that by a rounding error in
    // either direction and must still count as the same key.
    const Case reuse[] = {
        {"the key at the snapped time", 1.0f, 1},
        {"a key just after it", 1.000005f, 1},
        {"a key just before it", 0.999995f, 1},
    };
    for (const Case& c : reuse) {
        Rig rig;
        rig.view = kiv_timeline_view{0, 2, 0};
        // Capacity 8 leaves room for more keys, so the unchanged count comes from reusing the key
        // and not from a full array.
        rig.add(0, {key_at(0.5f), key_at(c.existing), key_at(1.5f)}, 8);
        rig.flags[0][0] = 1;
        rig.press(194 + c.existing * 500 + 8, Rig::Y(0), 0, true);
        EXPECT_EQ(rig.tracks[0].key_count, 3) << c.what;
        EXPECT_EQ(rig.selection(0), (std::vector<uint8_t>{0, 1, 0})) << c.what;
        EXPECT_EQ(rig.current_key, c.hit) << c.what;
        // Picking an existing key moves the selection but is no edit: no inserted key is reported
        // and nothing is marked as changed.
        EXPECT_EQ(rig.result.inserted_key, -1) << c.what;
        EXPECT_EQ(rig.result.changed, 0) << c.what;
    }
    {
        Rig rig; // full: refused silently
        rig.add(0, {key_at(1), key_at(3)}, 2);
        rig.flags[0][1] = 1;
        rig.press(Rig::X(2), Rig::Y(0), 0, true);
        EXPECT_EQ(rig.tracks[0].key_count, 2);
        // The refusal comes before the selection is touched, so the key selected earlier stays
        // selected.
        EXPECT_EQ(rig.selection(0), (std::vector<uint8_t>{0, 1}));
        EXPECT_EQ(rig.result.changed, 0);
        EXPECT_EQ(rig.state.mode, KIV_TIMELINE_PRESSED);
    }
    {
        Rig rig; // locked: a marquee starts, nothing is inserted
        rig.add(0, {key_at(1)}, 4);
        rig.tracks[0].locked = 1;
        rig.press(Rig::X(2), Rig::Y(0), 0, true);
        EXPECT_EQ(rig.tracks[0].key_count, 1);
        EXPECT_EQ(rig.state.mode, KIV_TIMELINE_MARQUEE);
        EXPECT_EQ(rig.result.inserted_key, -1);
    }
    {
        Rig rig; // no selection flags: inserted and reported, no flag written
        // Room for four keys but no flag array: the insertion has to shift the keys without trying
        // to shift flags.
        rig.add(0, {key_at(1), key_at(3)}, 4, false);
        rig.press(Rig::X(2), Rig::Y(0), 0, true);
        EXPECT_EQ(rig.times(0), (std::vector<float>{1, 2, 3}));
        EXPECT_EQ(rig.result.inserted_track, 0);
        EXPECT_EQ(rig.result.inserted_key, 1);
        EXPECT_EQ(rig.current_key, 1);
        EXPECT_EQ(rig.result.selection_changed, 0);
    }
    {
        Rig rig; // a single click on empty body starts a marquee
        rig.add(0, {key_at(1)}, 4);
        rig.press(Rig::X(2), Rig::Y(0));
        EXPECT_EQ(rig.tracks[0].key_count, 1);
        EXPECT_EQ(rig.state.mode, KIV_TIMELINE_MARQUEE);
    }
}

// The press lands on the middle of three keys, at index 1. The table shows which modifier changes
// which flag, whether a drag may follow, and when the change has to wait for the release.
TEST(TimelinePressKey, ModifiersLocksAndFlags) {
    struct Case {
        const char* what;
        uint32_t mods;
        std::vector<uint8_t> before, after;
        int32_t mode, current_key;
        // Set when a plain press hits a key that is already selected. Reducing the selection at
        // once would break up a group the user is about to drag, so it waits until the release
        // shows that no drag took place.
        uint8_t deferred;
        bool locked = false, no_flags = false;
    };
    // Taking a key out of the selection leaves nothing to drag, so the mode is only pressed and
    // the current key becomes none. A locked track and one without flags still make the key
    // current but start no drag either.
    const Case cases[] = {
        {"plain on an unselected key", 0, {1, 0, 1}, {0, 1, 0}, KIV_TIMELINE_DRAG_KEYS, 1, 0},
        {"plain on a selected key defers", 0, {1, 1, 0}, {1, 1, 0}, KIV_TIMELINE_DRAG_KEYS, 1, 1},
        {"Shift adds", KIV_MOD_SHIFT, {1, 0, 0}, {1, 1, 0}, KIV_TIMELINE_DRAG_KEYS, 1, 0},
        {"Ctrl adds", KIV_MOD_CTRL, {1, 0, 0}, {1, 1, 0}, KIV_TIMELINE_DRAG_KEYS, 1, 0},
        {"Ctrl removes", KIV_MOD_CTRL, {1, 1, 0}, {1, 0, 0}, KIV_TIMELINE_PRESSED, -1, 0},
        {"Ctrl+Shift acts as Ctrl", KIV_MOD_CTRL | KIV_MOD_SHIFT, {0, 1, 0}, {0, 0, 0}, KIV_TIMELINE_PRESSED, -1, 0},
        {"locked: only current", 0, {0, 0, 1}, {0, 0, 1}, KIV_TIMELINE_PRESSED, 1, 0, true},
        {"no flags: only current", 0, {}, {}, KIV_TIMELINE_PRESSED, 1, 0, false, true},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.add(0, {key_at(1), key_at(2), key_at(3)}, 3, !c.no_flags);
        // The case without flags has an empty list, so this loop does not run and does not write
        // into its empty flag vector.
        for (size_t i = 0; i < c.before.size(); i++) rig.flags[0][i] = c.before[i];
        rig.tracks[0].locked = c.locked ? 1 : 0;
        rig.press(Rig::X(2) + 5, Rig::Y(0), c.mods); // within the key's 7 px
        if (!c.no_flags) {
            EXPECT_EQ(rig.selection(0), c.after) << c.what;
        }
        EXPECT_EQ(rig.state.mode, c.mode) << c.what;
        EXPECT_EQ(rig.current_track, 0) << c.what;
        EXPECT_EQ(rig.current_key, c.current_key) << c.what;
        EXPECT_EQ(rig.state.deferred_select, c.deferred) << c.what;
        EXPECT_EQ(rig.state.target_index, 1) << c.what;
        // The key's own time is stored, not the pointer's 2.05 s, so the drag can be worked out
        // from where the key was.
        EXPECT_EQ(rig.state.key_time, 2.0f) << c.what;
    }
}

TEST(TimelineDragKeys, DeferredSelectSnappingAndResorting) {
    {
        Rig rig; // a click without a drag on one of several selected keys leaves it alone
        rig.add(0, {key_at(1), key_at(2), key_at(3)});
        rig.flags[0] = {1, 1, 1};
        rig.press(Rig::X(2), Rig::Y(0));
        // 2 px both ways is a distance of about 2.8 px, still under the 3 px that start a drag.
        rig.drag(Rig::X(2) + 2, Rig::Y(0) + 2);
        EXPECT_EQ(rig.times(0), (std::vector<float>{1, 2, 3}));
        rig.release(Rig::X(2) + 2, Rig::Y(0) + 2);
        // No drag took place, so the release carries out the deferred selection and leaves just
        // the pressed key.
        EXPECT_EQ(rig.selection(0), (std::vector<uint8_t>{0, 1, 0}));
        EXPECT_EQ(rig.result.selection_changed, 1);
        EXPECT_EQ(rig.state.mode, KIV_TIMELINE_IDLE);
    }
    {
        Rig rig; // dragged, the group moves and stays selected; on frames it stays on frames
        rig.add(0, {key_at(1), key_at(2), key_at(3)});
        rig.flags[0] = {1, 1, 0};
        rig.press(Rig::X(1), Rig::Y(0));
        // 1.51 s is 45.3 frames and snaps to 1.5, so the group moves by 0.5 s and the unpressed
        // key goes from 2 to 2.5.
        rig.drag(Rig::X(1.51), Rig::Y(0));
        EXPECT_EQ(rig.times(0), (std::vector<float>{1.5f, 2.5f, 3}));
        EXPECT_EQ(rig.result.keys_moved, 1);
        EXPECT_EQ(rig.result.changed, 1);
        EXPECT_EQ(rig.last.cursor, KIV_CURSOR_SIZE_ALL);
        rig.release(Rig::X(1.51), Rig::Y(0));
        // The drag did take place, so the deferred selection is dropped and both keys are still
        // selected.
        EXPECT_EQ(rig.selection(0), (std::vector<uint8_t>{1, 1, 0}));
    }
    for (bool shift : {true, false}) {
        Rig rig; // Shift during the drag, or free dragging, moves by the pointer as it is
        // One of the two is active in each pass: first Shift with snapping left on, then free
        // dragging without Shift.
        rig.free_drag = !shift;
        rig.add(0, {key_at(1), key_at(3)});
        rig.press(Rig::X(1), Rig::Y(0));
        rig.drag(Rig::X(1.51), Rig::Y(0), shift ? KIV_MOD_SHIFT : 0);
        EXPECT_NEAR(rig.keys[0][0].x, 1.51f, 1e-5) << shift;
    }
    {
        Rig rig; // past its neighbours and back: re-sorted, the current key follows it
        // The y values mark the records, so the test can tell whether a key changed place as a
        // whole or only the times were swapped.
        rig.add(0, {key_at(1, 10), key_at(2, 20), key_at(3, 30)});
        rig.press(Rig::X(1), Rig::Y(0));
        EXPECT_EQ(rig.selection(0), (std::vector<uint8_t>{1, 0, 0}));
        struct Step {
            double to;
            std::vector<float> times;
            std::vector<uint8_t> flags;
            int32_t current;
        };
        // The steps belong to one drag, and each target is an absolute pointer time. The key
        // passes 2 s and gets index 1, passes 3 s and gets index 2, then returns past both. Its
        // index changes during the gesture, so the drag target has to be renumbered along with it.
        const Step steps[] = {
            {2.5, {2, 2.5f, 3}, {0, 1, 0}, 1},
            {3.5, {2, 3, 3.5f}, {0, 0, 1}, 2},
            {-0.7, {0, 2, 3}, {1, 0, 0}, 0}, // held at the range start
        };
        for (const Step& s : steps) {
            rig.drag(Rig::X(s.to), Rig::Y(0));
            EXPECT_EQ(rig.times(0), s.times) << s.to;
            EXPECT_EQ(rig.selection(0), s.flags) << s.to;
            EXPECT_EQ(rig.current_key, s.current) << s.to;
            EXPECT_EQ(rig.state.target_index, s.current) << s.to;
            EXPECT_EQ(rig.keys[0][(size_t)s.current].y, 10) << s.to; // the record moved whole
        }
    }
    {
        Rig rig; // within 3 px nothing moves; a target the caller removed does nothing
        rig.add(0, {key_at(1), key_at(3)});
        rig.press(Rig::X(3), Rig::Y(0));
        rig.drag(Rig::X(3) + 2, Rig::Y(0) + 2);
        EXPECT_EQ(rig.times(0), (std::vector<float>{1, 3}));
        // The target index is still 1, but the track now has one key. The old record remains in
        // the vector, so it can be read afterwards to show that the drag did not write to it.
        rig.tracks[0].key_count = 1;
        rig.drag(Rig::X(5), Rig::Y(0));
        EXPECT_EQ(rig.keys[0][1].x, 3);
        EXPECT_EQ(rig.result.changed, 0);
    }
}

// Each row has one key inside the marquee, at 2 s, and one selected key outside it. The inner keys
// show what is added; the outer ones show whether the earlier selection is kept.
TEST(TimelineMarquee, AddsWithModifiersAndSkipsLockedRows) {
    struct Case {
        const char* what;
        uint32_t mods;
        std::vector<uint8_t> row0, row1, row2;
    };
    const Case cases[] = {
        {"plain: replaces", 0, {0, 1, 0}, {0, 1, 0}, {0, 0, 0}},
        {"Ctrl: adds", KIV_MOD_CTRL, {1, 1, 0}, {0, 1, 1}, {1, 0, 0}},
        {"Shift: adds", KIV_MOD_SHIFT, {1, 1, 0}, {0, 1, 1}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        Rig rig;
        for (int i = 0; i < 3; i++) rig.add(0, {key_at(1), key_at(2), key_at(3)});
        rig.tracks[2].locked = 1;
        rig.flags[0][0] = 1;
        rig.flags[1][2] = 1;
        rig.flags[2][0] = 1;
        // From 1.5 s on the first row to 2.5 s past the last row: rows 0 to 2, keys at 2 s.
        rig.press(Rig::X(1.5), Rig::Y(0), c.mods);
        EXPECT_EQ(rig.state.mode, KIV_TIMELINE_MARQUEE) << c.what;
        // The three rows end at y = 107, so at 290 the pointer is far below them; the marquee then
        // covers the rows down to the last one.
        rig.drag(Rig::X(2.5), 290);
        rig.release(Rig::X(2.5), 290);
        EXPECT_EQ(rig.selection(0), c.row0) << c.what;
        EXPECT_EQ(rig.selection(1), c.row1) << c.what;
        EXPECT_EQ(rig.selection(2), c.row2) << c.what; // locked: cleared with the rest, never selected
    }
}

// A click without a drag is a marquee with no extent. With Shift it leaves selection and current
// key alone; without a modifier it clears them and makes the clicked row's track current.
TEST(TimelineMarquee, ClickOnEmptyBody) {
    Rig rig;
    rig.add(0, {key_at(1)});
    rig.add(0, {key_at(1)});
    rig.flags[0][0] = 1;
    rig.current_track = 0;
    rig.current_key = 0;
    rig.click(Rig::X(5), Rig::Y(1), KIV_MOD_SHIFT);
    EXPECT_EQ(rig.flags[0][0], 1);
    EXPECT_EQ(rig.current_key, 0);
    rig.click(Rig::X(5), Rig::Y(1));
    EXPECT_EQ(rig.flags[0][0], 0);
    EXPECT_EQ(rig.current_track, 1);
    EXPECT_EQ(rig.current_key, -1);
    EXPECT_EQ(rig.result.selection_changed, 1);
    rig.current_track = 0;
    rig.click(Rig::X(5), Rig::Y(5)); // below the rows: the current track stays
    EXPECT_EQ(rig.current_track, 0);
    // The pressed row is recorded as it was computed, 5, although there are only two rows. Code
    // that reads it has to check it against the row count.
    EXPECT_EQ(rig.state.pressed_row, 5);
}

TEST(TimelineClips, MovesAndResizesBetweenNeighbours) {
    // Clips 1..2, 3..4 and 5..6 s, each with offset 0.25. Zones of the middle clip: the
    // left edge from 494, the body around 544, the right edge to 594.
    struct Case {
        const char* what;
        int32_t clip;
        float press_x;
        double by;
        float start, end, offset;
        int32_t cursor;
    };
    // The shortest length a clip can be given by its edges, one frame at 30 frames a second.
    const float frame = 1.0f / 30;
    // A drag of 0.52 s would put the start at 3.52 s, or 105.6 frames, so it goes to frame 106.
    // Moving the left edge shifts the offset by the same amount, 0.25 + 1 - 1/30 inwards and 0.25
    // - 1 = -0.75 outwards, so the content stays in place; moving the clip or its right edge
    // leaves the offset alone.
    const Case cases[] = {
        {"move right: stops at the next clip", 1, Rig::X(3.5), 5, 4, 5, 0.25f, KIV_CURSOR_SIZE_ALL},
        {"move left: stops at the previous clip", 1, Rig::X(3.5), -5, 2, 3, 0.25f, KIV_CURSOR_SIZE_ALL},
        {"move snaps its start", 1, Rig::X(3.5), 0.52, 106.0f / 30, 106.0f / 30 + 1, 0.25f, KIV_CURSOR_SIZE_ALL},
        {"first clip: held at the range start", 0, Rig::X(1.5), -5, 0, 1, 0.25f, KIV_CURSOR_SIZE_ALL},
        {"last clip: held at the range end", 2, Rig::X(5.5), 10, 9, 10, 0.25f, KIV_CURSOR_SIZE_ALL},
        {"left edge in: a frame long", 1, Rig::X(3) + 2, 5, 4 - frame, 4, 0.25f + 1 - frame, KIV_CURSOR_SIZE_WE},
        {"left edge out: to the previous clip", 1, Rig::X(3) + 2, -5, 2, 4, -0.75f, KIV_CURSOR_SIZE_WE},
        {"right edge in: a frame long", 1, Rig::X(4) - 2, -5, 3, 3 + frame, 0.25f, KIV_CURSOR_SIZE_WE},
        {"right edge out: to the next clip", 1, Rig::X(4) - 2, 5, 3, 5, 0.25f, KIV_CURSOR_SIZE_WE},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.add(0, {}, 0, true, {clip_at(1, 2, 0.25f), clip_at(3, 4, 0.25f), clip_at(5, 6, 0.25f)});
        rig.press(c.press_x, Rig::Y(0));
        EXPECT_EQ(rig.clips[0][(size_t)c.clip].selected, 1) << c.what;
        EXPECT_EQ(rig.current_track, 0);
        EXPECT_EQ(rig.current_key, -1);
        // The drag is given in seconds and turned into pixels at 100 a second. A press a little
        // off the edge adds nothing, since the move is counted from the press.
        rig.drag(c.press_x + (float)(c.by * 100), Rig::Y(0));
        const kiv_timeline_clip& k = rig.clips[0][(size_t)c.clip];
        EXPECT_FLOAT_EQ(k.start, c.start) << c.what;
        EXPECT_FLOAT_EQ(k.end, c.end) << c.what;
        EXPECT_NEAR(k.offset, c.offset, 1e-6) << c.what;
        EXPECT_EQ(rig.result.changed, 1) << c.what;
        EXPECT_EQ(rig.result.clip_track, 0) << c.what;
        EXPECT_EQ(rig.result.clip_index, c.clip) << c.what;
        EXPECT_EQ(rig.last.cursor, c.cursor) << c.what;
    }
    {
        Rig rig; // under the drag threshold nothing moves; a locked track's clips start a marquee
        rig.add(0, {}, 0, true, {clip_at(1, 2)});
        rig.press(Rig::X(1.5), Rig::Y(0));
        rig.drag(Rig::X(1.5) + 3, Rig::Y(0));
        EXPECT_EQ(rig.clips[0][0].start, 1);
        EXPECT_EQ(rig.result.clip_index, -1);
        rig.release(Rig::X(1.5), Rig::Y(0));
        rig.tracks[0].locked = 1;
        // The press above had selected the clip; clearing the flag lets the check below show that
        // a press on a locked track does not set it.
        rig.clips[0][0].selected = 0;
        rig.press(Rig::X(1.5), Rig::Y(0));
        EXPECT_EQ(rig.state.mode, KIV_TIMELINE_MARQUEE);
        EXPECT_EQ(rig.clips[0][0].selected, 0);
    }
    {
        Rig rig; // selection: deferred on a selected clip, Ctrl deselects
        // Two clips and a key start out selected. The click on the second clip must release the
        // other clip and the key as well, because clips and keys share one selection.
        rig.add(0, {key_at(0.5f)}, 1, true, {clip_at(1, 2, 0, 1), clip_at(3, 4, 0, 1)});
        rig.flags[0][0] = 1;
        rig.click(Rig::X(3.5), Rig::Y(0));
        EXPECT_EQ(rig.clips[0][0].selected, 0);
        EXPECT_EQ(rig.clips[0][1].selected, 1);
        EXPECT_EQ(rig.flags[0][0], 0);
        rig.press(Rig::X(3.5), Rig::Y(0), KIV_MOD_CTRL);
        EXPECT_EQ(rig.clips[0][1].selected, 0);
        // A clip just taken out of the selection is not dragged by the same press, as with keys.
        EXPECT_EQ(rig.state.mode, KIV_TIMELINE_PRESSED);
    }
}

// The ruler lies above y = 29, so the presses here use y = 10. A press near a loop handle takes
// it; elsewhere on the time axis it scrubs.
TEST(TimelineRuler, LoopHandlesAndScrubbing) {
    struct Case {
        const char* what;
        float loop_out;
        float press_x, drag_x;
        int32_t mode;
        float want_in, want_out;
    };
    const float frame = 1.0f / 30;
    // A handle cannot cross the other one: it stops one frame, 1/30 s, short of it. With loop out
    // at 2.06 s the handles are at x = 394 and 400. A press at 397 is 3 px from both and takes
    // loop in; at 398 it is 2 px from loop out, which then wins.
    const Case cases[] = {
        {"loop in: a frame before loop out", 6, Rig::X(2), Rig::X(7), KIV_TIMELINE_LOOP_IN, 6 - frame, 6},
        {"loop in: not before the range", 6, Rig::X(2) + 4, Rig::X(-0.5), KIV_TIMELINE_LOOP_IN, 0, 6},
        {"loop out: a frame after loop in", 6, Rig::X(6) + 3, Rig::X(1), KIV_TIMELINE_LOOP_OUT, 2, 2 + frame},
        {"loop out: not past the range", 6, Rig::X(6) - 5, Rig::X(12), KIV_TIMELINE_LOOP_OUT, 2, 10},
        {"loop out: snapped", 6, Rig::X(6), Rig::X(7.01), KIV_TIMELINE_LOOP_OUT, 2, 7},
        // Handles 6 px apart: halfway the loop-in one wins, nearer the loop-out one it wins.
        {"a tie picks loop in", 2.06f, Rig::X(2.03), Rig::X(4), KIV_TIMELINE_LOOP_IN, 2.06f - frame, 2.06f},
        {"the nearer handle", 2.06f, Rig::X(2.04), Rig::X(4), KIV_TIMELINE_LOOP_OUT, 2, 4},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.loop = true;
        rig.loop_out = c.loop_out;
        rig.press(c.press_x, 10); // the handle follows from the press frame on
        EXPECT_EQ(rig.state.mode, c.mode) << c.what;
        EXPECT_EQ(rig.last.cursor, KIV_CURSOR_SIZE_WE) << c.what;
        // Kept because the drag below clears the result; the change may be reported by either of
        // the two calls.
        uint8_t changed = rig.result.changed;
        rig.drag(c.drag_x, 10);
        EXPECT_FLOAT_EQ(rig.loop_in, c.want_in) << c.what;
        EXPECT_FLOAT_EQ(rig.loop_out, c.want_out) << c.what;
        EXPECT_EQ(changed | rig.result.changed, 1) << c.what;
        // Repeating the same position must not report a change, so a caller can react to the flag
        // without being called on while the pointer rests.
        rig.drag(c.drag_x, 10);
        EXPECT_EQ(rig.result.changed, 0) << c.what; // still: nothing moved
    }
    {
        Rig rig; // scrubbing: snapped, inside the view and the range; Shift leaves it as it is
        // Five seconds over 1000 px are 200 px a second, so x = 1196 is 2 + 1002 / 200 = 7.01 s.
        rig.view = kiv_timeline_view{2, 7, 0};
        rig.press(1196, 10); // 7.01 s, past the view's end
        EXPECT_EQ(rig.state.mode, KIV_TIMELINE_SCRUB);
        EXPECT_FLOAT_EQ(rig.time, 7);
        EXPECT_EQ(rig.result.scrubbed, 1);
        // 101 px from the axis start is 2.505 s, or 75.15 frames, which snaps to frame 75.
        rig.drag(194 + 0.505f * 200, 10);
        EXPECT_FLOAT_EQ(rig.time, 2.5f); // 2.505 s snapped
        rig.drag(194 + 0.505f * 200, 10, KIV_MOD_SHIFT);
        EXPECT_NEAR(rig.time, 2.505f, 1e-5);
        // x = 100 is in the header and would be 1.53 s. That is inside the range but left of the
        // view, so the time stops at the view's start.
        rig.drag(100, 10);
        EXPECT_FLOAT_EQ(rig.time, 2);
    }
    {
        Rig rig; // without a loop region the handles' places scrub; the header's cell does nothing
        rig.press(Rig::X(2), 10);
        EXPECT_EQ(rig.state.mode, KIV_TIMELINE_SCRUB);
        rig.release(Rig::X(2), 10);
        // A time that the press at x = 100 could not produce, so an accidental scrub would be
        // noticed.
        rig.time = 5;
        rig.press(100, 10);
        EXPECT_EQ(rig.state.mode, KIV_TIMELINE_PRESSED);
        EXPECT_EQ(rig.time, 5);
        EXPECT_EQ(rig.last.cursor, -1);
    }
}

TEST(TimelineHeader, TogglesAndTrackSelection) {
    // Track 0 is a parent of track 1; track 2 a root leaf; all with three keys. In the
    // full header of 184 px the lock cell starts at 158 and the hide cell at 136; a
    // chevron at depth d spans [4 + 14 d, 26 + 14 d).
    enum What { COLLAPSE, HIDE, LOCK, SELECT };
    struct Case {
        const char* what;
        float width;
        int toggles;
        int32_t row;
        float x;
        bool double_click;
        What effect;
    };
    // x = 20 is inside the chevron cell of depth 1, which spans 18 to 40, but track 1 has no
    // children and so is selected instead. At widget width 370 the header is compact: a press at x
    // = 30 folds a parent and selects a leaf.
    const Case cases[] = {
        {"parent chevron", 1204, 1, 0, 10, false, COLLAPSE},
        {"leaf where a chevron would be", 1204, 1, 1, 20, false, SELECT},
        {"lock cell", 1204, 1, 0, 160, false, LOCK},
        {"hide cell", 1204, 1, 2, 140, false, HIDE},
        {"parent name", 1204, 1, 0, 80, false, SELECT},
        {"parent name, double click", 1204, 1, 0, 80, true, COLLAPSE},
        {"names only: no toggles", 1204, 0, 2, 160, false, SELECT},
        {"compact parent", 370, 1, 0, 30, false, COLLAPSE},
        {"compact leaf", 370, 1, 2, 30, false, SELECT},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.rect.w = c.width;
        rig.toggles = c.toggles;
        rig.add(0, {key_at(1), key_at(2), key_at(3)});
        rig.add(1, {key_at(1), key_at(2), key_at(3)});
        rig.add(0, {key_at(1), key_at(2), key_at(3)});
        // A selected key that reveals the difference between the outcomes: selecting a track
        // clears it, a toggle must leave it alone.
        rig.flags[1][0] = 1;
        int32_t t = c.row; // before any toggle each track is its own row
        rig.press(c.x, Rig::Y(c.row), 0, c.double_click);
        // The reference stays valid for both presses, as no track is added after this point; the
        // check after the second press reads the new values through it.
        const kiv_timeline_track& track = rig.tracks[(size_t)t];
        EXPECT_EQ(track.collapsed, c.effect == COLLAPSE ? 1 : 0) << c.what;
        EXPECT_EQ(track.hidden, c.effect == HIDE ? 1 : 0) << c.what;
        EXPECT_EQ(track.locked, c.effect == LOCK ? 1 : 0) << c.what;
        // Folding a parent changes which rows are visible, so the flag tells the editor that its
        // row list is out of date. Hiding and locking do not affect the list.
        EXPECT_EQ(rig.last.rows_changed, c.effect == COLLAPSE ? 1 : 0) << c.what;
        EXPECT_EQ(rig.result.toggled_track, c.effect == SELECT ? -1 : t) << c.what;
        EXPECT_EQ(rig.result.changed, c.effect == SELECT ? 0 : 1) << c.what;
        if (c.effect == SELECT) {
            EXPECT_EQ(rig.selection(t), (std::vector<uint8_t>{1, 1, 1})) << c.what;
            // Track 1 holds the marked key itself. For the others, the parent included, the key
            // must be cleared: selecting a parent does not select its child's keys.
            if (t != 1) {
                EXPECT_EQ(rig.flags[1][0], 0) << c.what; // the others cleared
            }
            EXPECT_EQ(rig.current_track, t) << c.what;
            EXPECT_EQ(rig.current_key, -1) << c.what;
        } else {
            EXPECT_EQ(rig.flags[1][0], 1) << c.what;
            EXPECT_EQ(rig.current_track, -1) << c.what;
        }
        // A toggle flips the lowest bit: a second press restores it.
        if (c.effect != SELECT) {
            rig.release(c.x, Rig::Y(c.row));
            // The same row is used again, which works because folding a track removes rows below
            // it and leaves its own in place.
            rig.press(c.x, Rig::Y(c.row), 0, c.double_click);
            EXPECT_EQ(track.collapsed | track.hidden | track.locked, 0) << c.what;
        }
    }
    {
        Rig rig; // Shift keeps the other selection; a locked track selects no keys
        rig.add(0, {key_at(1)});
        rig.add(0, {key_at(1), key_at(2)});
        rig.flags[0][0] = 1;
        rig.tracks[1].locked = 1;
        rig.press(80, Rig::Y(1), KIV_MOD_SHIFT);
        EXPECT_EQ(rig.flags[0][0], 1);
        // The locked track becomes current although none of its keys is selected.
        EXPECT_EQ(rig.selection(1), (std::vector<uint8_t>{0, 0}));
        EXPECT_EQ(rig.current_track, 1);
        rig.release(80, Rig::Y(1));
        rig.press(80, Rig::Y(1));
        EXPECT_EQ(rig.flags[0][0], 0);
    }
    {
        Rig rig; // below the last row the header does nothing
        rig.add(0, {key_at(1)});
        rig.press(80, Rig::Y(3));
        EXPECT_EQ(rig.state.mode, KIV_TIMELINE_PRESSED);
        EXPECT_EQ(rig.current_track, -1);
    }
}

// The group move on its own.
struct MoveTrack {
    // MoveTrack is the input for one track. Leaving the flags empty gives the track a null
    // selection pointer.
    std::vector<float> x;
    std::vector<uint8_t> flags;
    bool locked = false;
};

// The state after a move. The two indices are those of the same keys after sorting, so they can
// differ from the ones passed in.
struct Moved {
    int moved;
    std::vector<std::vector<float>> x;
    std::vector<std::vector<uint8_t>> flags;
    int32_t anchor, current;
};

// Runs one group move in the range 0..10 s at 30 frames a second. The tracks are taken by value
// because the move reorders their flags in place. By default there is no anchor, no time asked for
// it and no current key.
Moved move_keys(std::vector<MoveTrack> in, float delta, bool snap, int32_t anchor_track = -1, int32_t anchor_key = -1,
           float anchor_time = NAN, int32_t current_track = -1, int32_t current_key = -1) {
    std::vector<std::vector<kiv_curve_key>> keys;
    std::vector<kiv_timeline_track> tracks;
    for (MoveTrack& m : in) {
        std::vector<kiv_curve_key> k;
        for (float x : m.x) k.push_back(key_at(x, x * 10));
        keys.push_back(k);
    }
    // A second loop, so that the pointers are taken once all key arrays are in their final place.
    for (size_t i = 0; i < in.size(); i++) {
        kiv_timeline_track t{};
        t.keys = keys[i].empty() ? nullptr : keys[i].data();
        t.key_count = (int32_t)keys[i].size();
        t.selected = in[i].flags.empty() ? nullptr : in[i].flags.data();
        t.locked = in[i].locked ? 1 : 0;
        tracks.push_back(t);
    }
    Moved out{};
    out.anchor = anchor_key;
    out.current = current_key;
    out.moved = kiv_timeline_move_selected_keys(tracks.data(), (int32_t)tracks.size(), delta, snap, 30, 0, 10,
                                                anchor_track, &out.anchor, anchor_time, current_track, &out.current);
    for (size_t i = 0; i < in.size(); i++) {
        std::vector<float> xs;
        for (const kiv_curve_key& k : keys[i]) xs.push_back(k.x);
        out.x.push_back(xs);
        out.flags.push_back(in[i].flags);
    }
    return out;
}

TEST(TimelineGroupMove, ClampsSnapsAnchorsAndResorts) {
    // Clamped at the start as a group: the spacing is kept, the anchor is not forced.
    Moved m = move_keys({{{1, 2, 3}, {1, 1, 1}}}, -5, false, 0, 1, -4);
    // The first key is 1 s from the range start, so the -5 is cut to -1 for the whole group. The
    // anchor goes from 2 to 1 and not to the -4 asked for.
    EXPECT_EQ(m.moved, 1);
    EXPECT_EQ(m.x[0], (std::vector<float>{0, 1, 2}));
    // Past the end of the track's keys: re-sorted with the flags, indices following.
    m = move_keys({{{1, 2, 3}, {1, 0, 0}}}, 1.5f, false, 0, 0, 2.5f, 0, 0);
    // The key at 1 s goes to 2.5 and passes the one at 2 s. Its flag and both indices move with it
    // from 0 to 1.
    EXPECT_EQ(m.x[0], (std::vector<float>{2, 2.5f, 3}));
    EXPECT_EQ(m.flags[0], (std::vector<uint8_t>{0, 1, 0}));
    EXPECT_EQ(m.anchor, 1);
    EXPECT_EQ(m.current, 1);
    // Held at the range end.
    m = move_keys({{{8, 9.5f}, {1, 1}}}, 1, false);
    // The key at 9.5 s has half a second left, so both keys move by 0.5 and keep their distance of
    // 1.5 s.
    EXPECT_EQ(m.x[0], (std::vector<float>{8.5f, 10}));
    // Keys on frames land on frames; keys between frames move by the delta as it is.
    m = move_keys({{{1, 2.01f}, {1, 1}}}, 0.02f, true);
    // 1.02 s is 30.6 frames and goes to frame 31. The second key starts at 60.3 frames, between
    // two, so it is not pulled onto one and simply moves by 0.02.
    EXPECT_FLOAT_EQ(m.x[0][0], 31.0f / 30);
    EXPECT_FLOAT_EQ(m.x[0][1], 2.03f);
    // The anchor lands exactly where asked when the range did not hold the group.
    m = move_keys({{{1, 2}, {1, 1}}}, 0.5f, true, 0, 0, 1.52f);
    // 1.52 s is not on a frame, so here the time asked for the anchor outweighs snapping, while
    // the other key moves by the delta of 0.5.
    EXPECT_FLOAT_EQ(m.x[0][0], 1.52f);
    EXPECT_FLOAT_EQ(m.x[0][1], 2.5f);
    // Bounded over every track; a locked track neither moves nor bounds the group; a
    // track without flags is left alone.
    m = move_keys({{{1}, {1}}, {{0.5f}, {1}}, {{0.2f}, {1}, true}, {{0.1f}, {}}}, -1, false);
    // The selected key at 0.5 s on the second track limits the move to -0.5 for both. Had the
    // locked key at 0.2 s counted, the group would have moved by only 0.2.
    EXPECT_EQ(m.x[0][0], 0.5f);
    EXPECT_EQ(m.x[1][0], 0);
    EXPECT_EQ(m.x[2][0], 0.2f);
    EXPECT_EQ(m.x[3][0], 0.1f);
    // The current key follows on its own track, apart from the anchor's.
    m = move_keys({{{1, 2}, {1, 0}}, {{1, 2}, {1, 0}}}, 1.5f, false, 0, 0, NAN, 1, 0);
    EXPECT_EQ(m.anchor, 1);
    EXPECT_EQ(m.current, 1);
    // Refusals.
    struct Refusal {
        const char* what;
        std::vector<MoveTrack> tracks;
        float delta;
    };
    // In these cases the function has to return 0 and leave the times as they were. For the key
    // already at 10 s the limit cuts the delta to nothing, which counts as no move.
    const Refusal refusals[] = {
        {"nothing selected", {{{1, 2}, {0, 0}}}, 1},
        {"not a number", {{{1, 2}, {1, 0}}}, NAN},
        {"infinite", {{{1, 2}, {1, 0}}}, INFINITY},
        {"zero", {{{1, 2}, {1, 0}}}, 0},
        {"already at the end", {{{1, 10}, {0, 1}}}, 2},
        {"only locked keys", {{{1, 2}, {1, 1}, true}}, 1},
    };
    for (const Refusal& r : refusals) {
        m = move_keys(r.tracks, r.delta, true);
        EXPECT_EQ(m.moved, 0) << r.what;
        EXPECT_EQ(m.x[0], r.tracks[0].x) << r.what;
    }
    // A null track array is refused even though the count says 3.
    EXPECT_EQ(kiv_timeline_move_selected_keys(nullptr, 3, 1, 0, 30, 0, 10, -1, nullptr, NAN, -1, nullptr), 0);
}

// Deleting closes the gaps in place: the remaining keys move to the front with their flags and the
// count drops, while the capacity stays. The current key keeps pointing at the same key, or
// becomes none when that key is deleted.
TEST(TimelineDelete, SelectionRemovedCurrentKeyRenumbered) {
    struct Case {
        const char* what;
        int32_t current_key;
        int32_t want_key;
    };
    // Keys 1 and 3 are deleted. Key 2 has one deleted key before it, so its index becomes 1.
    const Case cases[] = {
        {"kept: renumbered", 2, 1},
        {"deleted: none", 1, -1},
        {"none stays none", -1, -1},
    };
    for (const Case& c : cases) {
        std::vector<kiv_curve_key> a = {key_at(0), key_at(1), key_at(2), key_at(3), key_at(4)};
        std::vector<uint8_t> fa = {0, 1, 0, 1, 0};
        std::vector<kiv_curve_key> b = {key_at(0), key_at(1)};
        std::vector<uint8_t> fb = {1, 1};
        std::vector<kiv_timeline_clip> clips = {clip_at(0, 1, 0, 1), clip_at(2, 3), clip_at(4, 5, 0, 1)};
        std::vector<kiv_timeline_clip> locked_clips = {clip_at(0, 1, 0, 1)};
        kiv_timeline_track tracks[3] = {};
        tracks[0].keys = a.data();
        tracks[0].key_count = 5;
        tracks[0].key_capacity = 5;
        tracks[0].selected = fa.data();
        tracks[0].clips = clips.data();
        tracks[0].clip_count = 3;
        tracks[1].keys = b.data();
        tracks[1].key_count = 2;
        tracks[1].selected = fb.data();
        tracks[1].locked = 1;
        tracks[1].clips = locked_clips.data();
        tracks[1].clip_count = 1;
        // Shares the key array of track 1. That works because neither track deletes anything, one
        // being locked and the other without flags.
        tracks[2].keys = b.data(); // no flags: nothing to delete
        tracks[2].key_count = 2;
        int32_t current = c.current_key;
        kiv_timeline_edit_result r = kiv_timeline_result_init();
        kiv_timeline_delete_selection(tracks, 3, 0, &current, &r);
        EXPECT_EQ(tracks[0].key_count, 3) << c.what;
        EXPECT_EQ(a[0].x, 0);
        EXPECT_EQ(a[1].x, 2);
        EXPECT_EQ(a[2].x, 4);
        // The flags past the new count are cleared as well, so a key inserted later does not find
        // an old selection there.
        EXPECT_EQ(fa, (std::vector<uint8_t>{0, 0, 0, 0, 0}));
        EXPECT_EQ(tracks[0].key_capacity, 5);
        EXPECT_EQ(tracks[0].clip_count, 1);
        EXPECT_EQ(clips[0].start, 2);
        EXPECT_EQ(tracks[1].key_count, 2);
        EXPECT_EQ(tracks[1].clip_count, 1);
        EXPECT_EQ(tracks[2].key_count, 2);
        EXPECT_EQ(current, c.want_key) << c.what;
        // Only track 0 contributes. The selected keys and the clip of the locked track are neither
        // removed nor counted.
        EXPECT_EQ(r.deleted_keys, 2);
        EXPECT_EQ(r.deleted_clips, 2);
        EXPECT_EQ(r.changed, 1);
        EXPECT_EQ(r.selection_changed, 1);
    }
    kiv_timeline_edit_result r = kiv_timeline_result_init();
    // No tracks and no current key pointer: the call has to return without using either of them.
    kiv_timeline_delete_selection(nullptr, 0, -1, nullptr, &r);
    EXPECT_EQ(r.deleted_keys, 0);
    EXPECT_EQ(r.deleted_clips, 0);
    EXPECT_EQ(r.changed, 0);
}

TEST(TimelineState, OwnSelectionStartsAtNone) {
    kivtest::Harness h;
    h.begin();
    // The first request for an id creates the record. The selection must start at -1, since a
    // zeroed record would name track 0 and key 0 as selected.
    kiv_timeline_state* s = kiv_timeline_state_get(h.ctx(), 0x1234);
    EXPECT_EQ(s->own_selected_track, -1);
    EXPECT_EQ(s->own_selected_key, -1);
    EXPECT_EQ(s->mode, KIV_TIMELINE_IDLE);
    s->own_selected_track = 2;
    EXPECT_EQ(kiv_timeline_state_get(h.ctx(), 0x1234)->own_selected_track, 2);
    // The record is stored under a key derived from the widget's id and not under the id itself.
    // This pins that key: the lookup has to find the very same record.
    EXPECT_EQ(kiv_state_find(h.ctx(), 0x1234 ^ 0x71ae, sizeof(kiv_timeline_state), 0), (void*)s);
    h.end();
}

} // namespace
