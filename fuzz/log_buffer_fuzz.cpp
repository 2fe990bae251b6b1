// The log ring buffer's add paths with hostile input: capacities from 1 byte up, lines
// of any bytes and any length (up to the NUL, cut short, longer than the ring, taken
// from the ring itself), formatted lines past the stack buffer, levels of any value and
// clears. Both arrays are exactly their capacity, so any write past them is caught, and
// after every step the header must describe lines that lie in the ring, end in a NUL,
// hold no control bytes and add up to its level counts.
#include "fuzz_input.h"

#include "widgets/devtools/kiv_devtools.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

void check(const kiv_log_buffer& b) {
    int32_t sum = 0;
    for (int32_t c : b.level_counts) sum += c;
    if (sum != b.count || b.count < 0 || b.count > b.line_capacity) abort();
    for (int32_t i = 0; i < b.count; i++) {
        const char* t = nullptr;
        const kiv_log_line* l = kiv_log_get(&b, i, &t);
        if (!l || !t || l->level > KIV_LOG_ERROR) abort();
        if ((uint64_t)l->offset + l->length + 1 > b.text_capacity) abort();
        if (t[l->length] != 0) abort();
        for (uint32_t k = 0; k < l->length; k++)
            if ((uint8_t)t[k] < 32 || (uint8_t)t[k] == 127) abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_input in = {data, size};
    const int32_t line_capacity = 1 + (int32_t)(in.u8() % 24);
    const uint32_t text_capacity = 1 + in.u16() % 700;
    std::vector<kiv_log_line> lines((size_t)line_capacity);
    std::vector<char> text(text_capacity);
    kiv_log_buffer b;
    kiv_log_init(&b, lines.data(), line_capacity, text.data(), text_capacity);
    while (!in.empty()) {
        const uint32_t op = in.u8();
        const int32_t level = (int32_t)(int8_t)in.u8();
        switch (op % 6) {
        case 0:
        case 1: {
            int32_t n = 0;
            const char* p = in.text(255, &n);
            const std::string line(p, (size_t)n); // NUL-terminated for the negative length
            const uint32_t mode = in.u8() % 3;
            const int32_t length = mode == 0 ? n : (mode == 1 ? -1 : (n > 0 ? (int32_t)(in.u8() % (uint32_t)n) : 0));
            kiv_log_add(&b, level, (double)in.u32(), line.c_str(), length);
            break;
        }
        case 2: {
            // A held line added again: source and destination may overlap.
            const char* t = nullptr;
            const kiv_log_line* l = b.count > 0 ? kiv_log_get(&b, (int32_t)(in.u8() % (uint32_t)b.count), &t) : nullptr;
            if (l) kiv_log_add(&b, level, l->time, t, (int32_t)l->length);
            break;
        }
        case 3: {
            const std::string part((size_t)in.u8() * 5, (char)in.u8());
            kiv_log_addf(&b, level, "%s\t%d\r\n%s", part.c_str(), (int)in.u16(), part.c_str());
            break;
        }
        case 4:
            kiv_log_addf(&b, level, "%u", in.u32());
            break;
        default:
            if (in.u8() % 8 == 0) kiv_log_clear(&b);
            break;
        }
        check(b);
    }
    return 0;
}
