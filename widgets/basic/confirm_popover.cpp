// The confirm popover: a small card with a title, a description, "Cancel" and
// "Confirm", opened like any popover by its label. It keeps nothing of its own: the
// popup entry's open flag and the frame it was opened in say everything it needs.
#include "widgets/kit.h"

namespace {

constexpr float kConfirmWidth = 290.0f;
constexpr float kConfirmPad = 16.0f;
constexpr float kConfirmGap = 6.0f;

void confirm_text(kiv_ctx* ctx, const char* text, int32_t font, float size, int32_t slot, float line_height) {
    kiv_kit_text(ctx, text,
                 {.font = font,
                  .size = kiv_text_scaled(ctx, size),
                  .color = kiv_palette_get(ctx, slot),
                  .line_height = line_height,
                  .wrap = 1});
}

} // namespace

extern "C" {

int kiv_confirm_popover(kiv_ctx* ctx, const char* label, const kiv_confirm_popover_options* options) {
    const kiv_confirm_popover_options o = kiv_kit_options(options);

    const uint32_t id = kiv_id_hash(ctx, label);
    const uint64_t frame = kiv_ctx_frame_number(ctx);
    const kiv_popup* p = kiv_popup_lookup(ctx, id, 0);
    const bool just_opened = p && p->open && p->opened_frame + 1 >= frame;
    const bool opened_now = just_opened && p->opened_frame == frame;

    kiv_popover_options po{};
    po.placement = o.placement;
    po.width = kConfirmWidth;
    po.pad = kConfirmPad;
    po.gap = kConfirmGap;
    if (!kiv_popover_begin(ctx, label, &po)) return 0;
    // The Enter that opened it (on the button that asked) must not confirm it too.
    if (opened_now) kiv_kit_key_take(ctx, KIV_KEY_ENTER);

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    if (o.title) confirm_text(ctx, o.title, KIV_FONT_MEDIUM, m.text_body, KIV_PAL_FOREGROUND, 1.4f);
    if (o.description) confirm_text(ctx, o.description, KIV_FONT_REGULAR, m.text_sm, KIV_PAL_TEXT_SECONDARY, 1.45f);

    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW, .justify = KIV_JUSTIFY_END, .gap = 8.0f, .pad = {.top = 8.0f}, .width = kiv_grow});
    kiv_button_options cancel{};
    cancel.variant = KIV_BUTTON_DEFAULT;
    cancel.size = KIV_SIZE_SM;
    if (kiv_button(ctx, o.cancel_label ? o.cancel_label : "Cancel", &cancel)) kiv_popup_set_open(ctx, id, 0);
    kiv_button_options confirm{};
    confirm.variant = o.danger ? KIV_BUTTON_DANGER : KIV_BUTTON_PRIMARY;
    confirm.size = KIV_SIZE_SM;
    const bool confirmed = kiv_button(ctx, o.confirm_label ? o.confirm_label : "Confirm", &confirm);
    // Given after the button read its keys, so a Space that opened the popover in
    // this frame does not press it.
    if (just_opened) kiv_kit_focus_take(ctx, kiv_last_item_id(ctx));
    kiv_item_parent_pop(ctx);

    // Looked up again: a popup the buttons opened may have taken over the record's slot.
    p = kiv_popup_lookup(ctx, id, 0);
    if (p && p->open && !kiv_kit_text_field_focused(ctx) && kiv_input_key_pressed(ctx, KIV_KEY_ENTER)) {
        kiv_kit_key_take(ctx, KIV_KEY_ENTER);
        kiv_popup_end(ctx);
        kiv_popup_set_open(ctx, id, 0);
        return 1;
    }
    kiv_popup_end(ctx);
    if (!confirmed) return 0;
    kiv_popup_set_open(ctx, id, 0);
    return 1;
}

} // extern "C"
