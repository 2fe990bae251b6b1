// The sankey layout at 100 and 2,000 flows between five columns of nodes, flows listed
// in a shuffled order (so the columns take several relaxation passes): time per flow,
// against a floor that only copies the flows and sums each node's inflow and outflow,
// which any layout must do.
#include "kiv.h"
#include "widgets/data/kiv_data.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int32_t kColumns = 5;

struct graph {
    std::vector<std::string> name_text;
    std::vector<const char*> names;
    std::vector<kiv_sankey_flow> flows;
};

// Nodes in five layers, each flow from one layer to the next, in a shuffled order.
graph make_graph(int32_t flow_count) {
    graph g;
    const int32_t per_column = flow_count / 12 + 2;
    const int32_t nodes = kColumns * per_column;
    for (int32_t i = 0; i < nodes; i++) g.name_text.push_back("Node " + std::to_string(i));
    for (const std::string& s : g.name_text) g.names.push_back(s.c_str());
    uint32_t seed = 12345u;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
    for (int32_t k = 0; k < flow_count; k++) {
        const int32_t layer = (int32_t)(next() % (kColumns - 1));
        const int32_t from = layer * per_column + (int32_t)(next() % (uint32_t)per_column);
        const int32_t to = (layer + 1) * per_column + (int32_t)(next() % (uint32_t)per_column);
        g.flows.push_back(kiv_sankey_flow{from, to, 1.0f + (float)(next() % 100)});
    }
    // Deeper flows first, so longest-path relaxation needs a pass per column.
    for (size_t i = g.flows.size(); i > 1; i--) std::swap(g.flows[i - 1], g.flows[next() % i]);
    return g;
}

kiv_ctx* make_ctx() {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 1600, 900, 1.0f);
    return ctx;
}

void BM_SankeyLayout(benchmark::State& state) {
    const graph g = make_graph((int32_t)state.range(0));
    kiv_ctx* ctx = make_ctx();
    kiv_ctx_begin_frame(ctx, 0.016f);
    int64_t runs = 0;
    for (auto _ : state) {
        kiv_sankey_geometry geo;
        kiv_sankey_layout(&geo, ctx, kiv_rect{0, 0, 1200, 800}, g.names.data(), (int32_t)g.names.size(),
                          g.flows.data(), (int32_t)g.flows.size(), 6, nullptr, 0);
        benchmark::DoNotOptimize(geo.target_top);
        // The arena is reset by the next frame only: start one now and then.
        if ((++runs & 63) == 0) {
            kiv_ctx_end_frame(ctx);
            kiv_ctx_begin_frame(ctx, 0.016f);
        }
    }
    kiv_ctx_end_frame(ctx);
    state.counters["flows"] = (double)g.flows.size();
    state.counters["time/flow"] = benchmark::Counter((double)g.flows.size(),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
    kiv_ctx_destroy(ctx);
}

// The floor: the flows copied and each node's inflow and outflow summed.
void BM_SankeyFloor(benchmark::State& state) {
    const graph g = make_graph((int32_t)state.range(0));
    const size_t n = g.names.size();
    std::vector<kiv_sankey_flow> copy(g.flows.size());
    std::vector<float> inflow(n), outflow(n);
    for (auto _ : state) {
        std::fill(inflow.begin(), inflow.end(), 0.0f);
        std::fill(outflow.begin(), outflow.end(), 0.0f);
        for (size_t k = 0; k < g.flows.size(); k++) {
            copy[k] = g.flows[k];
            inflow[(size_t)copy[k].to] += copy[k].value;
            outflow[(size_t)copy[k].from] += copy[k].value;
        }
        benchmark::DoNotOptimize(inflow.data());
        benchmark::DoNotOptimize(outflow.data());
        benchmark::ClobberMemory();
    }
    state.counters["flows"] = (double)g.flows.size();
    state.counters["time/flow"] = benchmark::Counter((double)g.flows.size(),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// The whole widget in a frame at 2,000 flows: both layouts, the ribbons and labels.
void BM_SankeyFrame(benchmark::State& state) {
    const graph g = make_graph((int32_t)state.range(0));
    kiv_ctx* ctx = make_ctx();
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_sankey(ctx, "bench", g.names.data(), (int32_t)g.names.size(), g.flows.data(), (int32_t)g.flows.size(),
                   nullptr);
        kiv_ctx_end_frame(ctx);
        benchmark::DoNotOptimize(kiv_draw_data_get(ctx)->vertex_count);
    }
    state.counters["flows"] = (double)g.flows.size();
    kiv_ctx_destroy(ctx);
}

} // namespace

BENCHMARK(BM_SankeyLayout)->Arg(100)->Arg(2000);
BENCHMARK(BM_SankeyFloor)->Arg(100)->Arg(2000);
BENCHMARK(BM_SankeyFrame)->Arg(100)->Arg(2000);
