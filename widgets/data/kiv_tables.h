/* kiv tables: the public surface of the tables, the data grid and the tree table. Part
 * of the data widgets: kiv_data.h includes it, and it includes kiv_data.h for the sort
 * state, the callbacks and the options records declared there. Valid C99 and C++. */
#ifndef KIV_TABLES_H
#define KIV_TABLES_H

#include "kiv_data.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Tables: columns, sort state, the frame and the header ---- */

/* One column, owned by the caller. */
typedef struct kiv_table_column {
    const char* title;          /* null = empty */
    kiv_size_spec width;        /* mode 0 = grow with weight 1 */
    int32_t align;              /* kiv_text_align of the column's cells */
    uint8_t sortable;           /* the header sorts on a click (with a sort state) */
    uint8_t default_descending; /* the direction taken when the column becomes the sort column */
} kiv_table_column;

/* A table's sort state, owned by the caller (the table options' sort points to one):
 * the sort column's index and its direction. A click on a sortable header only writes
 * this record: the table shows rows in the order they are built, so the caller sorts
 * its rows by the record before it builds them. */
typedef struct kiv_table_sort {
    int32_t column;
    uint8_t descending;
} kiv_table_sort;

/* The open table, in the frame arena; rows and cells read and advance it. */
typedef struct kiv_table_frame {
    uint32_t id;
    const kiv_table_column* columns;
    int32_t column_count;
    int32_t current_column;  /* next cell of the open row */
    uint32_t row_counter;    /* rows started; hashed into row ids */
    uint32_t group_counter;  /* group rows started */
    int32_t line_counter;    /* rows drawn; a divider goes before each but the first */
    int32_t stripe_counter;  /* rows counted for striping */
    uint8_t row_open;
    uint8_t first_cell_open;
    uint8_t compact;
    uint8_t striped;
    uint8_t selectable;
    uint8_t has_body;        /* a body scroll region is open (the table has a height) */
    uint32_t body_id;        /* id of "#body" in the table's scope */
    struct kiv_table_frame* previous; /* the table this one replaced */
} kiv_table_frame;

/* Opens a table: the id scope of the label, the container, a sideways scroller, the
 * content column (16 px plus each fixed column's width or 96) with the header row
 * above a divider, and with a height the "#body" scroll region. Always true. A
 * negative count, or null columns, count as none. */
KIV_API int kiv_table_begin(kiv_ctx* ctx, const char* label, const kiv_table_column* columns, int32_t count,
                            const kiv_table_options* options);
/* A header click's sort step: the sort column flips its direction, another column
 * becomes the sort column in the given direction. Null sort does nothing. */
KIV_API void kiv_table_sort_click(kiv_table_sort* sort, int32_t column, uint8_t default_descending);

/* ---- Table rows and cells ---- */

/* Starts a row of the current table, closing the open one (missing cells are padded
 * with empty boxes of their columns' widths). No cell is opened. True when clicked;
 * false without a table. */
KIV_API int kiv_table_row(kiv_ctx* ctx, int selected);
/* Starts a collapsible group row whose first cell holds a chevron; a click flips
 * *open, and under visible focus Left collapses and Right expands (swapped right to
 * left). Null open: always open. True when the flag changed this frame. */
KIV_API int kiv_table_group_row(kiv_ctx* ctx, uint8_t* open, const kiv_table_group_row_options* options);
/* Closes the open cell and opens the next one as the parent; its item index, -1 without
 * a table. */
KIV_API int32_t kiv_table_next_cell(kiv_ctx* ctx, struct kiv_table_frame* table);
/* Opens the next cell of the open row (a group row's first call fills the chevron's cell). */
KIV_API void kiv_table_cell(kiv_ctx* ctx);
/* Opens the next cell with a text; tabular digits in a right-aligned column. */
KIV_API void kiv_table_cell_text(kiv_ctx* ctx, const char* text);
KIV_API void kiv_table_cell_textf(kiv_ctx* ctx, const char* format, ...)
#if defined(__MINGW32__)
    __attribute__((format(gnu_printf, 2, 3)))
#elif defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
/* Scrolls the table's body so the row (counted from 0) is in view, once both were laid out. */
KIV_API void kiv_table_reveal_row(kiv_ctx* ctx, int32_t row);
/* Closes the open row, the body and the table, and restores the table it was opened in. */
KIV_API void kiv_table_end(kiv_ctx* ctx);

/* ---- Data grid ---- */

/* One column of a data grid, owned by the caller (up to 32 are used). */
typedef struct kiv_grid_column {
    const char* title;        /* null = empty */
    float width;              /* px; 0 or less = 150. Read once: the grid keeps its widths */
    int32_t align;            /* kiv_text_align of the header cell and the column's cells */
    uint8_t sortable;         /* the header sorts on a click (with a sort state) */
    uint8_t fixed;            /* no resize handle */
    int32_t hide_priority;    /* above 0: hidden when the grid is narrow, highest first */
    uint8_t descending_first; /* the direction taken when sorting switches to this column */
} kiv_grid_column;

/* A grid's block in the state map, under its id. */
typedef struct kiv_grid_state {
    float widths[32];      /* px of each column */
    uint8_t initialised;
    int32_t resize_column; /* -1: none is being resized */
    float resize_press_x;  /* pointer x when the resize began */
    float resize_start_width;
    int32_t current;       /* the current row, -1 none */
    int32_t anchor;        /* the selection anchor, -1 none */
    int32_t editing_row;   /* the cell being edited, -1 none */
    int32_t editing_column;
    char saved[256];       /* the edited text as it was, cut to 255 bytes */
    char* saved_full;      /* the whole of it (allocator hooks; freed with the block) */
    int32_t saved_length;  /* bytes of saved_full */
} kiv_grid_state;

/* The open grid, in the frame arena, from its begin to its end. */
typedef struct kiv_grid_frame {
    uint32_t id;
    uint32_t scroll_id;             /* the body's scroll box: id ^ 0x5C011 */
    const kiv_grid_column* columns; /* the document form keeps its data pointer here */
    int32_t column_count;           /* 0..32 */
    int32_t row_count;              /* 0 or more */
    kiv_grid_options options;
    kiv_grid_state* state;
    float row_height;
    float row_width;   /* of every row and of the header */
    float extra_width; /* the spare width the last visible column takes */
    int32_t first_row, end_row; /* the rows to emit, end exclusive */
    uint8_t hidden[32];
    int32_t last_visible;       /* -1: none */
    uint8_t checkbox_column;
    int32_t open_row;           /* -1 before the first row */
    int32_t cell_index;         /* cells opened in the open row */
    uint8_t row_open;
    uint8_t double_click;       /* of the open row, this frame */
    uint8_t primary_press;
    uint8_t secondary_press;
    uint8_t focused;            /* the grid holds the keyboard focus */
} kiv_grid_frame;

/* Opens a grid: a 40-px header that stays at the top (sortable, resizable columns;
 * columns with a hide priority give way when the grid is narrow) over a scrolling body.
 * *first_row and *end_row get the rows to emit (end exclusive) with kiv_data_grid_row;
 * kiv_data_grid_end closes it. Always true. Grids do not nest. */
KIV_API int kiv_data_grid_begin_cols(kiv_ctx* ctx, const char* label, const kiv_grid_column* columns, int32_t count,
                                     int32_t rows, int32_t* first_row, int32_t* end_row,
                                     const kiv_grid_options* options);
/* The same frame without columns (the layout documents' form); data is kept in the frame. */
KIV_API int kiv_data_grid_begin(kiv_ctx* ctx, const char* label, void* data, int32_t rows, int32_t* first_row,
                                int32_t* end_row, const kiv_grid_options* options);
/* Closes the open row, the body and the grid; "No rows" when it has none. */
KIV_API void kiv_data_grid_end(kiv_ctx* ctx);
/* From the grid's last-frame rectangle: its body below the header and the screen y of
 * row 0's top; false, writing nothing, before the grid was laid out. */
KIV_API int kiv_data_grid_body_rect(kiv_ctx* ctx, uint32_t grid_id, kiv_rect* body, float* row0_y);

/* Starts row r of the open grid, closing the open one: clicks select (Shift a range
 * from the anchor, Ctrl toggles) and make it current. True when clicked. */
KIV_API int kiv_data_grid_row(kiv_ctx* ctx, int32_t row);
/* Closes the open row of the frame, padding the columns it did not fill. */
KIV_API void kiv_data_grid_row_close(kiv_ctx* ctx, kiv_grid_frame* grid);
/* Opens the row's next cell (a hidden column's is a zero-size box). */
KIV_API void kiv_data_grid_cell(kiv_ctx* ctx);
/* The next cell with one line of text; tabular digits in a right-aligned column.
 * Outside a grid the text alone. */
KIV_API void kiv_data_grid_cell_text(kiv_ctx* ctx, const char* text);
/* The next cell, edited in place on a double click or Enter on the current row:
 * 1 when an edit was committed with a changed text. */
KIV_API int kiv_data_grid_cell_edit(kiv_ctx* ctx, char* buffer, int32_t capacity);
/* The same for the cell just opened. */
KIV_API int kiv_data_grid_edit_text(kiv_ctx* ctx, char* buffer, int32_t capacity);
/* A tree-style label in the open cell: indented 18 px a level, a disclosure box that
 * flips *open (a 20-px gap without children), an icon. True when toggled. */
KIV_API int kiv_data_grid_tree_cell(kiv_ctx* ctx, const char* label, int32_t depth, int has_children, uint8_t* open,
                                    const char* icon);
/* Whether the grid's most recent row was pressed this frame: button 1 the secondary
 * button, any other value the left one; false outside a grid or before its first row. */
KIV_API int kiv_data_grid_row_pressed(kiv_ctx* ctx, int32_t button);

/* ---- Tree table ---- */

/* Flags of a tree node. The table sets and clears EXPANDED and SELECTED, sets LOADING
 * when it asks for a lazy node's children, and never writes LAZY. */
enum {
    KIV_TREE_LAZY = 1,     /* has children that are not loaded yet */
    KIV_TREE_EXPANDED = 2, /* children shown */
    KIV_TREE_SELECTED = 4,
    KIV_TREE_LOADING = 8   /* children asked for and not yet delivered */
};

enum { KIV_TREE_DROP_BEFORE = 0, KIV_TREE_DROP_INSIDE = 1, KIV_TREE_DROP_AFTER = 2 };

/* The caller's node: links are indices into the node array; any link outside it counts
 * as none. */
typedef struct kiv_tree_node {
    int32_t parent;       /* -1 at the top level */
    int32_t first_child;  /* -1 when none */
    int32_t next_sibling; /* -1 when none */
    uint32_t flags;       /* KIV_TREE_* */
} kiv_tree_node;

/* One visible row. A "Loading" row under node p holds -(p + 2) at p's depth + 1. */
typedef struct kiv_tree_row {
    int32_t node;
    int32_t depth;
} kiv_tree_row;

/* A tree table's block in the state map, under its id ^ 0x7EE5. */
typedef struct kiv_tree_table_state {
    int32_t current; /* node, -1 none */
    int32_t anchor;  /* node, -1 none */
    char typeahead[64];
    int32_t typeahead_length;
    double typeahead_time; /* context clock of the last typed byte */
    kiv_tree_row* rows;    /* allocator hooks, freed with the block */
    int32_t row_capacity;
    uint8_t* selected;     /* allocator hooks, freed with the block */
    int32_t selected_capacity;
    uint8_t initialised;
    uint8_t press_pending;
    uint8_t dragging;
    float press_x, press_y;
    int32_t pressed_node;
    int32_t* drag_list; /* allocator hooks, freed with the block */
    int32_t drag_count;
    int32_t drag_capacity;
    int32_t drop_target, drop_place;
    int32_t indicator_kind; /* 0 none, 1 line at the row's top, 2 at its bottom, 3 box */
    int32_t indicator_row, indicator_depth;
    int32_t hover_node;
    double hover_time;
    char drag_icon[16];
    kiv_spring ghost_fade;
    uint64_t drag_frame; /* of the last drag step */
    int32_t menu_node;
    uint64_t menu_frame; /* the last frame through which the context menu is enabled */
} kiv_tree_table_state;

/* What a tree table's frame reports. */
typedef struct kiv_tree_table_result {
    int32_t activated; /* Enter or a double click; -1 none */
    int32_t expanded;  /* first node expanded this frame; -1 none */
    int32_t collapsed; /* first node collapsed this frame; -1 none */
    int32_t* loads;    /* nodes whose children to load (frame arena) */
    int32_t load_count;
    uint8_t selection_changed;
    uint8_t sort_changed;
    int32_t* dropped; /* dragged nodes in tree order (frame arena) */
    int32_t dropped_count;
    int32_t drop_target; /* -1 none */
    int32_t drop_place;  /* KIV_TREE_DROP_*, -1 none */
} kiv_tree_table_result;

/* The open tree table, in the frame arena, from its begin to its end. */
typedef struct kiv_tree_table_frame {
    uint32_t id;
    kiv_tree_table_state* state;
    kiv_tree_node* nodes;
    int32_t count; /* 0 for a null array or a count <= 0 */
    kiv_tree_table_options options;
    kiv_tree_row* rows;
    int32_t row_count;
    uint8_t* selected; /* a byte a row */
    int32_t first_row, end_row; /* shown by the grid, end exclusive */
    int32_t next_row;
    int32_t current_row; /* last handed out, -1 none */
    int32_t grid_current, grid_anchor;
    float name_width; /* of last frame, 0 unknown */
    uint8_t replace;  /* the selection is replaced at the end */
    uint8_t escape;
    kiv_grid_sort sort; /* as it was at the begin */
    kiv_tree_table_result result;
    int32_t load_list[64];
    uint8_t* dragged; /* a byte a node, 1 while dragged */
    float grid_width;
} kiv_tree_table_frame;

/* Opens a tree table: a data grid whose rows are the visible nodes, depth first from
 * options->root. Tree tables do not nest. */
KIV_API void kiv_tree_table_begin(kiv_ctx* ctx, const char* label, const kiv_grid_column* columns,
                                  int32_t column_count, kiv_tree_node* nodes, int32_t count,
                                  const kiv_tree_table_options* options);
/* The node of the next row to fill (its name cell, then grid cells); -1 when no row is
 * left. "Loading" rows are laid out here and never handed out. */
KIV_API int32_t kiv_tree_table_row(kiv_ctx* ctx);
/* The row's name cell: indent, chevron, icon (may be null) and text (null = empty).
 * Outside a tree table row a plain grid text cell. */
KIV_API void kiv_tree_table_name(kiv_ctx* ctx, const char* text, const char* icon);
/* The depth of the row last handed out; 0 without one. */
KIV_API int32_t kiv_tree_table_row_depth(kiv_ctx* ctx);
/* The context menu of the tree table of the label, while called every frame: true when
 * open, *node (may be null) the node it opened on; close it with kiv_popup_end. */
KIV_API int kiv_tree_table_menu_begin(kiv_ctx* ctx, const char* label, int32_t* node);
/* Closes the tree table; the frame's events (pointers in the frame arena). */
KIV_API kiv_tree_table_result kiv_tree_table_end(kiv_ctx* ctx);

/* A caller's order of two nodes (indices into the node array): negative when a comes
 * first, 0 when they are equal, positive when b comes first. */
typedef int32_t (*kiv_tree_compare_fn)(void* user, int32_t a, int32_t b);
/* Sorts every sibling list, child lists in index order, then the top level that starts
 * at root; stable, ascending by the comparison. Only the next-sibling and first-child
 * links change. The new first top-level node; root unchanged for a null array or
 * comparison, a count <= 0 or a root outside the array. */
KIV_API int32_t kiv_tree_sort(kiv_tree_node* nodes, int32_t count, int32_t root, kiv_tree_compare_fn compare,
                              void* user);
/* Moves the listed nodes, with their subtrees, before, inside (as the last children) or
 * after target (KIV_TREE_DROP_*), keeping the list's order: what a tree table's drop
 * result asks for. Refused for a bad array, list, target or place, a node listed twice,
 * and a target that is a moved node or lies under one. The new root (root when refused). */
KIV_API int32_t kiv_tree_move(kiv_tree_node* nodes, int32_t count, int32_t root, const int32_t* moved,
                              int32_t moved_count, int32_t target, uint32_t place);

/* Moves a grid's body down by delta px (up when negative), never above its top. */
KIV_API void kiv_grid_scroll_by(kiv_ctx* ctx, uint32_t grid_id, float delta);

#ifdef __cplusplus
}
#endif

#endif
