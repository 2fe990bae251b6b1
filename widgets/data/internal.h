// Private helpers shared by the data widgets.
#pragma once

#include "widgets/kit.h"
#include "kiv_data.h"

// The raised body of a chart's hover card or readout: the level-2 shadows, then the
// raised surface with a hairline border (black at alpha 0x12 on a light palette).
void kiv_chart_card_body(kiv_ctx* ctx, kiv_rect rect, float radius);
