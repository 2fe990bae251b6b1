// The task status icon and the reasoning block. The block is a disclosure: a header
// whose open state follows the model's thinking edges until the user clicks it, over
// an animated body (a clip box that grows to the content's measured height) that the
// tool call shares. Open blocks form a stack in the chat block, so they nest.
#include "core/draw_internal.h" // kiv_draw_culled
#include "internal.h"

#include <math.h>
#include <stdio.h>

namespace {

// 108 degrees, just under a third of the ring.
constexpr float kArcSpan = 0.6f * kiv_pi;     // radians of a running icon's arc
constexpr float kArcTurns = 1.1f;          // turns a second
// The wrap does not show because 1000 s times 1.1 turns is 1100 whole turns, so the arc resumes at
// the same angle. Another speed needs a whole product too.
constexpr double kPhaseWrap = 1000.0;      // seconds: keeps the phase small enough for f32
constexpr float kRunningRingAlpha = 0.2f;  // the ring under the arc
constexpr float kRuleInset = 7.0f;         // px from the column's left edge to the rule
constexpr float kRuleWidth = 1.5f;
constexpr float kRuleEnd = 4.0f;           // px kept free above and below

// The header text when the caller gives no title.
const char* automatic_title(kiv_ctx* ctx, bool thinking, float seconds) {
    // Under one second no number is shown. From there the value is rounded, so 1.6 reads "Thinking
    // for 2s".
    if (thinking) return seconds >= 1.0f ? kiv_arena_printf(ctx, "Thinking for %.0fs", (double)seconds) : "Thinking";
    return seconds >= 1.0f ? kiv_arena_printf(ctx, "Thought for %.0fs", (double)seconds) : "Thought for a moment";
}

// The open state from the thinking flag: the first call shows the final state at once;
// later, the edges of thinking open and close the block until the user clicked it.
void follow_thinking(kiv_disclosure_state* st, bool thinking) {
    if (!st->initialised) {
        st->open = thinking ? 1 : 0;
        // Placed at its end position with no velocity, so a block that first appears open does not
        // animate.
        st->spring = kiv_spring{thinking ? 1.0f : 0.0f, 0.0f};
        st->initialised = 1;
    } else if (!st->user_toggled && st->last_thinking != (thinking ? 1 : 0)) {
        // Only the target changes here; kiv_disclosure_step then moves the spring towards it.
        st->open = thinking ? 1 : 0;
    }
    // Stored on each call, also after a user's click, so the comparison above is with the previous
    // call and sees a change once.
    st->last_thinking = thinking ? 1 : 0;
}

void push_reasoning_header(kiv_ctx* ctx, uint32_t id, const kiv_reasoning_options& o, const kiv_interaction& in,
                           float hover, float p) {
    const int32_t index = kiv_kit_box_open(ctx, id,
                                           {.dir = KIV_ROW,
                                            .align = KIV_ALIGN_CENTER,
                                            .gap = 8.0f,
                                            .pad = {.top = 4.0f, .right = 8.0f, .bottom = 4.0f},
                                            .radius = fmaxf(6.0f, kiv_kit_metrics(ctx).radius_panel - 6.0f),
                                            .flags = KIV_ITEM_HIT | kiv_item_clickable});
    kiv_kit_cursor(ctx, id, false, in.hovered, KIV_CURSOR_HAND);

    const kiv_color foreground = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const bool thinking = o.thinking != 0;
    const char* title = o.title ? o.title : automatic_title(ctx, thinking, o.seconds);
    const float text_sm = kiv_kit_metrics(ctx).text_sm;
    if (thinking) {
        kiv_text_effect_options shimmer;
        memset(&shimmer, 0, sizeof shimmer);
        shimmer.font = KIV_FONT_MEDIUM;
        // Passed unscaled because kiv_shimmer_text applies the text scale itself; the plain branch
        // below has to call kiv_text_scaled.
        shimmer.size = text_sm;
        shimmer.nowrap = 1;
        kiv_shimmer_text(ctx, title, &shimmer);
    } else {
        const kiv_color label = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), foreground, hover);
        const int32_t text = kiv_item_text_wrap(ctx, title, -1, KIV_FONT_MEDIUM, kiv_text_scaled(ctx, text_sm), label, 0);
        kiv_item_at(ctx, text)->line_height = 1.3f;
    }
    const kiv_color chevron = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), foreground, hover);
    // A quarter turn over the opening: -90 degrees when closed, -45 halfway, 0 when open.
    kiv_chevron(ctx, p * kiv_pi * 0.5f - kiv_pi * 0.5f, 14.0f, chevron);
    kiv_item_parent_pop(ctx);
    if (in.focused && in.focus_visible) kiv_item_focus_ring(ctx, index, 1.0f);
}

} // namespace

// With create false the result can be null, which kiv_reasoning_end checks for.
kiv_chat_stacks* kiv_chat_stacks_of(kiv_ctx* ctx, bool create) {
    return kiv_kit_frame_slot<kiv_chat_stacks>(ctx, kiv_id_chat_stacks, create);
}

// Advances the spring and the hover fade by one step and returns the openness clamped to 0..1.
// Call it once a frame before kiv_disclosure_body_begin, which reads the spring without moving it.
float kiv_disclosure_step(kiv_ctx* ctx, kiv_disclosure_state* st, bool hovered) {
    kiv_anim_spring(ctx, &st->spring, st->open ? 1.0f : 0.0f, kiv_disclosure_period, 0.0f);
    kiv_anim_smooth(ctx, &st->hover, hovered ? 1.0f : 0.0f, kiv_disclosure_hover_k);
    return fminf(fmaxf(st->spring.position, 0.0f), 1.0f);
}

extern "C" {

int32_t kiv_task_icon(kiv_ctx* ctx, int32_t status, float size) {
    const int32_t index =
        kiv_kit_box(ctx, 0, {.align_self = KIV_ALIGN_CENTER, .width = kiv_fixed(size), .height = kiv_fixed(size)});
    // Without an accent colour, done turns to the success colour and the rest to the foreground.
    // The choice shows only for running and done, as the other states draw with the ring or danger
    // colour.
    const bool neutral = kiv_theme_accent(ctx) == 0;
    // The draw hook reads this after the function has returned, so it cannot be a local.
    kiv_task_icon_data* d = kiv_frame_record<kiv_task_icon_data>(ctx);
    d->status = status;
    d->phase = 0.0f;
    d->color = kiv_palette_get(ctx, !neutral                  ? KIV_PAL_ACCENT
                                    : status == KIV_TASK_DONE ? KIV_PAL_SUCCESS
                                                              : KIV_PAL_FOREGROUND);
    d->ring_color = kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);
    // Only a running icon with animations on asks for another frame; with them off the arc stands
    // still at phase 0.
    if (status == KIV_TASK_RUNNING && kiv_kit_animations_on(ctx)) {
        d->phase = (float)fmod(kiv_ctx_time(ctx), kPhaseWrap);
        kiv_ctx_request_frame(ctx);
    }
    kiv_item_attach_draw(ctx, index, kiv_task_icon_draw, d, false);
    return index;
}

void kiv_task_icon_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_task_icon_data* d = (const kiv_task_icon_data*)data;
    if (!d) return;
    const kiv_vec2 c{item->x + item->w * 0.5f, item->y + item->h * 0.5f};
    // A 16 px icon gives r = 7 and a ring radius of 6.5. At 2 px or less nothing is drawn, and the
    // negated test below also stops a NaN.
    const float r = item->w * 0.5f - 1.0f;
    if (!(r > 0.0f)) return;
    const float ring = r - 0.5f;
    switch (d->status) {
    case KIV_TASK_PENDING:
        kiv_draw_circle_stroke(ctx, c, ring, 1.5f, d->ring_color);
        break;
    case KIV_TASK_RUNNING: {
        kiv_draw_circle_stroke(ctx, c, ring, 1.5f, kiv_color_scale_alpha(d->color, kRunningRingAlpha));
        // Phase is in seconds: 0.5 gives 0.55 of a turn, 198 degrees.
        const float a = d->phase * 2.0f * kiv_pi * kArcTurns;
        kiv_draw_arc(ctx, c, ring, a, a + kArcSpan, 1.8f, d->color);
        break;
    }
    case KIV_TASK_DONE: {
        kiv_draw_circle(ctx, c, r, d->color);
        // Half the side of the checkmark's box: r = 7 gives 4.34, a box of 8.68 px.
        const float k = 0.62f * r;
        kiv_draw_checkmark(ctx, kiv_rect{c.x - k, c.y - k, 2.0f * k, 2.0f * k}, 1.0f, 1.7f,
                           kiv_palette_get(ctx, KIV_PAL_SURFACE));
        break;
    }
    case KIV_TASK_FAILED: {
        kiv_draw_circle(ctx, c, r, kiv_palette_get(ctx, KIV_PAL_DANGER));
        const float k = 0.38f * r;
        kiv_draw_line(ctx, kiv_vec2{c.x - k, c.y - k}, kiv_vec2{c.x + k, c.y + k}, 1.7f, 0xFFFFFFFFu);
        kiv_draw_line(ctx, kiv_vec2{c.x + k, c.y - k}, kiv_vec2{c.x - k, c.y + k}, 1.7f, 0xFFFFFFFFu);
        break;
    }
    case KIV_TASK_SKIPPED:
        kiv_draw_circle_stroke(ctx, c, ring, 1.5f, d->ring_color);
        kiv_draw_line(ctx, kiv_vec2{c.x - 0.4f * r, c.y}, kiv_vec2{c.x + 0.4f * r, c.y}, 1.5f, d->ring_color);
        break;
    // An unknown status draws nothing, though its box still takes up space in the layout.
    default:
        break;
    }
}

// Returns 0 with nothing opened, or 1 with the content box as the current parent. After a 1 the
// caller must pop the parents and, if it passed open as 0, the disabled state as well.
int kiv_disclosure_body_begin(kiv_ctx* ctx, uint32_t id, kiv_disclosure_state* st, int open, float indent) {
    if (!st) return 0;
    const float p = fminf(fmaxf(st->spring.position, 0.0f), 1.0f);
    // An open block is built even at p = 0, so its content can be measured on the first frame of
    // opening. A closing one is built until the spring has almost settled.
    if (p <= 0.001f && !open) return 0;
    const uint32_t content_id = id ^ kiv_salt_reasoning_content;
    // The last argument is p with a floor of 0.001, so the first opening frame does not pass an
    // exact 0.
    kiv_item* c = kiv_kit_reveal_begin(ctx, content_id, &st->body_height, p, p < 0.999f ? fmaxf(0.001f, p) : p);
    c->gap = 8.0f;
    c->pad_top = 6.0f;
    c->pad_bottom = 4.0f;
    c->pad_left = indent;
    // The content slides down into place: 3 px above it at p = 0.25, none at p = 1.
    c->offset_y = -4.0f * (1.0f - p);
    // While it closes, the content is still visible but must not take input.
    if (!open) kiv_disabled_push(ctx, 1);
    return 1;
}

// On 1 the caller builds the content and then calls kiv_reasoning_end. On 0 everything is already
// closed and end must not be called: inside another block it would close that one.
int kiv_reasoning_begin(kiv_ctx* ctx, const char* label, const kiv_reasoning_options* options) {
    kiv_reasoning_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_disclosure_state* st = kiv_kit_state_of<kiv_disclosure_state>(ctx, id);
    // Runs before the click is handled, so a click in the frame where thinking ends flips the
    // state that edge has just set.
    follow_thinking(st, o.thinking != 0);

    kiv_interaction in;
    kiv_input_interact_ex(&in, ctx, id, KIV_INTERACT_FOCUSABLE);
    if (in.clicked) {
        // Not cleared again here, so from the first click on the thinking flag no longer moves the
        // block.
        st->user_toggled = 1;
        st->open = st->open ? 0 : 1;
    }
    const float p = kiv_disclosure_step(ctx, st, in.hovered != 0);

    kiv_kit_box_open(ctx, 0, {.width = kiv_grow});
    push_reasoning_header(ctx, id, o, in, st->hover, p);

    const bool open = st->open != 0;
    if (!kiv_disclosure_body_begin(ctx, id, st, open, 20.0f)) {
        // The body opened nothing, so only the outer box is left to close.
        kiv_item_parent_pop(ctx);
        return 0;
    }
    // The content column that the body has just made the current parent. Its 20 px indent leaves
    // room for the rule, which covers 7 to 8.5 px.
    const int32_t column = kiv_item_parent_top(ctx);
    kiv_item_at(ctx, column)->gap = 6.0f;
    kiv_color* rule = kiv_frame_record<kiv_color>(ctx);
    *rule = kiv_palette_get(ctx, KIV_PAL_BORDER);
    kiv_item_attach_draw(ctx, column, kiv_reasoning_rule_draw, rule, false);

    kiv_chat_stacks* s = kiv_chat_stacks_of(ctx, true);
    // Keeps what end needs, as end gets neither the label nor the state. The link to the enclosing
    // frame makes the nesting stack.
    kiv_reasoning_frame* f = kiv_frame_record<kiv_reasoning_frame>(ctx);
    f->id = (int32_t)id;
    f->open = open ? 1 : 0;
    f->enclosing = s->reasoning;
    s->reasoning = f;
    // Scopes the ids of the content to this block, so equal labels in two blocks stay apart.
    // Pushed only on the path that returns 1, to match the pop in end.
    kiv_id_push(ctx, label);
    return 1;
}

void kiv_reasoning_end(kiv_ctx* ctx) {
    kiv_chat_stacks* s = kiv_chat_stacks_of(ctx, false);
    // With no block open this returns before any pop, leaving the caller's stacks as they are.
    if (!s || !s->reasoning) return;
    kiv_reasoning_frame* f = s->reasoning;
    s->reasoning = f->enclosing;
    kiv_id_pop(ctx);
    // Uses the value recorded at begin, the same one that decided the push.
    if (!f->open) kiv_disabled_pop(ctx);
    // Three parents: two from the body's reveal, then the outer box.
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
}

void kiv_reasoning_rule_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_color color = data ? kiv_color_resolve(ctx, *(const kiv_color*)data) : 0;
    // Missing data gives colour 0, whose alpha ends the draw here. The item must also be taller
    // than 8 px, the space kept free at both ends.
    if ((color >> 24) == 0 || !(item->h > 2.0f * kRuleEnd)) return;
    const kiv_rect r{item->x + kRuleInset, item->y + kRuleEnd, kRuleWidth, item->h - 2.0f * kRuleEnd};
    // Only the culling test needs the transformed rectangle, scaled to pixels; the draw call below
    // takes the untransformed one.
    const kiv_rect on_screen = kiv_draw_transform_rect(ctx, r);
    const float s = ctx->scale;
    if (kiv_draw_culled(ctx, on_screen.x * s, on_screen.y * s, (on_screen.x + on_screen.w) * s,
                        (on_screen.y + on_screen.h) * s))
        return;
    // Half the rule's width, which rounds its ends fully.
    const float radii[4] = {0.75f, 0.75f, 0.75f, 0.75f};
    kiv_draw_rect(ctx, r, radii, color);
}

} // extern "C"
