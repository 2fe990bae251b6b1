// Blame frame cost: a frame over 1,000,000 lines against a frame over 1,000, each timed
// in the same iteration, both scrolled to their middle in a 600-px widget. Both build
// the same 30-odd rows; the comment states were built once, on the first frame, and
// stay cached while the lines array is the same. `x_small` is large / small: near 1,
// since a frame costs the rows shown, not the rows held. BM_BlameCacheBuild times the
// cache's one build over the million lines, when the caller hands in a new array.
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

const char* const kBlameSource[] = {
    "/* The engine's main loop. */", "int step(struct engine* e, double dt) {", "    if (!e) return -1;",
    "    e->time += dt; // seconds", "    for (int i = 0; i < e->count; i++) update(&e->items[i], dt);",
    "    return 0;", "}", "",
};

struct BlameWindow {
    kiv_ctx* ctx;
    std::vector<const char*> lines;
    std::vector<int32_t> commit_of;
    std::vector<std::string> ids;
    std::vector<kiv_blame_commit> commits;
    explicit BlameWindow(int32_t n) : ctx(kiv_ctx_create(nullptr)) {
        kiv_ctx_set_display(ctx, 1000, 700, 1.0f);
        lines.resize((size_t)n);
        commit_of.resize((size_t)n);
        for (int32_t i = 0; i < n; i++) {
            lines[(size_t)i] = kBlameSource[i % 8];
            commit_of[(size_t)i] = (i / 12) % 400;
        }
        for (int32_t c = 0; c < 400; c++) {
            char id[16];
            snprintf(id, sizeof id, "%08x", (unsigned)(c * 2654435761u));
            ids.push_back(id);
        }
        for (int32_t c = 0; c < 400; c++)
            commits.push_back({ids[(size_t)c].c_str(), c % 2 ? "Ada Lovelace" : "Grace Hopper", "Tidy the loop",
                               1700000000 - (int64_t)c * 86400});
    }
    ~BlameWindow() { kiv_ctx_destroy(ctx); }
    void frame() {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_blame_options o{};
        o.height = 600.0f;
        o.lang = "c";
        o.now = 1700000000;
        kiv_blame(ctx, "file", lines.data(), (int32_t)lines.size(), commit_of.data(), commits.data(),
                  (int32_t)commits.size(), &o);
        kiv_ctx_end_frame(ctx);
    }
    // Scrolls the line list (named "lines" in the widget's scope) to the middle.
    void to_middle() {
        frame();
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_id_push(ctx, "file");
        kiv_scroll_to(ctx, "lines", 20.0f * (float)lines.size() / 2.0f);
        kiv_id_pop(ctx);
        kiv_ctx_end_frame(ctx);
        for (int i = 0; i < 120; i++) frame();
    }
};

void BM_BlameFrame(benchmark::State& state) {
    BlameWindow large(1000000), small(1000);
    large.to_middle();
    small.to_middle();
    double large_ns = 0, small_ns = 0;
    for (auto _ : state) {
        const double a = bench_thread_ns();
        large.frame();
        const double b = bench_thread_ns();
        small.frame();
        large_ns += b - a;
        small_ns += bench_thread_ns() - b;
        benchmark::DoNotOptimize(kiv_draw_data_get(large.ctx)->vertex_count);
    }
    const double n = (double)state.iterations();
    state.counters["large_us"] = large_ns / n / 1000.0;
    state.counters["small_us"] = small_ns / n / 1000.0;
    if (small_ns > 0) state.counters["x_small"] = large_ns / small_ns;
}
BENCHMARK(BM_BlameFrame)->Unit(benchmark::kMicrosecond);

// The comment-state cache rebuilt over a million lines: a new array each iteration.
void BM_BlameCacheBuild(benchmark::State& state) {
    BlameWindow w(1000000);
    w.frame();
    std::vector<const char*> other = w.lines;
    for (auto _ : state) {
        w.lines.swap(other);
        w.frame();
    }
}
BENCHMARK(BM_BlameCacheBuild)->Unit(benchmark::kMillisecond);

} // namespace
