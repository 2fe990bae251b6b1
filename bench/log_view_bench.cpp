// The log view and its ring buffer. A view frame over a log of 1,000 and of 100,000
// lines with a filter that a tenth of them match, scrolled to the bottom: the two should
// cost the same, since a frame scans only the lines added since the last one and builds
// only the rows in view. The same frame while 100 new lines arrive between frames. And
// the cost of one added line against copying its bytes, the floor of any ring.
#include "core/internal.h"
#include "widgets/devtools/kiv_devtools.h"

#include "widgets/salts.h"

#include <benchmark/benchmark.h>

#include <string.h>

#include <vector>

namespace {

struct LogBench {
    std::vector<kiv_log_line> lines;
    std::vector<char> text;
    kiv_log_buffer log;
    LogBench(int32_t line_capacity, uint32_t text_capacity) : lines((size_t)line_capacity), text(text_capacity) {
        kiv_log_init(&log, lines.data(), line_capacity, text.data(), text_capacity);
    }
    void add(int32_t n) {
        for (int32_t i = 0; i < n; i++) {
            const uint64_t k = log.total;
            kiv_log_addf(&log, (int32_t)(k % 5), "%s request %llu served in %llu ms from cache node %llu",
                         k % 10 == 0 ? "GET" : "PUT", (unsigned long long)k, (unsigned long long)(k % 997),
                         (unsigned long long)(k % 13));
        }
    }
};

void log_frame(kiv_ctx* ctx, kiv_log_buffer* log, const kiv_log_view_options* o) {
    kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
    kiv_log_view(ctx, "log", log, o);
    kiv_ctx_end_frame(ctx);
}

// A view over `held` lines filtered by "GET"; `arriving` lines are added before each frame.
void run_view(benchmark::State& state, int32_t held, int32_t arriving) {
    LogBench b(held, (uint32_t)held * 80u);
    b.add(held);
    kiv_ctx_options co{};
    kiv_ctx* ctx = kiv_ctx_create(&co);
    kiv_ctx_set_display(ctx, 900, 700, 1.0f);
    kiv_log_view_options o{};
    o.height = 600;
    o.timestamps = 1;
    log_frame(ctx, &b.log, &o);
    auto* st = (kiv_log_view_state*)kiv_state_find_owned(ctx, kiv_id_hash(ctx, "log") ^ kiv_salt_log_view_state,
                                                         sizeof(kiv_log_view_state), kiv_log_view_state_free);
    strcpy(st->search, "get");
    for (int i = 0; i < 60; i++) log_frame(ctx, &b.log, &o);
    for (auto _ : state) {
        b.add(arriving);
        log_frame(ctx, &b.log, &o);
    }
    state.counters["held"] = held;
    state.counters["matches"] = st->match_count;
    kiv_ctx_destroy(ctx);
}

void BM_LogViewFrame(benchmark::State& state) { run_view(state, (int32_t)state.range(0), 0); }
BENCHMARK(BM_LogViewFrame)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_LogViewFrameStreaming(benchmark::State& state) { run_view(state, (int32_t)state.range(0), 100); }
BENCHMARK(BM_LogViewFrameStreaming)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

const char kLine[] = "GET request 123456 served in 42 ms from cache node 7 (region eu-west)";

void BM_LogAdd(benchmark::State& state) {
    LogBench b(4096, 1u << 18);
    for (auto _ : state) kiv_log_add(&b.log, KIV_LOG_INFO, 1.0, kLine, (int32_t)sizeof kLine - 1);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogAdd);

void BM_LogAddFormatted(benchmark::State& state) {
    LogBench b(4096, 1u << 18);
    for (auto _ : state) b.add(1);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogAddFormatted);

// The floor: the same bytes copied into a ring of the same size.
void BM_LogCopyFloor(benchmark::State& state) {
    std::vector<char> ring(1u << 18);
    size_t at = 0;
    for (auto _ : state) {
        if (ring.size() - at < sizeof kLine) at = 0;
        memcpy(ring.data() + at, kLine, sizeof kLine);
        at += sizeof kLine;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogCopyFloor);

} // namespace
