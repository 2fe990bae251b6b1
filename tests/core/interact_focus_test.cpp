/*
 * Drives keyboard focus and the popup table behind it through a UI context. The screen helper
 * builds one frame from a list of widgets, setting the layer, focus scope and modal popup for
 * each, and returns their interactions in list order; the Tab, key activation and focus ring tests
 * send input between such frames and read the result. The popup tests work directly on the table,
 * filling it through open_popup and then checking capacity, slot reuse and parent chains. Order
 * matters throughout: widgets have to be registered in one frame before input can move focus among
 * them.
 */
#include "core/input_internal.h"
#include "support/ui.h"

#include <string>
#include <vector>

using kivtest::Box;
using kivtest::Ui;

namespace {

// Rows are 30 high at a pitch of 40: row 0 covers y 10..40 and row 1 covers 50..80. So (20, 20)
// hits row 0 and (20, 60) hits row 1.
Box row_box(int i) { return Box{10, 10 + 40.0f * (float)i, 100, 30}; }

// A popup entry as the popup family keeps it: open, stacked at z, built in a parent layer.
kiv_popup* open_popup(kiv_ctx* ctx, int32_t id, int32_t z, int32_t parent_layer) {
    // The entry is written to without a null check, so id must be nonzero and either already be in
    // the table or find a free slot.
    kiv_popup* p = kiv_popup_get(ctx, id);
    p->open = 1;
    p->z = z;
    p->parent_layer = parent_layer;
    // Stamping the current frame makes the popup count as just built; slot reuse depends on how
    // many frames have passed since.
    p->last_built_frame = ctx->frame;
    // Position 1 is fully shown, so the popup does not look like one that has faded out.
    p->open_spring.position = 1.0f;
    return p;
}

// One frame of a screen of focusable widgets; each id is registered in the layer and
// focus scope given beside it.
struct Widget {
    // The tables fill this struct by position: {2, 0, 50, 0} is id 2 in the root layer, in scope
    // 50, with navigable 0.
    uint32_t id;
    int32_t layer = 0;     // the popup layer it is built in, 0 for the root interface
    uint32_t scope = 0;    // focus scope pushed around it, 0 for none
    // Used only with a scope: 1 keeps Tab inside the scope, 0 takes its widgets out of the Tab
    // order.
    int navigable = 1;
    int32_t flags = KIV_INTERACT_FOCUSABLE;
};

// The position in the list decides both the row and the order of registration, and out[i] belongs
// to widgets[i].
std::vector<kiv_interaction> screen(Ui& ui, const std::vector<Widget>& widgets, int32_t modal = 0) {
    std::vector<kiv_interaction> out;
    kiv_ctx* ctx = ui.ctx();
    ui.frame([&] {
        // Set again for each frame that has a modal. The popup must already be in the table,
        // because the result of the lookup is dereferenced.
        if (modal) {
            // What a dialog records when it begins.
            ctx->modal_id = modal;
            ctx->modal_z = kiv_popup_find(ctx, modal)->z;
        }
        for (size_t i = 0; i < widgets.size(); i++) {
            const Widget& w = widgets[i];
            ctx->layer_id = w.layer; // as the layer push of a popup sets it
            if (w.scope) kiv_focus_scope_push(ctx, w.scope, w.navigable);
            out.push_back(ui.widget(w.id, row_box((int)i), w.flags));
            if (w.scope) kiv_focus_scope_pop(ctx);
            // Back to the root layer, so that nothing after this widget in the frame is recorded
            // in its popup.
            ctx->layer_id = 0;
        }
    });
    return out;
}

// mods and focus run in parallel: focus[i] is the expected focus id after the Tab press made with
// mods[i].
struct TabCase {
    const char* name;
    std::vector<Widget> widgets;
    std::vector<int32_t> mods;   // Tab presses, one per frame, with these modifiers
    std::vector<uint32_t> focus; // the focus after each
};

void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }

class TabOrder : public testing::TestWithParam<TabCase> {};

TEST_P(TabOrder, CyclesThroughTheCandidates) {
    const TabCase& c = GetParam();
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // The candidates must have been registered once before the first Tab can choose among them.
    screen(ui, c.widgets);
    ASSERT_EQ(c.mods.size(), c.focus.size());
    for (size_t i = 0; i < c.mods.size(); i++) {
        ui.key(KIV_KEY_TAB, c.mods[i]); // the modifiers stay held through the frame
        std::vector<kiv_interaction> seen = screen(ui, c.widgets);
        // An event with key 0 and no modifiers clears the held ones, so a Shift from this press
        // does not leak into the next.
        kiv_input_key(ctx, 0, 0, 0);
        EXPECT_EQ(kiv_focus_id(ctx), c.focus[i]) << "press " << i;
        for (size_t k = 0; k < seen.size(); k++) {
            // When the expected focus is 0 no widget id matches, so each widget must report itself
            // unfocused.
            bool focused = c.widgets[k].id == c.focus[i];
            EXPECT_EQ(seen[k].focused, focused) << "press " << i << " widget " << k;
            // Focus that arrives by Tab shows its ring at once, so both fields agree here.
            EXPECT_EQ(seen[k].focus_visible, focused) << "press " << i << " widget " << k;
        }
    }
}

constexpr int32_t kShift = KIV_MOD_SHIFT;

// Without a scope, Tab follows registration order and wraps at both ends. With widgets 2 and 3 in
// the navigable scope 40, Tab from no focus goes to 2, then 3, then back to 2, and reaches neither
// 1 nor 4. With widget 2 in the excluded scope 50 the order is 1, 3, 1. Ctrl+Tab leaves the focus
// at 0, and the plain Tab after it starts at 1.
INSTANTIATE_TEST_SUITE_P(
    Table, TabOrder,
    testing::Values(
        TabCase{"forward_wraps", {{1}, {2}, {3}}, {0, 0, 0, 0}, {1, 2, 3, 1}},
        TabCase{"backward_from_nothing_takes_the_last", {{1}, {2}, {3}}, {kShift, kShift, kShift}, {3, 2, 1}},
        TabCase{"shift_tab_from_the_first_takes_the_last", {{1}, {2}, {3}}, {0, kShift}, {1, 3}},
        TabCase{"ctrl_tab_is_not_navigation", {{1}, {2}}, {KIV_MOD_CTRL, 0}, {0, 1}},
        TabCase{"navigable_scope_keeps_tab_inside",
                {{1}, {2, 0, 40}, {3, 0, 40}, {4}},
                {0, 0, 0},
                {2, 3, 2}},
        TabCase{"excluded_scope_is_skipped",
                {{1}, {2, 0, 50, 0}, {3}},
                {0, 0, 0},
                {1, 3, 1}}),
    [](const testing::TestParamInfo<TabCase>& info) { return std::string(info.param.name); });

TEST(TabOrder, QuickPressesBeforeOneFrameEachMoveWithTheirModifiers) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const std::vector<Widget> widgets{{1}, {2}, {3}};
    screen(ui, widgets);
    // Setting focus is only a request; the frame that follows lets widget 2 take it.
    kiv_focus_set(ctx, 2);
    screen(ui, widgets);
    // Shift goes down and up around Tab before the next frame begins.
    kiv_input_key(ctx, 0, 1, KIV_MOD_SHIFT);
    // The press has to carry its own modifiers. Shift is already up again when the next frame
    // starts, and if only the current state counted, focus would go forward from 2 to 3 instead of
    // back to 1.
    ui.key(KIV_KEY_TAB, KIV_MOD_SHIFT);
    kiv_input_key(ctx, 0, 0, 0);
    // Several events waiting at once may be spread over more than one frame, so extra frames run
    // until the queue has drained.
    for (int i = 0; i < 3; i++) screen(ui, widgets);
    EXPECT_EQ(kiv_focus_id(ctx), 1u);
    EXPECT_EQ(kiv_input_mods(ctx), 0);
    // Two quick presses take two steps.
    ui.key(KIV_KEY_TAB);
    // From widget 1, two presses lead through 2 to 3. Merging them into one step would stop at 2.
    ui.key(KIV_KEY_TAB);
    for (int i = 0; i < 3; i++) screen(ui, widgets);
    EXPECT_EQ(kiv_focus_id(ctx), 3u);
}

TEST(TabOrder, ModalKeepsTabInsideItsPopup) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    constexpr int32_t kDialog = 900, kMenu = 901;
    open_popup(ctx, kDialog, 1001, 0);
    // Its parent layer is the dialog, which is what makes the menu's widgets count as inside the
    // modal.
    open_popup(ctx, kMenu, 1002, kDialog); // a menu opened from inside the dialog
    const std::vector<Widget> widgets = {{1}, {2, kDialog}, {3}, {4, kMenu}, {5, kDialog}};
    screen(ui, widgets, kDialog);
    // Widgets 1 and 3 are in the root layer and get skipped. The rest keep registration order
    // whatever their layer, so menu widget 4 comes between dialog widgets 2 and 5, and Tab then
    // wraps to 2.
    const uint32_t want[] = {2, 4, 5, 2};
    for (uint32_t id : want) {
        ui.key(KIV_KEY_TAB);
        screen(ui, widgets, kDialog);
        EXPECT_EQ(kiv_focus_id(ctx), id);
    }
}

TEST(TabOrder, DispatchMovesFocusAtOnceAndTabCaptureKeepsTab) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const std::vector<Widget> widgets = {{1}, {2}};
    screen(ui, widgets);
    kiv_input_event tab = {};
    tab.type = KIV_INPUT_KEY;
    tab.key = KIV_KEY_TAB;
    tab.down = 1;
    // Dispatch acts at once, using the candidates recorded by the previous frame, so focus has
    // moved before another frame is built.
    kiv_input_dispatch(ctx, &tab, nullptr, nullptr);
    EXPECT_EQ(kiv_focus_id(ctx), 1u);
    EXPECT_FALSE(kiv_input_key_pressed(ctx, KIV_KEY_TAB)); // the move took the press
    // The following frame must not act on the same press again, which would carry focus on to
    // widget 2.
    screen(ui, widgets);
    EXPECT_EQ(kiv_focus_id(ctx), 1u);

    // A widget that takes Tab itself (a code editor) keeps it while focused.
    ui.frame([&] {
        ui.widget(1, row_box(0));
        ui.widget(2, row_box(1));
        // The flag is raised while this frame is built and governs the Tab pressed after it.
        ctx->tab_capture = 1;
    });
    ui.key(KIV_KEY_TAB);
    ui.frame([&] {
        // A captured Tab stays readable as a key press, whereas one used for navigation is
        // consumed.
        EXPECT_TRUE(kiv_input_key_pressed(ctx, KIV_KEY_TAB));
        ui.widget(1, row_box(0));
    });
    EXPECT_EQ(kiv_focus_id(ctx), 1u);
}

// The three numbers are what the widget must report on the frame after the key: clicked,
// key_activated and focus_visible.
struct KeyCase {
    const char* name;
    int32_t key;
    int32_t flags;
    int clicked, key_activated, focus_visible;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyActivation : public testing::TestWithParam<KeyCase> {};

// A button focused by the mouse (no focus ring), then a key press.
TEST_P(KeyActivation, EnterAndSpaceClickTheFocusedWidget) {
    const KeyCase& c = GetParam();
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const std::vector<Widget> widgets = {{7, 0, 0, 1, c.flags}};
    screen(ui, widgets);
    ui.click_at(20, 20);
    screen(ui, widgets); // the press
    // The second frame sees the mouse release, so the mouse click is over before any key is sent.
    std::vector<kiv_interaction> seen = screen(ui, widgets);
    ASSERT_TRUE(seen[0].focused);
    EXPECT_FALSE(seen[0].focus_visible);
    // Moving the pointer away ensures that a click reported below comes from the key and not from
    // the mouse.
    kiv_input_mouse_move(ctx, 500, 500);
    ui.key(c.key);
    seen = screen(ui, widgets);
    EXPECT_EQ(seen[0].clicked, c.clicked);
    EXPECT_EQ(seen[0].key_activated, c.key_activated);
    EXPECT_EQ(seen[0].focus_visible, c.focus_visible);
    EXPECT_TRUE(seen[0].focus_on_top);
}

// Enter and Space both click and show the ring, an arrow key shows the ring only, and a letter
// does neither. NO_KEYS stops Enter from clicking and from showing the ring.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyActivation,
    testing::Values(KeyCase{"enter", KIV_KEY_ENTER, KIV_INTERACT_FOCUSABLE, 1, 1, 1},
                    KeyCase{"space", KIV_KEY_SPACE, KIV_INTERACT_FOCUSABLE, 1, 1, 1},
                    KeyCase{"arrow_shows_focus_only", KIV_KEY_DOWN, KIV_INTERACT_FOCUSABLE, 0, 0, 1},
                    KeyCase{"letter_does_nothing", KIV_KEY_A, KIV_INTERACT_FOCUSABLE, 0, 0, 0},
                    KeyCase{"no_keys", KIV_KEY_ENTER, KIV_INTERACT_FOCUSABLE | KIV_INTERACT_NO_KEYS, 0, 0, 0}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The ring follows the latest kind of input: Tab shows it, a mouse press hides it, and an arrow
// key brings it back without moving focus.
TEST(Focus, MouseFocusHidesTheRingUntilANavigationKey) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const std::vector<Widget> widgets = {{1}, {2, 0, 0, 1, KIV_INTERACT_FOCUSABLE | KIV_INTERACT_TEXT}};
    screen(ui, widgets);
    ui.key(KIV_KEY_TAB);
    EXPECT_TRUE(screen(ui, widgets)[0].focus_visible);
    ui.click_at(20, 60);
    screen(ui, widgets); // the press
    std::vector<kiv_interaction> seen = screen(ui, widgets);
    EXPECT_TRUE(seen[1].focused);
    EXPECT_FALSE(seen[1].focus_visible);
    // Taking focus with the TEXT flag also makes the widget the text input target.
    EXPECT_EQ(ctx->text_input_target, 2u);
    EXPECT_TRUE(kiv_text_input_active(ctx, 2));
    EXPECT_FALSE(kiv_text_input_active(ctx, 1));
    // Losing window focus stops text input immediately, with no frame in between.
    kiv_input_window_focus(ctx, 0);
    EXPECT_FALSE(kiv_text_input_active(ctx, 2));
    kiv_input_window_focus(ctx, 1);
    ui.key(KIV_KEY_LEFT);
    EXPECT_TRUE(screen(ui, widgets)[1].focus_visible);
}

TEST(Focus, PopupAboveCoversTheFocusedWidget) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const std::vector<Widget> widgets = {{1, 0, 0, 1, KIV_INTERACT_FOCUSABLE | KIV_INTERACT_TEXT}};
    screen(ui, widgets);
    ui.click_at(20, 20);
    EXPECT_TRUE(screen(ui, widgets)[0].focus_on_top);
    EXPECT_TRUE(kiv_text_input_active(ctx, 1));
    // The popup belongs to the root layer, not to the widget, so it lies above it. The widget
    // keeps focus but is no longer on top, and that also stops its text input.
    kiv_popup* menu = open_popup(ctx, 950, 1001, 0);
    std::vector<kiv_interaction> seen = screen(ui, widgets);
    EXPECT_TRUE(seen[0].focused);
    EXPECT_FALSE(seen[0].focus_on_top);
    EXPECT_FALSE(kiv_text_input_active(ctx, 1));
    // Closing the popup is enough to uncover the widget; focus was never taken from it.
    menu->open = 0;
    EXPECT_TRUE(screen(ui, widgets)[0].focus_on_top);
}

TEST(Focus, SetAsksAndTheWidgetTakesItWhenItRegisters) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const std::vector<Widget> widgets = {{1}, {2}};
    screen(ui, widgets);
    kiv_focus_set(ctx, 2);
    // Still 0, because a request waits until a widget with that id is registered.
    EXPECT_EQ(kiv_focus_id(ctx), 0u);
    screen(ui, widgets);
    EXPECT_EQ(kiv_focus_id(ctx), 2u);
    // Clearing needs no widget to accept it, so it takes effect at once and asks for another frame
    // to show the change.
    kiv_focus_set(ctx, 0);
    EXPECT_EQ(kiv_focus_id(ctx), 0u);
    EXPECT_TRUE(kiv_ctx_wants_frame(ctx));
}

TEST(Popups, ThirtyTwoEntriesAtMost) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frame();
    for (int32_t id = 1; id <= 32; id++) ASSERT_NE(open_popup(ctx, id, 1000 + id, 0), nullptr);
    EXPECT_EQ(kiv_popup_get(ctx, 33), nullptr);
    EXPECT_EQ(kiv_popup_find(ctx, 33), nullptr);
    // A full table still returns the existing entry for an id it holds; only a new id is refused.
    EXPECT_EQ(kiv_popup_get(ctx, 17), kiv_popup_find(ctx, 17));
    // Id 0 means no popup and gets no entry.
    EXPECT_EQ(kiv_popup_get(ctx, 0), nullptr);
}

// A slot is reused only if the popup is closed, has faded out and has been idle long enough; each
// refused case breaks one of these conditions.
struct ReuseCase {
    const char* name;
    uint8_t open;
    float fade;
    int idle_frames; // frames since the popup was last built
    bool reused;
};

void PrintTo(const ReuseCase& c, std::ostream* os) { *os << c.name; }

class PopupReuse : public testing::TestWithParam<ReuseCase> {};

TEST_P(PopupReuse, ClosedFadedIdleSlotsGoToNewIds) {
    const ReuseCase& c = GetParam();
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frame();
    // The table is filled completely, so id 77 can only get a slot if the entry of id 5 is given
    // up.
    for (int32_t id = 1; id <= 32; id++) open_popup(ctx, id, 1000 + id, 0);
    kiv_popup* old = kiv_popup_find(ctx, 5);
    old->open = c.open;
    old->open_spring.position = c.fade;
    // These frames do not build the popup, so its last_built_frame falls behind the frame counter.
    ui.h.frames(c.idle_frames);
    kiv_popup* fresh = kiv_popup_get(ctx, 77);
    if (!c.reused) {
        EXPECT_EQ(fresh, nullptr);
        return;
    }
    ASSERT_EQ(fresh, old);
    // The slot must come back cleared: z was 1005 for the old id, and any value left over would
    // appear in the new popup.
    EXPECT_EQ(fresh->id, 77);
    EXPECT_EQ(fresh->z, 0);
    EXPECT_EQ(fresh->open, 0);
    EXPECT_EQ(kiv_popup_find(ctx, 5), nullptr);
}

// The limits lie between neighbouring values: two idle frames are too few and three are enough; a
// fade of 0.001 counts as gone and 0.01 does not.
INSTANTIATE_TEST_SUITE_P(Table, PopupReuse,
                         testing::Values(ReuseCase{"closed_faded_idle", 0, 0.001f, 3, true},
                                         ReuseCase{"closed_this_frame", 0, 0.0f, 0, false},
                                         ReuseCase{"idle_two_frames", 0, 0.0f, 2, false},
                                         ReuseCase{"still_fading", 0, 0.01f, 10, false},
                                         ReuseCase{"open", 1, 0.0f, 10, false}),
                         [](const testing::TestParamInfo<ReuseCase>& info) { return std::string(info.param.name); });

TEST(Popups, WithinFollowsParentLayers) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // The call asks whether the first id lies inside the second. Equal ids are a match even when
    // the table is empty.
    EXPECT_FALSE(kiv_popup_is_within(ctx, 1, 2, false)); // no popups at all
    EXPECT_TRUE(kiv_popup_is_within(ctx, 1, 1, false));
    // The chain built here is 12 in 11 in 10, with 20 as a separate popup beside 10.
    kiv_popup* menu = open_popup(ctx, 10, 1001, 0);
    open_popup(ctx, 11, 1002, 10); // submenu
    open_popup(ctx, 12, 1003, 11); // its submenu
    open_popup(ctx, 20, 1004, 0);  // another popup of the root interface
    EXPECT_TRUE(kiv_popup_is_within(ctx, 12, 10, false));
    EXPECT_TRUE(kiv_popup_is_within(ctx, 11, 10, false));
    EXPECT_FALSE(kiv_popup_is_within(ctx, 10, 11, false));
    EXPECT_FALSE(kiv_popup_is_within(ctx, 20, 10, false));
    EXPECT_FALSE(kiv_popup_is_within(ctx, 99, 10, false));
    kiv_popup* submenu = kiv_popup_find(ctx, 11);
    submenu->open = 0;
    EXPECT_TRUE(kiv_popup_is_within(ctx, 11, 11, false)); // itself, even closed
    EXPECT_FALSE(kiv_popup_is_within(ctx, 11, 10, false)); // closed: within nothing but itself
    EXPECT_FALSE(kiv_popup_is_within(ctx, 12, 10, false)); // the chain passes a closed menu
    // With the last argument true the walk also passes through closed entries, so 12 reaches 10
    // through the closed 11.
    EXPECT_TRUE(kiv_popup_is_within(ctx, 12, 10, true));
    // The walk has to end even on a loop. It looks for 20, which is not on the loop, and passes
    // true so that the closed 11 does not cut it short.
    menu->parent_layer = 12; // a chain that loops: 12 -> 11 -> 10 -> 12
    EXPECT_FALSE(kiv_popup_is_within(ctx, 12, 20, true));
}

} // namespace
