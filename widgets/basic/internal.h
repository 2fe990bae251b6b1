// Private declarations of the basic widgets: the helpers every widget family shares
// (widgets/basic/common.cpp) and what the text field's two files share.
#pragma once

#include "core/internal.h"

// ---- The widget shape ------------------------------------------------------------------

// The shape every widget follows: interact (with its own disabled level), fetch its
// state block lazily, smooth its animated amounts, push its item with arena records
// for its draw callbacks, and record itself as the last widget.

// Smoothing factor of kiv_anim_smooth for hover and focus (seconds to 99 %, times the
// animation speed).
constexpr float kiv_smooth_hover = 0.14f;
constexpr float kiv_disabled_opacity = 0.45f;

// Sub-id of the index-th part of a widget (tabs, segments, options...): FNV-1a over
// the index's four bytes, least significant first, from id ^ 0x811c9dc5, finalised.
uint32_t kiv_sub_id(uint32_t id, int32_t index);
// Interaction of a widget whose options may disable it: the option is pushed as a
// disabled level around the call. Returns whether the widget is disabled.
bool kiv_widget_interact(kiv_interaction* out, kiv_ctx* ctx, uint32_t id, bool disabled, int32_t flags);
// The widget's state block: created when `wanted` (touched or animating), otherwise
// an existing block of at least `size` bytes, otherwise null (the caller uses a
// transient one). *created tells a fresh block apart.
void* kiv_widget_state_block(kiv_ctx* ctx, uint32_t id, uint64_t size, bool wanted, bool* created);
// Cursor of a clickable widget: not-allowed over a disabled one, else the hand while
// hovered.
void kiv_widget_cursor(kiv_ctx* ctx, uint32_t id, bool disabled, bool hovered);
// The id and item a following tooltip or popover attaches to.
void kiv_widget_set_last(kiv_ctx* ctx, uint32_t id, int32_t index);
// A draw callback and its arena record on an item; late runs it after the children.
void kiv_item_attach_draw(kiv_ctx* ctx, int32_t index, kiv_item_draw_fn fn, void* data, bool late);
template <typename T>
inline T* kiv_frame_record(kiv_ctx* ctx) {
    return (T*)kiv_arena_alloc(ctx, sizeof(T));
}
// A widget colour: one with alpha as it is, a token as its slot (transparent outside
// 1..34), anything else the fallback.
kiv_color kiv_widget_color(const kiv_ctx* ctx, kiv_color color, kiv_color fallback);
// A size from the style's metrics, times its text scale.
float kiv_text_scaled(const kiv_ctx* ctx, float size);
// Text width as the layout measures it, so widgets and solver agree.
float kiv_widget_text_width(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length, int tabular);
// Id of an anonymous scroll container: stable for the k-th one under the same parent
// and id scope.
uint32_t kiv_id_anon_container(kiv_ctx* ctx);

// ---- The text field ----------------------------------------------------------------------

// The display line holding a caret offset: the first line that ends at or after it,
// except that a caret at a soft wrap (a line's end that is the next line's start)
// belongs to the next line.
int32_t kiv_edit_caret_line(const kiv_text_line* lines, int32_t count, int32_t caret);
// Width of the first n bytes of a one-line run in the record's font, bullets when
// the record is masked.
float kiv_edit_run_width(kiv_ctx* ctx, const kiv_text_field_draw_data* field, const char* text, int32_t n);
