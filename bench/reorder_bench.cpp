// Reorder list frame cost while a row is dragged, per row, against its peer: the same
// rows built as plain bordered boxes with the same grip glyph and label, no list
// around them. Each
// frame builds, lays out and draws the whole list; the pointer moves a pixel a frame,
// so the drag's target is found again and the passed rows' slides keep moving.
#include "kiv.h"
#include "widgets/kit.h"

#include <stdio.h>

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t kMaxRows = 256;

struct ReorderNames {
    char text[kMaxRows][24];
    ReorderNames() {
        for (int32_t i = 0; i < kMaxRows; i++) snprintf(text[i], sizeof text[i], "Task number %d", (int)i);
    }
};

const ReorderNames& reorder_names() {
    static const ReorderNames names;
    return names;
}

void build_reorder(kiv_ctx* ctx, uint32_t* keys, int32_t rows) {
    kiv_reorder_begin(ctx, "bench-list", keys, rows);
    for (int32_t i = 0; i < rows; i++) {
        kiv_reorder_item_begin(ctx, i);
        kiv_label(ctx, reorder_names().text[keys[i]]);
        kiv_reorder_item_end(ctx);
    }
    kiv_reorder_end(ctx);
}

void build_plain(kiv_ctx* ctx, const uint32_t* keys, int32_t rows) {
    kiv_box_options list{};
    list.gap = 6;
    list.width = kiv_size_spec{KIV_SIZE_GROW, 1};
    kiv_column_begin(ctx, &list);
    kiv_box_options row{};
    row.pad_top = row.pad_bottom = 10;
    row.pad_left = 8;
    row.pad_right = 14;
    row.gap = 10;
    row.border = 1;
    row.radius = 6;
    row.bg = KIV_COLOR_TOKEN(KIV_PAL_SURFACE);
    row.border_color = KIV_COLOR_TOKEN(KIV_PAL_BORDER);
    for (int32_t i = 0; i < rows; i++) {
        kiv_row_begin(ctx, &row);
        kiv_icon(ctx, "\xEE\x83\xAB", 16, KIV_COLOR_TOKEN(KIV_PAL_TEXT_MUTED));
        kiv_label(ctx, reorder_names().text[keys[i]]);
        kiv_container_end(ctx);
    }
    kiv_container_end(ctx);
}

void reorder_frame(kiv_ctx* ctx, uint32_t* keys, int32_t rows, bool reorder) {
    kiv_ctx_begin_frame(ctx, 0.016f);
    if (reorder)
        build_reorder(ctx, keys, rows);
    else
        build_plain(ctx, keys, rows);
    kiv_ctx_end_frame(ctx);
}

void run_rows(benchmark::State& state, bool reorder) {
    const int32_t rows = (int32_t)state.range(0);
    uint32_t keys[kMaxRows];
    for (int32_t i = 0; i < kMaxRows; i++) keys[i] = (uint32_t)i;
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 800, 50.0f * (float)rows + 100.0f, 1.0f);
    for (int i = 0; i < 3; i++) reorder_frame(ctx, keys, rows, reorder);
    // Press on the first row and drag it a quarter of the way down.
    kiv_input_mouse_move(ctx, 100, 20);
    reorder_frame(ctx, keys, rows, reorder);
    kiv_input_mouse_button(ctx, 0, 1);
    reorder_frame(ctx, keys, rows, reorder);
    float y = 20.0f + 45.0f * (float)rows / 4.0f;
    kiv_input_mouse_move(ctx, 100, y);
    for (int i = 0; i < 3; i++) reorder_frame(ctx, keys, rows, reorder);
    if (reorder && kiv_kit_active(ctx) == 0) state.SkipWithError("the row was not lifted");
    float step = 1.0f;
    for (auto _ : state) {
        y += step;
        step = -step;
        kiv_input_mouse_move(ctx, 100, y);
        reorder_frame(ctx, keys, rows, reorder);
        benchmark::DoNotOptimize(kiv_draw_data_get(ctx)->vertex_count);
    }
    state.counters["per_row"] =
        benchmark::Counter((double)rows * (double)state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    kiv_ctx_destroy(ctx);
}

void BM_ReorderDragging(benchmark::State& state) { run_rows(state, true); }
void BM_PlainRows(benchmark::State& state) { run_rows(state, false); }
BENCHMARK(BM_ReorderDragging)->Arg(32)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainRows)->Arg(32)->Arg(256)->Unit(benchmark::kMicrosecond);

} // namespace
