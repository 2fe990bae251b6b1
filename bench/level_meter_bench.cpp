// A segmented eight-channel meter near full scale (36 segments a channel over 160 px),
// a whole frame each, against a floor: the same frame whose one item draws as many
// plain boxes of the same size, which is what the segments cost at the least.
#include "kiv.h"
#include "widgets/data/kiv_data.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t kBenchMeterChannels = 8;
// 36 segments times 8 channels gives 288 per frame, the divisor both benchmarks share. The 36 must
// match the inner loop bound in draw_plain_segments, or the two per-segment figures stop being
// comparable.
constexpr double kBenchMeterSegments = 36.0 * kBenchMeterChannels;

template <typename Body>
void meter_bench_frame(kiv_ctx* ctx, Body body) {
    kiv_ctx_begin_frame(ctx, 0.016f);
    body();
    kiv_ctx_end_frame(ctx);
}

// The inverted rate is elapsed time over segments drawn, so it spreads the whole frame, begin and
// end included, over the segments: a 28.8 us frame reads as 100 ns each.
void bench_meter_report(benchmark::State& state) {
    state.counters["ns/segment"] = benchmark::Counter(kBenchMeterSegments * (double)state.iterations(),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LevelMeterSegments(benchmark::State& state) {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 800, 400, 1.0f);
    float levels[kBenchMeterChannels];
    for (float& l : levels) l = 0.99f;
    kiv_level_meter_options o{};
    o.segmented = 1;
    auto body = [&] { kiv_level_meter(ctx, "bench", levels, kBenchMeterChannels, &o); };
    // These frames run outside the timed loop, so first-frame setup in the new context is not
    // counted.
    for (int i = 0; i < 3; i++) meter_bench_frame(ctx, body);
    for (auto _ : state) {
        meter_bench_frame(ctx, body);
        benchmark::DoNotOptimize(kiv_draw_data_get(ctx)->vertex_count);
    }
    bench_meter_report(state);
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_LevelMeterSegments)->Unit(benchmark::kMicrosecond);

// Channels sit 8 px apart and segments climb 4 px at a time from the item's bottom edge. In a 160
// px item, segment 0 starts at 158.5 and segment 35 at 160 - 140 - 1.5 = 18.5.
void draw_plain_segments(kiv_ctx* ctx, const kiv_item* item, void*) {
    const kiv_color c = 0xFF30A060u;
    const kiv_color fills[4] = {c, c, c, c};
    const float radii[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    for (int32_t ch = 0; ch < kBenchMeterChannels; ch++)
        for (int32_t k = 0; k < 36; k++)
            kiv_draw_box(ctx, item->x + (float)ch * 8.0f + 3.0f, item->y + item->h - 4.0f * (float)k - 1.5f, 3.0f,
                         1.5f, 1.0f, radii, 0.0f, KIV_VERTEX_MODE_BOX, fills, 0, 0, nullptr);
}

void BM_LevelMeterSegmentsFloor(benchmark::State& state) {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 800, 400, 1.0f);
    auto body = [&] {
        // The width of 62 ends flush with the last channel's boxes: 7 * 8 + 3 + 3. The item is
        // pushed anew each frame, so its draw callback is set each time too.
        const int32_t index = kiv_item_push_anon_sized(ctx, kiv_size_spec{KIV_SIZE_FIXED, 62.0f},
                                                       kiv_size_spec{KIV_SIZE_FIXED, 160.0f});
        kiv_item_at(ctx, index)->draw = draw_plain_segments;
    };
    for (int i = 0; i < 3; i++) meter_bench_frame(ctx, body);
    for (auto _ : state) {
        meter_bench_frame(ctx, body);
        benchmark::DoNotOptimize(kiv_draw_data_get(ctx)->vertex_count);
    }
    bench_meter_report(state);
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_LevelMeterSegmentsFloor)->Unit(benchmark::kMicrosecond);

} // namespace
