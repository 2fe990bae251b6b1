// Private declarations of the core that every concern shares: the growable array, the
// arena, the state map and the context record. Each concern's own records and calls
// live in its header beside this one (input, colour, layout, draw, text); the calls
// the frame cycle makes into the widget folders are in upcalls_internal.h.
#pragma once

#include "kiv.h"

#include <string.h>

// ---- The growable array ------------------------------------------------------------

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
// Frame-begin trim of a context-owned array to `target` elements.
void kiv_trim_array(kiv_ctx* ctx, void** data, int32_t* capacity, int32_t peak, int32_t minimum,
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

// ---- The concerns' state blocks ------------------------------------------------------

// The context record embeds one state block of each concern, so their headers come in
// here, before it. Each of them includes this header first and guards itself below
// that line, so a file may include either one first.
#include "input_internal.h"
#include "color_internal.h"
#include "layout_internal.h"
#include "draw_internal.h"
#include "text_internal.h"

// ---- The arena and the state map ------------------------------------------------------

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
    // The unused tail of the newest overflow block: an overflowing frame takes its
    // further allocations from there, not one system allocation each.
    uint8_t* overflow_cursor;
    uint64_t overflow_left;
};

// A block the map let go of during a frame: widgets built earlier in the frame may
// still point at it from their draw records, so it is destroyed once the frame is drawn.
struct kiv_state_retired {
    void* block;
    kiv_state_dtor_fn destructor; // run on the block first, or null
};

struct kiv_state_map {
    kiv_state_entry* entries;
    // Per slot: 1 when the block was made by kiv_state_get_owned, so it owns memory
    // that only widgets giving the same destructor may read (sized like `entries`).
    uint8_t* owned;
    int32_t count; // used slots, live and free
    int32_t capacity;
    uint64_t* buckets; // 2 x bucket_count slots: id | (entry index + 1) << 32, 0 empty
    int32_t bucket_count;
    int32_t free_head;
    int32_t next_guess; // slot tried first by a lookup: the one after the last found
    // Entry slot of each item index in the last solve, kept across frames so the
    // solver finds a steady interface's entries without walking the buckets; a slot
    // counts only while its entry still holds the item's id.
    int32_t* item_slots;
    int32_t item_slot_capacity;
    kiv_vec<kiv_state_retired> retired;
};

void kiv_arena_free(kiv_ctx* ctx);
// kiv_arena_alloc without the zero fill, for callers that write every byte they read
// (text copies, per-item records written before their item points at them).
void* kiv_arena_alloc_unfilled(kiv_ctx* ctx, uint64_t n);
void kiv_state_evict(kiv_ctx* ctx);
void kiv_state_free_all(kiv_ctx* ctx);
// Destroys the blocks let go of since the last call (frame end, after the render walk).
void kiv_state_release_retired(kiv_ctx* ctx);
// The id's block made with `destructor`, for a widget whose block owns memory. One kind
// of widget shares its block with others of its kind; a block the id holds that was
// made with another destructor, or by a plain kiv_state_get, belongs to another kind
// under the same id: it is let go of (destroyed once the frame is drawn) and a fresh
// zero-filled block made. Plain gets and finds never hand such a block out either.
void* kiv_state_get_owned(kiv_ctx* ctx, uint32_t id, uint64_t size, kiv_state_dtor_fn destructor);
// kiv_state_find for a block made by kiv_state_get_owned with `destructor`: null when
// the id holds no such block of at least size bytes; nothing is created.
void* kiv_state_find_owned(kiv_ctx* ctx, uint32_t id, uint64_t size, kiv_state_dtor_fn destructor);
// A block of exactly `size` bytes: a block of another size under the id is another
// kind's, let go of (readable until the frame is drawn) and a zeroed one made.
void* kiv_state_get_exact(kiv_ctx* ctx, uint32_t id, uint64_t size);
// The id's block when it has exactly `size` bytes, else null; nothing is made.
void* kiv_state_find_exact(kiv_ctx* ctx, uint32_t id, uint64_t size);
// kiv_state_entry_get that also remembers the slot for the item index.
kiv_state_entry* kiv_state_entry_remember(kiv_ctx* ctx, int32_t index, uint32_t id);

// ---- Ids -------------------------------------------------------------------------------

// FNV-1a from `state` itself over the bytes, then the finaliser of kiv_id_hash (never
// 0): the one step behind label ids, sub-ids and content hashes. Seeding is the
// caller's: a scope's id ^ kiv_fnv_basis for label hashes, a widget id ^ a salt for
// the parts the widget numbers.
constexpr uint32_t kiv_fnv_basis = 0x811C9DC5u;
// kiv_id_hash of a label, with its kiv_label_display_len in *shown: one pass over a
// label without '#'.
uint32_t kiv_id_hash_shown(kiv_ctx* ctx, const char* label, int32_t* shown);
uint32_t kiv_id_mix(uint32_t state, const void* bytes, int64_t n);
// The same over a value's four bytes, lowest first.
uint32_t kiv_id_mix_u32(uint32_t state, uint32_t value);

// ---- Widget data the record still holds ------------------------------------------------

// Button colours as last worked out, by variant and selected flag, with the theme they
// were worked out from: they depend on nothing else, and a frame asks for them once a
// button.
struct kiv_button_colors_memo {
    uint64_t palette_version;   // the version of the live palette they were made from
    int32_t dark, accent;       // and the theme's flags
    uint16_t known;             // bit 2 x variant + selected: that entry holds its colours
    kiv_button_colors colors[7][2];
};

// The button families' block: the depth of open button groups, which turns the
// default buttons inside them into ghost buttons, and the colour memo.
struct kiv_widget_state {
    int32_t button_group_depth; // open kiv_button_group_begin calls; 0 at every frame begin
    kiv_button_colors_memo button_colors;
};

// Text-field requests other widgets leave in the context for the next field built.
struct kiv_field_requests {
    uint32_t select_all; // id of a field that selects all its text once it is focused
    uint8_t font_once;   // the next field uses font_role and font_size instead of its own
    int32_t font_role;
    float font_size;
};

// ---- The context record ----------------------------------------------------------------

// "Frame" below means from kiv_ctx_begin_frame to the next one; "life" means from
// creation to kiv_ctx_destroy. Pixels are logical unless a comment says device.
struct kiv_ctx {
    kiv_emoji_font* emoji; // the text folder's emoji font and texture, created on first use
    kiv_notify_fn notify; // frame-begin, texture and destroy notifications; kiv_ctx_set_notify_hook

    kiv_allocator alloc;         // every allocation the context makes; fixed at creation
    kiv_texture_ops tex;         // the renderer's texture hooks; replaced by kiv_ctx_set_texture_ops
    kiv_platform_hooks platform; // clipboard, cursor, IME, window; kiv_ctx_set_platform_hooks

    float width, height;    // display size in logical pixels, 800 x 600 until the host sets it
    float scale;            // device pixels per logical pixel, 1 until the host sets it
    int32_t text_direction; // kiv_direction of the root item, from the options, for life

    double time;    // seconds since creation, summed from the frame times
    float dt;       // seconds of this frame, clamped to 0..0.25
    float anim_dt;  // seconds animations step this frame (one 1/60 step after an idle wait)
    uint8_t busy;   // the last finished frame asked for another
    uint64_t frame; // frames begun, 0 before the first

    uint8_t frame_open;     // between kiv_ctx_begin_frame and kiv_ctx_end_frame
    uint8_t want_frame;     // something changed or moves this frame: draw another; 0 at frame begin
    int32_t frames_to_draw; // frames still owed to input; every event raises it to 2, each frame takes 1
    float wake_delay;       // seconds until the host should wake for a frame, -1 none; reset at frame begin

    kiv_arena arena;         // the frame arena, reset at every frame begin
    kiv_layout_state layout; // this frame's items, parent stack and layers

    int32_t id_stack[64];     // id seeds pushed by kiv_id_push; emptied at frame begin
    int32_t id_depth;         // entries used of id_stack
    int32_t id_overflow;      // pushes beyond 64, undone first by the pops
    int32_t anon_counter[64]; // anonymous containers numbered so far, per id-stack level; this frame

    int32_t disabled_levels;       // entries of disabled_stack that disable; this frame
    uint8_t disabled_stack[32];    // 1 for a disabling push, 0 for a neutral one
    int32_t disabled_depth, disabled_overflow;
    uint8_t press_mode_default;    // press mode with an empty stack (non-zero: click on press)
    uint8_t press_mode_stack[32];  // press modes pushed this frame
    int32_t press_mode_depth, press_mode_overflow;

    kiv_state_map state; // per-id blocks and last rectangles; entries evicted when idle

    kiv_vec<kiv_hit_rect> hits;      // hit rectangles the render walk records this frame
    kiv_vec<kiv_hit_rect> hits_last; // the last frame's, read by routing and interaction

    uint32_t hot_id;        // id under the pointer by the last frame's hit rectangles, 0 none; set at frame begin
    int32_t hot_layer;      // layer of the topmost rectangle under the pointer, 0 the root tree
    uint32_t wheel_target;  // id the wheel scrolls this frame, 0 none; set at frame begin
    uint32_t active_id;     // id that took the press of button 0; kept one frame past the release
    uint8_t held_clicked;   // the active id already clicked on its press
    uint32_t focus_id;      // id holding the keyboard focus, 0 none; kept across frames
    uint8_t focus_visible;  // the focus came from the keyboard, so it shows a ring
    uint32_t focus_request; // id that takes the focus when it next registers (kiv_focus_set)

    kiv_vec<kiv_focus_rec> focus_recs;      // focusable ids of this frame, in call order
    kiv_vec<kiv_focus_rec> focus_recs_last; // the last frame's, which Tab moves through
    kiv_vec<int32_t> focus_scopes;          // focus scopes open now; emptied at frame begin
    int32_t tab_scope, tab_scope_last;      // scope Tab stays in, this frame's and the last frame's
    int32_t modal_id, modal_z;              // topmost modal of this frame: popup id and z order
    int32_t modal_id_last, modal_z_last;    // and of the last frame

    uint8_t text_input_wanted;    // a focused text field registered in the last finished frame
    int32_t layer_stack[32];      // layer ids saved by the floating layers open now
    int32_t layer_depth;          // entries used of layer_stack
    int32_t layer_id;             // id of the layer being built or walked, 0 the root tree
    int32_t cursor;               // kiv_cursor of this frame, arrow at frame begin
    kiv_event_hook_fn event_hook; // sees every input event first; kiv_ctx_set_event_hook
    void* event_user;             // passed to event_hook
    uint32_t text_input_request;  // id that becomes the text-input target once it registers
    uint32_t text_input_target;   // focused id that receives typed text, 0 none
    uint32_t tab_capture_last;    // tab_capture of the frame before, read by the focus move
    uint8_t key_repeat;           // the last dispatched key press repeated a held key

    kiv_input_state input;   // host-fed pointer, keys, text and drops (edges cleared at frame end); popups
    kiv_theme_state theme;   // live, target and 'from' styles of the theme transition
    kiv_text_state text;     // font registry, roles and glyph atlas, for life
    kiv_draw_list draw;      // this frame's vertices, indices, commands, clip and transform stacks
    kiv_draw_data draw_data; // the last finished frame's, valid until the next frame begin

    // Written by the text field and read by the frame cycle (caret blink, text wanted).
    uint32_t text_field_focused; // id of the focused text field built this frame, 0 none
    double caret_blink_start;    // context time the caret last moved, seconds
    uint32_t tab_capture;        // id of a widget that takes Tab itself; cleared at frame begin

    kiv_widget_state widgets;  // the button families' block
    kiv_field_requests fields; // one-shot requests for the next text field
    const char* const* date_names; // the host's month and weekday names (kiv_date_names_set), or null
};

inline const kiv_transform* kiv_draw_top_transform(const kiv_ctx* ctx) {
    return &ctx->draw.transforms[ctx->draw.transform_depth - 1];
}

// kiv_state_entry_get for the item at `index`, whose id is `id`: the slot the item had
// in the last solve while that slot still holds the id (eviction clears a slot's id,
// compaction moves entries), else a lookup. Inline: the solver asks once per item.
inline kiv_state_entry* kiv_state_entry_of_item(kiv_ctx* ctx, int32_t index, uint32_t id) {
    kiv_state_map* m = &ctx->state;
    // Unsigned compares: a negative index or slot fails them as well.
    if ((uint32_t)index < (uint32_t)m->item_slot_capacity) {
        const int32_t slot = m->item_slots[index];
        if ((uint32_t)slot < (uint32_t)m->count && m->entries[slot].id == id && id != 0) {
            m->entries[slot].last_frame = ctx->frame;
            return &m->entries[slot];
        }
    }
    return kiv_state_entry_remember(ctx, index, id);
}
