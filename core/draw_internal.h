// Private declarations of the draw list: its arrays and stacks, and the culling and
// index helpers that shapes, strokes and dithered fills share.
#include "internal.h" // first: the context record embeds this header's draw list
#ifndef KIV_CORE_DRAW_INTERNAL_H
#define KIV_CORE_DRAW_INTERNAL_H

#include <emmintrin.h>

struct kiv_clip_stack {
    float rects[64][4]; // x, y, w, h in pixels; entry 0 is the framebuffer
    int32_t depth;
    int32_t overflow; // pushes beyond 64 entries, absorbed by their pops
};

struct kiv_draw_list {
    kiv_vertex* vertices;
    int32_t vertex_count, vertex_capacity;
    uint32_t* indices;
    int32_t index_count, index_capacity;
    kiv_draw_cmd* commands;
    int32_t command_count, command_capacity;
    kiv_clip_stack clip;
    kiv_transform transforms[32];
    int32_t transform_depth;
    uint64_t texture; // what the next reserved command carries
};

// Frame end: fill the draw data from the draw list.
void kiv_draw_data_fill(kiv_ctx* ctx);
void kiv_draw_free(kiv_ctx* ctx);

// Inline, defined after the context record (internal.h): the render walk asks it for
// every item.
inline const kiv_transform* kiv_draw_top_transform(const kiv_ctx* ctx);

// Which of the transform's fields differ from the identity's, one bit each: scale (1),
// offset x (2), offset y (4), opacity (8). One comparison of four lanes: the record is
// scale, offset x, offset y, opacity, and a NaN compares unequal as the scalar tests would.
inline int kiv_transform_changes(const kiv_transform* t) {
    static_assert(offsetof(kiv_transform, scale) == 0 && offsetof(kiv_transform, offset_x) == 4 &&
                      offsetof(kiv_transform, offset_y) == 8 && offsetof(kiv_transform, opacity) == 12,
                  "a transform is four lanes");
    return _mm_movemask_ps(_mm_cmpneq_ps(_mm_loadu_ps(&t->scale), _mm_setr_ps(1.0f, 0.0f, 0.0f, 1.0f)));
}

// Whether the transform moves or scales nothing: scale 1 and no offset, whatever its
// opacity.
inline bool kiv_transform_keeps_place(const kiv_transform* t) { return (kiv_transform_changes(t) & 7) == 0; }

// Pixel bounds gathered point by point, so primitives can be culled before anything
// is reserved.
struct kiv_bounds {
    float left, top, right, bottom;
};

inline kiv_bounds kiv_bounds_at(float x, float y) { return kiv_bounds{x, y, x, y}; }

inline void kiv_bounds_add(kiv_bounds* b, float x, float y) {
    if (x < b->left) b->left = x;
    if (x > b->right) b->right = x;
    if (y < b->top) b->top = y;
    if (y > b->bottom) b->bottom = y;
}

// Whether a primitive within these pixel bounds would be clipped away entirely: it
// lies wholly outside the current clip, or the clip has no area.
bool kiv_draw_culled(const kiv_ctx* ctx, float left, float top, float right, float bottom);
// The same for bounds that the primitive may exceed by up to `margin` pixels.
bool kiv_draw_culled_bounds(const kiv_ctx* ctx, kiv_bounds b, float margin);
// The current clip in logical units before the current transform: the part of a draw
// callback's own coordinates that can show, so it draws only what meets it.
kiv_rect kiv_draw_clip_logical(const kiv_ctx* ctx);

// The colour with its alpha times an opacity below 1, rounded half up.
kiv_color kiv_color_fade(kiv_color color, float opacity);

// kiv_draw_box of a rounded box (mode 1, one-pixel fringe, no texture), in pixels
// under the current transform: the shape most primitives draw.
void kiv_draw_box_fill(kiv_ctx* ctx, float cx, float cy, float half_w, float half_h, const float* radii, float param,
                       const kiv_color* colors, kiv_color border_color);

// kiv_draw_reserve without the zeroing, for primitives that write every byte of
// every vertex they take: a vertex is 64 bytes, and a frame holds many.
kiv_vertex* kiv_draw_reserve_unwritten(kiv_ctx* ctx, int32_t n, int32_t m, uint32_t* base);

// A quad's six indices, two triangles over vertices base to base + 3, as one 16-byte
// and one 8-byte store.
inline void kiv_draw_quad_index_store(uint32_t* idx, uint32_t base) {
    const __m128i first = _mm_set1_epi32((int32_t)base);
    _mm_storeu_si128((__m128i*)idx, _mm_add_epi32(first, _mm_setr_epi32(0, 1, 2, 0)));
    _mm_storel_epi64((__m128i*)(idx + 4), _mm_add_epi32(first, _mm_setr_epi32(2, 3, 0, 0)));
}

// Writes a quad's six indices after a reservation of its four vertices.
inline void kiv_draw_list_quad_indices(kiv_draw_list* d, uint32_t base) {
    kiv_draw_quad_index_store(d->indices + d->index_count, base);
    d->index_count += 6;
}
void kiv_draw_quad_indices(kiv_ctx* ctx, uint32_t base);

// A glyph quad's four vertices and six indices stored at `v` and `idx`, the vertices
// numbered from `base`: every byte of every vertex written once, a vertex as four
// 16-byte rows (corner and uv, two rows of zeros, the glyph tail). `box` holds left,
// top, right, bottom; `uv` u0, v0, u1, v1; `tail` comes from kiv_draw_glyph_tail.
inline void kiv_draw_glyph_store(kiv_vertex* v, uint32_t* idx, uint32_t base, __m128 box, __m128 uv, __m128 tail) {
    static_assert(sizeof(kiv_vertex) == 64, "a vertex is four rows");
    const __m128 zero = _mm_setzero_ps();
    // Corners in quad order: top-left, top-right, bottom-right, bottom-left.
    const __m128 corners[4] = {_mm_shuffle_ps(box, uv, _MM_SHUFFLE(1, 0, 1, 0)),
                               _mm_shuffle_ps(box, uv, _MM_SHUFFLE(1, 2, 1, 2)),
                               _mm_shuffle_ps(box, uv, _MM_SHUFFLE(3, 2, 3, 2)),
                               _mm_shuffle_ps(box, uv, _MM_SHUFFLE(3, 0, 3, 0))};
    char* row = (char*)v;
    for (int32_t k = 0; k < 4; k++, row += sizeof(kiv_vertex)) {
        _mm_storeu_ps((float*)row, corners[k]);
        _mm_storeu_ps((float*)(row + 16), zero);
        _mm_storeu_ps((float*)(row + 32), zero);
        _mm_storeu_ps((float*)(row + 48), tail);
    }
    kiv_draw_quad_index_store(idx, base);
}

// The last row of a glyph vertex: param 0, the glyph mode, the colour, no border colour.
inline __m128 kiv_draw_glyph_tail(kiv_color color) {
    const float mode = (float)KIV_VERTEX_MODE_GLYPH;
    int32_t mode_bits;
    memcpy(&mode_bits, &mode, sizeof mode_bits);
    return _mm_castsi128_ps(_mm_setr_epi32(0, mode_bits, (int32_t)color, 0));
}

// The four vertices and six indices of a glyph quad, appended to `cmd` (the last
// command) in arrays that have room for them.
inline void kiv_draw_glyph_vertices(kiv_draw_list* d, kiv_draw_cmd* cmd, float left, float top, float right,
                                    float bottom, float u0, float v0, float u1, float v1, kiv_color color) {
    const uint32_t base = (uint32_t)d->vertex_count;
    kiv_draw_glyph_store(d->vertices + base, d->indices + d->index_count, base, _mm_setr_ps(left, top, right, bottom),
                         _mm_setr_ps(u0, v0, u1, v1), kiv_draw_glyph_tail(color));
    d->vertex_count += 4;
    d->index_count += 6;
    cmd->index_count += 6;
}

// Glyph quads of one text run, written back to back: the transform and the clip are
// looked at once, and the run's command is found at its first quad that is not
// culled. Nothing else may draw between the quads of a run.
struct kiv_glyph_run {
    kiv_draw_list* list; // the context's
    int32_t command; // index of the run's command, -1 before its first quad
    bool plain;      // identity transform: quads go in as given
    bool clip_open;  // the clip has an area
    // Clip edges as kiv_draw_culled compares them, pixels: left, top, -right, -bottom
    // (kiv_draw_glyph_culled).
    __m128 clip;
};

// Whether a quad (left, top, right, bottom in pixels) lies wholly outside clip lanes
// as a run keeps them. Edges touching the clip count as inside: outside when right <
// clip left, bottom < clip top, left > clip right or top > clip bottom; the last two
// are compared negated, so that one comparison of four lanes asks all four.
inline bool kiv_draw_glyph_outside(__m128 clip, __m128 box) {
    const __m128 far = _mm_xor_ps(_mm_shuffle_ps(box, box, _MM_SHUFFLE(1, 0, 3, 2)), _mm_setr_ps(0.0f, 0.0f, -0.0f, -0.0f));
    return _mm_movemask_ps(_mm_cmplt_ps(far, clip)) != 0;
}
// Whether a quad of the run lies wholly outside its clip, or the clip has no area.
inline bool kiv_draw_glyph_culled(const kiv_glyph_run* run, __m128 box) {
    return !run->clip_open || kiv_draw_glyph_outside(run->clip, box);
}
// Whether the transform changes nothing: no scale, offset or fading.
inline bool kiv_transform_is_identity(const kiv_transform* t) { return kiv_transform_changes(t) == 0; }

// Opens a run in the list's current clip and transform. Inline: every text drawn
// opens one.
inline void kiv_draw_glyph_run_begin(kiv_draw_list* d, kiv_glyph_run* run) {
    const float* c = d->clip.rects[d->clip.depth - 1];
    const kiv_transform* t = &d->transforms[d->transform_depth - 1];
    run->list = d;
    run->command = -1;
    // The last command takes the run as it is when it already holds glyphs in this
    // clip: a reservation would return it, and nothing needs changing.
    if (d->texture == 0 && d->command_count > 0) {
        const kiv_draw_cmd* last = &d->commands[d->command_count - 1];
        if (last->texture == 0 && memcmp(last->clip, c, sizeof last->clip) == 0) run->command = d->command_count - 1;
    }
    run->plain = kiv_transform_is_identity(t);
    run->clip_open = c[2] > 0.0f && c[3] > 0.0f;
    run->clip = _mm_setr_ps(c[0], c[1], -(c[0] + c[2]), -(c[1] + c[3]));
}
// Finds the run's command and makes room for one more quad.
void kiv_draw_glyph_run_room(kiv_ctx* ctx, kiv_glyph_run* run);

// kiv_draw_glyph_quad within a run.
inline void kiv_draw_glyph_run_quad(kiv_ctx* ctx, kiv_glyph_run* run, float left, float top, float right,
                                    float bottom, float u0, float v0, float u1, float v1, kiv_color color) {
    if (!run->plain) {
        kiv_draw_glyph_quad(ctx, left, top, right, bottom, u0, v0, u1, v1, color);
        return;
    }
    if (kiv_draw_glyph_culled(run, _mm_setr_ps(left, top, right, bottom))) return;
    kiv_draw_list* d = run->list;
    if (run->command < 0 || d->vertex_capacity - d->vertex_count < 4 || d->index_capacity - d->index_count < 6)
        kiv_draw_glyph_run_room(ctx, run);
    kiv_draw_glyph_vertices(d, &d->commands[run->command], left, top, right, bottom, u0, v0, u1, v1, color);
}

// A run's quads written through pointers kept in locals, for a loop that writes many:
// the list's counts move on only when the writer is closed, so nothing may read or
// add to the list while one is open (a glyph cache look-up may rescale the frame's
// quads: close the writer first). Plain runs only.
struct kiv_glyph_writer {
    kiv_vertex* vertex; // where the next quad goes
    uint32_t* index;
    uint32_t base; // number of `vertex` in the list
    int32_t room;  // quads that fit before the arrays grow; 0 until the run has its command
};

inline kiv_glyph_writer kiv_draw_glyph_writer_open(const kiv_glyph_run* run) {
    const kiv_draw_list* d = run->list;
    kiv_glyph_writer w = {nullptr, nullptr, (uint32_t)d->vertex_count, 0};
    if (run->command < 0 || !d->vertices || !d->indices) return w;
    w.vertex = d->vertices + d->vertex_count;
    w.index = d->indices + d->index_count;
    // Counts never pass their capacities: unsigned, the divisions need no sign fix-up.
    const int32_t vertex_room = (int32_t)((uint32_t)(d->vertex_capacity - d->vertex_count) / 4u);
    const int32_t index_room = (int32_t)((uint32_t)(d->index_capacity - d->index_count) / 6u);
    w.room = vertex_room < index_room ? vertex_room : index_room;
    return w;
}

// The quads written go into the list and the run's command.
inline void kiv_draw_glyph_writer_close(kiv_glyph_run* run, const kiv_glyph_writer& w) {
    if (!run->plain) return; // its quads went in one by one
    kiv_draw_list* d = run->list;
    const int32_t quads = (int32_t)((w.base - (uint32_t)d->vertex_count) / 4u);
    if (quads == 0) return;
    d->vertex_count += 4 * quads;
    d->index_count += 6 * quads;
    d->commands[run->command].index_count += 6 * (uint32_t)quads;
}

// Closes the writer, finds the run's command, makes room and opens it again.
kiv_glyph_writer kiv_draw_glyph_writer_room(kiv_ctx* ctx, kiv_glyph_run* run, kiv_glyph_writer w);

// The run's clip lanes for boxes known to be finite: a clip without area becomes lanes
// of +infinity, which every finite box falls short of, so one comparison culls.
inline __m128 kiv_draw_glyph_run_finite_clip(const kiv_glyph_run* run) {
    return run->clip_open ? run->clip : _mm_set1_ps(__builtin_inff());
}

// A quad of a plain run in pixels, culled against the lanes of
// kiv_draw_glyph_run_finite_clip: every edge of the box must be finite.
inline void kiv_draw_glyph_writer_finite_quad(kiv_ctx* ctx, kiv_glyph_run* run, kiv_glyph_writer* w, __m128 clip,
                                              __m128 box, __m128 uv, __m128 tail) {
    if (kiv_draw_glyph_outside(clip, box)) return;
    if (w->room == 0) *w = kiv_draw_glyph_writer_room(ctx, run, *w);
    kiv_draw_glyph_store(w->vertex, w->index, w->base, box, uv, tail);
    w->vertex += 4;
    w->index += 6;
    w->base += 4;
    w->room--;
}

// How many of m caller-given indices a mesh of n vertices may use: 0 when any index
// falls outside 0..n-1, else m less a trailing incomplete triangle, which would
// shift every later triangle of a merged command.
int32_t kiv_draw_mesh_index_count(int32_t n, const int32_t* indices, int32_t m);

#endif
