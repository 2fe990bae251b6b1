// Memory the context owns: the allocator hooks, growable arrays, and the frame arena
// that holds everything that lives exactly one frame.
#include "internal.h"

#include <stdio.h>
#include <stdlib.h>

// An overflow block: the first word links to the next block, the data starts at the
// first 16-byte aligned address at least 8 bytes in.
struct kiv_arena_block {
    kiv_arena_block* next;
};

namespace {

constexpr uint64_t kGranule = 16;
constexpr uint64_t kOverflowExtra = 32;   // link word plus alignment slack
// Bytes of overflow block a run of small records may reserve at once: the blocks grow
// with the frame up to this, so one huge frame never doubles its own footprint.
constexpr uint64_t kOverflowBlockMax = (uint64_t)16 << 20;

// Sizes are reckoned in 64 bits; a request the platform's size_t cannot express is
// treated like a failed allocation rather than silently truncated.
void* alloc_or_die(kiv_ctx* ctx, uint64_t size) {
    if (size > (uint64_t)SIZE_MAX) kiv_mem_oom_abort();
    return kiv_mem_alloc(ctx, (size_t)size);
}

uint8_t* overflow_data(kiv_arena_block* b) {
    uintptr_t p = (uintptr_t)b + 8;
    p = (p + (kGranule - 1)) & ~(uintptr_t)(kGranule - 1);
    return (uint8_t*)p;
}

void free_overflow(kiv_ctx* ctx) {
    kiv_arena* a = &ctx->arena;
    while (a->overflow) {
        kiv_arena_block* next = a->overflow->next;
        kiv_mem_free(ctx, a->overflow);
        a->overflow = next;
    }
    a->overflow_cursor = nullptr;
    a->overflow_left = 0;
}

// n bytes (a multiple of 16) past the base block. A new block holds at least as much
// as the frame has used so far (within the bound above), so an overflowing frame makes
// a handful of system allocations however many small records it asks for.
uint8_t* overflow_alloc(kiv_ctx* ctx, uint64_t n) {
    kiv_arena* a = &ctx->arena;
    if (n <= a->overflow_left) {
        uint8_t* block = a->overflow_cursor;
        a->overflow_cursor += n;
        a->overflow_left -= n;
        return block;
    }
    // A block this platform cannot even address is an absurd size, not an outage.
    if (n > (uint64_t)SIZE_MAX - kOverflowExtra) return nullptr;
    uint64_t size = a->used < kiv_arena_base_min ? kiv_arena_base_min : a->used;
    if (size > kOverflowBlockMax) size = kOverflowBlockMax;
    if (size < n) size = n;
    kiv_arena_block* b = (kiv_arena_block*)kiv_mem_alloc(ctx, (size_t)(size + kOverflowExtra));
    b->next = a->overflow;
    a->overflow = b;
    uint8_t* block = overflow_data(b);
    a->overflow_cursor = block + n;
    a->overflow_left = size - n;
    return block;
}

} // namespace

void* kiv_grow_array(kiv_ctx* ctx, void* data, int32_t* capacity, int32_t needed, int32_t first,
                     uint64_t elem_size) {
    int64_t cap = *capacity > 0 ? *capacity : first;
    while (cap < needed) cap *= 2;
    if (cap > INT32_MAX) kiv_mem_oom_abort();
    uint64_t bytes = (uint64_t)cap * elem_size;
    if (bytes > (uint64_t)SIZE_MAX) kiv_mem_oom_abort();
    void* grown = kiv_mem_realloc(ctx, data, (size_t)bytes);
    *capacity = (int32_t)cap;
    return grown;
}

void kiv_trim_array(kiv_ctx* ctx, void** data, int32_t* capacity, int32_t peak, int32_t minimum,
                    uint64_t elem_size) {
    int64_t target = 2 * (int64_t)peak;
    if (target < minimum) target = minimum;
    if ((int64_t)*capacity <= 2 * target) return;
    if ((uint64_t)*capacity * elem_size <= 65535) return;
    *data = kiv_mem_realloc(ctx, *data, (size_t)((uint64_t)target * elem_size));
    *capacity = (int32_t)target;
}

void kiv_arena_free(kiv_ctx* ctx) {
    kiv_arena* a = &ctx->arena;
    free_overflow(ctx);
    kiv_mem_free(ctx, a->base);
    a->base = nullptr;
    a->capacity = 0;
    a->used = 0;
}

extern "C" {

void kiv_mem_oom_abort(void) {
    fputs("kiv: out of memory\n", stderr);
    fflush(stderr);
    abort();
}

void* kiv_mem_alloc(kiv_ctx* ctx, size_t size) {
    void* p = ctx->alloc.malloc_fn(size, ctx->alloc.user);
    if (!p && size) kiv_mem_oom_abort();
    return p;
}

void* kiv_mem_realloc(kiv_ctx* ctx, void* ptr, size_t size) {
    void* p = ctx->alloc.realloc_fn(ptr, size, ctx->alloc.user);
    if (!p && size) kiv_mem_oom_abort();
    return p;
}

void kiv_mem_free(kiv_ctx* ctx, void* ptr) {
    if (ptr) ctx->alloc.free_fn(ptr, ctx->alloc.user);
}

} // extern "C"

void* kiv_arena_alloc_unfilled(kiv_ctx* ctx, uint64_t n) {
    if (n > UINT64_MAX - kGranule) return nullptr;
    n = (n + kGranule - 1) & ~(kGranule - 1);
    kiv_arena* a = &ctx->arena;
    if (a->used > UINT64_MAX - n) return nullptr;
    uint8_t* block;
    if (a->base && a->used + n <= a->capacity) {
        block = a->base + a->used;
    } else {
        block = overflow_alloc(ctx, n);
        if (!block) return nullptr;
    }
    a->used += n;
    return block;
}

extern "C" {

void* kiv_arena_alloc(kiv_ctx* ctx, uint64_t n) {
    void* block = kiv_arena_alloc_unfilled(ctx, n);
    // The rounded size: the padding after a record is zero too.
    if (block) memset(block, 0, (size_t)((n + kGranule - 1) & ~(kGranule - 1)));
    return block;
}

void* kiv_frame_alloc(kiv_ctx* ctx, uint64_t n) {
    if (!ctx || n == 0) return nullptr;
    return kiv_arena_alloc(ctx, n);
}

char* kiv_arena_strndup(kiv_ctx* ctx, const char* bytes, int32_t n) {
    if (!bytes) return nullptr;
    size_t len = n < 0 ? strlen(bytes) : (size_t)n;
    char* out = (char*)kiv_arena_alloc_unfilled(ctx, (uint64_t)len + 1);
    if (!out) return nullptr;
    memcpy(out, bytes, len);
    out[len] = 0;
    return out;
}

char* kiv_arena_strdup(kiv_ctx* ctx, const char* text) {
    if (!text) return nullptr;
    return kiv_arena_strndup(ctx, text, -1);
}

char* kiv_frame_strdup(kiv_ctx* ctx, const char* text) {
    if (!ctx) return nullptr;
    return kiv_arena_strdup(ctx, text);
}

char* kiv_arena_vprintf(kiv_ctx* ctx, const char* fmt, va_list args) {
    va_list measure;
    va_copy(measure, args);
    int len = vsnprintf(nullptr, 0, fmt, measure);
    va_end(measure);
    if (len < 0) len = 0;
    char* out = (char*)kiv_arena_alloc(ctx, (uint64_t)len + 1);
    if (!out) return nullptr;
    va_list write;
    va_copy(write, args);
    vsnprintf(out, (size_t)len + 1, fmt, write);
    va_end(write);
    return out;
}

char* kiv_arena_printf(kiv_ctx* ctx, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    char* out = kiv_arena_vprintf(ctx, fmt, args);
    va_end(args);
    return out;
}

// After a frame that needed overflow blocks the next one fits in the base block.
void kiv_arena_reset(kiv_ctx* ctx) {
    kiv_arena* a = &ctx->arena;
    free_overflow(ctx);
    if (a->capacity < a->used) {
        uint64_t cap = a->capacity ? a->capacity : kiv_arena_base_min;
        while (cap < a->used) cap *= 2;
        kiv_mem_free(ctx, a->base);
        a->base = (uint8_t*)alloc_or_die(ctx, cap);
        a->capacity = cap;
    }
    a->used = 0;
}

} // extern "C"
