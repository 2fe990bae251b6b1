// The expandable card and the expandable text: a card whose body opens under a
// clickable header, and a paragraph clamped to a few lines with a fade and a
// "Show more" link. Both spring their height toward what they last measured.
#include "widgets/kit.h"

#include <math.h>
#include <string.h>

namespace {

constexpr uint32_t kCardHeaderSalt = 0xec4d;
constexpr uint32_t kCardBodySalt = 0xec8d;
constexpr uint32_t kTextClipSalt = 0xc11f;
constexpr float kCardPeriod = 0.32f; // seconds, critically damped
constexpr float kTextPeriod = 0.4f;
constexpr float kTextLineHeight = 1.45f; // factor of the size
constexpr int32_t kTextDefaultLines = 3;
constexpr int32_t kCardScopeFlags = 32;
constexpr float kCardBorder = 1.0f;      // px
constexpr float kCardRadiusGrowth = 2.0f; // px over the control radius
// The state map's slot for the open cards' scope stack, valid only in the frame that set it.
constexpr uint32_t kCardScopeSlot = 0x7e11ec5cu;

struct expandable_card_state {
    kiv_spring open; // 0 closed .. 1 open
    float hover;
    float body_height; // the body's full height when last laid out
    uint8_t initialised;
};

// One flag per open card: whether it pushed a disabled level. Cards nested deeper
// than the flags hold always push a level (disabled or not), so every end pops
// exactly what its begin pushed.
struct expandable_card_scopes {
    uint64_t frame;
    int32_t depth;
    uint32_t flags;
};

expandable_card_scopes* expandable_card_scopes_now(kiv_ctx* ctx) {
    expandable_card_scopes* s = kiv_kit_state_of<expandable_card_scopes>(ctx, kCardScopeSlot);
    if (s->frame != kiv_ctx_frame_number(ctx)) {
        s->frame = kiv_ctx_frame_number(ctx);
        s->depth = 0;
        s->flags = 0;
    }
    return s;
}

// The text's lines broken at the clip's width are kept with a copy of the text they
// were broken from: a frame showing the same text at the same width and size reads
// them instead of breaking the whole text again, and builds only the lines in view.
struct expandable_text_state {
    kiv_spring height;
    uint8_t expanded;
    uint8_t initialised;
    uint8_t indexed;      // lines hold the breaks of text at width and size
    char* text;           // context memory
    int32_t text_len, text_capacity;
    kiv_text_line* lines; // context memory
    int32_t line_count, line_capacity;
    float width, size;
    uint32_t widths_generation; // the fonts' text widths the breaks were measured with
};

void expandable_text_free(kiv_ctx* ctx, void* block) {
    expandable_text_state* st = (expandable_text_state*)block;
    if (!ctx || !st) return;
    kiv_mem_free(ctx, st->text);
    kiv_mem_free(ctx, st->lines);
    st->text = nullptr;
    st->lines = nullptr;
    st->text_capacity = st->line_capacity = 0;
    st->indexed = 0;
}

// Grows a context-memory array to hold `count` elements of `size` bytes; false when
// memory ran out (the array is then as it was).
bool expandable_text_reserve(kiv_ctx* ctx, void** data, int32_t* capacity, int32_t count, size_t size) {
    if (count <= *capacity) return true;
    const int32_t grown = count > INT32_MAX / 2 ? count : count + count / 2;
    void* p = kiv_mem_realloc(ctx, *data, (size_t)grown * size);
    if (!p) return false;
    *data = p;
    *capacity = grown;
    return true;
}

// The number of lines of the text at this width and size, breaking it again only when
// one of them, or the fonts, changed since the kept breaks; -1 when memory ran out.
int32_t expandable_text_index(kiv_ctx* ctx, expandable_text_state* st, const char* text, int32_t length, float size,
                              float width) {
    const uint32_t generation = ctx->text.widths_forgotten;
    if (st->indexed && st->width == width && st->size == size && st->widths_generation == generation &&
        st->text_len == length && (length == 0 || memcmp(st->text, text, (size_t)length) == 0))
        return st->line_count;
    st->indexed = 0;
    if (!expandable_text_reserve(ctx, (void**)&st->text, &st->text_capacity, length > 0 ? length : 1, 1)) return -1;
    if (length > 0) memcpy(st->text, text, (size_t)length);
    st->text_len = length;
    int32_t n = kiv_text_wrap_balanced(ctx, KIV_FONT_REGULAR, size, text, length, width, st->lines, st->line_capacity);
    if (n > st->line_capacity) {
        if (!expandable_text_reserve(ctx, (void**)&st->lines, &st->line_capacity, n, sizeof(kiv_text_line))) return -1;
        n = kiv_text_wrap_balanced(ctx, KIV_FONT_REGULAR, size, text, length, width, st->lines, st->line_capacity);
    }
    st->line_count = n;
    st->width = width;
    st->size = size;
    st->widths_generation = generation;
    st->indexed = 1;
    return n;
}

// Pushes the kept lines [first, end) of the text, each one line high, below a spacer
// standing for the lines above them, in a box as high as all n lines.
void expandable_text_lines(kiv_ctx* ctx, const expandable_text_state* st, const char* text, int32_t n, int32_t first,
                           int32_t end, const kiv_kit_text_look& look, float line) {
    kiv_kit_box_open(ctx, 0, {.width = kiv_grow, .height = kiv_fixed((float)n * line)});
    if (first > 0) kiv_kit_box(ctx, 0, {.height = kiv_fixed((float)first * line)});
    for (int32_t i = first; i < end; i++) {
        const kiv_text_line& l = st->lines[i];
        // A line broken at a CRLF keeps its CR, which would draw as a glyph.
        const int32_t stop = l.end > l.start && text[l.end - 1] == '\r' ? l.end - 1 : l.end;
        const int32_t item = kiv_kit_text(ctx, text + l.start, look, stop - l.start);
        if (kiv_item* t = kiv_item_at(ctx, item)) t->height = kiv_fixed(line);
    }
    kiv_item_parent_pop(ctx);
}

void expandable_card_header(kiv_ctx* ctx, uint32_t header_id, const char* label, const kiv_expandable_card_options& o,
                 const kiv_interaction& in, float hover, float h) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const kiv_color hover_tint = kiv_palette_get(ctx, KIV_PAL_HOVER);
    const uint32_t alpha = (uint32_t)lroundf((float)(hover_tint >> 24) * 0.6f * hover);
    const int32_t header = kiv_kit_box_open(ctx, header_id,
                                            {.dir = KIV_ROW,
                                             .align = KIV_ALIGN_CENTER,
                                             .gap = 12.0f,
                                             .pad = {.top = 14.0f, .right = 16.0f, .bottom = 14.0f, .left = 16.0f},
                                             .width = kiv_grow,
                                             .fill = (hover_tint & 0x00FFFFFFu) | (alpha << 24),
                                             .flags = KIV_ITEM_HIT});
    kiv_kit_cursor(ctx, header_id, false, in.hovered, KIV_CURSOR_HAND);
    // The card clips square: the hover fill keeps to the card's rounded corners inside
    // its border, the lower ones only while no body shows under the header.
    if (kiv_item* it = kiv_item_at(ctx, header)) {
        const float inner = fmaxf(0.0f, m.radius_control + kCardRadiusGrowth - kCardBorder);
        it->radii[0] = it->radii[1] = inner;
        it->radii[2] = it->radii[3] = h <= 0.001f ? inner : 0.0f;
    }

    if (o.icon) {
        kiv_kit_box_open(ctx, 0,
                         {.dir = KIV_STACK,
                          .align = KIV_ALIGN_CENTER,
                          .justify = KIV_JUSTIFY_CENTER,
                          .width = kiv_fixed(20.0f),
                          .height = kiv_fixed(36.0f)});
        kiv_kit_text(ctx, o.icon,
                     {.font = KIV_FONT_ICON,
                      .size = 18.0f,
                      .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                      .line_height = 1.0f,
                      .align_self = KIV_ALIGN_CENTER});
        kiv_item_parent_pop(ctx);
    }

    kiv_kit_box_open(ctx, 0, {.gap = 2.0f, .width = kiv_grow});
    kiv_kit_text(ctx, label,
                 {.font = KIV_FONT_MEDIUM,
                  .size = kiv_text_scaled(ctx, m.text_body),
                  .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                  .line_height = 1.35f,
                  .wrap = 1},
                 kiv_label_display_len(label));
    if (o.description)
        kiv_kit_text(ctx, o.description,
                     {.size = kiv_text_scaled(ctx, m.text_sm),
                      .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                      .line_height = 1.4f,
                      .wrap = 1});
    kiv_item_parent_pop(ctx);

    if (o.badge) {
        kiv_badge_options b;
        memset(&b, 0, sizeof b);
        b.tone = o.badge_tone;
        b.size = KIV_SIZE_SM;
        kiv_badge(ctx, o.badge, &b);
    }
    kiv_chevron(ctx, kiv_pi * h, 16.0f,
                kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), kiv_palette_get(ctx, KIV_PAL_FOREGROUND), hover));
    kiv_item_parent_pop(ctx);
    if (in.focus_visible) kiv_item_focus_ring(ctx, header, 1.0f);
}

} // namespace

extern "C" {

int kiv_expandable_card_begin(kiv_ctx* ctx, const char* label, bool* open, const kiv_expandable_card_options* options) {
    if (!open) return 0;
    const kiv_expandable_card_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    const uint32_t header_id = id ^ kCardHeaderSalt;
    const uint32_t body_id = id ^ kCardBodySalt;

    kiv_interaction in;
    kiv_kit_interact(&in, ctx, header_id, false, KIV_INTERACT_FOCUSABLE);
    if (in.clicked) *open = !*open;

    expandable_card_state* st = kiv_kit_state_of<expandable_card_state>(ctx, header_id);
    if (!st->initialised) {
        st->open.position = *open ? 1.0f : 0.0f;
        st->open.velocity = 0.0f;
        st->initialised = 1;
    }
    kiv_anim_spring(ctx, &st->open, *open ? 1.0f : 0.0f, kCardPeriod, 0.0f);
    const float hover = kiv_kit_hover_fade(ctx, &st->hover, in.hovered != 0, kiv_smooth_hover, kiv_smooth_hover);
    const float h = kiv_clamp01(st->open.position);

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const int32_t card = kiv_kit_box_open(
        ctx, 0,
        {.align_self = KIV_ALIGN_STRETCH,
         .width = kiv_grow,
         .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
         .border = kCardBorder,
         .border_color = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BORDER), kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG),
                                       kiv_clamp01(0.6f * h + hover)),
         .radius = m.radius_control + kCardRadiusGrowth,
         .flags = KIV_ITEM_CLIP});
    kiv_item* c = kiv_item_at(ctx, card);
    c->elevation = KIV_ELEVATION_RESTING;
    c->elevation_strength = h;

    expandable_card_header(ctx, header_id, label, o, in, hover, h);
    if (h <= 0.001f && !*open) {
        kiv_item_parent_pop(ctx);
        return 0;
    }

    const kiv_color border = kiv_palette_get(ctx, KIV_PAL_BORDER);
    const uint32_t divider_alpha = (uint32_t)lroundf((float)(border >> 24) * h);
    kiv_kit_box(ctx, 0,
                {.width = kiv_grow, .height = kiv_fixed(1.0f), .fill = (border & 0x00FFFFFFu) | (divider_alpha << 24)});

    const float opacity = h < 0.999f ? fmaxf(0.001f, h) : h;
    kiv_item* body = kiv_kit_reveal_begin(ctx, body_id, &st->body_height, h, opacity);
    body->gap = 10.0f;
    body->pad_top = 14.0f;
    body->pad_right = 16.0f;
    body->pad_bottom = 16.0f;
    body->pad_left = 16.0f;
    body->offset_y = -6.0f * (1.0f - h);

    expandable_card_scopes* s = expandable_card_scopes_now(ctx);
    const bool closing = !*open;
    if (s->depth < kCardScopeFlags) {
        if (closing) {
            s->flags |= 1u << s->depth;
            kiv_disabled_push(ctx, 1);
        } else {
            s->flags &= ~(1u << s->depth);
        }
    } else {
        kiv_disabled_push(ctx, closing ? 1 : 0);
    }
    s->depth++;
    return 1;
}

void kiv_expandable_card_end(kiv_ctx* ctx) {
    expandable_card_scopes* s = expandable_card_scopes_now(ctx);
    // An end without an open card has nothing of its own to close.
    if (s->depth <= 0) return;
    s->depth--;
    if (s->depth >= kCardScopeFlags || (s->flags >> s->depth) & 1u) kiv_disabled_pop(ctx);
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
}

void kiv_expandable_text_fade_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_expandable_text_fade* f = (const kiv_expandable_text_fade*)data;
    if (!f || !(f->fade > 0.01f)) return;
    const float band = fminf(item->h, 1.3f * f->line_height);
    if (!(band > 0.0f) || !(item->w > 0.0f)) return;
    const uint32_t alpha = (uint32_t)lroundf(0.82f * f->fade * (float)(f->color >> 24));
    const kiv_color rgb = f->color & 0x00FFFFFFu;
    kiv_draw_rect_vgradient(ctx, kiv_rect{item->x, item->y + item->h - band, item->w, band}, nullptr, rgb,
                            rgb | (alpha << 24));
}

int kiv_expandable_text(kiv_ctx* ctx, const char* label, const char* text,
                        const kiv_expandable_text_options* options) {
    const kiv_expandable_text_options o = kiv_kit_options(options);
    const int32_t lines = o.lines > 0 ? o.lines : kTextDefaultLines;
    const float size = o.size > 0.0f ? o.size : kiv_kit_metrics(ctx).text_body;
    const float s = kiv_text_scaled(ctx, size);
    const uint32_t id = kiv_id_hash(ctx, label);
    const uint32_t clip_id = id ^ kTextClipSalt;
    const float f = kTextLineHeight * s;
    const float g = (float)lines * f;
    if (!text) text = "";
    const int32_t length = kiv_kit_text_length(text);

    int32_t n = lines;
    float full = g, target = g;
    kiv_rect last = {};
    if (kiv_state_rect_valid(ctx, clip_id)) last = kiv_state_rect(ctx, clip_id);
    expandable_text_state* st = kiv_kit_state_owned<expandable_text_state>(ctx, id, expandable_text_free);
    // Without a width (the first frame) or without memory for the breaks, the text is
    // shown clamped and whole, broken by the layout.
    const bool indexed = last.w > 0.0f && (n = expandable_text_index(ctx, st, text, length, s, last.w)) >= 0;
    if (indexed) {
        full = (float)n * f;
        target = (st->expanded || n <= lines) ? full : g;
    } else {
        n = lines;
    }
    if (!st->initialised) {
        st->height.position = target;
        st->height.velocity = 0.0f;
        st->initialised = 1;
    }
    const float spring = kiv_anim_spring(ctx, &st->height, target, kTextPeriod, 0.0f);

    const int32_t outer = kiv_kit_box_open(ctx, id, {.gap = 6.0f, .width = kiv_grow});
    const bool overflow = lines < n;
    kiv_expandable_text_fade* fade = kiv_frame_record<kiv_expandable_text_fade>(ctx);
    fade->fade = 0.0f;
    fade->line_height = f;
    fade->color = kiv_widget_color(ctx, o.fade_to, kiv_palette_get(ctx, KIV_PAL_BACKGROUND));
    kiv_size_spec height = {};
    float shown = full;
    if (overflow) {
        shown = fmaxf(f, spring) + (st->expanded ? 0.0f : 2.0f);
        height = kiv_fixed(shown);
        fade->fade = 1.0f - kiv_clamp01((spring - g) / (full - g));
    } else if (!indexed) {
        height = kiv_fixed(fmaxf(f, spring));
    }
    const int32_t clip = kiv_kit_box_open(ctx, clip_id, {.width = kiv_grow, .height = height, .flags = KIV_ITEM_CLIP});
    kiv_item_attach_draw(ctx, clip, kiv_expandable_text_fade_draw, fade, true);
    const kiv_kit_text_look look = {.size = s,
                                    .color = kiv_widget_color(ctx, o.color, kiv_palette_get(ctx, KIV_PAL_FOREGROUND)),
                                    .line_height = kTextLineHeight,
                                    .wrap = 1};
    if (indexed) {
        // The lines inside the shown height and within a display height of the screen
        // either side, where the clip stood last frame: a frame costs what it shows.
        const float view = kiv_ctx_display_size(ctx).y;
        const float top = fmaxf(0.0f, -last.y - view), bottom = fminf(shown, view * 2.0f - last.y);
        const int32_t first = kiv_clampi((int32_t)floorf(top / f), 0, n);
        const int32_t end = bottom > top ? kiv_clampi((int32_t)ceilf(bottom / f), first, n) : first;
        kiv_kit_text_look line = look;
        line.wrap = 0;
        line.flags = KIV_ITEM_NO_SHRINK;
        expandable_text_lines(ctx, st, text, n, first, end, line, f);
    } else {
        const int32_t paragraph = kiv_kit_text(ctx, text, look, length);
        if (kiv_item* t = kiv_item_at(ctx, paragraph)) t->width = kiv_grow;
    }
    kiv_item_parent_pop(ctx);

    int clicked = 0;
    if (overflow) {
        kiv_id_push(ctx, label);
        if (kiv_link(ctx, st->expanded ? "Show less###expand" : "Show more###expand")) {
            st->expanded = st->expanded ? 0 : 1;
            clicked = 1;
        }
        kiv_id_pop(ctx);
    }
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, id, outer);
    return clicked;
}

} // extern "C"
