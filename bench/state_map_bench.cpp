// State-map lookups in random order at 1,000 and at 1,000,000 live ids: what a widget
// pays for its block when the ids it asks for are scattered through a large map. The
// two sizes run in alternating blocks in one benchmark; the line shows the lookup time
// of each and the ratio of the large map to the small one beside its target.
#include "kiv.h"
#include "scale_ratio.h"

#include <benchmark/benchmark.h>

#include <stdint.h>

#include <random>
#include <vector>

namespace {

constexpr int32_t kLookups = 1 << 16; // per timed block

struct Map {
    kiv_ctx* ctx;
    std::vector<uint32_t> order; // kLookups ids of the map in random order
};

// A context whose map holds `live` ids with a 16-byte block each, all made in one frame.
Map make_map(int32_t live, uint32_t seed) {
    Map m{kiv_ctx_create(nullptr), {}};
    std::vector<uint32_t> ids((size_t)live);
    for (int32_t i = 0; i < live; i++) ids[(size_t)i] = ((uint32_t)i + 1) * 2654435761u ^ seed;
    kiv_ctx_begin_frame(m.ctx, 0.016f);
    for (uint32_t id : ids) kiv_state_get(m.ctx, id, 16);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int32_t> pick(0, live - 1);
    m.order.resize(kLookups);
    for (uint32_t& id : m.order) id = ids[(size_t)pick(rng)];
    return m;
}

void lookups(const Map& m) {
    for (uint32_t id : m.order) benchmark::DoNotOptimize(kiv_state_get(m.ctx, id, 16));
}

void BM_StateLookupRandom(benchmark::State& state) {
    Map small = make_map(1000, 0x5EED1u), huge = make_map(1000000, 0x5EED2u);
    ScalePairs pairs;
    for (auto _ : state) pairs.run(4, [&] { lookups(small); }, [&] { lookups(huge); });
    report_scale(state, pairs, 3.0);
    state.counters["small_ns"] = pairs.small_ns / kLookups;
    state.counters["huge_ns"] = pairs.huge_ns / kLookups;
    state.counters.erase("small_us");
    state.counters.erase("huge_us");
    for (Map* m : {&small, &huge}) {
        kiv_ctx_end_frame(m->ctx);
        kiv_ctx_destroy(m->ctx);
    }
}
BENCHMARK(BM_StateLookupRandom)->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace
