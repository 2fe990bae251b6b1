// The now-playing card around a caller's track: cover, title and artist, the seek bar
// with its times, and the previous, play and next buttons.
#include "internal.h"

#include <math.h>
#include <string.h>

namespace {

// Builds one now-playing card per call and reports what the user did as bits: 1 for play or pause,
// 2 for previous, 4 for next, 8 for a seek. Input on the seek bar is read first, against the
// rectangle of an earlier layout, and the items are pushed afterwards with the values that came
// out of it. A state record under the label's hash carries the drag, the press spring and the seek
// bar's fade between frames. The caller's track is written in two places, its position when a drag
// ends and `playing` on a click, while the skip buttons only set their bits. Cover and bar are
// painted by draw callbacks that get their values through frame records.
constexpr uint32_t kNowPlayingPlaySalt = 0x91a7;
constexpr uint32_t kNowPlayingGlyphSalt = 0x91a6;
// This salt is applied in two places, where the bar's input is read and where the bar is pushed.
// Both must give the same id, or the drag would measure against another item's rectangle.
constexpr uint32_t kNowPlayingSeekSalt = 0x5c8b;
constexpr float kNowPlayingNarrow = 300.0f; // px: below it the card drops the previous button
constexpr float kNowPlayingPressed = 0.9f;
constexpr const char kNowPlayingCoverGlyph[] = KIV_ICON_MUSIC;
constexpr const char kNowPlayingPrevGlyph[] = KIV_ICON_SKIP_BACK;
constexpr const char kNowPlayingNextGlyph[] = KIV_ICON_SKIP_FORWARD;
constexpr const char kNowPlayingPlayGlyph[] = KIV_ICON_PLAY;
constexpr const char kNowPlayingPauseGlyph[] = KIV_ICON_PAUSE;

// The seek bar of the card: drag to a new time, written when the button comes up.
bool now_playing_seek(kiv_ctx* ctx, uint32_t card, kiv_now_playing_state* st, kiv_media_track* track,
                      float duration, bool* hovered) {
    const uint32_t id = card ^ kNowPlayingSeekSalt;
    kiv_interaction in;
    kiv_input_interact_ex(&in, ctx, id, KIV_INTERACT_RELEASE_ONLY);
    *hovered = in.hovered != 0;
    // The bar is pushed later in the frame, so this is its rectangle from an earlier layout.
    // Before the first layout it is empty, and the width test below keeps the division from
    // running on 0.
    const kiv_rect r = kiv_state_rect_valid(ctx, id) ? kiv_state_rect(ctx, id) : kiv_rect{0, 0, 0, 0};
    // A drag starts only on the bar but then lives in the state, so the pointer may leave the bar
    // without ending it. The block below runs in the same call, so a plain click already takes the
    // time under the pointer.
    if (in.hovered && kiv_input_button_pressed(ctx, 0)) st->dragging = 1;
    bool seeked = false;
    if (st->dragging) {
        if (kiv_input_button_down(ctx, 0) && r.w > 0.0f) {
            // For a bar at x 100, 200 px wide, and a duration of 240, a pointer at x 150 gives
            // 0.25 * 240 = 60. The clamp holds a pointer beyond either end at 0 or at the full
            // duration.
            st->drag_position = kiv_clamp01((kiv_input_pointer(ctx).x - r.x) / r.w) * duration;
            kiv_kit_active_take(ctx, id);
        } else {
            // The track keeps its own position throughout the drag, so playback that goes on
            // meanwhile does not fight the pointer. The dragged time replaces it once, here.
            st->dragging = 0;
            track->position = st->drag_position;
            seeked = true;
        }
    }
    kiv_kit_cursor(ctx, id, false, in.hovered || st->dragging, KIV_CURSOR_HAND);
    return seeked;
}

// The round play button; true when it flipped `playing`.
bool now_playing_play(kiv_ctx* ctx, uint32_t card, kiv_now_playing_state* st, kiv_media_track* track, bool compact) {
    const uint32_t id = card ^ kNowPlayingPlaySalt;
    kiv_interaction in;
    kiv_input_interact(&in, ctx, id);
    // Flipped before the glyph is chosen below, so the icon starts to change in the frame of the
    // click.
    if (in.clicked) track->playing = track->playing ? 0 : 1;
    // A position of 0 counts as a spring that has not started. Beginning at full scale keeps a new
    // button from growing out of nothing.
    if (st->press.position <= 0.0f) st->press.position = 1.0f;
    kiv_anim_spring(ctx, &st->press, in.held ? kNowPlayingPressed : 1.0f, kiv_press_period, kiv_press_bounce);

    const float size = compact ? 36.0f : 40.0f;
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const kiv_color bg = kiv_palette_get(ctx, KIV_PAL_BACKGROUND);
    // The press box stays open until the pop below, so the glyph becomes its child. Disc and glyph
    // use foreground and background the opposite way round from the page, and hovering moves the
    // disc 12 % toward the background.
    const int32_t index =
        kiv_chat_press_box(ctx, id, size, size * 0.5f, in.hovered ? kiv_color_mix(fg, bg, 0.12f) : fg, st->press.position);
    kiv_item* it = kiv_item_at(ctx, index);
    it->elevation = KIV_ELEVATION_RESTING;
    it->elevation_strength = 1.0f;
    kiv_item_attach_draw(ctx, index, kiv_item_sheen_draw, nullptr, true);
    kiv_kit_cursor(ctx, id, false, in.hovered != 0, KIV_CURSOR_HAND);
    // The crossfade gets an id of its own, so that its state stays apart from the button's press
    // and input.
    kiv_icon_crossfade(ctx, card ^ kNowPlayingGlyphSalt, track->playing ? kNowPlayingPauseGlyph : kNowPlayingPlayGlyph,
                       18.0f, bg);
    kiv_item_parent_pop(ctx);
    if (in.focused && in.focus_visible) kiv_kit_focus_ring_over(ctx, index, 1.0f);
    return in.clicked != 0;
}

// Leaves the track alone: what previous and next mean is up to the caller, who reads it from the
// result bits.
bool now_playing_skip(kiv_ctx* ctx, const char* glyph, const char* tooltip) {
    kiv_button_options b;
    memset(&b, 0, sizeof b);
    b.variant = KIV_BUTTON_GHOST;
    b.size = KIV_SIZE_SM;
    b.tooltip = tooltip;
    return kiv_icon_button(ctx, glyph, &b) != 0;
}

// Tabular figures share one width, so the times do not jitter sideways as they count or while the
// bar is dragged.
kiv_kit_text_look media_time_look(kiv_ctx* ctx) {
    return {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs),
            .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
            .line_height = 1.2f,
            .flags = KIV_ITEM_TABULAR};
}

} // namespace

extern "C" {

uint32_t kiv_now_playing(kiv_ctx* ctx, const char* label, kiv_media_track* track,
                         const kiv_now_playing_options* options) {
    // Returns before a box or an id scope is opened, so there is nothing to pop.
    if (!track) return 0;
    const kiv_now_playing_options o = kiv_kit_options(options);
    // Hashed before the label is pushed as a scope. The card, its state and the salted ids of its
    // parts all build on this value.
    const uint32_t d = kiv_id_hash(ctx, label);
    auto* st = kiv_kit_state_of<kiv_now_playing_state>(ctx, d);
    uint32_t result = 0;

    const float duration = kiv_chat_finite(track->duration);
    bool seek_hovered = false;
    // Runs before anything is pushed, so the times and the bar below already show this frame's
    // drag.
    if (now_playing_seek(ctx, d, st, track, duration, &seek_hovered)) result |= 8u;
    const float fade = kiv_kit_fade(ctx, &st->seek_fade, seek_hovered || st->dragging);
    // In the frame of the release the drag flag is already down, but the track has just received
    // the dragged time, so the bar does not jump back.
    const float t = st->dragging ? st->drag_position : kiv_chat_finite(track->position);
    // Position 60 of 240 gives 0.25. Without a positive duration the bar stays empty instead of
    // dividing by 0.
    const float fraction = duration > 0.0f ? kiv_clamp01(t / duration) : 0.0f;

    const bool compact = o.compact != 0;
    const kiv_rect last = kiv_state_rect_valid(ctx, d) ? kiv_state_rect(ctx, d) : kiv_rect{0, 0, 0, 0};
    // The width comes from an earlier layout, so a card not yet laid out counts as wide. A regular
    // card last seen at 280 px is narrow: its cover shrinks from 64 to 48 px and the previous
    // button goes.
    const bool narrow = !compact && last.w > 0.0f && last.w < kNowPlayingNarrow;
    const float cover = compact ? 44.0f : narrow ? 48.0f : 64.0f;
    const float pad = compact ? 10.0f : 16.0f;
    const float fitted = compact ? 340.0f : 360.0f;
    const float radius = kiv_kit_metrics(ctx).radius_panel;
    const int32_t card = kiv_kit_box_open(ctx, d,
                                          {.gap = 14.0f,
                                           .pad = kiv_pad_all(pad),
                                           .width = o.width.mode != 0 ? o.width : kiv_fixed(fitted),
                                           .min_width = compact ? 0.0f : 224.0f,
                                           .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                           .border = 1.0f,
                                           .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                                           .radius = radius});
    kiv_item* card_item = kiv_item_at(ctx, card);
    card_item->elevation = KIV_ELEVATION_RESTING;
    card_item->elevation_strength = 1.0f;
    // The skip buttons are given no id from the card, so they are pushed inside the label's scope,
    // which ends just before the card is closed.
    kiv_id_push(ctx, label);

    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 12.0f, .width = kiv_grow});
    const kiv_color placeholder =
        track->color != 0 ? kiv_widget_color(ctx, track->color, 0) : kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED);
    const int32_t art = kiv_kit_box(ctx, 0,
                                    {.width = kiv_fixed(cover),
                                     .height = kiv_fixed(cover),
                                     .fill = placeholder,
                                     .radius = 0.2f * cover});
    // The callback paints after layout, when this function has returned, so its data lives in a
    // frame record and not in a local.
    auto* art_data = kiv_frame_record<kiv_now_playing_cover>(ctx);
    art_data->color = placeholder;
    art_data->texture = track->cover;
    kiv_item_attach_draw(ctx, art, track->cover ? kiv_now_playing_image_draw : kiv_now_playing_cover_draw, art_data,
                         false);

    kiv_kit_box_open(ctx, 0, {.gap = 2.0f, .width = kiv_grow});
    const float text_sm = kiv_kit_metrics(ctx).text_sm, text_xs = kiv_kit_metrics(ctx).text_xs;
    const int32_t title = kiv_kit_text(ctx, track->title,
                                       {.font = KIV_FONT_MEDIUM,
                                        .size = kiv_text_scaled(ctx, text_sm + 0.5f),
                                        .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                        .line_height = 1.3f});
    kiv_item_at(ctx, title)->width = kiv_grow;
    const int32_t artist = kiv_kit_text(ctx, track->artist,
                                        {.size = kiv_text_scaled(ctx, text_xs + 0.5f),
                                         .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                                         .line_height = 1.3f});
    kiv_item_at(ctx, artist)->width = kiv_grow;
    kiv_item_parent_pop(ctx);

    // The layout test comes first, so a compact or narrow card does not push the button at all.
    if (!compact && !narrow && now_playing_skip(ctx, kNowPlayingPrevGlyph, "Previous")) result |= 2u;
    if (now_playing_play(ctx, d, st, track, compact)) result |= 1u;
    if (now_playing_skip(ctx, kNowPlayingNextGlyph, "Next")) result |= 4u;
    kiv_item_parent_pop(ctx);

    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 10.0f, .width = kiv_grow});
    kiv_kit_text(ctx, kiv_voice_clock_text(ctx, t), media_time_look(ctx));
    // The item is 14 px tall although the painted track is 4 to 6 px, which leaves more room to
    // grab it.
    const int32_t bar = kiv_item_push_sized(ctx, d ^ kNowPlayingSeekSalt, kiv_grow, kiv_fixed(14.0f));
    kiv_item_at(ctx, bar)->flags |= KIV_ITEM_HIT;
    auto* seek = kiv_frame_record<kiv_now_playing_seek>(ctx);
    seek->fraction = fraction;
    seek->fade = fade;
    kiv_item_attach_draw(ctx, bar, kiv_now_playing_seek_draw, seek, false);
    // At 60 of 240 this shows the clock for 180. A position past the end, or a duration of 0,
    // shows zero and not a negative time.
    const float remaining = duration - t > 0.0f ? duration - t : 0.0f;
    kiv_kit_text(ctx, kiv_arena_printf(ctx, "-%s", kiv_voice_clock_text(ctx, remaining)), media_time_look(ctx));
    kiv_item_parent_pop(ctx);

    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
    // Children were pushed since the card was opened, so the card is named again as the last
    // widget, the one a following kiv_tooltip call goes by.
    kiv_kit_set_last(ctx, d, card);
    return result;
}

void kiv_now_playing_cover_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const auto* c = (const kiv_now_playing_cover*)data;
    if (!c) return;
    kiv_draw_rect(ctx, kiv_rect{item->x, item->y, item->w, item->h}, item->radii, c->color);
    // A 64 px cover gets a 25.6 px glyph. It is centred by its measured width across, and by its
    // font size down.
    const float size = 0.4f * fminf(item->w, item->h);
    const float w = kiv_text_measure(ctx, KIV_FONT_ICON, size, kNowPlayingCoverGlyph, -1, 0);
    kiv_text_draw_n(ctx, KIV_FONT_ICON, size, item->x + (item->w - w) * 0.5f, item->y + (item->h - size) * 0.5f,
                    0xD9FFFFFFu, kNowPlayingCoverGlyph, -1, 0);
}

void kiv_now_playing_image_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const auto* c = (const kiv_now_playing_cover*)data;
    if (!c || !c->texture) return;
    // Radii stop at half the shorter side, so that neighbouring corners cannot overlap. The card's
    // own 0.2 share stays below that: 12.8 px on a 64 px cover, where the limit is 32.
    const float most = fminf(item->w, item->h) * 0.5f;
    const float radii[4] = {fminf(item->radii[0], most), fminf(item->radii[1], most), fminf(item->radii[2], most),
                            fminf(item->radii[3], most)};
    kiv_draw_image(ctx, c->texture, kiv_rect{item->x, item->y, item->w, item->h}, 0.0f, 0.0f, 1.0f, 1.0f, radii, 0);
}

void kiv_now_playing_seek_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const auto* s = (const kiv_now_playing_seek*)data;
    if (!s) return;
    const float f = kiv_clamp01(s->fade);
    const float p = kiv_clamp01(s->fraction);
    // The track thickens from 4 to 6 px with the fade. Its top is worked out from the thickness,
    // so in a 14 px item it moves from 5 to 4 px down and the centre line stays put.
    const float a = 4.0f + 2.0f * f;
    const float top = item->y + (item->h - a) * 0.5f;
    const float radii[4] = {a * 0.5f, a * 0.5f, a * 0.5f, a * 0.5f};
    kiv_draw_rect(ctx, kiv_rect{item->x, top, item->w, a}, radii, kiv_palette_get(ctx, KIV_PAL_TRACK));
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    // The filled part is at least as wide as it is thick, so at the start it is a round dot and
    // its corners still fit.
    kiv_draw_rect(ctx, kiv_rect{item->x, top, fmaxf(a, p * item->w), a}, radii, fg);
    // The knob grows out of the track with the fade and is left out at rest. At full size it is 13
    // px across, inside the 14 px item.
    if (f > 0.01f) kiv_draw_circle(ctx, kiv_vec2{item->x + p * item->w, item->y + item->h * 0.5f}, 6.5f * f, fg);
}

} // extern "C"
