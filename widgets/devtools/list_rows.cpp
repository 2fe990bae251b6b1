// What the developer panels' row lists share: the selection and hover fills, bringing
// a row into view and the centred message of an empty list.
#include "core/upcalls_internal.h" // kiv_scroll_state of a row list
#include "widgets/devtools/internal.h"

kiv_devtools_row_fills kiv_devtools_row_fills_get(kiv_ctx* ctx) {
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    const bool accent = kiv_theme_accent(ctx) != 0;
    kiv_devtools_row_fills f;
    // The mix weight goes with the colour: 0.16 for the accent, 0.08 for the foreground when the
    // theme has no accent.
    f.selected_focused =
        kiv_color_mix(surface, kiv_palette_get(ctx, accent ? KIV_PAL_ACCENT : KIV_PAL_FOREGROUND), accent ? 0.16f : 0.08f);
    f.selected_idle = kiv_palette_get(ctx, KIV_PAL_PRESSED);
    f.hover = kiv_palette_get(ctx, KIV_PAL_HOVER);
    return f;
}

// Moves the scroll target just far enough to show the whole row, and leaves it alone if the row
// already fits. Call it in the id scope that holds the list, since "rows" is hashed there.
void kiv_devtools_list_reveal(kiv_ctx* ctx, int32_t row, float row_height, float first_view, bool at_once) {
    kiv_scroll_state* s = kiv_kit_state_of<kiv_scroll_state>(ctx, kiv_id_hash(ctx, "rows"));
    // Until a view height is known, first_view stands in for it.
    const float view = s->view_h > 0.0f ? s->view_h : first_view;
    const float top = (float)row * row_height;
    if (top < s->target_y)
        s->target_y = top;
    else if (top + row_height > s->target_y + view)
        s->target_y = top + row_height - view;
    if (at_once) s->offset_y = s->target_y;
}

// Keeps one more row visible below: row 4 at 20 px in a 100 px view needs 120, so a target of 0
// becomes 20. The target is not clamped to the content's end here.
void kiv_devtools_list_reveal_margin(kiv_ctx* ctx, int32_t row, float row_height, float first_view) {
    kiv_scroll_state* s = kiv_kit_state_of<kiv_scroll_state>(ctx, kiv_id_hash(ctx, "rows"));
    const float view = s->view_h > 0.0f ? s->view_h : first_view;
    const float top = (float)row * row_height;
    if (s->target_y > top)
        s->target_y = top;
    else if (top + 2.0f * row_height > s->target_y + view)
        s->target_y = top + 2.0f * row_height - view;
}

// The box grows both ways so that the text has space to be centred in.
void kiv_devtools_list_empty(kiv_ctx* ctx, const char* text) {
    kiv_kit_box_open(ctx, 0,
                     {.align = KIV_ALIGN_CENTER, .justify = KIV_JUSTIFY_CENTER, .width = kiv_grow, .height = kiv_grow});
    kiv_kit_text(ctx, text,
                 {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                  .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED)});
    kiv_item_parent_pop(ctx);
}
