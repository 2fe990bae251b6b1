// Private declarations of the window bars: the bar stack, the item protocol every
// toolbar item follows, and the frame-begin reset of the bars left open.
#pragma once

#include "kiv_shell.h"
#include "widgets/kit.h"

// The bar stack block (created on first use).
kiv_bar_stack* kiv_bar_stack_get(kiv_ctx* ctx);
// The toolbar open now, or null.
kiv_toolbar_frame* kiv_toolbar_current(kiv_ctx* ctx);

// Whether a toolbar is PLAIN (or there is none): the small control size.
bool kiv_toolbar_plain(const kiv_toolbar_frame* f);
// Charges an item of width w: true when it shows in the row, false when it overflows.
bool kiv_toolbar_charge(kiv_toolbar_frame* f, float w);
// Takes `count` sequence numbers for a clickable item: the index among them of the
// pending overflow click this item takes (clearing it), or -1; *first receives the
// first number.
int32_t kiv_toolbar_take_pending(kiv_toolbar_frame* f, int32_t count, int32_t* first);
// The next overflow row, or null once the list is full.
kiv_toolbar_entry* kiv_toolbar_entry_add(kiv_toolbar_frame* f);

// The title bar and the innermost status bar, card stack, kanban board and carousel
// open now: the shell's own context-wide block, under kiv_id_shell_bars.
struct kiv_shell_bars {
    kiv_title_bar_record* title_bar;
    kiv_status_bar_frame* status_bar;
    kiv_card_stack_frame* card_stack;
    kiv_kanban_frame* kanban;
    kiv_carousel_frame* carousel;
};
kiv_shell_bars* kiv_shell_bars_get(kiv_ctx* ctx);

// A bar's edge line in the border colour, along its top or its bottom.
void kiv_bar_hairline_attach(kiv_ctx* ctx, int32_t index, bool top);
// A bar's full-width row under the id: centred across, padding 3 above and below and
// 6 at the sides, the gap between its items.
int32_t kiv_bar_row_push(kiv_ctx* ctx, uint32_t id, float gap);

// Frame begin: forgets the bars and containers a frame left open (their records were
// in its arena, and a menu bar's block may be evicted).
void kiv_shell_bars_reset(kiv_ctx* ctx);
