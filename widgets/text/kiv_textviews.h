/* kiv text engines and code views: the public surface of the text engines (each
 * usable without a context) and of the widgets that show them. Valid C99 and C++. */
#ifndef KIV_TEXTVIEWS_H
#define KIV_TEXTVIEWS_H

#include "kiv.h"
/* The options records of this folder's widgets, generated from the kind table. */
#include "generated/kiv_textviews_options.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
