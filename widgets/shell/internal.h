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

struct kiv_launcher_dock_frame;
struct kiv_spotlight_node;

// The title bar and the innermost status bar, launcher dock, spotlight card, card
// stack, kanban board and carousel open now: the shell's own context-wide block, under
// kiv_id_shell_bars.
struct kiv_shell_bars {
    kiv_title_bar_record* title_bar;
    kiv_status_bar_frame* status_bar;
    kiv_launcher_dock_frame* launcher_dock;
    kiv_spotlight_node* spotlight;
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

// The launcher dock open now, in the frame arena: what its tiles and separators read
// and count.
struct kiv_launcher_dock_frame {
    int32_t id;
    int32_t index;   // the dock row's item
    float size;      // tile size after the fitting
    float magnify;   // 1: off
    float gap;
    uint8_t active;  // the pointer is over the dock or the zone above it
    int32_t items, separators; // counted so far this frame
    kiv_launcher_dock_frame* previous;
};

// The counts a launcher dock keeps for the next frame's fitting, at its id ^ 0xd0c5.
struct kiv_launcher_dock_counts {
    int32_t items, separators;
};

// A tile's animations, at the tile's id.
struct kiv_launcher_tile_state {
    kiv_spring scale; // magnification, 1 at rest
    kiv_spring press; // 0.9 while held
    float hover;      // fade 0..1
};

// Draw record of a launcher tile.
struct kiv_launcher_tile_paint {
    const char* icon; // frame-arena copy, or null
    kiv_color fill, glyph;
    uint8_t running;
    int32_t badge;
    float hover;
};
void kiv_launcher_tile_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

// One open spotlight card, in the frame arena; cards nest.
struct kiv_spotlight_node {
    int32_t overlay; // the glow overlay's item
    kiv_spotlight_node* previous;
};

// A spotlight card's state, at its id.
struct kiv_spotlight_state {
    float fade;      // glow 0..1
    float cx, cy;    // glow centre, window pixels
    uint8_t centred; // the centre was set
};

// Draw record of both spotlight painters.
struct kiv_spotlight_paint {
    float fade;
    float cx, cy;
    kiv_color color; // resolved
    uint8_t beam;    // the beam runs
    float time;      // seconds, the context's clock modulo 10000
};
void kiv_spotlight_glow_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
void kiv_spotlight_border_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
// Where the beam stands `time` seconds in, running clockwise from the top-left corner
// of the rectangle at 140 pixels a second.
kiv_vec2 kiv_spotlight_beam_point(kiv_rect r, float time);

// Frame begin: forgets the bars and containers a frame left open (their records were
// in its arena, and a menu bar's block may be evicted).
void kiv_shell_bars_reset(kiv_ctx* ctx);
