// The waveform: rounded bars over a level array, seekable when given a position, and
// the peaks reduction that feeds it from raw samples.
#include "internal.h"

#include <math.h>

namespace {

constexpr float kWaveformHeight = 40.0f; // px
constexpr float kWaveformBar = 3.0f;
constexpr float kWaveformGap = 2.0f;
constexpr float kWaveformStep = 0.05f;        // position per arrow key
constexpr float kWaveformRevealPeriod = 0.8f; // s
constexpr float kWaveformHoverMix = 0.45f;    // unplayed toward played under the pointer


// Kept per widget id across frames. dragging has to persist because a drag starts over the bars
// but goes on when the pointer leaves them.
struct waveform_state {
    kiv_spring reveal;
    uint8_t dragging;
};

// The seek of a seekable waveform this frame, over the last frame's rectangle.
float waveform_seek(kiv_ctx* ctx, uint32_t id, waveform_state* st, const kiv_interaction& in, float position) {
    const kiv_rect r = kiv_state_rect_valid(ctx, id) ? kiv_state_rect(ctx, id) : kiv_rect{0, 0, 0, 0};
    // Before the first layout the rectangle is all zero, so this returns before the division by
    // r.w below. The negated test also catches a width that is not a number.
    if (!(r.w > 0.0f)) return position;
    // The block below runs in the same frame, so a plain click already seeks.
    if (in.hovered && kiv_input_button_pressed(ctx, 0)) st->dragging = 1;
    if (st->dragging) {
        if (kiv_input_button_down(ctx, 0)) {
            // With r.x = 100 and r.w = 200, a pointer at 150 gives 0.25, and one at 350 clamps to
            // 1.
            position = kiv_clamp01((kiv_input_pointer(ctx).x - r.x) / r.w);
            kiv_kit_active_take(ctx, id);
        } else {
            // The release frame leaves the position where the last held frame put it.
            st->dragging = 0;
        }
    }
    if (kiv_kit_has_focus(ctx, id)) {
        if (kiv_input_key_pressed(ctx, KIV_KEY_RIGHT)) position = kiv_clamp01(position + kWaveformStep);
        if (kiv_input_key_pressed(ctx, KIV_KEY_LEFT)) position = kiv_clamp01(position - kWaveformStep);
    }
    return position;
}

} // namespace

extern "C" {

// Splits the samples into out_count buckets and keeps the largest non-negative sample of each.
// Negative samples and NaN fail the comparison, so a bucket with nothing else stays at -1, which
// kiv_waveform_draw shows like a level of 0.
int32_t kiv_waveform_peaks(const float* samples, int32_t sample_count, float* out, int32_t out_count) {
    if (!out || out_count <= 0) return 0;
    // The products below are taken in 64 bits, since 10,000,000 samples times bucket 1,000 already
    // overflows 32.
    const int64_t m = samples && sample_count > 0 ? sample_count : 0;
    const int64_t n = out_count;
    for (int64_t i = 0; i < n; i++) {
        float peak = -1.0f;
        if (m > 0) {
            const int64_t start = m * i / n;
            int64_t end = m * (i + 1) / n;
            // With fewer samples than buckets some ranges come out empty, so each is widened to
            // one sample. For m = 3 and n = 5 the buckets read samples 0, 0, 1, 1, 2.
            if (end < start + 1) end = start + 1;
            if (end > m) end = m;
            for (int64_t k = start; k < end; k++)
                if (samples[k] >= 0.0f && samples[k] > peak) peak = samples[k];
        }
        out[i] = peak;
    }
    return out_count;
}

int kiv_waveform(kiv_ctx* ctx, const char* label, const float* levels, int32_t count, float* position,
                 const kiv_waveform_options* options) {
    const kiv_waveform_options o = kiv_kit_options(options);
    if (!levels || count < 0) count = 0;
    const bool seekable = position != nullptr;
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_interaction in;
    // Without a position the waveform is display only, so it asks for neither focus nor release
    // handling.
    kiv_input_interact_ex(&in, ctx, id, seekable ? KIV_INTERACT_FOCUSABLE | KIV_INTERACT_RELEASE_ONLY : 0);
    auto* st = kiv_kit_state_of<waveform_state>(ctx, id);
    kiv_anim_spring_unit(ctx, &st->reveal, kWaveformRevealPeriod, 0.0f);

    bool changed = false;
    float shown = 0.0f;
    if (seekable) {
        const float start = kiv_chat_finite(*position);
        shown = waveform_seek(ctx, id, st, in, start);
        // The second test reports a position that kiv_chat_finite had to replace. NaN differs from
        // itself, so it is written back as well.
        changed = shown != start || start != *position;
        if (changed) *position = shown;
        kiv_kit_cursor(ctx, id, false, in.hovered || st->dragging, KIV_CURSOR_HAND);
    }

    auto* d = kiv_frame_record<kiv_waveform_draw_data>(ctx);
    // An empty waveform points at a single 0 but counts none, so it draws no bars.
    float* copy = (float*)kiv_arena_alloc(ctx, (size_t)(count > 0 ? count : 1) * sizeof(float));
    copy[0] = 0.0f;
    if (count > 0) memcpy(copy, levels, (size_t)count * sizeof(float));
    d->levels = copy;
    d->level_count = count;
    d->position = seekable ? kiv_clamp01(shown) : 0.0f;
    // -1 stands for no hover preview. A drag turns the preview off because the played part already
    // follows the pointer.
    d->hover_x = seekable && in.hovered && !st->dragging ? kiv_input_pointer(ctx).x : -1.0f;
    d->bar = o.bar > 0.0f ? o.bar : kWaveformBar;
    d->gap = o.gap > 0.0f ? o.gap : kWaveformGap;
    if (o.color != 0) {
        d->played = kiv_widget_color(ctx, o.color, 0);
        d->unplayed = seekable ? kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG) : d->played;
    } else {
        d->played = kiv_kit_accent_or_foreground(ctx);
        d->unplayed = kiv_palette_get(ctx, seekable ? KIV_PAL_BORDER_STRONG : KIV_PAL_TEXT_MUTED);
    }
    d->hover = kiv_color_mix(d->unplayed, d->played, kWaveformHoverMix);
    d->reveal = kiv_chat_finite(st->reveal.position);
    d->seekable = seekable ? 1 : 0;

    const float height = o.height > 0.0f ? o.height : kWaveformHeight;
    const int32_t index = kiv_item_push_sized(ctx, id, o.width.mode != 0 ? o.width : kiv_grow, kiv_fixed(height));
    kiv_item* it = kiv_item_at(ctx, index);
    // Seeking and drawing both measure the position from the left edge, so the item is held left
    // to right.
    it->text_direction = KIV_DIRECTION_LTR;
    if (seekable) it->flags |= KIV_ITEM_HIT | kiv_item_clickable;
    kiv_item_attach_draw(ctx, index, kiv_waveform_draw, d, false);
    if (seekable && in.focused && in.focus_visible) kiv_kit_focus_ring_over(ctx, index, 1.0f);
    kiv_kit_set_last(ctx, id, index);
    return changed ? 1 : 0;
}

void kiv_waveform_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const auto* d = (const kiv_waveform_draw_data*)data;
    if (!d || d->level_count <= 0 || !(d->bar > 0.0f) || !(d->gap >= 0.0f)) return;
    const float b = d->bar, g = d->gap;
    // n bars need n * b + (n - 1) * g pixels. At width 100, bar 3 and gap 2 this is 102 / 5, so 20
    // bars taking 98 px, and left then centres them with 1 px on either side.
    const float n_f = floorf((item->w + g) / (b + g));
    if (!(n_f > 0.0f)) return;
    const int64_t n = n_f < 1e6f ? (int64_t)n_f : 1000000;
    const int64_t c = d->level_count;
    const float left = item->x + (item->w - ((b + g) * (float)n - g)) * 0.5f;
    const float middle = item->y + item->h * 0.5f;
    const float played_to = item->x + d->position * item->w;
    const float r = b * 0.5f;
    const float radii[4] = {r, r, r, r};
    for (int64_t i = 0; i < n; i++) {
        const int64_t lo = c * i / n;
        int64_t hi = (c + c * i) / n;
        // More bars than levels repeat levels: with 10 levels and 20 bars, bars 0 and 1 both read
        // level 0.
        if (hi < lo + 1) hi = lo + 1;
        if (hi > c) hi = c;
        float peak = 0.0f;
        for (int64_t k = lo; k < hi; k++)
            if (d->levels[k] > peak) peak = d->levels[k];
        peak = fminf(peak, 1.0f);
        // Bars rise from left to right. At reveal 0.5 the first is at 0.9 and the middle one at
        // 0.5; at reveal 1 even the last has reached 1.
        const float t = kiv_clamp01(d->reveal * 1.8f - 0.8f * (float)i / (float)n);
        // The height does not drop below the bar's width, so with the radius of half a bar a
        // silent stretch shows as round dots.
        const float h = fmaxf(b, peak * item->h * t);
        const float x = left + (b + g) * (float)i;
        const float centre = x + r;
        kiv_color color = d->unplayed;
        // Played wins over hover, so the preview colours just the bars between the played end and
        // the pointer.
        if (d->seekable && played_to >= centre)
            color = d->played;
        else if (d->hover_x >= 0.0f && d->hover_x >= centre)
            color = d->hover;
        kiv_draw_rect(ctx, kiv_rect{x, middle - h * 0.5f, b, h}, radii, color);
    }
}

} // extern "C"
