// A frame of the diff view over two C files of 100 and 10,000 lines (one line in
// fifty edited) scrolled to the middle hunk, against the comparison the view caches;
// and a frame of the JSON view over a 1 MB text against the bare parse of the same
// text, its floor: the view parses anew every frame.
#include "kiv.h"
#include "widgets/textviews/kiv_textviews.h"

#include "c_source.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <string>
#include <vector>

namespace {

constexpr float kWidth = 1200.0f, kHeight = 800.0f;

struct DiffScene {
    kiv_ctx* ctx;
    std::string old_text, new_text;
    int32_t current = -1;
    kiv_diff_view_options options{};
    kiv_diff_view_result result{};

    explicit DiffScene(int32_t lines) : ctx(kiv_ctx_create(nullptr)) {
        kiv_ctx_set_display(ctx, kWidth, kHeight, 1.0f);
        old_text = c_source(lines);
        new_text = old_text;
        // One line in fifty gains a word.
        size_t at = 0;
        for (int32_t line = 0; at < new_text.size(); line++) {
            const size_t end = new_text.find('\n', at);
            if (end == std::string::npos) break;
            if (line % 50 == 25) new_text.insert(end, " /* edited */");
            at = new_text.find('\n', at) + 1;
        }
        options.language = "c";
        options.height = 700.0f;
        options.current_hunk = &current;
        frames(3);
        current = result.hunk_count / 2;
        frames(4);
    }
    ~DiffScene() { kiv_ctx_destroy(ctx); }
    void frame() {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        result = kiv_diff_view(ctx, "bench", old_text.c_str(), new_text.c_str(), &options);
        kiv_ctx_end_frame(ctx);
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
};

void BM_DiffViewFrame(benchmark::State& state) {
    DiffScene scene((int32_t)state.range(0));
    for (auto _ : state) scene.frame();
    state.counters["hunks"] = scene.result.hunk_count;
    state.counters["current"] = scene.result.current_hunk;
}
BENCHMARK(BM_DiffViewFrame)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_DiffCompare(benchmark::State& state) {
    DiffScene scene((int32_t)state.range(0));
    kiv_diff_engine engine = {};
    kiv_allocator hooks = {};
    hooks.malloc_fn = [](size_t size, void*) { return malloc(size); };
    hooks.realloc_fn = [](void* p, size_t size, void*) { return realloc(p, size); };
    hooks.free_fn = [](void* p, void*) { free(p); };
    engine.allocator = &hooks;
    for (auto _ : state)
        benchmark::DoNotOptimize(kiv_diff_lines(&engine, scene.old_text.data(), scene.old_text.size(),
                                                scene.new_text.data(), scene.new_text.size(), 0, 1));
    kiv_diff_reset(&engine);
}
BENCHMARK(BM_DiffCompare)->Arg(10000)->Unit(benchmark::kMicrosecond);

std::string json_megabyte() {
    std::string text = "{\"items\": [\n";
    for (int i = 0; text.size() < 1000000; i++) {
        if (i) text += ",\n";
        text += "  {\"id\": " + std::to_string(i) + ", \"name\": \"item " + std::to_string(i) +
                " caf\\u00e9\", \"tags\": [\"a\", \"b\"], \"active\": " + (i % 2 ? "true" : "false") + "}";
    }
    return text + "\n]}\n";
}

void BM_JsonViewFrameMegabyte(benchmark::State& state) {
    const std::string text = json_megabyte();
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, kWidth, kHeight, 1.0f);
    kiv_json_view_options o{};
    o.max_nodes = 2000000000;
    o.max_height = 700.0f;
    int valid = 0;
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        valid = kiv_json_view(ctx, "bench", text.c_str(), &o);
        kiv_ctx_end_frame(ctx);
    }
    if (!valid) state.SkipWithError("invalid");
    state.SetBytesProcessed(state.iterations() * (int64_t)text.size());
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_JsonViewFrameMegabyte)->Unit(benchmark::kMillisecond);

void BM_JsonParseFloorMegabyte(benchmark::State& state) {
    const std::string text = json_megabyte();
    std::vector<kiv_json_node> nodes(text.size() + 1);
    kiv_json_parser parser;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            kiv_json_parse_document(&parser, text.data(), (int32_t)text.size(), nodes.data(), (int32_t)nodes.size()));
    state.SetBytesProcessed(state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_JsonParseFloorMegabyte)->Unit(benchmark::kMillisecond);

} // namespace
