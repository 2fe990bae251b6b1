// The voice orb (a wobbling sphere of four blob layers, a glow and a highlight that
// follows the conversation's mode and the audio level) and the voice session panel
// (status, legend, live wave, transcript, Mute and End).
#include "internal.h"

#include <math.h>

namespace {

constexpr float kOrbSize = 160.0f;        // px
// At the default 160 px the base radius is 54.4 px. The thinking dots circle at 1.28 times that,
// 69.6 px from the centre, which still fits the half width of 80 px; a larger base would push them
// out of the item.
constexpr float kOrbBase = 0.34f;         // base radius, of the width
constexpr float kOrbWeightK = 0.18f;      // mode-weight smoothing, seconds to 99 % times the speed
constexpr float kOrbLevelPeriod = 0.18f;  // s
constexpr float kOrbPressed = 0.97f;      // the scale while held
constexpr int32_t kOrbRim = 72;           // rim points of a blob
constexpr int32_t kOrbDots = 12;          // thinking dots
constexpr kiv_color kOrbNeutral = kiv_rgb_hex(0x4F7CF6); // the orb under the neutral accent
constexpr kiv_color kOrbWhite = 0xFFFFFFFFu;
constexpr kiv_color kOrbBlack = 0xFF000000u;
// Seed offsets of the blob members: base, light, shade, sheen.
constexpr float kOrbSeedOffset[4] = {0.0f, 2.1f, 4.2f, 5.3f};

kiv_color orb_alpha(kiv_color c, float factor) { return kiv_color_scale_alpha(c, factor); }
// Zeroes the alpha byte and keeps the colour bytes, so a blob's rim can fade out in its own hue.
kiv_color orb_clear(kiv_color c) { return c & 0x00FFFFFFu; }

// Moves each mode weight toward 1 for the mode and 0 for the others.
void orb_weights(kiv_ctx* ctx, kiv_voice_orb_state* st, int32_t mode) {
    // On frames 0 and 1, and with animations off, the weights jump straight to 0 or 1. Otherwise
    // each eases on its own, so during a mode change the old and the new mode both contribute to
    // the drawing formulas and the looks cross-fade.
    const bool smooth = kiv_kit_animations_on(ctx) && kiv_ctx_frame_number(ctx) >= 2;
    for (int32_t i = 0; i < 4; i++) {
        const float target = i == mode ? 1.0f : 0.0f;
        if (smooth)
            kiv_anim_smooth(ctx, &st->weight[i], target, kOrbWeightK);
        else
            st->weight[i] = target;
    }
}

// One row of kSessionStates, indexed by the session state. Slot 0 is taken as "no slot of its
// own", so a row cannot name palette slot 0 itself.
struct session_state_row {
    const char* label;
    int32_t dot;   // palette slot; 0: the accent (foreground under the neutral accent)
    int32_t text;  // palette slot; 0: the dot's colour
};
// Waiting, listening, thinking, speaking, muted.
constexpr session_state_row kSessionStates[5] = {
    {"Waiting", KIV_PAL_TEXT_MUTED, KIV_PAL_TEXT_SECONDARY},
    {"Listening", KIV_PAL_FOREGROUND, KIV_PAL_FOREGROUND},
    {"Thinking\xe2\x80\xa6", KIV_PAL_TEXT_SECONDARY, KIV_PAL_TEXT_SECONDARY},
    {"Speaking", 0, 0},
    {"Muted", KIV_PAL_TEXT_MUTED, KIV_PAL_TEXT_SECONDARY},
};

// The two speakers' colours: "you" first.
void session_speakers(kiv_ctx* ctx, kiv_color* you, kiv_color* assistant) {
    // Under the neutral accent the assistant takes the foreground, so "you" steps back to the
    // muted text colour to stay distinct. voice_wave_colors makes the same choice for a wave with
    // marks; change both together or the legend no longer matches the wave.
    const bool neutral = kiv_theme_accent(ctx) == 0;
    *you = kiv_palette_get(ctx, neutral ? KIV_PAL_TEXT_MUTED : KIV_PAL_FOREGROUND);
    *assistant = kiv_palette_get(ctx, neutral ? KIV_PAL_FOREGROUND : KIV_PAL_ACCENT);
}

// The side is fixed at 8 px, so a radius of 4 gives the round state dot and 2.5 the rounded square
// of the legend.
void session_swatch(kiv_ctx* ctx, float radius, kiv_color color) {
    kiv_kit_box(ctx, 0, {.width = kiv_fixed(8.0f), .height = kiv_fixed(8.0f), .fill = color, .radius = radius});
}

// Pops the row it opens, so the caller's parent item is unchanged on return.
void session_legend(kiv_ctx* ctx, const char* name, kiv_color color) {
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 6.0f});
    session_swatch(ctx, 2.5f, color);
    kiv_kit_text(ctx, name,
                 {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs),
                  .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                  .line_height = 1.3f});
    kiv_item_parent_pop(ctx);
}

// Builds the line as a single wrapping text item and colours it by byte position through
// kiv_voice_transcript_color, so name, spoken and upcoming words flow and break as one paragraph.
void session_transcript(kiv_ctx* ctx, const kiv_voice_session_options& o) {
    const char* name = o.speaker == KIV_VOICE_REPLY ? (o.assistant ? o.assistant : "Assistant")
                                                     : (o.you ? o.you : "You");
    const char* said = o.transcript ? o.transcript : "";
    const char* upcoming = o.upcoming ? o.upcoming : "";
    // The item keeps a pointer to this record after the function returns, so it comes from frame
    // memory and must not become a local.
    auto* colors = kiv_frame_record<kiv_voice_transcript_colors>(ctx);
    // The limits come from the texts the line is built of: the name, " \xc2\xb7 " (4 bytes)
    // and what was said.
    const int64_t name_length = kiv_kit_text_length(name);
    // With the name "You" and "hello" said, the name ends at byte 3 and the spoken part at 3 + 4 +
    // 5 = 12; upcoming text starts there. The 4 must follow the separator in the format string
    // below.
    const int64_t spoken_end = name_length + 4 + kiv_kit_text_length(said);
    colors->name_length = (int32_t)name_length;
    // The sum is taken in 64 bits and capped, so a huge transcript cannot wrap to a negative limit
    // and turn spoken text into upcoming.
    colors->spoken_end = spoken_end < INT32_MAX ? (int32_t)spoken_end : INT32_MAX;
    colors->name = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    colors->upcoming = orb_alpha(kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), 0.45f);
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm + 0.5f);
    const int32_t index = kiv_kit_text(ctx, kiv_arena_printf(ctx, "%s \xc2\xb7 %s%s", name, said, upcoming),
                                       {.size = size,
                                        .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                                        .line_height = 1.5f,
                                        .wrap = 1});
    kiv_item* it = kiv_item_at(ctx, index);
    it->width = kiv_grow;
    // Reserves two lines at the 1.5 line height, so the panel keeps its height when the text grows
    // from one line to two.
    it->min_height = 2.0f * 1.5f * size;
    it->glyph_color = kiv_voice_transcript_color;
    it->glyph_color_data = colors;
}

} // namespace

extern "C" {

// Advances the state kept under the label's id (mode weights, level and press springs), then
// copies what the drawing needs into a frame record that kiv_voice_orb_draw reads. Returns 1 on a
// click; reacting to it, such as changing the mode, is up to the caller.
int kiv_voice_orb(kiv_ctx* ctx, const char* label, int32_t mode, float level, const kiv_voice_orb_options* options) {
    const kiv_voice_orb_options o = kiv_kit_options(options);
    // Must come before the mode is used as an index into the four weights.
    if (mode < 0 || mode > 3) mode = 0;
    level = kiv_clamp01(level);
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_interaction in;
    kiv_input_interact(&in, ctx, id);

    auto* st = kiv_kit_state_of<kiv_voice_orb_state>(ctx, id);
    // A new orb starts at rest, with its mode fully on and its scale at 1, instead of easing in
    // from zero.
    if (!st->initialised) {
        st->initialised = 1;
        st->weight[mode] = 1.0f;
        st->press.position = 1.0f;
    }
    orb_weights(ctx, st, mode);
    kiv_anim_spring(ctx, &st->level, level, kOrbLevelPeriod, 0.0f);
    kiv_anim_spring(ctx, &st->press, in.held ? kOrbPressed : 1.0f, kiv_press_period, kiv_press_bounce);

    const bool animating = kiv_kit_animations_on(ctx);
    kiv_color color = o.color != 0 ? kiv_widget_color(ctx, o.color, 0) : 0;
    if (o.color == 0) color = kiv_theme_accent(ctx) != 0 ? kiv_palette_get(ctx, KIV_PAL_ACCENT) : kOrbNeutral;
    auto* d = kiv_frame_record<kiv_voice_orb_draw_data>(ctx);
    // The wrap at 10000 s keeps the value small enough for float: there the steps are still about
    // 0.001 s, while a far larger clock value would make the motion jerky. With animations off the
    // time stays 0 and the shape stands still.
    d->t = animating ? (float)fmod(kiv_ctx_time(ctx), 10000.0) : 0.0f;
    // Clamped again after the spring, because the drawing formulas count on a level from 0 to 1.
    d->level = kiv_clamp01(st->level.position);
    d->w0 = st->weight[0];
    d->w1 = st->weight[1];
    d->w2 = st->weight[2];
    d->w3 = st->weight[3];
    d->color = color;
    d->light = kiv_color_mix(color, kOrbWhite, 0.28f);
    d->lighter = kiv_color_mix(color, kOrbWhite, 0.5f);
    d->hovered = in.hovered ? 1.0f : 0.0f;

    const float size = o.size > 0.0f ? o.size : kOrbSize;
    const int32_t index = kiv_item_push_sized(ctx, id, kiv_fixed(size), kiv_fixed(size));
    kiv_item* it = kiv_item_at(ctx, index);
    it->align_self = KIV_ALIGN_CENTER;
    // A spring position of 0 or below falls back to full size, so the orb cannot vanish or flip.
    it->scale = st->press.position > 0.0f ? st->press.position : 1.0f;
    it->flags |= KIV_ITEM_HIT | kiv_item_clickable;
    kiv_item_attach_draw(ctx, index, kiv_voice_orb_draw, d, false);
    if (in.focused && in.focus_visible) kiv_kit_focus_ring_over(ctx, index, 1.0f);
    kiv_kit_cursor(ctx, id, false, in.hovered != 0, KIV_CURSOR_HAND);
    // The shape depends on time, not just on input, so every animated frame asks for the next one;
    // without this the orb would stop between events.
    if (animating) kiv_ctx_request_frame(ctx);
    kiv_kit_set_last(ctx, id, index);
    return in.clicked ? 1 : 0;
}

// Paints back to front: glow, base blob, light, shade, sheen, highlight, then the thinking dots.
// The order matters because the upper layers are translucent and tint what lies below them.
void kiv_voice_orb_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const auto* d = (const kiv_voice_orb_draw_data*)data;
    if (!d) return;
    const float cx = item->x + item->w * 0.5f, cy = item->y + item->h * 0.5f;
    const float h = kOrbBase * item->w;
    const float t = d->t, level = d->level;
    // The colour's own alpha is split off here. The glow and the dots start from the opaque colour
    // and multiply this factor in once, so a half transparent orb gets a half strength glow.
    const float alpha = (float)(d->color >> 24) / 255.0f;
    const kiv_color opaque = d->color | 0xFF000000u;

    // Swell with the sound: at level 1 the orb is 10 % larger while speaking and 5 % while
    // listening. The other two modes ignore the level here.
    const float v = 1.0f + level * (0.1f * d->w3 + 0.05f * d->w1);
    const float g = 1.05f * h * v;
    const float glow_radii[4] = {g, g, g, g};
    // The glow's strength is 0.14 at rest, 0.24 when hovered, and reaches 0.54 when hovered at
    // level 1 while listening or speaking.
    kiv_draw_shadow(ctx, kiv_rect{cx - g, cy - g, 2.0f * g, 2.0f * g}, glow_radii, 0.55f * h, 0.0f, 0.0f, 0.0f,
                    kiv_color_scale_alpha(opaque, (0.14f + 0.1f * d->hovered + 0.3f * level * (d->w1 + d->w3)) * alpha));

    // Mode 0 breathes by 2.5 % of the radius, one breath in about 3.9 s (2 pi / 1.6).
    const float r = h * v * (1.0f + 0.025f * d->w0 * sinf(1.6f * t));
    // The added 0.3 keeps the rim moving in silence. While listening, the amplitude is 0.09 * 0.3
    // + 0.03 = 0.057 at level 0 and 0.147 at level 1; while thinking it stays at 0.03.
    const float a = (0.09f * d->w1 + 0.06f * d->w3) * (level + 0.3f) + 0.015f * d->w0 + 0.03f;
    kiv_voice_orb_blob(ctx, kiv_vec2{cx, cy}, r, a, t, d->light, kiv_color_mix(d->color, kOrbBlack, 0.08f), 0);
    // The light and shade blobs drift around the centre on small circles at different rates, about
    // 9 s and 11.4 s a turn, so their arrangement keeps changing. Both fade to zero alpha at the
    // rim, which hides their edges inside the base.
    kiv_voice_orb_blob(ctx, kiv_vec2{cx + 0.2f * h * cosf(0.7f * t), cy + 0.2f * h * sinf(0.7f * t)}, 0.56f * r,
                       1.6f * a, 1.2f * t, orb_alpha(d->lighter, 0.85f), orb_clear(d->lighter), 1);
    kiv_voice_orb_blob(ctx,
                       kiv_vec2{cx + 0.22f * h * cosf(0.55f * t + 2.4f), cy + 0.22f * h * sinf(0.55f * t + 2.4f)},
                       0.5f * r, 1.4f * a, 0.9f * t, orb_alpha(kiv_color_mix(d->color, kOrbBlack, 0.18f), 0.55f),
                       orb_clear(d->color), 2);
    kiv_voice_orb_blob(ctx, kiv_vec2{cx - 0.08f * h, cy - 0.1f * h}, 0.62f * r, a, 0.8f * t, 0x6BFFFFFFu,
                       0x00FFFFFFu, 3);

    const float L = 0.42f * r;
    const float spec_radii[4] = {0.45f * L, 0.45f * L, 0.45f * L, 0.45f * L};
    // A shadow without offset serves as a soft white spot. Its box is centred 0.42 r left of the
    // middle and about 0.5 r above it, and it scales with r, so it swells along with the orb.
    kiv_draw_shadow(ctx, kiv_rect{cx - 1.5f * L, cy - 0.46f * r - 0.5f * L, L, 0.8f * L}, spec_radii, 0.55f * L, 0.0f,
                    0.0f, 0.0f, 0x61FFFFFFu);

    if (d->w2 > 0.01f) {
        const float dot_radii[4] = {2.2f, 2.2f, 2.2f, 2.2f};
        for (int32_t i = 0; i < kOrbDots; i++) {
            // The step of pi / 6 spreads exactly twelve dots over the full circle; changing
            // kOrbDots means changing this divisor too.
            const float angle = 2.4f * t + (float)i * kiv_pi / 6.0f;
            // Uses h rather than r, so the ring keeps its size while the orb pulses. Subtracting
            // 2.2 turns the dot's centre into the corner of its 4.4 px box.
            const float x = cx + 1.28f * h * cosf(angle) - 2.2f, y = cy + 1.28f * h * sinf(angle) - 2.2f;
            // Ranges from 0.25 to 0.85, so no dot goes out completely. Each dot lags its neighbour
            // by 0.6 rad, which makes the brightness run around the ring.
            const float pulse = (0.5f * sinf(4.0f * t - 0.6f * (float)i) + 0.5f) * 0.6f + 0.25f;
            kiv_draw_rect(ctx, kiv_rect{x, y, 4.4f, 4.4f}, dot_radii,
                          kiv_color_scale_alpha(opaque, pulse * d->w2 * alpha));
        }
    }
}

// Draws a triangle fan: vertex 0 is the centre, vertices 1 to 72 the wobbling rim, and the two
// vertex colours give the gradient between them.
void kiv_voice_orb_blob(kiv_ctx* ctx, kiv_vec2 centre, float radius, float amplitude, float phase,
                        kiv_color centre_color, kiv_color rim_color, int32_t seed) {
    // A radius, amplitude or phase that is not finite would put NaN into every vertex.
    if (!isfinite(radius) || !isfinite(amplitude) || !isfinite(phase) || !isfinite(centre.x) || !isfinite(centre.y))
        return;
    const float o = kOrbSeedOffset[seed >= 0 && seed < 4 ? seed : 0];
    kiv_mesh_vertex vertices[kOrbRim + 1];
    int32_t indices[kOrbRim * 3];
    kiv_vec2 rim[kOrbRim];
    vertices[0] = kiv_mesh_vertex{centre.x, centre.y, centre_color};
    for (int32_t k = 0; k < kOrbRim; k++) {
        const float th = 2.0f * kiv_pi * (float)k / (float)kOrbRim;
        // The angle is multiplied by whole numbers only, so the curve meets itself at the full
        // turn without a notch. The weights sum to 1, so the wobble stays within -1 and 1: radius
        // 50 with amplitude 0.1 stays between 45 and 55.
        const float wobble = 0.55f * sinf(3.0f * th + 1.7f * phase + o) + 0.3f * sinf(5.0f * th - 2.3f * phase + 2.0f * o) +
                             0.15f * sinf(2.0f * th + 0.9f * phase);
        const float rr = radius * (1.0f + amplitude * wobble);
        rim[k] = kiv_vec2{centre.x + rr * cosf(th), centre.y + rr * sinf(th)};
        vertices[k + 1] = kiv_mesh_vertex{rim[k].x, rim[k].y, rim_color};
        indices[k * 3] = 0;
        indices[k * 3 + 1] = k + 1;
        // The last triangle wraps: for k = 71 this is 72 % 72 + 1 = 1, the first rim vertex, never
        // the centre.
        indices[k * 3 + 2] = (k + 1) % kOrbRim + 1;
    }
    kiv_draw_mesh(ctx, vertices, kOrbRim + 1, indices, kOrbRim * 3);
    // The base blob alone has a visible rim to outline; the layers above it end at zero alpha.
    if (seed == 0) kiv_draw_polyline(ctx, rim, kOrbRim, 1.2f, orb_alpha(rim_color, 0.8f), 1);
}

// Returns bit 1 when Mute was clicked and bit 2 when End was. Mute is applied to the caller's flag
// here, while End is just reported.
uint32_t kiv_voice_session(kiv_ctx* ctx, const char* label, int32_t state, const float* levels, int32_t count,
                           const kiv_voice_session_options* options) {
    const kiv_voice_session_options o = kiv_kit_options(options);
    // Keeps the index inside the five rows of kSessionStates.
    if (state < 0 || state > 4) state = 0;
    const uint32_t id = kiv_id_hash(ctx, label);
    const int32_t panel =
        kiv_kit_box_open(ctx, id, {.gap = 12.0f, .width = o.width.mode != 0 ? o.width : kiv_grow});
    // The children use fixed labels such as "wave", so they are built inside the panel's id scope
    // to keep two panels apart.
    kiv_id_push(ctx, label);
    kiv_color you, assistant;
    session_speakers(ctx, &you, &assistant);

    const session_state_row& row = kSessionStates[state];
    const kiv_color dot = row.dot ? kiv_palette_get(ctx, row.dot) : kiv_kit_accent_or_foreground(ctx);
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 8.0f, .width = kiv_grow});
    session_swatch(ctx, 4.0f, dot);
    kiv_kit_text(ctx, o.label ? o.label : row.label,
                 {.font = KIV_FONT_MEDIUM,
                  .size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                  .color = row.text ? kiv_palette_get(ctx, row.text) : dot,
                  .line_height = 1.3f});
    kiv_item_spacer_flex(ctx);
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 14.0f});
    session_legend(ctx, o.you ? o.you : "You", you);
    session_legend(ctx, o.assistant ? o.assistant : "Assistant", assistant);
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);

    kiv_voice_wave_options wave;
    memset(&wave, 0, sizeof wave);
    wave.marks = o.marks;
    // A colour would override both speakers' colours in voice_wave_colors, so it is set just for a
    // wave without marks.
    if (!o.marks) wave.color = you;
    kiv_voice_wave(ctx, "wave", levels, count, &wave);

    if (o.transcript || o.upcoming) session_transcript(ctx, o);

    uint32_t result = 0;
    // The row is opened when it will hold at least one button, so a panel with neither leaves no
    // empty row or gap.
    if (o.muted || !o.no_end) {
        kiv_kit_box_open(ctx, 0,
                         {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .justify = KIV_JUSTIFY_CENTER, .gap = 10.0f,
                          .width = kiv_grow});
        kiv_button_options b;
        memset(&b, 0, sizeof b);
        b.variant = KIV_BUTTON_OUTLINE;
        if (o.muted) {
            // Selection and caption are taken before the click is handled, so a toggle shows from
            // the next call on. The "###mute" part is the same in both captions.
            b.selected = *o.muted ? 1 : 0;
            if (kiv_button(ctx, *o.muted ? "Unmute###mute" : "Mute###mute", &b)) {
                *o.muted = *o.muted ? 0 : 1;
                result |= 1u;
            }
        }
        if (!o.no_end) {
            // The options are reused from the Mute button; without the reset End would look
            // selected while muted.
            b.selected = 0;
            b.color = KIV_COLOR_TOKEN(KIV_PAL_DANGER);
            if (kiv_button(ctx, "End###end", &b)) result |= 2u;
        }
        kiv_item_parent_pop(ctx);
    }

    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, id, panel);
    return result;
}

// The limits are exclusive ends: bytes before name_length take the name's colour, the separator
// and spoken words keep the item's colour, and the rest is upcoming.
kiv_color kiv_voice_transcript_color(kiv_ctx*, void* user, int32_t byte_index, float, float, float*, kiv_color color) {
    const auto* c = (const kiv_voice_transcript_colors*)user;
    if (!c) return color;
    if (byte_index < c->name_length) return c->name;
    if (byte_index < c->spoken_end) return color;
    return c->upcoming;
}

} // extern "C"
