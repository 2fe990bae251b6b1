// State-map lookups at 1,000 and at 1,000,000 live ids, the two sizes in alternating
// blocks in one benchmark; the line shows the lookup time of each and the ratio of the
// large map to the small one.
// - In frame order (the ids asked for in the order they were made, as widgets ask each
//   frame), the ratio stands beside its target: a lookup stays within a small factor.
// - In random order every lookup of the large map misses the caches (its slot table and
//   entries are tens of megabytes): the figure is what a scattered lookup pays there,
//   bounded by the memory's latency rather than by the map, so it carries no target.
//   Widgets keep it rare by making no entries for what they do not show.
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
    std::vector<uint32_t> order; // kLookups ids of the map, in random or frame order
};

// A context whose map holds `live` ids with a 16-byte block each, all made in one frame.
Map make_map(int32_t live, uint32_t seed, bool random) {
    Map m{kiv_ctx_create(nullptr), {}};
    std::vector<uint32_t> ids((size_t)live);
    for (int32_t i = 0; i < live; i++) ids[(size_t)i] = ((uint32_t)i + 1) * 2654435761u ^ seed;
    kiv_ctx_begin_frame(m.ctx, 0.016f);
    for (uint32_t id : ids) kiv_state_get(m.ctx, id, 16);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int32_t> pick(0, live - 1);
    m.order.resize(kLookups);
    if (random)
        for (uint32_t& id : m.order) id = ids[(size_t)pick(rng)];
    else
        for (size_t i = 0; i < m.order.size(); i++) m.order[i] = ids[i % ids.size()];
    return m;
}

void lookups(const Map& m) {
    for (uint32_t id : m.order) benchmark::DoNotOptimize(kiv_state_get(m.ctx, id, 16));
}

void BM_StateLookup(benchmark::State& state) {
    const bool random = state.range(0) != 0;
    Map small = make_map(1000, 0x5EED1u, random), huge = make_map(1000000, 0x5EED2u, random);
    ScalePairs pairs;
    for (auto _ : state) pairs.run(4, [&] { lookups(small); }, [&] { lookups(huge); });
    report_scale(state, pairs, 3.0);
    if (random) state.counters.erase("target");
    state.counters["small_ns"] = pairs.small_ns / kLookups;
    state.counters["huge_ns"] = pairs.huge_ns / kLookups;
    state.counters.erase("small_us");
    state.counters.erase("huge_us");
    for (Map* m : {&small, &huge}) {
        kiv_ctx_end_frame(m->ctx);
        kiv_ctx_destroy(m->ctx);
    }
}
BENCHMARK(BM_StateLookup)->ArgName("random")->Arg(0)->Arg(1)->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace
