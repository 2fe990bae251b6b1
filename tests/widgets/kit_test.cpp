// The widget kit's reading of a widget, for a state block laid out unlike a button's.
#include "support/ui.h"

#include <stddef.h>
#include <string.h>

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// A chip-like block: the amounts in another order, with a field the kit must not touch.
struct Chip {
    // Sits at offset 0, where an offset left unset in the zeroed spec would point, so a stray
    // write by the kit would show up here.
    float selected;
    kiv_spring press;
    float focus;
    float hover;
};

constexpr uint32_t kId = 0x51ab1e;

// Tells the kit where each amount lives in a Chip, as byte offsets. The tests change single fields
// of the returned copy, such as disabled or amounts_only, which start at zero.
kiv_kit_spec chip_spec() {
    kiv_kit_spec s{};
    s.flags = KIV_INTERACT_FOCUSABLE;
    // A block is kept only for a reason named here, so a widget that is neither hovered nor held
    // has none.
    s.keep = KIV_KIT_KEEP_HOVERED | KIV_KIT_KEEP_HELD;
    s.size = sizeof(Chip);
    s.hover_at = offsetof(Chip, hover);
    s.focus_at = offsetof(Chip, focus);
    s.press_at = offsetof(Chip, press);
    s.pressed = 0.9f;
    return s;
}

// One frame of a 100 x 30 control at the top-left, read through the kit.
kiv_kit_control chip_frame(Ui& ui, const kiv_kit_spec& spec) {
    kiv_kit_control c{};
    ui.frame([&] {
        // The read runs before this frame's item is pushed, so it can only judge the pointer
        // against a place laid out by an earlier frame. That is why the tests run one frame before
        // they count on a hover.
        c = kiv_kit_read(ui.ctx(), kId, spec);
        int32_t index = kiv_item_push_sized(ui.ctx(), kId, kiv_size_spec{KIV_SIZE_FIXED, 100},
                                            kiv_size_spec{KIV_SIZE_FIXED, 30});
        kiv_item_at(ui.ctx(), index)->flags |= KIV_ITEM_HIT;
    });
    return c;
}

} // namespace

// With no block to read from, the amounts must come from rest values: press is a scale and rests
// at 1, while hover rests at 0.
TEST(Kit, AnIdleWidgetKeepsNoBlockAndRestsAtFullScale) {
    Ui ui;
    kiv_kit_control c = chip_frame(ui, chip_spec());
    EXPECT_EQ(kiv_state_find(ui.ctx(), kId, 1, 0), nullptr);
    EXPECT_FALSE(c.created);
    EXPECT_EQ(c.press, 1.0f);
    EXPECT_EQ(c.hover, 0.0f);
}

TEST(Kit, HoverMakesTheBlockAndTheAmountsLandWhereTheSpecSays) {
    Ui ui;
    kiv_anim_set_off(ui.ctx(), 1); // amounts reach their targets at once
    // This idle frame gives the item its place. It must make no block, or created would be false
    // in the hovered frame below.
    chip_frame(ui, chip_spec());
    ui.move(50, 15);
    kiv_kit_control c = chip_frame(ui, chip_spec());
    ASSERT_TRUE(c.created);
    const Chip* chip = (const Chip*)kiv_state_find(ui.ctx(), kId, sizeof(Chip), 0);
    // The block in the store and the one handed back must be the same memory, so the checks
    // through chip read what the kit wrote by offset.
    ASSERT_EQ(chip, c.state);
    EXPECT_EQ(chip->hover, 1.0f);
    EXPECT_EQ(chip->focus, 0.0f);
    EXPECT_EQ(chip->selected, 0.0f) << "a field the kit does not animate";
    EXPECT_EQ(chip->press.position, 1.0f) << "a new block starts at rest, not at scale 0";

    ui.press();
    c = chip_frame(ui, chip_spec());
    EXPECT_TRUE(c.in.held);
    EXPECT_LT(c.press, 1.0f);
    // chip was looked up before this frame, so the check also relies on the block staying at its
    // address from one frame to the next.
    EXPECT_EQ(c.press, chip->press.position);
    ui.release();
}

// Runs the same input twice, with amounts_only at 0 and then 1, and compares the amounts frame by
// frame. Animation stays on here, since the fade itself is what is compared.
TEST(Kit, AWidgetThatReadsOnlyTheAmountsSeesTheSameAmounts) {
    // Hovered for a frame, then left: the amounts fade back while the kept block lives,
    // and idle frames rest. A widget that never reads the block must see every value
    // a block-reading one sees.
    std::vector<float> hover[2], press[2];
    for (uint8_t only : {0, 1}) {
        // A fresh context for each run starts both from the same state, so the recorded series can
        // be compared for exact equality.
        Ui ui;
        kiv_kit_spec desc = chip_spec();
        desc.amounts_only = only;
        chip_frame(ui, desc);
        ui.move(50, 15);
        for (int i = 0; i < 3; i++) chip_frame(ui, desc);
        // Well outside the 100 x 30 control, so the hover begins to fade in the first recorded
        // frame.
        ui.move(300, 300);
        // Long enough to take in both the fade and the resting frames after it; the last hover
        // value must be exactly 0.
        for (int i = 0; i < 40; i++) {
            kiv_kit_control c = chip_frame(ui, desc);
            hover[only].push_back(c.hover);
            press[only].push_back(c.press);
        }
        EXPECT_EQ(hover[only].back(), 0.0f);
    }
    EXPECT_GT(hover[1].front(), 0.0f) << "the hover fades out, it does not drop";
    EXPECT_EQ(hover[0], hover[1]);
    EXPECT_EQ(press[0], press[1]);
}

TEST(Kit, AnIdleWidgetThatReadsOnlyTheAmountsGetsNoBlock) {
    Ui ui;
    kiv_kit_spec desc = chip_spec();
    desc.amounts_only = 1;
    kiv_kit_control c = chip_frame(ui, desc);
    EXPECT_EQ(c.state, nullptr);
    EXPECT_EQ(c.press, 1.0f);
    EXPECT_EQ(c.hover, 0.0f);
    EXPECT_EQ(c.focus, 0.0f);
}

// Covers both halves of being disabled: the read must report no interaction under a pointer that
// is pressed over the widget, and the item must be drawn dimmed.
TEST(Kit, TheDisabledOptionMakesTheWidgetInertAndDim) {
    Ui ui;
    kiv_kit_spec spec = chip_spec();
    spec.disabled = 1;
    chip_frame(ui, spec);
    ui.move(50, 15);
    ui.press();
    kiv_kit_control c = chip_frame(ui, spec);
    ui.release();
    EXPECT_TRUE(c.disabled);
    EXPECT_FALSE(c.in.hovered || c.in.held || c.in.clicked);
    // chip_frame pops nothing itself, so a level left behind by the read would still be counted
    // here.
    EXPECT_EQ(kiv_is_disabled(ui.ctx()), 0) << "the disabled level is popped again";

    ui.frame([&] {
        int32_t index = kiv_item_push(ui.ctx(), 0);
        const kiv_kit_look look = {.height = 30,
                                   .pad_x = 9,
                                   .radius = 4,
                                   .fill = 0xff112233u,
                                   .fill_hover = 0xff445566u,
                                   .fill_held = 0xff778899u,
                                   .border = 0,
                                   .border_hover = 0xffffffffu};
        // Both switches are on at once, so one item shows the held fill and the disabled opacity
        // together: dimming does not replace the choice of fill.
        kiv_kit_control_item(ui.ctx(), index, look, 0.0f, true, true);
        const kiv_item* it = kiv_item_at(ui.ctx(), index);
        EXPECT_EQ(it->opacity, kiv_disabled_opacity);
        EXPECT_EQ(it->bg_color, 0xff778899u) << "held";
        EXPECT_EQ(it->border_width, 0.0f) << "no border when its rest colour is transparent";
        // Compares the masked bits with the whole mask, because a plain test for non-zero would
        // pass with just one of the flags set.
        EXPECT_EQ(it->flags & (KIV_ITEM_HIT | kiv_item_clickable), KIV_ITEM_HIT | kiv_item_clickable);
        EXPECT_EQ(it->height.value, 30.0f);
        // pad_x applies to each side: 9 + 9 = 18.
        EXPECT_EQ(it->pad_left + it->pad_right, 18.0f);
    });
}

TEST(Kit, TakingAKeyEmptiesItsPressesForThisFrame) {
    Ui ui;
    // All three presses are queued before a single frame, so the first take returns 3 and a second
    // take in that frame finds none left.
    for (int i = 0; i < 3; i++) ui.key(KIV_KEY_EQUAL);
    ui.frame([&] {
        EXPECT_EQ(kiv_kit_key_take(ui.ctx(), KIV_KEY_EQUAL), 3);
        EXPECT_EQ(kiv_kit_key_take(ui.ctx(), KIV_KEY_EQUAL), 0);
        EXPECT_FALSE(kiv_input_key_pressed(ui.ctx(), KIV_KEY_EQUAL));
        // Keys such as -1 and 1000 must give a count of 0 like a key without presses, so a caller
        // may pass them unchecked.
        for (int32_t key : {-1, 74, 1000}) EXPECT_EQ(kiv_kit_key_take(ui.ctx(), key), 0) << key;
    });
}

namespace {

// The interaction's flags as the table in widgets/kit.h spells them.
std::string flags_of(const kiv_kit_control& c) {
    // Names are added in a fixed order and joined by single spaces, so the expected strings in the
    // table below must list them in this same order. With no flag set the result is empty.
    std::string s;
    auto add = [&](bool on, const char* name) {
        if (!on) return;
        if (!s.empty()) s += ' ';
        s += name;
    };
    add(c.in.hovered, "hovered");
    add(c.in.held, "held");
    add(c.in.active, "active");
    add(c.in.released, "released");
    add(c.in.clicked, "clicked");
    add(c.in.focused, "focused");
    return s;
}

} // namespace

TEST(Kit, WhatTheReadReportsThroughAClickInEachPressMode) {
    // The rows of the frame-by-frame table in widgets/kit.h, with a drag off the widget
    // before its release at the end.
    struct Row {
        const char* frame;
        // Applied just before the row's frame. A plain function pointer is enough because the
        // lambdas capture nothing and are given the Ui.
        void (*input)(Ui&);
        const char* release_mode;
        const char* press_mode;
    };
    // Each row continues from the state the one before it left, so the order matters. The modes
    // differ only in which frame reports clicked: the press in one, the release over the widget in
    // the other. Released off the widget, the release mode reports released but no click.
    const Row rows[] = {
        {"pointer arrives", [](Ui& ui) { ui.move(50, 15); }, "hovered", "hovered"},
        {"button goes down", [](Ui& ui) { ui.press(); }, "hovered held active focused",
         "hovered held active clicked focused"},
        {"button stays down", [](Ui&) {}, "hovered held active focused", "hovered held active focused"},
        {"button comes up over it", [](Ui& ui) { ui.release(); }, "hovered active released clicked focused",
         "hovered active released focused"},
        {"next frame", [](Ui&) {}, "hovered focused", "hovered focused"},
        {"button goes down again", [](Ui& ui) { ui.press(); }, "hovered held active focused",
         "hovered held active clicked focused"},
        {"pointer dragged off it", [](Ui& ui) { ui.move(300, 300); }, "active focused", "active focused"},
        {"button comes up elsewhere", [](Ui& ui) { ui.release(); }, "active released focused",
         "active released focused"},
    };
    for (uint8_t mode : {0, 1}) {
        Ui ui;
        kiv_press_mode_set_default(ui.ctx(), mode);
        // Gives the widget its place before the pointer arrives in the first row.
        chip_frame(ui, chip_spec());
        for (const Row& row : rows) {
            row.input(ui);
            const kiv_kit_control c = chip_frame(ui, chip_spec());
            EXPECT_EQ(flags_of(c), mode ? row.press_mode : row.release_mode)
                << "mode " << int(mode) << ": " << row.frame;
        }
    }
}

namespace {

// The item as it stands right after `push` made it, as bytes: the one frame's only item
// under the root, so its links and place are the same for every push.
std::vector<unsigned char> kit_box_bytes(int32_t (*push)(kiv_ctx*)) {
    Ui ui;
    // Sized up front, since memcpy writes into the vector without growing it.
    std::vector<unsigned char> bytes(sizeof(kiv_item));
    // The copy is taken inside the frame, straight after the push, so nothing done at the end of
    // the frame can alter the bytes compared.
    ui.frame([&] { memcpy(bytes.data(), kiv_item_at(ui.ctx(), push(ui.ctx())), sizeof(kiv_item)); });
    return bytes;
}

} // namespace

TEST(Kit, ABoxWithTheEmptyLookIsTheItemAsPushed) {
    // The same id, 77, is used for all three pushes, so a difference in the bytes can only come
    // from the look.
    const auto pushed = kit_box_bytes([](kiv_ctx* ctx) { return kiv_item_push(ctx, 77); });
    EXPECT_EQ(kit_box_bytes([](kiv_ctx* ctx) { return kiv_kit_box(ctx, 77, {}); }), pushed);
    EXPECT_EQ(kit_box_bytes([](kiv_ctx* ctx) {
                  const int32_t index = kiv_item_push(ctx, 77);
                  kiv_kit_box_apply(ctx, index, {});
                  return index;
              }),
              pushed);
}

// The numbers in the look differ from one another, so a value that landed on the wrong field would
// fail its check; the four paddings 1, 2, 4 and 8 tell the sides apart.
TEST(Kit, EveryFieldOfTheLookLandsOnItsItemField) {
    Ui ui;
    ui.frame([&] {
        kiv_ctx* ctx = ui.ctx();
        const int32_t index = kiv_item_push(ctx, 5);
        kiv_item_mark_hit(ctx, index, 0); // flags the look adds join the item's own
        const kiv_item* it = kiv_kit_box_apply(ctx, index,
                                               {.dir = KIV_ROW,
                                                .align = KIV_ALIGN_CENTER,
                                                .justify = KIV_JUSTIFY_END,
                                                .align_self = KIV_ALIGN_STRETCH,
                                                .gap = 3.0f,
                                                .pad = {.top = 1.0f, .right = 2.0f, .bottom = 4.0f, .left = 8.0f},
                                                .width = kiv_grow,
                                                .height = kiv_fixed(20.0f),
                                                .min_width = 30.0f,
                                                .min_height = 10.0f,
                                                .max_width = 90.0f,
                                                .fill = 0xff102030u,
                                                .border = 1.5f,
                                                .border_color = 0x80405060u,
                                                .radius = 6.0f,
                                                .flags = KIV_ITEM_CLIP,
                                                .opacity = 0.5f});
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(it->dir, KIV_ROW);
        EXPECT_EQ(it->align, KIV_ALIGN_CENTER);
        EXPECT_EQ(it->justify, KIV_JUSTIFY_END);
        EXPECT_EQ(it->align_self, KIV_ALIGN_STRETCH);
        EXPECT_EQ(it->gap, 3.0f);
        EXPECT_EQ(std::vector<float>({it->pad_top, it->pad_right, it->pad_bottom, it->pad_left}),
                  std::vector<float>({1.0f, 2.0f, 4.0f, 8.0f}));
        EXPECT_EQ(it->width.mode, KIV_SIZE_GROW);
        EXPECT_EQ(it->width.value, 1.0f);
        EXPECT_EQ(it->height.mode, KIV_SIZE_FIXED);
        EXPECT_EQ(it->height.value, 20.0f);
        EXPECT_EQ(it->min_width, 30.0f);
        EXPECT_EQ(it->min_height, 10.0f);
        EXPECT_EQ(it->max_width, 90.0f);
        EXPECT_EQ(it->bg_color, 0xff102030u);
        EXPECT_EQ(it->border_width, 1.5f);
        EXPECT_EQ(it->border_color, 0x80405060u);
        EXPECT_EQ(std::vector<float>(it->radii, it->radii + 4), std::vector<float>(4, 6.0f));
        // CLIP comes from the look and HIT from the mark made before it, so this fails if the
        // look's flags overwrite the item's instead of joining them.
        EXPECT_EQ(it->flags & (KIV_ITEM_CLIP | KIV_ITEM_HIT), (uint32_t)(KIV_ITEM_CLIP | KIV_ITEM_HIT));
        EXPECT_EQ(it->opacity, 0.5f);
        EXPECT_EQ(kiv_kit_box_apply(ctx, -1, {}), nullptr);
        // Valid indices run from 0 to the count minus 1, so the count itself is the first one past
        // the end and gives null, as -1 does.
        EXPECT_EQ(kiv_kit_box_apply(ctx, kiv_kit_item_count(ctx), {}), nullptr);
    });
}

TEST(Kit, PaddingShorthandsGiveTheSidesInOrder) {
    const struct {
        const char* what;
        kiv_kit_pad pad;
        // In the order the sides are compared. For kiv_pad_xy(6, 2), x goes to right and left and
        // y to top and bottom, giving 2, 6, 2, 6.
        float top, right, bottom, left;
    } cases[] = {
        {"all", kiv_pad_all(5.0f), 5.0f, 5.0f, 5.0f, 5.0f},
        {"x then y", kiv_pad_xy(6.0f, 2.0f), 2.0f, 6.0f, 2.0f, 6.0f},
        {"one side", {.left = 4.0f}, 0.0f, 0.0f, 0.0f, 4.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::vector<float>({c.pad.top, c.pad.right, c.pad.bottom, c.pad.left}),
                  std::vector<float>({c.top, c.right, c.bottom, c.left}))
            << c.what;
    }
}

TEST(Kit, AnOpenedBoxTakesWhatFollowsUntilItIsPopped) {
    Ui ui;
    ui.frame([&] {
        kiv_ctx* ctx = ui.ctx();
        // Measured first because the frame may already have a parent open; only the change in
        // depth is checked.
        const int32_t depth = kiv_kit_parent_depth(ctx);
        const int32_t box = kiv_kit_box_open(ctx, 9, {.dir = KIV_ROW});
        EXPECT_EQ(kiv_kit_parent_depth(ctx), depth + 1);
        const int32_t inside = kiv_kit_box(ctx, 0, {});
        // Undoes the push made by opening the box. Without it the next item would land inside the
        // box instead of beside it.
        kiv_item_parent_pop(ctx);
        const int32_t after = kiv_kit_box(ctx, 0, {});
        EXPECT_EQ(kiv_item_at(ctx, inside)->parent, box);
        EXPECT_EQ(kiv_item_at(ctx, after)->parent, kiv_item_at(ctx, box)->parent);
    });
}

TEST(Kit, AStateBlockByTypeIsMadeOnceAndFoundAfter) {
    Ui ui;
    ui.frame([&] {
        kiv_ctx* ctx = ui.ctx();
        // A plain find must not make the block, or the call below would not report it as created.
        EXPECT_EQ(kiv_kit_state_find<Chip>(ctx, kId), nullptr);
        bool created = false;
        Chip* made = kiv_kit_state_of<Chip>(ctx, kId, &created);
        EXPECT_TRUE(created);
        made->selected = 0.25f;
        // created is still true from the first call, so this also shows that finding an existing
        // block writes false to it rather than leaving it alone.
        Chip* again = kiv_kit_state_of<Chip>(ctx, kId, &created);
        EXPECT_FALSE(created);
        EXPECT_EQ(again, made);
        EXPECT_EQ(kiv_kit_state_of<Chip>(ctx, kId), made);
        EXPECT_EQ(kiv_kit_state_find<Chip>(ctx, kId), made);
        EXPECT_EQ(made->selected, 0.25f);
        // With the last argument true, find makes a block for an id that had none.
        EXPECT_NE(kiv_kit_state_find<Chip>(ctx, kId + 1, true), nullptr);
    });
}

TEST(Kit, APointerSpanShowsWidgetsTheUnscaledPointerAndCanvasesTheScreen) {
    Ui ui;
    ui.move(140.0f, 120.0f);
    ui.frame([&] {
        kiv_ctx* ctx = ui.ctx();
        const uint32_t canvas = 0xca57;
        auto at = [](kiv_vec2 p) { return std::vector<float>({p.x, p.y}); };
        kiv_kit_pointer_span outer, inner;
        // The pointer is mapped as (p - origin) / scale + origin: x is (140 - 100) / 2 + 100 = 120
        // and y is (120 - 100) / 2 + 100 = 110.
        kiv_kit_pointer_span_begin(ctx, &outer, kiv_vec2{100.0f, 100.0f}, 2.0f);
        EXPECT_EQ(at(kiv_input_pointer(ctx)), at({120.0f, 110.0f}));
        EXPECT_EQ(at(kiv_input_canvas_pointer(ctx, canvas)), at({140.0f, 120.0f}));
        // A span inside another maps on from where the outer one left the pointer, and
        // the canvases go on seeing the screen.
        kiv_kit_pointer_span_begin(ctx, &inner, kiv_vec2{0.0f, 0.0f}, 0.5f);
        // Works on the already mapped pointer: 120 / 0.5 = 240 and 110 / 0.5 = 220.
        EXPECT_EQ(at(kiv_input_pointer(ctx)), at({240.0f, 220.0f}));
        EXPECT_EQ(at(kiv_input_canvas_pointer(ctx, canvas)), at({140.0f, 120.0f}));
        // Spans end in the reverse of the order they began, each putting back the pointer it
        // found.
        kiv_kit_pointer_span_end(ctx, &inner);
        EXPECT_EQ(at(kiv_input_pointer(ctx)), at({120.0f, 110.0f}));
        EXPECT_EQ(at(kiv_input_canvas_pointer(ctx, canvas)), at({140.0f, 120.0f}));
        kiv_kit_pointer_span_end(ctx, &outer);
        EXPECT_EQ(at(kiv_input_pointer(ctx)), at({140.0f, 120.0f}));
        // After the span the canvases read the pointer itself again.
        ui.move(10.0f, 20.0f);
        EXPECT_EQ(at(kiv_input_canvas_pointer(ctx, canvas)), at(kiv_input_pointer(ctx)));
    });
}

TEST(Kit, TheCaretStaysLitAfterAMoveThenBlinks) {
    const struct {
        double t;
        bool lit;
    } cases[] = {
        {0.0, true},  {0.3, true},  {0.49, true}, // steady after the move
        {0.5, false}, {0.53, false},              // the first dark half of the cycle
        {0.95, true}, {1.06, true},               // lit again a period in
        {1.59, false}, {2.12, true},
    };
    // The later times are multiples of a 0.53 half period: lit at the even ones (1.06, 2.12) and
    // dark at the odd ones (0.53, 1.59). The pair 0.49 and 0.5 pins where the steady light ends.
    for (const auto& c : cases) EXPECT_EQ(kiv_kit_caret_lit(c.t), c.lit) << "t = " << c.t;
}
