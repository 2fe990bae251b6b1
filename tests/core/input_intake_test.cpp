/*
 * Feeds raw input (mouse, keys, text, touch, drops, compositions, whole events) into a context and
 * checks what the query functions and ctx->input then report. Events go in before or inside a
 * frame, and ui.frame() or an h.begin()/h.end() pair moves time on. Two rules shape the cases: an
 * event that cannot share a frame with what already arrived waits for a later one in order, and
 * edges such as "pressed" last one frame while levels such as "down" stay. The number and place of
 * the frame calls is therefore part of what is checked.
 */
#include "support/ui.h"

#include <math.h>

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// An empty name means that the key has none; the lookup must then give an empty string, not null.
struct KeyNameCase {
    int32_t key;
    const char* name;
};

// The rows sit where one run of keys meets the next, so an entry added or lost inside a run shifts
// a later row. For example A at 15 puts Z at 15 + 25 = 40, and F1 at 56 puts F12 at 56 + 11 = 67.
TEST(InputKeys, NamesAtBothEndsOfTheTable) {
    const KeyNameCase cases[] = {
        {-1, ""},   {0, ""},    {1, "Tab"}, {2, "Enter"}, {3, "Esc"},   {13, "PgUp"}, {14, "PgDn"},
        {15, "A"},  {40, "Z"},  {41, "0"},  {50, "9"},    {51, "-"},    {55, "/"},    {56, "F1"},
        {67, "F12"}, {68, "["}, {71, "'"},  {72, "\\"},   {73, "`"},    {74, ""},     {1000, ""},
    };
    for (const KeyNameCase& c : cases) EXPECT_STREQ(kiv_key_name(c.key), c.name) << "key " << c.key;
    // Covers the keys that the rows above skip: there may be no hole anywhere from 1 to 73.
    for (int32_t key = 1; key <= 73; key++) EXPECT_STRNE(kiv_key_name(key), "") << "key " << key;
}

// One step of a click-counting scenario: the clicks that arrive before a frame
// begins, at the given positions, and the time since the frame before. Clicks that
// arrive together take a frame each for the press and the release, and count from the
// time they arrived.
struct ClickStep {
    float dt;
    std::vector<kiv_vec2> presses;
    int32_t count; // click count once the step's last press is in
    float later_dt = 0.01f; // time each later frame of the step takes
};

struct ClickCase {
    const char* name;
    std::vector<ClickStep> steps;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ClickCase. A failing case is then shown by its name instead of its raw bytes.
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class ClickCounting : public testing::TestWithParam<ClickCase> {};

// All clicks of a step are queued before its first frame, and the count is read only after the
// last release, so it also has to survive that release.
TEST_P(ClickCounting, CountsRepeatedPresses) {
    Ui ui;
    for (const ClickStep& step : GetParam().steps) {
        for (kiv_vec2 p : step.presses) ui.click_at(p.x, p.y);
        ui.frame(step.dt);
        // n clicks need 2n frames, and one has just run, hence the start at 1: two clicks make
        // four frames in all. A step without clicks skips the loop, since 1 < 0 is false.
        for (size_t i = 1; i < 2 * step.presses.size(); i++) ui.frame(step.later_dt);
        // No public query reports the count beyond double_clicked; widgets that select
        // words and lines read it from the input state.
        EXPECT_EQ(ui.ctx()->input.click_count, step.count);
    }
}

// The rows bracket the limits: steps of 0.3 s keep the chain and 0.45 s breaks it; 3 off on both
// axes keeps it and 6 off on x breaks it. Pending clicks follow the same rules one after another.
// In moved_pending_breaks_chain the click at (50, 50) would raise the count to 2, then the one at
// (60, 50) is too far away and starts again at 1; in pending_pair_continues_chain both are near,
// so 1 goes to 2 and then 3.
INSTANTIATE_TEST_SUITE_P(
    Table, ClickCounting,
    testing::Values(
        ClickCase{"double_then_triple", {{0.1f, {{50, 50}}, 1}, {0.3f, {{50, 50}}, 2}, {0.3f, {{51, 52}}, 3}}},
        ClickCase{"too_slow", {{0.1f, {{50, 50}}, 1}, {0.45f, {{50, 50}}, 1}}},
        ClickCase{"too_far", {{0.1f, {{50, 50}}, 1}, {0.1f, {{56, 50}}, 1}}},
        ClickCase{"two_between_frames_same_spot", {{0.1f, {{50, 50}, {53, 53}}, 2}}},
        ClickCase{"two_between_frames_moved", {{0.1f, {{50, 50}, {56, 50}}, 1}}},
        ClickCase{"moved_pending_breaks_chain", {{0.1f, {{50, 50}}, 1}, {0.1f, {{50, 50}, {60, 50}}, 1}}},
        ClickCase{"pending_pair_continues_chain", {{0.1f, {{50, 50}}, 1}, {0.1f, {{50, 50}, {50, 50}}, 3}}},
        // At a few frames a second the second click's press is taken three frames
        // after it arrived, and still counts from when it arrived.
        ClickCase{"pair_at_a_low_frame_rate", {{0.3f, {{50, 50}, {50, 50}}, 2, 0.3f}}},
        ClickCase{"no_press_keeps_count", {{0.1f, {{50, 50}}, 1}, {0.1f, {}, 1}}}),
    [](const testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

// With nothing queued ahead of it, a press that arrives inside an open frame is counted right
// away, without waiting for the next begin.
TEST(InputClicks, PressDuringAnOpenFrameResolvesAtOnce) {
    Ui ui;
    ui.h.begin(0.1f);
    ui.click_at(10, 10);
    EXPECT_EQ(ui.ctx()->input.click_count, 1);
    // The second click waits behind the first one's release, and counts from the time
    // it arrived.
    ui.click_at(10, 10);
    EXPECT_EQ(ui.ctx()->input.click_count, 1);
    ui.h.end();
    // The first frame takes the release and the second the next press, 0.6 s after the first
    // click. That is longer than the 0.45 s that breaks a chain in the table above, so a count of
    // 2 can only come from the arrival time.
    ui.frame(0.3f);
    ui.frame(0.3f);
    EXPECT_EQ(ui.ctx()->input.click_count, 2);
}

// No release is sent, so the second frame separates the two answers: down holds as long as the
// button does, pressed is gone after one frame. Numbers outside the button range are dropped on
// the way in, and a query for one answers false.
TEST(InputButtons, PressedAndReleasedLastOneFrame) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_input_mouse_button(ctx, 1, 1);
    kiv_input_mouse_button(ctx, 3, 1); // not a button
    kiv_input_mouse_button(ctx, -1, 1);
    ui.h.begin();
    EXPECT_TRUE(kiv_input_button_down(ctx, 1));
    EXPECT_TRUE(kiv_input_button_pressed(ctx, 1));
    EXPECT_FALSE(kiv_input_button_pressed(ctx, 3));
    EXPECT_FALSE(kiv_input_button_down(ctx, -1));
    ui.h.end();
    ui.h.begin();
    EXPECT_TRUE(kiv_input_button_down(ctx, 1));
    EXPECT_FALSE(kiv_input_button_pressed(ctx, 1));
    ui.h.end();
}

TEST(InputPointer, MoveLeaveAndWakeUp) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // A new context may still want frames. These empty ones let it settle, so that the later
    // answers show the effect of one event alone.
    ui.frame();
    ui.frame();
    ui.frame();
    EXPECT_FALSE(kiv_ctx_wants_frame(ctx));
    kiv_input_mouse_move(ctx, 5, 6);
    EXPECT_TRUE(kiv_ctx_wants_frame(ctx));
    // The position can be read as soon as the call returns, with no frame in between.
    EXPECT_EQ(kiv_input_pointer(ctx).x, 5.0f);
    ui.frame();
    ui.frame();
    kiv_input_mouse_move(ctx, 5, 6); // unchanged while inside: nothing to redraw
    EXPECT_FALSE(kiv_ctx_wants_frame(ctx));
    kiv_input_mouse_leave(ctx);
    EXPECT_TRUE(kiv_ctx_wants_frame(ctx));
    // A pointer that has left sits far outside any ordinary rectangle on both axes, so plain hit
    // tests miss it.
    EXPECT_EQ(kiv_input_pointer(ctx).x, -1000000.0f);
    EXPECT_EQ(kiv_input_pointer(ctx).y, -1000000.0f);
}

// One bad coordinate drops the whole event, not just that coordinate.
TEST(InputPointer, NonFinitePositionsAndDeltasAreNotTakenIn) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const float bad[] = {NAN, INFINITY, -INFINITY};
    kiv_input_mouse_move(ctx, 5, 6);
    kiv_input_touch(ctx, 0, 1, 7, 8);
    ui.frame();
    for (float v : bad) {
        // The good half is chosen to differ from the stored position: if only the bad half were
        // dropped, y would turn from 6 to 1 here, and x from 5 to 1 on the next line.
        kiv_input_mouse_move(ctx, v, 1);
        kiv_input_mouse_move(ctx, 1, v);
        kiv_input_wheel(ctx, v, 0);
        kiv_input_touch_move(ctx, 0, v, 1);
    }
    ui.frame();
    EXPECT_EQ(kiv_input_pointer(ctx).x, 5.0f);
    EXPECT_EQ(kiv_input_pointer(ctx).y, 6.0f);
    EXPECT_EQ(kiv_input_touch_pos(ctx, 0).x, 7.0f);
    // A lift at an unusable place still ends the touch, where it last was.
    kiv_input_touch(ctx, 0, 0, NAN, NAN);
    EXPECT_FALSE(kiv_input_touch_down(ctx, 0));
    EXPECT_EQ(kiv_input_touch_pos(ctx, 0).y, 8.0f);
}

// Modifiers belong to a frame as a whole, so a frame that holds a key press has to keep the ones
// it was pressed with. Otherwise Ctrl+A, let go quickly between two frames, would be read as a
// plain A.
TEST(InputKeys, ReleaseKeepsModifiersButAModifierChangeSetsThem) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // Key 0 stands for no key, so this call carries a modifier change and nothing else.
    kiv_input_key(ctx, 0, 1, KIV_MOD_CTRL); // Ctrl goes down: nothing else in the frame yet
    EXPECT_EQ(kiv_input_mods(ctx), KIV_MOD_CTRL);
    kiv_input_key(ctx, KIV_KEY_A, 1, KIV_MOD_CTRL);
    kiv_input_key(ctx, 0, 0, 0); // Ctrl let go before A: A keeps the Ctrl it was pressed with
    EXPECT_EQ(kiv_input_mods(ctx), KIV_MOD_CTRL);
    EXPECT_TRUE(kiv_input_chord_pressed(ctx, KIV_MOD_CTRL, KIV_KEY_A));
    kiv_input_key(ctx, KIV_KEY_A, 0, KIV_MOD_CTRL); // waits behind the modifier change
    // Once one event waits, those after it must wait too, or the release of A would overtake the
    // modifier change.
    EXPECT_TRUE(kiv_input_key_down(ctx, KIV_KEY_A));
    ui.frame();
    EXPECT_EQ(kiv_input_mods(ctx), 0); // the next frame sees the change, then the release
    EXPECT_FALSE(kiv_input_key_down(ctx, KIV_KEY_A));
    ui.frame();
    kiv_input_key(ctx, 99, 1, KIV_MOD_ALT); // unknown key: only the modifiers
    EXPECT_EQ(kiv_input_mods(ctx), KIV_MOD_ALT);
    kiv_input_key(ctx, 99, 0, KIV_MOD_SHIFT); // the release of a key still reports its press's
    EXPECT_EQ(kiv_input_mods(ctx), KIV_MOD_ALT);
    // Queries for an unknown key and for key 0 answer false, even though calls with those numbers
    // have set modifiers.
    EXPECT_FALSE(kiv_input_key_down(ctx, 99));
    EXPECT_FALSE(kiv_input_key_pressed(ctx, 0));
}

TEST(InputKeys, PressCountSaturatesAndChordsMatchExactly) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // Presses of a plain letter share a frame (their text carries the order).
    for (int i = 0; i < 300; i++) kiv_input_key(ctx, KIV_KEY_S, 1, 0);
    // The count stops at 255, the most a byte holds. Wrapping would turn 300 presses into 300 -
    // 256 = 44, and 256 presses into none at all.
    EXPECT_EQ(ctx->input.key_presses[KIV_KEY_S], 255);
    ui.frame();
    // S was never let go, so this is a repeat; it still counts as a press, now with Ctrl.
    kiv_input_key(ctx, KIV_KEY_S, 1, KIV_MOD_CTRL);
    ui.h.begin();
    EXPECT_TRUE(kiv_input_key_pressed(ctx, KIV_KEY_S));
    EXPECT_TRUE(kiv_input_chord_pressed(ctx, KIV_MOD_CTRL, KIV_KEY_S));
    // A chord needs exactly the given modifiers. Neither one too many nor one too few matches, so
    // Ctrl+S triggers neither Ctrl+Shift+S nor plain S.
    EXPECT_FALSE(kiv_input_chord_pressed(ctx, KIV_MOD_CTRL | KIV_MOD_SHIFT, KIV_KEY_S));
    EXPECT_FALSE(kiv_input_chord_pressed(ctx, 0, KIV_KEY_S));
    ui.h.end();
    ui.h.begin();
    EXPECT_FALSE(kiv_input_key_pressed(ctx, KIV_KEY_S));
    EXPECT_TRUE(kiv_input_key_down(ctx, KIV_KEY_S));
    ui.h.end();
}

// A hook that returns 1 takes the event: no input state changes, yet a frame is still asked for,
// so that whatever the hook did with it can be shown.
TEST(InputHook, TakenEventsOnlyWake) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    std::vector<kiv_input_event> seen;
    kiv_ctx_set_event_hook(
        ctx,
        [](kiv_ctx*, kiv_input_event* ev, void* user) {
            // The event is copied because its fields are compared long after the hook has
            // returned.
            static_cast<std::vector<kiv_input_event>*>(user)->push_back(*ev);
            return 1;
        },
        &seen);
    // Without these frames the context could still want one from its creation, and the wake-up
    // check below would prove nothing.
    ui.frame();
    ui.frame();
    ui.frame();
    kiv_input_mouse_move(ctx, 3, 4);
    kiv_input_mouse_button(ctx, 2, 1);
    kiv_input_wheel(ctx, 0.5f, -1);
    kiv_input_key(ctx, KIV_KEY_B, 1, KIV_MOD_ALT);
    kiv_input_touch(ctx, 4, 1, 7, 8);
    kiv_input_window_focus(ctx, 0);
    EXPECT_TRUE(kiv_ctx_wants_frame(ctx));
    EXPECT_EQ(kiv_input_pointer(ctx).x, -1000000.0f);
    EXPECT_FALSE(kiv_input_button_down(ctx, 2));
    EXPECT_FALSE(kiv_input_key_down(ctx, KIV_KEY_B));
    EXPECT_EQ(kiv_input_touch_count(ctx), 0);
    EXPECT_TRUE(kiv_input_window_focused(ctx));
    // ASSERT stops the test here on a wrong count, before the indexes below could run past the
    // end.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].type, KIV_INPUT_MOUSE_MOVE);
    EXPECT_EQ(seen[0].y, 4.0f);
    EXPECT_EQ(seen[1].type, KIV_INPUT_MOUSE_BUTTON);
    EXPECT_EQ(seen[1].button, 2);
    EXPECT_EQ(seen[1].down, 1);
    EXPECT_EQ(seen[2].wheel_dx, 0.5f);
    EXPECT_EQ(seen[2].wheel_dy, -1.0f);
    EXPECT_EQ(seen[3].key, KIV_KEY_B);
    EXPECT_EQ(seen[3].mods, KIV_MOD_ALT);
    EXPECT_EQ(seen[4].type, KIV_INPUT_TOUCH);
    EXPECT_EQ(seen[4].touch_slot, 4);
    EXPECT_EQ(seen[5].type, KIV_INPUT_FOCUS);
    EXPECT_EQ(seen[5].focused, 0);
}

// The hook gets the event itself, not a copy, and returning 0 lets it go on with the changes made.
// Q without modifiers arrives as Shift+W, and nothing of Q is left behind.
TEST(InputHook, DecliningHookMayRewriteAKey) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_event_hook(
        ctx,
        [](kiv_ctx*, kiv_input_event* ev, void*) {
            if (ev->key == KIV_KEY_Q) {
                ev->key = KIV_KEY_W;
                ev->mods = KIV_MOD_SHIFT;
            }
            return 0;
        },
        nullptr);
    kiv_input_key(ctx, KIV_KEY_Q, 1, 0);
    EXPECT_FALSE(kiv_input_key_down(ctx, KIV_KEY_Q));
    EXPECT_TRUE(kiv_input_key_down(ctx, KIV_KEY_W));
    EXPECT_EQ(kiv_input_mods(ctx), KIV_MOD_SHIFT);
}

// A window without focus gets no more key releases from the system, so whatever was held would
// stay down for good unless losing focus clears it.
TEST(InputFocus, LosingTheWindowReleasesEverything) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const uint32_t id = 77;
    const kivtest::Box box{0, 0, 100, 40};
    kiv_input_key(ctx, KIV_KEY_D, 1, KIV_MOD_CTRL);
    // The widget has to be built once before the press, since the pointer is matched against the
    // rectangles of the finished frame.
    ui.frame([&] { ui.widget(id, box); });
    kiv_input_mouse_move(ctx, 10, 10);
    kiv_input_mouse_button(ctx, 0, 1);
    ui.frame([&] { EXPECT_TRUE(ui.widget(id, box).held); });
    kiv_input_window_focus(ctx, 0);
    EXPECT_FALSE(kiv_input_window_focused(ctx));
    // Keys and modifiers are cleared at once, with no frame in between.
    EXPECT_FALSE(kiv_input_key_down(ctx, KIV_KEY_D));
    EXPECT_EQ(kiv_input_mods(ctx), 0);
    // For the widget the loss looks like an ordinary release, so it can end its press the usual
    // way instead of being left held.
    ui.frame([&] {
        kiv_interaction in = ui.widget(id, box);
        EXPECT_TRUE(in.released);
        EXPECT_FALSE(in.held);
        EXPECT_FALSE(kiv_input_button_down(ctx, 0));
    });
    // Checked one frame after the release, not in the release frame itself.
    ui.frame([&] { EXPECT_FALSE(ui.widget(id, box).active); });
}

TEST(InputText, TypedTextIsFilteredBoundedAndPerFrame) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_input_text(ctx, nullptr);
    // The literal is split because c is a hex digit: "\x7fc" would be read as a single escape. Tab
    // and 0x7f are dropped, and the two-byte letter is kept whole, which leaves 5 bytes.
    kiv_input_text(ctx, "a\tb\x7f" "c\xc3\xa9");
    EXPECT_STREQ(ctx->input.text, "abc\xc3\xa9");
    std::string filler(250, 'x');
    kiv_input_text(ctx, filler.c_str()); // 5 + 250 = 255 fits
    EXPECT_EQ(ctx->input.text_len, 255);
    kiv_input_text(ctx, "y"); // would exceed: waits for the next frame
    EXPECT_EQ(ctx->input.text_len, 255);
    // The terminator sits behind 255 bytes of text, so a full frame is still a valid C string.
    EXPECT_EQ(ctx->input.text[255], 0);
    ui.frame();
    EXPECT_STREQ(ctx->input.text, "y");
    // Text is not carried over: a frame in which nothing was typed ends with an empty string.
    ui.frame();
    EXPECT_EQ(ctx->input.text_len, 0);
    EXPECT_STREQ(ctx->input.text, "");
    // A text longer than a frame holds goes over several frames, cut between characters.
    std::string long_text;
    for (int i = 0; i < 200; i++) long_text += "\xc3\xa9";
    kiv_input_text(ctx, long_text.c_str());
    // The 200 two-byte letters make 400 bytes. As 255 is odd, a frame holds at most 254 of them,
    // or 127 letters, which leaves 146 bytes for the next. The first part is copied here because
    // the frame below replaces it.
    std::string seen = ctx->input.text;
    ui.frame();
    seen += ctx->input.text;
    EXPECT_EQ(seen, long_text);
}

// The answer changes to no only when a frame has ended without a focused field. If it were reset
// at begin, it would drop to false for the start of each frame and come back once the field was
// built.
TEST(InputText, TextWantedWhileAFieldIsFocused) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    EXPECT_FALSE(kiv_input_text_wanted(ctx));
    ui.frame([&] {
        ctx->text_field_focused = 9; // what a focused text field records when it is built
        EXPECT_TRUE(kiv_input_text_wanted(ctx));
    });
    EXPECT_TRUE(kiv_input_text_wanted(ctx));
    ui.h.begin(); // before the field is built again: the last frame's answer
    EXPECT_TRUE(kiv_input_text_wanted(ctx));
    ui.h.end();
    EXPECT_FALSE(kiv_input_text_wanted(ctx));
}

struct ImeCase {
    std::string text;
    int32_t caret;
    // Bytes kept after the cut, not characters.
    int32_t length;
    // A negative caret or one past the end becomes the length kept, so -1 and 9 both give 3 for
    // "abc".
    int32_t want_caret;
};

TEST(InputIme, CompositionIsCutAtACodePointAndTheCaretClamped) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // The limit is 255 bytes. 254 + 2 is one too many, and the whole last letter goes, leaving
    // 254; 253 + 2 = 255 just fits, and a caret of 300 comes down to 255.
    const ImeCase cases[] = {
        {"abc", 1, 3, 1},
        {"abc", -1, 3, 3},
        {"abc", 9, 3, 3},
        {std::string(254, 'a') + "\xc3\xa9", 0, 254, 0}, // 256 bytes: the two-byte letter goes
        {std::string(253, 'a') + "\xc3\xa9", 300, 255, 255},
    };
    for (const ImeCase& c : cases) {
        kiv_input_ime_composition(ctx, c.text.c_str(), c.caret);
        // No case expects -5, so a caret that is not written shows up as a failure.
        int32_t caret = -5;
        const char* text = kiv_input_ime_text(ctx, &caret);
        EXPECT_EQ((int32_t)strlen(text), c.length);
        EXPECT_EQ(caret, c.want_caret);
        EXPECT_EQ(std::string(text), c.text.substr(0, (size_t)c.length));
    }
    // A null text ends the composition, and the caret goes to 0 whatever value came with it.
    kiv_input_ime_composition(ctx, nullptr, 4);
    int32_t caret = -5;
    EXPECT_STREQ(kiv_input_ime_text(ctx, &caret), "");
    EXPECT_EQ(caret, 0);
    EXPECT_STREQ(kiv_input_ime_text(nullptr, &caret), "");
}

TEST(InputDrop, AtMostSixtyFourPathsForOneFrame) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    std::vector<std::string> names;
    // The letters repeat after 26 names, so the number at the end is what keeps each path
    // distinct: names 0 and 26 both use the letter a.
    for (int i = 0; i < 70; i++) names.push_back("C:\\files\\" + std::string(40, 'a' + i % 26) + std::to_string(i));
    std::vector<const char*> paths;
    for (const std::string& n : names) paths.push_back(n.c_str());
    // The gap moves later paths down by one: index 1 gives names[2] and index 63 gives names[64].
    // The 64 kept are names[0] and names[2] to names[64]; the last five are left out.
    paths[1] = nullptr; // skipped, not counted
    kiv_input_drag_over(ctx, 1, 30, 40);
    EXPECT_TRUE(kiv_input_dragging_over(ctx));
    // A drop also ends the drag and moves the pointer to the drop point, here (12, 34) and not the
    // (30, 40) of the drag.
    kiv_input_drop_files(ctx, paths.data(), (int32_t)paths.size(), 12, 34);
    EXPECT_FALSE(kiv_input_dragging_over(ctx));
    EXPECT_EQ(kiv_input_pointer(ctx).x, 12.0f);
    ui.h.begin();
    ASSERT_EQ(kiv_input_drop_count(ctx), 64);
    EXPECT_STREQ(kiv_input_drop_path(ctx, 0), names[0].c_str());
    EXPECT_STREQ(kiv_input_drop_path(ctx, 1), names[2].c_str());
    EXPECT_STREQ(kiv_input_drop_path(ctx, 63), names[64].c_str());
    EXPECT_EQ(kiv_input_drop_path(ctx, 64), nullptr);
    EXPECT_EQ(kiv_input_drop_path(ctx, -1), nullptr);
    ctx->input.drop_consumed = 1; // what a dropzone does when it takes the files
    // Once taken, the files are hidden for the rest of the frame, so no second dropzone gets them.
    EXPECT_EQ(kiv_input_drop_count(ctx), 0);
    ui.h.end();
    ui.h.begin();
    EXPECT_EQ(kiv_input_drop_count(ctx), 0);
    EXPECT_EQ(kiv_input_drop_path(ctx, 0), nullptr);
    ui.h.end();
    // A null array gives no files, even with a count of 5.
    kiv_input_drop_files(ctx, nullptr, 5, 0, 0);
    EXPECT_EQ(kiv_input_drop_count(ctx), 0);
}

TEST(InputTouch, PrimaryTouchAndEdges) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_input_touch(ctx, 10, 1, 1, 1); // no such slot
    kiv_input_touch(ctx, -2, 1, 1, 1);
    kiv_input_touch(ctx, 3, 1, 30, 31);
    kiv_input_touch(ctx, 1, 1, 10, 11);
    ui.h.begin();
    EXPECT_EQ(kiv_input_touch_count(ctx), 2);
    EXPECT_TRUE(kiv_input_touch_began(ctx, 3));
    // Slot -1 asks for the primary touch, which is the one that came down first, not the one with
    // the lowest number.
    EXPECT_EQ(kiv_input_touch_pos(ctx, -1).x, 30.0f); // slot 3 came first
    EXPECT_EQ(kiv_input_touch_pos(ctx, 5).x, -1000000.0f);
    ui.h.end();
    ui.frame();
    ui.frame();
    kiv_input_touch_move(ctx, 1, 10, 11); // unchanged: no frame
    EXPECT_FALSE(kiv_ctx_wants_frame(ctx));
    kiv_input_touch_move(ctx, 1, 15, 16);
    EXPECT_TRUE(kiv_ctx_wants_frame(ctx));
    kiv_input_touch_lift(ctx, 3);
    ui.h.begin();
    EXPECT_FALSE(kiv_input_touch_began(ctx, 3));
    // A lifted touch is reported as ended for one frame, and its last position can still be read,
    // but it no longer counts as down.
    EXPECT_TRUE(kiv_input_touch_ended(ctx, 3));
    EXPECT_FALSE(kiv_input_touch_down(ctx, 3));
    EXPECT_EQ(kiv_input_touch_count(ctx), 1);
    EXPECT_EQ(kiv_input_touch_pos(ctx, -1).x, 15.0f); // the down touch wins over the ended one
    EXPECT_EQ(kiv_input_touch_pos(ctx, 3).y, 31.0f);
    ui.h.end();
    kiv_input_touch_lift(ctx, 1);
    ui.h.begin();
    // With no touch down, slot -1 falls back to the one that has just ended, for this frame only.
    EXPECT_TRUE(kiv_input_touch_ended(ctx, -1));
    EXPECT_EQ(kiv_input_touch_pos(ctx, -1).x, 15.0f);
    ui.h.end();
    ui.h.begin();
    EXPECT_FALSE(kiv_input_touch_ended(ctx, -1));
    EXPECT_EQ(kiv_input_touch_pos(ctx, -1).x, -1000000.0f);
    ui.h.end();
}

// A nonzero result takes the event. Only type and key are looked at, so the release of C is taken
// as well as the press.
int take_key_c(kiv_ctx*, void*, const kiv_input_event* ev) {
    return ev->type == KIV_INPUT_KEY && ev->key == KIV_KEY_C;
}

// Fields not set here are zero.
kiv_input_event key_event(int32_t key, int down, int32_t mods) {
    kiv_input_event ev = {};
    ev.type = KIV_INPUT_KEY;
    ev.key = key;
    ev.down = (uint8_t)down;
    ev.mods = mods;
    return ev;
}

// No frame runs in this test: dispatch changes the state at once. A press that the handler takes
// still marks the key as down, but it is neither pressed nor held free, so code that asks those
// two does not act on it a second time.
TEST(InputDispatch, HandlerTakesKeysUntilTheirRelease) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_input_event c = key_event(KIV_KEY_C, 1, KIV_MOD_CTRL);
    kiv_input_dispatch(ctx, &c, take_key_c, nullptr);
    EXPECT_TRUE(kiv_input_key_down(ctx, KIV_KEY_C));
    EXPECT_FALSE(kiv_input_key_held_free(ctx, KIV_KEY_C));
    EXPECT_FALSE(kiv_input_key_pressed(ctx, KIV_KEY_C));
    EXPECT_FALSE(kiv_input_key_repeat(ctx));
    // The same press again without a release in between is a repeat.
    kiv_input_dispatch(ctx, &c, take_key_c, nullptr);
    EXPECT_TRUE(kiv_input_key_repeat(ctx));
    c.down = 0;
    c.mods = 0;
    kiv_input_dispatch(ctx, &c, take_key_c, nullptr);
    EXPECT_EQ(kiv_input_mods(ctx), 0); // unlike kiv_input_key, a release sets the modifiers

    kiv_input_event v = key_event(KIV_KEY_V, 1, 0);
    kiv_input_dispatch(ctx, &v, take_key_c, nullptr);
    EXPECT_TRUE(kiv_input_key_pressed(ctx, KIV_KEY_V));
    EXPECT_TRUE(kiv_input_key_held_free(ctx, KIV_KEY_V));

    kiv_input_event text = {};
    text.type = KIV_INPUT_TEXT;
    text.text = "hi";
    // The handler may be null; the event then goes straight to the input state.
    kiv_input_dispatch(ctx, &text, nullptr, nullptr);
    EXPECT_STREQ(ctx->input.text, "hi");
}

TEST(InputDispatch, KeysOfAnInactiveWindowNeverFire) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_input_event blur = {};
    // The zeroed focused field makes this event a loss of focus.
    blur.type = KIV_INPUT_FOCUS;
    kiv_input_dispatch(ctx, &blur, nullptr, nullptr);
    EXPECT_FALSE(kiv_input_window_focused(ctx));
    kiv_input_event z = key_event(KIV_KEY_Z, 1, 0);
    kiv_input_dispatch(ctx, &z, nullptr, nullptr);
    // The key is tracked as down even without focus, so that its press can be told from a new one
    // later.
    EXPECT_TRUE(kiv_input_key_down(ctx, KIV_KEY_Z));
    EXPECT_FALSE(kiv_input_key_pressed(ctx, KIV_KEY_Z));
    EXPECT_FALSE(kiv_input_key_held_free(ctx, KIV_KEY_Z));
    kiv_input_event focus = {};
    focus.type = KIV_INPUT_FOCUS;
    focus.focused = 1;
    kiv_input_dispatch(ctx, &focus, nullptr, nullptr);
    kiv_input_dispatch(ctx, &z, nullptr, nullptr); // still held from before: still taken
    EXPECT_FALSE(kiv_input_key_pressed(ctx, KIV_KEY_Z));
}

} // namespace
