// The emoji picker: the filter over the whole built-in table for a typed query, and a
// whole picker frame (items, layout, draw) on the COLR font tools/setup.sh installs,
// with its glyphs already in the cache.
#include "kiv.h"
#include "text/emoji_fonts.h"
#include "text/internal.h"
#include "widgets/pickers/internal.h"
#include "widgets/pickers/kiv_pickers.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

uint64_t texture_create(void*, int32_t, int32_t, int32_t, const void*) { return 1; }
void texture_update(void*, uint64_t, int32_t, int32_t, int32_t, int32_t, const void*, int32_t) {}
void texture_destroy(void*, uint64_t) {}

kiv_ctx* context() {
    kiv_ctx_options o;
    memset(&o, 0, sizeof o);
    o.texture_ops = {nullptr, texture_create, texture_update, texture_destroy};
    kiv_ctx* ctx = kiv_ctx_create(&o);
    kiv_ctx_set_display(ctx, 1280, 800, 1.0f);
    return ctx;
}

// Every entry of the table counts as drawable: no font is tested against.
void BM_FilterTypedQuery(benchmark::State& state, const char* query) {
    kiv_ctx* ctx = context();
    kiv_emoji_font* emoji = kiv_emoji_state(ctx);
    if (!kiv_emoji_table_prepare(ctx, emoji)) {
        state.SkipWithError("the table did not unpack");
        kiv_ctx_destroy(ctx);
        return;
    }
    kiv_emoji_picker_state st;
    memset(&st, 0, sizeof st);
    kiv_emoji_recent recent;
    kiv_emoji_recent_read("", 1, &recent);
    strcpy(st.query, query);
    for (auto _ : state) {
        kiv_emoji_filter_build(ctx, &st, emoji, &recent);
        benchmark::DoNotOptimize(st.filter_count);
    }
    state.counters["matches"] = st.filter_count;
    kiv_emoji_picker_state_free(ctx, &st);
    kiv_ctx_destroy(ctx);
}
BENCHMARK_CAPTURE(BM_FilterTypedQuery, one_letter, "s");
BENCHMARK_CAPTURE(BM_FilterTypedQuery, word, "smiling");
BENCHMARK_CAPTURE(BM_FilterTypedQuery, two_words, "face cat");
BENCHMARK_CAPTURE(BM_FilterTypedQuery, all_groups, "");

void BM_PickerFrame(benchmark::State& state) {
    const std::string path = kivtest::real_font("twemoji");
    if (path.empty()) {
        state.SkipWithError("the emoji font is not installed: run tools/setup.sh");
        return;
    }
    kiv_ctx* ctx = context();
    if (!kiv_emoji_font_open(ctx, path.c_str())) {
        state.SkipWithError("the emoji font did not open");
        kiv_ctx_destroy(ctx);
        return;
    }
    auto frame = [ctx] {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        kiv_emoji_picker(ctx, "emoji", nullptr);
        kiv_ctx_end_frame(ctx);
    };
    // Fill the cache with the visible glyphs (twelve renderings a frame).
    for (int i = 0; i < 60; i++) frame();
    for (auto _ : state) frame();
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_PickerFrame);

} // namespace
