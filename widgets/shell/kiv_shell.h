/* kiv application shell: the public surface of the window bars (toolbar and its items,
 * title bar with caption buttons, menu bar, status bar), the document tabs, the
 * launcher dock, spotlight card, tab bar and control tile, the card stack, kanban board
 * and carousel, the dock state with its layout text, and the file browser and picker
 * with their directory listing. Valid C99 and C++. */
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


/* ---- Title bar and caption buttons ---------------------------------------------------- */

/* The open title bar's record, in the frame arena. */
typedef struct kiv_title_bar_record {
    uint8_t maximised; /* from the window-state hook */
    uint8_t resizable; /* from the window-state hook: the maximise button shows */
    uint8_t buttons;   /* the caption buttons are drawn */
    uint8_t inactive;  /* the window lacks the input focus (custom frame only) */
    struct kiv_title_bar_record* previous; /* the title bar open when this one began, or null */
} kiv_title_bar_record;

/* Caption glyphs of kiv_window_button. */
enum { KIV_WINDOW_GLYPH_MINIMIZE = 0, KIV_WINDOW_GLYPH_MAXIMIZE = 1, KIV_WINDOW_GLYPH_RESTORE = 2, KIV_WINDOW_GLYPH_CLOSE = 3 };

/* Draw record of kiv_window_glyph_draw. */
typedef struct kiv_window_glyph {
    int32_t glyph;   /* KIV_WINDOW_GLYPH_* */
    kiv_color color;
} kiv_window_glyph;

/* Opens the 40-pixel caption row: icon and title, then the host's own content. With
 * the toolkit's own window frame (the window-state hook answers), the end adds the
 * minimise, maximise or restore, and close buttons. The bar joins the frame's caption
 * region (at most 4 title bars a frame) that kiv_input_caption_hit answers from. */
KIV_API void kiv_title_bar_begin(kiv_ctx* ctx, const char* label, const kiv_title_bar_options* options);
/* Adds the caption buttons, sends a clicked one's command to the window-command hook
 * and closes the title bar; nothing without an open one. */
KIV_API void kiv_title_bar_end(kiv_ctx* ctx);
/* One 46 x 40 caption button that clicks on release without taking the focus. */
KIV_API int kiv_window_button(kiv_ctx* ctx, const char* label, int32_t glyph, int inactive);
KIV_API void kiv_window_glyph_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* Four filled bars of the thickness round a square (logical units, snapped by the
 * caller); nothing for a transparent colour or a side that is not positive. */
KIV_API void kiv_draw_square_outline(kiv_ctx* ctx, float x, float y, float side, float thickness, kiv_color color);

/* ---- Menu bar --------------------------------------------------------------------------- */

#define KIV_MENU_BAR_MAX 16

/* A menu bar's block in the state map, under its id. */
struct kiv_menu_bar_state {
    uint8_t initialised;
    int32_t open;      /* index of the open menu, -1 none */
    int32_t highlight; /* the title the keyboard highlights */
    uint8_t keyboard;  /* keyboard mode is on */
    uint8_t alt_seen;  /* Alt went down and has not been handled */
    uint8_t alt_clean; /* since Alt went down: no other key, mouse press or loss of focus */
    uint8_t esc;       /* Esc was pressed this frame */
    uint8_t alt_held;  /* Alt is held: mnemonics are underlined */
    int32_t count;     /* menus declared in the previous frame */
    int32_t title_ids[KIV_MENU_BAR_MAX];
    int32_t popup_ids[KIV_MENU_BAR_MAX]; /* title id ^ 0x3e40b4 */
    uint8_t mnemonics[KIV_MENU_BAR_MAX]; /* 0 none */
    uint8_t disabled[KIV_MENU_BAR_MAX];
    int32_t saved_focus; /* the keyboard focus parked while keyboard mode is on */
    int32_t counter;     /* menus declared so far this frame */
    int32_t last_menu;   /* the last menu begun */
    uint8_t last_open;   /* its popup was open after its begin */
};

/* Draw record of kiv_mnemonic_underline_draw. */
typedef struct kiv_mnemonic_underline {
    int32_t index; /* byte index of the character in the item's text */
    int32_t count; /* characters: 1 */
    kiv_color color;
} kiv_mnemonic_underline;

/* Opens the bar and applies Alt, F10, mnemonics, arrows and the pointer before any
 * title is declared. Returns the bar stack. */
KIV_API kiv_bar_stack* kiv_menu_bar_begin(kiv_ctx* ctx, const char* label, const kiv_menu_bar_options* options);
/* Declares a title (at most 16); true while its menu is built, then the caller adds
 * the menu's items and calls kiv_menu_bar_menu_end. */
KIV_API int kiv_menu_bar_menu_begin(kiv_ctx* ctx, const char* label, const kiv_menu_bar_menu_options* options);
KIV_API void kiv_menu_bar_menu_end(kiv_ctx* ctx);
/* Stores the menu count and closes the bar; nothing without an open one. */
KIV_API void kiv_menu_bar_end(kiv_ctx* ctx);
/* Opens menu `index` (closing the open one), or closes when index < 0; by keyboard,
 * the menu's first item is highlighted. Indices of menus not declared do nothing. */
KIV_API void kiv_menu_bar_set_open(kiv_ctx* ctx, kiv_menu_bar_state* state, int32_t index, int by_keyboard);
KIV_API void kiv_mnemonic_underline_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Status bar ------------------------------------------------------------------------- */

/* The open status bar's record, in the frame arena; status bars nest. */
typedef struct kiv_status_bar_frame {
    float available; /* last frame's width less 12; 1e9 when unknown */
    float placed;    /* width of the cells placed so far */
    float used;      /* width charged by every cell so far */
    uint8_t compact; /* the last frame needed more than available + 0.5 */
    float* needed;   /* the bar's block: the width every cell needed in the last frame */
    struct kiv_status_bar_frame* previous;
    int32_t id;
    int32_t cells;   /* cells declared so far: a progress cell's place keys its spring */
} kiv_status_bar_frame;

/* Draw record of kiv_status_progress_draw. */
typedef struct kiv_status_progress {
    float fraction;
    uint8_t indeterminate;
    double time;
    float speed; /* the style's animation speed */
    kiv_color track, fill;
} kiv_status_progress;

KIV_API void kiv_status_bar_begin(kiv_ctx* ctx, const char* label, const kiv_status_bar_options* options);
/* Cells: text, clickable (true when clicked) and progress (value 0..1). In a compact
 * bar, cells with an icon show only it and cells that still do not fit are left out. */
KIV_API void kiv_status_bar_text(kiv_ctx* ctx, const char* text, const kiv_status_item_options* options);
KIV_API int kiv_status_bar_item(kiv_ctx* ctx, const char* label, const kiv_status_item_options* options);
KIV_API void kiv_status_bar_progress(kiv_ctx* ctx, float value, const kiv_status_progress_options* options);
KIV_API void kiv_status_bar_spacer(kiv_ctx* ctx);
/* Stores the needed width and closes the bar; nothing without an open one. */
KIV_API void kiv_status_bar_end(kiv_ctx* ctx);
KIV_API void kiv_status_progress_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Card stack ----------------------------------------------------------------------- */

/* The swipe state of a card stack, at the stack's id. */
typedef struct kiv_card_stack_state {
    kiv_spring offset_x; /* px the top card is moved across */
    kiv_spring offset_y; /* px it is moved down */
    kiv_spring advance;  /* 1 right after a card left, springing to 0: the cards behind still lag one place */
    uint8_t dragging;    /* the pointer holds the top card */
    uint8_t flying;      /* the top card is being thrown off */
    int32_t direction;   /* 1 right, -1 left, while flying */
    float press_x, press_y;
    float velocity; /* smoothed horizontal pointer speed, px per second */
    float last_x;   /* pointer x at the last speed sample */
    double last_time;
} kiv_card_stack_state;

/* The open card stack's record, in the frame arena; card stacks nest. */
typedef struct kiv_card_stack_frame {
    uint32_t id;
    int32_t count;       /* cards left, at least 0 */
    int32_t visible;     /* cards shown, the top one included */
    float top_width;     /* the top card's width in the last frame, 300 when unknown */
    float card_height;
    kiv_card_stack_state* state;
    int32_t result;      /* 1 thrown right, -1 left, 0 none, this frame */
    int32_t item;        /* the stack's item */
    uint8_t top_hovered; /* the pointer is over the top card */
    struct kiv_card_stack_frame* previous;
} kiv_card_stack_frame;

/* Opens a stack of `count` cards (options may be null): its cards follow, each between
 * kiv_card_stack_item_begin and _item_end, index 0 the top card. */
KIV_API void kiv_card_stack_begin(kiv_ctx* ctx, const char* label, int32_t count, const kiv_card_stack_options* options);
/* Opens card `index` (0 the top one) and an id scope of the index; outside a stack an
 * anonymous item only. */
KIV_API void kiv_card_stack_item_begin(kiv_ctx* ctx, int32_t index);
KIV_API void kiv_card_stack_item_end(kiv_ctx* ctx);
/* Closes the stack: 1 when the top card was thrown off to the right in this frame, -1
 * to the left, else 0; 0 without an open stack. */
KIV_API int32_t kiv_card_stack_end(kiv_ctx* ctx);

/* ---- Kanban board ---------------------------------------------------------------------- */

/* A card dropped on a column: the host moves it in its data. */
typedef struct kiv_kanban_move {
    uint32_t card;       /* the host's id of the card */
    int32_t from_column; /* columns count from 0 in the order they are begun */
    int32_t to_column;
    int32_t to_index;    /* its place among the target column's other cards, 0 the top */
} kiv_kanban_move;

/* The drag state of a board, at the board's id. */
typedef struct kiv_kanban_drag {
    int32_t dragged;     /* the card being moved, -1 none */
    int32_t from_column;
    float grab[2];       /* pointer minus card position at the press */
    float height;        /* the moved card's height */
    uint8_t press_pending; /* a card was pressed and the pointer has not travelled 5 px yet */
    uint32_t pressed_card;
    int32_t pressed_column;
    float press_pos[2];
    kiv_spring lift;     /* 0..1, raised while a card is moved */
    int32_t drop_count;  /* drops so far: cards let go of their gaps when it changes */
    int32_t dropped;     /* the card dropped last, -1 none */
    float drop_offset[2]; /* where it starts settling, from its new place */
    uint8_t drop_pending; /* it has not taken that offset yet */
    float last_pos[2];   /* the moved card's layout position in the last frame */
    uint8_t keyboard;    /* the move is by the keys */
    uint8_t drop_request; /* Enter or Space asked to drop the card */
    int32_t key_column, key_index;
    int32_t column_count; /* columns in the last frame */
    float key_target[2];  /* where the key-moved card heads */
    kiv_spring key_x, key_y;
} kiv_kanban_drag;

/* The open board's record, in the frame arena; boards nest. */
typedef struct kiv_kanban_frame {
    uint32_t id;
    kiv_kanban_drag* drag;
    int32_t column;          /* number of the current column, -1 before the first */
    int32_t column_item;
    int32_t indicator;       /* the current column's drop indicator */
    int32_t cards;           /* cards counted in the current column, the moved one left out */
    uint8_t passed;          /* the moved card came before in the current column */
    int32_t target_column;   /* -1 none */
    int32_t target_index;
    float target_pos[2];     /* where the dropped card will sit */
    uint8_t column_is_target;
    uint8_t column_open;     /* a column is begun and not ended */
    uint32_t column_id;
    float column_width;
    int32_t row;             /* the board row's item */
    struct kiv_kanban_frame* previous;
} kiv_kanban_frame;

/* Opens a board: its columns follow, each with its cards. */
KIV_API void kiv_kanban_begin(kiv_ctx* ctx, const char* label);
/* Opens the next column (the title's text before "##" shows; options may be null),
 * closing one still open; 1 when its "Add card" button was clicked. Outside a board 0
 * and nothing is built. */
KIV_API int kiv_kanban_column_begin(kiv_ctx* ctx, const char* title, int32_t count,
                                    const kiv_kanban_column_options* options);
KIV_API void kiv_kanban_column_end(kiv_ctx* ctx);
/* Opens the card with the host's id and an id scope of it; 1 when it was clicked
 * (released without a move). Outside a board an anonymous item and the scope only. */
KIV_API int kiv_kanban_card_begin(kiv_ctx* ctx, uint32_t card);
KIV_API void kiv_kanban_card_end(kiv_ctx* ctx);
/* Closes the board: 1 when a card was dropped on a column in this frame, with the move
 * written to `move` (may be null); 0 otherwise and without an open board. */
KIV_API int kiv_kanban_end(kiv_ctx* ctx, kiv_kanban_move* move);

/* ---- Carousel --------------------------------------------------------------------------- */

#define KIV_CAROUSEL_DOTS 64

/* The state of a carousel, at its id. */
typedef struct kiv_carousel_state {
    kiv_spring position;  /* slides: 0 shows the first, 1.5 half the second and half the third */
    uint8_t dragging;
    uint8_t initialised;
    float press_x;
    float press_position;
    float velocity;       /* smoothed drag speed, slides per second toward later slides */
    float last_x;
    double last_time;
    double last_change;   /* context time of the index's last change: the automatic step counts from it */
    float hover;          /* 0..1, the arrows faded in */
    kiv_spring dots[KIV_CAROUSEL_DOTS]; /* 0 a small dot, 1 a wide one */
} kiv_carousel_state;

/* The open carousel's record, in the frame arena; carousels nest. */
typedef struct kiv_carousel_frame {
    uint32_t id;
    uint32_t track_id;
    int32_t count;        /* slides, at least 0 */
    int32_t* index;       /* the host's index, or own_index */
    kiv_carousel_options options;
    kiv_carousel_state* state;
    float slide_width;    /* U: the track's width in the last frame, 600 when unknown */
    float height;         /* the track's */
    int32_t strip;        /* the item the slides lie on */
    int32_t item;         /* the carousel's item */
    int32_t own_index;    /* stands in for a null index */
    struct kiv_carousel_frame* previous;
} kiv_carousel_frame;

/* Opens a carousel of `count` slides over the host's index (kept within the slides;
 * null: the carousel keeps none across frames; options may be null); always 1. */
KIV_API int kiv_carousel_begin(kiv_ctx* ctx, const char* label, int32_t count, int32_t* index,
                               const kiv_carousel_options* options);
/* Opens a slide, as wide as the track (600 outside a carousel). */
KIV_API void kiv_carousel_slide_begin(kiv_ctx* ctx);
KIV_API void kiv_carousel_slide_end(kiv_ctx* ctx);
/* Closes the carousel with its arrows and page dots; nothing without an open one. */
KIV_API void kiv_carousel_end(kiv_ctx* ctx);

/* ---- Document tabs ---------------------------------------------------------------------- */

/* One tab of a document strip; the caller's record, passed every frame. */
typedef struct kiv_doc_tab {
    const char* label;   /* title; "##" hides the rest from display; it also gives the tab's id */
    const char* icon;    /* icon-font glyph string, or null */
    const char* tooltip; /* or null */
    uint8_t dirty;       /* unsaved changes: a dot stands in for the hidden close button */
    uint8_t no_close;    /* this tab has no close button and is never closed by the strip */
} kiv_doc_tab;

/* What the strip asks of its caller this frame. The active index written back already
 * follows a reported move; the caller moves the tab in its own list (remove at
 * move_from, insert at move_to) and removes a closed tab itself. */
typedef struct kiv_doc_tabs_result {
    uint8_t changed;  /* the active index was written with a new value */
    int32_t close;    /* tab whose closing was requested, -1 none */
    int32_t move_from; /* a move was requested: this tab ... */
    int32_t move_to;   /* ... goes to this index; both -1 when none */
} kiv_doc_tabs_result;

/* The strip's block in the state map, under its id. */
typedef struct kiv_doc_tabs_state {
    uint8_t initialised;
    int32_t drag;          /* tab being dragged, -1 none */
    int32_t drag_target;   /* index the dragged tab would drop to */
    float grab_offset;     /* pointer x less the dragged tab's x when the drag started */
    float press_x;         /* pointer x at the press that may start a drag */
    uint8_t press_pending; /* a tab is pressed and the drag threshold is not passed yet */
    int32_t pressed;       /* that tab */
    kiv_spring lift;       /* 0 idle, 1 lifted */
    int32_t last_active;   /* active index + 1 of the previous frame */
    int32_t generation;    /* counts move requests */
    uint64_t move_frame;   /* frame number + 1 of the last move request */
    int32_t moved_id;      /* id of the tab that moved */
    float moved_offset;    /* its starting offset from its new slot */
} kiv_doc_tabs_state;

/* A tab's animations, under its id ^ 1. */
typedef struct kiv_doc_tab_anim {
    float hover, close_hover, close_visible, focus; /* fades 0..1 */
    float slide, slide_velocity;                    /* horizontal offset from its slot, px */
    int32_t generation;                             /* the strip's generation last adopted */
} kiv_doc_tab_anim;

/* Draw record of kiv_doc_tab_shape_draw. */
typedef struct kiv_doc_tab_shape {
    kiv_color fill;
    kiv_color outline; /* transparent: the fill alone */
    float radius;
    uint8_t dragged;   /* a free-floating rounded tab; else the raised active tab */
} kiv_doc_tab_shape;

/* Draw record of kiv_dirty_dot_draw. */
typedef struct kiv_dirty_dot {
    kiv_color color;
    float strength; /* 0..1; nothing at 0.01 or less */
} kiv_dirty_dot;

/* A strip of document tabs in a sideways scroll box: click, keyboard and middle-click
 * activation and closing, drag or Shift-arrow reordering. `tabs` may be null (no tabs),
 * `active` null (a local 0), `options` null (defaults). */
KIV_API kiv_doc_tabs_result kiv_doc_tabs(kiv_ctx* ctx, const char* label, const kiv_doc_tab* tabs, int32_t count,
                                         int32_t* active, const kiv_doc_tabs_options* options);
KIV_API void kiv_doc_tab_shape_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
KIV_API void kiv_dirty_dot_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Launcher dock, spotlight card, tab bar and control tile ---------------------------- */

/* Opens a floating pill of icon tiles (options may be null). Tiles shrink, and stop
 * magnifying, when the last frame's tiles did not fit the window. Docks nest. */
KIV_API void kiv_launcher_dock_begin(kiv_ctx* ctx, const char* label, const kiv_launcher_dock_options* options);
/* One tile: `icon` in the icon font, `tooltip` (may be null) while hovered. True when
 * clicked or activated from the keyboard; false, and nothing built, outside a dock. */
KIV_API int kiv_launcher_dock_item(kiv_ctx* ctx, const char* icon, const char* tooltip,
                                   const kiv_launcher_item_options* options);
/* A thin line between groups of tiles (30 high outside a dock). */
KIV_API void kiv_launcher_dock_separator(kiv_ctx* ctx);
/* Keeps the frame's counts for the next fitting and closes the innermost dock;
 * nothing without an open one. */
KIV_API void kiv_launcher_dock_end(kiv_ctx* ctx);

/* Opens a padded card whose glow follows the pointer and whose border lights up near
 * it (options may be null); its content follows. Cards nest. */
KIV_API void kiv_spotlight_begin(kiv_ctx* ctx, const char* label, const kiv_spotlight_options* options);
/* Closes the innermost card; nothing without an open one. */
KIV_API void kiv_spotlight_end(kiv_ctx* ctx);

/* One tab of a tab bar; the caller's record, passed every frame. */
typedef struct kiv_tab_bar_tab {
    const char* icon;  /* icon-font glyph; null: the default glyph */
    const char* label; /* or null */
    int32_t badge;     /* shown from 1 on ("9+" from 10) */
} kiv_tab_bar_tab;

/* A bar of equally wide icon tabs with a pill behind the selected one. `selected` may
 * be null (0 is used, nothing written back). True when the selection changed. */
KIV_API int kiv_tab_bar(kiv_ctx* ctx, const char* label, const kiv_tab_bar_tab* tabs, int32_t count,
                        int32_t* selected, const kiv_tab_bar_options* options);

/* A large on/off tile that toggles *value (null: an inert tile that shows off). True
 * in the frame it toggled. */
KIV_API int kiv_control_tile(kiv_ctx* ctx, const char* label, uint8_t* value, const kiv_control_tile_options* options);

/* ---- Dock state and tree ------------------------------------------------------------------ */

#define KIV_DOCK_MAX_NODES 96
#define KIV_DOCK_MAX_PANELS 48
#define KIV_DOCK_NAME_SIZE 64  /* 63 bytes and the NUL */
#define KIV_DOCK_TITLE_SIZE 128
#define KIV_DOCK_ICON_SIZE 8

enum { KIV_DOCK_NODE_FREE = 0, KIV_DOCK_NODE_LEAF = 1, KIV_DOCK_NODE_SPLIT = 2 };
enum { KIV_DOCK_DRAG_IDLE = 0, KIV_DOCK_DRAG_ARMED = 1, KIV_DOCK_DRAG_MOVING = 2, KIV_DOCK_DRAG_CANCELLED = 3 };
enum { KIV_DOCK_TARGET_NONE = 0, KIV_DOCK_TARGET_NODE = 1, KIV_DOCK_TARGET_EDGE = 2 };
enum {
    KIV_DOCK_SIDE_CENTER = 1,
    KIV_DOCK_SIDE_LEFT = 2,
    KIV_DOCK_SIDE_RIGHT = 3,
    KIV_DOCK_SIDE_TOP = 4,
    KIV_DOCK_SIDE_BOTTOM = 5
};

/* One node of a dock tree: a split of two children or a leaf (a tab group). */
typedef struct kiv_dock_node {
    uint8_t kind;     /* KIV_DOCK_NODE_* */
    uint8_t vertical; /* split: children stacked top and bottom; else side by side */
    float ratio;      /* split: the first child's share; leaves hold 0.5 */
    int32_t first;    /* split: left or top child, else -1 */
    int32_t second;   /* split: right or bottom child, else -1 */
    int32_t parent;   /* -1 for the root */
    int32_t active;   /* leaf: panel slot shown as the selected tab, -1 none */
    uint32_t serial;  /* unique for the dockspace's lifetime; the node's ids come from it */
} kiv_dock_node;

/* One panel slot. */
typedef struct kiv_dock_panel {
    uint8_t used;
    uint8_t registered;      /* begun by the host at least once since the slot was made */
    uint8_t open;            /* a closed panel keeps its node and order but shows no tab */
    uint8_t closable;        /* its last begin had an open flag */
    uint8_t dirty;           /* its tab shows the unsaved mark */
    uint8_t close_requested; /* its close button was clicked; the next begin takes it */
    uint8_t placed;          /* automatic placement has run for it */
    uint8_t pending_open;    /* from a layout text: 0 closed, 1 open, 0xFF none */
    int32_t node;            /* leaf holding it, -1 not docked */
    int32_t order;           /* position among its leaf's panels */
    uint64_t last_frame;     /* frame number of its last begin */
    char name[KIV_DOCK_NAME_SIZE];   /* key: the label after "###", or the whole label */
    char title[KIV_DOCK_TITLE_SIZE]; /* the whole label of its last begin */
    char icon[KIV_DOCK_ICON_SIZE];   /* tab icon glyph text, empty for none */
} kiv_dock_panel;

/* A tab dragged out of its strip. */
typedef struct kiv_dock_drag {
    int32_t mode;           /* KIV_DOCK_DRAG_* */
    int32_t panel;          /* dragged panel slot */
    int32_t source_node;    /* leaf the tab was pressed in */
    float grab_offset[2];   /* pointer less the tab's top-left corner at the press */
    int32_t target_kind;    /* KIV_DOCK_TARGET_* */
    int32_t target_node;    /* leaf of a node target */
    int32_t side;           /* 0 none, else KIV_DOCK_SIDE_* */
    int32_t insert_before;  /* drop into a strip: the panel the tab goes in front of, -1 last */
    float preview_rect[4];  /* x, y, w, h */
    float preview_alpha;
    float zones_alpha;
    kiv_spring ghost;       /* 0 hidden, 1 shown */
} kiv_dock_drag;

/* Everything of one dockspace that outlives a frame; fixed tables, never allocates. */
typedef struct kiv_dock_state {
    uint8_t initialised;
    int32_t generation;       /* counts successful layout loads */
    int32_t root;             /* -1 when the tree is empty */
    uint32_t next_serial;     /* starts at 1 */
    uint64_t last_frame;      /* frame of the dockspace's last begin, stamped at its end */
    int32_t focused_node;     /* leaf that last took a press or holds the focus, -1 */
    int32_t refocus_panel;    /* panel whose dropped tab takes the focus back, -1 */
    int32_t narrow_selection; /* panel shown in narrow mode, -1 */
    kiv_dock_node nodes[KIV_DOCK_MAX_NODES];
    kiv_dock_panel panels[KIV_DOCK_MAX_PANELS];
    kiv_dock_drag drag;
} kiv_dock_state;

typedef struct kiv_dock_overlay kiv_dock_overlay;

/* One dockspace's record of the frame being built, in the frame arena. */
typedef struct kiv_dock_frame {
    kiv_dock_state* state;
    int32_t id;         /* the dockspace item's id */
    int32_t scope;      /* id-stack top after the name was pushed: seed of the node ids */
    uint64_t frame;     /* frame number of this begin */
    int32_t generation; /* the state's generation at begin */
    int32_t item;       /* the dockspace item's index */
    float min_width, min_height; /* effective minimum panel size */
    uint8_t shortcuts;
    uint8_t panel_open; /* a panel's content is open between its begin and end */
    uint8_t narrow;
    int32_t drag_node;  /* the leaf a drag leaves in the frame it starts moving, else -1 */
    uint8_t visible[KIV_DOCK_MAX_NODES];
    int32_t content_item[KIV_DOCK_MAX_NODES];
    int32_t shown_panel[KIV_DOCK_MAX_NODES];
    float node_rect[KIV_DOCK_MAX_NODES][4];
    float strip_rect[KIV_DOCK_MAX_NODES][4];
    uint8_t has_tab[KIV_DOCK_MAX_PANELS];
    int32_t tab_id[KIV_DOCK_MAX_PANELS];
    kiv_dock_overlay* overlay;
    struct kiv_dock_frame* previous;
} kiv_dock_frame;

/* The state-map id of the dockspace `name` (null: "dock"), the same from every scope. */
KIV_API uint32_t kiv_dock_state_id(const char* name);
/* The dockspace's state, made and set up on first use. */
KIV_API kiv_dock_state* kiv_dock_state_get(kiv_ctx* ctx, const char* name);
/* Takes a panel out of its leaf; an emptied leaf goes, and its sibling takes the
 * parent split's place. */
KIV_API void kiv_dock_panel_detach(kiv_dock_state* state, int32_t panel);
/* Puts a panel into a leaf in front of `before`, or last when `before` is -1 or not in
 * that leaf; the leaf's orders become 0..n-1. */
KIV_API void kiv_dock_panel_attach(kiv_dock_state* state, int32_t panel, int32_t leaf, int32_t before);
/* The panels a leaf shows as tabs, in order, into out[KIV_DOCK_MAX_PANELS]; their count. */
KIV_API int32_t kiv_dock_node_tabs(const kiv_dock_state* state, int32_t leaf, int32_t* out);
/* Writes the frame's visible flag of the node and its subtree; whether the node shows. */
KIV_API int kiv_dock_mark_visible(kiv_dock_frame* frame, int32_t node);
/* Appends the shown tabs of every visible leaf of a subtree to out[*count ...]. */
KIV_API void kiv_dock_collect_tabs(const kiv_dock_frame* frame, int32_t node, int32_t* out, int32_t* count);
/* The least width (axis 0) or height (axis 1) of a subtree's visible leaves. */
KIV_API float kiv_dock_min_size(const kiv_dock_frame* frame, int32_t node, int32_t axis);

/* ---- Dockspace, panels and drag and drop -------------------------------------------------- */

/* What the dockspace item draws over its panels while a tab is dragged, in the frame
 * arena: the drop buttons, the preview of where the panel lands, the strip marker. */
struct kiv_dock_overlay {
    float zones_alpha;
    int32_t zone_count;   /* 0..9 */
    int32_t hovered_zone; /* -1 none */
    float zones[9][4];    /* x, y, w, h */
    uint8_t zone_side[9]; /* KIV_DOCK_SIDE_* */
    uint8_t zone_on_edge[9]; /* 1 for the buttons at the dockspace's edges */
    float preview_alpha;
    float preview_rect[4];
    uint8_t marker_shown;
    float marker_rect[4];
};

/* Opens the dockspace `name` (null: "dock"); options may be null. Dockspaces nest. */
KIV_API void kiv_dockspace_begin(kiv_ctx* ctx, const char* name, const kiv_dockspace_options* options);
/* Closes the innermost dockspace; it stays the context's last item. */
KIV_API void kiv_dockspace_end(kiv_ctx* ctx);
/* Lays out a subtree of the frame's tree: splits with their dividers, leaves with
 * their tab strips. */
KIV_API void kiv_dock_layout_node(kiv_ctx* ctx, kiv_dock_frame* frame, int32_t node);
/* Declares a panel of the innermost dockspace: true when its content goes in now
 * (then kiv_dock_panel_end). `open` (may be null: not closable) is the host's flag. */
KIV_API int kiv_dock_panel_begin(kiv_ctx* ctx, const char* name, bool* open, const kiv_dock_panel_options* options);
/* Closes the content of a panel whose begin returned true; nothing otherwise. */
KIV_API void kiv_dock_panel_end(kiv_ctx* ctx);
/* One visible leaf: its node box, tab strip and content box. */
KIV_API void kiv_dock_node_tab_bar(kiv_ctx* ctx, kiv_dock_frame* frame, int32_t leaf);
/* Draw callback of the dockspace item (after its children): preview, marker, drop buttons. */
KIV_API void kiv_dock_draw_overlay(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Dock layout text ----------------------------------------------------------------------- */

/* Reads a layout text and, when all of it is valid, applies it to the state; false
 * (state unchanged) for any error or a null text. */
KIV_API int kiv_dock_load_layout(kiv_ctx* ctx, kiv_dock_state* state, const char* text);
/* The same for the dockspace `name` (null: "dock"), made on first use. */
KIV_API int kiv_dock_load_layout_by_name(kiv_ctx* ctx, const char* name, const char* text);
/* Writes the layout of the dockspace `name` as snprintf does: the text's full length
 * whatever `size` (0 and an empty text for an unknown name or an empty tree). */
KIV_API uint64_t kiv_dock_save_layout(kiv_ctx* ctx, const char* name, char* buf, uint64_t size);

/* ---- Path bar parts --------------------------------------------------------------------- */

#define KIV_PATH_BAR_TEXT_MAX 1024

/* A path bar's block, under its id ^ 0x9a7b0. */
typedef struct kiv_path_bar_state {
    uint8_t editing;       /* the bar shows its text field instead of the segments */
    uint8_t focus_pending; /* the text field takes the keyboard focus at its next build */
    uint8_t initialised;
    int32_t menu_segment;  /* segment whose separator menu is open or was last opened; -1 none */
    uint32_t menu_anchor;  /* id of the separator the menu hangs from */
    uint32_t saved_focus;  /* focus when editing began, given back when it ends */
    float hover;           /* 0..1, of the bar */
    char edit_text[KIV_PATH_BAR_TEXT_MAX];
} kiv_path_bar_state;

/* One clickable box of a path bar (a segment, a separator, the "more" button): a row
 * under the id, its content centred, `height` high, with an animated hover tint. Its
 * focusable interaction goes to *out (may be null); the item's index is returned and
 * left open as the parent of the caller's content, which closes it. */
KIV_API int32_t kiv_path_bar_segment(kiv_ctx* ctx, uint32_t id, float height, kiv_interaction* out);
/* Switches the bar into its edit mode: the edit text becomes `text` (cut to 1,023
 * bytes at a character boundary) or, with null, the segments' shown texts (up to any
 * "##"; null counts as empty) joined by "/" as far as they fit; the editor takes the
 * focus at its next build and the focus held now is kept to be given back. */
KIV_API void kiv_path_bar_begin_edit(kiv_ctx* ctx, kiv_path_bar_state* state, const char* const* segments,
                                     int32_t count, const char* text);

/* Another name of kiv_path_bar_begin_edit, for hosts written against it. */
KIV_API void kiv_path_bar_set_result(kiv_ctx* ctx, kiv_path_bar_state* state, const char* const* segments,
                                     int32_t count, const char* text);

/* ---- Directory listing, places and history ------------------------------------------ */

#define KIV_FILE_HISTORY_MAX 16

/* One place of the browser's places column. */
typedef struct kiv_file_place {
    char path[KIV_FILE_PATH_MAX]; /* folder, NUL-terminated */
    char label[320];              /* shown name, cut at a character boundary */
    const char* icon;             /* glyph before the label, or null */
    int32_t is_drive;             /* 1 for a drive, 0 for a folder place */
} kiv_file_place;

/* What a file browser reports of one call. */
typedef struct kiv_file_browser_result {
    const char* selected; /* full path of the selected entry (frame arena), or null */
    const char* opened;   /* full path of a file opened in this call (frame arena), or null */
    uint8_t navigated;    /* the folder changed in this call */
    uint8_t error;        /* reading the current folder failed */
} kiv_file_browser_result;

/* A file browser's block, at the id of its label. Its tables come from the context's
 * allocator and are freed with the block. */
typedef struct kiv_file_browser_state {
    char listed_path[KIV_FILE_PATH_MAX]; /* the folder the entries were read from */
    kiv_file_entry* entries;
    int32_t entry_count;
    int32_t entry_capacity;
    char* names;         /* names buffer */
    uint64_t names_size; /* bytes */
    int32_t* order;      /* indices of the shown entries, in display order */
    int32_t order_count;
    uint32_t order_key;  /* hash of what the order depends on; 0 forces a rebuild */
    int32_t sort_key;    /* 0 name, 1 date modified, 2 size */
    uint8_t sort_desc;
    char search[128];    /* the filter field's text */
    int32_t selected_index; /* entry index of the selection, -1 none */
    char history[KIV_FILE_HISTORY_MAX][KIV_FILE_PATH_MAX];
    int32_t history_count, history_index;
    char typed[32];      /* type-ahead prefix */
    int32_t typed_len;
    double typed_time;   /* context time of the last type-ahead key */
    uint8_t error;       /* the last listing failed */
    uint8_t initialised;
    uint8_t refresh;     /* re-read the folder and rebuild the places */
    uint8_t scroll_pending; /* bring the selection into view */
    kiv_file_place* places;
    int32_t place_count, place_capacity;
    uint8_t places_built;
} kiv_file_browser_state;

/* The order of a listing: folders before files in either direction; by date
 * (sort_key 1) or size (2) with ties, and by name (0), in natural name order (ASCII
 * letters without case, runs of digits as numbers); descending reverses all but the
 * folders-first rule. Negative, 0 or positive. */
KIV_API int kiv_file_compare(const kiv_file_entry* a, const kiv_file_entry* b, int32_t sort_key, int descending);
/* 1 when the name matches the pattern between `pattern` and `pattern_end` ('?' one
 * byte, '*' any run, ASCII letters without case), else 0. */
KIV_API int kiv_wildcard_match(const char* pattern, const char* pattern_end, const char* name);
/* Appends a place unless one with the same path exists; a path that does not fit the
 * place is not added. */
KIV_API void kiv_file_places_add(kiv_ctx* ctx, kiv_file_browser_state* state, const char* path, const char* label,
                                 const char* icon, int32_t is_drive);
/* Records a navigation to new_path in the history and writes it into the caller's
 * path buffer. An empty path, the current one, or one that does not fit the buffer
 * (or the history) is not taken: 0, nothing changed. 1 when taken. */
KIV_API int kiv_file_history_push(kiv_file_browser_state* state, char* path, int32_t capacity, const char* new_path);

/* ---- File browser and file picker --------------------------------------------------- */

/* An embedded file browser over the caller's folder buffer, which it rewrites when the
 * user navigates (an empty buffer shows "."). A null buffer or a capacity below 2
 * builds nothing and returns an all-zero result. */
KIV_API kiv_file_browser_result kiv_file_browser(kiv_ctx* ctx, const char* label, char* path, int32_t capacity,
                                                 const kiv_file_browser_options* options);

/* A file picker's block, at the id of its label. */
typedef struct kiv_file_picker_state {
    char folder[KIV_FILE_PATH_MAX]; /* the browser's folder */
    char name[256];                 /* the file-name field */
    uint32_t selection_hash;        /* hash of the browser's selected path last seen; 0 none */
    uint8_t was_open;
} kiv_file_picker_state;

/* A modal dialog over a file browser to open a file, name one to save or choose a
 * folder, shown while *open is set. 1 in the call in which the chosen path was written
 * to `out` (the flag then cleared); 0 otherwise, and the dialog stays open when the
 * path does not fit the output. */
KIV_API uint8_t kiv_file_picker(kiv_ctx* ctx, const char* label, uint8_t* open, char* out, int32_t capacity,
                                const kiv_file_picker_options* options);

#ifdef __cplusplus
}
#endif

#endif
