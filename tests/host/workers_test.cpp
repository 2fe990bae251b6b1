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

// Jobs are taken in order: a job may wait for the jobs before it, as a software
// frame's bands wait for the chunks of the draw list listed before them, and no
// thread then waits on a job nobody took. A waiter gives up after a while, so a
// broken order fails the test instead of hanging it.
namespace {

struct Ordered {
    int32_t first; // jobs below wait for nothing
    std::atomic<int32_t> done{0};
    std::atomic<int32_t> gave_up{0};
};

void ordered_job(void* arg, int32_t job) {
    Ordered* o = (Ordered*)arg;
    if (job < o->first) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        o->done++;
        return;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (o->done.load() < o->first)
        if (std::chrono::steady_clock::now() > until) {
            o->gave_up++;
            return;
        }
}

} // namespace

TEST(Workers, JobsAreTakenInOrder) {
    struct Case {
        int32_t threads, first, jobs;
    };
    const Case cases[] = {{2, 3, 8}, {4, 8, 24}, {8, 16, 48}};
    kiv_workers* w = kiv_workers_create();
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        for (int round = 0; round < 20; round++) {
            Ordered o;
            o.first = c.first;
            kiv_workers_run(w, c.threads, c.jobs, ordered_job, &o);
            if (o.gave_up.load() > 0) {
                ADD_FAILURE() << c.threads << " threads: a job waited for one nobody took";
                break;
            }
        }
    }
    kiv_workers_destroy(w);
}
