// Cost per grid cell of each dot-matrix spinner at 300 px (a 100 x 100 grid of 3 px
// cells, TRANSFER 156 x 100), a whole frame each, against a floor: the same frame
// whose callback only draws four planes of cells at a constant level, which is what
// every style pays to show its grid whatever it computes.
#include "kiv.h"

#include <vector>

#include <benchmark/benchmark.h>

namespace {

constexpr float kBenchSpinnerSize = 300.0f; // px

template <typename Body>
void spinner_bench_frame(kiv_ctx* ctx, Body body) {
    kiv_ctx_begin_frame(ctx, 0.016f);
    body();
    kiv_ctx_end_frame(ctx);
}

// Four planes of a 100 x 100 grid of 3 px cells at a constant level.
void draw_flat_planes(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const std::vector<float>& levels = *(const std::vector<float>*)data;
    kiv_dither_style style{};
    style.cell = 3.0f;
    style.origin_x = item->x;
    style.origin_y = item->y;
    for (kiv_color c : {0x1F202020u, 0x3D202020u, 0xFF202020u, 0xB3202020u}) {
        style.color = c;
        kiv_draw_dither_grid(ctx, &style, 0, 0, 100, 100, levels.data());
    }
}

void BM_SpinnerCells(benchmark::State& state) {
    const int32_t style = (int32_t)state.range(0);
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 800, 400, 1.0f);
    kiv_spinner_options o{};
    o.style = style;
    auto body = [&] { kiv_spinner(ctx, kBenchSpinnerSize, &o); };
    for (int i = 0; i < 3; i++) spinner_bench_frame(ctx, body);
    for (auto _ : state) {
        spinner_bench_frame(ctx, body);
        benchmark::DoNotOptimize(kiv_draw_data_get(ctx)->vertex_count);
    }
    const double cells = style == KIV_SPINNER_TRANSFER ? 156.0 * 100.0 : 100.0 * 100.0;
    state.counters["ns/cell"] =
        benchmark::Counter(cells * (double)state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_SpinnerCells)->DenseRange(KIV_SPINNER_COMET, KIV_SPINNER_PLASMA)->Unit(benchmark::kMicrosecond);

void BM_SpinnerCellsFloor(benchmark::State& state) {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 800, 400, 1.0f);
    std::vector<float> levels(100 * 100, 0.5f);
    auto body = [&] {
        const int32_t index = kiv_item_push_anon_sized(ctx, kiv_size_spec{KIV_SIZE_FIXED, kBenchSpinnerSize},
                                                       kiv_size_spec{KIV_SIZE_FIXED, kBenchSpinnerSize});
        kiv_item* it = kiv_item_at(ctx, index);
        it->draw = draw_flat_planes;
        it->draw_data = &levels;
    };
    for (int i = 0; i < 3; i++) spinner_bench_frame(ctx, body);
    for (auto _ : state) {
        spinner_bench_frame(ctx, body);
        benchmark::DoNotOptimize(kiv_draw_data_get(ctx)->vertex_count);
    }
    state.counters["ns/cell"] =
        benchmark::Counter(1e4 * (double)state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_SpinnerCellsFloor)->Unit(benchmark::kMicrosecond);

} // namespace
