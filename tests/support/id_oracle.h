// Widget ids computed from their published definition, independently of core/id.cpp:
// FNV-1a-32 over the bytes from the scope value XOR the offset basis, then the
// finaliser, 0 becoming 1.
#pragma once

#include <stdint.h>

#include <string>

namespace kivtest {

inline uint32_t id_oracle(uint32_t scope, const std::string& bytes) {
    uint32_t x = scope ^ 0x811C9DC5u;
    for (unsigned char c : bytes) x = (x ^ c) * 16777619u;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x ? x : 1;
}

} // namespace kivtest
