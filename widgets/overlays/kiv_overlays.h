/* kiv overlays: tooltips, toasts, and the steps the frame edges run for them. Included
 * by kiv.h; a host includes kiv.h. Valid C99 and C++. */
#ifndef KIV_OVERLAYS_H
#define KIV_OVERLAYS_H

#include "../../core/kiv.h"

/* The options records of this folder's widgets, generated from the kind table. */
#include "generated/kiv_overlays_options.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Tooltips ---- */

/* Tooltip of the last widget, shown after the pointer rests on it. */
KIV_API void kiv_tooltip(kiv_ctx* ctx, const char* text);
/* Tooltip of a part of a widget, keyed by the caller's id. */
KIV_API void kiv_tooltip_id(kiv_ctx* ctx, uint32_t id, const char* text);

/* ---- Toasts ---- */

/* Queues a notification in the bottom-right stack and returns its sequence number
 * (0 for the first toast of a context, then one more per push). At most 16 wait: a
 * 17th drops the oldest at once. Null title = empty, null options = defaults; the
 * duration 0 means 4 s, 6 s with the timer shown; a negative one stays until
 * dismissed. Texts are cut at whole characters to 127, 255 and 47 bytes. */
KIV_API int32_t kiv_toast_push(kiv_ctx* ctx, const char* title, const kiv_toast_options* options);
/* True once after the action button of that toast was clicked; reading clears it. */
KIV_API int kiv_toast_action_clicked(kiv_ctx* ctx, int32_t sequence);
/* Starts the leave animation of the toast with that sequence number, if queued. */
KIV_API void kiv_toast_dismiss(kiv_ctx* ctx, int32_t sequence);

/* ---- The overlay steps of the frame edges ---- */

/* The frame end's overlay steps, once per frame: closes the popup scopes left open,
 * builds the toast stack and the tooltip card, and remembers the pointer position.
 * A host may run them itself before its frame ends; the frame end then skips them.
 * Outside a frame it does nothing. */
KIV_API void kiv_overlays_render(kiv_ctx* ctx);
/* The frame begin's reset of the widget stacks: popup scopes, the button-group
 * depth, the accordion stack, the tree depth, the virtual lists, the modals and the
 * focus scopes, the current table and split, and the open reasoning blocks. */
KIV_API void kiv_widget_stacks_reset(kiv_ctx* ctx);

#ifdef __cplusplus
}
#endif

#endif
