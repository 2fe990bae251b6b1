// Whole frames of the week calendar with 50 and 500 events and of the gantt chart with
// 200 and 2,000 tasks, each beside its peer in the same run: a frame of as many plain
// boxes with a line of text (the items the widget adds per event or task, without its
// placement, drag and draw records). per_item is the frame's cost per event or task;
// the ratio of a widget's per_item to its peer's is the figure to watch, and it should
// hold between the small and the large size.
// And ratios of two frames timed in the same iteration (`x_small`, its target beside it):
// a gantt chart of 10,000 tasks against one of 20 in a 600-px view, and a week whose
// 14 morning events are joined by 280 evening events below the hour view against the
// week of the morning events alone.
#include "widgets/pickers/kiv_pickers.h"

#include "thread_clock.h"

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <vector>

namespace {

constexpr kiv_date kBenchMonday = {2024, 5, 13};

struct BenchContext {
    kiv_ctx* ctx;
    BenchContext() : ctx(kiv_ctx_create(nullptr)) { kiv_ctx_set_display(ctx, 1280, 900, 1.0f); }
    ~BenchContext() { kiv_ctx_destroy(ctx); }
};

std::vector<kiv_week_event> week_events(int32_t n) {
    std::vector<kiv_week_event> events((size_t)n);
    for (int32_t i = 0; i < n; i++) {
        // Spread over the week and the day, so most days hold overlapping events.
        const float start = 7.0f + (float)((i * 7) % 52) * 0.25f;
        events[(size_t)i] = kiv_week_event{"Event", (i % 3) ? nullptr : "Detail", i % 7, start, start + 1.0f + (float)(i % 3) * 0.5f,
                                           i % 9};
    }
    return events;
}

// Whole frames of `build` in the benchmark's loop, reported per item.
template <typename Build>
void frames_per_item(benchmark::State& state, Build build) {
    BenchContext b;
    for (auto _ : state) {
        kiv_ctx_begin_frame(b.ctx, 1.0f / 60.0f);
        build(b.ctx);
        kiv_ctx_end_frame(b.ctx);
    }
    state.counters["per_item"] = benchmark::Counter((double)state.range(0),
                                                    benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_WeekCalendarFrame(benchmark::State& state) {
    std::vector<kiv_week_event> events = week_events((int32_t)state.range(0));
    kiv_week_calendar_options o{};
    o.start_hour = 6.0f;
    o.end_hour = 22.0f;
    frames_per_item(state, [&](kiv_ctx* ctx) {
        benchmark::DoNotOptimize(kiv_week_calendar(ctx, "week", &kBenchMonday, events.data(), (int32_t)events.size(), &o));
    });
}
BENCHMARK(BM_WeekCalendarFrame)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// The peer: a box with two lines of text per event, no placement or drag.
void BM_WeekPeerBoxes(benchmark::State& state) {
    const int32_t n = (int32_t)state.range(0);
    frames_per_item(state, [&](kiv_ctx* ctx) {
        kiv_box_options column{};
        kiv_column_begin(ctx, &column);
        for (int32_t i = 0; i < n; i++) {
            kiv_item_parent_push(ctx, kiv_item_push(ctx, kiv_id_hash_int(7u, i)));
            kiv_item_text(ctx, "Event", KIV_FONT_MEDIUM, 12.5f, KIV_COLOR_TOKEN(5), 0);
            kiv_item_text(ctx, "9:00 \xe2\x80\x93 10:00", KIV_FONT_REGULAR, 12.0f, KIV_COLOR_TOKEN(6), 0);
            kiv_item_parent_pop(ctx);
        }
        kiv_item_parent_pop(ctx);
    });
}
BENCHMARK(BM_WeekPeerBoxes)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

std::vector<kiv_gantt_task> gantt_tasks(int32_t n, int32_t days) {
    std::vector<kiv_gantt_task> tasks((size_t)n);
    for (int32_t i = 0; i < n; i++) {
        const int32_t start = (i * 3) % (days - 6);
        kiv_gantt_task t = {};
        t.name = "Task";
        t.owner = (i % 4) ? "Ada Lovelace" : nullptr;
        t.start = start;
        t.end = start + 1 + i % 5;
        t.progress = (float)(i % 10) / 10.0f;
        t.after = i > 0 && i % 3 == 0 ? i - 1 : -1;
        t.milestone = i % 11 == 10;
        tasks[(size_t)i] = t;
    }
    return tasks;
}

void BM_GanttFrame(benchmark::State& state) {
    constexpr int32_t kDays = 60;
    std::vector<kiv_gantt_task> tasks = gantt_tasks((int32_t)state.range(0), kDays);
    kiv_gantt_options o{};
    o.today = 12;
    frames_per_item(state, [&](kiv_ctx* ctx) {
        benchmark::DoNotOptimize(kiv_gantt(ctx, "plan", tasks.data(), (int32_t)tasks.size(), &kBenchMonday, kDays, &o));
    });
}
BENCHMARK(BM_GanttFrame)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The peer: a list row (dot and name) and a bar box with a title per task.
void BM_GanttPeerRows(benchmark::State& state) {
    const int32_t n = (int32_t)state.range(0);
    frames_per_item(state, [&](kiv_ctx* ctx) {
        kiv_box_options column{};
        kiv_column_begin(ctx, &column);
        for (int32_t i = 0; i < n; i++) {
            kiv_item_parent_push(ctx, kiv_item_push_anon(ctx));
            kiv_item_push_anon(ctx);
            kiv_item_text(ctx, "Task", KIV_FONT_REGULAR, 13.0f, KIV_COLOR_TOKEN(5), 0);
            kiv_item_parent_pop(ctx);
            kiv_item_parent_push(ctx, kiv_item_push(ctx, kiv_id_hash_int(9u, i)));
            kiv_item_text(ctx, "Task", KIV_FONT_MEDIUM, 12.0f, KIV_COLOR_TOKEN(5), 0);
            kiv_item_parent_pop(ctx);
        }
        kiv_item_parent_pop(ctx);
    });
}
BENCHMARK(BM_GanttPeerRows)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Frames of `large` and `small`, each in its own context, timed in the same iteration;
// x_small is the large frame's time over the small one's.
template <typename Large, typename Small>
void paired_frames(benchmark::State& state, Large large, Small small, double target) {
    BenchContext a, b;
    auto frame = [](kiv_ctx* ctx, auto& build) {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        build(ctx);
        kiv_ctx_end_frame(ctx);
    };
    for (int i = 0; i < 3; i++) {
        frame(a.ctx, large);
        frame(b.ctx, small);
    }
    double large_ns = 0, small_ns = 0;
    for (auto _ : state) {
        const double t0 = bench_thread_ns();
        frame(a.ctx, large);
        const double t1 = bench_thread_ns();
        frame(b.ctx, small);
        large_ns += t1 - t0;
        small_ns += bench_thread_ns() - t1;
    }
    const double n = (double)state.iterations();
    state.counters["large_us"] = large_ns / n / 1000.0;
    state.counters["small_us"] = small_ns / n / 1000.0;
    if (small_ns > 0) state.counters["x_small"] = large_ns / small_ns;
    state.counters["x_target"] = target;
}

void BM_GanttTenThousandInView(benchmark::State& state) {
    constexpr int32_t kDays = 60;
    std::vector<kiv_gantt_task> many = gantt_tasks(10000, kDays), few = gantt_tasks(20, kDays);
    kiv_gantt_options o{};
    o.today = 12;
    o.height = {KIV_SIZE_FIXED, 600.0f};
    auto chart = [&](std::vector<kiv_gantt_task>& tasks) {
        return [&](kiv_ctx* ctx) {
            benchmark::DoNotOptimize(kiv_gantt(ctx, "plan", tasks.data(), (int32_t)tasks.size(), &kBenchMonday, kDays, &o));
        };
    };
    paired_frames(state, chart(many), chart(few), 1.5);
}
BENCHMARK(BM_GanttTenThousandInView)->Unit(benchmark::kMicrosecond);

void BM_WeekEveningsBelowTheView(benchmark::State& state) {
    std::vector<kiv_week_event> mornings, full;
    for (int32_t i = 0; i < 14; i++)
        mornings.push_back(kiv_week_event{"Standup", nullptr, i % 7, 8.0f + (float)(i / 7), 8.75f + (float)(i / 7), i % 9});
    full = mornings;
    for (int32_t i = 0; i < 280; i++) {
        const float start = 18.0f + (float)(i % 10) * 0.25f;
        full.push_back(kiv_week_event{"Evening", "Detail", i % 7, start, start + 1.0f, i % 9});
    }
    auto week = [&](std::vector<kiv_week_event>& events) {
        return [&](kiv_ctx* ctx) {
            benchmark::DoNotOptimize(kiv_week_calendar(ctx, "week", &kBenchMonday, events.data(), (int32_t)events.size(), nullptr));
        };
    };
    paired_frames(state, week(full), week(mornings), 1.5);
}
BENCHMARK(BM_WeekEveningsBelowTheView)->Unit(benchmark::kMicrosecond);

} // namespace
