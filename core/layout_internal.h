// Private declarations of the layout items, the solver and the render walk: the
// item arrays of a frame and the passes that turn them into rectangles and draws.
#include "internal.h" // first: the context record embeds this header's layout state
#ifndef KIV_CORE_LAYOUT_INTERNAL_H
#define KIV_CORE_LAYOUT_INTERNAL_H

// fminf and fmaxf as the C library answers them (a NaN gives the other argument, equal
// arguments give the first), inline: without finite-math flags the compiler calls the
// library for each, and layout takes thousands a frame.
inline float kiv_fmin(float a, float b) { return b < a || a != a ? b : a; }
inline float kiv_fmax(float a, float b) { return b > a || a != a ? b : a; }

// Item flag set with KIV_ITEM_HIT by clickable widgets.
constexpr uint32_t kiv_item_clickable = 0x200u;
// A layer tied to a widget that does not show (scrolled out of its box): the walk
// draws none of it and takes no clicks on it. Above every public KIV_ITEM_* bit.
constexpr uint32_t kiv_item_layer_hidden = 0x100000u;

// The text calls the solver measures with. Tests give their own; null in the
// layout state means the text module's kiv_text_measure, kiv_text_min_width and
// kiv_text_wrap_balanced.
struct kiv_layout_text_fns {
    float (*measure)(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length, int tabular);
    float (*min_width)(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length);
    int32_t (*wrap)(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length, float width,
                    kiv_text_line* lines, int32_t max_lines);
};

struct kiv_text_extent; // text_internal.h

// Bytes of a text whose measured widths the solver keeps from frame to frame.
constexpr int32_t kiv_kept_text_bytes = 16;

// Everything an item's widths depend on besides its children's widths, as 32-bit words
// compared bit for bit (solver.cpp): its next sibling (the parent's child list), flags,
// width rule, bounds and fit width; then a container's child and overlay lists and
// spacing, or a text's font, size, the text state's widths_forgotten at its measuring
// and its bytes. Only these fields, so a record stays small: ten thousand items read
// theirs every solve.
constexpr int32_t kiv_kept_shared_words = 7;
constexpr int32_t kiv_kept_text_words = kiv_kept_shared_words + 4; // the bytes follow
constexpr int32_t kiv_kept_key_words = kiv_kept_text_words + kiv_kept_text_bytes / 4;

// What the width pass gave an item in one solve, by item index, for the next: an item
// whose key is unchanged and whose children all took theirs takes these widths
// without measuring.
struct kiv_kept_widths {
    uint32_t solve; // the solve that kept it; 0 none
    uint32_t key[kiv_kept_key_words]; // a text's bytes zero past text_len
    float pref_w, min_content_w, shrink_limit;
    // A one-line text's record width (has_line), or a wrapping text's whole extent
    // width and reach (has_extent); a text has one or the other, never both.
    float text_width, extent_reach;
    uint8_t has_line, has_extent;
};

struct kiv_layout_state {
    kiv_item* items;
    int32_t item_count;
    int32_t item_capacity;
    int32_t parent_stack[256];
    int32_t parent_chain[256]; // items from each stacked parent up to its root (at most 512)
    int32_t parent_depth;
    int32_t parent_overflow; // pushes a full stack ignored, undone first by the pops
    int32_t* layers; // item indices of the floating layers, in push order
    int32_t layer_count;
    int32_t layer_capacity;
    int32_t last_item;
    uint32_t last_item_id;
    const kiv_layout_text_fns* text_fns;
    // During a solve, the whole-text extents the width pass measured for wrapping text
    // items, by item index (known where the flag is 1), so the height pass breaks their
    // lines without measuring the text again; null outside a solve (frame arena).
    kiv_text_extent* text_extents;
    uint8_t* text_extent_known;
    // During a solve, the line records of one-line texts by item index (frame arena),
    // made at the first one; null outside a solve.
    kiv_text_line* one_lines;
    // During a solve, by item index: what must be placed even out of view (solver.cpp);
    // null outside a solve (then everything is placed). It points into the store, which
    // lives as long as the item array and grows with it.
    uint8_t* place_marks;
    uint8_t* place_mark_store;
    int32_t place_mark_capacity;
    // During a solve: anchored overlays waiting for the walk to place their anchor.
    int32_t overlays_waiting;
    // The widths of the last solve by item index, kept across frames; grows with the
    // item array. Solves are counted from 1, so a record knows whether it is the last's.
    kiv_kept_widths* kept_widths;
    int32_t kept_width_capacity;
    uint32_t solves;
    // Where kiv_input_canvas_pointer reads the pointer this frame instead of the
    // live one (set by a canvas that scales its content); cleared at frame begin.
    const kiv_vec2* pointer_override;
};

// Frame begin steps that belong to the layout: empty the item arrays and the layer
// list, push the root item (id 226024251, clipping column of the display size) as parent.
void kiv_layout_begin_frame(kiv_ctx* ctx);
void kiv_layout_solve(kiv_ctx* ctx);

// Where the item list stands, for kiv_items_drop: what was pushed after it can be
// taken back (a widget that built a caller's content only to learn it is not shown).
struct kiv_items_mark {
    int32_t count;
    int32_t parent;       // the parent on top of the stack
    int32_t parent_depth;
    int32_t last_child;   // the parent's, and its overlays'
    int32_t last_overlay;
    int32_t child_count;
    int32_t layer_count;
    int32_t last_item;
    uint32_t last_item_id;
};
kiv_items_mark kiv_items_mark_take(const kiv_ctx* ctx);
// Drops every item pushed since the mark, when they hang under the mark's parent
// alone and closed (the same parent on top, no floating layer among them); false,
// nothing dropped, otherwise. Indices of the dropped items are pushed again.
bool kiv_items_drop(kiv_ctx* ctx, const kiv_items_mark& mark);
void kiv_render_walk(kiv_ctx* ctx);
void kiv_layout_free(kiv_ctx* ctx);

// The solver's three walks, each recursive over children and overlays from one item,
// so every item is visited three times a solve, not six:
//   measure_widths: the direction on the way down (an item inherits parent_rtl), the
//     preferred and min-content widths on the way up, and in a solve the heights that
//     follow from no width (fixed heights, one-line texts and what holds only such);
//   measure_heights: the children's widths handed down (the item's own width is set),
//     the preferred and min-content heights on the way up, past the items whose
//     heights the width pass took;
//   place: the children's widths, where the height pass did not hand them down, and
//     heights handed down, then the item's rectangle, its state entry, its children's
//     places and its content size.
void kiv_layout_measure_widths(kiv_ctx* ctx, int32_t index, bool parent_rtl);
void kiv_layout_measure_heights(kiv_ctx* ctx, int32_t index);
void kiv_layout_place(kiv_ctx* ctx, int32_t index);
// Their steps for one item: its direction (the result says right-to-left), and the
// widths and heights of its children and overlays within its own size.
bool kiv_layout_resolve_direction(kiv_ctx* ctx, int32_t index, bool parent_rtl);
void kiv_layout_distribute_widths(kiv_ctx* ctx, int32_t index);
void kiv_layout_distribute_heights(kiv_ctx* ctx, int32_t index);
// One line of a row: n items from `first` share the inner width c.
void kiv_layout_distribute_row(kiv_ctx* ctx, int32_t parent, int32_t first, int32_t n, float c, bool shrink);

// Whether the item with this id shows: its last-frame rectangle meets the window and
// the last-frame rectangle of every scroll box or clip with an id around it in this
// frame. An id without a rectangle yet counts as shown; one not built in this frame is
// tested against the window alone.
bool kiv_item_id_in_view(kiv_ctx* ctx, uint32_t id);
// Hides a layer while the widget it is tied to is out of view.
void kiv_item_layer_follow(kiv_ctx* ctx, int32_t layer, uint32_t anchor);

// Render walk: draws an item and its subtree; `visible` is in logical pixels.
void kiv_render_item(kiv_ctx* ctx, int32_t index, kiv_rect visible);

#endif
