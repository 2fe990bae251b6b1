// Nodes of the node editor: the card with its selection press and drag, the pin rows
// with their markers, content areas of ordinary widgets laid out unscaled and drawn
// at the zoom, and the card's drawing.
#include "core/input_internal.h"
#include "widgets/canvas/internal.h"

#include <math.h>

namespace {

// Node geometry in canvas units, relative to the node's top-left corner.
constexpr float kDefaultWidth = 184.0f;
constexpr float kHeader = 34.0f;
// Six units below the header's rule at 34, so the first pin row spans 40 to 66 and its marker sits
// at 53.
constexpr float kFirstRow = 40.0f;
constexpr float kRow = 26.0f;
constexpr float kEmptyHeight = 36.0f;
constexpr float kBottom = 8.0f;
constexpr float kContentInset = 14.0f;
constexpr float kContentTop = 3.0f;
constexpr float kContentSpace = 6.0f; // a content row's height beyond its content
constexpr float kContentFirstHeight = 30.0f;
constexpr float kContentGap = 6.0f;
constexpr float kPinHit = 18.0f; // side of a pin's hit square per zoom, at least 14 px
// The minimum takes over below a zoom of about 0.78: at 0.5 the square would be 9 px and becomes
// 14.
constexpr float kPinHitMin = 14.0f;
constexpr uint32_t kContentScope = 0x7000;

// Pins and content areas need an open node with no content area open. A refused kiv_node_begin
// still awaiting its end also blocks them, or its pins would land on the outer node.
bool can_declare(const kiv_node_editor_frame* f) { return f && f->node_open && !f->content_open && f->orphan_nodes == 0; }

// Pushes an id-less item as the current parent, so out-of-order calls keep the stacks balanced.
void push_neutral(kiv_ctx* ctx) { kiv_kit_box_open(ctx, 0, {}); }

// Canvas units. Two pins give 40 + 2 * 26 + 8 = 100; a node without rows gets 36, not the 48 its
// starting cursor would yield.
float node_height(float row_cursor, bool has_rows) { return has_rows ? row_cursor + kBottom : kEmptyHeight; }

// The open node's item takes its height from the rows so far. Documents never call
// kiv_node_end, and their nodes must still have a card to draw and to press.
void fit_node(kiv_ctx* ctx, kiv_node_editor_frame* f) {
    // pin_rows is shared by the editor's nodes, so a node owns the stretch from node_first_row to
    // the present end. The count goes into the draw record on each call, which lets the drawing
    // find rows added since the node began.
    int32_t rows = f->state->pin_rows.count - f->node_first_row;
    f->node_rec->row_count = rows;
    float h = node_height(f->row_cursor, rows > 0);
    if (kiv_item* it = kiv_item_at(ctx, f->node_item)) it->height = kiv_fixed(h * f->canvas.zoom);
}

} // namespace

// Length of the visible part of a label: text from the first "##" on is not drawn, so "Add##2"
// gives 3. Null gives 0.
int32_t kiv_node_label_len(const char* label) {
    if (!label) return 0;
    const char* cut = strstr(label, "##");
    int64_t n = cut ? cut - label : (int64_t)strlen(label);
    return n > INT32_MAX ? INT32_MAX : (int32_t)n;
}

// Types from 1 up cycle through six series colours, so type 7 shares the colour of type 1;
// anything below 1 is muted.
kiv_color kiv_node_type_color(const kiv_ctx* ctx, int32_t type) {
    if (type < 1) return kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    return kiv_palette_get(ctx, KIV_PAL_SERIES_1 + (int32_t)(((int64_t)type - 1) % 6));
}

// ---- Nodes -------------------------------------------------------------------------------------

extern "C" int kiv_node_begin(kiv_ctx* ctx, uint32_t node_id, float* x, float* y, const char* title,
                              const kiv_node_options* options) {
    if (!ctx) return 0;
    kiv_node_editor_frame* f = kiv_node_editor_current(ctx);
    // A refused begin still pushes a parent and an id scope, because the caller may end the node
    // regardless of the return value. With an editor open the refusal is counted, so the matching
    // kiv_node_end pops this pair and leaves an outer node open; without one, the end pops the
    // pair unconditionally.
    if (!f || f->node_open || !x || !y) {
        push_neutral(ctx);
        kiv_id_push_int(ctx, (int32_t)node_id);
        if (f) f->orphan_nodes++;
        return 0;
    }
    kiv_node_options o = kiv_kit_options(options);
    kiv_node_editor_state* st = f->state;
    float z = f->canvas.zoom;

    bool selected = kiv_node_selected(ctx, st, node_id);
    // The pending drag movement, in canvas units, is applied before the position is used, so the
    // card, its pins and its content all follow within the same frame.
    if (selected && (st->move[0] != 0.0f || st->move[1] != 0.0f)) {
        *x += st->move[0];
        *y += st->move[1];
    }
    uint32_t item_id = kiv_node_item_id(f->id, node_id);
    kiv_interaction in;
    kiv_input_interact_release(&in, ctx, item_id);

    // A press has one taker per frame: a pin starting a link sets press_taken too, and whatever is
    // declared after the taker leaves the press alone. The idle check keeps a press from
    // interrupting a drag in progress.
    if (!f->disabled && in.hovered && kiv_input_button_pressed(ctx, 0) && !f->press_taken &&
        st->mode == KIV_NODE_IDLE) {
        f->press_taken = 1;
        selected = kiv_canvas_press_select(ctx, &st->selection, node_id, selected, &st->pressed_was_selected,
                                           &st->press_modifier);
        kiv_node_selection_changed(st);
        st->link_selected = 0;
        // The press may leave the node unselected, and then no drag is prepared. Otherwise press
        // and last both start at the pointer, so the first movement is measured from zero.
        if (selected) {
            kiv_vec2 p = kiv_input_pointer(ctx);
            st->mode = KIV_NODE_PRESSED;
            st->pressed_node = node_id;
            st->press[0] = st->last[0] = p.x;
            st->press[1] = st->last[1] = p.y;
        }
    }

    bool keyboard_focus = in.focused && ctx->focus_visible;
    if (in.focused) {
        // Keyboard focus selects a node alone on arrival, not on each frame it stays. focus_node
        // remembers the arrival; without it, a node deselected while focused would be selected
        // again in the next frame.
        if (keyboard_focus && !(st->focus_node_known && st->focus_node == node_id) && !selected) {
            st->selection.count = 0;
            kiv_canvas_id_push(ctx, &st->selection, node_id);
            kiv_node_selection_changed(st);
            st->link_selected = 0;
            selected = true;
        }
        st->focus_node = node_id;
        st->focus_node_known = 1;
    } else if (st->focus_node_known && st->focus_node == node_id) {
        // Forgotten by the node that held it, so focus coming back later counts as a new arrival.
        st->focus_node_known = 0;
    }

    bool hover_on = in.hovered && st->mode == KIV_NODE_IDLE && !f->disabled;
    // The salts derive two keys from one item id, which keeps the hover and focus fades in
    // separate state.
    float* hover = (float*)kiv_kit_state(ctx, item_id ^ kiv_salt_node_hover, sizeof(float), hover_on, nullptr);
    float* focus = (float*)kiv_kit_state(ctx, item_id ^ kiv_salt_node_focus, sizeof(float), keyboard_focus, nullptr);
    float hover_fade = kiv_kit_fade(ctx, hover, hover_on);
    float focus_fade = kiv_kit_fade(ctx, focus, keyboard_focus);
    if (hover_on) kiv_ctx_set_cursor(ctx, KIV_CURSOR_HAND);

    // From here to kiv_node_end these fields are the open node's context: pins and content areas
    // read the width, position and row cursor from them, and kiv_node_pin and kiv_node_content_end
    // advance the cursor.
    f->node_open = 1;
    f->node_id = node_id;
    f->node_x = *x;
    f->node_y = *y;
    f->node_w = o.width > 0.0f ? o.width : kDefaultWidth;
    f->row_cursor = kFirstRow;
    f->content_counter = 0;
    f->node_item_id = item_id;
    f->node_selected = selected ? 1 : 0;
    // Canvas to screen: at zoom 2 with an origin of 30, x = 100 lands at 230.
    f->node_screen[0] = *x * z + f->canvas.origin[0];
    f->node_screen[1] = *y * z + f->canvas.origin[1];
    f->node_first_row = st->pin_rows.count;

    kiv_node_draw_rec* rec = kiv_frame_record<kiv_node_draw_rec>(ctx);
    rec->frame = f;
    rec->node = node_id;
    rec->first_row = f->node_first_row;
    // Title and icon are copied because the draw callback reads them later, when the caller's
    // strings may have changed or gone.
    rec->title = title ? kiv_arena_strdup(ctx, title) : nullptr;
    rec->title_len = kiv_node_label_len(title);
    rec->icon = o.icon ? kiv_arena_strdup(ctx, o.icon) : nullptr;
    rec->selected = f->node_selected;
    rec->hover = hover_fade;
    rec->focus = focus_fade;
    rec->lift = selected && f->lift > 0.01f ? f->lift : 0.0f;
    f->node_rec = rec;

    // The overlay is placed relative to the canvas, hence the subtraction of its corner. The
    // height of 0 is a placeholder that fit_node replaces below and again after each row.
    f->node_item = kiv_item_push_overlay(ctx, item_id, f->node_screen[0] - f->canvas.rect[0],
                                         f->node_screen[1] - f->canvas.rect[1], f->node_w * z, 0.0f);
    kiv_item* it = kiv_item_mark_hit(ctx, f->node_item, 1);
    if (it) kiv_kit_set_radii(it, kiv_kit_metrics(ctx).radius_control * z);
    kiv_item_attach_draw(ctx, f->node_item, kiv_node_draw, rec, false);
    kiv_canvas_layer_push(ctx, &f->layers, f->node_item, selected ? 1 : 0);
    fit_node(ctx, f);

    // Parent first, then id scope; kiv_node_end pops them in the reverse order.
    kiv_item_parent_push(ctx, f->node_item);
    kiv_id_push_int(ctx, (int32_t)node_id);
    kiv_kit_set_last(ctx, item_id, f->node_item);
    return selected ? 1 : 0;
}

extern "C" void kiv_node_end(kiv_ctx* ctx) {
    if (!ctx) return;
    kiv_node_editor_frame* f = kiv_node_editor_current(ctx);
    // Refused begins are unwound first, since they were nested inside whatever is open. For begin
    // A, begin B (refused), end, end: the first end pops B's placeholder, the second closes A.
    if (f && f->orphan_nodes > 0) {
        f->orphan_nodes--;
        kiv_id_pop(ctx);
        kiv_item_parent_pop(ctx);
        return;
    }
    if (!f) {
        kiv_id_pop(ctx);
        kiv_item_parent_pop(ctx);
        return;
    }
    // An editor without an open node or a counted refusal means nothing was pushed, so popping
    // here would unbalance the caller's stacks.
    if (!f->node_open) return;
    // A content area left open has its own parent, id scope and pointer mapping above the node's;
    // they must be unwound before the node's are popped.
    if (f->content_open) kiv_node_content_end(ctx);
    kiv_id_pop(ctx);
    kiv_node_editor_state* st = f->state;
    fit_node(ctx, f);
    // Recorded in canvas units, unlike the item's height, which is multiplied by the zoom.
    float h = node_height(f->row_cursor, f->node_rec->row_count > 0);
    *kiv_vec_push(ctx, &st->half[st->current].nodes) = kiv_canvas_box{f->node_id, f->node_x, f->node_y, f->node_w, h};
    kiv_item_parent_pop(ctx);
    f->node_open = 0;
    // Each pin made itself the last item; the card takes that place back for calls that follow the
    // node.
    kiv_kit_set_last(ctx, f->node_item_id, f->node_item);
}

// ---- Pins -------------------------------------------------------------------------------------

extern "C" int kiv_node_pin(kiv_ctx* ctx, uint32_t pin_id, const char* label, const kiv_node_pin_options* options,
                            int is_output) {
    kiv_node_editor_frame* f = ctx ? kiv_node_editor_current(ctx) : nullptr;
    // A refused pin pushes nothing, so unlike a node it needs no placeholder.
    if (!can_declare(f)) return 0;
    int32_t type = options ? options->type : 0;
    int32_t output = is_output ? 1 : 0;
    kiv_node_editor_state* st = f->state;
    kiv_node_half* prev = kiv_node_editor_previous(ctx, st);
    float z = f->canvas.zoom;

    // Connected: a link of the last frame ends here, not counting one being picked up.
    int32_t count = 0;
    int32_t first = kiv_node_index_find(output ? &prev->link_by_output : &prev->link_by_input, pin_id, &count);
    bool picked = st->mode == KIV_NODE_LINKING && st->picking_up;
    // With two or more links the pin stays connected even while one is carried away. With exactly
    // one, that link must not be the picked one; `first` is used as an index just in this case,
    // where it is known to be valid.
    bool connected = count > 1 || (count == 1 && !(picked && prev->links.data[first].id == st->picked_link));

    // Inputs sit on the left edge and outputs on the right, centred in the row. The hit square is
    // centred on the same point, so half of it reaches outside the card.
    float mx = output ? f->node_w : 0.0f, my = f->row_cursor + kRow * 0.5f;
    uint32_t item_id = kiv_node_pin_item_id(f->id, pin_id);
    kiv_interaction in;
    kiv_input_interact_ex(&in, ctx, item_id, KIV_INTERACT_RELEASE_ONLY | KIV_INTERACT_KEEP_FOCUS);
    float side = fmaxf(kPinHitMin, kPinHit * z);
    int32_t hit = kiv_item_push_overlay(ctx, item_id, mx * z - side * 0.5f, my * z - side * 0.5f, side, side);
    kiv_item_mark_hit(ctx, hit, 0);

    // On an input that already has a link, the drag start may pick that link up and drag from its
    // output end instead of starting at this pin.
    if (!f->disabled && in.hovered && kiv_input_button_pressed(ctx, 0) && !f->press_taken &&
        st->mode == KIV_NODE_IDLE)
        kiv_node_link_drag_start(ctx, f, pin_id, output, type, f->node_id);

    bool on = false;
    // During a link drag the highlight follows the drop target chosen by kiv_node_link_drag_step,
    // not the hover: that pin may be up to 18 px from the pointer.
    if (st->mode == KIV_NODE_IDLE) on = in.hovered && !f->disabled;
    else if (st->mode == KIV_NODE_LINKING) on = st->target_found && st->target_pin == pin_id;
    float* hover = (float*)kiv_kit_state(ctx, item_id ^ kiv_salt_pin_hover, sizeof(float), on, nullptr);
    float fade = kiv_kit_fade(ctx, hover, on);
    if (on && st->mode == KIV_NODE_IDLE) kiv_ctx_set_cursor(ctx, KIV_CURSOR_HAND);

    *kiv_vec_push(ctx, &st->half[st->current].pins) =
        kiv_node_pin_entry{pin_id, f->node_id, output, type, f->node_x + mx, f->node_y + my};
    // The row serves the drawing and is relative to the card. The entry pushed just before holds
    // the pin's place on the canvas, which the link hit test and drop search read from the
    // previous frame's half.
    kiv_node_pin_row* row = kiv_vec_push(ctx, &st->pin_rows);
    row->kind = output ? KIV_NODE_ROW_OUTPUT : KIV_NODE_ROW_INPUT;
    row->pin = pin_id;
    row->type = type;
    row->connected = connected ? 1 : 0;
    row->label = label ? kiv_arena_strdup(ctx, label) : nullptr;
    row->label_len = kiv_node_label_len(label);
    row->top = f->row_cursor;
    row->height = kRow;
    row->hover = fade;
    f->row_cursor += kRow;
    fit_node(ctx, f);
    kiv_kit_set_last(ctx, item_id, hit);
    return connected ? 1 : 0;
}

extern "C" int kiv_node_input(kiv_ctx* ctx, uint32_t pin_id, const char* label, const kiv_node_pin_options* options) {
    return kiv_node_pin(ctx, pin_id, label, options, 0);
}

extern "C" int kiv_node_output(kiv_ctx* ctx, uint32_t pin_id, const char* label,
                               const kiv_node_pin_options* options) {
    return kiv_node_pin(ctx, pin_id, label, options, 1);
}

// ---- Content areas ------------------------------------------------------------------------------

extern "C" void kiv_node_content_begin(kiv_ctx* ctx) {
    if (!ctx) return;
    kiv_node_editor_frame* f = kiv_node_editor_current(ctx);
    // This also refuses a content area inside another. The placeholder is a parent alone, with no
    // id scope, and kiv_node_content_end pops exactly that.
    if (!can_declare(f)) {
        push_neutral(ctx);
        if (f) f->orphan_contents++;
        return;
    }
    float z = f->canvas.zoom;
    // The id comes from the node and the area's index within it, so areas must be declared in the
    // same order each frame to find their own measured height again.
    uint32_t id = kiv_canvas_id_mix((uint32_t)f->content_counter, f->node_item_id ^ kiv_salt_canvas_content_basis);
    f->content_counter++;
    // The height is the one laid out earlier, or 30 before there is one, so the card follows a
    // change in its content a frame late.
    float h = kiv_state_rect_valid(ctx, id) ? kiv_state_rect(ctx, id).h : kContentFirstHeight;
    // The width stays unscaled, 184 - 28 = 156 for a default node, because the item's scale
    // applies the zoom. The left and top offsets lie in the card's scaled space and are multiplied
    // here.
    float w = f->node_w - 2.0f * kContentInset;
    float left = kContentInset * z, top = (f->row_cursor + kContentTop) * z;
    f->content_item = kiv_item_push_overlay(ctx, id, left, top, w, 0.0f);
    if (kiv_item* it = kiv_item_at(ctx, f->content_item)) {
        it->height = kiv_size_spec{KIV_SIZE_FIT, 0};
        it->dir = KIV_COLUMN;
        it->gap = kContentGap;
        if (fabsf(z - 1.0f) > 0.0001f) {
            // Scaled about the item's centre, then moved back so it grows from its
            // top-left corner.
            it->scale = z;
            // At zoom 2 a width of 156 spreads 78 px to each side of the centre, and the offset of
            // 156 * 0.5 * 1 = 78 brings the left edge back.
            it->offset_x = w * 0.5f * (z - 1.0f);
            it->offset_y = h * 0.5f * (z - 1.0f);
        }
    }
    f->content_id = id;
    f->content_h = h;
    f->content_origin[0] = f->node_screen[0] + left;
    f->content_origin[1] = f->node_screen[1] + top;
    // The widgets inside see the pointer in their own unscaled space.
    kiv_kit_pointer_span_begin(ctx, &f->pointer_span, kiv_vec2{f->content_origin[0], f->content_origin[1]}, z);
    f->content_open = 1;
    kiv_item_parent_push(ctx, f->content_item);
    // The counter has already moved on, so one is taken off: the first area gets 0x7000, the
    // second 0x7001.
    kiv_id_push_int(ctx, (int32_t)((uint32_t)f->content_counter - 1u + kContentScope));
}

extern "C" void kiv_node_content_end(kiv_ctx* ctx) {
    if (!ctx) return;
    kiv_node_editor_frame* f = kiv_node_editor_current(ctx);
    if (f && f->orphan_contents > 0) {
        f->orphan_contents--;
        kiv_item_parent_pop(ctx);
        return;
    }
    if (!f) {
        kiv_item_parent_pop(ctx);
        return;
    }
    if (!f->content_open) return;
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
    // Pins declared after this area need the real pointer again; with the mapping left on, they
    // would be tested against the content's unscaled coordinates.
    kiv_kit_pointer_span_end(ctx, &f->pointer_span);
    f->content_open = 0;
    // The area takes a row of its own so that the card grows past it and does not count as empty.
    // A first frame at height 30 moves the cursor from 40 to 76, making the card 84 high.
    kiv_node_pin_row* row = kiv_vec_push(ctx, &f->state->pin_rows);
    row->kind = KIV_NODE_ROW_CONTENT;
    row->top = f->row_cursor;
    row->height = f->content_h + kContentSpace;
    f->row_cursor += f->content_h + kContentSpace;
    fit_node(ctx, f);
}

// ---- Drawing --------------------------------------------------------------------------------------

void kiv_node_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_node_draw_rec* rec = (const kiv_node_draw_rec*)data;
    const kiv_node_editor_frame* f = rec->frame;
    const kiv_node_editor_state* st = f->state;
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const kiv_style* style = &ctx->theme.live;
    float z = f->canvas.zoom;
    kiv_rect r = {item->x, item->y, item->w, item->h};
    bool dark = kiv_theme_dark(ctx) != 0;
    float radii[4];
    radii[0] = radii[1] = radii[2] = radii[3] = m.radius_control * z;

    if (rec->lift > 0.01f) {
        for (const kiv_shadow_layer& layer : style->elevation[2]) {
            // Black with the alpha in the top byte: a layer alpha of 0.4 at a lift of 0.5 gives
            // 51. The shadow thus fades in with the lift.
            kiv_color black = (kiv_color)fminf(255.0f, roundf(layer.alpha * 255.0f * rec->lift)) << 24;
            kiv_draw_shadow(ctx, r, radii, layer.blur, layer.spread, 0.0f, layer.offset_y, black);
        }
    }
    kiv_color fill = kiv_palette_get(ctx, dark ? KIV_PAL_SURFACE_RAISED : KIV_PAL_SURFACE);
    kiv_color border = rec->selected ? kiv_palette_get(ctx, KIV_PAL_ACCENT)
                                     : kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BORDER),
                                                     kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG), 0.7f * rec->hover);
    kiv_draw_rect_border(ctx, r, radii, fill, border, 1.0f);
    if (dark) kiv_draw_rim_highlight(ctx, r, radii, 0.045f);

    // Header: icon and title.
    float header = kHeader * z, title_x = r.x + 12.0f * z;
    float icon_size = 14.0f * z;
    // Below 4 px, a zoom under about 0.29, the icon is dropped and the title moves into its place;
    // otherwise the title starts 12 + 14 + 7 = 33 units in.
    if (rec->icon && icon_size >= 4.0f) {
        kiv_text_draw_icon(ctx, rec->icon, kiv_rect{title_x, r.y, icon_size, header}, icon_size,
                           kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY));
        title_x += 7.0f * z + icon_size;
    }
    float title_size = m.text_body * style->text_scale * z;
    if (rec->title && rec->title_len > 0 && title_size >= 3.0f) {
        float line = kiv_text_block_height(ctx, KIV_FONT_MEDIUM, title_size);
        kiv_text_draw_fit(ctx, KIV_FONT_MEDIUM, title_size, title_x, r.y + (header - line) * 0.5f,
                          r.x + r.w - 12.0f * z - title_x, kiv_palette_get(ctx, KIV_PAL_FOREGROUND), rec->title,
                          rec->title_len, 0);
    }
    // Inset by a pixel at each side to stay within the card's border, and one pixel thick at any
    // zoom.
    kiv_draw_rect(ctx, kiv_rect{r.x + 1.0f, r.y + header, r.w - 2.0f, 1.0f}, nullptr,
                  kiv_palette_get(ctx, KIV_PAL_BORDER));

    // Pin rows.
    float label_size = m.text_sm * style->text_scale * z;
    kiv_color accent = kiv_palette_get(ctx, KIV_PAL_ACCENT);
    kiv_color secondary = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    float line = kiv_text_block_height(ctx, KIV_FONT_REGULAR, label_size);
    float ring = fmaxf(1.0f, 1.5f * z), disc_border = fminf(ring, 1.25f);
    bool linking = st->mode == KIV_NODE_LINKING;
    // An editor the walk of a document left open has no copied rows: the state's are
    // this frame's until the next begin.
    const kiv_node_pin_row* rows = f->pin_rows ? f->pin_rows : st->pin_rows.data;
    for (int32_t i = 0; i < rec->row_count; i++) {
        const kiv_node_pin_row& row = rows[rec->first_row + i];
        // The widgets of a content area are items with their own drawing; the row just holds their
        // space.
        if (row.kind == KIV_NODE_ROW_CONTENT) continue;
        bool output = row.kind == KIV_NODE_ROW_OUTPUT;
        float cy = r.y + (row.top + row.height * 0.5f) * z;
        if (label_size >= 3.0f && row.label_len > 0) {
            float max_w = r.w - 28.0f * z;
            float w = fminf(kiv_text_measure(ctx, KIV_FONT_REGULAR, label_size, row.label, row.label_len, 0), max_w);
            // Output labels are right-aligned by their measured width, capped at the space between
            // the two 14-unit margins so a long label cannot start left of the card's margin.
            float x = output ? r.x + r.w - 14.0f * z - w : r.x + 14.0f * z;
            kiv_text_draw_fit(ctx, KIV_FONT_REGULAR, label_size, x, cy - line * 0.5f, max_w, secondary, row.label,
                              row.label_len, 0);
        }
        kiv_vec2 c = {output ? r.x + r.w : r.x, cy};
        // A full hover enlarges the marker by 22 percent, from 4.5 to 5.49 px at zoom 1. The base
        // radius does not shrink below 2.5 px.
        float radius = (1.0f + 0.22f * row.hover) * fmaxf(2.5f, 4.5f * z);
        kiv_color type_color = kiv_node_type_color(ctx, row.type);
        bool is_target = linking && st->target_found && st->target_pin == row.pin;
        // For a picked-up link drag_pin is the output at its far end, so that pin is marked as the
        // source, not the input that was pressed.
        bool is_source = linking && st->drag_pin == row.pin;
        bool compatible = false;
        if (linking && !is_source && output != (st->drag_is_output != 0)) {
            // The same rule as types_fit in link.cpp; the two must agree, or pins would be marked
            // that refuse the drop.
            compatible = st->drag_type < 1 || row.type < 1 || row.type == st->drag_type;
        }
        // A slightly larger disc in the card's fill goes underneath, leaving a thin gap between
        // the marker and the card's border.
        auto disc = [&](float rr, kiv_color color) {
            kiv_draw_circle(ctx, c, rr + disc_border, fill);
            kiv_draw_circle(ctx, c, rr, color);
        };
        if (is_target) {
            kiv_draw_circle(ctx, c, 1.3f * radius + 2.5f, kiv_color_fade(accent, 0.18f));
            kiv_draw_circle(ctx, c, 1.3f * radius, accent);
        } else if (is_source) {
            // The order of these cases is their priority: target, source, possible target,
            // connected, free. Pins of the dragged link's own node are not offered, matching the
            // drop search, and fall through to their ordinary look.
            disc(radius, accent);
        } else if (compatible && st->drag_node != rec->node) {
            kiv_draw_circle_stroke(ctx, c, radius + 3.0f, 1.0f, kiv_color_fade(accent, 0.45f));
            disc(radius, accent);
        } else if (row.connected) {
            disc(radius, type_color);
        } else {
            kiv_draw_circle(ctx, c, radius, fill);
            kiv_draw_circle_stroke(ctx, c, radius - ring * 0.5f, ring, type_color);
        }
    }
    // Drawn last so that the pin markers on the card's edges do not cover the ring.
    if (rec->focus > 0.01f) kiv_draw_focus_ring(ctx, r, radii, rec->focus);
}
