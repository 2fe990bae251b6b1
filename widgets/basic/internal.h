// Private declarations of the basic widgets: what the text field's two files share,
// and the dither style the progress bar and the skeletons draw with.
// The helpers every widget family shares are the widget kit's (widgets/kit.h).
#pragma once

#include "core/internal.h"

// The display line holding a caret offset: the first line that ends at or after it,
// except that a caret at a soft wrap (a line's end that is the next line's start)
// belongs to the next line.
int32_t kiv_edit_caret_line(const kiv_text_line* lines, int32_t count, int32_t caret);
// Width of the first n bytes of a one-line run in the record's font, bullets when
// the record is masked.
float kiv_edit_run_width(kiv_ctx* ctx, const kiv_text_field_draw_data* field, const char* text, int32_t n);

// kiv_text_label of a label whose shown length (kiv_label_display_len) the caller has.
void kiv_text_label_shown(kiv_ctx* ctx, const char* label, int32_t shown, int32_t font, float size, kiv_color color);

// One side's buttons of a swipe item, revealed to `revealed` px: left actions report
// their index, right ones 100 + index, written to *result when clicked.
void kiv_swipe_item_actions(kiv_ctx* ctx, uint32_t swipe_id, const kiv_swipe_action* actions, int32_t count,
                            uint8_t left_side, float revealed, int32_t* result);

// A small icon button with its tooltip, made side x side; whether it was clicked.
bool kiv_small_icon_button(kiv_ctx* ctx, const char* icon, const char* tooltip, float side);
// The small dismiss button of alerts and banners (a cross, tooltip "Dismiss", 24 x 24)
// inside an id scope of `scope`; whether it was clicked.
bool kiv_dismiss_button(kiv_ctx* ctx, const char* scope);

// A dither pattern in the colour, cells of `cell` px (0: the default) counted from the
// origin, clipped to the rounded rectangle.
kiv_dither_style kiv_dither_clipped(kiv_color color, float cell, kiv_vec2 origin, kiv_rect clip, const float* radii);

// A NUL-terminated UTF-8 text as UTF-16 code units into out (capacity units, may be 0
// with a null out to measure), NUL-terminated and cut to fit. The units the whole text
// needs with its NUL, or -1 when the bytes are not UTF-8.
int32_t kiv_utf8_to_utf16(const char* text, uint16_t* out, int32_t capacity);

// Writes a spinner frame's picture into the grid's planes (zeroed by the caller): the
// status mark when the frame has one, else its style's; nothing for another style.
void kiv_spinner_grid_fill(kiv_spinner_grid* grid, const kiv_spinner_frame* f);

// The innermost veil open now (a mark to compare, never read), or null; and the veil
// a mark was opened inside. The documents close the veils a container left open.
const void* kiv_veil_current(kiv_ctx* ctx);
const void* kiv_veil_enclosing(const void* veil);
