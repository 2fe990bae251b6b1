// Tag lists as a document or a host hands them over: any bytes as the buffer, any
// capacity, then appends and removals. The buffer lives in an allocation of exactly
// its capacity, so a write or read past it is caught; after every step the buffer
// stays terminated inside it and the tag count moves by what the step reports.
#include "fuzz_input.h"
#include "widgets/data/kiv_data.h"

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_input in = {data, size};
    const int32_t capacity = (int32_t)(in.u8() % 200) + 1;
    int32_t length = 0;
    const char* initial = in.text((uint32_t)capacity - 1, &length);
    std::vector<char> buffer((size_t)capacity, 0);
    memcpy(buffer.data(), initial, (size_t)length);
    buffer[(size_t)length] = 0;
    while (in.size > 0) {
        const int32_t before = kiv_tag_split(buffer.data(), nullptr, nullptr);
        const uint32_t op = in.u8();
        if (op & 1) {
            int32_t n = 0;
            const char* piece = in.text(40, &n);
            const std::string text(piece, (size_t)n);
            const std::vector<char> kept = buffer;
            const bool appended = kiv_tag_append(buffer.data(), capacity, text.c_str());
            // The text is not checked for commas (the widget never passes one), so an
            // append may add several tags or, for commas alone, none.
            if (appended && kiv_tag_split(buffer.data(), nullptr, nullptr) < before) abort();
            if (!appended && buffer != kept) abort();
        } else {
            const int32_t index = (int32_t)(in.u8() % 80) - 4;
            kiv_tag_remove(buffer.data(), index);
            const int32_t after = kiv_tag_split(buffer.data(), nullptr, nullptr);
            if (after != (index >= 0 && index < before ? before - 1 : before)) abort();
        }
        if (!memchr(buffer.data(), 0, (size_t)capacity)) abort();
        int32_t starts[64], lengths[64];
        const int32_t count = kiv_tag_split(buffer.data(), starts, lengths);
        const int32_t used = (int32_t)strlen(buffer.data());
        for (int32_t i = 0; i < count && i < 64; i++)
            if (starts[i] < 0 || lengths[i] <= 0 || starts[i] + lengths[i] > used) abort();
    }
    return 0;
}
