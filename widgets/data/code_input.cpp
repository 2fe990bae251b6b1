// The code input: a one-time code or PIN typed into a row of equal boxes, one letter
// or digit a box, filled from the left. The code lives in the caller's buffer; the
// state keeps only whether it was complete, so completion is reported as an edge.
#include "internal.h"

#include <math.h>
#include <string.h>

namespace {

// Each call handles one frame of the field: it measures the code in the caller's buffer, applies
// this frame's typing, Backspace, paste and Escape, then lays out the boxes. Because editing comes
// first, the boxes show the code as it stands after this frame's keys. A copy taken before the
// edits is compared at the end to decide the return value.
constexpr int32_t kCodeMaxBoxes = 12;
constexpr float kCodeBoxMinW = 30.0f, kCodeBoxMaxW = 44.0f, kCodeBoxH = 52.0f; // px
constexpr float kCodeGap = 8.0f;                                                // px between boxes
constexpr float kCodeDashW = 10.0f, kCodeDashH = 2.0f, kCodeDashRoom = 18.0f;   // px; room: the dash and its gap
constexpr float kCodeGlyphSize = 22.0f;                                         // px before the text scale
constexpr float kCodeCaretW = 1.5f, kCodeCaretH = 22.0f;                        // px
constexpr float kCodeCaretWake = 0.53f;   // seconds: the caret's next blink edge
constexpr double kCodeCaretSteady = 0.5;  // seconds lit after the caret moved
constexpr double kCodeCaretPeriod = 1.06; // seconds a blink cycle
constexpr double kCodeCaretOn = 0.6;      // seconds lit in each cycle

// Plain ASCII ranges, so every byte of a multi-byte UTF-8 character is refused and one byte stays
// one box.
bool code_char(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Appends the letters and digits of `text` while the code has room.
void code_take(char* buf, int32_t* len, int32_t n, const char* text, int32_t text_len) {
    // Skipped characters use no room: "12-34" gives 1234.
    for (int32_t i = 0; i < text_len && *len < n; i++)
        if (code_char(text[i])) buf[(*len)++] = text[i];
    // With a full code this writes at index n, so the buffer needs n + 1 bytes.
    buf[*len] = 0;
}

// After the steady time the caret is dark from 0.6 to 1.06 s of each cycle: t = 0.7 is dark, t =
// 1.1 wraps to 0.04 and is lit.
bool code_caret_lit(double t) { return t < kCodeCaretSteady || fmod(t, kCodeCaretPeriod) < kCodeCaretOn; }

void code_push_box(kiv_ctx* ctx, const char* buf, int32_t i, int32_t len, bool active, kiv_color active_color) {
    const bool filled = i < len;
    const kiv_color border =
        active ? active_color : kiv_palette_get(ctx, filled ? KIV_PAL_TEXT_MUTED : KIV_PAL_BORDER_STRONG);
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_STACK,
                      .align = KIV_ALIGN_CENTER,
                      .justify = KIV_JUSTIFY_CENTER,
                      .width = kiv_grow,
                      .height = kiv_fixed(kCodeBoxH),
                      .min_width = kCodeBoxMinW,
                      .max_width = kCodeBoxMaxW,
                      .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                      .border = active ? 1.5f : 1.0f,
                      .border_color = border,
                      .radius = kiv_kit_metrics(ctx).radius_control});
    // A letter wins over the caret, so the last box of a full code is active by its border alone.
    if (filled) {
        kiv_kit_text(ctx, buf + i,
                     {.font = KIV_FONT_DISPLAY,
                      .size = kiv_text_scaled(ctx, kCodeGlyphSize),
                      .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                      .line_height = 1.0f},
                     1);
    } else if (active && code_caret_lit(kiv_kit_caret_time(ctx))) {
        kiv_kit_box(ctx, 0, {.width = kiv_fixed(kCodeCaretW), .height = kiv_fixed(kCodeCaretH), .fill = active_color});
    }
    kiv_item_parent_pop(ctx);
}

} // namespace

// Returns 1 in a frame where the code becomes complete, or is replaced by a different complete
// one, and 0 otherwise.
uint8_t kiv_code_input(kiv_ctx* ctx, const char* label, char* buf, int32_t length) {
    if (!buf || length < 1) return 0;
    const int32_t n = length < kCodeMaxBoxes ? length : kCodeMaxBoxes;
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_code_input_state* st = kiv_kit_state_of<kiv_code_input_state>(ctx, id);
    kiv_interaction in;
    kiv_input_interact_ex(&in, ctx, id, KIV_INTERACT_FOCUSABLE | KIV_INTERACT_NO_KEYS);

    int32_t len = 0;
    while (len < n && buf[len]) len++;
    // Length and bytes are kept from before the edits, for the completion test at the end.
    const int32_t start_len = len;
    char before[kCodeMaxBoxes + 1];
    memcpy(before, buf, (size_t)len);
    buf[len] = 0;

    const bool focused = kiv_kit_has_focus(ctx, id);
    if (focused) {
        kiv_kit_focus_text(ctx, id);
        if (start_len < n) code_take(buf, &len, n, ctx->input.text, ctx->input.text_len);
        if (kiv_input_key_pressed(ctx, KIV_KEY_BACKSPACE) && len > 0) buf[--len] = 0;
        if (kiv_input_chord_pressed(ctx, KIV_MOD_CTRL, KIV_KEY_V) && ctx->platform.clipboard_get) {
            const char* clip = kiv_kit_clipboard_get(ctx);
            // A paste replaces the whole code instead of adding to it; a null clipboard text
            // leaves it empty.
            len = 0;
            buf[0] = 0;
            if (clip) code_take(buf, &len, n, clip, kiv_kit_text_length(clip));
        }
        if (kiv_input_key_pressed(ctx, KIV_KEY_ESCAPE)) kiv_kit_focus_drop(ctx, id);
        kiv_ctx_request_wake(ctx, kCodeCaretWake);
    }
    // Asked again because Escape may just have dropped the focus; the active box then goes in this
    // same frame.
    const bool has_focus = kiv_kit_has_focus(ctx, id);

    // Six boxes give 44 * 6 + 8 * 5 + 18 = 322 px.
    const float max_width = kCodeBoxMaxW * (float)n + kCodeGap * (float)(n - 1) + (n > 5 ? kCodeDashRoom : 0.0f);
    const int32_t root = kiv_kit_box_open(ctx, id,
                                          {.dir = KIV_ROW,
                                           .align_self = KIV_ALIGN_START,
                                           .gap = kCodeGap,
                                           .width = kiv_grow,
                                           .max_width = max_width,
                                           .flags = KIV_ITEM_HIT | kiv_item_clickable});
    kiv_item* r = kiv_item_at(ctx, root);
    // Keeps the boxes in typing order, left to right, unless a direction was already set on the
    // item.
    if (r->text_direction == KIV_DIRECTION_INHERIT) r->text_direction = KIV_DIRECTION_LTR;
    kiv_kit_cursor(ctx, id, false, in.hovered != 0, KIV_CURSOR_IBEAM);

    // The next empty box, or the last one when the code is full; -1 matches no box.
    const int32_t active = has_focus ? (len < n ? len : n - 1) : -1;
    const kiv_color active_color = kiv_kit_accent_or_foreground(ctx);
    for (int32_t i = 0; i < n; i++) {
        code_push_box(ctx, buf, i, len, i == active, active_color);
        // The dash follows the first half, rounded down: 3 and 3 for six boxes, 3 and 4 for seven.
        if (n > 5 && i == n / 2 - 1)
            kiv_kit_box(ctx, 0,
                        {.align_self = KIV_ALIGN_CENTER,
                         .width = kiv_fixed(kCodeDashW),
                         .height = kiv_fixed(kCodeDashH),
                         .fill = kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG),
                         .radius = 1.0f});
    }
    kiv_item_parent_pop(ctx);
    if (in.focus_visible && has_focus) {
        float* strength = kiv_frame_record<float>(ctx);
        *strength = 1.0f;
        kiv_item_attach_draw(ctx, root, kiv_focus_ring_cb, strength, true);
    }

    const bool full = len == n;
    uint8_t result = 0;
    // The length test comes before memcmp, so bytes of the copy that were never filled are not
    // compared.
    if (full) result = (!st->complete || start_len != n || memcmp(buf, before, (size_t)n) != 0) ? 1 : 0;
    // Stored only after the result is worked out, which needs the previous call's value; an
    // unchanged full code then reports 0.
    st->complete = full ? 1 : 0;
    kiv_kit_set_last(ctx, id, root);
    return result;
}
