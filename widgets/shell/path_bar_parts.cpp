// The parts a path bar is made of, shared by the path bar and the file browser's
// toolbar: the clickable box of a segment, separator or "more" button, and the switch
// into typing a path.
#include "internal.h"

#include <string.h>

namespace {

// Held boxes tint harder than hovered ones.
constexpr float kPathPartHeldTint = 1.6f;

// Appends `length` bytes to the text at *used, keeping the last byte for the NUL;
// whether all of them fitted. What does not fit is cut at a character boundary.
bool path_part_append(char* out, int32_t* used, const char* text, int32_t length) {
    const int32_t room = KIV_PATH_BAR_TEXT_MAX - 1 - *used;
    const int32_t n = length <= room ? length : kiv_utf8_clamp(text, length, room);
    memcpy(out + *used, text, (size_t)n);
    *used += n;
    out[*used] = '\0';
    return n == length;
}

} // namespace

int32_t kiv_path_bar_segment(kiv_ctx* ctx, uint32_t id, float height, kiv_interaction* out) {
    kiv_interaction in;
    kiv_input_interact(&in, ctx, id);
    if (out) *out = in;
    float* hover = kiv_kit_state_of<float>(ctx, id);
    kiv_kit_fade(ctx, hover, in.hovered != 0);
    const float tint = in.held ? kPathPartHeldTint * *hover : *hover;
    const int32_t index =
        kiv_kit_box_open(ctx, id,
                         {.dir = KIV_ROW,
                          .align = KIV_ALIGN_CENTER,
                          .justify = KIV_JUSTIFY_CENTER,
                          .height = kiv_fixed(height),
                          .fill = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_HOVER), tint),
                          .radius = kiv_fmax(6.0f, kiv_kit_metrics(ctx).radius_control - 4.0f),
                          .flags = KIV_ITEM_HIT | kiv_item_clickable});
    kiv_kit_cursor(ctx, id, false, in.hovered != 0, KIV_CURSOR_HAND);
    return index;
}

void kiv_path_bar_begin_edit(kiv_ctx* ctx, kiv_path_bar_state* state, const char* const* segments, int32_t count,
                             const char* text) {
    if (!state) return;
    int32_t used = 0;
    state->edit_text[0] = '\0';
    if (text) {
        path_part_append(state->edit_text, &used, text, kiv_kit_text_length(text));
    } else if (segments) {
        for (int32_t i = 0; i < count; i++) {
            if (i > 0 && !path_part_append(state->edit_text, &used, "/", 1)) break;
            const char* s = segments[i];
            if (!path_part_append(state->edit_text, &used, s ? s : "", kiv_label_display_len(s))) break;
        }
    }
    state->editing = 1;
    state->focus_pending = 1;
    state->saved_focus = kiv_focus_id(ctx);
}

void kiv_path_bar_set_result(kiv_ctx* ctx, kiv_path_bar_state* state, const char* const* segments, int32_t count,
                             const char* text) {
    kiv_path_bar_begin_edit(ctx, state, segments, count, text);
}
