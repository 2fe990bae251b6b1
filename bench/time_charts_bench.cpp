// The dot chart and the time histogram over 1,000 to 1,000,000 samples or buckets: the
// whole frame (the widget call copying the values and finding the range, the layout, the
// draw callback), against a floor of what any such frame must do: copy the same values
// once and draw the same picture of fixed size (the dot matrix; one bar a pixel column).
// The frame should stay within a small factor of the floor at every size, and its
// vertices should not grow with the data.
#include "kiv.h"
#include "widgets/data/kiv_data.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <string.h>

#include <vector>

namespace {

constexpr float kTimeChartWidth = 1234.0f; // a 1200 px plot for both charts
constexpr float kDotChartHeight = 300.0f, kHistHeight = 326.0f;
constexpr int32_t kDotSeries = 4, kHistSeries = 2;

std::vector<float> wave(int32_t n, float phase) {
    std::vector<float> v((size_t)n);
    for (int32_t i = 0; i < n; i++) v[(size_t)i] = 20.0f + 15.0f * sinf((float)i * 0.001f + phase) + (float)(i % 7);
    return v;
}

kiv_ctx* time_chart_ctx() {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 1600, 900, 1.0f);
    kiv_anim_set_off(ctx, 1);
    return ctx;
}

void report(benchmark::State& state, int64_t values, int64_t vertices) {
    state.counters["values"] = (double)values;
    state.counters["ns/value"] = benchmark::Counter((double)state.iterations() * (double)values,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["vertices/frame"] = (double)vertices / (double)state.iterations();
}

// Two frames to lay the chart out, then the timed ones; the vertices they drew.
template <typename Frame>
void time_frames(benchmark::State& state, kiv_ctx* ctx, Frame frame, int64_t values) {
    frame();
    frame();
    int64_t vertices = 0;
    for (auto _ : state) {
        frame();
        vertices += kiv_draw_data_get(ctx)->vertex_count;
    }
    report(state, values, vertices);
    kiv_ctx_destroy(ctx);
}

void BM_DotChartFrame(benchmark::State& state) {
    const int32_t n = (int32_t)state.range(0);
    kiv_ctx* ctx = time_chart_ctx();
    std::vector<std::vector<float>> values;
    std::vector<kiv_dot_series> series;
    for (int32_t k = 0; k < kDotSeries; k++) values.push_back(wave(n, (float)k));
    for (int32_t k = 0; k < kDotSeries; k++) series.push_back({values[(size_t)k].data(), nullptr, (uint8_t)(k == 0)});
    kiv_dot_chart_options o{};
    o.width = kiv_size_spec{KIV_SIZE_FIXED, kTimeChartWidth};
    o.height = kDotChartHeight;
    auto frame = [&] {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_dot_chart(ctx, "bench", series.data(), kDotSeries, n, &o);
        kiv_ctx_end_frame(ctx);
    };
    time_frames(state, ctx, frame, (int64_t)n * kDotSeries);
}

// The floor: the series copied once and the 200 x 47 dots of the same plot drawn.
void BM_DotChartFloor(benchmark::State& state) {
    const int32_t n = (int32_t)state.range(0);
    kiv_ctx* ctx = time_chart_ctx();
    std::vector<std::vector<float>> values, copies;
    for (int32_t k = 0; k < kDotSeries; k++) values.push_back(wave(n, (float)k));
    copies = values;
    const float radii[4] = {2.04f, 2.04f, 2.04f, 2.04f};
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        for (int32_t k = 0; k < kDotSeries; k++)
            memcpy(copies[(size_t)k].data(), values[(size_t)k].data(), (size_t)n * sizeof(float));
        benchmark::DoNotOptimize(copies.data());
        for (int32_t j = 0; j < 200; j++)
            for (int32_t r = 0; r < 47; r++)
                kiv_draw_rect(ctx, kiv_rect{3.0f + 6.0f * (float)j, 3.0f + 6.0f * (float)r, 4.08f, 4.08f}, radii,
                              0xE6202020u);
        kiv_ctx_end_frame(ctx);
        benchmark::DoNotOptimize(kiv_draw_data_get(ctx)->vertex_count);
    }
    report(state, (int64_t)n * kDotSeries, 0);
    kiv_ctx_destroy(ctx);
}

void BM_TimeHistogramFrame(benchmark::State& state) {
    const int32_t n = (int32_t)state.range(0);
    kiv_ctx* ctx = time_chart_ctx();
    const std::vector<float> a = wave(n, 0.0f), b = wave(n, 2.0f);
    const kiv_time_histogram_series series[] = {{"a", a.data(), 0}, {"b", b.data(), 0}};
    kiv_time_histogram_options o{};
    o.width = kiv_size_spec{KIV_SIZE_FIXED, kTimeChartWidth};
    o.height = kHistHeight;
    o.utc = 1;
    double brush[2] = {0.0, 0.0};
    auto frame = [&] {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_time_histogram(ctx, "bench", 1.7e9, 60.0, n, series, kHistSeries, &brush[0], &brush[1], &o);
        kiv_ctx_end_frame(ctx);
    };
    time_frames(state, ctx, frame, (int64_t)n * kHistSeries);
}

// The floor: the values copied once and one stacked pair of bars a pixel column drawn.
void BM_TimeHistogramFloor(benchmark::State& state) {
    const int32_t n = (int32_t)state.range(0);
    kiv_ctx* ctx = time_chart_ctx();
    const std::vector<float> a = wave(n, 0.0f), b = wave(n, 2.0f);
    std::vector<float> ca(a.size()), cb(b.size());
    const int32_t bars = n < 1200 ? n : 1200;
    const float w = 1200.0f / (float)bars;
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        memcpy(ca.data(), a.data(), (size_t)n * sizeof(float));
        memcpy(cb.data(), b.data(), (size_t)n * sizeof(float));
        benchmark::DoNotOptimize(ca.data());
        benchmark::DoNotOptimize(cb.data());
        for (int32_t i = 0; i < bars; i++) {
            kiv_draw_rect(ctx, kiv_rect{40.0f + (float)i * w, 200.0f, w, 100.0f}, nullptr, 0xFF3B82F6u);
            kiv_draw_rect(ctx, kiv_rect{40.0f + (float)i * w, 150.0f, w, 50.0f}, nullptr, 0xFFF59E0Bu);
        }
        kiv_ctx_end_frame(ctx);
        benchmark::DoNotOptimize(kiv_draw_data_get(ctx)->vertex_count);
    }
    report(state, (int64_t)n * kHistSeries, 0);
    kiv_ctx_destroy(ctx);
}

BENCHMARK(BM_DotChartFrame)->RangeMultiplier(100)->Range(1000, 1000000)->ArgName("samples")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DotChartFloor)->RangeMultiplier(100)->Range(1000, 1000000)->ArgName("samples")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimeHistogramFrame)
    ->RangeMultiplier(100)
    ->Range(1000, 1000000)
    ->ArgName("buckets")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimeHistogramFloor)
    ->RangeMultiplier(100)
    ->Range(1000, 1000000)
    ->ArgName("buckets")
    ->Unit(benchmark::kMicrosecond);

} // namespace
