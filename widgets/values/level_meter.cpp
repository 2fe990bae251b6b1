// Level meter: up to eight channels of audio level in dB, as on a mixing desk. Each bar
// jumps up with the signal and falls back at a fixed rate, a peak mark holds the highest
// recent level for a while, the bar is green, amber and red by zone, and a lamp per
// channel stays lit after full scale until the user clicks the lamps.
#include "widgets/values/internal.h"

#include <math.h>
#include <stdio.h>

namespace {

constexpr int32_t kMeterMaxChannels = 8;
constexpr float kMeterDefaultMin = -60.0f, kMeterDefaultMax = 6.0f;
constexpr float kMeterDefaultLength = 160.0f, kMeterDefaultThickness = 6.0f;
constexpr float kMeterDefaultHold = 1.5f, kMeterDefaultDecay = 20.0f;
constexpr float kMeterMaxStep = 0.1f; // s: a long frame lets the bars fall no further
// Without this tolerance, tiny differences would keep asking for frames.
constexpr float kMeterSettle = 0.01f; // dB: closer than this counts as at rest
constexpr float kMeterBarGap = 2.0f, kMeterRootGap = 3.0f;
constexpr float kMeterLamp = 4.0f;
constexpr float kMeterLabelRoom = 16.0f; // under horizontal bars
constexpr float kMeterScaleExtra = 9.0f; // right of the widest label
constexpr float kMeterLabelInset = 5.0f;
constexpr float kMeterLabelSize = 0.9f; // of the extra-small text
// The lower bounds of the amber and red zones, both inclusive.
constexpr float kMeterMidDb = -18.0f, kMeterHighDb = -6.0f;
constexpr float kMeterSegmentPitch = 4.0f, kMeterSegment = 3.0f, kMeterSegmentRadius = 0.5f;
constexpr float kMeterPeakMark = 2.0f;
constexpr float kMeterMarkSpacing = 13.0f, kMeterMarkSpacingWide = 26.0f;
// Ordered from the top down: meter_labels keeps the first mark that fits and drops the ones
// crowding it, so the order decides which survive.
constexpr float kMeterMarks[] = {6,   3,   0,   -3,  -6,  -9,  -12, -18, -24,
                                 -30, -36, -42, -48, -54, -60, -72, -84, -96};
const char* const kMeterClipTip = "Clipped. Click to reset";

static_assert(sizeof(kiv_level_meter_state) == 132, "the meter's state block is 132 bytes");

// A document may carry a number that is not finite: it counts as absent.
float meter_setting(float v) { return isfinite(v) ? v : 0.0f; }

// Options with the defaults filled in: lo and hi in dB with lo negative, hold in seconds, decay in
// dB per second.
struct meter_settings {
    float lo, hi, hold, decay;
};

meter_settings meter_settings_of(const kiv_level_meter_options& o) {
    meter_settings s;
    const float min_db = meter_setting(o.min_db), max_db = meter_setting(o.max_db);
    const float hold = meter_setting(o.hold), decay = meter_setting(o.decay);
    s.lo = min_db < 0.0f ? min_db : kMeterDefaultMin;
    // Zero means not given and yields 6 dB. A top at or below the bottom is moved one dB above it,
    // since meter_offset divides by the difference: a range of -40 to -50 becomes -40 to -39.
    s.hi = max_db == 0.0f ? kMeterDefaultMax : (max_db <= s.lo ? s.lo + 1.0f : max_db);
    // Zero asks for the default hold and a negative number for none at all.
    s.hold = hold > 0.0f ? hold : (hold < 0.0f ? 0.0f : kMeterDefaultHold);
    s.decay = decay > 0.0f ? decay : kMeterDefaultDecay;
    return s;
}

// Used for segments and peak marks; meter_zones draws the same two thresholds as bounds, so the
// styles agree.
kiv_color meter_zone_color(const kiv_level_meter_data* d, float db) {
    return db >= kMeterHighDb ? d->high_color : (db >= kMeterMidDb ? d->mid_color : d->low_color);
}

// Both the drawing of the labels and the reserved width of their column use this size, so the two
// stay in step.
float meter_label_size(const kiv_ctx* ctx) {
    return kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs) * kMeterLabelSize;
}

// The offset of a dB value along a bar of length d.
float meter_offset(const kiv_level_meter_data* r, float db, float d) {
    // On a 160 px bar from -60 to 6 dB, -18 dB lies at 42 / 66 * 160 = 101.8 px. Values outside
    // the range land on an end. The range must not be empty, which kiv_level_meter_bars checks
    // before drawing.
    return kiv_clamp01((db - r->min_db) / (r->max_db - r->min_db)) * d;
}

void meter_labels(kiv_ctx* ctx, const kiv_level_meter_data* r, float x, float y, float w, float h) {
    const bool horizontal = r->horizontal != 0;
    const float d = horizontal ? w : h;
    const float size = meter_label_size(ctx);
    const float spacing = horizontal ? kMeterMarkSpacingWide : kMeterMarkSpacing;
    // Far outside any bar, so the first mark in range passes the spacing test.
    float last = -1e9f;
    for (const float m : kMeterMarks) {
        if (m < r->min_db - 0.01f || m > r->max_db + 0.01f) continue;
        const float o = meter_offset(r, m, d);
        // At 160 px for 66 dB, 3 dB take 7.3 px. A vertical scale therefore skips 3 after 6, and
        // shows 0, which is 14.5 px from the last label.
        if (fabsf(o - last) < spacing) continue;
        last = o;
        char text[16];
        snprintf(text, sizeof text, "%g", (double)m);
        // Horizontal labels go below the last bar. Vertical ones sit in the column left of the
        // bars and are counted up from the bottom, as y grows downward.
        if (horizontal)
            kiv_text_draw_aligned(ctx, KIV_FONT_REGULAR, size, x + o,
                                  y + (float)r->count * (r->thickness + kMeterBarGap) + 8.0f, 1, r->label_color, text,
                                  1);
        else
            kiv_text_draw_aligned(ctx, KIV_FONT_REGULAR, size, x + r->scale_width - kMeterLabelInset, y + h - o, 2,
                                  r->label_color, text, 1);
    }
}

// Whole 3-px segments up to the fill, each coloured by the dB at its middle; raw boxes
// in device pixels, so a long bar stays cheap.
void meter_segments(kiv_ctx* ctx, const kiv_level_meter_data* r, kiv_rect strip, float a, float d) {
    const float k = kiv_ctx_scale(ctx);
    const float radii[4] = {kMeterSegmentRadius * k, kMeterSegmentRadius * k, kMeterSegmentRadius * k,
                            kMeterSegmentRadius * k};
    const float span = r->max_db - r->min_db;
    // Only a segment that fits whole is drawn: a fill of 10 px gives those ending at 3 and 7 px,
    // but not the one ending at 11.
    for (int32_t i = 0; kMeterSegmentPitch * (float)i + kMeterSegment <= a; i++) {
        const float start = kMeterSegmentPitch * (float)i;
        // The position is divided by the full length d and not by the fill a, so a segment keeps
        // its colour as the level moves.
        const kiv_color c =
            kiv_color_resolve(ctx, meter_zone_color(r, (start + kMeterSegmentPitch * 0.5f) / d * span + r->min_db));
        if (kiv_color_a(c) == 0) continue;
        // A vertical bar fills from the bottom, so its offset is taken from the lower edge.
        const kiv_rect s = r->horizontal ? kiv_rect{strip.x + start, strip.y, kMeterSegment, strip.h}
                                         : kiv_rect{strip.x, strip.y + strip.h - start - kMeterSegment, strip.w,
                                                    kMeterSegment};
        const kiv_color fills[4] = {c, c, c, c};
        kiv_draw_box(ctx, (s.x + s.w * 0.5f) * k, (s.y + s.h * 0.5f) * k, s.w * 0.5f * k, s.h * 0.5f * k, 1.0f,
                     radii, 0.0f, KIV_VERTEX_MODE_BOX, fills, 0, 0, nullptr);
    }
}

// Three zones up to the fill; the zone that starts the bar keeps its rounded end.
void meter_zones(kiv_ctx* ctx, const kiv_level_meter_data* r, kiv_rect strip, float a, float d, float radius) {
    // The outer bounds lie beyond any sensible range; meter_offset clamps them to the two ends of
    // the bar.
    const float bounds[4] = {-1e9f, kMeterMidDb, kMeterHighDb, 1e9f};
    const kiv_color colors[3] = {r->low_color, r->mid_color, r->high_color};
    for (int32_t j = 0; j < 3; j++) {
        const float c = meter_offset(r, bounds[j], d);
        // Each zone is cut off at the fill. At -10 dB on a 160 px bar from -60 to 6, green covers
        // 0 to 101.8 px, amber runs on to 121.2, and red, which would start at 130.9, is empty.
        const float e = fminf(meter_offset(r, bounds[j + 1], d), a);
        if (!(c < e)) continue;
        // The starting zone need not be the green one: with a bottom of -12 dB, green has no
        // length and amber begins at 0 and takes the rounding.
        const float round = c <= 0.01f ? radius : 0.0f;
        if (r->horizontal) {
            const float radii[4] = {round, 0.0f, 0.0f, round};
            kiv_draw_rect(ctx, kiv_rect{strip.x + c, strip.y, e - c, strip.h}, radii, colors[j]);
        } else {
            const float radii[4] = {0.0f, 0.0f, round, round};
            kiv_draw_rect(ctx, kiv_rect{strip.x, strip.y + strip.h - e, strip.w, e - c}, radii, colors[j]);
        }
    }
}

} // namespace

// Also the source of the lamp colours, so kiv_level_meter calls it before it fills the lamps'
// record.
void kiv_level_meter_colors(kiv_ctx* ctx, kiv_level_meter_data* d) {
    d->track_color = kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED);
    d->low_color = kiv_palette_get(ctx, KIV_PAL_SUCCESS);
    d->mid_color = kiv_palette_get(ctx, KIV_PAL_WARNING);
    d->high_color = kiv_palette_get(ctx, KIV_PAL_DANGER);
    d->label_color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
}

extern "C" {

// Advances the channels by one frame and returns true while a bar or a peak mark has still to
// move. levels holds linear amplitudes, where 1 is full scale, and may be null for silence.
// Channels past the eighth are left alone.
bool kiv_meter_update(float dt, kiv_meter_channel* channels, const float* levels, int32_t count, float min_db,
                      float max_db, float hold, float decay) {
    if (!channels || count <= 0) return false;
    if (count > kMeterMaxChannels) count = kMeterMaxChannels;
    // Time only runs forward: a negative or NaN step would raise the bars.
    dt = dt > 0.0f ? fminf(dt, kMeterMaxStep) : 0.0f;
    // The fall for this frame in dB. At 20 dB per second a frame of 0.5 s counts as 0.1 s, so the
    // bars drop by 2 dB and not by 10.
    const float g = decay * dt;
    // One dB under the bottom, so that a silent channel fails the level test in
    // kiv_level_meter_bars and shows only its track.
    const float silent = fminf(max_db, min_db - 1.0f);
    bool moving = false;
    for (int32_t i = 0; i < count; i++) {
        kiv_meter_channel& c = channels[i];
        // An infinite level is no reading, as NaN is: silence rather than a clip.
        const float a = levels ? kiv_finite_or_nan(levels[i]) : 0.0f;
        float l = silent;
        // Zero, negative and NaN amplitudes all fail this test, which keeps them away from the
        // logarithm and leaves the channel silent.
        if (a > 0.0f) {
            // An amplitude of 0.5 gives 20 * log10(0.5) = -6.02 dB.
            l = fminf(fmaxf(20.0f * log10f(a), min_db - 1.0f), max_db);
            // Tested on the amplitude, so the lamp lights at 0 dB wherever the top of the scale
            // lies. Nothing in this function clears it.
            if (a >= 1.0f) c.clipped = 1;
        }
        // A louder signal is taken at once, a quieter one only as fast as the decay allows: from
        // -10 dB a 0.016 s frame at 20 dB per second reaches -10.32.
        c.level = fmaxf(l, c.level - g);
        // Equality counts too, so a steady signal keeps renewing the hold.
        if (l >= c.peak) {
            c.peak = l;
            c.hold_time = 0.0f;
        } else {
            c.hold_time += dt;
            // The level must be updated first, because the falling mark stops at the bar's new
            // height.
            if (c.hold_time > hold) c.peak = fmaxf(c.level, c.peak - g);
        }
        // A held mark above its bar counts as moving, since frames must keep coming for the hold
        // to run out.
        if (c.level > l + kMeterSettle || c.peak > c.level + kMeterSettle) moving = true;
    }
    return moving;
}

// Returns true in the frame in which the lamps are clicked.
bool kiv_level_meter(kiv_ctx* ctx, const char* id_text, const float* levels, int32_t channels,
                     const kiv_level_meter_options* options) {
    if (!ctx) return false;
    const kiv_level_meter_options o = kiv_kit_options(options);
    const meter_settings s = meter_settings_of(o);
    const int32_t n = channels <= 0 ? 1 : (channels > kMeterMaxChannels ? kMeterMaxChannels : channels);
    const uint32_t id = kiv_id_hash(ctx, id_text ? id_text : "meter");
    const uint32_t clip_id = id ^ kiv_salt_level_meter_clip;

    kiv_level_meter_state* st = kiv_kit_state_of<kiv_level_meter_state>(ctx, id);
    if (!st->initialised) {
        // A level of 0 would mean 0 dB, close to the top, so new channels start below the range
        // instead. Otherwise the meter would open with full bars falling.
        for (kiv_meter_channel& c : st->channels) c.level = c.peak = s.lo - 1.0f;
        st->initialised = 1;
    }
    kiv_interaction in;
    kiv_input_interact_nofocus(&in, ctx, clip_id);
    const bool reset = in.clicked != 0;
    // Clearing comes before the update, so a signal still at full scale lights its lamp again in
    // the same frame.
    if (reset)
        for (kiv_meter_channel& c : st->channels) c.clipped = 0;
    // The fall must go on without any input, so the meter asks for another frame itself.
    if (kiv_meter_update(kiv_ctx_dt(ctx), st->channels, levels, n, s.lo, s.hi, s.hold, s.decay))
        kiv_ctx_request_frame(ctx);

    const float length = meter_setting(o.length), thick = meter_setting(o.thickness);
    const float L = length > 0.0f ? length : kMeterDefaultLength;
    const float T = thick > 0.0f ? thick : kMeterDefaultThickness;
    // The bars with the gaps between them: two 6 px channels take 2 * 6 + 2 = 14 px.
    const float B = (float)n * T + kMeterBarGap * (float)(n - 1);
    const bool horizontal = o.horizontal != 0, scale = o.scale == 1;
    // Only a vertical scale needs a column of its own; horizontal labels get extra height under
    // the bars.
    const float c =
        !horizontal && scale
            ? ceilf(kiv_widget_text_width(ctx, KIV_FONT_REGULAR, meter_label_size(ctx), "-60", 3, 1)) + kMeterScaleExtra
            : 0.0f;
    bool k = false;
    // Only the channels on show count: a clip kept in a channel beyond n does not make the lamps
    // clickable.
    for (int32_t i = 0; i < n; i++) k = k || st->channels[i].clipped != 0;

    kiv_level_meter_data* d = kiv_frame_record<kiv_level_meter_data>(ctx);
    // The channels are copied, so drawing uses the levels of this frame.
    for (int32_t i = 0; i < kMeterMaxChannels; i++) d->channels[i] = st->channels[i];
    d->count = n;
    d->min_db = s.lo;
    d->max_db = s.hi;
    d->thickness = T;
    d->scale_width = c;
    d->horizontal = horizontal;
    d->scale = scale;
    d->segmented = o.segmented != 0;
    kiv_level_meter_colors(ctx, d);

    kiv_level_meter_clip_data* lamps = kiv_frame_record<kiv_level_meter_clip_data>(ctx);
    lamps->count = n;
    lamps->thickness = T;
    lamps->scale_width = c;
    lamps->horizontal = horizontal;
    for (int32_t i = 0; i < kMeterMaxChannels; i++) lamps->clipped[i] = st->channels[i].clipped;
    lamps->clip_color = d->high_color;
    lamps->idle_color = d->track_color;

    const int32_t root = kiv_kit_box_open(
        ctx, id, {.dir = horizontal ? KIV_ROW : KIV_COLUMN, .align_self = KIV_ALIGN_START, .gap = kMeterRootGap});
    int32_t clip = 0;
    // Children follow in the order they are pushed: horizontal lamps come after the bars, vertical
    // ones on top of them.
    if (horizontal) {
        const int32_t bars =
            kiv_kit_box(ctx, 0, {.width = kiv_fixed(L), .height = kiv_fixed(B + (scale ? kMeterLabelRoom : 0.0f))});
        kiv_item_attach_draw(ctx, bars, kiv_level_meter_draw, d, false);
        clip = kiv_kit_box(ctx, clip_id,
                           {.align_self = KIV_ALIGN_START,
                            .width = kiv_fixed(kMeterLamp),
                            .height = kiv_fixed(B),
                            .flags = k ? (uint32_t)KIV_ITEM_HIT : 0u});
    } else {
        // The width includes the scale's column, so that the lamps line up with the bars below.
        // Lamps take the pointer only while one is lit.
        clip = kiv_kit_box(ctx, clip_id,
                           {.width = kiv_fixed(c + B),
                            .height = kiv_fixed(kMeterLamp),
                            .flags = k ? (uint32_t)KIV_ITEM_HIT : 0u});
    }
    kiv_item_attach_draw(ctx, clip, kiv_level_meter_clip_draw, lamps, false);
    if (!horizontal) {
        const int32_t bars = kiv_kit_box(ctx, 0, {.width = kiv_fixed(c + B), .height = kiv_fixed(L)});
        kiv_item_attach_draw(ctx, bars, kiv_level_meter_draw, d, false);
    }
    if (k) {
        // The lamps are made the last item just before the tooltip call; further down the root
        // takes that place.
        kiv_kit_set_last(ctx, clip_id, clip);
        kiv_tooltip(ctx, kMeterClipTip);
        kiv_kit_cursor(ctx, clip_id, false, in.hovered != 0, KIV_CURSOR_HAND);
    }
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, id, root);
    return reset;
}

void kiv_level_meter_bars(kiv_ctx* ctx, const kiv_level_meter_data* r, float x, float y, float w, float h) {
    if (!ctx || !r) return;
    const bool horizontal = r->horizontal != 0;
    const float d = horizontal ? w : h;
    // Written as negations so that NaN is refused too. The second test protects the division in
    // meter_offset.
    if (!(d > 2.0f) || !(r->max_db > r->min_db)) return;
    if (r->scale) meter_labels(ctx, r, x, y, w, h);
    const int32_t n = kiv_clampi(r->count, 0, kMeterMaxChannels);
    const float t = r->thickness, radius = fminf(2.0f, t * 0.5f);
    const float radii[4] = {radius, radius, radius, radius};
    for (int32_t i = 0; i < n; i++) {
        const kiv_meter_channel& ch = r->channels[i];
        const float across = (float)i * (t + kMeterBarGap);
        const kiv_rect strip =
            horizontal ? kiv_rect{x, y + across, w, t} : kiv_rect{x + r->scale_width + across, y, t, h};
        kiv_draw_rect(ctx, strip, radii, r->track_color);
        if (ch.level >= r->min_db) {
            const float a = meter_offset(r, ch.level, d);
            if (r->segmented) {
                // The small allowance keeps rounding from dropping a segment that just fits.
                if (a + 0.01f >= kMeterSegment) meter_segments(ctx, r, strip, a + 0.01f, d);
            } else if (a > 0.5f) {
                meter_zones(ctx, r, strip, a, d, radius);
            }
        }
        // A peak resting at the bottom or in silence gets no mark.
        if (ch.peak > r->min_db + 0.01f) {
            const float p = meter_offset(r, ch.peak, d);
            // The mark lies just under the peak's offset, so a peak at 120 px covers 118 to 120.
            // Near the bottom it is held inside the bar.
            const kiv_rect mark = horizontal ? kiv_rect{x + fmaxf(0.0f, p - kMeterPeakMark), strip.y, kMeterPeakMark, t}
                                             : kiv_rect{strip.x, y + h - fmaxf(kMeterPeakMark, p), t, kMeterPeakMark};
            // Coloured by the peak and not by the bar, so a red mark can stand over a green bar.
            kiv_draw_rect(ctx, mark, nullptr, meter_zone_color(r, ch.peak));
        }
    }
}

void kiv_level_meter_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    kiv_level_meter_bars(ctx, (const kiv_level_meter_data*)data, item->x, item->y, item->w, item->h);
}

void kiv_level_meter_clip_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_level_meter_clip_data* d = (const kiv_level_meter_clip_data*)data;
    if (!d) return;
    const float t = d->thickness, radius = fminf(1.5f, t * 0.5f);
    const float radii[4] = {radius, radius, radius, radius};
    const int32_t n = kiv_clampi(d->count, 0, kMeterMaxChannels);
    for (int32_t i = 0; i < n; i++) {
        // The same step as in kiv_level_meter_bars; both must change together or the lamps leave
        // their bars.
        const float across = (float)i * (t + kMeterBarGap);
        const kiv_rect lamp = d->horizontal ? kiv_rect{item->x, item->y + across, item->w, t}
                                            : kiv_rect{item->x + d->scale_width + across, item->y, t, item->h};
        kiv_draw_rect(ctx, lamp, radii, d->clipped[i] ? d->clip_color : d->idle_color);
    }
}

} // extern "C"
