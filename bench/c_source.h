// C source for the benchmarks that read code: declarations, calls, strings, numbers,
// preprocessor lines and comments, some of them spanning lines.
#pragma once

#include <stdint.h>

#include <string>

// `lines` lines of it, cycling, joined by line feeds (none after the last).
inline std::string c_source(int32_t lines) {
    static const char* const kLinesOfC[] = {
        "#include <stdint.h>",
        "/* A block comment that opens here",
        "   and closes on this line. */",
        "static const uint32_t table[4] = {0x1F, 0x2E, 3, 10u};",
        "typedef struct Point { float x, y; } Point;",
        "",
        "int32_t sum_points(const Point* points, int32_t count) {",
        "    float total = 0.0f; // running sum",
        "    for (int32_t i = 0; i < count; i++) total += points[i].x * 2.5f;",
        "    if (total > 1e-5) printf(\"total %f\\n\", total);",
        "    return (int32_t)total; /* cast */",
        "}",
        "\tchar* name = NULL; bool ok = true;",
    };
    constexpr int32_t n = (int32_t)(sizeof kLinesOfC / sizeof kLinesOfC[0]);
    std::string text;
    for (int32_t i = 0; i < lines; i++) {
        text += kLinesOfC[i % n];
        if (i + 1 < lines) text += '\n';
    }
    return text;
}
