// The emoji picker's host input: a recent-list buffer of any bytes, not terminated
// within its capacity (the buffer is exactly that long, so the sanitizer sees any read
// past it), read, rewritten with a pick, and read again; and any bytes through the
// skin-tone insertion. Input: one byte of tone, then the buffer.
#include "widgets/pickers/internal.h"
#include "widgets/pickers/kiv_pickers.h"

#include <stdlib.h>
#include <string.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    const int32_t tone = data[0] % 7;
    const size_t capacity = size - 1;
    char* buffer = (char*)malloc(capacity ? capacity : 1);
    if (capacity) memcpy(buffer, data + 1, capacity);

    kiv_emoji_recent old;
    kiv_emoji_recent_read(buffer, capacity, &old);
    if (old.count < 0 || old.count > kiv_emoji_recent_max) abort();
    for (int32_t i = 0; i < old.count; i++)
        if (strnlen(old.words[i], kiv_emoji_recent_word) >= (size_t)kiv_emoji_recent_word) abort();

    char toned[64];
    const int32_t n = kiv_emoji_apply_tone((const char*)data + 1, (int32_t)capacity, tone, toned);
    if (n < 0 || n > 63 || toned[n] != 0) abort();

    if (n > 0 && !memchr(toned, ' ', (size_t)n)) {
        kiv_emoji_recent_write(buffer, capacity, toned, n, &old);
        if (capacity >= 8 && (size_t)n + 1 < capacity) {
            if (memcmp(buffer, toned, (size_t)n) != 0 || (buffer[n] != 0 && buffer[n] != ' ')) abort();
            if (!memchr(buffer, 0, capacity)) abort();
        }
        kiv_emoji_recent again;
        kiv_emoji_recent_read(buffer, capacity, &again);
        if (again.count > kiv_emoji_recent_max) abort();
    }
    free(buffer);
    return 0;
}
