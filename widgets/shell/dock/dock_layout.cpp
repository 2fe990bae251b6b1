// The dock layout text: a dockspace's split tree, its ratios, which panels sit in which
// tab group and in what order, the selected tabs and the closed panels, as one short
// line that hosts keep in their settings, e.g.
//
//   dock1 v0.3([*Files],[*Editor,-Log])
//
// Reading is strict and all or nothing: the whole text is read into a parse area first,
// and the state is touched only once every byte of it has passed.
#include "internal.h"

#include <string.h>

namespace {

constexpr char kDockHeader[] = "dock1 ";
constexpr int64_t kDockHeaderLength = 6;
constexpr int32_t kDockFractionDigits = 6; // at most, after the "."
constexpr float kDockRatioMin = 0.01f;
constexpr float kDockRatioMax = 0.99f;

struct dock_parsed_node {
    uint8_t kind; // KIV_DOCK_NODE_LEAF or _SPLIT
    uint8_t vertical;
    float ratio;
    int32_t first, second, parent;
    int32_t selected; // text index of the leaf's "*" panel, -1 none
};

struct dock_parsed_panel {
    char name[KIV_DOCK_NAME_SIZE];
    int32_t length;
    int32_t leaf, order;
    uint8_t closed;
};

// The parse area: taken from the allocator hooks for one read (it is too large for the
// stack of a frame deep in a host's call chain) and released before the read returns.
struct dock_parse {
    dock_parsed_node nodes[KIV_DOCK_MAX_NODES];
    dock_parsed_panel panels[KIV_DOCK_MAX_PANELS];
    const char* text;
    int64_t length, pos;
    int32_t node_count, panel_count;
};

bool dock_at_end(const dock_parse* p) { return p->pos >= p->length; }
uint8_t dock_peek(const dock_parse* p) { return (uint8_t)p->text[p->pos]; }

bool dock_expect(dock_parse* p, char c) {
    if (dock_at_end(p) || dock_peek(p) != (uint8_t)c) return false;
    p->pos++;
    return true;
}

// A raw byte that may not stand in a name unescaped.
bool dock_name_forbidden(uint8_t c) { return (c >= 0x01 && c <= 0x1F) || c == '(' || c == ')' || c == '['; }

// "0" or "1", then optionally "." and 1 to 6 digits; at most 1, clamped to the ratios
// a split can show.
bool kiv_dock_parse_ratio(dock_parse* p, float* out) {
    if (dock_at_end(p) || (dock_peek(p) != '0' && dock_peek(p) != '1')) return false;
    const int32_t whole = dock_peek(p) - '0';
    p->pos++;
    int32_t fraction = 0, digits = 0;
    float scale = 1.0f;
    if (!dock_at_end(p) && dock_peek(p) == '.') {
        p->pos++;
        while (!dock_at_end(p) && dock_peek(p) >= '0' && dock_peek(p) <= '9') {
            if (digits == kDockFractionDigits) return false;
            fraction = fraction * 10 + (dock_peek(p) - '0');
            scale *= 10.0f;
            digits++;
            p->pos++;
        }
        if (digits == 0) return false;
    }
    if (whole == 1 && fraction > 0) return false; // above 1
    const float value = (float)whole + (float)fraction / scale;
    *out = kiv_clampf(value, kDockRatioMin, kDockRatioMax);
    return true;
}

// One panel of a leaf: its markers, then its name up to the "," or "]" that ends it.
bool dock_parse_panel(dock_parse* p, int32_t leaf, int32_t order) {
    if (p->panel_count == KIV_DOCK_MAX_PANELS) return false;
    const int32_t index = p->panel_count++;
    dock_parsed_panel* panel = &p->panels[index];
    bool selected = false, closed = false;
    // Each marker once, in either order, before the name.
    for (int32_t k = 0; k < 2 && !dock_at_end(p); k++) {
        if (dock_peek(p) == '*' && !selected) {
            selected = true;
        } else if (dock_peek(p) == '-' && !closed) {
            closed = true;
        } else {
            break;
        }
        p->pos++;
    }
    int32_t length = 0;
    for (;;) {
        if (dock_at_end(p)) return false;
        uint8_t c = dock_peek(p);
        if (c == ',' || c == ']') break;
        if (dock_name_forbidden(c)) return false;
        if (c == '\\') {
            p->pos++;
            if (dock_at_end(p)) return false;
            c = dock_peek(p);
        }
        if (length == KIV_DOCK_NAME_SIZE - 1) return false;
        panel->name[length++] = (char)c;
        p->pos++;
    }
    if (length == 0) return false;
    for (int32_t i = 0; i < index; i++)
        if (p->panels[i].length == length && memcmp(p->panels[i].name, panel->name, (size_t)length) == 0) return false;
    panel->length = length;
    panel->leaf = leaf;
    panel->order = order;
    panel->closed = closed ? 1 : 0;
    if (selected) {
        if (p->nodes[leaf].selected >= 0) return false;
        p->nodes[leaf].selected = index;
    }
    return true;
}

// One node and its subtree, numbered in reading order; its number, or -1 on any error.
// The node count is checked before a split reads its children, so the recursion is at
// most as deep as the node table is long, whatever the text.
int32_t kiv_dock_parse_node(dock_parse* p, int32_t parent) {
    if (dock_at_end(p) || p->node_count == KIV_DOCK_MAX_NODES) return -1;
    const uint8_t c = dock_peek(p);
    if (c != 'v' && c != 'h' && c != '[') return -1;
    const int32_t index = p->node_count++;
    dock_parsed_node* n = &p->nodes[index];
    n->parent = parent;
    n->first = n->second = n->selected = -1;
    n->ratio = 0.5f;
    p->pos++;
    if (c == '[') {
        n->kind = KIV_DOCK_NODE_LEAF;
        for (int32_t order = 0;; order++) {
            if (!dock_parse_panel(p, index, order)) return -1;
            if (dock_expect(p, ']')) return index;
            if (!dock_expect(p, ',')) return -1;
        }
    }
    n->kind = KIV_DOCK_NODE_SPLIT;
    n->vertical = c == 'v' ? 1 : 0;
    if (!kiv_dock_parse_ratio(p, &n->ratio) || !dock_expect(p, '(')) return -1;
    const int32_t first = kiv_dock_parse_node(p, index);
    if (first < 0 || !dock_expect(p, ',')) return -1;
    const int32_t second = kiv_dock_parse_node(p, index);
    if (second < 0 || !dock_expect(p, ')')) return -1;
    n = &p->nodes[index];
    n->first = first;
    n->second = second;
    return index;
}

bool dock_read(dock_parse* p, const char* text) {
    p->text = text;
    p->length = (int64_t)strlen(text);
    if (p->length <= kDockHeaderLength || memcmp(text, kDockHeader, (size_t)kDockHeaderLength) != 0) return false;
    p->pos = kDockHeaderLength;
    while (!dock_at_end(p) && dock_peek(p) == ' ') p->pos++;
    if (kiv_dock_parse_node(p, -1) != 0) return false;
    while (!dock_at_end(p)) {
        const uint8_t c = dock_peek(p);
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
        p->pos++;
    }
    return true;
}

bool dock_text_names(const dock_parse* p, const char* name) {
    const size_t length = strlen(name);
    for (int32_t i = 0; i < p->panel_count; i++)
        if ((size_t)p->panels[i].length == length && memcmp(p->panels[i].name, name, length) == 0) return true;
    return false;
}

// Replaces the state's tree and placement by the text's; cannot fail.
void dock_apply(kiv_dock_state* state, const dock_parse* p) {
    int32_t new_names = 0;
    for (int32_t i = 0; i < p->panel_count; i++)
        if (kiv_dock_panel_find(state, p->panels[i].name, p->panels[i].length) < 0) new_names++;
    // Panels the text leaves out keep their slots while the host has begun them (they
    // are placed again), unless the text's new names need the room.
    int32_t free_slots = 0;
    for (int32_t i = 0; i < KIV_DOCK_MAX_PANELS; i++) {
        kiv_dock_panel& slot = state->panels[i];
        if (slot.used && !slot.registered && !dock_text_names(p, slot.name)) kiv_dock_panel_release(state, i);
        if (!slot.used) free_slots++;
    }
    for (int32_t i = 0; i < KIV_DOCK_MAX_PANELS && free_slots < new_names; i++) {
        if (!state->panels[i].used || dock_text_names(p, state->panels[i].name)) continue;
        kiv_dock_panel_release(state, i);
        free_slots++;
    }

    for (kiv_dock_node& n : state->nodes) n.kind = KIV_DOCK_NODE_FREE;
    for (int32_t i = 0; i < p->node_count; i++) {
        const dock_parsed_node& from = p->nodes[i];
        kiv_dock_node& n = state->nodes[i];
        n.kind = from.kind;
        n.vertical = from.vertical;
        n.ratio = from.kind == KIV_DOCK_NODE_SPLIT ? from.ratio : 0.5f;
        n.first = from.first;
        n.second = from.second;
        n.parent = from.parent;
        n.active = -1;
        n.serial = state->next_serial + (uint32_t)i;
    }
    state->next_serial += (uint32_t)p->node_count;
    state->root = 0;

    for (kiv_dock_panel& slot : state->panels) slot.node = -1;
    for (int32_t i = 0; i < p->panel_count; i++) {
        const dock_parsed_panel& from = p->panels[i];
        int32_t slot = kiv_dock_panel_find(state, from.name, from.length);
        if (slot < 0) slot = kiv_dock_panel_create(state, from.name, from.length);
        if (slot < 0) continue;
        kiv_dock_panel& panel = state->panels[slot];
        panel.node = from.leaf;
        panel.order = from.order;
        panel.pending_open = from.closed ? 0 : 1;
        panel.close_requested = 0;
        if (p->nodes[from.leaf].selected == i) state->nodes[from.leaf].active = slot;
    }

    state->generation++;
    state->focused_node = -1;
    state->refocus_panel = -1;
    kiv_dock_drag& drag = state->drag;
    if (drag.mode != KIV_DOCK_DRAG_IDLE) drag.mode = KIV_DOCK_DRAG_CANCELLED;
    drag.target_kind = KIV_DOCK_TARGET_NONE;
    drag.target_node = -1;
    drag.side = 0;
    drag.insert_before = -1;
}

// The writer's counter: bytes are stored while one is left for the NUL, and all of
// them are counted.
struct dock_writer {
    char* buf;
    uint64_t size;
    uint64_t length;
};

void dock_put(dock_writer* w, char c) {
    if (w->buf && w->length + 1 < w->size) w->buf[w->length] = c;
    w->length++;
}

void dock_puts(dock_writer* w, const char* text) {
    for (; *text; text++) dock_put(w, *text);
}

bool dock_name_escaped(uint8_t c, bool first) {
    return (c >= 0x01 && c <= 0x1F) || c == '(' || c == ')' || c == ',' || c == '[' || c == '\\' || c == ']' ||
           (first && (c == '*' || c == '-'));
}

// A ratio with up to four decimals, trailing zeros dropped: 0.5, 0.25, 0.0001, 1.
void dock_write_ratio(dock_writer* w, float r) {
    if (r < 0.0f) {
        dock_put(w, '0');
        return;
    }
    const int32_t k = (int32_t)((r < 1.0f ? r : 1.0f) * 10000.0f + 0.5f);
    if (k > 9999 || k <= 0) {
        dock_put(w, k > 9999 ? '1' : '0');
        return;
    }
    char digits[5] = {(char)('0' + k / 1000), (char)('0' + k / 100 % 10), (char)('0' + k / 10 % 10),
                      (char)('0' + k % 10), '\0'};
    for (int32_t i = 3; i > 0 && digits[i] == '0'; i--) digits[i] = '\0';
    dock_puts(w, "0.");
    dock_puts(w, digits);
}

bool dock_panel_closed(const kiv_dock_panel& p) { return p.registered ? p.open == 0 : p.pending_open == 0; }

void kiv_dock_write_node(dock_writer* w, const kiv_dock_state* state, int32_t node) {
    if (!kiv_dock_node_valid(node)) return;
    const kiv_dock_node& n = state->nodes[node];
    if (n.kind == KIV_DOCK_NODE_SPLIT) {
        dock_put(w, n.vertical ? 'v' : 'h');
        dock_write_ratio(w, n.ratio);
        dock_put(w, '(');
        kiv_dock_write_node(w, state, n.first);
        dock_put(w, ',');
        kiv_dock_write_node(w, state, n.second);
        dock_put(w, ')');
        return;
    }
    int32_t list[KIV_DOCK_MAX_PANELS];
    const int32_t count = kiv_dock_leaf_panels(state, node, -1, list);
    dock_put(w, '[');
    for (int32_t i = 0; i < count; i++) {
        const kiv_dock_panel& p = state->panels[list[i]];
        if (i > 0) dock_put(w, ',');
        if (n.active == list[i]) dock_put(w, '*');
        if (dock_panel_closed(p)) dock_put(w, '-');
        for (int32_t b = 0; b < KIV_DOCK_NAME_SIZE && p.name[b]; b++) {
            if (dock_name_escaped((uint8_t)p.name[b], b == 0)) dock_put(w, '\\');
            dock_put(w, p.name[b]);
        }
    }
    dock_put(w, ']');
}

} // namespace

extern "C" {

int kiv_dock_load_layout(kiv_ctx* ctx, kiv_dock_state* state, const char* text) {
    if (!ctx || !state || !text) return 0;
    dock_parse* p = (dock_parse*)kiv_mem_alloc(ctx, sizeof(dock_parse));
    if (!p) kiv_mem_oom_abort();
    memset(p, 0, sizeof *p);
    const bool read = dock_read(p, text);
    if (read) dock_apply(state, p);
    kiv_mem_free(ctx, p);
    return read ? 1 : 0;
}

int kiv_dock_load_layout_by_name(kiv_ctx* ctx, const char* name, const char* text) {
    if (!ctx || !text) return 0;
    return kiv_dock_load_layout(ctx, kiv_dock_state_get(ctx, name), text);
}

uint64_t kiv_dock_save_layout(kiv_ctx* ctx, const char* name, char* buf, uint64_t size) {
    dock_writer w = {buf, size, 0};
    // Only looked up: saving leaves no entry behind for a name that has none.
    const kiv_dock_state* state =
        ctx ? (const kiv_dock_state*)kiv_state_find(ctx, kiv_dock_state_id(name), sizeof(kiv_dock_state), 0)
            : nullptr;
    if (state && state->initialised && kiv_dock_node_valid(state->root)) {
        dock_puts(&w, kDockHeader);
        kiv_dock_write_node(&w, state, state->root);
    }
    if (buf && size > 0) buf[w.length < size - 1 ? w.length : size - 1] = '\0';
    return w.length;
}

} // extern "C"
