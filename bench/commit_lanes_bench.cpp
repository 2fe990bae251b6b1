// The commit graph's lane cache over a 100,000-commit history: the topology hash the
// widget computes every frame (an unchanged history, so nothing is rebuilt), and a
// whole rebuild (hash, allocation and lane assignment).
#include "widgets/devtools/kiv_devtools.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int32_t kCommits = 100000;

// Mostly linear, with short-lived branches merged back and a few long-lived ones, so
// several lanes stay busy as in a real repository.
std::vector<kiv_commit_graph_entry> history() {
    std::mt19937 rng(44);
    std::vector<kiv_commit_graph_entry> entries((size_t)kCommits);
    for (int32_t i = 0; i < kCommits; i++) {
        kiv_commit_graph_entry& e = entries[(size_t)i];
        e = kiv_commit_graph_entry{"0123456789ab", "A commit message", "Someone", "2024-05-01", nullptr, {-1, -1}};
        if (i + 1 < kCommits) e.parents[0] = i + 1 + (rng() % 10 == 0 ? (int32_t)(rng() % 6) : 0);
        if (rng() % 8 == 0) e.parents[1] = i + 2 + (int32_t)(rng() % 40);
        for (int32_t& p : e.parents)
            if (p >= kCommits) p = -1;
    }
    return entries;
}

kiv_ctx* context() {
    kiv_ctx_options o{};
    o.no_builtin_fonts = 1;
    return kiv_ctx_create(&o);
}

void BM_CommitLanesHashUnchanged(benchmark::State& state) {
    kiv_ctx* ctx = context();
    std::vector<kiv_commit_graph_entry> entries = history();
    kiv_commit_graph_state lanes{};
    kiv_commit_graph_assign_lanes(ctx, &lanes, entries.data(), kCommits);
    for (auto _ : state) {
        kiv_commit_graph_assign_lanes(ctx, &lanes, entries.data(), kCommits);
        benchmark::DoNotOptimize(lanes.topology_hash);
    }
    state.SetItemsProcessed(state.iterations() * kCommits);
    kiv_commit_graph_state_free(ctx, &lanes);
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_CommitLanesHashUnchanged)->Unit(benchmark::kMillisecond);

void BM_CommitLanesRebuild(benchmark::State& state) {
    kiv_ctx* ctx = context();
    std::vector<kiv_commit_graph_entry> entries = history();
    kiv_commit_graph_state lanes{};
    int32_t lanes_used = 0;
    for (auto _ : state) {
        lanes.topology_hash = 0; // forget the cache: the next call rebuilds it
        kiv_commit_graph_assign_lanes(ctx, &lanes, entries.data(), kCommits);
        lanes_used = lanes.lanes_used;
        benchmark::DoNotOptimize(lanes.lane_rows);
    }
    state.SetItemsProcessed(state.iterations() * kCommits);
    state.counters["lanes_used"] = lanes_used;
    kiv_commit_graph_state_free(ctx, &lanes);
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_CommitLanesRebuild)->Unit(benchmark::kMillisecond);

} // namespace
