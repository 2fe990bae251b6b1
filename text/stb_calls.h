// The library's calls into stb. Its stb implementations are private to text/stb.cpp
// (static linkage), so a host or another library that links its own copy of stb never
// meets ours, and ours never meets theirs; the rest of the library calls stb through
// these.
#pragma once

#include <stdint.h>

#include "stb_truetype.h"

// stb_truetype.
int kiv_stb_font_offset(const uint8_t* data, int32_t index);
int kiv_stb_init_font(stbtt_fontinfo* info, const uint8_t* data, int32_t offset);
int kiv_stb_find_glyph(const stbtt_fontinfo* info, int32_t codepoint);
int kiv_stb_kern_advance(const stbtt_fontinfo* info, int32_t glyph1, int32_t glyph2);
int kiv_stb_glyph_box(const stbtt_fontinfo* info, int32_t glyph, int* x0, int* y0, int* x1, int* y1);
void kiv_stb_glyph_bitmap_box(const stbtt_fontinfo* info, int32_t glyph, float scale_x, float scale_y, float shift_x,
                              float shift_y, int* x0, int* y0, int* x1, int* y1);
void kiv_stb_glyph_bitmap(const stbtt_fontinfo* info, uint8_t* out, int32_t width, int32_t height, int32_t stride,
                          float scale_x, float scale_y, float shift_x, float shift_y, int32_t glyph);
void kiv_stb_font_vmetrics(const stbtt_fontinfo* info, int* ascent, int* descent, int* line_gap);
// Failed assertions inside stb_truetype on this thread so far. They do not stop the
// host; the registry refuses a font that set one off while it was being registered.
uint32_t kiv_stb_failures(void);

// stb_image: an image's declared size without decoding it, and the decoded pixels with
// `channels` channels (free them with kiv_stb_image_free), or null. Bytes that would
// reach one of stb_image 2.27's known faults are refused before it reads them (a JPEG
// whose Huffman tables overflow or are missing, a PNM with 16-bit samples or numbers
// too long, a Radiance file cut short inside a run-length scanline), and so is a
// picture of more than 8,192 x 8,192 pixels or more than its bytes can hold
// (text/image_guard.h).
int kiv_stb_image_info(const uint8_t* data, int32_t length, int* width, int* height, int* channels);
uint8_t* kiv_stb_image_decode(const uint8_t* data, int32_t length, int* width, int* height, int32_t channels);
void kiv_stb_image_free(uint8_t* pixels);

// stb_image_write: an 8-bit PNG of `channels` channels encoded in memory (free it with
// free), or null; *length receives its bytes.
unsigned char* kiv_stb_png_encode(const uint8_t* pixels, int32_t stride, int32_t width, int32_t height,
                                  int32_t channels, int* length);
