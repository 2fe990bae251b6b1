// The chat composer and its send button. The composer is a raised card: attachment
// chips, a bare multi-line field over the caller's buffer that grows with its text, and
// a tool row (attach, model picker, microphone, send or stop); while the caller
// records, a recording row (cancel, pulsing dot, time, live levels, send) takes the
// field's place. It changes only the buffer and the two index outputs and reports
// everything else as bits.
#include "internal.h"

#include <math.h>

namespace {

// The glyphs come from icon macros and are named here by role, so an icon is swapped in one place
// without touching the code that builds the rows.
constexpr const char kComposerAttachGlyph[] = KIV_ICON_PLUS;
constexpr const char kComposerMicGlyph[] = KIV_ICON_MICROPHONE;
constexpr const char kComposerCloseGlyph[] = KIV_ICON_X; // remove, cancel
constexpr const char kComposerFileGlyph[] = KIV_ICON_FILE_TEXT;
constexpr const char kComposerSendGlyph[] = KIV_ICON_ARROW_UP;

constexpr float kComposerFocusK = 0.14f;     // smoothing factor of the focus fade
constexpr int32_t kComposerDefaultLines = 8;
constexpr float kComposerLineStep = 1.5f;    // a line's height, of the text size
constexpr float kComposerFieldExtra = 12.0f; // px the field adds to its lines
// Equals the 32 px send button plus the card's 4 px gap, the room the tool row's send button takes
// below the field. A change to kSendSize or to the card's gap has to be matched here, or the card
// changes height when a recording starts.
constexpr float kComposerRecordExtra = 36.0f; // px the recording row adds to the field's height
constexpr float kComposerButtonInset = 10.0f; // tool buttons' radius below the card's
constexpr float kComposerChipName = 160.0f;   // px: the widest a chip's name grows
constexpr float kComposerChipRemove = 22.0f;  // px
constexpr double kComposerPulse = 1.2;        // seconds of one pulse of the recording dot
constexpr float kComposerPulseWake = 1.0f / 30.0f;

constexpr float kSendSize = 32.0f;
constexpr float kSendPressed = 0.88f;
constexpr float kSendStop = 10.0f; // px: the stop square
constexpr float kSendHoverMix = 0.12f;

// Whether a text holds only tabs, line feeds and spaces.
bool composer_blank(const char* text, size_t length) {
    // An empty text passes the loop untouched and counts as blank. Any other byte, a carriage
    // return included, makes the text sendable.
    for (size_t i = 0; i < length; i++)
        if (text[i] != '\t' && text[i] != '\n' && text[i] != ' ') return false;
    return true;
}

// Corners set inside a rounded card look even when their radius shrinks with the inset: a card
// radius of 16 gives 6. A card radius under 10 would give a negative number, so the result is kept
// at 0 or above.
float composer_button_radius(kiv_ctx* ctx) {
    return kiv_non_negative(kiv_kit_metrics(ctx).radius_surface - kComposerButtonInset);
}

// An icon button of the composer under its own id (0: from its tooltip) with the
// composer's corner radius.
bool composer_button(kiv_ctx* ctx, uint32_t id, const char* glyph, int32_t variant, const char* tooltip) {
    kiv_button_options b;
    memset(&b, 0, sizeof b);
    b.variant = variant;
    b.size = KIV_SIZE_SM;
    b.tooltip = tooltip;
    const bool clicked =
        (id != 0 ? kiv_icon_button_with_id(ctx, id, glyph, &b) : kiv_icon_button(ctx, glyph, &b)) != 0;
    // The button options carry no radius, so it is set on the item just built. This has to follow
    // the button call directly, because the last index moves on with the next widget.
    if (kiv_item* it = kiv_item_at(ctx, kiv_kit_last_index(ctx))) kiv_kit_set_radii(it, composer_button_radius(ctx));
    return clicked;
}

// Keys and focus before anything is built: the recording row's focus moves, Escape
// during a recording, Enter in the field. Bits of the result.
uint32_t composer_keys(kiv_ctx* ctx, uint32_t id, kiv_chat_composer_state* st, const kiv_chat_composer_options& o,
                       bool blank) {
    // The part ids are the composer's id with a fixed salt mixed in. The same expressions are used
    // where the parts are built, so focus can be asked about here before any of them exists in
    // this frame. Changing a salt on one side only would break the focus moves.
    const uint32_t field = id ^ kiv_salt_composer_field;
    const uint32_t send = id ^ kiv_salt_composer_send;
    const uint32_t mic = id ^ kiv_salt_composer_microphone;
    const uint32_t cancel = id ^ kiv_salt_composer_cancel;
    // Read before any focus move, so the end of a recording sees where focus was when the call
    // began.
    const bool on_buttons = kiv_kit_has_focus(ctx, send) || kiv_kit_has_focus(ctx, cancel);
    uint32_t bits = 0;
    if (o.recording) {
        // Runs on the first frame of a recording only, since was_recording is set right after. The
        // microphone and the field are not built while recording, so focus on either goes to the
        // send button, which exists in both rows. Focus elsewhere in the window is left alone.
        if (!st->was_recording && (kiv_kit_has_focus(ctx, mic) || kiv_kit_has_focus(ctx, field)))
            kiv_kit_focus_take(ctx, send);
        st->was_recording = 1;
        // Focus is asked for again instead of reusing on_buttons, because the lines above may just
        // have moved it to the send button. Escape is taken only when one of the two recording
        // buttons has focus, so other widgets keep their Escape.
        if ((kiv_kit_has_focus(ctx, send) || kiv_kit_has_focus(ctx, cancel)) &&
            kiv_input_key_pressed(ctx, KIV_KEY_ESCAPE)) {
            kiv_kit_key_take(ctx, KIV_KEY_ESCAPE);
            bits |= 64u;
        }
    } else {
        // The way back when a recording ends: the cancel button disappears, so focus goes to the
        // microphone, or to the field when the caller shows no microphone.
        if (st->was_recording && on_buttons) kiv_kit_focus_take(ctx, o.mic ? mic : field);
        st->was_recording = 0;
    }
    // Enter with Shift, Ctrl or Super held is not taken here and stays available to the field.
    if (kiv_kit_has_focus(ctx, field) && kiv_input_key_pressed(ctx, KIV_KEY_ENTER) &&
        (kiv_input_mods(ctx) & (KIV_MOD_SHIFT | KIV_MOD_CTRL | KIV_MOD_SUPER)) == 0) {
        // Taken, so the field breaks no line: plain Enter sends.
        kiv_kit_key_take(ctx, KIV_KEY_ENTER);
        // The key is taken even when nothing can be sent, so Enter on a blank text or during a
        // running reply neither sends nor adds a line.
        if (!blank && !o.busy) bits |= 1u;
    }
    kiv_anim_smooth(ctx, &st->focus, kiv_kit_has_focus(ctx, field) ? 1.0f : 0.0f, kComposerFocusK);
    return bits;
}

// Opens the card and leaves it open as the parent of all that follows; kiv_chat_composer closes
// it. The eased focus value from 0 to 1 drives both the border, from normal to strong, and the
// shadow strength, from 0.6 to 1.0, so the two fade together. A width with mode 0 counts as unset
// and grows to the space available.
int32_t composer_card(kiv_ctx* ctx, uint32_t id, const kiv_chat_composer_options& o, float focus) {
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const int32_t index = kiv_kit_box_open(
        ctx, id,
        {.gap = 4.0f,
         .pad = kiv_pad_all(10.0f),
         .width = o.width.mode != 0 ? o.width : kiv_grow,
         .fill = kiv_theme_dark(ctx) ? kiv_color_mix(surface, fg, 0.04f) : surface,
         .border = 1.0f,
         .border_color = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BORDER), kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG),
                                       focus),
         .radius = kiv_kit_metrics(ctx).radius_surface});
    kiv_item* it = kiv_item_at(ctx, index);
    it->elevation = KIV_ELEVATION_RAISED;
    it->elevation_strength = 0.6f + 0.4f * focus;
    return index;
}

// The chips of the attached files; bit 8 when a remove button was clicked.
uint32_t composer_chips(kiv_ctx* ctx, const kiv_chat_composer_options& o) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const kiv_color chip_fill =
        kiv_theme_dark(ctx) ? kiv_color_mix(surface, fg, 0.08f) : kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED);
    uint32_t bits = 0;
    // Each chip opens its own row in this one and closes it within the loop, so the pops must stay
    // paired with the opens or later chips would nest inside earlier ones.
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .gap = 6.0f, .pad = {0.0f, 2.0f, 4.0f, 2.0f}, .width = kiv_grow});
    for (int32_t i = 0; i < o.attachment_count; i++) {
        kiv_kit_box_open(ctx, 0,
                         {.dir = KIV_ROW,
                          .align = KIV_ALIGN_CENTER,
                          .gap = 6.0f,
                          .pad = {4.0f, 4.0f, 4.0f, 6.0f},
                          .fill = chip_fill,
                          .border = 1.0f,
                          .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE),
                          .radius = fmaxf(6.0f, m.radius_panel - 6.0f)});
        kiv_kit_box_open(ctx, 0,
                         {.dir = KIV_STACK,
                          .align = KIV_ALIGN_CENTER,
                          .justify = KIV_JUSTIFY_CENTER,
                          .width = kiv_fixed(24.0f),
                          .height = kiv_fixed(24.0f),
                          .fill = surface,
                          .radius = 6.0f});
        kiv_item_icon(ctx, kComposerFileGlyph, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY));
        kiv_item_parent_pop(ctx);
        // A null entry still gets a chip with an empty name, so it can be removed and the indices
        // stay those of the caller's array.
        const char* name = o.attachments[i] ? o.attachments[i] : "";
        const int32_t text = kiv_kit_text(ctx, name,
                                          {.font = KIV_FONT_MEDIUM,
                                           .size = kiv_text_scaled(ctx, m.text_xs + 0.5f),
                                           .color = fg,
                                           .line_height = 1.3f});
        kiv_item_at(ctx, text)->max_width = kComposerChipName;
        // All remove buttons share one tooltip and take no id of their own, so the chip's index is
        // pushed to tell them apart. Without it a click or hover on one could count for the
        // others.
        kiv_id_push_int(ctx, i);
        kiv_button_options remove;
        memset(&remove, 0, sizeof remove);
        remove.variant = KIV_BUTTON_GHOST;
        remove.size = KIV_SIZE_SM;
        remove.tooltip = "Remove";
        const bool removed = kiv_icon_button(ctx, kComposerCloseGlyph, &remove) != 0;
        // Replaces the size the button chose for itself with a 22 px square, small enough to sit
        // beside the name.
        if (kiv_item* b = kiv_item_at(ctx, kiv_kit_last_index(ctx))) {
            b->width = kiv_fixed(kComposerChipRemove);
            b->height = kiv_fixed(kComposerChipRemove);
        }
        kiv_id_pop(ctx);
        kiv_item_parent_pop(ctx);
        // The index is written only on a click, so the caller should read it only when bit 8 is
        // set. The list itself is not changed here; removing the file is up to the caller.
        if (removed) {
            if (o.remove_index) *o.remove_index = i;
            bits |= 8u;
        }
    }
    kiv_item_parent_pop(ctx);
    return bits;
}

// The field's height: its display lines at the text area's last width, up to the limit.
float composer_field_height(kiv_ctx* ctx, uint32_t id, const char* text, int32_t length, int32_t max_lines) {
    // Lines are counted at the scaled body size and the same size gives the height, so the two
    // stay in step. At a size of 14, three lines give 1.5 * 14 * 3 + 12 = 75 px, and twelve lines
    // under the default limit of eight give 180 px.
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body);
    const uint32_t area = id ^ kiv_salt_composer_field_area;
    int32_t lines = 1;
    // The width is the one recorded for the text area earlier, as this frame's layout is not known
    // yet. Until a valid, non-empty rectangle exists the height is that of one line, and a change
    // of width shows in the height later.
    if (kiv_state_rect_valid(ctx, area)) {
        const kiv_rect r = kiv_state_rect(ctx, area);
        if (r.w > 0.0f) {
            kiv_text_line* out = nullptr;
            const int32_t n = kiv_edit_layout_lines(ctx, KIV_FONT_REGULAR, size, text, length, r.w, 0, &out);
            if (n > lines) lines = n;
        }
    }
    // Zero or a negative limit means the caller set none, so a zeroed options struct gets eight
    // lines.
    const int32_t limit = max_lines < 1 ? kComposerDefaultLines : max_lines;
    const int32_t shown = lines < limit ? lines : limit;
    return kComposerLineStep * size * (float)shown + kComposerFieldExtra;
}

// Builds the row below the field and turns clicks into bits. The blank flag must describe the text
// after the field has run, otherwise the send button would lag one frame behind the typing.
uint32_t composer_tools(kiv_ctx* ctx, uint32_t id, kiv_chat_composer_state* st, const kiv_chat_composer_options& o,
                        bool blank) {
    uint32_t bits = 0;
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 6.0f, .width = kiv_grow});
    if (composer_button(ctx, 0, kComposerAttachGlyph, KIV_BUTTON_OUTLINE, "Attach files")) bits |= 4u;
    if (o.models && o.model_count > 0) {
        kiv_model_picker_options picker;
        memset(&picker, 0, sizeof picker);
        picker.ghost = 1;
        if (kiv_model_picker(ctx, "model", o.models, o.model_count, o.model_index, &picker)) bits |= 16u;
    }
    // Takes up the free width, which pushes the microphone and the send button to the far end.
    kiv_item_spacer_flex(ctx);
    if (o.mic && composer_button(ctx, id ^ kiv_salt_composer_microphone, kComposerMicGlyph, KIV_BUTTON_GHOST,
                                 "Record a voice message"))
        bits |= 32u;
    // While busy the button works even with a blank text, since it then stops the reply. The same
    // click therefore reports bit 2 when busy and bit 1 when not.
    if (kiv_send_button(ctx, &st->press, id ^ kiv_salt_composer_send, !blank || o.busy, o.busy))
        bits |= o.busy ? 2u : 1u;
    kiv_item_parent_pop(ctx);
    return bits;
}

// Takes the place of both the field and the tool row, which is why its height is the field's plus
// a fixed extra: a field of 33 px gives a row of 69 px.
uint32_t composer_recording(kiv_ctx* ctx, uint32_t id, kiv_chat_composer_state* st,
                            const kiv_chat_composer_options& o, float field_height) {
    uint32_t bits = 0;
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = 10.0f,
                      .width = kiv_grow,
                      .height = kiv_fixed(field_height + kComposerRecordExtra)});
    if (composer_button(ctx, id ^ kiv_salt_composer_cancel, kComposerCloseGlyph, KIV_BUTTON_OUTLINE, "Cancel"))
        bits |= 64u;

    float pulse = 1.0f;
    if (kiv_kit_animations_on(ctx)) {
        // The cosine runs from 1 to -1 and back over 1.2 seconds, so the opacity falls from 1.0 to
        // 0.35 at 0.6 seconds and rises again. The remainder is taken in double, because a long
        // running time would lose its fraction in a float.
        const double phase = fmod(kiv_ctx_time(ctx), kComposerPulse) / kComposerPulse;
        pulse = 0.675f + 0.325f * (float)cos(2.0 * kiv_pi_double * phase);
        // Asks for the next frame a thirtieth of a second from now, which is enough for a slow
        // pulse. With animations off the dot stays fully opaque and asks for nothing.
        kiv_ctx_request_wake(ctx, kComposerPulseWake);
    }
    kiv_kit_box(ctx, 0,
                {.width = kiv_fixed(8.0f),
                 .height = kiv_fixed(8.0f),
                 .fill = kiv_palette_get(ctx, KIV_PAL_DANGER),
                 .radius = 4.0f,
                 .opacity = pulse});

    const int32_t time = kiv_kit_text(ctx, kiv_voice_clock_text(ctx, o.record_seconds),
                                      {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                                       .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                                       .flags = KIV_ITEM_TABULAR});
    kiv_item* t = kiv_item_at(ctx, time);
    // Keeps the levels beside it from shifting as the digits change, as long as the time fits in
    // 30 px.
    t->min_width = 30.0f;
    // A clock time reads left to right even inside a right-to-left layout.
    t->text_direction = KIV_DIRECTION_LTR;

    kiv_voice_wave(ctx, "levels", o.levels, o.level_count, nullptr);
    // Uses the same id and press spring as the send button of the tool row, so focus and the press
    // movement carry over when the rows swap. It is always enabled here, whatever the field's
    // text, and reports its own bit 128.
    if (kiv_send_button(ctx, &st->press, id ^ kiv_salt_composer_send, 1, 0)) bits |= 128u;
    kiv_item_parent_pop(ctx);
    return bits;
}

} // namespace

// Opens a centred, clickable square and leaves it open for the caller's glyph; the caller must pop
// the parent. Scale is stored on the item apart from its size, which stays fixed.
int32_t kiv_chat_press_box(kiv_ctx* ctx, uint32_t id, float size, float radius, kiv_color fill, float scale) {
    const int32_t index = kiv_kit_box_open(ctx, id,
                                           {.dir = KIV_STACK,
                                            .align = KIV_ALIGN_CENTER,
                                            .justify = KIV_JUSTIFY_CENTER,
                                            .width = kiv_fixed(size),
                                            .height = kiv_fixed(size),
                                            .fill = fill,
                                            .radius = radius,
                                            .flags = KIV_ITEM_HIT | kiv_item_clickable});
    kiv_item_at(ctx, index)->scale = scale;
    return index;
}

extern "C" {

// Returns one bit per event, and several can be set at once: 1 send, 2 stop, 4 attach, 8 remove a
// chip, 16 model picked, 32 start recording, 64 cancel the recording, 128 send the recording. The
// buffer is not cleared on send, and the recording state comes from the options each frame, so the
// caller acts on the bits.
uint32_t kiv_chat_composer(kiv_ctx* ctx, const char* label, char* buffer, size_t capacity,
                           const kiv_chat_composer_options* options) {
    // Returns before anything is opened or pushed, so no card appears and nothing needs closing.
    if (!buffer || capacity == 0) return 0;
    const kiv_chat_composer_options o = kiv_kit_options(options);
    // The field edits at most INT32_MAX bytes; the text ends at its NUL or the capacity.
    const int32_t cap = capacity < (size_t)INT32_MAX ? (int32_t)capacity : INT32_MAX;
    const int32_t length = (int32_t)strnlen(buffer, (size_t)cap);
    const bool blank = composer_blank(buffer, (size_t)length);

    const uint32_t id = kiv_id_hash(ctx, label);
    auto* st = kiv_kit_state_of<kiv_chat_composer_state>(ctx, id);
    // Must run before the field is built, so that plain Enter is already taken when the field
    // looks for keys. It also brings the focus value up to date for the card.
    uint32_t result = composer_keys(ctx, id, st, o, blank);

    const int32_t card = composer_card(ctx, id, o, st->focus);
    // Scopes the ids made from texts inside the card, such as the picker's \"model\", so two
    // composers with different labels do not clash. The composer's own id is hashed before this
    // push, outside that scope.
    kiv_id_push(ctx, label);
    if (o.attachment_count > 0 && o.attachments) result |= composer_chips(ctx, o);

    const float height = composer_field_height(ctx, id, buffer, length, o.max_lines);
    if (o.recording) {
        result |= composer_recording(ctx, id, st, o, height);
    } else {
        kiv_input_options field;
        memset(&field, 0, sizeof field);
        field.placeholder = o.placeholder ? o.placeholder : "Ask anything";
        field.width = kiv_grow;
        field.height = height;
        kiv_text_field(ctx, id ^ kiv_salt_composer_field, buffer, cap, &field, 1, 1, nullptr);
        // The field may have changed the text: the send button reads it as it is now.
        const int32_t now = (int32_t)strnlen(buffer, (size_t)cap);
        result |= composer_tools(ctx, id, st, o, composer_blank(buffer, (size_t)now));
    }

    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
    // The children have moved the last item on, so it is set back to the card for calls that
    // follow the composer.
    kiv_kit_set_last(ctx, id, card);
    return result;
}

// Draws the round of input, press spring, box and glyph for one button. The caller owns the spring
// and may pass null, which leaves the button at full size.
int kiv_send_button(kiv_ctx* ctx, kiv_spring* press, uint32_t id, int enabled, int busy) {
    kiv_interaction in;
    kiv_input_interact(&in, ctx, id);
    // A disabled button still takes part in hover, focus and tooltip, but its click is dropped.
    const bool fired = enabled && in.clicked;

    float scale = 1.0f;
    if (press) {
        // A zeroed spring would make the button grow from nothing on its first frame, so it starts
        // at rest at full size.
        if (press->position <= 0.0f) press->position = 1.0f;
        scale = kiv_anim_spring(ctx, press, in.held ? kSendPressed : 1.0f, kiv_press_period, kiv_press_bounce);
    }

    // Without an accent colour the button is filled with the foreground colour, so its glyph takes
    // the background colour to stay readable.
    const bool neutral = kiv_theme_accent(ctx) == 0;
    const kiv_color base = kiv_kit_accent_or_foreground(ctx);
    const kiv_color background = kiv_palette_get(ctx, KIV_PAL_BACKGROUND);
    kiv_color glyph = neutral ? background : kiv_palette_get(ctx, KIV_PAL_ACCENT_FOREGROUND);
    if (!enabled && !busy) glyph = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    const kiv_color fill = !enabled        ? kiv_palette_get(ctx, KIV_PAL_TRACK)
                           : in.hovered ? kiv_color_mix(base, background, kSendHoverMix)
                                        : base;
    const int32_t index = kiv_chat_press_box(ctx, id, kSendSize, composer_button_radius(ctx), fill, scale);
    kiv_item* it = kiv_item_at(ctx, index);
    if (enabled) {
        it->elevation = KIV_ELEVATION_RESTING;
        it->elevation_strength = 1.0f;
        kiv_item_attach_draw(ctx, index, kiv_item_sheen_draw, nullptr, false);
        kiv_kit_cursor(ctx, id, false, in.hovered != 0, KIV_CURSOR_HAND);
    }
    if (busy)
        kiv_kit_box(ctx, 0, {.width = kiv_fixed(kSendStop), .height = kiv_fixed(kSendStop), .fill = glyph, .radius = 2.5f});
    else
        kiv_item_icon_16(ctx, kComposerSendGlyph, glyph);
    kiv_item_parent_pop(ctx);
    if (in.focused && in.focus_visible) kiv_item_focus_ring(ctx, index, 1.0f);
    // Set before the tooltip, which is given no item of its own and so relies on the last one
    // being this button, not its glyph.
    kiv_kit_set_last(ctx, id, index);
    kiv_tooltip(ctx, busy ? "Stop" : "Send");
    return fired ? 1 : 0;
}

} // extern "C"
