// The ruler slider: a ruler with minor, middle and major ticks that moves sideways under
// a fixed centre marker, the value shown large above it. Dragged with overshoot and a
// fling, stepped by the wheel and the arrows; values snap to whole steps from min.
#include "widgets/kit.h"

#include <math.h>

namespace {

// With the default step of 1, dragging by 9 px changes the value by 1.
constexpr float kRulerDefaultSpacing = 9.0f; // logical pixels per step
constexpr float kRulerLeastSpacing = 1.0f;
constexpr int32_t kRulerDefaultMajor = 10;   // ticks per major tick
constexpr char kRulerDefaultFormat[] = "%.0f";
// How far past either end a drag may pull the ruler, in steps. The value itself stops at the end.
constexpr float kRulerOvershootSteps = 3.0f;
constexpr float kRulerFlingFollow = 0.4f;
constexpr double kRulerMinSample = 0.001;    // s between velocity samples
// Together with the fling time this limits a release to 60 * 0.18 = 10.8 steps of extra travel.
constexpr float kRulerMostFlingSteps = 60.0f; // steps per second
constexpr float kRulerFlingTime = 0.18f;     // s of fling added on release
constexpr float kRulerSpringPeriod = 0.4f;
constexpr float kRulerHeight = 52.0f;
constexpr float kRulerValueSize = 30.0f;     // pixels before the text scale
constexpr int32_t kRulerMostTicks = 4096;    // a draw walks no more, whatever the width and spacing
constexpr float kRulerTickTop = 8.0f;
constexpr float kRulerMajorTick = 18.0f, kRulerMiddleTick = 12.0f, kRulerMinorTick = 8.0f;
constexpr float kRulerLabelTop = 32.0f;

// The ruler's settings with the defaults filled in and the range made usable.
struct ruler_setup {
    // Kept as doubles so that the step arithmetic loses less than it would in the caller's floats.
    double min, max, step;
    float spacing;
    int32_t major;
    const char* format;
};

// Replaces each unusable option by a default, so the code after it can divide by step and spacing
// without checking them.
ruler_setup ruler_setup_of(const kiv_ruler_slider_options& o, float min, float max) {
    ruler_setup r;
    r.min = min;
    // An empty, reversed or NaN range becomes one unit long. The sum is made in double because a
    // float would lose the 1 at large values such as 16777216.
    r.max = max > min ? max : (double)min + 1.0;
    r.step = o.step > 0.0f && isfinite(o.step) ? o.step : 1.0;
    r.spacing = o.spacing > 0.0f ? fmaxf(o.spacing, kRulerLeastSpacing) : kRulerDefaultSpacing;
    // An infinite spacing passes the test for being above zero, so it is caught here.
    if (!isfinite(r.spacing)) r.spacing = kRulerDefaultSpacing;
    r.major = o.major_every > 0 ? o.major_every : kRulerDefaultMajor;
    // A format the checked formatter refuses, or one that shows no number, falls back
    // to the plain one.
    r.format = o.format && kiv_kit_format_shows_number(o.format) ? o.format : kRulerDefaultFormat;
    return r;
}

double ruler_clamp(const ruler_setup& r, double v) { return v < r.min ? r.min : (v > r.max ? r.max : v); }

// Rounded half away from zero to whole steps from min, then clamped.
double ruler_snap(const ruler_setup& r, double v) {
    // With min 2, max 20 and step 5, 9.6 is 1.52 steps, rounds to 2 and gives 12. At 20 it is 3.6
    // steps, which rounds to 22 and is clamped back to 20, so max can be chosen even when it lies
    // off the grid.
    const double k = (v - r.min) / r.step;
    const double n = k < 0.0 ? -floor(-k + 0.5) : floor(k + 0.5);
    return ruler_clamp(r, n * r.step + r.min);
}

} // namespace

extern "C" {

// Works with two quantities: v, the value that is written back, and the spring position, which is
// where the ruler is drawn. A drag moves the position directly and derives v from it; the release,
// the wheel and the keys change v and let the spring bring the position after it. Returns 1 when
// *value changed.
int kiv_ruler_slider(kiv_ctx* ctx, const char* label, float* value, float min, float max,
                     const kiv_ruler_slider_options* options) {
    if (!ctx || !value) return 0;
    const kiv_ruler_slider_options o = kiv_kit_options(options);
    const ruler_setup r = ruler_setup_of(o, min, max);
    const float entry = *value;
    // A value that is not a number is taken as min.
    double v = entry == entry ? entry : r.min;

    const uint32_t id = kiv_id_hash(ctx, label);
    // The ruler has its own id for input, focus and the wheel, while the state belongs to the id
    // of the whole widget.
    const uint32_t ruler = id ^ kiv_salt_ruler_id;
    auto* st = kiv_kit_state_of<kiv_ruler_slider_state>(ctx, id);
    // The first call places the ruler on the value at once instead of letting it slide there from
    // zero.
    if (!st->initialised) {
        st->position = kiv_spring{(float)v, 0.0f};
        st->initialised = 1;
    }
    kiv_interaction in;
    const bool disabled =
        kiv_kit_interact(&in, ctx, ruler, false, KIV_INTERACT_FOCUSABLE | KIV_INTERACT_RELEASE_ONLY);
    const float pointer_x = kiv_input_pointer(ctx).x;
    const double now = kiv_ctx_time(ctx);
    const double per_pixel = r.step / r.spacing; // value units per logical pixel

    // The drag is anchored to the drawn position and not to the value, so a ruler caught while
    // still gliding doesn't jump under the pointer.
    if (!disabled && in.hovered && kiv_input_button_pressed(ctx, 0)) {
        st->dragging = 1;
        st->fling_velocity = 0.0f;
        st->drag_start_x = st->last_x = pointer_x;
        st->drag_start_position = st->position.position;
        st->last_time = now;
    }
    if (st->dragging && kiv_input_button_down(ctx, 0)) {
        // Counted from the start of the drag, so rounding doesn't add up over the frames. The
        // ruler follows the pointer, so moving right lowers the value: 27 px at a spacing of 9 and
        // a step of 1 takes off 3.
        double q = st->drag_start_position - (pointer_x - st->drag_start_x) * per_pixel;
        q = fmin(fmax(q, r.min - kRulerOvershootSteps * r.step), r.max + kRulerOvershootSteps * r.step);
        const double elapsed = now - st->last_time;
        // Frames too close together are not sampled, as dividing by a tiny time would give wild
        // speeds. last_x stays put as well, so the skipped movement counts in the next sample.
        if (elapsed > kRulerMinSample) {
            const double sample = -(pointer_x - st->last_x) * per_pixel / elapsed;
            // Moves 0.4 of the way to each new sample to smooth out jitter: from 0, two samples of
            // 10 give 4 and then 6.4.
            st->fling_velocity += kRulerFlingFollow * (float)(sample - st->fling_velocity);
            st->last_time = now;
            st->last_x = pointer_x;
        }
        st->position = kiv_spring{(float)q, 0.0f};
        // q may lie up to three steps outside the range, but the snap clamps, so the caller
        // doesn't see the overshoot.
        v = ruler_snap(r, q);
        kiv_kit_active_take(ctx, ruler);
        kiv_ctx_request_frame(ctx);
    } else if (st->dragging) {
        st->dragging = 0;
        // On release the value lands where the fling would carry the ruler. At position 12.3 with
        // a velocity of 20 and a step of 1, that is 12.3 + 3.6 = 15.9, which snaps to 16.
        const double most = kRulerMostFlingSteps * r.step;
        const double fling = fmin(fmax((double)st->fling_velocity, -most), most);
        v = ruler_snap(r, st->position.position + fling * kRulerFlingTime);
        st->fling_velocity = 0.0f;
    }
    if (!st->dragging && !disabled) {
        float delta = kiv_input_wheel_take(ctx, ruler);
        // The horizontal wheel is used only when the ruler itself got no wheel movement and the
        // pointer is over it; it is marked as consumed only if it moved.
        if (delta == 0.0f && in.hovered) {
            delta = kiv_kit_wheel(ctx).x;
            kiv_kit_wheel_consume(ctx, delta != 0.0f, false);
        }
        if (delta != 0.0f) {
            double change = -(double)delta * r.step;
            // A small movement still makes one whole step. A delta of 0.2 would otherwise be
            // rounded away by the snap, and slow scrolling would do nothing.
            if (fabs(change) < r.step) change = change < 0.0 ? -r.step : r.step;
            v = ruler_snap(r, ruler_clamp(r, v + change));
        }
    }
    if (in.focus_on_top && !disabled) {
        // With Shift a key moves by one major tick, which is 10 steps by default.
        const double m = (kiv_input_mods(ctx) & KIV_MOD_SHIFT) ? (double)r.major : 1.0;
        if (kiv_input_key_pressed(ctx, KIV_KEY_RIGHT) || kiv_input_key_pressed(ctx, KIV_KEY_UP)) v += m * r.step;
        if (kiv_input_key_pressed(ctx, KIV_KEY_LEFT) || kiv_input_key_pressed(ctx, KIV_KEY_DOWN)) v -= m * r.step;
        v = ruler_clamp(r, v);
    }
    *value = (float)v;
    // Skipped during a drag, where the spring would pull the ruler from under the pointer. After a
    // release it also brings an overshot ruler back into the range.
    if (!st->dragging) kiv_anim_spring(ctx, &st->position, *value, kRulerSpringPeriod, 0.0f);
    kiv_anim_smooth(ctx, &st->active, st->dragging || in.hovered ? 1.0f : 0.0f, kiv_smooth_hover);

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    kiv_kit_box_open(ctx, id,
                     {.align = KIV_ALIGN_CENTER, .gap = 6.0f, .width = o.width.mode != KIV_SIZE_FIT ? o.width : kiv_grow});
    const int32_t shown = kiv_label_display_len(label);
    if (shown > 0)
        kiv_kit_text(ctx, label,
                     {.font = KIV_FONT_MEDIUM,
                      .size = kiv_text_scaled(ctx, m.text_sm),
                      .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                      .line_height = 1.3f},
                     shown);
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_END, .gap = 4.0f});
    // Shows the value and not the spring position, so the number is settled while the ruler still
    // glides.
    kiv_kit_text(ctx, kiv_kit_format_number(ctx, r.format, *value),
                 {.font = KIV_FONT_DISPLAY,
                  .size = kiv_text_scaled(ctx, kRulerValueSize),
                  .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                  .line_height = 1.1f,
                  .flags = KIV_ITEM_TABULAR});
    if (o.unit)
        kiv_kit_text(ctx, o.unit,
                     {.size = kiv_text_scaled(ctx, m.text_body),
                      .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                      .line_height = 1.5f});
    kiv_item_parent_pop(ctx);

    const int32_t index = kiv_kit_box(ctx, ruler,
                                      {.align_self = KIV_ALIGN_STRETCH,
                                       .width = kiv_grow,
                                       .height = kiv_fixed(kRulerHeight),
                                       .flags = KIV_ITEM_HIT | kiv_item_clickable});
    kiv_kit_cursor(ctx, ruler, disabled, in.hovered || st->dragging, KIV_CURSOR_SIZE_WE);
    auto* d = kiv_frame_record<kiv_ruler_slider_draw_data>(ctx);
    d->position = st->position.position;
    d->min = (float)r.min;
    d->max = (float)r.max;
    d->step = (float)r.step;
    d->spacing = r.spacing;
    d->major_every = r.major;
    // The draw function formats its tick labels later, so it gets its own copy of the format and
    // doesn't depend on the caller's string lasting that long.
    d->format = kiv_arena_strdup(ctx, r.format);
    // Ticks move at most halfway to the muted text colour while the ruler is hovered or dragged.
    d->tick = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG), kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                            0.5f * fminf(st->active, 1.0f));
    d->label_tick = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    d->label_text = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    d->marker = kiv_kit_accent_or_foreground(ctx);
    d->focus_shown = in.focus_visible;
    kiv_item_attach_draw(ctx, index, kiv_ruler_slider_draw, d, false);
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, ruler, index);
    // Written as a negated equality so that a NaN on entry, which was replaced by min, counts as a
    // change.
    return !(*value == entry);
}

// Walks the ticks around the drawn position by their number k, counted from min, and fades them
// out towards both edges. The marker stays at the centre.
void kiv_ruler_slider_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const auto* d = (const kiv_ruler_slider_draw_data*)data;
    if (!d || !(d->step > 0.0f) || !(d->spacing > 0.0f)) return;
    // Sideways and vertical wheels both step the ruler.
    kiv_kit_wheel_hit(ctx, item, KIV_HIT_WHEEL_UP | KIV_HIT_WHEEL_DOWN);
    const float x = item->x, y = item->y, w = item->w;
    const float cx = x + w * 0.5f, half = w * 0.5f;
    kiv_draw_push_clip(ctx, kiv_rect{x, y, w, item->h});

    // Tick numbers stay doubles: a far value over a small step must not overflow an int.
    const double s = d->step, p = d->spacing;
    // Half the width in steps, plus two for labels that reach in from outside. At 360 px and a
    // spacing of 9 this is 22, so with min 0, step 1 and position 50 the walk starts at tick 28
    // and covers 47 ticks, up to 74.
    const double reach = half / p + 2.0;
    double k0 = floor((d->position - d->min) / s - reach);
    double ticks = floor(2.0 * reach) + 3.0;
    if (ticks > kRulerMostTicks) {
        // Skips half of the excess at the start, so the ticks that remain stay around the centre
        // marker.
        k0 += floor((ticks - kRulerMostTicks) * 0.5);
        ticks = kRulerMostTicks;
    }
    const float label_size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    const double major = d->major_every, middle = (double)(d->major_every / 2);
    // Half a pixel on each corner rounds the ends of a tick 1 px wide.
    const float zero[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    for (int32_t t = 0; t < (int32_t)ticks; t++) {
        const double k = k0 + t;
        const double v = d->min + k * s;
        // The hundredth of a step keeps the first and last tick from being lost to rounding.
        if (v < d->min - 0.01 * s || v > d->max + 0.01 * s) continue;
        const float tx = (float)(cx + (v - d->position) / s * p);
        const float u = 1.0f - fminf(fabsf(tx - cx) / half, 1.0f);
        // A smooth curve from 1 at the centre to 0 at the edges: halfway out it is 0.5, at three
        // quarters about 0.16.
        const float fade = u * u * (3.0f - 2.0f * u);
        // Major ticks count from min and not from round values: with min 3, step 1 and the default
        // of 10 they fall on 3, 13 and 23.
        const bool is_major = fmod(k, major) == 0.0;
        const bool is_middle = !is_major && d->major_every != 1 && fmod(k, middle) == 0.0;
        const float length = is_major ? kRulerMajorTick : (is_middle ? kRulerMiddleTick : kRulerMinorTick);
        const kiv_color color = kiv_color_scale_alpha(is_major ? d->label_tick : d->tick, fade);
        kiv_draw_rect(ctx, kiv_rect{tx - 0.5f, y + kRulerTickTop, 1.0f, length}, zero, color);
        if (!is_major) continue;
        const char* text = kiv_kit_format_number(ctx, d->format, v);
        if (!text) continue;
        const float tw = kiv_text_measure_regular(ctx, label_size, text, -1, 1);
        kiv_text_draw_n(ctx, KIV_FONT_REGULAR, label_size, tx - tw * 0.5f, y + kRulerLabelTop,
                        kiv_color_scale_alpha(d->label_text, fade), text, -1, 1);
    }
    // The clip ends before the marker and the focus ring, so a ring that reaches past the item is
    // not cut off.
    kiv_draw_pop_clip(ctx);

    const float marker_radii[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Runs from 2 to 30 px below the top, which covers a major tick (8 to 26) and stops just above
    // the labels at 32.
    kiv_draw_rect(ctx, kiv_rect{cx - 1.0f, y + 2.0f, 2.0f, 28.0f}, marker_radii, d->marker);
    kiv_draw_triangle(ctx, kiv_vec2{cx - 5.0f, y}, kiv_vec2{cx + 5.0f, y}, kiv_vec2{cx, y + 6.0f}, d->marker);
    kiv_draw_focus_ring(ctx, kiv_rect{x, y, w, item->h}, item->radii, d->focus_shown ? 1.0f : 0.0f);
}

} // extern "C"
