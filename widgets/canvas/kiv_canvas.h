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

#ifdef __cplusplus
}
#endif

#endif
