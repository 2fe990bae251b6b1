// What the layered-window present does to the pixels, apart from the Win32 calls:
// the frame placed at the client offset inside the whole window, fully transparent
// pixels kept hit-testable, and the thin border line along the rounded edge; and the
// byte order of an OpenGL frame read back for it.
#include "app_internal.h"

#include <string.h>

namespace {

constexpr uint32_t kAlphaOne = 0x01000000u; // black with alpha 1 (BGRA little-endian)
constexpr uint32_t kEdgeKeep = 159;         // of 255: what stays of the pixel under the line
constexpr uint32_t kEdgeAlpha = 96;         // of 255: the border colour's share

int32_t inset_of(const int32_t* insets, int32_t rows, int32_t H, int32_t j) {
    int32_t i = j < H - 1 - j ? j : H - 1 - j;
    return i < rows ? insets[i] : 0;
}

uint32_t edge_pixel(uint32_t px, const uint32_t border_bgr[3]) {
    uint32_t out = 0;
    for (int c = 0; c < 3; c++) {
        uint32_t v = (px >> (8 * c)) & 0xFFu;
        out |= (v * kEdgeKeep / 255 + border_bgr[c] * kEdgeAlpha / 255) << (8 * c);
    }
    uint32_t a = px >> 24;
    return out | ((a * kEdgeKeep / 255 + kEdgeAlpha) << 24);
}

void draw_edge(uint32_t* section, int32_t W, int32_t H, const int32_t* insets, int32_t rows, uint32_t border) {
    // The section is BGRA; the colour is R, G, B, A in memory.
    const uint32_t bgr[3] = {(border >> 16) & 0xFFu, (border >> 8) & 0xFFu, border & 0xFFu};
    const int32_t middle = (W + 1) / 2;
    for (int32_t j = 0; j < H; j++) {
        int32_t from = inset_of(insets, rows, H, j);
        int32_t to = middle;
        if (j != 0 && j != H - 1) {
            int32_t above = inset_of(insets, rows, H, j - 1), below = inset_of(insets, rows, H, j + 1);
            to = above > below ? above : below;
            if (to < from + 1) to = from + 1;
            if (to > middle) to = middle;
        }
        uint32_t* row = section + (int64_t)j * W;
        for (int32_t k = from; k < to; k++) {
            row[k] = edge_pixel(row[k], bgr);
            if (W - 1 - k != k) row[W - 1 - k] = edge_pixel(row[W - 1 - k], bgr);
        }
    }
}

} // namespace

void kiv_present_compose_layered(uint32_t* section, int32_t W, int32_t H, const uint8_t* frame, int32_t w, int32_t h,
                                 int32_t stride, int32_t dx, int32_t dy, int maximised, const int32_t* insets,
                                 int32_t inset_rows, uint32_t border) {
    if (W <= 0 || H <= 0) return;
    if (dx != 0 || dy != 0 || w != W || h != H) memset(section, 0, (size_t)((uint64_t)W * (uint64_t)H * 4u));
    // Frame pixel (x, y) lands on section pixel (x + dx, y + dy), clipped to both.
    int32_t x0 = dx < 0 ? -dx : 0, y0 = dy < 0 ? -dy : 0;
    int32_t x1 = w < W - dx ? w : W - dx, y1 = h < H - dy ? h : H - dy;
    for (int32_t y = y0; y < y1; y++) {
        const uint8_t* src = frame + (int64_t)y * stride;
        uint32_t* dst = section + (int64_t)(y + dy) * W + dx;
        for (int32_t x = x0; x < x1; x++) {
            uint32_t px;
            memcpy(&px, src + (int64_t)x * 4, 4);
            dst[x] = (px >> 24) ? px : kAlphaOne;
        }
    }
    if (!maximised) draw_edge(section, W, H, insets, inset_rows < 0 ? 0 : inset_rows, border);
}

void kiv_present_swap_red_blue(uint8_t* pixels, int64_t count) {
    for (int64_t i = 0; i < count; i++, pixels += 4) {
        uint8_t red = pixels[0];
        pixels[0] = pixels[2];
        pixels[2] = red;
    }
}
