// Signature pad frame cost: one frame with a pad holding 1,024 to 65,536 points in
// strokes of 64, built and drawn (a segment and a round cap per point).
#include "kiv.h"

#include <math.h>

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t kStroke = 64; // points per stroke

// Fills the pad through its state record, as a long signing session leaves it.
void fill(kiv_ctx* ctx, int32_t points) {
    kiv_signature_pad_state* st = kiv_signature_pad_clear(ctx, "pad");
    st->points = (float*)kiv_mem_realloc(ctx, st->points, (size_t)points * 2 * sizeof(float));
    st->widths = (float*)kiv_mem_realloc(ctx, st->widths, (size_t)points * sizeof(float));
    st->point_capacity = points;
    const int32_t strokes = points / kStroke;
    st->stroke_starts = (int32_t*)kiv_mem_realloc(ctx, st->stroke_starts, (size_t)strokes * sizeof(int32_t));
    st->stroke_capacity = strokes;
    for (int32_t i = 0; i < points; i++) {
        const float t = (float)(i % kStroke) / kStroke;
        st->points[2 * i] = 20.0f + 600.0f * t;
        st->points[2 * i + 1] = 60.0f + 40.0f * sinf(t * 12.0f + (float)(i / kStroke));
        st->widths[i] = 1.1f + 2.3f * t;
    }
    for (int32_t k = 1; k < strokes; k++) st->stroke_starts[k - 1] = k * kStroke;
    st->point_count = points;
    st->stroke_count = strokes - 1;
}

void BM_SignaturePadFrame(benchmark::State& state) {
    const int32_t points = (int32_t)state.range(0);
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 700, 300, 1.0f);
    for (int i = 0; i < 2; i++) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_signature_pad(ctx, "pad", nullptr);
        kiv_ctx_end_frame(ctx);
    }
    fill(ctx, points);
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_signature_pad(ctx, "pad", nullptr);
        kiv_ctx_end_frame(ctx);
        benchmark::DoNotOptimize(kiv_draw_data_get(ctx)->vertex_count);
    }
    state.counters["points/s"] =
        benchmark::Counter((double)points * (double)state.iterations(), benchmark::Counter::kIsRate);
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_SignaturePadFrame)->Arg(1024)->Arg(16384)->Arg(65536)->Unit(benchmark::kMillisecond);

} // namespace
