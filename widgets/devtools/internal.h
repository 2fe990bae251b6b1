// Private declarations of the developer tools, shared by the files of widgets/devtools/.
#pragma once

#include "kiv_devtools.h"
#include "widgets/kit.h"

// ---- Commit graph lanes ------------------------------------------------------------

// Geometry of the graph column, logical pixels: lane k's centre lies at
// kiv_commit_lane_first + k x kiv_commit_lane_pitch from the cell's left edge.
constexpr float kiv_commit_lane_pitch = 14.0f;
constexpr float kiv_commit_lane_first = 10.0f;

// The frame record of one row's graph cell (kiv_commit_graph_draw_lanes).
struct kiv_commit_lane_cell {
    kiv_commit_lane_row row;
    int32_t lanes_used;
    uint8_t selected;
    kiv_color lane_colors[6]; // palette slots 29..34, resolved when the row was built
    kiv_color surface;        // palette slot 2, the merge ring's hole
};

// Width of the graph column for the lanes in use: 20 px for one, 14 more for each other.
inline float kiv_commit_graph_column_width(int32_t lanes_used) {
    return 2.0f * kiv_commit_lane_first + kiv_commit_lane_pitch * (float)(lanes_used - 1);
}
