// The user menu: an account button (avatar, name, detail line and a chevron; the avatar
// alone when compact) that opens a menu headed by the user's larger avatar, name and
// detail. The caller fills the menu with menu items between begin and end.
#include "widgets/kit.h"

#include <math.h>
#include <string.h>

namespace {

constexpr float kUserMenuWidth = 248.0f;
constexpr float kUserMenuPad = 6.0f;
constexpr float kTriggerAvatar = 32.0f, kCompactAvatar = 28.0f, kHeaderAvatar = 36.0f;
constexpr float kUserMenuLineHeight = 1.35f;
constexpr const char* kUserMenuChevron = KIV_ICON_CHEVRONS_UP_DOWN;

// Takes an unscaled metric size and a palette slot. The text scale is applied here, so callers
// must not scale the size themselves.
void user_menu_line(kiv_ctx* ctx, const char* text, int32_t font, float size, int32_t slot) {
    kiv_kit_text(ctx, text,
                 {.font = font,
                  .size = kiv_text_scaled(ctx, size),
                  .color = kiv_palette_get(ctx, slot),
                  .line_height = kUserMenuLineHeight});
}

// The menu's head: the larger avatar beside the name and the detail.
void user_menu_header(kiv_ctx* ctx, const char* name, const kiv_user_menu_options& o) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = 10.0f,
                      .pad = {.top = 6.0f, .right = 8.0f, .bottom = 8.0f, .left = 8.0f}});
    kiv_avatar_options avatar;
    // Clears the fields not set below. The status is among them, so only the trigger's avatar gets
    // it.
    memset(&avatar, 0, sizeof avatar);
    avatar.size = kHeaderAvatar;
    avatar.image = o.image;
    kiv_avatar(ctx, name, &avatar);
    // Takes the width left beside the avatar and stacks the name above the detail.
    kiv_kit_box_open(ctx, 0, {.width = kiv_grow});
    user_menu_line(ctx, name, KIV_FONT_MEDIUM, m.text_body, KIV_PAL_FOREGROUND);
    if (o.detail) user_menu_line(ctx, o.detail, KIV_FONT_REGULAR, m.text_sm, KIV_PAL_TEXT_SECONDARY);
    // Closes the text column; the next pop closes the row around it.
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
}

} // namespace

extern "C" {

// Builds the account button every frame and returns 1 only while the menu is open. The caller then
// adds its items and calls kiv_user_menu_end; after a 0 nothing was begun, so end must not be
// called.
int kiv_user_menu_begin(kiv_ctx* ctx, const char* label, const kiv_user_menu_options* options) {
    const kiv_user_menu_options o = kiv_kit_options(options);
    // The label is hashed and measured below, so null is replaced first.
    if (!label) label = "";
    const uint32_t id = kiv_id_hash(ctx, label);
    // The popup and its trigger get separate ids from one label, so their states do not mix.
    const uint32_t popup = id ^ kiv_salt_user_menu_popup;
    const uint32_t trigger = id ^ kiv_salt_user_menu_trigger;
    kiv_popup* p = kiv_popup_lookup(ctx, popup, 1);
    // Read before this frame's click is handled, so the trigger code below knows whether the menu
    // was open when the click came. The lookup may give null, which counts as closed.
    const bool open = p && p->open;

    kiv_interaction in;
    kiv_kit_interact(&in, ctx, trigger, false, KIV_INTERACT_FOCUSABLE);
    // Counting an open menu as hovered keeps the button tinted after the pointer moves into the
    // menu.
    const float hover = kiv_kit_fade(ctx, kiv_kit_state_of<float>(ctx, trigger), in.hovered || open);

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const bool compact = o.compact != 0;
    // Compact leaves the width to the content, here just the avatar; otherwise the button fills
    // the width it is given.
    const int32_t index = kiv_kit_box_open(ctx, trigger,
                                           {.dir = KIV_ROW,
                                            .align = KIV_ALIGN_CENTER,
                                            .align_self = compact ? KIV_ALIGN_NATURAL : KIV_ALIGN_STRETCH,
                                            .gap = 10.0f,
                                            .pad = {.top = 6.0f, .right = 8.0f, .bottom = 6.0f, .left = 6.0f},
                                            .width = compact ? kiv_size_spec{} : kiv_grow,
                                            .fill = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_PRESSED), hover),
                                            .radius = fmaxf(6.0f, m.radius_control - 6.0f),
                                            .flags = KIV_ITEM_HIT});
    kiv_kit_cursor(ctx, trigger, false, in.hovered, KIV_CURSOR_HAND);
    // The name as shown: a "##" suffix only keeps ids apart.
    const char* name = kiv_arena_strndup(ctx, label, kiv_label_display_len(label));
    kiv_avatar_options avatar;
    memset(&avatar, 0, sizeof avatar);
    avatar.size = compact ? kCompactAvatar : kTriggerAvatar;
    avatar.image = o.image;
    avatar.status = o.status;
    kiv_avatar(ctx, name, &avatar);
    if (!compact) {
        kiv_kit_box_open(ctx, 0, {.width = kiv_grow});
        user_menu_line(ctx, name, KIV_FONT_MEDIUM, m.text_sm, KIV_PAL_FOREGROUND);
        if (o.detail) user_menu_line(ctx, o.detail, KIV_FONT_REGULAR, m.text_xs, KIV_PAL_TEXT_MUTED);
        kiv_item_parent_pop(ctx);
        kiv_item_icon(ctx, kUserMenuChevron, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED));
    }
    kiv_item_parent_pop(ctx);
    if (in.focus_visible) kiv_item_focus_ring(ctx, index, 1.0f);
    kiv_kit_set_last(ctx, trigger, index);

    if (p && kiv_kit_popup_trigger(ctx, popup, in.clicked != 0, open)) p->at_point = 0;
    // A placement of 0 means not set: the compact button opens its menu downward, the full one
    // upward.
    const int32_t placement = o.placement != 0 ? o.placement : compact ? KIV_PLACE_BOTTOM_END : KIV_PLACE_TOP_START;
    // Zero or a negative width falls back to 248.
    const float width = o.width > 0.0f ? o.width : kUserMenuWidth;
    // Leaves before the head is built, so a closed menu adds no items.
    if (!kiv_popup_begin(ctx, popup, trigger, placement, width, kUserMenuPad, 0.0f, 1)) return 0;
    user_menu_header(ctx, name, o);
    kiv_menu_separator(ctx);
    return 1;
}

// Closes the popup opened by kiv_user_menu_begin, once the caller's items are in.
void kiv_user_menu_end(kiv_ctx* ctx) { kiv_popup_end(ctx); }

} // extern "C"
