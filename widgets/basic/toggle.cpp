// Checkbox, switch and radio: one body builds the control and its label and springs
// toward the caller's value; the public calls differ only in their ids and in how a
// click changes the value. The caller's value is the only truth: the state holds
// animation alone, so a value the host changes elsewhere animates there too.
#include "widgets/kit.h"

#include <math.h>

namespace {

// kSpec passes this struct's size and the offsets of hover and focus to the shared kit code, and
// kiv_toggle_core casts the returned state straight to this type. Fields may move, but hover and
// focus must keep matching their offsetof entries.
struct toggle_state {
    float hover;
    float focus;
    kiv_spring on;    // toward 1 when on, 0 when off
    kiv_spring press; // toward 1 while held
    // 0 until the on spring has been placed for the first time. The test relies on new state
    // reading as zero.
    uint8_t initialised;
    uint8_t keyboard; // the last click came from Enter or Space: the motion it started stays calm
};

// The part of the spec that is the same for checkbox, switch and radio. kiv_toggle_core copies it
// and sets disabled on the copy for each call.
constexpr kiv_kit_spec kSpec = {
    .flags = KIV_INTERACT_FOCUSABLE,
    .keep = KIV_KIT_KEEP_HOVERED | KIV_KIT_KEEP_HELD | KIV_KIT_KEEP_FOCUSED,
    .size = sizeof(toggle_state),
    .hover_at = offsetof(toggle_state, hover),
    .focus_at = offsetof(toggle_state, focus),
};

constexpr kiv_color kBlack = 0x00000000u;

// kBlack has no bits set, so the shifted alpha is the whole result: 0x5a gives 0x5a000000. Alpha
// must fit in eight bits, since the shift drops anything higher.
kiv_color toggle_black(uint32_t alpha) { return kBlack | (alpha << 24); }

// The on spring's period and bounce: a switch glides; a checkbox or radio pops when
// clicked on, settles without bounce when turned off or worked from the keyboard.
void on_motion(int32_t kind, bool keyboard, float target, float* period, float* bounce) {
    // The switch is tested first, so the keyboard flag has no effect on its glide.
    if (kind == KIV_TOGGLE_SWITCH) {
        *period = 0.4f;
        *bounce = 0.0f;
    } else if (keyboard) {
        *period = 0.2f;
        *bounce = 0.0f;
    } else {
        *period = 0.26f;
        *bounce = target > 0.5f ? 0.22f : 0.0f;
    }
}

void push_label(kiv_ctx* ctx, const char* label, const char* description) {
    const int32_t shown = kiv_label_display_len(label);
    // Returning before the box is opened keeps the parent stack balanced. The description goes
    // too: it is not shown without a visible label.
    if (shown <= 0) return;
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    kiv_kit_box_open(ctx, 0, {.gap = 2.0f});
    kiv_item* text = kiv_item_at(ctx, kiv_item_text_wrap(ctx, label, shown, KIV_FONT_REGULAR,
                                                         kiv_text_scaled(ctx, m.text_body),
                                                         kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 1));
    text->line_height = description ? 1.38f : 1.3f;
    if (description) {
        kiv_item* sub = kiv_item_at(ctx, kiv_item_text_wrap(ctx, description, -1, KIV_FONT_REGULAR,
                                                            kiv_text_scaled(ctx, m.text_sm),
                                                            kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), 1));
        sub->line_height = 1.4f;
    }
    kiv_item_parent_pop(ctx);
}

// Takes p, the on position clamped to 0..1, for colours and knob travel, while the stretch comes
// from the spring's velocity in d.
void draw_switch(kiv_ctx* ctx, const kiv_item* item, const kiv_toggle_draw_data& d, float p) {
    const kiv_rect r{item->x, item->y, item->w, item->h};
    const float track_radius = r.h * 0.5f;
    const float track_radii[4] = {track_radius, track_radius, track_radius, track_radius};
    // Hover tints only the off colour, so its effect fades out as p nears 1.
    const kiv_color track =
        kiv_color_mix(kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_TRACK), kiv_palette_get(ctx, KIV_PAL_TRACK_HOVER), d.hover),
                      kiv_palette_get(ctx, KIV_PAL_PRIMARY), p);
    kiv_draw_rect(ctx, r, track_radii, track);
    kiv_draw_sheen(ctx, r, track_radii, 0.5f * p);

    // The knob widens while pressed, and stretches sideways and flattens while it moves fast.
    const float d0 = r.h - 4.0f;
    const float widen = d.press * 4.0f;
    // How far the knob's left edge can move with 2 px kept free at both ends. A 36 by 20 track
    // gives d0 = 16 and a travel of 36 - 4 - 16 = 16. Fully pressed, widen is 4 and travel drops
    // to 12, so the wider knob still stops at the same margin.
    const float travel = r.w - 4.0f - d0 - widen;
    // Spring velocity times travel is the knob's speed in px. A velocity of 10 over 16 px gives
    // 160 / 900, so k is about 1.18; from 252 px on, it stays at 1.28.
    const float k = 1.0f + fminf(0.28f, fabsf(d.on_velocity) * travel / 900.0f);
    const float knob_w = (d0 + widen) * k;
    // Dividing the height by the factor that multiplied the width keeps the knob's area the same
    // while it stretches.
    const float knob_h = d0 / k;
    // The extra width is shared out by p: at 0 the knob grows to the right from its left stop, at
    // 1 it grows to the left from its right stop, so the stretch does not push it over either
    // margin.
    float left = travel * p + (r.x + 2.0f) - (knob_w - (d0 + widen)) * p;
    left = fmaxf(r.x + 2.0f, fminf(left, r.x + r.w - 2.0f - knob_w));
    // Mirrors the knob inside the track. With r.x = 0, a 36 px track and a 16 px knob, a left of 2
    // becomes 36 - 2 - 16 = 18.
    if (item->right_to_left) left = 2.0f * r.x + r.w - left - knob_w;
    const kiv_rect knob{left, r.y + 2.0f + (d0 - knob_h) * 0.5f, knob_w, knob_h};
    const float knob_radius = d0 * 0.5f;
    const float knob_radii[4] = {knob_radius, knob_radius, knob_radius, knob_radius};
    const bool dark = kiv_theme_dark(ctx) == 1;
    kiv_draw_shadow(ctx, knob, knob_radii, 2.0f, 0.0f, 0.0f, 1.0f, toggle_black(dark ? 0x5a : 0x24));
    kiv_draw_shadow(ctx, knob, knob_radii, 6.0f, 0.0f, 0.0f, 2.0f, toggle_black(dark ? 0x32 : 0x10));
    kiv_draw_rect_border(ctx, knob, knob_radii, kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_THUMB), kiv_palette_get(ctx, KIV_PAL_THUMB_ON), p),
                         toggle_black(0x12), 0.5f);
    kiv_draw_focus_ring(ctx, r, track_radii, d.focus);
}

// Draws both the checkbox and the radio. Colours follow the clamped p; the size and the radio's
// dot follow the raw on_position, so they can overshoot.
void draw_box(kiv_ctx* ctx, const kiv_item* item, const kiv_toggle_draw_data& d, float p) {
    // The on spring's overshoot pops the control; pressing shrinks it by up to 6 %.
    const float q = (1.0f + 0.35f * fmaxf(0.0f, d.on_position - 1.0f)) * (1.0f - 0.06f * d.press);
    const float w = item->w * q, h = item->h * q;
    // Scaled about the item's centre. Only the drawing changes, not the item's layout size, so the
    // label beside it stays still.
    const kiv_rect r{item->x + (item->w - w) * 0.5f, item->y + (item->h - h) * 0.5f, w, h};
    const float hover = fminf(fmaxf(d.hover, 0.0f), 1.0f);
    const kiv_color border = kiv_color_mix(
        kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG), kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 0.5f * hover),
        kiv_palette_get(ctx, KIV_PAL_PRIMARY), p);
    const kiv_color fill = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_PRIMARY), p);
    const kiv_color ink = kiv_palette_get(ctx, KIV_PAL_PRIMARY_FOREGROUND);
    const float radius = d.kind == KIV_TOGGLE_RADIO ? h * 0.5f : 5.0f;
    const float radii[4] = {radius, radius, radius, radius};
    kiv_draw_rect_hairline(ctx, r, radii, fill, border);
    kiv_draw_sheen(ctx, r, radii, 0.55f * p);
    if (d.kind == KIV_TOGGLE_RADIO) {
        // on_position * 7 is the dot's diameter. Below 0.2 px nothing is drawn, which also keeps a
        // negative position from giving a negative radius.
        if (d.on_position * 7.0f > 0.2f)
            kiv_draw_circle(ctx, kiv_vec2{r.x + w * 0.5f, r.y + h * 0.5f}, 3.5f * d.on_position, ink);
    } else if (d.indeterminate) {
        const float dash_radii[4] = {0.9f, 0.9f, 0.9f, 0.9f};
        // In an 18 px box the dash runs from 4.5 to 13.5 px and is 1.8 px high, so its 0.9 radii
        // round the ends fully.
        kiv_draw_rect(ctx, kiv_rect{r.x + 4.5f, r.y + h * 0.5f - 0.9f, w - 9.0f, 1.8f}, dash_radii, kiv_color_scale_alpha(ink, kiv_clamp01(p)));
    } else {
        kiv_draw_checkmark(ctx, r, p, 1.9f, ink);
    }
    kiv_draw_focus_ring(ctx, r, radii, d.focus);
}

// The radio's id: its option's four bytes hashed from the label's id.
uint32_t radio_id(kiv_ctx* ctx, const char* label, int32_t option) {
    // Mixing in the option gives radios that share a label separate ids, and so separate animation
    // state.
    return kiv_id_mix_u32(kiv_id_hash(ctx, label) ^ kiv_salt_toggle_radio_basis, (uint32_t)option);
}

// A checkbox or switch: a click flips the value unless the control is disabled.
int flip(kiv_ctx* ctx, uint32_t id, int32_t kind, const char* label, bool* value, const kiv_toggle_options* options) {
    // A null value reads as off. A click then still returns 1, with nothing written.
    const bool on = value && *value;
    int disabled = 0;
    const kiv_interaction in = kiv_toggle_core(ctx, id, kind, on, label, options, &disabled);
    // kiv_toggle_core returns its interaction as read, without clearing clicks on a disabled
    // control, so both are checked here.
    if (!in.clicked || disabled) return 0;
    // Writes the opposite of the value the control was built with, which is the target the spring
    // was already given this frame.
    if (value) *value = !on;
    return 1;
}

} // namespace

extern "C" {

// Builds the control and reports the interaction but never writes the value. On a click it
// animates toward the new value at once, so the caller must store that value in the same frame, or
// the next frame's on sends the spring back.
kiv_interaction kiv_toggle_core(kiv_ctx* ctx, uint32_t id, int32_t kind, int on, const char* label,
                                const kiv_toggle_options* options, int* disabled) {
    kiv_toggle_options o = kiv_kit_options(options);

    kiv_kit_spec spec = kSpec;
    spec.disabled = o.disabled;
    const kiv_kit_control c = kiv_kit_read(ctx, id, spec);
    toggle_state* st = (toggle_state*)c.state;

    // The motion starts in the frame of the click. A radio that is clicked is on
    // whether or not it was before: it never dips toward off.
    const bool clicked = c.in.clicked && !c.disabled;
    // With on = 0 and a click the target is already 1; the caller then stores true, and the next
    // frame passes on = 1 for the same target.
    bool target_on = clicked ? !on : on != 0;
    if (kind == KIV_TOGGLE_RADIO && clicked) target_on = true;
    const float target = target_on ? 1.0f : 0.0f;
    if (!st->initialised) {
        // Starts at rest on its target, so a control that first appears on does not slide in from
        // off.
        st->on = kiv_spring{target, 0.0f};
        st->initialised = 1;
    }
    // Written only on a click and before on_motion reads it, so later frames of the same motion
    // keep the same period and bounce.
    if (clicked) st->keyboard = c.in.key_activated;
    float period, bounce;
    on_motion(kind, st->keyboard != 0, target, &period, &bounce);
    kiv_anim_spring(ctx, &st->on, target, period, bounce);
    kiv_anim_spring(ctx, &st->press, c.in.held ? 1.0f : 0.0f, kiv_press_period, kiv_press_bounce);

    const bool described = o.description != nullptr;
    // The row carries the id and the hit flags, so a click on the label or description works like
    // one on the control. Its opacity dims both together when disabled.
    const int32_t row = kiv_kit_box_open(ctx, id,
                                         {.dir = KIV_ROW,
                                          .align = described ? KIV_ALIGN_START : KIV_ALIGN_CENTER,
                                          .align_self = KIV_ALIGN_NATURAL,
                                          .gap = kind == KIV_TOGGLE_SWITCH ? 12.0f : 10.0f,
                                          .flags = KIV_ITEM_HIT | kiv_item_clickable,
                                          .opacity = c.disabled ? kiv_disabled_opacity : 1.0f});
    kiv_kit_cursor(ctx, id, c.disabled, c.in.hovered, KIV_CURSOR_HAND);

    const bool is_switch = kind == KIV_TOGGLE_SWITCH;
    const int32_t control = kiv_kit_box(ctx, 0,
                                        {.align_self = described ? KIV_ALIGN_NATURAL : KIV_ALIGN_DEFAULT,
                                         .width = kiv_fixed(is_switch ? 36.0f : 18.0f),
                                         .height = kiv_fixed(is_switch ? 20.0f : 18.0f)});
    // A snapshot for kiv_toggle_draw, which gets this pointer as its data. It holds the raw spring
    // position, overshoot included, and the velocity.
    kiv_toggle_draw_data* d = kiv_frame_record<kiv_toggle_draw_data>(ctx);
    *d = kiv_toggle_draw_data{st->on.position, st->on.velocity, c.hover, st->press.position, c.focus,
                              o.indeterminate, kind};
    kiv_item_attach_draw(ctx, control, kiv_toggle_draw, d, false);

    push_label(ctx, label, o.description);
    kiv_item_parent_pop(ctx);
    // Names the whole row as the last item, not the small control inside it.
    kiv_kit_set_last(ctx, id, row);

    if (disabled) *disabled = c.disabled ? 1 : 0;
    return c.in;
}

void kiv_toggle_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_toggle_draw_data& d = *(const kiv_toggle_draw_data*)data;
    // A position of 1.1 gives p = 1 for colour mixing, while draw_box still reads 1.1 from d for
    // its pop.
    const float p = fminf(fmaxf(d.on_position, 0.0f), 1.0f);
    if (d.kind == KIV_TOGGLE_SWITCH)
        draw_switch(ctx, item, d, p);
    else
        draw_box(ctx, item, d, p);
}

int kiv_checkbox(kiv_ctx* ctx, const char* label, bool* value, const kiv_toggle_options* options) {
    // The salt differs from the switch's, so a checkbox and a switch with the same label do not
    // share state.
    return flip(ctx, kiv_id_hash(ctx, label) ^ kiv_salt_toggle_checkbox, KIV_TOGGLE_CHECKBOX, label, value, options);
}

int kiv_switch(kiv_ctx* ctx, const char* label, bool* value, const kiv_toggle_options* options) {
    return flip(ctx, kiv_id_hash(ctx, label) ^ kiv_salt_toggle_switch, KIV_TOGGLE_SWITCH, label, value, options);
}

// Returns 1 only when the selection changed and was stored. A null selected reads as off and gives
// 0 even on a click.
int kiv_radio(kiv_ctx* ctx, const char* label, int32_t* selected, int32_t option, const kiv_toggle_options* options) {
    const bool on = selected && *selected == option;
    int disabled = 0;
    const kiv_interaction in =
        kiv_toggle_core(ctx, radio_id(ctx, label, option), KIV_TOGGLE_RADIO, on, label, options, &disabled);
    // A click on the radio that is already selected is not a change.
    if (!in.clicked || disabled || on) return 0;
    if (selected) *selected = option;
    return selected != nullptr;
}

int kiv_radio_group(kiv_ctx* ctx, const char* label, const char* const* labels, int32_t count, int32_t* selected) {
    // Scopes the ids by the group's label, so two groups can use the same option labels.
    kiv_id_push(ctx, label);
    kiv_kit_box_open(ctx, 0, {.gap = 10.0f});
    int changed = 0;
    // Null labels or a count below 1 leave an empty box. Each radio reads *selected as it is
    // built: going from 2 to 0, radio 2 already sees the new choice this frame, but going from 0
    // to 2, radio 0 was built before the click and lets go in the next frame.
    for (int32_t i = 0; labels && i < count; i++)
        if (kiv_radio(ctx, labels[i], selected, i, nullptr)) changed = 1;
    kiv_item_parent_pop(ctx);
    kiv_id_pop(ctx);
    return changed;
}

} // extern "C"
