// Two small tool controls in the tool frame: the step slider, an integer picked on a
// track with a dot per position, and the option action, one of a few texts picked with
// a segmented control beside an action button.
#include "widgets/values/internal.h"

#include <math.h>

namespace {

constexpr float kStepTrackHeight = 24.0f;
constexpr float kStepInset = 10.0f; // px of the track's ends the positions keep off
constexpr float kStepSpringPeriod = 0.26f;
constexpr float kStepSpringBounce = 0.12f;
constexpr float kStepPressK = 0.18f;
constexpr float kStepDotBehindAlpha = 0.55f;

// The header's value text: the caller's text, the position's label, or the value
// through the checked format ("%d" when the format is refused).
const char* step_value_text(kiv_ctx* ctx, const kiv_step_slider_options& o, int64_t g, int32_t value) {
    if (o.value) return o.value;
    if (o.labels) return o.labels[g];
    const int64_t v = value;
    if (o.format) {
        if (const char* s = kiv_kit_format_ints(ctx, o.format, &v, 1)) return s;
    }
    return kiv_kit_format_ints(ctx, "%d", &v, 1);
}

} // namespace

uint32_t kiv_step_slider(kiv_ctx* ctx, const char* label, int32_t* value, int32_t start, int32_t end,
                         const kiv_step_slider_options* options) {
    if (!ctx || !value) return 0;
    const kiv_step_slider_options o = kiv_kit_options(options);
    const uint32_t h = kiv_id_hash(ctx, label ? label : "steps");
    const uint32_t track_id = h ^ kiv_salt_step_slider_track;
    // In 64 bits: the range of two extreme ends, and start + 1, never wrap.
    const int64_t first = start;
    const int64_t last = end > start ? (int64_t)end : first + 1;
    const int64_t n = last - first;
    const bool disabled = o.disabled || kiv_is_disabled(ctx);
    kiv_disabled_push(ctx, disabled);
    kiv_interaction in;
    kiv_input_interact_release(&in, ctx, track_id);
    kiv_step_slider_state* st = kiv_kit_state_of<kiv_step_slider_state>(ctx, track_id);

    // Clamping a value the caller holds outside the range is no change of the user's.
    const int64_t held = (int64_t)(*value < first ? first : (*value > last ? last : *value)) - first;
    int64_t g = held;
    const kiv_rect t = kiv_state_rect(ctx, track_id);
    if (in.active && kiv_input_button_down(ctx, 0) && kiv_state_rect_valid(ctx, track_id) &&
        t.w - 2.0f * kStepInset > 0.0f) {
        float px = kiv_input_pointer(ctx).x;
        if (st->right_to_left) px = 2.0f * t.x + t.w - px;
        const double f = kiv_clamp01((px - (t.x + kStepInset)) / (t.w - 2.0f * kStepInset));
        g = llround(f * (double)n); // halves away from zero
    }
    if (!disabled && kiv_kit_has_focus(ctx, track_id) && !kiv_kit_popup_above(ctx)) {
        const float at = (float)((double)g / (double)n);
        const float keyed = kiv_slider_keys(ctx, at, (float)(1.0 / (double)n), st->right_to_left);
        if (keyed != at) g = llround((double)keyed * (double)n);
    }
    g = g < 0 ? 0 : (g > n ? n : g);
    *value = (int32_t)(first + g);

    const float fraction = (float)((double)g / (double)n);
    if (!st->initialised) {
        st->spring = kiv_spring{fraction, 0.0f};
        st->initialised = 1;
    }
    kiv_anim_spring(ctx, &st->spring, fraction, kStepSpringPeriod, kStepSpringBounce);
    kiv_kit_fade(ctx, &st->hover_fade, in.hovered || in.active);
    kiv_anim_smooth(ctx, &st->press_fade, in.active ? 1.0f : 0.0f, kStepPressK);
    kiv_kit_fade(ctx, &st->focus_fade, in.focus_visible);
    kiv_kit_cursor(ctx, track_id, disabled, in.hovered || in.active, KIV_CURSOR_HAND);

    const int32_t outer = kiv_tool_frame_begin(ctx, h, label, step_value_text(ctx, o, g, *value), o.plain);
    if (kiv_item* it = kiv_item_at(ctx, outer)) it->opacity = disabled ? kiv_disabled_opacity : 1.0f;
    const int32_t track =
        kiv_kit_box(ctx, track_id,
                    {.width = kiv_grow, .height = kiv_fixed(kStepTrackHeight), .flags = KIV_ITEM_HIT | kiv_item_clickable});
    if (kiv_step_track_data* d = kiv_frame_record<kiv_step_track_data>(ctx)) {
        // More positions than an i32 counts stand far closer than the dots' spacing.
        d->positions = n + 1 > INT32_MAX ? INT32_MAX : (int32_t)(n + 1);
        d->value = st->spring.position;
        d->focus_fade = st->focus_fade;
        d->press_fade = st->press_fade;
        d->track_color =
            kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_TRACK), kiv_palette_get(ctx, KIV_PAL_TRACK_HOVER), st->hover_fade);
        d->fill_color = kiv_palette_get(ctx, KIV_PAL_PRIMARY);
        d->dot_ahead = kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);
        d->dot_behind = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_BACKGROUND), kStepDotBehindAlpha);
        d->right_to_left = &st->right_to_left;
        kiv_item_attach_draw(ctx, track, kiv_step_track_draw, d, false);
    }
    uint32_t result = g != held ? 1u : 0u;
    if (o.tool && kiv_tool_button(ctx, h, o.tool, o.tool_tooltip, o.tool_on, disabled)) result |= 2u;
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
    kiv_disabled_pop(ctx);
    kiv_kit_set_last(ctx, h, outer);
    return result;
}

uint32_t kiv_option_action(kiv_ctx* ctx, const char* label, const char* const* items, int32_t count,
                           int32_t* selected, const char* action, const kiv_option_action_options* options) {
    if (!ctx) return 0;
    const kiv_option_action_options o = kiv_kit_options(options);
    const char* scope = label ? label : "options";
    const uint32_t h = kiv_id_hash(ctx, scope);
    const int32_t entry = selected ? *selected : 0;
    const int32_t outer = kiv_tool_frame_begin(ctx, h, label, o.value, o.plain);
    kiv_id_push(ctx, scope);
    if (count > 0 && items) kiv_segmented(ctx, "choice", items, nullptr, count, selected, 0, KIV_SIZE_SM, 1);
    kiv_id_pop(ctx);
    uint32_t result = selected && *selected != entry ? 1u : 0u;
    if (action && kiv_tool_button(ctx, h, action, o.tooltip, o.action_on, o.action_disabled)) result |= 2u;
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, h, outer);
    return result;
}
