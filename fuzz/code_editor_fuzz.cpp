// The code editor driven only through public input calls and its requests: an editor
// of random language, tab size, read-only flag, size and capacity takes random keys
// with modifiers, typed text of any bytes, clicks, drags, wheel turns, go-to, select
// and find requests with any numbers, and a clipboard behind the platform hooks. Its
// buffer must stay NUL-terminated within its capacity whatever happens.
#include "fuzz_context.h"
#include "fuzz_events.h"

#include "widgets/textviews/kiv_textviews.h"

#include <stdlib.h>
#include <string.h>

namespace {

constexpr int32_t kCapacity = 96;
const char* const kLanguages[] = {nullptr, "c", "python", "json", "sql", "rust"};

int32_t any_i32(fuzz_input& in) {
    uint32_t v = 0;
    for (int i = 0; i < 4; i++) v = (v << 8) | in.u8();
    return (int32_t)v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kiv_ctx* ctx = fuzz_context_with_clipboard();
    fuzz_input in = {data, size};
    const uint32_t kind = in.u8();
    const int32_t capacity = (int32_t)(in.u8() % kCapacity) + 1;
    kiv_code_editor_options o;
    memset(&o, 0, sizeof o);
    o.lang = kLanguages[kind % 6];
    o.read_only = (uint8_t)((kind >> 3) & 1);
    o.use_tabs = (uint8_t)((kind >> 4) & 1);
    o.no_line_numbers = (uint8_t)((kind >> 5) & 1);
    o.tab_size = (int32_t)(in.u8() % 20) - 2;
    o.size = in.number(40.0f);
    o.height = in.number(400.0f) - 100.0f;
    o.width = kiv_size_spec{KIV_SIZE_FIXED, in.number(500.0f)};
    kiv_code_editor_mark marks[2] = {{any_i32(in), any_i32(in), any_i32(in)}, {any_i32(in), any_i32(in), 1}};
    o.marks = (kind >> 6) & 1 ? marks : nullptr;
    o.mark_count = (int32_t)(in.u8() % 3);
    kiv_ctx_set_display(ctx, 560, 420, (kind >> 7) ? 1.5f : 1.0f);

    char buffer[kCapacity + 1];
    memset(buffer, 'z', sizeof buffer);
    int32_t length;
    const char* start = in.text((uint32_t)capacity - 1, &length);
    memcpy(buffer, start, (size_t)length);
    buffer[length] = 0;

    fuzz_events events = {600.0f, 460.0f, 12, {}};
    while (!in.empty()) {
        switch (in.u8() % 10) {
        case 0:
        case 1: events.feed(ctx, in, fuzz_key); break;
        case 2: events.feed(ctx, in, fuzz_text); break;
        case 3: events.feed(ctx, in, fuzz_move); break;
        case 4: events.feed(ctx, in, fuzz_button); break;
        case 5: events.feed(ctx, in, fuzz_wheel); break;
        case 6: {
            int32_t n;
            const char* p = in.text(16, &n);
            fuzz_clipboard().assign(p, (size_t)n);
            break;
        }
        case 7: {
            kiv_ctx_begin_frame(ctx, 0.016f);
            const uint8_t which = in.u8() % 4;
            if (which == 0) kiv_code_editor_goto(ctx, "ed", any_i32(in), any_i32(in));
            if (which == 1) kiv_code_editor_select(ctx, "ed", any_i32(in), any_i32(in));
            if (which == 2) {
                int32_t n;
                const char* p = in.text(8, &n);
                events.typed.assign(p, (size_t)n);
                kiv_code_editor_find(ctx, "ed", events.typed.c_str());
            }
            if (which == 3) kiv_code_editor_find(ctx, "ed", nullptr);
            kiv_ctx_end_frame(ctx);
            break;
        }
        default: {
            kiv_ctx_begin_frame(ctx, (float)(in.u8() % 40) * 0.01f);
            kiv_code_editor(ctx, "ed", buffer, (uint64_t)capacity, &o);
            kiv_ctx_end_frame(ctx);
            if (memchr(buffer, 0, (size_t)capacity) == nullptr || buffer[kCapacity] != 'z') abort();
            break;
        }
        }
    }
    // The next input starts from an editor that forgot this one.
    for (int i = 0; i < 2; i++) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_ctx_end_frame(ctx);
    }
    return 0;
}
