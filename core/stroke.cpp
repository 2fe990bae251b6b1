// Strokes, polygons, arcs and spinners: solid-colour triangles with their own
// anti-aliasing, a one-pixel fringe whose outer vertices carry alpha 0.
#include "color_internal.h"
#include "draw_internal.h"

#include <math.h>

namespace {

// Past this limit the miter shrinks instead of growing. The corner reaches at most sqrt(25) = 5
// times the offset, and the cull margins in kiv_draw_stroke (5.0f) and kiv_draw_polygon (2.5f) are
// worked out from that, so change them together.
constexpr float kMiterLimit = 25.0f;  // on 1 / |m|^2: a miter is at most 5 half widths
constexpr float kMiterEpsilon = 1e-6f; // |m|^2 below this: the corner collapses
constexpr float kArcPixelsPerSegment = 3.0f;
constexpr int32_t kArcMinSegments = 8;
// Also sizes the point array on the stack in kiv_draw_arc.
constexpr int32_t kArcMaxSegments = 256;
constexpr float kFullTurn = 6.2831853f;
// The gap of about 0.001 radians absorbs float rounding in end - start, so a sweep meant as a
// whole turn still closes.
constexpr float kFullSweep = 6.2821856f; // just under a full turn: the arc closes
constexpr float kSweepEpsilon = 1e-4f;   // radians
constexpr int32_t kBezierPoints = 25;
constexpr float kSpinnerTurn = 5.2f;     // radians per second
constexpr float kSpinnerArc = 1.2f;      // radians of arc at rest
// Kept below kSpinnerArc: the arc then runs between 0.3 and 2.1 radians and never shrinks to
// nothing or turns backwards.
constexpr float kSpinnerBreath = 0.9f;   // radians the arc grows and shrinks by
constexpr float kSpinnerBreathRate = 2.4f; // radians of breathing phase per second
constexpr float kSpinnerTrack = 0.18f;   // alpha of the faint ring, of the arc's

// The 18 indices of three strips joining one point's four vertices to the next's.
constexpr uint32_t kJoin[18][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1},
                                   {0, 1}, {1, 1}, {1, 2}, {0, 1}, {1, 2}, {0, 2},
                                   {0, 2}, {1, 2}, {1, 3}, {0, 2}, {1, 3}, {0, 3}};

// The colour bytes stay, so only alpha changes between a solid vertex and its fringe twin.
kiv_color transparent(kiv_color c) { return c & 0x00FFFFFFu; }

// The index after i on a closed outline of n points, without a division per point.
int32_t wrap_next(int32_t i, int32_t n) { return i + 1 == n ? 0 : i + 1; }

// Each kJoin pair is (which point, which of its four vertices). With a = 0 and b = 4 the first
// strip becomes the triangles 0, 4, 5 and 0, 5, 1.
void join(uint32_t* idx, uint32_t a, uint32_t b) {
    for (int i = 0; i < 18; i++) idx[i] = (kJoin[i][0] ? b : a) + kJoin[i][1];
}

// The direction turned a quarter: an edge running along +x gives (0, -1). Coinciding points give a
// zero normal instead of a division by zero.
kiv_vec2 unit_normal(kiv_vec2 from, kiv_vec2 to) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float len = sqrtf(dx * dx + dy * dy);
    if (len > 0.0f) return kiv_vec2{dy / len, -dx / len};
    return kiv_vec2{0.0f, 0.0f};
}

// The mean of two edge normals, lengthened into a miter: longer at sharp corners,
// collapsing towards nothing at a full turn.
kiv_vec2 miter(kiv_vec2 a, kiv_vec2 b) {
    kiv_vec2 m{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
    const float len2 = m.x * m.x + m.y * m.y;
    // Dividing by the squared length turns a mean of length c into one of length 1 / c, which
    // keeps the stroke's width through the bend. For a right angle, (0, -1) and (1, 0) average to
    // (0.5, -0.5), len2 is 0.5, k is 2, and the result (1, -1) is 1.41 long. Below the epsilon the
    // tiny mean is returned as it is.
    if (len2 > kMiterEpsilon) {
        const float k = fminf(kMiterLimit, 1.0f / len2);
        m.x *= k;
        m.y *= k;
    }
    return m;
}

// Vertex normals of a closed outline (edges wrap) or an open path, from edge normals.
void vertex_normals(const kiv_vec2* edge, int32_t n, bool closed, kiv_vec2* out) {
    // Edge i leaves point i, so a point lies between edges i - 1 and i, and on a closed outline
    // point 0 takes the last edge as its previous one. The ends of an open path have one edge,
    // whose unit normal mitred with itself comes back unchanged.
    for (int32_t i = 0; i < n; i++) {
        if (closed)
            out[i] = miter(edge[i == 0 ? n - 1 : i - 1], edge[i]);
        else if (i == 0 || i == n - 1)
            out[i] = miter(edge[i == 0 ? 0 : n - 2], edge[i == 0 ? 0 : n - 2]);
        else
            out[i] = miter(edge[i - 1], edge[i]);
    }
}

// Every byte at once: the vertices come unzeroed from the draw list.
void set_vertex(kiv_vertex* v, float x, float y, kiv_color color) {
    *v = kiv_vertex{{x, y}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f},
                    0.0f, (float)KIV_VERTEX_MODE_SOLID, color, 0};
}

// A polyline in logical units: resolved, mapped to pixels under the transform, faded.
void logical_polyline(kiv_ctx* ctx, const kiv_vec2* points, int32_t count, float thickness, kiv_color color,
                      bool closed) {
    // Resolved before the alpha test, so that the test sees the colour that will be drawn.
    color = kiv_color_resolve(ctx, color);
    if ((color >> 24) == 0 || count < 2 || !points) return;
    const kiv_transform* t = kiv_draw_top_transform(ctx);
    const float k = ctx->scale * t->scale;
    kiv_vec2* px = (kiv_vec2*)kiv_arena_alloc(ctx, (uint64_t)count * sizeof(kiv_vec2));
    if (!px) return;
    // The offset is added after scaling, so it is in pixels. With k = 3 and an offset of 4, x = 10
    // lands at 34.
    for (int32_t i = 0; i < count; i++) px[i] = kiv_vec2{points[i].x * k + t->offset_x, points[i].y * k + t->offset_y};
    kiv_draw_stroke(ctx, px, count, thickness * k, kiv_color_fade(color, t->opacity), closed ? 1 : 0);
}

kiv_vec2 lerp(kiv_vec2 a, kiv_vec2 b, float t) { return kiv_vec2{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

float distance(kiv_vec2 a, kiv_vec2 b) { return sqrtf((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)); }

} // namespace

extern "C" {

// Takes pixels and a resolved colour, since neither the scale, the transform nor its opacity is
// applied here. Each point becomes four vertices across the path, and each segment joins two such
// rows with three strips: fringe, body, fringe.
void kiv_draw_stroke(kiv_ctx* ctx, const kiv_vec2* points, int32_t n, float thickness, kiv_color color, int closed) {
    // Counts beyond this would overflow the 32-bit vertex and index counts.
    if (n < 2 || !points || n > (INT32_MAX - 36) / 18) return;
    ctx->draw.texture = 0;
    float half = thickness * 0.5f;
    // A line thinner than a pixel is drawn one pixel wide and fainter: thickness 0.5 turns alpha
    // 200 into 100. A thickness of zero or less keeps the full alpha.
    if (thickness < 1.0f) {
        half = 0.5f;
        if (thickness > 0.0f) color = (color & 0x00FFFFFFu) | ((uint32_t)((float)(color >> 24) * thickness) << 24);
    }
    // Outer vertices lie at most 5 (half width + 1) pixels from their point, caps 1 more.
    kiv_bounds b = kiv_bounds_at(points[0].x, points[0].y);
    for (int32_t i = 1; i < n; i++) kiv_bounds_add(&b, points[i].x, points[i].y);
    if (kiv_draw_culled_bounds(ctx, b, 5.0f * (half + 1.0f) + 1.0f)) return;
    const bool open = !closed;
    const int32_t segments = open ? n - 1 : n;

    // One allocation holds two arrays of n: the edge normals, then the vertex normals.
    kiv_vec2* edge = (kiv_vec2*)kiv_arena_alloc(ctx, (uint64_t)n * 2 * sizeof(kiv_vec2));
    if (!edge) return;
    kiv_vec2* normal = edge + n;
    for (int32_t i = 0; i < segments; i++) edge[i] = unit_normal(points[i], points[wrap_next(i, n)]);
    if (open) edge[n - 1] = edge[n - 2];
    vertex_normals(edge, n, !open, normal);

    // These counts must match exactly what is written below, as the reserved vertices start out
    // unwritten. An open path of 3 points takes 12 + 8 vertices and 36 + 36 indices.
    const int32_t vcount = 4 * n + (open ? 8 : 0);
    const int32_t icount = 18 * segments + (open ? 36 : 0);
    uint32_t base = 0;
    kiv_vertex* v = kiv_draw_reserve_unwritten(ctx, vcount, icount, &base);
    const kiv_color clear = transparent(color);
    // Offsets along the normal, from one side to the other. For a thickness of 4 they are 3, 2,
    // -2, -3, with the outer two clear.
    const float reach[4] = {half + 1.0f, half, -half, -(half + 1.0f)};
    for (int32_t i = 0; i < n; i++) {
        for (int j = 0; j < 4; j++)
            set_vertex(&v[4 * i + j], points[i].x + normal[i].x * reach[j], points[i].y + normal[i].y * reach[j],
                       (j == 0 || j == 3) ? clear : color);
    }
    uint32_t* idx = ctx->draw.indices + ctx->draw.index_count;
    for (int32_t i = 0; i < segments; i++) join(idx + 18 * i, base + 4 * i, base + 4 * wrap_next(i, n));
    // The segment direction is recovered by turning the edge normal back: (0, -1) gives (1, 0).
    if (open) {
        // Caps: the end vertices copied one pixel outward along the path, all clear.
        const kiv_vec2 d0{-edge[0].y, edge[0].x}, d1{-edge[n - 2].y, edge[n - 2].x}; // segment directions
        for (int j = 0; j < 4; j++) {
            const kiv_vertex& first = v[j];
            const kiv_vertex& last = v[4 * (n - 1) + j];
            set_vertex(&v[4 * n + j], first.pos[0] - d0.x, first.pos[1] - d0.y, clear);
            set_vertex(&v[4 * n + 4 + j], last.pos[0] + d1.x, last.pos[1] + d1.y, clear);
        }
        // The start cap comes before point 0 and the end cap after the last point, so both strips
        // run the same way along the path as the segments.
        join(idx + 18 * segments, base + 4 * n, base);
        join(idx + 18 * segments + 18, base + 4 * (n - 1), base + 4 * n + 4);
    }
    // Advanced only once the indices are in place, because the writes above start at the old
    // count.
    ctx->draw.index_count += icount;
}

void kiv_draw_polyline(kiv_ctx* ctx, const kiv_vec2* points, int32_t count, float thickness, kiv_color color,
                       int closed) {
    logical_polyline(ctx, points, count, thickness, color, closed != 0);
}

void kiv_draw_line(kiv_ctx* ctx, kiv_vec2 from, kiv_vec2 to, float thickness, kiv_color color) {
    const kiv_vec2 points[2] = {from, to};
    logical_polyline(ctx, points, 2, thickness, color, false);
}

// Reads exactly kBezierPoints points, so the array must hold that many. They are joined by
// straight segments as given; no curve is evaluated here.
void kiv_draw_bezier_points(kiv_ctx* ctx, const kiv_vec2* points, float thickness, kiv_color color) {
    logical_polyline(ctx, points, kBezierPoints, thickness, color, false);
}

void kiv_draw_checkmark(kiv_ctx* ctx, kiv_rect box, float progress, float thickness, kiv_color color) {
    // Written as a negation so that a NaN progress also draws nothing.
    if (!(progress > 0.001f)) return;
    if (progress > 1.0f) progress = 1.0f;
    const kiv_vec2 p0{box.x + 0.22f * box.w, box.y + 0.53f * box.h};
    const kiv_vec2 p1{box.x + 0.42f * box.w, box.y + 0.72f * box.h};
    const kiv_vec2 p2{box.x + 0.78f * box.w, box.y + 0.32f * box.h};
    const float leg0 = distance(p0, p1), leg1 = distance(p1, p2);
    // Progress runs over the length of both legs together, so the tip moves evenly across the
    // corner. In a 20 x 20 box the legs are about 5.5 and 10.8 long, and progress 0.5 draws the
    // first leg and about 24% of the second.
    const float drawn = progress * (leg0 + leg1);
    if (drawn < leg0) {
        const kiv_vec2 points[2] = {p0, lerp(p0, p1, drawn / leg0)};
        logical_polyline(ctx, points, 2, thickness, color, false);
        return;
    }
    const kiv_vec2 points[3] = {p0, p1, leg1 > 0.0f ? lerp(p1, p2, (drawn - leg0) / leg1) : p2};
    logical_polyline(ctx, points, 3, thickness, color, false);
}

void kiv_draw_arc(kiv_ctx* ctx, kiv_vec2 centre, float radius, float start, float end, float thickness,
                  kiv_color color) {
    const float sweep = end - start;
    if (!(fabsf(sweep) > kSweepEpsilon)) return;
    // One segment per 3 pixels of arc, within bounds.
    float segments = fabsf(sweep) * radius * ctx->scale / kArcPixelsPerSegment;
    // The negated test also sends NaN to the minimum, and both clamps come before the conversion
    // to an integer. A full circle of radius 20 at scale 1 gives 41.9, hence 41 segments.
    if (!(segments >= (float)kArcMinSegments)) segments = (float)kArcMinSegments;
    if (segments > (float)kArcMaxSegments) segments = (float)kArcMaxSegments;
    const int32_t count = (int32_t)segments;
    kiv_vec2 points[kArcMaxSegments + 1];
    for (int32_t i = 0; i <= count; i++) {
        const float a = start + (float)i * sweep / (float)count;
        points[i] = kiv_vec2{centre.x + radius * cosf(a), centre.y + radius * sinf(a)};
    }
    // On a full turn the last point falls on the first, so it is left out and the wrapping segment
    // closes the ring. Keeping it would add an edge of almost no length with an unreliable normal.
    const bool closed = fabsf(sweep) >= kFullSweep;
    logical_polyline(ctx, points, closed ? count : count + 1, thickness, color, closed);
}

void kiv_draw_circle_stroke(kiv_ctx* ctx, kiv_vec2 centre, float radius, float thickness, kiv_color color) {
    kiv_draw_arc(ctx, centre, radius, 0.0f, kFullTurn, thickness, color);
}

void kiv_draw_circle(kiv_ctx* ctx, kiv_vec2 centre, float radius, kiv_color color) {
    if (!(radius > 0.0f)) return;
    // A square whose corner radii are half its side, so the rectangle code does the filling.
    const float radii[4] = {radius, radius, radius, radius};
    kiv_draw_rect(ctx, kiv_rect{centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius}, radii, color);
}

void kiv_draw_spinner(kiv_ctx* ctx, kiv_vec2 centre, float radius, float thickness, kiv_color color) {
    const bool animated = ctx->theme.live.anim_speed > 0.0f;
    // With animation off, time stays at 0: the arc rests at angle 0 with its plain 1.2 radians,
    // and no further frame is requested below.
    const float t = animated ? (float)ctx->time : 0.0f;
    color = kiv_color_resolve(ctx, color);
    // Adding 0.5 rounds to nearest: alpha 255 gives 46.
    const uint32_t track = (uint32_t)((float)(color >> 24) * kSpinnerTrack + 0.5f);
    kiv_draw_circle_stroke(ctx, centre, radius, thickness, (color & 0x00FFFFFFu) | (track << 24));
    const float start = kSpinnerTurn * t;
    kiv_draw_arc(ctx, centre, radius, start, start + kSpinnerArc + kSpinnerBreath * sinf(kSpinnerBreathRate * t),
                 thickness, color);
    if (animated) kiv_ctx_request_frame(ctx);
}

// The data pointer, when set, must point to a kiv_color. A side of 24 gives radius 11 and
// thickness 2.64; small items stop at 1.5.
void kiv_spinner_arc_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_color color = data ? *(const kiv_color*)data : 0;
    const float side = fminf(item->w, item->h);
    const kiv_vec2 centre{item->x + item->w * 0.5f, item->y + item->h * 0.5f};
    kiv_draw_spinner(ctx, centre, side * 0.5f - 1.0f, fmaxf(1.5f, 0.22f * side * 0.5f), color);
}

// Filled as a fan from the first point, so the outline must be convex, or at least wholly visible
// from that point.
void kiv_draw_polygon(kiv_ctx* ctx, const kiv_vec2* points, int32_t n, kiv_color color) {
    color = kiv_color_resolve(ctx, color);
    if ((color >> 24) == 0 || n < 3 || !points || n > (INT32_MAX / 9)) return;
    const kiv_transform* t = kiv_draw_top_transform(ctx);
    const float k = ctx->scale * t->scale;
    color = kiv_color_fade(color, t->opacity);
    ctx->draw.texture = 0;

    kiv_vec2* px = (kiv_vec2*)kiv_arena_alloc(ctx, (uint64_t)n * 3 * sizeof(kiv_vec2));
    if (!px) return;
    kiv_vec2* edge = px + n;
    kiv_vec2* normal = edge + n;
    float area = 0.0f;
    for (int32_t i = 0; i < n; i++) px[i] = kiv_vec2{points[i].x * k + t->offset_x, points[i].y * k + t->offset_y};
    // Outer vertices lie at most 2.5 pixels outside their point (half a pixel, mitred).
    kiv_bounds box = kiv_bounds_at(px[0].x, px[0].y);
    for (int32_t i = 1; i < n; i++) kiv_bounds_add(&box, px[i].x, px[i].y);
    if (kiv_draw_culled_bounds(ctx, box, 2.5f)) return;
    // The sum is twice the signed area, and only its sign is used. The square (0,0), (10,0),
    // (10,10), (0,10) gives +200, and its first edge then gets the normal (0, -1), pointing away
    // from the square.
    for (int32_t i = 0; i < n; i++) {
        const kiv_vec2 a = px[i], b = px[wrap_next(i, n)];
        area += a.x * b.y - b.x * a.y;
    }
    // Normals point outward whichever way the points run.
    const float sign = area >= 0.0f ? 1.0f : -1.0f;
    for (int32_t i = 0; i < n; i++) {
        const kiv_vec2 a = px[i], b = px[wrap_next(i, n)];
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float len = sqrtf(dx * dx + dy * dy);
        const float scale = len > 0.0f ? sign / len : sign;
        edge[i] = kiv_vec2{dy * scale, -dx * scale};
    }
    vertex_normals(edge, n, true, normal);

    // 3(n - 2) indices for the fan plus 6n for the fringe; a quad takes 6 + 24 = 30.
    const int32_t icount = 9 * n - 6;
    uint32_t base = 0;
    kiv_vertex* v = kiv_draw_reserve_unwritten(ctx, 2 * n, icount, &base);
    const kiv_color clear = transparent(color);
    for (int32_t i = 0; i < n; i++) {
        // The fringe straddles the true edge, half a pixel to each side, so the shape keeps its
        // apparent size.
        set_vertex(&v[2 * i], px[i].x - normal[i].x * 0.5f, px[i].y - normal[i].y * 0.5f, color);
        set_vertex(&v[2 * i + 1], px[i].x + normal[i].x * 0.5f, px[i].y + normal[i].y * 0.5f, clear);
    }
    uint32_t* idx = ctx->draw.indices + ctx->draw.index_count;
    // Inner vertices have even offsets: a quad's fan is 0, 2, 4 and 0, 4, 6.
    for (int32_t k2 = 1; k2 + 1 < n; k2++) {
        *idx++ = base;
        *idx++ = base + 2 * k2;
        *idx++ = base + 2 * (k2 + 1);
    }
    for (int32_t i = 0; i < n; i++) {
        const uint32_t a = base + 2 * i, b = base + 2 * wrap_next(i, n);
        const uint32_t tri[6] = {a, a + 1, b + 1, a, b + 1, b};
        memcpy(idx, tri, sizeof tri);
        idx += 6;
    }
    ctx->draw.index_count += icount;
}

void kiv_draw_triangle(kiv_ctx* ctx, kiv_vec2 a, kiv_vec2 b, kiv_vec2 c, kiv_color color) {
    const kiv_vec2 points[3] = {a, b, c};
    kiv_draw_polygon(ctx, points, 3, color);
}

// The corners must follow the outline in order, either way round. The fan splits the quad along
// the diagonal from a to c.
void kiv_draw_quad(kiv_ctx* ctx, kiv_vec2 a, kiv_vec2 b, kiv_vec2 c, kiv_vec2 d, kiv_color color) {
    const kiv_vec2 points[4] = {a, b, c, d};
    kiv_draw_polygon(ctx, points, 4, color);
}

} // extern "C"
