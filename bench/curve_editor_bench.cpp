// A curve editor frame (the call with its key overlays, inspector and highlights, layout,
// and the draw callback building grid, labels, curve and keys) at 16, 256 and 2048 keys,
// against a floor of what any such plot has to draw at that key count: the two dots of
// every key and a polyline of eight points a segment, the fewest the curve takes.
#include "kiv.h"
#include "widgets/creative/kiv_creative.h"

#include <benchmark/benchmark.h>

#include <math.h>

#include <vector>

namespace {

std::vector<kiv_curve_key> curve_bench_keys(int32_t n) {
    std::vector<kiv_curve_key> keys((size_t)n);
    for (int32_t i = 0; i < n; i++) {
        const float x = (float)i / (float)(n - 1);
        keys[(size_t)i] = kiv_curve_key{x, 0.5f + 0.4f * sinf(x * 12.0f), 0, 0, 0, 0, KIV_CURVE_SMOOTH};
    }
    return keys;
}

kiv_ctx* curve_bench_context() {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 1200, 700, 1.0f);
    return ctx;
}

void BM_CurveEditorFrame(benchmark::State& state) {
    const int32_t n = (int32_t)state.range(0);
    std::vector<kiv_curve_key> keys = curve_bench_keys(n);
    int32_t count = n, selected = n / 2;
    kiv_curve_editor_options o{};
    o.x_max = 1.0f;
    o.y_max = 1.0f;
    o.height = 500.0f;
    o.selected = &selected;
    o.show_playhead = 1;
    o.playhead = 0.4f;
    kiv_ctx* ctx = curve_bench_context();
    int64_t vertices = 0;
    auto frame = [&] {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        const kiv_curve_edit_result r = kiv_curve_editor(ctx, "curve", keys.data(), &count, n, &o);
        benchmark::DoNotOptimize(r);
        kiv_ctx_end_frame(ctx);
        return kiv_draw_data_get(ctx)->vertex_count;
    };
    // The first frame has no rectangles, so it draws no overlays; the third is steady.
    for (int i = 0; i < 3; i++) frame();
    for (auto _ : state) vertices += frame();
    state.counters["keys"] = (double)n;
    state.counters["vertices/frame"] = (double)vertices / (double)state.iterations();
    kiv_ctx_destroy(ctx);
}

void BM_CurveDrawFloor(benchmark::State& state) {
    const int32_t n = (int32_t)state.range(0);
    const std::vector<kiv_curve_key> keys = curve_bench_keys(n);
    const kiv_rect plot = {60.0f, 12.0f, 1100.0f, 460.0f};
    std::vector<kiv_vec2> points((size_t)(8 * (n - 1) + 1));
    kiv_ctx* ctx = curve_bench_context();
    int64_t vertices = 0;
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        auto at = [&](float x, float y) { return kiv_vec2{plot.x + x * plot.w, plot.y + plot.h * (1.0f - y)}; };
        points[0] = at(keys[0].x, keys[0].y);
        for (int32_t i = 0; i + 1 < n; i++) {
            float odx = 0, ody = 0, idx = 0, idy = 0;
            kiv_curve_segment_controls(keys.data(), n, i, &odx, &ody, &idx, &idy);
            const kiv_curve_key &a = keys[(size_t)i], &b = keys[(size_t)i + 1];
            const kiv_vec2 p0 = at(a.x, a.y), p1 = at(a.x + odx, a.y + ody), p2 = at(b.x + idx, b.y + idy),
                           p3 = at(b.x, b.y);
            for (int32_t j = 1; j <= 8; j++) {
                const float t = (float)j / 8.0f, u = 1.0f - t;
                const float w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
                points[(size_t)(8 * i + j)] = kiv_vec2{w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x,
                                                       w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y};
            }
        }
        kiv_draw_polyline(ctx, points.data(), (int32_t)points.size(), 2.0f, 0xFF3B82F6u, 0);
        for (const kiv_curve_key& k : keys) {
            kiv_draw_circle(ctx, at(k.x, k.y), 4.75f, 0xFF3B82F6u);
            kiv_draw_circle(ctx, at(k.x, k.y), 3.0f, 0xFFFFFFFFu);
        }
        kiv_ctx_end_frame(ctx);
        vertices += kiv_draw_data_get(ctx)->vertex_count;
    }
    state.counters["keys"] = (double)n;
    state.counters["vertices/frame"] = (double)vertices / (double)state.iterations();
    kiv_ctx_destroy(ctx);
}

BENCHMARK(BM_CurveEditorFrame)->Arg(16)->Arg(256)->Arg(2048)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CurveDrawFloor)->Arg(16)->Arg(256)->Arg(2048)->Unit(benchmark::kMicrosecond);

} // namespace
