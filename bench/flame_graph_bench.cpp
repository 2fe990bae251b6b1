// A flame graph's frame costs what it shows, not what it holds: the same two-second
// window over a profile of 5,000 spans and over one of 500,000 (the extra spans lie
// after the window, rows as deep). Both frames draw the same bars.
#include "kiv.h"
#include "widgets/data/kiv_data.h"

#include <benchmark/benchmark.h>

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

void run_flame(benchmark::State& state, int32_t count) {
    const std::vector<kiv_flame_span> spans = flame_bench_profile(count);
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 1280, 800, 1.0f);
    kiv_flame_view view = {0.0, 2.0, 0.0f};
    int64_t vertices = 0;
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_flame_graph(ctx, "profile", spans.data(), (int32_t)spans.size(), &view, nullptr, nullptr);
        kiv_ctx_end_frame(ctx);
        vertices += kiv_draw_data_get(ctx)->vertex_count;
    }
    state.counters["spans"] = (double)spans.size();
    state.counters["vertices/frame"] = (double)vertices / (double)state.iterations();
    kiv_ctx_destroy(ctx);
}

void BM_FlameGraph5k(benchmark::State& state) { run_flame(state, 5000); }
void BM_FlameGraph500k(benchmark::State& state) { run_flame(state, 500000); }

} // namespace

BENCHMARK(BM_FlameGraph5k);
BENCHMARK(BM_FlameGraph500k);
