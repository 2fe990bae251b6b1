// What the week calendar and the gantt chart share: the frame of a drag of one of their
// items (an event, a bar) from its press to its release, and their framed root.
#pragma once

#include "widgets/kit.h"

// The drag of the last frames, before anything is built. A drag ends when the item
// count fell below last frame's, the UI is disabled or the read-only option is not the
// one of the press; `far` says the pointer is beyond the click's slop, which marks the
// drag moved. True while the button is held: the widget keeps the pointer and the
// caller moves the item. Otherwise *result is the item clicked (released without
// moving) or -1.
template <typename Drag>
bool kiv_item_drag_held(kiv_ctx* ctx, uint32_t id, Drag* st, int32_t count, bool read_only, bool far,
                        int32_t* result) {
    *result = -1;
    const bool cancelled = count < st->count || kiv_is_disabled(ctx) || (uint8_t)read_only != st->read_only;
    st->count = count;
    if (st->dragged < 1) return false;
    if (cancelled) {
        st->dragged = 0;
        return false;
    }
    if (far) st->moved = 1;
    if (!kiv_input_button_down(ctx, 0)) {
        *result = st->moved ? -1 : st->dragged - 1;
        st->dragged = 0;
        return false;
    }
    kiv_kit_active_take(ctx, id);
    return true;
}

// The root of a planning view: grows to the width, framed as a panel unless plain, laid
// out left to right in every script (unless a direction is set already). Its index.
inline int32_t kiv_planning_root_open(kiv_ctx* ctx, uint32_t id, int32_t dir, int32_t align, bool plain) {
    const int32_t root = kiv_kit_box_open(ctx, id,
                                          {.dir = dir,
                                           .align = align,
                                           .width = kiv_grow,
                                           .fill = plain ? 0 : kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                           .border = plain ? 0.0f : 1.0f,
                                           .border_color = plain ? 0 : kiv_palette_get(ctx, KIV_PAL_BORDER),
                                           .radius = plain ? 0.0f : kiv_kit_metrics(ctx).radius_panel});
    kiv_item* r = kiv_item_at(ctx, root);
    if (r->text_direction == KIV_DIRECTION_INHERIT) r->text_direction = KIV_DIRECTION_LTR;
    return root;
}
