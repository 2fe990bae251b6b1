/* kiv application shell: the public surface of the window bars (toolbar and its items,
 * title bar with caption buttons, menu bar, status bar). Valid C99 and C++. */
#ifndef KIV_SHELL_H
#define KIV_SHELL_H

#include "kiv.h"
/* The options records of this folder's widgets, generated from the kind table. */
#include "generated/kiv_shell_options.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- The bar stack ------------------------------------------------------------------ */

typedef struct kiv_menu_bar_state kiv_menu_bar_state;
typedef struct kiv_toolbar_frame kiv_toolbar_frame;

/* The bars open now, kept under the context-wide id 0xc4203e5 (kiv_state_get_global).
 * A begin sets its pointer and the matching end clears it; both are cleared at frame
 * begin, so a bar left open never reaches into a later frame. */
typedef struct kiv_bar_stack {
    kiv_menu_bar_state* menu_bar; /* the menu bar open now, or null */
    kiv_toolbar_frame* toolbar;   /* the toolbar open now, or null */
} kiv_bar_stack;

/* ---- Toolbar ------------------------------------------------------------------------ */

typedef enum kiv_toolbar_style {
    KIV_TOOLBAR_PLAIN = 0,    /* a full-width row with a bottom hairline; small controls */
    KIV_TOOLBAR_GROUPED = 1,  /* a muted framed strip; groups in framed boxes */
    KIV_TOOLBAR_FLOATING = 2  /* a raised strip for floating bars */
} kiv_toolbar_style;

/* At most this many items are listed in the overflow menu; more are dropped. */
#define KIV_TOOLBAR_ENTRIES 64

/* A toolbar's block in the state map, under its id. */
typedef struct kiv_toolbar_state {
    float needed;    /* width every item charged in the previous frame */
    int32_t pending; /* sequence number + 1 of the item whose overflow row was clicked; 0 none */
    float available; /* inner width of the toolbar's parent (GROUPED and FLOATING) */
} kiv_toolbar_state;

/* One row of the overflow menu. */
typedef struct kiv_toolbar_entry {
    char* text;       /* frame-arena copy, or null */
    const char* icon; /* icon-font glyph string, or null */
    uint8_t disabled;
    uint8_t checked;
    uint8_t separator; /* text and icon null */
    int32_t sequence;  /* the item's sequence number; -1 for separators */
} kiv_toolbar_entry;

/* The open toolbar's record, in the frame arena: valid until the frame ends. */
struct kiv_toolbar_frame {
    int32_t id;
    kiv_toolbar_state* state;
    float used;       /* width charged so far */
    float budget;     /* width the row may use; 1e9 without a limit */
    float extent;     /* control height of the style */
    uint8_t full;     /* the budget ran out: every later item overflows */
    uint8_t has_items; /* an item was charged since the start or the last group boundary */
    int32_t sequence; /* next item sequence number */
    kiv_toolbar_entry entries[KIV_TOOLBAR_ENTRIES];
    int32_t entry_count;
    int32_t style;      /* kiv_toolbar_style */
    float icon_width;   /* width of icon-only buttons */
    uint8_t group_open;
    uint8_t group_framed;
    kiv_toolbar_frame* previous; /* the toolbar that was open when this one began, or null */
};

/* Draw record of kiv_bar_hairline_draw. */
typedef struct kiv_bar_hairline {
    kiv_color color; /* palette tokens allowed */
    uint8_t top;     /* along the top edge; else the bottom edge */
} kiv_bar_hairline;

/* Opens a toolbar (options may be null) and returns the bar stack. Items that do not
 * fit the width measured in the last frame go into the "More tools" menu. A toolbar
 * begun while another is open stands in for it until its end. */
KIV_API kiv_bar_stack* kiv_toolbar_begin(kiv_ctx* ctx, const char* label, const kiv_toolbar_options* options);
/* Closes the open toolbar with its overflow button and menu; nothing without one. */
KIV_API void kiv_toolbar_end(kiv_ctx* ctx);
/* A divider between items; outside a toolbar a short vertical line. */
KIV_API void kiv_toolbar_separator(kiv_ctx* ctx);
/* Bracket a group of items (framed in a GROUPED toolbar); nothing without a toolbar. */
KIV_API void kiv_toolbar_group_begin(kiv_ctx* ctx);
KIV_API void kiv_toolbar_group_end(kiv_ctx* ctx);
/* A flexible gap pushing the following items to the row's end; nothing once full. */
KIV_API void kiv_toolbar_spacer(kiv_ctx* ctx);
/* Charges the width of a control the host builds itself: whether it fits (true
 * outside a toolbar). */
KIV_API int kiv_toolbar_fits(kiv_ctx* ctx, float width);
/* Draw callbacks: the available width of a GROUPED or FLOATING toolbar (data: its
 * kiv_toolbar_state), a divider over the toolbar's height (data: a kiv_color) and a
 * one-pixel line along an item's top or bottom edge (data: kiv_bar_hairline). */
KIV_API void kiv_toolbar_track_width(kiv_ctx* ctx, const kiv_item* item, void* data);
KIV_API void kiv_toolbar_divider_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
KIV_API void kiv_bar_hairline_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Toolbar items ------------------------------------------------------------------- */

/* A tool button: icon-only without a visible label (icon null: a circle), a toggle over
 * the item's flag when given. True when clicked, here or through the overflow menu. */
KIV_API int kiv_toolbar_button(kiv_ctx* ctx, const char* icon, const kiv_toolbar_item* item);
/* The toolbar's emphasised action (icon null: sparkles). True when clicked. */
KIV_API int kiv_toolbar_primary(kiv_ctx* ctx, const char* icon, const kiv_toolbar_item* item);
/* Steps *index through the options on each click (an index outside them becomes 0).
 * True when it advanced; false for null options or index or count < 1. */
KIV_API int kiv_toolbar_cycle(kiv_ctx* ctx, const char* label, const char* const* options, int32_t count,
                              int32_t* index, const kiv_toolbar_item* item);
/* A segmented choice of icons over *value (at most 32 options). True when it changed. */
KIV_API int kiv_toolbar_radio(kiv_ctx* ctx, const char* label, const char* const* icons, int32_t count,
                              int32_t* value, const kiv_toolbar_radio_options* options);
/* A small corner triangle on the context's last item: it opens more. */
KIV_API void kiv_toolbar_flyout_mark(kiv_ctx* ctx);

/* Draw record of kiv_flyout_mark_draw. */
typedef struct kiv_flyout_mark {
    int32_t target;  /* item index of the marked control */
    kiv_color color;
} kiv_flyout_mark;
KIV_API void kiv_flyout_mark_draw(kiv_ctx* ctx, const kiv_item* item, void* data);


#ifdef __cplusplus
}
#endif

#endif
