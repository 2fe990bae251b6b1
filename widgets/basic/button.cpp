// Buttons: one body builds every text and icon button of the toolkit. It reads the
// interaction, animates hover, press and focus, pushes one row item in the variant's
// colours and puts the spinner, icons and label inside it.
#include "core/colour_internal.h"
#include "core/layout_internal.h"
#include "internal.h"

#include <math.h>

namespace {

constexpr uint32_t kIconFadeSalt = 0x1c05a9u; // the left icon's cross-fade state
constexpr float kPressedScale = 0.97f;
constexpr float kPressPeriod = 0.26f; // seconds
constexpr float kPressBounce = 0.12f;

// A size class: height, label size (before the text scale), icon size, side padding.
struct size_class {
    float height, label, icon, pad;
};

size_class class_of(const kiv_ctx* ctx, int32_t size) {
    const kiv_metrics& m = ctx->theme.live.metrics;
    switch (size) {
    case KIV_SIZE_SM: return {m.control_sm, m.text_sm, 14.0f, 11.0f};
    case KIV_SIZE_LG: return {m.control_lg, m.text_lg - 1.0f, 18.0f, 18.0f};
    default: return {m.control_md, m.text_body, 16.0f, 14.0f};
    }
}

// Palette slot 5 with its alpha scaled by k.
kiv_color foreground_at(const kiv_ctx* ctx, float k) {
    kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    float a = floorf(k * (float)(fg >> 24) + 0.5f);
    uint32_t alpha = a < 0.0f ? 0u : (a > 255.0f ? 255u : (uint32_t)a);
    return (fg & 0x00FFFFFFu) | (alpha << 24);
}

// Filled variants: the fill, and its hover and press steps toward the background.
kiv_button_colors filled(const kiv_ctx* ctx, kiv_color fill, float hover, float active, kiv_color fg) {
    kiv_color bg = kiv_palette_get(ctx, KIV_PAL_BACKGROUND);
    return {fill, kiv_color_mix(fill, bg, hover), kiv_color_mix(fill, bg, active), fg, 0, 0};
}

int32_t resolve_variant(const kiv_ctx* ctx, int32_t variant, bool icon_button) {
    if (variant != KIV_BUTTON_DEFAULT) return variant;
    return icon_button || ctx->widgets.button_group_depth > 0 ? KIV_BUTTON_GHOST : KIV_BUTTON_SECONDARY;
}

// Spinner, icons and label inside the button item.
void push_content(kiv_ctx* ctx, uint32_t id, const char* label, const char* icon, const kiv_button_options& o,
                  const size_class& sc, kiv_color content) {
    if (o.loading) {
        kiv_item_spinner(ctx, sc.icon - 2.0f, content);
        if (icon) return;
    } else if (icon) {
        kiv_icon_glyph(ctx, icon, sc.icon, content);
        return;
    } else {
        kiv_icon_crossfade(ctx, id ^ kIconFadeSalt, o.icon, sc.icon, content);
    }
    if (kiv_label_display_len(label) > 0)
        kiv_text_label(ctx, label, KIV_FONT_MEDIUM, kiv_text_scaled(ctx, sc.label), content);
    kiv_icon_glyph(ctx, o.icon_right, sc.icon, content);
}

} // namespace

extern "C" {

kiv_button_colors kiv_button_colors_get(kiv_ctx* ctx, int32_t variant, int selected) {
    auto slot = [ctx](int32_t n) { return kiv_palette_get(ctx, n); };
    const bool neutral = kiv_theme_accent(ctx) == 0;
    switch (variant) {
    case KIV_BUTTON_PRIMARY:
        if (neutral) return filled(ctx, slot(KIV_PAL_PRIMARY), 0.14f, 0.06f, slot(KIV_PAL_PRIMARY_FOREGROUND));
        return filled(ctx, slot(KIV_PAL_ACCENT), 0.14f, 0.06f, slot(KIV_PAL_ACCENT_FOREGROUND));
    case KIV_BUTTON_OUTLINE:
        return {0, slot(KIV_PAL_HOVER), slot(KIV_PAL_PRESSED), slot(KIV_PAL_FOREGROUND),
                kiv_color_mix(slot(KIV_PAL_BORDER), slot(KIV_PAL_BORDER_STRONG), 0.35f), slot(KIV_PAL_BORDER_STRONG)};
    case KIV_BUTTON_GHOST:
        if (selected)
            return {slot(KIV_PAL_PRESSED), slot(KIV_PAL_PRESSED), slot(KIV_PAL_PRESSED), slot(KIV_PAL_FOREGROUND), 0, 0};
        return {0, slot(KIV_PAL_HOVER), slot(KIV_PAL_PRESSED), slot(KIV_PAL_FOREGROUND), 0, 0};
    case KIV_BUTTON_DANGER: {
        // On the dark theme's light red fill, a near-black red reads better than white.
        kiv_color fg = kiv_theme_dark(ctx) == 1 ? kiv_rgb_hex(0x1A0A0C) : kiv_rgb_hex(0xFFFFFF);
        return filled(ctx, slot(KIV_PAL_DANGER), 0.12f, 0.05f, fg);
    }
    case KIV_BUTTON_LINK:
        return {0, 0, 0, slot(neutral ? KIV_PAL_FOREGROUND : KIV_PAL_ACCENT_STRONG), 0, 0};
    default: {
        kiv_color bg = selected ? kiv_color_mix(slot(KIV_PAL_PRESSED), slot(KIV_PAL_FOREGROUND), 0.1f)
                                : foreground_at(ctx, 0.065f);
        return {bg, foreground_at(ctx, 0.10f), foreground_at(ctx, 0.13f), slot(KIV_PAL_FOREGROUND), 0, 0};
    }
    }
}

int kiv_button_with_id(kiv_ctx* ctx, uint32_t id, const char* label, const char* icon,
                       const kiv_button_options* options) {
    kiv_button_options o;
    memset(&o, 0, sizeof o);
    if (options) o = *options;

    kiv_interaction in;
    const bool disabled = kiv_widget_interact(&in, ctx, id, o.disabled != 0, KIV_INTERACT_FOCUSABLE);

    bool created;
    kiv_button_state transient = {0.0f, {1.0f, 0.0f}, 0.0f};
    kiv_button_state* st = (kiv_button_state*)kiv_widget_state_block(ctx, id, sizeof(kiv_button_state),
                                                               in.hovered || in.held || in.focused, &created);
    if (!st) st = &transient;
    if (created) st->press.position = 1.0f;

    const int32_t variant = resolve_variant(ctx, o.variant, icon != nullptr);
    const kiv_button_colors colors = kiv_button_colors_get(ctx, variant, o.selected);
    const kiv_color content = o.color != 0 ? kiv_color_resolve(ctx, o.color) : colors.fg;

    const float hover = kiv_anim_smooth(ctx, &st->hover, in.hovered ? 1.0f : 0.0f, kiv_smooth_hover);
    const float focus = kiv_anim_smooth(ctx, &st->focus, in.focus_visible ? 1.0f : 0.0f, kiv_smooth_hover);
    const float press = kiv_anim_spring(ctx, &st->press, in.held ? kPressedScale : 1.0f, kPressPeriod, kPressBounce);

    size_class sc = class_of(ctx, o.size);
    if (variant == KIV_BUTTON_LINK) sc.pad = 2.0f;

    const int32_t index = kiv_item_push(ctx, id);
    kiv_item* it = kiv_item_at(ctx, index);
    it->dir = KIV_ROW;
    it->align = KIV_ALIGN_CENTER;
    it->justify = KIV_JUSTIFY_CENTER;
    it->gap = 6.0f;
    it->height = kiv_size_spec{KIV_SIZE_FIXED, sc.height};
    if (icon)
        it->width = kiv_size_spec{KIV_SIZE_FIXED, sc.height};
    else
        it->pad_left = it->pad_right = sc.pad;
    if (o.full_width) {
        it->width = kiv_size_spec{KIV_SIZE_GROW, 1.0f};
        it->align_self = KIV_ALIGN_STRETCH;
    } else if (o.width.mode != KIV_SIZE_FIT) {
        it->width = o.width;
    } else {
        it->align_self = KIV_ALIGN_NATURAL;
    }
    for (float& r : it->radii) r = fminf(ctx->theme.live.metrics.radius_control, sc.height * 0.5f);
    it->bg_color = in.held ? colors.bg_active : kiv_color_mix(colors.bg, colors.bg_hover, hover);
    if ((colors.border >> 24) != 0) {
        it->border_width = 1.0f;
        it->border_color = kiv_color_mix(colors.border, colors.border_hover, hover);
    }
    it->scale = press;
    it->flags |= KIV_ITEM_HIT | kiv_item_clickable;
    it->opacity = disabled ? kiv_disabled_opacity : 1.0f;
    if (!disabled && (variant == KIV_BUTTON_PRIMARY || variant == KIV_BUTTON_DANGER)) {
        float* sheen = kiv_frame_record<float>(ctx);
        *sheen = in.held ? 0.2f : 0.55f;
        kiv_item_attach_draw(ctx, index, kiv_item_sheen_draw, sheen, false);
    }
    kiv_widget_cursor(ctx, id, disabled, in.hovered);

    kiv_item_parent_push(ctx, index);
    push_content(ctx, id, label, icon, o, sc, content);
    kiv_item_parent_pop(ctx);

    if (variant == KIV_BUTTON_LINK) {
        kiv_underline* line = kiv_frame_record<kiv_underline>(ctx);
        line->amount = hover;
        line->color = content;
        kiv_item_attach_draw(ctx, index, kiv_item_underline_draw, line, true);
    } else {
        kiv_item_focus_ring(ctx, index, focus);
    }

    kiv_widget_set_last(ctx, id, index);
    if (o.tooltip) {
        if (o.shortcut)
            kiv_tooltip(ctx, kiv_arena_printf(ctx, "%s  \xC2\xB7  %s", o.tooltip, o.shortcut));
        else
            kiv_tooltip(ctx, o.tooltip);
    }
    return in.clicked && !disabled && !o.loading;
}

int kiv_button(kiv_ctx* ctx, const char* label, const kiv_button_options* options) {
    return kiv_button_with_id(ctx, kiv_id_hash(ctx, label), label, nullptr, options);
}

int kiv_icon_button(kiv_ctx* ctx, const char* icon, const kiv_button_options* options) {
    uint32_t id = options && options->tooltip && icon ? kiv_id_hash_str(icon, kiv_id_hash(ctx, options->tooltip))
                                                      : kiv_id_hash(ctx, icon);
    return kiv_button_with_id(ctx, id, nullptr, icon, options);
}

int kiv_icon_button_with_id(kiv_ctx* ctx, uint32_t id, const char* icon, const kiv_button_options* options) {
    return kiv_button_with_id(ctx, id, nullptr, icon, options);
}

} // extern "C"
