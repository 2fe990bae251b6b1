// Command palette frame cost per command: an open palette over 10,000 commands against
// one over 100, each timed in the same iteration, with the query empty (every command
// listed under its group's heading) and with a query that matches about a third of
// them and ranks those. The list builds only the rows near its view, so the extra
// 9,900 commands cost what matching and placing them costs: `ns_per_command` is that
// margin, and `x_match` sets it against the floor of the same work, the match loop
// alone over the 10,000 labels (`match_ns_per_command`).
#include "kiv.h"
#include "widgets/pickers/internal.h"
#include "widgets/pickers/kiv_pickers.h"

#include <stdio.h>

#include <benchmark/benchmark.h>

#include "thread_clock.h"

#include <string>
#include <vector>

namespace {

constexpr int32_t kManyCommands = 10000;
constexpr int32_t kFewCommands = 100;

struct Commands {
    std::vector<std::string> labels;
    std::vector<kiv_command> list;
};

Commands make_commands(int32_t n) {
    static const char* const verbs[] = {"Open", "Toggle", "Show", "Go to", "Run", "Format", "Close", "Find"};
    static const char* const things[] = {"file", "panel", "terminal", "offline mode", "symbol", "tests",
                                         "window", "line"};
    static const char* const groups[] = {"File", "View", "Go", "Run", "Edit"};
    Commands c;
    c.labels.reserve((size_t)n);
    for (int32_t i = 0; i < n; i++) {
        char text[64];
        snprintf(text, sizeof text, "%s %s %d", verbs[i % 8], things[(i / 8) % 8], (int)i);
        c.labels.push_back(text);
    }
    for (int32_t i = 0; i < n; i++) c.list.push_back({c.labels[(size_t)i].c_str(), nullptr, groups[(i / 40) % 5], nullptr});
    return c;
}

struct Palette {
    kiv_ctx* ctx;
    uint8_t open = 1;
    const Commands* commands;

    void frame() {
        kiv_ctx_begin_frame(ctx, 0.016f);
        open = 1;
        kiv_command_palette(ctx, &open, commands->list.data(), (int32_t)commands->list.size());
        kiv_ctx_end_frame(ctx);
    }
};

Palette open_palette(const Commands* commands, const char* query) {
    Palette p{kiv_ctx_create(nullptr), 1, commands};
    kiv_ctx_set_display(p.ctx, 1200, 800, 1.0f);
    for (int i = 0; i < 3; i++) p.frame();
    if (query[0]) kiv_input_text(p.ctx, query);
    for (int i = 0; i < 40; i++) p.frame(); // opened and settled
    return p;
}

void BM_CommandPaletteFrame(benchmark::State& state, const char* query) {
    const Commands many = make_commands(kManyCommands), few = make_commands(kFewCommands);
    Palette big = open_palette(&many, query), small = open_palette(&few, query);
    double big_ns = 0, small_ns = 0, match_ns = 0;
    int64_t matched = 0;
    for (auto _ : state) {
        const double a = bench_thread_ns();
        big.frame();
        const double b = bench_thread_ns();
        small.frame();
        const double c = bench_thread_ns();
        for (const kiv_command& cmd : many.list) matched += kiv_command_match_score(query, cmd.label) >= 0;
        big_ns += b - a;
        small_ns += c - b;
        match_ns += bench_thread_ns() - c;
    }
    benchmark::DoNotOptimize(matched);
    const double n = (double)state.iterations();
    const double margin = (big_ns - small_ns) / n / (kManyCommands - kFewCommands);
    state.counters["frame_us"] = big_ns / n / 1000.0;
    state.counters["small_frame_us"] = small_ns / n / 1000.0;
    state.counters["ns_per_command"] = margin;
    state.counters["match_ns_per_command"] = match_ns / n / kManyCommands;
    if (match_ns > 0) state.counters["x_match"] = margin / (match_ns / n / kManyCommands);
    state.counters["matched"] = (double)matched / n;
    kiv_ctx_destroy(big.ctx);
    kiv_ctx_destroy(small.ctx);
}
BENCHMARK_CAPTURE(BM_CommandPaletteFrame, empty_query, "")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CommandPaletteFrame, query_o_f, "o f")->Unit(benchmark::kMicrosecond);

} // namespace
