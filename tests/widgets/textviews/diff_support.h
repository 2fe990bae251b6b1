// Shared by the diff tests and benchmarks: an allocator that counts its blocks and
// fails on request, text builders, and lines whose FNV-1a 32 hashes all collide.
#pragma once

#include "widgets/textviews/kiv_textviews.h"

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace difftest {

// Hooks over malloc that count live blocks and fail the fail_at-th request (1-based;
// 0 never fails). Every malloc and realloc is a request.
struct counting_allocator {
    kiv_allocator hooks;
    int64_t requests = 0;
    int64_t fail_at = 0;
    int64_t live = 0;
    int64_t failures = 0;
    uint64_t largest = 0; // bytes of the largest request

    counting_allocator() : hooks{on_malloc, on_realloc, on_free, this} {}

    bool refuse(size_t size) {
        requests++;
        if (size > largest) largest = size;
        if (fail_at != 0 && requests == fail_at) {
            failures++;
            return true;
        }
        return false;
    }
    static void* on_malloc(size_t size, void* user) {
        counting_allocator* a = (counting_allocator*)user;
        if (a->refuse(size)) return nullptr;
        void* p = malloc(size);
        if (p) a->live++;
        return p;
    }
    static void* on_realloc(void* block, size_t size, void* user) {
        counting_allocator* a = (counting_allocator*)user;
        if (a->refuse(size)) return nullptr;
        void* p = realloc(block, size);
        if (p && !block) a->live++;
        return p;
    }
    static void on_free(void* block, void* user) {
        counting_allocator* a = (counting_allocator*)user;
        if (block) a->live--;
        free(block);
    }
};

// Joins lines, each ended by LF, except the last one when final_lf is false.
inline std::string join_lines(const std::vector<std::string>& lines, bool final_lf = true) {
    std::string text;
    for (size_t i = 0; i < lines.size(); i++) {
        text += lines[i];
        if (i + 1 < lines.size() || final_lf) text += '\n';
    }
    return text;
}

// Up to max_length bytes drawn from an alphabet (a string, NUL bytes included).
inline std::string random_bytes(std::mt19937& rng, unsigned max_length, const std::string& alphabet) {
    std::string s;
    for (unsigned n = rng() % (max_length + 1); n > 0; n--) s += alphabet[rng() % alphabet.size()];
    return s;
}

inline uint32_t fnv1a32(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// 2^blocks distinct lines with one FNV-1a 32 hash: for each block position a pair of
// different six-letter blocks that lead from the same hash state to the same state
// (found by the birthday search), so every choice of one block per position collides.
inline std::vector<std::string> colliding_lines(int blocks, uint32_t seed = 1) {
    std::mt19937 rng(seed);
    std::vector<std::pair<std::string, std::string>> pairs;
    uint32_t state = 2166136261u;
    for (int b = 0; b < blocks; b++) {
        std::unordered_map<uint32_t, std::string> seen;
        for (;;) {
            std::string block(6, 'a');
            for (char& c : block) c = (char)('a' + rng() % 26);
            uint32_t h = state;
            for (unsigned char c : block) h = (h ^ c) * 16777619u;
            auto [it, fresh] = seen.emplace(h, block);
            if (!fresh && it->second != block) {
                pairs.emplace_back(it->second, block);
                state = h;
                break;
            }
        }
    }
    std::vector<std::string> lines;
    for (uint32_t choice = 0; choice < (1u << blocks); choice++) {
        std::string line;
        for (int b = 0; b < blocks; b++) line += (choice >> b) & 1 ? pairs[(size_t)b].second : pairs[(size_t)b].first;
        lines.push_back(line);
    }
    return lines;
}

} // namespace difftest
