/* kiv canvases: the canvas widget the host draws in, and the public surface of the
 * pannable, zoomable canvases of node editors and boards.
 * Valid C99 and C++. */
#ifndef KIV_CANVAS_H
#define KIV_CANVAS_H

#include "kiv.h"
/* The options records of this folder's widgets, generated from the kind table. */
#include "generated/kiv_canvas_options.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Canvas widget ---- */

/* What a canvas reports at once: its rectangle in the last frame (logical px, zero
 * in its first frame), the pointer's dealings with it, and the pointer position minus
 * that rectangle's top-left corner. */
typedef struct kiv_canvas_result {
    float x, y, w, h;
    uint8_t hovered;
    uint8_t held;
    uint8_t clicked;
    float pointer_x, pointer_y;
} kiv_canvas_result;

/* The host's drawing, run during the render walk of the frame that built the canvas,
 * clipped to the canvas's final rectangle (logical px). */
typedef void (*kiv_canvas_draw_fn)(kiv_ctx* ctx, const kiv_rect* rect, void* user);

/* An element the host draws in with the toolkit's drawing functions. A null label is
 * "canvas". With user data and a non-zero size the data is copied into the frame
 * arena and the copy is handed to draw (so a record on the caller's stack may be
 * passed); with size 0 the pointer is handed on as it is. */
KIV_API kiv_canvas_result kiv_canvas(kiv_ctx* ctx, const char* label, kiv_size_spec width, kiv_size_spec height,
                                     kiv_canvas_draw_fn draw, const void* user, uint64_t user_size,
                                     const kiv_canvas_options* options);
/* The same without options: never focusable. */
KIV_API kiv_canvas_result kiv_canvas_simple(kiv_ctx* ctx, const char* label, kiv_size_spec width,
                                            kiv_size_spec height, kiv_canvas_draw_fn draw, const void* user,
                                            uint64_t user_size);
/* The canvas element's draw callback: runs the host's function inside the clip. */
KIV_API void kiv_canvas_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Canvas view ---- */

/* The caller's view of a canvas, passed every frame and updated in place: canvas
 * point (0, 0) shows at (pan_x, pan_y) from the canvas's top-left corner, and one
 * canvas unit is `zoom` logical pixels. A zoom of 0 or less (or NaN) reads as 1; a
 * canvas writes back its zoom clamped into its limits. A zeroed record is a fresh view. */
typedef struct kiv_canvas_view {
    float pan_x; /* logical pixels */
    float pan_y;
    float zoom;
} kiv_canvas_view;

/* The layout-item id a canvas derives from a caller's node, pin or item id and a seed
 * (the canvas id XOR the salt of what is derived): FNV-1a over the id's four bytes,
 * lowest first, starting from the seed, then the finaliser of kiv_id_hash. Never 0. */
KIV_API uint32_t kiv_canvas_id_mix(uint32_t id, uint32_t seed);


/* ---- Node editor ---- */

/* Opens a node editor over the caller's view (a null label is "node-editor"): nodes,
 * pins, content areas and links are declared until kiv_node_editor_end. 1 when it
 * opened; 0 for a null view or while another editor of this frame is open (then the
 * end must not be called). Null options read as zeros. */
KIV_API int kiv_node_editor_begin(kiv_ctx* ctx, const char* label, kiv_canvas_view* view,
                                  const kiv_node_editor_options* options);
/* Closes the open editor; nothing when none of this frame is open. */
KIV_API void kiv_node_editor_end(kiv_ctx* ctx);
/* The edits of this frame, one a call: 1 and the next entry, 0 when drained. They
 * answer between the editor's begin and the start of the next frame; outputs may be null. */
KIV_API int kiv_node_editor_created_link(kiv_ctx* ctx, uint32_t* out_output_pin, uint32_t* out_input_pin);
KIV_API int kiv_node_editor_deleted_link(kiv_ctx* ctx, uint32_t* out_link);
KIV_API int kiv_node_editor_deleted_node(kiv_ctx* ctx, uint32_t* out_node);

/* A node card at (*x, *y) canvas units, moved in place while the user drags it.
 * Returns 1 when the node is selected. Pins and content areas follow; end with
 * kiv_node_end. */
KIV_API int kiv_node_begin(kiv_ctx* ctx, uint32_t node_id, float* x, float* y, const char* title,
                           const kiv_node_options* options);
KIV_API void kiv_node_end(kiv_ctx* ctx);
/* A pin row of the open node; 1 when a link of the last frame ends at it. */
KIV_API int kiv_node_pin(kiv_ctx* ctx, uint32_t pin_id, const char* label, const kiv_node_pin_options* options,
                         int is_output);
KIV_API int kiv_node_input(kiv_ctx* ctx, uint32_t pin_id, const char* label, const kiv_node_pin_options* options);
KIV_API int kiv_node_output(kiv_ctx* ctx, uint32_t pin_id, const char* label, const kiv_node_pin_options* options);
/* Ordinary widgets inside the open node, laid out at their natural size and drawn at
 * the zoom. */
KIV_API void kiv_node_content_begin(kiv_ctx* ctx);
KIV_API void kiv_node_content_end(kiv_ctx* ctx);
/* Declares a link from an output pin to an input pin; 1 when it is the selected link. */
KIV_API int kiv_node_link(kiv_ctx* ctx, uint32_t link_id, uint32_t output_pin, uint32_t input_pin);

/* The points of a link curve from p0 (output end) to p3 (input end) at a zoom: 13 to
 * 96 points written to out, which must hold 96. */
KIV_API int32_t kiv_link_curve_points(kiv_vec2 p0, kiv_vec2 p3, float scale, kiv_vec2* out);
/* Strokes a link curve (logical pixels, through the current transform). */
KIV_API void kiv_link_curve_draw(kiv_ctx* ctx, kiv_vec2 p0, kiv_vec2 p3, float scale, float width, kiv_color color);

/* ---- Board ---- */

/* How a connector runs between its two items. */
typedef enum kiv_board_path {
    KIV_BOARD_CURVE = 0,
    KIV_BOARD_STRAIGHT = 1,
    KIV_BOARD_ELBOW = 2
} kiv_board_path;

/* A connector's stroke. */
typedef enum kiv_board_dash {
    KIV_BOARD_SOLID = 0,
    KIV_BOARD_DASHED = 1,
    KIV_BOARD_DOTTED = 2
} kiv_board_dash;

/* What a connector's end carries. */
typedef enum kiv_board_cap {
    KIV_BOARD_CAP_NONE = 0,
    KIV_BOARD_CAP_ARROW = 1,
    KIV_BOARD_CAP_DOT = 2
} kiv_board_cap;

/* A board item's box, caller-owned, in canvas units: w <= 0 is 160 wide, h <= 0
 * follows the content. Moving writes x and y; resizing the whole box. */
typedef struct kiv_board_rect {
    float x, y, w, h;
} kiv_board_rect;

/* What the board's context menu was opened for: an item's or connector's id (-1
 * none) and the canvas point. */
typedef struct kiv_board_menu_target {
    int32_t item;
    int32_t link;
    float x, y;
} kiv_board_menu_target;

/* Opens a board over the caller's view (a null label is "board"): items and
 * connectors are declared until kiv_board_end. 1 when it opened; 0 for a null view or
 * while another board is open. Null options read as zeros. */
KIV_API int kiv_board_begin(kiv_ctx* ctx, const char* label, kiv_canvas_view* view, const kiv_board_options* options);
KIV_API void kiv_board_end(kiv_ctx* ctx);
/* 1 when the item is selected (open board only). */
KIV_API int kiv_board_item_selected(kiv_ctx* ctx, uint32_t item_id);
/* The board's events, one a call: 1 and the next entry, 0 when drained or without an
 * open board; outputs may be null. Deletions, committed labels and item activations
 * are those of the previous frame; connections, drops and canvas double clicks (id -1)
 * those of this frame. */
KIV_API int kiv_board_deleted_item(kiv_ctx* ctx, uint32_t* out_id);
KIV_API int kiv_board_deleted_link(kiv_ctx* ctx, uint32_t* out_id);
KIV_API int kiv_board_edited_label(kiv_ctx* ctx, uint32_t* out_id);
KIV_API int kiv_board_created_link(kiv_ctx* ctx, uint32_t* out_from, uint32_t* out_to);
KIV_API int kiv_board_dropped_link(kiv_ctx* ctx, uint32_t* out_from, float* out_x, float* out_y);
KIV_API int kiv_board_activated(kiv_ctx* ctx, int32_t* out_id, float* out_x, float* out_y);
/* The board's context menu, called after the board in its id scope: 1 while it is
 * open (build menu items, then kiv_board_menu_end). It opens only for a board whose
 * menu was declared the frame before. */
KIV_API int kiv_board_menu_begin(kiv_ctx* ctx, const char* board_label, kiv_board_menu_target* out);
KIV_API void kiv_board_menu_end(kiv_ctx* ctx);

/* A card on the open board, its box in the caller's rect. 1 when open for content
 * (end with kiv_board_item_end); 0 without a board, inside another item, for a null
 * rect or when it lies off screen (it still counts for selection and connectors). */
KIV_API int kiv_board_item_begin(kiv_ctx* ctx, uint32_t item_id, kiv_board_rect* rect,
                                 const kiv_board_item_options* options);
KIV_API void kiv_board_item_end(kiv_ctx* ctx);

/* A connector between two items of the open board, declared outside items. 1 when it
 * is the selected connector. A label buffer with its capacity in the options makes the
 * label editable in place; otherwise the static label is shown. */
KIV_API int kiv_board_link(kiv_ctx* ctx, uint32_t link_id, uint32_t from_item, uint32_t to_item,
                           const kiv_board_link_options* options);

/* The route between two boxes (canvas units x, y, w, h) on screen at a zoom and an
 * origin: up to 64 points into out; 0 when the centres coincide. */
KIV_API int32_t kiv_board_route(float zoom, kiv_vec2 origin, const kiv_rect* from, const kiv_rect* to, int32_t path,
                                kiv_vec2* out);
/* Adds a corner to a polyline of count points (out has room for 64): the corner
 * point, or a rounded fillet of 5 points. Returns the new count. */
KIV_API int32_t kiv_polyline_corner(kiv_vec2* points, int32_t count, kiv_vec2 previous, kiv_vec2 corner,
                                    kiv_vec2 next, float radius);
/* The point at a distance along a polyline from its first point (the last point
 * beyond the end), or, with from_end, from its last point. */
KIV_API kiv_vec2 kiv_polyline_point_at(const kiv_vec2* points, int32_t count, float distance);
KIV_API kiv_vec2 kiv_polyline_point_from(const kiv_vec2* points, int32_t count, float distance, int from_end);
/* A filled arrow head of the size at the polyline's end (or start). */
KIV_API void kiv_board_arrow_draw(kiv_ctx* ctx, const kiv_vec2* points, int32_t count, float size, kiv_color color,
                                  int at_start);

#ifdef __cplusplus
}
#endif

#endif
