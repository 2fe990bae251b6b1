// Private declarations of the overlays: the toast queue and the record of the frame
// edges' overlay steps (the context-wide tooltip block is the kit's).
#pragma once

#include "core/kiv.h"

#include <stddef.h>
#include <stdint.h>

// The context-wide tooltip state, kiv_tooltip_state, is the kit's (widgets/kit.h): the
// developer tools' hex view restarts its rest timer too.
#include "widgets/kit.h"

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
