// Data grid frame cost per emitted row: one frame building, laying out and drawing a
// grid of 1,000 and of 1,000,000 rows scrolled to its middle row, four text cells a
// row. Only the window around the view is emitted, so the cost per emitted row stays
// the same at both sizes; with the checkbox column the header checkbox also reads the
// selection bytes (eight at a time), the one part that grows with the rows.
#include "kiv.h"
#include "widgets/data/kiv_data.h"

#include <stdio.h>

#include <vector>

#include <benchmark/benchmark.h>

namespace {

const kiv_grid_column kGridBenchColumns[] = {
    {"Name", 220, KIV_TEXT_START, 1, 0, 0, 0},
    {"Size", 110, KIV_TEXT_RIGHT, 1, 0, 2, 1},
    {"Kind", 120, KIV_TEXT_START, 0, 0, 1, 0},
    {"Owner", 140, KIV_TEXT_START, 0, 0, 3, 0},
};

struct GridBench {
    int32_t rows;
    std::vector<uint8_t> selected;
    kiv_grid_sort sort{0, 0};
    int32_t current = 0;
    kiv_grid_options o{};
    int32_t emitted = 0;
    char name[32], size[32];

    GridBench(int32_t n, bool checkboxes) : rows(n), selected((size_t)n, 0) {
        o.height = kiv_size_spec{KIV_SIZE_FIXED, 560.0f};
        o.striped = 1;
        o.sort = &sort;
        o.current = &current;
        if (checkboxes) o.selected = selected.data();
    }
    void frame(kiv_ctx* ctx) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        int32_t first = 0, end = 0;
        kiv_data_grid_begin_cols(ctx, "files", kGridBenchColumns, 4, rows, &first, &end, &o);
        for (int32_t r = first; r < end; r++) {
            kiv_data_grid_row(ctx, r);
            // Texts of one length at every size, so only the grid's own work differs.
            snprintf(name, sizeof name, "file %03d.txt", (int)(r % 1000));
            snprintf(size, sizeof size, "%d KB", (int)(r * 37 % 1000));
            kiv_data_grid_cell_text(ctx, name);
            kiv_data_grid_cell_text(ctx, size);
            kiv_data_grid_cell_text(ctx, "Text");
            kiv_data_grid_cell_text(ctx, "ops");
        }
        kiv_data_grid_end(ctx);
        kiv_ctx_end_frame(ctx);
        emitted = end - first;
    }
};

void BM_DataGridFrame(benchmark::State& state) {
    GridBench grid((int32_t)state.range(0), state.range(1) != 0);
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 900, 700, 1.0f);
    grid.frame(ctx);
    // The current row in the middle brings the body there; the scroll settles.
    grid.current = grid.rows / 2;
    for (int i = 0; i < 120; i++) grid.frame(ctx);
    for (auto _ : state) {
        grid.frame(ctx);
        benchmark::DoNotOptimize(kiv_draw_data_get(ctx)->vertex_count);
    }
    state.counters["emitted rows"] = grid.emitted;
    state.counters["s per emitted row"] = benchmark::Counter((double)grid.emitted * (double)state.iterations(),
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_DataGridFrame)
    ->ArgNames({"rows", "checkboxes"})
    ->Args({1000, 0})
    ->Args({1000000, 0})
    ->Args({1000, 1})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMicrosecond);

} // namespace
