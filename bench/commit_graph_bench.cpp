// Commit graph frame cost: a frame over 100,000 commits against a frame over 1,000,
// each timed in the same iteration, both scrolled to their middle in a 600-px widget.
// Both build the same 20-odd rows. What grows with the history is the check that no
// parent index changed, which must read every entry: `scan_us` times the bare floor of
// that, one pass summing the 100,000 entries' parents, and `x_scan` is the large
// frame's extra time over the small one's divided by it (near 1: the growth is the
// read of the caller's array and nothing else). `x_small` is large / small.
#include "kiv.h"
#include "widgets/basic/kiv_containers.h"
#include "widgets/devtools/kiv_devtools.h"

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "thread_clock.h"

namespace {

struct CommitHistory {
    std::vector<std::string> ids, messages;
    std::vector<kiv_commit_graph_entry> entries;
};

// A main line with a short side branch merged back every 20 commits.
CommitHistory history_of(int32_t n) {
    CommitHistory h;
    h.ids.resize((size_t)n);
    h.messages.resize((size_t)n);
    h.entries.resize((size_t)n);
    for (int32_t i = 0; i < n; i++) {
        char id[41];
        snprintf(id, sizeof id, "%08x%032x", (unsigned)(i * 2654435761u), (unsigned)i);
        h.ids[(size_t)i] = id;
        h.messages[(size_t)i] = "Commit " + std::to_string(i) + ": tidy the parser\n\nLonger body.";
    }
    for (int32_t i = 0; i < n; i++) {
        kiv_commit_graph_entry& e = h.entries[(size_t)i];
        e.id = h.ids[(size_t)i].c_str();
        e.message = h.messages[(size_t)i].c_str();
        e.author = "Ada Lovelace";
        e.date = "2024-05-01";
        e.refs = i % 50 == 0 ? "main, origin/main" : nullptr;
        e.parents[0] = i + 1 < n ? i + 1 : -1;
        e.parents[1] = i % 20 == 0 && i + 3 < n ? i + 3 : -1;
    }
    return h;
}

struct GraphWindow {
    kiv_ctx* ctx;
    CommitHistory history;
    explicit GraphWindow(int32_t n) : ctx(kiv_ctx_create(nullptr)), history(history_of(n)) {
        kiv_ctx_set_display(ctx, 1000, 700, 1.0f);
    }
    ~GraphWindow() { kiv_ctx_destroy(ctx); }
    void frame() {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_commit_graph_options o{};
        o.height = 600.0f;
        kiv_commit_graph(ctx, "log", history.entries.data(), (int32_t)history.entries.size(), &o);
        kiv_ctx_end_frame(ctx);
    }
    // Scrolls the row list (named "rows" in the graph's scope) to the middle.
    void to_middle() {
        frame();
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_id_push(ctx, "log");
        kiv_scroll_to(ctx, "rows", 30.0f * (float)history.entries.size() / 2.0f);
        kiv_id_pop(ctx);
        kiv_ctx_end_frame(ctx);
        for (int i = 0; i < 120; i++) frame();
    }
};

void BM_CommitGraphFrame(benchmark::State& state) {
    GraphWindow large(100000), small(1000);
    large.to_middle();
    small.to_middle();
    double large_ns = 0, small_ns = 0, scan_ns = 0;
    for (auto _ : state) {
        const double a = bench_thread_ns();
        large.frame();
        const double b = bench_thread_ns();
        small.frame();
        const double c = bench_thread_ns();
        int64_t sum = 0;
        for (const kiv_commit_graph_entry& e : large.history.entries) sum += e.parents[0] + e.parents[1];
        benchmark::DoNotOptimize(sum);
        large_ns += b - a;
        small_ns += c - b;
        scan_ns += bench_thread_ns() - c;
        benchmark::DoNotOptimize(kiv_draw_data_get(large.ctx)->vertex_count);
    }
    const double n = (double)state.iterations();
    state.counters["large_us"] = large_ns / n / 1000.0;
    state.counters["small_us"] = small_ns / n / 1000.0;
    state.counters["scan_us"] = scan_ns / n / 1000.0;
    if (small_ns > 0) state.counters["x_small"] = large_ns / small_ns;
    if (scan_ns > 0) state.counters["x_scan"] = (large_ns - small_ns) / scan_ns;
}
BENCHMARK(BM_CommitGraphFrame)->Unit(benchmark::kMicrosecond);

} // namespace
