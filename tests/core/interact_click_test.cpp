/*
 * Feeds mouse and key input to a UI context between frames and compares what a widget reports on
 * the next frame with the interaction expected of it. Input goes in first, then a frame body
 * registers the widget and reads its kiv_interaction, so a state change shows up one frame at a
 * time. The parameterised part runs a table of press and release sequences; the separate tests
 * cover the press mode and disabled stacks, fast clicks, hover, focus loss and last-item queries.
 * Each test builds its own Ui, so no state passes from one to another.
 */
#include "support/ui.h"

#include <string>
#include <vector>

using kivtest::Box;
using kivtest::Ui;

namespace {

// The boxes share x 10..110 but not y: 10..40 and 60..90. So (20, 20) is over the first widget,
// (20, 70) over the second, and (300, 300) or (500, 500) over neither.
constexpr uint32_t kButton = 501, kOther = 502;
constexpr Box kButtonBox{10, 10, 100, 30};
constexpr Box kOtherBox{10, 60, 100, 30};

// What a widget reports in each frame of a scenario (1 = set).
struct Seen {
    // held and active differ: on the frame of a release held is already 0 while active is still 1,
    // and active falls on the frame after.
    int hovered, held, clicked, active, released;
};

enum class Step { Press, Release, MoveOut, Idle };

// steps[i] is applied just before the frame that seen[i] describes, so both vectors must have the
// same length.
struct PressCase {
    const char* name;
    uint8_t press_mode;
    int32_t flags;
    std::vector<Step> steps; // input between frames, one per frame
    std::vector<Seen> seen;  // the widget's report in the frame after each step
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in messages
// instead of the raw bytes of the struct.
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class PressAndRelease : public testing::TestWithParam<PressCase> {};

TEST_P(PressAndRelease, ReportsEachFrame) {
    const PressCase& c = GetParam();
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_press_mode_set_default(ctx, c.press_mode);
    // One frame without input registers the widget before the pointer moves onto it, so the first
    // step starts from a hovered, unpressed widget.
    ui.frame([&] { ui.widget(kButton, kButtonBox, c.flags); });
    kiv_input_mouse_move(ctx, 20, 20);
    // Must be an ASSERT: with unequal lengths the loop would read past the end of seen.
    ASSERT_EQ(c.steps.size(), c.seen.size());
    for (size_t i = 0; i < c.steps.size(); i++) {
        switch (c.steps[i]) {
        case Step::Press: kiv_input_mouse_button(ctx, 0, 1); break;
        case Step::Release: kiv_input_mouse_button(ctx, 0, 0); break;
        case Step::MoveOut: kiv_input_mouse_move(ctx, 300, 300); break;
        case Step::Idle: break;
        }
        ui.frame([&] {
            // The flags are passed again on each frame, since a widget exists only through the
            // call that registers it in the frame body.
            kiv_interaction in = ui.widget(kButton, kButtonBox, c.flags);
            const Seen& want = c.seen[i];
            EXPECT_EQ(in.hovered, want.hovered) << "frame " << i;
            EXPECT_EQ(in.held, want.held) << "frame " << i;
            EXPECT_EQ(in.clicked, want.clicked) << "frame " << i;
            EXPECT_EQ(in.active, want.active) << "frame " << i;
            EXPECT_EQ(in.released, want.released) << "frame " << i;
        });
    }
}

// The last Idle is needed to see active drop to 0, which happens one frame after the release.
const std::vector<Step> kPressHoldRelease = {Step::Press, Step::Idle, Step::Release, Step::Idle};
const std::vector<Step> kDragOut = {Step::Press, Step::MoveOut, Step::Release, Step::Idle};

// Each inner brace is {hovered, held, clicked, active, released}. With press mode 0 clicked is set
// in frame 2, beside released; with mode 1 it moves to frame 0, the press. RELEASE_ONLY brings it
// back to frame 2 even in mode 1. Dragging out clears held at once for a plain widget, but with
// RELEASE_ONLY held stays 1 until the button comes up; neither clicks when released outside.
INSTANTIATE_TEST_SUITE_P(
    Table, PressAndRelease,
    testing::Values(
        PressCase{"click_on_release", 0, KIV_INTERACT_FOCUSABLE, kPressHoldRelease,
                  {{1, 1, 0, 1, 0}, {1, 1, 0, 1, 0}, {1, 0, 1, 1, 1}, {1, 0, 0, 0, 0}}},
        PressCase{"click_on_press", 1, KIV_INTERACT_FOCUSABLE, kPressHoldRelease,
                  {{1, 1, 1, 1, 0}, {1, 1, 0, 1, 0}, {1, 0, 0, 1, 1}, {1, 0, 0, 0, 0}}},
        PressCase{"release_only_beats_press_mode", 1, KIV_INTERACT_FOCUSABLE | KIV_INTERACT_RELEASE_ONLY,
                  kPressHoldRelease, {{1, 1, 0, 1, 0}, {1, 1, 0, 1, 0}, {1, 0, 1, 1, 1}, {1, 0, 0, 0, 0}}},
        PressCase{"drag_out_releases_without_click", 0, KIV_INTERACT_FOCUSABLE, kDragOut,
                  {{1, 1, 0, 1, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 1, 1}, {0, 0, 0, 0, 0}}},
        PressCase{"drag_out_release_only_stays_held", 0, KIV_INTERACT_RELEASE_ONLY, kDragOut,
                  {{1, 1, 0, 1, 0}, {0, 1, 0, 1, 0}, {0, 0, 0, 1, 1}, {0, 0, 0, 0, 0}}}),
    [](const testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

// The top of the stack wins, and the default counts only while the stack is empty.
TEST(Interact, PressModeStackOverridesTheDefault) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    EXPECT_EQ(kiv_press_mode(ctx), 0);
    kiv_press_mode_push(ctx, 1);
    EXPECT_EQ(kiv_press_mode(ctx), 1);
    for (int i = 0; i < 40; i++) kiv_press_mode_push(ctx, 0); // 31 fit, 9 overflow
    EXPECT_EQ(kiv_press_mode(ctx), 0);
    // Overflowed pushes must still be counted. The first 9 pops cancel the 9 that did not fit, the
    // other 31 remove the stored zeros, and the mode 1 pushed first is on top again. Were overflow
    // simply dropped, these pops would empty the stack.
    for (int i = 0; i < 40; i++) kiv_press_mode_pop(ctx);
    EXPECT_EQ(kiv_press_mode(ctx), 1);
    kiv_press_mode_pop(ctx);
    kiv_press_mode_pop(ctx); // below the bottom: nothing
    kiv_press_mode_set_default(ctx, 2);
    EXPECT_EQ(kiv_press_mode(ctx), 2);
}

// A press and release between two frames are spread over two: the widget sees the
// button held in the first, as if the click had been slow, and the click in the next.
TEST(Interact, FastClickBetweenTwoFramesClicksOnce) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frame([&] { ui.widget(kButton, kButtonBox); });
    // The second pass comes only two frames after the first click and at the same spot, so it
    // forms a double click.
    for (int click = 0; click < 2; click++) {
        ui.click_at(20, 20);
        ui.frame([&] {
            kiv_interaction in = ui.widget(kButton, kButtonBox);
            EXPECT_TRUE(in.held) << click;
            EXPECT_FALSE(in.clicked) << click;
            // double_clicked comes with the second press, one frame before the clicked of that
            // same click.
            EXPECT_EQ(in.double_clicked, click == 1) << click;
        });
        ui.frame([&] {
            kiv_interaction in = ui.widget(kButton, kButtonBox);
            EXPECT_TRUE(in.clicked) << click;
            EXPECT_TRUE(in.released) << click;
        });
    }
    // With both clicks used up, a further frame must not report another one.
    ui.frame([&] { EXPECT_FALSE(ui.widget(kButton, kButtonBox).clicked); });
    EXPECT_EQ(kiv_focus_id(ctx), kButton);
}

TEST(Interact, ActiveWidgetKeepsOthersFromHover) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frame([&] {
        ui.widget(kButton, kButtonBox);
        ui.widget(kOther, kOtherBox);
    });
    kiv_input_mouse_move(ctx, 20, 20);
    kiv_input_mouse_button(ctx, 0, 1);
    ui.frame([&] {
        ui.widget(kButton, kButtonBox);
        ui.widget(kOther, kOtherBox);
    });
    kiv_input_mouse_move(ctx, 20, 70); // over the other widget, still holding the first
    ui.frame([&] {
        EXPECT_TRUE(ui.widget(kButton, kButtonBox).active);
        kiv_interaction other = ui.widget(kOther, kOtherBox);
        EXPECT_FALSE(other.hovered);
        // The hit test still names the other widget as hot; only its interaction is held back,
        // because the first widget is active.
        EXPECT_EQ(ctx->hot_id, kOther);
    });
}

TEST(Interact, SecondaryPressOverTheWidget) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frame([&] { ui.widget(kButton, kButtonBox); });
    kiv_input_mouse_move(ctx, 20, 20);
    // Button 1 is the secondary button: it reports secondary_pressed but does not make the widget
    // active.
    kiv_input_mouse_button(ctx, 1, 1);
    ui.frame([&] {
        kiv_interaction in = ui.widget(kButton, kButtonBox);
        EXPECT_TRUE(in.secondary_pressed);
        EXPECT_FALSE(in.active);
    });
}

TEST(Interact, DisabledWidgetLosesFocusAndReportsNothing) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frame([&] { ui.widget(kButton, kButtonBox); });
    kiv_input_mouse_move(ctx, 20, 20);
    kiv_input_mouse_button(ctx, 0, 1);
    ui.frame([&] { EXPECT_TRUE(ui.widget(kButton, kButtonBox).focused); });
    EXPECT_EQ(kiv_focus_id(ctx), kButton);
    // Enter is left pending on purpose. It would click a focused, enabled widget, so the zero
    // check below also proves that disabling blocks keys.
    kiv_input_key(ctx, KIV_KEY_ENTER, 1, 0);
    ui.frame([&] {
        // Pushing 0 on an empty stack leaves widgets enabled, and the pops further down must match
        // both pushes.
        kiv_disabled_push(ctx, 0);
        EXPECT_FALSE(kiv_is_disabled(ctx));
        kiv_disabled_push(ctx, 1);
        EXPECT_TRUE(kiv_is_disabled(ctx));
        kiv_interaction in = ui.widget(kButton, kButtonBox);
        // Comparing the whole struct as bytes covers each field without naming it, including any
        // added later; padding has to be zero as well.
        const uint8_t* bytes = (const uint8_t*)&in;
        for (size_t i = 0; i < sizeof in; i++) EXPECT_EQ(bytes[i], 0) << "field " << i;
        kiv_disabled_pop(ctx);
        EXPECT_FALSE(kiv_is_disabled(ctx));
        kiv_disabled_pop(ctx);
    });
    // Registering while disabled also clears the context's own focus and active ids, although the
    // mouse button was never released.
    EXPECT_EQ(kiv_focus_id(ctx), 0u);
    EXPECT_EQ(ctx->active_id, 0u);
}

TEST(Interact, DisabledStackAbsorbsOverflow) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_disabled_push(ctx, 1);
    // However many of the 50 pushes fit, the 50 pops must undo just those and leave the first push
    // in force.
    for (int i = 0; i < 50; i++) kiv_disabled_push(ctx, 0);
    for (int i = 0; i < 50; i++) kiv_disabled_pop(ctx);
    EXPECT_TRUE(kiv_is_disabled(ctx));
    kiv_disabled_pop(ctx);
    EXPECT_FALSE(kiv_is_disabled(ctx));
    // A pop on the empty stack is ignored and must not upset the state.
    kiv_disabled_pop(ctx);
    EXPECT_FALSE(kiv_is_disabled(ctx));
}

TEST(Interact, PressOnEmptySpaceOrANonFocusableWidgetDropsFocus) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // The second widget has flags 0, so it can be clicked but cannot take focus.
    auto both = [&] {
        ui.widget(kButton, kButtonBox);
        ui.widget(kOther, kOtherBox, 0);
    };
    // A release keeps its widget active for one more frame, so each click gets an idle
    // frame after it before the next press.
    auto click = [&](float x, float y, auto body) {
        // Press and release arrive together and are spread out: the first frame sees the button
        // held, the second sees the release.
        ui.click_at(x, y);
        ui.frame(body);
        ui.frame(body);
    };
    ui.frame(both);
    click(20, 20, both);
    EXPECT_EQ(kiv_focus_id(ctx), kButton);
    click(500, 500, both);
    EXPECT_EQ(kiv_focus_id(ctx), 0u);
    click(20, 20, both);
    click(20, 70, both); // not focusable, without keep-focus
    EXPECT_EQ(kiv_focus_id(ctx), 0u);
    click(20, 20, both);
    // Same click as before, but KEEP_FOCUS lets a widget that takes no focus itself be pressed
    // without clearing the focus of another.
    click(20, 70, [&] {
        ui.widget(kButton, kButtonBox);
        ui.widget(kOther, kOtherBox, KIV_INTERACT_KEEP_FOCUS);
    });
    EXPECT_EQ(kiv_focus_id(ctx), kButton);
}

TEST(Interact, LastItemQueries) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frame([&] {
        EXPECT_EQ(kiv_last_item_id(ctx), 226024251u); // the root item the frame begins with
        EXPECT_FALSE(kiv_last_item_hovered(ctx));
        kiv_rect r = kiv_last_item_rect(ctx);
        EXPECT_EQ(r.w, 0.0f);
        // An index outside the item array gives null instead of an item: -1 is below it and 1 <<
        // 20 (1048576) far above its end.
        EXPECT_EQ(kiv_item_mark_hit(ctx, -1, 0), nullptr);
        EXPECT_EQ(kiv_item_mark_hit(ctx, 1 << 20, 0), nullptr);
    });
}

} // namespace
