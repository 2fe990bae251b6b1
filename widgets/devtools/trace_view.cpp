// The trace view's widget call: the lanes and the geometry of the last frame, the
// wheel, drags, label clicks and keys on the window, the scroll, the range and the
// selection, the zoom animation, and the frame's draw record (bars of the visible rows
// with sub-pixel spans merged, labels, markers, links) with the hovered span's tooltip.
#include "internal.h"
#include "widgets/time_axis/span_rows.h"
#include "widgets/overlays/kiv_overlays.h"

#include <math.h>

// The Windows targets and 64-bit builds align the record's doubles to 8 bytes; 32-bit
// Linux aligns them to 4 and packs it into 36.
#if defined(_WIN32) || UINTPTR_MAX > 0xFFFFFFFFu
static_assert(sizeof(kiv_trace_viewport) == 40, "a trace viewport is 40 bytes");
#endif

namespace {

constexpr float kTraceRowHeight = 20.0f;
constexpr float kTraceHeader = 24.0f, kTraceMarkerHeader = 42.0f;
constexpr float kTraceLabelWidth = 150.0f, kTraceNarrowLabelWidth = 96.0f;
constexpr float kTraceNarrowBelow = 560.0f;  // px of widget width
constexpr float kTraceTimeInset = 8.0f;      // px between the divider and the time area, on each side
constexpr float kTraceRowsInset = 4.0f;      // px between the header's line and row 0, and below the rows
constexpr float kTraceFirstTimeWidth = 600.0f, kTraceFirstRowsHeight = 200.0f;
constexpr float kTraceMaxAutoHeight = 320.0f;
constexpr int32_t kTraceMinAutoRows = 4;
// Equals the header, 2 px and the two row insets, the same sum trace_geometry takes off the
// widget's height: 24 + 2 + 8 = 34, or 42 + 2 + 8 = 52 with markers. A change to a header or inset
// has to be carried into these.
constexpr float kTraceChrome = 34.0f, kTraceMarkerChrome = 52.0f; // everything but the rows
constexpr double kTraceWheelZoom = 1.12;
constexpr double kTraceWheelPan = 40.0; // px a notch
constexpr float kTraceWheelRows = 3.0f;
constexpr double kTraceMinWindow = 1e-9; // of the extent
constexpr float kTraceRulerSlack = 4.0f; // presses this far above the rows still count
// Compared with a squared distance, so a press becomes a pan once it is more than 3 px from where
// it began.
constexpr float kTraceDragStart = 9.0f;  // squared px
constexpr double kTraceKeyZoomIn = 0.8, kTraceKeyZoomOut = 1.25;
constexpr float kTraceAnimPeriod = 0.32f;
constexpr double kTraceZoomPad = 0.05, kTraceZoomEnd = 1.05; // of the span's length
constexpr float kTraceSliverDark = 0.32f, kTraceSliverLight = 0.26f;
constexpr float kTraceLinkReach = 8.0f;   // px beyond the time area a link may run and be hovered
constexpr float kTraceLinkWidth = 1.25f;
constexpr float kTraceLinkHover = 25.0f;  // squared px
constexpr int32_t kTraceParentLimit = 256;

// Everything one call works with.
struct trace_call {
    kiv_trace_view_state* st;
    kiv_trace_track_info* tracks;
    kiv_trace_layout layout;
    kiv_trace_viewport* view;
    int32_t* selected;
    kiv_trace_view_options o;
    // On the first frame x and y stay 0 and only the sizes are filled in.
    float x, y, w, h; // last frame's rectangle, or the first frame's stand-in
    float header;
    bool known;       // a rectangle was recorded
    // Stops a running zoom animation and makes the lanes be laid out again. It is not what the
    // caller sees: view_changed comes from comparing the viewport with its entry copy.
    bool changed;     // the wheel, a drag, a collapse or a key moved the view
    kiv_trace_view_result result;
};

double trace_extent_length(const trace_call& c) { return c.layout.extent_end - c.layout.extent_start; }
double trace_min_window(const trace_call& c) { return trace_extent_length(c) * kTraceMinWindow; }

bool trace_window_valid(double start, double end) { return isfinite(start) && isfinite(end) && start < end; }

// The time under an x of the time area.
double trace_time_at(const trace_call& c, float x) {
    // Not clamped, so an x outside the time area gives a time outside the window. With a window of
    // 0 to 100 over 600 px, 300 px right of time_left is time 50.
    const double len = c.view->end - c.view->start;
    return (double)(x - c.layout.time_left) / c.layout.time_width * len + c.view->start;
}

// Whether a span lies on a lane: the lanes and the lookups index by its track.
bool trace_on_lane(const trace_call& c, const kiv_trace_span& s) {
    // Cleaning trims bad spans from the end of the array only, so one in the middle can still name
    // a track that does not exist. This test has to come before any use of s.track as an index.
    return c.layout.lanes && s.track >= 0 && s.track < c.layout.track_count && s.depth >= 0;
}

// The row a span shows on: its track's first, plus its depth unless the track is
// collapsed; false for a span on no row (no lane, or deeper than the rows go).
bool trace_span_row(const trace_call& c, const kiv_trace_span& s, int32_t* row) {
    if (!trace_on_lane(c, s)) return false;
    const kiv_trace_track& lane = c.layout.lanes[s.track];
    // In a collapsed track spans of any depth map to the first row, so a deep span still has a
    // place where links and the tooltip can meet it.
    if (c.tracks[s.track].collapsed) {
        *row = lane.first_row;
        return true;
    }
    if (s.depth >= lane.row_count) return false;
    *row = lane.first_row + s.depth;
    return true;
}

// The y of a row's middle line on the screen.
float trace_row_middle(const trace_call& c, int32_t row) {
    // The last pixel of a row is left out of the bar's height, so the middle of a 20 px row lies
    // 9.5 px below its top.
    return (float)row * c.layout.row_height + c.layout.rows_top - c.view->scroll + (c.layout.row_height - 1.0f) * 0.5f;
}

float trace_content(const trace_call& c) { return (float)c.layout.row_count * c.layout.row_height; }

// Wheel, drag and key code moves the view freely and relies on this to bring it back. The length
// is settled first, then the start, then the end, so a window pushed past the extent slides back
// without shrinking: with an extent of 0 to 100, a window of 80 to 120 becomes 60 to 100.
void trace_clamp(trace_call& c) {
    const double ext = trace_extent_length(c);
    double len = c.view->end - c.view->start;
    // Written as a negation so that a NaN length also falls back to the whole extent; the start
    // below is tested the same way.
    if (!(len > 0.0) || len > ext) len = ext;
    if (len < trace_min_window(c)) len = trace_min_window(c);
    double start = c.view->start;
    if (!(start >= c.layout.extent_start)) start = c.layout.extent_start;
    double end = start + len;
    if (end > c.layout.extent_end) {
        end = c.layout.extent_end;
        start = end - len;
    }
    // A length below the times' resolution would leave an empty window.
    if (!(end > start)) end = nextafter(start, INFINITY);
    c.view->start = start;
    c.view->end = end;
    // Zero when the rows fit. Thirty rows of 20 px in a 200 px area may scroll by at most 400.
    const float top = fmaxf(0.0f, trace_content(c) - c.layout.rows_height);
    c.view->scroll = kiv_clampf(kiv_non_negative(c.view->scroll), 0.0f, top);
}

// Starts from the window on show with the spring at rest, so a zoom begun during another one
// continues from wherever that one had got to. The target may reach outside the extent, since
// trace_clamp runs after each animation step.
void trace_animate_to(trace_call& c, double start, double end) {
    kiv_trace_view_state* st = c.st;
    st->anim = kiv_spring{0.0f, 0.0f};
    st->animating = 1;
    st->anim_from_start = c.view->start;
    st->anim_from_end = c.view->end;
    st->anim_to_start = start;
    st->anim_to_end = end;
}

void trace_animate_to_extent(trace_call& c) { trace_animate_to(c, c.layout.extent_start, c.layout.extent_end); }

void trace_animate_to_span(trace_call& c, int32_t i) {
    const kiv_trace_span& s = c.layout.spans[i];
    // A span of zero length takes the smallest window instead, so the target is not empty. A span
    // of 100 to 200 gets a window of 95 to 205.
    const double d = fmax(s.end - s.start, trace_min_window(c));
    trace_animate_to(c, s.start - kTraceZoomPad * d, s.start + kTraceZoomEnd * d);
}

void trace_step_animation(kiv_ctx* ctx, trace_call& c) {
    kiv_trace_view_state* st = c.st;
    // Direct input wins: a wheel turn, drag or key that moved the view drops the animation,
    // including one started earlier in the same frame.
    if (c.changed) st->animating = 0;
    if (!st->animating) return;
    const float p = kiv_anim_spring_unit(ctx, &st->anim, kTraceAnimPeriod, 0.0f);
    // Ends only when the spring has arrived and stopped, and then stores the exact target so that
    // no rounding from the interpolation stays in the viewport.
    if (p >= 1.0f && st->anim.velocity == 0.0f) {
        c.view->start = st->anim_to_start;
        c.view->end = st->anim_to_end;
        st->animating = 0;
        return;
    }
    const kiv_time_view_anim a = {st->anim, 1, st->anim_from_start, st->anim_from_end, st->anim_to_start,
                                  st->anim_to_end};
    // Progress above 1 is passed as 1, so a spring still moving past its goal does not carry the
    // window beyond the target.
    kiv_time_view_lerp(&a, p >= 1.0f ? 1.0 : (double)p, &c.view->start, &c.view->end);
}

// Positive px moves the content right and so the window to earlier times: 60 px over a 600 px area
// showing 100 units shifts both ends back by 10. The limits of the extent are left to trace_clamp.
void trace_pan(trace_call& c, double px) {
    const double d = px / (double)c.layout.time_width * (c.view->end - c.view->start);
    c.view->start -= d;
    c.view->end -= d;
}

// A zoom by 1.12 a notch about the pointer's x, within [extent x 1e-9, extent].
void trace_wheel_zoom(trace_call& c, double notches, float px) {
    const double old_start = c.view->start, old_end = c.view->end, len = old_end - old_start;
    // Positive notches shorten the window and negative ones lengthen it. One notch on 0 to 112
    // gives a length of 100.
    double n = len / pow(kTraceWheelZoom, notches);
    if (n > trace_extent_length(c)) n = trace_extent_length(c);
    if (n < trace_min_window(c)) n = trace_min_window(c);
    // The pointer's share of the time area, clamped so that a pointer over the labels zooms about
    // the left edge. Taking this share of the length change off the start holds the time under the
    // pointer: going from 112 to 100 with a share of 0.25 gives 3 to 103, and time 28 stays at a
    // quarter of the window.
    const double a = (double)kiv_clamp01((px - c.layout.time_left) / c.layout.time_width);
    double start = old_start + (len - n) * a;
    double end = start + n;
    // At large times a very small length can vanish when added to the start. Moving one end by a
    // single double keeps the window from being empty.
    if (start == end) {
        if (old_end > start) end = nextafter(start, old_end);
        else start = nextafter(start, -INFINITY);
    }
    c.view->start = start;
    c.view->end = end;
}

void trace_wheel(kiv_ctx* ctx, trace_call& c, uint32_t canvas_id) {
    if (!kiv_kit_wheel_target(ctx, canvas_id) || ctx->hot_layer != ctx->layer_id) return;
    const kiv_vec2 wheel = kiv_kit_wheel(ctx);
    if (wheel.x == 0.0f && wheel.y == 0.0f) return;
    const kiv_vec2 p = kiv_input_canvas_pointer(ctx, canvas_id);
    const int32_t mods = kiv_input_mods(ctx);
    const float label_edge = c.x + c.layout.label_width;
    // Over the labels the wheel scrolls even when all rows fit. Over the rows it scrolls only if
    // they overflow by more than half a pixel, and over the ruler it falls through to zooming.
    const bool rows_scroll = p.x < label_edge || (p.y >= c.layout.rows_top - kTraceRulerSlack &&
                                                  c.layout.rows_height + 0.5f < trace_content(c));
    const float dx = wheel.x, dy = wheel.y;
    // The order of the tests sets the priority: Ctrl with vertical movement zooms, Shift pans by
    // whichever axis moved more, mainly sideways movement pans, and plain vertical movement
    // scrolls or zooms depending on where the pointer is.
    if (dy != 0.0f && (mods & KIV_MOD_CTRL)) {
        trace_wheel_zoom(c, (double)dy, p.x);
    } else if (mods & KIV_MOD_SHIFT) {
        trace_pan(c, (fabsf(dx) < fabsf(dy) ? dy : dx) * kTraceWheelPan);
    } else if (dx != 0.0f && fabsf(dx) >= fabsf(dy)) {
        trace_pan(c, dx * kTraceWheelPan);
    } else if (rows_scroll) {
        // Three rows a notch, so 60 px with 20 px rows. The result may be out of range until
        // trace_clamp runs.
        c.view->scroll -= c.layout.row_height * dy * kTraceWheelRows;
    } else {
        trace_wheel_zoom(c, (double)dy, p.x);
    }
    kiv_kit_wheel_consume(ctx, true, true);
    c.changed = true;
}

void trace_select(trace_call& c, int32_t i) { *c.selected = i; }

// Sets the drag state that trace_mouse carries on: 0 is none, 1 a press that may still be a click,
// 2 a pan and 3 a range selection. A press on a label acts at once and leaves the state at 0.
void trace_press(kiv_ctx* ctx, trace_call& c, const kiv_interaction& in, kiv_vec2 p) {
    kiv_trace_view_state* st = c.st;
    st->press_x = st->last_x = p.x;
    st->press_y = st->last_y = p.y;
    // The span and lane are fixed at the press, so a click selects what was under the pointer
    // then, even if it has moved a little by the release.
    st->press_span = kiv_trace_hit_span(&c.layout, c.view, p.x, p.y, &st->press_lane);
    st->press_double = in.double_clicked;
    if (p.x >= c.x + c.layout.label_width) {
        if (kiv_input_mods(ctx) & KIV_MOD_SHIFT) {
            st->drag = 3;
            const double t = trace_time_at(c, p.x);
            // The range begins empty, so a Shift click without movement leaves start equal to end,
            // which the Escape handling counts as no range.
            c.view->range_start = c.view->range_end = t;
        } else {
            st->drag = 1;
        }
        return;
    }
    const int32_t lane = st->press_lane;
    // A track with nothing below depth 0 has no rows to hide, so its label does not toggle.
    if (lane >= 0 && c.layout.lanes[lane].max_depth > 0) {
        c.tracks[lane].collapsed = c.tracks[lane].collapsed ? 0 : 1;
        c.changed = true;
    }
}

void trace_mouse(kiv_ctx* ctx, trace_call& c, const kiv_interaction& in, uint32_t id) {
    kiv_trace_view_state* st = c.st;
    const kiv_vec2 p = kiv_input_pointer(ctx);
    // Requires drag 0, so a second press cannot restart a drag that is under way. The new press
    // then runs through the drag code below in the same frame.
    if (st->drag == 0 && in.hovered && kiv_input_button_pressed(ctx, 0) &&
        p.y >= c.layout.rows_top - kTraceRulerSlack)
        trace_press(ctx, c, in, p);
    const bool down = kiv_input_button_down(ctx, 0) != 0;
    if (st->drag == 1) {
        const float dx = p.x - st->press_x, dy = p.y - st->press_y;
        if (!down) {
            st->drag = 0;
            // A release from state 1 is a click. On empty space press_span is -1, so the click
            // clears the selection and a double click zooms out to the whole extent.
            trace_select(c, st->press_span);
            if (st->press_double) {
                if (st->press_span < 0) trace_animate_to_extent(c);
                else trace_animate_to_span(c, st->press_span);
            }
        } else if (dx * dx + dy * dy > kTraceDragStart) {
            st->drag = 2;
        }
    }
    // A separate test rather than an else, so the pan starts in the frame that passed the
    // threshold. last_x and last_y still hold the press point then, so the content also catches up
    // the first few pixels.
    if (st->drag == 2) {
        trace_pan(c, (double)(p.x - st->last_x));
        c.view->scroll -= p.y - st->last_y;
        st->last_x = p.x;
        st->last_y = p.y;
        kiv_kit_cursor(ctx, id, false, true, KIV_CURSOR_SIZE_ALL);
        c.changed = true;
        // Checked after the move has been applied, so the distance covered up to the release is
        // not lost.
        if (!down) st->drag = 0;
    } else if (st->drag == 3) {
        const double a = trace_time_at(c, st->press_x), b = trace_time_at(c, p.x);
        // Ordering the two times lets the drag run leftwards as well, with range_start still the
        // smaller one.
        c.view->range_start = fmin(a, b);
        c.view->range_end = fmax(a, b);
        kiv_kit_cursor(ctx, id, false, true, KIV_CURSOR_SIZE_WE);
        c.changed = true;
        if (!down) st->drag = 0;
    }
}

// The span an arrow key moves the selection to, -1 none.
int32_t trace_walk(const trace_call& c, int32_t key) {
    // Relies on the spans being ordered by track, then depth, then start: neighbours on a row are
    // neighbours in the array, and the lookups search within one depth of one track.
    const kiv_trace_span* spans = c.layout.spans;
    const int32_t count = c.layout.span_count, sel = *c.selected;
    // With nothing selected, any arrow picks a depth 0 span from the first track that has one
    // ending after the window's start. It may begin beyond the window's end, in which case
    // trace_reveal moves the window.
    if (sel < 0) {
        for (int32_t t = 0; c.layout.lanes && t < c.layout.track_count; t++) {
            int32_t first = 0, end = 0;
            kiv_trace_span_range(spans, c.layout.lanes, t, 0, &first, &end);
            const int32_t i = kiv_span_end_after(spans, first, end, c.view->start);
            if (i < end) return i;
        }
        return -1;
    }
    const kiv_trace_span& s = spans[sel];
    const auto same_row = [&](int32_t i) {
        return i >= 0 && i < count && spans[i].track == s.track && spans[i].depth == s.depth;
    };
    if (key == KIV_KEY_LEFT) return same_row(sel - 1) ? sel - 1 : -1;
    if (key == KIV_KEY_RIGHT) return same_row(sel + 1) ? sel + 1 : -1;
    if (!trace_on_lane(c, s)) return -1;
    int32_t first = 0, end = 0;
    if (key == KIV_KEY_UP) {
        if (s.depth == 0) return -1;
        kiv_trace_span_range(spans, c.layout.lanes, s.track, s.depth - 1, &first, &end);
        const int32_t after = kiv_span_start_after(spans, first, end, s.start);
        // The entry before the search result is the last one on the level above that starts no
        // later than this span. It is the parent only if it also lasts to this span's end;
        // otherwise the key does nothing.
        return after > first && spans[after - 1].end >= s.end ? after - 1 : -1;
    }
    // A collapsed track shows no deeper level to step into, and the depth test keeps the addition
    // below from overflowing.
    if (c.tracks[s.track].collapsed || s.depth == INT32_MAX) return -1;
    kiv_trace_span_range(spans, c.layout.lanes, s.track, s.depth + 1, &first, &end);
    const int32_t child = kiv_span_end_after(spans, first, end, s.start);
    // The first span one level down must start inside this one. From a span of 10 to 20, with 5 to
    // 8 and 12 to 14 below it, the step goes to 12 to 14.
    return child < end && spans[child].start >= s.start && spans[child].start < s.end ? child : -1;
}

// Brings a span the keys moved to into the window and its row into sight.
void trace_reveal(trace_call& c, int32_t i) {
    const kiv_trace_span& s = c.layout.spans[i];
    // The window moves only when the span is wholly outside it, and it keeps its length. For a
    // window of 0 to 40 and a span of 90 to 100 it becomes 75 to 115, which the clamp at the end
    // pulls back if the extent ends sooner.
    if (s.end < c.view->start || s.start > c.view->end) {
        const double len = c.view->end - c.view->start;
        c.view->start = s.start + (s.end - s.start) * 0.5 - len * 0.5;
        c.view->end = c.view->start + len;
    }
    int32_t row = 0;
    if (trace_span_row(c, s, &row)) {
        const float top = (float)row * c.layout.row_height;
        // Scrolls by the least that shows the row. Row 14 of 20 px has its top at 280, so in a 200
        // px area a scroll of 0 becomes 100.
        if (c.view->scroll > top) c.view->scroll = top;
        if (c.view->scroll + c.layout.rows_height < top + c.layout.row_height)
            c.view->scroll = top + c.layout.row_height - c.layout.rows_height;
    }
    // Clamped here as well because the zoom keys handled later in the same frame work from this
    // window.
    trace_clamp(c);
}

void trace_keys(kiv_ctx* ctx, trace_call& c, uint32_t id) {
    if (!kiv_kit_has_focus(ctx, id) || kiv_kit_text_field_focused(ctx) || kiv_kit_popup_above(ctx)) return;
    // One arrow a frame: Left over Right over Up over Down.
    const int32_t arrows[4] = {KIV_KEY_LEFT, KIV_KEY_RIGHT, KIV_KEY_UP, KIV_KEY_DOWN};
    int32_t arrow = 0;
    // The take comes before the test on arrow, so all four keys are consumed even after one has
    // been chosen. The order of the array is the priority.
    for (int32_t key : arrows)
        if (kiv_kit_key_take(ctx, key) > 0 && arrow == 0) arrow = key;
    if (arrow != 0) {
        const int32_t next = trace_walk(c, arrow);
        if (next >= 0) {
            trace_select(c, next);
            trace_reveal(c, next);
            c.changed = true;
        }
    }
    const int32_t zoom_in = kiv_kit_key_take(ctx, KIV_KEY_EQUAL), zoom_out = kiv_kit_key_take(ctx, KIV_KEY_MINUS);
    if (zoom_in > 0 || zoom_out > 0) {
        const double len = c.view->end - c.view->start;
        // Zooming in wins if both keys arrive together. A window of 100 becomes 80, or 125 if the
        // extent allows it; the lower limit is left to trace_clamp.
        const double n = zoom_in > 0 ? len * kTraceKeyZoomIn : fmin(len * kTraceKeyZoomOut, trace_extent_length(c));
        const double centre = c.view->start + len * 0.5;
        c.view->start = centre - n * 0.5;
        c.view->end = c.view->start + n;
        c.changed = true;
    }
    // The selection is tested first, so without one Enter is not taken here.
    if (*c.selected >= 0 && kiv_kit_key_take(ctx, KIV_KEY_ENTER) > 0) trace_animate_to_span(c, *c.selected);
    // Ctrl+F is left untaken, as the modifier test comes before the take.
    if (!(kiv_input_mods(ctx) & KIV_MOD_CTRL) && kiv_kit_key_take(ctx, KIV_KEY_F) > 0) trace_animate_to_extent(c);
    if (kiv_kit_key_take(ctx, KIV_KEY_ESCAPE) > 0) {
        // One Escape undoes one thing: a non-empty range goes first, and the selection needs
        // another press.
        if (c.view->range_end > c.view->range_start) c.view->range_start = c.view->range_end = 0.0;
        else trace_select(c, -1);
    }
}

struct trace_bar_style {
    const uint32_t* colors;
    uint32_t color_count;
    kiv_color sliver;
};

void trace_style_span(kiv_ctx* ctx, const trace_call& c, const trace_bar_style& style, kiv_span_bar* b, int32_t i,
                      int32_t row, double px) {
    const kiv_trace_span& s = c.layout.spans[i];
    const bool hovered = i == c.result.hovered_span;
    b->start = s.start;
    b->end = s.end;
    b->row = row;
    b->kind = hovered ? 1 : 0;
    // px is the span's width on the screen, not a time.
    kiv_span_style(ctx, b, style.colors, style.color_count, s.name, s.color, hovered ? 1 : 0, px);
}

// One row's bars from the first span that reaches into the window; runs of spans
// narrower than a pixel become one merged bar, found by binary searches.
void trace_row_bars(kiv_ctx* ctx, const trace_call& c, const trace_bar_style& style, kiv_trace_draw* d, int32_t row,
                    int32_t track, double ppt) {
    const kiv_trace_span* spans = c.layout.spans;
    int32_t lo = 0, hi = 0;
    // The offset of a row within its track is the depth it shows: row 7 of a track whose first row
    // is 5 draws the spans of depth 2.
    kiv_trace_span_range(spans, c.layout.lanes, track, row - c.layout.lanes[track].first_row, &lo, &hi);
    kiv_span_row_bars(
        spans, lo, hi, c.view->start, c.view->end, ppt,
        [&](int32_t i, double px) {
            kiv_span_bar* b = kiv_span_bar_push(ctx, &d->bars, &d->bar_count, &d->bar_capacity);
            if (b) trace_style_span(ctx, c, style, b, i, row, px);
            // False tells the row walk that no bar could be added.
            return b != nullptr;
        },
        [&](double left, double right) {
            return kiv_span_bar_push_run(ctx, &d->bars, &d->bar_count, &d->bar_capacity, left, right, row,
                                         style.sliver);
        });
}

void trace_bars(kiv_ctx* ctx, const trace_call& c, kiv_trace_draw* d, double ppt) {
    // Built once and shared by all rows. A palette counts only if both the pointer and a positive
    // count are given; otherwise both are passed on as none.
    const trace_bar_style style = {
        c.o.colors && c.o.color_count > 0 ? c.o.colors : nullptr,
        c.o.colors && c.o.color_count > 0 ? (uint32_t)c.o.color_count : 0u,
        kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                      kiv_theme_dark(ctx) ? kTraceSliverDark : kTraceSliverLight),
    };
    const float rh = c.layout.row_height;
    const double top = floor((double)c.view->scroll / rh);
    // Limited while still a double, because converting a double outside the int range is
    // undefined. With scroll 50, 20 px rows and a 200 px area the rows run from 2 to 12, both
    // included; with no rows last is -1 and the loop does not run.
    const int32_t first = (int32_t)fmin(fmax(0.0, top), (double)c.layout.row_count);
    const double bottom = floor(((double)c.view->scroll + c.layout.rows_height) / rh);
    const int32_t last = (int32_t)fmax(-1.0, fmin(bottom, (double)(c.layout.row_count - 1)));
    int32_t track = 0;
    for (int32_t row = first; row <= last; row++) {
        // Rows and lanes both ascend, so the track index moves forward only and the search is not
        // repeated for each row. Tracks without rows are skipped too.
        while (track < c.layout.track_count &&
               c.layout.lanes[track].first_row + c.layout.lanes[track].row_count <= row)
            track++;
        if (track >= c.layout.track_count) break;
        trace_row_bars(ctx, c, style, d, row, track, ppt);
    }

    // The selected span gets a bar of its own, so it keeps its full style even if it is narrow
    // enough to have been merged into a run above.
    const int32_t sel = *c.selected;
    int32_t row = 0;
    if (sel < 0 || !trace_span_row(c, c.layout.spans[sel], &row)) return;
    const kiv_trace_span& s = c.layout.spans[sel];
    // A collapsed track maps deeper spans to its first row, but that row shows depth 0, so a
    // deeper selection must not be painted there.
    if (c.tracks[s.track].collapsed && s.depth != 0) return;
    if (!(s.end >= c.view->start && s.start <= c.view->end)) return;
    trace_style_span(ctx, c, style, &d->selected_bar, sel, row, (s.end - s.start) * ppt);
    d->has_selected = 1;
}

void trace_labels(kiv_ctx* ctx, const trace_call& c, kiv_trace_draw* d) {
    const int32_t n = c.layout.lanes ? c.layout.track_count : 0;
    if (n <= 0) return;
    d->labels = (kiv_trace_label*)kiv_arena_alloc(ctx, (uint64_t)n * sizeof(kiv_trace_label));
    if (!d->labels) return;
    // Set only after the allocation succeeded, so the count does not promise labels that are not
    // there. Labels are recorded for all tracks, not just those in sight.
    d->label_count = n;
    for (int32_t t = 0; t < n; t++) {
        kiv_trace_label& l = d->labels[t];
        // Copied into the arena so that the record does not depend on the caller's string. A
        // missing name or a failed copy shows as empty text.
        const char* name = c.tracks[t].name ? kiv_arena_strdup(ctx, c.tracks[t].name) : nullptr;
        l.name = name ? name : "";
        l.first_row = c.layout.lanes[t].first_row;
        l.row_count = c.layout.lanes[t].row_count;
        l.expandable = c.layout.lanes[t].max_depth > 0 ? 1 : 0;
        l.collapsed = c.tracks[t].collapsed ? 1 : 0;
    }
}

void trace_markers(kiv_ctx* ctx, const trace_call& c, kiv_trace_draw* d) {
    if (!c.o.markers || c.o.marker_count <= 0) return;
    const int32_t n = c.o.marker_count;
    d->markers = (kiv_trace_marker*)kiv_arena_alloc(ctx, (uint64_t)n * sizeof(kiv_trace_marker));
    if (!d->markers) return;
    d->marker_count = n;
    for (int32_t m = 0; m < n; m++) {
        d->markers[m] = c.o.markers[m];
        if (c.o.markers[m].label) d->markers[m].label = kiv_arena_strdup(ctx, c.o.markers[m].label);
    }
}


// Whether a link is drawn this frame; its two ends' rows when it is.
bool trace_link_shown(const trace_call& c, const kiv_trace_link& l, int32_t* from_row, int32_t* to_row) {
    const int32_t count = c.layout.span_count;
    if (l.from < 0 || l.from >= count || l.to < 0 || l.to >= count) return false;
    const kiv_trace_span& a = c.layout.spans[l.from];
    const kiv_trace_span& b = c.layout.spans[l.to];
    // A span on no row has nowhere for the link to meet it.
    if (!trace_span_row(c, a, from_row) || !trace_span_row(c, b, to_row)) return false;
    // A link spans the time from one span's end to the other's start, in either order, so both
    // extremes are tested. With a window of 100 to 200, a link from 50 to 250 has neither end in
    // view but crosses it and is kept.
    if (fmax(a.end, b.start) < c.view->start || fmin(a.end, b.start) > c.view->end) return false;
    if (!c.known) return true;
    const float ya = trace_row_middle(c, *from_row), yb = trace_row_middle(c, *to_row);
    const float above = c.layout.rows_top - kTraceRulerSlack;
    const float below = c.layout.rows_top + c.layout.rows_height + kTraceRulerSlack;
    // Dropped only if both ends lie beyond the same edge; one end above and one below still
    // crosses the rows.
    return !(ya < above && yb < above) && !(ya > below && yb > below);
}

void trace_links(kiv_ctx* ctx, const trace_call& c, kiv_trace_draw* d, double ppt) {
    const kiv_trace_link* links = c.o.links;
    const int32_t n = links ? c.o.link_count : 0;
    int32_t shown = 0, from_row = 0, to_row = 0;
    // Counts first so that the array can be allocated at its exact size. The second pass repeats
    // the same test, and nothing it reads changes in between.
    for (int32_t k = 0; k < n; k++)
        if (trace_link_shown(c, links[k], &from_row, &to_row)) shown++;
    if (shown == 0) return;
    d->paths = (kiv_trace_link_path*)kiv_arena_alloc(ctx, (uint64_t)shown * sizeof(kiv_trace_link_path));
    if (!d->paths) return;
    const float left = c.layout.time_left - kTraceLinkReach;
    const float right = c.layout.time_left + c.layout.time_width + kTraceLinkReach;
    const int32_t sel = *c.selected, hovered = c.result.hovered_span;
    for (int32_t k = 0; k < n && d->path_count < shown; k++) {
        const kiv_trace_link& l = links[k];
        if (!trace_link_shown(c, l, &from_row, &to_row)) continue;
        kiv_trace_link_path& p = d->paths[d->path_count++];
        p.from_time = c.layout.spans[l.from].end;
        p.to_time = c.layout.spans[l.to].start;
        p.from_row = from_row;
        p.to_row = to_row;
        // The index in the caller's array, not in paths, since links out of view are left out;
        // trace_link_hover returns it as hovered_link.
        p.index = k;
        p.color = l.tone != 0 ? kiv_theme_tone_color(ctx, l.tone) : kiv_kit_accent_or_foreground(ctx);
        p.width = l.width > 0.0f ? l.width : kTraceLinkWidth;
        p.dashed = l.dashed ? 1 : 0;
        // A selection of -1 needs no guard, because a link that passed the test above has both
        // indices at 0 or more.
        p.highlighted = l.from == sel || l.to == sel || (hovered >= 0 && (l.from == hovered || l.to == hovered));
        // The window's start is subtracted in double before the scaling, so large times keep their
        // precision until the result is narrowed to float.
        const float x0 = (float)(c.layout.time_left + (p.from_time - c.view->start) * ppt);
        const float x1 = (float)(c.layout.time_left + (p.to_time - c.view->start) * ppt);
        kiv_trace_link_curve(&p, x0, trace_row_middle(c, from_row), x1, trace_row_middle(c, to_row), left, right);
    }
}

// The squared distance from p to the segment a-b.
float trace_segment_distance2(kiv_vec2 p, kiv_vec2 a, kiv_vec2 b) {
    const float vx = b.x - a.x, vy = b.y - a.y;
    const float len2 = vx * vx + vy * vy;
    // The projection of p onto the line, held within the segment; a segment of no length counts as
    // the point a. For a at (0,0), b at (10,0) and p at (13,4) the nearest point is b and the
    // result is 9 + 16 = 25.
    const float t = len2 > 0.0f ? kiv_clamp01(((p.x - a.x) * vx + (p.y - a.y) * vy) / len2) : 0.0f;
    const float dx = a.x + vx * t - p.x, dy = a.y + vy * t - p.y;
    return dx * dx + dy * dy;
}

// Needs the curves from trace_links, so it runs after it and sets the highlight on the finished
// path. A hovered span takes precedence over links.
void trace_link_hover(kiv_ctx* ctx, trace_call& c, kiv_trace_draw* d, bool hovered) {
    if (c.result.hovered_span >= 0 || !hovered || d->path_count == 0) return;
    const kiv_vec2 p = kiv_input_pointer(ctx);
    if (p.x < c.layout.time_left - kTraceLinkReach || p.x > c.layout.time_left + c.layout.time_width + kTraceLinkReach ||
        p.y < c.layout.rows_top - kTraceRulerSlack || p.y > c.layout.rows_top + c.layout.rows_height + kTraceRulerSlack)
        return;
    int32_t best = -1;
    float best_d2 = kTraceLinkHover;
    for (int32_t k = 0; k < d->path_count; k++) {
        const kiv_vec2* pts = d->paths[k].points;
        for (int32_t i = 0; i + 1 < 25; i++) {
            const float d2 = trace_segment_distance2(p, pts[i], pts[i + 1]);
            // Strictly less: a curve exactly 5 px away is not hovered, and at equal distance the
            // earlier link keeps the hover.
            if (d2 < best_d2) {
                best_d2 = d2;
                best = k;
            }
        }
    }
    if (best < 0) return;
    d->paths[best].highlighted = 1;
    c.result.hovered_link = d->paths[best].index;
}

void trace_tooltip(kiv_ctx* ctx, const trace_call& c, uint32_t id, int32_t item) {
    const int32_t i = c.result.hovered_span;
    const kiv_trace_span& s = c.layout.spans[i];
    int32_t row = 0;
    if (!trace_span_row(c, s, &row)) return;
    // At the depth limit the push is skipped, and the flag makes sure that the pop at the end
    // matches it.
    const bool pushed = kiv_kit_parent_depth(ctx) < kTraceParentLimit;
    if (pushed) kiv_item_parent_push(ctx, item);
    // Mixing in the span's index gives each span its own anchor id, so moving to another span is
    // not taken for the same tooltip target.
    const uint32_t anchor = kiv_id_mix_u32(id ^ kiv_salt_trace_view_span_basis, (uint32_t)i);
    const kiv_vec2 p = kiv_input_pointer(ctx);
    const float rh = c.layout.row_height;
    // The anchor is 2 px wide around the pointer and as high as the bar, relative to the widget's
    // corner, so on a long span the tooltip stays near the pointer.
    kiv_item_push_overlay(ctx, anchor, p.x - c.x - 1.0f, (float)row * rh + c.layout.rows_top - c.view->scroll - c.y,
                          2.0f, rh - 1.0f);
    const char* name = s.name && *s.name ? s.name : "Unnamed span";
    const char* duration = kiv_duration_format(ctx, s.end - s.start);
    // Measured from the extent's start, so it reads as an offset into the trace whatever the
    // times' origin is.
    const char* offset = kiv_duration_format(ctx, s.start - c.layout.extent_start);
    const char* track = c.tracks[s.track].name;
    const bool named = track && *track;
    kiv_tooltip_id(ctx, anchor,
                   kiv_arena_printf(ctx, "%s\n%s \xc2\xb7 at %s%s%s", name, duration ? duration : "",
                                    offset ? offset : "", named ? " \xc2\xb7 " : "", named ? track : ""));
    if (pushed) kiv_item_parent_pop(ctx);
}

// The geometry of this frame, where the span-rectangle query finds it.
void trace_store_geometry(kiv_ctx* ctx, const trace_call& c) {
    kiv_trace_view_state* st = c.st;
    const float top = c.y + c.header + 1.0f;
    st->geom_frame = kiv_ctx_frame_number(ctx);
    st->geom_valid = c.known && trace_window_valid(c.view->start, c.view->end) ? 1 : 0;
    st->geom_time_left = c.layout.time_left;
    st->geom_time_width = c.layout.time_width;
    st->geom_rows_top = c.layout.rows_top;
    st->geom_row_height = c.layout.row_height;
    st->geom_scroll = c.view->scroll;
    st->geom_start = c.view->start;
    st->geom_end = c.view->end;
    // The area right of the labels and below the header, less the border lines; negative sizes
    // become 0 when the widget is too small.
    st->geom_clip[0] = c.x + c.layout.label_width;
    st->geom_clip[1] = top;
    st->geom_clip[2] = kiv_non_negative(c.w - c.layout.label_width - 1.0f);
    st->geom_clip[3] = kiv_non_negative(c.h - c.header - 2.0f);
    const int32_t n = c.layout.lanes ? c.layout.track_count : 0;
    // Zeroed before the allocations and set only once both arrays are filled, so after a failed
    // allocation the count does not cover missing entries.
    st->geom_track_count = 0;
    st->geom_track_rows = n > 0 ? (int32_t*)kiv_arena_alloc(ctx, (uint64_t)n * sizeof(int32_t)) : nullptr;
    st->geom_track_collapsed = n > 0 ? (uint8_t*)kiv_arena_alloc(ctx, (uint64_t)n) : nullptr;
    if (!st->geom_track_rows || !st->geom_track_collapsed) return;
    for (int32_t t = 0; t < n; t++) {
        st->geom_track_rows[t] = c.layout.lanes[t].first_row;
        st->geom_track_collapsed[t] = c.tracks[t].collapsed ? 1 : 0;
    }
    st->geom_track_count = n;
}

// Step 2's cleaning: counts that name no data become 0, trailing spans of no track go.
void trace_clean_inputs(trace_call& c, const kiv_trace_span* spans, int32_t span_count, int32_t track_count) {
    // Runs before the layout and the input, which index by these counts. Without tracks no span
    // has a lane, so the spans go as well.
    if (!c.tracks || track_count < 0) track_count = 0;
    if (!spans || span_count < 0 || track_count == 0) span_count = 0;
    while (span_count > 0 && (spans[span_count - 1].track < 0 || spans[span_count - 1].track >= track_count))
        span_count--;
    c.layout.spans = spans;
    c.layout.span_count = span_count;
    c.layout.tracks = c.tracks;
    c.layout.track_count = track_count;
    if (*c.selected < -1 || *c.selected >= span_count) *c.selected = -1;
    // A press names a span and a lane of the frame it began in: the caller's arrays may
    // hold fewer by the release, and the release would select and zoom to the index.
    if (c.st->press_span >= span_count) c.st->press_span = -1;
    if (c.st->press_lane >= track_count) c.st->press_lane = -1;
}

// The rectangle the core recorded last frame, and the areas inside it.
void trace_geometry(kiv_ctx* ctx, trace_call& c, uint32_t id) {
    c.header = c.o.marker_count >= 1 ? kTraceMarkerHeader : kTraceHeader;
    c.known = kiv_state_rect_valid(ctx, id) != 0;
    kiv_trace_layout& l = c.layout;
    if (c.known) {
        const kiv_rect r = kiv_state_rect(ctx, id);
        c.x = r.x;
        c.y = r.y;
        c.w = r.w;
        c.h = r.h;
        l.label_width = r.w < kTraceNarrowBelow ? kTraceNarrowLabelWidth : kTraceLabelWidth;
        // An 800 px widget leaves 800 - 150 - 1 - 16 = 633 px for time, and a 500 px one, with the
        // narrow labels, 387. The minimum of 1 matters because the conversions between pixels and
        // time divide by this width.
        l.time_width = fmaxf(1.0f, r.w - l.label_width - 1.0f - 2.0f * kTraceTimeInset);
        l.rows_height = fmaxf(1.0f, r.h - c.header - 2.0f - 2.0f * kTraceRowsInset);
    } else {
        l.label_width = kTraceLabelWidth;
        l.time_width = kTraceFirstTimeWidth;
        l.rows_height = kTraceFirstRowsHeight;
        c.w = l.label_width + 1.0f + 2.0f * kTraceTimeInset + l.time_width;
        c.h = c.header + 2.0f + 2.0f * kTraceRowsInset + l.rows_height;
    }
    l.time_left = c.x + l.label_width + kTraceTimeInset;
    l.rows_top = c.y + c.header + 1.0f + kTraceRowsInset;
}

bool trace_viewport_equal(const kiv_trace_viewport& a, const kiv_trace_viewport& b) {
    // Compared field by field because the record can end in padding bytes, whose contents a memcmp
    // would also compare.
    return a.start == b.start && a.end == b.end && a.scroll == b.scroll && a.range_start == b.range_start &&
           a.range_end == b.range_end;
}

} // namespace

extern "C" {

// Runs a frame in a fixed order: clean the inputs, lay out the lanes, take last frame's rectangle,
// handle input, step the animation, clamp, hit-test, then record the drawing. Hover and drawing
// come after the clamp, so both use the window that this frame shows.
kiv_trace_view_result kiv_trace_view(kiv_ctx* ctx, const char* label, kiv_trace_track_info* tracks,
                                     int32_t track_count, const kiv_trace_span* spans, int32_t span_count,
                                     kiv_trace_viewport* viewport, int32_t* selected,
                                     const kiv_trace_view_options* options) {
    kiv_trace_view_result result = {0, 0, -1, -1};
    if (!ctx) return result;
    const uint32_t id = kiv_id_hash(ctx, label ? label : "trace");
    kiv_trace_view_state* st = kiv_kit_state_of<kiv_trace_view_state>(ctx, id ^ kiv_salt_trace_view_state);
    // Zero is a valid span and lane index, so the first call has to set these to -1 to mean none.
    if (!st->initialised) {
        st->initialised = 1;
        st->own_selection = -1;
        st->press_span = -1;
        st->press_lane = -1;
    }

    trace_call c = {};
    c.st = st;
    c.o = kiv_kit_options(options);
    c.tracks = tracks;
    // A caller that passes no viewport or selection gets ones kept in the widget's state, so the
    // rest of the code need not test for null.
    c.view = viewport ? viewport : &st->own_viewport;
    c.selected = selected ? selected : &st->own_selection;
    c.result = result;
    // Taken before the cleaning, so a selection or window repaired by this call is also reported
    // as a change.
    const kiv_trace_viewport entry_view = *c.view;
    const int32_t entry_selected = *c.selected;
    trace_clean_inputs(c, spans, span_count, track_count);
    c.layout.row_height = c.o.row_height > 0.0f ? c.o.row_height : kTraceRowHeight;
    kiv_trace_layout_lanes(ctx, &c.layout, &c.o);
    trace_geometry(ctx, c, id);
    // Catches a zeroed viewport, where start equals end, as well as reversed and non-finite times,
    // and opens on the whole extent.
    if (!trace_window_valid(c.view->start, c.view->end)) {
        c.view->start = c.layout.extent_start;
        c.view->end = c.layout.extent_end;
        st->animating = 0;
    }

    kiv_interaction in;
    const bool disabled = kiv_kit_interact(&in, ctx, id, false, KIV_INTERACT_FOCUSABLE | KIV_INTERACT_RELEASE_ONLY);
    const uint32_t canvas_id = id ^ kiv_salt_trace_view_canvas;
    // Drops the drag without the release handling, so a press cut off this way selects nothing.
    if (disabled) st->drag = 0;
    if (c.known && !disabled) {
        trace_wheel(ctx, c, canvas_id);
        trace_mouse(ctx, c, in, id);
        trace_keys(ctx, c, id);
    }
    // A label click may have collapsed or opened a track. The rows must be counted again before
    // the clamp, which limits the scroll by their total height.
    if (c.changed || in.focused) kiv_trace_layout_lanes(ctx, &c.layout, &c.o);
    trace_step_animation(ctx, c);
    trace_clamp(c);
    if (*c.selected >= c.layout.span_count) *c.selected = -1;

    int32_t hovered_label = -1;
    // No hover while panning, since the content moves along with the pointer.
    if (c.known && in.hovered && st->drag != 2) {
        const kiv_vec2 p = kiv_input_pointer(ctx);
        if (p.x >= c.x && p.x < c.x + c.w && p.y >= c.y && p.y < c.y + c.h) {
            int32_t lane = -1;
            c.result.hovered_span = kiv_trace_hit_span(&c.layout, c.view, p.x, p.y, &lane);
            if (p.x < c.x + c.layout.label_width) hovered_label = lane;
        }
    }
    c.result.selection_changed = *c.selected != entry_selected ? 1 : 0;
    c.result.view_changed = trace_viewport_equal(*c.view, entry_view) ? 0 : 1;

    const int32_t item = kiv_item_push(ctx, id);
    const float rows = (float)(c.layout.row_count > kTraceMinAutoRows ? c.layout.row_count : kTraceMinAutoRows);
    const float chrome = c.o.marker_count >= 1 ? kTraceMarkerChrome : kTraceChrome;
    // An explicit height is taken as it is. Otherwise at least four rows are allowed for, 4 x 20 +
    // 34 = 114 px, and the growth stops at 320 px.
    const float height =
        c.o.height > 0.0f ? c.o.height : fminf(kTraceMaxAutoHeight, rows * c.layout.row_height + chrome);
    kiv_kit_box_apply(ctx, item,
                      {.width = c.o.width.mode == 0 ? kiv_grow : c.o.width,
                       .height = kiv_fixed(height),
                       .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                       .border = 1.0f,
                       .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                       .radius = kiv_kit_metrics(ctx).radius_panel,
                       .flags = KIV_ITEM_HIT});
    // Fixed because the geometry here puts the labels on the left and lets time grow to the right.
    kiv_item_at(ctx, item)->text_direction = KIV_DIRECTION_LTR;

    kiv_trace_draw* d = kiv_frame_record<kiv_trace_draw>(ctx);
    memset(d, 0, sizeof *d);
    d->state = st;
    d->start = c.view->start;
    d->end = c.view->end;
    d->origin = c.layout.extent_start;
    d->row_height = c.layout.row_height;
    d->scroll = c.view->scroll;
    d->content_height = trace_content(c);
    d->focus_fade = kiv_kit_fade(ctx, &st->focus_fade, in.focus_visible != 0);
    d->empty = c.layout.span_count == 0 ? 1 : 0;
    // A disabled view passes 0 in place of the id that trace_wheel tests for.
    d->canvas_id = disabled ? 0u : canvas_id;
    d->label_width = c.layout.label_width;
    d->header_extra = c.header - kTraceHeader;
    d->range_start = c.view->range_start;
    d->range_end = c.view->range_end;
    d->hovered_label = hovered_label;
    const double len = c.view->end - c.view->start;
    // Pixels per unit of time: 600 px over 100 units gives 6. A tiny window can make the division
    // overflow, hence the finite test before anything is drawn with it.
    const double ppt = len > 0.0 ? (double)c.layout.time_width / len : 0.0;
    if (ppt > 0.0 && isfinite(ppt) && c.layout.lanes) {
        // The order matters: trace_link_hover searches the paths that trace_links has just filled
        // in.
        trace_bars(ctx, c, d, ppt);
        trace_links(ctx, c, d, ppt);
        trace_link_hover(ctx, c, d, in.hovered != 0);
    }
    trace_labels(ctx, c, d);
    trace_markers(ctx, c, d);
    kiv_item_attach_draw(ctx, item, kiv_trace_view_draw, d, false);
    trace_store_geometry(ctx, c);

    // Held back while a button is down or a widget is active, so it does not show during a drag.
    if (c.result.hovered_span >= 0 && kiv_kit_active(ctx) == 0 && !kiv_input_button_down(ctx, 0))
        trace_tooltip(ctx, c, id, item);
    kiv_kit_set_last(ctx, id, item);
    return c.result;
}

} // extern "C"
