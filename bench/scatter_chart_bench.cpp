// Scatter charts of 1,000 and 100,000 points, plain and bubbles, with the pointer off the
// chart and resting on its plot: the whole frame (the widget call copying the points and,
// when hovered, finding the nearest one; the layout; the draw callback laying out the axes
// and drawing every halo, disc and bubble outline), against a floor of the same points
// drawn as bare discs, one per point.
#include "kiv.h"
#include "scale_ratio.h"
#include "thread_clock.h"
#include "widgets/data/kiv_data.h"

#include <benchmark/benchmark.h>

#include <math.h>

#include <vector>

namespace {

constexpr float kPlotWidth = 1200.0f, kPlotHeight = 600.0f;

// A cloud round a rising line, the same on every run.
std::vector<kiv_scatter_point> cloud(int32_t n) {
    std::vector<kiv_scatter_point> points((size_t)n);
    uint32_t seed = 12345u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (float)(seed >> 8) / 16777216.0f;
    };
    for (int32_t i = 0; i < n; i++) {
        const float x = next() * 100.0f;
        points[(size_t)i] = {x, 0.6f * x + 30.0f * (next() - 0.5f) + 10.0f * sinf(x * 0.2f)};
    }
    return points;
}

kiv_ctx* make_ctx() {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 1600, 900, 1.0f);
    return ctx;
}

void BM_ScatterChart(benchmark::State& state) {
    const int32_t n = (int32_t)state.range(0);
    const bool bubbles = state.range(1) != 0;
    const bool hover = state.range(2) != 0;
    kiv_ctx* ctx = make_ctx();
    const std::vector<kiv_scatter_point> points = cloud(n);
    std::vector<float> sizes((size_t)n);
    for (int32_t i = 0; i < n; i++) sizes[(size_t)i] = (float)(i % 17);
    const kiv_scatter_series series = {"series", points.data(), bubbles ? sizes.data() : nullptr, n, 0};
    kiv_scatter_chart_options o{};
    o.width = kiv_size_spec{KIV_SIZE_FIXED, kPlotWidth};
    o.height = kPlotHeight;
    auto frame = [&] {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_scatter_chart(ctx, "bench", &series, 1, &o);
        kiv_ctx_end_frame(ctx);
    };
    frame();
    frame();
    // With hover, the pointer rests over the middle of the plot, so every frame looks for
    // the nearest point and draws its crosshair and card; without, it is off the chart.
    const kiv_rect r = kiv_state_rect(ctx, kiv_id_hash(ctx, "bench"));
    if (hover) kiv_input_mouse_move(ctx, r.x + r.w * 0.5f, r.y + r.h * 0.5f);
    else kiv_input_mouse_move(ctx, r.x + r.w + 100.0f, r.y + r.h + 100.0f);
    frame();
    int64_t vertices = 0;
    for (auto _ : state) {
        frame();
        vertices += kiv_draw_data_get(ctx)->vertex_count;
    }
    state.counters["points/s"] = benchmark::Counter((double)state.iterations() * n, benchmark::Counter::kIsRate);
    state.counters["ns/point"] = benchmark::Counter((double)state.iterations() * n,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["vertices/frame"] = (double)vertices / (double)state.iterations();
    kiv_ctx_destroy(ctx);
}

// The floor: every point mapped into the same plot and drawn as one disc, nothing else.
void BM_DiscFloor(benchmark::State& state) {
    const int32_t n = (int32_t)state.range(0);
    kiv_ctx* ctx = make_ctx();
    const std::vector<kiv_scatter_point> points = cloud(n);
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        for (const kiv_scatter_point& p : points)
            kiv_draw_circle(ctx, kiv_vec2{40.0f + p.x * 11.0f, 620.0f - p.y * 7.0f}, 4.5f, 0xFF3B82F6u);
        kiv_ctx_end_frame(ctx);
        benchmark::DoNotOptimize(kiv_draw_data_get(ctx)->vertex_count);
    }
    state.counters["points/s"] = benchmark::Counter((double)state.iterations() * n, benchmark::Counter::kIsRate);
    state.counters["ns/point"] = benchmark::Counter((double)state.iterations() * n,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    kiv_ctx_destroy(ctx);
}

// A million points against ten thousand in one run, the pointer resting on the plot
// (so the frame also finds the nearest point): what the million cost beyond the ten
// thousand, in plain passes over the million points (a loop of their minimum and
// maximum), beside its target; the vertices of each; and the heap the huge chart's
// context holds, per point.
void BM_ScatterMillion(benchmark::State& state) {
    constexpr int32_t kHuge = 1000000, kSmall = 10000;
    const std::vector<kiv_scatter_point> huge_points = cloud(kHuge), small_points = cloud(kSmall);
    HeapCount small_heap, huge_heap;
    kiv_ctx* small_ctx = small_heap.context(1600, 900);
    kiv_ctx* huge_ctx = huge_heap.context(1600, 900);
    kiv_scatter_chart_options o{};
    o.width = kiv_size_spec{KIV_SIZE_FIXED, kPlotWidth};
    o.height = kPlotHeight;
    int32_t vertices[2] = {0, 0};
    const int64_t huge_start = huge_heap.bytes;
    auto frame = [&](kiv_ctx* ctx, const std::vector<kiv_scatter_point>& points, int32_t* out_vertices) {
        const kiv_scatter_series series = {"series", points.data(), nullptr, (int32_t)points.size(), 0};
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_scatter_chart(ctx, "bench", &series, 1, &o);
        kiv_ctx_end_frame(ctx);
        *out_vertices = kiv_draw_data_get(ctx)->vertex_count;
    };
    for (kiv_ctx* ctx : {small_ctx, huge_ctx}) {
        for (int i = 0; i < 60; i++) frame(ctx, ctx == small_ctx ? small_points : huge_points, &vertices[0]);
        const kiv_rect r = kiv_state_rect(ctx, kiv_id_hash(ctx, "bench"));
        kiv_input_mouse_move(ctx, r.x + r.w * 0.5f, r.y + r.h * 0.5f);
    }
    ScalePairs pairs;
    double pass_ns = 0.0;
    for (auto _ : state) {
        pairs.run(3, [&] { frame(small_ctx, small_points, &vertices[0]); },
                  [&] { frame(huge_ctx, huge_points, &vertices[1]); });
        const double start = bench_thread_ns();
        float lo = INFINITY, hi = -INFINITY;
        for (const kiv_scatter_point& p : huge_points) {
            lo = fminf(lo, fminf(p.x, p.y));
            hi = fmaxf(hi, fmaxf(p.x, p.y));
        }
        benchmark::DoNotOptimize(lo + hi);
        pass_ns = bench_thread_ns() - start;
    }
    state.counters["passes"] = (pairs.huge_ns - pairs.small_ns) / pass_ns;
    state.counters["passes_target"] = 4;
    state.counters["small_us"] = pairs.small_ns / 1e3;
    state.counters["huge_us"] = pairs.huge_ns / 1e3;
    state.counters["vertices_huge/small"] = (double)vertices[1] / (double)vertices[0];
    // All the huge chart's context holds, by its point: the small one's figure is not
    // taken off, as it held more (its draw lists), which would hide the per-point cost.
    state.counters["B/point"] = (double)(huge_heap.bytes - huge_start) / kHuge;
    state.counters["B/point_target"] = 16;
    kiv_ctx_destroy(small_ctx);
    kiv_ctx_destroy(huge_ctx);
}
BENCHMARK(BM_ScatterMillion)->Iterations(9)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ScatterChart)
    ->ArgsProduct({{1000, 100000}, {0, 1}, {0, 1}})
    ->ArgNames({"points", "bubbles", "hover"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DiscFloor)->Arg(1000)->Arg(100000)->ArgName("points")->Unit(benchmark::kMicrosecond);

} // namespace
