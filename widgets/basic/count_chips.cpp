// Counted toggle chips: a row of pill chips with an icon and a count each, for votes
// and reactions. Turning a chip on adds one to its count, turning it off takes one
// away; the count rolls like an odometer and the icon pops when a chip turns on.
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr float kRowGap = 6.0f;
constexpr float kChipHeight = 30.0f;
constexpr float kChipPadLeft = 10.0f, kChipPadRight = 11.0f;
constexpr float kChipGap = 6.0f;
constexpr float kChipRadius = 15.0f;
constexpr float kIconSize = 14.0f;
constexpr float kCountHeight = 18.0f;  // the count box clips the rolling numbers to this
constexpr float kRollTravel = 14.0f;   // px a number slides in or out
constexpr float kRollSmooth = 0.2f;
constexpr float kBumpPeak = 1.18f;     // the icon's scale when a chip turns on
constexpr float kBumpPeriod = 0.35f, kBumpBounce = 0.35f;
constexpr float kHoverBase = 0.06f;    // a hovered chip's step from the surface toward the foreground
constexpr float kOnTintLight = 0.1f, kOnTintDark = 0.18f; // an on chip's step from the surface toward the accent
constexpr float kOnBorderAlpha = 0.55f;

static_assert(sizeof(kiv_count_chip_state) == 32, "a chip's block is 32 bytes");

struct chip_colors {
    kiv_color background, border, icon, count;
};

chip_colors chip_colors_of(const kiv_ctx* ctx, float on_fade, bool hovered) {
    auto slot = [ctx](int32_t n) { return kiv_palette_get(ctx, n); };
    const kiv_color fg = slot(KIV_PAL_FOREGROUND);
    const kiv_color surface = slot(KIV_PAL_SURFACE);
    const kiv_color accent = kiv_theme_accent(ctx) == 0 ? fg : slot(KIV_PAL_ACCENT);
    const kiv_color base = hovered ? kiv_color_mix(surface, fg, kHoverBase) : surface;
    const float tint = kiv_theme_dark(ctx) == 1 ? kOnTintDark : kOnTintLight;
    chip_colors c;
    c.background = kiv_color_mix(base, kiv_color_mix(surface, accent, tint), on_fade);
    c.border = kiv_color_mix(slot(KIV_PAL_BORDER), kiv_color_scale_alpha(accent, kOnBorderAlpha), on_fade);
    // The on tint is faint; the content tells on from off: muted when off, at least 3:1
    // from the foreground an on chip's count takes (secondary text was under 2:1 dark).
    c.icon = kiv_color_mix(slot(KIV_PAL_TEXT_MUTED), accent, on_fade);
    c.count = kiv_color_mix(slot(KIV_PAL_TEXT_MUTED), fg, on_fade);
    return c;
}

// Flips a chip: on adds one (the count stays at the i32 maximum), off takes one away;
// neither leaves the count below 0.
void toggle(kiv_count_chip* chip, kiv_count_chip_state* st) {
    if (chip->on) {
        chip->on = 0;
        chip->count = chip->count > 0 ? chip->count - 1 : 0;
        return;
    }
    chip->on = 1;
    chip->count = chip->count < 0 ? 0 : (chip->count < INT32_MAX ? chip->count + 1 : INT32_MAX);
    st->bump.position = kBumpPeak;
}

// One number of the count box, slid by `offset` and faded to `opacity`.
void push_number(kiv_ctx* ctx, int32_t value, float size, kiv_color color, float offset, float opacity) {
    const char* text = kiv_arena_printf(ctx, "%d", value);
    const int32_t index = kiv_item_text_medium(ctx, text, -1, size, color, 0);
    kiv_item* it = kiv_item_at(ctx, index);
    it->flags |= KIV_ITEM_TABULAR;
    it->line_height = 1.2f;
    it->offset_y = offset;
    it->opacity = fmaxf(0.001f, opacity);
}

float number_width(kiv_ctx* ctx, int32_t value, float size) {
    return kiv_widget_text_width(ctx, KIV_FONT_MEDIUM, size, kiv_arena_printf(ctx, "%d", value), -1, 1);
}

// The count box: the old number leaves and the new one comes in while the roll runs.
void push_count(kiv_ctx* ctx, const kiv_count_chip_state* st, kiv_color color) {
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm);
    const bool rolling = st->roll < 1.0f;
    float width = number_width(ctx, st->shown, size);
    if (rolling) width = fmaxf(width, number_width(ctx, st->previous, size));
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_STACK,
                      .align = KIV_ALIGN_CENTER,
                      .justify = KIV_JUSTIFY_CENTER,
                      .width = kiv_fixed(width),
                      .height = kiv_fixed(kCountHeight),
                      .flags = KIV_ITEM_CLIP});
    const float dir = (float)st->direction;
    if (rolling) push_number(ctx, st->previous, size, color, -kRollTravel * dir * st->roll, 1.0f - st->roll);
    push_number(ctx, st->shown, size, color, kRollTravel * dir * (1.0f - st->roll), st->roll);
    kiv_item_parent_pop(ctx);
}

// One chip; true when it was toggled.
bool push_chip(kiv_ctx* ctx, uint32_t cid, kiv_count_chip* chip) {
    kiv_count_chip_state* st = kiv_kit_state_of<kiv_count_chip_state>(ctx, cid);
    if (!st->initialised) {
        st->shown = st->previous = chip->count;
        st->roll = 1.0f;
        st->bump.position = 1.0f;
        st->on_fade = chip->on ? 1.0f : 0.0f;
        st->initialised = 1;
    }
    kiv_interaction in;
    kiv_input_interact(&in, ctx, cid);
    if (in.clicked) toggle(chip, st);
    if (st->shown != chip->count) {
        st->previous = st->shown;
        st->shown = chip->count;
        st->roll = 0.0f;
        st->direction = chip->count > st->previous ? 1 : -1;
    }
    kiv_anim_smooth(ctx, &st->roll, 1.0f, kRollSmooth);
    kiv_anim_smooth(ctx, &st->on_fade, chip->on ? 1.0f : 0.0f, kiv_smooth_select);
    kiv_anim_spring_unit(ctx, &st->bump, kBumpPeriod, kBumpBounce);

    const chip_colors c = chip_colors_of(ctx, st->on_fade, in.hovered != 0);
    const int32_t index = kiv_kit_box(ctx, cid,
                                      {.dir = KIV_ROW,
                                       .align = KIV_ALIGN_CENTER,
                                       .gap = kChipGap,
                                       .pad = {.right = kChipPadRight, .left = kChipPadLeft},
                                       .height = kiv_fixed(kChipHeight),
                                       .fill = c.background,
                                       .border = 1.0f,
                                       .border_color = c.border,
                                       .radius = kChipRadius,
                                       .flags = KIV_ITEM_HIT | kiv_item_clickable});
    kiv_kit_cursor(ctx, cid, kiv_is_disabled(ctx) != 0, in.hovered, KIV_CURSOR_HAND);

    kiv_item_parent_push(ctx, index);
    int32_t bumped = index;
    if (chip->icon) {
        kiv_icon_glyph(ctx, chip->icon, kIconSize, c.icon);
        bumped = kiv_kit_item_count(ctx) - 1;
    }
    kiv_item_at(ctx, bumped)->scale = st->bump.position;
    push_count(ctx, st, c.count);
    kiv_item_parent_pop(ctx);

    if (kiv_focus_visible_of(ctx, cid)) kiv_item_focus_ring(ctx, index, 1.0f);
    return in.clicked != 0;
}

} // namespace

extern "C" {

int32_t kiv_count_chips(kiv_ctx* ctx, const char* label, kiv_count_chip* chips, int32_t count) {
    if (!ctx) return -1;
    const int32_t n = chips && count > 0 ? count : 0;
    const uint32_t id = kiv_id_hash(ctx, label);
    const int32_t index = kiv_kit_box_open(ctx, id, {.dir = KIV_ROW, .align_self = KIV_ALIGN_NATURAL, .gap = kRowGap});
    int32_t toggled = -1;
    for (int32_t i = 0; i < n; i++)
        if (push_chip(ctx, kiv_id_hash_int(id, i), &chips[i])) toggled = i;
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, id, index);
    return toggled;
}

} // extern "C"
