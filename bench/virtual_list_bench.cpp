// Virtual list frame cost: a frame over 100,000 rows of 36 px, scrolled to the
// middle, against a frame of a plain scroll column of 40 such rows, each timed in the
// same iteration. A 1200-px window shows 34 rows of the list, which builds those and
// two beyond each end, so the two frames build about as many rows: the `x_column`
// counter (list / column) near 1 says the list costs what it shows, not what it holds.
#include "kiv.h"
#include "widgets/basic/kiv_containers.h"
#include "widgets/navigation/kiv_navigation.h"

#include <stdio.h>

#include <benchmark/benchmark.h>

#include "thread_clock.h"

namespace {

constexpr int32_t kListRows = 100000;
constexpr int32_t kColumnRows = 40;
constexpr float kRowHeight = 36.0f;

void row(kiv_ctx* ctx, int32_t index) {
    char text[32];
    snprintf(text, sizeof text, "Row %d", (int)index);
    kiv_box_options o{};
    o.height = kiv_size_spec{KIV_SIZE_FIXED, kRowHeight};
    o.width = kiv_size_spec{KIV_SIZE_GROW, 1.0f};
    o.pad = 8;
    kiv_row_begin(ctx, &o);
    kiv_text(ctx, text, nullptr);
    kiv_container_end(ctx);
}

void list_frame(kiv_ctx* ctx) {
    kiv_ctx_begin_frame(ctx, 0.016f);
    int32_t first = 0, last = 0;
    kiv_virtual_list_begin(ctx, "rows", kListRows, kRowHeight, kiv_size_spec{}, &first, &last);
    for (int32_t i = first; i < last; i++) row(ctx, i);
    kiv_virtual_list_end(ctx);
    kiv_ctx_end_frame(ctx);
}

void column_frame(kiv_ctx* ctx) {
    kiv_ctx_begin_frame(ctx, 0.016f);
    kiv_scroll_options box{};
    box.id = "column";
    box.width = kiv_size_spec{KIV_SIZE_GROW, 1.0f};
    kiv_scroll_begin(ctx, &box);
    for (int32_t i = 0; i < kColumnRows; i++) row(ctx, i);
    kiv_scroll_end(ctx);
    kiv_ctx_end_frame(ctx);
}

kiv_ctx* window() {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 800, 1200, 1.0f);
    return ctx;
}

void BM_VirtualListFrame(benchmark::State& state) {
    kiv_ctx* list = window();
    kiv_ctx* column = window();
    list_frame(list);
    kiv_scroll_to(list, "rows", kRowHeight * kListRows / 2);
    for (int i = 0; i < 120; i++) list_frame(list); // scrolled there and settled
    for (int i = 0; i < 2; i++) column_frame(column);
    double list_ns = 0, column_ns = 0;
    for (auto _ : state) {
        const double a = bench_thread_ns();
        list_frame(list);
        const double b = bench_thread_ns();
        column_frame(column);
        list_ns += b - a;
        column_ns += bench_thread_ns() - b;
        benchmark::DoNotOptimize(kiv_draw_data_get(list)->vertex_count);
    }
    const double n = (double)state.iterations();
    state.counters["list_us"] = list_ns / n / 1000.0;
    state.counters["column_us"] = column_ns / n / 1000.0;
    if (column_ns > 0) state.counters["x_column"] = list_ns / column_ns;
    kiv_ctx_destroy(list);
    kiv_ctx_destroy(column);
}
BENCHMARK(BM_VirtualListFrame)->Unit(benchmark::kMicrosecond);

} // namespace
