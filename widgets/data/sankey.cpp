// Sankey diagram: nodes in columns by their depth in the flow graph, joined by ribbons
// as thick as their flows. Sinks take the series colours and ribbons blend from their
// source's colour into their target's. One routine lays the diagram out, in the call
// (last frame's rectangle, for the pointer) and in the draw callback (this frame's).
#include "internal.h"

#include <algorithm>
#include <math.h>

namespace {

// Turns a list of flows into node rectangles and ribbon ends, then hit-tests and paints them. The
// layout fills one geometry step by step: usable flows, sums per node, columns, total, label room,
// scale, nodes, ribbon ends. Later steps read what earlier ones wrote, so their order is fixed.
// The call uses it to find the element under the pointer and packs a frame record; the draw
// callback lays the kept flows out again in the item's rectangle and paints from that. An element
// is one index in both: nodes first, then kept flows offset by the node count.
constexpr float kSankeyGap = 14.0f;          // between the nodes of a column, px
constexpr float kSankeyDefaultHeight = 300.0f;
constexpr float kSankeyDefaultNodeWidth = 6.0f;
constexpr float kSankeyFirstWidth = 600.0f;  // the provisional width before a layout
constexpr float kSankeyLabelPad = 12.0f;     // reserved beside the last column's labels
constexpr float kSankeyLabelGap = 10.0f;     // node to label
constexpr float kSankeyLabelRoom = 6.0f;     // label to the next column
constexpr float kSankeyLabelMin = 8.0f;
// Label room where no column follows; the layout has already set space aside at the right edge.
constexpr float kSankeyUnlimited = 1e9f;
constexpr float kSankeyNodeSlackX = 4.0f, kSankeyNodeSlackY = 2.0f; // hit slack around a node
constexpr float kSankeyRibbonMinHit = 3.0f;
constexpr float kSankeyGrowPeriod = 0.7f;
constexpr float kSankeyFadePeriod = 0.14f;
constexpr float kSankeyShown = 0.01f;
constexpr int32_t kSankeySamples = 29; // along a ribbon, so 58 vertices and 168 indices
constexpr int32_t kSankeyVertices = 2 * kSankeySamples;
constexpr int32_t kSankeyIndices = 6 * (kSankeySamples - 1);
// Ribbon alpha factors: at rest, lit (added times the fade) and unlit (approached).
constexpr float kSankeyBaseDark = 0.2f, kSankeyBaseLight = 0.18f;
constexpr float kSankeyLitDark = 0.28f, kSankeyLitLight = 0.24f;
constexpr float kSankeyUnlit = 0.08f;
constexpr float kSankeyNodeDim = 0.5f, kSankeyLabelDim = 0.45f;
constexpr float kSankeyNodeRadius = 3.0f;

// Zeroed scratch from the context's arena, which the code here does not free. Sums, counts and
// columns rely on starting at zero. At least one element is allocated, so an empty diagram still
// gets usable pointers.
template <typename T>
T* sankey_array(kiv_ctx* ctx, int32_t n) {
    T* a = (T*)kiv_arena_alloc(ctx, (uint64_t)(n > 0 ? n : 1) * sizeof(T));
    memset(a, 0, (size_t)(n > 0 ? n : 1) * sizeof(T));
    return a;
}

// A node is as tall as the larger of its two sides: with 10 coming in and 6 going out it is sized
// for 10, and the outgoing ribbons cover part of its edge.
float sankey_size(const kiv_sankey_geometry& g, int32_t node) { return fmaxf(g.inflow[node], g.outflow[node]); }
bool sankey_has_flows(const kiv_sankey_geometry& g, int32_t node) {
    return g.inflow[node] > 0.0f || g.outflow[node] > 0.0f;
}
const char* sankey_name(const kiv_sankey_geometry& g, int32_t node) {
    return g.names && g.names[node] ? g.names[node] : "";
}

// The value line under a node's name: its size, and for a node that receives, its
// share of the total. The total counts only what enters at nodes without inflow, so
// in a cycle fed by a trickle a node can carry far more than it: a share past 100 %
// would be no share at all, and the value stands alone.
const char* sankey_value_text(kiv_ctx* ctx, const kiv_sankey_geometry& g, int32_t node, const char* format) {
    // Example: a node that receives 30 of a total of 120 shows its value followed by 25 %, while a
    // pure source shows the value alone.
    const float size = sankey_size(g, node);
    const char* value = kiv_chart_format_value(ctx, format, size);
    if (!value) value = "";
    if (!(g.inflow[node] > 0.0f && g.total > 0.0f)) return value;
    const double share = kiv_chart_share(size, g.total);
    // NaN is the answer for a share that cannot be given, so it must be caught before it is
    // formatted as text.
    if (isnan(share)) return value;
    return kiv_arena_printf(ctx, "%s \xC2\xB7 %s", value, kiv_chart_percent_text(ctx, share));
}

// Longest-path columns, relaxed at most node_count passes and never past
// node_count - 1, so cycles end.
void sankey_columns(kiv_sankey_geometry& g) {
    // Example with the flows A to C, A to B, B to C: the first pass puts C in column 1, B in
    // column 1, then C in column 2. The second pass changes nothing and ends the loop.
    const int32_t n = g.node_count;
    for (int32_t pass = 0; pass < n; pass++) {
        bool changed = false;
        for (int32_t k = 0; k < g.flow_count; k++) {
            const kiv_sankey_flow& f = g.flows[k];
            // The second test holds columns below the node count. With A to B and B to A, B moves
            // to column 1 and A stays in column 0, because column 2 would not exist; the flow back
            // then runs leftwards.
            if (g.column[f.from] >= g.column[f.to] && g.column[f.from] + 1 < n) {
                g.column[f.to] = g.column[f.from] + 1;
                changed = true;
            }
        }
        if (!changed) break;
    }
    for (int32_t i = 0; i < n; i++) g.max_column = std::max(g.max_column, g.column[i]);
}

// Sinks ranked by inflow, the largest first, ties by index.
void sankey_ranks(kiv_ctx* ctx, kiv_sankey_geometry& g) {
    // Inflows of 5, 9 and 5 at nodes 1, 2 and 3 give them ranks 1, 0 and 2. Nodes that are not
    // sinks keep -1, which the colour choice tests for.
    int32_t* sinks = sankey_array<int32_t>(ctx, g.node_count);
    int32_t count = 0;
    for (int32_t i = 0; i < g.node_count; i++) {
        g.rank[i] = -1;
        if (g.outflow[i] <= 0.0f && g.inflow[i] > 0.0f) sinks[count++] = i;
    }
    const float* inflow = g.inflow;
    // The index tie-break makes the order total. std::sort is not stable, and equal sinks could
    // otherwise swap ranks, and with them colours.
    std::sort(sinks, sinks + count, [inflow](int32_t a, int32_t b) {
        return inflow[a] != inflow[b] ? inflow[a] > inflow[b] : a < b;
    });
    for (int32_t r = 0; r < count; r++) g.rank[sinks[r]] = r;
}

// The room the last column's labels take at the right edge.
float sankey_label_room(kiv_ctx* ctx, const kiv_sankey_geometry& g, const char* format) {
    // With a single column nothing is reserved, and its labels run on without a limit.
    if (g.max_column <= 0) return 0.0f;
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const float name_size = kiv_text_scaled(ctx, m.text_sm), value_size = kiv_text_scaled(ctx, m.text_xs);
    float widest = 0.0f;
    bool any = false;
    for (int32_t i = 0; i < g.node_count; i++) {
        if (g.column[i] != g.max_column || !sankey_has_flows(g, i)) continue;
        const float name = kiv_widget_text_width(ctx, KIV_FONT_MEDIUM, name_size, sankey_name(g, i), -1, 0);
        const float value =
            kiv_widget_text_width(ctx, KIV_FONT_REGULAR, value_size, sankey_value_text(ctx, g, i, format), -1, 1);
        // The wider of the two lines counts: 80 and 55 px reserve 92. The padding has to cover the
        // gap between node and label as well, 10 of its 12 px.
        widest = fmaxf(widest, fmaxf(name, value) + kSankeyLabelPad);
        any = true;
    }
    return any ? widest : 0.0f;
}

// Pixels per value unit: the smallest that fits every column's nodes and gaps.
float sankey_scale(kiv_ctx* ctx, const kiv_sankey_geometry& g, float height) {
    // Sums and counts are taken per column, since the column that needs the most room sets the
    // scale for the whole diagram.
    float* sums = sankey_array<float>(ctx, g.max_column + 1);
    int32_t* counts = sankey_array<int32_t>(ctx, g.max_column + 1);
    for (int32_t i = 0; i < g.node_count; i++) {
        sums[g.column[i]] += sankey_size(g, i);
        counts[g.column[i]]++;
    }
    bool found = false;
    float scale = 0.0f;
    for (int32_t c = 0; c <= g.max_column; c++) {
        if (counts[c] == 0 || !(sums[c] > 0.0f)) continue;
        // Gaps have a fixed size and come off the height first: three nodes that sum to 100 in 300
        // px give (300 - 28) / 100 = 2.72 px per unit.
        const float s = (height - (float)(counts[c] - 1) * kSankeyGap) / sums[c];
        scale = found ? fminf(scale, s) : s;
        found = true;
    }
    // Gaps alone can exceed the height: 23 nodes need 308 px of a 300 px diagram. The raw scale is
    // then negative and would turn ribbons and nodes inside out.
    return found ? kiv_non_negative(scale) : 0.0f;
}

// Nodes column by column, in index order, each column centred in the height.
void sankey_place_nodes(kiv_ctx* ctx, kiv_sankey_geometry& g, kiv_rect rect, float usable, float node_width) {
    // Needs the columns and the scale. Extents are summed first, because a column's top is known
    // only once its full height is.
    const int32_t columns = g.max_column + 1;
    float* extent = sankey_array<float>(ctx, columns);
    int32_t* counts = sankey_array<int32_t>(ctx, columns);
    for (int32_t i = 0; i < g.node_count; i++) {
        extent[g.column[i]] += sankey_size(g, i) * g.scale;
        counts[g.column[i]]++;
    }
    float* pen = sankey_array<float>(ctx, columns);
    for (int32_t c = 0; c < columns; c++)
        pen[c] = rect.y + (rect.h - (extent[c] + (float)(counts[c] > 0 ? counts[c] - 1 : 0) * kSankeyGap)) * 0.5f;
    // Spreads the columns so that the last one ends at the usable width: with 600 px, 6 px nodes
    // and a last column of 3 the step is 198, and 3 * 198 + 6 = 600.
    const float step = g.max_column > 0 ? (usable - node_width) / (float)g.max_column : 0.0f;
    for (int32_t i = 0; i < g.node_count; i++) {
        const int32_t c = g.column[i];
        const float h = sankey_size(g, i) * g.scale;
        // A bar is shown at least 2 px high, but the pen moves on by the true height. That keeps
        // the column's centring exact, and the extra falls into the gap below.
        g.nodes[i] = kiv_rect{rect.x + (float)c * step, pen[c], node_width, fmaxf(2.0f, h)};
        pen[c] += h + kSankeyGap;
    }
}

// Ribbons leave a node ordered by the height of their targets and enter one ordered by
// the height of their sources. The two stable orderings are sorts with explicit ties.
void sankey_ribbon_ends(kiv_ctx* ctx, kiv_sankey_geometry& g) {
    // Needs placed nodes, since both orderings compare node positions. Ribbon ends are stacked
    // from a node's top down, with one running offset per node.
    const int32_t n = g.flow_count;
    int32_t* order = sankey_array<int32_t>(ctx, n);
    int32_t* place = sankey_array<int32_t>(ctx, n);
    float* placed = sankey_array<float>(ctx, g.node_count);
    for (int32_t k = 0; k < n; k++) order[k] = k;
    const kiv_sankey_geometry* geo = &g;
    std::sort(order, order + n, [geo](int32_t a, int32_t b) {
        const float ya = geo->nodes[geo->flows[a].to].y, yb = geo->nodes[geo->flows[b].to].y;
        return ya != yb ? ya < yb : a < b;
    });
    // Example: a source at y 50 with flows of 10 and 5 at scale 2 gives tops of 50 and 70.
    for (int32_t p = 0; p < n; p++) {
        const kiv_sankey_flow& f = g.flows[order[p]];
        g.source_top[order[p]] = g.nodes[f.from].y + placed[f.from];
        placed[f.from] += f.value * g.scale;
        // The rank in the first ordering breaks ties in the second. Parallel flows between the
        // same two nodes therefore arrive in the order they left and do not cross.
        place[order[p]] = p;
    }
    std::sort(order, order + n, [geo, place](int32_t a, int32_t b) {
        const float ya = geo->nodes[geo->flows[a].from].y, yb = geo->nodes[geo->flows[b].from].y;
        return ya != yb ? ya < yb : place[a] < place[b];
    });
    // The offsets now count on the target side. Left uncleared, ribbons entering a node that also
    // sends would start below its top by what it has sent.
    memset(placed, 0, (size_t)(g.node_count > 0 ? g.node_count : 1) * sizeof(float));
    for (int32_t p = 0; p < n; p++) {
        const kiv_sankey_flow& f = g.flows[order[p]];
        g.target_top[order[p]] = g.nodes[f.to].y + placed[f.to];
        placed[f.to] += f.value * g.scale;
    }
}

// A node's colour: the caller's literal or palette token (a token of no slot is
// transparent), else the series colour of its sink rank, else the muted text colour.
kiv_color sankey_node_color(const kiv_ctx* ctx, const kiv_sankey_geometry& g, const uint32_t* colors, int32_t node) {
    // Alpha tells the cases apart: a literal has some, a token has none and keeps its slot in the
    // low byte. A plain 0 is neither and falls through to the automatic colour.
    if (colors) {
        const kiv_color c = colors[node];
        if (kiv_color_a(c) != 0) return c;
        const uint32_t slot = c & 0xFFu;
        if ((c & 0xFFFFFF00u) == 0x001DC500u && slot != 0)
            return slot <= KIV_PAL_SERIES_6 ? kiv_palette_get(ctx, (int32_t)slot) : 0u;
    }
    // Six series colours repeat, so the sinks ranked 0 and 6 share one.
    if (g.rank[node] >= 0) return kiv_palette_get(ctx, KIV_PAL_SERIES_1 + g.rank[node] % 6);
    return kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
}

// Where a ribbon's top lies at x, between its source's right edge and its target's left.
float sankey_ribbon_y(float y0, float y1, float t) { return y0 + (y1 - y0) * (3.0f - 2.0f * t) * t * t; }

// The element under the pointer in a laid-out diagram, or -1: nodes first, then flows,
// the last hit of each winning.
int32_t sankey_hit(const kiv_sankey_geometry& g, kiv_vec2 p) {
    int32_t hit = -1;
    for (int32_t i = 0; i < g.node_count; i++) {
        const kiv_rect& r = g.nodes[i];
        // The slack makes thin bars easier to reach: one at x 100 and 6 px wide answers from 96 up
        // to, but not including, 110.
        if (p.x >= r.x - kSankeyNodeSlackX && p.x < r.x + r.w + kSankeyNodeSlackX && p.y >= r.y - kSankeyNodeSlackY &&
            p.y < r.y + r.h + kSankeyNodeSlackY)
            hit = i;
    }
    if (hit >= 0) return hit;
    for (int32_t k = 0; k < g.flow_count; k++) {
        const kiv_sankey_flow& f = g.flows[k];
        const float xs = g.nodes[f.from].x + g.nodes[f.from].w, xt = g.nodes[f.to].x;
        // Skips ribbons whose target does not lie to the right of their source, as in a cycle.
        // This also keeps the division below from having a zero divisor.
        if (!(xt > xs) || p.x < xs || p.x > xt) continue;
        const float yc = sankey_ribbon_y(g.source_top[k], g.target_top[k], (p.x - xs) / (xt - xs));
        // Tests the vertical span at the pointer's x, since a ribbon has the same vertical
        // thickness along its length. Hairline flows count as 3 px thick.
        if (p.y >= yc && p.y <= yc + fmaxf(kSankeyRibbonMinHit, f.value * g.scale)) hit = g.node_count + k;
    }
    return hit;
}

// The card of the shown element; a stale index leaves it without a title.
void sankey_card(kiv_ctx* ctx, kiv_sankey_data* d, int32_t shown, const char* format) {
    // Besides the card's rows this records which node or flow is shown, which the draw callback
    // uses to pick the chains to light.
    const kiv_sankey_geometry& g = d->geometry;
    kiv_chart_tooltip_card& card = d->card;
    if (shown >= 0 && shown < g.node_count) {
        d->shown_node = shown;
        card.title = sankey_name(g, shown);
        if (g.inflow[shown] > 0.0f) kiv_chart_card_row(card, "In", kiv_chart_format_value(ctx, format, g.inflow[shown]), 0);
        if (g.outflow[shown] > 0.0f)
            kiv_chart_card_row(card, "Out", kiv_chart_format_value(ctx, format, g.outflow[shown]), 0);
        return;
    }
    const int32_t k = shown - g.node_count;
    // The shown index outlives the call that set it, so it may point past a list that has since
    // shrunk. Both shown fields then stay -1 and nothing is lit.
    if (shown < g.node_count || k >= g.flow_count) return;
    const kiv_sankey_flow& f = g.flows[k];
    d->shown_flow = k;
    card.title = kiv_arena_printf(ctx, "%s \xE2\x86\x92 %s", sankey_name(g, f.from), sankey_name(g, f.to));
    kiv_chart_card_row(card, "Flow", kiv_chart_format_value(ctx, format, f.value), sankey_node_color(ctx, g, d->colors, f.to));
    // Tells how much of its source's output the flow carries: 30 of 120 reads as 25 %.
    if (g.outflow[f.from] > 0.0f)
        kiv_chart_card_row(card, "Of the source", kiv_chart_share_text(ctx, f.value, g.outflow[f.from]), 0);
}

// The chains through the shown element: its upstream and downstream nodes, and the lit
// flows. At most node_count passes, whatever cycles the flows hold.
void sankey_chains(kiv_ctx* ctx, const kiv_sankey_geometry& g, int32_t node, int32_t flow, uint8_t** lit_nodes,
                   uint8_t** lit_flows) {
    // Upstream and downstream are tracked apart, so that the walk does not turn round at a shared
    // node and light its other branches.
    uint8_t* up = sankey_array<uint8_t>(ctx, g.node_count);
    uint8_t* down = sankey_array<uint8_t>(ctx, g.node_count);
    uint8_t* flows = sankey_array<uint8_t>(ctx, g.flow_count);
    // A node starts both walks. A flow starts one at its source and one at its target, and has to
    // be marked itself, since the rule for flows further down does not reach it.
    if (node >= 0) {
        up[node] = down[node] = 1;
    } else {
        up[g.flows[flow].from] = 1;
        down[g.flows[flow].to] = 1;
        flows[flow] = 1;
    }
    for (int32_t pass = 0; pass < g.node_count; pass++) {
        bool added = false;
        for (int32_t k = 0; k < g.flow_count; k++) {
            const kiv_sankey_flow& f = g.flows[k];
            // Marks spread against the flow upstream and along it downstream, and the loop ends
            // once a pass adds nothing.
            if (up[f.to] && !up[f.from]) up[f.from] = 1, added = true;
            if (down[f.from] && !down[f.to]) down[f.to] = 1, added = true;
        }
        if (!added) break;
    }
    // With A to B, B to C and A to D, showing B lights the first two flows. A to D stays unlit: D
    // is not upstream and A is not downstream.
    for (int32_t k = 0; k < g.flow_count; k++)
        if (up[g.flows[k].to] || down[g.flows[k].from]) flows[k] = 1;
    // Merged after the flows are judged. Done earlier, a flow into C from an unrelated node would
    // count as lit because C would pass for upstream.
    for (int32_t i = 0; i < g.node_count; i++) up[i] = up[i] || down[i];
    *lit_nodes = up;
    *lit_flows = flows;
}

// Builds the ribbon as a strip of vertex pairs, one pair per sample, so the curve and the colour
// blend come from the mesh itself.
void sankey_ribbon(kiv_ctx* ctx, const kiv_sankey_geometry& g, int32_t k, kiv_color from, kiv_color to, float factor,
                   float grow) {
    // Two triangles for each pair of neighbouring samples, starting at even vertices up to 54. The
    // entries are written out by hand, so a change to the sample count needs a matching change
    // here.
    static constexpr int32_t kIndices[kSankeyIndices] = {
#define KIV_SANKEY_QUAD(j) j, j + 2, j + 3, j, j + 3, j + 1
        KIV_SANKEY_QUAD(0),  KIV_SANKEY_QUAD(2),  KIV_SANKEY_QUAD(4),  KIV_SANKEY_QUAD(6),  KIV_SANKEY_QUAD(8),
        KIV_SANKEY_QUAD(10), KIV_SANKEY_QUAD(12), KIV_SANKEY_QUAD(14), KIV_SANKEY_QUAD(16), KIV_SANKEY_QUAD(18),
        KIV_SANKEY_QUAD(20), KIV_SANKEY_QUAD(22), KIV_SANKEY_QUAD(24), KIV_SANKEY_QUAD(26), KIV_SANKEY_QUAD(28),
        KIV_SANKEY_QUAD(30), KIV_SANKEY_QUAD(32), KIV_SANKEY_QUAD(34), KIV_SANKEY_QUAD(36), KIV_SANKEY_QUAD(38),
        KIV_SANKEY_QUAD(40), KIV_SANKEY_QUAD(42), KIV_SANKEY_QUAD(44), KIV_SANKEY_QUAD(46), KIV_SANKEY_QUAD(48),
        KIV_SANKEY_QUAD(50), KIV_SANKEY_QUAD(52), KIV_SANKEY_QUAD(54),
#undef KIV_SANKEY_QUAD
    };
    const kiv_sankey_flow& f = g.flows[k];
    const float xs = g.nodes[f.from].x + g.nodes[f.from].w, xt = g.nodes[f.to].x;
    const float thickness = f.value * g.scale;
    kiv_mesh_vertex v[kSankeyVertices];
    for (int32_t j = 0; j < kSankeySamples; j++) {
        // Growth shortens the range and does not squeeze the curve: at 0.5 the ribbon ends halfway
        // across, with the shape and colours it will have there when complete.
        const float t = (float)j / (float)(kSankeySamples - 1) * grow;
        const float x = xs + (xt - xs) * t;
        const float top = sankey_ribbon_y(g.source_top[k], g.target_top[k], t);
        const kiv_color c = kiv_color_scale_alpha(kiv_color_mix(from, to, t), factor);
        // Even vertices hold the top edge and odd ones the bottom edge, which is the order the
        // index table assumes.
        v[2 * j] = kiv_mesh_vertex{x, top, c};
        v[2 * j + 1] = kiv_mesh_vertex{x, top + thickness, c};
    }
    kiv_draw_mesh(ctx, v, kSankeyVertices, kIndices, kSankeyIndices);
}

// A node's bar and its two label lines, fitted to `room`.
void sankey_node(kiv_ctx* ctx, const kiv_sankey_geometry& g, int32_t i, kiv_color color, float label_alpha,
                 float room, const char* format) {
    // The label stands to the right of the bar, its two lines centred as one block on the bar's
    // middle, so it may be taller than the bar.
    const kiv_rect& r = g.nodes[i];
    const float radius = fminf(kSankeyNodeRadius, r.w * 0.5f);
    const float radii[4] = {radius, radius, radius, radius};
    kiv_draw_rect(ctx, r, radii, color);
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const float name_size = kiv_text_scaled(ctx, m.text_sm), value_size = kiv_text_scaled(ctx, m.text_xs);
    const float name_h = kiv_text_block_height(ctx, KIV_FONT_MEDIUM, name_size);
    const float value_h = kiv_text_block_height(ctx, KIV_FONT_REGULAR, value_size);
    const float x = r.x + r.w + kSankeyLabelGap;
    const float top = r.y + r.h * 0.5f - (name_h + value_h) * 0.5f;
    const kiv_color fg = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_FOREGROUND), label_alpha);
    const kiv_color muted = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), label_alpha);
    kiv_text_draw_fit_medium(ctx, name_size, x, top, room, fg, sankey_name(g, i), -1);
    kiv_text_draw_fit_regular(ctx, value_size, x, top + name_h, room, muted, sankey_value_text(ctx, g, i, format), -1,
                              1);
}

// Per column, the left edge of the next column's nodes that have flows, or none.
float* sankey_next_column_x(kiv_ctx* ctx, const kiv_sankey_geometry& g) {
    float* next = sankey_array<float>(ctx, g.max_column + 1);
    // NaN marks a column with no neighbour to its right. It is found by comparing a value with
    // itself, so a build that assumes there are no NaNs would break the test.
    for (int32_t c = 0; c <= g.max_column; c++) next[c] = NAN;
    for (int32_t i = 0; i < g.node_count; i++) {
        const int32_t c = g.column[i];
        // Looks at the column directly to the right, whose nodes limit how wide the labels of this
        // one may be.
        if (c > 0 && sankey_has_flows(g, i)) next[c - 1] = next[c - 1] == next[c - 1] ? fminf(next[c - 1], g.nodes[i].x)
                                                                                       : g.nodes[i].x;
    }
    return next;
}

} // namespace

extern "C" {

// Lays the diagram out in rect and fills the geometry from scratch. Flows are copied, but the
// names stay the caller's pointers and are read again when the diagram is drawn, so they have to
// live until then.
void kiv_sankey_layout(kiv_sankey_geometry* out, kiv_ctx* ctx, kiv_rect rect, const char* const* names,
                       int32_t node_count, const kiv_sankey_flow* flows, int32_t flow_count, float node_width,
                       const char* format, int build_index) {
    if (!out) return;
    kiv_sankey_geometry& g = *out;
    memset(&g, 0, sizeof g);
    const int32_t n = kiv_chart_entries(names, node_count);
    if (!flows || flow_count < 0) flow_count = 0;
    g.node_count = n;
    g.names = names;
    g.flows = sankey_array<kiv_sankey_flow>(ctx, flow_count);
    // Maps kept flows back to the caller's numbering. With flow 1 of three dropped the map is 0,
    // 2. Callers that do not report a flow's index can leave it out.
    g.flow_index = build_index ? sankey_array<int32_t>(ctx, flow_count) : nullptr;
    for (int32_t k = 0; k < flow_count; k++) {
        const kiv_sankey_flow& f = flows[k];
        // An infinite flow would make every scale 0 and every position NaN.
        if (f.from < 0 || f.from >= n || f.to < 0 || f.to >= n || f.from == f.to || !(f.value > 0.0f) ||
            !isfinite(f.value))
            continue;
        if (g.flow_index) g.flow_index[g.flow_count] = k;
        // Kept flows are packed without holes, so the loops that follow need no validity test of
        // their own.
        g.flows[g.flow_count++] = f;
    }
    g.nodes = sankey_array<kiv_rect>(ctx, n);
    g.source_top = sankey_array<float>(ctx, g.flow_count);
    g.target_top = sankey_array<float>(ctx, g.flow_count);
    g.inflow = sankey_array<float>(ctx, n);
    g.outflow = sankey_array<float>(ctx, n);
    g.column = sankey_array<int32_t>(ctx, n);
    g.rank = sankey_array<int32_t>(ctx, n);
    for (int32_t k = 0; k < g.flow_count; k++) {
        g.inflow[g.flows[k].to] += g.flows[k].value;
        g.outflow[g.flows[k].from] += g.flows[k].value;
    }
    // Columns come first: the label room needs to know which nodes are in the last one, and the
    // scale adds up sizes by column.
    sankey_columns(g);
    // Counts what enters the diagram once, at nodes without inflow. In a pure cycle it stays 0,
    // and the value texts leave the share out.
    for (int32_t i = 0; i < n; i++)
        if (g.inflow[i] <= 0.0f) g.total += g.outflow[i];
    // The label texts include shares, so this has to follow the total. The width it leaves decides
    // the column step.
    const float usable = rect.w - sankey_label_room(ctx, g, format);
    sankey_ranks(ctx, g);
    g.scale = sankey_scale(ctx, g, rect.h);
    sankey_place_nodes(ctx, g, rect, usable, node_width);
    sankey_ribbon_ends(ctx, g);
}

// Returns the clicked element in the caller's numbering, nodes first and then flows after the node
// count, or -1 when nothing was clicked.
int32_t kiv_sankey(kiv_ctx* ctx, const char* label, const char* const* names, int32_t node_count,
                   const kiv_sankey_flow* flows, int32_t flow_count, const kiv_sankey_options* options) {
    const kiv_sankey_options o = kiv_kit_options(options);
    node_count = kiv_chart_entries(names, node_count);
    if (!flows || flow_count < 0) flow_count = 0;
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_sankey_state* st = kiv_kit_state_of<kiv_sankey_state>(ctx, id);
    kiv_anim_spring_unit(ctx, &st->grow, kSankeyGrowPeriod, 0.0f);
    kiv_interaction in;
    kiv_input_interact_nofocus(&in, ctx, id);
    const float height = o.height > 0.0f ? o.height : kSankeyDefaultHeight;
    const float node_width = o.node_width > 0.0f ? o.node_width : kSankeyDefaultNodeWidth;
    const kiv_rect last = kiv_state_rect_valid(ctx, id) ? kiv_state_rect(ctx, id) : kiv_rect{0, 0, 0, 0};

    kiv_sankey_data* d = kiv_frame_record<kiv_sankey_data>(ctx);
    memset(d, 0, sizeof *d);
    int32_t hit = -1;
    const kiv_vec2 pointer = kiv_input_pointer(ctx);
    // Pointer tests need a rectangle from an earlier frame. Until there is one, a provisional
    // layout still supplies the filtered flows and names that the draw callback starts from.
    if (last.w > 0.0f) {
        kiv_sankey_layout(&d->geometry, ctx, last, names, node_count, flows, flow_count, node_width, o.format,
                          in.clicked ? 1 : 0);
        if (in.hovered) hit = sankey_hit(d->geometry, pointer);
    } else {
        kiv_sankey_layout(&d->geometry, ctx, kiv_rect{0.0f, 0.0f, kSankeyFirstWidth, height}, names, node_count, flows,
                          flow_count, node_width, o.format, 0);
    }
    st->hovered = hit;
    // Keeps the last element after the pointer has left, so its card and highlight can fade out
    // with their content still in place.
    if (hit >= 0) st->shown = hit;
    kiv_kit_hover_fade(ctx, &st->fade, hit >= 0, kSankeyFadePeriod, kSankeyFadePeriod);

    d->format = o.format;
    d->node_width = node_width;
    d->grow = st->grow.position;
    d->fade = st->fade;
    // Zero would mean the first node, so the cleared record needs -1 here, and before sankey_card
    // sets one of the two.
    d->shown_node = d->shown_flow = -1;
    if (o.colors && node_count > 0) {
        // Copied because the draw callback reads the colours through the record, after the
        // caller's array may be gone.
        d->colors = (uint32_t*)kiv_arena_alloc(ctx, (uint64_t)node_count * sizeof(uint32_t));
        memcpy(d->colors, o.colors, (size_t)node_count * sizeof(uint32_t));
    }
    // Below the threshold the card keeps zero opacity and no element is named as shown, so the
    // draw callback lights nothing.
    if (st->fade > kSankeyShown) {
        d->card.opacity = st->fade;
        d->card.anchor_x = pointer.x;
        d->card.anchor_y = pointer.y;
        d->card.bounds_x = last.x, d->card.bounds_y = last.y, d->card.bounds_w = last.w, d->card.bounds_h = last.h;
        sankey_card(ctx, d, st->shown, o.format);
    }

    const int32_t index = kiv_item_push(ctx, id);
    kiv_item* it = kiv_item_at(ctx, index);
    it->width = o.width.mode != KIV_SIZE_FIT ? o.width : kiv_size_spec{KIV_SIZE_GROW, 1.0f};
    it->height = kiv_fixed(height);
    kiv_item_mark_hit(ctx, index, 0);
    if (hit >= 0) it->flags |= KIV_ITEM_ON_TOP;
    kiv_item_attach_draw(ctx, index, kiv_sankey_draw, d, true);
    kiv_kit_cursor(ctx, id, false, hit >= 0, KIV_CURSOR_HAND);
    kiv_kit_set_last(ctx, id, index);

    if (!in.clicked || hit < 0) return -1;
    // Example: with 4 nodes and flow 1 of three dropped, hit 5 is kept flow 1, which maps to flow
    // 2 and returns 6. The map exists here because a hit comes from the layout that builds it on a
    // click.
    return hit < d->geometry.node_count ? hit : node_count + d->geometry.flow_index[hit - d->geometry.node_count];
}

// Lays out again in the item's rectangle, then paints ribbons, nodes with their labels, and the
// tooltip last so that it lies on top.
void kiv_sankey_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_sankey_data* d = (const kiv_sankey_data*)data;
    if (!d || !item) return;
    const kiv_sankey_geometry& from = d->geometry;
    kiv_sankey_geometry g;
    // Starts from the flows the call already filtered, so a second filtering drops nothing and the
    // shown flow's index still fits.
    kiv_sankey_layout(&g, ctx, kiv_rect{item->x, item->y, item->w, item->h}, from.names, from.node_count, from.flows,
                      from.flow_count, d->node_width, d->format, 0);
    kiv_color* colors = sankey_array<kiv_color>(ctx, g.node_count);
    for (int32_t i = 0; i < g.node_count; i++) colors[i] = sankey_node_color(ctx, g, d->colors, i);

    const bool lit = (d->shown_node >= 0 || d->shown_flow >= 0) && d->fade > kSankeyShown;
    uint8_t* lit_nodes = nullptr;
    uint8_t* lit_flows = nullptr;
    // Passes -1 for the flow when a node is shown, so that the chains start from one element.
    if (lit) sankey_chains(ctx, g, d->shown_node, d->shown_node >= 0 ? -1 : d->shown_flow, &lit_nodes, &lit_flows);

    const bool dark = kiv_theme_dark(ctx) != 0;
    const float base = dark ? kSankeyBaseDark : kSankeyBaseLight;
    // In the dark theme a full fade takes lit ribbons from 0.2 to 0.48 and the others down to
    // 0.08; at half fade they stand at 0.34 and 0.14.
    const float raised = base + d->fade * (dark ? kSankeyLitDark : kSankeyLitLight);
    const float lowered = base + d->fade * (kSankeyUnlit - base);
    // Held within 0 to 1, since a larger value would carry the ribbons past their targets.
    const float grow = kiv_clamp01(d->grow);
    // Ribbons come before the nodes, so the bars and labels are painted over their ends.
    for (int32_t k = 0; k < g.flow_count; k++) {
        const float factor = !lit ? base : lit_flows[k] ? raised : lowered;
        sankey_ribbon(ctx, g, k, colors[g.flows[k].from], colors[g.flows[k].to], factor, grow);
    }

    const float* next = sankey_next_column_x(ctx, g);
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    for (int32_t i = 0; i < g.node_count; i++) {
        if (!sankey_has_flows(g, i)) continue;
        kiv_color color = colors[i];
        float label_alpha = 1.0f;
        if (lit && !lit_nodes[i]) {
            // At full fade an unlit bar is halfway to the surface colour and its label keeps 55 %
            // of its alpha.
            color = kiv_color_mix(color, surface, d->fade * kSankeyNodeDim);
            label_alpha = 1.0f - kSankeyLabelDim * d->fade;
        }
        const int32_t c = g.column[i];
        const float label_x = g.nodes[i].x + g.nodes[i].w + kSankeyLabelGap;
        // With the next nodes at x 204 and the label starting at 16, the room is 204 - 16 - 6 =
        // 182 px. Columns that stand close together still leave 8.
        const float room = c < g.max_column && next[c] == next[c]
                               ? fmaxf(kSankeyLabelMin, next[c] - label_x - kSankeyLabelRoom)
                               : kSankeyUnlimited;
        sankey_node(ctx, g, i, color, label_alpha, room, d->format);
    }
    kiv_chart_tooltip(ctx, &d->card);
}

} // extern "C"
