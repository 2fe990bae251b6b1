// The terminal's costs: 10 MB of coloured program output appended to a line buffer,
// against copying the same bytes once (the floor: the buffer copies every text byte
// once).
#include "widgets/textviews/kiv_textviews.h"

#include <benchmark/benchmark.h>

#include <string.h>

#include <string>
#include <vector>

namespace {

constexpr size_t kTerminalOutputBytes = 10u << 20;

// Compiler-style output: coloured file names, levels and messages, one line each.
const std::string& coloured_output() {
    static const std::string text = [] {
        std::string s;
        s.reserve(kTerminalOutputBytes + 256);
        for (int i = 0; s.size() < kTerminalOutputBytes; i++) {
            s += "\x1b[1msrc/module_" + std::to_string(i % 97) + ".cpp:" + std::to_string(i % 5000) +
                 ":\x1b[0m \x1b[38;5;" + std::to_string(160 + i % 60) + "m" + (i % 3 ? "warning" : "error") +
                 "\x1b[0m: value\tmay be used uninitialised in this function [-Wmaybe-uninitialized]\n";
        }
        return s;
    }();
    return text;
}

void BM_LineBufferAppendColoured(benchmark::State& state) {
    const std::string& text = coloured_output();
    std::vector<char> bytes(4u << 20);
    std::vector<kiv_line_buffer_line> lines(100000);
    kiv_line_buffer b;
    for (auto _ : state) {
        kiv_line_buffer_init(&b, bytes.data(), (uint32_t)bytes.size(), lines.data(), (int32_t)lines.size());
        // In the pieces a pipe read hands over.
        for (size_t at = 0; at < text.size(); at += 4096) {
            const size_t n = text.size() - at < 4096 ? text.size() - at : 4096;
            kiv_line_buffer_append(&b, text.data() + at, (int32_t)n);
        }
        benchmark::DoNotOptimize(b.generation);
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_LineBufferAppendColoured)->Unit(benchmark::kMillisecond);

void BM_LineBufferCopyFloor(benchmark::State& state) {
    const std::string& text = coloured_output();
    std::vector<char> bytes(4u << 20);
    for (auto _ : state) {
        size_t w = 0;
        for (size_t at = 0; at < text.size(); at += 4096) {
            const size_t n = text.size() - at < 4096 ? text.size() - at : 4096;
            if (w + n > bytes.size()) w = 0;
            memcpy(bytes.data() + w, text.data() + at, n);
            w += n;
        }
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_LineBufferCopyFloor)->Unit(benchmark::kMillisecond);

} // namespace
