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
void kiv_draw_quad_indices(kiv_ctx* ctx, uint32_t base);

// Glyph quads of one text run, written back to back: the transform is looked at once,
// and the run's command is found at its first quad that is not culled. Nothing else
// may draw between the quads of a run.
struct kiv_glyph_run {
    int32_t command; // index of the run's command, -1 before its first quad
    bool plain;      // identity transform: quads go in as given
};
void kiv_draw_glyph_run_begin(kiv_ctx* ctx, kiv_glyph_run* run);
// kiv_draw_glyph_quad within a run.
void kiv_draw_glyph_run_quad(kiv_ctx* ctx, kiv_glyph_run* run, float left, float top, float right, float bottom,
                             float u0, float v0, float u1, float v1, kiv_color color);

// How many of m caller-given indices a mesh of n vertices may use: 0 when any index
// falls outside 0..n-1, else m less a trailing incomplete triangle, which would
// shift every later triangle of a merged command.
int32_t kiv_draw_mesh_index_count(int32_t n, const int32_t* indices, int32_t m);

#endif
