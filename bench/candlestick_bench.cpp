// Whole frames of a candlestick chart zoomed out over 1,000 and 1,000,000 candles (with
// volume and two overlays), 740 pixel columns of plot: time per column. Zoomed out, a
// frame must read every visible candle once to find the price range and the buckets,
// so the floor is one pass over the candles that reads their highs, lows and volumes.
#include "kiv.h"
#include "widgets/data/kiv_data.h"

#include <benchmark/benchmark.h>

#include <math.h>

#include <vector>

namespace {

constexpr float kCandleBenchWidth = 800.0f;

struct candle_series {
    std::vector<kiv_candle> candles;
    std::vector<float> fast, slow;
};

candle_series make_candles(int32_t n) {
    candle_series s;
    s.candles.resize((size_t)n);
    s.fast.resize((size_t)n);
    s.slow.resize((size_t)n);
    uint32_t seed = 99u;
    float close = 100.0f;
    for (int32_t i = 0; i < n; i++) {
        seed = seed * 1664525u + 1013904223u;
        const float open = close;
        close = fmaxf(1.0f, open + (float)((seed >> 9) % 2001u) / 1000.0f - 1.0f);
        s.candles[(size_t)i] = {open, fmaxf(open, close) + 0.3f, fminf(open, close) - 0.3f, close,
                                1000.0f + (float)(seed % 9000u)};
        s.fast[(size_t)i] = close + 0.5f;
        s.slow[(size_t)i] = close - 0.5f;
    }
    return s;
}

void BM_CandlestickZoomedOut(benchmark::State& state) {
    const int32_t n = (int32_t)state.range(0);
    const candle_series s = make_candles(n);
    const kiv_chart_series overlays[2] = {{"fast", s.fast.data(), n, 0}, {"slow", s.slow.data(), n, 0}};
    kiv_candlestick_options o{};
    o.width = kiv_size_spec{KIV_SIZE_FIXED, kCandleBenchWidth};
    o.overlays = overlays;
    o.overlay_count = 2;
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 1000, 400, 1.0f);
    const auto frame = [&] {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_candlestick(ctx, "bench", s.candles.data(), n, &o);
        kiv_ctx_end_frame(ctx);
    };
    frame();
    frame();
    // Zoomed out to every candle, as "0" leaves the view (once the fit to the real width
    // is done).
    auto* view = (kiv_candlestick_view*)kiv_state_get(ctx, kiv_id_hash(ctx, "bench") ^ 0xCA4D2u,
                                                      sizeof(kiv_candlestick_view));
    view->start = 0.0;
    view->span = n;
    frame();
    frame();
    for (auto _ : state) frame();
    const double columns = kCandleBenchWidth - view->axis_width;
    state.counters["candles"] = (double)n;
    state.counters["time/column"] =
        benchmark::Counter(columns, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_CandlestickZoomedOut)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The floor: every candle's high, low and volume read once.
void BM_CandlestickFloor(benchmark::State& state) {
    const int32_t n = (int32_t)state.range(0);
    const candle_series s = make_candles(n);
    const double columns = kCandleBenchWidth - 60.0;
    for (auto _ : state) {
        float hi = -INFINITY, lo = INFINITY, volume = 0.0f;
        for (const kiv_candle& c : s.candles) {
            hi = c.high > hi ? c.high : hi;
            lo = c.low < lo ? c.low : lo;
            volume += c.volume;
        }
        benchmark::DoNotOptimize(hi);
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(volume);
    }
    state.counters["time/column"] =
        benchmark::Counter(columns, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CandlestickFloor)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace
