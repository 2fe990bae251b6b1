// The tab bar: equally wide icon tabs for bottom navigation, each with an optional
// label and badge, and a pill gliding behind the selected tab. Clicks, Enter or Space
// and the arrow keys change the selection; the pill follows the last frame's tab
// rectangles on two springs.
#include "internal.h"

#include <math.h>
#include <stdio.h>

namespace {

// Builds the bar in one pass over the tabs: each tab takes its input, advances its fades and lays
// out its content before the next one starts. The bar's draw record is attached before that pass
// and gets its position when the selected tab is reached, so pill_draw reads it only at drawing
// time. The springs persist under the bar's id and the fades under each tab's id. Clicks change
// the selection during the pass, while an arrow key's move is held back until after it. The caller
// owns the selection, which is read at the start and written back at the end.
constexpr const char* kTabBarDefaultGlyph = KIV_ICON_CIRCLE;
constexpr float kTabBarBarHeight = 64.0f;
constexpr float kTabBarBarPad = 6.0f;
constexpr float kTabBarPillPeriod = 0.4f; // seconds of the pill's springs
constexpr float kTabBarIconBox = 22.0f;
constexpr float kTabBarIconSize = 20.0f;
constexpr float kTabBarBadgeSize = 16.0f;

// The pill, at the bar's id.
struct tab_bar_indicator {
    kiv_spring x, width;
    // Stays 0 until the selected tab first has a measured rectangle; the springs hold no usable
    // position before that.
    uint8_t initialised;
};

// A tab's fades, at the tab's id.
struct tab_bar_tab_state {
    float selected, hover;
};

// Draw record of the pill.
struct tab_bar_pill {
    // x is used as it stands, not as an offset from the bar, whereas the pill's y comes from the
    // bar's item.
    float x, width;
    kiv_color color;
};

void pill_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const tab_bar_pill* p = (const tab_bar_pill*)data;
    const kiv_color color = kiv_color_resolve(ctx, p->color);
    // The negated comparisons also reject NaN. The colour is resolved first because the alpha test
    // needs the final colour.
    if (!(p->width > 0.0f) || (color >> 24) == 0 || !(item->h > 2.0f * kTabBarBarPad)) return;
    const float h = item->h - 2.0f * kTabBarBarPad;
    // Half the height rounds the ends fully: a 64-pixel bar leaves 64 - 12 = 52, so the radius is
    // 26.
    const float radius = h * 0.5f;
    const float radii[4] = {radius, radius, radius, radius};
    kiv_draw_rect(ctx, kiv_rect{p->x, item->y + kTabBarBarPad, p->width, h}, radii, color);
}

kiv_color pill_color(kiv_ctx* ctx) {
    // An accent of 0 means none is set; the pill is then a faint wash of the foreground, stronger
    // in a dark theme.
    if (kiv_theme_accent(ctx) != 0) return kiv_palette_get(ctx, KIV_PAL_ACCENT_SUBTLE);
    return kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_FOREGROUND), kiv_theme_dark(ctx) == 1 ? 0.12f : 0.07f);
}

void push_badge(kiv_ctx* ctx, int32_t badge) {
    char text[16];
    // Ten and above collapse to "9+", which keeps the text within two characters for the small
    // circle. The caller passes only values from 1 up.
    if (badge < 10)
        snprintf(text, sizeof text, "%d", (int)badge);
    else
        snprintf(text, sizeof text, "9+");
    const int32_t index = kiv_kit_overlay_above(ctx, 0, -1, 13.0f, -4.0f, kTabBarBadgeSize, kTabBarBadgeSize);
    kiv_kit_box_apply(ctx, index,
                      {.dir = KIV_STACK,
                       .align = KIV_ALIGN_CENTER,
                       .justify = KIV_JUSTIFY_CENTER,
                       .width = kiv_fixed(kTabBarBadgeSize),
                       .height = kiv_fixed(kTabBarBadgeSize),
                       .fill = kiv_palette_get(ctx, KIV_PAL_DANGER),
                       .border = 1.5f,
                       .border_color = kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED),
                       .radius = kTabBarBadgeSize * 0.5f});
    // The overlay is made the parent so that the digits land inside it; the pop hands the icon box
    // back to push_tab_content.
    kiv_item_parent_push(ctx, index);
    kiv_kit_text(ctx, text, {.font = KIV_FONT_MEDIUM, .size = kiv_text_scaled(ctx, 10.0f), .color = 0xFFFFFFFFu, .line_height = 1.0f});
    kiv_item_parent_pop(ctx);
}

// The tab's content: the icon box (with its badge) and the label when it shows.
void push_tab_content(kiv_ctx* ctx, const kiv_tab_bar_tab& tab, bool selected, float selected_fade, kiv_color color,
                      bool label) {
    const int32_t box = kiv_kit_box_open(ctx, 0,
                                         {.dir = KIV_STACK,
                                          .align = KIV_ALIGN_CENTER,
                                          .justify = KIV_JUSTIFY_CENTER,
                                          .width = kiv_fixed(kTabBarIconBox),
                                          .height = kiv_fixed(kTabBarIconBox)});
    // Grows with the fade, not with the selected flag: a fade of 0.5 gives 1.03, a full one 1.06.
    kiv_item_at(ctx, box)->scale = 1.0f + 0.06f * selected_fade;
    kiv_kit_text(ctx, tab.icon ? tab.icon : kTabBarDefaultGlyph,
                 {.font = KIV_FONT_ICON, .size = kTabBarIconSize, .color = color, .line_height = 1.0f, .align_self = KIV_ALIGN_CENTER});
    if (tab.badge >= 1) push_badge(ctx, tab.badge);
    // Closes the icon box, so the label becomes its sibling below it in the tab's column. The
    // badge has to be pushed before this.
    kiv_item_parent_pop(ctx);
    if (label)
        kiv_kit_text(ctx, tab.label,
                     {.font = selected ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR,
                      .size = kiv_text_scaled(ctx, 11.0f),
                      .color = color,
                      .line_height = 1.2f});
}

} // namespace

extern "C" {

// Returns 1 when a click, key activation or arrow changed the selection in this call. With a null
// selected, each call starts from tab 0 and the new choice is not stored.
int kiv_tab_bar(kiv_ctx* ctx, const char* label, const kiv_tab_bar_tab* tabs, int32_t count, int32_t* selected,
                const kiv_tab_bar_options* options) {
    const kiv_tab_bar_options o = kiv_kit_options(options);
    if (!tabs) count = 0;
    int32_t sel = selected ? *selected : 0;
    const uint32_t id = kiv_id_hash(ctx, label);
    const bool dark = kiv_theme_dark(ctx) == 1;
    const kiv_metrics& m = kiv_kit_metrics(ctx);

    // A width in KIV_SIZE_FIT mode is replaced by growing; other modes are kept. The light theme's
    // border is black at alpha 18 of 255, about 7 percent.
    const int32_t bar = kiv_kit_box(ctx, id,
                                    {.dir = KIV_ROW,
                                     .gap = 4.0f,
                                     .pad = kiv_pad_all(kTabBarBarPad),
                                     .width = o.width.mode == KIV_SIZE_FIT ? kiv_grow : o.width,
                                     .height = kiv_fixed(kTabBarBarHeight),
                                     .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED),
                                     .border = 1.0f,
                                     .border_color = dark ? kiv_palette_get(ctx, KIV_PAL_BORDER) : (kiv_color)(18u << 24),
                                     .radius = m.radius_surface});
    kiv_item* bar_item = kiv_item_at(ctx, bar);
    bar_item->elevation = KIV_ELEVATION_RAISED;
    bar_item->elevation_strength = 1.0f;
    tab_bar_pill* pill = kiv_frame_record<tab_bar_pill>(ctx);
    pill->color = pill_color(ctx);
    kiv_item_attach_draw(ctx, bar, pill_draw, pill, false);
    kiv_item_parent_push(ctx, bar);
    kiv_id_push(ctx, label);

    bool changed = false;
    uint32_t arrow_from = 0, arrow_to = 0;
    int32_t arrow_target = -1;
    // Tab ids come from the bar's id and the index, so fades belong to a position: inserting a tab
    // in front shifts them to other tabs.
    const uint32_t basis = id ^ kiv_salt_tab_bar_tab_basis ^ kiv_fnv_basis;
    for (int32_t i = 0; i < count; i++) {
        const uint32_t tab_id = kiv_id_hash_int(basis, i);
        kiv_interaction in;
        kiv_input_interact(&in, ctx, tab_id);
        // Activating the selected tab again reports no change. The new value applies at once, so
        // this tab and those after it are built against it.
        if ((in.clicked || in.key_activated) && i != sel) {
            sel = i;
            changed = true;
        }
        if (in.focus_on_top) {
            // The key is taken before the range test, so it is consumed even at the last tab,
            // where the selection stays put instead of wrapping.
            const bool right = kiv_kit_key_take(ctx, KIV_KEY_RIGHT) > 0 && i + 1 < count;
            const bool left = kiv_kit_key_take(ctx, KIV_KEY_LEFT) > 0 && i > 0;
            if (left || right) {
                // Only recorded here, because a tab to the left has already been built in this
                // pass. Left wins if both keys were pressed.
                arrow_target = left ? i - 1 : i + 1;
                arrow_from = tab_id;
                arrow_to = kiv_id_hash_int(basis, arrow_target);
            }
        }
        tab_bar_tab_state* st = kiv_kit_state_of<tab_bar_tab_state>(ctx, tab_id);
        const float sel_fade = kiv_anim_smooth(ctx, &st->selected, i == sel ? 1.0f : 0.0f, kiv_smooth_hover);
        const float hover = kiv_anim_smooth(ctx, &st->hover, in.hovered ? 1.0f : 0.0f, kiv_smooth_hover);

        const int32_t index = kiv_kit_box_open(ctx, tab_id,
                                               {.dir = KIV_COLUMN,
                                                .align = KIV_ALIGN_CENTER,
                                                .justify = KIV_JUSTIFY_CENTER,
                                                .gap = 3.0f,
                                                .width = kiv_grow,
                                                .height = kiv_grow,
                                                .radius = kiv_non_negative(m.radius_surface - 6.0f),
                                                .flags = KIV_ITEM_HIT | kiv_item_clickable});
        kiv_kit_cursor(ctx, tab_id, false, in.hovered, KIV_CURSOR_HAND);
        // Hover shifts the muted ink towards the secondary one, then the selection fade covers the
        // result, so hovering has no visible effect on a fully selected tab.
        const kiv_color ink = kiv_color_mix(kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                                                          kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), hover),
                                            kiv_kit_accent_or_foreground(ctx), sel_fade);
        const kiv_tab_bar_tab& tab = tabs[i];
        push_tab_content(ctx, tab, i == sel, sel_fade, ink, tab.label && (!o.labels_on_selected_only || i == sel));
        kiv_item_parent_pop(ctx);
        if (in.focus_visible) kiv_item_focus_ring(ctx, index, 1.0f);

        // A tab without a rectangle yet has no width, so the pill waits until one has been
        // measured.
        const kiv_rect r = kiv_state_rect(ctx, tab_id);
        if (i == sel && r.w > 0.0f) {
            tab_bar_indicator* ind = kiv_kit_state_of<tab_bar_indicator>(ctx, id);
            // The first time, both springs start on the target, so the pill appears in place
            // instead of sliding in from zero.
            if (!ind->initialised) {
                ind->x = kiv_spring{r.x, 0.0f};
                ind->width = kiv_spring{r.w, 0.0f};
                ind->initialised = 1;
            }
            pill->x = kiv_anim_spring(ctx, &ind->x, r.x, kTabBarPillPeriod, 0.0f);
            pill->width = kiv_anim_spring(ctx, &ind->width, r.w, kTabBarPillPeriod, 0.0f);
        }
    }

    // The tab that took the key must still hold the focus after the whole pass. An arrow move
    // overrides a click from the same frame, and a change already noted stays reported.
    if (arrow_target >= 0 && kiv_kit_has_focus(ctx, arrow_from)) {
        changed = changed || arrow_target != sel;
        sel = arrow_target;
        // The tabs and pill of this frame were built with the old selection; another frame is
        // needed to show the move.
        kiv_ctx_request_frame(ctx);
        kiv_kit_focus_take_visible(ctx, arrow_to);
    }
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
    if (selected) *selected = sel;
    // Makes the bar the last item again for code that asks for it after this call.
    kiv_kit_set_last(ctx, id, bar);
    return changed ? 1 : 0;
}

} // extern "C"
