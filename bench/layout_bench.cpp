// One frame of layout work: pushing items, solving and walking them, for an
// interface of nested rows, columns and wrapping grids. Reported per item.
#include "kiv.h"

#include <benchmark/benchmark.h>

namespace {

kiv_size_spec fit() { return kiv_size_spec{KIV_SIZE_FIT, 0}; }
kiv_size_spec grow() { return kiv_size_spec{KIV_SIZE_GROW, 1}; }
kiv_size_spec fixed(float v) { return kiv_size_spec{KIV_SIZE_FIXED, v}; }

int32_t open(kiv_ctx* ctx, int32_t dir, kiv_size_spec w, kiv_size_spec h, int32_t* pushed) {
    int32_t i = kiv_item_push_anon_sized(ctx, w, h);
    kiv_item* it = kiv_item_at(ctx, i);
    it->dir = (uint8_t)dir;
    it->gap = 4;
    it->pad_top = it->pad_right = it->pad_bottom = it->pad_left = 6;
    kiv_item_parent_push(ctx, i);
    ++*pushed;
    return i;
}

// Blocks of about a hundred items: a row of three columns of labelled cells, a
// wrapping row of chips and a grid of cards, until n items are pushed. Returns the
// number of items.
int32_t build(kiv_ctx* ctx, int32_t n) {
    int32_t pushed = 1; // the root
    int32_t outer = open(ctx, KIV_COLUMN, grow(), grow(), &pushed);
    kiv_item_at(ctx, outer)->flags |= KIV_ITEM_CLIP;
    while (pushed < n) {
        open(ctx, KIV_ROW, grow(), fit(), &pushed);
        for (int c = 0; c < 3; c++) {
            open(ctx, KIV_COLUMN, grow(), fit(), &pushed);
            for (int k = 0; k < 8; k++) {
                int32_t cell = kiv_item_push_sized(ctx, (uint32_t)(pushed * 2654435761u) | 1u, grow(), fixed(22));
                kiv_item_at(ctx, cell)->flags |= KIV_ITEM_HIT;
                kiv_item_text(ctx, "label", KIV_FONT_REGULAR, 13, 0xFF202020u, 0);
                pushed += 2;
            }
            kiv_item_parent_pop(ctx);
        }
        kiv_item_parent_pop(ctx);
        int32_t chips = open(ctx, KIV_ROW, grow(), fit(), &pushed);
        kiv_item_at(ctx, chips)->flags |= KIV_ITEM_WRAP;
        for (int k = 0; k < 16; k++) {
            kiv_item_push_anon_sized(ctx, fixed(40.0f + (float)(k % 5) * 12.0f), fixed(24));
            pushed++;
        }
        kiv_item_parent_pop(ctx);
        int32_t grid = open(ctx, KIV_GRID, grow(), fit(), &pushed);
        kiv_item_at(ctx, grid)->min_column_width = 120;
        for (int k = 0; k < 12; k++) {
            open(ctx, KIV_COLUMN, fit(), fit(), &pushed);
            kiv_item_text(ctx, "card title", KIV_FONT_MEDIUM, 14, 0xFF101010u, 0);
            kiv_item_text(ctx, "a longer body text that wraps", KIV_FONT_REGULAR, 12, 0xFF404040u, 1);
            pushed += 2;
            kiv_item_parent_pop(ctx);
        }
        kiv_item_parent_pop(ctx);
    }
    kiv_item_parent_pop(ctx);
    return pushed;
}

void BM_LayoutFrame(benchmark::State& state) {
    const int32_t n = (int32_t)state.range(0);
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 1280, 800, 1);
    int32_t items = 0;
    // Warm-up frames grow the item array, the arena and the draw list once.
    for (int warm = 0; warm < 3; warm++) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        items = build(ctx, n);
        kiv_ctx_end_frame(ctx);
    }
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        build(ctx, n);
        kiv_ctx_end_frame(ctx);
    }
    state.counters["items"] = (double)items;
    state.counters["time_per_item"] =
        benchmark::Counter((double)items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_LayoutFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
