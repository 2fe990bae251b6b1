// The per-id state map: blocks of bytes keyed by widget id, kept alive by lookups
// and evicted once idle, so a widget that disappears leaves nothing behind.
#include "internal.h"

namespace {

constexpr uint32_t kGlobalStateId = 0x0C4203E5u;
constexpr uint64_t kIdleFrames = 30;       // an entry without a block
constexpr uint64_t kIdleFramesOwner = 300; // an entry that owns a block or a destructor
constexpr int32_t kFirstBuckets = 1024;

// The slot table: open addressing with linear probing over 2 x bucket count slots, so
// it is at most half full. A slot packs the id with its entry index + 1 (0: empty), so
// a probe reads the table alone and only the matching entry is touched.
uint32_t slot_mask(const kiv_state_map* m) { return (uint32_t)(2 * m->bucket_count - 1); }
uint64_t slot_pack(uint32_t id, int32_t index) { return ((uint64_t)(uint32_t)(index + 1) << 32) | id; }
int32_t slot_index(uint64_t slot) { return (int32_t)(slot >> 32) - 1; }

void slot_insert(kiv_state_map* m, uint32_t id, int32_t index) {
    const uint32_t mask = slot_mask(m);
    uint32_t h = id & mask;
    while (m->buckets[h]) h = (h + 1) & mask;
    m->buckets[h] = slot_pack(id, index);
}

kiv_state_entry* lookup(kiv_ctx* ctx, uint32_t id) {
    kiv_state_map* m = &ctx->state;
    // Widgets ask in the same order every frame, and entries made in that order lie
    // side by side: the slot after the last one found is tried before the buckets.
    const int32_t guess = m->next_guess;
    if (guess < m->count && m->entries[guess].id == id && id != 0) {
        m->next_guess = guess + 1;
        return &m->entries[guess];
    }
    const uint32_t mask = slot_mask(m);
    for (uint32_t h = id & mask;; h = (h + 1) & mask) {
        const uint64_t slot = m->buckets[h];
        if (!slot) return nullptr;
        if ((uint32_t)slot == id) {
            const int32_t i = slot_index(slot);
            m->next_guess = i + 1;
            return &m->entries[i];
        }
    }
}

// Removes the entry's slot, shifting later slots of its run back so no probe stops short.
void unlink(kiv_state_map* m, int32_t index) {
    const uint32_t mask = slot_mask(m);
    const uint64_t key = slot_pack(m->entries[index].id, index);
    uint32_t hole = m->entries[index].id & mask;
    while (m->buckets[hole] != key) hole = (hole + 1) & mask;
    for (uint32_t j = (hole + 1) & mask; m->buckets[j]; j = (j + 1) & mask) {
        const uint32_t home = (uint32_t)m->buckets[j] & mask;
        // The slot at j may move back to the hole when its home does not lie in (hole, j].
        if (((j - home) & mask) >= ((j - hole) & mask)) {
            m->buckets[hole] = m->buckets[j];
            hole = j;
        }
    }
    m->buckets[hole] = 0;
}

void release_block(kiv_ctx* ctx, kiv_state_entry* e) {
    if (e->destructor && e->block) e->destructor(ctx, e->block);
    kiv_mem_free(ctx, e->block);
}

uint8_t* owned_flag(kiv_state_map* m, const kiv_state_entry* e) { return &m->owned[e - m->entries]; }

// Lets go of the entry's block, to be destroyed (with `destructor` when not null)
// once the frame is drawn.
void retire_block(kiv_ctx* ctx, kiv_state_entry* e, kiv_state_dtor_fn destructor) {
    if (e->block) *kiv_vec_push(ctx, &ctx->state.retired) = kiv_state_retired{e->block, destructor};
    e->block = nullptr;
    e->block_size = 0;
}

// The entry's block grown to at least size bytes, zero-filled past what it held. A
// grown block moves, and the old one stays readable until the frame is drawn.
void* block_of_size(kiv_ctx* ctx, kiv_state_entry* e, uint64_t size) {
    if (e->block_size >= size) return e->block;
    if (size > (uint64_t)SIZE_MAX) kiv_mem_oom_abort();
    uint8_t* grown = (uint8_t*)kiv_mem_alloc(ctx, (size_t)size);
    const uint64_t kept = e->block_size;
    if (kept) memcpy(grown, e->block, (size_t)kept);
    memset(grown + kept, 0, (size_t)(size - kept));
    retire_block(ctx, e, nullptr);
    e->block = grown;
    e->block_size = size;
    return grown;
}

// A block made by kiv_state_get_owned, asked for without its destructor: another
// kind's, let go of so the caller starts afresh.
void drop_owned_block(kiv_ctx* ctx, kiv_state_entry* e) {
    uint8_t* owned = owned_flag(&ctx->state, e);
    if (!e->block || !*owned) return;
    retire_block(ctx, e, e->destructor);
    e->destructor = nullptr;
    *owned = 0;
}

// Compaction: only when more than three quarters of a large array are free slots.
void compact(kiv_ctx* ctx) {
    kiv_state_map* m = &ctx->state;
    int32_t live = 0;
    for (int32_t i = 0; i < m->count; i++)
        if (m->entries[i].id) live++;
    if (m->count <= 2048 || m->count <= 4 * live) return;
    int32_t cap = 2 * live > 256 ? 2 * live : 256;
    kiv_state_entry* fresh = (kiv_state_entry*)kiv_mem_alloc(ctx, (size_t)cap * sizeof(kiv_state_entry));
    uint8_t* fresh_owned = (uint8_t*)kiv_mem_alloc(ctx, (size_t)cap);
    int32_t n = 0;
    for (int32_t i = 0; i < m->count; i++)
        if (m->entries[i].id) {
            fresh_owned[n] = m->owned[i];
            fresh[n++] = m->entries[i];
        }
    kiv_mem_free(ctx, m->entries);
    kiv_mem_free(ctx, m->owned);
    m->entries = fresh;
    m->owned = fresh_owned;
    m->count = live;
    m->capacity = cap;
    m->free_head = -1;
    int32_t buckets = kFirstBuckets;
    while (buckets < live) buckets *= 2;
    kiv_state_rehash(ctx, buckets);
}

} // namespace

void kiv_state_evict(kiv_ctx* ctx) {
    kiv_state_map* m = &ctx->state;
    for (int32_t i = 0; i < m->count; i++) {
        kiv_state_entry* e = &m->entries[i];
        if (!e->id) continue;
        uint64_t limit = (e->block || e->destructor) ? kIdleFramesOwner : kIdleFrames;
        if (ctx->frame - e->last_frame < limit) continue;
        unlink(m, i);
        release_block(ctx, e);
        memset((void*)e, 0, sizeof *e);
        m->owned[i] = 0;
        e->next = m->free_head;
        m->free_head = i;
    }
    compact(ctx);
}

void kiv_state_free_all(kiv_ctx* ctx) {
    kiv_state_map* m = &ctx->state;
    kiv_state_release_retired(ctx);
    for (int32_t i = 0; i < m->count; i++)
        if (m->entries[i].id) release_block(ctx, &m->entries[i]);
    kiv_mem_free(ctx, m->entries);
    kiv_mem_free(ctx, m->owned);
    kiv_mem_free(ctx, m->buckets);
    kiv_mem_free(ctx, m->item_slots);
    kiv_vec_free(ctx, &m->retired);
    memset(m, 0, sizeof *m);
}

void kiv_state_release_retired(kiv_ctx* ctx) {
    kiv_vec<kiv_state_retired>* retired = &ctx->state.retired;
    for (int32_t i = 0; i < retired->count; i++) {
        const kiv_state_retired r = retired->data[i];
        if (r.destructor) r.destructor(ctx, r.block);
        kiv_mem_free(ctx, r.block);
    }
    retired->count = 0;
}

void* kiv_state_get_owned(kiv_ctx* ctx, uint32_t id, uint64_t size, kiv_state_dtor_fn destructor) {
    if (!destructor) return kiv_state_get(ctx, id, size);
    kiv_state_entry* e = kiv_state_entry_get(ctx, id);
    uint8_t* owned = owned_flag(&ctx->state, e);
    if (e->block && (e->destructor != destructor || !*owned)) retire_block(ctx, e, e->destructor);
    e->destructor = destructor;
    *owned = 1;
    return block_of_size(ctx, e, size);
}

void* kiv_state_find_owned(kiv_ctx* ctx, uint32_t id, uint64_t size, kiv_state_dtor_fn destructor) {
    kiv_state_entry* e = lookup(ctx, id);
    if (!e || !e->block || e->block_size < size || !*owned_flag(&ctx->state, e) || e->destructor != destructor)
        return nullptr;
    e->last_frame = ctx->frame;
    return e->block;
}

kiv_state_entry* kiv_state_entry_remember(kiv_ctx* ctx, int32_t index, uint32_t id) {
    kiv_state_map* m = &ctx->state;
    kiv_state_entry* e = kiv_state_entry_get(ctx, id);
    if (index < 0 || id == 0) return e;
    if (index >= m->item_slot_capacity) {
        const int32_t old = m->item_slot_capacity;
        m->item_slots = (int32_t*)kiv_grow_array(ctx, m->item_slots, &m->item_slot_capacity, index + 1, 256,
                                                 sizeof(int32_t));
        for (int32_t i = old; i < m->item_slot_capacity; i++) m->item_slots[i] = -1;
    }
    m->item_slots[index] = (int32_t)(e - m->entries);
    return e;
}

extern "C" {

kiv_state_entry* kiv_state_entry_get(kiv_ctx* ctx, uint32_t id) {
    kiv_state_entry* found = lookup(ctx, id);
    if (found) {
        found->last_frame = ctx->frame;
        return found;
    }
    kiv_state_map* m = &ctx->state;
    int32_t slot;
    if (m->free_head >= 0) {
        slot = m->free_head;
        m->free_head = m->entries[slot].next;
    } else {
        if (m->count >= m->capacity) {
            m->entries = (kiv_state_entry*)kiv_grow_array(ctx, m->entries, &m->capacity, m->count + 1, 64,
                                                          sizeof(kiv_state_entry));
            m->owned = (uint8_t*)kiv_mem_realloc(ctx, m->owned, (size_t)m->capacity);
        }
        slot = m->count++;
        memset((void*)&m->entries[slot], 0, sizeof(kiv_state_entry));
        // Keep the load at about one entry per bucket.
        if (m->count > m->bucket_count) kiv_state_rehash(ctx, m->bucket_count * 2);
    }
    kiv_state_entry* e = &m->entries[slot];
    memset((void*)e, 0, sizeof *e);
    m->owned[slot] = 0;
    e->id = id;
    e->last_frame = ctx->frame;
    e->next = -1;
    slot_insert(m, id, slot);
    return e;
}

void* kiv_state_get(kiv_ctx* ctx, uint32_t id, uint64_t size) {
    kiv_state_entry* e = kiv_state_entry_get(ctx, id);
    drop_owned_block(ctx, e);
    return block_of_size(ctx, e, size);
}

void* kiv_state_find(kiv_ctx* ctx, uint32_t id, uint64_t size, int create) {
    if (create) return kiv_state_get(ctx, id, size);
    kiv_state_entry* e = lookup(ctx, id);
    if (!e || !e->block || e->block_size < size || *owned_flag(&ctx->state, e)) return nullptr;
    e->last_frame = ctx->frame;
    return e->block;
}

void* kiv_state_get_global(kiv_ctx* ctx, uint64_t size) { return kiv_state_get(ctx, kGlobalStateId, size); }

kiv_state_entry* kiv_state_set_destructor(kiv_ctx* ctx, uint32_t id, kiv_state_dtor_fn destructor) {
    kiv_state_entry* e = kiv_state_entry_get(ctx, id);
    // A block made plain takes the destructor (a caller sets it after its first get);
    // one made with another destructor is another kind's: its owner destroys it.
    if (e->block && e->destructor && e->destructor != destructor) {
        retire_block(ctx, e, e->destructor);
        *owned_flag(&ctx->state, e) = 0;
    }
    e->destructor = destructor;
    return e;
}

void kiv_state_set_destructor_void(kiv_ctx* ctx, uint32_t id, kiv_state_dtor_fn destructor) {
    if (ctx) kiv_state_set_destructor(ctx, id, destructor);
}

kiv_rect kiv_state_rect(kiv_ctx* ctx, uint32_t id) {
    kiv_state_entry* e = lookup(ctx, id);
    if (!e || !e->rect_valid) return kiv_rect{0, 0, 0, 0};
    return kiv_rect{e->rect[0], e->rect[1], e->rect[2], e->rect[3]};
}

int kiv_state_rect_valid(kiv_ctx* ctx, uint32_t id) {
    kiv_state_entry* e = lookup(ctx, id);
    return e ? e->rect_valid : 0;
}

void kiv_state_rehash(kiv_ctx* ctx, int32_t bucket_count) {
    kiv_state_map* m = &ctx->state;
    // Buckets are chosen by masking, so the count must be a power of two.
    int32_t n = 1;
    while (n < bucket_count && n < (1 << 30)) n *= 2;
    bucket_count = n;
    kiv_mem_free(ctx, m->buckets);
    m->buckets = (uint64_t*)kiv_mem_alloc(ctx, (size_t)bucket_count * 2 * sizeof(uint64_t));
    m->bucket_count = bucket_count;
    memset(m->buckets, 0, (size_t)bucket_count * 2 * sizeof(uint64_t));
    for (int32_t i = 0; i < m->count; i++)
        if (m->entries[i].id) slot_insert(m, m->entries[i].id, i);
}

} // extern "C"

// A widget asks for its block by its type's size, so a block of another size under the
// id was made by another kind of widget that shares the id: handing it over would let
// one widget read another's fields as its own.
void* kiv_state_get_exact(kiv_ctx* ctx, uint32_t id, uint64_t size) {
    kiv_state_entry* e = kiv_state_entry_get(ctx, id);
    drop_owned_block(ctx, e);
    if (e->block && e->block_size != size) retire_block(ctx, e, nullptr);
    return block_of_size(ctx, e, size);
}

void* kiv_state_find_exact(kiv_ctx* ctx, uint32_t id, uint64_t size) {
    kiv_state_entry* e = lookup(ctx, id);
    if (!e || !e->block || e->block_size != size || *owned_flag(&ctx->state, e)) return nullptr;
    e->last_frame = ctx->frame;
    return e->block;
}
