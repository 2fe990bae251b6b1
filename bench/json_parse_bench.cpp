// The strict JSON parser over a 1 MB document of records: objects, arrays, strings
// with escapes, numbers and literals, as an API response or a log dump would hold.
#include "widgets/textviews/kiv_textviews.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::string megabyte_document() {
    std::string text = "{\"items\": [\n";
    for (int i = 0; text.size() < 1000000; i++) {
        if (i) text += ",\n";
        text += "  {\"id\": " + std::to_string(i) + ", \"name\": \"item \\\"" + std::to_string(i) +
                "\\\" caf\\u00e9\", \"price\": " + std::to_string(i % 1000) + "." + std::to_string(i % 97) +
                "e-2, \"tags\": [\"a\", \"b\", \"c\"], \"active\": " + (i % 2 ? "true" : "false") +
                ", \"parent\": null}";
    }
    return text + "\n]}\n";
}

void BM_JsonParseMegabyte(benchmark::State& state) {
    const std::string text = megabyte_document();
    std::vector<kiv_json_node> nodes(200000);
    kiv_json_parser parser;
    for (auto _ : state) {
        if (!kiv_json_parse_document(&parser, text.data(), (int32_t)text.size(), nodes.data(), (int32_t)nodes.size()))
            state.SkipWithError(parser.message);
        benchmark::DoNotOptimize(parser.node_count);
    }
    state.counters["nodes"] = parser.node_count;
    state.SetBytesProcessed(state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_JsonParseMegabyte)->Unit(benchmark::kMicrosecond);

} // namespace
