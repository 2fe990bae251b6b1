// The line buffer on any program output: two capacity bytes and a view byte, then the
// output cut into appends at the lengths the input gives. After every append the ring
// must hold lines inside the byte array that do not overlap, the current line must end
// at the write offset, no line may count more columns than bytes, and a finished line
// must read the same bytes for as long as the ring holds it. Now and then,
// and at the end, a terminal draws the buffer at the view's size and scroll position,
// so every sequence the buffer keeps goes through the scrollback's drawing too.
#include "fuzz_context.h"
#include "fuzz_input.h"

#include "widgets/textviews/kiv_textviews.h"

#include <stdlib.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

void require(bool ok) {
    if (!ok) abort();
}

void check_ring(const kiv_line_buffer& b) {
    require(b.count >= 1 && b.count <= b.line_capacity);
    require(b.generation >= (uint64_t)b.count);
    require(b.sequence_length <= sizeof b.sequence);
    std::vector<std::pair<uint32_t, uint32_t>> spans;
    for (int32_t k = 0; k < b.count; k++) {
        const kiv_line_buffer_line& l = b.lines[(b.start + k) % b.line_capacity];
        require((uint64_t)l.offset + l.length <= b.byte_capacity);
        require(l.columns <= l.length);
        if (l.length) spans.emplace_back(l.offset, l.offset + l.length);
    }
    const kiv_line_buffer_line& cur = b.lines[(b.start + b.count - 1) % b.line_capacity];
    require((uint64_t)cur.offset + cur.length == (uint64_t)b.write_offset);
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); i++) require(spans[i - 1].second <= spans[i].first);
}

// Every finished line (all but the current one) reads what it read when it was first
// seen finished, by its number.
void check_finished(const kiv_line_buffer& b, std::map<uint64_t, std::string>* seen) {
    for (int32_t k = 0; k + 1 < b.count; k++) {
        const kiv_line_buffer_line& l = b.lines[(b.start + k) % b.line_capacity];
        const std::string text(b.bytes + l.offset, l.length);
        const auto found = seen->emplace(b.generation - (uint64_t)b.count + (uint64_t)k, text);
        require(found.first->second == text);
    }
}

void draw_terminal(kiv_ctx* ctx, kiv_line_buffer* b, const kiv_terminal_options* o, float wheel) {
    kiv_input_mouse_move(ctx, 200.0f, 60.0f);
    kiv_input_wheel(ctx, 0.0f, wheel);
    kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
    kiv_terminal(ctx, "fuzz", b, o);
    kiv_ctx_end_frame(ctx);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kiv_ctx* ctx = fuzz_context_shared();
    fuzz_input in = {data, size};
    const uint32_t view = in.u8();
    kiv_terminal_options o;
    memset(&o, 0, sizeof o);
    o.size = (float)(view & 15) + 4.0f;
    o.height = (float)(view >> 4) * 30.0f;
    o.width = kiv_size_spec{KIV_SIZE_FIXED, 120.0f + (float)(view & 7) * 90.0f};
    const uint32_t byte_capacity = 48 + in.u8() * 4; // below 64 the buffer stays disabled
    const int32_t line_capacity = (int32_t)(in.u8() % 24);
    std::vector<char> bytes(byte_capacity);
    std::vector<kiv_line_buffer_line> lines((size_t)(line_capacity ? line_capacity : 1));
    kiv_line_buffer b;
    kiv_line_buffer_init(&b, bytes.data(), byte_capacity, lines.data(), line_capacity);
    std::map<uint64_t, std::string> finished;
    for (int32_t appends = 1; !in.empty(); appends++) {
        int32_t n;
        const char* piece = in.text(200, &n);
        kiv_line_buffer_append(&b, piece, n);
        if (appends % 8 == 0) draw_terminal(ctx, &b, &o, (float)(appends % 3) - 1.0f);
        if (b.line_capacity == 0) {
            require(b.count == 0 && b.generation == 0);
            continue;
        }
        check_ring(b);
        check_finished(b, &finished);
    }
    draw_terminal(ctx, &b, &o, 0.0f);
    draw_terminal(ctx, &b, &o, 0.0f);
    return 0;
}
