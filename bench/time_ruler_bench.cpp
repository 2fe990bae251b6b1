// A time ruler and a time axis cost a frame what they show, not the range they span:
// rulers over a second and over a century, and one too fine for twelve widenings
// (the 400-tick cap); axis labels on an automatic step against a caller's step a
// billion times too fine (the 4096-tick cap). The floor draws a ruler's marks and
// ten ready-made labels directly.
#include "kiv.h"
#include "widgets/data/kiv_data.h"

#include <benchmark/benchmark.h>

namespace {

constexpr float kBenchWidth = 1200.0f;

kiv_ctx* make_ruler_ctx() {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 1600, 900, 1.0f);
    return ctx;
}

void run_ruler(benchmark::State& state, double end, float plot_width) {
    kiv_ctx* ctx = make_ruler_ctx();
    int64_t vertices = 0;
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        benchmark::DoNotOptimize(
            kiv_time_ruler_draw(ctx, kiv_rect{0, 0, kBenchWidth, 24}, 10, plot_width, 0, end, 0, 300));
        vertices += kiv_draw_data_get(ctx)->vertex_count;
        kiv_ctx_end_frame(ctx);
    }
    state.counters["vertices/frame"] = (double)vertices / (double)state.iterations();
    kiv_ctx_destroy(ctx);
}

void BM_RulerSecond(benchmark::State& state) { run_ruler(state, 1.0, kBenchWidth - 20); }
void BM_RulerCentury(benchmark::State& state) { run_ruler(state, 100 * 365.25 * 86400, kBenchWidth - 20); }
void BM_RulerTooFine(benchmark::State& state) { run_ruler(state, 1.0, 1e9f); }

// The floor: the marks and labels of a one-second ruler drawn directly.
void BM_RulerFloor(benchmark::State& state) {
    kiv_ctx* ctx = make_ruler_ctx();
    const char* labels[] = {"0 s", "0.1 s", "0.2 s", "0.3 s", "0.4 s", "0.5 s", "0.6 s", "0.7 s", "0.8 s", "0.9 s"};
    const float size = 11.0f;
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        for (int32_t k = 0; k < 10; k++) {
            const float x = 10.0f + (float)k * 118.0f;
            kiv_draw_rect(ctx, kiv_rect{x, 25, 1, 300}, nullptr, 0xFFE0E0E0u);
            kiv_draw_rect(ctx, kiv_rect{x, 19, 1, 5}, nullptr, 0xFF909090u);
            kiv_text_draw_n(ctx, KIV_FONT_REGULAR, size, x + 4, 5, 0xFF606060u, labels[k], -1, 1);
        }
        kiv_ctx_end_frame(ctx);
    }
    kiv_ctx_destroy(ctx);
}

void run_axis(benchmark::State& state, double step) {
    kiv_ctx* ctx = make_ruler_ctx();
    kiv_time_axis axis{};
    axis.end = 1e9;
    axis.step = step;
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_time_axis_ticks(ctx, &axis, 10, kBenchWidth - 44, 300, 0, kBenchWidth);
        kiv_ctx_end_frame(ctx);
    }
    kiv_ctx_destroy(ctx);
}

void BM_AxisTicksAutomatic(benchmark::State& state) { run_axis(state, 0); }
void BM_AxisTicksTinyStep(benchmark::State& state) { run_axis(state, 1e-9); }

} // namespace

BENCHMARK(BM_RulerSecond);
BENCHMARK(BM_RulerCentury);
BENCHMARK(BM_RulerTooFine);
BENCHMARK(BM_RulerFloor);
BENCHMARK(BM_AxisTicksAutomatic);
BENCHMARK(BM_AxisTicksTinyStep);
