// The one translation unit that holds the stb implementations.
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
#endif
#define STB_TRUETYPE_IMPLEMENTATION
#include "stb_truetype.h"
#define STB_IMAGE_IMPLEMENTATION
#include "stb_image.h"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// The text folder's declarations, without stb_truetype's implementation a second time.
#undef STB_TRUETYPE_IMPLEMENTATION
#include "internal.h"

uint32_t kiv_stb_failures(void) { return stb_failures; }
