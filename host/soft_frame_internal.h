// Private declarations of a software frame's two files: soft_bands.cpp clears and draws
// a region in row bands on threads kept for the renderer's life, and soft_damage.cpp
// tracks damage over 64 x 64 tiles and repaints through it only the tiles a frame
// changed. They share the arrays a renderer keeps between frames.
#pragma once

#include "host/internal.h"

#include <stdint.h>
#include <stdlib.h>

constexpr int32_t kiv_soft_max_bands = 32;
constexpr int32_t kiv_soft_max_chunks = 16;

// Arrays of the renderer kept between frames and grown as frames need, so steady
// frames allocate nothing: the primitives of the last banded region with their rows,
// listed in chunks, the rows' costs and each band's share; the primitives of the last
// tracked frame with their hashes and tiles, and those a repaint of a few tiles picked
// from them.
struct kiv_soft_row_prim {
    kiv_soft_prim prim;
    int32_t row0, row1; // the rows of the region it may reach, half-open, from the region's top
};

struct kiv_soft_hashed_prim {
    uint64_t hash; // of its command's texture and clip and of the vertices drawing it reads
    kiv_soft_prim prim;
    int32_t col0, col1, row0, row1; // the tiles its pixels may reach, inclusive; none when col0 > col1
};

// One chunk of a banded region's walk over the draw list: the primitives it lists,
// where its walk started and stopped (command and position), and whether its list grew.
struct kiv_soft_chunk {
    kiv_soft_row_prim* rowed;
    int64_t count, capacity;
    uint32_t start_command, stop_command;
    uint64_t start, stop;
    int32_t top, bottom; // the rows its primitives reach, half-open; none when top >= bottom
    bool ok;
};

struct kiv_soft_bins {
    kiv_soft_chunk chunks[kiv_soft_max_chunks];
    uint64_t* spans; // where each command's positions start in the chunked walk, then the end
    int64_t span_capacity;
    // Per chunk, per row of the region and one past its end: the steps of the estimated
    // cost of the rows, and of the cost of the primitives reaching both a row and the
    // one above.
    double* row_cost;
    double* row_cross;
    int64_t row_capacity;
    kiv_soft_prim* prims[kiv_soft_max_bands];
    int64_t count[kiv_soft_max_bands];
    int64_t capacity[kiv_soft_max_bands];
    kiv_soft_hashed_prim* hashed;
    int64_t hashed_count, hashed_capacity;
    kiv_soft_prim* picked;
    int64_t picked_count, picked_capacity;
    uint64_t* blocks; // the hash of every four vertices from a multiple of four on, the last four maybe fewer
    int64_t block_capacity;
    // The last tracked frame: its fours' hashes, the hash of everything but its
    // vertices, and its tiles' seed. `listed`: `hashed` holds its primitives and
    // `blocks_prev` its fours; `tiled`: the renderer's previous tile hashes are its.
    uint64_t* blocks_prev;
    int64_t block_prev_capacity;
    uint64_t layout, seed;
    bool listed, tiled;
    // Each band thread's memo, and the number of the last banded region.
    kiv_soft_memo* memos[kiv_soft_max_bands];
    uint64_t regions;
    // Where the last region whose costs were summed would have cut its rows, from its
    // top, and the rows and bands they are for; none when `cut_bands` is 0. `cut_walk`:
    // the positions that region's walk read.
    int32_t cuts[kiv_soft_max_bands + 1];
    int32_t cut_rows, cut_bands;
    uint64_t cut_walk;
};

// The renderer's arrays, allocated on first use; null when they cannot be had.
kiv_soft_bins* kiv_soft_bins_of(kiv_soft_renderer* r);

// Appends one element to a grown array; false when it cannot grow.
template <typename T>
bool kiv_soft_push(T** items, int64_t* count, int64_t* capacity, const T& item) {
    if (*count == *capacity) {
        int64_t want = *capacity ? *capacity * 2 : 1024;
        if ((uint64_t)want > SIZE_MAX / sizeof(T)) return false;
        void* grown = realloc(*items, (size_t)want * sizeof(T));
        if (!grown) return false;
        *items = (T*)grown;
        *capacity = want;
    }
    (*items)[(*count)++] = item;
    return true;
}

// Where a frame is drawn: its pixels, size, row stride in bytes and pixel order.
struct kiv_soft_target {
    uint8_t* pixels;
    int32_t width, height, stride, pixel_order;
};

// Jobs for work over the whole draw list: one for a small list, else one per band thread.
int32_t kiv_soft_list_jobs(const kiv_soft_renderer* r, const kiv_draw_data* dd, int32_t most);

// Clears the region x0..x1 by y0..y1 (half-open, kept inside the target) and draws
// the frame into it. A region of one band draws only the tracked primitives that may
// reach its tiles when `tracked` holds this frame's, and a region of several bands
// each band's listed share.
void kiv_soft_draw_region(kiv_soft_renderer* r, const kiv_draw_data* dd, const kiv_soft_target& t, int32_t x0,
                          int32_t y0, int32_t x1, int32_t y1, kiv_soft_bins* tracked);

// Picks the tracked primitives that may draw in the region x0..x1 by y0..y1 into the
// bins' `picked`, in draw order; false when the list cannot grow.
bool kiv_soft_pick_tracked(kiv_soft_bins* bins, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
