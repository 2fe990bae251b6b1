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

#ifdef __cplusplus
}
#endif

#endif
