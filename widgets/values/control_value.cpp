// The value rules the knob and the fader share: value <-> position, the keys and the
// wheel that move a position, and the widest value label of a range.
#include "widgets/values/internal.h"

#include <math.h>

namespace {

constexpr float kControlSpringPeriod = 0.26f; // s: the shown position's glide, no bounce

} // namespace

// Repairs the bounds instead of refusing them: a max that is not above min gives way to min + 1,
// so 5 and 2 become 5..6.
kiv_control_range kiv_control_range_of(float min, float max, float step, bool log_scale) {
    // A layout document passes 0 and 0 for an unset range; a non-finite bound would
    // turn every position into NaN, so it falls back the same way.
    kiv_control_range r;
    r.min = isfinite(min) ? min : 0.0f;
    r.max = isfinite(max) && max > r.min ? max : r.min + 1.0f;
    // A step of 0 stands for a continuous range; NaN and negative steps end up here too.
    r.step = step > 0.0f && isfinite(step) ? step : 0.0f;
    // The log mapping divides by min, so a range such as 0..100 falls back to linear even when log
    // is asked for.
    r.log_scale = log_scale && r.min > 0.0f;
    return r;
}

// The inverse of kiv_control_value, apart from step rounding. On a log range of 20..20000 the
// value 200 gives log(10) / log(1000), a third of the way.
float kiv_control_position(const kiv_control_range* r, float value) {
    // NaN sits at the bottom, so the value written back is the minimum.
    if (isnan(value)) return 0.0f;
    const float span = r->max - r->min;
    // A min so large that adding 1 rounds back to it leaves no span to divide by.
    if (!(span > 0.0f)) return 0.0f;
    if (r->log_scale) return kiv_clamp01(logf(fmaxf(value, r->min) / r->min) / logf(r->max / r->min));
    return kiv_clamp01((value - r->min) / span);
}

float kiv_control_value(const kiv_control_range* r, float t) {
    t = kiv_clamp01(t);
    float v = r->log_scale ? r->min * powf(r->max / r->min, t) : r->min + t * (r->max - r->min);
    // Steps count from min, not from 0: 1..10 by 2 yields 1, 3, 5.
    if (r->step > 0.0f) v = r->min + roundf((v - r->min) / r->step) * r->step;
    // Rounding can overshoot: on 0..10 by 4, t = 1 rounds 2.5 steps up to 3, which is 12, and
    // comes back to 10.
    return kiv_clampf(v, r->min, r->max);
}

char* kiv_control_value_label(kiv_ctx* ctx, const char* format, const char* unit, float value) {
    char* text = format && *format ? kiv_kit_format_number(ctx, format, (double)value) : nullptr;
    if (!text) text = kiv_kit_format_number(ctx, "%.0f", (double)value);
    if (text && unit && *unit) text = kiv_arena_printf(ctx, "%s %s", text, unit);
    return text;
}

// Places the spring on the value the first time, so a new control does not glide in from 0;
// afterwards kiv_control_settle moves it.
float kiv_control_start(const kiv_control_range* range, float value, kiv_spring* shown, uint8_t* initialised) {
    const float t = kiv_control_position(range, value);
    if (!*initialised) {
        *initialised = 1;
        shown->position = t;
        shown->velocity = 0.0f;
    }
    return t;
}

// The disabled state must be pushed before the interaction is read and popped after; the OR keeps
// a surrounding disabled state in force.
bool kiv_control_interact(kiv_interaction* in, kiv_ctx* ctx, uint32_t id, bool disabled_option) {
    kiv_disabled_push(ctx, disabled_option || kiv_is_disabled(ctx));
    const bool disabled = kiv_is_disabled(ctx) != 0;
    kiv_input_interact_release(in, ctx, id);
    kiv_disabled_pop(ctx);
    return disabled;
}

// Sends t through the value and back, so the spring aims at the snapped place: on 0..10 by 1, t =
// 0.47 becomes 5 and the target 0.5. The value is written even when disabled, which brings an
// out-of-range one within bounds.
float kiv_control_settle(kiv_ctx* ctx, const kiv_control_range* range, const kiv_interaction* in, bool disabled,
                         uint32_t wheel_id, float t, float key_step, float reset_t, bool dragging,
                         const kiv_control_motion& motion, float* value) {
    if (!disabled)
        t = kiv_control_step(ctx, in->double_clicked != 0, in->focused != 0, wheel_id, t, range->min, range->max,
                             key_step, reset_t);
    const float v = kiv_control_value(range, t);
    *value = v;
    const float target = kiv_control_position(range, v);
    // A dragged thumb follows without lag, and its spring is left at rest for the release.
    if (dragging) {
        motion.shown->position = target;
        motion.shown->velocity = 0.0f;
    } else {
        kiv_anim_spring(ctx, motion.shown, target, kControlSpringPeriod, 0.0f);
    }
    kiv_anim_smooth(ctx, motion.hover, in->hovered || in->active ? 1.0f : 0.0f, kiv_smooth_hover);
    kiv_anim_smooth(ctx, motion.active, in->active ? 1.0f : 0.0f, kiv_smooth_select);
    kiv_anim_smooth(ctx, motion.focus, in->focus_visible ? 1.0f : 0.0f, kiv_smooth_hover);
    return v;
}

float kiv_control_step(kiv_ctx* ctx, bool reset_request, bool focused, uint32_t wheel_id, float t, float min,
                       float max, float step, float reset_t) {
    if (!ctx) return kiv_clamp01(t);
    const kiv_control_range r = kiv_control_range_of(min, max, step, false);
    // One key step as a share of the range: 5 on 0..100 is 0.05, and a continuous range moves by a
    // hundredth.
    const float u = r.step > 0.0f && r.max > r.min ? r.step / (r.max - r.min) : 0.01f;
    const bool shift = (kiv_input_mods(ctx) & KIV_MOD_SHIFT) != 0;
    // The reset comes first, so keys and wheel of the same frame move on from it.
    if (reset_request) t = reset_t;
    if (focused) {
        const float k = shift ? 10.0f * u : u;
        if (kiv_input_key_pressed(ctx, KIV_KEY_UP) || kiv_input_key_pressed(ctx, KIV_KEY_RIGHT)) t += k;
        if (kiv_input_key_pressed(ctx, KIV_KEY_DOWN) || kiv_input_key_pressed(ctx, KIV_KEY_LEFT)) t -= k;
        if (kiv_input_key_pressed(ctx, KIV_KEY_PAGE_UP)) t += 10.0f * u;
        if (kiv_input_key_pressed(ctx, KIV_KEY_PAGE_DOWN)) t -= 10.0f * u;
        if (kiv_input_key_pressed(ctx, KIV_KEY_HOME)) t = 0.0f;
        if (kiv_input_key_pressed(ctx, KIV_KEY_END)) t = 1.0f;
        if (kiv_input_key_pressed(ctx, KIV_KEY_DELETE) || kiv_input_key_pressed(ctx, KIV_KEY_BACKSPACE)) t = reset_t;
    }
    if (kiv_kit_wheel_target(ctx, wheel_id)) {
        const kiv_vec2 w = kiv_kit_wheel(ctx);
        // Sideways movement counts only when there is no vertical one.
        const float d = w.y != 0.0f ? w.y : -w.x;
        if (d != 0.0f) {
            t += u * d * (shift ? 0.25f : 1.0f);
            kiv_kit_wheel_consume(ctx, true, true);
        }
    }
    return kiv_clamp01(t);
}

float kiv_control_value_width(kiv_ctx* ctx, float text_size, const char* format, const char* unit, float min,
                              float max) {
    if (!ctx) return 0.0f;
    const kiv_control_range r = kiv_control_range_of(min, max, 0.0f, false);
    // The point at 11.1% brings out decimals that round ends hide: -60..6 tries -60, 6, -27 and
    // -52.674.
    float candidates[5] = {r.min, r.max, (r.min + r.max) * 0.5f, r.min + 0.111f * (r.max - r.min), 0.0f};
    int32_t count = 4;
    // Adds a negative near the larger magnitude, -59.94 for -60..6; otherwise the fifth slot stays
    // out of the count.
    if (r.min < 0.0f) candidates[count++] = -0.999f * fmaxf(fabsf(r.min), fabsf(r.max));
    // Every candidate is measured exactly: a quicker first pass would only skip some.
    float widest = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        const char* text = kiv_control_value_label(ctx, format, unit, candidates[i]);
        if (text) widest = fmaxf(widest, kiv_widget_text_width(ctx, KIV_FONT_MEDIUM, text_size, text, kiv_kit_text_length(text), 1));
    }
    return ceilf(widest);
}
