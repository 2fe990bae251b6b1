// Text measuring, line breaking, hit-testing and drawing with the built-in fonts, at
// random sizes, widths and positions (non-finite ones included) and on any bytes.
#include "fuzz_context.h"
#include "fuzz_input.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kiv_ctx* ctx = fuzz_context_shared();
    fuzz_input in = {data, size};
    kiv_text_line lines[64];
    kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
    while (!in.empty()) {
        uint32_t op = in.u8() % 10;
        int32_t font = (int32_t)(in.u8() % 24) - 2; // roles, ids 16.., and ids that name nothing
        float size = in.number(160.0f);
        float width = in.number(2000.0f);
        float x = in.number(1000.0f), y = in.number(1000.0f);
        int32_t max_lines = (int32_t)(in.u8() % 65);
        int tabular = (int)(in.u8() & 1);
        int32_t length;
        const char* bytes = in.text(96, &length);
        std::string text(bytes, (size_t)length); // NUL-terminated for the calls that read to it
        int32_t n = (op & 1) ? -1 : length;
        switch (op) {
        case 0: kiv_text_measure(ctx, font, size, text.c_str(), n, tabular); break;
        case 1: kiv_text_size(ctx, font, size, text.c_str(), n); break;
        case 2: kiv_text_break_lines(ctx, font, size, text.c_str(), n, width, lines, max_lines); break;
        case 3: kiv_text_wrap_balanced(ctx, font, size, text.c_str(), n, width, lines, max_lines); break;
        case 4: kiv_text_min_width(ctx, font, size, text.c_str(), n); break;
        case 5: kiv_text_hit_test(ctx, font, size, text.c_str(), n, x); break;
        case 6: kiv_text_draw_n(ctx, font, size, x, y, 0xFF336699u, text.c_str(), n, tabular); break;
        case 7: kiv_text_draw_fit(ctx, font, size, x, y, width, 0xFFFFFFFFu, text.c_str(), n, tabular); break;
        case 8: kiv_text_draw_aligned(ctx, font, size, x, y, max_lines % 3, 0xFFFFFFFFu, text.c_str(), tabular); break;
        default: kiv_text_draw_icon(ctx, text.c_str(), kiv_rect{x, y, width, size}, size, 0xFFFFFFFFu); break;
        }
    }
    kiv_ctx_end_frame(ctx);
    return 0;
}
