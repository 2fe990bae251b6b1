// Frame cost of the wheel picker by the length of its list (100 against 100,000 rows:
// only the rows that can show are copied and drawn, so the two should cost alike) and
// of the histogram slider by its bins (100 and 10,000: the bars are drawn one by one,
// so the cost per bin is what to compare).
#include "kiv.h"


#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

// One frame of the body, its draw data built.
template <typename Body>
void bench_frame(kiv_ctx* ctx, Body body) {
    kiv_ctx_begin_frame(ctx, 0.016f);
    body();
    kiv_ctx_end_frame(ctx);
}

void BM_WheelPickerFrame(benchmark::State& state) {
    const int32_t count = (int32_t)state.range(0);
    std::vector<std::string> texts((size_t)count);
    std::vector<const char*> rows((size_t)count);
    for (int32_t i = 0; i < count; i++) {
        // Texts of one length for both lists, so only the list's length differs.
        std::string n = std::to_string(i);
        texts[(size_t)i] = "Row " + std::string(6 - n.size(), '0') + n;
        rows[(size_t)i] = texts[(size_t)i].c_str();
    }
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 400, 300, 1.0f);
    int32_t index = count / 2;
    kiv_wheel_picker_options o{};
    o.rows = 7;
    auto body = [&] { kiv_wheel_picker(ctx, "wheel", rows.data(), count, &index, &o); };
    for (int i = 0; i < 3; i++) bench_frame(ctx, body);
    for (auto _ : state) {
        bench_frame(ctx, body);
        benchmark::DoNotOptimize(kiv_draw_data_get(ctx)->vertex_count);
    }
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_WheelPickerFrame)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_HistogramSliderFrame(benchmark::State& state) {
    const int32_t bins = (int32_t)state.range(0);
    std::vector<float> samples((size_t)bins);
    for (int32_t i = 0; i < bins; i++) samples[(size_t)i] = (float)((i * 7919) % 101);
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 800, 300, 1.0f);
    float low = 20.0f, high = 70.0f;
    auto body = [&] { kiv_histogram_slider(ctx, "hist", samples.data(), bins, &low, &high, 0.0f, 100.0f, nullptr); };
    for (int i = 0; i < 3; i++) bench_frame(ctx, body);
    for (auto _ : state) {
        bench_frame(ctx, body);
        benchmark::DoNotOptimize(kiv_draw_data_get(ctx)->vertex_count);
    }
    state.counters["bins/s"] = benchmark::Counter((double)bins * (double)state.iterations(), benchmark::Counter::kIsRate);
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_HistogramSliderFrame)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
