// The graph view: a panel that shows the layered layout of a caller's graph, panned by
// a drag or the sideways wheel, zoomed with the wheel about the pointer or with = and -,
// fitted once per new layout (and on F), walked with the arrow keys. Hovering a node
// marks it and its neighbours for the drawing and shows its detail as a tooltip.
#include "widgets/devtools/internal.h"
#include "widgets/overlays/kiv_overlays.h"

#include <math.h>
#include <string.h>

namespace {

// Runs one frame of the panel per call of kiv_graph_view. It fetches the persistent state by id,
// has the graph laid out, then lets wheel, pointer and keys change pan, zoom and selection against
// the rectangle of the previous frame. Hover is tested after those changes, and the outcome goes
// into a per-frame record that the attached draw callback reads. The helpers share one mapping:
// widget position = pan + graph coordinate * zoom, so a change to it must be made in all of them
// and in the drawing.
constexpr float kGraphViewHeight = 360.0f;       // px without a height option
constexpr float kGraphFitMargin = 24.0f;         // px around a fitted graph
constexpr float kGraphZoomMin = 0.2f, kGraphZoomMax = 2.5f, kGraphFitZoomMax = 1.0f;
constexpr float kGraphWheelPan = 40.0f;          // px per wheel step
constexpr float kGraphWheelZoom = 1.12f;         // per wheel step
constexpr float kGraphKeyZoom = 1.25f;           // per = or - press
// The test is a strict greater-than on dx*dx + dy*dy: a move of exactly 3 px (3*3 = 9) is still a
// click, while (2, 3) gives 13 and pans.
constexpr float kGraphDragSlop2 = 9.0f;          // squared px before a press pans
constexpr float kGraphRevealMargin = 8.0f;       // px kept around a node brought into view

// The view's frame: where the widget was last laid out and the state it moves.
struct GraphViewFrame {
    // Borrowed from the context's state store; the frame itself lives only for one kiv_graph_view
    // call.
    kiv_graph_view_state* st;
    kiv_vec2 origin; // the widget's top-left corner, last frame
    float w, h;
};

// Fits the content into w x h with 24-px margins, never above zoom 1 nor below 0.2.
void graph_view_fit(kiv_graph_view_state* st, float w, float h) {
    const float cw = st->content_w, ch = st->content_h;
    // Written as negated comparisons so that a NaN size takes this branch as well as zero; it also
    // keeps the divisions below from dividing by zero.
    if (!(cw > 0.0f) || !(ch > 0.0f)) {
        st->zoom = 1.0f;
        st->pan_x = st->pan_y = kGraphFitMargin;
        return;
    }
    const float zx = (w - 2.0f * kGraphFitMargin) / cw, zy = (h - 2.0f * kGraphFitMargin) / ch;
    // The tighter axis decides. For content 1000 x 300 in an 800 x 360 panel, zx = 752/1000 =
    // 0.752 and zy = 312/300 = 1.04, so zoom is 0.752, pan_x = 24 and pan_y = (360 - 225.6)/2 =
    // 67.2. A panel narrower than both margins gives a negative ratio, which the clamp raises to
    // 0.2.
    st->zoom = kiv_clampf(zx < zy ? zx : zy, kGraphZoomMin, kGraphFitZoomMax);
    st->pan_x = (w - cw * st->zoom) * 0.5f;
    st->pan_y = (h - ch * st->zoom) * 0.5f;
}

// A new zoom about the point c (widget coordinates): the graph point under c stays.
void graph_view_zoom_about(kiv_graph_view_state* st, float factor, kiv_vec2 c) {
    // Clamp first, then move the pan by the ratio actually reached: at a zoom limit the ratio is 1
    // and the pan stays put instead of drifting.
    const float z = kiv_clampf(st->zoom * factor, kGraphZoomMin, kGraphZoomMax);
    // Example: pan 10, zoom 1, c.x 110 and factor 1.25 give pan 110 - 100 * 1.25 = -15, and graph
    // x 100 still lands on -15 + 125 = 110. Both pan lines divide by the old zoom, so st->zoom may
    // only be overwritten after them.
    st->pan_x = c.x - (c.x - st->pan_x) * z / st->zoom;
    st->pan_y = c.y - (c.y - st->pan_y) * z / st->zoom;
    st->zoom = z;
}

// The last real node whose rectangle holds the point (edges inclusive), or -1.
int32_t graph_view_node_at(const GraphViewFrame& f, kiv_vec2 p) {
    const kiv_graph_view_state* st = f.st;
    if (!st->layout) return -1;
    const float z = st->zoom;
    // The point is taken to widget coordinates less the pan, and the rectangles are scaled up to
    // meet it, which avoids dividing by the zoom.
    const float gx = p.x - f.origin.x - st->pan_x, gy = p.y - f.origin.y - st->pan_y;
    // Walks backwards because the cards are drawn in ascending order: where two overlap, the one
    // on top is hit.
    for (int32_t i = st->node_count - 1; i >= 0; i--) {
        const kiv_graph_layout_node& v = st->layout[i];
        if (gx >= v.x * z && gx <= (v.x + v.w) * z && gy >= v.y * z && gy <= (v.y + v.h) * z) return i;
    }
    return -1;
}

// At most one action per frame, in this order: a sideways wheel pans, a vertical wheel with Shift
// pans sideways, a plain vertical wheel zooms. It is also a no-op unless the canvas region is the
// wheel's target.
void graph_view_wheel(kiv_ctx* ctx, const GraphViewFrame& f, uint32_t canvas) {
    if (!kiv_kit_wheel_target(ctx, canvas)) return;
    const kiv_vec2 wheel = kiv_kit_wheel(ctx);
    kiv_graph_view_state* st = f.st;
    if (wheel.x != 0.0f) {
        st->pan_x += kGraphWheelPan * wheel.x;
    } else if (wheel.y != 0.0f && (kiv_input_mods(ctx) & KIV_MOD_SHIFT)) {
        st->pan_x += kGraphWheelPan * wheel.y;
    } else if (wheel.y != 0.0f) {
        const kiv_vec2 p = kiv_input_canvas_pointer(ctx, canvas);
        // The power makes steps compound evenly: 2 steps zoom by 1.12 * 1.12 = 1.2544, and -2
        // steps by its inverse, so scrolling back restores the zoom unless a limit was met.
        graph_view_zoom_about(st, powf(kGraphWheelZoom, wheel.y), kiv_vec2{p.x - f.origin.x, p.y - f.origin.y});
    }
    kiv_kit_wheel_consume(ctx, true, true);
}

// Steps st->drag through 0 (idle), 1 (pressed, may still be a click) and 2 (panning). A press
// moves it to 1, passing the slop moves it to 2, and a release returns it to 0 from either. The
// blocks run in that order, so a press and release seen in one frame still count as a click.
void graph_view_pointer(kiv_ctx* ctx, const GraphViewFrame& f, const kiv_interaction& in, int32_t* selection,
                        kiv_graph_view_result* result) {
    kiv_graph_view_state* st = f.st;
    const kiv_vec2 p = kiv_input_pointer(ctx);
    const bool down = ctx->input.button_down[0] != 0;
    if (in.hovered && ctx->input.button_pressed[0] && st->drag == 0) {
        st->drag = 1;
        st->press_x = st->last_x = p.x;
        st->press_y = st->last_y = p.y;
        // The node is fixed at the press, so small pointer movement before the release cannot
        // change which node is clicked.
        st->pressed_node = graph_view_node_at(f, p);
    }
    if (st->drag == 1 && down) {
        const float dx = p.x - st->press_x, dy = p.y - st->press_y;
        if (dx * dx + dy * dy > kGraphDragSlop2) st->drag = 2;
    }
    // last_x and last_y still hold the press position when panning begins, so the first step
    // includes the slop distance and the grabbed graph point catches up with the pointer. The
    // final movement is applied before the release ends the drag.
    if (st->drag == 2) {
        st->pan_x += p.x - st->last_x;
        st->pan_y += p.y - st->last_y;
        st->last_x = p.x;
        st->last_y = p.y;
        kiv_kit_cursor(ctx, 0, false, true, KIV_CURSOR_SIZE_ALL);
        if (!down) st->drag = 0;
    } else if (st->drag == 1 && !down) {
        *selection = st->pressed_node;
        // A click on the background has pressed_node -1: it clears the selection and leaves
        // clicked and activated at their "none" value.
        result->clicked = st->pressed_node;
        if (in.double_clicked || kiv_kit_click_count(ctx) > 1) result->activated = st->pressed_node;
        st->drag = 0;
    }
}

// Moves the pan so the node lies inside the widget with an 8-px margin.
void graph_view_reveal(const GraphViewFrame& f, int32_t node) {
    kiv_graph_view_state* st = f.st;
    // Needs an existing layout and a valid index; the key handler calls it only with a result of
    // kiv_graph_view_navigate that is not -1.
    const kiv_graph_layout_node& v = st->layout[node];
    const float z = st->zoom, m = kGraphRevealMargin;
    float left = st->pan_x + v.x * z;
    if (left < m) st->pan_x += m - left;
    // Recomputed because the line above may have moved the pan. With margin 8, a node at -20
    // shifts the pan by 28 and now starts at 8. For a node too wide for the panel the right-hand
    // test runs last, so its right edge is the one brought into view; the vertical half does the
    // same with the bottom.
    left = st->pan_x + v.x * z;
    if (left + v.w * z > f.w - m) st->pan_x -= left + v.w * z - (f.w - m);
    float top = st->pan_y + v.y * z;
    if (top < m) st->pan_y += m - top;
    top = st->pan_y + v.y * z;
    if (top + v.h * z > f.h - m) st->pan_y -= top + v.h * z - (f.h - m);
}

void graph_view_keys(kiv_ctx* ctx, const GraphViewFrame& f, const kiv_graph_edge* edges, int32_t m, int32_t* selection,
                     kiv_graph_view_result* result) {
    kiv_graph_view_state* st = f.st;
    const uint8_t* presses = ctx->input.key_presses;
    const int32_t s = *selection;
    // d runs through all four arrow tests, so two arrows in one frame combine into two moves. With
    // nothing selected, the first arrow lands on node 0.
    int32_t d = s;
    if (kiv_kit_key_take(ctx, KIV_KEY_RIGHT) > 0) d = kiv_graph_view_navigate(st, edges, m, d, 1, 0);
    if (kiv_kit_key_take(ctx, KIV_KEY_LEFT) > 0) d = kiv_graph_view_navigate(st, edges, m, d, -1, 0);
    if (kiv_kit_key_take(ctx, KIV_KEY_DOWN) > 0) d = kiv_graph_view_navigate(st, edges, m, d, 0, 1);
    if (kiv_kit_key_take(ctx, KIV_KEY_UP) > 0) d = kiv_graph_view_navigate(st, edges, m, d, 0, -1);
    if (d != s && d >= 0) {
        *selection = d;
        graph_view_reveal(f, d);
    }
    // Comes after the arrows, so Enter activates the node just moved to. Escape is handled last
    // and therefore clears the selection even if another key set it in this frame.
    if (presses[KIV_KEY_ENTER] && *selection >= 0) result->activated = *selection;
    const kiv_vec2 centre = {f.w * 0.5f, f.h * 0.5f};
    if (presses[KIV_KEY_EQUAL]) graph_view_zoom_about(st, kGraphKeyZoom, centre);
    if (presses[KIV_KEY_MINUS]) graph_view_zoom_about(st, 1.0f / kGraphKeyZoom, centre);
    if (presses[KIV_KEY_F] && !(kiv_input_mods(ctx) & KIV_MOD_CTRL)) graph_view_fit(st, f.w, f.h);
    if (presses[KIV_KEY_ESCAPE]) *selection = -1;
}

// The frame record: arena copies of the texts (one buffer for them all), the tones and
// the marks of the focus node and its neighbours.
kiv_graph_view_frame* graph_view_record(kiv_ctx* ctx, const kiv_graph_view_state* st, const kiv_graph_node* nodes,
                                        int32_t n, int32_t focus) {
    kiv_graph_view_frame* r = kiv_frame_record<kiv_graph_view_frame>(ctx);
    r->state = st;
    // An empty graph returns with just the state and this flag set; the drawing must test it
    // before touching the arrays.
    r->empty = n == 0 ? 1 : 0;
    if (n == 0) return r;
    // This count must match what copy writes below: a terminator for each label, even a null one,
    // and for each detail that exists. Label "ab" with detail "xyz" takes 3 + 4 = 7 bytes.
    uint64_t bytes = 0;
    for (int32_t i = 0; i < n; i++) {
        bytes += (nodes[i].label ? strlen(nodes[i].label) : 0) + 1;
        if (nodes[i].detail) bytes += strlen(nodes[i].detail) + 1;
    }
    char* text = (char*)kiv_arena_alloc(ctx, bytes);
    const char** labels = (const char**)kiv_arena_alloc(ctx, (uint64_t)n * sizeof(char*));
    const char** details = (const char**)kiv_arena_alloc(ctx, (uint64_t)n * sizeof(char*));
    int32_t* tones = (int32_t*)kiv_arena_alloc(ctx, (uint64_t)n * sizeof(int32_t));
    uint8_t* marks = (uint8_t*)kiv_arena_alloc(ctx, (uint64_t)n);
    // Appends one string to the shared buffer, advances text past its terminator and returns where
    // it began; a null label becomes an empty string.
    auto copy = [&](const char* s) {
        const size_t length = s ? strlen(s) : 0;
        if (length) memcpy(text, s, length);
        text[length] = 0;
        const char* out = text;
        text += length + 1;
        return out;
    };
    for (int32_t i = 0; i < n; i++) {
        labels[i] = copy(nodes[i].label);
        // A missing detail stays null rather than empty, since the drawing chooses the one-line or
        // two-line card by that pointer.
        details[i] = nodes[i].detail ? copy(nodes[i].detail) : nullptr;
        tones[i] = nodes[i].tone;
    }
    // Mark 1 is the focus, 2 a node joined to it by an edge in either direction. Testing for 0
    // first keeps a self-loop from turning the focus into its own neighbour. The edge ends index
    // marks directly, so the state's edges must refer to nodes below n.
    if (focus >= 0) {
        marks[focus] = 1;
        for (int32_t k = 0; k < st->edge_count; k++) {
            const int32_t a = st->edge_from[k], b = st->edge_to[k];
            if (a == focus && marks[b] == 0) marks[b] = 2;
            if (b == focus && marks[a] == 0) marks[a] = 2;
        }
    }
    r->labels = labels;
    r->details = details;
    r->tones = tones;
    r->marks = marks;
    return r;
}

} // namespace

extern "C" {

kiv_graph_view_result kiv_graph_view(kiv_ctx* ctx, const char* label, const kiv_graph_node* nodes, int32_t n,
                                     const kiv_graph_edge* edges, int32_t m, const kiv_graph_view_options* options) {
    const kiv_graph_view_options o = kiv_kit_options(options);
    kiv_graph_view_result result = {-1, -1, -1};
    if (!nodes || n < 0) {
        nodes = nullptr;
        n = 0;
    }
    if (!edges || m < 0) {
        edges = nullptr;
        m = 0;
    }

    const uint32_t id = kiv_id_hash(ctx, label ? label : "");
    const uint32_t canvas = id ^ kiv_salt_graph_view_canvas;
    kiv_graph_view_state* st =
        kiv_kit_state_owned<kiv_graph_view_state>(ctx, id ^ kiv_salt_graph_view_state, kiv_graph_view_state_free);
    if (!st->initialised) {
        st->initialised = 1;
        // Zero would be a valid node index, so "none" has to be set explicitly, here and for
        // pressed_node.
        st->own_selection = -1;
        st->fit_pending = 1;
        st->zoom = 1.0f;
        st->pressed_node = -1;
    }
    // Selection lives with the caller when a pointer is given, otherwise in the state. The
    // handlers write through this pointer, so a caller's variable is updated during the call.
    int32_t* selection = o.selected ? o.selected : &st->own_selection;
    // Guards against a graph that has shrunk since the last frame, before the index is used by the
    // keys or the record.
    if (*selection >= n || *selection < -1) *selection = -1;
    kiv_graph_layout(ctx, st, nodes, n, edges, m, o.top_down);

    GraphViewFrame f{st, {0.0f, 0.0f}, 0.0f, 0.0f};
    kiv_interaction in;
    // With no rectangle yet there is nothing to hit-test or fit to, so another frame is requested.
    // The interaction is still released in this branch because in.focus_visible is read further
    // down.
    if (!kiv_state_rect_valid(ctx, id)) {
        kiv_ctx_request_frame(ctx);
        kiv_input_interact_release(&in, ctx, id);
    } else {
        const kiv_rect last = kiv_state_rect(ctx, id);
        f.origin = kiv_vec2{last.x, last.y};
        f.w = last.w;
        f.h = last.h;
        // Fitting precedes the input so hit tests use the new zoom; with a width of 0 the request
        // stays pending for a later frame.
        if (st->fit_pending && f.w > 0.0f) {
            graph_view_fit(st, f.w, f.h);
            st->fit_pending = 0;
        }
        kiv_input_interact_release(&in, ctx, id);
        graph_view_wheel(ctx, f, canvas);
        graph_view_pointer(ctx, f, in, selection, &result);
        if (kiv_kit_has_focus(ctx, id)) graph_view_keys(ctx, f, edges, m, selection, &result);
        // Tested after panning and zooming, so the hovered node matches what this frame draws. It
        // is suppressed while panning, when nodes would pass under the pointer.
        if (in.hovered && st->drag != 2) {
            result.hovered = graph_view_node_at(f, kiv_input_pointer(ctx));
            if (result.hovered >= 0) kiv_kit_cursor(ctx, id, false, true, KIV_CURSOR_HAND);
        }
    }

    // Hover outranks the selection for highlighting, and the selection takes over again when the
    // pointer leaves the node.
    const int32_t focus = result.hovered >= 0 ? result.hovered : *selection;
    kiv_graph_view_frame* r = graph_view_record(ctx, st, nodes, n, focus);
    r->pan_x = st->pan_x;
    r->pan_y = st->pan_y;
    r->zoom = st->zoom;
    r->hovered = result.hovered;
    r->selected = *selection;
    r->focus_fade = kiv_kit_fade(ctx, &st->focus_fade, in.focus_visible != 0);

    const kiv_metrics& metrics = kiv_kit_metrics(ctx);
    kiv_kit_box_look look = {.width = o.width.mode == 0 ? kiv_grow : o.width,
                             .height = kiv_fixed(o.height > 0.0f ? o.height : kGraphViewHeight),
                             .flags = KIV_ITEM_HIT | kiv_item_clickable | KIV_ITEM_CLIP};
    if (!o.plain) {
        look.fill = kiv_theme_dark(ctx) == 1 ? kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BACKGROUND),
                                                             kiv_palette_get(ctx, KIV_PAL_SURFACE), 0.45f)
                                             : kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED);
        look.border = 1.0f;
        look.border_color = kiv_palette_get(ctx, KIV_PAL_BORDER);
        look.radius = metrics.radius_panel;
    }
    const int32_t outer = kiv_kit_box_open(ctx, id, look);
    // The pan, the hit test and the tooltip anchor all measure x from the left edge, so the
    // direction is fixed.
    kiv_item_at(ctx, outer)->text_direction = KIV_DIRECTION_LTR;
    kiv_item_attach_draw(ctx, outer, kiv_graph_view_draw, r, false);
    const int32_t inner = kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_grow});
    // The id itself travels in the data pointer, so no storage has to outlive this call.
    kiv_item_attach_draw(ctx, inner, kiv_graph_view_register_canvas, (void*)(uintptr_t)canvas, false);

    if (result.hovered >= 0 && kiv_kit_active(ctx) == 0 && nodes[result.hovered].detail && st->layout) {
        const int32_t i = result.hovered;
        const kiv_graph_layout_node& v = st->layout[i];
        // i + 1 rather than i: with 0 the product would vanish and node 0's tooltip would share
        // the widget's own id.
        const uint32_t tip = id ^ ((uint32_t)(i + 1) * kiv_salt_graph_view_tooltip_step);
        // The anchor is relative to the widget, hence pan plus scaled position without f.origin.
        kiv_item_push_overlay(ctx, tip, st->pan_x + v.x * st->zoom, st->pan_y + v.y * st->zoom, v.w * st->zoom,
                              v.h * st->zoom);
        kiv_tooltip_id(ctx, tip, kiv_arena_printf(ctx, "%s\n%s", nodes[i].label ? nodes[i].label : "", nodes[i].detail));
    }

    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, id, outer);
    return result;
}

// Splits the arrow into along (the direction layers follow) and across (within a layer), swapping
// the two axes for a top-down layout. Along follows edges from or to the current node, across
// looks for the nearest node of the same layer. Without a candidate it returns current; an invalid
// current gives node 0, or -1 if there are no nodes.
int32_t kiv_graph_view_navigate(const kiv_graph_view_state* state, const kiv_graph_edge* edges, int32_t m,
                                int32_t current, int32_t dx, int32_t dy) {
    const int32_t n = state && state->layout ? state->node_count : 0;
    if (current < 0 || current >= n) return n > 0 ? 0 : -1;
    if (!edges || m < 0) m = 0;
    const bool td = state->top_down != 0;
    const int32_t along = td ? dy : dx, across = td ? dx : dy;
    const kiv_graph_layout_node* nodes = state->layout;
    auto cross = [&](int32_t i) { return td ? nodes[i].x : nodes[i].y; };
    const float here = cross(current);
    int32_t best = -1;
    if (along != 0) {
        float best_gap = 0.0f;
        for (int32_t k = 0; k < m; k++) {
            const int32_t a = edges[k].from, b = edges[k].to;
            int32_t other = -1;
            if (along > 0 && a == current) other = b;
            if (along < 0 && b == current) other = a;
            if (other < 0 || other >= n) continue;
            // Among several linked nodes the one most level with the current wins: from y 100,
            // targets at 40 and 130 have gaps 60 and 30, so 130 is taken. Equal gaps keep the
            // earlier edge.
            const float gap = fabsf(cross(other) - here);
            if (best < 0 || gap < best_gap) {
                best = other;
                best_gap = gap;
            }
        }
    } else if (across != 0) {
        const int32_t layer = nodes[current].layer;
        for (int32_t i = 0; i < n; i++) {
            if (nodes[i].layer != layer) continue;
            const float c = cross(i);
            // Strict comparison drops the current node itself. From y 0 in a layer at 0, 80 and
            // 160, a move down keeps both 80 and 160 here, and the next test picks 80.
            const bool beyond = across > 0 ? c > here : c < here;
            if (!beyond) continue;
            if (best < 0 || (across > 0 ? c < cross(best) : c > cross(best))) best = i;
        }
    }
    return best >= 0 ? best : current;
}

// Runs as a draw callback, so it registers the rectangle from the finished layout, under the id
// that the wheel handler asks about.
void kiv_graph_view_register_canvas(kiv_ctx* ctx, const kiv_item* item, void* data) {
    kiv_input_canvas_region(ctx, (uint32_t)(uintptr_t)data, kiv_rect{item->x, item->y, item->w, item->h});
}

} // extern "C"
