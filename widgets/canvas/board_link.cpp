// Board connectors: the declared list and their labels, routing between two boxes
// (curve, straight, rounded elbow), the polyline helpers, drawing with dashes, dots
// and caps, the hit test that selects a connector, and connecting by dragging from a
// handle with its preview.
#include "widgets/canvas/internal.h"

#include <math.h>

#include <algorithm>

namespace {

// A curve's control points lie this far from its ends at least, and route_bounds grows its box by
// the same constant, so a new value must keep serving both the shape and the off-screen tests.
constexpr float kRouteReach = 24.0f;      // a curve's least tangent reach per zoom
constexpr float kRouteSegmentLen = 6.0f;  // px of curve per segment
// Also the segment count that kiv_board_link_draw falls back to once the frame's point budget runs
// short.
constexpr int32_t kRouteMinSegments = 8;
constexpr float kElbowRadius = 8.0f;      // per zoom
constexpr float kLinkDefaultWidth = 1.5f;     // canvas units
constexpr float kLinkDefaultWidthCap = 3.0f;  // px: the default width's widest stroke
constexpr float kSelectedExtra = 0.75f;
// The line stops 0.6 of the arrow size before the tip, inside the triangle, so its blunt end does
// not stick out past the point and leaves no gap at the arrow's base.
constexpr float kArrowTrim = 0.6f;        // of the arrow size
constexpr float kLabelReach = 200.0f;     // px outside the canvas where labels stop
constexpr float kLabelEditExtra = 46.0f;
constexpr float kLabelStaticExtra = 20.0f;
constexpr float kHitMin = 5.0f;           // px
constexpr float kConnectMove = 3.0f;      // px before a release makes a connection
constexpr float kPreviewReach = 30.0f;    // per zoom

float seg_len(kiv_vec2 a, kiv_vec2 b) { return hypotf(b.x - a.x, b.y - a.y); }

kiv_vec2 lerp2(kiv_vec2 a, kiv_vec2 b, float t) { return kiv_vec2{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

float polyline_length(const kiv_vec2* p, int32_t n) {
    float length = 0.0f;
    for (int32_t i = 1; i < n; i++) length += seg_len(p[i - 1], p[i]);
    return length;
}

// Projects p onto the line through a and b and clamps the position t to the segment. With a =
// (0,0) and b = (10,0), p = (5,3) gives t = 0.5 and distance 3, while p = (14,3) gives t = 1.4,
// clamped to 1, and distance 5. A zero-length segment takes t = 0, which measures the distance to
// a and avoids the division by zero.
float segment_distance(kiv_vec2 p, kiv_vec2 a, kiv_vec2 b) {
    float vx = b.x - a.x, vy = b.y - a.y, wx = p.x - a.x, wy = p.y - a.y;
    float len2 = vx * vx + vy * vy;
    float t = len2 > 0.0f ? (wx * vx + wy * vy) / len2 : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return hypotf(wx - t * vx, wy - t * vy);
}

// The stroke width of a connector at a zoom.
float link_stroke(float width, float zoom) {
    // A width of 0 or less means the default. At zoom 1 the default stroke is 1.5 px, at zoom 0.5
    // it is raised from 0.75 to 1, and at zoom 3 it is held at 3 instead of 4.5. An explicit width
    // may grow to twice its own value: 4 at zoom 3 gives 8, not 12.
    float v = (width > 0.0f ? width : kLinkDefaultWidth) * zoom;
    if (v < 1.0f) return 1.0f;
    return fminf(width > 0.0f ? 2.0f * width : kLinkDefaultWidthCap, v);
}

// Repeats the arithmetic of link_stroke, so the two must change together. The reach is half the
// stroke plus 2 px, with 5 px as the floor: width 4 at zoom 2 has an 8 px stroke and a reach of 6,
// while the default width stays at 5 because its stroke stops at 3 px.
float link_tolerance(float width, float zoom) {
    float v = (width > 0.0f ? width : kLinkDefaultWidth) * zoom;
    if (v < 1.0f) return kHitMin;
    return fmaxf(kHitMin, fminf(width > 0.0f ? 2.0f * width : kLinkDefaultWidthCap, v) * 0.5f + 2.0f);
}

kiv_rect box_rect(const kiv_canvas_box& b) { return kiv_rect{b.x, b.y, b.w, b.h}; }

// Declared ahead because route_boxes calls it before its definition. A curve writes max_segments +
// 1 points, so the default of kiv_board_route_max - 1 exactly fills an array of
// kiv_board_route_max.
int32_t route_capped(float zoom, kiv_vec2 origin, const kiv_rect* from, const kiv_rect* to, int32_t path,
                     int32_t max_segments, kiv_vec2* out);

int32_t route_boxes(const kiv_canvas_frame* c, const kiv_canvas_box& a, const kiv_canvas_box& b, int32_t path,
                    kiv_vec2* out, int32_t max_segments = kiv_board_route_max - 1) {
    kiv_rect ra = box_rect(a), rb = box_rect(b);
    return route_capped(c->zoom, kiv_vec2{c->origin[0], c->origin[1]}, &ra, &rb, path, max_segments, out);
}

// Where a route between two boxes can run on screen: their bounds, grown by the
// curve's least reach (its control points stay between the boxes otherwise) and by
// `margin`.
kiv_rect route_bounds(const kiv_canvas_frame* c, const kiv_canvas_box& a, const kiv_canvas_box& b, float margin) {
    // Box coordinates are canvas units and become pixels by multiplying with the zoom and adding
    // the origin. The growth is added after that step, so `margin` is in pixels.
    float z = c->zoom, grow = kRouteReach * z + margin;
    float x0 = fminf(a.x, b.x) * z + c->origin[0] - grow, y0 = fminf(a.y, b.y) * z + c->origin[1] - grow;
    float x1 = fmaxf(a.x + a.w, b.x + b.w) * z + c->origin[0] + grow;
    float y1 = fmaxf(a.y + a.h, b.y + b.h) * z + c->origin[1] + grow;
    return kiv_rect{x0, y0, x1 - x0, y1 - y0};
}

// Touching edges count as meeting, which lets kiv_board_link_hit pass a rectangle of zero size as
// a point.
bool rects_meet(kiv_rect a, kiv_rect b) {
    return a.x + a.w >= b.x && a.x <= b.x + b.w && a.y + a.h >= b.y && a.y <= b.y + b.h;
}

// Compares the bounding box of the points, so a diagonal line that merely passes a corner of the
// clip can still count as meeting it; the answer errs towards drawing. The first point is read
// unconditionally, so n must be at least 1.
bool rect_meets(const kiv_vec2* p, int32_t n, kiv_rect clip) {
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int32_t i = 1; i < n; i++) {
        x0 = fminf(x0, p[i].x);
        x1 = fmaxf(x1, p[i].x);
        y0 = fminf(y0, p[i].y);
        y1 = fmaxf(y1, p[i].y);
    }
    return x1 >= clip.x && x0 <= clip.x + clip.w && y1 >= clip.y && y0 <= clip.y + clip.h;
}

// The piece of a polyline between two running lengths (cum[i] is the length up to
// point i), written to out (room for n + 2 points); its point count.
int32_t polyline_piece(const kiv_vec2* p, const float* cum, int32_t n, float from, float to, int32_t* seg,
                       kiv_vec2* out) {
    while (*seg < n - 2 && cum[*seg + 1] <= from) (*seg)++;
    // i walks on from the segment where the piece begins to the one where it ends, without moving
    // the caller's *seg.
    int32_t i = *seg, count = 0;
    // Turns a running length on segment k into a point. Repeated points make a segment of length
    // 0, which returns its first point instead of dividing by zero.
    auto at = [&](int32_t k, float d) {
        float len = cum[k + 1] - cum[k];
        return len > 0.0f ? lerp2(p[k], p[k + 1], (d - cum[k]) / len) : p[k];
    };
    out[count++] = at(i, from);
    // Copies the vertices strictly inside the piece so that it bends where the path bends. With
    // running lengths 0, 10, 20, 30 and a piece from 5 to 25, the output is the points at 5, 10,
    // 20 and 25.
    while (i < n - 2 && cum[i + 1] < to) {
        out[count++] = p[i + 1];
        i++;
    }
    out[count++] = at(i, to);
    return count;
}

// The pattern's period along the path: a dash and its gap, or the step between dots.
float pattern_period(float w, bool dotted) { return dotted ? 2.2f * w + 2.5f : 3.0f * w + 3.0f + 2.0f * w + 2.5f; }

// Dashes (or dots) along a polyline, each piece skipped when it lies outside the clip,
// and a whole segment's pieces at once when the segment does.
void draw_pattern(kiv_ctx* ctx, const kiv_vec2* p, int32_t n, float w, kiv_color color, bool dotted, kiv_rect clip) {
    // The code below reads cum[n - 1] and p[seg + 1], so at least one segment must exist.
    if (n < 2) return;
    float cum[kiv_board_route_max + 2];
    cum[0] = 0.0f;
    for (int32_t i = 1; i < n; i++) cum[i] = cum[i - 1] + seg_len(p[i - 1], p[i]);
    const float total = cum[n - 1];
    // Must equal the dash part of pattern_period, whose remaining 2w + 2.5 is the gap. A 1.5 px
    // stroke gives dashes of 7.5 px, gaps of 5.5 px and a period of 13 px.
    const float dash = 3.0f * w + 3.0f;
    const float period = pattern_period(w, dotted);
    const float dot = 0.7f * w + 0.3f;
    kiv_vec2 piece[kiv_board_route_max + 2];
    int32_t seg = 0;
    for (int64_t k = 0;; k++) {
        // Computed from k rather than summed up, so rounding errors do not pile up along a long
        // path and k can jump ahead over hidden segments.
        float s = (float)k * period;
        // A dot may sit exactly on the end of the path, but a dash that starts there would have no
        // length.
        if (s > total || (!dotted && s >= total)) break;
        while (seg < n - 2 && cum[seg + 1] <= s) seg++;
        kiv_vec2 seg_pts[2] = {p[seg], p[seg + 1]};
        if (!rect_meets(seg_pts, 2, clip)) {
            // Jump past the segment: every piece starting on it is off screen.
            float next = cum[seg + 1];
            int64_t skip = kiv_kit_ceil_count((double)next / period);
            // One less than the target, since the loop's k++ still runs: with skip = 8 the next
            // pass has k = 8. When skip is not beyond k, the loop simply takes its next step, so
            // it always moves forward.
            if (skip > k) k = skip - 1;
            // On the last segment `next` is the whole length, so no piece can follow.
            if (next >= total) break;
            continue;
        }
        if (dotted) {
            kiv_vec2 c = kiv_polyline_point_at(p, n, s);
            kiv_vec2 one[1] = {c};
            if (rect_meets(one, 1, clip)) kiv_draw_circle(ctx, c, dot, color);
            continue;
        }
        int32_t local = seg;
        // The last dash is cut short at the end of the path instead of running past it.
        int32_t count = polyline_piece(p, cum, n, s, fminf(s + dash, total), &local, piece);
        if (rect_meets(piece, count, clip)) kiv_draw_polyline(ctx, piece, count, w, color, 0);
    }
}

// An arc-length walk from the first point, or from the last.
kiv_vec2 walk(const kiv_vec2* points, int32_t count, float distance, bool from_end) {
    if (!points || count <= 0) return kiv_vec2{0.0f, 0.0f};
    int32_t first = from_end ? count - 1 : 0, step = from_end ? -1 : 1;
    // Zero or negative distances stay on the starting end, so `left` is positive in the loop
    // below.
    if (distance <= 0.0f || count == 1) return points[first];
    float left = distance;
    // Uses up whole segments until the rest of the distance fits into one. For (0,0), (10,0),
    // (10,10) and a distance of 14, the first segment leaves 4 and the result is (10,4); walking 4
    // from the end gives (10,6).
    for (int32_t i = first; i + step >= 0 && i + step < count; i += step) {
        float len = seg_len(points[i], points[i + step]);
        if (len >= left && len > 0.0f) return lerp2(points[i], points[i + step], left / len);
        left -= len;
    }
    // The distance is longer than the path, so the walk stops at the opposite end.
    return points[from_end ? 0 : count - 1];
}

} // namespace

// ---- Routing and polylines --------------------------------------------------------------------

extern "C" int32_t kiv_polyline_corner(kiv_vec2* points, int32_t count, kiv_vec2 previous, kiv_vec2 corner,
                                       kiv_vec2 next, float radius) {
    if (!points || count < 0) return count;
    // The array holds 64: 63 for corners at most, the last place for the end point.
    const int32_t room = kiv_board_route_max - 1;
    float l1 = seg_len(previous, corner), l2 = seg_len(corner, next);
    // Too short a leg, or a radius under half a pixel, gives a sharp corner of one point. The
    // radius test is negated so that NaN lands here too. A rounded corner needs five places; when
    // they are not free the plain corner is added if one place is left, and otherwise the count
    // comes back unchanged.
    if (l1 < 0.01f || l2 < 0.01f || !(radius >= 0.5f) || count + 5 > room) {
        if (count < room) points[count++] = corner;
        return count;
    }
    // The distance cut from each leg, limited to the shorter leg so that neither p nor q passes
    // the neighbouring point.
    float r = fminf(radius, fminf(l1, l2));
    kiv_vec2 p = {corner.x - (corner.x - previous.x) / l1 * r, corner.y - (corner.y - previous.y) / l1 * r};
    kiv_vec2 q = {corner.x + (next.x - corner.x) / l2 * r, corner.y + (next.y - corner.y) / l2 * r};
    points[count++] = p;
    // Three inner points of a quadratic curve from p to q with the corner as its control point.
    // For legs (0,0) to (10,0) to (10,10) and r = 4, p is (6,0), q is (10,4) and the middle point
    // is (9,1).
    for (int32_t k = 1; k <= 3; k++) {
        float t = 0.25f * (float)k, u = 1.0f - t;
        points[count++] = kiv_vec2{u * u * p.x + 2.0f * u * t * corner.x + t * t * q.x,
                                   u * u * p.y + 2.0f * u * t * corner.y + t * t * q.y};
    }
    points[count++] = q;
    return count;
}

// Distances outside the path end on its first or last point, and a null or empty list gives (0,0),
// which a caller cannot tell from a real point at the origin.
extern "C" kiv_vec2 kiv_polyline_point_at(const kiv_vec2* points, int32_t count, float distance) {
    return walk(points, count, distance, false);
}

extern "C" kiv_vec2 kiv_polyline_point_from(const kiv_vec2* points, int32_t count, float distance, int from_end) {
    return walk(points, count, distance, from_end != 0);
}

namespace {

// kiv_board_route with a curve of at most `max_segments` segments.
int32_t route_capped(float zoom, kiv_vec2 origin, const kiv_rect* from, const kiv_rect* to, int32_t path,
                     int32_t max_segments, kiv_vec2* out) {
    if (!from || !to || !out) return 0;
    kiv_rect a = {origin.x + from->x * zoom, origin.y + from->y * zoom, from->w * zoom, from->h * zoom};
    kiv_rect b = {origin.x + to->x * zoom, origin.y + to->y * zoom, to->w * zoom, to->h * zoom};
    kiv_vec2 ca = {a.x + a.w * 0.5f, a.y + a.h * 0.5f}, cb = {b.x + b.w * 0.5f, b.y + b.h * 0.5f};
    float dx = cb.x - ca.x, dy = cb.y - ca.y;
    // Boxes with the same centre give no direction to route in, so the result is no points, and
    // callers must handle a count of 0. The negated form also returns 0 when both differences are
    // NaN.
    if (!(fabsf(dx) >= 0.01f || fabsf(dy) >= 0.01f)) return 0;
    if (path == KIV_BOARD_STRAIGHT) {
        // The centre line clipped to both borders; a zero component drops its term.
        auto clip = [&](float w, float h) {
            float t = 1e30f;
            // Finds the share of the centre line that lies inside a box: the nearer of the side
            // border and the top or bottom border. For a 100 by 40 box with dx = 200 and dy = 40
            // the shares are 0.25 and 0.5, so the line leaves through the side at (50,10) from the
            // centre. The check above ensures that at least one term replaces 1e30.
            if (dx != 0.0f) t = fminf(t, w * 0.5f / fabsf(dx));
            if (dy != 0.0f) t = fminf(t, h * 0.5f / fabsf(dy));
            return t;
        };
        float ta = clip(a.w, a.h), tb = clip(b.w, b.h);
        out[0] = kiv_vec2{ca.x + dx * ta, ca.y + dy * ta};
        out[1] = kiv_vec2{cb.x - dx * tb, cb.y - dy * tb};
        return 2;
    }
    // Weighs the offset on each axis against the combined box size, so wide boxes stacked slightly
    // askew are joined top to bottom. Two 100 by 40 boxes with dx = 120 and dy = 60 compare 0.6
    // with 0.75 and route vertically. The floor of 1 avoids dividing by zero for empty boxes, and
    // a tie goes to horizontal.
    bool horizontal = fabsf(dx) / fmaxf(1.0f, a.w + b.w) >= fabsf(dy) / fmaxf(1.0f, a.h + b.h);
    kiv_vec2 start, end;
    float g, o;
    if (horizontal) {
        start = kiv_vec2{dx >= 0.0f ? a.x + a.w : a.x, ca.y};
        end = kiv_vec2{dx >= 0.0f ? b.x : b.x + b.w, cb.y};
        // g is the signed gap between the facing sides and o the offset across it. Where the boxes
        // overlap along this axis, g has the opposite sign to dx.
        g = end.x - start.x;
        o = cb.y - ca.y;
    } else {
        start = kiv_vec2{ca.x, dy >= 0.0f ? a.y + a.h : a.y};
        end = kiv_vec2{cb.x, dy >= 0.0f ? b.y : b.y + b.h};
        g = end.y - start.y;
        o = cb.x - ca.x;
    }
    if (path == KIV_BOARD_ELBOW) {
        int32_t n = 0;
        out[n++] = start;
        // Less than half a pixel of offset leaves nothing to bend around, so the elbow becomes a
        // single line.
        if (fabsf(o) < 0.5f) {
            out[n++] = end;
            return n;
        }
        kiv_vec2 c1, c2;
        if (horizontal) {
            float m = (start.x + end.x) * 0.5f;
            c1 = kiv_vec2{m, start.y};
            c2 = kiv_vec2{m, end.y};
        } else {
            float m = (start.y + end.y) * 0.5f;
            c1 = kiv_vec2{start.x, m};
            c2 = kiv_vec2{end.x, m};
        }
        // Both corners share the middle leg, whose length is |o|, so each may use half of it at
        // most. At zoom 1 an offset of 10 gives a radius of 5, and the two roundings just meet.
        float radius = fminf(kElbowRadius * zoom, fabsf(o) * 0.5f);
        // Each corner is given the neighbouring bend as its other end. An elbow holds 12 points at
        // most: start, five per corner and end. The segment cap therefore does not affect it.
        n = kiv_polyline_corner(out, n, start, c1, c2, radius);
        n = kiv_polyline_corner(out, n, c1, c2, end, radius);
        out[n++] = end;
        return n;
    }
    // Half the gap puts both control points at its middle; the floor keeps a visible bend between
    // close boxes. At zoom 1 a gap of 100 gives 50 and a gap of 20 gives 24.
    float c = fmaxf(fabsf(g) * 0.5f, kRouteReach * zoom);
    // Taken from the centres and not from g, so the curve still leaves the chosen side outwards
    // when the boxes overlap and g has flipped.
    float sign = (horizontal ? dx : dy) >= 0.0f ? 1.0f : -1.0f;
    kiv_vec2 p1 = horizontal ? kiv_vec2{start.x + c * sign, start.y} : kiv_vec2{start.x, start.y + c * sign};
    kiv_vec2 p2 = horizontal ? kiv_vec2{end.x - c * sign, end.y} : kiv_vec2{end.x, end.y - c * sign};
    // An estimate of the curve's length from its two tangents and the straight distance, not a
    // measurement. With g = 100 and o = 0 it is (100 + 100) / 6, or 33 segments.
    float n = (2.0f * c + hypotf(g, o)) / kRouteSegmentLen;
    int32_t segments;
    // Settles large and infinite values before the cast, so that only numbers between the two
    // limits are converted to an integer. A NaN is dropped by fmaxf and ends up with the fewest
    // segments.
    if (!(fmaxf((float)kRouteMinSegments, n) < (float)(kiv_board_route_max - 1))) segments = kiv_board_route_max - 1;
    else if (n > (float)kRouteMinSegments) segments = (int32_t)n;
    else segments = kRouteMinSegments;
    // The loop divides by `segments`, so a caller must pass a cap of at least 1.
    if (segments > max_segments) segments = max_segments;
    for (int32_t i = 0; i <= segments; i++) {
        // The cubic Bezier weights. t is exactly 0 and 1 at the two ends, so the first and last
        // points fall on start and end.
        float t = (float)i / (float)segments, u = 1.0f - t;
        float k0 = u * u * u, k1 = 3.0f * u * u * t, k2 = 3.0f * u * t * t, k3 = t * t * t;
        out[i] = kiv_vec2{k0 * start.x + k1 * p1.x + k2 * p2.x + k3 * end.x,
                          k0 * start.y + k1 * p1.y + k2 * p2.y + k3 * end.y};
    }
    return segments + 1;
}

} // namespace

// `out` needs room for kiv_board_route_max points, whichever path is asked for. Null arguments or
// boxes with the same centre return 0 and leave it untouched.
extern "C" int32_t kiv_board_route(float zoom, kiv_vec2 origin, const kiv_rect* from, const kiv_rect* to, int32_t path,
                                   kiv_vec2* out) {
    return route_capped(zoom, origin, from, to, path, kiv_board_route_max - 1, out);
}

// ---- Drawing -----------------------------------------------------------------------------------

extern "C" void kiv_board_arrow_draw(kiv_ctx* ctx, const kiv_vec2* points, int32_t count, float size, kiv_color color,
                                     int at_start) {
    if (!ctx || !points || count < 2) return;
    kiv_vec2 tip = at_start ? points[0] : points[count - 1];
    // The direction comes from the point one arrow length back along the path, not from the last
    // segment, so the head follows the bend of a curve whose final segment may be very short.
    kiv_vec2 p = kiv_polyline_point_from(points, count, size, at_start ? 0 : 1);
    float len = seg_len(p, tip);
    if (len < 0.01f) return;
    float ux = (tip.x - p.x) / len, uy = (tip.y - p.y) / len;
    // Measured straight back from the tip, so the head keeps its full size even when the path is
    // shorter than the arrow. The base is as wide as the head is long.
    kiv_vec2 base = {tip.x - size * ux, tip.y - size * uy};
    float h = size * 0.5f;
    kiv_draw_triangle(ctx, tip, kiv_vec2{base.x - uy * h, base.y + ux * h}, kiv_vec2{base.x + uy * h, base.y - ux * h},
                      color);
}

void kiv_board_link_draw(kiv_ctx* ctx, const kiv_canvas_frame* canvas, const kiv_board_link_entry& link,
                         const kiv_canvas_box& from, const kiv_canvas_box& to, bool selected, kiv_color selected_color,
                         kiv_rect clip, kiv_board_draw_budget* budget) {
    float w = link_stroke(link.width, canvas->zoom);
    // A connector wholly off screen is not routed at all; its arrow heads and dots
    // reach at most 4 + 3 (w + 0.75) beyond its path.
    if (!rects_meet(route_bounds(canvas, from, to, 4.0f + 3.0f * (w + kSelectedExtra)), clip)) return;
    kiv_vec2 points[kiv_board_route_max];
    int32_t n = route_boxes(canvas, from, to, link.path, points);
    if (budget) {
        // Past the frame's points a curve takes its fewest segments.
        if (n > kRouteMinSegments + 1 && n > budget->points)
            n = route_boxes(canvas, from, to, link.path, points, kRouteMinSegments);
        // May go below zero, after which later curves in the frame take the coarse route as well.
        budget->points -= n;
    }
    if (n < 2) return;
    kiv_color color = link.color;
    // Applied after routing, so selecting a connector thickens its stroke, caps and trims without
    // moving its path.
    if (selected) {
        w += kSelectedExtra;
        color = selected_color;
    }
    const float a = 4.0f + 3.0f * w;
    const float trim_start = link.start_cap == KIV_BOARD_CAP_ARROW ? kArrowTrim * a : 0.0f;
    const float trim_end = link.end_cap == KIV_BOARD_CAP_ARROW ? kArrowTrim * a : 0.0f;
    const float total = polyline_length(points, n);
    // The stroke is centred on the path, so a line running just outside the clip can still show
    // inside it.
    kiv_rect grown = {clip.x - w, clip.y - w, clip.w + 2.0f * w, clip.h + 2.0f * w};
    // A connector shorter than its arrow trims gets no line, but its caps are still drawn below.
    if (total > trim_start + trim_end) {
        kiv_vec2 line[kiv_board_route_max + 2];
        int32_t m = 0;
        line[m++] = kiv_polyline_point_from(points, n, trim_start, 0);
        float run = 0.0f;
        for (int32_t i = 0; i < n; i++) {
            if (i > 0) run += seg_len(points[i - 1], points[i]);
            // The strict comparisons leave out vertices at the cut points, which are added
            // separately before and after the loop. Without trims this replaces the first and last
            // point by themselves, so the line has no doubled ends.
            if (run > trim_start && run < total - trim_end) line[m++] = points[i];
        }
        line[m++] = kiv_polyline_point_from(points, n, trim_end, 1);
        const bool dotted = link.dash == KIV_BOARD_DOTTED;
        bool patterned = link.dash == KIV_BOARD_DASHED || dotted;
        if (patterned && budget) {
            // A connector whose pieces the frame has no room left for is drawn solid.
            const int64_t pieces = (int64_t)((total - trim_start - trim_end) / pattern_period(w, dotted)) + 1;
            // The estimate covers the whole trimmed length, hidden parts included. A connector
            // that does not fit leaves the budget as it was, so a shorter one later in the frame
            // can still get its pattern.
            patterned = pieces <= budget->pieces;
            if (patterned) budget->pieces -= pieces;
        }
        if (patterned) {
            draw_pattern(ctx, line, m, w, color, dotted, grown);
        } else if (rect_meets(line, m, grown)) {
            kiv_draw_polyline(ctx, line, m, w, color, 0);
        }
    }
    // Caps come after the line so that they cover its trimmed ends, and they use the untrimmed
    // points, so a tip touches the box border.
    for (int32_t end = 0; end < 2; end++) {
        int32_t cap = end == 0 ? link.start_cap : link.end_cap;
        if (cap == KIV_BOARD_CAP_ARROW) kiv_board_arrow_draw(ctx, points, n, a, color, end == 0);
        else if (cap == KIV_BOARD_CAP_DOT)
            kiv_draw_circle(ctx, end == 0 ? points[0] : points[n - 1], 1.2f * w + 1.8f, color);
    }
}

// ---- Connectors in view -------------------------------------------------------------------------

namespace {

// Appends to a frame-arena list; a full list moves to a block twice its size.
template <typename T>
T* arena_push(kiv_ctx* ctx, T** data, int32_t* count, int32_t* capacity) {
    if (*count >= *capacity) {
        // Calculated in 64 bits so that doubling a large capacity is caught by the check below
        // instead of overflowing.
        const int64_t grown = *capacity > 0 ? 2 * (int64_t)*capacity : 64;
        if (grown > INT32_MAX) kiv_mem_oom_abort();
        T* moved = (T*)kiv_arena_alloc(ctx, (uint64_t)grown * sizeof(T));
        // Elements are moved as raw bytes, so T must be trivially copyable.
        if (*count > 0) memcpy((void*)moved, (const void*)*data, (size_t)*count * sizeof(T));
        *data = moved;
        *capacity = (int32_t)grown;
    }
    // The caller must fill the returned place. A later push may move the list, so the pointer
    // should not be kept beyond that.
    return &(*data)[(*count)++];
}

// Files the connector for drawing when both its items are in this frame's list and
// its route, with the reach of its caps, can meet the canvas.
bool place_with_items(kiv_ctx* ctx, kiv_board_frame* f, int32_t link) {
    const kiv_board_link_entry& l = f->state->links.data[link];
    const kiv_board_half* h = f->half;
    const int32_t a = kiv_board_index_find(&h->item_at, l.from), b = kiv_board_index_find(&h->item_at, l.to);
    // False means an item is missing so far. A connector that is merely out of view returns true,
    // which keeps it from being put on the waiting list.
    if (a < 0 || b < 0) return false;
    const float w = link_stroke(l.width, f->canvas.zoom) + kSelectedExtra;
    const kiv_rect view = {f->cull[0], f->cull[1], f->cull[2], f->cull[3]};
    if (rects_meet(route_bounds(&f->canvas, h->items.data[a], h->items.data[b], 4.0f + 4.0f * w), view))
        *arena_push(ctx, &f->drawn, &f->drawn_count, &f->drawn_capacity) = kiv_board_drawn_link{link, a, b};
    return true;
}

} // namespace

// A connector may be declared before the items it joins, so one without both items waits for
// kiv_board_links_settle.
void kiv_board_link_place(kiv_ctx* ctx, kiv_board_frame* f, int32_t link) {
    if (!place_with_items(ctx, f, link)) *arena_push(ctx, &f->waiting, &f->waiting_count, &f->waiting_capacity) = link;
}

void kiv_board_links_settle(kiv_ctx* ctx, kiv_board_frame* f) {
    if (f->waiting_count == 0) return;
    // The result is ignored: a connector whose item is still missing is not drawn this frame. This
    // must therefore run after the frame's items have been declared.
    for (int32_t i = 0; i < f->waiting_count; i++) place_with_items(ctx, f, f->waiting[i]);
    f->waiting_count = 0;
    // Drawn in the order they were declared, those that waited among the others.
    std::sort(f->drawn, f->drawn + f->drawn_count,
              [](const kiv_board_drawn_link& a, const kiv_board_drawn_link& b) { return a.link < b.link; });
}

// ---- Hit test and connecting ----------------------------------------------------------------------

int32_t kiv_board_link_hit(const kiv_canvas_frame* canvas, const kiv_board_state* st, const kiv_board_half* previous,
                           float x, float y) {
    // The result is an index into st->links, not a link id, and -1 when nothing is within reach.
    int32_t best = -1;
    float best_distance = 0.0f;
    kiv_vec2 p = {x, y}, points[kiv_board_route_max];
    for (int32_t i = 0; i < st->links.count; i++) {
        const kiv_board_link_entry& l = st->links.data[i];
        // Looks the items up in the previous frame's list, and skips connectors whose ends were
        // not in it.
        int32_t a = kiv_board_index_find(&previous->item_at, l.from);
        int32_t b = kiv_board_index_find(&previous->item_at, l.to);
        if (a < 0 || b < 0) continue;
        float tolerance = link_tolerance(l.width, canvas->zoom);
        // A cheap test of the route's bounds, grown by the hit reach, spares the routing of
        // connectors far from the pointer.
        kiv_rect near = route_bounds(canvas, previous->items.data[a], previous->items.data[b], tolerance);
        if (!rects_meet(near, kiv_rect{x, y, 0, 0})) continue;
        int32_t n = route_boxes(canvas, previous->items.data[a], previous->items.data[b], l.path, points);
        for (int32_t k = 1; k < n; k++) {
            float d = segment_distance(p, points[k - 1], points[k]);
            // The nearest connector wins, not the first within reach. At equal distance the one
            // declared earlier stays.
            if (d < tolerance && (best < 0 || d < best_distance)) {
                best = i;
                best_distance = d;
            }
        }
    }
    return best;
}

void kiv_board_connect_step(kiv_ctx* ctx, kiv_board_frame* f) {
    kiv_board_state* st = f->state;
    kiv_board_half* prev = kiv_board_previous(f);
    kiv_vec2 p = kiv_input_pointer(ctx);
    // Cleared on each call, so a target the pointer has left is not connected on release.
    st->connect_target_found = 0;
    // Runs backwards so that, where boxes overlap, the one later in the list is taken. The source
    // is passed over, which rules out connecting an item to itself.
    for (int32_t i = prev->items.count - 1; i >= 0; i--) {
        const kiv_canvas_box& b = prev->items.data[i];
        if (b.id == st->connect_source) continue;
        kiv_rect r = kiv_board_screen_rect(&f->canvas, b);
        if (p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h) {
            st->connect_target = b.id;
            st->connect_target_found = 1;
            break;
        }
    }
    kiv_ctx_request_frame(ctx);
    kiv_kit_active_take(ctx, f->id);
    if (kiv_input_button_down(ctx, 0)) return;
    // Set before the returns below, so a release ends the drag whatever comes of it.
    st->mode = KIV_BOARD_IDLE;
    if (hypotf(p.x - st->press[0], p.y - st->press[1]) <= kConnectMove) return;
    if (st->connect_target_found) {
        for (int32_t i = 0; i < st->links.count; i++) {
            const kiv_board_link_entry& l = st->links.data[i];
            // Direction does not matter here: an existing connector from B to A also stops a new
            // one from A to B.
            bool joined = (l.from == st->connect_source && l.to == st->connect_target) ||
                          (l.from == st->connect_target && l.to == st->connect_source);
            if (joined) return;
        }
        // The list is flat, with the source id followed by the target id, so these two pushes must
        // stay together and in this order.
        kiv_canvas_id_push(ctx, &st->connections, st->connect_source);
        kiv_canvas_id_push(ctx, &st->connections, st->connect_target);
        return;
    }
    const float* r = f->canvas.rect;
    // A release over empty canvas records the source with the position in canvas units: with
    // origin 100 and zoom 2, a pointer at 300 becomes 100. Outside the canvas, or while its
    // rectangle is unknown, nothing is recorded.
    if (f->canvas.rect_known && p.x >= r[0] && p.y >= r[1] && p.x < r[0] + r[2] && p.y < r[1] + r[3])
        *kiv_vec_push(ctx, &st->dropped) =
            kiv_board_event{st->connect_source, (p.x - f->canvas.origin[0]) / f->canvas.zoom,
                            (p.y - f->canvas.origin[1]) / f->canvas.zoom};
}

void kiv_board_connect_draw(kiv_ctx* ctx, const kiv_board_frame* f, const kiv_canvas_frame* canvas, kiv_color color) {
    const kiv_board_state* st = f->state;
    if (!f->ended) return;
    const kiv_canvas_box* source = nullptr;
    const kiv_canvas_box* target = nullptr;
    const kiv_board_half* h = f->half;
    // kiv_board_connect_step found the target in the previous frame's list, so both ends are
    // looked up again by id in this one. Without the source no preview is drawn; without the
    // target the line runs to the pointer.
    int32_t at = kiv_board_index_find(&h->item_at, st->connect_source);
    if (at >= 0 && at < h->items.count) source = &h->items.data[at];
    at = st->connect_target_found ? kiv_board_index_find(&h->item_at, st->connect_target) : -1;
    if (at >= 0 && at < h->items.count) target = &h->items.data[at];
    if (!source) return;
    const float z = canvas->zoom;
    const float b = fminf(fmaxf(2.0f * z, 1.25f), 3.0f);
    if (target) {
        kiv_vec2 points[kiv_board_route_max];
        int32_t n = route_boxes(canvas, *source, *target, KIV_BOARD_CURVE, points);
        if (n >= 2) kiv_draw_polyline(ctx, points, n, b, color, 0);
        kiv_rect r = kiv_board_screen_rect(canvas, *target);
        float radii[4];
        // The outline lies 3 px outside the box, so its corner radius grows by the same 3 px to
        // stay parallel to the box's corners.
        radii[0] = radii[1] = radii[2] = radii[3] = kiv_kit_metrics(ctx).radius_control * z + 3.0f;
        kiv_draw_rect_border(ctx, kiv_rect{r.x - 3.0f, r.y - 3.0f, r.w + 6.0f, r.h + 6.0f}, radii, 0, color, 2.0f);
        return;
    }
    kiv_rect r = kiv_board_screen_rect(canvas, *source);
    // Outward directions for the sides right, bottom, left and top. An unknown side falls back to
    // right.
    static constexpr float kOut[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    int32_t side = st->connect_side >= 0 && st->connect_side < 4 ? st->connect_side : 0;
    // Maps a direction of -1, 0 or 1 to 0, 0.5 or 1 of the rectangle, which gives the middle of
    // the chosen side.
    kiv_vec2 start = {r.x + r.w * (0.5f + 0.5f * kOut[side][0]), r.y + r.h * (0.5f + 0.5f * kOut[side][1])};
    kiv_vec2 end = kiv_input_pointer(ctx);
    // Pulls the curve straight out of the handle before it turns to the pointer. At zoom 1 a
    // pointer 50 px away uses the floor of 30, and one 200 px away gives 80.
    float reach = fmaxf(kPreviewReach * z, 0.4f * seg_len(start, end));
    kiv_vec2 q = {start.x + kOut[side][0] * reach, start.y + kOut[side][1] * reach};
    kiv_vec2 curve[25];
    // Nested interpolation yields a quadratic curve from start to end with q as its control point.
    for (int32_t i = 0; i <= 24; i++) curve[i] = lerp2(lerp2(start, q, (float)i / 24), lerp2(q, end, (float)i / 24),
                                                       (float)i / 24);
    kiv_draw_bezier_points(ctx, curve, b, color);
    kiv_draw_circle(ctx, end, b + 2.0f, color);
}

// ---- Declaring connectors ---------------------------------------------------------------------------

extern "C" int kiv_board_link(kiv_ctx* ctx, uint32_t link_id, uint32_t from_item, uint32_t to_item,
                              const kiv_board_link_options* options) {
    kiv_board_frame* f = ctx ? kiv_board_current(ctx) : nullptr;
    if (!f) return 0;
    kiv_board_link_options o = kiv_kit_options(options);
    kiv_board_state* st = f->state;
    // The range is checked before narrowing to 8 bits; otherwise a value such as 257 would wrap to
    // 1 and pass as valid.
    auto clamp_enum = [](int32_t v, int32_t last) { return (uint8_t)(v >= 0 && v <= last ? v : 0); };
    kiv_color fallback = o.tone != 0 ? kiv_theme_tone_color(ctx, o.tone) : kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);
    *kiv_vec_push(ctx, &st->links) = kiv_board_link_entry{link_id,
                                                          from_item,
                                                          to_item,
                                                          clamp_enum(o.path, KIV_BOARD_ELBOW),
                                                          clamp_enum(o.dash, KIV_BOARD_DOTTED),
                                                          clamp_enum(o.start_cap, KIV_BOARD_CAP_DOT),
                                                          clamp_enum(o.end_cap, KIV_BOARD_CAP_DOT),
                                                          o.width > 0.0f ? o.width : 0.0f,
                                                          kiv_widget_color(ctx, o.color, fallback)};
    kiv_board_link_place(ctx, f, st->links.count - 1);
    // The return value reports whether this connector is selected, so each early exit below must
    // keep returning it even when no label is shown.
    const bool selected = st->link_selected && st->selected_link == link_id;
    // While an item is open the connector is registered but gets no label.
    if (f->item_open) return selected ? 1 : 0;

    const bool editable = o.label_buffer && o.label_capacity > 0;
    // An empty editable label appears while its connector is selected, which gives the user a
    // field to type in. A fixed label needs text.
    const bool shown = editable ? (o.label_buffer[0] != 0 || selected) : (o.label && o.label[0]);
    if (!shown) return selected ? 1 : 0;

    const kiv_canvas_box* a = kiv_board_find_box(f, from_item);
    const kiv_canvas_box* b = kiv_board_find_box(f, to_item);
    if (!a || !b) return selected ? 1 : 0;
    const kiv_canvas_frame& c = f->canvas;
    // A label whose route stays far outside the canvas is not routed at all: its
    // middle lies inside the route's bounds.
    const float* cull = f->cull;
    const kiv_rect reach = {cull[0] - kLabelReach, cull[1] - kLabelReach, cull[2] + 2.0f * kLabelReach,
                            cull[3] + 2.0f * kLabelReach};
    if (!rects_meet(route_bounds(&c, *a, *b, 0.0f), reach)) return selected ? 1 : 0;
    kiv_vec2 points[kiv_board_route_max];
    int32_t n = route_boxes(&c, *a, *b, o.path, points);
    if (n <= 0) return selected ? 1 : 0;
    // The middle is measured along the path, so the label sits on the line even when a curve or
    // elbow is bent.
    kiv_vec2 mid = kiv_polyline_point_at(points, n, polyline_length(points, n) * 0.5f);
    // The bounds can meet the area while the middle lies outside it, so the actual point is tested
    // as well.
    if (mid.x < reach.x || mid.y < reach.y || mid.x > reach.x + reach.w || mid.y > reach.y + reach.h)
        return selected ? 1 : 0;

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const float text_size = kiv_text_scaled(ctx, m.text_sm);
    // Mixing in the board's id keeps labels apart when two boards use the same link id.
    const uint32_t label_id = kiv_canvas_id_mix(link_id, f->id ^ kiv_salt_connector_label_basis);
    float sw, sh;
    // The label has to be centred before it is laid out, so its size comes from its stored
    // rectangle, or from the text when there is none. A text size of 12 gives an estimated height
    // of 24.
    if (kiv_state_rect_valid(ctx, label_id)) {
        kiv_rect last = kiv_state_rect(ctx, label_id);
        sw = last.w;
        sh = last.h;
    } else {
        const char* text = editable ? o.label_buffer : o.label;
        sw = kiv_widget_text_width(ctx, KIV_FONT_REGULAR, text_size, text, -1, 0) +
             (editable ? kLabelEditExtra : kLabelStaticExtra);
        sh = 1.5f * text_size + 6.0f;
    }
    const float z = c.zoom;
    // sw and sh are unscaled sizes, so the zoom is applied here to centre the label as it appears
    // on screen.
    const float left = mid.x - z * sw * 0.5f, top = mid.y - z * sh * 0.5f;
    int32_t index = kiv_item_push_overlay(ctx, label_id, left - c.rect[0], top - c.rect[1], 0.0f, 0.0f);
    const bool dark = kiv_theme_dark(ctx) != 0;
    kiv_kit_box_look look = {.dir = KIV_ROW,
                             .align = KIV_ALIGN_CENTER,
                             .pad = editable ? kiv_kit_pad{1, 3, 1, 10} : kiv_kit_pad{3, 10, 3, 10},
                             .fill = kiv_palette_get(ctx, dark ? KIV_PAL_SURFACE_RAISED : KIV_PAL_SURFACE),
                             .border = 1.0f,
                             .border_color = selected ? kiv_board_mark_color(ctx) : kiv_palette_get(ctx, KIV_PAL_BORDER),
                             .radius = sh * 0.5f};
    if (kiv_item* it = kiv_kit_box_apply(ctx, index, look)) {
        // The offsets cancel the shift of a box that grows about its centre. A label 100 wide at
        // zoom 2 would start 50 px too far left, and offset_x is 50.
        if (fabsf(z - 1.0f) > 0.0001f) {
            it->scale = z;
            it->offset_x = sw * 0.5f * (z - 1.0f);
            it->offset_y = sh * 0.5f * (z - 1.0f);
        }
    }
    kiv_canvas_layer_push(ctx, &f->labels, index, 0);
    kiv_kit_pointer_span span;
    kiv_kit_pointer_span_begin(ctx, &span, kiv_vec2{left, top}, z);
    kiv_item_parent_push(ctx, index);
    if (editable) {
        // The editor's name is the same for each label, so the link id is pushed to tell the
        // fields apart. It must be popped before the parent and the pointer span are closed.
        kiv_id_push_int(ctx, (int32_t)link_id);
        kiv_inline_edit_options eo{};
        eo.size = m.text_sm;
        eo.placeholder = "Label";
        // The editor takes a 32-bit capacity, so a larger one is limited instead of being cut to a
        // wrong or negative value.
        int64_t capacity = o.label_capacity > INT32_MAX ? INT32_MAX : o.label_capacity;
        if (kiv_inline_edit(ctx, "##label", o.label_buffer, (int32_t)capacity, &eo))
            kiv_canvas_id_push(ctx, &st->pending_edited_labels, link_id);
        kiv_id_pop(ctx);
    } else {
        kiv_kit_text(ctx, o.label, {.size = text_size, .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY)});
    }
    kiv_item_parent_pop(ctx);
    kiv_kit_pointer_span_end(ctx, &span);
    return selected ? 1 : 0;
}
