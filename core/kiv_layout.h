/* kiv public interface: layout items, solver, render walk.
 * Included by kiv.h, inside its extern "C" block; include kiv.h, not this file. */
#ifndef KIV_LAYOUT_H
#define KIV_LAYOUT_H

/* One axis of an item's size. */
typedef enum kiv_size_mode {
    KIV_SIZE_FIT = 0,     /* the size follows the content */
    KIV_SIZE_GROW = 1,    /* value: weight of the share of free space (<= 0 counts as 1) */
    KIV_SIZE_FIXED = 2,   /* value: logical pixels */
    KIV_SIZE_PERCENT = 3  /* value: percent of the parent's inner size */
} kiv_size_mode;

typedef struct kiv_size_spec {
    int32_t mode;
    float value;
} kiv_size_spec;

typedef enum kiv_layout_dir { KIV_COLUMN = 0, KIV_ROW = 1, KIV_STACK = 2, KIV_GRID = 3 } kiv_layout_dir;

typedef enum kiv_align {
    KIV_ALIGN_DEFAULT = 0,
    KIV_ALIGN_START = 1,
    KIV_ALIGN_CENTER = 2,
    KIV_ALIGN_END = 3,
    KIV_ALIGN_STRETCH = 4,
    KIV_ALIGN_NATURAL = 7 /* align self only: never stretched */
} kiv_align;

typedef enum kiv_justify {
    KIV_JUSTIFY_START = 0,
    KIV_JUSTIFY_CENTER = 1,
    KIV_JUSTIFY_END = 2,
    KIV_JUSTIFY_BETWEEN = 3,
    KIV_JUSTIFY_AROUND = 4
} kiv_justify;

enum {
    KIV_ITEM_TEXT = 0x1,
    KIV_ITEM_HIT = 0x2,
    KIV_ITEM_SCROLL_X = 0x4,
    KIV_ITEM_SCROLL_Y = 0x8,
    KIV_ITEM_CLIP = 0x10,
    KIV_ITEM_LAYER = 0x20,
    KIV_ITEM_HIT_RAW = 0x40,
    KIV_ITEM_WRAP_TEXT = 0x80,
    KIV_ITEM_TABULAR = 0x100,
    KIV_ITEM_HIT_SURFACE = 0x800,
    KIV_ITEM_DRAW_LATE = 0x1000,
    KIV_ITEM_OVERLAY = 0x2000,
    KIV_ITEM_ON_TOP = 0x4000,
    KIV_ITEM_WRAP = 0x8000,
    KIV_ITEM_LINE_START = 0x10000,
    KIV_ITEM_NO_SHRINK = 0x20000,
    KIV_ITEM_SHRINK_TO_MIN = 0x40000,
    KIV_ITEM_OVERLAY_TOP = 0x80000
};

typedef struct kiv_item kiv_item;
typedef void (*kiv_item_draw_fn)(kiv_ctx* ctx, const kiv_item* item, void* data);
/* Per-glyph colour hook of text drawing: byte index of the glyph in the item's text,
 * its x, the top of its line, a y offset it may set (to lift the glyph) and its default
 * colour; returns the colour to draw (alpha 0 skips the glyph). */
typedef kiv_color (*kiv_glyph_color_fn)(kiv_ctx* ctx, void* user, int32_t byte_index, float glyph_x, float line_y,
                                        float* y_offset, kiv_color color);

/* A layout item; indices are positions in the context's item array, -1 for none.
 * An item lives until the next frame begins. Widget calls fill it while the frame is
 * built; the fields marked "solver" are written at kiv_ctx_end_frame. Pixels are
 * logical. */
struct kiv_item {
    int32_t id;             /* widget id, 0 for an anonymous item */
    int32_t parent;         /* parent index; for layers and overlays the parent on top at their push */
    int32_t first_child, last_child; /* child list */
    int32_t next_sibling;   /* next item in the parent's child list, or in its overlay list */
    int32_t first_overlay, last_overlay; /* overlay list */
    int32_t overlay_anchor; /* index an overlay's position is relative to; -1: its parent */
    int32_t child_count;    /* items in the child list */
    uint32_t flags;         /* KIV_ITEM_* bits */
    uint8_t text_direction; /* kiv_direction */
    uint8_t right_to_left;  /* solver: 1 when text_direction, or the parent for INHERIT, says so */
    uint8_t dir;            /* kiv_layout_dir of the children */
    uint8_t align;          /* kiv_align: cross-axis alignment of the children */
    uint8_t justify;        /* kiv_justify: main-axis distribution of the children */
    uint8_t align_self;     /* the item's own kiv_align; 0 takes the parent's */
    kiv_size_spec width, height; /* size rules */
    float min_width, max_width, min_height, max_height; /* pixels; the maxima start at 1e9 */
    float pad_top, pad_right, pad_bottom, pad_left; /* pixels of inner spacing */
    float gap;              /* pixels between children, wrapped lines and grid rows */
    int32_t columns;        /* grid: fixed column count, 0 or less automatic */
    float min_column_width; /* grid: pixels each column takes at least, 0 unused */
    float fit_width;        /* pixels: the measured width of a fit-width item when positive */
    const char* text;       /* UTF-8 in the frame arena */
    int32_t text_len;       /* bytes of text */
    int32_t font;           /* font role 0..4 or registered font id 16 and up */
    float font_size;        /* pixels */
    float line_height;      /* factor of font_size, 1.45 at push */
    uint8_t text_align;     /* kiv_text_align; a container's becomes its justify */
    kiv_color text_color, bg_color, border_color; /* tokens already resolved */
    float border_width;     /* pixels */
    float radii[4];         /* pixels: top-left, top-right, bottom-right, bottom-left */
    int32_t elevation;      /* shadow level 1..3 of the style, 0 none */
    float elevation_strength; /* factor of the shadow alphas, 1 once a style is applied */
    float opacity;          /* 0..1, multiplies everything the subtree draws; 1 at push */
    float scale;            /* drawing scale about the item's centre, 1 at push */
    float offset_x, offset_y; /* pixels of drawing offset */
    kiv_item_draw_fn draw;  /* called by the render walk, before the children unless DRAW_LATE */
    kiv_glyph_color_fn glyph_color; /* per-glyph colour hook while the item's text draws */
    void* glyph_color_data; /* passed to glyph_color */
    void* draw_data;        /* passed to draw; usually a frame-arena record */
    int32_t layer_z;        /* drawing order of a layer, larger on top */
    int32_t layer_anchor;   /* id of the item a layer is placed against */
    uint8_t attach;         /* kiv_placement of a layer */
    float layer_gap;        /* pixels between a layer and its anchor */
    float pos_x, pos_y;     /* pixels: an overlay's place in its parent, an absolute layer's in the window */
    int32_t layer_slot;     /* a layer's index in the context's layer list */
    float scroll_x, scroll_y; /* pixels of content offset, set by scroll boxes */
    float pref_w, pref_h;   /* solver: preferred size in pixels */
    float min_content_w, min_content_h; /* solver: min-content size in pixels */
    float shrink_limit;     /* solver: pixels a shrinking row may narrow the item to */
    float x, y, w, h;       /* solver: the final rectangle in pixels */
    float content_w, content_h; /* solver: pixels the children reach, padding included */
    int32_t line_count;     /* solver: lines of the text */
    void* lines;            /* solver: kiv_text_line records of wrapped text (of a one-line text: its width), frame arena */
    int32_t grid_columns;   /* solver: column count of a grid */
};

/* Shadow levels of an item's elevation (the style's presets 1..3). */
typedef enum kiv_elevation {
    KIV_ELEVATION_NONE = 0,
    KIV_ELEVATION_RESTING = 1,
    KIV_ELEVATION_RAISED = 2,
    KIV_ELEVATION_FLOATING = 3
} kiv_elevation;

/* The container style record of boxes, rows, columns, scroll boxes and
 * kiv_item_apply_style; zero means the default everywhere. */
typedef struct kiv_box_options {
    uint64_t reserved;
    const char* id;
    int32_t dir;
    kiv_size_spec width, height;
    float min_width, max_width, min_height, max_height;
    float pad;
    float pad_x, pad_y;
    float pad_top, pad_right, pad_bottom, pad_left;
    float gap;
    int32_t columns;
    float min_column_width;
    uint8_t wrap;
    int32_t align;
    int32_t justify;
    kiv_color bg;
    kiv_color border_color;
    float border;
    float radius;
    float radius_tl, radius_tr, radius_br, radius_bl;
    int32_t elevation;
    uint8_t scroll_x, scroll_y;
    uint8_t clip;
    float opacity;
    int32_t direction;
} kiv_box_options;

/* Alignment of an item's text; on a container the solver turns it into a
 * justification, mirrored right to left. */
typedef enum kiv_text_align {
    KIV_TEXT_START = 0,
    KIV_TEXT_CENTER = 1,
    KIV_TEXT_RIGHT = 2,
    KIV_TEXT_LEFT = 3,
    KIV_TEXT_END = 4
} kiv_text_align;

/* Attach modes of floating layers: placements against an anchor, flipped to the
 * other side when they do not fit, and three placements against the window. */
typedef enum kiv_placement {
    KIV_PLACE_BOTTOM_START = 0,
    KIV_PLACE_BOTTOM = 1,
    KIV_PLACE_BOTTOM_END = 2,
    KIV_PLACE_TOP_START = 3,
    KIV_PLACE_TOP = 4,
    KIV_PLACE_TOP_END = 5,
    KIV_PLACE_RIGHT_START = 6,
    KIV_PLACE_LEFT_START = 7,
    KIV_PLACE_RIGHT = 8,
    KIV_PLACE_LEFT = 9,
    KIV_ATTACH_WINDOW = 100,   /* covers the whole window */
    KIV_ATTACH_CENTERED = 101, /* centred in the window */
    KIV_ATTACH_ABSOLUTE = 102  /* at the layer's position fields */
} kiv_placement;

/* Pushing items. Each returns the new item's index: the last child of the item on
 * top of the parent stack (layers and overlays join no child list). A tree is at most
 * 512 items deep, counted from the root along parents: a child or overlay that would
 * sit deeper (reachable only by re-parenting with kiv_item_open) is linked to nothing,
 * so the solver and the render walk never see it. */
KIV_API int32_t kiv_item_push(kiv_ctx* ctx, uint32_t id);
KIV_API int32_t kiv_item_push_anon(kiv_ctx* ctx);
KIV_API int32_t kiv_item_push_sized(kiv_ctx* ctx, uint32_t id, kiv_size_spec width, kiv_size_spec height);
KIV_API int32_t kiv_item_push_anon_sized(kiv_ctx* ctx, kiv_size_spec width, kiv_size_spec height);
/* A floating layer root, opened as parent and as the current layer; closed with
 * kiv_item_layer_end. anchor: id whose rectangle placements 0..9 refer to. */
KIV_API int32_t kiv_item_push_layer(kiv_ctx* ctx, uint32_t id, int32_t z, uint32_t anchor, int32_t attach,
                                    float gap);
/* An item at a local position inside the current parent, outside its flow. */
KIV_API int32_t kiv_item_push_overlay(kiv_ctx* ctx, uint32_t id, float x, float y, float w, float h);
KIV_API int32_t kiv_item_push_overlay_anon(kiv_ctx* ctx, float x, float y, float w, float h);
KIV_API int32_t kiv_item_spacer_flex(kiv_ctx* ctx);
KIV_API int32_t kiv_item_spacer(kiv_ctx* ctx, float n);
KIV_API int32_t kiv_item_separator(kiv_ctx* ctx);
KIV_API int32_t kiv_item_row_empty(kiv_ctx* ctx, uint32_t id);

/* Text items; the text is copied to the frame arena, a null text is empty, a
 * negative byte count means up to the NUL. wrap: break into lines to the width. */
KIV_API int32_t kiv_item_text(kiv_ctx* ctx, const char* text, int32_t font, float size, kiv_color color, int wrap);
KIV_API int32_t kiv_item_text_font(kiv_ctx* ctx, const char* text, int32_t length, int32_t font, float size,
                                   kiv_color color);
KIV_API int32_t kiv_item_text_wrap(kiv_ctx* ctx, const char* text, int32_t length, int32_t font, float size,
                                   kiv_color color, int wrap);
KIV_API int32_t kiv_item_text_medium(kiv_ctx* ctx, const char* text, int32_t length, float size,
                                     kiv_color color, int wrap);
/* An icon-font glyph at 14 (or 16) px, centred across the parent; -1 for a null text. */
KIV_API int32_t kiv_item_icon(kiv_ctx* ctx, const char* glyph, kiv_color color);
KIV_API int32_t kiv_item_icon_16(kiv_ctx* ctx, const char* glyph, kiv_color color);

/* A fixed square item drawing a spinner (kiv_spinner_arc_draw) in the colour. */
KIV_API int32_t kiv_item_spinner(kiv_ctx* ctx, float size, kiv_color color);
/* The same at 20 px when size <= 0, in the secondary text colour. */
KIV_API int32_t kiv_item_spinner_default(kiv_ctx* ctx, float size);
/* A focus ring over the item's children; nothing at a strength of 0.01 or less. */
KIV_API void kiv_item_focus_ring(kiv_ctx* ctx, int32_t index, float strength);

/* Pointer to an item, valid until the next push; null outside the array. */
KIV_API kiv_item* kiv_item_at(kiv_ctx* ctx, int32_t index);
KIV_API int32_t kiv_item_parent_top(const kiv_ctx* ctx);
/* The parent stack holds 256 entries; extra pushes are ignored, pops at depth 0 too.
 * An index outside this frame's items is pushed as no parent. */
KIV_API void kiv_item_parent_push(kiv_ctx* ctx, int32_t index);
KIV_API void kiv_item_parent_pop(kiv_ctx* ctx);
KIV_API void kiv_item_open(kiv_ctx* ctx, int32_t index);
KIV_API void kiv_item_close(kiv_ctx* ctx);
KIV_API void kiv_item_layer_end(kiv_ctx* ctx);
/* A fit spec makes the item keep its natural width (fit_width when positive). */
KIV_API void kiv_item_set_width(kiv_item* item, kiv_size_spec width, float fit_width);
/* Copies a container style into the item; null options do nothing. */
KIV_API void kiv_item_apply_style(kiv_ctx* ctx, int32_t index, const kiv_box_options* options);

/* The rectangle under the current drawing transform, in logical pixels. */
KIV_API kiv_rect kiv_draw_transform_rect(const kiv_ctx* ctx, kiv_rect r);

/* Canvas regions of zoomable canvases: the drawing transform in force when the
 * region was registered, to map the pointer back into canvas coordinates. */
typedef struct kiv_canvas_map {
    float scale;
    float offset_x, offset_y; /* logical pixels */
} kiv_canvas_map;
/* Registers a wheel-capturing hit rectangle for the id under the current transform
 * and clip and remembers the transform; the record lives in the id's state. */
KIV_API kiv_canvas_map* kiv_input_canvas_region(kiv_ctx* ctx, uint32_t id, kiv_rect rect);
/* The same, but nothing (null) inside a disabled scope. */
KIV_API kiv_canvas_map* kiv_input_canvas_region_enabled(kiv_ctx* ctx, uint32_t id, kiv_rect rect);
/* The pointer in the region's own coordinates. */
KIV_API kiv_vec2 kiv_input_canvas_pointer(kiv_ctx* ctx, uint32_t id);
/* 0 vertical pan, 1 horizontal pan, 2 zoom, from this frame's wheel and modifiers. */
KIV_API int32_t kiv_input_wheel_gesture(kiv_ctx* ctx, int plain_wheel_pans);
/* The wheel delta of larger magnitude (vertical on a tie with a larger dy). */
KIV_API float kiv_input_wheel_dominant(kiv_ctx* ctx);

/* Shared draw callbacks, called by the render walk with the item's final rectangle. */
/* An underline across amount x the inner width, near the item's bottom. */
typedef struct kiv_underline {
    float amount;
    kiv_color color; /* palette tokens allowed */
} kiv_underline;
KIV_API void kiv_item_underline_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* The item's rectangle filled with a texture; data points to its u64 texture id. */
KIV_API void kiv_item_image_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

#endif
