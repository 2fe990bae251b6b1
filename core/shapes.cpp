// Rectangles, shadows, focus rings and images: the primitives widgets use most. Each
// takes logical units and colours that may be palette tokens and becomes one quad
// (or a few under clips) through kiv_draw_box.
#include "color_internal.h"

#include <math.h>

namespace {

constexpr kiv_color kFocusRingToken = KIV_COLOR_TOKEN(28);
constexpr int32_t kElevationLevels = 3;
constexpr kiv_color kOpaqueWhite = 0xFFFFFFFFu;
constexpr float kFocusRingGap = 3.0f;   // logical pixels between a rectangle and its ring
constexpr float kFocusRingWidth = 2.0f; // logical pixels
constexpr int32_t kRimPasses = 10;
constexpr float kRimBandMax = 60.0f; // logical pixels of the rim highlight's top band
constexpr int32_t kSheenPasses = 8;
constexpr float kSheenBand = 0.42f; // of the height

uint32_t alpha_of(kiv_color c) { return c >> 24; }

kiv_color with_alpha(kiv_color c, int32_t alpha) {
    if (alpha < 0) alpha = 0;
    if (alpha > 255) alpha = 255;
    return (c & 0x00FFFFFFu) | ((uint32_t)alpha << 24);
}

// Shrinks a rectangle (logical) to the clip of the box drawing it where it reaches past
// that clip; whether it did. A clip edge on the window's own edge is left alone: a page
// keeps its controls off it. The clip is kept in device pixels after the transform, so
// it is taken back.
bool focus_ring_inside_clip(const kiv_ctx* ctx, kiv_rect* r) {
    const kiv_clip_stack& cs = ctx->draw.clip;
    const float* c = cs.rects[cs.depth - 1];
    const float* window = cs.rects[0];
    const kiv_transform* t = kiv_draw_top_transform(ctx);
    const float k = ctx->scale * t->scale;
    if (!(k > 0.0f) || !(c[2] > 0.0f) || !(c[3] > 0.0f)) return false;
    const float x0 = c[0] > window[0] ? (c[0] - t->offset_x) / k : -1e30f;
    const float y0 = c[1] > window[1] ? (c[1] - t->offset_y) / k : -1e30f;
    const float x1 = c[0] + c[2] < window[0] + window[2] ? (c[0] + c[2] - t->offset_x) / k : 1e30f;
    const float y1 = c[1] + c[3] < window[1] + window[3] ? (c[1] + c[3] - t->offset_y) / k : 1e30f;
    const float left = fmaxf(r->x, x0), top = fmaxf(r->y, y0);
    const float right = fminf(r->x + r->w, x1), bottom = fminf(r->y + r->h, y1);
    if (left == r->x && top == r->y && right == r->x + r->w && bottom == r->y + r->h) return false;
    if (!(right > left) || !(bottom > top)) return false; // wholly outside: nothing shows anyway
    *r = kiv_rect{left, top, right - left, bottom - top};
    return true;
}

// A mode-1 box over the rectangle: corner colours, border colour and param in pixels.
void rect_box(kiv_ctx* ctx, kiv_rect r, const float* radii, const kiv_color* colors, kiv_color border,
              float param) {
    const float s = ctx->scale;
    float rr[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (radii)
        for (int i = 0; i < 4; i++) rr[i] = radii[i] * s;
    kiv_draw_box_fill(ctx, (r.x + r.w * 0.5f) * s, (r.y + r.h * 0.5f) * s, r.w * 0.5f * s, r.h * 0.5f * s, rr, param,
                      colors, border);
}

// Overlapping white rings, each clipped to a taller top band, so the light is
// strongest at the top edge and fades downward.
void banded_rings(kiv_ctx* ctx, kiv_rect r, const float* radii, int32_t passes, float band, kiv_color ring) {
    if (alpha_of(ring) == 0) return;
    for (int32_t i = 1; i <= passes; i++) {
        kiv_draw_push_clip(ctx, kiv_rect{r.x - 1.0f, r.y - 1.0f, r.w + 2.0f, (float)i * band / (float)passes + 1.0f});
        kiv_draw_rect_border(ctx, r, radii, 0, ring, 1.0f);
        kiv_draw_pop_clip(ctx);
    }
}

} // namespace

extern "C" {

void kiv_draw_rect(kiv_ctx* ctx, kiv_rect r, const float* radii, kiv_color color) {
    color = kiv_color_resolved(ctx, color);
    if (alpha_of(color) == 0 || !(r.w > 0.0f) || !(r.h > 0.0f)) return;
    const kiv_color colors[4] = {color, color, color, color};
    rect_box(ctx, r, radii, colors, 0, 0.0f);
}

void kiv_draw_rect_border(kiv_ctx* ctx, kiv_rect r, const float* radii, kiv_color fill, kiv_color border,
                          float border_width) {
    fill = kiv_color_resolved(ctx, fill);
    border = kiv_color_resolved(ctx, border);
    if (!(r.w > 0.0f) || !(r.h > 0.0f)) return;
    if (border_width > 0.0f && alpha_of(border) != 0) {
        const kiv_color colors[4] = {fill, fill, fill, fill};
        rect_box(ctx, r, radii, colors, border, fmaxf(border_width * ctx->scale, 1.0f));
        return;
    }
    kiv_draw_rect(ctx, r, radii, fill);
}

void kiv_draw_rect_stroke(kiv_ctx* ctx, kiv_rect r, const float* radii, kiv_color fill, kiv_color border,
                          float border_width) {
    kiv_draw_rect_border(ctx, r, radii, fill, border, border_width);
}

void kiv_draw_rect_hairline(kiv_ctx* ctx, kiv_rect r, const float* radii, kiv_color fill, kiv_color border) {
    kiv_draw_rect_border(ctx, r, radii, fill, border, 1.0f);
}

void kiv_draw_rect_vgradient(kiv_ctx* ctx, kiv_rect r, const float* radii, kiv_color top, kiv_color bottom) {
    top = kiv_color_resolve(ctx, top);
    bottom = kiv_color_resolve(ctx, bottom);
    if (!(r.w > 0.0f) || !(r.h > 0.0f)) return;
    const kiv_color colors[4] = {top, top, bottom, bottom};
    rect_box(ctx, r, radii, colors, 0, 0.0f);
}

void kiv_draw_shadow(kiv_ctx* ctx, kiv_rect r, const float* radii, float blur, float spread, float offset_x,
                     float offset_y, kiv_color color) {
    color = kiv_color_resolve(ctx, color);
    if (alpha_of(color) == 0) return;
    const float s = ctx->scale;
    const float half_w = (r.w * 0.5f + spread) * s, half_h = (r.h * 0.5f + spread) * s;
    if (!(half_w > 0.0f) || !(half_h > 0.0f)) return;
    float rr[4];
    for (int i = 0; i < 4; i++) rr[i] = ((radii ? radii[i] : 0.0f) + spread) * s;
    const float sigma = fmaxf(0.5f, blur * 0.5f) * s;
    const kiv_color colors[4] = {color, color, color, color};
    // The quad reaches three standard deviations past the shadow box.
    kiv_draw_box(ctx, (r.x + r.w * 0.5f + offset_x) * s, (r.y + r.h * 0.5f + offset_y) * s, half_w, half_h,
                 3.0f * sigma, rr, sigma, KIV_VERTEX_MODE_SHADOW, colors, 0, 0, nullptr);
}

void kiv_draw_elevation(kiv_ctx* ctx, kiv_rect r, const float* radii, int32_t level, float strength) {
    if (level == 0 || !(strength > 0.0f)) return;
    if (level < 1 || level > kElevationLevels) level = kElevationLevels;
    const kiv_shadow_layer* layers = ctx->theme.live.elevation[level - 1];
    // The outer (second) layer first, the tighter one over it.
    for (int i = 1; i >= 0; i--) {
        const kiv_shadow_layer& l = layers[i];
        if (!(l.alpha > 0.0f)) continue;
        // A strength above 1 saturates the alpha byte instead of wrapping it.
        const float a = l.alpha * 255.0f * strength;
        const int32_t alpha = a >= 255.0f ? 255 : (int32_t)a;
        if (alpha == 0) continue;
        kiv_draw_shadow(ctx, r, radii, l.blur, l.spread, 0.0f, l.offset_y, with_alpha(0, alpha));
    }
}

void kiv_draw_focus_ring(kiv_ctx* ctx, kiv_rect r, const float* radii, float strength) {
    if (!(strength > 0.01f)) return;
    const kiv_color slot = kiv_color_resolve(ctx, kFocusRingToken);
    const kiv_color ring = with_alpha(slot, (int32_t)((float)alpha_of(slot) * strength + 0.5f));
    const float g = kFocusRingGap;
    kiv_rect around = {r.x - g, r.y - g, r.w + 2 * g, r.h + 2 * g};
    // A ring the clip would cut (a row that fills its list box) is drawn whole inside
    // the clip instead, on the box's own corners.
    const bool inset = focus_ring_inside_clip(ctx, &around);
    float rr[4];
    for (int i = 0; i < 4; i++) rr[i] = (radii ? radii[i] : 0.0f) + (inset ? 0.0f : g);
    kiv_draw_rect_border(ctx, around, rr, 0, ring, kFocusRingWidth);
}

void kiv_draw_image(kiv_ctx* ctx, uint64_t texture, kiv_rect r, float u, float v, float du, float dv,
                    const float* radii, kiv_color tint) {
    tint = kiv_color_resolve(ctx, tint);
    if (alpha_of(tint) == 0) tint = kOpaqueWhite;
    if (texture == 0 || !(r.w > 0.0f) || !(r.h > 0.0f)) return;
    const float s = ctx->scale;
    float rr[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (radii)
        for (int i = 0; i < 4; i++) rr[i] = radii[i] * s;
    const kiv_color colors[4] = {tint, tint, tint, tint};
    const float uv[4] = {u, v, u + du, v + dv};
    kiv_draw_box(ctx, (r.x + r.w * 0.5f) * s, (r.y + r.h * 0.5f) * s, r.w * 0.5f * s, r.h * 0.5f * s, 0.0f, rr, 0.0f,
                 KIV_VERTEX_MODE_IMAGE, colors, tint, texture, uv);
}

void kiv_draw_rim_highlight(kiv_ctx* ctx, kiv_rect r, const float* radii, float strength) {
    if (r.w < 4.0f || r.h < 4.0f || !(strength > 0.0f)) return;
    const kiv_color ring = with_alpha(kOpaqueWhite, (int32_t)(strength * 255.0f / (float)kRimPasses + 0.5f));
    banded_rings(ctx, r, radii, kRimPasses, fminf(r.h * 0.5f, kRimBandMax), ring);
}

void kiv_draw_sheen(kiv_ctx* ctx, kiv_rect r, const float* radii, float strength) {
    if (r.w < 2.0f || r.h < 2.0f || !(strength > 0.0f)) return;
    const kiv_color ring = with_alpha(kOpaqueWhite, (int32_t)(strength * 40.8f / (float)kSheenPasses + 0.5f));
    banded_rings(ctx, r, radii, kSheenPasses, kSheenBand * r.h, ring);
}

void kiv_item_focus_ring_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    if (!data) return;
    kiv_draw_focus_ring(ctx, kiv_rect{item->x, item->y, item->w, item->h}, item->radii, *(const float*)data);
}

void kiv_item_sheen_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const float strength = data ? *(const float*)data : 1.0f;
    kiv_draw_sheen(ctx, kiv_rect{item->x, item->y, item->w, item->h}, item->radii, strength);
}

} // extern "C"
