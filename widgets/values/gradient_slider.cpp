// The gradient slider: a tool slider whose track is a colour ramp (hue, temperature,
// one colour's opacity or the caller's stops), with the colour under the thumb shown
// in the thumb, an optional dot and an optional tool button.
#include "widgets/values/internal.h"

#include <math.h>
#include <stdio.h>

// Runs a one-value slider drawn over a colour ramp. kiv_gradient_slider reads the pointer against
// a track rectangle laid out earlier, writes the value back, moves the kept spring and fades,
// picks the stops and passes them on in a frame record. kiv_gradient_slider_track_draw later
// paints from that record and stores the layout direction in the kept state, where the next call's
// pointer and key handling reads it. Inside, the value is handled as a fraction of its range,
// while the drawing insets that fraction at both ends of the track.
const kiv_gradient_stop kiv_gradient_hue_stops[7] = {
    {0.0f, 0xFF0000FFu},        {1.0f / 6.0f, 0xFF00FFFFu}, {1.0f / 3.0f, 0xFF00FF00u}, {0.5f, 0xFFFFFF00u},
    {2.0f / 3.0f, 0xFFFF0000u}, {5.0f / 6.0f, 0xFFFF00FFu}, {1.0f, 0xFF0000FFu}};
// The slider passes the lengths 4 and 7 of the two built-in ramps as literals, so adding or
// removing a stop means changing the count there too.
const kiv_gradient_stop kiv_gradient_temperature_stops[4] = {
    {0.0f, 0xFFEF8D5Bu}, {1.0f / 3.0f, 0xFFE8D6C9u}, {2.0f / 3.0f, 0xFFB8E2F2u}, {1.0f, 0xFF4AB4E8u}};

namespace {

// The draw rounds the ends by half the height, 12 px, which equals kSliderThumbRoom: at either end
// of the range the thumb's centre sits on the centre of the round end. Change the two together.
constexpr float kSliderTrackHeight = 24.0f;
constexpr float kSliderThumbRoom = 12.0f; // px at each end of the track the thumb's centre keeps off
// A fraction of the thumb's travel, not pixels: on a track with 200 px of travel it is 4 px.
constexpr float kSliderJump = 0.02f;      // a press this far from the value jumps there
constexpr float kSliderSpringPeriod = 0.4f;
constexpr float kSliderPressK = 0.18f;
constexpr float kSliderDot = 26.0f;
constexpr float kSliderThumb = 22.0f;
constexpr float kSliderThumbGrow = 0.12f; // of the thumb's size at a full press
constexpr float kSliderChecker = 5.0f;
constexpr kiv_color kSliderThumbRim = 0x26000000u; // black at alpha 38

// How far the card's fill goes from the surface toward the muted surface (the tool
// frame's), so the thumb shows the colour as it looks on the card.
float slider_card_mix(bool dark) { return dark ? 0.45f : 0.75f; }

// The header's value text.
const char* slider_value_text(kiv_ctx* ctx, const kiv_gradient_slider_options& o, bool own_stops, float value,
                              float norm) {
    // The first source that applies wins: fixed text, then the caller's format, then a plain
    // number for the caller's own stops, then the unit of the built-in track. A format that yields
    // null falls through to the later ones.
    if (o.value) return o.value;
    if (o.format) {
        if (const char* s = kiv_kit_format_number(ctx, o.format, value)) return s;
    }
    if (own_stops) return kiv_arena_printf(ctx, "%.0f", (double)value);
    switch (o.track) {
    case KIV_GRADIENT_TEMPERATURE: return kiv_arena_printf(ctx, "%.0f K", (double)value);
    // Opacity prints the share of the range, not the value itself: 128 in 0..256 reads 50%.
    case KIV_GRADIENT_OPACITY: return kiv_arena_printf(ctx, "%.0f%%", (double)norm * 100.0);
    default: return kiv_arena_printf(ctx, "%.0f\xc2\xb0", (double)value);
    }
}

} // namespace

uint32_t kiv_gradient_slider(kiv_ctx* ctx, const char* label, float* value, float min, float max,
                             const kiv_gradient_slider_options* options) {
    if (!ctx || !value) return 0;
    const kiv_gradient_slider_options o = kiv_kit_options(options);
    const uint32_t h = kiv_id_hash(ctx, label ? label : "gradient");
    const uint32_t track_id = h ^ kiv_salt_gradient_slider_track;
    if (!(max > min)) max = min + 1.0f;
    const float range = max - min;
    const float entry = *value;
    kiv_gradient_slider_state* st = kiv_kit_state_of<kiv_gradient_slider_state>(ctx, h);

    const bool disabled = o.disabled || kiv_is_disabled(ctx);
    kiv_interaction in;
    kiv_disabled_push(ctx, disabled);
    kiv_input_interact_release(&in, ctx, track_id);
    kiv_disabled_pop(ctx);
    const float norm = kiv_clamp01((*value - min) / range);
    // The first call starts the spring at the value, so the thumb doesn't slide in from 0.
    if (!st->initialised) {
        st->spring = kiv_spring{norm, 0.0f};
        st->initialised = 1;
    }

    float fraction = norm;
    bool moved = false, dragging = false, jump = false;
    // The track is built further down, so this rectangle comes from an earlier layout. Until a
    // valid one exists the pointer moves nothing, and the width test keeps the divisor below
    // positive.
    const kiv_rect t = kiv_state_rect(ctx, track_id);
    if (in.active && kiv_input_button_down(ctx, 0) && kiv_state_rect_valid(ctx, track_id) &&
        t.w > 2.0f * kSliderThumbRoom) {
        float px = kiv_input_pointer(ctx).x;
        // Right to left mirrors the pointer about the track's middle. With x = 100 and w = 224, a
        // pointer at 312 becomes 112, which is fraction 0; left to right it would be 1.
        if (st->right_to_left) px = 2.0f * t.x + t.w - px;
        fraction = kiv_clamp01((px - (t.x + kSliderThumbRoom)) / (t.w - 2.0f * kSliderThumbRoom));
        if (kiv_input_button_pressed(ctx, 0)) {
            st->dragging = 1;
            jump = fabsf(fraction - norm) > kSliderJump;
        }
        moved = dragging = true;
    }
    if (!disabled && kiv_kit_has_focus(ctx, track_id) && !kiv_kit_popup_above(ctx)) {
        // Key steps are fractions of the range: a step of 5 in 0..200 is 0.025. Without a step
        // they are 1%.
        const float step = o.step > 0.0f ? o.step / range : 0.01f;
        // Home and End count as a move even when the fraction stays the same. A value of 150 in
        // 0..100 already has fraction 1, and only a write brings it back to 100.
        const bool ends = kiv_input_key_pressed(ctx, KIV_KEY_HOME) || kiv_input_key_pressed(ctx, KIV_KEY_END);
        const float keyed = kiv_slider_keys(ctx, fraction, step, st->right_to_left);
        if (dragging || keyed != fraction || ends) {
            moved = moved || keyed != fraction || ends;
            fraction = keyed;
        }
    }
    if (moved) {
        // Steps count from min, not from 0. In 0..10 with step 3, fraction 0.95 gives 9.5 and
        // snaps to 9, while fraction 1 stays 10.
        float w = min + fraction * range;
        // Steps snap inside the range; the ends stay exact.
        if (o.step > 0.0f && fraction > 0.0f && fraction < 1.0f) w = min + roundf((w - min) / o.step) * o.step;
        *value = kiv_clampf(w, min, max);
    }
    // Taken again from the stored value, so the thumb and the colour follow the snapped step and
    // not the raw pointer.
    const float shown = kiv_clamp01((*value - min) / range);
    if (dragging && !jump) {
        st->spring = kiv_spring{shown, 0.0f};
    } else {
        kiv_anim_spring(ctx, &st->spring, shown, kSliderSpringPeriod, 0.0f);
    }
    if (!dragging) st->dragging = 0;
    kiv_anim_smooth(ctx, &st->press_fade, in.active ? 1.0f : 0.0f, kSliderPressK);
    kiv_kit_fade(ctx, &st->focus_fade, in.focus_visible);
    if (in.hovered || in.active) kiv_kit_cursor(ctx, track_id, false, true, KIV_CURSOR_HAND);

    // The stops in use and the colour at the value.
    const bool own = o.stops && o.stop_count > 0;
    const kiv_gradient_stop* stops = o.stops;
    int32_t count = o.stop_count;
    bool translucent = false;
    if (!own) {
        if (o.track == KIV_GRADIENT_TEMPERATURE) {
            stops = kiv_gradient_temperature_stops;
            count = 4;
        } else if (o.track == KIV_GRADIENT_OPACITY) {
            // Both ends share the same colour bits and differ just in alpha, so blending changes
            // nothing but opacity: halfway, 0x00112233 and 0xFF112233 give 0x80112233.
            const kiv_color base = kiv_widget_color(ctx, o.color, kiv_kit_accent_or_foreground(ctx)) & 0x00FFFFFFu;
            kiv_gradient_stop* ramp = (kiv_gradient_stop*)kiv_frame_alloc(ctx, 2 * sizeof(kiv_gradient_stop));
            if (ramp) {
                ramp[0] = kiv_gradient_stop{0.0f, base};
                ramp[1] = kiv_gradient_stop{1.0f, base | 0xFF000000u};
            }
            // If the allocation fails, the null stops and zero count make the colour 0 and the
            // track draw return early.
            stops = ramp;
            count = ramp ? 2 : 0;
            translucent = true;
        } else {
            stops = kiv_gradient_hue_stops;
            count = 7;
        }
    }
    for (int32_t i = 0; own && i < count; i++)
        if ((stops[i].color >> 24) != 255u) translucent = true;
    // Uses the value, not the spring, so color_out matches *value even while the thumb is still
    // moving.
    const kiv_color at = kiv_gradient_color_at(stops, count, shown);
    if (o.color_out) *o.color_out = at;
    const bool dark = kiv_theme_dark(ctx) != 0;
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    const kiv_color card =
        kiv_color_mix(surface, kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED), slider_card_mix(dark));
    // The colour's alpha becomes the mixing weight and the result is laid over the card, so the
    // thumb and the dot show a translucent colour without a checkerboard of their own.
    const kiv_color thumb = kiv_color_mix(card, at | 0xFF000000u, (float)(at >> 24) / 255.0f);

    const int32_t outer = kiv_tool_frame_begin(ctx, h, label, slider_value_text(ctx, o, own, *value, shown), o.plain);
    if (kiv_item* it = kiv_item_at(ctx, outer)) it->opacity = disabled ? kiv_disabled_opacity : 1.0f;
    const int32_t track =
        kiv_kit_box(ctx, track_id,
                    {.width = kiv_grow, .height = kiv_fixed(kSliderTrackHeight), .flags = KIV_ITEM_HIT | kiv_item_clickable});
    if (kiv_gradient_slider_track_data* d = kiv_frame_record<kiv_gradient_slider_track_data>(ctx)) {
        // The record holds the pointer, not a copy: the caller's own stops must stay valid until
        // the track is drawn.
        d->stops = stops;
        d->count = count;
        d->translucent = translucent ? 1 : 0;
        d->position = st->spring.position;
        d->press_fade = st->press_fade;
        d->focus_fade = st->focus_fade;
        d->surface = surface;
        d->checker = kiv_color_mix(surface, kiv_palette_get(ctx, KIV_PAL_FOREGROUND), dark ? 0.16f : 0.10f);
        d->thumb = thumb;
        // Points into the kept state so that the draw can hand the direction back; it is known
        // there from the laid-out item.
        d->right_to_left = &st->right_to_left;
        kiv_item_attach_draw(ctx, track, kiv_gradient_slider_track_draw, d, false);
    }
    if (o.swatch) {
        const int32_t dot = kiv_kit_box(ctx, 0, {.width = kiv_fixed(kSliderDot), .height = kiv_fixed(kSliderDot)});
        if (kiv_color* c = kiv_frame_record<kiv_color>(ctx)) {
            *c = thumb;
            kiv_item_attach_draw(ctx, dot, kiv_color_dot_draw, c, false);
        }
    }
    // Bit 1 reports a value that differs from the one passed in, so a drag within one step reports
    // nothing. Bit 2 reports the tool button.
    uint32_t result = *value != entry ? 1u : 0u;
    if (o.tool && kiv_tool_button(ctx, h, o.tool, o.tool_tooltip, o.tool_on, disabled)) result |= 2u;
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, track_id, track);
    return result;
}

void kiv_gradient_slider_track_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_gradient_slider_track_data* d = (const kiv_gradient_slider_track_data*)data;
    if (!ctx || !item || !d) return;
    const bool rtl = item->right_to_left != 0;
    // Stored before the early returns below, so even a track too narrow to draw keeps the
    // direction up to date.
    if (d->right_to_left) *d->right_to_left = rtl ? 1 : 0;
    const float x = item->x, y = item->y, w = item->w, h = item->h;
    if (!(w > 2.0f * kSliderThumbRoom) || !d->stops || d->count < 1) return;
    // The stops mapped into the thumb's range, so the pill's ends show the end colours;
    // right to left reverses them, keeping the array in order.
    kiv_gradient_stop* mapped = (kiv_gradient_stop*)kiv_frame_alloc(ctx, sizeof(kiv_gradient_stop) * (uint64_t)d->count);
    if (!mapped) return;
    for (int32_t i = 0; i < d->count; i++) {
        const float p = d->stops[i].pos == d->stops[i].pos ? d->stops[i].pos : 0.0f;
        // With w = 224, position 0 maps to 12/224 (about 0.054) and 1 to 212/224 (about 0.946).
        const float at = (kSliderThumbRoom + kiv_clamp01(p) * (w - 2.0f * kSliderThumbRoom)) / w;
        mapped[rtl ? d->count - 1 - i : i] = kiv_gradient_stop{rtl ? 1.0f - at : at, d->stops[i].color};
    }
    const kiv_rect r = {x, y, w, h};
    if (d->translucent) kiv_gradient_checker_draw(ctx, r, h * 0.5f, kSliderChecker, d->surface, d->checker);
    kiv_gradient_bar_draw(ctx, r, h * 0.5f, mapped, d->count);
    // Grows from 22 px to 24.64 px at a full press, slightly taller than the track.
    const float z = kSliderThumb * (1.0f + kSliderThumbGrow * d->press_fade);
    // Clamped because a spring's position may lie outside 0..1. This is the same inset mapping the
    // pointer code inverts, so both must change together.
    float cx = x + kSliderThumbRoom + (w - 2.0f * kSliderThumbRoom) * kiv_clamp01(d->position);
    if (rtl) cx = 2.0f * x + w - cx;
    const kiv_rect thumb = {cx - z * 0.5f, y + h * 0.5f - z * 0.5f, z, z};
    kiv_slider_thumb_draw(ctx, thumb);
    const float inner = fmaxf(z - 5.0f, 0.0f);
    const float ir = inner * 0.5f;
    const float inner_radii[4] = {ir, ir, ir, ir};
    kiv_draw_rect_border(ctx, kiv_rect{thumb.x + 2.5f, thumb.y + 2.5f, inner, inner}, inner_radii, d->thumb,
                         kSliderThumbRim, 0.75f);
    const float ring[4] = {z * 0.5f, z * 0.5f, z * 0.5f, z * 0.5f};
    kiv_draw_focus_ring(ctx, thumb, ring, d->focus_fade);
}

// The radius is half the width, so the box must be square to give a circle, as the slider's 26 px
// dot is.
void kiv_color_dot_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    if (!ctx || !item || !data || !(item->w > 0.0f) || !(item->h > 0.0f)) return;
    const float r = item->w * 0.5f;
    const float radii[4] = {r, r, r, r};
    const kiv_color rim = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 0.15f);
    kiv_draw_rect_border(ctx, kiv_rect{item->x, item->y, item->w, item->h}, radii, *(const kiv_color*)data, rim, 1.0f);
}
