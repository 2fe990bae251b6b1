// Private helpers shared by the data widgets.
#pragma once

#include "widgets/kit.h"
#include "kiv_data.h"

// The raised body of a chart's hover card or readout: the level-2 shadows, then the
// raised surface with a hairline border (black at alpha 0x12 on a light palette).
void kiv_chart_card_body(kiv_ctx* ctx, kiv_rect rect, float radius);

// The innermost table open now, or null (table.cpp).
kiv_table_frame* kiv_table_current(kiv_ctx* ctx);

// The sort marks of table and grid headers, icon-font glyphs: the sort column's
// direction, and the chevrons of the other sortable columns.
constexpr const char* kiv_icon_sort_descending = "\xEE\x81\x82"; // U+E042
constexpr const char* kiv_icon_sort_ascending = "\xEE\x81\x8A";  // U+E04A
constexpr const char* kiv_icon_sortable = "\xEE\x88\x91";        // U+E211

// The data grid open in this frame, or null (data_grid.cpp).
kiv_grid_frame* kiv_grid_current(kiv_ctx* ctx);
constexpr float kiv_grid_check_width = 44.0f; // px of a grid's checkbox column
// A checkbox cell of the grid's checkbox column, the hand over the checkbox while hovered.
void kiv_grid_check_cell(kiv_ctx* ctx, uint32_t id, bool hovered, bool checked, bool indeterminate);
// Column k's width in the grid's rows, the spare width added to the last visible one.
inline float kiv_grid_column_width(const kiv_grid_frame* f, int32_t k) {
    return f->state->widths[k] + (k == f->last_visible ? f->extra_width : 0.0f);
}

// ---- Dot display (dot_display.cpp) ------------------------------------------------------

// The 5 x 7 glyphs, 7 row bytes each, top row first, bit 4 the leftmost dot: codes
// 0..94 for U+0020..U+007E, 95 the degree sign, 96 the bullet, 97 a box for the rest.
extern const uint8_t kiv_dot_font[98][7];
// One code per character of the UTF-8 text into out (room for the text's length);
// the number of codes.
int32_t kiv_dot_codes(const char* text, int32_t length, uint8_t* out);
