// The tree table's frame: the caller's nodes become the rows of a data grid, depth
// first, in one walk that also fills the grid's selection bytes and finds the current
// and anchor rows. The rows are kept with a copy of the nodes they were made from: the
// caller may change its nodes in place, so a frame compares them with the copy and
// walks the links only when they differ or a key or a drag changed them. The table
// keeps the current node, the anchor and the typeahead text in its state block, and
// the selection in the nodes' flags: the grid edits a byte a visible row, and the end
// copies the bytes back when a click or key edited them.
// Every walk over the caller's links is bounded by the node count, so broken or
// cyclic links give a cut view, never a hang.
#include "internal.h"
#include "core/upcalls_internal.h" // kiv_scroll_state

#include <math.h>
#include <string.h>

namespace {

constexpr float kTreeRowHeight = 32.0f;     // px when the options give none
constexpr int32_t kTreeFirstCapacity = 64;  // entries of an owned array's first block
constexpr double kTreeTypeaheadGap = 1.0;   // seconds after which typing starts over
constexpr int32_t kTreeTypeaheadMax = 63;   // bytes of the typeahead text
constexpr float kTreeMenuInset = 12.0f;     // px from the body's left to the name's indent
constexpr float kTreeMenuChevron = 20.0f;   // px of the chevron the menu opens past

struct kiv_tree_table_current {
    kiv_tree_table_frame* frame;
    uint64_t frame_number;
};

kiv_tree_table_result tree_result_defaults() {
    kiv_tree_table_result r;
    memset(&r, 0, sizeof r);
    r.activated = r.expanded = r.collapsed = r.drop_target = r.drop_place = -1;
    return r;
}

bool tree_valid(const kiv_tree_table_frame* f, int32_t n) { return (uint32_t)n < (uint32_t)f->count; }

// Grows an owned array to hold more than `need` entries: 64 first, then doubling, the
// sizes in 64 bits; a size the address space cannot hold ends as out of memory.
void* tree_grow(kiv_ctx* ctx, void* data, int32_t* capacity, int64_t need, size_t entry) {
    if (need < *capacity) return data;
    int64_t cap = *capacity > 0 ? *capacity : kTreeFirstCapacity;
    while (cap <= need) cap *= 2;
    if (cap > INT32_MAX || (uint64_t)cap > (uint64_t)SIZE_MAX / entry) kiv_mem_oom_abort();
    void* grown = kiv_mem_realloc(ctx, data, (size_t)cap * entry);
    if (!grown) kiv_mem_oom_abort();
    *capacity = (int32_t)cap;
    return grown;
}

// A row and its selection byte; the rows of the current and anchor nodes are noted.
void tree_push_row(kiv_ctx* ctx, kiv_tree_table_frame* f, int32_t node, int32_t depth) {
    kiv_tree_table_state* st = f->state;
    if (f->row_count >= st->row_capacity || f->row_count >= st->selected_capacity) {
        st->rows = (kiv_tree_row*)tree_grow(ctx, st->rows, &st->row_capacity, f->row_count, sizeof(kiv_tree_row));
        st->selected = (uint8_t*)tree_grow(ctx, st->selected, &st->selected_capacity, f->row_count, 1);
        f->rows = st->rows;
        f->selected = st->selected;
    }
    const int32_t r = f->row_count++;
    st->rows[r] = {node, depth};
    st->selected[r] = node >= 0 && (f->nodes[node].flags & KIV_TREE_SELECTED) ? 1 : 0;
    if (node >= 0 && node == st->current && f->grid_current < 0) f->grid_current = r;
    if (node >= 0 && node == st->anchor && f->grid_anchor < 0) f->grid_anchor = r;
}

kiv_tree_table_current* tree_current_slot(kiv_ctx* ctx, bool create) {
    return kiv_kit_state_find<kiv_tree_table_current>(ctx, kiv_id_current_tree_table, create);
}

// The row of node n, -1 when it has none.
int32_t tree_row_of(const kiv_tree_table_frame* f, int32_t n) {
    if (n < 0) return -1;
    for (int32_t r = 0; r < f->row_count; r++)
        if (f->rows[r].node == n) return r;
    return -1;
}

// The node a row stands for: a placeholder gives its parent.
int32_t tree_row_node(const kiv_tree_table_frame* f, int32_t r) {
    if (r < 0 || r >= f->row_count) return -1;
    const int32_t n = f->rows[r].node;
    return n >= 0 ? n : -n - 2;
}

// The row of node n, or of its nearest ancestor with a row.
int32_t tree_row_up(const kiv_tree_table_frame* f, int32_t n) {
    for (int64_t steps = 0; steps <= f->count && tree_valid(f, n); steps++) {
        const int32_t r = tree_row_of(f, n);
        if (r >= 0) return r;
        n = f->nodes[n].parent;
    }
    return -1;
}

void tree_select_alone(kiv_tree_table_frame* f, int32_t n) {
    for (int32_t i = 0; i < f->count; i++) f->nodes[i].flags &= ~(uint32_t)KIV_TREE_SELECTED;
    if (tree_valid(f, n)) f->nodes[n].flags |= KIV_TREE_SELECTED;
    f->state->anchor = n;
    f->result.selection_changed = 1;
    f->rows_changed = 1;
}

// Typeahead: the first row from `start` on (wrapping, placeholders skipped) whose label
// begins with the typed text, ASCII letters without case; -1 when none.
int32_t tree_typeahead_match(const kiv_tree_table_frame* f, int32_t start) {
    const kiv_tree_table_state* st = f->state;
    const kiv_tree_label_fn label_fn = f->options.label_fn;
    for (int32_t k = 0; k < f->row_count; k++) {
        const int32_t r = (int32_t)(((int64_t)start + k) % f->row_count);
        const int32_t n = f->rows[r].node;
        if (n < 0) continue;
        const char* label = label_fn(f->options.user, n);
        if (!label) continue;
        bool match = true;
        for (int32_t i = 0; i < st->typeahead_length && match; i++) {
            unsigned char a = (unsigned char)label[i], b = (unsigned char)st->typeahead[i];
            if (a == 0) match = false;
            if (a >= 'A' && a <= 'Z') a = (unsigned char)(a + 32);
            if (b >= 'A' && b <= 'Z') b = (unsigned char)(b + 32);
            if (a != b) match = false;
        }
        if (match) return r;
    }
    return -1;
}

void tree_expand_siblings(kiv_ctx* ctx, kiv_tree_table_frame* f, int32_t b) {
    const int32_t parent = f->nodes[b].parent;
    int32_t s = tree_valid(f, parent) ? f->nodes[parent].first_child : f->options.root;
    for (int32_t steps = 0; steps < f->count && tree_valid(f, s); steps++) {
        kiv_tree_table_expand(ctx, f, s);
        s = f->nodes[s].next_sibling;
    }
}

// Shift+F10: the menu at the end of the node's indent, under its row.
void tree_menu_key(kiv_ctx* ctx, kiv_tree_table_frame* f, int32_t b) {
    const int32_t r = tree_row_up(f, b);
    if (r < 0) return;
    const int32_t n = f->rows[r].node;
    if (!(f->nodes[n].flags & KIV_TREE_SELECTED)) tree_select_alone(f, n);
    f->state->current = n;
    kiv_rect body;
    float row0 = 0.0f;
    kiv_vec2 at = kiv_input_pointer(ctx);
    if (kiv_data_grid_body_rect(ctx, f->id, &body, &row0)) {
        const float indent = kiv_tree_table_indent(f, f->rows[r].depth, 0.0f);
        const float y = (float)(r + 1) * f->options.row_height + row0;
        at = {body.x + kTreeMenuInset + indent + kTreeMenuChevron, fminf(fmaxf(y, body.y), body.y + body.h)};
    }
    kiv_tree_table_show_menu(ctx, f, n, at);
}

void tree_table_keys(kiv_ctx* ctx, kiv_tree_table_frame* f) {
    if (f->row_count == 0) return;
    kiv_tree_table_state* st = f->state;
    int32_t b = tree_valid(f, st->current) ? st->current : tree_row_node(f, 0);
    if (!tree_valid(f, b)) return;
    kiv_tree_node* nodes = f->nodes;
    const int32_t mods = kiv_input_mods(ctx);
    const bool ctrl = (mods & KIV_MOD_CTRL) != 0;
    bool right_expanded = false;

    if (kiv_kit_key_take(ctx, KIV_KEY_RIGHT) > 0) {
        const uint32_t fl = nodes[b].flags;
        if (!(fl & KIV_TREE_EXPANDED) && kiv_tree_table_has_children(f, b)) {
            kiv_tree_table_expand(ctx, f, b);
            right_expanded = (nodes[b].flags & KIV_TREE_EXPANDED) != 0;
        } else if ((fl & KIV_TREE_EXPANDED) && !(fl & KIV_TREE_LOADING) && tree_valid(f, nodes[b].first_child)) {
            b = nodes[b].first_child;
            st->current = b;
            if (!ctrl) tree_select_alone(f, b);
        }
    }
    if (kiv_kit_key_take(ctx, KIV_KEY_LEFT) > 0) {
        if (!right_expanded && (nodes[b].flags & KIV_TREE_EXPANDED) && kiv_tree_table_has_children(f, b)) {
            kiv_tree_table_collapse(ctx, f, b);
        } else {
            const int32_t p = nodes[b].parent;
            if (tree_valid(f, p) && tree_row_of(f, p) >= 0) {
                b = p;
                st->current = b;
                if (!ctrl) tree_select_alone(f, b);
            }
        }
    }
    if (kiv_kit_key_take(ctx, KIV_KEY_ENTER) > 0) f->result.activated = b;
    if (kiv_input_key_pressed(ctx, KIV_KEY_ESCAPE)) f->escape = 1;
    if (kiv_input_chord_pressed(ctx, KIV_MOD_SHIFT, KIV_KEY_F10) && kiv_tree_table_menu_enabled(ctx, f) &&
        !st->press_pending && !st->dragging) {
        kiv_kit_key_take(ctx, KIV_KEY_F10);
        tree_menu_key(ctx, f, b);
        b = tree_valid(f, st->current) ? st->current : b;
    }
    if (mods & (KIV_MOD_CTRL | KIV_MOD_ALT | KIV_MOD_SUPER)) return;

    bool typed = false;
    const double now = kiv_ctx_time(ctx);
    for (const char* p = ctx->input.text; *p; p++) {
        if (*p == '*') {
            tree_expand_siblings(ctx, f, b);
        } else if (*p != ' ') {
            if (now - st->typeahead_time > kTreeTypeaheadGap) {
                st->typeahead_length = 0;
            }
            if (st->typeahead_length < kTreeTypeaheadMax) st->typeahead[st->typeahead_length++] = *p;
            st->typeahead[st->typeahead_length] = 0;
            st->typeahead_time = now;
            typed = true;
        }
    }
    if (!typed || !f->options.label_fn || f->row_count == 0) return;
    const int32_t row = tree_row_of(f, b);
    const int32_t start = (row < 0 ? 0 : row) + (st->typeahead_length == 1 ? 1 : 0);
    const int32_t match = tree_typeahead_match(f, start);
    if (match < 0) return;
    st->current = f->rows[match].node;
    tree_select_alone(f, st->current);
}

// After the grid moved its current row by a key: a placeholder is passed over in the
// direction of travel, and without Shift or Ctrl the row is selected alone.
void tree_grid_moved(kiv_ctx* ctx, kiv_tree_table_frame* f, int32_t before) {
    int32_t r = f->grid_current;
    if (f->rows[r].node < 0) {
        if (before < 0 || r >= before) r = r + 1 < f->row_count ? r + 1 : r - 1;
        else r = r > 0 ? r - 1 : 1;
        if (r < 0 || r >= f->row_count) return;
        f->grid_current = r;
    }
    f->state->current = tree_row_node(f, r);
    if (kiv_input_mods(ctx) & (KIV_MOD_SHIFT | KIV_MOD_CTRL)) return;
    memset(f->selected, 0, (size_t)f->row_count);
    f->selected[r] = 1;
    f->grid_anchor = r;
    f->replace = 1;
}

// The nodes as the rows were last made from them, the rows' count and the rows of the
// current and anchor nodes then. A frame whose nodes compare equal to them (the caller
// may change its nodes in place, so one block compare a frame) takes the rows and
// selection bytes as they are: following the links anew every frame cost more than
// a dozen plain passes over a million expanded nodes.
struct tree_table_kept {
    kiv_tree_node* nodes; // through the allocator hooks
    int32_t count, capacity;
    int32_t root, row_count;
    int32_t current, current_row; // a node and its row, -1 none
    int32_t anchor, anchor_row;
    uint8_t valid;
};

void tree_kept_release(kiv_ctx* ctx, void* block) {
    tree_table_kept* k = (tree_table_kept*)block;
    kiv_mem_free(ctx, k->nodes);
    memset(k, 0, sizeof *k);
}

tree_table_kept* tree_kept_of(kiv_ctx* ctx, uint32_t id) {
    return kiv_kit_state_owned<tree_table_kept>(ctx, id ^ kiv_salt_tree_table_kept, tree_kept_release);
}

bool tree_kept_holds(const tree_table_kept* k, const kiv_tree_table_frame* f) {
    return k->valid && k->count == f->count && k->root == f->options.root && f->state->rows &&
           (f->count == 0 || memcmp(k->nodes, f->nodes, sizeof(kiv_tree_node) * (size_t)f->count) == 0);
}

// The rows of the last frame, their current and anchor rows found again.
void tree_kept_rows(const tree_table_kept* k, kiv_tree_table_frame* f) {
    const kiv_tree_table_state* st = f->state;
    f->rows = st->rows;
    f->selected = st->selected;
    f->row_count = k->row_count;
    f->grid_current = st->current == k->current ? k->current_row : tree_row_of(f, st->current);
    f->grid_anchor = st->anchor == k->anchor ? k->anchor_row : tree_row_of(f, st->anchor);
}

void tree_keep(kiv_ctx* ctx, tree_table_kept* k, const kiv_tree_table_frame* f) {
    if (f->count > k->capacity) {
        kiv_mem_free(ctx, k->nodes);
        k->nodes = (kiv_tree_node*)kiv_mem_alloc(ctx, sizeof(kiv_tree_node) * (size_t)f->count);
        k->capacity = f->count;
    }
    if (f->count > 0) memcpy(k->nodes, f->nodes, sizeof(kiv_tree_node) * (size_t)f->count);
    k->count = f->count;
    k->root = f->options.root;
    k->row_count = f->row_count;
    k->current = f->state->current;
    k->current_row = f->grid_current;
    k->anchor = f->state->anchor;
    k->anchor_row = f->grid_anchor;
    k->valid = 1;
}

// The row bytes back into the nodes' flags; a replacement (a plain click, a key move, a
// menu on an unselected row) or Escape first clears the flag of every node.
void tree_copy_selection_back(kiv_ctx* ctx, kiv_tree_table_frame* f) {
    kiv_tree_node* nodes = f->nodes;
    uint8_t* was = (uint8_t*)kiv_frame_alloc(ctx, (uint64_t)f->row_count + 1);
    int32_t selected_rows = 0;
    for (int32_t r = 0; r < f->row_count; r++) {
        const int32_t n = f->rows[r].node;
        was[r] = n >= 0 && (nodes[n].flags & KIV_TREE_SELECTED) ? 1 : 0;
        selected_rows += was[r];
    }
    if (f->replace || f->escape) {
        int32_t dropped = 0;
        for (int32_t i = 0; i < f->count; i++) {
            if (nodes[i].flags & KIV_TREE_SELECTED) dropped++;
            nodes[i].flags &= ~(uint32_t)KIV_TREE_SELECTED;
        }
        if (dropped > selected_rows) f->result.selection_changed = 1;
    }
    for (int32_t r = 0; r < f->row_count; r++) {
        const int32_t n = f->rows[r].node;
        if (n < 0) continue;
        if (f->selected[r]) nodes[n].flags |= KIV_TREE_SELECTED;
        else nodes[n].flags &= ~(uint32_t)KIV_TREE_SELECTED;
        if (was[r] != (f->selected[r] ? 1 : 0)) f->result.selection_changed = 1;
    }
}

// The end's bookkeeping: the current and anchor nodes, the sort, the context menu and
// the load list.
void tree_table_finish(kiv_ctx* ctx, kiv_tree_table_frame* f) {
    kiv_tree_table_state* st = f->state;
    const int32_t current = tree_row_node(f, f->grid_current);
    if (tree_valid(f, current)) st->current = current;
    const int32_t anchor = tree_row_node(f, f->grid_anchor);
    if (tree_valid(f, anchor)) st->anchor = anchor;
    if (f->options.current) *f->options.current = st->current;
    // The next frame finds these rows again without a search while its rows are these.
    tree_table_kept* kept = tree_kept_of(ctx, f->id);
    const bool current_shown = f->grid_current >= 0 && f->grid_current < f->row_count &&
                               f->rows[f->grid_current].node == st->current;
    const bool anchor_shown = f->grid_anchor >= 0 && f->grid_anchor < f->row_count &&
                              f->rows[f->grid_anchor].node == st->anchor;
    kept->current = current_shown ? st->current : -2;
    kept->current_row = current_shown ? f->grid_current : -1;
    kept->anchor = anchor_shown ? st->anchor : -2;
    kept->anchor_row = anchor_shown ? f->grid_anchor : -1;
    if (f->options.sort)
        f->result.sort_changed = f->options.sort->column != f->sort.column ||
                                 f->options.sort->descending != f->sort.descending;

    if (kiv_popup* p = kiv_popup_lookup(ctx, f->id ^ kiv_salt_tree_table_menu, 0))
        if (p->open && (!kiv_tree_table_menu_enabled(ctx, f) || tree_row_of(f, st->menu_node) < 0 ||
                        ctx->disabled_levels > 0))
            p->open = 0;

    if (f->result.load_count > 0) {
        f->result.loads = (int32_t*)kiv_frame_alloc(ctx, sizeof(int32_t) * (uint64_t)f->result.load_count);
        memcpy(f->result.loads, f->load_list, sizeof(int32_t) * (size_t)f->result.load_count);
    }
    tree_current_slot(ctx, true)->frame = nullptr;
}

bool tree_nav_key_pressed(kiv_ctx* ctx) {
    static const int32_t keys[] = {KIV_KEY_UP, KIV_KEY_DOWN, KIV_KEY_HOME, KIV_KEY_END, KIV_KEY_PAGE_UP, KIV_KEY_PAGE_DOWN};
    for (int32_t k : keys)
        if (kiv_input_key_pressed(ctx, k)) return true;
    return false;
}

} // namespace

bool kiv_tree_table_has_children(const kiv_tree_table_frame* f, int32_t n) {
    return tree_valid(f, n) && (tree_valid(f, f->nodes[n].first_child) || (f->nodes[n].flags & KIV_TREE_LAZY));
}

kiv_tree_table_frame* kiv_tree_table_current_frame(kiv_ctx* ctx) {
    const kiv_tree_table_current* c = tree_current_slot(ctx, false);
    return c && c->frame && c->frame_number == ctx->frame ? c->frame : nullptr;
}

bool kiv_tree_table_menu_enabled(const kiv_ctx* ctx, const kiv_tree_table_frame* f) {
    return f->state->menu_frame >= ctx->frame;
}

float kiv_tree_table_indent(const kiv_tree_table_frame* f, int32_t depth, float reserve) {
    const float indent = 16.0f * (float)(depth > 0 ? depth : 0);
    const float w = f->name_width;
    if (w > 0.0f && w - 24.0f - reserve < indent) return fmaxf(0.0f, floorf((w - 24.0f - reserve) / 16.0f) * 16.0f);
    return indent;
}

void kiv_tree_table_state_free(kiv_ctx* ctx, void* block) {
    kiv_tree_table_state* st = (kiv_tree_table_state*)block;
    kiv_mem_free(ctx, st->rows);
    kiv_mem_free(ctx, st->selected);
    kiv_mem_free(ctx, st->drag_list);
    st->rows = nullptr;
    st->selected = nullptr;
    st->drag_list = nullptr;
    st->row_capacity = st->selected_capacity = st->drag_capacity = 0;
    st->drag_count = 0;
}

void kiv_tree_table_flatten(kiv_ctx* ctx, kiv_tree_table_frame* f) {
    kiv_tree_table_state* st = f->state;
    // The grid's selection bytes are an array even with no row.
    if (!st->selected) st->selected = (uint8_t*)tree_grow(ctx, st->selected, &st->selected_capacity, 0, 1);
    f->row_count = 0;
    f->rows = st->rows;
    f->selected = st->selected;
    f->grid_current = f->grid_anchor = -1;
    f->rows_changed = 0;
    int32_t a = f->options.root;
    if (!tree_valid(f, a)) return;
    const kiv_tree_node* nodes = f->nodes;
    const int64_t bound = 2 * (int64_t)f->count + 2;
    int32_t d = 0;
    while (f->row_count < bound) {
        tree_push_row(ctx, f, a, d);
        const uint32_t fl = nodes[a].flags;
        if ((fl & KIV_TREE_EXPANDED) && (fl & KIV_TREE_LOADING)) {
            if (f->row_count >= bound) return;
            tree_push_row(ctx, f, -(a + 2), d + 1);
        } else if ((fl & KIV_TREE_EXPANDED) && tree_valid(f, nodes[a].first_child)) {
            a = nodes[a].first_child;
            d++;
            continue;
        }
        // Climb to the nearest node with a next sibling, never above the top level.
        while (!tree_valid(f, nodes[a].next_sibling)) {
            if (d == 0) return;
            a = nodes[a].parent;
            if (!tree_valid(f, a)) return;
            d--;
        }
        a = nodes[a].next_sibling;
    }
}

void kiv_tree_table_expand(kiv_ctx* ctx, kiv_tree_table_frame* f, int32_t n) {
    if (!kiv_tree_table_has_children(f, n)) return;
    kiv_tree_node* node = &f->nodes[n];
    if (node->flags & KIV_TREE_EXPANDED) return;
    if (tree_valid(f, node->first_child) || (node->flags & KIV_TREE_LOADING)) {
        node->flags |= KIV_TREE_EXPANDED;
    } else {
        if (f->result.load_count >= 64) return;
        node->flags |= KIV_TREE_EXPANDED | KIV_TREE_LOADING;
        f->load_list[f->result.load_count++] = n;
    }
    if (f->result.expanded < 0) f->result.expanded = n;
    f->rows_changed = 1;
    kiv_ctx_request_frame(ctx);
}

void kiv_tree_table_collapse(kiv_ctx* ctx, kiv_tree_table_frame* f, int32_t n) {
    f->nodes[n].flags &= ~(uint32_t)KIV_TREE_EXPANDED;
    if (f->result.collapsed < 0) f->result.collapsed = n;
    f->rows_changed = 1;
    kiv_ctx_request_frame(ctx);
}

void kiv_tree_table_show_menu(kiv_ctx* ctx, kiv_tree_table_frame* f, int32_t node, kiv_vec2 at) {
    const uint32_t popup = f->id ^ kiv_salt_tree_table_menu;
    kiv_popup_close_all(ctx);
    kiv_popup_set_open(ctx, popup, 1);
    if (kiv_popup* p = kiv_popup_lookup(ctx, popup, 0)) {
        p->at_point = 1;
        p->point = at;
    }
    f->state->menu_node = node;
    kiv_kit_focus_take(ctx, f->id);
}

void kiv_tree_table_open_menu(kiv_ctx* ctx, kiv_tree_table_frame* f, int32_t pos) {
    if (pos < 0 || pos >= f->row_count || f->rows[pos].node < 0) return;
    kiv_tree_table_state* st = f->state;
    if (!kiv_tree_table_menu_enabled(ctx, f) || st->press_pending || st->dragging) return;
    if (!f->selected[pos]) {
        memset(f->selected, 0, (size_t)f->row_count);
        f->selected[pos] = 1;
        f->grid_anchor = pos;
        f->replace = 1;
    }
    f->grid_current = pos;
    st->current = f->rows[pos].node;
    kiv_tree_table_show_menu(ctx, f, st->current, kiv_input_pointer(ctx));
}

extern "C" {

void kiv_tree_table_begin(kiv_ctx* ctx, const char* label, const kiv_grid_column* columns, int32_t column_count,
                          kiv_tree_node* nodes, int32_t count, const kiv_tree_table_options* options) {
    kiv_tree_table_frame* f = kiv_frame_record<kiv_tree_table_frame>(ctx);
    memset(f, 0, sizeof *f);
    f->id = kiv_id_hash(ctx, label ? label : "");
    kiv_tree_table_state* st =
        kiv_kit_state_owned<kiv_tree_table_state>(ctx, f->id ^ kiv_salt_tree_table_state, kiv_tree_table_state_free);
    f->state = st;
    if (!st->initialised) {
        st->initialised = 1;
        st->current = st->anchor = -1;
        st->menu_node = -1;
    }
    f->nodes = nodes && count > 0 ? nodes : nullptr;
    f->count = f->nodes ? count : 0;
    f->options = kiv_kit_options(options);
    kiv_tree_table_options& o = f->options;
    if (!(o.row_height > 0.0f)) o.row_height = kTreeRowHeight;
    f->result = tree_result_defaults();
    f->current_row = -1;

    if (o.current && tree_valid(f, *o.current)) st->current = *o.current;
    else if (!tree_valid(f, st->current)) st->current = -1;
    if (!tree_valid(f, st->anchor)) st->anchor = -1;

    const uint32_t name_id = f->id ^ kiv_salt_tree_table_name_cell;
    f->name_width = kiv_state_rect_valid(ctx, name_id) ? kiv_state_rect(ctx, name_id).w : 0.0f;

    tree_table_kept* kept = tree_kept_of(ctx, f->id);
    bool made = !tree_kept_holds(kept, f);
    if (made) kiv_tree_table_flatten(ctx, f);
    else tree_kept_rows(kept, f);
    if (o.draggable) {
        // A drag that expanded a node or selected the one it lifted makes the rows anew.
        if (kiv_tree_table_drag(ctx, f) || f->result.selection_changed) {
            kiv_tree_table_flatten(ctx, f);
            made = true;
        }
    } else {
        st->press_pending = st->dragging = 0;
    }

    const bool focused = kiv_focus_id(ctx) == f->id;
    if (focused && f->row_count > 0 && !kiv_kit_popup_above(ctx)) {
        const int32_t current = st->current, anchor = st->anchor;
        tree_table_keys(ctx, f);
        if (f->rows_changed) {
            kiv_tree_table_flatten(ctx, f);
            made = true;
        } else {
            if (st->current != current) f->grid_current = tree_row_of(f, st->current);
            if (st->anchor != anchor) f->grid_anchor = tree_row_of(f, st->anchor);
        }
    }
    if (made) tree_keep(ctx, kept, f);

    // The current node, or its nearest shown ancestor when a collapse hid it.
    if (f->grid_current < 0 && tree_valid(f, st->current)) f->grid_current = tree_row_up(f, st->current);
    if (f->grid_current >= 0) st->current = f->rows[f->grid_current].node;
    if (o.sort) f->sort = *o.sort;

    const int32_t before = f->grid_current;
    kiv_grid_options g = kiv_kit_options<kiv_grid_options>(nullptr);
    g.width = o.width;
    g.height = o.height;
    g.row_height = o.row_height;
    g.selected = f->selected;
    g.sort = o.sort;
    g.current = &f->grid_current;
    g.hide_checkboxes = 1;
    g.anchor = &f->grid_anchor;
    kiv_data_grid_begin_cols(ctx, label, columns, column_count, f->row_count, &f->first_row, &f->end_row, &g);
    f->next_row = f->first_row;

    if (focused && tree_nav_key_pressed(ctx) && f->grid_current >= 0 && f->grid_current < f->row_count &&
        f->grid_current != before)
        tree_grid_moved(ctx, f, before);

    kiv_tree_table_current* c = tree_current_slot(ctx, true);
    c->frame = f;
    c->frame_number = ctx->frame;
}

int32_t kiv_tree_table_row_depth(kiv_ctx* ctx) {
    const kiv_tree_table_frame* f = kiv_tree_table_current_frame(ctx);
    if (!f || f->current_row < 0 || f->current_row >= f->row_count) return 0;
    return f->rows[f->current_row].depth;
}

kiv_tree_table_result kiv_tree_table_end(kiv_ctx* ctx) {
    kiv_tree_table_frame* f = kiv_tree_table_current_frame(ctx);
    if (!f) return tree_result_defaults();
    const kiv_grid_frame* grid = kiv_grid_current(ctx);
    const bool edited = grid && grid->selection_edited;
    kiv_data_grid_end(ctx);
    if (f->options.draggable) kiv_tree_table_drag_ghost(ctx, f);
    // The selection, back from the row bytes into the nodes, when a click or key edited
    // the bytes (otherwise they hold the nodes' flags as the rows were made).
    if (edited || f->replace || f->escape) tree_copy_selection_back(ctx, f);
    tree_table_finish(ctx, f);
    return f->result;
}
int kiv_tree_table_menu_begin(kiv_ctx* ctx, const char* label, int32_t* node) {
    // Called between the rows and the end, the last row is still open with its id
    // scope; it ends here, so the label names the table as it did at the begin.
    if (kiv_tree_table_current_frame(ctx)) kiv_data_grid_row_close(ctx, kiv_grid_current(ctx));
    const uint32_t id = kiv_id_hash(ctx, label ? label : "");
    kiv_tree_table_state* st =
        kiv_kit_state_owned<kiv_tree_table_state>(ctx, id ^ kiv_salt_tree_table_state, kiv_tree_table_state_free);
    if (!st->initialised) return 0;
    st->menu_frame = ctx->frame + 1;
    if (!kiv_popup_begin(ctx, id ^ kiv_salt_tree_table_menu, 0, 0, 0.0f, 6.0f, 0.0f, 1)) return 0;
    if (node) *node = st->menu_node;
    return 1;
}

void kiv_grid_scroll_by(kiv_ctx* ctx, uint32_t grid_id, float delta) {
    kiv_scroll_state* s = kiv_kit_state_of<kiv_scroll_state>(ctx, grid_id ^ kiv_salt_data_grid_scroll);
    s->target_y = fmaxf(0.0f, s->target_y + delta);
    kiv_ctx_request_frame(ctx);
}

} // extern "C"
