// Font files as bytes for the font tests: reading the test fonts, big-endian fields,
// and where a table lies in a plain (not collection) font.
#pragma once

#include "support/paths.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace kivtest {

using Bytes = std::vector<uint8_t>;

inline Bytes read_bytes(const std::string& path) {
    Bytes bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        ADD_FAILURE() << "cannot read " << path;
        return bytes;
    }
    int c;
    while ((c = fgetc(f)) != EOF) bytes.push_back((uint8_t)c);
    fclose(f);
    return bytes;
}

// A font made by fonts/make_test_fonts.py.
inline std::string font_path(const char* name) { return source_path(std::string(KIV_TEST_FONTS "/") + name); }
inline Bytes read_font(const char* name) { return read_bytes(font_path(name)); }

inline uint32_t be16(const Bytes& b, size_t at) { return (uint32_t)b.at(at) << 8 | b.at(at + 1); }
inline uint32_t be32(const Bytes& b, size_t at) { return be16(b, at) << 16 | be16(b, at + 2); }
inline void put16(Bytes* b, size_t at, uint32_t v) {
    b->at(at) = (uint8_t)(v >> 8);
    b->at(at + 1) = (uint8_t)v;
}
inline void put32(Bytes* b, size_t at, uint32_t v) {
    put16(b, at, v >> 16);
    put16(b, at + 2, v & 0xFFFF);
}

// Byte offset of a table's directory entry, and of the table.
inline size_t entry_of(const Bytes& b, const char* tag) {
    uint32_t count = be16(b, 4);
    for (uint32_t i = 0; i < count; i++)
        if (memcmp(&b[12 + 16 * i], tag, 4) == 0) return 12 + 16 * i;
    ADD_FAILURE() << "no table " << tag;
    return 0;
}
inline size_t table_of(const Bytes& b, const char* tag) { return be32(b, entry_of(b, tag) + 8); }

} // namespace kivtest
