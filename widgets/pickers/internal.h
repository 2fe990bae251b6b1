// Private declarations of the pickers and overlays: the context-wide tooltip block.
#pragma once

#include "core/kiv.h"
#include "kiv_pickers.h"

#include <stddef.h>
#include <stdint.h>

// Copies text into a buffer of `capacity` bytes (at least 1), NUL-terminated. A text
// that does not fit is cut before the character holding the byte past the room, so
// only whole characters are kept (tooltips, toasts).
void kiv_copy_whole_chars(char* out, size_t capacity, const char* text);

// The context-wide tooltip state, under kiv_id_tooltip_state (widgets/salts.h). The
// render touches it every frame, so it is never evicted.
struct kiv_tooltip_state {
    char text[256];      // pending or shown text, at most 255 bytes and the NUL
    uint32_t owner;      // id the text belongs to; the card is anchored to its rectangle
    uint32_t shown;      // owner the card was drawn for last, 0 when nothing is shown
    kiv_spring visibility; // 0 hidden .. 1 shown
    kiv_spring slide_x, slide_y; // pixels the card is offset by, springing back to 0
    double last_shown;   // context time of the last frame the card was being shown, 0 never
    uint8_t pending;     // a text was posted this frame
    uint8_t from_sub_item; // the pending text came from kiv_tooltip_id
    // The id the pointer rests on and since when (context time); they start the delay.
    // Kept here, in the tooltips' own block, rather than in the context record.
    uint32_t hover_owner; // 0 none
    double hover_start;
    // Frame in which kiv_tooltip last found its widget under the pointer: a part's
    // tooltip then waits, so the two never take the rest timer from each other.
    uint64_t widget_frame;
};

// One queued notification.
struct kiv_toast {
    double tick_time;     // context time the elapsed time was last brought up to date
    int32_t sequence;     // identity of the toast, returned by the push
    char title[128];      // at most 127 bytes and the NUL
    char description[256]; // at most 255 bytes; empty = none
    char action[48];      // at most 47 bytes; empty = no action button
    int32_t tone;         // KIV_TONE_*
    float duration;       // seconds until it closes by itself; <= 0 stays until dismissed
    float elapsed;        // seconds counted so far (not while the stack is hovered)
    uint8_t closing;      // leaving; removed when its leave animation ends
    uint8_t action_clicked; // the action was clicked and the click not read yet
    uint8_t show_timer;   // draws the countdown bar
    kiv_spring enter;     // 0 absent .. 1 fully entered
    kiv_spring stack_y;   // pixels from the top of the stack layer
    kiv_spring swipe_x;   // pixels the card is dragged or flung to the right
    float grab_offset;    // pointer x minus swipe x when the drag began
    float swipe_velocity; // smoothed horizontal drag velocity, px/s
    uint8_t dragging;
    float height;         // card height of the last layout; 64 until measured
};

// The toast queue, under kiv_id_toast_queue (widgets/salts.h): made by the first
// push, and touched by the render every frame so it is never evicted and sequence
// numbers are never reused within a context.
struct kiv_toast_queue {
    kiv_toast toasts[16]; // oldest first
    int32_t count;
    uint32_t next_sequence; // from 0; wraps after 2^32 pushes instead of overflowing
};

// The stack's own state, under kiv_id_toast_stack, from the first frame with a toast.
struct kiv_toast_stack_state {
    float expansion; // 0 collapsed .. 1 fanned out
    uint8_t hovered; // the pointer was over the stack layer in the last frame
};

// Frame in which kiv_overlays_render last ran, under kiv_id_overlay_steps; made only
// when the host calls it, so the frame end knows not to build the overlays again.
struct kiv_overlay_steps {
    uint64_t frame;
};

// The field of a dropdown picker: its interaction, whether its popup is open after a
// click on the field flipped it (a flip also places the popup against the field
// again), and its hover fade. A picker whose popup finds no free entry stays closed.
struct kiv_picker_trigger {
    kiv_interaction in;
    bool open;
    float hover;
};
kiv_picker_trigger kiv_picker_trigger_read(kiv_ctx* ctx, uint32_t id, uint32_t popup_id);

// The per-frame stacks of the accordion, the tree rows and the tables, under
// kiv_id_navigation_stacks; made by the first section, row or table of a frame and
// emptied by every frame begin.
struct kiv_navigation_stacks {
    // One byte per open section, 1 when it was built closing and pushed a disabled
    // level. A section deeper than the bytes always pushes a level (disabled only when
    // closing), so every end pops one and the levels stay balanced at any depth.
    uint8_t accordion[32];
    int32_t accordion_depth;
    int32_t tree_depth;      // open tree rows around the current point
    uint8_t tree_clicked;    // the last tree row built was activated this frame
    kiv_table_frame* table;  // the innermost open table, in the frame arena
};
kiv_navigation_stacks* kiv_navigation_stacks_of(kiv_ctx* ctx, bool create);
void kiv_navigation_stacks_reset(kiv_ctx* ctx);
// The innermost table open now, or null.
kiv_table_frame* kiv_table_current(kiv_ctx* ctx);
// The id of a contents anchor's name: FNV-1a from 0x816c5d62, finalised.
uint32_t kiv_toc_anchor_id(const char* name);

// ---- Emoji picker (emoji_picker.cpp, emoji_picker_draw.cpp) ------------------------------

struct kiv_emoji_font;

constexpr int32_t kiv_emoji_recent_max = 24;      // words of the recent list read
constexpr int32_t kiv_emoji_recent_word = 32;     // bytes of one word and its NUL
constexpr int32_t kiv_emoji_recent_own = 768;     // bytes of the picker's own list
constexpr int32_t kiv_emoji_max_sections = 11;
constexpr int32_t kiv_emoji_group_search = 10;    // the section group of search results
constexpr int32_t kiv_emoji_query_bytes = 64;

// A run of the filter shown under one heading: group 0 recent, 1..9 the table's
// groups 0..8, 10 search results (no heading).
struct kiv_emoji_section {
    int32_t first, count, group;
};

// The recent words as read: each NUL-terminated, in list order.
struct kiv_emoji_recent {
    char words[kiv_emoji_recent_max][kiv_emoji_recent_word];
    int32_t count;
    uint32_t hash; // FNV-1a-32 over the taken words' bytes, without separators
};

// The picker's block in the state map, at the picker's id.
struct kiv_emoji_picker_state {
    char query[kiv_emoji_query_bytes];
    char last_query[kiv_emoji_query_bytes];
    int32_t recent_count;
    uint32_t recent_hash;
    uint8_t valid;  // the filter is built
    uint8_t tested; // the font's tested flag at the last build
    int32_t* filter; // grid indices: >= 0 an entry, -1 - k the k-th recent word
    int32_t filter_count, filter_capacity;
    kiv_emoji_section sections[kiv_emoji_max_sections];
    int32_t section_count;
    char own_recent[kiv_emoji_recent_own];
    int32_t own_tone;
    float scroll, scroll_target; // pixels of the grid's content above its view
    uint8_t animating;
    int32_t highlight; // grid index of the keyboard highlight, -1 none
    uint8_t reveal;
    uint8_t pressed, dragging;
    float press_y, press_scroll;
    int32_t pressed_cell;
    uint8_t tones_open;
    int32_t pending_tab; // tab + 1 to show once the cleared query is built, 0 none
};

// The text of one grid index.
struct kiv_emoji_text {
    char text[64];
    int32_t length;
};

// What the grid's draw callback reads, filled at build time in the frame arena.
struct kiv_emoji_grid_record {
    kiv_emoji_font* emoji;
    kiv_emoji_picker_state* picker;
    float heading;   // pixels of a heading band
    float pitch;     // pixels from cell to cell
    float cell_size; // pixels of an emoji
    float margin;    // pixels left of the first column
    int32_t columns;
    int32_t section_count;
    kiv_emoji_section sections[kiv_emoji_max_sections];
    const int32_t* filter;
    kiv_emoji_recent* recent;
    int32_t hovered, highlight;
    uint8_t show_highlight;
    float scroll;
    int32_t tone;
    const char* const* group_names;
    const char* empty_text;
    uint8_t no_font;
    uint32_t wheel_id;
    kiv_color hover, muted, focus;
};

// Reads a recent list from at most `capacity` bytes (it need not be terminated within
// them): words split at spaces, those over 31 bytes skipped, at most 24 taken.
void kiv_emoji_recent_read(const char* buffer, uint64_t capacity, kiv_emoji_recent* out);
// Rewrites the list with `text` first and then the old words not equal to it, while
// the text and its NUL stay below `capacity`; a capacity under 8 is never written.
void kiv_emoji_recent_write(char* buffer, uint64_t capacity, const char* text, int32_t length,
                            const kiv_emoji_recent* old);
// Whether every word of the query starts a word of the name ("(", "-", ":" and spaces
// start words), ASCII letters without case.
bool kiv_emoji_name_matches(const char* query, int32_t query_length, const char* name, int32_t name_length);
// Builds the filter and its sections from the table, the query and the recent words.
void kiv_emoji_filter_build(kiv_ctx* ctx, kiv_emoji_picker_state* st, const kiv_emoji_font* emoji,
                            const kiv_emoji_recent* recent);
void kiv_emoji_picker_text(kiv_emoji_text* out, const kiv_emoji_font* emoji, const kiv_emoji_recent* recent,
                           int32_t index, int32_t tone);
int32_t kiv_emoji_picker_cell(kiv_ctx* ctx, uint32_t id, int focus_visible, kiv_size_spec width, float height,
                              const char* text, int icon);
void kiv_emoji_grid_draw(kiv_ctx* ctx, const kiv_item* item, void* record);
void kiv_emoji_picker_state_free(kiv_ctx* ctx, void* block);
