// Everything the core reaches above itself for, because the frame cycle asks for
// it: the calls into the widget folders, the widget record the core reads, and
// the one field of a layout document it reads. Nothing else in core/ touches the
// widget folders or the documents; what it calls of the text folder is in
// text_internal.h.
#pragma once

#include "internal.h"

// The document theme: kiv_theme_apply_doc (core/palette.cpp) reads the root node's
// meta theme, and nothing else of a document.
#include "documents/kiv_documents.h"

// ---- Frame edges (core/context.cpp) ---------------------------------------------------

// Frame begin, last: empties the widget stacks a frame may have left open
// (widgets/overlays/frame_edges.cpp; public in kiv_overlays.h).
extern "C" KIV_API void kiv_widget_stacks_reset(kiv_ctx* ctx);
// Frame end, before the solver runs: closes the popup scopes left open, builds the
// toast stack and the tooltip card and remembers the pointer position, unless the
// host ran these steps this frame through kiv_overlays_render
// (widgets/overlays/frame_edges.cpp).
void kiv_overlay_steps_at_frame_end(kiv_ctx* ctx);
// The steps' own calls, in their order: the queued toasts as floating cards
// (widgets/overlays/toast.cpp), then the tooltip card of this frame, fading in or out
// (widgets/overlays/tooltip.cpp).
void kiv_toast_render(kiv_ctx* ctx);
void kiv_tooltip_render(kiv_ctx* ctx);

// ---- Render walk (core/walk.cpp) -------------------------------------------------------

// After every item that scrolls: its edge fades, bars and the bar's hit strip
// (widgets/basic/scroll.cpp; public in kiv_containers.h).
extern "C" KIV_API void kiv_scroll_draw(kiv_ctx* ctx, const kiv_item* item, kiv_rect clip);

// ---- Popups (core/popup.cpp) ------------------------------------------------------------

// A popup card scrolls what it cannot hold, as a scroll box does: the wheel, the
// dragged bar, the clamped and smoothed offsets, applied to an item already pushed with
// its id (widgets/basic/scroll.cpp, which scroll boxes build on too).
void kiv_scroll_item(kiv_ctx* ctx, int32_t index, int horizontal);

// ---- The scroll box's block -----------------------------------------------------------

// Kept under the id of every item that scrolls; the scroll box owns it. The solver
// records the content and view sizes and the offset it laid out with, the wheel
// routing reads the sizes to find a box that can still move, and a canvas region
// fills them so the wheel reaches it; the rest is the scroll box's own.
struct kiv_scroll_state {
    float offset_x, offset_y;
    float target_x, target_y;
    float content_w, content_h; // logical pixels, the last layout's
    float view_w, view_h;       // logical pixels, the last layout's
    float bar_opacity;
    double last_activity; // context time; 0 = never
    uint8_t dragging;
    float grab;
    uint8_t hovered;
    uint8_t fade_color[4]; // R, G, B, A; A = 0 means no fades
    float layout_offset_y;
};

// ---- Context fields that widgets write ------------------------------------------------

// The frame cycle also reads kiv_ctx::text_field_focused and caret_blink_start, which
// the widget kit writes for the text field (the caret blink wake-up and
// kiv_input_text_wanted).
