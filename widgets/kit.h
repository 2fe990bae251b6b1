// The widget kit: the steps every widget takes, each one call, so a widget reads as a
// short recipe and never writes the context record itself (docs/widgets.md walks
// through the button, the model the others copy):
//
//   options -> id -> kiv_kit_read (interaction, lazy state block, hover, focus and press
//   amounts) -> kiv_kit_control_item (the control's item) -> content -> draw callbacks
//   with arena records -> focus ring, kiv_kit_set_last, tooltip -> result.
//
// Besides those steps the kit holds the focus calls, the caret blink, the text-field
// requests and the few input reads a widget needs, and the id salts (salts.h).
#pragma once

#include "core/color_internal.h" // kiv_color_is_token
#include "core/internal.h"
#include "core/layout_internal.h" // kiv_item_clickable
#include "salts.h"

// ---- Amounts ------------------------------------------------------------------------------

// Smoothing factors of kiv_anim_smooth (seconds to 99 %, times the animation speed).
constexpr float kiv_smooth_hover = 0.14f;  // hover and focus
constexpr float kiv_smooth_select = 0.18f; // selection and activity
constexpr float kiv_disabled_opacity = 0.45f;
// The press spring: its period (seconds) and bounce, and the scale a button takes while held.
constexpr float kiv_press_period = 0.26f;
constexpr float kiv_press_bounce = 0.12f;
constexpr float kiv_press_scale = 0.97f;
// Half a turn, in radians, for arcs and rotated glyphs.
constexpr float kiv_pi = 3.14159265358979f;
// Whether animations run: the live style's speed factor is positive. Widgets that step
// by the clock (shimmers, sweeps) stand still and ask for no frames otherwise.
bool kiv_kit_animations_on(const kiv_ctx* ctx);

// ---- Reading the interaction ----------------------------------------------------------------

// What creates a widget's state block: idle widgets keep none.
enum kiv_kit_keep : uint8_t {
    KIV_KIT_KEEP_HOVERED = 1,
    KIV_KIT_KEEP_HELD = 2,
    KIV_KIT_KEEP_FOCUSED = 4,
    KIV_KIT_KEEP_FOCUS_VISIBLE = 8,
};

// How a widget interacts and where its state block keeps its animated amounts; what a
// widget leaves out keeps these defaults.
struct kiv_kit_spec {
    int32_t flags = 0;     // KIV_INTERACT_* of the interaction
    uint8_t disabled = 0;  // the widget's own disabled option (a disabled region counts as well)
    uint8_t keep = 0;      // kiv_kit_keep bits
    uint64_t size = 0;     // bytes of the state block
    int32_t hover_at = -1; // byte offset of the hover amount (f32) in the block, -1 when none
    int32_t focus_at = -1; // of the focus-ring amount (f32), which follows the visible focus
    int32_t press_at = -1; // of the press scale (kiv_spring), which rests at 1
    float pressed = 1.0f;  // the press scale's target while held
    // 1 when the widget reads only the amounts, never the block: at rest, with no block
    // kept, the call then makes none (the control's state is null).
    uint8_t amounts_only = 0;
};

// One widget's reading of this frame.
struct kiv_kit_control {
    kiv_interaction in;
    bool disabled;
    void* state;   // the state block, or a transient one in the frame arena (null at rest
                   // for a widget that reads only the amounts)
    bool created;  // the block was made this frame
    float hover;   // 0..1
    float focus;   // 0..1
    float press;   // the press scale, 1 at rest
};

// The interaction with the disabled rule (the option pushed as a disabled level around
// the call; the press mode decides clicks inside it), the state block (created when
// the description's keep bits say so, else an existing one, else a transient block
// with the press scale at rest) and the amounts smoothed toward hover, visible focus and held.
kiv_kit_control kiv_kit_read(kiv_ctx* ctx, uint32_t id, const kiv_kit_spec& spec);

// A widget's block: an existing one of at least `size` bytes, else a new one when
// `keep` (the widget is touched), else a zeroed transient one in the frame arena, so
// idle widgets keep nothing. *created tells whether the block is new (may be null).
void* kiv_kit_state(kiv_ctx* ctx, uint32_t id, uint64_t size, bool keep, bool* created);

// The interaction alone, for a widget whose state block must exist before it (a text
// field takes the focus on first use). Returns whether the widget is disabled.
bool kiv_kit_interact(kiv_interaction* out, kiv_ctx* ctx, uint32_t id, bool disabled, int32_t flags);
// One amount smoothed toward 1 while `on`, else 0, by the hover and focus factor.
float kiv_kit_fade(kiv_ctx* ctx, float* amount, bool on);
// A chart's hover fade, kept in its own state: toward 1 while hovered in `period_in`
// seconds, toward 0 in `period_out` (each times the animation speed, 99 % of the way),
// snapping within 0.002, at once with animations off or in a context's first frames,
// and asking for another frame while it moves. Charts give their own periods (the XY
// chart 0.12 in, 0.2 out).
float kiv_kit_hover_fade(kiv_ctx* ctx, float* fade, bool hovered, float period_in, float period_out);

// ---- The control's item -----------------------------------------------------------------------

// The look of a control's item; colours are mixed by the hover amount.
struct kiv_kit_look {
    float height;     // fixed height; 0 leaves the height rule to the widget
    float pad_x;      // left and right padding
    float radius;     // every corner
    kiv_color fill, fill_hover, fill_held;
    kiv_color border, border_hover; // no border when `border` is transparent
};

// Gives every corner of the item the same radius.
void kiv_kit_set_radii(kiv_item* it, float radius);
// The corner radius of a control of this height: the style's control radius, at most
// half the height.
inline float kiv_kit_radius(const kiv_ctx* ctx, float height) {
    return kiv_fmin(ctx->theme.live.metrics.radius_control, height * 0.5f);
}
// Opens the two parents of a body that slides open and shut: a clipped box as tall as the
// body's last measured height times `progress` while it moves (full height at rest),
// and inside it the body's column (id `content_id`, growing in width), which the caller
// styles and closes with the box. `measured` keeps the body's height across frames.
kiv_item* kiv_kit_reveal_begin(kiv_ctx* ctx, uint32_t content_id, float* measured, float progress, float opacity);
// Fills the item: fixed height, side padding, radii, fill (held, else mixed by hover),
// a 1-px border mixed by hover, hit and clickable flags, opacity when disabled. Answers
// the item (null for an index that names none).
kiv_item* kiv_kit_control_item(kiv_ctx* ctx, int32_t index, const kiv_kit_look& look, float hover, bool held,
                               bool disabled);

// ---- The rest of the shape --------------------------------------------------------------------

// The frame's cursor: not-allowed while a disabled widget is under the pointer, else
// `shape` while hovered.
inline void kiv_kit_cursor(kiv_ctx* ctx, uint32_t id, bool disabled, bool hovered, int32_t shape) {
    if (disabled) {
        if (ctx->hot_id == id) ctx->cursor = KIV_CURSOR_NOT_ALLOWED;
    } else if (hovered) {
        ctx->cursor = shape;
    }
}
// The id and item a following tooltip or popover attaches to.
inline void kiv_kit_set_last(kiv_ctx* ctx, uint32_t id, int32_t index) {
    ctx->layout.last_item = index;
    ctx->layout.last_item_id = id;
}
// The index of the last widget's item (its callers adjust it after the call).
int32_t kiv_kit_last_index(const kiv_ctx* ctx);
// A draw callback and its arena record on an item; late runs it after the children.
void kiv_item_attach_draw(kiv_ctx* ctx, int32_t index, kiv_item_draw_fn fn, void* data, bool late);
template <typename T>
inline T* kiv_frame_record(kiv_ctx* ctx) {
    return (T*)kiv_arena_alloc(ctx, sizeof(T));
}
// Button groups open around the widget being built (DEFAULT buttons inside them take
// the GHOST look); a group's begin nests one deeper, its end one less, never below 0.
inline int32_t kiv_kit_button_group_depth(const kiv_ctx* ctx) { return ctx->widgets.button_group_depth; }
void kiv_kit_button_group_nest(kiv_ctx* ctx, int32_t step);
// The button families' colour memo, its entries dropped when they were worked out
// under another theme than the live one.
kiv_button_colors_memo* kiv_kit_button_colors_memo(kiv_ctx* ctx);
// Items pushed so far this frame.
int32_t kiv_kit_item_count(const kiv_ctx* ctx);
// Parent levels open now.
int32_t kiv_kit_parent_depth(const kiv_ctx* ctx);

// ---- Colours, sizes and text --------------------------------------------------------------------

// A widget colour: one with alpha as it is, a token as its slot (transparent outside
// 1..34), anything else the fallback.
kiv_color kiv_widget_color(const kiv_ctx* ctx, kiv_color color, kiv_color fallback);
// The live style's metrics (they follow the density).
inline const kiv_metrics& kiv_kit_metrics(const kiv_ctx* ctx) { return ctx->theme.live.metrics; }
// A size from the style's metrics, times its text scale.
inline float kiv_text_scaled(const kiv_ctx* ctx, float size) { return size * ctx->theme.live.text_scale; }
// Text width as the layout measures it, so widgets and solver agree.
float kiv_widget_text_width(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length, int tabular);

// ---- Ids ----------------------------------------------------------------------------------------

// Sub-id of the index-th part of a widget (tabs, segments, options...): FNV-1a over
// the index's four bytes, least significant first, from id ^ 0x811c9dc5, finalised.
uint32_t kiv_sub_id(uint32_t id, int32_t index);
// Id of an anonymous scroll container: stable for the k-th one under the same parent
// and id scope.
uint32_t kiv_id_anon_container(kiv_ctx* ctx);

// ---- Popup triggers ------------------------------------------------------------------------

// The one rule of every popup trigger, after the trigger's call (it is the last item):
// a click toggles the popup, but with visible keyboard focus Enter or Space only open
// it, and Down opens a closed one. Whether the popup was opened or closed.
bool kiv_kit_popup_trigger(kiv_ctx* ctx, uint32_t popup, bool clicked, bool open);

// ---- Focus ----------------------------------------------------------------------------------------

// Whether the id holds the keyboard focus.
bool kiv_kit_has_focus(const kiv_ctx* ctx, uint32_t id);
// Gives the id the focus at once (not at its next registration, as kiv_focus_set does).
void kiv_kit_focus_take(kiv_ctx* ctx, uint32_t id);
// Lets the id's focus go; a text field that held it stops taking the keys.
void kiv_kit_focus_drop(kiv_ctx* ctx, uint32_t id);
// The widget that takes Tab itself while it holds the focus (set each frame).
void kiv_kit_take_tab(kiv_ctx* ctx, uint32_t id);
// The text field that holds the focus this frame (the frame reads it for the input
// method and the caret blink).
void kiv_kit_focus_text(kiv_ctx* ctx, uint32_t id);

// ---- Text editing ---------------------------------------------------------------------------------

// The caret moved: it stays lit for a while before it blinks again.
void kiv_kit_caret_moved(kiv_ctx* ctx);
// Seconds since the caret last moved.
double kiv_kit_caret_time(const kiv_ctx* ctx);
// The select-all request other widgets leave for a field: true once, for the field it
// names, when that field holds the focus (or just took it).
bool kiv_kit_take_select_all(kiv_ctx* ctx, uint32_t id, bool focused);
// The one-shot font the next field uses instead of its own; false when none is set.
bool kiv_kit_take_field_font(kiv_ctx* ctx, int32_t* font, float* size);
// Whether the pointer moved since the last frame ended.
bool kiv_kit_pointer_moved(const kiv_ctx* ctx);
// Clicks of the current run of button-0 presses.
int32_t kiv_kit_click_count(const kiv_ctx* ctx);
// The clipboard through the platform hooks: whether the text was taken; the text, or
// null without a hook.
bool kiv_kit_clipboard_set(kiv_ctx* ctx, const char* text);
const char* kiv_kit_clipboard_get(kiv_ctx* ctx);
// Tells the host's input method where the caret is (x, y, w, h, logical pixels).
void kiv_kit_ime_rect(kiv_ctx* ctx, const float* xywh);
// Byte length of a NUL-terminated text, at most INT32_MAX; 0 for null.
int32_t kiv_kit_text_length(const char* text);

// ---- The wheel --------------------------------------------------------------------------------

// Whether the frame's wheel goes to this id, and its deltas in notches.
bool kiv_kit_wheel_target(const kiv_ctx* ctx, uint32_t id);
kiv_vec2 kiv_kit_wheel(const kiv_ctx* ctx);
// Marks an axis of the frame's wheel as used, so no other widget moves by it.
void kiv_kit_wheel_consume(kiv_ctx* ctx, bool x, bool y);

// ---- Scroll boxes --------------------------------------------------------------------------

// The colour a scroll box's edges fade into (kiv_scroll_box_begin leaves it as it was);
// transparent: no fades.
void kiv_kit_scroll_fade(kiv_ctx* ctx, uint32_t id, kiv_color color);

// ---- Keys --------------------------------------------------------------------------------------

// The presses of a key this frame, taken so no later widget acts on them; 0 for a code
// outside the key table.
int32_t kiv_kit_key_take(kiv_ctx* ctx, int32_t key);

// ---- Number text from a caller's format ---------------------------------------------------

// One number through a printf-style format that is checked first: only literal text,
// "%%" and at most one floating conversion (f F e E g G with the flags "-+ #0", a width
// and a precision of at most 127 each, an optional l) pass; anything else ("%s", "%n",
// "%d", "*", a second conversion) is refused. The number is written by the toolkit
// (widgets/kit_format.cpp), not by the C runtime, so the text is the same under every
// locale and on every build ("1.5", "1e+09", "nan", "-inf"). An arena string, or null
// when the format is refused.
char* kiv_kit_format_number(kiv_ctx* ctx, const char* format, double value);
