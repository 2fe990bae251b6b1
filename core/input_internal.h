// Private declarations of input intake, interaction, focus and popups: the input
// state the host feeds between frames, the hit rectangles and focus records the
// next frame reads, and the popup list.
#include "internal.h" // first: the context record embeds this header's input state
#ifndef KIV_CORE_INPUT_INTERNAL_H
#define KIV_CORE_INPUT_INTERNAL_H

// A rectangle the render walk records for an id; the next frame's routing and
// interaction read the list.
struct kiv_hit_rect {
    int32_t id;
    float x, y, w, h; // logical pixels, transformed and clipped to what is visible
    uint32_t flags;   // the item's flags
    int32_t layer;    // id of the layer being walked, 0 in the root tree
    int32_t order;    // 1-based position in the list: later records lie on top
};

// One per focusable id and frame.
struct kiv_focus_rec {
    int32_t id;
    int32_t layer;
    int32_t scope;
    uint8_t scope_excluded;
    uint8_t text_input;
};

// The area of a frame's title bar that drags the window (written by the title bar).
struct kiv_caption_region {
    int32_t items[4];
    int32_t count;
    int32_t max_button; // item id of the maximise button
    uint64_t frame;     // the frame the record belongs to
};

// A pointer, button, wheel, key, text or window-focus event that could not join the
// frame's input: it waits, in arrival order, for a later frame (see
// kiv_input_take_queued).
struct kiv_input_queued {
    uint8_t kind;  // kiv_queued_kind of input.cpp
    uint8_t down;  // button or key down, or the window focused
    uint8_t flags; // kiv_queued_key_flags of input.cpp, for keys
    int32_t code;  // key or button
    int32_t mods;
    float x, y;    // pointer position, or wheel deltas (notches)
    int32_t text_at, text_len; // bytes of a text in the queue's text buffer
    double time;   // total time of the first frame begun after it arrived; < 0 until then
};

constexpr int32_t kiv_key_count = 74; // key codes 0..73
constexpr int32_t kiv_touch_slots = 10;
constexpr int32_t kiv_drop_max = 64;
constexpr int32_t kiv_popup_max = 32;
constexpr int32_t kiv_popup_scope_max = 16; // popups built inside each other
// A menu's kiv_menu_nav lives under its popup id ^ this (the widgets' menu_nav salt).
constexpr uint32_t kiv_menu_nav_salt = 0x004e4156u;

struct kiv_input_state {
    uint8_t key_consumed[kiv_key_count]; // taken by the dispatch handler until released
    kiv_vec2 pointer;
    kiv_vec2 prev_pointer; // at the last frame end
    uint8_t pointer_inside;
    uint8_t button_down[3], button_pressed[3], button_released[3];
    kiv_vec2 press_pos, release_pos; // of button 0

    // Click counting of button 0; a press taken between frames waits as pending until
    // the next frame begins (one a frame: a second press waits in the queue).
    int32_t click_count;
    double last_click_time;
    kiv_vec2 last_click_pos;
    uint8_t pending_press;
    kiv_vec2 pending_pos;
    double pending_time; // when it happened in frame time; < 0: the frame that resolves it
    // A leave that came while a button was held: the pointer stays where the drag left
    // it until the release, and leaves in the frame after it.
    uint8_t leave_deferred;

    float wheel_dx, wheel_dy; // notches, summed over the frame

    uint8_t touch_down[kiv_touch_slots], touch_began[kiv_touch_slots], touch_ended[kiv_touch_slots];
    float touch_x[kiv_touch_slots], touch_y[kiv_touch_slots];
    uint32_t touch_order[kiv_touch_slots];
    uint32_t touch_counter;

    uint8_t key_down[kiv_key_count];
    uint8_t key_presses[kiv_key_count]; // this frame, saturating at 255
    int32_t mods;
    char text[256]; // typed this frame, NUL-terminated
    int32_t text_len;
    char ime[256]; // composition, NUL-terminated
    int32_t ime_len;
    int32_t ime_caret;
    uint8_t window_focused;
    uint8_t arrived;

    // Events of one frame act as if in arrival order only when nothing in the frame
    // depends on that order; an event that would change what an earlier one of the
    // frame means, and every event after it, waits in the queue for a later frame.
    uint8_t frame_holds;        // kiv_frame_holds bits of input.cpp
    uint8_t frame_moved;        // the pointer moved in this frame
    int32_t frame_key;          // the frame's first key press that acts on order, or 0
    kiv_vec<kiv_input_queued> queue;
    int32_t queue_head;         // first waiting event in queue
    kiv_vec<char> queue_text;   // the waiting texts' bytes

    // Dropped files: NUL-terminated paths packed in one buffer.
    char* drop_buf;
    int32_t drop_used, drop_capacity;
    int32_t drop_offsets[kiv_drop_max];
    int32_t drop_count;
    kiv_vec2 drop_pos;
    uint8_t drop_consumed;
    uint8_t drag_over;
    kiv_vec2 drag_pos;

    kiv_caption_region captions[2]; // indexed by frame number & 1

    kiv_popup popups[kiv_popup_max];
    int32_t popup_count;
    int32_t popup_z_counter; // openings so far; never reset
    kiv_popup_scope popup_scopes[kiv_popup_scope_max]; // popups being built; emptied at frame begin
    int32_t popup_scope_depth;

    // Excluded flags of the focus-scope stack, parallel to the context's scope ids.
    uint8_t* scope_excluded;
    int32_t scope_excluded_capacity;
};

void kiv_input_init(kiv_ctx* ctx);
// Frame begin, once the time has moved on: the waiting events learn the time of the
// first frame begun after they arrived, and a press taken since the last frame
// resolves its click count.
void kiv_input_frame_begin(kiv_ctx* ctx);
// Frame begin: hover and wheel routing over the last frame's hit rectangles.
void kiv_input_route(kiv_ctx* ctx);
// Frame begin: run the pending keyboard focus move.
void kiv_focus_move_pending(kiv_ctx* ctx);
// Frame end: the previous pointer becomes the pointer.
void kiv_input_end_pointer(kiv_ctx* ctx);
// Frame end: clear the per-frame input (pressed and released flags, wheel, text...).
void kiv_input_clear_frame(kiv_ctx* ctx);
// After the frame end (the frame closed): the waiting events that can share the next
// frame become its input, in order, as if they arrived now; another frame is asked
// for while any were waiting.
void kiv_input_take_queued(kiv_ctx* ctx);
// Whether button 0 is down, and whether it was pressed or released since the last frame.
int kiv_input_button0_down(const kiv_ctx* ctx);
int kiv_input_button0_pressed(const kiv_ctx* ctx);
int kiv_input_button0_released(const kiv_ctx* ctx);
int kiv_input_pointer_inside(const kiv_ctx* ctx);
void kiv_input_free(kiv_ctx* ctx);

// Appends a hit rectangle with the current layer id; nothing when it is empty.
void kiv_hit_rect_push(kiv_ctx* ctx, uint32_t id, kiv_rect r, uint32_t flags);
// Makes the id a wheel target while the pointer is over `hit` (logical pixels, clipped
// here): its scroll block gets an extent far beyond `view`, so routing always finds it
// able to scroll. Canvas regions register through it (walk.cpp).
void kiv_input_wheel_region(kiv_ctx* ctx, uint32_t id, kiv_rect view, kiv_rect hit);

// The caption region of the frame being built, emptied when it still holds an older
// frame's; the title bar fills it.
kiv_caption_region* kiv_caption_region_current(kiv_ctx* ctx);

// The popup entry of an id, or null.
kiv_popup* kiv_popup_find(kiv_ctx* ctx, int32_t id);
// The entry of an id, else a recycled or new zeroed one; null when all 32 are taken,
// and for id 0, which stands for the root interface.
kiv_popup* kiv_popup_get(kiv_ctx* ctx, int32_t id);
// Whether layer a is popup b or lies under it through the chain of parent layers.
bool kiv_popup_is_within(kiv_ctx* ctx, int32_t a, int32_t b, bool ignore_open);
// The z order of the popup whose id is the layer, 0 when the layer is no popup.
int32_t kiv_popup_layer_z(kiv_ctx* ctx, int32_t layer);
// Whether an open popup lies above the z order.
bool kiv_popup_open_above(kiv_ctx* ctx, int32_t z);
// The z order of a floating layer opened now, above every popup opened before it; the
// popups' stacking counter moves on, so the next popup opens above the layer.
int32_t kiv_popup_z_take(kiv_ctx* ctx);
// A menu's keyboard state, created with nothing highlighted.
kiv_menu_nav* kiv_menu_nav_get(kiv_ctx* ctx, uint32_t popup_id);
// The next menu item's index in the innermost popup being built, and that popup's id;
// -1 (and id 0) outside any popup.
int32_t kiv_popup_scope_next_item(kiv_ctx* ctx, uint32_t* popup_id);
// Frame end: ends the popups whose scopes the frame left open.
void kiv_popup_scopes_close(kiv_ctx* ctx);

#endif
