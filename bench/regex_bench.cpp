// The regular-expression engine: searching 1 MB of text (a literal, a class loop, an
// alternation), the budget cases that end in "too complex" (each spends the whole
// budget of one call), the worst cases of the single-character loop's accounting,
// searches for 2,000 successive matches the way the regex tester runs them (cheap ones
// and dear ones), and the stack the deepest match takes.
#include "widgets/textviews/kiv_textviews.h"

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

constexpr int32_t kMegabyte = 1 << 20;

std::string repeat(const std::string& s, int32_t n) {
    std::string out;
    out.reserve(s.size() * (size_t)n);
    for (int32_t i = 0; i < n; i++) out += s;
    return out;
}

// 1 MB of lowercase words and spaces, from a fixed generator.
std::string prose() {
    std::string text;
    text.reserve(kMegabyte);
    uint32_t seed = 54;
    while ((int32_t)text.size() < kMegabyte) {
        seed = seed * 1664525u + 1013904223u;
        text += (char)('a' + (seed >> 24) % 26);
        if ((seed >> 8) % 7 == 0) text += ' ';
    }
    text.resize(kMegabyte);
    return text;
}

// Every match from the start of the text, each call starting at the end of the last
// match (one further after an empty one), as the tester does; the number found.
int32_t search_all(const char* pattern, const std::string& text, int32_t cap) {
    int32_t length = (int32_t)text.size();
    int32_t start = 0, count = 0;
    kiv_regex_result r;
    while (start <= length && count < cap) {
        if (kiv_regex_match(pattern, 0, text.data(), length, start, &r, nullptr) != 1) break;
        count++;
        start = r.end > r.start ? r.end : r.start + 1;
    }
    return count;
}

// A literal and an alternation planted every 4 KB of the prose: a megabyte takes 256
// calls, as no single call may try more than about 666,000 start positions.
void planted_search(benchmark::State& state, const char* pattern, const char* plant) {
    std::string text = prose();
    for (size_t at = 4096; at + 8 < text.size(); at += 4096) memcpy(&text[at], plant, strlen(plant));
    int32_t found = 0;
    for (auto _ : state) found = search_all(pattern, text, 1 << 30);
    state.counters["matches"] = found;
    state.SetBytesProcessed(state.iterations() * (int64_t)text.size());
}

void BM_RegexLiteralOverMegabyte(benchmark::State& state) { planted_search(state, "needle", "needle"); }
BENCHMARK(BM_RegexLiteralOverMegabyte)->Unit(benchmark::kMillisecond);

void BM_RegexAlternationOverMegabyte(benchmark::State& state) {
    planted_search(state, "cat|dog|needle|bird", "needle");
}
BENCHMARK(BM_RegexAlternationOverMegabyte)->Unit(benchmark::kMillisecond);

// One call whose class loop runs over the whole megabyte.
void BM_RegexClassLoopOverMegabyte(benchmark::State& state) {
    std::string text = prose() + "!";
    kiv_regex_result r;
    for (auto _ : state) benchmark::DoNotOptimize(kiv_regex_match("[a-z ]+!", 0, text.data(), (int32_t)text.size(), 0, &r, nullptr));
    if (r.end != (int32_t)text.size()) state.SkipWithError("the loop did not reach the end");
    state.SetBytesProcessed(state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_RegexClassLoopOverMegabyte)->Unit(benchmark::kMillisecond);

// The "any" loop, which walks whole UTF-8 characters.
void BM_RegexAnyLoopOverMegabyte(benchmark::State& state) {
    std::string text = repeat("caf\xC3\xA9 \xE2\x82\xAC ", kMegabyte / 10) + "!";
    kiv_regex_result r;
    for (auto _ : state) benchmark::DoNotOptimize(kiv_regex_match(".*!", 0, text.data(), (int32_t)text.size(), 0, &r, nullptr));
    if (r.end != (int32_t)text.size()) state.SkipWithError("the loop did not reach the end");
    state.SetBytesProcessed(state.iterations() * (int64_t)text.size());
}
BENCHMARK(BM_RegexAnyLoopOverMegabyte)->Unit(benchmark::kMillisecond);

void budget_case(benchmark::State& state, const char* pattern, const std::string& text, int32_t expected) {
    int32_t got = 0;
    for (auto _ : state) got = kiv_regex_match(pattern, 0, text.data(), (int32_t)text.size(), 0, nullptr, nullptr);
    if (got != expected) state.SkipWithError("unexpected result");
}

void BM_RegexBudgetAlternationLoop(benchmark::State& state) {
    budget_case(state, "(a|aa)*c", repeat("a", (int32_t)state.range(0)), state.range(0) > 21 ? -2 : 0);
}
BENCHMARK(BM_RegexBudgetAlternationLoop)->Arg(21)->Arg(22)->Unit(benchmark::kMillisecond);

void BM_RegexBudgetGroupLoop(benchmark::State& state) {
    budget_case(state, "(?:ab)*", repeat("ab", (int32_t)state.range(0)), state.range(0) > 265 ? -2 : 1);
}
BENCHMARK(BM_RegexBudgetGroupLoop)->Arg(265)->Arg(266)->Unit(benchmark::kMicrosecond);

void BM_RegexBudgetDotStar(benchmark::State& state) {
    budget_case(state, "a.*b", repeat("a", (int32_t)state.range(0)), state.range(0) > 1000 ? -2 : 0);
}
BENCHMARK(BM_RegexBudgetDotStar)->Arg(1000)->Arg(1200)->Unit(benchmark::kMillisecond);

// The dearest calls the loop accounting allows, to set beside the dearest call in
// steps (BM_RegexBudgetAlternationLoop/22): a loop that reaches its minimum at every
// start position and fails after it, walking 4 bytes a step until the budget is
// spent (a literal, a class and "any", which walks whole characters); and a minimum
// out of reach, which fails at once at every start position.
void BM_RegexBudgetLongLoop(benchmark::State& state) {
    const char* const patterns[] = {"a{50000}b", "\\w{50000}b", ".{50000}b"};
    budget_case(state, patterns[state.range(0)], repeat("a", 99999), -2);
}
BENCHMARK(BM_RegexBudgetLongLoop)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_RegexLoopMinimumOutOfReach(benchmark::State& state) {
    const char* const patterns[] = {"a{100000}", "\\w{100000}"};
    budget_case(state, patterns[state.range(0)], repeat("a", 99999), 0);
}
BENCHMARK(BM_RegexLoopMinimumOutOfReach)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The tester's search for its first 2,000 matches, each call compiling the pattern.
void search_2000(benchmark::State& state, const char* pattern, const std::string& text) {
    int32_t found = 0;
    for (auto _ : state) found = search_all(pattern, text, 2000);
    if (found != 2000) state.SkipWithError("expected 2,000 matches");
    state.SetItemsProcessed(state.iterations() * found);
}

void BM_RegexSearch2000Matches(benchmark::State& state) {
    std::string text;
    for (int32_t i = 0; i < 2100; i++) text += "item " + std::to_string(i * 37 % 1000) + ", ";
    search_2000(state, "(?<word>[a-z]+) (\\d+)", text);
}
BENCHMARK(BM_RegexSearch2000Matches)->Unit(benchmark::kMillisecond);

// 2,000 empty matches on a short text: little besides compiling.
void BM_RegexSearch2000EmptyMatches(benchmark::State& state) { search_2000(state, "a*", std::string(1999, 'b')); }
BENCHMARK(BM_RegexSearch2000EmptyMatches)->Unit(benchmark::kMillisecond);

// The tester's worst case: every one of its 2,000 calls spends nearly the whole step
// budget on a run of 'a' before it finds the 'd' behind it.
void BM_RegexSearch2000DearMatches(benchmark::State& state) {
    search_2000(state, "(a|aa)*c|d", repeat(repeat("a", 20) + "d", 2000));
}
BENCHMARK(BM_RegexSearch2000DearMatches)->Unit(benchmark::kMillisecond)->Iterations(1);

// Stack taken by the deepest match the nesting limit allows, on a thread whose stack
// is painted first; per level over the 2,400 levels.
struct DeepRun {
    const char* pattern;
    std::string text;
    int32_t result;
};

void* run_deep(void* arg) {
    DeepRun* run = (DeepRun*)arg;
    run->result = kiv_regex_match(run->pattern, 0, run->text.data(), (int32_t)run->text.size(), 0, nullptr, nullptr);
    return nullptr;
}

size_t stack_used(DeepRun* run) {
    const size_t size = 4u << 20;
    void* stack = nullptr;
    if (posix_memalign(&stack, 4096, size) != 0) return 0;
    memset(stack, 0xA5, size);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstack(&attr, stack, size);
    pthread_t thread;
    size_t used = 0;
    if (pthread_create(&thread, &attr, run_deep, run) == 0) {
        pthread_join(thread, nullptr);
        size_t untouched = 0;
        while (untouched < size && ((const uint8_t*)stack)[untouched] == 0xA5) untouched++;
        used = size - untouched;
    }
    pthread_attr_destroy(&attr);
    free(stack);
    return used;
}

void BM_RegexDeepestStack(benchmark::State& state) {
    // The deepest match of each pattern (see the depth test), and the same pattern
    // shallow, so the difference is the stack of the extra levels alone.
    struct Case {
        const char* pattern;
        const char* unit;
        int32_t deepest, levels_each;
    };
    const Case cases[] = {{"(?:ab)*", "ab", 265, 9}, {"(?:(x))*", "x", 199, 12}};
    const Case& c = cases[state.range(0)];
    DeepRun deep = {c.pattern, repeat(c.unit, c.deepest), 0};
    DeepRun shallow = {c.pattern, repeat(c.unit, 10), 0};
    size_t deep_used = 0, shallow_used = 0;
    for (auto _ : state) {
        deep_used = stack_used(&deep);
        shallow_used = stack_used(&shallow);
    }
    if (deep.result != 1 || shallow.result != 1) state.SkipWithError("expected matches");
    state.counters["stack_bytes"] = (double)deep_used;
    state.counters["bytes_per_level"] = (double)(deep_used - shallow_used) / ((c.deepest - 10) * c.levels_each);
}
BENCHMARK(BM_RegexDeepestStack)->Arg(0)->Arg(1)->Iterations(1);

} // namespace
