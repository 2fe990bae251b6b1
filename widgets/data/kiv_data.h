/* kiv data display: the public surface of the data widgets. Valid C99 and C++. */
#ifndef KIV_DATA_H
#define KIV_DATA_H

#include "kiv.h"
/* The options records of this folder's widgets, generated from the kind table. */
#include "generated/kiv_data_options.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Sparkline ---- */

/* A small line of the values scaled to their own range, with a dot on the last one.
 * The values are copied; width fit means 120 px, height <= 0 means 32 px; colour 0
 * is the first series colour. */
KIV_API void kiv_sparkline(kiv_ctx* ctx, const float* values, int32_t count, kiv_size_spec width, float height,
                           kiv_color color);
/* Draw callback of the sparkline item; data is its frame record. */
KIV_API void kiv_sparkline_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

#ifdef __cplusplus
}
#endif

#endif
