// Glyph atlas.
#include "../core/internal.h"

void kiv_glyph_atlas_compact(kiv_ctx*) {}
void kiv_glyph_atlas_upload(kiv_ctx*) {}
void kiv_glyph_atlas_invalidate(kiv_ctx*) {}
