// Private declarations of the pickers and overlays: the context-wide tooltip block.
#pragma once

#include <stdint.h>

// The context-wide tooltip state, under kiv_id_tooltip_state (widgets/salts.h): the
// text of the tooltip that is due, its owner, and the hover timing.
struct kiv_tooltip_state {
    char text[256];
    uint32_t owner;      // id the shown text belongs to, 0: none
    uint64_t shown_frame; // frame in which the text was recorded
    uint32_t hover_id;   // id whose rest timer runs
    double hover_since;  // context time the pointer came to rest on it
    uint64_t hover_frame; // last frame the timer's id was due
    double closed_at;    // context time the last tooltip closed, 0: never
};
