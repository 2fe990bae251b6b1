// The trace view's drawing: header and ruler, the label column's bands and names, the
// frame's bars and the selected one, links, markers, the measured range and its pill,
// the empty notice, the scroll thumb and the focus ring. It leaves the final geometry
// in the widget's state for the span-rectangle query.
#include "internal.h"

#include <math.h>
#include <stdlib.h>

namespace {

// Paints one trace view in layers from a single set of measurements. kiv_trace_view_draw turns the
// item's rectangle and the draw record into a trace_frame, and the helpers place rows and times
// through its row_y and time_x, so bars, links, markers and the measured range agree on where a
// moment lies. Later layers cover earlier ones, so the call order is the stacking order, and
// nested clips hold each layer to its area. With an empty time window nothing placed by time is
// drawn.
constexpr float kTraceDrawHeader = 24.0f;    // the ruler band
constexpr float kTraceDrawInset = 8.0f;      // time area inside its column, each side
constexpr float kTraceDrawRowsInset = 4.0f;
constexpr float kTraceDrawGridTop = 26.0f;   // grid lines start below the band and its line
constexpr float kTraceBandMix = 0.04f;       // odd tracks' band toward text_muted
constexpr float kTraceChevronAlpha = 0.8f;
constexpr float kTraceLabelX = 20.0f, kTraceLabelRoom = 27.0f;
constexpr float kTraceBarMaxRadius = 3.0f;
constexpr float kTraceBarLabelPad = 6.0f, kTraceBarLabelMinRoom = 28.0f;
constexpr float kTraceLinkAlpha = 0.42f, kTraceLinkHighlightAlpha = 0.95f;
constexpr float kTraceLinkMinWidth = 1.25f, kTraceLinkHighlightExtra = 0.75f;
constexpr int32_t kTraceDashes = 12;
constexpr float kTraceArrow = 5.0f, kTraceArrowHighlight = 6.5f, kTraceArrowHalfBase = 0.55f;
constexpr float kTraceMarkerReach = 40.0f;   // px left of the time area a marker still shows
constexpr float kTraceMarkerTop = 25.0f;     // below the ruler band and its line
constexpr float kTraceMarkerLineAlpha = 0.55f;
constexpr float kTraceMarkerStrip = 18.0f;
constexpr float kTraceMarkerLabelX = 8.0f, kTraceMarkerLabelGap = 6.0f, kTraceMarkerLabelMinRoom = 24.0f;
constexpr float kTraceRangeFillAlpha = 0.08f, kTraceRangeEdgeAlpha = 0.7f, kTraceRangeSlack = 2.0f;
constexpr float kTracePillPad = 6.0f, kTracePillHeight = 18.0f, kTracePillTop = 3.0f, kTracePillMargin = 2.0f;
constexpr float kTracePillContrast = 4.5f;
constexpr float kTraceEmptyRise = 8.0f;
constexpr float kTraceThumbWidth = 3.0f, kTraceThumbRight = 5.0f, kTraceThumbMin = 16.0f;
constexpr float kTraceThumbRadius = 1.5f, kTraceThumbAlpha = 0.4f, kTraceThumbMinRows = 8.0f;

// The item's areas for this frame.
struct trace_frame {
    float x, y, w, h;
    float L;        // label column
    float H;        // header
    float top;      // of the rows area
    float rows_h;
    float tw;       // the time column, its divider excluded
    float time_left, time_width, rows_top;
    double ppt;     // pixels per second, 0 for an empty window
    // With rows_top 29, a row height of 22 and a scroll of 10, row 3 starts at 66 + 29 - 10 = 85.
    // The last pixel of a row stays free as a gap, so bars are row_height - 1 tall.
    float row_y(const kiv_trace_draw& d, int32_t row) const { return (float)row * d.row_height + rows_top - d.scroll; }
    // The arithmetic runs in double and only the finished pixel is narrowed to float, so a short
    // window deep inside a long trace keeps its precision. With time_left 208 and 391.5 px per
    // second, one second past the start lands at 599.5.
    float time_x(const kiv_trace_draw& d, double t) const { return (float)(time_left + (t - d.start) * ppt); }
};

void trace_draw_tracks(kiv_ctx* ctx, const trace_frame& f, const kiv_trace_draw& d) {
    kiv_draw_push_clip(ctx, kiv_rect{f.x, f.top, f.w, f.rows_h});
    const kiv_color band =
        kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), kTraceBandMix);
    const kiv_color subtle = kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE);
    const auto visible = [&](const kiv_trace_label& l) {
        const float ty = f.row_y(d, l.first_row);
        return ty <= f.top + f.rows_h && ty + (float)l.row_count * d.row_height >= f.top;
    };
    // Bands and dividers are laid down in their own pass before the names, so a later track's band
    // cannot cover part of a name.
    for (int32_t k = 0; k < d.label_count; k++) {
        const kiv_trace_label& l = d.labels[k];
        if (!visible(l)) continue;
        const float ty = f.row_y(d, l.first_row);
        // The stripe goes by the track's index, not its place among the visible ones, so stripes
        // don't swap while scrolling. It starts in the gap pixel above the first row: two 22 px
        // rows give 45 px from ty - 1.
        if (k % 2 == 1) kiv_draw_rect(ctx, kiv_rect{f.x, ty - 1.0f, f.w, (float)l.row_count * d.row_height + 1.0f}, nullptr, band);
        if (k > 0) kiv_draw_rect(ctx, kiv_rect{f.x, ty - 1.0f, f.w, 1.0f}, nullptr, subtle);
    }
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    const float line = kiv_text_block_height(ctx, KIV_FONT_MEDIUM, size);
    for (int32_t k = 0; k < d.label_count; k++) {
        const kiv_trace_label& l = d.labels[k];
        if (!visible(l)) continue;
        const float ty = f.row_y(d, l.first_row);
        const kiv_color color =
            kiv_palette_get(ctx, k == d.hovered_label && l.expandable ? KIV_PAL_FOREGROUND : KIV_PAL_TEXT_SECONDARY);
        if (l.expandable) {
            const float x8 = f.x + 8.0f, cy = ty + (d.row_height - 1.0f) * 0.5f;
            const kiv_color chevron = kiv_color_scale_alpha(color, kTraceChevronAlpha);
            if (l.collapsed)
                kiv_draw_triangle(ctx, kiv_vec2{x8 + 1.0f, cy - 4.0f}, kiv_vec2{x8 + 1.0f, cy + 4.0f},
                                  kiv_vec2{x8 + 6.0f, cy}, chevron);
            else
                kiv_draw_triangle(ctx, kiv_vec2{x8 - 1.0f, cy - 2.0f}, kiv_vec2{x8 + 7.0f, cy - 2.0f},
                                  kiv_vec2{x8 + 3.0f, cy + 3.0f}, chevron);
        }
        // Names start at 20 px with or without a chevron, so they line up. Giving up 27 px of the
        // column ends them 7 px before the time column, clear of the divider.
        kiv_text_draw_fit_medium(ctx, size, f.x + kTraceLabelX, ty + (d.row_height - 1.0f - line) * 0.5f,
                                 f.L - kTraceLabelRoom, color, l.name, -1);
    }
    kiv_draw_pop_clip(ctx);
}

void trace_draw_bars(kiv_ctx* ctx, const trace_frame& f, const kiv_trace_draw& d) {
    // A bar cut by the window ends where the time area ends, as one ending with the trace
    // does; past it lie the inset and the frame's rounded corner.
    const float lo = f.time_left, hi = f.time_left + f.time_width;
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    const float height = d.row_height - 1.0f;
    const float line = kiv_text_block_height(ctx, KIV_FONT_REGULAR, size);
    for (int32_t i = 0; i < d.bar_count; i++) {
        const kiv_span_bar& b = d.bars[i];
        // With both ends clamped, a span wholly outside the window collapses to width 0 and is
        // dropped below, while one crossing an edge keeps its inside part.
        const float x0 = kiv_clampf(f.time_x(d, b.start), lo, hi), x1 = kiv_clampf(f.time_x(d, b.end), lo, hi);
        float width = x1 - x0;
        // A 10 px bar is drawn 9 px wide, but one of 1.5 px keeps its width, since losing a pixel
        // would all but erase it.
        if (width >= 2.0f) width -= 1.0f; // the gap between neighbours
        if (!(width > 0.0f)) continue;
        const float y = f.row_y(d, b.row);
        const float r = fminf(kTraceBarMaxRadius, fminf(width, height) * 0.5f);
        const float radii[4] = {r, r, r, r};
        kiv_draw_rect(ctx, kiv_rect{x0, y, width, height}, radii, b.fill);
        if (b.kind == 2 || !b.label || b.label_len <= 0) continue;
        const float tx = fmaxf(x0, f.x + f.L + 1.0f);
        // A label needs 28 px between two 6 px pads, so a bar must still be 40 px wide after
        // losing its gap pixel; a shorter one stays bare.
        const float room = fminf(x0 + width, f.x + f.L + f.tw - 1.0f) - tx - 2.0f * kTraceBarLabelPad;
        if (!(room >= kTraceBarLabelMinRoom)) continue;
        kiv_text_draw_fit_regular(ctx, size, tx + kTraceBarLabelPad, y + (height - line) * 0.5f, room, b.text_color,
                                  b.label, b.label_len, 0);
    }
}

void trace_draw_link(kiv_ctx* ctx, const kiv_trace_link_path& p) {
    const bool hi = p.highlighted != 0;
    const kiv_color color = kiv_color_scale_alpha(p.color, hi ? kTraceLinkHighlightAlpha : kTraceLinkAlpha);
    const float width = hi ? fmaxf(p.width, kTraceLinkMinWidth) + kTraceLinkHighlightExtra : p.width;
    if (p.dashed) {
        // Points 2i and 2i + 1 make a dash and the stretch to the next even point stays empty. The
        // 12 dashes use points 0 to 23, and point 24 is the arrow's tip.
        for (int32_t i = 0; i < kTraceDashes; i++) kiv_draw_polyline(ctx, &p.points[2 * i], 2, width, color, 0);
    } else {
        kiv_draw_bezier_points(ctx, p.points, width, color);
    }
    if (!p.end_visible) return;
    const kiv_vec2 tip = p.points[24], from = p.points[22];
    float dx = tip.x - from.x, dy = tip.y - from.y;
    const float len = sqrtf(dx * dx + dy * dy);
    // Coinciding points have no direction and would divide by zero, so the arrow then points
    // right.
    if (len < 0.01f) {
        dx = 1.0f;
        dy = 0.0f;
    } else {
        dx /= len;
        dy /= len;
    }
    const float a = hi ? kTraceArrowHighlight : kTraceArrow, half = kTraceArrowHalfBase * a;
    const kiv_vec2 base = {tip.x - a * dx, tip.y - a * dy};
    // (-dy, dx) is the direction turned by a quarter, which spreads the base to both sides. A
    // plain arrow arriving rightward at (100, 50) has its base corners at (95, 52.75) and (95,
    // 47.25).
    kiv_draw_triangle(ctx, tip, kiv_vec2{base.x - dy * half, base.y + dx * half},
                      kiv_vec2{base.x + dy * half, base.y - dx * half}, color);
}

// The paths again from this frame's rectangle, plain ones first, highlighted over them.
void trace_draw_links(kiv_ctx* ctx, const trace_frame& f, const kiv_trace_draw& d) {
    for (int32_t k = 0; k < d.path_count; k++) {
        kiv_trace_link_path& p = d.paths[k];
        // Links meet their rows at the middle of the drawn bar, 10.5 px down in a 22 px row.
        const float half = (d.row_height - 1.0f) * 0.5f;
        kiv_trace_link_curve(&p, f.time_x(d, p.from_time), f.row_y(d, p.from_row) + half, f.time_x(d, p.to_time),
                             f.row_y(d, p.to_row) + half, f.x + f.L, f.x + f.L + f.tw);
    }
    for (int32_t pass = 0; pass < 2; pass++)
        for (int32_t k = 0; k < d.path_count; k++)
            if ((d.paths[k].highlighted != 0) == (pass == 1)) trace_draw_link(ctx, d.paths[k]);
}

// A value that is not a number would compare equal to everything and break the order qsort relies
// on, so the caller keeps such values out of the array.
int trace_float_order(const void* a, const void* b) {
    const float x = *(const float*)a, y = *(const float*)b;
    return x < y ? -1 : (x > y ? 1 : 0);
}

void trace_draw_markers(kiv_ctx* ctx, const trace_frame& f, const kiv_trace_draw& d) {
    if (d.marker_count <= 0) return;
    // Every marker's x, sorted, so each label finds its right-hand neighbour by a search.
    float* xs = (float*)kiv_arena_alloc(ctx, (uint64_t)d.marker_count * sizeof(float));
    int32_t nx = 0;
    // If the array could not be had, nx stays 0 and the markers are still drawn; their labels are
    // then bounded by the column's right edge alone.
    for (int32_t m = 0; xs && m < d.marker_count; m++) {
        const float mx = floorf(f.time_x(d, d.markers[m].time));
        if (isfinite(mx)) xs[nx++] = mx;
    }
    if (nx > 1) qsort(xs, (size_t)nx, sizeof(float), trace_float_order);
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    const float line = kiv_text_block_height(ctx, KIV_FONT_REGULAR, size);
    const float left = f.x + f.L, right = f.x + f.L + f.tw;
    for (int32_t m = 0; m < d.marker_count; m++) {
        const kiv_trace_marker& k = d.markers[m];
        // Rounded exactly as the entries of xs are, since the neighbour search below compares the
        // two.
        const float mx = floorf(f.time_x(d, k.time));
        if (!(mx >= left - kTraceMarkerReach && mx <= right)) continue;
        const kiv_color color =
            k.tone != 0 ? kiv_theme_tone_color(ctx, k.tone) : kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
        const float line_top = f.y + kTraceMarkerTop;
        kiv_draw_rect(ctx, kiv_rect{mx, line_top, 1.0f, f.top + f.rows_h - line_top}, nullptr,
                      kiv_color_scale_alpha(color, kTraceMarkerLineAlpha));
        kiv_draw_triangle(ctx, kiv_vec2{mx - 4.0f, f.y + 28.0f}, kiv_vec2{mx + 5.0f, f.y + 28.0f},
                          kiv_vec2{mx + 0.5f, f.y + 34.0f}, color);
        if (!k.label || !*k.label || mx < left) continue;
        float limit = right;
        int32_t a = 0, b = nx;
        // Finds the first x more than 1 px to the right, so markers on the same or the next pixel
        // don't take all the room. With xs 100, 100, 101, 160 and mx 100 the search stops at index
        // 3 and the limit becomes 160.
        while (a < b) {
            const int32_t mid = a + (b - a) / 2;
            if (xs[mid] <= mx + 1.0f) a = mid + 1;
            else b = mid;
        }
        if (a < nx && xs[a] < limit) limit = xs[a];
        // A limit of 160 leaves 160 - 108 - 6 = 46 px for a marker at 100; a neighbour at 137
        // would leave 23 and drop the label.
        const float room = limit - (mx + kTraceMarkerLabelX) - kTraceMarkerLabelGap;
        if (!(room >= kTraceMarkerLabelMinRoom)) continue;
        kiv_text_draw_fit_regular(ctx, size, mx + kTraceMarkerLabelX, line_top + (kTraceMarkerStrip - line) * 0.5f,
                                  room, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), k.label, -1, 0);
    }
}

void trace_draw_range(kiv_ctx* ctx, const trace_frame& f, const kiv_trace_draw& d) {
    // The 2 px slack puts a cut end outside the column's clip, which hides its edge line, so an
    // edge shows only where the range begins or ends in view.
    const float x0 = fmaxf(f.time_x(d, d.range_start), f.x + f.L - kTraceRangeSlack);
    const float x1 = fminf(f.time_x(d, d.range_end), f.x + f.L + f.tw + kTraceRangeSlack);
    if (!(x1 > x0)) return;
    const kiv_color b = kiv_kit_accent_or_foreground(ctx);
    kiv_draw_rect(ctx, kiv_rect{x0, f.top, x1 - x0, f.rows_h}, nullptr, kiv_color_scale_alpha(b, kTraceRangeFillAlpha));
    const kiv_color edge = kiv_color_scale_alpha(b, kTraceRangeEdgeAlpha);
    kiv_draw_rect(ctx, kiv_rect{x0, f.top, 1.0f, f.rows_h}, nullptr, edge);
    kiv_draw_rect(ctx, kiv_rect{x1 - 1.0f, f.top, 1.0f, f.rows_h}, nullptr, edge);

    // The text gives the full measured length even when the window cuts the fill.
    const char* text = kiv_duration_format(ctx, d.range_end - d.range_start);
    if (!text) return;
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    const float tw2 = kiv_text_measure(ctx, KIV_FONT_MEDIUM, size, text, -1, 1);
    const float pill = tw2 + 2.0f * kTracePillPad;
    // The pill follows the middle of the visible part but is held 2 px inside the column: the
    // centre of a 52 px pill stays 28 px from either side.
    const float centre = kiv_clampf((x0 + x1) * 0.5f, f.x + f.L + pill * 0.5f + kTracePillMargin,
                                    f.x + f.L + f.tw - pill * 0.5f - kTracePillMargin);
    const float left = centre - pill * 0.5f, top = f.y + kTracePillTop;
    const float r = kTracePillHeight * 0.5f;
    const float radii[4] = {r, r, r, r};
    kiv_draw_rect(ctx, kiv_rect{left, top, pill, kTracePillHeight}, radii, b);
    const kiv_color ink = kiv_color_ensure_contrast(kiv_palette_get(ctx, KIV_PAL_SURFACE), b, kTracePillContrast);
    const float line = kiv_text_block_height(ctx, KIV_FONT_MEDIUM, size);
    kiv_text_draw_n(ctx, KIV_FONT_MEDIUM, size, left + kTracePillPad, top + (kTracePillHeight - line) * 0.5f, ink, text,
                    -1, 1);
}

void trace_draw_thumb(kiv_ctx* ctx, const trace_frame& f, const kiv_trace_draw& d) {
    const float v = f.rows_h - 2.0f * kTraceDrawRowsInset;
    // The content must exceed the view by more than half a pixel, which also keeps the divisor
    // content_height - v above zero.
    if (!(d.content_height > v + 0.5f) || !(v > kTraceThumbMinRows)) return;
    // The thumb takes the same share of the track as the view does of the content: a 200 px view
    // of 800 px gives 50 px. At a scroll of 300 out of 600 it sits 75 px down.
    const float t = fmaxf(kTraceThumbMin, v * v / d.content_height);
    const float radii[4] = {kTraceThumbRadius, kTraceThumbRadius, kTraceThumbRadius, kTraceThumbRadius};
    kiv_draw_rect(ctx,
                  kiv_rect{f.x + f.L + f.tw - kTraceThumbRight, f.rows_top + (v - t) * d.scroll / (d.content_height - v),
                           kTraceThumbWidth, t},
                  radii, kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), kTraceThumbAlpha));
}

} // namespace

extern "C" {

void kiv_trace_view_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_trace_draw* d = (const kiv_trace_draw*)data;
    if (!ctx || !item || !d || !d->state) return;
    trace_frame f;
    f.x = item->x;
    f.y = item->y;
    f.w = item->w;
    f.h = item->h;
    f.L = d->label_width;
    f.H = kTraceDrawHeader + d->header_extra;
    f.top = f.y + f.H + 1.0f;
    // What remains after the header, its 1 px line and 1 px at the bottom: a height of 300 with a
    // 24 px header gives 274.
    f.rows_h = kiv_non_negative(f.h - f.H - 2.0f);
    f.tw = kiv_non_negative(f.w - f.L - 1.0f);
    f.time_left = f.x + f.L + kTraceDrawInset;
    f.time_width = fmaxf(1.0f, f.tw - 2.0f * kTraceDrawInset);
    f.rows_top = f.top + kTraceDrawRowsInset;
    const double len = d->end - d->start;
    // An empty, reversed or non-finite window gets scale 0, which later steps test before placing
    // anything by time.
    f.ppt = len > 0.0 && isfinite(len) ? (double)f.time_width / len : 0.0;
    const kiv_rect rect = {f.x, f.y, f.w, f.h};
    if (d->canvas_id != 0) kiv_input_canvas_region(ctx, d->canvas_id, rect);

    kiv_trace_view_state* st = d->state;
    // Stored even for an empty window. The frame number tells a reader how fresh the geometry is,
    // and geom_valid whether the window had a usable time scale.
    st->geom_frame = kiv_ctx_frame_number(ctx);
    st->geom_time_left = f.time_left;
    st->geom_time_width = f.time_width;
    st->geom_rows_top = f.rows_top;
    st->geom_clip[0] = f.x + f.L;
    st->geom_clip[1] = f.top;
    st->geom_clip[2] = f.tw;
    st->geom_clip[3] = f.rows_h;
    st->geom_valid = f.ppt > 0.0 ? 1 : 0;

    kiv_draw_push_clip(ctx, kiv_rect{f.x + 1.0f, f.y + 1.0f, kiv_non_negative(f.w - 2.0f), kiv_non_negative(f.h - 2.0f)});
    // The clip above leaves a one-pixel rim, so the corner radius inside it is a pixel smaller.
    const float r = fmaxf(0.0f, kiv_kit_metrics(ctx).radius_panel - 1.0f);
    const float band_radii[4] = {r, r, 0.0f, 0.0f};
    kiv_draw_rect(ctx, kiv_rect{f.x, f.y, f.w, f.H}, band_radii, kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED));
    kiv_draw_rect(ctx, kiv_rect{f.x, f.y + f.H, f.w, 1.0f}, nullptr, kiv_palette_get(ctx, KIV_PAL_BORDER));
    kiv_draw_rect(ctx, kiv_rect{f.x + f.L - 1.0f, f.top, 1.0f, f.h - f.H - 1.0f}, nullptr,
                  kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE));
    // The bands span the whole width, time column included, so they have to come before the ruler,
    // bars and links.
    trace_draw_tracks(ctx, f, *d);

    kiv_draw_push_clip(ctx, kiv_rect{f.x + f.L, f.y, f.tw, f.h});
    if (f.ppt > 0.0)
        kiv_time_ruler_draw(ctx, kiv_rect{f.x + f.L, f.y, f.tw, kTraceDrawHeader}, f.time_left, f.time_width, d->start,
                            d->end, d->origin, f.h - kTraceDrawGridTop);
    // Cuts bars and links scrolled past the top instead of letting them run over the header.
    kiv_draw_push_clip(ctx, kiv_rect{f.x + f.L, f.top, f.tw, f.rows_h});
    if (f.ppt > 0.0) {
        trace_draw_bars(ctx, f, *d);
        if (d->has_selected) {
            // A clip holds the selected bar to the time area, matching the clamp trace_draw_bars
            // applies to the others.
            kiv_draw_push_clip(ctx, kiv_rect{f.time_left, f.top, f.time_width, f.rows_h});
            kiv_span_bar_draw(ctx, d->start, d->row_height, d->scroll, &d->selected_bar, f.time_left, (float)f.ppt,
                              f.rows_top, f.time_left, f.time_width, 1);
            kiv_draw_pop_clip(ctx);
        }
        trace_draw_links(ctx, f, *d);
    }
    // The rows clip ends here because the range's pill lies up in the ruler band and marker lines
    // start just below it.
    kiv_draw_pop_clip(ctx);
    if (f.ppt > 0.0) {
        trace_draw_markers(ctx, f, *d);
        if (d->range_end > d->range_start) trace_draw_range(ctx, f, *d);
    }
    if (d->empty) {
        const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm);
        const char* notice = "No spans";
        const float w = kiv_text_measure(ctx, KIV_FONT_REGULAR, size, notice, -1, 0);
        kiv_text_draw_n(ctx, KIV_FONT_REGULAR, size, f.x + f.L + (f.tw - w) * 0.5f,
                        f.top + f.rows_h * 0.5f - kTraceEmptyRise, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), notice, -1,
                        0);
    }
    trace_draw_thumb(ctx, f, *d);
    kiv_draw_pop_clip(ctx);
    kiv_draw_pop_clip(ctx);

    // Drawn after the clips are popped, because the ring follows the full rectangle and the
    // one-pixel inset would cut into it.
    if (d->focus_fade > 0.01f) {
        const float rp = kiv_kit_metrics(ctx).radius_panel;
        const float radii[4] = {rp, rp, rp, rp};
        kiv_draw_focus_ring(ctx, rect, radii, d->focus_fade);
    }
}

} // extern "C"
