// A frame of the diff view over two C files of 100 and 10,000 lines (one line in
// fifty edited) scrolled to the middle hunk, against the comparison the view caches;
// and a frame of the JSON view over a 2 MB text, all open, against a frame over a
// 10 KB one showing the same rows, each timed in the same iteration: the caller may
// change the text in place, so a frame reads it (its length and a compare against the
// kept copy) and `x_pass` is the large frame's extra time over one plain pass over the
// text (strlen), target 2 beside it; the parse, now paid only when the text changes,
// against the bare parse of 1 MB.
#include "kiv.h"
#include "widgets/textviews/kiv_textviews.h"

#include "c_source.h"
#include "thread_clock.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <string.h>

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

// `bytes` of records in one array, every container open.
std::string json_of(size_t bytes) {
    std::string text = "{\"items\": [\n";
    for (int i = 0; text.size() < bytes; i++) {
        if (i) text += ",\n";
        text += "  {\"id\": " + std::to_string(i) + ", \"name\": \"item " + std::to_string(i) +
                " caf\\u00e9\", \"tags\": [\"a\", \"b\"], \"active\": " + (i % 2 ? "true" : "false") + "}";
    }
    return text + "\n]}\n";
}
std::string json_megabyte() { return json_of(1000000); }

struct JsonScene {
    kiv_ctx* ctx;
    std::string text;
    kiv_json_view_options o{};
    int valid = 0;
    explicit JsonScene(size_t bytes) : ctx(kiv_ctx_create(nullptr)), text(json_of(bytes)) {
        kiv_ctx_set_display(ctx, kWidth, kHeight, 1.0f);
        o.max_nodes = 2000000000;
        o.max_height = 700.0f;
        o.expand_depth = 64;
        for (int i = 0; i < 3; i++) frame();
    }
    ~JsonScene() { kiv_ctx_destroy(ctx); }
    void frame() {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        valid = kiv_json_view(ctx, "bench", text.c_str(), &o);
        kiv_ctx_end_frame(ctx);
    }
};

void BM_JsonViewFrame(benchmark::State& state) {
    JsonScene large(2000000), small(10000);
    double large_ns = 0, small_ns = 0, pass_ns = 0;
    for (auto _ : state) {
        const double a = bench_thread_ns();
        large.frame();
        const double b = bench_thread_ns();
        small.frame();
        const double c = bench_thread_ns();
        benchmark::DoNotOptimize(strlen(large.text.c_str()));
        large_ns += b - a;
        small_ns += c - b;
        pass_ns += bench_thread_ns() - c;
    }
    if (!large.valid || !small.valid) state.SkipWithError("invalid");
    const double n = (double)state.iterations();
    state.counters["large_us"] = large_ns / n / 1000.0;
    state.counters["small_us"] = small_ns / n / 1000.0;
    state.counters["pass_us"] = pass_ns / n / 1000.0;
    if (pass_ns > 0) state.counters["x_pass"] = (large_ns - small_ns) / pass_ns;
    state.counters["x_pass_target"] = 2.0;
}
BENCHMARK(BM_JsonViewFrame)->Unit(benchmark::kMicrosecond);

// What a change of the text costs: a frame that parses it again.
void BM_JsonViewChangedMegabyte(benchmark::State& state) {
    JsonScene scene(1000000);
    const size_t digit = scene.text.find("item ", scene.text.size() / 2) + 5; // inside a string: any digit will do
    for (auto _ : state) {
        scene.text[digit] = (char)('0' + (scene.text[digit] - '0' + 1) % 10);
        scene.frame();
    }
    if (!scene.valid) state.SkipWithError("invalid");
    state.SetBytesProcessed(state.iterations() * (int64_t)scene.text.size());
}
BENCHMARK(BM_JsonViewChangedMegabyte)->Unit(benchmark::kMillisecond);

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
