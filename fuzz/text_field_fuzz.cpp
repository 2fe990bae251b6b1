// The text field driven only through public input calls: a field of random kind
// (single- or multi-line, masked, bare, read-only, clearable, with a random width and
// capacity) takes random keys with modifiers, typed text of any bytes, clicks, drags and
// wheel turns over many frames, with a clipboard behind the platform hooks. Its buffer
// must stay NUL-terminated within its capacity whatever happens.
#include "fuzz_context.h"
#include "fuzz_events.h"

#include <stdlib.h>
#include <string.h>

namespace {

constexpr int32_t kCapacity = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kiv_ctx* ctx = fuzz_context_with_clipboard();
    fuzz_input in = {data, size};
    const uint32_t kind = in.u8();
    const int32_t capacity = (int32_t)(in.u8() % kCapacity) + 1;
    kiv_input_options o;
    memset(&o, 0, sizeof o);
    o.password = (uint8_t)(kind & 1);
    o.read_only = (uint8_t)((kind >> 1) & 1);
    o.clearable = (uint8_t)((kind >> 2) & 1);
    o.disabled = (uint8_t)(((kind >> 3) & 3) == 3);
    o.width = kiv_size_spec{KIV_SIZE_FIXED, in.number(400.0f)};
    o.height = in.number(200.0f);
    const int multiline = (int)((kind >> 5) & 1);
    const int bare = (int)((kind >> 6) & 1);
    kiv_ctx_set_display(ctx, 480, 320, (kind >> 7) ? 1.5f : 1.0f);

    char buffer[kCapacity + 1];
    memset(buffer, 'z', sizeof buffer);
    int32_t length;
    const char* start = in.text((uint32_t)capacity - 1, &length);
    memcpy(buffer, start, (size_t)length);
    buffer[length] = 0;

    const uint32_t id = 0xF1E1D;
    fuzz_events events = {500.0f, 340.0f, 12, {}};
    while (!in.empty()) {
        switch (in.u8() % 8) {
        case 0:
        case 1: events.feed(ctx, in, fuzz_key); break;
        case 2: events.feed(ctx, in, fuzz_text); break;
        case 3: events.feed(ctx, in, fuzz_move); break;
        case 4: events.feed(ctx, in, fuzz_button); break;
        case 5: events.feed(ctx, in, fuzz_wheel); break;
        default: {
            kiv_ctx_begin_frame(ctx, (float)(in.u8() % 40) * 0.01f);
            kiv_text_field(ctx, id, buffer, capacity, &o, multiline, bare, nullptr);
            kiv_ctx_end_frame(ctx);
            if (memchr(buffer, 0, (size_t)capacity) == nullptr || buffer[kCapacity] != 'z') abort();
            break;
        }
        }
    }
    // The next input starts from a field that forgot this one.
    kiv_ctx_begin_frame(ctx, 0.016f);
    kiv_ctx_end_frame(ctx);
    kiv_ctx_begin_frame(ctx, 0.016f);
    kiv_ctx_end_frame(ctx);
    return 0;
}
