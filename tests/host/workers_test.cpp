// The kept worker threads: every job of a call runs once, on no more threads than the
// call allows, also after an earlier call started more of them; homed jobs are dealt
// to the same threads call after call.
#include "host/internal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Raises `most` to at least v.
void raise_to(std::atomic<int32_t>& most, int32_t v) {
    int32_t seen = most.load();
    while (v > seen && !most.compare_exchange_weak(seen, v)) {
    }
}

struct Tally {
    std::vector<std::atomic<int32_t>> runs;
    std::atomic<int32_t> running{0}, most{0};
    std::atomic<int32_t> numbers{0}; // the highest thread number seen
    explicit Tally(int32_t jobs) : runs((size_t)jobs) {}
};

// Each job stays a moment, so that threads allowed to overlap do.
void count_job(void* arg, int32_t job, int32_t thread) {
    Tally* t = (Tally*)arg;
    raise_to(t->most, ++t->running);
    raise_to(t->numbers, thread);
    t->runs[(size_t)job]++;
    std::this_thread::sleep_for(std::chrono::microseconds(300));
    --t->running;
}

} // namespace

TEST(Workers, EveryJobRunsOnceOnNoMoreThreadsThanAllowed) {
    struct Case {
        int32_t threads, jobs, homed;
    };
    // In this order: calls after one with 8 threads must still keep to their own limit.
    // Homed jobs: none, some, all, more than the jobs, fewer than the threads, and runs
    // of uneven length.
    const Case cases[] = {{1, 1, 0},   {1, 6, 3},   {2, 9, 0},   {8, 16, 0},  {8, 16, 12}, {2, 12, 12},
                          {4, 3, 3},   {0, 5, 2},   {40, 40, 0}, {40, 40, 31}, {3, 64, 0}, {3, 64, 50},
                          {4, 10, 99}, {6, 9, 3},   {5, 23, -4}, {8, 20, 19}};
    kiv_workers* w = kiv_workers_create();
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        Tally t(c.jobs);
        kiv_workers_run_homed(w, c.threads, c.jobs, c.homed, count_job, &t);
        for (int32_t i = 0; i < c.jobs; i++) EXPECT_EQ(t.runs[(size_t)i].load(), 1) << "job " << i << ", " << c.homed << " homed";
        const int32_t allowed = c.threads < 1 ? 1 : c.threads < c.jobs ? c.threads : c.jobs;
        EXPECT_LE(t.most.load(), allowed) << c.threads << " threads, " << c.jobs << " jobs";
        EXPECT_LT(t.numbers.load(), allowed) << c.threads << " threads, " << c.jobs << " jobs";
        EXPECT_EQ(t.running.load(), 0) << "the call returned before its jobs finished";
    }
    kiv_workers_destroy(w);

    for (int32_t homed : {0, 4}) {
        Tally alone(7);
        kiv_workers_run_homed(nullptr, 4, 7, homed, count_job, &alone);
        EXPECT_EQ(alone.most.load(), 1);
        EXPECT_EQ(alone.numbers.load(), 0);
        for (int32_t i = 0; i < 7; i++) EXPECT_EQ(alone.runs[(size_t)i].load(), 1);
    }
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

void ordered_job(void* arg, int32_t job, int32_t) {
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
    // The jobs that wait are the homed ones where there are any: every shared job is
    // taken before any thread starts on its run.
    struct Case {
        int32_t threads, first, jobs, homed;
    };
    const Case cases[] = {{2, 3, 8, 0}, {4, 8, 24, 0}, {8, 16, 48, 0}, {2, 3, 8, 5}, {4, 8, 24, 16}, {8, 16, 48, 32}};
    kiv_workers* w = kiv_workers_create();
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        for (int round = 0; round < 20; round++) {
            Ordered o;
            o.first = c.first;
            kiv_workers_run_homed(w, c.threads, c.jobs, c.homed, ordered_job, &o);
            if (o.gave_up.load() > 0) {
                ADD_FAILURE() << c.threads << " threads, " << c.homed << " homed: a job waited for one nobody took";
                break;
            }
        }
    }
    kiv_workers_destroy(w);
}

// Homed jobs are dealt as runs, one to each thread of the call, the calling thread the
// first: with every thread awake, each thread draws its own run, and the same thread the
// same run on the next call.
namespace {

constexpr int32_t kRunLength = 3;

struct Homes {
    int32_t threads;
    std::atomic<int32_t> arrived{0};
    std::atomic<bool> all_awake{true};
    std::atomic<int32_t> at_last{0}; // threads that took the last job of their own run
    std::thread::id by[64];
    int32_t number[64];
};

void homes_job(void* arg, int32_t job, int32_t thread) {
    Homes* h = (Homes*)arg;
    if (job < h->threads) {
        // The shared jobs hold every thread until all have come.
        h->arrived++;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (h->arrived.load() < h->threads)
            if (std::chrono::steady_clock::now() > until) {
                h->all_awake = false;
                return;
            }
        return;
    }
    h->by[job] = std::this_thread::get_id();
    h->number[job] = thread;
    // The last job of each run holds its thread until every thread has taken the last
    // job of its own run: no thread runs out of work while another's run still has jobs
    // to take, so any job seen on a thread other than its run's owner was dealt there,
    // however late the system runs a thread. A run that never reaches its last job
    // (dealt wrong) lets the others go after a while, and the checks then fail.
    if ((job - h->threads) % kRunLength != kRunLength - 1) return;
    h->at_last++;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (h->at_last.load() < h->threads && std::chrono::steady_clock::now() < until) std::this_thread::yield();
}

} // namespace

TEST(Workers, EachThreadTakesItsOwnRunCallAfterCall) {
    constexpr int32_t kThreads = 4, kJobs = kThreads + kThreads * kRunLength;
    kiv_workers* w = kiv_workers_create();
    ASSERT_NE(w, nullptr);
    std::thread::id first_call[kThreads];
    int32_t calls = 0;
    // A thread the system did not wake in time makes a round that shows nothing.
    for (int32_t round = 0; round < 10 && calls < 2; round++) {
        Homes h;
        h.threads = kThreads;
        kiv_workers_run_homed(w, kThreads, kJobs, kThreads * kRunLength, homes_job, &h);
        if (!h.all_awake.load()) continue;
        for (int32_t t = 0; t < kThreads; t++) {
            const int32_t first = kThreads + t * kRunLength;
            for (int32_t k = 0; k < kRunLength; k++) {
                EXPECT_EQ(h.by[first + k], h.by[first]) << "run " << t << ", job " << k;
                EXPECT_EQ(h.number[first + k], t) << "run " << t << ", job " << k;
            }
            for (int32_t u = 0; u < t; u++) EXPECT_NE(h.by[first], h.by[kThreads + u * kRunLength]) << t << ", " << u;
            if (calls == 0) first_call[t] = h.by[first];
            EXPECT_EQ(h.by[first], first_call[t]) << "run " << t << " moved to another thread";
        }
        EXPECT_EQ(h.by[kThreads], std::this_thread::get_id()) << "the calling thread takes the first run";
        calls++;
    }
    EXPECT_EQ(calls, 2) << "no two rounds had every thread awake";
    kiv_workers_destroy(w);
}
