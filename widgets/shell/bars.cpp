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
