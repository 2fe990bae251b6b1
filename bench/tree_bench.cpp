// Tree frame cost: one frame building, laying out and drawing an open tree of 10,000
// rows (100 open folders of 99 files each) inside a scroll box.
#include "kiv.h"
#include "widgets/navigation/kiv_navigation.h"

#include <stdio.h>

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t kFolders = 100;
constexpr int32_t kFiles = 99; // per folder: 100 x (1 + 99) = 10,000 rows

// The labels are formatted once, outside the timed loop, so a frame's cost includes no snprintf.
// The longest, "file 98.txt", takes 12 bytes with its terminator and fits the 16.
struct Names {
    char folders[kFolders][16];
    char files[kFiles][16];
    Names() {
        for (int32_t i = 0; i < kFolders; i++) snprintf(folders[i], sizeof folders[i], "folder %d", (int)i);
        for (int32_t i = 0; i < kFiles; i++) snprintf(files[i], sizeof files[i], "file %d.txt", (int)i);
    }
};

// Must run between begin_frame and end_frame; open needs kFolders flags, and the same file labels
// repeat under every folder.
void build_tree(kiv_ctx* ctx, const Names& names, uint8_t* open) {
    kiv_scroll_options box{};
    box.id = "files";
    box.width = kiv_size_spec{KIV_SIZE_GROW, 1.0f};
    kiv_scroll_begin(ctx, &box);
    kiv_tree_options leaf{};
    leaf.leaf = 1;
    for (int32_t f = 0; f < kFolders; f++) {
        // A folder that reports closed is skipped whole, its kiv_tree_end included, so begin and
        // end pair up only for open folders.
        if (!kiv_tree_begin(ctx, names.folders[f], &open[f], nullptr)) continue;
        // Leaves take no open flag and get no kiv_tree_end of their own.
        for (int32_t i = 0; i < kFiles; i++) kiv_tree_begin(ctx, names.files[i], nullptr, &leaf);
        kiv_tree_end(ctx);
    }
    kiv_scroll_end(ctx);
}

void BM_OpenTreeFrame(benchmark::State& state) {
    static const Names names;
    uint8_t open[kFolders];
    for (uint8_t& o : open) o = 1;
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 800, 600, 1.0f);
    // Two untimed frames keep first-frame work out of the measurement.
    for (int i = 0; i < 2; i++) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        build_tree(ctx, names, open);
        kiv_ctx_end_frame(ctx);
    }
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        build_tree(ctx, names, open);
        kiv_ctx_end_frame(ctx);
        benchmark::DoNotOptimize(kiv_draw_data_get(ctx)->vertex_count);
    }
    // kIsRate divides the total by the measured time: 50 iterations in 0.5 s make 500,000 rows, or
    // 1,000,000 rows/s.
    state.counters["rows/s"] = benchmark::Counter((double)(kFolders * (1 + kFiles)) * (double)state.iterations(),
                                                  benchmark::Counter::kIsRate);
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_OpenTreeFrame)->Unit(benchmark::kMillisecond);

} // namespace
