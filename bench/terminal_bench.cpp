// The terminal's costs: 10 MB of coloured program output appended to a line buffer,
// against copying the same bytes once (the floor: the buffer copies every text byte
// once); and a frame of a terminal holding 1,000,000 lines of that output, against a
// frame of one holding 1,000 of them, each timed in the same iteration. Both show the
// same rows, so the `x_small` counter (large / small, target 1.5 beside it) says what
// holding more costs: the rows are kept from frame to frame, and a frame reads only the
// lines completed since the last one and the current line.
#include "kiv.h"
#include "widgets/textviews/kiv_textviews.h"

#include <benchmark/benchmark.h>

#include <string.h>
#include <time.h>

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

double terminal_thread_ns() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1e9 + (double)t.tv_nsec;
}

// A window with a terminal over a buffer holding the first `lines` lines of the output.
struct terminal_window {
    kiv_ctx* ctx;
    std::vector<char> bytes;
    std::vector<kiv_line_buffer_line> lines;
    kiv_line_buffer buffer;

    explicit terminal_window(int32_t count) : bytes(((size_t)count + 64) * 128), lines((size_t)count + 1) {
        ctx = kiv_ctx_create(nullptr);
        kiv_ctx_set_display(ctx, 1000, 800, 1.0f);
        kiv_line_buffer_init(&buffer, bytes.data(), (uint32_t)bytes.size(), lines.data(), count + 1);
        const std::string& text = coloured_output();
        size_t at = 0;
        for (int32_t i = 0; i < count; i++) {
            if (at >= text.size()) at = 0;
            const size_t end = text.find('\n', at) + 1;
            kiv_line_buffer_append(&buffer, text.data() + at, (int32_t)(end - at));
            at = end;
        }
        for (int i = 0; i < 3; i++) frame();
    }
    ~terminal_window() { kiv_ctx_destroy(ctx); }
    void frame() {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_terminal_options o{};
        o.height = -1.0f;
        kiv_terminal(ctx, "bench", &buffer, &o);
        kiv_ctx_end_frame(ctx);
    }
};

void BM_TerminalFrame(benchmark::State& state) {
    terminal_window large(1000000), small(1000);
    double large_ns = 0, small_ns = 0;
    for (auto _ : state) {
        const double a = terminal_thread_ns();
        large.frame();
        const double b = terminal_thread_ns();
        small.frame();
        large_ns += b - a;
        small_ns += terminal_thread_ns() - b;
        benchmark::DoNotOptimize(kiv_draw_data_get(large.ctx)->vertex_count);
    }
    const double n = (double)state.iterations();
    state.counters["large_us"] = large_ns / n / 1000.0;
    state.counters["small_us"] = small_ns / n / 1000.0;
    if (small_ns > 0) state.counters["x_small"] = large_ns / small_ns;
    state.counters["x_target"] = 1.5;
}
BENCHMARK(BM_TerminalFrame)->Unit(benchmark::kMicrosecond);

} // namespace
