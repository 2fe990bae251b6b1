// The highlighter over a 10,000-line C file, line by line with the comment state
// carried down, beside the physical floor of the same run: one plain pass over the same
// bytes that finds the line ends and sums the bytes. Both report bytes per second, so
// the ratio of their times is the highlighter's cost per byte over a bare read.
#include "widgets/text/kiv_textviews.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kLines = 10000;

// C source cycling through declarations, calls, strings, numbers, preprocessor lines
// and comments, some of them spanning lines.
std::string c_file() {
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
    std::string text;
    constexpr int32_t n = (int32_t)(sizeof kLinesOfC / sizeof kLinesOfC[0]);
    for (int32_t i = 0; i < kLines; i++) {
        text += kLinesOfC[i % n];
        text += '\n';
    }
    return text;
}

void BM_TokenizeCFile(benchmark::State& state) {
    std::string text = c_file();
    kiv_syntax_lang lang;
    kiv_syntax_lang_init(&lang, "c");
    kiv_syntax_span spans[256];
    for (auto _ : state) {
        uint8_t comment = 0;
        int64_t total = 0;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            total += kiv_syntax_tokenize(&lang, 0, text.data() + start, (int32_t)(end - start), &comment, spans, 256);
            start = end + 1;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_TokenizeCFile);

// The floor: the same line split, and every byte read once.
void BM_ByteScanCFile(benchmark::State& state) {
    std::string text = c_file();
    for (auto _ : state) {
        int64_t total = 0;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            for (size_t i = start; i < end; i++) total += (uint8_t)text[i];
            benchmark::DoNotOptimize(total);
            start = end + 1;
        }
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_ByteScanCFile);

} // namespace
