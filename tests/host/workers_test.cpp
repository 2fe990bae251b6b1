// The kept worker threads: every job of a call runs once, on no more threads than the
// call allows, also after an earlier call started more of them.
#include "host/internal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

struct Tally {
    std::vector<std::atomic<int32_t>> runs;
    std::atomic<int32_t> running{0}, most{0};
    explicit Tally(int32_t jobs) : runs((size_t)jobs) {}
};

// Each job stays a moment, so that threads allowed to overlap do.
void count_job(void* arg, int32_t job) {
    Tally* t = (Tally*)arg;
    const int32_t now = ++t->running;
    int32_t seen = t->most.load();
    while (now > seen && !t->most.compare_exchange_weak(seen, now)) {
    }
    t->runs[(size_t)job]++;
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    --t->running;
}

} // namespace

TEST(Workers, EveryJobRunsOnceOnNoMoreThreadsThanAllowed) {
    struct Case {
        int32_t threads, jobs;
    };
    // In this order: calls after one with 8 threads must still keep to their own limit.
    const Case cases[] = {{1, 1}, {1, 6}, {2, 9}, {8, 16}, {2, 12}, {4, 3}, {0, 5}, {40, 40}, {3, 64}};
    kiv_workers* w = kiv_workers_create();
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        Tally t(c.jobs);
        kiv_workers_run(w, c.threads, c.jobs, count_job, &t);
        for (int32_t i = 0; i < c.jobs; i++) EXPECT_EQ(t.runs[(size_t)i].load(), 1) << "job " << i;
        const int32_t allowed = c.threads < 1 ? 1 : c.threads < c.jobs ? c.threads : c.jobs;
        EXPECT_LE(t.most.load(), allowed) << c.threads << " threads, " << c.jobs << " jobs";
        EXPECT_EQ(t.running.load(), 0) << "the call returned before its jobs finished";
    }
    kiv_workers_destroy(w);

    Tally alone(7);
    kiv_workers_run(nullptr, 4, 7, count_job, &alone);
    EXPECT_EQ(alone.most.load(), 1);
    for (int32_t i = 0; i < 7; i++) EXPECT_EQ(alone.runs[(size_t)i].load(), 1);
}
