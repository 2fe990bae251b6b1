/* kiv public interface: pagination and steppers.
 * Included by kiv.h, inside its extern "C" block; include kiv.h, not this file. */
#ifndef KIV_CONTENT_H
#define KIV_CONTENT_H

/* ---- Pagination and stepper ---- */

/* Page buttons between "previous" and "next" arrows over the caller's zero-based page;
 * long lists are shortened with ellipses, and more so when the row is narrower than
 * 312 px. count < 1 counts as one page. *page ends clamped to the pages. True when
 * *page changed; false for a null page. */
KIV_API int kiv_pagination(kiv_ctx* ctx, const char* label, int* page, int count);
/* The steps of a process as numbered circles with labels and connectors: steps before
 * current are done, current is ringed (count or more: every step done). labels holds
 * count strings; null entries (or a null array) show as empty. The id comes from the
 * stepper's place under its parent. */
KIV_API void kiv_stepper(kiv_ctx* ctx, const char* const* labels, int32_t count, int32_t current);
/* Draw callback of a step circle, data = i32 state: 2 done, 1 current, 0 pending. */
KIV_API void kiv_stepper_draw_marker(kiv_ctx* ctx, const kiv_item* item, void* data);

#endif
