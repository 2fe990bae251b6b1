// What the window bars share: the bar stack of toolbars and menu bars, the shell's
// block of the open title and status bars, launcher docks and spotlight cards.
#include "internal.h"

// Both are frame-scoped slots: the frame begin forgets the bars and containers a
// frame left open (their records were in its arena, and a menu bar's block may be
// evicted).
kiv_bar_stack* kiv_bar_stack_get(kiv_ctx* ctx) {
    return kiv_kit_frame_slot<kiv_bar_stack>(ctx, kiv_id_global_block);
}

kiv_shell_bars* kiv_shell_bars_get(kiv_ctx* ctx) {
    return kiv_kit_frame_slot<kiv_shell_bars>(ctx, kiv_id_shell_bars);
}

void kiv_bar_hairline_attach(kiv_ctx* ctx, int32_t index, bool top) {
    kiv_bar_hairline* line = kiv_frame_record<kiv_bar_hairline>(ctx);
    line->color = KIV_COLOR_TOKEN(KIV_PAL_BORDER);
    line->top = top ? 1 : 0;
    kiv_item_attach_draw(ctx, index, kiv_bar_hairline_draw, line, false);
}

int32_t kiv_bar_row_push(kiv_ctx* ctx, uint32_t id, float gap) {
    return kiv_kit_box(ctx, id,
                       {.dir = KIV_ROW,
                        .align = KIV_ALIGN_CENTER,
                        .align_self = KIV_ALIGN_STRETCH,
                        .gap = gap,
                        .pad = kiv_pad_xy(6.0f, 3.0f),
                        .width = kiv_grow});
}
