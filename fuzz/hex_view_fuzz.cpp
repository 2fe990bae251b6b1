// The hex view driven only through public input calls and goto requests: random bytes
// (read-only or writable), base offset, bytes per row, ranges with any start and length,
// a selection with any values, random keys with modifiers, typed text, clicks, drags
// and wheel turns, with a clipboard behind the platform hooks. The view must never read
// or write outside its bytes, and the selection it reports must lie inside them.
#include "fuzz_context.h"
#include "fuzz_events.h"

#include "widgets/devtools/kiv_devtools.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

namespace {

uint64_t any_u64(fuzz_input& in) {
    uint64_t v = 0;
    for (int i = 0; i < 8; i++) v = (v << 8) | in.u8();
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kiv_ctx* ctx = fuzz_context_with_clipboard();
    fuzz_input in = {data, size};
    const uint32_t kind = in.u8();
    const size_t length = (size_t)in.u8() * ((kind & 1) ? 17 : 1);
    // Exactly `length` bytes, so any read or write past them is caught.
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; i++) bytes[i] = (uint8_t)(i * 31 + kind);

    kiv_hex_range ranges[3];
    for (kiv_hex_range& r : ranges) {
        const uint8_t shape = in.u8();
        r.start = (shape & 1) ? any_u64(in) : in.u8();
        r.length = (shape & 2) ? any_u64(in) : in.u8();
        r.tone = (int32_t)(in.u8() % 12) - 2;
        r.label = (shape & 4) ? "Range" : nullptr;
    }
    kiv_hex_view_options o;
    memset(&o, 0, sizeof o);
    o.base_offset = (kind & 2) ? any_u64(in) : in.u8();
    o.bytes_per_row = (int32_t)(in.u8() % 40);
    o.ranges = (kind & 4) ? ranges : nullptr;
    o.range_count = (int32_t)(in.u8() % 4);
    o.edit_data = (kind & 8) && length > 0 ? bytes.data() : nullptr;
    o.no_ascii = (uint8_t)((kind >> 4) & 1);
    o.no_header = (uint8_t)((kind >> 5) & 1);
    o.size = in.number(30.0f);
    o.height = in.number(400.0f) - 50.0f;
    o.width = kiv_size_spec{KIV_SIZE_FIXED, in.number(700.0f)};
    kiv_ctx_set_display(ctx, 720, 420, (kind >> 7) ? 1.5f : 1.0f);
    kiv_hex_selection sel = {(kind & 64) ? any_u64(in) : in.u8(), (kind & 64) ? any_u64(in) : in.u8(), in.u8()};
    const uint8_t* shown = (kind & 16) ? nullptr : bytes.data();

    fuzz_events events = {720.0f, 420.0f, 12, {}};
    for (int32_t frames = 0; !in.empty() && frames < fuzz_frames_per_input;) {
        switch (in.u8() % 9) {
        case 0:
        case 1: events.feed(ctx, in, fuzz_key); break;
        case 2: events.feed(ctx, in, fuzz_text); break;
        case 3: events.feed(ctx, in, fuzz_move); break;
        case 4: events.feed(ctx, in, fuzz_button); break;
        case 5: events.feed(ctx, in, fuzz_wheel); break;
        case 6:
            frames++;
            kiv_ctx_begin_frame(ctx, 0.016f);
            kiv_hex_view_goto(ctx, "hex", any_u64(in));
            kiv_ctx_end_frame(ctx);
            break;
        default: {
            frames++;
            kiv_ctx_begin_frame(ctx, (float)(in.u8() % 40) * 0.01f);
            const kiv_hex_view_result r = kiv_hex_view(ctx, "hex", shown, length, &sel, &o);
            kiv_ctx_end_frame(ctx);
            const uint64_t n = o.edit_data || shown ? length : 0;
            if (n > 0 && (r.cursor >= n || (r.length > 0 && (r.start >= n || r.length > n - r.start)))) abort();
            if (n == 0 && (r.start | r.length | r.cursor) != 0) abort();
            if (r.hovered >= 0 && (uint64_t)r.hovered >= n) abort();
            if (r.edited && (r.edit_start >= n || r.edit_length > n - r.edit_start)) abort();
            break;
        }
        }
    }
    for (int i = 0; i < 2; i++) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_ctx_end_frame(ctx);
    }
    return 0;
}
