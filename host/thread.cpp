// The thread layer: just enough to run row bands on short-lived threads. Windows
// uses kernel threads; the native build, on which the tests run, uses pthreads.
#include "host/internal.h"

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

int32_t kiv_processor_count(void) {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? (int32_t)info.dwNumberOfProcessors : 1;
}

#else
#include <pthread.h>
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

int32_t kiv_processor_count(void) {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    if (n < 1) return 1;
    return n > 1024 ? 1024 : (int32_t)n;
}

#endif
