// Markdown lists: a 100 KB document of nested, ordered, task and loose lists laid out
// as one frame does, and the hostile list texts (many one-item lists of alternating
// bullets, markers stacked on one line, deep indentation) at growing sizes with a
// complexity fit.
#include "widgets/textviews/markdown_host.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string fill_to(const std::string& unit, int64_t size) {
    std::string out;
    out.reserve((size_t)size + unit.size());
    while ((int64_t)out.size() < size) out += unit;
    out.resize((size_t)size);
    return out;
}

std::string indented_levels(int32_t levels) {
    std::string out;
    for (int32_t i = 0; i < levels; i++) out += std::string((size_t)i * 2, ' ') + "- level\n";
    return out;
}

struct Scene {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    Scene() { kiv_ctx_set_display(ctx, 900, 800, 1.0f); }
    ~Scene() { kiv_ctx_destroy(ctx); }
    void frame(const std::string& text) {
        kivtest::MdOptions o;
        o.width = 860.0f;
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        kivtest::MdFrame f;
        kivtest::md_render(ctx, text.data(), (int32_t)text.size(), o, &f);
        kiv_ctx_end_frame(ctx);
    }
};

void BM_MarkdownListDocumentFrame(benchmark::State& state) {
    Scene s;
    const std::string text = fill_to("## Plan\n\n"
                                     "- Read the *notes* and the `log`\n  - ring one\n    - square two\n"
                                     "- [ ] write the tests\n- [x] merge **main**\n\n"
                                     "1. first step\n2. second step with a lazy\nline after it\n\n"
                                     "   still the second\n3. third\n\n"
                                     "> - quoted bullet\n>   - and a deeper one\n\n"
                                     "98) ninety-eight\n1) ninety-nine\n1) a hundred\n\n",
                                     100 * 1024);
    for (int warm = 0; warm < 3; warm++) s.frame(text); // glyphs cached, arena at its size
    for (auto _ : state) s.frame(text);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_MarkdownListDocumentFrame)->Unit(benchmark::kMillisecond);

void BM_MarkdownHostileList(benchmark::State& state, const std::string& unit) {
    Scene s;
    const std::string text = fill_to(unit, state.range(0));
    for (int warm = 0; warm < 2; warm++) s.frame(text);
    for (auto _ : state) s.frame(text);
    state.SetComplexityN(state.range(0));
}

// Each at 25, 50 and 100 KB, fitted to O(n).
#define KIV_MD_HOSTILE_LIST(name, unit)                                                                    \
    BENCHMARK_CAPTURE(BM_MarkdownHostileList, name, unit)                                                  \
        ->Arg(25 * 1024)->Arg(50 * 1024)->Arg(100 * 1024)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond)

KIV_MD_HOSTILE_LIST(alternating_bullets, std::string("- a\n* b\n"));
KIV_MD_HOSTILE_LIST(markers_on_a_line, std::string("+ "));
KIV_MD_HOSTILE_LIST(ordered_on_a_line, std::string("1. "));
KIV_MD_HOSTILE_LIST(indented_levels, indented_levels(100));

} // namespace
