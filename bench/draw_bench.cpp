// Draw-list throughput: vertices and indices per second for a frame's typical mix of
// boxes, shadows, strokes and arcs.
#include "kiv.h"

#include <benchmark/benchmark.h>

#include <math.h>

#include <vector>

namespace {

const float kRadii[4] = {6, 6, 6, 6};

// One card: an elevation shadow, a bordered box, a label underline, a check mark
// and a progress arc.
void draw_card(kiv_ctx* ctx, float x, float y) {
    const kiv_rect r{x, y, 120, 48};
    kiv_draw_shadow(ctx, r, kRadii, 12, 0, 0, 4, 0x30000000u);
    kiv_draw_rect_border(ctx, r, kRadii, 0xFF202020u, 0xFF404040u, 1);
    kiv_draw_line(ctx, kiv_vec2{x + 8, y + 40}, kiv_vec2{x + 112, y + 40}, 1.5f, 0xFF808080u);
    kiv_draw_checkmark(ctx, kiv_rect{x + 8, y + 8, 16, 16}, 1, 2, 0xFFFFFFFFu);
    kiv_draw_arc(ctx, kiv_vec2{x + 96, y + 24}, 12, 0, 4.0f, 3, 0xFF3B82F6u);
}

void BM_DrawMix(benchmark::State& state) {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 1600, 1000, 1.5f);
    int64_t vertices = 0, indices = 0;
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        for (int row = 0; row < 16; row++)
            for (int col = 0; col < 12; col++) draw_card(ctx, 10.0f + col * 130.0f, 10.0f + row * 60.0f);
        kiv_ctx_end_frame(ctx);
        const kiv_draw_data* dd = kiv_draw_data_get(ctx);
        vertices += dd->vertex_count;
        indices += dd->index_count;
        benchmark::DoNotOptimize(dd->vertices);
    }
    state.counters["vertices/s"] = benchmark::Counter((double)vertices, benchmark::Counter::kIsRate);
    state.counters["indices/s"] = benchmark::Counter((double)indices, benchmark::Counter::kIsRate);
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_DrawMix);

// One long stroke of 65,536 points across the display: a steady frame, and the first
// frame of a fresh context, where the draw list and the arena grow to it.
std::vector<kiv_vec2> long_path() {
    std::vector<kiv_vec2> points(65536);
    for (size_t i = 0; i < points.size(); i++)
        points[i] = kiv_vec2{10.0f + 1000.0f * (float)i / (float)points.size(), 300.0f + 200.0f * sinf((float)i * 0.01f)};
    return points;
}

void long_stroke_frame(kiv_ctx* ctx, const std::vector<kiv_vec2>& points) {
    kiv_ctx_begin_frame(ctx, 0.016f);
    kiv_draw_polyline(ctx, points.data(), (int32_t)points.size(), 2.0f, 0xFF3B82F6u, 0);
    kiv_ctx_end_frame(ctx);
    benchmark::DoNotOptimize(kiv_draw_data_get(ctx)->vertex_count);
}

kiv_ctx* stroke_ctx() {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 1600, 1000, 1.5f);
    return ctx;
}

void BM_LongStrokeSteady(benchmark::State& state) {
    const std::vector<kiv_vec2> points = long_path();
    kiv_ctx* ctx = stroke_ctx();
    // The draw list grows in the first frame, the arena base in the second.
    long_stroke_frame(ctx, points);
    long_stroke_frame(ctx, points);
    for (auto _ : state) long_stroke_frame(ctx, points);
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_LongStrokeSteady)->Unit(benchmark::kMillisecond);

void BM_LongStrokeFirstFrame(benchmark::State& state) {
    const std::vector<kiv_vec2> points = long_path();
    for (auto _ : state) {
        state.PauseTiming();
        kiv_ctx* ctx = stroke_ctx();
        state.ResumeTiming();
        long_stroke_frame(ctx, points);
        state.PauseTiming();
        kiv_ctx_destroy(ctx);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LongStrokeFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace
