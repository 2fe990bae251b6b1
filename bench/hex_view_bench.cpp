// A hex view frame (items, the rows in view copied and drawn, the ranges filtered) over
// 4 KiB and over 64 MiB, scrolled to the middle: the two should cost the same, since a
// frame touches only the rows it shows. Ranges spread across the whole buffer are
// passed too, so their filtering is in the figure.
#include "widgets/devtools/kiv_devtools.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

kiv_ctx* hex_bench_context() {
    kiv_ctx_options o{};
    return kiv_ctx_create(&o);
}

void BM_HexViewFrame(benchmark::State& state) {
    const uint64_t length = (uint64_t)state.range(0);
    std::vector<uint8_t> bytes((size_t)length);
    for (uint64_t i = 0; i < length; i++) bytes[(size_t)i] = (uint8_t)(i * 131 + 7);
    std::vector<kiv_hex_range> ranges;
    for (int32_t i = 0; i < 64; i++)
        ranges.push_back({length / 64 * (uint64_t)i, length / 128 + 1, i % 9, "Field"});
    kiv_hex_view_options o{};
    o.ranges = ranges.data();
    o.range_count = (int32_t)ranges.size();
    o.height = 600;
    kiv_ctx* ctx = hex_bench_context();
    kiv_ctx_set_display(ctx, 900, 700, 1.0f);
    kiv_hex_selection sel{};
    for (int i = 0; i < 3; i++) {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        kiv_hex_view(ctx, "hex", bytes.data(), length, &sel, &o);
        kiv_ctx_end_frame(ctx);
    }
    kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
    kiv_hex_view_goto(ctx, "hex", length / 2);
    kiv_ctx_end_frame(ctx);
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        const kiv_hex_view_result r = kiv_hex_view(ctx, "hex", bytes.data(), length, &sel, &o);
        benchmark::DoNotOptimize(r);
        kiv_ctx_end_frame(ctx);
    }
    state.counters["bytes"] = (double)length;
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_HexViewFrame)->Arg(4096)->Arg(64 << 20)->Unit(benchmark::kMicrosecond);

} // namespace
