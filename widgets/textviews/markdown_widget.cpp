// The markdown widget: one item that holds a text's blocks, laid out from scratch every
// frame. It wraps at the width its item had in the previous frame (a fixed width wraps
// at once), so a width change shows one frame late and its draw callback asks for the
// frame that catches up. The renderer's colours come from the theme or from one colour
// the host gives, with the softer roles derived from its alpha.
#include "widgets/textviews/markdown.h"

#include "widgets/kit.h"

#include <math.h>
#include <string.h>

namespace {

constexpr float kBaseSize = 13.0f;      // px: the size at which the scale is 1
constexpr float kFallbackWidth = 640.0f; // px: the widest first-frame wrap
constexpr float kWidthSlack = 0.5f;     // px of width change that re-wraps
constexpr float kMaxFitWidth = 1000000.0f;

// The colour with its alpha replaced by k times `alpha`, rounded and clamped.

bool is_token(kiv_color c) { return (c & 0xFFFFFF00u) == KIV_COLOR_TOKEN(0); }

void theme_colors(kiv_ctx* ctx, kiv_md_renderer* r) {
    const kiv_color border = kiv_palette_get(ctx, KIV_PAL_BORDER);
    r->text_color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    r->secondary_color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    r->link_color = kiv_palette_get(ctx, kiv_theme_accent(ctx) == 0 ? KIV_PAL_FOREGROUND : KIV_PAL_ACCENT_STRONG);
    r->code_background = kiv_palette_get(ctx, KIV_PAL_PRESSED);
    r->marker_color = r->secondary_color;
    r->rule_color = border;
    r->quote_bar_color = kiv_color_mix(border, kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG), 0.45f);
}

// A literal colour, or a token resolved to its live slot; a token outside the palette
// resolves to transparent black and so hides all seven roles.
void option_colors(kiv_ctx* ctx, kiv_color option, kiv_md_renderer* r) {
    const kiv_color c = is_token(option) ? kiv_color_resolve(ctx, option) : option;
    r->custom_color = 1;
    r->text_color = c;
    r->secondary_color = kiv_color_scale_alpha(c, 0.78f);
    r->link_color = c;
    r->code_background = kiv_color_scale_alpha(c, 0.14f);
    r->marker_color = kiv_color_scale_alpha(c, 0.70f);
    r->rule_color = kiv_color_scale_alpha(c, 0.22f);
    r->quote_bar_color = kiv_color_scale_alpha(c, 0.35f);
}

float first_frame_width(const kiv_ctx* ctx) { return fminf(kiv_ctx_display_size(ctx).x, kFallbackWidth); }

bool fixed_width(const kiv_size_spec& w) { return w.mode == KIV_SIZE_FIXED && isfinite(w.value); }

} // namespace

extern "C" {

kiv_markdown_result kiv_markdown(kiv_ctx* ctx, const char* label, const char* text,
                                 const kiv_markdown_options* options) {
    kiv_markdown_result result = {nullptr, nullptr, -1, 0, 0, 0.0f};
    kiv_markdown_options o = kiv_kit_options(options);
    if (!text) text = "";
    // A length from a document may reach past the text's end: stop at a NUL inside it.
    const size_t n = o.length > 0 ? strnlen(text, (size_t)o.length) : strlen(text);
    const int32_t length = n > (size_t)INT32_MAX ? INT32_MAX : (int32_t)n;
    const uint32_t id = kiv_id_hash(ctx, label ? label : "markdown");

    const float size = o.size > 0.0f && isfinite(o.size) ? o.size : kiv_kit_metrics(ctx).text_body;
    int32_t content = length;
    while (content > 0 && strchr(" \t\r\n", text[content - 1])) content--;

    kiv_md_renderer r;
    memset(&r, 0, sizeof r);
    r.ctx = ctx;
    r.id = id;
    r.source = text;
    r.source_length = length;
    r.content_length = content;
    r.streaming = o.streaming;
    r.compact = o.compact;
    r.fit_content = o.fit_content;
    r.base_size = size;
    r.scale = size / kBaseSize;
    r.result = &result;
    if ((o.color >> 24) != 0 || is_token(o.color))
        option_colors(ctx, o.color, &r);
    else
        theme_colors(ctx, &r);

    const bool known = kiv_state_rect_valid(ctx, id) != 0;
    const kiv_rect previous = kiv_state_rect(ctx, id);
    float wrap = 0.0f;
    if (fixed_width(o.width)) {
        wrap = fmaxf(0.0f, o.width.value);
    } else if (known && previous.w > 0.0f) {
        wrap = previous.w;
    } else {
        wrap = first_frame_width(ctx);
        // A widget laid out 0 wide keeps this width: only a first frame needs another.
        if (!known) kiv_ctx_request_frame(ctx);
    }
    result.previous_height = known ? previous.h : 0.0f;

    const int32_t index = kiv_item_push(ctx, id);
    kiv_item* it = kiv_item_at(ctx, index);
    it->dir = KIV_COLUMN;
    if (it->text_direction == KIV_DIRECTION_INHERIT) it->text_direction = KIV_DIRECTION_LTR;
    if (o.fit_content) {
        it->width = kiv_size_spec{KIV_SIZE_FIT, 0.0f};
        it->align_self = KIV_ALIGN_NATURAL;
    } else if (o.width.mode == KIV_SIZE_FIT || (o.width.mode == KIV_SIZE_FIXED && !fixed_width(o.width))) {
        it->width = kiv_grow;
    } else {
        it->width = o.width;
    }
    float* check = kiv_frame_record<float>(ctx);
    *check = wrap;
    kiv_item_attach_draw(ctx, index, kiv_md_check_width, check, false);

    kiv_item_parent_push(ctx, index);
    kiv_id_push(ctx, label ? label : "markdown");
    int32_t count = 0;
    const kiv_md_line* lines = kiv_md_split_lines(ctx, text, length, &count);
    const float widest = count > 0 ? kiv_md_render_blocks(&r, lines, count, kiv_md_block_ctx{wrap, 0, 0, r.text_color})
                                   : 0.0f;
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
    if (o.fit_content) {
        it = kiv_item_at(ctx, index);
        it->fit_width = fminf(fmaxf(widest, 1.0f), kMaxFitWidth);
    }
    kiv_kit_set_last(ctx, id, index);
    return result;
}

// The next frame wraps at the laid-out width (the first-frame width when it is 0, the
// fixed width when one is set): ask for that frame only when it will wrap differently.
void kiv_md_check_width(kiv_ctx* ctx, const kiv_item* item, void* data) {
    if (!ctx || !item || !data) return;
    const float wrap = *(const float*)data;
    float next = item->w > 0.0f ? item->w : first_frame_width(ctx);
    if (fixed_width(item->width)) next = fmaxf(0.0f, item->width.value);
    if (fabsf(next - wrap) > kWidthSlack) kiv_ctx_request_frame(ctx);
}

int kiv_markdown_apply_task(char* buffer, const kiv_markdown_result* result) {
    if (!buffer || !result || result->task_offset <= 0) return 0;
    const int32_t at = result->task_offset;
    // No NUL up to the offset, so the byte after it is at most the terminator.
    if (strnlen(buffer, (size_t)at + 1) <= (size_t)at) return 0;
    const char inner = buffer[at];
    if (buffer[at - 1] != '[' || buffer[at + 1] != ']' || (inner != 'x' && inner != 'X' && inner != ' ')) return 0;
    buffer[at] = result->task_checked ? 'x' : ' ';
    return 1;
}

} // extern "C"
