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

// The system's count a thread can sleep on until another raises it.
struct os_wake {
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

bool os_wake_init(os_wake* w) {
    w->semaphore = CreateSemaphoreW(nullptr, 0, 0x7fffffff, nullptr);
    return w->semaphore != nullptr;
}
void os_wake_free(os_wake* w) { CloseHandle(w->semaphore); }
void os_wake_post(os_wake* w) { ReleaseSemaphore(w->semaphore, 1, nullptr); }
void os_wake_wait(os_wake* w) { WaitForSingleObject(w->semaphore, INFINITE); }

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

// The system's count a thread can sleep on until another raises it.
struct os_wake {
    sem_t semaphore;
};

namespace {

bool lock_init(kiv_lock* l) { return pthread_mutex_init(&l->lock, nullptr) == 0; }
void lock_free(kiv_lock* l) { pthread_mutex_destroy(&l->lock); }
void lock_take(kiv_lock* l) { pthread_mutex_lock(&l->lock); }
void lock_give(kiv_lock* l) { pthread_mutex_unlock(&l->lock); }

bool os_wake_init(os_wake* w) { return sem_init(&w->semaphore, 0, 0) == 0; }
void os_wake_free(os_wake* w) { sem_destroy(&w->semaphore); }
void os_wake_post(os_wake* w) { sem_post(&w->semaphore); }
void os_wake_wait(os_wake* w) {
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

// ---- Wakes ------------------------------------------------------------------------

// A count a thread can sleep on until another raises it. The count lives in user
// memory and the system's count is used only while a thread sleeps: a waiter first
// watches the count for a while, because a woken virtual processor can take hundreds
// of microseconds to run again, longer than a whole band, while the next call of a
// renderer drawing frame after frame comes within microseconds. Below zero the count
// says how many threads sleep.
struct kiv_wake {
    std::atomic<int32_t> count;
    os_wake os;
};

namespace {

// Pauses a waiter watches the count for before it sleeps: about 200 microseconds on
// current processors, a small part of a frame.
constexpr int32_t kWakeSpins = 8192;

bool wake_init(kiv_wake* w) {
    new (&w->count) std::atomic<int32_t>(0);
    return os_wake_init(&w->os);
}
void wake_free(kiv_wake* w) { os_wake_free(&w->os); }
void wake_post(kiv_wake* w) {
    if (w->count.fetch_add(1, std::memory_order_release) < 0) os_wake_post(&w->os);
}
void wake_wait(kiv_wake* w) {
    for (int32_t spin = 0; spin < kWakeSpins; spin++) {
        int32_t c = w->count.load(std::memory_order_relaxed);
        if (c > 0 && w->count.compare_exchange_weak(c, c - 1, std::memory_order_acquire, std::memory_order_relaxed))
            return;
        _mm_pause();
    }
    if (w->count.fetch_sub(1, std::memory_order_acquire) <= 0) os_wake_wait(&w->os);
}

} // namespace

// ---- Kept workers ------------------------------------------------------------------

// Each kept thread sleeps on a wake of its own, so a call wakes only the threads it
// invites, and none of them has to take a lock another holds to get going. Shared jobs
// are taken by raising one counter that also carries the call's number; homed jobs sit
// in one queue per thread whose word carries the call's number too. A thread that wakes
// after its call ended takes nothing from the next one.
namespace {

// Words written by several threads each get a line of their own, two lines apart so
// the neighbour-line prefetch does not pair them either, whatever the record's
// alignment.
constexpr size_t kLinePad = 128;

// A thread's homed jobs: the call's number above, the next position its owner takes
// and the position past the last one left, 16 bits each, below.
struct Home {
    std::atomic<uint64_t> word;
    char pad[kLinePad - sizeof(std::atomic<uint64_t>)];
};

// The most homed jobs a call deals out; above this every job is shared.
constexpr int32_t kHomedMost = 0xffff;

// What a thread knows of the call it joined.
struct Call {
    uint32_t number;
    kiv_job_fn fn;
    void* arg;
    int32_t count;
    int32_t homed_from; // jobs from here on are homed
    int32_t homes;      // threads the homed jobs are dealt to, the calling thread first
};

} // namespace

struct kiv_workers {
    kiv_lock lock; // over the call's record below, `invited` and `quit`
    kiv_thread threads[kiv_workers_most];
    kiv_wake wakes[kiv_workers_most];
    kiv_wake done; // raised once a call, by whoever finishes its last job
    struct Member {
        kiv_workers* workers;
        int32_t index;
    } members[kiv_workers_most];
    int32_t started;
    Call call; // the current or last call, numbered from 1
    uint32_t invited[kiv_workers_most]; // the call each kept thread may join, 0 for none
    bool quit;
    char pad0[kLinePad];
    std::atomic<uint64_t> next; // the current call's number above, its next shared job below
    char pad1[kLinePad];
    std::atomic<int32_t> left; // jobs of the current call not finished
    char pad2[kLinePad];
    Home home[kiv_workers_most + 1];
};

namespace {

// The first job of home t.
inline int32_t home_first(const Call& c, int32_t t) {
    return c.homed_from + (int32_t)((int64_t)(c.count - c.homed_from) * t / c.homes);
}

// Takes the next job of home t: from its front for its owner, from its back for
// another thread; -1 when none is left.
int32_t take_home(kiv_workers* w, const Call& c, int32_t t, bool owner) {
    std::atomic<uint64_t>& word = w->home[t].word;
    uint64_t seen = word.load(std::memory_order_acquire);
    for (;;) {
        const uint32_t front = (uint32_t)(seen >> 16) & 0xffff, back = (uint32_t)seen & 0xffff;
        if ((uint32_t)(seen >> 32) != c.number || front >= back) return -1;
        const uint64_t taken = owner ? seen + (1u << 16) : seen - 1;
        if (word.compare_exchange_weak(seen, taken, std::memory_order_acq_rel, std::memory_order_acquire))
            return home_first(c, t) + (int32_t)(owner ? front : back - 1);
    }
}

void worker_run_job(kiv_workers* w, const Call& c, int32_t job, int32_t self) {
    c.fn(c.arg, job, self);
    if (w->left.fetch_sub(1, std::memory_order_acq_rel) == 1) wake_post(&w->done);
}

// Runs jobs of the call until none is left: the shared ones in order, then the
// thread's own homed ones from the front, then other homes' from their backs, the
// fullest first.
void run_jobs(kiv_workers* w, const Call& c, int32_t self) {
    uint64_t seen = w->next.load(std::memory_order_acquire);
    for (;;) {
        if ((uint32_t)(seen >> 32) != c.number || (int64_t)(uint32_t)seen >= c.homed_from) break;
        if (!w->next.compare_exchange_weak(seen, seen + 1, std::memory_order_acq_rel, std::memory_order_acquire))
            continue;
        worker_run_job(w, c, (int32_t)(uint32_t)seen, self);
        seen = w->next.load(std::memory_order_acquire);
    }
    if (c.homed_from >= c.count) return;
    for (int32_t job; (job = take_home(w, c, self, true)) >= 0;) worker_run_job(w, c, job, self);
    for (;;) {
        int32_t fullest = -1;
        uint32_t most = 0;
        for (int32_t t = 0; t < c.homes; t++) {
            const uint64_t word = w->home[t].word.load(std::memory_order_acquire);
            const uint32_t front = (uint32_t)(word >> 16) & 0xffff, back = (uint32_t)word & 0xffff;
            if (t != self && (uint32_t)(word >> 32) == c.number && back > front && back - front > most) {
                most = back - front;
                fullest = t;
            }
        }
        if (fullest < 0) return;
        const int32_t job = take_home(w, c, fullest, false);
        if (job >= 0) worker_run_job(w, c, job, self);
    }
}

// A kept thread joins the call it was woken for when it was invited to it.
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
        if (w->invited[m->index] != w->call.number) {
            lock_give(&w->lock);
            continue;
        }
        w->invited[m->index] = 0;
        const Call c = w->call;
        lock_give(&w->lock);
        run_jobs(w, c, m->index + 1);
    }
}

} // namespace

kiv_workers* kiv_workers_create(void) {
    kiv_workers* w = (kiv_workers*)calloc(1, sizeof(kiv_workers));
    if (!w) return nullptr;
    new (&w->next) std::atomic<uint64_t>(0);
    new (&w->left) std::atomic<int32_t>(0);
    for (Home& h : w->home) new (&h.word) std::atomic<uint64_t>(0);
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

void kiv_workers_run_homed(kiv_workers* w, int32_t threads, int32_t count, int32_t homed, kiv_job_fn fn, void* arg) {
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
        for (int32_t i = 0; i < count; i++) fn(arg, i, 0);
        return;
    }
    if (homed < 0) homed = 0;
    if (homed > count) homed = count;
    // Each home's positions fit their 16 bits.
    if (homed > kHomedMost) homed = 0;
    lock_take(&w->lock);
    // 0 stands for no call in `invited`.
    uint32_t call = w->call.number + 1;
    if (call == 0) call = 1;
    const Call c{call, fn, arg, count, count - homed, want + 1};
    w->call = c;
    for (int32_t i = 0; i < want; i++) w->invited[i] = call;
    w->left.store(count, std::memory_order_relaxed);
    for (int32_t t = 0; t < c.homes; t++)
        w->home[t].word.store((uint64_t)call << 32 | (uint64_t)(home_first(c, t + 1) - home_first(c, t)),
                              std::memory_order_relaxed);
    w->next.store((uint64_t)call << 32, std::memory_order_release);
    lock_give(&w->lock);
    for (int32_t i = 0; i < want; i++) wake_post(&w->wakes[i]);
    run_jobs(w, c, 0);
    wake_wait(&w->done);
    // Threads woken for this call that have not joined it yet join none.
    lock_take(&w->lock);
    for (int32_t i = 0; i < want; i++) w->invited[i] = 0;
    lock_give(&w->lock);
}

void kiv_workers_run(kiv_workers* w, int32_t threads, int32_t count, kiv_job_fn fn, void* arg) {
    kiv_workers_run_homed(w, threads, count, 0, fn, arg);
}
