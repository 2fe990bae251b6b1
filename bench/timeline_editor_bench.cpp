// A timeline editor frame (the call, its layout and the draw callback) over 50 tracks
// holding 10,000, 100,000 and 1,000,000 keys in all: five groups of one parent and nine
// keyed children, every track with selection flags. The draw record holds the visible
// rows only and thins their keys to one a pixel, and a parent's summary to one mark a
// pixel column, so a frame costs what its window shows. With the whole ten minutes in
// view, 10,000 keys are fewer than the pixels (a fifth of a key a pixel) and every key
// is drawn; from 100,000 on the rows are full, and 1,000,000 keys cost what 100,000 do.
// The floor is what any timeline must draw for full rows: the halo and marker of one key
// a pixel on each visible row, drawn with the editor's own key shape, with nothing
// looked up; the editor over 1,000,000 keys should stay within a small factor of it.
#include "kiv.h"
#include "scale_ratio.h"
#include "thread_clock.h"
#include "widgets/creative/kiv_creative.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string.h>
#include <vector>

namespace {

constexpr int32_t kBenchTracks = 50;
constexpr int32_t kBenchGroup = 10; // a parent and nine children
constexpr float kBenchRange = 600.0f; // seconds

struct BenchTimeline {
    std::vector<std::vector<kiv_curve_key>> keys;
    std::vector<std::vector<uint8_t>> flags;
    std::vector<kiv_timeline_track> tracks;

    explicit BenchTimeline(int32_t total_keys) : keys(kBenchTracks), flags(kBenchTracks), tracks(kBenchTracks) {
        const int32_t keyed = kBenchTracks - kBenchTracks / kBenchGroup;
        const int32_t per_track = total_keys / keyed;
        for (int32_t t = 0; t < kBenchTracks; t++) {
            kiv_timeline_track& track = tracks[(size_t)t];
            track.name = t % kBenchGroup == 0 ? "Group" : "Channel";
            track.depth = t % kBenchGroup == 0 ? 0 : 1;
            if (track.depth == 0) continue;
            std::vector<kiv_curve_key>& k = keys[(size_t)t];
            k.resize((size_t)per_track);
            for (int32_t i = 0; i < per_track; i++)
                k[(size_t)i] = kiv_curve_key{kBenchRange * ((float)i + 0.37f * (float)t) / (float)per_track,
                                             (float)(i % 7), 0, 0, 0, 0, KIV_CURVE_SMOOTH};
            flags[(size_t)t].assign((size_t)per_track, 0);
            track.keys = k.data();
            track.key_count = track.key_capacity = per_track;
            track.selected = flags[(size_t)t].data();
        }
    }
};

void BM_TimelineEditorFrame(benchmark::State& state) {
    BenchTimeline timeline((int32_t)state.range(0));
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 1200, 420, 1.0f);
    kiv_timeline_editor_options o{};
    o.end = kBenchRange;
    o.fps = 30.0f;
    kiv_timeline_view view = {0.0f, state.range(1) ? 10.0f : kBenchRange, 0.0f};
    o.view = &view;
    float time = 100.0f;
    int64_t marks = 0, vertices = 0;
    auto frame = [&] {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        const kiv_timeline_edit_result r =
            kiv_timeline_editor(ctx, "timeline", timeline.tracks.data(), kBenchTracks, &time, &o);
        benchmark::DoNotOptimize(r);
        kiv_ctx_end_frame(ctx);
        const kiv_item* it = kiv_item_at(ctx, 0);
        for (int32_t i = 0; it; it = kiv_item_at(ctx, ++i))
            if (it->draw == kiv_timeline_draw) marks += ((const kiv_timeline_draw_data*)it->draw_data)->key_count;
        vertices += kiv_draw_data_get(ctx)->vertex_count;
    };
    // The first frame has no rectangle; from the third on the frame is steady.
    for (int i = 0; i < 3; i++) frame();
    marks = vertices = 0;
    for (auto _ : state) frame();
    state.counters["keys"] = (double)state.range(0);
    state.counters["marks/frame"] = (double)marks / (double)state.iterations();
    state.counters["vertices/frame"] = (double)vertices / (double)state.iterations();
    kiv_ctx_destroy(ctx);
}
void BM_TimelineMarksFloor(benchmark::State& state) {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 1200, 420, 1.0f);
    // The editor's visible rows (13 of 26 px) and its time axis (996 px from x = 194).
    constexpr int32_t kRows = 13, kPixels = 996;
    int64_t vertices = 0;
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        for (int32_t row = 0; row < kRows; row++)
            for (int32_t x = 0; x < kPixels; x++) {
                const float cx = 194.0f + (float)x, cy = 42.0f + 26.0f * (float)row;
                kiv_timeline_draw_key_shape(ctx, cx, cy, 6.5f, KIV_TIMELINE_SHAPE_DIAMOND, 0xFFFFFFFFu);
                kiv_timeline_draw_key_shape(ctx, cx, cy, 5.0f, KIV_TIMELINE_SHAPE_DIAMOND, 0xFF3080E0u);
            }
        kiv_ctx_end_frame(ctx);
        vertices += kiv_draw_data_get(ctx)->vertex_count;
    }
    state.counters["marks/frame"] = (double)(kRows * kPixels);
    state.counters["vertices/frame"] = (double)vertices / (double)state.iterations();
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_TimelineMarksFloor)->Unit(benchmark::kMicrosecond);

// Ctrl+A on a focused editor over 100,000 keys, the whole range in view: the frame of
// the keys against an ordinary frame before it (no key selected), and the frame after
// it (every key selected) against the same, each the median of the runs' ratios beside
// its target; and the heap the context holds after, per key.
void BM_TimelineSelectAll(benchmark::State& state) {
    constexpr int32_t kKeys = 100000;
    BenchTimeline timeline(kKeys);
    HeapCount heap;
    kiv_ctx_options options = heap.options();
    kiv_ctx* ctx = kiv_ctx_create(&options);
    kiv_ctx_set_display(ctx, 1200, 420, 1.0f);
    kiv_timeline_editor_options o{};
    o.end = kBenchRange;
    o.fps = 30.0f;
    kiv_timeline_view view = {0.0f, kBenchRange, 0.0f};
    o.view = &view;
    float time = 100.0f;
    auto frame = [&] {
        const double start = bench_thread_ns();
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        kiv_timeline_editor(ctx, "timeline", timeline.tracks.data(), kBenchTracks, &time, &o);
        kiv_ctx_end_frame(ctx);
        return bench_thread_ns() - start;
    };
    for (int i = 0; i < 3; i++) frame();
    // A click on the ruler takes the focus (and moves the playhead).
    kiv_input_mouse_move(ctx, 600.0f, 12.0f);
    frame();
    kiv_input_mouse_button(ctx, 0, 1);
    frame();
    kiv_input_mouse_button(ctx, 0, 0);
    for (int i = 0; i < 3; i++) frame();
    auto clear = [&] {
        for (std::vector<uint8_t>& f : timeline.flags) std::fill(f.begin(), f.end(), 0);
    };
    std::vector<double> select_ratio, after_ratio;
    int64_t before_bytes = heap.bytes, after_bytes = heap.bytes;
    for (auto _ : state) {
        clear();
        frame();
        const double plain = frame();
        before_bytes = heap.bytes;
        kiv_input_key(ctx, KIV_KEY_A, 1, KIV_MOD_CTRL);
        kiv_input_key(ctx, KIV_KEY_A, 0, KIV_MOD_CTRL);
        const double select = frame();
        const double after = frame();
        after_bytes = heap.bytes;
        select_ratio.push_back(select / plain);
        after_ratio.push_back(after / plain);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    size_t selected = 0;
    for (const std::vector<uint8_t>& f : timeline.flags) selected += (size_t)std::count(f.begin(), f.end(), 1);
    state.counters["selected"] = (double)selected;
    state.counters["ctrl_a/plain"] = median(select_ratio);
    state.counters["ctrl_a/plain_target"] = 2;
    state.counters["after/plain"] = median(after_ratio);
    state.counters["after/plain_target"] = 1.5;
    state.counters["B/key"] = (double)(after_bytes - before_bytes) / kKeys;
    state.counters["B/key_target"] = 0;
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_TimelineSelectAll)->Iterations(15)->Unit(benchmark::kMillisecond);

// Arguments: keys in all, and 1 for the 10-s view (0: the whole range).
BENCHMARK(BM_TimelineEditorFrame)
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})
    ->ArgNames({"keys", "zoomed"})
    ->Unit(benchmark::kMicrosecond);

} // namespace
