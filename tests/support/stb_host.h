// The test programs are hosts that bring their own copy of stb (the PNG reader and
// writer of the render tests, and stb_truetype), as an application beside the library
// may; the library keeps its own copy private.
#pragma once

#include <stdint.h>

namespace kivtest {

// Failed assertions inside the host's own stb_truetype on this thread so far.
uint32_t host_stb_failures();

} // namespace kivtest
