// A host for the markdown block pass until the widget exists: the renderer record
// with the theme's colours, the text split into lines, and the blocks laid out in a
// column that stands in for the widget item. Shared by the tests, the benchmark and
// the fuzz target.
#pragma once

#include "support/render.h"
#include "widgets/textviews/markdown.h"

#include <string.h>

namespace kivtest {

struct MdOptions {
    uint32_t id = 0x1234u;
    float width = 480.0f;
    float size = 13.0f;
    uint8_t streaming = 0;
    uint8_t compact = 0;
    uint8_t fit_content = 0;
};

struct MdFrame {
    kiv_md_renderer renderer;
    kiv_markdown_result result;
    float widest = 0.0f;
    int32_t column = -1; // the item the blocks went into
};

// The renderer's colours from the live theme.
inline void md_theme_colors(kiv_ctx* ctx, kiv_md_renderer* r) {
    r->text_color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    r->secondary_color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    r->link_color = kiv_palette_get(ctx, kiv_theme_accent(ctx) != 0 ? KIV_PAL_ACCENT_STRONG : KIV_PAL_FOREGROUND);
    r->code_background = kiv_palette_get(ctx, KIV_PAL_PRESSED);
    r->marker_color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    r->rule_color = kiv_palette_get(ctx, KIV_PAL_BORDER);
    r->quote_bar_color =
        kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BORDER), kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG), 0.45f);
}

// Lays the text out inside the current parent; call between frame begin and end.
inline void md_render(kiv_ctx* ctx, const char* text, int32_t length, const MdOptions& o, MdFrame* out) {
    memset(&out->renderer, 0, sizeof out->renderer);
    out->result = kiv_markdown_result{nullptr, nullptr, -1, 0, 0, 0.0f};
    kiv_md_renderer& r = out->renderer;
    r.ctx = ctx;
    r.id = o.id;
    r.source = text;
    r.source_length = length;
    int32_t content = r.source_length;
    while (content > 0 && strchr(" \t\r\n", text[content - 1])) content--;
    r.content_length = content;
    r.streaming = o.streaming;
    r.compact = o.compact;
    r.fit_content = o.fit_content;
    r.base_size = o.size;
    r.scale = o.size / 13.0f;
    md_theme_colors(ctx, &r);
    r.result = &out->result;
    out->column = kiv_item_push(ctx, o.id);
    kiv_item* it = kiv_item_at(ctx, out->column);
    it->dir = KIV_COLUMN;
    it->width = kiv_size_spec{KIV_SIZE_FIXED, o.width};
    kiv_item_parent_push(ctx, out->column);
    int32_t count = 0;
    const kiv_md_line* lines = kiv_md_split_lines(ctx, text, r.source_length, &count);
    out->widest = count > 0 ? kiv_md_render_blocks(&r, lines, count, kiv_md_block_ctx{o.width, 0, 0, r.text_color})
                            : 0.0f;
    kiv_item_parent_pop(ctx);
}

inline void md_render(kiv_ctx* ctx, const char* text, const MdOptions& o, MdFrame* out) {
    md_render(ctx, text, (int32_t)strlen(text), o, out);
}

// The text on a padded page of the theme's background, as the pictures show it.
inline void md_page(kiv_ctx* ctx, const char* text, const MdOptions& o, MdFrame* out) {
    const kiv_box_options page = kivtest::page_box(16);
    kiv_column_begin(ctx, &page);
    md_render(ctx, text, o, out);
    kiv_item_parent_pop(ctx);
}

} // namespace kivtest
