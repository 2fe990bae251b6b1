// The colour emoji font: its table directory, cmap, GSUB, CBLC/CBDT, sbix and COLR/CPAL,
// and the PNG images inside it. The input is the font file, so a crashing input is a
// font that can be kept as it is. Fixed sequences (single emoji, a variation selector,
// a joined family, a flag, keycaps) are shaped and drawn at two sizes, and one
// sequence is taken from the last bytes of the font, so the fuzzer can reach any
// glyph its cmap maps.
#include "fuzz_context.h"

#include <string.h>

#include <initializer_list>

namespace {

uint64_t texture_create(void*, int32_t, int32_t, int32_t, const void*) { return 1; }
void texture_update(void*, uint64_t, int32_t, int32_t, int32_t, int32_t, const void*, int32_t) {}
void texture_destroy(void*, uint64_t) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kSequences[] = {
        "\xE2\x98\xBA",                                                                 // U+263A
        "\xE2\x98\xBA\xEF\xB8\x8F",                                                     // with U+FE0F
        "\xF0\x9F\x98\x80",                                                             // U+1F600
        "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",     // a family
        "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5",                                             // a flag
        "1\xEF\xB8\x8F\xE2\x83\xA3",                                                    // a keycap
        "\xE2\x91\xA0", "\xE2\x9D\xA4", "\xE2\xAD\x90", "\xE2\x98\x80",
    };
    kiv_ctx* ctx = fuzz_context_create(0);
    kiv_texture_ops ops = {nullptr, texture_create, texture_update, texture_destroy};
    kiv_ctx_set_texture_ops(ctx, &ops);
    // The last 48 bytes as six 16-bit code points, and as six 24-bit ones.
    char tail[12 * 4];
    int32_t tail_length = 0;
    for (size_t i = size > 48 ? size - 48 : 0; i + 1 < size && tail_length + 8 <= (int32_t)sizeof tail; i += 8) {
        tail_length += kiv_utf8_encode((uint32_t)(data[i] << 8 | data[i + 1]), tail + tail_length);
        if (i + 4 < size)
            tail_length += kiv_utf8_encode((uint32_t)(data[i + 2] << 16 | data[i + 3] << 8 | data[i + 4]) % 0x110000,
                                           tail + tail_length);
    }
    if (kiv_emoji_font_open_memory(ctx, data, (int64_t)size, 0)) {
        for (float side : {20.0f, 100.0f}) {
            kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
            for (const char* s : kSequences) {
                kiv_emoji_has_glyph(ctx, s, -1);
                kiv_emoji_draw(ctx, s, -1, kiv_rect{0, 0, side, side});
            }
            kiv_emoji_draw(ctx, tail, tail_length, kiv_rect{0, 0, side, side});
            kiv_ctx_end_frame(ctx);
        }
    }
    kiv_ctx_destroy(ctx);
    return 0;
}
