/* kiv navigation: accordion sections and the chevron, tree rows and list items, the
 * virtual list, and contents anchors with the scroll spy. Valid C99 and C++. */
#ifndef KIV_NAVIGATION_H
#define KIV_NAVIGATION_H

#include "kiv.h"

/* The options records of this folder's widgets, generated from the kind table. */
#include "generated/kiv_navigation_options.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Accordion (its chevron, kiv_chevron, is in kiv_display.h) ---- */

/* A section's block, under the title's id ^ 0xacc00006. */
typedef struct kiv_accordion_state {
    kiv_spring open;      /* 0 closed .. 1 open */
    float hover;          /* 0..1, smoothed */
    float content_height; /* the content column's height in the last frame; 0 unknown */
    uint8_t initialised;  /* the spring was set from the caller's flag */
} kiv_accordion_state;

/* A full-width header row with the title (up to "##") and a chevron; a click, Enter or
 * Space flips *open. True while the content must be built (open, or still closing:
 * then it is clipped, faded and inert); the caller then builds it and calls
 * kiv_accordion_end. A null flag makes a section that never opens. */
KIV_API int kiv_accordion_begin(kiv_ctx* ctx, const char* title, uint8_t* open);
/* Closes a section whose begin returned true; without an open section it does nothing. */
KIV_API void kiv_accordion_end(kiv_ctx* ctx);

/* ---- Tree rows and list items ---- */

/* A tree row's block, under the label's id ^ 0x7eee0007. */
typedef struct kiv_tree_state {
    kiv_spring open;     /* 0 closed .. 1 open */
    float hover;         /* 0..1, smoothed */
    uint8_t initialised; /* the spring was set from the caller's flag */
} kiv_tree_state;

/* A tree row indented by the depth of the open rows around it: a click or Enter
 * flips a branch's *open, Right and Left open and close it under keyboard focus. True
 * while open: the caller builds the child rows and calls kiv_tree_end. A null flag
 * makes a row that never opens. */
KIV_API int kiv_tree_begin(kiv_ctx* ctx, const char* label, uint8_t* open, const kiv_tree_options* options);
/* Closes an open row's children; without an open row it does nothing. */
KIV_API void kiv_tree_end(kiv_ctx* ctx);
/* Whether the tree row built last was activated (clicked, Enter or Space) this frame. */
KIV_API int kiv_tree_clicked(kiv_ctx* ctx);
/* A selectable row with an avatar or icon, the title (up to "##"), an optional
 * subtitle and trailing text. True when clicked, or activated by Enter or Space. */
KIV_API int kiv_list_item(kiv_ctx* ctx, const char* label, const kiv_list_item_options* options);

/* ---- Virtual list ---- */

/* A scroll box (width grow; height mode 0 grows) over count rows of row_height px
 * (0 or less: 36) that writes the half-open range [*first, *last) of the rows to build
 * this frame: those in view and two beyond each end. The caller then builds exactly
 * those rows, each row_height tall, and calls kiv_virtual_list_end. Spacers stand for
 * the rows not built. A negative count is 0; first and last may be null. */
KIV_API void kiv_virtual_list_begin(kiv_ctx* ctx, const char* label, int32_t count, float row_height,
                                    kiv_size_spec height, int32_t* first, int32_t* last);
/* Closes the innermost virtual list; nothing when none is open. */
KIV_API void kiv_virtual_list_end(kiv_ctx* ctx);

/* ---- Scroll spy and contents anchors ---- */

/* One section of the contents; the spy uses the first 64. */
typedef struct kiv_toc_section {
    const char* title;
    const char* anchor; /* the name given to kiv_toc_anchor */
    int32_t level;      /* inset 12 x level: 0 below 1, 48 above 3 */
} kiv_toc_section;

/* The spy's block, under the watched box's id ^ 0x70cc. */
typedef struct kiv_scroll_spy_state {
    kiv_spring marker_position, marker_length; /* px from the spy's top */
    float progress;                            /* 0..1, smoothed */
    uint8_t marker_initialised;
    float hover[64];
} kiv_scroll_spy_state;

/* The rail's draw record, in the frame arena. */
typedef struct kiv_scroll_spy_rail {
    float marker_position, marker_length; /* length 0: no marker yet */
    float progress;
    kiv_color rail, progress_color, marker;
} kiv_scroll_spy_rail;

/* An invisible full-width item of height 0, whose id comes from the name alone
 * (whatever the id scope; null and "" give 0xc4d20d79), marking a section's top inside the
 * watched scroll box; returns its index. */
KIV_API int32_t kiv_toc_anchor(kiv_ctx* ctx, const char* name);
/* The contents of the scroll box named label (in the current scope): a row per
 * section on a rail that fills as the box scrolls. Returns the section clicked this
 * frame (its anchor then scrolls to 12 px below the view's top), else the section
 * being read. A negative count, or null sections, count as none. */
KIV_API int32_t kiv_scroll_spy(kiv_ctx* ctx, const char* label, const kiv_toc_section* sections, int32_t count);
/* Draw callback of the rail; data = kiv_scroll_spy_rail. */
KIV_API void kiv_scroll_spy_rail_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

#ifdef __cplusplus
}
#endif

#endif
