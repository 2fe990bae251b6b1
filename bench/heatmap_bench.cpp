// The heatmap at scale, each figure a ratio in one run beside its target:
// - 1000 x 1000 cells of 6 px in a 1280 x 800 display, which shows 160 x 100 of them,
//   against a heatmap of those 160 x 100 cells: with the range given (the frame draws
//   what is shown) and without it (the frame also finds the range, one pass over the
//   values, counted in passes of a plain min/max loop over the million values);
// - 100 x 50 cells against the same rounded cells drawn in one colour by a callback:
//   what the five levels and the reveal cost over the boxes themselves.
#include "kiv.h"
#include "scale_ratio.h"
#include "thread_clock.h"
#include "widgets/data/kiv_data.h"

#include <benchmark/benchmark.h>

#include <math.h>

#include <vector>

namespace {

std::vector<float> field(int32_t rows, int32_t cols) {
    std::vector<float> v((size_t)rows * (size_t)cols);
    for (int32_t r = 0; r < rows; r++)
        for (int32_t c = 0; c < cols; c++) v[(size_t)r * (size_t)cols + (size_t)c] = sinf((float)r * 0.05f) + cosf((float)c * 0.07f);
    return v;
}

kiv_ctx* make_ctx() {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 1280, 800, 1.0f);
    return ctx;
}

void heat_frame(kiv_ctx* ctx, const std::vector<float>& v, int32_t rows, int32_t cols, bool range) {
    kiv_heatmap_options o{};
    o.cell = 6.0f;
    if (range) {
        o.min = -2.0f;
        o.max = 2.0f;
    }
    kiv_ctx_begin_frame(ctx, 0.016f);
    kiv_heatmap(ctx, "heat", v.data(), rows, cols, &o);
    kiv_ctx_end_frame(ctx);
}

void BM_HeatmapHugeAgainstShown(benchmark::State& state) {
    const bool range = state.range(0) != 0;
    constexpr int32_t kSide = 1000, kShownRows = 100, kShownCols = 160;
    const std::vector<float> huge = field(kSide, kSide), small = field(kShownRows, kShownCols);
    kiv_ctx* small_ctx = make_ctx();
    kiv_ctx* huge_ctx = make_ctx();
    // Past the reveal, so both draw settled cells.
    for (int i = 0; i < 90; i++) {
        heat_frame(small_ctx, small, kShownRows, kShownCols, range);
        heat_frame(huge_ctx, huge, kSide, kSide, range);
    }
    ScalePairs pairs;
    double pass_ns = 0.0;
    for (auto _ : state) {
        pairs.run(3, [&] { heat_frame(small_ctx, small, kShownRows, kShownCols, range); },
                  [&] { heat_frame(huge_ctx, huge, kSide, kSide, range); });
        const double start = bench_thread_ns();
        float lo = INFINITY, hi = -INFINITY;
        for (float x : huge) {
            lo = fminf(lo, x);
            hi = fmaxf(hi, x);
        }
        benchmark::DoNotOptimize(lo + hi);
        pass_ns = bench_thread_ns() - start;
    }
    if (range) {
        report_scale(state, pairs, 1.5);
    } else {
        // The growth over the shown view, in plain passes over the values.
        state.counters["passes"] = (pairs.huge_ns - pairs.small_ns) / pass_ns;
        state.counters["passes_target"] = 2;
        state.counters["small_us"] = pairs.small_ns / 1e3;
        state.counters["huge_us"] = pairs.huge_ns / 1e3;
    }
    kiv_ctx_destroy(small_ctx);
    kiv_ctx_destroy(huge_ctx);
}
BENCHMARK(BM_HeatmapHugeAgainstShown)->ArgName("range")->Arg(1)->Arg(0)->Iterations(9)->Unit(benchmark::kMillisecond);

// The same cells as plain rounded boxes of one colour.
struct Plain {
    int32_t rows, cols;
};

void plain_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const Plain* p = (const Plain*)data;
    kiv_heatmap_options o{};
    const kiv_heatmap_layout l = kiv_heatmap_cells(ctx, item->x, item->y, item->w, p->rows, p->cols, &o);
    const float r = fminf(fmaxf(0.22f * l.cell, 2.0f), 6.0f), radii[4] = {r, r, r, r};
    for (int32_t i = 0; i < p->rows; i++)
        for (int32_t j = 0; j < p->cols; j++)
            kiv_draw_rect(ctx, kiv_rect{l.grid_x + (float)j * (l.cell + l.gap), l.grid_y + (float)i * (l.cell + l.gap),
                                        l.cell, l.cell},
                          radii, 0xFF3366CCu);
}

void BM_HeatmapAgainstPlainCells(benchmark::State& state) {
    constexpr int32_t kRows = 100, kCols = 50;
    const std::vector<float> v = field(kRows, kCols);
    kiv_ctx* heat_ctx = make_ctx();
    kiv_ctx* plain_ctx = make_ctx();
    Plain plain{kRows, kCols};
    auto heat = [&] {
        kiv_heatmap_options o{};
        kiv_ctx_begin_frame(heat_ctx, 0.016f);
        kiv_heatmap(heat_ctx, "heat", v.data(), kRows, kCols, &o);
        kiv_ctx_end_frame(heat_ctx);
    };
    auto boxes = [&] {
        kiv_ctx_begin_frame(plain_ctx, 0.016f);
        const int32_t index = kiv_item_push(plain_ctx, 0x5EA7u);
        kiv_item* it = kiv_item_at(plain_ctx, index);
        it->width = kiv_size_spec{KIV_SIZE_GROW, 1};
        it->height = kiv_size_spec{KIV_SIZE_FIXED, 1200};
        it->draw = plain_draw;
        it->draw_data = &plain;
        kiv_ctx_end_frame(plain_ctx);
    };
    for (int i = 0; i < 90; i++) {
        heat();
        boxes();
    }
    ScalePairs pairs;
    for (auto _ : state) pairs.run(5, boxes, heat);
    report_scale(state, pairs, 2.0);
    kiv_ctx_destroy(heat_ctx);
    kiv_ctx_destroy(plain_ctx);
}
BENCHMARK(BM_HeatmapAgainstPlainCells)->Iterations(9)->Unit(benchmark::kMillisecond);

} // namespace
