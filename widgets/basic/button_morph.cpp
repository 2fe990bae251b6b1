// Buttons that change what they say while the user watches. One body, the morph,
// holds two faces (icon, label, colours) in one item and cross-fades from the first to
// the second while the item's width springs between their natural widths. The confirm
// button (arm, then confirm) and the status button (idle, busy, done, failed) are
// built on it.
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr float kMorphLift = 10.0f;      // px a face rises as it leaves or arrives
constexpr float kSpinnerBreath = 0.18f;  // alpha share of the spinner's faint ring
constexpr float kConfirmTimeout = 3.0f;  // seconds an armed confirm button waits
constexpr float kConfirmWake = 0.05f;    // seconds: the armed bar is redrawn this often
constexpr float kConfirmPeriod = 0.3f;   // spring period of the confirm face
constexpr float kStatusFade = 0.22f;     // smoothing of a status change
constexpr float kBusyOpacity = 0.92f;

// Icon glyphs: warning triangle, check mark, circle with exclamation mark.
constexpr const char* kMorphIconWarning = KIV_ICON_TRIANGLE_ALERT;
constexpr const char* kMorphIconCheck = KIV_ICON_CHECK;
constexpr const char* kIconError = KIV_ICON_CIRCLE_ALERT;

// Any value other than the small and large constants lands on the medium slot, so the three-entry
// tables indexed with the result are never read out of range.
int32_t size_index(int32_t size) { return size == KIV_SIZE_SM ? 0 : (size == KIV_SIZE_LG ? 2 : 1); }

float face_text_size(const kiv_ctx* ctx, int32_t size) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const float sizes[3] = {m.text_sm, m.text_body, m.text_lg - 1.0f};
    return kiv_text_scaled(ctx, sizes[size_index(size)]);
}

// "spin" is a keyword rather than a glyph. The text is compared, not the pointer, and a null icon
// counts as no spinner.
bool is_spinner(const char* icon) { return icon && strcmp(icon, "spin") == 0; }

// What the morph item's late callback needs: the bar's length and colour.
struct morph_bar {
    // A share of the item's width, not pixels: zero or less draws nothing and anything above 1
    // counts as 1.
    float bar;
    kiv_color color;
};

} // namespace

extern "C" {

// Adds fixed padding, measured text and an allowance for the icon. A medium face with an icon and
// a 50 px label gives 30 + 50 + 22 = 102. A null label and a label that displays nothing take
// separate paths, so an icon alone gives 46 in the first case and 30 + 16 = 46 in the second.
float kiv_button_width(kiv_ctx* ctx, const kiv_button_face_desc* face, int32_t size) {
    const int32_t k = size_index(size);
    constexpr float pad[3] = {24.0f, 30.0f, 40.0f};
    constexpr float icon_only[3] = {38.0f, 46.0f, 58.0f};
    constexpr float icon_empty_label[3] = {14.0f, 16.0f, 18.0f};
    // Each entry is the glyph size used by kiv_button_face plus its 6 px gap, for example 16 + 6 =
    // 22. Change them together, or the label no longer fits the width computed here.
    constexpr float icon_beside[3] = {20.0f, 22.0f, 24.0f};
    const char* icon = face ? face->icon : nullptr;
    const char* label = face ? face->label : nullptr;
    if (!label) return icon ? icon_only[k] : pad[k];
    const int32_t n = kiv_label_display_len(label);
    if (n == 0) return pad[k] + (icon ? icon_empty_label[k] : 0.0f);
    const float w = kiv_widget_text_width(ctx, KIV_FONT_MEDIUM, face_text_size(ctx, size), label, n, 0);
    return pad[k] + w + (icon ? icon_beside[k] : 0.0f);
}

// Fills its parent and centres icon and label in it, so two faces submitted to the same stack
// overlap around one centre. The box opened here must be closed by the pop at the end, or later
// items would become its children.
void kiv_button_face(kiv_ctx* ctx, const kiv_button_face_desc* face, int32_t size, kiv_color color, float opacity,
                     float offset_y) {
    const int32_t k = size_index(size);
    const int32_t index = kiv_kit_box_open(ctx, 0,
                                           {.dir = KIV_ROW,
                                            .align = KIV_ALIGN_CENTER,
                                            .justify = KIV_JUSTIFY_CENTER,
                                            .gap = 6.0f,
                                            .width = kiv_grow,
                                            .height = kiv_grow,
                                            .opacity = fmaxf(opacity, 0.001f)});
    kiv_item_at(ctx, index)->offset_y = offset_y;
    const char* icon = face ? face->icon : nullptr;
    if (is_spinner(icon)) {
        constexpr float spinner[3] = {12.0f, 14.0f, 16.0f};
        const int32_t s = kiv_kit_box(ctx, 0, {.width = kiv_fixed(spinner[k]), .height = kiv_fixed(spinner[k])});
        // The draw callback receives only a pointer, and the color parameter is gone once this
        // function returns, so the colour is copied into a frame record.
        kiv_color* record = kiv_frame_record<kiv_color>(ctx);
        *record = color;
        kiv_item_attach_draw(ctx, s, kiv_button_face_spinner_draw, record, false);
        kiv_ctx_request_frame(ctx);
    } else if (icon) {
        constexpr float glyph[3] = {14.0f, 16.0f, 18.0f};
        const int32_t g = kiv_item_text(ctx, icon, KIV_FONT_ICON, glyph[k], color, 0);
        kiv_item* gi = kiv_item_at(ctx, g);
        gi->line_height = 1.0f;
        gi->align_self = KIV_ALIGN_CENTER;
    }
    const char* label = face ? face->label : nullptr;
    const int32_t n = kiv_label_display_len(label);
    // A label with no displayed characters adds no text item, which leaves the icon alone in the
    // row.
    if (n > 0) {
        const int32_t t = kiv_item_text_medium(ctx, label, n, face_text_size(ctx, size), color, 0);
        kiv_item_at(ctx, t)->line_height = 1.2f;
    }
    kiv_item_parent_pop(ctx);
}

void kiv_button_face_spinner_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    if (!data) return;
    const kiv_color color = kiv_widget_color(ctx, *(const kiv_color*)data, 0);
    // The top byte is alpha. A fully transparent spinner stops here, before it draws or asks for
    // another frame.
    if ((color >> 24) == 0) return;
    const float r = fminf(item->w, item->h) * 0.5f;
    // The stroke follows the radius but never gets thinner than 1.5 px: a 12 px spinner has r = 6
    // and 0.22 * 6 = 1.32, so it uses 1.5, while a 16 px one gets 1.76.
    const float thickness = fmaxf(1.5f, 0.22f * r);
    const kiv_vec2 centre = {item->x + item->w * 0.5f, item->y + item->h * 0.5f};
    float time = 0.0f;
    // With animation speed at zero the time stays 0, so the arc is drawn at a fixed angle and this
    // callback requests no frame.
    if (ctx->theme.live.anim_speed > 0.0f) {
        time = (float)kiv_ctx_time(ctx);
        kiv_ctx_request_frame(ctx);
    }
    kiv_draw_circle_stroke(ctx, centre, r - 1.0f, thickness, kiv_color_scale_alpha(color, kSpinnerBreath));
    // At 5.2 radians a second a turn takes about 1.2 seconds. The sweep swings between 0.3 and 2.1
    // radians, so the arc never closes up or vanishes.
    const float start = 5.2f * time;
    kiv_draw_arc(ctx, centre, r - 1.0f, start, start + 1.2f + 0.9f * sinf(2.4f * time), thickness, color);
}

// The caller owns t and bar and advances them itself; width, press scale, hover and focus are
// animated here in state. Pass the same state block each frame, or the springs lose their
// position.
uint32_t kiv_button_morph(kiv_ctx* ctx, uint32_t id, kiv_button_morph_state* state, int hovered, int held,
                          int focus_visible, const kiv_button_face_desc* a, const kiv_button_face_desc* b, float t,
                          int width_from_b, int32_t size, float bar) {
    // Nothing is pushed on this path, so kiv_kit_last_index does not refer to a morph item
    // afterwards.
    if (!state || !a || !b) return id;
    t = fminf(fmaxf(t, 0.0f), 1.0f);
    const float h = kiv_control_height(ctx, size);
    const float target = kiv_button_width(ctx, width_from_b ? b : a, size);
    // The width starts at its target so that a new button does not grow from nothing. Both callers
    // read this flag to seed their own animation, so they must do that before calling here.
    if (!state->initialised) {
        state->scale.position = 1.0f;
        state->scale.velocity = 0.0f;
        state->width.position = target;
        state->width.velocity = 0.0f;
        state->initialised = 1;
    }
    kiv_anim_spring(ctx, &state->width, target, 0.42f, 0.16f);
    kiv_anim_spring(ctx, &state->scale, held ? kiv_press_scale : 1.0f, kiv_press_period, kiv_press_bounce);
    kiv_anim_smooth(ctx, &state->hover, hovered ? 1.0f : 0.0f, kiv_smooth_hover);
    kiv_anim_smooth(ctx, &state->focus, focus_visible ? 1.0f : 0.0f, kiv_smooth_hover);

    // Hover is blended inside each face first and the two results are then blended by t, so
    // hovering works at any point of the fade. A held button skips hover and mixes the active
    // colours.
    const kiv_color fill_a = kiv_color_mix(a->colors.bg, a->colors.bg_hover, state->hover);
    const kiv_color fill_b = kiv_color_mix(b->colors.bg, b->colors.bg_hover, state->hover);
    const kiv_color fill =
        held ? kiv_color_mix(a->colors.bg_active, b->colors.bg_active, t) : kiv_color_mix(fill_a, fill_b, t);
    const kiv_color border = kiv_color_mix(a->colors.border, b->colors.border, t);

    const int32_t index = kiv_item_push(ctx, id);
    // Hover and hold are already resolved in fill, so all three fill slots get the same colour and
    // the kit has no further change to make.
    const kiv_kit_look look = {
        .height = h,
        .pad_x = 0.0f,
        .radius = kiv_kit_radius(ctx, h),
        .fill = fill,
        .fill_hover = fill,
        .fill_held = fill,
        .border = border,
        .border_hover = border,
    };
    kiv_kit_control_item(ctx, index, look, 0.0f, held != 0, false);
    kiv_item* it = kiv_item_at(ctx, index);
    // These settings come after kiv_kit_control_item so that they have the last word. The width
    // follows the spring but is never less than the height, even while the spring is moving.
    it->dir = KIV_STACK;
    it->width = kiv_size_spec{KIV_SIZE_FIXED, fmaxf(h, state->width.position)};
    it->align_self = KIV_ALIGN_NATURAL;
    it->scale = state->scale.position;
    kiv_kit_cursor(ctx, id, false, hovered != 0, KIV_CURSOR_HAND);

    kiv_item_parent_push(ctx, index);
    // At t = 0.25 the first face has opacity 0.75 and sits 2.5 px up, while the second has 0.25
    // and sits 7.5 px down. At either end only one face is submitted, so a spinner that has faded
    // out stops requesting frames.
    if (t < 0.999f) kiv_button_face(ctx, a, size, a->colors.fg, 1.0f - t, -kMorphLift * t);
    if (t > 0.001f) kiv_button_face(ctx, b, size, b->colors.fg, t, kMorphLift * (1.0f - t));
    kiv_item_parent_pop(ctx);

    morph_bar* record = kiv_frame_record<morph_bar>(ctx);
    record->bar = bar;
    record->color = kiv_color_scale_alpha(b->colors.fg, 0.45f);
    kiv_item_attach_draw(ctx, index, kiv_button_morph_draw, record, true);
    // The ring takes the bar's place: a focused armed button shows its ring, not its bar.
    kiv_item_focus_ring(ctx, index, state->focus);
    // Callers find the item through kiv_kit_last_index to set its opacity, so this must stay after
    // the push.
    kiv_kit_set_last(ctx, id, index);
    return id;
}

void kiv_button_morph_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const morph_bar* record = (const morph_bar*)data;
    // Written as a negated comparison so that a NaN is rejected along with zero and negative
    // values.
    if (!record || !(record->bar > 0.0f)) return;
    const kiv_color color = kiv_widget_color(ctx, record->color, 0);
    if ((color >> 24) == 0) return;
    const float radii[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float w = fminf(record->bar, 1.0f) * item->w;
    kiv_draw_rect(ctx, kiv_rect{item->x, item->y + item->h - 2.0f, w, 2.0f}, radii, color);
}

// Returns 1 only in the frame of the confirming click. The first click arms, a second one
// confirms, and the armed flag lives in a state block keyed by the label's id.
int kiv_confirm_button(kiv_ctx* ctx, const char* label, const kiv_confirm_button_options* options) {
    kiv_confirm_button_options o = kiv_kit_options(options);
    const float timeout = o.timeout > 0.0f ? o.timeout : kConfirmTimeout;
    const uint32_t id = kiv_id_hash(ctx, label);
    auto* st = kiv_kit_state_of<kiv_confirm_button_state>(ctx, id ^ kiv_salt_button_morph_confirm);
    kiv_interaction in;
    kiv_input_interact(&in, ctx, id);
    const bool disabled = kiv_is_disabled(ctx) != 0;
    const double now = kiv_ctx_time(ctx);

    int result = 0;
    // Disarming is tested before the click. With a 3 second timeout, a click at 3.1 seconds
    // therefore does not confirm; it disarms here and arms again below with a fresh start time.
    if (st->armed) {
        if (kiv_input_key_pressed(ctx, KIV_KEY_ESCAPE) && (in.focused || in.hovered)) {
            st->armed = 0;
            kiv_kit_key_take(ctx, KIV_KEY_ESCAPE);
        } else if (now - st->armed_time > (double)timeout ||
                   ((kiv_input_button_pressed(ctx, 0) || kiv_input_button_pressed(ctx, 1)) && ctx->hot_id != id)) {
            // Reached when the time has run out, or when button 0 or 1 is pressed while something
            // else is the hot item.
            st->armed = 0;
        }
        if (st->armed) {
            // Without these wakes an idle window might not run a frame, and neither the shrinking
            // bar nor the timeout would be noticed.
            kiv_ctx_request_wake(ctx, kConfirmWake);
            if (in.clicked && !disabled) {
                st->armed = 0;
                result = 1;
            }
        }
    }
    // The result test keeps the confirming click, which has just cleared armed, from arming the
    // button again in the same frame.
    if (!st->armed && !result && in.clicked && !disabled) {
        st->armed = 1;
        st->armed_time = now;
    }

    const int32_t variant = o.variant != 0 ? o.variant : KIV_BUTTON_SECONDARY;
    const kiv_button_face_desc a = {o.icon, label, kiv_button_colors_get(ctx, variant, 0)};
    const kiv_button_face_desc b = {kMorphIconWarning, o.confirm_label ? o.confirm_label : "Click to confirm",
                                    kiv_button_colors_get(ctx, KIV_BUTTON_DANGER, 0)};
    const float target = st->armed ? 1.0f : 0.0f;
    if (!st->morph_state.initialised) st->morph = kiv_spring{target, 0.0f};
    kiv_anim_spring(ctx, &st->morph, target, kConfirmPeriod, 0.0f);
    // After 0.75 of 3 seconds the bar is 0.75. It drops to 0 at once on disarming, although the
    // faces are still fading back.
    const float bar = st->armed ? 1.0f - (float)((now - st->armed_time) / (double)timeout) : 0.0f;
    const float t = fminf(fmaxf(st->morph.position, 0.0f), 1.0f);
    kiv_button_morph(ctx, id, &st->morph_state, in.hovered, in.held, in.focus_visible, &a, &b, t, st->armed, o.size,
                     bar);
    if (disabled) kiv_item_at(ctx, kiv_kit_last_index(ctx))->opacity = kiv_disabled_opacity;
    return result;
}

int kiv_status_button(kiv_ctx* ctx, const char* label, int32_t state, const kiv_status_button_options* options) {
    kiv_status_button_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    auto* st = kiv_kit_state_of<kiv_status_button_state>(ctx, id ^ kiv_salt_button_morph_status);
    // A block the morph never drew is new: it starts on the caller's state, with no change to show.
    if (!st->morph_state.initialised) {
        st->current = st->previous = state;
        st->progress = 1.0f;
    } else if (state != st->current) {
        // Only two states are remembered, so a change in the middle of a fade starts a new one
        // from the state that was arriving.
        st->previous = st->current;
        st->current = state;
        st->progress = 0.0f;
    }
    kiv_anim_smooth(ctx, &st->progress, 1.0f, kStatusFade);

    const int32_t v = o.variant != 0 ? o.variant : KIV_BUTTON_PRIMARY;
    const char* busy_label = o.busy_label;
    // Only the displayed part of the label is copied before the ellipsis, so "Save" becomes
    // "Save…". The text is in the arena because the faces keep a pointer to it.
    if (!busy_label) busy_label = kiv_arena_printf(ctx, "%.*s\xE2\x80\xA6", (int)kiv_label_display_len(label),
                                                   label ? label : "");
    const kiv_button_colors base = kiv_button_colors_get(ctx, v, 0);

    // Each face starts as the idle one and a state overrides what differs, so an unknown state
    // looks idle, though its clicks are not reported.
    auto face_of = [&](int32_t s) {
        kiv_button_face_desc f = {o.icon, label, base};
        switch (s) {
        case KIV_BUTTON_STATE_BUSY:
            f.icon = "spin";
            f.label = busy_label;
            break;
        case KIV_BUTTON_STATE_SUCCESS: {
            f.icon = kMorphIconCheck;
            f.label = o.success_label ? o.success_label : "Done";
            const kiv_color success = kiv_palette_get(ctx, KIV_PAL_SUCCESS);
            // A primary button turns its whole background to the success colour, the same for
            // hover and hold. Other variants keep their background and tint only icon and label.
            if (v == KIV_BUTTON_PRIMARY) {
                f.colors.bg = f.colors.bg_hover = f.colors.bg_active = success;
                f.colors.fg = kiv_theme_dark(ctx) == 1 ? kiv_rgb_hex(0x081A10) : kiv_rgb_hex(0xFFFFFF);
            } else {
                f.colors.fg = success;
            }
            break;
        }
        case KIV_BUTTON_STATE_ERROR:
            f.icon = kIconError;
            f.label = o.error_label ? o.error_label : "Failed";
            // Default, primary and danger buttons take the full danger colours; the remaining
            // variants change only the foreground.
            if (o.variant != 0 && v != KIV_BUTTON_PRIMARY && v != KIV_BUTTON_DANGER) {
                f.colors.fg = kiv_palette_get(ctx, KIV_PAL_DANGER);
            } else {
                f.colors = kiv_button_colors_get(ctx, KIV_BUTTON_DANGER, 0);
            }
            break;
        default: break;
        }
        return f;
    };

    kiv_interaction in;
    kiv_input_interact(&in, ctx, id);
    const float t = fminf(st->progress, 1.0f);
    const kiv_button_face_desc a = face_of(t >= 1.0f ? st->current : st->previous);
    const kiv_button_face_desc b = face_of(st->current);
    // The width always heads for the current state's face, so it begins to move in the frame the
    // state changes. The zero bar draws no countdown.
    kiv_button_morph(ctx, id, &st->morph_state, in.hovered, in.held, in.focus_visible, &a, &b, t, 1, o.size, 0.0f);
    if (st->current == KIV_BUTTON_STATE_BUSY) kiv_item_at(ctx, kiv_kit_last_index(ctx))->opacity = kBusyOpacity;
    // Clicks count only in the idle state. After a success or failure the caller must pass idle
    // again before the button reports another click.
    return in.clicked && st->current == KIV_BUTTON_STATE_IDLE && !kiv_is_disabled(ctx);
}

} // extern "C"
