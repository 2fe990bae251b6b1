/* kiv public interface: split panes, images, ratings, breadcrumbs, section headings,
 * pagination and steppers.
 * Included by kiv.h, inside its extern "C" block; include kiv.h, not this file. */
#ifndef KIV_CONTENT_H
#define KIV_CONTENT_H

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

/* ---- Image, rating, breadcrumb and section heading ---- */

/* A texture (from kiv_texture_create) in a rounded rectangle with the options' tint;
 * a fit width or height is 64 px. A null texture or an empty rectangle draws nothing
 * but keeps its place. */
KIV_API void kiv_image(kiv_ctx* ctx, uint64_t texture, const kiv_image_options* options);
/* Draw callback of kiv_image, data = its frame record. */
KIV_API void kiv_image_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* count stars (0 or less: 5, at most 16) over the caller's rating; clicking the
 * current rating clears it. 1 in the frame a star is clicked; 0 for a null value. */
KIV_API int kiv_rating(kiv_ctx* ctx, const char* label, int* value, int count);
/* Draw callback of a star, data = its frame record. */
KIV_API void kiv_rating_star_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* Segments leading back, then the current one (the last label, not clickable). The
 * index of the segment clicked this frame, else -1. */
KIV_API int kiv_breadcrumb(kiv_ctx* ctx, const char* const* labels, int count);
/* A muted heading that lines up with the navigation entries below it. */
KIV_API void kiv_section_heading(kiv_ctx* ctx, const char* text);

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
