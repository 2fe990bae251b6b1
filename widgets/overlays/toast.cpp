// Toasts: notifications the host queues with one call, drawn once per frame at the
// frame end as a stack of cards in the bottom-right corner. Collapsed, the newest card
// stands in front with two older ones peeking above it; hovering the stack fans every
// card out and stops the countdowns. Cards enter and leave with springs, can be swiped
// away to the right and close by themselves when their time runs out.
#include "core/upcalls_internal.h"
#include "internal.h"
#include "kiv_overlays.h"
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr int32_t kCapacity = 16;          // toasts queued at most
constexpr int32_t kStackZ = 2147483392;    // below the tooltip, above every popup
constexpr float kMargin = 16.0f;           // pixels to the window's right and bottom edges
constexpr float kToastMaxWidth = 360.0f;        // pixels of card width at most
constexpr float kFanGap = 8.0f;            // pixels between fanned-out cards
constexpr float kPeek = 10.0f;             // pixels each older card peeks above the next
constexpr float kFirstHeight = 64.0f;      // card height until a layout measured it
constexpr float kDefaultDuration = 4.0f;   // seconds
constexpr float kTimerDuration = 6.0f;     // seconds, with the countdown bar shown
constexpr float kToastWakeMargin = 0.01f;       // seconds added to a wake-up request
constexpr float kRise = 24.0f;             // pixels an entering card rises by
constexpr float kDismissShare = 0.35f;     // of the card width: a drag past it dismisses
constexpr float kDismissSpeed = 600.0f;    // px/s: a flick faster than this dismisses
constexpr float kFlyOut = 48.0f;           // pixels past the card width a flung card flies to
constexpr float kGone = 40.0f;             // pixels past the card width at which it is removed
constexpr float kToastHorizon = 3.0f;           // toasts at and beyond this depth hide while collapsed

constexpr const char* kIconInfo = KIV_ICON_INFO;
constexpr const char* kIconSuccess = KIV_ICON_CIRCLE_CHECK;
constexpr const char* kIconWarning = KIV_ICON_TRIANGLE_ALERT;
constexpr const char* kIconDanger = KIV_ICON_CIRCLE_ALERT;
constexpr const char* kIconClose = KIV_ICON_X;

kiv_toast_queue* queue_of(kiv_ctx* ctx, bool create) {
    return kiv_kit_state_find<kiv_toast_queue>(ctx, kiv_id_toast_queue, create);
}

void remove_at(kiv_toast_queue* q, int32_t index) {
    memmove(&q->toasts[index], &q->toasts[index + 1], (size_t)(q->count - index - 1) * sizeof(kiv_toast));
    q->count--;
}

// Where a card stands and how it shows, from the stack's layout pass.
struct placement {
    int32_t depth; // non-closing toasts in front of it (a closing one shares the next one's)
    float scale;
    float shown; // 1, or 0 for a card hidden behind the collapsed stack
};

// The countdown bar's record: the remaining share and its colour.
struct countdown_bar {
    float fraction;
    float radius; // the card's corner radius, which the bar keeps clear of
    kiv_color color;
};

void countdown_bar_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const countdown_bar* bar = (const countdown_bar*)data;
    if (bar->fraction < 0.0f) return;
    const float width = (item->w - 2.0f * bar->radius) * fminf(bar->fraction, 1.0f);
    if (width <= 0.0f) return;
    const float radii[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    kiv_draw_rect(ctx, kiv_rect{item->x + bar->radius, item->y + item->h - 3.0f - 2.0f, width, 2.0f}, radii,
                  bar->color);
}

// Counts the time of running toasts (not while the stack was hovered), closes the
// expired ones and asks an idle host to wake when the next one expires.
void run_timers(kiv_ctx* ctx, kiv_toast_queue* q, bool was_hovered, bool hovered) {
    for (int32_t i = 0; i < q->count; i++) {
        kiv_toast* t = &q->toasts[i];
        if (!(t->duration > 0.0f) || t->closing) continue;
        if (!was_hovered) t->elapsed += (float)(ctx->time - t->tick_time);
        t->tick_time = ctx->time;
        if (t->elapsed >= t->duration)
            t->closing = 1;
        else if (!hovered)
            kiv_ctx_request_wake(ctx, t->duration - t->elapsed + kToastWakeMargin);
    }
}

// Drops every closing toast whose leave animation ended or that has flown out.
void remove_finished(kiv_toast_queue* q, float w) {
    for (int32_t i = 0; i < q->count;) {
        const kiv_toast& t = q->toasts[i];
        const float x = t.swipe_x.position;
        const bool gone = x > 0.5f ? x >= w + kGone : t.enter.position <= 0.01f;
        if (t.closing && gone)
            remove_at(q, i);
        else
            i++;
    }
}

// The layer's height: the fanned-out column, or the front card with its peeks.
float stack_height(const kiv_toast_queue* q, float expansion) {
    const float front = q->toasts[q->count - 1].height;
    int32_t n = 0;
    float fanned = 0.0f;
    for (int32_t i = 0; i < q->count; i++) {
        if (q->toasts[i].closing) continue;
        fanned += q->toasts[i].height + (n > 0 ? kFanGap : 0.0f);
        n++;
    }
    const float collapsed = n < 3 ? front + kPeek * (float)(n - 1) : front + 2.0f * kPeek;
    const float h = expansion > 0.5f ? fanned : collapsed;
    return h < 1.0f ? front : h;
}

// Places the cards from the newest to the oldest, springing each toward its place
// between the collapsed and the fanned-out stack.
void place_cards(kiv_ctx* ctx, kiv_toast_queue* q, float stack_h, float expansion, placement* out) {
    int32_t k = 0;
    float top = stack_h;
    for (int32_t i = q->count - 1; i >= 0; i--) {
        kiv_toast* t = &q->toasts[i];
        const float h = t->height;
        const float collapsed = stack_h - h - kPeek * (float)(k < 3 ? k : 3);
        const float fanned = top - h;
        const float target = collapsed + (fanned - collapsed) * expansion;
        // A new toast starts at its place instead of sliding in from the layer's top.
        if (t->stack_y.position == 0.0f && t->stack_y.velocity == 0.0f) t->stack_y.position = target;
        kiv_anim_spring(ctx, &t->stack_y, target, 0.4f, 0.0f);
        const float s = 1.0f - 0.05f * fminf((float)k, kToastHorizon);
        out[i].depth = k;
        out[i].scale = s + (1.0f - s) * expansion;
        out[i].shown = ((float)k < kToastHorizon || expansion > 0.5f) ? 1.0f : 0.0f;
        if (!t->closing) {
            top -= h + kFanGap;
            k++;
        }
    }
}

// The drag that swipes a card away: a rubber band to the left, a dismissal past a
// share of the width or on a fast flick, a spring back or out otherwise.
void swipe(kiv_ctx* ctx, kiv_toast* t, uint32_t id, float w) {
    if (t->closing) {
        t->dragging = 0;
    } else {
        kiv_interaction in;
        kiv_input_interact_nofocus_release(&in, ctx, id);
        const float px = kiv_input_pointer(ctx).x;
        if (in.held && !t->dragging && kiv_input_button_pressed(ctx, 0)) {
            t->dragging = 1;
            t->grab_offset = px - t->swipe_x.position;
            t->swipe_velocity = 0.0f;
        }
        if (t->dragging && kiv_input_button_down(ctx, 0)) {
            const float raw = px - t->grab_offset;
            const float x = raw >= 0.0f ? raw : 0.35f * (w * raw * 0.55f) / (w - raw * 0.55f);
            const float dt = kiv_ctx_dt(ctx);
            if (dt > 0.0f) t->swipe_velocity += ((x - t->swipe_x.position) / dt - t->swipe_velocity) * 0.5f;
            t->swipe_x = kiv_spring{x, 0.0f};
            if (fabsf(raw) > 3.0f) kiv_ctx_set_cursor(ctx, KIV_CURSOR_SIZE_ALL);
            kiv_ctx_request_frame(ctx);
            return;
        }
        if (t->dragging) {
            t->dragging = 0;
            if (t->swipe_x.position > kDismissShare * w || t->swipe_velocity > kDismissSpeed) {
                t->closing = 1;
                t->swipe_x.velocity = fminf(fmaxf(t->swipe_velocity, 900.0f), 2400.0f);
            } else {
                t->swipe_x.velocity = fmaxf(t->swipe_velocity, -1500.0f);
            }
        }
    }
    if (t->closing && t->swipe_x.position > 0.5f)
        kiv_anim_spring(ctx, &t->swipe_x, w + kFlyOut, 0.3f, 0.0f);
    else
        kiv_anim_spring(ctx, &t->swipe_x, 0.0f, 0.42f, 0.2f);
}

// The tones that show an icon; the others show none.
const char* tone_icon(int32_t tone) {
    switch (tone) {
    case KIV_TONE_INFO: return kIconInfo;
    case KIV_TONE_SUCCESS: return kIconSuccess;
    case KIV_TONE_WARNING: return kIconWarning;
    case KIV_TONE_DANGER: return kIconDanger;
    default: return nullptr;
    }
}

void push_content(kiv_ctx* ctx, kiv_toast* t, float expansion) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    if (const char* icon = tone_icon(t->tone)) {
        kiv_kit_box_open(ctx, 0, {.pad = {.top = 1.0f}});
        const int32_t g = kiv_item_text_font(ctx, icon, -1, KIV_FONT_ICON, 16.0f, kiv_theme_tone_color(ctx, t->tone));
        kiv_item* glyph = kiv_item_at(ctx, g);
        glyph->align_self = KIV_ALIGN_CENTER;
        glyph->line_height = 1.0f;
        kiv_item_parent_pop(ctx);
    }

    kiv_kit_box_open(ctx, 0, {.gap = 2.0f, .width = kiv_grow});
    const int32_t title = kiv_item_text_wrap(ctx, t->title, -1, KIV_FONT_MEDIUM, kiv_text_scaled(ctx, m.text_body),
                                             kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 1);
    kiv_item_at(ctx, title)->line_height = 1.4f;
    if (t->description[0])
        kiv_item_text_wrap(ctx, t->description, -1, KIV_FONT_REGULAR, kiv_text_scaled(ctx, m.text_body - 0.5f),
                           kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), 1);
    kiv_item_parent_pop(ctx);

    kiv_button_options b;
    memset(&b, 0, sizeof b);
    b.size = KIV_SIZE_SM;
    b.disabled = t->closing;
    if (t->action[0] && kiv_button(ctx, t->action, &b)) {
        t->closing = 1;
        t->action_clicked = 1;
    }
    b.color = KIV_COLOR_TOKEN(KIV_PAL_TEXT_MUTED);
    if (kiv_icon_button(ctx, kIconClose, &b)) t->closing = 1;
    kiv_item* close = kiv_item_at(ctx, kiv_kit_last_index(ctx));
    close->width = close->height = kiv_fixed(24.0f);
    close->opacity = 0.35f + 0.65f * expansion;
}

void push_card(kiv_ctx* ctx, kiv_toast* t, const placement& p, float w, float expansion, bool hovered) {
    const uint32_t id = kiv_id_hash_int(kiv_id_toast_stack, t->sequence);
    swipe(ctx, t, id, w);
    const float x = t->swipe_x.position;
    const bool flying = x > 0.5f;
    const float fade = x >= 0.0f ? 1.0f - 0.7f * fminf(x / w, 1.0f) : 1.0f;
    const kiv_metrics& m = kiv_kit_metrics(ctx);

    const float y = t->stack_y.position + (flying ? 0.0f : (1.0f - t->enter.position) * kRise);
    const int32_t card = kiv_item_push_overlay(ctx, id, x, y, 0.0f, 0.0f);
    kiv_box_options style;
    memset(&style, 0, sizeof style);
    style.dir = KIV_ROW;
    style.align = KIV_ALIGN_START;
    style.bg = kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED);
    style.pad_top = style.pad_bottom = 14.0f;
    style.pad_right = 12.0f;
    style.pad_left = 16.0f;
    style.gap = 12.0f;
    style.border = 1.0f;
    style.border_color = kiv_theme_dark(ctx) == 1 ? kiv_palette_get(ctx, KIV_PAL_BORDER) : (kiv_color)(18u << 24);
    style.radius = m.radius_control;
    style.elevation = KIV_ELEVATION_FLOATING;
    kiv_item_apply_style(ctx, card, &style);
    kiv_item* it = kiv_item_at(ctx, card);
    it->width = kiv_fixed(w);
    it->height = kiv_size_spec{KIV_SIZE_FIT, 0.0f};
    it->flags |= KIV_ITEM_HIT;
    it->elevation_strength = 0.8f;
    it->opacity = p.shown * (t->closing && flying ? 1.0f : t->enter.position) * fade;
    it->scale = p.scale;

    if (t->show_timer && t->duration > 0.0f) {
        countdown_bar* bar = kiv_frame_record<countdown_bar>(ctx);
        bar->fraction = 1.0f - t->elapsed / t->duration;
        bar->radius = m.radius_control;
        bar->color = kiv_palette_get(ctx, kiv_theme_accent(ctx) == 0 ? KIV_PAL_TEXT_MUTED : KIV_PAL_ACCENT);
        kiv_item_attach_draw(ctx, card, countdown_bar_draw, bar, true);
        if (!hovered && !t->closing) kiv_ctx_request_frame(ctx);
    }

    kiv_id_push_int(ctx, t->sequence);
    kiv_item_parent_push(ctx, card);
    push_content(ctx, t, expansion);
    kiv_item_parent_pop(ctx);
    kiv_id_pop(ctx);

    // The cards behind the front one show their content only while fanned out.
    if (p.depth > 0)
        for (int32_t c = kiv_item_at(ctx, card)->first_child; c >= 0; c = kiv_item_at(ctx, c)->next_sibling)
            kiv_item_at(ctx, c)->opacity = fmaxf(expansion, 0.001f);

    if (kiv_state_rect_valid(ctx, id)) {
        const kiv_rect r = kiv_state_rect(ctx, id);
        if (r.h > 0.0f) t->height = r.h;
    }
}

} // namespace

void kiv_toast_render(kiv_ctx* ctx) {
    kiv_toast_queue* q = queue_of(ctx, false);
    if (!q || q->count == 0) return;
    kiv_toast_stack_state* st = kiv_kit_state_of<kiv_toast_stack_state>(ctx, kiv_id_toast_stack);
    const bool was_hovered = st->hovered != 0;
    const bool hovered = (uint32_t)ctx->hot_layer == kiv_id_toast_stack;
    st->hovered = hovered;
    kiv_anim_smooth(ctx, &st->expansion, hovered ? 1.0f : 0.0f, kiv_smooth_hover);
    const float expansion = st->expansion;
    // A window narrower than the margins would give the cards no width or a negative
    // one, which the swipe divides by: they keep one pixel.
    const float w = fmaxf(fminf(kToastMaxWidth, kiv_ctx_display_size(ctx).x - 2.0f * kMargin), 1.0f);

    run_timers(ctx, q, was_hovered, hovered);
    for (int32_t i = 0; i < q->count; i++) {
        kiv_toast* t = &q->toasts[i];
        if (t->closing)
            kiv_anim_spring(ctx, &t->enter, 0.0f, 0.22f, 0.0f);
        else
            kiv_anim_spring(ctx, &t->enter, 1.0f, 0.38f, 0.0f);
    }
    remove_finished(q, w);
    if (q->count == 0) return;

    const float h = stack_height(q, expansion);
    const kiv_vec2 display = kiv_ctx_display_size(ctx);
    const int32_t layer = kiv_item_push_layer(ctx, kiv_id_toast_stack, kStackZ, 0, KIV_ATTACH_ABSOLUTE, 0.0f);
    kiv_item* it = kiv_item_at(ctx, layer);
    it->flags |= KIV_ITEM_HIT_SURFACE;
    it->width = kiv_fixed(w);
    it->height = kiv_fixed(h);
    it->pos_x = display.x - w - kMargin;
    it->pos_y = display.y - kMargin - h;

    placement places[kCapacity];
    place_cards(ctx, q, h, expansion, places);
    for (int32_t i = 0; i < q->count; i++) push_card(ctx, &q->toasts[i], places[i], w, expansion, hovered);
    kiv_item_layer_end(ctx);
}

extern "C" {

int32_t kiv_toast_push(kiv_ctx* ctx, const char* title, const kiv_toast_options* options) {
    kiv_toast_options o = kiv_kit_options(options);
    kiv_toast_queue* q = queue_of(ctx, true);
    if (q->count == kCapacity) remove_at(q, 0);
    kiv_toast* t = &q->toasts[q->count++];
    memset(t, 0, sizeof *t);
    t->tick_time = kiv_ctx_time(ctx);
    t->sequence = (int32_t)q->next_sequence++;
    kiv_copy_whole_chars(t->title, sizeof t->title, title ? title : "");
    if (o.description) kiv_copy_whole_chars(t->description, sizeof t->description, o.description);
    if (o.action) kiv_copy_whole_chars(t->action, sizeof t->action, o.action);
    t->tone = o.tone;
    t->show_timer = o.show_timer;
    t->duration = o.duration != 0.0f ? o.duration : (o.show_timer ? kTimerDuration : kDefaultDuration);
    // A duration that is no finite number would never expire yet ask for an endless
    // wake-up: it stays until dismissed, as a negative one does.
    if (!isfinite(t->duration)) t->duration = -1.0f;
    t->height = kFirstHeight;
    kiv_ctx_request_frame(ctx);
    return t->sequence;
}

int kiv_toast_action_clicked(kiv_ctx* ctx, int32_t sequence) {
    kiv_toast_queue* q = queue_of(ctx, false);
    if (!q) return 0;
    for (int32_t i = 0; i < q->count; i++) {
        kiv_toast* t = &q->toasts[i];
        if (t->sequence == sequence && t->action_clicked) {
            t->action_clicked = 0;
            return 1;
        }
    }
    return 0;
}

void kiv_toast_dismiss(kiv_ctx* ctx, int32_t sequence) {
    kiv_toast_queue* q = queue_of(ctx, false);
    if (!q) return;
    for (int32_t i = 0; i < q->count; i++)
        if (q->toasts[i].sequence == sequence) q->toasts[i].closing = 1;
}

} // extern "C"
