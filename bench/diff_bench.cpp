// The line diff of two 10,000-line texts: a few changes, many changes, nothing in
// common, each without and with word ranges; and lines whose FNV-1a 32 hashes all
// collide against lines of the same shape that do not, to show interning stays linear.
#include "widgets/textviews/diff_support.h"
#include "widgets/textviews/kiv_textviews.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 10000;

std::string code_line(int i) {
    return "    value_" + std::to_string(i % 97) + " = compute(item[" + std::to_string(i) + "], " +
           std::to_string(i * 7 % 13) + ");";
}

// The base text, and a copy with roughly one line in `every` edited, inserted or deleted.
std::vector<std::string> base_lines() {
    std::vector<std::string> lines;
    for (int i = 0; i < kLines; i++) lines.push_back(code_line(i));
    return lines;
}

std::vector<std::string> edited(const std::vector<std::string>& lines, int every, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        if (rng() % (unsigned)every != 0) {
            out.push_back(l);
            continue;
        }
        switch (rng() % 3) {
        case 0: out.push_back(l + " // changed"); break;
        case 1:
            out.push_back(l);
            out.push_back("    inserted();");
            break;
        default: break;
        }
    }
    return out;
}

void run_diff(benchmark::State& state, const std::string& a, const std::string& b) {
    kiv_diff_engine engine = {};
    difftest::counting_allocator alloc;
    engine.allocator = &alloc.hooks;
    const int words = (int)state.range(0);
    for (auto _ : state) {
        if (!kiv_diff_lines(&engine, a.data(), a.size(), b.data(), b.size(), 0, words)) state.SkipWithError("failed");
        benchmark::DoNotOptimize(engine.hunk_count);
    }
    state.counters["hunks"] = engine.hunk_count;
    state.counters["approximate"] = engine.approximate;
    state.SetBytesProcessed(state.iterations() * (int64_t)(a.size() + b.size()));
    kiv_diff_reset(&engine);
}

void BM_DiffFewChanges(benchmark::State& state) {
    static const std::vector<std::string> base = base_lines();
    static const std::string a = difftest::join_lines(base), b = difftest::join_lines(edited(base, 500, 1));
    run_diff(state, a, b);
}
BENCHMARK(BM_DiffFewChanges)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DiffManyChanges(benchmark::State& state) {
    static const std::vector<std::string> base = base_lines();
    static const std::string a = difftest::join_lines(base), b = difftest::join_lines(edited(base, 5, 2));
    run_diff(state, a, b);
}
BENCHMARK(BM_DiffManyChanges)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DiffNothingInCommon(benchmark::State& state) {
    static const std::vector<std::string> base = base_lines();
    static std::vector<std::string> other;
    if (other.empty())
        for (const std::string& l : base) other.push_back(l + ";");
    static const std::string a = difftest::join_lines(base), b = difftest::join_lines(other);
    run_diff(state, a, b);
}
BENCHMARK(BM_DiffNothingInCommon)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 16,384 lines of 84 bytes with one FNV-1a 32 hash, against a copy with a few edits.
void BM_DiffCollidingLines(benchmark::State& state) {
    static const std::vector<std::string> lines = difftest::colliding_lines(14);
    static const std::string a = difftest::join_lines(lines), b = difftest::join_lines(edited(lines, 500, 3));
    run_diff(state, a, b);
}
BENCHMARK(BM_DiffCollidingLines)->Arg(0)->Unit(benchmark::kMillisecond);

// The same shape without the collisions: random lines of the same length and count.
void BM_DiffRandomLinesOfTheSameShape(benchmark::State& state) {
    static std::vector<std::string> lines;
    if (lines.empty()) {
        std::mt19937 rng(4);
        for (const std::string& l : difftest::colliding_lines(14)) {
            std::string r(l.size(), 'a');
            for (char& c : r) c = (char)('a' + rng() % 26);
            lines.push_back(r);
        }
    }
    static const std::string a = difftest::join_lines(lines), b = difftest::join_lines(edited(lines, 500, 3));
    run_diff(state, a, b);
}
BENCHMARK(BM_DiffRandomLinesOfTheSameShape)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
