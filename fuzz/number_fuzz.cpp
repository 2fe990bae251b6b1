// The number field driven only through public input calls: random bounds, step and
// decimals, then typed text of any bytes, keys with modifiers and clicks over many
// frames. Whatever is typed, the value must end every frame as its own clamp (within
// the bounds, or at max when min > max; a NaN bound bounds nothing) and the field's
// text must stay NUL-terminated within its block.
#include "fuzz_context.h"
#include "fuzz_events.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static kiv_ctx* ctx = [] {
        kiv_ctx* c = fuzz_context_create(1);
        kiv_ctx_set_display(c, 480, 320, 1.0f);
        return c;
    }();
    fuzz_input in = {data, size};
    kiv_number_options o;
    memset(&o, 0, sizeof o);
    const double min = (double)in.number(2000.0f) - 1000.0;
    const double max = min + (double)in.number(2000.0f);
    o.step = (double)in.number(20.0f) - 5.0;
    o.decimals = (int32_t)in.u8() - 16;
    o.disabled = (uint8_t)((in.u8() & 7) == 7);
    o.suffix = (in.u8() & 1) ? "kg" : nullptr;
    double value = (double)in.number(4000.0f) - 2000.0;

    fuzz_events events = {480.0f, 320.0f, 24, {}};
    const uint32_t id = kiv_id_hash(ctx, "fuzz");
    while (!in.empty()) {
        switch (in.u8() % 6) {
        case 0: events.feed(ctx, in, fuzz_key); break;
        case 1: events.feed(ctx, in, fuzz_text); break;
        case 2: events.feed(ctx, in, fuzz_move); break;
        case 3: events.feed(ctx, in, fuzz_button); break;
        default: {
            kiv_ctx_begin_frame(ctx, 0.016f);
            kiv_number(ctx, "fuzz", &value, min, max, &o);
            kiv_ctx_end_frame(ctx);
            const double clamped = fmin(fmax(value, min), max);
            if (!(value == clamped || (isnan(value) && isnan(clamped)))) abort();
            auto* nt = (kiv_number_text*)kiv_state_find(ctx, id ^ 0x4E554Du, sizeof(kiv_number_text), 0);
            if (nt && !memchr(nt->text, 0, sizeof nt->text)) abort();
            break;
        }
        }
    }
    return 0;
}
