// Private declarations of the draw list: its arrays and stacks, and the culling and
// index helpers that shapes, strokes and dithered fills share.
#include "internal.h" // first: the context record embeds this header's draw list
#ifndef KIV_CORE_DRAW_INTERNAL_H
#define KIV_CORE_DRAW_INTERNAL_H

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

const kiv_transform* kiv_draw_top_transform(const kiv_ctx* ctx);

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

// The colour with its alpha times an opacity below 1, rounded half up.
kiv_color kiv_color_fade(kiv_color color, float opacity);

// kiv_draw_reserve without the zeroing, for primitives that write every byte of
// every vertex they take: a vertex is 64 bytes, and a frame holds many.
kiv_vertex* kiv_draw_reserve_unwritten(kiv_ctx* ctx, int32_t n, int32_t m, uint32_t* base);

// Writes a quad's six indices after a reservation of its four vertices.
inline void kiv_draw_list_quad_indices(kiv_draw_list* d, uint32_t base) {
    uint32_t* idx = d->indices + d->index_count;
    idx[0] = base;
    idx[1] = base + 1;
    idx[2] = base + 2;
    idx[3] = base;
    idx[4] = base + 2;
    idx[5] = base + 3;
    d->index_count += 6;
}
void kiv_draw_quad_indices(kiv_ctx* ctx, uint32_t base);

// The four vertices and six indices of a glyph quad, appended to `cmd` (the last
// command) in arrays that have room for them: every byte of every vertex written once,
// a vertex as four 16-byte rows (corner and uv, two rows of zeros, the glyph tail).
inline void kiv_draw_glyph_vertices(kiv_draw_list* d, kiv_draw_cmd* cmd, float left, float top, float right,
                                    float bottom, float u0, float v0, float u1, float v1, kiv_color color) {
    struct row {
        float a, b, c, e;
    };
    struct tail {
        float param, mode;
        kiv_color color, border_color;
    };
    static_assert(sizeof(row) == 16 && sizeof(tail) == 16 && sizeof(kiv_vertex) == 64, "vertex rows");
    const row zero = {0.0f, 0.0f, 0.0f, 0.0f};
    const tail glyph = {0.0f, (float)KIV_VERTEX_MODE_GLYPH, color, 0};
    // Corners in quad order: top-left, top-right, bottom-right, bottom-left.
    const row corners[4] = {{left, top, u0, v0}, {right, top, u1, v0}, {right, bottom, u1, v1}, {left, bottom, u0, v1}};
    const uint32_t base = (uint32_t)d->vertex_count;
    char* v = (char*)(d->vertices + base);
    for (int32_t k = 0; k < 4; k++, v += sizeof(kiv_vertex)) {
        memcpy(v, &corners[k], 16);
        memcpy(v + 16, &zero, 16);
        memcpy(v + 32, &zero, 16);
        memcpy(v + 48, &glyph, 16);
    }
    d->vertex_count += 4;
    kiv_draw_list_quad_indices(d, base);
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
    // Clip edges as kiv_draw_culled compares them, pixels.
    float clip_left, clip_top, clip_right, clip_bottom;
};
void kiv_draw_glyph_run_begin(kiv_ctx* ctx, kiv_glyph_run* run);
// Finds the run's command and makes room for one more quad.
void kiv_draw_glyph_run_room(kiv_ctx* ctx, kiv_glyph_run* run);

// kiv_draw_glyph_quad within a run.
inline void kiv_draw_glyph_run_quad(kiv_ctx* ctx, kiv_glyph_run* run, float left, float top, float right,
                                    float bottom, float u0, float v0, float u1, float v1, kiv_color color) {
    if (!run->plain) {
        kiv_draw_glyph_quad(ctx, left, top, right, bottom, u0, v0, u1, v1, color);
        return;
    }
    // Edges touching the clip count as inside.
    if (!run->clip_open || right < run->clip_left || bottom < run->clip_top || left > run->clip_right ||
        top > run->clip_bottom)
        return;
    kiv_draw_list* d = run->list;
    if (run->command < 0 || d->vertex_capacity - d->vertex_count < 4 || d->index_capacity - d->index_count < 6)
        kiv_draw_glyph_run_room(ctx, run);
    kiv_draw_glyph_vertices(d, &d->commands[run->command], left, top, right, bottom, u0, v0, u1, v1, color);
}

// How many of m caller-given indices a mesh of n vertices may use: 0 when any index
// falls outside 0..n-1, else m less a trailing incomplete triangle, which would
// shift every later triangle of a merged command.
int32_t kiv_draw_mesh_index_count(int32_t n, const int32_t* indices, int32_t m);

#endif
