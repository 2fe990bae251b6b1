// A trace view's frame costs what it shows, not what it holds: the same 0.4-second
// window over a trace of 1,000 spans and over one of 1,000,000 (the extra spans lie
// after the window, on the same rows); the trace zoomed out whole at 50,000 and at
// 1,000,000 spans, where spans narrower than a pixel merge into one bar a row, timed
// in the same iteration (`x_small`, target 1.5 beside it); and spans that overlap on
// their rows (two rows over 0.9 ms), 1,000 against 1,000,000, whose bars are bounded
// by the rows' pixel columns (`x_small` and `x_vertices`).
#include "kiv.h"
#include "widgets/devtools/kiv_devtools.h"

#include <benchmark/benchmark.h>

#include "thread_clock.h"

#include <utility>
#include <vector>

namespace {

constexpr int32_t kTraceBenchTracks = 4, kTraceBenchDepths = 5;
constexpr double kTraceBenchStep = 0.01; // seconds from one span's start to the next

std::vector<kiv_trace_span> trace_bench_spans(int32_t count) {
    std::vector<kiv_trace_span> spans;
    spans.reserve((size_t)count);
    const int32_t per_row = count / (kTraceBenchTracks * kTraceBenchDepths);
    for (int32_t t = 0; t < kTraceBenchTracks; t++)
        for (int32_t d = 0; d < kTraceBenchDepths; d++)
            for (int32_t i = 0; i < per_row; i++) {
                const double start = (double)i * kTraceBenchStep;
                spans.push_back(kiv_trace_span{d % 2 ? "work" : "call", start, start + kTraceBenchStep * 0.9, t, d, 0});
            }
    kiv_trace_spans_sort(spans.data(), (int32_t)spans.size());
    return spans;
}

// Overlapping spans: each starts anywhere in [0, 0.9 ms) and lasts up to a fifth of it,
// on track 0 at depth 0 or 1.
std::vector<kiv_trace_span> trace_bench_overlapping(int32_t count) {
    std::vector<kiv_trace_span> spans((size_t)count);
    uint32_t x = 12345;
    auto next = [&x] {
        x = x * 1664525u + 1013904223u;
        return (double)(x >> 8) / 16777216.0;
    };
    for (kiv_trace_span& s : spans) {
        const double start = next() * 0.9e-3;
        s = kiv_trace_span{"call", start, start + next() * 0.18e-3, 0, next() < 0.5 ? 0 : 1, 0};
    }
    kiv_trace_spans_sort(spans.data(), (int32_t)spans.size());
    return spans;
}

struct TraceScene {
    std::vector<kiv_trace_span> spans;
    kiv_trace_track_info tracks[kTraceBenchTracks] = {{"main", 0}, {"render", 0}, {"io", 0}, {"gc", 0}};
    kiv_ctx* ctx;
    kiv_trace_view_options o{};
    double end;
    TraceScene(std::vector<kiv_trace_span> s, double window_end) : spans(std::move(s)), ctx(kiv_ctx_create(nullptr)) {
        kiv_ctx_set_display(ctx, 1280, 800, 1.0f);
        o.height = 600;
        end = window_end > 0.0 ? window_end : spans.back().end;
        for (int i = 0; i < 3; i++) frame();
    }
    ~TraceScene() { kiv_ctx_destroy(ctx); }
    void frame() {
        // The window is set every frame, so nothing the widget clamps carries over.
        kiv_trace_viewport view = {0.0, end, 0.0f, 0.0, 0.0};
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_trace_view(ctx, "trace", tracks, kTraceBenchTracks, spans.data(), (int32_t)spans.size(), &view, nullptr,
                       &o);
        kiv_ctx_end_frame(ctx);
    }
    int32_t vertices() const { return kiv_draw_data_get(ctx)->vertex_count; }
};

void run_trace(benchmark::State& state, int32_t count) {
    TraceScene scene(trace_bench_spans(count), 0.4);
    int64_t vertices = 0;
    for (auto _ : state) {
        scene.frame();
        vertices += scene.vertices();
    }
    state.counters["spans"] = (double)scene.spans.size();
    state.counters["vertices/frame"] = (double)vertices / (double)state.iterations();
}

// Two scenes, each frame of the large one timed against one of the small one.
void run_pair(benchmark::State& state, TraceScene& large, TraceScene& small, double target) {
    double large_ns = 0, small_ns = 0;
    for (auto _ : state) {
        const double a = bench_thread_ns();
        large.frame();
        const double b = bench_thread_ns();
        small.frame();
        large_ns += b - a;
        small_ns += bench_thread_ns() - b;
    }
    const double n = (double)state.iterations();
    state.counters["large_us"] = large_ns / n / 1000.0;
    state.counters["small_us"] = small_ns / n / 1000.0;
    if (small_ns > 0) state.counters["x_small"] = large_ns / small_ns;
    if (target > 0) state.counters["x_target"] = target;
    state.counters["x_vertices"] = (double)large.vertices() / (double)(small.vertices() > 0 ? small.vertices() : 1);
}

void BM_TraceViewWindow1k(benchmark::State& state) { run_trace(state, 1000); }
void BM_TraceViewWindow1M(benchmark::State& state) { run_trace(state, 1000000); }
void BM_TraceViewWhole50kTo1M(benchmark::State& state) {
    TraceScene large(trace_bench_spans(1000000), 0.0), small(trace_bench_spans(50000), 0.0);
    run_pair(state, large, small, 1.5);
}
void BM_TraceViewOverlapping1kTo1M(benchmark::State& state) {
    TraceScene large(trace_bench_overlapping(1000000), 0.0), small(trace_bench_overlapping(1000), 0.0);
    run_pair(state, large, small, 0.0);
}

} // namespace

BENCHMARK(BM_TraceViewWindow1k);
BENCHMARK(BM_TraceViewWindow1M);
BENCHMARK(BM_TraceViewWhole50kTo1M)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TraceViewOverlapping1kTo1M)->Unit(benchmark::kMicrosecond);
