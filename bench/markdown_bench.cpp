// The markdown engine: parsing and laying out a 100 KB document as one frame does (also
// one of lists and tables, through the widget), the hostile lines that would rescan the
// rest of the text at every "](" or backtick run, and hostile tables (a row of '|',
// rows of 32 cells), at growing sizes with a complexity fit and the ratio to a plain
// byte scan of the same text (the cost of reading every byte once).
#include "widgets/textviews/markdown_host.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int32_t kDocument = 100 * 1024;

std::string repeat_to(const std::string& unit, int64_t size) {
    std::string out;
    out.reserve((size_t)size + unit.size());
    while ((int64_t)out.size() < size) out += unit;
    out.resize((size_t)size);
    return out;
}

// A document with every block and inline construct, repeated to 100 KB.
std::string document() {
    return repeat_to("# Release notes\n\n"
                     "The *parser* now reads **strong**, ~~struck~~ and `code` spans, [links](https://x.org/a \"t\"), "
                     "<https://x.org> and bare www.example.org addresses, with &amp; entities and \\*escapes\\*.\n"
                     "A second line joins the paragraph.  \nAfter a hard break.\n\n"
                     "> A quote with *emphasis*\nand a lazy line.\n\n"
                     "```js\nconst x = 1;\n```\n\n    indented code\n\n---\n\nSetext\n======\n\n",
                     kDocument);
}

struct Scene {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    Scene() { kiv_ctx_set_display(ctx, 900, 800, 1.0f); }
    ~Scene() { kiv_ctx_destroy(ctx); }
};

// A plain scan of every byte: the linear floor the parser is compared with.
int64_t byte_scan(const std::string& text) {
    int64_t sum = 0;
    for (char c : text) sum += (uint8_t)c == '[' || c == '`';
    return sum;
}

void BM_MarkdownDocumentFrame(benchmark::State& state) {
    Scene s;
    const std::string text = document();
    kivtest::MdOptions o;
    o.width = 860.0f;
    auto frame = [&] {
        kiv_ctx_begin_frame(s.ctx, 1.0f / 60.0f);
        kivtest::MdFrame f;
        kivtest::md_render(s.ctx, text.c_str(), (int32_t)text.size(), o, &f);
        kiv_ctx_end_frame(s.ctx);
    };
    for (int warm = 0; warm < 3; warm++) frame(); // glyphs cached, arena at its size
    for (auto _ : state) frame();
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_MarkdownDocumentFrame)->Unit(benchmark::kMillisecond);

// Lists and tables, repeated to 100 KB, shown by the widget as a frame shows them.
std::string lists_and_tables() {
    return repeat_to("## Plan\n\n"
                     "- [x] read the **lines**\n- [ ] split the `cells`\n  1. nested step\n  2. another\n"
                     "* loose item\n\n* with a second paragraph\n\n"
                     "| Name | Kind | Size |\n|:-----|:----:|-----:|\n"
                     "| `kiv_table` | **frame** | 12 |\n| rows | [cells](https://x.org) | 3 |\n"
                     "| a \\| b | c | 1,024 |\n\n",
                     kDocument);
}

// Frames of the widget showing the text 860 px wide, the first ones untimed (glyphs
// cached, arena at its size).
void widget_frames(benchmark::State& state, const std::string& text) {
    Scene s;
    kiv_markdown_options o{};
    o.width = kiv_size_spec{KIV_SIZE_FIXED, 860.0f};
    auto frame = [&] {
        kiv_ctx_begin_frame(s.ctx, 1.0f / 60.0f);
        kiv_markdown(s.ctx, "md", text.c_str(), &o);
        kiv_ctx_end_frame(s.ctx);
    };
    for (int warm = 0; warm < 3; warm++) frame();
    for (auto _ : state) frame();
}

void BM_MarkdownListsAndTablesFrame(benchmark::State& state) {
    const std::string text = lists_and_tables();
    widget_frames(state, text);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_MarkdownListsAndTablesFrame)->Unit(benchmark::kMillisecond);

// A hostile table of n bytes, shown by the widget in one frame.
void BM_MarkdownHostileTable(benchmark::State& state, std::string (*make)(int64_t)) {
    widget_frames(state, make(state.range(0)));
    state.SetComplexityN(state.range(0));
}

// One body row of nothing but '|' under a one-column table.
std::string pipe_row(int64_t size) { return "| a |\n|---|\n" + repeat_to("|", size); }

// Rows of 32 short cells under a 32-column header.
std::string wide_rows(int64_t size) {
    std::string header = "|", delimiter = "|", row = "|";
    for (int i = 0; i < 32; i++) {
        header += " h |";
        delimiter += "---|";
        row += " c |";
    }
    return header + "\n" + delimiter + "\n" + repeat_to(row + "\n", size);
}

BENCHMARK_CAPTURE(BM_MarkdownHostileTable, pipe_row, pipe_row)
    ->Arg(100 * 1024)->Arg(200 * 1024)->Arg(400 * 1024)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MarkdownHostileTable, wide_rows, wide_rows)
    ->Arg(32 * 1024)->Arg(64 * 1024)->Arg(128 * 1024)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_MarkdownDocumentParse(benchmark::State& state) {
    Scene s;
    const std::string text = document();
    for (auto _ : state) {
        kiv_ctx_begin_frame(s.ctx, 1.0f / 60.0f);
        benchmark::DoNotOptimize(kiv_md_parse_inline(s.ctx, text.data(), (int32_t)text.size(), false));
        kiv_ctx_end_frame(s.ctx);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_MarkdownDocumentParse)->Unit(benchmark::kMillisecond);

void BM_MarkdownHostileLine(benchmark::State& state, const char* unit) {
    Scene s;
    const std::string text = repeat_to(unit, state.range(0));
    // Frames before timing grow the frame arena to its steady size, as a running
    // window's would be.
    for (int warm = 0; warm < 2; warm++) {
        kiv_ctx_begin_frame(s.ctx, 1.0f / 60.0f);
        kiv_md_parse_inline(s.ctx, text.data(), (int32_t)text.size(), false);
        kiv_md_parse_inline(s.ctx, text.data(), (int32_t)text.size(), true);
        kiv_ctx_end_frame(s.ctx);
    }
    for (auto _ : state) {
        kiv_ctx_begin_frame(s.ctx, 1.0f / 60.0f);
        benchmark::DoNotOptimize(kiv_md_parse_inline(s.ctx, text.data(), (int32_t)text.size(), false));
        benchmark::DoNotOptimize(kiv_md_parse_inline(s.ctx, text.data(), (int32_t)text.size(), true));
        kiv_ctx_end_frame(s.ctx);
    }
    state.SetComplexityN(state.range(0));
}

void BM_MarkdownByteScan(benchmark::State& state, const char* unit) {
    const std::string text = repeat_to(unit, state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(byte_scan(text));
    state.SetComplexityN(state.range(0));
}

// Each line at 100, 200 and 400 KB (all past the caches, so the fit sees the work and
// not a cache edge), fitted to O(n); its byte scan beside it.
#define KIV_MD_HOSTILE(name, unit)                                                                        \
    BENCHMARK_CAPTURE(BM_MarkdownHostileLine, name, unit)                                                 \
        ->Arg(100 * 1024)->Arg(200 * 1024)->Arg(400 * 1024)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond); \
    BENCHMARK_CAPTURE(BM_MarkdownByteScan, name, unit)                                                    \
        ->Arg(100 * 1024)->Arg(200 * 1024)->Arg(400 * 1024)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond)

KIV_MD_HOSTILE(angle_destination, "[](<");
KIV_MD_HOSTILE(paren_title, "[a](b (");
KIV_MD_HOSTILE(quote_title, "[a](b \"");
KIV_MD_HOSTILE(backticks, "``x`");
KIV_MD_HOSTILE(nested_destination, "[](b()");
KIV_MD_HOSTILE(delimiters, "*_");

} // namespace
