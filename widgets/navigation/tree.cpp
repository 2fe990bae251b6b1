// Tree rows and list items: the two row widgets of navigation lists. A tree row's
// children live in a box that fades and slides in with the open spring; the depth
// of the open rows around a row sets its indent.
#include "internal.h"
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr float kTreeOpenPeriod = 0.32f; // seconds of the open spring
constexpr float kTreeRowHeight = 30.0f;  // px
constexpr float kIndentBase = 6.0f;      // px left of a row at depth 0
constexpr float kIndentStep = 16.0f;     // px per depth level
constexpr float kTreeChevron = 14.0f;    // px
constexpr float kTreeIcon = 16.0f;       // px

constexpr const char* kIconLeaf = KIV_ICON_FILE;
constexpr const char* kIconOpenBranch = KIV_ICON_FOLDER_OPEN;
constexpr const char* kIconClosedBranch = KIV_ICON_FOLDER;

float row_radius(const kiv_ctx* ctx) { return fmaxf(6.0f, kiv_kit_metrics(ctx).radius_panel - 6.0f); }

// A row's background: the selected fill, else the hover tint scaled by the amount.
kiv_color row_fill(const kiv_ctx* ctx, bool selected, float hover) {
    if (selected) return kiv_palette_get(ctx, KIV_PAL_PRESSED);
    return kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_HOVER), kiv_clamp01(hover));
}

// The row item both widgets share: a hover target with the hand cursor.
kiv_item* tree_push_row(kiv_ctx* ctx, uint32_t id, const kiv_interaction& in, bool selected, float hover, int32_t* index) {
    *index = kiv_kit_box(ctx, id,
                         {.dir = KIV_ROW,
                          .align = KIV_ALIGN_CENTER,
                          .align_self = KIV_ALIGN_STRETCH,
                          .width = kiv_grow,
                          .fill = row_fill(ctx, selected, hover),
                          .radius = row_radius(ctx),
                          .flags = KIV_ITEM_HIT});
    kiv_kit_cursor(ctx, id, false, in.hovered, KIV_CURSOR_HAND);
    return kiv_item_at(ctx, *index);
}

// One line of text with its line height; `grow` lets it take the row's free width.
void push_line(kiv_ctx* ctx, const char* text, int32_t length, int32_t font, float size, kiv_color color,
               float line_height, bool grow) {
    const int32_t index = kiv_item_text_font(ctx, text, length, font, size, color);
    kiv_item* it = kiv_item_at(ctx, index);
    it->line_height = line_height;
    if (grow) it->width = kiv_grow;
}

// The six activation rules of a tree row; returns the tree-clicked flag.
bool activate_tree_row(kiv_ctx* ctx, const kiv_interaction& in, uint8_t* open, bool leaf) {
    if (!open || leaf) return in.clicked != 0;
    const bool keyboard = in.focused && in.focus_visible;
    if (in.clicked && !in.key_activated) {
        *open = *open ? 0 : 1;
        return true;
    }
    if (in.clicked && !keyboard) return false;
    if (keyboard) {
        if (in.clicked) *open = *open ? 0 : 1;
        const bool right = kiv_kit_key_take(ctx, KIV_KEY_RIGHT) > 0;
        const bool left = kiv_kit_key_take(ctx, KIV_KEY_LEFT) > 0;
        if (left)
            *open = 0;
        else if (right)
            *open = 1;
    }
    return in.clicked != 0;
}

// The indented row: chevron (or its gap), icon and label.
int32_t push_tree_row(kiv_ctx* ctx, uint32_t id, const char* label, const kiv_tree_options& o, const kiv_interaction& in,
                      const kiv_tree_state* st, bool open, int32_t depth) {
    int32_t index;
    kiv_item* it = tree_push_row(ctx, id, in, o.selected, st->hover, &index);
    it->height = kiv_fixed(kTreeRowHeight);
    it->gap = 6.0f;
    it->pad_right = 8.0f;
    it->pad_left = kIndentBase + kIndentStep * (float)depth;

    kiv_item_parent_push(ctx, index);
    if (o.leaf)
        kiv_item_spacer(ctx, kTreeChevron);
    else
        kiv_chevron(ctx, st->open.position * kiv_pi * 0.5f - kiv_pi * 0.5f, kTreeChevron,
                    kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED));
    const char* icon = o.icon ? o.icon : (o.leaf ? kIconLeaf : (open ? kIconOpenBranch : kIconClosedBranch));
    kiv_icon_glyph(ctx, icon, kTreeIcon, kiv_palette_get(ctx, o.selected ? KIV_PAL_FOREGROUND : KIV_PAL_TEXT_SECONDARY));
    push_line(ctx, label, kiv_label_display_len(label), o.selected ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR,
              kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body), kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 1.3f,
              true);
    kiv_item_parent_pop(ctx);

    if (in.focused && in.focus_visible) kiv_item_focus_ring(ctx, index, 1.0f);
    kiv_kit_set_last(ctx, id, index);
    return index;
}

// The box of an open row's children: it fades in and slides down with the spring.
void open_children_box(kiv_ctx* ctx, float position) {
    const float p = position < 0.0f ? 0.0f : fminf(position, 1.0f);
    const int32_t box = kiv_kit_box_open(ctx, 0, {.gap = 1.0f, .width = kiv_grow, .opacity = 0.3f + 0.7f * p});
    kiv_item_at(ctx, box)->offset_y = -4.0f * (1.0f - p);
}

} // namespace

extern "C" {

int kiv_tree_begin(kiv_ctx* ctx, const char* label, uint8_t* open, const kiv_tree_options* options) {
    kiv_tree_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label) ^ kiv_salt_tree_row;
    kiv_interaction in;
    kiv_kit_interact(&in, ctx, id, false, KIV_INTERACT_FOCUSABLE);

    kiv_navigation_stacks* s = kiv_navigation_stacks_of(ctx, true);
    s->tree_clicked = activate_tree_row(ctx, in, open, o.leaf) ? 1 : 0;
    const bool is_open = open && *open && !o.leaf;

    kiv_tree_state* st = kiv_kit_state_of<kiv_tree_state>(ctx, id);
    if (!st->initialised) {
        st->open.position = is_open ? 1.0f : 0.0f;
        st->open.velocity = 0.0f;
        st->initialised = 1;
    }
    kiv_anim_spring(ctx, &st->open, is_open ? 1.0f : 0.0f, kTreeOpenPeriod, 0.0f);
    kiv_kit_fade(ctx, &st->hover, in.hovered);

    push_tree_row(ctx, id, label, o, in, st, is_open, s->tree_depth);
    if (!is_open) return 0;
    kiv_id_push(ctx, label);
    s->tree_depth++;
    open_children_box(ctx, st->open.position);
    return 1;
}

void kiv_tree_end(kiv_ctx* ctx) {
    kiv_navigation_stacks* s = kiv_navigation_stacks_of(ctx, false);
    // An end without an open row has nothing of its own to pop.
    if (!s || s->tree_depth <= 0) return;
    kiv_item_parent_pop(ctx);
    s->tree_depth--;
    kiv_id_pop(ctx);
}

int kiv_tree_clicked(kiv_ctx* ctx) {
    const kiv_navigation_stacks* s = kiv_navigation_stacks_of(ctx, false);
    return s && s->tree_clicked;
}

int kiv_list_item(kiv_ctx* ctx, const char* label, const kiv_list_item_options* options) {
    kiv_list_item_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label) ^ kiv_salt_list_item_row;
    kiv_interaction in;
    kiv_kit_interact(&in, ctx, id, false, KIV_INTERACT_FOCUSABLE);
    const float hover = kiv_anim_fade(ctx, id, in.hovered);
    const bool two_lines = o.subtitle != nullptr;

    int32_t index;
    kiv_item* it = tree_push_row(ctx, id, in, o.selected, hover, &index);
    it->gap = 12.0f;
    it->min_height = two_lines ? 52.0f : 38.0f;
    it->pad_left = it->pad_right = 12.0f;
    it->pad_top = it->pad_bottom = two_lines ? 10.0f : 8.0f;

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    kiv_item_parent_push(ctx, index);
    if (o.avatar) {
        kiv_avatar_options av;
        memset(&av, 0, sizeof av);
        av.size = two_lines ? 34.0f : 26.0f;
        kiv_avatar(ctx, o.avatar, &av);
    } else {
        kiv_icon_glyph(ctx, o.icon, 16.0f, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY));
    }

    kiv_kit_box_open(ctx, 0, {.gap = 1.0f, .width = kiv_grow});
    push_line(ctx, label, kiv_label_display_len(label), KIV_FONT_MEDIUM, kiv_text_scaled(ctx, m.text_body),
              kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 1.35f, false);
    if (two_lines)
        push_line(ctx, o.subtitle, -1, KIV_FONT_REGULAR, kiv_text_scaled(ctx, m.text_sm),
                  kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), 1.4f, false);
    kiv_item_parent_pop(ctx);

    if (o.trailing) {
        const int32_t t = kiv_item_text_font(ctx, o.trailing, -1, KIV_FONT_REGULAR, kiv_text_scaled(ctx, m.text_sm),
                                             kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED));
        kiv_item* ti = kiv_item_at(ctx, t);
        ti->flags |= KIV_ITEM_TABULAR;
        ti->line_height = 1.3f;
    }
    kiv_item_parent_pop(ctx);

    if (in.focused && in.focus_visible) kiv_item_focus_ring(ctx, index, 1.0f);
    kiv_kit_set_last(ctx, id, index);
    return in.clicked;
}

} // extern "C"
