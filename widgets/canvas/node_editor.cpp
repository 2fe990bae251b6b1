// The node editor's canvas: the frame's open and close, the persistent state with its
// two alternating halves of declarations and their lookups, the keys, panning, the
// marquee, minimap navigation, presses on empty canvas, and the three event queries.
#include "widgets/canvas/internal.h"

#include <math.h>

namespace {

constexpr uint32_t kSlotId = kiv_id_node_editor_frame; // the open editor's frame record
constexpr float kDefaultHeight = 440.0f;
constexpr float kArrowStep = 10.0f; // canvas units a press; 1 with Shift
constexpr float kPad = 12.0f;
constexpr float kGap = 8.0f;
constexpr float kBackgroundMix = 0.45f; // dark theme: background toward surface

// One record shared by every editor of the context, since its key is a constant and not an
// editor's id. It names the open editor and the one that ended last, which is how calls without an
// editor argument find their state.
kiv_node_editor_slot* slot(kiv_ctx* ctx) {
    return kiv_kit_state_of<kiv_node_editor_slot>(ctx, kSlotId);
}

// Adapter with an untyped state pointer, so the overlay can hand the selection test to the minimap
// drawing as a callback; the pointer must be a kiv_node_editor_state.
bool node_selected_of(kiv_ctx* ctx, void* state, uint32_t node) {
    return kiv_node_selected(ctx, (kiv_node_editor_state*)state, node);
}

// ---- The id index -------------------------------------------------------------------

uint32_t index_hash(uint32_t id) { return kiv_id_mix_u32(0x9E3779B9u, id); }

// Builds all lookups of one half from its declared lists. End calls it once the declarations are
// complete, and the next frame's begin reads the result as the previous half. Entries pushed after
// this call are not found until it runs again.
void build_half_index(kiv_ctx* ctx, uint32_t editor, kiv_node_half* h) {
    kiv_node_index_clear(ctx, &h->node_at, h->nodes.count);
    kiv_node_index_clear(ctx, &h->pin_at, h->pins.count);
    // Nodes and pins share this table, so it is sized for both together. The stored value is a
    // kind and not a position: 0 for a node's item, 1 for a pin's. Begin relies on that 0 to
    // decide who has the keyboard.
    kiv_node_index_clear(ctx, &h->item_at, h->nodes.count + h->pins.count);
    kiv_node_index_clear(ctx, &h->link_at, h->links.count);
    kiv_node_index_clear(ctx, &h->link_by_output, h->links.count);
    kiv_node_index_clear(ctx, &h->link_by_input, h->links.count);
    for (int32_t i = 0; i < h->nodes.count; i++) {
        kiv_node_index_add(&h->node_at, h->nodes.data[i].id, i);
        kiv_node_index_add(&h->item_at, kiv_node_item_id(editor, h->nodes.data[i].id), 0);
    }
    for (int32_t i = 0; i < h->pins.count; i++) {
        kiv_node_index_add(&h->pin_at, h->pins.data[i].id, i);
        kiv_node_index_add(&h->item_at, kiv_node_pin_item_id(editor, h->pins.data[i].id), 1);
    }
    // One entry per link, -1 meaning that no later link enters the same pin. Refilled in full,
    // because the loop below writes only to links that have a successor.
    h->next_by_input.count = 0;
    for (int32_t i = 0; i < h->links.count; i++) *kiv_vec_push(ctx, &h->next_by_input) = -1;
    // Chains of links entering one pin, in declaration order: walk backwards so each
    // link points at the next one after it.
    for (int32_t i = h->links.count - 1; i >= 0; i--) {
        const kiv_node_link_entry& l = h->links.data[i];
        uint32_t mask = (uint32_t)h->link_by_input.capacity - 1;
        // Probes by hand instead of calling kiv_node_index_add, which would keep the first
        // position added. Here the newest one must become the head. With links 0 and 2 entering
        // the same pin, i = 2 fills the slot with first 2; i = 0 then sets next_by_input[0] = 2
        // and makes first 0 with count 2, so the chain reads 0, 2, -1.
        for (uint32_t k = index_hash(l.input) & mask;; k = (k + 1) & mask) {
            kiv_node_index_slot& s = h->link_by_input.slots[k];
            if (s.first < 0) {
                s = kiv_node_index_slot{l.input, i, 1};
                break;
            }
            if (s.key == l.input) {
                h->next_by_input.data[i] = s.first;
                s.first = i;
                s.count++;
                break;
            }
        }
    }
    for (int32_t i = 0; i < h->links.count; i++) {
        kiv_node_index_add(&h->link_at, h->links.data[i].id, i);
        kiv_node_index_add(&h->link_by_output, h->links.data[i].output, i);
    }
    h->indexed = 1;
}

// Must cover every vector and index a half owns, as kiv_node_editor_state_free relies on it for
// both halves.
void free_half(kiv_ctx* ctx, kiv_node_half* h) {
    kiv_vec_free(ctx, &h->nodes);
    kiv_vec_free(ctx, &h->pins);
    kiv_vec_free(ctx, &h->links);
    kiv_vec_free(ctx, &h->next_by_input);
    kiv_node_index_free(ctx, &h->node_at);
    kiv_node_index_free(ctx, &h->pin_at);
    kiv_node_index_free(ctx, &h->item_at);
    kiv_node_index_free(ctx, &h->link_at);
    kiv_node_index_free(ctx, &h->link_by_output);
    kiv_node_index_free(ctx, &h->link_by_input);
}

// ---- Selection ------------------------------------------------------------------------

void select_only(kiv_node_editor_state* st, kiv_ctx* ctx, uint32_t node) {
    st->selection.count = 0;
    kiv_canvas_id_push(ctx, &st->selection, node);
    kiv_node_selection_changed(st);
}

kiv_vec2 pointer(const kiv_ctx* ctx) { return kiv_input_pointer(ctx); }

// Delete or Backspace: the selected nodes of the last frame, every link touching them
// and the selected link, each reported once.
void delete_selection(kiv_ctx* ctx, kiv_node_editor_state* st, kiv_node_half* prev) {
    // The selection may hold ids the last frame did not declare; those are dropped here, so the
    // caller is told only of nodes it had. Begin has already emptied deleted_nodes, so the list
    // holds this deletion alone.
    for (int32_t i = 0; i < st->selection.count; i++) {
        uint32_t node = st->selection.data[i];
        if (kiv_node_index_find(&prev->node_at, node, nullptr) >= 0) kiv_canvas_id_push(ctx, &st->deleted_nodes, node);
    }
    if (st->deleted_nodes.count > 0) {
        // The deleted nodes as a set, so each link is checked in one probe a pin.
        kiv_node_index gone{};
        kiv_node_index_clear(ctx, &gone, st->deleted_nodes.count);
        for (int32_t i = 0; i < st->deleted_nodes.count; i++) kiv_node_index_add(&gone, st->deleted_nodes.data[i], i);
        // A link stores pins, not nodes, so each end goes from pin to owning node to the set. A
        // pin that was not declared counts as not deleted.
        auto node_gone = [&](uint32_t pin) {
            int32_t at = kiv_node_index_find(&prev->pin_at, pin, nullptr);
            return at >= 0 && kiv_node_index_find(&gone, prev->pins.data[at].node, nullptr) >= 0;
        };
        for (int32_t i = 0; i < prev->links.count; i++) {
            const kiv_node_link_entry& l = prev->links.data[i];
            if (!node_gone(l.output) && !node_gone(l.input)) continue;
            // A link id declared twice is still reported once.
            int32_t first = kiv_node_index_find(&prev->link_at, l.id, nullptr);
            if (first == i || first < 0) kiv_canvas_id_push(ctx, &st->deleted_links, l.id);
        }
        // The set is local and its slots come from kiv_mem_alloc, so nothing else would release
        // them.
        kiv_node_index_free(ctx, &gone);
    }
    // The selected link may also touch a deleted node and be in the list by now, hence the push
    // that checks for duplicates.
    if (st->link_selected) kiv_node_push_once(ctx, &st->deleted_links, st->selected_link);
    st->selection.count = 0;
    kiv_node_selection_changed(st);
    st->link_selected = 0;
}

// The keys of an editor that has the keyboard.
void editor_keys(kiv_ctx* ctx, kiv_node_editor_frame* f, kiv_node_half* prev) {
    kiv_node_editor_state* st = f->state;
    // Both counts are taken before the test, so neither key is left for another widget. Several
    // presses in one frame still delete just once.
    int32_t deletes = kiv_kit_key_take(ctx, KIV_KEY_DELETE) + kiv_kit_key_take(ctx, KIV_KEY_BACKSPACE);
    if (deletes > 0) delete_selection(ctx, st, prev);
    bool ctrl = (kiv_input_mods(ctx) & KIV_MOD_CTRL) != 0;
    if (ctrl && kiv_kit_key_take(ctx, KIV_KEY_A) > 0) {
        st->selection.count = 0;
        // A node id declared twice enters the selection once. The duplicate check scans the list,
        // so the cost grows with the square of the node count.
        for (int32_t i = 0; i < prev->nodes.count; i++) kiv_node_push_once(ctx, &st->selection, prev->nodes.data[i].id);
        kiv_node_selection_changed(st);
    }
    // Escape first cancels a marquee or a link drag and leaves the selection alone; it takes
    // another press, or no such gesture, to clear the selection.
    if (kiv_kit_key_take(ctx, KIV_KEY_ESCAPE) > 0) {
        if (st->mode == KIV_NODE_MARQUEE || st->mode == KIV_NODE_LINKING) {
            st->mode = KIV_NODE_IDLE;
            st->picking_up = 0;
        } else {
            st->selection.count = 0;
            kiv_node_selection_changed(st);
            st->link_selected = 0;
        }
    }
    // Arrow keys are taken only when there is something to move, so otherwise they stay available
    // to the view keys below. Two presses of Right and one of Left give 10 * (2 - 1) = 10 units,
    // or 1 with Shift.
    if (st->selection.count > 0) {
        float step = (kiv_input_mods(ctx) & KIV_MOD_SHIFT) ? 1.0f : kArrowStep;
        st->move[0] += step * (float)(kiv_kit_key_take(ctx, KIV_KEY_RIGHT) - kiv_kit_key_take(ctx, KIV_KEY_LEFT));
        st->move[1] += step * (float)(kiv_kit_key_take(ctx, KIV_KEY_DOWN) - kiv_kit_key_take(ctx, KIV_KEY_UP));
    }
    // Only a request is stored: begin performs the fit right after the keys if the canvas
    // rectangle is known, else in a later frame.
    if (kiv_canvas_view_keys(ctx, &f->canvas)) st->fit_requested = 1;
}

// The mode step: what a held button does this frame.
void mode_step(kiv_ctx* ctx, kiv_node_editor_frame* f, kiv_node_half* prev) {
    kiv_node_editor_state* st = f->state;
    kiv_vec2 p = pointer(ctx);
    bool left = kiv_input_button_down(ctx, 0) != 0;
    switch (st->mode) {
    case KIV_NODE_PANNING:
    case KIV_NODE_PRESSED:
    case KIV_NODE_DRAGGING:
    case KIV_NODE_MARQUEE_PRESSED:
    case KIV_NODE_MARQUEE: {
        // The gesture code shared by the canvas widgets works on this editor's fields through
        // pointers. It can therefore edit the selection itself, and its return value is the only
        // sign that the selection lookup must be rebuilt.
        const kiv_canvas_gesture g = {&st->mode, st->press, st->last,          st->move,
                                      st->marquee, &st->selection, &st->start_selection};
        int32_t step = kiv_canvas_gesture_step(ctx, &f->canvas, g, f->id, prev->nodes.data, prev->nodes.count);
        // A plain click on one of several selected nodes narrows the selection only
        // now, so the press could still have dragged them all.
        if (step == KIV_STEP_CLICKED && !st->press_modifier && st->pressed_was_selected)
            select_only(st, ctx, st->pressed_node);
        if (step == KIV_STEP_SELECTION) kiv_node_selection_changed(st);
        break;
    }
    case KIV_NODE_LINKING: kiv_node_link_drag_step(ctx, f); break;
    case KIV_NODE_MINIMAP:
        if (left) {
            kiv_canvas_minimap_navigate(&f->canvas, &st->minimap, p.x, p.y);
            // Claimed again in each frame the button is held, under the minimap's own id and not
            // the editor's.
            kiv_kit_active_take(ctx, f->id ^ kiv_salt_node_editor_minimap);
        } else {
            st->mode = KIV_NODE_IDLE;
        }
        break;
    default: break;
    }
}

// A left press on the minimap or on the empty canvas.
void editor_press(kiv_ctx* ctx, kiv_node_editor_frame* f, kiv_node_half* prev) {
    kiv_node_editor_state* st = f->state;
    if (f->press_taken || st->mode != KIV_NODE_IDLE || !kiv_input_button_pressed(ctx, 0)) return;
    kiv_vec2 p = pointer(ctx);
    if (ctx->hot_id == (f->id ^ kiv_salt_node_editor_minimap)) {
        st->mode = KIV_NODE_MINIMAP;
        f->press_taken = 1;
        return;
    }
    // Any other hot id, such as a node's or a pin's, is not a press on the canvas, so it is left
    // untaken here.
    if (ctx->hot_id != f->id) return;
    f->press_taken = 1;
    bool mod = kiv_canvas_adding(ctx);
    // Links have no items of their own; they are found by geometry on last frame's lists, and only
    // when the canvas itself is hot.
    int32_t hit = kiv_node_link_hit(f, prev, p.x, p.y);
    if (hit >= 0) {
        st->selected_link = prev->links.data[hit].id;
        st->link_selected = 1;
        // With the modifier the node selection survives next to the selected link, so one Delete
        // can remove both. The return below also keeps a press on a link from starting a marquee.
        if (!mod) {
            st->selection.count = 0;
            kiv_node_selection_changed(st);
        }
        return;
    }
    st->link_selected = 0;
    // start_selection is what the marquee starts from: a copy of the selection when adding, empty
    // otherwise. It is a copy because the selection itself changes while the marquee moves.
    st->start_selection.count = 0;
    if (mod) {
        for (int32_t i = 0; i < st->selection.count; i++)
            kiv_canvas_id_push(ctx, &st->start_selection, st->selection.data[i]);
    } else {
        st->selection.count = 0;
        kiv_node_selection_changed(st);
    }
    kiv_vec2 c = kiv_canvas_point(f->canvas, p);
    // The marquee starts with both corners on one point, in canvas units, while press and last
    // below stay in screen units.
    st->marquee[0] = st->marquee[2] = c.x;
    st->marquee[1] = st->marquee[3] = c.y;
    st->press[0] = st->last[0] = p.x;
    st->press[1] = st->last[1] = p.y;
    // Only a pressed state so far; nothing is drawn until the mode becomes KIV_NODE_MARQUEE.
    st->mode = KIV_NODE_MARQUEE_PRESSED;
}

} // namespace

// ---- Shared helpers ---------------------------------------------------------------------

void kiv_node_index_clear(kiv_ctx* ctx, kiv_node_index* index, int32_t count) {
    int64_t want = 16;
    while (want < 2 * (int64_t)count) want *= 2;
    // Slot counts are held in int32_t and the next power of two after 2^30 no longer fits, so more
    // than 2^29 ids abort here.
    if (want > INT32_MAX) kiv_mem_oom_abort();
    if (index->capacity < want) {
        // The old slots can be released before allocating because their contents are discarded
        // anyway. A table never shrinks here, which spares later frames the allocation.
        kiv_mem_free(ctx, index->slots);
        index->slots = (kiv_node_index_slot*)kiv_mem_alloc(ctx, (uint64_t)want * sizeof(kiv_node_index_slot));
        if (!index->slots) kiv_mem_oom_abort();
        index->capacity = (int32_t)want;
    }
    // A negative first alone marks a slot as empty; stale keys and counts behind it are never
    // read. The loop runs over the whole capacity, since an earlier, larger frame may have used
    // any slot.
    for (int32_t i = 0; i < index->capacity; i++) index->slots[i].first = -1;
}

// Linear probing. A repeated id keeps the position of its first entry and only raises the count,
// so lookups yield the earliest declaration. The table must have been sized by
// kiv_node_index_clear.
void kiv_node_index_add(kiv_node_index* index, uint32_t id, int32_t at) {
    uint32_t mask = (uint32_t)index->capacity - 1;
    for (uint32_t i = index_hash(id) & mask;; i = (i + 1) & mask) {
        kiv_node_index_slot& s = index->slots[i];
        if (s.first < 0) {
            s = kiv_node_index_slot{id, at, 1};
            return;
        }
        if (s.key == id) {
            s.count++;
            return;
        }
    }
}

void kiv_node_index_free(kiv_ctx* ctx, kiv_node_index* index) {
    kiv_mem_free(ctx, index->slots);
    // Back to the unallocated state, in which a lookup returns -1 and a later clear allocates
    // anew.
    index->slots = nullptr;
    index->capacity = 0;
}

// Returns the position stored first for the id, or -1; `count`, if given, receives how often the
// id was added and is 0 on a miss. A table that was never allocated counts as empty.
int32_t kiv_node_index_find(const kiv_node_index* index, uint32_t id, int32_t* count) {
    if (count) *count = 0;
    if (!index->slots) return -1;
    uint32_t mask = (uint32_t)index->capacity - 1;
    for (uint32_t i = index_hash(id) & mask;; i = (i + 1) & mask) {
        const kiv_node_index_slot& s = index->slots[i];
        if (s.first < 0) return -1;
        if (s.key == id) {
            if (count) *count = s.count;
            return s.first;
        }
    }
}

// Must follow every edit of the selection list; without it kiv_node_selected keeps answering from
// the old lookup.
void kiv_node_selection_changed(kiv_node_editor_state* st) { st->selection_dirty = 1; }

// Rebuilds the lookup on the first question after a change, so many edits in one frame cost one
// rebuild and each further question costs a single probe sequence.
bool kiv_node_selected(kiv_ctx* ctx, kiv_node_editor_state* st, uint32_t node) {
    if (st->selection_dirty || !st->selected_at.slots) {
        kiv_node_index_clear(ctx, &st->selected_at, st->selection.count);
        for (int32_t i = 0; i < st->selection.count; i++) kiv_node_index_add(&st->selected_at, st->selection.data[i], i);
        st->selection_dirty = 0;
    }
    return kiv_node_index_find(&st->selected_at, node, nullptr) >= 0;
}

void kiv_node_push_once(kiv_ctx* ctx, kiv_canvas_ids* list, uint32_t id) {
    if (!kiv_canvas_ids_contain(list, id)) kiv_canvas_id_push(ctx, list, id);
}

// The half that is not being declared into, that is, last frame's lists. It is normally indexed by
// end; if it is not, as when the editor has never been ended, the lookups are built here on
// demand.
kiv_node_half* kiv_node_editor_previous(kiv_ctx* ctx, kiv_node_editor_state* st) {
    kiv_node_half* h = &st->half[st->current ^ 1];
    if (!h->indexed) {
        const kiv_node_editor_frame* open = kiv_node_editor_current(ctx);
        // Item ids depend on the editor's id. Begin asks for this half before its editor counts as
        // open, so it stores last_id first and that is used instead.
        uint32_t editor = open ? open->id : slot(ctx)->last_id;
        build_half_index(ctx, editor, h);
    }
    return h;
}

// The editor's id is part of the mix, so one node number used in two editors gives two item ids.
// item_at stores these, which lets begin tell whether the hot or focused item is one of its own.
uint32_t kiv_node_item_id(uint32_t editor, uint32_t node) {
    return kiv_canvas_id_mix(node, editor ^ kiv_salt_canvas_node_basis);
}

uint32_t kiv_node_pin_item_id(uint32_t editor, uint32_t pin) {
    return kiv_canvas_id_mix(pin, editor ^ kiv_salt_canvas_pin_basis);
}

// Registered with the state in begin and query_state. It releases what the block owns, not the
// block itself; a new vector or index in the state has to be added here.
void kiv_node_editor_state_free(kiv_ctx* ctx, void* block) {
    kiv_node_editor_state* st = (kiv_node_editor_state*)block;
    for (kiv_node_half& h : st->half) free_half(ctx, &h);
    kiv_vec_free(ctx, &st->pin_rows);
    kiv_vec_free(ctx, &st->selection);
    kiv_vec_free(ctx, &st->start_selection);
    kiv_vec_free(ctx, &st->created);
    kiv_vec_free(ctx, &st->deleted_links);
    kiv_vec_free(ctx, &st->deleted_nodes);
    kiv_node_index_free(ctx, &st->selected_at);
}

// Null if no editor is open. An open mark from an earlier frame means its end was never called;
// dropping it keeps that stale record from being used and from making every later begin fail.
kiv_node_editor_frame* kiv_node_editor_current(kiv_ctx* ctx) {
    kiv_node_editor_slot* s = slot(ctx);
    if (s->open && s->open_frame != kiv_ctx_frame_number(ctx)) s->open = nullptr;
    return s->open;
}

// ---- Begin and end --------------------------------------------------------------------------

extern "C" int kiv_node_editor_begin(kiv_ctx* ctx, const char* label, kiv_canvas_view* view,
                                     const kiv_node_editor_options* options) {
    // Editors do not nest: a begin inside an open editor returns 0. End must be called only after
    // a begin that returned 1, as after a refused inner begin it would close the outer editor.
    if (!ctx || !view || kiv_node_editor_current(ctx)) return 0;
    kiv_node_editor_options o = kiv_kit_options(options);
    if (!label) label = "node-editor";

    kiv_node_editor_frame* f = kiv_frame_record<kiv_node_editor_frame>(ctx);
    f->id = kiv_id_hash(ctx, label);
    f->frame = kiv_ctx_frame_number(ctx);
    f->disabled = kiv_is_disabled(ctx) ? 1 : 0;
    float min_zoom, max_zoom;
    kiv_canvas_zoom_limits(KIV_CANVAS_NODE_EDITOR, o.min_zoom, o.max_zoom, &min_zoom, &max_zoom);
    f->grid = o.no_grid ? 0 : 1;
    f->minimap = o.minimap ? 1 : 0;
    f->item = -1;
    f->node_item = -1;
    f->content_item = -1;

    kiv_node_editor_state* st = kiv_kit_state_owned<kiv_node_editor_state>(ctx, f->id, kiv_node_editor_state_free);
    f->state = st;
    // Swaps the halves: last frame's declarations become the previous half and the older one is
    // emptied for this frame. All input below is judged against the previous half, because this
    // frame's nodes are declared only after begin returns.
    st->current ^= 1;
    kiv_node_half* cur = &st->half[st->current];
    cur->nodes.count = cur->pins.count = cur->links.count = 0;
    cur->indexed = 0;
    st->move[0] = st->move[1] = 0.0f;
    st->pin_rows.count = 0;
    // Events live until the same editor begins again, so the caller has to read them in the frame
    // that reports them. The read positions restart along with the lists.
    st->created.count = st->deleted_links.count = st->deleted_nodes.count = 0;
    st->cursors[0] = st->cursors[1] = st->cursors[2] = 0;

    // The slot names this editor while its lookups are built.
    kiv_node_editor_slot* s = slot(ctx);
    // Has to come before the call below, which may build item ids from last_id.
    s->last_id = f->id;
    kiv_node_half* prev = kiv_node_editor_previous(ctx, st);

    kiv_canvas_frame_begin(ctx, &f->canvas, view, f->id, min_zoom, max_zoom);
    const uint32_t minimap_id = f->id ^ kiv_salt_node_editor_minimap;
    kiv_interaction in, map_in;
    kiv_input_interact_ex(&in, ctx, f->id, KIV_INTERACT_FOCUSABLE | KIV_INTERACT_RELEASE_ONLY);
    kiv_input_interact_ex(&map_in, ctx, minimap_id, KIV_INTERACT_RELEASE_ONLY | KIV_INTERACT_KEEP_FOCUS);
    // The pointer counts as over the editor when it is on the canvas, on the minimap, or on any
    // node or pin declared last frame.
    bool over = ctx->hot_id == f->id || ctx->hot_id == minimap_id ||
                (ctx->hot_id != 0 && kiv_node_index_find(&prev->item_at, ctx->hot_id, nullptr) >= 0);
    int32_t focus_at = ctx->focus_id ? kiv_node_index_find(&prev->item_at, ctx->focus_id, nullptr) : -1;
    // Only a node's item (first 0), not a pin's, gives the editor the keyboard.
    bool keyboard = ctx->focus_id == f->id || focus_at == 0;
    f->focus_visible = in.focused && ctx->focus_visible ? 1 : 0;
    bool typing = ctx->text_input_wanted != 0;

    // Disabling ends a gesture at once, so none resumes when the editor is enabled again. Wheel,
    // keys and presses are skipped as well.
    if (f->disabled) {
        st->mode = KIV_NODE_IDLE;
        st->target_found = 0;
        st->picking_up = 0;
    } else {
        kiv_canvas_wheel(ctx, &f->canvas, f->id ^ kiv_salt_node_editor_wheel);
        if (keyboard && !typing) editor_keys(ctx, f, prev);
    }
    // Comes after the keys, so a fit they request takes effect in this frame. While the rectangle
    // is unknown the request stays pending.
    if (f->canvas.rect_known && st->fit_requested) {
        st->fit_requested = 0;
        kiv_canvas_fit(&f->canvas, prev->nodes.data, prev->nodes.count);
    }
    kiv_vec2 p = pointer(ctx);
    const float* r = f->canvas.rect;
    // Left and top edges belong to the canvas, right and bottom do not: with x 100 and width 400,
    // 100 is inside and 500 is outside.
    bool inside = p.x >= r[0] && p.y >= r[1] && p.x < r[0] + r[2] && p.y < r[1] + r[3];
    bool space = kiv_input_key_held_free(ctx, KIV_KEY_SPACE) != 0;
    if (!f->disabled && f->canvas.rect_known) {
        bool pan_press = kiv_input_button_pressed(ctx, 2) || (kiv_input_button_pressed(ctx, 0) && space);
        // Panning may start over nodes and pins too, but not in another layer, during a gesture,
        // or while text is being typed, when Space belongs to the text.
        if (inside && ctx->hot_layer == ctx->layer_id && (over || ctx->hot_id == 0) && st->mode == KIV_NODE_IDLE &&
            !typing && pan_press) {
            st->mode = KIV_NODE_PANNING;
            st->last[0] = p.x;
            st->last[1] = p.y;
            // Keeps editor_press from also treating Space with the left button as a press on empty
            // canvas.
            f->press_taken = 1;
        }
        mode_step(ctx, f, prev);
        editor_press(ctx, f, prev);
        // Relies on the declared order of the modes: the gestures that should hold the pointer
        // must lie between PRESSED and LINKING. The claim is made only when nothing else is
        // active.
        if (st->mode >= KIV_NODE_PRESSED && st->mode <= KIV_NODE_LINKING && kiv_input_button_down(ctx, 0) &&
            kiv_kit_active(ctx) == 0)
            kiv_kit_active_take(ctx, f->id);
    }
    f->lift = kiv_anim_spring(ctx, &st->lift, st->mode == KIV_NODE_DRAGGING ? 1.0f : 0.0f, kiv_press_period,
                              kiv_press_bounce);

    // The editor item.
    const bool framed = !o.plain;
    const kiv_color fill = kiv_theme_dark(ctx) ? kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BACKGROUND),
                                                               kiv_palette_get(ctx, KIV_PAL_SURFACE), kBackgroundMix)
                                               : kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED);
    // A width left at fit with value 0 counts as not set and grows; a height left so becomes 440.
    // The plain option drops fill, border and radius together.
    f->item = kiv_kit_box(
        ctx, f->id,
        {.align = KIV_ALIGN_START,
         .gap = kGap,
         .pad = kiv_pad_all(kPad),
         .width = o.width.mode == KIV_SIZE_FIT && o.width.value == 0.0f ? kiv_grow : o.width,
         .height = o.height.mode == KIV_SIZE_FIT && o.height.value == 0.0f ? kiv_fixed(kDefaultHeight) : o.height,
         .fill = framed ? fill : 0,
         .border = framed ? 1.0f : 0.0f,
         .border_color = framed ? kiv_palette_get(ctx, KIV_PAL_BORDER) : 0,
         .radius = framed ? kiv_kit_metrics(ctx).radius_panel : 0.0f,
         .flags = KIV_ITEM_HIT | kiv_item_clickable | KIV_ITEM_CLIP});
    // The callback keeps the frame record, whose link and pin lists are filled only by end, so it
    // has to run after that.
    kiv_item_attach_draw(ctx, f->item, kiv_node_editor_draw_background, f, false);
    if (!f->disabled && over && st->mode == KIV_NODE_IDLE && space) kiv_ctx_set_cursor(ctx, KIV_CURSOR_SIZE_ALL);

    // These two pushes are undone by end. Only after them is the editor marked open, so begin
    // never leaves a half-opened editor behind.
    kiv_item_parent_push(ctx, f->item);
    kiv_id_push(ctx, label);
    s->open = f;
    s->open_frame = f->frame;
    return 1;
}

extern "C" void kiv_node_editor_end(kiv_ctx* ctx) {
    kiv_node_editor_frame* f = ctx ? kiv_node_editor_current(ctx) : nullptr;
    if (!f) return;
    kiv_node_editor_state* st = f->state;
    // Closes a node the caller left open, so that the scopes popped below are the editor's own.
    if (f->node_open) kiv_node_end(ctx);
    kiv_id_pop(ctx);

    kiv_item* editor = kiv_item_at(ctx, f->item);
    // Items from this index on are the overlays added here, which the reordering below needs to
    // know.
    int32_t tail = kiv_kit_item_count(ctx);
    int32_t overlay = kiv_item_push_overlay_anon(ctx, 0.0f, 0.0f, editor ? f->canvas.rect[2] : 0.0f, f->canvas.rect[3]);
    kiv_item_attach_draw(ctx, overlay, kiv_node_editor_draw_overlay, f, false);
    const kiv_minimap_map& m = st->minimap;
    // The map's geometry was stored when the overlay was last drawn, so its hit area follows the
    // drawing by one frame and is absent before the first one. Positions become relative to the
    // editor: a map at 900 in an editor at 300 is placed at 600.
    if (f->minimap && m.valid) {
        int32_t map = kiv_item_push_overlay(ctx, f->id ^ kiv_salt_node_editor_minimap, m.x - f->canvas.rect[0],
                                            m.y - f->canvas.rect[1], m.w, m.h);
        kiv_item_mark_hit(ctx, map, 0);
    }
    kiv_canvas_reorder_overlays(ctx, f->item, &f->layers, nullptr, tail);
    kiv_item_parent_pop(ctx);

    // Prune what this frame no longer declares.
    kiv_node_half* cur = &st->half[st->current];
    // Serves both the pruning below and the next frame, in which this half is the previous one.
    build_half_index(ctx, f->id, cur);
    for (int32_t i = 0; i < st->selection.count;) {
        if (kiv_node_index_find(&cur->node_at, st->selection.data[i], nullptr) < 0) {
            // The last entry fills the gap, so order is not kept, and i stays put to test the
            // moved entry. From A, B, C with A gone the list becomes C, B and C is checked next.
            st->selection.data[i] = st->selection.data[--st->selection.count];
            kiv_node_selection_changed(st);
        } else {
            i++;
        }
    }
    if (st->link_selected && kiv_node_index_find(&cur->link_at, st->selected_link, nullptr) < 0)
        st->link_selected = 0;
    // A link drag cannot outlive the pin it started from.
    if (st->mode == KIV_NODE_LINKING && kiv_node_index_find(&cur->pin_at, st->drag_pin, nullptr) < 0) {
        st->mode = KIV_NODE_IDLE;
        st->picking_up = 0;
    }

    // The lists for the draw callbacks, with every link's pins looked up once.
    auto copy = [&](const void* from, int32_t count, uint64_t size) -> void* {
        // An empty list stays null, so users must go by the counts; the early return also keeps
        // memcpy from seeing a null source.
        if (count <= 0) return nullptr;
        void* to = kiv_arena_alloc(ctx, (uint64_t)count * size);
        memcpy(to, from, (size_t)((uint64_t)count * size));
        return to;
    };
    f->pins = (kiv_node_pin_entry*)copy(cur->pins.data, cur->pins.count, sizeof(kiv_node_pin_entry));
    f->pin_count = cur->pins.count;
    f->links = (kiv_node_link_entry*)copy(cur->links.data, cur->links.count, sizeof(kiv_node_link_entry));
    f->link_count = cur->links.count;
    f->nodes = (kiv_canvas_box*)copy(cur->nodes.data, cur->nodes.count, sizeof(kiv_canvas_box));
    f->node_count = cur->nodes.count;
    f->pin_rows = (kiv_node_pin_row*)copy(st->pin_rows.data, st->pin_rows.count, sizeof(kiv_node_pin_row));
    if (f->link_count > 0) {
        // Two positions per link, output then input: link 3 uses entries 6 and 7. An end whose pin
        // is not declared is -1, and the background drawing then leaves that link out.
        f->link_ends = (int32_t*)kiv_arena_alloc(ctx, (uint64_t)f->link_count * 2 * sizeof(int32_t));
        for (int32_t i = 0; i < f->link_count; i++) {
            f->link_ends[2 * i] = kiv_node_index_find(&cur->pin_at, f->links[i].output, nullptr);
            f->link_ends[2 * i + 1] = kiv_node_index_find(&cur->pin_at, f->links[i].input, nullptr);
        }
    }

    kiv_node_editor_slot* s = slot(ctx);
    // Closing the editor clears the open record, but last_id and last_frame let the queries go on
    // reading its events until the frame number changes.
    s->open = nullptr;
    s->last_id = f->id;
    s->last_frame = f->frame;
    kiv_kit_set_last(ctx, f->id, f->item);
}

// ---- Queries -----------------------------------------------------------------------------------

namespace {

// The state the queries read: the open editor's, else that of the editor ended last in
// this frame; null in any other frame.
kiv_node_editor_state* query_state(kiv_ctx* ctx) {
    // Works both before and after end. The frame check matters because events stay in the state
    // until its next begin, and would otherwise be reported again in a frame that does not show
    // the editor.
    if (!ctx) return nullptr;
    if (kiv_node_editor_frame* f = kiv_node_editor_current(ctx)) return f->state;
    kiv_node_editor_slot* s = slot(ctx);
    if (s->last_frame != kiv_ctx_frame_number(ctx) || s->last_id == 0) return nullptr;
    return kiv_kit_state_find_owned<kiv_node_editor_state>(ctx, s->last_id, kiv_node_editor_state_free);
}

} // namespace

namespace {

// The entry at a list's read position (`width` ids: 2 for a created link), which the
// position then passes; 0 when the list is drained or there is no state to read.
int take(kiv_ctx* ctx, int32_t which, int32_t width, uint32_t* first, uint32_t* second) {
    kiv_node_editor_state* st = query_state(ctx);
    if (!st) return 0;
    // The order must match the `which` values of the three queries, which also pick the cursor.
    const kiv_canvas_ids* lists[3] = {&st->created, &st->deleted_links, &st->deleted_nodes};
    int32_t& at = st->cursors[which];
    // Created links are stored as pairs. Two of them make count 4: the position goes 0, 2, 4, and
    // the third call finds 4 + 2 > 4 and returns 0, leaving the outputs untouched.
    if (at + width > lists[which]->count) return 0;
    if (first) *first = lists[which]->data[at];
    if (second && width == 2) *second = lists[which]->data[at + 1];
    at += width;
    return 1;
}

} // namespace

extern "C" int kiv_node_editor_created_link(kiv_ctx* ctx, uint32_t* out_output_pin, uint32_t* out_input_pin) {
    return take(ctx, 0, 2, out_output_pin, out_input_pin);
}

extern "C" int kiv_node_editor_deleted_link(kiv_ctx* ctx, uint32_t* out_link) { return take(ctx, 1, 1, out_link, nullptr); }

extern "C" int kiv_node_editor_deleted_node(kiv_ctx* ctx, uint32_t* out_node) { return take(ctx, 2, 1, out_node, nullptr); }

// ---- Drawing -----------------------------------------------------------------------------------

void kiv_node_editor_draw_background(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_node_editor_frame* f = (const kiv_node_editor_frame*)data;
    kiv_rect r = {item->x, item->y, item->w, item->h};
    // Uses the same id that begin passes to kiv_canvas_wheel, and is left out when disabled, just
    // as the wheel call is.
    if (!f->disabled) kiv_canvas_hit_region(ctx, f->id ^ kiv_salt_node_editor_wheel, r);
    // One unit in on each side, so links and grid do not paint over the border.
    kiv_draw_push_clip(ctx, kiv_rect{r.x + 1.0f, r.y + 1.0f, r.w - 2.0f, r.h - 2.0f});
    if (f->grid) kiv_canvas_grid_draw(ctx, &f->canvas, r);
    const kiv_node_editor_state* st = f->state;
    float z = f->canvas.zoom, width = kiv_link_width(z);
    kiv_color accent = kiv_palette_get(ctx, KIV_PAL_ACCENT);
    for (int32_t i = 0; i < f->link_count; i++) {
        int32_t out = f->link_ends[2 * i], in = f->link_ends[2 * i + 1];
        if (out < 0 || in < 0) continue;
        const kiv_node_link_entry& l = f->links[i];
        // A link being picked up is hidden here, as the overlay shows the dragged one in its
        // place.
        if (st->mode == KIV_NODE_LINKING && st->picking_up && l.id == st->picked_link) continue;
        const kiv_node_pin_entry& a = f->pins[out];
        const kiv_node_pin_entry& b = f->pins[in];
        // Canvas to screen is position times zoom plus origin: x 100 at zoom 1.5 with origin 40
        // lands at 190.
        kiv_vec2 p0 = {a.x * z + f->canvas.origin[0], a.y * z + f->canvas.origin[1]};
        kiv_vec2 p3 = {b.x * z + f->canvas.origin[0], b.y * z + f->canvas.origin[1]};
        bool selected = st->link_selected && l.id == st->selected_link;
        if (selected) kiv_link_curve_draw(ctx, p0, p3, z, width + 0.5f, accent);
        else kiv_link_curve_draw(ctx, p0, p3, z, width, kiv_color_fade(kiv_node_type_color(ctx, a.type), 0.85f));
    }
    kiv_draw_pop_clip(ctx);
}

void kiv_node_editor_draw_overlay(kiv_ctx* ctx, const kiv_item*, void* data) {
    const kiv_node_editor_frame* f = (const kiv_node_editor_frame*)data;
    kiv_node_editor_state* st = f->state;
    const kiv_item* editor = kiv_item_at(ctx, f->item);
    if (!editor) return;
    kiv_rect r = {editor->x, editor->y, editor->w, editor->h};
    kiv_draw_push_clip(ctx, r);
    float z = f->canvas.zoom;
    kiv_color accent = kiv_palette_get(ctx, KIV_PAL_ACCENT);
    if (st->mode == KIV_NODE_LINKING) {
        // The dragged link from its pin to the pointer, or to the target pin.
        int32_t from = -1, to = -1;
        // Stops as soon as the pins it needs are found; the target is searched for only when there
        // is one.
        for (int32_t i = 0; i < f->pin_count && (from < 0 || (st->target_found && to < 0)); i++) {
            if (f->pins[i].id == st->drag_pin) from = i;
            if (st->target_found && f->pins[i].id == st->target_pin) to = i;
        }
        if (from >= 0) {
            kiv_vec2 a = {f->pins[from].x * z + f->canvas.origin[0], f->pins[from].y * z + f->canvas.origin[1]};
            kiv_vec2 b = kiv_input_pointer(ctx);
            if (to >= 0) b = kiv_vec2{f->pins[to].x * z + f->canvas.origin[0], f->pins[to].y * z + f->canvas.origin[1]};
            // The curve is always passed output end first, so a drag that began at an input swaps
            // its ends.
            if (st->drag_is_output) kiv_link_curve_draw(ctx, a, b, z, kiv_link_width(z), accent);
            else kiv_link_curve_draw(ctx, b, a, z, kiv_link_width(z), accent);
            // With no target pin a dot marks the loose end. Its radius follows the zoom but not
            // below 2.5: 3 at zoom 1, and 2.5 instead of 1.5 at zoom 0.5.
            if (to < 0) kiv_draw_circle(ctx, b, fmaxf(2.5f, 3.0f * z), accent);
        }
    }
    if (st->mode == KIV_NODE_MARQUEE)
        kiv_canvas_marquee_draw(ctx, z, f->canvas.origin[0], f->canvas.origin[1], st->marquee[0], st->marquee[1],
                                st->marquee[2], st->marquee[3], accent);
    if (f->focus_visible) kiv_canvas_focus_border(ctx, r);
    // Reset first, so that when no map is drawn, end does not add a hit area for an old one.
    st->minimap.valid = 0;
    if (f->minimap && f->node_count > 0)
        kiv_canvas_minimap_draw(ctx, &f->canvas, r, f->nodes, f->node_count, node_selected_of, st, accent,
                                &st->minimap);
    kiv_draw_pop_clip(ctx);
}
