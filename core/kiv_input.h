/* kiv public interface: input intake, interaction, focus, popups.
 * Included by kiv.h, inside its extern "C" block; include kiv.h, not this file. */
#ifndef KIV_INPUT_H
#define KIV_INPUT_H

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
 * otherwise) wakes the context for at least two frames. The events that reach the
 * context between two frames act in the order they came; one that would change what an
 * earlier one of the frame means (a release after its press, a move, key or text after
 * a button edge, a modifier change around a click) waits for the next frame, so the
 * outcome is the same at any frame rate. */
KIV_API void kiv_input_mouse_move(kiv_ctx* ctx, float x, float y);
KIV_API void kiv_input_mouse_leave(kiv_ctx* ctx);
/* Buttons 0 left, 1 right, 2 middle; others are ignored. */
KIV_API void kiv_input_mouse_button(kiv_ctx* ctx, int32_t button, int down);
KIV_API void kiv_input_wheel(kiv_ctx* ctx, float dx, float dy);
KIV_API void kiv_input_touch(kiv_ctx* ctx, int32_t slot, int down, float x, float y);
KIV_API void kiv_input_touch_move(kiv_ctx* ctx, int32_t slot, float x, float y);
KIV_API void kiv_input_touch_lift(kiv_ctx* ctx, int32_t slot);
KIV_API void kiv_input_key(kiv_ctx* ctx, int32_t key, int down, int32_t mods);
/* Typed text, in arrival order with the keys; a text longer than a frame's 255 bytes is
   delivered in pieces, split between characters, over the following frames. */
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
/* Down: held now. Pressed: pressed since the last frame (a release never shares its
 * press's frame, so a quick tap is seen held for one frame). Both false for buttons
 * outside 0..2. */
KIV_API int kiv_input_button_down(const kiv_ctx* ctx, int32_t button);
KIV_API int kiv_input_button_pressed(const kiv_ctx* ctx, int32_t button);
/* Down: held now. Pressed: pressed at least once this frame. Both false outside 1..73. */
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

#endif
