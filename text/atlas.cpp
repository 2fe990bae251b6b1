// Glyph cache and glyph atlas: every rendering of a glyph (font, quarter-pixel size,
// sub-pixel phase) rasterised once into one coverage texture, shelf-packed; the atlas
// doubles when full, is flushed when even the largest overflows, is repacked smaller
// when most of it has gone unused, and reaches the renderer once per frame.
#include "core/draw_internal.h"
#include "internal.h"

#include <math.h>
#include <stdlib.h>

namespace {

// Keeps a CPU copy of the atlas and sends changes to the renderer later. kiv_glyph_cache_get finds
// an entry through a hint or a hash chain, or rasterises the glyph into the pixels and widens the
// dirty rectangle, which kiv_glyph_atlas_upload sends and clears. Growing keeps each texel in
// place and corrects quads already recorded, but the flush and the repack behind
// kiv_glyph_atlas_compact drop or move glyphs without correcting any, so compaction belongs where
// no recorded quad still needs the old layout. The generation rises with every such change,
// marking stored texture coordinates as stale.
constexpr int32_t kAtlasMin = 1024;      // pixels per side
constexpr int32_t kAtlasMax = 4096;
// The widest bitmap shelf_place accepts at the largest side: starting at column 1, 1 + 4094 = 4095
// is still below 4096. The same holds for the height on the first shelf.
constexpr int32_t kGlyphMax = 4094;      // widest or tallest bitmap the atlas takes
constexpr uint64_t kCompactEvery = 300;  // frames between repacking attempts
constexpr uint32_t kLiveFrames = 300;    // an entry drawn this recently survives a repack
constexpr uint32_t kHashSeed = 77;
// Picks one of 4,096 buckets by masking, so the bucket count must stay a power of two and match
// the array in the atlas.
constexpr int32_t kBucketMask = 4095;
constexpr int32_t kFirstEntries = 64;
constexpr double kCoverageGamma = 0.82; // lightens anti-aliased edges of text

struct coverage_table {
    uint8_t v[256];
};

coverage_table make_coverage() {
    coverage_table t;
    // An exponent below 1 lifts the middle values and leaves the ends alone: 0 stays 0, 255 stays
    // 255, and 128 becomes 145 (144.9 rounded).
    for (int32_t i = 0; i < 256; i++) t.v[i] = (uint8_t)(int32_t)(255.0 * pow(i / 255.0, kCoverageGamma) + 0.5);
    return t;
}

// Process-wide, filled on first use.
const uint8_t* coverage() {
    static const coverage_table table = make_coverage();
    return table.v;
}

// The key is spelled out byte by byte, so neither struct padding nor byte order can enter the
// hash.
uint32_t key_hash(uint32_t glyph, uint16_t font, uint16_t size_q, uint8_t phase) {
    const uint8_t bytes[12] = {(uint8_t)glyph, (uint8_t)(glyph >> 8), (uint8_t)(glyph >> 16), (uint8_t)(glyph >> 24),
                               (uint8_t)font,  (uint8_t)(font >> 8),  (uint8_t)size_q,        (uint8_t)(size_q >> 8),
                               phase,          0,                     0,                      0};
    return kiv_id_hash_bytes(bytes, 12, kHashSeed);
}

bool same_key(const kiv_glyph_cache_entry* e, uint32_t glyph, uint16_t font, uint16_t size_q, uint8_t phase) {
    return e->glyph == glyph && e->font == font && e->size_q == size_q && e->phase == phase;
}

// A slot of the recent-entry hints: a multiply and a shift instead of the key hash.
int32_t recent_slot(uint32_t glyph, uint16_t font, uint16_t size_q, uint8_t phase) {
    uint32_t k = (glyph * 0x9E3779B1u) ^ ((uint32_t)size_q * 0x85EBCA77u) ^ ((uint32_t)font << 8 | phase) * 0xC2B2AE3Du;
    // The top eight bits give a slot from 0 to 255. Two keys may share a slot; the later one
    // simply replaces the hint, and the reader compares the full key before trusting it.
    return (int32_t)(k >> 24);
}

// Grows one rectangle to enclose old and new changes, with x1 and y1 exclusive. Two distant glyphs
// therefore also cover everything between them.
void mark_dirty(kiv_glyph_atlas* a, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (!a->dirty) {
        a->dirty_x0 = x0;
        a->dirty_y0 = y0;
        a->dirty_x1 = x1;
        a->dirty_y1 = y1;
        a->dirty = 1;
        return;
    }
    if (x0 < a->dirty_x0) a->dirty_x0 = x0;
    if (y0 < a->dirty_y0) a->dirty_y0 = y0;
    if (x1 > a->dirty_x1) a->dirty_x1 = x1;
    if (y1 > a->dirty_y1) a->dirty_y1 = y1;
}

void mark_all_dirty(kiv_glyph_atlas* a) {
    // Clearing the flag first makes mark_dirty replace the rectangle instead of merging with it.
    a->dirty = 0;
    mark_dirty(a, 0, 0, a->width, a->height);
}

// Chains link entries by index, with -1 as the end, so they survive a reallocation of the entry
// array but not a reordering of it.
void rebuild_buckets(kiv_glyph_atlas* a) {
    for (int32_t& b : a->buckets) b = -1;
    for (int32_t i = 0; i < a->count; i++) {
        kiv_glyph_cache_entry* e = &a->entries[i];
        int32_t bucket = (int32_t)(key_hash(e->glyph, e->font, e->size_q, e->phase) & kBucketMask);
        e->next = a->buckets[bucket];
        a->buckets[bucket] = i;
    }
}

// Shelf packing with a one-pixel gap on every side. The spot for a w x h bitmap, or
// false when the side is too small for it (the cursor may have moved to a new shelf).
struct shelf {
    int32_t side;
    int32_t cursor_x, cursor_y;
    int32_t row_height;
};

// With side 1024, a cursor at x = 1000 and a width of 30, 1030 does not fit, so the bitmap starts
// a new shelf at x = 1, one pixel below the tallest bitmap of the old one, and the cursor moves on
// to 32.
bool shelf_place(shelf* s, int32_t w, int32_t h, int32_t* x, int32_t* y) {
    if (s->cursor_x + w < s->side) {
        *x = s->cursor_x;
        *y = s->cursor_y;
    } else {
        s->cursor_y += s->row_height + 1;
        s->cursor_x = 1;
        s->row_height = 0;
        if (w + 1 >= s->side) return false;
        *x = 1;
        *y = s->cursor_y;
    }
    // Fails before the cursor passes the bitmap, so the spot can be tried again once the side has
    // grown.
    if (*y + h >= s->side) return false;
    s->cursor_x = *x + w + 1;
    if (h > s->row_height) s->row_height = h;
    return true;
}

// Quads already drawn this frame sample the atlas in texture coordinates of its
// old side; the texels stay where they were, so scaling their coordinates keeps
// them on the same glyphs. Only glyph-mode vertices of commands on the default
// texture (the atlas) sample it.
void rescale_frame_quads(kiv_ctx* ctx, float ratio) {
    kiv_draw_list* d = &ctx->draw;
    for (int32_t c = 0; c < d->command_count; c++) {
        const kiv_draw_cmd* cmd = &d->commands[c];
        if (cmd->texture != 0 || cmd->index_count == 0) continue;
        // Scales the span of vertices the command refers to instead of walking its indices,
        // because the triangles of a quad share vertices and those would be scaled more than once.
        uint32_t lo = UINT32_MAX, hi = 0;
        for (uint32_t i = cmd->first_index; i < cmd->first_index + cmd->index_count; i++) {
            if (d->indices[i] < lo) lo = d->indices[i];
            if (d->indices[i] > hi) hi = d->indices[i];
        }
        for (uint32_t v = lo; v <= hi && v < (uint32_t)d->vertex_count; v++) {
            kiv_vertex* vx = &d->vertices[v];
            if (vx->mode != (float)KIV_VERTEX_MODE_GLYPH) continue;
            // Growing from 1024 to 2048 gives a ratio of 0.5: texel 256 was at 0.25 and is now at
            // 0.125, which is again 256 of 2048.
            vx->uv[0] *= ratio;
            vx->uv[1] *= ratio;
        }
    }
}

// Empties the atlas but keeps its side and buffers. The pixels are zeroed because new glyphs write
// only their own box, and old coverage would otherwise remain in the gaps. The recent hints may
// stay as they are, since a lookup checks them against the count and the key. At least one more
// frame is requested so that the glyphs get rasterised again.
void flush(kiv_ctx* ctx) {
    kiv_glyph_atlas* a = &ctx->text.atlas;
    a->overflow = 0;
    a->count = 0;
    for (int32_t& b : a->buckets) b = -1;
    memset(a->pixels, 0, (size_t)((uint64_t)a->width * (uint64_t)a->height));
    a->row_height = 0;
    a->cursor_x = a->cursor_y = 1;
    a->generation++;
    mark_all_dirty(a);
    if (ctx->frames_to_draw < 1) ctx->frames_to_draw = 1;
}

// Repacks the entries drawn in the last 300 frames into a smaller square when they
// fit; the old atlas stays when anything does not.
void repack(kiv_ctx* ctx) {
    kiv_glyph_atlas* a = &ctx->text.atlas;
    // Entries store the low 32 bits of the frame number; the unsigned subtraction below gives the
    // right age even after these wrap.
    const uint32_t now = (uint32_t)ctx->frame;
    uint64_t area = 0;
    int32_t widest = 1, live = 0;
    for (int32_t i = 0; i < a->count; i++) {
        const kiv_glyph_cache_entry* e = &a->entries[i];
        if (now - e->last_used > kLiveFrames) continue;
        // Counts the gap and doubles the area as an allowance for space that shelves waste: a 10 x
        // 20 glyph counts as 2 * 11 * 21 = 462.
        area += 2 * (uint64_t)(e->w + 1) * (uint64_t)(e->h + 1);
        if (e->w + 1 > widest) widest = e->w + 1;
        live++;
    }
    // Halves the side while the estimate still fits. From 4096 with an area of 900,000 it goes
    // through 2048 to 1024, whose 1,048,576 pixels suffice, and stops at the minimum. The widest
    // glyph can push it up again, and without a gain nothing is repacked.
    int32_t side = a->width;
    while (side / 2 >= kAtlasMin && (uint64_t)(side / 2) * (uint64_t)(side / 2) >= area) side /= 2;
    while (widest >= side) side *= 2;
    if (side >= a->width) return;

    kiv_glyph_sort_key* keys = (kiv_glyph_sort_key*)kiv_arena_alloc(ctx, sizeof(kiv_glyph_sort_key) * (uint64_t)(live > 0 ? live : 1));
    int32_t k = 0;
    for (int32_t i = 0; i < a->count; i++)
        if (now - a->entries[i].last_used <= kLiveFrames) keys[k++] = kiv_glyph_sort_key{i, a->entries[i].h};
    // Tallest first, so neighbours on a shelf have similar heights and little is lost above the
    // shorter ones.
    qsort(keys, (size_t)live, sizeof *keys, kiv_glyph_sort_by_height);

    // The new pixels and entries are built beside the old ones, which are freed only after every
    // glyph has found a place. A failure midway just frees the new buffers.
    uint64_t bytes = (uint64_t)side * (uint64_t)side;
    uint8_t* pixels = (uint8_t*)kiv_mem_alloc(ctx, (size_t)bytes);
    memset(pixels, 0, (size_t)bytes);
    int32_t capacity = live > 0 ? live : 1;
    kiv_glyph_cache_entry* entries =
        (kiv_glyph_cache_entry*)kiv_mem_alloc(ctx, sizeof(kiv_glyph_cache_entry) * (uint64_t)capacity);
    shelf s = {side, 1, 1, 0};
    for (int32_t i = 0; i < live; i++) {
        kiv_glyph_cache_entry e = a->entries[keys[i].index];
        // Glyphs without a bitmap, such as a space, keep their entry but take no room.
        if (e.w > 0 && e.h > 0) {
            int32_t x, y;
            if (!shelf_place(&s, e.w, e.h, &x, &y)) {
                kiv_mem_free(ctx, pixels);
                kiv_mem_free(ctx, entries);
                return;
            }
            for (int32_t row = 0; row < e.h; row++)
                memcpy(pixels + (uint64_t)(y + row) * side + x,
                       a->pixels + (uint64_t)(e.atlas_y + row) * a->width + e.atlas_x, e.w);
            e.atlas_x = (uint16_t)x;
            e.atlas_y = (uint16_t)y;
        }
        entries[i] = e;
    }
    kiv_mem_free(ctx, a->entries);
    kiv_mem_free(ctx, a->pixels);
    a->entries = entries;
    a->count = live;
    a->capacity = capacity;
    a->pixels = pixels;
    a->width = a->height = side;
    a->cursor_x = s.cursor_x;
    a->cursor_y = s.cursor_y;
    a->row_height = s.row_height;
    a->generation++;
    // The entries now have new indices, so the chains copied along with them are meaningless until
    // rebuilt.
    rebuild_buckets(a);
    mark_all_dirty(a);
}

} // namespace

// Orders by descending height, then by index, because qsort promises no order for equal elements
// and the layout should not depend on it.
int kiv_glyph_sort_by_height(const void* a, const void* b) {
    const kiv_glyph_sort_key* x = (const kiv_glyph_sort_key*)a;
    const kiv_glyph_sort_key* y = (const kiv_glyph_sort_key*)b;
    if (x->h != y->h) return x->h > y->h ? -1 : 1;
    return x->index < y->index ? -1 : (x->index > y->index ? 1 : 0);
}

// Doubles the side and copies each row to the same position, so the coordinates in the entries
// stay valid and only normalised ones need the rescale. Packing continues from the current cursor;
// the new space to the right of finished shelves stays empty until a flush or repack. There is no
// upper limit here: the caller checks kAtlasMax.
void kiv_glyph_atlas_grow(kiv_ctx* ctx) {
    kiv_glyph_atlas* a = &ctx->text.atlas;
    int32_t old = a->width, side = 2 * old;
    uint64_t bytes = (uint64_t)side * (uint64_t)side;
    uint8_t* pixels = (uint8_t*)kiv_mem_alloc(ctx, (size_t)bytes);
    memset(pixels, 0, (size_t)bytes);
    for (int32_t row = 0; row < a->height; row++)
        memcpy(pixels + (uint64_t)row * side, a->pixels + (uint64_t)row * old, (size_t)old);
    kiv_mem_free(ctx, a->pixels);
    a->pixels = pixels;
    a->width = a->height = side;
    a->generation++;
    mark_all_dirty(a);
    rescale_frame_quads(ctx, (float)old / (float)side);
}

// Returns the entry, or null when the bitmap is too large, its corner does not fit 16 bits or the
// atlas is full. The pointer leads into the entry array, which a later miss may reallocate, so it
// must not be kept across calls. The font index has to be valid, as it is used unchecked on a
// miss.
const kiv_glyph_cache_entry* kiv_glyph_cache_get(kiv_ctx* ctx, uint32_t glyph, int32_t font, float device_size,
                                                 int32_t phase, uint64_t frame) {
    kiv_glyph_atlas* a = &ctx->text.atlas;
    // Rounds to the nearest quarter pixel: 13.3 gives 53.7, stored as 53, which is 13.25 pixels.
    // Sizes too large for 16 bits share the top value.
    float q = 4.0f * device_size + 0.5f;
    uint16_t size_q = q >= 65535.0f ? (uint16_t)65535 : (uint16_t)(int32_t)q;
    int32_t* recent = &a->recent[recent_slot(glyph, (uint16_t)font, size_q, (uint8_t)phase)];
    if (*recent >= 0 && *recent < a->count) {
        kiv_glyph_cache_entry* e = &a->entries[*recent];
        if (same_key(e, glyph, (uint16_t)font, size_q, (uint8_t)phase)) {
            e->last_used = (uint32_t)frame;
            return e;
        }
    }
    uint32_t hash = key_hash(glyph, (uint16_t)font, size_q, (uint8_t)phase);
    int32_t bucket = (int32_t)(hash & kBucketMask);
    for (int32_t i = a->buckets[bucket]; i >= 0; i = a->entries[i].next) {
        kiv_glyph_cache_entry* e = &a->entries[i];
        if (same_key(e, glyph, (uint16_t)font, size_q, (uint8_t)phase)) {
            e->last_used = (uint32_t)frame;
            *recent = i;
            return e;
        }
    }

    const kiv_font* f = &ctx->text.fonts.data[font];
    // Computed from the rounded size and not from device_size; otherwise the bitmap stored under a
    // key would depend on which size asked for it first.
    float scale = ((float)size_q * 0.25f) / f->units_per_em;
    float shift = (float)phase / 3.0f;
    int x0, y0, x1, y1;
    kiv_stb_glyph_bitmap_box(&f->info, (int32_t)glyph, scale, scale, shift, 0.0f, &x0, &y0, &x1, &y1);
    // Subtracted in 64 bits, so extreme box corners cannot overflow before the limit is checked.
    int64_t w = (int64_t)x1 - x0, h = (int64_t)y1 - y0;
    if (w > kGlyphMax || h > kGlyphMax) return nullptr;
    // The entry keeps the box corner in 16 bits.
    if (x0 < INT16_MIN || x0 > INT16_MAX || y0 < INT16_MIN || y0 > INT16_MAX) return nullptr;

    kiv_glyph_cache_entry entry;
    memset(&entry, 0, sizeof entry);
    entry.glyph = glyph;
    entry.font = (uint16_t)font;
    entry.size_q = size_q;
    entry.phase = (uint8_t)phase;
    entry.last_used = (uint32_t)frame;
    entry.x0 = (int16_t)x0;
    entry.y0 = (int16_t)y0;
    // An empty box skips the atlas, but its entry is still stored, so the glyph is not measured
    // again at each use.
    if (w >= 1 && h >= 1) {
        int32_t x, y;
        for (;;) {
            // Built afresh on each round, since growing changes the width. The cursor is written
            // back even after a failure, so a move to a new shelf carries over to the next
            // attempt.
            shelf s = {a->width, a->cursor_x, a->cursor_y, a->row_height};
            bool fits = shelf_place(&s, (int32_t)w, (int32_t)h, &x, &y);
            a->cursor_x = s.cursor_x;
            a->cursor_y = s.cursor_y;
            a->row_height = s.row_height;
            if (fits) break;
            // No room: grow up to the largest side, where every bitmap is narrow
            // enough for a shelf, so only the rows can run out.
            if (a->width >= kAtlasMax) {
                // Only noted here, because flushing now would pull the texels from under quads
                // already recorded. kiv_glyph_atlas_compact acts on the flag.
                a->overflow = 1;
                return nullptr;
            }
            kiv_glyph_atlas_grow(ctx);
        }
        // Taken after the loop, as growing replaces the pixel buffer and the row length.
        uint8_t* dst = a->pixels + (uint64_t)y * a->width + x;
        kiv_stb_glyph_bitmap(&f->info, dst, (int32_t)w, (int32_t)h, a->width, scale, scale, shift, 0.0f, (int32_t)glyph);
        // Icons keep their raw coverage; the lightening curve is meant for text.
        if (!f->is_icon) {
            const uint8_t* table = coverage();
            for (int32_t row = 0; row < h; row++) {
                uint8_t* p = dst + (uint64_t)row * a->width;
                for (int32_t col = 0; col < w; col++) p[col] = table[p[col]];
            }
        }
        mark_dirty(a, x, y, x + (int32_t)w, y + (int32_t)h);
        entry.w = (uint16_t)w;
        entry.h = (uint16_t)h;
        entry.atlas_x = (uint16_t)x;
        entry.atlas_y = (uint16_t)y;
    }
    if (a->count >= a->capacity)
        a->entries = (kiv_glyph_cache_entry*)kiv_grow_array(ctx, a->entries, &a->capacity, a->count + 1, kFirstEntries,
                                                             sizeof(kiv_glyph_cache_entry));
    int32_t index = a->count++;
    entry.next = a->buckets[bucket];
    a->entries[index] = entry;
    a->buckets[bucket] = index;
    *recent = index;
    return &a->entries[index];
}

void kiv_glyph_atlas_compact(kiv_ctx* ctx) {
    kiv_glyph_atlas* a = &ctx->text.atlas;
    if (!a->pixels) return;
    // Overflow is handled before the interval test, so a full atlas is emptied at the next call
    // however recent the last repack was.
    if (a->overflow) {
        flush(ctx);
        return;
    }
    if (a->width <= kAtlasMin || ctx->frame - a->last_compact_frame < kCompactEvery) return;
    a->last_compact_frame = ctx->frame;
    repack(ctx);
}

void kiv_glyph_atlas_upload(kiv_ctx* ctx) {
    kiv_glyph_atlas* a = &ctx->text.atlas;
    kiv_text_state* t = &ctx->text;
    const kiv_texture_ops* ops = &ctx->tex;
    if (!ops->create || !a->pixels) return;
    // The texture cannot change its side, so after growing or repacking it is destroyed and
    // created again below, where creation already takes all the pixels and no update is needed.
    if (t->atlas_texture && a->texture_width != a->width) {
        if (ops->destroy) ops->destroy(ops->user, t->atlas_texture);
        t->atlas_texture = 0;
    }
    if (!t->atlas_texture) {
        t->atlas_texture = ops->create(ops->user, a->width, a->height, 1, a->pixels);
        a->texture_width = a->width;
    } else if (a->dirty && ops->update && a->dirty_x1 > a->dirty_x0 && a->dirty_y1 > a->dirty_y0) {
        // Passes a pointer to the first dirty pixel with the full atlas width as the row length,
        // so the renderer can step through the rectangle inside the larger image.
        ops->update(ops->user, t->atlas_texture, a->dirty_x0, a->dirty_y0, a->dirty_x1 - a->dirty_x0,
                    a->dirty_y1 - a->dirty_y0, a->pixels + (uint64_t)a->dirty_y0 * a->width + a->dirty_x0,
                    a->width);
    }
    a->dirty = 0;
}

// Marks the whole atlas for the next upload without rasterising anything, as the CPU copy is still
// complete.
void kiv_glyph_atlas_invalidate(kiv_ctx* ctx) {
    kiv_glyph_atlas* a = &ctx->text.atlas;
    if (a->pixels) mark_all_dirty(a);
}
