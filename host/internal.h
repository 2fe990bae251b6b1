// Private declarations of the host folder: the thread layer and what the software
// rasteriser's files share.
#pragma once

#include "kiv.h"

// ---- Threads -------------------------------------------------------------------

typedef uint32_t (*kiv_thread_fn)(void* arg);

// One thread, kept by its starter until joined.
struct kiv_thread {
    kiv_thread_fn fn;
    void* arg;
    uint64_t native; // the system's handle
};

// Starts fn(arg) on a new thread with the default stack; false when none could be started.
bool kiv_thread_start(kiv_thread* thread, kiv_thread_fn fn, void* arg);
// Waits without time limit for a started thread and releases it.
void kiv_thread_join(kiv_thread* thread);
// Logical processors of the machine, at least 1.
int32_t kiv_processor_count(void);

// Threads kept alive between calls, each running the jobs of one call at a time.
struct kiv_workers;
typedef void (*kiv_job_fn)(void* arg, int32_t job);
constexpr int32_t kiv_workers_most = 31;
// Null when the record cannot be allocated; no thread starts before the first run.
kiv_workers* kiv_workers_create(void);
// Stops and joins every thread; nothing for null.
void kiv_workers_destroy(kiv_workers* workers);
// Runs fn(arg, 0 .. count - 1), each job once, on the calling thread and up to
// count - 1 kept threads, and returns when every job is done. Null workers run every
// job on the calling thread. One call at a time per record.
void kiv_workers_run(kiv_workers* workers, int32_t count, kiv_job_fn fn, void* arg);

// ---- Software rasteriser ----------------------------------------------------------

// Minimum and maximum that compile to single instructions (fminf and fmaxf are calls
// without fast-math); a NaN in a gives a NaN.
inline float kiv_minf(float a, float b) { return b < a ? b : a; }
inline float kiv_maxf(float a, float b) { return b > a ? b : a; }

// 0.5 x (1 - erf(x)) for x = j x 6.8 / 1024 - 4, j = 0..1025; filled by the first
// renderer creation of the process, read-only afterwards.
extern float kiv_soft_gauss_table[1026];

// The live texture of an id, or null for 0, an unknown id or a free slot.
const kiv_soft_texture* kiv_soft_texture_find(const kiv_soft_renderer* r, uint64_t id);

// How kiv_soft_render_region splits the rows y0..y1 of a region x0..x1: the band count
// and the rows per band.
struct kiv_soft_band_plan {
    int32_t count;
    int32_t rows;
};
kiv_soft_band_plan kiv_soft_plan_bands(const kiv_soft_renderer* r, const kiv_draw_data* dd, int32_t x0,
                                       int32_t y0, int32_t x1, int32_t y1);
