// Text measuring and line breaking. Without glyph iteration every text measures
// empty: zero width, one empty line.
#include "../core/internal.h"

extern "C" {

float kiv_text_measure(kiv_ctx*, int32_t, float, const char*, int32_t, int) { return 0.0f; }

kiv_text_metrics kiv_text_size(kiv_ctx*, int32_t, float size, const char* text, int32_t length) {
    int32_t n = text ? (length < 0 ? (int32_t)strlen(text) : length) : 0;
    int32_t lines = 1;
    for (int32_t i = 0; i < n; i++) lines += text[i] == '\n';
    float line_height = 1.45f * size;
    return kiv_text_metrics{0.0f, line_height * (float)lines, size, 0.0f, line_height};
}

int32_t kiv_text_break_lines(kiv_ctx*, int32_t, float, const char*, int32_t, float, kiv_text_line* lines,
                             int32_t max_lines) {
    if (lines && max_lines > 0) lines[0] = kiv_text_line{0, 0, 0.0f};
    return 1;
}

int32_t kiv_text_wrap_balanced(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length,
                               float width, kiv_text_line* lines, int32_t max_lines) {
    return kiv_text_break_lines(ctx, font, size, text, length, width, lines, max_lines);
}

float kiv_text_min_width(kiv_ctx*, int32_t, float, const char*, int32_t) { return 0.0f; }

} // extern "C"
