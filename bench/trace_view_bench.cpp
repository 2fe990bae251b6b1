// A trace view's frame costs what it shows, not what it holds: the same 0.4-second
// window over a trace of 1,000 spans and over one of 1,000,000 (the extra spans lie
// after the window, on the same rows), and each trace zoomed out whole, where a
// million spans narrower than a pixel merge into one bar a row.
#include "kiv.h"
#include "widgets/devtools/kiv_devtools.h"

#include <benchmark/benchmark.h>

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

void run_trace(benchmark::State& state, int32_t count, bool whole) {
    const std::vector<kiv_trace_span> spans = trace_bench_spans(count);
    kiv_trace_track_info tracks[kTraceBenchTracks] = {{"main", 0}, {"render", 0}, {"io", 0}, {"gc", 0}};
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 1280, 800, 1.0f);
    kiv_trace_view_options o = {};
    o.height = 600;
    const double end = whole ? spans.back().end : 0.4;
    int64_t vertices = 0;
    for (auto _ : state) {
        // The window is set every frame, so nothing the widget clamps carries over.
        kiv_trace_viewport view = {0.0, end, 0.0f, 0.0, 0.0};
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_trace_view(ctx, "trace", tracks, kTraceBenchTracks, spans.data(), (int32_t)spans.size(), &view, nullptr,
                       &o);
        kiv_ctx_end_frame(ctx);
        vertices += kiv_draw_data_get(ctx)->vertex_count;
    }
    state.counters["spans"] = (double)spans.size();
    state.counters["vertices/frame"] = (double)vertices / (double)state.iterations();
    kiv_ctx_destroy(ctx);
}

void BM_TraceViewWindow1k(benchmark::State& state) { run_trace(state, 1000, false); }
void BM_TraceViewWindow1M(benchmark::State& state) { run_trace(state, 1000000, false); }
void BM_TraceViewWhole1k(benchmark::State& state) { run_trace(state, 1000, true); }
void BM_TraceViewWhole1M(benchmark::State& state) { run_trace(state, 1000000, true); }

} // namespace

BENCHMARK(BM_TraceViewWindow1k);
BENCHMARK(BM_TraceViewWindow1M);
BENCHMARK(BM_TraceViewWhole1k);
BENCHMARK(BM_TraceViewWhole1M);
