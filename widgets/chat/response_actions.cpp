// Response actions and the model picker: the two small controls around an assistant's
// answer. The actions are a row of ghost icon buttons that report their clicks as bits
// and keep the caller's rating in step with the thumbs; the picker is a trigger that
// opens the list of models in a menu popup above it.
#include "internal.h"

#include "core/input_internal.h"

#include <math.h>

namespace {

constexpr const char kRegenerateGlyph[] = KIV_ICON_REFRESH;
constexpr const char kGoodGlyph[] = KIV_ICON_THUMBS_UP;
constexpr const char kBadGlyph[] = KIV_ICON_THUMBS_DOWN;
constexpr const char kShareGlyph[] = KIV_ICON_SHARE;
constexpr const char kPickerCheckGlyph[] = KIV_ICON_CHECK;

constexpr float kPickerHeight = 30.0f;    // px
constexpr float kPickerRadiusMax = 15.0f; // px
constexpr float kPickerListWidth = 300.0f;
constexpr float kPickerListPad = 6.0f;
constexpr float kPickerChevron = 13.0f;   // px
constexpr float kPickerGhostHover = 1.4f; // the ghost trigger's hover tint, times its alpha
constexpr float kPickerFramedTint = 0.04f; // the framed trigger toward the foreground when lit
constexpr float kPickerRowFade = 0.1f;    // smoothing factor of a row's highlight

// One ghost icon button of the actions row; `selected` lights it and colours its icon.
bool action_button(kiv_ctx* ctx, const char* glyph, const char* tooltip, bool selected) {
    kiv_button_options b;
    memset(&b, 0, sizeof b);
    b.variant = KIV_BUTTON_GHOST;
    b.size = KIV_SIZE_SM;
    b.tooltip = tooltip;
    b.selected = selected ? 1 : 0;
    if (selected) b.color = kiv_kit_accent_or_foreground(ctx);
    return kiv_icon_button(ctx, glyph, &b) != 0;
}

// The trigger's face: the selected model's icon and name, then the chevron.
void picker_trigger_content(kiv_ctx* ctx, const kiv_model_info* model, bool open) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    if (model && model->icon) kiv_item_icon(ctx, model->icon, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY));
    const char* name = model && model->name ? model->name : "Model";
    kiv_kit_text(ctx, name,
                 {.font = KIV_FONT_MEDIUM,
                  .size = kiv_text_scaled(ctx, m.text_sm),
                  .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                  .line_height = 1.3f});
    kiv_chevron(ctx, open ? kiv_pi : 0.0f, kPickerChevron, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED));
}

// One row of the open list; true when it was chosen (a click, or Enter while lit).
bool picker_row(kiv_ctx* ctx, const kiv_model_info& model, bool selected) {
    uint32_t popup = 0;
    const int32_t place = kiv_popup_scope_next_item(ctx, &popup);
    kiv_menu_nav* nav = place >= 0 ? kiv_menu_nav_get(ctx, popup) : nullptr;
    if (nav) nav->counted++;

    const uint32_t id = kiv_id_hash(ctx, model.name ? model.name : "model");
    kiv_interaction in;
    kiv_input_interact_nofocus(&in, ctx, id);
    const bool lit = kiv_kit_menu_row_lit(ctx, nav, place, in.hovered != 0);
    const float fade = kiv_anim_fade_scaled(ctx, id, lit, kPickerRowFade);

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    kiv_kit_box_open(ctx, id,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .align_self = KIV_ALIGN_STRETCH,
                      .gap = 10.0f,
                      .pad = {8.0f, 10.0f, 8.0f, 10.0f},
                      .width = kiv_grow,
                      .fill = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_HOVER), fade),
                      .radius = fmaxf(6.0f, m.radius_panel - 6.0f),
                      .flags = KIV_ITEM_HIT});
    kiv_kit_cursor(ctx, id, false, in.hovered != 0, KIV_CURSOR_HAND);
    if (model.icon) kiv_item_icon_16(ctx, model.icon, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY));

    kiv_kit_box_open(ctx, 0, {.gap = 1.0f, .width = kiv_grow});
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 6.0f});
    kiv_kit_text(ctx, model.name ? model.name : "",
                 {.font = KIV_FONT_MEDIUM,
                  .size = kiv_text_scaled(ctx, m.text_sm),
                  .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                  .line_height = 1.35f});
    if (model.badge) {
        kiv_badge_options badge;
        memset(&badge, 0, sizeof badge);
        badge.tone = KIV_TONE_ACCENT;
        badge.size = KIV_SIZE_SM;
        kiv_badge(ctx, model.badge, &badge);
    }
    kiv_item_parent_pop(ctx);
    if (model.description) {
        const int32_t text = kiv_kit_text(ctx, model.description,
                                          {.size = kiv_text_scaled(ctx, m.text_xs),
                                           .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                                           .line_height = 1.4f,
                                           .wrap = 1});
        kiv_item_at(ctx, text)->width = kiv_grow;
    }
    kiv_item_parent_pop(ctx);

    if (selected) kiv_item_icon_16(ctx, kPickerCheckGlyph, kiv_palette_get(ctx, KIV_PAL_FOREGROUND));
    kiv_item_parent_pop(ctx);

    if (in.clicked || (lit && kiv_input_key_pressed(ctx, KIV_KEY_ENTER))) {
        kiv_popup_close_all(ctx);
        kiv_kit_key_take(ctx, KIV_KEY_ENTER);
        return true;
    }
    return false;
}

} // namespace

extern "C" {

uint32_t kiv_response_actions(kiv_ctx* ctx, const char* label, const kiv_response_actions_options* options) {
    const kiv_response_actions_options o = kiv_kit_options(options);
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 2.0f});
    kiv_id_push(ctx, label);

    uint32_t bits = 0;
    if (o.copy_text && kiv_copy_button(ctx, "copy", o.copy_text)) bits |= 1u;
    if (!o.no_regenerate && action_button(ctx, kRegenerateGlyph, "Regenerate", false)) bits |= 2u;
    // Both thumbs read the rating as it was when the call began, so one click moves it once.
    const int32_t rating = o.rating ? *o.rating : 0;
    if (action_button(ctx, kGoodGlyph, "Good response", rating > 0)) {
        if (o.rating) *o.rating = rating <= 0 ? 1 : 0;
        bits |= 4u;
    }
    if (action_button(ctx, kBadGlyph, "Bad response", rating < 0)) {
        if (o.rating) *o.rating = rating >= 0 ? -1 : 0;
        bits |= 8u;
    }
    if (!o.no_share && action_button(ctx, kShareGlyph, "Share", false)) bits |= 16u;

    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
    return bits;
}

int kiv_model_picker(kiv_ctx* ctx, const char* label, const kiv_model_info* models, int32_t count,
                     int32_t* selected, const kiv_model_picker_options* options) {
    const kiv_model_picker_options o = kiv_kit_options(options);
    if (!models || count < 0) count = 0;
    const uint32_t id = kiv_id_hash(ctx, label);
    const uint32_t list = id ^ kiv_salt_model_picker_list;
    // Without a free popup slot the list counts as closed: the trigger opens nothing.
    kiv_popup* popup = kiv_popup_get(ctx, (int32_t)list);
    bool open = popup && popup->open;

    int32_t current = selected && *selected >= 0 && *selected < count ? *selected : 0;

    kiv_interaction in;
    kiv_input_interact(&in, ctx, id);
    if (popup && in.clicked) {
        // Enter or Space on the focused trigger only opens; a click toggles.
        const bool keyboard = in.key_activated && in.focus_visible;
        if (!keyboard || !open) kiv_popup_set_open(ctx, list, !open);
        open = popup->open != 0;
    }
    const float fade = kiv_anim_fade(ctx, id, open || in.hovered);

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const kiv_color hover = kiv_palette_get(ctx, KIV_PAL_HOVER);
    const int32_t index = kiv_kit_box_open(
        ctx, id,
        {.dir = KIV_ROW,
         .align = KIV_ALIGN_CENTER,
         .gap = 6.0f,
         .pad = {.right = 8.0f, .left = 10.0f},
         .height = kiv_fixed(kPickerHeight),
         .fill = o.ghost ? kiv_color_scale_alpha(hover, kPickerGhostHover * fade)
                         : kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED),
                                         kiv_palette_get(ctx, KIV_PAL_FOREGROUND), kPickerFramedTint * fade),
         .border = o.ghost ? 0.0f : 1.0f,
         .border_color = o.ghost ? 0u : kiv_palette_get(ctx, KIV_PAL_BORDER),
         .radius = fminf(m.radius_control, kPickerRadiusMax),
         .flags = KIV_ITEM_HIT | kiv_item_clickable});
    kiv_kit_cursor(ctx, id, false, in.hovered != 0, KIV_CURSOR_HAND);
    picker_trigger_content(ctx, count > 0 ? &models[current] : nullptr, open);
    kiv_item_parent_pop(ctx);
    if (in.focused && in.focus_visible) kiv_item_focus_ring(ctx, index, 1.0f);

    bool changed = false;
    // A stored 0 is the default, which opens the list upward.
    const int32_t placement = o.placement != 0 ? o.placement : KIV_PLACE_TOP_START;
    if (popup && kiv_popup_begin(ctx, list, id, placement, kPickerListWidth, kPickerListPad, 0.0f, 1)) {
        for (int32_t i = 0; i < count; i++) {
            kiv_id_push_int(ctx, i);
            if (picker_row(ctx, models[i], i == current)) {
                changed = changed || i != current;
                current = i;
            }
            kiv_id_pop(ctx);
        }
        kiv_popup_end(ctx);
    }
    // After the list, whose rows were built later, so a tooltip names the trigger.
    kiv_kit_set_last(ctx, id, index);

    if (selected) *selected = current;
    return changed ? 1 : 0;
}

} // extern "C"
