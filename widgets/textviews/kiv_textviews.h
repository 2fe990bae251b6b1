/* kiv text engines and code views: the public surface of the text engines (each
 * usable without a context) and of the widgets that show them. Valid C99 and C++. */
#ifndef KIV_TEXTVIEWS_H
#define KIV_TEXTVIEWS_H

#include "kiv.h"
/* The options records of this folder's widgets, generated from the kind table. */
#include "generated/kiv_textviews_options.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Regular-expression engine ---- */

/* Flag bits of kiv_regex_match; other bits are ignored. */
typedef enum kiv_regex_flags {
    KIV_REGEX_IGNORE_CASE = 1, /* ASCII letters match either case */
    KIV_REGEX_MULTILINE = 2,   /* '^' and '$' also match just after and just before a line feed */
    KIV_REGEX_DOTALL = 4       /* '.' also matches a line feed */
} kiv_regex_flags;

/* A match: byte offsets into the text. Index 0 of the group arrays is the whole match;
 * index g (1..9) is group g, -1 and -1 when it took no part. Names are NUL-terminated,
 * empty for unnamed groups; entries above group_count are zero. */
typedef struct kiv_regex_result {
    int32_t start;
    int32_t end;
    int32_t group_count;
    int32_t group_start[10];
    int32_t group_end[10];
    char group_name[10][24];
} kiv_regex_result;

/* Compiles the pattern and finds its first match at or after byte offset `start`
 * (negative counts as 0) in `text`, whose `length` < 0 means NUL-terminated. Returns 1
 * on a match (filling `result` when given), 0 when there is none or pattern or text is
 * null, -1 for an invalid pattern and -2 when the step budget or nesting limit runs
 * out; for -1 and -2 `error` receives a constant English message, otherwise null.
 * Reentrant and allocation-free: everything lives on the calling thread's stack, of
 * which the deepest match the nesting limit allows takes up to about 300 KB (400 KB in
 * 64-bit Windows builds). */
KIV_API int32_t kiv_regex_match(const char* pattern, int32_t flags, const char* text, int32_t length,
                                int32_t start, kiv_regex_result* result, const char** error);

/* ---- Line and word diff ---- */

/* An old and a new text compared line by line, then the changed line pairs word by
 * word. The work of one comparison is bounded: when a bound stops the search early
 * the hunks are still a correct edit script, only not a minimal one, and the run says
 * so through its approximate flag. Every buffer comes from the caller's allocator
 * hooks; a hook returning null fails the run, nothing is aborted. */

/* Line ends. */
enum { KIV_DIFF_EOL_NONE = 0, KIV_DIFF_EOL_LF = 1, KIV_DIFF_EOL_CRLF = 2 };
/* Line flags: one of a changed pair whose bytes are equal (only the ends differ). */
enum { KIV_DIFF_LINE_SAME = 1 };

/* A line of a text: byte offset in the engine's copy, length without its line end. */
typedef struct kiv_diff_line {
    uint32_t offset;
    uint32_t length;
    uint8_t end_kind; /* KIV_DIFF_EOL_* */
    uint8_t flags;    /* KIV_DIFF_LINE_* */
} kiv_diff_line;

/* 0-based line indexes; one of the counts may be 0 (a pure insertion or deletion). */
typedef struct kiv_diff_hunk {
    int32_t old_start;
    int32_t old_count;
    int32_t new_start;
    int32_t new_count;
} kiv_diff_hunk;

/* A run of bytes inside one line, from the line's first byte. */
typedef struct kiv_diff_range {
    int32_t start;
    int32_t length;
} kiv_diff_range;

typedef struct kiv_diff_summary {
    int32_t added_lines;   /* sum of the hunks' new counts */
    int32_t removed_lines; /* sum of their old counts */
    int32_t hunk_count;
    int32_t old_line_count;
    int32_t new_line_count;
    uint8_t approximate;
} kiv_diff_summary;

/* One comparison. Zero it and set the allocator before the first run; each run
 * starts by resetting it; kiv_diff_reset frees everything. */
typedef struct kiv_diff_engine {
    const kiv_allocator* allocator; /* not owned */
    char* old_text;                 /* NUL-terminated copies */
    char* new_text;
    uint64_t old_size; /* bytes, after the cut at 1,073,741,808 */
    uint64_t new_size;
    kiv_diff_line* old_lines;
    kiv_diff_line* new_lines;
    int32_t old_line_count;
    int32_t new_line_count;
    kiv_diff_hunk* hunks;
    int32_t hunk_count;
    int32_t added_lines;
    int32_t removed_lines;
    uint8_t approximate; /* a bound stopped the search, or a text was cut */
    uint8_t failed;      /* the last run ran out of memory */
    uint8_t ignore_eol;
    int32_t* old_first_range; /* per line: index of its first range in the pool, -1 none */
    int32_t* new_first_range;
    uint8_t* old_range_count; /* per line: 0..64 */
    uint8_t* new_range_count;
    kiv_diff_range* range_pool;
    int32_t pool_count;
    int32_t pool_capacity;
    int32_t old_max_columns; /* widest line in columns: tab stops every 4, UTF-8 continuation bytes none */
    int32_t new_max_columns;
    uint8_t* old_line_states; /* per line, kept for the diff view's highlighting */
    uint8_t* new_line_states;
    uint32_t language_hash;
    uint8_t highlighted;
} kiv_diff_engine;

/* Working state of the bounded search. Set the allocator, zero the rest, set the work
 * cap; free the V buffer and the stack through the allocator after the last search.
 * Searches that share one state share its work counter. */
typedef struct kiv_diff_myers_state {
    const kiv_allocator* allocator;
    int32_t* v;
    int32_t v_capacity;
    int32_t* stack; /* four entries a range: old low, old high, new low, new high */
    int32_t stack_count;
    int32_t stack_capacity; /* entries */
    int64_t work;
    int64_t work_cap;
    uint8_t approximate;
} kiv_diff_myers_state;

/* One full comparison into the engine (its previous result is dropped). A null text
 * is empty. With `words` every changed line pair also gets its changed byte ranges.
 * False when an allocation failed: the engine is then empty with `failed` set. */
KIV_API int kiv_diff_lines(kiv_diff_engine* engine, const char* old_text, uint64_t old_length, const char* new_text,
                           uint64_t new_length, int ignore_eol, int words);
/* Frees every buffer and zeroes the engine except its allocator pointer. */
KIV_API void kiv_diff_reset(kiv_diff_engine* engine);
/* Hunks from two per-line change-flag arrays; with null hunks only counts them. */
KIV_API int32_t kiv_diff_build_hunks(const uint8_t* old_flags, int32_t old_count, const uint8_t* new_flags,
                                     int32_t new_count, kiv_diff_hunk* hunks);
/* The bounded search over two id sequences: sets the flag of every changed element
 * to 1 (the flags must be zero on entry). False only when its buffers cannot grow. */
KIV_API int kiv_diff_myers(kiv_diff_myers_state* state, const int32_t* old_ids, int32_t old_count,
                           const int32_t* new_ids, int32_t new_count, uint8_t* old_flags, uint8_t* new_flags);
/* Compares two texts of the given byte lengths; bit 0 of flags ignores line ends.
 * Copies up to max_hunks hunks and fills the summary (either may be null). Returns
 * the total hunk count, or -1 when memory ran out (the summary then stays zero). */
KIV_API int32_t kiv_diff_texts(const char* old_text, uint64_t old_length, const char* new_text, uint64_t new_length,
                               uint32_t flags, kiv_diff_hunk* hunks, int32_t max_hunks, kiv_diff_summary* summary);

/* Cuts a text into word, blank-run and single-byte tokens: fills boundaries[0..T]
 * (513 entries) and returns T; 0 for an empty text, -1 past 512 tokens. */
KIV_API int32_t kiv_diff_tokenize(const char* text, int32_t length, int32_t* boundaries);
/* Changed byte ranges of two short texts, searched in the caller's state (at most
 * 200,000 more units of its work). False when the pair is refused: a text over 2,000
 * bytes or 512 tokens, less than 30 % of the non-blank bytes in common, no memory,
 * or max_ranges below 1. */
KIV_API int kiv_word_diff(kiv_diff_myers_state* state, const char* old_text, int32_t old_length, const char* new_text,
                          int32_t new_length, kiv_diff_range* old_ranges, int32_t* old_count,
                          kiv_diff_range* new_ranges, int32_t* new_count, int32_t max_ranges);
/* The word diff of two strings on its own (a negative length: NUL-terminated; at most
 * 64 ranges a side). 1 with the ranges copied out, 0 when refused. Null arrays and
 * counts are allowed. */
KIV_API int kiv_diff_words(const char* old_text, int32_t old_length, const char* new_text, int32_t new_length,
                           kiv_diff_range* old_ranges, int32_t* old_count, kiv_diff_range* new_ranges,
                           int32_t* new_count, int32_t max_ranges);

/* ---- Syntax highlighting ---- */

/* Token kinds; each has one colour in a kiv_syntax_palette. */
typedef enum kiv_syntax_kind {
    KIV_SYNTAX_PLAIN = 0,        /* blank runs and identifiers no rule takes */
    KIV_SYNTAX_KEYWORD = 1,
    KIV_SYNTAX_TYPE = 2,         /* a listed type word or a capitalised identifier */
    KIV_SYNTAX_STRING = 3,       /* quotes included */
    KIV_SYNTAX_NUMBER = 4,
    KIV_SYNTAX_COMMENT = 5,
    KIV_SYNTAX_FUNCTION = 6,     /* an identifier before "(", or a JSON object key */
    KIV_SYNTAX_PREPROCESSOR = 7, /* "#" and the word after it */
    KIV_SYNTAX_PUNCTUATION = 8,  /* any other single byte */
    KIV_SYNTAX_LITERAL = 9       /* true/false/null words, listed literals, bare JSON words */
} kiv_syntax_kind;

/* A language. Word lists end with a null entry; keywords and types are never null,
 * literals may be. With fold_case the lists hold lower-case words. */
typedef struct kiv_syntax_lang {
    const char* const* keywords;
    const char* const* types;
    const char* line_comment; /* null: none */
    const void* reserved;     /* null */
    uint8_t block_comments;   /* slash-star comments */
    uint8_t preprocessor;     /* "#word" */
    uint8_t backtick_strings;
    uint8_t no_capital_types;
    uint8_t plain;            /* a whole line is one plain span */
    uint8_t fold_case;        /* ASCII case-insensitive word lists */
    const char* const* literals;
} kiv_syntax_lang;

/* Bytes start .. start + length of a line, coloured as kind (kiv_syntax_kind). */
typedef struct kiv_syntax_span {
    int32_t start;
    int32_t length;
    uint8_t kind;
} kiv_syntax_span;

/* One colour per token kind. */
typedef struct kiv_syntax_palette {
    kiv_color colors[10];
} kiv_syntax_palette;

/* The descriptor of a language name (case-sensitive); unknown names and null give a
 * language with no rules but the common ones. "json" is not a descriptor name: the
 * calls that take a name turn it into JSON mode. */
KIV_API void kiv_syntax_lang_init(kiv_syntax_lang* lang, const char* name);
/* Tokenizes one line of `length` bytes (no NUL needed). *state is the block-comment
 * state, 0 or 1, read at the start and left as at the end of the line; a null state
 * counts as 0. Writes up to `capacity` spans in order and returns their count; a full
 * output stops writing, not scanning. Ignores the plain flag. */
KIV_API int32_t kiv_syntax_tokenize(const kiv_syntax_lang* lang, int json, const char* text, int32_t length,
                                    uint8_t* state, kiv_syntax_span* spans, int32_t capacity);
/* kiv_syntax_tokenize honouring the plain flag (one plain span). */
KIV_API int32_t kiv_syntax_lang_spans(const kiv_syntax_lang* lang, int json, const char* text, int32_t length,
                                      uint8_t* state, kiv_syntax_span* spans, int32_t capacity);
/* By language name ("json": JSON mode); at most 256 spans are written. */
KIV_API int32_t kiv_syntax_highlight(const char* name, const char* text, int32_t length, uint8_t* state,
                                     kiv_syntax_span* spans, int32_t capacity);
/* The block-comment state at byte `end` of a line whose bytes from `start` on are
 * entered in `state`, without tokenizing. */
KIV_API int32_t kiv_syntax_comment_state(const kiv_syntax_lang* lang, const char* text, int32_t start, int32_t end,
                                         int32_t state);
/* The colours of the live theme, computed on every call so they follow transitions. */
KIV_API void kiv_syntax_palette_init(kiv_ctx* ctx, kiv_syntax_palette* palette);
/* Draws one line of code in the mono font at top y and returns the x reached; spans
 * starting past max_x are not drawn. A null name draws the text uncoloured (a negative
 * length: up to the NUL); a null palette takes the live theme's. */
KIV_API float kiv_syntax_draw_line(kiv_ctx* ctx, const char* name, const char* text, int32_t length, uint8_t* state,
                                   float x, float y, float size, const kiv_syntax_palette* palette, float max_x);

/* ---- Code block ---- */

/* The code block's draw record, in the frame arena. */
typedef struct kiv_code_block_draw {
    const char* text;         /* arena copy of the code */
    int32_t length;           /* bytes */
    kiv_syntax_lang lang;     /* no rules for "json", which json selects */
    uint8_t json;
    uint8_t line_numbers;
    int32_t highlight_from, highlight_to; /* 1-based lines of the band; from 0: none */
    float font_size;          /* px, text scale applied */
    float line_height;        /* px */
    float gutter;             /* px kept for line numbers, 0 without them */
    float padding;            /* px around the code */
    kiv_syntax_palette palette;
    kiv_color number_color;
    kiv_color band_color;
} kiv_code_block_draw;

/* A read-only, syntax-coloured block of code; a null text shows one empty line. */
KIV_API void kiv_code_block(kiv_ctx* ctx, const char* label, const char* text, const kiv_code_block_options* options);
/* The same, reading left to right inside a right-to-left layout. */
KIV_API void kiv_code_block_ltr(kiv_ctx* ctx, const char* label, const char* text,
                                const kiv_code_block_options* options);

/* ---- Markdown ---- */

/* What a markdown text reports for one frame; the strings live in the frame arena
 * until the next frame begins. */
typedef struct kiv_markdown_result {
    char* clicked;         /* target of the link clicked this frame, else null */
    char* hovered;         /* target of the link under the pointer, else null */
    int32_t task_offset;   /* byte offset of the toggled task box's inner character, else -1 */
    int32_t task_line;     /* its 1-based line, 0 when none */
    uint8_t task_checked;  /* the state the toggled box should take */
    float previous_height; /* the widget item's height last frame, 0 when none */
} kiv_markdown_result;

/* Shows a markdown text as wrapped, styled blocks in the current container; reports the
 * link clicked or hovered and the task box toggled. Null label: "markdown"; null text:
 * empty. */
KIV_API kiv_markdown_result kiv_markdown(kiv_ctx* ctx, const char* label, const char* text,
                                         const kiv_markdown_options* options);
/* Writes a toggled task box's new state into a writable NUL-terminated copy of the
 * text; false, with the buffer unchanged, when no task box is at the offset. */
KIV_API int kiv_markdown_apply_task(char* buffer, const kiv_markdown_result* result);
/* Draw callback of the widget item (data: the float wrap width): asks for another
 * frame when the next one will wrap at another width. */
KIV_API void kiv_md_check_width(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Code editor state ---- */

/* The code editor's persistent block, kept per editor id. Offsets are bytes. */
typedef struct kiv_code_editor_state {
    kiv_edit_state edit;       /* caret, anchor, undo history */
    double scroll_y;           /* pixels */
    float scroll_x;            /* pixels */
    int32_t preferred_column;  /* visual column kept by vertical moves; -1 none */
    int32_t drag_mode;         /* 0 none, 1 characters, 2 words, 3 lines */
    int32_t drag_origin_start; /* range selected by the press that started the drag */
    int32_t drag_origin_end;
    int32_t bar_drag;          /* 0 none, 1 vertical thumb, 2 horizontal thumb */
    float grab_offset;         /* pointer offset inside the dragged thumb */
    float bar_opacity;         /* scroll-bar visibility 0..1 */
    double last_scroll_time;
    int32_t bar_mode;          /* 0 closed, 1 find bar, 2 go-to-line bar */
    char find_text[128];       /* NUL-terminated */
    char goto_text[24];        /* NUL-terminated */
    uint8_t escape;            /* Esc without a selection: no text input until another key */
    uint8_t bar_opened;
    uint8_t select_request;
    uint8_t goto_request;
    uint8_t find_request;
    uint8_t initialised;
    int32_t select_start;
    int32_t select_end;
    int32_t goto_line;         /* 1-based */
    int32_t goto_column;       /* 1-based */
    float focus_amount;        /* 0..1 */
} kiv_code_editor_state;

/* ---- Code editor ---- */

/* A coloured byte range laid over the editor's text; colour is an index 0..6
 * (clamped): the focus colour, then the six series colours. */
typedef struct kiv_code_editor_mark {
    int32_t start;
    int32_t end;
    int32_t color;
} kiv_code_editor_mark;

/* One editor call's outcome. Offsets are bytes; line and column count from 1. */
typedef struct kiv_code_editor_result {
    uint8_t changed;  /* the text changed this frame */
    uint8_t overflow; /* an edit was refused for lack of capacity */
    uint8_t focused;  /* the editor or one of its bar inputs has keyboard focus */
    int32_t caret;
    int32_t anchor;
    int32_t line;
    int32_t column; /* visual: tabs run to tab stops */
    int32_t line_count;
    int32_t length;
    int32_t bracket;       /* the bracket next to the caret, -1 none */
    int32_t bracket_match; /* its partner, -1 none */
    int32_t match_count;   /* find bar: matches in the text, 0 while closed or empty */
    int32_t match_index;   /* 1-based index of the selected match, 0 none */
} kiv_code_editor_result;

/* A code editor over the caller's NUL-terminated buffer of `capacity` bytes (a null
 * buffer or capacity 0: a one-byte empty text every insertion overflows). */
KIV_API kiv_code_editor_result kiv_code_editor(kiv_ctx* ctx, const char* label, char* buffer, uint64_t capacity,
                                               const kiv_code_editor_options* options);
/* The same, laid out left to right unless the caller set a direction. */
KIV_API kiv_code_editor_result kiv_code_editor_ltr(kiv_ctx* ctx, const char* label, char* buffer, uint64_t capacity,
                                                   const kiv_code_editor_options* options);
/* Requests served at the labelled editor's next call (same id scope as the call);
 * each returns the editor's state block. Caret to a 1-based line and visual column: */
KIV_API kiv_code_editor_state* kiv_code_editor_goto(kiv_ctx* ctx, const char* label, int32_t line, int32_t column);
/* Selection anchor = start, caret = end: */
KIV_API kiv_code_editor_state* kiv_code_editor_select(kiv_ctx* ctx, const char* label, int32_t start, int32_t end);
/* Opens the find bar with the text (up to 127 bytes) and searches forward from the
 * selection start; null closes the bar. */
KIV_API kiv_code_editor_state* kiv_code_editor_find(kiv_ctx* ctx, const char* label, const char* text);

/* ---- Regex tester ---- */

/* One match of the tester: index 0 the whole match, g (1..9) group g, -1 and -1 for a
 * group that took no part and for groups beyond the pattern's count. */
typedef struct kiv_regex_tester_match {
    int32_t start;
    int32_t end;
    int32_t group_start[10];
    int32_t group_end[10];
} kiv_regex_tester_match;

/* The tester's block, kept at its id ^ 0x2E6E; the arrays come from the context's
 * allocator and are freed when the block is evicted. */
typedef struct kiv_regex_tester_state {
    uint8_t valid;        /* the fields below describe `key` */
    int32_t own_flags;    /* KIV_REGEX_* bits when the options give no flags pointer */
    uint32_t key;         /* hash of the flags, the pattern and the text */
    int32_t status;       /* 0 pattern empty, 1 searched, or the engine's -1 or -2 */
    const char* message;  /* the engine's message while status is negative */
    int32_t group_count;
    char group_names[10][24];
    kiv_regex_tester_match* matches; /* in text order */
    int32_t match_count, match_capacity;
    kiv_code_editor_mark* marks; /* painted ranges, sorted by start, then kind */
    int32_t mark_count, mark_capacity;
    uint8_t truncated;    /* the search stopped at 2,000 matches */
} kiv_regex_tester_state;

typedef struct kiv_regex_tester_result {
    uint8_t ok;           /* pattern valid or empty; 0 also when nothing was drawn */
    int32_t count;        /* matches found, at most 2,000 */
    const char* error;    /* the engine's message when the pattern failed, else null */
} kiv_regex_tester_result;

/* A pattern field with i/m/s toggles over a code editor of sample text whose matches
 * and groups are painted, a verdict and the first six matches. Both buffers are the
 * caller's NUL-terminated texts, edited in place; a null buffer or a capacity of 0
 * draws nothing. */
KIV_API kiv_regex_tester_result kiv_regex_tester(kiv_ctx* ctx, const char* label, char* pattern,
                                                 int32_t pattern_capacity, char* text, int32_t text_capacity,
                                                 const kiv_regex_tester_options* options);

/* ---- Line buffer ---- */

/* A terminal's scrollback: a ring of lines over two arrays the caller owns, fed with
 * raw program output. Control characters and the common escape sequences are
 * interpreted; colour sequences stay inside the line text (they count no columns) for
 * the drawing code. It never allocates: when the bytes or the line table run out, the
 * oldest lines are forgotten. */

/* One line: its bytes in the byte array and its display columns (bytes that are not
 * UTF-8 continuation bytes; kept sequences count 0). */
typedef struct kiv_line_buffer_line {
    uint32_t offset;
    uint32_t length;
    uint32_t columns;
} kiv_line_buffer_line;

typedef struct kiv_line_buffer {
    char* bytes;                 /* the caller's byte array */
    uint32_t byte_capacity;      /* its size, at most 2,147,483,647 */
    kiv_line_buffer_line* lines; /* the caller's line table */
    int32_t line_capacity;       /* 0: disabled, every call does nothing */
    int32_t start;               /* ring index of the oldest line */
    int32_t count;               /* lines held, at least 1 while enabled; the last is the current line */
    int32_t write_offset;        /* where the next bytes go: the end of the current line */
    /* Line feeds and clears since init, from 1: the newest line is number
     * generation - 1, the oldest generation - count. */
    uint64_t generation;
    uint8_t escape_state;    /* 0 text, 1 after ESC, 2 in ESC [, 3 in ESC ], 4 ESC inside ESC ] */
    uint8_t sequence_length; /* bytes of `sequence` */
    char sequence[30];       /* the control sequence so far, ESC included */
    uint8_t overwrite;       /* a carriage return came: the next text replaces the line */
} kiv_line_buffer;

/* Takes the arrays and empties the buffer (one empty line, generation 1); with a null
 * array, fewer than 2 lines or fewer than 64 bytes the buffer is disabled instead.
 * Returns the buffer (null for a null buffer). */
KIV_API kiv_line_buffer* kiv_line_buffer_init(kiv_line_buffer* buffer, char* bytes, uint32_t byte_capacity,
                                              kiv_line_buffer_line* lines, int32_t line_capacity);
/* Empties an enabled buffer; the generation counts on. */
KIV_API void kiv_line_buffer_clear(kiv_line_buffer* buffer);
/* Interprets program output; `length` < 0: up to the NUL. */
KIV_API void kiv_line_buffer_append(kiv_line_buffer* buffer, const char* text, int32_t length);
/* Formats (C printf rules, at most 2,047 bytes) and interprets the result. */
KIV_API void kiv_line_buffer_printf(kiv_line_buffer* buffer, const char* format, ...);
/* The interpreter behind append: control bytes, escape sequences and text runs. A
 * sequence or a carriage return left pending carries over to the next call. */
KIV_API void kiv_line_buffer_write(kiv_line_buffer* buffer, const char* text, int32_t length);
/* Adds bytes showing `columns` columns to the current line as they are; a piece that
 * does not fit the byte array next to the current line is dropped. */
KIV_API void kiv_line_buffer_push(kiv_line_buffer* buffer, const char* bytes, int32_t length, int32_t columns);

/* ---- Terminal ---- */

/* What a terminal did this frame. */
typedef struct kiv_terminal_result {
    char* submitted;     /* frame-arena copy of the line entered this frame (maybe empty); null when none */
    uint8_t interrupted; /* Ctrl+C with nothing selected */
} kiv_terminal_result;

/* The scrollback's draw record, in the frame arena. Lines are the buffer's absolute
 * line numbers; the selection runs from its start to before its end column. */
typedef struct kiv_terminal_draw_record {
    const kiv_line_buffer* buffer; /* null when absent or disabled */
    double scroll;                 /* display rows from the top */
    int32_t columns;               /* per row */
    float cell_width, line_height, text_size;
    uint8_t selection;
    uint64_t selection_start_line;
    uint32_t selection_start_column;
    uint64_t selection_end_line;
    uint32_t selection_end_column;
    kiv_color text_color, selection_color, scroll_bar_color;
    float scroll_bar_visibility;
    double total_rows;
    int32_t wheel_id;
} kiv_terminal_draw_record;

/* A coloured, wrapping scrollback of the buffer (null or disabled: empty) with mouse
 * selection, Ctrl+C and Ctrl+L, and below it a prompt with a one-line input that keeps
 * a history (Up and Down). It runs nothing: the host feeds the buffer and reacts to
 * the submitted lines. The label defaults to "terminal"; options may be null. */
KIV_API kiv_terminal_result kiv_terminal(kiv_ctx* ctx, const char* label, kiv_line_buffer* buffer,
                                         const kiv_terminal_options* options);
/* Draw callback of the scrollback; data is a kiv_terminal_draw_record. */
KIV_API void kiv_terminal_scrollback_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Format bar ---- */

/* The caller's formatting record that the bar edits. */
typedef struct kiv_format_state {
    int32_t color;     /* tone of the text colour, KIV_TONE_NEUTRAL..KIV_TONE_ACCENT; 0 shows as the foreground */
    uint8_t bold;
    uint8_t underline;
    uint8_t link;      /* shown as selected; the bar never changes it */
    int32_t style;     /* index into the style list; outside it reads 0 */
    float size;        /* shown as a figure; set from the chosen style */
    int32_t align;     /* 0 left, 1 centre, 2 right, 3 justify */
    int32_t list;      /* 0 none, 1 bulleted, 2 numbered, 3 checklist */
} kiv_format_state;

/* One entry of the style menu. */
typedef struct kiv_format_style {
    const char* label;
    float size;         /* written into the state when chosen */
    float preview_size; /* text size of the menu row; 0 or less: the body size */
    int32_t font;       /* font role of the menu row */
} kiv_format_style;

/* Result bits of kiv_format_bar. */
enum {
    KIV_FORMAT_CHANGED = 1, /* colour, bold, underline, style and size, alignment or list */
    KIV_FORMAT_LINK = 2,    /* the link button was clicked */
    KIV_FORMAT_DELETE = 4,  /* deletion was confirmed */
    KIV_FORMAT_MORE = 8     /* "More" was clicked */
};

/* Draw record of kiv_align_glyph_draw: a glyph of a 24-unit design scaled to `size` and
 * centred on the target item; kinds 0..3 the alignments left, centre, right and
 * justify, 4 four corner brackets. The colour may be a palette token. */
typedef struct kiv_align_glyph {
    int32_t target; /* item index */
    int32_t kind;
    float size;
    kiv_color color;
} kiv_align_glyph;

/* A floating text-formatting toolbar over the caller's state: colour, bold, underline,
 * link, a size figure with a style menu, alignment, list type, delete with a
 * confirmation bubble and "More"; tools that do not fit move into "More tools".
 * Returns KIV_FORMAT_* bits; 0 and nothing drawn for a null state. */
KIV_API int32_t kiv_format_bar(kiv_ctx* ctx, const char* label, kiv_format_state* state,
                               const kiv_format_bar_options* options);
/* The toggling rule of a popup's trigger given by its anchor id: a click toggles it,
 * but with visible focus on the anchor Enter or Space only open it and Down opens a
 * closed one; the presses that opened it are taken. True when it opened this frame. */
KIV_API int kiv_popup_trigger(kiv_ctx* ctx, uint32_t popup, uint32_t anchor, int clicked);
/* The button body of the bar's colour and style triggers, left open as the parent of
 * the caller's content (close it with kiv_item_parent_pop); its item index. `open`
 * shows the pressed look; *clicked (may be null) receives the click. */
KIV_API int32_t kiv_format_bar_trigger(kiv_ctx* ctx, uint32_t id, int open, float height, float pad_left,
                                       float pad_right, int* clicked);
/* Draw callbacks: the alignment glyphs (data: kiv_align_glyph), and the ring of a colour
 * swatch (data: a uint8_t, non-zero while the focus is visible). */
KIV_API void kiv_align_glyph_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
#define kiv_format_swatch_draw kiv_align_glyph_draw
KIV_API void kiv_swatch_ring_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Strict JSON ---- */

/* Checks a text against the JSON grammar and records every value as a node in a
 * caller's array, as byte spans into the text: no allocation, no copying, no
 * decoding. The first error stops the parse and keeps its message and byte offset. */

enum {
    KIV_JSON_NULL = 0,
    KIV_JSON_BOOL = 1,
    KIV_JSON_NUMBER = 2,
    KIV_JSON_STRING = 3,
    KIV_JSON_ARRAY = 4,
    KIV_JSON_OBJECT = 5
};

/* One value; node 0 is the top-level value and children follow their parent in
 * text order. Links are node indexes, -1 for none. */
typedef struct kiv_json_node {
    uint8_t kind;       /* KIV_JSON_* */
    int32_t key_start;  /* a member's key between its quotes, raw; */
    int32_t key_length; /* -1 (start 0) for the top-level value and array elements */
    int32_t value_start; /* a string with its quotes, a container with its brackets */
    int32_t value_length;
    int32_t parent;
    int32_t first_child;
    int32_t next_sibling;
    int32_t child_count;
    int32_t depth; /* 0 for the top-level value; values nest down to 64 */
} kiv_json_node;

typedef struct kiv_json_parser {
    const char* text; /* not owned */
    int32_t size;
    int32_t position; /* next byte to read */
    kiv_json_node* nodes; /* not owned */
    int32_t node_count;
    int32_t node_capacity;
    const char* message; /* static text, null while there is no error */
    int32_t error_offset;
} kiv_json_parser;

/* Parses a whole document into the nodes: the top-level value, then only white space.
 * Sets up the parser first. False with its message and offset on the first error. */
KIV_API int kiv_json_parse_document(kiv_json_parser* parser, const char* text, int32_t size, kiv_json_node* nodes,
                                    int32_t capacity);
/* One value at the position after white space, appended with everything inside it;
 * leaves the position after it. Its node index, or -1 on an error. */
KIV_API int32_t kiv_json_parse_value(kiv_json_parser* parser, int32_t parent, int32_t depth, int32_t key_start,
                                     int32_t key_length);
/* A string at the position: the bytes between its quotes. */
KIV_API int kiv_json_parse_string(kiv_json_parser* parser, int32_t* start, int32_t* length);
/* A number at the position. */
KIV_API int kiv_json_parse_number(kiv_json_parser* parser);

/* ---- Diff view ---- */

/* Modes of the diff view. */
enum { KIV_DIFF_SPLIT = 0, KIV_DIFF_INLINE = 1 };

/* Kinds of display rows. */
enum {
    KIV_DIFF_ROW_CONTEXT = 0, /* an unchanged line */
    KIV_DIFF_ROW_REMOVED = 1,
    KIV_DIFF_ROW_ADDED = 2,
    KIV_DIFF_ROW_CHANGED = 3, /* side by side only: an old and a new line on one row */
    KIV_DIFF_ROW_FOLD = 4
};

/* A display row. Lines are 0-based, -1 none; hunk -1 outside hunks; hidden lines: the
 * lines a fold row stands for, else 0. */
typedef struct kiv_diff_row {
    int32_t kind;
    int32_t old_line;
    int32_t new_line;
    int32_t hunk;
    int32_t hidden_lines;
} kiv_diff_row;

typedef struct kiv_diff_view_result {
    int32_t added_lines;
    int32_t removed_lines;
    int32_t hunk_count;
    int32_t current_hunk;    /* -1 none */
    uint8_t current_changed; /* differs from the one the frame began with */
    uint8_t inline_rows;     /* rows are not side by side */
    int32_t fold_count;      /* folded rows */
    int32_t folded_lines;    /* lines hidden by them */
    uint8_t recomputed;      /* the texts were compared again in this frame */
    uint8_t approximate;     /* a bound stopped the search, or a text was cut */
} kiv_diff_view_result;

/* The difference of two NUL-terminated texts (null is empty) as scrolling rows, side
 * by side or inline, with folds, hunk keys and word highlights. The comparison is
 * cached per id and run again only when a text or the end-of-line option changes. */
KIV_API kiv_diff_view_result kiv_diff_view(kiv_ctx* ctx, const char* label, const char* old_text,
                                           const char* new_text, const kiv_diff_view_options* options);
/* The display rows of the view with that id: their count (0 when none are built);
 * with an array, first >= 0 and count > 0, copies rows first.. up to count of them. */
KIV_API int32_t kiv_diff_view_rows(kiv_ctx* ctx, const char* label, kiv_diff_row* rows, int32_t first,
                                   int32_t count);

/* ---- JSON view ---- */

/* A JSON text as a foldable tree: one row per value, a click selects a row and flips a
 * container open or shut; invalid JSON shows one error row with the line and column.
 * True when the text is valid JSON. A null text is empty. */
KIV_API int kiv_json_view(kiv_ctx* ctx, const char* label, const char* text, const kiv_json_view_options* options);
/* The selected node's path (a.b[2], ["a key"]) and its value text (strings decoded,
 * anything else its raw bytes) as of the widget's last call in the same id scope;
 * null when nothing is selected or the text was invalid. */
KIV_API const char* kiv_json_view_selected_path(kiv_ctx* ctx, const char* label);
KIV_API const char* kiv_json_view_selected_value(kiv_ctx* ctx, const char* label);

#ifdef __cplusplus
}
#endif

#endif
