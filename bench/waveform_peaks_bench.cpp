// Waveform peaks over 10,000,000 samples into 200 bars, against the floor of reading
// every sample once: a plain running maximum over the same array, timed in the same
// iteration. The `x_floor` counter (peaks / floor) near 1 says the reduction costs one
// pass over the samples and nothing more.
#include "kiv.h"
#include "widgets/chat/kiv_chat.h"

#include <math.h>

#include <vector>

#include <benchmark/benchmark.h>

#include "thread_clock.h"

namespace {

constexpr int32_t kPeakSamples = 10000000;
constexpr int32_t kPeakBars = 200;

float running_max(const std::vector<float>& samples) {
    float m = -1.0f;
    for (float v : samples) m = v > m ? v : m;
    return m;
}

void BM_WaveformPeaks(benchmark::State& state) {
    std::vector<float> samples((size_t)kPeakSamples);
    for (size_t i = 0; i < samples.size(); i++) samples[i] = sinf((float)i * 0.013f) * cosf((float)i * 0.0007f);
    std::vector<float> out((size_t)kPeakBars);
    double peaks_ns = 0, floor_ns = 0;
    for (auto _ : state) {
        const double a = bench_thread_ns();
        benchmark::DoNotOptimize(kiv_waveform_peaks(samples.data(), kPeakSamples, out.data(), kPeakBars));
        benchmark::ClobberMemory();
        const double b = bench_thread_ns();
        benchmark::DoNotOptimize(running_max(samples));
        peaks_ns += b - a;
        floor_ns += bench_thread_ns() - b;
    }
    const double n = (double)state.iterations();
    state.counters["peaks_ms"] = peaks_ns / n / 1e6;
    state.counters["floor_ms"] = floor_ns / n / 1e6;
    if (floor_ns > 0) state.counters["x_floor"] = peaks_ns / floor_ns;
}
BENCHMARK(BM_WaveformPeaks)->Unit(benchmark::kMillisecond);

} // namespace
