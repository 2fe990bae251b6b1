// Open dropdowns of the select and the multi select: 100,000 entries against 16, each
// in its own context, timed in the same iteration (`x_small`, target 1.5 beside it);
// and with a search typed, where each entry is tested once a frame, the growth over a
// plain case-folding pass over the entries (`x_pass`). The multi select sums its bytes
// twice a frame (the chips' "+n" and the dropdown's count), which it may: its ratio is
// also given less those two sums, timed beside it (`x_small_less_sums`).
#include "widgets/kit.h" // the popups' id salts
#include "widgets/pickers/kiv_pickers.h"

#include "thread_clock.h"

#include <benchmark/benchmark.h>

#include <ctype.h>
#include <stdio.h>
#include <string>
#include <vector>

namespace {

struct PickerScene {
    kiv_ctx* ctx;
    bool multi;
    std::vector<std::string> texts;
    std::vector<const char*> entries;
    std::vector<uint8_t> bytes;
    int32_t selected = 3;
    kiv_select_options so{};
    kiv_multi_select_options mo{};

    PickerScene(bool multi, int32_t count, const char* query) : ctx(kiv_ctx_create(nullptr)), multi(multi) {
        kiv_ctx_set_display(ctx, 1280, 900, 1.0f);
        char name[32];
        for (int32_t i = 0; i < count; i++) {
            snprintf(name, sizeof name, "Entry %05d", (int)i);
            texts.push_back(name);
        }
        for (const std::string& t : texts) entries.push_back(t.c_str());
        bytes.assign((size_t)count, 0);
        for (int32_t i = 0; i < count; i += 7) bytes[(size_t)i] = 1;
        so.searchable = mo.searchable = query ? 1 : 0;
        for (int i = 0; i < 3; i++) frame();
        // Opened as a user does: a click on the field.
        const kiv_rect r = kiv_state_rect(ctx, kiv_id_hash(ctx, "pick"));
        kiv_input_mouse_move(ctx, r.x + r.w * 0.5f, r.y + r.h * 0.5f);
        frame();
        kiv_input_mouse_button(ctx, 0, 1);
        frame();
        kiv_input_mouse_button(ctx, 0, 0);
        for (int i = 0; i < 30; i++) frame();
        if (query) {
            kiv_input_text(ctx, query);
            for (int i = 0; i < 3; i++) frame();
        }
    }
    ~PickerScene() { kiv_ctx_destroy(ctx); }
    uint32_t popup_id() const {
        return kiv_id_hash(ctx, "pick") ^ (multi ? kiv_salt_multi_select_popup : kiv_salt_select_popup);
    }
    void frame() {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        const int32_t n = (int32_t)entries.size();
        if (multi)
            benchmark::DoNotOptimize(kiv_multi_select(ctx, "pick", entries.data(), n, bytes.data(), &mo));
        else
            benchmark::DoNotOptimize(kiv_select(ctx, "pick", entries.data(), n, &selected, &so));
        kiv_ctx_end_frame(ctx);
    }
};

// The chosen bytes counted, as the multi select does twice a frame.
int32_t byte_sum(const std::vector<uint8_t>& bytes) {
    int32_t n = 0;
    for (uint8_t b : bytes) n += b != 0;
    return n;
}

// A plain pass: each entry's bytes folded to lower case and summed.
uint32_t folding_pass(const std::vector<const char*>& entries) {
    uint32_t sum = 0;
    for (const char* e : entries)
        for (const char* c = e; *c; c++) sum += (uint32_t)tolower((unsigned char)*c);
    return sum;
}

void run(benchmark::State& state, bool multi, const char* query) {
    PickerScene large(multi, 100000, query), small(multi, 16, query);
    double large_ns = 0, small_ns = 0, pass_ns = 0;
    for (auto _ : state) {
        const double a = bench_thread_ns();
        large.frame();
        const double b = bench_thread_ns();
        small.frame();
        const double c = bench_thread_ns();
        if (query) benchmark::DoNotOptimize(folding_pass(large.entries));
        else if (multi) benchmark::DoNotOptimize(byte_sum(large.bytes) + byte_sum(large.bytes));
        large_ns += b - a;
        small_ns += c - b;
        pass_ns += bench_thread_ns() - c;
    }
    const double n = (double)state.iterations();
    state.counters["large_us"] = large_ns / n / 1000.0;
    state.counters["small_us"] = small_ns / n / 1000.0;
    if (query) {
        state.counters["pass_us"] = pass_ns / n / 1000.0;
        if (pass_ns > 0) state.counters["x_pass"] = (large_ns - small_ns) / pass_ns;
    } else {
        if (small_ns > 0) state.counters["x_small"] = large_ns / small_ns;
        if (multi && small_ns > 0) {
            state.counters["sums_us"] = pass_ns / n / 1000.0;
            state.counters["x_small_less_sums"] = (large_ns - pass_ns) / small_ns;
        }
        state.counters["x_target"] = 1.5;
    }
}

void BM_SelectOpen(benchmark::State& state) { run(state, false, nullptr); }
void BM_MultiSelectOpen(benchmark::State& state) { run(state, true, nullptr); }
void BM_SelectSearching(benchmark::State& state) { run(state, false, "77"); }
void BM_MultiSelectSearching(benchmark::State& state) { run(state, true, "77"); }
BENCHMARK(BM_SelectOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MultiSelectOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectSearching)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MultiSelectSearching)->Unit(benchmark::kMicrosecond);

} // namespace
