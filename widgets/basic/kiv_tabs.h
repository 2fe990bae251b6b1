/* kiv basic widgets: tab strips, navigation items and section headings, breadcrumbs,
 * pagination and steppers: the widgets that move between views and pages.
 * Included by kiv.h; a host includes kiv.h. Valid C99 and C++. */
#ifndef KIV_TABS_H
#define KIV_TABS_H

#include "../../core/kiv.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Tabs ---- */

typedef enum kiv_tabs_variant { KIV_TABS_UNDERLINE = 0, KIV_TABS_PILL = 1 } kiv_tabs_variant;

/* The strip's draw record. */
typedef struct kiv_tabs_strip {
    kiv_color rule;    /* the bottom rule; palette tokens allowed */
    uint8_t underline; /* draw the rule */
    uint8_t pending;   /* a selection waits to be scrolled into view: ask for a frame */
} kiv_tabs_strip;

/* A tab strip over the labels that scrolls sideways and brings a newly selected tab
 * into view. True when *selected changed this frame; false for count <= 0. */
KIV_API int kiv_tabs(kiv_ctx* ctx, const char* name, const char* const* labels, int32_t count, int32_t* selected,
                     const kiv_tabs_options* options);
/* Draw callback of the strip, data = kiv_tabs_strip. */
KIV_API void kiv_tabs_strip_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Navigation items and section headings ---- */

/* A sidebar entry; the entries of one group share a sliding highlight behind the
 * selected one. 1 when clicked; the caller keeps which one is selected. */
KIV_API int kiv_nav_item(kiv_ctx* ctx, const char* label, const kiv_nav_item_options* options);
/* Draw callback of a group's highlight, data = the index (i32) of the group's first item. */
KIV_API void kiv_nav_indicator_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* A muted heading that lines up with the navigation entries below it. */
KIV_API void kiv_section_heading(kiv_ctx* ctx, const char* text);

/* ---- Breadcrumbs ---- */

/* Segments leading back, then the current one (the last label, not clickable). The
 * index of the segment clicked this frame, else -1. */
KIV_API int kiv_breadcrumb(kiv_ctx* ctx, const char* const* labels, int count);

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

#ifdef __cplusplus
}
#endif

#endif
