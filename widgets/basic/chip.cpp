// Chips: small pills that toggle a caller's flag, or act as buttons without one. A
// click flips the flag before anything is drawn, so the new state shows at once.
#include "widgets/kit.h"

#include <math.h>

namespace {

// Builds a pill from one id: the kit spec reads input and eases hover, focus and press in a
// chip_state block, then the item tree is pushed from those amounts. The caller's flag holds the
// truth, and the block holds just how far the look has moved toward it. The input has to be read
// before the items are pushed, since colours, icon and scale depend on the result.
constexpr const char* kChipIconCheck = KIV_ICON_CHECK;

struct chip_state {
    float hover;
    float selected; // 0..1 toward the selected look
    float focus;
    kiv_spring press;
};

// The offsets tell the kit where its amounts live in chip_state; `selected` has none, so kiv_chip
// eases it itself.
constexpr kiv_kit_spec kChipSpec = {
    .flags = KIV_INTERACT_FOCUSABLE,
    .keep = KIV_KIT_KEEP_HOVERED | KIV_KIT_KEEP_HELD | KIV_KIT_KEEP_FOCUSED,
    .size = sizeof(chip_state),
    .hover_at = offsetof(chip_state, hover),
    .focus_at = offsetof(chip_state, focus),
    .press_at = offsetof(chip_state, press),
    .pressed = kiv_press_scale,
};

constexpr float kHeight = 30.0f;

} // namespace

extern "C" {

int kiv_chip(kiv_ctx* ctx, const char* label, bool* selected, const kiv_chip_options* options) {
    kiv_chip_options o = kiv_kit_options(options);
    // Other widgets hash the bare label, so the salt keeps a chip's state apart from theirs.
    const uint32_t id = kiv_id_hash(ctx, label) ^ kiv_salt_chip_state;

    // A selected chip keeps its block, so its look stays selected while it rests; one
    // that appears selected shows so at once.
    if (selected && *selected) {
        bool fresh = false;
        chip_state* st = (chip_state*)kiv_kit_state(ctx, id, sizeof(chip_state), true, &fresh);
        if (fresh) {
            st->press.position = 1.0f;
            st->selected = 1.0f;
        }
    }
    kiv_kit_spec spec = kChipSpec;
    spec.disabled = o.disabled;
    const kiv_kit_control c = kiv_kit_read(ctx, id, spec);
    const bool clicked = c.in.clicked && !c.disabled;
    // Without a flag `on` stays false, so a button chip takes neither the check nor the accent
    // look.
    if (clicked && selected) *selected = !*selected;
    const bool on = selected && *selected;
    chip_state* st = (chip_state*)c.state;
    const float amount = kiv_anim_smooth(ctx, &st->selected, on ? 1.0f : 0.0f, kiv_smooth_select);

    const int32_t index = kiv_item_push(ctx, id);
    kiv_item* it = kiv_item_at(ctx, index);
    it->height = kiv_fixed(kHeight);
    it->dir = KIV_ROW;
    it->align = KIV_ALIGN_CENTER;
    it->align_self = KIV_ALIGN_NATURAL;
    it->pad_left = it->pad_right = 12.0f;
    it->gap = 6.0f;
    for (float& r : it->radii) r = 0.5f * kHeight;
    it->border_width = 1.0f;
    it->bg_color = kiv_color_mix(kiv_color_mix(0, kiv_palette_get(ctx, KIV_PAL_HOVER), c.hover), kiv_palette_get(ctx, KIV_PAL_ACCENT_SUBTLE),
                                 amount);
    // The border is 0.35 of the way to the strong colour at rest and 1 under full hover; a hover
    // of 0.5 gives 0.675.
    const float edge = 0.35f + 0.65f * fminf(fmaxf(c.hover, 0.0f), 1.0f);
    it->border_color =
        kiv_color_mix(kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BORDER), kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG), edge),
                      kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_ACCENT), kiv_palette_get(ctx, KIV_PAL_BACKGROUND), 0.45f), amount);
    it->scale = c.press;
    it->flags |= KIV_ITEM_HIT | kiv_item_clickable;
    it->opacity = c.disabled ? kiv_disabled_opacity : 1.0f;
    kiv_kit_cursor(ctx, id, c.disabled, c.in.hovered, KIV_CURSOR_HAND);

    const kiv_color content = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_FOREGROUND), kiv_palette_get(ctx, KIV_PAL_ACCENT_STRONG), amount);
    kiv_item_parent_push(ctx, index);
    // The check takes the place of the caller's icon and follows the flag, not the eased amount.
    if (on)
        kiv_item_icon(ctx, kChipIconCheck, content);
    else if (o.icon)
        kiv_item_icon(ctx, o.icon, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY));
    const int32_t text = kiv_item_text_medium(ctx, label, kiv_label_display_len(label),
                                              kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm + 0.5f), content, 0);
    kiv_item_at(ctx, text)->line_height = 1.3f;
    kiv_item_parent_pop(ctx);

    kiv_item_focus_ring(ctx, index, c.focus);
    kiv_kit_set_last(ctx, id, index);
    return clicked;
}

} // extern "C"
