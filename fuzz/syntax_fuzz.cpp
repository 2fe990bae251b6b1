// The highlighter on any bytes: every language and JSON mode, capacities 0..3 and 256,
// either entry state. Spans must be ordered, non-empty and inside the line, the state
// 0 or 1 and equal to what the state scan finds; drawing the line must not fault.
#include "fuzz_context.h"
#include "fuzz_input.h"

#include "widgets/textviews/kiv_textviews.h"

#include <stdlib.h>

namespace {

const char* const kNames[] = {"c", "js", "python", "rust", "go", "shell", "sql", "json", "text", "C", nullptr};
constexpr int32_t kCapacities[] = {0, 1, 2, 3, 256};

void check(bool ok) {
    if (!ok) abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_input in = {data, size};
    const char* name = kNames[in.u8() % (sizeof kNames / sizeof kNames[0])];
    int32_t capacity = kCapacities[in.u8() % (sizeof kCapacities / sizeof kCapacities[0])];
    uint8_t entry = (uint8_t)(in.u8() & 1);
    const char* line = (const char*)in.data;
    int32_t length = in.size > 65536 ? 65536 : (int32_t)in.size;

    kiv_syntax_span spans[256];
    uint8_t state = entry;
    int32_t n = kiv_syntax_highlight(name, line, length, &state, spans, capacity);
    check(n >= 0 && n <= capacity && state <= 1);
    int32_t previous_end = 0;
    for (int32_t i = 0; i < n; i++) {
        check(spans[i].start >= previous_end && spans[i].length > 0 && spans[i].kind <= KIV_SYNTAX_LITERAL);
        previous_end = spans[i].start + spans[i].length;
        check(previous_end <= length);
    }

    kiv_syntax_lang lang;
    kiv_syntax_lang_init(&lang, name);
    if (!lang.plain) {
        uint8_t tokenized = entry;
        kiv_syntax_tokenize(&lang, 0, line, length, &tokenized, nullptr, 0);
        check(kiv_syntax_comment_state(&lang, line, 0, length, entry) == tokenized);
    }

    kiv_ctx* ctx = fuzz_context_shared();
    kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
    state = entry;
    kiv_syntax_draw_line(ctx, name, line, length > 512 ? 512 : length, &state, 4, 4, 13, nullptr, 600);
    kiv_ctx_end_frame(ctx);
    return 0;
}
