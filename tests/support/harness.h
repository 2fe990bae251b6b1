// Headless frame harness: a context with counting allocator hooks and in-memory
// texture hooks, driven frame by frame without a window.
#pragma once

#include "kiv.h"

#include <stdint.h>
#include <vector>

namespace kivtest {

// Counts what the context asks of its allocator; a test can make the next
// allocations fail.
struct CountingAllocator {
    int64_t mallocs = 0, reallocs = 0, frees = 0;
    int64_t live = 0;            // blocks handed out and not yet freed
    int64_t bytes = 0;           // bytes of those blocks
    int64_t peak_bytes = 0;      // the most `bytes` has been (a test may reset it)
    int64_t fail_after = -1;     // fail every request once this many more have succeeded
};

// Textures kept in memory: id = 1-based slot.
struct Texture {
    int32_t width = 0, height = 0, channels = 0;
    std::vector<uint8_t> pixels;
    bool alive = false;
};

struct MemoryTextures {
    std::vector<Texture> textures;
    int64_t creates = 0, updates = 0, destroys = 0;
};

class Harness {
public:
    // Options are copied; the allocator and texture hooks are always the harness's own.
    explicit Harness(const kiv_ctx_options* options = nullptr);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    kiv_ctx* ctx() const { return ctx_; }
    void begin(float dt = 1.0f / 60.0f) { kiv_ctx_begin_frame(ctx_, dt); }
    const kiv_draw_data* end();
    // Runs n empty frames.
    void frames(int n, float dt = 1.0f / 60.0f);

    CountingAllocator alloc;
    MemoryTextures textures;

private:
    kiv_ctx* ctx_ = nullptr;
};

kiv_texture_ops memory_texture_ops(MemoryTextures* store);
// Options whose allocator hooks count into `counts`.
kiv_ctx_options counting_options(CountingAllocator* counts);

} // namespace kivtest
