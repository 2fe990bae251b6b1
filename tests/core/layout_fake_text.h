// A stand-in for the text module in layout tests: every byte is 10 px wide, so
// expected sizes follow from the byte counts alone.
#pragma once

#include "core/layout_internal.h"

namespace layouttest {

constexpr float kAdvance = 10.0f; // logical pixels per byte

// Null text counts as empty whatever length says, and a negative length means the text is
// null-terminated.
inline int32_t length_of(const char* text, int32_t length) {
    return text ? (length < 0 ? (int32_t)strlen(text) : length) : 0;
}

// Width of the longest line: "ab\ncde" has runs of 2 and 3 bytes and gives 30.
inline float fake_measure(kiv_ctx*, int32_t, float, const char* text, int32_t length, int) {
    int32_t n = length_of(text, length), widest = 0, run = 0;
    for (int32_t i = 0; i < n; i++) {
        run = text[i] == '\n' ? 0 : run + 1;
        if (run > widest) widest = run;
    }
    return (float)widest * kAdvance;
}

// Width of the longest word, the narrowest the text can get without splitting one: "to be seen"
// gives 40.
inline float fake_min_width(kiv_ctx*, int32_t, float, const char* text, int32_t length) {
    int32_t n = length_of(text, length), widest = 0, run = 0;
    for (int32_t i = 0; i < n; i++) {
        bool sep = text[i] == ' ' || text[i] == '\t' || text[i] == '\n';
        run = sep ? 0 : run + 1;
        if (run > widest) widest = run;
    }
    return (float)widest * kAdvance;
}

// Greedy breaking at spaces only.
inline int32_t fake_wrap(kiv_ctx*, int32_t, float, const char* text, int32_t length, float width,
                         kiv_text_line* lines, int32_t max_lines) {
    int32_t n = length_of(text, length), count = 0, start = 0, last_space = -1;
    // Lines beyond max_lines, or with no array at all, are still counted, so the result is the
    // full number needed.
    auto emit = [&](int32_t s, int32_t e) {
        if (lines && count < max_lines) lines[count] = kiv_text_line{s, e, (float)(e - s) * kAdvance};
        count++;
    };
    for (int32_t i = 0; i < n; i++) {
        if (text[i] == ' ') {
            last_space = i;
            continue;
        }
        // "aa bb" at width 30 breaks at i = 3, where 40 > 30, into bytes 0..2 and 3..5. A word
        // without a space before it stays whole and overflows. The 0.01 absorbs float rounding.
        if ((float)(i + 1 - start) * kAdvance > width + 0.01f && last_space > start) {
            emit(start, last_space);
            start = last_space + 1;
            last_space = -1;
        }
    }
    // Runs for empty text too, which therefore yields one line of width 0.
    emit(start, n);
    return count;
}

inline const kiv_layout_text_fns kFakeText = {fake_measure, fake_min_width, fake_wrap};

} // namespace layouttest
