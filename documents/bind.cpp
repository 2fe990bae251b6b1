// The bindings store: values that document widgets edit, keyed by node id, either in
// the store's own slots or in host variables bound to an id, and the per-node scratch
// blocks that adapters keep across frames.
//
// A store allocates from the C runtime so that it can outlive contexts; a lack of
// memory gives null or 0, never an abort. Documents bind tens of ids, so lookups are
// linear.

#include "internal.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

// Starting sizes only: kiv_doc_reserve_one doubles a full array, so slots grow 16, 32, 64.
constexpr int32_t first_slot_capacity = 16;
constexpr int32_t first_scratch_capacity = 8;
constexpr uint64_t own_text_size = 256;    // bytes of a slot's own text buffer

const char* key_or_empty(const char* key) { return key ? key : ""; }

// Accessors come through here, so a null key shares the slot of the empty id; the kiv_bind_*
// setters pass the key on unchanged, and a null one binds nothing.
kiv_bind_slot* slot_of(kiv_bind_store* store, const char* key, int32_t type) {
    return kiv_bind_find_slot(store, key_or_empty(key), type);
}

// Scratch keys are the id, '#' and the block size in decimal ("%s#%zu"). The id is
// kept whole, so two long ids that share a prefix never share a block.
bool is_scratch_key(const char* key, const char* id, size_t id_length, const char* size_text) {
    // The order matters: a match over id_length bytes proves the key is at least that long, so
    // reading key[id_length] stays inside it. Key "a#256" matches id "a" with "256", but not id
    // "a#256", where a NUL stands in place of '#'.
    return strncmp(key, id, id_length) == 0 && key[id_length] == '#' && strcmp(key + id_length + 1, size_text) == 0;
}

char* make_scratch_key(const char* id, size_t id_length, const char* size_text) {
    size_t size_length = strlen(size_text);
    // The 2 extra bytes are the '#' and the NUL: "a" with "256" takes 1 + 3 + 2 = 6.
    char* key = (char*)malloc(id_length + size_length + 2);
    if (!key) return nullptr;
    memcpy(key, id, id_length);
    key[id_length] = '#';
    memcpy(key + id_length + 1, size_text, size_length + 1);
    return key;
}

} // namespace

uint64_t kiv_bind_scratch_size(int32_t n) {
    constexpr uint64_t least = 256; // bytes: a block holds at least 32 8-byte values
    // Widened before multiplying, so no n overflows, and compared signed, so a negative n falls
    // back to the minimum: -1 and 24 both give 256, 88 gives 704.
    const int64_t wanted = 8 * (int64_t)n;
    return wanted > (int64_t)least ? (uint64_t)wanted : least;
}

extern "C" {

kiv_bind_store* kiv_bind_store_create(void) { return (kiv_bind_store*)calloc(1, sizeof(kiv_bind_store)); }

void kiv_bind_store_free(kiv_bind_store* store) {
    if (!store) return;
    // Only the key copy and the slot's own buffer are freed; bound host variables stay the host's.
    for (int32_t i = 0; i < store->slot_count; i++) {
        free(store->slots[i].key);
        free(store->slots[i].own_text);
    }
    free(store->slots);
    for (int32_t i = 0; i < store->scratch_count; i++) {
        free(store->scratch[i].key);
        free(store->scratch[i].block);
    }
    free(store->scratch);
    free(store);
}

// Finds the slot of this key and type or appends a zeroed one, so even a lookup can grow the array
// and move every slot. A returned slot pointer holds only until the next slot is made. One key may
// have a slot of each type.
kiv_bind_slot* kiv_bind_find_slot(kiv_bind_store* store, const char* key, int32_t type) {
    if (!store || !key || type < KIV_BIND_TEXT || type > KIV_BIND_COLOR) return nullptr;
    for (int32_t i = 0; i < store->slot_count; i++)
        if (store->slots[i].type == type && strcmp(store->slots[i].key, key) == 0) return &store->slots[i];
    // The key copy and the room come before the count is raised, so a failure leaves no half-made
    // slot.
    char* copy = kiv_doc_strdup(key);
    if (!copy) return nullptr;
    if (!kiv_doc_reserve_one(&store->slots, store->slot_count, &store->slot_capacity, first_slot_capacity)) {
        free(copy);
        return nullptr;
    }
    kiv_bind_slot* slot = &store->slots[store->slot_count++];
    // Grown memory is uninitialised; zeroing leaves the host pointers null, which sends accessors
    // to the slot's own zero value.
    memset(slot, 0, sizeof *slot);
    slot->key = copy;
    slot->type = type;
    return slot;
}

// A null buffer unbinds: readers return to the slot's own text, which binding never touched.
kiv_bind_slot* kiv_bind_text(kiv_bind_store* store, const char* key, char* buffer, uint64_t size) {
    kiv_bind_slot* slot = kiv_bind_find_slot(store, key, KIV_BIND_TEXT);
    if (slot) {
        slot->host_text = buffer;
        slot->host_text_size = buffer ? size : 0;
    }
    return slot;
}

kiv_bind_slot* kiv_bind_bool(kiv_bind_store* store, const char* key, uint8_t* value) {
    kiv_bind_slot* slot = kiv_bind_find_slot(store, key, KIV_BIND_BOOL);
    if (slot) slot->host_bool = value;
    return slot;
}

kiv_bind_slot* kiv_bind_int(kiv_bind_store* store, const char* key, int32_t* value) {
    kiv_bind_slot* slot = kiv_bind_find_slot(store, key, KIV_BIND_INT);
    if (slot) slot->host_int = value;
    return slot;
}

kiv_bind_slot* kiv_bind_color(kiv_bind_store* store, const char* key, kiv_color* value) {
    kiv_bind_slot* slot = kiv_bind_find_slot(store, key, KIV_BIND_COLOR);
    if (slot) slot->host_color = value;
    return slot;
}

char* kiv_bind_text_buffer(kiv_bind_store* store, const char* key) {
    kiv_bind_slot* slot = slot_of(store, key, KIV_BIND_TEXT);
    if (!slot) return nullptr;
    if (slot->host_text) return slot->host_text;
    if (!slot->own_text) {
        // Made on first use, and apart from the slot array, so this pointer survives the array's
        // growth.
        slot->own_text = (char*)calloc(1, (size_t)own_text_size);
        slot->own_text_capacity = slot->own_text ? own_text_size : 0;
    }
    return slot->own_text;
}

uint64_t kiv_bind_text_capacity(kiv_bind_store* store, const char* key) {
    kiv_bind_slot* slot = slot_of(store, key, KIV_BIND_TEXT);
    if (!slot) return 0;
    // An own text reports 0 until kiv_bind_text_buffer has made its buffer, so ask for the buffer
    // first.
    return slot->host_text ? slot->host_text_size : slot->own_text_capacity;
}

uint8_t* kiv_bind_bool_ptr(kiv_bind_store* store, const char* key) {
    kiv_bind_slot* slot = slot_of(store, key, KIV_BIND_BOOL);
    // The own value lies inside the slot array, so this pointer goes stale when a new slot moves
    // the array; the int and colour accessors share this limit.
    return !slot ? nullptr : slot->host_bool ? slot->host_bool : &slot->own_bool;
}

int32_t* kiv_bind_int_ptr(kiv_bind_store* store, const char* key) {
    kiv_bind_slot* slot = slot_of(store, key, KIV_BIND_INT);
    return !slot ? nullptr : slot->host_int ? slot->host_int : &slot->own_int;
}

kiv_color* kiv_bind_color_ptr(kiv_bind_store* store, const char* key) {
    kiv_bind_slot* slot = slot_of(store, key, KIV_BIND_COLOR);
    return !slot ? nullptr : slot->host_color ? slot->host_color : &slot->own_color;
}

const char* kiv_bind_get_text(kiv_bind_store* store, const char* key) {
    kiv_bind_slot* slot = slot_of(store, key, KIV_BIND_TEXT);
    // Null also for a slot with no host text whose own buffer was never made; reading does not
    // make it.
    return !slot ? nullptr : slot->host_text ? slot->host_text : slot->own_text;
}

uint8_t kiv_bind_get_bool(kiv_bind_store* store, const char* key) {
    const uint8_t* value = kiv_bind_bool_ptr(store, key);
    return value ? *value : 0;
}

int32_t kiv_bind_get_int(kiv_bind_store* store, const char* key) {
    const int32_t* value = kiv_bind_int_ptr(store, key);
    return value ? *value : 0;
}

kiv_color kiv_bind_get_color(kiv_bind_store* store, const char* key) {
    const kiv_color* value = kiv_bind_color_ptr(store, key);
    return value ? *value : 0;
}

void* kiv_bind_scratch(kiv_bind_store* store, const char* id, int32_t n) {
    if (!store) return nullptr;
    const uint64_t size = kiv_bind_scratch_size(n);
    // Can only trigger where size_t is narrower than 64 bits.
    if (size > SIZE_MAX) return nullptr;
    id = key_or_empty(id);
    size_t id_length = strlen(id);
    char size_text[24];
    snprintf(size_text, sizeof size_text, "%" PRIu64, size);
    // Blocks match by final size, not by n: for one id, 1 and 32 share the 256-byte block, while
    // 33 gets a separate 264-byte one.
    for (int32_t i = 0; i < store->scratch_count; i++)
        if (is_scratch_key(store->scratch[i].key, id, id_length, size_text)) return store->scratch[i].block;
    if (!kiv_doc_reserve_one(&store->scratch, store->scratch_count, &store->scratch_capacity, first_scratch_capacity))
        return nullptr;
    char* key = make_scratch_key(id, id_length, size_text);
    void* block = key ? calloc(1, (size_t)size) : nullptr;
    if (!block) {
        free(key);
        return nullptr;
    }
    // Growing the array moves only the entries, so a block's address holds until the store is
    // freed.
    store->scratch[store->scratch_count++] = {key, block};
    return block;
}

} // extern "C"
