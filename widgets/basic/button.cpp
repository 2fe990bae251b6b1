// Buttons: one body builds every text and icon button of the toolkit. It reads the
// interaction with its hover, press and focus amounts, pushes one row item in the
// variant's colours and puts the spinner, icons and label inside it. The model every
// widget copies (docs/widgets.md).
#include "widgets/basic/internal.h"
#include "widgets/kit.h"

#include <math.h>

namespace {

// The button's block: created while it is touched, its amounts smoothed by the kit.
constexpr kiv_kit_spec kSpec = {
    .flags = KIV_INTERACT_FOCUSABLE,
    .keep = KIV_KIT_KEEP_HOVERED | KIV_KIT_KEEP_HELD | KIV_KIT_KEEP_FOCUSED,
    .size = sizeof(kiv_button_state),
    .hover_at = offsetof(kiv_button_state, hover),
    .focus_at = offsetof(kiv_button_state, focus),
    .press_at = offsetof(kiv_button_state, press),
    .pressed = kiv_press_scale,
    .amounts_only = 1,
};

// A size class: height, label size (before the text scale), icon size, side padding.
struct size_class {
    float height, label, icon, pad;
};

size_class class_of(const kiv_ctx* ctx, int32_t size) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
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
    return icon_button || kiv_kit_button_group_depth(ctx) > 0 ? KIV_BUTTON_GHOST : KIV_BUTTON_SECONDARY;
}

// Spinner, icons and label inside the button item; `shown` is the label's display
// length when the caller has it, else negative.
void push_content(kiv_ctx* ctx, uint32_t id, const char* label, int32_t shown, const char* icon,
                  const kiv_button_options& o, const size_class& sc, kiv_color content) {
    if (o.loading) {
        kiv_item_spinner(ctx, sc.icon - 2.0f, content);
        if (icon) return;
    } else if (icon) {
        kiv_icon_glyph(ctx, icon, sc.icon, content);
        return;
    } else if (o.icon) {
        kiv_icon_crossfade(ctx, id ^ kiv_salt_button_icon_fade, o.icon, sc.icon, content);
    }
    if (shown < 0) shown = kiv_label_display_len(label);
    if (shown > 0) kiv_text_label_shown(ctx, label, shown, KIV_FONT_MEDIUM, kiv_text_scaled(ctx, sc.label), content);
    if (o.icon_right) kiv_icon_glyph(ctx, o.icon_right, sc.icon, content);
}

// A link under the keyboard focus: its underline and its focus ring.
struct link_look {
    kiv_underline* underline;
    float focus;
};

void link_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const link_look* look = (const link_look*)data;
    kiv_item_underline_draw(ctx, item, look->underline);
    kiv_draw_focus_ring(ctx, kiv_rect{item->x, item->y, item->w, item->h}, item->radii, look->focus);
}

// The colours of a variant, worked out from the live palette.
kiv_button_colors colors_of(kiv_ctx* ctx, int32_t variant, bool selected) {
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

} // namespace

extern "C" {

kiv_button_colors kiv_button_colors_get(kiv_ctx* ctx, int32_t variant, int selected) {
    if (variant < KIV_BUTTON_DEFAULT || variant > KIV_BUTTON_LINK) return colors_of(ctx, variant, selected != 0);
    kiv_button_colors_memo* m = kiv_kit_button_colors_memo(ctx);
    const uint16_t bit = (uint16_t)(1u << (2 * variant + (selected != 0)));
    kiv_button_colors* entry = &m->colors[variant][selected != 0];
    if (!(m->known & bit)) {
        *entry = colors_of(ctx, variant, selected != 0);
        m->known |= bit;
    }
    return *entry;
}

} // extern "C"

namespace {

int button(kiv_ctx* ctx, uint32_t id, const char* label, int32_t shown, const char* icon,
           const kiv_button_options* options) {
    static constexpr kiv_button_options kNoOptions = {};
    const kiv_button_options& o = options ? *options : kNoOptions;

    kiv_kit_spec spec = kSpec;
    spec.disabled = o.disabled;
    // A loading button cannot be pressed, so Tab passes it by.
    if (o.loading) spec.flags &= ~KIV_INTERACT_FOCUSABLE;
    const kiv_kit_control c = kiv_kit_read(ctx, id, spec);

    const int32_t variant = resolve_variant(ctx, o.variant, icon != nullptr);
    const kiv_button_colors colors = kiv_button_colors_get(ctx, variant, o.selected);
    const kiv_color content = o.color != 0 ? kiv_color_resolve(ctx, o.color) : colors.fg;

    size_class sc = class_of(ctx, o.size);
    if (variant == KIV_BUTTON_LINK) sc.pad = 2.0f;

    const int32_t index = kiv_item_push(ctx, id);
    const kiv_kit_look look = {
        .height = sc.height,
        .pad_x = icon ? 0.0f : sc.pad,
        .radius = kiv_kit_radius(ctx, sc.height),
        .fill = colors.bg,
        .fill_hover = colors.bg_hover,
        .fill_held = colors.bg_active,
        .border = colors.border,
        .border_hover = colors.border_hover,
    };
    kiv_item* it = kiv_kit_control_item(ctx, index, look, c.hover, c.in.held, c.disabled);
    it->dir = KIV_ROW;
    it->align = KIV_ALIGN_CENTER;
    it->justify = KIV_JUSTIFY_CENTER;
    it->gap = 6.0f;
    if (icon) it->width = kiv_fixed(sc.height);
    if (o.full_width) {
        it->width = kiv_grow;
        it->align_self = KIV_ALIGN_STRETCH;
    } else if (o.width.mode != KIV_SIZE_FIT) {
        it->width = o.width;
    } else {
        it->align_self = KIV_ALIGN_NATURAL;
    }
    it->scale = c.press;
    if (!c.disabled && (variant == KIV_BUTTON_PRIMARY || variant == KIV_BUTTON_DANGER)) {
        float* sheen = kiv_frame_record<float>(ctx);
        *sheen = c.in.held ? 0.2f : 0.55f;
        kiv_item_attach_draw(ctx, index, kiv_item_sheen_draw, sheen, false);
    }
    kiv_kit_cursor(ctx, id, c.disabled, c.in.hovered, KIV_CURSOR_HAND);

    kiv_item_parent_push(ctx, index);
    push_content(ctx, id, label, shown, icon, o, sc, content);
    kiv_item_parent_pop(ctx);

    if (variant == KIV_BUTTON_LINK) {
        kiv_underline* line = kiv_frame_record<kiv_underline>(ctx);
        line->amount = c.hover;
        line->color = content;
        kiv_item_attach_draw(ctx, index, kiv_item_underline_draw, line, true);
        // The underline only follows the pointer; the keyboard focus needs its ring too.
        if (c.focus > 0.0f) {
            link_look* look = kiv_frame_record<link_look>(ctx);
            look->underline = line;
            look->focus = c.focus;
            kiv_item_attach_draw(ctx, index, link_draw, look, true);
        }
    } else if (c.focus > 0.0f) {
        kiv_item_focus_ring(ctx, index, c.focus);
    }

    kiv_kit_set_last(ctx, id, index);
    if (o.tooltip) {
        if (o.shortcut)
            kiv_tooltip(ctx, kiv_arena_printf(ctx, "%s  \xC2\xB7  %s", o.tooltip, o.shortcut));
        else
            kiv_tooltip(ctx, o.tooltip);
    }
    return c.in.clicked && !c.disabled && !o.loading;
}

} // namespace

extern "C" {

int kiv_button_with_id(kiv_ctx* ctx, uint32_t id, const char* label, const char* icon,
                       const kiv_button_options* options) {
    return button(ctx, id, label, -1, icon, options);
}

int kiv_button(kiv_ctx* ctx, const char* label, const kiv_button_options* options) {
    int32_t shown;
    const uint32_t id = kiv_id_hash_shown(ctx, label, &shown);
    return button(ctx, id, label, shown, nullptr, options);
}

int kiv_icon_button(kiv_ctx* ctx, const char* icon, const kiv_button_options* options) {
    return kiv_button_with_id(ctx, kiv_kit_icon_button_id(ctx, icon, options ? options->tooltip : nullptr), nullptr,
                              icon, options);
}

int kiv_icon_button_with_id(kiv_ctx* ctx, uint32_t id, const char* icon, const kiv_button_options* options) {
    return kiv_button_with_id(ctx, id, nullptr, icon, options);
}

} // extern "C"
