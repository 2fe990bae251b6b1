// The thread layer: just enough to run row bands on threads kept between frames.
// Windows uses kernel threads, slim locks and condition variables; the native build,
// on which the tests run, uses pthreads.
#include "host/internal.h"

#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>

namespace {

DWORD WINAPI thread_entry(LPVOID p) {
    kiv_thread* t = (kiv_thread*)p;
    return (DWORD)t->fn(t->arg);
}

} // namespace

bool kiv_thread_start(kiv_thread* thread, kiv_thread_fn fn, void* arg) {
    thread->fn = fn;
    thread->arg = arg;
    HANDLE h = CreateThread(nullptr, 0, thread_entry, thread, 0, nullptr);
    thread->native = (uint64_t)(uintptr_t)h;
    return h != nullptr;
}

void kiv_thread_join(kiv_thread* thread) {
    HANDLE h = (HANDLE)(uintptr_t)thread->native;
    WaitForSingleObject(h, INFINITE);
    CloseHandle(h);
}

struct kiv_lock {
    SRWLOCK lock;
    CONDITION_VARIABLE wake, done;
};

namespace {

void lock_init(kiv_lock* l) {
    InitializeSRWLock(&l->lock);
    InitializeConditionVariable(&l->wake);
    InitializeConditionVariable(&l->done);
}
void lock_free(kiv_lock*) {}
void lock_take(kiv_lock* l) { AcquireSRWLockExclusive(&l->lock); }
void lock_give(kiv_lock* l) { ReleaseSRWLockExclusive(&l->lock); }
void wait_wake(kiv_lock* l) { SleepConditionVariableSRW(&l->wake, &l->lock, INFINITE, 0); }
void wait_done(kiv_lock* l) { SleepConditionVariableSRW(&l->done, &l->lock, INFINITE, 0); }
void signal_wake(kiv_lock* l) { WakeAllConditionVariable(&l->wake); }
void signal_done(kiv_lock* l) { WakeAllConditionVariable(&l->done); }

} // namespace

void kiv_thread_yield(void) { SwitchToThread(); }

int32_t kiv_processor_count(void) {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? (int32_t)info.dwNumberOfProcessors : 1;
}

#else
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

static_assert(sizeof(pthread_t) <= sizeof(uint64_t), "a pthread_t must fit the handle word");

namespace {

void* thread_entry(void* p) {
    kiv_thread* t = (kiv_thread*)p;
    t->fn(t->arg);
    return nullptr;
}

} // namespace

bool kiv_thread_start(kiv_thread* thread, kiv_thread_fn fn, void* arg) {
    thread->fn = fn;
    thread->arg = arg;
    pthread_t h;
    if (pthread_create(&h, nullptr, thread_entry, thread) != 0) return false;
    thread->native = 0;
    memcpy(&thread->native, &h, sizeof h);
    return true;
}

void kiv_thread_join(kiv_thread* thread) {
    pthread_t h;
    memcpy(&h, &thread->native, sizeof h);
    pthread_join(h, nullptr);
}

struct kiv_lock {
    pthread_mutex_t lock;
    pthread_cond_t wake, done;
};

namespace {

void lock_init(kiv_lock* l) {
    pthread_mutex_init(&l->lock, nullptr);
    pthread_cond_init(&l->wake, nullptr);
    pthread_cond_init(&l->done, nullptr);
}
void lock_free(kiv_lock* l) {
    pthread_cond_destroy(&l->done);
    pthread_cond_destroy(&l->wake);
    pthread_mutex_destroy(&l->lock);
}
void lock_take(kiv_lock* l) { pthread_mutex_lock(&l->lock); }
void lock_give(kiv_lock* l) { pthread_mutex_unlock(&l->lock); }
void wait_wake(kiv_lock* l) { pthread_cond_wait(&l->wake, &l->lock); }
void wait_done(kiv_lock* l) { pthread_cond_wait(&l->done, &l->lock); }
void signal_wake(kiv_lock* l) { pthread_cond_broadcast(&l->wake); }
void signal_done(kiv_lock* l) { pthread_cond_broadcast(&l->done); }

} // namespace

void kiv_thread_yield(void) { sched_yield(); }

int32_t kiv_processor_count(void) {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    if (n < 1) return 1;
    return n > 1024 ? 1024 : (int32_t)n;
}

#endif

// ---- Kept workers ------------------------------------------------------------------

struct kiv_workers {
    kiv_lock lock;
    kiv_thread threads[kiv_workers_most];
    int32_t started;
    kiv_job_fn fn;
    void* arg;
    int32_t next, count; // the next job to take, and the jobs of the current call
    int32_t running;     // jobs taken and not finished
    int32_t seats;       // kept threads that may still join the current call
    bool quit;
};

namespace {

// Takes and runs jobs of the current call until none is left; the lock is held on
// entry and on return.
void run_jobs(kiv_workers* w) {
    while (w->next < w->count) {
        int32_t i = w->next++;
        w->running++;
        lock_give(&w->lock);
        w->fn(w->arg, i);
        lock_take(&w->lock);
        if (--w->running == 0 && w->next >= w->count) signal_done(&w->lock);
    }
}

// A kept thread joins a call while it has jobs left and a seat for one more thread;
// a thread that wakes late finds the jobs taken and waits for the next call.
uint32_t worker_main(void* p) {
    kiv_workers* w = (kiv_workers*)p;
    lock_take(&w->lock);
    while (!w->quit) {
        if (w->next < w->count && w->seats > 0) {
            w->seats--;
            run_jobs(w);
        } else {
            wait_wake(&w->lock);
        }
    }
    lock_give(&w->lock);
    return 0;
}

} // namespace

kiv_workers* kiv_workers_create(void) {
    kiv_workers* w = (kiv_workers*)calloc(1, sizeof(kiv_workers));
    if (w) lock_init(&w->lock);
    return w;
}

void kiv_workers_destroy(kiv_workers* w) {
    if (!w) return;
    lock_take(&w->lock);
    w->quit = true;
    signal_wake(&w->lock);
    lock_give(&w->lock);
    for (int32_t i = 0; i < w->started; i++) kiv_thread_join(&w->threads[i]);
    lock_free(&w->lock);
    free(w);
}

void kiv_workers_run(kiv_workers* w, int32_t threads, int32_t count, kiv_job_fn fn, void* arg) {
    if (count <= 0) return;
    int32_t want = threads < count ? threads - 1 : count - 1;
    if (want > kiv_workers_most) want = kiv_workers_most;
    if (!w || want < 1) {
        for (int32_t i = 0; i < count; i++) fn(arg, i);
        return;
    }
    // Threads start the first time a call has jobs for them and then wait for the
    // next call; one that cannot be started costs only parallelism.
    while (w->started < want && kiv_thread_start(&w->threads[w->started], worker_main, w)) w->started++;
    lock_take(&w->lock);
    w->fn = fn;
    w->arg = arg;
    w->next = 0;
    w->count = count;
    w->running = 0;
    w->seats = want;
    signal_wake(&w->lock);
    run_jobs(w);
    while (w->running > 0) wait_done(&w->lock);
    w->count = 0;
    w->next = 0;
    w->seats = 0;
    lock_give(&w->lock);
}
