// Contexts for the fuzz targets: a fresh one for each input, cheap enough to make
// thousands of times a second (the allocator hooks keep the last large block freed,
// the glyph atlas, and hand it out again instead of new pages every time), or one
// with the built-in fonts shared by every input.
#pragma once

#include "kiv.h"

#include <stdlib.h>
#include <string.h>

#include <string>

namespace fuzz_alloc {

constexpr size_t kLarge = 1 << 20;

struct cache {
    void* block;
    size_t size;
    void* last_large; // the most recent large block handed out, and its size
    size_t last_size;
};

inline cache& kept() {
    static cache c = {nullptr, 0, nullptr, 0};
    return c;
}

inline void* allocate(size_t size, void*) {
    cache& c = kept();
    void* p = nullptr;
    if (size >= kLarge && c.block && c.size == size) {
        p = c.block;
        c.block = nullptr;
    } else {
        p = malloc(size);
    }
    if (size >= kLarge) {
        c.last_large = p;
        c.last_size = size;
    }
    return p;
}

inline void* reallocate(void* p, size_t size, void*) { return realloc(p, size); }

inline void release(void* p, void*) {
    cache& c = kept();
    if (p && p == c.last_large && !c.block) {
        c.block = p;
        c.size = c.last_size;
        c.last_large = nullptr;
        return;
    }
    free(p);
}

} // namespace fuzz_alloc

inline kiv_ctx* fuzz_context_create(int builtin_fonts) {
    kiv_ctx_options options;
    memset(&options, 0, sizeof options);
    options.no_builtin_fonts = builtin_fonts ? 0 : 1;
    options.malloc_fn = fuzz_alloc::allocate;
    options.realloc_fn = fuzz_alloc::reallocate;
    options.free_fn = fuzz_alloc::release;
    return kiv_ctx_create(&options);
}

// One context with the built-in fonts for every input of a target.
inline kiv_ctx* fuzz_context_shared() {
    static kiv_ctx* ctx = [] {
        kiv_ctx* c = kiv_ctx_create(nullptr);
        kiv_ctx_set_display(c, 1024, 768, 1.25f);
        return c;
    }();
    return ctx;
}

// The text behind the clipboard hooks of fuzz_context_with_clipboard, which a target
// may also set itself to paste any text.
inline std::string& fuzz_clipboard() {
    static std::string text;
    return text;
}

// One context with the built-in fonts for every input of a target, its clipboard
// hooks reading and writing fuzz_clipboard().
inline kiv_ctx* fuzz_context_with_clipboard() {
    static kiv_ctx* ctx = [] {
        kiv_ctx* c = fuzz_context_create(1);
        kiv_platform_hooks hooks;
        memset(&hooks, 0, sizeof hooks);
        hooks.clipboard_set = [](void*, const char* text) {
            fuzz_clipboard() = text;
            return 1;
        };
        hooks.clipboard_get = [](void*) { return fuzz_clipboard().c_str(); };
        kiv_ctx_set_platform_hooks(c, &hooks);
        return c;
    }();
    return ctx;
}
