// The commit graph's lane model: one pass over the rows gives every commit a lane and
// every row a record of the lines crossing it, so any row's cell draws from its own
// record alone (which lets the list draw only the rows it shows). The records are
// cached under a hash of the topology and rebuilt only when a parent or the count
// changes.
#include "core/draw_internal.h"
#include "widgets/devtools/internal.h"

namespace {

constexpr int32_t kLanes = KIV_COMMIT_LANES;
constexpr uint8_t kNone = KIV_COMMIT_LANE_NONE;
constexpr float kLineWidth = 1.5f;
constexpr int32_t kBendPoints = 9;
constexpr float kHaloRadius = 6.5f;
constexpr float kHaloAlpha = 0.3f;
constexpr float kDotSize = 9.0f;
constexpr float kRingHole = 2.2f; // radius of the surface-coloured hole of a merge dot

// FNV-1a of the count, then of each entry's two parents in turn, each step finalised:
// messages, refs and authors never enter, so editing them keeps the cache.
uint32_t topology_hash(const kiv_commit_graph_entry* entries, int32_t count) {
    uint32_t h = kiv_id_mix_u32(kiv_fnv_basis ^ kiv_salt_commit_graph_state, (uint32_t)count);
    for (int32_t i = 0; i < count; i++) {
        uint8_t bytes[8];
        for (int32_t p = 0; p < 2; p++) {
            uint32_t v = (uint32_t)entries[i].parents[p];
            for (int32_t b = 0; b < 4; b++) bytes[p * 4 + b] = (uint8_t)(v >> (8 * b));
        }
        h = kiv_id_mix(h ^ kiv_fnv_basis, bytes, 8);
    }
    return h;
}

// The lane a new line takes: the preferred one when free, else the first free lane
// below the last, else the last (which then stops carrying its old line).
int32_t free_lane(const int32_t* waiting, int32_t preferred) {
    if (preferred >= 0 && waiting[preferred] < 0) return preferred;
    for (int32_t k = 0; k < kLanes - 1; k++)
        if (waiting[k] < 0) return k;
    return kLanes - 1;
}

// Sends a line from the dot toward parent row p: into a lane already heading there
// (a join), else down a new lane.
void route_parent(kiv_commit_lane_row* row, int32_t* waiting, bool* fresh, int32_t lane, int32_t p) {
    for (int32_t k = 0; k < kLanes; k++) {
        if (waiting[k] != p) continue;
        for (uint8_t& j : row->join) {
            if (j == kNone) {
                j = (uint8_t)k;
                break;
            }
        }
        return;
    }
    int32_t x = free_lane(waiting, lane);
    waiting[x] = p;
    fresh[x] = true;
}

void assign(kiv_commit_graph_state* state, const kiv_commit_graph_entry* entries, int32_t count) {
    int32_t waiting[kLanes];
    for (int32_t& w : waiting) w = -1;
    int32_t used = 1;
    for (int32_t i = 0; i < count; i++) {
        kiv_commit_lane_row* row = &state->lane_rows[i];
        int32_t lane = -1;
        for (int32_t k = 0; k < kLanes && lane < 0; k++)
            if (waiting[k] == i) lane = k;
        if (lane < 0) lane = free_lane(waiting, -1);

        // Upper half: every line heading for this commit converges into its dot.
        int32_t before[kLanes];
        for (int32_t k = 0; k < kLanes; k++) {
            before[k] = waiting[k];
            if (waiting[k] < 0) {
                row->top[k] = kNone;
            } else if (waiting[k] == i) {
                row->top[k] = (uint8_t)lane;
                waiting[k] = -1;
            } else {
                row->top[k] = (uint8_t)k;
            }
        }

        bool fresh[kLanes] = {};
        row->join[0] = row->join[1] = kNone;
        row->merge = 0;
        const int32_t* parents = entries[i].parents;
        if (parents[0] > i && parents[0] < count) route_parent(row, waiting, fresh, lane, parents[0]);
        if (parents[1] > i && parents[1] < count) {
            row->merge = 1;
            route_parent(row, waiting, fresh, lane, parents[1]);
        }

        // Lower half: lines leave the dot into the lanes opened here; the others run on.
        for (int32_t k = 0; k < kLanes; k++) {
            bool carries = waiting[k] >= 0;
            row->bottom[k] = !carries ? kNone : fresh[k] ? (uint8_t)lane : (uint8_t)k;
            if (carries || before[k] >= 0) used = used > k + 1 ? used : k + 1;
        }
        used = used > lane + 1 ? used : lane + 1;
        row->lane = (uint8_t)lane;
    }
    state->lanes_used = used;
}

// The parent indices of the last build, two per row, right after the row records
// (28 bytes each, so the indices stay 4-byte aligned).
int32_t* kept_parents(const kiv_commit_graph_state* state) {
    return (int32_t*)(void*)(state->lane_rows + state->row_count);
}

void keep_parents(kiv_commit_graph_state* state, const kiv_commit_graph_entry* entries, int32_t count) {
    int32_t* kept = kept_parents(state);
    for (int32_t i = 0; i < count; i++) {
        kept[2 * i] = entries[i].parents[0];
        kept[2 * i + 1] = entries[i].parents[1];
    }
}

bool parents_unchanged(const kiv_commit_graph_state* state, const kiv_commit_graph_entry* entries, int32_t count) {
    if (!state->lane_rows) return false;
    const int32_t* kept = kept_parents(state);
    uint32_t differ = 0;
    for (int32_t i = 0; i < count; i++)
        differ |= (uint32_t)(kept[2 * i] ^ entries[i].parents[0]) | (uint32_t)(kept[2 * i + 1] ^ entries[i].parents[1]);
    return differ == 0;
}

float lane_x(float x, int32_t lane) { return x + kiv_commit_lane_first + kiv_commit_lane_pitch * (float)lane; }

} // namespace

extern "C" {

void kiv_commit_graph_assign_lanes(kiv_ctx* ctx, kiv_commit_graph_state* state, const kiv_commit_graph_entry* entries,
                                   int32_t count) {
    if (!state) return;
    if (!entries || count < 0) count = 0;
    // Parents as they were at the last build, kept after the lane rows: when none has
    // changed, the hash (a serial chain through every entry) would come out the same,
    // so a frame over a long history costs one comparison pass instead.
    if (count == state->row_count && count > 0 && parents_unchanged(state, entries, count)) return;
    uint32_t hash = topology_hash(entries, count);
    if (hash == state->topology_hash && count == state->row_count) {
        if (count > 0) keep_parents(state, entries, count);
        return;
    }
    kiv_mem_free(ctx, state->lane_rows);
    state->lane_rows = nullptr;
    state->row_count = count;
    state->lanes_used = 1;
    state->topology_hash = hash;
    if (count == 0) return;
    uint64_t bytes = (uint64_t)count * (sizeof(kiv_commit_lane_row) + 2 * sizeof(int32_t));
    if (bytes > SIZE_MAX) kiv_mem_oom_abort();
    state->lane_rows = (kiv_commit_lane_row*)kiv_mem_alloc(ctx, (size_t)bytes);
    assign(state, entries, count);
    keep_parents(state, entries, count);
}

void kiv_commit_graph_state_free(kiv_ctx* ctx, void* block) {
    kiv_commit_graph_state* state = (kiv_commit_graph_state*)block;
    if (!state || !state->lane_rows) return;
    kiv_mem_free(ctx, state->lane_rows);
    state->lane_rows = nullptr;
}

void kiv_commit_graph_draw_segment(kiv_ctx* ctx, float x, int32_t lane_a, float y_a, int32_t lane_b, float y_b,
                                   kiv_color color) {
    float xa = lane_x(x, lane_a), xb = lane_x(x, lane_b);
    if (lane_a == lane_b) {
        kiv_draw_line(ctx, kiv_vec2{xa, y_a}, kiv_vec2{xb, y_b}, kLineWidth, color);
        return;
    }
    // Smoothstep across: the line leaves and enters vertically and bends in between.
    kiv_vec2 points[kBendPoints];
    for (int32_t j = 0; j < kBendPoints; j++) {
        float t = (float)j / (float)(kBendPoints - 1);
        float s = 3.0f * t * t - 2.0f * t * t * t;
        points[j] = kiv_vec2{xa + (xb - xa) * s, y_a + (y_b - y_a) * t};
    }
    kiv_draw_polyline(ctx, points, kBendPoints, kLineWidth, color, 0);
}

void kiv_commit_graph_draw_lanes(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_commit_lane_cell* cell = (const kiv_commit_lane_cell*)data;
    if (!cell) return;
    const kiv_commit_lane_row& row = cell->row;
    float x = item->x, y = item->y, h = item->h, mid = y + h * 0.5f;
    auto color = [&](int32_t lane) { return cell->lane_colors[lane % 6]; };
    for (int32_t k = 0; k < kLanes; k++) {
        if (row.top[k] < kLanes) kiv_commit_graph_draw_segment(ctx, x, k, y, row.top[k], mid, color(k));
        if (row.bottom[k] < kLanes) kiv_commit_graph_draw_segment(ctx, x, row.bottom[k], mid, k, y + h, color(k));
    }
    int32_t lane = row.lane < kLanes ? row.lane : 0;
    for (uint8_t j : row.join)
        if (j < kLanes) kiv_commit_graph_draw_segment(ctx, x, lane, mid, j, y + h, color(j));
    kiv_vec2 centre = {lane_x(x, lane), mid};
    if (cell->selected) kiv_draw_circle(ctx, centre, kHaloRadius, kiv_color_fade(color(lane), kHaloAlpha));
    const float radii[4] = {kDotSize * 0.5f, kDotSize * 0.5f, kDotSize * 0.5f, kDotSize * 0.5f};
    kiv_draw_rect(ctx, kiv_rect{centre.x - kDotSize * 0.5f, mid - kDotSize * 0.5f, kDotSize, kDotSize}, radii,
                  color(lane));
    if (row.merge) kiv_draw_circle(ctx, centre, kRingHole, cell->surface);
}

} // extern "C"
