// The spotlight card: a padded card whose soft glow follows the pointer inside it and
// whose border lights up near the pointer; a "beam" may run round the border. Both
// lights are twelve clipped copies of one shape (squares shrinking toward the light),
// not a gradient shader, and frames are asked for only while something moves.
#include "internal.h"

#include <math.h>

namespace {

constexpr float kSpotDefaultPad = 20.0f;
constexpr float kSpotDefaultGap = 10.0f;
constexpr float kSpotGlowMax = 220.0f;        // pixels across the glow, at most
constexpr float kSpotGlowShare = 0.45f;       // of the card's longer side
constexpr float kSpotPointerReach = 120.0f;   // half side of the pointer highlight's largest square
constexpr float kSpotBeamReach = 70.0f;       // of the beam's
constexpr float kSpotBeamSpeed = 140.0f;      // pixels a second along the border
constexpr int32_t kSpotLightSteps = 12;
constexpr double kSpotClockWrap = 10000.0;    // seconds: the beam's clock stays precise in a float

kiv_size_spec card_width(kiv_size_spec w) { return w.mode == KIV_SIZE_FIT ? kiv_grow : w; }

// Twelve outlines of the card, each clipped to a square about the point that shrinks
// step by step, so the outline brightens toward the point.
void lit_outline(kiv_ctx* ctx, const kiv_item* item, kiv_vec2 at, float reach, kiv_color color) {
    const kiv_rect card = {item->x, item->y, item->w, item->h};
    const float width = fmaxf(1.0f, 1.5f * ctx->scale) / ctx->scale; // device pixels to logical
    for (int32_t i = 0; i < kSpotLightSteps; i++) {
        const float half = (1.0f - (float)i / (float)kSpotLightSteps) * reach;
        kiv_draw_push_clip(ctx, kiv_rect{at.x - half, at.y - half, half * 2.0f, half * 2.0f});
        if (card.h > 0.0f) kiv_draw_rect_stroke(ctx, card, item->radii, 0, color, width);
        kiv_draw_pop_clip(ctx);
    }
}

} // namespace

kiv_vec2 kiv_spotlight_beam_point(kiv_rect r, float time) {
    const float perimeter = 2.0f * (r.w + r.h);
    if (!(perimeter > 0.0f)) return kiv_vec2{r.x, r.y};
    const float o = fmodf(kSpotBeamSpeed * time, perimeter);
    if (o < r.w) return kiv_vec2{r.x + o, r.y};
    if (o < r.w + r.h) return kiv_vec2{r.x + r.w, r.y + o - r.w};
    if (o < 2.0f * r.w + r.h) return kiv_vec2{r.x + r.w - (o - r.w - r.h), r.y + r.h};
    return kiv_vec2{r.x, r.y + r.h - (o - 2.0f * r.w - r.h)};
}

void kiv_spotlight_glow_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_spotlight_paint* p = (const kiv_spotlight_paint*)data;
    if (!(p->fade > 0.01f)) return;
    const kiv_item* card = kiv_item_at(ctx, item->parent);
    if (!card) return;
    const float l = fminf(kSpotGlowMax, kSpotGlowShare * fmaxf(card->w, card->h));
    const float share = kiv_theme_dark(ctx) == 1 ? 0.16f : 0.1f;
    const float half = l * 0.5f;
    const float radii[4] = {half, half, half, half};
    kiv_draw_push_clip(ctx, kiv_rect{card->x + 1.0f, card->y + 1.0f, card->w - 2.0f, card->h - 2.0f});
    // kiv_draw_shadow's deviation is half its blur: a blur of 0.6 l is a deviation of 0.3 l.
    kiv_draw_shadow(ctx, kiv_rect{p->cx - half, p->cy - half, l, l}, radii, 0.6f * l, 0.0f, 0.0f, 0.0f,
                    kiv_color_scale_alpha(p->color, p->fade * share));
    kiv_draw_pop_clip(ctx);
}

void kiv_spotlight_border_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_spotlight_paint* p = (const kiv_spotlight_paint*)data;
    const float step = 1.0f / (float)kSpotLightSteps;
    if (p->fade > 0.01f) lit_outline(ctx, item, kiv_vec2{p->cx, p->cy}, kSpotPointerReach, kiv_color_scale_alpha(p->color, p->fade * step));
    if (p->beam) {
        const kiv_vec2 at = kiv_spotlight_beam_point(kiv_rect{item->x, item->y, item->w, item->h}, p->time);
        lit_outline(ctx, item, at, kSpotBeamReach, kiv_color_scale_alpha(p->color, step));
    }
}

extern "C" {

void kiv_spotlight_begin(kiv_ctx* ctx, const char* label, const kiv_spotlight_options* options) {
    const kiv_spotlight_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    const kiv_rect last = kiv_state_rect(ctx, id);
    const kiv_vec2 pointer = ctx->input.pointer;
    const bool hovered = kiv_input_pointer_inside(ctx) && last.w > 0.0f && pointer.x >= last.x &&
                         pointer.x < last.x + last.w && pointer.y >= last.y && pointer.y < last.y + last.h;

    kiv_spotlight_state* st = kiv_kit_state_of<kiv_spotlight_state>(ctx, id);
    kiv_anim_smooth(ctx, &st->fade, hovered ? 1.0f : 0.0f, kiv_smooth_hover);
    if (hovered || !st->centred) {
        st->cx = pointer.x;
        st->cy = pointer.y;
        st->centred = 1;
    }

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const int32_t index = kiv_kit_box(ctx, id,
                                      {.gap = o.gap > 0.0f ? o.gap : kSpotDefaultGap,
                                       .pad = kiv_pad_all(o.pad > 0.0f ? o.pad : kSpotDefaultPad),
                                       .width = card_width(o.width),
                                       .height = o.height,
                                       .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                       .border = 1.0f,
                                       .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                                       .radius = m.radius_panel});
    kiv_spotlight_paint* p = kiv_frame_record<kiv_spotlight_paint>(ctx);
    p->fade = st->fade;
    p->cx = st->cx;
    p->cy = st->cy;
    p->color = kiv_widget_color(ctx, o.color, kiv_kit_accent_or_foreground(ctx));
    p->beam = o.beam && kiv_kit_animations_on(ctx) ? 1 : 0;
    p->time = (float)fmod(kiv_ctx_time(ctx), kSpotClockWrap);
    kiv_item_attach_draw(ctx, index, kiv_spotlight_border_draw, p, true);
    // The beam moves every frame; the glow's fade asks for its own frames while it moves,
    // and a glow at rest under a still pointer needs none.
    if (p->beam) kiv_ctx_request_frame(ctx);

    kiv_item_parent_push(ctx, index);
    kiv_spotlight_node* node = kiv_frame_record<kiv_spotlight_node>(ctx);
    node->overlay = kiv_item_push_overlay_anon(ctx, 0.0f, 0.0f, last.w, last.h);
    kiv_item_attach_draw(ctx, node->overlay, kiv_spotlight_glow_draw, p, false);
    kiv_shell_bars* bars = kiv_shell_bars_get(ctx);
    node->previous = bars->spotlight;
    bars->spotlight = node;
    kiv_kit_set_last(ctx, id, index);
}

void kiv_spotlight_end(kiv_ctx* ctx) {
    kiv_shell_bars* bars = kiv_shell_bars_get(ctx);
    kiv_spotlight_node* node = bars->spotlight;
    if (!node) return;
    bars->spotlight = node->previous;
    kiv_item_parent_pop(ctx);
}

} // extern "C"
