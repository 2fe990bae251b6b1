// The code editor's frame over C buffers of 100, 10,000 and 100,000 lines scrolled to
// the middle: idle, typing (a character, then Backspace), Shift+Down and Shift+Up,
// and with the find bar open. The floor is a frame that only draws the visible lines'
// text in the mono font, so the distance to it is the editor's own work; a frame that
// follows the visible lines stays near it whatever the buffer's size.
#include "kiv.h"
#include "widgets/textviews/kiv_textviews.h"

#include "c_source.h"

#include <benchmark/benchmark.h>

#include <string.h>

#include <string>
#include <vector>

namespace {

constexpr float kWidth = 1000.0f, kHeight = 800.0f;
constexpr float kEditorHeight = 700.0f;

struct Scene {
    kiv_ctx* ctx;
    std::vector<char> buffer;
    kiv_code_editor_options options{};

    explicit Scene(int32_t lines) : ctx(kiv_ctx_create(nullptr)) {
        kiv_ctx_set_display(ctx, kWidth, kHeight, 1.0f);
        const std::string text = c_source(lines);
        buffer.assign(text.size() + 4096, 0);
        memcpy(buffer.data(), text.data(), text.size());
        options.lang = "c";
        options.height = kEditorHeight;
        frames(3);
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        kiv_code_editor_goto(ctx, "bench", lines / 2, 1);
        kiv_ctx_end_frame(ctx);
        frames(3);
    }
    ~Scene() { kiv_ctx_destroy(ctx); }

    void frame() {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        benchmark::DoNotOptimize(kiv_code_editor(ctx, "bench", buffer.data(), buffer.size(), &options));
        kiv_ctx_end_frame(ctx);
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    void press(int32_t key, int32_t mods) {
        kiv_input_key(ctx, key, 1, mods);
        kiv_input_key(ctx, key, 0, mods);
        frame();
    }
};

void BM_CodeEditorIdle(benchmark::State& state) {
    Scene s((int32_t)state.range(0));
    for (auto _ : state) s.frame();
}

void BM_CodeEditorTyping(benchmark::State& state) {
    Scene s((int32_t)state.range(0));
    bool typed = false;
    for (auto _ : state) {
        if (typed) {
            s.press(KIV_KEY_BACKSPACE, 0);
        } else {
            kiv_input_text(s.ctx, "x");
            s.frame();
        }
        typed = !typed;
    }
}

void BM_CodeEditorShiftDown(benchmark::State& state) {
    Scene s((int32_t)state.range(0));
    int64_t i = 0;
    for (auto _ : state) s.press((i++ / 20) % 2 ? KIV_KEY_UP : KIV_KEY_DOWN, KIV_MOD_SHIFT);
}

void BM_CodeEditorFindBarOpen(benchmark::State& state) {
    Scene s((int32_t)state.range(0));
    kiv_ctx_begin_frame(s.ctx, 1.0f / 60.0f);
    kiv_code_editor_find(s.ctx, "bench", "total");
    kiv_ctx_end_frame(s.ctx);
    s.frames(3);
    for (auto _ : state) s.frame();
}

// The floor: a frame drawing the text of the lines an editor of the same height shows.
void BM_VisibleLinesTextOnly(benchmark::State& state) {
    const std::string text = c_source((int32_t)state.range(0));
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, kWidth, kHeight, 1.0f);
    const float lh = 21.0f;
    const int32_t shown = (int32_t)(kEditorHeight / lh) + 2;
    std::vector<std::pair<size_t, size_t>> lines;
    size_t start = 0;
    for (int32_t i = 0; i < (int32_t)state.range(0) / 2 + shown; i++) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (i >= (int32_t)state.range(0) / 2) lines.emplace_back(start, end - start);
        start = end + 1;
    }
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        float y = 10.0f;
        for (const auto& l : lines) {
            kiv_text_draw(ctx, KIV_FONT_MONO, 13.0f, 60.0f, y, 0xFFFFFFFFu, text.data() + l.first, (int32_t)l.second, 1);
            y += lh;
        }
        kiv_ctx_end_frame(ctx);
    }
    kiv_ctx_destroy(ctx);
}

} // namespace

BENCHMARK(BM_VisibleLinesTextOnly)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CodeEditorIdle)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CodeEditorTyping)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CodeEditorShiftDown)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CodeEditorFindBarOpen)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
