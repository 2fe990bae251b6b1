// Dragging tree nodes: a press on a row waits until the pointer moves 4 px, then the
// selected nodes (none under a selected ancestor) go along with the pointer. Each frame
// the row under the pointer offers a place before, inside or after its node; a place
// in the dragged nodes' own subtrees, or one the caller vetoes, is refused. The drop
// is reported on release; the table never moves nodes itself.
#include "internal.h"
#include "core/input_internal.h"
#include "core/upcalls_internal.h" // kiv_scroll_state

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

// Compared with dx * dx + dy * dy, which spares a square root. The test is strict: a move of (4,
// 0) gives 16 and still waits, while (3, 3) gives 18 and starts the drag.
constexpr float kDragThreshold2 = 16.0f;       // squared px the pointer moves before a drag starts
constexpr float kDragHeader = 40.0f;           // px of the grid's header over its body
constexpr float kDragGhostPeriod = 0.28f;      // seconds of the ghost's fade
constexpr float kDragScrollZone = 28.0f;       // px at the body's edges that scroll
constexpr float kDragScrollSpeed = 900.0f;     // px a second at the very edge
constexpr double kDragHoverExpand = 0.6;       // seconds over a collapsed node before it opens
constexpr int32_t kDragGhostZ = 1900;
constexpr float kDragGhostDx = 14.0f, kDragGhostDy = 6.0f; // px from the pointer
constexpr float kDragGhostHeight = 30.0f;
constexpr float kDragGhostPad = 10.0f;
constexpr float kDragGhostGap = 8.0f;
constexpr float kDragGhostLabel = 220.0f;      // px the label takes at most
constexpr float kDragPillHeight = 20.0f;
constexpr float kDragPillPad = 7.0f;
constexpr float kDragPillRadius = 10.0f;
constexpr float kDragIconSize = 16.0f;

// The unsigned cast turns -1 into 4294967295, so one comparison rejects both negative links and
// indices past the end.
bool drag_valid(const kiv_tree_table_frame* f, int32_t n) { return (uint32_t)n < (uint32_t)f->count; }

// Capacity starts at 64 and doubles. The sum is done in 64 bits so it cannot wrap before the limit
// check, and a failed allocation aborts, so callers need not test for one.
void drag_push(kiv_ctx* ctx, kiv_tree_table_state* st, int32_t n) {
    if (st->drag_count >= st->drag_capacity) {
        const int64_t cap = st->drag_capacity > 0 ? 2 * (int64_t)st->drag_capacity : 64;
        if (cap > INT32_MAX || (uint64_t)cap > (uint64_t)SIZE_MAX / sizeof(int32_t)) kiv_mem_oom_abort();
        int32_t* grown = (int32_t*)kiv_mem_realloc(ctx, st->drag_list, (size_t)cap * sizeof(int32_t));
        if (!grown) kiv_mem_oom_abort();
        st->drag_list = grown;
        st->drag_capacity = (int32_t)cap;
    }
    st->drag_list[st->drag_count++] = n;
}

// Whether node n or one of its ancestors is dragged.
bool drag_within(const kiv_tree_table_frame* f, int32_t n) {
    // Needs f->dragged to be filled. The step limit allows a chain through every node and still
    // ends the walk if parent links form a loop.
    for (int64_t steps = 0; steps <= f->count && drag_valid(f, n); steps++) {
        if (f->dragged[n]) return true;
        n = f->nodes[n].parent;
    }
    return false;
}

// A drop_target of -1 is what the release code reads as "no place to drop", and an indicator_kind
// of 0 keeps the rows from drawing an indicator.
void drag_clear_target(kiv_tree_table_state* st) {
    st->drop_target = -1;
    st->drop_place = -1;
    st->indicator_kind = 0;
    st->indicator_row = -1;
    st->indicator_depth = 0;
}

// The place under the pointer at y (inside the body): target, place, indicator.
void drag_find_target(kiv_ctx* ctx, kiv_tree_table_frame* f, float y, float row0) {
    kiv_tree_table_state* st = f->state;
    const float rh = f->options.row_height;
    // row0 is the y of row 0 after scrolling. With row0 = 100, rows of 30 px and y = 175 this
    // gives 2.5, floored to row 2, and frac below becomes 0.5.
    const double fr = floor(((double)y - row0) / rh);
    if (fr < 0.0) return;
    int32_t target = -1, place = -1, kind = 0, row = -1, depth = 0;
    if (fr < (double)f->row_count) {
        const int32_t r = (int32_t)fr;
        const kiv_tree_row tr = f->rows[r];
        // A "Loading" row has no node, so it offers no place.
        if (tr.node < 0) return;
        const kiv_tree_node& n = f->nodes[tr.node];
        const float frac = (float)(((double)y - ((double)r * rh + row0)) / rh);
        const bool parent = kiv_tree_table_has_children(f, tr.node);
        row = r;
        depth = tr.depth;
        target = tr.node;
        // A parent's row splits into quarter, half, quarter for before, inside and below; a leaf's
        // row splits in the middle. With 32 px rows, a parent takes the first 8 px as before and
        // up to 24 px as inside.
        if (frac < (parent ? 0.25f : 0.5f)) {
            place = KIV_TREE_DROP_BEFORE;
            kind = 1;
        } else if (parent && frac <= 0.75f) {
            place = KIV_TREE_DROP_INSIDE;
            kind = 3;
        } else if ((n.flags & KIV_TREE_EXPANDED) && !(n.flags & KIV_TREE_LOADING) && drag_valid(f, n.first_child)) {
            // Below an open parent is above its first child.
            target = n.first_child;
            // The target becomes the child, but the indicator stays at the bottom of the parent's
            // row, one level deeper, since that is the gap the pointer is near.
            place = KIV_TREE_DROP_BEFORE;
            kind = 2;
            depth = tr.depth + 1;
        } else {
            place = KIV_TREE_DROP_AFTER;
            kind = 2;
        }
    } else {
        // Below the last row: after the last node of the top level.
        target = f->options.root;
        // Follows the siblings of the root to the last one; the step limit ends the walk if the
        // links loop.
        for (int32_t steps = 0; steps < f->count && drag_valid(f, f->nodes[target].next_sibling); steps++)
            target = f->nodes[target].next_sibling;
        place = KIV_TREE_DROP_AFTER;
        kind = 2;
        row = f->row_count - 1;
        depth = 0;
    }
    // The subtree test comes first, so can_drop is never asked about a place inside the dragged
    // nodes. State is written only after both tests, so a refusal leaves the target as the caller
    // cleared it.
    if (drag_within(f, target)) return;
    if (f->options.can_drop && !f->options.can_drop(f->options.user, target, place)) return;
    st->drop_target = target;
    st->drop_place = place;
    st->indicator_kind = kind;
    st->indicator_row = row;
    st->indicator_depth = depth;
    (void)ctx;
}

// Scrolls the grid while the pointer is near the body's top or bottom edge.
void drag_auto_scroll(kiv_ctx* ctx, const kiv_tree_table_frame* f, kiv_vec2 p, const kiv_rect& body) {
    // Only x is checked: a pointer above or below the body keeps scrolling, at full speed because
    // the factor is capped at 1.
    if (p.x < body.x || p.x > body.x + f->grid_width) return;
    // Distances to the top and bottom edges, negative outside the body. At t = 14 the factor is
    // (28 - 14) / 28 = 0.5, so the grid scrolls at 450 px a second.
    const float t = p.y - body.y, b = body.y + body.h - p.y;
    const float dt = kiv_ctx_dt(ctx);
    // In a body under 56 px high the two zones overlap, and t <= b then lets the nearer edge win.
    if (t < kDragScrollZone && t <= b)
        kiv_grid_scroll_by(ctx, f->id, -fminf(1.0f, (kDragScrollZone - t) / kDragScrollZone) * kDragScrollSpeed * dt);
    else if (b < kDragScrollZone)
        kiv_grid_scroll_by(ctx, f->id, fminf(1.0f, (kDragScrollZone - b) / kDragScrollZone) * kDragScrollSpeed * dt);
}

} // namespace

// Walks the tree in display order without recursion, using parent links to climb back and d to
// count levels below the root. A selected node is listed and its children are skipped. If A is
// selected with its child B, and C is not but its child D is, the list is A, D. Expansion is not
// tested, so selected nodes under collapsed parents are listed too.
void kiv_tree_table_drag_list(kiv_ctx* ctx, kiv_tree_table_frame* f) {
    kiv_tree_table_state* st = f->state;
    st->drag_count = 0;
    int32_t n = f->options.root, d = 0;
    for (int32_t steps = 0; steps < f->count && drag_valid(f, n); steps++) {
        const kiv_tree_node& node = f->nodes[n];
        if (node.flags & KIV_TREE_SELECTED) {
            drag_push(ctx, st, n);
        } else if (drag_valid(f, node.first_child)) {
            n = node.first_child;
            d++;
            continue;
        }
        // Climbs until some ancestor has a next sibling; running out of siblings at d == 0 means
        // the whole top level is done.
        while (!drag_valid(f, f->nodes[n].next_sibling)) {
            if (d == 0) return;
            n = f->nodes[n].parent;
            if (!drag_valid(f, n)) return;
            d--;
        }
        n = f->nodes[n].next_sibling;
    }
}

// Runs the gesture once a frame: pending press, start, target, then drop or hover. It returns true
// only when it has just expanded a hovered node.
bool kiv_tree_table_drag(kiv_ctx* ctx, kiv_tree_table_frame* f) {
    kiv_tree_table_state* st = f->state;
    // If a frame was skipped, the press or drag is dropped rather than resumed, as the release may
    // have come in between.
    const bool ran_before = st->drag_frame + 1 == ctx->frame;
    st->drag_frame = ctx->frame;
    if (!ran_before || ctx->disabled_levels > 0) {
        st->indicator_kind = 0;
        st->press_pending = st->dragging = 0;
        return false;
    }
    const kiv_input_state& in = ctx->input;
    const bool released = in.button_released[0] != 0;
    // On release the place is taken from where the button came up, not from where the pointer is
    // now.
    const kiv_vec2 p = released ? in.release_pos : kiv_input_pointer(ctx);
    const bool up = released || !in.button_down[0];

    // Without a known rect for the grid, a drag can neither start nor find a target.
    const bool known = kiv_state_rect_valid(ctx, f->id) != 0;
    kiv_rect grid = {0, 0, 0, 0}, body = {0, 0, 0, 0};
    float row0 = 0.0f;
    if (known) {
        grid = kiv_state_rect(ctx, f->id);
        const kiv_scroll_state* s = kiv_kit_state_find<kiv_scroll_state>(ctx, f->id ^ kiv_salt_data_grid_scroll);
        body = {grid.x, grid.y + kDragHeader, grid.w, fmaxf(0.0f, grid.h - kDragHeader)};
        // With the body at y = 140 and an offset of 90, row 0 lies at 50, above the visible body.
        row0 = body.y - (s ? s->offset_y : 0.0f);
    }

    if (st->press_pending) {
        const float dx = p.x - st->press_x, dy = p.y - st->press_y;
        // The node count may have shrunk since kiv_tree_table_row stored the press.
        if (!drag_valid(f, st->pressed_node)) {
            st->press_pending = 0;
        } else if (known && dx * dx + dy * dy > kDragThreshold2) {
            // Movement is tested before the button, so a fast press, move and release still starts
            // a drag, and can drop in this same call.
            st->press_pending = 0;
            const int32_t n = st->pressed_node;
            // Dragging an unselected row makes it the whole selection; dragging a selected one
            // takes the full selection along.
            if (!(f->nodes[n].flags & KIV_TREE_SELECTED)) {
                for (int32_t i = 0; i < f->count; i++) f->nodes[i].flags &= ~(uint32_t)KIV_TREE_SELECTED;
                f->nodes[n].flags |= KIV_TREE_SELECTED;
                st->anchor = n;
                f->result.selection_changed = 1;
            }
            st->current = n;
            kiv_tree_table_drag_list(ctx, f);
            st->drag_icon[0] = 0;
            st->hover_node = -1;
            drag_clear_target(st);
            st->dragging = st->drag_count > 0 ? 1 : 0;
            kiv_kit_focus_take(ctx, f->id);
        } else if (up) {
            st->press_pending = 0;
        }
    }
    if (!st->dragging) {
        kiv_anim_spring(ctx, &st->ghost_fade, 0.0f, kDragGhostPeriod, 0.0f);
        return false;
    }
    kiv_anim_spring(ctx, &st->ghost_fade, 1.0f, kDragGhostPeriod, 0.0f);
    // The list is rebuilt each frame because the nodes or their flags may change during the drag.
    // The old first entry is kept to notice when the ghost's icon belongs to another node;
    // kiv_tree_table_name then fills it again.
    const int32_t first = st->drag_count > 0 ? st->drag_list[0] : -1;
    kiv_tree_table_drag_list(ctx, f);
    if (st->drag_count == 0) {
        st->dragging = 0;
        return false;
    }
    if (st->drag_list[0] != first) st->drag_icon[0] = 0;
    kiv_kit_active_take(ctx, f->id ^ kiv_salt_tree_table_drag);
    if (kiv_kit_key_take(ctx, KIV_KEY_ESCAPE) > 0) {
        st->dragging = 0;
        drag_clear_target(st);
        return false;
    }

    // Marks must be set before drag_find_target, which reads them through drag_within. The rows
    // also use them to fade dragged subtrees, so they are set even when the grid's rect is
    // unknown.
    f->dragged = (uint8_t*)kiv_frame_alloc(ctx, (uint64_t)f->count + 1);
    memset(f->dragged, 0, (size_t)f->count + 1);
    for (int32_t i = 0; i < st->drag_count; i++) f->dragged[st->drag_list[i]] = 1;
    if (!known) return false;
    f->grid_width = grid.w;
    // Cleared every frame, so a refused place or a pointer outside the body leaves no old target
    // to drop on.
    drag_clear_target(st);
    if (p.x >= body.x && p.x < body.x + body.w && p.y >= body.y && p.y < body.y + body.h && f->row_count > 0)
        drag_find_target(ctx, f, p.y, row0);

    if (up) {
        if (st->drop_target >= 0) {
            // Copied to frame memory because drag_list is refilled by later calls.
            f->result.dropped = (int32_t*)kiv_frame_alloc(ctx, sizeof(int32_t) * (uint64_t)st->drag_count);
            memcpy(f->result.dropped, st->drag_list, sizeof(int32_t) * (size_t)st->drag_count);
            f->result.dropped_count = st->drag_count;
            f->result.drop_target = st->drop_target;
            f->result.drop_place = st->drop_place;
        }
        st->dragging = 0;
        drag_clear_target(st);
        return false;
    }

    // Keeps frames coming while the pointer rests, which edge scrolling and the hover timer depend
    // on.
    kiv_ctx_request_frame(ctx);
    kiv_kit_cursor(ctx, 0, false, true, st->drop_target >= 0 ? KIV_CURSOR_SIZE_ALL : KIV_CURSOR_NOT_ALLOWED);
    drag_auto_scroll(ctx, f, p, body);

    const double now = kiv_ctx_time(ctx);
    if (st->drop_target >= 0 && st->drop_place == KIV_TREE_DROP_INSIDE &&
        !(f->nodes[st->drop_target].flags & KIV_TREE_EXPANDED)) {
        // Moving to another collapsed node restarts the 0.6 s wait. Once the node is open, the
        // expanded test above fails and the timer resets.
        if (st->hover_node != st->drop_target) {
            st->hover_node = st->drop_target;
            st->hover_time = now;
        } else if (now - st->hover_time >= kDragHoverExpand) {
            kiv_tree_table_expand(ctx, f, st->drop_target);
            return true;
        }
    } else {
        st->hover_node = -1;
        st->hover_time = now;
    }
    return false;
}

void kiv_tree_table_drag_indicator(kiv_ctx* ctx, const kiv_tree_table_frame* f) {
    const kiv_tree_table_state* st = f->state;
    const kiv_color accent = kiv_palette_get(ctx, KIV_PAL_ACCENT);
    // The box's tints scale the accent's own alpha: at 255, the fill gets 31 and the border 140.
    const float alpha = (float)(accent >> 24);
    const float rh = f->options.row_height;
    if (st->indicator_kind == 3) {
        const int32_t box =
            kiv_item_push_overlay_anon(ctx, 2.0f, 1.0f, fmaxf(0.0f, f->grid_width - 4.0f), rh - 2.0f);
        kiv_kit_box_apply(ctx, box,
                          {.width = kiv_fixed(fmaxf(0.0f, f->grid_width - 4.0f)),
                           .height = kiv_fixed(rh - 2.0f),
                           .fill = (accent & 0x00ffffffu) | ((kiv_color)lroundf(0.12f * alpha) << 24),
                           .border = 1.0f,
                           .border_color = (accent & 0x00ffffffu) | ((kiv_color)lroundf(0.55f * alpha) << 24),
                           .radius = 6.0f});
        return;
    }
    const float x = kiv_tree_table_indent(f, st->indicator_depth, 20.0f) + 22.0f;
    // Kind 1 draws at the row's top; kind 2 starts 2 px above its bottom, so the 2 px line stays
    // within the row.
    const float y = st->indicator_kind == 1 ? 0.0f : rh - 2.0f;
    const float w = fmaxf(0.0f, f->grid_width - x - 12.0f);
    const int32_t line = kiv_item_push_overlay_anon(ctx, x, y, w, 2.0f);
    kiv_kit_box_apply(ctx, line, {.width = kiv_fixed(w), .height = kiv_fixed(2.0f), .fill = accent, .radius = 1.0f});
}

void kiv_tree_table_drag_ghost(kiv_ctx* ctx, const kiv_tree_table_frame* f) {
    const kiv_tree_table_state* st = f->state;
    if (!st->dragging || st->drag_count == 0) return;
    const int32_t first = st->drag_list[0];
    const char* label = f->options.label_fn ? f->options.label_fn(f->options.user, first) : nullptr;
    const float fade = st->ghost_fade.position;
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const kiv_vec2 p = kiv_input_pointer(ctx);

    const int32_t layer =
        kiv_item_push_layer(ctx, f->id ^ kiv_salt_tree_table_drag, kDragGhostZ, 0, KIV_ATTACH_ABSOLUTE, 0.0f);
    kiv_item* it = kiv_kit_box_apply(
        ctx, layer,
        {.dir = KIV_ROW,
         .align = KIV_ALIGN_CENTER,
         .gap = kDragGhostGap,
         .pad = kiv_pad_xy(kDragGhostPad, 0.0f),
         .height = kiv_fixed(kDragGhostHeight),
         .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED),
         .border = 1.0f,
         .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
         .radius = fmaxf(6.0f, m.radius_panel - 6.0f),
         .opacity = kiv_clampf(fade, 0.001f, 1.0f) * 0.96f});
    it->pos_x = p.x + kDragGhostDx;
    it->pos_y = p.y + kDragGhostDy;
    it->elevation = 3;
    it->elevation_strength = fade;
    if (st->drag_icon[0]) kiv_icon_glyph(ctx, st->drag_icon, kDragIconSize, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY));
    if (label) {
        // Text from "##" on is not shown: "Notes##7" appears as "Notes".
        const char* cut = strstr(label, "##");
        const int32_t t = kiv_kit_text(ctx, label,
                                       {.size = kiv_text_scaled(ctx, m.text_body),
                                        .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                        .line_height = 1.3f},
                                       cut ? (int32_t)(cut - label) : -1);
        kiv_item_at(ctx, t)->max_width = kDragGhostLabel;
    }
    // The count appears for several nodes, and also for a single one without a label, so that the
    // ghost is not left empty.
    if (!label || st->drag_count > 1) {
        char count[16];
        snprintf(count, sizeof count, "%d", st->drag_count);
        kiv_kit_box_open(ctx, 0,
                         {.dir = KIV_ROW,
                          .align = KIV_ALIGN_CENTER,
                          .pad = kiv_pad_xy(kDragPillPad, 0.0f),
                          .height = kiv_fixed(kDragPillHeight),
                          .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED),
                          .radius = kDragPillRadius});
        kiv_kit_text(ctx, count,
                     {.font = KIV_FONT_MEDIUM,
                      .size = kiv_text_scaled(ctx, m.text_sm),
                      .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY)});
        // The pill must be closed before the layer that holds it.
        kiv_item_parent_pop(ctx);
    }
    kiv_item_layer_end(ctx);
}
