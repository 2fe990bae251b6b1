// The treemap's squarified layout costs the same per item at 1,000 and 10,000 items:
// each item joins one row once and is tested once more when its row closes. The
// floor lays the same items out as one strip (a share and a rectangle each, the least
// a layout can do); a whole frame of the widget adds the sort, the hit test and the
// tiles drawn.
#include "kiv.h"
#include "widgets/data/kiv_data.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct tree_items {
    std::vector<kiv_chart_item> items;
    std::vector<int32_t> order;
    float total = 0.0f;
    explicit tree_items(int32_t n) {
        // A long tail, as file sizes have: value 1 / (i + 1), already largest first.
        for (int32_t i = 0; i < n; i++) {
            items.push_back(kiv_chart_item{"item", 1.0f / (float)(i + 1), 0});
            order.push_back(i);
            total += items.back().value;
        }
    }
};

kiv_ctx* make_tree_ctx() {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 1600, 900, 1.0f);
    return ctx;
}

void BM_Squarify(benchmark::State& state) {
    const tree_items t((int32_t)state.range(0));
    kiv_ctx* ctx = make_tree_ctx();
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        benchmark::DoNotOptimize(kiv_treemap_squarify(ctx, kiv_treemap_rect{0, 0, 1200, 800}, t.items.data(),
                                                      t.order.data(), (int32_t)t.items.size(), t.total));
        kiv_ctx_end_frame(ctx);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    kiv_ctx_destroy(ctx);
}

// The floor: one strip of the same shares into an arena array.
void BM_StripFloor(benchmark::State& state) {
    const tree_items t((int32_t)state.range(0));
    kiv_ctx* ctx = make_tree_ctx();
    const int32_t n = (int32_t)t.items.size();
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_treemap_rect* out = (kiv_treemap_rect*)kiv_arena_alloc(ctx, (uint64_t)n * sizeof(kiv_treemap_rect));
        float x = 0.0f;
        for (int32_t i = 0; i < n; i++) {
            const float w = t.items[(size_t)t.order[(size_t)i]].value / t.total * 1200.0f;
            out[i] = kiv_treemap_rect{x, 0.0f, w, 800.0f};
            x += w;
        }
        benchmark::DoNotOptimize(out);
        kiv_ctx_end_frame(ctx);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    kiv_ctx_destroy(ctx);
}

// A whole frame of the widget under the pointer: copy, sort, hit test, tiles drawn.
void BM_TreemapFrame(benchmark::State& state) {
    const tree_items t((int32_t)state.range(0));
    kiv_ctx* ctx = make_tree_ctx();
    kiv_treemap_options o{};
    o.height = 800;
    kiv_input_mouse_move(ctx, 600, 400);
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_treemap(ctx, "bench", t.items.data(), (int32_t)t.items.size(), &o);
        kiv_ctx_end_frame(ctx);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    kiv_ctx_destroy(ctx);
}

} // namespace

BENCHMARK(BM_Squarify)->Arg(1000)->Arg(10000);
BENCHMARK(BM_StripFloor)->Arg(1000)->Arg(10000);
BENCHMARK(BM_TreemapFrame)->Arg(1000)->Arg(10000);
