// Render walk.
#include "internal.h"

void kiv_render_walk(kiv_ctx*) {}
