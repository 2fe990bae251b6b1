// Interaction, hover and keyboard focus: what a widget learns from one call with its
// id, computed from the last frame's hit rectangles and focus records, since the
// interface is rebuilt every frame.
#include "input_internal.h"
#include "layout_internal.h"

namespace {

// Keys that show a keyboard user where the focus is.
constexpr int32_t kNavigationKeys[] = {KIV_KEY_ENTER, KIV_KEY_SPACE, KIV_KEY_LEFT, KIV_KEY_RIGHT,
                                       KIV_KEY_UP,    KIV_KEY_DOWN,  KIV_KEY_HOME, KIV_KEY_END};

// True when a key of kNavigationKeys was pressed this frame. Enter and Space are in that list, so
// the press that first reveals the focus can also activate the widget.
bool navigation_pressed(const kiv_ctx* ctx) {
    for (int32_t key : kNavigationKeys)
        if (kiv_input_key_pressed(ctx, key)) return true;
    return false;
}

// Reports Enter or Space as a click like the pointer's; key_activated lets a caller tell the two
// apart.
void key_activation(const kiv_ctx* ctx, kiv_interaction* out) {
    if (kiv_input_key_pressed(ctx, KIV_KEY_ENTER) || kiv_input_key_pressed(ctx, KIV_KEY_SPACE)) {
        out->clicked = 1;
        out->key_activated = 1;
    }
}

// Adds the id to this frame's Tab order, which is therefore the order of the interact calls. A
// pending focus_request is granted here, before the caller computes out->focused, so the requested
// widget sees its focus in the same call.
void register_focus(kiv_ctx* ctx, uint32_t id, int32_t flags) {
    kiv_focus_rec* rec = kiv_vec_push(ctx, &ctx->focus_recs);
    rec->id = (int32_t)id;
    rec->layer = ctx->layer_id;
    int32_t depth = ctx->focus_scopes.count;
    if (depth > 0) {
        rec->scope = ctx->focus_scopes.data[depth - 1];
        // scope_excluded runs parallel to focus_scopes, so both are read at the same index.
        rec->scope_excluded = ctx->input.scope_excluded[depth - 1];
    }
    rec->text_input = (flags & KIV_INTERACT_TEXT) ? 1 : 0;
    if (ctx->focus_request == id) {
        ctx->focus_id = id;
        ctx->focus_request = 0;
    }
}

// Runs for the hot widget in a frame with a press of button 0. Pressing a widget that is neither
// focusable nor marked KEEP_FOCUS takes the focus from whichever widget had it.
void pointer_press(kiv_ctx* ctx, uint32_t id, int32_t flags, bool click_on_press, kiv_interaction* out) {
    ctx->active_id = id;
    ctx->held_clicked = 0;
    if (flags & KIV_INTERACT_FOCUSABLE) {
        ctx->focus_id = id;
        ctx->focus_visible = 0;
    } else if (!(flags & KIV_INTERACT_KEEP_FOCUS)) {
        ctx->focus_id = 0;
    }
    // The press decides where the keys go: a text-input request that a widget holding
    // the focus made earlier in the frame must not take the focus back at frame end.
    if (ctx->text_input_request != ctx->focus_id) ctx->text_input_request = 0;
    out->double_clicked = ctx->input.click_count > 1;
    if (click_on_press) {
        out->clicked = 1;
        // Remembers that the press already clicked, so the release of the same hold does not click
        // a second time.
        ctx->held_clicked = 1;
    }
}

// The focus records and modal of the last finished frame: during a frame the last
// frame's, between frames the ones the frame just filled.
const kiv_vec<kiv_focus_rec>& finished_focus_recs(const kiv_ctx* ctx) {
    return ctx->frame_open ? ctx->focus_recs_last : ctx->focus_recs;
}

int32_t finished_modal(const kiv_ctx* ctx) { return ctx->frame_open ? ctx->modal_id_last : ctx->modal_id; }

// Under a modal popup the scopes are ignored and the layer alone decides: the record must lie in
// the modal or in a layer below it in the parent chain. Without a modal, the record must belong to
// exactly the current Tab scope and not be excluded.
bool tab_candidate(kiv_ctx* ctx, const kiv_focus_rec& r, int32_t modal, int32_t scope) {
    if (modal) return kiv_popup_is_within(ctx, r.layer, modal, false);
    return !r.scope_excluded && r.scope == scope;
}

} // namespace

extern "C" {

// The order of steps matters: focus registration, then press, then active and release, then focus
// and keys. Each step reads what the earlier ones wrote, so a press and release within one frame
// still give active, released and clicked in a single call.
void kiv_input_interact_ex(kiv_interaction* out, kiv_ctx* ctx, uint32_t id, int32_t flags) {
    memset(out, 0, sizeof *out);
    // A disabled widget returns before it registers, so Tab passes over it, and it gives up any
    // focus or hold it had when it became disabled.
    if (ctx->disabled_levels > 0) {
        if (ctx->focus_id == id) ctx->focus_id = 0;
        if (ctx->active_id == id) {
            ctx->active_id = 0;
            ctx->held_clicked = 0;
        }
        return;
    }
    if (flags & KIV_INTERACT_FOCUSABLE) register_focus(ctx, id, flags);

    const kiv_input_state* in = &ctx->input;
    const bool release_only = (flags & KIV_INTERACT_RELEASE_ONLY) != 0;
    // While another widget is held, this one does not count as hovered, so dragging across it
    // neither highlights nor presses it.
    if (id != 0 && ctx->hot_id == id && (ctx->active_id == 0 || ctx->active_id == id)) {
        out->hovered = 1;
        if (in->button_pressed[0]) pointer_press(ctx, id, flags, kiv_press_mode(ctx) != 0 && !release_only, out);
        out->secondary_pressed = in->button_pressed[1];
    }

    if (id != 0 && ctx->active_id == id) {
        out->active = 1;
        // button_pressed is tested too, so a press released again within the same frame still
        // counts as held for that frame. With RELEASE_ONLY the hold survives the pointer leaving
        // the widget, though a click still needs the release to happen over it.
        if ((in->button_down[0] || in->button_pressed[0]) && (out->hovered || release_only)) out->held = 1;
        if (in->button_released[0]) {
            out->released = 1;
            // A release over the widget clicks it unless the press already did.
            if (out->hovered && !ctx->held_clicked) out->clicked = 1;
        }
    }

    // Read after the press handling, so a widget focused by this very press reports it at once.
    out->focused = id != 0 && ctx->focus_id == id;
    if (!out->focused) return;
    if (flags & KIV_INTERACT_TEXT) ctx->text_input_target = id;

    const bool keys = !(flags & KIV_INTERACT_NO_KEYS);
    if (kiv_popup_open_above(ctx, kiv_popup_layer_z(ctx, ctx->layer_id))) {
        // A popup above covers the widget: it shows its focus but gets no keys.
        out->focus_visible = ctx->focus_visible;
        if (ctx->focus_visible && keys) key_activation(ctx, out);
        return;
    }
    out->focus_on_top = 1;
    if (ctx->focus_visible) {
        out->focus_visible = 1;
        if (keys) key_activation(ctx, out);
    } else if (keys && navigation_pressed(ctx)) {
        ctx->focus_visible = 1;
        out->focus_visible = 1;
        key_activation(ctx, out);
    }
}

void kiv_input_interact(kiv_interaction* out, kiv_ctx* ctx, uint32_t id) {
    kiv_input_interact_ex(out, ctx, id, KIV_INTERACT_FOCUSABLE);
}

void kiv_input_interact_release(kiv_interaction* out, kiv_ctx* ctx, uint32_t id) {
    kiv_input_interact_ex(out, ctx, id, KIV_INTERACT_FOCUSABLE | KIV_INTERACT_RELEASE_ONLY);
}

// With no flags the widget stays out of the Tab order, and pressing it clears the current focus.
void kiv_input_interact_nofocus(kiv_interaction* out, kiv_ctx* ctx, uint32_t id) {
    kiv_input_interact_ex(out, ctx, id, 0);
}

void kiv_input_interact_nofocus_release(kiv_interaction* out, kiv_ctx* ctx, uint32_t id) {
    kiv_input_interact_ex(out, ctx, id, KIV_INTERACT_RELEASE_ONLY);
}

// For widgets that act on what is focused: a press leaves focus_id as it was.
void kiv_input_interact_keep_focus(kiv_interaction* out, kiv_ctx* ctx, uint32_t id) {
    kiv_input_interact_ex(out, ctx, id, KIV_INTERACT_KEEP_FOCUS);
}

// Levels nest, and disabled_levels counts the disabling ones, so an enabled level inside a
// disabled one stays disabled. Pushes beyond 32 have no effect of their own and are only counted,
// which keeps their pops from removing real levels.
void kiv_disabled_push(kiv_ctx* ctx, int disabled) {
    if (ctx->disabled_depth >= 32) {
        ctx->disabled_overflow++;
        return;
    }
    ctx->disabled_stack[ctx->disabled_depth++] = disabled ? 1 : 0;
    if (disabled) ctx->disabled_levels++;
}

// Overflowed pushes are the innermost, so they are undone first. A pop on an empty stack does
// nothing.
void kiv_disabled_pop(kiv_ctx* ctx) {
    if (ctx->disabled_overflow > 0) {
        ctx->disabled_overflow--;
        return;
    }
    if (ctx->disabled_depth == 0) return;
    if (ctx->disabled_stack[--ctx->disabled_depth]) ctx->disabled_levels--;
}

int kiv_is_disabled(const kiv_ctx* ctx) { return ctx->disabled_levels > 0; }

void kiv_press_mode_set_default(kiv_ctx* ctx, uint8_t mode) { ctx->press_mode_default = mode; }

// A nonzero mode clicks on the press, zero on the release. Past 32 levels the mode is not stored,
// and the 32nd stays in force until the extra pops have been counted off.
void kiv_press_mode_push(kiv_ctx* ctx, uint8_t mode) {
    if (ctx->press_mode_depth >= 32) {
        ctx->press_mode_overflow++;
        return;
    }
    ctx->press_mode_stack[ctx->press_mode_depth++] = mode;
}

void kiv_press_mode_pop(kiv_ctx* ctx) {
    if (ctx->press_mode_overflow > 0) {
        ctx->press_mode_overflow--;
        return;
    }
    if (ctx->press_mode_depth > 0) ctx->press_mode_depth--;
}

uint8_t kiv_press_mode(const kiv_ctx* ctx) {
    return ctx->press_mode_depth > 0 ? ctx->press_mode_stack[ctx->press_mode_depth - 1] : ctx->press_mode_default;
}

uint32_t kiv_focus_id(const kiv_ctx* ctx) { return ctx->focus_id; }

// A nonzero id is only requested here; it gets the focus when its widget next registers as
// focusable. Zero clears the focus at once, along with any pending request and the text-input
// state.
void kiv_focus_set(kiv_ctx* ctx, uint32_t id) {
    if (id != 0) {
        if (id != ctx->focus_id) ctx->want_frame = 1;
        ctx->focus_request = id;
        ctx->text_input_request = 0;
        return;
    }
    if (ctx->focus_id) ctx->want_frame = 1;
    ctx->focus_id = 0;
    ctx->focus_request = 0;
    ctx->text_input_request = 0;
    ctx->text_input_target = 0;
}

// A scope that is not navigable excludes itself and everything nested in it, since a navigable
// child inherits its parent's exclusion. The last navigable, nonzero scope pushed becomes
// tab_scope, and popping does not undo that.
void kiv_focus_scope_push(kiv_ctx* ctx, uint32_t scope, int navigable) {
    kiv_vec<int32_t>* scopes = &ctx->focus_scopes;
    kiv_input_state* in = &ctx->input;
    uint8_t excluded = 1;
    if (navigable) excluded = scopes->count > 0 ? in->scope_excluded[scopes->count - 1] : 0;
    if (!excluded && scope != 0) ctx->tab_scope = (int32_t)scope;
    int32_t index = scopes->count;
    *kiv_vec_push(ctx, scopes) = (int32_t)scope;
    if (scopes->count > in->scope_excluded_capacity)
        in->scope_excluded = (uint8_t*)kiv_grow_array(ctx, in->scope_excluded, &in->scope_excluded_capacity,
                                                      scopes->count, 64, 1);
    in->scope_excluded[index] = excluded;
}

void kiv_focus_scope_pop(kiv_ctx* ctx) {
    if (ctx && ctx->focus_scopes.count > 0) ctx->focus_scopes.count--;
}

// Moves the focus one step along the Tab candidates, wrapping at both ends, in two passes: the
// first counts them and finds the focused one, the second walks to the chosen position.
void kiv_focus_move(kiv_ctx* ctx, uint32_t capture) {
    const kiv_vec<kiv_focus_rec>& recs = finished_focus_recs(ctx);
    if (!kiv_input_key_pressed(ctx, KIV_KEY_TAB) || (ctx->input.mods & KIV_MOD_CTRL) || recs.count == 0) return;
    // A widget that takes Tab itself keeps it while it has the focus.
    if (capture != 0 && ctx->focus_id == capture) return;

    const int32_t modal = finished_modal(ctx);
    const int32_t scope = ctx->frame_open ? ctx->tab_scope_last : ctx->tab_scope;
    int32_t n = 0, current = -1;
    for (int32_t i = 0; i < recs.count; i++) {
        if (!tab_candidate(ctx, recs.data[i], modal, scope)) continue;
        if ((uint32_t)recs.data[i].id == ctx->focus_id && current < 0) current = n;
        n++;
    }
    if (n == 0) return;
    int32_t pick;
    // With 3 candidates and the first focused, Shift+Tab gives (0 - 1 + 3) % 3 = 2, the last;
    // adding n keeps the remainder from going negative. If no candidate has the focus, Tab starts
    // at the first and Shift+Tab at the last.
    if (ctx->input.mods & KIV_MOD_SHIFT)
        pick = current < 0 ? n - 1 : (current - 1 + n) % n;
    else
        pick = current < 0 ? 0 : (current + 1) % n;
    for (int32_t i = 0, k = 0; i < recs.count; i++) {
        const kiv_focus_rec& r = recs.data[i];
        if (!tab_candidate(ctx, r, modal, scope)) continue;
        if (k++ != pick) continue;
        ctx->focus_id = (uint32_t)r.id;
        ctx->text_input_target = r.text_input ? (uint32_t)r.id : 0;
        break;
    }
    ctx->focus_visible = 1;
    // Uses up the Tab press, so later readers of key_presses in this frame do not act on it again.
    ctx->input.key_presses[KIV_KEY_TAB] = 0;
}

void kiv_text_input_request(kiv_ctx* ctx, uint32_t id) { ctx->text_input_request = id; }

// Holding the focus is not enough: the id must also be the text target, and the finished frame
// must have recorded it as a text widget inside any modal and with no open popup above its layer.
int kiv_text_input_active(kiv_ctx* ctx, uint32_t id) {
    if (id == 0 || !ctx->input.window_focused || ctx->focus_id != id || ctx->text_input_target != id) return 0;
    const kiv_vec<kiv_focus_rec>& recs = finished_focus_recs(ctx);
    const int32_t modal = finished_modal(ctx);
    for (int32_t i = 0; i < recs.count; i++) {
        const kiv_focus_rec& r = recs.data[i];
        if ((uint32_t)r.id != id || !r.text_input) continue;
        if (modal && !kiv_popup_is_within(ctx, r.layer, modal, false)) continue;
        if (kiv_popup_open_above(ctx, kiv_popup_layer_z(ctx, r.layer))) continue;
        return 1;
    }
    return 0;
}

uint32_t kiv_last_item_id(const kiv_ctx* ctx) { return ctx->layout.last_item_id; }

kiv_rect kiv_last_item_rect(kiv_ctx* ctx) { return kiv_state_rect(ctx, ctx->layout.last_item_id); }

// Tests the routed hot id alone, so unlike out->hovered it can be true while another widget is
// held. The zero check keeps "no item" from matching "nothing hot".
int kiv_last_item_hovered(const kiv_ctx* ctx) {
    return ctx->layout.last_item_id != 0 && ctx->layout.last_item_id == ctx->hot_id;
}

// Returns null for an index outside the laid-out items. Bit 0 of extra also marks the item
// clickable.
kiv_item* kiv_item_mark_hit(kiv_ctx* ctx, int32_t index, int32_t extra) {
    if (index < 0 || index >= ctx->layout.item_count) return nullptr;
    kiv_item* item = &ctx->layout.items[index];
    item->flags |= KIV_ITEM_HIT;
    if (extra & 1) item->flags |= kiv_item_clickable;
    return item;
}

} // extern "C"
