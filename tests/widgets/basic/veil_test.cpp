// The veil: what reveals and covers it (mouse or keyboard, with or without the toggle
// option, no flag at all), inert content under the closed cover, the cover above the
// content for the pointer, nesting, and the shimmer stepping by wake-ups.
#include "support/draw_probe.h"
#include "support/ui.h"

#include <string>

using kivtest::Ui;
using kivtest::item_with_id;

namespace {

constexpr const char* kVeilLabel = "Secret##veil";

// A veil of 240 x 120 holding one button; records what the calls returned.
struct VeilScene {
    bool* revealed = nullptr;
    kiv_veil_options options{};
    int changed = 0;
    int button = 0;
    void operator()(kiv_ctx* ctx) {
        options.width = kiv_fixed(240.0f);
        changed = kiv_veil_begin(ctx, kVeilLabel, revealed, &options);
        kiv_kit_box_open(ctx, 0, {.height = kiv_fixed(120.0f)});
        button = kiv_button(ctx, "Copy key", nullptr);
        kiv_item_parent_pop(ctx);
        kiv_veil_end(ctx);
    }
};

kiv_rect button_rect(kiv_ctx* ctx) { return kiv_state_rect(ctx, kiv_id_hash(ctx, "Copy key")); }

// Clicks at a point: move, press, release, one frame each; returns the frame's results.
void click_at(Ui& ui, VeilScene& scene, float x, float y, int* changed, int* button) {
    kiv_ctx* ctx = ui.ctx();
    ui.move(x, y);
    ui.frame([&] { scene(ctx); });
    ui.press();
    ui.frame([&] { scene(ctx); });
    *changed = scene.changed;
    *button = scene.button;
    ui.release();
    ui.frame([&] { scene(ctx); });
    *changed |= scene.changed;
    *button |= scene.button;
}

// A covered veil: the click on its content reaches the cover, never the inert button.
TEST(Veil, CoveredContentIsInertAndAClickReveals) {
    struct Case {
        bool with_flag;
        bool reveals;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        bool revealed = false;
        VeilScene scene;
        scene.revealed = c.with_flag ? &revealed : nullptr;
        ui.frames(3, [&] { scene(ctx); });
        const kiv_rect b = button_rect(ctx);
        ASSERT_GT(b.w, 0.0f);
        int changed = 0, button = 0;
        click_at(ui, scene, b.x + b.w * 0.5f, b.y + b.h * 0.5f, &changed, &button);
        EXPECT_EQ(button, 0) << "the button under the cover does not react";
        EXPECT_EQ(changed != 0, c.reveals);
        EXPECT_EQ(revealed, c.reveals);

        // A second of frames: a revealed veil's button is live; a flagless one stays shut.
        ui.frames(60, [&] { scene(ctx); });
        click_at(ui, scene, b.x + b.w * 0.5f, b.y + b.h * 0.5f, &changed, &button);
        EXPECT_EQ(button != 0, c.reveals) << "with flag " << c.with_flag;
    }
}

// A revealed veil: the mouse covers it only with the toggle option; the keyboard
// always does.
TEST(Veil, MouseAndKeyboardWithAndWithoutToggle) {
    struct Case {
        bool toggle;
        bool keyboard;
        bool covers;
    };
    const Case cases[] = {
        {false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        bool revealed = true;
        VeilScene scene;
        scene.revealed = &revealed;
        scene.options.toggle = c.toggle ? 1 : 0;
        ui.frames(3, [&] { scene(ctx); });
        int changed = 0;
        if (c.keyboard) {
            // Tab to the veil (the first focusable), then Enter.
            ui.key(KIV_KEY_TAB);
            ui.frame([&] { scene(ctx); });
            ui.key(KIV_KEY_ENTER);
            ui.frame([&] { scene(ctx); });
            changed = scene.changed;
        } else {
            const kiv_rect r = kiv_state_rect(ctx, kiv_id_hash(ctx, kVeilLabel));
            int button = 0;
            click_at(ui, scene, r.x + r.w - 8.0f, r.y + r.h - 8.0f, &changed, &button);
        }
        EXPECT_EQ(revealed, !c.covers) << "toggle " << c.toggle << " keyboard " << c.keyboard;
        EXPECT_EQ(changed != 0, c.covers) << "toggle " << c.toggle << " keyboard " << c.keyboard;
    }
}

// The reveal takes 0.28 s; meanwhile the shimmer asks for a wake-up at its next
// twelfth of a second, and a revealed veil asks for none.
TEST(Veil, RevealTimeAndShimmerWakeUp) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    bool revealed = false;
    VeilScene scene;
    scene.revealed = &revealed;
    ui.frames(3, [&] { scene(ctx); });
    const float wake = kiv_ctx_wake_delay(ctx);
    EXPECT_GT(wake, 0.0f);
    EXPECT_LE(wake, 1.0f / 12.0f + 1e-4f);

    revealed = true;
    ui.frames(6, [&] { scene(ctx); }, 0.02f);
    const kiv_item* veil = item_with_id(ctx, kiv_id_hash(ctx, kVeilLabel));
    ASSERT_NE(veil, nullptr);
    const kiv_veil_frame* f = (const kiv_veil_frame*)veil->draw_data;
    ASSERT_NE(f, nullptr);
    EXPECT_NEAR(f->reveal, 0.12f / 0.28f, 0.02f) << "linear over 0.28 s";
    EXPECT_TRUE(f->active);

    ui.frames(20, [&] { scene(ctx); }, 0.02f);
    veil = item_with_id(ctx, kiv_id_hash(ctx, kVeilLabel));
    f = (const kiv_veil_frame*)veil->draw_data;
    EXPECT_EQ(f->reveal, 1.0f);
    EXPECT_FALSE(f->active);
    EXPECT_LT(kiv_ctx_wake_delay(ctx), 0.0f) << "a revealed veil needs no wake-up";
}

// The cover's label and hint need their block heights plus 8 px: a shorter veil shows
// the cover alone, a veil of exactly that height shows both.
TEST(Veil, AShortVeilShowsTheCoverWithoutText) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const kiv_metrics& mt = kiv_kit_metrics(ctx);
    const float need = kiv_text_block_height(ctx, KIV_FONT_MEDIUM, kiv_text_scaled(ctx, mt.text_body)) +
                       kiv_text_block_height(ctx, KIV_FONT_REGULAR, kiv_text_scaled(ctx, mt.text_sm)) + 8.0f;
    for (const float height : {need - 1.0f, need, 120.0f}) {
        bool revealed = false;
        kiv_veil_options o{};
        o.label = "Reveal key";
        o.hint = "Click to show";
        o.width = kiv_fixed(240.0f);
        ui.frames(2, [&] {
            kiv_veil_begin(ctx, kVeilLabel, &revealed, &o);
            kiv_kit_box(ctx, 0, {.width = kiv_fixed(240.0f), .height = kiv_fixed(height)});
            kiv_veil_end(ctx);
        });
        const kiv_rect r = kiv_state_rect(ctx, kiv_id_hash(ctx, kVeilLabel));
        ASSERT_FLOAT_EQ(r.h, height);
        const auto quads = kivtest::drawn_quads(kiv_draw_data_get(ctx));
        const kivtest::DrawnQuad label = kivtest::glyph_bounds(quads, kiv_palette_get(ctx, KIV_PAL_FOREGROUND));
        const kivtest::DrawnQuad hint = kivtest::glyph_bounds(quads, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY));
        const bool shown = height >= need;
        EXPECT_EQ(label.w > 0.0f, shown) << "height " << height << " of " << need;
        EXPECT_EQ(hint.w > 0.0f, shown) << "height " << height << " of " << need;
        if (shown) {
            EXPECT_LT(label.y, hint.y) << "the label stands above the hint";
            EXPECT_GE(label.y, r.y);
            EXPECT_LE(hint.y + hint.h, r.y + r.h + 0.5f);
        }
    }
}

// Veils nest: each end closes its own, the inner cover's disabled level is popped
// before the outer's, and an end without an open veil changes nothing.
TEST(Veil, NestingAndAStrayEnd) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    bool outer = true, inner = false;
    int32_t depth_before = -1, depth_after = -1;
    int disabled_between = -1, disabled_after = -1;
    uint32_t last_after_inner = 0;
    ui.frames(3, [&] {
        depth_before = kiv_kit_parent_depth(ctx);
        kiv_veil_begin(ctx, "Outer", &outer, nullptr);
        kiv_veil_begin(ctx, "Inner", &inner, nullptr);
        kiv_button(ctx, "Deep", nullptr);
        kiv_veil_end(ctx);
        last_after_inner = kiv_last_item_id(ctx);
        disabled_between = kiv_is_disabled(ctx);
        kiv_veil_end(ctx);
        kiv_veil_end(ctx);
        depth_after = kiv_kit_parent_depth(ctx);
        disabled_after = kiv_is_disabled(ctx);
    });
    EXPECT_EQ(depth_after, depth_before);
    EXPECT_EQ(last_after_inner, kiv_id_hash(ctx, "Inner"));
    EXPECT_EQ(disabled_between, 0) << "the revealed outer veil's content is live";
    EXPECT_EQ(disabled_after, 0);
}

} // namespace
