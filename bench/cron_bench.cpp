// The next-run search: the schedule picker calls it up to eleven times a frame, so its
// worst case bounds a frame's cost. The worst is a schedule that never runs but whose
// months match, so the search walks day by day through the whole 1830-day horizon.
#include "kiv.h"
#include "widgets/pickers/kiv_pickers.h"

#include <benchmark/benchmark.h>

#include <stdio.h>

namespace {

constexpr int64_t kMarch2024 = 1709640000; // 2024-03-05 12:00 UTC

void next_run(benchmark::State& state, const char* text) {
    int64_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kiv_cron_next_run(text, kMarch2024, 60, &next));
        benchmark::DoNotOptimize(next);
    }
}

} // namespace

// Never runs: the 31st in months without one, every remaining month walked day by day.
BENCHMARK_CAPTURE(next_run, Never31stOfShortMonths, "0 0 31 2,4,6,9,11 *");
// Never runs: 30 February.
BENCHMARK_CAPTURE(next_run, Never30February, "0 0 30 2 *");
// Runs every minute: the cheapest answer.
BENCHMARK_CAPTURE(next_run, EveryMinute, "* * * * *");
// The last minute of a leap day, four years ahead.
BENCHMARK_CAPTURE(next_run, LeapDayLastMinute, "59 23 29 2 *");

static void BM_CronDescribe(benchmark::State& state) {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        for (int i = 0; i < 100; i++) benchmark::DoNotOptimize(kiv_cron_describe(ctx, "0 8 * * 1,3,5"));
        kiv_ctx_end_frame(ctx);
    }
    state.SetItemsProcessed(state.iterations() * 100);
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_CronDescribe);

// One whole frame of a schedule picker listing ten runs: the summary's search and ten
// more, the description, the mode row and the layout. The never-running text walks the
// horizon once for the summary and lists nothing.
static void schedule_frame(benchmark::State& state, const char* text) {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 640, 480, 1.0f);
    char buffer[64];
    snprintf(buffer, sizeof buffer, "%s", text);
    kiv_schedule_options options{};
    options.now = kMarch2024;
    options.next_count = 10;
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        benchmark::DoNotOptimize(kiv_schedule_picker(ctx, "schedule", buffer, sizeof buffer, &options));
        kiv_ctx_end_frame(ctx);
    }
    kiv_ctx_destroy(ctx);
}
BENCHMARK_CAPTURE(schedule_frame, WeeklyTenRuns, "0 8 * * 1,3,5")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(schedule_frame, MonthlyTenRuns, "59 23 31 * *")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(schedule_frame, NeverRuns, "0 0 31 2,4,6,9,11 *")->Unit(benchmark::kMicrosecond);
