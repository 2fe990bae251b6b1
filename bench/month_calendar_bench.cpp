// Month calendar costs. Layout: sorting and laying out 600 events over a six-week grid,
// against the floor any layout pays, one pass that works out each event's days
// (`x_floor`, both timed in the same iteration). Frame: a whole calendar frame (build,
// layout, draw) holding 2,000 events, against the same calendar with none; `event_ns`
// is what each event adds to a frame, and `x_empty` the full frame over the empty one.
// Other months: the same 2,000 events joined by 100,000 of other years, against the
// 2,000 alone, timed in the same iteration with one plain pass over the 100,000 (each
// event's days worked out); `x_pass` is the growth in such passes, target 2.
#include "kiv.h"
#include "widgets/pickers/kiv_pickers.h"

#include <time.h>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

double month_bench_thread_ns() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1e9 + (double)t.tv_nsec;
}

// `count` events over the 42 days from 29 April 2024: mostly timed, every fifth an
// all-day event and every seventh a span of up to four days.
std::vector<kiv_calendar_event> month_bench_events(int32_t count) {
    const kiv_date first = {2024, 4, 29};
    const int32_t start = kiv_date_to_days(&first);
    std::vector<kiv_calendar_event> events((size_t)count);
    for (int32_t i = 0; i < count; i++) {
        kiv_calendar_event& e = events[(size_t)i];
        e.title = "Event";
        const int32_t day = start + (i * 17) % 42;
        e.start = kiv_date_from_days(day);
        if (i % 7 == 0) e.end = kiv_date_from_days(day + 1 + i % 4);
        e.all_day = i % 5 == 0 ? 1 : 0;
        e.time = (float)((i * 5) % 24) + 0.5f;
        e.tone = i % 9;
    }
    return events;
}

void BM_MonthLayout600(benchmark::State& state) {
    const std::vector<kiv_calendar_event> events = month_bench_events(600);
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    const kiv_date first = {2024, 4, 29};
    const int32_t start = kiv_date_to_days(&first);
    static kiv_month_segment out[512];
    double layout_ns = 0, floor_ns = 0;
    int64_t segments = 0;
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        const double a = month_bench_thread_ns();
        kiv_month_event_slot* slots = nullptr;
        const int32_t n = kiv_month_events_sort(ctx, events.data(), 600, start, start + 41, &slots);
        segments += kiv_month_events_layout(events.data(), 600, start, 6, 3, slots, n, out);
        const double b = month_bench_thread_ns();
        int64_t days = 0;
        for (const kiv_calendar_event& e : events) days += kiv_date_to_days(&e.start) + kiv_date_to_days(&e.end);
        benchmark::DoNotOptimize(days);
        floor_ns += month_bench_thread_ns() - b;
        layout_ns += b - a;
        kiv_ctx_end_frame(ctx);
    }
    const double n = (double)state.iterations();
    state.counters["layout_us"] = layout_ns / n / 1000.0;
    state.counters["floor_us"] = floor_ns / n / 1000.0;
    if (floor_ns > 0) state.counters["x_floor"] = layout_ns / floor_ns;
    state.counters["segments"] = (double)segments / n;
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_MonthLayout600)->Unit(benchmark::kMicrosecond);

void month_bench_frame(kiv_ctx* ctx, const std::vector<kiv_calendar_event>& events) {
    kiv_ctx_begin_frame(ctx, 0.016f);
    kiv_date view = {2024, 5, 1};
    kiv_month_calendar_options o{};
    o.today = {2024, 5, 13};
    kiv_month_calendar(ctx, "month", &view, events.data(), (int32_t)events.size(), &o);
    kiv_ctx_end_frame(ctx);
}

void BM_MonthCalendarFrame2000(benchmark::State& state) {
    const std::vector<kiv_calendar_event> full = month_bench_events(2000), none;
    kiv_ctx* busy = kiv_ctx_create(nullptr);
    kiv_ctx* empty = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(busy, 1000, 800, 1.0f);
    kiv_ctx_set_display(empty, 1000, 800, 1.0f);
    for (int i = 0; i < 3; i++) {
        month_bench_frame(busy, full);
        month_bench_frame(empty, none);
    }
    double busy_ns = 0, empty_ns = 0;
    for (auto _ : state) {
        const double a = month_bench_thread_ns();
        month_bench_frame(busy, full);
        const double b = month_bench_thread_ns();
        month_bench_frame(empty, none);
        busy_ns += b - a;
        empty_ns += month_bench_thread_ns() - b;
        benchmark::DoNotOptimize(kiv_draw_data_get(busy)->vertex_count);
    }
    const double n = (double)state.iterations();
    state.counters["frame_us"] = busy_ns / n / 1000.0;
    state.counters["empty_us"] = empty_ns / n / 1000.0;
    state.counters["event_ns"] = (busy_ns - empty_ns) / n / 2000.0;
    if (empty_ns > 0) state.counters["x_empty"] = busy_ns / empty_ns;
    kiv_ctx_destroy(busy);
    kiv_ctx_destroy(empty);
}
BENCHMARK(BM_MonthCalendarFrame2000)->Unit(benchmark::kMicrosecond);

void BM_MonthOtherMonthsPasses(benchmark::State& state) {
    const std::vector<kiv_calendar_event> shown = month_bench_events(2000);
    std::vector<kiv_calendar_event> others = month_bench_events(100000);
    for (kiv_calendar_event& e : others) {
        e.start.year -= 3;
        if (e.end.year) e.end.year -= 3;
    }
    std::vector<kiv_calendar_event> all = others;
    all.insert(all.end(), shown.begin(), shown.end());
    kiv_ctx* large = kiv_ctx_create(nullptr);
    kiv_ctx* small = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(large, 1000, 800, 1.0f);
    kiv_ctx_set_display(small, 1000, 800, 1.0f);
    for (int i = 0; i < 3; i++) {
        month_bench_frame(large, all);
        month_bench_frame(small, shown);
    }
    double large_ns = 0, small_ns = 0, pass_ns = 0;
    for (auto _ : state) {
        const double a = month_bench_thread_ns();
        month_bench_frame(large, all);
        const double b = month_bench_thread_ns();
        month_bench_frame(small, shown);
        const double c = month_bench_thread_ns();
        int64_t days = 0;
        for (const kiv_calendar_event& e : others) days += kiv_date_to_days(&e.start) + kiv_date_to_days(&e.end);
        benchmark::DoNotOptimize(days);
        large_ns += b - a;
        small_ns += c - b;
        pass_ns += month_bench_thread_ns() - c;
    }
    const double n = (double)state.iterations();
    state.counters["large_us"] = large_ns / n / 1000.0;
    state.counters["small_us"] = small_ns / n / 1000.0;
    state.counters["pass_us"] = pass_ns / n / 1000.0;
    if (pass_ns > 0) state.counters["x_pass"] = (large_ns - small_ns) / pass_ns;
    state.counters["x_pass_target"] = 2.0;
    kiv_ctx_destroy(large);
    kiv_ctx_destroy(small);
}
BENCHMARK(BM_MonthOtherMonthsPasses)->Unit(benchmark::kMicrosecond);

} // namespace
