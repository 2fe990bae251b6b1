// Fader: a mixing-desk slider for a float of the caller. A thin track with a large
// thumb and its grip line, optional tick marks with labels, and optionally a level
// meter beside the track. The thumb is dragged (a press off it jumps it there first),
// stepped by the keys and the wheel while focused, and reset by a double-click.
#include "widgets/values/internal.h"

#include <math.h>

namespace {

constexpr float kFaderDefaultLength = 160.0f;
// Half of kFaderThumbLength, so a thumb at rest size just reaches the end of its item at position
// 0 or 1.
constexpr float kFaderInset = 8.0f;       // px between a track end and the thumb's travel
constexpr float kFaderJump = 10.0f;       // px off the thumb that a press jumps it
constexpr float kFaderFine = 0.1f;        // share of the pointer's movement with Shift
constexpr float kFaderGap = 6.0f;
constexpr float kFaderHeaderGap = 8.0f;
constexpr float kFaderLineHeight = 1.3f;
constexpr int32_t kFaderMaxTicks = 32;
constexpr float kFaderTickLabelSize = 0.92f; // of the extra-small text
constexpr float kFaderLabelGutter = 10.0f;   // right of the widest tick label
constexpr float kFaderTrackWidth = 30.0f;    // the thumb's width across a vertical track
constexpr float kFaderTrackHeight = 30.0f, kFaderTickedHeight = 46.0f; // horizontal
// fader_meter copies this many channels from the state to the draw record, so neither array may be
// shorter.
constexpr int32_t kFaderMaxChannels = 8;
constexpr float kFaderMeterBar = 4.0f, kFaderMeterGap = 2.0f;
constexpr float kFaderMeterBeside = 6.0f, kFaderMeterUnder = 4.0f;
constexpr float kFaderMeterDefaultLo = -60.0f, kFaderMeterDefaultHi = 6.0f;
constexpr float kFaderMeterHold = 1.5f, kFaderMeterDecay = 20.0f; // s, dB per s
constexpr float kFaderThumbLength = 16.0f, kFaderThumbRadius = 4.0f;
constexpr float kFaderGripInset = 5.0f, kFaderGrip = 1.5f;
constexpr float kFaderTickAlpha = 0.55f;
// The thumb's rim: white at alpha 0x18 on a dark palette, black at 0x1e on a light one;
// its grip line black at 0x73.
constexpr kiv_color kFaderRimDark = 0x18FFFFFFu, kFaderRimLight = 0x1E000000u;
constexpr kiv_color kFaderGripColor = 0x73000000u;
const char* const kFaderDefaultFormat = "%.1f";

static_assert(sizeof(kiv_fader_state) == 160, "the fader's state block is 160 bytes");

// The value format: the caller's when the checked formatter takes it, else "%.1f". A
// document's format reaches no printf.
const char* fader_format(kiv_ctx* ctx, const char* format) {
    // Tries the format on 0 and drops the text. Without this trial a refused format would reach
    // kiv_control_value_label and fall back to its "%.0f" instead.
    return format && *format && kiv_kit_format_number(ctx, format, 0.0) ? format : kFaderDefaultFormat;
}

// Shared by fader_ticks, which measures the labels, and kiv_fader_draw, which draws them; the
// reserved width fits only while both use the same size.
float fader_tick_label_size(const kiv_ctx* ctx) {
    return kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs) * kFaderTickLabelSize;
}

// The thumb's travel along a track rectangle: position 0 at p0, 1 at p0 + span.
struct fader_axis {
    // Pixels; the span is negative on a vertical track, where a higher position means a smaller y.
    float p0, span;
};

// Used for both dragging and drawing, so the pointer and the thumb agree on where a position lies.
// A horizontal track at x = 0, 160 wide, gives p0 = 8 and span 144.
fader_axis fader_axis_of(bool horizontal, float x, float y, float w, float h) {
    if (horizontal) return {x + kFaderInset, w - 2.0f * kFaderInset};
    // With y = 0 and h = 160 this is p0 = 152 and span -144, which puts position 1 at y = 8.
    return {y + h - kFaderInset, 2.0f * kFaderInset - h};
}

// The drag on the previous frame's track: a press off the thumb jumps it to the pointer,
// and the anchor is renewed on each press and whenever Shift changes, so a change of
// rate never makes the thumb jump.
float fader_drag(kiv_ctx* ctx, kiv_fader_state* st, uint32_t track, bool horizontal, float t, bool shift) {
    const kiv_rect r = kiv_state_rect(ctx, track);
    const fader_axis a = fader_axis_of(horizontal, r.x, r.y, r.w, r.h);
    // Without a laid-out rectangle, or with a travel of a pixel or less, there is nothing sound to
    // divide by below; the drag ends and t stays as it was.
    if (!(r.w > 0.0f) || !(fabsf(a.span) > 1.0f)) {
        st->dragging = 0;
        return t;
    }
    const kiv_vec2 p = kiv_input_pointer(ctx);
    const float at = horizontal ? p.x : p.y;
    if (kiv_input_button_pressed(ctx, 0)) {
        // A press near the thumb's centre keeps t, so taking hold of it off-centre does not move
        // it. With p0 = 152, span -144 and t = 0.5 the thumb is at 80: a press at 85 leaves it
        // there, one at 44 jumps it to (44 - 152) / -144 = 0.75.
        if (fabsf(at - (a.p0 + a.span * t)) > kFaderJump) {
            t = kiv_clamp01((at - a.p0) / a.span);
            st->shown.velocity = 0.0f;
        }
        st->anchor = at;
        st->anchor_t = t;
        st->anchor_shift = shift;
    } else if (!st->dragging) {
        // The button is held but no drag was running, for instance because the track had no usable
        // size a frame ago: start from here, without a jump.
        st->anchor = at;
        st->anchor_t = t;
        st->anchor_shift = shift;
    } else if ((bool)st->anchor_shift != shift) {
        // Anchoring at the previous pointer makes this frame's movement count at the new rate.
        st->anchor = horizontal ? ctx->input.prev_pointer.x : ctx->input.prev_pointer.y; // where the last frame left it
        st->anchor_t = t;
        st->anchor_shift = shift;
    }
    st->dragging = 1;
    // Measured from the anchor, not added up frame by frame: t is read back from the snapped
    // value, so small movements would be lost to the rounding. With span -144, moving from 80 to
    // 44 adds 0.25, or 0.025 with Shift.
    return kiv_clamp01(st->anchor_t + (at - st->anchor) / a.span * (shift ? kFaderFine : 1.0f));
}

// The meter's ballistics and its draw record; the width of its bar block.
float fader_meter(kiv_ctx* ctx, kiv_fader_state* st, const kiv_fader_options& o, const kiv_control_range& range,
                  bool horizontal, kiv_level_meter_data** out) {
    *out = nullptr;
    // No levels or no channels means no meter: the record stays null and takes up no width.
    if (!o.meter_levels || o.meter_channels < 1) return 0.0f;
    const int32_t n = o.meter_channels < kFaderMaxChannels ? o.meter_channels : kFaderMaxChannels;
    // A fader that edits decibels shows its own range on the meter.
    const bool decibels = range.min < 0.0f;
    // A range of -40..10 is shown as it is, while 0..1 gets the default -60..6.
    const float lo = decibels ? range.min : kFaderMeterDefaultLo, hi = decibels ? range.max : kFaderMeterDefaultHi;
    if (!st->meter_initialised) {
        // Starts just below the scale, so the meter begins empty; a level of 0 would sit near the
        // top of -60..6.
        for (kiv_meter_channel& c : st->meter) c.level = c.peak = lo - 1.0f;
        st->meter_initialised = 1;
    }
    // A true result asks for another frame, so that hold and decay can run on without input.
    if (kiv_meter_update(kiv_ctx_dt(ctx), st->meter, o.meter_levels, n, lo, hi, kFaderMeterHold, kFaderMeterDecay))
        kiv_ctx_request_frame(ctx);
    kiv_level_meter_data* d = kiv_frame_record<kiv_level_meter_data>(ctx);
    // The draw record holds copies of the channels, so drawing does not read the fader's state;
    // count tells how many are in use.
    for (int32_t i = 0; i < kFaderMaxChannels; i++) d->channels[i] = st->meter[i];
    d->count = n;
    d->min_db = lo;
    d->max_db = hi;
    d->thickness = kFaderMeterBar;
    d->horizontal = horizontal;
    kiv_level_meter_colors(ctx, d);
    *out = d;
    // Bars and the gaps between them: two channels take 4 * 2 + 2 = 10 px.
    return kFaderMeterBar * (float)n + kFaderMeterGap * (float)(n - 1);
}

// Copies the first 32 ticks with their "%g" labels into the record; the widest label.
float fader_ticks(kiv_ctx* ctx, const kiv_fader_options& o, kiv_fader_data* d) {
    if (!o.ticks || o.tick_count <= 0) return 0.0f;
    const int32_t k = o.tick_count < kFaderMaxTicks ? o.tick_count : kFaderMaxTicks;
    d->ticks = (float*)kiv_arena_alloc(ctx, sizeof(float) * (uint64_t)k);
    d->tick_labels = (char**)kiv_arena_alloc(ctx, sizeof(char*) * (uint64_t)k);
    const float size = fader_tick_label_size(ctx);
    float widest = 0.0f;
    for (int32_t i = 0; i < k; i++) {
        // Copied because kiv_fader_draw works from the record and not from the caller's array.
        d->ticks[i] = o.ticks[i];
        d->tick_labels[i] = kiv_kit_format_number(ctx, "%g", (double)o.ticks[i]);
        widest = fmaxf(widest, kiv_widget_text_width(ctx, KIV_FONT_REGULAR, size, d->tick_labels[i],
                                                     kiv_kit_text_length(d->tick_labels[i]), 1));
    }
    d->tick_count = k;
    return widest;
}

// One line of the fader's texts.
void fader_text(kiv_ctx* ctx, const char* text, int32_t length, int32_t font, float size, kiv_color color,
                bool tabular, bool centred, bool grow) {
    kiv_kit_text_look look;
    look.font = font;
    look.size = size;
    look.color = color;
    look.line_height = kFaderLineHeight;
    look.flags = tabular ? (uint32_t)KIV_ITEM_TABULAR : 0u;
    kiv_item* it = kiv_item_at(ctx, kiv_kit_text(ctx, text, look, length));
    // Centring goes with growing in this file's calls: the text item takes the full width, which
    // gives it room to be centred in.
    if (centred) it->text_align = KIV_TEXT_CENTER;
    if (grow) it->width = kiv_grow;
}

} // namespace

extern "C" {

// The order matters: interaction, then the position from the caller's value, then the drag, then
// kiv_control_settle, which adds keys and wheel and writes *value. Layout follows from the settled
// value, and kiv_fader_draw later paints from the record. The result compares the value with what
// came in, so 12 on a range of 0..10 returns true without any input.
bool kiv_fader(kiv_ctx* ctx, const char* label, float* value, float min, float max,
               const kiv_fader_options* options) {
    if (!ctx || !value) return false;
    const kiv_fader_options o = kiv_kit_options(options);
    const kiv_control_range range = kiv_control_range_of(min, max, o.step, false);
    const uint32_t id = kiv_id_hash(ctx, label ? label : "fader");
    // The state, the track and the wheel region go by separate ids made from one hash.
    const uint32_t track = id ^ kiv_salt_fader_track, wheel = id ^ kiv_salt_fader_wheel;
    const bool horizontal = o.horizontal != 0;

    kiv_interaction in;
    const bool disabled = kiv_control_interact(&in, ctx, track, o.disabled != 0);

    kiv_fader_state* st = kiv_kit_state_of<kiv_fader_state>(ctx, id);
    const float before = *value;
    // Read anew on each call, so a value changed by the caller moves the thumb too, gliding there
    // by the spring.
    float t = kiv_control_start(&range, before, &st->shown, &st->initialised);

    kiv_fader_data* d = kiv_frame_record<kiv_fader_data>(ctx);
    const float widest_tick = fader_ticks(ctx, o, d);
    // Only a vertical fader sets labels beside its track: a widest label of 17.3 px reserves 10 +
    // 18 = 28.
    const float label_width = !horizontal && d->tick_count > 0 ? kFaderLabelGutter + ceilf(widest_tick) : 0.0f;
    const float length = o.length > 0.0f && isfinite(o.length) ? o.length : kFaderDefaultLength;
    const float reset_t = kiv_control_position(&range, o.reset);

    const bool shift = (kiv_input_mods(ctx) & KIV_MOD_SHIFT) != 0;
    // fader_drag follows the pointer, so being active is not enough without the button down.
    if (!disabled && in.active && kiv_input_button_down(ctx, 0))
        t = fader_drag(ctx, st, track, horizontal, t, shift);
    else
        st->dragging = 0;
    const float v = kiv_control_settle(ctx, &range, &in, disabled, wheel, t, range.step, reset_t, st->dragging != 0,
                                       {&st->shown, &st->hover, &st->active, &st->focus}, value);
    if (!disabled && (in.hovered || in.active))
        kiv_kit_cursor(ctx, track, false, true, horizontal ? KIV_CURSOR_SIZE_WE : KIV_CURSOR_SIZE_NS);

    kiv_level_meter_data* meter = nullptr;
    // Runs for a disabled fader as well, so its levels keep moving.
    const float meter_width = fader_meter(ctx, st, o, range, horizontal, &meter);

    const bool dark = kiv_theme_dark(ctx) != 0;
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    d->position = st->shown.position;
    // The animations go on in the state; a disabled fader just does not show them.
    d->hover = disabled ? 0.0f : st->hover;
    d->active = disabled ? 0.0f : st->active;
    d->focus = disabled ? 0.0f : st->focus;
    d->label_width = label_width;
    d->horizontal = horizontal;
    d->min = range.min;
    d->max = range.max;
    // Reads d->hover, so it has to come after the disabled check above.
    d->track_color =
        kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_TRACK), kiv_palette_get(ctx, KIV_PAL_TRACK_HOVER), d->hover);
    d->thumb_color = kiv_palette_get(ctx, KIV_PAL_THUMB);
    d->rim_color = dark ? kFaderRimDark : kFaderRimLight;
    d->tick_color = kiv_color_scale_alpha(fg, kFaderTickAlpha);
    d->grip_color = kFaderGripColor;
    d->tick_label_color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    d->wheel_id = wheel;
    // Makes kiv_fader_draw register the wheel region, which ties the wheel to a focused, enabled
    // fader.
    d->wheel_active = !disabled && in.focused;
    d->meter = meter;
    d->meter_width = meter_width;

    const char* format = fader_format(ctx, o.format);
    // The caption may differ from the label, but the id comes from the label, so a changing
    // caption keeps the fader's state.
    const char* caption = o.label ? o.label : label;
    const int32_t caption_len = caption ? kiv_label_display_len(caption) : 0;
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const float vs = kiv_text_scaled(ctx, m.text_sm), ls = kiv_text_scaled(ctx, m.text_xs);
    // Shows the settled value at once, while the thumb may still be gliding towards it.
    const char* shown = o.hide_value ? nullptr : kiv_control_value_label(ctx, format, o.unit, v);
    const int32_t shown_len = kiv_kit_text_length(shown);

    float track_w = length, track_h = 0.0f, root_w = length;
    if (horizontal) {
        // With ticks and a two-channel meter this is 46 + 10 + 4 = 60 px.
        track_h = (d->tick_count > 0 ? kFaderTickedHeight : kFaderTrackHeight) +
                  (meter ? meter_width + kFaderMeterUnder : 0.0f);
    } else {
        // The right side gets at least the width of the labels on the left, which keeps the thumb
        // in the middle of the item. Labels of 28 and a meter of 10 + 6 make 30 + 28 + 28 = 86; a
        // meter side wider than the labels shifts the thumb left of the middle.
        track_w = kFaderTrackWidth + label_width + fmaxf(label_width, meter ? meter_width + kFaderMeterBeside : 0.0f);
        track_h = length;
        root_w = track_w;
        // Sized for the widest value of the range, not the current one, so the column does not
        // change width as the value moves.
        if (!o.hide_value) root_w = fmaxf(root_w, kiv_control_value_width(ctx, vs, format, o.unit, range.min, range.max));
    }
    kiv_kit_box_open(ctx, id,
                     {.dir = KIV_COLUMN,
                      .align = horizontal ? KIV_ALIGN_DEFAULT : KIV_ALIGN_CENTER,
                      .align_self = KIV_ALIGN_START,
                      .gap = kFaderGap,
                      .width = kiv_fixed(root_w),
                      .opacity = disabled ? kiv_disabled_opacity : 1.0f});
    if (horizontal) {
        kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .gap = kFaderHeaderGap, .width = kiv_grow});
        // The caption takes the free width, which pushes the value to the row's right end.
        if (caption_len > 0) fader_text(ctx, caption, caption_len, KIV_FONT_MEDIUM, vs, fg, false, false, true);
        if (shown)
            fader_text(ctx, shown, shown_len, KIV_FONT_REGULAR, vs, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), true,
                       false, false);
        kiv_item_parent_pop(ctx);
    } else if (shown) {
        fader_text(ctx, shown, shown_len, KIV_FONT_MEDIUM, vs, fg, true, true, true);
    }
    const int32_t index = kiv_item_push_sized(ctx, track, kiv_fixed(track_w), kiv_fixed(track_h));
    // The item bears the track id that kiv_control_interact asks about, and fader_drag reads its
    // rectangle on the next frame.
    kiv_item_at(ctx, index)->flags |= KIV_ITEM_HIT;
    kiv_item_attach_draw(ctx, index, kiv_fader_draw, d, false);
    if (!horizontal && caption_len > 0)
        fader_text(ctx, caption, caption_len, KIV_FONT_REGULAR, ls, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                   true, true, true);
    // Closes the outer box; the header row of a horizontal fader was closed above.
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, track, index);
    return v != before; // a NaN before compares unequal
}

// Paints back to front: ticks, meter, track, shadows, thumb, grip line and focus ring. Later parts
// cover earlier ones, so the order counts.
void kiv_fader_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_fader_data* d = (const kiv_fader_data*)data;
    if (!d) return;
    const float X = item->x, Y = item->y, W = item->w, H = item->h;
    if (d->wheel_active) kiv_input_canvas_region(ctx, d->wheel_id, kiv_rect{X, Y, W, H});
    const bool horizontal = d->horizontal != 0;
    const fader_axis a = fader_axis_of(horizontal, X, Y, W, H);
    // The 15 is half the thumb's 30 px across the track; the vertical line also moves right past
    // the labels, to X + 43 when they take 28.
    const float line = horizontal ? Y + 15.0f : X + d->label_width + 15.0f; // the track's centre line
    const float q = a.p0 + d->position * a.span;

    const float label_size = fader_tick_label_size(ctx);
    // Moves horizontal ticks and labels below the meter: one of 10 px lies at line + 17 to 27, and
    // the marks then start at line + 27.
    const float under = d->meter ? d->meter_width + kFaderMeterUnder : 0.0f;
    for (int32_t i = 0; i < d->tick_count; i++) {
        // A tick outside the range is pinned to the nearer end: 12 on -60..6 is drawn where 6 is.
        const float f = d->max > d->min ? kiv_clamp01((d->ticks[i] - d->min) / (d->max - d->min)) : 0.0f;
        const float tp = a.p0 + f * a.span;
        const char* text = d->tick_labels[i] ? d->tick_labels[i] : "";
        if (horizontal) {
            kiv_draw_rect(ctx, kiv_rect{tp - 0.5f, line + 13.0f + under, 1.0f, 4.0f}, nullptr, d->tick_color);
            kiv_text_draw_aligned(ctx, KIV_FONT_REGULAR, label_size, tp, line + 24.0f + under, 1, d->tick_label_color,
                                  text, 1);
        } else {
            // The mark runs from line - 17 to line - 11 and the thumb's edge is at line - 15, so a
            // thumb passing over it covers its inner part.
            kiv_draw_rect(ctx, kiv_rect{line - 17.0f, tp - 0.5f, 6.0f, 1.0f}, nullptr, d->tick_color);
            kiv_text_draw_aligned(ctx, KIV_FONT_REGULAR, label_size, line - 20.0f, tp, 2, d->tick_label_color, text,
                                  1);
        }
    }
    // These offsets must match the sizes kiv_fader reserves: line + 21 is the thumb's half width
    // of 15 plus the 6 px beside it. Lengthwise the bars cover the same stretch as the thumb's
    // travel.
    if (d->meter) {
        if (horizontal)
            kiv_level_meter_bars(ctx, d->meter, X + kFaderInset, line + 17.0f, W - 2.0f * kFaderInset, d->meter_width);
        else
            kiv_level_meter_bars(ctx, d->meter, line + 21.0f, Y + kFaderInset, d->meter_width, H - 2.0f * kFaderInset);
    }

    const float track_radii[4] = {2.0f, 2.0f, 2.0f, 2.0f};
    // Inset by 2 px where the thumb's centre stops 8 px short, so the track runs on a little past
    // the centre at both ends.
    kiv_draw_rect(ctx,
                  horizontal ? kiv_rect{X + 2.0f, line - 2.0f, W - 4.0f, 4.0f}
                             : kiv_rect{line - 2.0f, Y + 2.0f, 4.0f, H - 4.0f},
                  track_radii, d->track_color);

    // The thumb grows on hover and sinks while pressed, about its centre.
    const float s = 1.0f + 0.04f * d->hover - 0.03f * d->active;
    const kiv_vec2 c = horizontal ? kiv_vec2{q, line} : kiv_vec2{line, q};
    // Length and width swap with the direction. Hovered and pressed together give a scale of 1.01,
    // so 16 px becomes 16.16.
    const float hw = (horizontal ? kFaderThumbLength : kFaderTrackWidth) * 0.5f * s;
    const float hh = (horizontal ? kFaderTrackWidth : kFaderThumbLength) * 0.5f * s;
    const kiv_rect thumb = {c.x - hw, c.y - hh, 2.0f * hw, 2.0f * hh};
    const float radii[4] = {kFaderThumbRadius, kFaderThumbRadius, kFaderThumbRadius, kFaderThumbRadius};
    const bool dark = kiv_theme_dark(ctx) != 0;
    kiv_draw_shadow(ctx, thumb, radii, 2.0f, 0.0f, 0.0f, 1.0f, dark ? 0x5a000000u : 0x26000000u);
    kiv_draw_shadow(ctx, thumb, radii, 6.0f, 0.0f, 0.0f, 2.0f, dark ? 0x32000000u : 0x10000000u);
    kiv_draw_rect_hairline(ctx, thumb, radii, d->thumb_color, d->rim_color);
    const float grip_radii[4] = {0.75f, 0.75f, 0.75f, 0.75f};
    // Lies across the track, centred on q by half its 1.5 px; insets of 5 px leave it 20 px long
    // on a thumb at rest.
    kiv_draw_rect(ctx,
                  horizontal ? kiv_rect{q - 0.75f, thumb.y + kFaderGripInset, kFaderGrip, thumb.h - 2.0f * kFaderGripInset}
                             : kiv_rect{thumb.x + kFaderGripInset, q - 0.75f, thumb.w - 2.0f * kFaderGripInset, kFaderGrip},
                  grip_radii, d->grip_color);
    kiv_draw_focus_ring(ctx, thumb, radii, d->focus);
}

} // extern "C"
