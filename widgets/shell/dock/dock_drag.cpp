// Dragging a panel's tab to a new place: the drag machine the dockspace steps once a
// frame (armed by a press on a tab, moving once the pointer leaves the strip, cancelled
// by Esc), the drop targets under the pointer, the drop on the tree, the ghost that
// follows the pointer and the overlay of drop buttons and preview.
#include "internal.h"

#include <math.h>
#include <string.h>

namespace {

constexpr float kDockArmSlack = 8.0f;      // px around the source strip a press stays armed in
constexpr float kDockEdgeMin = 112.0f;     // px of the dockspace below which no edge buttons show
constexpr float kDockEdgeButton = 28.0f;   // px square of an edge button
constexpr float kDockEdgeInset = 8.0f;     // px from the dockspace's edge
constexpr float kDockEdgeSlack = 4.0f;     // px an edge button's hit area is grown by
constexpr float kDockLeafSlack = 3.0f;     // px a leaf button's hit area is grown by
constexpr float kDockButtonMax = 32.0f;    // px of a leaf button
constexpr float kDockButtonMin = 20.0f;    // px below which a leaf gets no buttons
constexpr float kDockButtonGap = 6.0f;     // px between leaf buttons
constexpr float kDockNearEdge = 0.28f;     // share of a leaf that counts as near its edge
constexpr float kDockRectRate = 0.18f;     // s to 99 % of the preview's rectangle
constexpr float kDockAlphaRate = 0.14f;    // s to 99 % of the alphas
constexpr float kDockGhostPeriod = 0.26f;  // s
constexpr float kDockGhostBounce = 0.12f;
constexpr uint32_t kDockActiveSalt = 0xd4a6u; // the active id while moving, from the dockspace id
constexpr uint32_t kDockGhostSalt = 0x6057u;  // the ghost's layer
constexpr int32_t kDockGhostZ = 1900;
constexpr float kDockGhostHeight = 32.0f;
constexpr float kDockGhostLabelMax = 200.0f;
constexpr float kDockGhostClear = 6.0f;      // px between the ghost and a lit button it steps off
constexpr float kDockGhostGuessWidth = 120.0f; // px of a ghost not laid out yet

// The targets of one frame and the preview they ask for.
struct dock_targets {
    float preview[4];
    float fraction; // the new leaf's share for an edge drop
};

float round_half_away(float v) { return roundf(v); }

void set_rect(float* out, float x, float y, float w, float h) {
    out[0] = x;
    out[1] = y;
    out[2] = w;
    out[3] = h;
}

int32_t add_zone(kiv_dock_overlay* ov, float x, float y, float size, int32_t side, bool edge) {
    const int32_t i = ov->zone_count++;
    set_rect(ov->zones[i], round_half_away(x), round_half_away(y), size, size);
    ov->zone_side[i] = (uint8_t)side;
    ov->zone_on_edge[i] = edge ? 1 : 0;
    return i;
}

bool zone_hit(const kiv_dock_overlay* ov, int32_t i, float grow, kiv_vec2 p) {
    const float* z = ov->zones[i];
    const float r[4] = {z[0] - grow, z[1] - grow, z[2] + 2.0f * grow, z[3] + 2.0f * grow};
    return kiv_dock_rect_holds(r, p.x, p.y);
}

// Starting from the root, the node below the splits that show only one child.
int32_t effective_root(const kiv_dock_frame* f) {
    const kiv_dock_state* s = f->state;
    int32_t node = s->root;
    for (int32_t step = 0; kiv_dock_node_is(s, node, KIV_DOCK_NODE_SPLIT) && step < KIV_DOCK_MAX_NODES; step++) {
        const kiv_dock_node& n = s->nodes[node];
        const bool first = kiv_dock_node_valid(n.first) && f->visible[n.first];
        const bool second = kiv_dock_node_valid(n.second) && f->visible[n.second];
        if (first == second) break;
        node = first ? n.first : n.second;
    }
    return node;
}

// The new leaf's share of an edge drop: the minimum panel size over the dockspace's,
// within a quarter and a half.
float edge_fraction(const kiv_dock_frame* f, int32_t side, const float* area) {
    const bool across = side == KIV_DOCK_SIDE_LEFT || side == KIV_DOCK_SIDE_RIGHT;
    const float length = across ? area[2] : area[3];
    if (area[2] <= 0.0f || area[3] <= 0.0f) return 0.25f;
    return kiv_fmin(0.5f, kiv_fmax(0.25f, (across ? f->min_width : f->min_height) / length));
}

// Where a drop on the side of an area lands; share is the new panel's part.
void side_preview(float* out, const float* a, int32_t side, float share) {
    switch (side) {
    case KIV_DOCK_SIDE_LEFT: set_rect(out, a[0], a[1], share * a[2], a[3]); break;
    case KIV_DOCK_SIDE_RIGHT: set_rect(out, a[0] + (1.0f - share) * a[2], a[1], share * a[2], a[3]); break;
    case KIV_DOCK_SIDE_TOP: set_rect(out, a[0], a[1], a[2], share * a[3]); break;
    case KIV_DOCK_SIDE_BOTTOM: set_rect(out, a[0], a[1] + (1.0f - share) * a[3], a[2], share * a[3]); break;
    default: memcpy(out, a, 4 * sizeof(float)); break;
    }
}

// A drop into the candidate's strip: in front of the first shown tab whose middle lies
// right of the pointer, with the marker between tabs.
void strip_insertion(kiv_ctx* ctx, kiv_dock_frame* f, int32_t leaf, float px) {
    kiv_dock_state* s = f->state;
    kiv_dock_drag& d = s->drag;
    kiv_dock_overlay* ov = f->overlay;
    const float* strip = f->strip_rect[leaf];
    int32_t panels[KIV_DOCK_MAX_PANELS];
    const int32_t count = kiv_dock_leaf_panels(s, leaf, d.panel, panels);
    float m = strip[0] + 6.0f;
    for (int32_t i = 0; i < count; i++) {
        const kiv_dock_panel& p = s->panels[panels[i]];
        const bool shown = p.registered && p.open && s->last_frame != 0 && p.last_frame == s->last_frame;
        if (!shown || f->tab_id[panels[i]] == 0 || !kiv_state_rect_valid(ctx, (uint32_t)f->tab_id[panels[i]])) continue;
        const kiv_rect r = kiv_state_rect(ctx, (uint32_t)f->tab_id[panels[i]]);
        if (!(r.w > 0.0f)) continue;
        if (r.x + r.w * 0.5f > px) {
            d.insert_before = panels[i];
            m = r.x - 1.0f;
            break;
        }
        m = r.x + r.w + 1.0f;
    }
    set_rect(ov->marker_rect, round_half_away(m - 1.0f), strip[1] + 6.0f, 2.0f, kiv_non_negative(strip[3] - 10.0f));
    ov->marker_shown = 1;
}

// The five buttons over a leaf's content, the centre one left out over the source.
void leaf_buttons(kiv_dock_overlay* ov, const float* a, float c0, float ch, bool source) {
    float size = (kiv_fmin(a[2], ch) - 24.0f) / 3.4f;
    if (size > kDockButtonMax) size = kDockButtonMax;
    if (!(size >= kDockButtonMin)) return;
    const float cx = a[0] + a[2] * 0.5f, cy = c0 + ch * 0.5f, step = size + kDockButtonGap;
    const float offsets[5][2] = {{0.0f, 0.0f}, {-step, 0.0f}, {step, 0.0f}, {0.0f, -step}, {0.0f, step}};
    for (int32_t i = 0; i < 5; i++) {
        if (i == 0 && source) continue;
        add_zone(ov, cx - size * 0.5f + offsets[i][0], cy - size * 0.5f + offsets[i][1], size,
                 KIV_DOCK_SIDE_CENTER + i, false);
    }
}

// The side a pointer over a leaf with no button under it picks: the nearest edge
// within 28 % of the leaf, else the centre.
int32_t nearest_side(const float* a, float c0, float ch, kiv_vec2 p) {
    if (!(a[2] > 0.0f) || !(ch > 0.0f)) return KIV_DOCK_SIDE_CENTER;
    const float rx = (p.x - a[0]) / a[2], ry = (p.y - c0) / ch;
    const float distance[4] = {rx, 1.0f - rx, ry, 1.0f - ry};
    int32_t best = 0;
    for (int32_t i = 1; i < 4; i++)
        if (distance[i] < distance[best]) best = i;
    return distance[best] < kDockNearEdge ? KIV_DOCK_SIDE_LEFT + best : KIV_DOCK_SIDE_CENTER;
}

void compute_targets(kiv_ctx* ctx, kiv_dock_frame* f, dock_targets* t) {
    kiv_dock_state* s = f->state;
    kiv_dock_drag& d = s->drag;
    kiv_dock_overlay* ov = f->overlay;
    d.target_kind = KIV_DOCK_TARGET_NONE;
    d.target_node = -1;
    d.side = 0;
    d.insert_before = -1;
    ov->zone_count = 0;
    ov->hovered_zone = -1;
    ov->marker_shown = 0;
    int32_t source_tabs[KIV_DOCK_MAX_PANELS];
    const int32_t n = kiv_dock_node_tabs(s, d.source_node, source_tabs);
    const bool lone = n <= 1;

    float area[4];
    const kiv_rect r = kiv_state_rect_valid(ctx, (uint32_t)f->id) ? kiv_state_rect(ctx, (uint32_t)f->id)
                                                                   : kiv_rect{0.0f, 0.0f, 0.0f, 0.0f};
    set_rect(area, r.x, r.y, r.w, r.h);
    const float X = r.x, Y = r.y, W = r.w, H = r.h;
    // The only tab of the only visible leaf has nowhere else to go.
    if (W >= kDockEdgeMin && H >= kDockEdgeMin && !(lone && d.source_node == effective_root(f))) {
        const float b = kDockEdgeButton, half = b * 0.5f;
        add_zone(ov, X + kDockEdgeInset, Y + H * 0.5f - half, b, KIV_DOCK_SIDE_LEFT, true);
        add_zone(ov, X + W - kDockEdgeInset - b, Y + H * 0.5f - half, b, KIV_DOCK_SIDE_RIGHT, true);
        add_zone(ov, X + W * 0.5f - half, Y + kDockEdgeInset, b, KIV_DOCK_SIDE_TOP, true);
        add_zone(ov, X + W * 0.5f - half, Y + H - kDockEdgeInset - b, b, KIV_DOCK_SIDE_BOTTOM, true);
    }
    const kiv_vec2 p = kiv_input_pointer(ctx);
    if (!kiv_dock_rect_holds(area, p.x, p.y)) return;
    for (int32_t i = 0; i < ov->zone_count; i++) {
        if (!zone_hit(ov, i, kDockEdgeSlack, p)) continue;
        d.target_kind = KIV_DOCK_TARGET_EDGE;
        d.side = ov->zone_side[i];
        ov->hovered_zone = i;
        t->fraction = edge_fraction(f, d.side, area);
        side_preview(t->preview, area, d.side, t->fraction);
        return;
    }

    int32_t leaf = -1;
    for (int32_t i = 0; i < KIV_DOCK_MAX_NODES && leaf < 0; i++)
        if (f->visible[i] && s->nodes[i].kind == KIV_DOCK_NODE_LEAF && kiv_dock_rect_holds(f->node_rect[i], p.x, p.y))
            leaf = i;
    if (leaf < 0 || (lone && leaf == d.source_node)) return;
    const float* a = f->node_rect[leaf];
    const float* strip = f->strip_rect[leaf];
    const float c0 = strip[1] + strip[3];
    const float ch = kiv_non_negative(a[1] + a[3] - c0);
    const int32_t first_button = ov->zone_count;
    leaf_buttons(ov, a, c0, ch, leaf == d.source_node);
    d.target_kind = KIV_DOCK_TARGET_NODE;
    d.target_node = leaf;

    if (kiv_dock_rect_holds(strip, p.x, p.y)) {
        d.side = KIV_DOCK_SIDE_CENTER;
        strip_insertion(ctx, f, leaf, p.x);
        memcpy(t->preview, a, sizeof t->preview);
        return;
    }
    int32_t side = 0;
    for (int32_t i = first_button; i < ov->zone_count && side == 0; i++)
        if (zone_hit(ov, i, kDockLeafSlack, p)) side = ov->zone_side[i];
    if (side == 0) side = nearest_side(a, c0, ch, p);
    for (int32_t i = first_button; i < ov->zone_count; i++)
        if (ov->zone_side[i] == side) ov->hovered_zone = i;
    if (side == KIV_DOCK_SIDE_CENTER && leaf == d.source_node) {
        d.target_kind = KIV_DOCK_TARGET_NONE;
        d.target_node = -1;
        return;
    }
    d.side = side;
    side_preview(t->preview, a, side, 0.5f);
}

// One value eased toward its target at a rate (seconds to 99 %, times the speed).
void ease(kiv_ctx* ctx, float* value, float target, float rate) { kiv_anim_smooth(ctx, value, target, rate); }

void animate(kiv_ctx* ctx, kiv_dock_frame* f, const dock_targets& t) {
    kiv_dock_drag& d = f->state->drag;
    kiv_kit_cursor(ctx, 0, false, true, KIV_CURSOR_SIZE_ALL);
    // No other widget reacts while a panel is carried.
    kiv_kit_active_take(ctx, (uint32_t)f->id ^ kDockActiveSalt);
    if (d.target_kind != KIV_DOCK_TARGET_NONE) {
        if (d.preview_alpha <= 0.01f) {
            memcpy(d.preview_rect, t.preview, sizeof d.preview_rect);
        } else {
            for (int32_t i = 0; i < 4; i++) ease(ctx, &d.preview_rect[i], t.preview[i], kDockRectRate);
        }
        ease(ctx, &d.preview_alpha, 1.0f, kDockAlphaRate);
    } else {
        ease(ctx, &d.preview_alpha, 0.0f, kDockAlphaRate);
    }
    ease(ctx, &d.zones_alpha, 1.0f, kDockAlphaRate);
    kiv_dock_overlay* ov = f->overlay;
    ov->zones_alpha = d.zones_alpha;
    ov->preview_alpha = d.preview_alpha;
    memcpy(ov->preview_rect, d.preview_rect, sizeof ov->preview_rect);
    kiv_anim_spring(ctx, &d.ghost, 1.0f, kDockGhostPeriod, kDockGhostBounce);
}

int32_t free_nodes(const kiv_dock_state* s) {
    int32_t count = 0;
    for (const kiv_dock_node& n : s->nodes) count += n.kind == KIV_DOCK_NODE_FREE ? 1 : 0;
    return count;
}

void make_active(kiv_dock_state* s, int32_t panel, int32_t leaf) {
    s->nodes[leaf].active = panel;
    s->focused_node = leaf;
}

// A split takes w's place, with a new leaf on the side of the drop holding the panel.
void split_drop(kiv_dock_state* s, int32_t panel, int32_t w, int32_t side, float fraction) {
    const int32_t split = kiv_dock_node_create(s, KIV_DOCK_NODE_SPLIT);
    if (split < 0) return;
    const int32_t leaf = kiv_dock_node_create(s, KIV_DOCK_NODE_LEAF);
    if (leaf < 0) {
        s->nodes[split].kind = KIV_DOCK_NODE_FREE;
        return;
    }
    const int32_t parent = s->nodes[w].parent;
    kiv_dock_node& sp = s->nodes[split];
    sp.parent = parent;
    if (!kiv_dock_node_valid(parent))
        s->root = split;
    else if (s->nodes[parent].first == w)
        s->nodes[parent].first = split;
    else
        s->nodes[parent].second = split;
    sp.vertical = side == KIV_DOCK_SIDE_TOP || side == KIV_DOCK_SIDE_BOTTOM;
    const bool leading = side == KIV_DOCK_SIDE_LEFT || side == KIV_DOCK_SIDE_TOP;
    sp.first = leading ? leaf : w;
    sp.second = leading ? w : leaf;
    sp.ratio = leading ? fraction : 1.0f - fraction;
    s->nodes[w].parent = split;
    s->nodes[leaf].parent = split;
    kiv_dock_panel_attach(s, panel, leaf, -1);
    make_active(s, panel, leaf);
}

void drop(kiv_ctx* ctx, kiv_dock_frame* f, const dock_targets& t) {
    kiv_dock_state* s = f->state;
    kiv_dock_drag& d = s->drag;
    const int32_t panel = d.panel;
    if (d.target_kind == KIV_DOCK_TARGET_NONE || !kiv_dock_panel_used(s, panel)) return;
    const uint32_t tab = (uint32_t)f->tab_id[panel];
    if (tab != 0 && kiv_kit_has_focus(ctx, tab)) s->refocus_panel = panel;
    const bool node_target = d.target_kind == KIV_DOCK_TARGET_NODE;
    // A target leaf freed since the targets were found changes nothing.
    if (node_target && !kiv_dock_node_is(s, d.target_node, KIV_DOCK_NODE_LEAF)) return;
    if (node_target && d.side == KIV_DOCK_SIDE_CENTER) {
        if (s->panels[panel].node != d.target_node) kiv_dock_panel_detach(s, panel);
        if (!kiv_dock_node_is(s, d.target_node, KIV_DOCK_NODE_LEAF)) return;
        kiv_dock_panel_attach(s, panel, d.target_node, d.insert_before);
        make_active(s, panel, d.target_node);
        return;
    }
    if (free_nodes(s) < 2) return;
    kiv_dock_panel_detach(s, panel);
    if (s->root < 0) {
        const int32_t leaf = kiv_dock_node_create(s, KIV_DOCK_NODE_LEAF);
        if (leaf < 0) return;
        s->root = leaf;
        kiv_dock_panel_attach(s, panel, leaf, -1);
        make_active(s, panel, leaf);
        return;
    }
    const int32_t w = node_target ? d.target_node : s->root;
    if (!kiv_dock_node_valid(w) || s->nodes[w].kind == KIV_DOCK_NODE_FREE) return;
    split_drop(s, panel, w, d.side, node_target ? 0.5f : t.fraction);
}

void draw_zone(kiv_ctx* ctx, const kiv_dock_overlay* ov, int32_t i, float z) {
    const float* r = ov->zones[i];
    const kiv_rect box = {r[0], r[1], r[2], r[3]};
    const float radii[4] = {8.0f, 8.0f, 8.0f, 8.0f};
    const bool hovered = i == ov->hovered_zone;
    kiv_draw_elevation(ctx, box, radii, KIV_ELEVATION_FLOATING, 0.6f * z);
    const kiv_color edge = kiv_palette_get(ctx, hovered ? KIV_PAL_ACCENT : KIV_PAL_BORDER);
    kiv_draw_rect_hairline(ctx, box, radii, kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED), z),
                           kiv_color_scale_alpha(edge, z));
    const float fx = round_half_away(r[0] + r[2] * 0.5f - 8.0f), fy = round_half_away(r[1] + r[3] * 0.5f - 7.0f);
    const float frame_radii[4] = {3.0f, 3.0f, 3.0f, 3.0f};
    kiv_draw_rect_stroke(ctx, kiv_rect{fx, fy, 16.0f, 14.0f}, frame_radii, 0,
                         kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), z), 1.0f);
    // The part of the frame the drop fills: {x, y, w, h} from the frame's corner, by
    // side, for the leaf buttons and then the edge buttons.
    static constexpr float kParts[2][6][4] = {
        {{0, 0, 0, 0}, {2.5f, 2.5f, 11.0f, 9.0f}, {2.5f, 2.5f, 5.5f, 9.0f}, {8.0f, 2.5f, 5.5f, 9.0f},
         {2.5f, 2.5f, 11.0f, 4.5f}, {2.5f, 7.0f, 11.0f, 4.5f}},
        {{0, 0, 0, 0}, {2.5f, 2.5f, 11.0f, 9.0f}, {2.5f, 2.5f, 3.74f, 9.0f}, {9.76f, 2.5f, 3.74f, 9.0f},
         {2.5f, 2.5f, 11.0f, 3.06f}, {2.5f, 8.44f, 11.0f, 3.06f}},
    };
    const int32_t side = ov->zone_side[i];
    if (side < KIV_DOCK_SIDE_CENTER || side > KIV_DOCK_SIDE_BOTTOM) return;
    const float* part = kParts[ov->zone_on_edge[i] ? 1 : 0][side];
    const kiv_color fill = hovered ? kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_ACCENT), z)
                                   : kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), 0.55f * z);
    const float part_radii[4] = {1.5f, 1.5f, 1.5f, 1.5f};
    kiv_draw_rect(ctx, kiv_rect{fx + part[0], fy + part[1], part[2], part[3]}, part_radii, fill);
}

} // namespace

void kiv_dock_drag_arm(kiv_ctx* ctx, kiv_dock_frame* f, int32_t leaf, const int32_t* tabs, int32_t count) {
    kiv_dock_drag& d = f->state->drag;
    const uint32_t hot = kiv_kit_hot(ctx);
    if (!kiv_input_button_pressed(ctx, 0) || d.mode != KIV_DOCK_DRAG_IDLE || f->narrow || hot == 0) return;
    for (int32_t i = 0; i < count; i++) {
        const uint32_t tab = (uint32_t)f->tab_id[tabs[i]];
        if (tab != hot) continue;
        d.mode = KIV_DOCK_DRAG_ARMED;
        d.panel = tabs[i];
        d.source_node = leaf;
        d.grab_offset[0] = d.grab_offset[1] = 0.0f;
        if (kiv_state_rect_valid(ctx, tab)) {
            const kiv_rect r = kiv_state_rect(ctx, tab);
            const kiv_vec2 p = kiv_input_pointer(ctx);
            d.grab_offset[0] = p.x - r.x;
            d.grab_offset[1] = p.y - r.y;
        }
        return;
    }
}

void kiv_dock_drag_step(kiv_ctx* ctx, kiv_dock_frame* f) {
    kiv_dock_state* s = f->state;
    kiv_dock_drag& d = s->drag;
    const bool down = kiv_input_button_down(ctx, 0) != 0;
    bool carried = false;
    if (d.mode == KIV_DOCK_DRAG_ARMED) {
        const kiv_vec2 p = kiv_input_pointer(ctx);
        float area[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        if (kiv_dock_node_valid(d.source_node)) {
            const float* r = f->strip_rect[d.source_node];
            set_rect(area, r[0] - kDockArmSlack, r[1] - kDockArmSlack, r[2] + 2.0f * kDockArmSlack,
                     r[3] + 2.0f * kDockArmSlack);
        }
        if (!down) {
            d.mode = KIV_DOCK_DRAG_IDLE;
        } else if (!kiv_dock_rect_holds(area, p.x, p.y)) {
            d.mode = KIV_DOCK_DRAG_MOVING;
            f->drag_node = d.source_node;
            d.target_kind = KIV_DOCK_TARGET_NONE;
            d.target_node = -1;
            d.side = 0;
            d.insert_before = -1;
            d.preview_alpha = d.zones_alpha = 0.0f;
        }
    }
    if (d.mode == KIV_DOCK_DRAG_MOVING) {
        if (kiv_kit_key_take(ctx, KIV_KEY_ESCAPE) > 0) {
            d.mode = KIV_DOCK_DRAG_CANCELLED;
        } else {
            dock_targets t = {};
            compute_targets(ctx, f, &t);
            if (down) {
                animate(ctx, f, t);
                carried = true;
            } else {
                drop(ctx, f, t);
                d.mode = KIV_DOCK_DRAG_IDLE;
                kiv_dock_visible_refresh(f);
                kiv_ctx_request_frame(ctx);
            }
        }
    } else if (d.mode == KIV_DOCK_DRAG_CANCELLED && !down) {
        d.mode = KIV_DOCK_DRAG_IDLE;
    }
    if (!carried) kiv_anim_spring(ctx, &d.ghost, 0.0f, kDockGhostPeriod, kDockGhostBounce);
}

namespace {

// Where the ghost's top-left goes: under the pointer by the grab offset, unless it would
// cover the lit drop button, which must stay in sight while the pointer is on it; then
// just below that button (above it at the window's bottom).
kiv_vec2 ghost_place(kiv_ctx* ctx, const kiv_dock_frame* f, kiv_vec2 at, const float* grab) {
    kiv_vec2 pos = {at.x - grab[0], at.y - grab[1]};
    const kiv_dock_overlay* ov = f->overlay;
    if (!ov || ov->hovered_zone < 0 || ov->hovered_zone >= ov->zone_count) return pos;
    const float* z = ov->zones[ov->hovered_zone];
    const uint32_t layer = (uint32_t)f->id ^ kDockGhostSalt;
    const float w = kiv_state_rect_valid(ctx, layer) ? kiv_state_rect(ctx, layer).w : kDockGhostGuessWidth;
    const float h = kDockGhostHeight;
    const bool covers = pos.x < z[0] + z[2] && pos.x + w > z[0] && pos.y < z[1] + z[3] && pos.y + h > z[1];
    if (!covers) return pos;
    const float below = z[1] + z[3] + kDockGhostClear;
    pos.y = below + h <= kiv_ctx_display_size(ctx).y ? below : z[1] - kDockGhostClear - h;
    return pos;
}

} // namespace

void kiv_dock_drag_ghost(kiv_ctx* ctx, kiv_dock_frame* f) {
    const kiv_dock_state* s = f->state;
    const kiv_dock_drag& d = s->drag;
    if (!kiv_dock_panel_used(s, d.panel)) return;
    const kiv_dock_panel& p = s->panels[d.panel];
    const float g = d.ghost.position;
    const kiv_vec2 at = ghost_place(ctx, f, kiv_input_pointer(ctx), d.grab_offset);
    const int32_t layer =
        kiv_item_push_layer(ctx, (uint32_t)f->id ^ kDockGhostSalt, kDockGhostZ, 0, KIV_ATTACH_ABSOLUTE, 0.0f);
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    kiv_item* it = kiv_kit_box_apply(ctx, layer,
                                     {.dir = KIV_ROW,
                                      .align = KIV_ALIGN_CENTER,
                                      .gap = 8.0f,
                                      .pad = kiv_pad_xy(12.0f, 0.0f),
                                      .height = kiv_fixed(kDockGhostHeight),
                                      .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED),
                                      .border = 1.0f,
                                      .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                                      .radius = kiv_fmax(6.0f, m.radius_panel - 6.0f),
                                      .opacity = kiv_clampf(0.96f * g, 0.001f, 1.0f)});
    if (it) {
        it->pos_x = at.x;
        it->pos_y = at.y;
        it->elevation = KIV_ELEVATION_FLOATING;
        it->elevation_strength = g;
    }
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    if (p.icon[0]) kiv_item_icon(ctx, p.icon, fg);
    const int32_t title = kiv_kit_text(ctx, p.title,
                                       {.size = kiv_text_scaled(ctx, m.text_body), .color = fg, .line_height = 1.3f},
                                       kiv_label_display_len(p.title));
    if (kiv_item* t = kiv_item_at(ctx, title)) t->max_width = kDockGhostLabelMax;
    kiv_item_layer_end(ctx);
}

extern "C" void kiv_dock_draw_overlay(kiv_ctx* ctx, const kiv_item*, void* data) {
    const kiv_dock_overlay* ov = (const kiv_dock_overlay*)data;
    if (!ctx || !ov) return;
    const float a = ov->preview_alpha, z = ov->zones_alpha;
    if (a > 0.01f) {
        const float* r = ov->preview_rect;
        if (r[2] > 0.0f && r[3] > 0.0f) {
            const float radius = kiv_fmax(6.0f, kiv_kit_metrics(ctx).radius_panel - 6.0f);
            const float radii[4] = {radius, radius, radius, radius};
            const kiv_color accent = kiv_palette_get(ctx, KIV_PAL_ACCENT);
            kiv_draw_rect_hairline(ctx,
                                   kiv_rect{r[0] + 3.0f, r[1] + 3.0f, kiv_non_negative(r[2] - 6.0f),
                                            kiv_non_negative(r[3] - 6.0f)},
                                   radii, kiv_color_scale_alpha(accent, 0.12f * a),
                                   kiv_color_scale_alpha(accent, 0.55f * a));
        }
        if (ov->marker_shown) {
            const float* m = ov->marker_rect;
            const float radii[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            kiv_draw_rect(ctx, kiv_rect{m[0], m[1], m[2], m[3]}, radii,
                          kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_ACCENT), a));
        }
    }
    if (!(z > 0.01f)) return;
    const int32_t zones = kiv_clampi(ov->zone_count, 0, 9);
    for (int32_t i = 0; i < zones; i++) draw_zone(ctx, ov, i, z);
}
