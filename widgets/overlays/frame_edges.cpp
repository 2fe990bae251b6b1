// The overlay steps at the frame's edges. The frame begin empties the widget stacks a
// frame may have left open; the frame end closes the popup scopes left open, builds
// the toast stack and the tooltip card, all before layout. A host that wants them
// earlier calls kiv_overlays_render itself, and the frame end then leaves them out, so
// the cards are built and their springs stepped once a frame.
#include "core/upcalls_internal.h"
#include "internal.h"
#include "kiv_overlays.h"
#include "widgets/kit.h"

namespace {

void run_steps(kiv_ctx* ctx) {
    kiv_popup_scopes_close(ctx);
    kiv_toast_render(ctx);
    kiv_tooltip_render(ctx);
    kiv_input_end_pointer(ctx);
}

// The marker block exists only once a host ran the steps itself, so a context whose
// host never does keeps nothing for it.
kiv_overlay_steps* steps_of(kiv_ctx* ctx, bool create) {
    return kiv_kit_state_find<kiv_overlay_steps>(ctx, kiv_id_overlay_steps, create);
}

} // namespace

void kiv_overlay_steps_at_frame_end(kiv_ctx* ctx) {
    const kiv_overlay_steps* steps = steps_of(ctx, false);
    if (steps && steps->frame == ctx->frame) return;
    run_steps(ctx);
}

extern "C" {

void kiv_overlays_render(kiv_ctx* ctx) {
    // Items built outside a frame would be lost with the next frame begin.
    if (!ctx->frame_open) return;
    kiv_overlay_steps* steps = steps_of(ctx, true);
    if (steps->frame == ctx->frame) return;
    steps->frame = ctx->frame;
    run_steps(ctx);
}

void kiv_widget_stacks_reset(kiv_ctx* ctx) {
    kiv_kit_popup_scopes_drop(ctx);
    kiv_kit_button_group_nest(ctx, -kiv_kit_button_group_depth(ctx));
    while (ctx->focus_scopes.count > 0) kiv_focus_scope_pop(ctx);
    // The families' open splits, lists, rows, tables, dialogs, bars and reasoning blocks.
    kiv_kit_frame_slots_reset(ctx);
}

} // extern "C"
