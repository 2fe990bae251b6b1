// Writing the environment-requested screenshot: an 8-bit RGBA PNG encoded in memory,
// then written through the C runtime with the narrow path it was given; and the rows
// of a frame read back into a buffer wider than the frame.
#include "app_internal.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "text/stb_calls.h"

namespace {

bool write_file(const char* path, const unsigned char* bytes, int len) {
    FILE* f = fopen(path, "wb");
    if (!f) return false;
    bool written = fwrite(bytes, 1, (size_t)len, f) == (size_t)len;
    bool closed = fclose(f) == 0;
    return written && closed;
}

} // namespace

int kiv_app_write_png(const char* path, const uint8_t* rgba, int32_t width, int32_t height) {
    int len = 0;
    unsigned char* png = nullptr;
    if (width > 0 && height > 0 && (uint64_t)width * 4 <= INT32_MAX)
        png = kiv_stb_png_encode(rgba, width * 4, width, height, 4, &len);
    bool saved = png && write_file(path, png, len);
    free(png);
    fprintf(stderr, "kiv: %s %s\n", saved ? "saved" : "could not save", path);
    return saved ? 1 : 0;
}

void kiv_app_spread_rows(uint8_t* rgba, int32_t frame_width, int32_t rows, int32_t buffer_width) {
    if (buffer_width <= frame_width) return;
    // The last row first, so that none is overwritten before it has moved.
    const size_t from = (size_t)frame_width * 4, to = (size_t)buffer_width * 4;
    for (int32_t y = rows - 1; y > 0; y--) memmove(rgba + (size_t)y * to, rgba + (size_t)y * from, from);
}
