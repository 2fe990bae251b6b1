// Damage tracking of software frames over 64 x 64 tiles, so an unchanged tile is
// neither cleared nor drawn again: a frame whose commands and indices are the last
// one's compares its primitives four vertices at a time, any other compares tile
// hashes. The hashing runs on the band threads, and the tiles that changed are
// repainted as regions by soft_bands.cpp.
#include "host/soft_frame_internal.h"

#include <emmintrin.h>
#include <immintrin.h>
#include <stdlib.h>
#include <string.h>

namespace {

constexpr int32_t kTile = 64;         // pixels per tile side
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

struct FrameHash {
    uint64_t whole, layout;
    bool kept; // every four's hash is in the bins
};

// Keeps the hash of every four vertices in `bins` when it can hold them.
FrameHash frame_hash(kiv_soft_renderer* r, const kiv_draw_data* dd, kiv_soft_bins* bins) {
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
    job.chunks = dd->vertex_count > kiv_soft_hash_split_vertices ? kiv_soft_list_jobs(r, dd, kChunks) : 1;
    kiv_workers_run((kiv_workers*)r->workers, job.chunks, job.chunks, hash_frame_part, &job);
    uint64_t h = job.layout;
    for (int32_t i = 0; i < job.chunks; i++) h = hash_combine(h, job.parts[i]);
    return FrameHash{h, job.layout, job.blocks != nullptr};
}

void swap_blocks(kiv_soft_bins* bins) {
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
bool list_prims(kiv_soft_bins* bins, const kiv_draw_data* dd) {
    bins->hashed_count = 0;
    if (!dd->commands || !dd->indices || !dd->vertices) return true;
    bool ok = true;
    for (int32_t ci = 0; ci < dd->command_count && ok; ci++) {
        auto add = [&](uint64_t k, uint32_t quad) {
            ok = ok && kiv_soft_push(&bins->hashed, &bins->hashed_count, &bins->hashed_capacity,
                            kiv_soft_hashed_prim{0, kiv_soft_prim{(uint32_t)ci, quad, k}, 1, 0, 0, 0});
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
void find_tiles(const kiv_draw_cmd* cmd, const kiv_vertex* const* v, int n, TileGrid g, kiv_soft_hashed_prim* p) {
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
void hash_prim(const kiv_draw_data* dd, const uint64_t* blocks, uint64_t cmd_hash, TileGrid g,
               kiv_soft_hashed_prim* p) {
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
    kiv_soft_hashed_prim* prims;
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

void hash_prims(kiv_soft_renderer* r, const kiv_draw_data* dd, kiv_soft_bins* bins, TileGrid g, bool kept) {
    PrimJob job{r, dd, kept ? bins->blocks : nullptr, bins->hashed, bins->hashed_count,
                kiv_soft_list_jobs(r, dd, kChunks), g};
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
    const kiv_soft_hashed_prim* prims;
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
        const kiv_soft_hashed_prim& p = j->prims[i];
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
void hash_tiles(kiv_soft_renderer* r, const kiv_draw_data* dd, const kiv_soft_bins* bins, uint64_t seed, uint64_t* out,
                bool marks, TileGrid g) {
    if ((int64_t)g.cols * g.rows == 0) return;
    const int32_t jobs = kiv_soft_list_jobs(r, dd, g.rows);
    TileJob job{r, dd, bins->hashed, bins->hashed_count, seed, out, marks, g, (g.rows + jobs - 1) / jobs};
    kiv_workers_run((kiv_workers*)r->workers, jobs, jobs, hash_tile_rows, &job);
}

void mark_tiles(kiv_soft_renderer* r, const kiv_soft_hashed_prim& p, TileGrid g) {
    for (int32_t row = p.row0; p.col0 <= p.col1 && row <= p.row1; row++)
        memset(r->tile_marks + (int64_t)row * g.cols + p.col0, 1, (size_t)(p.col1 - p.col0 + 1));
}

// Whether a four holding a vertex the primitive reads hashes apart from last frame's;
// `idx` are its command's indices. A quad's vertices lie in one four or two in a row.
bool moved(const uint32_t* idx, const kiv_soft_bins* bins, const kiv_soft_prim& prim) {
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
void mark_changes(kiv_soft_renderer* r, const kiv_draw_data* dd, kiv_soft_bins* bins, TileGrid g) {
    memset(r->tile_marks, 0, (size_t)((int64_t)g.cols * g.rows));
    CommandLook look;
    const bool changes = r->change_count > 0;
    uint32_t command = UINT32_MAX;
    const uint32_t* idx = nullptr;
    for (int64_t i = 0; i < bins->hashed_count; i++) {
        kiv_soft_hashed_prim& p = bins->hashed[i];
        if (p.prim.command != command) {
            command = p.prim.command;
            idx = kiv_soft_command_indices(dd, &dd->commands[command]);
        }
        if (changes) look.at(r, dd, p.prim.command);
        if (moved(idx, bins, p.prim)) {
            // A four it shares with other primitives may have changed in their part
            // only: its own hash tells.
            look.at(r, dd, p.prim.command);
            kiv_soft_hashed_prim now = p;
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

// Repaints the pixels of tile columns c0..c1 and tile rows r0..r1, growing the damage.
void repaint_tiles(kiv_soft_renderer* r, const kiv_draw_data* dd, const kiv_soft_target& t, kiv_soft_bins* tracked,
                   int32_t c0, int32_t c1, int32_t r0, int32_t r1) {
    int32_t x0 = c0 * kTile, y0 = r0 * kTile;
    int32_t x1 = (int64_t)(c1 + 1) * kTile < t.width ? (c1 + 1) * kTile : t.width;
    int32_t y1 = (int64_t)(r1 + 1) * kTile < t.height ? (r1 + 1) * kTile : t.height;
    kiv_soft_draw_region(r, dd, t, x0, y0, x1, y1, tracked);
    if (x0 < r->damage_x0) r->damage_x0 = x0;
    if (y0 < r->damage_y0) r->damage_y0 = y0;
    if (x1 > r->damage_x1) r->damage_x1 = x1;
    if (y1 > r->damage_y1) r->damage_y1 = y1;
}

// Walks the tile rows top to bottom, merging the dirty tiles of neighbouring rows
// into rectangles, and repaints each rectangle once.
// With `marks_only`, the marks alone tell the dirty tiles.
void repaint_dirty(kiv_soft_renderer* r, const kiv_draw_data* dd, const kiv_soft_target& t, kiv_soft_bins* tracked,
                   TileGrid g, bool marks_only) {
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

void repaint_all(kiv_soft_renderer* r, const kiv_draw_data* dd, const kiv_soft_target& t) {
    kiv_soft_draw_region(r, dd, t, 0, 0, t.width, t.height, nullptr);
    set_damage(r, 0, 0, t.width, t.height);
}

} // namespace

bool kiv_soft_pick_tracked(kiv_soft_bins* bins, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const int32_t c0 = x0 / kTile, c1 = (x1 - 1) / kTile, r0 = y0 / kTile, r1 = (y1 - 1) / kTile;
    bins->picked_count = 0;
    for (int64_t i = 0; i < bins->hashed_count; i++) {
        const kiv_soft_hashed_prim& p = bins->hashed[i];
        if (p.col0 > p.col1 || p.col1 < c0 || p.col0 > c1 || p.row1 < r0 || p.row0 > r1) continue;
        if (!kiv_soft_push(&bins->picked, &bins->picked_count, &bins->picked_capacity, p.prim)) return false;
    }
    return true;
}

uint64_t kiv_soft_four_hash(const kiv_vertex* vertices, bool wide) {
    return wide ? four_hash_wide(vertices) : four_hash(vertices);
}

extern "C" {

void kiv_soft_render(kiv_soft_renderer* r, const kiv_draw_data* dd, void* target, int32_t width, int32_t height,
                     int32_t stride, int32_t pixel_order) {
    if (!r || !dd || !target) return;
    const kiv_soft_target t{(uint8_t*)target, width, height, stride, pixel_order};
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
    kiv_soft_bins* bins = kiv_soft_bins_of(r);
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
