// The shared shape of the creative tool widgets: a framed column whose header shows
// the tool's label and its current value, over a row the tool fills with its controls;
// and the probe through which a tool learns after layout whether its row runs right
// to left, so the next frame can mirror the arrow keys.
#include "widgets/values/internal.h"

namespace {

constexpr float kFrameGap = 10.0f;   // between the header and the content row
constexpr float kHeaderGap = 12.0f;  // between the label, the spacer and the value
constexpr float kContentGap = 10.0f; // between the tool's controls
constexpr float kContentMinHeight = 32.0f;
// The card's padding: the left side a little wider than the rest.
constexpr kiv_kit_pad kFramePad = {12.0f, 12.0f, 12.0f, 14.0f};
// How far the card's fill goes from the surface toward the muted surface.
constexpr float kFillMixDark = 0.45f;
constexpr float kFillMixLight = 0.75f;

} // namespace

int32_t kiv_tool_frame_begin(kiv_ctx* ctx, uint32_t id, const char* label, const char* value, uint8_t plain) {
    if (!ctx) return -1;
    kiv_kit_box_look look = {.dir = KIV_COLUMN, .align_self = KIV_ALIGN_STRETCH, .gap = kFrameGap, .width = kiv_grow};
    if (!plain) {
        const bool dark = kiv_theme_dark(ctx) != 0;
        look.pad = kFramePad;
        look.fill = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED),
                                  dark ? kFillMixDark : kFillMixLight);
        look.border = 1.0f;
        look.border_color = kiv_palette_get(ctx, dark ? KIV_PAL_BORDER_SUBTLE : KIV_PAL_BORDER);
        look.radius = kiv_kit_metrics(ctx).radius_panel + 2.0f;
    }
    const int32_t outer = kiv_kit_box_open(ctx, id, look);
    const int32_t shown = kiv_label_display_len(label);
    if (shown > 0 || value) {
        const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body);
        kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = kHeaderGap, .width = kiv_grow});
        if (shown > 0) kiv_text_label(ctx, label, KIV_FONT_MEDIUM, size, kiv_palette_get(ctx, KIV_PAL_FOREGROUND));
        kiv_item_spacer_flex(ctx);
        if (value)
            kiv_kit_text(ctx, value,
                         {.font = KIV_FONT_REGULAR,
                          .size = size,
                          .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                          .line_height = 1.3f,
                          .flags = KIV_ITEM_TABULAR});
        kiv_item_parent_pop(ctx);
    }
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = kContentGap,
                      .width = kiv_grow,
                      .min_height = kContentMinHeight});
    return outer;
}

bool kiv_tool_button(kiv_ctx* ctx, uint32_t widget_id, const char* text, const char* tooltip, bool on, bool disabled) {
    kiv_button_options bo{};
    bo.variant = KIV_BUTTON_GHOST;
    bo.size = KIV_SIZE_SM;
    bo.disabled = disabled ? 1 : 0;
    bo.selected = on ? 1 : 0;
    bo.tooltip = tooltip;
    bo.color = on ? KIV_COLOR_TOKEN(KIV_PAL_ACCENT) : 0;
    return kiv_button_with_id(ctx, widget_id ^ kiv_salt_widget_tool_button, text, nullptr, &bo) != 0;
}

int32_t kiv_tool_arrow_target(kiv_ctx* ctx, int32_t i, int32_t n, bool right_to_left) {
    const bool right = kiv_input_key_pressed(ctx, KIV_KEY_RIGHT) != 0;
    const bool left = kiv_input_key_pressed(ctx, KIV_KEY_LEFT) != 0;
    int32_t step = right && !left ? 1 : (left && !right ? -1 : 0);
    if (right_to_left) step = -step;
    return step != 0 && i + step >= 0 && i + step < n ? i + step : -1;
}

void kiv_item_rtl_probe(kiv_ctx*, const kiv_item* item, void* data) {
    if (item && data) *(uint8_t*)data = item->right_to_left ? 1 : 0;
}
