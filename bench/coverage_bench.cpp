// Coverage table over 20,000 files (20 directories of 10 directories of 100 files),
// every directory open, in a 360-px widget scrolled to the middle.
//
// BM_CoverageRebuild: one file's count changes every frame, so each frame rebuilds the
// tree and the row list. `sig_us` times the floor every frame pays, the signature over
// the 20,000 paths and counts alone, and `x_sig` is the rebuilding frame over it.
//
// BM_CoverageSteadyFrame: nothing changes; a frame over the 20,000 files against one
// over 200, timed in the same iteration. Both build the same dozen rows; what grows is
// the signature. `x_small` is large / small and `x_sig` the large frame's extra time
// over the small one's divided by the signature's (near 1: the growth is the read of
// the caller's array and nothing else).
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

struct CoverageTree {
    std::vector<std::string> paths;
    std::vector<kiv_coverage_file> files;
};

CoverageTree tree_of(int32_t n) {
    CoverageTree t;
    t.paths.resize((size_t)n);
    t.files.resize((size_t)n);
    for (int32_t i = 0; i < n; i++) {
        char path[96];
        snprintf(path, sizeof path, "src/module_%02d/part_%d/file_%05d.cpp", i / 1000, (i / 100) % 10, i);
        t.paths[(size_t)i] = path;
    }
    for (int32_t i = 0; i < n; i++) {
        const int32_t lines = 50 + (i * 37) % 400;
        t.files[(size_t)i] = {t.paths[(size_t)i].c_str(), lines, (lines * ((i * 13) % 101)) / 100, 10, i % 11, 5, i % 6};
    }
    return t;
}

struct CoverageWindow {
    kiv_ctx* ctx;
    CoverageTree tree;
    explicit CoverageWindow(int32_t n) : ctx(kiv_ctx_create(nullptr)), tree(tree_of(n)) {
        kiv_ctx_set_display(ctx, 1000, 700, 1.0f);
    }
    ~CoverageWindow() { kiv_ctx_destroy(ctx); }
    void frame() {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_coverage(ctx, "cov", tree.files.data(), (int32_t)tree.files.size(), nullptr);
        kiv_ctx_end_frame(ctx);
    }
    void to_middle() {
        frame();
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_id_push(ctx, "cov");
        kiv_scroll_to(ctx, "rows", 30.0f * (float)tree.files.size() / 2.0f);
        kiv_id_pop(ctx);
        kiv_ctx_end_frame(ctx);
        for (int i = 0; i < 60; i++) frame();
    }
};

void BM_CoverageRebuild(benchmark::State& state) {
    CoverageWindow w(20000);
    w.to_middle();
    double frame_ns = 0, sig_ns = 0;
    for (auto _ : state) {
        w.tree.files[7].lines_covered ^= 1;
        const double a = bench_thread_ns();
        w.frame();
        const double b = bench_thread_ns();
        benchmark::DoNotOptimize(kiv_coverage_signature(w.tree.files.data(), (int32_t)w.tree.files.size()));
        sig_ns += bench_thread_ns() - b;
        frame_ns += b - a;
    }
    const double n = (double)state.iterations();
    state.counters["frame_us"] = frame_ns / n / 1000.0;
    state.counters["sig_us"] = sig_ns / n / 1000.0;
    if (sig_ns > 0) state.counters["x_sig"] = frame_ns / sig_ns;
}
BENCHMARK(BM_CoverageRebuild)->Unit(benchmark::kMicrosecond);

void BM_CoverageSteadyFrame(benchmark::State& state) {
    CoverageWindow large(20000), small(200);
    large.to_middle();
    small.to_middle();
    double large_ns = 0, small_ns = 0, sig_ns = 0;
    for (auto _ : state) {
        const double a = bench_thread_ns();
        large.frame();
        const double b = bench_thread_ns();
        small.frame();
        const double c = bench_thread_ns();
        benchmark::DoNotOptimize(kiv_coverage_signature(large.tree.files.data(), (int32_t)large.tree.files.size()));
        sig_ns += bench_thread_ns() - c;
        large_ns += b - a;
        small_ns += c - b;
    }
    const double n = (double)state.iterations();
    state.counters["large_us"] = large_ns / n / 1000.0;
    state.counters["small_us"] = small_ns / n / 1000.0;
    state.counters["sig_us"] = sig_ns / n / 1000.0;
    if (small_ns > 0) state.counters["x_small"] = large_ns / small_ns;
    if (sig_ns > 0) state.counters["x_sig"] = (large_ns - small_ns) / sig_ns;
}
BENCHMARK(BM_CoverageSteadyFrame)->Unit(benchmark::kMicrosecond);

} // namespace
