// Measuring, breaking and drawing a paragraph of mixed text (ASCII, accented Latin,
// arrows, an icon, digits), per glyph; drawing with a warm glyph cache and with a
// cold one that rasterises every glyph again.
#include "kiv.h"
#include "text/internal.h"

#include <benchmark/benchmark.h>

namespace {

constexpr const char* kParagraph =
    "Caf\xC3\xA9 r\xC3\xA9sum\xC3\xA9: 1,234.56 \xE2\x82\xAC \xE2\x86\x92 Total \xE2\x80\x94 "
    "AVATAR Wave \xEE\x81\xAE the quick brown fox jumps over the lazy dog. "
    "Na\xC3\xAFve co\xC3\xB6perate \xE2\x80\x9Cquoted\xE2\x80\x9D text, 42 items \xE2\x9C\x93 done.";

int64_t glyphs(kiv_ctx* ctx) {
    kiv_glyph_iter it;
    kiv_glyph_iter_init(&it, ctx, 0, 14, 0, kParagraph, (int32_t)strlen(kParagraph));
    int64_t n = 0;
    while (kiv_glyph_next(&it)) n++;
    return n;
}

void BM_TextMeasureParagraph(benchmark::State& state) {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(kiv_text_measure(ctx, KIV_FONT_REGULAR, 14, kParagraph, -1, 0));
    state.SetItemsProcessed(state.iterations() * glyphs(ctx));
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_TextMeasureParagraph);

void BM_TextWrapParagraph(benchmark::State& state) {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_text_line lines[16];
    int32_t n = (int32_t)strlen(kParagraph);
    for (auto _ : state)
        benchmark::DoNotOptimize(kiv_text_wrap_balanced(ctx, KIV_FONT_REGULAR, 14, kParagraph, n, 240, lines, 16));
    state.SetItemsProcessed(state.iterations() * glyphs(ctx));
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_TextWrapParagraph);

// The cache forgets every entry; the atlas keeps its size.
void forget_glyphs(kiv_ctx* ctx) {
    kiv_glyph_atlas* a = &ctx->text.atlas;
    a->count = 0;
    for (int32_t& b : a->buckets) b = -1;
    a->cursor_x = a->cursor_y = 1;
    a->row_height = 0;
    a->generation++; // places of glyphs copied out of the cache are stale now
}

void draw_paragraph(benchmark::State& state, bool cold) {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
    for (auto _ : state) {
        if (cold) forget_glyphs(ctx);
        kiv_draw_reset(ctx);
        kiv_text_draw_n(ctx, KIV_FONT_REGULAR, 14, 10.3f, 20, 0xFFFFFFFFu, kParagraph, -1, 0);
    }
    state.SetItemsProcessed(state.iterations() * glyphs(ctx));
    kiv_ctx_end_frame(ctx);
    kiv_ctx_destroy(ctx);
}

void BM_TextDrawParagraphWarm(benchmark::State& state) { draw_paragraph(state, false); }
BENCHMARK(BM_TextDrawParagraphWarm);

void BM_TextDrawParagraphCold(benchmark::State& state) { draw_paragraph(state, true); }
BENCHMARK(BM_TextDrawParagraphCold);

} // namespace
