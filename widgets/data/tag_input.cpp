// The tag input: short text tags kept in the caller's buffer as a comma-separated
// list, shown as removable chips followed by a bare field where new tags are typed.
// The tags live only in the caller's buffer, read afresh every frame; the state keeps
// the typed text and the box's hover fade.
#include "internal.h"

#include <string.h>

namespace {

constexpr int32_t kTagShown = 64;           // tags split into the caller's arrays, chips shown
constexpr float kTagFieldMinWidth = 60.0f;  // px
constexpr float kTagChipHeight = 24.0f;     // px
constexpr float kTagRemoveSize = 18.0f;     // px of a chip's remove button
constexpr const char* kTagRemoveGlyph = KIV_ICON_X;
constexpr const char* kTagPlaceholder = "Add a tag";

bool tag_separator(char c) { return c == ',' || c == ' '; }

// The tag at or after byte *at: its start and length, *at moved past its comma; false
// when no tag is left.
bool tag_scan(const char* buffer, int32_t* at, int32_t* start, int32_t* length) {
    int32_t i = *at;
    while (tag_separator(buffer[i])) i++;
    if (!buffer[i]) {
        *at = i;
        return false;
    }
    const int32_t first = i;
    while (buffer[i] && buffer[i] != ',') i++;
    int32_t end = i;
    while (end > first && buffer[end - 1] == ' ') end--;
    *start = first;
    *length = end - first;
    *at = buffer[i] ? i + 1 : i;
    return true;
}

// Appends one piece of typed text (not NUL-terminated) as a tag.
bool tag_append_piece(char* buffer, int32_t capacity, const char* piece, int32_t length) {
    char text[sizeof(kiv_tag_input_state::text)];
    const int32_t n = length < (int32_t)sizeof text - 1 ? length : (int32_t)sizeof text - 1;
    memcpy(text, piece, (size_t)n);
    text[n] = 0;
    return kiv_tag_append(buffer, capacity, text);
}

struct tag_chips {
    const char* buffer;
    int32_t starts[kTagShown], lengths[kTagShown];
    int32_t total; // every tag in the buffer
    int32_t shown; // chips: at most kTagShown
};

void tag_chips_split(tag_chips* t, const char* buffer) {
    t->buffer = buffer;
    t->total = buffer ? kiv_tag_split(buffer, t->starts, t->lengths) : 0;
    t->shown = t->total < kTagShown ? t->total : kTagShown;
}

// The chips, each with its remove button; the index of the chip whose button was
// clicked (the last one this frame), -1 for none.
int32_t tag_push_chips(kiv_ctx* ctx, const char* label, const tag_chips& t) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const kiv_color text_color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    int32_t removed = -1;
    kiv_id_push(ctx, label);
    for (int32_t i = 0; i < t.shown; i++) {
        kiv_kit_box_open(ctx, 0,
                         {.dir = KIV_ROW,
                          .align = KIV_ALIGN_CENTER,
                          .align_self = KIV_ALIGN_CENTER,
                          .gap = 2.0f,
                          .pad = {.right = 3.0f, .left = 9.0f},
                          .height = kiv_fixed(kTagChipHeight),
                          .fill = kiv_palette_get(ctx, KIV_PAL_PRESSED),
                          .radius = kTagChipHeight * 0.5f});
        kiv_kit_text(ctx, t.buffer + t.starts[i],
                     {.font = KIV_FONT_MEDIUM, .size = kiv_text_scaled(ctx, m.text_sm), .color = text_color, .line_height = 1.2f},
                     t.lengths[i]);
        kiv_id_push_int(ctx, i);
        kiv_button_options b{};
        b.variant = KIV_BUTTON_DEFAULT;
        b.size = KIV_SIZE_SM;
        if (kiv_button_with_id(ctx, kiv_id_hash(ctx, kTagRemoveGlyph), nullptr, kTagRemoveGlyph, &b)) removed = i;
        if (kiv_item* button = kiv_item_at(ctx, kiv_kit_last_index(ctx))) {
            button->width = kiv_fixed(kTagRemoveSize);
            button->height = kiv_fixed(kTagRemoveSize);
        }
        kiv_id_pop(ctx);
        kiv_item_parent_pop(ctx);
    }
    kiv_id_pop(ctx);
    return removed;
}

// Turns the pieces of the field's text before its last comma into tags, up to the
// limit; what follows the last comma stays typed, without its leading spaces. Whether a tag was appended; *full
// when the limit is reached (the field is then cleared).
bool tag_take_pieces(char* buffer, int32_t capacity, int32_t max_tags, int32_t* count, char* text, bool* full) {
    const char* last_comma = strrchr(text, ',');
    bool appended = false;
    for (const char* piece = text; piece <= last_comma;) {
        const char* comma = strchr(piece, ',');
        if ((max_tags <= 0 || *count < max_tags) && tag_append_piece(buffer, capacity, piece, (int32_t)(comma - piece))) {
            (*count)++;
            appended = true;
        }
        piece = comma + 1;
    }
    *full = max_tags > 0 && *count >= max_tags;
    if (*full) {
        text[0] = 0;
        return appended;
    }
    // The spaces after the comma would be dropped from the tag anyway.
    const char* rest = last_comma + 1;
    while (*rest == ' ') rest++;
    memmove(text, rest, strlen(rest) + 1);
    return appended;
}

} // namespace

int32_t kiv_tag_split(const char* buffer, int32_t* starts, int32_t* lengths) {
    if (!buffer) return 0;
    int32_t count = 0, at = 0, start = 0, length = 0;
    while (tag_scan(buffer, &at, &start, &length)) {
        if (count < kTagShown) {
            if (starts) starts[count] = start;
            if (lengths) lengths[count] = length;
        }
        if (count < INT32_MAX) count++;
    }
    return count;
}

bool kiv_tag_append(char* buffer, int32_t capacity, const char* text) {
    if (!buffer || capacity < 1 || !text) return false;
    while (*text == ' ') text++;
    size_t length = strlen(text);
    while (length > 0 && text[length - 1] == ' ') length--;
    if (length == 0) return false;
    // A buffer without a NUL inside its capacity counts as full.
    const void* nul = memchr(buffer, 0, (size_t)capacity);
    const size_t used = nul ? (size_t)((const char*)nul - buffer) : (size_t)capacity;
    if ((uint64_t)length + used + 3 >= (uint64_t)capacity) return false;
    char* end = buffer + used;
    if (used > 0) {
        memcpy(end, ", ", 2);
        end += 2;
    }
    memcpy(end, text, length);
    end[length] = 0;
    return true;
}

void kiv_tag_remove(char* buffer, int32_t index) {
    if (!buffer || index < 0) return;
    // Found by scanning, not through the split's first 64 entries, so every tag can go.
    int32_t at = 0, start = 0, length = 0, previous_end = 0;
    for (int32_t k = 0; k < index; k++) {
        if (!tag_scan(buffer, &at, &start, &length)) return;
        previous_end = start + length;
    }
    int32_t own_start = 0, own_length = 0;
    if (!tag_scan(buffer, &at, &own_start, &own_length)) return;
    int32_t next_start = 0;
    if (tag_scan(buffer, &at, &next_start, &length)) {
        memmove(buffer + own_start, buffer + next_start, strlen(buffer + next_start) + 1);
    } else {
        buffer[previous_end] = 0;
    }
}

bool kiv_tag_input(kiv_ctx* ctx, const char* label, char* buffer, int32_t capacity,
                   const kiv_tag_input_options* options) {
    const kiv_tag_input_options o = kiv_kit_options(options);
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const uint32_t id = kiv_id_hash(ctx, label);
    const uint32_t field_id = id ^ kiv_salt_tag_input_field;
    kiv_tag_input_state* st = kiv_kit_state_of<kiv_tag_input_state>(ctx, id);
    st->text[sizeof st->text - 1] = 0;

    // A missing buffer (a document's first frame) shows no tags and is never written.
    if (!buffer || capacity < 1) {
        buffer = nullptr;
        capacity = 0;
    } else if (!memchr(buffer, 0, (size_t)capacity)) {
        buffer[capacity - 1] = 0;
    }
    tag_chips t;
    tag_chips_split(&t, buffer);
    bool changed = false;

    const bool field_focused = kiv_kit_has_focus(ctx, field_id);
    if (field_focused && kiv_input_key_pressed(ctx, KIV_KEY_BACKSPACE) && st->text[0] == 0 && t.total > 0) {
        kiv_tag_remove(buffer, t.shown - 1);
        tag_chips_split(&t, buffer);
        changed = true;
    }

    kiv_interaction in;
    kiv_input_interact_nofocus(&in, ctx, id);
    if (in.clicked) kiv_kit_focus_take(ctx, field_id);
    const float fade = kiv_kit_hover_fade(ctx, &st->hover, in.hovered != 0, kiv_smooth_hover, kiv_smooth_hover);

    const bool labelled = o.label != nullptr;
    const kiv_size_spec width = o.width.mode != KIV_SIZE_FIT ? o.width : kiv_grow;
    if (labelled) {
        kiv_kit_box_open(ctx, 0, {.gap = 6.0f, .width = width});
        const int32_t shown = kiv_label_display_len(o.label);
        if (shown > 0)
            kiv_kit_text(ctx, o.label,
                         {.font = KIV_FONT_MEDIUM,
                          .size = kiv_text_scaled(ctx, m.text_body),
                          .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                          .line_height = 1.35f},
                         shown);
    }

    kiv_color border = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG), kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                                     0.5f * kiv_clamp01(fade));
    if (field_focused)
        border = kiv_palette_get(ctx, kiv_theme_accent(ctx) != 0 ? KIV_PAL_ACCENT : KIV_PAL_TEXT_SECONDARY);
    const int32_t box = kiv_kit_box_open(ctx, id,
                                         {.dir = KIV_ROW,
                                          .align = KIV_ALIGN_CENTER,
                                          .gap = 6.0f,
                                          .pad = {.right = 12.0f, .left = 6.0f},
                                          .width = labelled ? kiv_grow : width,
                                          .min_height = m.control_md,
                                          .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                          .border = 1.0f,
                                          .border_color = border,
                                          .radius = kiv_fmin(m.radius_control, m.control_md * 0.5f),
                                          .flags = KIV_ITEM_WRAP | KIV_ITEM_HIT | kiv_item_clickable});
    kiv_kit_cursor(ctx, id, false, in.hovered != 0, KIV_CURSOR_IBEAM);

    int32_t removed = -1;
    if (t.shown > 0) removed = tag_push_chips(ctx, label, t);
    else kiv_kit_box(ctx, 0, {.width = kiv_fixed(6.0f)});

    kiv_input_options field{};
    field.placeholder = t.shown == 0 ? (o.placeholder ? o.placeholder : kTagPlaceholder) : nullptr;
    field.read_only = o.max_tags > 0 && t.total >= o.max_tags;
    const int32_t result = kiv_text_field(ctx, field_id, st->text, (int32_t)sizeof st->text, &field, 0, 1, nullptr);
    if (kiv_item* f = kiv_item_at(ctx, kiv_kit_last_index(ctx))) f->min_width = kTagFieldMinWidth;
    kiv_item_parent_pop(ctx);
    if (labelled) kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, id, box);

    if (removed >= 0 && buffer) {
        kiv_tag_remove(buffer, removed);
        tag_chips_split(&t, buffer);
        changed = true;
    }
    if ((result & KIV_FIELD_CHANGED) && strchr(st->text, ',')) {
        int32_t count = t.total;
        bool full = false;
        changed |= tag_take_pieces(buffer, capacity, o.max_tags, &count, st->text, &full);
        if (full) return changed;
        t.total = count;
    }
    if ((result & KIV_FIELD_SUBMITTED) && st->text[0] && (o.max_tags <= 0 || t.total < o.max_tags)) {
        changed |= kiv_tag_append(buffer, capacity, st->text);
        st->text[0] = 0;
    }
    return changed;
}
