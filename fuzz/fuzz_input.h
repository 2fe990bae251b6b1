// Reads a fuzzer's bytes as the values a target needs: each read takes bytes from the
// front and gives 0 once they run out, so every input is a valid program.
#pragma once

#include <stdint.h>
#include <string.h>

struct fuzz_input {
    const uint8_t* data;
    size_t size;

    bool empty() const { return size == 0; }

    uint32_t u8() {
        if (size == 0) return 0;
        size--;
        return *data++;
    }
    uint32_t u16() { return u8() | u8() << 8; }
    uint32_t u32() { return u16() | u16() << 16; }
    // Any bit pattern: NaN, infinities, subnormals and huge values included.
    float raw_float() {
        uint32_t bits = u32();
        float f;
        memcpy(&f, &bits, sizeof f);
        return f;
    }
    // Mostly ordinary values in [-span, span], now and then any float at all.
    float number(float span) {
        uint32_t pick = u8();
        if (pick >= 240) return raw_float();
        return ((float)u16() / 65535.0f * 2.0f - 1.0f) * span;
    }
    // Up to max bytes of the rest as text (any bytes, not always valid UTF-8).
    const char* text(uint32_t max, int32_t* length) {
        uint32_t n = u8() % (max + 1);
        if (n > size) n = (uint32_t)size;
        const char* p = (const char*)data;
        data += n;
        size -= n;
        *length = (int32_t)n;
        return p;
    }
};
