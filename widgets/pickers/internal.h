// Private declarations of the pickers: the dropdown field they share and the emoji picker.
#pragma once

#include "core/kiv.h"
#include "kiv_pickers.h"

#include <stddef.h>
#include <stdint.h>

// The field of a dropdown picker: its interaction, whether its popup is open after a
// click on the field flipped it (a flip also places the popup against the field
// again), and its hover fade. A picker whose popup finds no free entry stays closed.
struct kiv_picker_trigger {
    kiv_interaction in;
    bool open;
    float hover;
};
kiv_picker_trigger kiv_picker_trigger_read(kiv_ctx* ctx, uint32_t id, uint32_t popup_id);
// While a searchable dropdown is not open, the focus does not stay on its search field:
// it goes back to the field (to nobody when the picker is disabled).
void kiv_picker_hand_focus_back(kiv_ctx* ctx, uint32_t id, uint32_t query_id, bool disabled);
// The id of a dropdown's search field ("#q" in the scope its popup opens).
uint32_t kiv_picker_query_id(kiv_ctx* ctx, uint32_t popup_id);
// A dropdown's search field ("Search", small, the search glyph) over `text`, taking the
// focus in the frame after the popup opened.
void kiv_picker_push_search(kiv_ctx* ctx, uint32_t popup_id, uint32_t query_id, char* text, int32_t capacity,
                            bool open);
// A dropdown's list ("#list" in the popup's scope), a scroll box across the popup up to
// max_height tall, of rows row_height px each: the items that pass the search (every
// item, in order, when there is none). Only the rows in its view and two spare on each
// side are built; spacers hold the places of the others and the menu's keyboard state
// counts them. Opening the popup or moving its highlight by a key brings the
// highlighted row into view.
struct kiv_picker_rows {
    const int32_t* items; // the items shown, in order (frame arena); null: row r is item r
    int32_t count;        // rows shown
    int32_t first, end;   // rows to build
};
kiv_picker_rows kiv_picker_rows_open(kiv_ctx* ctx, uint32_t popup_id, const char* const* texts, int32_t count,
                                     const char* search, float row_height, float max_height);
inline int32_t kiv_picker_rows_item(const kiv_picker_rows& r, int32_t row) { return r.items ? r.items[row] : row; }
// After the rows first..end: the spacer below them, "No results" when no row is shown,
// and the list closed.
void kiv_picker_rows_close(kiv_ctx* ctx, const kiv_picker_rows& r, float row_height);
// Whether a search (null or empty: none) hides a row's text: a row shows while its text
// holds the search, letters A to Z in either case; an empty text never does.
bool kiv_picker_search_hides(const char* text, const char* search);
// "No results" in the muted colour, for a dropdown whose search keeps no row.
void kiv_picker_push_no_results(kiv_ctx* ctx);

// ---- Dialogs and sheets (modal.cpp) -----------------------------------------------------------

// The modals open now, under kiv_id_modal_stacks: made by the first modal a frame builds
// and emptied by every frame begin. Eight are recorded; a modal deeper than that counts
// in `overflow` and always pushes a disabled level (disabling only while it closes), so
// each end pops what its begin pushed at any depth.
struct kiv_modal_entry {
    int32_t id;
    uint8_t closing; // pushed a disabled level: its content is inert while it fades out
};
struct kiv_modal_stacks {
    kiv_modal_entry modals[8];
    int32_t depth;
    int32_t overflow;
};

// ---- Gantt chart (gantt.cpp, gantt_draw.cpp) -----------------------------------------------

// The four control points of the dependency arrow from task n to task i, the body's
// top-left corner at (x, y): from a milestone's tip down or up, then across; an S-curve
// when the dependent starts at least 14 px right of the predecessor's end; else a drop
// from the predecessor bar's bottom (or top, when the dependent's row is above).
void kiv_gantt_arrow_points(const kiv_gantt_frame* f, float x, float y, int32_t n, int32_t i, kiv_vec2 p[4]);
// The same from the two tasks themselves, on rows n and i.
void kiv_gantt_arrow_points_of(const kiv_gantt_frame* f, float x, float y, const kiv_gantt_task& pre, int32_t n,
                               const kiv_gantt_task& dep, int32_t i, kiv_vec2 p[4]);
// A dependency arrow the widget draws: copies of its two tasks and their rows.
struct kiv_gantt_arrow {
    kiv_gantt_task pre, dep;
    int32_t pre_row, dep_row;
};
// The body's record as the widget fills it: the public record, whose task copies it
// leaves out, and the arrows that cross the rows in view.
struct kiv_gantt_body_kept {
    kiv_gantt_frame frame;
    const kiv_gantt_arrow* arrows;
    int32_t arrow_count;
};
// The widget's body drawing: the weekend shading and the arrows of its record.
void kiv_gantt_body_draw_kept(kiv_ctx* ctx, const kiv_item* item, void* data);
// The today line alone, down the body (the header draws the label with kiv_gantt_today_draw).
void kiv_gantt_today_line_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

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

// ---- Command palette (command_palette.cpp) -----------------------------------------------

// A command the query matched and its score.
struct kiv_command_match {
    int32_t index; // into the caller's commands
    int32_t score;
};
// The score of a label against a query (spaces skipped, ASCII letters folded): each
// query byte is found in turn after the previous one; a found byte adds the run of
// bytes found just before it plus 5 at the label's start or after a space, else plus 2.
// -1 when the label ends first; 0 for a query of spaces.
int32_t kiv_command_match_score(const char* query, const char* label);
// Best score first, equal scores in the order of their indices.
void kiv_command_matches_sort(kiv_command_match* matches, int32_t count);

// ---- Condition trees (query_conditions.cpp, query_builder.cpp) -------------------------

// Group levels a walk of a stored tree descends; a group deeper down counts as empty.
constexpr int32_t kiv_query_max_levels = 64;
// The index after the subtree of node g: the first later node not deeper than it.
int32_t kiv_query_subtree_end(const kiv_query_node* nodes, int32_t count, int32_t g);
// The operator count of a field type (any unknown type is text).
int32_t kiv_query_op_count(int32_t type);
// The field type as the tables read it: unknown types are text.
int32_t kiv_query_type_of(int32_t type);

// ---- Month calendar ----------------------------------------------------------------------

// An event's normalised extent as day numbers: the start, and the end when it is given
// and not before the start, else the start again.
void kiv_month_event_extent(const kiv_calendar_event* e, int32_t* s, int32_t* end);
// -1, 0 or 1: a before, with, or after b; not-a-number after every number, two of
// them alike.
int kiv_month_time_order(float a, float b);
// An event's colour: its tone's, the neutral tone shown as the info tone.
inline kiv_color kiv_month_tone_color(const kiv_ctx* ctx, int32_t tone) {
    return kiv_theme_tone_color(ctx, tone == KIV_TONE_NEUTRAL ? KIV_TONE_INFO : tone);
}
// The box of a grid piece, the grid's rectangle at (x, y) with columns cw and rows rh:
// lanes 19 px apart from 26 px below a cell's top, 17 px high, 3 px in from each side.
inline kiv_rect kiv_month_piece_box(const kiv_month_segment& s, float x, float y, float cw, float rh) {
    return kiv_rect{x + s.first_column * cw + 3.0f, y + s.week * rh + 26.0f + s.lane * 19.0f,
                    (s.last_column - s.first_column + 1) * cw - 6.0f, 17.0f};
}
// Sorts slots by day, time (as kiv_month_time_order) and index.
void kiv_month_slots_sort(kiv_month_event_slot* slots, int32_t count);
