// Problems and test explorer at scale. `BM_ProblemsFrame` times a frame of the problems
// panel over 100,000 problems in 1,000 files against one over 1,000 problems in 10
// files, in the same iteration: both show the same twenty-odd rows, so `ns_per_problem`
// (the large frame's extra time over the small one's, per extra problem) is what
// grouping costs an item. `BM_TestTreeBuild` builds the aggregates and display rows of
// a 100,000-entry outline (suites of 20 tests, three levels) and reports `ns_per_entry`.
#include "kiv.h"
#include "widgets/devtools/kiv_devtools.h"

#include <stdint.h>

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "thread_clock.h"

namespace {

struct ProblemSet {
    std::vector<std::string> files;
    std::vector<kiv_problem> problems;
};

ProblemSet problems_of(int32_t n, int32_t files) {
    ProblemSet s;
    for (int32_t f = 0; f < files; f++) s.files.push_back("src/module" + std::to_string(f % 37) + "/file" + std::to_string(f) + ".c");
    for (int32_t i = 0; i < n; i++)
        s.problems.push_back(kiv_problem{i % 4, "unused variable 'x' in this function", s.files[(size_t)((i * 7) % files)].c_str(),
                                         i % 500 + 1, i % 80, "cc", "W123"});
    return s;
}

struct ProblemsWindow {
    kiv_ctx* ctx;
    ProblemSet set;
    ProblemsWindow(int32_t n, int32_t files) : ctx(kiv_ctx_create(nullptr)), set(problems_of(n, files)) {
        kiv_ctx_set_display(ctx, 1000, 700, 1.0f);
    }
    ~ProblemsWindow() { kiv_ctx_destroy(ctx); }
    void frame() {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_problems_options o{};
        o.height = 600.0f;
        kiv_problems(ctx, "problems", set.problems.data(), (int32_t)set.problems.size(), &o);
        kiv_ctx_end_frame(ctx);
    }
};

void BM_ProblemsFrame(benchmark::State& state) {
    ProblemsWindow large(100000, 1000), small(1000, 10);
    for (int i = 0; i < 3; i++) {
        large.frame();
        small.frame();
    }
    double large_ns = 0, small_ns = 0;
    for (auto _ : state) {
        const double a = bench_thread_ns();
        large.frame();
        const double b = bench_thread_ns();
        small.frame();
        large_ns += b - a;
        small_ns += bench_thread_ns() - b;
    }
    const double n = (double)state.iterations();
    state.counters["large_us"] = large_ns / n / 1000.0;
    state.counters["small_us"] = small_ns / n / 1000.0;
    state.counters["ns_per_problem"] = (large_ns - small_ns) / n / 99000.0;
}
BENCHMARK(BM_ProblemsFrame)->Unit(benchmark::kMicrosecond);

void BM_TestTreeBuild(benchmark::State& state) {
    std::vector<kiv_test_case> tests;
    for (int32_t i = 0; (int32_t)tests.size() < 100000; i++) {
        tests.push_back({"suite", 0, 0, 0.0f, nullptr});
        tests.push_back({"group", 1, 0, 0.0f, nullptr});
        for (int32_t k = 0; k < 20; k++)
            tests.push_back({"test_parses_a_long_name", 2, k % 9 == 0 ? KIV_TEST_FAILED : KIV_TEST_PASSED, 0.01f,
                             k % 9 == 0 ? "expected 1, got 2" : nullptr});
    }
    const int32_t count = (int32_t)tests.size();
    std::vector<kiv_test_node> nodes((size_t)count);
    std::vector<int32_t> display((size_t)count * 2);
    const uint8_t show[3] = {1, 1, 1};
    kiv_test_explorer_result r{};
    double ns = 0;
    for (auto _ : state) {
        const double a = bench_thread_ns();
        kiv_test_tree tree{tests.data(), count, show, "name", nullptr, 0, nodes.data(), display.data(), 0, &r};
        kiv_test_tree_build(&tree);
        ns += bench_thread_ns() - a;
        benchmark::DoNotOptimize(tree.display_count);
    }
    state.counters["ns_per_entry"] = ns / (double)state.iterations() / (double)count;
}
BENCHMARK(BM_TestTreeBuild)->Unit(benchmark::kMicrosecond);

} // namespace
