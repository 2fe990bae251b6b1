// Cards: a surface container with padding and a border, muted or selected, and
// optionally hoverable: then it lifts on hover with its shadow fading in, and acts as
// a large button.
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr float kPadDefault = 24.0f;
constexpr float kGapDefault = 12.0f;
constexpr float kLift = -2.0f;         // px the card rises while hovered
constexpr float kLiftPeriod = 0.4f;    // seconds
constexpr float kLiftBounce = 0.0f;

// A hoverable card's block, at its id.
struct card_state {
    float hover;
    kiv_spring lift;
};

// The card's id: its name, else for a hoverable card its place in the frame's item
// order; a plain card without a name is anonymous.
uint32_t card_id(kiv_ctx* ctx, const kiv_card_options& o) {
    if (o.id) return kiv_id_hash(ctx, o.id);
    if (!o.hoverable) return 0;
    const uint32_t seed = kiv_fnv_basis ^ ((uint32_t)kiv_kit_item_count(ctx) * kiv_salt_card_anon_step);
    return kiv_id_mix(seed, kiv_subid_card_anon, (int64_t)sizeof kiv_subid_card_anon - 1);
}

} // namespace

extern "C" {

int kiv_card_begin(kiv_ctx* ctx, const kiv_card_options* options) {
    kiv_card_options o = kiv_kit_options(options);
    const uint32_t id = card_id(ctx, o);

    kiv_interaction in;
    memset(&in, 0, sizeof in);
    float hover = 0.0f, lift = 0.0f;
    if (o.hoverable) {
        kiv_input_interact_ex(&in, ctx, id, KIV_INTERACT_FOCUSABLE);
        card_state* st = kiv_kit_state_of<card_state>(ctx, id);
        hover = kiv_kit_fade(ctx, &st->hover, in.hovered);
        lift = kiv_anim_spring(ctx, &st->lift, in.hovered ? kLift : 0.0f, kLiftPeriod, kLiftBounce);
    }

    const float pad = o.pad > 0.0f ? o.pad : kPadDefault;
    const int32_t index = kiv_item_push(ctx, id);
    kiv_item* it = kiv_item_at(ctx, index);
    it->pad_top = it->pad_bottom = o.pad_y > 0.0f ? o.pad_y : pad;
    it->pad_left = it->pad_right = o.pad_x > 0.0f ? o.pad_x : pad;
    it->gap = o.gap > 0.0f ? o.gap : kGapDefault;
    it->dir = (uint8_t)o.dir;
    it->align = (uint8_t)o.align;
    it->width = o.width;
    it->height = o.height;
    if (o.min_width > 0.0f) it->min_width = o.min_width;
    if (o.max_width > 0.0f) it->max_width = o.max_width;
    if (o.wrap && o.dir == KIV_ROW) it->flags |= KIV_ITEM_WRAP;
    for (float& r : it->radii) r = kiv_kit_metrics(ctx).radius_surface;

    auto slot = [ctx](int32_t n) { return kiv_palette_get(ctx, n); };
    if (o.muted) {
        it->bg_color = slot(KIV_PAL_SURFACE_MUTED);
    } else {
        it->bg_color = slot(KIV_PAL_SURFACE);
        it->border_width = 1.0f;
        it->border_color = o.selected ? slot(KIV_PAL_ACCENT)
                                      : kiv_color_mix(slot(KIV_PAL_BORDER), slot(KIV_PAL_BORDER_STRONG), hover);
    }
    if (o.hoverable) {
        it->elevation = KIV_ELEVATION_RAISED;
        it->elevation_strength = hover;
        it->offset_y = lift;
        it->flags |= KIV_ITEM_HIT | kiv_item_clickable;
        kiv_kit_cursor(ctx, id, kiv_is_disabled(ctx) != 0, in.hovered, KIV_CURSOR_HAND);
    }

    kiv_item_parent_push(ctx, index);
    if (id != 0) kiv_kit_set_last(ctx, id, index);
    return o.hoverable && in.clicked;
}

} // extern "C"
