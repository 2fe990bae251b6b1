// The timeline editor driven through the public pointer, wheel and key calls: the
// empty editor, the inert first frame, repairs of what the caller hands over, the key
// table, wheel zoom, pan and scroll, the middle-button pan, following the playhead,
// scrubbing, the fit animation, insertion by double click and the tooltips.
#include "support/ui.h"
#include "tests/widgets/creative/curve_keys.h"
#include "widgets/creative/internal.h"

#include <math.h>

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// A caller of the editor. The editor sits in a 1204-px column, so with the automatic
// header of 184 px its time axis starts at x = 194 and is 1000 px wide: the default
// view 0..10 s shows 100 px a second.
struct TimelineRig {
    Ui ui;
    std::vector<kiv_timeline_track> tracks;
    // These vectors own the arrays the editor reads and writes in place. The pointers in tracks
    // are set in body() each frame, so a test may add tracks or change keys between frames without
    // leaving a stale pointer.
    std::vector<std::vector<kiv_curve_key>> keys;
    // One byte per key slot. An empty inner vector stands for a track that hands the editor a null
    // selected pointer.
    std::vector<std::vector<uint8_t>> flags;
    std::vector<std::vector<kiv_timeline_clip>> clips;
    kiv_timeline_editor_options o = {};
    kiv_timeline_view view = {0, 10, 0};
    float time = 0;
    int32_t current_track = -1, current_key = -1;
    // Holds the outcome of the latest frame alone, because body() overwrites it. An expectation on
    // it has to come before the next frame is run.
    kiv_timeline_edit_result res = {};
    bool no_tracks = false;
    bool disabled = false;

    TimelineRig() {
        kiv_ctx_set_display(ctx(), 1300, 800, 1.0f);
        o.start = 0;
        o.end = 10;
        o.fps = 30;
        // The options point at members of this same object, so a rig must stay where it was built.
        // A copy would keep steering the original's view and selection.
        o.view = &view;
        o.selected_track = &current_track;
        o.selected_key = &current_key;
    }
    kiv_ctx* ctx() const { return ui.ctx(); }
    // rect() and record() look the editor up by this hash, so it has to be the id the editor takes
    // when body() passes null as its second argument.
    uint32_t id() const { return kiv_id_hash(ui.ctx(), "timeline"); }

    // The name pointer is stored without copying the text, so it must outlive the rig's frames;
    // string literals do. A capacity below zero means a full array with no room to insert. Any
    // other capacity must be at least the number of keys, or the resize below would cut keys that
    // key_count still counts.
    int32_t add(const char* name, std::vector<kiv_curve_key> k, int32_t depth = 0, int32_t capacity = -1,
                bool with_flags = true, std::vector<kiv_timeline_clip> c = {}) {
        kiv_timeline_track t{};
        t.name = name;
        t.depth = depth;
        t.key_count = (int32_t)k.size();
        t.key_capacity = capacity < 0 ? (int32_t)k.size() : capacity;
        t.clip_count = (int32_t)c.size();
        // One slot more than the capacity is allotted, after key_count was taken from the real
        // size. An empty track thus still has a non-null keys pointer, and the flag vectors are
        // one longer than the capacity: three keys give four flags, the last of which should stay
        // 0.
        k.resize((size_t)t.key_capacity + 1);
        keys.push_back(k);
        flags.push_back(with_flags ? std::vector<uint8_t>(k.size(), 0) : std::vector<uint8_t>());
        clips.push_back(c);
        tracks.push_back(t);
        return (int32_t)tracks.size() - 1;
    }
    void body() {
        for (size_t i = 0; i < tracks.size(); i++) {
            tracks[i].keys = keys[i].data();
            tracks[i].selected = flags[i].empty() ? nullptr : flags[i].data();
            tracks[i].clips = clips[i].empty() ? nullptr : clips[i].data();
        }
        kiv_box_options col{};
        col.width = {KIV_SIZE_FIXED, 1204};
        kiv_column_begin(ctx(), &col);
        // Pushed on every frame with the current flag, so that the push and the pop stay paired
        // whether or not the editor is disabled.
        kiv_disabled_push(ctx(), disabled);
        res = kiv_timeline_editor(ctx(), nullptr, no_tracks || tracks.empty() ? nullptr : tracks.data(),
                                  (int32_t)tracks.size(), &time, &o);
        kiv_disabled_pop(ctx());
        kiv_item_parent_pop(ctx());
    }
    void frame(float dt = 1.0f / 60.0f) {
        ui.frame([&] { body(); }, dt);
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    kiv_rect rect() const { return kiv_state_rect(ui.ctx(), id()); }
    // Recomputes the layout from the rectangle in the context and the current options, so it means
    // something only once the editor has its real rectangle. Tests therefore run a few frames
    // before they aim the pointer.
    kiv_timeline_geometry geo() const {
        return kiv_timeline_layout(rect(), o.row_height > 0 ? o.row_height : 26.0f, o.track_width, o.toggles);
    }
    // Maps a time to a screen x through the view as it is now: in the default view 2.5 s gives 194
    // + 2.5 * 100 = 444. After a zoom or a pan the same time gives another x, so a test that needs
    // the old position must store it first.
    float x_of(double t) const {
        const kiv_timeline_geometry g = geo();
        return (float)(g.time_x + (t - view.start) * g.time_width / ((double)view.end - view.start));
    }
    // The vertical centre of row r, less the scroll. The 26 is fixed here, so this holds for the
    // default row height only. Row 8 scrolled by 100 px lies 8 * 26 + 13 - 100 = 121 px below the
    // top of the body.
    float row_y(int32_t r) const { return geo().body_top + 26.0f * (float)r + 13.0f - view.scroll; }
    // Finds the editor's item in the context and returns its draw data, or null if there is no
    // such item. The tests fetch it anew after running further frames.
    const kiv_timeline_draw_data* record() const {
        const kiv_item* it = kivtest::item_with_id(ui.ctx(), id());
        return it ? (const kiv_timeline_draw_data*)it->draw_data : nullptr;
    }
    // Gives the editor the keyboard focus by a click on its ruler's header cell.
    void focus() {
        // Move, press and release each get a frame of their own. The first of them only places the
        // pointer, which also gets a fresh rig past its first frame, where input is not handled.
        const kiv_rect r = rect();
        ui.move(r.x + 20, r.y + 10);
        frame();
        ui.press();
        frame();
        ui.release();
        frame();
    }
    // Press and release are both handed in before a single frame, so res afterwards describes the
    // frame that saw the key. The last call passes modifiers of 0, so that a Ctrl or Shift given
    // here is not left standing for later frames.
    void key(int32_t k, int32_t mods = 0) {
        kiv_input_key(ctx(), k, 1, mods);
        kiv_input_key(ctx(), k, 0, mods);
        frame();
        kiv_input_key(ctx(), 0, 0, 0);
    }
    void wheel(float x, float y, float dx, float dy, int32_t mods = 0) {
        ui.wheel_at(kiv_vec2{x, y}, dx, dy, mods, [&] { frame(); });
    }
    // Each press and each release gets its own frame, so the two presses are two frames apart,
    // 1/30 s at the default step.
    void double_click(float x, float y) {
        ui.move(x, y);
        frame();
        for (int i = 0; i < 2; i++) {
            ui.press();
            frame();
            ui.release();
            frame();
        }
    }
};

// The height expected is 3 * 26 + 30 = 108, the 30 px being the ruler. With no tracks there are no
// keys to step between, but frame steps and End depend only on the frame rate and the range.
TEST(TimelineEditor, AnEmptyEditorShowsNoTracksAndTheKeysStillMoveTheTime) {
    TimelineRig r;
    r.frames(3);
    EXPECT_FLOAT_EQ(r.rect().h, 108.0f) << "three rows of 26 px and the ruler";
    const kiv_timeline_draw_data* d = r.record();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->empty);
    EXPECT_EQ(d->row_count, 0);
    const kiv_timeline_geometry g = r.geo();
    const float width = kiv_text_measure_regular(r.ctx(), kiv_text_scaled(r.ctx(), kiv_kit_metrics(r.ctx()).text_sm),
                                                 "No tracks", -1, 0);
    // Grows to the box around the matching glyphs. The y test leaves out the ruler's labels.
    // Should no glyph match, the width comes out hugely negative and the checks below fail rather
    // than pass on nothing.
    float left = 1e9f, right = -1e9f; // the muted glyphs below the ruler
    for (const kivtest::DrawnQuad& q : kivtest::drawn_quads(kiv_draw_data_get(r.ctx())))
        if (q.mode == KIV_VERTEX_MODE_GLYPH && q.y > g.body_top && q.color == kivtest::slot(r.ctx(), KIV_PAL_TEXT_MUTED)) {
            left = fminf(left, q.x);
            right = fmaxf(right, q.x + q.w);
        }
    EXPECT_NEAR((left + right) * 0.5f, g.body_x + g.body_width * 0.5f, 2.0f) << "\"No tracks\" centred in the body";
    // The tolerance is wide because glyph quads and the measured advance of a text need not cover
    // the same width.
    EXPECT_NEAR(right - left, width, width * 0.2f);
    r.focus();
    r.key(KIV_KEY_RIGHT);
    EXPECT_FLOAT_EQ(r.time, 1.0f / 30.0f);
    EXPECT_TRUE(r.res.time_changed);
    r.key(KIV_KEY_END);
    EXPECT_FLOAT_EQ(r.time, 10.0f);
}

// The press and the wheel step are handed in before the editor has been laid out once. Neither may
// select, zoom or scroll on that frame, since there is no real rectangle yet to test the pointer
// against.
TEST(TimelineEditor, TheFirstFrameHandlesNoInput) {
    TimelineRig r;
    r.add("A", {key_at(1), key_at(2)});
    r.ui.move(200, 40);
    r.ui.press();
    kiv_input_wheel(r.ctx(), 0, 3);
    r.frame();
    EXPECT_EQ(r.res.selected_track, -1);
    EXPECT_FALSE(r.res.view_changed);
    EXPECT_FALSE(r.res.selection_changed);
    EXPECT_EQ(r.flags[0][0], 0);
    r.ui.release();
    r.frame();
    EXPECT_FLOAT_EQ(r.rect().w, 1204.0f) << "the real rectangle from the second frame on";
}

// A bad time becomes 0, even when infinite, instead of being clamped to the end at 10. A bad view
// becomes the whole range 0..10. A bad track drops the key with it, while a bad key leaves the
// track: with two keys, index 2 is one too many and turns into -1.
TEST(TimelineEditor, WhatTheCallerHandsOverIsRepaired) {
    struct Case {
        const char* name;
        float time;
        kiv_timeline_view view;
        int32_t track, key;
        float want_time;
        kiv_timeline_view want_view;
        int32_t want_track, want_key;
        bool time_changed, view_changed;
    };
    const Case cases[] = {
        {"a time that is no number", NAN, {0, 10, 0}, -1, -1, 0, {0, 10, 0}, -1, -1, true, false},
        {"an infinite time", INFINITY, {2, 4, 0}, 0, 1, 0, {2, 4, 0}, 0, 1, true, false},
        {"a reversed view", 3, {6, 2, 0}, 0, 0, 3, {0, 10, 0}, 0, 0, false, true},
        {"a view that is no number", 3, {NAN, 2, 0}, 0, -1, 3, {0, 10, 0}, 0, -1, false, true},
        {"a track out of range", 3, {0, 10, 0}, 5, 1, 3, {0, 10, 0}, -1, -1, false, false},
        {"a key out of range", 3, {0, 10, 0}, 0, 2, 3, {0, 10, 0}, 0, -1, false, false},
        {"a key without a track", 3, {0, 10, 0}, -1, 0, 3, {0, 10, 0}, -1, -1, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TimelineRig r;
        r.add("A", {key_at(1), key_at(2)});
        r.time = k.time;
        r.view = k.view;
        r.current_track = k.track;
        r.current_key = k.key;
        // One frame is enough: the repairs happen on the first frame too, although that frame
        // handles no input.
        r.frame();
        EXPECT_FLOAT_EQ(r.time, k.want_time);
        EXPECT_FLOAT_EQ(r.view.start, k.want_view.start);
        EXPECT_FLOAT_EQ(r.view.end, k.want_view.end);
        EXPECT_EQ(r.res.selected_track, k.want_track);
        EXPECT_EQ(r.res.selected_key, k.want_key);
        // The repaired key must also reach the caller's own variable, not just the result.
        EXPECT_EQ(r.current_key, k.want_key);
        EXPECT_EQ(r.res.time_changed, k.time_changed);
        EXPECT_EQ(r.res.view_changed, k.view_changed);
    }
}

// At 30 frames a second 1.01 s is frame 30.3, so Left lands on frame 30 and Right on frame 31.
// From frame 30 exactly, Left goes to 29 and Shift+Right to 40. Up and Down look at the keys of
// both tracks together: from 2.0 s Up finds 1.5 s, which is on B.
TEST(TimelineEditor, TheKeyTable) {
    struct Case {
        const char* name;
        int32_t key, mods;
        float time;
        float want;
    };
    const Case cases[] = {
        {"Left from between frames lands on the frame before", KIV_KEY_LEFT, 0, 1.01f, 1.0f},
        {"Right from between frames lands on the frame after", KIV_KEY_RIGHT, 0, 1.01f, 31.0f / 30.0f},
        {"Left from a frame", KIV_KEY_LEFT, 0, 1.0f, 29.0f / 30.0f},
        {"Shift+Right steps ten frames", KIV_KEY_RIGHT, KIV_MOD_SHIFT, 1.0f, 40.0f / 30.0f},
        {"Left stops at the range start", KIV_KEY_LEFT, 0, 0.0f, 0.0f},
        {"Up goes to the key before", KIV_KEY_UP, 0, 4.0f, 3.0f},
        {"Up from a key time passes it", KIV_KEY_UP, 0, 3.0f, 2.0f},
        {"Up skips keys on other tracks too", KIV_KEY_UP, 0, 2.0f, 1.5f},
        {"Down goes to the next key", KIV_KEY_DOWN, 0, 3.0f, 6.0f},
        {"Down after the last key stays", KIV_KEY_DOWN, 0, 7.0f, 7.0f},
        {"Home", KIV_KEY_HOME, 0, 4.0f, 0.0f},
        {"End", KIV_KEY_END, 0, 4.0f, 10.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TimelineRig r;
        r.add("A", {key_at(2), key_at(3), key_at(6)});
        r.add("B", {key_at(1.5f)});
        r.focus();
        // The time is set after the focus click and followed by a frame without keys, so the
        // editor has already seen the new time when the key arrives.
        r.time = k.time;
        r.frame();
        r.key(k.key, k.mods);
        EXPECT_NEAR(r.time, k.want, 1e-6f);
    }
}

// The steps build on one another: the selection, the view and the keys left by one are the start
// of the next, so their order matters. The third track, whose flag pointer is null, is there so
// that selecting all and clearing meet a track that cannot hold a selection.
TEST(TimelineEditor, KeysThatEditTheSelectionAndTheView) {
    TimelineRig r;
    r.add("A", {key_at(2), key_at(3), key_at(6)});
    r.add("Locked", {key_at(4)});
    r.add("No flags", {key_at(5)}, 0, -1, false);
    r.tracks[1].locked = 1;
    r.focus();

    r.key(KIV_KEY_SPACE);
    EXPECT_TRUE(r.res.play_toggled);

    r.key(KIV_KEY_A);
    EXPECT_FALSE(r.res.selection_changed) << "A alone is no shortcut";
    r.key(KIV_KEY_A, KIV_MOD_CTRL);
    EXPECT_TRUE(r.res.selection_changed);
    // The fourth flag belongs to the spare slot behind the three keys and must not be touched.
    EXPECT_EQ(r.flags[0], (std::vector<uint8_t>{1, 1, 1, 0}));
    EXPECT_EQ(r.flags[1][0], 0) << "a locked track keeps its keys unselected";

    r.current_track = 0;
    r.current_key = 1;
    r.key(KIV_KEY_ESCAPE);
    EXPECT_TRUE(r.res.selection_changed);
    EXPECT_EQ(r.flags[0], (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(r.res.selected_key, -1);

    // With the playhead at 5 s in the middle of 0..10, a step in shrinks the span from 10 to 8 and
    // puts the start at 5 - 0.5 * 8 = 1. The step out divides by the same 0.8 and gets back to 10.
    r.time = 5;
    r.frame();
    r.key(KIV_KEY_EQUAL);
    EXPECT_NEAR(r.view.end - r.view.start, 8.0f, 1e-5f);
    EXPECT_NEAR(r.view.start, 1.0f, 1e-5f) << "the playhead keeps its place on the screen";
    EXPECT_TRUE(r.res.view_changed);
    r.key(KIV_KEY_MINUS);
    EXPECT_NEAR(r.view.end - r.view.start, 10.0f, 1e-5f);

    // Selects the keys at 2 s and 6 s but not the one at 3 s. The nudge moves them by one frame,
    // 1/30 s, which is too little to change the order, so the indices used below still name the
    // same keys.
    r.flags[0][0] = 1;
    r.flags[0][2] = 1;
    r.key(KIV_KEY_RIGHT, KIV_MOD_ALT);
    EXPECT_TRUE(r.res.keys_moved);
    EXPECT_NEAR(r.keys[0][0].x, 2.0f + 1.0f / 30.0f, 1e-6f);
    EXPECT_NEAR(r.keys[0][2].x, 6.0f + 1.0f / 30.0f, 1e-6f);
    EXPECT_FLOAT_EQ(r.keys[0][1].x, 3.0f);

    // Works on the selection left from the nudge: two of three keys go and one remains.
    r.key(KIV_KEY_DELETE);
    EXPECT_EQ(r.res.deleted_keys, 2);
    EXPECT_EQ(r.tracks[0].key_count, 1);
}

// One notch divides the span by 1.12. From 10 s down to 8 frames, 8/30 s, takes about 32 notches,
// so the 60 steps in each direction run well past the limit and show that the span stops there.
TEST(TimelineEditor, CtrlWheelZoomsAboutThePointerDownToEightFrames) {
    TimelineRig r;
    r.add("A", {key_at(1)});
    r.frames(3);
    // Stored before zooming, because x_of() follows the view. Comparing it with x_of() afterwards
    // is what proves that the time under the pointer did not move.
    const float px = r.x_of(2.5);
    r.wheel(px, r.row_y(0), 0, 1, KIV_MOD_CTRL);
    EXPECT_NEAR(r.view.end - r.view.start, 10.0f / 1.12f, 1e-4f);
    EXPECT_NEAR(r.x_of(2.5), px, 0.01f) << "the time under the pointer stays there";
    EXPECT_TRUE(r.res.view_changed);
    for (int i = 0; i < 60; i++) r.wheel(px, r.row_y(0), 0, 3, KIV_MOD_CTRL);
    EXPECT_NEAR(r.view.end - r.view.start, 8.0f / 30.0f, 1e-5f);
    for (int i = 0; i < 60; i++) r.wheel(px, r.row_y(0), 0, -3, KIV_MOD_CTRL);
    EXPECT_FLOAT_EQ(r.view.start, 0.0f);
    EXPECT_FLOAT_EQ(r.view.end, 10.0f);
}

// Twenty rows take 520 px and overflow the body, two take 52 px and fit. A notch down either
// scrolls by 40 px or widens the span from 4 to 4 * 1.12 = 4.48 s; the bound of 4.01 only leaves
// room for rounding.
TEST(TimelineEditor, ThePlainWheelScrollsTheHeaderAlwaysAndZoomsTheRulerAndFittingBody) {
    struct Case {
        const char* name;
        int32_t tracks;
        bool over_header, over_ruler;
        float want_scroll;
        bool zoomed;
    };
    const Case cases[] = {
        {"header, rows fit: scrolled and clamped back", 2, true, false, 0, false},
        {"body, rows fit: zoom", 2, false, false, 0, true},
        {"ruler: zoom", 2, false, true, 0, true},
        {"header, rows overflow", 20, true, false, 40, false},
        {"body, rows overflow", 20, false, false, 40, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TimelineRig r;
        for (int32_t i = 0; i < k.tracks; i++) r.add("T", {key_at(1)});
        // A view inside the range leaves room on both sides. From the full 0..10 a step out could
        // not widen the span and a zoom would go unseen.
        r.view = {2, 6, 0};
        r.frames(3);
        const kiv_timeline_geometry g = r.geo();
        const float x = k.over_header ? g.x + 60 : r.x_of(5);
        const float y = k.over_ruler ? g.y + 10 : r.row_y(0);
        r.wheel(x, y, 0, -1);
        EXPECT_FLOAT_EQ(r.view.scroll, k.want_scroll);
        EXPECT_EQ(r.view.end - r.view.start > 4.01f, k.zoomed) << "a notch down zooms out";
    }
}

// A span of 4 s over 1000 px is 250 px a second, so a notch of 40 px is 0.16 s. Shift with a notch
// down moves the view later, and a sideways notch of +1 moves it back by the same amount.
TEST(TimelineEditor, ShiftAndSidewaysWheelsPan) {
    TimelineRig r;
    r.add("A", {key_at(1)});
    r.view = {2, 6, 0};
    r.frames(3);
    r.wheel(r.x_of(3), r.row_y(0), 0, -1, KIV_MOD_SHIFT);
    EXPECT_NEAR(r.view.start, 2.16f, 1e-5f) << "40 px at 250 px a second";
    EXPECT_NEAR(r.view.end, 6.16f, 1e-5f);
    r.wheel(r.x_of(3), r.row_y(0), 1, 0);
    EXPECT_NEAR(r.view.start, 2.0f, 1e-5f);
}

TEST(TimelineEditor, TheMiddleButtonPansTheViewAndTheRows) {
    TimelineRig r;
    for (int32_t i = 0; i < 20; i++) r.add("T", {key_at(1)});
    r.view = {2, 6, 100};
    r.frames(3);
    r.ui.move(r.x_of(4), r.row_y(8));
    r.frame();
    kiv_input_mouse_button(r.ctx(), 2, 1);
    r.frame();
    // Both coordinates are worked out from the view before this frame. Going 50 px left moves the
    // view 50 / 250 = 0.2 s later, and going 30 px down lowers the scroll from 100 to 70, so the
    // content follows the pointer.
    r.ui.move(r.x_of(4) - 50, r.row_y(8) + 30);
    r.frame();
    EXPECT_NEAR(r.view.start, 2.2f, 1e-5f);
    EXPECT_NEAR(r.view.end, 6.2f, 1e-5f);
    EXPECT_FLOAT_EQ(r.view.scroll, 70.0f);
    EXPECT_TRUE(r.res.view_changed);
    r.time = 9.5f;
    r.frame();
    EXPECT_NEAR(r.view.start, 2.2f, 1e-5f) << "a playhead leaving the view does not page it during a pan";
    kiv_input_mouse_button(r.ctx(), 2, 0);
    r.frame();
    r.ui.move(r.x_of(4) + 100, r.row_y(8));
    r.frame();
    EXPECT_FALSE(r.res.view_changed) << "the pan ends with the button";
}

// Going forward, the new start is 4.5 - 0.1 * 4 = 4.1. Going back to 3.0 it would be 3.0 - 0.9 * 4
// = -0.6, which is held at 0.
TEST(TimelineEditor, APlayheadLeavingTheViewPagesIt) {
    TimelineRig r;
    r.add("A", {key_at(1)});
    r.view = {0, 4, 0};
    r.time = 3.9f;
    r.frames(3);
    r.time = 4.5f;
    r.frame();
    EXPECT_NEAR(r.view.start, 4.1f, 1e-5f) << "the playhead at 10 % of the span";
    EXPECT_NEAR(r.view.end, 8.1f, 1e-5f);
    r.time = 3.0f;
    r.frame();
    EXPECT_FLOAT_EQ(r.view.start, 0.0f) << "90 % would start before the range: held at its start";
    r.view = {4, 8, 0};
    // Here the caller moves the view away from a playhead resting at 3.0, and that alone must not
    // page. If it did, the view would become 0..4, which already contains 3.8, and the start
    // checked below would be 0 instead of 3.8 - 3.6 = 0.2.
    r.frame();
    r.time = 3.8f;
    r.frame();
    EXPECT_NEAR(r.view.start, 0.2f, 1e-5f) << "the playhead at 90 %";
}

TEST(TimelineEditor, ScrubbingTheRulerSetsTheTimeAndNeverPages) {
    TimelineRig r;
    r.add("A", {key_at(1)});
    r.view = {2, 6, 0};
    r.frames(3);
    const float ruler_y = r.geo().y + 14;
    r.ui.move(r.x_of(3.01), ruler_y);
    r.frame();
    r.ui.press();
    r.frame();
    EXPECT_FLOAT_EQ(r.time, 3.0f) << "snapped to the frame";
    EXPECT_TRUE(r.res.scrubbed);
    // 100 px beyond the editor's right edge the pointer stands for a time after the view. The drag
    // goes on outside the rectangle, but the time stops at the view's end.
    r.ui.move(r.geo().x + r.geo().w + 100, ruler_y);
    r.frame();
    EXPECT_FLOAT_EQ(r.time, 6.0f) << "held inside the view";
    EXPECT_FLOAT_EQ(r.view.start, 2.0f);
    r.ui.release();
    r.frame();
    EXPECT_FLOAT_EQ(r.view.start, 2.0f) << "no paging after the release either";
}

// The 120 frames are two seconds, and the comparison is exact: the animation has to end on the
// range itself, not merely close to it.
TEST(TimelineEditor, FSettlesExactlyOnTheRangeAndAWheelStepStopsIt) {
    TimelineRig r;
    r.add("A", {key_at(1)});
    r.view = {4, 5, 0};
    r.focus();
    r.key(KIV_KEY_F);
    EXPECT_GT(r.view.end - r.view.start, 1.0f);
    for (int i = 0; i < 120; i++) r.frame();
    EXPECT_EQ(r.view.start, 0.0f);
    EXPECT_EQ(r.view.end, 10.0f);

    r.view = {4, 5, 0};
    r.frame();
    r.key(KIV_KEY_F);
    r.frame();
    // Sent while the animation is still under way. The five frames after it must leave the view as
    // it is, and a start above 0 shows that it was halted before reaching the range.
    r.wheel(r.x_of(4.5), r.row_y(0), 1, 0);
    const kiv_timeline_view stopped = r.view;
    r.frames(5);
    EXPECT_EQ(r.view.start, stopped.start);
    EXPECT_EQ(r.view.end, stopped.end);
    EXPECT_GT(r.view.start, 0.0f);
}

// At 5 frames a second 3.01 s snaps to frame 15, 3.0 s. The time 2.08 s snaps to frame 10, 2.0 s,
// where a key already is: the click lands 8 px from that key and so on empty row, yet the key is
// made current instead of a second one being added at its time.
TEST(TimelineEditor, DoubleClickInsertsOrReusesAKey) {
    struct Case {
        const char* name;
        float at;
        bool locked, with_flags;
        int32_t capacity;
        int32_t want_inserted; // index, -1 none
        int32_t want_count;
        int32_t want_current;
    };
    const Case cases[] = {
        {"between keys, snapped", 3.01f, false, true, 4, 1, 3, 1},
        {"a frame from a key, out of its reach: reused", 2.08f, false, true, 4, -1, 2, 0},
        {"a full array", 3.01f, false, true, 2, -1, 2, -1},
        {"a locked track", 3.01f, true, true, 4, -1, 2, -1},
        {"a track without flags", 3.01f, false, false, 4, 1, 3, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TimelineRig r;
        r.add("A", {key_at(2, 1, KIV_CURVE_LINEAR), key_at(6, 5)}, 0, k.capacity, k.with_flags);
        r.tracks[0].locked = k.locked;
        r.o.fps = 5; // frames 20 px apart, wider than a key's reach
        r.frames(3);
        r.double_click(r.x_of(k.at), r.row_y(0));
        EXPECT_EQ(r.tracks[0].key_count, k.want_count);
        EXPECT_EQ(r.current_key, k.want_current);
        if (k.want_inserted >= 0) {
            EXPECT_FLOAT_EQ(r.keys[0][1].x, 3.0f);
            // The curve is linear from (2, 1) to (6, 5), so at 3 s it is 1 + 4 * 1/4 = 2. The new
            // key also takes the linear mode of the key on its left.
            EXPECT_NEAR(r.keys[0][1].y, 2.0f, 1e-5f) << "on the curve";
            EXPECT_EQ(r.keys[0][1].mode, KIV_CURVE_LINEAR);
            // A track without flags has an empty vector here, which would never equal the five
            // entries.
            if (k.with_flags) {
                EXPECT_EQ(r.flags[0], (std::vector<uint8_t>{0, 1, 0, 0, 0}));
            }
        }
        if (k.locked) {
            EXPECT_EQ(r.flags[0], (std::vector<uint8_t>{0, 0, 0, 0, 0}));
        }
    }
}

// Text from "##" on is left out of names. A clip's tooltip gives the clip's own start and length,
// not the pointer's time: resting at 7 s still shows frame 6 * 30 = 180. The edge case rests 2 px
// inside the clip's start, at 100 px a second.
TEST(TimelineEditor, TooltipsNameWhatThePointerRestsOn) {
    struct Case {
        const char* name;
        float x_time; // < 0: in the header, at the width less -x_time
        int32_t row;
        std::string want;
        float track_width = 0;
    };
    const Case cases[] = {
        {"a key", 2.0f, 0, "Position\nFrame 60 \xc2\xb7 12.5"},
        {"a clip's body", 7.0f, 0, "Intro\nFrame 180 \xc2\xb7 3.00 s"},
        {"the hide toggle", -40.0f, 0, "Hide track"},
        {"the lock toggle", -14.0f, 1, "Unlock track"},
        {"a name in the compact header", -20.0f, 1, "Scale", 40.0f},
        {"no name in the full header", -100.0f, 1, ""},
        {"no tooltip on a clip's edge", 6.02f, 0, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TimelineRig r;
        r.o.toggles = 1;
        r.o.track_width = k.track_width;
        r.add("Position##p", {key_at(2, 12.5f)}, 0, -1, true,
              {kiv_timeline_clip{6, 9, 0, "Intro##c", 0}});
        r.add("Scale", {});
        r.tracks[1].locked = 1;
        r.frames(3);
        const kiv_timeline_geometry g = r.geo();
        // x_of() and the header width both come from geo(), which takes the case's track width
        // into account, so the compact header needs no special handling.
        const float x = k.x_time >= 0 ? r.x_of(k.x_time) : g.x + g.header_width + k.x_time;
        r.ui.move(x, r.row_y(k.row));
        // One second of rest at the default step, to let the tooltip appear.
        for (int i = 0; i < 60; i++) r.frame();
        EXPECT_EQ(kivtest::tooltip_text(r.ctx()), k.want);
    }
}

// The first row is 100 / 26, rounded down to 3, and the last (100 + 330) / 26, rounded down to 16,
// which makes 14 rows. The keys at 1 s lie 250 px before the view and the clips end 125 px before
// it.
TEST(TimelineEditor, TheDrawRecordHoldsOnlyTheVisibleRowsAndTheTimeWindow) {
    TimelineRig r;
    for (int32_t i = 0; i < 20; i++) r.add("T", {key_at(1), key_at(4)}, 0, -1, true, {kiv_timeline_clip{0.5f, 1.5f, 0, nullptr, 0}});
    r.view = {2, 6, 100};
    r.frames(3);
    const kiv_timeline_draw_data* d = r.record();
    ASSERT_NE(d, nullptr);
    // Counts the rows there are to scroll through, including those outside the body; row_count
    // holds just the ones recorded.
    EXPECT_EQ(d->visible_row_count, 20);
    ASSERT_EQ(d->row_count, 14) << "rows 3 to 16 of a 330-px body scrolled by 100 px";
    EXPECT_EQ(d->rows[0].row, 3);
    EXPECT_EQ(d->rows[13].row, 16);
    EXPECT_EQ(d->key_count, 14) << "only the key at 4 s lies in the window";
    EXPECT_EQ(d->clip_count, 0) << "the clips end 8 px and more before the view";
    for (int32_t i = 0; i < d->key_count; i++) EXPECT_FLOAT_EQ(d->keys[i].time, 4.0f);
}

TEST(TimelineEditor, UnselectedKeysAreThinnedToOneAPixelAndSelectedOnesAllKept) {
    TimelineRig r;
    std::vector<kiv_curve_key> dense;
    for (int32_t i = 0; i <= 10000; i++) dense.push_back(key_at((float)i / 1000.0f));
    r.add("Dense", dense);
    r.flags[0][5001] = 1;
    r.flags[0][5002] = 1;
    r.view = {2, 6, 0}; // 250 px a second: keys 0.25 px apart
    r.frames(3);
    const kiv_timeline_draw_data* d = r.record();
    ASSERT_NE(d, nullptr);
    int32_t selected = 0, unselected = 0;
    float last = -1e9f;
    for (int32_t i = 0; i < d->key_count; i++) {
        const kiv_timeline_key_draw& k = d->keys[i];
        EXPECT_GE(k.time, 2.0f - 8.0f / 250.0f - 1e-4f);
        EXPECT_LE(k.time, 6.0f + 8.0f / 250.0f + 1e-4f);
        if (k.flags & KIV_TIMELINE_MARK_SELECTED) {
            // Selected keys are exempt from thinning, so they are left out of the spacing check.
            // The two chosen here are a quarter pixel apart and would otherwise fail it.
            selected++;
            continue;
        }
        const float x = r.x_of(k.time);
        EXPECT_GE(x - last, 1.0f - 1e-3f);
        last = x;
        unselected++;
    }
    EXPECT_EQ(selected, 2);
    EXPECT_LE(unselected, 1017) << "at most one a pixel over the window's 1016 px";
    // After a kept key the next one follows at most 1 + 0.25 px later, so at least 1016 / 1.25,
    // about 812, must remain.
    EXPECT_GE(unselected, 1016 * 4 / 5) << "keys a quarter pixel apart resume within a quarter pixel";
}

TEST(TimelineEditor, AParentRowSummarisesItsDescendantsOneMarkAColumn) {
    TimelineRig r;
    r.add("Group", {});
    r.add("Child", {key_at(2.0f), key_at(2.001f), key_at(3.0f)}, 1);
    r.add("Grandchild", {key_at(3.0f), key_at(4.0f)}, 2);
    r.add("Next root", {key_at(5.0f)});
    r.tracks[0].collapsed = 1;
    r.frames(3);
    const kiv_timeline_draw_data* d = r.record();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->row_count, 2) << "the collapsed group hides its subtree";
    std::vector<float> marks;
    for (int32_t i = 0; i < d->key_count; i++)
        if (d->keys[i].flags & KIV_TIMELINE_MARK_SUMMARY) {
            EXPECT_EQ(d->keys[i].row, 0);
            EXPECT_EQ(d->keys[i].color, 0);
            EXPECT_EQ(d->keys[i].shape, KIV_TIMELINE_SHAPE_DIAMOND);
            marks.push_back(d->keys[i].time);
        }
    EXPECT_EQ(marks, (std::vector<float>{2.0f, 3.0f, 4.0f})) << "keys sharing a pixel column give one mark";
    EXPECT_TRUE(d->rows[0].flags & KIV_TIMELINE_ROW_PARENT);
    EXPECT_TRUE(d->rows[0].flags & KIV_TIMELINE_ROW_COLLAPSED);
}

TEST(TimelineEditor, ADraggedMarqueeShowsTheKeysItWillSelect) {
    TimelineRig r;
    r.add("A", {key_at(3), key_at(4), key_at(5)});
    r.add("Locked", {key_at(4)});
    r.tracks[1].locked = 1;
    r.flags[0][2] = 1;
    r.frames(3);
    // Starts 5 px below the top of the first row and 50 px from the nearest keys, so the press
    // begins a marquee instead of grabbing a key.
    r.ui.move(r.x_of(3.5), r.row_y(0) - 8);
    r.frame();
    r.ui.press();
    r.frame();
    r.ui.move(r.x_of(4.5), r.row_y(1) + 8);
    r.frame();
    const kiv_timeline_draw_data* d = r.record();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->has_marquee);
    EXPECT_FLOAT_EQ(d->marquee_x, r.x_of(3.5));
    EXPECT_FLOAT_EQ(d->marquee_w, 100.0f);
    std::vector<std::pair<float, bool>> shown;
    // Packs row and time into one number, ten per row, so the locked track's key at 4 s on row 1
    // reads 14.
    for (int32_t i = 0; i < d->key_count; i++)
        shown.push_back({d->keys[i].time + 10.0f * (float)d->keys[i].row, (d->keys[i].flags & KIV_TIMELINE_MARK_SELECTED) != 0});
    const std::vector<std::pair<float, bool>> want = {{3, false}, {4, true}, {5, false}, {14, false}};
    EXPECT_EQ(shown, want) << "inside on an unlocked row: selected; a selection outside a plain marquee: not";
    r.ui.release();
    r.frame();
    // The caller's flags now match what the drag showed: the key at 4 s is selected and the
    // earlier selection at 5 s is gone.
    EXPECT_EQ(r.flags[0], (std::vector<uint8_t>{0, 1, 0, 0}));
    EXPECT_FALSE(r.record()->has_marquee);
}

// The flag words are compared whole, so a state leaking from one row to the other fails as well.
// The parent must carry no hover while the pointer is on the leaf's lock toggle.
TEST(TimelineEditor, RowsCarryTheirStateAndHoverToTheDrawing) {
    TimelineRig r;
    r.o.toggles = 1;
    r.add("Parent##id", {}, 0);
    r.add("Leaf", {key_at(1)}, 1);
    r.tracks[1].hidden = 1;
    r.tracks[1].locked = 1;
    r.tracks[1].icon = "\xee\x80\x80";
    r.current_track = 1;
    r.frames(3);
    const kiv_timeline_geometry g = r.geo();
    r.ui.move(g.x + g.header_width - 10, r.row_y(1));
    r.frames(2);
    const kiv_timeline_draw_data* d = r.record();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->row_count, 2);
    // The recorded name is read with its length, since that length ends before the "##" part.
    EXPECT_EQ(std::string(d->rows[0].name, (size_t)d->rows[0].name_length), "Parent");
    EXPECT_EQ(d->rows[0].flags, KIV_TIMELINE_ROW_PARENT);
    EXPECT_EQ(d->rows[1].flags, KIV_TIMELINE_ROW_HIDDEN | KIV_TIMELINE_ROW_LOCKED | KIV_TIMELINE_ROW_CURRENT |
                                    KIV_TIMELINE_ROW_HEADER_HOVER | KIV_TIMELINE_ROW_LOCK_HOVER);
    EXPECT_EQ(d->rows[1].depth, 1);
    EXPECT_STREQ(d->rows[1].icon, "\xee\x80\x80");
    EXPECT_EQ(d->rows[1].color, d->rows[0].color) << "a child shows its parent's colour";
    // Marks come in row order, the parent's first. The leaf is hidden, yet its key still counts
    // towards the parent's summary.
    ASSERT_EQ(d->key_count, 2) << "the leaf's key and its parent's summary mark";
    EXPECT_EQ(d->keys[0].flags, KIV_TIMELINE_MARK_SUMMARY);
    EXPECT_EQ(d->keys[1].flags, KIV_TIMELINE_MARK_HIDDEN);
    EXPECT_EQ(d->keys[1].row, 1);
}

// The editor is given the focus before it is disabled, so the ignored key press is not just down
// to missing focus. The view -4..2 is shifted to 0..6 with its span of 6 s kept, not cut to 0..2.
TEST(TimelineEditor, ADisabledEditorOnlyClampsItsView) {
    TimelineRig r;
    r.add("A", {key_at(1), key_at(2)});
    r.frames(3);
    r.focus();
    r.disabled = true;
    r.view = {-4, 2, 0};
    r.frame();
    EXPECT_FLOAT_EQ(r.view.start, 0.0f);
    EXPECT_FLOAT_EQ(r.view.end, 6.0f);
    EXPECT_EQ(r.record()->region_id, 0u) << "no wheel region";
    r.key(KIV_KEY_RIGHT);
    EXPECT_FLOAT_EQ(r.time, 0.0f);
    r.wheel(r.x_of(3), r.row_y(0), 0, 2, KIV_MOD_CTRL);
    EXPECT_FLOAT_EQ(r.view.end - r.view.start, 6.0f);
    // Clicks right on the key at 1 s, which would select it in an enabled editor.
    r.ui.move(r.x_of(1), r.row_y(0));
    r.frame();
    r.ui.press();
    r.frame();
    r.ui.release();
    r.frame();
    EXPECT_EQ(r.flags[0][0], 0);
    EXPECT_EQ(r.current_track, -1);
}

} // namespace
