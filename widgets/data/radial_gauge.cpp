// Radial gauge: one value between a minimum and a maximum as an arc open at the bottom
// (end labels, a target marker), as a row of segments lit in their bands' tones, or as
// a full ring, with the value, its unit, a label, a band chip and a detail line. The
// shown value springs toward each new value, from 0 when the gauge first appears.
#include "widgets/kit.h"
#include "internal.h"

#include <math.h>

namespace {

constexpr float kRadialGaugeDefaultSize = 200.0f; // item width, logical pixels
constexpr float kRadialGaugeInset = 4.0f;         // item edge to the gauge's outer radius
constexpr float kRadialGaugePeriodSeconds = 0.55f;
constexpr float kRadialDefaultSweepDegrees = 270.0f;
// The opening at the bottom is thus between 60 and 270 degrees wide.
constexpr float kRadialMinSweepDegrees = 90.0f, kRadialMaxSweepDegrees = 300.0f;
// Bands after the sixteenth are ignored.
constexpr int32_t kRadialMaxBands = 16;
constexpr float kRadialLit = 0.001f; // below it nothing of the value is drawn
constexpr float kRadialTrackDark = 0.07f, kRadialTrackLight = 0.055f;

// Ring style.
constexpr float kRadialRingMinThickness = 4.0f, kRadialRingThicknessShare = 0.1f;
constexpr float kRadialRingTextShare = 0.47f;
constexpr float kRadialRingTextUp = 8.0f;       // the value's centre above cy with a label
constexpr float kRadialRingDetailDown = 18.0f;  // detail centre below the ring
constexpr float kRadialRingHeightExtra = 8.0f;  // beyond the diameter
constexpr float kRadialRingDetailExtra = 26.0f;

// Segments style.
constexpr float kRadialSegmentInset = 9.0f;     // outer radius to the segments' middle
// Sets the segment count before its limits. A radius of 96 and a 270 degree sweep give an arc of
// about 410 px at the segments' middle, so 34 segments.
constexpr float kRadialSegmentPitch = 12.0f;    // arc length per segment, logical pixels
constexpr int32_t kRadialMinSegments = 12, kRadialMaxSegments = 60;
constexpr float kRadialSegmentMinHalf = 4.0f, kRadialSegmentHalfShare = 0.075f;
constexpr float kRadialSegmentMinThickness = 2.5f, kRadialSegmentThicknessShare = 0.044f;
// Lets a segment whose middle falls on a threshold stay in the band that ends there, despite
// rounding in the two divisions.
constexpr float kRadialBandSlack = 1e-4f;

// Arc style.
constexpr float kRadialArcInset = 14.0f;
constexpr float kRadialArcMinThickness = 5.0f, kRadialArcThicknessShare = 0.085f;
constexpr float kRadialEndLabelDown = 12.0f;    // below the arc's ends, beyond half its thickness
constexpr float kRadialTargetHalo = 4.5f, kRadialTargetLine = 2.5f;
constexpr float kRadialTargetHaloReach = 5.0f, kRadialTargetLineReach = 4.0f;
constexpr float kRadialTargetLabelOut = 17.0f;  // beyond the arc's outer edge

// Centre text and the height rule.
constexpr float kRadialTextShare = 0.4f, kRadialMinValueSize = 18.0f;
constexpr float kRadialTextUp = 4.0f;           // the value's centre above cy (arc and segments)
constexpr float kRadialUnitShare = 0.4f;        // of the value's size, at least text_sm
constexpr float kRadialUnitGap = 3.0f;
constexpr float kRadialUnitRaise = 0.1f;        // of the value's line height
constexpr float kRadialBelowValue = 8.0f;       // value bottom to the label's centre and the chip's top
constexpr float kRadialLabelToChip = 12.0f;
constexpr float kRadialChipPadX = 16.0f, kRadialChipHeight = 20.0f, kRadialChipRadius = 6.0f;
constexpr float kRadialChipAlphaDark = 0.14f, kRadialChipAlphaLight = 0.12f;
constexpr float kRadialDetailUp = 10.0f;        // detail centre above the item bottom
// The room constants from here on only reserve height; the positions come from the constants
// above, so a change to either group needs the other checked.
constexpr float kRadialEndLabelsRoom = 24.0f, kRadialNoEndLabelsRoom = 6.0f;
constexpr float kRadialValueRoom = 4.0f, kRadialChipRoom = 24.0f, kRadialLabelNoChip = 4.0f;
constexpr float kRadialDetailRoom = 22.0f;

// Empty text becomes null, so the height rule and the drawing test only the pointer and reserve no
// room for an empty line.
const char* radial_copy_nonempty(kiv_ctx* ctx, const char* text) { return text && text[0] ? kiv_arena_strdup(ctx, text) : nullptr; }

float radial_sm_size(const kiv_ctx* ctx) { return kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm); }
float radial_xs_size(const kiv_ctx* ctx) { return kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs); }

// The value's share of the range for the spring: 0 for a value or bounds that are not
// numbers, so nothing unbounded ever reaches the spring.
float radial_target_share(float value, float min, float max) {
    if (!isfinite(min) || !isfinite(max)) return 0.0f;
    // A value of 75 between 50 and 150 gives 0.25; values outside the range stop at its ends.
    return kiv_clamp01((value - min) / (max - min));
}

// A style within the enum's range is kept and one above it becomes the arc. One below it means
// automatic: segments when there are bands, otherwise the arc.
int32_t radial_resolve_style(int32_t style, int32_t band_count) {
    if (style >= KIV_GAUGE_ARC && style <= KIV_GAUGE_RING) return style;
    if (style > KIV_GAUGE_RING) return KIV_GAUGE_ARC;
    return band_count > 0 ? KIV_GAUGE_SEGMENTS : KIV_GAUGE_ARC;
}

// The height the gauge's centre text needs below the centre (arc and segments).
float radial_text_room(kiv_ctx* ctx, float radius, bool label, bool chip) {
    // Has to be the value size that kiv_radial_gauge_draw passes for arc and segments, or the
    // reserved room would not fit the text.
    const float value_lh = kiv_text_block_height(ctx, KIV_FONT_DISPLAY, fmaxf(kRadialMinValueSize, kRadialTextShare * radius));
    // Mirrors the drawing: the value's centre is 4 above the gauge's and the next row is 8 below
    // the value's bottom, so that row is at half the value's height + 4. That is the label's
    // centre, or the chip's top without a label.
    float room = value_lh * 0.5f + kRadialValueRoom;
    if (label) room += kiv_text_block_height(ctx, KIV_FONT_REGULAR, radial_sm_size(ctx)) * 0.5f + kRadialLabelToChip;
    // The chip's height of 20 and 4 beneath it. With a label alone, the 12 meant to lead to the
    // chip shrinks to 8 of space below the label.
    if (chip) room += kRadialChipRoom;
    else if (label) room -= kRadialLabelNoChip;
    return room;
}

// Reads the style, radius, start angle, tick flag and the label, chip and detail pointers, so the
// record must have all of these before it is called.
float radial_item_height(kiv_ctx* ctx, const kiv_radial_gauge_data& d) {
    // The diameter plus an inset of 4 above and below: a size of 200 has a radius of 96 and a
    // height of 200 again.
    if (d.style == KIV_GAUGE_RING) return 2.0f * d.radius + kRadialRingHeightExtra + (d.detail ? kRadialRingDetailExtra : 0.0f);
    // How far the arc's ends reach below the centre. A 270 degree sweep starts at 135 degrees, so
    // a radius of 96 gives about 68, plus 24 for the end labels. Below a half circle the sine is
    // negative, the ends lie above the centre, and the text tends to decide the height.
    const float arc = sinf(d.start) * d.radius + (d.show_ticks ? kRadialEndLabelsRoom : kRadialNoEndLabelsRoom);
    const float below = fmaxf(arc, radial_text_room(ctx, d.radius, d.label != nullptr, d.band_label != nullptr));
    return ceilf(below + d.radius + kRadialGaugeInset + (d.detail ? kRadialDetailRoom : 0.0f));
}

// Angles are in radians and y grows downwards: 0 is to the right, half pi at the bottom, and
// increasing angles run clockwise.
kiv_vec2 radial_polar(kiv_vec2 c, float r, float angle) { return kiv_vec2{c.x + cosf(angle) * r, c.y + sinf(angle) * r}; }

// A line between two radii at an angle, with round ends.
void radial_spoke(kiv_ctx* ctx, kiv_vec2 c, float angle, float from, float to, float thickness, kiv_color color) {
    const kiv_vec2 a = radial_polar(c, from, angle), b = radial_polar(c, to, angle);
    kiv_draw_line(ctx, a, b, thickness, color);
    // The circles are centred on the line's ends, so the spoke extends half its thickness beyond
    // both radii.
    kiv_draw_circle(ctx, a, thickness * 0.5f, color);
    kiv_draw_circle(ctx, b, thickness * 0.5f, color);
}

// The value, unit, label and band chip around the value's centre line y.
void radial_draw_centre_text(kiv_ctx* ctx, const kiv_radial_gauge_data& d, float cx, float y, float z) {
    const float value_lh = kiv_text_block_height(ctx, KIV_FONT_DISPLAY, z);
    const float value_w = d.value_text ? kiv_text_measure(ctx, KIV_FONT_DISPLAY, z, d.value_text, -1, 1) : 0.0f;
    const float unit_size = fmaxf(radial_sm_size(ctx), kRadialUnitShare * z);
    const float unit_w = d.unit ? kiv_text_measure(ctx, KIV_FONT_REGULAR, unit_size, d.unit, -1, 0) : 0.0f;
    // Value and unit are centred as one group, so adding a unit moves the value to the left.
    const float total = value_w + (d.unit ? kRadialUnitGap + unit_w : 0.0f);
    const float left = cx - total * 0.5f;
    const float value_bottom = y + value_lh * 0.5f;
    if (d.value_text)
        kiv_text_draw_n(ctx, KIV_FONT_DISPLAY, z, left, y - value_lh * 0.5f, kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                        d.value_text, -1, 1);
    if (d.unit) {
        const float unit_lh = kiv_text_block_height(ctx, KIV_FONT_REGULAR, unit_size);
        // The unit is aligned by its bottom, raised a tenth of the value's line height so that the
        // smaller text does not hang below the digits.
        const float unit_bottom = value_bottom - kRadialUnitRaise * value_lh;
        kiv_text_draw_n(ctx, KIV_FONT_REGULAR, unit_size, left + value_w + kRadialUnitGap, unit_bottom - unit_lh,
                        kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), d.unit, -1, 0);
    }
    const float sm = radial_sm_size(ctx);
    // Without a label the chip takes the label's place; with one it moves down by half the label's
    // height plus 12.
    float chip_top = value_bottom + kRadialBelowValue;
    if (d.label) {
        kiv_text_draw_aligned(ctx, KIV_FONT_REGULAR, sm, cx, value_bottom + kRadialBelowValue, 1,
                              kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), d.label, 0);
        chip_top += kiv_text_block_height(ctx, KIV_FONT_REGULAR, sm) * 0.5f + kRadialLabelToChip;
    }
    if (!d.band_label) return;
    const float xs = radial_xs_size(ctx);
    const float chip_w = kiv_text_measure(ctx, KIV_FONT_MEDIUM, xs, d.band_label, -1, 0) + kRadialChipPadX;
    const float radii[4] = {kRadialChipRadius, kRadialChipRadius, kRadialChipRadius, kRadialChipRadius};
    const float alpha = kiv_theme_dark(ctx) ? kRadialChipAlphaDark : kRadialChipAlphaLight;
    kiv_draw_rect(ctx, kiv_rect{cx - chip_w * 0.5f, chip_top, chip_w, kRadialChipHeight}, radii,
                  kiv_color_scale_alpha(d.band_label_color, alpha));
    kiv_text_draw_aligned(ctx, KIV_FONT_MEDIUM, xs, cx, chip_top + kRadialChipHeight * 0.5f, 1, d.band_label_color,
                          d.band_label, 0);
}

void radial_draw_detail(kiv_ctx* ctx, const kiv_radial_gauge_data& d, float cx, float y) {
    if (d.detail)
        kiv_text_draw_aligned(ctx, KIV_FONT_REGULAR, radial_sm_size(ctx), cx, y, 1, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                              d.detail, 0);
}

void radial_draw_ring(kiv_ctx* ctx, const kiv_radial_gauge_data& d, kiv_vec2 c, kiv_color track) {
    const float t = fmaxf(kRadialRingMinThickness, kRadialRingThicknessShare * d.radius);
    // The stroke is centred on its radius, so taking off half the thickness keeps the outer edge
    // at d.radius: 96 gives a stroke of 9.6 at 91.2.
    const float r = d.radius - t * 0.5f;
    kiv_draw_circle_stroke(ctx, c, r, t, track);
    if (d.fraction > kRadialLit) {
        const float top = -0.5f * kiv_pi;
        // The spring's position is stored unclamped, so the limit stops an overshoot from running
        // past a full turn.
        const float end = top + fminf(1.0f, d.fraction) * 2.0f * kiv_pi;
        kiv_draw_arc(ctx, c, r, top, end, t, d.value_color);
        // The arc is drawn from twelve o'clock and these two circles round its ends; below the lit
        // threshold they are left out too, or a dot would remain at zero.
        kiv_draw_circle(ctx, radial_polar(c, r, top), t * 0.5f, d.value_color);
        kiv_draw_circle(ctx, radial_polar(c, r, end), t * 0.5f, d.value_color);
    }
    radial_draw_centre_text(ctx, d, c.x, d.label ? c.y - kRadialRingTextUp : c.y, fmaxf(kRadialMinValueSize, kRadialRingTextShare * d.radius));
    radial_draw_detail(ctx, d, c.x, c.y + d.radius + kRadialRingDetailDown);
}

int32_t radial_segment_count(float r, float sweep) {
    const float n = roundf(r * sweep / kRadialSegmentPitch);
    // Written as a negation so that a count that is not a number also takes the minimum. Both
    // limits are tested before the cast to an integer.
    if (!(n >= (float)kRadialMinSegments)) return kRadialMinSegments;
    return n > (float)kRadialMaxSegments ? kRadialMaxSegments : (int32_t)n;
}

void radial_draw_segments(kiv_ctx* ctx, const kiv_radial_gauge_data& d, kiv_vec2 c, kiv_color track) {
    const float r = d.radius - kRadialSegmentInset;
    const int32_t n = radial_segment_count(r, d.sweep);
    const float half = fmaxf(kRadialSegmentMinHalf, kRadialSegmentHalfShare * d.radius);
    const float thickness = fmaxf(kRadialSegmentMinThickness, kRadialSegmentThicknessShare * d.radius);
    const float span = d.max - d.min;
    for (int32_t i = 0; i < n; i++) {
        // A segment is judged by its middle. With 34 segments and a fraction of 0.5, those
        // numbered 0 to 16 are lit, 17 in all.
        const float m = ((float)i + 0.5f) / (float)n;
        kiv_color color = track;
        if (m <= d.fraction) {
            // Kept only by lit segments past every threshold; the others take their band's tone,
            // even when the options set a colour.
            color = d.value_color;
            for (int32_t b = 0; b < d.band_count; b++) {
                // The first band that reaches the segment wins, so thresholds are expected in
                // ascending order. With a range of 0 to 200, a threshold of 50 covers the middles
                // up to 0.25.
                if (m <= (d.bands[b].threshold - d.min) / span + kRadialBandSlack) {
                    color = kiv_theme_tone_color(ctx, d.bands[b].tone);
                    break;
                }
            }
        }
        radial_spoke(ctx, c, d.start + d.sweep * m, r - half, r + half, thickness, color);
    }
}

void radial_draw_arc(kiv_ctx* ctx, const kiv_radial_gauge_data& d, kiv_vec2 c, kiv_color track) {
    const float r = d.radius - kRadialArcInset;
    const float t = fmaxf(kRadialArcMinThickness, kRadialArcThicknessShare * d.radius);
    const float end = d.start + d.sweep;
    const bool lit = d.fraction > kRadialLit;
    kiv_draw_arc(ctx, c, r, d.start, end, t, track);
    kiv_draw_circle(ctx, radial_polar(c, r, end), t * 0.5f, track);
    // The start circle takes the value's colour as soon as anything is lit, because the value's
    // arc begins there; the end circle stays part of the track until the value covers it.
    kiv_draw_circle(ctx, radial_polar(c, r, d.start), t * 0.5f, lit ? d.value_color : track);
    if (lit) {
        // Clamped because the spring can overshoot, which would carry the arc beyond the track's
        // ends.
        const float value_end = d.start + kiv_clamp01(d.fraction) * d.sweep;
        kiv_draw_arc(ctx, c, r, d.start, value_end, t, d.value_color);
        kiv_draw_circle(ctx, radial_polar(c, r, value_end), t * 0.5f, d.value_color);
    }
    const float xs = radial_xs_size(ctx);
    if (d.show_ticks) {
        const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
        const float down = kRadialEndLabelDown + t * 0.5f;
        // The labels hang below the centres of the arc's end circles, at a distance that grows
        // with the arc's thickness.
        const kiv_vec2 a = radial_polar(c, r, d.start), b = radial_polar(c, r, end);
        kiv_text_draw_aligned(ctx, KIV_FONT_REGULAR, xs, a.x, a.y + down, 1, muted,
                              kiv_chart_format_value(ctx, d.format, d.min), 1);
        kiv_text_draw_aligned(ctx, KIV_FONT_REGULAR, xs, b.x, b.y + down, 1, muted,
                              kiv_chart_format_value(ctx, d.format, d.max), 1);
    }
    if (d.show_target) {
        // Only the marker's angle is clamped. On a range of 0 to 200, a target of 250 is marked at
        // the arc's end while its label still reads 250, recovered from the fraction of 1.25.
        const float angle = d.start + d.sweep * kiv_clamp01(d.target_fraction);
        const float inner = r - t * 0.5f, outer = r + t * 0.5f;
        const kiv_color warning = kiv_palette_get(ctx, KIV_PAL_WARNING);
        // The surface-coloured line must come first: it is 2 px wider and 1 px longer at each end,
        // which leaves a gap between the marker and the arc.
        kiv_draw_line(ctx, radial_polar(c, inner - kRadialTargetHaloReach, angle), radial_polar(c, outer + kRadialTargetHaloReach, angle),
                      kRadialTargetHalo, kiv_palette_get(ctx, KIV_PAL_SURFACE));
        kiv_draw_line(ctx, radial_polar(c, inner - kRadialTargetLineReach, angle), radial_polar(c, outer + kRadialTargetLineReach, angle),
                      kRadialTargetLine, warning);
        const kiv_vec2 at = radial_polar(c, outer + kRadialTargetLabelOut, angle);
        const float target = (d.max - d.min) * d.target_fraction + d.min;
        kiv_text_draw_aligned(ctx, KIV_FONT_MEDIUM, xs, at.x, at.y, 1, warning,
                              kiv_chart_format_value(ctx, d.format, target), 1);
    }
}

} // namespace

extern "C" {

void kiv_radial_gauge(kiv_ctx* ctx, const char* label, float value, float min, float max,
                      const kiv_radial_gauge_options* options) {
    const kiv_radial_gauge_options o = kiv_kit_options(options);
    // An infinite value is shown as a missing one: no arc, the missing mark.
    value = kiv_finite_or_nan(value);
    // Keeps the divisions by the range away from zero and negative widths: 5 to 5 becomes 5 to 6,
    // and 10 to 0 becomes 10 to 11.
    if (min >= max) max = min + 1.0f;
    const uint32_t id = kiv_id_hash(ctx, label ? label : "gauge");
    kiv_radial_gauge_state* st = kiv_kit_state_of<kiv_radial_gauge_state>(ctx, id);
    st->initialised = 1;
    // The position and velocity live in the gauge's state between frames; they are copied out,
    // advanced towards the target share and stored back below.
    kiv_spring spring = {st->position, st->velocity};
    kiv_anim_spring(ctx, &spring, radial_target_share(value, min, max), kRadialGaugePeriodSeconds, 0.0f);
    st->position = spring.position;
    st->velocity = spring.velocity;

    kiv_radial_gauge_data* d = kiv_frame_record<kiv_radial_gauge_data>(ctx);
    // Clears the fields set only under a condition further down: without bands the count stays 0
    // and the pointers stay null.
    memset(d, 0, sizeof *d);
    // The animated share, left unclamped; the drawing functions limit it where an overshoot would
    // show.
    d->fraction = st->position;
    d->min = min;
    d->max = max;
    const float sweep_degrees = o.sweep > 0.0f ? kiv_clampf(o.sweep, kRadialMinSweepDegrees, kRadialMaxSweepDegrees)
                                               : kRadialDefaultSweepDegrees;
    d->sweep = sweep_degrees * kiv_pi / 180.0f;
    // For 270 degrees the opening is 90, half of it is 45, and the arc runs from 135 to 405
    // degrees, ending at the lower right.
    d->start = 0.5f * kiv_pi + (2.0f * kiv_pi - d->sweep) * 0.5f; // the opening centred at the bottom
    d->radius = o.size > 0.0f ? o.size * 0.5f - kRadialGaugeInset : kRadialGaugeDefaultSize * 0.5f - kRadialGaugeInset;
    // Not clamped, so that the target's label can be worked back from it when the target lies
    // outside the range.
    d->target_fraction = (o.target - min) / (max - min);
    if (o.bands) {
        d->band_count = kiv_clampi(o.band_count, 0, kRadialMaxBands);
        d->bands = (kiv_gauge_band*)kiv_arena_alloc(ctx, (uint64_t)(d->band_count > 0 ? d->band_count : 1) *
                                                             sizeof(kiv_gauge_band));
        // Copies the band entries, but their labels remain the caller's pointers. Drawing reads
        // only thresholds and tones from here, and the one label it shows is duplicated below.
        if (d->band_count > 0) memcpy(d->bands, o.bands, (size_t)d->band_count * sizeof(kiv_gauge_band));
    }
    // Needs the final band count: a null band array counts as none, whatever count came with it,
    // so an automatic style becomes the arc.
    d->style = radial_resolve_style(o.style, d->band_count);
    // Only the arc has end labels and a target marker; a negative tick option hides the labels.
    d->show_ticks = d->style == KIV_GAUGE_ARC && o.ticks >= 0;
    d->show_target = d->style == KIV_GAUGE_ARC && o.show_target;
    d->format = kiv_arena_strdup(ctx, o.format);
    d->unit = radial_copy_nonempty(ctx, o.unit);
    // Formats the value passed in, not the spring's position, so the number changes at once while
    // the arc is still moving.
    d->value_text = kiv_chart_format_value(ctx, d->format, value);
    d->label = radial_copy_nonempty(ctx, o.label);
    d->detail = radial_copy_nonempty(ctx, o.detail);

    d->value_color = d->style == KIV_GAUGE_RING ? kiv_palette_get(ctx, KIV_PAL_SERIES_1)
                                                 : kiv_kit_accent_or_foreground(ctx);
    if (d->band_count > 0) {
        // The first band reaching the value; a value past every threshold (or not a
        // number) takes the last.
        int32_t b = 0;
        while (b < d->band_count - 1 && !(d->bands[b].threshold >= value)) b++;
        d->value_color = kiv_theme_tone_color(ctx, d->bands[b].tone);
        if (d->style == KIV_GAUGE_SEGMENTS && d->bands[b].label && d->bands[b].label[0]) {
            d->band_label = kiv_arena_strdup(ctx, d->bands[b].label);
            // Taken before the override below, so the chip keeps its band's tone when the options
            // set a colour.
            d->band_label_color = d->value_color;
        }
    }
    // Has to follow the band choice, which would otherwise overwrite the caller's colour; the
    // colour chosen so far is passed along.
    if (o.color != 0) d->value_color = kiv_widget_color(ctx, o.color, d->value_color);

    const int32_t index = kiv_kit_box(ctx, id,
                                      {.align_self = KIV_ALIGN_START,
                                       .width = kiv_fixed(o.size > 0.0f ? o.size : kRadialGaugeDefaultSize),
                                       .height = kiv_fixed(radial_item_height(ctx, *d)),
                                       .flags = KIV_ITEM_HIT | KIV_ITEM_NO_SHRINK});
    kiv_item_attach_draw(ctx, index, kiv_radial_gauge_draw, d, true);
    kiv_kit_set_last(ctx, id, index);
}

void kiv_radial_gauge_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_radial_gauge_data* d = (const kiv_radial_gauge_data*)data;
    if (!d) return;
    // The centre lies one radius and one inset below the item's top in all three styles, which is
    // where the height rule assumes it.
    const kiv_vec2 c = {item->x + item->w * 0.5f, item->y + kRadialGaugeInset + d->radius};
    // Mixed from two palette colours instead of lowering the alpha: the arc and its end circles
    // overlap, and a translucent track would show darker there.
    const kiv_color track = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                          kiv_theme_dark(ctx) ? kRadialTrackDark : kRadialTrackLight);
    if (d->style == KIV_GAUGE_RING) {
        // The ring draws its own text and detail, with a larger share of the radius for the value,
        // so it must not go on to the calls below.
        radial_draw_ring(ctx, *d, c, track);
        return;
    }
    if (d->style == KIV_GAUGE_SEGMENTS) radial_draw_segments(ctx, *d, c, track);
    else radial_draw_arc(ctx, *d, c, track);
    radial_draw_centre_text(ctx, *d, c.x, c.y - kRadialTextUp, fmaxf(kRadialMinValueSize, kRadialTextShare * d->radius));
    // Placed from the item's bottom edge, inside the extra 22 px that the height rule adds for a
    // detail line.
    radial_draw_detail(ctx, *d, c.x, item->y + item->h - kRadialDetailUp);
}

} // extern "C"
