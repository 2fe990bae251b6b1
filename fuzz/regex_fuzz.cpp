// The regular-expression engine on any pattern and text: a flags byte, a start byte and
// a terminated-or-sized choice, then the pattern and the text. Every answer must keep
// the engine's promises: a result in range, the same answer without a result record,
// and a message exactly when the pattern failed.
#include "widgets/textviews/kiv_textviews.h"
#include "fuzz_input.h"

#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>

namespace {

void require(bool ok) {
    if (!ok) abort();
}

void check_groups(const kiv_regex_result& r, int32_t text_length) {
    require(r.group_count >= 0 && r.group_count <= 9);
    for (int32_t g = 1; g < 10; g++) {
        require(memchr(r.group_name[g], 0, sizeof r.group_name[g]) != nullptr);
        if (g > r.group_count) {
            require(r.group_start[g] == 0 && r.group_end[g] == 0 && r.group_name[g][0] == 0);
        } else if (r.group_start[g] < 0) {
            require(r.group_start[g] == -1 && r.group_end[g] == -1);
        } else {
            require(r.group_start[g] <= r.group_end[g] && r.group_end[g] <= text_length);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_input in = {data, size};
    const int32_t flags = (int32_t)(in.u8() % 8);
    const int32_t start = (int32_t)in.u8() - 4;
    const bool terminated = (in.u8() & 1) != 0;
    int32_t n;
    const char* p = in.text(255, &n);
    const std::string pattern(p, (size_t)n); // a NUL byte ends the pattern early
    // The text alone in a block of its own size (and the NUL when it is terminated), so
    // a read on either side of it is caught.
    const size_t bytes = in.size + (terminated ? 1 : 0);
    std::unique_ptr<char[]> block(new char[bytes ? bytes : 1]);
    memcpy(block.get(), in.data, in.size);
    if (terminated) block[in.size] = 0;
    const char* text = block.get();
    const int32_t length = terminated ? -1 : (int32_t)in.size;
    const int32_t text_length = terminated ? (int32_t)strlen(text) : (int32_t)in.size;

    kiv_regex_result r;
    memset(&r, 0x5A, sizeof r);
    const char* error = "unset";
    const int32_t got = kiv_regex_match(pattern.c_str(), flags, text, length, start, &r, &error);
    require(got >= -2 && got <= 1);
    require(kiv_regex_match(pattern.c_str(), flags, text, length, start, nullptr, nullptr) == got);
    if (got != 1) {
        const kiv_regex_result zero = {};
        require(memcmp(&r, &zero, sizeof r) == 0);
        require((got == 0) == (error == nullptr));
        return 0;
    }
    require(error == nullptr);
    require((start < 0 ? 0 : start) <= r.start && r.start <= r.end && r.end <= text_length);
    check_groups(r, text_length);
    return 0;
}
