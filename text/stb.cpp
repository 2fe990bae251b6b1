// The one translation unit that holds the stb implementations, with static linkage:
// nothing outside this file sees them, so a host or a library beside ours that brings
// its own stb (another toolkit's font atlas, say) links and runs with its own copy.
// The library calls them through the wrappers of stb_calls.h.
#include <stdint.h>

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

int kiv_stb_image_info(const uint8_t* data, int32_t length, int* width, int* height, int* channels) {
    return stbi_info_from_memory(data, length, width, height, channels);
}

namespace {

constexpr int32_t kJpegMostSymbols = 256; // the symbols one Huffman table can hold

// Whether every Huffman table of a JPEG names at most 256 symbols. stb_image 2.27 fills
// a 257-entry array from the counts without checking their sum, so a file whose counts
// add up to more writes past its decoder's records: such a file is refused before it
// gets there. The walk follows the marker segments and, between them, skips entropy-
// coded data (where 0xFF is followed by 0x00 or a restart marker).
bool jpeg_tables_sound(const uint8_t* data, int32_t length) {
    if (length < 2 || data[0] != 0xFF || data[1] != 0xD8) return true;
    int32_t at = 2;
    while (at + 1 < length) {
        if (data[at] != 0xFF) {
            at++;
            continue;
        }
        const uint8_t marker = data[at + 1];
        // Fill bytes, stuffed zeros, restarts and markers without a segment.
        if (marker == 0xFF || marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) {
            at += marker == 0xFF ? 1 : 2;
            continue;
        }
        if (at + 3 >= length) return true;
        const int32_t segment = (data[at + 2] << 8) | data[at + 3];
        const int32_t end = at + 2 + segment;
        if (marker == 0xC4) {
            // Tables run to the segment's declared end; stb reads bytes past the file's
            // end as zeros, so counts cut off by it count as 0.
            for (int32_t p = at + 4; p < end && p < length;) {
                int32_t symbols = 0;
                for (int32_t i = 1; i <= 16 && p + i < length; i++) symbols += data[p + i];
                if (symbols > kJpegMostSymbols) return false;
                p += 17 + symbols;
            }
        }
        if (segment < 2) return true; // stb refuses it itself
        at = end;
    }
    return true;
}

} // namespace

uint8_t* kiv_stb_image_decode(const uint8_t* data, int32_t length, int* width, int* height, int32_t channels) {
    if (!jpeg_tables_sound(data, length)) return nullptr;
    int found = 0;
    return stbi_load_from_memory(data, length, width, height, &found, channels);
}

void kiv_stb_image_free(uint8_t* pixels) { stbi_image_free(pixels); }

unsigned char* kiv_stb_png_encode(const uint8_t* pixels, int32_t stride, int32_t width, int32_t height,
                                  int32_t channels, int* length) {
    return stbi_write_png_to_mem(pixels, stride, width, height, channels, length);
}
