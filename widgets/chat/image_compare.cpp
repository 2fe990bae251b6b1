// Image compare: one focusable item whose callback paints the after image, the before
// image clipped at the split, the corner labels, the divider and the handle. The caller
// owns the split; dragging and the arrow keys move it.
#include "internal.h"

#include <math.h>
#include <string.h>

namespace {

constexpr float kCompareHeight = 280.0f;    // logical px when the caller gives none
constexpr float kCompareKeyStep = 0.05f;    // of the width, per arrow press
constexpr float kCompareHoverK = 0.14f;     // seconds to 99 %, times the animation speed
constexpr float kCompareInset = 12.0f;      // labels from the corners, px
constexpr float kCompareLabelHeight = 22.0f;
constexpr float kCompareLabelPad = 8.0f;    // text from the pill's left edge
constexpr float kCompareLabelRadius = 6.0f;
constexpr float kCompareDivider = 2.0f;     // px wide
constexpr float kCompareHandle = 17.0f;     // handle radius at rest; + 2 hovered
constexpr float kCompareHandleGrow = 2.0f;
constexpr float kCompareGlyph = 12.0f;      // px of the two arrow glyphs
constexpr kiv_color kCompareGlyphColor = 0xFF221E1Eu; // #1E1E22
constexpr kiv_color kCompareHandleShadow = 0x3C000000u; // black at alpha 60

struct kiv_image_compare_state {
    float hover; // 0..1
};

// The texture window u, v, du, dv that crops an image of the aspect to fill W x H.
void texture_window(float aspect, float w, float h, float* win) {
    win[0] = 0.0f, win[1] = 0.0f, win[2] = 1.0f, win[3] = 1.0f;
    if (!(aspect > 0.0f) || !(h > 0.0f)) return;
    const float r = w / h;
    if (aspect > r) {
        win[2] = r / aspect;
        win[0] = (1.0f - win[2]) * 0.5f;
    } else {
        win[3] = aspect / r;
        win[1] = (1.0f - win[3]) * 0.5f;
    }
}

void draw_handle(kiv_ctx* ctx, float cx, float cy, float hover, kiv_color fill) {
    const float r = kCompareHandle + kCompareHandleGrow * hover;
    const float radii[4] = {r, r, r, r};
    kiv_draw_shadow(ctx, kiv_rect{cx - r, cy - r, 2.0f * r, 2.0f * r}, radii, 12.0f, 0.0f, 0.0f, 3.0f,
                    kCompareHandleShadow);
    kiv_draw_circle(ctx, kiv_vec2{cx, cy}, r, fill);
    const float top = cy - kCompareGlyph * 0.5f;
    kiv_text_draw_icon(ctx, KIV_ICON_CHEVRON_LEFT, kiv_rect{cx - 13.0f, top, kCompareGlyph, kCompareGlyph}, kCompareGlyph,
                       kCompareGlyphColor); // U+E06E
    kiv_text_draw_icon(ctx, KIV_ICON_CHEVRON_RIGHT, kiv_rect{cx + 1.0f, top, kCompareGlyph, kCompareGlyph}, kCompareGlyph,
                       kCompareGlyphColor); // U+E06F
}

} // namespace

extern "C" {

int kiv_image_compare(kiv_ctx* ctx, const char* label, uint64_t before, uint64_t after, float* split,
                      const kiv_image_compare_options* options) {
    const kiv_image_compare_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label ? label : "");
    // A host that passes no split still gets a working widget, wiping at the middle.
    float own_split = 0.5f;
    float* value = split ? split : &own_split;
    const float entry = *value;

    kiv_interaction in;
    kiv_input_interact_release(&in, ctx, id);
    const bool active = kiv_kit_active(ctx) == id;
    // A pointer that left the window has no place: the split stays where it was rather
    // than jumping to an edge.
    if (active && kiv_input_button_down(ctx, 0) && kiv_input_pointer_inside(ctx) &&
        kiv_state_rect_valid(ctx, id)) {
        const kiv_rect r = kiv_state_rect(ctx, id);
        if (r.w > 0.0f) *value = kiv_clamp01((kiv_input_pointer(ctx).x - r.x) / r.w);
    }
    if (kiv_kit_has_focus(ctx, id)) {
        const int32_t steps = kiv_kit_key_take(ctx, KIV_KEY_RIGHT) - kiv_kit_key_take(ctx, KIV_KEY_LEFT);
        if (steps != 0) *value = kiv_clamp01(*value + kCompareKeyStep * (float)steps);
    }

    kiv_image_compare_state* st = kiv_kit_state_of<kiv_image_compare_state>(ctx, id);
    const bool lit = in.hovered || active;
    kiv_anim_smooth(ctx, &st->hover, lit ? 1.0f : 0.0f, kCompareHoverK);
    if (lit) kiv_kit_cursor(ctx, id, false, true, KIV_CURSOR_SIZE_WE);

    const float height = o.height > 0.0f ? o.height : kCompareHeight;
    const int32_t index =
        kiv_kit_box(ctx, id,
                    {.width = o.width.mode == 0 ? kiv_grow : o.width,
                     .height = kiv_fixed(height),
                     .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED),
                     .radius = kiv_kit_metrics(ctx).radius_panel,
                     .flags = KIV_ITEM_HIT | KIV_ITEM_CLIP});
    kiv_image_compare_data* d = kiv_frame_record<kiv_image_compare_data>(ctx);
    d->before = before;
    d->after = after;
    d->split = kiv_clamp01(*value);
    d->hover = st->hover;
    d->aspect = o.aspect;
    d->before_label = kiv_arena_strdup(ctx, o.before_label ? o.before_label : "Before");
    d->after_label = kiv_arena_strdup(ctx, o.after_label ? o.after_label : "After");
    d->handle_color = 0xFFFFFFFFu;
    d->divider_color = 0xE6FFFFFFu;
    d->label_background = 0x78000000u;
    d->label_color = 0xFFFFFFFFu;
    // The ring is the callback's last layer: an item has one callback, and the ring
    // must lie over the comparison.
    d->focus = in.focus_visible ? 1.0f : 0.0f;
    kiv_item_attach_draw(ctx, index, kiv_image_compare_draw, d, false);
    kiv_kit_set_last(ctx, id, index);
    return split && *split != entry ? 1 : 0;
}

void kiv_image_compare_label(kiv_ctx* ctx, float x, float y, const char* text, int right_edge,
                             kiv_color background, kiv_color color) {
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    const char* s = text ? text : "";
    const float w = kiv_widget_text_width(ctx, KIV_FONT_MEDIUM, size, s, (int32_t)strlen(s), 0) +
                    2.0f * kCompareLabelPad;
    const float left = right_edge ? x - w : x;
    if ((background >> 24) != 0) {
        const float radii[4] = {kCompareLabelRadius, kCompareLabelRadius, kCompareLabelRadius, kCompareLabelRadius};
        kiv_draw_rect(ctx, kiv_rect{left, y, w, kCompareLabelHeight}, radii, background);
    }
    kiv_text_draw_aligned_medium(ctx, size, left + kCompareLabelPad, y + kCompareLabelHeight * 0.5f, 0, color, s,
                                 0);
}

void kiv_image_compare_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_image_compare_data* d = (const kiv_image_compare_data*)data;
    if (!d || !item) return;
    const kiv_rect r = {item->x, item->y, item->w, item->h};
    float win[4];
    texture_window(d->aspect, r.w, r.h, win);
    if (d->after)
        kiv_draw_image(ctx, d->after, r, win[0], win[1], win[2], win[3], item->radii, 0xFFFFFFFFu);
    if (d->before) {
        kiv_draw_push_clip(ctx, kiv_rect{r.x, r.y, d->split * r.w, r.h});
        kiv_draw_image(ctx, d->before, r, win[0], win[1], win[2], win[3], item->radii, 0xFFFFFFFFu);
        kiv_draw_pop_clip(ctx);
    }
    const float top = r.y + kCompareInset;
    kiv_image_compare_label(ctx, r.x + kCompareInset, top, d->before_label, 0, d->label_background, d->label_color);
    kiv_image_compare_label(ctx, r.x + r.w - kCompareInset, top, d->after_label, 1, d->label_background,
                            d->label_color);
    const float x = r.x + d->split * r.w;
    kiv_draw_rect(ctx, kiv_rect{x - kCompareDivider * 0.5f, r.y, kCompareDivider, r.h}, nullptr, d->divider_color);
    draw_handle(ctx, x, r.y + r.h * 0.5f, d->hover, d->handle_color);
    kiv_draw_focus_ring(ctx, r, item->radii, d->focus);
}

} // extern "C"
