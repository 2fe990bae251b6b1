// Private declarations of the text engines, shared by the files of widgets/textviews/.
#pragma once

#include "kiv_textviews.h"

// ---- Regular expressions -------------------------------------------------------------

// kiv_regex_match counting its steps against *budget (at most the call's own budget
// of 2,000,000 is used) and taking what it spent off *budget, so that successive calls
// share one budget; a call that runs out returns -2 and takes all it was allowed. A
// single-character loop counts one step per bytes_per_step bytes it walks (1..4; the
// public call's 4 makes a step of loop work cost about what any other step costs).
int32_t kiv_regex_match_budget(const char* pattern, int32_t flags, const char* text, int32_t length, int32_t start,
                               kiv_regex_result* result, const char** error, int32_t* budget,
                               int32_t bytes_per_step);

// ---- Diff memory ------------------------------------------------------------------
//
// The diff engines allocate through a caller's kiv_allocator and treat a null result
// as a failure to report, never as a reason to end the process. Sizes are computed in
// 64 bits, so a size the platform's size_t cannot hold fails instead of wrapping.

// `count` elements of `elem_size` bytes (never a zero-byte block); null on failure.
void* kiv_diff_alloc(const kiv_allocator* allocator, uint64_t count, uint64_t elem_size);
void kiv_diff_free(const kiv_allocator* allocator, void* block);
// Grows *data to hold `needed` elements: from 0 to 64, then doubling, and to the exact
// need once the capacity reaches 2^30. False (array untouched) when it cannot.
bool kiv_diff_grow(const kiv_allocator* allocator, void** data, int32_t* capacity, int64_t needed,
                   uint64_t elem_size);
// Hooks over the C runtime's malloc, realloc and free, user pointer null.
const kiv_allocator* kiv_diff_crt_allocator(void);

// kiv_diff_texts over any allocator; the public function passes the C runtime's.
int32_t kiv_diff_texts_with(const kiv_allocator* allocator, const char* old_text, uint64_t old_length,
                            const char* new_text, uint64_t new_length, uint32_t flags, kiv_diff_hunk* hunks,
                            int32_t max_hunks, kiv_diff_summary* summary);

// Texts are cut to this many bytes, so offsets and lengths fit the u32 line fields.
constexpr uint64_t KIV_DIFF_MAX_TEXT = 1073741808;
// Work caps: the line search of one run, and the word ranges of one run.
constexpr int64_t KIV_DIFF_LINE_WORK_CAP = 16777216;
constexpr int64_t KIV_DIFF_WORD_WORK_CAP = 4194304;
// Ranges a line may hold.
constexpr int32_t KIV_DIFF_MAX_LINE_RANGES = 64;

// ---- Edit buffer ----------------------------------------------------------------------
//
// The code editor's view of the caller's buffer for one frame: line starts, offsets to
// lines and visual columns (a tab runs to the next tab stop, every code point is one
// column), words, find matches, and edits that either fit the capacity whole or are
// refused. Rebuilt on every editor call; its arrays live in the frame arena.

struct kiv_edit_buffer {
    kiv_ctx* ctx;
    kiv_code_editor_state* state;
    char* text;
    uint64_t capacity;    // bytes, NUL included
    int32_t length;       // bytes
    int32_t* line_starts; // line_count + 1 entries; the last is length + 1
    int32_t line_count;
    int32_t longest_line; // bytes, newline excluded
    int32_t tab_size;     // 1..16
    uint8_t use_tabs;
    uint8_t read_only;
    uint8_t changed;
    uint8_t overflow;
    uint8_t scroll_to_caret;
    uint8_t centre;
};

// Rebuilds the line index from text and length; returns the longest line.
int32_t kiv_edit_buffer_index(kiv_edit_buffer* buffer);
// The line holding a byte offset.
int32_t kiv_edit_buffer_line_of(const kiv_edit_buffer* buffer, int32_t offset);
// The visual column of a byte offset in its line.
int32_t kiv_edit_buffer_column(const kiv_edit_buffer* buffer, int32_t offset);
// The offset in a line (clamped) nearest to a fractional visual column.
int32_t kiv_edit_buffer_offset_at(const kiv_edit_buffer* buffer, int32_t line, float column);
// The word, blank run or single character at an offset.
void kiv_edit_buffer_word_at(const kiv_edit_buffer* buffer, int32_t offset, int32_t* start, int32_t* end);
// Selects the next (direction 1) or previous match of the state's find text, wrapping;
// false when there is none.
bool kiv_edit_buffer_find(kiv_edit_buffer* buffer, int32_t start, int32_t direction);
// Replaces start..end (ordered and clamped to the text) with `length` bytes of text;
// carriage returns are dropped. An edit that does not fit is refused whole and sets
// overflow. Returns whether the text changed.
bool kiv_edit_buffer_replace(kiv_edit_buffer* buffer, int32_t start, int32_t end, const char* text, int32_t length,
                             int32_t kind);
bool kiv_edit_buffer_delete(kiv_edit_buffer* buffer, int32_t start, int32_t end, int32_t kind);
// One step back or forward through the history; false when there is none.
bool kiv_edit_buffer_undo(kiv_edit_buffer* buffer);
bool kiv_edit_buffer_redo(kiv_edit_buffer* buffer);

// ---- Code editor ----------------------------------------------------------------------
//
// One editor call: the buffer it edits and the geometry of the text area, taken from
// the previous frame's rectangle (pixels are logical).

// What opens an indentation level after Enter.
enum kiv_code_editor_indent : uint8_t {
    KIV_CODE_INDENT_NONE = 0,
    KIV_CODE_INDENT_BRACE = 1, // "{", "[" or "(" (and the closing one dedents)
    KIV_CODE_INDENT_COLON = 2, // ":"
};

struct kiv_code_editor_frame {
    kiv_edit_buffer buffer;
    uint32_t id;       // the box: the label's hash
    uint32_t focus_id; // the text area, which holds the keyboard focus
    uint32_t wheel_id;
    float font_size;   // pixels
    float line_height; // LH: whole pixels, at least 1
    float char_width;  // one visual column; 0 without fonts
    float gutter;      // line numbers' width, 8 without them
    float x, y, w, h;  // the text area
    uint8_t area_known; // the rectangle is last frame's, not the first-frame guess
    float view_height;  // max(LH, h - 12)
    float text_width;   // max(1, w - gutter - 8)
    double max_scroll_y;
    float max_scroll_x;
    uint8_t vertical_move; // the caret moved by lines this frame
    uint8_t focused;       // the text area has the keyboard focus
    uint8_t active;        // it or a bar input has the focus
    uint8_t hovered;
    uint8_t dark;
    uint8_t json;
    uint8_t indent_class; // kiv_code_editor_indent
    uint32_t find_id, goto_id; // the bars' inputs
    kiv_syntax_lang lang;
    const kiv_code_editor_mark* marks; // sorted by start
    int32_t mark_count;
    const char* placeholder;
    int32_t bracket, bracket_match; // byte offsets, -1 none
    int32_t match_count, match_index; // the find bar's, counted when it was built
};

// Applies this frame's navigation keys to caret and anchor. Pages are whole lines of
// the view; the counts of vertical and page steps taken go to the outs.
void kiv_edit_buffer_move(kiv_code_editor_frame* frame, int32_t* vertical_steps, int32_t* page_steps);

// The editor's geometry from its text area's rectangle: view and text widths, scroll
// limits (the caret's column kept reachable), then the scroll clamped to them.
void kiv_code_editor_geometry(kiv_code_editor_frame* frame, float x, float y, float w, float h);
// Brings the caret into view when the buffer asks for it (centring its line when it
// has to scroll and centre is set), then clamps the scroll.
void kiv_code_editor_scroll_into_view(kiv_code_editor_frame* frame);
// The pointer's line (unclamped) and fractional column.
int32_t kiv_code_editor_pointer_line(const kiv_code_editor_frame* frame, float pointer_y);
float kiv_code_editor_pointer_column(const kiv_code_editor_frame* frame, float pointer_x);

// A scroll-bar thumb along its track: where the track starts, how long it is, and the
// thumb's start and length.
struct kiv_code_editor_thumb {
    float track_start, track, start, length;
};
kiv_code_editor_thumb kiv_code_editor_vertical_thumb(const kiv_code_editor_frame* frame);
kiv_code_editor_thumb kiv_code_editor_horizontal_thumb(const kiv_code_editor_frame* frame);
// Which press strip a point is on: 0 none, 1 the vertical bar's, 2 the horizontal one's.
int32_t kiv_code_editor_strip_at(const kiv_code_editor_frame* frame, kiv_vec2 p);

// The bracket next to the caret and its partner (the result's offsets, -1 when none).
void kiv_code_editor_brackets(kiv_code_editor_frame* frame);
// What the draw callback paints, built each frame in the frame arena (offsets of the
// visible text are relative to its first line; colours are resolved).
struct kiv_code_editor_draw_data {
    uint32_t wheel_id;
    const char* text;    // the visible lines
    int32_t text_offset; // of the first visible line in the buffer
    int32_t first_line;
    int32_t line_count;  // visible
    int32_t total_lines;
    const int32_t* starts; // line_count + 1, relative to text
    uint8_t comment_state; // block comment open at the first visible line
    uint8_t json;
    uint8_t empty;
    uint8_t focused; // the caret shows
    uint8_t active;
    uint8_t read_only;
    kiv_syntax_lang lang;
    int32_t tab_size;
    int32_t caret, anchor; // buffer offsets
    int32_t caret_line, caret_column;
    int32_t bracket_line[2], bracket_column[2]; // -1 none
    const char* find_text; // null without a find text to show
    int32_t find_length;
    const kiv_code_editor_mark* marks;
    int32_t mark_count;
    kiv_color mark_colors[7];
    const char* placeholder;
    float font_size, line_height, char_width, gutter;
    float last_height; // the text area's height last frame, 0 when unknown
    double scroll_y, max_scroll_y;
    float scroll_x, max_scroll_x;
    float bar_opacity;
    int32_t hot_bar; // 0 none, 1 vertical, 2 horizontal
    double blink_time;
    kiv_syntax_palette palette;
    kiv_color number_color, caret_number_color, band_color, selection_color, find_fill, find_border, bracket_fill,
        bracket_border, caret_color, placeholder_color, edge_color, thumb_color;
    int32_t first_column, last_column;
};

void kiv_code_editor_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

// Pushes the text area and attaches the draw callback with this frame's record, the
// scroll bars' fade included.
void kiv_code_editor_layout(kiv_code_editor_frame* frame);

// Find-bar counting: matches of the find text (ASCII case-insensitive, overlapping),
// and the index of the selection among them (0 when it is not a match).
void kiv_code_editor_count_matches(const kiv_code_editor_frame* frame, int32_t* count, int32_t* index);

// The keys of one frame (the key table), applied while the text area has the focus.
void kiv_code_editor_keys(kiv_code_editor_frame* frame);
// Esc, Ctrl+F and Ctrl+G with a bar, read before the bar's input takes keys.
void kiv_code_editor_bar_keys(kiv_code_editor_frame* frame);
// The find or go-to bar row, when one is open.
void kiv_code_editor_bar(kiv_code_editor_frame* frame, const char* label, float editor_width);
// The go-to text's line and column: false without a number; both saturate.
bool kiv_code_editor_parse_goto(const char* text, int32_t* line, int32_t* column);
// Caret and anchor to a 1-based line and visual column, scrolled into view and centred.
void kiv_code_editor_go_to(kiv_code_editor_frame* frame, int32_t line, int32_t column);

// ---- Terminal ------------------------------------------------------------------------

// The terminal's block, at its id.
struct kiv_terminal_state {
    double scroll; // display rows from the top
    uint8_t stick; // follows the newest output
    uint8_t initialised;
    uint8_t dragging;
    uint8_t selection;
    uint64_t anchor_line; // absolute line numbers of the buffer
    uint32_t anchor_column;
    uint64_t end_line;
    uint32_t end_column;
    char input[1024];
    char history[32][256]; // oldest first
    int32_t history_count;
    int32_t history_position; // 0..count; count shows an empty input
    uint8_t browsing;
    float press_x, press_y;
};

// The look a run of scrollback text takes from the colour sequences before it.
struct kiv_terminal_style {
    kiv_color fg, bg; // valid when has_fg, has_bg
    uint8_t has_fg, has_bg;
    uint8_t bold, dim, underline, inverse;
};

// Display rows of a line of `columns` columns at `per_row` columns a row (at least 1).
inline int64_t kiv_terminal_rows_of(uint32_t columns, int32_t per_row) {
    if (columns <= (uint32_t)per_row) return 1;
    return ((int64_t)columns + per_row - 1) / per_row;
}
// Rows of the oldest lines of the buffer, summed until a line would end after `stop`
// rows (every line when `stop` is negative): the first row of the line it stopped at
// goes to *first, the line's index from the oldest is the result (count when none).
// It reads the line records only, a ring's two runs without division per line.
int32_t kiv_terminal_rows_walk(const kiv_line_buffer* b, int32_t per_row, double stop, int64_t* first);

// The rows of a buffer's lines kept from frame to frame, so a frame over a million
// lines does not sum them all: per held line, the rows of the lines before it (a
// running sum, kept in a power-of-two ring by line number). Only a line that became
// complete since the last update is read; the current line is read every time. A
// clear, a new buffer or a new column count starts the sums over.
struct kiv_terminal_rows {
    const kiv_line_buffer* buffer;
    const kiv_line_buffer_line* lines; // the buffer's table when the sums began
    int32_t per_row;
    uint64_t generation; // the buffer's at the last update
    uint64_t known_to;   // newest line number with a sum; the sums run from the oldest held
    int64_t* before;     // `slots` sums, line number x at x & (slots - 1)
    int64_t slots;
    uint8_t valid;
};
// Brings the sums up to the buffer (null: none kept).
void kiv_terminal_rows_update(kiv_ctx* ctx, kiv_terminal_rows* rows, const kiv_line_buffer* b, int32_t per_row);
void kiv_terminal_rows_free(kiv_ctx* ctx, kiv_terminal_rows* rows);
// kiv_terminal_rows_walk answered from the sums when they are up to the buffer, found
// by a binary search; by the walk otherwise (rows may be null).
int32_t kiv_terminal_rows_find(const kiv_terminal_rows* rows, const kiv_line_buffer* b, int32_t per_row, double stop,
                               int64_t* first);
// The widget's own scrollback drawing: kiv_terminal_scrollback_draw with the first
// shown line found from the kept sums. Its data is a kiv_terminal_draw_kept.
struct kiv_terminal_draw_kept {
    kiv_terminal_draw_record record;
    const kiv_terminal_rows* rows;
};
void kiv_terminal_scrollback_draw_kept(kiv_ctx* ctx, const kiv_item* item, void* data);

// Colour n (0..255) of the terminal's tables: 16 named colours (dark or light), the
// 6 x 6 x 6 cube, the grey ramp; opaque.
kiv_color kiv_terminal_color(int32_t n, bool dark);
// Applies the parameters of one select-graphic-rendition sequence (the bytes between
// "ESC [" and the final "m").
void kiv_terminal_sgr(kiv_terminal_style* style, const char* params, int32_t length, bool dark);

// ---- Diff view ------------------------------------------------------------------------
//
// The widget's cache (one per widget id, from the context's hooks): the comparison, the
// display rows built from its hunks with their folds, and the settings they were built
// with.

struct kiv_diff_view_row {
    int32_t old_line, new_line; // 0-based, -1 none
    int32_t hunk;               // -1 outside hunks
    int32_t gap;                // fold rows: the unchanged stretch, from 0 before hunk 0; else -1
    int32_t hidden;             // lines a fold row stands for
    uint8_t kind;               // KIV_DIFF_ROW_*
};

struct kiv_diff_view_cache {
    kiv_diff_engine engine;
    kiv_diff_view_row* rows;
    int32_t row_count, row_capacity;
    int32_t* hunk_first_row; // per hunk
    uint8_t* fold_open;      // per unchanged stretch: hunk count + 1
    int32_t fold_open_count;
    uint8_t rows_built;
    uint8_t split, no_fold; // what the rows were built with
    int32_t context;
    int32_t fold_count, folded_lines;
};

// Rebuilds the rows from the engine's hunks, the fold-open flags and the settings.
void kiv_diff_view_build_rows(kiv_diff_view_cache* cache, kiv_ctx* ctx, bool split, int32_t context, bool no_fold);

// One side of a drawn row, prepared in the frame arena.
struct kiv_diff_prepared_line {
    char* text; // tab-expanded copy of the line's first 1024 bytes
    int32_t length;
    kiv_syntax_span* spans;
    int32_t span_count;
    kiv_diff_range* words; // in the expanded text
    int32_t word_count;
    const char* eol_label; // null none
    int32_t number;        // line number + 1, 0 none
    int32_t half_kind;     // 0 context, 1 removed, 2 added, 3 no line on this side
};

// Prepares line `line` of side 0 (old) or 1 (new); a line of -1 gives an empty half
// of kind 3. `columns` receives the widest column count seen.
kiv_diff_prepared_line* kiv_diff_view_prepare_line(kiv_ctx* ctx, const kiv_diff_engine* engine, int32_t side,
                                                   int32_t line, int32_t half_kind, const char* language);
// Fills the engine's per-line block-comment states for the language once per diff and name.
void kiv_diff_view_highlight(kiv_diff_engine* engine, const char* language);

// Shared by every draw callback of one frame.
struct kiv_diff_view_draw {
    float font_size, line_height, char_width, number_width;
    uint8_t split;
    uint8_t highlighted;
    kiv_color foreground, muted, sign[2], number[2], line_bg[2], gutter_bg[2], word[2], filler, fold_tint, hover,
        hunk_bar, border, background;
    kiv_syntax_palette palette;
    int32_t viewport; // item index of the scroll box: its rectangle is the viewport
    const char* old_title;
    const char* new_title;
    int32_t added, removed, hunk_count;
};

// The colours of the live theme into the draw data.
void kiv_diff_view_colors(kiv_ctx* ctx, kiv_diff_view_draw* d, kiv_color background);

// A row item's record.
struct kiv_diff_view_row_draw {
    const kiv_diff_view_draw* d;
    uint8_t kind;
    uint8_t in_current;
    float hover;
    int32_t hidden;
    kiv_diff_prepared_line* left;  // side by side: old; inline: the row's line
    kiv_diff_prepared_line* right; // side by side: new; inline: null
    int32_t old_number, new_number; // + 1, 0 none
};

void kiv_diff_view_row_draw_fn(kiv_ctx* ctx, const kiv_item* item, void* data);
void kiv_diff_view_header_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
void kiv_diff_view_divider_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

// ---- JSON outline ------------------------------------------------------------------
//
// The JSON view's kept parse: every value of a valid document in 20 bytes (a
// kiv_json_node takes 40), in blocks of the context's allocator, so a document of
// tens of megabytes parses once and is then only compared and shown.

struct kiv_json_outline_node {
    uint32_t value_start; // byte offset of the value (a string's opening quote, a container's bracket)
    uint32_t key_start;   // a member's key, first byte after its opening quote; UINT32_MAX none
    uint32_t end;         // node index past the value and all it holds
    uint32_t count;       // child count of an array or object, byte length of any other value
    uint8_t kind;         // KIV_JSON_*
    uint8_t depth;        // 0 for the top-level value, at most 64
    uint8_t last;         // the last value of its container (the top-level value too)
};

struct kiv_json_outline {
    kiv_json_outline_node** blocks; // kiv_json_outline_block nodes each, the last one cut to its use
    int32_t block_count, block_capacity;
    int32_t node_count;
};

constexpr int32_t kiv_json_outline_block_shift = 12;
constexpr int32_t kiv_json_outline_block = 1 << kiv_json_outline_block_shift;

inline const kiv_json_outline_node& kiv_json_outline_at(const kiv_json_outline* o, int32_t n) {
    return o->blocks[n >> kiv_json_outline_block_shift][n & (kiv_json_outline_block - 1)];
}
// Parses the whole text into the outline (emptied first) with room for at most
// `capacity` values; false with the parser's message and offset on an error, the
// outline then empty.
bool kiv_json_outline_parse(kiv_ctx* ctx, kiv_json_outline* outline, const char* text, int32_t size, int32_t capacity,
                            kiv_json_parser* parser);
void kiv_json_outline_free(kiv_ctx* ctx, kiv_json_outline* outline);
// The container holding node n, -1 for the top-level value.
int32_t kiv_json_outline_parent(const kiv_json_outline* outline, int32_t n);
// The byte offset just past node n's value in the text it was parsed from.
int32_t kiv_json_outline_value_end(const kiv_json_outline* outline, const char* text, int32_t n);
// Bytes of a member's key between its quotes, from the key's first byte.
int32_t kiv_json_key_length(const char* key);
