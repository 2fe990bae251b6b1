/* kiv pickers, overlays, forms and dates: the public surface of the picker and
 * overlay widgets and of the civil-date and schedule engines under them. Valid C99
 * and C++. */
#ifndef KIV_PICKERS_H
#define KIV_PICKERS_H

#include "kiv.h"
/* The options records of this folder's widgets, generated from the kind table. */
#include "generated/kiv_pickers_options.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
}
#endif

#endif
