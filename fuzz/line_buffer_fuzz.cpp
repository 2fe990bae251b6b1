// The line buffer on any program output: two capacity bytes, then the output cut into
// appends at the lengths the input gives. After every append the ring must hold lines
// inside the byte array that do not overlap, the current line must end at the write
// offset, and no line may count more columns than bytes.
#include "widgets/textviews/kiv_textviews.h"
#include "fuzz_input.h"

#include <stdlib.h>

#include <algorithm>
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_input in = {data, size};
    const uint32_t byte_capacity = 48 + in.u8() * 4; // below 64 the buffer stays disabled
    const int32_t line_capacity = (int32_t)(in.u8() % 24);
    std::vector<char> bytes(byte_capacity);
    std::vector<kiv_line_buffer_line> lines((size_t)(line_capacity ? line_capacity : 1));
    kiv_line_buffer b;
    kiv_line_buffer_init(&b, bytes.data(), byte_capacity, lines.data(), line_capacity);
    while (!in.empty()) {
        int32_t n;
        const char* piece = in.text(200, &n);
        kiv_line_buffer_append(&b, piece, n);
        if (b.line_capacity == 0) {
            require(b.count == 0 && b.generation == 0);
            continue;
        }
        check_ring(b);
    }
    return 0;
}
