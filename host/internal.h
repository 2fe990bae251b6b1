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
// Gives the rest of the thread's time slice to any thread ready to run.
void kiv_thread_yield(void);
// Logical processors of the machine, at least 1.
int32_t kiv_processor_count(void);

// Threads kept alive between calls, each running the jobs of one call at a time.
struct kiv_workers;
// `thread` numbers the thread running the job among the call's threads, 0 being the
// calling thread; a kept thread keeps its number from call to call.
typedef void (*kiv_job_fn)(void* arg, int32_t job, int32_t thread);
constexpr int32_t kiv_workers_most = 31;
// Null when the record cannot be allocated; no thread starts before the first run.
kiv_workers* kiv_workers_create(void);
// Stops and joins every thread; nothing for null.
void kiv_workers_destroy(kiv_workers* workers);
// Runs fn(arg, 0 .. count - 1), each job once, on the calling thread and up to
// threads - 1 kept threads (at most count - 1), and returns when every job is done;
// a thread takes the next job as soon as it finishes one, and jobs are taken in
// order. Null workers run every job on the calling thread. One call at a time per
// record.
void kiv_workers_run(kiv_workers* workers, int32_t threads, int32_t count, kiv_job_fn fn, void* arg);
// The same, but the last `homed` jobs are dealt out as even runs in order, one to each
// thread the call uses, the calling thread first: a thread takes its own run from the
// front once every other job is taken, then the last jobs of the fullest other runs.
// A run's jobs so land on the same thread call after call, near what they touched last.
void kiv_workers_run_homed(kiv_workers* workers, int32_t threads, int32_t count, int32_t homed, kiv_job_fn fn,
                           void* arg);

// ---- Software rasteriser ----------------------------------------------------------

// Minimum and maximum that compile to single instructions (fminf and fmaxf are calls
// without fast-math); a NaN in a gives a NaN.
inline float kiv_minf(float a, float b) { return b < a ? b : a; }
inline float kiv_maxf(float a, float b) { return b > a ? b : a; }

// floor or ceil of a float coordinate as an integer within lo..hi (NaN gives lo).
inline int32_t kiv_soft_clamp(double v, int32_t lo, int32_t hi) {
    if (!(v > (double)lo)) return lo;
    if (v > (double)hi) return hi;
    return (int32_t)v;
}

// kiv_soft_clamp(floor(v), lo, hi) and kiv_soft_clamp(ceil(v), lo, hi) without the
// library's rounding, a call on SSE2: within lo..hi the truncation is in range, and it
// is one off the floor below 0 and the ceiling above.
inline int32_t kiv_soft_floor_within(double v, int32_t lo, int32_t hi) {
    if (!(v > (double)lo)) return lo;
    if (v >= (double)hi) return hi;
    const int32_t t = (int32_t)v;
    return t - ((double)t > v);
}

inline int32_t kiv_soft_ceil_within(double v, int32_t lo, int32_t hi) {
    if (!(v > (double)lo)) return lo;
    if (v > (double)hi) return hi;
    const int32_t t = (int32_t)v;
    return t + ((double)t < v);
}

// 0.5 x (1 - erf(x)) for x = j x 6.8 / 1024 - 4, j = 0..1025; filled by the first
// renderer creation of the process, read-only afterwards.
extern float kiv_soft_gauss_table[1026];

// The live texture of an id, or null for 0, an unknown id or a free slot.
const kiv_soft_texture* kiv_soft_texture_find(const kiv_soft_renderer* r, uint64_t id);

// How kiv_soft_render_region shares the rows y0..y1 of a region x0..x1: the threads
// that draw it, and the rows of each of as many even bands, the bands it draws when
// it cannot list the primitives.
struct kiv_soft_band_plan {
    int32_t count;
    int32_t rows;
};
kiv_soft_band_plan kiv_soft_plan_bands(const kiv_soft_renderer* r, const kiv_draw_data* dd, int32_t x0,
                                       int32_t y0, int32_t x1, int32_t y1);

// The indices a command's walk reads from: its count within the index array.
inline uint64_t kiv_soft_command_length(const kiv_draw_data* dd, const kiv_draw_cmd* cmd) {
    const uint64_t index_total = dd->index_count > 0 ? (uint64_t)dd->index_count : 0;
    const uint64_t count = cmd->first_index < index_total ? index_total - cmd->first_index : 0;
    return cmd->index_count < count ? cmd->index_count : count;
}

// The indices of a command from its first one on; pair with the walk's k.
inline const uint32_t* kiv_soft_command_indices(const kiv_draw_data* dd, const kiv_draw_cmd* cmd) {
    return dd->indices + (dd->index_count > 0 && cmd->first_index < (uint64_t)dd->index_count ? cmd->first_index : 0);
}

// Walks one command's indices the way the rasteriser reads them: quad(k) for the six
// indices a, a+1, a+2, a, a+2, a+3 that the draw list writes for every box and glyph,
// tri(k) for any other triangle, k counting from the command's first index. Indices
// beyond the index array are not read, and triangles naming a vertex beyond the
// vertex array are skipped; negative counts read nothing.
// kiv_soft_walk_range walks the positions from `from` (a multiple of 3) below `to` as
// if the walk had come to `from`, and returns the position it stopped at. A walk that
// came to from - 3 instead took a quad there and goes on at from + 3: this one then
// reads a triangle at `from` first, and the two agree from from + 3 on.
template <class Quad, class Tri>
uint64_t kiv_soft_walk_range(const kiv_draw_data* dd, const kiv_draw_cmd* cmd, uint64_t from, uint64_t to, Quad&& quad,
                             Tri&& tri) {
    const uint64_t vcount = dd->vertex_count > 0 ? (uint64_t)dd->vertex_count : 0;
    const uint64_t count = kiv_soft_command_length(dd, cmd);
    const uint32_t* idx = kiv_soft_command_indices(dd, cmd);
    uint64_t k = from;
    while (k + 2 < count && k < to) {
        if (k + 5 < count) {
            const uint64_t a = idx[k];
            if (idx[k + 1] == a + 1 && idx[k + 2] == a + 2 && idx[k + 3] == a && idx[k + 4] == a + 2 &&
                idx[k + 5] == a + 3 && a + 3 < vcount) {
                quad(k);
                k += 6;
                continue;
            }
        }
        if (idx[k] < vcount && idx[k + 1] < vcount && idx[k + 2] < vcount) tri(k);
        k += 3;
    }
    return k;
}

template <class Quad, class Tri>
void kiv_soft_walk_command(const kiv_draw_data* dd, const kiv_draw_cmd* cmd, Quad&& quad, Tri&& tri) {
    kiv_soft_walk_range(dd, cmd, 0, UINT64_MAX, quad, tri);
}

// One primitive of a band's share of a frame: its command, whether it is the walk's
// quad (else a triangle), and its first index within the command.
struct kiv_soft_prim {
    uint32_t command;
    uint32_t quad;
    uint64_t at;
};

// What one thread's bands of a region hand on from band to band: the glyphs and box
// rows their quads keep. Null when it cannot be allocated.
struct kiv_soft_memo;
kiv_soft_memo* kiv_soft_memo_create(void);
void kiv_soft_memo_destroy(kiv_soft_memo* memo);
// Draws the listed primitives, in order, inside the band: the same pixels as
// kiv_soft_band_worker gives when the list holds every primitive that reaches the
// band's rows. The memo starts empty for a region number it has not seen, and a band
// may be drawn in parts, one call after another with the same band record; a null memo
// draws with an empty one of its own.
void kiv_soft_band_draw(const kiv_soft_band* band, const kiv_soft_prim* prims, int64_t count, kiv_soft_memo* memo,
                        uint64_t region);
// Fills the pixels x0..x1 by y0..y1 (half-open) of a target with a 4-byte value.
void kiv_soft_clear_rect(uint8_t* target, int32_t stride, uint32_t value, int32_t x0, int32_t y0, int32_t x1,
                         int32_t y1);
// Clears the band to `clear` and draws every command in it, as kiv_soft_band_worker
// does on a cleared band. Its rows are cleared just ahead of the first primitive that
// may draw in them, so that they are still in the cache when it does; a whole frame
// cleared first has left the caches by the time the walk comes down to most rows. A
// memo, when given, keeps the walk's box rows; it starts empty and holds no region's.
void kiv_soft_band_clear_walk(const kiv_soft_band* band, uint32_t clear, kiv_soft_memo* memo = nullptr);
// The hash a tracked frame keeps of four vertices; `wide` with AVX2 instructions, which
// only a processor that runs them may ask for. Both give the same hash.
uint64_t kiv_soft_four_hash(const kiv_vertex* vertices, bool wide);
// A tracked frame's vertices hash on the calling thread up to this many, above it in
// chunks on the band threads.
constexpr int32_t kiv_soft_hash_split_vertices = 65536;
// Frees the bands' primitive lists of a renderer; nothing for null.
void kiv_soft_bins_destroy(void* bins);
