// Context creation with the five built-in fonts: unpacking them with kiv_inflate and
// registering them, against a context without fonts and the decoder alone.
#include "data/builtin_fonts.h"
#include "kiv.h"
#include "text/internal.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_ContextCreateWithBuiltinFonts(benchmark::State& state) {
    for (auto _ : state) {
        // Null options leave the built-in fonts on. Destruction is inside the timed loop too, so
        // the figure covers a context's whole life.
        kiv_ctx* ctx = kiv_ctx_create(nullptr);
        benchmark::DoNotOptimize(ctx);
        kiv_ctx_destroy(ctx);
    }
}
BENCHMARK(BM_ContextCreateWithBuiltinFonts)->Unit(benchmark::kMillisecond);

void BM_ContextCreateWithoutFonts(benchmark::State& state) {
    kiv_ctx_options o = {};
    // The other options stay zero, so the gap to the benchmark above is what the fonts add to
    // creation and teardown.
    o.no_builtin_fonts = 1;
    for (auto _ : state) {
        kiv_ctx* ctx = kiv_ctx_create(&o);
        benchmark::DoNotOptimize(ctx);
        kiv_ctx_destroy(ctx);
    }
}
BENCHMARK(BM_ContextCreateWithoutFonts)->Unit(benchmark::kMillisecond);

void BM_InflateBuiltinFonts(benchmark::State& state) {
    std::vector<std::vector<uint8_t>> out;
    int64_t stored = 0;
    for (int i = 0; i < kiv_builtin_font_count; i++) {
        // One buffer per font, exactly its unpacked size, allocated before timing starts and
        // overwritten by each iteration, so the loop measures decoding without allocation.
        out.emplace_back(kiv_builtin_fonts[i].unpacked_size);
        stored += kiv_builtin_fonts[i].stored_size;
    }
    for (auto _ : state) {
        for (int i = 0; i < kiv_builtin_font_count; i++) {
            const kiv_builtin_font& f = kiv_builtin_fonts[i];
            benchmark::DoNotOptimize(kiv_inflate(f.data, f.stored_size, out[i].data(), f.unpacked_size));
        }
    }
    // Throughput counts compressed input: a font stored in 100 bytes that unpacks to 250 adds 100
    // per iteration.
    state.SetBytesProcessed(state.iterations() * stored);
}
BENCHMARK(BM_InflateBuiltinFonts)->Unit(benchmark::kMillisecond);

} // namespace
