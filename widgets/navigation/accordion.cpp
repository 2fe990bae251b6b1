// Accordion sections. A section is a header row over a content column whose height
// follows a spring: the content box is clipped to the content's last measured height
// times the spring, so opening and closing slide without the caller knowing anything
// of it. Its chevron is the basic widgets' (widgets/basic/chevron.cpp).
#include "internal.h"
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr float kOpenPeriod = 0.4f;  // seconds of the open spring
constexpr float kHeaderPad = 14.0f;  // px above and below the title
constexpr float kChevronSize = 16.0f; // px
constexpr int32_t kStackBytes = 32;

kiv_accordion_state* section_state(kiv_ctx* ctx, uint32_t id) {
    return kiv_kit_state_of<kiv_accordion_state>(ctx, id);
}

// The outer column of a section, with the divider when the parent already holds
// something before it.
void open_outer_column(kiv_ctx* ctx) {
    const kiv_item* parent = kiv_item_at(ctx, kiv_item_parent_top(ctx));
    const bool follows = parent && parent->child_count > 0;
    kiv_kit_box_open(ctx, 0, {.align_self = KIV_ALIGN_STRETCH, .width = kiv_grow});
    if (follows)
        kiv_kit_box(ctx, 0,
                    {.width = kiv_grow, .height = kiv_fixed(1.0f), .fill = kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE)});
}

void push_header(kiv_ctx* ctx, uint32_t id, const char* title, const kiv_interaction& in, float hover, float g) {
    const int32_t index = kiv_kit_box_open(ctx, id,
                                           {.dir = KIV_ROW,
                                            .align = KIV_ALIGN_CENTER,
                                            .gap = 12.0f,
                                            .pad = kiv_pad_xy(0.0f, kHeaderPad),
                                            .width = kiv_grow,
                                            .radius = fmaxf(6.0f, kiv_kit_metrics(ctx).radius_panel - 6.0f),
                                            .flags = KIV_ITEM_HIT});
    kiv_kit_cursor(ctx, id, false, in.hovered, KIV_CURSOR_HAND);

    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body + 1.0f);
    const int32_t text = kiv_item_text_wrap(ctx, title, kiv_label_display_len(title), KIV_FONT_MEDIUM, size,
                                            kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 1);
    kiv_item* t = kiv_item_at(ctx, text);
    t->width = kiv_grow;
    t->line_height = 1.35f;
    const kiv_color chevron = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                                            kiv_palette_get(ctx, KIV_PAL_FOREGROUND), hover);
    kiv_chevron(ctx, kiv_pi * g, kChevronSize, chevron);
    kiv_item_parent_pop(ctx);

    if (in.focused && in.focus_visible) kiv_item_focus_ring(ctx, index, 1.0f);
    kiv_kit_set_last(ctx, id, index);
}

} // namespace

kiv_navigation_stacks* kiv_navigation_stacks_of(kiv_ctx* ctx, bool create) {
    return kiv_kit_frame_slot<kiv_navigation_stacks>(ctx, kiv_id_navigation_stacks, create);
}

extern "C" {

int kiv_accordion_begin(kiv_ctx* ctx, const char* title, uint8_t* open) {
    const uint32_t a = kiv_id_hash(ctx, title);
    const uint32_t id = a ^ kiv_salt_accordion_header;
    kiv_interaction in;
    kiv_kit_interact(&in, ctx, id, false, KIV_INTERACT_FOCUSABLE);
    uint8_t never_open = 0;
    if (!open) open = &never_open;
    else if (in.clicked) *open = *open ? 0 : 1;

    kiv_accordion_state* st = section_state(ctx, id);
    if (!st->initialised) {
        st->open.position = *open ? 1.0f : 0.0f;
        st->open.velocity = 0.0f;
        st->initialised = 1;
    }
    kiv_anim_spring(ctx, &st->open, *open ? 1.0f : 0.0f, kOpenPeriod, 0.0f);
    kiv_kit_fade(ctx, &st->hover, in.hovered);
    const float g = fminf(fmaxf(st->open.position, 0.0f), 1.0f);

    open_outer_column(ctx);
    push_header(ctx, id, title, in, st->hover, g);
    if (g <= 0.001f && !*open) {
        kiv_item_parent_pop(ctx);
        return 0;
    }

    // The content fades from a quarter while it slides.
    kiv_item* content = kiv_kit_reveal_begin(ctx, a ^ kiv_salt_accordion_content, &st->content_height, g,
                                             0.25f + 0.75f * g);
    content->gap = 8.0f;
    content->pad_bottom = 16.0f;

    kiv_navigation_stacks* s = kiv_navigation_stacks_of(ctx, true);
    const bool closing = !*open;
    if (s->accordion_depth < kStackBytes) {
        s->accordion[s->accordion_depth] = closing ? 1 : 0;
        if (closing) kiv_disabled_push(ctx, 1);
    } else {
        kiv_disabled_push(ctx, closing ? 1 : 0);
    }
    s->accordion_depth++;
    return 1;
}

void kiv_accordion_end(kiv_ctx* ctx) {
    kiv_navigation_stacks* s = kiv_navigation_stacks_of(ctx, false);
    // An end without an open section has nothing of its own to pop.
    if (!s || s->accordion_depth <= 0) return;
    s->accordion_depth--;
    if (s->accordion_depth >= kStackBytes || s->accordion[s->accordion_depth]) kiv_disabled_pop(ctx);
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
}

} // extern "C"
