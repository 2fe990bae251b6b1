/*
 * Drives the checkbox, switch, radio and radio group through simulated frames and checks what they
 * return, the caller's value they write, and the item tree they leave behind. The id helpers
 * repeat the widgets' own id derivation, so a test can click a row or look it up without the
 * widget handing out its id. Interactions run a body lambda once per frame against one context,
 * and results are summed over the frames. Drawing state such as on_position is read from the
 * control's draw record after the last frame, so a lookup is valid only for a row that was built
 * in that frame.
 */
#include "support/ui.h"

#include <math.h>
#include <functional>
#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// The draw record of the control inside a toggle's row.
const kiv_toggle_draw_data* control_of(kiv_ctx* ctx, uint32_t row_id) {
    // The control is taken to be the row's first child. draw_data is untyped, so the draw callback
    // is compared before the cast; a missing row or another kind of first child gives null, which
    // several tests assert against before reading fields.
    const kiv_item* row = kivtest::item_with_id(ctx, row_id);
    if (!row) return nullptr;
    const kiv_item* control = kiv_item_at(ctx, row->first_child);
    return control && control->draw == kiv_toggle_draw ? (const kiv_toggle_draw_data*)control->draw_data : nullptr;
}

// The label hash depends on the id stack, so these helpers must be called under the same pushes as
// the widget. The constant differs for each kind, which lets a checkbox and a switch share one
// label without sharing state.
uint32_t checkbox_id(kiv_ctx* ctx, const char* label) { return kiv_id_hash(ctx, label) ^ 0xc0ec0001u; }
uint32_t switch_id(kiv_ctx* ctx, const char* label) { return kiv_id_hash(ctx, label) ^ 0x5d17c002u; }
// The option takes part in the id, so radios with one label but different options are separate
// items. The shifts fix the byte order on every host: option 5 hashes as 05 00 00 00.
uint32_t radio_id(uint32_t label_id, int32_t option) {
    // FNV-1a over the option's bytes from the label's id ^ 0xcbcd9dc6, then finalised.
    uint8_t bytes[4] = {(uint8_t)option, (uint8_t)(option >> 8), (uint8_t)(option >> 16), (uint8_t)(option >> 24)};
    return kiv_id_hash_bytes(bytes, 4, label_id ^ 0xcbcd9dc6u ^ 0x811c9dc5u);
}

// Lays the body out, then clicks over the id; returns the true results.
int click(Ui& ui, uint32_t id, const std::function<int()>& body) {
    // The sum covers every frame of the click. A body that returns 1 on a change therefore totals
    // 1 only if the change is reported in a single frame, not repeated while the button is held.
    int results = 0;
    ui.click_through(id, [&] { results += body(); });
    return results;
}

TEST(Toggle, ClicksFlipCheckboxAndSwitch) {
    struct Case {
        const char* name;
        int (*call)(kiv_ctx*, const char*, bool*, const kiv_toggle_options*);
        uint32_t (*id)(kiv_ctx*, const char*);
    };
    // Both widgets share one signature, so the same checks run through function pointers.
    const Case cases[] = {{"checkbox", kiv_checkbox, checkbox_id}, {"switch", kiv_switch, switch_id}};
    for (const Case& c : cases) {
        // A fresh Ui for each case keeps pointer and focus state from leaking into the next one.
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        bool value = false;
        EXPECT_EQ(click(ui, c.id(ctx, "Wi-Fi"), [&] { return c.call(ctx, "Wi-Fi", &value, nullptr); }), 1) << c.name;
        EXPECT_TRUE(value) << c.name;
        EXPECT_EQ(kiv_ctx_cursor(ctx), KIV_CURSOR_HAND) << c.name;
        EXPECT_EQ(kiv_last_item_id(ctx), c.id(ctx, "Wi-Fi")) << c.name;
    }
}

TEST(Toggle, DisabledByOptionOrRegionIsDimAndInert) {
    for (int by_region = 0; by_region <= 1; by_region++) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        bool value = true;
        kiv_toggle_options o{};
        // Exactly one source disables the checkbox in each pass: the option when by_region is 0,
        // the pushed region when it is 1. The push still happens with 0, so that the pop has a
        // partner.
        o.disabled = by_region ? 0 : 1;
        const uint32_t id = checkbox_id(ctx, "Locked");
        int results = click(ui, id, [&] {
            kiv_disabled_push(ctx, by_region);
            int r = kiv_checkbox(ctx, "Locked", &value, &o);
            kiv_disabled_pop(ctx);
            return r;
        });
        EXPECT_EQ(results, 0) << by_region;
        EXPECT_TRUE(value) << by_region;
        // Both routes must give the same dimming.
        EXPECT_FLOAT_EQ(kivtest::item_with_id(ctx, id)->opacity, 0.45f) << by_region;
        EXPECT_EQ(kiv_ctx_cursor(ctx), KIV_CURSOR_NOT_ALLOWED) << by_region;
    }
}

TEST(Toggle, RadioReportsOnlyAChangeOfSelection) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    int32_t selected = 2;
    const uint32_t label = kiv_id_hash(ctx, "Size");
    EXPECT_EQ(click(ui, radio_id(label, 2), [&] { return kiv_radio(ctx, "Size", &selected, 2, nullptr); }), 0)
        << "clicking the selected radio changes nothing";
    EXPECT_EQ(selected, 2);
    // selected is still 2 here, so clicking the radio for option 5 is a real change: it writes 5
    // and reports 1.
    EXPECT_EQ(click(ui, radio_id(label, 5), [&] { return kiv_radio(ctx, "Size", &selected, 5, nullptr); }), 1);
    EXPECT_EQ(selected, 5);
}

TEST(Toggle, RadioGroupWithTheSelectionOutOfRange) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const char* labels[] = {"Small", "Medium", "Large"};
    // Valid options are 0 to 2, so 7 matches none of them and every control must rest at 0.
    int32_t selected = 7;
    uint32_t ids[3] = {};
    auto body = [&] {
        int r = kiv_radio_group(ctx, "Size", labels, 3, &selected);
        // The group hashes its option labels inside its own label's scope. Without this push the
        // ids would be hashed in the outer scope and match no row; the pop restores the stack for
        // the next frame.
        kiv_id_push(ctx, "Size");
        for (int i = 0; i < 3; i++) ids[i] = radio_id(kiv_id_hash(ctx, labels[i]), i);
        kiv_id_pop(ctx);
        return r;
    };
    // These frames also fill ids, which the checks and the click below read.
    ui.frames(3, body);
    for (uint32_t id : ids) {
        ASSERT_NE(control_of(ctx, id), nullptr);
        EXPECT_EQ(control_of(ctx, id)->on_position, 0.0f) << "no radio shows as selected";
    }
    EXPECT_EQ(click(ui, ids[1], body), 1);
    EXPECT_EQ(selected, 1);

    // With a count of 0 there is nothing to select, so even an in-range looking 0 must report no
    // change.
    int32_t none = 0;
    ui.frame([&] { EXPECT_EQ(kiv_radio_group(ctx, "Empty", labels, 0, &none), 0); });
}

TEST(Toggle, IndeterminateShowsTheDashAndStillFlips) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    bool value = true;
    kiv_toggle_options o{};
    // The flag affects what is shown, not what a click does: value goes from true to false while
    // the draw record still carries the dash.
    o.indeterminate = 1;
    const uint32_t id = checkbox_id(ctx, "All");
    EXPECT_EQ(click(ui, id, [&] { return kiv_checkbox(ctx, "All", &value, &o); }), 1);
    EXPECT_FALSE(value);
    EXPECT_EQ(control_of(ctx, id)->indeterminate, 1);
}

TEST(Toggle, FirstAppearanceIsFullyOnWithoutAnimation) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.h.frames(5); // past the first frames, in which every animation snaps
    bool on = true;
    int32_t selected = 1;
    // One frame only. A control that started at 0 and animated would still be short of 1 here, or
    // moving.
    ui.frame([&] {
        kiv_checkbox(ctx, "Late", &on, nullptr);
        kiv_switch(ctx, "Late", &on, nullptr);
        kiv_radio(ctx, "Late", &selected, 1, nullptr);
    });
    for (uint32_t id : {checkbox_id(ctx, "Late"), switch_id(ctx, "Late"), radio_id(kiv_id_hash(ctx, "Late"), 1)}) {
        ASSERT_NE(control_of(ctx, id), nullptr);
        EXPECT_EQ(control_of(ctx, id)->on_position, 1.0f);
        EXPECT_EQ(control_of(ctx, id)->on_velocity, 0.0f);
    }
}

TEST(Toggle, HiddenLabelPartKeepsStatesApart) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    bool a = false, b = true;
    // The text after ## takes part in the id but is not displayed, so both rows read "Word" yet
    // hold separate positions.
    ui.frames(3, [&] {
        kiv_checkbox(ctx, "Word##a", &a, nullptr);
        kiv_checkbox(ctx, "Word##b", &b, nullptr);
    });
    const kiv_item* row_a = kivtest::item_with_id(ctx, checkbox_id(ctx, "Word##a"));
    const kiv_item* row_b = kivtest::item_with_id(ctx, checkbox_id(ctx, "Word##b"));
    ASSERT_NE(row_a, nullptr);
    ASSERT_NE(row_b, nullptr);
    // The row's last child is the column that holds the label, and the text is that column's first
    // child.
    const kiv_item* label_column = kiv_item_at(ctx, row_a->last_child);
    EXPECT_EQ(kivtest::text_of(kiv_item_at(ctx, label_column->first_child)), "Word");
    EXPECT_EQ(control_of(ctx, checkbox_id(ctx, "Word##a"))->on_position, 0.0f);
    EXPECT_EQ(control_of(ctx, checkbox_id(ctx, "Word##b"))->on_position, 1.0f);
    EXPECT_NE(checkbox_id(ctx, "Word##a"), switch_id(ctx, "Word##a"));
}

// A click pops a checkbox past fully on; a key press settles it without bounce.
TEST(Toggle, KeyboardActivationDoesNotBounce) {
    for (int by_key = 0; by_key <= 1; by_key++) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        bool value = false;
        const uint32_t id = checkbox_id(ctx, "Pop");
        auto body = [&] { return kiv_checkbox(ctx, "Pop", &value, nullptr); };
        if (by_key) {
            // The checkbox must have been built before it can take the focus, and two more frames
            // let the focus settle before the key arrives.
            ui.frames(3, body);
            kiv_focus_set(ctx, id);
            ui.frames(2, body);
            ui.key(KIV_KEY_SPACE);
            ui.frame(body);
        } else {
            click(ui, id, body);
        }
        ASSERT_TRUE(value) << by_key;
        // The peak is tracked over all 40 frames because an overshoot is gone by the end. A peak
        // of 1.05, for instance, satisfies the click case and fails the key case.
        float peak = 0.0f;
        for (int i = 0; i < 40; i++) {
            ui.frame(body);
            peak = fmaxf(peak, control_of(ctx, id)->on_position);
        }
        if (by_key)
            EXPECT_LE(peak, 1.0f + 1e-4f);
        else
            EXPECT_GT(peak, 1.01f);
        // Whatever the path, both ways must come to rest at fully on.
        EXPECT_NEAR(control_of(ctx, id)->on_position, 1.0f, 0.01f) << by_key;
    }
}

} // namespace
