// The hover card: a floating card about the widget built just before it. It opens once
// the pointer has rested on that widget for a delay, stays while the pointer is on the
// widget or on the card, and closes a short grace time after the pointer left both.
// A press on the widget closes it until the pointer leaves and rests again. It runs no
// frames of its own: it only asks to be woken when its delay or its grace time ends.
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr float kHoverCardDelay = 0.45f;  // s of rest on the anchor before the card opens
constexpr double kHoverCardGrace = 0.2;   // s off both anchor and card before it closes
constexpr double kHoverCardWakeLate = 0.01; // s after the moment, so the frame sees it passed
constexpr float kHoverCardWidth = 300.0f;
constexpr float kHoverCardPad = 16.0f, kHoverCardGap = 10.0f;

// A card's block, under its id ^ the state salt.
struct alignas(8) kiv_hover_card_state {
    double hover_start; // context time the pointer began resting on the anchor, 0 not resting
    double leave_time;  // context time the pointer left anchor and card of an open card, 0 not leaving
    uint8_t suppressed; // closed by a press: no reopening before the pointer leaves the anchor
};
static_assert(sizeof(kiv_hover_card_state) == 24, "a hover card's block is 24 bytes");

void hover_card_wake(kiv_ctx* ctx, double seconds) { kiv_ctx_request_wake(ctx, (float)fmax(0.0, seconds)); }

} // namespace

extern "C" {

int kiv_hover_card_begin(kiv_ctx* ctx, const char* label, const kiv_hover_card_options* options) {
    const kiv_hover_card_options o = kiv_kit_options(options);
    const double delay = o.delay > 0.0f ? o.delay : kHoverCardDelay;
    const double now = kiv_ctx_time(ctx);
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_hover_card_state* st = kiv_kit_state_of<kiv_hover_card_state>(ctx, id ^ kiv_salt_hover_card_state);
    const uint32_t popup = id ^ kiv_salt_hover_card_popup;
    const uint32_t anchor = kiv_last_item_id(ctx);
    kiv_popup* p = kiv_popup_lookup(ctx, popup, 1);
    if (!p) return 0;
    const bool open = p->open != 0;
    const bool on_anchor = anchor != 0 && anchor == ctx->hot_id;

    // Whether a press, Escape or the popup's own outside press may close the card this
    // frame, which then stays shut while the pointer is on the anchor.
    bool watch_close = false;
    if (on_anchor) {
        if (st->hover_start == 0.0) st->hover_start = now;
        st->leave_time = 0.0;
        if (open) {
            watch_close = true;
        } else if (!st->suppressed) {
            const double rested = now - st->hover_start;
            if (rested >= delay && !kiv_input_button_down(ctx, 0)) {
                kiv_popup_set_open(ctx, popup, 1);
                p->at_point = 0;
                watch_close = true;
            } else {
                hover_card_wake(ctx, delay - rested + kHoverCardWakeLate);
            }
        }
        if (watch_close && kiv_input_button_pressed(ctx, 0)) kiv_popup_set_open(ctx, popup, 0);
    } else {
        st->suppressed = 0;
        if (open && (uint32_t)ctx->hot_layer == popup) {
            st->leave_time = 0.0;
            if (st->hover_start == 0.0) st->hover_start = now;
        } else {
            st->hover_start = 0.0;
            if (st->leave_time == 0.0) st->leave_time = now;
            const double away = now - st->leave_time;
            if (open && away > kHoverCardGrace)
                kiv_popup_set_open(ctx, popup, 0);
            else if (open)
                hover_card_wake(ctx, kHoverCardGrace - away + kHoverCardWakeLate);
        }
    }

    const float width = o.width > 0.0f ? o.width : kHoverCardWidth;
    const int shown = kiv_popup_begin(ctx, popup, anchor, o.placement, width, kHoverCardPad, kHoverCardGap, 0);
    if (watch_close && !p->open) st->suppressed = 1;
    return shown;
}

void kiv_hover_card_end(kiv_ctx* ctx) { kiv_popup_end(ctx); }

} // extern "C"
