/* kiv basic widgets: boxes, rows and columns, cards, scroll boxes and scroll bars,
 * reorder lists and swipe items, split panes, and what containers share (the parent's
 * available width, breakpoints).
 * Included by kiv.h; a host includes kiv.h. Valid C99 and C++. */
#ifndef KIV_CONTAINERS_H
#define KIV_CONTAINERS_H

#include "../../core/kiv.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Box, row and column containers ---- */

/* Opens a container as the parent of what follows; close it with kiv_item_parent_pop.
 * Returns its id, 0 for an anonymous one. */
KIV_API uint32_t kiv_box_begin(kiv_ctx* ctx, const kiv_box_options* options);
KIV_API uint32_t kiv_row_begin(kiv_ctx* ctx, const kiv_box_options* options);
KIV_API uint32_t kiv_column_begin(kiv_ctx* ctx, const kiv_box_options* options);
/* An id from the widget's place under the current parent. */
KIV_API uint32_t kiv_id_auto(kiv_ctx* ctx, uint32_t salt);
/* Pops one parent level; returns the new depth. */
KIV_API int32_t kiv_container_end(kiv_ctx* ctx);

/* ---- Available width and breakpoints ---- */

/* Content width available inside a laid-out item (draw time). */
KIV_API float kiv_item_available_width(kiv_ctx* ctx, const kiv_item* item);

/* Where a widget learns its available width after layout. */
typedef struct kiv_breakpoint {
    float available_width;
    uint8_t measured;
} kiv_breakpoint;
/* Draw callback, data = kiv_breakpoint: records the width and asks for a frame when it
 * crosses 312 px. */
KIV_API void kiv_breakpoint_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Cards ---- */

/* Opens a card as the parent of what follows; close it with kiv_item_parent_pop. True
 * in the frame a hoverable card is clicked. */
KIV_API int kiv_card_begin(kiv_ctx* ctx, const kiv_card_options* options);

/* ---- Expandable card and expandable text ---- */

/* A card with a header (icon, title before "##", description, badge, chevron) whose
 * click flips *open, and a body that slides open and shut. True when the caller must
 * build the body and call kiv_expandable_card_end: while open, and on every frame of
 * closing (the body then inert). False, with the card complete and no end call, once
 * closed, or for a null flag (nothing is built). */
KIV_API int kiv_expandable_card_begin(kiv_ctx* ctx, const char* label, bool* open,
                                      const kiv_expandable_card_options* options);
/* Closes the body and the card of the innermost open card; nothing without one. */
KIV_API void kiv_expandable_card_end(kiv_ctx* ctx);

/* The clamp fade's draw record, in the frame arena. */
typedef struct kiv_expandable_text_fade {
    float fade;        /* 0..1 */
    float line_height; /* pixels */
    kiv_color color;   /* the colour the text fades into, tokens resolved */
} kiv_expandable_text_fade;

/* A paragraph clamped to a number of lines (3 by default) with a fade at the bottom
 * and a "Show more" / "Show less" link when it is longer. True when the link was
 * clicked this frame. */
KIV_API int kiv_expandable_text(kiv_ctx* ctx, const char* label, const char* text,
                                const kiv_expandable_text_options* options);
/* Draw callback of the clamp fade, data = kiv_expandable_text_fade. */
KIV_API void kiv_expandable_text_fade_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Scroll boxes and scroll bars ---- */

/* The persistent block of a scroll box, under the box's id; its fields are private
 * (the layout solver and the wheel routing read and write them). */
typedef struct kiv_scroll_state kiv_scroll_state;

/* Opens a scroll box for the id as the parent of what follows: the wheel, a dragged
 * bar and kiv_scroll_to move its view. Vertical scrolling is always on. Item index. */
KIV_API int32_t kiv_scroll_box_begin(kiv_ctx* ctx, uint32_t id, const kiv_box_options* box, int horizontal);
KIV_API int32_t kiv_scroll_begin(kiv_ctx* ctx, const kiv_scroll_options* options);
/* Pops one parent level; returns the parent depth left. */
KIV_API int32_t kiv_scroll_end(kiv_ctx* ctx);
/* The render walk's call for every scrolling item: edge fades, bars and the bar's
 * hit strip; clip is the visible rectangle the item received (logical pixels). */
KIV_API void kiv_scroll_draw(kiv_ctx* ctx, const kiv_item* item, kiv_rect clip);
/* Moves the named box (in the current id scope) smoothly to vertical offset max(0, y). */
KIV_API void kiv_scroll_to(kiv_ctx* ctx, const char* label, float y);
/* Moves the box's target so that the child's last-frame rectangle lies in its view. */
KIV_API kiv_scroll_state* kiv_scroll_into_view(kiv_ctx* ctx, uint32_t box, uint32_t child);
/* The same, only when both ids have a last-frame rectangle. */
KIV_API void kiv_scroll_into_view_if_known(kiv_ctx* ctx, uint32_t box, uint32_t child);
KIV_API void kiv_scroll_into_view_label(kiv_ctx* ctx, const char* box_label, uint32_t child);
/* The first opaque background from the current parent up (alpha 255), else palette
 * slot 1. */
KIV_API kiv_color kiv_parent_background(kiv_ctx* ctx);

/* ---- Reorder lists and swipe items ---- */

/* Rows the user drags into a new order: kiv_reorder_begin over the caller's keys (at
 * most 256), then for each index a row (kiv_reorder_item_begin, its content,
 * kiv_reorder_item_end), then kiv_reorder_end, true in the frame a drop moved a key.
 * Ids inside a row follow its key. Lists nest. */
KIV_API void kiv_reorder_begin(kiv_ctx* ctx, const char* label, uint32_t* keys, int32_t count);
/* An index outside the list, or no open list, gives a plain row that still balances. */
KIV_API void kiv_reorder_item_begin(kiv_ctx* ctx, int32_t index);
KIV_API void kiv_reorder_item_end(kiv_ctx* ctx);
/* False as well without an open list. */
KIV_API int kiv_reorder_end(kiv_ctx* ctx);

/* One button behind a swipe item's content. */
typedef struct kiv_swipe_action {
    const char* icon;  /* an icon-font glyph, or null */
    const char* label; /* or null */
    int32_t tone;      /* kiv_tone; KIV_TONE_NEUTRAL: the muted text colour */
} kiv_swipe_action;

/* A row whose content (what follows, up to kiv_swipe_item_end) slides sideways over
 * action buttons on either side: a short swipe opens a side, a long one fires its
 * first action. Null arrays or counts of 0 or less mean no buttons on that side. */
KIV_API void kiv_swipe_item_begin(kiv_ctx* ctx, const char* label, const kiv_swipe_action* left, int32_t left_count,
                                  const kiv_swipe_action* right, int32_t right_count);
/* The action fired this frame: left action i reports i, right action i 100 + i; -1
 * for none, and without an open swipe item. */
KIV_API int32_t kiv_swipe_item_end(kiv_ctx* ctx);

/* ---- Split panes ---- */

/* Opens a split container and its first pane: the panes share the container's length
 * by the caller's fraction (the first pane's share), which dragging the divider
 * changes within the panes' minimums. A null fraction shares evenly and does not
 * drag. Splits nest. */
KIV_API void kiv_split_begin(kiv_ctx* ctx, const char* label, float* fraction, const kiv_split_options* options);
/* Closes the first pane, adds the divider and opens the second; nothing without an
 * open split. */
KIV_API void kiv_split_next(kiv_ctx* ctx);
/* Closes the second pane and the container; nothing without an open split. */
KIV_API void kiv_split_end(kiv_ctx* ctx);
/* Draw callbacks: the divider's drag handle (the accent line and grip while hovered or
 * dragged) and the container (records its laid-out direction for the next drag). */
KIV_API void kiv_split_handle_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
KIV_API void kiv_split_rtl_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

#ifdef __cplusplus
}
#endif

#endif
