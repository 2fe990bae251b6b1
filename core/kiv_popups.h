/* kiv public interface: the popup list and the building of popups, which the popup
 * widgets (widgets/basic/kiv_menus.h) and the pickers open their cards through.
 * Included by kiv.h, inside its extern "C" block; include kiv.h, not this file. */
#ifndef KIV_POPUPS_H
#define KIV_POPUPS_H

/* One of the context's 32 popup entries. A slot is reused once its popup has closed,
 * faded out and gone unbuilt for more than 2 frames. */
typedef struct kiv_popup {
    int32_t id;           /* never 0 in a used entry */
    int32_t parent_layer; /* layer current at the last build, 0 for the root interface */
    int32_t anchor;       /* id of the item the card is placed against */
    uint8_t open;
    uint8_t at_point;     /* placed at `point` (context menus) instead of next to the anchor */
    kiv_vec2 point;       /* logical pixels in the window */
    uint64_t opened_frame;
    int32_t z;            /* 1001 and up, larger is higher */
    uint64_t last_built_frame;
    kiv_spring open_spring; /* the position is the open amount */
} kiv_popup;

/* One popup being built: an entry of the context's scope stack (16 deep). */
typedef struct kiv_popup_scope {
    int32_t popup_id;
    uint8_t inert;        /* closing: its content sits in a disabled level */
    uint8_t menu;         /* keyboard navigation of menu items */
    int32_t item_counter; /* menu items built so far in it this frame */
    int32_t id_depth;     /* id-stack depth before the popup's id was pushed */
} kiv_popup_scope;

/* The keyboard state of a menu, kept under its popup id ^ 0x4E4156. */
typedef struct kiv_menu_nav {
    int32_t highlighted; /* item index, -1 none */
    int32_t counted;     /* items counted so far this frame */
    int32_t last_count;  /* items of the previous frame */
    uint8_t keyboard;    /* the highlight was last moved by a key */
} kiv_menu_nav;

/* ---- The popup list ---- */

/* The entry of an id; created (reusing a faded slot) when absent and create is set.
 * Null when absent, for id 0, or when all 32 are in use. */
KIV_API kiv_popup* kiv_popup_lookup(kiv_ctx* ctx, uint32_t id, int create);
KIV_API void kiv_popup_close_all(kiv_ctx* ctx);
/* Whether an open popup lies above the popup of the current layer (above everything
 * at the root); false while no popup is open. */
KIV_API int kiv_popup_above(kiv_ctx* ctx);
/* Opening a closed popup stamps the frame, lifts it above every other popup and
 * clears its menu highlight; nothing when the list is full. */
KIV_API void kiv_popup_set_open(kiv_ctx* ctx, uint32_t id, int open);
/* The popup a label names: its id in the current scope when that popup exists, else
 * the id of a popup being built whose own label it is. */
KIV_API uint32_t kiv_popup_id_of(kiv_ctx* ctx, const char* label);
KIV_API int kiv_popup_is_open(kiv_ctx* ctx, const char* label);
KIV_API void kiv_popup_toggle(kiv_ctx* ctx, const char* label);
/* Opens the popup of the label in the current id scope; an open one stays as it is. */
KIV_API void kiv_popup_open(kiv_ctx* ctx, const char* label);
KIV_API void kiv_popup_close(kiv_ctx* ctx, const char* label);

/* ---- Building popups ---- */

/* Builds the floating card of an open (or still closing) popup and opens its scope:
 * true when content follows, to be closed with kiv_popup_end. False when the popup
 * has no entry, has finished closing, or 16 popups are already being built. */
KIV_API int kiv_popup_begin(kiv_ctx* ctx, uint32_t id, uint32_t anchor, int32_t placement, float width, float pad,
                            float gap, int menu);
/* Closes the innermost popup scope; nothing when none is open. */
KIV_API void kiv_popup_end(kiv_ctx* ctx);

#endif
