// The signature pad: a freehand ink area on a card with a signing line and a cross.
// The stroke width follows the pointer's speed like a pen, thin when fast and thick
// when slow. Strokes live per pad in the state map, at the width the pad had while it
// was empty, so they scale down with a narrower pad; the host reads them back and can
// clear them.
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr int32_t kFirstPoints = 512;
constexpr int32_t kMaxPoints = 65536;
constexpr int32_t kFirstStrokes = 32;
constexpr int32_t kBoundaryMax = 4096; // the strokes buffer: 4095 starts and the point count
constexpr float kBaseline = 0.72f;    // the signing line, as a share of the canvas height from its top
constexpr float kMinStep = 1.5f;      // px the pointer must move before a point is added
constexpr float kFirstWidth = 2.6f;   // px, a stroke's first point
constexpr float kThickest = 3.4f, kThinnest = 1.1f;
constexpr float kSpeedThinning = 0.0022f; // px of width lost per px/s of pointer speed
constexpr double kMinInterval = 0.0005;   // s: closer points cannot tell a speed
constexpr float kStillWidth = 2.74f;      // the target width when they cannot
constexpr float kWidthFollow = 0.35f;     // share of the way a new point's width moves to the target
constexpr float kDefaultHeight = 180.0f;
constexpr float kLineInset = 24.0f;       // the signing line's ends from the canvas sides
constexpr float kCrossSize = 13.0f;
constexpr float kCrossLeft = 25.5f, kCrossRise = 20.5f; // the cross's top-left from the line's start
constexpr float kPlaceholderRise = 36.0f; // the placeholder's top above the line
constexpr float kMinWidthScale = 0.5f;    // ink gets no thinner than half its width
constexpr float kClearPad = 8.0f;
constexpr char kCrossIcon[] = KIV_ICON_X;
constexpr char kClearIcon[] = KIV_ICON_ROTATE_BACK;

// The boundary list of kiv_signature_pad_strokes, overwritten by every call.
int32_t g_boundaries[kBoundaryMax];

kiv_signature_pad_state* pad_state(kiv_ctx* ctx, uint32_t id) {
    return kiv_kit_state_owned<kiv_signature_pad_state>(ctx, id, kiv_signature_pad_free);
}

// Appends a point; false when the pad is full and the point is dropped.
bool add_point(kiv_ctx* ctx, kiv_signature_pad_state* st, float x, float y, float width) {
    if (st->point_count >= st->point_capacity) {
        if (st->point_capacity >= kMaxPoints) return false;
        const int32_t needed = st->point_count + 1;
        int32_t capacity = st->point_capacity;
        st->points = (float*)kiv_grow_array(ctx, st->points, &capacity, needed, kFirstPoints, 2 * sizeof(float));
        capacity = st->point_capacity;
        st->widths = (float*)kiv_grow_array(ctx, st->widths, &capacity, needed, kFirstPoints, sizeof(float));
        st->point_capacity = capacity;
    }
    st->points[2 * st->point_count] = x;
    st->points[2 * st->point_count + 1] = y;
    st->widths[st->point_count] = width;
    st->point_count++;
    return true;
}

void add_stroke_start(kiv_ctx* ctx, kiv_signature_pad_state* st) {
    if (st->stroke_count >= st->stroke_capacity)
        st->stroke_starts = (int32_t*)kiv_grow_array(ctx, st->stroke_starts, &st->stroke_capacity,
                                                     st->stroke_count + 1, kFirstStrokes, sizeof(int32_t));
    st->stroke_starts[st->stroke_count++] = st->point_count;
}

// The canvas's last rectangle and what follows from it.
struct pad_geometry {
    float ox, oy, width, baseline;
    float scale; // below 1 while the pad is narrower than its reference width
};

pad_geometry pad_geometry_of(kiv_ctx* ctx, kiv_signature_pad_state* st, uint32_t canvas) {
    pad_geometry g = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    if (kiv_state_rect_valid(ctx, canvas)) {
        const kiv_rect r = kiv_state_rect(ctx, canvas);
        g = {r.x, r.y, r.w, kBaseline * r.h, 1.0f};
    }
    if (st->point_count == 0) st->reference_width = g.width;
    if (st->reference_width > 0.0f && g.width > 0.0f && g.width < st->reference_width)
        g.scale = g.width / st->reference_width;
    return g;
}

// Presses, moves and releases on the canvas; true when a point was added.
bool track_pointer(kiv_ctx* ctx, kiv_signature_pad_state* st, const kiv_interaction& in, const pad_geometry& g) {
    const kiv_vec2 p = kiv_input_pointer(ctx);
    const float px = (p.x - g.ox) / g.scale;
    const float py = (p.y - g.oy - g.baseline) / g.scale + g.baseline;
    const double now = kiv_ctx_time(ctx);
    bool added = false;
    // A full pad starts no stroke: its start would hold no point.
    if (kiv_input_button_pressed(ctx, 0) && in.hovered && g.width > 0.0f && st->point_count < kMaxPoints) {
        st->drawing = 1;
        if (st->point_count > 0) add_stroke_start(ctx, st);
        added = add_point(ctx, st, px, py, kFirstWidth);
        st->last_time = now;
    } else if (kiv_input_button_down(ctx, 0) && st->drawing && st->point_count > 0) {
        const int32_t last = st->point_count - 1;
        const float d = hypotf(px - st->points[2 * last], py - st->points[2 * last + 1]);
        if (d > kMinStep) {
            const double dt = now - st->last_time;
            float target = kStillWidth;
            if (dt > kMinInterval) target = fminf(fmaxf(kThickest - (float)(d / dt) * kSpeedThinning, kThinnest), kThickest);
            const float previous = st->widths[last];
            added = add_point(ctx, st, px, py, previous + (target - previous) * kWidthFollow);
            st->last_time = now;
        }
    }
    if (!kiv_input_button_down(ctx, 0)) st->drawing = 0;
    return added;
}

// The "Clear" button at the pad's top right; true when it was clicked.
bool pad_clear_button(kiv_ctx* ctx, const char* label) {
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW, .justify = KIV_JUSTIFY_END, .pad = {.top = kClearPad, .right = kClearPad}, .width = kiv_grow});
    kiv_id_push(ctx, label);
    kiv_button_options o;
    memset(&o, 0, sizeof o);
    o.variant = KIV_BUTTON_GHOST;
    o.size = KIV_SIZE_SM;
    o.icon = kClearIcon;
    const bool clicked = kiv_button(ctx, "Clear", &o) != 0;
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
    return clicked;
}

void draw_signing_mark(kiv_ctx* ctx, const kiv_signature_pad_draw_data* d, kiv_rect r, float line_y) {
    const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (r.w > 2.0f * kLineInset) kiv_draw_rect(ctx, kiv_rect{r.x + kLineInset, line_y, r.w - 2.0f * kLineInset, 1.0f}, zero, d->line);
    kiv_text_draw_n(ctx, KIV_FONT_ICON, kCrossSize, r.x + kCrossLeft, line_y - kCrossRise, d->muted, kCrossIcon, -1, 0);
    if (!d->empty || !d->placeholder) return;
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body);
    const float w = kiv_text_measure_regular(ctx, size, d->placeholder, -1, 0);
    kiv_text_draw_n(ctx, KIV_FONT_REGULAR, size, r.x + (r.w - w) * 0.5f, line_y - kPlaceholderRise, d->muted,
                    d->placeholder, -1, 0);
}

// Every stroke as round-capped segments; a one-point stroke is a dot.
void draw_strokes(kiv_ctx* ctx, const kiv_signature_pad_draw_data* d, kiv_rect r, float line_y) {
    const kiv_color ink = kiv_color_resolve(ctx, d->ink);
    if (kiv_color_a(ink) == 0 || d->point_count <= 0 || !d->points || !d->widths) return;
    const float s = d->reference_width > 0.0f && d->reference_width > r.w ? r.w / d->reference_width : 1.0f;
    const float ws = fmaxf(s, kMinWidthScale);
    const float stored_line = kBaseline * r.h;
    auto at = [&](int32_t i) {
        return kiv_vec2{r.x + d->points[2 * i] * s, line_y + (d->points[2 * i + 1] - stored_line) * s};
    };
    const int32_t strokes = d->stroke_starts ? d->stroke_count + 1 : 1;
    int32_t start = 0;
    for (int32_t k = 0; k < strokes; k++) {
        int32_t end = k < strokes - 1 ? d->stroke_starts[k] : d->point_count;
        if (end > d->point_count) end = d->point_count;
        if (end - start == 1) kiv_draw_circle(ctx, at(start), d->widths[start] * 0.5f * ws, ink);
        for (int32_t i = start + 1; i < end; i++) {
            const float thickness = (d->widths[i - 1] + d->widths[i]) * 0.5f * ws;
            kiv_draw_line(ctx, at(i - 1), at(i), thickness, ink);
            kiv_draw_circle(ctx, at(i), thickness * 0.5f, ink);
        }
        if (end > start) start = end;
    }
}

} // namespace

extern "C" {

int kiv_signature_pad(kiv_ctx* ctx, const char* label, const kiv_signature_pad_options* options) {
    if (!ctx) return 0;
    kiv_signature_pad_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_signature_pad_state* st = pad_state(ctx, id);
    const uint32_t canvas = id ^ kiv_salt_signature_canvas;
    kiv_interaction in;
    kiv_input_interact_nofocus_release(&in, ctx, canvas);
    const pad_geometry g = pad_geometry_of(ctx, st, canvas);
    bool changed = track_pointer(ctx, st, in, g);

    const int32_t index = kiv_kit_box_open(
        ctx, id,
        {.dir = KIV_STACK,
         .width = o.width.mode != KIV_SIZE_FIT ? o.width : kiv_grow,
         .height = kiv_fixed(o.height > 0.0f ? o.height : kDefaultHeight),
         .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
         .border = 1.0f,
         .border_color = kiv_palette_get(ctx, in.hovered || st->drawing ? KIV_PAL_BORDER_STRONG : KIV_PAL_BORDER),
         .radius = kiv_kit_metrics(ctx).radius_control - 2.0f});

    const int32_t canvas_index = kiv_kit_box(ctx, canvas, {.width = kiv_grow, .height = kiv_grow, .flags = KIV_ITEM_HIT});
    kiv_kit_cursor(ctx, canvas, false, in.hovered, KIV_CURSOR_ARROW);
    auto* d = kiv_frame_record<kiv_signature_pad_draw_data>(ctx);
    kiv_item_attach_draw(ctx, canvas_index, kiv_signature_pad_draw, d, false);

    if (st->point_count > 0 && pad_clear_button(ctx, label)) {
        st->point_count = 0;
        st->stroke_count = 0;
        changed = true;
    }
    kiv_item_parent_pop(ctx);

    // Filled after the button, so a pad cleared this frame draws empty.
    d->points = st->points;
    d->widths = st->widths;
    d->stroke_starts = st->stroke_starts;
    d->stroke_count = st->stroke_count;
    d->point_count = st->point_count;
    d->ink = kiv_widget_color(ctx, o.ink, kiv_palette_get(ctx, KIV_PAL_FOREGROUND));
    d->line = kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);
    d->muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    d->placeholder = kiv_arena_strdup(ctx, o.placeholder ? o.placeholder : "Sign here");
    d->empty = st->point_count == 0;
    d->reference_width = st->reference_width;

    kiv_kit_set_last(ctx, id, index);
    return changed ? 1 : 0;
}

int32_t kiv_signature_pad_strokes(kiv_ctx* ctx, const char* label, const float** points, const int32_t** boundaries,
                                  int32_t* boundary_count) {
    if (points) *points = nullptr;
    if (boundaries) *boundaries = nullptr;
    if (boundary_count) *boundary_count = 0;
    if (!ctx) return 0;
    const kiv_signature_pad_state* st = pad_state(ctx, kiv_id_hash(ctx, label));
    int32_t n = st->stroke_count < kBoundaryMax - 1 ? st->stroke_count : kBoundaryMax - 1;
    if (n > 0) memcpy(g_boundaries, st->stroke_starts, (size_t)n * sizeof(int32_t));
    if (st->point_count > 0) g_boundaries[n++] = st->point_count;
    if (points) *points = st->point_count > 0 ? st->points : nullptr;
    if (boundaries) *boundaries = g_boundaries;
    if (boundary_count) *boundary_count = n;
    return st->point_count;
}

kiv_signature_pad_state* kiv_signature_pad_clear(kiv_ctx* ctx, const char* label) {
    if (!ctx) return nullptr;
    kiv_signature_pad_state* st = pad_state(ctx, kiv_id_hash(ctx, label));
    st->point_count = 0;
    st->stroke_count = 0;
    return st;
}

void kiv_signature_pad_free(kiv_ctx* ctx, void* state) {
    auto* st = (kiv_signature_pad_state*)state;
    if (!ctx || !st) return;
    kiv_mem_free(ctx, st->points);
    kiv_mem_free(ctx, st->widths);
    kiv_mem_free(ctx, st->stroke_starts);
    st->points = st->widths = nullptr;
    st->stroke_starts = nullptr;
    // A block that is used again after this must grow its arrays afresh.
    st->point_count = st->point_capacity = 0;
    st->stroke_count = st->stroke_capacity = 0;
}

void kiv_signature_pad_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const auto* d = (const kiv_signature_pad_draw_data*)data;
    if (!d) return;
    const kiv_rect r = {item->x, item->y, item->w, item->h};
    const float line_y = r.y + kBaseline * r.h;
    draw_signing_mark(ctx, d, r, line_y);
    kiv_draw_push_clip(ctx, r);
    draw_strokes(ctx, d, r, line_y);
    kiv_draw_pop_clip(ctx);
}

} // extern "C"
