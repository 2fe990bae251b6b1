/* kiv public interface: draw list, vertex format, primitives.
 * Included by kiv.h, inside its extern "C" block; include kiv.h, not this file. */
#ifndef KIV_DRAW_H
#define KIV_DRAW_H

/* What the pixel stage computes for a triangle (stored as a float in the vertex). */
typedef enum kiv_vertex_mode {
    KIV_VERTEX_MODE_GLYPH = 0,  /* colour x red channel of the texture */
    KIV_VERTEX_MODE_BOX = 1,    /* rounded box with optional border */
    KIV_VERTEX_MODE_SHADOW = 2, /* Gaussian shadow of a rounded box */
    KIV_VERTEX_MODE_IMAGE = 3,  /* textured rounded box */
    KIV_VERTEX_MODE_SOLID = 4,  /* plain colour */
    KIV_VERTEX_MODE_DITHER = 5  /* ordered 8 x 8 dither inside a rounded clip */
} kiv_vertex_mode;

/* 64 bytes; renderers bind attributes at these offsets (stride 64). Positions in
 * device pixels, colours straight alpha. All vertices of one shape share half size,
 * radii, param, mode and border colour: renderers read those from one vertex. */
typedef struct kiv_vertex {
    float pos[2];
    float uv[2];    /* texture coordinates (modes 0, 3) or pattern cells (mode 5) */
    float local[2]; /* corner relative to the box centre */
    float half[2];  /* half size without the fringe */
    float radii[4]; /* top-left, top-right, bottom-right, bottom-left */
    float param;    /* border width (1), blur sigma (2) or lower dither threshold (5) */
    float mode;     /* kiv_vertex_mode as a float */
    kiv_color color;
    kiv_color border_color; /* border (mode 1) or paint colour (mode 5) */
} kiv_vertex;

typedef struct kiv_draw_cmd {
    float clip[4];    /* x, y, w, h in pixels, w and h never negative */
    uint64_t texture; /* 0: the draw data's default texture */
    uint32_t first_index;
    uint32_t index_count;
} kiv_draw_cmd;

/* One finished frame for a renderer; the arrays stay valid until the next frame begins. */
typedef struct kiv_draw_data {
    const kiv_vertex* vertices;
    int32_t vertex_count;
    const uint32_t* indices;
    int32_t index_count;
    const kiv_draw_cmd* commands;
    int32_t command_count;
    int32_t width, height; /* pixels */
    kiv_color clear_color;
    uint64_t default_texture;
} kiv_draw_data;

/* An entry of the drawing transform stack: a pixel point p maps to offset + scale * p. */
typedef struct kiv_transform {
    float scale;
    float offset_x, offset_y; /* pixels */
    float opacity;            /* 0..1, multiplies alpha */
} kiv_transform;

/* A vertex of a solid-colour mesh: logical units, colour may be a palette token. */
typedef struct kiv_mesh_vertex {
    float x, y;
    kiv_color color;
} kiv_mesh_vertex;

KIV_API const kiv_draw_data* kiv_draw_data_get(kiv_ctx* ctx);
KIV_API void kiv_draw_reset(kiv_ctx* ctx);

/* Scales by s about the pivot, then moves by the offset (logical units), on top of
 * the current transform; beyond 32 entries a push is ignored. */
KIV_API void kiv_draw_push_transform(kiv_ctx* ctx, float scale, float pivot_x, float pivot_y, float opacity,
                                     float offset_x, float offset_y);
KIV_API void kiv_draw_pop_transform(kiv_ctx* ctx);
/* The rectangle (logical units), transformed, snapped outward to whole pixels and
 * intersected with the current clip; beyond 64 entries pushes are counted and their
 * pops absorbed. */
KIV_API void kiv_draw_push_clip(kiv_ctx* ctx, kiv_rect rect);
KIV_API void kiv_draw_pop_clip(kiv_ctx* ctx);

/* n zeroed vertices at the end of the vertex array, the index of the first in *base;
 * the caller then writes m indices at the end of the index array and advances the
 * index count by m. */
KIV_API kiv_vertex* kiv_draw_reserve(kiv_ctx* ctx, int32_t n, int32_t m, uint32_t* base);
/* One quad of any mode, in pixels under the current transform. radii and uv (u min,
 * v min, u max, v max) may be null for zeros; colours: top-left, top-right,
 * bottom-right, bottom-left. Colours are taken as they are (no palette tokens). */
KIV_API void kiv_draw_box(kiv_ctx* ctx, float cx, float cy, float half_w, float half_h, float fringe,
                          const float* radii, float param, int32_t mode, const kiv_color* colors,
                          kiv_color border_color, uint64_t texture, const float* uv);
/* A glyph-coverage quad on the default texture; pixels. */
KIV_API void kiv_draw_glyph_quad(kiv_ctx* ctx, float left, float top, float right, float bottom, float u0,
                                 float v0, float u1, float v1, kiv_color color);
/* Solid-colour triangles. Nothing is drawn when an index is negative or not below n;
 * a trailing incomplete triangle is left out. */
KIV_API void kiv_draw_mesh(kiv_ctx* ctx, const kiv_mesh_vertex* vertices, int32_t n, const int32_t* indices,
                           int32_t m);
KIV_API void kiv_draw_mesh_checked(kiv_ctx* ctx, const kiv_mesh_vertex* vertices, int32_t n,
                                   const int32_t* indices, int32_t m);
KIV_API void kiv_draw_mesh_strip(kiv_ctx* ctx, const kiv_mesh_vertex* vertices /* 14 */,
                                 const int32_t* indices /* 36 */);
KIV_API void kiv_draw_mesh_quad(kiv_ctx* ctx, const kiv_mesh_vertex* vertices /* 4 */,
                                const int32_t* indices /* 6 */);

/* ---- Rectangles, shadows, focus rings and images ----
 * Logical units; colours may be palette tokens; radii are four f32 (top-left,
 * top-right, bottom-right, bottom-left) or null for square corners. */

KIV_API void kiv_draw_rect(kiv_ctx* ctx, kiv_rect rect, const float* radii, kiv_color color);
/* Fill with a border of at least one pixel; without a visible border the fill alone. */
KIV_API void kiv_draw_rect_border(kiv_ctx* ctx, kiv_rect rect, const float* radii, kiv_color fill,
                                  kiv_color border, float border_width);
KIV_API void kiv_draw_rect_stroke(kiv_ctx* ctx, kiv_rect rect, const float* radii, kiv_color fill,
                                  kiv_color border, float border_width);
KIV_API void kiv_draw_rect_hairline(kiv_ctx* ctx, kiv_rect rect, const float* radii, kiv_color fill,
                                    kiv_color border);
KIV_API void kiv_draw_rect_vgradient(kiv_ctx* ctx, kiv_rect rect, const float* radii, kiv_color top,
                                     kiv_color bottom);
/* Gaussian shadow of the rectangle grown by spread and moved by the offset. */
KIV_API void kiv_draw_shadow(kiv_ctx* ctx, kiv_rect rect, const float* radii, float blur, float spread,
                             float offset_x, float offset_y, kiv_color color);
/* The two shadow layers of the style's elevation level 1..3, alphas times strength. */
KIV_API void kiv_draw_elevation(kiv_ctx* ctx, kiv_rect rect, const float* radii, int32_t level, float strength);
/* A 2-pixel ring 3 pixels outside the rectangle in the focus-ring colour. */
KIV_API void kiv_draw_focus_ring(kiv_ctx* ctx, kiv_rect rect, const float* radii, float strength);
/* uv rectangle from (u, v) to (u + du, v + dv); a transparent tint draws untinted. */
KIV_API void kiv_draw_image(kiv_ctx* ctx, uint64_t texture, kiv_rect rect, float u, float v, float du, float dv,
                            const float* radii, kiv_color tint);
/* Light on the upper edge of a raised surface, fading out over the top band. */
KIV_API void kiv_draw_rim_highlight(kiv_ctx* ctx, kiv_rect rect, const float* radii, float strength);
KIV_API void kiv_draw_sheen(kiv_ctx* ctx, kiv_rect rect, const float* radii, float strength);
/* Item draw callbacks; data points to the strength (f32), the sheen's may be null (1). */
KIV_API void kiv_item_focus_ring_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
KIV_API void kiv_item_sheen_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Strokes, polygons, arcs and spinners ----
 * Logical units and palette tokens, except kiv_draw_stroke: pixels and a resolved
 * colour, no transform. Angles in radians from +x towards +y (clockwise on screen). */

KIV_API void kiv_draw_stroke(kiv_ctx* ctx, const kiv_vec2* points, int32_t count, float thickness, kiv_color color,
                             int closed);
KIV_API void kiv_draw_polyline(kiv_ctx* ctx, const kiv_vec2* points, int32_t count, float thickness,
                               kiv_color color, int closed);
KIV_API void kiv_draw_line(kiv_ctx* ctx, kiv_vec2 from, kiv_vec2 to, float thickness, kiv_color color);
/* A dashed line: dashes of `dash` and gaps of `gap` logical pixels. `phase` (may be null:
 * 0) is how far into the pattern the line starts, and is moved on by the line's length,
 * so runs drawn one after another continue one pattern. No dash or a negative gap draws
 * nothing; no gap, or a pattern too fine to tell (over 8,192 pieces), a solid line. */
KIV_API void kiv_draw_line_dashed(kiv_ctx* ctx, kiv_vec2 from, kiv_vec2 to, float thickness, kiv_color color,
                                  float dash, float gap, float* phase);
/* A dashed outline of a rounded rectangle, inset by half the line width: one pattern
 * from the end of the top-left corner clockwise round the whole path. */
KIV_API void kiv_draw_rect_dashed(kiv_ctx* ctx, kiv_rect rect, float radius, kiv_color color, float thickness,
                                  float dash, float gap);
/* A check mark over the box, drawn up to progress 0..1 of its length. */
KIV_API void kiv_draw_checkmark(kiv_ctx* ctx, kiv_rect box, float progress, float thickness, kiv_color color);
KIV_API void kiv_draw_arc(kiv_ctx* ctx, kiv_vec2 centre, float radius, float start, float end, float thickness,
                          kiv_color color);
KIV_API void kiv_draw_circle_stroke(kiv_ctx* ctx, kiv_vec2 centre, float radius, float thickness, kiv_color color);
KIV_API void kiv_draw_circle(kiv_ctx* ctx, kiv_vec2 centre, float radius, kiv_color color);
/* A turning, breathing arc over a faint ring; asks for frames while animations are on. */
KIV_API void kiv_draw_spinner(kiv_ctx* ctx, kiv_vec2 centre, float radius, float thickness, kiv_color color);
/* Filled convex polygon, either winding. */
KIV_API void kiv_draw_polygon(kiv_ctx* ctx, const kiv_vec2* points, int32_t count, kiv_color color);
KIV_API void kiv_draw_triangle(kiv_ctx* ctx, kiv_vec2 a, kiv_vec2 b, kiv_vec2 c, kiv_color color);
KIV_API void kiv_draw_quad(kiv_ctx* ctx, kiv_vec2 a, kiv_vec2 b, kiv_vec2 c, kiv_vec2 d, kiv_color color);
/* 25 points: a cubic Bezier sampled at t = i / 24. */
KIV_API void kiv_draw_bezier_points(kiv_ctx* ctx, const kiv_vec2* points, float thickness, kiv_color color);
/* Item draw callback; data points to a kiv_color (palette token allowed). */
KIV_API void kiv_spinner_arc_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Dithered fills ----
 * A level 0..1 drawn as an ordered 8 x 8 Bayer pattern of square cells in one paint
 * colour, anchored to an origin and scaled with the drawing transform. */

typedef struct kiv_dither_style {
    kiv_color color;          /* paint colour, palette token allowed */
    float cell;               /* logical pixels per pattern cell; <= 0 means 2 */
    float origin_x, origin_y; /* logical */
    float phase_x, phase_y;   /* cells, rounded to whole cells */
    float threshold;          /* lower threshold, clamped to 0..1 */
    float clip_x, clip_y, clip_w, clip_h; /* logical; applies when w and h are both positive */
    float clip_radii[4];
} kiv_dither_style;

/* A style prepared under the current transform: pixels throughout. */
typedef struct kiv_dither_pattern {
    float cell;               /* pixels per cell, at least 1 */
    float origin_x, origin_y; /* pixels, rounded */
    float phase_x, phase_y;   /* whole cells */
    float clip_cx, clip_cy;   /* clip centre */
    float clip_hw, clip_hh;   /* clip half size (1 000 000 without a clip) */
    float clip_radii[4];
    float threshold;
    kiv_color color; /* alpha scaled by the opacity */
    kiv_transform transform;
} kiv_dither_pattern;

/* A vertex of a dithered mesh: logical position and level 0..1. */
typedef struct kiv_dither_vertex {
    float x, y;
    float level;
} kiv_dither_vertex;

/* 0 (draw nothing) when the colour is transparent or an invalid token. */
KIV_API int kiv_dither_prepare(kiv_ctx* ctx, const kiv_dither_style* style, kiv_dither_pattern* out);
/* Nothing is drawn when an index is negative or not below n. */
KIV_API void kiv_draw_dither_mesh(kiv_ctx* ctx, const kiv_dither_style* style, const kiv_dither_vertex* vertices,
                                  int32_t n, const int32_t* indices, int32_t m);
/* Vertices top-left, top-right, bottom-right, bottom-left. */
KIV_API void kiv_draw_dither_quad(kiv_ctx* ctx, const kiv_dither_style* style, const kiv_dither_vertex* vertices);
/* Level from one side to the other: left to right, or top to bottom when vertical. */
KIV_API void kiv_draw_dither_ramp(kiv_ctx* ctx, const kiv_dither_style* style, kiv_rect rect, float from, float to,
                                  int vertical);
/* Pattern cells from (column, row) on, counted from the origin; levels row by row. */
KIV_API void kiv_draw_dither_grid(kiv_ctx* ctx, const kiv_dither_style* style, int32_t column, int32_t row,
                                  int32_t columns, int32_t rows, const float* levels);

#endif
