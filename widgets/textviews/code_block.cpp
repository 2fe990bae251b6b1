// The code block: a read-only, syntax-coloured panel of source text with an optional
// header (icon, title or language, language badge, copy button), line numbers, a band
// over a range of lines and a scroll area past a maximum height. The text is measured
// while the items are built and drawn by one callback that tokenizes line by line, so
// the block keeps no state of its own.
#include "widgets/kit.h"
#include "widgets/textviews/kiv_textviews.h"

#include <math.h>
#include <stdio.h>

namespace {

constexpr float kDefaultSize = 13.0f; // font size when the options give none
constexpr float kLineHeight = 1.6f;   // times the font size
constexpr float kPad = 16.0f;         // around the code, every side
constexpr float kHeaderHeight = 40.0f;
constexpr int32_t kMaxSpans = 256;    // spans of a line; the bytes after the last are drawn plain

// Icon glyphs of the header: a document for a titled block, code brackets otherwise.
constexpr const char* kIconTitled = KIV_ICON_FILE_TEXT;
constexpr const char* kIconCode = KIV_ICON_CODE;

// The next line of text from `at`: its length up to the "\n" (or the end).
int32_t line_length(const char* text, int32_t length, int32_t at) {
    const void* nl = memchr(text + at, '\n', (size_t)(length - at));
    return nl ? (int32_t)((const char*)nl - (text + at)) : length - at;
}

int32_t count_tabs(const char* line, int32_t n) {
    int32_t tabs = 0;
    for (int32_t i = 0; i < n; i++) tabs += line[i] == '\t';
    return tabs;
}

struct measured {
    int32_t lines;
    float widest; // px: the widest line's estimate
};

// Lines and the widest estimate; a final "\n" adds no line, an empty text has one.
measured measure(kiv_ctx* ctx, const char* text, int32_t length, float size) {
    measured m = {0, 0.0f};
    const float tab_extra = kiv_text_measure_mono(ctx, size, "   ", 3, 0);
    int32_t at = 0;
    do {
        const int32_t n = line_length(text, length, at);
        const float w = kiv_text_measure_mono(ctx, size, text + at, n, 0) + (float)count_tabs(text + at, n) * tab_extra;
        m.widest = fmaxf(m.widest, w);
        m.lines++;
        at += n + 1;
    } while (at < length);
    return m;
}

void content_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_code_block_draw* d = (const kiv_code_block_draw*)data;
    if (!d) return;
    const float size = d->font_size, lh = d->line_height;
    float extent = kiv_text_block_height(ctx, KIV_FONT_MONO, size);
    if (!(extent > 0.0f)) extent = size;
    const float text_dy = (lh - extent) * 0.5f - 1.0f;
    const float four_spaces = kiv_text_measure_mono(ctx, size, "    ", 4, 0);
    const char* text = d->text;
    kiv_syntax_span spans[kMaxSpans];
    uint8_t state = 0;
    float top = item->y + d->padding;
    int32_t number = 1, at = 0;
    do {
        const int32_t n = line_length(text, d->length, at);
        const char* line = text + at;
        if (d->highlight_from > 0 && number >= d->highlight_from && number <= d->highlight_to)
            kiv_draw_rect(ctx, kiv_rect{item->x, top - 1.0f, item->w, lh}, nullptr, d->band_color);
        if (d->line_numbers) {
            char digits[16];
            const int len = snprintf(digits, sizeof digits, "%d", (int)number);
            const float w = kiv_text_measure_mono(ctx, size, digits, len, 0);
            kiv_text_draw(ctx, KIV_FONT_MONO, size, item->x + d->gutter - w, top + text_dy, d->number_color, digits,
                          len, 0);
        }
        const int32_t count = kiv_syntax_lang_spans(&d->lang, d->json, line, n, &state, spans, kMaxSpans);
        float x = item->x + d->padding + d->gutter;
        for (int32_t i = 0; i < count; i++) {
            const kiv_syntax_span& s = spans[i];
            const char* run = line + s.start;
            if (run[0] == '\t') {
                x += (float)s.length * four_spaces;
                continue;
            }
            const float w = kiv_text_measure_mono(ctx, size, run, s.length, 0);
            if (!(s.kind == KIV_SYNTAX_PLAIN && run[0] == ' '))
                kiv_text_draw(ctx, KIV_FONT_MONO, size, x, top + text_dy, d->palette.colors[s.kind % 10], run,
                              s.length, 1);
            x += w;
        }
        // A line of more spans than the buffer holds keeps its tail, uncoloured, rather
        // than losing it.
        const int32_t covered = count > 0 ? spans[count - 1].start + spans[count - 1].length : 0;
        if (count == kMaxSpans && covered < n)
            kiv_text_draw(ctx, KIV_FONT_MONO, size, x, top + text_dy, d->palette.colors[KIV_SYNTAX_PLAIN],
                          line + covered, n - covered, 1);
        top += lh;
        number++;
        at += n + 1;
    } while (at < d->length);
}

} // namespace

extern "C" {

void kiv_code_block(kiv_ctx* ctx, const char* label, const char* text, const kiv_code_block_options* options) {
    kiv_code_block_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const bool dark = kiv_theme_dark(ctx) == 1;

    kiv_code_block_draw* d = kiv_frame_record<kiv_code_block_draw>(ctx);
    d->length = kiv_kit_text_length(text);
    d->text = kiv_arena_strndup(ctx, text ? text : "", d->length);
    d->json = o.lang && strcmp(o.lang, "json") == 0;
    kiv_syntax_lang_init(&d->lang, d->json ? nullptr : o.lang);
    d->line_numbers = o.line_numbers != 0;
    d->highlight_from = o.highlight_from;
    d->highlight_to = o.highlight_to > 0 ? o.highlight_to : o.highlight_from;
    d->font_size = kiv_text_scaled(ctx, o.size > 0.0f ? o.size : kDefaultSize);
    d->line_height = kLineHeight * d->font_size;
    d->padding = kPad;
    kiv_syntax_palette_init(ctx, &d->palette);
    d->number_color = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 0.7f);
    d->band_color = kiv_color_scale_alpha(kiv_palette_get(ctx, kiv_theme_accent(ctx) != 0 ? KIV_PAL_ACCENT : KIV_PAL_FOREGROUND),
                                dark ? 0.12f : 0.08f);

    const measured size = measure(ctx, d->text, d->length, d->font_size);
    const float content_h = (float)size.lines * d->line_height;
    if (d->line_numbers)
        d->gutter = kiv_text_measure_mono(ctx, d->font_size, size.lines > 99 ? "000" : "00", -1, 0) + 20.0f;

    const int32_t outer = kiv_kit_box_open(
        ctx, id,
        {.width = kiv_grow,
         .fill = dark ? kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_BACKGROUND), 0.4f)
                      : kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED),
         .border = 1.0f,
         .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
         .radius = m.radius_control});

    if ((o.title || o.lang) && !o.no_header) {
        const int32_t header = kiv_kit_box_open(ctx, 0,
                                                {.dir = KIV_ROW,
                                                 .align = KIV_ALIGN_CENTER,
                                                 .gap = 8.0f,
                                                 .pad = {.right = 6.0f, .left = 14.0f},
                                                 .width = kiv_grow,
                                                 .height = kiv_fixed(kHeaderHeight),
                                                 .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE)});
        kiv_item* it = kiv_item_at(ctx, header);
        it->radii[0] = it->radii[1] = m.radius_control;
        kiv_item_icon(ctx, o.title ? kIconTitled : kIconCode, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED));
        const char* name = o.title ? o.title : o.lang;
        const int32_t t = kiv_item_text_medium(ctx, name, -1, kiv_text_scaled(ctx, m.text_sm),
                                               kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), 0);
        kiv_item_at(ctx, t)->width = kiv_grow;
        kiv_item_at(ctx, t)->line_height = 1.3f;
        if (o.title && o.lang) {
            kiv_badge_options badge;
            memset(&badge, 0, sizeof badge);
            badge.size = KIV_SIZE_SM;
            kiv_badge(ctx, o.lang, &badge);
        }
        kiv_id_push(ctx, label);
        kiv_copy_button(ctx, "copy", d->text);
        kiv_id_pop(ctx);
        kiv_item_parent_pop(ctx);
        kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed(1.0f), .fill = kiv_palette_get(ctx, KIV_PAL_BORDER)});
    }

    kiv_box_options box;
    memset(&box, 0, sizeof box);
    box.width = kiv_grow;
    if (o.max_height > 0.0f && content_h + 2.0f * kPad > o.max_height)
        box.height = kiv_fixed(o.max_height);
    kiv_kit_scroll_fade(ctx, id ^ kiv_salt_code_block_scroll, kiv_parent_background(ctx));
    // The area scrolls sideways too: the longest line sets the content's width, and a
    // block narrower than that (a small window) must neither widen its parents past
    // the window nor cut the line ends off where no one can reach them.
    kiv_scroll_box_begin(ctx, id ^ kiv_salt_code_block_scroll, &box, 1);
    const int32_t content = kiv_kit_box(ctx, 0,
                                        {.width = kiv_grow,
                                         .height = kiv_fixed(content_h + 2.0f * kPad),
                                         .min_width = size.widest + d->gutter + 40.0f});
    kiv_item_attach_draw(ctx, content, content_draw, d, false);
    kiv_scroll_end(ctx);
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, id, outer);
}

void kiv_code_block_ltr(kiv_ctx* ctx, const char* label, const char* text, const kiv_code_block_options* options) {
    const int32_t before = kiv_kit_item_count(ctx);
    kiv_code_block(ctx, label, text, options);
    if (kiv_kit_item_count(ctx) == before) return;
    kiv_item* outer = kiv_item_at(ctx, before);
    if (outer && outer->text_direction == KIV_DIRECTION_INHERIT) outer->text_direction = KIV_DIRECTION_LTR;
}

} // extern "C"
