// The widget kit: the steps every widget takes, each one call. It is internal to the
// toolkit (widget authors only, never the public API), and it is the contract between
// a widget and the context:
//
// - A widget never writes the context record. Everything it needs of the context
//   (focus, the active widget, the cursor, the last widget, the caret blink, the wheel,
//   a key's presses, the pointer inside a scaled canvas) is a kit call here;
//   tools/check-context-writes.sh fails the check when a file under widgets/ other
//   than the kit assigns to a field of `ctx` or takes a writable pointer to one.
// - Reading the context is free, but a kit call that already answers the question
//   (kiv_kit_metrics, kiv_kit_has_focus, kiv_kit_wheel...) is the one to use.
// - Items are boxes described by one look record (kiv_kit_box_look), state blocks are
//   fetched by their type (kiv_kit_state_of), records for draw callbacks live in the
//   frame arena (kiv_frame_record), so drawing never touches the state map.
//
// Every widget has one of three shapes, each with a model that docs/widgets.md walks
// through:
//
//   control (widgets/basic/button.cpp): options -> id -> kiv_kit_read (interaction,
//     lazy state block, hover, focus and press amounts) -> kiv_kit_control_item ->
//     content -> draw callbacks -> focus ring, kiv_kit_set_last, tooltip -> result.
//   composite display (widgets/chat/message.cpp): options -> id -> kiv_kit_state_of
//     for what it animates -> nested kiv_kit_box_open levels -> text and child
//     widgets -> kiv_item_parent_pop for each level.
//   row widget (widgets/data/table_rows.cpp): the container's frame record (begin
//     opens it, end closes it) -> each row: sub-id -> interaction -> one
//     kiv_kit_box_open row -> cells as kiv_kit_box_open columns, closed by the next
//     cell, row or end.
//
// What kiv_kit_read reports in `in`, frame by frame, for a focusable widget through a
// click and then a press dragged off it (tests/widgets/kit_test.cpp holds the same
// rows). The press mode is kiv_press_mode: 0, the default, clicks on the release, any
// other value on the press; a widget with KIV_INTERACT_RELEASE_ONLY clicks on the
// release in every mode.
//
//   frame                      | mode 0 (click on release)    | mode 1 (click on press)
//   ---------------------------+------------------------------+------------------------------
//   pointer arrives            | hovered                      | hovered
//   button goes down           | hovered held active focused  | hovered held active focused
//                              |                              | clicked
//   button stays down          | hovered held active focused  | hovered held active focused
//   button comes up over it    | hovered active released      | hovered active released
//                              | clicked focused              | focused
//   next frame                 | hovered focused              | hovered focused
//   button goes down again     | hovered held active focused  | hovered held active focused
//                              |                              | clicked
//   pointer dragged off it     | active focused               | active focused
//   button comes up elsewhere  | active released focused      | active released focused
//
// The amounts follow: `hover` fades toward 1 while hovered, `press` springs toward the
// spec's `pressed` while held and back to 1 after, `focus` fades toward 1 only while
// the focus is visible (keyboard focus, never a press). Enter or Space under a visible
// focus click in either mode (clicked and key_activated, never held). A disabled
// widget reports nothing but `disabled`.
#pragma once

#include "core/color_internal.h" // kiv_color_is_token
#include "core/internal.h"
#include "core/layout_internal.h" // kiv_item_clickable
#include "salts.h"

#include <math.h>

// ---- Amounts ------------------------------------------------------------------------------

// Smoothing factors of kiv_anim_smooth (seconds to 99 %, times the animation speed).
constexpr float kiv_smooth_hover = 0.14f;  // hover and focus
constexpr float kiv_smooth_select = 0.18f; // selection and activity
constexpr float kiv_disabled_opacity = 0.45f;
// The press spring: its period (seconds) and bounce, and the scale a button takes while held.
constexpr float kiv_press_period = 0.26f;
constexpr float kiv_press_bounce = 0.12f;
constexpr float kiv_press_scale = 0.97f;
// Whether animations run: the live style's speed factor is positive. Widgets that step
// by the clock (shimmers, sweeps) stand still and ask for no frames otherwise.
bool kiv_kit_animations_on(const kiv_ctx* ctx);

// ---- Numbers ----------------------------------------------------------------------------------

// Half a turn, in radians, for arcs and rotated glyphs.
constexpr double kiv_pi_double = 3.14159265358979323846;
constexpr float kiv_pi = (float)kiv_pi_double;
// v within lo..hi (lo when v is below it, else hi when above); not-a-number stays.
constexpr float kiv_clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// v within 0..1; not-a-number gives 0.
constexpr float kiv_clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }
// v, or 0 when it is below 0 or not a number.
constexpr float kiv_non_negative(float v) { return v > 0.0f ? v : 0.0f; }
// An amount a chart counts: v, or 0 when it is below 0, not a number or infinite, so a
// sum of amounts stays finite as long as it fits a float.
constexpr float kiv_amount(float v) { return v > 0.0f && v <= 3.40282347e38f ? v : 0.0f; }
// v, or not-a-number when it is infinite: a chart shows an infinity as it shows a
// missing value, since no axis or share can hold it.
constexpr float kiv_finite_or_nan(float v) { return v - v == 0.0f ? v : __builtin_nanf(""); }
// A double as a float, an infinity of its sign past the float range (a plain conversion
// is undefined there): sums of amounts are kept in double and stored as this.
constexpr float kiv_float_of(double v) {
    return v > 3.40282347e38 ? __builtin_inff() : v < -3.40282347e38 ? -__builtin_inff() : (float)v;
}
// v within lo..hi, whole numbers.
constexpr int32_t kiv_clampi(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// ---- Options ------------------------------------------------------------------------------------

// A widget's copy of its caller's options: every field zero where the caller gave none.
template <typename T>
inline T kiv_kit_options(const T* options) {
    T o;
    memset(&o, 0, sizeof o);
    if (options) o = *options;
    return o;
}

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

// ---- Boxes ------------------------------------------------------------------------------------

// A share of the free space, and a fixed size in logical pixels.
constexpr kiv_size_spec kiv_grow = {KIV_SIZE_GROW, 1.0f};
constexpr kiv_size_spec kiv_fixed(float px) { return {KIV_SIZE_FIXED, px}; }

// Inner spacing of a box, logical pixels.
struct kiv_kit_pad {
    float top = 0.0f, right = 0.0f, bottom = 0.0f, left = 0.0f;
};
constexpr kiv_kit_pad kiv_pad_all(float px) { return {px, px, px, px}; }
constexpr kiv_kit_pad kiv_pad_xy(float x, float y) { return {y, x, y, x}; }

// The look of a box item. Every field starts as a freshly pushed item has it, so a
// widget names only what differs, with designated initialisers in this order:
//   kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 4.0f,
//                             .pad = {.right = 4.0f}});
struct kiv_kit_box_look {
    int32_t dir = KIV_COLUMN;            // kiv_layout_dir of the children
    int32_t align = KIV_ALIGN_DEFAULT;   // kiv_align: the children across the box
    int32_t justify = KIV_JUSTIFY_START; // kiv_justify: the children along it
    int32_t align_self = KIV_ALIGN_DEFAULT;
    float gap = 0.0f; // between children
    kiv_kit_pad pad = {};
    kiv_size_spec width = {}, height = {}; // fit the content
    float min_width = 0.0f, min_height = 0.0f;
    float max_width = 1e9f; // no limit
    kiv_color fill = 0;     // resolved colours
    float border = 0.0f;    // width
    kiv_color border_color = 0;
    float radius = 0.0f; // every corner
    uint32_t flags = 0;  // KIV_ITEM_* bits added (KIV_ITEM_CLIP, KIV_ITEM_WRAP, KIV_ITEM_HIT...)
    float opacity = 1.0f;
};

// Gives an item pushed just now the look: every field of the record, defaults
// included. The item, or null for an index that names none.
kiv_item* kiv_kit_box_apply(kiv_ctx* ctx, int32_t index, const kiv_kit_box_look& look);
// Pushes a box under `id` (0: anonymous) with the look; its index.
int32_t kiv_kit_box(kiv_ctx* ctx, uint32_t id, const kiv_kit_box_look& look);
// The same, opened as the parent of what follows; kiv_item_parent_pop closes it.
int32_t kiv_kit_box_open(kiv_ctx* ctx, uint32_t id, const kiv_kit_box_look& look);

// The look of a text item, every field but the size defaulting as kiv_item_text has it.
struct kiv_kit_text_look {
    int32_t font = KIV_FONT_REGULAR; // a role or a registered font
    float size = 0.0f;               // pixels, the text scale applied (kiv_text_scaled)
    kiv_color color = 0;             // a token resolves
    float line_height = 1.45f;       // factor of the size
    uint8_t wrap = 0;                // broken into lines to the width
    int32_t align_self = KIV_ALIGN_DEFAULT;
    uint32_t flags = 0; // KIV_ITEM_* bits added (KIV_ITEM_TABULAR, KIV_ITEM_NO_SHRINK...)
};
// Pushes a text item (null: empty; `length` < 0: up to the NUL); its index.
int32_t kiv_kit_text(kiv_ctx* ctx, const char* text, const kiv_kit_text_look& look, int32_t length = -1);

// ---- State blocks ---------------------------------------------------------------------------

// The widget's state block of type T under `id`: zeroed when it is made, kept while the
// widget is built. `created` (may be null) tells whether it was made now. A block of
// another size under the id is another kind's: it is let go of and a zeroed one made
// (a block of the same size cannot be told apart, so a widget still checks what it
// indexes with).
template <typename T>
inline T* kiv_kit_state_of(kiv_ctx* ctx, uint32_t id) {
    return (T*)kiv_state_get_exact(ctx, id, sizeof(T));
}
template <typename T>
inline T* kiv_kit_state_of(kiv_ctx* ctx, uint32_t id, bool* created) {
    T* kept = (T*)kiv_state_find_exact(ctx, id, sizeof(T));
    *created = kept == nullptr;
    return kept ? kept : (T*)kiv_state_get_exact(ctx, id, sizeof(T));
}
// Its block when it has one of T's size, else null (made when `create`).
template <typename T>
inline T* kiv_kit_state_find(kiv_ctx* ctx, uint32_t id, bool create = false) {
    return (T*)(create ? kiv_state_get_exact(ctx, id, sizeof(T)) : kiv_state_find_exact(ctx, id, sizeof(T)));
}
// The block of a widget whose block owns memory, which `release` frees: a block the id
// holds for another kind (another destructor, or a plain block) is let go of and a
// zeroed one made.
template <typename T>
inline T* kiv_kit_state_owned(kiv_ctx* ctx, uint32_t id, kiv_state_dtor_fn release) {
    return (T*)kiv_state_get_owned(ctx, id, sizeof(T), release);
}
// Its owned block when it has one made with `release`, else null; nothing is made.
template <typename T>
inline T* kiv_kit_state_find_owned(kiv_ctx* ctx, uint32_t id, kiv_state_dtor_fn release) {
    return (T*)kiv_state_find_owned(ctx, id, sizeof(T), release);
}

// The innermost open scope of a begin/end pair whose records live in the frame arena
// (veils, skeleton groups), kept in the state block `slot`: it counts only in the frame
// that set it, so a scope left open when its frame ended goes with the arena that held it.
struct kiv_kit_frame_scope {
    uint64_t frame;
    void* top;
};
template <typename T>
inline T* kiv_kit_scope_top(kiv_ctx* ctx, uint32_t slot) {
    const kiv_kit_frame_scope* c = kiv_kit_state_find<kiv_kit_frame_scope>(ctx, slot);
    return c && c->frame == kiv_ctx_frame_number(ctx) ? (T*)c->top : nullptr;
}
inline void kiv_kit_scope_set(kiv_ctx* ctx, uint32_t slot, void* top) {
    kiv_kit_frame_scope* c = kiv_kit_state_of<kiv_kit_frame_scope>(ctx, slot);
    c->frame = kiv_ctx_frame_number(ctx);
    c->top = top;
}

// A family's stacks of begin/end pairs open now (dialogs, tree rows, tables, bars) live
// in frame-scoped slots: state blocks the kit lists when they are made and zeroes at
// every frame begin (kiv_kit_frame_slots_reset, from kiv_widget_stacks_reset), so a
// pair a frame left open is gone in the next and the frame edge needs no family's
// private header. A slot is found each frame begin, so it is never evicted.
void kiv_kit_frame_slot_join(kiv_ctx* ctx, uint32_t id, uint32_t size);
void kiv_kit_frame_slots_reset(kiv_ctx* ctx);
// The slot of type T under `id`, made (zeroed, and listed) when `create`, else null
// while it has not been made.
template <typename T>
inline T* kiv_kit_frame_slot(kiv_ctx* ctx, uint32_t id, bool create = true) {
    if (T* kept = kiv_kit_state_find<T>(ctx, id)) return kept;
    if (!create) return nullptr;
    kiv_kit_frame_slot_join(ctx, id, (uint32_t)sizeof(T));
    return kiv_kit_state_of<T>(ctx, id);
}

// ---- Row lists ------------------------------------------------------------------------------

// What the row lists of the developer panels and the file browser share (widgets/kit_rows.cpp).

// A row's fill: selected while its list has the keyboard (the surface mixed 0.16 toward
// the accent, 0.08 toward the foreground without one), selected otherwise, hovered.
struct kiv_kit_row_fills {
    kiv_color selected_focused, selected_idle, hover;
};
kiv_kit_row_fills kiv_kit_row_fills_get(kiv_ctx* ctx);
// The fill of one row: selected (focused or not), else hovered, else none.
inline kiv_color kiv_kit_row_fill(const kiv_kit_row_fills& f, bool selected, bool focused, bool hovered) {
    return selected ? (focused ? f.selected_focused : f.selected_idle) : hovered ? f.hover : 0;
}
// Moves the scroll target of the "rows" virtual list of the current scope just enough
// to show the row (a view of `first_view` px before one was measured); `at_once` moves
// the offset with it instead of letting the list glide there.
void kiv_kit_list_reveal(kiv_ctx* ctx, int32_t row, float row_height, float first_view, bool at_once);
// Puts the "rows" virtual list of the current scope at its top at once: a view entered
// anew (another folder, another data set) starts there, not where the last one was left.
void kiv_kit_list_to_top(kiv_ctx* ctx);
// The same keeping one more row of margin below the row.
void kiv_kit_list_reveal_margin(kiv_ctx* ctx, int32_t row, float row_height, float first_view);
// The centred, muted message of a list with no rows.
void kiv_kit_list_empty(kiv_ctx* ctx, const char* text);
// A byte count in decimal units, in the frame arena (public in kiv_devtools.h).
extern "C" KIV_API char* kiv_format_bytes(kiv_ctx* ctx, double bytes);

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
// The id a following tooltip or last-widget query names, the item left as it is: a
// container that answers for one of its parts (a dock panel for its tab), or 0.
inline void kiv_kit_set_last_id(kiv_ctx* ctx, uint32_t id) { ctx->layout.last_item_id = id; }
// The printf width of a year written with at least four digits, as ISO 8601 writes
// it: "%0*d" with this gives 0001 and -0005, never a bare 1 that reads as a day.
inline int kiv_kit_year_width(int64_t year) { return year < 0 ? 5 : 4; }
// The index of the last widget's item (its callers adjust it after the call).
int32_t kiv_kit_last_index(const kiv_ctx* ctx);
// An overlay of the current parent that sits above something: placed relative to the
// item `anchor` (-1: the parent itself) and flagged KIV_ITEM_OVERLAY_TOP, so it is drawn
// after the parent's children (the anchor among them) and its hit rectangle lies over
// theirs. A plain overlay is drawn before the children (a segmented control's thumb lies
// behind its segments). Every badge, ring, handle, toolbar or mark that shows over
// another item goes through here. The overlay's index.
int32_t kiv_kit_overlay_above(kiv_ctx* ctx, uint32_t id, int32_t anchor, float x, float y, float w, float h);
// Whether a row or track that shows controls while it is hovered counts as hovered: it
// does while the pointer is on it or on one of those controls, or one of them holds the
// press. The control that takes the pointer from its row then keeps its row lit, so it
// stays shown and clickable (a tab and its close button, a test row and its run button).
bool kiv_kit_hover_holds(const kiv_ctx* ctx, bool hovered, const uint32_t* controls, int32_t count);
// The id kiv_icon_button gives a glyph with this tooltip in the current scope, for a row
// that must name the control it reveals before building it.
uint32_t kiv_kit_icon_button_id(kiv_ctx* ctx, const char* icon, const char* tooltip);
// Whether the widget with this id shows (scrolled into its boxes and the window), and a
// layer tied to it hidden while it does not, so a bar or card never stands where its
// widget is not.
inline bool kiv_kit_in_view(kiv_ctx* ctx, uint32_t id) { return kiv_item_id_in_view(ctx, id); }
inline void kiv_kit_layer_follow(kiv_ctx* ctx, int32_t layer, uint32_t anchor) {
    kiv_item_layer_follow(ctx, layer, anchor);
}
// A draw callback and its arena record on an item; late runs it after the children.
void kiv_item_attach_draw(kiv_ctx* ctx, int32_t index, kiv_item_draw_fn fn, void* data, bool late);
template <typename T>
inline T* kiv_frame_record(kiv_ctx* ctx) {
    return (T*)kiv_arena_alloc(ctx, sizeof(T));
}
// A focus ring on an item that draws itself: kiv_item_focus_ring takes the item's draw
// callback for the ring, so this one keeps the item's own drawing and adds the ring over
// it (after the children). Nothing below the ring's threshold strength.
void kiv_kit_focus_ring_over(kiv_ctx* ctx, int32_t index, float strength);
// Button groups open around the widget being built (DEFAULT buttons inside them take
// the GHOST look); a group's begin nests one deeper, its end one less, never below 0.
inline int32_t kiv_kit_button_group_depth(const kiv_ctx* ctx) { return ctx->widgets.button_group_depth; }
void kiv_kit_button_group_nest(kiv_ctx* ctx, int32_t step);
// The button families' colour memo, its entries dropped when they were worked out
// under another theme than the live one.
kiv_button_colors_memo* kiv_kit_button_colors_memo(kiv_ctx* ctx);
// Items pushed so far this frame.
int32_t kiv_kit_item_count(const kiv_ctx* ctx);
// A mark of the item list, and the drop of what was pushed after it under the same
// parent: a widget that learns only after the caller built its content that it is not
// shown takes the items back. False, nothing dropped, when they cannot be taken.
inline kiv_items_mark kiv_kit_items_mark(const kiv_ctx* ctx) { return kiv_items_mark_take(ctx); }
inline bool kiv_kit_items_drop(kiv_ctx* ctx, const kiv_items_mark& mark) { return kiv_items_drop(ctx, mark); }
// Parent levels open now.
int32_t kiv_kit_parent_depth(const kiv_ctx* ctx);
// Puts an item's children in reverse order, so the child built first is drawn last
// (a stack whose first child is its top card).
void kiv_kit_children_reverse(kiv_ctx* ctx, int32_t index);

// The context's allocator, for engines a widget keeps that take one (the diff engine):
// their buffers then come from the host's hooks like everything else the context owns.
inline const kiv_allocator* kiv_kit_allocator(const kiv_ctx* ctx) { return &ctx->alloc; }

// ---- Colours, sizes and text --------------------------------------------------------------------

// The accent, or the foreground under the neutral accent.
inline kiv_color kiv_kit_accent_or_foreground(kiv_ctx* ctx) {
    return kiv_palette_get(ctx, kiv_theme_accent(ctx) != 0 ? KIV_PAL_ACCENT : KIV_PAL_FOREGROUND);
}
// The live colour of a tone slot, KIV_PAL_TONE_INFO .. KIV_PAL_TONE_VIOLET (info, teal,
// green, amber, red, rose, violet); any other slot transparent. kiv_palette_get answers
// slots 1..34 only, so a tone slot read through it comes back transparent: a widget reads
// a tone it takes as an enum value through kiv_theme_tone_color, as a slot through here.
kiv_color kiv_kit_tone_slot(const kiv_ctx* ctx, int32_t slot);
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
// The same rule for a trigger named by its id instead of being the last item.
bool kiv_kit_popup_trigger_for(kiv_ctx* ctx, uint32_t popup, uint32_t anchor, bool clicked, bool open);

// Whether a row of a menu popup shows the highlight (nav: the menu's keyboard state,
// null outside a menu; index: the row's place, kiv_popup_scope_next_item): the pointer
// takes it when it moves, or when no key moved it, but a resting pointer does not steal
// a keyboard highlight.
bool kiv_kit_menu_row_lit(kiv_ctx* ctx, kiv_menu_nav* nav, int32_t index, bool hovered);
// Counts `n` rows of the current menu popup that are not built (a long list builds the
// rows in its view): the rows after them keep their places, and Up and Down reach them.
void kiv_kit_menu_rows_skip(kiv_ctx* ctx, int32_t n);

// When the id's press came this frame, that press already did what the widget's click
// does: the release that follows reports no click.
void kiv_kit_press_is_click(kiv_ctx* ctx, uint32_t id);

// ---- Focus ----------------------------------------------------------------------------------------

// Whether the id holds the keyboard focus.
bool kiv_kit_has_focus(const kiv_ctx* ctx, uint32_t id);
// Whether any widget holds the keyboard focus with its ring shown (it came by keys).
bool kiv_kit_focus_ring_shown(const kiv_ctx* ctx);
// Gives the id the focus at once (not at its next registration, as kiv_focus_set does).
void kiv_kit_focus_take(kiv_ctx* ctx, uint32_t id);
// The same with the focus ring hidden, as after a press: a widget that hands its focus
// to the field it opens (the scrub field, the inline edit).
void kiv_kit_focus_take_hidden(kiv_ctx* ctx, uint32_t id);
// The same with the focus ring shown, as after a key: a strip whose arrows move the
// focus from one part to the next.
void kiv_kit_focus_take_visible(kiv_ctx* ctx, uint32_t id);
// Whether an open popup stands above the layer being built (its widgets get no keys).
bool kiv_kit_popup_above(kiv_ctx* ctx);
// Lets the id's focus go; a text field that held it stops taking the keys.
void kiv_kit_focus_drop(kiv_ctx* ctx, uint32_t id);
// The widget that takes Tab itself while it holds the focus (set each frame).
void kiv_kit_take_tab(kiv_ctx* ctx, uint32_t id);
// The text field that holds the focus this frame (the frame reads it for the input
// method and the caret blink).
void kiv_kit_focus_text(kiv_ctx* ctx, uint32_t id);
// Whether a text field holds the keyboard focus: one built so far this frame, or one
// that held it when the last frame ended (its keys are its own).
bool kiv_kit_text_field_focused(const kiv_ctx* ctx);

// The frame's topmost modal so far becomes this one when there is none yet or its z
// order lies higher; whether it did. Tab and typed text stay inside the last frame's
// topmost modal.
bool kiv_kit_modal_raise(kiv_ctx* ctx, uint32_t id, int32_t z);

// The widget that the pointer's presses and drags belong to (0: none).
inline uint32_t kiv_kit_active(const kiv_ctx* ctx) { return ctx->active_id; }
// Whether the primary button reads as down for the widgets built next; answers the
// reading it replaces, to be put back after them (a strip whose own gesture must end
// while its owner takes the drag over).
inline uint8_t kiv_kit_button0_report(kiv_ctx* ctx, uint8_t down) {
    const uint8_t was = ctx->input.button_down[0];
    ctx->input.button_down[0] = down;
    return was;
}
// The widget under the pointer by the last frame's rectangles (0: none).
inline uint32_t kiv_kit_hot(const kiv_ctx* ctx) { return ctx->hot_id; }
// Makes the id the active widget, as a press on it does: a canvas that pans or drags
// by its own hit tests keeps the pointer from the widgets under it.
void kiv_kit_active_take(kiv_ctx* ctx, uint32_t id);

// ---- Text editing ---------------------------------------------------------------------------------

// The caret moved: it stays lit for a while before it blinks again.
void kiv_kit_caret_moved(kiv_ctx* ctx);
// Seconds since the caret last moved.
double kiv_kit_caret_time(const kiv_ctx* ctx);
// Whether a caret shows `t` seconds after it last moved: lit for half a second, then
// blinking, 1.06 s a cycle.
bool kiv_kit_caret_lit(double t);
// Asks the field with this id to select its whole text when it next runs focused.
void kiv_kit_select_all_request(kiv_ctx* ctx, uint32_t id);
// The select-all request other widgets leave for a field: true once, for the field it
// names, when that field holds the focus (or just took it).
bool kiv_kit_take_select_all(kiv_ctx* ctx, uint32_t id, bool focused);
// The one-shot font the next field uses instead of its own; false when none is set.
bool kiv_kit_take_field_font(kiv_ctx* ctx, int32_t* font, float* size);
// Sets that font (a role or a registered font, and its size in pixels) for the next field.
void kiv_kit_field_font_once(kiv_ctx* ctx, int32_t font, float size);
// Drops the text typed this frame, so no field built later takes it.
void kiv_kit_typed_text_drop(kiv_ctx* ctx);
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

// Copies text into a buffer of `capacity` bytes (at least 1), NUL-terminated. A text
// that does not fit is cut before the character holding the byte past the room, so
// only whole characters are kept (tooltips, toasts, query conditions).
void kiv_copy_whole_chars(char* out, size_t capacity, const char* text);

// The context-wide tooltip state, under kiv_id_tooltip_state (widgets/salts.h), owned by
// the tooltips (widgets/overlays/tooltip.cpp); a widget that shows tooltips for parts of
// itself clears hover_owner when the pointer leaves a part. The render touches it every
// frame, so it is never evicted.
struct kiv_tooltip_state {
    char text[256];      // pending or shown text, at most 255 bytes and the NUL
    uint32_t owner;      // id the text belongs to; the card is anchored to its rectangle
    uint32_t shown;      // owner the card was drawn for last, 0 when nothing is shown
    kiv_spring visibility; // 0 hidden .. 1 shown
    kiv_spring slide_x, slide_y; // pixels the card is offset by, springing back to 0
    double last_shown;   // context time of the last frame the card was being shown, 0 never
    uint8_t pending;     // a text was posted this frame
    uint8_t from_sub_item; // the pending text came from kiv_tooltip_id
    // The id the pointer rests on and since when (context time); they start the delay.
    // Kept here, in the tooltips' own block, rather than in the context record.
    uint32_t hover_owner; // 0 none
    double hover_start;
    // Frame in which kiv_tooltip last found its widget under the pointer: a part's
    // tooltip then waits, so the two never take the rest timer from each other.
    uint64_t widget_frame;
};

// ---- A scaled canvas's content ------------------------------------------------------------

// The widgets inside a canvas's scaled content see the pointer in their own unscaled
// space, while the canvas's own pointer reads (kiv_input_canvas_pointer) go on seeing
// the screen position. The record keeps the screen pointer for the span; it must stay
// in place (a frame-arena record) until the span ends.
struct kiv_kit_pointer_span {
    kiv_vec2 pointer, prev_pointer; // on the screen
    uint8_t overrides;              // the canvas pointer override is this span's
};
// Maps the pointer about `origin` by 1 / `scale` until kiv_kit_pointer_span_end.
void kiv_kit_pointer_span_begin(kiv_ctx* ctx, kiv_kit_pointer_span* span, kiv_vec2 origin, float scale);
// Puts the screen pointer back.
void kiv_kit_pointer_span_end(kiv_ctx* ctx, const kiv_kit_pointer_span* span);

// ---- The wheel --------------------------------------------------------------------------------

// Whether the frame's wheel goes to this id, and its deltas in notches.
bool kiv_kit_wheel_target(const kiv_ctx* ctx, uint32_t id);
kiv_vec2 kiv_kit_wheel(const kiv_ctx* ctx);
// Marks an axis of the frame's wheel as used, so no other widget moves by it.
void kiv_kit_wheel_consume(kiv_ctx* ctx, bool x, bool y);
// Makes an item a target of the wheel in the directions of `flags` (KIV_HIT_WHEEL_UP,
// KIV_HIT_WHEEL_DOWN): a draw callback's call, with the item's drawn rectangle within
// the clip, for a widget that turns with the wheel without scrolling (the routing
// otherwise gives the wheel only to scroll boxes).
void kiv_kit_wheel_hit(kiv_ctx* ctx, const kiv_item* item, uint32_t flags);
// The part of a draw callback's rectangle that the current clip lets show, in the
// callback's coordinates (a zero size when none does): a callback that repeats a shape
// over its rectangle (a dot lattice, grid lines) loops over this, so an item a
// document makes a billion pixels tall costs what the window shows.
kiv_rect kiv_kit_clip_visible(const kiv_ctx* ctx, kiv_rect r);

// ---- Scroll boxes --------------------------------------------------------------------------

// The colour a scroll box's edges fade into (kiv_scroll_box_begin leaves it as it was);
// transparent: no fades.
void kiv_kit_scroll_fade(kiv_ctx* ctx, uint32_t id, kiv_color color);
// Opens a scroll box that grows to its parent's width and scrolls only sideways (a strip
// of tabs); its item index. kiv_item_parent_pop closes it.
int32_t kiv_kit_sideways_scroll_begin(kiv_ctx* ctx, uint32_t id);
// The rows [first, end) of `count` rows, each `row_height` px, that begin `top` px into
// a scroll box's content and are followed by `bottom` px of it: the rows its last
// layout showed, stretched toward where its scroll is heading and `slack` rows spare
// on each side. Before the box was laid out, [0, min(count, unlaid)).
struct kiv_kit_row_range {
    int64_t first, end;
};
kiv_kit_row_range kiv_kit_rows_in_view(kiv_ctx* ctx, uint32_t scroll_id, int64_t count, double row_height, double top,
                                       double bottom, int64_t slack, int64_t unlaid);
// A whole count of rows or pixels from an extent a caller gave: its ceiling, 0 when it
// is negative or not a number, and at most 2^53 (a float past int64 does not convert:
// a height of 3.4e38 would give any count at all).
inline int64_t kiv_kit_ceil_count(double v) {
    if (!(v > 0.0)) return 0;
    return v < 9007199254740992.0 ? (int64_t)ceil(v) : (int64_t)9007199254740992;
}
// Moves a scroll box's view so `height` px from `top` into its content lie inside it
// (`view` px tall while the box was not laid out). A move longer than the view jumps
// there at once, so the rows in between are never built on the way.
void kiv_kit_scroll_reveal(kiv_ctx* ctx, uint32_t scroll_id, double top, double height, double view);

// ---- Dropped files ------------------------------------------------------------------------

// Claims the frame's drop for one widget and keeps of its paths only those `keep`
// marks (one byte per path, non-zero keeps), in their order; what it leaves is read
// with kiv_input_drop_path.
void kiv_kit_drop_claim(kiv_ctx* ctx, const uint8_t* keep);

// ---- Keys --------------------------------------------------------------------------------------

// The presses of a key this frame, taken so no later widget acts on them; 0 for a code
// outside the key table.
int32_t kiv_kit_key_take(kiv_ctx* ctx, int32_t key);

// ---- Drawing ------------------------------------------------------------------------------------

// Vertices in the draw list so far, and the ones from `first` on, for a widget that
// bends what it just drew (slanted emphasis); *count gets how many.
int32_t kiv_kit_vertex_count(const kiv_ctx* ctx);
kiv_vertex* kiv_kit_vertices_from(kiv_ctx* ctx, int32_t first, int32_t* count);

// ---- Context-wide settings ---------------------------------------------------------------

// The host's month and weekday names (null: the built-in English ones).
void kiv_kit_date_names_set(kiv_ctx* ctx, const char* const* names);
inline const char* const* kiv_kit_date_names(const kiv_ctx* ctx) { return ctx->date_names; }
// Forgets the popup scopes a frame left open (the frame begin's reset of the widget stacks).
void kiv_kit_popup_scopes_drop(kiv_ctx* ctx);

// ---- Number text from a caller's format ---------------------------------------------------

// One number through a printf-style format that is checked first: only literal text,
// "%%" and at most one floating conversion (f F e E g G with the flags "-+ #0", a width
// and a precision of at most 127 each, an optional l) pass; anything else ("%s", "%n",
// "%d", "*", a second conversion) is refused. The number is written by the toolkit
// (widgets/kit_format.cpp), not by the C runtime, so the text is the same under every
// locale and on every build ("1.5", "1e+09"). A value that is not finite gives the
// missing mark alone, units and literal text left out; a value that rounds to zero has
// no minus sign. An arena string, or null when the format is refused.
char* kiv_kit_format_number(kiv_ctx* ctx, const char* format, double value);
// What every widget shows for a number it does not have (not a number, an infinity, a
// share of nothing): an em dash, never "nan" or "inf".
constexpr const char kiv_kit_missing_text[] = "\xE2\x80\x94";
// Integers through a checked printf-style format: literal text, "%%" and exactly
// `count` integer conversions (d or i, the flags "-+ 0", a width and a precision of at
// most 127 each, an optional l or ll) pass; "%s", "%n", "*", floating conversions and
// a different number of conversions are refused. The values fill the conversions in
// order. An arena string, or null when the format is refused.
char* kiv_kit_format_ints(kiv_ctx* ctx, const char* format, const int64_t* values, int32_t count);
// The whole text as one number, read as strtod reads it in the "C" locale, so a typed
// "2.5" means the same under every locale (an overflow reads as infinite); false when
// the text is empty or anything is left after the number.
bool kiv_kit_read_number(const char* text, double* out);
// The number at p, read as the C runtime's strtod reads it in the "C" locale (leading
// white space, sign, hexadecimal forms, inf and nan), whatever the process locale,
// never reading at or past end. Returns the first byte after it, or p when nothing
// converts (*out is then unchanged).
const char* kiv_kit_number_prefix(const char* p, const char* end, double* out);
// Whether a format passes that check and holds its floating conversion, so the text
// shows the number ("%%" or "abc" alone pass the check but show none).
bool kiv_kit_format_shows_number(const char* format);
