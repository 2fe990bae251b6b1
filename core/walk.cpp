// Render walk: one visit of the laid-out item tree that fills the draw list and
// records the hit rectangles the next frame's interaction reads. The root tree is
// walked first, then the floating layers by z.
#include "draw_internal.h"
#include "input_internal.h"
#include "layout_internal.h"
#include "text_internal.h"
#include "upcalls_internal.h"

#include <math.h>

namespace {

constexpr uint32_t kHitFlags =
    KIV_ITEM_HIT | KIV_ITEM_SCROLL_X | KIV_ITEM_SCROLL_Y | KIV_ITEM_HIT_RAW | KIV_ITEM_HIT_SURFACE;
constexpr uint32_t kClipFlags = KIV_ITEM_SCROLL_X | KIV_ITEM_SCROLL_Y | KIV_ITEM_CLIP;
constexpr float kUnderlinePlace = 0.82f; // underline centre, as a fraction of the item height
constexpr uint32_t kRimMinAlpha = 200;    // only nearly opaque raised surfaces catch the rim light
constexpr float kRimResting = 0.045f;     // rim strength at elevation 1
constexpr float kRimRaised = 0.085f;      // and above
constexpr uint32_t kCanvasMapSalt = 0x5e1f0a2du;
constexpr float kCanvasExtent = 1000000.0f; // logical pixels a canvas may scroll in each direction
constexpr uint32_t kWheelBothAxes = KIV_ITEM_SCROLL_X | KIV_ITEM_SCROLL_Y;

// A rectangle as four lanes: its near edges and its far edges negated, so that the
// overlap of two is one lane-wise maximum (the far edges' minimum, negated).
__m128 edges_of(kiv_rect r) { return _mm_setr_ps(r.x, r.y, -(r.x + r.w), -(r.y + r.h)); }

// kiv_fmax in every lane: b where a is NaN, else the larger, a on a tie. MAXPS with
// its operands swapped answers all but a NaN in a, which the mask takes.
__m128 lanes_fmax(__m128 a, __m128 b) {
    const __m128 nan = _mm_cmpunord_ps(a, a);
    return _mm_or_ps(_mm_and_ps(nan, b), _mm_andnot_ps(nan, _mm_max_ps(b, a)));
}

// The overlap's edges: x0, y0, -x1, -y1 (kiv_fmax of the near edges, kiv_fmin of the far ones).
__m128 overlap_edges(kiv_rect a, kiv_rect b) { return lanes_fmax(edges_of(a), edges_of(b)); }

// Width and height of edges x0, y0, -x1, -y1 in the low lanes: x1 - x0, y1 - y0.
__m128 size_of(__m128 e) { return _mm_sub_ps(_mm_xor_ps(_mm_movehl_ps(e, e), _mm_set1_ps(-0.0f)), e); }

// The rectangle of edges x0, y0, -x1, -y1.
kiv_rect rect_of_edges(__m128 e) {
    const __m128 size = size_of(e);
    return kiv_rect{_mm_cvtss_f32(e), _mm_cvtss_f32(_mm_shuffle_ps(e, e, 1)), _mm_cvtss_f32(size),
                    _mm_cvtss_f32(_mm_shuffle_ps(size, size, 1))};
}

kiv_rect intersect(kiv_rect a, kiv_rect b) { return rect_of_edges(overlap_edges(a, b)); }

bool is_empty(kiv_rect r) { return !(r.w > 0.0f) || !(r.h > 0.0f); }

// Whether an edge of the rectangle is not a number. The overlap passes such an edge
// over for the other rectangle's, so an item placed at NaN would cover and catch the
// pointer across the whole view.
bool lost_edge(kiv_rect r) {
    const __m128 e = edges_of(r);
    return _mm_movemask_ps(_mm_cmpunord_ps(e, e)) != 0;
}

// is_empty(rect_of_edges(e)) without the rectangle.
bool lanes_empty(__m128 e) { return (_mm_movemask_ps(_mm_cmpgt_ps(size_of(e), _mm_setzero_ps())) & 3) != 3; }

kiv_rect rect_of(const kiv_item* it) { return kiv_rect{it->x, it->y, it->w, it->h}; }

// it->w != 0 && it->h != 0 (a NaN is not 0), both in one comparison of the rectangle's lanes.
bool sized(const kiv_item* it) {
    static_assert(offsetof(kiv_item, y) == offsetof(kiv_item, x) + 4 &&
                      offsetof(kiv_item, w) == offsetof(kiv_item, x) + 8 &&
                      offsetof(kiv_item, h) == offsetof(kiv_item, x) + 12,
                  "the rectangle is four lanes");
    return (_mm_movemask_ps(_mm_cmpneq_ps(_mm_loadu_ps(&it->x), _mm_setzero_ps())) & 12) == 12;
}

// opacity < 0.999, or scale != 1, or an offset != 0: one comparison of four lanes each
// way, over the four fields in a row.
bool needs_transform(const kiv_item* it) {
    static_assert(offsetof(kiv_item, scale) == offsetof(kiv_item, opacity) + 4 &&
                      offsetof(kiv_item, offset_x) == offsetof(kiv_item, opacity) + 8 &&
                      offsetof(kiv_item, offset_y) == offsetof(kiv_item, opacity) + 12,
                  "opacity, scale and offsets are four lanes");
    const __m128 v = _mm_loadu_ps(&it->opacity);
    const int faded = _mm_movemask_ps(_mm_cmplt_ps(v, _mm_set1_ps(0.999f))) & 1;
    const int moved = _mm_movemask_ps(_mm_cmpneq_ps(v, _mm_setr_ps(0.0f, 1.0f, 0.0f, 0.0f))) & 14;
    return (faded | moved) != 0;
}

// The rectangle an item is walked in, with its edges as lanes (edges_of), worked out
// once for all the children it is passed to.
struct Visible {
    kiv_rect rect;
    __m128 edges;
};

Visible visible_of(kiv_rect r) { return Visible{r, edges_of(r)}; }

void render(kiv_ctx* ctx, int32_t index, const Visible& visible);

void walk_overlays(kiv_ctx* ctx, int32_t index, const Visible& visible, bool top) {
    for (int32_t o = ctx->layout.items[index].first_overlay; o >= 0; o = ctx->layout.items[o].next_sibling)
        if (((ctx->layout.items[o].flags & KIV_ITEM_OVERLAY_TOP) != 0) == top) render(ctx, o, visible);
}

// The children in order, those on top after the others: one pass when none is.
// Inlined: most items it is called for are leaves.
__attribute__((always_inline)) inline void walk_children(kiv_ctx* ctx, int32_t index, const Visible& visible) {
    bool on_top = false;
    for (int32_t c = ctx->layout.items[index].first_child; c >= 0; c = ctx->layout.items[c].next_sibling) {
        if (ctx->layout.items[c].flags & KIV_ITEM_ON_TOP)
            on_top = true;
        else
            render(ctx, c, visible);
    }
    if (!on_top) return;
    for (int32_t c = ctx->layout.items[index].first_child; c >= 0; c = ctx->layout.items[c].next_sibling)
        if (ctx->layout.items[c].flags & KIV_ITEM_ON_TOP) render(ctx, c, visible);
}

// Shadow, fill, border and rim light of a styled box. A clipping box keeps its
// border for after the children, so children that reach its edge stay under it;
// the result says whether that is still to draw.
bool draw_box_look(kiv_ctx* ctx, const kiv_item* it, kiv_rect own) {
    if (it->elevation != 0) kiv_draw_elevation(ctx, own, it->radii, it->elevation, it->elevation_strength);
    bool fill = (it->bg_color >> 24) != 0;
    bool border = it->border_width > 0.0f && (it->border_color >> 24) != 0;
    bool border_after = (it->flags & KIV_ITEM_CLIP) && border;
    bool filled = false;
    if (border_after) {
        if (fill) kiv_draw_rect(ctx, own, it->radii, it->bg_color);
        filled = fill;
    } else if (fill || border) {
        kiv_draw_rect_border(ctx, own, it->radii, it->bg_color, it->border_color, it->border_width);
        filled = true;
    }
    if (filled && it->elevation != 0 && (it->bg_color >> 24) > kRimMinAlpha && kiv_theme_dark(ctx))
        kiv_draw_rim_highlight(ctx, own, it->radii, it->elevation == 1 ? kRimResting : kRimRaised);
    return border_after;
}

// kiv_hit_rect_push, inlined into the walk, which records one for every control.
__attribute__((always_inline)) inline void push_hit(kiv_ctx* ctx, uint32_t id, kiv_rect r, uint32_t flags) {
    if (is_empty(r)) return;
    kiv_hit_rect* h = kiv_vec_push(ctx, &ctx->hits);
    h->id = (int32_t)id;
    h->x = r.x;
    h->y = r.y;
    h->w = r.w;
    h->h = r.h;
    h->flags = flags;
    h->layer = ctx->layer_id;
    h->order = ctx->hits.count;
}

} // namespace

void kiv_hit_rect_push(kiv_ctx* ctx, uint32_t id, kiv_rect r, uint32_t flags) { push_hit(ctx, id, r, flags); }

namespace {

void render(kiv_ctx* ctx, int32_t index, const Visible& visible) {
    const kiv_item* it = &ctx->layout.items[index];
    kiv_rect own = rect_of(it);
    kiv_rect shown = kiv_draw_transform_rect(ctx, own);
    if (!(it->flags & KIV_ITEM_LAYER) &&
        (lost_edge(shown) || (sized(it) && lanes_empty(lanes_fmax(edges_of(shown), visible.edges)))))
        return;

    // A push beyond the stack's depth is ignored, and its pop must be too, or it would
    // take an ancestor's transform off for the rest of the walk.
    bool transformed = false;
    if (needs_transform(it)) {
        const int32_t depth = ctx->draw.transform_depth;
        kiv_draw_push_transform(ctx, it->scale, it->x + it->w * 0.5f, it->y + it->h * 0.5f, it->opacity,
                                it->offset_x, it->offset_y);
        transformed = ctx->draw.transform_depth > depth;
        shown = kiv_draw_transform_rect(ctx, own);
    }

    if (it->flags & kHitFlags) {
        kiv_rect r = (it->flags & KIV_ITEM_HIT_RAW) ? own : rect_of_edges(lanes_fmax(edges_of(shown), visible.edges));
        push_hit(ctx, (uint32_t)it->id, r, it->flags);
    }
    bool border_after = draw_box_look(ctx, it, own);
    bool late = (it->flags & KIV_ITEM_DRAW_LATE) != 0;
    if (it->draw && !late) {
        it->draw(ctx, it, it->draw_data);
        it = &ctx->layout.items[index]; // a callback may have grown the item array
    }
    if (it->flags & KIV_ITEM_TEXT) kiv_text_draw_item(ctx, it);

    bool clips = (it->flags & kClipFlags) != 0;
    if (clips) {
        kiv_draw_push_clip(ctx, own);
        const Visible inner = visible_of(rect_of_edges(lanes_fmax(visible.edges, edges_of(shown))));
        walk_overlays(ctx, index, inner, false);
        walk_children(ctx, index, inner);
        walk_overlays(ctx, index, inner, true);
        kiv_draw_pop_clip(ctx);
    } else {
        walk_overlays(ctx, index, visible, false);
        walk_children(ctx, index, visible);
        walk_overlays(ctx, index, visible, true);
    }

    it = &ctx->layout.items[index];
    if (border_after) kiv_draw_rect_stroke(ctx, own, it->radii, 0, it->border_color, it->border_width);
    if (it->draw && late) it->draw(ctx, it, it->draw_data);
    if (it->flags & (KIV_ITEM_SCROLL_X | KIV_ITEM_SCROLL_Y)) kiv_scroll_draw(ctx, it, visible.rect);
    if (transformed) kiv_draw_pop_transform(ctx);
}

} // namespace

void kiv_render_item(kiv_ctx* ctx, int32_t index, kiv_rect visible) { render(ctx, index, visible_of(visible)); }

void kiv_render_walk(kiv_ctx* ctx) {
    kiv_layout_state* l = &ctx->layout;
    if (l->item_count == 0) return;
    ctx->layer_id = 0;
    kiv_rect window = {0.0f, 0.0f, ctx->width, ctx->height};
    kiv_render_item(ctx, 0, window);
    // Insertion sort keeps layers of equal z in push order; layers are few.
    int32_t n = l->layer_count;
    if (n == 0) return;
    int32_t* order = (int32_t*)kiv_arena_alloc(ctx, (uint64_t)n * sizeof(int32_t));
    for (int32_t i = 0; i < n; i++) {
        int32_t layer = l->layers[i];
        int32_t z = l->items[layer].layer_z;
        int32_t j = i;
        for (; j > 0 && l->items[order[j - 1]].layer_z > z; j--) order[j] = order[j - 1];
        order[j] = layer;
    }
    for (int32_t i = 0; i < n; i++) {
        if (l->items[order[i]].flags & kiv_item_layer_hidden) continue;
        ctx->layer_id = l->items[order[i]].id;
        kiv_render_item(ctx, order[i], window);
    }
    ctx->layer_id = 0;
}

void kiv_input_wheel_region(kiv_ctx* ctx, uint32_t id, kiv_rect view, kiv_rect hit) {
    // Content far larger than the view makes wheel routing treat the region as
    // scrollable both ways.
    kiv_scroll_state* s = (kiv_scroll_state*)kiv_state_get(ctx, id, sizeof(kiv_scroll_state));
    s->content_w = view.w + kCanvasExtent;
    s->content_h = view.h + kCanvasExtent;
    s->view_w = view.w;
    s->view_h = view.h;
    float scale = ctx->scale;
    const float* c = ctx->draw.clip.rects[ctx->draw.clip.depth - 1];
    kiv_rect clip = {c[0] / scale, c[1] / scale, c[2] / scale, c[3] / scale};
    kiv_hit_rect_push(ctx, id, intersect(hit, clip), kWheelBothAxes);
}

extern "C" {

kiv_rect kiv_draw_transform_rect(const kiv_ctx* ctx, kiv_rect r) {
    const kiv_transform* t = kiv_draw_top_transform(ctx);
    if (kiv_transform_keeps_place(t)) return r;
    float s = ctx->scale;
    return kiv_rect{(r.x * s * t->scale + t->offset_x) / s, (r.y * s * t->scale + t->offset_y) / s, r.w * t->scale,
                    r.h * t->scale};
}

kiv_canvas_map* kiv_input_canvas_region(kiv_ctx* ctx, uint32_t id, kiv_rect r) {
    kiv_input_wheel_region(ctx, id, r, kiv_draw_transform_rect(ctx, r));
    const kiv_transform* t = kiv_draw_top_transform(ctx);
    float scale = ctx->scale;
    kiv_canvas_map* m = (kiv_canvas_map*)kiv_state_get(ctx, id ^ kCanvasMapSalt, sizeof(kiv_canvas_map));
    m->scale = t->scale;
    m->offset_x = t->offset_x / scale;
    m->offset_y = t->offset_y / scale;
    return m;
}

kiv_canvas_map* kiv_input_canvas_region_enabled(kiv_ctx* ctx, uint32_t id, kiv_rect r) {
    if (kiv_is_disabled(ctx)) return nullptr;
    return kiv_input_canvas_region(ctx, id, r);
}

kiv_vec2 kiv_input_canvas_pointer(kiv_ctx* ctx, uint32_t id) {
    const kiv_vec2* override = ctx->layout.pointer_override;
    kiv_vec2 p = override ? *override : ctx->input.pointer;
    const kiv_canvas_map* m = (const kiv_canvas_map*)kiv_state_get(ctx, id ^ kCanvasMapSalt, sizeof(kiv_canvas_map));
    if (!(m->scale > 0.0f)) return p;
    return kiv_vec2{(p.x - m->offset_x) / m->scale, (p.y - m->offset_y) / m->scale};
}

int32_t kiv_input_wheel_gesture(kiv_ctx* ctx, int plain_wheel_pans) {
    float dx = ctx->input.wheel_dx, dy = ctx->input.wheel_dy;
    int32_t mods = ctx->input.mods;
    if (dy != 0.0f && (mods & KIV_MOD_CTRL)) return 2;
    if (mods & KIV_MOD_SHIFT) return 1;
    if (dx != 0.0f && fabsf(dx) >= fabsf(dy)) return 1;
    return plain_wheel_pans ? 0 : 2;
}

float kiv_input_wheel_dominant(kiv_ctx* ctx) {
    float dx = ctx->input.wheel_dx, dy = ctx->input.wheel_dy;
    return fabsf(dy) > fabsf(dx) ? dy : dx;
}

void kiv_item_underline_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_underline* u = (const kiv_underline*)data;
    if (!u || u->amount <= 0.01f) return;
    kiv_color color = kiv_color_resolve(ctx, u->color);
    float width = (item->w - item->pad_left - item->pad_right) * u->amount;
    if ((color >> 24) == 0 || !(width > 0.0f)) return;
    float s = ctx->scale;
    float cx = item->x + item->pad_left + width * 0.5f;
    float cy = item->y + kUnderlinePlace * item->h + 0.5f;
    const kiv_color colors[4] = {color, color, color, color};
    kiv_draw_box(ctx, cx * s, cy * s, width * 0.5f * s, 0.5f * s, 1.0f, nullptr, 0.0f, KIV_VERTEX_MODE_BOX, colors, 0,
                 0, nullptr);
}

void kiv_item_image_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    uint64_t texture = data ? *(const uint64_t*)data : 0;
    if (texture == 0 || !(item->w > 0.0f) || !(item->h > 0.0f)) return;
    float s = ctx->scale;
    float radii[4];
    for (int i = 0; i < 4; i++) radii[i] = item->radii[i] * s;
    const kiv_color white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    kiv_draw_box(ctx, (item->x + item->w * 0.5f) * s, (item->y + item->h * 0.5f) * s, item->w * 0.5f * s,
                 item->h * 0.5f * s, 1.0f, radii, 0.0f, KIV_VERTEX_MODE_IMAGE, white, 0, texture, uv);
}

} // extern "C"
