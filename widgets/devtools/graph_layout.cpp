// The graph view's layered layout: valid edges, back edges found by a depth-first
// search, longest-path layers, node sizes from their texts, placeholder nodes for edges
// that skip layers, eight passes of barycenter ordering, then coordinates. It runs only
// when the topology hash (texts, counts, edges, direction; never the tones) changes;
// the hash itself is the per-frame cost. Every walk keeps its stack in the frame arena,
// so a long chain cannot overflow the call stack.
#include "widgets/devtools/internal.h"

#include <algorithm>
#include <string.h>

namespace {

constexpr float kGraphNodeMinW = 72.0f, kGraphNodeMaxW = 220.0f; // graph units
constexpr float kGraphNodePad = 34.0f;                           // beside the widest text
constexpr float kGraphNodeH = 34.0f, kGraphNodeDetailH = 48.0f;
constexpr float kGraphDummySize = 10.0f;
constexpr float kGraphNodeGap = 18.0f;                         // between nodes of a layer
constexpr float kGraphLayerGap = 64.0f, kGraphLayerGapTopDown = 64.0f * 0.6f;
constexpr int32_t kGraphOrderPasses = 8;

template <typename T>
T* graph_temp(kiv_ctx* ctx, int64_t count) {
    return (T*)kiv_arena_alloc(ctx, (uint64_t)(count > 0 ? count : 1) * sizeof(T));
}

uint32_t graph_mix_text(uint32_t h, const char* text) {
    return kiv_id_mix(h ^ kiv_fnv_basis, text, text ? (int64_t)strlen(text) : 0);
}

uint32_t graph_topology_hash(const kiv_graph_node* nodes, int32_t n, const kiv_graph_edge* edges, int32_t m,
                             uint8_t top_down) {
    uint32_t h = kiv_id_mix_u32(kiv_fnv_basis ^ kiv_salt_graph_view_state, (uint32_t)n);
    h = kiv_id_mix_u32(h ^ kiv_fnv_basis, (uint32_t)m);
    h = kiv_id_mix(h ^ kiv_fnv_basis, &top_down, 1);
    for (int32_t i = 0; i < n; i++) {
        h = graph_mix_text(h, nodes[i].label);
        h = graph_mix_text(h, nodes[i].detail);
    }
    if (m > 0) {
        // The records' bytes as they lie in memory: two i32, little-endian on every target.
        static_assert(sizeof(kiv_graph_edge) == 8, "an edge is eight bytes");
        h = kiv_id_mix(h ^ kiv_fnv_basis, edges, (int64_t)m * 8);
    }
    return h;
}

void graph_clear(kiv_ctx* ctx, kiv_graph_view_state* st) {
    kiv_mem_free(ctx, st->layout);
    kiv_mem_free(ctx, st->edge_from);
    st->layout = nullptr;
    st->edge_from = st->edge_to = st->edge_first = st->edge_dummies = st->chain = nullptr;
    st->node_count = st->total_count = st->edge_count = 0;
    st->content_w = st->content_h = 0.0f;
}

// The walks' view of the valid edges: per node, its out-edges in input order.
struct GraphAdjacency {
    int32_t* start; // n + 1 offsets into `edge`
    int32_t* edge;  // valid edge indices
};

GraphAdjacency graph_adjacency(kiv_ctx* ctx, int32_t n, const int32_t* from, int32_t valid) {
    GraphAdjacency a;
    a.start = graph_temp<int32_t>(ctx, (int64_t)n + 1);
    a.edge = graph_temp<int32_t>(ctx, valid);
    for (int32_t k = 0; k < valid; k++) a.start[from[k] + 1]++;
    for (int32_t v = 0; v < n; v++) a.start[v + 1] += a.start[v];
    int32_t* fill = graph_temp<int32_t>(ctx, n);
    for (int32_t k = 0; k < valid; k++) a.edge[a.start[from[k]] + fill[from[k]]++] = k;
    return a;
}

// Marks the edges whose target lies on the search path when they are followed: a
// depth-first search from every unvisited node in index order, out-edges in order.
void graph_back_edges(kiv_ctx* ctx, int32_t n, const GraphAdjacency& adj, const int32_t* to, uint8_t* back) {
    uint8_t* mark = graph_temp<uint8_t>(ctx, n); // 0 unseen, 1 on the path, 2 done
    int32_t* stack = graph_temp<int32_t>(ctx, n);
    int32_t* next = graph_temp<int32_t>(ctx, n); // the next out-edge position of each node on the path
    for (int32_t root = 0; root < n; root++) {
        if (mark[root]) continue;
        int32_t depth = 0;
        stack[depth++] = root;
        mark[root] = 1;
        next[root] = adj.start[root];
        while (depth > 0) {
            const int32_t u = stack[depth - 1];
            if (next[u] == adj.start[u + 1]) {
                mark[u] = 2;
                depth--;
                continue;
            }
            const int32_t k = adj.edge[next[u]++];
            const int32_t v = to[k];
            if (mark[v] == 1) {
                back[k] = 1;
            } else if (mark[v] == 0) {
                mark[v] = 1;
                next[v] = adj.start[v];
                stack[depth++] = v;
            }
        }
    }
}

// Longest path from the sources over the forward edges; the layer count.
int32_t graph_layers(kiv_ctx* ctx, int32_t n, const GraphAdjacency& adj, const int32_t* to, const uint8_t* back,
                     int32_t valid, int32_t* layer) {
    int32_t* indegree = graph_temp<int32_t>(ctx, n);
    int32_t* queue = graph_temp<int32_t>(ctx, n);
    for (int32_t k = 0; k < valid; k++)
        if (!back[k]) indegree[to[k]]++;
    int32_t head = 0, tail = 0;
    for (int32_t v = 0; v < n; v++)
        if (indegree[v] == 0) queue[tail++] = v;
    int32_t layers = 1;
    while (head < tail) {
        const int32_t u = queue[head++];
        if (layer[u] + 1 > layers) layers = layer[u] + 1;
        for (int32_t e = adj.start[u]; e < adj.start[u + 1]; e++) {
            const int32_t k = adj.edge[e];
            if (back[k]) continue;
            const int32_t v = to[k];
            if (layer[u] + 1 > layer[v]) layer[v] = layer[u] + 1;
            if (--indegree[v] == 0) queue[tail++] = v;
        }
    }
    return layers;
}

// Nodes of each layer in index order (real nodes before placeholders): `members` from
// `start[l]` to `start[l + 1]`.
struct GraphLayers {
    int32_t* start;
    int32_t* members;
};

GraphLayers graph_layer_members(kiv_ctx* ctx, const kiv_graph_layout_node* nodes, int32_t total, int32_t layers) {
    GraphLayers g;
    g.start = graph_temp<int32_t>(ctx, (int64_t)layers + 1);
    g.members = graph_temp<int32_t>(ctx, total);
    for (int32_t v = 0; v < total; v++) g.start[nodes[v].layer + 1]++;
    for (int32_t l = 0; l < layers; l++) g.start[l + 1] += g.start[l];
    int32_t* fill = graph_temp<int32_t>(ctx, layers);
    for (int32_t v = 0; v < total; v++) g.members[g.start[nodes[v].layer] + fill[nodes[v].layer]++] = v;
    return g;
}

// Calls visit(a, b) for every segment of every edge: from, its placeholders, to.
template <typename Visit>
void graph_each_segment(const kiv_graph_view_state* st, Visit visit) {
    for (int32_t k = 0; k < st->edge_count; k++) {
        int32_t a = st->edge_from[k];
        for (int32_t j = 0; j < st->edge_dummies[k]; j++) {
            const int32_t d = st->chain[st->edge_first[k] + j];
            visit(a, d);
            a = d;
        }
        visit(a, st->edge_to[k]);
    }
}

// Eight passes of barycenter averaging, each ending in a stable sort of every layer;
// pos ends as each node's rank in its layer.
void graph_order(kiv_ctx* ctx, const kiv_graph_view_state* st, const GraphLayers& g, int32_t layers, double* pos) {
    const int32_t total = st->total_count;
    const kiv_graph_layout_node* nodes = st->layout;
    for (int32_t l = 0; l < layers; l++)
        for (int32_t r = g.start[l]; r < g.start[l + 1]; r++) pos[g.members[r]] = (double)(r - g.start[l]);
    double* sum = graph_temp<double>(ctx, total);
    int32_t* cnt = graph_temp<int32_t>(ctx, total);
    int32_t* sorted = graph_temp<int32_t>(ctx, total);
    for (int32_t pass = 0; pass < kGraphOrderPasses; pass++) {
        memset(sum, 0, sizeof(double) * (size_t)total);
        memset(cnt, 0, sizeof(int32_t) * (size_t)total);
        graph_each_segment(st, [&](int32_t a, int32_t b) {
            if (nodes[a].layer == nodes[b].layer) return;
            sum[b] += pos[a];
            cnt[b]++;
            sum[a] += pos[b];
            cnt[a]++;
        });
        for (int32_t v = 0; v < total; v++)
            if (cnt[v] > 0) pos[v] = 0.75 * sum[v] / (double)cnt[v] + 0.25 * pos[v];
        // Stable by position with equal positions in index order: ties broken by the
        // index, so the sort's own stability never matters and a wide layer costs
        // n log n rather than an insertion sort's n squared.
        for (int32_t l = 0; l < layers; l++) {
            int32_t* begin = sorted + g.start[l];
            int32_t* end = sorted + g.start[l + 1];
            memcpy(begin, g.members + g.start[l], sizeof(int32_t) * (size_t)(end - begin));
            std::sort(begin, end, [&](int32_t a, int32_t b) { return pos[a] < pos[b] || (pos[a] == pos[b] && a < b); });
            for (int32_t* p = begin; p < end; p++) pos[*p] = (double)(p - begin);
        }
    }
}

void graph_coordinates(kiv_ctx* ctx, kiv_graph_view_state* st, const GraphLayers& g, int32_t layers,
                       const double* pos) {
    const bool td = st->top_down != 0;
    kiv_graph_layout_node* nodes = st->layout;
    auto along = [&](const kiv_graph_layout_node& v) { return td ? v.w : v.h; };
    auto depth_of = [&](const kiv_graph_layout_node& v) { return td ? v.h : v.w; };
    float* extent = graph_temp<float>(ctx, layers);
    float* depth = graph_temp<float>(ctx, layers);
    float max_extent = 0.0f;
    for (int32_t l = 0; l < layers; l++) {
        float e = 0.0f, d = 0.0f;
        for (int32_t r = g.start[l]; r < g.start[l + 1]; r++) {
            const kiv_graph_layout_node& v = nodes[g.members[r]];
            e += along(v) + kGraphNodeGap;
            d = d > depth_of(v) ? d : depth_of(v);
        }
        extent[l] = g.start[l + 1] > g.start[l] ? e - kGraphNodeGap : 0.0f;
        depth[l] = d;
        if (extent[l] > max_extent) max_extent = extent[l];
    }
    // Members in rank order: the ranks of a layer are 0 .. size - 1.
    int32_t* ranked = graph_temp<int32_t>(ctx, st->total_count);
    for (int32_t l = 0; l < layers; l++)
        for (int32_t r = g.start[l]; r < g.start[l + 1]; r++) {
            const int32_t v = g.members[r];
            ranked[g.start[l] + (int32_t)pos[v]] = v;
        }
    const float gap = td ? kGraphLayerGapTopDown : kGraphLayerGap;
    float offset = 0.0f;
    for (int32_t l = 0; l < layers; l++) {
        float run = (max_extent - extent[l]) * 0.5f;
        for (int32_t r = g.start[l]; r < g.start[l + 1]; r++) {
            const int32_t i = ranked[r];
            kiv_graph_layout_node& v = nodes[i];
            const bool real = i < st->node_count;
            if (td) {
                v.x = run;
                if (real) {
                    v.y = offset + (depth[l] - v.h) * 0.5f;
                } else {
                    v.h = depth[l];
                    v.y = offset;
                }
                run += v.w + kGraphNodeGap;
            } else {
                v.y = run;
                if (real) {
                    v.x = offset + (depth[l] - v.w) * 0.5f;
                } else {
                    v.w = depth[l];
                    v.x = offset;
                }
                run += v.h + kGraphNodeGap;
            }
        }
        offset += depth[l] + gap;
    }
    float cw = 0.0f, ch = 0.0f;
    for (int32_t i = 0; i < st->total_count; i++) {
        if (nodes[i].x + nodes[i].w > cw) cw = nodes[i].x + nodes[i].w;
        if (nodes[i].y + nodes[i].h > ch) ch = nodes[i].y + nodes[i].h;
    }
    st->content_w = cw;
    st->content_h = ch;
}

void graph_build(kiv_ctx* ctx, kiv_graph_view_state* st, const kiv_graph_node* nodes, int32_t n,
                 const kiv_graph_edge* edges, int32_t m) {
    // Valid edges, in input order, into the temporaries first: the block is sized after.
    int32_t* from = graph_temp<int32_t>(ctx, m);
    int32_t* to = graph_temp<int32_t>(ctx, m);
    int32_t valid = 0;
    for (int32_t k = 0; k < m; k++) {
        const uint32_t a = (uint32_t)edges[k].from, b = (uint32_t)edges[k].to;
        if (a >= (uint32_t)n || b >= (uint32_t)n || a == b) continue;
        from[valid] = (int32_t)a;
        to[valid] = (int32_t)b;
        valid++;
    }
    const GraphAdjacency adj = graph_adjacency(ctx, n, from, valid);
    uint8_t* back = graph_temp<uint8_t>(ctx, valid);
    graph_back_edges(ctx, n, adj, to, back);
    int32_t* layer = graph_temp<int32_t>(ctx, n);
    const int32_t real_layers = graph_layers(ctx, n, adj, to, back, valid, layer);

    // Placeholders: one per layer strictly between the ends of a forward edge.
    int64_t dummies = 0;
    for (int32_t k = 0; k < valid; k++)
        if (!back[k] && layer[to[k]] > layer[from[k]] + 1) dummies += layer[to[k]] - layer[from[k]] - 1;
    const int64_t total = (int64_t)n + dummies;
    if (total > INT32_MAX) kiv_mem_oom_abort();
    const int64_t edge_slots = m > 1 ? m : 1, chain_slots = dummies > 1 ? dummies : 1;
    st->layout = (kiv_graph_layout_node*)kiv_mem_alloc(ctx, (size_t)total * sizeof(kiv_graph_layout_node));
    st->edge_from = (int32_t*)kiv_mem_alloc(ctx, (size_t)(4 * edge_slots + chain_slots) * sizeof(int32_t));
    st->edge_to = st->edge_from + edge_slots;
    st->edge_first = st->edge_to + edge_slots;
    st->edge_dummies = st->edge_first + edge_slots;
    st->chain = st->edge_dummies + edge_slots;
    st->node_count = n;
    st->total_count = (int32_t)total;
    st->edge_count = valid;

    const bool td = st->top_down != 0;
    const kiv_metrics& metrics = kiv_kit_metrics(ctx);
    const float label_size = kiv_text_scaled(ctx, metrics.text_sm), detail_size = kiv_text_scaled(ctx, metrics.text_xs);
    for (int32_t i = 0; i < n; i++) {
        const char* label = nodes[i].label ? nodes[i].label : "";
        float w = kiv_text_measure_medium(ctx, label_size, label, -1, 0);
        if (nodes[i].detail) {
            const float dw = kiv_text_measure_regular(ctx, detail_size, nodes[i].detail, -1, 0);
            w = w > dw ? w : dw;
        }
        kiv_graph_layout_node& v = st->layout[i];
        v = kiv_graph_layout_node{0.0f, 0.0f, kiv_clampf(w + kGraphNodePad, kGraphNodeMinW, kGraphNodeMaxW),
                                  nodes[i].detail ? kGraphNodeDetailH : kGraphNodeH, layer[i]};
    }
    int32_t next = n, chained = 0;
    for (int32_t k = 0; k < valid; k++) {
        st->edge_from[k] = from[k];
        st->edge_to[k] = to[k];
        st->edge_first[k] = chained;
        st->edge_dummies[k] = 0;
        if (back[k]) continue;
        for (int32_t l = layer[from[k]] + 1; l < layer[to[k]]; l++) {
            st->layout[next] = td ? kiv_graph_layout_node{0.0f, 0.0f, kGraphDummySize, 0.0f, l}
                                  : kiv_graph_layout_node{0.0f, 0.0f, 0.0f, kGraphDummySize, l};
            st->chain[chained++] = next++;
            st->edge_dummies[k]++;
        }
    }

    const GraphLayers g = graph_layer_members(ctx, st->layout, st->total_count, real_layers);
    double* pos = graph_temp<double>(ctx, total);
    graph_order(ctx, st, g, real_layers, pos);
    graph_coordinates(ctx, st, g, real_layers, pos);
}

} // namespace

extern "C" {

void kiv_graph_layout(kiv_ctx* ctx, kiv_graph_view_state* state, const kiv_graph_node* nodes, int32_t n,
                      const kiv_graph_edge* edges, int32_t m, int top_down) {
    if (!state) return;
    if (!nodes || n < 0) n = 0;
    if (!edges || m < 0) m = 0;
    const uint8_t td = top_down ? 1 : 0;
    const uint32_t hash = graph_topology_hash(nodes, n, edges, m, td);
    if (hash == state->topology_hash && n == state->node_count) return;
    graph_clear(ctx, state);
    state->top_down = td;
    if (n > 0) graph_build(ctx, state, nodes, n, edges, m);
    state->fit_pending = 1;
    state->topology_hash = hash;
}

void kiv_graph_view_state_free(kiv_ctx* ctx, void* block) {
    kiv_graph_view_state* st = (kiv_graph_view_state*)block;
    if (!st) return;
    kiv_mem_free(ctx, st->layout);
    kiv_mem_free(ctx, st->edge_from);
    st->layout = nullptr;
    st->edge_from = st->edge_to = st->edge_first = st->edge_dummies = st->chain = nullptr;
}

} // extern "C"
