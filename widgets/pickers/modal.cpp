// Dialogs and sheets: a panel on a floating layer of its own above a scrim that dims
// the window and takes every click outside the panel. Both are one body,
// kiv_modal_begin: it opens and closes with a spring, stacks by the order modals
// opened, reacts to Esc and scrim clicks only while it was the topmost modal of the
// last frame, keeps the keyboard focus inside and gives it back when it closes. The
// dialog is a centred card that can be dragged by its header and resized by its
// edges; the sheet slides in from a side and holds a scrolling body.
#include "widgets/kit.h"
#include "widgets/pickers/internal.h"
#include "widgets/pickers/kiv_pickers.h"

#include <math.h>

namespace {

constexpr float kModalDialogWidth = 440.0f; // px, a dialog without a width
constexpr float kModalSheetSize = 400.0f;   // px, a sheet without a size
constexpr float kModalDialogPeriod = 0.34f; // seconds of the show spring while opening
constexpr float kModalSheetPeriod = 0.42f;
constexpr float kModalClosePeriod = 0.16f;  // and while closing
constexpr float kModalGone = 0.01f;         // show amount at which a closing modal is gone
constexpr float kModalShown = 0.99f;        // show amount from which the resize grips work

constexpr float kModalPanelPad = 24.0f;
constexpr float kModalPanelGap = 16.0f;
constexpr float kModalSheetInset = 8.0f;     // px between a sheet and the window's edges
constexpr float kModalSheetTravel = 24.0f;   // px a sheet starts beyond its own extent
constexpr float kModalSideRoom = 32.0f; // px a dialog leaves across the window
constexpr float kModalEndRoom = 48.0f;  // and along it
constexpr float kModalRise = 10.0f;    // px a dialog rises by while it opens
constexpr float kModalMinWidth = 240.0f;     // px a resize leaves a dialog at least
constexpr float kModalMinHeight = 120.0f;
constexpr float kModalGrip = 6.0f;           // px inside an edge that grab it
constexpr float kModalGripMargin = 3.0f;     // and outside it
constexpr kiv_color kModalLightBorder = 0x0F000000u; // black at alpha 15

constexpr uint32_t kModalDraggable = 1, kModalResizable = 2;
constexpr int32_t kModalGrabDrag = 16;
constexpr uint32_t kModalEdgeLeft = 1, kModalEdgeRight = 2, kModalEdgeTop = 4, kModalEdgeBottom = 8;

constexpr const char* kModalCloseGlyph = KIV_ICON_X;
constexpr const char* kModalCloseTooltip = "Close";

kiv_modal_stacks* modal_stacks_of(kiv_ctx* ctx, bool create) {
    return kiv_kit_frame_slot<kiv_modal_stacks>(ctx, kiv_id_modal_stacks, create);
}

bool modal_any_open(kiv_ctx* ctx) {
    const kiv_modal_stacks* s = modal_stacks_of(ctx, false);
    return s && (s->depth > 0 || s->overflow > 0);
}

// The last frame's focus record of an id, or null.
const kiv_focus_rec* modal_last_focus_rec(const kiv_ctx* ctx, uint32_t id) {
    if (id == 0) return nullptr;
    const kiv_vec<kiv_focus_rec>& recs = ctx->focus_recs_last;
    for (int32_t i = 0; i < recs.count; i++)
        if ((uint32_t)recs.data[i].id == id) return &recs.data[i];
    return nullptr;
}

void modal_start_opening(kiv_ctx* ctx, kiv_modal_state* st) {
    st->opened_frame = kiv_ctx_frame_number(ctx);
    st->z = kiv_popup_z_take(ctx);
    st->restore_focus = (int32_t)kiv_focus_id(ctx);
    st->grab_mode = 0;
    st->offset_x = st->offset_y = 0.0f;
    st->width_override = st->height_override = 0.0f;
}

// The focus goes back to the id that had it when the modal opened, unless it has
// moved on to a widget outside the modal meanwhile, and only to a widget that the
// modal now on top (or, none built yet, the last frame's, unless that was this one)
// lets the keyboard reach.
void modal_give_focus_back(kiv_ctx* ctx, uint32_t id, const kiv_modal_state* st) {
    const uint32_t current = kiv_focus_id(ctx);
    const kiv_focus_rec* now = modal_last_focus_rec(ctx, current);
    if (current != 0 && now && !kiv_popup_is_within(ctx, now->layer, (int32_t)id, true)) return;
    const uint32_t saved = (uint32_t)st->restore_focus;
    const kiv_focus_rec* rec = modal_last_focus_rec(ctx, saved);
    if (!rec) return;
    int32_t top = ctx->modal_id;
    bool any_layer = false;
    if (top == 0) {
        top = ctx->modal_id_last;
        any_layer = top == 0 || (uint32_t)top == id;
    }
    if (!any_layer && !kiv_popup_is_within(ctx, rec->layer, top, true)) return;
    if (saved == current) return;
    kiv_kit_focus_take(ctx, saved);
    kiv_ctx_request_frame(ctx);
}

float modal_window_width(const kiv_ctx* ctx) { return ctx->width; }
float modal_window_height(const kiv_ctx* ctx) { return ctx->height; }

// The dialog's width bounds in a window of width w: at least 240 (less in a narrow
// window), at most the window less 32.
float modal_min_width(float w) { return fminf(kModalMinWidth, w - kModalSideRoom); }
float modal_max_width(float w) { return w - kModalSideRoom; }

void modal_start_resize(kiv_ctx* ctx, kiv_modal_state* st, uint32_t resize_id, uint32_t mask, kiv_vec2 p, kiv_rect panel) {
    kiv_kit_active_take(ctx, resize_id);
    st->grab_mode = (int32_t)mask;
    st->grab_pointer_x = p.x;
    st->grab_pointer_y = p.y;
    st->grab_offset_x = st->offset_x;
    st->grab_offset_y = st->offset_y;
    if (!(st->width_override > 0.0f)) st->width_override = panel.w;
    if (!(st->height_override > 0.0f)) st->height_override = panel.h;
    st->grab_width = st->width_override;
    st->grab_height = st->height_override;
}

int32_t modal_resize_cursor(uint32_t mask) {
    return (mask & (kModalEdgeLeft | kModalEdgeRight)) ? KIV_CURSOR_SIZE_WE : KIV_CURSOR_SIZE_NS;
}

// The grips of a fully shown dialog: near an edge of its panel the cursor shows the
// resize, and a press there starts one, unless another widget holds the pointer.
void modal_resize_grips(kiv_ctx* ctx, uint32_t id, kiv_modal_state* st) {
    const uint32_t resize_id = id ^ kiv_salt_modal_resize;
    const kiv_rect last = kiv_state_rect(ctx, id ^ kiv_salt_modal_panel);
    const uint32_t active = kiv_kit_active(ctx);
    if (!(st->show.position > kModalShown) || !(last.w > 0.0f && last.h > 0.0f)) return;
    if (active != 0 && active != resize_id) return;
    const kiv_vec2 p = kiv_input_pointer(ctx);
    const uint32_t mask = kiv_rect_edge_hit(&last, p.x, p.y, kModalGrip, kModalGripMargin);
    const uint32_t hot = ctx->hot_id;
    // Only this modal's scrim, its header or its panel's own surface may lie under the
    // pointer: a widget there, or a modal above, keeps it.
    const bool free = (uint32_t)ctx->hot_layer == id &&
                      (hot == 0 || hot == (id ^ kiv_salt_modal_scrim) || hot == (id ^ kiv_salt_modal_drag_header));
    if (mask == 0 || !free) return;
    if (kiv_input_button_pressed(ctx, 0) && active == 0) modal_start_resize(ctx, st, resize_id, mask, p, last);
    kiv_ctx_set_cursor(ctx, modal_resize_cursor(mask));
}

void modal_resize(kiv_ctx* ctx, kiv_modal_state* st, kiv_vec2 p) {
    const float w = modal_window_width(ctx), h = modal_window_height(ctx);
    const float dx = p.x - st->grab_pointer_x, dy = p.y - st->grab_pointer_y;
    const uint32_t mask = (uint32_t)st->grab_mode;
    if (mask & (kModalEdgeLeft | kModalEdgeRight)) {
        const bool right = (mask & kModalEdgeRight) != 0;
        const float width = kiv_clampf(st->grab_width + (right ? dx : -dx), modal_min_width(w), modal_max_width(w));
        st->width_override = width;
        // The dialog is centred: half the change keeps the opposite edge in place.
        const float half = (width - st->grab_width) * 0.5f;
        st->offset_x = st->grab_offset_x + (right ? half : -half);
    }
    if (mask & (kModalEdgeTop | kModalEdgeBottom)) {
        const bool bottom = (mask & kModalEdgeBottom) != 0;
        const float height =
            kiv_clampf(st->grab_height + (bottom ? dy : -dy), kModalMinHeight, fmaxf(kModalMinHeight, h - kModalEndRoom));
        st->height_override = height;
        const float half = (height - st->grab_height) * 0.5f;
        st->offset_y = st->grab_offset_y + (bottom ? half : -half);
    }
    kiv_ctx_set_cursor(ctx, modal_resize_cursor(mask));
}

// Dragging by the header and resizing by the edges, then the size and the offsets
// held to what keeps the dialog inside the window.
void modal_drag_and_resize(kiv_ctx* ctx, uint32_t id, kiv_modal_state* st, uint32_t grab_flags, float size) {
    const uint32_t header = id ^ kiv_salt_modal_drag_header;
    const uint32_t resize_id = id ^ kiv_salt_modal_resize;
    if (grab_flags & kModalResizable) modal_resize_grips(ctx, id, st);
    if (grab_flags & kModalDraggable) {
        kiv_interaction in;
        kiv_input_interact_nofocus_release(&in, ctx, header);
        if (in.hovered || in.active) kiv_ctx_set_cursor(ctx, KIV_CURSOR_SIZE_ALL);
        if (in.held && st->grab_mode == 0) {
            const kiv_vec2 p = kiv_input_pointer(ctx);
            st->grab_mode = kModalGrabDrag;
            st->grab_pointer_x = p.x;
            st->grab_pointer_y = p.y;
            st->grab_offset_x = st->offset_x;
            st->grab_offset_y = st->offset_y;
        }
    }

    const bool down = kiv_input_button_down(ctx, 0) != 0;
    const uint32_t active = kiv_kit_active(ctx);
    if (st->grab_mode == kModalGrabDrag && !(active == header && down)) {
        st->grab_mode = 0;
    } else if (st->grab_mode != 0 && st->grab_mode != kModalGrabDrag && !(active == resize_id && down)) {
        st->grab_mode = 0;
        if (active == resize_id) kiv_kit_active_take(ctx, 0);
    }
    const kiv_vec2 p = kiv_input_pointer(ctx);
    if (st->grab_mode == kModalGrabDrag) {
        st->offset_x = st->grab_offset_x + (p.x - st->grab_pointer_x);
        st->offset_y = st->grab_offset_y + (p.y - st->grab_pointer_y);
    } else if (st->grab_mode != 0) {
        modal_resize(ctx, st, p);
    }

    const float w = modal_window_width(ctx), h = modal_window_height(ctx);
    if (st->width_override > 0.0f)
        st->width_override = kiv_clampf(st->width_override, modal_min_width(w), modal_max_width(w));
    const float panel_w = st->width_override > 0.0f ? st->width_override : fminf(size, modal_max_width(w));
    const float panel_h =
        st->height_override > 0.0f ? st->height_override : kiv_state_rect(ctx, id ^ kiv_salt_modal_panel).h;
    const float room_x = kiv_non_negative((w - panel_w) * 0.5f), room_y = kiv_non_negative((h - panel_h) * 0.5f);
    st->offset_x = kiv_clampf(st->offset_x, -room_x, room_x);
    st->offset_y = kiv_clampf(st->offset_y, -room_y, room_y);
}

// The scrim: the layer's one child, covering the window, dimmed by the show amount,
// placing the panel in the middle or against its side. A dialog moved off the centre
// is moved by the scrim's padding rather than by an offset drawn over its place, so
// its laid-out rectangles are where it shows: a select's list or a tooltip anchored
// inside it opens beside the widget, not where the widget would be unmoved.
void modal_push_scrim(kiv_ctx* ctx, uint32_t id, const kiv_modal_state* st, float u, bool is_sheet, int32_t side) {
    kiv_kit_box_look look{.dir = KIV_STACK,
                          .width = kiv_grow,
                          .height = kiv_grow,
                          .fill = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_SCRIM), u),
                          .flags = KIV_ITEM_HIT};
    if (!is_sheet) {
        look.align = KIV_ALIGN_CENTER;
        look.justify = KIV_JUSTIFY_CENTER;
        look.pad = {.top = kiv_non_negative(2.0f * st->offset_y),
                    .right = kiv_non_negative(-2.0f * st->offset_x),
                    .bottom = kiv_non_negative(-2.0f * st->offset_y),
                    .left = kiv_non_negative(2.0f * st->offset_x)};
    } else {
        look.pad = kiv_pad_all(kModalSheetInset);
        look.align = side == KIV_SIDE_RIGHT ? KIV_ALIGN_END : KIV_ALIGN_START;
        look.justify = side == KIV_SIDE_BOTTOM ? KIV_JUSTIFY_END : KIV_JUSTIFY_START;
    }
    kiv_kit_box_open(ctx, id ^ kiv_salt_modal_scrim, look);
}

// The panel, sized and moved by the kind and the show amount; it takes the pointer
// for its layer, so a click on it never reaches the scrim.
void modal_push_panel(kiv_ctx* ctx, uint32_t id, const kiv_modal_state* st, float u, float size, bool is_sheet,
                int32_t side) {
    const float w = modal_window_width(ctx), h = modal_window_height(ctx);
    const int32_t index = kiv_kit_box_open(
        ctx, id ^ kiv_salt_modal_panel,
        {.gap = kModalPanelGap,
         .pad = kiv_pad_all(kModalPanelPad),
         .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED),
         .border = 1.0f,
         .border_color = kiv_theme_dark(ctx) == 1 ? kiv_palette_get(ctx, KIV_PAL_BORDER) : kModalLightBorder,
         .radius = kiv_kit_metrics(ctx).radius_surface,
         .flags = KIV_ITEM_HIT_SURFACE});
    kiv_item* it = kiv_item_at(ctx, index);
    it->elevation = KIV_ELEVATION_FLOATING;
    it->elevation_strength = 1.0f;
    const float travel = (kModalSheetTravel + size) * (1.0f - u);
    if (is_sheet && (side == KIV_SIDE_LEFT || side == KIV_SIDE_RIGHT)) {
        it->height = kiv_fixed(kiv_non_negative(h - 2.0f * kModalSheetInset));
        it->width = kiv_fixed(kiv_non_negative(fminf(size, w - 2.0f * kModalSheetInset)));
        it->offset_x = side == KIV_SIDE_LEFT ? -travel : travel;
    } else if (is_sheet) {
        it->width = kiv_fixed(kiv_non_negative(w - 2.0f * kModalSheetInset));
        it->height = kiv_fixed(kiv_non_negative(fminf(size, h - 2.0f * kModalSheetInset)));
        it->offset_y = side == KIV_SIDE_TOP ? -travel : travel;
    } else {
        const float width = st->width_override > 0.0f ? st->width_override : fminf(size, modal_max_width(w));
        it->width = kiv_fixed(kiv_non_negative(width));
        it->max_height = kiv_non_negative(h - kModalEndRoom);
        if (st->height_override > 0.0f) {
            it->height = kiv_fixed(st->height_override);
            it->flags |= KIV_ITEM_CLIP;
        }
        it->opacity = u;
        it->scale = 0.96f + 0.04f * u;
        it->offset_y = kModalRise * (1.0f - u);
    }
}

// Records the modal as open: its stack entry, its disabled level while it closes, its
// focus scope and its id scope.
void modal_push_levels(kiv_ctx* ctx, uint32_t id, bool closing) {
    kiv_modal_stacks* s = modal_stacks_of(ctx, true);
    if (s->depth < (int32_t)(sizeof s->modals / sizeof s->modals[0])) {
        s->modals[s->depth++] = kiv_modal_entry{(int32_t)id, (uint8_t)(closing ? 1 : 0)};
        if (closing) kiv_disabled_push(ctx, 1);
    } else {
        s->overflow++;
        kiv_disabled_push(ctx, closing ? 1 : 0);
    }
    kiv_focus_scope_push(ctx, id, 1);
    kiv_id_push_int(ctx, (int32_t)id);
}

// The title and description, and the close button.
void modal_push_header(kiv_ctx* ctx, uint32_t id, const char* title, const char* description, uint8_t* open,
                 bool draggable, bool show_close_button) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const int32_t row = kiv_kit_box_open(ctx, draggable ? id ^ kiv_salt_modal_drag_header : 0,
                                         {.dir = KIV_ROW, .align = KIV_ALIGN_START, .gap = 12.0f});
    if (draggable) kiv_item_mark_hit(ctx, row, 0);
    kiv_kit_box_open(ctx, 0, {.gap = 6.0f, .width = kiv_grow});
    kiv_kit_text(ctx, title,
                 {.font = KIV_FONT_MEDIUM,
                  .size = kiv_text_scaled(ctx, m.h4),
                  .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                  .line_height = 1.3f,
                  .wrap = 1},
                 title ? kiv_label_display_len(title) : 0);
    if (description)
        kiv_kit_text(ctx, description,
                     {.size = kiv_text_scaled(ctx, m.text_body),
                      .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                      .line_height = 1.5f,
                      .wrap = 1});
    kiv_item_parent_pop(ctx);
    if (show_close_button) {
        kiv_button_options b{};
        b.size = KIV_SIZE_SM;
        b.tooltip = kModalCloseTooltip;
        const int clicked = kiv_icon_button(ctx, kModalCloseGlyph, &b);
        if (kiv_item* it = kiv_item_at(ctx, kiv_kit_last_index(ctx))) {
            it->offset_x = 6.0f;
            it->offset_y = -4.0f;
        }
        if (clicked && open) *open = 0;
    }
    kiv_item_parent_pop(ctx);
}

// What every modal end does after its own levels: the layer, the focus scope, the
// stack entry and the disabled level it pushed.
void modal_end_levels(kiv_ctx* ctx) {
    kiv_item_layer_end(ctx);
    kiv_focus_scope_pop(ctx);
    kiv_modal_stacks* s = modal_stacks_of(ctx, false);
    if (s->overflow > 0) {
        s->overflow--;
        kiv_disabled_pop(ctx);
    } else if (s->modals[--s->depth].closing) {
        kiv_disabled_pop(ctx);
    }
}

} // namespace

extern "C" {

int kiv_modal_begin(kiv_ctx* ctx, int32_t id, const char* title, uint8_t* open, const char* description, float size,
                    uint8_t persistent, uint8_t show_close_button, uint8_t is_sheet, int32_t side,
                    uint32_t grab_flags) {
    const uint32_t mid = (uint32_t)id;
    // A side the enum does not name would mix the placements of two sides.
    if (side < KIV_SIDE_RIGHT || side > KIV_SIDE_TOP) side = KIV_SIDE_RIGHT;
    const bool opening = open && *open;
    // A modal that never opened keeps no block.
    kiv_modal_state* st = opening ? kiv_kit_state_of<kiv_modal_state>(ctx, mid)
                                  : kiv_kit_state_find<kiv_modal_state>(ctx, mid);
    if (!st) return 0;

    bool dismissable;
    float u;
    if (opening) {
        if (!st->open) modal_start_opening(ctx, st);
        st->open = 1;
        u = kiv_clamp01(kiv_anim_spring(ctx, &st->show, 1.0f, is_sheet ? kModalSheetPeriod : kModalDialogPeriod, 0.0f));
        dismissable = !persistent;
    } else {
        if (st->open) modal_give_focus_back(ctx, mid, st);
        st->open = 0;
        const float show = kiv_anim_spring(ctx, &st->show, 0.0f, kModalClosePeriod, 0.0f);
        if (show <= kModalGone) {
            st->show = kiv_spring{0.0f, 0.0f};
            return 0;
        }
        dismissable = false;
        u = fminf(show, 1.0f);
    }
    if (st->z == 0) st->z = kiv_popup_z_take(ctx);

    // Only the topmost modal of the last frame takes Esc and scrim clicks, and none
    // while a popup is open: those belong to the popup first.
    const bool allowed =
        (ctx->modal_id_last == 0 || (uint32_t)ctx->modal_id_last == mid) && !kiv_popup_open_above(ctx, 0);
    if (dismissable && allowed && kiv_input_key_pressed(ctx, KIV_KEY_ESCAPE) && !kiv_input_text_wanted(ctx)) {
        *open = 0;
        kiv_kit_key_take(ctx, KIV_KEY_ESCAPE);
    }
    if (opening) {
        // The widget that had the focus lies beneath the modal now: it lets it go, so no
        // key reaches it while the modal is open (the modal gives it back when it closes).
        if (kiv_kit_modal_raise(ctx, mid, st->z) && st->opened_frame == kiv_ctx_frame_number(ctx))
            kiv_kit_focus_drop(ctx, kiv_focus_id(ctx));
        if (!is_sheet && grab_flags != 0) modal_drag_and_resize(ctx, mid, st, grab_flags, size);
    }

    kiv_interaction scrim;
    kiv_input_interact_nofocus(&scrim, ctx, mid ^ kiv_salt_modal_scrim);
    // A press that closed a popup does not close the modal when it is released.
    if (kiv_input_button_pressed(ctx, 0) && scrim.hovered) st->scrim_pressed = allowed && dismissable;
    if (allowed && dismissable && scrim.clicked && !scrim.key_activated && st->scrim_pressed) *open = 0;

    kiv_item_push_layer(ctx, mid, st->z, 0, KIV_ATTACH_WINDOW, 0.0f);
    modal_push_scrim(ctx, mid, st, u, is_sheet != 0, side);
    modal_push_panel(ctx, mid, st, u, size, is_sheet != 0, side);
    modal_push_levels(ctx, mid, !opening);
    modal_push_header(ctx, mid, title, description, open, !is_sheet && (grab_flags & kModalDraggable), show_close_button);
    if (is_sheet) {
        kiv_box_options body{};
        body.width = kiv_grow;
        body.height = kiv_grow;
        body.gap = kModalPanelGap;
        kiv_scroll_box_begin(ctx, kiv_id_hash(ctx, kiv_subid_modal_sheet_body), &body, 0);
    }
    return 1;
}

int kiv_dialog_begin(kiv_ctx* ctx, const char* title, uint8_t* open, const kiv_dialog_options* options) {
    const kiv_dialog_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, title) ^ kiv_salt_modal_dialog;
    const uint32_t grab = (o.draggable ? kModalDraggable : 0u) | (o.resizable ? kModalResizable : 0u);
    return kiv_modal_begin(ctx, (int32_t)id, title, open, o.description, o.width > 0.0f ? o.width : kModalDialogWidth,
                           o.persistent, o.no_close_button ? 0 : 1, 0, KIV_SIDE_RIGHT, grab);
}

void kiv_dialog_end(kiv_ctx* ctx) {
    if (!modal_any_open(ctx)) return;
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx); // the panel
    kiv_item_parent_pop(ctx); // the scrim
    modal_end_levels(ctx);
}

void kiv_dialog_footer_begin(kiv_ctx* ctx) {
    // A dialog given a height by resizing keeps its buttons at the bottom.
    const kiv_modal_stacks* s = modal_stacks_of(ctx, false);
    if (s && s->depth > 0 && s->overflow == 0) {
        const kiv_modal_state* st = kiv_kit_state_find<kiv_modal_state>(ctx, (uint32_t)s->modals[s->depth - 1].id);
        if (st && st->height_override > 0.0f) kiv_kit_box(ctx, 0, {.height = kiv_grow});
    }
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .justify = KIV_JUSTIFY_END, .gap = 8.0f, .pad = {.top = 8.0f}});
}

void kiv_dialog_footer_end(kiv_ctx* ctx) { kiv_item_parent_pop(ctx); }

int kiv_sheet_begin(kiv_ctx* ctx, const char* title, uint8_t* open, const kiv_sheet_options* options) {
    const kiv_sheet_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, title) ^ kiv_salt_modal_sheet;
    return kiv_modal_begin(ctx, (int32_t)id, title, open, o.description, o.size > 0.0f ? o.size : kModalSheetSize, 0, 1,
                           1, o.side, 0);
}

void kiv_sheet_end(kiv_ctx* ctx) {
    if (!modal_any_open(ctx)) return;
    kiv_item_parent_pop(ctx); // the scrolling body
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx); // the panel
    kiv_item_parent_pop(ctx); // the scrim
    modal_end_levels(ctx);
}

uint32_t kiv_rect_edge_hit(const kiv_rect* r, float px, float py, float grip, float margin) {
    if (!r) return 0;
    if (px < r->x - margin || px > r->x + r->w + margin || py < r->y - margin || py > r->y + r->h + margin) return 0;
    bool left = px < r->x + grip, right = px > r->x + r->w - grip;
    bool top = py < r->y + grip, bottom = py > r->y + r->h - grip;
    // A rectangle narrower than two grips: the nearer edge, the left one on a tie.
    if (left && right) {
        if (r->x + r->w - px < px - r->x)
            left = false;
        else
            right = false;
    }
    if (top && bottom) {
        if (r->y + r->h - py < py - r->y)
            top = false;
        else
            bottom = false;
    }
    return (left ? kModalEdgeLeft : 0u) | (right ? kModalEdgeRight : 0u) | (top ? kModalEdgeTop : 0u) | (bottom ? kModalEdgeBottom : 0u);
}

} // extern "C"
