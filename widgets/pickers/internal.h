// Private declarations of the pickers and overlays: the context-wide tooltip block.
#pragma once

#include "core/kiv.h"

#include <stdint.h>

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

// The field of a dropdown picker: its interaction, whether its popup is open after a
// click on the field flipped it (a flip also places the popup against the field
// again), and its hover fade. A picker whose popup finds no free entry stays closed.
struct kiv_picker_trigger {
    kiv_interaction in;
    bool open;
    float hover;
};
kiv_picker_trigger kiv_picker_trigger_read(kiv_ctx* ctx, uint32_t id, uint32_t popup_id);
