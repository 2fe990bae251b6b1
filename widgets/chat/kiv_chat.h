/* kiv chat, AI and voice: the public surface of the chat, assistant, presence and
 * voice widgets. Valid C99 and C++. */
#ifndef KIV_CHAT_H
#define KIV_CHAT_H

#include "kiv.h"
/* The options records of this folder's widgets, generated from the kind table. */
#include "generated/kiv_chat_options.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Shimmer and gradient text -------------------------------------------------- */

/* The glyph-colour records of the two text effects, in the frame arena. */
typedef struct kiv_shimmer_glyph_data {
    int32_t item;        /* index of the text item */
    float phase;         /* 0..1 of one sweep */
    kiv_color highlight; /* the band's colour at its centre */
    float band;          /* px: the band's width */
} kiv_shimmer_glyph_data;

typedef struct kiv_gradient_glyph_data {
    int32_t item; /* index of the text item */
    kiv_color from, to;
    float phase;  /* 0..1: the drift of the pattern */
} kiv_gradient_glyph_data;

/* A text swept by a soft highlight band (speed: sweeps a second, 0.6 when 0); with
 * animations off it stands still, a little lighter toward the foreground. */
KIV_API void kiv_shimmer_text(kiv_ctx* ctx, const char* text, const kiv_text_effect_options* options);
/* A text coloured from -> to -> from across its width, drifting when animate is set. */
KIV_API void kiv_gradient_text(kiv_ctx* ctx, const char* text, const kiv_gradient_text_options* options);
/* The glyph-colour hooks of the two (data: the records above). */
KIV_API kiv_color kiv_shimmer_glyph(kiv_ctx* ctx, void* data, int32_t byte_index, float glyph_x, float line_y,
                                    float* y_offset, kiv_color color);
KIV_API kiv_color kiv_gradient_glyph(kiv_ctx* ctx, void* data, int32_t byte_index, float glyph_x, float line_y,
                                     float* y_offset, kiv_color color);

/* ---- Typewriter and text reveal ------------------------------------------------------ */

/* A typewriter's state, at its label's id. */
typedef struct kiv_typewriter_state {
    float carry;        /* characters owed, fraction of one */
    int32_t shown;      /* bytes revealed */
    int32_t length;     /* bytes of the text last seen */
    uint32_t text_hash; /* hash of the text last seen */
    double started;     /* context time of the last restart */
    uint8_t ready;
} kiv_typewriter_state;

/* The glyph hook's record of one typewriter, in the frame arena. */
typedef struct kiv_typewriter_glyph_data {
    int32_t shown;
    uint8_t caret;         /* a caret is wanted */
    float size;            /* px: the item's font size */
    int32_t font;          /* the item's font */
    kiv_color caret_color;
    uint8_t caret_drawn;   /* set by the first hidden glyph this frame */
    int32_t length;
} kiv_typewriter_glyph_data;

typedef struct kiv_text_reveal_state {
    uint32_t text_hash;
    uint8_t ready;
    double started;
} kiv_text_reveal_state;

/* The glyph hook's record of one reveal, in the frame arena. */
typedef struct kiv_text_reveal_glyph_data {
    const uint16_t* words; /* the word number of every byte of the text */
    int32_t count;         /* bytes */
    float elapsed;         /* seconds since the reveal began, after its delay */
    float stagger;         /* seconds between words */
    float fade;            /* seconds a word takes to come in (0.55) */
} kiv_text_reveal_glyph_data;

/* Types the text out character by character (speed: characters a second, 45 when 0),
 * faster when far behind; a text that only grows at its end goes on typing where it
 * was. 1 once the whole text is shown. */
KIV_API int kiv_typewriter(kiv_ctx* ctx, const char* label, const char* text, const kiv_text_effect_options* options);
/* Fades the text in word by word, each word rising 7 px (speed: words a second). */
KIV_API void kiv_text_reveal(kiv_ctx* ctx, const char* label, const char* text, const kiv_text_effect_options* options);
KIV_API kiv_color kiv_typewriter_glyph(kiv_ctx* ctx, void* data, int32_t byte_index, float glyph_x, float line_y,
                                       float* y_offset, kiv_color color);
KIV_API kiv_color kiv_text_reveal_glyph(kiv_ctx* ctx, void* data, int32_t byte_index, float glyph_x, float line_y,
                                        float* y_offset, kiv_color color);

/* ---- Word rotate and number roll ----------------------------------------------------- */

typedef struct kiv_word_rotate_state {
    int32_t current;    /* index of the shown word */
    int32_t previous;   /* index of the outgoing word, -1 none */
    double switched;    /* context time of the last switch */
    kiv_spring width;   /* px */
    kiv_spring progress; /* 0 at a switch, settling at 1 */
    uint8_t ready;
} kiv_word_rotate_state;

/* The draw record of one word slot, in the frame arena. */
typedef struct kiv_word_rotate_data {
    const char* current;
    const char* previous; /* null when none */
    float progress;
    int32_t font;
    float size;
    kiv_color color;
    float height; /* px: the slot */
} kiv_word_rotate_data;

/* Columns of a number roll, numbered from the right. */
#define KIV_NUMBER_ROLL_COLUMNS 24

typedef struct kiv_number_roll_state {
    char last[96];   /* the text last seen */
    char prefix[24];
    char suffix[24];
    char from[KIV_NUMBER_ROLL_COLUMNS][5]; /* one UTF-8 character each, NUL-terminated */
    char to[KIV_NUMBER_ROLL_COLUMNS][5];
    kiv_spring roll[KIV_NUMBER_ROLL_COLUMNS]; /* 0 -> 1 */
    double start[KIV_NUMBER_ROLL_COLUMNS];    /* context time the column's roll begins */
    int32_t columns;
    int32_t direction; /* +1 the value grew, -1 it shrank */
    kiv_spring width;  /* px */
    uint8_t ready;
} kiv_number_roll_state;

/* The draw record of one number roll, in the frame arena. */
typedef struct kiv_number_roll_data {
    kiv_number_roll_state state;
    int32_t font;
    float size;
    kiv_color color;
    float line_height; /* px: 1.3 x size */
} kiv_number_roll_data;

/* Cycles through the words, one every interval seconds (2.4 when 0 or less), the old
 * word sliding up and out as the new one rises in; the slot's width springs. */
KIV_API void kiv_word_rotate(kiv_ctx* ctx, const char* label, const char* const* words, int32_t count,
                             float interval, const kiv_text_effect_options* options);
/* A text holding a number whose changed characters roll like an odometer: up when the
 * value grew, down when it shrank, from the most significant changed column on. */
KIV_API void kiv_number_roll(kiv_ctx* ctx, const char* label, const char* text, const kiv_text_effect_options* options);
KIV_API void kiv_word_rotate_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
KIV_API void kiv_number_roll_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Counter and ticker ---------------------------------------------------------------- */

/* Digit wheels of a counter; digits further left share the last. */
#define KIV_COUNTER_WHEELS 24

typedef struct kiv_counter_state {
    kiv_spring wheels[KIV_COUNTER_WHEELS]; /* digit steps; the digit is the position mod 10 */
    uint8_t ready;
} kiv_counter_state;

/* The draw record of one digit, in the frame arena. */
typedef struct kiv_counter_digit {
    float position; /* the wheel's */
    float size;
    float height;   /* px: the slot */
    int32_t font;
    kiv_color color;
} kiv_counter_digit;

/* One entry of a ticker (the caller's array). */
typedef struct kiv_ticker_item {
    const char* label; /* null: empty */
    const char* value; /* null: not shown */
    float change;      /* percent; 0: not shown */
    uint8_t invert;    /* a fall is good news */
} kiv_ticker_item;

typedef struct kiv_ticker_state {
    float offset; /* px scrolled */
    float loop;   /* px: one copy of the entries, as laid out last frame */
} kiv_ticker_state;

/* The band's fade record, in the frame arena. */
typedef struct kiv_ticker_fade {
    kiv_color color; /* the background */
    float width;     /* px at each end */
} kiv_ticker_fade;

/* The value through the format, each digit on a wheel that springs the short way to it. */
KIV_API void kiv_counter(kiv_ctx* ctx, const char* label, double value, const kiv_counter_options* options);
/* The same, its digits kept in reading order inside right-to-left layouts. */
KIV_API void kiv_counter_ltr(kiv_ctx* ctx, const char* label, double value, const kiv_counter_options* options);
KIV_API void kiv_counter_digit_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* A band of entries scrolling sideways without end, paused under the pointer. */
KIV_API void kiv_ticker(kiv_ctx* ctx, const char* label, const kiv_ticker_item* items, int32_t count,
                        const kiv_ticker_options* options);
/* One copy of the entries, a row under `id` (0: anonymous). */
KIV_API void kiv_ticker_copy(kiv_ctx* ctx, uint32_t id, const kiv_ticker_item* items, int32_t count);
KIV_API void kiv_ticker_fade_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Task status icon ----------------------------------------------------------------- */

/* What an agent's task is doing; done and skipped count as finished. */
typedef enum kiv_task_status {
    KIV_TASK_PENDING = 0,
    KIV_TASK_RUNNING = 1,
    KIV_TASK_DONE = 2,
    KIV_TASK_FAILED = 3,
    KIV_TASK_SKIPPED = 4
} kiv_task_status;

/* The draw record of one task icon, in the frame arena. */
typedef struct kiv_task_icon_data {
    int32_t status;
    float phase;           /* seconds: the spin of a running icon, 0 otherwise */
    kiv_color color;       /* main colour */
    kiv_color ring_color;  /* border_strong */
} kiv_task_icon_data;

/* A size x size item, centred across its parent, drawing the status's icon; any other
 * status keeps the square empty. Returns the item's index. */
KIV_API int32_t kiv_task_icon(kiv_ctx* ctx, int32_t status, float size);
KIV_API void kiv_task_icon_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Disclosures: reasoning block and tool call ---------------------------------------- */

/* The per-id state of a collapsible header. */
typedef struct kiv_disclosure_state {
    kiv_spring spring;     /* 0 closed .. 1 open */
    float hover;           /* 0..1 */
    float body_height;     /* px: the body's natural height when last laid out, 0 unknown */
    uint8_t initialised;
    uint8_t open;          /* the open state the block moves toward */
    uint8_t last_thinking; /* the thinking flag of the previous call (reasoning only) */
    uint8_t user_toggled;  /* set by the first click; never cleared */
} kiv_disclosure_state;

/* One reasoning block whose body is being built, in the frame arena. */
typedef struct kiv_reasoning_frame {
    int32_t id;
    uint8_t open;
    struct kiv_reasoning_frame* enclosing;
} kiv_reasoning_frame;

/* The animated body under a collapsible header: false, pushing nothing, when fully
 * closed; otherwise the clip box and the content column (under id ^ 0xf01d) are open
 * as parents, and, when open is 0, a disabled level that makes the closing body inert.
 * The caller pops them all. */
KIV_API int kiv_disclosure_body_begin(kiv_ctx* ctx, uint32_t id, kiv_disclosure_state* state, int open, float indent);

/* A collapsible block of the assistant's thoughts, opened while thinking until the
 * user clicks its header. True when the body must be built; then call
 * kiv_reasoning_end after it. */
KIV_API int kiv_reasoning_begin(kiv_ctx* ctx, const char* label, const kiv_reasoning_options* options);
/* Closes the innermost open reasoning block; with none open it does nothing. */
KIV_API void kiv_reasoning_end(kiv_ctx* ctx);
/* Draw callback of the reasoning body's left rule; data = kiv_color. */
KIV_API void kiv_reasoning_rule_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Tool call ---------------------------------------------------------------------------- */

/* One call an agent made to a tool; with an input or output payload the header opens
 * a body that shows them. The card becomes the last widget. */
KIV_API void kiv_tool_call(kiv_ctx* ctx, const char* label, const char* name, const kiv_tool_call_options* options);
/* A caption and a read-only code block of the text (JSON when it starts with '{' or
 * '['), left to right in any layout; name is the block's id label. */
KIV_API void kiv_tool_call_payload(kiv_ctx* ctx, const char* caption, const char* text, const char* name);

/* ---- Chat message and divider ------------------------------------------------------------ */

/* A message's state, under an id made of its text and its place among its siblings. */
typedef struct kiv_chat_message_state {
    float fade;    /* 0..1: how far it has appeared */
    float started; /* 1 once used */
} kiv_chat_message_state;

/* One message of a transcript: avatar column, header, bubble and status line. */
KIV_API void kiv_chat_message(kiv_ctx* ctx, const char* text, const kiv_chat_message_options* options);
/* A centred caption between two hairlines. */
KIV_API void kiv_chat_divider(kiv_ctx* ctx, const char* label);

/* ---- Loader ------------------------------------------------------------------------------ */

/* The loader's five styles. */
typedef enum kiv_loader_style {
    KIV_LOADER_DOTS = 0,
    KIV_LOADER_BARS = 1,
    KIV_LOADER_PULSE = 2,
    KIV_LOADER_ORBIT = 3,
    KIV_LOADER_GRID = 4
} kiv_loader_style;

/* The draw record of one loader, in the frame arena. */
typedef struct kiv_loader_data {
    int32_t style;
    float t;         /* seconds: the context's clock modulo 1000 */
    kiv_color color; /* resolved */
} kiv_loader_data;

/* A size x size activity indicator (dots: size x size/2; size 24 when 0), painted from
 * the clock; it asks for frames even with animations off. Other styles draw nothing. */
KIV_API void kiv_loader(kiv_ctx* ctx, const kiv_loader_options* options);
KIV_API void kiv_loader_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Image compare ---------------------------------------------------------------------- */

/* The draw record of an image compare, in the frame arena. */
typedef struct kiv_image_compare_data {
    uint64_t before, after; /* texture ids, 0 not drawn */
    float split;            /* 0..1 of the width */
    float hover;            /* 0..1 */
    float aspect;           /* width / height of the images; 0 or less: stretched */
    const char* before_label;
    const char* after_label;
    kiv_color handle_color, divider_color, label_background, label_color;
    float focus; /* strength of the focus ring drawn over the comparison, 0 none */
} kiv_image_compare_data;

/* Two images wiped by a divider at *split (0..1), dragged or moved by the arrow keys;
 * true when the split changed in this call. A null split draws the divider at the
 * middle and reports nothing. */
KIV_API int kiv_image_compare(kiv_ctx* ctx, const char* label, uint64_t before, uint64_t after, float* split,
                              const kiv_image_compare_options* options);
KIV_API void kiv_image_compare_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* A 22-px label pill at (x, y): x is its left edge, or its right edge when right_edge. */
KIV_API void kiv_image_compare_label(kiv_ctx* ctx, float x, float y, const char* text, int right_edge,
                                     kiv_color background, kiv_color color);

/* ---- Agent plan and agent status ------------------------------------------------------- */

/* One step of an agent's plan, read only. */
typedef struct kiv_plan_step {
    const char* title;
    const char* detail; /* second line; null: none */
    int32_t status;     /* kiv_task_status */
} kiv_plan_step;

/* The draw record of the plan's connecting line, in the frame arena: from the first
 * step's icon centre to the last's, in the progress colour down to the last step that
 * is running, done or skipped (progress_y 0: none). */
typedef struct kiv_agent_plan_line {
    float top, bottom;      /* y of the first and last icon centres */
    float left_x, right_x;  /* the icon column's centre in left-to-right and right-to-left rows */
    kiv_color progress_color, line_color;
    float progress_y;
} kiv_agent_plan_line;

/* A card titled "Plan" (or options->title) with a "%d of %d" counter, an eased progress
 * bar and the steps; the index of the step clicked this frame, or -1. A null steps
 * array reads as no steps. */
KIV_API int32_t kiv_agent_plan(kiv_ctx* ctx, const char* label, const kiv_plan_step* steps, int32_t count,
                               const kiv_agent_plan_options* options);
KIV_API void kiv_agent_plan_line_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* A pill with a loader (running) or a status icon, the text, and the elapsed time. */
KIV_API void kiv_agent_status(kiv_ctx* ctx, const char* text, const kiv_agent_status_options* options);
/* ---- Response actions and model picker ----------------------------------------------- */

/* The row of icon buttons under an answer, in an id scope of the label. Result bits: 1
 * copy, 2 regenerate, 4 good, 8 bad, 16 share. The thumbs keep *rating (1 good, -1 bad,
 * 0 none) in step: a click on the selected thumb clears it. */
KIV_API uint32_t kiv_response_actions(kiv_ctx* ctx, const char* label, const kiv_response_actions_options* options);

/* One model the picker offers; every field may be null. */
typedef struct kiv_model_info {
    const char* name;        /* null: "Model" on the trigger, empty in the list */
    const char* description; /* second line in the list */
    const char* badge;       /* after the name in the list */
    const char* icon;        /* icon-font text before the name */
} kiv_model_info;

/* A compact trigger showing the selected model that opens the list of models (300 px
 * wide, above the trigger by default). *selected (may be null) is normalised to
 * 0..count-1 (0 when outside) and written back every frame. True when the user chose
 * a different model this frame. */
KIV_API int kiv_model_picker(kiv_ctx* ctx, const char* label, const kiv_model_info* models, int32_t count,
                             int32_t* selected, const kiv_model_picker_options* options);

/* ---- Voice wave and voice note ------------------------------------------------------- */

/* Who spoke a level of a voice wave. */
typedef enum kiv_voice_speaker { KIV_VOICE_YOU = 0, KIV_VOICE_REPLY = 1 } kiv_voice_speaker;

/* The draw record of one voice wave, in the frame arena. */
typedef struct kiv_voice_wave_draw_data {
    const float* levels;  /* frame copy: all of them for a whole or seekable clip, else the newest 2048 */
    const uint8_t* marks; /* frame copy of the same range, or null */
    int32_t level_count;
    float pitch;          /* px: column spacing and dot grid step */
    uint8_t whole;        /* the levels spread over the width (clip or seekable) */
    uint8_t seekable;
    uint8_t show_position;
    float position;       /* 0..1 */
    float hover_x;        /* px, -1 none */
    kiv_color you, reply, played, unplayed, idle, line;
} kiv_voice_wave_draw_data;

/* Audio levels 0..1 as a dot matrix: the newest levels scrolling in from the right, or
 * (clip) all of them spread over the width; with a position the wave is seekable by
 * click, drag, arrows, Home and End. Null levels or a negative count draw the idle
 * wave. True when *position changed. */
KIV_API int kiv_voice_wave(kiv_ctx* ctx, const char* label, const float* levels, int32_t count,
                           const kiv_voice_wave_options* options);
/* Draw callback of the wave; data = kiv_voice_wave_draw_data. */
KIV_API void kiv_voice_wave_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* A recorded clip, read and written by the voice note. */
typedef struct kiv_voice_clip {
    const float* levels; /* 0..1 over the whole clip */
    int32_t level_count;
    float position;      /* seconds; written when the user seeks */
    float duration;      /* seconds; negative counts as 0 */
    float speed;         /* written by the speed chip: 1, 1.5 or 2 */
    uint8_t playing;     /* flipped by the play button */
} kiv_voice_clip;

/* A chat bubble of a voice message: play button, seekable wave, "m:ss / m:ss" and the
 * speed chip. Result: 1 playing flipped, 8 position written, 16 speed written; 0 and
 * nothing built for a null clip. */
KIV_API uint32_t kiv_voice_note(kiv_ctx* ctx, const char* label, kiv_voice_clip* clip,
                                const kiv_voice_note_options* options);

/* ---- Citations --------------------------------------------------------------------------- */

/* A web source an answer cites (caller-owned, read only; every field optional). */
typedef struct kiv_citation_source {
    const char* title;
    const char* url;
    const char* snippet; /* the quoted passage of the hover card */
} kiv_citation_source;

/* The host of a URL in the frame arena: after "://", without a leading "www.", up to
 * the first '/', '?' or '#' (a port and user information stay); "" for null. */
KIV_API const char* kiv_citation_host(kiv_ctx* ctx, const char* url);
/* A size x size tile with the host's first letter on its series colour. */
KIV_API void kiv_citation_favicon(kiv_ctx* ctx, const char* host, float size);
/* An inline chip with the source's host (or its number) and, with a source, a hover
 * card of host, title and snippet. True when clicked. */
KIV_API int kiv_citation(kiv_ctx* ctx, int32_t number, const kiv_citation_source* source);
/* A sideways strip of source cards; the index of the card clicked, or -1. */
KIV_API int32_t kiv_citation_list(kiv_ctx* ctx, const char* label, const kiv_citation_source* sources,
                                  int32_t count);

/* ---- Context meter and prompt suggestions ---------------------------------------------- */

/* The ring's draw record, in the frame arena. */
typedef struct kiv_context_meter_ring {
    float fraction; /* the smoothed one; above 1 draws a full ring */
    kiv_color arc, track;
} kiv_context_meter_ring;

/* A ring and percentage of used / capacity (options->parts: a const kiv_chart_item
 * array of part_count parts, see kiv_data.h), with a hover card of the usage, the
 * breakdown and a hint once 80 % is reached. Values that are not finite read as 0. */
KIV_API void kiv_context_meter(kiv_ctx* ctx, const char* label, float used, float capacity,
                               const kiv_context_meter_options* options);
/* Draw callback of the ring; data = kiv_context_meter_ring. */
KIV_API void kiv_context_meter_ring_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* A starter prompt of an empty chat (caller-owned, read only). */
typedef struct kiv_prompt_suggestion {
    const char* icon;        /* optional icon-font text */
    const char* title;
    const char* description; /* optional */
} kiv_prompt_suggestion;

/* A card's block, under its id. */
typedef struct kiv_prompt_suggestion_state {
    float hover;      /* 0..1 */
    kiv_spring press; /* the press scale, 1 at rest */
} kiv_prompt_suggestion_state;

/* A grid of prompt cards (columns <= 0: 2, each at least 200 px); the index of the card
 * clicked this frame, or -1. */
KIV_API int32_t kiv_prompt_suggestions(kiv_ctx* ctx, const char* label, const kiv_prompt_suggestion* items,
                                       int32_t count, const kiv_prompt_suggestions_options* options);

/* ---- Waveform, peaks and now playing -------------------------------------------------- */

/* The draw record of one waveform, in the frame arena. */
typedef struct kiv_waveform_draw_data {
    const float* levels; /* frame copy of the caller's levels; a single 0 when empty */
    int32_t level_count;
    float position;      /* 0..1; 0 when not seekable */
    float hover_x;       /* px: the pointer while hovering without dragging, else -1 */
    float bar, gap;      /* px */
    kiv_color played, unplayed, hover;
    float reveal;        /* the reveal spring's position */
    uint8_t seekable;
} kiv_waveform_draw_data;

/* A row of rounded bars centred in the width, one per level range, growing in from the
 * left when first shown. With a position (0..1) it seeks by drag, click and Left and
 * Right; null makes it display-only. A negative count counts as 0. True when *position
 * changed. */
KIV_API int kiv_waveform(kiv_ctx* ctx, const char* label, const float* levels, int32_t count, float* position,
                         const kiv_waveform_options* options);
/* Reduces samples to out_count peaks: the largest sample >= 0 of each of out_count
 * equal ranges, -1 for a range without one (and for every output without samples).
 * Returns out_count, or 0 when out is null or out_count <= 0. */
KIV_API int32_t kiv_waveform_peaks(const float* samples, int32_t sample_count, float* out, int32_t out_count);
/* Draw callback of the waveform; data = kiv_waveform_draw_data. */
KIV_API void kiv_waveform_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* A track, read and written by the now-playing card. */
typedef struct kiv_media_track {
    const char* title;  /* null shows empty */
    const char* artist; /* null shows empty */
    uint64_t cover;     /* texture of the cover image; 0 draws the placeholder */
    kiv_color color;    /* placeholder colour, literal or token; 0 = surface_muted */
    float position;     /* seconds; written when the user seeks */
    float duration;     /* seconds */
    uint8_t playing;    /* flipped by the play button */
} kiv_media_track;

/* The card's block, under its id. */
typedef struct kiv_now_playing_state {
    uint8_t dragging;
    float seek_fade; /* 0..1 */
    float drag_position; /* seconds */
    kiv_spring press;    /* the play button's press scale */
} kiv_now_playing_state;

/* Records of the card's draw callbacks, in the frame arena. */
typedef struct kiv_now_playing_cover {
    kiv_color color;
    uint64_t texture; /* 0: the placeholder */
} kiv_now_playing_cover;
typedef struct kiv_now_playing_seek {
    float fraction; /* 0..1 */
    float fade;     /* 0..1: hover or drag */
} kiv_now_playing_seek;

/* A media card: cover, title and artist, previous, play/pause and next, a seek bar
 * with elapsed and remaining time. Result bits: 1 playing flipped, 2 previous, 4 next,
 * 8 position written. A null track returns 0 and builds nothing. */
KIV_API uint32_t kiv_now_playing(kiv_ctx* ctx, const char* label, kiv_media_track* track,
                                 const kiv_now_playing_options* options);
/* Draw callbacks of the card (data: kiv_now_playing_cover, kiv_now_playing_seek). */
KIV_API void kiv_now_playing_cover_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
KIV_API void kiv_now_playing_image_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
KIV_API void kiv_now_playing_seek_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Voice orb and voice session ------------------------------------------------------- */

/* Voice states; the orb takes 0..3 as its modes, anything else as waiting. */
typedef enum kiv_voice_state {
    KIV_VOICE_WAITING = 0,
    KIV_VOICE_LISTENING = 1,
    KIV_VOICE_THINKING = 2,
    KIV_VOICE_SPEAKING = 3,
    KIV_VOICE_MUTED = 4
} kiv_voice_state;

/* The orb's block, under its id. */
typedef struct kiv_voice_orb_state {
    kiv_spring level;
    kiv_spring press; /* the press scale, 1 at rest */
    float weight[4];  /* 0..1: how much each mode shows */
    uint8_t initialised;
} kiv_voice_orb_state;

/* The orb's draw record, in the frame arena. */
typedef struct kiv_voice_orb_draw_data {
    float t;      /* seconds: the context time modulo 10000; 0 with animations off */
    float level;  /* the level spring's position */
    float w0, w1, w2, w3;
    kiv_color color, light, lighter; /* C, C mixed 28 % and 50 % toward white */
    float hovered; /* 1 or 0 */
} kiv_voice_orb_draw_data;

/* The animated sphere of a voice assistant: breathing while waiting, swelling with the
 * level (clamped to 0..1) while listening or speaking, a ring of dots while thinking.
 * True when clicked or activated by Enter or Space. */
KIV_API int kiv_voice_orb(kiv_ctx* ctx, const char* label, int32_t mode, float level,
                          const kiv_voice_orb_options* options);
/* Draw callback of the orb; data = kiv_voice_orb_draw_data. */
KIV_API void kiv_voice_orb_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* One wobbling blob layer, coloured from its centre to its rim; seed 0..3 picks the
 * member (base, light, shade, sheen), the base one also stroking its rim. */
KIV_API void kiv_voice_orb_blob(kiv_ctx* ctx, kiv_vec2 centre, float radius, float amplitude, float phase,
                                kiv_color centre_color, kiv_color rim_color, int32_t seed);

/* The transcript's per-glyph colours, in the frame arena. */
typedef struct kiv_voice_transcript_colors {
    int32_t name_length; /* bytes of the speaker's name */
    int32_t spoken_end;  /* bytes up to the end of what was said */
    kiv_color name;
    kiv_color upcoming;
} kiv_voice_transcript_colors;

/* The panel of a live voice conversation: status and legend, the live wave, the
 * transcript line, Mute and End. Result bits: 1 mute flipped, 2 End clicked. */
KIV_API uint32_t kiv_voice_session(kiv_ctx* ctx, const char* label, int32_t state, const float* levels,
                                   int32_t count, const kiv_voice_session_options* options);
/* The transcript's glyph-colour hook (user = kiv_voice_transcript_colors): the name
 * colour before the name's end, the default up to the end of the spoken part, the
 * upcoming colour after it. */
KIV_API kiv_color kiv_voice_transcript_color(kiv_ctx* ctx, void* user, int32_t byte_index, float glyph_x,
                                             float line_y, float* y_offset, kiv_color color);

/* ---- Chat composer ------------------------------------------------------------------- */

/* The composer's block, under its id. */
typedef struct kiv_chat_composer_state {
    float focus;          /* 0..1, toward 1 while the text field has the focus */
    kiv_spring press;     /* the send button's press scale */
    uint8_t was_recording;
} kiv_chat_composer_state;

/* The prompt box at the bottom of a chat: attachment chips, a text field over the
 * caller's buffer growing up to max_lines, the tool row (attach, model picker,
 * microphone, send or stop) and, while recording, the recording row. Result bits: 1
 * send, 2 stop, 4 attach, 8 a chip's remove (index in *remove_index), 16 another
 * model, 32 microphone, 64 cancel the recording, 128 send the recording. A null
 * buffer or capacity 0 returns 0 and builds nothing. */
KIV_API uint32_t kiv_chat_composer(kiv_ctx* ctx, const char* label, char* buffer, size_t capacity,
                                   const kiv_chat_composer_options* options);
/* The circular send button (a stop square while busy), scaled by *press; true when
 * enabled and clicked or activated by Enter or Space. */
KIV_API int kiv_send_button(kiv_ctx* ctx, kiv_spring* press, uint32_t id, int enabled, int busy);

/* ---- People: identity colours, presence pill, avatar group, live cursors ---------------- */

/* One person of a shared document or call (caller-owned array element). */
typedef struct kiv_presence_user {
    const char* name;      /* UTF-8, may be null: initials, tooltip, derived colour */
    kiv_color color;       /* a literal (alpha above 0), a token, or 0: derived */
    int32_t tone;          /* KIV_TONE_*, used when color gives none; 0: from the name */
    float x, y;            /* pointer position for the live cursors */
    const char* message;   /* short message beside the live cursor, may be null */
    uint8_t active;        /* speaking or editing */
    uint8_t away;          /* drawn at 55 %, tooltip "name (away)" */
    uint64_t avatar_image; /* texture of the avatar disc; 0: initials */
} kiv_presence_user;

/* One member of kiv_avatar_group_users. */
typedef struct kiv_avatar_group_user {
    const char* name;
    kiv_color color; /* literal, token or 0 */
    uint64_t avatar_image;
    uint8_t away;
} kiv_avatar_group_user;

/* Draw data of one pill avatar (frame arena). */
typedef struct kiv_presence_avatar_data {
    kiv_color color;      /* the person's colour */
    kiv_color ring;       /* the cutting ring (surface) */
    uint64_t texture;     /* 0: a disc in the person's colour */
    uint8_t featured;     /* outlined: the featured active person */
    float diameter;
} kiv_presence_avatar_data;

/* Draw data of the activity bars (frame arena). */
typedef struct kiv_presence_activity_data {
    kiv_color color;
    float phase; /* 0..1 of the one-second cycle */
    uint8_t still;
} kiv_presence_activity_data;

/* The identity colour of a person: the literal colour, else the token's slot, else the
 * tone's colour, else one of six tones picked by a hash of the name (violet without one). */
KIV_API kiv_color kiv_person_color(kiv_ctx* ctx, const kiv_presence_user* user);
/* A rounded pill of overlapping avatars, a "+n" chip past max_visible and, when someone
 * active is not away, activity bars and their name. Afterwards the pill is the last item. */
KIV_API void kiv_presence_pill(kiv_ctx* ctx, const char* label, const kiv_presence_user* users, int32_t count,
                               const kiv_presence_pill_options* options);
KIV_API void kiv_presence_avatar_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
KIV_API void kiv_presence_activity_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* A stack of bordered avatars that springs apart while hovered, each with a tooltip of
 * its name; max_visible below 1 means 5, size 0 or less 30. */
KIV_API void kiv_avatar_group_users(kiv_ctx* ctx, const char* label, const kiv_avatar_group_user* users,
                                    int32_t count, int32_t max_visible, float size);

/* Glided pointer of one person, kept at the person's id. */
typedef struct kiv_live_cursor_state {
    float x, vx, y, vy;
    float alpha; /* visibility 0..1 */
    uint8_t ready;
} kiv_live_cursor_state;

/* One person's cursor as drawn this frame. */
typedef struct kiv_live_cursor_draw {
    float x, y, alpha;
    kiv_color color;
    kiv_color tag_text;
    const char* name;    /* frame-arena copies, null when absent */
    const char* message;
} kiv_live_cursor_draw;

/* Draw data of the cursors overlay (frame arena). */
typedef struct kiv_live_cursors_frame {
    int32_t target;
    int32_t count;
    kiv_live_cursor_draw* people;
    float pan_x, pan_y, zoom;
    uint8_t has_view;
} kiv_live_cursors_frame;

/* Other people's pointers over the widget built just before: an arrow, a name tag and a
 * message bubble each, gliding to the reported positions (through options->view, a
 * kiv_canvas_view*, when set) and fading while away. */
KIV_API void kiv_live_cursors(kiv_ctx* ctx, const char* label, const kiv_presence_user* users, int32_t count,
                              const kiv_live_cursors_options* options);
KIV_API void kiv_live_cursors_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Typing indicator and comments ------------------------------------------------------- */

/* Draw data of the typing dots (frame arena). */
typedef struct kiv_typing_dots {
    double time; /* 0 with animations off */
    kiv_color color;
} kiv_typing_dots;

/* Bottom edge of the avatar of the comment last drawn at each depth 0..7, per context. */
typedef struct kiv_comment_threads {
    float level[8];
} kiv_comment_threads;

/* Draw data of a comment's thread line (frame arena). */
typedef struct kiv_comment_thread_data {
    kiv_color color;
    int32_t depth;
    float indent, avatar;
    float parent_indent, parent_avatar;
    kiv_comment_threads* threads;
} kiv_comment_thread_data;

/* Somebody is writing: avatar, a bubble of three bouncing dots, "name is typing". */
KIV_API void kiv_typing_indicator(kiv_ctx* ctx, const char* name);
KIV_API void kiv_typing_dots_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* One entry of a threaded discussion. Result bits: 1 the like toggled, 2 "Reply". */
KIV_API uint32_t kiv_comment(kiv_ctx* ctx, const char* label, const char* author, const char* body,
                             const kiv_comment_options* options);
KIV_API void kiv_comment_threads_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

#ifdef __cplusplus
}
#endif

#endif
