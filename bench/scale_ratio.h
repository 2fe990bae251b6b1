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
};
