// What the window bars share: the bar stack of toolbars and menu bars, the shell's
// block of the open title and status bars, launcher docks and spotlight cards, and
// their reset at frame begin.
#include "internal.h"

kiv_bar_stack* kiv_bar_stack_get(kiv_ctx* ctx) {
    return (kiv_bar_stack*)kiv_state_get_global(ctx, sizeof(kiv_bar_stack));
}

kiv_shell_bars* kiv_shell_bars_get(kiv_ctx* ctx) {
    return kiv_kit_state_of<kiv_shell_bars>(ctx, kiv_id_shell_bars);
}

void kiv_shell_bars_reset(kiv_ctx* ctx) {
    if (auto* stack = kiv_kit_state_find<kiv_bar_stack>(ctx, kiv_id_global_block)) {
        stack->menu_bar = nullptr;
        stack->toolbar = nullptr;
    }
    if (auto* bars = kiv_kit_state_find<kiv_shell_bars>(ctx, kiv_id_shell_bars)) {
        bars->title_bar = nullptr;
        bars->status_bar = nullptr;
        bars->launcher_dock = nullptr;
        bars->spotlight = nullptr;
        bars->card_stack = nullptr;
        bars->kanban = nullptr;
        bars->carousel = nullptr;
    }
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
