// The reorder list: rows over a caller's array of keys, which the user drags up and
// down. Pressing a row and moving the pointer past a small threshold lifts it; the
// rows it passes slide aside by its height; releasing drops it into the slot its
// centre reached and moves its key in the array. Rows are found again by their keys,
// so a row keeps its slide and its content's state wherever it moves.
//
// The drag reads the rows' rectangles from the last frame. A row without one (the
// first frame, a row just added) holds the drag back until the next layout, and a
// release in such a frame cancels the drag instead of dropping it.
#include "internal.h"
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr int32_t kReorderMaxRows = 256;
constexpr float kReorderThreshold = 4.0f; // px of vertical motion before a press becomes a drag
constexpr float kReorderGap = 6.0f;       // px between rows
constexpr float kReorderLiftPeriod = 0.26f, kReorderLiftBounce = 0.12f;
constexpr float kReorderSlidePeriod = 0.4f;      // seconds; the slides do not bounce
constexpr float kReorderLiftScale = 0.015f;      // the dragged row grows by this share when lifted
constexpr int32_t kReorderLiftElevation = 3;
constexpr float kReorderGripSize = 16.0f;
constexpr const char* kReorderGripGlyph = KIV_ICON_GRIP_VERTICAL;

// A list's block, under its id.
struct kiv_reorder_state {
    int32_t dragged; // row index, -1 none
    int32_t target;  // where the dragged row would land
    float grab;      // pointer y minus the dragged row's top when the drag began
    float press_y;
    uint8_t pending; // a row is pressed, the threshold not yet passed
    int32_t pending_row;
    kiv_spring lift; // 0 resting, 1 lifted
    uint8_t initialised;
};

// One list being built, in the frame arena.
struct kiv_reorder_frame {
    uint32_t id;
    uint32_t* keys;
    int32_t count; // at most 256
    kiv_reorder_state* state;
    float tops[kReorderMaxRows]; // the rows' last rectangles
    float heights[kReorderMaxRows];
    uint8_t measured; // every row had a last rectangle
    uint8_t moved;    // a drop changed the order this frame
    int32_t item;     // the list's item index
    kiv_reorder_frame* enclosing;
};

// The context-wide block: the list open now and the rows whose end is still to come.
struct kiv_reorder_current {
    kiv_reorder_frame* top;
    int32_t open_rows;
};

kiv_reorder_current* reorder_current(kiv_ctx* ctx) {
    return kiv_kit_frame_slot<kiv_reorder_current>(ctx, kiv_id_current_reorder);
}

uint32_t reorder_row_id(uint32_t list, uint32_t key) { return kiv_id_mix_u32(list ^ kiv_salt_reorder_key_basis, key); }

kiv_spring* reorder_slide(kiv_ctx* ctx, uint32_t row) {
    return kiv_kit_state_of<kiv_spring>(ctx, row ^ kiv_salt_reorder_slide);
}

// Reads every row's last rectangle, stopping at the first row that has none.
void reorder_measure(kiv_ctx* ctx, kiv_reorder_frame* f) {
    f->measured = 1;
    for (int32_t i = 0; i < f->count; i++) {
        const uint32_t row = reorder_row_id(f->id, f->keys[i]);
        if (!kiv_state_rect_valid(ctx, row)) {
            f->measured = 0;
            return;
        }
        const kiv_rect r = kiv_state_rect(ctx, row);
        f->tops[i] = r.y;
        f->heights[i] = r.h;
    }
}

// The slot whose centre the dragged row's centre passed: later rows first, going down,
// then earlier ones, going up.
int32_t reorder_target(const kiv_reorder_frame* f, float py) {
    const kiv_reorder_state* s = f->state;
    const float centre = py - s->grab + f->heights[s->dragged] * 0.5f;
    int32_t target = s->dragged;
    for (int32_t i = s->dragged + 1; i < f->count; i++)
        if (centre > f->tops[i] + f->heights[i] * 0.5f) target = i;
    for (int32_t i = s->dragged - 1; i >= 0; i--)
        if (centre < f->tops[i] + f->heights[i] * 0.5f) target = i;
    return target;
}

// Moves the dragged key to the target slot, the keys between shifting toward the gap;
// the dropped row glides from where it was let go into its slot.
void reorder_drop(kiv_ctx* ctx, kiv_reorder_frame* f, float py) {
    kiv_reorder_state* s = f->state;
    const int32_t from = s->dragged, to = s->target;
    if (to != from) {
        const uint32_t key = f->keys[from];
        if (to > from)
            for (int32_t i = from; i < to; i++) f->keys[i] = f->keys[i + 1];
        else
            for (int32_t i = from; i > to; i--) f->keys[i] = f->keys[i - 1];
        f->keys[to] = key;
        f->moved = 1;
        // The passed rows stood one slot aside; in their new slots they stand still.
        for (int32_t i = 0; i < f->count; i++)
            if (kiv_spring* slide = kiv_kit_state_find<kiv_spring>(ctx, reorder_row_id(f->id, f->keys[i]) ^ kiv_salt_reorder_slide))
                *slide = kiv_spring{0.0f, 0.0f};
    }
    *reorder_slide(ctx, reorder_row_id(f->id, f->keys[to])) = kiv_spring{py - s->grab - f->tops[to], 0.0f};
    s->dragged = -1;
}

// The press, the threshold, the target and the drop, before any row is built.
void reorder_track(kiv_ctx* ctx, kiv_reorder_frame* f) {
    kiv_reorder_state* s = f->state;
    const float py = kiv_input_pointer(ctx).y;
    const bool down = kiv_input_button_down(ctx, 0) != 0;
    if (s->pending) {
        if (!down) {
            s->pending = 0;
        } else if (fabsf(py - s->press_y) > kReorderThreshold && f->measured) {
            if (s->pending_row < f->count) {
                s->dragged = s->target = s->pending_row;
                s->grab = s->press_y - f->tops[s->dragged];
            }
            s->pending = 0;
        }
    }
    if (s->dragged >= 0 && f->measured) s->target = reorder_target(f, py);
    if (!down && s->dragged >= 0) {
        if (f->measured)
            reorder_drop(ctx, f, py);
        else
            s->dragged = -1;
    }
}

// Where a row stands off its slot while another row is dragged: one dragged row's
// height and a gap toward the slot the dragged row left.
float reorder_make_room(const kiv_reorder_frame* f, int32_t index) {
    const kiv_reorder_state* s = f->state;
    if (!f->measured) return 0.0f;
    const float gap = f->count >= 2 ? f->tops[1] - (f->tops[0] + f->heights[0]) : 0.0f;
    const float room = f->heights[s->dragged] + gap;
    if (s->dragged < index && index <= s->target) return -room;
    if (s->target <= index && index < s->dragged) return room;
    return 0.0f;
}

float reorder_slide_step(kiv_ctx* ctx, const kiv_reorder_frame* f, int32_t index, uint32_t row) {
    const kiv_reorder_state* s = f->state;
    kiv_spring* slide = reorder_slide(ctx, row);
    if (s->dragged == index && f->measured) {
        *slide = kiv_spring{kiv_input_pointer(ctx).y - s->grab - f->tops[index], 0.0f};
        kiv_ctx_request_frame(ctx);
        return slide->position;
    }
    const float target = s->dragged >= 0 && s->dragged != index ? reorder_make_room(f, index) : 0.0f;
    return kiv_anim_spring(ctx, slide, target, kReorderSlidePeriod, 0.0f);
}

// A row that takes no part in a list: still a row, and still an id scope, so its end
// call pops what it pushed.
void reorder_plain_row(kiv_ctx* ctx, int32_t index) {
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW});
    kiv_id_push_int(ctx, index);
}

} // namespace

extern "C" {

void kiv_reorder_begin(kiv_ctx* ctx, const char* label, uint32_t* keys, int32_t count) {
    kiv_reorder_current* current = reorder_current(ctx);
    kiv_reorder_frame* f = kiv_frame_record<kiv_reorder_frame>(ctx);
    f->id = kiv_id_hash(ctx, label);
    f->keys = keys;
    f->count = keys && count > 0 ? (count < kReorderMaxRows ? count : kReorderMaxRows) : 0;
    f->state = kiv_kit_state_of<kiv_reorder_state>(ctx, f->id);
    f->enclosing = current->top;
    current->top = f;

    kiv_reorder_state* s = f->state;
    if (!s->initialised) {
        s->dragged = -1;
        s->initialised = 1;
    }
    if (s->dragged >= f->count) s->dragged = -1;

    reorder_measure(ctx, f);
    reorder_track(ctx, f);
    kiv_anim_spring(ctx, &s->lift, s->dragged >= 0 ? 1.0f : 0.0f, kReorderLiftPeriod, kReorderLiftBounce);

    f->item = kiv_kit_box_open(ctx, f->id, {.gap = kReorderGap, .width = kiv_grow});
    if (s->dragged >= 0) kiv_kit_active_take(ctx, f->id);
}

void kiv_reorder_item_begin(kiv_ctx* ctx, int32_t index) {
    kiv_reorder_current* current = reorder_current(ctx);
    current->open_rows++;
    kiv_reorder_frame* f = current->top;
    if (!f || index < 0 || index >= f->count) {
        reorder_plain_row(ctx, index);
        return;
    }
    kiv_reorder_state* s = f->state;
    const uint32_t key = f->keys[index];
    const uint32_t row = reorder_row_id(f->id, key);
    kiv_interaction in;
    kiv_kit_interact(&in, ctx, row, false, 0);
    if (in.hovered && kiv_input_button_pressed(ctx, 0)) {
        s->pending = 1;
        s->pending_row = index;
        s->press_y = kiv_input_pointer(ctx).y;
    }
    const float slide = reorder_slide_step(ctx, f, index, row);

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const int32_t item = kiv_kit_box_open(ctx, row,
                                          {.dir = KIV_ROW,
                                           .align = KIV_ALIGN_CENTER,
                                           .gap = 10.0f,
                                           .pad = {.top = 10.0f, .right = 14.0f, .bottom = 10.0f, .left = 8.0f},
                                           .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                           .border = 1.0f,
                                           .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                                           .radius = kiv_non_negative(m.radius_control - 4.0f),
                                           .flags = KIV_ITEM_HIT});
    kiv_item* it = kiv_item_at(ctx, item);
    it->offset_y = slide;
    if (s->dragged == index) {
        const float lift = s->lift.position;
        it->elevation = kReorderLiftElevation;
        it->elevation_strength = lift;
        it->scale = 1.0f + kReorderLiftScale * lift;
        it->flags |= KIV_ITEM_ON_TOP;
        kiv_kit_cursor(ctx, row, false, true, KIV_CURSOR_SIZE_ALL);
    } else {
        kiv_kit_cursor(ctx, row, false, in.hovered, KIV_CURSOR_HAND);
    }
    kiv_item_at(ctx, kiv_item_icon_16(ctx, kReorderGripGlyph, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED)))->align_self =
        KIV_ALIGN_CENTER;
    kiv_id_push_int(ctx, (int32_t)key);
}

void kiv_reorder_item_end(kiv_ctx* ctx) {
    kiv_reorder_current* current = kiv_kit_frame_slot<kiv_reorder_current>(ctx, kiv_id_current_reorder, false);
    if (!current || current->open_rows <= 0) return;
    current->open_rows--;
    kiv_id_pop(ctx);
    // A tooltip or hover card called next attaches to the row, not to its last child.
    const int32_t row = kiv_item_parent_top(ctx);
    kiv_item_parent_pop(ctx);
    if (const kiv_item* it = kiv_item_at(ctx, row); it && it->id != 0) kiv_kit_set_last(ctx, (uint32_t)it->id, row);
}

int kiv_reorder_end(kiv_ctx* ctx) {
    kiv_reorder_current* current = kiv_kit_frame_slot<kiv_reorder_current>(ctx, kiv_id_current_reorder, false);
    kiv_reorder_frame* f = current ? current->top : nullptr;
    if (!f) return 0;
    kiv_item_parent_pop(ctx);
    current->top = f->enclosing;
    kiv_kit_set_last(ctx, f->id, f->item);
    return f->moved;
}

} // extern "C"
