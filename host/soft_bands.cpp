// Software frames in row bands: a region is cleared and drawn by threads kept for the
// renderer's life, its primitives listed with their rows in chunks of the draw list
// on the same threads, and the rows cut into bands by what the last region's rows
// cost. soft_damage.cpp repaints through it the tiles a frame changed.
#include "host/soft_frame_internal.h"

#include <emmintrin.h>
#include <atomic>
#include <algorithm>
#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

constexpr int32_t kBandMinRows = 16;  // rows per band at least
constexpr int64_t kSplitRows = 63;    // a region splits above these three
constexpr int32_t kSplitIndices = 599;
constexpr int64_t kSplitPixels = 199999;

// The clear colour premultiplied in integers, packed in the target's byte order.
uint32_t clear_value(kiv_color c, int32_t pixel_order) {
    uint32_t r = c & 0xff, g = (c >> 8) & 0xff, b = (c >> 16) & 0xff, a = c >> 24;
    uint8_t bytes[4];
    bytes[pixel_order == 1 ? 2 : 0] = (uint8_t)((r * a + 127) / 255);
    bytes[1] = (uint8_t)((g * a + 127) / 255);
    bytes[pixel_order == 1 ? 0 : 2] = (uint8_t)((b * a + 127) / 255);
    bytes[3] = (uint8_t)a;
    uint32_t packed;
    memcpy(&packed, bytes, 4);
    return packed;
}

// A region of several bands is drawn as up to kiv_soft_max_bands bands, a run of a few
// in a row for each thread. A thread draws its own run first, from the top, and then
// takes the last bands of the runs others have not come to: a thread that wakes late or
// runs slow then holds up no more than one band. A thread that draws the same rows
// frame after frame finds them in the caches of its own core; rows another core wrote
// last cost several times as much to clear and draw. Bands are cut by their estimated
// costs, each cut moved within half a band to the row boundary where it costs least
// beyond the even share: the cost of the rows it moves over, and of the primitives it
// cuts: a box cut in two is set up twice, and its rows on either side no longer find
// the rows to copy on the other, which costs about as much as drawing it again. The
// primitives are listed with their rows in chunks of the draw list on the same threads
// first, and each band picks its primitives from a chunk's list as soon as that chunk
// is listed: waiting for the whole list, and for the cuts made from it, held every
// thread up as long as listing its own chunks. So a region is cut where the costs of
// the last region of as many rows and bands would have cut it, which frames that mostly
// repeat the last one's layout find balanced, and evenly otherwise; the thread that
// lists the last chunk works out the cuts for the next one. Costs are summed when no
// cuts fit or the walk's length changed, and otherwise only every few regions: summing
// them took about 2 % of a frame on 4 threads, and frames of one layout cut alike. Six
// bands a thread leave a smaller last band for a thread that finishes first to take
// than four did.
constexpr int32_t kBandsPerThread = 6;
constexpr uint64_t kEstimateEvery = 8; // regions
constexpr int32_t kChunksPerThread = 2;
constexpr int64_t kChunkIndices = 1536;  // indices per chunk at least
// Rows per band at least, before moving cuts: about a row of widgets, so that most
// cuts find a boundary no widget crosses.
constexpr int32_t kCutRows = 40;
constexpr double kRowSetupPixels = 16.0; // a primitive's row costs as many pixels more
constexpr double kClearShare = 0.125;    // a cleared pixel costs this part of a drawn one
// Pauses a band waits for a chunk's list before it yields: the chunks take tens of
// microseconds, and a yield may hand the processor to another program for a whole
// time slice.
constexpr int32_t kWaitSpins = 8192;

// Row arrays for n entries, all zero; false when they cannot be had. Each region
// leaves them zero again.
bool grow_rows(kiv_soft_bins* bins, int64_t n) {
    if (n <= bins->row_capacity) return true;
    if ((uint64_t)n > SIZE_MAX / sizeof(double)) return false;
    double* cost = (double*)realloc(bins->row_cost, (size_t)n * sizeof(double));
    if (cost) bins->row_cost = cost;
    double* cross = (double*)realloc(bins->row_cross, (size_t)n * sizeof(double));
    if (cross) bins->row_cross = cross;
    if (!cost || !cross) return false;
    memset(cost, 0, (size_t)n * sizeof(double));
    memset(cross, 0, (size_t)n * sizeof(double));
    bins->row_capacity = n;
    return true;
}

// A command's clip within the region, half-open pixels; empty when x0 >= x1 or y0 >= y1.
struct ClipBox {
    int32_t x0, y0, x1, y1;
};

ClipBox clip_box(const kiv_draw_cmd* cmd, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return ClipBox{kiv_soft_clamp(floor(cmd->clip[0]), x0, x1), kiv_soft_clamp(floor(cmd->clip[1]), y0, y1),
                   kiv_soft_clamp(ceil((double)cmd->clip[0] + cmd->clip[2]), x0, x1),
                   kiv_soft_clamp(ceil((double)cmd->clip[1] + cmd->clip[3]), y0, y1)};
}

// What the jobs of one banded region share. Jobs below `chunks` list a chunk each and
// mark it `listed`, the rest draw a band each.
struct BandRun {
    kiv_soft_band jobs[kiv_soft_max_bands];
    uint32_t clear;
    bool tracked;
    const kiv_soft_prim* prims; // a lone band's primitives, when tracked
    int64_t count;
    const kiv_draw_data* dd;
    kiv_soft_bins* bins;
    kiv_soft_memo* const* memos; // each thread's, for a walk; null for none
    int32_t x0, y0, x1, y1;
    int32_t chunks, bands;
    int32_t per_thread; // bands in each thread's run
    uint64_t region;    // numbers the banded regions of the renderer, for the memos
    bool estimate;      // the chunks sum their primitives' costs for the next cuts
    std::atomic<int32_t> chunks_done;
    std::atomic<bool> listed[kiv_soft_max_chunks];
};

// The box of four vertices' positions (left, top, right, bottom); true when one of
// them is NaN.
inline bool quad_box(const kiv_vertex* v, float box[4]) {
    auto pos = [&](int i) { return _mm_castpd_ps(_mm_load_sd((const double*)v[i].pos)); };
    const __m128 p01 = _mm_movelh_ps(pos(0), pos(1)), p23 = _mm_movelh_ps(pos(2), pos(3));
    __m128 lo = _mm_min_ps(p01, p23), hi = _mm_max_ps(p01, p23);
    lo = _mm_min_ps(lo, _mm_movehl_ps(lo, lo));
    hi = _mm_max_ps(hi, _mm_movehl_ps(hi, hi));
    _mm_storel_pi((__m64*)box, lo);
    _mm_storel_pi((__m64*)(box + 2), hi);
    return _mm_movemask_ps(_mm_cmpunord_ps(p01, p23)) != 0;
}

// The commands a walk reads: none for a negative count.
inline int32_t command_total(const kiv_draw_data* dd) { return dd->command_count > 0 ? dd->command_count : 0; }

// Where chunk `part` of `parts` starts in a walk of `total` positions.
uint64_t chunk_start(uint64_t total, int32_t part, int32_t parts) {
    return total / (uint64_t)parts * (uint64_t)part + total % (uint64_t)parts * (uint64_t)part / (uint64_t)parts;
}

// Lists the primitives of one chunk with the rows they may reach: the rows from the
// floor of the lowest vertex to the ceiling of the highest, inside the command's clip,
// which hold every pixel either the rectangle or the triangle path draws. A primitive
// with a NaN coordinate reaches every row of its clip. Each adds its width to the cost
// of its rows and counts as crossing the boundaries between them. A chunk starts on a
// multiple of six indices into a command, where the draw list's quads start.
void list_chunk(BandRun* run, int32_t part) {
    const kiv_draw_data* dd = run->dd;
    kiv_soft_bins* bins = run->bins;
    // Worked on in a copy: the chunks' records share cache lines, and the other
    // threads list theirs at the same time.
    kiv_soft_chunk chunk = bins->chunks[part];
    chunk.count = 0;
    chunk.start_command = chunk.stop_command = UINT32_MAX;
    chunk.start = chunk.stop = 0;
    chunk.top = INT32_MAX;
    chunk.bottom = 0;
    chunk.ok = true;
    const int64_t rows = (int64_t)run->y1 - run->y0;
    double* cost = bins->row_cost + part * (rows + 1);
    double* cross = bins->row_cross + part * (rows + 1);
    const uint64_t* spans = bins->spans;
    const int32_t commands = command_total(dd);
    const uint64_t total = spans[commands];
    const uint64_t v0 = chunk_start(total, part, run->chunks), v1 = chunk_start(total, part + 1, run->chunks);
    const kiv_vertex* vs = dd->vertices;
    // The last command starting at or before v0.
    int32_t ci = (int32_t)(std::upper_bound(spans, spans + commands + 1, v0) - spans) - 1;
    for (; ci < commands && spans[ci] < v1; ci++) {
        const uint64_t base = spans[ci];
        if (spans[ci + 1] == base) continue;
        const uint64_t from = v0 > base ? (v0 - base + 5) / 6 * 6 : 0;
        const uint64_t to = v1 < spans[ci + 1] ? (v1 - base + 5) / 6 * 6 : UINT64_MAX;
        if (from >= to) continue;
        const kiv_draw_cmd* cmd = &dd->commands[ci];
        const ClipBox clip = clip_box(cmd, run->x0, run->y0, run->x1, run->y1);
        const uint32_t* idx = kiv_soft_command_indices(dd, cmd);
        // Files a primitive by the box of its positions, left, top, right, bottom.
        auto file = [&](uint64_t k, uint32_t quad, const float box[4], bool nan) {
            int32_t row0 = clip.y0, row1 = clip.y1;
            if (!nan) {
                row0 = kiv_soft_floor_within(box[1], clip.y0, clip.y1);
                row1 = kiv_soft_ceil_within(box[3], clip.y0, clip.y1);
            }
            if (row0 >= row1) return;
            row0 -= run->y0;
            row1 -= run->y0;
            chunk.top = row0 < chunk.top ? row0 : chunk.top;
            chunk.bottom = row1 > chunk.bottom ? row1 : chunk.bottom;
            chunk.ok = chunk.ok && kiv_soft_push(&chunk.rowed, &chunk.count, &chunk.capacity,
                                        kiv_soft_row_prim{kiv_soft_prim{(uint32_t)ci, quad, k}, row0, row1});
            if (!run->estimate) return;
            int32_t col0 = clip.x0, col1 = clip.x1;
            if (!nan) {
                col0 = kiv_soft_floor_within(box[0], clip.x0, clip.x1);
                col1 = kiv_soft_ceil_within(box[2], clip.x0, clip.x1);
            }
            const double w = (double)(col1 - col0) + kRowSetupPixels, whole = w * (row1 - row0);
            cost[row0] += w;
            cost[row1] -= w;
            cross[row0 + 1] += whole;
            cross[row1] -= whole;
        };
        if (chunk.start_command == UINT32_MAX) {
            chunk.start_command = (uint32_t)ci;
            chunk.start = from;
        }
        chunk.stop_command = (uint32_t)ci;
        chunk.stop = kiv_soft_walk_range(
            dd, cmd, from, to,
            [&](uint64_t k) {
                float box[4];
                const bool nan = quad_box(vs + idx[k], box);
                file(k, 1, box, nan);
            },
            [&](uint64_t k) {
                const kiv_vertex* v[3] = {&vs[idx[k]], &vs[idx[k + 1]], &vs[idx[k + 2]]};
                float box[4] = {v[0]->pos[0], v[0]->pos[1], v[0]->pos[0], v[0]->pos[1]};
                bool nan = box[0] != box[0] || box[1] != box[1];
                for (int i = 1; i < 3; i++) {
                    const float x = v[i]->pos[0], y = v[i]->pos[1];
                    nan |= x != x || y != y;
                    box[0] = kiv_minf(box[0], x);
                    box[1] = kiv_minf(box[1], y);
                    box[2] = kiv_maxf(box[2], x);
                    box[3] = kiv_maxf(box[3], y);
                }
                file(k, 0, box, nan);
            });
    }
    bins->chunks[part] = chunk;
}

// Cuts the region's rows into as many bands as the run's, for the next region: the
// chunks' steps summed into the cost of the rows above each row and the primitives
// crossing each row boundary, left in the first chunk's arrays. Nothing is kept when a
// chunk's list could not grow.
void cut_bands(BandRun* run) {
    kiv_soft_bins* bins = run->bins;
    const int32_t rows = run->y1 - run->y0, count = run->bands;
    int32_t cuts[kiv_soft_max_bands + 1];
    bool ok = true;
    for (int32_t c = 0; c < run->chunks; c++) ok = ok && bins->chunks[c].ok;
    // The chunks' steps fold into the first chunk's arrays, over the rows each reached,
    // which leaves the others zero for the next region; the first chunk's are cleared
    // once the cuts are made.
    double* cost = bins->row_cost;
    double* cross = bins->row_cross;
    for (int32_t c = 1; c < run->chunks; c++) {
        const kiv_soft_chunk& chunk = bins->chunks[c];
        double* steps = cost + (int64_t)c * (rows + 1);
        double* crossed = cross + (int64_t)c * (rows + 1);
        for (int32_t y = chunk.top; y <= chunk.bottom; y++) {
            cost[y] += steps[y];
            cross[y] += crossed[y];
            steps[y] = crossed[y] = 0.0;
        }
    }
    if (ok) {
        const double clear = kClearShare * (run->x1 - run->x0);
        double level = 0.0, above = 0.0, crossing = 0.0;
        for (int32_t y = 0; y < rows; y++) {
            level += cost[y];
            crossing += cross[y];
            cost[y] = above;
            cross[y] = crossing > 0.0 ? crossing : 0.0;
            above += (level > 0.0 ? level : 0.0) + clear;
        }
        cost[rows] = above;
        cross[rows] = 0.0;
        // The row boundary in lo..hi within half a band of the cost `target` that
        // `worse` finds least bad, starting from the nearest.
        const double slack = above / count / 2.0;
        auto cut_near = [&](double target, int32_t lo, int32_t hi, auto&& worse) {
            int32_t best = (int32_t)(std::lower_bound(cost, cost + rows, target) - cost);
            best = best < lo ? lo : best > hi ? hi : best;
            for (int32_t c = best - 1; c >= lo && cost[c] >= target - slack; c--)
                if (worse(best, c)) best = c;
            for (int32_t c = best + 1; c <= hi && cost[c] <= target + slack; c++)
                if (worse(best, c)) best = c;
            return best;
        };
        // A run ends where the larger of its own cost and the even share of what it
        // leaves to the runs after it is least, with what the primitives it cuts cost
        // again: where one run has to end away from its share, the others share out
        // the difference. Inside a run, a band ends where it moves least off its share
        // of what is left of the run, again with the primitives it cuts. The shares fall
        // from 1.5 to 0.5 of an even one down the run: the band another thread takes
        // from its end is a small one.
        const int32_t per = run->per_thread, runs = count / per;
        auto share = [&](int32_t j) { return per > 1 ? 1.5 - (double)j / (per - 1) : 1.0; };
        cuts[0] = 0;
        for (int32_t h = 0; h < runs; h++) {
            const int32_t first = h * per, start = cuts[first];
            int32_t end = rows;
            if (h + 1 < runs) {
                auto longest = [&](int32_t c) {
                    return std::max(cost[c] - cost[start], (above - cost[c]) / (runs - h - 1)) + cross[c];
                };
                end = cut_near(cost[start] + (above - cost[start]) / (runs - h), start + per, rows - (count - first - per),
                               [&](int32_t a, int32_t b) { return longest(b) < longest(a); });
            }
            double left = per; // the shares of the bands not cut yet
            for (int32_t j = 1; j < per; j++) {
                const int32_t from = cuts[first + j - 1];
                const double target = cost[from] + (cost[end] - cost[from]) * share(j - 1) / left;
                left -= share(j - 1);
                auto extra = [&](int32_t c) { return fabs(cost[c] - target) + cross[c]; };
                cuts[first + j] = cut_near(target, from + 1, end - (per - j),
                                           [&](int32_t a, int32_t b) { return extra(b) < extra(a); });
            }
            cuts[first + per] = end;
        }
        cuts[count] = rows;
        memcpy(bins->cuts, cuts, (size_t)(count + 1) * sizeof(int32_t));
    }
    memset(cost, 0, (size_t)(rows + 1) * sizeof(double));
    memset(cross, 0, (size_t)(rows + 1) * sizeof(double));
    bins->cut_rows = rows;
    bins->cut_walk = bins->spans[command_total(run->dd)];
    bins->cut_bands = ok ? count : 0;
}

// Waits until chunk c of the run is listed.
void wait_listed(const BandRun* run, int32_t c) {
    for (int32_t spin = 0; !run->listed[c].load(std::memory_order_acquire); spin++) {
        if (spin < kWaitSpins)
            _mm_pause();
        else
            kiv_thread_yield();
    }
}

// Draws a band's share of the chunks' lists in draw order, each chunk's as soon as it
// is listed; false when a chunk's list or the band's could not grow. Draw lists mostly
// run down the frame, so most chunks reach only a few bands.
bool draw_chunks(BandRun* run, int32_t band, int32_t thread) {
    kiv_soft_bins* bins = run->bins;
    const kiv_soft_band& j = run->jobs[band];
    const int32_t top = j.y0 - run->y0, bottom = j.y1 - run->y0;
    // Counted in locals: the bands' counts share cache lines, and other threads pick
    // their bands at the same time.
    kiv_soft_prim* prims = bins->prims[band];
    int64_t count = 0, capacity = bins->capacity[band], drawn = 0;
    bool ok = true;
    for (int32_t c = 0; c < run->chunks && ok; c++) {
        wait_listed(run, c);
        const kiv_soft_chunk& chunk = bins->chunks[c];
        ok = chunk.ok;
        if (!ok || chunk.top >= bottom || chunk.bottom <= top) continue;
        // A chunk that starts after a quad the chunk before took whole reads the
        // quad's second half as a triangle: that triangle is not drawn, though its
        // cost stays in the estimate.
        int64_t i = 0;
        if (c > 0) {
            const kiv_soft_chunk& before = bins->chunks[c - 1];
            if (chunk.count > 0 && before.stop_command == chunk.start_command && before.stop == chunk.start + 3 &&
                chunk.rowed[0].prim.command == chunk.start_command && chunk.rowed[0].prim.at == chunk.start)
                i = 1;
        }
        for (; i < chunk.count && ok; i++) {
            const kiv_soft_row_prim& p = chunk.rowed[i];
            if (p.row0 < bottom && p.row1 > top) ok = kiv_soft_push(&prims, &count, &capacity, p.prim);
        }
        // What is picked is drawn while the next chunk is still being listed.
        if (ok && count > drawn && c + 1 < run->chunks && !run->listed[c + 1].load(std::memory_order_acquire)) {
            kiv_soft_band_draw(&j, prims + drawn, count - drawn, bins->memos[thread], run->region);
            drawn = count;
        }
    }
    if (ok && count > drawn) kiv_soft_band_draw(&j, prims + drawn, count - drawn, bins->memos[thread], run->region);
    bins->prims[band] = prims;
    bins->count[band] = count;
    bins->capacity[band] = capacity;
    return ok;
}

// A job of a region: a chunk to list, or a band that clears its own rows and draws
// its tracked or listed primitives in them, else the whole draw list, clearing rows
// as the walk comes to them.
void run_job(void* arg, int32_t job, int32_t thread) {
    BandRun* run = (BandRun*)arg;
    if (job < run->chunks) {
        list_chunk(run, job);
        run->listed[job].store(true, std::memory_order_release);
        if (run->chunks_done.fetch_add(1, std::memory_order_acq_rel) + 1 == run->chunks && run->estimate)
            cut_bands(run);
        return;
    }
    const int32_t band = job - run->chunks;
    const kiv_soft_band& j = run->jobs[band];
    if (run->tracked || run->chunks) kiv_soft_clear_rect(j.target, j.stride, run->clear, j.x0, j.y0, j.x1, j.y1);
    if (run->tracked) {
        kiv_soft_band_draw(&j, run->prims, run->count, nullptr, 0);
        return;
    }
    // Every chunk is taken before the first band, so a band waits only for chunks
    // other threads are listing.
    if (run->chunks && draw_chunks(run, band, thread)) return;
    // Clears as it walks, also over whatever the lists drew before one failed.
    kiv_soft_band_clear_walk(&j, run->clear, run->memos ? run->memos[thread] : nullptr);
}

// The positions of the chunked walk: each command's follow the last one's; a command
// whose clip leaves nothing of the region has none. False when the array cannot grow.
bool span_commands(kiv_soft_bins* bins, const kiv_draw_data* dd, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const int32_t commands = command_total(dd);
    const int64_t n = (int64_t)commands + 1;
    if (n > bins->span_capacity) {
        if ((uint64_t)n > SIZE_MAX / sizeof(uint64_t)) return false;
        uint64_t* grown = (uint64_t*)realloc(bins->spans, (size_t)n * sizeof(uint64_t));
        if (!grown) return false;
        bins->spans = grown;
        bins->span_capacity = n;
    }
    uint64_t at = 0;
    for (int32_t ci = 0; ci < commands; ci++) {
        bins->spans[ci] = at;
        const ClipBox c = clip_box(&dd->commands[ci], x0, y0, x1, y1);
        if (c.x0 < c.x1 && c.y0 < c.y1) at += kiv_soft_command_length(dd, &dd->commands[ci]);
    }
    bins->spans[commands] = at;
    return true;
}

} // namespace

kiv_soft_bins* kiv_soft_bins_of(kiv_soft_renderer* r) {
    if (!r->bins) r->bins = calloc(1, sizeof(kiv_soft_bins));
    return (kiv_soft_bins*)r->bins;
}

int32_t kiv_soft_list_jobs(const kiv_soft_renderer* r, const kiv_draw_data* dd, int32_t most) {
    int32_t jobs = r->band_threads < most ? r->band_threads : most;
    if (jobs < 1 || (int64_t)dd->index_count <= kSplitIndices) jobs = 1;
    return jobs;
}

void kiv_soft_draw_region(kiv_soft_renderer* r, const kiv_draw_data* dd, const kiv_soft_target& t, int32_t x0,
                          int32_t y0, int32_t x1, int32_t y1, kiv_soft_bins* tracked) {
    // The region never reaches outside the target.
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > t.width) x1 = t.width;
    if (y1 > t.height) y1 = t.height;
    if (x0 >= x1 || y0 >= y1) return;
    if (!r->workers) r->workers = kiv_workers_create();

    const kiv_soft_band_plan plan = kiv_soft_plan_bands(r, dd, x0, y0, x1, y1);
    BandRun run;
    run.clear = clear_value(dd->clear_color, t.pixel_order);
    run.tracked = false;
    run.dd = dd;
    run.bins = nullptr;
    run.memos = nullptr;
    run.x0 = x0;
    run.y0 = y0;
    run.x1 = x1;
    run.y1 = y1;
    run.chunks = 0;
    run.bands = plan.count;
    run.per_thread = 1;
    run.region = 0;
    run.estimate = false;
    run.chunks_done.store(0, std::memory_order_relaxed);
    for (std::atomic<bool>& listed : run.listed) listed.store(false, std::memory_order_relaxed);
    const int32_t rows = y1 - y0;
    if (plan.count > 1) {
        kiv_soft_bins* bins = dd->commands && dd->indices && dd->vertices ? kiv_soft_bins_of(r) : nullptr;
        if (bins && span_commands(bins, dd, x0, y0, x1, y1)) {
            const int64_t total = (int64_t)(bins->spans[command_total(dd)] / kChunkIndices);
            int32_t chunks = plan.count * kChunksPerThread;
            if (chunks > kiv_soft_max_chunks) chunks = kiv_soft_max_chunks;
            if (chunks > total) chunks = (int32_t)total;
            if (chunks < 1) chunks = 1;
            int32_t per = kBandsPerThread;
            if (per > kiv_soft_max_bands / plan.count) per = kiv_soft_max_bands / plan.count;
            if (per > rows / kCutRows / plan.count) per = rows / kCutRows / plan.count;
            if (per < 1) per = 1;
            // A memo that cannot be had costs only what it would have kept.
            for (int32_t t = 0; t < plan.count; t++)
                if (!bins->memos[t]) bins->memos[t] = kiv_soft_memo_create();
            if (grow_rows(bins, (int64_t)chunks * (rows + 1))) {
                run.bins = bins;
                run.region = ++bins->regions;
                run.chunks = chunks;
                run.bands = plan.count * per;
                run.per_thread = per;
                run.estimate = bins->cut_bands != run.bands || bins->cut_rows != rows ||
                               bins->cut_walk != bins->spans[command_total(dd)] || run.region % kEstimateEvery == 0;
            }
        }
    } else if (tracked && kiv_soft_pick_tracked(tracked, x0, y0, x1, y1)) {
        run.tracked = true;
        run.prims = tracked->picked;
        run.count = tracked->picked_count;
    }
    if (!run.tracked && !run.chunks) {
        // A walk keeps box rows in its thread's memo, which a walk of one band makes.
        kiv_soft_bins* bins = kiv_soft_bins_of(r);
        if (bins && plan.count == 1 && !bins->memos[0]) bins->memos[0] = kiv_soft_memo_create();
        if (bins) run.memos = bins->memos;
    }
    for (int32_t i = 0; i < run.bands; i++) {
        kiv_soft_band* j = &run.jobs[i];
        j->draw_data = dd;
        j->renderer = r;
        j->target = t.pixels;
        j->width = t.width;
        j->height = t.height;
        j->stride = t.stride;
        j->pixel_order = t.pixel_order;
        j->x0 = x0;
        j->x1 = x1;
        if (run.chunks && run.bins->cut_bands == run.bands && run.bins->cut_rows == rows) {
            j->y0 = y0 + run.bins->cuts[i];
            j->y1 = y0 + run.bins->cuts[i + 1];
        } else if (run.chunks) {
            j->y0 = y0 + (int32_t)((int64_t)rows * i / run.bands);
            j->y1 = y0 + (int32_t)((int64_t)rows * (i + 1) / run.bands);
        } else {
            // Without chunks to list the plan's even bands stand.
            const int64_t top = (int64_t)i * plan.rows, bottom = top + plan.rows;
            j->y0 = y0 + (int32_t)(top < rows ? top : rows);
            j->y1 = y0 + (int32_t)(bottom < rows ? bottom : rows);
        }
    }
    kiv_workers_run_homed((kiv_workers*)r->workers, plan.count, run.chunks + run.bands, run.bands, run_job, &run);
}

kiv_soft_band_plan kiv_soft_plan_bands(const kiv_soft_renderer* r, const kiv_draw_data* dd, int32_t x0, int32_t y0,
                                       int32_t x1, int32_t y1) {
    int64_t rows = (int64_t)y1 - y0, cols = (int64_t)x1 - x0;
    if (rows > kSplitRows && dd->index_count > kSplitIndices && cols * rows > kSplitPixels) {
        int64_t n = rows / kBandMinRows;
        if (r->band_threads < n) n = r->band_threads;
        if (n > kiv_soft_max_bands) n = kiv_soft_max_bands;
        if (n < 1) n = 1;
        return kiv_soft_band_plan{(int32_t)n, (int32_t)((rows + n - 1) / n)};
    }
    return kiv_soft_band_plan{1, rows > 0 ? (int32_t)rows : 0};
}

void kiv_soft_bins_destroy(void* bins) {
    kiv_soft_bins* b = (kiv_soft_bins*)bins;
    if (!b) return;
    for (int32_t i = 0; i < kiv_soft_max_bands; i++) {
        free(b->prims[i]);
        kiv_soft_memo_destroy(b->memos[i]);
    }
    for (int32_t i = 0; i < kiv_soft_max_chunks; i++) free(b->chunks[i].rowed);
    free(b->spans);
    free(b->row_cost);
    free(b->row_cross);
    free(b->hashed);
    free(b->picked);
    free(b->blocks);
    free(b->blocks_prev);
    free(b);
}

extern "C" {

uint32_t kiv_soft_band_thread(void* band) {
    kiv_soft_band_worker((const kiv_soft_band*)band);
    return 0;
}

void kiv_soft_render_region(kiv_soft_renderer* r, const kiv_draw_data* dd, void* target, int32_t width, int32_t height,
                            int32_t stride, int32_t pixel_order, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (!r || !dd || !target) return;
    const kiv_soft_target t{(uint8_t*)target, width, height, stride, pixel_order};
    kiv_soft_draw_region(r, dd, t, x0, y0, x1, y1, nullptr);
}

void kiv_soft_render_full(kiv_soft_renderer* r, const kiv_draw_data* dd, void* target, int32_t stride) {
    if (!r || !dd || dd->width <= 0 || dd->height <= 0) return;
    kiv_soft_render_region(r, dd, target, dd->width, dd->height, stride, 0, 0, 0, dd->width, dd->height);
}

} // extern "C"
