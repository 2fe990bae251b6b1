// Colour emoji: shaping joined sequences through a real font's GSUB, and a frame of 200
// emoji already in the cache (textured quads only), for the COLR font (Twemoji) and
// the CBDT font (Noto) that tools/setup.sh installs.
#include "kiv.h"
#include "text/emoji_fonts.h"
#include "text/internal.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const char* const kJoined[] = {
    "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xE2\x80\x8D\xF0\x9F\x91\xA6", // family of four
    "\xF0\x9F\x91\xA9\xE2\x80\x8D\xE2\x9D\xA4\xEF\xB8\x8F\xE2\x80\x8D\xF0\x9F\x91\xA8",                     // couple with heart
    "\xF0\x9F\x91\xA9\xF0\x9F\x8F\xBD\xE2\x80\x8D\xF0\x9F\x92\xBB",                                         // technologist, skin tone
    "\xF0\x9F\x8F\xB3\xEF\xB8\x8F\xE2\x80\x8D\xF0\x9F\x8C\x88",                                             // rainbow flag
    "\xF0\x9F\x8F\x83\xE2\x80\x8D\xE2\x99\x80\xEF\xB8\x8F",                                                 // woman running
    "\xF0\x9F\x91\x81\xEF\xB8\x8F\xE2\x80\x8D\xF0\x9F\x97\xA8\xEF\xB8\x8F",                                 // eye in speech bubble
    "\xF0\x9F\xA7\x91\xF0\x9F\x8F\xBB\xE2\x80\x8D\xF0\x9F\xA4\x9D\xE2\x80\x8D\xF0\x9F\xA7\x91\xF0\x9F\x8F\xBF", // people holding hands
    "\xF0\x9F\x90\xBB\xE2\x80\x8D\xE2\x9D\x84\xEF\xB8\x8F",                                                 // polar bear
};

const char* const kFonts[] = {"twemoji", "noto"};

uint64_t texture_create(void*, int32_t, int32_t, int32_t, const void*) { return 1; }
void texture_update(void*, uint64_t, int32_t, int32_t, int32_t, int32_t, const void*, int32_t) {}
void texture_destroy(void*, uint64_t) {}

kiv_ctx* context_with(benchmark::State& state, const char* font) {
    std::string path = kivtest::real_font(font);
    if (path.empty()) {
        state.SkipWithError("the emoji font is not installed: run tools/setup.sh");
        return nullptr;
    }
    kiv_ctx_options o;
    memset(&o, 0, sizeof o);
    o.texture_ops = {nullptr, texture_create, texture_update, texture_destroy};
    kiv_ctx* ctx = kiv_ctx_create(&o);
    kiv_ctx_set_display(ctx, 1280, 800, 1.0f);
    if (!kiv_emoji_font_open(ctx, path.c_str())) {
        state.SkipWithError("the emoji font did not open");
        kiv_ctx_destroy(ctx);
        return nullptr;
    }
    return ctx;
}

void BM_EmojiShapeJoined(benchmark::State& state) {
    kiv_ctx* ctx = context_with(state, kFonts[state.range(0)]);
    if (!ctx) return;
    const kiv_emoji_font* s = ctx->emoji;
    int32_t lengths[8];
    for (int32_t i = 0; i < 8; i++) lengths[i] = (int32_t)strlen(kJoined[i]);
    for (auto _ : state)
        for (int32_t i = 0; i < 8; i++) benchmark::DoNotOptimize(kiv_emoji_shape(s, kJoined[i], lengths[i]));
    state.SetItemsProcessed(state.iterations() * 8);
    state.SetLabel(kFonts[state.range(0)]);
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_EmojiShapeJoined)->Arg(0)->Arg(1);

// A frame of 200 inline emoji in rows of 20, every one already rendered.
void BM_EmojiFrameOf200Cached(benchmark::State& state) {
    kiv_ctx* ctx = context_with(state, kFonts[state.range(0)]);
    if (!ctx) return;
    std::vector<std::string> texts;
    char buf[4];
    for (uint32_t i = 0; i < 200; i++) texts.emplace_back(buf, (size_t)kiv_utf8_encode(0x1F600 + i % 80 + i / 80 * 0x100, buf));
    auto frame = [&] {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        for (int32_t r = 0; r < 10; r++) {
            int32_t row = kiv_item_push_anon(ctx);
            kiv_item_at(ctx, row)->dir = KIV_ROW;
            kiv_item_parent_push(ctx, row);
            for (int32_t c = 0; c < 20; c++) kiv_emoji(ctx, texts[(size_t)(r * 20 + c)].c_str(), 24);
            kiv_item_parent_pop(ctx);
        }
        kiv_ctx_end_frame(ctx);
    };
    for (int32_t i = 0; i < 40; i++) frame(); // 12 renderings a frame fill the cache
    for (auto _ : state) frame();
    state.SetItemsProcessed(state.iterations() * 200);
    state.SetLabel(kFonts[state.range(0)]);
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_EmojiFrameOf200Cached)->Arg(0)->Arg(1);

} // namespace
