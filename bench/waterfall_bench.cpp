// Waterfall frame cost: a frame over 100,000 requests against a frame over 1,000, each
// timed in the same iteration, both scrolled to their middle in a 600-px widget. Both
// build the same twenty-odd rows; what grows with the list is the pass over every
// request for the axis end and the footer sums. `scan_us` times the bare floor of
// that pass (each request's end and size summed once), and `x_scan` is the large
// frame's extra time over the small one's divided by it (near 1: the growth is that
// pass and nothing else). `x_small` is large / small.
#include "kiv.h"
#include "widgets/devtools/kiv_devtools.h"

#include <stdint.h>

#include <vector>

#include <benchmark/benchmark.h>

#include "thread_clock.h"

namespace {

std::vector<kiv_waterfall_request> requests_of(int32_t n) {
    std::vector<kiv_waterfall_request> out((size_t)n);
    for (int32_t i = 0; i < n; i++) {
        kiv_waterfall_request& r = out[(size_t)i];
        r.name = i % 3 == 0 ? "https://example.org/static/app.js?v=3" : "/api/items";
        r.method = i % 5 == 0 ? "POST" : nullptr;
        r.status = i % 17 == 0 ? 404 : 200;
        r.type = "fetch";
        r.size = 1000.0 + (double)(i % 900) * 37.0;
        r.start = 0.001 * (double)i;
        r.queued = 0.001f;
        r.dns = i % 7 == 0 ? 0.004f : 0.0f;
        r.waiting = 0.02f;
        r.download = 0.005f;
    }
    return out;
}

struct WaterfallWindow {
    kiv_ctx* ctx;
    std::vector<kiv_waterfall_request> requests;
    explicit WaterfallWindow(int32_t n) : ctx(kiv_ctx_create(nullptr)), requests(requests_of(n)) {
        kiv_ctx_set_display(ctx, 1200, 700, 1.0f);
    }
    ~WaterfallWindow() { kiv_ctx_destroy(ctx); }
    void frame() {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_waterfall_options o{};
        o.height = 600.0f;
        o.dom_content_loaded = 0.5;
        o.load = 1.2;
        kiv_waterfall(ctx, "net", requests.data(), (int32_t)requests.size(), &o);
        kiv_ctx_end_frame(ctx);
    }
    // Scrolls the row list (named "rows" in the widget's scope) to the middle.
    void to_middle() {
        frame();
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_id_push(ctx, "net");
        kiv_scroll_to(ctx, "rows", 26.0f * (float)requests.size() / 2.0f);
        kiv_id_pop(ctx);
        kiv_ctx_end_frame(ctx);
        for (int i = 0; i < 120; i++) frame();
    }
};

void BM_WaterfallFrame(benchmark::State& state) {
    WaterfallWindow large(100000), small(1000);
    large.to_middle();
    small.to_middle();
    double large_ns = 0, small_ns = 0, scan_ns = 0;
    for (auto _ : state) {
        const double a = bench_thread_ns();
        large.frame();
        const double b = bench_thread_ns();
        small.frame();
        const double c = bench_thread_ns();
        double end = 0.0, bytes = 0.0;
        for (const kiv_waterfall_request& r : large.requests) {
            const double e = r.start + r.queued + r.dns + r.connect + r.tls + r.waiting + r.download;
            end = e > end ? e : end;
            bytes += r.size;
        }
        benchmark::DoNotOptimize(end);
        benchmark::DoNotOptimize(bytes);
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
BENCHMARK(BM_WaterfallFrame)->Unit(benchmark::kMicrosecond);

} // namespace
