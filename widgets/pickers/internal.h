// Private declarations of the pickers and overlays: the context-wide tooltip block.
#pragma once

#include "core/kiv.h"
#include "kiv_pickers.h"

#include <stddef.h>
#include <stdint.h>

// Copies text into a buffer of `capacity` bytes (at least 1), NUL-terminated. A text
// that does not fit is cut before the character holding the byte past the room, so
// only whole characters are kept (tooltips, toasts).
void kiv_copy_whole_chars(char* out, size_t capacity, const char* text);

// The context-wide tooltip state, under kiv_id_tooltip_state (widgets/salts.h). The
// render touches it every frame, so it is never evicted.
struct kiv_tooltip_state {
    char text[256];      // pending or shown text, at most 255 bytes and the NUL
    uint32_t owner;      // id the text belongs to; the card is anchored to its rectangle
    uint32_t shown;      // owner the card was drawn for last, 0 when nothing is shown
    kiv_spring visibility; // 0 hidden .. 1 shown
    kiv_spring slide_x, slide_y; // pixels the card is offset by, springing back to 0
    double last_shown;   // context time of the last frame the card was being shown, 0 never
    uint8_t pending;     // a text was posted this frame
    uint8_t from_sub_item; // the pending text came from kiv_tooltip_id
    // The id the pointer rests on and since when (context time); they start the delay.
    // Kept here, in the tooltips' own block, rather than in the context record.
    uint32_t hover_owner; // 0 none
    double hover_start;
    // Frame in which kiv_tooltip last found its widget under the pointer: a part's
    // tooltip then waits, so the two never take the rest timer from each other.
    uint64_t widget_frame;
};

// One queued notification.
struct kiv_toast {
    double tick_time;     // context time the elapsed time was last brought up to date
    int32_t sequence;     // identity of the toast, returned by the push
    char title[128];      // at most 127 bytes and the NUL
    char description[256]; // at most 255 bytes; empty = none
    char action[48];      // at most 47 bytes; empty = no action button
    int32_t tone;         // KIV_TONE_*
    float duration;       // seconds until it closes by itself; <= 0 stays until dismissed
    float elapsed;        // seconds counted so far (not while the stack is hovered)
    uint8_t closing;      // leaving; removed when its leave animation ends
    uint8_t action_clicked; // the action was clicked and the click not read yet
    uint8_t show_timer;   // draws the countdown bar
    kiv_spring enter;     // 0 absent .. 1 fully entered
    kiv_spring stack_y;   // pixels from the top of the stack layer
    kiv_spring swipe_x;   // pixels the card is dragged or flung to the right
    float grab_offset;    // pointer x minus swipe x when the drag began
    float swipe_velocity; // smoothed horizontal drag velocity, px/s
    uint8_t dragging;
    float height;         // card height of the last layout; 64 until measured
};

// The toast queue, under kiv_id_toast_queue (widgets/salts.h): made by the first
// push, and touched by the render every frame so it is never evicted and sequence
// numbers are never reused within a context.
struct kiv_toast_queue {
    kiv_toast toasts[16]; // oldest first
    int32_t count;
    uint32_t next_sequence; // from 0; wraps after 2^32 pushes instead of overflowing
};

// The stack's own state, under kiv_id_toast_stack, from the first frame with a toast.
struct kiv_toast_stack_state {
    float expansion; // 0 collapsed .. 1 fanned out
    uint8_t hovered; // the pointer was over the stack layer in the last frame
};

// Frame in which kiv_overlays_render last ran, under kiv_id_overlay_steps; made only
// when the host calls it, so the frame end knows not to build the overlays again.
struct kiv_overlay_steps {
    uint64_t frame;
};

// The field of a dropdown picker: its interaction, whether its popup is open after a
// click on the field flipped it (a flip also places the popup against the field
// again), and its hover fade. A picker whose popup finds no free entry stays closed.
struct kiv_picker_trigger {
    kiv_interaction in;
    bool open;
    float hover;
};
kiv_picker_trigger kiv_picker_trigger_read(kiv_ctx* ctx, uint32_t id, uint32_t popup_id);

// The per-frame stacks of the accordion, the tree rows and the tables, under
// kiv_id_navigation_stacks; made by the first section, row or table of a frame and
// emptied by every frame begin.
struct kiv_navigation_stacks {
    // One byte per open section, 1 when it was built closing and pushed a disabled
    // level. A section deeper than the bytes always pushes a level (disabled only when
    // closing), so every end pops one and the levels stay balanced at any depth.
    uint8_t accordion[32];
    int32_t accordion_depth;
    int32_t tree_depth;      // open tree rows around the current point
    uint8_t tree_clicked;    // the last tree row built was activated this frame
    kiv_table_frame* table;  // the innermost open table, in the frame arena
};
kiv_navigation_stacks* kiv_navigation_stacks_of(kiv_ctx* ctx, bool create);
void kiv_navigation_stacks_reset(kiv_ctx* ctx);
// The innermost table open now, or null.
kiv_table_frame* kiv_table_current(kiv_ctx* ctx);
// The id of a contents anchor's name: FNV-1a from 0x816c5d62, finalised.
uint32_t kiv_toc_anchor_id(const char* name);
