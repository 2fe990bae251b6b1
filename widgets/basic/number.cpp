// The number field: a text field over the caller's value, with decrease and increase
// buttons inside its box. The text stays as the user types it while the field has the
// focus, and the value follows every parse of it; the text is made again from the
// value when editing ends or when the value changes by other means.
#include "widgets/kit.h"

#include <math.h>
#include <stdio.h>

namespace {

constexpr const char* kDecreaseGlyph = KIV_ICON_MINUS;
constexpr const char* kIncreaseGlyph = KIV_ICON_PLUS;
constexpr int32_t kTextCapacity = (int32_t)sizeof(((kiv_number_text*)nullptr)->text);
constexpr float kNaturalWidth = 160.0f; // logical px
constexpr float kButtonSide = 26.0f;    // logical px
constexpr int32_t kMaxDecimals = 127;   // the formatter's precision limit

// The value as "%.*f" with `decimals`, cut to the text block. A negative precision
// means none, as in C: six digits.
void format_value(kiv_ctx* ctx, double value, int32_t decimals, char* out) {
    const char* format = decimals < 0 ? "%f" : kiv_arena_printf(ctx, "%%.%df", decimals > kMaxDecimals ? kMaxDecimals : decimals);
    const char* text = kiv_kit_format_number(ctx, format, value);
    snprintf(out, (size_t)kTextCapacity, "%s", text ? text : "");
}

// The whole text as one finite number, read as strtod reads it in the "C" locale (the
// formatter writes a point under every locale, so the reader must take one back).
bool parse_value(const char* text, double* out) {
    double v = 0.0;
    if (!kiv_kit_read_number(text, &v) || !isfinite(v)) return false;
    *out = v;
    return true;
}

// An icon button of the field's box; true when clicked.
bool step_button(kiv_ctx* ctx, const char* glyph, const char* tooltip, bool disabled) {
    kiv_button_options b;
    memset(&b, 0, sizeof b);
    b.size = KIV_SIZE_SM;
    b.tooltip = tooltip;
    b.disabled = disabled;
    const int clicked = kiv_icon_button(ctx, glyph, &b);
    kiv_item* it = kiv_item_at(ctx, kiv_kit_last_index(ctx));
    if (it) {
        it->width = kiv_fixed(kButtonSide);
        it->height = kiv_fixed(kButtonSide);
    }
    return clicked != 0;
}

} // namespace

extern "C" {

int kiv_number(kiv_ctx* ctx, const char* label, double* value, double min, double max,
               const kiv_number_options* options) {
    if (!value) return 0;
    kiv_number_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_number_text* nt = kiv_kit_state_of<kiv_number_text>(ctx, id ^ kiv_salt_number_field_text);
    const double step = o.step > 0.0 ? o.step : 1.0;
    const double entry = *value;
    const bool inert = o.disabled || kiv_is_disabled(ctx);

    if (!nt->initialised || (!kiv_kit_has_focus(ctx, id) && !(*value == nt->last_value))) {
        format_value(ctx, *value, o.decimals, nt->text);
        nt->last_value = *value;
        nt->initialised = 1;
    }

    const bool column = o.label != nullptr;
    if (column) {
        const int32_t c = kiv_item_push_anon(ctx);
        kiv_item* it = kiv_item_at(ctx, c);
        it->dir = KIV_COLUMN;
        it->gap = 6.0f;
        if (o.width.mode != KIV_SIZE_FIT)
            it->width = o.width;
        else
            kiv_item_set_width(it, kiv_size_spec{KIV_SIZE_FIT, 0.0f}, kNaturalWidth);
        it->align_self = KIV_ALIGN_NATURAL;
        kiv_item_parent_push(ctx, c);
        const int32_t shown = kiv_label_display_len(o.label);
        if (shown > 0) {
            const int32_t t = kiv_item_text_medium(ctx, o.label, shown, kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body),
                                                   kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 0);
            kiv_item_at(ctx, t)->line_height = 1.35f;
        }
    }

    const int32_t row = kiv_item_push_anon(ctx);
    {
        kiv_item* it = kiv_item_at(ctx, row);
        it->dir = KIV_ROW;
        it->gap = 0.0f;
        if (column)
            it->width = kiv_grow;
        else if (o.width.mode != KIV_SIZE_FIT)
            it->width = o.width;
        else
            kiv_item_set_width(it, kiv_size_spec{KIV_SIZE_FIT, 0.0f}, kNaturalWidth);
    }
    kiv_item_parent_push(ctx, row);

    kiv_input_options field;
    memset(&field, 0, sizeof field);
    field.disabled = o.disabled;
    const int32_t r = kiv_text_field(ctx, id, nt->text, kTextCapacity, &field, 0, 0, nullptr);
    const int32_t box = kiv_kit_last_index(ctx);

    double parsed = 0.0;
    if ((r & KIV_FIELD_CHANGED) && parse_value(nt->text, &parsed)) *value = parsed;

    if (!inert && kiv_kit_has_focus(ctx, id)) {
        const double amount = (kiv_input_mods(ctx) & KIV_MOD_SHIFT) ? 10.0 * step : step;
        if (kiv_input_key_pressed(ctx, KIV_KEY_UP)) *value += amount;
        if (kiv_input_key_pressed(ctx, KIV_KEY_DOWN)) *value -= amount;
    }

    kiv_item_parent_pop(ctx);
    kiv_item_parent_push(ctx, box);
    kiv_item_at(ctx, box)->pad_right = 4.0f;
    if (o.suffix) {
        const int32_t t = kiv_item_text(ctx, o.suffix, KIV_FONT_REGULAR, kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body),
                                        kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 0);
        kiv_item_at(ctx, t)->line_height = 1.3f;
    }
    kiv_id_push(ctx, label);
    if (step_button(ctx, kDecreaseGlyph, "Decrease", o.disabled || *value <= min)) *value -= step;
    if (step_button(ctx, kIncreaseGlyph, "Increase", o.disabled || *value >= max)) *value += step;
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
    if (column) kiv_item_parent_pop(ctx);

    // fmax and fmin pass over a NaN operand, so a value that is not a number becomes
    // min rather than staying unclamped.
    *value = fmin(fmax(*value, min), max);

    const bool ended = (r & (KIV_FIELD_SUBMITTED | KIV_FIELD_BLURRED)) != 0;
    const bool keep_typed = !ended && ((r & KIV_FIELD_CHANGED) || *value == entry);
    if (!keep_typed) {
        char text[kTextCapacity];
        format_value(ctx, *value, o.decimals, text);
        if (strcmp(text, nt->text) != 0) {
            memcpy(nt->text, text, sizeof text);
            kiv_edit_state* es =
                kiv_kit_state_owned<kiv_edit_state>(ctx, id, kiv_edit_state_release);
            es->caret = es->anchor = (int32_t)strlen(nt->text);
            es->scroll_x = 0.0f;
            kiv_ctx_request_frame(ctx);
        }
    }

    nt->last_value = *value;
    kiv_kit_set_last(ctx, id, box);
    return !(*value == entry);
}

} // extern "C"
