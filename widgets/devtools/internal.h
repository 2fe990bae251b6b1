// Private declarations of the developer tools, shared by the files of widgets/devtools/.
#pragma once

#include "kiv_devtools.h"
#include "widgets/kit.h"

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
