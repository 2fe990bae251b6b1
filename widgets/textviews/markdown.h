// Private declarations of the markdown engine: the line records, the inline parser,
// the rich-text lines, the block pass and the tables, shared by
// widgets/textviews/markdown_*.cpp, the tests and the fuzz target. Everything lives in the frame arena; nothing persists
// between frames except the per-link hover and focus pair in the state map.
#pragma once

#include "widgets/textviews/kiv_textviews.h"

// ---- Lines and the renderer ------------------------------------------------------------

// One source line or a slice of one; offset is from the start of the widget's text, so
// any content slice can be found in the source.
struct kiv_md_line {
    const char* text; // not NUL-terminated
    int32_t length;   // bytes
    int32_t offset;   // bytes
};

// One widget call carried through every markdown stage.
struct kiv_md_renderer {
    kiv_ctx* ctx;
    uint32_t id;
    const char* source;
    int32_t source_length;  // bytes
    int32_t content_length; // without trailing NUL, tab, LF, CR and space bytes
    uint8_t streaming;
    uint8_t compact;
    uint8_t fit_content;
    uint8_t custom_color; // a colour option was given
    float base_size;      // px
    float scale;          // base size / 13
    kiv_color text_color;
    kiv_color secondary_color;
    kiv_color link_color;
    kiv_color code_background;
    kiv_color marker_color;
    kiv_color rule_color;
    kiv_color quote_bar_color;
    int32_t link_counter;
    int32_t code_block_counter;
    int32_t table_counter;
    kiv_markdown_result* result;
};

// What one block pass is given.
struct kiv_md_block_ctx {
    float width;   // px available to the blocks
    int32_t depth; // 0 at the top; each quote and list item adds 1
    uint8_t tight; // inside the items of a tight list
    kiv_color color;
};

// Deepest block pass that still reads block structure.
constexpr int32_t KIV_MD_MAX_DEPTH = 12;

// Splits a text into lines in the frame arena (LF ends a line, a CR before it or at the
// very end is dropped; a final empty line after an LF is not a line). Null for an
// empty text; the count goes to *count.
kiv_md_line* kiv_md_split_lines(kiv_ctx* ctx, const char* text, int32_t length, int32_t* count);

// ---- Inline parser ------------------------------------------------------------------------

enum kiv_md_token_type : uint8_t {
    KIV_MD_TOKEN_TEXT = 0,
    KIV_MD_TOKEN_DELIMITER = 1,
    KIV_MD_TOKEN_CODE = 2,
    KIV_MD_TOKEN_BREAK = 3,
    KIV_MD_TOKEN_OPENER = 4,
    KIV_MD_TOKEN_CLOSER = 5,
    KIV_MD_TOKEN_AUTOLINK = 6,
};

struct kiv_md_token {
    const char* text;
    int32_t length;
    uint8_t type; // kiv_md_token_type
    uint8_t delimiter;
    uint8_t can_open;
    uint8_t can_close;
    uint8_t hidden;
    uint8_t image; // the opener was "!["
    int16_t remaining;
    int16_t run_length;
    uint8_t strong_closed, emphasis_closed, strike_closed;
    uint8_t strong_opened, emphasis_opened, strike_opened;
    uint32_t link; // index into the link array, UINT32_MAX none
};

enum kiv_md_style : uint8_t {
    KIV_MD_STRONG = 1,
    KIV_MD_EMPHASIS = 2,
    KIV_MD_STRIKE = 4,
    KIV_MD_CODE = 8,
    KIV_MD_BREAK = 16, // a run of length 0 with no other bit
};

struct kiv_md_run {
    const char* text; // into the source, or a static replacement
    int32_t length;
    uint8_t style; // kiv_md_style bits
    int32_t link;  // -1 none
};

struct kiv_md_link {
    const char* target; // null for a pending link whose destination was cut off
    uint32_t target_length;
    uint8_t www;      // a bare "www." address, opened with "http://" in front
    uint8_t pending;  // still streaming: shown, not interactive
    uint8_t autolink; // the link text is the target
};

struct kiv_md_inline {
    kiv_md_run* runs;
    int32_t run_count;
    kiv_md_link* links;
    int32_t link_count;
};

// What a parse needed of its two arrays, against what it was given: the needs never
// pass the capacities (the fuzz target holds the parser to that).
struct kiv_md_inline_counts {
    int64_t tokens, token_capacity;
    int64_t links, link_capacity;
};

// The inline text of several lines, NUL-terminated in the frame arena.
char* kiv_md_join_lines(kiv_md_renderer* renderer, const kiv_md_line* lines, int32_t count, int32_t* out_length);
// Styled runs and links of one block's text; partial hides unfinished markup.
kiv_md_inline kiv_md_parse_inline(kiv_ctx* ctx, const char* text, int32_t length, bool partial);
// The same, reporting the array needs.
kiv_md_inline kiv_md_parse_inline_counted(kiv_ctx* ctx, const char* text, int32_t length, bool partial,
                                          kiv_md_inline_counts* counts);

// ---- Rich-text lines ----------------------------------------------------------------------

struct kiv_md_text_style {
    int32_t font;
    int32_t strong_font;
    int32_t code_font;
    float size;
    float code_size;
    float line_height;  // px
    float code_padding; // px at each end of a code span
};

struct kiv_md_fragment {
    const char* text;
    int32_t length;
    float x; // from the text item's left edge
    float width;
    int32_t line;
    int32_t run;
    int32_t link; // -1 none
    uint8_t style;
    uint8_t code_start; // begins at a code run's first byte, its left padding included
};

struct kiv_md_fragment_list {
    kiv_ctx* ctx;
    kiv_md_fragment* items;
    int32_t count;
    int32_t capacity;
    int32_t line; // current line index
};

struct kiv_md_text_draw {
    const kiv_md_fragment* fragments;
    int32_t count;
    kiv_md_text_style style;
    kiv_color text_color;
    kiv_color link_color;
    kiv_color code_background;
    const float* link_hover; // one per link of the block
    const float* link_focus;
    uint8_t custom_color;
};

// Wraps the runs into lines of `width`, pushes the text item and its link overlays;
// the widest unwrapped line with fit_content, else 0.
float kiv_md_layout_runs(kiv_md_renderer* renderer, const kiv_md_inline* content, const kiv_md_text_style* style,
                         kiv_color color, int32_t alignment, float width);
// Appends a fragment, or extends the last one when the text continues it.
void kiv_md_fragment_push(kiv_md_fragment_list* list, const kiv_md_run* runs, int32_t run_index, const char* text,
                          int32_t length, float x, float width);
void kiv_md_draw_text(kiv_ctx* ctx, const kiv_item* item, void* data);

// ---- Blocks --------------------------------------------------------------------------------

bool kiv_md_parse_atx_heading(const kiv_md_line* line, int32_t* level, kiv_md_line* text);
bool kiv_md_parse_fence(const kiv_md_line* line, uint8_t* fence_char, int32_t* run_length, kiv_md_line* info);
bool kiv_md_line_interrupts(const kiv_md_line* line);

struct kiv_md_list_marker {
    uint8_t ordered;
    uint8_t marker_char;
    int32_t number;
    int32_t width; // bytes
};

// The text is a line after its indentation.
bool kiv_md_parse_list_marker(const char* text, int32_t length, kiv_md_list_marker* marker);

// ---- Tables --------------------------------------------------------------------------------

// The row's cells, trimmed, at most 32 stored (cells may be null); returns the count of
// all of them.
int32_t kiv_md_split_table_row(const kiv_md_line* line, kiv_md_line* cells);
// The cell count of a delimiter row, its alignments in align (at most 32); 0 when the
// line is none. Partial accepts a row still being typed.
int32_t kiv_md_parse_table_delimiter(const kiv_md_line* line, int32_t* align, bool partial);
// The header's cell count when a table starts at lines[index], else 0; align receives
// 32 alignments.
int32_t kiv_md_detect_table(kiv_md_renderer* renderer, const kiv_md_line* lines, int32_t count, int32_t index,
                            int32_t* align);
// Lays out the table that starts at lines[index]; returns the line after it, and its
// fit-content width in *fit_width.
int32_t kiv_md_render_table(kiv_md_renderer* renderer, const kiv_md_block_ctx* block, const kiv_md_line* lines,
                            int32_t count, int32_t index, float* fit_width);

// A text style in the given fonts and (already scaled) size; code runs take the mono
// font at 12/13 of it with 4/13 of it as padding.
kiv_md_text_style kiv_md_make_style(int32_t font, int32_t strong_font, float size, float line_height_ratio);
float kiv_md_render_blocks(kiv_md_renderer* renderer, const kiv_md_line* lines, int32_t count, kiv_md_block_ctx block);
// Fonts, sizes and line height of paragraph and list text.
kiv_md_text_style kiv_md_body_style(const kiv_md_renderer* renderer);
float kiv_md_render_paragraph(kiv_md_renderer* renderer, const kiv_md_block_ctx* block, const kiv_md_line* lines,
                              int32_t count);
float kiv_md_render_heading(kiv_md_renderer* renderer, float width, kiv_color color, int32_t level, const char* text,
                            int32_t length, bool partial);
void kiv_md_gap(kiv_ctx* ctx, float height);
void kiv_md_draw_quote_bar(kiv_ctx* ctx, const kiv_item* item, void* data);

// Line helpers of the block pass, shared with the list gathering.
bool kiv_md_is_blank(const kiv_md_line* line);
// Columns of leading whitespace (tabs to the next multiple of 4); *bytes (may be null)
// gets the bytes they take.
int32_t kiv_md_indent(const kiv_md_line* line, int32_t* bytes);
// Leading whitespace removed while its columns stay below `columns`; a tab that
// crosses the limit goes whole.
kiv_md_line kiv_md_strip_columns(const kiv_md_line* line, int32_t columns);
// The text after a line's indentation is a thematic break.
bool kiv_md_thematic_break(const kiv_md_line* rest);

// ---- Lists -----------------------------------------------------------------------------------

// One item of a gathered list.
struct kiv_md_list_item {
    int32_t first_line;     // index into the lines given to the gathering
    int32_t end_line;       // exclusive; trailing blank lines are not the item's
    int32_t content_indent; // columns
    uint8_t task;
    kiv_md_line first_content; // the first line after marker, spacing and task box
    uint8_t checked;           // the task box holds 'x' or 'X'
    int32_t task_offset;       // source offset of the byte between the brackets, -1 none
};

struct kiv_md_list {
    kiv_md_list_item* items; // frame arena
    int32_t count;
    uint8_t ordered;
    uint8_t marker_char; // the bullet, or the delimiter of an ordered list
    uint8_t loose;
    uint8_t has_task;
    int32_t start;    // the first item's number, 0 for bullets
    int32_t end_line; // the line after the list's last included line
};

// What a non-task item's marker cell draws.
struct kiv_md_marker_data {
    int32_t ordered;
    int32_t depth; // of the block pass holding the list
    kiv_color color;
    char label[24]; // "%d%c" of the item's number, ordered lists only
    kiv_md_text_style style;
};

// Gathers the list whose first item starts at lines[index] (the caller has seen a
// marker after at most 3 columns of indentation there).
void kiv_md_gather_list(kiv_ctx* ctx, const kiv_md_line* lines, int32_t count, int32_t index, kiv_md_list* list);
// The content lines an item hands to its nested block pass, in the frame arena.
kiv_md_line* kiv_md_item_content(kiv_ctx* ctx, const kiv_md_line* lines, const kiv_md_list_item* item,
                                 int32_t* out_count);
// Lays the gathered list out as the next child of the current parent; returns its
// widest content. A click on a task box that is not disabled writes the box's task
// offset, its 1-based line and the state it should take into the renderer's result
// (task_offset, task_line, task_checked); the source is left as it is.
float kiv_md_render_list(kiv_md_renderer* renderer, const kiv_md_block_ctx* block, const kiv_md_line* lines,
                         const kiv_md_list* list);
void kiv_md_draw_marker(kiv_ctx* ctx, const kiv_item* item, void* data);
