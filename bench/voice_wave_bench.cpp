// Live voice wave frame cost: a frame of a live wave over 1,000,000 levels against a
// frame of the same wave over 2,048 levels, each timed in the same iteration. A live
// wave draws only its newest levels, one per column, and keeps the newest 2048 for its
// draw record, so the two frames draw the same dots: the `x_small` counter (large /
// small) near 1 says the wave costs what it shows, not what its caller holds.
#include "kiv.h"
#include "widgets/chat/kiv_chat.h"

#include <math.h>

#include <vector>

#include <benchmark/benchmark.h>

#include "thread_clock.h"

namespace {

constexpr int32_t kLargeLevels = 1000000;
constexpr int32_t kSmallLevels = 2048;

void wave_frame(kiv_ctx* ctx, const std::vector<float>& levels, int32_t count) {
    kiv_ctx_begin_frame(ctx, 0.016f);
    // The newest levels of both series are the same, so both frames draw the same dots.
    kiv_voice_wave(ctx, "wave", levels.data() + (levels.size() - (size_t)count), count, nullptr);
    kiv_ctx_end_frame(ctx);
}

kiv_ctx* window() {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 1200, 200, 1.0f);
    return ctx;
}

void BM_LiveVoiceWaveFrame(benchmark::State& state) {
    std::vector<float> levels((size_t)kLargeLevels);
    for (size_t i = 0; i < levels.size(); i++) levels[i] = fabsf(sinf((float)i * 0.37f) * 0.6f + sinf((float)i * 1.3f) * 0.3f);
    kiv_ctx* large = window();
    kiv_ctx* small = window();
    for (int i = 0; i < 2; i++) {
        wave_frame(large, levels, kLargeLevels);
        wave_frame(small, levels, kSmallLevels);
    }
    double large_ns = 0, small_ns = 0;
    for (auto _ : state) {
        const double a = bench_thread_ns();
        wave_frame(large, levels, kLargeLevels);
        const double b = bench_thread_ns();
        wave_frame(small, levels, kSmallLevels);
        large_ns += b - a;
        small_ns += bench_thread_ns() - b;
        benchmark::DoNotOptimize(kiv_draw_data_get(large)->vertex_count);
    }
    const double n = (double)state.iterations();
    state.counters["large_us"] = large_ns / n / 1000.0;
    state.counters["small_us"] = small_ns / n / 1000.0;
    if (small_ns > 0) state.counters["x_small"] = large_ns / small_ns;
    kiv_ctx_destroy(large);
    kiv_ctx_destroy(small);
}
BENCHMARK(BM_LiveVoiceWaveFrame)->Unit(benchmark::kMicrosecond);

} // namespace
