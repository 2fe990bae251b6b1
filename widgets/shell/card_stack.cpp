// The card stack: a deck seen from the front whose top card is swiped off sideways with
// the pointer or the arrow keys. The host holds the cards; the stack reports a throw
// once, in the frame it ends, and the host then drops that card. The cards behind are
// smaller, lower and fainter, and move up one place with a spring after a throw.
#include "internal.h"

#include <math.h>

namespace {

constexpr float kStackNaturalWidth = 320.0f; // px of a stack whose width fits its content
constexpr float kStackCardHeight = 320.0f;
constexpr int32_t kStackVisible = 3;
constexpr float kStackUnknownWidth = 300.0f; // px of the top card before it was laid out
constexpr float kStackStep = 12.0f;          // px each card lies below the one in front
constexpr float kStackShrink = 0.05f;        // scale lost per place behind the top
constexpr float kStackFade = 0.12f;          // veil strength per place behind the top
constexpr float kStackHidden = 0.001f;       // opacity of cards beyond the visible ones
constexpr float kStackTilt = 0.3f;           // share of the vertical drag the card follows
constexpr float kStackThrowShare = 0.35f;    // of the width: a drag that throws on release
constexpr float kStackThrowSpeed = 900.0f;   // px/s: a flick that throws
constexpr float kStackLead = 0.1f;           // s of speed added to the offset to pick the side
constexpr float kStackSample = 0.001f;       // s between speed samples at least
constexpr float kStackSmoothing = 0.4f;      // share of the way to a new speed sample
constexpr float kStackFlightShare = 1.5f, kStackFlightExtra = 80.0f; // where a thrown card heads
constexpr float kStackGoneShare = 1.3f;      // of the width: a thrown card is gone beyond it
constexpr float kStackBackPeriod = 0.26f, kStackBackBounce = 0.12f;
constexpr float kStackFlightPeriod = 0.32f;
constexpr float kStackAdvancePeriod = 0.38f;
constexpr float kStackLiftReach = 120.0f;    // px of offset at which the top card's shadow is full
constexpr kiv_color kStackEdgeDark = 0x1AFFFFFFu;  // white at alpha 26
constexpr kiv_color kStackEdgeLight = 0x16000000u; // black at alpha 22

kiv_card_stack_frame* stack_current(kiv_ctx* ctx) { return kiv_shell_bars_get(ctx)->card_stack; }

// A card behind the top one looks fainter by a veil of the colour around the stack,
// drawn over its content; the card itself stays opaque, so the cards behind it never
// show through (a translucent card let the third card's text read through the second).
void stack_veil_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_color veil = *(const kiv_color*)data;
    if ((veil >> 24) == 0) return;
    kiv_draw_rect(ctx, kiv_rect{item->x, item->y, item->w, item->h}, item->radii, veil);
}

void stack_spring_back(kiv_ctx* ctx, kiv_card_stack_state* s) {
    kiv_anim_spring(ctx, &s->offset_x, 0.0f, kStackBackPeriod, kStackBackBounce);
    kiv_anim_spring(ctx, &s->offset_y, 0.0f, kStackBackPeriod, kStackBackBounce);
}

// The key that throws the card under focus: Right wins when both came.
int32_t stack_key_throw(kiv_ctx* ctx, bool focused) {
    if (!focused) return 0;
    if (kiv_input_key_pressed(ctx, KIV_KEY_RIGHT)) return 1;
    if (kiv_input_key_pressed(ctx, KIV_KEY_LEFT)) return -1;
    return 0;
}

void stack_drag(kiv_ctx* ctx, kiv_card_stack_state* s, uint32_t target) {
    const kiv_vec2 p = kiv_input_pointer(ctx);
    s->offset_x = {p.x - s->press_x, 0.0f};
    s->offset_y = {(p.y - s->press_y) * kStackTilt, 0.0f};
    const double now = kiv_ctx_time(ctx);
    const double elapsed = now - s->last_time;
    if (elapsed > (double)kStackSample) {
        const float sample = (float)((double)(p.x - s->last_x) / elapsed);
        s->velocity += (sample - s->velocity) * kStackSmoothing;
        s->last_x = p.x;
        s->last_time = now;
    }
    kiv_kit_active_take(ctx, target);
    kiv_ctx_request_frame(ctx);
}

// Steps the swipe for this frame and returns its result (1 right, -1 left, 0 none).
int32_t stack_swipe(kiv_ctx* ctx, kiv_card_stack_state* s, const kiv_interaction& in, bool focused, int32_t count,
                    float w, uint32_t target) {
    const kiv_vec2 p = kiv_input_pointer(ctx);
    if (!s->dragging && !s->flying) {
        const int32_t key = stack_key_throw(ctx, focused);
        if (count > 0 && in.hovered && kiv_input_button_pressed(ctx, 0)) {
            s->dragging = 1;
            s->velocity = 0.0f;
            s->press_x = p.x;
            s->press_y = p.y;
            s->last_x = p.x;
            s->last_time = kiv_ctx_time(ctx);
        } else if (count > 0 && key != 0) {
            s->flying = 1;
            s->direction = key;
        } else {
            stack_spring_back(ctx, s);
        }
    }
    if (s->dragging) {
        if (kiv_input_button_down(ctx, 0)) {
            stack_drag(ctx, s, target);
        } else {
            s->dragging = 0;
            const float offset = s->offset_x.position;
            if (count > 0 && (fabsf(offset) > kStackThrowShare * w || fabsf(s->velocity) > kStackThrowSpeed)) {
                s->flying = 1;
                s->direction = s->velocity * kStackLead + offset > 0.0f ? 1 : -1;
                if (const int32_t key = stack_key_throw(ctx, focused)) s->direction = key;
            } else {
                stack_spring_back(ctx, s);
            }
        }
    }
    int32_t result = 0;
    if (s->flying) {
        const float away = (kStackFlightShare * w + kStackFlightExtra) * (float)s->direction;
        kiv_anim_spring(ctx, &s->offset_x, away, kStackFlightPeriod, 0.0f);
        if (fabsf(s->offset_x.position) > kStackGoneShare * w) {
            result = s->direction;
            s->flying = 0;
            s->offset_x = {0.0f, 0.0f};
            s->offset_y = {0.0f, 0.0f};
            s->advance = {1.0f, 0.0f};
        }
    }
    kiv_anim_spring(ctx, &s->advance, 0.0f, kStackAdvancePeriod, 0.0f);
    return result;
}

} // namespace

extern "C" {

void kiv_card_stack_begin(kiv_ctx* ctx, const char* label, int32_t count, const kiv_card_stack_options* options) {
    const kiv_card_stack_options o = kiv_kit_options(options);
    kiv_shell_bars* bars = kiv_shell_bars_get(ctx);
    const uint32_t id = kiv_id_hash(ctx, label);
    const uint32_t target = id ^ kiv_salt_card_stack_top_card;
    kiv_card_stack_frame* f = kiv_frame_record<kiv_card_stack_frame>(ctx);
    f->id = id;
    f->count = count > 0 ? count : 0;
    f->visible = o.visible > 0 ? o.visible : kStackVisible;
    f->card_height = o.height > 0.0f ? o.height : kStackCardHeight;
    const float last_w = kiv_state_rect_valid(ctx, target) ? kiv_state_rect(ctx, target).w : 0.0f;
    f->top_width = last_w > 0.0f ? last_w : kStackUnknownWidth;
    f->state = kiv_kit_state_of<kiv_card_stack_state>(ctx, id);

    kiv_interaction in;
    kiv_kit_interact(&in, ctx, target, false, KIV_INTERACT_FOCUSABLE | KIV_INTERACT_RELEASE_ONLY);
    f->top_hovered = in.hovered;
    f->result = stack_swipe(ctx, f->state, in, kiv_kit_has_focus(ctx, target), f->count, f->top_width, target);

    const int32_t index =
        kiv_kit_box(ctx, id,
                    {.dir = KIV_STACK,
                     .align_self = KIV_ALIGN_NATURAL,
                     .height = kiv_fixed((float)(f->visible - 1) * kStackStep + f->card_height)});
    kiv_item_set_width(kiv_item_at(ctx, index), o.width, kStackNaturalWidth);
    kiv_item_parent_push(ctx, index);
    f->item = index;
    f->previous = bars->card_stack;
    bars->card_stack = f;
}

void kiv_card_stack_item_begin(kiv_ctx* ctx, int32_t index) {
    const kiv_card_stack_frame* f = stack_current(ctx);
    if (!f) {
        kiv_item_parent_push(ctx, kiv_item_push_anon(ctx));
        return;
    }
    const kiv_card_stack_state* s = f->state;
    const bool top = index == 0;
    const float behind = (float)index + s->advance.position;
    const bool dark = kiv_theme_dark(ctx) == 1;
    const uint32_t target = f->id ^ kiv_salt_card_stack_top_card;
    const int32_t card = kiv_kit_box(ctx, top ? target : 0,
                                     {.width = kiv_grow,
                                      .height = kiv_fixed(f->card_height),
                                      .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED),
                                      .border = 1.0f,
                                      .border_color = dark ? kStackEdgeDark : kStackEdgeLight,
                                      .radius = kiv_kit_metrics(ctx).radius_panel + 4.0f,
                                      .flags = KIV_ITEM_CLIP});
    kiv_item* it = kiv_item_at(ctx, card);
    it->scale = 1.0f - kStackShrink * behind;
    if (top) {
        it->elevation = KIV_ELEVATION_FLOATING;
        it->elevation_strength = 0.6f + 0.4f * fminf(1.0f, fabsf(s->offset_x.position) / kStackLiftReach);
        it->offset_x = s->offset_x.position;
        it->offset_y = kStackStep * behind + s->offset_y.position;
        it->flags |= KIV_ITEM_ON_TOP | KIV_ITEM_HIT | kiv_item_clickable;
        if (f->top_hovered)
            kiv_kit_cursor(ctx, target, false, true, s->dragging ? KIV_CURSOR_SIZE_ALL : KIV_CURSOR_HAND);
    } else {
        it->elevation = KIV_ELEVATION_RESTING;
        it->elevation_strength = 1.0f;
        it->offset_y = kStackStep * behind;
    }
    if (index >= f->visible) {
        it->opacity = kStackHidden;
    } else if (behind > 0.0f) {
        kiv_color* veil = kiv_frame_record<kiv_color>(ctx);
        *veil = kiv_color_scale_alpha(kiv_parent_background(ctx), kiv_clamp01(kStackFade * behind));
        kiv_item_attach_draw(ctx, card, stack_veil_draw, veil, true);
    }
    kiv_item_parent_push(ctx, card);
    kiv_id_push_int(ctx, index);
}

void kiv_card_stack_item_end(kiv_ctx* ctx) {
    if (stack_current(ctx)) kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
}

int32_t kiv_card_stack_end(kiv_ctx* ctx) {
    kiv_shell_bars* bars = kiv_shell_bars_get(ctx);
    kiv_card_stack_frame* f = bars->card_stack;
    if (!f) return 0;
    kiv_item_parent_pop(ctx);
    // The top card is built first and drawn last.
    kiv_kit_children_reverse(ctx, f->item);
    kiv_kit_set_last(ctx, f->id, f->item);
    bars->card_stack = f->previous;
    return f->result;
}

} // extern "C"
