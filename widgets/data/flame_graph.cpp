// The flame graph's widget call: the data's extent, the wheel, drags, clicks and keys
// on the visible window and the selection, the zoom animation, and the frame's bars
// (sub-pixel spans merged into slivers) handed to the draw callback with the tooltip
// of the hovered span.
#include "internal.h"
#include "widgets/time_axis/span_rows.h"

#include <float.h>
#include <math.h>

namespace {

constexpr float kFlamePlotInset = 8.0f;   // px between the item's sides and the plot
// The plot starts 29 px below the item's top, and of the 33 px that are not rows the other 4 px
// lie below it.
constexpr float kFlamePlotTop = 29.0f;    // 24 px ruler, its 1 px line, a 4 px gap
constexpr float kFlameChrome = 33.0f;     // height of everything but the rows
constexpr float kFlameRowHeight = 20.0f;
constexpr float kFlameMaxHeight = 360.0f; // of the height worked out from the depths
// With rows of 20 px an empty or shallow graph is 3 * 20 + 33 = 93 px high, unless the caller
// gives a height.
constexpr int32_t kFlameMinRows = 3;
constexpr int32_t kFlameMaxDepths = 100000;
constexpr double kFlameMinSpan = 1e-8;
constexpr float kFlameFirstPlotWidth = 600.0f, kFlameFirstPlotHeight = 200.0f;
constexpr double kFlameWheelZoom = 1.12;
constexpr double kFlameWheelPan = 40.0; // px a notch
constexpr float kFlameWheelRows = 3.0f;
constexpr float kFlameRulerSlack = 4.0f; // presses this far above the plot still count as rows
// The square of 3 px, compared with dx * dx + dy * dy so that no root is needed.
constexpr float kFlameDragStart = 9.0f;  // squared px
constexpr double kFlameKeyPan = 0.1;
// The two factors are reciprocals (0.8 * 1.25 = 1), so one key undoes the other unless a limit on
// the width steps in.
constexpr double kFlameKeyZoomIn = 0.8, kFlameKeyZoomOut = 1.25;
constexpr float kFlameAnimPeriod = 0.32f;
constexpr double kFlameZoomPad = 0.05, kFlameZoomWidth = 1.1;
constexpr float kFlameSliverDark = 0.32f, kFlameSliverLight = 0.26f;

// The time range and row count of the data. While empty is true the other fields stay 0 and must
// not be used as a range.
struct flame_extent {
    bool empty;
    double min, max;
    int32_t depth_count;
};

// The first span past depth d in [lo, hi); at least lo + 1, so walks over an unsorted
// array still move on.
int32_t flame_depth_end(const kiv_flame_span* spans, int32_t lo, int32_t hi, int32_t d) {
    // For the deepest possible depth d + 1 would overflow, and nothing can lie past it, so the end
    // is hi.
    const int32_t end = d == INT32_MAX ? hi : kiv_flame_depth_lower(spans, lo, hi, d + 1);
    return end > lo ? end : lo + 1;
}

// Jumps from depth to depth instead of reading each span, taking the first start and the last end
// of each. This relies on spans sorted by depth and then by time, with the last span of a depth
// also ending last.
flame_extent flame_measure(const kiv_flame_span* spans, int32_t count, double min_span) {
    flame_extent e = {true, 0.0, 0.0, 0};
    if (!spans || count <= 0) return e;
    // Skips spans of negative depth; the check that follows also turns away an unsorted array that
    // lands on one.
    int32_t i = kiv_flame_depth_lower(spans, 0, count, 0);
    if (i >= count || spans[i].depth < 0) return e;
    double lo = INFINITY, hi = -INFINITY;
    int32_t last = 0;
    while (i < count) {
        const int32_t d = spans[i].depth;
        const int32_t end = flame_depth_end(spans, i, count, d);
        const double a = spans[i].start, b = spans[end - 1].end;
        // One infinite or NaN end makes the whole graph count as empty, because e still holds its
        // initial values here.
        if (!isfinite(a) || !isfinite(b)) return e;
        if (a < lo) lo = a;
        if (b > hi) hi = b;
        if (d > last) last = d;
        i = end;
    }
    if (!(hi >= lo)) return e;
    // Widens a range that is too narrow about its centre, so later divisions by the width are
    // sound. A lone instant at 5 with a minimum of 0.2 becomes 4.9 to 5.1.
    if (hi - lo < min_span) {
        const double centre = lo + (hi - lo) * 0.5;
        lo = centre - min_span * 0.5;
        hi = centre + min_span * 0.5;
        if (!(hi > lo)) hi = nextafter(lo, INFINITY); // times too large for min_span to show
    }
    e.empty = false;
    e.min = lo;
    e.max = hi;
    // Depths are rows by number, so spans at depths 0 and 5 alone give 6 rows. Testing the cap
    // first also keeps last + 1 from overflowing.
    e.depth_count = last >= kFlameMaxDepths ? kFlameMaxDepths : last + 1;
    return e;
}

// NaN, infinite, reversed and zero-width windows fail. A view of 0 to 0 is one of them, and the
// graph then opens on the whole extent.
bool flame_window_valid(double start, double end) { return isfinite(start) && isfinite(end) && start < end; }

// Everything one call works with.
struct flame_call {
    // The view and the selection point either at the caller's variables or at the copies in st, so
    // the helpers edit them in place without knowing which.
    kiv_flame_graph_state* st;
    const kiv_flame_span* spans;
    int32_t count;
    kiv_flame_view* view;
    int32_t* selected;
    flame_extent ext;
    double min_span;
    float row_h;
    // Plot position and size as they were laid out last time, which is what the pointer is
    // compared with.
    float plot_x, plot_top, plot_w, plot_h;
    // Set by the wheel, a drag or a key that moves the window or the selection; it stops a running
    // zoom animation.
    bool user_change;
    kiv_flame_graph_result result;
};

double flame_extent_width(const flame_call& c) { return c.ext.max - c.ext.min; }

// The minimum is applied last, so it wins should the two limits ever cross.
double flame_clamp_width(const flame_call& c, double w) {
    if (w > flame_extent_width(c)) w = flame_extent_width(c);
    if (w < c.min_span) w = c.min_span;
    return w;
}

// The window of that width kept inside the extent.
void flame_place(flame_call& c, double start, double width) {
    width = flame_clamp_width(c, width);
    // With an extent of 0 to 100, a window of width 40 starting at 90 is moved back to 60 to 100.
    // It keeps its width rather than being cut off at the edge.
    if (start < c.ext.min) start = c.ext.min;
    if (start + width > c.ext.max) start = c.ext.max - width;
    c.view->start = start;
    c.view->end = start + width;
}

// Pans and zooms may push the window past the data; this brings it back afterwards. A width that
// is not positive, NaN included, becomes the whole extent.
void flame_clamp_window(flame_call& c) {
    const double w = c.view->end - c.view->start;
    flame_place(c, c.view->start, w > 0.0 ? w : flame_extent_width(c));
}

float flame_content(const flame_call& c) { return (float)c.ext.depth_count * c.row_h; }

// The limit is 0 when the rows fit. For 20 rows of 20 px in a plot of 327 px it is 400 - 327 = 73.
void flame_clamp_scroll(flame_call& c) {
    const float top = fmaxf(0.0f, flame_content(c) - c.plot_h);
    c.view->scroll = kiv_clampf(kiv_non_negative(c.view->scroll), 0.0f, top);
}

// Only records the move; flame_step_animation changes the window. It starts from the window as it
// stands, so a new target given in mid-zoom continues without a jump.
void flame_animate_to(flame_call& c, double start, double end) {
    kiv_time_view_anim& a = c.st->anim;
    a.spring = kiv_spring{0.0f, 0.0f};
    a.animating = 1;
    a.from_start = c.view->start;
    a.from_end = c.view->end;
    a.to_start = start;
    a.to_end = end;
}

void flame_animate_to_extent(flame_call& c) { flame_animate_to(c, c.ext.min, c.ext.max); }

// Leaves 5% of the span's length free on both sides: 100 to 200 gives a window of 95 to 205. At an
// edge of the extent the window is shifted inwards, so the margin there shrinks.
void flame_animate_to_span(flame_call& c, int32_t i) {
    const kiv_flame_span& s = c.spans[i];
    // A span of zero length is treated as min_span long, so there is a width to zoom to.
    const double w = fmax(s.end - s.start, c.min_span);
    double width = kFlameZoomWidth * w;
    if (!(width > 0.0)) width = flame_extent_width(c);
    width = flame_clamp_width(c, width);
    double start = fmax(c.ext.min, s.start - kFlameZoomPad * w);
    if (start + width > c.ext.max) start = c.ext.max - width;
    flame_animate_to(c, start, start + width);
    c.result.zoomed = i;
}

// Keeps the time at fraction anchor of the window in place. Zooming 0 to 100 to a width of 50
// about 0.25 gives 12.5 to 62.5, and time 25 is still a quarter of the way in. The result is not
// held to the extent here.
void flame_zoom_about(flame_call& c, double width, double anchor) {
    const double s = c.view->end - c.view->start;
    double start = c.view->start + anchor * (s - width);
    double end = start + width;
    // At large times a small width can vanish in rounding, leaving end equal to start. The window
    // then becomes one representable step wide, so that it stays valid.
    if (!(end > start)) {
        if (isfinite(nextafter(start, INFINITY))) end = nextafter(start, INFINITY);
        else start = nextafter(end, -INFINITY);
    }
    c.view->start = start;
    c.view->end = end;
}

// Moves by a fraction of the window's own width, so a pan covers the same distance on screen at
// each zoom level. The caller's later clamp stops it at the extent.
void flame_pan(flame_call& c, double fraction) {
    const double d = fraction * (c.view->end - c.view->start);
    c.view->start += d;
    c.view->end += d;
}

// Ctrl with a vertical wheel zooms; Shift or a mostly sideways wheel pans; over the rows the wheel
// scrolls if they overflow the plot; otherwise it zooms. The order of the tests decides when
// several apply.
void flame_wheel(kiv_ctx* ctx, flame_call& c, uint32_t canvas_id) {
    if (!kiv_kit_wheel_target(ctx, canvas_id) || ctx->hot_layer != ctx->layer_id) return;
    const kiv_vec2 wheel = kiv_kit_wheel(ctx);
    if (wheel.x == 0.0f && wheel.y == 0.0f) return;
    const kiv_vec2 p = kiv_input_canvas_pointer(ctx, canvas_id);
    const int32_t mods = kiv_input_mods(ctx);
    const double s = c.view->end - c.view->start;
    const bool ctrl = (mods & KIV_MOD_CTRL) != 0, shift = (mods & KIV_MOD_SHIFT) != 0;
    bool zoom = false;
    if (ctrl && wheel.y != 0.0f) {
        zoom = true;
    } else if (shift || fabsf(wheel.x) >= fabsf(wheel.y)) {
        // Shift turns a vertical wheel into a pan, so the larger of the two axes is used. One
        // notch in a plot 600 px wide moves the window by 40 / 600 of its width.
        const float delta = fabsf(wheel.x) >= fabsf(wheel.y) ? wheel.x : wheel.y;
        flame_pan(c, -(double)delta * kFlameWheelPan / (double)c.plot_w);
    } else if (p.y >= c.plot_top - kFlameRulerSlack && flame_content(c) > c.plot_h + 0.5f) {
        // Reached when the rows are more than half a pixel taller than the plot. Wheel up lowers
        // the scroll, which brings shallower rows into view.
        c.view->scroll -= wheel.y * c.row_h * kFlameWheelRows;
        flame_clamp_scroll(c);
    } else {
        zoom = true;
    }
    if (zoom) {
        // The power makes several notches in one frame equal to the same notches one by one. A
        // window of 112 becomes 100 after one notch up.
        double width = fmax(s / pow(kFlameWheelZoom, (double)wheel.y), c.min_span);
        if (width > flame_extent_width(c)) width = flame_extent_width(c);
        // A pointer in the inset beside the plot anchors the zoom at the nearer edge.
        const float a = kiv_clamp01((p.x - c.plot_x) / c.plot_w);
        flame_zoom_about(c, width, (double)a);
    }
    // The wheel is consumed and counts as a user change even when a limit left the window where it
    // was.
    kiv_kit_wheel_consume(ctx, true, true);
    c.user_change = true;
}

kiv_flame_layout flame_layout_of(const flame_call& c) {
    return kiv_flame_layout{c.spans, c.count, c.ext.depth_count, c.plot_x, c.plot_w, c.plot_top, c.row_h};
}

void flame_select(flame_call& c, int32_t i) { *c.selected = i; }

// st->press is 0 when idle, 1 after a press that may still be a click, and 2 while dragging.
// Selecting and zooming wait for the release, so a drag that begins on a span does not select it.
void flame_mouse(kiv_ctx* ctx, flame_call& c, const kiv_interaction& in, uint32_t id) {
    kiv_flame_graph_state* st = c.st;
    const kiv_vec2 p = kiv_input_pointer(ctx);
    if (st->press == 0 && in.hovered && kiv_input_button_pressed(ctx, 0)) {
        st->press = 1;
        st->press_x = st->last_x = p.x;
        st->press_y = st->last_y = p.y;
        const kiv_flame_layout layout = flame_layout_of(c);
        // The span is looked up at the press and kept, so small movement before the release cannot
        // change which one is clicked.
        st->press_span = kiv_flame_hit(&layout, c.view, p.x, p.y);
        st->press_double = in.double_clicked;
    }
    if (st->press == 0) return;
    const bool down = kiv_input_button_down(ctx, 0) != 0;
    if (st->press == 1 && down) {
        const float dx = p.x - st->press_x, dy = p.y - st->press_y;
        // A movement of exactly 3 px is still a click, since 9 is not greater than 9; 4 px starts
        // a drag.
        if (dx * dx + dy * dy > kFlameDragStart) st->press = 2;
    }
    if (st->press == 2) {
        // last_x still holds the press position on the first dragged frame, so the distance
        // covered before the drag began is included. The minus sign makes the bars follow the
        // pointer.
        flame_pan(c, -(double)(p.x - st->last_x) / (double)c.plot_w);
        c.view->scroll -= p.y - st->last_y;
        st->last_x = p.x;
        st->last_y = p.y;
        kiv_kit_cursor(ctx, id, false, true, KIV_CURSOR_SIZE_ALL);
        c.user_change = true;
        // A drag returns before the click code, so its release neither selects nor zooms.
        if (!down) st->press = 0;
        return;
    }
    if (down) return;
    // A click.
    st->press = 0;
    const int32_t span = st->press_span;
    // A press on the ruler leaves the selection alone, while one on empty row space has span -1
    // and clears it.
    if (st->press_y >= c.plot_top - kFlameRulerSlack && span != *c.selected) flame_select(c, span);
    if (!st->press_double) return;
    // A double-click that hit no span zooms back out to the whole extent.
    if (span < 0) flame_animate_to_extent(c);
    else flame_animate_to_span(c, span);
}

// The span a key walk moves to from the selection, -1 none.
int32_t flame_walk(const flame_call& c, int32_t key) {
    const kiv_flame_span* spans = c.spans;
    const int32_t sel = *c.selected;
    // Without a selection each arrow key does the same: it picks a span in the topmost occupied
    // row, searching from the window's start and falling back to that row's first span.
    if (sel < 0) {
        const int32_t first = kiv_flame_depth_lower(spans, 0, c.count, 0);
        if (first >= c.count) return -1;
        const int32_t end = flame_depth_end(spans, first, c.count, spans[first].depth);
        const int32_t visible = kiv_span_end_after(spans, first, end, c.view->start);
        return visible < end ? visible : first;
    }
    const kiv_flame_span& s = spans[sel];
    switch (key) {
    case KIV_KEY_LEFT:
        // Left and Right step to the array neighbour if it has the same depth, so they cross from
        // one parent's children to the next parent's.
        return sel > 0 && spans[sel - 1].depth == s.depth ? sel - 1 : -1;
    case KIV_KEY_RIGHT:
        return sel + 1 < c.count && spans[sel + 1].depth == s.depth ? sel + 1 : -1;
    case KIV_KEY_UP:
        return kiv_flame_parent(spans, c.count, sel);
    default: {
        if (s.depth == INT32_MAX) return -1;
        const int32_t lo = kiv_flame_depth_lower(spans, 0, c.count, s.depth + 1);
        // When no deeper span exists, lo is c.count and the end comes back as c.count + 1; the
        // next line cuts it to the array's size.
        const int32_t hi = flame_depth_end(spans, lo, c.count, s.depth + 1);
        const int32_t child = kiv_span_end_after(spans, lo, hi < c.count ? hi : c.count, s.start);
        if (child >= c.count || spans[child].depth != s.depth + 1) return -1;
        // The candidate counts as a child only if it starts inside the selected span. A span of
        // zero length therefore has none.
        return spans[child].start >= s.start && spans[child].start < s.end ? child : -1;
    }
    }
}

// Brings a span the keys moved to into the window and its row into sight.
void flame_reveal(flame_call& c, int32_t i) {
    const kiv_flame_span& s = c.spans[i];
    // A span that is partly in view leaves the window alone. Otherwise the window keeps its width
    // and is centred: 0 to 10 with a span at 30 to 34 becomes 27 to 37, extent permitting.
    if (c.view->start > s.end || c.view->end < s.start) {
        const double w = flame_clamp_width(c, c.view->end - c.view->start);
        const double centre = s.start + (s.end - s.start) * 0.5;
        flame_place(c, centre - w * 0.5, w);
    }
    // Scrolls by the least amount that shows the row. Row 10 at 20 px ends at 220, so a plot 100
    // px high scrolled to 0 moves to 120.
    const float top = (float)s.depth * c.row_h;
    if (c.view->scroll > top) c.view->scroll = top;
    if (c.view->scroll + c.plot_h < top + c.row_h) c.view->scroll = top + c.row_h - c.plot_h;
    flame_clamp_scroll(c);
}

void flame_keys(kiv_ctx* ctx, flame_call& c, uint32_t id) {
    if (!kiv_kit_has_focus(ctx, id) || kiv_kit_text_field_focused(ctx) || kiv_kit_popup_above(ctx)) return;
    const bool shift = (kiv_input_mods(ctx) & KIV_MOD_SHIFT) != 0;
    const int32_t arrows[4] = {KIV_KEY_LEFT, KIV_KEY_RIGHT, KIV_KEY_UP, KIV_KEY_DOWN};
    for (int32_t key : arrows) {
        // Presses are handled one at a time, each from the selection the last one left, so two
        // presses of Right in one frame move two spans. Across different keys the order is that of
        // the array.
        for (int32_t n = kiv_kit_key_take(ctx, key); n > 0; n--) {
            if (shift && (key == KIV_KEY_LEFT || key == KIV_KEY_RIGHT)) {
                flame_pan(c, key == KIV_KEY_LEFT ? -kFlameKeyPan : kFlameKeyPan);
                c.user_change = true;
                continue;
            }
            const int32_t next = flame_walk(c, key);
            if (next < 0) continue;
            flame_select(c, next);
            flame_reveal(c, next);
            c.user_change = true;
        }
    }
    const double factors[2] = {kFlameKeyZoomIn, kFlameKeyZoomOut};
    const int32_t zoom_keys[2] = {KIV_KEY_EQUAL, KIV_KEY_MINUS};
    for (int32_t k = 0; k < 2; k++) {
        for (int32_t n = kiv_kit_key_take(ctx, zoom_keys[k]); n > 0; n--) {
            // The width is limited before zooming, so at either limit the centre stays put instead
            // of drifting.
            const double w = flame_clamp_width(c, (c.view->end - c.view->start) * factors[k]);
            flame_zoom_about(c, w, 0.5);
            c.user_change = true;
        }
    }
    // Both keys are taken even when nothing is selected, in which case they have no effect.
    const int32_t enter = kiv_kit_key_take(ctx, KIV_KEY_ENTER) + kiv_kit_key_take(ctx, KIV_KEY_SPACE);
    if (enter > 0 && *c.selected >= 0) flame_animate_to_span(c, *c.selected);
    const bool ctrl = (kiv_input_mods(ctx) & KIV_MOD_CTRL) != 0;
    // F is left untaken while Ctrl is held, so Ctrl+F stays available elsewhere.
    const int32_t home = kiv_kit_key_take(ctx, KIV_KEY_HOME) + (ctrl ? 0 : kiv_kit_key_take(ctx, KIV_KEY_F));
    if (home > 0) flame_animate_to_extent(c);
    if (kiv_kit_key_take(ctx, KIV_KEY_ESCAPE) > 0) {
        // Zooming and clamping leave rounding errors, so the ends are compared with a slack that
        // grows with the extent, 1e-7 for one of 100. Escape first zooms out; once the whole
        // extent is shown and at rest, it clears the selection.
        const double tolerance = flame_extent_width(c) * 1e-9 + 1e-15;
        const bool whole =
            fabs(c.view->start - c.ext.min) <= tolerance && fabs(c.view->end - c.ext.max) <= tolerance;
        if (whole && !c.st->anim.animating) flame_select(c, -1);
        else flame_animate_to_extent(c);
    }
}

void flame_step_animation(kiv_ctx* ctx, flame_call& c) {
    kiv_time_view_anim& a = c.st->anim;
    // Direct input wins over the animation, even over one started earlier in the same frame.
    if (c.user_change) a.animating = 0;
    if (!a.animating) return;
    const float p = kiv_anim_spring_unit(ctx, &a.spring, kFlameAnimPeriod, 0.0f);
    // The animation ends when the spring has arrived and stopped. The exact targets are then
    // written, so no interpolation error remains in the window.
    if (p >= 1.0f && a.spring.velocity == 0.0f) {
        c.view->start = a.to_start;
        c.view->end = a.to_end;
        a.animating = 0;
        return;
    }
    kiv_time_view_lerp(&a, (double)p, &c.view->start, &c.view->end);
}

// Disabled: the window only stays inside the extent, and an animation that would
// leave it stops.
void flame_disabled_clamp(flame_call& c) {
    const double start = c.view->start, end = c.view->end;
    flame_clamp_window(c);
    const kiv_time_view_anim& a = c.st->anim;
    const bool outside = a.from_start < c.ext.min || a.from_end > c.ext.max || a.to_start < c.ext.min ||
                         a.to_end > c.ext.max;
    // An animation that is still valid is kept but not advanced, so it can go on once the graph is
    // enabled again.
    if (start != c.view->start || end != c.view->end || outside) c.st->anim.animating = 0;
}

// Worked out once a frame and shared by the bars. A missing or empty palette is stored as null
// with a count of 0, so the two agree.
struct flame_style {
    const uint32_t* colors;
    uint32_t color_count;
    kiv_color sliver;
};

void flame_style_span(kiv_ctx* ctx, const flame_call& c, const flame_style& style, kiv_span_bar* b, int32_t i,
                      double px) {
    const kiv_flame_span& s = c.spans[i];
    const bool hovered = i == c.result.hovered;
    b->start = s.start;
    b->end = s.end;
    b->row = s.depth;
    b->kind = hovered ? 1 : 0;
    kiv_span_style(ctx, b, style.colors, style.color_count, s.name, s.color, hovered ? 1 : 0, px);
}

// One row's bars from the first span that reaches into the window; spans narrower
// than a pixel are merged into slivers.
void flame_row_bars(kiv_ctx* ctx, const flame_call& c, const flame_style& style, kiv_flame_graph_data* d,
                    int32_t row, double p) {
    const kiv_flame_span* spans = c.spans;
    const int32_t lo = kiv_flame_depth_lower(spans, 0, c.count, row);
    // The search stops at a deeper span when this depth has none, and the row is then left empty.
    if (lo >= c.count || spans[lo].depth != row) return;
    const int32_t hi = flame_depth_end(spans, lo, c.count, row);
    kiv_span_row_bars(
        spans, lo, hi, c.view->start, c.view->end, p,
        [&](int32_t i, double px) {
            kiv_span_bar* b = kiv_span_bar_push(ctx, &d->bars, &d->bar_count, &d->bar_capacity);
            if (b) flame_style_span(ctx, c, style, b, i, px);
            return b != nullptr;
        },
        [&](double left, double right) {
            return kiv_span_bar_push_run(ctx, &d->bars, &d->bar_count, &d->bar_capacity, left, right, row,
                                         style.sliver);
        });
}

void flame_bars(kiv_ctx* ctx, const flame_call& c, const kiv_flame_graph_options& o, kiv_flame_graph_data* d) {
    const double w = c.view->end - c.view->start;
    if (!(w > 0.0)) return;
    // Pixels per unit of time: a window of 50 in a plot of 600 px gives 12, so a span shorter than
    // 1/12 is under a pixel.
    const double p = (double)c.plot_w / w;
    const flame_style style = {
        o.colors && o.color_count > 0 ? o.colors : nullptr,
        o.colors && o.color_count > 0 ? (uint32_t)o.color_count : 0u,
        kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                      kiv_theme_dark(ctx) ? kFlameSliverDark : kFlameSliverLight),
    };
    // A scroll left unclamped (the first frame, a disabled graph) still names rows
    // within the depths.
    const double top = floor((double)c.view->scroll / c.row_h);
    // Limits are applied before the cast, as converting an out-of-range double to int32_t is
    // undefined. A scroll of 45 with 20 px rows and a 100 px plot gives rows 2 to 7, both partly
    // visible rows included.
    const int32_t first = (int32_t)fmin(fmax(0.0, top), (double)c.ext.depth_count);
    const double bottom = floor(((double)c.view->scroll + c.plot_h) / c.row_h);
    const int32_t last = (int32_t)fmax(-1.0, fmin(bottom, (double)(c.ext.depth_count - 1)));
    for (int32_t row = first; row <= last; row++) flame_row_bars(ctx, c, style, d, row, p);

    // The selected span also gets a bar of its own, so it can still be shown when its row merged
    // it into a sliver.
    const int32_t sel = *c.selected;
    if (sel < 0) return;
    const kiv_flame_span& s = c.spans[sel];
    if (s.depth < first || s.depth > last || !(s.end >= c.view->start && s.start <= c.view->end)) return;
    flame_style_span(ctx, c, style, &d->selected, sel, (s.end - s.start) * p);
    d->has_selected = 1;
}

// Needs a hovered span, since it indexes the array with c.result.hovered, and an item already
// pushed to act as the parent.
void flame_tooltip(kiv_ctx* ctx, const flame_call& c, uint32_t id, int32_t item, kiv_rect last) {
    const int32_t i = c.result.hovered;
    const kiv_flame_span& s = c.spans[i];
    const bool pushed = kiv_kit_parent_depth(ctx) < 256;
    if (pushed) kiv_item_parent_push(ctx, item);
    // Mixing in the span's index gives each span its own anchor, so moving to a neighbour is a
    // different tooltip target.
    const uint32_t anchor = kiv_id_mix_u32(id ^ kiv_salt_flame_graph_span_basis, (uint32_t)i);
    const kiv_vec2 p = kiv_input_pointer(ctx);
    // Places a 2 px wide anchor at the pointer, on the span's row, in coordinates relative to the
    // item. Row 3 of 20 px without scroll lies 3 * 20 + 29 = 89 px down.
    kiv_item_push_overlay(ctx, anchor, p.x - last.x - 1.0f,
                          (float)s.depth * c.row_h + c.plot_top - c.view->scroll - last.y, 2.0f, c.row_h - 1.0f);
    const char* name = s.name && *s.name ? s.name : "Unnamed span";
    const char* duration = kiv_duration_format(ctx, s.end - s.start);
    const int32_t parent = kiv_flame_parent(c.spans, c.count, i);
    double share;
    int32_t decimals;
    const char* of;
    if (parent >= 0) {
        const kiv_flame_span& ps = c.spans[parent];
        const double pd = ps.end - ps.start;
        share = pd > 0.0 ? (s.end - s.start) / pd * 100.0 : 0.0;
        // Shares under 10 get one decimal: 2.5 of 100 reads 2.5%, while 40 of 100 reads 40%. A
        // parent without length gives 0.0%.
        decimals = share < 10.0 || !(pd > 0.0) ? 1 : 0;
        of = ps.name && *ps.name ? ps.name : "parent";
    } else {
        const double vw = c.view->end - c.view->start;
        share = vw > 0.0 ? (s.end - s.start) / vw * 100.0 : 0.0;
        decimals = share < 10.0 ? 1 : 0;
        of = "view";
    }
    kiv_tooltip_id(ctx, anchor, kiv_arena_printf(ctx, "%s\n%s \xc2\xb7 %.*f%% of %s", name, duration ? duration : "",
                                                 decimals, share, of));
    if (pushed) kiv_item_parent_pop(ctx);
}

} // namespace

extern "C" {

// Input is applied before the bars are built, so the frame shows its result at once. It is tested
// against the rectangle from an earlier layout, so until one exists the graph is drawn with
// assumed sizes and takes no input.
kiv_flame_graph_result kiv_flame_graph(kiv_ctx* ctx, const char* label, const kiv_flame_span* spans, int32_t count,
                                       kiv_flame_view* view, int32_t* selected,
                                       const kiv_flame_graph_options* options) {
    kiv_flame_graph_result result = {0, 0, -1, -1};
    if (!ctx) return result;
    const kiv_flame_graph_options o = kiv_kit_options(options);
    if (!spans || count < 0) count = 0;
    const uint32_t id = kiv_id_hash(ctx, label ? label : "flame");
    kiv_flame_graph_state* st = kiv_kit_state_of<kiv_flame_graph_state>(ctx, id ^ kiv_salt_flame_graph_state);
    if (!st->initialised) {
        st->initialised = 1;
        // -1 means none; the value 0 would name the first span.
        st->selected = -1;
        st->press_span = -1;
    }

    flame_call c = {};
    c.st = st;
    c.spans = spans;
    c.count = count;
    c.view = view ? view : &st->view;
    c.selected = selected ? selected : &st->selected;
    c.result = result;
    // Copied before any repair, so a selection reset for being out of range or a window fitted to
    // the data is reported as a change too.
    const kiv_flame_view entry_view = *c.view;
    const int32_t entry_selected = *c.selected;
    if (*c.selected < -1 || *c.selected >= count) *c.selected = -1;
    c.min_span = o.min_span > 0.0 && isfinite(o.min_span) ? o.min_span : kFlameMinSpan;
    c.row_h = o.row_height > 0.0f ? o.row_height : kFlameRowHeight;
    c.ext = flame_measure(spans, count, c.min_span);

    const bool known = kiv_state_rect_valid(ctx, id) != 0;
    const kiv_rect last = kiv_state_rect(ctx, id);
    c.plot_x = known ? last.x + kFlamePlotInset : kFlamePlotInset;
    c.plot_top = known ? last.y + kFlamePlotTop : kFlamePlotTop;
    c.plot_w = known ? fmaxf(1.0f, last.w - 2.0f * kFlamePlotInset) : kFlameFirstPlotWidth;
    c.plot_h = known ? fmaxf(1.0f, last.h - kFlameChrome) : kFlameFirstPlotHeight;

    kiv_interaction in;
    const bool disabled = kiv_kit_interact(&in, ctx, id, false, KIV_INTERACT_FOCUSABLE | KIV_INTERACT_RELEASE_ONLY);
    if (c.ext.empty) {
        // Without data the selection is dropped, but the view is left as it was.
        st->anim.animating = 0;
        st->press = 0;
        *c.selected = -1;
    } else {
        if (!flame_window_valid(c.view->start, c.view->end)) {
            c.view->start = c.ext.min;
            c.view->end = c.ext.max;
            st->anim.animating = 0;
        }
        if (known && disabled) {
            st->press = 0;
            flame_disabled_clamp(c);
        } else if (known) {
            // The order matters: direct input comes first so that it can cancel the animation, and
            // the clamps come last so that they correct whatever any of these steps did.
            flame_wheel(ctx, c, id ^ kiv_salt_flame_graph_canvas);
            flame_mouse(ctx, c, in, id);
            flame_keys(ctx, c, id);
            flame_step_animation(ctx, c);
            // A running animation moves between recorded ends and is not clamped on the way; the
            // clamp resumes in the frame it finishes.
            if (!st->anim.animating) flame_clamp_window(c);
            flame_clamp_scroll(c);
            if (in.hovered && st->press != 2) {
                const kiv_vec2 p = kiv_input_pointer(ctx);
                if (p.x >= last.x && p.x < last.x + last.w && p.y >= last.y && p.y < last.y + last.h) {
                    const kiv_flame_layout layout = flame_layout_of(c);
                    // Tested against the window as already moved, so the highlighted span is the
                    // one drawn under the pointer.
                    c.result.hovered = kiv_flame_hit(&layout, c.view, p.x, p.y);
                }
            }
        }
    }

    const int32_t item = kiv_item_push(ctx, id);
    const float rows = (float)(c.ext.depth_count > kFlameMinRows ? c.ext.depth_count : kFlameMinRows);
    // A height from the caller is used as given. Otherwise 10 rows of 20 px give 233 px, and 20
    // rows would give 433 and are held to 360, leaving the rest to scrolling.
    const float height = o.height > 0.0f ? o.height : fminf(kFlameMaxHeight, rows * c.row_h + kFlameChrome);
    const float radius = kiv_kit_metrics(ctx).radius_panel;
    kiv_kit_box_apply(ctx, item,
                      {.width = o.width.mode == 0 && o.width.value == 0.0f ? kiv_grow : o.width,
                       .height = kiv_fixed(height),
                       .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                       .border = 1.0f,
                       .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                       .radius = radius,
                       .flags = KIV_ITEM_HIT});

    kiv_flame_graph_data* d = kiv_frame_record<kiv_flame_graph_data>(ctx);
    memset(d, 0, sizeof *d);
    d->state = st;
    d->canvas_id = disabled ? 0u : id ^ kiv_salt_flame_graph_canvas;
    d->view_start = c.view->start;
    d->view_end = c.view->end;
    d->origin = c.ext.min;
    d->row_height = c.row_h;
    d->scroll = c.view->scroll;
    d->content_height = flame_content(c);
    d->empty = c.ext.empty ? 1 : 0;
    if (kiv_kit_animations_on(ctx) && kiv_ctx_frame_number(ctx) > 1) {
        d->focus_fade = kiv_kit_fade(ctx, &st->focus_fade, in.focus_visible != 0);
    } else {
        // On the first frame or with animations off, the focus ring jumps to its final state. The
        // stored fade follows, so a later animation starts from the right value.
        st->focus_fade = in.focus_visible ? 1.0f : 0.0f;
        d->focus_fade = st->focus_fade;
    }
    // Must follow the hover test above, as the bars take their hovered look from c.result.
    if (!c.ext.empty) flame_bars(ctx, c, o, d);
    kiv_item_attach_draw(ctx, item, kiv_flame_graph_draw, d, false);

    // The tooltip stays away while a button is down or an item is active, so it does not cover a
    // drag.
    if (c.result.hovered >= 0 && kiv_kit_active(ctx) == 0 && !kiv_input_button_down(ctx, 0))
        flame_tooltip(ctx, c, id, item, last);
    kiv_kit_set_last(ctx, id, item);

    c.result.selection_changed = *c.selected != entry_selected ? 1 : 0;
    // Compared exactly, so steps of the animation and corrections by the clamps count as changes
    // as well as user input.
    c.result.view_changed = c.view->start != entry_view.start || c.view->end != entry_view.end ||
                                    c.view->scroll != entry_view.scroll
                                ? 1
                                : 0;
    return c.result;
}

} // extern "C"
