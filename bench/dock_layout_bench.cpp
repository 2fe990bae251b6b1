// The dock layout text of the largest tree the tables hold: 95 nodes (47 splits over 48
// tab groups, one panel each, names as hosts give them), read and applied, and
// written, against the floor of touching the same bytes once (measuring and copying
// the text), which the run reports as the last benchmark.
#include "widgets/shell/kiv_shell.h"

#include <benchmark/benchmark.h>

#include <string.h>

#include <string>

namespace {

// A balanced tree over panels [from, to): splits alternate direction by depth.
std::string subtree(int from, int to, int depth) {
    if (to - from == 1) {
        std::string leaf = "[";
        if (from % 5 == 0) leaf += "*";
        if (from % 7 == 3) leaf += "-";
        return leaf + "Panel " + std::to_string(from) + " \\(tools\\)]";
    }
    const int mid = (from + to) / 2;
    return std::string(depth % 2 ? "v" : "h") + "0." + std::to_string(1001 + from * 37 % 899 * 10) + "(" +
           subtree(from, mid, depth + 1) + "," + subtree(mid, to, depth + 1) + ")";
}

const std::string& layout() {
    static const std::string text = "dock1 " + subtree(0, KIV_DOCK_MAX_PANELS, 0);
    return text;
}

struct Scene {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_dock_state* state = kiv_dock_state_get(ctx, "bench");
    Scene() {
        if (!kiv_dock_load_layout(ctx, state, layout().c_str())) abort();
    }
    ~Scene() { kiv_ctx_destroy(ctx); }
};

void BM_DockLayoutLoad95Nodes(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) benchmark::DoNotOptimize(kiv_dock_load_layout(scene.ctx, scene.state, layout().c_str()));
    int32_t nodes = 0;
    for (const kiv_dock_node& n : scene.state->nodes) nodes += n.kind != KIV_DOCK_NODE_FREE;
    state.counters["nodes"] = nodes;
    state.SetBytesProcessed(state.iterations() * (int64_t)layout().size());
}
BENCHMARK(BM_DockLayoutLoad95Nodes);

void BM_DockLayoutSave95Nodes(benchmark::State& state) {
    Scene scene;
    char buf[4096];
    for (auto _ : state) {
        benchmark::DoNotOptimize(kiv_dock_save_layout(scene.ctx, "bench", buf, sizeof buf));
        benchmark::ClobberMemory();
    }
    if (layout() != buf) state.SkipWithError("the saved text differs from the loaded one");
    state.SetBytesProcessed(state.iterations() * (int64_t)layout().size());
}
BENCHMARK(BM_DockLayoutSave95Nodes);

// The floor: every byte of the text read once and written once.
void BM_DockLayoutFloorMeasureAndCopy(benchmark::State& state) {
    char buf[4096];
    const char* text = layout().c_str();
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        memcpy(buf, text, strlen(text) + 1);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)layout().size());
}
BENCHMARK(BM_DockLayoutFloorMeasureAndCopy);

} // namespace
