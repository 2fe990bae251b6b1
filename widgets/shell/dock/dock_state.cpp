// The dock state: one fixed-size record per dockspace in the state map, its node and
// panel tables, and the tree operations that every part of the dock shares.
#include "internal.h"

#include <string.h>

namespace {

// Holds one dockspace as fixed tables of nodes and panels that refer to each other by slot index,
// with -1 for none. Which panels a leaf holds is stored only on the panels, as their node and
// order, so a leaf's contents come from a scan of the panel table. Attaching and detaching edit
// that membership, and detaching also removes a leaf left empty along with its parent split. Tabs
// are worked out from the membership and the last frame, visibility from the tabs, and tab
// collection and minimum sizes read the visibility flags, so marking has to run before them.
constexpr uint32_t kDockIdBasis = 0x8c10c7d4u; // FNV-1a offset basis of dockspace ids

// Insertion sort of slot indices by order, stable: equal orders keep slot order, since
// the indices arrive in slot order.
void sort_by_order(const kiv_dock_state* state, int32_t* slots, int32_t count) {
    for (int32_t i = 1; i < count; i++) {
        const int32_t v = slots[i];
        int32_t j = i;
        while (j > 0 && state->panels[slots[j - 1]].order > state->panels[v].order) {
            slots[j] = slots[j - 1];
            j--;
        }
        slots[j] = v;
    }
}

// Only the kind changes. The links stay readable until the slot is reused, and
// kiv_dock_panel_detach reads the leaf's parent after freeing it.
void free_node(kiv_dock_state* state, int32_t node) { state->nodes[node].kind = KIV_DOCK_NODE_FREE; }

} // namespace

void kiv_dock_state_init(kiv_dock_state* state) {
    memset(state, 0, sizeof *state);
    state->initialised = 1;
    // Zero is a valid slot index, so after the memset each index field that means none must be set
    // to -1.
    state->root = -1;
    state->next_serial = 1;
    state->focused_node = -1;
    state->refocus_panel = -1;
    state->narrow_selection = -1;
    for (kiv_dock_panel& p : state->panels) {
        // 0 and 1 are real requests to close or open, so 0xFF stands for no request.
        p.pending_open = 0xFF;
        p.node = -1;
    }
}

// Takes the first free slot but links it to nothing; the caller sets the root or the parent and
// child links. Returns -1 when the table is full.
int32_t kiv_dock_node_create(kiv_dock_state* state, uint8_t kind) {
    for (int32_t i = 0; i < KIV_DOCK_MAX_NODES; i++) {
        kiv_dock_node& n = state->nodes[i];
        if (n.kind != KIV_DOCK_NODE_FREE) continue;
        n.kind = kind;
        n.vertical = 0;
        n.ratio = 0.5f;
        n.first = n.second = n.parent = n.active = -1;
        // Slots are reused but the serial keeps counting, so ids and strip labels built from it do
        // not pass from a freed node to its successor in the slot.
        n.serial = state->next_serial++;
        return i;
    }
    return -1;
}

int32_t kiv_dock_panel_create(kiv_dock_state* state, const char* key, int32_t length) {
    for (int32_t i = 0; i < KIV_DOCK_MAX_PANELS; i++) {
        kiv_dock_panel& p = state->panels[i];
        if (p.used) continue;
        memset(&p, 0, sizeof p);
        p.used = 1;
        p.node = -1;
        p.pending_open = 0xFF;
        // At most KIV_DOCK_NAME_SIZE - 1 bytes are copied, so the zero left by the memset
        // terminates the name.
        const int32_t n = length < KIV_DOCK_NAME_SIZE - 1 ? length : KIV_DOCK_NAME_SIZE - 1;
        memcpy(p.name, key, (size_t)n);
        memcpy(p.title, key, (size_t)n);
        return i;
    }
    return -1;
}

int32_t kiv_dock_panel_find(const kiv_dock_state* state, const char* key, int32_t length) {
    // A stored name is always shorter than the array, so a longer key cannot match, and
    // name[length] stays in bounds.
    if (length < 0 || length >= KIV_DOCK_NAME_SIZE) return -1;
    for (int32_t i = 0; i < KIV_DOCK_MAX_PANELS; i++) {
        const kiv_dock_panel& p = state->panels[i];
        // The terminator test rejects prefixes: the key "log" does not find a panel named "logs".
        if (p.used && memcmp(p.name, key, (size_t)length) == 0 && p.name[length] == '\0') return i;
    }
    return -1;
}

// Clears the panel's slot only. The leaf's active index and the removal of an emptied leaf are the
// work of kiv_dock_panel_detach.
void kiv_dock_panel_release(kiv_dock_state* state, int32_t panel) {
    kiv_dock_panel& p = state->panels[panel];
    memset(&p, 0, sizeof p);
    p.node = -1;
    p.pending_open = 0xFF;
}

// Lists closed and undeclared panels too, in tab order. `out` needs room for KIV_DOCK_MAX_PANELS
// entries, and a skip of -1 leaves none out.
int32_t kiv_dock_leaf_panels(const kiv_dock_state* state, int32_t leaf, int32_t skip, int32_t* out) {
    int32_t count = 0;
    for (int32_t i = 0; i < KIV_DOCK_MAX_PANELS; i++)
        if (i != skip && state->panels[i].used && state->panels[i].node == leaf) out[count++] = i;
    sort_by_order(state, out, count);
    return count;
}

extern "C" {

uint32_t kiv_dock_state_id(const char* name) {
    const char* key = name ? name : "dock";
    return kiv_id_mix(kDockIdBasis, key, (int64_t)strlen(key));
}

kiv_dock_state* kiv_dock_state_get(kiv_ctx* ctx, const char* name) {
    if (!ctx) return nullptr;
    kiv_dock_state* state = (kiv_dock_state*)kiv_state_get(ctx, kiv_dock_state_id(name), sizeof(kiv_dock_state));
    if (state && !state->initialised) kiv_dock_state_init(state);
    return state;
}

void kiv_dock_panel_detach(kiv_dock_state* state, int32_t panel) {
    if (!state || !kiv_dock_panel_valid(panel)) return;
    const int32_t n = state->panels[panel].node;
    // Cleared before the scan below, which would otherwise find this panel and keep the leaf.
    state->panels[panel].node = -1;
    if (!kiv_dock_node_valid(n)) return;
    kiv_dock_node& leaf = state->nodes[n];
    if (leaf.active == panel) leaf.active = -1;
    for (const kiv_dock_panel& p : state->panels)
        if (p.used && p.node == n) return;
    free_node(state, n);
    if (state->focused_node == n) state->focused_node = -1;
    const int32_t p = leaf.parent;
    if (!kiv_dock_node_valid(p)) {
        state->root = -1;
        return;
    }
    kiv_dock_node& split = state->nodes[p];
    // The sibling takes the split's place. With root split 0 over leaves 1 and 2, emptying leaf 1
    // gives s = 2 and g = -1: the root becomes 2, its parent -1, and slots 0 and 1 are free.
    const int32_t s = split.first == n ? split.second : split.first;
    const int32_t g = split.parent;
    if (!kiv_dock_node_valid(g)) {
        state->root = s;
    } else if (state->nodes[g].first == p) {
        state->nodes[g].first = s;
    } else {
        state->nodes[g].second = s;
    }
    if (kiv_dock_node_valid(s)) state->nodes[s].parent = g;
    free_node(state, p);
}

// Also serves as a reorder within one leaf, because the panel is skipped when the list is built.
// The leaf it came from is not examined, so an emptied one is removed only through
// kiv_dock_panel_detach.
void kiv_dock_panel_attach(kiv_dock_state* state, int32_t panel, int32_t leaf, int32_t before) {
    if (!state || !kiv_dock_panel_valid(panel) || !kiv_dock_node_valid(leaf)) return;
    int32_t list[KIV_DOCK_MAX_PANELS + 1];
    int32_t count = kiv_dock_leaf_panels(state, leaf, panel, list);
    // A `before` of -1, or one that is not in this leaf, appends the panel.
    int32_t at = count;
    for (int32_t i = 0; i < count; i++)
        if (list[i] == before) at = i;
    memmove(list + at + 1, list + at, (size_t)(count - at) * sizeof list[0]);
    list[at] = panel;
    count++;
    state->panels[panel].node = leaf;
    // Renumbering from 0 leaves no gaps or ties: moving C before A in A, B, C gives C 0, A 1, B 2.
    for (int32_t i = 0; i < count; i++) state->panels[list[i]].order = i;
}

int32_t kiv_dock_node_tabs(const kiv_dock_state* state, int32_t leaf, int32_t* out) {
    // last_frame is written at the end of kiv_dockspace_begin, so during layout it still holds the
    // previous frame, and 0 means there was none.
    if (!state || !out || !kiv_dock_node_valid(leaf) || state->last_frame == 0) return 0;
    int32_t list[KIV_DOCK_MAX_PANELS];
    const int32_t all = kiv_dock_leaf_panels(state, leaf, -1, list);
    int32_t count = 0;
    // A tab shows only when the host began its panel in the dockspace's previous frame.
    for (int32_t i = 0; i < all; i++) {
        const kiv_dock_panel& p = state->panels[list[i]];
        if (p.registered && p.open && p.last_frame == state->last_frame) out[count++] = list[i];
    }
    return count;
}

int kiv_dock_mark_visible(kiv_dock_frame* frame, int32_t node) {
    if (!frame || !frame->state || !kiv_dock_node_valid(node)) return 0;
    const kiv_dock_node& n = frame->state->nodes[node];
    bool visible = false;
    if (n.kind == KIV_DOCK_NODE_LEAF) {
        int32_t tabs[KIV_DOCK_MAX_PANELS];
        visible = kiv_dock_node_tabs(frame->state, node, tabs) > 0;
    } else if (n.kind == KIV_DOCK_NODE_SPLIT) {
        // Both children are marked, whichever shows.
        const bool first = kiv_dock_mark_visible(frame, n.first) != 0;
        // Kept as its own statement: inside the || it would be skipped when the first child is
        // visible, leaving that subtree's flags unset.
        const bool second = kiv_dock_mark_visible(frame, n.second) != 0;
        visible = first || second;
    }
    frame->visible[node] = visible ? 1 : 0;
    return visible ? 1 : 0;
}

// Appends at *count, which the caller sets to 0 first. First children come before second ones,
// which gives the narrow strip its tab order.
void kiv_dock_collect_tabs(const kiv_dock_frame* frame, int32_t node, int32_t* out, int32_t* count) {
    if (!frame || !frame->state || !out || !count || !kiv_dock_node_valid(node) || !frame->visible[node]) return;
    const kiv_dock_node& n = frame->state->nodes[node];
    if (n.kind == KIV_DOCK_NODE_LEAF) {
        int32_t tabs[KIV_DOCK_MAX_PANELS];
        const int32_t shown = kiv_dock_node_tabs(frame->state, node, tabs);
        for (int32_t i = 0; i < shown && *count < KIV_DOCK_MAX_PANELS; i++) out[(*count)++] = tabs[i];
    } else if (n.kind == KIV_DOCK_NODE_SPLIT) {
        kiv_dock_collect_tabs(frame, n.first, out, count);
        kiv_dock_collect_tabs(frame, n.second, out, count);
    }
}

float kiv_dock_min_size(const kiv_dock_frame* frame, int32_t node, int32_t axis) {
    if (!frame || !frame->state || !kiv_dock_node_valid(node)) return 0.0f;
    const kiv_dock_node& n = frame->state->nodes[node];
    if (n.kind == KIV_DOCK_NODE_LEAF) return axis == 1 ? frame->min_height : frame->min_width;
    if (n.kind != KIV_DOCK_NODE_SPLIT) return 0.0f;
    const bool first = kiv_dock_node_valid(n.first) && frame->visible[n.first];
    const bool second = kiv_dock_node_valid(n.second) && frame->visible[n.second];
    // A hidden child takes no room, just as kiv_dock_layout_node gives the whole area to the
    // visible one.
    if (first != second) return kiv_dock_min_size(frame, first ? n.first : n.second, axis);
    if (!first) return 0.0f;
    const float a = kiv_dock_min_size(frame, n.first, axis);
    const float b = kiv_dock_min_size(frame, n.second, axis);
    // Stacked along the axis, the two add up with the one-pixel divider between them.
    const bool along = (n.vertical != 0) == (axis == 1);
    // With leaf minimums of 120 by 96, two leaves side by side need 120 + 120 + 1 = 241 in width
    // but only the larger height, 96.
    return along ? a + b + 1.0f : (a > b ? a : b);
}

} // extern "C"
