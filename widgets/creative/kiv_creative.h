/* kiv creative editors: the public surface of the curve, gradient and timeline editors
 * and the image tools, and of the key curves under them. Valid C99 and C++. */
#ifndef KIV_CREATIVE_H
#define KIV_CREATIVE_H

#include "kiv.h"
/* The options records of this folder's widgets, generated from the kind table. */
#include "generated/kiv_creative_options.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Key curves ---- */

/* Key modes; any other value behaves as KIV_CURVE_SMOOTH. The mode of a key decides
 * the segment that starts at it (step, line or Bezier) and whether its own handles
 * are used (free) or automatic. */
typedef enum kiv_curve_mode {
    KIV_CURVE_SMOOTH = 0, /* automatic tangents that never overshoot */
    KIV_CURVE_FREE = 1,   /* the key's own handle offsets */
    KIV_CURVE_LINEAR = 2, /* a straight line to the next key */
    KIV_CURVE_STEP = 3    /* the key's value held up to the next key */
} kiv_curve_mode;

/* The labels of the four modes, in mode order: "Smooth", "Free", "Linear", "Step". */
KIV_API extern const char* const kiv_curve_mode_names[4];

/* One key of a caller-owned curve; arrays are ordered by non-decreasing x (two
 * neighbours may share an x). Handle offsets are in value units. */
typedef struct kiv_curve_key {
    float x;      /* time or input value */
    float y;      /* the curve's value at the key */
    float in_dx;  /* incoming handle, used when free: 0 or negative */
    float in_dy;
    float out_dx; /* outgoing handle, used when free: 0 or positive */
    float out_dy;
    uint8_t mode; /* kiv_curve_mode */
} kiv_curve_key;

/* The automatic slope (dy/dx) of interior key i (0 < i < count - 1): the secant over
 * both neighbours, 0 at a local extremum or beside a flat or zero-width secant, and at
 * most three times the smaller neighbouring secant, so smooth curves never overshoot.
 * 0 for a null array or i <= 0. */
KIV_API float kiv_curve_auto_slope(const kiv_curve_key* keys, int32_t i);
/* The handle offsets of segment i (key i to key i + 1, 0 <= i < count - 1): the
 * outgoing handle of key i and the incoming handle of key i + 1. A free handle never
 * points backwards nor past the segment's other key; an automatic one is a third of
 * the width along the key's automatic slope (flat at the curve's ends). Zeros outside
 * the range. */
KIV_API void kiv_curve_segment_controls(const kiv_curve_key* keys, int32_t count, int32_t i, float* out_dx,
                                        float* out_dy, float* in_dx, float* in_dy);
/* The curve's value at x: the end keys' values outside them (and for a NaN x, the
 * first key's), else the segment's step, line or Bezier value. 0 for a null array or
 * count < 1. */
KIV_API float kiv_curve_eval(const kiv_curve_key* keys, int32_t count, float x);
/* The screen point of a key's outgoing (outgoing != 0) or incoming handle inside a
 * plot rectangle showing x_min..x_max and y_min..y_max (y grows upwards), at least
 * 18 px from the key. 0, nothing written, when the key has no such handle: index out
 * of range, a linear or step key, no segment on that side, a zero-width segment, or
 * (incoming) a linear or step key before it. */
KIV_API int kiv_curve_handle_point(const kiv_curve_key* keys, int32_t count, int32_t index, int outgoing,
                                   kiv_rect plot, float x_min, float x_max, float y_min, float y_max,
                                   kiv_vec2* out);
/* Makes the key free with the handles it showed as a smooth key (a third of each
 * neighbouring width along its automatic slope), so the curve keeps its shape. */
KIV_API void kiv_curve_key_make_free(kiv_curve_key* keys, int32_t count, int32_t index);
/* Moves the key toward (new_x, new_y), held between its neighbours' x and inside the
 * range; a NaN coordinate keeps the old one. 1 when the key changed. */
KIV_API int kiv_curve_key_move(kiv_curve_key* keys, int32_t count, int32_t index, float x_min, float x_max,
                               float y_min, float y_max, float new_x, float new_y);

#ifdef __cplusplus
}
#endif

#endif
