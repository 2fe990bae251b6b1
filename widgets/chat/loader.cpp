// The loader: one fixed-size item whose callback paints the animation straight from the
// context's clock, so it costs no state and every style stays in step with the others.
#include "internal.h"

#include <math.h>

namespace {

constexpr float kLoaderDefaultSize = 24.0f; // logical px
// The styles' rates are 0.9, 1, 1.1 and 1.2 cycles a second, which all come to whole cycles in
// 1000 s, so the animation doesn't jump when the clock wraps. A new rate needs the same property.
constexpr double kLoaderClockWrap = 1000.0; // seconds: keeps the phase precise in f32
constexpr int32_t kOrbitDots = 7;

// The colour with its alpha byte set to a (truncated, clamped to a byte).
kiv_color loader_alpha(kiv_color c, float a) {
    // The colour's own alpha is replaced, not scaled, so callers multiply it into a first.
    const float v = a < 0.0f ? 0.0f : (a > 255.0f ? 255.0f : a);
    return (c & 0x00FFFFFFu) | ((uint32_t)v << 24);
}

// Three dots hop in turn, each 0.7 radians behind its left neighbour. Clamping the sine at zero
// keeps a dot resting, at 45 % strength, for half of its cycle.
void draw_dots(kiv_ctx* ctx, float cx, float cy, float d, float omega, kiv_color c, float alpha) {
    for (int32_t i = 0; i < 3; i++) {
        const float b = fmaxf(0.0f, sinf(1.2f * omega - 0.7f * (float)i));
        const kiv_vec2 at = {cx + 0.3f * d * (float)(i - 1), cy + 0.1f * d - 0.16f * d * b};
        kiv_draw_circle(ctx, at, 0.1f * d, loader_alpha(c, alpha * (0.45f + 0.55f * b)));
    }
}

void draw_bars(kiv_ctx* ctx, float cx, float cy, float e, float omega, kiv_color c) {
    const float f = 0.12f * e, g = 0.1f * e;
    const float radii[4] = {f * 0.5f, f * 0.5f, f * 0.5f, f * 0.5f};
    // Four bars and three gaps span 0.78 e, so the row starts half of that left of the centre.
    float x = cx - (4.0f * f + 3.0f * g) * 0.5f;
    for (int32_t i = 0; i < 4; i++, x += f + g) {
        // The sine is mapped to 0..1 first, which keeps a bar between 0.32 e and 0.82 e tall.
        const float h = ((0.5f * sinf(1.1f * omega - 0.9f * (float)i) + 0.5f) * 0.5f + 0.32f) * e;
        kiv_draw_rect(ctx, kiv_rect{x, cy - h * 0.5f, f, h}, radii, c);
    }
}

// Two rings run half a cycle apart, so one is still fading as the other starts.
void draw_pulse(kiv_ctx* ctx, kiv_vec2 centre, float e, float t, kiv_color c, float alpha) {
    for (int32_t k = 0; k < 2; k++) {
        const float v = fmodf(0.9f * t + 0.5f * (float)k, 1.0f);
        const float rest = 1.0f - fminf(v, 1.0f);
        // Growth eases out cubically: at v = 0.5 the ring already has 0.875 of its full radius,
        // 10.5 px for e = 24.
        const float grow = v < 0.0f ? 0.0f : 1.0f - rest * rest * rest;
        kiv_draw_circle_stroke(ctx, centre, fmaxf(1.0f, 0.5f * e * grow), 2.0f,
                               loader_alpha(c, alpha * (1.0f - v) * 0.9f));
    }
    kiv_draw_circle(ctx, centre, 0.12f * e, c);
}

// Dot 0 leads and the rest trail it by 0.22 radians each, shrinking and fading; the last has 1/7
// of the alpha.
void draw_orbit(kiv_ctx* ctx, kiv_vec2 centre, float e, float omega, kiv_color c, float alpha) {
    const float r = 0.36f * e;
    // Rounded here because loader_alpha truncates.
    kiv_draw_circle_stroke(ctx, centre, r, 1.5f, loader_alpha(c, roundf(alpha * 0.15f)));
    for (int32_t i = 0; i < kOrbitDots; i++) {
        const float theta = 0.9f * omega - 0.22f * (float)i;
        const kiv_vec2 at = {centre.x + cosf(theta) * r, centre.y + sinf(theta) * r};
        kiv_draw_circle(ctx, at, 0.075f * e * (1.0f - 0.08f * (float)i),
                        loader_alpha(c, alpha * (1.0f - (float)i / (float)kOrbitDots)));
    }
}

void draw_grid(kiv_ctx* ctx, kiv_vec2 centre, float e, float omega, kiv_color c, float alpha) {
    const float cell = 0.24f * e, g = 0.1f * e;
    const float block = 3.0f * cell + 2.0f * g;
    const float left = centre.x - block * 0.5f, top = centre.y - block * 0.5f;
    for (int32_t i = 0; i < 3; i++) {
        for (int32_t j = 0; j < 3; j++) {
            // The phase depends on i + j, so cells on one anti-diagonal pulse together and the
            // wave crosses the grid corner to corner.
            const float b = 0.5f * sinf(omega - 0.55f * (float)(i + j)) + 0.5f;
            const float side = (0.55f + 0.45f * b) * cell;
            const float r = 0.25f * side;
            const float radii[4] = {r, r, r, r};
            // Cells are placed by their centres, so they shrink in place.
            const float mx = left + (float)j * (cell + g) + cell * 0.5f;
            const float my = top + (float)i * (cell + g) + cell * 0.5f;
            kiv_draw_rect(ctx, kiv_rect{mx - side * 0.5f, my - side * 0.5f, side, side}, radii,
                          loader_alpha(c, alpha * (0.3f + 0.7f * b)));
        }
    }
}

} // namespace

extern "C" {

void kiv_loader(kiv_ctx* ctx, const kiv_loader_options* options) {
    const kiv_loader_options o = kiv_kit_options(options);
    // Not a finite positive number reads as the default, so the item never takes a NaN size.
    const float s = o.size > 0.0f && isfinite(o.size) ? o.size : kLoaderDefaultSize;
    const float h = o.style == KIV_LOADER_DOTS ? s * 0.5f : s;
    const int32_t index = kiv_kit_box(
        ctx, 0, {.align_self = KIV_ALIGN_CENTER, .width = kiv_fixed(s), .height = kiv_fixed(h)});
    kiv_loader_data* d = kiv_frame_record<kiv_loader_data>(ctx);
    d->style = o.style;
    // The remainder is taken in double, before the cast, or a long-running clock would already
    // have lost its fraction.
    d->t = (float)fmod(kiv_ctx_time(ctx), kLoaderClockWrap);
    d->color = kiv_widget_color(ctx, o.color, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY));
    kiv_item_attach_draw(ctx, index, kiv_loader_draw, d, false);
    // A loader says work is going on, so it moves even with the theme's animations off.
    kiv_ctx_request_frame(ctx);
}

void kiv_loader_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_loader_data* d = (const kiv_loader_data*)data;
    if (!d || !item) return;
    const kiv_vec2 centre = {item->x + item->w * 0.5f, item->y + item->h * 0.5f};
    const float e = fminf(item->w, item->h);
    const float omega = 2.0f * kiv_pi * d->t;
    const float alpha = (float)(d->color >> 24);
    switch (d->style) {
    case KIV_LOADER_DOTS:
        // The dots' item is half as tall as wide, so twice its height restores the size: 24 x 12
        // gives 24, where e would give 12.
        draw_dots(ctx, centre.x, centre.y, fminf(item->w, 2.0f * item->h), omega, d->color, alpha);
        break;
    case KIV_LOADER_BARS: draw_bars(ctx, centre.x, centre.y, e, omega, d->color); break;
    case KIV_LOADER_PULSE: draw_pulse(ctx, centre, e, d->t, d->color, alpha); break;
    case KIV_LOADER_ORBIT: draw_orbit(ctx, centre, e, omega, d->color, alpha); break;
    case KIV_LOADER_GRID: draw_grid(ctx, centre, e, omega, d->color, alpha); break;
    // An unknown style keeps its square space in the layout but paints nothing.
    default: break;
    }
}

} // extern "C"
