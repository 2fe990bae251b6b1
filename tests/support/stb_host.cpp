// The host's own stb implementations, with an assertion hook of its own.
#include "support/stb_host.h"

namespace {

// One count per thread, so no locking is needed.
thread_local uint32_t failures = 0;

// Counts and returns, so a failed assertion does not end the program.
void assertion_failed() { failures++; }

} // namespace

// Must come before stb_truetype.h, which falls back to assert when this is undefined.
#define STBTT_assert(x) ((x) ? (void)0 : assertion_failed())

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

// The count is never reset, so compare values from before and after.
uint32_t kivtest::host_stb_failures() { return failures; }
