/*
 * Runs a kiv context on hooks that count allocations and keep textures in memory. Blocks come from
 * malloc with a size header in front, and the user pointer leads each hook back to its
 * CountingAllocator or MemoryTextures. The harness puts both into the context options, so a test
 * can read counts and pixels between frames.
 */
#include "support/harness.h"

#include <stdlib.h>
#include <string.h>

namespace kivtest {
namespace {

// Spends one unit of fail_after per request: at 2, two requests pass and the third fails, as do
// later ones until the test changes it. A negative value never fails.
bool may_allocate(CountingAllocator* a) {
    if (a->fail_after < 0) return true;
    if (a->fail_after == 0) return false;
    a->fail_after--;
    return true;
}

// Each block carries its size in a header of its own, so the live bytes are known
// exactly (the header is not counted).
constexpr size_t kBlockHeader = 16;

void note_bytes(CountingAllocator* a, int64_t delta) {
    a->bytes += delta;
    if (a->bytes > a->peak_bytes) a->peak_bytes = a->bytes;
}

void* count_malloc(size_t size, void* user) {
    auto* a = static_cast<CountingAllocator*>(user);
    if (!may_allocate(a)) return nullptr;
    // A zero-size request still gets one byte, while the header records 0 for the counts.
    uint8_t* p = (uint8_t*)malloc(kBlockHeader + (size ? size : 1));
    if (!p) return nullptr;
    memcpy(p, &size, sizeof size);
    a->mallocs++;
    a->live++;
    note_bytes(a, (int64_t)size);
    return p + kBlockHeader;
}

void* count_realloc(void* ptr, size_t size, void* user) {
    auto* a = static_cast<CountingAllocator*>(user);
    if (!may_allocate(a)) return nullptr;
    size_t old = 0;
    uint8_t* base = nullptr;
    if (ptr) {
        base = (uint8_t*)ptr - kBlockHeader;
        memcpy(&old, base, sizeof old);
    }
    // A null base makes realloc act as malloc. On failure the old block and its header stay valid,
    // so nothing is counted.
    uint8_t* p = (uint8_t*)realloc(base, kBlockHeader + (size ? size : 1));
    if (!p) return nullptr;
    memcpy(p, &size, sizeof size);
    a->reallocs++;
    if (!ptr) a->live++;
    // Only the difference counts: shrinking 100 bytes to 40 adds -60.
    note_bytes(a, (int64_t)size - (int64_t)old);
    return p + kBlockHeader;
}

void count_free(void* ptr, void* user) {
    auto* a = static_cast<CountingAllocator*>(user);
    if (!ptr) return;
    uint8_t* base = (uint8_t*)ptr - kBlockHeader;
    size_t size = 0;
    memcpy(&size, base, sizeof size);
    a->frees++;
    a->live--;
    note_bytes(a, -(int64_t)size);
    free(base);
}

uint64_t tex_create(void* user, int32_t w, int32_t h, int32_t channels, const void* pixels) {
    auto* s = static_cast<MemoryTextures*>(user);
    Texture t;
    t.width = w;
    t.height = h;
    t.channels = channels;
    t.alive = true;
    t.pixels.assign((size_t)w * h * channels, 0);
    if (pixels) memcpy(t.pixels.data(), pixels, t.pixels.size());
    s->textures.push_back(std::move(t));
    s->creates++;
    // Slots are never reused, so the new size is the id: the first texture gets 1, and 0 stays
    // invalid.
    return s->textures.size();
}

void tex_update(void* user, uint64_t id, int32_t x, int32_t y, int32_t w, int32_t h, const void* pixels,
                int32_t stride) {
    auto* s = static_cast<MemoryTextures*>(user);
    s->updates++;
    if (id == 0 || id > s->textures.size() || !pixels) return;
    Texture& t = s->textures[id - 1];
    for (int32_t row = 0; row < h; row++) {
        // Texels outside the texture are skipped one by one, so a partly overlapping rectangle
        // still updates the rest.
        if (y + row < 0 || y + row >= t.height) continue;
        for (int32_t col = 0; col < w; col++) {
            if (x + col < 0 || x + col >= t.width) continue;
            // The stride is in bytes: with stride 40 and one channel, row 2, column 3 reads byte
            // 83.
            const uint8_t* src = (const uint8_t*)pixels + (size_t)row * stride + (size_t)col * t.channels;
            memcpy(&t.pixels[((size_t)(y + row) * t.width + (x + col)) * t.channels], src, t.channels);
        }
    }
}

void tex_destroy(void* user, uint64_t id) {
    auto* s = static_cast<MemoryTextures*>(user);
    s->destroys++;
    if (id == 0 || id > s->textures.size()) return;
    s->textures[id - 1].alive = false;
    s->textures[id - 1].pixels.clear();
}

} // namespace

kiv_texture_ops memory_texture_ops(MemoryTextures* store) {
    kiv_texture_ops ops;
    ops.user = store;
    ops.create = tex_create;
    ops.update = tex_update;
    ops.destroy = tex_destroy;
    return ops;
}

kiv_ctx_options counting_options(CountingAllocator* counts) {
    kiv_ctx_options o;
    memset(&o, 0, sizeof o);
    o.malloc_fn = count_malloc;
    o.realloc_fn = count_realloc;
    o.free_fn = count_free;
    o.allocator_user = counts;
    return o;
}

Harness::Harness(const kiv_ctx_options* options) {
    kiv_ctx_options o;
    memset(&o, 0, sizeof o);
    if (options) o = *options;
    kiv_ctx_options counting = counting_options(&alloc);
    // These hooks replace the caller's and point at members of this object, so it must stay at one
    // address.
    o.malloc_fn = counting.malloc_fn;
    o.realloc_fn = counting.realloc_fn;
    o.free_fn = counting.free_fn;
    o.allocator_user = &alloc;
    o.texture_ops = memory_texture_ops(&textures);
    ctx_ = kiv_ctx_create(&o);
}

// The context goes first, while alloc and textures, which its hooks write to, still exist.
Harness::~Harness() { kiv_ctx_destroy(ctx_); }

const kiv_draw_data* Harness::end() {
    kiv_ctx_end_frame(ctx_);
    return kiv_draw_data_get(ctx_);
}

void Harness::frames(int n, float dt) {
    for (int i = 0; i < n; i++) {
        begin(dt);
        end();
    }
}

} // namespace kivtest
