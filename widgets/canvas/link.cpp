// Links of the node editor: the declared list, the curve between two pins, the hit
// test that selects a link, and the drag that draws a new link or picks one up.
#include "core/color_internal.h"
#include "widgets/canvas/internal.h"

#include <math.h>

namespace {

constexpr int32_t kMaxPoints = 96;
constexpr float kHitPx = 5.0f;     // a press this close to a curve selects it
constexpr float kTargetPx = 18.0f; // a pin this close to the pointer takes the drop
constexpr float kClickPx2 = 9.0f;  // squared: a release this close to the press is a click
constexpr float kTangent = 40.0f;  // the curve's reach per zoom
constexpr float kLoop = 160.0f;    // a backward link's largest reach per zoom

kiv_vec2 screen_of(const kiv_node_editor_frame* f, const kiv_node_pin_entry& pin) {
    return kiv_vec2{pin.x * f->canvas.zoom + f->canvas.origin[0], pin.y * f->canvas.zoom + f->canvas.origin[1]};
}

float segment_distance2(kiv_vec2 p, kiv_vec2 a, kiv_vec2 b) {
    float vx = b.x - a.x, vy = b.y - a.y, wx = p.x - a.x, wy = p.y - a.y;
    float len2 = vx * vx + vy * vy;
    float t = len2 > 0.0f ? (wx * vx + wy * vy) / len2 : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    float dx = wx - t * vx, dy = wy - t * vy;
    return dx * dx + dy * dy;
}

bool types_fit(int32_t a, int32_t b) { return a < 1 || b < 1 || a == b; }

// The link ends at the input: output and input pin ids from the drag pin and the target.
void create_link(kiv_ctx* ctx, kiv_node_editor_state* st, const kiv_node_half* prev) {
    uint32_t output = st->drag_is_output ? st->drag_pin : st->target_pin;
    uint32_t input = st->drag_is_output ? st->target_pin : st->drag_pin;
    bool exists = false;
    // An input holds one link: every other link entering it goes.
    for (int32_t i = kiv_node_index_find(&prev->link_by_input, input, nullptr); i >= 0;
         i = prev->next_by_input.data[i]) {
        const kiv_node_link_entry& l = prev->links.data[i];
        if (st->picking_up && l.id == st->picked_link) continue;
        if (l.output == output) exists = true;
        else kiv_node_push_once(ctx, &st->deleted_links, l.id);
    }
    if (exists) return;
    kiv_canvas_id_push(ctx, &st->created, output);
    kiv_canvas_id_push(ctx, &st->created, input);
}

} // namespace

float kiv_link_width(float zoom) {
    float w = 1.75f * zoom;
    return w < 1.1f ? 1.1f : (w > 3.0f ? 3.0f : w);
}

extern "C" int32_t kiv_link_curve_points(kiv_vec2 p0, kiv_vec2 p3, float scale, kiv_vec2* out) {
    float dx = p3.x - p0.x, dy = p3.y - p0.y;
    float d = sqrtf(dx * dx + dy * dy);
    float c = fminf(kTangent * scale, d * 0.5f);
    if (fabsf(dx) * 0.5f > c) c = fabsf(dx) * 0.5f;
    // A backward link loops out so it still leaves rightwards and enters leftwards.
    if (dx < 0.0f) c = fmaxf(c, fminf(fabsf(dy) * 0.25f + fabsf(dx) * 0.5f, kLoop * scale));
    float n = (2.0f * c + d) / 5.0f;
    int32_t segments;
    if (!(fmaxf(12.0f, n) < (float)(kMaxPoints - 1))) segments = kMaxPoints - 1; // NaN lands here too
    else if (n > 12.0f) segments = (int32_t)n;
    else segments = 12;
    if (!out) return segments + 1;
    kiv_vec2 p1 = {p0.x + c, p0.y}, p2 = {p3.x - c, p3.y};
    for (int32_t i = 0; i <= segments; i++) {
        float t = (float)i / (float)segments, u = 1.0f - t;
        float a = u * u * u, b = 3.0f * u * u * t, e = 3.0f * u * t * t, g = t * t * t;
        out[i] = kiv_vec2{a * p0.x + b * p1.x + e * p2.x + g * p3.x, a * p0.y + b * p1.y + e * p2.y + g * p3.y};
    }
    return segments + 1;
}

extern "C" void kiv_link_curve_draw(kiv_ctx* ctx, kiv_vec2 p0, kiv_vec2 p3, float scale, float width,
                                    kiv_color color) {
    if (!ctx) return;
    // Tokens name slots 1 to 34; any other slot draws nothing.
    if (kiv_color_is_token(color) && (color & 0xFFu) > KIV_PAL_SERIES_6) return;
    kiv_vec2 points[kMaxPoints];
    int32_t n = kiv_link_curve_points(p0, p3, scale, points);
    kiv_draw_polyline(ctx, points, n, width, color, 0);
}

extern "C" int kiv_node_link(kiv_ctx* ctx, uint32_t link_id, uint32_t output_pin, uint32_t input_pin) {
    kiv_node_editor_frame* f = ctx ? kiv_node_editor_current(ctx) : nullptr;
    if (!f) return 0;
    kiv_node_editor_state* st = f->state;
    *kiv_vec_push(ctx, &st->half[st->current].links) = kiv_node_link_entry{link_id, output_pin, input_pin};
    return st->link_selected && st->selected_link == link_id ? 1 : 0;
}

int32_t kiv_node_link_hit(const kiv_node_editor_frame* f, const kiv_node_half* prev, float x, float y) {
    kiv_vec2 p = {x, y}, points[kMaxPoints];
    int32_t best = -1;
    float best_d2 = kHitPx * kHitPx;
    for (int32_t i = 0; i < prev->links.count; i++) {
        const kiv_node_link_entry& l = prev->links.data[i];
        int32_t out = kiv_node_index_find(&prev->pin_at, l.output, nullptr);
        int32_t in = kiv_node_index_find(&prev->pin_at, l.input, nullptr);
        if (out < 0 || in < 0) continue;
        kiv_vec2 a = screen_of(f, prev->pins.data[out]), b = screen_of(f, prev->pins.data[in]);
        // A curve stays inside the box of its ends widened by its reach: far links are skipped.
        float reach = fmaxf(fabsf(b.x - a.x), kLoop * f->canvas.zoom) + kHitPx;
        if (x < fminf(a.x, b.x) - reach || x > fmaxf(a.x, b.x) + reach || y < fminf(a.y, b.y) - kHitPx ||
            y > fmaxf(a.y, b.y) + kHitPx)
            continue;
        int32_t n = kiv_link_curve_points(a, b, f->canvas.zoom, points);
        for (int32_t k = 0; k + 1 < n; k++) {
            float d2 = segment_distance2(p, points[k], points[k + 1]);
            // Strictly nearer: a tie keeps the earlier link.
            if (d2 < best_d2) {
                best_d2 = d2;
                best = i;
            }
        }
    }
    return best;
}

void kiv_node_link_drag_start(kiv_ctx* ctx, kiv_node_editor_frame* f, uint32_t pin, int32_t is_output, int32_t type,
                              uint32_t node) {
    kiv_node_editor_state* st = f->state;
    f->press_taken = 1;
    st->picking_up = 0;
    st->drag_pin = pin;
    st->drag_is_output = is_output;
    st->drag_type = type;
    st->drag_node = node;
    st->pressed_pin = pin;
    if (!is_output) {
        const kiv_node_half* prev = kiv_node_editor_previous(ctx, st);
        int32_t link = kiv_node_index_find(&prev->link_by_input, pin, nullptr);
        int32_t out = link >= 0 ? kiv_node_index_find(&prev->pin_at, prev->links.data[link].output, nullptr) : -1;
        if (out >= 0) {
            const kiv_node_pin_entry& o = prev->pins.data[out];
            st->drag_pin = o.id;
            st->drag_is_output = 1;
            st->drag_type = o.type;
            st->drag_node = o.node;
            st->picked_link = prev->links.data[link].id;
            st->picking_up = 1;
        }
    }
    kiv_vec2 p = kiv_input_pointer(ctx);
    st->mode = KIV_NODE_LINKING;
    st->target_found = 0;
    st->press[0] = st->last[0] = p.x;
    st->press[1] = st->last[1] = p.y;
}

void kiv_node_link_drag_step(kiv_ctx* ctx, kiv_node_editor_frame* f) {
    kiv_node_editor_state* st = f->state;
    const kiv_node_half* prev = kiv_node_editor_previous(ctx, st);
    kiv_vec2 p = kiv_input_pointer(ctx);
    st->target_found = 0;
    st->last[0] = p.x;
    st->last[1] = p.y;
    kiv_ctx_request_frame(ctx);
    float best = kTargetPx * kTargetPx;
    for (int32_t i = 0; i < prev->pins.count; i++) {
        const kiv_node_pin_entry& c = prev->pins.data[i];
        if (c.is_output == st->drag_is_output || c.node == st->drag_node || !types_fit(st->drag_type, c.type)) continue;
        kiv_vec2 s = screen_of(f, c);
        float d2 = (s.x - p.x) * (s.x - p.x) + (s.y - p.y) * (s.y - p.y);
        if (d2 < best) {
            best = d2;
            st->target_found = 1;
            st->target_pin = c.id;
        }
    }
    if (kiv_input_button_down(ctx, 0)) return;
    float dx = p.x - st->press[0], dy = p.y - st->press[1];
    if (dx * dx + dy * dy >= kClickPx2) {
        bool dropped_back = st->target_found && st->picking_up && st->target_pin == st->pressed_pin;
        if (!dropped_back) {
            if (st->picking_up) kiv_node_push_once(ctx, &st->deleted_links, st->picked_link);
            if (st->target_found) create_link(ctx, st, prev);
        }
    }
    st->mode = KIV_NODE_IDLE;
    st->picking_up = 0;
}
