/* kiv: immediate-mode GUI toolkit. The chief public header: a host includes this one
 * for the core, text, the Windows host, the basic widgets, the value controls and the
 * overlays, and a family's header for each widget family beyond those. Valid C99 and
 * C++; every function is a plain C symbol.
 *
 * Included by this header (only core/ need be on the include path):
 *   core/kiv.h                         basic types, hooks, context and frame cycle, memory and
 *                                      the frame arena, ids and UTF-8, the per-id state map
 *   core/kiv_input.h                   input intake, interaction and focus
 *   core/kiv_color.h                   color maths, palette, themes, tokens, springs
 *   core/kiv_popups.h                  the popup list and the building of popups
 *   core/kiv_layout.h                  layout items, solver, render walk
 *   core/kiv_draw.h                    draw list, vertex format, primitives
 *   core/kiv_text.h                    fonts, glyphs, measuring, drawing
 *   core/generated/kiv_icons.h         the icon font's glyphs by name (KIV_ICON_X), generated
 *   core/kiv_soft.h                    software rasteriser
 *   core/kiv_host.h                    application, window, directory listing, presenters
 *   widgets/basic/kiv_containers.h     boxes, rows, columns, cards, scroll boxes, split panes,
 *                                      reorder lists, swipe items
 *   widgets/basic/kiv_display.h        text styles, labels, icons, links, badges, avatars,
 *                                      images and textures, metric cards
 *   widgets/basic/kiv_buttons.h        buttons, button groups, copy, hold, split and theme
 *                                      buttons, morphing confirm and status buttons, speed dial
 *   widgets/basic/kiv_controls.h       checkbox, switch, radio, segmented control, toggle
 *                                      group, chips, rating, signature pad, wheel picker
 *   widgets/basic/kiv_fields.h         text fields, number field, dropzone, image input and
 *                                      dropped files, edit operations and undo
 *   widgets/basic/kiv_tabs.h           tab strips, navigation items, section headings,
 *                                      breadcrumbs, pagination, steppers
 *   widgets/basic/kiv_feedback.h       progress bars, meters, skeletons, alerts, empty states
 *   widgets/basic/kiv_menus.h          popovers, dropdown menus, context menus, user menu,
 *                                      hover card
 *   widgets/values/kiv_values.h        value controls: slider, range, ruler and histogram
 *                                      sliders, knob, fader, level meter, the creative tool
 *                                      controls (gradient, step and ratio sliders, option
 *                                      action, palette strip, seed field, aspect picker)
 *   widgets/overlays/kiv_overlays.h    tooltips, toasts, the overlay steps of the frame edges
 *
 * Family headers, each included on its own (the tree's root on the include path too):
 *   widgets/navigation/kiv_navigation.h  accordions, tree rows, list items, scroll spy
 *   widgets/pickers/kiv_pickers.h        emoji picker, dates, date, time and clock pickers,
 *                                        countdown, cron expressions, schedule picker
 *   widgets/data/kiv_data.h              charts, gauges, meters, readouts, dot display, tables
 *   widgets/shell/kiv_shell.h            toolbar, title bar, menu bar, status bar
 *   widgets/textviews/kiv_textviews.h    regex, diff, JSON, syntax, code block and editor,
 *                                        markdown, regex tester
 *   widgets/devtools/kiv_devtools.h      HTTP vocabulary, URL queries, commit lanes
 *   widgets/chat/kiv_chat.h              chat messages, text effects, reasoning, tool calls
 *   widgets/creative/kiv_creative.h      key curves, timeline tracks and clips, time texts
 *   widgets/canvas/kiv_canvas.h          canvas view, node editor
 *   documents/kiv_documents.h            JSON reader, document nodes, kind registry, bindings */
#ifndef KIV_H
#define KIV_H

#include <stdarg.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#  if defined(KIV_BUILD_DLL)
#    define KIV_API __declspec(dllexport)
#  elif defined(KIV_STATIC)
#    define KIV_API
#  else
#    define KIV_API __declspec(dllimport)
#  endif
#else
#  define KIV_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Basic types --------------------------------------------------------- */

/* Packed colour: bytes R, G, B, A in memory order (reads 0xAABBGGRR), straight
 * alpha, sRGB channels. 0x001DC500 | n names palette slot n instead. */
typedef uint32_t kiv_color;

typedef struct kiv_vec2 { float x, y; } kiv_vec2;
/* x, y, w, h; logical pixels unless a function says otherwise. */
typedef struct kiv_rect { float x, y, w, h; } kiv_rect;

typedef struct kiv_ctx kiv_ctx;

/* ---- Memory hooks ---------------------------------------------------------- */

typedef void* (*kiv_malloc_fn)(size_t size, void* user);
typedef void* (*kiv_realloc_fn)(void* ptr, size_t size, void* user);
typedef void (*kiv_free_fn)(void* ptr, void* user);

typedef struct kiv_allocator {
    kiv_malloc_fn malloc_fn;
    kiv_realloc_fn realloc_fn;
    kiv_free_fn free_fn;
    void* user;
} kiv_allocator;

/* ---- Renderer texture hooks ----------------------------------------------- */

typedef uint64_t (*kiv_texture_create_fn)(void* user, int32_t width, int32_t height, int32_t channels,
                                          const void* pixels);
/* stride: bytes between rows of the source, whose first pixel is `pixels`. */
typedef void (*kiv_texture_update_fn)(void* user, uint64_t texture, int32_t x, int32_t y, int32_t width,
                                      int32_t height, const void* pixels, int32_t stride);
typedef void (*kiv_texture_destroy_fn)(void* user, uint64_t texture);

typedef struct kiv_texture_ops {
    void* user;
    kiv_texture_create_fn create;
    kiv_texture_update_fn update;
    kiv_texture_destroy_fn destroy;
} kiv_texture_ops;

/* ---- Platform hooks ---------------------------------------------------------- */

typedef enum kiv_cursor {
    KIV_CURSOR_ARROW = 0,
    KIV_CURSOR_HAND = 1,
    KIV_CURSOR_IBEAM = 2,
    KIV_CURSOR_SIZE_WE = 3,
    KIV_CURSOR_SIZE_NS = 4,
    KIV_CURSOR_SIZE_ALL = 5,
    KIV_CURSOR_NOT_ALLOWED = 6
} kiv_cursor;

typedef enum kiv_window_command {
    KIV_WINDOW_MINIMIZE = 0,
    KIV_WINDOW_MAXIMIZE = 1,
    KIV_WINDOW_RESTORE = 2,
    KIV_WINDOW_CLOSE = 3
} kiv_window_command;

typedef struct kiv_platform_hooks {
    void* user;
    int (*clipboard_set)(void* user, const char* text);
    const char* (*clipboard_get)(void* user);
    void (*set_cursor)(void* user, kiv_cursor shape);
    void (*ime_rect)(void* user, const float* xywh);
    int (*emoji_rasterize)(void* user, const char* text, int32_t len, int32_t px_size, uint8_t* rgba);
    /* out[0], out[1]: window state bytes (maximised, resizable) */
    int (*window_state)(void* user, uint8_t* out);
    void (*window_command)(void* user, kiv_window_command cmd);
} kiv_platform_hooks;

/* ---- Context and frame cycle --------------------------------------------- */

typedef enum kiv_direction {
    KIV_DIRECTION_INHERIT = 0,
    KIV_DIRECTION_LTR = 1,
    KIV_DIRECTION_RTL = 2,
    KIV_DIRECTION_AUTO = 3
} kiv_direction;

/* Creation options; a null pointer or all zero means defaults. */
typedef struct kiv_ctx_options {
    kiv_texture_ops texture_ops;
    kiv_malloc_fn malloc_fn; /* null: the C runtime, whatever the next three say */
    kiv_realloc_fn realloc_fn;
    kiv_free_fn free_fn;
    void* allocator_user;
    int32_t dark;
    int32_t accent;
    uint32_t no_builtin_fonts; /* a u8 flag in a 32-bit slot */
    int32_t text_direction;    /* kiv_direction of the root item */
} kiv_ctx_options;

typedef struct kiv_input_event kiv_input_event;
/* Sees each input event first; returning non-zero skips the toolkit's own handling. */
typedef int (*kiv_event_hook_fn)(kiv_ctx* ctx, kiv_input_event* ev, void* user);
/* code 0: frame begin, 1: texture hooks replaced, 2: context destroyed. */
typedef void (*kiv_notify_fn)(kiv_ctx* ctx, int32_t code);

KIV_API kiv_ctx* kiv_ctx_create(const kiv_ctx_options* options);
KIV_API void kiv_ctx_destroy(kiv_ctx* ctx);
KIV_API void kiv_ctx_begin_frame(kiv_ctx* ctx, float dt);
KIV_API void kiv_ctx_end_frame(kiv_ctx* ctx);
KIV_API void kiv_ctx_end_frame_if_open(kiv_ctx* ctx);
KIV_API void kiv_ctx_set_display(kiv_ctx* ctx, float width, float height, float scale);
KIV_API kiv_vec2 kiv_ctx_display_size(const kiv_ctx* ctx);
KIV_API float kiv_ctx_scale(const kiv_ctx* ctx);
KIV_API float kiv_ctx_dt(const kiv_ctx* ctx);
KIV_API double kiv_ctx_time(const kiv_ctx* ctx);
KIV_API uint64_t kiv_ctx_frame_number(const kiv_ctx* ctx);
KIV_API void kiv_ctx_request_frame(kiv_ctx* ctx);
KIV_API int kiv_ctx_wants_frame(const kiv_ctx* ctx);
/* The earliest request of a frame wins; negative means now. */
KIV_API void kiv_ctx_request_wake(kiv_ctx* ctx, float seconds);
KIV_API float kiv_ctx_wake_delay(const kiv_ctx* ctx); /* -1: none */
KIV_API void kiv_ctx_set_cursor(kiv_ctx* ctx, int32_t shape);
KIV_API void kiv_ctx_set_cursor_checked(kiv_ctx* ctx, kiv_cursor shape);
KIV_API int32_t kiv_ctx_cursor(const kiv_ctx* ctx);
KIV_API void kiv_ctx_set_texture_ops(kiv_ctx* ctx, const kiv_texture_ops* ops);
KIV_API void kiv_ctx_set_platform_hooks(kiv_ctx* ctx, const kiv_platform_hooks* hooks);
KIV_API void kiv_ctx_set_event_hook(kiv_ctx* ctx, kiv_event_hook_fn hook, void* user);
KIV_API void kiv_ctx_set_notify_hook(kiv_ctx* ctx, kiv_notify_fn hook);
KIV_API void kiv_clipboard_set(kiv_ctx* ctx, const char* text);
KIV_API const char* kiv_clipboard_get(kiv_ctx* ctx);

/* ---- Memory and the frame arena --------------------------------------------- */

KIV_API void* kiv_mem_alloc(kiv_ctx* ctx, size_t size);
KIV_API void* kiv_mem_realloc(kiv_ctx* ctx, void* ptr, size_t size);
KIV_API void kiv_mem_free(kiv_ctx* ctx, void* ptr);
/* Writes "kiv: out of memory\n" to stderr and aborts. */
KIV_API void kiv_mem_oom_abort(void);
/* Zero-filled, 16-byte aligned, valid until the next frame begins. */
KIV_API void* kiv_arena_alloc(kiv_ctx* ctx, uint64_t n);
KIV_API void* kiv_frame_alloc(kiv_ctx* ctx, uint64_t n);
KIV_API char* kiv_arena_strdup(kiv_ctx* ctx, const char* text);
KIV_API char* kiv_frame_strdup(kiv_ctx* ctx, const char* text);
KIV_API char* kiv_arena_strndup(kiv_ctx* ctx, const char* bytes, int32_t n);
KIV_API char* kiv_arena_vprintf(kiv_ctx* ctx, const char* fmt, va_list args);
/* Formatting follows C99 on every target (the DLLs use mingw's ANSI stdio). */
KIV_API char* kiv_arena_printf(kiv_ctx* ctx, const char* fmt, ...)
#if defined(__MINGW32__)
    __attribute__((format(gnu_printf, 2, 3)))
#elif defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
KIV_API void kiv_arena_reset(kiv_ctx* ctx);

/* ---- Ids, the id stack and UTF-8 ---------------------------------------------- */

/* Id of a label in the current scope; "##" hides the rest from display, "###" makes
 * the rest alone the id. Never 0. */
KIV_API uint32_t kiv_id_hash(kiv_ctx* ctx, const char* label);
KIV_API uint32_t kiv_id_hash_at_depth(kiv_ctx* ctx, const char* label, int32_t depth);
KIV_API void kiv_id_push(kiv_ctx* ctx, const char* label);
/* Id of a 32-bit integer (its four bytes, low first) in the scope value `scope`;
 * with the id-stack top as scope it is the integer's id in the current scope. Never 0. */
KIV_API uint32_t kiv_id_hash_int(uint32_t scope, int32_t n);
/* The same over several integers in turn (count of them; none for a null array or a
 * count of 0 or less): one id of a tuple of keys. */
KIV_API uint32_t kiv_id_hash_ints(uint32_t scope, const int32_t* keys, int32_t count);
KIV_API void kiv_id_push_int(kiv_ctx* ctx, int32_t value);
KIV_API void kiv_id_pop(kiv_ctx* ctx);
KIV_API uint32_t kiv_id_hash_str(const char* text, uint32_t seed);
KIV_API uint32_t kiv_id_hash_bytes(const void* bytes, int32_t length, uint32_t seed);
KIV_API int32_t kiv_label_display_len(const char* label);
KIV_API int32_t kiv_utf8_decode(const char* text, int32_t length, uint32_t* out_cp);
KIV_API int32_t kiv_utf8_encode(uint32_t cp, char* out);
KIV_API int32_t kiv_utf8_prev(const char* text, int32_t length);
KIV_API int32_t kiv_utf8_next(const char* text, int32_t length, int32_t index);
KIV_API int32_t kiv_utf8_clamp(const char* text, int32_t length, int32_t n);
KIV_API int kiv_text_contains_nocase(const char* haystack, const char* needle);

/* ---- Per-id state map ----------------------------------------------------------- */

typedef void (*kiv_state_dtor_fn)(kiv_ctx* ctx, void* block);

typedef struct kiv_state_entry {
    uint32_t id; /* 0: free slot */
    uint64_t last_frame;
    float rect[4]; /* x, y, w, h of the id's item in the last frame it was laid out */
    uint8_t rect_valid;
    uint64_t block_size;
    void* block;
    kiv_state_dtor_fn destructor;
    int32_t next;
} kiv_state_entry;

KIV_API kiv_state_entry* kiv_state_entry_get(kiv_ctx* ctx, uint32_t id);
/* The id's zero-filled block of at least size bytes; do not keep it across frames. */
KIV_API void* kiv_state_get(kiv_ctx* ctx, uint32_t id, uint64_t size);
KIV_API void* kiv_state_find(kiv_ctx* ctx, uint32_t id, uint64_t size, int create);
KIV_API void* kiv_state_get_global(kiv_ctx* ctx, uint64_t size);
KIV_API kiv_state_entry* kiv_state_set_destructor(kiv_ctx* ctx, uint32_t id, kiv_state_dtor_fn destructor);
KIV_API void kiv_state_set_destructor_void(kiv_ctx* ctx, uint32_t id, kiv_state_dtor_fn destructor);
KIV_API kiv_rect kiv_state_rect(kiv_ctx* ctx, uint32_t id);
KIV_API int kiv_state_rect_valid(kiv_ctx* ctx, uint32_t id);
KIV_API void kiv_state_rehash(kiv_ctx* ctx, int32_t bucket_count);

/* Input intake, interaction, focus */
#include "kiv_input.h"

/* Color maths, palette, themes, tokens, springs */
#include "kiv_color.h"

/* The popup list and the building of popups */
#include "kiv_popups.h"

/* Layout items, solver, render walk */
#include "kiv_layout.h"

/* Draw list, vertex format, primitives */
#include "kiv_draw.h"

/* Fonts, glyphs, measuring, drawing */
#include "kiv_text.h"

/* The icon font's glyphs by name, as the strings an icon option takes */
#include "generated/kiv_icons.h"

/* Software rasteriser */
#include "kiv_soft.h"

/* Application, window, presenters */
#include "kiv_host.h"

#ifdef __cplusplus
}
#endif

/* The options records of the basic widgets, generated from the kind table. */
#include "../widgets/basic/generated/kiv_basic_options.h"

/* The basic widgets, the value controls and the overlays, by a path from this folder
 * so that core/ alone on the include path finds them. */
#include "../widgets/basic/kiv_containers.h"
#include "../widgets/basic/kiv_display.h"
#include "../widgets/basic/kiv_buttons.h"
#include "../widgets/basic/kiv_controls.h"
#include "../widgets/basic/kiv_fields.h"
#include "../widgets/basic/kiv_tabs.h"
#include "../widgets/basic/kiv_feedback.h"
#include "../widgets/basic/kiv_menus.h"
/* The value controls, one floor above the basic widgets. */
#include "../widgets/values/kiv_values.h"
#include "../widgets/overlays/kiv_overlays.h"

#endif
