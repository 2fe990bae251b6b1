// What the window bars share: the bar stack of toolbars and menu bars, the shell's
// block of the open title and status bars, and their reset at frame begin.
#include "internal.h"

kiv_bar_stack* kiv_bar_stack_get(kiv_ctx* ctx) {
    return (kiv_bar_stack*)kiv_state_get_global(ctx, sizeof(kiv_bar_stack));
}

kiv_shell_bars* kiv_shell_bars_get(kiv_ctx* ctx) {
    return (kiv_shell_bars*)kiv_state_get(ctx, kiv_id_shell_bars, sizeof(kiv_shell_bars));
}

void kiv_shell_bars_reset(kiv_ctx* ctx) {
    if (auto* stack = (kiv_bar_stack*)kiv_state_find(ctx, kiv_id_global_block, sizeof(kiv_bar_stack), 0)) {
        stack->menu_bar = nullptr;
        stack->toolbar = nullptr;
    }
    if (auto* bars = (kiv_shell_bars*)kiv_state_find(ctx, kiv_id_shell_bars, sizeof(kiv_shell_bars), 0)) {
        bars->title_bar = nullptr;
        bars->status_bar = nullptr;
    }
}

void kiv_bar_hairline_attach(kiv_ctx* ctx, int32_t index, bool top) {
    kiv_bar_hairline* line = kiv_frame_record<kiv_bar_hairline>(ctx);
    line->color = KIV_COLOR_TOKEN(KIV_PAL_BORDER);
    line->top = top ? 1 : 0;
    kiv_item_attach_draw(ctx, index, kiv_bar_hairline_draw, line, false);
}

int32_t kiv_bar_row_push(kiv_ctx* ctx, uint32_t id, float gap) {
    const int32_t index = kiv_item_push(ctx, id);
    kiv_item* it = kiv_item_at(ctx, index);
    it->dir = KIV_ROW;
    it->align = KIV_ALIGN_CENTER;
    it->width = kiv_size_spec{KIV_SIZE_GROW, 1.0f};
    it->align_self = KIV_ALIGN_STRETCH;
    it->pad_top = it->pad_bottom = 3.0f;
    it->pad_left = it->pad_right = 6.0f;
    it->gap = gap;
    return index;
}
