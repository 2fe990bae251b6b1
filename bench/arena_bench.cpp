// Frame-arena throughput: the cost widgets pay for every per-frame string and record.
#include "kiv.h"

#include <benchmark/benchmark.h>

// Times two per-frame costs on a context of its own: a whole frame of 4,096 small arena
// allocations, and 2,000 state lookups inside one open frame, so frame begin and end count only in
// the first.
static void BM_ArenaSmallAllocations(benchmark::State& state) {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_begin_frame(ctx, 0.016f);
    // An untimed frame with the same load keeps first-frame costs out of the loop.
    for (int i = 0; i < 4096; i++) kiv_arena_alloc(ctx, 48);
    kiv_ctx_end_frame(ctx);
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        for (int i = 0; i < 4096; i++) benchmark::DoNotOptimize(kiv_arena_alloc(ctx, 48));
        kiv_ctx_end_frame(ctx);
    }
    state.SetItemsProcessed(state.iterations() * 4096);
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_ArenaSmallAllocations);

static void BM_StateLookup(benchmark::State& state) {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_begin_frame(ctx, 0.016f);
    // Requests each id once beforehand, so the timed calls find existing entries. The odd
    // multiplier wraps modulo 2^32 and keeps ids distinct: 2 becomes 1013904226.
    for (uint32_t id = 1; id <= 2000; id++) kiv_state_get(ctx, id * 2654435761u, 32);
    for (auto _ : state)
        for (uint32_t id = 1; id <= 2000; id++) benchmark::DoNotOptimize(kiv_state_get(ctx, id * 2654435761u, 32));
    kiv_ctx_end_frame(ctx);
    state.SetItemsProcessed(state.iterations() * 2000);
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_StateLookup);
