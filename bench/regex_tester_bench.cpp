// The regex tester: a frame whose text changed, so the search runs again (2,000 cheap
// matches with their marks and rows; the dearest searches, which the shared step
// budget stops), and a frame whose key did not change, which only lays it out.
#include "widgets/textviews/kiv_textviews.h"

#include <benchmark/benchmark.h>

#include <string.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kWidth = 900, kHeight = 700;

std::string repeat(const std::string& s, int32_t n) {
    std::string out;
    for (int32_t i = 0; i < n; i++) out += s;
    return out;
}

struct Scene {
    kiv_ctx* ctx;
    char pattern[64] = {};
    std::vector<char> text;
    size_t length = 0;

    Scene(const char* p, const std::string& t) : ctx(kiv_ctx_create(nullptr)) {
        kiv_ctx_set_display(ctx, kWidth, kHeight, 1.0f);
        strcpy(pattern, p);
        text.assign(t.size() + 64, 0);
        memcpy(text.data(), t.data(), t.size());
        length = t.size();
        for (int i = 0; i < 3; i++) frame();
    }
    ~Scene() { kiv_ctx_destroy(ctx); }

    kiv_regex_tester_result frame() {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        const kiv_regex_tester_result r =
            kiv_regex_tester(ctx, "bench", pattern, sizeof pattern, text.data(), (int32_t)text.size(), nullptr);
        kiv_ctx_end_frame(ctx);
        return r;
    }
    // A frame after a one-byte change of the text that ends past every match, so the
    // key changes and the whole search runs again with the same outcome.
    kiv_regex_tester_result changed_frame() {
        text[length] = text[length] == 0 ? ' ' : 0;
        return frame();
    }
};

void BM_RegexTesterSearch2000Matches(benchmark::State& state) {
    std::string sample;
    for (int32_t i = 0; i < 2100; i++) sample += "item " + std::to_string(i * 37 % 1000) + ",\n";
    Scene s("(?<word>[a-z]+) (\\d+)", sample);
    kiv_regex_tester_result r{};
    for (auto _ : state) r = s.changed_frame();
    if (r.count != 2000) state.SkipWithError("expected 2,000 matches");
}
BENCHMARK(BM_RegexTesterSearch2000Matches)->Unit(benchmark::kMillisecond);

// Every call would spend nearly the engine's whole budget on a run of 'a' before the
// 'd' behind it; the search stops once the calls together have spent one budget.
void BM_RegexTesterDearestSearch(benchmark::State& state) {
    Scene s("(a|aa)*c|d", repeat(repeat("a", 20) + "d", 2000));
    kiv_regex_tester_result r{};
    for (auto _ : state) r = s.changed_frame();
    if (r.ok != 0) state.SkipWithError("expected the search to run out of steps");
}
BENCHMARK(BM_RegexTesterDearestSearch)->Unit(benchmark::kMillisecond);

// A loop that would test about 2 * 10^9 bytes in one engine call; the search counts
// every byte a loop takes against its budget.
void BM_RegexTesterLongLoop(benchmark::State& state) {
    Scene s("a{100000}", repeat("a", 99999));
    kiv_regex_tester_result r{};
    for (auto _ : state) r = s.changed_frame();
    if (r.ok != 0) state.SkipWithError("expected the search to run out of steps");
}
BENCHMARK(BM_RegexTesterLongLoop)->Unit(benchmark::kMillisecond);

void BM_RegexTesterUnchangedFrame(benchmark::State& state) {
    std::string sample;
    for (int32_t i = 0; i < 2100; i++) sample += "item " + std::to_string(i * 37 % 1000) + ",\n";
    Scene s("(?<word>[a-z]+) (\\d+)", sample);
    for (auto _ : state) benchmark::DoNotOptimize(s.frame());
}
BENCHMARK(BM_RegexTesterUnchangedFrame)->Unit(benchmark::kMillisecond);

} // namespace
