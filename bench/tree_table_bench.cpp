// Tree table flattening per node: the visible rows rebuilt from the links of 10,000 and
// of 100,000 expanded nodes (a tree ten wide at each level, so the walk both descends
// and climbs), against a floor that reads the same nodes in array order and writes one
// row each. The flatten ratio is the cost of following the links over the plain pass.
// And a frame of a tree table of 1,000,000 expanded nodes against one of 1,000, each
// timed in the same iteration in a 600-px grid: the caller may change its nodes in
// place, so a frame reads them all; `x_pass` is the large frame's extra time over one
// plain pass over the nodes (each node's flags summed), target 2 beside it.
#include "kiv.h"
#include "widgets/data/internal.h"

#include "thread_clock.h"

#include <vector>

#include <benchmark/benchmark.h>

namespace {

// Node 0 the root, node i a child of (i - 1) / 10: up to ten children each, all expanded.
std::vector<kiv_tree_node> tree_bench_nodes(int32_t count) {
    std::vector<kiv_tree_node> nodes((size_t)count, kiv_tree_node{-1, -1, -1, KIV_TREE_EXPANDED});
    std::vector<int32_t> last_child((size_t)count, -1);
    for (int32_t i = 1; i < count; i++) {
        const int32_t p = (i - 1) / 10;
        nodes[(size_t)i].parent = p;
        if (last_child[(size_t)p] < 0) nodes[(size_t)p].first_child = i;
        else nodes[(size_t)last_child[(size_t)p]].next_sibling = i;
        last_child[(size_t)p] = i;
    }
    return nodes;
}

void BM_TreeFlatten(benchmark::State& state) {
    const int32_t count = (int32_t)state.range(0);
    std::vector<kiv_tree_node> nodes = tree_bench_nodes(count);
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_tree_table_state st{};
    kiv_tree_table_frame f{};
    f.state = &st;
    f.nodes = nodes.data();
    f.count = count;
    f.options.root = 0;
    for (auto _ : state) {
        kiv_tree_table_flatten(ctx, &f);
        benchmark::DoNotOptimize(f.rows);
    }
    if (f.row_count != count) state.SkipWithError("not every node became a row");
    state.counters["s per node"] = benchmark::Counter((double)count * (double)state.iterations(),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    kiv_tree_table_state_free(ctx, &st);
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_TreeFlatten)->ArgName("nodes")->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The floor: every node read in array order, one row written for each.
void BM_TreeFlattenFloor(benchmark::State& state) {
    const int32_t count = (int32_t)state.range(0);
    std::vector<kiv_tree_node> nodes = tree_bench_nodes(count);
    std::vector<kiv_tree_row> rows((size_t)count);
    for (auto _ : state) {
        for (int32_t i = 0; i < count; i++)
            rows[(size_t)i] = {i, (int32_t)(nodes[(size_t)i].flags & KIV_TREE_EXPANDED)};
        benchmark::DoNotOptimize(rows.data());
        benchmark::ClobberMemory();
    }
    state.counters["s per node"] = benchmark::Counter((double)count * (double)state.iterations(),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TreeFlattenFloor)->ArgName("nodes")->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

struct TreeTableScene {
    kiv_ctx* ctx;
    std::vector<kiv_tree_node> nodes;
    kiv_grid_column columns[2] = {{"Name", 300, 0, 0, 0, 0, 0}, {"Size", 120, 0, 0, 0, 0, 0}};
    kiv_tree_table_options o{};
    explicit TreeTableScene(int32_t count) : ctx(kiv_ctx_create(nullptr)), nodes(tree_bench_nodes(count)) {
        kiv_ctx_set_display(ctx, 1000, 800, 1.0f);
        o.height = {KIV_SIZE_FIXED, 600};
        for (int i = 0; i < 3; i++) frame();
    }
    ~TreeTableScene() { kiv_ctx_destroy(ctx); }
    void frame() {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        kiv_tree_table_begin(ctx, "tree", columns, 2, nodes.data(), (int32_t)nodes.size(), &o);
        for (int32_t n; (n = kiv_tree_table_row(ctx)) >= 0;) {
            kiv_tree_table_name(ctx, "node", nullptr);
            kiv_data_grid_cell_text(ctx, "1 kB");
        }
        kiv_tree_table_end(ctx);
        kiv_ctx_end_frame(ctx);
    }
};

void BM_TreeTableFrame(benchmark::State& state) {
    TreeTableScene large(1000000), small(1000);
    double large_ns = 0, small_ns = 0, pass_ns = 0;
    for (auto _ : state) {
        const double a = bench_thread_ns();
        large.frame();
        const double b = bench_thread_ns();
        small.frame();
        const double c = bench_thread_ns();
        uint32_t flags = 0;
        for (const kiv_tree_node& n : large.nodes) flags += n.flags;
        benchmark::DoNotOptimize(flags);
        large_ns += b - a;
        small_ns += c - b;
        pass_ns += bench_thread_ns() - c;
    }
    const double n = (double)state.iterations();
    state.counters["large_us"] = large_ns / n / 1000.0;
    state.counters["small_us"] = small_ns / n / 1000.0;
    state.counters["pass_us"] = pass_ns / n / 1000.0;
    if (pass_ns > 0) state.counters["x_pass"] = (large_ns - small_ns) / pass_ns;
    state.counters["x_pass_target"] = 2.0;
}
BENCHMARK(BM_TreeTableFrame)->Unit(benchmark::kMicrosecond);

} // namespace
