/* kiv developer tools: the public surface of the developer panels and of the plain
 * helpers under them (the HTTP vocabulary and URL queries, usable without a context;
 * the commit graph's lane model). Valid C99 and C++. */
#ifndef KIV_DEVTOOLS_H
#define KIV_DEVTOOLS_H

#include "kiv.h"
/* Time rulers and span bars, which the trace view draws with. */
#include "../data/kiv_data.h"
/* Syntax palettes, which the stack trace's source snippets and the blame rows draw
 * their code with. */
#include "../textviews/kiv_textviews.h"
/* The options records of this folder's widgets, generated from the kind table. */
#include "generated/kiv_devtools_options.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- HTTP vocabulary ---- */

/* "GET", "POST", "PUT", "PATCH", "DELETE", "HEAD", "OPTIONS" for 0..6; "" otherwise. */
KIV_API const char* kiv_http_method_name(int32_t index);
/* The reason phrase of one of 33 common status codes ("I'm a teapot" for 418); "" for
 * any other code. */
KIV_API const char* kiv_http_reason(int32_t code);

/* ---- URL queries ---- */

/* One query parameter, decoded; also the row of the key-value editor. */
typedef struct kiv_url_param {
    char name[64];   /* NUL-terminated, at most 63 bytes */
    char value[256]; /* NUL-terminated, at most 255 bytes; empty without a "=" */
    uint8_t enabled; /* 0: kept in the list, left out of the URL */
    uint8_t secret;  /* shown masked by the key-value editor; the URL helpers write 0 */
} kiv_url_param;

/* Decodes up to `max` parameters of the URL's query (after a "?" that comes before any
 * "#", up to the "#") into `out`; returns how many. "+" reads as a space and "%XX" as
 * its byte; a "%" without two hexadecimal digits stays; longer names and values are
 * cut. 0 for a null URL or array, max <= 0, or a URL without a query. */
KIV_API int32_t kiv_url_parse_query(const char* url, kiv_url_param* out, int32_t max);
/* Replaces the query of the NUL-terminated URL in `url` (a buffer of `capacity` bytes)
 * by the enabled, named parameters, percent-encoded; a parameter with an empty value
 * is written without "=". The fragment ("#" to the end) is kept whole. Returns 1 when
 * the buffer was rewritten; 0, with the buffer unchanged, for a null URL, a capacity
 * of 0 or one the URL's NUL does not lie in, a result that does not fit, or a failed
 * allocation of the scratch buffer. */
KIV_API int kiv_url_set_query(char* url, size_t capacity, const kiv_url_param* params, int32_t count);
/* Appends the NUL-terminated text percent-encoded at *position of `out` (capacity
 * bytes) and advances the position; letters, digits and - . _ ~ , / : @ { } stay,
 * every other byte becomes "%XX" (upper case). Each byte needs room for four more
 * bytes; without it the call returns 0 at once, keeping what it appended. On success a
 * NUL follows the output (not counted) and the result is 1. */
KIV_API int kiv_url_encode_append(const char* text, char* out, size_t capacity, size_t* position);

/* ---- Commit graph lanes ---- */

/* One commit of the caller's history, newest first. Null texts show as empty. */
typedef struct kiv_commit_graph_entry {
    const char* id;      /* the commit id: 7 bytes shown in the row, 12 in the tooltip */
    const char* message; /* its first line shown in the row */
    const char* author;
    const char* date;    /* shown as it is */
    const char* refs;    /* comma-separated ref names; "tag: " marks a tag */
    int32_t parents[2];  /* rows of the first and second parent; a parent counts only
                            below its commit and inside the array, the second makes a merge */
} kiv_commit_graph_entry;

/* The twelve lanes of the graph column; 255 in a lane row's bytes means none. */
enum { KIV_COMMIT_LANES = 12, KIV_COMMIT_LANE_NONE = 255 };

/* How one row's graph cell is drawn; lanes 0..11, 255 none. */
typedef struct kiv_commit_lane_row {
    uint8_t lane;        /* the lane of the commit's dot */
    uint8_t top[12];     /* per lane, the upper half's line: k straight down to the middle,
                            the dot's lane when it bends into the dot */
    uint8_t bottom[12];  /* per lane, the lower half's line: k straight on, the dot's lane
                            when it leaves the dot and bends into lane k */
    uint8_t join[2];     /* lanes already heading for a parent: a line from the dot into
                            each at the bottom edge */
    uint8_t merge;       /* 1 when the second parent is valid */
} kiv_commit_lane_row;

/* The commit graph's per-id block. The lane fields cache one kiv_commit_lane_row per
 * row, rebuilt only when the count or a parent index changes. */
typedef struct kiv_commit_graph_state {
    uint8_t initialised;
    int32_t own_selection;  /* the selection when the caller keeps none; -1 none */
    uint32_t topology_hash; /* over the count and the parents only */
    int32_t row_count;
    int32_t lanes_used;     /* at least 1 once built */
    kiv_commit_lane_row* lane_rows; /* row_count records, then the parent indices they were built
                                       from (two i32 a row), through the context's allocator */
    uint8_t scroll_pending; /* the keyboard moved the selection: bring it into view */
} kiv_commit_graph_state;

/* Rebuilds the lane cache of `state` when the topology hash of the entries or their
 * count differs from the cached one (a null array or a negative count means none).
 * Ends the process when the rows cannot be allocated. */
KIV_API void kiv_commit_graph_assign_lanes(kiv_ctx* ctx, kiv_commit_graph_state* state,
                                           const kiv_commit_graph_entry* entries, int32_t count);
/* State destructor: frees the lane rows (the state map calls it at eviction and when
 * the context is destroyed). */
KIV_API void kiv_commit_graph_state_free(kiv_ctx* ctx, void* block);
/* One lane line of a cell whose left edge is at x, from lane a at y_a to lane b at
 * y_b, 1.5 px: straight in one lane, else bending smoothly so that it leaves and
 * enters vertically. */
KIV_API void kiv_commit_graph_draw_segment(kiv_ctx* ctx, float x, int32_t lane_a, float y_a, int32_t lane_b,
                                           float y_b, kiv_color color);

/* ---- Commit graph ---- */

/* What the user did to the graph's rows this frame; -1 for none. */
typedef struct kiv_commit_graph_result {
    int32_t clicked;   /* row clicked */
    int32_t activated; /* row double-clicked or confirmed with Enter */
    int32_t hovered;   /* row under the pointer */
} kiv_commit_graph_result;

/* A commit history as a scrolling list of 30-px rows, newest first: lane graph, ref
 * badges, the message's first line, author, date and short id; "No commits" without
 * rows. Only the rows in view are built. A null array or a negative count is no rows. */
KIV_API kiv_commit_graph_result kiv_commit_graph(kiv_ctx* ctx, const char* label, const kiv_commit_graph_entry* entries,
                                                 int32_t count, const kiv_commit_graph_options* options);

/* ---- Relative age and blame ---- */

/* The age of something `seconds` old, in words: "now" below a minute (negative
 * included), then minutes, hours ("1 hour ago"), days ("yesterday"), weeks below 60
 * days, months (30 days) below 365 days, years; each count an integer division. A
 * constant text, or a frame-arena one for the counted cases. */
KIV_API const char* kiv_relative_time(kiv_ctx* ctx, int64_t seconds);

/* One commit of a blamed file. Null texts show as empty. */
typedef struct kiv_blame_commit {
    const char* id;      /* its first 7 bytes are shown */
    const char* author;
    const char* summary;
    int64_t time;        /* Unix seconds; 0: no time given */
} kiv_blame_commit;

/* What the user did to the gutters this frame; -1 for none. */
typedef struct kiv_blame_result {
    int32_t clicked; /* commit whose gutter was clicked */
    int32_t hovered; /* commit whose gutter is under the pointer */
} kiv_blame_result;

/* A source file with a per-line commit gutter: author, age and short id at the top of
 * each run of lines from one commit, an age bar that shades every line by how recent
 * its commit is, the hovered commit's lines tinted, syntax-coloured code and line
 * numbers; 20-px rows, only those in view built. `commit_of` gives one commit index per
 * line (null: none; an index outside the commits: no commit). Null arrays or negative
 * counts are none; options may be null. Below 560 px of width the gutter shrinks to
 * initials. */
KIV_API kiv_blame_result kiv_blame(kiv_ctx* ctx, const char* label, const char* const* lines, int32_t line_count,
                                   const int32_t* commit_of, const kiv_blame_commit* commits, int32_t commit_count,
                                   const kiv_blame_options* options);
/* State destructor: frees the comment states (the state map calls it at eviction and
 * when the context is destroyed). */
KIV_API void kiv_blame_state_release(kiv_ctx* ctx, void* block);

/* ---- Graph layout and graph view ---- */

/* One node of the caller's graph. */
typedef struct kiv_graph_node {
    const char* label;  /* null shows as empty */
    const char* detail; /* optional second line; null: none */
    int32_t tone;       /* KIV_TONE_* of its dot; 0 a muted dot */
} kiv_graph_node;

/* A directed edge between node indices; self-loops and indices outside the nodes are
 * left out. */
typedef struct kiv_graph_edge {
    int32_t from, to;
} kiv_graph_edge;

/* A laid-out node in graph units (one unit is one logical px at zoom 1). The first n
 * records are the caller's nodes; those after them are the placeholder points that
 * long edges pass through, one per layer they cross. */
typedef struct kiv_graph_layout_node {
    float x, y, w, h;
    int32_t layer;
} kiv_graph_layout_node;

/* What the user did this frame; -1 for none. */
typedef struct kiv_graph_view_result {
    int32_t clicked;   /* node clicked (-1 also for a click on empty canvas) */
    int32_t activated; /* node double-clicked or confirmed with Enter */
    int32_t hovered;   /* node under the pointer */
} kiv_graph_view_result;

/* The graph view's per-id block: the layout, kept until the graph's texts, counts or
 * edges change, and the view (pan, zoom, drag). */
typedef struct kiv_graph_view_state {
    uint8_t initialised;
    uint8_t fit_pending;      /* set by every rebuild, cleared by the next fit */
    int32_t own_selection;    /* the selection when the caller keeps none; -1 none */
    uint32_t topology_hash;   /* over the counts, texts, edges and direction; never the tones */
    int32_t node_count;       /* n */
    int32_t total_count;      /* n plus the placeholders */
    kiv_graph_layout_node* layout; /* total_count records, through the context's allocator */
    int32_t edge_count;       /* valid edges */
    int32_t* edge_from;       /* the edge block, through the context's allocator: from[], */
    int32_t* edge_to;         /* to[], */
    int32_t* edge_first;      /* the first placeholder of each edge in `chain`, */
    int32_t* edge_dummies;    /* the number of placeholders of each edge, */
    int32_t* chain;           /* and the placeholders' node indices, edge after edge */
    float content_w, content_h; /* graph units */
    uint8_t top_down;         /* the direction the layout was made for */
    float pan_x, pan_y;       /* where graph unit 0 lies from the widget's corner, px */
    float zoom;               /* px per graph unit, 0.2 .. 2.5 */
    int32_t drag;             /* 0 idle, 1 pressed, 2 panning */
    float press_x, press_y, last_x, last_y;
    int32_t pressed_node;     /* under the pointer at the press; -1 empty canvas */
    float focus_fade;         /* 0..1, follows the visible focus */
} kiv_graph_view_state;

/* The frame record the view hands its drawing, in the frame arena. */
typedef struct kiv_graph_view_frame {
    const kiv_graph_view_state* state;
    const char* const* labels;  /* arena copies, "" for null */
    const char* const* details; /* arena copies, null entries for none */
    const int32_t* tones;
    const uint8_t* marks;       /* 1 the focus node, 2 its neighbours, 0 others */
    float pan_x, pan_y, zoom;
    int32_t hovered, selected;
    uint8_t empty;              /* no nodes */
    float focus_fade;
} kiv_graph_view_frame;

/* Brings the state's layout up to date with the nodes and edges: rebuilt (and the view
 * set to fit it) only when their texts, counts, edges or the direction change, kept
 * otherwise. Ends the process when a block cannot be allocated. */
KIV_API void kiv_graph_layout(kiv_ctx* ctx, kiv_graph_view_state* state, const kiv_graph_node* nodes, int32_t n,
                              const kiv_graph_edge* edges, int32_t m, int top_down);
/* State destructor: frees the layout and edge blocks and clears their pointers. */
KIV_API void kiv_graph_view_state_free(kiv_ctx* ctx, void* block);
/* A directed graph in layers, left to right or top down, in a panel (360 px high unless
 * the options say otherwise): pan by dragging or the sideways wheel, zoom with the
 * wheel about the pointer or = and -, F fits, arrows walk the graph, Enter activates,
 * Escape clears the selection. Hovering a node highlights it and its neighbours and
 * shows its detail as a tooltip. "No nodes" without nodes. Null arrays or negative
 * counts are none; options may be null. */
KIV_API kiv_graph_view_result kiv_graph_view(kiv_ctx* ctx, const char* label, const kiv_graph_node* nodes, int32_t n,
                                             const kiv_graph_edge* edges, int32_t m,
                                             const kiv_graph_view_options* options);
/* One arrow-key step from `current`: along the layers it follows an edge (+1 out, -1
 * in) to the end whose cross position is nearest; across it moves to the nearest node
 * of the same layer. `current` itself when there is nowhere to go; 0 for an invalid
 * current (-1 without nodes). */
KIV_API int32_t kiv_graph_view_navigate(const kiv_graph_view_state* state, const kiv_graph_edge* edges, int32_t m,
                                        int32_t current, int32_t dx, int32_t dy);

/* ---- Trace spans and the trace view's layout ---- */

/* One span of a trace, in a caller-owned array. */
typedef struct kiv_trace_span {
    const char* name; /* null or empty shows as "Unnamed span" */
    double start;     /* seconds */
    double end;
    int32_t track;    /* index into the caller's tracks */
    int32_t depth;    /* nesting row within the track, 0 at the top */
    uint32_t color;   /* colour key; 0 derives it from the name */
} kiv_trace_span;

/* One track as the caller describes it. */
typedef struct kiv_trace_track_info {
    const char* name;  /* shown in the label column; null shows nothing */
    uint8_t collapsed; /* only the depth-0 row shows; the view toggles it on a label click */
} kiv_trace_track_info;

/* One track's lane record in the sorted span array: spans [first, end), the depth of
 * its last span (0..4096), its first row in the view and the rows it takes. */
typedef struct kiv_trace_track {
    int32_t first;
    int32_t end;
    int32_t max_depth;
    int32_t first_row;
    int32_t row_count;
} kiv_trace_track;

/* A trace view's visible window, row scroll and measured range (40 bytes). */
typedef struct kiv_trace_viewport {
    double start, end;            /* seconds */
    float scroll;                 /* px the rows are scrolled up */
    double range_start, range_end; /* measured range; none when range_end <= range_start */
} kiv_trace_viewport;

/* One frame's lanes and geometry. The view fills the spans and tracks in and keeps the
 * record on its stack; kiv_trace_layout_lanes writes lanes to extent_end, the view the
 * geometry (logical pixels) after them. */
typedef struct kiv_trace_layout {
    const kiv_trace_span* spans; /* sorted (kiv_trace_spans_sort) */
    int32_t span_count;
    kiv_trace_track_info* tracks;
    int32_t track_count;
    kiv_trace_track* lanes; /* one per track, in the frame arena */
    int32_t row_count;      /* rows of all tracks */
    double extent_start, extent_end; /* time extent of the spans and finite markers */
    float label_width;
    float time_left;
    float time_width;
    float rows_top;    /* y of row 0's top when the rows are not scrolled */
    float rows_height; /* visible rows area */
    float row_height;
} kiv_trace_layout;

/* The spans of `track` at `depth` within that track's lane range of a span array sorted
 * by (track, depth, start): [*out_first, *out_end), empty (first = end, where they
 * would lie) when there are none. A negative track, null arrays, or a lane whose first
 * index is negative give an empty range at 0. */
KIV_API void kiv_trace_span_range(const kiv_trace_span* spans, const kiv_trace_track* lanes, int32_t track,
                                  int32_t depth, int32_t* out_first, int32_t* out_end);
/* The order of a trace: track, then depth, then start ascending, then end descending
 * (the longer of two spans that start together first): -1, 0 or 1. A start, or with
 * equal starts an end, that is not a number answers 1 both ways, and null answers 0. */
KIV_API int kiv_trace_span_compare(const kiv_trace_span* a, const kiv_trace_span* b);
/* Sorts in place into that order, not stably. Every span is kept, and the tracks and
 * depths come out in order, whatever times the spans hold. Nothing for a null array or
 * a count below 2. */
KIV_API void kiv_trace_spans_sort(kiv_trace_span* spans, int32_t count);

/* ---- Trace view ---- */

/* A vertical line with a flag and an optional label at a time; tone 0 draws in the
 * muted text colour, others as kiv_theme_tone_color gives them. */
typedef struct kiv_trace_marker {
    const char* label;
    double time; /* seconds */
    int32_t tone;
} kiv_trace_marker;

/* A curve from the end of span `from` to the start of span `to` (indices into the
 * span array); tone 0 draws in the accent (the foreground under the neutral accent). */
typedef struct kiv_trace_link {
    int32_t from;
    int32_t to;
    int32_t tone;
    float width; /* px; <= 0: 1.25 */
    uint8_t dashed;
} kiv_trace_link;

/* What one trace view frame did. */
typedef struct kiv_trace_view_result {
    uint8_t selection_changed; /* the selection differs from the call's start */
    uint8_t view_changed;      /* any field of the viewport differs from the call's start */
    int32_t hovered_span;      /* -1 none */
    int32_t hovered_link;      /* index in the options' links, -1 none */
} kiv_trace_view_result;

/* The trace view's block under its id XOR 0x7a1e. The geom_ fields say where spans
 * were drawn in the frame geom_frame (kiv_trace_view_span_rect reads them); the
 * per-track arrays live in that frame's arena. */
typedef struct kiv_trace_view_state {
    kiv_spring anim; /* progress of the window's animation */
    uint8_t animating;
    double anim_from_start, anim_from_end;
    double anim_to_start, anim_to_end;
    float focus_fade;
    int32_t drag; /* 0 idle, 1 pressed, 2 panning, 3 measuring */
    float press_x, press_y;
    float last_x, last_y;
    int32_t press_span;
    int32_t press_lane;
    uint8_t press_double;
    kiv_trace_viewport own_viewport;
    int32_t own_selection;
    uint8_t initialised;
    uint64_t geom_frame;
    uint8_t geom_valid;
    float geom_time_left, geom_time_width;
    float geom_rows_top, geom_row_height;
    float geom_scroll;
    double geom_start, geom_end;
    float geom_clip[4]; /* x, y, w, h of the rows part of the time area */
    int32_t* geom_track_rows;       /* per track: first row */
    uint8_t* geom_track_collapsed;  /* per track: collapsed flag */
    int32_t geom_track_count;
} kiv_trace_view_state;

/* One track's label as drawn. */
typedef struct kiv_trace_label {
    const char* name; /* arena copy; "" for none */
    int32_t first_row;
    int32_t row_count;
    uint8_t expandable; /* the track has rows below depth 0 */
    uint8_t collapsed;
} kiv_trace_label;

/* One link as drawn: its curve (kiv_trace_link_curve), the times and visible rows of
 * its ends, and its look. */
typedef struct kiv_trace_link_path {
    kiv_vec2 points[25];
    double from_time; /* end of the source span */
    double to_time;   /* start of the target span */
    int32_t from_row, to_row;
    int32_t index; /* in the options' links */
    kiv_color color;
    float width;
    uint8_t dashed;
    uint8_t highlighted;
    uint8_t end_visible; /* the arrival lies within the time area, give or take 1 px */
} kiv_trace_link_path;

/* The trace view's draw record, built each frame in the frame arena. */
typedef struct kiv_trace_draw {
    kiv_span_bar* bars; /* the visible rows' bars, styled */
    int32_t bar_count, bar_capacity;
    uint8_t has_selected;
    kiv_span_bar selected_bar;
    double start, end; /* visible window */
    double origin;     /* extent start, the ruler's zero */
    float row_height;
    float scroll;
    float content_height; /* rows x row height */
    float focus_fade;
    uint8_t empty;        /* no spans */
    uint32_t canvas_id;   /* wheel region (id XOR 0x7a1d), 0 while disabled */
    float label_width;    /* 150, or 96 below 560 px */
    float header_extra;   /* 0, or 18 when markers make the header 42 px */
    kiv_trace_label* labels;
    int32_t label_count;
    kiv_trace_marker* markers; /* copies, labels in the arena */
    int32_t marker_count;
    double range_start, range_end;
    int32_t hovered_label; /* track whose label is under the pointer, -1 none */
    kiv_trace_link_path* paths;
    int32_t path_count;
    kiv_trace_view_state* state;
} kiv_trace_draw;

/* Lays the tracks out as rows: lanes (in the frame arena) from the sorted spans, each
 * track's first row and row count (one when collapsed or empty, else its deepest depth
 * + 1, the depth clamped to 4096), the layout's rows, and the time extent of the spans
 * and the options' finite markers (0..1 with neither; an instant s gives s..s + 1).
 * Reads spans, span_count, tracks (null: none collapsed) and track_count; options may
 * be null. */
KIV_API void kiv_trace_layout_lanes(kiv_ctx* ctx, kiv_trace_layout* layout, const kiv_trace_view_options* options);
/* The span under (x, y), -1 none; *out_lane (may be null) the track whose rows hold y,
 * also when x lies outside the time area, -1 when none. A pixel of slack on either
 * side of a span, the nearer span winning and a tie going right; nothing on the last
 * pixel line of a row. */
KIV_API int32_t kiv_trace_hit_span(const kiv_trace_layout* layout, const kiv_trace_viewport* viewport, float x,
                                   float y, int32_t* out_lane);
/* The 25 points of a link's cubic curve from (x0, y0) to (x1, y1), leaving and arriving
 * horizontally, both ends held within 80 px of the time area [left, right]; and
 * whether the arrival lies within it, give or take 1 px. */
KIV_API void kiv_trace_link_curve(kiv_trace_link_path* out, float x0, float y0, float x1, float y1, float left,
                                  float right);

/* A trace as a timeline: a label column of tracks, a time ruler, and each span a bar on
 * its track's depth row. The wheel zooms and pans, a drag pans, a shift-drag measures,
 * a click selects, a double click or Enter zooms to a span, F to everything, the
 * arrows walk the span tree, a label click collapses a track. label null: "trace".
 * tracks and spans may be null (the empty state, "No spans"); spans are sorted
 * (kiv_trace_spans_sort). viewport and selected, when given, are the caller's (else
 * the widget's own); the collapsed bytes of tracks are toggled in place. */
KIV_API kiv_trace_view_result kiv_trace_view(kiv_ctx* ctx, const char* label, kiv_trace_track_info* tracks,
                                             int32_t track_count, const kiv_trace_span* spans, int32_t span_count,
                                             kiv_trace_viewport* viewport, int32_t* selected,
                                             const kiv_trace_view_options* options);
/* The draw callback (data: kiv_trace_draw). */
KIV_API void kiv_trace_view_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Hex view ---- */

/* A highlighted byte range: `length` 0 means none; `tone` is a KIV_TONE_* value; a
 * null or empty label gives the range no tooltip. */
typedef struct kiv_hex_range {
    uint64_t start;
    uint64_t length;
    int32_t tone;
    const char* label;
} kiv_hex_range;

/* The selected bytes [start, start + length) (length 0: none) and the keyboard cursor,
 * the byte that typing edits. */
typedef struct kiv_hex_selection {
    uint64_t start;
    uint64_t length;
    uint64_t cursor;
} kiv_hex_selection;

/* What a hex view frame did: the selection after it, whether it differs from the one
 * the call began with (clamped), the bytes typed this frame, the byte under the
 * pointer (-1 none) and whether a copy was made. */
typedef struct kiv_hex_view_result {
    uint64_t start;
    uint64_t length;
    uint64_t cursor;
    uint8_t changed;
    uint8_t edited;
    uint64_t edit_start;
    uint64_t edit_length;
    int64_t hovered;
    uint8_t copied;
} kiv_hex_view_result;

/* The columns of a hex view: bytes per row, offset digits, whether the text column is
 * shown, the character width, the margins (12, or 8 when tight), the x of the first hex
 * cell, the gap after every eighth byte, the x of the text column and the width. */
typedef struct kiv_hex_layout {
    int32_t bytes_per_row;
    int32_t offset_digits;
    uint8_t show_ascii;
    float char_width;
    float margin_left;
    float margin_right;
    float hex_x;
    float group_gap;
    float ascii_x;
    float total_width;
} kiv_hex_layout;

/* One visible range as drawn: bytes [start, end) and its colours. */
typedef struct kiv_hex_range_draw {
    uint64_t start;
    uint64_t end;
    kiv_color fill;
    kiv_color text;
} kiv_hex_range_draw;

/* The frame record of a hex view's body (its draw callback's data). */
typedef struct kiv_hex_view_draw {
    kiv_hex_layout layout;
    int32_t requested_bytes_per_row;
    uint8_t requested_ascii;
    uint32_t wheel_id;
    float font_size, row_height, header_height, bar_fade;
    double scroll, max_scroll, visible_rows;
    uint64_t length;
    uint64_t first_row, row_count;
    const uint8_t* bytes; /* the drawn rows' bytes */
    uint64_t base_offset;
    uint8_t header_shown, no_data, has_selection, bar_hot, cursor_shown, nibble_pending;
    uint64_t selection_first, selection_last, cursor;
    int64_t hovered;
    const kiv_hex_range_draw* ranges;
    int32_t range_count;
    kiv_color text, muted, strong, selection, hover, cursor_color, border;
} kiv_hex_view_draw;

/* A hex dump of `length` bytes (options->edit_data, when set, in place of `data`) with
 * selection, keyboard cursor, editing, copy and highlighted ranges. `selection` may be
 * null (the view keeps its own), `options` null for defaults. */
KIV_API kiv_hex_view_result kiv_hex_view(kiv_ctx* ctx, const char* label, const uint8_t* data, uint64_t length,
                                         kiv_hex_selection* selection, const kiv_hex_view_options* options);
/* Asks the hex view of `label` to select and show the byte `offset` (the last byte
 * when past the end) on its next call. */
KIV_API void kiv_hex_view_goto(kiv_ctx* ctx, const char* label, uint64_t offset);
/* The byte at x (from the body's left edge) in `row`, or -1 off the columns; with
 * `clamp`, the nearest byte of the row (the last byte past the data). */
KIV_API int64_t kiv_hex_hit_column(const kiv_hex_layout* layout, float x, uint64_t row, uint64_t length, int clamp);
/* Paints the highlight of byte columns first..last of the row whose origin is (x, y). */
KIV_API void kiv_hex_view_draw_range(kiv_ctx* ctx, const kiv_hex_view_draw* draw, float x, float y, int32_t first,
                                     int32_t last, kiv_color color);

/* ---- Log ring buffer ---- */

/* Levels of a log line. */
enum { KIV_LOG_TRACE = 0, KIV_LOG_DEBUG = 1, KIV_LOG_INFO = 2, KIV_LOG_WARN = 3, KIV_LOG_ERROR = 4 };

/* One held line: its bytes lie in one piece in the text ring, NUL-terminated. */
typedef struct kiv_log_line {
    uint32_t offset; /* of the first byte in the text ring */
    uint32_t length; /* bytes, without the NUL */
    double time;     /* seconds; shown as time of day */
    uint8_t level;   /* KIV_LOG_TRACE..KIV_LOG_ERROR */
} kiv_log_line;

/* A ring of lines in memory the host owns: line i (0 the oldest) is the record at
 * (head + i) mod line_capacity; it has sequence number total - count + i, and numbers
 * are never reused, not even after a clear. When room runs out the oldest lines go. */
typedef struct kiv_log_buffer {
    double time;            /* the time the printf forms give their lines; the host sets it */
    kiv_log_line* lines;
    int32_t line_capacity;
    char* text;
    uint32_t text_capacity; /* at most 2147483647 */
    int32_t head;           /* index in lines of the oldest line held */
    int32_t count;          /* lines held */
    uint32_t write_offset;  /* just past the bytes of the newest line */
    uint64_t total;         /* lines added since kiv_log_init */
    int32_t level_counts[5]; /* held lines per level */
} kiv_log_buffer;

/* Zeroes the header, then takes the two arrays when both are there with a positive
 * capacity (the text capacity clamped to 2147483647); otherwise the header stays zero
 * and every add does nothing. A null header does nothing. */
KIV_API void kiv_log_init(kiv_log_buffer* buf, kiv_log_line* lines, int32_t line_capacity, char* text,
                          uint64_t text_capacity);
/* Adds one line of `length` bytes (negative: up to the NUL; null text: empty), cut to
 * the text capacity - 1 bytes; trailing CR and LF are dropped, control bytes become
 * spaces, a level outside 0..4 counts as Info. Drops the oldest lines to make room. */
KIV_API void kiv_log_add(kiv_log_buffer* buf, int32_t level, double time, const char* text, int32_t length);
/* printf-style adds, with the header's time; nothing is added when formatting fails. */
KIV_API void kiv_log_vaddf(kiv_log_buffer* buf, int32_t level, const char* format, va_list args);
KIV_API void kiv_log_addf(kiv_log_buffer* buf, int32_t level, const char* format, ...);
/* Drops every line; sequence numbers go on from the total. */
KIV_API void kiv_log_clear(kiv_log_buffer* buf);
/* Line `index` counted from the oldest and, through out_text when given, its text;
 * null (and null through out_text) for a null header or an index outside [0, count). */
KIV_API const kiv_log_line* kiv_log_get(const kiv_log_buffer* buf, int32_t index, const char** out_text);

/* ---- Log view ---- */

/* The log view's block under its id XOR 0x106b: the toolbar's values, the cache of
 * matching lines (sequence numbers, ascending, through the context's allocator) and
 * the selection by sequence numbers. */
typedef struct kiv_log_view_state {
    uint8_t initialised;
    uint8_t follow;          /* the list stays scrolled to the newest line */
    uint8_t dragging;        /* a mouse selection is being dragged */
    uint8_t levels[5];       /* shown levels, Trace..Error */
    char search[128];        /* the filter as typed */
    const kiv_log_buffer* cached_log;
    uint64_t scanned_to;     /* lines below this number were scanned */
    uint32_t cached_mask;    /* bit k: level k shown */
    char filter[128];        /* the filter the cache was built for */
    uint64_t* matches;
    int32_t match_count;
    int32_t match_capacity;
    uint8_t selection_active;
    uint8_t cursor_valid;
    uint64_t anchor;         /* the selection's fixed end */
    uint64_t cursor;         /* its moving end, the keyboard cursor */
    float max_text_width;    /* widest row text measured since the cache was rebuilt */
    float hover_fade;
    double copy_time;        /* context time of the last copy, 0 never */
} kiv_log_view_state;

/* A filterable, selectable view of a log (null: an empty one) with level toggles, a
 * filter field, follow mode, copy and clear. Options may be null. */
KIV_API void kiv_log_view(kiv_ctx* ctx, const char* label, kiv_log_buffer* log, const kiv_log_view_options* options);
/* The state's destructor: frees the matches. */
KIV_API void kiv_log_view_state_free(kiv_ctx* ctx, void* block);

/* ---- Keymap ---- */

/* One shortcut of the caller's keymap: the chord (kiv_mods bits and a kiv_key code
 * 1..73), the action's name (null shows empty) and its legend category (the colour
 * repeats every six; a negative index maps into them as well). */
typedef struct kiv_key_binding {
    uint32_t mods;
    uint32_t key;
    const char* action;
    int32_t category;
} kiv_key_binding;

/* The key clicked this frame (0 for none) and the number of bindings that share their
 * chord with a later one. */
typedef struct kiv_keymap_result {
    int32_t key;
    int32_t conflicts;
} kiv_keymap_result;

/* Flags of a drawn key cap. */
enum {
    KIV_KEYMAP_CAP_BOUND = 1,      /* an action is bound under the filter */
    KIV_KEYMAP_CAP_SEVERAL = 2,    /* more than one: a conflict on this key */
    KIV_KEYMAP_CAP_HOVERED = 4,
    KIV_KEYMAP_CAP_ACTIVE_MOD = 8, /* a modifier key of the filter */
    KIV_KEYMAP_CAP_INERT = 16      /* Caps and Menu: never bound, drawn muted */
};

/* A keyboard (83 keys, the navigation cluster from 600 px wide) showing the actions
 * bound under a modifier filter, with the filter segments, a legend of the categories
 * and the number of conflicting bindings; a key's tooltip lists all its bindings. The
 * filter is the caller's when options->filter is set, else kept per id. A null array
 * or a negative count means no bindings; options may be null. */
KIV_API kiv_keymap_result kiv_keymap(kiv_ctx* ctx, const char* label, const kiv_key_binding* bindings, int32_t count,
                                     const kiv_keymap_options* options);

/* ---- Coverage ---- */

/* One source file's counts; a null path is empty. */
typedef struct kiv_coverage_file {
    const char* path; /* components split at '/' and '\' */
    int32_t lines_total, lines_covered;
    int32_t branches_total, branches_covered;
    int32_t functions_total, functions_covered;
} kiv_coverage_file;

/* The file activated this frame (double click or Enter; -1 for none) and the line
 * coverage of all files in percent (0 without lines). */
typedef struct kiv_coverage_result {
    int32_t file;
    float percent;
} kiv_coverage_result;

/* One node of the directory tree; counts are summed over every file below it, in 64
 * bits so that large trees cannot overflow. */
typedef struct kiv_coverage_node {
    const char* name; /* into the state's own copy of the paths, not NUL-terminated */
    int32_t name_length;
    int32_t parent;       /* -1 for the root */
    int32_t depth;        /* 0 for the root */
    int32_t file;         /* index in the caller's array, -1 for a directory */
    int32_t first_child;  /* -1 none */
    int32_t last_child;   /* -1 none */
    int32_t next_sibling; /* -1 none */
    int64_t lines_total, lines_covered;
    int64_t branches_total, branches_covered;
    int64_t functions_total, functions_covered;
} kiv_coverage_node;

/* Folded directories remembered at most. */
enum { KIV_COVERAGE_MAX_FOLDED = 64 };

/* The coverage table's per-id block. The nodes, the copy of the paths their names
 * point into and the cached row list come from the context's allocator and are freed
 * by kiv_coverage_state_release. */
typedef struct kiv_coverage_state {
    uint8_t initialised;
    uint32_t signature; /* of the paths and counts the tree was built from */
    kiv_coverage_node* nodes;
    int32_t count, capacity;
    char* names; /* the paths, copied at the build */
    int64_t names_capacity;
    uint32_t collapsed[KIV_COVERAGE_MAX_FOLDED];
    int32_t collapsed_count;
    int32_t sort_column; /* 0 File, 1 Lines, 2 Branches, 3 Functions */
    uint8_t descending;
    int32_t selected; /* position in the row list, -1 none */
    int32_t* rows;    /* the row list, valid while rows_valid */
    int32_t row_count;
    uint8_t rows_valid;
} kiv_coverage_state;

/* Test coverage of the files as a sortable tree table under "All files": directories
 * fold by click or keys, the header sorts, a double click or Enter on a file reports
 * it. A null array or a negative count means no files; options may be null. */
KIV_API kiv_coverage_result kiv_coverage(kiv_ctx* ctx, const char* label, const kiv_coverage_file* files,
                                         int32_t count, const kiv_coverage_options* options);
/* The signature of the files: their count, each path and each file's six counts. */
KIV_API uint32_t kiv_coverage_signature(const kiv_coverage_file* files, int32_t count);
/* Rebuilds the state's tree from the files (a null array or a negative count means
 * none). Ends the process when the allocator fails. */
KIV_API void kiv_coverage_build(kiv_ctx* ctx, kiv_coverage_state* state, const kiv_coverage_file* files,
                                int32_t count);
/* The folding key of node `node`. */
KIV_API uint32_t kiv_coverage_key(const kiv_coverage_state* state, int32_t node);
/* Fills `rows` (room for the state's node count) with the visible node indices in
 * display order, depth first, each directory's children sorted; returns how many. */
KIV_API int32_t kiv_coverage_flatten(kiv_ctx* ctx, const kiv_coverage_state* state, int32_t* rows);
/* Folds a node's directory when it is open, unfolds it when folded; returns the key's
 * former position when it was removed, its new one when added, -1 when 64 keys are
 * held already. */
KIV_API int32_t kiv_coverage_toggle(kiv_coverage_state* state, int32_t node);
/* A percentage text cell: "—" for a negative value, else "%.1f%%" coloured by the
 * thresholds (danger below `low`, warning below `high`, success otherwise). */
KIV_API void kiv_coverage_percent_cell(kiv_ctx* ctx, double value, float width, float low, float high);
/* State destructor: frees the nodes, the names and the rows. */
KIV_API void kiv_coverage_state_release(kiv_ctx* ctx, void* block);

/* ---- Uptime ---- */

/* One service: its daily uptime fractions 0..1, oldest first, the last the latest day
 * (negative: no data that day). A null `days` or a negative count means none. */
typedef struct kiv_uptime_service {
    const char* name;
    const float* days;
    int32_t day_count;
} kiv_uptime_service;

/* The service and the index into its days of the bar under the pointer; -1 for none. */
typedef struct kiv_uptime_result {
    int32_t service;
    int32_t day;
} kiv_uptime_result;

/* A status page: for each service its dot, name, the latest day's status word, the
 * average uptime and a strip of as many recent daily bars as fit; a footer names the
 * span. A null array or a negative count means no services; options may be null. */
KIV_API kiv_uptime_result kiv_uptime(kiv_ctx* ctx, const char* label, const kiv_uptime_service* services,
                                     int32_t count, const kiv_uptime_options* options);

/* ---- Feature flags ---- */

/* Environments a flag has at most. */
enum { KIV_FEATURE_FLAG_ENVS = 8 };

/* One flag, edited in place. */
typedef struct kiv_feature_flag {
    const char* name;        /* null shows empty */
    const char* description; /* may be null */
    uint8_t enabled[8];      /* per environment */
    int32_t rollout[8];      /* percent of users; <= 0 and >= 100 show as 100 */
} kiv_feature_flag;

/* The flag and environment of the last change this frame; -1 and -1 for none. */
typedef struct kiv_feature_flags_result {
    int32_t flag;
    int32_t env;
} kiv_feature_flags_result;

/* The console's per-id block. */
typedef struct kiv_feature_flags_state {
    uint8_t initialised;
    char filter[96];
    int32_t env;  /* shown in the compact layout */
    float share;  /* the rollout under edit in the popover */
} kiv_feature_flags_state;

/* A feature-flag console: a filter field and one row per flag with an on/off switch
 * and a rollout editor per environment (the first 8 names), one environment at a time
 * when narrow. Null flags or a negative count mean none, null names no environments;
 * options may be null. */
KIV_API kiv_feature_flags_result kiv_feature_flags(kiv_ctx* ctx, const char* label, kiv_feature_flag* flags,
                                                   int32_t flag_count, const char* const* envs, int32_t env_count,
                                                   const kiv_feature_flags_options* options);
/* The cell of flag `flag_index` in environment `env`: the switch and, while on, the
 * rollout button and its "share" popover. A change writes (flag, env) into *result. */
KIV_API void kiv_feature_flag_cell(kiv_ctx* ctx, kiv_feature_flags_state* state, kiv_feature_flag* flag,
                                   int32_t flag_index, int32_t env, kiv_feature_flags_result* result, int compact);

/* ---- Waterfall ---- */

/* One network request; null texts show their defaults. A phase <= 0 is absent, and a
 * request ends at its start plus its positive phases. */
typedef struct kiv_waterfall_request {
    const char* name;   /* URL or path; the row shows its last path segment ("" when null) */
    const char* method; /* "GET" when null */
    int32_t status;     /* HTTP status; <= 0 shows "pending" */
    const char* type;   /* resource type */
    double size;        /* bytes transferred; <= 0 shows a dash */
    double start;       /* seconds from the page's time zero */
    float queued, dns, connect, tls, waiting, download; /* phase durations, seconds */
} kiv_waterfall_request;

/* What the user did this frame; -1 for none. */
typedef struct kiv_waterfall_result {
    int32_t clicked;   /* row clicked */
    int32_t activated; /* row double-clicked, or the selection when Enter was pressed */
    int32_t hovered;   /* row under the pointer */
} kiv_waterfall_result;

/* The waterfall's per-id block. */
typedef struct kiv_waterfall_state {
    int32_t own_selected; /* the selection when the caller keeps none; -1 none */
    uint8_t initialised;
    uint8_t reveal; /* scroll the selected row into view in this frame */
} kiv_waterfall_state;

/* A row's bar record is the drawing's bar record. */
typedef kiv_waterfall_bar kiv_waterfall_row;

/* A table of requests (name, method, status, type, size) each with its phases on a
 * shared time axis, DOMContentLoaded and Load marked, a footer of totals and a legend.
 * Rows are 26 px and virtual; a label of null means "waterfall"; options may be null. */
KIV_API kiv_waterfall_result kiv_waterfall(kiv_ctx* ctx, const char* label, const kiv_waterfall_request* requests,
                                           int32_t count, const kiv_waterfall_options* options);
/* A byte count in decimal units, in the frame arena: "999 bytes", "1.5 KB", "15 KB",
 * "2.5 MB"; TB is the last unit however large ("2000 TB"). Null for a null context. */
KIV_API char* kiv_format_bytes(kiv_ctx* ctx, double bytes);

/* ---- Inspector and property rows ---- */

/* Opens a property panel (options may be null: fill the width, a label column of 38 %
 * of it) and makes it the current inspector; always 1. Its label column keeps the
 * proportion the user drags it to. */
KIV_API int kiv_inspector_begin(kiv_ctx* ctx, const char* label, const kiv_inspector_options* options);
/* Starts a section titled by the text before "##", closing the open one. `open` is the
 * caller's flag, toggled by a click on the header (Right and Left under the keyboard
 * focus), or null for a section that always shows. True while its rows are to be
 * emitted: open, or still collapsing (its rows are then inert). */
KIV_API int kiv_inspector_section(kiv_ctx* ctx, const char* title, uint8_t* open);
/* Closes the open section, adds the column splitter and closes the panel; the inspector
 * it was opened inside becomes current again. Nothing without an inspector of this frame. */
KIV_API void kiv_inspector_end(kiv_ctx* ctx);

/* Opens a property row: the label cell (the label's text before "##"; hit-testable when
 * `draggable`) and the editor cell, which the caller fills and closes with
 * kiv_prop_row_end. Outside an inspector the label column is 120 px. params may be null.
 * Returns the label cell's id. */
KIV_API uint32_t kiv_prop_row(kiv_ctx* ctx, const char* label, const kiv_prop_params* params, int draggable);
/* Closes the row kiv_prop_row opened, with the same params. */
KIV_API void kiv_prop_row_end(kiv_ctx* ctx, const kiv_prop_params* params);
/* The rows: each edits the caller's value in place and is true when it changed. A null
 * value shows the label alone. Number rows also change by dragging their label. Integer
 * values round halves away from zero and stay within +-(2^31 - 128). A vector has 1..4
 * components (X, Y, Z, W). */
KIV_API int kiv_prop_bool(kiv_ctx* ctx, const char* label, uint8_t* value, const kiv_prop_params* params);
KIV_API int kiv_prop_float(kiv_ctx* ctx, const char* label, float* value, const kiv_prop_params* params);
KIV_API int kiv_prop_int(kiv_ctx* ctx, const char* label, int32_t* value, const kiv_prop_params* params);
KIV_API int kiv_prop_vec(kiv_ctx* ctx, const char* label, float* values, int32_t count, const kiv_prop_params* params);
KIV_API int kiv_prop_text(kiv_ctx* ctx, const char* label, char* text, int32_t capacity, const kiv_prop_params* params);
KIV_API int kiv_prop_enum(kiv_ctx* ctx, const char* label, const char* const* items, int32_t count, int32_t* index,
                          const kiv_prop_params* params);
KIV_API int kiv_prop_color(kiv_ctx* ctx, const char* label, kiv_color* color, const kiv_prop_params* params);

/* ---- Key-value editor ---- */

/* One pair of the editor's caller array. */
typedef struct kiv_kv_entry {
    char key[64];    /* NUL-terminated */
    char value[256]; /* NUL-terminated */
    uint8_t enabled;
    uint8_t secret;  /* the value is shown masked */
} kiv_kv_entry;

/* Edits `*count` pairs of `entries` (an array of `capacity`) in place: a checkbox, key,
 * value, secret toggle and remove button per pair, and a blank row after them that
 * becomes a new pair once something is typed into it. A key with a space or tab, or one
 * an earlier enabled pair already uses, shows a warning. Below 480 px the key and value
 * stack. True when anything changed; false, drawing nothing, for a null array or count
 * or a capacity below 1. */
KIV_API int kiv_kv_editor(kiv_ctx* ctx, const char* label, kiv_kv_entry* entries, int32_t* count, int32_t capacity,
                          const kiv_kv_editor_options* options);

/* ---- Pipeline ---- */

/* Job and stage statuses; the names are "Pending", "Running", "Passed", "Failed",
 * "Skipped", "Canceled". */
typedef enum kiv_pipeline_status {
    KIV_PIPELINE_PENDING = 0,
    KIV_PIPELINE_RUNNING = 1,
    KIV_PIPELINE_PASSED = 2,
    KIV_PIPELINE_FAILED = 3,
    KIV_PIPELINE_SKIPPED = 4,
    KIV_PIPELINE_CANCELED = 5
} kiv_pipeline_status;

/* One job of the caller's array. */
typedef struct kiv_pipeline_job {
    const char* name;  /* null reads as "" */
    int32_t stage;     /* index of its stage; outside the stages the job is not shown */
    int32_t status;    /* kiv_pipeline_status */
    float duration;    /* seconds; below 0: none */
    uint8_t allowed_to_fail;
} kiv_pipeline_job;

typedef struct kiv_pipeline_result {
    int32_t clicked; /* job clicked or key-activated this frame, -1 none */
    int32_t hovered; /* -1 none */
} kiv_pipeline_result;

/* Stages side by side (stacked below 560 px) joined by connectors, each headed by its
 * status (derived from its jobs), name and longest duration, with its jobs as cards
 * below; a click on a card writes its index to options->selected. Null stage names
 * read as "", null jobs or negative counts as none. */
KIV_API kiv_pipeline_result kiv_pipeline(kiv_ctx* ctx, const char* label, const char* const* stage_names,
                                         int32_t stage_count, const kiv_pipeline_job* jobs, int32_t job_count,
                                         const kiv_pipeline_options* options);

/* ---- Problems ---- */

/* One diagnostic. Severities below 0 count as errors, above 3 as hints. */
typedef struct kiv_problem {
    int32_t severity;    /* 0 error, 1 warning, 2 info, 3 hint */
    const char* message; /* "" when null */
    const char* file;    /* null or empty: grouped under "No file" */
    int32_t line;        /* 1-based; <= 0: no position */
    int32_t column;      /* 1-based; <= 0: none */
    const char* source;  /* the tool that reported it, may be null */
    const char* code;    /* its rule or error code, may be null */
} kiv_problem;

/* What the panel shows and what the user did this frame. */
typedef struct kiv_problems_result {
    int32_t selected;  /* the selected problem; -1 for none or a file header */
    int32_t activated; /* double-clicked or confirmed with Enter this frame; -1 none */
    int32_t shown;     /* problems passing the severity toggles and the filter */
} kiv_problems_result;

/* Files collapsed at once, at most. */
enum { KIV_PROBLEMS_MAX_COLLAPSED = 64 };

/* Diagnostics grouped by file under collapsible headers, with severity toggles that
 * count every problem and a filter (ASCII letters without case). Left and Right
 * collapse and expand a file, swapped right to left. Options may be null. */
KIV_API kiv_problems_result kiv_problems(kiv_ctx* ctx, const char* label, const kiv_problem* problems, int32_t count,
                                         const kiv_problems_options* options);
/* A draw callback that writes the item's resolved right-to-left flag (0 or 1) into
 * the byte `data` points to, for a widget to read in its next frame (defined with the
 * creative tools' frame, which declares it too). */
KIV_API void kiv_item_rtl_probe(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Test explorer ---- */

/* A test's status; a suite's is derived from its tests. */
enum {
    KIV_TEST_PENDING = 0,
    KIV_TEST_RUNNING = 1,
    KIV_TEST_PASSED = 2,
    KIV_TEST_FAILED = 3,
    KIV_TEST_SKIPPED = 4,
    KIV_TEST_CANCELED = 5
};

/* One entry of the outline: a suite when the next entry is deeper, else a test. */
typedef struct kiv_test_case {
    const char* name;    /* "" when null */
    int32_t depth;       /* outline depth */
    int32_t status;      /* KIV_TEST_*; read for tests only */
    float duration;      /* seconds; read for tests only */
    const char* message; /* failure text; null or empty: none */
} kiv_test_case;

/* What the explorer shows and what the user asked for this frame. The four counts
 * cover every test, whatever the toggles and the filter show. */
typedef struct kiv_test_explorer_result {
    int32_t selected;  /* the selected entry, -1 none */
    int32_t activated; /* Enter on the selection or a double click on a test; -1 none */
    int32_t run_index; /* entry whose run button was clicked; -1 none */
    uint8_t run_all;   /* "Run all" was clicked */
    int32_t passed, failed, skipped, total;
} kiv_test_explorer_result;

/* Suites collapsed at once, at most. */
enum { KIV_TESTS_MAX_COLLAPSED = 64 };

/* One entry's aggregates for a frame. */
typedef struct kiv_test_node {
    int32_t passed, failed, skipped, running, pending; /* tests below a suite by status */
    int32_t visible; /* a suite: its tests passing the toggles and the filter; a test: 1 when it does */
    float duration;  /* a suite: the non-negative durations of all its tests */
    uint8_t group;   /* the entry is a suite */
} kiv_test_node;

/* The outline's aggregates and display rows (an entry index, or ~index for the message
 * row under a failed test). `nodes` holds count records and `display` 2 x count. */
typedef struct kiv_test_tree {
    const kiv_test_case* tests;
    int32_t count;
    const uint8_t* show;       /* the three toggles; null shows every status */
    const char* filter;        /* null or "" filters nothing */
    const uint32_t* collapsed; /* group keys of collapsed suites */
    int32_t collapsed_count;
    kiv_test_node* nodes;      /* out */
    int32_t* display;          /* out */
    int32_t display_count;     /* out */
    kiv_test_explorer_result* result; /* out: the four counts; may be null */
} kiv_test_tree;

/* Fills the nodes, the display rows and the result's counts from the outline, the
 * toggles, the filter (ASCII letters without case, on test names) and the collapsed
 * suites, in one pass over the entries. */
KIV_API void kiv_test_tree_build(kiv_test_tree* tree);
/* A test outline with suite aggregates, status toggles, a name filter, run buttons and
 * a message row under each failed test. Left and Right collapse and expand, swapped
 * right to left. Options may be null. */
KIV_API kiv_test_explorer_result kiv_test_explorer(kiv_ctx* ctx, const char* label, const kiv_test_case* tests,
                                                   int32_t count, const kiv_test_explorer_options* options);

/* ---- Request bar and response status ---- */

/* What the request bar reported this frame; each 0 or 1. */
typedef struct kiv_request_bar_result {
    uint8_t send;    /* Send clicked, or Enter in a non-empty URL, while not loading */
    uint8_t cancel;  /* Cancel clicked while loading */
    uint8_t changed; /* the method or the URL changed */
} kiv_request_bar_result;

/* One row of a method select (GET ... OPTIONS), a URL field over the caller's buffer
 * and a Send button that reads Cancel while `loading`; icon-only below 420 px. A
 * method index outside 0..6 is reset to 0 (a null pointer reads as GET). Nothing is
 * built for a null URL or a capacity of 0. Options may be null. */
KIV_API kiv_request_bar_result kiv_request_bar(kiv_ctx* ctx, const char* label, int32_t* method, char* url,
                                               size_t capacity, const kiv_request_bar_options* options);
/* One wrapping row: the status badge ("No response" for 0 or less, else the code and
 * its reason phrase) toned by the code's class, the time ("%.0f ms" below a second,
 * "%.2f s" from one) unless negative, and the size in decimal units unless negative. */
KIV_API void kiv_response_status(kiv_ctx* ctx, int32_t status, double seconds, double bytes);

/* ---- API explorer ---- */

/* One parameter of an endpoint. Null texts show as empty. */
typedef struct kiv_api_param {
    const char* name;
    const char* type;     /* after the location in the detail text */
    const char* location; /* "path", "query", "body"... */
    uint8_t required;     /* a red "*" after the name */
    const char* description;
} kiv_api_param;

/* One endpoint of the caller's array, read every frame. */
typedef struct kiv_api_endpoint {
    const char* method;  /* its first seven bytes shown upper-cased; null shows "?" */
    const char* path;    /* "{...}" segments are drawn as parameters */
    const char* summary; /* may be null */
    const char* group;   /* null or empty: "Other" */
    uint8_t deprecated;  /* a "Deprecated" badge and the path struck through */
    const kiv_api_param* params;
    int32_t param_count;
} kiv_api_endpoint;

/* The selection after this frame (-1 none) and the endpoint whose "Try it" was
 * clicked this frame (-1 none). */
typedef struct kiv_api_explorer_result {
    int32_t selected;
    int32_t try_it;
} kiv_api_explorer_result;

/* The explorer's block under its id XOR 0xa91e. Expanded flags follow the array
 * positions; collapsed groups are kept by the hash of their names. */
typedef struct kiv_api_explorer_state {
    uint8_t initialised;
    char filter[96];
    int32_t own_selection;   /* when the options name no selection; -1 none */
    uint8_t expanded[512];   /* details open, per endpoint index 0..511 */
    uint32_t collapsed[32];
    int32_t collapsed_count;
    uint8_t scroll_pending;  /* keys moved the selection: bring its row into view */
} kiv_api_explorer_state;

/* A filter field over a bordered list of endpoints grouped under collapsible headers
 * (groups in the order they first occur); a click or Enter opens an endpoint's
 * parameters and its "Try it" button. Narrower layout below 520 px. A null array or a
 * negative count shows "No endpoints"; options may be null. */
KIV_API kiv_api_explorer_result kiv_api_explorer(kiv_ctx* ctx, const char* label, const kiv_api_endpoint* endpoints,
                                                 int32_t count, const kiv_api_explorer_options* options);

/* ---- Stack trace ---- */

/* One frame of the caller's trace, innermost first. */
typedef struct kiv_stack_frame {
    const char* function;     /* null or empty shows "<anonymous>" */
    const char* file;         /* may be null */
    int32_t line;             /* 0 or less: none */
    int32_t column;           /* 0 or less: none */
    uint8_t library;          /* library code: folded into runs */
    const char* const* lines; /* source lines around the frame, may be null */
    int32_t line_count;
    int32_t first_line;       /* number of lines[0] */
} kiv_stack_frame;

/* The trace's block under its id XOR 0x57ac: which snippets and library runs are
 * open, for the trace whose frame count and names hash to `signature`. */
typedef struct kiv_stack_trace_state {
    uint8_t initialised;
    uint32_t signature;
    uint8_t frame_open[256]; /* per frame index */
    uint8_t run_open[256];   /* per index of a run's first frame */
} kiv_stack_trace_state;

/* The error's title and message with a button that copies the whole trace, then a row
 * per frame; runs of library frames fold into one row, and a frame with source lines
 * opens a snippet with the failing line marked. The index of the frame row activated
 * this frame, else -1. A null array or a negative count shows "No frames"; options
 * may be null. Narrower locations (file base names) below 480 px. */
KIV_API int32_t kiv_stack_trace(kiv_ctx* ctx, const char* label, const kiv_stack_frame* frames, int32_t count,
                                const kiv_stack_trace_options* options);
/* One frame row (and its snippet when open); writes the index into *activated when the
 * row is clicked or takes Enter or Space. */
KIV_API void kiv_stack_frame_row(kiv_ctx* ctx, kiv_stack_trace_state* state, const kiv_stack_frame* frame,
                                 int32_t index, const char* lang, int compact, int32_t* activated);

/* ---- Small helpers of the developer panels ---- */

/* A job's or a test's state as one 14 px icon: 0 pending (also any value outside
 * 1..5), 1 running (a spinner), 2 passed, 3 failed, 4 skipped, 5 cancelled; `warn`
 * turns passed and failed into the warning sign. */
KIV_API void kiv_status_icon(kiv_ctx* ctx, int32_t kind, int warn);
KIV_API void kiv_run_status_icon(kiv_ctx* ctx, int32_t kind, int warn);

/* Dragging the label `label_id` left or right changes *value by `step` per pixel (a
 * tenth of it with Shift), once the pointer has moved more than 3 px, rounded to the
 * step and clamped to [min, max]. A step that is not positive and finite changes
 * nothing. */
KIV_API void kiv_prop_label_scrub(kiv_ctx* ctx, uint32_t label_id, float* value, float min, float max, float step);
KIV_API void kiv_prop_label_drag(kiv_ctx* ctx, uint32_t label_id, float* value, float min, float max, float step);

#ifdef __cplusplus
}
#endif

#endif
