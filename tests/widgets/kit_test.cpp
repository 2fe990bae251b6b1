// The widget kit's reading of a widget, for a state block laid out unlike a button's.
#include "support/ui.h"

#include <stddef.h>

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// A chip-like block: the amounts in another order, with a field the kit must not touch.
struct Chip {
    float selected;
    kiv_spring press;
    float focus;
    float hover;
};

constexpr uint32_t kId = 0x51ab1e;

kiv_kit_spec chip_spec() {
    kiv_kit_spec s{};
    s.flags = KIV_INTERACT_FOCUSABLE;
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
        c = kiv_kit_read(ui.ctx(), kId, spec);
        int32_t index = kiv_item_push_sized(ui.ctx(), kId, kiv_size_spec{KIV_SIZE_FIXED, 100},
                                            kiv_size_spec{KIV_SIZE_FIXED, 30});
        kiv_item_at(ui.ctx(), index)->flags |= KIV_ITEM_HIT;
    });
    return c;
}

} // namespace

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
    chip_frame(ui, chip_spec());
    ui.move(50, 15);
    kiv_kit_control c = chip_frame(ui, chip_spec());
    ASSERT_TRUE(c.created);
    const Chip* chip = (const Chip*)kiv_state_find(ui.ctx(), kId, sizeof(Chip), 0);
    ASSERT_EQ(chip, c.state);
    EXPECT_EQ(chip->hover, 1.0f);
    EXPECT_EQ(chip->focus, 0.0f);
    EXPECT_EQ(chip->selected, 0.0f) << "a field the kit does not animate";
    EXPECT_EQ(chip->press.position, 1.0f) << "a new block starts at rest, not at scale 0";

    ui.press();
    c = chip_frame(ui, chip_spec());
    EXPECT_TRUE(c.in.held);
    EXPECT_LT(c.press, 1.0f);
    EXPECT_EQ(c.press, chip->press.position);
    ui.release();
}

TEST(Kit, AWidgetThatReadsOnlyTheAmountsSeesTheSameAmounts) {
    // Hovered for a frame, then left: the amounts fade back while the kept block lives,
    // and idle frames rest. A widget that never reads the block must see every value
    // a block-reading one sees.
    std::vector<float> hover[2], press[2];
    for (uint8_t only : {0, 1}) {
        Ui ui;
        kiv_kit_spec desc = chip_spec();
        desc.amounts_only = only;
        chip_frame(ui, desc);
        ui.move(50, 15);
        for (int i = 0; i < 3; i++) chip_frame(ui, desc);
        ui.move(300, 300);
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
        kiv_kit_control_item(ui.ctx(), index, look, 0.0f, true, true);
        const kiv_item* it = kiv_item_at(ui.ctx(), index);
        EXPECT_EQ(it->opacity, kiv_disabled_opacity);
        EXPECT_EQ(it->bg_color, 0xff778899u) << "held";
        EXPECT_EQ(it->border_width, 0.0f) << "no border when its rest colour is transparent";
        EXPECT_EQ(it->flags & (KIV_ITEM_HIT | kiv_item_clickable), KIV_ITEM_HIT | kiv_item_clickable);
        EXPECT_EQ(it->height.value, 30.0f);
        EXPECT_EQ(it->pad_left + it->pad_right, 18.0f);
    });
}

TEST(Kit, TakingAKeyEmptiesItsPressesForThisFrame) {
    Ui ui;
    for (int i = 0; i < 3; i++) ui.key(KIV_KEY_EQUAL);
    ui.frame([&] {
        EXPECT_EQ(kiv_kit_key_take(ui.ctx(), KIV_KEY_EQUAL), 3);
        EXPECT_EQ(kiv_kit_key_take(ui.ctx(), KIV_KEY_EQUAL), 0);
        EXPECT_FALSE(kiv_input_key_pressed(ui.ctx(), KIV_KEY_EQUAL));
        for (int32_t key : {-1, 74, 1000}) EXPECT_EQ(kiv_kit_key_take(ui.ctx(), key), 0) << key;
    });
}

namespace {

// The interaction's flags as the table in widgets/kit.h spells them.
std::string flags_of(const kiv_kit_control& c) {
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
        void (*input)(Ui&);
        const char* release_mode;
        const char* press_mode;
    };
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
        chip_frame(ui, chip_spec());
        for (const Row& row : rows) {
            row.input(ui);
            const kiv_kit_control c = chip_frame(ui, chip_spec());
            EXPECT_EQ(flags_of(c), mode ? row.press_mode : row.release_mode)
                << "mode " << int(mode) << ": " << row.frame;
        }
    }
}
