// Private declarations of the developer tools, shared by the files of widgets/devtools/.
#pragma once

#include "kiv_devtools.h"
#include "widgets/kit.h"

// ---- The widgets' state blocks and draw records -------------------------------------
// Records only this family reads: no public call takes or returns them.

/* The blame view's per-id block. The comment states belong to the lines array, count
 * and language name they were built for, by pointer: a caller that edits lines in place
 * passes a new array or count to have them rebuilt. */
typedef struct kiv_blame_state {
    uint8_t initialised;
    const char* const* cached_lines;
    int32_t cached_count;
    const char* cached_lang;
    uint8_t* comment_states; /* per line, 1 when it starts inside a block comment; through
                                the context's allocator, freed by kiv_blame_state_release */
    int32_t capacity;        /* bytes of comment_states */
    int32_t hovered;         /* the commit hovered last frame; its lines are tinted */
} kiv_blame_state;

/* The frame record of one visible line (kiv_blame_row_draw). */
typedef struct kiv_blame_row_data {
    const char* text;      /* arena copy, at most 2000 bytes */
    int32_t length;
    const char* lang;      /* null: plain text */
    uint8_t in_comment;    /* the line starts inside a block comment */
    float code_size;       /* px, text scale applied */
    float gutter_width;    /* px */
    float number_width;    /* px of the line-number column */
    int32_t line_number;
    float age;             /* 0 the oldest commit .. 1 the newest */
    uint8_t block_start;   /* the first line of a run from one commit */
    uint8_t hovered_commit;
    const char* author;    /* the author, or initials in the compact layout; null: none */
    const char* age_text;  /* null: none */
    const char* short_id;  /* null: none */
    kiv_syntax_palette palette;
} kiv_blame_row_data;

/* The hex view's block under its id XOR 0x4e3a11. */
typedef struct kiv_hex_view_state {
    double scroll;        /* rows, as drawn */
    double scroll_target; /* rows the view moves to */
    kiv_hex_selection selection; /* used when the caller keeps none */
    uint64_t goto_offset;
    uint64_t nibble_offset; /* the byte whose high nibble was typed last */
    double activity_time;   /* last wheel or thumb scroll */
    float bar_fade;
    float grab_offset;      /* pointer offset inside the thumb while it is dragged */
    uint32_t tooltip_id;    /* last frame's range tooltip anchor, 0 none */
    uint8_t goto_pending;
    uint8_t drag_selecting;
    uint8_t thumb_dragging;
    uint8_t nibble_pending;
} kiv_hex_view_state;

/* What every row of one log view frame shares (frame arena). Colours are resolved. */
typedef struct kiv_log_row_style {
    float font_size;
    float line_height;
    float time_x, level_x, text_x;
    uint8_t timestamps;
    const char* search_text; /* null when the filter is empty */
    int32_t search_length;
    uint32_t text_colors[5];
    uint32_t label_colors[5];
    uint32_t row_backgrounds[5]; /* alpha 0: none */
    uint32_t time_color;
    uint32_t selection_color;
    uint32_t hover_color;
    uint32_t match_color;
    uint32_t cursor_color;
} kiv_log_row_style;

/* One row as drawn (frame arena): at most 1024 bytes of the line's text and the count
 * of bytes left out. */
typedef struct kiv_log_row {
    const kiv_log_row_style* style;
    const char* text;
    int32_t length;
    int32_t remaining;
    char time_text[16];
    uint8_t level;
    uint8_t selected;
    uint8_t cursor;
    float hover_fade;
} kiv_log_row;

/* One shown key of the keyboard, built in the frame arena; the rectangle is relative
 * to the keyboard item, logical pixels. */
typedef struct kiv_keymap_cap {
    float x, y, w, h;
    const char* label;
    const char* action; /* null when nothing is shown under the label */
    kiv_color fill, edge, category;
    uint8_t flags; /* KIV_KEYMAP_CAP_* */
} kiv_keymap_cap;

/* The record of kiv_keymap_draw_keys. */
typedef struct kiv_keymap_keys_data {
    const kiv_keymap_cap* caps;
    int32_t count;
    float unit; /* px of one key unit */
    kiv_color foreground, muted, secondary; /* muted: text_muted at 70 % of its alpha */
} kiv_keymap_keys_data;

/* The record of kiv_coverage_bar_draw. */
typedef struct kiv_coverage_bar_data {
    float percent; /* 0 draws no fill */
    kiv_color fill, track;
} kiv_coverage_bar_data;

/* The record of kiv_uptime_bars_draw. */
typedef struct kiv_uptime_bars_data {
    const float* days;
    int32_t first;   /* index of the first shown day */
    int32_t shown;   /* bars shown */
    float bar_width; /* px */
    float gap;       /* px */
    int32_t hovered; /* bar, -1 none */
} kiv_uptime_bars_data;

/* An inspector's block in the state map, under its id ^ 0x15ec0. */
typedef struct kiv_inspector_state {
    float label_ratio;   /* label column width / panel width; 0 until the panel is measured */
    float drag_x;        /* pointer x when a splitter drag began */
    float drag_width;    /* label width at that moment */
    float splitter_fade; /* 0..1 hover highlight of the splitter */
} kiv_inspector_state;

/* The open inspector of this frame (frame arena), read by the rows for their label
 * column. `previous` is the inspector it was opened inside, current again after its end. */
typedef struct kiv_inspector {
    uint32_t id;
    uint32_t splitter_id; /* id ^ 0x1e5a7 */
    kiv_inspector_state* state;
    float label_width;    /* whole pixels */
    kiv_vec2 size;        /* the panel's rectangle of the previous frame; 0 before it exists */
    uint8_t narrow;       /* below 380 px: labels above editors, no splitter */
    uint8_t section_open;
    uint8_t section_disabled; /* the open section pushed a disabled level */
    int32_t section_count;
    struct kiv_inspector* previous;
} kiv_inspector;

/* A section's block, under kiv_id_hash(title) ^ 0x6a0b9. */
typedef struct kiv_inspector_section_state {
    float open_position; /* spring, 0 closed .. 1 open */
    float open_velocity;
    float hover_fade;     /* 0..1 */
    float content_height; /* the content's height in the previous frame */
    uint8_t initialised;
} kiv_inspector_section_state;

/* What the splitter's draw callback reads, in the frame arena. */
typedef struct kiv_inspector_splitter_data {
    float fade;       /* 0..1 */
    float active;     /* 1 while dragged */
    kiv_color idle;   /* tokens resolve */
    kiv_color drag;
} kiv_inspector_splitter_data;

/* What a connector's draw callback reads, in the frame arena. */
typedef struct kiv_pipeline_connector_data {
    kiv_color color; /* tokens resolve */
    uint8_t vertical;
} kiv_pipeline_connector_data;

/* The problems panel's per-id block. */
typedef struct kiv_problems_state {
    uint8_t initialised;
    uint8_t show[4];          /* severity toggles: error, warning, info, hint */
    char filter[96];          /* the filter field's text */
    int32_t selected;         /* the selected problem, -1 none */
    uint32_t selected_group;  /* with no problem selected: the selected header's file key (0 none) */
    uint32_t collapsed[KIV_PROBLEMS_MAX_COLLAPSED]; /* file keys of collapsed files */
    int32_t collapsed_count;
    uint8_t reveal;           /* scroll the selection into view in this frame */
    uint8_t rtl;              /* the list's resolved right-to-left flag, from the last frame */
} kiv_problems_state;

/* The explorer's per-id block. */
typedef struct kiv_test_explorer_state {
    uint8_t initialised;
    uint8_t show[3];          /* status toggles: passed, failed, skipped */
    char filter[96];          /* the filter field's text */
    int32_t selected;         /* the selected entry, -1 none */
    uint32_t collapsed[KIV_TESTS_MAX_COLLAPSED]; /* group keys of collapsed suites */
    int32_t collapsed_count;
    uint8_t reveal;           /* scroll the selection into view in this frame */
    uint8_t rtl;              /* the list's resolved right-to-left flag, from the last frame */
} kiv_test_explorer_state;

/* What a path item draws (frame arena). */
typedef struct kiv_api_path_data {
    const char* path;
    float size;
    kiv_color color;
    kiv_color param_color;
    uint8_t deprecated;
} kiv_api_path_data;

/* What a snippet item draws (frame arena): a copy of the frame, whose lines are the
 * caller's and must stay until the frame ends. */
typedef struct kiv_stack_snippet_data {
    const kiv_stack_frame* frame;
    const char* lang;
    float size;
    float line_height;
    kiv_syntax_palette palette;
    kiv_color gutter;
    kiv_color highlight;
} kiv_stack_snippet_data;

// ---- Draw callbacks only this family attaches ------------------------------------------

extern "C" {
/* Draw callback of a row's graph cell; data is the row's frame record. */
void kiv_commit_graph_draw_lanes(kiv_ctx* ctx, const kiv_item* item, void* data);
/* Draw callback of one line; data is its kiv_blame_row_data. */
void kiv_blame_row_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* Draw callback of the view's inner item; data is the canvas id (uintptr_t): registers
 * the item's rectangle as that canvas's wheel region. */
void kiv_graph_view_register_canvas(kiv_ctx* ctx, const kiv_item* item, void* data);
/* Draw callback of the view's panel; data is its kiv_graph_view_frame. */
void kiv_graph_view_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* Draw callback of one row; data is its kiv_log_row. */
void kiv_log_row_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* Draw callback of the keyboard item; data is a kiv_keymap_keys_data. */
void kiv_keymap_draw_keys(kiv_ctx* ctx, const kiv_item* item, void* data);
/* Draw callback of a 6-px coverage bar; data is a kiv_coverage_bar_data. */
void kiv_coverage_bar_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* Draw callback of a strip of bars; data is a kiv_uptime_bars_data. */
void kiv_uptime_bars_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* Draw callback of the splitter, data = kiv_inspector_splitter_data. */
void kiv_inspector_splitter_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* Draw callback of a connector's line, data = kiv_pipeline_connector_data. */
void kiv_pipeline_connector_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* Draw callback of a path item; data is its kiv_api_path_data. */
void kiv_api_path_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* Draw callback of a snippet; data is its kiv_stack_snippet_data. */
void kiv_stack_snippet_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
} // extern "C"

// ---- Problems and tests ---------------------------------------------------------------

// A problem file's group key: FNV-1a of the name from 0x811c06ce, then the id finaliser.
uint32_t kiv_problems_group_key(const char* name);
// A test outline entry's group key, which mixes its position with its name.
uint32_t kiv_test_group_key(const kiv_test_case* tests, int32_t i);

// ---- Commit graph lanes ------------------------------------------------------------

// Geometry of the graph column, logical pixels: lane k's centre lies at
// kiv_commit_lane_first + k x kiv_commit_lane_pitch from the cell's left edge.
constexpr float kiv_commit_lane_pitch = 14.0f;
constexpr float kiv_commit_lane_first = 10.0f;

// The frame record of one row's graph cell (kiv_commit_graph_draw_lanes).
struct kiv_commit_lane_cell {
    kiv_commit_lane_row row;
    int32_t lanes_used;
    uint8_t selected;
    kiv_color lane_colors[6]; // palette slots 29..34, resolved when the row was built
    kiv_color surface;        // palette slot 2, the merge ring's hole
};

// Width of the graph column for the lanes in use: 20 px for one, 14 more for each other.
inline float kiv_commit_graph_column_width(int32_t lanes_used) {
    return 2.0f * kiv_commit_lane_first + kiv_commit_lane_pitch * (float)(lanes_used - 1);
}

// ---- Hex view ------------------------------------------------------------------------

// The columns for `bytes_per_row` (8, 32, else 16) at character width `cw` and `digits`
// offset digits in `width` px: halving the row, then dropping the text column, then
// tightening the margins, until it fits; 4 tight bytes per row when nothing does. A
// width of 0 or less (not measured yet) takes the requested columns.
kiv_hex_layout kiv_hex_layout_fit(float cw, int32_t digits, int32_t bytes_per_row, bool ascii, float width);
// Hex digits of the offset column: of the last address (16 when it does not fit in
// 64 bits), or of the base without data; even and at least 4.
int32_t kiv_hex_offset_digits(uint64_t base_offset, uint64_t length);
// The x of byte column `column`'s hex cell, from the body's left edge.
inline float kiv_hex_cell_x(const kiv_hex_layout& l, int32_t column) {
    return (float)column * 3.0f * l.char_width + l.hex_x + (float)(column / 8) * l.group_gap;
}
// The right edge of the last hex cell of a row.
inline float kiv_hex_cells_end(const kiv_hex_layout& l) {
    return kiv_hex_cell_x(l, l.bytes_per_row - 1) + 2.0f * l.char_width;
}

// What one hex view call knows after its entry steps; the interaction reads and moves
// the selection and the state through it.
struct kiv_hex_view_frame {
    uint32_t id, body_id, wheel_id;
    kiv_hex_view_state* state;
    kiv_hex_selection* selection;
    uint8_t* edit;       // the writable bytes, or null
    const uint8_t* data; // the bytes shown
    uint64_t length;
    kiv_hex_layout layout;
    float row_height;  // e
    float header;      // g
    float rows_top;    // o
    float body_height; // m, below the header
    kiv_rect body;     // last frame's
    bool body_known;
    double visible_rows; // t
    double max_scroll;   // u
    uint64_t rows;       // R
    bool bar_hot;
    bool focus_visible;
    kiv_hex_view_result result;
};

// The mouse, wheel, goto, keyboard, typing and copy steps, then the scroll clamping and
// smoothing and the bar fade, in that order.
void kiv_hex_view_interact(kiv_ctx* ctx, kiv_hex_view_frame& f);

// ---- Log ring buffer -------------------------------------------------------------------

// Reserves n + 1 bytes in the text ring, dropping the oldest lines in their way (a full
// line array drops one first; a wrap drops the previous lap's lines past the write
// point first); the offset of the region. The header must be usable and n at most the
// text capacity - 1.
uint32_t kiv_log_make_room(kiv_log_buffer* buf, uint32_t n);
// Cleans the n bytes copied to `offset` (trailing CR and LF dropped, control bytes to
// spaces, a NUL after) and records them as the newest line.
void kiv_log_commit(kiv_log_buffer* buf, int32_t level, double time, uint32_t offset, uint32_t n);

// ---- Log view ----------------------------------------------------------------------------

// Bytes of a row's text shown at most; the rest is counted after it.
constexpr int32_t kiv_log_row_cut = 1024;

// The time of day a row shows for `seconds`: "%02u:%02u:%02u.%03u", hours wrapping at
// 24; 00:00:00.000 below 0, above 1e12 or not a number.
void kiv_log_time_text(double seconds, char out[16]);
// Whether the n bytes at `text` are `needle`'s, ASCII letters compared without case
// (other bytes exactly): how the filter finds lines and marks them.
inline bool kiv_log_matches_at(const char* text, const char* needle, uint32_t n) {
    for (uint32_t k = 0; k < n; k++) {
        char a = text[k], b = needle[k];
        if (a >= 'A' && a <= 'Z') a = (char)(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = (char)(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}
// "trace", "debug", "info", "warn", "error" for a stored level.
const char* kiv_log_level_name(uint8_t level);

// What one log view call knows after the toolbar; the matching, the selection and the
// copy read and move the state through it.
struct kiv_log_view_frame {
    kiv_log_view_state* state;
    const kiv_log_buffer* log; // an empty header when the caller gave none
    uint32_t list_id, scroll_id;
    float row_height;  // h
    float view_height; // g
    bool timestamps;
    bool copy_requested;
    bool key_left_last_row; // a key moved the cursor above the last row
    bool follow_requested;  // End
    int32_t hovered_row;    // -1 none
    bool list_active;
    bool focus_visible;
};

// The match cache brought up to date (rebuilt on a new log, level mask or filter, else
// extended), then the mouse, the keyboard and the requested copy.
void kiv_log_view_update_matches(kiv_ctx* ctx, kiv_log_view_frame& f);
void kiv_log_view_mouse(kiv_ctx* ctx, kiv_log_view_frame& f);
void kiv_log_view_keys(kiv_ctx* ctx, kiv_log_view_frame& f);
void kiv_log_view_copy(kiv_ctx* ctx, kiv_log_view_frame& f);
// The first entry of the matches at or after sequence number n (match_count when none).
int32_t kiv_log_view_lower_bound(const kiv_log_view_state* st, uint64_t n);

// ---- Uptime ----------------------------------------------------------------------------

// What a day's fraction reads as: the status word and its colour, the bar's and the
// dot's colours (negative: no data).
struct kiv_uptime_status {
    const char* word;
    kiv_color word_color, bar, dot;
};
kiv_uptime_status kiv_uptime_status_of(kiv_ctx* ctx, float fraction);
// The bars a strip shows: the latest `shown` of `day_count` days from `first`, their
// width and gap (px), from last frame's strip width when it was measured.
struct kiv_uptime_geometry {
    int32_t first, shown;
    float bar_width, gap;
};
kiv_uptime_geometry kiv_uptime_fit(bool measured, float width, int32_t day_count);
// The tooltip's name of the day `days_before` the latest: a date when the options name
// the latest day, else "Latest day", "1 day earlier", "%d days earlier".
char* kiv_uptime_day_label(kiv_ctx* ctx, const kiv_uptime_options& o, int32_t days_before);

// ---- Keymap ------------------------------------------------------------------------------

// One key of the drawn layout; a key without label is a gap. Modifier keys have code 0
// and their kiv_mods bit; Caps and Menu neither.
struct kiv_keymap_key {
    const char* label;
    int32_t key;   // kiv_key
    int32_t mod;   // kiv_mods bit
    float width;   // key units
};
// The six rows, each 15 units wide (row 0 the function row), and their entry counts.
extern const kiv_keymap_key* const kiv_keymap_layout[6];
extern const int32_t kiv_keymap_layout_length[6];
constexpr int32_t kiv_keymap_max_keys = 96;

// The filter segments in order.
struct kiv_keymap_filter {
    int32_t mods;
    const char* name;
};
constexpr kiv_keymap_filter kiv_keymap_mod_filters[5] = {
    {0, "No modifier"}, {KIV_MOD_CTRL, "Ctrl"}, {KIV_MOD_SHIFT, "Shift"}, {KIV_MOD_ALT, "Alt"},
    {KIV_MOD_CTRL | KIV_MOD_SHIFT, "Ctrl+Shift"}};
// The tones of categories 0..5; other indices wrap into them.
constexpr int32_t kiv_keymap_category_tones[6] = {KIV_TONE_VIOLET, KIV_TONE_INFO, KIV_TONE_SUCCESS,
                                                  KIV_TONE_WARNING, KIV_TONE_ROSE, KIV_TONE_TEAL};
kiv_color kiv_keymap_category_color(kiv_ctx* ctx, int32_t category);
// Bindings with a later binding of the same chord (key 0 never counts), each once.
int32_t kiv_keymap_conflicts(const kiv_key_binding* bindings, int32_t count);

// The keyboard's unit (px), whether the cluster shows, the horizontal inset that centres
// a capped keyboard and the rows' offset (units) below the function row.
struct kiv_keymap_geometry {
    float unit;
    bool cluster;
    float inset;
    float row_offset;
};
// From last frame's keyboard width when it was measured (760 px assumed before).
kiv_keymap_geometry kiv_keymap_geometry_of(bool measured, float width, bool no_function_row);
// The shown keys' caps (positions only) and their layout entries; how many (at most
// kiv_keymap_max_keys).
int32_t kiv_keymap_build_keys(const kiv_keymap_geometry& g, bool no_function_row, kiv_keymap_cap* caps,
                              const kiv_keymap_key** keys);
// The tooltip of key `code`: every binding of it, whatever its modifiers, one line each
// (the modifier words held, in "Ctrl Win Alt Shift " order, the key's name, two spaces,
// the action), cut at 511 bytes; an arena copy, or null when no binding names the key.
const char* kiv_keymap_tooltip(kiv_ctx* ctx, const kiv_key_binding* bindings, int32_t count, int32_t code);

// ---- Feature flags -------------------------------------------------------------------------

// One environment at a time when last frame's width (measured) is under 560 px or under
// what the columns need: 128 px each plus 260 px for the names.
bool kiv_feature_flags_compact(bool measured, float width, int32_t env_count);
// Whether the filter (ASCII letters folded) occurs in the flag's name or description;
// an empty filter passes every flag.
bool kiv_feature_flag_matches(const kiv_feature_flag& flag, const char* filter);

// ---- Coverage ------------------------------------------------------------------------------

// Whether the node is a directory whose key is among the folded ones.
int kiv_coverage_is_folded(const kiv_coverage_state* st, int32_t node);

// ---- Property rows and pipeline ---------------------------------------------------------

// The printf format of a drag step: "%.0f" from 0.999, "%.1f" from 0.0999, "%.2f" from
// 0.00999, else "%.3f".
const char* kiv_prop_format_for_step(float step);
// A stage's status from its jobs (those whose `stage` is `stage`): none -> skipped; a
// failure not allowed -> failed; else running, canceled, pending in that order; else
// passed (statuses outside 0..5 count as passed). *warn is set when it passed with an
// allowed failure.
int32_t kiv_pipeline_stage_status(const kiv_pipeline_job* jobs, int32_t job_count, int32_t stage, bool* warn);
// A duration as "%ds", "%dm %02ds" or "%dh %02dm" of the seconds rounded half up, into
// out. Not a number and values beyond the 32-bit range of seconds are held at its ends
// (not a number at 0), so no conversion overflows.
void kiv_pipeline_duration_text(float seconds, char out[32]);

// ---- Waterfall phases (waterfall_draw.cpp) ----------------------------------------------------

// The colour of a request phase, 0 Queued .. 5 Download, as the bars and the legend show it.
kiv_color kiv_waterfall_phase_color(kiv_ctx* ctx, int32_t phase);
