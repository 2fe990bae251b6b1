// The shortcut recorder: a field that, once clicked, takes the next key pressed with its
// modifiers as the caller's chord and shows it as key caps; and the chord's text.
#include "internal.h"
#include "widgets/kit.h"

#include <math.h>
#include <string.h>

namespace {

constexpr char kRecorderKeyboard[] = KIV_ICON_KEYBOARD;
constexpr char kRecorderClear[] = KIV_ICON_X;
constexpr char kRecorderPlaceholder[] = "Click to record";
constexpr char kRecorderPrompt[] = "Press a shortcut";
constexpr float kRecorderPreferredWidth = 220.0f;
constexpr float kRecorderPadLeft = 12.0f, kRecorderPadRight = 8.0f;
constexpr float kRecorderGap = 8.0f;
constexpr float kRecorderDot = 14.0f;      // px square of the recording dot's item
constexpr float kRecorderDotRadius = 3.5f; // px
constexpr float kRecorderHaloSwing = 3.0f; // px the halo breathes by
constexpr float kRecorderHaloRate = 5.0f;  // radians a second
constexpr float kRecorderHaloAlpha = 0.22f;
constexpr float kRecorderClearSize = 24.0f;
constexpr float kRecorderIcon = 16.0f;
constexpr float kRecorderLineHeight = 1.3f;
// While recording, a wake is asked for after this long, so that pressing or letting go of Ctrl
// alone, which records nothing, still shows up in the prompt.
constexpr float kRecorderWake = 0.05f; // s: the live modifiers follow the keys this closely

// Modifier words in the order a chord reads, stored (Win) and live (Super).
struct RecorderModifier {
    uint32_t bit;
    const char* stored;
    const char* live;
};
// Table order is reading order, whatever the values of the bits. Each word carries its own
// trailing space, so words join without separators and an absent one leaves no gap. The loop, the
// array and the format string in recorder_chord_words all count on four entries.
constexpr RecorderModifier kRecorderModifiers[] = {
    {KIV_MOD_CTRL, "Ctrl ", "Ctrl "},
    {KIV_MOD_SUPER, "Win ", "Super "},
    {KIV_MOD_ALT, "Alt ", "Alt "},
    {KIV_MOD_SHIFT, "Shift ", "Shift "},
};

// The modifier words of the bits followed by the key's name, in the frame arena.
const char* recorder_chord_words(kiv_ctx* ctx, uint32_t modifiers, const char* key, bool live) {
    // An absent modifier becomes an empty string, so one format serves every combination: Ctrl and
    // Shift with the key name "K" give "Ctrl " + "" + "" + "Shift " + "K", which reads "Ctrl Shift
    // K".
    const char* w[4];
    for (int32_t i = 0; i < 4; i++) {
        const RecorderModifier& m = kRecorderModifiers[i];
        w[i] = (modifiers & m.bit) ? (live ? m.live : m.stored) : "";
    }
    return kiv_arena_printf(ctx, "%s%s%s%s%s", w[0], w[1], w[2], w[3], key);
}

// A key pressed while recording; true when it changed the chord. *stop: recording ends.
bool recorder_take_key(kiv_ctx* ctx, kiv_chord* chord, bool* stop) {
    // Key code 0 stands for an empty chord, so the scan starts at 1. The first pressed code ends
    // the scan: if two keys go down in one frame, the lower code is recorded and the other is not
    // taken here.
    for (int32_t key = 1; key < kiv_key_count; key++) {
        if (!kiv_input_key_pressed(ctx, key)) continue;
        kiv_kit_key_take(ctx, key);
        const uint32_t m = (uint32_t)kiv_input_mods(ctx);
        *stop = true;
        // Bare Escape or Tab leaves recording with the chord untouched. With a modifier held they
        // are ordinary keys, so Ctrl with Escape can be recorded.
        if (m == 0 && (key == KIV_KEY_ESCAPE || key == KIV_KEY_TAB)) return false;
        if (m == 0 && (key == KIV_KEY_BACKSPACE || key == KIV_KEY_DELETE)) {
            // Clearing a chord that was already empty ends recording but reports no change.
            const bool had = chord->key != 0;
            chord->modifiers = 0;
            chord->key = 0;
            return had;
        }
        // Compare before overwriting: recording the same chord again must not be reported as a
        // change.
        const bool same = chord->modifiers == m && chord->key == (uint32_t)key;
        chord->modifiers = m;
        chord->key = (uint32_t)key;
        return !same;
    }
    return false;
}

// The field's content; true when its Clear button cleared the chord.
bool recorder_content(kiv_ctx* ctx, const char* label, kiv_chord* chord, const kiv_shortcut_recorder_state* st,
                      const kiv_shortcut_recorder_options& o) {
    // Adds children to the box that recorder has open, so it must run before that box is popped.
    // Recording is tested first, which hides an existing chord until recording ends; after that
    // the key alone decides between caps and placeholder.
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const float small = kiv_text_scaled(ctx, m.text_sm);
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    if (st->recording) {
        const int32_t dot = kiv_kit_box(ctx, 0, {.width = kiv_fixed(kRecorderDot), .height = kiv_fixed(kRecorderDot)});
        // The draw callback runs later than this build code, so what it needs is copied into a
        // record that lives for the frame rather than pointing at locals.
        kiv_shortcut_recorder_dot_data* d = kiv_frame_record<kiv_shortcut_recorder_dot_data>(ctx);
        d->fade = st->recording_fade;
        d->time = kiv_ctx_time(ctx);
        d->color = kiv_palette_get(ctx, KIV_PAL_DANGER);
        kiv_item_attach_draw(ctx, dot, kiv_shortcut_recorder_dot_draw, d, false);
        const uint32_t held = (uint32_t)kiv_input_mods(ctx);
        // An empty key name leaves just the held modifiers, in their live wording: Ctrl and Super
        // read "Ctrl Super ", while the recorded chord will say "Win".
        const char* text = held ? recorder_chord_words(ctx, held, "", true) : kRecorderPrompt;
        const int32_t t = kiv_kit_text(ctx, text,
                                       {.size = small,
                                        .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                                        .line_height = kRecorderLineHeight});
        kiv_item_at(ctx, t)->width = kiv_grow;
        return false;
    }
    if (chord->key != 0) {
        kiv_kbd(ctx, recorder_chord_words(ctx, chord->modifiers, kiv_key_name((int32_t)chord->key), false));
        kiv_item_spacer_flex(ctx);
        // The button's label is the same in every recorder, so the field's label scopes its id and
        // keeps two recorders on one panel apart.
        kiv_id_push(ctx, label);
        const bool clicked = kiv_small_icon_button(ctx, kRecorderClear, "Clear", kRecorderClearSize);
        kiv_id_pop(ctx);
        if (!clicked) return false;
        chord->modifiers = 0;
        chord->key = 0;
        // The caps were built before the click was known: the next frame shows the placeholder.
        kiv_ctx_request_frame(ctx);
        return true;
    }
    const int32_t t = kiv_kit_text(ctx, o.placeholder ? o.placeholder : kRecorderPlaceholder,
                                   {.size = small, .color = muted, .line_height = kRecorderLineHeight});
    kiv_item_at(ctx, t)->width = kiv_grow;
    kiv_icon_glyph(ctx, kRecorderKeyboard, kRecorderIcon, muted);
    return false;
}

// Input is settled first, then the field is built from the result, so a key recorded in this frame
// already appears as caps in it. The return value reports a changed chord only; starting,
// cancelling or losing a recording returns 0.
int recorder(kiv_ctx* ctx, const char* label, kiv_chord* chord, const kiv_shortcut_recorder_options* options,
             bool ltr) {
    if (!chord) return 0;
    const kiv_shortcut_recorder_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_shortcut_recorder_state* st = kiv_kit_state_of<kiv_shortcut_recorder_state>(ctx, id);
    kiv_interaction in;
    // Enter and Space are read by hand below, because during recording they are keys to record
    // like any others.
    const bool disabled = kiv_kit_interact(&in, ctx, id, false, KIV_INTERACT_FOCUSABLE | KIV_INTERACT_NO_KEYS);

    if (in.clicked) {
        if (!st->recording) {
            st->recording = 1;
            // Recording lasts only while the field has focus, so a click that starts it must also
            // take the focus.
            kiv_kit_focus_take(ctx, id);
        } else if (!kiv_kit_has_focus(ctx, id)) {
            st->recording = 0;
        }
    } else if (!st->recording) {
        const bool enter = kiv_input_key_pressed(ctx, KIV_KEY_ENTER), space = kiv_input_key_pressed(ctx, KIV_KEY_SPACE);
        if (in.focused && in.focus_visible && (enter || space)) {
            st->recording = 1;
            // Recording is already on when the block below scans the keys in this same frame.
            // Without taking both keys here, the Enter or Space that started recording would be
            // recorded as the chord.
            kiv_kit_key_take(ctx, KIV_KEY_ENTER);
            kiv_kit_key_take(ctx, KIV_KEY_SPACE);
        }
    } else if (!kiv_kit_has_focus(ctx, id)) {
        st->recording = 0;
    }

    bool changed = false;
    if (st->recording) {
        const bool press = kiv_input_button_pressed(ctx, 0) || kiv_input_button_pressed(ctx, 1);
        // A press of either button away from the field cancels without reading keys in that frame;
        // a press on the field itself lets recording go on.
        if (press && kiv_kit_hot(ctx) != id) {
            st->recording = 0;
        } else {
            kiv_kit_focus_text(ctx, id);
            bool stop = false;
            changed = recorder_take_key(ctx, chord, &stop);
            if (stop) st->recording = 0;
            // Also runs in the frame whose key ended recording, so the character that key typed is
            // dropped as well.
            kiv_kit_typed_text_drop(ctx);
            kiv_ctx_request_wake(ctx, kRecorderWake);
            // The dot's halo is computed from the time, so it moves only if frames keep coming.
            kiv_ctx_request_frame(ctx);
        }
    }

    kiv_kit_fade(ctx, &st->hover, in.hovered);
    kiv_anim_smooth(ctx, &st->recording_fade, st->recording ? 1.0f : 0.0f, kiv_smooth_select);

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const float h = m.control_md;
    // Hover takes the border at most halfway to the muted colour; recording_fade then carries that
    // result on to the lit colour, so the two fades combine without a jump.
    const kiv_color rest = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG),
                                         kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 0.5f * kiv_clamp01(st->hover));
    const kiv_color lit = kiv_palette_get(ctx, kiv_theme_accent(ctx) == 0 ? KIV_PAL_FOREGROUND : KIV_PAL_ACCENT);
    const int32_t index = kiv_kit_box_open(ctx, id,
                                           {.dir = KIV_ROW,
                                            .align = KIV_ALIGN_CENTER,
                                            .align_self = o.width.mode != KIV_SIZE_FIT ? KIV_ALIGN_DEFAULT : KIV_ALIGN_NATURAL,
                                            .gap = kRecorderGap,
                                            .pad = {.right = kRecorderPadRight, .left = kRecorderPadLeft},
                                            .width = o.width,
                                            .height = kiv_fixed(h),
                                            .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                            .border = 1.0f,
                                            .border_color = kiv_color_mix(rest, lit, st->recording_fade),
                                            .radius = kiv_kit_radius(ctx, h),
                                            .flags = KIV_ITEM_HIT | kiv_item_clickable});
    kiv_item* it = kiv_item_at(ctx, index);
    if (o.width.mode == KIV_SIZE_FIT) kiv_item_set_width(it, kiv_size_spec{KIV_SIZE_FIT, 0.0f}, kRecorderPreferredWidth);
    // Only an inherited direction is replaced; one already set on the item stands.
    if (ltr && it->text_direction == KIV_DIRECTION_INHERIT) it->text_direction = KIV_DIRECTION_LTR;
    kiv_kit_cursor(ctx, id, disabled, in.hovered, KIV_CURSOR_HAND);
    // Sets the flag rather than assigning the result, so a change made by a key above is not lost.
    if (recorder_content(ctx, label, chord, st, o)) changed = true;
    kiv_item_parent_pop(ctx);

    // While recording, the lit border marks the field instead of the ring.
    if (in.focus_visible && !st->recording) kiv_item_focus_ring(ctx, index, 1.0f);
    kiv_kit_set_last(ctx, id, index);
    return changed;
}

} // namespace

extern "C" {

// The packed form holds the modifiers in the low 32 bits and the key in the high 32:
// 0x0000000500000001 is key 5 with modifier bits 1. Key 0 gives an empty string even if modifier
// bits are set, and a key outside the table gives the modifier words alone.
const char* kiv_chord_text(kiv_ctx* ctx, uint64_t chord) {
    const uint32_t key = (uint32_t)(chord >> 32);
    if (key == 0) return "";
    // A key beyond the table has no name; kiv_key_name takes a signed code.
    const char* name = key < (uint32_t)kiv_key_count ? kiv_key_name((int32_t)key) : "";
    return recorder_chord_words(ctx, (uint32_t)chord, name, false);
}

int kiv_shortcut_recorder(kiv_ctx* ctx, const char* label, kiv_chord* chord,
                          const kiv_shortcut_recorder_options* options) {
    return recorder(ctx, label, chord, options, false);
}

int kiv_shortcut_recorder_ltr(kiv_ctx* ctx, const char* label, kiv_chord* chord,
                              const kiv_shortcut_recorder_options* options) {
    return recorder(ctx, label, chord, options, true);
}

void kiv_shortcut_recorder_dot_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_shortcut_recorder_dot_data* d = (const kiv_shortcut_recorder_dot_data*)data;
    const kiv_color color = kiv_color_resolve(ctx, d->color);
    if ((color >> 24) == 0) return;
    const kiv_vec2 c = {item->x + item->w * 0.5f, item->y + item->h * 0.5f};
    // The sine is shifted to 0..1, so the radius runs from 3.5 to 6.5 px and stays inside the 14
    // px item, whose half is 7. One breath takes 2π / 5, about 1.26 seconds.
    const float halo = (0.5f * sinf(kRecorderHaloRate * (float)d->time) + 0.5f) * kRecorderHaloSwing + kRecorderDotRadius;
    // The faint halo goes first so the solid dot lies on top; both scale with fade and appear
    // together.
    kiv_draw_circle(ctx, c, halo, kiv_color_scale_alpha(color, kRecorderHaloAlpha * d->fade));
    kiv_draw_circle(ctx, c, kRecorderDotRadius, kiv_color_scale_alpha(color, d->fade));
}

} // extern "C"
