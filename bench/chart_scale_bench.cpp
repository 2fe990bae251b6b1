// Charts at scale: one series of 1k to 1M points in a plot about 1,550 px wide, as a
// plain line, a smoothed line, a dithered band, bars and a sparkline. Each row times
// the whole frame (the widget call copying the data, layout, the draw callback
// building the geometry) and reports it against the floor measured in the same run: a
// plain loop that reads the same values once. It also reports the vertices of the
// frame, per pixel column of the plot, and the peak of the context's memory while the
// frames ran (the caller's own array not counted).
#include "kiv.h"
#include "widgets/data/kiv_data.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr float kDisplayWidth = 1600.0f; // the plot is the display less the axis labels
constexpr float kPlotHeight = 600.0f;

// Every block the context takes, with its size in a header, so the live total and its
// peak are known.
struct counting_heap {
    int64_t live = 0;
    int64_t peak = 0;
};

constexpr size_t kHeader = 16; // keeps the blocks 16-byte aligned

void* heap_malloc(size_t size, void* user) {
    auto* h = (counting_heap*)user;
    auto* p = (unsigned char*)malloc(size + kHeader);
    if (!p) return nullptr;
    memcpy(p, &size, sizeof size);
    h->live += (int64_t)size;
    h->peak = std::max(h->peak, h->live);
    return p + kHeader;
}

void heap_free(void* ptr, void* user) {
    if (!ptr) return;
    auto* h = (counting_heap*)user;
    unsigned char* p = (unsigned char*)ptr - kHeader;
    size_t size = 0;
    memcpy(&size, p, sizeof size);
    h->live -= (int64_t)size;
    free(p);
}

void* heap_realloc(void* ptr, size_t size, void* user) {
    if (!ptr) return heap_malloc(size, user);
    auto* h = (counting_heap*)user;
    unsigned char* p = (unsigned char*)ptr - kHeader;
    size_t old = 0;
    memcpy(&old, p, sizeof old);
    auto* q = (unsigned char*)realloc(p, size + kHeader);
    if (!q) return nullptr;
    memcpy(q, &size, sizeof size);
    h->live += (int64_t)size - (int64_t)old;
    h->peak = std::max(h->peak, h->live);
    return q + kHeader;
}

kiv_ctx* make_ctx(counting_heap* heap) {
    kiv_ctx_options o{};
    o.malloc_fn = heap_malloc;
    o.realloc_fn = heap_realloc;
    o.free_fn = heap_free;
    o.allocator_user = heap;
    kiv_ctx* ctx = kiv_ctx_create(&o);
    kiv_ctx_set_display(ctx, kDisplayWidth, 900.0f, 1.0f);
    return ctx;
}

// A slow wave with noise and a one-sample spike every 9,973 points.
std::vector<float> signal(int64_t n) {
    std::vector<float> v((size_t)n);
    uint32_t seed = 12345u;
    for (int64_t i = 0; i < n; i++) {
        seed = seed * 1664525u + 1013904223u;
        const float noise = (float)(seed >> 8) / 16777216.0f;
        v[(size_t)i] = 50.0f + 30.0f * sinf((float)i * 6.2831853f / (float)n * 3.0f) + 8.0f * noise;
        if (i % 9973 == 5000) v[(size_t)i] += 40.0f;
    }
    return v;
}

// The floor: one plain pass over the values, as any chart of them must make.
float read_once(const std::vector<float>& v) {
    float lo = v[0], hi = v[0];
    for (float x : v) {
        lo = x < lo ? x : lo;
        hi = x > hi ? x : hi;
    }
    return lo + hi;
}

double floor_seconds(const std::vector<float>& v) {
    double best = 1e30;
    for (int rep = 0; rep < 25; rep++) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(read_once(v));
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}

enum chart_kind { kPlain, kSmooth, kDither, kBars, kSpark };

void run(benchmark::State& state, chart_kind kind) {
    const int64_t n = state.range(0);
    const std::vector<float> values = signal(n);
    const kiv_chart_series series{"series", values.data(), (int32_t)n, 0};
    kiv_chart_options o{};
    o.height = kPlotHeight;
    o.smooth = kind == kSmooth;
    o.dither = kind == kDither;
    counting_heap heap;
    kiv_ctx* ctx = make_ctx(&heap);
    auto frame = [&] {
        kiv_ctx_begin_frame(ctx, 0.016f);
        if (kind == kSpark)
            kiv_sparkline(ctx, values.data(), (int32_t)n, kiv_size_spec{KIV_SIZE_GROW, 1.0f}, kPlotHeight, 0);
        else
            kiv_xy_chart(ctx, "bench", &series, 1, &o, kind == kBars ? 1 : 0);
        kiv_ctx_end_frame(ctx);
    };
    // Two frames first: the draw list grows in the first, the arena in the second.
    frame();
    frame();
    heap.peak = heap.live;
    const double floor = floor_seconds(values);
    int64_t vertices = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        frame();
        vertices += kiv_draw_data_get(ctx)->vertex_count;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double frames = (double)state.iterations();
    state.counters["floor_us"] = floor * 1e6;
    state.counters["x_floor"] = seconds / frames / floor;
    state.counters["vertices"] = (double)vertices / frames;
    state.counters["vert/col"] = (double)vertices / frames / (double)kDisplayWidth;
    state.counters["peak_MB"] = (double)heap.peak / 1048576.0;
    kiv_ctx_destroy(ctx);
}

void BM_Line(benchmark::State& state) { run(state, kPlain); }
void BM_LineSmoothed(benchmark::State& state) { run(state, kSmooth); }
void BM_LineDithered(benchmark::State& state) { run(state, kDither); }
void BM_Bars(benchmark::State& state) { run(state, kBars); }
void BM_Sparkline(benchmark::State& state) { run(state, kSpark); }

void scales(benchmark::internal::Benchmark* b) {
    for (int64_t n : {1000, 10000, 100000, 1000000}) b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Line)->Apply(scales);
BENCHMARK(BM_LineSmoothed)->Apply(scales);
BENCHMARK(BM_LineDithered)->Apply(scales);
BENCHMARK(BM_Bars)->Apply(scales);
BENCHMARK(BM_Sparkline)->Apply(scales);

} // namespace
