// Activity rings: up to eight progress values as concentric rings, the first
// outermost, each arc from twelve o'clock clockwise; past one full turn the arc laps
// itself and its end casts a small shadow. An optional centre text and a legend of the
// items with their percentages to the right.
#include "internal.h"

#include <math.h>

namespace {

// kiv_activity_rings copies and clamps the caller's values, fits the rings to the width the item
// had last frame, springs each ring toward its value and finds what the pointer is on. The outcome
// goes into a frame record that kiv_activity_rings_draw paints from. State kept per id holds the
// springs, the hover fade and the last ring pointed at. Hit testing and drawing share rings_radius
// and rings_fit but work out the centre and the legend rows separately, so a change to either must
// be made in both.
constexpr float kRingsDefaultSize = 150.0f; // px
constexpr float kRingsMinSize = 96.0f;
// A tenth of the diameter, but at least 8 px: 150 gives 15, and below 80 the minimum takes over.
constexpr float kRingsThicknessShare = 0.1f, kRingsThicknessMin = 8.0f;
constexpr float kRingsGap = 3.0f;           // between rings
// Half the gap between rings, so the hit areas of neighbours meet in the middle of the gap and
// leave no dead strip.
constexpr float kRingsHitSlack = 1.5f;
constexpr float kRingsMaxLaps = 4.0f;
constexpr float kRingsPeriod = 0.9f, kRingsPeriodStep = 0.1f; // seconds, outer rings settle first
constexpr float kRingsFadePeriod = 0.14f;
constexpr float kRingsShown = 0.01f;
constexpr float kRingsDim = 0.4f;
constexpr float kRingsTrackDark = 0.22f, kRingsTrackLight = 0.16f;
constexpr float kRingsLapRedraw = 0.6f;     // rad of arc drawn again over the lap's shadow
constexpr float kRingsShadowLead = 0.25f;   // the shadow sits this many thicknesses past the end
constexpr float kRingsShadowBlur = 0.3f;    // of the thickness
constexpr uint32_t kRingsShadowDark = 150u, kRingsShadowLight = 70u;
constexpr float kRingsVisible = 0.001f;
// The legend: its gap from the rings, row pitch, swatch and the column gaps.
constexpr float kRingsLegendGap = 28.0f, kRingsRow = 26.0f, kRingsHalfRow = 13.0f;
// This is the sum of the legend gap 28, the text offset 16 and the percent gap 14. Change it
// together with them, or the measured legend width no longer matches what is drawn.
constexpr float kRingsLegendFixed = 58.0f;  // swatch, gaps and slack beside the two texts
constexpr float kRingsSwatch = 8.0f, kRingsSwatchRadius = 2.5f, kRingsSwatchText = 16.0f, kRingsPercentGap = 14.0f;
constexpr float kRingsCentreShare = 0.16f, kRingsCentreLift = 7.0f, kRingsCaptionDrop = 0.55f;

// The centre-line radius of ring i.
float rings_radius(float outer, float thickness, int32_t i) {
    // With diameter 150 and thickness 15, the pitch is 18 and the radii are 67.5, 49.5, 31.5 and
    // 13.5. A fifth ring would come out at -4.5, which rings_fit refuses.
    return outer - thickness * 0.5f - (float)i * (thickness + kRingsGap);
}
// A ring is drawn (and can be pointed at) only while its stroke has room inside it.
bool rings_fit(float radius, float thickness) { return thickness * 0.5f < radius; }

float rings_clamped_value(float v) { return kiv_amount(v); }
const char* rings_item_label(const kiv_chart_item& item) { return item.label ? item.label : ""; }

// The ring or legend row under the pointer in last frame's rectangle, or -1.
int32_t rings_hit(kiv_vec2 p, kiv_rect last, bool legend, int32_t n, float diameter, float thickness) {
    const float outer = diameter * 0.5f;
    // Beside a legend the rings sit at the left edge, otherwise in the middle of the item. The
    // draw callback must choose the same centre.
    const float cx = legend ? last.x + outer : last.x + last.w * 0.5f, cy = last.y + outer;
    const float d = hypotf(p.x - cx, p.y - cy);
    int32_t hit = -1;
    for (int32_t i = 0; i < n; i++) {
        const float r = rings_radius(outer, thickness, i);
        // Radii only shrink from here, so once one ring does not fit, none of the later ones do.
        if (!rings_fit(r, thickness)) break;
        // There is no early exit: on the exact border between two rings the inner one wins,
        // because it is tested later.
        if (fabsf(d - r) <= thickness * 0.5f + kRingsHitSlack) hit = i;
    }
    // Rings take precedence over legend rows. A ring too small to be drawn can still be reached
    // through its row.
    if (hit >= 0 || !legend || n <= 0) return hit;
    // The rows are centred on the middle of the rings: three rows are 78 px tall and start 39 px
    // above it.
    const float top = last.y + outer - kRingsHalfRow * (float)n;
    if (p.x < last.x + diameter + kRingsLegendGap || p.y < top || p.y >= top + kRingsRow * (float)n) return -1;
    // The range was checked above; the clamp covers a division that rounds up to n at the bottom
    // edge.
    return kiv_clampi((int32_t)floorf((p.y - top) / kRingsRow), 0, n - 1);
}

// Here v counts turns, and angle 0 points to three o'clock with y running down. Subtracting a
// quarter turn starts the arc at twelve: v = 0.25 ends at angle 0. The caller must pass only radii
// accepted by rings_fit, which also keeps the division by r away from zero.
void rings_arcs(kiv_ctx* ctx, kiv_vec2 c, float r, float t, float v, kiv_color color, bool dark) {
    const float e = v * 2.0f * kiv_pi - kiv_pi * 0.5f;
    if (v < 1.0f) {
        kiv_draw_arc(ctx, c, r, -kiv_pi * 0.5f, e, t, color);
        // Rounds off the arc's start. A full lap needs no such cap, as the closed ring covers that
        // spot.
        kiv_draw_circle(ctx, kiv_vec2{c.x, c.y - r}, t * 0.5f, color);
    } else {
        // From one lap on, the order matters: the closed ring, the shadow on top of it, then the
        // last stretch of arc again. That hides the shadow behind the end, so it shows only ahead
        // of it.
        kiv_draw_circle_stroke(ctx, c, r, t, color);
        // Keeps the blur inside the ring's bounding square, which has half a thickness to spare
        // around the stroke.
        kiv_draw_push_clip(ctx, kiv_rect{c.x - r - t, c.y - r - t, 2.0f * (r + t), 2.0f * (r + t)});
        // Dividing by the radius turns a length along the ring into an angle: a quarter of 15 px
        // at radius 67.5 is about 0.056 rad.
        const float a = e + kRingsShadowLead * t / r;
        const float radii[4] = {t * 0.5f, t * 0.5f, t * 0.5f, t * 0.5f};
        const kiv_color shadow = (dark ? kRingsShadowDark : kRingsShadowLight) << 24;
        kiv_draw_shadow(ctx, kiv_rect{c.x + r * cosf(a) - t * 0.5f, c.y + r * sinf(a) - t * 0.5f, t, t}, radii,
                        kRingsShadowBlur * t, 0.0f, 0.0f, 0.0f, shadow);
        kiv_draw_pop_clip(ctx);
        kiv_draw_arc(ctx, c, r, e - kRingsLapRedraw, e, t, color);
    }
    const float radii[4] = {t * 0.5f, t * 0.5f, t * 0.5f, t * 0.5f};
    // The end cap is a square of side t with corner radius t / 2, so a circle, and is drawn last
    // to lie over the shadow.
    kiv_draw_rect(ctx, kiv_rect{c.x + r * cosf(e) - t * 0.5f, c.y + r * sinf(e) - t * 0.5f, t, t}, radii, color);
}

void rings_centre(kiv_ctx* ctx, const kiv_activity_rings_data* d, kiv_vec2 c) {
    const char* centre = d->options.center;
    // The caption depends on the centre text: without that text neither is drawn.
    if (!centre) return;
    const char* caption = d->options.caption;
    const float g = kiv_text_scaled(ctx, kRingsCentreShare * d->diameter);
    const float w = kiv_text_measure(ctx, KIV_FONT_DISPLAY, g, centre, -1, 1);
    const float line = kiv_text_block_height(ctx, KIV_FONT_DISPLAY, g);
    // With a caption the main text moves up 7 px to make room. At diameter 150 its size is 24
    // before text scaling, which puts the caption's middle 13.2 px below the centre.
    const float mid = caption ? c.y - kRingsCentreLift : c.y;
    kiv_text_draw_n(ctx, KIV_FONT_DISPLAY, g, c.x - w * 0.5f, mid - line * 0.5f, kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                    centre, -1, 1);
    if (!caption) return;
    const float s = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    const float cw = kiv_text_measure(ctx, KIV_FONT_REGULAR, s, caption, -1, 0);
    const float ch = kiv_text_block_height(ctx, KIV_FONT_REGULAR, s);
    kiv_text_draw_n(ctx, KIV_FONT_REGULAR, s, c.x - cw * 0.5f, c.y + kRingsCaptionDrop * g - ch * 0.5f,
                    kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), caption, -1, 0);
}

void rings_legend(kiv_ctx* ctx, const kiv_activity_rings_data* d, const kiv_color* colors, float x, float cy) {
    const float s = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm);
    const float lx = x + d->diameter + kRingsLegendGap;
    const float name_h = kiv_text_block_height(ctx, KIV_FONT_REGULAR, s);
    const float pct_h = kiv_text_block_height(ctx, KIV_FONT_MEDIUM, s);
    const float radii[4] = {kRingsSwatchRadius, kRingsSwatchRadius, kRingsSwatchRadius, kRingsSwatchRadius};
    const kiv_color secondary = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    for (int32_t i = 0; i < d->count; i++) {
        // The middle of row i. With three items the rows lie at cy - 26, cy and cy + 26, the same
        // bands that rings_hit tests.
        const float m = cy - kRingsHalfRow * (float)d->count + kRingsHalfRow + kRingsRow * (float)i;
        kiv_draw_rect(ctx, kiv_rect{lx, m - kRingsSwatch * 0.5f, kRingsSwatch, kRingsSwatch}, radii, colors[i]);
        kiv_text_draw_n(ctx, KIV_FONT_REGULAR, s, lx + kRingsSwatchText, m - name_h * 0.5f, secondary,
                        rings_item_label(d->items[i]), -1, 0);
        // Percentages start in one column after the widest name, whatever the length of the name
        // in their own row.
        kiv_text_draw_n(ctx, KIV_FONT_MEDIUM, s, lx + kRingsSwatchText + d->name_column + kRingsPercentGap,
                        m - pct_h * 0.5f, fg, kiv_chart_percent_text(ctx, 100.0 * (double)d->items[i].value), -1, 1);
    }
}

} // namespace

extern "C" {

// Returns the index of the ring or legend row clicked in this frame, or -1, also for a click that
// lands between them.
int32_t kiv_activity_rings(kiv_ctx* ctx, const char* label, const kiv_chart_item* items, int32_t count,
                           const kiv_activity_rings_options* options) {
    const kiv_activity_rings_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_interaction in;
    kiv_input_interact_nofocus(&in, ctx, id);
    // All zeros until a valid rectangle is stored; the width test below then leaves the diameter
    // at its full size.
    const kiv_rect last = kiv_state_rect_valid(ctx, id) ? kiv_state_rect(ctx, id) : kiv_rect{0, 0, 0, 0};
    kiv_activity_rings_state* st = kiv_kit_state_of<kiv_activity_rings_state>(ctx, id);

    // Null items count as none, and entries beyond the maximum are ignored, which bounds the index
    // into the state's springs.
    const int32_t n = items ? kiv_clampi(count, 0, KIV_ACTIVITY_RINGS_MAX) : 0;
    const float size = o.size > 0.0f ? o.size : kRingsDefaultSize;
    // A requested size under 96 becomes its own minimum: 60 stays 60, while 200 may shrink to 96.
    const float min_size = o.size > 0.0f && o.size < kRingsMinSize ? o.size : kRingsMinSize;

    kiv_activity_rings_data* d = kiv_frame_record<kiv_activity_rings_data>(ctx);
    // The zeroed card is needed as well: the draw callback passes it to the tooltip every time,
    // with opacity 0 when nothing is shown.
    memset(d, 0, sizeof *d);
    d->items = (kiv_chart_item*)kiv_arena_alloc(ctx, (uint64_t)(n > 0 ? n : 1) * sizeof(kiv_chart_item));
    d->values = (float*)kiv_arena_alloc(ctx, (uint64_t)(n > 0 ? n : 1) * sizeof(float));
    for (int32_t i = 0; i < n; i++) {
        // This copies the structs but not the label text, so the caller's strings must stay valid
        // until the item is drawn.
        d->items[i] = items[i];
        d->items[i].value = rings_clamped_value(items[i].value);
    }

    float legend_width = 0.0f;
    if (o.legend) {
        const float s = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm);
        float names = 0.0f, percents = 0.0f;
        for (int32_t i = 0; i < n; i++) {
            names = fmaxf(names, kiv_widget_text_width(ctx, KIV_FONT_REGULAR, s, rings_item_label(d->items[i]), -1, 0));
            const char* pct = kiv_chart_percent_text(ctx, 100.0 * (double)d->items[i].value);
            percents = fmaxf(percents, kiv_widget_text_width(ctx, KIV_FONT_MEDIUM, s, pct, -1, 1));
        }
        legend_width = names + kRingsLegendFixed + percents;
        d->name_column = names;
    }
    float diameter = size;
    // When space is short the rings give way and the legend keeps its width. With size 150 and a
    // legend of 180, a width of 300 leaves 120 px for the rings; 250 would leave 70, so the
    // minimum of 96 applies.
    if (last.w > 0.0f && legend_width + diameter > last.w)
        diameter = fminf(diameter, fmaxf(floorf(last.w - legend_width), min_size));
    const float thickness = o.thickness > 0.0f ? o.thickness : fmaxf(kRingsThicknessMin, kRingsThicknessShare * diameter);

    for (int32_t i = 0; i < n; i++) {
        // Only the arc stops at four laps; the legend and tooltip print the percentage without
        // this limit.
        const float target = fminf(d->items[i].value, kRingsMaxLaps);
        // Ring 0 takes 0.9 s, ring 1 takes 1.0 s, and so on inward.
        d->values[i] = kiv_anim_spring(ctx, &st->rings[i], target, kRingsPeriod + kRingsPeriodStep * (float)i, 0.0f);
    }

    const kiv_vec2 pointer = kiv_input_pointer(ctx);
    const int32_t hit = in.hovered ? rings_hit(pointer, last, o.legend != 0, n, diameter, thickness) : -1;
    st->hovered = hit;
    // Kept after the pointer leaves, so the tooltip still has its content while it fades out.
    if (hit >= 0) st->shown = hit;
    kiv_kit_hover_fade(ctx, &st->fade, hit >= 0, kRingsFadePeriod, kRingsFadePeriod);

    d->count = n;
    d->options = o;
    d->diameter = diameter;
    d->thickness = thickness;
    // Must be set explicitly, because the zero left by memset would name the first ring as
    // highlighted.
    d->shown = -1;
    // The item list may have become shorter since the hover, so the remembered index is checked
    // against n again.
    if (st->fade > kRingsShown && st->shown >= 0 && st->shown < n) {
        const kiv_chart_item& shown = d->items[st->shown];
        d->shown = st->shown;
        d->card.opacity = st->fade;
        d->card.anchor_x = pointer.x;
        d->card.anchor_y = pointer.y;
        d->card.bounds_x = last.x, d->card.bounds_y = last.y, d->card.bounds_w = last.w, d->card.bounds_h = last.h;
        d->card.title = rings_item_label(shown);
        d->card.row_count = 1;
        d->card.labels[0] = "Progress";
        d->card.values[0] = kiv_chart_percent_text(ctx, 100.0 * (double)shown.value);
        d->card.swatches[0] = kiv_chart_color(ctx, shown.color, (uint32_t)st->shown);
    }

    const int32_t index = kiv_item_push(ctx, id);
    kiv_item* it = kiv_item_at(ctx, index);
    // Asks for the full size rather than the reduced diameter. Otherwise rings that had once
    // shrunk would never ask for the room to grow back.
    kiv_item_set_width(it, kiv_size_spec{KIV_SIZE_FIT, 0.0f}, legend_width + size);
    it->min_width = legend_width + min_size;
    it->flags |= KIV_ITEM_SHRINK_TO_MIN;
    it->align_self = KIV_ALIGN_START;
    // The height follows the reduced diameter, so narrow rings leave no empty space below them.
    it->height = kiv_fixed(diameter);
    kiv_item_mark_hit(ctx, index, 0);
    if (hit >= 0) it->flags |= KIV_ITEM_ON_TOP;
    kiv_item_attach_draw(ctx, index, kiv_activity_rings_draw, d, true);
    kiv_kit_set_last(ctx, id, index);
    return in.clicked ? hit : -1;
}

void kiv_activity_rings_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_activity_rings_data* d = (const kiv_activity_rings_data*)data;
    if (!d || !item) return;
    const float outer = d->diameter * 0.5f, t = d->thickness;
    const bool legend = d->options.legend != 0;
    const kiv_vec2 c = {legend ? item->x + outer : item->x + item->w * 0.5f, item->y + outer};
    const bool dark = kiv_theme_dark(ctx) != 0;
    const bool dimming = d->shown >= 0 && d->card.opacity > kRingsShown;
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    kiv_color* colors = (kiv_color*)kiv_arena_alloc(ctx, (uint64_t)(d->count > 0 ? d->count : 1) * sizeof(kiv_color));
    for (int32_t i = 0; i < d->count; i++) {
        colors[i] = kiv_chart_color(ctx, d->items[i].color, (uint32_t)i);
        // The other rings blend toward the surface in step with the tooltip's fade, by 20% at half
        // opacity and 40% at full. The legend swatches use the same array and dim with them.
        if (dimming && i != d->shown) colors[i] = kiv_color_mix(colors[i], surface, d->card.opacity * kRingsDim);
    }
    for (int32_t i = 0; i < d->count; i++) {
        const float r = rings_radius(outer, t, i);
        if (!rings_fit(r, t)) break;
        kiv_draw_circle_stroke(ctx, c, r, t, kiv_color_scale_alpha(colors[i], dark ? kRingsTrackDark : kRingsTrackLight));
        const float v = d->values ? d->values[i] : 0.0f;
        // Without this test a value of zero would still leave its round caps as a dot at twelve
        // o'clock.
        if (v > kRingsVisible) rings_arcs(ctx, c, r, t, v, colors[i], dark);
    }
    rings_centre(ctx, d, c);
    if (legend) rings_legend(ctx, d, colors, item->x, c.y);
    kiv_chart_tooltip(ctx, &d->card);
}

} // extern "C"
