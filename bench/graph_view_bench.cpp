// Graph view costs. BM_GraphRebuild: one layout of 2,000 nodes and 4,000 edges (a
// label edit forces it each iteration). BM_GraphSteadyHash: the per-frame check of an
// unchanged graph of 10,000 nodes, which hashes every text and edge; `x_floor` is its
// time over the bare floor of reading the same bytes (strlen over every label and
// detail). BM_GraphViewFrame: a whole view frame, fitted, over a chain of 500,000 nodes
// against one of 1,000, timed in the same iteration: what grows is the hash, the text
// copies for the drawing and one box test per node and edge, never the drawing of what
// lies outside the panel; `x_floor` relates the large frame to the hash floor of its
// texts.
#include "kiv.h"
#include "widgets/devtools/kiv_devtools.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "thread_clock.h"

namespace {

struct GraphData {
    std::vector<std::string> labels, details;
    std::vector<kiv_graph_node> nodes;
    std::vector<kiv_graph_edge> edges;
};

// n nodes in layers of about 20, each with edges to two nodes of later layers.
GraphData graph_of(int32_t n, int32_t edges_per_node, bool chain) {
    GraphData g;
    g.labels.resize((size_t)n);
    g.details.resize((size_t)n);
    for (int32_t i = 0; i < n; i++) {
        g.labels[(size_t)i] = "pkg-" + std::to_string(i);
        g.details[(size_t)i] = "v1." + std::to_string(i % 17);
    }
    for (int32_t i = 0; i < n; i++)
        g.nodes.push_back({g.labels[(size_t)i].c_str(), i % 3 == 0 ? g.details[(size_t)i].c_str() : nullptr, i % 9});
    for (int32_t i = 0; i < n; i++) {
        if (chain) {
            if (i + 1 < n) g.edges.push_back({i, i + 1});
            continue;
        }
        for (int32_t k = 1; k <= edges_per_node; k++) {
            const int32_t to = i + 20 * k + (int32_t)((uint32_t)(i * 2654435761u) % 13u);
            if (to < n) g.edges.push_back({i, to});
        }
    }
    return g;
}

uint64_t text_floor(const GraphData& g) {
    uint64_t bytes = 0;
    for (const kiv_graph_node& v : g.nodes) bytes += strlen(v.label) + (v.detail ? strlen(v.detail) : 0);
    return bytes;
}

void BM_GraphRebuild(benchmark::State& state) {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    GraphData g = graph_of(2000, 2, false);
    kiv_graph_view_state st{};
    const char* names[2] = {"first", "second"};
    int flip = 0;
    for (auto _ : state) {
        g.nodes[0].label = names[flip ^= 1];
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_graph_layout(ctx, &st, g.nodes.data(), (int32_t)g.nodes.size(), g.edges.data(), (int32_t)g.edges.size(), 0);
        kiv_ctx_end_frame(ctx);
    }
    state.counters["nodes"] = (double)st.total_count;
    state.counters["edges"] = (double)st.edge_count;
    kiv_graph_view_state_free(ctx, &st);
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_GraphRebuild)->Unit(benchmark::kMillisecond);

void BM_GraphSteadyHash(benchmark::State& state) {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    GraphData g = graph_of(10000, 2, false);
    kiv_graph_view_state st{};
    kiv_ctx_begin_frame(ctx, 0.016f);
    kiv_graph_layout(ctx, &st, g.nodes.data(), (int32_t)g.nodes.size(), g.edges.data(), (int32_t)g.edges.size(), 0);
    kiv_ctx_end_frame(ctx);
    double hash_ns = 0, floor_ns = 0;
    for (auto _ : state) {
        const double a = bench_thread_ns();
        kiv_graph_layout(ctx, &st, g.nodes.data(), (int32_t)g.nodes.size(), g.edges.data(), (int32_t)g.edges.size(), 0);
        const double b = bench_thread_ns();
        benchmark::DoNotOptimize(text_floor(g));
        hash_ns += b - a;
        floor_ns += bench_thread_ns() - b;
    }
    const double n = (double)state.iterations();
    state.counters["hash_us"] = hash_ns / n / 1000.0;
    state.counters["floor_us"] = floor_ns / n / 1000.0;
    if (floor_ns > 0) state.counters["x_floor"] = hash_ns / floor_ns;
    kiv_graph_view_state_free(ctx, &st);
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_GraphSteadyHash)->Unit(benchmark::kMicrosecond);

struct GraphWindow {
    kiv_ctx* ctx;
    GraphData g;
    explicit GraphWindow(int32_t n) : ctx(kiv_ctx_create(nullptr)), g(graph_of(n, 1, true)) {
        kiv_ctx_set_display(ctx, 1000, 700, 1.0f);
        for (int i = 0; i < 3; i++) frame();
    }
    ~GraphWindow() { kiv_ctx_destroy(ctx); }
    void frame() {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_graph_view_options o{};
        o.height = 600.0f;
        kiv_graph_view(ctx, "deps", g.nodes.data(), (int32_t)g.nodes.size(), g.edges.data(), (int32_t)g.edges.size(),
                       &o);
        kiv_ctx_end_frame(ctx);
    }
};

void BM_GraphViewFrame(benchmark::State& state) {
    GraphWindow large(500000), small(1000);
    double large_ns = 0, small_ns = 0, floor_ns = 0;
    for (auto _ : state) {
        const double a = bench_thread_ns();
        large.frame();
        const double b = bench_thread_ns();
        small.frame();
        const double c = bench_thread_ns();
        benchmark::DoNotOptimize(text_floor(large.g));
        large_ns += b - a;
        small_ns += c - b;
        floor_ns += bench_thread_ns() - c;
        benchmark::DoNotOptimize(kiv_draw_data_get(large.ctx)->vertex_count);
    }
    const double n = (double)state.iterations();
    state.counters["large_ms"] = large_ns / n / 1e6;
    state.counters["small_us"] = small_ns / n / 1000.0;
    if (small_ns > 0) state.counters["x_small"] = large_ns / small_ns;
    if (floor_ns > 0) state.counters["x_floor"] = large_ns / floor_ns;
}
BENCHMARK(BM_GraphViewFrame)->Unit(benchmark::kMillisecond);

} // namespace
