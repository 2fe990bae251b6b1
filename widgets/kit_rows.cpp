// What the row lists of the developer panels and the file browser share: the selection
// and hover fills, bringing a row into view, the centred message of an empty list, and
// the byte counts of their size columns.
#include "core/upcalls_internal.h" // kiv_scroll_state of a row list
#include "kit.h"

#include <stdio.h>

// Two scroll functions bring a row into view by moving the target of the scroll state hashed from
// "rows" in the current id scope, and a third resets that state; call them in the scope the list
// was built in. The row fills come straight from the palette, and byte counts are scaled first and
// then formatted.
kiv_kit_row_fills kiv_kit_row_fills_get(kiv_ctx* ctx) {
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    const bool accent = kiv_theme_accent(ctx) != 0;
    kiv_kit_row_fills f;
    f.selected_focused =
        kiv_color_mix(surface, kiv_palette_get(ctx, accent ? KIV_PAL_ACCENT : KIV_PAL_FOREGROUND), accent ? 0.16f : 0.08f);
    f.selected_idle = kiv_palette_get(ctx, KIV_PAL_PRESSED);
    f.hover = kiv_palette_get(ctx, KIV_PAL_HOVER);
    return f;
}

void kiv_kit_list_reveal(kiv_ctx* ctx, int32_t row, float row_height, float first_view, bool at_once) {
    kiv_scroll_state* s = kiv_kit_state_of<kiv_scroll_state>(ctx, kiv_id_hash(ctx, "rows"));
    // view_h is still 0 before the list has a measured height, so the caller's first_view stands
    // in.
    const float view = s->view_h > 0.0f ? s->view_h : first_view;
    const float top = (float)row * row_height;
    // Measured against the target, not the moving offset, so calls during a scroll add up. Row 10
    // at 20 px in a 100 px view from 0 gives 220 - 100 = 120; a row already in view changes
    // nothing.
    if (top < s->target_y)
        s->target_y = top;
    else if (top + row_height > s->target_y + view)
        s->target_y = top + row_height - view;
    if (at_once) s->offset_y = s->target_y;
}

void kiv_kit_list_to_top(kiv_ctx* ctx) {
    kiv_scroll_state* s = kiv_kit_state_of<kiv_scroll_state>(ctx, kiv_id_hash(ctx, "rows"));
    s->offset_x = s->target_x = 0.0f;
    s->offset_y = s->target_y = 0.0f;
}

void kiv_kit_list_reveal_margin(kiv_ctx* ctx, int32_t row, float row_height, float first_view) {
    kiv_scroll_state* s = kiv_kit_state_of<kiv_scroll_state>(ctx, kiv_id_hash(ctx, "rows"));
    const float view = s->view_h > 0.0f ? s->view_h : first_view;
    const float top = (float)row * row_height;
    // Keeps one more row visible below: row 10 at 20 px in a 100 px view gives 240 - 100 = 140.
    if (s->target_y > top)
        s->target_y = top;
    else if (top + 2.0f * row_height > s->target_y + view)
        s->target_y = top + 2.0f * row_height - view;
}

void kiv_kit_list_empty(kiv_ctx* ctx, const char* text) {
    kiv_kit_box_open(ctx, 0,
                     {.align = KIV_ALIGN_CENTER, .justify = KIV_JUSTIFY_CENTER, .width = kiv_grow, .height = kiv_grow});
    kiv_kit_text(ctx, text,
                 {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                  .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED)});
    kiv_item_parent_pop(ctx);
}

extern "C" char* kiv_format_bytes(kiv_ctx* ctx, double bytes) {
    if (!ctx) return nullptr;
    // The negated test also sends NaN down this branch.
    if (!(bytes >= 1000.0)) return kiv_kit_format_number(ctx, "%.0f bytes", bytes);
    static const char* const units[4] = {"KB", "MB", "GB", "TB"};
    double value = bytes / 1000.0;
    int32_t unit = 0;
    while (value >= 1000.0 && unit < 3) {
        value /= 1000.0;
        unit++;
    }
    char format[16];
    // The doubled percent signs survive this pass: 1500000 becomes 1.5 with the format "%.1f MB".
    snprintf(format, sizeof format, value < 10.0 ? "%%.1f %s" : "%%.0f %s", units[unit]);
    return kiv_kit_format_number(ctx, format, value);
}
