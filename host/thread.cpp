// The thread layer: just enough to run row bands on threads kept between frames.
// Windows uses kernel threads, slim locks and semaphores; the native build, on which
// the tests run, uses pthreads and POSIX semaphores.
#include "host/internal.h"

#include <emmintrin.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <new>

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
};

// A count a thread can sleep on until another raises it.
struct kiv_wake {
    HANDLE semaphore;
};

namespace {

bool lock_init(kiv_lock* l) {
    InitializeSRWLock(&l->lock);
    return true;
}
void lock_free(kiv_lock*) {}
void lock_take(kiv_lock* l) { AcquireSRWLockExclusive(&l->lock); }
void lock_give(kiv_lock* l) { ReleaseSRWLockExclusive(&l->lock); }

bool wake_init(kiv_wake* w) {
    w->semaphore = CreateSemaphoreW(nullptr, 0, 0x7fffffff, nullptr);
    return w->semaphore != nullptr;
}
void wake_free(kiv_wake* w) { CloseHandle(w->semaphore); }
void wake_post(kiv_wake* w) { ReleaseSemaphore(w->semaphore, 1, nullptr); }
void wake_wait(kiv_wake* w) { WaitForSingleObject(w->semaphore, INFINITE); }

} // namespace

void kiv_thread_yield(void) { SwitchToThread(); }

int32_t kiv_processor_count(void) {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? (int32_t)info.dwNumberOfProcessors : 1;
}

#else
#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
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
};

// A count a thread can sleep on until another raises it.
struct kiv_wake {
    sem_t semaphore;
};

namespace {

bool lock_init(kiv_lock* l) { return pthread_mutex_init(&l->lock, nullptr) == 0; }
void lock_free(kiv_lock* l) { pthread_mutex_destroy(&l->lock); }
void lock_take(kiv_lock* l) { pthread_mutex_lock(&l->lock); }
void lock_give(kiv_lock* l) { pthread_mutex_unlock(&l->lock); }

bool wake_init(kiv_wake* w) { return sem_init(&w->semaphore, 0, 0) == 0; }
void wake_free(kiv_wake* w) { sem_destroy(&w->semaphore); }
void wake_post(kiv_wake* w) { sem_post(&w->semaphore); }
void wake_wait(kiv_wake* w) {
    while (sem_wait(&w->semaphore) != 0 && errno == EINTR) {
    }
}

} // namespace

void kiv_thread_yield(void) { sched_yield(); }

int32_t kiv_processor_count(void) {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    if (n < 1) return 1;
    return n > 1024 ? 1024 : (int32_t)n;
}

#endif

// ---- Kept workers ------------------------------------------------------------------

// Each kept thread sleeps on a wake of its own, so a call wakes only the threads it
// may use, and none of them has to take a lock another holds to get going. Jobs are
// taken by raising one counter that also carries the call's number: a thread that
// wakes after its call ended takes nothing from the next one.
struct kiv_workers {
    kiv_lock lock; // over the call's record below, `seats` and `quit`
    kiv_thread threads[kiv_workers_most];
    kiv_wake wakes[kiv_workers_most];
    kiv_wake done; // raised once a call, by whoever finishes its last job
    struct Member {
        kiv_workers* workers;
        int32_t index;
    } members[kiv_workers_most];
    int32_t started;
    kiv_job_fn fn;
    void* arg;
    int32_t count;
    uint32_t call;  // numbers the calls
    int32_t seats;  // kept threads that may still join the current call
    bool quit;
    std::atomic<uint64_t> next; // the current call's number above, its next job below
    std::atomic<int32_t> left;  // jobs of the current call not finished
};

namespace {

// The caller spins this many pauses for the last jobs before it sleeps.
constexpr int32_t kDoneSpins = 4096;

// Takes and runs jobs of call `call` until none is left.
void run_jobs(kiv_workers* w, uint32_t call, kiv_job_fn fn, void* arg, int32_t count) {
    uint64_t seen = w->next.load(std::memory_order_acquire);
    for (;;) {
        if ((uint32_t)(seen >> 32) != call || (int64_t)(uint32_t)seen >= count) return;
        if (!w->next.compare_exchange_weak(seen, seen + 1, std::memory_order_acq_rel, std::memory_order_acquire))
            continue;
        fn(arg, (int32_t)(uint32_t)seen);
        if (w->left.fetch_sub(1, std::memory_order_acq_rel) == 1) wake_post(&w->done);
        seen = w->next.load(std::memory_order_acquire);
    }
}

// A kept thread joins the call it was woken for while that call has a seat left for
// one more thread.
uint32_t worker_main(void* p) {
    const kiv_workers::Member* m = (const kiv_workers::Member*)p;
    kiv_workers* w = m->workers;
    for (;;) {
        wake_wait(&w->wakes[m->index]);
        lock_take(&w->lock);
        if (w->quit) {
            lock_give(&w->lock);
            return 0;
        }
        if (w->seats == 0) {
            lock_give(&w->lock);
            continue;
        }
        w->seats--;
        const uint32_t call = w->call;
        const kiv_job_fn fn = w->fn;
        void* arg = w->arg;
        const int32_t count = w->count;
        lock_give(&w->lock);
        run_jobs(w, call, fn, arg, count);
    }
}

} // namespace

kiv_workers* kiv_workers_create(void) {
    kiv_workers* w = (kiv_workers*)calloc(1, sizeof(kiv_workers));
    if (!w) return nullptr;
    new (&w->next) std::atomic<uint64_t>(0);
    new (&w->left) std::atomic<int32_t>(0);
    if (!lock_init(&w->lock)) {
        free(w);
        return nullptr;
    }
    if (!wake_init(&w->done)) {
        lock_free(&w->lock);
        free(w);
        return nullptr;
    }
    return w;
}

void kiv_workers_destroy(kiv_workers* w) {
    if (!w) return;
    lock_take(&w->lock);
    w->quit = true;
    lock_give(&w->lock);
    for (int32_t i = 0; i < w->started; i++) wake_post(&w->wakes[i]);
    for (int32_t i = 0; i < w->started; i++) {
        kiv_thread_join(&w->threads[i]);
        wake_free(&w->wakes[i]);
    }
    wake_free(&w->done);
    lock_free(&w->lock);
    free(w);
}

void kiv_workers_run(kiv_workers* w, int32_t threads, int32_t count, kiv_job_fn fn, void* arg) {
    if (count <= 0) return;
    int32_t want = threads < count ? threads - 1 : count - 1;
    if (want > kiv_workers_most) want = kiv_workers_most;
    // Threads start the first time a call has jobs for them and then wait for the
    // next call; one that cannot be started costs only parallelism.
    while (w && w->started < want) {
        const int32_t i = w->started;
        w->members[i] = kiv_workers::Member{w, i};
        if (!wake_init(&w->wakes[i])) break;
        if (!kiv_thread_start(&w->threads[i], worker_main, &w->members[i])) {
            wake_free(&w->wakes[i]);
            break;
        }
        w->started++;
    }
    if (w && want > w->started) want = w->started;
    if (!w || want < 1) {
        for (int32_t i = 0; i < count; i++) fn(arg, i);
        return;
    }
    lock_take(&w->lock);
    const uint32_t call = ++w->call;
    w->fn = fn;
    w->arg = arg;
    w->count = count;
    w->seats = want;
    w->left.store(count, std::memory_order_relaxed);
    w->next.store((uint64_t)call << 32, std::memory_order_release);
    lock_give(&w->lock);
    for (int32_t i = 0; i < want; i++) wake_post(&w->wakes[i]);
    run_jobs(w, call, fn, arg, count);
    for (int32_t spin = 0; spin < kDoneSpins && w->left.load(std::memory_order_acquire) > 0; spin++) _mm_pause();
    wake_wait(&w->done);
    // Threads woken for this call that have not joined it yet join none.
    lock_take(&w->lock);
    w->seats = 0;
    lock_give(&w->lock);
}
