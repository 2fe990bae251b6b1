// Text drawing: glyph quads from the atlas, placed on whole device pixels plus one of
// three sub-pixel phases, with the per-glyph colour hook of the render walk; the
// placing wrappers; and the text of layout items.
#include "core/draw_internal.h"
#include "internal.h"

#include <float.h>
#include <math.h>

namespace {

constexpr float kFarRight = 1e30f; // glyphs beyond this x end the run

// Icons that point along the reading direction, each with its mirror image, for
// right-to-left items.
constexpr const char* kMirroredIcons[][2] = {
    {"\xEE\x81\xAE", "\xEE\x81\xAF"}, // U+E06E, U+E06F
    {"\xEE\x81\xB2", "\xEE\x81\xB3"}, // U+E072, U+E073
    {"\xEE\x81\x88", "\xEE\x81\x89"}, // U+E048, U+E049
};

const char* mirrored_icon(const char* text, int32_t length) {
    if (length != 3) return nullptr;
    for (const auto& pair : kMirroredIcons) {
        if (memcmp(text, pair[0], 3) == 0) return pair[1];
        if (memcmp(text, pair[1], 3) == 0) return pair[0];
    }
    return nullptr;
}

// floorf, sign of zero included, without a library call for the positions text
// takes: below 2^23 in magnitude a float converts to a whole number exactly.
float floor_of(float v) {
    if (!(fabsf(v) < 8388608.0f)) return floorf(v);
    const float whole = (float)(int32_t)v;
    return whole > v ? whole - 1.0f : copysignf(whole, v);
}

// A glyph cache entry as a quad, its texture coordinates at the atlas side of now;
// entry kiv_glyph_quad_none when the cache has no rendering of the glyph.
kiv_glyph_quad look_up(kiv_ctx* ctx, uint32_t glyph, int32_t font, float device_size, int32_t phase,
                       uint64_t frame) {
    kiv_glyph_quad q = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, kiv_glyph_quad_none};
    const kiv_glyph_cache_entry* e = kiv_glyph_cache_get(ctx, glyph, font, device_size, phase, frame);
    if (!e) return q;
    const kiv_glyph_atlas* a = &ctx->text.atlas;
    const float aw = (float)a->width, ah = (float)a->height;
    q.x0 = e->x0;
    q.y0 = e->y0;
    q.w = e->w;
    q.h = e->h;
    q.u0 = e->atlas_x / aw;
    q.v0 = e->atlas_y / ah;
    q.u1 = (e->atlas_x + e->w) / aw;
    q.v1 = (e->atlas_y + e->h) / ah;
    q.entry = (int32_t)(e - a->entries);
    return q;
}

// The strip's quads start over when the atlas moved on since they were copied.
void keep_generation(kiv_glyph_strip* strip, uint32_t generation) {
    if (strip->generation == generation) return;
    for (auto& phase : strip->quads)
        for (kiv_glyph_quad& q : phase) q.entry = kiv_glyph_quad_unknown;
    strip->generation = generation;
}

// The quad of the glyph of this step at a phase, from the run's strip when it covers
// the glyph and from the glyph cache otherwise; null when nothing is drawn. A strip
// quad marks its cache entry used, as a cache look-up does.
const kiv_glyph_quad* glyph_quad(kiv_ctx* ctx, const kiv_glyph_iter& it, int32_t phase, uint64_t frame,
                                 kiv_glyph_quad* scratch) {
    kiv_glyph_atlas* a = &ctx->text.atlas;
    kiv_glyph_strip* strip = it.strip;
    const float device_size = ctx->scale * it.glyph_size;
    const uint32_t i = it.cp - kiv_strip_first;
    if (!strip || it.glyph_font != it.font || i >= kiv_strip_span || strip->stamp != it.strip_stamp ||
        strip->glyph[i] != it.glyph) {
        *scratch = look_up(ctx, (uint32_t)it.glyph, it.glyph_font, device_size, phase, frame);
        return scratch->entry >= 0 && scratch->w > 0.0f ? scratch : nullptr;
    }
    keep_generation(strip, a->generation);
    kiv_glyph_quad* q = &strip->quads[phase][i];
    if (q->entry == kiv_glyph_quad_unknown) {
        const kiv_glyph_quad fresh = look_up(ctx, (uint32_t)it.glyph, it.glyph_font, device_size, phase, frame);
        keep_generation(strip, a->generation); // the look-up may have grown the atlas
        *q = fresh;
    }
    if (q->entry < 0) return nullptr;
    a->entries[q->entry].last_used = (uint32_t)frame;
    return q->w > 0.0f ? q : nullptr;
}

// What stays the same for every glyph of a text being drawn.
struct text_run {
    float x;               // logical pixels
    float s;               // interface scale
    float device_baseline; // of the run font
    kiv_color color;
    uint64_t frame;
};

// Draws the printable ASCII glyphs from the iterator's position on, as long as the
// strip covers them; for a text in a font other than an icon font, at a device pixel
// or more, without a colour hook or tabular digits: the iterator's steps with its
// state in locals, and the quads from the strip. Leaves the iterator after the last glyph
// taken; false when the text ends here (a glyph past the far right). Everything the
// loop reads more than once is copied to a local first: the vertex stores could
// otherwise alias it, and it would be read again after every quad.
bool draw_strip_glyphs(kiv_ctx* ctx, kiv_glyph_iter* it, const text_run& run, kiv_glyph_run* quads) {
    kiv_glyph_strip* strip = it->strip;
    kiv_glyph_atlas* a = &ctx->text.atlas;
    keep_generation(strip, a->generation);
    const char* text = it->text;
    const int32_t length = it->length, font = it->font;
    const float size = it->size, x = run.x, s = run.s, baseline = run.device_baseline;
    const float* kern_table = it->kern;
    const kiv_color color = run.color;
    const uint32_t frame = (uint32_t)run.frame;
    int32_t pos = it->pos;
    float pen_x = it->pen_x;
    uint32_t prev_cp = it->prev_cp;
    int32_t prev_glyph = it->prev_font == font ? it->prev_glyph : 0;
    bool more = true;
    while (pos < length) {
        const uint32_t i = (uint32_t)(uint8_t)text[pos] - kiv_strip_first;
        if (i >= kiv_strip_span) break;
        const int32_t glyph = strip->glyph[i];
        if (glyph == 0 && i != 0) break;
        float kern = 0.0f;
        if (prev_glyph != 0 && glyph != 0) {
            const uint32_t p = prev_cp - kiv_strip_first;
            if (p >= kiv_strip_span || !kern_table) break;
            kern = kern_table[p * kiv_strip_span + i] * size;
        }
        const float glyph_x = pen_x + kern;
        pen_x = glyph_x + strip->advance[i];
        prev_cp = kiv_strip_first + i;
        prev_glyph = glyph;
        pos++;
        const float gx = x + glyph_x;
        if (!(fabsf(gx) <= kFarRight)) {
            more = false;
            break;
        }
        if (i == 0 || glyph == 0) continue;
        const float device_x = (gx + strip->x_offset[i]) * s;
        if (!(fabsf(device_x) <= kFarRight)) {
            more = false;
            break;
        }
        const float pen = floor_of(device_x);
        int32_t phase = (int32_t)((device_x - pen) * 3.0f);
        if (phase > 2) phase = 2;
        kiv_glyph_quad* q = &strip->quads[phase][i];
        if (q->entry == kiv_glyph_quad_unknown) {
            const kiv_glyph_quad fresh = look_up(ctx, (uint32_t)glyph, font, s * size, phase, run.frame);
            keep_generation(strip, a->generation); // the look-up may have grown the atlas
            *q = fresh;
        }
        const kiv_glyph_quad g = *q;
        if (g.entry < 0) continue;
        a->entries[g.entry].last_used = frame;
        if (!(g.w > 0.0f)) continue;
        const float left = pen + g.x0, top = baseline + g.y0;
        kiv_draw_glyph_run_quad(ctx, quads, left, top, left + g.w, top + g.h, g.u0, g.v0, g.u1, g.v1, color);
    }
    if (pos != it->pos) {
        it->byte_start = pos - 1;
        it->byte_end = it->pos = pos;
        it->pen_x = pen_x;
        it->prev_cp = prev_cp;
        it->prev_glyph = prev_glyph;
        it->prev_font = font;
    }
    return more;
}

int32_t effective_align(const kiv_item* it) {
    bool rtl = it->right_to_left != 0;
    switch (it->text_align) {
    case KIV_TEXT_START: return rtl ? KIV_TEXT_RIGHT : KIV_TEXT_LEFT;
    case KIV_TEXT_END: return rtl ? KIV_TEXT_LEFT : KIV_TEXT_RIGHT;
    default: return it->text_align;
    }
}

} // namespace

extern "C" {

void kiv_text_draw(kiv_ctx* ctx, int32_t font, float size, float x, float y, kiv_color color, const char* text,
                   int32_t length, int tabular) {
    int32_t index = kiv_font_resolve(ctx, font);
    if (index < 0 || !text || length < 1) return;
    // An infinite or NaN size has no glyphs to show and would poison every position.
    if (!(fabsf(size) <= FLT_MAX)) return;
    color = kiv_color_resolve(ctx, color);
    if ((color >> 24) == 0) return;

    kiv_text_state* t = &ctx->text;
    const float s = ctx->scale;
    const kiv_font* run = &t->fonts.data[index];
    const float baseline = run->is_icon ? y + size : y + run->ascent * size;
    const float device_baseline = roundf(baseline * s);
    const float cap_middle = baseline - run->cap_height * size * 0.5f;
    const uint64_t frame = ctx->frame;

    // The colour hook may draw, so only a run without it writes its quads as a run.
    kiv_glyph_run quads;
    kiv_draw_glyph_run_begin(ctx, &quads);
    // A colour hook may draw, and may take itself away on the way: the run's command
    // is then found at its first quad, after whatever the hook added.
    if (t->glyph_color_fn) quads.command = -1;
    kiv_glyph_iter it;
    kiv_glyph_iter_init(&it, ctx, index, size, tabular, text, length);
    const text_run r = {x, s, device_baseline, color, frame};
    const bool strips = !it.tabular && !run->is_icon && s * size >= 1.0f;
    for (;;) {
        if (it.strip && strips && !t->glyph_color_fn && it.strip->stamp == it.strip_stamp &&
            !draw_strip_glyphs(ctx, &it, r, &quads))
            break;
        if (!kiv_glyph_next(&it)) break;
        float gx = x + it.x;
        if (!(fabsf(gx) <= kFarRight)) break; // also ends a run placed at infinity or NaN
        if (it.cp == '\t' || it.cp == '\n' || it.cp == ' ' || it.glyph == 0) continue;
        float glyph_baseline = device_baseline;
        if (it.glyph_font != index && t->fonts.data[it.glyph_font].is_icon)
            glyph_baseline = roundf((it.glyph_size * 0.5f + cap_middle) * s);
        if (!(s * it.glyph_size >= 1.0f)) continue;
        kiv_color c = color;
        if (t->glyph_color_fn) {
            float y_offset = 0.0f;
            c = t->glyph_color_fn(ctx, t->glyph_color_user, t->glyph_color_base + it.byte_start, gx,
                                  t->glyph_color_line_y, &y_offset, color);
            if ((c >> 24) == 0) continue;
            glyph_baseline += roundf(y_offset * s);
        }
        float device_x = (gx + it.x_offset) * s;
        if (!(fabsf(device_x) <= kFarRight)) break;
        float pen = floor_of(device_x);
        int32_t phase = (int32_t)((device_x - pen) * 3.0f);
        if (phase > 2) phase = 2;
        kiv_glyph_quad scratch;
        const kiv_glyph_quad* q = glyph_quad(ctx, it, phase, frame, &scratch);
        if (!q) continue;
        float left = pen + q->x0, top = glyph_baseline + q->y0;
        const float right = left + q->w, bottom = top + q->h;
        if (t->glyph_color_fn)
            kiv_draw_glyph_quad(ctx, left, top, right, bottom, q->u0, q->v0, q->u1, q->v1, c);
        else
            kiv_draw_glyph_run_quad(ctx, &quads, left, top, right, bottom, q->u0, q->v0, q->u1, q->v1, c);
    }
}

void kiv_text_draw_n(kiv_ctx* ctx, int32_t font, float size, float x, float y, kiv_color color, const char* text,
                     int32_t length, int tabular) {
    if (text && length < 0) length = (int32_t)strlen(text);
    kiv_text_draw(ctx, font, size, x, y, color, text, length, tabular);
}

void kiv_text_draw_at(kiv_ctx* ctx, int32_t font, float size, kiv_vec2 point, kiv_color color, const char* text,
                      int32_t length) {
    kiv_text_draw_n(ctx, font, size, point.x, point.y, color, text, length, 0);
}

void kiv_text_draw_aligned(kiv_ctx* ctx, int32_t font, float size, float x, float y, int32_t align,
                           kiv_color color, const char* text, int tabular) {
    if (!text) return;
    float w = kiv_text_measure_cstr(ctx, font, size, text, tabular);
    if (align == 1) x -= w / 2.0f;
    if (align == 2) x -= w;
    float top = y - kiv_text_block_height(ctx, font, size) / 2.0f;
    kiv_text_draw_n(ctx, font, size, x, top, color, text, -1, tabular);
}

void kiv_text_draw_aligned_medium(kiv_ctx* ctx, float size, float x, float y, int32_t align, kiv_color color,
                                  const char* text, int tabular) {
    kiv_text_draw_aligned(ctx, KIV_FONT_MEDIUM, size, x, y, align, color, text, tabular);
}

void kiv_text_draw_aligned_regular(kiv_ctx* ctx, float size, float x, float y, int32_t align, kiv_color color,
                                   const char* text, int tabular) {
    kiv_text_draw_aligned(ctx, KIV_FONT_REGULAR, size, x, y, align, color, text, tabular);
}

void kiv_text_draw_icon(kiv_ctx* ctx, const char* icon, kiv_rect rect, float size, kiv_color color) {
    if (!icon) return;
    kiv_text_draw_n(ctx, KIV_FONT_ICON, size, rect.x + (rect.w - size) / 2.0f, rect.y + (rect.h - size) / 2.0f,
                    color, icon, -1, 0);
}

} // extern "C"

void kiv_text_draw_item(kiv_ctx* ctx, const kiv_item* it) {
    const char* text = it->text;
    int32_t length = it->text_len;
    if (!text || length <= 0) return;
    // The solver's record of a one-line text's width, unless another glyph is drawn.
    const kiv_text_line* measured =
        !(it->flags & KIV_ITEM_WRAP_TEXT) && it->line_count == 1 ? (const kiv_text_line*)it->lines : nullptr;
    if (it->right_to_left && it->font == KIV_FONT_ICON) {
        const char* partner = mirrored_icon(text, length);
        if (partner) {
            text = partner;
            measured = nullptr;
        }
    }
    const float size = it->font_size;
    if (!(fabsf(size) <= FLT_MAX)) return;
    const float pitch = it->line_height * size;
    const float first_top = it->y + (pitch - kiv_text_block_height(ctx, it->font, size)) / 2.0f;
    const int32_t align = effective_align(it);
    const int tabular = (it->flags & KIV_ITEM_TABULAR) != 0;
    kiv_text_state* t = &ctx->text;
    if (it->glyph_color) {
        t->glyph_color_fn = it->glyph_color;
        t->glyph_color_user = it->glyph_color_data;
    }

    const kiv_text_line* lines = (const kiv_text_line*)it->lines;
    if ((it->flags & KIV_ITEM_WRAP_TEXT) && lines) {
        for (int32_t i = 0; i < it->line_count; i++) {
            const kiv_text_line& l = lines[i];
            float w = l.width;
            if (it->right_to_left || (tabular && align != KIV_TEXT_LEFT))
                w = kiv_text_measure(ctx, it->font, size, text + l.start, l.end - l.start, tabular);
            float x = it->x;
            if (align == KIV_TEXT_CENTER) x += (it->w - w) / 2.0f;
            if (align == KIV_TEXT_RIGHT) x += it->w - w;
            t->glyph_color_base = l.start;
            t->glyph_color_line_y = it->y + (float)i * pitch;
            kiv_text_draw(ctx, it->font, size, x, first_top + (float)i * pitch, it->text_color, text + l.start,
                          l.end - l.start, tabular);
        }
    } else {
        int32_t start = 0;
        for (int32_t i = 0; start <= length; i++) {
            int32_t end = start;
            while (end < length && text[end] != '\n') end++;
            float w = measured && end == measured->end ? measured->width
                                                       : kiv_text_measure(ctx, it->font, size, text + start,
                                                                          end - start, tabular);
            float x = it->x;
            if (w < it->w && align == KIV_TEXT_CENTER) x += (it->w - w) / 2.0f;
            if (w < it->w && align == KIV_TEXT_RIGHT) x += it->w - w;
            t->glyph_color_base = start;
            t->glyph_color_line_y = it->y + (float)i * pitch;
            kiv_text_draw_fit_width(ctx, it->font, size, x, first_top + (float)i * pitch, it->w, it->text_color,
                                    text + start, end - start, tabular, w);
            start = end + 1;
        }
    }
    t->glyph_color_fn = nullptr;
    t->glyph_color_user = nullptr;
    t->glyph_color_base = 0;
}
