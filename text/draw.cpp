// Text drawing: glyph quads from the atlas, placed on whole device pixels plus one of
// three sub-pixel phases, with the per-glyph colour hook of the render walk; the
// placing wrappers; and the text of layout items.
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
    kiv_glyph_iter it;
    kiv_glyph_iter_init(&it, ctx, index, size, tabular, text, length);
    while (kiv_glyph_next(&it)) {
        float gx = x + it.x;
        if (!(fabsf(gx) <= kFarRight)) break; // also ends a run placed at infinity or NaN
        if (it.cp == '\t' || it.cp == '\n' || it.cp == ' ' || it.glyph == 0) continue;
        const kiv_font* gf = &t->fonts.data[it.glyph_font];
        float glyph_baseline = (gf->is_icon && it.glyph_font != index)
                                   ? roundf((it.glyph_size * 0.5f + cap_middle) * s)
                                   : device_baseline;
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
        float pen = floorf(device_x);
        int32_t phase = (int32_t)((device_x - pen) * 3.0f);
        if (phase > 2) phase = 2;
        const kiv_glyph_cache_entry* e =
            kiv_glyph_cache_get(ctx, (uint32_t)it.glyph, it.glyph_font, s * it.glyph_size, phase, frame);
        if (!e || e->w == 0) continue;
        const float aw = (float)t->atlas.width, ah = (float)t->atlas.height;
        float left = pen + e->x0, top = glyph_baseline + e->y0;
        const float right = left + e->w, bottom = top + e->h;
        const float u0 = e->atlas_x / aw, v0 = e->atlas_y / ah;
        const float u1 = (e->atlas_x + e->w) / aw, v1 = (e->atlas_y + e->h) / ah;
        if (t->glyph_color_fn)
            kiv_draw_glyph_quad(ctx, left, top, right, bottom, u0, v0, u1, v1, c);
        else
            kiv_draw_glyph_run_quad(ctx, &quads, left, top, right, bottom, u0, v0, u1, v1, c);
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
