// Private helpers shared by the data widgets.
#pragma once

#include "widgets/kit.h"
#include "kiv_data.h"

// The raised body of a chart's hover card or readout: the level-2 shadows, then the
// raised surface with a hairline border (black at alpha 0x12 on a light palette).
void kiv_chart_card_body(kiv_ctx* ctx, kiv_rect rect, float radius);

// The innermost table open now, or null (table.cpp).
kiv_table_frame* kiv_table_current(kiv_ctx* ctx);

// ---- Dot display (dot_display.cpp) ------------------------------------------------------

// The 5 x 7 glyphs, 7 row bytes each, top row first, bit 4 the leftmost dot: codes
// 0..94 for U+0020..U+007E, 95 the degree sign, 96 the bullet, 97 a box for the rest.
extern const uint8_t kiv_dot_font[98][7];
// One code per character of the UTF-8 text into out (room for the text's length);
// the number of codes.
int32_t kiv_dot_codes(const char* text, int32_t length, uint8_t* out);
