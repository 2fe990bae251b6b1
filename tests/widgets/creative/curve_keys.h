// Key records for the creative editors' tests.
#pragma once

#include "widgets/creative/kiv_creative.h"

inline kiv_curve_key key_at(float x, float y = 0, uint8_t mode = KIV_CURVE_SMOOTH) {
    kiv_curve_key k{};
    k.x = x;
    k.y = y;
    k.mode = mode;
    return k;
}
