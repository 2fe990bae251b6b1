/*
 * Checks the button that morphs between two faces, and the confirm and status buttons, whose faces
 * are read the same way. A morph item holds one child per visible face, and each face holds its
 * icon and label; mid-morph there are two faces, at rest one. The tests therefore run enough
 * frames for a morph to settle before they expect a single face. Arming, confirming and clicks are
 * followed through summed return values and kept state.
 */
#include "support/ui.h"

#include <math.h>

#include <string>
#include <vector>

using kivtest::Ui;
using kivtest::children;
using kivtest::item_with_id;
using kivtest::text_of;

namespace {

// The visible labels of the faces a morph item holds, in order ("" for a face without one).
std::vector<std::string> faces_of(kiv_ctx* ctx, const char* label) {
    // Empty when the item does not exist, which differs from one empty string for a face without a
    // label.
    std::vector<std::string> out;
    const kiv_item* b = item_with_id(ctx, kiv_id_hash(ctx, label));
    if (!b) return out;
    for (const kiv_item* face : children(ctx, b)) {
        std::string text;
        for (const kiv_item* part : children(ctx, face))
            if (part->font != KIV_FONT_ICON) text = text_of(part);
        out.push_back(text);
    }
    return out;
}

// ---- Natural width ---------------------------------------------------------------------

TEST(ButtonWidth, PaddingIconAndTheMeasuredLabelPerSizeClass) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    // The hidden "##" labels must add nothing: the small size with an icon is 38 with or without
    // one. A shown label next to an icon adds 6 of room, 46 to 52 at medium size. The unknown size
    // 7 is treated as medium.
    struct Case {
        int32_t size;
        const char* icon;
        const char* label;
        float fixed;     // padding and icon room
        float text_size; // 0: no label is measured
    } cases[] = {
        {KIV_SIZE_SM, nullptr, nullptr, 24.0f, 0.0f},
        {KIV_SIZE_MD, nullptr, nullptr, 30.0f, 0.0f},
        {KIV_SIZE_LG, nullptr, nullptr, 40.0f, 0.0f},
        {KIV_SIZE_SM, "\xEE\x81\xAC", nullptr, 38.0f, 0.0f},
        {KIV_SIZE_MD, "\xEE\x81\xAC", nullptr, 46.0f, 0.0f},
        {KIV_SIZE_LG, "\xEE\x81\xAC", nullptr, 58.0f, 0.0f},
        {KIV_SIZE_SM, "\xEE\x81\xAC", "##hidden", 38.0f, 0.0f},
        {KIV_SIZE_MD, "\xEE\x81\xAC", "##hidden", 46.0f, 0.0f},
        {KIV_SIZE_LG, nullptr, "##hidden", 40.0f, 0.0f},
        {KIV_SIZE_SM, nullptr, "Delete files##x", 24.0f, m.text_sm},
        {KIV_SIZE_MD, "\xEE\x81\xAC", "Delete files", 52.0f, m.text_body},
        {KIV_SIZE_LG, "\xEE\x81\xAC", "Delete files", 64.0f, m.text_lg - 1.0f},
        {7, nullptr, "Odd size", 30.0f, m.text_body},
    };
    for (const Case& c : cases) {
        const kiv_button_face_desc face = {c.icon, c.label, {}};
        float expect = c.fixed;
        // The length passed is the displayed one, so "Delete files##x" is measured without its
        // "##x".
        if (c.text_size > 0.0f)
            expect += kiv_text_measure(ctx, KIV_FONT_MEDIUM, kiv_text_scaled(ctx, c.text_size), c.label,
                                       kiv_label_display_len(c.label), 0);
        EXPECT_NEAR(kiv_button_width(ctx, &face, c.size), expect, 0.01f)
            << (c.label ? c.label : "(null)") << " size " << c.size;
    }
}

TEST(ButtonMorph, FirstFrameShowsTheTargetFaceAtItsWidth) {
    // Both ends are tried with fresh state: a button first built at t = 1 must not morph its way
    // there from the first face.
    for (float t : {0.0f, 1.0f}) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_button_morph_state st{};
        const kiv_button_colors colors = kiv_button_colors_get(ctx, KIV_BUTTON_SECONDARY, 0);
        const kiv_button_face_desc a = {nullptr, "Send", colors};
        const kiv_button_face_desc b = {"spin", "Sending the whole report", colors};
        const uint32_t id = kiv_id_hash(ctx, "morph");
        ui.frame([&] { kiv_button_morph(ctx, id, &st, 0, 0, 0, &a, &b, t, t > 0.5f, KIV_SIZE_MD, 0.0f); });
        const kiv_item* it = item_with_id(ctx, id);
        ASSERT_NE(it, nullptr);
        auto faces = children(ctx, it);
        ASSERT_EQ(faces.size(), 1u) << "t " << t;
        // The label is the last part of a face, after the icon if there is one.
        EXPECT_EQ(text_of(children(ctx, faces[0]).back()), t > 0.5f ? "Sending the whole report" : "Send");
        EXPECT_FLOAT_EQ(it->w, kiv_button_width(ctx, t > 0.5f ? &b : &a, KIV_SIZE_MD));
        EXPECT_FLOAT_EQ(faces[0]->opacity, 1.0f);
        EXPECT_FLOAT_EQ(faces[0]->offset_y, 0.0f);
    }
}

TEST(ButtonMorph, MidwayBothFacesRiseAndTheBarYieldsToTheFocusRing) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_button_morph_state st{};
    const kiv_button_face_desc a = {nullptr, "Send", kiv_button_colors_get(ctx, KIV_BUTTON_PRIMARY, 0)};
    const kiv_button_face_desc b = {nullptr, "Sure?", kiv_button_colors_get(ctx, KIV_BUTTON_DANGER, 0)};
    const uint32_t id = kiv_id_hash(ctx, "morph");
    int focus = 0;
    // Focus is captured by reference, so setting it later changes the following frames.
    auto body = [&] { kiv_button_morph(ctx, id, &st, 0, 0, focus, &a, &b, 0.25f, 1, KIV_SIZE_MD, 0.5f); };
    ui.frame(body);
    const kiv_item* it = item_with_id(ctx, id);
    auto faces = children(ctx, it);
    ASSERT_EQ(faces.size(), 2u);
    // At t = 0.25 the first face has opacity 1 - 0.25 and has risen a quarter of 10 pixels. The
    // second has opacity 0.25 and is still three quarters of 10 pixels, 7.5, below its place.
    EXPECT_FLOAT_EQ(faces[0]->opacity, 0.75f);
    EXPECT_FLOAT_EQ(faces[0]->offset_y, -2.5f);
    EXPECT_FLOAT_EQ(faces[1]->opacity, 0.25f);
    EXPECT_FLOAT_EQ(faces[1]->offset_y, 7.5f);
    EXPECT_EQ(it->bg_color, kiv_color_mix(a.colors.bg, b.colors.bg, 0.25f));
    EXPECT_EQ(it->draw, kiv_button_morph_draw);
    focus = 1;
    ui.frames(30, body);
    // An item has one draw callback, so the focus ring takes the place of the bar.
    EXPECT_EQ(item_with_id(ctx, id)->draw, kiv_item_focus_ring_draw);
}

// ---- Confirm button --------------------------------------------------------------------

struct Confirm {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // Zeroed options give the default timeout, 3 s by the numbers in the bar test.
    kiv_confirm_button_options o{};
    int disabled = 0;
    int confirms = 0, others = 0, esc_seen_after = 0;
    // The order matters: Esc is read after the confirm button has run, so the counter grows only
    // when that button left the key alone. "Other" gives the tests a second widget to click.
    void body() {
        kiv_disabled_push(ctx, disabled);
        confirms += kiv_confirm_button(ctx, "Delete", &o);
        kiv_disabled_pop(ctx);
        esc_seen_after += kiv_input_key_pressed(ctx, KIV_KEY_ESCAPE);
        others += kiv_button(ctx, "Other", nullptr);
    }
    void run(int n = 1, float dt = 1.0f / 60.0f) {
        ui.frames(n, [&] { body(); }, dt);
    }
    void click(const char* label) {
        kiv_vec2 c = kivtest::centre_of(ctx, kiv_id_hash(ctx, label));
        ui.click_at(c.x, c.y);
        run(2); // the press, then the release
    }
    // Looks up the kept state under the label's id xored with the widget's constant. No state
    // counts as not armed.
    bool armed() {
        auto* st = (kiv_confirm_button_state*)kiv_state_find(ctx, kiv_id_hash(ctx, "Delete") ^ 0xc0f1u,
                                                             sizeof(kiv_confirm_button_state), 0);
        return st && st->armed;
    }
};

TEST(ConfirmButton, ArmsOnAClickAndConfirmsOnTheSecond) {
    Confirm c;
    c.run(3);
    c.click("Delete");
    EXPECT_TRUE(c.armed());
    EXPECT_EQ(c.confirms, 0);
    // While armed it asks for another frame soon, since the bar keeps shrinking.
    EXPECT_LE(kiv_ctx_wake_delay(c.ctx), 0.05f);
    // Lets the morph finish, so that only the confirming face is left.
    c.run(40);
    EXPECT_EQ(faces_of(c.ctx, "Delete"), std::vector<std::string>{"Click to confirm"});
    c.click("Delete");
    EXPECT_EQ(c.confirms, 1);
    EXPECT_FALSE(c.armed());
}

TEST(ConfirmButton, DisarmsWithoutConfirming) {
    struct Case {
        const char* name;
        // A plain function pointer: the lambdas capture nothing and work on the fixture passed in.
        void (*disarm)(Confirm&);
    } cases[] = {
        {"timeout", [](Confirm& c) { c.run(4, 1.0f); }},
        {"own_timeout",
         [](Confirm& c) {
             // With a timeout of 2 s, 1.2 s leaves it armed, and 0.9 s more makes 2.1 s and
             // disarms it.
             c.run(1, 1.2f);
             EXPECT_TRUE(c.armed());
             c.run(1, 0.9f);
         }},
        {"press_elsewhere",
         [](Confirm& c) {
             // A point away from both buttons, so the press lands on neither.
             kiv_input_mouse_move(c.ctx, 1.0f, 590.0f);
             kiv_input_mouse_button(c.ctx, 1, 1);
             c.run();
             kiv_input_mouse_button(c.ctx, 1, 0);
         }},
        {"another_button", [](Confirm& c) { c.click("Other"); }},
        {"esc_hovered",
         [](Confirm& c) {
             // The pointer still rests on the button from the arming click, so Esc is meant for
             // it.
             c.ui.key(KIV_KEY_ESCAPE);
             c.run();
             EXPECT_EQ(c.esc_seen_after, 0) << "the Esc is consumed";
         }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Confirm c;
        if (std::string(k.name) == "own_timeout") c.o.timeout = 2.0f;
        c.run(3);
        c.click("Delete");
        ASSERT_TRUE(c.armed());
        k.disarm(c);
        EXPECT_FALSE(c.armed());
        EXPECT_EQ(c.confirms, 0);
        // The way back is a morph too; until it ends both faces would be listed.
        c.run(40);
        EXPECT_EQ(faces_of(c.ctx, "Delete"), std::vector<std::string>{"Delete"});
    }
}

TEST(ConfirmButton, EscNeitherOverNorFocusedKeepsItArmed) {
    Confirm c;
    c.run(3);
    c.click("Delete");
    kiv_input_mouse_move(c.ctx, 1.0f, 590.0f);
    // Id 0 clears the focus. With the pointer moved off as well, the button has no claim on Esc.
    kiv_focus_set(c.ctx, 0);
    c.run();
    c.ui.key(KIV_KEY_ESCAPE);
    c.run();
    EXPECT_TRUE(c.armed());
    EXPECT_EQ(c.esc_seen_after, 1) << "the Esc goes on to later widgets";
}

TEST(ConfirmButton, TheBarShrinksOverTheTimeout) {
    Confirm c;
    c.run(3);
    c.click("Delete");
    kiv_input_mouse_move(c.ctx, 1.0f, 590.0f); // no hover, no focus ring
    // Half of the 3 s timeout. The tolerance of 0.02, or 0.06 s, covers the frames since the
    // click.
    c.run(1, 1.5f);
    const kiv_item* it = item_with_id(c.ctx, kiv_id_hash(c.ctx, "Delete"));
    // Must hold before the cast below, since only this callback's data is known to begin with the
    // bar's fraction.
    ASSERT_EQ(it->draw, kiv_button_morph_draw);
    const float bar = *(const float*)it->draw_data;
    EXPECT_NEAR(bar, 0.5f, 0.02f);
}

TEST(ConfirmButton, DisabledNeverArmsAndIsDim) {
    Confirm c;
    c.disabled = 1;
    c.run(3);
    c.click("Delete");
    // Two clicks, as one would arm an enabled button and the second confirm it.
    c.click("Delete");
    EXPECT_FALSE(c.armed());
    EXPECT_EQ(c.confirms, 0);
    EXPECT_FLOAT_EQ(item_with_id(c.ctx, kiv_id_hash(c.ctx, "Delete"))->opacity, 0.45f);
}

// ---- Status button ---------------------------------------------------------------------

TEST(StatusButton, FacesColoursAndClicks) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    int32_t state = KIV_BUTTON_STATE_BUSY;
    int clicks = 0;
    kiv_status_button_options o{};
    auto body = [&] { clicks += kiv_status_button(ctx, "Publish##post", state, &o); };
    // The very first frame is already busy, so there is no idle face to morph from.
    ui.frame(body);
    const uint32_t id = kiv_id_hash(ctx, "Publish##post");
    EXPECT_EQ(faces_of(ctx, "Publish##post"), std::vector<std::string>{"Publish\xE2\x80\xA6"}) << "busy at once";
    EXPECT_FLOAT_EQ(item_with_id(ctx, id)->opacity, 0.92f);
    ui.frames(2, body);
    kiv_vec2 c = kivtest::centre_of(ctx, id);
    ui.click_at(c.x, c.y);
    ui.frames(2, body);
    EXPECT_EQ(clicks, 0) << "busy takes no clicks";

    state = KIV_BUTTON_STATE_SUCCESS;
    ui.frame(body);
    // In the frame of the change the old face is still there beside the new one.
    EXPECT_EQ(faces_of(ctx, "Publish##post"), (std::vector<std::string>{"Publish\xE2\x80\xA6", "Done"}));
    ui.frames(60, body);
    EXPECT_EQ(faces_of(ctx, "Publish##post"), std::vector<std::string>{"Done"});
    const kiv_item* it = item_with_id(ctx, id);
    EXPECT_EQ(it->bg_color, kiv_palette_get(ctx, KIV_PAL_SUCCESS));
    EXPECT_FLOAT_EQ(it->opacity, 1.0f);

    // Back to idle the button takes clicks again. The centre is read anew because the width
    // follows the face.
    state = KIV_BUTTON_STATE_IDLE;
    ui.frames(60, body);
    c = kivtest::centre_of(ctx, id);
    ui.click_at(c.x, c.y);
    ui.frames(2, body);
    EXPECT_EQ(clicks, 1);
}

TEST(StatusButton, SuccessAndErrorColoursPerVariant) {
    struct Case {
        const char* name;
        int32_t variant, state, dark;
        int32_t fill_variant; // whose fill the face keeps; 0: the success slot
        // Values above 2 are the expected colour itself, as in the two primary success rows.
        kiv_color text;       // 0: the variant's own; 1: the success slot; 2: the danger slot
    } cases[] = {
        {"primary_success_light", 0, KIV_BUTTON_STATE_SUCCESS, 0, 0, 0xFFFFFFFFu},
        {"primary_success_dark", KIV_BUTTON_PRIMARY, KIV_BUTTON_STATE_SUCCESS, 1, 0, 0xFF101A08u},
        {"outline_success", KIV_BUTTON_OUTLINE, KIV_BUTTON_STATE_SUCCESS, 0, KIV_BUTTON_OUTLINE, 1},
        {"primary_error", 0, KIV_BUTTON_STATE_ERROR, 0, KIV_BUTTON_DANGER, 0},
        {"danger_error", KIV_BUTTON_DANGER, KIV_BUTTON_STATE_ERROR, 1, KIV_BUTTON_DANGER, 0},
        {"ghost_error", KIV_BUTTON_GHOST, KIV_BUTTON_STATE_ERROR, 0, KIV_BUTTON_GHOST, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_theme_set_dark(ctx, c.dark);
        // Empty frames let the theme change settle before any colours are compared.
        ui.frames(40, [] {});
        kiv_status_button_options o{};
        o.variant = c.variant;
        ui.frame([&] { kiv_status_button(ctx, "Sync", c.state, &o); });
        const kiv_item* it = item_with_id(ctx, kiv_id_hash(ctx, "Sync"));
        ASSERT_NE(it, nullptr);
        // The state is set from the first frame, so there is a single face, and its last part is
        // the label.
        const kiv_item* text = children(ctx, children(ctx, it)[0]).back();
        // With fill_variant 0 the primary colours are only a stand-by: those rows take the fill
        // from the success slot and the text from the literal colour.
        const kiv_button_colors own =
            kiv_button_colors_get(ctx, c.fill_variant ? c.fill_variant : KIV_BUTTON_PRIMARY, 0);
        EXPECT_EQ(it->bg_color, c.fill_variant ? own.bg : kiv_palette_get(ctx, KIV_PAL_SUCCESS));
        kiv_color ink = c.text == 1   ? kiv_palette_get(ctx, KIV_PAL_SUCCESS)
                        : c.text == 2 ? kiv_palette_get(ctx, KIV_PAL_DANGER)
                        : c.text == 0 ? own.fg
                                      : c.text;
        EXPECT_EQ(text->text_color, ink);
        EXPECT_EQ(text_of(text), c.state == KIV_BUTTON_STATE_SUCCESS ? "Done" : "Failed");
    }
}

} // namespace
