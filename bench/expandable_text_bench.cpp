// Expandable text frame cost. The text keeps its lines broken at the clip's width and
// builds only the lines in view, so a frame reads the text once (its length and a
// comparison with the kept copy) and lays out what it shows:
// - clamped to three lines, 100 KB against 1 KB of the same prose, each timed in the
//   same iteration: `x_1k` (100 KB / 1 KB) near 1;
// - shown whole in a scroll box scrolled to the middle, 1 MB against 100 KB: both
//   build the lines of the same three window heights, so `x_100k` near 1 leaves only
//   the reading of ten times the bytes;
// - 100 KB clamped with the width changing every frame: what breaking the whole text
//   again costs, the work the kept lines save.
#include "kiv.h"

#include <string>

#include <benchmark/benchmark.h>

#include "thread_clock.h"

namespace {

std::string expandable_bench_prose(size_t bytes) {
    const std::string sentence = "The sync engine uploads files in parallel and keeps offline edits in a journal. ";
    std::string text;
    while (text.size() < bytes) text += sentence;
    text.resize(bytes);
    return text;
}

kiv_ctx* expandable_bench_window() {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 800, 600, 1.0f);
    return ctx;
}

void expandable_bench_clamped(kiv_ctx* ctx, const std::string& text) {
    kiv_ctx_begin_frame(ctx, 0.016f);
    kiv_expandable_text(ctx, "notes", text.c_str(), nullptr);
    kiv_ctx_end_frame(ctx);
}

// Every line shown: a clamp longer than the text.
void expandable_bench_whole(kiv_ctx* ctx, const std::string& text) {
    kiv_ctx_begin_frame(ctx, 0.016f);
    kiv_scroll_options box{};
    box.id = "page";
    box.width = kiv_size_spec{KIV_SIZE_GROW, 1.0f};
    box.height = kiv_size_spec{KIV_SIZE_GROW, 1.0f};
    kiv_scroll_begin(ctx, &box);
    kiv_expandable_text_options o{};
    o.lines = 1 << 30;
    kiv_expandable_text(ctx, "notes", text.c_str(), &o);
    kiv_scroll_end(ctx);
    kiv_ctx_end_frame(ctx);
}

// Times `frame` on two windows in each iteration; `ratio` is the first over the second.
// `settle` runs on each window once its text has been laid out.
template <typename Frame, typename Settle>
void expandable_bench_pair(benchmark::State& state, Frame frame, Settle settle, const std::string& a,
                           const std::string& b, const char* ratio) {
    kiv_ctx* ca = expandable_bench_window();
    kiv_ctx* cb = expandable_bench_window();
    for (int i = 0; i < 3; i++) {
        frame(ca, a);
        frame(cb, b);
    }
    settle(ca, a);
    settle(cb, b);
    double a_ns = 0, b_ns = 0;
    for (auto _ : state) {
        const double t0 = bench_thread_ns();
        frame(ca, a);
        const double t1 = bench_thread_ns();
        frame(cb, b);
        a_ns += t1 - t0;
        b_ns += bench_thread_ns() - t1;
        benchmark::DoNotOptimize(kiv_draw_data_get(ca)->vertex_count);
    }
    const double n = (double)state.iterations();
    state.counters["a_us"] = a_ns / n / 1000.0;
    state.counters["b_us"] = b_ns / n / 1000.0;
    if (b_ns > 0) state.counters[ratio] = a_ns / b_ns;
    kiv_ctx_destroy(ca);
    kiv_ctx_destroy(cb);
}

void BM_ExpandableTextClamped(benchmark::State& state) {
    expandable_bench_pair(
        state, expandable_bench_clamped, [](kiv_ctx*, const std::string&) {}, expandable_bench_prose(100 * 1024),
        expandable_bench_prose(1024), "x_1k");
}
BENCHMARK(BM_ExpandableTextClamped)->Unit(benchmark::kMicrosecond);

void BM_ExpandableTextWholeScrolled(benchmark::State& state) {
    // Scrolled to the middle of the text and settled there.
    auto middle = [](kiv_ctx* ctx, const std::string& text) {
        kiv_scroll_to(ctx, "page", kiv_state_rect(ctx, kiv_id_hash(ctx, "notes")).h / 2.0f);
        for (int i = 0; i < 120; i++) expandable_bench_whole(ctx, text);
    };
    expandable_bench_pair(state, expandable_bench_whole, middle, expandable_bench_prose(1024 * 1024),
                          expandable_bench_prose(100 * 1024), "x_100k");
}
BENCHMARK(BM_ExpandableTextWholeScrolled)->Unit(benchmark::kMicrosecond);

void BM_ExpandableTextRebreak(benchmark::State& state) {
    const std::string text = expandable_bench_prose(100 * 1024);
    kiv_ctx* ctx = expandable_bench_window();
    int32_t width = 800;
    for (auto _ : state) {
        width = width == 800 ? 799 : 800;
        kiv_ctx_set_display(ctx, width, 600, 1.0f);
        expandable_bench_clamped(ctx, text);
        benchmark::DoNotOptimize(kiv_draw_data_get(ctx)->vertex_count);
    }
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_ExpandableTextRebreak)->Unit(benchmark::kMicrosecond);

} // namespace
