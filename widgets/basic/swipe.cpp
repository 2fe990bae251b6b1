// The swipe item: a row whose content slides sideways over two sets of action buttons,
// one on each side. A horizontal drag (or the horizontal wheel) moves the content; on
// release a short swipe snaps the side open, a long one fires the side's first action,
// and anything less closes the row again. A click on the content or a press anywhere
// outside the row closes an open row; a vertical move before the horizontal lock
// leaves the gesture to a scroll box around it.
#include "internal.h"
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr float kSwipeButtonWidth = 76.0f;
constexpr float kSwipeFallbackWidth = 400.0f; // px: the row's width before it was laid out
constexpr float kSwipeLockX = 6.0f;           // px of horizontal motion that lock the drag sideways
constexpr float kSwipeLockY = 8.0f;           // px of vertical motion that give the gesture away
constexpr float kSwipeResist = 0.25f;         // share of the motion toward a side without buttons
constexpr float kSwipeFullShare = 0.6f;       // of the row's width: a swipe that fires the first action
constexpr float kSwipeWheelStep = 30.0f;      // px a wheel notch moves the content
constexpr double kSwipeWheelSettle = 0.14;    // s without a wheel step before the content snaps
constexpr float kSwipeWheelWake = 0.16f;      // s: the frame that sees the wheel gesture end
constexpr float kSwipePeriod = 0.26f, kSwipeBounce = 0.12f;
constexpr int32_t kSwipeRightCodes = 100; // a right action's code is 100 + its index
constexpr float kSwipeIconSize = 18.0f;
constexpr float kSwipeDarkInkL = 0.24f;   // OKLab lightness of a button's content in dark mode
constexpr float kSwipeDarkInkChroma = 0.5f;
constexpr float kSwipeContrast = 4.5f;
constexpr float kSwipeHeldDarken = 0.1f;
constexpr kiv_color kSwipeBlack = 0xFF000000u;

// A swipe item's block, under its id.
struct kiv_swipe_state {
    float offset;   // px the content is moved right (revealing the left actions)
    float velocity;
    float target;   // rest position: 0, the left buttons' width or minus the right ones'
    uint8_t swiping; // a horizontal drag is running
    uint8_t pressed; // pressed on the content, the direction not yet decided
    float press_x, press_y;
    float offset_at_press;
    double wheel_time; // context time of the last horizontal wheel step, 0 none
};

// One swipe item being built, in the frame arena.
struct kiv_swipe_frame {
    int32_t result; // -1 none, else the fired action's code
    uint32_t id;
    int32_t item;
    kiv_swipe_frame* enclosing;
};

// The context-wide block: the swipe item open now.
struct kiv_swipe_current {
    kiv_swipe_frame* top;
};

// Where the content comes to rest after a release or a wheel gesture: the first action
// of a side swiped past most of the row fires, half a side's buttons open that side.
void swipe_snap(kiv_swipe_state* s, kiv_swipe_frame* f, float width, int32_t left, int32_t right) {
    const float c = s->offset;
    const float left_width = (float)left * kSwipeButtonWidth, right_width = (float)right * kSwipeButtonWidth;
    if ((left > 0 && c > kSwipeFullShare * width) || (right > 0 && -c > kSwipeFullShare * width)) {
        f->result = c > 0.0f ? 0 : kSwipeRightCodes;
        s->target = 0.0f;
    } else if (c > left_width * 0.5f) {
        s->target = left_width;
    } else if (-c > right_width * 0.5f) {
        s->target = -right_width;
    } else {
        s->target = 0.0f;
    }
}

// The pointer's drag: the lock decides between a swipe and a scroll, then the content
// follows the pointer, held back toward a side without buttons.
void swipe_drag(kiv_ctx* ctx, kiv_swipe_state* s, uint32_t content, int32_t left, int32_t right) {
    const kiv_vec2 p = kiv_input_pointer(ctx);
    if (!s->swiping) {
        const float dx = fabsf(p.x - s->press_x), dy = fabsf(p.y - s->press_y);
        if (dx > kSwipeLockX && dx > dy)
            s->swiping = 1;
        else if (dy > kSwipeLockY)
            s->pressed = 0;
    }
    if (!s->swiping) return;
    float offset = p.x - s->press_x + s->offset_at_press;
    if ((offset > 0.0f && left == 0) || (offset < 0.0f && right == 0)) offset *= kSwipeResist;
    s->offset = offset;
    s->velocity = 0.0f;
    kiv_kit_active_take(ctx, content);
    kiv_ctx_request_frame(ctx);
}

// A horizontal wheel step over the content moves it by notches and holds it there
// until the steps stop.
void swipe_wheel(kiv_ctx* ctx, kiv_swipe_state* s, bool hovered, int32_t left, int32_t right) {
    const float notches = kiv_kit_wheel(ctx).x;
    if (notches == 0.0f || !hovered || (left == 0 && right == 0)) return;
    float offset = s->offset + kSwipeWheelStep * notches;
    if ((offset > 0.0f && left == 0) || (offset < 0.0f && right == 0)) offset = 0.0f;
    s->offset = offset;
    s->velocity = 0.0f;
    s->wheel_time = kiv_ctx_time(ctx);
    kiv_kit_wheel_consume(ctx, true, false);
    kiv_ctx_request_wake(ctx, kSwipeWheelWake);
}

// The readable colour of a button's icon and label on its fill.
kiv_color swipe_ink(const kiv_ctx* ctx, kiv_color fill) {
    if (kiv_theme_dark(ctx) == 1)
        return kiv_color_ensure_contrast(kiv_color_set_lightness(fill, kSwipeDarkInkL, kSwipeDarkInkChroma), fill,
                                         kSwipeContrast);
    return kiv_color_readable_on((uint8_t)(fill & 0xFFu), (uint8_t)((fill >> 8) & 0xFFu), (uint8_t)((fill >> 16) & 0xFFu));
}

kiv_swipe_current* swipe_current(kiv_ctx* ctx) {
    return kiv_kit_frame_slot<kiv_swipe_current>(ctx, kiv_id_current_swipe);
}

} // namespace

void kiv_swipe_item_actions(kiv_ctx* ctx, uint32_t swipe_id, const kiv_swipe_action* actions, int32_t count,
                            uint8_t left_side, float revealed, int32_t* result) {
    if (!actions || count < 0) count = 0;
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .justify = left_side ? KIV_JUSTIFY_START : KIV_JUSTIFY_END,
                      .width = kiv_fixed(kiv_non_negative(revealed)),
                      .height = kiv_grow,
                      .flags = KIV_ITEM_CLIP});
    const float radius = fmaxf(6.0f, kiv_kit_metrics(ctx).radius_panel - 6.0f);
    const float label_size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    for (int32_t i = 0; i < count; i++) {
        const kiv_swipe_action& a = actions[i];
        const int32_t code = left_side ? i : kSwipeRightCodes + i;
        const uint32_t id = kiv_sub_id(swipe_id, code);
        kiv_interaction in;
        kiv_kit_interact(&in, ctx, id, false, 0);
        if (in.clicked && result) *result = code;

        kiv_color fill = a.tone != KIV_TONE_NEUTRAL ? kiv_theme_tone_color(ctx, a.tone)
                                                    : kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
        if (in.held) fill = kiv_color_mix(fill, kSwipeBlack, kSwipeHeldDarken);
        kiv_kit_cursor(ctx, id, false, in.held, KIV_CURSOR_HAND);

        const int32_t button = kiv_kit_box_open(ctx, id,
                                                {.align = KIV_ALIGN_CENTER,
                                                 .justify = KIV_JUSTIFY_CENTER,
                                                 .gap = 3.0f,
                                                 .width = kiv_fixed(kSwipeButtonWidth),
                                                 .height = kiv_grow,
                                                 .fill = fill,
                                                 .flags = KIV_ITEM_HIT});
        kiv_item* it = kiv_item_at(ctx, button);
        if (left_side && i == 0) it->radii[0] = it->radii[3] = radius;
        if (!left_side && i == count - 1) it->radii[1] = it->radii[2] = radius;
        const kiv_color ink = swipe_ink(ctx, fill);
        if (a.icon)
            kiv_kit_text(ctx, a.icon,
                         {.font = KIV_FONT_ICON,
                          .size = kSwipeIconSize,
                          .color = ink,
                          .line_height = 1.0f,
                          .align_self = KIV_ALIGN_CENTER});
        if (a.label) kiv_kit_text(ctx, a.label, {.font = KIV_FONT_MEDIUM, .size = label_size, .color = ink, .line_height = 1.2f});
        kiv_item_parent_pop(ctx);
    }
    kiv_item_parent_pop(ctx);
}

extern "C" {

void kiv_swipe_item_begin(kiv_ctx* ctx, const char* label, const kiv_swipe_action* left, int32_t left_count,
                          const kiv_swipe_action* right, int32_t right_count) {
    kiv_swipe_current* current = swipe_current(ctx);
    kiv_swipe_frame* f = kiv_frame_record<kiv_swipe_frame>(ctx);
    f->result = -1;
    f->enclosing = current->top;
    current->top = f;
    if (!left || left_count < 0) left_count = 0;
    if (!right || right_count < 0) right_count = 0;

    const uint32_t id = kiv_id_hash(ctx, label);
    const uint32_t content = id ^ kiv_salt_swipe_content;
    f->id = id;
    kiv_swipe_state* s = kiv_kit_state_of<kiv_swipe_state>(ctx, id);
    const bool laid_out = kiv_state_rect_valid(ctx, id) != 0;
    const kiv_rect row = laid_out ? kiv_state_rect(ctx, id) : kiv_rect{0.0f, 0.0f, 0.0f, 0.0f};
    const float width = row.w > 0.0f ? row.w : kSwipeFallbackWidth;

    kiv_interaction in;
    kiv_kit_interact(&in, ctx, content, false, KIV_INTERACT_RELEASE_ONLY);
    const kiv_vec2 p = kiv_input_pointer(ctx);
    const bool was_swiping = s->swiping != 0;
    if (in.hovered && kiv_input_button_pressed(ctx, 0)) {
        s->pressed = 1;
        s->press_x = p.x;
        s->press_y = p.y;
        s->offset_at_press = s->offset;
    }
    const bool down = kiv_input_button_down(ctx, 0) != 0;
    if (down && (s->pressed || s->swiping)) swipe_drag(ctx, s, content, left_count, right_count);
    swipe_wheel(ctx, s, in.hovered != 0, left_count, right_count);
    if (!down && s->swiping) {
        s->swiping = 0;
        s->wheel_time = 0.0;
        swipe_snap(s, f, width, left_count, right_count);
    } else if (s->wheel_time > 0.0 && kiv_ctx_time(ctx) - s->wheel_time > kSwipeWheelSettle) {
        s->wheel_time = 0.0;
        swipe_snap(s, f, width, left_count, right_count);
    }
    // A press that ends without a swipe is over: the next press elsewhere must not
    // measure its motion from this one.
    if (!down) s->pressed = 0;

    if (!was_swiping && !s->swiping && s->target != 0.0f) {
        const bool outside = laid_out && !(p.x >= row.x && p.x < row.x + row.w && p.y >= row.y && p.y < row.y + row.h);
        const bool pressed = kiv_input_button_pressed(ctx, 0) || kiv_input_button_pressed(ctx, 1);
        if (in.clicked || (pressed && outside)) s->target = 0.0f;
    }

    // The content rests only once no drag or wheel gesture holds it.
    if (!s->swiping && s->wheel_time == 0.0) {
        kiv_spring spring = {s->offset, s->velocity};
        kiv_anim_spring(ctx, &spring, s->target, kSwipePeriod, kSwipeBounce);
        s->offset = spring.position;
        s->velocity = spring.velocity;
    }

    const float radius = fmaxf(6.0f, kiv_kit_metrics(ctx).radius_panel - 6.0f);
    f->item = kiv_kit_box_open(
        ctx, id, {.dir = KIV_STACK, .align_self = KIV_ALIGN_STRETCH, .width = kiv_grow, .radius = radius, .flags = KIV_ITEM_CLIP});
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .justify = KIV_JUSTIFY_BETWEEN, .width = kiv_grow, .height = kiv_grow});
    kiv_swipe_item_actions(ctx, id, left, left_count, 1, kiv_non_negative(s->offset), &f->result);
    kiv_swipe_item_actions(ctx, id, right, right_count, 0, kiv_non_negative(-s->offset), &f->result);
    kiv_item_parent_pop(ctx);
    if (f->result >= 0) s->target = 0.0f;

    const int32_t body = kiv_kit_box_open(ctx, content,
                                          {.dir = KIV_ROW,
                                           .align = KIV_ALIGN_CENTER,
                                           .gap = 12.0f,
                                           .pad = kiv_pad_xy(12.0f, 10.0f),
                                           .width = kiv_grow,
                                           .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                           .radius = radius,
                                           .flags = KIV_ITEM_HIT});
    kiv_item_at(ctx, body)->offset_x = s->offset;
    kiv_kit_cursor(ctx, content, false, s->swiping != 0, KIV_CURSOR_SIZE_ALL);
    kiv_id_push(ctx, label);
}

int32_t kiv_swipe_item_end(kiv_ctx* ctx) {
    kiv_swipe_current* current = kiv_kit_frame_slot<kiv_swipe_current>(ctx, kiv_id_current_swipe, false);
    kiv_swipe_frame* f = current ? current->top : nullptr;
    if (!f) return -1;
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
    current->top = f->enclosing;
    kiv_kit_set_last(ctx, f->id, f->item);
    return f->result;
}

} // extern "C"
