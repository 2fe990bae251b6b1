// Tooltip and toast overlays, as far as the widgets and the frame end need them
// today: widgets record the tooltip that is due for them, and the frame end forgets a
// tooltip whose owner no longer asked for it. The floating cards come with the
// overlays themselves.
#include "core/upcalls_internal.h"
#include "internal.h"
#include "widgets/kit.h"

namespace {

constexpr float kWidgetDelay = 0.55f;  // seconds of rest before a widget's tooltip shows
constexpr float kPartDelay = 0.7f;     // the same for a part of a widget
constexpr float kRecentClose = 0.4f;   // seconds after a close in which tooltips show at once
constexpr float kWakeMargin = 0.01f;   // seconds added to a wake-up request
constexpr int32_t kTextMax = 255;      // bytes of tooltip text kept

kiv_tooltip_state* existing_state(kiv_ctx* ctx) {
    return (kiv_tooltip_state*)kiv_state_find(ctx, kiv_id_tooltip_state, sizeof(kiv_tooltip_state), 0);
}

// Runs the rest timer of an id that is due this frame; records the text once the
// pointer has rested for the delay, otherwise asks to be woken when it will have.
void offer(kiv_ctx* ctx, uint32_t owner, const char* text, float delay) {
    kiv_tooltip_state* st =
        (kiv_tooltip_state*)kiv_state_get(ctx, kiv_id_tooltip_state, sizeof(kiv_tooltip_state));
    // A timer whose id was not due in the previous frame starts again.
    if (st->hover_id != owner || st->hover_frame + 1 < ctx->frame) {
        st->hover_id = owner;
        st->hover_since = ctx->time;
    }
    st->hover_frame = ctx->frame;
    if (st->closed_at > 0.0 && ctx->time - st->closed_at < kRecentClose) delay = 0.0f;
    double rest = ctx->time - st->hover_since;
    if (rest < delay) {
        kiv_ctx_request_wake(ctx, (float)(delay - rest) + kWakeMargin);
        return;
    }
    size_t length = strlen(text);
    int32_t n = kiv_utf8_clamp(text, length > (size_t)kTextMax ? kTextMax + 1 : (int32_t)length, kTextMax);
    memcpy(st->text, text, (size_t)n);
    st->text[n] = 0;
    st->owner = owner;
    st->shown_frame = ctx->frame;
}

} // namespace

void kiv_toast_render(kiv_ctx*) {}

void kiv_tooltip_render(kiv_ctx* ctx) {
    kiv_tooltip_state* st = existing_state(ctx);
    if (!st || st->owner == 0 || st->shown_frame == ctx->frame) return;
    st->owner = 0;
    st->text[0] = 0;
    st->closed_at = ctx->time;
}

extern "C" {

void kiv_tooltip(kiv_ctx* ctx, const char* text) {
    uint32_t owner = ctx->layout.last_item_id;
    if (owner == 0 || !text) return;
    if (owner != ctx->hot_id || ctx->active_id != 0 || kiv_input_button_down(ctx, 0)) return;
    offer(ctx, owner, text, kWidgetDelay);
}

void kiv_tooltip_id(kiv_ctx* ctx, uint32_t id, const char* text) {
    if (id == 0 || !text || ctx->active_id != 0 || ctx->hot_layer != ctx->layer_id) return;
    kiv_tooltip_state* st = existing_state(ctx);
    if (st && st->owner != 0 && st->owner != id) return; // another tooltip is showing
    offer(ctx, id, text, kPartDelay);
}

} // extern "C"
