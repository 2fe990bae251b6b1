// Palette and themes: what the frame cycle asks of them.
#include "internal.h"

void kiv_theme_init(kiv_ctx* ctx, int32_t dark, int32_t) {
    ctx->theme.background = dark ? 0xFF141414u : 0xFFFAFAFAu;
}

void kiv_theme_step(kiv_ctx*) {}
kiv_color kiv_theme_background(const kiv_ctx* ctx) { return ctx->theme.background; }

extern "C" kiv_color kiv_color_resolve(const kiv_ctx*, kiv_color color) {
    bool token = (color & 0xFFFFFF00u) == 0x001DC500u && (color & 0xFFu) != 0;
    return token ? 0 : color;
}
