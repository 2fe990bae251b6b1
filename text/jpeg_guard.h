// The JPEG check in front of stb_image: a file the JPEG reader would take with a table
// it mishandles is refused before the reader sees it (text/jpeg_guard.cpp).
#pragma once

#include <stdint.h>

// Whether stb_image's JPEG reader may be handed these bytes: every Huffman table it
// would build holds at most 256 symbols, and every scan it would decode uses only tables
// defined before the scan. Bytes the reader does not take for a JPEG pass.
bool kiv_jpeg_sound(const uint8_t* data, int64_t length);
