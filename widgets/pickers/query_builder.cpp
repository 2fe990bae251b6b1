// The query builder: the editor of a condition tree kept in the caller's array. Groups
// are nested boxes headed by their join, conditions are rows of field, operator and
// value controls. Values change in place while the tree is built; an insert or a
// removal is only recorded then and applied once the whole tree is built, so the
// indices the rows were built with stay valid for the frame.
#include "widgets/kit.h"
#include "widgets/pickers/internal.h"
#include "widgets/pickers/kiv_pickers.h"

#include <string.h>

namespace {

constexpr int32_t kQueryDefaultDepth = 3; // group levels, the root included
constexpr float kQueryCompactWidth = 520.0f; // px: narrower, a condition takes two lines
constexpr float kQuerySelectWidth = 150.0f;
constexpr float kQueryNumberOpWidth = 76.0f;
constexpr float kQueryValueMinWidth = 120.0f;
// Taken from the struct's own array, so the limit follows the field if its size changes. The null
// pointer is never read, because sizeof does not evaluate its operand.
constexpr int32_t kQueryValueBytes = (int32_t)sizeof(((kiv_query_node*)nullptr)->value);

// The order is fixed by join_any: index 0 stands for a zero join_any and index 1 for a set one,
// and the header stores the chosen index straight into that field.
constexpr const char* kQueryJoins[] = {"All", "Any"};
constexpr const char* kQueryEmpty = "No conditions: everything matches.";
constexpr const char* kQueryRemoveGroupGlyph = KIV_ICON_TRASH;
constexpr const char* kQueryRemoveGlyph = KIV_ICON_X;
constexpr const char* kQueryAddGlyph = KIV_ICON_PLUS;

// Compact rows let their selects grow to share the line; wide rows keep fixed widths, so the
// columns of successive conditions line up.
kiv_size_spec query_width(bool compact, float px) { return compact ? kiv_grow : kiv_fixed(px); }

// With fill the caption takes the spare width of its row, which pushes whatever is added after it
// to the right edge.
void query_caption(kiv_ctx* ctx, const char* text, bool fill) {
    const int32_t t = kiv_kit_text(ctx, text,
                                   {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                                    .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY)});
    if (fill) kiv_item_at(ctx, t)->width = kiv_grow;
}

kiv_button_options query_small_ghost(const char* tooltip) {
    kiv_button_options b{};
    b.variant = KIV_BUTTON_GHOST;
    b.size = KIV_SIZE_SM;
    b.tooltip = tooltip;
    return b;
}

// Records the removal of the nodes from `from` up to, but not including, `end`. There is one
// pending edit per frame, so a later record replaces an earlier one.
void query_remove(kiv_query_editor* ed, int32_t from, int32_t end) {
    ed->pending_target = from;
    ed->pending_end = end;
    ed->pending_insert = 0;
}

// Records a new node to go in front of index `at`, which may equal the count to append.
// pending_end stays as it was, since applying an insert does not read it.
void query_insert(kiv_query_editor* ed, int32_t at, int32_t depth, bool group) {
    ed->pending_target = at;
    ed->pending_insert = 1;
    ed->pending_group = group ? 1 : 0;
    ed->pending_depth = depth;
}

// A stored value may run to its last byte without a NUL: the controls need one, so it
// is cut there, at a character's start.
void query_terminate_value(kiv_query_node& n) {
    if (memchr(n.value, 0, sizeof n.value)) return;
    // One byte longer than the stored value, so that the full value and the added NUL both fit.
    // Copying this back into the shorter array is what forces the cut.
    char whole[kQueryValueBytes + 1];
    memcpy(whole, n.value, sizeof n.value);
    whole[kQueryValueBytes] = 0;
    kiv_copy_whole_chars(n.value, sizeof n.value, whole);
}

const char* query_option(const kiv_query_field& f, int32_t i) { return f.options[i] ? f.options[i] : ""; }

// The value editor of a condition on field f (null: none or out of range).
void query_value_editor(kiv_query_editor* ed, kiv_query_node& n, const kiv_query_field* f, int32_t type) {
    kiv_ctx* ctx = ed->ctx;
    if (type == KIV_QUERY_ENUM && f->options && f->option_count > 0) {
        // The enum value is stored as the option's text, not its index, so the index is looked up
        // again each frame. If two options have the same text the later one wins; a text that
        // matches none shows option 0 and stays stored until the user picks.
        int32_t current = 0;
        for (int32_t i = 0; i < f->option_count; i++)
            if (strcmp(query_option(*f, i), n.value) == 0) current = i;
        kiv_select_options so{};
        so.width = kiv_grow;
        so.disabled = ed->editable ? 0 : 1;
        const bool picked = kiv_select(ctx, "value", (const char**)f->options, f->option_count, &current, &so) != 0;
        // An empty value already shows as option 0, so that option's text is stored without a
        // pick; otherwise the array would disagree with what is on screen. This counts as a change
        // to the tree.
        if (picked || !n.value[0]) {
            kiv_copy_whole_chars(n.value, sizeof n.value, query_option(*f, current));
            ed->changed = 1;
        }
        return;
    }
    if (type == KIV_QUERY_BOOL) {
        // The remove button stays at the right edge.
        if (!ed->compact) kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed(1.0f)});
        return;
    }
    kiv_input_options io{};
    io.placeholder = type == KIV_QUERY_NUMBER ? "0" : "Value";
    io.width = kiv_grow;
    io.read_only = ed->editable ? 0 : 1;
    // The control edits the node's bytes in place, limited to the size of the array, which is why
    // the value must be terminated before this point.
    if (kiv_input(ctx, "value", n.value, kQueryValueBytes, &io) & KIV_FIELD_CHANGED) ed->changed = 1;
    if (kiv_item* it = kiv_item_at(ctx, kiv_kit_last_index(ctx))) it->min_width = kQueryValueMinWidth;
}

// Builds the controls of node i. Wide, they share one row; compact, an outer column holds two
// rows, with the value on the second. Edits to field, operator and value land in the node at once,
// while the remove button only records its request.
void query_condition_row(kiv_query_editor* ed, int32_t i) {
    kiv_ctx* ctx = ed->ctx;
    kiv_query_node& n = ed->nodes[i];
    query_terminate_value(n);
    // Scopes the ids by node index: the labels "field", "op" and "value" repeat in each condition
    // and would otherwise collide.
    kiv_id_push_int(ctx, i);
    const bool compact = ed->compact != 0;
    if (compact) kiv_kit_box_open(ctx, 0, {.gap = 6.0f, .width = kiv_grow});
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 8.0f, .width = kiv_grow});

    if (ed->field_count > 0) {
        const char** names = (const char**)kiv_arena_alloc(ctx, sizeof(const char*) * (size_t)ed->field_count);
        for (int32_t f = 0; f < ed->field_count; f++) names[f] = ed->fields[f].name ? ed->fields[f].name : "";
        // Clamped for display alone: a stored field of 7 with 3 fields shows entry 2, but the node
        // keeps 7 until the user picks.
        int32_t current = kiv_clampi(n.field, 0, ed->field_count - 1);
        kiv_select_options so{};
        so.width = query_width(compact, kQuerySelectWidth);
        so.disabled = ed->editable ? 0 : 1;
        if (kiv_select(ctx, "field", names, ed->field_count, &current, &so)) {
            // Another field may have another type, for which the old operator index and value mean
            // nothing, so both are reset. Picking the same field again keeps them.
            if (current != n.field) {
                n.op = 0;
                n.value[0] = 0;
            }
            n.field = current;
            ed->changed = 1;
        }
    }
    // Read after the field select, so a field picked in this frame already decides the operators
    // and the value editor below. An index out of range gives a null f and is edited as text.
    const bool known = n.field >= 0 && n.field < ed->field_count;
    const kiv_query_field* f = known ? &ed->fields[n.field] : nullptr;
    const int32_t type = f ? kiv_query_type_of(f->type) : KIV_QUERY_TEXT;
    const int32_t op_count = kiv_query_op_count(type);
    // Room for six labels: a type with more operators needs a larger array, since the loop below
    // does not check the bound.
    const char* ops[6];
    for (int32_t o = 0; o < op_count; o++) ops[o] = kiv_query_op_label(type, o);
    int32_t op = kiv_clampi(n.op, 0, op_count - 1);
    kiv_select_options so{};
    so.width = query_width(compact, type == KIV_QUERY_NUMBER ? kQueryNumberOpWidth : kQuerySelectWidth);
    so.disabled = ed->editable ? 0 : 1;
    if (kiv_select(ctx, "op", ops, op_count, &op, &so)) {
        n.op = op;
        ed->changed = 1;
    }

    const auto remove_button = [&] {
        if (!ed->editable) return;
        const kiv_button_options b = query_small_ghost("Remove condition");
        if (kiv_icon_button(ctx, kQueryRemoveGlyph, &b)) query_remove(ed, i, i + 1);
    };
    if (compact) {
        // On two lines the button ends the first one, beside the selects, and the value has the
        // second to itself.
        remove_button();
        kiv_item_parent_pop(ctx);
        kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 8.0f, .width = kiv_grow});
        query_value_editor(ed, n, f, type);
    } else {
        query_value_editor(ed, n, f, type);
        remove_button();
    }
    kiv_item_parent_pop(ctx);
    // Closes the outer column, which was opened only in the compact form; the pops must mirror the
    // opens or later items land in the wrong parent.
    if (compact) kiv_item_parent_pop(ctx);
    kiv_id_pop(ctx);
}

// Builds the join control and the remove button of group g. `end` is the exclusive end of the
// group's nodes, so removing the group takes its descendants with it.
void query_group_header(kiv_query_editor* ed, int32_t g, int32_t end) {
    kiv_ctx* ctx = ed->ctx;
    kiv_query_node& n = ed->nodes[g];
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 8.0f, .width = kiv_grow});
    query_caption(ctx, "Match", false);
    if (ed->editable) {
        int32_t join = n.join_any ? 1 : 0;
        if (kiv_segmented(ctx, "join", kQueryJoins, nullptr, 2, &join, KIV_SEGMENTED_CONTROL, KIV_SIZE_SM, 0)) {
            n.join_any = (uint8_t)join;
            ed->changed = 1;
        }
    } else {
        kiv_kit_text(ctx, n.join_any ? "any" : "all",
                     {.font = KIV_FONT_MEDIUM,
                      .size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                      .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND)});
    }
    query_caption(ctx, "of these conditions", true);
    // The outermost group has level 0 and gets no remove button, as the tree needs its root.
    if (ed->editable && ed->level > 0) {
        const kiv_button_options b = query_small_ghost("Remove group");
        if (kiv_icon_button(ctx, kQueryRemoveGroupGlyph, &b)) query_remove(ed, g, end);
    }
    kiv_item_parent_pop(ctx);
}

// Both buttons insert at `end`, behind the group's last descendant, with depth + 1, which makes
// the new node the group's last child.
void query_group_footer(kiv_query_editor* ed, int32_t depth, int32_t end) {
    kiv_ctx* ctx = ed->ctx;
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 4.0f});
    kiv_button_options b = query_small_ghost(nullptr);
    b.icon = kQueryAddGlyph;
    b.disabled = ed->count >= ed->capacity ? 1 : 0;
    if (kiv_button(ctx, "Condition", &b)) query_insert(ed, end, depth + 1, false);
    // Depths count from 0: with a limit of 3, groups of depth 0 and 1 offer a subgroup and one of
    // depth 2 does not. The sum is made in 64 bits because a stored depth may be near the 32-bit
    // limit.
    if ((int64_t)depth + 1 < ed->max_depth) {
        // A new group brings a first condition along and so needs two free nodes: with 9 of 10
        // used, "Condition" is enabled and "Group" is not.
        b.disabled = (int64_t)ed->count + 1 >= ed->capacity ? 1 : 0;
        if (kiv_button(ctx, "Group", &b)) query_insert(ed, end, depth + 1, true);
    }
    kiv_item_parent_pop(ctx);
}

// The recorded edit, applied to the array: an insert that fits, or a removal that
// spares node 0.
void query_apply_pending(kiv_query_editor* ed) {
    const int32_t t = ed->pending_target;
    if (t < 0) return;
    kiv_query_node* nodes = ed->nodes;
    if (ed->pending_insert) {
        // A group is inserted together with one condition inside it, so it does not start out
        // empty.
        const int32_t n = ed->pending_group ? 2 : 1;
        if ((int64_t)ed->count + n > ed->capacity || t > ed->count) return;
        // The tail must move up before the gap is cleared, or the memset would wipe nodes still in
        // use. Zeroed nodes start with field 0, operator 0 and an empty value.
        memmove(nodes + t + n, nodes + t, sizeof *nodes * (size_t)(ed->count - t));
        memset(nodes + t, 0, sizeof *nodes * (size_t)n);
        nodes[t].depth = ed->pending_depth;
        nodes[t].is_group = ed->pending_group;
        // The condition among the new nodes: the second one for a group, or the inserted node
        // itself, whose depth is already set.
        kiv_query_node& c = nodes[t + n - 1];
        if (ed->pending_group) c.depth = ed->pending_depth + 1;
        // When field 0 is an enum, the new condition starts with its first option, matching what
        // the select will show.
        if (ed->field_count > 0 && kiv_query_type_of(ed->fields[0].type) == KIV_QUERY_ENUM && ed->fields[0].options &&
            ed->fields[0].option_count > 0 && ed->fields[0].options[0])
            kiv_copy_whole_chars(c.value, sizeof c.value, ed->fields[0].options[0]);
        ed->count += n;
        ed->changed = 1;
        return;
    }
    const int32_t end = ed->pending_end < ed->count ? ed->pending_end : ed->count;
    if (t == 0 || t >= end) return;
    // Closes the gap: removing 2 up to 4 from 6 nodes moves nodes 4 and 5 to 2 and 3 and leaves a
    // count of 4.
    memmove(nodes + t, nodes + end, sizeof *nodes * (size_t)(ed->count - end));
    ed->count -= end - t;
    ed->changed = 1;
}

} // namespace

extern "C" {

// Builds group g and, by recursion, the groups inside it. Returns the index after its subtree,
// where the caller's loop goes on, or g itself when there is nothing to build.
int32_t kiv_query_group_ui(kiv_query_editor* ed, int32_t g) {
    if (!ed || !ed->nodes || g < 0 || g >= ed->count) return g;
    kiv_ctx* ctx = ed->ctx;
    const int32_t end = kiv_query_subtree_end(ed->nodes, ed->count, g);
    // Bounds the recursion whatever the array holds. It returns before any id or box is opened, so
    // there is nothing to pop.
    if (ed->level >= kiv_query_max_levels) return end; // too deep to show: counts as empty
    const int32_t depth = ed->nodes[g].depth;
    kiv_id_push_int(ctx, g);
    kiv_kit_box_look box{.gap = 8.0f, .width = kiv_grow};
    if (ed->level > 0) {
        box.pad = {.top = 10.0f, .right = 12.0f, .bottom = 10.0f, .left = 12.0f};
        box.border = 1.0f;
        box.border_color = kiv_palette_get(ctx, KIV_PAL_BORDER);
        box.radius = kiv_kit_metrics(ctx).radius_control;
        // Nesting levels alternate between the surface and its muted tint.
        box.fill = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED),
                                 (depth & 1) ? 1.0f : 0.0f);
    }
    kiv_kit_box_open(ctx, 0, box);
    query_group_header(ed, g, end);
    bool any = false;
    // Visits direct children: a condition advances by one node, a subgroup by its whole subtree.
    // The count stays fixed during this walk, which keeps `end` valid.
    for (int32_t c = g + 1; c < end;) {
        any = true;
        if (ed->nodes[c].is_group) {
            // level counts the nesting of these calls, apart from the depth stored in the node,
            // and must be restored for the siblings that follow.
            ed->level++;
            c = kiv_query_group_ui(ed, c);
            ed->level--;
        } else {
            query_condition_row(ed, c);
            c++;
        }
    }
    if (!any)
        kiv_kit_text(ctx, kQueryEmpty,
                     {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                      .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                      .line_height = 1.6f});
    if (ed->editable) query_group_footer(ed, depth, end);
    kiv_item_parent_pop(ctx);
    kiv_id_pop(ctx);
    return end;
}

int kiv_query_builder(kiv_ctx* ctx, const char* label, const kiv_query_field* fields, int32_t field_count,
                      kiv_query_node* nodes, int32_t* node_count, int32_t capacity, const kiv_query_options* options) {
    if (!nodes || !node_count || capacity < 1) return 0;
    kiv_query_editor ed{};
    ed.ctx = ctx;
    ed.options = kiv_kit_options(options);
    ed.fields = fields;
    ed.field_count = fields && field_count > 0 ? field_count : 0;
    ed.capacity = capacity;
    ed.max_depth = ed.options.max_depth >= 1 ? ed.options.max_depth : kQueryDefaultDepth;
    // Means that no edit is recorded; the zero left by the initializer would name the root.
    ed.pending_target = -1;
    ed.editable = !ed.options.read_only && !kiv_is_disabled(ctx);
    int32_t count = kiv_clampi(*node_count, 0, capacity);
    if (ed.editable) {
        ed.nodes = nodes;
        // An empty tree gets its root here, so the first editable call on one reports a change.
        if (count == 0) {
            memset(&nodes[0], 0, sizeof nodes[0]);
            count = 1;
            ed.changed = 1;
        }
    } else {
        // A copy, so that nothing the controls do reaches the caller.
        ed.nodes = (kiv_query_node*)kiv_arena_alloc(ctx, sizeof(kiv_query_node) * (size_t)(count > 0 ? count : 1));
        if (count > 0) memcpy(ed.nodes, nodes, sizeof(kiv_query_node) * (size_t)count);
        else memset(ed.nodes, 0, sizeof(kiv_query_node));
        if (count == 0) count = 1;
    }
    ed.count = count;
    // Node 0 is forced to be the root group whatever was stored there, since the walk starts from
    // it.
    ed.nodes[0].depth = 0;
    ed.nodes[0].is_group = 1;

    const uint32_t id = kiv_id_hash(ctx, label);
    const kiv_rect last = kiv_state_rect(ctx, id);
    // Uses the width of an earlier frame, as this one is not laid out yet. Without one the width
    // is 0 and the wide form is built; 519 px gives two lines, 520 px one.
    ed.compact = last.w > 0.0f && last.w < kQueryCompactWidth;
    kiv_id_push(ctx, label);
    const int32_t item =
        kiv_kit_box_open(ctx, id, {.width = ed.options.width.mode != KIV_SIZE_FIT ? ed.options.width : kiv_grow});
    kiv_query_group_ui(&ed, 0);
    kiv_item_parent_pop(ctx);
    kiv_id_pop(ctx);

    if (ed.editable) {
        // Runs after the tree is built, because moving nodes earlier would shift the indices held
        // by rows and groups. The count is then handed back to the caller.
        query_apply_pending(&ed);
        *node_count = ed.count;
    }
    kiv_kit_set_last(ctx, id, item);
    return ed.editable && ed.changed;
}

} // extern "C"
