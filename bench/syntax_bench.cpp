// The highlighter over a 10,000-line C file, line by line with the comment state
// carried down, beside the physical floor of the same run: one plain pass over the same
// bytes that finds the line ends and sums the bytes. Both report bytes per second, so
// the ratio of their times is the highlighter's cost per byte over a bare read. Then
// the same file as a code block in a frame, against its own floor.
#include "widgets/textviews/kiv_textviews.h"

#include "c_source.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kLines = 10000;

// Every line of the file ends in a line feed.
std::string c_file() { return c_source(kLines) + '\n'; }

void BM_TokenizeCFile(benchmark::State& state) {
    std::string text = c_file();
    kiv_syntax_lang lang;
    kiv_syntax_lang_init(&lang, "c");
    kiv_syntax_span spans[256];
    for (auto _ : state) {
        uint8_t comment = 0;
        int64_t total = 0;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            total += kiv_syntax_tokenize(&lang, 0, text.data() + start, (int32_t)(end - start), &comment, spans, 256);
            start = end + 1;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_TokenizeCFile);

// The floor: the same line split, and every byte read once.
void BM_ByteScanCFile(benchmark::State& state) {
    std::string text = c_file();
    for (auto _ : state) {
        int64_t total = 0;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            for (size_t i = start; i < end; i++) total += (uint8_t)text[i];
            benchmark::DoNotOptimize(total);
            start = end + 1;
        }
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_ByteScanCFile);

// One frame holding the same file as a code block with line numbers, a band and a
// header, in a scroll area of 400 px, beside the floor of the same frame: the same
// lines measured and drawn in the mono font by one callback, uncoloured and
// untokenized. Both report lines per second; the ratio of their times is what
// highlighting and the block's layout add over bare drawing of the text.
constexpr float kSize = 13.0f;

kiv_ctx* make_context() {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 1000, 700, 1);
    return ctx;
}

template <typename Body>
void run_frames(benchmark::State& state, kiv_ctx* ctx, Body body) {
    for (int warm = 0; warm < 3; warm++) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        body();
        kiv_ctx_end_frame(ctx);
    }
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        body();
        kiv_ctx_end_frame(ctx);
    }
    state.SetItemsProcessed((int64_t)state.iterations() * kLines);
}

void BM_CodeBlockFrame(benchmark::State& state) {
    const std::string text = c_file();
    kiv_ctx* ctx = make_context();
    kiv_code_block_options o{};
    o.lang = "c";
    o.title = "points.c";
    o.line_numbers = 1;
    o.highlight_from = 7;
    o.max_height = 400.0f;
    o.size = kSize;
    run_frames(state, ctx, [&] { kiv_code_block(ctx, "code", text.c_str(), &o); });
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_CodeBlockFrame)->Unit(benchmark::kMillisecond);

// The floor's callback: every line measured and drawn once, plain.
struct plain_lines {
    const std::string* text;
};

void draw_plain(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const std::string& text = *((const plain_lines*)data)->text;
    float y = item->y;
    float widest = 0.0f;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const int32_t n = (int32_t)(end - start);
        const float w = kiv_text_measure_mono(ctx, kSize, text.data() + start, n, 0);
        if (w > widest) widest = w;
        kiv_text_draw(ctx, KIV_FONT_MONO, kSize, item->x, y, 0xFF000000u, text.data() + start, n, 1);
        y += 1.6f * kSize;
        start = end + 1;
    }
    benchmark::DoNotOptimize(widest);
}

void BM_PlainLinesFrame(benchmark::State& state) {
    const std::string text = c_file();
    kiv_ctx* ctx = make_context();
    plain_lines lines = {&text};
    run_frames(state, ctx, [&] {
        const int32_t index = kiv_item_push_sized(ctx, kiv_id_hash(ctx, "plain"), kiv_size_spec{KIV_SIZE_GROW, 1.0f},
                                                  kiv_size_spec{KIV_SIZE_FIXED, 400.0f});
        kiv_item* it = kiv_item_at(ctx, index);
        it->flags |= KIV_ITEM_CLIP;
        it->draw = draw_plain;
        it->draw_data = &lines;
    });
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_PlainLinesFrame)->Unit(benchmark::kMillisecond);

} // namespace
