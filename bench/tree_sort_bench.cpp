// Sorting a caller's tree: 5,000 siblings under one parent and a forest of 5,000 nodes
// in small sibling lists, each against std::stable_sort of the same lists by the same
// comparison (the peer: an array sort that needs no relinking). The tree sort also
// rewrites every link it touches, so the ratio shows what walking links costs.
#include "widgets/data/kiv_data.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int32_t kTreeBenchNodes = 5000;

struct tree_bench_data {
    std::vector<kiv_tree_node> nodes;
    std::vector<int32_t> keys;
};

// Siblings in index order under their parents; fanout 0 puts every node at the top.
tree_bench_data tree_bench_make(int32_t fanout) {
    tree_bench_data d;
    std::mt19937 rng(95);
    d.nodes.assign(kTreeBenchNodes, kiv_tree_node{-1, -1, -1, 0});
    std::vector<int32_t> last(kTreeBenchNodes + 1, -1);
    for (int32_t i = 0; i < kTreeBenchNodes; i++) {
        const int32_t parent = fanout > 0 && i > 0 ? (i - 1) / fanout : -1;
        d.nodes[(size_t)i].parent = parent;
        const size_t slot = parent < 0 ? kTreeBenchNodes : (size_t)parent;
        if (last[slot] < 0) {
            if (parent >= 0) d.nodes[(size_t)parent].first_child = i;
        } else {
            d.nodes[(size_t)last[slot]].next_sibling = i;
        }
        last[slot] = i;
        d.keys.push_back((int32_t)(rng() % 1000));
    }
    return d;
}

int32_t tree_bench_compare(void* user, int32_t a, int32_t b) {
    const int32_t* k = (const int32_t*)user;
    return (k[a] > k[b]) - (k[a] < k[b]);
}

void tree_sort(benchmark::State& state) {
    const tree_bench_data d = tree_bench_make((int32_t)state.range(0));
    std::vector<kiv_tree_node> work;
    for (auto _ : state) {
        work = d.nodes;
        benchmark::DoNotOptimize(
            kiv_tree_sort(work.data(), kTreeBenchNodes, 0, tree_bench_compare, (void*)d.keys.data()));
    }
    state.SetItemsProcessed(state.iterations() * kTreeBenchNodes);
}

// The peer: each sibling list gathered into an array and stable-sorted by the same
// comparison through the same function pointer.
void stable_sort_peer(benchmark::State& state) {
    const tree_bench_data d = tree_bench_make((int32_t)state.range(0));
    std::vector<std::vector<int32_t>> lists;
    for (int32_t p = -1; p < kTreeBenchNodes; p++) {
        std::vector<int32_t> list;
        int32_t n = p < 0 ? 0 : d.nodes[(size_t)p].first_child;
        for (; n >= 0; n = d.nodes[(size_t)n].next_sibling) list.push_back(n);
        if (!list.empty()) lists.push_back(list);
    }
    kiv_tree_compare_fn compare = tree_bench_compare;
    void* user = (void*)d.keys.data();
    std::vector<std::vector<int32_t>> work;
    for (auto _ : state) {
        work = lists;
        for (std::vector<int32_t>& list : work)
            std::stable_sort(list.begin(), list.end(), [&](int32_t a, int32_t b) { return compare(user, a, b) < 0; });
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * kTreeBenchNodes);
}

} // namespace

// 0: 5,000 siblings at the top level; 8: a forest of lists of eight.
BENCHMARK(tree_sort)->Arg(0)->Arg(8);
BENCHMARK(stable_sort_peer)->Arg(0)->Arg(8);
