// The one translation unit that holds the stb implementations, with static linkage:
// nothing outside this file sees them, so a host or a library beside ours that brings
// its own stb (another toolkit's font atlas, say) links and runs with its own copy.
// The library calls them through the wrappers of stb_calls.h.
#include <stdint.h>
#include <stdlib.h>

namespace {

// stb_truetype asserts on font data it cannot handle. Its assertion hook has no
// context, so failures are counted per thread; every check it makes is followed by
// code that stays inside its buffers, so counting and going on is safe, and the
// registry refuses a font whose registration set one off.
thread_local uint32_t stb_failures = 0;

void stb_assertion_failed() { stb_failures++; }

} // namespace

#define STBTT_assert(x) ((x) ? (void)0 : stb_assertion_failed())

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include "stb_truetype.h"
#define STB_IMAGE_STATIC
// Every buffer the image readers allocate starts zeroed: stb_image 2.27 leaves parts of a
// picture unwritten when a file is cut short (the TGA reader, for one), and those
// pixels would otherwise show whatever the heap held before.
#define STBI_MALLOC(size) calloc(1, size)
#define STBI_REALLOC(p, size) realloc(p, size)
#define STBI_FREE(p) free(p)
#define STB_IMAGE_IMPLEMENTATION
#include "stb_image.h"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// The wrappers' declarations, without stb_truetype's implementation a second time.
#undef STB_TRUETYPE_IMPLEMENTATION
#include "image_guard.h"
#include "stb_calls.h"

int kiv_stb_font_offset(const uint8_t* data, int32_t index) { return stbtt_GetFontOffsetForIndex(data, index); }

int kiv_stb_init_font(stbtt_fontinfo* info, const uint8_t* data, int32_t offset) {
    // stb_truetype keeps a non-const pointer but never writes through it.
    return stbtt_InitFont(info, (unsigned char*)data, offset);
}

int kiv_stb_find_glyph(const stbtt_fontinfo* info, int32_t codepoint) { return stbtt_FindGlyphIndex(info, codepoint); }

int kiv_stb_kern_advance(const stbtt_fontinfo* info, int32_t glyph1, int32_t glyph2) {
    return stbtt_GetGlyphKernAdvance(info, glyph1, glyph2);
}

int kiv_stb_glyph_box(const stbtt_fontinfo* info, int32_t glyph, int* x0, int* y0, int* x1, int* y1) {
    return stbtt_GetGlyphBox(info, glyph, x0, y0, x1, y1);
}

void kiv_stb_glyph_bitmap_box(const stbtt_fontinfo* info, int32_t glyph, float scale_x, float scale_y, float shift_x,
                              float shift_y, int* x0, int* y0, int* x1, int* y1) {
    stbtt_GetGlyphBitmapBoxSubpixel(info, glyph, scale_x, scale_y, shift_x, shift_y, x0, y0, x1, y1);
}

void kiv_stb_glyph_bitmap(const stbtt_fontinfo* info, uint8_t* out, int32_t width, int32_t height, int32_t stride,
                          float scale_x, float scale_y, float shift_x, float shift_y, int32_t glyph) {
    stbtt_MakeGlyphBitmapSubpixel(info, out, width, height, stride, scale_x, scale_y, shift_x, shift_y, glyph);
}

void kiv_stb_font_vmetrics(const stbtt_fontinfo* info, int* ascent, int* descent, int* line_gap) {
    stbtt_GetFontVMetrics(info, ascent, descent, line_gap);
}

uint32_t kiv_stb_failures(void) { return stb_failures; }

namespace {

// Pixels of the largest image handed to the decoder: 8,192 x 8,192. stb_image 2.27 counts
// some buffers' bytes in int without a check (16-bit images converted to 4 channels: 8
// bytes a pixel), and its GIF reader allocates and clears 9 bytes a pixel; below this
// every such count fits and a picture costs at most about 600 MiB while it is decoded.
constexpr int64_t kMostImagePixels = int64_t(1) << 26;

// Whether stb_image may read these bytes (image_guard.h), and the size it reports: the
// JPEG reader's tables, the PNG data chunks, the PNM header's numbers and the Radiance
// scanlines are sound; the size is reported, not
// empty, within kMostImagePixels and within what the file's bytes can hold; and the file
// is not a 16-bit PNM, which 2.27 converts as 8-bit and then reads at twice the bytes.
bool image_sound(const uint8_t* data, int32_t length, int* width, int* height, int* channels) {
    if (!data || length <= 0 || !kiv_jpeg_sound(data, length) || !kiv_png_sound(data, length) ||
        !kiv_pnm_sound(data, length) || !kiv_hdr_sound(data, length))
        return false;
    int w = 0, h = 0, c = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &c) || w <= 0 || h <= 0) return false;
    const int64_t pixels = (int64_t)w * h;
    if (pixels > kMostImagePixels || pixels > kiv_image_pixels_per_byte(data, length) * length) return false;
    const bool pnm = length >= 2 && data[0] == 'P' && (data[1] == '5' || data[1] == '6');
    if (pnm && stbi_is_16_bit_from_memory(data, length)) return false;
    if (width) *width = w;
    if (height) *height = h;
    if (channels) *channels = c;
    return true;
}

} // namespace

int kiv_stb_image_info(const uint8_t* data, int32_t length, int* width, int* height, int* channels) {
    return image_sound(data, length, width, height, channels) ? 1 : 0;
}

uint8_t* kiv_stb_image_decode(const uint8_t* data, int32_t length, int* width, int* height, int32_t channels) {
    if (!image_sound(data, length, nullptr, nullptr, nullptr)) return nullptr;
    int found = 0;
    return stbi_load_from_memory(data, length, width, height, &found, channels);
}

void kiv_stb_image_free(uint8_t* pixels) { stbi_image_free(pixels); }

unsigned char* kiv_stb_png_encode(const uint8_t* pixels, int32_t stride, int32_t width, int32_t height,
                                  int32_t channels, int* length) {
    return stbi_write_png_to_mem(pixels, stride, width, height, channels, length);
}
