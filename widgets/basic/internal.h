// Private declarations of the basic widgets: what the text field's two files share.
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
