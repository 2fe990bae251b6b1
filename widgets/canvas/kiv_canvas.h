/* kiv node editor and boards: the public surface of the pannable, zoomable canvases.
 * Valid C99 and C++. */
#ifndef KIV_CANVAS_H
#define KIV_CANVAS_H

#include "kiv.h"
/* The options records of this folder's widgets, generated from the kind table. */
#include "generated/kiv_canvas_options.h"

#ifdef __cplusplus
extern "C" {
#endif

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
