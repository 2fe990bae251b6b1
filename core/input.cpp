// Input intake: the host's events become the context's input state, which the next
// frame reads. Edges (presses, releases, wheel, typed text, drops) pile up between two
// frame ends and are cleared at each, so every widget sees each edge exactly once.
#include "input_internal.h"
#include "upcalls_internal.h"

#include <math.h>

namespace {

constexpr float kOutside = -1000000.0f;       // pointer and touch position when there is none
constexpr float kClickSlop2 = 25.0f;          // squared distance (px) within which presses repeat
constexpr double kMultiClickTime = 0.4;       // seconds between presses of one multi-click
constexpr uint32_t kParkedWheelSalt = 0x57484559;
constexpr int32_t kTextCapacity = 255;        // bytes of typed text and of a composition
constexpr int32_t kDropFirstCapacity = 1024;  // bytes

// What a vertical wheel delta parked on a sideways widget holds, under id ^ salt.
struct parked_wheel {
    uint64_t frame;
    float dy;
};

bool valid_key(int32_t key) { return key >= 1 && key < kiv_key_count; }
bool valid_slot(int32_t slot) { return slot >= 0 && slot < kiv_touch_slots; }
// A host can hand over any float; a position or delta that is not finite would turn
// into undefined integer conversions in the widgets, so it is not taken in.
bool finite2(float x, float y) { return isfinite(x) && isfinite(y); }

float dist2(kiv_vec2 a, kiv_vec2 b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

bool point_in(float x, float y, float w, float h, kiv_vec2 p) { return x <= p.x && p.x < x + w && y <= p.y && p.y < y + h; }

bool contains(const kiv_hit_rect& r, kiv_vec2 p) { return point_in(r.x, r.y, r.w, r.h, p); }

void wake(kiv_ctx* ctx) {
    ctx->input.arrived = 1;
    if (ctx->frames_to_draw < 2) ctx->frames_to_draw = 2;
}

kiv_input_event make_event(int32_t type) {
    kiv_input_event ev;
    memset(&ev, 0, sizeof ev);
    ev.type = type;
    return ev;
}

// True when the host's hook took the event; the context still wakes for it.
bool hook_takes(kiv_ctx* ctx, kiv_input_event* ev) {
    if (!ctx->event_hook || !ctx->event_hook(ctx, ev, ctx->event_user)) return false;
    wake(ctx);
    return true;
}

void count_key_press(kiv_input_state* in, int32_t key) {
    if (in->key_presses[key] < 255) in->key_presses[key]++;
}

// The click count of a press taken since the last frame: it continues the last
// click's when it came soon enough after it and close enough to it.
void resolve_pending_clicks(kiv_ctx* ctx) {
    kiv_input_state* in = &ctx->input;
    if (!in->pending_press) return;
    const double at = in->pending_time >= 0.0 ? in->pending_time : ctx->time;
    bool repeats = at - in->last_click_time < kMultiClickTime && dist2(in->pending_pos, in->last_click_pos) < kClickSlop2;
    in->click_count = repeats ? in->click_count + 1 : 1;
    in->last_click_time = at;
    in->last_click_pos = in->pending_pos;
    in->pending_press = 0;
}

void record_press(kiv_ctx* ctx, double time) {
    kiv_input_state* in = &ctx->input;
    in->press_pos = in->pointer;
    in->pending_press = 1;
    in->pending_pos = in->pointer;
    in->pending_time = time;
    if (ctx->frame_open) resolve_pending_clicks(ctx);
}

// The primary touch: the down touch that began first, else the ended one that did.
int32_t primary_touch(const kiv_input_state* in) {
    int32_t best = -1;
    for (int pass = 0; pass < 2 && best < 0; pass++) {
        const uint8_t* set = pass == 0 ? in->touch_down : in->touch_ended;
        for (int32_t i = 0; i < kiv_touch_slots; i++)
            if (set[i] && (best < 0 || in->touch_order[i] < in->touch_order[best])) best = i;
    }
    return best;
}

int32_t touch_slot(const kiv_input_state* in, int32_t slot) { return slot < 0 ? primary_touch(in) : slot; }

void append_path(kiv_ctx* ctx, const char* path) {
    kiv_input_state* in = &ctx->input;
    int64_t bytes = (int64_t)strlen(path) + 1;
    // Offsets are 32-bit: a path that would not be addressable is left out.
    if ((int64_t)in->drop_used + bytes > INT32_MAX) return;
    int32_t needed = (int32_t)(in->drop_used + bytes);
    if (needed > in->drop_capacity)
        in->drop_buf = (char*)kiv_grow_array(ctx, in->drop_buf, &in->drop_capacity, needed, kDropFirstCapacity, 1);
    memcpy(in->drop_buf + in->drop_used, path, (size_t)bytes);
    in->drop_offsets[in->drop_count++] = in->drop_used;
    in->drop_used = needed;
}

void park_wheel(kiv_ctx* ctx, uint32_t id, float dy) {
    parked_wheel* p = (parked_wheel*)kiv_state_get(ctx, id ^ kParkedWheelSalt, sizeof(parked_wheel));
    p->frame = ctx->frame;
    p->dy = dy;
}

// Whether a scrollable rectangle has something to scroll on the axis (looking its
// state up keeps the state alive).
bool can_scroll(kiv_ctx* ctx, const kiv_hit_rect& r, bool horizontal) {
    const kiv_scroll_state* s = (const kiv_scroll_state*)kiv_state_get(ctx, (uint32_t)r.id, sizeof(kiv_scroll_state));
    if (horizontal) return (r.flags & KIV_ITEM_SCROLL_X) && s->content_w - s->view_w > 0.5f;
    return (r.flags & KIV_ITEM_SCROLL_Y) && s->content_h - s->view_h > 0.5f;
}

const kiv_caption_region* caption_region_of(const kiv_ctx* ctx, uint64_t frame) {
    for (const kiv_caption_region& c : ctx->input.captions)
        if (c.frame == frame) return &c;
    return nullptr;
}

bool inside_caption(kiv_ctx* ctx, const kiv_caption_region* region, kiv_vec2 p) {
    int32_t n = region->count < 4 ? region->count : 4;
    for (int32_t i = 0; i < n; i++) {
        if (!kiv_state_rect_valid(ctx, (uint32_t)region->items[i])) continue;
        kiv_rect r = kiv_state_rect(ctx, (uint32_t)region->items[i]);
        if (point_in(r.x, r.y, r.w, r.h, p)) return true;
    }
    return false;
}

enum kiv_queued_kind : uint8_t { kQueuedMove, kQueuedLeave, kQueuedButton, kQueuedWheel, kQueuedKey, kQueuedText, kQueuedFocus };

// How a key event changes the state beyond kiv_input_key's rules.
enum kiv_queued_key_flags : uint8_t {
    kKeyDispatched = 1, // kiv_input_dispatch: the modifiers are the event's, whatever the key
    kKeyTaken = 2,      // the dispatch handler took the press (or the window was inactive)
};

enum kiv_frame_holds : uint8_t {
    kHoldsKeyPress = 1, // a key press: later events must not change its modifiers
    kHoldsText = 2,     // typed text: a key that acts on order must not join it
    kHoldsWheel = 4,    // a wheel turn: it is routed where the pointer is at frame begin
};

// Whether a button went down or up in this frame: what the frame does with a press
// depends on where the pointer is and which keys and modifiers come with it.
bool button_edge(const kiv_input_state* in, int32_t button) {
    return in->button_pressed[button] || in->button_released[button];
}

bool any_button_edge(const kiv_input_state* in) { return button_edge(in, 0) || button_edge(in, 1) || button_edge(in, 2); }

bool any_button_down(const kiv_input_state* in) {
    return in->button_down[0] || in->button_down[1] || in->button_down[2];
}

// A frame whose events could mean something else if what follows joined it.
bool frame_busy(const kiv_input_state* in) { return in->frame_holds != 0 || any_button_edge(in); }

// A press that acts by itself (Enter, Backspace, arrows, Tab, Space on a button) or is a
// chord; a plain letter, digit or sign key only comes with its own text, in order.
bool acts_on_order(int32_t key, int32_t mods) {
    if (mods & (KIV_MOD_CTRL | KIV_MOD_ALT | KIV_MOD_SUPER)) return true;
    bool printable = (key >= KIV_KEY_A && key <= KIV_KEY_9) || (key >= KIV_KEY_MINUS && key <= KIV_KEY_SLASH) ||
                     key >= KIV_KEY_LEFT_BRACKET;
    return !printable;
}

// Whether the key event raises a press count when it is taken in.
bool counts_press(const kiv_input_state* in, const kiv_input_queued& q) {
    return valid_key(q.code) && q.down && !(q.flags & kKeyTaken) &&
           !((q.flags & kKeyDispatched) && in->key_consumed[q.code]);
}

// Whether the key event sets the held modifiers. kiv_input_key's release of a key
// still reports the modifiers of its press; only a modifier change (key 0) or a press
// says what is held now.
bool sets_mods(const kiv_input_queued& q) { return (q.flags & kKeyDispatched) || q.down || q.code == 0; }

// Whether a key event can join the frame's input without changing what an earlier
// event of the frame means. Once the frame holds a key press, text, a wheel turn or a
// button edge, the modifiers stay what they were for it.
bool key_fits_frame(const kiv_input_state* in, const kiv_input_queued& q) {
    if (!counts_press(in, q)) return !(sets_mods(q) && q.mods != in->mods && frame_busy(in));
    // A key after a click goes where the click sent the focus.
    if (any_button_edge(in)) return false;
    if (in->frame_holds && q.mods != in->mods) return false;
    if (!acts_on_order(q.code, q.mods)) return true;
    // One such press a frame: most readers ask whether a key was pressed, not how often.
    return !(in->frame_holds & kHoldsText) && in->frame_key == 0;
}

bool fits_frame(const kiv_input_state* in, const kiv_input_queued& q) {
    switch (q.kind) {
    // The frame routes the hover and the wheel, and places the presses, where the
    // pointer is once its events are in: a move after a press, a wheel turn, a key or
    // text would move them.
    case kQueuedMove:
    case kQueuedLeave:
    case kQueuedFocus: return !frame_busy(in);
    // A second edge of one button (a release after its press, a press after its
    // release) needs a frame of its own, or no widget would see the button held; so
    // does a release after a move, or a drag would end short of where it went.
    case kQueuedButton:
        return !button_edge(in, q.code) && in->frame_holds == 0 && (q.down || !in->frame_moved);
    case kQueuedWheel: return !any_button_edge(in);
    case kQueuedKey: return key_fits_frame(in, q);
    default: return !any_button_edge(in) && in->frame_key == 0 && in->text_len + q.text_len <= kTextCapacity;
    }
}

kiv_input_queued queued(uint8_t kind, int32_t code = 0, int down = 0) {
    kiv_input_queued q{};
    q.kind = kind;
    q.code = code;
    q.down = down ? 1 : 0;
    return q;
}

// Puts an event in front of the waiting ones: it takes effect before them.
void queue_front(kiv_ctx* ctx, const kiv_input_queued& q) {
    kiv_input_state* in = &ctx->input;
    if (in->queue_head == 0) {
        kiv_vec_push(ctx, &in->queue);
        memmove(in->queue.data + 1, in->queue.data, (size_t)(in->queue.count - 1) * sizeof q);
        in->queue_head = 1;
    }
    in->queue.data[--in->queue_head] = q;
}

void release_button(kiv_ctx* ctx, int32_t button) {
    kiv_input_state* in = &ctx->input;
    in->button_down[button] = 0;
    in->button_released[button] = 1;
    if (button == 0) in->release_pos = in->pointer;
    if (in->leave_deferred && !any_button_down(in)) {
        // The drag ends where the pointer was; the pointer leaves in the next frame.
        in->leave_deferred = 0;
        kiv_input_queued leave = queued(kQueuedLeave);
        leave.time = -1.0;
        queue_front(ctx, leave);
    }
}

void apply_leave(kiv_input_state* in) {
    // While a button is held, a drag follows the pointer beyond the window (the host
    // keeps reporting it) or holds where it was; it never jumps to a far corner.
    if (any_button_down(in)) {
        in->leave_deferred = 1;
        return;
    }
    in->pointer_inside = 0;
    in->pointer = kiv_vec2{kOutside, kOutside};
}

void apply_button(kiv_ctx* ctx, const kiv_input_queued& q) {
    kiv_input_state* in = &ctx->input;
    const int32_t b = q.code;
    if (q.down && !in->button_down[b]) {
        in->button_down[b] = 1;
        in->button_pressed[b] = 1;
        if (b == 0) record_press(ctx, q.time);
    } else if (!q.down && in->button_down[b]) {
        release_button(ctx, b);
    }
}

void apply_key(kiv_ctx* ctx, const kiv_input_queued& q) {
    kiv_input_state* in = &ctx->input;
    const bool counted = counts_press(in, q);
    if (sets_mods(q)) in->mods = q.mods;
    if (!valid_key(q.code)) return;
    if (!q.down) {
        in->key_down[q.code] = 0;
        in->key_consumed[q.code] = 0;
        return;
    }
    in->key_down[q.code] = 1;
    if (q.flags & kKeyTaken) in->key_consumed[q.code] = 1;
    if (!counted) return;
    count_key_press(in, q.code);
    in->frame_holds |= kHoldsKeyPress;
    if (acts_on_order(q.code, q.mods)) in->frame_key = q.code;
    // A dispatched Tab moves the focus as it is taken in, before the keys after it.
    if ((q.flags & kKeyDispatched) && q.code == KIV_KEY_TAB)
        kiv_focus_move(ctx, ctx->frame_open ? ctx->tab_capture_last : ctx->tab_capture);
}

bool typed_byte(uint8_t c) { return c >= 32 && c != 127; }

void apply_text(kiv_input_state* in, const char* text, int32_t n) {
    for (int32_t i = 0; i < n; i++)
        if (typed_byte((uint8_t)text[i])) in->text[in->text_len++] = text[i];
    in->text[in->text_len] = 0;
    if (in->text_len > 0) in->frame_holds |= kHoldsText;
}

void apply_window_focus(kiv_ctx* ctx, bool focused) {
    kiv_input_state* in = &ctx->input;
    in->window_focused = focused ? 1 : 0;
    if (focused) return;
    // Releases that happen while another window has the focus never reach us.
    memset(in->key_down, 0, sizeof in->key_down);
    memset(in->key_consumed, 0, sizeof in->key_consumed);
    for (int32_t b = 0; b < 3; b++)
        if (in->button_down[b]) release_button(ctx, b);
    in->mods = 0;
}

// Takes the event into the frame's input; a text's bytes are at `text`.
void apply(kiv_ctx* ctx, const kiv_input_queued& q, const char* text) {
    kiv_input_state* in = &ctx->input;
    switch (q.kind) {
    case kQueuedMove:
        in->pointer = kiv_vec2{q.x, q.y};
        in->pointer_inside = 1;
        in->leave_deferred = 0;
        in->frame_moved = 1;
        break;
    case kQueuedLeave: apply_leave(in); break;
    case kQueuedButton: apply_button(ctx, q); break;
    case kQueuedWheel:
        in->wheel_dx += q.x;
        in->wheel_dy += q.y;
        in->frame_holds |= kHoldsWheel;
        break;
    case kQueuedKey: apply_key(ctx, q); break;
    case kQueuedText: apply_text(in, text, q.text_len); break;
    default: apply_window_focus(ctx, q.down != 0); break;
    }
}

bool queue_empty(const kiv_input_state* in) { return in->queue_head == in->queue.count; }

// The event joins the frame's input when nothing waits before it and it fits the
// frame; otherwise it waits at the end of the queue. The text, if any, is copied.
void intake(kiv_ctx* ctx, kiv_input_queued q, const char* text) {
    kiv_input_state* in = &ctx->input;
    if (q.kind == kQueuedText) {
        // Control characters (the ones Ctrl chords make) are never typed: such a text
        // has nothing to wait for.
        int32_t typed = 0;
        for (int32_t i = 0; i < q.text_len; i++) typed += typed_byte((uint8_t)text[i]);
        if (typed == 0) return;
    }
    // An event that comes during a frame belongs to that frame's time; one between
    // frames to the next frame's, which frame begin writes in.
    q.time = ctx->frame_open ? ctx->time : -1.0;
    if (queue_empty(in) && fits_frame(in, q)) {
        apply(ctx, q, text);
        return;
    }
    if (q.kind == kQueuedText) {
        kiv_vec<char>* t = &in->queue_text;
        if ((int64_t)t->count + q.text_len > INT32_MAX) return;
        int32_t needed = t->count + q.text_len;
        if (needed > t->capacity) t->data = (char*)kiv_grow_array(ctx, t->data, &t->capacity, needed, 256, 1);
        memcpy(t->data + t->count, text, (size_t)q.text_len);
        q.text_at = t->count;
        t->count = needed;
    }
    *kiv_vec_push(ctx, &in->queue) = q;
}

// Takes in an event that no hook took, and wakes the context for it.
void take_in(kiv_ctx* ctx, const kiv_input_queued& q) {
    intake(ctx, q, nullptr);
    wake(ctx);
}

// The last waiting event of a kind (and key), or null: what an event arriving now
// meets once everything before it has been taken in.
const kiv_input_queued* last_waiting(const kiv_input_state* in, uint8_t kind, int32_t key) {
    for (int32_t i = in->queue.count - 1; i >= in->queue_head; i--) {
        const kiv_input_queued& q = in->queue.data[i];
        if (q.kind == kind && (kind != kQueuedKey || q.code == key)) return &q;
    }
    return nullptr;
}

bool key_down_latest(const kiv_input_state* in, int32_t key) {
    const kiv_input_queued* q = last_waiting(in, kQueuedKey, key);
    return q ? q->down != 0 : in->key_down[key] != 0;
}

bool window_focused_latest(const kiv_input_state* in) {
    const kiv_input_queued* q = last_waiting(in, kQueuedFocus, 0);
    return q ? q->down != 0 : in->window_focused != 0;
}

} // namespace

void kiv_input_init(kiv_ctx* ctx) {
    kiv_input_state* in = &ctx->input;
    in->window_focused = 1;
    in->pointer = kiv_vec2{kOutside, kOutside};
    in->prev_pointer = in->pointer;
}

void kiv_input_frame_begin(kiv_ctx* ctx) {
    kiv_input_state* in = &ctx->input;
    for (int32_t i = in->queue_head; i < in->queue.count; i++)
        if (in->queue.data[i].time < 0.0) in->queue.data[i].time = ctx->time;
    resolve_pending_clicks(ctx);
}

// Hover and wheel routing, topmost rectangle first: the hover goes to the first
// rectangle that takes it, the wheel to the innermost target that can move in the
// wheel's direction (else to the innermost scrollable one).
void kiv_input_route(kiv_ctx* ctx) {
    kiv_input_state* in = &ctx->input;
    const kiv_vec2 p = in->pointer;
    const bool shift = (in->mods & KIV_MOD_SHIFT) != 0;
    const bool no_wheel = in->wheel_dx == 0.0f && in->wheel_dy == 0.0f;
    const bool horizontal = (in->wheel_dx != 0.0f && fabsf(in->wheel_dx) >= fabsf(in->wheel_dy)) || shift;
    uint32_t direction = 0;
    if (!shift && in->wheel_dy > 0.0f) direction = KIV_HIT_WHEEL_UP;
    if (!shift && in->wheel_dy < 0.0f) direction = KIV_HIT_WHEEL_DOWN;

    bool hover_done = false, wheel_done = false;
    uint32_t fallback = 0;
    for (int32_t i = ctx->hits_last.count - 1; i >= 0; i--) {
        const kiv_hit_rect& r = ctx->hits_last.data[i];
        if (!contains(r, p)) continue;
        if (!hover_done && (r.flags & (KIV_ITEM_HIT | KIV_ITEM_HIT_RAW | KIV_ITEM_HIT_SURFACE))) {
            ctx->hot_layer = r.layer;
            if (r.flags & KIV_ITEM_HIT) ctx->hot_id = (uint32_t)r.id;
            hover_done = true;
        }
        if (!wheel_done) {
            const bool scrollable = (r.flags & (KIV_ITEM_SCROLL_X | KIV_ITEM_SCROLL_Y)) != 0;
            if (direction && (r.flags & direction)) {
                if (horizontal) {
                    // A one-way widget keeps the vertical part; the rest scrolls sideways.
                    park_wheel(ctx, (uint32_t)r.id, in->wheel_dy);
                    in->wheel_dy = 0.0f;
                    direction = 0;
                } else {
                    ctx->wheel_target = (uint32_t)r.id;
                    wheel_done = true;
                }
            }
            if (!wheel_done && scrollable) {
                if (can_scroll(ctx, r, horizontal) || no_wheel) {
                    ctx->wheel_target = (uint32_t)r.id;
                    wheel_done = true;
                } else if (!fallback) {
                    fallback = (uint32_t)r.id;
                }
            }
        }
        if ((r.flags & KIV_ITEM_HIT_RAW) || (hover_done && wheel_done)) break;
    }
    if (!wheel_done) ctx->wheel_target = fallback;
}

void kiv_focus_move_pending(kiv_ctx* ctx) { kiv_focus_move(ctx, ctx->tab_capture_last); }

void kiv_input_end_pointer(kiv_ctx* ctx) { ctx->input.prev_pointer = ctx->input.pointer; }

void kiv_input_clear_frame(kiv_ctx* ctx) {
    kiv_input_state* in = &ctx->input;
    memset(in->button_pressed, 0, sizeof in->button_pressed);
    memset(in->button_released, 0, sizeof in->button_released);
    memset(in->key_presses, 0, sizeof in->key_presses);
    memset(in->touch_began, 0, sizeof in->touch_began);
    memset(in->touch_ended, 0, sizeof in->touch_ended);
    in->wheel_dx = in->wheel_dy = 0.0f;
    in->text[0] = 0;
    in->text_len = 0;
    in->frame_holds = 0;
    in->frame_moved = 0;
    in->frame_key = 0;
    in->arrived = 0;
    in->drop_count = 0;
    in->drop_used = 0;
    in->drop_consumed = 0;
}

void kiv_input_take_queued(kiv_ctx* ctx) {
    kiv_input_state* in = &ctx->input;
    if (queue_empty(in)) return;
    while (!queue_empty(in) && fits_frame(in, in->queue.data[in->queue_head])) {
        // A copy: a release may put a deferred leave into the slot it frees.
        const kiv_input_queued q = in->queue.data[in->queue_head++];
        apply(ctx, q, in->queue_text.data + q.text_at);
    }
    if (queue_empty(in)) in->queue.count = in->queue_head = in->queue_text.count = 0;
    // What was taken, or what still waits, needs a frame.
    wake(ctx);
}

int kiv_input_button0_down(const kiv_ctx* ctx) { return ctx->input.button_down[0]; }
int kiv_input_button0_pressed(const kiv_ctx* ctx) { return ctx->input.button_pressed[0]; }
int kiv_input_button0_released(const kiv_ctx* ctx) { return ctx->input.button_released[0]; }
int kiv_input_pointer_inside(const kiv_ctx* ctx) { return ctx->input.pointer_inside; }

void kiv_input_free(kiv_ctx* ctx) {
    kiv_input_state* in = &ctx->input;
    kiv_mem_free(ctx, in->drop_buf);
    kiv_mem_free(ctx, in->scope_excluded);
    kiv_vec_free(ctx, &in->queue);
    kiv_vec_free(ctx, &in->queue_text);
    in->queue_head = 0;
    in->drop_buf = nullptr;
    in->scope_excluded = nullptr;
    in->drop_capacity = in->scope_excluded_capacity = 0;
}

kiv_caption_region* kiv_caption_region_current(kiv_ctx* ctx) {
    kiv_caption_region* c = &ctx->input.captions[ctx->frame & 1];
    if (c->frame != ctx->frame) {
        memset(c, 0, sizeof *c);
        c->frame = ctx->frame;
    }
    return c;
}

extern "C" {

void kiv_input_mouse_move(kiv_ctx* ctx, float x, float y) {
    if (!finite2(x, y)) return;
    kiv_input_event ev = make_event(KIV_INPUT_MOUSE_MOVE);
    ev.x = x;
    ev.y = y;
    if (hook_takes(ctx, &ev)) return;
    const kiv_input_state* in = &ctx->input;
    // A move to where the pointer already is changes nothing and draws nothing.
    if (queue_empty(in) && in->pointer_inside && !in->leave_deferred && in->pointer.x == x && in->pointer.y == y)
        return;
    kiv_input_queued q = queued(kQueuedMove);
    q.x = x;
    q.y = y;
    take_in(ctx, q);
}

void kiv_input_mouse_leave(kiv_ctx* ctx) {
    kiv_input_event ev = make_event(KIV_INPUT_MOUSE_LEAVE);
    if (!hook_takes(ctx, &ev)) take_in(ctx, queued(kQueuedLeave));
}

void kiv_input_mouse_button(kiv_ctx* ctx, int32_t button, int down) {
    if (button < 0 || button > 2) return;
    kiv_input_event ev = make_event(KIV_INPUT_MOUSE_BUTTON);
    ev.button = button;
    ev.down = down ? 1 : 0;
    if (!hook_takes(ctx, &ev)) take_in(ctx, queued(kQueuedButton, button, down));
}

void kiv_input_wheel(kiv_ctx* ctx, float dx, float dy) {
    if (!finite2(dx, dy)) return;
    kiv_input_event ev = make_event(KIV_INPUT_WHEEL);
    ev.wheel_dx = dx;
    ev.wheel_dy = dy;
    if (hook_takes(ctx, &ev)) return;
    kiv_input_queued q = queued(kQueuedWheel);
    q.x = dx;
    q.y = dy;
    take_in(ctx, q);
}

void kiv_input_touch(kiv_ctx* ctx, int32_t slot, int down, float x, float y) {
    if (!valid_slot(slot)) return;
    kiv_input_event ev = make_event(KIV_INPUT_TOUCH);
    ev.x = x;
    ev.y = y;
    ev.touch_slot = slot;
    ev.down = down ? 1 : 0;
    if (hook_takes(ctx, &ev)) return;
    kiv_input_state* in = &ctx->input;
    if (down && !in->touch_down[slot]) {
        in->touch_began[slot] = 1;
        in->touch_order[slot] = ++in->touch_counter;
    }
    if (!down && in->touch_down[slot]) in->touch_ended[slot] = 1;
    // The press or lift counts even where its position cannot be used.
    if (finite2(x, y)) {
        in->touch_x[slot] = x;
        in->touch_y[slot] = y;
    }
    in->touch_down[slot] = down ? 1 : 0;
    wake(ctx);
}

void kiv_input_touch_move(kiv_ctx* ctx, int32_t slot, float x, float y) {
    if (!valid_slot(slot) || !finite2(x, y)) return;
    kiv_input_event ev = make_event(KIV_INPUT_TOUCH_MOVE);
    ev.x = x;
    ev.y = y;
    ev.touch_slot = slot;
    ev.down = 1;
    if (hook_takes(ctx, &ev)) return;
    kiv_input_state* in = &ctx->input;
    if (!in->touch_down[slot]) return;
    if (in->touch_x[slot] == x && in->touch_y[slot] == y) return;
    in->touch_x[slot] = x;
    in->touch_y[slot] = y;
    wake(ctx);
}

void kiv_input_touch_lift(kiv_ctx* ctx, int32_t slot) {
    if (!valid_slot(slot)) return;
    kiv_input_state* in = &ctx->input;
    kiv_input_event ev = make_event(KIV_INPUT_TOUCH);
    ev.x = in->touch_x[slot];
    ev.y = in->touch_y[slot];
    ev.touch_slot = slot;
    if (hook_takes(ctx, &ev)) return;
    if (in->touch_down[slot]) in->touch_ended[slot] = 1;
    in->touch_down[slot] = 0;
    wake(ctx);
}

void kiv_input_key(kiv_ctx* ctx, int32_t key, int down, int32_t mods) {
    kiv_input_event ev = make_event(KIV_INPUT_KEY);
    ev.key = key;
    ev.mods = mods;
    ev.down = down ? 1 : 0;
    if (hook_takes(ctx, &ev)) return;
    // The hook may have rewritten the key and the modifiers.
    kiv_input_queued q = queued(kQueuedKey, ev.key, down);
    q.mods = ev.mods;
    take_in(ctx, q);
}

void kiv_input_text(kiv_ctx* ctx, const char* text) {
    if (!text) return;
    kiv_input_event ev = make_event(KIV_INPUT_TEXT);
    ev.text = text;
    if (ctx->event_hook && ctx->event_hook(ctx, &ev, ctx->event_user)) return;
    // A text longer than a frame holds goes in pieces over several frames.
    size_t left = strlen(text);
    while (left > 0) {
        int32_t n = kiv_utf8_clamp(text, left > (size_t)INT32_MAX ? INT32_MAX : (int32_t)left, kTextCapacity);
        if (n <= 0) n = left < (size_t)kTextCapacity ? (int32_t)left : kTextCapacity;
        kiv_input_queued q = queued(kQueuedText);
        q.text_len = n;
        intake(ctx, q, text);
        text += n;
        left -= (size_t)n;
    }
}

void kiv_input_ime_composition(kiv_ctx* ctx, const char* text, int32_t caret) {
    kiv_input_state* in = &ctx->input;
    int32_t n = 0;
    if (text) {
        size_t full = strnlen(text, (size_t)kTextCapacity + 1);
        n = kiv_utf8_clamp(text, (int32_t)full, kTextCapacity);
        memcpy(in->ime, text, (size_t)n);
    }
    in->ime[n] = 0;
    in->ime_len = n;
    in->ime_caret = (caret < 0 || caret > n) ? n : caret;
    wake(ctx);
}

void kiv_input_window_focus(kiv_ctx* ctx, int focused) {
    kiv_input_event ev = make_event(KIV_INPUT_FOCUS);
    ev.focused = focused ? 1 : 0;
    if (!hook_takes(ctx, &ev)) take_in(ctx, queued(kQueuedFocus, 0, focused));
}

void kiv_input_drop_files(kiv_ctx* ctx, const char* const* paths, int32_t count, float x, float y) {
    kiv_input_state* in = &ctx->input;
    in->drag_over = 0;
    for (int32_t i = 0; paths && i < count && in->drop_count < kiv_drop_max; i++)
        if (paths[i]) append_path(ctx, paths[i]);
    in->drop_consumed = 0;
    in->drop_pos = kiv_vec2{x, y};
    in->pointer = in->drop_pos;
    wake(ctx);
}

void kiv_input_drag_over(kiv_ctx* ctx, int over, float x, float y) {
    kiv_input_state* in = &ctx->input;
    in->drag_over = over ? 1 : 0;
    in->drag_pos = kiv_vec2{x, y};
    if (over) {
        in->pointer_inside = 1;
        in->pointer = in->drag_pos;
    }
    wake(ctx);
}

void kiv_input_dispatch(kiv_ctx* ctx, const kiv_input_event* event, kiv_input_handler_fn handler, void* user) {
    if (!event) return;
    kiv_input_state* in = &ctx->input;
    ctx->key_repeat = 0;
    if (event->type == KIV_INPUT_FOCUS) {
        kiv_input_window_focus(ctx, event->focused);
        if (handler) handler(ctx, user, event);
        return;
    }
    // The handler answers now; what it leaves for the interface joins the one queue
    // behind everything that came before, so keys keep their order with the pointer,
    // the text and each other.
    const bool is_key = event->type == KIV_INPUT_KEY;
    const bool key_down = is_key && event->down && valid_key(event->key);
    if (key_down) ctx->key_repeat = key_down_latest(in, event->key);
    bool taken = false;
    if (!window_focused_latest(in)) {
        // Keys pressed while the window is inactive must not fire when it returns.
        taken = true;
    } else if (handler && handler(ctx, user, event)) {
        taken = true;
    } else if (event->type == KIV_INPUT_TEXT) {
        kiv_input_text(ctx, event->text);
    }
    if (!is_key) return;
    kiv_input_queued q = queued(kQueuedKey, event->key, event->down);
    q.mods = event->mods;
    q.flags = (uint8_t)(kKeyDispatched | (taken ? kKeyTaken : 0));
    take_in(ctx, q);
}

kiv_vec2 kiv_input_pointer(const kiv_ctx* ctx) { return ctx->input.pointer; }

int kiv_input_button_down(const kiv_ctx* ctx, int32_t button) {
    return button >= 0 && button <= 2 && ctx->input.button_down[button];
}

int kiv_input_button_pressed(const kiv_ctx* ctx, int32_t button) {
    return button >= 0 && button <= 2 && ctx->input.button_pressed[button];
}

int kiv_input_key_down(const kiv_ctx* ctx, int32_t key) { return valid_key(key) && ctx->input.key_down[key]; }

int kiv_input_key_pressed(const kiv_ctx* ctx, int32_t key) {
    return valid_key(key) && ctx->input.key_presses[key] > 0;
}

int kiv_input_key_held_free(const kiv_ctx* ctx, int32_t key) {
    return valid_key(key) && ctx->input.key_down[key] && !ctx->input.key_consumed[key];
}

int kiv_input_chord_pressed(const kiv_ctx* ctx, int32_t mods, int32_t key) {
    return kiv_input_key_pressed(ctx, key) && (ctx->input.mods & 0xF) == mods;
}

int32_t kiv_input_mods(const kiv_ctx* ctx) { return ctx->input.mods; }
int kiv_input_key_repeat(const kiv_ctx* ctx) { return ctx->key_repeat; }

const char* kiv_input_ime_text(const kiv_ctx* ctx, int32_t* out_caret) {
    if (out_caret) *out_caret = ctx ? ctx->input.ime_caret : 0;
    return ctx ? ctx->input.ime : "";
}

int kiv_input_text_wanted(const kiv_ctx* ctx) {
    return ctx->text_field_focused != 0 || (ctx->frame_open && ctx->text_input_wanted);
}

int kiv_input_wants_mouse(const kiv_ctx* ctx) { return ctx->hot_id != 0 || ctx->active_id != 0; }
int kiv_input_window_focused(const kiv_ctx* ctx) { return ctx->input.window_focused; }

int32_t kiv_input_touch_count(const kiv_ctx* ctx) {
    int32_t n = 0;
    for (int32_t i = 0; i < kiv_touch_slots; i++) n += ctx->input.touch_down[i];
    return n;
}

int kiv_input_touch_down(const kiv_ctx* ctx, int32_t slot) {
    slot = touch_slot(&ctx->input, slot);
    return valid_slot(slot) && ctx->input.touch_down[slot];
}

int kiv_input_touch_began(const kiv_ctx* ctx, int32_t slot) {
    slot = touch_slot(&ctx->input, slot);
    return valid_slot(slot) && ctx->input.touch_began[slot];
}

int kiv_input_touch_ended(const kiv_ctx* ctx, int32_t slot) {
    slot = touch_slot(&ctx->input, slot);
    return valid_slot(slot) && ctx->input.touch_ended[slot];
}

kiv_vec2 kiv_input_touch_pos(const kiv_ctx* ctx, int32_t slot) {
    const kiv_input_state* in = &ctx->input;
    slot = touch_slot(in, slot);
    if (!valid_slot(slot) || !(in->touch_down[slot] || in->touch_ended[slot])) return kiv_vec2{kOutside, kOutside};
    return kiv_vec2{in->touch_x[slot], in->touch_y[slot]};
}

int32_t kiv_input_drop_count(const kiv_ctx* ctx) { return ctx->input.drop_consumed ? 0 : ctx->input.drop_count; }

const char* kiv_input_drop_path(const kiv_ctx* ctx, int32_t index) {
    const kiv_input_state* in = &ctx->input;
    if (index < 0 || index >= in->drop_count) return nullptr;
    return in->drop_buf + in->drop_offsets[index];
}

int kiv_input_dragging_over(const kiv_ctx* ctx) { return ctx->input.drag_over; }

float kiv_input_wheel_take(kiv_ctx* ctx, uint32_t id) {
    if (id != 0 && id == ctx->wheel_target) {
        float dy = ctx->input.wheel_dy;
        ctx->input.wheel_dy = 0.0f;
        return dy;
    }
    parked_wheel* p = (parked_wheel*)kiv_state_find(ctx, id ^ kParkedWheelSalt, sizeof(parked_wheel), 0);
    if (!p || p->frame != ctx->frame) return 0.0f;
    float dy = p->dy;
    p->dy = 0.0f;
    return dy;
}

int kiv_input_wheel_for(kiv_ctx* ctx, uint32_t id, kiv_vec2* out) {
    kiv_input_state* in = &ctx->input;
    if (id == 0 || id != ctx->wheel_target || kiv_is_disabled(ctx)) return 0;
    if (in->wheel_dx == 0.0f && in->wheel_dy == 0.0f) return 0;
    if (out) *out = kiv_vec2{in->wheel_dx, in->wheel_dy};
    in->wheel_dx = in->wheel_dy = 0.0f;
    return 1;
}

int32_t kiv_input_caption_hit(kiv_ctx* ctx, float x, float y) {
    // The last finished frame: during an open frame, the one before it.
    uint64_t frame = ctx->frame_open ? ctx->frame - 1 : ctx->frame;
    const kiv_caption_region* region = caption_region_of(ctx, frame);
    if (!region || ctx->active_id) return 0;
    const kiv_vec2 p{x, y};
    if (!inside_caption(ctx, region, p)) return 0;
    const kiv_vec<kiv_hit_rect>& hits = ctx->frame_open ? ctx->hits_last : ctx->hits;
    for (int32_t i = hits.count - 1; i >= 0; i--) {
        const kiv_hit_rect& r = hits.data[i];
        if (!contains(r, p) || !(r.flags & (KIV_ITEM_HIT | KIV_ITEM_HIT_RAW | KIV_ITEM_HIT_SURFACE))) continue;
        return r.id == region->max_button ? 2 : 0;
    }
    return 1;
}

} // extern "C"
