// The view of a pannable, zoomable canvas, shared by the node editor and the board:
// zoom limits, the mapping's origin, zooming about a point, the wheel and the view
// keys, zoom to fit, minimap navigation, and the lists the canvases keep.
#include "widgets/canvas/internal.h"

#include <math.h>

namespace {

// Defaults of the two canvases' zoom limits.
constexpr float kEditorMinZoom = 0.25f;
constexpr float kEditorMaxZoom = 2.0f;
constexpr float kBoardMinZoom = 0.1f;
constexpr float kBoardMaxZoom = 4.0f;

constexpr float kWheelZoomStep = 1.12f; // per notch
constexpr float kWheelPan = 40.0f;      // logical pixels per sideways notch
constexpr float kKeyZoomStep = 1.25f;
constexpr float kFitMargin = 80.0f; // both sides together, logical pixels
constexpr int32_t kFirstLayers = 32;

} // namespace

extern "C" uint32_t kiv_canvas_id_mix(uint32_t id, uint32_t seed) { return kiv_id_mix_u32(seed, id); }

// An option of zero or less counts as unset and takes the canvas's default. The result always has
// max at least equal to min: an editor given min 3 and no max gets 3 to 3, since the default max
// of 2 lies below it. The kinds differ when both options are equal: 0.5 and 0.5 pins a board's
// zoom at 0.5, while an editor falls back to a max of 2.
void kiv_canvas_zoom_limits(int32_t kind, float min_option, float max_option, float* min_zoom, float* max_zoom) {
    float lo, hi;
    if (kind == KIV_CANVAS_BOARD) {
        lo = min_option > 0.0f ? min_option : kBoardMinZoom;
        hi = max_option > 0.0f && max_option >= lo ? max_option : fmaxf(kBoardMaxZoom, lo);
    } else {
        lo = min_option > 0.0f ? min_option : kEditorMinZoom;
        hi = max_option > lo ? max_option : fmaxf(kEditorMaxZoom, lo);
    }
    *min_zoom = lo;
    *max_zoom = hi;
}

// A NaN zoom fails both comparisons and comes out as max_zoom.
float kiv_canvas_clamp_zoom(const kiv_canvas_frame* frame, float zoom) {
    if (zoom < frame->min_zoom) return frame->min_zoom;
    return zoom < frame->max_zoom ? zoom : frame->max_zoom;
}

// Ties the frame to the persistent view and derives the rest from it. The limits must be stored
// before the clamp reads them, and the rectangle before kiv_canvas_set_pan adds it to the pan.
void kiv_canvas_frame_begin(kiv_ctx* ctx, kiv_canvas_frame* frame, kiv_canvas_view* view, uint32_t canvas_id,
                            float min_zoom, float max_zoom) {
    frame->view = view;
    frame->min_zoom = min_zoom;
    frame->max_zoom = max_zoom;
    // A view whose zoom is zero or negative starts at 1, then is clamped; the clamped value is
    // written back so view and frame agree.
    frame->zoom = kiv_canvas_clamp_zoom(frame, view->zoom > 0.0f ? view->zoom : 1.0f);
    view->zoom = frame->zoom;
    frame->rect_known = kiv_state_rect_valid(ctx, canvas_id) ? 1 : 0;
    // Without a known rectangle all four values are zero, and the origin is then just the pan.
    kiv_rect r = frame->rect_known ? kiv_state_rect(ctx, canvas_id) : kiv_rect{0, 0, 0, 0};
    frame->rect[0] = r.x;
    frame->rect[1] = r.y;
    frame->rect[2] = r.w;
    frame->rect[3] = r.h;
    kiv_canvas_set_pan(frame, view->pan_x, view->pan_y);
}

// The pan is kept relative to the canvas corner in screen pixels, and the origin is where canvas
// point (0, 0) lands on screen. Changing the pan through here keeps the two in step.
void kiv_canvas_set_pan(kiv_canvas_frame* frame, float pan_x, float pan_y) {
    frame->view->pan_x = pan_x;
    frame->view->pan_y = pan_y;
    frame->origin[0] = frame->rect[0] + pan_x;
    frame->origin[1] = frame->rect[1] + pan_y;
}

void kiv_canvas_zoom_about(kiv_canvas_frame* frame, float zoom, float x, float y) {
    float z = frame->zoom;
    float next = kiv_canvas_clamp_zoom(frame, zoom);
    // At a limit nothing moves, not even by the rounding of the mapping below.
    if (next == z) return;
    // Keeps the canvas point under (x, y) in place. With the rectangle at 0, origin 10, x 110 and
    // zoom 1 going to 2, the point is 100; the pan becomes 110 - 100 * 2 = -90, and (110 + 90) / 2
    // is 100 again.
    float pan_x = (x - frame->rect[0]) - (x - frame->origin[0]) / z * next;
    float pan_y = (y - frame->rect[1]) - (y - frame->origin[1]) / z * next;
    frame->zoom = next;
    frame->view->zoom = next;
    kiv_canvas_set_pan(frame, pan_x, pan_y);
}

void kiv_canvas_wheel(kiv_ctx* ctx, kiv_canvas_frame* frame, uint32_t region_id) {
    if (!frame->rect_known || !kiv_kit_wheel_target(ctx, region_id)) return;
    kiv_vec2 wheel = kiv_kit_wheel(ctx);
    if (wheel.y != 0.0f) {
        kiv_vec2 p = kiv_input_pointer(ctx);
        // Raising the step to a power makes the zoom multiplicative, so equal turns in opposite
        // directions cancel unless a limit cuts one short.
        kiv_canvas_zoom_about(frame, frame->zoom * powf(kWheelZoomStep, wheel.y), p.x, p.y);
    }
    // Reads the pan again from the view, because the zoom above may have just moved it.
    if (wheel.x != 0.0f) kiv_canvas_set_pan(frame, frame->view->pan_x + kWheelPan * wheel.x, frame->view->pan_y);
    // Used, the wheel moves nothing else this frame.
    if (wheel.x != 0.0f || wheel.y != 0.0f) kiv_kit_wheel_consume(ctx, true, true);
}

// Zooms about the middle of the canvas, once for each press taken. F is only reported through the
// return value; the fit itself is left to the caller.
bool kiv_canvas_view_keys(kiv_ctx* ctx, kiv_canvas_frame* frame) {
    float cx = frame->rect[0] + frame->rect[2] * 0.5f, cy = frame->rect[1] + frame->rect[3] * 0.5f;
    for (int32_t n = kiv_kit_key_take(ctx, KIV_KEY_EQUAL); n > 0; n--)
        kiv_canvas_zoom_about(frame, frame->zoom * kKeyZoomStep, cx, cy);
    for (int32_t n = kiv_kit_key_take(ctx, KIV_KEY_MINUS); n > 0; n--)
        kiv_canvas_zoom_about(frame, frame->zoom / kKeyZoomStep, cx, cy);
    if (kiv_kit_key_take(ctx, KIV_KEY_0) > 0) kiv_canvas_zoom_about(frame, 1.0f, cx, cy);
    // The Ctrl test comes first, so with Ctrl held the F press is not taken.
    return !(kiv_input_mods(ctx) & KIV_MOD_CTRL) && kiv_kit_key_take(ctx, KIV_KEY_F) > 0;
}

// Centres the bounds of all boxes in the canvas. With no boxes the view stays as it is.
void kiv_canvas_fit(kiv_canvas_frame* frame, const kiv_canvas_box* boxes, int32_t count) {
    if (!boxes || count <= 0) return;
    float min_x = 1e9f, min_y = 1e9f, max_x = -1e9f, max_y = -1e9f;
    for (int32_t i = 0; i < count; i++) {
        const kiv_canvas_box& b = boxes[i];
        min_x = fminf(min_x, b.x);
        min_y = fminf(min_y, b.y);
        max_x = fmaxf(max_x, b.x + b.w);
        max_y = fmaxf(max_y, b.y + b.h);
    }
    float w = frame->rect[2], h = frame->rect[3];
    // The inner fmaxf keeps empty bounds from dividing by zero, and the cap of 1 keeps small
    // content from being magnified. A canvas 880 wide with boxes from 0 to 1600 gives 800 / 1600 =
    // 0.5, if the height allows it.
    float z = fminf(fminf((w - kFitMargin) / fmaxf(1.0f, max_x - min_x), (h - kFitMargin) / fmaxf(1.0f, max_y - min_y)),
                    1.0f);
    // A canvas smaller than the margin makes z negative; the clamp lifts it to min_zoom. The clamp
    // also wins over the cap of 1 when min_zoom is larger.
    z = kiv_canvas_clamp_zoom(frame, z);
    frame->zoom = z;
    frame->view->zoom = z;
    // Puts the middle of the bounds at the middle of the canvas: in the example above, 440 - 800 *
    // 0.5 = 40, so the content spans 40 to 840.
    kiv_canvas_set_pan(frame, w * 0.5f - (min_x + max_x) * 0.5f * z, h * 0.5f - (min_y + max_y) * 0.5f * z);
}

// Inverts the mapping kiv_canvas_minimap_draw stored in the map, then pans so that point sits at
// the canvas centre. With scale 0.1, offset 20 and content start -100, x 70 is canvas x 400. The
// zoom is unchanged.
bool kiv_canvas_minimap_navigate(kiv_canvas_frame* frame, const kiv_minimap_map* map, float x, float y) {
    if (!map->valid || !(map->scale > 0.0f)) return false;
    float px = (x - map->offset_x) / map->scale + map->content_x;
    float py = (y - map->offset_y) / map->scale + map->content_y;
    kiv_canvas_set_pan(frame, frame->rect[2] * 0.5f - px * frame->zoom, frame->rect[3] * 0.5f - py * frame->zoom);
    return true;
}

// Appends to two parallel arrays and returns the new entry's index. Growing replaces both arrays,
// so pointers into them do not follow the list across a push.
int32_t kiv_canvas_layer_push(kiv_ctx* ctx, kiv_canvas_layers* list, int32_t item, uint8_t layer) {
    if (list->count >= list->capacity) {
        // Doubled in 64 bits, so the limit check below sees the true value instead of an
        // overflowed one.
        int64_t capacity = list->capacity > 0 ? 2 * (int64_t)list->capacity : kFirstLayers;
        if (capacity > INT32_MAX) kiv_mem_oom_abort();
        // The arena cannot grow a block in place: the entries move to new ones.
        int32_t* items = (int32_t*)kiv_arena_alloc(ctx, (uint64_t)capacity * sizeof(int32_t));
        uint8_t* layers = (uint8_t*)kiv_arena_alloc(ctx, (uint64_t)capacity);
        if (list->count > 0) {
            memcpy(items, list->items, (size_t)list->count * sizeof(int32_t));
            memcpy(layers, list->layers, (size_t)list->count);
        }
        list->items = items;
        list->layers = layers;
        list->capacity = (int32_t)capacity;
    }
    list->items[list->count] = item;
    list->layers[list->count] = layer;
    return list->count++;
}

void kiv_canvas_id_push(kiv_ctx* ctx, kiv_canvas_ids* list, uint32_t id) { *kiv_vec_push(ctx, list) = id; }

// A null list contains nothing.
bool kiv_canvas_ids_contain(const kiv_canvas_ids* list, uint32_t id) {
    for (int32_t i = 0; list && i < list->count; i++)
        if (list->data[i] == id) return true;
    return false;
}

void kiv_canvas_marquee_select(kiv_ctx* ctx, kiv_canvas_ids* selection, const kiv_canvas_ids* start,
                               const kiv_canvas_box* boxes, int32_t count, float x0, float y0, float x1, float y1) {
    // The selection is rebuilt from the start list on each call, so a box the marquee has left
    // drops out again. The two must be separate lists, as this line would otherwise empty the
    // start as well.
    selection->count = 0;
    for (int32_t i = 0; start && i < start->count; i++) kiv_canvas_id_push(ctx, selection, start->data[i]);
    float left = fminf(x0, x1), right = fmaxf(x0, x1), top = fminf(y0, y1), bottom = fmaxf(y0, y1);
    for (int32_t i = 0; boxes && i < count; i++) {
        const kiv_canvas_box& b = boxes[i];
        // Strict overlap: a box that only touches the marquee's edge stays out.
        bool overlaps = right > b.x && left < b.x + b.w && bottom > b.y && top < b.y + b.h;
        // Boxes already held from the start list are not added twice.
        if (overlaps && !kiv_canvas_ids_contain(selection, b.id)) kiv_canvas_id_push(ctx, selection, b.id);
    }
}

// ---- Gestures ---------------------------------------------------------------------------------

namespace {

// Compared with a squared distance, so the pointer must move more than 3 pixels; exactly 3 is
// still a press.
constexpr float kGestureDragStart = 9.0f; // squared pixels the pointer moves before a drag

float gesture_dist2(kiv_vec2 p, const float* at) {
    float dx = p.x - at[0], dy = p.y - at[1];
    return dx * dx + dy * dy;
}

} // namespace

// Advances a gesture already under way by one frame, writing its state through the pointers in g.
// The mode must have been set to a pressed or panning one beforehand; any other mode does nothing
// here.
int32_t kiv_canvas_gesture_step(kiv_ctx* ctx, kiv_canvas_frame* frame, const kiv_canvas_gesture& g,
                                uint32_t canvas_id, const kiv_canvas_box* boxes, int32_t count) {
    kiv_vec2 p = kiv_input_pointer(ctx);
    bool left = kiv_input_button_down(ctx, 0) != 0;
    int32_t& mode = *g.mode;
    switch (mode) {
    case KIV_CANVAS_PANNING:
        if (left || kiv_input_button_down(ctx, 2)) {
            // The pan is in screen pixels, so the pointer's movement is added without dividing by
            // the zoom.
            kiv_canvas_set_pan(frame, frame->view->pan_x + p.x - g.last[0], frame->view->pan_y + p.y - g.last[1]);
            g.last[0] = p.x;
            g.last[1] = p.y;
            kiv_kit_active_take(ctx, canvas_id);
            kiv_ctx_set_cursor(ctx, KIV_CURSOR_SIZE_ALL);
        } else {
            mode = KIV_CANVAS_IDLE;
        }
        return KIV_STEP_NONE;
    case KIV_CANVAS_PRESSED:
    case KIV_CANVAS_DRAGGING:
        // Release is checked before movement, so travel in the releasing frame is not added to
        // g.move.
        if (!left) {
            int32_t ended = mode == KIV_CANVAS_DRAGGING ? KIV_STEP_DROPPED : KIV_STEP_CLICKED;
            mode = KIV_CANVAS_IDLE;
            return ended;
        }
        if (mode == KIV_CANVAS_PRESSED && gesture_dist2(p, g.press) > kGestureDragStart) mode = KIV_CANVAS_DRAGGING;
        if (mode == KIV_CANVAS_DRAGGING) {
            // Movement accumulates in canvas units: 10 pixels at zoom 0.5 add 20. While merely
            // pressed g.last is not advanced, so the first dragging step also includes the
            // distance covered before the threshold.
            g.move[0] += (p.x - g.last[0]) / frame->zoom;
            g.move[1] += (p.y - g.last[1]) / frame->zoom;
            g.last[0] = p.x;
            g.last[1] = p.y;
            kiv_ctx_set_cursor(ctx, KIV_CURSOR_SIZE_ALL);
            kiv_ctx_request_frame(ctx);
        }
        return KIV_STEP_NONE;
    case KIV_CANVAS_MARQUEE_PRESSED:
    case KIV_CANVAS_MARQUEE:
        // Releasing leaves the selection as the last marquee step built it.
        if (!left) {
            mode = KIV_CANVAS_IDLE;
            return KIV_STEP_NONE;
        }
        if (mode == KIV_CANVAS_MARQUEE_PRESSED && gesture_dist2(p, g.press) > kGestureDragStart)
            mode = KIV_CANVAS_MARQUEE;
        // The moving corner is stored in canvas units, matching the boxes it is tested against.
        g.marquee[2] = (p.x - frame->origin[0]) / frame->zoom;
        g.marquee[3] = (p.y - frame->origin[1]) / frame->zoom;
        if (mode != KIV_CANVAS_MARQUEE) return KIV_STEP_NONE;
        kiv_canvas_marquee_select(ctx, g.selection, g.start_selection, boxes, count, g.marquee[0], g.marquee[1],
                                  g.marquee[2], g.marquee[3]);
        kiv_ctx_request_frame(ctx);
        return KIV_STEP_SELECTION;
    default: return KIV_STEP_NONE;
    }
}

// Applies a press on a box to the selection, and returns false only when Ctrl deselects it. The
// caller supplies `selected`, which must match the list, or an id could be pushed twice. Both
// outputs describe the state before the change.
bool kiv_canvas_press_select(kiv_ctx* ctx, kiv_canvas_ids* selection, uint32_t id, bool selected,
                             uint8_t* was_selected, uint8_t* modifier) {
    int32_t mods = kiv_input_mods(ctx);
    *was_selected = selected ? 1 : 0;
    *modifier = (mods & (KIV_MOD_SHIFT | KIV_MOD_CTRL)) ? 1 : 0;
    if ((mods & KIV_MOD_CTRL) && selected) {
        for (int32_t i = 0; i < selection->count; i++) {
            if (selection->data[i] != id) continue;
            // The last id fills the gap, so removal does not keep the list's order.
            selection->data[i] = selection->data[--selection->count];
            break;
        }
        return false;
    }
    if (*modifier) {
        if (!selected) kiv_canvas_id_push(ctx, selection, id);
        return true;
    }
    // A plain press on a box already selected keeps the whole selection; on another box it
    // replaces it.
    if (!selected) {
        selection->count = 0;
        kiv_canvas_id_push(ctx, selection, id);
    }
    return true;
}

// Relinks the canvas's overlays into four runs, each keeping its order: items in `first`, ordinary
// ones, those with layer 1, and those from index `tail` on. With overlays 5 to 9, 6 on layer 1, 8
// in `first` and tail 9, the result is 8, 5, 7, 6, 9.
void kiv_canvas_reorder_overlays(kiv_ctx* ctx, int32_t canvas_item, const kiv_canvas_layers* layers,
                                 const kiv_canvas_layers* first, int32_t tail) {
    kiv_item* canvas = kiv_item_at(ctx, canvas_item);
    if (!canvas || (layers->count == 0 && (!first || first->count == 0))) return;
    struct Part {
        int32_t head = -1, last = -1;
    } parts[4];
    int32_t j = 0, k = 0;
    const int32_t first_count = first ? first->count : 0;
    for (int32_t i = canvas->first_overlay; i >= 0;) {
        kiv_item* it = kiv_item_at(ctx, i);
        // Read before any relinking, since the item's link may be overwritten once it joins a run.
        int32_t next = it->next_sibling;
        // The overlay list and the layering lists are all in push order.
        while (j < layers->count && layers->items[j] < i) j++;
        while (k < first_count && first->items[k] < i) k++;
        int32_t part = 1;
        // The tail test comes first, so it outranks both lists.
        if (i >= tail) part = 3;
        else if (k < first_count && first->items[k] == i) part = 0;
        else if (j < layers->count && layers->items[j] == i && layers->layers[j] == 1) part = 2;
        Part& p = parts[part];
        if (p.last >= 0) kiv_item_at(ctx, p.last)->next_sibling = i;
        else p.head = i;
        p.last = i;
        i = next;
    }
    // Joins the runs that have items, skipping empty ones.
    int32_t head = -1, last = -1;
    for (const Part& p : parts) {
        if (p.head < 0) continue;
        if (last >= 0) kiv_item_at(ctx, last)->next_sibling = p.head;
        else head = p.head;
        last = p.last;
    }
    // The final item may still link to one now placed earlier, so the chain must be ended here or
    // it would loop.
    if (last >= 0) kiv_item_at(ctx, last)->next_sibling = -1;
    canvas->first_overlay = head;
    canvas->last_overlay = last;
}
