// Board items: the card declared each frame over the caller's box, its selection
// press and drag, resizing from its edges with the grid's snap, the four connection
// handles, activation by double click and Enter, the content laid out unscaled and
// drawn at the zoom, and the card's and handles' drawing.
#include "core/color_internal.h"
#include "core/draw_internal.h"
#include "widgets/canvas/internal.h"
#include "widgets/pickers/kiv_pickers.h"

#include <math.h>

namespace {

constexpr float kItemDefaultWidth = 160.0f; // canvas units
constexpr float kItemDefaultPad = 12.0f;
constexpr float kItemMinWidth = 64.0f;
constexpr float kItemMinHeight = 32.0f;
constexpr float kItemFirstContent = 20.0f; // content height assumed before it is measured
constexpr float kItemContentGap = 6.0f;
constexpr float kGripInside = 6.0f; // px of the edge band inside the card
constexpr float kGripOutside = 3.0f;
constexpr float kHandleOut = 12.0f;  // px from the side's middle to the handle's centre
constexpr float kHandleSide = 16.0f; // px
// Must stay beyond a handle's hit box, which ends 20 px from the card (12 to its centre plus half
// of 16). At 22 the box is covered with 2 px to spare, so enlarge this along with either of the
// other two.
constexpr float kHandleReach = 22.0f; // px around the card that keeps shown handles
constexpr float kHandleRadius = 4.5f;
constexpr float kHandleBorder = 1.5f; // device pixels
constexpr float kFillToneDark = 0.16f;
constexpr float kFillToneLight = 0.1f;
constexpr float kBorderToneDark = 0.55f;
constexpr float kBorderToneLight = 0.45f;
constexpr float kBorderFromFill = 0.22f;
constexpr float kHoverBorderMix = 0.18f;
constexpr float kRingGap = 3.0f;
constexpr float kRingWidth = 2.0f;

// The record of a card's draw callback (frame arena).
struct kiv_board_item_draw_rec {
    kiv_color fill;
    kiv_color border;
    // Already multiplied by the zoom, so the draw callback uses it as is; 0 means the card is
    // drawn without a border.
    float border_width; // screen
    float radius;       // screen
    float hover;
    float focus;
    // Stays 0 unless the card is both selected and movable, which keeps the drag shadow off locked
    // cards.
    float lift;
    uint8_t selected;
};

// The record of a handle's draw callback.
struct board_handle_rec {
    float hover;
    float fade; // the item's handle fade
};

// Halves away from zero, to the step.
float board_snap(float v, float step) { return roundf(v / step) * step; }

// Takes the derived widget id, not the caller's item id. Begin uses these ids to keep the handles
// shown and end declares the handles under them, so both must pass the same id and the same side
// numbers.
uint32_t board_handle_id(uint32_t item_id, int32_t side) {
    return kiv_canvas_id_mix((uint32_t)side, item_id ^ kiv_salt_board_item_handle_basis);
}

// An empty edge set would fall through to the vertical cursor, so callers pass at least one edge.
// A corner sets both axes and gets the all-directions cursor.
int32_t board_edge_cursor(int32_t edges) {
    bool across = (edges & (KIV_EDGE_LEFT | KIV_EDGE_RIGHT)) != 0;
    bool along = (edges & (KIV_EDGE_TOP | KIV_EDGE_BOTTOM)) != 0;
    if (across && along) return KIV_CURSOR_SIZE_ALL;
    return across ? KIV_CURSOR_SIZE_WE : KIV_CURSOR_SIZE_NS;
}

// A literal with alpha or a palette token (even one naming no slot).
bool board_color_given(kiv_color c) { return (c >> 24) != 0 || kiv_color_is_token(c); }

// Fill and border of a card from its options.
void board_item_colors(kiv_ctx* ctx, const kiv_board_item_options& o, kiv_color* fill, kiv_color* border) {
    // Precedence is an explicit fill, then the tone, then the theme's plain surface. A literal
    // with zero alpha counts as not given and falls through.
    bool dark = kiv_theme_dark(ctx) != 0;
    if (board_color_given(o.fill)) {
        kiv_color given = kiv_widget_color(ctx, o.fill, 0);
        *fill = given;
        *border = kiv_color_mix(given, kiv_palette_get(ctx, KIV_PAL_FOREGROUND), kBorderFromFill);
    } else if (o.tone != 0) {
        kiv_color tone = kiv_theme_tone_color(ctx, o.tone);
        *fill = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), tone, dark ? kFillToneDark : kFillToneLight);
        *border = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BORDER), tone, dark ? kBorderToneDark : kBorderToneLight);
    } else {
        *fill = kiv_palette_get(ctx, dark ? KIV_PAL_SURFACE_RAISED : KIV_PAL_SURFACE);
        *border = kiv_palette_get(ctx, KIV_PAL_BORDER);
    }
    // Comes last so that an explicit border replaces whichever one the fill, tone or theme branch
    // derived.
    if (board_color_given(o.border)) *border = kiv_widget_color(ctx, o.border, 0);
}

} // namespace

// ---- Resizing --------------------------------------------------------------------------------

void kiv_board_resize_step(kiv_ctx* ctx, kiv_board_frame* f) {
    // Works out the whole box from the one saved at the press plus the total pointer travel,
    // instead of adding steps. Dragging past the minimum and back therefore leaves no drift. The
    // result waits in the state until the item's begin call copies it into the caller's box.
    kiv_board_state* st = f->state;
    kiv_vec2 p = kiv_input_pointer(ctx);
    bool released = !kiv_input_button_down(ctx, 0);
    float z = f->canvas.zoom;
    // The press point is in screen pixels and the box in canvas units: 40 px of travel at zoom 2
    // moves an edge by 20 units.
    float dx = (p.x - st->press[0]) / z, dy = (p.y - st->press[1]) / z;
    const float* s0 = st->resize_start;
    float min_w = st->resize_min[0], min_h = st->resize_min[1];
    float l = s0[0], t = s0[1], r = s0[0] + s0[2], b = s0[1] + s0[3];
    int32_t e = st->resize_edges;
    // The dragged edge stops at the minimum size while the opposite edge stays put. With x 100,
    // width 160 and minimum 64, the right edge is 260, so the left one can't pass 196.
    if (e & KIV_EDGE_LEFT) l = fminf(s0[0] + dx, r - min_w);
    if (e & KIV_EDGE_RIGHT) r = fmaxf(s0[0] + s0[2] + dx, l + min_w);
    if (e & KIV_EDGE_TOP) t = fminf(s0[1] + dy, b - min_h);
    if (e & KIV_EDGE_BOTTOM) b = fmaxf(s0[1] + s0[3] + dy, t + min_h);
    float s = f->snap;
    // Edges follow the pointer freely during the drag and meet the grid only on release. Only
    // dragged edges are rounded; the others may stay off the grid.
    if (released && s > 0.0f) {
        // Rounded edges that would squeeze the card below its minimum take the
        // nearest grid line that keeps it.
        if (e & KIV_EDGE_LEFT) {
            l = board_snap(l, s);
            // Rounds away from the fixed edge. With step 20, right edge 260 and minimum 64, a left
            // edge at 190 snaps to 200, leaving 60; floor(196 / 20) * 20 gives 180, so the width
            // becomes 80.
            if (r - l < min_w) l = floorf((r - min_w) / s) * s;
        }
        if (e & KIV_EDGE_RIGHT) {
            r = board_snap(r, s);
            // Mirror of the left edge: from left 100 with minimum 64 and step 20, a right edge at
            // 164 snaps to 160, which is too narrow, so it goes up to 180.
            if (r - l < min_w) r = ceilf((l + min_w) / s) * s;
        }
        if (e & KIV_EDGE_TOP) {
            t = board_snap(t, s);
            if (b - t < min_h) t = floorf((b - min_h) / s) * s;
        }
        if (e & KIV_EDGE_BOTTOM) {
            b = board_snap(b, s);
            if (b - t < min_h) b = ceilf((t + min_h) / s) * s;
        }
    }
    st->resize_result[0] = l;
    st->resize_result[1] = t;
    st->resize_result[2] = r - l;
    // A height of 0 means the card follows its content. Dragging only the sides keeps it that way;
    // dragging the top or bottom edge turns it into a fixed height.
    st->resize_result[3] = st->resize_auto_height && !(e & (KIV_EDGE_TOP | KIV_EDGE_BOTTOM)) ? 0.0f : b - t;
    st->resize_result_valid = 1;
    kiv_ctx_set_cursor(ctx, board_edge_cursor(e));
    kiv_ctx_request_frame(ctx);
    // The mode ends only after the snapped result is stored, so the final box still reaches the
    // caller.
    if (released) st->mode = KIV_BOARD_IDLE;
}

// ---- Items ------------------------------------------------------------------------------------

extern "C" int kiv_board_item_begin(kiv_ctx* ctx, uint32_t item_id, kiv_board_rect* rect,
                                    const kiv_board_item_options* options) {
    // Returns 1 only when the card was opened, and only then may the caller declare content and
    // call end. After a refused nested begin, an extra end would close the outer card instead.
    kiv_board_frame* f = ctx ? kiv_board_current(ctx) : nullptr;
    if (!f || f->item_open || !rect) return 0;
    kiv_board_item_options o = kiv_kit_options(options);
    kiv_board_state* st = f->state;
    const kiv_canvas_frame& c = f->canvas;
    const float z = c.zoom;
    const bool movable = !o.locked && !f->read_only;
    const bool resizable = movable && !o.fixed_size;
    // Zero asks for the default and a negative value for no padding at all. Radius and border
    // width below follow the same convention, except that a negative radius means fully rounded
    // ends.
    const float pad = o.pad > 0.0f ? o.pad : (o.pad < 0.0f ? 0.0f : kItemDefaultPad);
    const float min_w = o.min_width > 0.0f ? o.min_width : kItemMinWidth;
    const float min_h = o.min_height > 0.0f ? o.min_height : kItemMinHeight;

    bool selected = kiv_board_selected(ctx, st, item_id);
    // The selection is read before this frame's press is handled, so a card picked by that press
    // doesn't take the current move. Changes go straight into the caller's box.
    if (selected && movable) {
        if (st->move[0] != 0.0f || st->move[1] != 0.0f) {
            rect->x += st->move[0];
            rect->y += st->move[1];
        }
        // Rounds after the move is added, and touches the position only, not the size. With step
        // 20, x 47 becomes 40 and x 50 becomes 60.
        if (st->snap_pending && f->snap > 0.0f) {
            rect->x = board_snap(rect->x, f->snap);
            rect->y = board_snap(rect->y, f->snap);
        }
    }
    // Replaces the box outright, including a height of 0 for a card that still follows its
    // content.
    if (st->resize_result_valid && st->resize_item == item_id && resizable) {
        rect->x = st->resize_result[0];
        rect->y = st->resize_result[1];
        rect->w = st->resize_result[2];
        rect->h = st->resize_result[3];
    }

    const uint32_t id = kiv_board_item_id(f->id, item_id);
    const uint32_t content_id = id ^ kiv_salt_board_item_content;
    // Keeps the last measured content height for frames without a valid measurement. A card out of
    // view doesn't declare its content, and without this its automatic height could drop back to
    // the first guess.
    float* remembered = (float*)kiv_kit_state(ctx, id ^ kiv_salt_board_item_content_height, sizeof(float), true,
                                              nullptr);
    float hc = kItemFirstContent;
    if (kiv_state_rect_valid(ctx, content_id) && kiv_state_rect(ctx, content_id).h > 0.0f) {
        hc = kiv_state_rect(ctx, content_id).h;
        *remembered = hc;
    } else if (*remembered > 0.0f) {
        hc = *remembered;
    }
    const float width = rect->w > 0.0f ? rect->w : kItemDefaultWidth;
    // With default padding and unmeasured content this is 2 * 12 + 20 = 44, above the default
    // minimum of 32. Resolved sizes aren't written back, so a caller's 0 stays 0.
    const float height = rect->h > 0.0f ? rect->h : fmaxf(min_h, 2.0f * pad + hc);

    // Recorded before the view test below, so cards out of view are still listed with their
    // resolved size.
    kiv_board_half* cur = &st->half[st->current];
    *kiv_vec_push(ctx, &cur->items) = kiv_canvas_box{item_id, rect->x, rect->y, width, height};
    if (o.locked) kiv_canvas_id_push(ctx, &cur->locked, item_id);

    // Canvas to screen: at zoom 2 with origin 100, a card at x 30 and width 160 starts at 160 and
    // is 320 wide.
    kiv_rect screen = {rect->x * z + c.origin[0], rect->y * z + c.origin[1], width * z, height * z};
    // A card wholly outside the canvas, or just touching its edge, isn't declared. The move and
    // resize were already applied above, so selected cards out of view still travel with the rest.
    // Until the canvas rect is known nothing is skipped.
    if (c.rect_known && (screen.x + screen.w <= c.rect[0] || screen.x >= c.rect[0] + c.rect[2] ||
                         screen.y + screen.h <= c.rect[1] || screen.y >= c.rect[1] + c.rect[3]))
        return 0;

    kiv_interaction in;
    kiv_input_interact_ex(&in, ctx, id, KIV_INTERACT_FOCUSABLE | KIV_INTERACT_RELEASE_ONLY);
    const bool enabled = !f->disabled;
    const kiv_vec2 p = kiv_input_pointer(ctx);
    int32_t edges = 0;
    // The outer 3 px of the grip lie beyond the card, where the board itself is the hot widget,
    // hence the second test. When another widget is hot, the grip doesn't respond.
    if (resizable && st->mode == KIV_BOARD_IDLE && enabled && (in.hovered || ctx->hot_id == f->id)) {
        edges = (int32_t)kiv_rect_edge_hit(&screen, p.x, p.y, kGripInside, kGripOutside);
        if (edges) kiv_ctx_set_cursor(ctx, board_edge_cursor(edges));
    }

    // The flag on the frame gives a press to one taker; the handles in end check it too.
    if (enabled && st->mode == KIV_BOARD_IDLE && !f->press_taken && kiv_input_button_pressed(ctx, 0) &&
        (in.hovered || edges != 0)) {
        f->press_taken = 1;
        st->link_selected = 0;
        st->press[0] = st->last[0] = p.x;
        st->press[1] = st->last[1] = p.y;
        if (edges) {
            // Resizing a card that is already selected leaves a multiple selection intact.
            if (!selected) kiv_board_select_only(ctx, st, item_id);
            selected = true;
            st->resize_item = item_id;
            st->resize_edges = edges;
            st->resize_start[0] = rect->x;
            st->resize_start[1] = rect->y;
            // Stores the resolved size, because the caller's width or height may be 0 and the
            // resize step needs real edges to work from.
            st->resize_start[2] = width;
            st->resize_start[3] = height;
            st->resize_min[0] = min_w;
            st->resize_min[1] = min_h;
            st->resize_auto_height = rect->h <= 0.0f ? 1 : 0;
            st->mode = KIV_BOARD_RESIZING;
        } else {
            selected = kiv_canvas_press_select(ctx, &st->selection, item_id, selected, &st->pressed_was_selected,
                                               &st->press_modifier);
            kiv_board_selection_changed(st);
            // A press that leaves the card unselected, or lands on one that can't move, changes
            // the selection but starts no drag.
            if (selected && movable) {
                st->mode = KIV_BOARD_PRESSED;
                st->pressed_item = item_id;
            }
        }
    }
    if (enabled && in.hovered && kiv_input_button_pressed(ctx, 1))
        kiv_board_open_menu(ctx, f, (int32_t)item_id, -1, p.x, p.y);

    // Reports the point in canvas units by undoing the screen transform. Enter has no pointer
    // position of its own, so it reports the card's centre.
    if (in.double_clicked)
        *kiv_vec_push(ctx, &st->pending_activations) =
            kiv_board_event{item_id, (p.x - c.origin[0]) / z, (p.y - c.origin[1]) / z};
    if (in.focused && kiv_kit_key_take(ctx, KIV_KEY_ENTER) > 0)
        *kiv_vec_push(ctx, &st->pending_activations) =
            kiv_board_event{item_id, rect->x + width * 0.5f, rect->y + height * 0.5f};

    uint32_t handles[4];
    for (int32_t side = 0; side < 4; side++) handles[side] = board_handle_id(id, side);
    float* handle = (float*)kiv_kit_state(ctx, id ^ kiv_salt_board_item_handle, sizeof(float), true, nullptr);
    bool handles_on = false;
    if (f->connect && enabled) {
        if (st->mode == KIV_BOARD_IDLE) {
            bool near = p.x >= screen.x - kHandleReach && p.x <= screen.x + screen.w + kHandleReach &&
                        p.y >= screen.y - kHandleReach && p.y <= screen.y + screen.h + kHandleReach;
            // A 4 px gap separates the card from a handle's hit box. While the pointer crosses it
            // neither is hovered, so handles already showing stay as long as the pointer is near
            // and over the board itself.
            handles_on = kiv_kit_hover_holds(ctx, in.hovered, handles, 4) ||
                         (*handle > 0.01f && ctx->hot_id == f->id && near);
        } else if (st->mode == KIV_BOARD_CONNECTING) {
            // During a connection only the source card keeps its handles; while pressing or
            // resizing they fade out.
            handles_on = st->connect_source == item_id;
        }
    }

    const bool keyboard_focus = in.focused && ctx->focus_visible;
    if (in.focused) {
        // Selects only when keyboard focus arrives, not on each frame it stays, so a later change
        // of selection isn't undone.
        if (keyboard_focus && !(st->focus_item_known && st->focus_item == item_id) && !selected) {
            kiv_board_select_only(ctx, st, item_id);
            st->link_selected = 0;
            selected = true;
        }
        st->focus_item = item_id;
        st->focus_item_known = 1;
    } else if (st->focus_item_known && st->focus_item == item_id) {
        st->focus_item_known = 0;
    }

    const bool hover_on = in.hovered && st->mode == KIV_BOARD_IDLE;
    float* hover = (float*)kiv_kit_state(ctx, id ^ kiv_salt_board_item_hover, sizeof(float), true, nullptr);
    float* focus = (float*)kiv_kit_state(ctx, id ^ kiv_salt_board_item_focus, sizeof(float), true, nullptr);
    float hover_fade = kiv_kit_fade(ctx, hover, hover_on);
    float focus_fade = kiv_kit_fade(ctx, focus, keyboard_focus);
    float handle_fade = kiv_kit_fade(ctx, handle, handles_on);

    kiv_board_item_draw_rec* rec = kiv_frame_record<kiv_board_item_draw_rec>(ctx);
    board_item_colors(ctx, o, &rec->fill, &rec->border);
    // Scales with the zoom but never thins below 1: the default gives 1 at zoom 0.5, and a width
    // of 2 gives 6 at zoom 3.
    rec->border_width = o.border_width < 0.0f ? 0.0f : fmaxf(1.0f, (o.border_width > 0.0f ? o.border_width : 1.0f) * z);
    if (o.radius < 0.0f) rec->radius = fminf(screen.w, screen.h) * 0.5f;
    else rec->radius = (o.radius > 0.0f ? o.radius : kiv_kit_metrics(ctx).radius_control) * z;
    rec->hover = hover_fade;
    rec->focus = focus_fade;
    rec->lift = selected && movable && f->lift > 0.01f ? f->lift : 0.0f;
    rec->selected = selected ? 1 : 0;

    // Overlay positions are relative to the canvas, so its screen corner is subtracted.
    int32_t index = kiv_item_push_overlay(ctx, id, screen.x - c.rect[0], screen.y - c.rect[1], screen.w, screen.h);
    if (kiv_item* it = kiv_item_at(ctx, index)) {
        it->flags |= KIV_ITEM_HIT | KIV_ITEM_CLIP | kiv_item_clickable;
        kiv_kit_set_radii(it, rec->radius);
    }
    kiv_item_attach_draw(ctx, index, kiv_board_item_draw, rec, false);
    kiv_canvas_layer_push(ctx, &f->layers, index, selected ? 1 : 0);
    // The card, the id scope and the content pushed below stay open for the caller's widgets; end
    // pops them in reverse order.
    kiv_item_parent_push(ctx, index);
    kiv_id_push_int(ctx, (int32_t)item_id);

    // The width is in canvas units because the content is scaled as a whole, while its offset
    // inside the card is already in screen pixels.
    const float content_w = fmaxf(1.0f, width - 2.0f * pad);
    int32_t content = kiv_item_push_overlay(ctx, content_id, pad * z, pad * z, content_w, 0.0f);
    if (kiv_item* it = kiv_item_at(ctx, content)) {
        it->height = kiv_size_spec{KIV_SIZE_FIT, 0};
        it->dir = KIV_COLUMN;
        it->gap = kItemContentGap;
        if (fabsf(z - 1.0f) > 0.0001f) {
            // Scaled about the content's centre, then moved back so it grows from its
            // top-left corner.
            it->scale = z;
            // At zoom 1.5 a content width of 136 becomes 204, spilling 34 past each side of the
            // centre; 136 * 0.5 * 0.5 = 34 moves the left edge back. The height uses the last
            // known value, since this frame's isn't laid out yet.
            it->offset_x = content_w * 0.5f * (z - 1.0f);
            it->offset_y = hc * 0.5f * (z - 1.0f);
        }
    }
    f->content_origin[0] = screen.x + pad * z;
    f->content_origin[1] = screen.y + pad * z;
    // Widgets inside are laid out unscaled while the pointer is in screen pixels, so the span
    // takes the content's screen corner and the zoom. End must close it.
    kiv_kit_pointer_span_begin(ctx, &f->pointer_span, kiv_vec2{f->content_origin[0], f->content_origin[1]}, z);
    kiv_item_parent_push(ctx, content);

    // Everything end needs is handed over through the frame, since it receives only the context.
    f->item_open = 1;
    f->open_item = index;
    f->open_caller_id = item_id;
    f->open_item_id = id;
    f->open_rect[0] = screen.x;
    f->open_rect[1] = screen.y;
    f->open_rect[2] = screen.w;
    f->open_rect[3] = screen.h;
    f->open_handle_fade = handle_fade;
    f->open_selected = selected ? 1 : 0;
    return 1;
}

// Closes the scopes first and declares the handles afterwards. They sit outside the card, which
// clips its children, so they have to be its siblings.
extern "C" void kiv_board_item_end(kiv_ctx* ctx) {
    kiv_board_frame* f = ctx ? kiv_board_current(ctx) : nullptr;
    if (!f || !f->item_open) return;
    kiv_item_parent_pop(ctx);
    kiv_kit_pointer_span_end(ctx, &f->pointer_span);
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
    f->item_open = 0;
    kiv_board_state* st = f->state;

    if (f->connect && f->open_handle_fade > 0.01f) {
        const float* r = f->open_rect;
        // The index order is right, bottom, left, top. It feeds the handle ids and is stored as
        // the connection's side, so reordering it changes what a stored side means.
        const kiv_vec2 centres[4] = {{r[0] + r[2] + kHandleOut, r[1] + r[3] * 0.5f},
                                     {r[0] + r[2] * 0.5f, r[1] + r[3] + kHandleOut},
                                     {r[0] - kHandleOut, r[1] + r[3] * 0.5f},
                                     {r[0] + r[2] * 0.5f, r[1] - kHandleOut}};
        for (int32_t side = 0; side < 4; side++) {
            uint32_t hid = board_handle_id(f->open_item_id, side);
            kiv_interaction in;
            kiv_input_interact_ex(&in, ctx, hid, KIV_INTERACT_RELEASE_ONLY | KIV_INTERACT_KEEP_FOCUS);
            // For a card whose right edge is at 300, the centre is at 312 and the hit box runs
            // from 304 to 320.
            int32_t index = kiv_item_push_overlay(ctx, hid, centres[side].x - kHandleSide * 0.5f - f->canvas.rect[0],
                                                  centres[side].y - kHandleSide * 0.5f - f->canvas.rect[1],
                                                  kHandleSide, kHandleSide);
            kiv_item_mark_hit(ctx, index, 0);
            if (in.hovered) kiv_ctx_set_cursor(ctx, KIV_CURSOR_HAND);
            if (in.hovered && kiv_input_button_pressed(ctx, 0) && st->mode == KIV_BOARD_IDLE && !f->press_taken &&
                !f->disabled) {
                kiv_vec2 p = kiv_input_pointer(ctx);
                f->press_taken = 1;
                st->mode = KIV_BOARD_CONNECTING;
                st->connect_source = f->open_caller_id;
                st->connect_side = side;
                st->connect_target_found = 0;
                st->press[0] = st->last[0] = p.x;
                st->press[1] = st->last[1] = p.y;
                // The board becomes the active widget in place of the handle, so the drag doesn't
                // depend on this handle being declared.
                kiv_kit_active_take(ctx, f->id);
            }
            // The handle that started the connection stays lit after the pointer has left it.
            bool on = in.hovered || (st->mode == KIV_BOARD_CONNECTING && st->connect_source == f->open_caller_id &&
                                     st->connect_side == side);
            float* fade = (float*)kiv_kit_state(ctx, hid, sizeof(float), true, nullptr);
            board_handle_rec* rec = kiv_frame_record<board_handle_rec>(ctx);
            rec->hover = kiv_kit_fade(ctx, fade, on);
            rec->fade = f->open_handle_fade;
            kiv_item_attach_draw(ctx, index, kiv_board_handle_draw, rec, false);
            kiv_canvas_layer_push(ctx, &f->layers, index, f->open_selected);
        }
    }
    // Comes after the handles so that the card, not its last handle, is left as the last item.
    kiv_kit_set_last(ctx, f->open_item_id, f->open_item);
}

// ---- Drawing --------------------------------------------------------------------------------------

void kiv_board_item_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_board_item_draw_rec* rec = (const kiv_board_item_draw_rec*)data;
    kiv_rect r = {item->x, item->y, item->w, item->h};
    float radii[4];
    radii[0] = radii[1] = radii[2] = radii[3] = rec->radius;
    if (rec->lift > 0.01f) {
        for (const kiv_shadow_layer& layer : ctx->theme.live.elevation[2]) {
            // Black with only the alpha byte set: a layer alpha of 0.4 at lift 0.5 gives 51, or
            // 0x33000000. The cap at 255 keeps the value within that byte.
            kiv_color black = (kiv_color)fminf(255.0f, roundf(layer.alpha * 255.0f * rec->lift)) << 24;
            kiv_draw_shadow(ctx, r, radii, layer.blur, layer.spread, 0.0f, layer.offset_y, black);
        }
    }
    kiv_color border = kiv_color_mix(rec->border, kiv_palette_get(ctx, KIV_PAL_FOREGROUND), kHoverBorderMix * rec->hover);
    if (rec->border_width > 0.0f) kiv_draw_rect_border(ctx, r, radii, rec->fill, border, rec->border_width);
    else kiv_draw_rect(ctx, r, radii, rec->fill);
    if (rec->selected) {
        float ring[4];
        // The radius grows by the same 3 px as the box, which keeps the corners concentric with
        // the card's. Gap and width don't follow the zoom.
        ring[0] = ring[1] = ring[2] = ring[3] = rec->radius + kRingGap;
        kiv_draw_rect_border(ctx, kiv_rect{r.x - kRingGap, r.y - kRingGap, r.w + 2 * kRingGap, r.h + 2 * kRingGap},
                             ring, 0, kiv_board_mark_color(ctx), kRingWidth);
    }
    if (rec->focus > 0.01f) kiv_draw_focus_ring(ctx, r, radii, rec->focus);
}

void kiv_board_handle_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const board_handle_rec* rec = (const board_handle_rec*)data;
    kiv_vec2 c = {item->x + item->w * 0.5f, item->y + item->h * 0.5f};
    float radius = kHandleRadius + rec->hover;
    // At least one device pixel, converted back to layout units: scale 2 gives 3 / 2 = 1.5, while
    // scale 0.5 is raised to 1 and gives 2.
    float line = fmaxf(1.0f, kHandleBorder * kiv_ctx_scale(ctx)) / kiv_ctx_scale(ctx);
    kiv_color mark = kiv_board_mark_color(ctx);
    kiv_color ring = kiv_color_fade(mark, rec->fade);
    // The fill switches to the mark colour halfway through the hover fade instead of blending,
    // while the radius grows smoothly from 4.5 to 5.5.
    kiv_color fill = rec->hover > 0.5f ? ring
                                       : kiv_color_fade(kiv_palette_get(ctx, kiv_theme_dark(ctx) ? KIV_PAL_SURFACE_RAISED
                                                                                                 : KIV_PAL_SURFACE),
                                                        rec->fade);
    kiv_draw_circle(ctx, c, radius, fill);
    // Inset by half the line so that the stroke's outer edge meets the filled circle's edge.
    kiv_draw_circle_stroke(ctx, c, radius - line * 0.5f, line, ring);
}
