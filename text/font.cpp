// Font registry.
#include "../core/internal.h"

void kiv_font_init(kiv_ctx*, int) {}
void kiv_font_free_all(kiv_ctx*) {}
