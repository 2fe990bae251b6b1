// API explorer frame cost: a frame over 10,000 endpoints against a frame over 100, each
// timed in the same iteration in a 600-px scrolling explorer, without a filter and with
// one that keeps a tenth of the endpoints. Both build the rows in view. What grows with
// the array is the one pass that orders the endpoints by group and matches the filter:
// `scan_us` times its floor, one pass hashing every group name and searching every
// path for the filter, and `x_scan` is the large frame's extra time over the small
// one's divided by it (near 1: the growth is that read and nothing else). `x_small`
// is large / small.
#include "kiv.h"
#include "widgets/devtools/kiv_devtools.h"

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "thread_clock.h"

namespace {

const char* const kBenchGroups[] = {"Users", "Orders", "Products", "Payments", "Search",
                                    "Admin", "Reports", "Webhooks", "Files", "Auth"};
const char* const kBenchMethods[] = {"GET", "POST", "PUT", "PATCH", "DELETE"};

struct Endpoints {
    std::vector<std::string> paths, summaries;
    std::vector<kiv_api_endpoint> list;
};

// Endpoints spread over ten groups; every tenth path holds "special".
Endpoints endpoints_of(int32_t n) {
    Endpoints e;
    e.paths.resize((size_t)n);
    e.summaries.resize((size_t)n);
    e.list.resize((size_t)n);
    for (int32_t i = 0; i < n; i++) {
        e.paths[(size_t)i] = "/api/v1/" + std::string(i % 10 == 0 ? "special" : "items") + "/" + std::to_string(i) +
                             "/{id}/children/{childId}";
        e.summaries[(size_t)i] = "Reads item " + std::to_string(i) + " and its children";
    }
    for (int32_t i = 0; i < n; i++) {
        kiv_api_endpoint& p = e.list[(size_t)i];
        p = kiv_api_endpoint{};
        p.method = kBenchMethods[i % 5];
        p.path = e.paths[(size_t)i].c_str();
        p.summary = e.summaries[(size_t)i].c_str();
        p.group = kBenchGroups[i % 10];
        p.deprecated = i % 37 == 0 ? 1 : 0;
    }
    return e;
}

struct Explorer {
    kiv_ctx* ctx;
    Endpoints endpoints;
    explicit Explorer(int32_t n) : ctx(kiv_ctx_create(nullptr)), endpoints(endpoints_of(n)) {
        kiv_ctx_set_display(ctx, 1000, 700, 1.0f);
    }
    ~Explorer() { kiv_ctx_destroy(ctx); }
    void frame() {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_api_explorer_options o{};
        o.height = 600.0f;
        kiv_api_explorer(ctx, "api", endpoints.list.data(), (int32_t)endpoints.list.size(), &o);
        kiv_ctx_end_frame(ctx);
    }
    void filter(const char* text) {
        frame();
        auto* st = (kiv_api_explorer_state*)kiv_state_find(ctx, kiv_id_hash(ctx, "api") ^ 0xa91eu,
                                                           sizeof(kiv_api_explorer_state), 0);
        if (st) strcpy(st->filter, text);
        for (int i = 0; i < 10; i++) frame();
    }
};

void explorer_frames(benchmark::State& state, const char* filter) {
    Explorer large(10000), small(100);
    large.filter(filter);
    small.filter(filter);
    double large_ns = 0, small_ns = 0, scan_ns = 0;
    for (auto _ : state) {
        const double a = bench_thread_ns();
        large.frame();
        const double b = bench_thread_ns();
        small.frame();
        const double c = bench_thread_ns();
        uint32_t sum = 0;
        for (const kiv_api_endpoint& e : large.endpoints.list) {
            sum += kiv_id_hash_str(e.group, 0);
            if (filter[0]) sum += (uint32_t)kiv_text_contains_nocase(e.path, filter);
        }
        benchmark::DoNotOptimize(sum);
        large_ns += b - a;
        small_ns += c - b;
        scan_ns += bench_thread_ns() - c;
        benchmark::DoNotOptimize(kiv_draw_data_get(large.ctx)->vertex_count);
    }
    const double n = (double)state.iterations();
    state.counters["large_us"] = large_ns / n / 1000.0;
    state.counters["small_us"] = small_ns / n / 1000.0;
    state.counters["scan_us"] = scan_ns / n / 1000.0;
    if (small_ns > 0) state.counters["x_small"] = large_ns / small_ns;
    if (scan_ns > 0) state.counters["x_scan"] = (large_ns - small_ns) / scan_ns;
}

void BM_ApiExplorerFrame(benchmark::State& state) { explorer_frames(state, ""); }
void BM_ApiExplorerFilteredFrame(benchmark::State& state) { explorer_frames(state, "SPECIAL"); }
BENCHMARK(BM_ApiExplorerFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApiExplorerFilteredFrame)->Unit(benchmark::kMicrosecond);

} // namespace
