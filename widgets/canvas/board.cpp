// The board canvas: the frame's open and close, the persistent state with its two
// alternating halves of declarations, the keys (with Alt+arrow walks along
// connectors), panning, the marquee, presses on empty canvas, the context menu, the
// event queries, and the board's background and overlay drawing.
#include "widgets/canvas/internal.h"

#include <math.h>

namespace {

constexpr uint32_t kBoardSlotId = kiv_id_current_board;
constexpr float kBoardDefaultHeight = 480.0f;
constexpr float kBoardArrowStep = 10.0f; // canvas units a press; 1 with Shift
constexpr float kBoardBackgroundMix = 0.45f; // dark theme: background toward surface
constexpr float kBoardMenuPad = 6.0f;
constexpr float kBoardMenuShift = 8.0f;      // Shift+F10 menu: right of the item's left edge
constexpr float kBoardAltMinCos = 0.5f;      // Alt+arrow: at most 60 degrees off the arrow
constexpr float kBoardInsideSlack = 0.5f;    // px an item may stick out before Alt+arrow pans
constexpr float kBoardPatternArea = 256.0f;  // px² of canvas per dash or dot a frame draws
constexpr float kBoardPointArea = 32.0f;     // px² of canvas per connector route point

// One slot serves the whole context rather than one per board, which is why a single board can be
// open at a time.
kiv_board_slot* board_slot(kiv_ctx* ctx) { return kiv_kit_state_of<kiv_board_slot>(ctx, kBoardSlotId); }

// Fits kiv_board_selected to the callback the minimap takes, which passes the state as an untyped
// pointer.
bool board_selected_of(kiv_ctx* ctx, void* state, uint32_t item) {
    return kiv_board_selected(ctx, (kiv_board_state*)state, item);
}

// The index is reset to empty after its slots are freed, so a later reset sees capacity 0 and
// allocates afresh.
void board_free_half(kiv_ctx* ctx, kiv_board_half* h) {
    kiv_vec_free(ctx, &h->items);
    kiv_vec_free(ctx, &h->locked);
    kiv_vec_free(ctx, &h->shown);
    kiv_mem_free(ctx, h->item_at.slots);
    h->item_at = kiv_board_index{};
}

// The pointer leads into the half's item list and holds only until that list grows or is fitted.
// For an id declared twice it is the first declaration.
const kiv_canvas_box* board_box(const kiv_board_half* h, uint32_t id) {
    int32_t at = kiv_board_index_find(&h->item_at, id);
    return at >= 0 ? &h->items.data[at] : nullptr;
}

// Position of the connector in the state's list, or -1.
int32_t board_link_at(const kiv_board_state* st, uint32_t link) {
    for (int32_t i = 0; i < st->links.count; i++)
        if (st->links.data[i].id == link) return i;
    return -1;
}

// A list that grew past what a frame needs gives the rest back, so a board that held
// many notes once does not keep their room; a steady board keeps its size.
template <typename T>
void board_fit_list(kiv_ctx* ctx, kiv_vec<T>* v) {
    // With 1600 entries the list keeps room for 1600 + 100 + 64 = 1764 and shrinks only when its
    // capacity exceeds 1964. The gap keeps a list whose count wavers from being reallocated every
    // frame.
    const int64_t keep = (int64_t)v->count + v->count / 16 + 64;
    if ((int64_t)v->capacity <= keep + v->count / 8) return;
    v->data = (T*)kiv_mem_realloc(ctx, v->data, (size_t)keep * sizeof(T));
    if (!v->data) kiv_mem_oom_abort();
    v->capacity = (int32_t)keep;
}

// Each step can be reversed (a shift folded in, or a multiply by an odd number), so two different
// ids never hash to the same value, and neighbouring ids are spread over the table.
uint32_t board_index_hash(uint32_t id) {
    id ^= id >> 16;
    id *= 0x7FEB352Du;
    id ^= id >> 15;
    id *= 0x846CA68Bu;
    return id ^ (id >> 16);
}

// The home slot of an id: the hash scaled to the capacity, which need not be a power of two.
uint32_t board_index_home(const kiv_board_index* x, uint32_t id) {
    // The hash is below 2^32, so the result is always below the capacity without a division. A
    // hash of 0x80000000 with capacity 16 gives slot 8.
    return (uint32_t)(((uint64_t)board_index_hash(id) * (uint32_t)x->capacity) >> 32);
}

// Moves an entry into a rebuilt table. It neither looks for duplicates nor counts, because the
// entries come from a table that already did both, and it needs a free slot to stop at.
void board_index_put(kiv_board_index* x, uint64_t slot) {
    for (uint32_t i = board_index_home(x, (uint32_t)slot);; i = i + 1 < (uint32_t)x->capacity ? i + 1 : 0)
        if (!x->slots[i]) {
            x->slots[i] = slot;
            return;
        }
}

kiv_rect board_rect_of(const kiv_canvas_box& b) { return kiv_rect{b.x, b.y, b.w, b.h}; }

// The screen midpoint of a connector's route, false when it has none.
bool board_link_middle(const kiv_canvas_frame& c, const kiv_canvas_box& a, const kiv_canvas_box& b, int32_t path,
                       kiv_vec2* out) {
    kiv_vec2 points[kiv_board_route_max];
    kiv_rect ra = board_rect_of(a), rb = board_rect_of(b);
    int32_t n = kiv_board_route(c.zoom, kiv_vec2{c.origin[0], c.origin[1]}, &ra, &rb, path, points);
    if (n <= 0) return false;
    float length = 0.0f;
    // The middle is measured along the line, not between its ends: with segments of 30 and 10 it
    // lies 20 into the first one.
    for (int32_t i = 1; i < n; i++) length += hypotf(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    *out = kiv_polyline_point_at(points, n, length * 0.5f);
    return true;
}

// Shift+F10: the menu of the first selected item, else of the selected connector,
// else of nothing at the canvas centre.
void board_keyboard_menu(kiv_ctx* ctx, kiv_board_frame* f, kiv_board_half* prev) {
    kiv_board_state* st = f->state;
    const kiv_canvas_frame& c = f->canvas;
    for (int32_t i = 0; i < st->selection.count; i++) {
        // Boxes come from the previous frame, since this frame's items are not declared yet when
        // the keys are read; a selected id without a box is passed over.
        const kiv_canvas_box* b = board_box(prev, st->selection.data[i]);
        if (!b) continue;
        // The menu hangs from the item's lower left corner. An item at x 100, y 50 and height 40,
        // at zoom 2 with the origin at 0, opens it at 208, 180.
        kiv_board_open_menu(ctx, f, (int32_t)b->id, -1, b->x * c.zoom + c.origin[0] + kBoardMenuShift,
                            (b->y + b->h) * c.zoom + c.origin[1]);
        return;
    }
    if (st->link_selected) {
        int32_t at = board_link_at(st, st->selected_link);
        if (at >= 0) {
            const kiv_board_link_entry& l = st->links.data[at];
            const kiv_canvas_box* a = board_box(prev, l.from);
            const kiv_canvas_box* b = board_box(prev, l.to);
            kiv_vec2 mid;
            // A connector whose end has no box, or that has no route, falls through to the menu at
            // the canvas centre.
            if (a && b && board_link_middle(c, *a, *b, l.path, &mid)) {
                kiv_board_open_menu(ctx, f, -1, (int32_t)l.id, mid.x, mid.y);
                return;
            }
        }
    }
    kiv_board_open_menu(ctx, f, -1, -1, c.rect[0] + c.rect[2] * 0.5f, c.rect[1] + c.rect[3] * 0.5f);
}

// Alt+arrow: from the one selected item to the neighbour along a connector that lies
// most nearly in the arrow's direction, weighing distance against angle.
void board_walk(kiv_ctx* ctx, kiv_board_frame* f, kiv_board_half* prev, float dx, float dy) {
    kiv_board_state* st = f->state;
    // Reads the first selected id unchecked: the caller makes sure that exactly one item is
    // selected.
    const kiv_canvas_box* from = board_box(prev, st->selection.data[0]);
    if (!from) return;
    float fx = from->x + from->w * 0.5f, fy = from->y + from->h * 0.5f;
    const kiv_canvas_box* best = nullptr;
    float best_score = 0.0f;
    for (int32_t i = 0; i < st->links.count; i++) {
        const kiv_board_link_entry& l = st->links.data[i];
        uint32_t other;
        // Connectors are followed both ways, whichever end the selected item is on.
        if (l.from == from->id) other = l.to;
        else if (l.to == from->id) other = l.from;
        else continue;
        const kiv_canvas_box* b = board_box(prev, other);
        // Skips an end with no box and a connector that leads back to the same item.
        if (!b || b->id == from->id) continue;
        float vx = b->x + b->w * 0.5f - fx, vy = b->y + b->h * 0.5f - fy;
        float length = hypotf(vx, vy);
        // Centres less than one unit apart give no usable direction, and this also keeps the
        // division below away from zero.
        if (!(length >= 1.0f)) continue;
        float cosine = (vx * dx + vy * dy) / length;
        if (cosine < kBoardAltMinCos) continue;
        // Straight ahead the score is the distance itself; at 60 degrees it is 1.5 times that. A
        // neighbour 140 units straight ahead therefore beats one 100 units away at 60 degrees,
        // which scores 150. On a tie the connector declared first stays.
        float score = (2.0f - cosine) * length;
        if (!best || score < best_score) {
            best = b;
            best_score = score;
        }
    }
    if (!best) return;
    kiv_board_select_only(ctx, st, best->id);
    // The keyboard focus moves along with the selection, so the next key press goes to the item
    // just reached.
    kiv_kit_focus_take_visible(ctx, kiv_board_item_id(f->id, best->id));
    st->focus_item = best->id;
    st->focus_item_known = 1;
    st->link_selected = 0;
    kiv_canvas_frame& c = f->canvas;
    // The view moves only when the item sticks out by more than the slack, so walking among
    // visible items leaves it still.
    kiv_rect r = kiv_board_screen_rect(&c, *best);
    const float s = kBoardInsideSlack;
    bool inside = r.x >= c.rect[0] - s && r.y >= c.rect[1] - s && r.x + r.w <= c.rect[0] + c.rect[2] + s &&
                  r.y + r.h <= c.rect[1] + c.rect[3] + s;
    if (!inside) {
        float cx = best->x + best->w * 0.5f, cy = best->y + best->h * 0.5f;
        // The pan puts the item's centre at the canvas centre: with a width of 800, a centre at
        // 300 and zoom 2 it is 400 - 600 = -200.
        kiv_canvas_set_pan(&c, c.rect[2] * 0.5f - cx * c.zoom, c.rect[3] * 0.5f - cy * c.zoom);
    }
}

// The keys of a board that has the keyboard.
void board_keys(kiv_ctx* ctx, kiv_board_frame* f, kiv_board_half* prev) {
    kiv_board_state* st = f->state;
    int32_t mods = kiv_input_mods(ctx);
    // The two counts are added rather than joined with a logical or, so both keys are taken. The
    // deletion itself waits for kiv_board_end, when this frame's items and locks are known.
    if (!f->read_only && kiv_kit_key_take(ctx, KIV_KEY_DELETE) + kiv_kit_key_take(ctx, KIV_KEY_BACKSPACE) > 0)
        st->delete_requested = 1;
    if ((mods & KIV_MOD_CTRL) && kiv_kit_key_take(ctx, KIV_KEY_A) > 0) {
        // Emptied first and refilled from the previous frame's items, the latest complete list.
        st->selection.count = 0;
        for (int32_t i = 0; i < prev->items.count; i++) {
            uint32_t id = prev->items.data[i].id;
            // An id declared twice joins once.
            if (kiv_board_index_find(&prev->item_at, id) == i) kiv_canvas_id_push(ctx, &st->selection, id);
        }
        kiv_board_selection_changed(st);
    }
    if (kiv_kit_key_take(ctx, KIV_KEY_ESCAPE) > 0) {
        // Escape during a marquee ends only the marquee and leaves the selection as it stands;
        // otherwise it clears items and connector alike.
        if (st->mode == KIV_BOARD_MARQUEE) {
            st->mode = KIV_BOARD_IDLE;
        } else {
            st->selection.count = 0;
            kiv_board_selection_changed(st);
            st->link_selected = 0;
        }
    }
    if (mods == KIV_MOD_SHIFT && kiv_kit_key_take(ctx, KIV_KEY_F10) > 0) board_keyboard_menu(ctx, f, prev);
    // With Alt and one selected item the arrows walk; in other cases, including Alt with several
    // items, they move the selection.
    if ((mods & KIV_MOD_ALT) && st->selection.count == 1) {
        static constexpr struct {
            int32_t key;
            float dx, dy;
        } kWalks[] = {{KIV_KEY_RIGHT, 1, 0}, {KIV_KEY_DOWN, 0, 1}, {KIV_KEY_LEFT, -1, 0}, {KIV_KEY_UP, 0, -1}};
        // The count is tested again for each key because a walk replaces the selection; two arrows
        // in one frame take two steps, the second from the new item.
        for (const auto& w : kWalks)
            if (kiv_kit_key_take(ctx, w.key) > 0 && st->selection.count == 1) board_walk(ctx, f, prev, w.dx, w.dy);
    } else if (st->selection.count > 0 && !f->read_only) {
        // The counts of presses are added up, so three Right and one Left in a frame move by 20
        // units, or by 2 with Shift. The sum starts from zero in each begin.
        float step = (mods & KIV_MOD_SHIFT) ? 1.0f : kBoardArrowStep;
        st->move[0] += step * (float)(kiv_kit_key_take(ctx, KIV_KEY_RIGHT) - kiv_kit_key_take(ctx, KIV_KEY_LEFT));
        st->move[1] += step * (float)(kiv_kit_key_take(ctx, KIV_KEY_DOWN) - kiv_kit_key_take(ctx, KIV_KEY_UP));
    }
    // Only a request is set here; kiv_board_begin carries it out once the canvas rectangle is
    // known.
    if (kiv_canvas_view_keys(ctx, &f->canvas)) st->fit_requested = 1;
}

// The mode step: what a held button does this frame.
void board_mode_step(kiv_ctx* ctx, kiv_board_frame* f, kiv_board_half* prev) {
    kiv_board_state* st = f->state;
    kiv_vec2 p = kiv_input_pointer(ctx);
    bool left = kiv_input_button_down(ctx, 0) != 0;
    switch (st->mode) {
    case KIV_BOARD_PANNING:
    case KIV_BOARD_PRESSED:
    case KIV_BOARD_DRAGGING:
    case KIV_BOARD_MARQUEE_PRESSED:
    case KIV_BOARD_MARQUEE: {
        // The five pointer gestures on items and canvas share one step, which works on the state
        // through the addresses given here. What it reports decides what is left to do below.
        const kiv_canvas_gesture g = {&st->mode, st->press, st->last,          st->move,
                                      st->marquee, &st->selection, &st->start_selection};
        int32_t step = kiv_canvas_gesture_step(ctx, &f->canvas, g, f->id, prev->items.data, prev->items.count);
        // Snapping is asked for only in the frame of the drop; kiv_board_end clears the request
        // again.
        if (step == KIV_STEP_DROPPED) st->snap_pending = f->snap > 0.0f ? 1 : 0;
        // A plain click on one of several selected items narrows the selection only
        // now, so the press could still have dragged them all.
        if (step == KIV_STEP_CLICKED && !st->press_modifier && st->pressed_was_selected) {
            kiv_board_select_only(ctx, st, st->pressed_item);
            st->link_selected = 0;
        }
        // The step may have rewritten the selection list directly, so the lookup built from it
        // must be marked stale.
        if (step == KIV_STEP_SELECTION) kiv_board_selection_changed(st);
        break;
    }
    case KIV_BOARD_RESIZING: kiv_board_resize_step(ctx, f); break;
    case KIV_BOARD_MINIMAP:
        // The view follows the pointer on the minimap for as long as the button is held, and the
        // release ends the mode.
        if (left) {
            kiv_canvas_minimap_navigate(&f->canvas, &st->minimap, p.x, p.y);
            kiv_kit_active_take(ctx, f->id ^ kiv_salt_board_minimap);
        } else {
            st->mode = KIV_BOARD_IDLE;
        }
        break;
    case KIV_BOARD_CONNECTING: kiv_board_connect_step(ctx, f); break;
    default: break;
    }
}

// Presses on the minimap and on the empty canvas.
void board_press(kiv_ctx* ctx, kiv_board_frame* f, kiv_board_half* prev, const kiv_interaction& in) {
    kiv_board_state* st = f->state;
    // One press starts one thing: nothing happens here if the press was already used this frame or
    // a gesture is under way.
    if (f->press_taken || st->mode != KIV_BOARD_IDLE) return;
    kiv_vec2 p = kiv_input_pointer(ctx);
    bool on_board = ctx->hot_id == f->id;
    // Tested before the canvas, so a press on the minimap moves the view and leaves the selection
    // alone.
    if (kiv_input_button_pressed(ctx, 0) && ctx->hot_id == (f->id ^ kiv_salt_board_minimap)) {
        f->press_taken = 1;
        st->mode = KIV_BOARD_MINIMAP;
        kiv_canvas_minimap_navigate(&f->canvas, &st->minimap, p.x, p.y);
        return;
    }
    if (on_board && kiv_input_button_pressed(ctx, 0)) {
        f->press_taken = 1;
        // Connectors are hit-tested with last frame's links and boxes, which are still held at
        // this point; begin empties the link list only after this call.
        int32_t hit = kiv_board_link_hit(&f->canvas, st, prev, p.x, p.y);
        if (hit >= 0) {
            st->selected_link = st->links.data[hit].id;
            st->link_selected = 1;
            // Selecting a connector drops the selected items unless the user is adding to the
            // selection.
            if (!kiv_canvas_adding(ctx)) {
                st->selection.count = 0;
                kiv_board_selection_changed(st);
            }
            return;
        }
        if (in.double_clicked) {
            // The id 0xFFFFFFFF stands for the empty canvas and reads as -1 through
            // kiv_board_activated. The event goes into the list that is already readable, so it
            // can be fetched in this same frame.
            kiv_vec2 c = kiv_canvas_point(f->canvas, p);
            *kiv_vec_push(ctx, &st->activations) = kiv_board_event{0xFFFFFFFFu, c.x, c.y};
        }
        st->link_selected = 0;
        st->start_selection.count = 0;
        int32_t mods = kiv_input_mods(ctx);
        bool shift = (mods & KIV_MOD_SHIFT) != 0, ctrl = (mods & KIV_MOD_CTRL) != 0;
        // By default a plain drag pans, and Shift or Ctrl draws a marquee that keeps the
        // selection. With drag_selects a plain drag draws a marquee from an empty selection, Ctrl
        // keeps the selection, and Shift alone pans.
        bool keep = f->drag_selects ? ctrl : (shift || ctrl);
        bool pan = f->drag_selects ? (shift && !ctrl) : !(shift || ctrl);
        if (keep) {
            // The selection at the press is stored separately, so the marquee can change the live
            // one while this base remains.
            for (int32_t i = 0; i < st->selection.count; i++)
                kiv_canvas_id_push(ctx, &st->start_selection, st->selection.data[i]);
        } else {
            st->selection.count = 0;
            kiv_board_selection_changed(st);
        }
        st->press[0] = st->last[0] = p.x;
        st->press[1] = st->last[1] = p.y;
        if (pan) {
            st->mode = KIV_BOARD_PANNING;
        } else {
            kiv_vec2 c = kiv_canvas_point(f->canvas, p);
            // The marquee is held in canvas units, unlike the press point in screen pixels, so it
            // stays on the content when the view moves.
            st->marquee[0] = st->marquee[2] = c.x;
            st->marquee[1] = st->marquee[3] = c.y;
            st->mode = KIV_BOARD_MARQUEE_PRESSED;
        }
        return;
    }
    if (on_board && kiv_input_button_pressed(ctx, 1)) {
        f->press_taken = 1;
        // A secondary press on a connector opens its menu, and elsewhere on the canvas the menu
        // with no target. It starts no gesture.
        int32_t hit = kiv_board_link_hit(&f->canvas, st, prev, p.x, p.y);
        kiv_board_open_menu(ctx, f, -1, hit >= 0 ? (int32_t)st->links.data[hit].id : -1, p.x, p.y);
    }
}

// Delete: the selected, unlocked items declared this frame, every connector touching
// one of them and the selected connector, each once, for the next frame's queries.
void board_delete(kiv_ctx* ctx, kiv_board_state* st, kiv_board_half* cur) {
    // The lookups for locked, collected and reported ids replace nested list scans, which keeps
    // deleting a large selection roughly linear. Nothing is removed from the board here: the ids
    // are only queued for the caller to act on.
    kiv_node_index locked{};
    kiv_node_index_clear(ctx, &locked, cur->locked.count);
    for (int32_t i = 0; i < cur->locked.count; i++) kiv_node_index_add(&locked, cur->locked.data[i], i);
    kiv_node_index gone{};
    kiv_node_index_clear(ctx, &gone, st->selection.count);
    for (int32_t i = 0; i < st->selection.count; i++) {
        uint32_t id = st->selection.data[i];
        // An id is skipped when it was not declared this frame, is locked, or has been collected
        // already.
        if (kiv_board_index_find(&cur->item_at, id) < 0) continue;
        if (kiv_node_index_find(&locked, id, nullptr) >= 0) continue;
        if (kiv_node_index_find(&gone, id, nullptr) >= 0) continue;
        kiv_node_index_add(&gone, id, i);
        kiv_canvas_id_push(ctx, &st->pending_deleted_items, id);
    }
    kiv_node_index reported{};
    // One more than the connectors, for the selected one reported separately below.
    kiv_node_index_clear(ctx, &reported, st->links.count + 1);
    // Several paths can lead to the same connector, for example when it is selected and also
    // touches a deleted item, so each id is checked before it is queued.
    auto report = [&](uint32_t link) {
        if (kiv_node_index_find(&reported, link, nullptr) >= 0) return;
        kiv_node_index_add(&reported, link, 0);
        kiv_canvas_id_push(ctx, &st->pending_deleted_links, link);
    };
    if (st->pending_deleted_items.count > 0) {
        for (int32_t i = 0; i < st->links.count; i++) {
            const kiv_board_link_entry& l = st->links.data[i];
            if (kiv_node_index_find(&gone, l.from, nullptr) >= 0 || kiv_node_index_find(&gone, l.to, nullptr) >= 0)
                report(l.id);
        }
    }
    if (st->link_selected) report(st->selected_link);
    // These lookups own memory of their own and last only for this call; an early return added
    // above would have to free them too.
    kiv_node_index_free(ctx, &locked);
    kiv_node_index_free(ctx, &gone);
    kiv_node_index_free(ctx, &reported);
    // The selection is emptied in any case, so locked items stay on the board but are no longer
    // selected.
    st->selection.count = 0;
    kiv_board_selection_changed(st);
    st->link_selected = 0;
}

// Gives null without a context or an open board. The event queries rest on this: they answer only
// between kiv_board_begin and kiv_board_end.
kiv_board_state* board_state_of(kiv_ctx* ctx) {
    kiv_board_frame* f = ctx ? kiv_board_current(ctx) : nullptr;
    return f ? f->state : nullptr;
}

// The next id of a readable list; 0 when drained or without an open board.
int board_take_id(kiv_ctx* ctx, int32_t which, uint32_t* out) {
    kiv_board_state* st = board_state_of(ctx);
    if (!st) return 0;
    // The order must match the numbers the callers pass and the cursors: 0 for items, 1 for
    // connectors, 2 for labels.
    const kiv_canvas_ids* lists[3] = {&st->deleted_items, &st->deleted_links, &st->edited_labels};
    int32_t& at = st->cursors[which];
    if (at >= lists[which]->count) return 0;
    if (out) *out = lists[which]->data[at];
    at++;
    return 1;
}

// Reading moves the cursor and leaves the list unchanged. Each out pointer may be null, and once
// the list is drained 0 comes back with the outputs untouched.
int board_take_event(kiv_vec<kiv_board_event>* list, int32_t* cursor, uint32_t* id, float* x, float* y) {
    if (*cursor >= list->count) return 0;
    const kiv_board_event& e = list->data[(*cursor)++];
    if (id) *id = e.id;
    if (x) *x = e.x;
    if (y) *y = e.y;
    return 1;
}

} // namespace

// ---- Shared helpers ------------------------------------------------------------------------

uint32_t kiv_board_item_id(uint32_t board, uint32_t item) {
    // The board's id is mixed in, so an item's layout id depends on both its own number and the
    // board it is on.
    return kiv_canvas_id_mix(item, board ^ kiv_salt_canvas_board_item_basis);
}

kiv_color kiv_board_mark_color(kiv_ctx* ctx) { return kiv_kit_accent_or_foreground(ctx); }

// Must follow every change to the selection list; without it kiv_board_selected would go on
// answering from the lookup built for the old list.
void kiv_board_selection_changed(kiv_board_state* st) { st->selection_dirty = 1; }

bool kiv_board_selected(kiv_ctx* ctx, kiv_board_state* st, uint32_t item) {
    // The lookup is rebuilt on the first question after a change, so many edits in a row cost one
    // rebuild, and a frame that asks for every item does not scan the list each time.
    if (st->selection_dirty || !st->selected_at.slots) {
        kiv_node_index_clear(ctx, &st->selected_at, st->selection.count);
        for (int32_t i = 0; i < st->selection.count; i++)
            kiv_node_index_add(&st->selected_at, st->selection.data[i], i);
        st->selection_dirty = 0;
    }
    return kiv_node_index_find(&st->selected_at, item, nullptr) >= 0;
}

// Leaves the selected connector alone; callers that want it dropped clear link_selected
// themselves.
void kiv_board_select_only(kiv_ctx* ctx, kiv_board_state* st, uint32_t item) {
    st->selection.count = 0;
    kiv_canvas_id_push(ctx, &st->selection, item);
    kiv_board_selection_changed(st);
}

// The current half is 0 or 1, so flipping the lowest bit names the other one.
kiv_board_half* kiv_board_previous(kiv_board_frame* f) { return &f->state->half[f->state->current ^ 1]; }

// Looks in this frame's items first and then in the last frame's, so an item that is yet to be
// declared in this frame is still found where it last was.
const kiv_canvas_box* kiv_board_find_box(const kiv_board_frame* f, uint32_t item) {
    const kiv_canvas_box* b = board_box(f->half, item);
    return b ? b : board_box(&f->state->half[f->state->current ^ 1], item);
}

void kiv_board_index_reset(kiv_ctx* ctx, kiv_board_index* x, int32_t expected) {
    // Room for one and a half times the expected ids plus 16: for 100 ids that is 166 slots, and a
    // table of 166 to 332 slots is kept as it is.
    const int64_t want = (int64_t)expected + expected / 2 + 16;
    if (want > INT32_MAX) kiv_mem_oom_abort();
    // Resized when too small or more than twice the size: a board that shrank for good
    // gives its table back.
    if (x->capacity < want || x->capacity > 2 * want) {
        // Nothing needs carrying over, since a reset empties the table anyway, so the old slots go
        // before the new ones are allocated.
        kiv_mem_free(ctx, x->slots);
        x->slots = (uint64_t*)kiv_mem_alloc(ctx, (uint64_t)want * sizeof(uint64_t));
        x->capacity = (int32_t)want;
    }
    // A zero slot means free, so clearing the memory empties the table.
    memset(x->slots, 0, (size_t)x->capacity * sizeof(uint64_t));
    x->count = 0;
}

void kiv_board_index_add(kiv_ctx* ctx, kiv_board_index* x, uint32_t id, int32_t at) {
    // Kept at most two thirds full; a frame declaring more ids than the last doubles it.
    if ((int64_t)(x->count + 1) * 3 > (int64_t)x->capacity * 2) {
        // The copy keeps the old slots reachable until their entries are placed anew, because the
        // larger capacity changes every home slot.
        kiv_board_index old = *x;
        const int64_t grown = 2 * (int64_t)old.capacity + 16;
        if (grown > INT32_MAX) kiv_mem_oom_abort();
        x->slots = (uint64_t*)kiv_mem_alloc(ctx, (uint64_t)grown * sizeof(uint64_t));
        x->capacity = (int32_t)grown;
        memset(x->slots, 0, (size_t)grown * sizeof(uint64_t));
        for (int32_t i = 0; i < old.capacity; i++)
            if (old.slots[i]) board_index_put(x, old.slots[i]);
        kiv_mem_free(ctx, old.slots);
    }
    for (uint32_t i = board_index_home(x, id);; i = i + 1 < (uint32_t)x->capacity ? i + 1 : 0) {
        const uint64_t slot = x->slots[i];
        if (!slot) {
            // The position plus one sits in the upper half and the id in the lower, so even id 0
            // at position 0 is not mistaken for a free slot. Id 5 at position 0 is stored as
            // 0x0000000100000005.
            x->slots[i] = ((uint64_t)(uint32_t)(at + 1) << 32) | id;
            x->count++;
            return;
        }
        // An id declared twice keeps its first position.
        if ((uint32_t)slot == id) return;
    }
}

int32_t kiv_board_index_find(const kiv_board_index* x, uint32_t id) {
    // This also covers a table that was never allocated, where there are no slots to read.
    if (x->count == 0) return -1;
    // Probing goes on to the next slot and wraps at the end. It stops because adding keeps at
    // least a third of the slots free.
    for (uint32_t i = board_index_home(x, id);; i = i + 1 < (uint32_t)x->capacity ? i + 1 : 0) {
        const uint64_t slot = x->slots[i];
        if (!slot) return -1;
        if ((uint32_t)slot == id) return (int32_t)(slot >> 32) - 1;
    }
}

// A point is scaled by the zoom and shifted by the origin; a size is only scaled.
kiv_rect kiv_board_screen_rect(const kiv_canvas_frame* c, const kiv_canvas_box& b) {
    return kiv_rect{b.x * c->zoom + c->origin[0], b.y * c->zoom + c->origin[1], b.w * c->zoom, b.h * c->zoom};
}

// Handed to the state store by kiv_board_begin as the release function for the block. A list added
// to the state has to be released here too, or its memory is lost with the block.
void kiv_board_state_free(kiv_ctx* ctx, void* block) {
    kiv_board_state* st = (kiv_board_state*)block;
    for (kiv_board_half& h : st->half) board_free_half(ctx, &h);
    kiv_vec_free(ctx, &st->links);
    kiv_canvas_ids* ids[] = {&st->selection,     &st->start_selection,       &st->deleted_items,
                             &st->deleted_links, &st->edited_labels,         &st->pending_deleted_items,
                             &st->pending_deleted_links, &st->connections, &st->pending_edited_labels};
    for (kiv_canvas_ids* list : ids) kiv_vec_free(ctx, list);
    kiv_vec_free(ctx, &st->dropped);
    kiv_vec_free(ctx, &st->activations);
    kiv_vec_free(ctx, &st->pending_activations);
    kiv_node_index_free(ctx, &st->selected_at);
}

kiv_board_frame* kiv_board_current(kiv_ctx* ctx) {
    kiv_board_slot* s = board_slot(ctx);
    // The frame record lives only as long as its frame, so a board left open in an earlier frame
    // is forgotten here instead of being used again.
    if (s->open && s->open_frame != kiv_ctx_frame_number(ctx)) s->open = nullptr;
    return s->open;
}

void kiv_board_open_menu(kiv_ctx* ctx, kiv_board_frame* f, int32_t item, int32_t link, float x, float y) {
    kiv_board_state* st = f->state;
    // The menu opens only if the program still offers one: kiv_board_menu_begin stores the frame
    // number plus one, so a call in frame 10 allows opening in frames 10 and 11 but not in 12. A
    // disabled board or a running gesture also prevents it.
    if (st->menu_frame < kiv_ctx_frame_number(ctx) || f->disabled || st->mode != KIV_BOARD_IDLE) return;
    const uint32_t popup = f->id ^ kiv_salt_board_menu;
    // Other popups are closed first, since closing all of them afterwards would close this one
    // too.
    kiv_popup_close_all(ctx);
    kiv_popup_set_open(ctx, popup, 1);
    if (kiv_popup* p = kiv_popup_lookup(ctx, popup, 0)) {
        p->at_point = 1;
        p->point = kiv_vec2{x, y};
    }
    // The target and the canvas point are kept in the state, because the menu stays open over
    // later frames while the pointer moves on.
    st->menu_item = item;
    st->menu_link = link;
    kiv_vec2 c = kiv_canvas_point(f->canvas, kiv_vec2{x, y});
    st->menu_point[0] = c.x;
    st->menu_point[1] = c.y;
    // A menu on an unselected item selects it alone; on a selected one the whole selection stays,
    // so a command can apply to the group.
    if (item != -1 && !kiv_board_selected(ctx, st, (uint32_t)item)) kiv_board_select_only(ctx, st, (uint32_t)item);
    // A connector's menu selects the connector and drops the selected items.
    if (link != -1) {
        st->selected_link = (uint32_t)link;
        st->link_selected = 1;
        st->selection.count = 0;
        kiv_board_selection_changed(st);
    }
}

// ---- Begin and end ---------------------------------------------------------------------------

extern "C" int kiv_board_begin(kiv_ctx* ctx, const char* label, kiv_canvas_view* view,
                               const kiv_board_options* options) {
    // Boards do not nest: while one is open in this frame a second begin returns 0 and leaves the
    // open one untouched.
    if (!ctx || !view || kiv_board_current(ctx)) return 0;
    kiv_board_options o = kiv_kit_options(options);
    if (!label) label = "board";

    kiv_board_frame* f = kiv_frame_record<kiv_board_frame>(ctx);
    f->id = kiv_id_hash(ctx, label);
    // Kept so that kiv_board_menu_begin can rebuild this id from the label while the board's own
    // id scope is pushed.
    f->id_depth = ctx->id_depth;
    f->disabled = kiv_is_disabled(ctx) ? 1 : 0;
    f->grid = o.no_grid ? 0 : 1;
    f->minimap = o.minimap ? 1 : 0;
    f->read_only = o.read_only ? 1 : 0;
    f->drag_selects = o.drag_selects ? 1 : 0;
    f->connect = !o.read_only && !o.no_connect ? 1 : 0;
    // A negative or undefined step turns snapping off.
    f->snap = o.snap > 0.0f ? o.snap : 0.0f;
    f->item = -1;
    f->open_item = -1;
    float min_zoom, max_zoom;
    kiv_canvas_zoom_limits(KIV_CANVAS_BOARD, o.min_zoom, o.max_zoom, &min_zoom, &max_zoom);

    kiv_board_state* st = kiv_kit_state_owned<kiv_board_state>(ctx, f->id, kiv_board_state_free);
    f->state = st;
    st->used = 1;
    // The halves change places: what was declared last frame becomes the previous half, used for
    // hits and keys until this frame's items arrive, and the older half is reused.
    st->current ^= 1;
    kiv_board_half* cur = &st->half[st->current];
    kiv_board_half* prev = &st->half[st->current ^ 1];
    // Only the counts are reset, so the lists keep their memory from frame to frame.
    cur->items.count = cur->locked.count = cur->shown.count = 0;
    // Last frame's count is the best estimate for this one; if more items come, the index grows by
    // itself.
    kiv_board_index_reset(ctx, &cur->item_at, prev->items.count);
    f->half = cur;

    // Events of the last frame's end become readable; this frame's start empty.
    auto publish = [](kiv_canvas_ids* readable, kiv_canvas_ids* pending) {
        kiv_canvas_ids t = *readable;
        *readable = *pending;
        *pending = t;
        pending->count = 0;
    };
    // The two lists swap their storage, so nothing is copied and both buffers stay in use. A
    // deletion recorded in kiv_board_end thus becomes readable after the next begin.
    publish(&st->deleted_items, &st->pending_deleted_items);
    publish(&st->deleted_links, &st->pending_deleted_links);
    publish(&st->edited_labels, &st->pending_edited_labels);
    kiv_vec<kiv_board_event> t = st->activations;
    st->activations = st->pending_activations;
    st->pending_activations = t;
    st->pending_activations.count = 0;
    // These two have no pending list. They are emptied here, before this frame's input is handled.
    st->connections.count = st->dropped.count = 0;
    st->cursors[0] = st->cursors[1] = st->cursors[2] = 0;
    st->connection_cursor = st->dropped_cursor = st->activation_cursor = 0;
    st->move[0] = st->move[1] = 0.0f;

    // When a board turns read-only in the middle of a gesture, the ones that edit are dropped,
    // while panning and the marquee may go on.
    if (f->read_only && (st->mode == KIV_BOARD_PRESSED || st->mode == KIV_BOARD_DRAGGING ||
                         st->mode == KIV_BOARD_RESIZING || st->mode == KIV_BOARD_CONNECTING)) {
        st->mode = KIV_BOARD_IDLE;
        st->resize_result_valid = 0;
    }

    kiv_canvas_frame_begin(ctx, &f->canvas, view, f->id, min_zoom, max_zoom);
    const uint32_t minimap_id = f->id ^ kiv_salt_board_minimap;
    kiv_interaction in, map_in;
    kiv_input_interact_ex(&in, ctx, f->id, KIV_INTERACT_FOCUSABLE | KIV_INTERACT_RELEASE_ONLY);
    // The minimap is interacted with under its own id and keeps the focus where it is, so using it
    // does not take the keyboard away from an item.
    kiv_input_interact_ex(&map_in, ctx, minimap_id, KIV_INTERACT_RELEASE_ONLY | KIV_INTERACT_KEEP_FOCUS);
    // Only an item that was in view had a layout item the pointer or the focus could be on.
    bool over = ctx->hot_id == f->id || ctx->hot_id == minimap_id ||
                (ctx->hot_id != 0 && kiv_canvas_ids_contain(&prev->shown, ctx->hot_id));
    // The board has the keyboard when the focus is on itself or on one of its items that were
    // shown.
    bool keyboard = ctx->focus_id == f->id ||
                    (ctx->focus_id != 0 && kiv_canvas_ids_contain(&prev->shown, ctx->focus_id));
    f->focus_visible = in.focused && ctx->focus_visible ? 1 : 0;
    // While text is being edited, Delete, Backspace and the arrows belong to the editor, so the
    // board takes no keys then.
    bool typing = ctx->text_input_wanted != 0;
    bool space = kiv_input_key_held_free(ctx, KIV_KEY_SPACE) != 0;

    // A board disabled in the middle of a gesture drops it, and neither the wheel nor the keys are
    // read.
    if (f->disabled) {
        st->mode = KIV_BOARD_IDLE;
        st->resize_result_valid = 0;
    } else {
        // The wheel is left alone during a resize, so the view does not change under the edge
        // being dragged.
        if (st->mode != KIV_BOARD_RESIZING) kiv_canvas_wheel(ctx, &f->canvas, f->id ^ kiv_salt_board_wheel);
        if (keyboard && !typing && !kiv_kit_popup_above(ctx)) board_keys(ctx, f, prev);
    }
    // The request waits over frames until the canvas rectangle is known. It comes after the keys,
    // so a fit asked for by key takes effect in the same frame.
    if (f->canvas.rect_known && st->fit_requested) {
        st->fit_requested = 0;
        kiv_canvas_fit(&f->canvas, prev->items.data, prev->items.count);
    }
    if (!f->disabled) {
        kiv_vec2 p = kiv_input_pointer(ctx);
        const float* r = f->canvas.rect;
        // The left and top edges count as inside, the right and bottom ones do not.
        bool inside = p.x >= r[0] && p.y >= r[1] && p.x < r[0] + r[2] && p.y < r[1] + r[3];
        bool pan_press = kiv_input_button_pressed(ctx, 2) || (kiv_input_button_pressed(ctx, 0) && space);
        // Panning with the middle button or with Space is decided before the other presses and
        // also works over items. Marking the press as taken keeps board_press from starting
        // anything else with it.
        if (f->canvas.rect_known && inside && ctx->hot_layer == ctx->layer_id && (over || ctx->hot_id == 0) &&
            st->mode == KIV_BOARD_IDLE && !typing && pan_press) {
            st->mode = KIV_BOARD_PANNING;
            st->last[0] = p.x;
            st->last[1] = p.y;
            f->press_taken = 1;
        }
        // The running gesture steps before new presses are looked at, so a gesture started by
        // board_press takes its first step in the next frame.
        board_mode_step(ctx, f, prev);
        board_press(ctx, f, prev, in);
    }
    // The previous frame's connectors have served; the list collects this frame's.
    st->links.count = 0;
    // Items are culled against the canvas, or on the first frame against the display
    // the canvas cannot be larger than.
    if (f->canvas.rect_known) {
        memcpy(f->cull, f->canvas.rect, sizeof f->cull);
    } else {
        f->cull[0] = f->cull[1] = 0.0f;
        f->cull[2] = ctx->width;
        f->cull[3] = ctx->height;
    }
    f->lift = kiv_anim_spring(ctx, &st->lift, st->mode == KIV_BOARD_DRAGGING ? 1.0f : 0.0f, kiv_press_period,
                              kiv_press_bounce);
    // The range test relies on the order in which the modes are declared: a mode placed between
    // these two counts as holding.
    bool holding = st->mode >= KIV_BOARD_PRESSED && st->mode <= KIV_BOARD_RESIZING;
    // While the button is down and nothing else is active, the board claims the pointer, so other
    // widgets do not react to it during the gesture.
    if ((holding || st->mode == KIV_BOARD_CONNECTING) && kiv_input_button_down(ctx, 0) && kiv_kit_active(ctx) == 0)
        kiv_kit_active_take(ctx, f->id);

    const kiv_color fill = kiv_theme_dark(ctx) ? kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BACKGROUND),
                                                               kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                                               kBoardBackgroundMix)
                                               : kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED);
    // A size left at its default (fit, with value 0) is read as not given: the width then fills
    // the parent and the height is 480.
    f->item = kiv_kit_box(
        ctx, f->id,
        {.align = KIV_ALIGN_START,
         .width = o.width.mode == KIV_SIZE_FIT && o.width.value == 0.0f ? kiv_grow : o.width,
         .height = o.height.mode == KIV_SIZE_FIT && o.height.value == 0.0f ? kiv_fixed(kBoardDefaultHeight) : o.height,
         .fill = fill,
         .border = 1.0f,
         .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
         .radius = kiv_kit_metrics(ctx).radius_panel,
         .flags = KIV_ITEM_HIT | KIV_ITEM_CLIP | kiv_item_clickable});
    kiv_item_attach_draw(ctx, f->item, kiv_board_draw_background, f, false);
    if (!f->disabled && over && st->mode == KIV_BOARD_IDLE && space) kiv_ctx_set_cursor(ctx, KIV_CURSOR_SIZE_ALL);

    kiv_item_parent_push(ctx, f->item);
    // The ids of what is declared inside are formed under the board's label; kiv_board_end pops
    // this scope.
    kiv_id_push(ctx, label);
    kiv_board_slot* s = board_slot(ctx);
    // Registered last, so the queries and kiv_board_current find the board only once begin is
    // complete.
    s->open = f;
    s->open_frame = kiv_ctx_frame_number(ctx);
    return 1;
}

extern "C" void kiv_board_end(kiv_ctx* ctx) {
    kiv_board_frame* f = ctx ? kiv_board_current(ctx) : nullptr;
    if (!f) return;
    kiv_board_state* st = f->state;
    // An item the caller left open is closed first, since the pops that follow expect the board's
    // own scope on top.
    if (f->item_open) kiv_board_item_end(ctx);
    kiv_id_pop(ctx);

    // The count is taken before the board adds its own overlays, so the reordering below is told
    // where those start.
    int32_t tail = kiv_kit_item_count(ctx);
    int32_t overlay = kiv_item_push_overlay_anon(ctx, 0.0f, 0.0f, f->canvas.rect[2], f->canvas.rect[3]);
    kiv_item_attach_draw(ctx, overlay, kiv_board_draw_overlay, f, false);
    const kiv_minimap_map& m = st->minimap;
    // The hit area uses the rectangle stored when the minimap was last drawn, made relative to the
    // canvas corner. The minimap therefore takes the pointer from the frame after it first
    // appears.
    if (f->minimap && m.valid) {
        int32_t map = kiv_item_push_overlay(ctx, f->id ^ kiv_salt_board_minimap, m.x - f->canvas.rect[0],
                                            m.y - f->canvas.rect[1], m.w, m.h);
        kiv_item_mark_hit(ctx, map, 0);
    }
    // Connector labels go under everything else.
    kiv_canvas_reorder_overlays(ctx, f->item, &f->layers, &f->labels, tail);
    kiv_item_parent_pop(ctx);

    kiv_board_half* cur = f->half;
    // Comes before the deletion and the checks on connectors below, which read the list of links.
    kiv_board_links_settle(ctx, f);
    if (st->delete_requested) {
        st->delete_requested = 0;
        board_delete(ctx, st, cur);
    } else {
        // A selected item that is no longer declared leaves the selection. The last entry fills
        // its place and i stays put, so that entry is checked too: from a, b, c with a gone comes
        // c, b.
        for (int32_t i = 0; i < st->selection.count;) {
            if (kiv_board_index_find(&cur->item_at, st->selection.data[i]) < 0) {
                st->selection.data[i] = st->selection.data[--st->selection.count];
                kiv_board_selection_changed(st);
            } else {
                i++;
            }
        }
        if (st->link_selected && board_link_at(st, st->selected_link) < 0) st->link_selected = 0;
    }
    // A resize or a connection cannot go on without the item it started from.
    if ((st->mode == KIV_BOARD_RESIZING && kiv_board_index_find(&cur->item_at, st->resize_item) < 0) ||
        (st->mode == KIV_BOARD_CONNECTING && kiv_board_index_find(&cur->item_at, st->connect_source) < 0))
        st->mode = KIV_BOARD_IDLE;

    const uint32_t popup = f->id ^ kiv_salt_board_menu;
    kiv_popup* menu = kiv_popup_lookup(ctx, popup, 0);
    // An open menu closes when its item or connector is gone, when the board is disabled, or when
    // the program has stopped calling kiv_board_menu_begin.
    if (menu && menu->open) {
        bool item_gone = st->menu_item != -1 && kiv_board_index_find(&cur->item_at, (uint32_t)st->menu_item) < 0;
        bool link_gone = st->menu_link != -1 && board_link_at(st, (uint32_t)st->menu_link) < 0;
        if (item_gone || link_gone || f->disabled || st->menu_frame < kiv_ctx_frame_number(ctx))
            kiv_popup_set_open(ctx, popup, 0);
    }

    if (st->mode != KIV_BOARD_RESIZING) st->resize_result_valid = 0;
    // The request to snap lasts for one frame's declarations, from the mode step in begin to here.
    st->snap_pending = 0;

    // The draw callbacks read this frame's items and connectors where the state keeps
    // them: only the next begin of the board changes them.
    board_fit_list(ctx, &cur->items);
    // Fitting may move the lists. The records for drawing hold positions rather than pointers, so
    // they stay valid.
    board_fit_list(ctx, &st->links);
    // The draw callbacks test this flag: a board that never reaches its end draws neither
    // connectors nor minimap.
    f->ended = 1;
    kiv_kit_set_last(ctx, f->id, f->item);
    // From here on another board can begin, and the queries return 0.
    board_slot(ctx)->open = nullptr;
}

// ---- Queries -------------------------------------------------------------------------------

extern "C" int kiv_board_item_selected(kiv_ctx* ctx, uint32_t item_id) {
    kiv_board_state* st = board_state_of(ctx);
    return st && kiv_board_selected(ctx, st, item_id) ? 1 : 0;
}

// To be called repeatedly until it returns 0; each call hands out one id and moves the cursor on.
extern "C" int kiv_board_deleted_item(kiv_ctx* ctx, uint32_t* out_id) { return board_take_id(ctx, 0, out_id); }

extern "C" int kiv_board_deleted_link(kiv_ctx* ctx, uint32_t* out_id) { return board_take_id(ctx, 1, out_id); }

extern "C" int kiv_board_edited_label(kiv_ctx* ctx, uint32_t* out_id) { return board_take_id(ctx, 2, out_id); }

extern "C" int kiv_board_created_link(kiv_ctx* ctx, uint32_t* out_from, uint32_t* out_to) {
    kiv_board_state* st = board_state_of(ctx);
    // Each new connector takes two neighbouring entries, from and then to, so both must be present
    // before the cursor moves by two.
    if (!st || st->connection_cursor + 2 > st->connections.count) return 0;
    if (out_from) *out_from = st->connections.data[st->connection_cursor];
    if (out_to) *out_to = st->connections.data[st->connection_cursor + 1];
    st->connection_cursor += 2;
    return 1;
}

extern "C" int kiv_board_dropped_link(kiv_ctx* ctx, uint32_t* out_from, float* out_x, float* out_y) {
    kiv_board_state* st = board_state_of(ctx);
    return st ? board_take_event(&st->dropped, &st->dropped_cursor, out_from, out_x, out_y) : 0;
}

extern "C" int kiv_board_activated(kiv_ctx* ctx, int32_t* out_id, float* out_x, float* out_y) {
    kiv_board_state* st = board_state_of(ctx);
    uint32_t id = 0;
    // The id goes through an unsigned local because the caller's is signed; the mark for empty
    // canvas, 0xFFFFFFFF, turns into -1.
    if (!st || !board_take_event(&st->activations, &st->activation_cursor, &id, out_x, out_y)) return 0;
    if (out_id) *out_id = (int32_t)id;
    return 1;
}

// ---- Context menu ---------------------------------------------------------------------------

extern "C" int kiv_board_menu_begin(kiv_ctx* ctx, const char* board_label, kiv_board_menu_target* out) {
    if (!ctx) return 0;
    if (!board_label) board_label = "board";
    // Inside a board that is still open (a document never ends its board) the label is
    // named in the scope the board began in.
    const kiv_board_frame* open = kiv_board_current(ctx);
    const uint32_t id = open ? kiv_id_hash_at_depth(ctx, board_label, open->id_depth) : kiv_id_hash(ctx, board_label);
    kiv_board_state* st = kiv_kit_state_find_owned<kiv_board_state>(ctx, id, kiv_board_state_free);
    // A board that has never begun has no menu yet.
    if (!st || !st->used) return 0;
    // Stored before the returns below, because this is what allows the menu to open at all; it has
    // to be renewed in each frame.
    st->menu_frame = kiv_ctx_frame_number(ctx) + 1;
    const uint32_t popup = id ^ kiv_salt_board_menu;
    if (!kiv_popup_lookup(ctx, popup, 0)) return 0;
    if (!kiv_popup_begin(ctx, popup, id, KIV_PLACE_BOTTOM_START, 0.0f, kBoardMenuPad, 0.0f, 1)) return 0;
    // The target is the one fixed when the menu opened, with -1 for no item or no connector and
    // the point in canvas units.
    if (out) *out = kiv_board_menu_target{st->menu_item, st->menu_link, st->menu_point[0], st->menu_point[1]};
    return 1;
}

// Belongs to a kiv_board_menu_begin that returned 1; otherwise no popup was begun that it could
// end.
extern "C" void kiv_board_menu_end(kiv_ctx* ctx) {
    if (ctx) kiv_popup_end(ctx);
}

// ---- Drawing --------------------------------------------------------------------------------

void kiv_board_draw_background(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_board_frame* f = (const kiv_board_frame*)data;
    kiv_rect r = {item->x, item->y, item->w, item->h};
    // Makes the canvas area receive the wheel under its own id, the one kiv_board_begin reads; a
    // disabled board leaves the wheel to others.
    if (!f->disabled) kiv_canvas_hit_region(ctx, f->id ^ kiv_salt_board_wheel, r);
    // One pixel is kept free on each side, so the grid and the connectors do not paint over the
    // border.
    kiv_rect clip = {r.x + 1.0f, r.y + 1.0f, r.w - 2.0f, r.h - 2.0f};
    kiv_draw_push_clip(ctx, clip);
    if (f->grid) kiv_canvas_grid_draw(ctx, &f->canvas, r);
    const kiv_board_state* st = f->state;
    kiv_color mark = kiv_board_mark_color(ctx);
    // Only the connectors that can reach the canvas were filed. A later board of the
    // same id in this frame may have changed the lists: they are read no further than
    // they hold.
    const kiv_board_half* h = f->half;
    // Geometry bounded by the canvas's pixels however many connectors cross it: at
    // most one dash or dot per kBoardPatternArea px² (the connectors past that are
    // drawn solid; that many could not be read as patterns anyway), and one route
    // point per kBoardPointArea px² (past that, curves take their fewest segments).
    const double area = (double)fmaxf(0.0f, clip.w) * (double)fmaxf(0.0f, clip.h);
    // For a clip of 1000 by 512 pixels the budget is 2000 dashes or dots and 16000 route points.
    // It is passed by address and shared by all the connectors of this board.
    kiv_board_draw_budget budget = {(int64_t)(area / kBoardPatternArea), (int64_t)(area / kBoardPointArea)};
    auto draw = [&](int32_t i, bool selected) {
        const kiv_board_drawn_link& d = f->drawn[i];
        if (d.link >= st->links.count || d.from >= h->items.count || d.to >= h->items.count) return;
        kiv_board_link_draw(ctx, &f->canvas, st->links.data[d.link], h->items.data[d.from], h->items.data[d.to],
                            selected, mark, clip, &budget);
    };
    int32_t selected = -1;
    // The selected connector is held back and drawn after the loop, so it lies on top of those it
    // crosses.
    for (int32_t i = 0; f->ended && i < f->drawn_count; i++) {
        const int32_t link = f->drawn[i].link;
        if (selected < 0 && st->link_selected && link < st->links.count &&
            st->links.data[link].id == st->selected_link)
            selected = i;
        else
            draw(i, false);
    }
    if (selected >= 0) draw(selected, true);
    kiv_draw_pop_clip(ctx);
}

void kiv_board_draw_overlay(kiv_ctx* ctx, const kiv_item*, void* data) {
    const kiv_board_frame* f = (const kiv_board_frame*)data;
    kiv_board_state* st = f->state;
    // The item is looked up again by its index, because its final rectangle is known only after
    // layout.
    const kiv_item* board = kiv_item_at(ctx, f->item);
    if (!board) return;
    kiv_rect r = {board->x, board->y, board->w, board->h};
    kiv_draw_push_clip(ctx, r);
    kiv_color c = kiv_board_mark_color(ctx);
    if (st->mode == KIV_BOARD_MARQUEE)
        kiv_canvas_marquee_draw(ctx, f->canvas.zoom, f->canvas.origin[0], f->canvas.origin[1], st->marquee[0],
                                st->marquee[1], st->marquee[2], st->marquee[3], c);
    if (st->mode == KIV_BOARD_CONNECTING) kiv_board_connect_draw(ctx, f, &f->canvas, c);
    if (f->focus_visible) kiv_canvas_focus_border(ctx, r);
    // Cleared before drawing, so a minimap that is not drawn this time leaves no hit area for the
    // next kiv_board_end.
    st->minimap.valid = 0;
    if (f->minimap && f->ended && f->half->items.count > 0)
        kiv_canvas_minimap_draw(ctx, &f->canvas, r, f->half->items.data, f->half->items.count, board_selected_of, st,
                                c, &st->minimap);
    kiv_draw_pop_clip(ctx);
}
