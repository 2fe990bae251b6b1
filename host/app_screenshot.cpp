// Writing the environment-requested screenshot: an 8-bit RGBA PNG encoded in memory,
// then written through the C runtime with the narrow path it was given.
#include "app_internal.h"

#include <stdio.h>
#include <stdlib.h>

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
