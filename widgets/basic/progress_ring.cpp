// The progress ring: a value from 0 to 1 as a thick arc with round ends over a grey
// track, clockwise from the top, the percentage in the middle and an optional caption
// under it. The value springs in the state map, so a ring eases to a new value.
#include "widgets/kit.h"

#include <math.h>
#include <stdio.h>

namespace {

constexpr float kRingDefaultSize = 96.0f; // logical px
constexpr float kRingPeriod = 0.4f;       // seconds
constexpr float kRingArcMin = 0.001f;     // below this the arc and its ends are left out

} // namespace

extern "C" {

void kiv_progress_ring(kiv_ctx* ctx, const char* label, float value, float size) {
    if (!(size > 0.0f)) size = kRingDefaultSize;
    const uint32_t id = kiv_id_hash(ctx, label ? label : kiv_subid_progress_ring_unnamed);
    // The spring's block is the label's id XOR the core spring salt; not a number
    // clamps to 0, so neither the spring nor the arc ever sees it.
    const float shown = kiv_anim_spring_id(ctx, id, kiv_clamp01(value), kRingPeriod, 0.0f);

    kiv_progress_ring_frame* f = kiv_frame_record<kiv_progress_ring_frame>(ctx);
    f->value = shown;
    const int32_t shown_length = label ? kiv_label_display_len(label) : 0;
    f->caption = shown_length > 0 ? kiv_arena_strndup(ctx, label, shown_length) : nullptr;

    const int32_t index = kiv_kit_box(
        ctx, 0, {.align_self = KIV_ALIGN_NATURAL, .width = kiv_fixed(size), .height = kiv_fixed(size)});
    kiv_item_attach_draw(ctx, index, kiv_progress_ring_draw, f, false);
}

void kiv_progress_ring_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_progress_ring_frame* f = (const kiv_progress_ring_frame*)data;
    if (!f) return;
    const float c = fminf(item->w, item->h);
    const kiv_vec2 centre = {item->x + item->w * 0.5f, item->y + item->h * 0.5f};
    const float t = fmaxf(4.0f, 0.08f * c);
    const float r = c * 0.5f - t * 0.5f - 1.0f;
    kiv_draw_circle_stroke(ctx, centre, r, t, kiv_palette_get(ctx, KIV_PAL_TRACK));

    // A record filled by hand may hold anything: not a number and negatives draw empty.
    const float v = kiv_clamp01(f->value);
    if (v > kRingArcMin) {
        const kiv_color arc = kiv_palette_get(ctx, KIV_PAL_PRIMARY);
        const float start = -0.5f * kiv_pi, end = 2.0f * kiv_pi * v - 0.5f * kiv_pi;
        kiv_draw_arc(ctx, centre, r, start, end, t, arc);
        kiv_draw_circle(ctx, kiv_vec2{centre.x, centre.y - r}, t * 0.5f, arc);
        kiv_draw_circle(ctx, kiv_vec2{centre.x + r * cosf(end), centre.y + r * sinf(end)}, t * 0.5f, arc);
    }

    char percent[8];
    snprintf(percent, sizeof percent, "%.0f%%", (double)(100.0f * v));
    const float s = 0.22f * c;
    const float b = kiv_text_block_height(ctx, KIV_FONT_DISPLAY, s);
    const float w = kiv_text_measure(ctx, KIV_FONT_DISPLAY, s, percent, -1, 1);
    const float top = centre.y - (f->caption ? 0.62f : 0.5f) * b;
    kiv_text_draw(ctx, KIV_FONT_DISPLAY, s, centre.x - w * 0.5f, top, kiv_palette_get(ctx, KIV_PAL_FOREGROUND), percent,
                  (int32_t)strlen(percent), 1);
    if (f->caption) {
        const float cs = fmaxf(10.0f, 0.09f * c);
        const float cw = kiv_text_measure(ctx, KIV_FONT_REGULAR, cs, f->caption, -1, 0);
        kiv_text_draw(ctx, KIV_FONT_REGULAR, cs, centre.x - cw * 0.5f, centre.y + 0.38f * b,
                      kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), f->caption, (int32_t)strlen(f->caption), 0);
    }
}

} // extern "C"
