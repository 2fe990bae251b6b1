// Table frame cost: one frame building, laying out and drawing a striped, selectable
// table of 10,000 rows (100 open group rows of 99 rows each, three text cells a row)
// with a body height, against the same texts laid out as plain row boxes in a scroll
// box: the difference is what the table's rows, cells, dividers and stripes cost.
#include "kiv.h"
#include "widgets/data/kiv_data.h"

#include <stdio.h>

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t kGroups = 100;
constexpr int32_t kRows = 99; // per group: 100 x (1 + 99) = 10,000 rows

struct Names {
    char groups[kGroups][16];
    char names[kRows][16];
    char sizes[kRows][16];
    Names() {
        for (int32_t i = 0; i < kGroups; i++) snprintf(groups[i], sizeof groups[i], "group %d", (int)i);
        for (int32_t i = 0; i < kRows; i++) {
            snprintf(names[i], sizeof names[i], "file %d.txt", (int)i);
            snprintf(sizes[i], sizeof sizes[i], "%d KB", (int)(i * 37 % 1000));
        }
    }
};

const kiv_table_column kColumns[] = {
    {"Name", {KIV_SIZE_GROW, 2}, KIV_TEXT_START, 0, 0},
    {"Size", {KIV_SIZE_FIXED, 90}, KIV_TEXT_RIGHT, 0, 0},
    {"Kind", {KIV_SIZE_FIXED, 90}, KIV_TEXT_START, 0, 0},
};

void build_table(kiv_ctx* ctx, const Names& n, uint8_t* open) {
    kiv_table_options o{};
    o.height = kiv_size_spec{KIV_SIZE_FIXED, 500.0f};
    o.striped = 1;
    o.selectable = 1;
    kiv_table_begin(ctx, "files", kColumns, 3, &o);
    for (int32_t g = 0; g < kGroups; g++) {
        kiv_table_group_row(ctx, &open[g], nullptr);
        kiv_table_cell_text(ctx, n.groups[g]);
        if (!open[g]) continue;
        for (int32_t i = 0; i < kRows; i++) {
            kiv_table_row(ctx, i == 7);
            kiv_table_cell_text(ctx, n.names[i]);
            kiv_table_cell_text(ctx, n.sizes[i]);
            kiv_table_cell_text(ctx, "Text");
        }
    }
    kiv_table_end(ctx);
}

// The same texts, a row box of three fixed cells per row.
void build_plain(kiv_ctx* ctx, const Names& n, uint8_t*) {
    kiv_scroll_options box{};
    box.id = "files";
    box.width = kiv_size_spec{KIV_SIZE_GROW, 1.0f};
    box.height = kiv_size_spec{KIV_SIZE_FIXED, 500.0f};
    kiv_scroll_begin(ctx, &box);
    kiv_box_options row{};
    row.dir = KIV_ROW;
    row.height = kiv_size_spec{KIV_SIZE_FIXED, 44.0f};
    row.width = kiv_size_spec{KIV_SIZE_GROW, 1.0f};
    for (int32_t g = 0; g < kGroups; g++) {
        kiv_row_begin(ctx, &row);
        kiv_text(ctx, n.groups[g], nullptr);
        kiv_container_end(ctx);
        for (int32_t i = 0; i < kRows; i++) {
            kiv_row_begin(ctx, &row);
            kiv_text(ctx, n.names[i], nullptr);
            kiv_text(ctx, n.sizes[i], nullptr);
            kiv_text(ctx, "Text", nullptr);
            kiv_container_end(ctx);
        }
    }
    kiv_scroll_end(ctx);
}

void run(benchmark::State& state, void (*build)(kiv_ctx*, const Names&, uint8_t*)) {
    static const Names names;
    uint8_t open[kGroups];
    for (uint8_t& o : open) o = 1;
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 800, 600, 1.0f);
    for (int i = 0; i < 2; i++) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        build(ctx, names, open);
        kiv_ctx_end_frame(ctx);
    }
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        build(ctx, names, open);
        kiv_ctx_end_frame(ctx);
        benchmark::DoNotOptimize(kiv_draw_data_get(ctx)->vertex_count);
    }
    state.counters["rows/s"] = benchmark::Counter((double)(kGroups * (1 + kRows)) * (double)state.iterations(),
                                                  benchmark::Counter::kIsRate);
    kiv_ctx_destroy(ctx);
}

void BM_TableFrame(benchmark::State& state) { run(state, build_table); }
void BM_PlainRowsFrame(benchmark::State& state) { run(state, build_plain); }
BENCHMARK(BM_TableFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRowsFrame)->Unit(benchmark::kMillisecond);

} // namespace
