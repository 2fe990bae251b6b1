// The toggle group and the speed dial: exclusive and independent clicks, the highlight
// that starts at the given values, the 32-segment cut, arrow-key focus moves, icon-only
// segments with their tooltips; the dial's open and close paths, its action clicks,
// the stacking order and the 16-action cut.
#include "support/id_oracle.h"
#include "support/ui.h"

#include <string>
#include <vector>

using kivtest::Ui;
using kivtest::item_with_id;
using kivtest::text_of;

namespace {

// One toggle group called "format" and the data it edits. The frame lambda reads the members anew,
// so a test changes labels, on or options between frames and sees the effect in the next one. ui
// must be declared before ctx, whose initialiser uses it.
struct Group {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    std::vector<const char*> labels{"Bold", "Italic", "Underline"};
    std::vector<uint8_t> on{0, 1, 0};
    kiv_toggle_group_options options{};
    // Lets a test pass counts that labels.size() could not give, such as -4.
    bool counted = false; // pass `count` instead of the label count
    int32_t count = 0;
    int result = 0;

    // Overwrites result, so after several frames only the last frame's report remains. The widget
    // writes into on, which needs a byte for each segment shown.
    void frame() {
        ui.frame([&] {
            result = kiv_toggle_group(ctx, "format", labels.data(), counted ? count : (int32_t)labels.size(),
                                      on.data(), &options);
        });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    // Takes the segment's id from the test support's own calculation, so a test can address a
    // segment without asking the widget.
    uint32_t seg(int32_t j) { return kivtest::index_id_oracle(kiv_id_hash(ctx, "format"), j); }
    // The press's frame, then the click's.
    void click(int32_t j) {
        // Needs an earlier frame that laid the segment out; otherwise there is no centre to aim
        // at. Afterwards result holds the report of the second frame, where the click completes.
        const kiv_vec2 c = kivtest::centre_of(ctx, seg(j));
        ui.click_at(c.x, c.y);
        frame();
        frame();
    }
    // Looks up the widget's stored state by the group's id. Callers dereference the result
    // directly, so a frame with the group must have run.
    const kiv_toggle_group_state* state() {
        return (const kiv_toggle_group_state*)kiv_state_find(ctx, kiv_id_hash(ctx, "format"),
                                                             sizeof(kiv_toggle_group_state), 0);
    }
};

// In exclusive mode a click turns its segment on and the others off. A click on the active segment
// changes nothing in on but still returns 1, so the result means "clicked", not "changed".
TEST(ToggleGroup, ExclusiveClicksTurnOnOneAndReclickStillReports) {
    Group g;
    g.options.exclusive = 1;
    g.frames(3);
    EXPECT_EQ(g.result, 0);
    g.click(1);
    EXPECT_EQ(g.result, 1) << "a click on the segment already on still reports";
    EXPECT_EQ(g.on, (std::vector<uint8_t>{0, 1, 0}));
    g.click(2);
    EXPECT_EQ(g.result, 1);
    EXPECT_EQ(g.on, (std::vector<uint8_t>{0, 0, 1}));
    // The report lasts a single frame.
    g.frame();
    EXPECT_EQ(g.result, 0);
}

TEST(ToggleGroup, IndependentClicksFlipOneAndTheHighlightFades) {
    Group g;
    g.on = {1, 0, 7}; // any non-zero byte is on
    g.ui.h.frames(5);  // the group first appears after the context's first frames
    g.frame();
    EXPECT_EQ(g.state()->highlight[0], 1.0f) << "the first frame starts at the given values";
    EXPECT_EQ(g.state()->highlight[1], 0.0f);
    EXPECT_EQ(g.state()->highlight[2], 1.0f);
    g.frames(2);
    g.click(1);
    EXPECT_EQ(g.result, 1);
    // The untouched third byte keeps its 7: a click rewrites only its own segment and does not
    // normalise the others to 0 or 1.
    EXPECT_EQ(g.on, (std::vector<uint8_t>{1, 1, 7}));
    const float early = g.state()->highlight[1];
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 0.5f) << "after the first frame the highlight fades rather than jumps";
    g.click(2);
    EXPECT_EQ(g.on, (std::vector<uint8_t>{1, 1, 0}));
    // Moves the pointer off the segments, so that no hover tint is left when the idle background
    // is checked for zero alpha below.
    g.ui.move(0, 0);
    // Enough frames for the fades to end; the highlights are then compared exactly with 1 and 0.
    g.frames(60);
    EXPECT_EQ(g.state()->highlight[1], 1.0f);
    EXPECT_EQ(g.state()->highlight[2], 0.0f);
    // An on segment takes the selected background, an idle one none.
    EXPECT_EQ(item_with_id(g.ctx, g.seg(1))->bg_color, kiv_palette_get(g.ctx, 26));
    EXPECT_EQ(kiv_color_a(item_with_id(g.ctx, g.seg(2))->bg_color), 0);
}

// Covers the limits of the count: zero, negative and missing labels build nothing, and 40 segments
// are cut to 32.
TEST(ToggleGroup, CountBelowOneBuildsNothingAndAbove32IsCut) {
    Group g;
    g.frame();
    // The baseline: how many items a frame has without any widget in it.
    const size_t empty_items = [&] {
        g.ui.frame([] {});
        return kivtest::items(g.ctx).size();
    }();
    g.counted = true;
    for (int32_t count : {0, -4}) {
        g.count = count;
        g.frame();
        EXPECT_EQ(g.result, 0);
        EXPECT_EQ(kivtest::items(g.ctx).size(), empty_items) << count;
    }
    // Starts at 1 so that the expected 0 can only come from the call.
    int result = 1;
    g.ui.frame([&] { result = kiv_toggle_group(g.ctx, "format", nullptr, 3, nullptr, nullptr); });
    EXPECT_EQ(result, 0);

    std::vector<std::string> names;
    // All names are added before any c_str() is taken. Growing the vector moves the strings, which
    // could leave earlier pointers dangling.
    for (int i = 0; i < 40; i++) names.push_back("S" + std::to_string(i));
    g.labels.clear();
    for (const std::string& n : names) g.labels.push_back(n.c_str());
    g.on.assign(40, 1);
    g.count = 40;
    g.options.exclusive = 1;
    g.frames(3);
    EXPECT_NE(item_with_id(g.ctx, g.seg(31)), nullptr);
    EXPECT_EQ(item_with_id(g.ctx, g.seg(32)), nullptr);
    EXPECT_EQ(kivtest::children(g.ctx, item_with_id(g.ctx, kiv_id_hash(g.ctx, "format"))).size(), 32u);
    // The exclusive click clears segments 1 to 31 and stops there; byte 32 belongs to a segment
    // that was cut and keeps its 1.
    g.click(0);
    EXPECT_EQ(g.on[0], 1);
    EXPECT_EQ(g.on[31], 0);
    EXPECT_EQ(g.on[32], 1) << "bytes of segments not shown are left alone";
}

// Arrow keys move the keyboard focus between segments without toggling them, and they stop at both
// ends instead of wrapping around.
TEST(ToggleGroup, ArrowsMoveTheVisibleFocus) {
    Group g;
    g.frames(2);
    g.ui.key(KIV_KEY_RIGHT);
    g.frame();
    EXPECT_EQ(kiv_focus_id(g.ctx), 0u) << "without focus the arrows do nothing";
    g.ui.key(KIV_KEY_TAB);
    g.frames(2);
    ASSERT_EQ(kiv_focus_visible_of(g.ctx, g.seg(0)), 1);

    // Keys sent together reach the widgets one arrow a frame, in the order sent.
    struct Step {
        const char* what;
        std::vector<int32_t> keys;
        int32_t focused;
    };
    // Each step starts where the one before ended, so their order matters. With two keys the moves
    // run in turn: from 0, Left stays at 0 and Right then goes to 1; from 2, Right stays at 2 and
    // Left then goes to 1.
    const Step steps[] = {
        {"Left on the first", {KIV_KEY_LEFT}, 0},
        {"Left and Right on the first: Right moves", {KIV_KEY_LEFT, KIV_KEY_RIGHT}, 1},
        {"Right", {KIV_KEY_RIGHT}, 2},
        {"Right on the last", {KIV_KEY_RIGHT}, 2},
        {"Right and Left on the last: Left moves", {KIV_KEY_RIGHT, KIV_KEY_LEFT}, 1},
        {"Left and Right in the middle: back where it was", {KIV_KEY_LEFT, KIV_KEY_RIGHT}, 1},
        {"Left", {KIV_KEY_LEFT}, 0},
    };
    for (const Step& s : steps) {
        for (int32_t key : s.keys) g.ui.key(key);
        // One frame for each key sent, because a frame handles one arrow; with fewer, a key would
        // spill into the next step.
        for (size_t i = 0; i < s.keys.size(); i++) {
            g.frame();
            EXPECT_EQ(g.result, 0) << "moving the focus toggles nothing";
        }
        EXPECT_EQ(kiv_focus_id(g.ctx), g.seg(s.focused)) << s.what;
    }
    EXPECT_EQ(g.on, (std::vector<uint8_t>{0, 1, 0}));
    // One more frame, so that the items checked below are built with the focus already in its
    // final place.
    g.frame();
    EXPECT_EQ(item_with_id(g.ctx, g.seg(0))->draw, &kiv_item_focus_ring_draw) << "the focused segment shows the ring";
    EXPECT_EQ(item_with_id(g.ctx, g.seg(1))->draw, nullptr);
}

// With icon_only the label moves from the segment to its tooltip. A segment whose icon is null
// keeps its visible label, so it never ends up blank.
TEST(ToggleGroup, IconOnlySegmentsAreSquaresWithTooltips) {
    Group g;
    const char* icons[] = {"\xEE\x80\x81", nullptr, "\xEE\x80\x83"};
    g.options.icons = icons;
    g.options.icon_only = 1;
    g.frames(3);
    // The square's side is 6 less than the height of a medium control.
    const float inner = kiv_control_height(g.ctx, KIV_SIZE_MD) - 6.0f;
    const kiv_item* square = item_with_id(g.ctx, g.seg(0));
    EXPECT_EQ(square->width.mode, KIV_SIZE_FIXED);
    EXPECT_FLOAT_EQ(square->width.value, inner);
    ASSERT_EQ(kivtest::children(g.ctx, square).size(), 1u) << "the icon alone";
    // A segment without an icon falls back to a padded label.
    const kiv_item* fallback = item_with_id(g.ctx, g.seg(1));
    EXPECT_FLOAT_EQ(fallback->pad_left, 11.0f);
    ASSERT_EQ(kivtest::children(g.ctx, fallback).size(), 1u);
    EXPECT_EQ(text_of(kivtest::children(g.ctx, fallback)[0]), "Italic");

    const kiv_vec2 c = kivtest::centre_of(g.ctx, g.seg(2));
    g.ui.move(c.x, c.y);
    // Rests the pointer on the segment long enough for the tooltip to open.
    g.frames(90);
    EXPECT_EQ(kivtest::tooltip_text(g.ctx), "Underline");
    EXPECT_EQ(kivtest::tooltip_owner(g.ctx), g.seg(2));
}

// ---- Speed dial ----

struct Dial {
    // One speed dial called "dial" with three actions, the last without a label. As in Group, the
    // members are read again each frame, and ui has to come before ctx.
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    std::vector<kiv_speed_dial_action> actions{{"\xEE\x80\x81", "Photo"}, {"\xEE\x80\x82", "Note"},
                                               {"\xEE\x80\x83", nullptr}};
    kiv_speed_dial_options options{};
    // A negative value means "use actions.size()", which keeps 0 free as a real count to test.
    int32_t count = -1;
    // The index of the action clicked in the last frame, or -1 for none.
    int32_t result = -1;
    int escape_after = 0; // Esc still pressed for the widgets after the dial

    void frame() {
        ui.frame([&] {
            // Padding pushes the dial away from the top left corner. That leaves room for actions
            // above it, and makes a point such as (20, 20) lie outside.
            kiv_box_options box{};
            box.pad_top = 300;
            box.pad_left = 400;
            kiv_column_begin(ctx, &box);
            result = kiv_speed_dial(ctx, "dial", actions.data(), count < 0 ? (int32_t)actions.size() : count,
                                    &options);
            // Asked after the dial within the same frame, so it shows whether the dial consumed
            // the key or left it for later widgets.
            escape_after = kiv_input_key_pressed(ctx, KIV_KEY_ESCAPE);
            kiv_item_parent_pop(ctx);
        });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    uint32_t id() { return kiv_id_hash(ctx, "dial"); }
    // Actions and the layer have ids derived from the dial's own by different constants, so
    // neither collides with the main button.
    uint32_t action(int32_t i) { return kivtest::index_id_oracle(id() ^ 0xa0u, i); }
    uint32_t layer() { return id() ^ 0xf10a7u; }
    const kiv_speed_dial_state* state() {
        return (const kiv_speed_dial_state*)kiv_state_find(ctx, id(), sizeof(kiv_speed_dial_state), 0);
    }
    void click(uint32_t target) {
        const kiv_vec2 c = kivtest::centre_of(ctx, target);
        ui.click_at(c.x, c.y);
        frame(); // the press
        frame();
    }
    // Expects a closed dial, since a click on the main button toggles it. The first two frames
    // give the button a place to click, and the last forty let the opening animation finish.
    void open() {
        frames(2);
        click(id());
        frames(40);
    }
    int32_t actions_built() {
        int32_t n = 0;
        // Probes 32 indices, twice the limit of 16, so that actions built past the cut would be
        // counted too.
        for (int32_t i = 0; i < 32; i++) n += item_with_id(ctx, action(i)) != nullptr;
        return n;
    }
};

// With no actions the open flag still toggles and the main icon still switches, but no layer is
// built.
TEST(SpeedDial, WithoutActionsOpensAndClosesWithoutALayer) {
    Dial d;
    d.count = 0;
    d.open();
    EXPECT_EQ(d.state()->open, 1);
    EXPECT_EQ(item_with_id(d.ctx, d.layer()), nullptr);
    // The main button shows the x while open, the plus while closed.
    auto glyph = [&] {
        // Takes the last child, where the current icon is found once a switch has settled, hence
        // the 40 frames before each later call.
        const kiv_item* button = item_with_id(d.ctx, d.id());
        const std::vector<const kiv_item*> inside = kivtest::children(d.ctx, button);
        return inside.empty() ? std::string() : text_of(inside.back());
    };
    EXPECT_EQ(glyph(), "\xEE\x86\xB2");
    d.click(d.id());
    d.frames(40);
    EXPECT_EQ(d.state()->open, 0);
    EXPECT_EQ(glyph(), "\xEE\x84\xBD");
    d.options.icon = "\xEE\x80\x90";
    d.frames(40);
    EXPECT_EQ(glyph(), "\xEE\x80\x90") << "the icon option replaces the plus";
}

TEST(SpeedDial, ActionClickReturnsItsIndexAndCloses) {
    Dial d;
    d.open();
    EXPECT_EQ(d.actions_built(), 3);
    EXPECT_NE(item_with_id(d.ctx, d.layer()), nullptr);
    EXPECT_EQ(d.state()->z, 1001) << "the first opening takes the first popup z";
    // The click reports index 1 and closes the dial in the same frame.
    d.click(d.action(1));
    EXPECT_EQ(d.result, 1);
    EXPECT_EQ(d.state()->open, 0);
    // While the actions fade out they take no clicks.
    d.click(d.action(0));
    // The fading action is still there to aim at, but the click neither reports an index nor
    // reopens the dial.
    EXPECT_EQ(d.result, -1);
    EXPECT_EQ(d.state()->open, 0);
    d.frames(60);
    EXPECT_EQ(d.actions_built(), 0) << "the layer is gone once closed";
}

// Esc and presses outside, with either button, close the dial without reporting an action. A right
// press on an action does neither: the dial stays open and the result stays -1.
TEST(SpeedDial, EscAndPressesOutsideClose) {
    struct Case {
        const char* what;
        int button; // -1: Esc
        bool outside;
        uint8_t open_after;
    };
    const Case cases[] = {
        {"Esc", -1, false, 0},
        {"left press outside", 0, true, 0},
        {"right press outside", 1, true, 0},
        {"right press on an action", 1, false, 1},
    };
    for (const Case& c : cases) {
        Dial d;
        d.open();
        if (c.button < 0) {
            d.ui.key(KIV_KEY_ESCAPE);
        } else {
            const kiv_vec2 at = c.outside ? kiv_vec2{20, 20} : kivtest::centre_of(d.ctx, d.action(0));
            d.ui.move(at.x, at.y);
            // Press and release are both queued before the single frame below, so the dial has to
            // react to the press even though the button is already up again.
            kiv_input_mouse_button(d.ctx, c.button, 1);
            kiv_input_mouse_button(d.ctx, c.button, 0);
        }
        d.frame();
        EXPECT_EQ(d.state()->open, c.open_after) << c.what;
        EXPECT_EQ(d.result, -1) << c.what;
        if (c.button < 0) {
            EXPECT_EQ(d.escape_after, 0) << "the open dial takes the Esc";
        }
    }
    Dial closed;
    closed.frames(2);
    closed.ui.key(KIV_KEY_ESCAPE);
    closed.frame();
    EXPECT_EQ(closed.escape_after, 1) << "a closed dial leaves Esc to others";
}

// Action 0 is the nearest to the dial whichever way the list grows, and action 1 lies beyond it.
// Placement 0 behaves like KIV_PLACE_TOP.
TEST(SpeedDial, ActionZeroSitsNextToTheDialAndCountIsCut) {
    struct Case {
        int32_t placement;
        bool above; // the actions lie above the dial
    };
    for (const Case c : {Case{0, true}, Case{KIV_PLACE_TOP, true}, Case{KIV_PLACE_BOTTOM_END, false}}) {
        Dial d;
        d.options.placement = c.placement;
        d.open();
        const kiv_rect dial = kiv_state_rect(d.ctx, d.id());
        const kiv_rect first = kiv_state_rect(d.ctx, d.action(0));
        const kiv_rect second = kiv_state_rect(d.ctx, d.action(1));
        if (c.above) {
            EXPECT_LT(first.y + first.h, dial.y) << c.placement;
            EXPECT_LT(second.y, first.y) << c.placement;
        } else {
            EXPECT_GT(first.y, dial.y + dial.h) << c.placement;
            EXPECT_GT(second.y, first.y) << c.placement;
        }
    }
    Dial many;
    // Twenty actions are offered and the first 16 are built, indices 0 to 15.
    many.actions.assign(20, kiv_speed_dial_action{"\xEE\x80\x81", nullptr});
    many.open();
    EXPECT_EQ(many.actions_built(), 16);
    EXPECT_EQ(item_with_id(many.ctx, many.action(16)), nullptr);
}

// Each opening takes the next z, so the dial opened last lies on top whatever the order of the
// calls in the frame.
TEST(SpeedDial, LaterOpeningsStackHigher) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const kiv_speed_dial_action act[] = {{"\xEE\x80\x81", "A"}};
    auto body = [&] {
        kiv_speed_dial(ctx, "one", act, 1, nullptr);
        kiv_speed_dial(ctx, "two", act, 1, nullptr);
    };
    ui.click_through(kiv_id_hash(ctx, "one"), body);
    // A frame after the first click, so that "one" is already open when the click on "two"
    // arrives.
    ui.frame(body);
    const kiv_vec2 two = kivtest::centre_of(ctx, kiv_id_hash(ctx, "two"));
    ui.click_at(two.x, two.y);
    ui.frames(2, body);
    auto z_of = [&](const char* label) {
        return ((const kiv_speed_dial_state*)kiv_state_find(ctx, kiv_id_hash(ctx, label), sizeof(kiv_speed_dial_state),
                                                            0))
            ->z;
    };
    // Only a lower bound for the first dial; what matters is that the second lies exactly one
    // above it.
    EXPECT_GE(z_of("one"), 1001);
    EXPECT_EQ(z_of("two"), z_of("one") + 1);
}

} // namespace
