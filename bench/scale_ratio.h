// A huge view against a small one in one run. Blocks of the two frames alternate (the
// order swaps every pair, and each block starts with one untimed frame so neither side
// inherits the other's caches), each timed in thread CPU time; the ratio is the median
// of the pairs' ratios, so a machine that slows down for a while slows both sides of a
// pair alike. The benchmark's line shows the ratio beside its target.
#pragma once

#include "kiv.h"
#include "thread_clock.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

struct ScalePairs {
    std::vector<double> ratios;
    double small_ns = 0.0, huge_ns = 0.0; // the last pair's time per frame

    template <typename Small, typename Huge>
    void run(int32_t frames, Small&& small, Huge&& huge) {
        const bool small_first = ratios.size() % 2 == 0;
        for (int side = 0; side < 2; side++) {
            const bool is_small = (side == 0) == small_first;
            is_small ? small() : huge();
            const double start = bench_thread_ns();
            for (int32_t i = 0; i < frames; i++) is_small ? small() : huge();
            (is_small ? small_ns : huge_ns) = (bench_thread_ns() - start) / frames;
        }
        if (small_ns > 0.0) ratios.push_back(huge_ns / small_ns);
    }

    double median() const {
        if (ratios.empty()) return 0.0;
        std::vector<double> v = ratios;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

// Puts the median ratio and its target (the most it may be) on the benchmark's line,
// with the last pair's frame times.
inline void report_scale(benchmark::State& state, const ScalePairs& p, double target) {
    state.counters["ratio"] = p.median();
    state.counters["target"] = target;
    state.counters["small_us"] = p.small_ns / 1e3;
    state.counters["huge_us"] = p.huge_ns / 1e3;
}

// Allocator hooks that count the bytes the context holds, for a figure per item.
struct HeapCount {
    int64_t bytes = 0;

    static void* on_malloc(size_t size, void* user) { return on_realloc(nullptr, size, user); }
    static void* on_realloc(void* ptr, size_t size, void* user) {
        auto* h = (HeapCount*)user;
        size_t old = 0;
        uint8_t* base = nullptr;
        if (ptr) {
            base = (uint8_t*)ptr - 16;
            memcpy(&old, base, sizeof old);
        }
        auto* p = (uint8_t*)realloc(base, 16 + (size ? size : 1));
        if (!p) return nullptr;
        memcpy(p, &size, sizeof size);
        h->bytes += (int64_t)size - (int64_t)old;
        return p + 16;
    }
    static void on_free(void* ptr, void* user) {
        if (!ptr) return;
        uint8_t* base = (uint8_t*)ptr - 16;
        size_t size = 0;
        memcpy(&size, base, sizeof size);
        ((HeapCount*)user)->bytes -= (int64_t)size;
        free(base);
    }
    kiv_ctx_options options() {
        kiv_ctx_options o{};
        o.malloc_fn = on_malloc;
        o.realloc_fn = on_realloc;
        o.free_fn = on_free;
        o.allocator_user = this;
        return o;
    }
    // A context counted here, its display w x h at scale 1.
    kiv_ctx* context(float w, float h) {
        kiv_ctx_options o = options();
        kiv_ctx* ctx = kiv_ctx_create(&o);
        kiv_ctx_set_display(ctx, w, h, 1.0f);
        return ctx;
    }
};

// Puts on the line what an item out of view costs against one in view (`what` names
// it: "culled", "unseen"), from the last pair's frame times, beside the target of 0.1,
// and the heap the huge context holds per such item beside `bytes_target`.
inline void report_unseen(benchmark::State& state, const ScalePairs& p, const char* what, const char* item,
                          double shown, double unseen, int64_t extra_bytes, double bytes_target) {
    const double per_shown = p.small_ns / shown, per_unseen = (p.huge_ns - p.small_ns) / unseen;
    const std::string w = what, b = std::string("B/") + item;
    state.counters[w + "_ns"] = per_unseen;
    state.counters["shown_ns"] = per_shown;
    state.counters[w + "/shown"] = per_unseen / per_shown;
    state.counters[w + "/shown_target"] = 0.1;
    state.counters[b] = (double)extra_bytes / unseen;
    state.counters[b + "_target"] = bytes_target;
}
