// Selection helpers for galleries and canvases: a ring around the widget laid out just
// before it, and a floating bar under an anchor that counts the selection, clears it
// and offers actions while anything is selected.
#include "widgets/basic/kiv_buttons.h"
#include "widgets/creative/kiv_creative.h"
#include "widgets/kit.h"
#include "widgets/overlays/kiv_overlays.h"

#include <math.h>

namespace {

constexpr const char* kSelectionClearGlyph = KIV_ICON_X;
constexpr float kRingHalo = 5.0f;     // px the halo reaches past the target
constexpr float kRingHaloWidth = 3.5f;
constexpr float kRingOut = 1.5f;      // px the ring stands outside the target
constexpr float kRingWidth = 1.5f;
constexpr float kRingTagHeight = 18.0f;
constexpr float kRingTagPad = 6.0f;
constexpr float kBarShowPeriod = 0.28f; // s
constexpr float kBarHidePeriod = 0.16f; // s
constexpr float kBarSlide = 10.0f;      // px the bar drops while faded out

void selection_radii(float* out, float r) {
    for (int i = 0; i < 4; i++) out[i] = r;
}

// The selected items of a flags array: bytes are documented as 0 or 1, so any
// non-zero byte counts once (a byte of 255 is one item, not 255).
int32_t selection_flag_count(const uint8_t* flags, int32_t n) {
    int32_t count = 0;
    // The comparison yields 0 or 1, which is what gets added. An n of 0 or less skips the loop and
    // gives 0.
    for (int32_t i = 0; i < n; i++) count += flags[i] != 0;
    return count;
}

// The count chip: the count text and the clear button. Whether the button was clicked.
bool selection_bar_chip(kiv_ctx* ctx, kiv_selection_bar_state* st, const char* format) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const int64_t value = st->count;
    const char* text = format ? kiv_kit_format_ints(ctx, format, &value, 1) : nullptr;
    // Used when the caller gave no format and also when formatting with it returned null.
    if (!text) text = kiv_arena_printf(ctx, "%d selected", (int)st->count);
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = 6.0f,
                      .pad = {.right = 6.0f, .left = 10.0f},
                      .height = kiv_fixed(32.0f),
                      .fill = kiv_palette_get(ctx, KIV_PAL_PRESSED),
                      .radius = 9.0f});
    kiv_kit_text(ctx, text,
                 {.font = KIV_FONT_MEDIUM,
                  .size = kiv_text_scaled(ctx, m.text_body),
                  .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                  .line_height = 1.3f,
                  .flags = KIV_ITEM_TABULAR});
    // Hashed inside the id scope that kiv_selection_bar pushes from its label, which keeps the
    // clear buttons of two bars apart.
    const uint32_t clear_id = kiv_id_hash(ctx, kiv_subid_selection_bar_clear);
    kiv_interaction in;
    kiv_input_interact(&in, ctx, clear_id);
    const float hover = kiv_anim_smooth(ctx, &st->hover, in.hovered ? 1.0f : 0.0f, kiv_smooth_hover);
    const float focus = kiv_anim_smooth(ctx, &st->focus, in.focus_visible ? 1.0f : 0.0f, kiv_smooth_hover);
    const int32_t button = kiv_kit_box_open(ctx, clear_id,
                                            {.dir = KIV_ROW,
                                             .align = KIV_ALIGN_CENTER,
                                             .justify = KIV_JUSTIFY_CENTER,
                                             .width = kiv_fixed(20.0f),
                                             .height = kiv_fixed(20.0f),
                                             .fill = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_HOVER), hover),
                                             .radius = 6.0f,
                                             .flags = KIV_ITEM_HIT});
    kiv_kit_cursor(ctx, clear_id, kiv_is_disabled(ctx), in.hovered, KIV_CURSOR_HAND);
    kiv_item_icon(ctx, kSelectionClearGlyph,
                  kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), kiv_palette_get(ctx, KIV_PAL_FOREGROUND), hover));
    kiv_item_parent_pop(ctx);
    kiv_item_focus_ring(ctx, button, focus);
    // Has to come before the tooltip, which names no target and so belongs to the last widget.
    kiv_kit_set_last(ctx, clear_id, button);
    kiv_tooltip(ctx, "Clear selection");
    kiv_item_parent_pop(ctx);
    // Reports the click even while the bar is fading out; the caller is the one that ignores it
    // then.
    return in.clicked != 0;
}

} // namespace

extern "C" {

// Call it directly after the widget to be marked, before another one is laid out. It only records
// the target and look; the painting happens in kiv_selection_ring_draw.
void kiv_selection_ring(kiv_ctx* ctx, kiv_color color, const kiv_selection_ring_options* options) {
    const kiv_selection_ring_options o = kiv_kit_options(options);
    // Index 0 is the root the frame pushes, never a widget.
    const int32_t target = kiv_kit_last_index(ctx);
    const kiv_item* t = target > 0 ? kiv_item_at(ctx, target) : nullptr;
    if (!t) return;
    // Read before the overlay is pushed, because it is needed at the end to name the target as the
    // last widget again.
    const uint32_t target_id = kiv_last_item_id(ctx);
    kiv_selection_ring_data* d = kiv_frame_record<kiv_selection_ring_data>(ctx);
    // Stores the index, not the rectangle: the draw looks the item up once its position and size
    // are known.
    d->target = target;
    d->color = kiv_widget_color(ctx, color, kiv_kit_accent_or_foreground(ctx));
    d->text_color = kiv_color_readable_on(kiv_color_r(d->color), kiv_color_g(d->color), kiv_color_b(d->color));
    // A radius of 0 or less means taking over the target's first corner, which is then used for
    // all four.
    d->radius = o.radius > 0.0f ? o.radius : t->radii[0];
    // Copied because the draw happens after this call, when the caller's string may be gone. An
    // empty name becomes null, which leaves out the name tag.
    d->name = o.name && o.name[0] ? kiv_arena_strdup(ctx, o.name) : nullptr;
    const int32_t overlay = kiv_kit_overlay_above(ctx, 0, target, 0.0f, 0.0f, 0.0f, 0.0f);
    if (kiv_item_at(ctx, overlay)) {
        kiv_item_attach_draw(ctx, overlay, kiv_selection_ring_draw, d, false);
    }
    // Hides the overlay from what follows, so that later calls working on the last widget still
    // find the target.
    kiv_kit_set_last(ctx, target_id, target);
}

void kiv_selection_ring_draw(kiv_ctx* ctx, const kiv_item*, void* data) {
    const kiv_selection_ring_data* d = (const kiv_selection_ring_data*)data;
    const kiv_item* t = kiv_item_at(ctx, d->target);
    if (!t) return;
    float radii[4];
    const kiv_color halo = kiv_color_scale_alpha(d->color, 0.18f);
    // A very faint colour can end up with a halo alpha of 0, and the stroke is then skipped. The
    // main ring is still drawn.
    if (kiv_color_a(halo) > 0) {
        selection_radii(radii, d->radius + kRingHalo);
        kiv_draw_rect_stroke(ctx, {t->x - kRingHalo, t->y - kRingHalo, t->w + 2 * kRingHalo, t->h + 2 * kRingHalo},
                             radii, 0, halo, kRingHaloWidth);
    }
    selection_radii(radii, d->radius + kRingOut);
    kiv_draw_rect_stroke(ctx, {t->x - kRingOut, t->y - kRingOut, t->w + 2 * kRingOut, t->h + 2 * kRingOut}, radii, 0,
                         d->color, kRingWidth);
    if (!d->name) return;
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    const float width = ceilf(kiv_text_measure(ctx, KIV_FONT_MEDIUM, size, d->name, -1, 0)) + 2 * kRingTagPad;
    // The tag stands directly on the ring's outer line, with its bottom edge 1.5 px above the
    // target.
    const float top = t->y - kRingOut - kRingTagHeight;
    const bool rtl = t->right_to_left != 0;
    // The tag ends flush with the ring's right edge, or starts at its left edge in right-to-left
    // layouts. For a target at x = 100, 200 wide, and a tag of 52, left is 249.5 and the right end
    // 301.5.
    const float left = rtl ? t->x - kRingOut : t->x + t->w + kRingOut - width;
    // The lower corner on the flush side is square, so the tag joins the ring there without a
    // notch.
    const float tag_radii[4] = {6.0f, 6.0f, rtl ? 6.0f : 0.0f, rtl ? 0.0f : 6.0f};
    kiv_draw_rect(ctx, {left, top, width, kRingTagHeight}, tag_radii, d->color);
    kiv_text_draw_aligned(ctx, KIV_FONT_MEDIUM, size, left + kRingTagPad, top + kRingTagHeight * 0.5f, 0,
                          d->text_color, d->name, 0);
}

// Returns the index of the clicked action, -2 when the selection was cleared, and -1 when nothing
// happened. Call it in frames with an empty selection too, or the bar cannot fade out.
int32_t kiv_selection_bar(kiv_ctx* ctx, const char* label, int32_t count, const kiv_action_item* actions,
                          int32_t action_count, const kiv_selection_bar_options* options) {
    const kiv_selection_bar_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    int32_t n = count;
    // When flags are given they replace the count argument altogether.
    if (o.flags) n = o.item_count < 1 ? 0 : selection_flag_count(o.flags, o.item_count);
    const bool visible = n > 0;
    // A hidden bar that never showed keeps nothing.
    kiv_selection_bar_state* st =
        visible ? kiv_kit_state_of<kiv_selection_bar_state>(ctx, id) : kiv_kit_state_find<kiv_selection_bar_state>(ctx, id);
    // Reached only with nothing selected and no state from an earlier showing, before anything has
    // been pushed.
    if (!st) return -1;
    // Inert means still painted but no longer reacting, as during the fade after the selection is
    // gone.
    bool inert = true, clear = false;
    if (visible) {
        // Written only while something is selected, so a bar fading out goes on showing its last
        // count, say "3 selected", and not 0.
        st->count = n;
        // The key is taken last on purpose: while a text field wants input or a popup is open
        // above, the earlier tests stop the chain and Escape is left for them.
        if (!o.no_escape && !kiv_input_text_wanted(ctx) && !kiv_kit_popup_above(ctx) &&
            kiv_kit_key_take(ctx, KIV_KEY_ESCAPE) > 0) {
            clear = true;
            // Starts hiding in this very frame. The count drops only on the next call, once the
            // flags below or the caller's own selection are empty.
            kiv_anim_spring(ctx, &st->show, 0.0f, kBarHidePeriod, 0.0f);
        } else {
            kiv_anim_spring_unit(ctx, &st->show, kBarShowPeriod, 0.0f);
            inert = false;
        }
    } else {
        kiv_anim_spring(ctx, &st->show, 0.0f, kBarHidePeriod, 0.0f);
    }
    int32_t result = clear ? -2 : -1;
    // The second test covers the first frames of showing, when the spring has barely left 0 but
    // the bar must already be built.
    if (st->show.position > 0.01f || !inert) {
        const kiv_metrics& m = kiv_kit_metrics(ctx);
        float opacity = kiv_clamp01(st->show.position);
        if (opacity < 0.001f) opacity = 0.001f;
        // The default anchor has to be read before the layer is pushed and recorded as the last
        // widget below.
        const uint32_t anchor = o.anchor ? o.anchor : kiv_last_item_id(ctx);
        const int32_t layer = kiv_item_push_layer(ctx, id, 900, anchor, KIV_PLACE_BOTTOM, 8.0f);
        if (kiv_item* it = kiv_item_at(ctx, layer)) {
            it->dir = KIV_ROW;
            it->align = KIV_ALIGN_CENTER;
            it->pad_top = it->pad_right = it->pad_bottom = 5.0f;
            it->pad_left = 6.0f;
            it->gap = 4.0f;
            it->bg_color = kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED);
            it->border_color = kiv_palette_get(ctx, KIV_PAL_BORDER);
            it->border_width = 1.0f;
            selection_radii(it->radii, m.radius_panel);
            it->elevation = 3;
            it->opacity = opacity;
            // At an opacity of 0.25 the bar sits 7.5 px lower than at rest, so it rises as it
            // appears and sinks as it fades.
            it->offset_y = (1.0f - opacity) * kBarSlide;
        }
        if (inert) kiv_disabled_push(ctx, 1);
        kiv_id_push(ctx, label);
        // The chip call stands first so that it is laid out even when inert; only its result is
        // dropped. The button test below follows the same order.
        if (selection_bar_chip(ctx, st, o.count_format) && !inert) result = -2;
        if (actions && action_count > 0) {
            kiv_kit_box_open(ctx, 0, {.pad = {.right = 2.0f, .left = 2.0f}});
            kiv_kit_box(ctx, 0,
                        {.width = kiv_fixed(1.0f), .height = kiv_fixed(18.0f), .fill = kiv_palette_get(ctx, KIV_PAL_BORDER)});
            kiv_item_parent_pop(ctx);
            for (int32_t i = 0; i < action_count; i++) {
                const kiv_action_item& a = actions[i];
                // The index keeps actions apart when they share a label or have none.
                kiv_id_push_int(ctx, i);
                kiv_button_options bo = {};
                bo.variant = KIV_BUTTON_GHOST;
                bo.size = KIV_SIZE_SM;
                bo.color = a.tone ? kiv_theme_tone_color(ctx, a.tone) : kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
                const char* text = a.label ? a.label : "";
                // A label button with the action's icon before it; the icon alone when there is no label.
                const bool icon_only = a.icon && !text[0];
                // With no label the icon goes in as the button's own glyph instead, so it must not
                // be set here as well.
                if (!icon_only) bo.icon = a.icon;
                if (kiv_button_with_id(ctx, kiv_id_hash(ctx, text), text, icon_only ? a.icon : nullptr, &bo) && !inert)
                    result = i;
                kiv_id_pop(ctx);
            }
        }
        kiv_id_pop(ctx);
        // Must mirror the push above, under the same condition, or everything after the bar would
        // stay disabled.
        if (inert) kiv_disabled_pop(ctx);
        kiv_item_layer_end(ctx);
        kiv_kit_set_last(ctx, id, layer);
    }
    // Both Escape and the clear button end here, after the bar has been built with the old count.
    // An action leaves the flags alone, and a caller that passes only a count has to clear its own
    // selection on -2.
    if (result == -2 && o.flags && o.item_count > 0) memset(o.flags, 0, (size_t)o.item_count);
    return result;
}

} // extern "C"
