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

// The id of the i-th part under a scope: the index's four bytes, least significant first.
inline uint32_t index_id_oracle(uint32_t scope, int32_t i) {
    const uint32_t u = (uint32_t)i;
    const std::string bytes = {(char)(u & 0xFF), (char)((u >> 8) & 0xFF), (char)((u >> 16) & 0xFF),
                               (char)((u >> 24) & 0xFF)};
    return id_oracle(scope, bytes);
}

} // namespace kivtest
