// The checks in front of stb_image 2.27 (text/image_guard.cpp): bytes its readers would
// take for an image and then mishandle are refused before they see them. They read the
// bytes as those readers do; text/stb.cpp applies them before every call.
#pragma once

#include <stdint.h>

// Whether stb_image's JPEG reader may be handed these bytes: every Huffman table it
// would build holds at most 256 symbols, and every scan it would decode uses only tables
// defined before the scan. Bytes the reader does not take for a JPEG pass.
bool kiv_jpeg_sound(const uint8_t* data, int64_t length);

// Whether the numbers of a PNM header (width, height, largest value) are short enough
// for the reader's int to hold them: none has more than 9 digits. Bytes that are not a
// PNM pass.
bool kiv_pnm_sound(const uint8_t* data, int64_t length);

// Whether stb_image's PNG reader may be handed these bytes: no image data chunk of
// length 0 comes before the first that holds bytes (the reader copies those 0 bytes to
// a buffer it has not made yet, a null pointer), and none claims more bytes than the
// file has left (the reader allocates for the claim first). Bytes that are not a PNG
// pass.
bool kiv_png_sound(const uint8_t* data, int64_t length);

// Whether stb_image's Radiance reader finishes these bytes: in its run-length scanlines
// a count of 0 takes no pixel, and past the end of the file every count reads as 0, so
// data cut short inside such a scanline would keep it reading forever. Bytes that are
// not a Radiance file pass.
bool kiv_hdr_sound(const uint8_t* data, int64_t length);

// The most pixels one byte of a file can stand for in the format stb_image reads it as:
// a file declaring more than this many times its length in pixels was cut short, or made
// to have the reader fill a huge picture with zeros.
int64_t kiv_image_pixels_per_byte(const uint8_t* data, int64_t length);
