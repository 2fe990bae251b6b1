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


// ---- Files: filters, places, history and paths ----------------------------------------------

#include "host/file_system.h"
#include "widgets/dates/dates.h" // kiv_clock_time

// Whether a file name passes the filter text: its patterns are separated by commas
// and semicolons (spaces around them dropped); null or no pattern passes everything.
bool kiv_file_filter_match(const char* filter, const char* name);
// The built-in places: the home folder and three folders in it (from HOME, else
// USERPROFILE), then the drives. Replaces the state's places.
void kiv_file_places_build(kiv_ctx* ctx, kiv_file_browser_state* state);
// The place whose path is the longest prefix of the folder at a component boundary
// (ASCII letters without case, '/' and '\' alike); -1 when none.
int32_t kiv_file_place_current(const kiv_file_browser_state* state, const char* folder);
// Moves through the history and writes the entry into the caller's path buffer; false
// when there is nowhere to go or the entry does not fit the buffer.
bool kiv_file_history_back(kiv_file_browser_state* state, char* path, int32_t capacity);
bool kiv_file_history_forward(kiv_file_browser_state* state, char* path, int32_t capacity);

// Writes folder + separator + name into out (size bytes): no separator when the folder
// ends with one, '/' when it holds a '/', else '\'. The length, or -1 when it does
// not fit (out is then left empty).
int32_t kiv_file_path_join(char* out, int32_t size, const char* folder, const char* name);
// The length of the folder one level up, or -1 when the path is a root or has no
// separator (it stays).
int32_t kiv_file_path_up(const char* path);

// One segment of a path for the path bar: its bytes and where the prefix that ends
// with it ends.
struct kiv_file_segment {
    int32_t start, length;
    int32_t end; // prefix length to navigate to
};
constexpr int32_t kiv_file_segments_max = 64;
// The segments of a path: a root ("/", "\", "X:" or "X:\"), then every run between
// separators; at most kiv_file_segments_max. The count.
int32_t kiv_file_path_segments(const char* path, kiv_file_segment* out);

// The shown date of a modification time against `now` (local fields taken once per
// call), in the frame arena; null for a time of 0 or less, or one the clock cannot
// break down.
const char* kiv_file_date_text(kiv_ctx* ctx, int64_t mtime, const kiv_clock_time& now);
// The sort of the shown indices, stable: ties keep entry order.
void kiv_file_sort(kiv_ctx* ctx, const kiv_file_entry* entries, int32_t* order, int32_t count, int32_t sort_key,
                   bool descending);
// Copies text into a field of `size` bytes, cut at a character boundary.
void kiv_file_copy_cut(char* out, int32_t size, const char* text);
// The text after the last separator ('/' or '\\') of a path.
const char* kiv_file_path_last(const char* path);
// A file browser's block under its id, or null when it has none.
kiv_file_browser_state* kiv_file_browser_state_find(kiv_ctx* ctx, uint32_t id);
