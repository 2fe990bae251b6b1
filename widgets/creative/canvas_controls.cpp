// Canvas controls: a floating vertical zoom bar over the canvas laid out just before
// it. It steps the caller's canvas view through zoom steps, shows the zoom as a
// percentage that resets to 100 %, frames a content rectangle, hosts the caller's
// toggles, and glides each change about the canvas centre or toward the framed content.
#include "internal.h"
#include "widgets/overlays/kiv_overlays.h"
#include "widgets/textviews/kiv_textviews.h"

#include <math.h>
#include <stdio.h>

namespace {

// Zoom steps when the caller gives none (or none that ascend).
constexpr float kControlsSteps[] = {0.25f, 0.33f, 0.5f, 0.67f, 0.8f, 1.0f, 1.25f, 1.5f, 2.0f, 3.0f, 4.0f};
// Used on whichever side the bar floats.
constexpr float kControlsInset = 12.0f;   // px from the canvas's side
constexpr float kControlsReadoutW = 40.0f, kControlsReadoutH = 22.0f;
constexpr float kControlsGlideK = 0.22f;  // seconds to 99 %, times the animation speed
constexpr float kControlsFitShare = 0.9f; // of the canvas that Fit fills
constexpr float kControlsSame = 1e-4f;    // zoom difference read as none
// A step has to differ from the target by more than this to count as the next one, so rounding in
// the zoom cannot make a click choose the step it is already on.
constexpr float kControlsStepSlack = 0.001f;

// The steps a call uses: the caller's when they are finite, positive and ascend.
struct controls_steps {
    // Borrowed, not owned: it points at the caller's array or at the built-in table, so it is used
    // within the call only.
    const float* v;
    int32_t n;
};

// One bad entry rejects the whole list. For example {0.5, 0.5, 1} falls back to the built-in steps
// because the second does not exceed the first. The result has at least one entry, which lets the
// caller read the first and last without a check.
controls_steps controls_steps_of(const kiv_canvas_controls_options& o) {
    bool usable = o.steps && o.step_count > 0;
    for (int32_t i = 0; usable && i < o.step_count; i++)
        usable = isfinite(o.steps[i]) && o.steps[i] > 0.0f && (i == 0 || o.steps[i] > o.steps[i - 1]);
    if (usable) return controls_steps{o.steps, o.step_count};
    return controls_steps{kControlsSteps, (int32_t)(sizeof kControlsSteps / sizeof kControlsSteps[0])};
}

// The result is finite and above zero, which the divisions by the zoom in kiv_canvas_controls
// depend on.
float controls_zoom_of(const kiv_canvas_view* view) {
    return isfinite(view->zoom) && view->zoom > 0.0f ? view->zoom : 1.0f;
}

// The watch's record: the widget whose state it fills.
struct controls_watch_record {
    uint32_t id;
};

// One value smoothed toward its target; true once it is there.
bool controls_glide(kiv_ctx* ctx, float* value, float target) {
    // Arrival is an exact comparison, so the glide goes on until the smoothed value equals the
    // target.
    return kiv_anim_smooth(ctx, value, target, kControlsGlideK) == target;
}

} // namespace

extern "C" {

uint32_t kiv_canvas_controls(kiv_ctx* ctx, const char* label, kiv_canvas_view* view,
                             const kiv_canvas_controls_options* options) {
    // The canvas is found as the last widget, so this has to be read before the bar pushes items
    // of its own.
    const int32_t canvas = kiv_kit_last_index(ctx);
    const kiv_item* ci = kiv_item_at(ctx, canvas);
    if (!view || !ci) return 0;
    const uint32_t canvas_id = (uint32_t)ci->id;
    const kiv_canvas_controls_options o = kiv_kit_options(options);
    if (!label) label = "";
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_canvas_controls_state* st = kiv_kit_state_of<kiv_canvas_controls_state>(ctx, id);
    // Until the watch has run once there is no measured size, so the canvas's last known rectangle
    // stands in for it.
    if (!st->valid && canvas_id != 0 && kiv_state_rect_valid(ctx, canvas_id)) {
        const kiv_rect r = kiv_state_rect(ctx, canvas_id);
        st->canvas_w = r.w;
        st->canvas_h = r.h;
    }
    const controls_steps steps = controls_steps_of(o);
    // The steps ascend, so the first and last are also the zoom limits.
    const float min = steps.v[0], max = steps.v[steps.n - 1];
    // A pan that is no number reads as none, so nothing below carries it on.
    const float pan_x = isfinite(view->pan_x) ? view->pan_x : 0.0f;
    const float pan_y = isfinite(view->pan_y) ? view->pan_y : 0.0f;
    const float z = controls_zoom_of(view);
    // last_zoom is the zoom this function left in the view on its previous call. A difference
    // means the zoom was changed elsewhere, so a running glide is dropped and the target follows
    // the new value. During an undisturbed glide the two match and the glide continues.
    if (!st->initialised || fabsf(z - st->last_zoom) > kControlsSame) {
        st->initialised = 1;
        st->animating = 0;
        st->fit_animating = 0;
        st->target = z;
        st->shown = z;
    }

    const float g = kiv_kit_metrics(ctx).control_md;
    // Padding of 4 px and a border of 1 px on both sides of a button.
    const float thickness = g + 8.0f + 2.0f;
    const kiv_canvas_toggle* toggles = (const kiv_canvas_toggle*)o.toggles;
    const int32_t n = toggles && o.toggle_count > 0 ? o.toggle_count : 0;
    const bool fit = !o.no_fit;
    const bool separator = fit || n >= 1;
    // The sum must match the children added below: g per button, 22 for the readout, 7 for the
    // separator, 2 per gap, and 10 for padding and border. With Fit, two toggles and g = 32 that
    // is 7 + 160 + 22 + 12 + 10 = 211.
    float length;
    if (fit)
        length = 7.0f + (float)(n + 3) * g + 22.0f + 2.0f * (float)(n + 4) + 10.0f;
    else if (n >= 1)
        length = 7.0f + (float)(n + 2) * g + 22.0f + 2.0f * (float)(n + 3) + 10.0f;
    else
        length = (2.0f * g + 22.0f) + 4.0f + 10.0f;
    // Uses the canvas size measured earlier; a canvas shorter than the bar puts the bar at the top
    // instead of above it.
    const float bar_y = fmaxf(0.0f, roundf((st->canvas_h - length) * 0.5f));
    // The two flags work as an exclusive or: the bar is on the left for the start side in
    // left-to-right layout, or for the end side in right-to-left layout.
    const float bar_x = (o.start_side != 0) != (st->rtl != 0) ? kControlsInset
                                                               : kiv_non_negative(st->canvas_w - kControlsInset - thickness);

    const int32_t bar = kiv_kit_overlay_above(ctx, id, canvas, bar_x, bar_y, thickness, length);
    kiv_kit_box_apply(ctx, bar,
                      {.align = KIV_ALIGN_CENTER,
                       .gap = 2.0f,
                       .pad = kiv_pad_all(4.0f),
                       .width = kiv_fixed(thickness),
                       .height = kiv_fixed(length),
                       .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                       .border = 1.0f,
                       .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                       .radius = kiv_kit_metrics(ctx).radius_panel});
    if (kiv_item* it = kiv_item_at(ctx, bar)) {
        it->elevation = KIV_ELEVATION_RAISED;
        it->elevation_strength = 1.0f;
    }
    // The draw callback gets the id instead of the state pointer and looks the state up again when
    // it runs.
    controls_watch_record* watch = kiv_frame_record<controls_watch_record>(ctx);
    watch->id = id;
    kiv_item_attach_draw(ctx, bar, kiv_canvas_controls_watch, watch, false);
    kiv_item_parent_push(ctx, bar);
    // Scopes the button ids to this label, so two control bars do not share the id hashed from
    // "Zoom in".
    kiv_id_push(ctx, label);

    kiv_button_options b{};
    b.variant = KIV_BUTTON_GHOST;
    b.tooltip = "Zoom in";
    b.disabled = st->target >= max - kControlsSame;
    // Stepping starts from the target and not from the zoom on screen, so quick clicks add up. At
    // target 1.25, still gliding at 1.1, another click goes on to 1.5.
    float v = st->target;
    if (kiv_icon_button_with_id(ctx, kiv_id_hash(ctx, b.tooltip), KIV_ICON_PLUS, &b)) {
        // Stands if no step lies far enough above the target.
        v = max;
        for (int32_t i = 0; i < steps.n; i++)
            if (steps.v[i] > st->target + kControlsStepSlack) {
                v = steps.v[i];
                break;
            }
    }

    // The readout: the zoom as a percentage; a click resets it to 100 %.
    const uint32_t readout = kiv_id_hash(ctx, kiv_subid_canvas_controls_zoom);
    kiv_interaction rin;
    kiv_input_interact(&rin, ctx, readout);
    const float hover = kiv_kit_fade(ctx, &st->hover_fade, rin.hovered);
    const float focus = kiv_kit_fade(ctx, &st->focus_fade, rin.focus_visible);
    kiv_kit_cursor(ctx, readout, false, rin.hovered, KIV_CURSOR_HAND);
    const int32_t box = kiv_kit_box_open(
        ctx, readout,
        {.align = KIV_ALIGN_CENTER,
         .justify = KIV_JUSTIFY_CENTER,
         .width = kiv_fixed(kControlsReadoutW),
         .height = kiv_fixed(kControlsReadoutH),
         .fill = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_HOVER), hover),
         .radius = 7.0f,
         .flags = KIV_ITEM_HIT});
    char pct[24];
    // Shows the zoom the view had on entry, so the number counts along with a glide. The cap keeps
    // the product at 100,000,000 at the highest, which fits an int.
    snprintf(pct, sizeof pct, "%d%%", (int)lroundf(100.0f * fminf(z, 1e6f)));
    kiv_kit_text(ctx, pct,
                 {.font = KIV_FONT_MEDIUM,
                  .size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs),
                  .color = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                                         kiv_palette_get(ctx, KIV_PAL_FOREGROUND), hover),
                  .line_height = 1.0f,
                  .flags = KIV_ITEM_TABULAR});
    kiv_item_parent_pop(ctx);
    kiv_item_focus_ring(ctx, box, focus);
    // The text was added after the box, so the box is named as the last widget again before the
    // tooltip call.
    kiv_kit_set_last(ctx, readout, box);
    kiv_tooltip(ctx, "Reset to 100%");
    // The clamp further down still applies: with steps from 2 to 4 the reset ends at 2.
    if (rin.clicked) v = 1.0f;

    b.tooltip = "Zoom out";
    b.disabled = v <= min + kControlsSame;
    // Zooming out starts from v, which already holds what the plus button or the reset did this
    // frame.
    float h = v;
    if (kiv_icon_button_with_id(ctx, kiv_id_hash(ctx, b.tooltip), KIV_ICON_MINUS, &b)) {
        h = min;
        for (int32_t i = steps.n - 1; i >= 0; i--)
            if (steps.v[i] < v - kControlsStepSlack) {
                h = steps.v[i];
                break;
            }
    }
    // The same options struct serves Fit and the toggles, which must not inherit the disabled
    // state of the minus button.
    b.disabled = 0;

    if (separator) {
        // 3 px above and below a 1 px line make up the 7 px counted in length.
        kiv_kit_box_open(ctx, 0, {.pad = {.top = 3.0f, .bottom = 3.0f}});
        kiv_kit_box(ctx, 0,
                    {.width = kiv_fixed(20.0f), .height = kiv_fixed(1.0f), .fill = kiv_palette_get(ctx, KIV_PAL_BORDER)});
        kiv_item_parent_pop(ctx);
    }

    // Result bits: 1 for a new zoom target or a started fit, 2 for a press of Fit, 4 for a clicked
    // toggle.
    uint32_t bits = 0;
    bool fit_pressed = false;
    if (fit) {
        b.tooltip = "Fit";
        const int clicked = kiv_icon_button_with_id(ctx, kiv_id_hash(ctx, b.tooltip), "", &b);
        const int32_t button = kiv_kit_last_index(ctx);
        const int32_t mark = kiv_kit_overlay_above(ctx, 0, button, 0.0f, 0.0f, g, g);
        if (kiv_item_at(ctx, mark)) {
            kiv_align_glyph* glyph = kiv_frame_record<kiv_align_glyph>(ctx);
            glyph->target = button;
            glyph->kind = 4; // four corner brackets
            glyph->size = 16.0f;
            glyph->color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
            kiv_item_attach_draw(ctx, mark, kiv_format_swatch_draw, glyph, false);
        }
        if (clicked) {
            // Set even when the content rectangle is unusable and the view stays put, so the
            // caller still learns of the press.
            bits |= 2;
            fit_pressed = true;
            const float cw = st->canvas_w, ch = st->canvas_h;
            if (o.content_w > 0.0f && o.content_h > 0.0f && cw > 0.0f && ch > 0.0f && isfinite(o.content_x) &&
                isfinite(o.content_y) && isfinite(o.content_w) && isfinite(o.content_h)) {
                // The tighter side decides. For a canvas of 800 x 600 and content of 1000 x 500
                // the candidates are 0.72 and 1.08, so 0.72 is used.
                const float f = kiv_clampf(fminf(kControlsFitShare * cw / o.content_w, kControlsFitShare * ch / o.content_h),
                                           min, max);
                st->animating = 1;
                st->fit_animating = 1;
                // The content point now at the canvas centre. The glide moves it to the middle of
                // the content while the zoom changes.
                st->anchor_x = (cw * 0.5f - pan_x) / z;
                st->anchor_y = (ch * 0.5f - pan_y) / z;
                st->fit_cx = o.content_x + o.content_w * 0.5f;
                st->fit_cy = o.content_y + o.content_h * 0.5f;
                // Replaces a step or reset made in the same frame.
                h = f;
            }
        }
    }

    for (int32_t i = 0; i < n; i++) {
        const kiv_canvas_toggle& t = toggles[i];
        // Toggles may share an icon and tooltip, so the index keeps their ids apart.
        kiv_id_push_int(ctx, i);
        b.tooltip = t.tooltip;
        b.selected = t.on && *t.on ? 1 : 0;
        if (kiv_icon_button(ctx, t.icon ? t.icon : KIV_ICON_CIRCLE, &b)) {
            if (t.on) *t.on = *t.on ? 0 : 1;
            bits |= 4;
        }
        kiv_id_pop(ctx);
    }
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);

    // A zoom set outside the step range differs from its clamped value, so it glides back to the
    // nearest limit even without a click.
    const float d = kiv_clampf(h, min, max);
    if (d != st->target) {
        st->animating = 1;
        st->target = d;
        bits |= 1;
    } else if (fit_pressed && st->fit_animating) {
        // Fit may find the right zoom already set and have just the pan to move, which still
        // counts as a change.
        bits |= 1;
    }

    float written = z;
    if (st->animating) {
        const float cx = st->canvas_w * 0.5f, cy = st->canvas_h * 0.5f;
        // With no canvas size there is no centre to hold, so the zoom jumps and the pan is left
        // alone.
        if (!(st->canvas_w > 0.0f)) {
            st->shown = st->target;
            view->zoom = st->target;
            st->animating = 0;
            st->fit_animating = 0;
        } else if (!st->fit_animating) {
            // The content point under the centre is taken anew from the view on each frame, so
            // panning during the glide is kept. With cx = 400, pan 100 and zoom 1 it is 300; at
            // zoom 2 the pan becomes -200, and 300 * 2 - 200 is 400 again.
            const float ax = (cx - pan_x) / z, ay = (cy - pan_y) / z;
            const bool there = controls_glide(ctx, &st->shown, st->target);
            *view = kiv_canvas_view{cx - ax * st->shown, cy - ay * st->shown, st->shown};
            if (there) st->animating = 0;
        } else {
            // The three results are stored first because joining the calls with && would stop the
            // later ones from advancing.
            const bool zoomed = controls_glide(ctx, &st->shown, st->target);
            const bool at_x = controls_glide(ctx, &st->anchor_x, st->fit_cx);
            const bool at_y = controls_glide(ctx, &st->anchor_y, st->fit_cy);
            *view = kiv_canvas_view{cx - st->anchor_x * st->shown, cy - st->anchor_y * st->shown, st->shown};
            if (zoomed && at_x && at_y) {
                st->animating = 0;
                st->fit_animating = 0;
            }
        }
        written = controls_zoom_of(view);
    }
    // Read at the top of the next call to tell this function's own zoom from one set elsewhere.
    st->last_zoom = written;
    // Names the canvas, not the bar, as the last item, so code that follows still finds the canvas
    // there.
    kiv_kit_set_last(ctx, id, canvas);
    return bits;
}

// Attached as the bar's draw callback but draws nothing: it runs once the canvas has its layout
// and stores the size and direction that the next kiv_canvas_controls call places the bar by.
void kiv_canvas_controls_watch(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const controls_watch_record* rec = (const controls_watch_record*)data;
    if (!rec || !item) return;
    const kiv_item* canvas = kiv_item_at(ctx, item->overlay_anchor);
    kiv_canvas_controls_state* st = kiv_kit_state_find<kiv_canvas_controls_state>(ctx, rec->id);
    if (!canvas || !st) return;
    const uint8_t rtl = canvas->right_to_left ? 1 : 0;
    // The bar was placed from the old values, so a real change asks for one more frame. The
    // half-pixel tolerance keeps tiny layout differences from requesting frames.
    if (!st->valid || fabsf(canvas->w - st->canvas_w) > 0.5f || fabsf(canvas->h - st->canvas_h) > 0.5f ||
        rtl != st->rtl)
        kiv_ctx_request_frame(ctx);
    st->canvas_w = canvas->w;
    st->canvas_h = canvas->h;
    st->rtl = rtl;
    st->valid = 1;
}

} // extern "C"
