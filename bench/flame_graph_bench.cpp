// A flame graph's frame costs what it shows, not what it holds: the same two-second
// window over a profile of 5,000 spans and over one of 500,000 (the extra spans lie
// after the window, rows as deep; both frames draw the same bars); the whole profile
// at 50,000 and at 1,000,000 spans, where spans narrower than a pixel merge into one
// bar a row, timed in the same iteration (`x_small`, target 1.5 beside it); and spans
// that overlap on their rows (two rows over 0.9 ms), 1,000 against 1,000,000, whose
// bars are bounded by the rows' pixel columns (`x_small` and `x_vertices`).
#include "kiv.h"
#include "widgets/data/kiv_data.h"

#include <benchmark/benchmark.h>

#include "thread_clock.h"

#include <utility>
#include <vector>

namespace {

constexpr int32_t kFlameBenchDepths = 10;
constexpr double kFlameBenchSpan = 0.01; // seconds a span

std::vector<kiv_flame_span> flame_bench_profile(int32_t count) {
    std::vector<kiv_flame_span> spans;
    spans.reserve((size_t)count);
    const int32_t per_row = count / kFlameBenchDepths;
    for (int32_t d = 0; d < kFlameBenchDepths; d++)
        for (int32_t i = 0; i < per_row; i++) {
            const double start = (double)i * kFlameBenchSpan;
            spans.push_back(kiv_flame_span{d % 2 ? "work" : "call", start, start + kFlameBenchSpan * 0.9, d, 0});
        }
    kiv_flame_sort(spans.data(), (int32_t)spans.size());
    return spans;
}

// Overlapping spans: each starts anywhere in [0, 0.9 ms) and lasts up to a fifth of it,
// at depth 0 or 1.
std::vector<kiv_flame_span> flame_bench_overlapping(int32_t count) {
    std::vector<kiv_flame_span> spans((size_t)count);
    uint32_t x = 12345;
    auto next = [&x] {
        x = x * 1664525u + 1013904223u;
        return (double)(x >> 8) / 16777216.0;
    };
    for (kiv_flame_span& s : spans) {
        const double start = next() * 0.9e-3;
        s = kiv_flame_span{"call", start, start + next() * 0.18e-3, next() < 0.5 ? 0 : 1, 0};
    }
    kiv_flame_sort(spans.data(), (int32_t)spans.size());
    return spans;
}

struct FlameScene {
    std::vector<kiv_flame_span> spans;
    kiv_ctx* ctx;
    kiv_flame_view view;
    bool whole;
    FlameScene(std::vector<kiv_flame_span> s, bool whole_profile)
        : spans(std::move(s)), ctx(kiv_ctx_create(nullptr)), whole(whole_profile) {
        kiv_ctx_set_display(ctx, 1280, 800, 1.0f);
        for (int i = 0; i < 3; i++) frame();
    }
    ~FlameScene() { kiv_ctx_destroy(ctx); }
    void frame() {
        // The window is set every frame (an empty one is the whole profile).
        view = whole ? kiv_flame_view{0.0, 0.0, 0.0f} : kiv_flame_view{0.0, 2.0, 0.0f};
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_flame_graph(ctx, "profile", spans.data(), (int32_t)spans.size(), &view, nullptr, nullptr);
        kiv_ctx_end_frame(ctx);
    }
    int32_t vertices() const { return kiv_draw_data_get(ctx)->vertex_count; }
};

void run_flame(benchmark::State& state, int32_t count) {
    FlameScene scene(flame_bench_profile(count), false);
    int64_t vertices = 0;
    for (auto _ : state) {
        scene.frame();
        vertices += scene.vertices();
    }
    state.counters["spans"] = (double)scene.spans.size();
    state.counters["vertices/frame"] = (double)vertices / (double)state.iterations();
}

// Two scenes, each frame of the large one timed against one of the small one.
void run_pair(benchmark::State& state, FlameScene& large, FlameScene& small, double target) {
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

void BM_FlameGraph5k(benchmark::State& state) { run_flame(state, 5000); }
void BM_FlameGraph500k(benchmark::State& state) { run_flame(state, 500000); }
void BM_FlameGraphWhole50kTo1M(benchmark::State& state) {
    FlameScene large(flame_bench_profile(1000000), true), small(flame_bench_profile(50000), true);
    run_pair(state, large, small, 1.5);
}
void BM_FlameGraphOverlapping1kTo1M(benchmark::State& state) {
    FlameScene large(flame_bench_overlapping(1000000), true), small(flame_bench_overlapping(1000), true);
    run_pair(state, large, small, 0.0);
}

} // namespace

BENCHMARK(BM_FlameGraph5k);
BENCHMARK(BM_FlameGraph500k);
BENCHMARK(BM_FlameGraphWhole50kTo1M)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlameGraphOverlapping1kTo1M)->Unit(benchmark::kMicrosecond);
