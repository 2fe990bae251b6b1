/* kiv: immediate-mode GUI toolkit. The chief public header: core, text, host and
 * basic widgets. Valid C99 and C++; every function is a plain C symbol. */
#ifndef KIV_H
#define KIV_H

#include <stdarg.h>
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
    /* out[0], out[1]: window state bytes (maximised, active) */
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

/* ==== SECTION input (input intake, interaction, focus, popups) ================= */

typedef enum kiv_input_type {
    KIV_INPUT_MOUSE_MOVE = 0,   /* x, y */
    KIV_INPUT_MOUSE_BUTTON = 1, /* button, down */
    KIV_INPUT_MOUSE_LEAVE = 2,
    KIV_INPUT_WHEEL = 3,        /* wheel_dx, wheel_dy */
    KIV_INPUT_KEY = 4,          /* key, mods, down */
    KIV_INPUT_TEXT = 5,         /* text */
    KIV_INPUT_FOCUS = 6,        /* focused */
    KIV_INPUT_TOUCH = 7,        /* x, y, touch_slot, down (a lift carries the last position) */
    KIV_INPUT_TOUCH_MOVE = 8    /* x, y, touch_slot, down = 1 */
} kiv_input_type;

/* Key codes 1..73; 0 is a pure modifier change. */
typedef enum kiv_key {
    KIV_KEY_TAB = 1,
    KIV_KEY_ENTER = 2,
    KIV_KEY_ESCAPE = 3,
    KIV_KEY_BACKSPACE = 4,
    KIV_KEY_DELETE = 5,
    KIV_KEY_SPACE = 6,
    KIV_KEY_LEFT = 7,
    KIV_KEY_RIGHT = 8,
    KIV_KEY_UP = 9,
    KIV_KEY_DOWN = 10,
    KIV_KEY_HOME = 11,
    KIV_KEY_END = 12,
    KIV_KEY_PAGE_UP = 13,
    KIV_KEY_PAGE_DOWN = 14,
    KIV_KEY_A = 15, KIV_KEY_B, KIV_KEY_C, KIV_KEY_D, KIV_KEY_E, KIV_KEY_F, KIV_KEY_G, KIV_KEY_H, KIV_KEY_I,
    KIV_KEY_J, KIV_KEY_K, KIV_KEY_L, KIV_KEY_M, KIV_KEY_N, KIV_KEY_O, KIV_KEY_P, KIV_KEY_Q, KIV_KEY_R,
    KIV_KEY_S, KIV_KEY_T, KIV_KEY_U, KIV_KEY_V, KIV_KEY_W, KIV_KEY_X, KIV_KEY_Y, KIV_KEY_Z,
    KIV_KEY_0 = 41, KIV_KEY_1, KIV_KEY_2, KIV_KEY_3, KIV_KEY_4, KIV_KEY_5, KIV_KEY_6, KIV_KEY_7, KIV_KEY_8,
    KIV_KEY_9,
    KIV_KEY_MINUS = 51,
    KIV_KEY_EQUAL = 52,
    KIV_KEY_COMMA = 53,
    KIV_KEY_PERIOD = 54,
    KIV_KEY_SLASH = 55,
    KIV_KEY_F1 = 56, KIV_KEY_F2, KIV_KEY_F3, KIV_KEY_F4, KIV_KEY_F5, KIV_KEY_F6, KIV_KEY_F7, KIV_KEY_F8,
    KIV_KEY_F9, KIV_KEY_F10, KIV_KEY_F11, KIV_KEY_F12,
    KIV_KEY_LEFT_BRACKET = 68,
    KIV_KEY_RIGHT_BRACKET = 69,
    KIV_KEY_SEMICOLON = 70,
    KIV_KEY_APOSTROPHE = 71,
    KIV_KEY_BACKSLASH = 72,
    KIV_KEY_GRAVE = 73
} kiv_key;

/* Modifier bits. A shortcut chord is ((uint64_t)key << 32) | mods. */
typedef enum kiv_mods {
    KIV_MOD_SHIFT = 1,
    KIV_MOD_CTRL = 2,
    KIV_MOD_ALT = 4,
    KIV_MOD_SUPER = 8 /* the Windows key */
} kiv_mods;

/* What the input-event hook sees; fields a type does not use are zero. A hook that
 * declines an event may still rewrite key and mods of a key event. */
struct kiv_input_event {
    int32_t type; /* kiv_input_type */
    float x, y;   /* logical pixels */
    float wheel_dx, wheel_dy; /* notches */
    int32_t button; /* 0 left, 1 right, 2 middle */
    int32_t key;    /* kiv_key */
    int32_t mods;   /* kiv_mods */
    int32_t touch_slot; /* 0..9 */
    uint8_t down;
    uint8_t focused;
    const char* text; /* UTF-8 */
};

/* Hit-rectangle flags of a widget that can scroll only one way at the moment: the
 * wheel toward the top (dy > 0) or toward the bottom (dy < 0) goes to it at once. */
enum { KIV_HIT_WHEEL_UP = 0x100000, KIV_HIT_WHEEL_DOWN = 0x200000 };

/* Event calls: each offers its event to the input-event hook first, and (unless said
 * otherwise) wakes the context for at least two frames. */
KIV_API void kiv_input_mouse_move(kiv_ctx* ctx, float x, float y);
KIV_API void kiv_input_mouse_leave(kiv_ctx* ctx);
/* Buttons 0 left, 1 right, 2 middle; others are ignored. */
KIV_API void kiv_input_mouse_button(kiv_ctx* ctx, int32_t button, int down);
KIV_API void kiv_input_wheel(kiv_ctx* ctx, float dx, float dy);
KIV_API void kiv_input_touch(kiv_ctx* ctx, int32_t slot, int down, float x, float y);
KIV_API void kiv_input_touch_move(kiv_ctx* ctx, int32_t slot, float x, float y);
KIV_API void kiv_input_touch_lift(kiv_ctx* ctx, int32_t slot);
KIV_API void kiv_input_key(kiv_ctx* ctx, int32_t key, int down, int32_t mods);
/* Appends to the frame's typed text; a text that does not fit in 255 bytes is dropped whole. */
KIV_API void kiv_input_text(kiv_ctx* ctx, const char* text);
/* The IME's composition string (null: none) and its caret byte; no event hook. */
KIV_API void kiv_input_ime_composition(kiv_ctx* ctx, const char* text, int32_t caret);
KIV_API void kiv_input_window_focus(kiv_ctx* ctx, int focused);
/* At most 64 paths per frame are kept; no event hook. */
KIV_API void kiv_input_drop_files(kiv_ctx* ctx, const char* const* paths, int32_t count, float x, float y);
KIV_API void kiv_input_drag_over(kiv_ctx* ctx, int over, float x, float y);

/* A host's shortcut handler; returning non-zero takes the event. */
typedef int (*kiv_input_handler_fn)(kiv_ctx* ctx, void* user, const kiv_input_event* event);
/* The keyboard path of a host with a shortcut handler (handler may be null). */
KIV_API void kiv_input_dispatch(kiv_ctx* ctx, const kiv_input_event* event, kiv_input_handler_fn handler,
                                void* user);

KIV_API kiv_vec2 kiv_input_pointer(const kiv_ctx* ctx);
/* Held, or pressed since the last frame; false for buttons outside 0..2. */
KIV_API int kiv_input_button_down(const kiv_ctx* ctx, int32_t button);
KIV_API int kiv_input_button_pressed(const kiv_ctx* ctx, int32_t button);
/* Held, or pressed at least once this frame; false outside 1..73. */
KIV_API int kiv_input_key_down(const kiv_ctx* ctx, int32_t key);
KIV_API int kiv_input_key_pressed(const kiv_ctx* ctx, int32_t key);
/* Held and not taken by the dispatch handler. */
KIV_API int kiv_input_key_held_free(const kiv_ctx* ctx, int32_t key);
/* Pressed this frame with exactly these modifiers held. */
KIV_API int kiv_input_chord_pressed(const kiv_ctx* ctx, int32_t mods, int32_t key);
KIV_API int32_t kiv_input_mods(const kiv_ctx* ctx);
/* The last key-down through kiv_input_dispatch was an auto-repeat. */
KIV_API int kiv_input_key_repeat(const kiv_ctx* ctx);
/* The composition text and its caret ("" and 0 for a null context). */
KIV_API const char* kiv_input_ime_text(const kiv_ctx* ctx, int32_t* out_caret);
/* A focused text field exists, so the IME should be on. */
KIV_API int kiv_input_text_wanted(const kiv_ctx* ctx);
/* A widget is hovered or holds the pointer. */
KIV_API int kiv_input_wants_mouse(const kiv_ctx* ctx);
KIV_API int kiv_input_window_focused(const kiv_ctx* ctx);
/* Touches: slots 0..9; a negative slot means the primary touch. */
KIV_API int32_t kiv_input_touch_count(const kiv_ctx* ctx);
KIV_API int kiv_input_touch_down(const kiv_ctx* ctx, int32_t slot);
KIV_API int kiv_input_touch_began(const kiv_ctx* ctx, int32_t slot);
KIV_API int kiv_input_touch_ended(const kiv_ctx* ctx, int32_t slot);
/* (-1000000, -1000000) when the slot is neither down nor ended. */
KIV_API kiv_vec2 kiv_input_touch_pos(const kiv_ctx* ctx, int32_t slot);
/* Files dropped this frame; 0 once a widget has taken the drop. */
KIV_API int32_t kiv_input_drop_count(const kiv_ctx* ctx);
KIV_API const char* kiv_input_drop_path(const kiv_ctx* ctx, int32_t index);
KIV_API int kiv_input_dragging_over(const kiv_ctx* ctx);
/* The vertical wheel delta routed to the id this frame, consumed; 0 otherwise. */
KIV_API float kiv_input_wheel_take(kiv_ctx* ctx, uint32_t id);
/* When the id is the wheel target, nothing is disabled and the delta is not zero:
 * writes both axes, consumes them and returns true. */
KIV_API int kiv_input_wheel_for(kiv_ctx* ctx, uint32_t id, kiv_vec2* out);
/* The host's non-client hit test: 0 client area, 1 caption (drag), 2 maximise button. */
KIV_API int32_t kiv_input_caption_hit(kiv_ctx* ctx, float x, float y);

/* Display name of a key code 1..73 ("Tab", "Enter", "Esc", ...); "" otherwise. */
KIV_API const char* kiv_key_name(int32_t key);

/* What a widget learns from one interaction call; every field is 0 or 1. */
typedef struct kiv_interaction {
    uint8_t hovered;
    uint8_t held;
    uint8_t clicked;
    uint8_t secondary_pressed;
    uint8_t double_clicked;
    uint8_t focused;
    uint8_t active;
    uint8_t released;
    uint8_t key_activated;
    uint8_t focus_visible;
    uint8_t focus_on_top;
} kiv_interaction;

typedef enum kiv_interact_flags {
    KIV_INTERACT_FOCUSABLE = 1,    /* registers for keyboard focus; a press focuses */
    KIV_INTERACT_RELEASE_ONLY = 2, /* click on release whatever the press mode */
    KIV_INTERACT_KEEP_FOCUS = 4,   /* not focusable, but a press leaves the focus alone */
    KIV_INTERACT_NO_KEYS = 8,      /* no Enter or Space activation */
    KIV_INTERACT_TEXT = 16         /* when focused, the id becomes the text-input target */
} kiv_interact_flags;

/* Interaction of an id against the last frame's hit rectangles. */
KIV_API void kiv_input_interact_ex(kiv_interaction* out, kiv_ctx* ctx, uint32_t id, int32_t flags);
KIV_API void kiv_input_interact(kiv_interaction* out, kiv_ctx* ctx, uint32_t id);
KIV_API void kiv_input_interact_release(kiv_interaction* out, kiv_ctx* ctx, uint32_t id);
KIV_API void kiv_input_interact_nofocus(kiv_interaction* out, kiv_ctx* ctx, uint32_t id);
KIV_API void kiv_input_interact_nofocus_release(kiv_interaction* out, kiv_ctx* ctx, uint32_t id);
KIV_API void kiv_input_interact_keep_focus(kiv_interaction* out, kiv_ctx* ctx, uint32_t id);

/* A true level disables every widget until popped; beyond 32 levels only an
 * overflow count grows. */
KIV_API void kiv_disabled_push(kiv_ctx* ctx, int disabled);
KIV_API void kiv_disabled_pop(kiv_ctx* ctx);
KIV_API int kiv_is_disabled(const kiv_ctx* ctx);

/* Press mode 0 clicks on release, any other value on press. */
KIV_API void kiv_press_mode_set_default(kiv_ctx* ctx, uint8_t mode);
KIV_API void kiv_press_mode_push(kiv_ctx* ctx, uint8_t mode);
KIV_API void kiv_press_mode_pop(kiv_ctx* ctx);
KIV_API uint8_t kiv_press_mode(const kiv_ctx* ctx);

KIV_API uint32_t kiv_focus_id(const kiv_ctx* ctx);
/* Non-zero: the id takes the focus once it registers; 0: drops the focus. */
KIV_API void kiv_focus_set(kiv_ctx* ctx, uint32_t id);
/* Tab cycles inside the innermost navigable scope; a scope pushed as not navigable
 * hides its widgets from Tab. */
KIV_API void kiv_focus_scope_push(kiv_ctx* ctx, uint32_t scope, int navigable);
KIV_API void kiv_focus_scope_pop(kiv_ctx* ctx);
/* Tab navigation over the last frame's focus records; capture: the id that takes Tab itself. */
KIV_API void kiv_focus_move(kiv_ctx* ctx, uint32_t capture);
KIV_API void kiv_text_input_request(kiv_ctx* ctx, uint32_t id);
/* The id should receive typed text now. */
KIV_API int kiv_text_input_active(kiv_ctx* ctx, uint32_t id);

KIV_API uint32_t kiv_last_item_id(const kiv_ctx* ctx);
/* The last frame's rectangle of the last item's id; zeros when none. */
KIV_API kiv_rect kiv_last_item_rect(kiv_ctx* ctx);
KIV_API int kiv_last_item_hovered(const kiv_ctx* ctx);
/* Makes the item a hover target; the low bit of extra adds item flag 0x200. Null for a
 * bad index. */
KIV_API struct kiv_item* kiv_item_mark_hit(kiv_ctx* ctx, int32_t index, int32_t extra);

/* ==== END SECTION input ======================================================== */


/* ==== SECTION colour (colour maths, palette, themes, tokens, springs) ========== */

/* ---- Colour maths: every mix and lightness step happens in OKLab ---- */

/* OKLab: L 0..1 (black to white), a green-red, b blue-yellow. */
typedef struct kiv_oklab { float L, a, b; } kiv_oklab;

/* A palette token: 0x001DC500 | n, n = slot 1..34, resolved when drawn. */
#define KIV_COLOR_TOKEN(slot) ((kiv_color)(0x001DC500u | ((uint32_t)(slot) & 0xFFu)))

KIV_API kiv_oklab kiv_color_srgb_to_oklab(uint8_t r, uint8_t g, uint8_t b);
/* alpha 0..1, clamped. */
KIV_API kiv_color kiv_color_from_oklab(kiv_oklab lab, float alpha);
/* Hue in degrees. */
KIV_API kiv_color kiv_color_oklcha(float L, float chroma, float hue, float alpha);
KIV_API kiv_color kiv_color_oklch(float L, float chroma, float hue);
/* Mix in OKLab with premultiplied alpha: a transparent end adds no hue. t <= 0 gives a,
 * t >= 1 gives b. Tokens are not resolved: resolve first. */
KIV_API kiv_color kiv_color_mix(kiv_color a, kiv_color b, float t);
/* OKLab L replaced, a and b multiplied by chroma_factor; alpha kept. */
KIV_API kiv_color kiv_color_set_lightness(kiv_color color, float L, float chroma_factor);
KIV_API kiv_color kiv_color_scale_alpha(kiv_color color, float factor);
/* WCAG relative luminance 0..1. */
KIV_API float kiv_color_luminance(uint8_t r, uint8_t g, uint8_t b);
/* The colour stepped in OKLab lightness (away from the background) until its WCAG
 * contrast with the background reaches target_ratio; at most 24 steps. */
KIV_API kiv_color kiv_color_ensure_contrast(kiv_color color, kiv_color background, float target_ratio);
/* White pushed to contrast 4.5 against the background. */
KIV_API kiv_color kiv_color_readable_on(uint8_t r, uint8_t g, uint8_t b);
/* Hue in degrees [0, 360), saturation and value 0..1. */
KIV_API void kiv_color_rgb_to_hsv(uint8_t r, uint8_t g, uint8_t b, float* out_hue, float* out_saturation,
                                  float* out_value);

/* ---- The style: palette, metrics, elevations ---- */

/* Palette slots. Tokens reach slots 1 to 34; slot 0 is never used. */
enum {
    KIV_PAL_BACKGROUND = 1,
    KIV_PAL_SURFACE = 2,
    KIV_PAL_SURFACE_RAISED = 3,
    KIV_PAL_SURFACE_MUTED = 4,
    KIV_PAL_FOREGROUND = 5,
    KIV_PAL_TEXT_SECONDARY = 6,
    KIV_PAL_TEXT_MUTED = 7,
    KIV_PAL_BORDER = 8,
    KIV_PAL_BORDER_SUBTLE = 9,
    KIV_PAL_BORDER_STRONG = 10,
    KIV_PAL_ACCENT = 11,
    KIV_PAL_ACCENT_STRONG = 12,
    KIV_PAL_ACCENT_SUBTLE = 13,
    KIV_PAL_ACCENT_FOREGROUND = 14,
    KIV_PAL_SUCCESS = 15,
    KIV_PAL_WARNING = 16,
    KIV_PAL_DANGER = 17,
    KIV_PAL_INFO = 18,
    KIV_PAL_PRIMARY = 19,            /* fill of primary controls and of a switch that is on */
    KIV_PAL_PRIMARY_FOREGROUND = 20, /* content on primary */
    KIV_PAL_TRACK = 21,              /* control track */
    KIV_PAL_TRACK_HOVER = 22,
    KIV_PAL_THUMB = 23,    /* knob of a switch or slider */
    KIV_PAL_THUMB_ON = 24, /* knob of a switch that is on */
    KIV_PAL_HOVER = 25,    /* hover tint */
    KIV_PAL_PRESSED = 26,  /* pressed tint */
    KIV_PAL_SCRIM = 27,    /* dimming behind modals */
    KIV_PAL_FOCUS_RING = 28,
    KIV_PAL_SERIES_1 = 29, /* chart series colours 29..34 */
    KIV_PAL_SERIES_2 = 30,
    KIV_PAL_SERIES_3 = 31,
    KIV_PAL_SERIES_4 = 32,
    KIV_PAL_SERIES_5 = 33,
    KIV_PAL_SERIES_6 = 34,
    KIV_PAL_TONE_INFO = 35,
    KIV_PAL_TONE_TEAL = 36,
    KIV_PAL_TONE_GREEN = 37,
    KIV_PAL_TONE_AMBER = 38,
    KIV_PAL_TONE_RED = 39,
    KIV_PAL_TONE_ROSE = 40,
    KIV_PAL_TONE_VIOLET = 41,
    KIV_PALETTE_SLOTS = 42
};

typedef struct kiv_palette {
    kiv_color colors[KIV_PALETTE_SLOTS]; /* word k = slot k */
} kiv_palette;

/* Sizes in logical pixels, named as the design tokens they come from. */
typedef struct kiv_metrics {
    float radius_control, radius_panel, radius_surface;
    float control_sm, control_md, control_lg;
    float text_xs, text_sm, text_body, text_lg;
    float h1, h2, h3, h4;
} kiv_metrics;

/* One shadow layer: offset y and blur in logical pixels, spread, alpha 0..1. */
typedef struct kiv_shadow_layer {
    float offset_y, blur, spread, alpha;
} kiv_shadow_layer;

typedef struct kiv_style {
    kiv_palette palette;
    kiv_metrics metrics;
    kiv_shadow_layer elevation[3][2]; /* levels 1..3 at index 0..2; an absent layer is all zero */
    float anim_speed;                 /* multiplies every animation time; 0 snaps */
    float text_scale;                 /* multiplies every text size taken from the metrics */
} kiv_style;

/* Tones of badges, alerts and progress bars. */
enum {
    KIV_TONE_NEUTRAL = 0,
    KIV_TONE_INFO = 1,
    KIV_TONE_SUCCESS = 2,
    KIV_TONE_WARNING = 3,
    KIV_TONE_DANGER = 4,
    KIV_TONE_VIOLET = 5,
    KIV_TONE_TEAL = 6,
    KIV_TONE_ROSE = 7,
    KIV_TONE_ACCENT = 8
};

/* Control size classes; any other value acts as MD. */
enum { KIV_SIZE_MD = 0, KIV_SIZE_SM = 1, KIV_SIZE_LG = 2 };

/* ---- Palette, themes and accents ---- */

/* Fills the whole style; dark 1 is dark, anything else light; accents 0..7 (neutral,
 * violet, blue, green, amber, orange, coral, rose), others count as neutral. */
KIV_API void kiv_palette_build(kiv_style* style, int32_t dark, int32_t accent);
/* No transition: target, live and 'from' all get the built style. */
KIV_API void kiv_theme_init(kiv_ctx* ctx, int32_t dark, int32_t accent);
/* Starts a 0.32 s transition (times the animation speed) to the built palette. */
KIV_API void kiv_theme_refresh(kiv_ctx* ctx);
KIV_API void kiv_theme_set_dark(kiv_ctx* ctx, int32_t dark);
KIV_API void kiv_theme_set_accent(kiv_ctx* ctx, int32_t accent);
KIV_API int32_t kiv_theme_dark(const kiv_ctx* ctx);
KIV_API int32_t kiv_theme_accent(const kiv_ctx* ctx);
/* The live palette, word k = slot k. */
KIV_API const kiv_color* kiv_theme_palette(const kiv_ctx* ctx);
/* Live colour of slot 1..34, else 0. */
KIV_API kiv_color kiv_palette_get(const kiv_ctx* ctx, int32_t slot);
/* A plain colour unchanged; a palette token (0x001DC500 | n) as the live palette's
 * slot n, transparent outside 1..34. */
KIV_API kiv_color kiv_color_resolve(const kiv_ctx* ctx, kiv_color color);
KIV_API kiv_color kiv_theme_tone_color(const kiv_ctx* ctx, int32_t tone);
/* Off: every animation snaps and a running transition completes at the next frame. */
KIV_API void kiv_anim_set_off(kiv_ctx* ctx, int off);
/* One step of the theme transition; the frame begin calls it. */
KIV_API void kiv_theme_animate(kiv_ctx* ctx);
KIV_API const char* kiv_accent_name(int32_t accent);
/* The twenty built-in colour themes, 0..19. */
KIV_API int32_t kiv_theme_count(void);
KIV_API const char* kiv_theme_id(int32_t index);
KIV_API const char* kiv_theme_display_name(int32_t index);
KIV_API int kiv_theme_is_dark(int32_t index);
/* A theme by id or display name, ASCII case-insensitive; 1 when found. */
KIV_API int kiv_theme_apply(kiv_ctx* ctx, const char* name);
/* Id of the last theme applied in this process, "" before. */
KIV_API const char* kiv_theme_current_id(void);
/* A layout-document node (doc/kiv_doc.h). Declared by its struct tag alone: that header
 * has the typedef, and C99 forbids repeating it. */
struct kiv_doc_node;
/* kiv_theme_apply of the root node's "meta" theme text; 0 when the document or that
 * text is null or empty. */
KIV_API int kiv_theme_apply_doc(kiv_ctx* ctx, const struct kiv_doc_node* document);

/* ---- Design tokens and densities ---- */

/* Densities, one value for the whole process. */
typedef enum kiv_density { KIV_DENSITY_COMPACT = 0, KIV_DENSITY_COMFORTABLE = 1, KIV_DENSITY_SPACIOUS = 2 } kiv_density;

/* A token's value in logical pixels in the current density; a leading "@" is skipped
 * and letters compare without case. The fallback when the name is null, empty or unknown. */
KIV_API float kiv_token_value(const char* name, float fallback);
KIV_API int kiv_token_is_known(const char* name);
/* The 21 names in table order, then a null entry. */
KIV_API const char* const* kiv_token_names(int32_t* out_count);
KIV_API int32_t kiv_density_get(void);
/* 0 for an unknown density; with a context also rewrites its live metrics. */
KIV_API int kiv_density_set(kiv_ctx* ctx, int32_t density);
/* The live control height of KIV_SIZE_SM, _MD or _LG (other values: MD). */
KIV_API float kiv_control_height(const kiv_ctx* ctx, int32_t size);

/* ---- Springs and smoothing ----
 * Both scale their times by the live style's animation speed, snap to the target with
 * animations off or in a context's first frame, and ask for another frame until settled. */

typedef struct kiv_spring {
    float position, velocity;
} kiv_spring;

/* A damped spring stepped in 1/240 s sub-steps (at most 0.1 s a frame); period in
 * seconds, bounce 0 (critical damping) .. 1 (undamped). Returns the new position. */
KIV_API float kiv_anim_spring(kiv_ctx* ctx, kiv_spring* spring, float target, float period, float bounce);
KIV_API float kiv_anim_spring_unit(kiv_ctx* ctx, kiv_spring* spring, float period, float bounce);
/* A spring kept in the state map under id ^ 0x00A11A11; it starts at its first target. */
KIV_API float kiv_anim_spring_id(kiv_ctx* ctx, uint32_t id, float target, float period, float bounce);
/* Period 0.4 s, bounce 0. */
KIV_API float kiv_anim_spring_id_default(kiv_ctx* ctx, uint32_t id, float target);
/* Exponential smoothing: 99 % of the way in k x speed seconds; snaps within 0.002. */
KIV_API float kiv_anim_smooth(kiv_ctx* ctx, float* value, float target, float k);
/* The id's fade toward 1 (on) or 0 (off), k = 0.14; an id never on costs no state. */
KIV_API float kiv_anim_fade(kiv_ctx* ctx, uint32_t id, int on);
KIV_API float kiv_anim_fade_scaled(kiv_ctx* ctx, uint32_t id, int on, float k);

/* ==== END SECTION colour ======================================================= */


/* ==== SECTION layout (layout items, solver, render walk) ======================= */

/* One axis of an item's size. */
typedef enum kiv_size_mode {
    KIV_SIZE_FIT = 0,     /* the size follows the content */
    KIV_SIZE_GROW = 1,    /* value: weight of the share of free space (<= 0 counts as 1) */
    KIV_SIZE_FIXED = 2,   /* value: logical pixels */
    KIV_SIZE_PERCENT = 3  /* value: percent of the parent's inner size */
} kiv_size_mode;

typedef struct kiv_size_spec {
    int32_t mode;
    float value;
} kiv_size_spec;

typedef enum kiv_layout_dir { KIV_COLUMN = 0, KIV_ROW = 1, KIV_STACK = 2, KIV_GRID = 3 } kiv_layout_dir;

typedef enum kiv_align {
    KIV_ALIGN_DEFAULT = 0,
    KIV_ALIGN_START = 1,
    KIV_ALIGN_CENTER = 2,
    KIV_ALIGN_END = 3,
    KIV_ALIGN_STRETCH = 4,
    KIV_ALIGN_NATURAL = 7 /* align self only: never stretched */
} kiv_align;

typedef enum kiv_justify {
    KIV_JUSTIFY_START = 0,
    KIV_JUSTIFY_CENTER = 1,
    KIV_JUSTIFY_END = 2,
    KIV_JUSTIFY_BETWEEN = 3,
    KIV_JUSTIFY_AROUND = 4
} kiv_justify;

enum {
    KIV_ITEM_TEXT = 0x1,
    KIV_ITEM_HIT = 0x2,
    KIV_ITEM_SCROLL_X = 0x4,
    KIV_ITEM_SCROLL_Y = 0x8,
    KIV_ITEM_CLIP = 0x10,
    KIV_ITEM_LAYER = 0x20,
    KIV_ITEM_HIT_RAW = 0x40,
    KIV_ITEM_WRAP_TEXT = 0x80,
    KIV_ITEM_TABULAR = 0x100,
    KIV_ITEM_HIT_SURFACE = 0x800,
    KIV_ITEM_DRAW_LATE = 0x1000,
    KIV_ITEM_OVERLAY = 0x2000,
    KIV_ITEM_ON_TOP = 0x4000,
    KIV_ITEM_WRAP = 0x8000,
    KIV_ITEM_LINE_START = 0x10000,
    KIV_ITEM_NO_SHRINK = 0x20000,
    KIV_ITEM_SHRINK_TO_MIN = 0x40000,
    KIV_ITEM_OVERLAY_TOP = 0x80000
};

typedef struct kiv_item kiv_item;
typedef void (*kiv_item_draw_fn)(kiv_ctx* ctx, const kiv_item* item, void* data);
/* Per-glyph colour hook of text drawing: byte index of the glyph in the item's text,
 * its x, the top of its line, a y offset it may set (to lift the glyph) and its default
 * colour; returns the colour to draw (alpha 0 skips the glyph). */
typedef kiv_color (*kiv_glyph_color_fn)(kiv_ctx* ctx, void* user, int32_t byte_index, float glyph_x, float line_y,
                                        float* y_offset, kiv_color color);

/* A layout item; indices are positions in the context's item array, -1 for none. */
struct kiv_item {
    int32_t id;
    int32_t parent;
    int32_t first_child, last_child;
    int32_t next_sibling;
    int32_t first_overlay, last_overlay;
    int32_t overlay_anchor;
    int32_t child_count;
    uint32_t flags;
    uint8_t text_direction;
    uint8_t right_to_left;
    uint8_t dir;
    uint8_t align;
    uint8_t justify;
    uint8_t align_self;
    kiv_size_spec width, height;
    float min_width, max_width, min_height, max_height;
    float pad_top, pad_right, pad_bottom, pad_left;
    float gap;
    int32_t columns;
    float min_column_width;
    float fit_width;
    const char* text;
    int32_t text_len;
    int32_t font;
    float font_size;
    float line_height;
    uint8_t text_align;
    kiv_color text_color, bg_color, border_color;
    float border_width;
    float radii[4]; /* top-left, top-right, bottom-right, bottom-left */
    int32_t elevation;
    float elevation_strength;
    float opacity;
    float scale;
    float offset_x, offset_y;
    kiv_item_draw_fn draw;
    kiv_glyph_color_fn glyph_color;
    void* glyph_color_data;
    void* draw_data;
    int32_t layer_z;
    int32_t layer_anchor;
    uint8_t attach;
    float layer_gap;
    float pos_x, pos_y;
    int32_t layer_slot;
    float scroll_x, scroll_y;
    float pref_w, pref_h;
    float min_content_w, min_content_h;
    float shrink_limit;
    float x, y, w, h;
    float content_w, content_h;
    int32_t line_count;
    void* lines; /* kiv_text_line records in the frame arena */
    int32_t grid_columns;
};

/* The container style record of boxes, rows, columns, scroll boxes and
 * kiv_item_apply_style; zero means the default everywhere. */
typedef struct kiv_box_options {
    uint64_t reserved;
    const char* id;
    int32_t dir;
    kiv_size_spec width, height;
    float min_width, max_width, min_height, max_height;
    float pad;
    float pad_x, pad_y;
    float pad_top, pad_right, pad_bottom, pad_left;
    float gap;
    int32_t columns;
    float min_column_width;
    uint8_t wrap;
    int32_t align;
    int32_t justify;
    kiv_color bg;
    kiv_color border_color;
    float border;
    float radius;
    float radius_tl, radius_tr, radius_br, radius_bl;
    int32_t elevation;
    uint8_t scroll_x, scroll_y;
    uint8_t clip;
    float opacity;
    int32_t direction;
} kiv_box_options;

/* Alignment of an item's text; on a container the solver turns it into a
 * justification, mirrored right to left. */
typedef enum kiv_text_align {
    KIV_TEXT_START = 0,
    KIV_TEXT_CENTER = 1,
    KIV_TEXT_RIGHT = 2,
    KIV_TEXT_LEFT = 3,
    KIV_TEXT_END = 4
} kiv_text_align;

/* Attach modes of floating layers: placements against an anchor, flipped to the
 * other side when they do not fit, and three placements against the window. */
typedef enum kiv_placement {
    KIV_PLACE_BOTTOM_START = 0,
    KIV_PLACE_BOTTOM = 1,
    KIV_PLACE_BOTTOM_END = 2,
    KIV_PLACE_TOP_START = 3,
    KIV_PLACE_TOP = 4,
    KIV_PLACE_TOP_END = 5,
    KIV_PLACE_RIGHT_START = 6,
    KIV_PLACE_LEFT_START = 7,
    KIV_PLACE_RIGHT = 8,
    KIV_PLACE_LEFT = 9,
    KIV_ATTACH_WINDOW = 100,   /* covers the whole window */
    KIV_ATTACH_CENTERED = 101, /* centred in the window */
    KIV_ATTACH_ABSOLUTE = 102  /* at the layer's position fields */
} kiv_placement;

/* Pushing items. Each returns the new item's index: the last child of the item on
 * top of the parent stack (layers and overlays join no child list). */
KIV_API int32_t kiv_item_push(kiv_ctx* ctx, uint32_t id);
KIV_API int32_t kiv_item_push_anon(kiv_ctx* ctx);
KIV_API int32_t kiv_item_push_sized(kiv_ctx* ctx, uint32_t id, kiv_size_spec width, kiv_size_spec height);
KIV_API int32_t kiv_item_push_anon_sized(kiv_ctx* ctx, kiv_size_spec width, kiv_size_spec height);
/* A floating layer root, opened as parent and as the current layer; closed with
 * kiv_item_layer_end. anchor: id whose rectangle placements 0..9 refer to. */
KIV_API int32_t kiv_item_push_layer(kiv_ctx* ctx, uint32_t id, int32_t z, uint32_t anchor, int32_t attach,
                                    float gap);
/* An item at a local position inside the current parent, outside its flow. */
KIV_API int32_t kiv_item_push_overlay(kiv_ctx* ctx, uint32_t id, float x, float y, float w, float h);
KIV_API int32_t kiv_item_push_overlay_anon(kiv_ctx* ctx, float x, float y, float w, float h);
KIV_API int32_t kiv_item_spacer_flex(kiv_ctx* ctx);
KIV_API int32_t kiv_item_spacer(kiv_ctx* ctx, float n);
KIV_API int32_t kiv_item_separator(kiv_ctx* ctx);
KIV_API int32_t kiv_item_row_empty(kiv_ctx* ctx, uint32_t id);

/* Text items; the text is copied to the frame arena, a null text is empty, a
 * negative byte count means up to the NUL. wrap: break into lines to the width. */
KIV_API int32_t kiv_item_text(kiv_ctx* ctx, const char* text, int32_t font, float size, kiv_color color, int wrap);
KIV_API int32_t kiv_item_text_font(kiv_ctx* ctx, const char* text, int32_t length, int32_t font, float size,
                                   kiv_color color);
KIV_API int32_t kiv_item_text_wrap(kiv_ctx* ctx, const char* text, int32_t length, int32_t font, float size,
                                   kiv_color color, int wrap);
KIV_API int32_t kiv_item_text_medium(kiv_ctx* ctx, const char* text, int32_t length, float size,
                                     kiv_color color, int wrap);
/* An icon-font glyph at 14 (or 16) px, centred across the parent; -1 for a null text. */
KIV_API int32_t kiv_item_icon(kiv_ctx* ctx, const char* glyph, kiv_color color);
KIV_API int32_t kiv_item_icon_16(kiv_ctx* ctx, const char* glyph, kiv_color color);

/* A fixed square item drawing a spinner (kiv_spinner_arc_draw) in the colour. */
KIV_API int32_t kiv_item_spinner(kiv_ctx* ctx, float size, kiv_color color);
/* The same at 20 px when size <= 0, in the secondary text colour. */
KIV_API int32_t kiv_item_spinner_default(kiv_ctx* ctx, float size);
/* A focus ring over the item's children; nothing at a strength of 0.01 or less. */
KIV_API void kiv_item_focus_ring(kiv_ctx* ctx, int32_t index, float strength);

/* Pointer to an item, valid until the next push; null outside the array. */
KIV_API kiv_item* kiv_item_at(kiv_ctx* ctx, int32_t index);
KIV_API int32_t kiv_item_parent_top(const kiv_ctx* ctx);
/* The parent stack holds 256 entries; extra pushes are ignored, pops at depth 0 too. */
KIV_API void kiv_item_parent_push(kiv_ctx* ctx, int32_t index);
KIV_API void kiv_item_parent_pop(kiv_ctx* ctx);
KIV_API void kiv_item_open(kiv_ctx* ctx, int32_t index);
KIV_API void kiv_item_close(kiv_ctx* ctx);
KIV_API void kiv_item_layer_end(kiv_ctx* ctx);
/* A fit spec makes the item keep its natural width (fit_width when positive). */
KIV_API void kiv_item_set_width(kiv_item* item, kiv_size_spec width, float fit_width);
/* Copies a container style into the item; null options do nothing. */
KIV_API void kiv_item_apply_style(kiv_ctx* ctx, int32_t index, const kiv_box_options* options);

/* The rectangle under the current drawing transform, in logical pixels. */
KIV_API kiv_rect kiv_draw_transform_rect(const kiv_ctx* ctx, kiv_rect r);

/* Canvas regions of zoomable canvases: the drawing transform in force when the
 * region was registered, to map the pointer back into canvas coordinates. */
typedef struct kiv_canvas_map {
    float scale;
    float offset_x, offset_y; /* logical pixels */
} kiv_canvas_map;
/* Registers a wheel-capturing hit rectangle for the id under the current transform
 * and clip and remembers the transform; the record lives in the id's state. */
KIV_API kiv_canvas_map* kiv_input_canvas_region(kiv_ctx* ctx, uint32_t id, kiv_rect rect);
/* The same, but nothing (null) inside a disabled scope. */
KIV_API kiv_canvas_map* kiv_input_canvas_region_enabled(kiv_ctx* ctx, uint32_t id, kiv_rect rect);
/* The pointer in the region's own coordinates. */
KIV_API kiv_vec2 kiv_input_canvas_pointer(kiv_ctx* ctx, uint32_t id);
/* 0 vertical pan, 1 horizontal pan, 2 zoom, from this frame's wheel and modifiers. */
KIV_API int32_t kiv_input_wheel_gesture(kiv_ctx* ctx, int plain_wheel_pans);
/* The wheel delta of larger magnitude (vertical on a tie with a larger dy). */
KIV_API float kiv_input_wheel_dominant(kiv_ctx* ctx);

/* Shared draw callbacks, called by the render walk with the item's final rectangle. */
/* An underline across amount x the inner width, near the item's bottom. */
typedef struct kiv_underline {
    float amount;
    kiv_color color; /* palette tokens allowed */
} kiv_underline;
KIV_API void kiv_item_underline_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* The item's rectangle filled with a texture; data points to its u64 texture id. */
KIV_API void kiv_item_image_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ==== END SECTION layout ======================================================= */


/* ==== SECTION draw (draw list, vertex format, primitives) ====================== */

/* What the pixel stage computes for a triangle (stored as a float in the vertex). */
typedef enum kiv_vertex_mode {
    KIV_VERTEX_MODE_GLYPH = 0,  /* colour x red channel of the texture */
    KIV_VERTEX_MODE_BOX = 1,    /* rounded box with optional border */
    KIV_VERTEX_MODE_SHADOW = 2, /* Gaussian shadow of a rounded box */
    KIV_VERTEX_MODE_IMAGE = 3,  /* textured rounded box */
    KIV_VERTEX_MODE_SOLID = 4,  /* plain colour */
    KIV_VERTEX_MODE_DITHER = 5  /* ordered 8 x 8 dither inside a rounded clip */
} kiv_vertex_mode;

/* 64 bytes; renderers bind attributes at these offsets (stride 64). Positions in
 * device pixels, colours straight alpha. All vertices of one shape share half size,
 * radii, param, mode and border colour: renderers read those from one vertex. */
typedef struct kiv_vertex {
    float pos[2];
    float uv[2];    /* texture coordinates (modes 0, 3) or pattern cells (mode 5) */
    float local[2]; /* corner relative to the box centre */
    float half[2];  /* half size without the fringe */
    float radii[4]; /* top-left, top-right, bottom-right, bottom-left */
    float param;    /* border width (1), blur sigma (2) or lower dither threshold (5) */
    float mode;     /* kiv_vertex_mode as a float */
    kiv_color color;
    kiv_color border_color; /* border (mode 1) or paint colour (mode 5) */
} kiv_vertex;

typedef struct kiv_draw_cmd {
    float clip[4];    /* x, y, w, h in pixels, w and h never negative */
    uint64_t texture; /* 0: the draw data's default texture */
    uint32_t first_index;
    uint32_t index_count;
} kiv_draw_cmd;

/* One finished frame for a renderer; the arrays stay valid until the next frame begins. */
typedef struct kiv_draw_data {
    const kiv_vertex* vertices;
    int32_t vertex_count;
    const uint32_t* indices;
    int32_t index_count;
    const kiv_draw_cmd* commands;
    int32_t command_count;
    int32_t width, height; /* pixels */
    kiv_color clear_color;
    uint64_t default_texture;
} kiv_draw_data;

/* An entry of the drawing transform stack: a pixel point p maps to offset + scale * p. */
typedef struct kiv_transform {
    float scale;
    float offset_x, offset_y; /* pixels */
    float opacity;            /* 0..1, multiplies alpha */
} kiv_transform;

/* A vertex of a solid-colour mesh: logical units, colour may be a palette token. */
typedef struct kiv_mesh_vertex {
    float x, y;
    kiv_color color;
} kiv_mesh_vertex;

KIV_API const kiv_draw_data* kiv_draw_data_get(kiv_ctx* ctx);
KIV_API void kiv_draw_reset(kiv_ctx* ctx);

/* Scales by s about the pivot, then moves by the offset (logical units), on top of
 * the current transform; beyond 32 entries a push is ignored. */
KIV_API void kiv_draw_push_transform(kiv_ctx* ctx, float scale, float pivot_x, float pivot_y, float opacity,
                                     float offset_x, float offset_y);
KIV_API void kiv_draw_pop_transform(kiv_ctx* ctx);
/* The rectangle (logical units), transformed, snapped outward to whole pixels and
 * intersected with the current clip; beyond 64 entries pushes are counted and their
 * pops absorbed. */
KIV_API void kiv_draw_push_clip(kiv_ctx* ctx, kiv_rect rect);
KIV_API void kiv_draw_pop_clip(kiv_ctx* ctx);

/* n zeroed vertices at the end of the vertex array, the index of the first in *base;
 * the caller then writes m indices at the end of the index array and advances the
 * index count by m. */
KIV_API kiv_vertex* kiv_draw_reserve(kiv_ctx* ctx, int32_t n, int32_t m, uint32_t* base);
/* One quad of any mode, in pixels under the current transform. radii and uv (u min,
 * v min, u max, v max) may be null for zeros; colours: top-left, top-right,
 * bottom-right, bottom-left. Colours are taken as they are (no palette tokens). */
KIV_API void kiv_draw_box(kiv_ctx* ctx, float cx, float cy, float half_w, float half_h, float fringe,
                          const float* radii, float param, int32_t mode, const kiv_color* colors,
                          kiv_color border_color, uint64_t texture, const float* uv);
/* A glyph-coverage quad on the default texture; pixels. */
KIV_API void kiv_draw_glyph_quad(kiv_ctx* ctx, float left, float top, float right, float bottom, float u0,
                                 float v0, float u1, float v1, kiv_color color);
/* Solid-colour triangles. Nothing is drawn when an index is negative or not below n;
 * a trailing incomplete triangle is left out. */
KIV_API void kiv_draw_mesh(kiv_ctx* ctx, const kiv_mesh_vertex* vertices, int32_t n, const int32_t* indices,
                           int32_t m);
KIV_API void kiv_draw_mesh_checked(kiv_ctx* ctx, const kiv_mesh_vertex* vertices, int32_t n,
                                   const int32_t* indices, int32_t m);
KIV_API void kiv_draw_mesh_strip(kiv_ctx* ctx, const kiv_mesh_vertex* vertices /* 14 */,
                                 const int32_t* indices /* 36 */);
KIV_API void kiv_draw_mesh_quad(kiv_ctx* ctx, const kiv_mesh_vertex* vertices /* 4 */,
                                const int32_t* indices /* 6 */);

/* ---- Rectangles, shadows, focus rings and images ----
 * Logical units; colours may be palette tokens; radii are four f32 (top-left,
 * top-right, bottom-right, bottom-left) or null for square corners. */

KIV_API void kiv_draw_rect(kiv_ctx* ctx, kiv_rect rect, const float* radii, kiv_color color);
/* Fill with a border of at least one pixel; without a visible border the fill alone. */
KIV_API void kiv_draw_rect_border(kiv_ctx* ctx, kiv_rect rect, const float* radii, kiv_color fill,
                                  kiv_color border, float border_width);
KIV_API void kiv_draw_rect_stroke(kiv_ctx* ctx, kiv_rect rect, const float* radii, kiv_color fill,
                                  kiv_color border, float border_width);
KIV_API void kiv_draw_rect_hairline(kiv_ctx* ctx, kiv_rect rect, const float* radii, kiv_color fill,
                                    kiv_color border);
KIV_API void kiv_draw_rect_vgradient(kiv_ctx* ctx, kiv_rect rect, const float* radii, kiv_color top,
                                     kiv_color bottom);
/* Gaussian shadow of the rectangle grown by spread and moved by the offset. */
KIV_API void kiv_draw_shadow(kiv_ctx* ctx, kiv_rect rect, const float* radii, float blur, float spread,
                             float offset_x, float offset_y, kiv_color color);
/* The two shadow layers of the style's elevation level 1..3, alphas times strength. */
KIV_API void kiv_draw_elevation(kiv_ctx* ctx, kiv_rect rect, const float* radii, int32_t level, float strength);
/* A 2-pixel ring 3 pixels outside the rectangle in the focus-ring colour. */
KIV_API void kiv_draw_focus_ring(kiv_ctx* ctx, kiv_rect rect, const float* radii, float strength);
/* uv rectangle from (u, v) to (u + du, v + dv); a transparent tint draws untinted. */
KIV_API void kiv_draw_image(kiv_ctx* ctx, uint64_t texture, kiv_rect rect, float u, float v, float du, float dv,
                            const float* radii, kiv_color tint);
/* Light on the upper edge of a raised surface, fading out over the top band. */
KIV_API void kiv_draw_rim_highlight(kiv_ctx* ctx, kiv_rect rect, const float* radii, float strength);
KIV_API void kiv_draw_sheen(kiv_ctx* ctx, kiv_rect rect, const float* radii, float strength);
/* Item draw callbacks; data points to the strength (f32), the sheen's may be null (1). */
KIV_API void kiv_item_focus_ring_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
KIV_API void kiv_item_sheen_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Strokes, polygons, arcs and spinners ----
 * Logical units and palette tokens, except kiv_draw_stroke: pixels and a resolved
 * colour, no transform. Angles in radians from +x towards +y (clockwise on screen). */

KIV_API void kiv_draw_stroke(kiv_ctx* ctx, const kiv_vec2* points, int32_t count, float thickness, kiv_color color,
                             int closed);
KIV_API void kiv_draw_polyline(kiv_ctx* ctx, const kiv_vec2* points, int32_t count, float thickness,
                               kiv_color color, int closed);
KIV_API void kiv_draw_line(kiv_ctx* ctx, kiv_vec2 from, kiv_vec2 to, float thickness, kiv_color color);
/* A check mark over the box, drawn up to progress 0..1 of its length. */
KIV_API void kiv_draw_checkmark(kiv_ctx* ctx, kiv_rect box, float progress, float thickness, kiv_color color);
KIV_API void kiv_draw_arc(kiv_ctx* ctx, kiv_vec2 centre, float radius, float start, float end, float thickness,
                          kiv_color color);
KIV_API void kiv_draw_circle_stroke(kiv_ctx* ctx, kiv_vec2 centre, float radius, float thickness, kiv_color color);
KIV_API void kiv_draw_circle(kiv_ctx* ctx, kiv_vec2 centre, float radius, kiv_color color);
/* A turning, breathing arc over a faint ring; asks for frames while animations are on. */
KIV_API void kiv_draw_spinner(kiv_ctx* ctx, kiv_vec2 centre, float radius, float thickness, kiv_color color);
/* Filled convex polygon, either winding. */
KIV_API void kiv_draw_polygon(kiv_ctx* ctx, const kiv_vec2* points, int32_t count, kiv_color color);
KIV_API void kiv_draw_triangle(kiv_ctx* ctx, kiv_vec2 a, kiv_vec2 b, kiv_vec2 c, kiv_color color);
KIV_API void kiv_draw_quad(kiv_ctx* ctx, kiv_vec2 a, kiv_vec2 b, kiv_vec2 c, kiv_vec2 d, kiv_color color);
/* 25 points: a cubic Bezier sampled at t = i / 24. */
KIV_API void kiv_draw_bezier_points(kiv_ctx* ctx, const kiv_vec2* points, float thickness, kiv_color color);
/* Item draw callback; data points to a kiv_color (palette token allowed). */
KIV_API void kiv_spinner_arc_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Dithered fills ----
 * A level 0..1 drawn as an ordered 8 x 8 Bayer pattern of square cells in one paint
 * colour, anchored to an origin and scaled with the drawing transform. */

typedef struct kiv_dither_style {
    kiv_color color;          /* paint colour, palette token allowed */
    float cell;               /* logical pixels per pattern cell; <= 0 means 2 */
    float origin_x, origin_y; /* logical */
    float phase_x, phase_y;   /* cells, rounded to whole cells */
    float threshold;          /* lower threshold, clamped to 0..1 */
    float clip_x, clip_y, clip_w, clip_h; /* logical; applies when w and h are both positive */
    float clip_radii[4];
} kiv_dither_style;

/* A style prepared under the current transform: pixels throughout. */
typedef struct kiv_dither_pattern {
    float cell;               /* pixels per cell, at least 1 */
    float origin_x, origin_y; /* pixels, rounded */
    float phase_x, phase_y;   /* whole cells */
    float clip_cx, clip_cy;   /* clip centre */
    float clip_hw, clip_hh;   /* clip half size (1 000 000 without a clip) */
    float clip_radii[4];
    float threshold;
    kiv_color color; /* alpha scaled by the opacity */
    kiv_transform transform;
} kiv_dither_pattern;

/* A vertex of a dithered mesh: logical position and level 0..1. */
typedef struct kiv_dither_vertex {
    float x, y;
    float level;
} kiv_dither_vertex;

/* 0 (draw nothing) when the colour is transparent or an invalid token. */
KIV_API int kiv_dither_prepare(kiv_ctx* ctx, const kiv_dither_style* style, kiv_dither_pattern* out);
/* Nothing is drawn when an index is negative or not below n. */
KIV_API void kiv_draw_dither_mesh(kiv_ctx* ctx, const kiv_dither_style* style, const kiv_dither_vertex* vertices,
                                  int32_t n, const int32_t* indices, int32_t m);
/* Vertices top-left, top-right, bottom-right, bottom-left. */
KIV_API void kiv_draw_dither_quad(kiv_ctx* ctx, const kiv_dither_style* style, const kiv_dither_vertex* vertices);
/* Level from one side to the other: left to right, or top to bottom when vertical. */
KIV_API void kiv_draw_dither_ramp(kiv_ctx* ctx, const kiv_dither_style* style, kiv_rect rect, float from, float to,
                                  int vertical);
/* Pattern cells from (column, row) on, counted from the origin; levels row by row. */
KIV_API void kiv_draw_dither_grid(kiv_ctx* ctx, const kiv_dither_style* style, int32_t column, int32_t row,
                                  int32_t columns, int32_t rows, const float* levels);

/* ==== END SECTION draw ========================================================= */


/* ==== SECTION text (fonts, glyphs, measuring, drawing) ========================= */

typedef enum kiv_font_role {
    KIV_FONT_REGULAR = 0,
    KIV_FONT_MEDIUM = 1,
    KIV_FONT_DISPLAY = 2,
    KIV_FONT_MONO = 3,
    KIV_FONT_ICON = 4
} kiv_font_role;

/* Font ids: 0..4 name the role slots, 16 and up a registered font; anything else, or
 * an empty role, means font 0 when any font is registered. */

/* Registers a TrueType or CFF font held in memory. Without `copy` the bytes must
 * outlive the context; with it the registry keeps a private copy. A negative face
 * counts as 0; a face a collection lacks falls back to face 0. Font id or -1. */
KIV_API int32_t kiv_font_add_memory(kiv_ctx* ctx, const void* data, int64_t length, int copy, int32_t face_index);
KIV_API int32_t kiv_font_add_memory_face0(kiv_ctx* ctx, const void* data, int64_t length, int copy);
/* Reads the whole file (a narrow path) and registers it. Font id or -1. */
KIV_API int32_t kiv_font_add_file(kiv_ctx* ctx, const char* path, int32_t face_index);
KIV_API int32_t kiv_font_add_file_face0(kiv_ctx* ctx, const char* path);
/* Registry index an id resolves to; -1 when no font is registered. */
KIV_API int32_t kiv_font_resolve(kiv_ctx* ctx, int32_t id);
/* Puts the font into role 0..4; only the icon role makes it an icon font. */
KIV_API void kiv_font_set_role(kiv_ctx* ctx, int32_t role, int32_t id);
/* Appends a fallback font (at most four, later ones are ignored). */
KIV_API void kiv_font_add_fallback(kiv_ctx* ctx, int32_t id, int32_t fallback_id);
/* Ascent at a pixel size; the size itself when no font is registered. */
KIV_API float kiv_text_ascent(kiv_ctx* ctx, int32_t id, float size);
/* (ascent - descent) x size, the height a line is centred by; the size itself for an
 * icon font or when no font is registered. */
KIV_API float kiv_text_block_height(kiv_ctx* ctx, int32_t id, float size);

/* One broken line: bytes [start, end) and its width. */
typedef struct kiv_text_line {
    int32_t start;
    int32_t end;
    float width;
} kiv_text_line;

typedef struct kiv_text_metrics {
    float width, height, ascent, descent, line_height;
} kiv_text_metrics;

/* Width of the widest line; a negative length means up to the NUL. */
KIV_API float kiv_text_measure(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length,
                               int tabular);
KIV_API kiv_text_metrics kiv_text_size(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length);
KIV_API int32_t kiv_text_break_lines(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length,
                                     float width, kiv_text_line* lines, int32_t max_lines);
/* The line breaker of the layout solver and the text widgets. */
KIV_API int32_t kiv_text_wrap_balanced(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length,
                                       float width, kiv_text_line* lines, int32_t max_lines);
KIV_API float kiv_text_min_width(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length);
KIV_API float kiv_text_measure_medium(kiv_ctx* ctx, float size, const char* text, int32_t length, int tabular);
KIV_API float kiv_text_measure_regular(kiv_ctx* ctx, float size, const char* text, int32_t length, int tabular);
KIV_API float kiv_text_measure_mono(kiv_ctx* ctx, float size, const char* text, int32_t length, int tabular);
KIV_API float kiv_text_measure_cstr(kiv_ctx* ctx, int32_t font, float size, const char* text, int tabular);
/* Proportional digits. */
KIV_API float kiv_text_measure_n(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length);
/* Byte offset of a caret at x in a one-line run: before the first glyph whose middle
 * lies right of x, else the length; 0 for x <= 0 and for a negative length. */
KIV_API int32_t kiv_text_hit_test(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length,
                                  float x);

/* Text drawing. y is the top of the line box; one line per call (a newline draws
 * nothing and does not start a new line). Colours may be palette tokens. */
/* A negative length draws nothing. */
KIV_API void kiv_text_draw(kiv_ctx* ctx, int32_t font, float size, float x, float y, kiv_color color,
                           const char* text, int32_t length, int tabular);
/* A negative length means up to the NUL. */
KIV_API void kiv_text_draw_n(kiv_ctx* ctx, int32_t font, float size, float x, float y, kiv_color color,
                             const char* text, int32_t length, int tabular);
KIV_API void kiv_text_draw_at(kiv_ctx* ctx, int32_t font, float size, kiv_vec2 point, kiv_color color,
                              const char* text, int32_t length);
/* align 1 centres the text on x, 2 ends it at x, else it starts at x; the line's
 * block height is centred on y. */
KIV_API void kiv_text_draw_aligned(kiv_ctx* ctx, int32_t font, float size, float x, float y, int32_t align,
                                   kiv_color color, const char* text, int tabular);
KIV_API void kiv_text_draw_aligned_medium(kiv_ctx* ctx, float size, float x, float y, int32_t align,
                                          kiv_color color, const char* text, int tabular);
KIV_API void kiv_text_draw_aligned_regular(kiv_ctx* ctx, float size, float x, float y, int32_t align,
                                           kiv_color color, const char* text, int tabular);
/* An icon-font string with a one-em glyph box centred in the rectangle. */
KIV_API void kiv_text_draw_icon(kiv_ctx* ctx, const char* icon, kiv_rect rect, float size, kiv_color color);
/* One line cut with an ellipsis (U+2026) when wider than max_width; nothing when
 * not even the ellipsis fits. */
KIV_API void kiv_text_draw_fit(kiv_ctx* ctx, int32_t font, float size, float x, float y, float max_width,
                               kiv_color color, const char* text, int32_t length, int tabular);
KIV_API void kiv_text_draw_fit_medium(kiv_ctx* ctx, float size, float x, float y, float max_width,
                                      kiv_color color, const char* text, int32_t length);
KIV_API void kiv_text_draw_fit_regular(kiv_ctx* ctx, float size, float x, float y, float max_width,
                                       kiv_color color, const char* text, int32_t length, int tabular);

/* ==== END SECTION text ========================================================= */


/* ==== SECTION soft (software rasteriser) ======================================= */

/* A texture of the software renderer; rows top down, width x channels bytes each. */
typedef struct kiv_soft_texture {
    int32_t width, height;
    int32_t channels; /* 1: coverage (the glyph atlas), 4: RGBA with straight alpha */
    uint8_t* pixels;
    uint8_t live; /* 0: a free slot, handed out again by the next create */
} kiv_soft_texture;

/* Texels of one texture changed since the last render (union, half-open). */
typedef struct kiv_soft_texture_change {
    uint64_t texture;
    int32_t x0, y0, x1, y1;
} kiv_soft_texture_change;

/* The software renderer; created with the C runtime, one per app. */
typedef struct kiv_soft_renderer {
    kiv_soft_texture* slots; /* slot i holds texture id i + 1 */
    int32_t slot_count, slot_capacity;
    int32_t band_threads;    /* most row bands one frame is split into */
    uint8_t damage_tracking; /* repaint only the 64 x 64 tiles that changed */
    void* last_target;
    int32_t last_width, last_height, last_stride, last_pixel_order;
    uint64_t* tile_hashes;      /* this frame's */
    uint64_t* tile_hashes_prev; /* the previous frame's */
    int32_t tile_capacity;
    uint8_t* tile_marks; /* tiles that show a changed texture */
    int32_t damage_x0, damage_y0, damage_x1, damage_y1; /* pixels repainted last, half-open */
    kiv_soft_texture_change changes[32];
    int32_t change_count;
    uint8_t change_overflow; /* more than 32 textures changed: repaint everything */
} kiv_soft_renderer;

/* One row band of a frame; target pixels are 4 bytes, premultiplied. */
typedef struct kiv_soft_band {
    const kiv_draw_data* draw_data;
    kiv_soft_renderer* renderer;
    uint8_t* target;
    int32_t width, height; /* of the target, pixels */
    int32_t stride;        /* bytes between target rows */
    int32_t pixel_order;   /* 0: R, G, B, A; 1: B, G, R, A */
    int32_t x0, y0, x1, y1; /* the band, half-open pixels */
} kiv_soft_band;

/* Null when the record cannot be allocated. Damage tracking starts off. */
KIV_API kiv_soft_renderer* kiv_soft_renderer_create(void);
KIV_API void kiv_soft_renderer_destroy(kiv_soft_renderer* renderer);
/* Most row bands per frame, clamped to 1..32; returns 1 (0 for a null renderer). */
KIV_API int kiv_soft_set_threads(kiv_soft_renderer* renderer, int32_t n);
/* Fills ops with the renderer's texture hooks and returns it. */
KIV_API kiv_texture_ops* kiv_soft_texture_ops(kiv_texture_ops* ops, kiv_soft_renderer* renderer);
/* The texture hooks; `renderer` is the kiv_soft_renderer. Ids start at 1; 0: refused
 * (channels outside 1..4, or 2 GiB of texels or more). */
KIV_API uint64_t kiv_soft_texture_create(void* renderer, int32_t width, int32_t height, int32_t channels,
                                         const void* pixels);
KIV_API void kiv_soft_texture_update(void* renderer, uint64_t texture, int32_t x, int32_t y, int32_t width,
                                     int32_t height, const void* pixels, int32_t stride);
KIV_API void kiv_soft_texture_destroy(void* renderer, uint64_t texture);
/* Draws every command of the band's draw data inside the band. */
KIV_API void kiv_soft_band_worker(const kiv_soft_band* band);
/* Axis-aligned rectangle fast path over the quad's vertices (top-left, top-right,
 * bottom-right, bottom-left); 0 when the quad is not one it draws. */
KIV_API int kiv_soft_raster_quad(const kiv_soft_band* band, const kiv_vertex* tl, const kiv_vertex* tr,
                                 const kiv_vertex* br, const kiv_vertex* bl, const kiv_soft_texture* texture,
                                 int32_t clip_x0, int32_t clip_y0, int32_t clip_x1, int32_t clip_y1);
/* Bilinear samples at (u, v) in 0..1 texture space: premultiplied RGBA into out[4],
 * and coverage 0..1 of a 1-channel texture. */
KIV_API void kiv_soft_sample_rgba(const kiv_soft_texture* texture, float u, float v, float* out);
KIV_API float kiv_soft_sample_alpha(int32_t width, int32_t height, const uint8_t* pixels, float u, float v);

/* Renders a frame into target (stride bytes between rows, pixel order 0 RGBA or 1
 * BGRA), repainting only the changed tiles while damage tracking is on. */
KIV_API void kiv_soft_render(kiv_soft_renderer* renderer, const kiv_draw_data* draw_data, void* target,
                             int32_t width, int32_t height, int32_t stride, int32_t pixel_order);
/* Clears the pixel rectangle [x0, x1) x [y0, y1) and draws the frame into it. */
KIV_API void kiv_soft_render_region(kiv_soft_renderer* renderer, const kiv_draw_data* draw_data, void* target,
                                    int32_t width, int32_t height, int32_t stride, int32_t pixel_order,
                                    int32_t x0, int32_t y0, int32_t x1, int32_t y1);
/* The whole frame of the draw data's size, RGBA. */
KIV_API void kiv_soft_render_full(kiv_soft_renderer* renderer, const kiv_draw_data* draw_data, void* target,
                                  int32_t stride);
/* Thread entry of one band (a kiv_soft_band); returns 0. */
KIV_API uint32_t kiv_soft_band_thread(void* band);
/* Turning it on or off makes the next render repaint everything. */
KIV_API void kiv_soft_set_damage_tracking(kiv_soft_renderer* renderer, int on);
/* The pixels the last render repainted; non-zero when there are any. */
KIV_API int kiv_soft_damage_rect(const kiv_soft_renderer* renderer, int32_t* x, int32_t* y, int32_t* w,
                                 int32_t* h);
/* Records a changed texel rectangle of a texture (half-open). */
KIV_API void kiv_soft_texture_touch(kiv_soft_renderer* renderer, uint64_t texture, int32_t x0, int32_t y0,
                                    int32_t x1, int32_t y1);

/* ==== END SECTION soft ========================================================= */


/* ==== SECTION host (application, window, presenters) =========================== */

/* The host's application record: one window, one context, one renderer. */
typedef struct kiv_app kiv_app;

/* A saved window placement: client-area origin in screen pixels, size in logical
 * pixels. */
typedef struct kiv_window_placement {
    int32_t x, y;
    int32_t width, height;
    int32_t maximised; /* 1: maximised */
    uint8_t valid;     /* the position is meaningful */
} kiv_window_placement;

typedef enum kiv_renderer_choice {
    KIV_RENDERER_AUTO = 0,
    KIV_RENDERER_OPENGL = 1, /* falling back to software is reported */
    KIV_RENDERER_SOFTWARE = 2,
    KIV_RENDERER_AUTO_NO_COMPOSITION = 3 /* automatic, never the composition presenter */
} kiv_renderer_choice;

/* Creation settings; a null pointer or a zero field means the default. */
typedef struct kiv_app_config {
    const char* title;             /* UTF-8; null: "KIV" */
    int32_t width, height;         /* client size, logical pixels; below 1: 1080 x 720 */
    int32_t min_width, min_height; /* below 1: 360 x 280 */
    uint8_t fixed_size;            /* cannot be resized or maximised */
    uint8_t continuous;            /* draw every step, never idle */
    uint8_t vsync_off;
    uint8_t start_hidden;
    int32_t renderer; /* kiv_renderer_choice */
    int32_t dark;
    int32_t accent;        /* 0..7 */
    uint8_t follow_system; /* the dark flag follows the Windows app theme */
    const char* text;      /* kept with the settings; empty is stored as null */
    kiv_window_placement* placement; /* optional; the app keeps its own copy */
    uint8_t custom_frame;            /* the toolkit draws the title bar */
} kiv_app_config;

/* Called once per frame by the run loops, between two frame steps. */
typedef void (*kiv_frame_fn)(kiv_ctx* ctx, void* user);

/* A new app with its window shown (unless start hidden), or null. The last app
 * created becomes the current app. */
KIV_API kiv_app* kiv_app_create(const kiv_app_config* config);
/* The same with a backdrop type 0..6 (another value: opaque, no composition) and the
 * alpha of the transparent backdrop. */
KIV_API kiv_app* kiv_app_create_ex(const kiv_app_config* config, int32_t backdrop, uint8_t alpha);
/* Ends an open frame and releases everything; null is ignored. */
KIV_API void kiv_app_destroy(kiv_app* app);
/* Finishes the open frame, waits for input or the next frame time and opens the
 * next frame: 1 while the app runs, 0 when it must stop. */
KIV_API int kiv_app_frame(kiv_app* app);
/* Creates an app, calls the callback after every frame step until the app stops,
 * destroys it and returns 0; returns 1 when the app cannot be created. */
KIV_API int kiv_app_run(const kiv_app_config* config, kiv_frame_fn frame, void* user);
KIV_API int kiv_app_run_ex(const kiv_app_config* config, int32_t backdrop, uint8_t alpha, kiv_frame_fn frame,
                           void* user);

/* ==== END SECTION host ========================================================= */


/* ==== SECTION widgets (basic widgets) ========================================== */

/* Per-field edit record: caret, selection and a 48-step undo history. Offsets are
 * bytes of a NUL-terminated UTF-8 buffer that belongs to the caller. */
typedef struct kiv_edit_state {
    int32_t caret;
    int32_t anchor; /* equal to caret when nothing is selected */
    float scroll_x;
    float scroll_y;
    float preferred_x; /* -1: none */
    uint8_t dragging;
    float hover_fade;
    float focus_fade;
    char* snapshots[48]; /* from the context's allocator */
    int32_t snapshot_carets[48];
    int32_t count;
    int32_t position;
    double last_push_time; /* 0 forces a new step */
    int32_t last_kind;
    int32_t caret_after;
    uint8_t was_focused;
    uint8_t initialised;
    uint8_t revealed;
} kiv_edit_state;

/* Undo kinds: typing merges, single deletions merge, everything else stands alone. */
enum { KIV_EDIT_TYPE = 1, KIV_EDIT_ERASE = 2, KIV_EDIT_REPLACE = 3 };

/* Inserts at offset without passing capacity - 1 bytes or cutting a character; CR is
 * dropped, and without `multiline` TAB and LF become spaces. Returns bytes inserted. */
KIV_API int32_t kiv_edit_insert(char* buffer, int32_t* length, int32_t capacity, int32_t offset, const char* text,
                                int32_t text_len, int multiline);
KIV_API int32_t kiv_edit_insert_lines(char* buffer, int32_t* length, int32_t capacity, int32_t offset,
                                      const char* text, int32_t text_len);
KIV_API void kiv_edit_delete(char* buffer, int32_t* length, int32_t from, int32_t to);
KIV_API int kiv_edit_is_word_byte(uint8_t byte);
KIV_API int32_t kiv_edit_word_left(const char* text, int32_t offset);
KIV_API int32_t kiv_edit_word_right(const char* text, int32_t length, int32_t offset);
KIV_API void kiv_edit_undo_push(kiv_ctx* ctx, kiv_edit_state* state, const char* text, int32_t kind);
/* One undo (redo 0) or redo (redo 1) step into the buffer; 0 when there is none. */
KIV_API int kiv_edit_undo(kiv_ctx* ctx, kiv_edit_state* state, char* buffer, int32_t capacity, int redo);
KIV_API void kiv_edit_state_init(kiv_ctx* ctx, uint32_t id, kiv_edit_state* state);
KIV_API void kiv_edit_state_release(kiv_ctx* ctx, void* state);

/* ==== END SECTION widgets ====================================================== */


/* ==== SECTION buttons (text styles, labels, buttons, button groups, containers) = */

/* ---- Text styles, labels, icons, kbd and link ---- */

/* Options of kiv_text (the "text" kind's property block); null means all zero. */
typedef struct kiv_text_options {
    uint32_t reserved; /* not read */
    int32_t font;      /* kiv_font_role 0..4 or a font id >= 16 */
    float size;        /* <= 0: text_body */
    kiv_color color;   /* 0: foreground */
    int32_t align;     /* kiv_text_align */
    uint8_t nowrap;
    uint8_t tabular;
    uint8_t selectable; /* carried, not read */
    kiv_size_spec width; /* fit keeps the natural width */
    float line_height;   /* factor of the size; <= 0 keeps 1.45 */
    int32_t direction;   /* kiv_direction */
} kiv_text_options;

/* A styled text run. A cut-off one-line run shows its whole text as a tooltip. */
KIV_API void kiv_text(kiv_ctx* ctx, const char* text, const kiv_text_options* options);
KIV_API void kiv_textf(kiv_ctx* ctx, const char* format, ...)
#if defined(__MINGW32__)
    __attribute__((format(gnu_printf, 2, 3)))
#elif defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
/* Levels 1..4 (below 1: 1, above 4: 4). */
KIV_API void kiv_heading(kiv_ctx* ctx, const char* text, int32_t level);
/* Label and field label show the part before "##"; a null or empty field label adds nothing. */
KIV_API void kiv_label(kiv_ctx* ctx, const char* text);
KIV_API void kiv_field_label(kiv_ctx* ctx, const char* text);
KIV_API void kiv_secondary(kiv_ctx* ctx, const char* text);
KIV_API void kiv_muted(kiv_ctx* ctx, const char* text);
/* The error when it is not empty, else the hint when it is not empty, else nothing. */
KIV_API void kiv_field_hint(kiv_ctx* ctx, const char* hint, const char* error);
/* Monospaced text on a chip. */
KIV_API void kiv_code(kiv_ctx* ctx, const char* text);

/* One line of a label's visible part in the given font and size (not scaled). */
KIV_API void kiv_text_label(kiv_ctx* ctx, const char* label, int32_t font, float size, kiv_color color);
/* An icon-font glyph centred across its parent; nothing for a null icon. */
KIV_API void kiv_icon_glyph(kiv_ctx* ctx, const char* icon, float size, kiv_color color);
/* The same with defaults: size <= 0 gives 16, a transparent colour the foreground. */
KIV_API void kiv_icon(kiv_ctx* ctx, const char* icon, float size, kiv_color color);
/* An icon that cross-fades when its text (first 7 bytes) changes; state at the id. */
KIV_API void kiv_icon_crossfade(kiv_ctx* ctx, uint32_t id, const char* icon, float size, kiv_color color);
/* Key caps, one per space-separated word, left to right in every direction. */
KIV_API void kiv_kbd(kiv_ctx* ctx, const char* text);
/* Accent text underlined on hover; true in the frame it is clicked. */
KIV_API int kiv_link(kiv_ctx* ctx, const char* text);

/* Control border from rest (amount 0) to strong (1); negative amounts rest. */
KIV_API kiv_color kiv_control_border_color(kiv_ctx* ctx, float amount);
KIV_API kiv_color kiv_control_stroke_color(kiv_ctx* ctx, float amount);
/* The accent, or the secondary text colour under the neutral accent. */
KIV_API kiv_color kiv_accent_color(kiv_ctx* ctx);

/* ---- Buttons and button colours ---- */

typedef enum kiv_button_variant {
    KIV_BUTTON_DEFAULT = 0, /* SECONDARY; GHOST for icon buttons and inside button groups */
    KIV_BUTTON_SECONDARY = 1,
    KIV_BUTTON_PRIMARY = 2,
    KIV_BUTTON_OUTLINE = 3,
    KIV_BUTTON_GHOST = 4,
    KIV_BUTTON_DANGER = 5,
    KIV_BUTTON_LINK = 6
} kiv_button_variant;

/* Options of buttons (the "button" and "icon_button" kinds' property block); null
 * means all zero. */
typedef struct kiv_button_options {
    uint32_t reserved; /* not read */
    int32_t variant;   /* kiv_button_variant */
    int32_t size;      /* KIV_SIZE_MD, _SM, _LG */
    const char* icon;  /* before the label (label buttons only) */
    const char* icon_right;
    uint8_t disabled;
    uint8_t loading;    /* a spinner replaces the left icon; no clicks */
    uint8_t full_width; /* grows along the parent's main axis, stretches across */
    uint8_t selected;   /* the selected look of SECONDARY, DEFAULT and GHOST */
    const char* tooltip;
    const char* shortcut; /* shown in the tooltip only */
    kiv_size_spec width;  /* when not full width; fit keeps the natural width */
    kiv_color color;      /* content colour; 0 keeps the scheme's */
} kiv_button_options;

/* A variant's colour scheme. */
typedef struct kiv_button_colors {
    kiv_color bg, bg_hover, bg_active;
    kiv_color fg;
    kiv_color border; /* no border when transparent */
    kiv_color border_hover;
} kiv_button_colors;

/* A button's block in the state map, kept only while it is touched or animating. */
typedef struct kiv_button_state {
    float hover;       /* 0..1 */
    kiv_spring press;  /* press scale, rests at 1 */
    float focus;       /* focus-ring amount 0..1 */
} kiv_button_state;

/* Each is true in the frame the button is clicked, unless disabled or loading. */
KIV_API int kiv_button(kiv_ctx* ctx, const char* label, const kiv_button_options* options);
/* Same-glyph icon buttons are told apart by their tooltips. */
KIV_API int kiv_icon_button(kiv_ctx* ctx, const char* icon, const kiv_button_options* options);
KIV_API int kiv_icon_button_with_id(kiv_ctx* ctx, uint32_t id, const char* icon, const kiv_button_options* options);
/* An icon button when icon is not null (the label is then ignored), else a label button. */
KIV_API int kiv_button_with_id(kiv_ctx* ctx, uint32_t id, const char* label, const char* icon,
                               const kiv_button_options* options);
KIV_API kiv_button_colors kiv_button_colors_get(kiv_ctx* ctx, int32_t variant, int selected);

/* ---- Button groups ---- */

/* Opens a joined strip of buttons as the parent; returns the parent depth before it. */
KIV_API int32_t kiv_button_group_begin(kiv_ctx* ctx);
/* Joins the buttons (shared corners, tighter padding when squeezed) and closes the strip. */
KIV_API void kiv_button_group_end(kiv_ctx* ctx);
/* Draw callback of the strip: dividers between the buttons. */
KIV_API void kiv_button_group_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Box, row and column containers ---- */

/* Opens a container as the parent of what follows; close it with kiv_item_parent_pop.
 * Returns its id, 0 for an anonymous one. */
KIV_API uint32_t kiv_box_begin(kiv_ctx* ctx, const kiv_box_options* options);
KIV_API uint32_t kiv_row_begin(kiv_ctx* ctx, const kiv_box_options* options);
KIV_API uint32_t kiv_column_begin(kiv_ctx* ctx, const kiv_box_options* options);
/* An id from the widget's place under the current parent. */
KIV_API uint32_t kiv_id_auto(kiv_ctx* ctx, uint32_t salt);

/* ---- Texture calls, focus query and shared widget callbacks ---- */

/* The renderer's texture hooks; 0 when no create hook is installed. */
KIV_API uint64_t kiv_texture_create(kiv_ctx* ctx, int32_t width, int32_t height, const void* rgba);
/* stride <= 0: tightly packed rows. */
KIV_API void kiv_texture_update(kiv_ctx* ctx, uint64_t texture, int32_t x, int32_t y, int32_t width, int32_t height,
                                const void* rgba, int32_t stride);
KIV_API void kiv_texture_destroy(kiv_ctx* ctx, uint64_t texture);
/* The id has the focus and keyboard navigation made it visible. */
KIV_API int kiv_focus_visible_of(const kiv_ctx* ctx, uint32_t id);
/* Pops one parent level; returns the new depth. */
KIV_API int32_t kiv_container_end(kiv_ctx* ctx);
/* Content width available inside a laid-out item (draw time). */
KIV_API float kiv_item_available_width(kiv_ctx* ctx, const kiv_item* item);

/* Where a widget learns its available width after layout. */
typedef struct kiv_breakpoint {
    float available_width;
    uint8_t measured;
} kiv_breakpoint;
/* Draw callback, data = kiv_breakpoint: records the width and asks for a frame when it
 * crosses 312 px. */
KIV_API void kiv_breakpoint_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* Draw callback: the focus ring at full strength (data not read). */
KIV_API void kiv_focus_ring_cb(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Tooltips ---- */

/* Tooltip of the last widget, shown after the pointer rests on it. */
KIV_API void kiv_tooltip(kiv_ctx* ctx, const char* text);
/* Tooltip of a part of a widget, keyed by the caller's id. */
KIV_API void kiv_tooltip_id(kiv_ctx* ctx, uint32_t id, const char* text);


/* ==== END SECTION buttons ====================================================== */


/* ==== SECTION fields (scroll boxes, scroll bars, text fields) ================== */

/* ---- Scroll boxes and scroll bars ---- */

/* The persistent block of a scroll box, under the box's id; its fields are private
 * (the layout solver and the wheel routing read and write them). */
typedef struct kiv_scroll_state kiv_scroll_state;

/* Options of the public scroll container; zero means the default everywhere. */
typedef struct kiv_scroll_options {
    uint32_t reserved; /* not read */
    const char* id;    /* null: named by its place among the frame's items */
    kiv_size_spec width;
    kiv_size_spec height; /* fit: grow with weight 1 */
    uint8_t horizontal;   /* scrolls sideways as well */
    float pad;
    float gap;
    uint8_t fade_edges;
    kiv_color fade_color; /* 0: the background under the box */
} kiv_scroll_options;

/* Opens a scroll box for the id as the parent of what follows: the wheel, a dragged
 * bar and kiv_scroll_to move its view. Vertical scrolling is always on. Item index. */
KIV_API int32_t kiv_scroll_box_begin(kiv_ctx* ctx, uint32_t id, const kiv_box_options* box, int horizontal);
KIV_API int32_t kiv_scroll_begin(kiv_ctx* ctx, const kiv_scroll_options* options);
/* Pops one parent level; returns the parent depth left. */
KIV_API int32_t kiv_scroll_end(kiv_ctx* ctx);
/* The render walk's call for every scrolling item: edge fades, bars and the bar's
 * hit strip; clip is the visible rectangle the item received (logical pixels). */
KIV_API void kiv_scroll_draw(kiv_ctx* ctx, const kiv_item* item, kiv_rect clip);
/* Moves the named box (in the current id scope) smoothly to vertical offset max(0, y). */
KIV_API void kiv_scroll_to(kiv_ctx* ctx, const char* label, float y);
/* Moves the box's target so that the child's last-frame rectangle lies in its view. */
KIV_API kiv_scroll_state* kiv_scroll_into_view(kiv_ctx* ctx, uint32_t box, uint32_t child);
/* The same, only when both ids have a last-frame rectangle. */
KIV_API void kiv_scroll_into_view_if_known(kiv_ctx* ctx, uint32_t box, uint32_t child);
KIV_API void kiv_scroll_into_view_label(kiv_ctx* ctx, const char* box_label, uint32_t child);
/* The first opaque background from the current parent up (alpha 255), else palette
 * slot 1. */
KIV_API kiv_color kiv_parent_background(kiv_ctx* ctx);

/* ---- Text fields ---- */

/* Options of the text fields (the "input", "textarea" and "search" kinds' property
 * block); null means all zero. */
typedef struct kiv_input_options {
    uint32_t reserved;       /* not read */
    const char* label;       /* shown above the field, up to "##" */
    const char* placeholder; /* shown while the buffer is empty */
    const char* icon;        /* icon-font glyph at the left of the text */
    const char* hint;        /* help text below the field */
    const char* error;       /* replaces the hint and turns the border red when not empty */
    uint8_t password;        /* masked, with a show/hide button; never copied */
    uint8_t disabled;
    uint8_t clearable;
    uint8_t autofocus;       /* takes the focus when its state is first created */
    uint8_t read_only;       /* selection, navigation and copy only */
    int32_t size;            /* KIV_SIZE_MD, _SM, _LG */
    kiv_size_spec width;     /* fit: grow 1 */
    float height;            /* multi-line: > 0 fixed, 0: 96, < 0 grow (at least 80) */
    const char* prefix;      /* muted text before the text */
    const char* suffix;      /* muted text after it */
} kiv_input_options;

/* Result bits of the text fields. */
enum {
    KIV_FIELD_CHANGED = 1,   /* the buffer changed (and every Backspace or Delete press) */
    KIV_FIELD_SUBMITTED = 2, /* Enter; Ctrl+Enter in a multi-line field */
    KIV_FIELD_FOCUSED = 4,   /* gained the keyboard focus this frame */
    KIV_FIELD_BLURRED = 8    /* lost it (Escape, or the focus moved elsewhere) */
};

/* The draw record of a field's text area, in the frame arena; filled at build time. */
typedef struct kiv_text_field_draw_data {
    const char* text; /* arena copy of the buffer */
    int32_t length;
    int32_t caret;
    int32_t anchor;
    uint8_t focused;
    uint8_t masked;    /* password shown as bullets */
    uint8_t multiline;
    float scroll_x, scroll_y;
    double blink_time; /* seconds since the caret last moved */
    int32_t font;
    float size;
    const char* placeholder;
    kiv_color text_color;
    kiv_color placeholder_color;
    kiv_color caret_color;
    kiv_color selection_color;
    float line_height;
    int32_t line_count;         /* multi-line only */
    kiv_text_line* lines;       /* multi-line only, frame arena */
    const char* composition;    /* IME composition, null when none */
    int32_t composition_length;
    int32_t composition_caret;
} kiv_text_field_draw_data;

/* The editable text field: edits the caller's NUL-terminated UTF-8 buffer in place,
 * never past capacity. Bare mode leaves the frame (wrapper, label, hint, background,
 * border, padding, focus ring) to the caller. lead_icon is used when the options give
 * no icon. Returns KIV_FIELD_* bits; 0 for a null buffer or capacity 0. */
KIV_API int32_t kiv_text_field(kiv_ctx* ctx, uint32_t id, char* buffer, int32_t capacity,
                               const kiv_input_options* options, int multiline, int bare, const char* lead_icon);
/* Single-line, multi-line and search fronts; the label only names the field. */
KIV_API int32_t kiv_input(kiv_ctx* ctx, const char* label, char* buffer, int32_t capacity,
                          const kiv_input_options* options);
KIV_API int32_t kiv_textarea(kiv_ctx* ctx, const char* label, char* buffer, int32_t capacity,
                             const kiv_input_options* options);
KIV_API int32_t kiv_search(kiv_ctx* ctx, const char* label, char* buffer, int32_t capacity,
                           const kiv_input_options* options);
/* Display lines of a multi-line field at a width (frame arena, in *out); the count. */
KIV_API int32_t kiv_edit_layout_lines(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length,
                                      float width, int masked, kiv_text_line** out);
/* Caret offset nearest to x in a one-line run, in the record's font; bullets when masked. */
KIV_API int32_t kiv_edit_hit_test(kiv_ctx* ctx, const kiv_text_field_draw_data* field, const char* text,
                                  int32_t length, float x);
/* Width of the bullets standing for the first length bytes of a text. */
KIV_API float kiv_edit_masked_width(kiv_ctx* ctx, const kiv_text_field_draw_data* field, const char* text,
                                    int32_t length);
/* Draw callbacks of the text area; data is the kiv_text_field_draw_data. The scrollable
 * one also lets the wheel reach a multi-line field that can still scroll. */
KIV_API void kiv_text_field_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
KIV_API void kiv_text_field_draw_scrollable(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ==== END SECTION fields ======================================================= */

#ifdef __cplusplus
}
#endif

#endif
