// The knob of the creative sliders and the step slider's track: drawing only, from the
// rectangle the layout gave and the record the slider filled.
#include "widgets/values/internal.h"

#include <math.h>

namespace {

// Two soft shadows under the knob (offset down, blur sigma, quad growth: logical px)
// and their black alphas in the dark and the light theme.
struct ThumbShadow {
    float down, sigma, grow;
    uint32_t alpha_dark, alpha_light;
};
constexpr ThumbShadow kThumbShadows[2] = {{1.0f, 1.0f, 3.0f, 90, 38}, {2.0f, 3.0f, 9.0f, 50, 16}};
constexpr kiv_color kThumbRim = 0x16000000u; // black at alpha 22

constexpr float kTrackInset = 10.0f;   // px from each end of the item
constexpr float kTrackHalf = 2.0f;     // half the track's thickness; also its end caps
constexpr float kDotMinSpacing = 8.0f; // closer dots are left out
constexpr float kThumbSize = 20.0f;
constexpr float kThumbPressShrink = 0.06f;

} // namespace

void kiv_slider_thumb_draw(kiv_ctx* ctx, kiv_rect rect) {
    if (!ctx) return;
    const float s = ctx->scale;
    const float e = rect.w * 0.5f;
    const float cx = (rect.x + e) * s, cy = (rect.y + rect.h * 0.5f) * s;
    const float hw = e * s, hh = rect.h * 0.5f * s;
    const float radii[4] = {hw, hw, hw, hw};
    if (hw > 0.0f && hh > 0.0f) {
        const bool dark = kiv_theme_dark(ctx) != 0;
        for (const ThumbShadow& sh : kThumbShadows) {
            const kiv_color c = (dark ? sh.alpha_dark : sh.alpha_light) << 24;
            const kiv_color colors[4] = {c, c, c, c};
            kiv_draw_box(ctx, cx, cy + sh.down * s, hw, hh, sh.grow * s, radii, sh.sigma * s, KIV_VERTEX_MODE_SHADOW,
                         colors, 0, 0, nullptr);
        }
    }
    if (rect.w > 0.0f && rect.h > 0.0f) {
        const kiv_color body = kiv_color_resolve(ctx, kiv_palette_get(ctx, KIV_PAL_THUMB));
        const kiv_color colors[4] = {body, body, body, body};
        kiv_draw_box(ctx, cx, cy, hw, hh, 1.0f, radii, fmaxf(0.5f * s, 1.0f), KIV_VERTEX_MODE_BOX, colors, kThumbRim, 0,
                     nullptr);
    }
}

void kiv_step_track_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_step_track_data* d = (const kiv_step_track_data*)data;
    if (!ctx || !item || !d) return;
    const bool rtl = item->right_to_left != 0;
    if (d->right_to_left) *d->right_to_left = rtl ? 1 : 0;
    const float x = item->x, w = item->w;
    const float s = x + kTrackInset, end = x + w - kTrackInset;
    if (!(s < end)) return;
    const float len = w - 2.0f * kTrackInset;
    const float cy = item->y + item->h * 0.5f;
    const float v = kiv_clamp01(d->value);
    // Right to left mirrors every x about the item's centre.
    const auto mirror = [&](float px) { return rtl ? 2.0f * x + w - px : px; };
    const float along = s + v * len; // the thumb before mirroring
    const float t = mirror(along);
    const float caps[4] = {kTrackHalf, kTrackHalf, kTrackHalf, kTrackHalf};
    kiv_draw_rect(ctx, kiv_rect{s - kTrackHalf, cy - kTrackHalf, len + 2.0f * kTrackHalf, 2.0f * kTrackHalf}, caps,
                  d->track_color);
    const float fill_w = along - s + kTrackHalf;
    const float fill_x = rtl ? mirror(s - kTrackHalf + fill_w) : s - kTrackHalf;
    kiv_draw_rect(ctx, kiv_rect{fill_x, cy - kTrackHalf, fill_w, 2.0f * kTrackHalf}, caps, d->fill_color);
    if (d->positions >= 2) {
        const float last = (float)(d->positions - 1);
        const float spacing = len / last;
        if (spacing >= kDotMinSpacing) {
            for (int32_t i = 0; i < d->positions; i++) {
                const float px = mirror(s + (float)i * spacing);
                const bool behind = (float)i / last < v - 0.001f;
                const float r = behind ? 2.0f : 3.0f;
                const float radii[4] = {r, r, r, r};
                kiv_draw_rect(ctx, kiv_rect{px - r, cy - r, 2.0f * r, 2.0f * r}, radii,
                              behind ? d->dot_behind : d->dot_ahead);
            }
        }
    }
    const float z = kThumbSize * (1.0f - kThumbPressShrink * d->press_fade);
    const kiv_rect thumb = {t - z * 0.5f, cy - z * 0.5f, z, z};
    kiv_slider_thumb_draw(ctx, thumb);
    const float ring[4] = {z * 0.5f, z * 0.5f, z * 0.5f, z * 0.5f};
    kiv_draw_focus_ring(ctx, thumb, ring, d->focus_fade);
}
