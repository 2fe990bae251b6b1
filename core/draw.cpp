// The draw list: vertices, indices and commands of one frame, the clip and transform
// stacks every primitive obeys, and the draw data handed to a renderer.
#include "color_internal.h"
#include "draw_internal.h"
#include "text_internal.h"

#include <emmintrin.h>
#include <math.h>

// Renderers bind vertex attributes at these offsets with a stride of 64.
static_assert(sizeof(kiv_vertex) == 64, "kiv_vertex is 64 bytes");
// draw_box also depends on these offsets, as it stores a vertex as four rows of four floats;
// moving a field means changing those rows too.
static_assert(offsetof(kiv_vertex, pos) == 0, "a_pos");
static_assert(offsetof(kiv_vertex, uv) == 8, "a_uv");
static_assert(offsetof(kiv_vertex, local) == 16, "a_local");
static_assert(offsetof(kiv_vertex, half) == 24, "a_half");
static_assert(offsetof(kiv_vertex, radii) == 32, "a_radii");
static_assert(offsetof(kiv_vertex, param) == 48, "a_params x");
static_assert(offsetof(kiv_vertex, mode) == 52, "a_params y");
static_assert(offsetof(kiv_vertex, color) == 56, "a_color");
static_assert(offsetof(kiv_vertex, border_color) == 60, "a_bcolor");
static_assert(offsetof(kiv_draw_cmd, texture) == 16 && sizeof(kiv_draw_cmd) == 32, "kiv_draw_cmd layout");

namespace {

// These limits must not exceed the sizes of rects and transforms in kiv_clip_stack and
// kiv_draw_list.
constexpr int32_t kClipDepth = 64;
constexpr int32_t kTransformDepth = 32;
constexpr int32_t kFirstCapacity = 64; // elements of an array's first allocation

// Needs a depth of at least 1, which kiv_draw_reset establishes and kiv_draw_pop_clip preserves.
const float* top_clip(const kiv_ctx* ctx) { return ctx->draw.clip.rects[ctx->draw.clip.depth - 1]; }

// Kept out of line so that the inlined room check costs its callers one comparison and a call
// seldom taken.
__attribute__((noinline)) void grow_to(kiv_ctx* ctx, void** data, int32_t* capacity, int64_t needed,
                                       uint64_t elem_size) {
    if (needed > INT32_MAX) kiv_mem_oom_abort();
    *data = kiv_grow_array(ctx, *data, capacity, (int32_t)needed, kFirstCapacity, elem_size);
}

// Room for `extra` (>= 0) more elements after `count`. The test is count + extra >
// capacity without the sum, which could pass the int32 range; a count that would is
// refused where the array grows.
inline void grow(kiv_ctx* ctx, void** data, int32_t* capacity, int32_t count, int32_t extra, uint64_t elem_size) {
    // With a capacity of 64 and 4 extra, a count of 60 still fits (60 > 60 is false), while 61
    // grows the array for 65 elements.
    if (count > *capacity - extra) grow_to(ctx, data, capacity, (int64_t)count + extra, elem_size);
}

// The command the next reservation belongs to: a new one starts exactly when the clip
// rectangle or the texture changes and the last command already holds indices. Inlined
// with the room checks into every primitive: a frame reserves once per box or run.
__attribute__((always_inline)) inline kiv_draw_cmd* current_command(kiv_ctx* ctx) {
    kiv_draw_list* d = &ctx->draw;
    const float* clip = top_clip(ctx);
    if (d->command_count > 0) {
        kiv_draw_cmd* last = &d->commands[d->command_count - 1];
        if (last->texture == d->texture && memcmp(last->clip, clip, sizeof last->clip) == 0) return last;
        // An empty last command is retargeted instead of being left in the list. Its first_index
        // still holds, since no index was counted into it.
        if (last->index_count == 0) {
            memcpy(last->clip, clip, sizeof last->clip);
            last->texture = d->texture;
            return last;
        }
    }
    // Growing may move the commands, so a command pointer taken before this call must not be used
    // after it.
    grow(ctx, (void**)&d->commands, &d->command_capacity, d->command_count, 1, sizeof(kiv_draw_cmd));
    kiv_draw_cmd* cmd = &d->commands[d->command_count++];
    memcpy(cmd->clip, clip, sizeof cmd->clip);
    cmd->texture = d->texture;
    // Taken from the list's index_count, so the indices of earlier reservations must already be
    // written and counted when a new command starts.
    cmd->first_index = (uint32_t)d->index_count;
    cmd->index_count = 0;
    return cmd;
}

// Room in the vertex and index arrays for one more quad.
__attribute__((always_inline)) inline void make_quad_room(kiv_ctx* ctx) {
    // Only capacity changes here; the caller advances the counts. Both arrays may move, so
    // pointers into them have to be read afterwards.
    kiv_draw_list* d = &ctx->draw;
    grow(ctx, (void**)&d->vertices, &d->vertex_capacity, d->vertex_count, 4, sizeof(kiv_vertex));
    grow(ctx, (void**)&d->indices, &d->index_capacity, d->index_count, 6, sizeof(uint32_t));
}

} // namespace

// Takes n vertices and m indices for the current command. The vertex count and the command's index
// count advance here, but the caller must write the m indices at the list's index_count and
// advance that itself, or the next command's first_index would be wrong.
kiv_vertex* kiv_draw_reserve_unwritten(kiv_ctx* ctx, int32_t n, int32_t m, uint32_t* base) {
    kiv_draw_list* d = &ctx->draw;
    if (n < 0) n = 0;
    if (m < 0) m = 0;
    kiv_draw_cmd* cmd = current_command(ctx);
    grow(ctx, (void**)&d->vertices, &d->vertex_capacity, d->vertex_count, n, sizeof(kiv_vertex));
    grow(ctx, (void**)&d->indices, &d->index_capacity, d->index_count, m, sizeof(uint32_t));
    // The array can still be null when no vertex was ever asked for, and then null is returned.
    kiv_vertex* v = d->vertices ? d->vertices + d->vertex_count : nullptr;
    // The number of the first reserved vertex, read before the count moves on; callers add it to
    // their own indices, which start at 0.
    if (base) *base = (uint32_t)d->vertex_count;
    d->vertex_count += n;
    cmd->index_count += (uint32_t)m;
    return v;
}

bool kiv_draw_culled(const kiv_ctx* ctx, float left, float top, float right, float bottom) {
    const float* c = top_clip(ctx);
    // Negated so that a NaN width or height also counts as no area.
    if (!(c[2] > 0.0f) || !(c[3] > 0.0f)) return true;
    // Edges touching the clip count as inside.
    return right < c[0] || bottom < c[1] || left > c[0] + c[2] || top > c[1] + c[3];
}

bool kiv_draw_culled_bounds(const kiv_ctx* ctx, kiv_bounds b, float margin) {
    return kiv_draw_culled(ctx, b.left - margin, b.top - margin, b.right + margin, b.bottom + margin);
}

kiv_rect kiv_draw_clip_logical(const kiv_ctx* ctx) {
    const float* c = top_clip(ctx);
    const kiv_transform* t = kiv_draw_top_transform(ctx);
    const float s = ctx->scale, k = s * t->scale;
    // Without a positive scale the mapping cannot be inverted, so an empty rectangle is returned
    // instead of dividing by zero.
    if (!(k > 0.0f)) return kiv_rect{0.0f, 0.0f, 0.0f, 0.0f};
    // Undoes pixel = logical * k + offset: a clip edge at 110 with offset 10 and k = 2 is 50 in
    // logical units.
    return kiv_rect{(c[0] - t->offset_x) / k, (c[1] - t->offset_y) / k, c[2] / k, c[3] / k};
}

kiv_color kiv_color_fade(kiv_color color, float opacity) {
    // An opacity of 1 or more, or a NaN, leaves the colour unchanged.
    if (!(opacity < 1.0f)) return color;
    float a = (float)(color >> 24) * opacity + 0.5f;
    // A negative opacity ends at alpha 0, since converting a negative float to unsigned is
    // undefined. For a normal case, alpha 255 at opacity 0.5 gives 127.5 + 0.5 = 128.
    uint32_t alpha = a > 0.0f ? (uint32_t)a : 0u;
    return (color & 0x00FFFFFFu) | (alpha << 24);
}

void kiv_draw_quad_indices(kiv_ctx* ctx, uint32_t base) { kiv_draw_list_quad_indices(&ctx->draw, base); }

int32_t kiv_draw_mesh_index_count(int32_t n, const int32_t* indices, int32_t m) {
    // A result above 0 therefore also tells the caller that n is positive and indices is not null.
    if (n <= 0 || m <= 0 || !indices) return 0;
    for (int32_t i = 0; i < m; i++)
        if (indices[i] < 0 || indices[i] >= n) return 0;
    // Eight indices become six. The loop has checked all m, so a bad index in the dropped tail
    // still rejects the whole mesh.
    return m - m % 3;
}

namespace {

// A display of any finite size fits: the pixel count saturates at the int32 range.
int32_t pixels_of(float logical, float scale) {
    // The product is taken in double, where two finite floats cannot overflow; the half rounds to
    // the nearest pixel.
    const double px = (double)logical * (double)scale + 0.5;
    // Negative and NaN sizes become 0, and the next line saturates before a cast that would be
    // undefined out of range.
    if (!(px >= 0.0)) return 0;
    return px >= (double)INT32_MAX ? INT32_MAX : (int32_t)px;
}

// kiv_draw_box's body, inlined into each caller, so that one passing a constant mode
// and no texture coordinates loses the branches it never takes.
__attribute__((always_inline)) inline void draw_box(kiv_ctx* ctx, float cx, float cy, float half_w, float half_h,
                                                   float fringe, const float* radii, float param, int32_t mode,
                                                   const kiv_color* colors, kiv_color border_color,
                                                   uint64_t texture, const float* uv) {
    // Positions and sizes arrive in pixels, so only the transform applies; kiv_draw_mesh, taking
    // logical units, multiplies by the context's scale as well.
    const kiv_transform* t = kiv_draw_top_transform(ctx);
    const float k = t->scale;
    cx = cx * k + t->offset_x;
    cy = cy * k + t->offset_y;
    half_w *= k;
    half_h *= k;
    param *= k;
    fringe *= k;
    // A transform that shrinks the box must not shrink this edge below one pixel: a fringe of 1 at
    // scale 0.5 would be 0.5 and is raised to 1.
    if ((mode == KIV_VERTEX_MODE_BOX || mode == KIV_VERTEX_MODE_IMAGE) && fringe < 1.0f) fringe = 1.0f;

    const float ex = half_w + fringe, ey = half_h + fringe;
    // Tested with the fringe included, and before the texture or any count changes, so a culled
    // box leaves the list as it was.
    if (kiv_draw_culled(ctx, cx - ex, cy - ey, cx + ex, cy + ey)) return;

    float r[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (radii) {
        // fminf as the library answers it (a NaN gives the other argument), without its call.
        const float limit = half_h < half_w || half_w != half_w ? half_h : half_w;
        // The limit comes from the half sizes after scaling, so the radii are scaled before they
        // are compared. Shadows keep radii beyond the limit.
        for (int i = 0; i < 4; i++) {
            r[i] = radii[i] * k;
            if (mode != KIV_VERTEX_MODE_SHADOW && r[i] > limit) r[i] = limit;
        }
    }
    // Texture coordinates of the left and right edges and the top and bottom ones.
    float uvs[4] = {uv ? uv[0] : 0.0f, uv ? uv[1] : 0.0f, uv ? uv[2] : 0.0f, uv ? uv[3] : 0.0f};
    if (mode == KIV_VERTEX_MODE_IMAGE) {
        // The box without its fringe spans the uv rectangle exactly.
        const float u0 = uvs[0], v0 = uvs[1], u1 = uvs[2], v1 = uvs[3];
        // The quad is larger than the image by the fringe, so its uv is extended in proportion:
        // half_w 10, fringe 1 and u from 0 to 1 give -0.05 and 1.05. A zero half size keeps the
        // given uv, avoiding a division by zero.
        if (half_w > 0.0f) {
            uvs[0] = u0 + (u1 - u0) * (-ex + half_w) / (2.0f * half_w);
            uvs[2] = u0 + (u1 - u0) * (ex + half_w) / (2.0f * half_w);
        }
        if (half_h > 0.0f) {
            uvs[1] = v0 + (v1 - v0) * (-ey + half_h) / (2.0f * half_h);
            uvs[3] = v0 + (v1 - v0) * (ey + half_h) / (2.0f * half_h);
        }
    }

    kiv_draw_list* d = &ctx->draw;
    // Set before current_command, which compares it with the last command's texture to decide
    // whether to start a new one.
    d->texture = texture;
    kiv_draw_cmd* cmd = current_command(ctx);
    // The command pointer stays valid across this call, which can move the vertices and indices
    // but not the commands.
    make_quad_room(ctx);
    const uint32_t base = (uint32_t)d->vertex_count;
    // Read after room was made, since growth may have moved the array. As floats, one vertex spans
    // 16 elements, hence the 16 * i below.
    float* v = (float*)(d->vertices + base);
    d->vertex_count += 4;
    cmd->index_count += 6;
    // A vertex is four rows of four lanes: {pos, uv}, {local, half}, the radii, and
    // {param, mode, colour, border colour}. A corner's local x and y are the extents
    // with their sign bits set where it lies left of or above the centre.
    const __m128 extent = _mm_setr_ps(ex, ey, half_w, half_h);
    const __m128 centre = _mm_setr_ps(cx, cy, 0.0f, 0.0f);
    const __m128 corner_uvs = _mm_loadu_ps(uvs);
    const __m128 radii_row = _mm_loadu_ps(r);
    const __m128 tail = _mm_setr_ps(param, (float)mode, 0.0f, 0.0f);
    // The border colour is the same at every corner and is faded once; each corner's own colour is
    // faded in the lambda.
    const __m128i border = _mm_cvtsi32_si128((int32_t)kiv_color_fade(border_color, t->opacity));
    const float opacity = t->opacity;
    auto corner = [&](int i, __m128 uv_pair, int32_t sign_x, int32_t sign_y) {
        // Flipping the sign bit negates a lane: an extent of 11 becomes -11 for a left corner. The
        // half sizes are combined with 0 and stay as they are.
        const __m128 local = _mm_xor_ps(extent, _mm_castsi128_ps(_mm_setr_epi32(sign_x, sign_y, 0, 0)));
        const __m128 place = _mm_add_ps(centre, local);
        // uv_pair holds the corner's u and v in its low lanes.
        _mm_storeu_ps(v + 16 * i, _mm_movelh_ps(place, uv_pair));
        _mm_storeu_ps(v + 16 * i + 4, local);
        _mm_storeu_ps(v + 16 * i + 8, radii_row);
        // Interleaving gives colour then border colour in the low lanes, and the store below moves
        // that pair behind param and mode.
        const __m128i colours =
            _mm_unpacklo_epi32(_mm_cvtsi32_si128((int32_t)kiv_color_fade(colors[i], opacity)), border);
        _mm_storeu_ps(v + 16 * i + 12, _mm_movelh_ps(tail, _mm_castsi128_ps(colours)));
    };
    // As an integer this is only the top bit, which is the sign bit of a float.
    constexpr int32_t kSign = INT32_MIN;
    // Corners in quad order: top-left, top-right, bottom-right, bottom-left.
    corner(0, corner_uvs, kSign, kSign);
    // The lanes hold u0, v0, u1, v1, and the last two selectors give the pair: lanes 2 and 1 make
    // u1, v0 here. The next two corners take u1, v1 and u0, v1.
    corner(1, _mm_shuffle_ps(corner_uvs, corner_uvs, _MM_SHUFFLE(3, 3, 1, 2)), 0, kSign);
    corner(2, _mm_shuffle_ps(corner_uvs, corner_uvs, _MM_SHUFFLE(3, 3, 3, 2)), 0, 0);
    corner(3, _mm_shuffle_ps(corner_uvs, corner_uvs, _MM_SHUFFLE(3, 3, 3, 0)), kSign, 0);
    // Also advances the list's index_count by 6, matching what was added to the command above.
    kiv_draw_quad_indices(ctx, base);
}

} // namespace

void kiv_draw_box_fill(kiv_ctx* ctx, float cx, float cy, float half_w, float half_h, const float* radii, float param,
                       const kiv_color* colors, kiv_color border_color) {
    draw_box(ctx, cx, cy, half_w, half_h, 1.0f, radii, param, KIV_VERTEX_MODE_BOX, colors, border_color, 0, nullptr);
}

// The draw data borrows the list's arrays instead of copying them, so its pointers hold only until
// an array grows or is freed, and anything drawn later is not in its counts.
void kiv_draw_data_fill(kiv_ctx* ctx) {
    kiv_draw_list* d = &ctx->draw;
    kiv_draw_data* out = &ctx->draw_data;
    out->vertices = d->vertices;
    out->vertex_count = d->vertex_count;
    out->indices = d->indices;
    out->index_count = d->index_count;
    out->commands = d->commands;
    out->command_count = d->command_count;
    out->width = pixels_of(ctx->width, ctx->scale);
    out->height = pixels_of(ctx->height, ctx->scale);
    out->clear_color = kiv_theme_background(ctx);
    out->default_texture = ctx->text.atlas_texture;
}

void kiv_draw_free(kiv_ctx* ctx) {
    kiv_draw_list* d = &ctx->draw;
    kiv_mem_free(ctx, d->vertices);
    kiv_mem_free(ctx, d->indices);
    kiv_mem_free(ctx, d->commands);
    // This clears the stack depths too, so kiv_draw_reset has to run before the list is drawn into
    // again.
    memset(d, 0, sizeof *d);
}

extern "C" {

const kiv_draw_data* kiv_draw_data_get(kiv_ctx* ctx) { return &ctx->draw_data; }

// Empties the list but keeps the arrays and their capacities, so the next frame reuses the memory.
void kiv_draw_reset(kiv_ctx* ctx) {
    kiv_draw_list* d = &ctx->draw;
    d->vertex_count = d->index_count = d->command_count = 0;
    d->clip.rects[0][0] = 0.0f;
    d->clip.rects[0][1] = 0.0f;
    d->clip.rects[0][2] = ctx->width * ctx->scale;
    d->clip.rects[0][3] = ctx->height * ctx->scale;
    d->clip.depth = 1;
    d->clip.overflow = 0;
    // The identity in entry 0 is the base that later transforms multiply into; popping stops above
    // it.
    d->transforms[0] = kiv_transform{1.0f, 0.0f, 0.0f, 1.0f};
    d->transform_depth = 1;
    d->texture = 0;
}

void kiv_draw_push_transform(kiv_ctx* ctx, float scale, float pivot_x, float pivot_y, float opacity,
                             float offset_x, float offset_y) {
    kiv_draw_list* d = &ctx->draw;
    if (d->transform_depth >= kTransformDepth) return;
    const kiv_transform t = d->transforms[d->transform_depth - 1];
    const float s = ctx->scale;
    kiv_transform* n = &d->transforms[d->transform_depth++];
    n->scale = scale * t.scale;
    // Scaling about a pivot keeps that point in place: under the identity at context scale 1,
    // scale 2 with pivot 100 gives offset -100, and x = 100 maps to 200 - 100 = 100. Pivot and
    // offset are logical, hence the factor s, and lie in the parent's space, hence t.scale.
    n->offset_x = t.offset_x + t.scale * s * (pivot_x * (1.0f - scale) + offset_x);
    n->offset_y = t.offset_y + t.scale * s * (pivot_y * (1.0f - scale) + offset_y);
    // Nested opacities multiply: 0.5 inside 0.5 draws at 0.25.
    n->opacity = opacity * t.opacity;
}

void kiv_draw_pop_transform(kiv_ctx* ctx) {
    if (ctx->draw.transform_depth > 1) ctx->draw.transform_depth--;
}

void kiv_draw_push_clip(kiv_ctx* ctx, kiv_rect rect) {
    kiv_clip_stack* cs = &ctx->draw.clip;
    if (cs->depth >= kClipDepth) {
        // The clip in force stays unchanged; the push is only counted so that its pop does not
        // remove an outer entry.
        cs->overflow++;
        return;
    }
    const kiv_transform* t = kiv_draw_top_transform(ctx);
    const float k = ctx->scale * t->scale;
    const float ax = rect.x * k + t->offset_x;
    const float ay = rect.y * k + t->offset_y;
    // Edges round outward, so a partly covered pixel stays inside: a left edge at 10.4 with width
    // 5 spans 10 to 16.
    const float x0 = floorf(ax), y0 = floorf(ay);
    const float x1 = ceilf(ax + rect.w * k), y1 = ceilf(ay + rect.h * k);
    const float* c = cs->rects[cs->depth - 1];
    float* r = cs->rects[cs->depth++];
    r[0] = fmaxf(c[0], x0);
    r[1] = fmaxf(c[1], y0);
    // The nearer right edge less the new left one. A rectangle from 120 to 150 in a parent ending
    // at 100 gives -20, raised to 0, and kiv_draw_culled then rejects everything until the pop.
    r[2] = fmaxf(0.0f, fminf(c[0] + c[2], x1) - r[0]);
    r[3] = fmaxf(0.0f, fminf(c[1] + c[3], y1) - r[1]);
}

void kiv_draw_pop_clip(kiv_ctx* ctx) {
    kiv_clip_stack* cs = &ctx->draw.clip;
    // Pushes that overflowed are the innermost, so they are undone before a real entry is removed.
    if (cs->overflow > 0)
        cs->overflow--;
    else if (cs->depth > 1)
        cs->depth--;
}

kiv_vertex* kiv_draw_reserve(kiv_ctx* ctx, int32_t n, int32_t m, uint32_t* base) {
    kiv_vertex* v = kiv_draw_reserve_unwritten(ctx, n, m, base);
    // Lets callers set only the fields they need. Nothing is cleared for n of 0 or less, when v
    // may be null.
    if (n > 0) memset((void*)v, 0, (size_t)n * sizeof(kiv_vertex));
    return v;
}

void kiv_draw_box(kiv_ctx* ctx, float cx, float cy, float half_w, float half_h, float fringe,
                  const float* radii, float param, int32_t mode, const kiv_color* colors,
                  kiv_color border_color, uint64_t texture, const float* uv) {
    draw_box(ctx, cx, cy, half_w, half_h, fringe, radii, param, mode, colors, border_color, texture, uv);
}

void kiv_draw_glyph_quad(kiv_ctx* ctx, float left, float top, float right, float bottom, float u0, float v0,
                         float u1, float v1, kiv_color color) {
    const kiv_transform* t = kiv_draw_top_transform(ctx);
    // Glyph edges are already in pixels, so under the identity neither they nor the colour need
    // any work.
    if (!kiv_transform_is_identity(t)) {
        left = left * t->scale + t->offset_x;
        right = right * t->scale + t->offset_x;
        top = top * t->scale + t->offset_y;
        bottom = bottom * t->scale + t->offset_y;
        color = kiv_color_fade(color, t->opacity);
    }
    if (kiv_draw_culled(ctx, left, top, right, bottom)) return;
    ctx->draw.texture = 0;
    kiv_draw_cmd* cmd = current_command(ctx);
    make_quad_room(ctx);
    // This advances the vertex count, the index count and the command's count together, so nothing
    // is left for the caller to add.
    kiv_draw_glyph_vertices(&ctx->draw, cmd, left, top, right, bottom, u0, v0, u1, v1, color);
}

void kiv_draw_mesh(kiv_ctx* ctx, const kiv_mesh_vertex* vertices, int32_t n, const int32_t* indices, int32_t m) {
    // A bad caller index must never make a renderer read outside the vertex array.
    m = kiv_draw_mesh_index_count(n, indices, m);
    if (m == 0 || !vertices) return;
    const kiv_transform* t = kiv_draw_top_transform(ctx);
    const float k = ctx->scale * t->scale;
    // The bounds cover every vertex, including those that no index uses.
    kiv_bounds b = kiv_bounds_at(vertices[0].x * k + t->offset_x, vertices[0].y * k + t->offset_y);
    for (int32_t i = 1; i < n; i++) kiv_bounds_add(&b, vertices[i].x * k + t->offset_x, vertices[i].y * k + t->offset_y);
    if (kiv_draw_culled_bounds(ctx, b, 0.0f)) return;
    ctx->draw.texture = 0;
    uint32_t base = 0;
    // The unwritten form is enough because the loop below assigns each vertex as a whole.
    kiv_vertex* v = kiv_draw_reserve_unwritten(ctx, n, m, &base);
    for (int32_t i = 0; i < n; i++)
        v[i] = kiv_vertex{{vertices[i].x * k + t->offset_x, vertices[i].y * k + t->offset_y},
                          {0.0f, 0.0f},
                          {0.0f, 0.0f},
                          {0.0f, 0.0f},
                          {0.0f, 0.0f, 0.0f, 0.0f},
                          0.0f,
                          (float)KIV_VERTEX_MODE_SOLID,
                          kiv_color_fade(kiv_color_resolve(ctx, vertices[i].color), t->opacity),
                          0};
    uint32_t* idx = ctx->draw.indices + ctx->draw.index_count;
    for (int32_t i = 0; i < m; i++) idx[i] = base + (uint32_t)indices[i];
    ctx->draw.index_count += m;
}

void kiv_draw_mesh_checked(kiv_ctx* ctx, const kiv_mesh_vertex* vertices, int32_t n, const int32_t* indices,
                           int32_t m) {
    if (n <= 0 || m <= 0) return;
    kiv_draw_mesh(ctx, vertices, n, indices, m);
}

void kiv_draw_mesh_strip(kiv_ctx* ctx, const kiv_mesh_vertex* vertices, const int32_t* indices) {
    // The counts are fixed: 36 indices for 12 triangles, each in 0 to 13, or the mesh is not
    // drawn.
    kiv_draw_mesh(ctx, vertices, 14, indices, 36);
}

void kiv_draw_mesh_quad(kiv_ctx* ctx, const kiv_mesh_vertex* vertices, const int32_t* indices) {
    kiv_draw_mesh(ctx, vertices, 4, indices, 6);
}

} // extern "C"

void kiv_draw_glyph_run_room(kiv_ctx* ctx, kiv_glyph_run* run) {
    kiv_draw_list* d = &ctx->draw;
    // Only a run without a command looks one up; later calls just make room, which is why nothing
    // else may be drawn in between.
    if (run->command < 0) {
        d->texture = 0;
        // Stored as an index because the commands may move when their array grows.
        run->command = (int32_t)(current_command(ctx) - d->commands);
    }
    make_quad_room(ctx);
}

kiv_glyph_writer kiv_draw_glyph_writer_room(kiv_ctx* ctx, kiv_glyph_run* run, kiv_glyph_writer w) {
    // Closing comes first so that the quads already written are counted when room is checked;
    // opening comes last because growth may have moved the arrays the old pointers refer to.
    kiv_draw_glyph_writer_close(run, w);
    kiv_draw_glyph_run_room(ctx, run);
    return kiv_draw_glyph_writer_open(run);
}
