// Private declarations of the core, shared by its files and by the other folders of
// the library. Every folder sees the context record through this header.
#pragma once

#include "kiv.h"

#include <string.h>

// ---- Small helpers -----------------------------------------------------------

// A growable array over the context's allocator hooks: starts small, doubles, and
// ends the process when the hooks fail (memory the context owns never half-fails).
template <typename T>
struct kiv_vec {
    T* data;
    int32_t count;
    int32_t capacity;
};

void* kiv_grow_array(kiv_ctx* ctx, void* data, int32_t* capacity, int32_t needed, int32_t first,
                     uint64_t elem_size);

template <typename T>
inline T* kiv_vec_push(kiv_ctx* ctx, kiv_vec<T>* v) {
    if (v->count >= v->capacity)
        v->data = (T*)kiv_grow_array(ctx, v->data, &v->capacity, v->count + 1, 64, sizeof(T));
    T* slot = &v->data[v->count++];
    memset((void*)slot, 0, sizeof(T));
    return slot;
}

template <typename T>
inline void kiv_vec_free(kiv_ctx* ctx, kiv_vec<T>* v) {
    kiv_mem_free(ctx, v->data);
    v->data = nullptr;
    v->count = v->capacity = 0;
}

// ---- Shared records read by more than one concern -------------------------------

// A rectangle the render walk records for an id; the next frame's routing and
// interaction read the list.
struct kiv_hit_rect {
    int32_t id;
    float x, y, w, h; // logical pixels, transformed and clipped to what is visible
    uint32_t flags;   // the item's flags
    int32_t layer;    // id of the layer being walked, 0 in the root tree
    int32_t order;    // 1-based position in the list: later records lie on top
};

// One per focusable id and frame.
struct kiv_focus_rec {
    int32_t id;
    int32_t layer;
    int32_t scope;
    uint8_t scope_excluded;
    uint8_t text_input;
};

struct kiv_popup_scope_rec {
    int32_t saved_layer;
    uint8_t pushed_disabled;
};

// ==== SECTION input (input intake, interaction, focus, popups) =====================

// A scroll box's persistent block, kept under the box's id; wheel routing reads the
// content and view sizes the layout recorded.
struct kiv_scroll_state {
    float offset_x, offset_y;
    float target_x, target_y;
    float content_w, content_h;
    float view_w, view_h;
    float bar_opacity;
    double last_activity; // context time; 0 = never
    uint8_t dragging;
    float grab;
    uint8_t hovered;
    uint8_t fade_color[4]; // R, G, B, A; A = 0 means no fades
    float layout_offset_y;
};

// The area of a frame's title bar that drags the window (written by the title bar).
struct kiv_caption_region {
    int32_t items[4];
    int32_t count;
    int32_t max_button; // item id of the maximise button
    uint64_t frame;     // the frame the record belongs to
};

// One of the context's 32 popup entries; a slot is recycled once its popup has
// closed, faded out and gone unbuilt for three frames.
struct kiv_popup {
    int32_t id;           // never 0 in a used entry
    int32_t parent_layer; // layer current at the last build, 0 for the root interface
    int32_t anchor;
    uint8_t open;
    uint8_t at_point;
    kiv_vec2 point;
    uint64_t opened_frame;
    int32_t z; // 1001 and up, larger is higher
    uint64_t last_built_frame;
    kiv_spring open_spring; // the position is the fade
};

constexpr int32_t kiv_key_count = 74; // key codes 0..73
constexpr int32_t kiv_touch_slots = 10;
constexpr int32_t kiv_drop_max = 64;
constexpr int32_t kiv_popup_max = 32;

struct kiv_input_state {
    uint8_t key_consumed[kiv_key_count]; // taken by the dispatch handler until released
    kiv_vec2 pointer;
    kiv_vec2 prev_pointer; // at the last frame end
    uint8_t pointer_inside;
    uint8_t button_down[3], button_pressed[3], button_released[3];
    kiv_vec2 press_pos, release_pos; // of button 0

    // Click counting of button 0; presses between frames wait as pending.
    int32_t click_count;
    double last_click_time;
    kiv_vec2 last_click_pos;
    int32_t pending_presses;
    uint8_t pending_moved;
    kiv_vec2 pending_first, pending_last;

    float wheel_dx, wheel_dy; // notches, summed over the frame

    uint8_t touch_down[kiv_touch_slots], touch_began[kiv_touch_slots], touch_ended[kiv_touch_slots];
    float touch_x[kiv_touch_slots], touch_y[kiv_touch_slots];
    uint32_t touch_order[kiv_touch_slots];
    uint32_t touch_counter;

    uint8_t key_down[kiv_key_count];
    uint8_t key_presses[kiv_key_count]; // this frame, saturating at 255
    int32_t mods;
    char text[256]; // typed this frame, NUL-terminated
    int32_t text_len;
    char ime[256]; // composition, NUL-terminated
    int32_t ime_len;
    int32_t ime_caret;
    uint8_t window_focused;
    uint8_t arrived;

    // Dropped files: NUL-terminated paths packed in one buffer.
    char* drop_buf;
    int32_t drop_used, drop_capacity;
    int32_t drop_offsets[kiv_drop_max];
    int32_t drop_count;
    kiv_vec2 drop_pos;
    uint8_t drop_consumed;
    uint8_t drag_over;
    kiv_vec2 drag_pos;

    kiv_caption_region captions[2]; // indexed by frame number & 1

    kiv_popup popups[kiv_popup_max];
    int32_t popup_count;

    // Excluded flags of the focus-scope stack, parallel to the context's scope ids.
    uint8_t* scope_excluded;
    int32_t scope_excluded_capacity;
};

void kiv_input_init(kiv_ctx* ctx);
// Frame begin: resolve clicks pressed while no frame was open.
void kiv_input_frame_resolve_clicks(kiv_ctx* ctx);
// Frame begin: hover and wheel routing over the last frame's hit rectangles.
void kiv_input_route(kiv_ctx* ctx);
// Frame begin: run the pending keyboard focus move.
void kiv_focus_move_pending(kiv_ctx* ctx);
// Frame end: the previous pointer becomes the pointer.
void kiv_input_end_pointer(kiv_ctx* ctx);
// Frame end: clear the per-frame input (pressed and released flags, wheel, text...).
void kiv_input_clear_frame(kiv_ctx* ctx);
// Whether button 0 is down, and whether it was pressed or released since the last frame.
int kiv_input_button0_down(const kiv_ctx* ctx);
int kiv_input_button0_pressed(const kiv_ctx* ctx);
int kiv_input_button0_released(const kiv_ctx* ctx);
int kiv_input_pointer_inside(const kiv_ctx* ctx);
void kiv_input_free(kiv_ctx* ctx);

// The caption region of the frame being built, emptied when it still holds an older
// frame's; the title bar fills it.
kiv_caption_region* kiv_caption_region_current(kiv_ctx* ctx);

// The popup entry of an id, or null.
kiv_popup* kiv_popup_find(kiv_ctx* ctx, int32_t id);
// The entry of an id, else a recycled or new zeroed one; null when all 32 are taken,
// and for id 0, which stands for the root interface.
kiv_popup* kiv_popup_get(kiv_ctx* ctx, int32_t id);
// Whether layer a is popup b or lies under it through the chain of parent layers.
bool kiv_popup_is_within(kiv_ctx* ctx, int32_t a, int32_t b, bool ignore_open);
// The z order of the popup whose id is the layer, 0 when the layer is no popup.
int32_t kiv_popup_layer_z(kiv_ctx* ctx, int32_t layer);
// Whether an open popup lies above the z order.
bool kiv_popup_open_above(kiv_ctx* ctx, int32_t z);

// ==== END SECTION input ===========================================================


// ==== SECTION colour (colour maths, palette, themes, tokens, springs) ==============

// sRGB transfer curve: byte to linear 0..1, and linear back to a byte (clamped).
double kiv_srgb_decode(uint8_t c);
uint8_t kiv_srgb_encode(double v);
// Unpacks a 0x00RRGGBB table colour into a kiv_color of the given alpha byte.
constexpr kiv_color kiv_rgb_hex(uint32_t rgb, uint32_t alpha = 255) {
    return ((rgb >> 16) & 0xFFu) | (rgb & 0xFF00u) | ((rgb & 0xFFu) << 16) | (alpha << 24);
}
constexpr uint8_t kiv_color_r(kiv_color c) { return (uint8_t)(c & 0xFFu); }
constexpr uint8_t kiv_color_g(kiv_color c) { return (uint8_t)((c >> 8) & 0xFFu); }
constexpr uint8_t kiv_color_b(kiv_color c) { return (uint8_t)((c >> 16) & 0xFFu); }
constexpr uint8_t kiv_color_a(kiv_color c) { return (uint8_t)(c >> 24); }

// The role-name table: the palette slots that have a role name, in slot order.
struct kiv_palette_role {
    const char* name;
    int32_t slot;
};
constexpr kiv_palette_role kiv_palette_roles[20] = {
    {"background", 1},  {"surface", 2},        {"surface_raised", 3}, {"surface_muted", 4},
    {"foreground", 5},  {"text_secondary", 6}, {"text_muted", 7},     {"border", 8},
    {"border_subtle", 9}, {"border_strong", 10}, {"accent", 11},      {"accent_strong", 12},
    {"accent_subtle", 13}, {"accent_foreground", 14}, {"success", 15}, {"warning", 16},
    {"danger", 17},     {"info", 18},          {"hover", 25},         {"scrim", 27},
};

// The theme: what widgets read (live), where a transition goes (target) and where
// it started ('from').
struct kiv_theme_state {
    kiv_style live;
    kiv_style target;
    int32_t dark; // 1 dark
    int32_t accent;
    uint8_t anim_off;
    float progress; // 0..1 through the transition; 1 = none running
    kiv_style from;
};

// The live palette's background slot: the clear colour of the draw data.
kiv_color kiv_theme_background(const kiv_ctx* ctx);
// Whole-text equality, ASCII letters compared without case.
bool kiv_ascii_iequal(const char* a, const char* b);
// The 14 style metrics of a density (0 compact, 1 comfortable, 2 spacious).
kiv_metrics kiv_density_metrics(int32_t density);

// ==== END SECTION colour ==========================================================


// ==== SECTION layout (layout items, solver, render walk) ===========================

// The text calls the solver measures with. Tests give their own; null in the
// layout state means the text module's kiv_text_measure, kiv_text_min_width and
// kiv_text_wrap_balanced.
struct kiv_layout_text_fns {
    float (*measure)(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length, int tabular);
    float (*min_width)(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length);
    int32_t (*wrap)(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length, float width,
                    kiv_text_line* lines, int32_t max_lines);
};

struct kiv_layout_state {
    kiv_item* items;
    int32_t item_count;
    int32_t item_capacity;
    int32_t parent_stack[256];
    int32_t parent_depth;
    int32_t* layers; // item indices of the floating layers, in push order
    int32_t layer_count;
    int32_t layer_capacity;
    int32_t last_item;
    uint32_t last_item_id;
    const kiv_layout_text_fns* text_fns;
    // Where kiv_input_canvas_pointer reads the pointer this frame instead of the
    // live one (set by a canvas that scales its content); cleared at frame begin.
    const kiv_vec2* pointer_override;
};

// Frame begin steps that belong to the layout: empty the item arrays and the layer
// list, push the root item (id 226024251, clipping column of the display size) as parent.
void kiv_layout_begin_frame(kiv_ctx* ctx);
void kiv_layout_solve(kiv_ctx* ctx);
void kiv_render_walk(kiv_ctx* ctx);
void kiv_layout_free(kiv_ctx* ctx);

// The solver's passes, each recursive over children and overlays from one item.
void kiv_layout_resolve_direction(kiv_ctx* ctx, int32_t index, bool parent_rtl);
void kiv_layout_measure_widths(kiv_ctx* ctx, int32_t index);
void kiv_layout_distribute_widths(kiv_ctx* ctx, int32_t index);
// One line of a row: n items from `first` share the inner width c.
void kiv_layout_distribute_row(kiv_ctx* ctx, int32_t parent, int32_t first, int32_t n, float c, bool shrink);
void kiv_layout_measure_heights(kiv_ctx* ctx, int32_t index);
void kiv_layout_distribute_heights(kiv_ctx* ctx, int32_t index);
void kiv_layout_place(kiv_ctx* ctx, int32_t index);

// Render walk: draws an item and its subtree; `visible` is in logical pixels.
void kiv_render_item(kiv_ctx* ctx, int32_t index, kiv_rect visible);
// Appends a hit rectangle with the current layer id; nothing when it is empty.
void kiv_hit_rect_push(kiv_ctx* ctx, uint32_t id, kiv_rect r, uint32_t flags);

// ==== END SECTION layout ==========================================================


// ==== SECTION draw (draw list, vertex format, primitives) ==========================

struct kiv_clip_stack {
    float rects[64][4]; // x, y, w, h in pixels; entry 0 is the framebuffer
    int32_t depth;
    int32_t overflow; // pushes beyond 64 entries, absorbed by their pops
};

struct kiv_draw_list {
    kiv_vertex* vertices;
    int32_t vertex_count, vertex_capacity;
    uint32_t* indices;
    int32_t index_count, index_capacity;
    kiv_draw_cmd* commands;
    int32_t command_count, command_capacity;
    kiv_clip_stack clip;
    kiv_transform transforms[32];
    int32_t transform_depth;
    uint64_t texture; // what the next reserved command carries
};

// Frame end: fill the draw data from the draw list.
void kiv_draw_data_fill(kiv_ctx* ctx);
void kiv_draw_free(kiv_ctx* ctx);

const kiv_transform* kiv_draw_top_transform(const kiv_ctx* ctx);

// Pixel bounds gathered point by point, so primitives can be culled before anything
// is reserved.
struct kiv_bounds {
    float left, top, right, bottom;
};

inline kiv_bounds kiv_bounds_at(float x, float y) { return kiv_bounds{x, y, x, y}; }

inline void kiv_bounds_add(kiv_bounds* b, float x, float y) {
    if (x < b->left) b->left = x;
    if (x > b->right) b->right = x;
    if (y < b->top) b->top = y;
    if (y > b->bottom) b->bottom = y;
}

// Whether a primitive within these pixel bounds would be clipped away entirely: it
// lies wholly outside the current clip, or the clip has no area.
bool kiv_draw_culled(const kiv_ctx* ctx, float left, float top, float right, float bottom);
// The same for bounds that the primitive may exceed by up to `margin` pixels.
bool kiv_draw_culled_bounds(const kiv_ctx* ctx, kiv_bounds b, float margin);

// The colour with its alpha times an opacity below 1, rounded half up.
kiv_color kiv_color_fade(kiv_color color, float opacity);

// Writes a quad's six indices after a reservation of its four vertices.
void kiv_draw_quad_indices(kiv_ctx* ctx, uint32_t base);

// How many of m caller-given indices a mesh of n vertices may use: 0 when any index
// falls outside 0..n-1, else m less a trailing incomplete triangle, which would
// shift every later triangle of a merged command.
int32_t kiv_draw_mesh_index_count(int32_t n, const int32_t* indices, int32_t m);

// ==== END SECTION draw ============================================================


// ==== SECTION text (fonts, glyphs, measuring, drawing) =============================

struct kiv_font; // text/internal.h

// One cached rendering of a glyph in the atlas.
struct kiv_glyph_cache_entry {
    uint32_t glyph;
    uint16_t font;   // registry index
    uint16_t size_q; // glyph size in quarter device pixels, 65535 when larger
    uint8_t phase;   // horizontal sub-pixel phase 0..2 (0, 1/3, 2/3 px)
    uint32_t last_used;
    int16_t x0, y0; // bitmap box relative to pen and baseline, device pixels
    uint16_t w, h;
    uint16_t atlas_x, atlas_y;
    int32_t next; // next entry of the bucket, -1 at the end
};

// The glyph cache and the one-channel atlas it packs into; the atlas texture is
// kiv_text_state::atlas_texture.
struct kiv_glyph_atlas {
    kiv_glyph_cache_entry* entries;
    int32_t count, capacity;
    int32_t buckets[4096]; // first entry of each bucket, -1 when empty
    uint64_t last_compact_frame;
    uint8_t* pixels; // rows of `width` bytes of coverage
    int32_t width, height;
    int32_t cursor_x, cursor_y;
    int32_t row_height;
    uint8_t dirty;
    int32_t dirty_x0, dirty_y0, dirty_x1, dirty_y1; // x1, y1 exclusive
    uint8_t overflow;
    int32_t texture_width;
};

struct kiv_text_state {
    uint64_t atlas_texture; // renderer texture of the glyph atlas, 0 when none
    kiv_vec<kiv_font> fonts; // the registry; indices stay valid for the context's life
    int32_t roles[5];        // registry index per kiv_font_role, -1 when empty
    kiv_glyph_atlas atlas;
    // Per-glyph colour hook of text drawing, set by the render walk around each line
    // of a text item: (ctx, user, byte index, glyph x, line top y, y offset out,
    // colour) -> colour; alpha 0 skips the glyph.
    kiv_glyph_color_fn glyph_color_fn;
    void* glyph_color_user;
    int32_t glyph_color_base; // byte offset of the drawn run inside the item's text
    float glyph_color_line_y;
};

// Creation: the empty glyph cache and atlas, every role at -1, and with `builtin`
// the five built-in fonts in their roles.
void kiv_font_init(kiv_ctx* ctx, int builtin);
// Destruction: fonts, kerning tables, glyph cache, atlas pixels and texture.
void kiv_font_free_all(kiv_ctx* ctx);
void kiv_glyph_atlas_compact(kiv_ctx* ctx);
void kiv_glyph_atlas_upload(kiv_ctx* ctx);
// The texture hooks are about to change: forget the atlas texture, re-upload it all.
void kiv_glyph_atlas_invalidate(kiv_ctx* ctx);
// The render walk's text of a text item: its lines placed by alignment, wrapped
// lines drawn as broken, other lines cut with an ellipsis at the item's width.
void kiv_text_draw_item(kiv_ctx* ctx, const kiv_item* item);

// ==== END SECTION text ============================================================


// ==== SECTION overlays (tooltips, toasts, modals) ==================================

struct kiv_toast {
    int32_t number;
};

void kiv_toast_render(kiv_ctx* ctx);
void kiv_tooltip_render(kiv_ctx* ctx);

// ==== END SECTION overlays ========================================================


// ==== SECTION widgets (per-frame widget records) ===================================

// The widget families' current records of this frame (frame-arena pointers).
struct kiv_widget_frame {
    void* pending_split;
    void* skeleton_group;
};

struct kiv_widget_state {
    int32_t button_group_depth;
    kiv_widget_frame current; // cleared at every frame begin
};

// ==== END SECTION widgets =========================================================


// ==== SECTION buttons (text styles, buttons, containers) ==========================

// The context-wide tooltip state (under kiv_id_tooltip_state, widgets/salts.h): the
// text of the tooltip that is due, its owner, and the hover timing.
struct kiv_tooltip_state {
    char text[256];
    uint32_t owner;      // id the shown text belongs to, 0: none
    uint64_t shown_frame; // frame in which the text was recorded
    uint32_t hover_id;   // id whose rest timer runs
    double hover_since;  // context time the pointer came to rest on it
    uint64_t hover_frame; // last frame the timer's id was due
    double closed_at;    // context time the last tooltip closed, 0: never
};

// ==== END SECTION buttons =========================================================


// ==== SECTION fields (scroll boxes, scroll bars, text fields) ======================

// Text-field requests other widgets leave in the context for the next field built.
struct kiv_field_requests {
    uint32_t select_all; // id of a field that selects all its text once it is focused
    uint8_t font_once;   // the next field uses font_role and font_size instead of its own
    int32_t font_role;
    float font_size;
};

// The display line holding a caret offset: the first line that ends at or after it,
// except that a caret at a soft wrap (a line's end that is the next line's start)
// belongs to the next line.
int32_t kiv_edit_caret_line(const kiv_text_line* lines, int32_t count, int32_t caret);
// Width of the first n bytes of a one-line run in the record's font, bullets when
// the record is masked.
float kiv_edit_run_width(kiv_ctx* ctx, const kiv_text_field_draw_data* field, const char* text, int32_t n);

// ==== END SECTION fields ==========================================================


// ---- The arena and the state map --------------------------------------------------

struct kiv_arena_block;

// Bytes of the first arena base block, and the size the frame trim shrinks toward.
constexpr uint64_t kiv_arena_base_min = 65536;

struct kiv_arena {
    uint8_t* base;
    uint64_t used; // every byte handed out since the last reset, overflow included
    uint64_t capacity;
    int32_t peak_vertices, peak_indices, peak_commands, peak_items; // since the last trim
    uint64_t peak_bytes;
    uint64_t last_trim_frame;
    kiv_arena_block* overflow;
};

struct kiv_state_map {
    kiv_state_entry* entries;
    int32_t count; // used slots, live and free
    int32_t capacity;
    int32_t* buckets; // entry indices, -1 empty
    int32_t bucket_count;
    int32_t free_head;
};

void kiv_arena_free(kiv_ctx* ctx);
void kiv_state_evict(kiv_ctx* ctx);
void kiv_state_free_all(kiv_ctx* ctx);

// ---- The context record -----------------------------------------------------------

struct kiv_ctx {
    // Emoji font state (owned by the text folder) and the notification hook.
    void* emoji;
    kiv_notify_fn notify;

    kiv_allocator alloc;
    kiv_texture_ops tex;
    kiv_platform_hooks platform;

    // Display, logical pixels.
    float width, height;
    float scale; // device pixels per logical pixel
    int32_t text_direction;

    // Time.
    double time;    // seconds since creation, summed from the frame times
    float dt;       // clamped frame time
    float anim_dt;  // the step animations take
    uint8_t busy;   // the last finished frame asked for another
    uint64_t frame; // 0 before the first frame

    // Frame flags.
    uint8_t frame_open;
    uint8_t want_frame;
    int32_t frames_to_draw; // every input event raises it to at least 2
    float wake_delay;       // -1: none

    kiv_arena arena;
    kiv_layout_state layout;

    // Id stack; pops undo overflowed pushes first.
    int32_t id_stack[64];
    int32_t id_depth;
    int32_t id_overflow;
    int32_t anon_counter[64]; // anonymous-container numbering, one per level

    // Disabled and press-mode stacks.
    int32_t disabled_levels;
    uint8_t disabled_stack[32];
    int32_t disabled_depth, disabled_overflow;
    uint8_t press_mode_default;
    uint8_t press_mode_stack[32];
    int32_t press_mode_depth, press_mode_overflow;

    kiv_state_map state;

    kiv_vec<kiv_hit_rect> hits;      // being filled this frame
    kiv_vec<kiv_hit_rect> hits_last; // the last frame's, read by routing

    // Interaction ids.
    uint32_t hot_id;
    int32_t hot_layer;
    uint32_t wheel_target;
    uint32_t active_id;
    uint8_t held_clicked;
    uint32_t focus_id;
    uint8_t focus_visible;
    uint32_t focus_request;

    kiv_vec<kiv_focus_rec> focus_recs;
    kiv_vec<kiv_focus_rec> focus_recs_last;
    kiv_vec<int32_t> focus_scopes;
    int32_t tab_scope, tab_scope_last;
    int32_t modal_id, modal_z;           // topmost modal of this frame
    int32_t modal_id_last, modal_z_last; // and of the last frame

    uint8_t text_input_wanted;
    int32_t layer_stack[32];
    int32_t layer_depth;
    int32_t layer_id; // current layer
    int32_t cursor;   // kiv_cursor of this frame
    kiv_event_hook_fn event_hook;
    void* event_user;
    uint32_t text_input_request;
    uint32_t text_input_target;
    uint32_t tab_capture_last;
    uint8_t key_repeat;

    kiv_input_state input;
    kiv_theme_state theme;

    const char* const* date_names; // host overrides of month and weekday names, or null

    kiv_text_state text;
    kiv_draw_list draw;
    kiv_draw_data draw_data;

    kiv_toast toasts[16];
    int32_t toast_count;
    int32_t toast_next; // next toast number, 1 at creation

    // Text field focus and caret blink.
    uint32_t text_field_focused;
    double caret_blink_start;
    uint32_t tab_capture; // set by a widget that takes Tab itself
    kiv_popup_scope_rec popup_scopes[16];
    int32_t popup_scope_depth;
    int32_t popup_z_counter; // never reset

    kiv_widget_state widgets;
    kiv_field_requests fields;
};

// Frame-begin trim of a context-owned array to `target` elements.
void kiv_trim_array(kiv_ctx* ctx, void** data, int32_t* capacity, int32_t peak, int32_t minimum,
                    uint64_t elem_size);
