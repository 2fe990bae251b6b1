// Chat messages and dividers. A message has no label: its identity is its body and its
// place among its siblings, so the same text at the same place keeps its fade from
// frame to frame, and a message whose text changes or that moves is new and fades in.
#include "internal.h"

#include <math.h>

namespace {

constexpr float kFadeK = 0.22f;        // seconds to 99 % of the fade-in, times the speed
constexpr float kRise = 8.0f;          // px a new message starts below its place
constexpr float kAvatar = 28.0f;       // px
constexpr float kColumnMax = 480.0f;   // px: the widest a message column grows
constexpr float kRowGap = 8.0f;        // px between the avatar column and the message
constexpr float kBubblePadX = 13.0f;   // px on either side of the text
constexpr float kLargeCorner = 18.0f;  // px
constexpr float kSmallCorner = 6.0f;   // px: the author's side inside a group
constexpr float kDarkBubbleTint = 0.08f; // the dark bubble's surface toward the foreground
constexpr const char kStatusGlyph[] = KIV_ICON_CHECK_CHECK;

// The parent's id and its children so far, the message's place, as FNV-1a input.
struct place_bytes {
    uint8_t b[8];
};

place_bytes message_place(kiv_ctx* ctx) {
    const kiv_item* parent = kiv_item_at(ctx, kiv_item_parent_top(ctx));
    const uint32_t id = parent ? (uint32_t)parent->id : 0u;
    const uint32_t count = parent ? (uint32_t)parent->child_count : 0u;
    place_bytes p;
    for (int i = 0; i < 4; i++) {
        p.b[i] = (uint8_t)(id >> (8 * i));
        p.b[4 + i] = (uint8_t)(count >> (8 * i));
    }
    return p;
}

// The state id of a message: the finalised text hash, XORed with the FNV basis, runs
// on over the place.
uint32_t message_id(const char* text, const place_bytes& place) {
    const uint32_t text_hash = kiv_id_mix(kiv_salt_chat_message_text_basis, text, (int64_t)strlen(text));
    return kiv_id_mix(text_hash ^ kiv_fnv_basis, place.b, 8);
}

// A markdown body's id scope: the place alone, so the markdown widget's own state (its
// wrap width, its links) lives per place.
uint32_t message_scope(const place_bytes& place) { return kiv_id_mix(kiv_salt_chat_message_scope_basis, place.b, 8); }

void push_markdown_body(kiv_ctx* ctx, const char* text, const place_bytes& place, kiv_color color,
                        kiv_markdown_result* result) {
    kiv_markdown_options md;
    memset(&md, 0, sizeof md);
    md.fit_content = 1;
    md.compact = 1;
    md.color = color;
    kiv_id_push_int(ctx, (int32_t)message_scope(place));
    const kiv_markdown_result r = kiv_markdown(ctx, "md", text, &md);
    kiv_id_pop(ctx);
    if (result) *result = r;
}

// A caption line's text: the extra-small size, a tight line.
kiv_kit_text_look caption(kiv_ctx* ctx, int32_t font, int32_t slot) {
    return {.font = font,
            .size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs),
            .color = kiv_palette_get(ctx, slot),
            .line_height = 1.3f};
}

void push_header(kiv_ctx* ctx, const kiv_chat_message_options& o) {
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .gap = 6.0f, .pad = {.left = 4.0f}});
    if (o.author) kiv_kit_text(ctx, o.author, caption(ctx, KIV_FONT_MEDIUM, KIV_PAL_TEXT_SECONDARY));
    if (o.time) kiv_kit_text(ctx, o.time, caption(ctx, KIV_FONT_REGULAR, KIV_PAL_TEXT_MUTED));
    kiv_item_parent_pop(ctx);
}

// The bubble's corners (top-left, top-right, bottom-right, bottom-left): small on the
// author's side where the group goes on.
void bubble_radii(const kiv_chat_message_options& o, float* radii) {
    const float top = o.grouped ? kSmallCorner : kLargeCorner;
    const float bottom = o.last_in_group ? kLargeCorner : kSmallCorner;
    radii[0] = o.mine ? kLargeCorner : top;
    radii[1] = o.mine ? top : kLargeCorner;
    radii[2] = o.mine ? bottom : kLargeCorner;
    radii[3] = o.mine ? kLargeCorner : bottom;
}

// A plain body's widest line at the width its bubble can offer, under the message's
// row id (whose entry also keeps the row's last rectangle): wrapped text is balanced, so
// its lines end short of the width it wraps at, and a bubble that fits the width rather
// than the lines leaves a band of empty fill at their end.
struct chat_wrap {
    float offered; // the text width the widest line was found for; 0 none yet
    float widest;  // 0: the text fits on one line
};

float widest_line(kiv_ctx* ctx, uint32_t row_id, bool mine, const char* text, float size) {
    const kiv_rect row = kiv_state_rect(ctx, row_id);
    float column = kColumnMax;
    if (row.w > 0.0f) {
        column = kiv_fmin(column, row.w - (mine ? 0.0f : kAvatar + kRowGap));
    } else {
        kiv_ctx_request_frame(ctx); // the row's width is known once it is laid out
    }
    const float offered = column - 2.0f * kBubblePadX;
    chat_wrap* w = kiv_kit_state_of<chat_wrap>(ctx, row_id);
    if (offered <= 0.0f || w->offered == offered) return w->widest;
    w->offered = offered;
    w->widest = 0.0f;
    const int32_t length = (int32_t)strlen(text);
    kiv_text_line first[16];
    int32_t count = kiv_text_wrap_balanced(ctx, KIV_FONT_REGULAR, size, text, length, offered, first, 16);
    kiv_text_line* lines = first;
    if (count > 16) {
        lines = (kiv_text_line*)kiv_frame_alloc(ctx, sizeof(kiv_text_line) * (uint64_t)count);
        if (!lines) return 0.0f;
        count = kiv_text_wrap_balanced(ctx, KIV_FONT_REGULAR, size, text, length, offered, lines, count);
    }
    if (count < 2) return 0.0f;
    for (int32_t i = 0; i < count; i++) w->widest = kiv_fmax(w->widest, lines[i].width);
    return w->widest;
}

void push_bubble(kiv_ctx* ctx, const char* text, const place_bytes& place, const kiv_chat_message_options& o,
                 uint32_t row_id) {
    kiv_color fill, ink;
    kiv_chat_bubble_colors(ctx, o.mine, &fill, &ink);
    const int32_t bubble = kiv_kit_box_open(ctx, 0, {.pad = kiv_pad_xy(kBubblePadX, 8.0f), .fill = fill});
    bubble_radii(o, kiv_item_at(ctx, bubble)->radii);
    if (o.markdown) {
        push_markdown_body(ctx, text, place, o.mine ? ink : 0, (kiv_markdown_result*)o.markdown_result);
    } else {
        const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body);
        const int32_t body = kiv_kit_text(ctx, text, {.size = size, .color = ink, .wrap = 1});
        const float widest = widest_line(ctx, row_id, o.mine != 0, text, size);
        if (widest > 0.0f) kiv_item_at(ctx, body)->max_width = widest;
    }
    kiv_item_parent_pop(ctx);
}

void push_status(kiv_ctx* ctx, const kiv_chat_message_options& o) {
    const bool neutral = kiv_theme_accent(ctx) == 0;
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 4.0f, .pad = {.right = 4.0f}});
    kiv_kit_text(ctx, kStatusGlyph,
                 {.font = KIV_FONT_ICON,
                  .size = 12.0f,
                  .color = kiv_palette_get(ctx, neutral ? KIV_PAL_TEXT_SECONDARY : KIV_PAL_ACCENT),
                  .line_height = 1.0f,
                  .align_self = KIV_ALIGN_CENTER});
    const char* text = o.time ? kiv_arena_printf(ctx, "%s %s", o.status, o.time) : o.status;
    kiv_kit_text(ctx, text, caption(ctx, KIV_FONT_REGULAR, KIV_PAL_TEXT_MUTED));
    kiv_item_parent_pop(ctx);
}

} // namespace

// The bubble's fill and ink: the accent (or primary) for the author's own, a muted
// surface for the others.
void kiv_chat_bubble_colors(kiv_ctx* ctx, bool mine, kiv_color* fill, kiv_color* ink) {
    const bool neutral = kiv_theme_accent(ctx) == 0;
    if (mine) {
        *fill = kiv_palette_get(ctx, neutral ? KIV_PAL_PRIMARY : KIV_PAL_ACCENT);
        *ink = kiv_palette_get(ctx, neutral ? KIV_PAL_PRIMARY_FOREGROUND : KIV_PAL_ACCENT_FOREGROUND);
        return;
    }
    *fill = kiv_theme_dark(ctx) ? kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                                kiv_palette_get(ctx, KIV_PAL_FOREGROUND), kDarkBubbleTint)
                                : kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED);
    *ink = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
}

extern "C" {

void kiv_chat_message(kiv_ctx* ctx, const char* text, const kiv_chat_message_options* options) {
    kiv_chat_message_options o = kiv_kit_options(options);
    if (!text) text = "";
    const place_bytes place = message_place(ctx);
    const uint32_t id = message_id(text, place);

    kiv_chat_message_state* st = kiv_kit_state_of<kiv_chat_message_state>(ctx, id);
    if (st->started == 0.0f) {
        st->started = 1.0f;
        st->fade = kiv_ctx_frame_number(ctx) < 3 ? 1.0f : 0.0f;
    }
    kiv_anim_smooth(ctx, &st->fade, 1.0f, kFadeK);
    const float fade = st->fade;

    // The avatar column, then the message's column, sliding up into place as it fades in.
    const uint32_t row_id = id ^ kiv_salt_chat_message_wrap;
    const int32_t row = kiv_kit_box_open(ctx, row_id,
                                         {.dir = KIV_ROW,
                                          .align = KIV_ALIGN_END,
                                          .justify = o.mine ? KIV_JUSTIFY_END : KIV_JUSTIFY_START,
                                          .align_self = KIV_ALIGN_STRETCH,
                                          .gap = kRowGap,
                                          .pad = {.top = o.grouped ? 2.0f : 10.0f},
                                          .width = kiv_grow,
                                          .opacity = fmaxf(0.001f, fade)});
    kiv_item_at(ctx, row)->offset_y = (1.0f - fade) * kRise;

    if (!o.mine) {
        if (o.last_in_group) {
            kiv_avatar_options a;
            memset(&a, 0, sizeof a);
            a.size = kAvatar;
            a.image = o.avatar_image;
            kiv_avatar(ctx, o.author ? o.author : "?", &a);
        } else {
            kiv_item_spacer(ctx, kAvatar);
        }
    }

    kiv_kit_box_open(ctx, 0,
                     {.align = o.mine ? KIV_ALIGN_END : KIV_ALIGN_START, .gap = 3.0f, .max_width = kColumnMax});

    if (!o.grouped && !o.mine && (o.author || o.time)) push_header(ctx, o);
    push_bubble(ctx, text, place, o, row_id);
    if (o.mine && o.status && (o.last_in_group || !o.grouped)) push_status(ctx, o);
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
}

void kiv_chat_divider(kiv_ctx* ctx, const char* label) {
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 12.0f, .pad = {.top = 14.0f, .bottom = 6.0f},
                      .width = kiv_grow});
    const kiv_kit_box_look rule = {
        .width = kiv_grow, .height = kiv_fixed(1.0f), .fill = kiv_palette_get(ctx, KIV_PAL_BORDER)};
    kiv_kit_text_look text = caption(ctx, KIV_FONT_MEDIUM, KIV_PAL_TEXT_MUTED);
    text.line_height = 1.2f;
    kiv_kit_box(ctx, 0, rule);
    kiv_kit_text(ctx, label, text);
    kiv_kit_box(ctx, 0, rule);
    kiv_item_parent_pop(ctx);
}

} // extern "C"
