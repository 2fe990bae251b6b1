// The file browser at 20,000 entries. Sorting: the browser's stable merge of the shown
// indices by name against std::stable_sort of the same indices by the same comparison
// (the peer), each timed in the same iteration; `x_peer` is ours / the peer's. A
// frame: the browser over 20,000 entries against one over 200, both listed once and
// scrolled to their middle; they build the same rows in view, so `x_small` (large /
// small) near 1 shows a frame costs what it shows, not what the folder holds.
#include "kiv.h"
#include "widgets/shell/internal.h"

#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "thread_clock.h"

namespace {

constexpr int32_t kFileBenchEntries = 20000;

// Names as a folder of photos, songs and documents holds them, with numbers to compare.
struct FileBenchFolder {
    std::vector<std::string> names;
    std::vector<kiv_file_entry> entries;
    explicit FileBenchFolder(int32_t n) {
        static const char* const stems[] = {"IMG_", "song ", "Report-", "notes", "build_", "Photo (", "a"};
        for (int32_t i = 0; i < n; i++) {
            char name[64];
            const uint32_t k = (uint32_t)i * 2654435761u;
            snprintf(name, sizeof name, "%s%u%s", stems[k % 7], (k >> 8) % 50000, i % 3 ? ".png" : ".txt");
            names.emplace_back(name);
        }
        for (int32_t i = 0; i < n; i++)
            entries.push_back({names[(size_t)i].c_str(), (uint8_t)(i % 17 == 0), (uint64_t)i * 37, (int64_t)i});
    }
    static int32_t list(void* user, const char*, kiv_file_entry* out, int32_t max, char* names, uint64_t size,
                        uint8_t) {
        const FileBenchFolder* f = (const FileBenchFolder*)user;
        int32_t n = 0;
        uint64_t used = 0;
        for (const kiv_file_entry& e : f->entries) {
            const uint64_t length = strlen(e.name) + 1;
            if (n >= max || used + length > size) break;
            memcpy(names + used, e.name, length);
            out[n] = e;
            out[n++].name = names + used;
            used += length;
        }
        return n;
    }
};

void BM_FileSort(benchmark::State& state) {
    const FileBenchFolder folder(kFileBenchEntries);
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    std::vector<int32_t> ours((size_t)kFileBenchEntries), peer((size_t)kFileBenchEntries);
    double ours_ns = 0, peer_ns = 0;
    for (auto _ : state) {
        for (int32_t i = 0; i < kFileBenchEntries; i++) ours[(size_t)i] = peer[(size_t)i] = i;
        kiv_ctx_begin_frame(ctx, 0.016f);
        const double a = bench_thread_ns();
        kiv_file_sort(ctx, folder.entries.data(), ours.data(), kFileBenchEntries, 0, false);
        const double b = bench_thread_ns();
        const kiv_file_entry* e = folder.entries.data();
        std::stable_sort(peer.begin(), peer.end(),
                         [e](int32_t x, int32_t y) { return kiv_file_compare(&e[x], &e[y], 0, 0) < 0; });
        const double c = bench_thread_ns();
        kiv_ctx_end_frame(ctx);
        ours_ns += b - a;
        peer_ns += c - b;
        if (ours != peer) state.SkipWithError("the orders differ");
    }
    kiv_ctx_destroy(ctx);
    const double n = (double)state.iterations();
    state.counters["ours_ms"] = ours_ns / n / 1e6;
    state.counters["peer_ms"] = peer_ns / n / 1e6;
    if (peer_ns > 0) state.counters["x_peer"] = ours_ns / peer_ns;
}
BENCHMARK(BM_FileSort)->Unit(benchmark::kMillisecond);

struct FileBenchWindow {
    kiv_ctx* ctx;
    FileBenchFolder folder;
    char path[64] = "/bench";
    explicit FileBenchWindow(int32_t n) : ctx(kiv_ctx_create(nullptr)), folder(n) {
        kiv_ctx_set_display(ctx, 1200, 800, 1.0f);
    }
    ~FileBenchWindow() { kiv_ctx_destroy(ctx); }
    void frame() {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_file_browser_options o{};
        o.list_fn = FileBenchFolder::list;
        o.list_user = &folder;
        o.no_places = 1;
        o.height = kiv_size_spec{KIV_SIZE_FIXED, 700.0f};
        kiv_file_browser(ctx, "files", path, sizeof path, &o);
        kiv_ctx_end_frame(ctx);
    }
    void to_middle() {
        frame();
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_id_push(ctx, "files");
        kiv_scroll_to(ctx, "rows", 30.0f * (float)folder.entries.size() / 2.0f);
        kiv_id_pop(ctx);
        kiv_ctx_end_frame(ctx);
        for (int i = 0; i < 120; i++) frame();
    }
};

void BM_FileBrowserFrame(benchmark::State& state) {
    FileBenchWindow large(kFileBenchEntries), small(200);
    large.to_middle();
    small.to_middle();
    double large_ns = 0, small_ns = 0;
    for (auto _ : state) {
        const double a = bench_thread_ns();
        large.frame();
        const double b = bench_thread_ns();
        small.frame();
        const double c = bench_thread_ns();
        large_ns += b - a;
        small_ns += c - b;
        benchmark::DoNotOptimize(kiv_draw_data_get(large.ctx)->vertex_count);
    }
    const double n = (double)state.iterations();
    state.counters["large_us"] = large_ns / n / 1000.0;
    state.counters["small_us"] = small_ns / n / 1000.0;
    if (small_ns > 0) state.counters["x_small"] = large_ns / small_ns;
}
BENCHMARK(BM_FileBrowserFrame)->Unit(benchmark::kMicrosecond);

} // namespace
