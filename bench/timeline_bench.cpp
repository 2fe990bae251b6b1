// The timeline's hit tests and group move over one track of 10,000 and of 1,000,000
// keys (and as many clips), in one run: a hit test should cost about the same per call
// at both sizes (a binary search and a few keys), a group move the same per key.
#include "widgets/creative/kiv_creative.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <stdint.h>
#include <vector>

namespace {

constexpr float kFps = 30;
constexpr int32_t kQueries = 4096; // a power of two

// Keys one frame apart, every one on a frame; clips of one frame with a frame between.
struct Track {
    std::vector<kiv_curve_key> keys;
    std::vector<uint8_t> flags;
    std::vector<kiv_timeline_clip> clips;
    std::vector<float> queries; // times spread over the track
    kiv_timeline_track track{};
    float end = 0;

    explicit Track(int32_t n) : keys((size_t)n), flags((size_t)n, 0), clips((size_t)n) {
        for (int32_t i = 0; i < n; i++) {
            keys[(size_t)i].x = (float)i / kFps;
            keys[(size_t)i].y = (float)(i % 17);
            clips[(size_t)i] = kiv_timeline_clip{(float)(2 * i) / kFps, (float)(2 * i + 1) / kFps, 0, nullptr, 0};
        }
        end = (float)(2 * n + 2) / kFps;
        uint32_t seed = 12345;
        for (int32_t q = 0; q < kQueries; q++) {
            seed = seed * 1664525u + 1013904223u;
            queries.push_back((float)((double)(seed >> 8) / (double)(1u << 24) * (double)n / kFps));
        }
        track.keys = keys.data();
        track.key_count = n;
        track.key_capacity = n;
        track.selected = flags.data();
        track.clips = clips.data();
        track.clip_count = n;
    }
};

void BM_TimelineHitKey(benchmark::State& state) {
    Track t((int32_t)state.range(0));
    int32_t q = 0, hits = 0;
    for (auto _ : state) {
        // 7 px at 100 px a second, as the editor asks.
        hits += kiv_timeline_hit_key(&t.track, t.queries[(size_t)(q++ & (kQueries - 1))], 0.07f) >= 0;
    }
    benchmark::DoNotOptimize(hits);
    state.counters["keys"] = (double)state.range(0);
}
BENCHMARK(BM_TimelineHitKey)->Arg(10000)->Arg(1000000);

void BM_TimelineHitClip(benchmark::State& state) {
    Track t((int32_t)state.range(0));
    int32_t q = 0, hits = 0;
    for (auto _ : state) {
        // A 10-s view at 100 px a second, its middle under the pointer.
        float at = t.queries[(size_t)(q++ & (kQueries - 1))];
        hits += kiv_timeline_hit_clip(&t.track, 200, at - 5, 100.0, 700, nullptr) >= 0;
    }
    benchmark::DoNotOptimize(hits);
    state.counters["clips"] = (double)state.range(0);
}
BENCHMARK(BM_TimelineHitClip)->Arg(10000)->Arg(1000000);

// Every key selected, one frame later then one frame back, snapped: the drag of a
// whole track. Every key is visited; nothing re-sorts.
void BM_TimelineGroupMoveAll(benchmark::State& state) {
    int32_t n = (int32_t)state.range(0);
    Track t(n);
    for (uint8_t& f : t.flags) f = 1;
    float step = 1.0f / kFps;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            kiv_timeline_move_selected_keys(&t.track, 1, step, 1, kFps, 0, t.end, -1, nullptr, NAN, -1, nullptr));
        step = -step;
    }
    state.counters["keys"] = (double)n;
    state.counters["per_key"] =
        benchmark::Counter((double)n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TimelineGroupMoveAll)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// Every tenth key selected, two frames later then two back: each moved key passes its
// neighbours, so the track is re-sorted with its flags on every call.
void BM_TimelineGroupMoveResort(benchmark::State& state) {
    int32_t n = (int32_t)state.range(0);
    Track t(n);
    for (int32_t i = 0; i < n; i += 10) t.flags[(size_t)i] = 1;
    float step = 2.0f / kFps;
    int32_t current = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            kiv_timeline_move_selected_keys(&t.track, 1, step, 1, kFps, 0, t.end, -1, nullptr, NAN, 0, &current));
        step = -step;
    }
    state.counters["keys"] = (double)n;
    state.counters["per_key"] =
        benchmark::Counter((double)n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TimelineGroupMoveResort)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace
