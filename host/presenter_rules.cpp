// What the composition presenter decides without Windows: the copy of a frame into
// the upload texture with the window's rounded corners cut into it, and the full
// path under which a system library is loaded.
#include "app_internal.h"

#include <string.h>

namespace {

constexpr int32_t kSamples = 16; // 4 x 4 per pixel, at odd eighths of a pixel

// Samples of pixel (k, j), counted from the corner, inside the quarter circle of
// radius r whose centre lies r pixels in from both edges. Units are 1/8 pixel, so
// the sample offsets and the radius stay integers.
int32_t coverage(int32_t r, int32_t k, int32_t j) {
    const int32_t limit = 64 * r * r;
    int32_t count = 0;
    for (int32_t sy = 0; sy < 4; sy++) {
        const int32_t y = 8 * r - 1 - 8 * j - 2 * sy;
        for (int32_t sx = 0; sx < 4; sx++) {
            const int32_t x = 8 * r - 1 - 8 * k - 2 * sx;
            if (x * x + y * y <= limit) count++;
        }
    }
    return count;
}

// Premultiplied bytes scale together, so the pixel stays premultiplied.
void cover(uint8_t* px, int32_t count) {
    for (int c = 0; c < 4; c++) px[c] = (uint8_t)(((int32_t)px[c] * count + kSamples / 2) / kSamples);
}

void cut_row(uint8_t* row, int32_t width, int32_t r, int32_t j) {
    for (int32_t k = 0; k < r; k++) {
        const int32_t count = coverage(r, k, j);
        if (count == kSamples) continue;
        cover(row + (int64_t)k * 4, count);
        cover(row + (int64_t)(width - 1 - k) * 4, count);
    }
}

} // namespace

void kiv_present_upload(uint8_t* mapped, int64_t pitch, const uint8_t* frame, int64_t stride, int32_t width,
                        int32_t height, int32_t radius, bool round_top) {
    if (width <= 0 || height <= 0) return;
    for (int32_t y = 0; y < height; y++)
        memcpy(mapped + (int64_t)y * pitch, frame + (int64_t)y * stride, (size_t)width * 4);
    int32_t r = radius;
    if (r > height / 2) r = height / 2;
    if (r > width / 2) r = width / 2;
    // Only the corner squares are touched.
    for (int32_t j = 0; j < r; j++) {
        cut_row(mapped + (int64_t)(height - 1 - j) * pitch, width, r, j);
        if (round_top) cut_row(mapped + (int64_t)j * pitch, width, r, j);
    }
}

bool kiv_present_rows_fit(int32_t width, int32_t height, int64_t stride) {
    return width > 0 && height > 0 && stride >= (int64_t)width * 4;
}

bool kiv_win_system_dll_path(const wchar_t* dir, uint32_t dir_len, const wchar_t* name, wchar_t out[260]) {
    const uint32_t kMax = 260; // the buffer the system folder is read into
    if (dir_len < 1 || dir_len >= kMax) return false;
    // Counting stops once the name cannot fit whatever its length.
    uint32_t name_len = 0;
    while (name_len < kMax && name[name_len]) name_len++;
    // The backslash and the terminating NUL.
    if ((uint64_t)dir_len + name_len + 2 > kMax) return false;
    memcpy(out, dir, sizeof(wchar_t) * dir_len);
    out[dir_len] = L'\\';
    memcpy(out + dir_len + 1, name, sizeof(wchar_t) * name_len);
    out[dir_len + 1 + name_len] = 0;
    return true;
}
