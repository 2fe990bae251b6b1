// Opaque colours the gradient tests build stops from (bytes R, G, B, A).
#pragma once

#include "kiv.h"

namespace gradtest {

constexpr kiv_color kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu, kRed = 0xFF0000FFu, kGreen = 0xFF00FF00u,
                    kBlue = 0xFFFF0000u;

} // namespace gradtest
