// Font registration, measuring, kerning and drawing. The input is the font file, so a
// crashing input is a font that can be kept as it is. The code points drawn are fixed
// runs of Latin, punctuation, CJK, private-use and emoji text, and one run taken from
// the last bytes of the font, so the fuzzer can reach any glyph its cmap maps.
#include "fuzz_context.h"

#include <string.h>

#include <initializer_list>

namespace {

// A code point as UTF-8 into out; the number of bytes.
int32_t put_utf8(char* out, uint32_t cp) {
    if (cp < 0x80) {
        out[0] = (char)cp;
        return 1;
    }
    if (cp < 0x800) {
        out[0] = (char)(0xC0 | cp >> 6);
        out[1] = (char)(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = (char)(0xE0 | cp >> 12);
        out[1] = (char)(0x80 | ((cp >> 6) & 0x3F));
        out[2] = (char)(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = (char)(0xF0 | cp >> 18);
    out[1] = (char)(0x80 | ((cp >> 12) & 0x3F));
    out[2] = (char)(0x80 | ((cp >> 6) & 0x3F));
    out[3] = (char)(0x80 | (cp & 0x3F));
    return 4;
}

void draw_font(kiv_ctx* ctx, int32_t id, const char* tail, int32_t tail_length) {
    static const char* const kTexts[] = {
        "AVAWTo Hello, World! 0123456789 {}[]()",
        "\xC3\x85\xC3\x86\xC3\xA9\xC3\xB1\xC5\x93 \xE2\x80\x94\xE2\x80\xA6 \xE2\x82\xAC\xE2\x86\x92",
        "\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89 \xED\x95\x9C \xE3\x81\x82",
        "\xEE\x80\xB8\xEE\x81\x81 \xF0\x9F\x98\x80\xF0\x9F\x91\x8D",
    };
    kiv_text_line lines[8];
    kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
    for (float size : {7.5f, 16.0f, 96.0f}) {
        for (const char* t : kTexts) {
            kiv_text_measure(ctx, id, size, t, -1, 0);
            kiv_text_break_lines(ctx, id, size, t, -1, 4.0f * size, lines, 8);
            kiv_text_draw_n(ctx, id, size, 1.5f, 2.0f, 0xFFFFFFFFu, t, -1, 1);
        }
        kiv_text_draw_n(ctx, id, size, 0.25f, 3.0f, 0xFFFFFFFFu, tail, tail_length, 0);
    }
    kiv_ctx_end_frame(ctx);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kiv_ctx* ctx = fuzz_context_create(0);
    kiv_ctx_set_display(ctx, 640, 480, 1.5f);
    // The last 64 bytes as 16-bit code points.
    char tail[32 * 4];
    int32_t tail_length = 0;
    for (size_t i = size > 64 ? size - 64 : 0; i + 1 < size; i += 2)
        tail_length += put_utf8(tail + tail_length, (uint32_t)(data[i] << 8 | data[i + 1]));
    int32_t faces = size >= 4 && memcmp(data, "ttcf", 4) == 0 ? 2 : 1;
    for (int32_t face = 0; face < faces; face++) {
        int32_t id = kiv_font_add_memory(ctx, data, (int64_t)size, 0, face);
        if (id >= 0) draw_font(ctx, id, tail, tail_length);
    }
    kiv_ctx_destroy(ctx);
    return 0;
}
