// Software frames: clearing, row bands on threads kept for the renderer's life, and
// damage tracking that hashes the frame's geometry per 64 x 64 tile so an unchanged tile is neither
// cleared nor drawn again.
#include "host/internal.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

constexpr int32_t kTile = 64;         // pixels per tile side
constexpr int32_t kMaxBands = 32;
constexpr int32_t kBandMinRows = 16;  // rows per band at least
constexpr int64_t kSplitRows = 63;    // a region splits above these three
constexpr int32_t kSplitIndices = 599;
constexpr int64_t kSplitPixels = 199999;
constexpr uint64_t kSeed = 0x14650FB0739D0383ull;
constexpr uint64_t kGolden = 0x61C8864680B583EBull;
constexpr uint64_t kMix = 0xFF51AFD7ED558CCDull;

inline uint64_t hash_combine(uint64_t h, uint64_t x) { return (h ^ (x - kGolden + (h << 6) + (h >> 2))) * kMix; }

inline uint64_t float_pair(float lo, float hi) {
    uint32_t a, b;
    memcpy(&a, &lo, 4);
    memcpy(&b, &hi, 4);
    return (uint64_t)a | (uint64_t)b << 32;
}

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

void clear_rect(uint8_t* target, int32_t stride, uint32_t value, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    for (int32_t y = y0; y < y1; y++) {
        uint8_t* px = target + (int64_t)y * stride + (int64_t)x0 * 4;
        for (int32_t x = x0; x < x1; x++, px += 4) memcpy(px, &value, 4);
    }
}

const kiv_soft_texture_change* find_change(const kiv_soft_renderer* r, uint64_t texture) {
    for (int32_t i = 0; i < r->change_count; i++)
        if (r->changes[i].texture == texture) return &r->changes[i];
    return nullptr;
}

void forget_changes(kiv_soft_renderer* r) {
    r->change_count = 0;
    r->change_overflow = 0;
}

void set_damage(kiv_soft_renderer* r, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    r->damage_x0 = x0;
    r->damage_y0 = y0;
    r->damage_x1 = x1;
    r->damage_y1 = y1;
}

// First tile of a box edge: floor(v - 1) / 64, none below 0.
int32_t first_tile(float v) {
    double f = floor((double)v - 1.0);
    if (!(f > 0.0)) return 0;
    return f >= 2147483647.0 ? INT32_MAX / kTile : (int32_t)f / kTile;
}

// Last tile of a box edge: ceil(v + 1) / 64, at most count - 1.
int32_t last_tile(float v, int32_t count) {
    double c = ceil((double)v + 1.0);
    if (!(c > -2147483648.0)) c = -2147483648.0;
    int32_t t = c >= 2147483647.0 ? INT32_MAX / kTile : (int32_t)c / kTile;
    return t < count - 1 ? t : count - 1;
}

void free_tiles(kiv_soft_renderer* r) {
    free(r->tile_hashes);
    free(r->tile_hashes_prev);
    free(r->tile_marks);
    r->tile_hashes = r->tile_hashes_prev = nullptr;
    r->tile_marks = nullptr;
    r->tile_capacity = 0;
}

// Tile arrays for n tiles; false (and damage tracking off for good) when they cannot be had.
bool ensure_tiles(kiv_soft_renderer* r, int64_t n) {
    if (n <= r->tile_capacity) return true;
    free_tiles(r);
    r->last_target = nullptr;
    if (n <= INT32_MAX && (uint64_t)n * sizeof(uint64_t) <= SIZE_MAX) {
        r->tile_hashes = (uint64_t*)malloc((size_t)n * sizeof(uint64_t));
        r->tile_hashes_prev = (uint64_t*)malloc((size_t)n * sizeof(uint64_t));
        r->tile_marks = (uint8_t*)malloc((size_t)n);
    }
    if (r->tile_hashes && r->tile_hashes_prev && r->tile_marks) {
        r->tile_capacity = (int32_t)n;
        return true;
    }
    free_tiles(r);
    r->damage_tracking = 0;
    return false;
}

struct TileGrid {
    int32_t cols, rows;
};

// A vertex's 64 bytes in four independent lanes, so the multiplies overlap.
uint64_t vertex_hash(const kiv_vertex* v) {
    uint64_t w[8];
    memcpy(w, v, sizeof w);
    uint64_t a = (w[0] ^ kSeed) * kMix, b = (w[1] ^ kGolden) * kMix, c = (w[2] + kSeed) * kMix,
             d = (w[3] + kGolden) * kMix;
    a = (a ^ (a >> 29) ^ w[4]) * kMix;
    b = (b ^ (b >> 29) ^ w[5]) * kMix;
    c = (c ^ (c >> 29) ^ w[6]) * kMix;
    d = (d ^ (d >> 29) ^ w[7]) * kMix;
    return hash_combine(hash_combine(hash_combine(a, b), c), d);
}

// Tile rows r0 .. r1 - 1 of this frame's tile hashes and marks: the clear colour seeds
// every tile, then every primitive folds its hash into the tiles its box (grown by a
// pixel) touches. A primitive is a triangle, or the quad of two triangles that the
// draw list writes for every box and glyph (indices a, a+1, a+2, a, a+2, a+3), hashed
// once over its four vertices. Each tile sees the primitives in draw order whichever
// rows a job covers, so splitting the rows among threads gives the same hashes.
struct TileJob {
    kiv_soft_renderer* r;
    const kiv_draw_data* dd;
    TileGrid g;
    int32_t rows_per_job;
};

// What one command's primitives share while they are folded into a job's tile rows.
struct TileFold {
    kiv_soft_renderer* r;
    TileGrid g;
    int32_t row0, row1;
    uint64_t command_hash;
    const kiv_draw_cmd* cmd;
    const kiv_soft_texture_change* change;
    float tex_w, tex_h;
};

// The box of n vertices' positions or texture coordinates, folded in vertex order.
struct Extent {
    float lo_x, hi_x, lo_y, hi_y;
};

Extent extent_of(const kiv_vertex* const* v, int n, const float (kiv_vertex::*field)[2]) {
    Extent e{(v[0]->*field)[0], (v[0]->*field)[0], (v[0]->*field)[1], (v[0]->*field)[1]};
    for (int i = 1; i < n; i++) {
        e.lo_x = kiv_minf(e.lo_x, (v[i]->*field)[0]);
        e.hi_x = kiv_maxf(e.hi_x, (v[i]->*field)[0]);
        e.lo_y = kiv_minf(e.lo_y, (v[i]->*field)[1]);
        e.hi_y = kiv_maxf(e.hi_y, (v[i]->*field)[1]);
    }
    return e;
}

void fold_primitive(const TileFold& f, const kiv_vertex* const* v, int n) {
    const float* clip = f.cmd->clip;
    const Extent box = extent_of(v, n, &kiv_vertex::pos);
    const float lo_x = box.lo_x, hi_x = box.hi_x, lo_y = box.lo_y, hi_y = box.hi_y;
    float by0 = kiv_maxf(lo_y, clip[1]);
    float by1 = kiv_minf(hi_y, clip[1] + clip[3]);
    if (!(by0 < by1)) return;
    int32_t r0 = first_tile(by0), r1 = last_tile(by1, f.g.rows);
    if (r0 < f.row0) r0 = f.row0;
    if (r1 > f.row1 - 1) r1 = f.row1 - 1;
    if (r0 > r1) return;
    float bx0 = kiv_maxf(lo_x, clip[0]);
    float bx1 = kiv_minf(hi_x, clip[0] + clip[2]);
    if (!(bx0 < bx1)) return;

    uint64_t h = f.command_hash;
    for (int i = 0; i < n; i++) h = hash_combine(h, vertex_hash(v[i]));
    uint8_t mark = 0;
    if (f.change) {
        const Extent uv = extent_of(v, n, &kiv_vertex::uv);
        const float u0 = uv.lo_x * f.tex_w, u1 = uv.hi_x * f.tex_w;
        const float v0 = uv.lo_y * f.tex_h, v1 = uv.hi_y * f.tex_h;
        mark = u1 >= (float)f.change->x0 - 1.0f && u0 <= (float)f.change->x1 + 1.0f &&
               v1 >= (float)f.change->y0 - 1.0f && v0 <= (float)f.change->y1 + 1.0f;
    }
    int32_t c0 = first_tile(bx0), c1 = last_tile(bx1, f.g.cols);
    for (int32_t row = r0; row <= r1; row++) {
        for (int32_t col = c0; col <= c1; col++) {
            int64_t i = (int64_t)row * f.g.cols + col;
            f.r->tile_hashes[i] = hash_combine(f.r->tile_hashes[i], h);
            f.r->tile_marks[i] |= mark;
        }
    }
}

void hash_tile_rows(void* arg, int32_t job) {
    const TileJob* j = (const TileJob*)arg;
    kiv_soft_renderer* r = j->r;
    const kiv_draw_data* dd = j->dd;
    const TileGrid g = j->g;
    const int32_t row0 = job * j->rows_per_job;
    const int32_t row1 = row0 + j->rows_per_job < g.rows ? row0 + j->rows_per_job : g.rows;
    if (row0 >= row1) return;
    kiv_color cc = dd->clear_color;
    uint64_t seed = hash_combine(hash_combine(hash_combine(hash_combine(kSeed, cc & 0xff), (cc >> 8) & 0xff),
                                              (cc >> 16) & 0xff),
                                 cc >> 24);
    for (int64_t i = (int64_t)row0 * g.cols; i < (int64_t)row1 * g.cols; i++) r->tile_hashes[i] = seed;
    memset(r->tile_marks + (int64_t)row0 * g.cols, 0, (size_t)((int64_t)(row1 - row0) * g.cols));
    if (!dd->commands || !dd->indices || !dd->vertices) return;

    const kiv_vertex* vs = dd->vertices;
    for (int32_t ci = 0; ci < dd->command_count; ci++) {
        const kiv_draw_cmd* cmd = &dd->commands[ci];
        uint64_t t = cmd->texture ? cmd->texture : dd->default_texture;
        TileFold f{r, g, row0, row1, 0, cmd, find_change(r, t), 1.0f, 1.0f};
        f.command_hash = hash_combine(hash_combine(t + 7, float_pair(cmd->clip[0], cmd->clip[1])),
                                      float_pair(cmd->clip[2], cmd->clip[3]));
        if (const kiv_soft_texture* tex = kiv_soft_texture_find(r, t)) {
            f.tex_w = (float)tex->width;
            f.tex_h = (float)tex->height;
        }
        const uint32_t* idx = kiv_soft_command_indices(dd, cmd);
        kiv_soft_walk_command(
            dd, cmd,
            [&](uint64_t k) {
                const kiv_vertex* q = &vs[idx[k]];
                const kiv_vertex* quad[4] = {q, q + 1, q + 2, q + 3};
                fold_primitive(f, quad, 4);
            },
            [&](uint64_t k) {
                const kiv_vertex* tri[3] = {&vs[idx[k]], &vs[idx[k + 1]], &vs[idx[k + 2]]};
                fold_primitive(f, tri, 3);
            });
    }
}

// Splits the tile rows among the band threads: every job reads the whole draw list
// but hashes only the triangles that reach its rows.
void hash_tiles(kiv_soft_renderer* r, const kiv_draw_data* dd, TileGrid g) {
    if ((int64_t)g.cols * g.rows == 0) return;
    int32_t jobs = r->band_threads < g.rows ? r->band_threads : g.rows;
    if (jobs < 1) jobs = 1;
    if ((int64_t)dd->index_count <= kSplitIndices) jobs = 1;
    TileJob job{r, dd, g, (g.rows + jobs - 1) / jobs};
    kiv_workers_run((kiv_workers*)r->workers, jobs, hash_tile_rows, &job);
}

// The whole frame in one hash: the clear colour, default texture and every command,
// index and vertex byte. Chunks hash in parallel and fold in order.
constexpr int32_t kFrameChunks = 32;

struct FrameHashJob {
    const kiv_draw_data* dd;
    int32_t chunks;
    uint64_t parts[kFrameChunks];
};

uint64_t bytes_hash(uint64_t h, const uint8_t* p, uint64_t n) {
    uint64_t lanes[4] = {h, h ^ kGolden, h + kSeed, h ^ kMix};
    uint64_t i = 0;
    for (; i + 32 <= n; i += 32) {
        uint64_t w[4];
        memcpy(w, p + i, sizeof w);
        for (int l = 0; l < 4; l++) {
            lanes[l] = (lanes[l] ^ w[l]) * kMix;
            lanes[l] ^= lanes[l] >> 29;
        }
    }
    uint64_t tail[4] = {0, 0, 0, 0};
    memcpy(tail, p + i, (size_t)(n - i));
    for (int l = 0; l < 4; l++) lanes[l] = hash_combine(lanes[l], tail[l]);
    return hash_combine(hash_combine(hash_combine(hash_combine(lanes[0], lanes[1]), lanes[2]), lanes[3]), n);
}

// Chunk `part` of the vertex bytes; the first chunk also takes the commands and indices.
void hash_frame_part(void* arg, int32_t part) {
    FrameHashJob* j = (FrameHashJob*)arg;
    const kiv_draw_data* dd = j->dd;
    uint64_t h = hash_combine(kSeed, (uint64_t)part);
    if (part == 0) {
        h = hash_combine(hash_combine(h, dd->clear_color), dd->default_texture);
        if (dd->commands && dd->command_count > 0)
            h = bytes_hash(h, (const uint8_t*)dd->commands, sizeof(kiv_draw_cmd) * (uint64_t)dd->command_count);
        if (dd->indices && dd->index_count > 0)
            h = bytes_hash(h, (const uint8_t*)dd->indices, sizeof(uint32_t) * (uint64_t)dd->index_count);
    }
    if (dd->vertices && dd->vertex_count > 0) {
        uint64_t n = (uint64_t)dd->vertex_count, per = (n + (uint64_t)j->chunks - 1) / (uint64_t)j->chunks;
        uint64_t first = per * (uint64_t)part, last = first + per < n ? first + per : n;
        if (first < last)
            h = bytes_hash(h, (const uint8_t*)(dd->vertices + first), sizeof(kiv_vertex) * (last - first));
    }
    j->parts[part] = h;
}

uint64_t frame_hash(kiv_soft_renderer* r, const kiv_draw_data* dd) {
    FrameHashJob job;
    job.dd = dd;
    job.chunks = r->band_threads < kFrameChunks ? r->band_threads : kFrameChunks;
    if (job.chunks < 1 || (int64_t)dd->index_count <= kSplitIndices) job.chunks = 1;
    kiv_workers_run((kiv_workers*)r->workers, job.chunks, hash_frame_part, &job);
    uint64_t h = hash_combine(kSeed, (uint64_t)dd->command_count);
    h = hash_combine(hash_combine(h, (uint64_t)dd->index_count), (uint64_t)dd->vertex_count);
    for (int32_t i = 0; i < job.chunks; i++) h = hash_combine(h, job.parts[i]);
    return h;
}

struct Target {
    uint8_t* pixels;
    int32_t width, height, stride, pixel_order;
};

// Repaints the pixels of tile columns c0..c1 and tile rows r0..r1, growing the damage.
void repaint_tiles(kiv_soft_renderer* r, const kiv_draw_data* dd, const Target& t, int32_t c0, int32_t c1,
                   int32_t r0, int32_t r1) {
    int32_t x0 = c0 * kTile, y0 = r0 * kTile;
    int32_t x1 = (int64_t)(c1 + 1) * kTile < t.width ? (c1 + 1) * kTile : t.width;
    int32_t y1 = (int64_t)(r1 + 1) * kTile < t.height ? (r1 + 1) * kTile : t.height;
    kiv_soft_render_region(r, dd, t.pixels, t.width, t.height, t.stride, t.pixel_order, x0, y0, x1, y1);
    if (x0 < r->damage_x0) r->damage_x0 = x0;
    if (y0 < r->damage_y0) r->damage_y0 = y0;
    if (x1 > r->damage_x1) r->damage_x1 = x1;
    if (y1 > r->damage_y1) r->damage_y1 = y1;
}

// Walks the tile rows top to bottom, merging the dirty tiles of neighbouring rows
// into rectangles, and repaints each rectangle once.
void repaint_dirty(kiv_soft_renderer* r, const kiv_draw_data* dd, const Target& t, TileGrid g) {
    bool open = false;
    int32_t c0 = 0, c1 = 0, r0 = 0, r1 = 0;
    for (int32_t row = 0; row < g.rows; row++) {
        int32_t first = -1, last = -1;
        for (int32_t col = 0; col < g.cols; col++) {
            int64_t i = (int64_t)row * g.cols + col;
            if (r->tile_hashes[i] != r->tile_hashes_prev[i] || r->tile_marks[i]) {
                if (first < 0) first = col;
                last = col;
            }
        }
        if (first < 0) {
            if (open) repaint_tiles(r, dd, t, c0, c1, r0, r1);
            open = false;
            continue;
        }
        if (open && first <= c1 && last >= c0 - 1) {
            if (first < c0) c0 = first;
            if (last > c1) c1 = last;
            r1 = row;
            continue;
        }
        if (open) repaint_tiles(r, dd, t, c0, c1, r0, r1);
        open = true;
        c0 = first;
        c1 = last;
        r0 = r1 = row;
    }
    if (open) repaint_tiles(r, dd, t, c0, c1, r0, r1);
}

// Each band's primitives of the last banded region, grown as frames need and kept for
// the renderer's life, so steady frames allocate nothing.
struct Bins {
    kiv_soft_prim* prims[kMaxBands];
    int64_t count[kMaxBands];
    int64_t capacity[kMaxBands];
};

bool bin_push(Bins* bins, int32_t band, kiv_soft_prim p) {
    if (bins->count[band] == bins->capacity[band]) {
        int64_t want = bins->capacity[band] ? bins->capacity[band] * 2 : 1024;
        if ((uint64_t)want > SIZE_MAX / sizeof(kiv_soft_prim)) return false;
        void* grown = realloc(bins->prims[band], (size_t)want * sizeof(kiv_soft_prim));
        if (!grown) return false;
        bins->prims[band] = (kiv_soft_prim*)grown;
        bins->capacity[band] = want;
    }
    bins->prims[band][bins->count[band]++] = p;
    return true;
}

// Files every primitive under the bands whose rows it may reach: the rows from the
// floor of its lowest vertex to the ceiling of its highest, inside its command's clip,
// which hold every pixel either the rectangle or the triangle path draws for it. A
// primitive with a NaN coordinate goes to every band of its clip. Draw order holds
// within each band. Null when the lists cannot grow: the bands then walk the whole list.
const Bins* bin_primitives(kiv_soft_renderer* r, const kiv_draw_data* dd, int32_t x0, int32_t y0, int32_t x1,
                           int32_t y1, kiv_soft_band_plan plan) {
    if (!dd->commands || !dd->indices || !dd->vertices) return nullptr;
    if (!r->bins) r->bins = calloc(1, sizeof(Bins));
    Bins* bins = (Bins*)r->bins;
    if (!bins) return nullptr;
    for (int32_t i = 0; i < plan.count; i++) bins->count[i] = 0;
    const kiv_vertex* vs = dd->vertices;
    for (int32_t ci = 0; ci < dd->command_count; ci++) {
        const kiv_draw_cmd* cmd = &dd->commands[ci];
        const int32_t cx0 = kiv_soft_clamp(floor(cmd->clip[0]), x0, x1);
        const int32_t cx1 = kiv_soft_clamp(ceil((double)cmd->clip[0] + cmd->clip[2]), x0, x1);
        const int32_t cy0 = kiv_soft_clamp(floor(cmd->clip[1]), y0, y1);
        const int32_t cy1 = kiv_soft_clamp(ceil((double)cmd->clip[1] + cmd->clip[3]), y0, y1);
        if (cx0 >= cx1 || cy0 >= cy1) continue;
        const uint32_t* idx = kiv_soft_command_indices(dd, cmd);
        bool ok = true;
        auto file = [&](uint64_t k, const uint32_t* v, int n, uint32_t quad) {
            float lo = vs[v[0]].pos[1], hi = lo;
            bool nan = lo != lo;
            for (int i = 1; i < n; i++) {
                const float y = vs[v[i]].pos[1];
                nan |= y != y;
                lo = kiv_minf(lo, y);
                hi = kiv_maxf(hi, y);
            }
            int32_t row0 = cy0, row1 = cy1;
            if (!nan) {
                row0 = kiv_soft_clamp(floor(lo), cy0, cy1);
                row1 = kiv_soft_clamp(ceil(hi), cy0, cy1);
            }
            if (row0 >= row1) return;
            const int32_t first = (row0 - y0) / plan.rows, last = (row1 - 1 - y0) / plan.rows;
            for (int32_t b = first; b <= last && b < plan.count; b++)
                ok = ok && bin_push(bins, b, kiv_soft_prim{(uint32_t)ci, quad, k});
        };
        kiv_soft_walk_command(
            dd, cmd,
            [&](uint64_t k) {
                const uint32_t v[4] = {idx[k], idx[k] + 1, idx[k] + 2, idx[k] + 3};
                file(k, v, 4, 1);
            },
            [&](uint64_t k) { file(k, idx + k, 3, 0); });
        if (!ok) return nullptr;
    }
    return bins;
}

// The bands of one region; each clears its own rows before drawing them, its binned
// primitives when there are bins, else the whole draw list.
struct BandRun {
    kiv_soft_band jobs[kMaxBands];
    uint32_t clear;
    const Bins* bins;
};

void run_band(void* arg, int32_t i) {
    const BandRun* run = (const BandRun*)arg;
    const kiv_soft_band* j = &run->jobs[i];
    clear_rect(j->target, j->stride, run->clear, j->x0, j->y0, j->x1, j->y1);
    if (run->bins)
        kiv_soft_band_draw(j, run->bins->prims[i], run->bins->count[i]);
    else
        kiv_soft_band_worker(j);
}

void repaint_all(kiv_soft_renderer* r, const kiv_draw_data* dd, const Target& t) {
    kiv_soft_render_region(r, dd, t.pixels, t.width, t.height, t.stride, t.pixel_order, 0, 0, t.width, t.height);
    set_damage(r, 0, 0, t.width, t.height);
}

} // namespace

kiv_soft_band_plan kiv_soft_plan_bands(const kiv_soft_renderer* r, const kiv_draw_data* dd, int32_t x0, int32_t y0,
                                       int32_t x1, int32_t y1) {
    int64_t rows = (int64_t)y1 - y0, cols = (int64_t)x1 - x0;
    if (rows > kSplitRows && dd->index_count > kSplitIndices && cols * rows > kSplitPixels) {
        int64_t n = rows / kBandMinRows;
        if (r->band_threads < n) n = r->band_threads;
        if (n > kMaxBands) n = kMaxBands;
        if (n < 1) n = 1;
        return kiv_soft_band_plan{(int32_t)n, (int32_t)((rows + n - 1) / n)};
    }
    return kiv_soft_band_plan{1, rows > 0 ? (int32_t)rows : 0};
}

void kiv_soft_bins_destroy(void* bins) {
    Bins* b = (Bins*)bins;
    if (!b) return;
    for (int32_t i = 0; i < kMaxBands; i++) free(b->prims[i]);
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
    // The region never reaches outside the target.
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > width) x1 = width;
    if (y1 > height) y1 = height;
    if (x0 >= x1 || y0 >= y1) return;
    if (!r->workers) r->workers = kiv_workers_create();

    kiv_soft_band_plan plan = kiv_soft_plan_bands(r, dd, x0, y0, x1, y1);
    BandRun run;
    run.clear = clear_value(dd->clear_color, pixel_order);
    run.bins = plan.count > 1 ? bin_primitives(r, dd, x0, y0, x1, y1, plan) : nullptr;
    for (int32_t i = 0; i < plan.count; i++) {
        kiv_soft_band* j = &run.jobs[i];
        j->draw_data = dd;
        j->renderer = r;
        j->target = (uint8_t*)target;
        j->width = width;
        j->height = height;
        j->stride = stride;
        j->pixel_order = pixel_order;
        j->x0 = x0;
        j->x1 = x1;
        int64_t top = (int64_t)y0 + (int64_t)i * plan.rows, bottom = top + plan.rows;
        j->y0 = top < y1 ? (int32_t)top : y1;
        j->y1 = bottom < y1 ? (int32_t)bottom : y1;
    }
    kiv_workers_run((kiv_workers*)r->workers, plan.count, run_band, &run);
}

void kiv_soft_render_full(kiv_soft_renderer* r, const kiv_draw_data* dd, void* target, int32_t stride) {
    if (!r || !dd || dd->width <= 0 || dd->height <= 0) return;
    kiv_soft_render_region(r, dd, target, dd->width, dd->height, stride, 0, 0, 0, dd->width, dd->height);
}

void kiv_soft_render(kiv_soft_renderer* r, const kiv_draw_data* dd, void* target, int32_t width, int32_t height,
                     int32_t stride, int32_t pixel_order) {
    if (!r || !dd || !target) return;
    const Target t{(uint8_t*)target, width, height, stride, pixel_order};
    TileGrid g{width > 0 ? (int32_t)(((int64_t)width + kTile - 1) / kTile) : 0,
               height > 0 ? (int32_t)(((int64_t)height + kTile - 1) / kTile) : 0};
    if (!r->damage_tracking || !ensure_tiles(r, (int64_t)g.cols * g.rows)) {
        forget_changes(r);
        repaint_all(r, dd, t);
        return;
    }
    if (!r->workers) r->workers = kiv_workers_create();
    const bool same_target = target == r->last_target && width == r->last_width && height == r->last_height &&
                             stride == r->last_stride && pixel_order == r->last_pixel_order;
    // Draw data equal as a whole to the last frame's, with no texture changed since,
    // repaints nothing and leaves the tile hashes as they are.
    const uint64_t whole = frame_hash(r, dd);
    if (same_target && r->change_count == 0 && !r->change_overflow && whole == r->last_frame_hash) {
        set_damage(r, width, height, 0, 0);
        return;
    }
    r->last_frame_hash = whole;
    hash_tiles(r, dd, g);
    if (same_target && !r->change_overflow) {
        set_damage(r, width, height, 0, 0);
        forget_changes(r);
        repaint_dirty(r, dd, t, g);
    } else {
        r->last_target = target;
        r->last_width = width;
        r->last_height = height;
        r->last_stride = stride;
        r->last_pixel_order = pixel_order;
        forget_changes(r);
        repaint_all(r, dd, t);
    }
    uint64_t* swap = r->tile_hashes_prev;
    r->tile_hashes_prev = r->tile_hashes;
    r->tile_hashes = swap;
}

void kiv_soft_set_damage_tracking(kiv_soft_renderer* r, int on) {
    if (!r) return;
    r->damage_tracking = on ? 1 : 0;
    r->last_target = nullptr;
}

int kiv_soft_damage_rect(const kiv_soft_renderer* r, int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
    if (!r) return 0;
    if (x) *x = r->damage_x0;
    if (y) *y = r->damage_y0;
    if (w) *w = r->damage_x1 - r->damage_x0;
    if (h) *h = r->damage_y1 - r->damage_y0;
    return r->damage_x0 < r->damage_x1 && r->damage_y0 < r->damage_y1;
}

void kiv_soft_texture_touch(kiv_soft_renderer* r, uint64_t texture, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (!r) return;
    for (int32_t i = 0; i < r->change_count; i++) {
        kiv_soft_texture_change* c = &r->changes[i];
        if (c->texture != texture) continue;
        if (x0 < c->x0) c->x0 = x0;
        if (y0 < c->y0) c->y0 = y0;
        if (x1 > c->x1) c->x1 = x1;
        if (y1 > c->y1) c->y1 = y1;
        return;
    }
    if (r->change_count == 32) {
        r->change_overflow = 1;
        return;
    }
    r->changes[r->change_count++] = kiv_soft_texture_change{texture, x0, y0, x1, y1};
}

} // extern "C"
