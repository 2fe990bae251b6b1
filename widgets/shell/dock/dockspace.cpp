// The dockspace: the begin and end that bracket a docking area, the layout of its split
// tree (splits from the split panes, leaves as tab groups), and narrow mode, where one
// strip lists every panel when the area is too narrow for two side by side.
#include "internal.h"

#include <stdio.h>
#include <string.h>

namespace {

constexpr uint32_t kDockCurrentSlot = 0x8843d512u; // state-map block naming the innermost open dockspace
constexpr uint32_t kDockNodeBasis = 0x811c836au;   // FNV-1a basis of node ids, XOR the scope
constexpr uint32_t kDockNarrowSalt = 0xc0a7u;      // narrow container, from the dockspace id
constexpr uint32_t kDockNarrowContentSalt = 0x7076u;
constexpr uint32_t kDockNarrowSerial = 49319u;      // its strip's label, "t49319"
constexpr float kDockMinWidth = 120.0f;             // px of a leaf, when the option is 0 or less
constexpr float kDockMinHeight = 96.0f;
constexpr float kDockNarrowExtra = 180.0f;          // px past two minimum widths before leaves go side by side
constexpr float kDockSmallest = 16.0f;              // px below which nothing is laid out
constexpr float kDockStripFallback = 36.0f;         // px of a strip not laid out yet

kiv_size_spec fill_when_fit(kiv_size_spec s) { return s.mode == KIV_SIZE_FIT ? kiv_grow : s; }

// The last frame's rectangle of an id, zero when unknown.
void last_rect(kiv_ctx* ctx, uint32_t id, float* out) {
    const kiv_rect r = kiv_state_rect_valid(ctx, id) ? kiv_state_rect(ctx, id) : kiv_rect{0.0f, 0.0f, 0.0f, 0.0f};
    out[0] = r.x;
    out[1] = r.y;
    out[2] = r.w;
    out[3] = r.h;
}

// The press or the focused item picks the leaf that gets the tab shortcuts.
void track_focus(kiv_ctx* ctx, kiv_dock_frame* f, int32_t leaf, const float* focus_rect) {
    const float* r = f->node_rect[leaf];
    const kiv_vec2 p = kiv_input_pointer(ctx);
    const bool pressed = kiv_input_button_pressed(ctx, 0) != 0;
    if (pressed && kiv_dock_rect_holds(r, p.x, p.y)) f->state->focused_node = leaf;
    if (!pressed && focus_rect[2] > 0.0f &&
        kiv_dock_rect_holds(r, focus_rect[0] + focus_rect[2] * 0.5f, focus_rect[1] + focus_rect[3] * 0.5f))
        f->state->focused_node = leaf;
}

// Per visible leaf: its rectangles, the focus it takes, its tab ids, and a drag armed on them.
void read_leaves(kiv_ctx* ctx, kiv_dock_frame* f) {
    kiv_dock_state* s = f->state;
    float focus_rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (ctx->focus_id) last_rect(ctx, ctx->focus_id, focus_rect);
    for (int32_t i = 0; i < KIV_DOCK_MAX_NODES; i++) {
        if (!f->visible[i] || s->nodes[i].kind != KIV_DOCK_NODE_LEAF) continue;
        const uint32_t id = kiv_dock_node_id(f, i);
        last_rect(ctx, id, f->node_rect[i]);
        float* strip = f->strip_rect[i];
        last_rect(ctx, id ^ kiv_dock_salt_strip, strip);
        if (strip[3] <= 0.0f) {
            memcpy(strip, f->node_rect[i], 3 * sizeof(float));
            strip[3] = kiv_fmin(f->node_rect[i][3], kDockStripFallback);
        }
        track_focus(ctx, f, i, focus_rect);
        int32_t tabs[KIV_DOCK_MAX_PANELS];
        const int32_t count = kiv_dock_node_tabs(s, i, tabs);
        char label[16];
        snprintf(label, sizeof label, "t%u", s->nodes[i].serial);
        for (int32_t t = 0; t < count; t++) f->tab_id[tabs[t]] = (int32_t)kiv_dock_tab_id(ctx, label, s->panels[tabs[t]].title);
        kiv_dock_drag_arm(ctx, f, i, tabs, count);
    }
}

// A drag goes on only while its panel still shows its tab.
bool drag_panel_shown(const kiv_dock_state* s) {
    const int32_t p = s->drag.panel;
    if (!kiv_dock_panel_used(s, p)) return false;
    const kiv_dock_panel& panel = s->panels[p];
    return panel.registered && panel.open && panel.node >= 0 && s->last_frame != 0 &&
           panel.last_frame == s->last_frame;
}

// Ratio limits of a split from its last length and its children's minimums.
void split_limits(kiv_ctx* ctx, uint32_t id, bool vertical, float m0, float m1, float* lo, float* hi) {
    *lo = 0.02f;
    *hi = 0.98f;
    if (!kiv_state_rect_valid(ctx, id)) return;
    const kiv_rect r = kiv_state_rect(ctx, id);
    const float length = vertical ? r.h : r.w;
    if (!(length > 2.0f)) return;
    // One pixel of the length is the divider's.
    if (m0 + m1 > length - 1.0f) {
        const float k = (length - 1.0f) / (m0 + m1);
        m0 *= k;
        m1 *= k;
    }
    *lo = m0 / length;
    *hi = 1.0f - m1 / length;
    if (*lo > *hi) *lo = *hi = 0.5f;
}

// The split's own pane minimums give way to the dockspace's limits.
void pane_unbounded(kiv_ctx* ctx) {
    if (kiv_item* pane = kiv_item_at(ctx, kiv_item_parent_top(ctx))) pane->min_width = pane->min_height = 0.0f;
}

void layout_split(kiv_ctx* ctx, kiv_dock_frame* f, int32_t node) {
    kiv_dock_node& n = f->state->nodes[node];
    char label[16];
    snprintf(label, sizeof label, "s%u", n.serial);
    const int32_t axis = n.vertical ? 1 : 0;
    const float m0 = kiv_dock_min_size(f, n.first, axis);
    const float m1 = kiv_dock_min_size(f, n.second, axis);
    float lo, hi;
    split_limits(ctx, kiv_id_hash(ctx, label), n.vertical != 0, m0, m1, &lo, &hi);
    float* value = kiv_frame_record<float>(ctx);
    *value = kiv_clampf(n.ratio, lo, hi);
    const float given = *value;
    kiv_split_options options = {};
    options.vertical = n.vertical;
    options.min_first = kiv_fmax(1.0f, m0);
    options.min_second = kiv_fmax(1.0f, m1);
    kiv_split_begin(ctx, label, value, &options);
    // A ratio the divider did not move stays as stored, even outside the limits, so a
    // layout loaded into a small window regains its proportions when the window grows.
    if (*value != given) n.ratio = kiv_clampf(*value, kiv_fmax(0.01f, lo), kiv_fmin(0.99f, hi));
    pane_unbounded(ctx);
    kiv_dock_layout_node(ctx, f, n.first);
    kiv_split_next(ctx);
    pane_unbounded(ctx);
    kiv_dock_layout_node(ctx, f, n.second);
    kiv_split_end(ctx);
}

int32_t position_of(const int32_t* list, int32_t count, int32_t value) {
    for (int32_t i = 0; i < count; i++)
        if (list[i] == value) return i;
    return -1;
}

// One strip over one content box for every shown panel of the tree.
void layout_narrow(kiv_ctx* ctx, kiv_dock_frame* f) {
    kiv_dock_state* s = f->state;
    int32_t tabs[KIV_DOCK_MAX_PANELS];
    int32_t count = 0;
    kiv_dock_collect_tabs(f, s->root, tabs, &count);
    int32_t selected = position_of(tabs, count, s->narrow_selection);
    if (selected < 0 && kiv_dock_node_is(s, s->focused_node, KIV_DOCK_NODE_LEAF))
        selected = position_of(tabs, count, s->nodes[s->focused_node].active);
    if (selected < 0) selected = 0;

    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED);
    kiv_kit_box_open(ctx, (uint32_t)f->id ^ kDockNarrowSalt,
                     {.align_self = KIV_ALIGN_STRETCH, .width = kiv_grow, .height = kiv_grow, .fill = muted});
    char label[16];
    snprintf(label, sizeof label, "t%u", kDockNarrowSerial);
    bool closable = false;
    const kiv_doc_tab* records = kiv_dock_tab_records(ctx, s, tabs, count, &closable);
    for (int32_t i = 0; i < count; i++) {
        f->has_tab[tabs[i]] = 1;
        f->tab_id[tabs[i]] = (int32_t)kiv_dock_tab_id(ctx, label, s->panels[tabs[i]].title);
    }
    kiv_doc_tabs_options options = {};
    options.shortcuts = f->shortcuts;
    options.no_close = closable ? 0 : 1;
    options.no_reorder = 1;
    const kiv_doc_tabs_result result = kiv_doc_tabs(ctx, label, records, count, &selected, &options);
    if (result.close >= 0 && result.close < count && s->panels[tabs[result.close]].closable)
        s->panels[tabs[result.close]].close_requested = 1;
    const int32_t content =
        kiv_kit_box(ctx, (uint32_t)f->id ^ kDockNarrowContentSalt,
                    {.align_self = KIV_ALIGN_STRETCH, .width = kiv_grow, .height = kiv_grow,
                     .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE)});
    kiv_item_parent_pop(ctx);
    if (count == 0) return;

    selected = kiv_clampi(selected, 0, count - 1);
    const int32_t shown = tabs[selected];
    s->narrow_selection = shown;
    for (int32_t i = 0; i < count; i++) {
        const int32_t leaf = s->panels[tabs[i]].node;
        if (kiv_dock_node_valid(leaf)) f->content_item[leaf] = content;
    }
    const int32_t leaf = s->panels[shown].node;
    if (!kiv_dock_node_is(s, leaf, KIV_DOCK_NODE_LEAF)) return;
    f->shown_panel[leaf] = shown;
    s->nodes[leaf].active = shown;
    s->focused_node = leaf;
}

} // namespace

kiv_dock_frame* kiv_dock_current(kiv_ctx* ctx) { return kiv_kit_scope_top<kiv_dock_frame>(ctx, kDockCurrentSlot); }

uint32_t kiv_dock_node_id(const kiv_dock_frame* frame, int32_t node) {
    return kiv_id_mix_u32((uint32_t)frame->scope ^ kDockNodeBasis, frame->state->nodes[node].serial);
}

uint32_t kiv_dock_tab_id(kiv_ctx* ctx, const char* strip, const char* title) {
    kiv_id_push(ctx, strip);
    const uint32_t id = kiv_id_hash(ctx, title);
    kiv_id_pop(ctx);
    return id;
}

kiv_doc_tab* kiv_dock_tab_records(kiv_ctx* ctx, const kiv_dock_state* state, const int32_t* panels, int32_t count,
                                  bool* closable) {
    kiv_doc_tab* records = (kiv_doc_tab*)kiv_arena_alloc(ctx, sizeof(kiv_doc_tab) * (uint64_t)(count > 0 ? count : 1));
    *closable = false;
    for (int32_t i = 0; i < count; i++) {
        const kiv_dock_panel& p = state->panels[panels[i]];
        records[i].label = p.title;
        records[i].icon = p.icon[0] ? p.icon : nullptr;
        records[i].dirty = p.dirty;
        records[i].no_close = p.closable ? 0 : 1;
        if (p.closable) *closable = true;
    }
    return records;
}

void kiv_dock_visible_refresh(kiv_dock_frame* frame) {
    memset(frame->visible, 0, sizeof frame->visible);
    kiv_dock_mark_visible(frame, frame->state->root);
}

extern "C" {

void kiv_dockspace_begin(kiv_ctx* ctx, const char* name, const kiv_dockspace_options* options) {
    if (!ctx) return;
    const kiv_dockspace_options o = kiv_kit_options(options);
    const char* key = name ? name : "dock";
    kiv_dock_frame* f = kiv_frame_record<kiv_dock_frame>(ctx);
    kiv_dock_state* s = (kiv_dock_state*)kiv_state_get(ctx, kiv_dock_state_id(key), sizeof(kiv_dock_state));
    if (!s->initialised) {
        kiv_dock_state_init(s);
        if (o.layout) kiv_dock_load_layout(ctx, s, o.layout);
    }
    f->state = s;
    f->frame = kiv_ctx_frame_number(ctx);
    f->generation = s->generation;
    f->id = (int32_t)kiv_id_hash(ctx, key);
    f->min_width = o.min_panel_width > 0.0f ? o.min_panel_width : kDockMinWidth;
    f->min_height = o.min_panel_height > 0.0f ? o.min_panel_height : kDockMinHeight;
    f->shortcuts = o.shortcuts;
    f->drag_node = -1;
    for (int32_t i = 0; i < KIV_DOCK_MAX_NODES; i++) f->content_item[i] = f->shown_panel[i] = -1;
    f->previous = kiv_dock_current(ctx);
    kiv_id_push(ctx, key);
    f->scope = ctx->id_depth > 0 ? ctx->id_stack[ctx->id_depth - 1] : 0;

    const bool known = kiv_state_rect_valid(ctx, (uint32_t)f->id) != 0;
    const kiv_rect r = known ? kiv_state_rect(ctx, (uint32_t)f->id) : kiv_rect{0.0f, 0.0f, 0.0f, 0.0f};
    if (known && r.w > 0.0f && r.w < 2.0f * f->min_width + kDockNarrowExtra) {
        f->narrow = 1;
        s->drag.mode = KIV_DOCK_DRAG_IDLE;
    } else if (s->drag.mode != KIV_DOCK_DRAG_IDLE && !drag_panel_shown(s)) {
        s->drag.mode = KIV_DOCK_DRAG_IDLE;
    }
    kiv_dock_visible_refresh(f);
    read_leaves(ctx, f);

    f->overlay = kiv_frame_record<kiv_dock_overlay>(ctx);
    f->overlay->hovered_zone = -1;
    kiv_dock_drag_step(ctx, f);

    f->item = kiv_kit_box_open(ctx, (uint32_t)f->id,
                               {.align_self = KIV_ALIGN_STRETCH,
                                .width = fill_when_fit(o.width),
                                .height = fill_when_fit(o.height)});
    const bool too_small = known && (r.w < kDockSmallest || r.h < kDockSmallest);
    if (!too_small && kiv_dock_node_valid(s->root) && f->visible[s->root]) {
        if (f->narrow)
            layout_narrow(ctx, f);
        else
            kiv_dock_layout_node(ctx, f, s->root);
    }
    s->last_frame = f->frame;
    kiv_kit_scope_set(ctx, kDockCurrentSlot, f);
}

void kiv_dockspace_end(kiv_ctx* ctx) {
    if (!ctx) return;
    kiv_dock_frame* f = kiv_dock_current(ctx);
    if (!f) return;
    kiv_dock_panel_close_content(ctx, f);
    kiv_item_attach_draw(ctx, f->item, kiv_dock_draw_overlay, f->overlay, true);
    if (f->state->drag.mode == KIV_DOCK_DRAG_MOVING) kiv_dock_drag_ghost(ctx, f);
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
    kiv_kit_scope_set(ctx, kDockCurrentSlot, f->previous);
    kiv_kit_set_last(ctx, (uint32_t)f->id, f->item);
}

void kiv_dock_layout_node(kiv_ctx* ctx, kiv_dock_frame* frame, int32_t node) {
    if (!ctx || !frame || !frame->state) return;
    const kiv_dock_state* s = frame->state;
    // A split with one visible child gives it all its room; the walk is at most as long
    // as the table.
    for (int32_t step = 0; kiv_dock_node_valid(node) && step < KIV_DOCK_MAX_NODES; step++) {
        const kiv_dock_node& n = s->nodes[node];
        if (n.kind == KIV_DOCK_NODE_LEAF) {
            kiv_dock_node_tab_bar(ctx, frame, node);
            return;
        }
        if (n.kind != KIV_DOCK_NODE_SPLIT) return;
        const bool first = kiv_dock_node_valid(n.first) && frame->visible[n.first];
        const bool second = kiv_dock_node_valid(n.second) && frame->visible[n.second];
        if (first && second) {
            layout_split(ctx, frame, node);
            return;
        }
        node = first ? n.first : n.second;
    }
}

} // extern "C"
