// The inline edit: text that reads as a label (a document title, a layer name) until it
// is clicked, then a borderless field in the same font editing the caller's buffer in
// place. Enter or leaving the field commits; Esc puts back the text it began with.
#include "widgets/kit.h"

#include <math.h>
#include <string.h>

namespace {

constexpr char kInlinePencil[] = KIV_ICON_PENCIL;
constexpr char kInlinePlaceholder[] = "Untitled";
constexpr float kInlinePadX = 6.0f, kInlinePadY = 2.0f;
constexpr float kInlineGap = 8.0f;
constexpr float kInlineShift = -7.0f;  // px: the text lines up with its neighbours despite the padding
constexpr float kInlineMinRadius = 6.0f, kInlineRadiusInset = 6.0f;
constexpr float kInlineMinEditWidth = 80.0f;
constexpr float kInlineEditSlack = 24.0f; // px beyond the text, so the caret has room
constexpr float kInlinePencilShare = 0.62f, kInlinePencilMin = 12.0f;

void kiv_inline_edit_state_free(kiv_ctx* ctx, void* block) {
    kiv_inline_edit_state* st = (kiv_inline_edit_state*)block;
    kiv_mem_free(ctx, st->saved);
    st->saved = nullptr;
    st->saved_capacity = 0;
}

// Keeps the whole text as editing begins, in a copy as large as the caller's buffer.
void inline_save(kiv_ctx* ctx, kiv_inline_edit_state* st, const char* text, int32_t capacity) {
    if (st->saved_capacity != capacity) {
        kiv_mem_free(ctx, st->saved);
        st->saved = (char*)kiv_mem_alloc(ctx, (size_t)capacity);
        st->saved_capacity = capacity;
    }
    const int32_t n = (int32_t)strnlen(text, (size_t)capacity - 1);
    memcpy(st->saved, text, (size_t)n);
    st->saved[n] = 0;
}

// Whether the text differs from the one editing began with.
bool inline_changed(const kiv_inline_edit_state* st, const char* text) {
    return !st->saved || strcmp(st->saved, text) != 0;
}

// Puts the saved text back, within the buffer and on a character boundary.
void inline_restore(const kiv_inline_edit_state* st, char* text, int32_t capacity) {
    if (!st->saved) return;
    const int32_t n = kiv_utf8_clamp(st->saved, kiv_kit_text_length(st->saved), capacity - 1);
    memcpy(text, st->saved, (size_t)n);
    text[n] = 0;
}

struct InlineLook {
    int32_t font;
    float size;
    float line; // line height in pixels
};

// The box both forms share: padded, nudged left, rounded; the caller's width or its own.
int32_t inline_box(kiv_ctx* ctx, uint32_t id, const kiv_inline_edit_options& o, kiv_color fill, kiv_color border,
                   uint32_t flags) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const int32_t index = kiv_kit_box_open(ctx, id,
                                           {.dir = KIV_ROW,
                                            .align = KIV_ALIGN_CENTER,
                                            .align_self = o.width.mode != KIV_SIZE_FIT ? KIV_ALIGN_DEFAULT : KIV_ALIGN_NATURAL,
                                            .gap = kInlineGap,
                                            .pad = kiv_pad_xy(kInlinePadX, kInlinePadY),
                                            .width = o.width,
                                            .fill = fill,
                                            .border = 1.0f,
                                            .border_color = border,
                                            .radius = fmaxf(kInlineMinRadius, m.radius_panel - kInlineRadiusInset),
                                            .flags = flags});
    kiv_item_at(ctx, index)->offset_x = kInlineShift;
    return index;
}

// The label form: the text (or the placeholder), the pencil fading in on hover.
int32_t inline_label(kiv_ctx* ctx, uint32_t id, const char* text, const kiv_inline_edit_options& o,
                     const InlineLook& look, float hover) {
    const kiv_color hover_fill = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_HOVER), hover);
    const int32_t index = inline_box(ctx, id, o, hover_fill, 0, KIV_ITEM_HIT | kiv_item_clickable);
    const bool empty = text[0] == 0;
    const int32_t t = kiv_kit_text(ctx, empty ? (o.placeholder ? o.placeholder : kInlinePlaceholder) : text,
                                   {.font = look.font,
                                    .size = look.size,
                                    .color = kiv_palette_get(ctx, empty ? KIV_PAL_TEXT_MUTED : KIV_PAL_FOREGROUND),
                                    .line_height = look.line / look.size});
    if (o.width.mode != KIV_SIZE_FIT) kiv_item_at(ctx, t)->width = kiv_grow;
    kiv_icon_glyph(ctx, kInlinePencil, fmaxf(kInlinePencilMin, kInlinePencilShare * look.size),
                   kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED));
    kiv_item_at(ctx, kiv_kit_item_count(ctx) - 1)->opacity = fmaxf(0.001f, hover);
    kiv_item_parent_pop(ctx);
    return index;
}

// The editing form: the bare field over the caller's buffer, in the label's font.
// Answers the field's result bits, the box's index in *box.
int32_t inline_field(kiv_ctx* ctx, uint32_t id, char* text, int32_t capacity, const kiv_inline_edit_options& o,
                     const InlineLook& look, int32_t* box) {
    const kiv_color accent = kiv_palette_get(ctx, kiv_theme_accent(ctx) == 0 ? KIV_PAL_TEXT_SECONDARY : KIV_PAL_ACCENT);
    *box = inline_box(ctx, id, o, kiv_palette_get(ctx, KIV_PAL_SURFACE), accent, 0);
    kiv_kit_field_font_once(ctx, look.font, look.size);
    kiv_input_options field;
    memset(&field, 0, sizeof field);
    field.placeholder = o.placeholder ? o.placeholder : kInlinePlaceholder;
    const int32_t r = kiv_text_field(ctx, id ^ kiv_salt_inline_edit_field, text, capacity, &field, 0, 1, nullptr);
    kiv_item* it = kiv_item_at(ctx, kiv_kit_last_index(ctx));
    it->height = kiv_fixed(look.line);
    if (o.width.mode == KIV_SIZE_FIT) {
        const float w = kiv_widget_text_width(ctx, look.font, look.size, text, kiv_kit_text_length(text), 0);
        it->width = kiv_fixed(fmaxf(kInlineMinEditWidth, w + kInlineEditSlack));
        it->min_width = 0.0f;
    }
    kiv_item_parent_pop(ctx);
    return r;
}

} // namespace

extern "C" {

int kiv_inline_edit(kiv_ctx* ctx, const char* label, char* text, int32_t capacity,
                    const kiv_inline_edit_options* options) {
    if (!text || capacity <= 0) return 0;
    const kiv_inline_edit_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    const uint32_t edit_id = id ^ kiv_salt_inline_edit_field;
    kiv_inline_edit_state* st = kiv_kit_state_owned<kiv_inline_edit_state>(ctx, id, kiv_inline_edit_state_free);

    InlineLook look;
    look.font = o.font != 0 ? o.font : KIV_FONT_MEDIUM;
    look.size = kiv_text_scaled(ctx, o.size > 0.0f ? o.size : kiv_kit_metrics(ctx).text_body);
    look.line = (look.size > 18.0f ? 1.3f : 1.5f) * look.size;

    int result = 0;
    int32_t index = 0;
    if (!st->editing) {
        kiv_interaction in;
        const bool disabled = kiv_kit_interact(&in, ctx, id, false, KIV_INTERACT_FOCUSABLE | KIV_INTERACT_NO_KEYS);
        kiv_kit_fade(ctx, &st->hover, in.hovered);
        const bool enter = in.focused && in.focus_visible && kiv_input_key_pressed(ctx, KIV_KEY_ENTER);
        const bool start = !disabled && (in.clicked || enter);
        kiv_kit_cursor(ctx, id, disabled, in.hovered, KIV_CURSOR_IBEAM);
        index = inline_label(ctx, id, text, o, look, st->hover);
        if (in.focus_visible) kiv_item_focus_ring(ctx, index, 1.0f);
        if (start) {
            if (enter) kiv_kit_key_take(ctx, KIV_KEY_ENTER);
            st->editing = 1;
            inline_save(ctx, st, text, capacity);
            kiv_kit_focus_take_hidden(ctx, edit_id);
            kiv_kit_select_all_request(ctx, edit_id);
        }
    } else {
        const bool cancelled = kiv_kit_has_focus(ctx, edit_id) && kiv_input_key_pressed(ctx, KIV_KEY_ESCAPE);
        if (cancelled) {
            inline_restore(st, text, capacity);
            st->editing = 0;
            kiv_kit_key_take(ctx, KIV_KEY_ESCAPE);
            kiv_kit_focus_take(ctx, id);
        }
        const int32_t r = inline_field(ctx, id, text, capacity, o, look, &index);
        if (!cancelled) {
            const bool submitted = (r & KIV_FIELD_SUBMITTED) != 0;
            if (submitted || !kiv_kit_has_focus(ctx, edit_id)) {
                st->editing = 0;
                result = inline_changed(st, text);
                if (submitted) kiv_kit_focus_take(ctx, id);
            }
        }
    }
    kiv_kit_set_last(ctx, id, index);
    return result;
}

} // extern "C"
