// The scrub field: a numeric pill for property panels. Dragging it sideways moves the
// value one step a pixel on the step grid, a click without dragging turns it into a
// text field for typing a number, and a thin bar along its bottom edge shows where the
// value lies between min and max.
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr float kScrubDragThreshold = 3.0f;  // px a press must travel before it drags
constexpr float kScrubPreferredWidth = 160.0f;
constexpr float kScrubPadX = 12.0f;
constexpr float kScrubGap = 8.0f, kScrubSuffixGap = 4.0f;
constexpr float kScrubIconSize = 16.0f;
constexpr float kScrubLineHeight = 1.3f;
constexpr float kScrubBarSmooth = 0.08f;     // the bottom bar's glide, seconds to 99 %
constexpr float kScrubBarInsetShare = 0.9f;  // of the corner radius the bar keeps clear of
constexpr float kScrubBarInsetExtra = 2.0f;  // px
constexpr float kScrubBarRise = 3.5f;        // px from the bottom edge to the bar's top
constexpr float kScrubBarThickness = 1.5f;
constexpr int32_t kScrubEditCapacity = (int32_t)sizeof(((kiv_scrub_state*)nullptr)->text);

static_assert(sizeof(kiv_scrub_draw_data) == 16, "the bar's record is 16 bytes");

// The step a pixel of drag or an arrow press moves: the caller's, else a hundredth of
// the range, else 1. A step that is not a finite positive number would turn every
// value into NaN.
double scrub_step(float step, float min, float max) {
    if (step > 0.0f && isfinite(step)) return step;
    const double share = ((double)max - (double)min) / 100.0;
    return share > 0.0 && isfinite(share) ? share : 1.0;
}

float scrub_clamp(double v, float min, float max) { return (float)fmin(fmax(v, (double)min), (double)max); }

// The value through the caller's format, checked first; a refused format gives "%.0f".
const char* scrub_value_text(kiv_ctx* ctx, const char* format, float value) {
    const char* text = format ? kiv_kit_format_number(ctx, format, value) : nullptr;
    return text ? text : kiv_kit_format_number(ctx, "%.0f", value);
}

// The typed text as a new value: only a whole, finite number read as strtod reads it in
// the "C" locale counts; anything else leaves the value.
void scrub_commit_typed(const char* text, float* value, float min, float max) {
    double typed = 0.0;
    if (!kiv_kit_read_number(text, &typed) || !isfinite(typed)) return;
    *value = scrub_clamp(typed, min, max);
}

// Turns the pill into its text field, the value's text in it and selected whole.
void scrub_start_editing(kiv_ctx* ctx, kiv_scrub_state* st, uint32_t edit_id, const char* format, float value) {
    const char* text = scrub_value_text(ctx, format, value);
    const int32_t n = kiv_utf8_clamp(text, kiv_kit_text_length(text), kScrubEditCapacity - 1);
    memcpy(st->text, text, (size_t)n);
    st->text[n] = 0;
    st->editing = 1;
    kiv_kit_focus_take_hidden(ctx, edit_id);
    kiv_kit_select_all_request(ctx, edit_id);
}

// The editing frame: the field, and the typed value once Enter or a lost focus ends it.
void scrub_edit_frame(kiv_ctx* ctx, kiv_scrub_state* st, uint32_t id, const char* label, float* value, float min,
                float max, const kiv_scrub_options& o) {
    const uint32_t edit_id = id ^ kiv_salt_scrub_field;
    const bool cancelled = kiv_kit_has_focus(ctx, edit_id) && kiv_input_key_pressed(ctx, KIV_KEY_ESCAPE);
    if (cancelled) {
        st->editing = 0;
        kiv_kit_key_take(ctx, KIV_KEY_ESCAPE);
        kiv_kit_focus_take(ctx, id);
    }
    kiv_input_options field;
    memset(&field, 0, sizeof field);
    if (!o.icon) field.prefix = kiv_arena_strndup(ctx, label, kiv_label_display_len(label));
    field.suffix = o.suffix;
    field.width = o.width.mode != KIV_SIZE_FIT ? o.width : kiv_fixed(kScrubPreferredWidth);
    const int32_t r = kiv_text_field(ctx, edit_id, st->text, kScrubEditCapacity, &field, 0, 0, nullptr);
    if (cancelled) return;
    const bool submitted = (r & KIV_FIELD_SUBMITTED) != 0;
    if (!submitted && kiv_kit_has_focus(ctx, edit_id)) return;
    scrub_commit_typed(st->text, value, min, max);
    st->editing = 0;
    if (submitted) kiv_kit_focus_take(ctx, id);
}

// The pill's content: label or icon, a spacer, the value and the suffix.
void scrub_push_content(kiv_ctx* ctx, const char* label, const char* value_text, const kiv_scrub_options& o) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    const kiv_kit_text_look small = {.size = kiv_text_scaled(ctx, m.text_sm), .color = muted, .line_height = kScrubLineHeight};
    if (o.icon)
        kiv_icon_glyph(ctx, o.icon, kScrubIconSize, muted);
    else
        kiv_kit_text(ctx, label, small, kiv_label_display_len(label));
    kiv_item_spacer_flex(ctx);
    kiv_kit_text(ctx, value_text,
                 {.font = KIV_FONT_MEDIUM,
                  .size = kiv_text_scaled(ctx, m.text_body),
                  .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                  .line_height = kScrubLineHeight,
                  .flags = KIV_ITEM_TABULAR});
    if (o.suffix) kiv_kit_text(ctx, o.suffix, small);
}

// The bar's record and the focus ring's strength, for a pill that shows both; the bar
// comes first, so the record reads as the bar's.
struct kiv_scrub_ringed_bar {
    kiv_scrub_draw_data bar;
    float ring;
};

void scrub_ringed_bar_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    kiv_scrub_ringed_bar* d = (kiv_scrub_ringed_bar*)data;
    kiv_scrub_draw(ctx, item, &d->bar);
    kiv_item_focus_ring_draw(ctx, item, &d->ring);
}

} // namespace

extern "C" {

int kiv_scrub(kiv_ctx* ctx, const char* label, float* value, float min, float max, const kiv_scrub_options* options) {
    if (!value) return 0;
    const kiv_scrub_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    const float entry = *value;
    kiv_scrub_state* st = kiv_kit_state_of<kiv_scrub_state>(ctx, id);

    if (st->editing) {
        scrub_edit_frame(ctx, st, id, label, value, min, max, o);
        kiv_kit_set_last(ctx, id, kiv_kit_last_index(ctx));
        return !(*value == entry);
    }

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const float h = m.control_md;
    const double step = scrub_step(o.step, min, max);
    kiv_interaction in;
    const bool disabled = kiv_kit_interact(&in, ctx, id, false, KIV_INTERACT_FOCUSABLE | KIV_INTERACT_RELEASE_ONLY);
    const float pointer_x = kiv_input_pointer(ctx).x;

    if (in.hovered && kiv_input_button_pressed(ctx, 0)) {
        st->drag_start_x = pointer_x;
        st->drag_start_value = *value;
        st->moved = 0;
    }
    if (kiv_kit_active(ctx) == id && kiv_input_button_down(ctx, 0)) {
        const float dx = pointer_x - st->drag_start_x;
        if (fabsf(dx) > kScrubDragThreshold) st->moved = 1;
        if (st->moved) {
            const double s = (kiv_input_mods(ctx) & KIV_MOD_SHIFT) ? step / 10.0 : step;
            *value = scrub_clamp(round(((double)dx * s + st->drag_start_value) / s) * s, min, max);
        }
    }

    const uint32_t edit_id = id ^ kiv_salt_scrub_field;
    if (in.clicked && !in.key_activated && !st->moved) scrub_start_editing(ctx, st, edit_id, o.format, *value);
    if (in.focused) {
        const double k = (kiv_input_mods(ctx) & KIV_MOD_SHIFT) ? 10.0 * step : step;
        if (kiv_input_key_pressed(ctx, KIV_KEY_RIGHT) || kiv_input_key_pressed(ctx, KIV_KEY_UP))
            *value = scrub_clamp(*value + k, min, max);
        if (kiv_input_key_pressed(ctx, KIV_KEY_LEFT) || kiv_input_key_pressed(ctx, KIV_KEY_DOWN))
            *value = scrub_clamp(*value - k, min, max);
        if (in.focus_visible && kiv_input_key_pressed(ctx, KIV_KEY_ENTER))
            scrub_start_editing(ctx, st, edit_id, o.format, *value);
    }

    const bool engaged = in.hovered || in.active;
    kiv_anim_smooth(ctx, &st->active, engaged ? 1.0f : 0.0f, kiv_smooth_hover);
    // A value outside the range, or NaN, puts the bar at an end rather than nowhere.
    const float fraction = max > min ? kiv_clamp01((*value - min) / (max - min)) : 0.0f;
    if (!st->initialised) {
        st->shown_fraction = fraction;
        st->initialised = 1;
    }
    kiv_anim_smooth(ctx, &st->shown_fraction, fraction, kScrubBarSmooth);

    const kiv_color border = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG),
                                           kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 0.5f * fminf(st->active, 1.0f));
    const int32_t index = kiv_kit_box_open(ctx, id,
                                           {.dir = KIV_ROW,
                                            .align = KIV_ALIGN_CENTER,
                                            .gap = o.suffix ? kScrubSuffixGap : kScrubGap,
                                            .pad = kiv_pad_xy(kScrubPadX, 0.0f),
                                            .width = o.width,
                                            .height = kiv_fixed(h),
                                            .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                            .border = 1.0f,
                                            .border_color = border,
                                            .radius = kiv_kit_radius(ctx, h),
                                            .flags = KIV_ITEM_HIT | kiv_item_clickable});
    kiv_item* it = kiv_item_at(ctx, index);
    if (o.width.mode == KIV_SIZE_FIT) {
        kiv_item_set_width(it, kiv_size_spec{KIV_SIZE_FIT, 0.0f}, kScrubPreferredWidth);
        it->align_self = KIV_ALIGN_NATURAL;
    }
    // An item has one callback: with the focus shown, one that draws the ring too.
    kiv_scrub_ringed_bar* ringed = in.focus_visible ? kiv_frame_record<kiv_scrub_ringed_bar>(ctx) : nullptr;
    kiv_scrub_draw_data* bar = ringed ? &ringed->bar : kiv_frame_record<kiv_scrub_draw_data>(ctx);
    bar->fraction = kiv_clamp01(st->shown_fraction);
    bar->active = st->active;
    bar->fill = kiv_palette_get(ctx, kiv_theme_accent(ctx) == 0 ? KIV_PAL_TEXT_SECONDARY : KIV_PAL_ACCENT);
    bar->line = kiv_palette_get(ctx, KIV_PAL_BORDER);
    if (ringed) {
        ringed->ring = 1.0f;
        kiv_item_attach_draw(ctx, index, scrub_ringed_bar_draw, ringed, false);
    } else {
        kiv_item_attach_draw(ctx, index, kiv_scrub_draw, bar, false);
    }
    kiv_kit_cursor(ctx, id, disabled, engaged, KIV_CURSOR_SIZE_WE);

    scrub_push_content(ctx, label, scrub_value_text(ctx, o.format, *value), o);
    kiv_item_parent_pop(ctx);

    kiv_kit_set_last(ctx, id, index);
    return !(*value == entry);
}

void kiv_scrub_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_scrub_draw_data* d = (const kiv_scrub_draw_data*)data;
    const float inset = kScrubBarInsetShare * fminf(item->radii[3], item->h * 0.5f) + kScrubBarInsetExtra;
    const float length = item->w - 2.0f * inset;
    if (!(length > 0.0f)) return;
    const float radii[4] = {kScrubBarThickness * 0.5f, kScrubBarThickness * 0.5f, kScrubBarThickness * 0.5f, kScrubBarThickness * 0.5f};
    const float x = item->x + inset, y = item->y + item->h - kScrubBarRise;
    const kiv_color line = kiv_color_scale_alpha(kiv_color_resolve(ctx, d->line), 0.5f + 0.5f * d->active);
    kiv_draw_rect(ctx, kiv_rect{x, y, length, kScrubBarThickness}, radii, line);
    if (!(d->fraction > 0.0f)) return;
    const kiv_color fill = kiv_color_scale_alpha(kiv_color_resolve(ctx, d->fill), 0.55f + 0.45f * d->active);
    kiv_draw_rect(ctx, kiv_rect{x, y, d->fraction * length, kScrubBarThickness}, radii, fill);
}

} // extern "C"
