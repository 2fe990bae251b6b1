// Tree table flattening per node: the visible rows rebuilt from the links of 10,000 and
// of 100,000 expanded nodes (a tree ten wide at each level, so the walk both descends
// and climbs), against a floor that reads the same nodes in array order and writes one
// row each. The flatten ratio is the cost of following the links over the plain pass.
#include "kiv.h"
#include "widgets/data/internal.h"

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

} // namespace
