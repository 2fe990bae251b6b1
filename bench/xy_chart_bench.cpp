// Line charts of three 10,000-point series, plain and smoothed: the whole frame (the
// widget call copying the data, layout, and the draw callback building the lines),
// against a floor of the same points drawn as bare polylines.
#include "kiv.h"
#include "widgets/data/kiv_data.h"

#include <benchmark/benchmark.h>

#include <math.h>

#include <vector>

namespace {

constexpr int32_t kPoints = 10000;
constexpr int32_t kSeries = 3;

std::vector<float> wave(int32_t k) {
    std::vector<float> v((size_t)kPoints);
    for (int32_t i = 0; i < kPoints; i++) v[(size_t)i] = 50.0f + 30.0f * sinf((float)i * 0.01f * (float)(k + 1)) + (float)((i * 37 + k) % 11);
    return v;
}

kiv_ctx* make_ctx() {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 1600, 900, 1.0f);
    return ctx;
}

void run_chart(benchmark::State& state, uint8_t smooth) {
    kiv_ctx* ctx = make_ctx();
    const std::vector<float> data[kSeries] = {wave(0), wave(1), wave(2)};
    kiv_chart_series series[kSeries];
    for (int32_t k = 0; k < kSeries; k++) series[k] = kiv_chart_series{"series", data[k].data(), kPoints, 0};
    kiv_chart_options o{};
    o.smooth = smooth;
    o.height = 600.0f;
    int64_t vertices = 0;
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_line_chart(ctx, "bench", series, kSeries, &o);
        kiv_ctx_end_frame(ctx);
        vertices += kiv_draw_data_get(ctx)->vertex_count;
    }
    state.counters["points/s"] =
        benchmark::Counter((double)state.iterations() * kSeries * kPoints, benchmark::Counter::kIsRate);
    state.counters["vertices/frame"] = (double)vertices / (double)state.iterations();
    kiv_ctx_destroy(ctx);
}

void BM_LineChartPlain(benchmark::State& state) { run_chart(state, 0); }
void BM_LineChartSmoothed(benchmark::State& state) { run_chart(state, 1); }

// The floor: the same points mapped and drawn as three polylines, nothing else.
void BM_PolylineFloor(benchmark::State& state) {
    kiv_ctx* ctx = make_ctx();
    const std::vector<float> data[kSeries] = {wave(0), wave(1), wave(2)};
    std::vector<kiv_vec2> points((size_t)kPoints);
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        for (int32_t k = 0; k < kSeries; k++) {
            for (int32_t i = 0; i < kPoints; i++)
                points[(size_t)i] = kiv_vec2{40.0f + (float)i * 0.15f, 600.0f - data[k][(size_t)i] * 5.0f};
            kiv_draw_polyline(ctx, points.data(), kPoints, 2.0f, 0xFF3B82F6u, 0);
        }
        kiv_ctx_end_frame(ctx);
        benchmark::DoNotOptimize(kiv_draw_data_get(ctx)->vertex_count);
    }
    state.counters["points/s"] =
        benchmark::Counter((double)state.iterations() * kSeries * kPoints, benchmark::Counter::kIsRate);
    kiv_ctx_destroy(ctx);
}

// One smoothed series of 240,000 points: the scale at which the chart's lines reach
// millions of vertices. Steady frames, and the first frame of a fresh context.
void BM_LineChartSmoothedLarge(benchmark::State& state) {
    constexpr int32_t kLarge = 240000;
    std::vector<float> values((size_t)kLarge);
    for (int32_t i = 0; i < kLarge; i++) values[(size_t)i] = 50.0f + 30.0f * sinf((float)i * 0.001f) + (float)(i % 7);
    const kiv_chart_series series{"series", values.data(), kLarge, 0};
    kiv_chart_options o{};
    o.smooth = 1;
    o.height = 600.0f;
    const bool first = state.range(0) != 0;
    auto frame = [&](kiv_ctx* ctx) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_line_chart(ctx, "bench", &series, 1, &o);
        kiv_ctx_end_frame(ctx);
        benchmark::DoNotOptimize(kiv_draw_data_get(ctx)->vertex_count);
    };
    kiv_ctx* ctx = nullptr;
    if (!first) {
        // Two frames first: the draw list grows in the first, the arena base in the second.
        ctx = make_ctx();
        frame(ctx);
        frame(ctx);
    }
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            ctx = make_ctx();
            state.ResumeTiming();
        }
        frame(ctx);
        if (first) {
            state.PauseTiming();
            kiv_ctx_destroy(ctx);
            ctx = nullptr;
            state.ResumeTiming();
        }
    }
    if (ctx) kiv_ctx_destroy(ctx);
}

BENCHMARK(BM_LineChartPlain);
BENCHMARK(BM_LineChartSmoothed);
BENCHMARK(BM_PolylineFloor);
BENCHMARK(BM_LineChartSmoothedLarge)->Arg(0)->Arg(1)->ArgName("first_frame")->Unit(benchmark::kMillisecond);

} // namespace
