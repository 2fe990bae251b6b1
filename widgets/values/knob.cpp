// Knob: a rotary control for a float of the caller. A 270-degree arc open at the
// bottom, filled from its origin (the lower left, or the top centre when bipolar) to the
// value, a raised cap with an indicator, the value under it and a caption. Vertical
// drags turn it; the keys and the wheel step it while it has the focus.
#include "widgets/values/internal.h"

#include <math.h>

namespace {

// Lengths here are in layout pixels and angles in radians.
constexpr float kKnobDefaultSize = 48.0f;
constexpr float kKnobDragTravel = 200.0f; // px of upward drag for the whole range
constexpr float kKnobFineTravel = 2000.0f; // the same with Shift held
constexpr float kKnobGap = 2.0f;
constexpr float kKnobLineHeight = 1.3f;
constexpr float kKnobStart = 2.3561945f; // 3 pi / 4: the lower left, y pointing down
// Angles grow clockwise because y points down, so the sweep runs from the lower left over the top
// to the lower right. Half of it, 3 pi / 4 + 3 pi / 4 = 3 pi / 2, points straight up, which is
// where position 0.5 lands.
constexpr float kKnobEnd = 7.0685835f;   // 9 pi / 4
constexpr float kKnobSweep = 4.712389f;  // 3 pi / 2
// Sine and cosine of 45 degrees: both ends of the track lie on a diagonal, so their round caps
// need no trigonometry.
constexpr float kKnobDiagonal = 0.70710677f;
// In radians. When value and origin are closer than this, the fill and its two caps are left out,
// so a knob at its origin shows a bare track and no dot.
constexpr float kKnobNoArc = 0.002f;
constexpr float kKnobArcShare = 0.12f;
constexpr float kKnobArcMin = 2.5f, kKnobArcMax = 4.0f;
constexpr float kKnobBodyInset = 4.0f, kKnobBodyMin = 4.0f;
// The cap's rim: white at alpha 0x14 on a dark palette, black at 0x18 on a light one.
constexpr kiv_color kKnobRimDark = 0x14FFFFFFu, kKnobRimLight = 0x18000000u;

static_assert(sizeof(kiv_knob_state) == 32, "the knob's state block is 32 bytes");

// Shown up to the first "##".
int32_t knob_shown_length(const char* text) { return text ? kiv_label_display_len(text) : 0; }

// The drag's anchor is renewed on each press and whenever Shift changes mid-drag, so a
// change of rate never makes the knob jump.
float knob_drag(kiv_ctx* ctx, kiv_knob_state* st, float t, bool shift) {
    const float y = kiv_input_pointer(ctx).y;
    // kiv_knob clears dragging in each frame without a drag, so the second test anchors a drag on
    // its first frame even if no press is reported in it.
    if (kiv_input_button_pressed(ctx, 0) || !st->dragging) {
        st->anchor_y = y;
        st->anchor_t = t;
        st->anchor_shift = shift;
    } else if ((bool)st->anchor_shift != shift) {
        // t is still the value from before this frame's movement, so it pairs with the previous
        // pointer height. This frame's movement then counts at the new rate instead of being lost.
        st->anchor_y = ctx->input.prev_pointer.y; // where the last frame left it
        st->anchor_t = t;
        st->anchor_shift = shift;
    }
    st->dragging = 1;
    // The position comes from the total distance to the anchor, so rounding does not add up over
    // frames. With anchor_t 0.4, a pointer 50 px above the anchor gives 50 / 200 + 0.4 = 0.65, or
    // 0.425 with Shift. Past an end the anchor stays put, so the pointer must come back over the
    // excess before the knob turns again.
    return kiv_clamp01((st->anchor_y - y) / (shift ? kKnobFineTravel : kKnobDragTravel) + st->anchor_t);
}

} // namespace

extern "C" {

// Reads the input and settles the value first, then pushes the items, so the text and the dial
// show the result of this frame's input. The return value tells whether *value differs from what
// it was on entry.
bool kiv_knob(kiv_ctx* ctx, const char* label, float* value, float min, float max, const kiv_knob_options* options) {
    if (!ctx || !value) return false;
    const kiv_knob_options o = kiv_kit_options(options);
    const kiv_control_range range = kiv_control_range_of(min, max, o.step, o.log_scale != 0);
    // The identity comes from label even when o.label supplies the caption, so the caption can
    // change without losing the state. Knobs without a label share the text "knob".
    const uint32_t id = kiv_id_hash(ctx, label ? label : "knob");
    // The dial takes the pointer and the focus under its own id; the state block and the outer
    // column use the plain one.
    const uint32_t dial = id ^ kiv_salt_knob_dial;

    kiv_interaction in;
    const bool disabled = kiv_control_interact(&in, ctx, dial, o.disabled != 0);

    kiv_knob_state* st = kiv_kit_state_of<kiv_knob_state>(ctx, id);
    // Kept because kiv_control_settle is handed the pointer to the caller's value.
    const float before = *value;
    float t = kiv_control_start(&range, before, &st->shown, &st->initialised);
    const float reset_t = kiv_control_position(&range, o.reset);
    const bool shift = (kiv_input_mods(ctx) & KIV_MOD_SHIFT) != 0;
    // Being active is not enough: button 0 must be down as well. Otherwise dragging is cleared,
    // which makes the next drag take a fresh anchor.
    if (!disabled && in.active && kiv_input_button_down(ctx, 0))
        t = knob_drag(ctx, st, t, shift);
    else
        st->dragging = 0;
    // In logarithmic mode the keys and the wheel move a hundredth of the travel.
    const float v = kiv_control_settle(ctx, &range, &in, disabled, id ^ kiv_salt_knob_wheel, t,
                                       range.log_scale ? 0.0f : range.step, reset_t, st->dragging != 0,
                                       {&st->shown, &st->hover, &st->active, &st->focus}, value);
    if (!disabled && (in.hovered || in.active)) kiv_kit_cursor(ctx, dial, false, true, KIV_CURSOR_SIZE_NS);

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const float size = o.size > 0.0f ? o.size : kKnobDefaultSize;
    const float vs = kiv_text_scaled(ctx, m.text_sm), ls = kiv_text_scaled(ctx, m.text_xs);
    float width = size;
    // Measured from the ends of the range and not from the present value, so the column keeps its
    // width while the knob turns.
    if (!o.hide_value) width = fmaxf(width, kiv_control_value_width(ctx, vs, o.format, o.unit, min, max));
    const char* caption = o.label ? o.label : label;
    const int32_t caption_len = knob_shown_length(caption);
    if (caption) {
        const float lw = ceilf(kiv_widget_text_width(ctx, KIV_FONT_REGULAR, ls, caption, caption_len, 0));
        // A caption may widen the column to twice the dial at most: with a 48 px dial, a 120 px
        // caption gets 96 px.
        width = fmaxf(width, fminf(lw, 2.0f * size));
    }

    kiv_kit_box_open(ctx, id,
                                          {.dir = KIV_COLUMN,
                                           .align = KIV_ALIGN_CENTER,
                                           .align_self = KIV_ALIGN_START,
                                           .gap = kKnobGap,
                                           .width = kiv_fixed(width),
                                           .opacity = disabled ? kiv_disabled_opacity : 1.0f});
    const int32_t index = kiv_item_push_sized(ctx, dial, kiv_fixed(size), kiv_fixed(size));
    kiv_item_at(ctx, index)->flags |= KIV_ITEM_HIT;
    // The draw callback runs on this record, so it holds everything the callback needs from the
    // options and the state.
    kiv_knob_data* d = kiv_frame_record<kiv_knob_data>(ctx);
    d->position = st->shown.position;
    d->origin = o.bipolar ? 0.5f : 0.0f;
    // A disabled knob is drawn without highlights, whatever its animations still hold.
    d->hover = disabled ? 0.0f : st->hover;
    d->active = disabled ? 0.0f : st->active;
    d->focus = disabled ? 0.0f : st->focus;
    d->value_color = kiv_widget_color(ctx, o.color, kiv_palette_get(ctx, KIV_PAL_PRIMARY));
    d->track_color = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_TRACK), kiv_palette_get(ctx, KIV_PAL_TRACK_HOVER),
                                   d->hover);
    const bool dark = kiv_theme_dark(ctx) != 0;
    const kiv_color raised = kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED);
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    d->body_color = dark ? kiv_color_mix(raised, fg, 0.06f) : raised;
    d->rim_color = dark ? kKnobRimDark : kKnobRimLight;
    d->indicator_color = fg;
    d->wheel_id = id ^ kiv_salt_knob_wheel;
    // Only a focused, enabled knob claims the wheel, so scrolling past other knobs does not turn
    // them.
    d->wheel_active = !disabled && in.focused;
    kiv_item_attach_draw(ctx, index, kiv_knob_draw, d, false);

    const kiv_kit_text_look text = {.line_height = kKnobLineHeight, .flags = KIV_ITEM_TABULAR};
    if (!o.hide_value) {
        const char* shown = kiv_control_value_label(ctx, o.format, o.unit, v);
        kiv_kit_text_look look = text;
        look.font = KIV_FONT_MEDIUM;
        look.size = vs;
        look.color = fg;
        const int32_t vt = kiv_kit_text(ctx, shown, look, knob_shown_length(shown));
        kiv_item* it = kiv_item_at(ctx, vt);
        it->text_align = KIV_TEXT_CENTER;
        // The text fills the column, so that centring it places it under the middle of the dial.
        it->width = kiv_grow;
    }
    // A label that starts with "##" has a shown length of zero and gets no caption, though it
    // still serves as the id.
    if (caption_len > 0) {
        kiv_kit_text_look look = text;
        look.size = ls;
        look.color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
        const int32_t ct = kiv_kit_text(ctx, caption, look, caption_len);
        kiv_item* it = kiv_item_at(ctx, ct);
        it->text_align = KIV_TEXT_CENTER;
        it->width = kiv_grow;
    }
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, dial, index);
    return v != before; // a NaN before compares unequal
}

void kiv_knob_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_knob_data* d = (const kiv_knob_data*)data;
    if (!d) return;
    const kiv_rect rect = {item->x, item->y, item->w, item->h};
    // The wheel region is registered while drawing, when the laid-out rectangle is known.
    if (d->wheel_active) kiv_input_canvas_region(ctx, d->wheel_id, rect);
    const kiv_vec2 c = {item->x + item->w * 0.5f, item->y + item->h * 0.5f};
    // A 48 px dial gives r = 23, an arc 0.12 * 23 = 2.76 px thick and, below, a body radius of 23
    // - 2.76 - 4 = 16.24.
    const float r = fminf(item->w, item->h) * 0.5f - 1.0f;
    float a = kKnobArcShare * r, cap = a * 0.5f;
    if (a < kKnobArcMin) {
        a = kKnobArcMin;
        cap = kKnobArcMin * 0.5f;
    }
    a = fminf(a, kKnobArcMax);
    const float ad = r - cap;
    kiv_draw_arc(ctx, c, ad, kKnobStart, kKnobEnd, a, d->track_color);
    kiv_draw_circle(ctx, kiv_vec2{c.x - kKnobDiagonal * ad, c.y + kKnobDiagonal * ad}, cap, d->track_color);
    kiv_draw_circle(ctx, kiv_vec2{c.x + kKnobDiagonal * ad, c.y + kKnobDiagonal * ad}, cap, d->track_color);
    // p is the angle of the value and q that of the origin.
    const float p = kKnobStart + d->position * kKnobSweep, q = kKnobStart + d->origin * kKnobSweep;
    // A bipolar knob can lie on either side of its origin, so the ends are sorted: position 0.25
    // gives p = 3.53 and q = 4.71, and the arc runs from p to q.
    if (fabsf(p - q) > kKnobNoArc) {
        kiv_draw_arc(ctx, c, ad, fminf(p, q), fmaxf(p, q), a, d->value_color);
        kiv_draw_circle(ctx, kiv_vec2{c.x + cosf(q) * ad, c.y + sinf(q) * ad}, cap, d->value_color);
        kiv_draw_circle(ctx, kiv_vec2{c.x + cosf(p) * ad, c.y + sinf(p) * ad}, cap, d->value_color);
    }
    const float b = r - a - kKnobBodyInset;
    // With the arc at its minimum of 2.5 px, this leaves a dial under 23 px with its arc alone.
    if (b < kKnobBodyMin) return;
    const kiv_rect body = {c.x - b, c.y - b, 2.0f * b, 2.0f * b};
    const float radii[4] = {b, b, b, b};
    const bool dark = kiv_theme_dark(ctx) != 0;
    kiv_draw_shadow(ctx, body, radii, 2.0f, 0.0f, 0.0f, 1.0f, dark ? 0x5a000000u : 0x22000000u);
    kiv_draw_shadow(ctx, body, radii, 8.0f, 0.0f, 0.0f, 3.0f, dark ? 0x3c000000u : 0x12000000u);
    // Hover and press add up to a tint of at most 6.5 percent while both stay within 0 to 1.
    const kiv_color fill = kiv_color_mix(d->body_color, kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                         0.035f * d->hover + 0.03f * d->active);
    kiv_draw_rect_hairline(ctx, body, radii, fill, d->rim_color);
    kiv_draw_sheen(ctx, body, radii, 0.8f);
    const kiv_vec2 dir = {cosf(p), sinf(p)};
    // The indicator follows the angle p, so it points at the end of the fill. It starts at 30
    // percent of the body's radius and stops 4 px short of the rim.
    const kiv_vec2 from = {c.x + 0.3f * b * dir.x, c.y + 0.3f * b * dir.y};
    const kiv_vec2 to = {c.x + (b - 4.0f) * dir.x, c.y + (b - 4.0f) * dir.y};
    kiv_draw_line(ctx, from, to, 2.0f, d->indicator_color);
    // Circles of half the line's width round off its two ends.
    kiv_draw_circle(ctx, from, 1.0f, d->indicator_color);
    kiv_draw_circle(ctx, to, 1.0f, d->indicator_color);
    kiv_draw_focus_ring(ctx, body, radii, d->focus);
}

} // extern "C"
