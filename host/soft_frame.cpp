// Software frames: clearing, row bands on threads kept for the renderer's life, and
// damage tracking over 64 x 64 tiles, so an unchanged tile is neither cleared nor drawn
// again: a frame whose commands and indices are the last one's compares its primitives
// four vertices at a time, any other compares tile hashes.
#include "host/internal.h"

#include <emmintrin.h>
#include <immintrin.h>
#include <atomic>
#include <algorithm>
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

// First tile of a box edge: floor(v - 1) / 64, none below 0. Above 0 the conversion's
// truncation is the floor.
int32_t first_tile(float v) {
    const double f = (double)v - 1.0;
    if (!(f > 0.0)) return 0;
    return f >= 2147483647.0 ? INT32_MAX / kTile : (int32_t)f / kTile;
}

// Last tile of a box edge: ceil(v + 1) / 64, at most count - 1.
int32_t last_tile(float v, int32_t count) {
    double c = (double)v + 1.0;
    if (!(c > -2147483648.0)) c = -2147483648.0;
    int32_t t = INT32_MAX / kTile;
    if (c < 2147483647.0) {
        int64_t up = (int64_t)c;
        if ((double)up < c) up++;
        t = (int32_t)(up / kTile);
    }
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

// Arrays of the renderer kept between frames and grown as frames need, so steady
// frames allocate nothing: the primitives of the last banded region with their rows,
// listed in chunks, the rows' costs and each band's share; the primitives of the last
// tracked frame with their hashes and tiles, and those a repaint of a few tiles picked
// from them.
struct RowPrim {
    kiv_soft_prim prim;
    int32_t row0, row1; // the rows of the region it may reach, half-open, from the region's top
};

struct HashedPrim {
    uint64_t hash; // of its command's texture and clip and of the vertices drawing it reads
    kiv_soft_prim prim;
    int32_t col0, col1, row0, row1; // the tiles its pixels may reach, inclusive; none when col0 > col1
};

// One chunk of a banded region's walk over the draw list: the primitives it lists,
// where its walk started and stopped (command and position), and whether its list grew.
struct Chunk {
    RowPrim* rowed;
    int64_t count, capacity;
    uint32_t start_command, stop_command;
    uint64_t start, stop;
    int32_t top, bottom; // the rows its primitives reach, half-open; none when top >= bottom
    bool ok;
};

constexpr int32_t kMaxChunks = 16;

struct Bins {
    Chunk chunks[kMaxChunks];
    uint64_t* spans; // where each command's positions start in the chunked walk, then the end
    int64_t span_capacity;
    // Per chunk, per row of the region and one past its end: the steps of the estimated
    // cost of the rows, and of the cost of the primitives reaching both a row and the
    // one above.
    double* row_cost;
    double* row_cross;
    int64_t row_capacity;
    kiv_soft_prim* prims[kMaxBands];
    int64_t count[kMaxBands];
    int64_t capacity[kMaxBands];
    HashedPrim* hashed;
    int64_t hashed_count, hashed_capacity;
    kiv_soft_prim* picked;
    int64_t picked_count, picked_capacity;
    uint64_t* blocks; // the hash of every four vertices from a multiple of four on, the last four maybe fewer
    int64_t block_capacity;
    // The last tracked frame: its fours' hashes, the hash of everything but its
    // vertices, and its tiles' seed. `listed`: `hashed` holds its primitives and
    // `blocks_prev` its fours; `tiled`: the renderer's previous tile hashes are its.
    uint64_t* blocks_prev;
    int64_t block_prev_capacity;
    uint64_t layout, seed;
    bool listed, tiled;
    // Each band thread's memo, and the number of the last banded region.
    kiv_soft_memo* memos[kMaxBands];
    uint64_t regions;
    // Where the last region whose costs were summed would have cut its rows, from its
    // top, and the rows and bands they are for; none when `cut_bands` is 0. `cut_walk`:
    // the positions that region's walk read.
    int32_t cuts[kMaxBands + 1];
    int32_t cut_rows, cut_bands;
    uint64_t cut_walk;
};

Bins* bins_of(kiv_soft_renderer* r) {
    if (!r->bins) r->bins = calloc(1, sizeof(Bins));
    return (Bins*)r->bins;
}

// Appends one element to a grown array; false when it cannot grow.
template <typename T>
bool push(T** items, int64_t* count, int64_t* capacity, const T& item) {
    if (*count == *capacity) {
        int64_t want = *capacity ? *capacity * 2 : 1024;
        if ((uint64_t)want > SIZE_MAX / sizeof(T)) return false;
        void* grown = realloc(*items, (size_t)want * sizeof(T));
        if (!grown) return false;
        *items = (T*)grown;
        *capacity = want;
    }
    (*items)[(*count)++] = item;
    return true;
}

// The four 64-bit lanes of two accumulators, rotated apart and folded into one.
inline uint64_t fold_lanes(__m128i a, __m128i b) {
    uint64_t lanes[4];
    _mm_storeu_si128((__m128i*)lanes, a);
    _mm_storeu_si128((__m128i*)(lanes + 2), b);
    return lanes[0] ^ (lanes[1] << 16 | lanes[1] >> 48) ^ (lanes[2] << 32 | lanes[2] >> 32) ^
           (lanes[3] << 48 | lanes[3] >> 16);
}

// n bytes folded 16 at a time: each 64-bit lane adds the product of its keyed halves
// and its neighbour lane's bytes, as fast multiply-accumulate hashes do; the lanes
// are rotated apart, folded and mixed with the length at the end.
inline uint64_t bytes_hash(uint64_t h, const void* bytes, uint64_t n) {
    const uint8_t* p = (const uint8_t*)bytes;
    const __m128i key = _mm_set_epi32((int32_t)0x9E3779B1, (int32_t)0x85EBCA77, (int32_t)0xC2B2AE3D, (int32_t)0x27D4EB2F);
    __m128i a = _mm_set_epi32(0, (int32_t)(h >> 32), 0, (int32_t)h), b = _mm_setzero_si128();
    auto block = [&](const uint8_t* q) {
        const __m128i da = _mm_loadu_si128((const __m128i*)q), db = _mm_loadu_si128((const __m128i*)(q + 16));
        const __m128i ka = _mm_xor_si128(da, key), kb = _mm_xor_si128(db, key);
        a = _mm_add_epi64(a, _mm_add_epi64(_mm_mul_epu32(ka, _mm_srli_epi64(ka, 32)), _mm_shuffle_epi32(da, 0x4E)));
        b = _mm_add_epi64(b, _mm_add_epi64(_mm_mul_epu32(kb, _mm_srli_epi64(kb, 32)), _mm_shuffle_epi32(db, 0x4E)));
    };
    uint64_t i = 0;
    for (; i + 32 <= n; i += 32) block(p + i);
    if (i < n) {
        uint8_t tail[32] = {0};
        memcpy(tail, p + i, (size_t)(n - i));
        block(tail);
    }
    return hash_combine(h, fold_lanes(a, b) + n);
}

// Keys of the sixteen 16-byte lanes of four vertices: a lane hashes apart from its
// neighbours, so vertices swapped within a four change its hash.
alignas(32) const uint32_t kLaneKeys[64] = {
    0xA1B965F4, 0x6E789E6A, 0x8009454F, 0x06C45D18, 0x724C81EC, 0xF88BB8A8, 0x51A8749B, 0x1B39896A,
    0x747EA2EA, 0x53CB9F0C, 0x1F4532E1, 0x2C829ABE, 0xC916AB3C, 0xC584133A, 0x41C98AC3, 0x3EE57890,
    0x368CB0A6, 0xF3B8488C, 0x3CB13D09, 0x657EECDD, 0x055BDEF6, 0xC2D326E0, 0xE0BBDB7B, 0x8621A03F,
    0x983AA92F, 0x8E1F7555, 0x00CC4D19, 0xB54E0F16, 0x971D80AB, 0x84BB3F97, 0x75521255, 0x7D29825C,
    0x2B7F7F86, 0xC3CF1710, 0x83914F64, 0x3466E9A0, 0x5A4485AC, 0xD81A8D2B, 0x100B9ED7, 0xDB01602B,
    0x1825F10D, 0xA9038A92, 0x0DCA2F6A, 0xEDF5F1D9, 0x7BD2634C, 0x54496AD6, 0xF5407269, 0xDD7C01D4,
    0xDB4C4F7B, 0x935E82F1, 0x92233300, 0x69B82EBC, 0x7DE1D510, 0x40D29EB5, 0xB45C6316, 0xA2F09DAB,
    0x0F4D3872, 0xEE521D7A, 0x72F3454F, 0xF16952EE, 0xA8E40225, 0x377D35DE, 0x4963BAB0, 0x0C7DE806};

// Four vertices in one 64-bit hash: each 64-bit lane adds the product of its keyed
// halves and its neighbour lane's bytes, the way bytes_hash does, with a key of its
// own per 16-byte lane.
inline uint64_t four_hash(const kiv_vertex* vertices) {
    const uint8_t* p = (const uint8_t*)vertices;
    // The neighbour lanes' bytes are summed first and swapped once: the swap is the
    // same for every lane, so the sum of the swapped is the swapped sum.
    __m128i a = _mm_setzero_si128(), b = a, sum = a;
    for (int i = 0; i < 16; i++) {
        const __m128i d = _mm_loadu_si128((const __m128i*)(p + 16 * i));
        const __m128i k = _mm_xor_si128(d, _mm_load_si128((const __m128i*)(kLaneKeys + 4 * i)));
        const __m128i m = _mm_mul_epu32(k, _mm_shuffle_epi32(k, 0xF5));
        if (i % 2)
            b = _mm_add_epi64(b, m);
        else
            a = _mm_add_epi64(a, m);
        sum = _mm_add_epi64(sum, d);
    }
    a = _mm_add_epi64(a, _mm_shuffle_epi32(sum, 0x4E));
    return hash_combine(kSeed, fold_lanes(a, b));
}

// four_hash two 16-byte lanes at a time, for processors that run AVX2: the even lanes
// sum in the low half and the odd ones in the high half, so the hash is the same.
__attribute__((target("avx2"))) inline uint64_t four_hash_wide(const kiv_vertex* vertices) {
    const uint8_t* p = (const uint8_t*)vertices;
    __m256i both = _mm256_setzero_si256(), sum = both;
    for (int i = 0; i < 8; i++) {
        const __m256i d = _mm256_loadu_si256((const __m256i*)(p + 32 * i));
        const __m256i k = _mm256_xor_si256(d, _mm256_load_si256((const __m256i*)(kLaneKeys + 8 * i)));
        both = _mm256_add_epi64(both, _mm256_mul_epu32(k, _mm256_shuffle_epi32(k, 0xF5)));
        sum = _mm256_add_epi64(sum, d);
    }
    const __m128i sums = _mm_add_epi64(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
    const __m128i a = _mm_add_epi64(_mm256_castsi256_si128(both), _mm_shuffle_epi32(sums, 0x4E));
    return hash_combine(kSeed, fold_lanes(a, _mm256_extracti128_si256(both, 1)));
}

// Whether the processor and the system run AVX2, asked once: the hash of a tracked
// frame's vertices takes about half the time with it.
bool runs_avx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

// The whole fours of vertices first..last (a multiple of four apart) folded into h,
// each four's hash kept in `blocks` when given.
template <class Four>
inline uint64_t fold_fours(const kiv_vertex* v, uint64_t first, uint64_t last, uint64_t* blocks, uint64_t h, Four four) {
    for (uint64_t i = first; i < last; i += 4) {
        const uint64_t block = four(v + i);
        if (blocks) blocks[i / 4] = block;
        h = (h ^ block) * kMix;
    }
    return h;
}

uint64_t fold_fours_narrow(const kiv_vertex* v, uint64_t first, uint64_t last, uint64_t* blocks, uint64_t h) {
    return fold_fours(v, first, last, blocks, h, four_hash);
}

__attribute__((target("avx2"))) uint64_t fold_fours_wide(const kiv_vertex* v, uint64_t first, uint64_t last,
                                                         uint64_t* blocks, uint64_t h) {
    return fold_fours(v, first, last, blocks, h, four_hash_wide);
}

// The last fewer than four vertices of an array, zero-padded and told apart by count.
uint64_t tail_hash(const kiv_vertex* vertices, uint64_t count) {
    kiv_vertex padded[4];
    memset(padded, 0, sizeof padded);
    memcpy(padded, vertices, (size_t)(count * sizeof(kiv_vertex)));
    return hash_combine(four_hash(padded), count);
}

// The whole frame in one hash: its layout (the clear colour, default texture and
// every command and index byte) and every vertex byte. The vertices hash four at a
// time, each four kept so a frame of the same layout finds the primitives that moved;
// chunks of them hash in parallel and fold in order.
constexpr int32_t kChunks = 32;

struct FrameHashJob {
    const kiv_draw_data* dd;
    uint64_t* blocks; // null: not kept
    int32_t chunks;
    uint64_t layout;
    uint64_t parts[kChunks];
};

uint64_t layout_hash(const kiv_draw_data* dd) {
    uint64_t h = hash_combine(hash_combine(kSeed, dd->clear_color), dd->default_texture);
    h = hash_combine(hash_combine(h, (uint64_t)dd->command_count), (uint64_t)dd->index_count);
    h = hash_combine(h, (uint64_t)dd->vertex_count);
    if (dd->commands && dd->command_count > 0)
        h = bytes_hash(h, dd->commands, sizeof(kiv_draw_cmd) * (uint64_t)dd->command_count);
    if (dd->indices && dd->index_count > 0)
        h = bytes_hash(h, dd->indices, sizeof(uint32_t) * (uint64_t)dd->index_count);
    return h;
}

// Chunk `part` of the vertices, whole fours but for the array's end; the first chunk
// also hashes the layout.
void hash_frame_part(void* arg, int32_t part, int32_t) {
    FrameHashJob* j = (FrameHashJob*)arg;
    const kiv_draw_data* dd = j->dd;
    if (part == 0) j->layout = layout_hash(dd);
    uint64_t h = hash_combine(kSeed, (uint64_t)part);
    if (dd->vertices && dd->vertex_count > 0) {
        const uint64_t n = (uint64_t)dd->vertex_count;
        const uint64_t per = ((n + (uint64_t)j->chunks - 1) / (uint64_t)j->chunks + 3) / 4 * 4;
        const uint64_t first = per * (uint64_t)part, last = first + per < n ? first + per : n;
        const uint64_t whole = first < last ? first + (last - first) / 4 * 4 : first;
        h = (runs_avx2() ? fold_fours_wide : fold_fours_narrow)(dd->vertices, first, whole, j->blocks, h);
        if (whole < last) {
            const uint64_t block = tail_hash(dd->vertices + whole, last - whole);
            if (j->blocks) j->blocks[whole / 4] = block;
            h = (h ^ block) * kMix;
        }
    }
    j->parts[part] = h;
}

// Jobs for work over the whole draw list: one for a small list, else one per band thread.
int32_t list_jobs(const kiv_soft_renderer* r, const kiv_draw_data* dd, int32_t most) {
    int32_t jobs = r->band_threads < most ? r->band_threads : most;
    if (jobs < 1 || (int64_t)dd->index_count <= kSplitIndices) jobs = 1;
    return jobs;
}

struct FrameHash {
    uint64_t whole, layout;
    bool kept; // every four's hash is in the bins
};

// Keeps the hash of every four vertices in `bins` when it can hold them.
FrameHash frame_hash(kiv_soft_renderer* r, const kiv_draw_data* dd, Bins* bins) {
    FrameHashJob job;
    job.dd = dd;
    job.blocks = nullptr;
    const int64_t blocks = dd->vertex_count > 0 ? (dd->vertex_count + 3) / 4 : 0;
    if (bins && blocks > bins->block_capacity && (uint64_t)blocks <= SIZE_MAX / sizeof(uint64_t)) {
        void* grown = realloc(bins->blocks, (size_t)blocks * sizeof(uint64_t));
        if (grown) {
            bins->blocks = (uint64_t*)grown;
            bins->block_capacity = blocks;
        }
    }
    if (bins && blocks <= bins->block_capacity) job.blocks = bins->blocks;
    // One thread hashes a frame of some thousand buttons in tens of microseconds, less
    // than waking the others would cost.
    job.chunks = dd->vertex_count > kiv_soft_hash_split_vertices ? list_jobs(r, dd, kChunks) : 1;
    kiv_workers_run((kiv_workers*)r->workers, job.chunks, job.chunks, hash_frame_part, &job);
    uint64_t h = job.layout;
    for (int32_t i = 0; i < job.chunks; i++) h = hash_combine(h, job.parts[i]);
    return FrameHash{h, job.layout, job.blocks != nullptr};
}

void swap_blocks(Bins* bins) {
    uint64_t* blocks = bins->blocks;
    bins->blocks = bins->blocks_prev;
    bins->blocks_prev = blocks;
    const int64_t capacity = bins->block_capacity;
    bins->block_capacity = bins->block_prev_capacity;
    bins->block_prev_capacity = capacity;
}

// The vertices a primitive's drawing reads: a quad's four in a row, a triangle's three.
int vertices_of(const kiv_draw_data* dd, const kiv_soft_prim& p, const kiv_vertex** v) {
    const uint32_t* idx = kiv_soft_command_indices(dd, &dd->commands[p.command]) + p.at;
    if (p.quad) {
        for (int i = 0; i < 4; i++) v[i] = &dd->vertices[idx[0] + (uint32_t)i];
        return 4;
    }
    for (int i = 0; i < 3; i++) v[i] = &dd->vertices[idx[i]];
    return 3;
}

// Lists every primitive of the frame in draw order; false when the list cannot grow.
bool list_prims(Bins* bins, const kiv_draw_data* dd) {
    bins->hashed_count = 0;
    if (!dd->commands || !dd->indices || !dd->vertices) return true;
    bool ok = true;
    for (int32_t ci = 0; ci < dd->command_count && ok; ci++) {
        auto add = [&](uint64_t k, uint32_t quad) {
            ok = ok && push(&bins->hashed, &bins->hashed_count, &bins->hashed_capacity,
                            HashedPrim{0, kiv_soft_prim{(uint32_t)ci, quad, k}, 1, 0, 0, 0});
        };
        kiv_soft_walk_command(
            dd, &dd->commands[ci], [&](uint64_t k) { add(k, 1); }, [&](uint64_t k) { add(k, 0); });
    }
    return ok;
}

struct TileGrid {
    int32_t cols, rows;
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

// The tiles whose pixels a primitive may draw: its box grown by a pixel, inside its
// command's clip. The box leaves out a NaN coordinate after the first vertex, and a
// triangle naming that vertex draws nothing; a NaN first vertex, which every triangle
// of the primitive names, leaves no tile.
void find_tiles(const kiv_draw_cmd* cmd, const kiv_vertex* const* v, int n, TileGrid g, HashedPrim* p) {
    const float* clip = cmd->clip;
    const Extent box = extent_of(v, n, &kiv_vertex::pos);
    p->col0 = 1;
    p->col1 = 0;
    const float by0 = kiv_maxf(box.lo_y, clip[1]), by1 = kiv_minf(box.hi_y, clip[1] + clip[3]);
    const float bx0 = kiv_maxf(box.lo_x, clip[0]), bx1 = kiv_minf(box.hi_x, clip[0] + clip[2]);
    if (!(by0 < by1) || !(bx0 < bx1)) return;
    p->row0 = first_tile(by0);
    p->row1 = last_tile(by1, g.rows);
    if (p->row0 > p->row1) return;
    p->col0 = first_tile(bx0);
    p->col1 = last_tile(bx1, g.cols);
}

uint64_t command_hash(const kiv_draw_data* dd, const kiv_draw_cmd* cmd) {
    uint64_t t = cmd->texture ? cmd->texture : dd->default_texture;
    return hash_combine(hash_combine(t + 7, float_pair(cmd->clip[0], cmd->clip[1])),
                        float_pair(cmd->clip[2], cmd->clip[3]));
}

// What a walk in draw order needs of the command of its current primitive: its hash,
// and its texture's change since the last render with the texture's size.
struct CommandLook {
    uint32_t current = UINT32_MAX;
    uint64_t hash = 0;
    const kiv_soft_texture_change* change = nullptr;
    float tex_w = 1.0f, tex_h = 1.0f;

    void at(const kiv_soft_renderer* r, const kiv_draw_data* dd, uint32_t command) {
        if (command == current) return;
        current = command;
        const kiv_draw_cmd* cmd = &dd->commands[command];
        const uint64_t t = cmd->texture ? cmd->texture : dd->default_texture;
        hash = command_hash(dd, cmd);
        change = find_change(r, t);
        tex_w = tex_h = 1.0f;
        if (const kiv_soft_texture* tex = kiv_soft_texture_find(r, t)) {
            tex_w = (float)tex->width;
            tex_h = (float)tex->height;
        }
    }
};

// A primitive's hash and tiles. A quad starting on a multiple of four takes its
// four's hash from `blocks` when they are kept.
void hash_prim(const kiv_draw_data* dd, const uint64_t* blocks, uint64_t cmd_hash, TileGrid g, HashedPrim* p) {
    const kiv_vertex* v[4];
    const int n = vertices_of(dd, p->prim, v);
    const uint64_t first = (uint64_t)(v[0] - dd->vertices);
    uint64_t h;
    if (n == 4 && blocks && first % 4 == 0) {
        h = blocks[first / 4];
    } else if (n == 4) {
        h = four_hash(v[0]);
    } else {
        h = kGolden;
        for (int k = 0; k < 3; k++) h = bytes_hash(h, v[k], sizeof(kiv_vertex));
    }
    p->hash = hash_combine(cmd_hash, h);
    find_tiles(&dd->commands[p->prim.command], v, n, g, p);
}

// Hashes every listed primitive and finds its tiles, in chunks on the band threads.
struct PrimJob {
    const kiv_soft_renderer* r;
    const kiv_draw_data* dd;
    const uint64_t* blocks; // the frame hash's fours, or null
    HashedPrim* prims;
    int64_t count;
    int32_t chunks;
    TileGrid g;
};

void hash_prim_chunk(void* arg, int32_t part, int32_t) {
    const PrimJob* j = (const PrimJob*)arg;
    const int64_t per = (j->count + j->chunks - 1) / j->chunks;
    const int64_t first = per * part, last = first + per < j->count ? first + per : j->count;
    CommandLook look;
    for (int64_t i = first; i < last; i++) {
        look.at(j->r, j->dd, j->prims[i].prim.command);
        hash_prim(j->dd, j->blocks, look.hash, j->g, &j->prims[i]);
    }
}

void hash_prims(kiv_soft_renderer* r, const kiv_draw_data* dd, Bins* bins, TileGrid g, bool kept) {
    PrimJob job{r, dd, kept ? bins->blocks : nullptr, bins->hashed, bins->hashed_count, list_jobs(r, dd, kChunks), g};
    kiv_workers_run((kiv_workers*)r->workers, job.chunks, job.chunks, hash_prim_chunk, &job);
}

// The seed of every tile: the clear colour.
uint64_t tile_seed(kiv_color cc) {
    return hash_combine(hash_combine(hash_combine(hash_combine(kSeed, cc & 0xff), (cc >> 8) & 0xff), (cc >> 16) & 0xff),
                        cc >> 24);
}

// Tile rows of tile hashes, split among jobs: the seed starts every tile, then every
// primitive folds its hash into its tiles. Each tile sees the primitives in draw
// order whichever rows a job covers, so splitting the rows gives the same hashes.
// With `marks`, the primitives are this frame's and mark the tiles where they show a
// changed part of their texture.
struct TileJob {
    kiv_soft_renderer* r;
    const kiv_draw_data* dd;
    const HashedPrim* prims;
    int64_t count;
    uint64_t seed;
    uint64_t* out;
    bool marks;
    TileGrid g;
    int32_t rows_per_job;
};

// Whether a primitive's texels reach a changed rectangle of its texture (a texel of
// slack each way).
bool shows_change(const kiv_draw_data* dd, const kiv_soft_prim& p, const CommandLook& look) {
    const kiv_soft_texture_change* change = look.change;
    if (!change) return false;
    const kiv_vertex* v[4];
    const int n = vertices_of(dd, p, v);
    const Extent uv = extent_of(v, n, &kiv_vertex::uv);
    const float u0 = uv.lo_x * look.tex_w, u1 = uv.hi_x * look.tex_w, v0 = uv.lo_y * look.tex_h,
                v1 = uv.hi_y * look.tex_h;
    return u1 >= (float)change->x0 - 1.0f && u0 <= (float)change->x1 + 1.0f && v1 >= (float)change->y0 - 1.0f &&
           v0 <= (float)change->y1 + 1.0f;
}

void hash_tile_rows(void* arg, int32_t job, int32_t) {
    const TileJob* j = (const TileJob*)arg;
    kiv_soft_renderer* r = j->r;
    const TileGrid g = j->g;
    const int32_t row0 = job * j->rows_per_job;
    const int32_t row1 = row0 + j->rows_per_job < g.rows ? row0 + j->rows_per_job : g.rows;
    if (row0 >= row1) return;
    for (int64_t i = (int64_t)row0 * g.cols; i < (int64_t)row1 * g.cols; i++) j->out[i] = j->seed;
    if (j->marks) memset(r->tile_marks + (int64_t)row0 * g.cols, 0, (size_t)((int64_t)(row1 - row0) * g.cols));
    const bool changes = j->marks && r->change_count > 0;
    CommandLook look;
    for (int64_t i = 0; i < j->count; i++) {
        const HashedPrim& p = j->prims[i];
        const int32_t r0 = p.row0 > row0 ? p.row0 : row0, r1 = p.row1 < row1 - 1 ? p.row1 : row1 - 1;
        if (p.col0 > p.col1 || r0 > r1) continue;
        uint8_t mark = 0;
        if (changes) {
            look.at(r, j->dd, p.prim.command);
            mark = shows_change(j->dd, p.prim, look);
        }
        for (int32_t row = r0; row <= r1; row++) {
            for (int32_t col = p.col0; col <= p.col1; col++) {
                const int64_t at = (int64_t)row * g.cols + col;
                j->out[at] = hash_combine(j->out[at], p.hash);
                r->tile_marks[at] |= mark;
            }
        }
    }
}

// Folds the listed primitives into `out`; with `marks` also marks this frame's tiles
// that show a changed texture.
void hash_tiles(kiv_soft_renderer* r, const kiv_draw_data* dd, const Bins* bins, uint64_t seed, uint64_t* out,
                bool marks, TileGrid g) {
    if ((int64_t)g.cols * g.rows == 0) return;
    const int32_t jobs = list_jobs(r, dd, g.rows);
    TileJob job{r, dd, bins->hashed, bins->hashed_count, seed, out, marks, g, (g.rows + jobs - 1) / jobs};
    kiv_workers_run((kiv_workers*)r->workers, jobs, jobs, hash_tile_rows, &job);
}

void mark_tiles(kiv_soft_renderer* r, const HashedPrim& p, TileGrid g) {
    for (int32_t row = p.row0; p.col0 <= p.col1 && row <= p.row1; row++)
        memset(r->tile_marks + (int64_t)row * g.cols + p.col0, 1, (size_t)(p.col1 - p.col0 + 1));
}

// Whether a four holding a vertex the primitive reads hashes apart from last frame's;
// `idx` are its command's indices. A quad's vertices lie in one four or two in a row.
bool moved(const uint32_t* idx, const Bins* bins, const kiv_soft_prim& prim) {
    const uint32_t* at = idx + prim.at;
    const uint64_t* now = bins->blocks;
    const uint64_t* was = bins->blocks_prev;
    if (prim.quad) {
        const uint32_t b0 = at[0] / 4, b1 = (at[0] + 3) / 4;
        return now[b0] != was[b0] || now[b1] != was[b1];
    }
    for (int k = 0; k < 3; k++)
        if (now[at[k] / 4] != was[at[k] / 4]) return true;
    return false;
}

// A frame of the last one's layout draws the same primitives with the same commands;
// only vertices differ. A primitive whose fours hash as last frame's draws what it
// drew, so only those whose own hash changed mark tiles: those they reached and those
// they reach now. Primitives that show a changed part of their texture mark theirs.
void mark_changes(kiv_soft_renderer* r, const kiv_draw_data* dd, Bins* bins, TileGrid g) {
    memset(r->tile_marks, 0, (size_t)((int64_t)g.cols * g.rows));
    CommandLook look;
    const bool changes = r->change_count > 0;
    uint32_t command = UINT32_MAX;
    const uint32_t* idx = nullptr;
    for (int64_t i = 0; i < bins->hashed_count; i++) {
        HashedPrim& p = bins->hashed[i];
        if (p.prim.command != command) {
            command = p.prim.command;
            idx = kiv_soft_command_indices(dd, &dd->commands[command]);
        }
        if (changes) look.at(r, dd, p.prim.command);
        if (moved(idx, bins, p.prim)) {
            // A four it shares with other primitives may have changed in their part
            // only: its own hash tells.
            look.at(r, dd, p.prim.command);
            HashedPrim now = p;
            hash_prim(dd, bins->blocks, look.hash, g, &now);
            if (now.hash != p.hash) {
                mark_tiles(r, p, g);
                p = now;
                mark_tiles(r, p, g);
            }
        }
        if (changes && shows_change(dd, p.prim, look)) mark_tiles(r, p, g);
    }
}

struct Target {
    uint8_t* pixels;
    int32_t width, height, stride, pixel_order;
};

void render_region(kiv_soft_renderer* r, const kiv_draw_data* dd, const Target& t, int32_t x0, int32_t y0,
                   int32_t x1, int32_t y1, Bins* tracked);

// Repaints the pixels of tile columns c0..c1 and tile rows r0..r1, growing the damage.
void repaint_tiles(kiv_soft_renderer* r, const kiv_draw_data* dd, const Target& t, Bins* tracked, int32_t c0,
                   int32_t c1, int32_t r0, int32_t r1) {
    int32_t x0 = c0 * kTile, y0 = r0 * kTile;
    int32_t x1 = (int64_t)(c1 + 1) * kTile < t.width ? (c1 + 1) * kTile : t.width;
    int32_t y1 = (int64_t)(r1 + 1) * kTile < t.height ? (r1 + 1) * kTile : t.height;
    render_region(r, dd, t, x0, y0, x1, y1, tracked);
    if (x0 < r->damage_x0) r->damage_x0 = x0;
    if (y0 < r->damage_y0) r->damage_y0 = y0;
    if (x1 > r->damage_x1) r->damage_x1 = x1;
    if (y1 > r->damage_y1) r->damage_y1 = y1;
}

// Walks the tile rows top to bottom, merging the dirty tiles of neighbouring rows
// into rectangles, and repaints each rectangle once.
// With `marks_only`, the marks alone tell the dirty tiles.
void repaint_dirty(kiv_soft_renderer* r, const kiv_draw_data* dd, const Target& t, Bins* tracked, TileGrid g,
                   bool marks_only) {
    bool open = false;
    int32_t c0 = 0, c1 = 0, r0 = 0, r1 = 0;
    for (int32_t row = 0; row < g.rows; row++) {
        int32_t first = -1, last = -1;
        for (int32_t col = 0; col < g.cols; col++) {
            int64_t i = (int64_t)row * g.cols + col;
            if (r->tile_marks[i] || (!marks_only && r->tile_hashes[i] != r->tile_hashes_prev[i])) {
                if (first < 0) first = col;
                last = col;
            }
        }
        if (first < 0) {
            if (open) repaint_tiles(r, dd, t, tracked, c0, c1, r0, r1);
            open = false;
            continue;
        }
        if (open && first <= c1 && last >= c0 - 1) {
            if (first < c0) c0 = first;
            if (last > c1) c1 = last;
            r1 = row;
            continue;
        }
        if (open) repaint_tiles(r, dd, t, tracked, c0, c1, r0, r1);
        open = true;
        c0 = first;
        c1 = last;
        r0 = r1 = row;
    }
    if (open) repaint_tiles(r, dd, t, tracked, c0, c1, r0, r1);
}

// A region of several bands is drawn as up to kMaxBands bands, a run of a few in a row
// for each thread. A thread draws its own run first, from the top, and then takes the
// last bands of the runs others have not come to: a thread that wakes late or runs
// slow then holds up no more than one band. A thread that draws the same rows frame
// after frame finds them in the caches of its own core; rows another core wrote last
// cost several times as much to clear and draw. Bands are cut by their estimated
// costs, each cut moved within half a band to the row boundary where it costs least
// beyond the even share: the cost of the rows it moves over, and of the primitives it
// cuts: a box cut in two is set up twice, and its rows on either side no longer find
// the rows to copy on the other, which costs about as much as drawing it again. The
// primitives are listed with their rows in chunks of the draw list on the same threads
// first, and each band picks its primitives from a chunk's list as soon as that chunk
// is listed: waiting for the whole list, and for the cuts made from it, held every
// thread up as long as listing its own chunks. So a region is cut where the costs of
// the last region of as many rows and bands would have cut it, which frames that
// mostly repeat the last one's layout find balanced, and evenly otherwise; the thread
// that lists the last chunk works out the cuts for the next one. Costs are summed
// when no cuts fit or the walk's length changed, and otherwise only every few regions:
// summing them took about 2 % of a frame on 4 threads, and frames of one layout cut
// alike. Six bands a thread leave a smaller last band for a thread that finishes first
// to take than four did.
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
bool grow_rows(Bins* bins, int64_t n) {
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
    kiv_soft_band jobs[kMaxBands];
    uint32_t clear;
    bool tracked;
    const kiv_soft_prim* prims; // a lone band's primitives, when tracked
    int64_t count;
    const kiv_draw_data* dd;
    Bins* bins;
    kiv_soft_memo* const* memos; // each thread's, for a walk; null for none
    int32_t x0, y0, x1, y1;
    int32_t chunks, bands;
    int32_t per_thread; // bands in each thread's run
    uint64_t region;    // numbers the banded regions of the renderer, for the memos
    bool estimate;      // the chunks sum their primitives' costs for the next cuts
    std::atomic<int32_t> chunks_done;
    std::atomic<bool> listed[kMaxChunks];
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
    Bins* bins = run->bins;
    // Worked on in a copy: the chunks' records share cache lines, and the other
    // threads list theirs at the same time.
    Chunk chunk = bins->chunks[part];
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
            chunk.ok = chunk.ok && push(&chunk.rowed, &chunk.count, &chunk.capacity,
                                        RowPrim{kiv_soft_prim{(uint32_t)ci, quad, k}, row0, row1});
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
    Bins* bins = run->bins;
    const int32_t rows = run->y1 - run->y0, count = run->bands;
    int32_t cuts[kMaxBands + 1];
    bool ok = true;
    for (int32_t c = 0; c < run->chunks; c++) ok = ok && bins->chunks[c].ok;
    // The chunks' steps fold into the first chunk's arrays, over the rows each reached,
    // which leaves the others zero for the next region; the first chunk's are cleared
    // once the cuts are made.
    double* cost = bins->row_cost;
    double* cross = bins->row_cross;
    for (int32_t c = 1; c < run->chunks; c++) {
        const Chunk& chunk = bins->chunks[c];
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
    Bins* bins = run->bins;
    const kiv_soft_band& j = run->jobs[band];
    const int32_t top = j.y0 - run->y0, bottom = j.y1 - run->y0;
    // Counted in locals: the bands' counts share cache lines, and other threads pick
    // their bands at the same time.
    kiv_soft_prim* prims = bins->prims[band];
    int64_t count = 0, capacity = bins->capacity[band], drawn = 0;
    bool ok = true;
    for (int32_t c = 0; c < run->chunks && ok; c++) {
        wait_listed(run, c);
        const Chunk& chunk = bins->chunks[c];
        ok = chunk.ok;
        if (!ok || chunk.top >= bottom || chunk.bottom <= top) continue;
        // A chunk that starts after a quad the chunk before took whole reads the
        // quad's second half as a triangle: that triangle is not drawn, though its
        // cost stays in the estimate.
        int64_t i = 0;
        if (c > 0) {
            const Chunk& before = bins->chunks[c - 1];
            if (chunk.count > 0 && before.stop_command == chunk.start_command && before.stop == chunk.start + 3 &&
                chunk.rowed[0].prim.command == chunk.start_command && chunk.rowed[0].prim.at == chunk.start)
                i = 1;
        }
        for (; i < chunk.count && ok; i++) {
            const RowPrim& p = chunk.rowed[i];
            if (p.row0 < bottom && p.row1 > top) ok = push(&prims, &count, &capacity, p.prim);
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

// Picks the tracked primitives that may draw in tile columns c0..c1 and rows r0..r1,
// in draw order; false when the list cannot grow.
bool pick_prims(Bins* bins, int32_t c0, int32_t c1, int32_t r0, int32_t r1) {
    bins->picked_count = 0;
    for (int64_t i = 0; i < bins->hashed_count; i++) {
        const HashedPrim& p = bins->hashed[i];
        if (p.col0 > p.col1 || p.col1 < c0 || p.col0 > c1 || p.row1 < r0 || p.row0 > r1) continue;
        if (!push(&bins->picked, &bins->picked_count, &bins->picked_capacity, p.prim)) return false;
    }
    return true;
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
bool span_commands(Bins* bins, const kiv_draw_data* dd, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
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

// Clears the region and draws the frame into it. A region of one band draws only the
// tracked primitives that may reach its tiles when `tracked` holds this frame's, and a
// region of several bands each band's listed share.
void render_region(kiv_soft_renderer* r, const kiv_draw_data* dd, const Target& t, int32_t x0, int32_t y0,
                   int32_t x1, int32_t y1, Bins* tracked) {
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
        Bins* bins = dd->commands && dd->indices && dd->vertices ? bins_of(r) : nullptr;
        if (bins && span_commands(bins, dd, x0, y0, x1, y1)) {
            const int64_t total = (int64_t)(bins->spans[command_total(dd)] / kChunkIndices);
            int32_t chunks = plan.count * kChunksPerThread;
            if (chunks > kMaxChunks) chunks = kMaxChunks;
            if (chunks > total) chunks = (int32_t)total;
            if (chunks < 1) chunks = 1;
            int32_t per = kBandsPerThread;
            if (per > kMaxBands / plan.count) per = kMaxBands / plan.count;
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
    } else if (tracked && pick_prims(tracked, x0 / kTile, (x1 - 1) / kTile, y0 / kTile, (y1 - 1) / kTile)) {
        run.tracked = true;
        run.prims = tracked->picked;
        run.count = tracked->picked_count;
    }
    if (!run.tracked && !run.chunks) {
        // A walk keeps box rows in its thread's memo, which a walk of one band makes.
        Bins* bins = bins_of(r);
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

void repaint_all(kiv_soft_renderer* r, const kiv_draw_data* dd, const Target& t) {
    render_region(r, dd, t, 0, 0, t.width, t.height, nullptr);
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
    for (int32_t i = 0; i < kMaxBands; i++) {
        free(b->prims[i]);
        kiv_soft_memo_destroy(b->memos[i]);
    }
    for (int32_t i = 0; i < kMaxChunks; i++) free(b->chunks[i].rowed);
    free(b->spans);
    free(b->row_cost);
    free(b->row_cross);
    free(b->hashed);
    free(b->picked);
    free(b->blocks);
    free(b->blocks_prev);
    free(b);
}

uint64_t kiv_soft_four_hash(const kiv_vertex* vertices, bool wide) {
    return wide ? four_hash_wide(vertices) : four_hash(vertices);
}

extern "C" {

uint32_t kiv_soft_band_thread(void* band) {
    kiv_soft_band_worker((const kiv_soft_band*)band);
    return 0;
}

void kiv_soft_render_region(kiv_soft_renderer* r, const kiv_draw_data* dd, void* target, int32_t width, int32_t height,
                            int32_t stride, int32_t pixel_order, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (!r || !dd || !target) return;
    render_region(r, dd, Target{(uint8_t*)target, width, height, stride, pixel_order}, x0, y0, x1, y1, nullptr);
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
    Bins* bins = bins_of(r);
    const FrameHash frame = frame_hash(r, dd, bins);
    if (same_target && r->change_count == 0 && !r->change_overflow && frame.whole == r->last_frame_hash) {
        set_damage(r, width, height, 0, 0);
        return;
    }
    if (bins && bins->listed && frame.kept && same_target && !r->change_overflow && frame.layout == bins->layout) {
        r->last_frame_hash = frame.whole;
        mark_changes(r, dd, bins, g);
        set_damage(r, width, height, 0, 0);
        forget_changes(r);
        repaint_dirty(r, dd, t, bins, g, true);
        // The tile hashes were not kept up; a frame that needs them folds them anew
        // from the primitives of this one.
        bins->tiled = false;
        swap_blocks(bins);
        return;
    }
    if (bins && bins->listed && !bins->tiled && same_target)
        hash_tiles(r, dd, bins, bins->seed, r->tile_hashes_prev, false, g);
    if (bins) bins->listed = false;
    if (!bins || !list_prims(bins, dd)) {
        // Without the primitive list the tiles cannot be compared: repaint everything,
        // and again next frame, whose tiles would be compared against stale hashes.
        r->last_target = nullptr;
        forget_changes(r);
        repaint_all(r, dd, t);
        return;
    }
    r->last_frame_hash = frame.whole;
    hash_prims(r, dd, bins, g, frame.kept);
    const uint64_t seed = tile_seed(dd->clear_color);
    hash_tiles(r, dd, bins, seed, r->tile_hashes, true, g);
    if (same_target && !r->change_overflow) {
        set_damage(r, width, height, 0, 0);
        forget_changes(r);
        repaint_dirty(r, dd, t, bins, g, false);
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
    bins->listed = frame.kept;
    bins->tiled = true;
    bins->layout = frame.layout;
    bins->seed = seed;
    swap_blocks(bins);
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
