// The software rasteriser's pixel pipeline: what draws a frame's commands inside one
// row band. Every pixel's value depends only on the draw data and the pixel, never on
// the band it falls in, so banded and partial repaints give the same bytes as one
// full pass.
//
// The per-pixel reference is shade_as and blend in soft_shade.cpp: triangles draw every
// pixel through them, and each faster path gives their bytes exactly
// (tests/host/soft_raster_test.cpp compares the paths byte for byte;
// tests/support/pixel_eval.cpp is the independent evaluator they are all checked
// against). The files:
//   soft_internal.h  the records of every path, and the four-pixel operations
//   soft.cpp         commands, bands, and raster_quad: which path draws a quad
//   soft_shade.cpp   the plain shading path: triangles, shaded quads, plain spans
//   soft_box.cpp     box and shadow rows: a plain interior, edges four pixels at a time
//   soft_glyph.cpp   one-to-one glyph rows, four pixels at a time
//   soft_texture.cpp the renderer record, the texture store and its samplers
//   soft_bands.cpp   frames: clearing, and drawing a region in row bands on threads
//   soft_damage.cpp  damage tracking over tiles: only what a frame changed is drawn again
//
// The caches of the fast paths keep results for later pixels, rows, quads and bands. Each
// turned off gives the same bytes (tests/host/soft_cache_solo_test.cpp), and each pays
// for itself on the frame_cost_bench row "software frame without <it> (/ with)": the
// 1,000-button frame, or rows of translucent buttons; the figures are instructions per
// frame with the cache off over with it, one thread (callgrind):
//   LAST_PIXEL    fill_span: a pixel like the last one blended takes its result     buttons 1.35, translucent 2.05
//   INTERIOR      box_row: the interior's bounds kept for rows of one limit        translucent 1.09
//   MIDDLE_ROWS   box_row: a row between the corners takes an earlier row's bytes  buttons 1.37, translucent 1.42
//   CORNER_ROWS   box_row: a corner row takes the bytes of its mirror row          buttons 1.53, translucent 1.35
//   KEPT_BOXES    kept_box: a box takes the rows of one of its shape beside it     buttons 1.28
//   GLYPH_GROUPS  glyph_groups: a glyph quad's texel positions, once for its rows  buttons 1.18
//   GLYPH_TABLE   glyph_row: glyph pixels over one plain pixel by coverage byte    buttons 1.08
//   KEPT_GLYPHS   kept_glyph: a glyph quad copies the rows of an equal one         buttons 1.07
//   ACROSS_BANDS  kiv_soft_band_draw: a thread's memos last from band to band      buttons on 4 threads 1.15
#include "host/soft_internal.h"

#include <atomic>
#include <stdlib.h>

namespace {

// Process-wide, as the switch is a test and benchmark seam: the renders that read it
// run after the call that set it.
std::atomic<uint32_t> caches_in_use{KIV_SOFT_CACHE_ALL};

} // namespace

uint32_t kiv_soft_set_caches(uint32_t caches) { return caches_in_use.exchange(caches & KIV_SOFT_CACHE_ALL); }

uint32_t kiv_soft_caches(void) { return caches_in_use.load(std::memory_order_relaxed); }

namespace kiv_soft {

namespace {

void band_memo_init(BandMemo* m, KeptBoxes* boxes = nullptr) {
    m->caches = kiv_soft_caches();
    m->boxes = m->caches & KIV_SOFT_CACHE_KEPT_BOXES ? boxes : nullptr;
    if (m->boxes) kept_boxes_init(m->boxes);
    m->corners.credit = m->corners.rest = 0;
    glyph_memos_init(m);
}

// False when the command's clip leaves nothing of the band.
bool begin_command(const kiv_soft_band* b, const kiv_draw_cmd* cmd, BandMemo* memo, CommandDraw* c,
                   ClearAhead* ahead = nullptr) {
    const kiv_draw_data* dd = b->draw_data;
    int32_t x0 = kiv_soft_clamp(floor(cmd->clip[0]), b->x0, b->x1);
    int32_t y0 = kiv_soft_clamp(floor(cmd->clip[1]), b->y0, b->y1);
    int32_t x1 = kiv_soft_clamp(ceil((double)cmd->clip[0] + cmd->clip[2]), b->x0, b->x1);
    int32_t y1 = kiv_soft_clamp(ceil((double)cmd->clip[1] + cmd->clip[3]), b->y0, b->y1);
    if (x0 >= x1 || y0 >= y1) return false;
    c->b = b;
    c->v = dd->vertices;
    c->idx = kiv_soft_command_indices(dd, cmd);
    c->tex = kiv_soft_texture_find(b->renderer, cmd->texture ? cmd->texture : dd->default_texture);
    c->r = raster_of(b, x0, y0, x1, y1);
    c->memo = memo;
    c->ahead = ahead;
    return true;
}

// False when the vertices all lie on the far side of one edge of the clip: both paths
// draw only between the floor and the ceiling of a primitive's extent. A NaN
// coordinate keeps the primitive.
bool may_reach(const Raster& r, const kiv_vertex* const* v, int n) {
    // Each side is given up at the first vertex on its near side, mostly the first.
    auto all = [&](auto&& beyond) {
        for (int i = 0; i < n; i++)
            if (!beyond((double)v[i]->pos[0], (double)v[i]->pos[1])) return false;
        return true;
    };
    return !(all([&](double x, double) { return x <= r.x0; }) || all([&](double x, double) { return x >= r.x1; }) ||
             all([&](double, double y) { return y <= r.y0; }) || all([&](double, double y) { return y >= r.y1; }));
}

// Clears the band's rows down to the lowest a primitive may draw in, the ceiling of
// its extent (every row of the clip for a NaN), when the walk clears as it goes.
void clear_ahead(const CommandDraw& c, const kiv_vertex* const* v, int n) {
    ClearAhead* a = c.ahead;
    if (!a) return;
    float bottom = v[0]->pos[1];
    bool nan = bottom != bottom;
    for (int i = 1; i < n; i++) {
        nan |= v[i]->pos[1] != v[i]->pos[1];
        bottom = kiv_maxf(bottom, v[i]->pos[1]);
    }
    const int32_t to = nan ? c.r.y1 : kiv_soft_ceil_within(bottom, c.r.y0, c.r.y1);
    if (to <= a->to) return;
    kiv_soft_clear_rect(c.b->target, c.b->stride, a->value, c.b->x0, a->to, c.b->x1, to);
    a->to = to;
}

void draw_triangle(const CommandDraw& c, uint64_t k) {
    const kiv_vertex* v[3] = {&c.v[c.idx[k]], &c.v[c.idx[k + 1]], &c.v[c.idx[k + 2]]};
    if (!may_reach(c.r, v, 3)) return;
    clear_ahead(c, v, 3);
    raster_triangle(c.r, c.tex, v[0], v[1], v[2]);
}

// The quad as the rectangle path takes it, in *q with its shape in *s; false when it
// is not an axis-aligned rectangle of one colour along each row, or dithered.
bool rectangle_of(const kiv_soft_band* b, const kiv_vertex* tl, const kiv_vertex* tr, const kiv_vertex* br,
                  const kiv_vertex* bl, const kiv_soft_texture* tex, int32_t cx0, int32_t cy0, int32_t cx1,
                  int32_t cy1, Shape* s, QuadRow* q) {
    const float left = tl->pos[0], right = tr->pos[0], top = tl->pos[1], bottom = bl->pos[1];
    if (!(tl->pos[1] == tr->pos[1] && tr->pos[0] == br->pos[0] && bl->pos[1] == br->pos[1] &&
          tl->pos[0] == bl->pos[0] && left < right && top < bottom))
        return false;
    if (tl->color != tr->color || bl->color != br->color) return false;
    *s = shape_of(tl, tex);
    if (s->mode == KIV_VERTEX_MODE_DITHER) return false;
    if (cx0 < 0) cx0 = 0;
    if (cy0 < 0) cy0 = 0;
    if (cx1 > b->width) cx1 = b->width;
    if (cy1 > b->height) cy1 = b->height;
    q->tl = tl;
    q->bl = bl;
    q->left = left;
    q->top = top;
    q->bottom = bottom;
    q->du = (tr->uv[0] - tl->uv[0]) / (right - left);
    q->dv = (bl->uv[1] - tl->uv[1]) / (bottom - top);
    q->s = s;
    q->r = raster_of(b, cx0, cy0, cx1, cy1);
    // Pixel centres inside [left, right) x [top, bottom).
    q->x0 = kiv_soft_ceil_within((double)left - 0.5, cx0, cx1);
    q->x1 = kiv_soft_ceil_within((double)right - 0.5, cx0, cx1);
    q->y0 = kiv_soft_ceil_within((double)top - 0.5, cy0, cy1);
    q->y1 = kiv_soft_ceil_within((double)bottom - 0.5, cy0, cy1);
    q->gradient = tl->color != bl->color;
    return true;
}

// The rectangle fast path; 0 leaves the quad to the triangles. Quads share `band`
// when given.
int raster_quad(const kiv_soft_band* b, const kiv_vertex* tl, const kiv_vertex* tr, const kiv_vertex* br,
                const kiv_vertex* bl, const kiv_soft_texture* tex, int32_t cx0, int32_t cy0, int32_t cx1, int32_t cy1,
                BandMemo* band, uint32_t caches) {
    Shape s;
    QuadRow q;
    if (!rectangle_of(b, tl, tr, br, bl, tex, cx0, cy0, cx1, cy1, &s, &q)) return 0;
    if (q.x0 >= q.x1 || q.y0 >= q.y1) return 1;
    float c[4]; // the row's colour, the first row's until quad_rows moves on
    row_colour(tl, bl, ((float)q.y0 + 0.5f - q.top) / (q.bottom - q.top), c);
    switch (s.mode) {
    case KIV_VERTEX_MODE_BOX:
    case KIV_VERTEX_MODE_SHADOW: box_quad(q, c, band, caches); break;
    case KIV_VERTEX_MODE_GLYPH:
        if (one_to_one(q))
            glyph_quad(q, c, band, caches);
        else if (s.coverage)
            shaded_quad(q, c);
        else
            plain_quad(q, c, caches);
        break;
    case KIV_VERTEX_MODE_SOLID: plain_quad(q, c, caches); break;
    default: shaded_quad(q, c); break;
    }
    return 1;
}

// A quad the rectangle path does not take is drawn as its two triangles.
void draw_quad(const CommandDraw& c, uint64_t k) {
    const kiv_vertex* a = &c.v[c.idx[k]];
    const kiv_vertex* v[4] = {a, a + 1, a + 2, a + 3};
    if (!may_reach(c.r, v, 4)) return;
    clear_ahead(c, v, 4);
    if (raster_quad(c.b, a, a + 1, a + 2, a + 3, c.tex, c.r.x0, c.r.y0, c.r.x1, c.r.y1, c.memo, c.memo->caches))
        return;
    draw_triangle(c, k);
    draw_triangle(c, k + 3);
}

void draw_command(const kiv_soft_band* b, const kiv_draw_cmd* cmd, BandMemo* memo, ClearAhead* ahead = nullptr) {
    CommandDraw c;
    if (!begin_command(b, cmd, memo, &c, ahead)) return;
    kiv_soft_walk_command(
        b->draw_data, cmd, [&](uint64_t k) { draw_quad(c, k); }, [&](uint64_t k) { draw_triangle(c, k); });
}

// The band within its target; false when nothing of it is left.
bool band_within(const kiv_soft_band* job, kiv_soft_band* b) {
    if (!job || !job->target) return false;
    *b = *job;
    if (b->x0 < 0) b->x0 = 0;
    if (b->y0 < 0) b->y0 = 0;
    if (b->x1 > b->width) b->x1 = b->width;
    if (b->y1 > b->height) b->y1 = b->height;
    return b->x0 < b->x1 && b->y0 < b->y1;
}

// The band within its target; false when nothing of it is left or there is nothing
// to draw.
bool clamp_band(const kiv_soft_band* job, kiv_soft_band* b) {
    if (!job || !job->draw_data || !band_within(job, b)) return false;
    const kiv_draw_data* dd = b->draw_data;
    return dd->commands && dd->indices && dd->vertices;
}

} // namespace

} // namespace kiv_soft

void kiv_soft_clear_rect(uint8_t* target, int32_t stride, uint32_t value, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const __m128i four = _mm_set1_epi32((int32_t)value);
    for (int32_t y = y0; y < y1; y++) {
        uint8_t* px = target + (int64_t)y * stride + (int64_t)x0 * 4;
        int32_t x = x0;
        for (; x + 16 <= x1; x += 16, px += 64) {
            _mm_storeu_si128((__m128i*)px, four);
            _mm_storeu_si128((__m128i*)(px + 16), four);
            _mm_storeu_si128((__m128i*)(px + 32), four);
            _mm_storeu_si128((__m128i*)(px + 48), four);
        }
        for (; x + 4 <= x1; x += 4, px += 16) _mm_storeu_si128((__m128i*)px, four);
        for (; x < x1; x++, px += 4) memcpy(px, &value, 4);
    }
}

extern "C" {

int kiv_soft_raster_quad(const kiv_soft_band* b, const kiv_vertex* tl, const kiv_vertex* tr, const kiv_vertex* br,
                         const kiv_vertex* bl, const kiv_soft_texture* tex, int32_t cx0, int32_t cy0, int32_t cx1,
                         int32_t cy1) {
    return kiv_soft::raster_quad(b, tl, tr, br, bl, tex, cx0, cy0, cx1, cy1, nullptr, kiv_soft_caches());
}

void kiv_soft_band_worker(const kiv_soft_band* job) {
    kiv_soft_band b;
    if (!kiv_soft::clamp_band(job, &b)) return;
    const kiv_draw_data* dd = b.draw_data;
    kiv_soft::BandMemo memo;
    kiv_soft::band_memo_init(&memo);
    for (int32_t i = 0; i < dd->command_count; i++) kiv_soft::draw_command(&b, &dd->commands[i], &memo);
}

} // extern "C"

// A memo holds only what its quads compute from their own inputs within one region,
// whose textures do not change while it is drawn, so what a band draws does not depend
// on the bands before it.
struct kiv_soft_memo {
    uint64_t region;
    const kiv_soft_band* band; // the band it was last handed, drawn in parts
    kiv_soft::BandMemo memo;
    kiv_soft::KeptBoxes* boxes; // null when it could not be had
};

void kiv_soft_band_clear_walk(const kiv_soft_band* job, uint32_t clear, kiv_soft_memo* kept) {
    kiv_soft_band b;
    if (!kiv_soft::band_within(job, &b)) return;
    if (!kiv_soft::clamp_band(job, &b)) {
        kiv_soft_clear_rect(b.target, b.stride, clear, b.x0, b.y0, b.x1, b.y1);
        return;
    }
    const kiv_draw_data* dd = b.draw_data;
    kiv_soft::BandMemo memo;
    kiv_soft::band_memo_init(&memo, kept ? kept->boxes : nullptr);
    // The kept memo's boxes now hold this walk's rows, not its region's.
    if (kept) kept->region = 0;
    kiv_soft::ClearAhead ahead{clear, b.y0};
    for (int32_t i = 0; i < dd->command_count; i++) kiv_soft::draw_command(&b, &dd->commands[i], &memo, &ahead);
    kiv_soft_clear_rect(b.target, b.stride, clear, b.x0, ahead.to, b.x1, b.y1);
}

kiv_soft_memo* kiv_soft_memo_create(void) {
    kiv_soft_memo* m = (kiv_soft_memo*)malloc(sizeof(kiv_soft_memo));
    if (m) {
        m->region = 0;
        m->band = nullptr;
        m->boxes = (kiv_soft::KeptBoxes*)malloc(sizeof(kiv_soft::KeptBoxes));
    }
    return m;
}

void kiv_soft_memo_destroy(kiv_soft_memo* memo) {
    if (memo) free(memo->boxes);
    free(memo);
}

void kiv_soft_band_draw(const kiv_soft_band* job, const kiv_soft_prim* prims, int64_t count, kiv_soft_memo* kept,
                        uint64_t region) {
    kiv_soft_band b;
    if (!kiv_soft::clamp_band(job, &b)) return;
    const kiv_draw_data* dd = b.draw_data;
    kiv_soft::BandMemo own;
    if (!kept) {
        kiv_soft::band_memo_init(&own);
    } else if (kept->region != region || !(kiv_soft_caches() & KIV_SOFT_CACHE_ACROSS_BANDS)) {
        kiv_soft::band_memo_init(&kept->memo, kept->boxes);
        kept->region = region;
        kept->band = job;
    } else if (kept->band != job) {
        // Boxes cut by the band's edges find no corner rows on their far side, which
        // the credit counts against keeping any; a band starts it anew.
        kept->memo.corners.credit = kept->memo.corners.rest = 0;
        kept->band = job;
    }
    kiv_soft::BandMemo& memo = kept ? kept->memo : own;
    kiv_soft::CommandDraw c;
    int64_t i = 0;
    while (i < count) {
        const uint32_t command = prims[i].command;
        if (!kiv_soft::begin_command(&b, &dd->commands[command], &memo, &c)) {
            while (i < count && prims[i].command == command) i++;
            continue;
        }
        for (; i < count && prims[i].command == command; i++) {
            if (prims[i].quad)
                kiv_soft::draw_quad(c, prims[i].at);
            else
                kiv_soft::draw_triangle(c, prims[i].at);
        }
    }
}
