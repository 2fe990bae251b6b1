// The voice wave and the voice note. The wave draws audio levels as a dot matrix, one
// column of dots per slot growing from the middle line with the level: a live tail
// scrolling in from the right, a whole clip spread over the width, or a clip the user
// seeks by pointer and keys. The note is the chat bubble of a recorded message around
// a seekable wave: play button, time and playback speed.
#include "internal.h"

#include <math.h>

namespace {

constexpr float kWaveDefaultPitch = 3.6f; // px
constexpr float kWaveMinPitch = 1.5f;
constexpr float kWaveMaxPitch = 24.0f;
// Thirteen rows of dots (the middle and six on each side) plus half a pitch of margin above and
// below; 50.4 px at the default pitch.
constexpr float kWaveRows = 14.0f;        // the widget is this many pitches tall
constexpr float kWaveDefaultStep = 0.05f; // position per arrow key
// At the smallest pitch, 2048 columns already cover 3072 px. On a wave wider than the kept levels,
// the columns on the left show idle dots.
constexpr int32_t kWaveLiveKeep = 2048;   // levels a live wave keeps for drawing
constexpr float kWaveDot = 0.64f;         // dot diameter, of the pitch
// At level 1 the outermost row gets 6.5 - 6 + 0.5 = 1, so it is just fully lit. Keep this at
// kWaveMaxRow plus a half.
constexpr float kWaveLevelRows = 6.5f;    // rows lit above the middle at level 1, plus half
constexpr int32_t kWaveMaxRow = 6;        // rows above and below the middle
constexpr float kWaveLineWidth = 1.5f;    // px: the hover and position lines
constexpr float kWaveHoverLine = 0.3f;    // the hover line's alpha, of the line colour's

constexpr float kNoteWidth = 330.0f; // px: the bubble without a width of its own
constexpr float kNoteMinWidth = 200.0f;
constexpr float kNoteRadius = 18.0f;
constexpr float kNotePlaySize = 34.0f;
constexpr float kNotePlayPressed = 0.9f; // the play button's scale while held
constexpr float kNoteHoverMix = 0.12f;   // a hovered button toward the background
constexpr const char kNotePlayGlyph[] = KIV_ICON_PLAY;
constexpr const char kNotePauseGlyph[] = KIV_ICON_PAUSE;

float wave_pitch(float pitch) {
    // Zeroed options and NaN mean the default; other values, negative ones included, are clamped
    // to the limits.
    if (pitch == 0.0f || isnan(pitch)) return kWaveDefaultPitch;
    return kiv_clampf(pitch, kWaveMinPitch, kWaveMaxPitch);
}

// The record's colours: the speakers', the played and unplayed, idle dots and lines.
void voice_wave_colors(kiv_ctx* ctx, const kiv_voice_wave_options& o, kiv_voice_wave_draw_data* d) {
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const kiv_color accent = kiv_kit_accent_or_foreground(ctx);
    const bool neutral = kiv_theme_accent(ctx) == 0;
    // With marks the two speakers need different colours, chosen as in session_speakers so the
    // session legend fits. Without marks both fields get the owner's colour, and the mark no
    // longer matters.
    if (o.marks) {
        d->you = neutral ? kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED) : fg;
        d->reply = neutral ? fg : accent;
    } else {
        d->you = o.owner == KIV_VOICE_REPLY ? accent : fg;
        d->reply = d->you;
    }
    d->played = accent;
    d->unplayed = kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);
    // A colour of the caller's replaces the speakers' and the played colour; unplayed dots, idle
    // dots and lines stay with the theme, so progress remains visible.
    if (o.color != 0) {
        d->you = kiv_widget_color(ctx, o.color, d->you);
        d->reply = kiv_widget_color(ctx, o.color, d->reply);
        d->played = kiv_widget_color(ctx, o.color, d->played);
    }
    d->idle = kiv_color_scale_alpha(fg, kiv_theme_dark(ctx) ? 0.12f : 0.1f);
    d->line = kiv_color_scale_alpha(fg, 0.85f);
}

// The seek of a seekable wave this frame: a press and drag over it, then the keys while
// it holds the focus. The new position.
float voice_wave_seek(kiv_ctx* ctx, uint32_t id, const kiv_interaction& in, float pitch, float step, float position,
                      bool* dragging_out) {
    // A drag has to start over the wave, but afterwards just the button is tested, so it goes on
    // when the pointer leaves the widget.
    const bool pressed = in.hovered && kiv_input_button_pressed(ctx, 0);
    uint8_t* dragging = kiv_kit_state_find<uint8_t>(ctx, id, pressed);
    if (dragging && pressed) *dragging = 1;
    if (dragging && *dragging) {
        if (kiv_input_button_down(ctx, 0)) {
            // The seek runs before this frame's item is pushed, so the rectangle comes from the
            // stored state.
            const kiv_rect r = kiv_state_rect(ctx, id);
            const float columns = floorf(r.w / pitch);
            if (columns > 0.0f) {
                const float used = columns * pitch;
                // Measures within the whole columns, centred as in kiv_voice_wave_draw. For a
                // width of 100 and a pitch of 3.6 there are 27 columns, 97.2 px wide with a 1.4 px
                // margin; a pointer 50 px in gives 48.6 / 97.2 = 0.5. Positions beyond the ends
                // clamp to 0 or 1.
                position = kiv_clamp01((kiv_input_pointer(ctx).x - (r.x + (r.w - used) * 0.5f)) / used);
            }
            kiv_kit_active_take(ctx, id);
        } else {
            *dragging = 0;
        }
    }
    *dragging_out = dragging && *dragging;
    // Keys are applied after the pointer, so they move on from a position dragged in the same
    // frame, and Home or End override it.
    if (kiv_kit_has_focus(ctx, id)) {
        if (kiv_input_key_pressed(ctx, KIV_KEY_RIGHT)) position = kiv_clamp01(position + step);
        if (kiv_input_key_pressed(ctx, KIV_KEY_LEFT)) position = kiv_clamp01(position - step);
        if (kiv_input_key_pressed(ctx, KIV_KEY_HOME)) position = 0.0f;
        if (kiv_input_key_pressed(ctx, KIV_KEY_END)) position = 1.0f;
    }
    return position;
}

// Takes the dot's centre. At the default pitch a dot is about 2.3 px wide, which leaves a gap of
// 1.3 px to the next.
void wave_dot(kiv_ctx* ctx, float cx, float cy, float pitch, kiv_color color) {
    const float d = kWaveDot * pitch;
    const float r = d * 0.5f;
    const float radii[4] = {r, r, r, r};
    kiv_draw_rect(ctx, kiv_rect{cx - r, cy - r, d, d}, radii, color);
}

void wave_vline(kiv_ctx* ctx, float x, float top, float height, kiv_color color) {
    const float r = kWaveLineWidth * 0.5f;
    const float radii[4] = {r, r, r, r};
    kiv_draw_rect(ctx, kiv_rect{x - r, top, kWaveLineWidth, height}, radii, color);
}

// The level and mark a column shows, and its fade; false when it has no level >= 0.
bool wave_column_level(const kiv_voice_wave_draw_data& d, int32_t i, int32_t columns, float* level, uint8_t* mark,
                       float* fade) {
    const int64_t n = d.level_count;
    int64_t lo, hi;
    if (d.whole) {
        // Splits n levels into one range per column: 10 levels over 4 columns give 0-2, 2-5, 5-7
        // and 7-10, ends exclusive, so none is skipped. The products are 64-bit because a long
        // clip times the column count can exceed 32 bits.
        lo = n * i / columns;
        hi = n * (i + 1) / columns;
        // With fewer levels than columns a range can be empty; widening it to one level repeats
        // that level across neighbouring columns.
        if (hi < lo + 1) hi = lo + 1;
        // For an empty clip this undoes the widening, so the loop below does not touch the level
        // array.
        if (hi > n) hi = n;
        *fade = 1.0f;
    } else {
        // The newest level sits in the last column. With 5 levels and 8 columns, i = 0 gives -3,
        // so the first three columns stay idle and i = 3 shows level 0. The fade rises from 0.1
        // and reaches full strength at the ninth column.
        lo = n - columns + i;
        hi = lo + 1;
        *fade = fminf(1.0f, 0.125f * (float)i + 0.1f);
    }
    // A live wave with fewer levels than columns has none for its first columns.
    if (lo < 0) return false;
    bool found = false;
    for (int64_t k = lo; k < hi; k++) {
        const float v = d.levels[k];
        // Keeps the loudest level of the range together with its own mark, so short peaks survive
        // when many levels share a column. Negative values and NaN fail the first test and count
        // as gaps.
        if (v >= 0.0f && (!found || v > *level)) {
            *level = v;
            *mark = d.marks ? d.marks[k] : 0;
            found = true;
        }
    }
    return found;
}

// The bubble of a note, opened as the parent.
int32_t note_bubble(kiv_ctx* ctx, uint32_t id, const kiv_voice_note_options& o) {
    // The box is left open for the caller to fill; kiv_voice_note pops it at its end.
    const kiv_color accent = kiv_kit_accent_or_foreground(ctx);
    const bool dark = kiv_theme_dark(ctx) != 0;
    const kiv_color fill =
        o.mine ? kiv_palette_get(ctx, KIV_PAL_ACCENT_SUBTLE)
        : dark ? kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 0.04f)
               : kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED);
    return kiv_kit_box_open(ctx, id,
                            {.dir = KIV_ROW,
                             .align = KIV_ALIGN_CENTER,
                             .align_self = o.mine ? KIV_ALIGN_END : KIV_ALIGN_DEFAULT,
                             .gap = 10.0f,
                             .pad = {8.0f, 12.0f, 8.0f, 8.0f},
                             .width = o.width.mode != 0 ? o.width : kiv_fixed(kNoteWidth),
                             .min_width = kNoteMinWidth,
                             .fill = fill,
                             .border = 1.0f,
                             .border_color = o.mine ? kiv_color_scale_alpha(accent, 0.25f)
                                                    : kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE),
                             .radius = kNoteRadius});
}

// The play button; true when it was clicked or activated by a key.
bool note_play_button(kiv_ctx* ctx, uint32_t note, kiv_voice_clip* clip, bool mine) {
    // The button's id is derived from the note's with a salt, so the play button and the speed
    // chip of one note have separate interaction state.
    const uint32_t id = note ^ kiv_salt_voice_note_play;
    kiv_interaction in;
    kiv_input_interact(&in, ctx, id);
    // Flips just the flag, and before anything is drawn, so glyph and tooltip already show the new
    // state in this frame. Starting or stopping the sound is left to the caller, who learns of it
    // through the result.
    if (in.clicked) clip->playing = clip->playing ? 0 : 1;

    kiv_spring* press = kiv_kit_state_of<kiv_spring>(ctx, note);
    // A spring at 0 or below is set to the resting scale, so the button does not grow out of
    // nothing.
    if (press->position <= 0.0f) press->position = 1.0f;
    kiv_anim_spring(ctx, press, in.held ? kNotePlayPressed : 1.0f, kiv_press_period, kiv_press_bounce);

    // Accent colours are used just on the user's own note under a coloured accent. Fill and glyph
    // are chosen by the same flag, since each glyph colour belongs to its fill.
    const bool accent = mine && kiv_theme_accent(ctx) != 0;
    const kiv_color base = kiv_palette_get(ctx, accent ? KIV_PAL_ACCENT : KIV_PAL_FOREGROUND);
    const kiv_color glyph = kiv_palette_get(ctx, accent ? KIV_PAL_ACCENT_FOREGROUND : KIV_PAL_BACKGROUND);
    const kiv_color fill = in.hovered ? kiv_color_mix(base, kiv_palette_get(ctx, KIV_PAL_BACKGROUND), kNoteHoverMix) : base;
    const int32_t index = kiv_chat_press_box(ctx, id, kNotePlaySize, kNotePlaySize * 0.5f, fill, press->position);
    kiv_kit_cursor(ctx, id, false, in.hovered != 0, KIV_CURSOR_HAND);
    kiv_icon_crossfade(ctx, note ^ kiv_salt_voice_note_glyph, clip->playing ? kNotePauseGlyph : kNotePlayGlyph, 16.0f,
                       glyph);
    // Closes the press box, which held the glyph.
    kiv_item_parent_pop(ctx);
    if (in.focused && in.focus_visible) kiv_item_focus_ring(ctx, index, 1.0f);
    kiv_kit_set_last(ctx, id, index);
    kiv_tooltip(ctx, clip->playing ? "Pause" : "Play");
    return in.clicked != 0;
}

// The speed chip; true when it set the next speed.
bool note_speed_chip(kiv_ctx* ctx, uint32_t note, kiv_voice_clip* clip) {
    // Snaps the stored speed to one of three steps: 1.3 shows as 1.5, and NaN or anything below
    // 1.25 as 1. The exact comparisons further down work because this value is one of those
    // constants. The clip's own speed is untouched until a click.
    const float shown = clip->speed >= 1.75f ? 2.0f : clip->speed >= 1.25f ? 1.5f : 1.0f;
    const uint32_t id = note ^ kiv_salt_voice_note_speed;
    kiv_interaction in;
    kiv_input_interact(&in, ctx, id);
    const float fade = kiv_anim_fade(ctx, id, in.hovered);
    // Cycles 1, 1.5, 2 and back to 1, starting from the snapped value.
    const float next = shown == 1.0f ? 1.5f : shown == 1.5f ? 2.0f : 1.0f;
    if (in.clicked) clip->speed = next;
    // On a click the chip already shows the new speed, not one frame later.
    const float label = in.clicked ? next : shown;

    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const int32_t index = kiv_kit_box_open(ctx, id,
                                           {.dir = KIV_ROW,
                                            .align = KIV_ALIGN_CENTER,
                                            .pad = {1.0f, 6.0f, 1.0f, 6.0f},
                                            .fill = kiv_color_scale_alpha(fg, 0.07f + 0.05f * fade),
                                            .radius = 6.0f,
                                            .flags = KIV_ITEM_HIT | kiv_item_clickable});
    kiv_kit_cursor(ctx, id, false, in.hovered != 0, KIV_CURSOR_HAND);
    kiv_kit_text(ctx, label == 2.0f ? "2\xc3\x97" : label == 1.5f ? "1.5\xc3\x97" : "1\xc3\x97",
                 {.font = KIV_FONT_MEDIUM,
                  .size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs - 1.0f),
                  .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                  .line_height = 1.4f,
                  .flags = KIV_ITEM_TABULAR});
    kiv_item_parent_pop(ctx);
    if (in.focused && in.focus_visible) kiv_item_focus_ring(ctx, index, 1.0f);
    kiv_kit_set_last(ctx, id, index);
    kiv_tooltip(ctx, "Playback speed");
    return in.clicked != 0;
}

} // namespace

// Rounds down and does not split off hours: 75.9 gives 1:15 and 3725 gives 62:05. Negative, NaN
// and values from 1e9 on give 0:00.
const char* kiv_voice_clock_text(kiv_ctx* ctx, float seconds) {
    // Compared before the cast: NaN and infinities never reach the integer conversion.
    const double s = seconds > 0.0f && seconds < 1e9f ? floor((double)seconds) : 0.0;
    const int64_t whole = (int64_t)s;
    return kiv_arena_printf(ctx, "%d:%02d", (int)(whole / 60), (int)(whole % 60));
}

extern "C" {

// Handles seeking first, then copies the levels and state into a frame record for
// kiv_voice_wave_draw, so a seek is visible in the same frame. Returns 1 when the caller's
// position was changed, which can happen just when a position pointer is given. Marks, if given,
// must have as many entries as the levels.
int kiv_voice_wave(kiv_ctx* ctx, const char* label, const float* levels, int32_t count,
                   const kiv_voice_wave_options* options) {
    const kiv_voice_wave_options o = kiv_kit_options(options);
    if (!levels || count < 0) count = 0;
    const float pitch = wave_pitch(o.pitch);
    const float step = o.step > 0.0f ? o.step : kWaveDefaultStep;
    const bool seekable = o.position != nullptr;
    const uint32_t id = kiv_id_hash(ctx, label);

    kiv_interaction in;
    kiv_input_interact_ex(&in, ctx, id, seekable ? KIV_INTERACT_FOCUSABLE | KIV_INTERACT_RELEASE_ONLY : 0);
    const bool focus_shown = in.focused && in.focus_visible;

    bool dragging = false;
    bool changed = false;
    float position = 0.0f;
    if (seekable) {
        const float start = *o.position;
        position = voice_wave_seek(ctx, id, in, pitch, step, start, &dragging);
        // A NaN the caller left in place is no change; one the seek replaced is.
        changed = position != start && !(isnan(position) && isnan(start));
        if (changed) *o.position = position;
        kiv_kit_cursor(ctx, id, false, in.hovered || dragging, KIV_CURSOR_HAND);
    }

    // A seekable wave is drawn whole even without the clip option, because its position is a
    // fraction of the entire clip and would mean nothing on a scrolling tail.
    const bool whole = o.clip || seekable;
    // A live wave keeps the newest levels: of 5000 it takes 2048, starting at 2952. Levels and
    // marks are copied from the same start, so each mark stays with its level.
    const int32_t keep = whole || count <= kWaveLiveKeep ? count : kWaveLiveKeep;
    const int32_t first = count - keep;
    auto* d = kiv_frame_record<kiv_voice_wave_draw_data>(ctx);
    if (keep > 0) {
        // The drawing reads the record after this function has returned, so it gets its own copy
        // and the caller may reuse the buffer.
        float* copy = (float*)kiv_arena_alloc(ctx, (size_t)keep * sizeof(float));
        memcpy(copy, levels + first, (size_t)keep * sizeof(float));
        d->levels = copy;
        if (o.marks) {
            uint8_t* marks = (uint8_t*)kiv_arena_alloc(ctx, (size_t)keep);
            memcpy(marks, o.marks + first, (size_t)keep);
            d->marks = marks;
        }
    }
    d->level_count = keep;
    d->pitch = pitch;
    d->whole = whole ? 1 : 0;
    d->seekable = seekable ? 1 : 0;
    // An untouched wave at the start shows no position line; hovering, dragging, visible focus or
    // any progress brings it up.
    d->show_position = seekable && (in.hovered || dragging || focus_shown || position > 0.0f) ? 1 : 0;
    d->position = kiv_clamp01(position);
    // During a drag the position line follows the pointer, so there is no separate hover line.
    d->hover_x = seekable && in.hovered && !dragging ? kiv_input_pointer(ctx).x : -1.0f;
    voice_wave_colors(ctx, o, d);

    const int32_t index = kiv_item_push_sized(ctx, id, o.width.mode != 0 ? o.width : kiv_grow,
                                              kiv_fixed(kWaveRows * pitch));
    kiv_item* it = kiv_item_at(ctx, index);
    // The wave and its seek arithmetic run from left to right, so the item is pinned to that
    // direction whatever the surrounding text uses.
    it->text_direction = KIV_DIRECTION_LTR;
    kiv_kit_set_radii(it, 6.0f);
    if (seekable) it->flags |= KIV_ITEM_HIT | kiv_item_clickable;
    kiv_item_attach_draw(ctx, index, kiv_voice_wave_draw, d, false);
    if (seekable && focus_shown) kiv_item_focus_ring(ctx, index, 1.0f);
    kiv_kit_set_last(ctx, id, index);
    return changed ? 1 : 0;
}

void kiv_voice_wave_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const auto* d = (const kiv_voice_wave_draw_data*)data;
    // Written as a negated comparison so that a NaN pitch returns here too, as does a NaN column
    // count below.
    if (!d || !(d->pitch > 0.0f)) return;
    const float p = d->pitch;
    const float columns_f = floorf(item->w / p);
    if (!(columns_f > 0.0f)) return;
    // The cap keeps the float within what the integer conversion can hold and bounds the loop for
    // an absurdly wide item.
    const int32_t columns = columns_f < 1e6f ? (int32_t)columns_f : 1000000;
    const float used = (float)columns * p;
    // The leftover width is split evenly on both sides. voice_wave_seek computes the same margin;
    // if they differ, a click lands beside the column it points at.
    const float left = item->x + (item->w - used) * 0.5f;
    const float middle = item->y + item->h * 0.5f;

    for (int32_t i = 0; i < columns; i++) {
        const float cx = left + p * ((float)i + 0.5f);
        float level = 0.0f, fade = 1.0f;
        uint8_t mark = 0;
        if (!wave_column_level(*d, i, columns, &level, &mark, &fade)) {
            wave_dot(ctx, cx, middle, p, d->idle);
            continue;
        }
        kiv_color color;
        // A column counts as played once the position reaches its centre. With 4 columns and
        // position 0.4, the centres 0.125 and 0.375 are played, 0.625 and 0.875 are not.
        if (d->seekable)
            color = d->position >= ((float)i + 0.5f) / (float)columns ? d->played : d->unplayed;
        else
            color = mark == 1 ? d->reply : d->you;
        // Height in rows: level 0.5 gives 3.25, so rows 1 and 2 are full, row 3 gets 3.25 - 3 +
        // 0.5 = 0.75, and row 4 is off. The partial last row lets a column grow smoothly instead
        // of in whole dots.
        const float a = kWaveLevelRows * fminf(level, 1.0f);
        const float centre = fminf(1.0f, a + 0.5f);
        // At very low levels the middle dot is translucent, so the idle dot goes underneath and a
        // silent column does not look like a hole.
        if (centre < 1.0f) wave_dot(ctx, cx, middle, p, d->idle);
        wave_dot(ctx, cx, middle, p, kiv_color_scale_alpha(color, centre * fade));
        for (int32_t k = 1; k <= kWaveMaxRow; k++) {
            const float strength = fminf(1.0f, a - (float)k + 0.5f);
            // Strength falls with each row, so the rows further out would be dark as well.
            if (strength <= 0.0f) break;
            const kiv_color c = kiv_color_scale_alpha(color, strength * fade);
            wave_dot(ctx, cx, middle - (float)k * p, p, c);
            wave_dot(ctx, cx, middle + (float)k * p, p, c);
        }
    }

    if (!d->seekable) return;
    // Over the side margins, where there are no columns, no hover line is drawn.
    if (d->hover_x >= left && d->hover_x <= left + used)
        wave_vline(ctx, d->hover_x, item->y, item->h, kiv_color_scale_alpha(d->line, kWaveHoverLine));
    if (d->show_position) wave_vline(ctx, left + fminf(used, d->position * used), item->y, item->h, d->line);
}

// Builds the bubble and updates the clip in place. The result combines bit 1 for play or pause, 8
// for a seek and 16 for a new speed, so several can be reported at once. A null clip draws nothing
// and returns 0.
uint32_t kiv_voice_note(kiv_ctx* ctx, const char* label, kiv_voice_clip* clip, const kiv_voice_note_options* options) {
    if (!clip) return 0;
    const kiv_voice_note_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    const int32_t bubble = note_bubble(ctx, id, o);
    kiv_id_push(ctx, label);

    uint32_t result = 0;
    if (note_play_button(ctx, id, clip, o.mine != 0)) result |= 1u;

    // A duration below 0 or not finite counts as none; so does a NaN ratio.
    const float duration = clip->duration > 0.0f && clip->duration < INFINITY ? clip->duration : 0.0f;
    // Seconds become the fraction the wave works with: 15 of 60 s is 0.25. Without a usable
    // duration it is 0, which also avoids dividing by zero.
    float fraction = duration > 0.0f ? kiv_clamp01(clip->position / duration) : 0.0f;
    kiv_voice_wave_options wave;
    memset(&wave, 0, sizeof wave);
    wave.clip = 1;
    // Pointing at a local works because the wave reads and writes it during the call and stores
    // the value, not the pointer, in its record.
    wave.position = &fraction;
    wave.width = kiv_grow;
    // One second per arrow key.
    if (duration > 0.0f) wave.step = fminf(1.0f, 1.0f / duration);
    if (kiv_voice_wave(ctx, kiv_subid_voice_note_wave, clip->levels, clip->level_count, &wave)) {
        // Written back just after a real seek, so the rounding of the trip through a fraction does
        // not disturb a playing clip.
        clip->position = fraction * duration;
        result |= 8u;
    }

    kiv_kit_box_open(ctx, 0, {.align = KIV_ALIGN_END, .gap = 3.0f});
    // Read after the seek, so the clock shows the new time at once. It is limited to the duration,
    // so a position past the end does not show more than the total.
    const float shown = clip->position > 0.0f ? fminf(clip->position, duration) : 0.0f;
    const int32_t time = kiv_kit_text(
        ctx, kiv_arena_printf(ctx, "%s / %s", kiv_voice_clock_text(ctx, shown), kiv_voice_clock_text(ctx, duration)),
        {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs),
         .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
         .line_height = 1.3f,
         .flags = KIV_ITEM_TABULAR});
    // Keeps elapsed time before total time in a right-to-left layout.
    kiv_item_at(ctx, time)->text_direction = KIV_DIRECTION_LTR;
    if (note_speed_chip(ctx, id, clip)) result |= 16u;
    kiv_item_parent_pop(ctx);

    // Undoes the id scope and then the bubble opened by note_bubble; leaving either open would
    // nest whatever the caller adds next inside this note.
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, id, bubble);
    return result;
}

} // extern "C"
