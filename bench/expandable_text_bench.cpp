// A clamped expandable text per frame, 1 KB against 100 KB of the same prose: the
// text counts its lines at the clip's width every frame, so the frame costs what the
// paragraph holds; the ratio of the two rows is that cost's growth.
#include "kiv.h"

#include <string>

#include <benchmark/benchmark.h>

namespace {

std::string expandable_bench_prose(size_t bytes) {
    const std::string sentence = "The sync engine uploads files in parallel and keeps offline edits in a journal. ";
    std::string text;
    while (text.size() < bytes) text += sentence;
    text.resize(bytes);
    return text;
}

void BM_ExpandableTextFrame(benchmark::State& state) {
    const std::string text = expandable_bench_prose((size_t)state.range(0));
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 800, 600, 1.0f);
    auto frame = [&] {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_expandable_text(ctx, "notes", text.c_str(), nullptr);
        kiv_ctx_end_frame(ctx);
    };
    for (int i = 0; i < 3; i++) frame();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(kiv_draw_data_get(ctx)->vertex_count);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * state.range(0));
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_ExpandableTextFrame)->Arg(1024)->Arg(100 * 1024)->Unit(benchmark::kMicrosecond);

} // namespace
