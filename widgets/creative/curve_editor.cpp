// The curve editor: a plot of the caller's keys where the user adds keys by double
// click, drags keys and the selected key's handles, nudges and deletes from the
// keyboard, and an inspector row under the plot for the selected key. Pointer work
// reads the plot's rectangle of the last frame, so the first frame only lays out.
#include "widgets/creative/internal.h"
#include "widgets/pickers/kiv_pickers.h"
#include "widgets/salts.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

constexpr float kDefaultPlotHeight = 220.0f;
// Side of a key's hit box, wider than the 13 px disc drawn for a selected key, so that a near miss
// still grabs it.
constexpr float kKeyHit = 22.0f;
constexpr float kHandleHit = 18.0f;
constexpr float kPlotGrab = 6.0f; // px around the plot where a press still counts
constexpr float kOnCurvePixels = 10.0f; // a double click this close adds onto the curve
constexpr float kHighlightPeriod = 0.14f;
constexpr float kWideInspector = 440.0f;
constexpr float kNarrowInspector = 320.0f;
constexpr float kShrunkEditorWidth = 240.0f; // a growing editor narrows no further
constexpr const char* kRemoveGlyph = KIV_ICON_TRASH;

// Working data of one kiv_curve_editor call. The keys pointer is the caller's own array, edited in
// place, and n is the live count that an insertion or removal updates. The plot and layout stay
// zero while has_rect is false, so pointer code checks that flag before using them.
struct CurveEditorFrame {
    kiv_ctx* ctx;
    uint32_t id;
    kiv_curve_key* keys;
    int32_t n;
    int32_t capacity;
    kiv_curve_range r;
    const kiv_curve_editor_options* o;
    const char* x_label;
    const char* y_label;
    bool has_rect;
    kiv_rect plot;
    kiv_curve_plot layout;
    bool snap;
};

// The id comes from the key's index, not from the key itself. After an insertion or removal the
// later keys answer to other ids, which is why focus is moved explicitly in both cases.
uint32_t curve_key_id(uint32_t id, int32_t i) {
    return kiv_sub_id(id ^ kiv_salt_curve_editor_key_basis ^ 0x811c9dc5u, i);
}

kiv_vec2 curve_screen(const CurveEditorFrame& f, float x, float y) {
    return kiv_curve_to_screen(f.plot, f.r.x_min, f.r.x_max, f.r.y_min, f.r.y_max, x, y);
}

// The inverse of curve_screen, with y flipped because screen y grows downward. For a plot at y
// 100, 200 px high, with values 0 to 1, a pointer at 150 gives (300 - 150) / 200 = 0.75. The
// result is not clamped, and the division needs a plot with a size, so callers return early
// without has_rect.
kiv_vec2 curve_values(const CurveEditorFrame& f, kiv_vec2 p) {
    return kiv_vec2{f.r.x_min + (p.x - f.plot.x) / f.plot.w * (f.r.x_max - f.r.x_min),
                    f.r.y_min + (f.plot.y + f.plot.h - p.y) / f.plot.h * (f.r.y_max - f.r.y_min)};
}

// "X 1.25, Y 0.50" for a point, with the axis formats or the axis decimals.
const char* curve_point_text(const CurveEditorFrame& f, float x, float y) {
    const char* xs = kiv_curve_axis_text(f.ctx, f.o->x_format, f.r.x_decimals, x);
    const char* ys = kiv_curve_axis_text(f.ctx, f.o->y_format, f.r.y_decimals, y);
    const int32_t xl = kiv_label_display_len(f.x_label), yl = kiv_label_display_len(f.y_label);
    // The two spaces, the comma with its space and the terminator take 5 bytes; 8 are reserved.
    const size_t n = (size_t)xl + (size_t)yl + strlen(xs) + strlen(ys) + 8;
    char* out = (char*)kiv_frame_alloc(f.ctx, n);
    if (!out) return "";
    snprintf(out, n, "%.*s %s, %.*s %s", (int)xl, f.x_label, xs, (int)yl, f.y_label, ys);
    return out;
}

void curve_drags(CurveEditorFrame& f, kiv_curve_editor_state* st, int32_t* selected, kiv_curve_edit_result* res) {
    kiv_ctx* ctx = f.ctx;
    // The frame of the press itself is skipped: the grab offset is stored only later in that
    // frame, by the key and handle code, and until then it still belongs to the previous drag.
    if (!f.has_rect || !kiv_input_button_down(ctx, 0) || kiv_input_button_pressed(ctx, 0)) return;
    const uint32_t active = kiv_kit_active(ctx);
    if (!active) return;
    const kiv_vec2 ptr = kiv_input_pointer(ctx);
    // Adding the stored offset keeps the grabbed point under the pointer. With a key at 100 px
    // pressed at 104 the offset is -4, so moving the pointer to 120 puts the key at 116 rather
    // than making it jump.
    const kiv_vec2 v = curve_values(f, kiv_vec2{ptr.x + st->drag_dx, ptr.y + st->drag_dy});
    for (int32_t i = 0; i < f.n; i++) {
        if (active != curve_key_id(f.id, i)) continue;
        float x = v.x, y = v.y;
        if (f.snap) {
            // Snapping comes before the move, and kiv_curve_key_move then clamps to the range and
            // the neighbouring keys, so a snapped key can still stop off the step. That clamp
            // keeps the array ordered, so the dragged key's index, and with it its id, stays the
            // same during the drag.
            x = kiv_curve_snap(x, f.layout.x_step);
            y = kiv_curve_snap(y, f.layout.y_step);
        }
        if (kiv_curve_key_move(f.keys, f.n, i, f.r.x_min, f.r.x_max, f.r.y_min, f.r.y_max, x, y)) res->changed = 1;
        *selected = i;
        return;
    }
    // The handle ids carry no key index, so the active handle is taken to be the selected key's.
    if (*selected < 0) return;
    kiv_curve_key& k = f.keys[*selected];
    const float was[4] = {k.in_dx, k.in_dy, k.out_dx, k.out_dy};
    if (active == (f.id ^ kiv_salt_curve_editor_handle_in)) {
        // An incoming handle may not point right: with the key at x 2 and the pointer at 2.5,
        // in_dx becomes 0 while in_dy still follows. A handle longer than its segment is stored as
        // dragged and shortened only when the curve is evaluated. Handles are not snapped.
        k.in_dx = fminf(0.0f, v.x - k.x);
        k.in_dy = v.y - k.y;
    } else if (active == (f.id ^ kiv_salt_curve_editor_handle_out)) {
        k.out_dx = fmaxf(0.0f, v.x - k.x);
        k.out_dy = v.y - k.y;
    }
    // A handle held still changes nothing, and the result says so.
    if (was[0] != k.in_dx || was[1] != k.in_dy || was[2] != k.out_dx || was[3] != k.out_dy) res->changed = 1;
}

// Step 5 of a frame: each key's interaction. Returns the key asked to be deleted, or -1.
int32_t curve_keys_interact(CurveEditorFrame& f, kiv_curve_editor_state* st, int32_t* selected, int32_t* hovered,
                            kiv_curve_edit_result* res, int32_t* focused) {
    kiv_ctx* ctx = f.ctx;
    // Only the index is recorded here. Removing the key inside the loop would shift the later keys
    // under it, and the plot and inspector steps still need a stable array.
    int32_t remove = -1;
    const kiv_vec2 ptr = kiv_input_pointer(ctx);
    const bool fine = (kiv_input_mods(ctx) & KIV_MOD_SHIFT) != 0;
    for (int32_t i = 0; i < f.n; i++) {
        const uint32_t kid = curve_key_id(f.id, i);
        kiv_interaction in;
        kiv_input_interact_release(&in, ctx, kid);
        // On the press, the distance from the pointer to the key's centre is kept for curve_drags,
        // which uses it from the next frame on.
        if (f.has_rect && in.held && kiv_input_button_pressed(ctx, 0)) {
            const kiv_vec2 at = curve_screen(f, f.keys[i].x, f.keys[i].y);
            st->drag_dx = at.x - ptr.x;
            st->drag_dy = at.y - ptr.y;
            *selected = i;
        }
        if (in.hovered && !in.active) {
            kiv_kit_cursor(ctx, kid, false, true, KIV_CURSOR_HAND);
            *hovered = i;
        } else if (in.active) {
            kiv_kit_cursor(ctx, kid, false, true, KIV_CURSOR_SIZE_ALL);
            *hovered = i;
        }
        if (in.focus_visible) {
            *selected = i;
            *focused = i;
            // Opposite arrows pressed together cancel out. The arrows are taken only while this
            // key shows its focus, and Shift makes the nudge fine rather than snapped.
            const int32_t dx = kiv_kit_key_take(ctx, KIV_KEY_RIGHT) - kiv_kit_key_take(ctx, KIV_KEY_LEFT);
            const int32_t dy = kiv_kit_key_take(ctx, KIV_KEY_UP) - kiv_kit_key_take(ctx, KIV_KEY_DOWN);
            if ((dx || dy) && kiv_curve_key_nudge(f.keys, f.n, i, f.r, dx, dy, fine)) res->changed = 1;
        }
        // Tests plain focus rather than visible focus, so deletion also works on a key whose focus
        // is not shown, such as one just added by double click.
        if (in.focused && (kiv_input_key_pressed(ctx, KIV_KEY_DELETE) || kiv_input_key_pressed(ctx, KIV_KEY_BACKSPACE)))
            remove = i;
        if (f.has_rect && in.hovered && !in.active && !kiv_kit_active(ctx))
            kiv_tooltip_id(ctx, kid, curve_point_text(f, f.keys[i].x, f.keys[i].y));
    }
    return remove;
}

// Step 6: the selected key's handles. Writes which one is hovered and active.
void curve_handles_interact(CurveEditorFrame& f, kiv_curve_editor_state* st, int32_t selected, int32_t* hovered,
                            int32_t* active, kiv_curve_edit_result* res) {
    kiv_ctx* ctx = f.ctx;
    if (!f.has_rect || selected < 0) return;
    const kiv_vec2 ptr = kiv_input_pointer(ctx);
    for (int outgoing = 0; outgoing < 2; outgoing++) {
        kiv_vec2 h = {};
        // Refuses linear and step keys, a side with no neighbour, and the incoming side after a
        // linear or step key, so those get no interaction.
        if (!kiv_curve_handle_point(f.keys, f.n, selected, outgoing, f.plot, f.r.x_min, f.r.x_max, f.r.y_min, f.r.y_max,
                                    &h))
            continue;
        const uint32_t hid = f.id ^ (outgoing ? kiv_salt_curve_editor_handle_out : kiv_salt_curve_editor_handle_in);
        kiv_interaction in;
        kiv_input_interact_nofocus_release(&in, ctx, hid);
        if (in.held && kiv_input_button_pressed(ctx, 0)) {
            // A smooth key has no stored handles to drag, so it is converted first. The conversion
            // writes the automatic handles into the key, so the press alone leaves the curve's
            // shape as it was, yet it counts as a change because the mode differs.
            if (f.keys[selected].mode != KIV_CURVE_FREE) {
                kiv_curve_key_make_free(f.keys, f.n, selected);
                res->changed = 1;
            }
            // Measured from the knob as shown, which kiv_curve_handle_point may have pushed away
            // from the key to keep it grabbable.
            st->drag_dx = h.x - ptr.x;
            st->drag_dy = h.y - ptr.y;
        }
        if (in.hovered && !in.active) {
            kiv_kit_cursor(ctx, hid, false, true, KIV_CURSOR_HAND);
            *hovered = outgoing;
        } else if (in.active) {
            kiv_kit_cursor(ctx, hid, false, true, KIV_CURSOR_SIZE_ALL);
            *hovered = outgoing;
            *active = outgoing;
        }
    }
}

// Step 7: presses on the plot, adding by double click, and the hover readout.
void curve_plot_interact(CurveEditorFrame& f, int32_t* count, int32_t* selected, kiv_curve_edit_result* res) {
    kiv_ctx* ctx = f.ctx;
    const uint32_t pid = f.id ^ kiv_salt_curve_editor_plot;
    kiv_interaction in;
    // Asked for even before a rectangle is known; only the pointer work below needs one.
    kiv_input_interact_nofocus(&in, ctx, pid);
    if (!f.has_rect) return;
    const kiv_vec2 ptr = kiv_input_pointer(ctx);
    const bool inside = ptr.x >= f.plot.x - kPlotGrab && ptr.x <= f.plot.x + f.plot.w + kPlotGrab &&
        ptr.y >= f.plot.y - kPlotGrab && ptr.y <= f.plot.y + f.plot.h + kPlotGrab;
    // Any press that lands on the plot item clears the selection, also one beside the plot on the
    // labels. Adding a key needs the pointer within the grab margin and free room in the caller's
    // array.
    if (in.held && kiv_input_button_pressed(ctx, 0)) {
        *selected = -1;
        if (inside && in.double_clicked && f.keys && count && f.n < f.capacity) {
            const kiv_vec2 v = curve_values(f, ptr);
            float x = kiv_clampf(v.x, f.r.x_min, f.r.x_max);
            float y = v.y;
            bool on_curve = false;
            if (f.n > 0) {
                const float cy = kiv_curve_eval(f.keys, f.n, x);
                // The distance is measured vertically in pixels, not in values, so it feels the
                // same at any range. With the curve at 120 px and the pointer at 127, the 7 px gap
                // is within 10, and the new key takes the curve's own value.
                if (fabsf(curve_screen(f, x, cy).y - ptr.y) <= kOnCurvePixels) {
                    y = cy;
                    on_curve = true;
                }
            }
            // A point placed on the curve is not snapped, since rounding it to the steps would
            // move it off the curve again.
            if (!on_curve && f.snap) {
                x = kiv_curve_snap(x, f.layout.x_step);
                y = kiv_curve_snap(y, f.layout.y_step);
            }
            // Snapping can land beyond the range, for instance on 1.2 when the range ends at 1, so
            // both values are clamped once more before the insertion.
            x = kiv_clampf(x, f.r.x_min, f.r.x_max);
            y = kiv_clampf(y, f.r.y_min, f.r.y_max);
            // The insertion works on a copy of the count, and the frame and the caller get the new
            // value only when it succeeds. Later steps of this frame then already include the new
            // key.
            int32_t n = f.n;
            const int32_t at = kiv_curve_key_insert(f.keys, &n, f.capacity, x, y);
            if (at >= 0) {
                f.n = n;
                *count = n;
                res->changed = 1;
                res->added = at;
                *selected = at;
                kiv_kit_focus_take_hidden(ctx, curve_key_id(f.id, at));
            }
        }
    }
    // Stricter than the press area: the readout needs the pointer inside the plot proper, without
    // the 6 px margin, and nothing being dragged.
    const bool in_area =
        ptr.x >= f.plot.x && ptr.x <= f.plot.x + f.plot.w && ptr.y >= f.plot.y && ptr.y <= f.plot.y + f.plot.h;
    if (in.hovered && !kiv_kit_active(ctx) && f.n > 0 && in_area) {
        res->hovering = 1;
        res->hover_x = curve_values(f, ptr).x;
        res->hover_y = kiv_curve_eval(f.keys, f.n, res->hover_x);
    }
}

// The keys' hover highlights, eased toward the hovered key.
float* curve_highlights(CurveEditorFrame& f, int32_t hovered) {
    kiv_ctx* ctx = f.ctx;
    // Room for at least one float, so an editor without keys does not ask for zero bytes. When
    // this fails, the draw code takes a null array as no highlight.
    float* out = (float*)kiv_frame_alloc(ctx, sizeof(float) * (size_t)(f.n > 0 ? f.n : 1));
    if (!out) return nullptr;
    const float speed = ctx->theme.live.anim_speed;
    // With animations off, or on the first frames, values go straight to their targets. This also
    // keeps a zero speed out of the division below.
    const bool jump = !(speed > 0.0f) || kiv_ctx_frame_number(ctx) < 2;
    // Easing that does not depend on the frame rate: about 1% of the distance is left after 0.14 s
    // times the speed. At 60 frames per second and speed 1, k is about 0.42.
    const float k = jump ? 1.0f : 1.0f - expf(-4.6f * kiv_ctx_dt(ctx) / (kHighlightPeriod * speed));
    bool moving = false;
    for (int32_t i = 0; i < f.n; i++) {
        float* h = kiv_kit_state_of<float>(ctx, curve_key_id(f.id, i) ^ kiv_salt_curve_editor_key_highlight);
        const float target = i == hovered ? 1.0f : 0.0f;
        float v = *h + (target - *h) * k;
        // An exponential approach only creeps toward its target, so the last 0.002 is jumped.
        // Without this, moving could stay true and frames would be requested long after the change
        // stopped being visible.
        if (fabsf(v - target) < 0.002f)
            v = target;
        else
            moving = true;
        *h = v;
        out[i] = v;
    }
    if (moving) kiv_ctx_request_frame(ctx);
    return out;
}

// Places the invisible hit boxes under the ids that the interaction steps ask about. It runs after
// drags and insertions, so the boxes lie where the keys are now.
void curve_overlays(CurveEditorFrame& f, int32_t selected, bool added, const kiv_curve_edit_result& res) {
    kiv_ctx* ctx = f.ctx;
    if (!f.has_rect) return;
    // Overlays sit in the plot item, whose origin is the last rectangle's corner.
    const kiv_rect item = kiv_state_rect(ctx, f.id ^ kiv_salt_curve_editor_plot);
    for (int32_t i = 0; i < f.n; i++) {
        const kiv_vec2 at = curve_screen(f, f.keys[i].x, f.keys[i].y);
        // Offsets count from the item's corner and the box is centred on the key: a key at 150 px
        // in an item starting at 40 gives 150 - 40 - 11 = 99.
        const int32_t idx = kiv_item_push_overlay(ctx, curve_key_id(f.id, i), at.x - item.x - kKeyHit * 0.5f,
                                                  at.y - item.y - kKeyHit * 0.5f, kKeyHit, kKeyHit);
        kiv_kit_box_apply(ctx, idx,
                          {.width = kiv_fixed(kKeyHit),
                           .height = kiv_fixed(kKeyHit),
                           .radius = kKeyHit * 0.5f,
                           .flags = KIV_ITEM_HIT});
    }
    // A key added in this frame gets its handles' hit boxes only from the next frame on.
    if (selected >= 0 && !added) {
        for (int outgoing = 0; outgoing < 2; outgoing++) {
            kiv_vec2 h = {};
            if (!kiv_curve_handle_point(f.keys, f.n, selected, outgoing, f.plot, f.r.x_min, f.r.x_max, f.r.y_min,
                                        f.r.y_max, &h))
                continue;
            const uint32_t hid = f.id ^ (outgoing ? kiv_salt_curve_editor_handle_out : kiv_salt_curve_editor_handle_in);
            const int32_t idx = kiv_item_push_overlay(ctx, hid, h.x - item.x - kHandleHit * 0.5f,
                                                      h.y - item.y - kHandleHit * 0.5f, kHandleHit, kHandleHit);
            kiv_kit_box_apply(ctx, idx,
                              {.width = kiv_fixed(kHandleHit), .height = kiv_fixed(kHandleHit), .flags = KIV_ITEM_HIT});
        }
    }
    if (res.hovering) {
        const kiv_vec2 at = curve_screen(f, res.hover_x, res.hover_y);
        const uint32_t rid = f.id ^ kiv_salt_curve_editor_readout;
        // A tiny box just above the curve point that serves as the tooltip's anchor. It has no hit
        // flag, unlike the key and handle boxes.
        const int32_t idx = kiv_item_push_overlay(ctx, rid, at.x - item.x - 1.0f, at.y - item.y - 4.0f, 2.0f, 2.0f);
        kiv_kit_box_apply(ctx, idx, {.width = kiv_fixed(2.0f), .height = kiv_fixed(2.0f)});
        kiv_tooltip_id(ctx, rid, curve_point_text(f, res.hover_x, res.hover_y));
    }
}

// Step 9: the inspector row. True when the remove button asked to delete the selection.
bool curve_inspector(CurveEditorFrame& f, int32_t selected, kiv_curve_edit_result* res) {
    kiv_ctx* ctx = f.ctx;
    const kiv_rect last = kiv_state_rect(ctx, f.id);
    const bool known = kiv_state_rect_valid(ctx, f.id) && last.w > 0.0f;
    // The layout follows last frame's width and starts wide when none is known. At 440 and above
    // there is a single row; at 400 the mode and remove button sit above the two fields; below 320
    // the fields are stacked as well.
    const bool wide = !known || last.w >= kWideInspector;
    const bool narrow = known && last.w < kNarrowInspector;
    const kiv_kit_pad pad = {10.0f, 12.0f, 10.0f, 12.0f};
    if (wide) {
        kiv_kit_box_open(ctx, 0,
                         {.dir = KIV_ROW,
                          .align = KIV_ALIGN_CENTER,
                          .gap = 8.0f,
                          .pad = pad,
                          .width = kiv_grow,
                          .min_height = 56.0f});
    } else {
        kiv_kit_box_open(ctx, 0,
                         {.dir = KIV_COLUMN,
                          .align = KIV_ALIGN_STRETCH,
                          .justify = KIV_JUSTIFY_CENTER,
                          .gap = 8.0f,
                          .pad = pad,
                          .width = kiv_grow,
                          .min_height = narrow ? 144.0f : 100.0f});
    }
    bool remove = false;
    if (selected < 0) {
        const kiv_metrics& m = kiv_kit_metrics(ctx);
        kiv_kit_text(ctx,
                     f.n < f.capacity ? "Double-click the plot to add a key, or select one to edit it."
                                      : "Select a key to edit it.",
                     {.size = kiv_text_scaled(ctx, m.text_sm),
                      .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                      .line_height = 1.4f,
                      .wrap = 1});
        // Closes the box opened above; each way out of this function must leave the parent stack
        // as it found it.
        kiv_item_parent_pop(ctx);
        return false;
    }
    kiv_curve_key& k = f.keys[selected];
    int32_t mode = k.mode <= KIV_CURVE_STEP ? (int32_t)k.mode : (int32_t)KIV_CURVE_SMOOTH;
    // Taken after the fallback to smooth, so merely showing a key with an unknown mode does not
    // count as an edit.
    const int32_t was = mode;
    kiv_select_options so{};
    kiv_button_options bo{};
    bo.variant = KIV_BUTTON_GHOST;
    bo.tooltip = "Remove key";
    // At least two keys must remain. The return value here and the removal in kiv_curve_editor
    // apply the same limit.
    bo.disabled = f.n < 3;
    kiv_scrub_options xo{}, yo{};
    char xfmt[8], yfmt[8];
    // Builds a format from the decimals, so 2 gives "%.2f". It is used when the caller has no axis
    // format or has one that shows no number.
    snprintf(xfmt, sizeof xfmt, "%%.%df", (int)f.r.x_decimals);
    snprintf(yfmt, sizeof yfmt, "%%.%df", (int)f.r.y_decimals);
    xo.step = (f.r.x_max - f.r.x_min) / 100.0f;
    yo.step = (f.r.y_max - f.r.y_min) / 100.0f;
    xo.format = f.o->x_format && kiv_kit_format_shows_number(f.o->x_format) ? f.o->x_format : xfmt;
    yo.format = f.o->y_format && kiv_kit_format_shows_number(f.o->y_format) ? f.o->y_format : yfmt;
    const int32_t xl = kiv_label_display_len(f.x_label), yl = kiv_label_display_len(f.y_label);
    char xlabel[96], ylabel[96];
    // Cutting the label at 80 bytes leaves room in the 96 for the suffix, which must survive
    // whole: it keeps the two fields' labels different even when both axes carry the same name.
    snprintf(xlabel, sizeof xlabel, "%.*s##cv-x", (int)(xl < 80 ? xl : 80), f.x_label);
    snprintf(ylabel, sizeof ylabel, "%.*s##cv-y", (int)(yl < 80 ? yl : 80), f.y_label);
    // The fields edit copies. Writing straight into the key could carry it past a neighbour;
    // kiv_curve_key_move applies the copies below with its clamps.
    float x = k.x, y = k.y;
    bool edited = false;
    if (wide) {
        so.width = kiv_fixed(128.0f);
        kiv_select(ctx, "##mode", (const char**)kiv_curve_mode_names, 4, &mode, &so);
        xo.width = yo.width = kiv_fixed(132.0f);
        // The compound assignment always evaluates its right side, so both fields are built on
        // every frame, whichever was edited.
        edited |= kiv_scrub(ctx, xlabel, &x, f.r.x_min, f.r.x_max, &xo) != 0;
        edited |= kiv_scrub(ctx, ylabel, &y, f.r.y_min, f.r.y_max, &yo) != 0;
        kiv_item_spacer_flex(ctx);
        remove = kiv_icon_button(ctx, kRemoveGlyph, &bo) != 0;
    } else {
        kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 8.0f, .width = kiv_grow});
        so.width = kiv_grow;
        kiv_select(ctx, "##mode", (const char**)kiv_curve_mode_names, 4, &mode, &so);
        remove = kiv_icon_button(ctx, kRemoveGlyph, &bo) != 0;
        kiv_item_parent_pop(ctx);
        kiv_kit_box_open(ctx, 0, {.dir = narrow ? KIV_COLUMN : KIV_ROW, .gap = 8.0f, .width = kiv_grow});
        xo.width = yo.width = kiv_grow;
        edited |= kiv_scrub(ctx, xlabel, &x, f.r.x_min, f.r.x_max, &xo) != 0;
        edited |= kiv_scrub(ctx, ylabel, &y, f.r.y_min, f.r.y_max, &yo) != 0;
        kiv_item_parent_pop(ctx);
    }
    kiv_item_parent_pop(ctx);
    if (mode != was && mode >= 0 && mode <= KIV_CURVE_STEP) {
        // Setting the mode alone would bring out whatever handle offsets the key last held, so
        // switching to free first fills them from the automatic slope.
        if (mode == KIV_CURVE_FREE)
            kiv_curve_key_make_free(f.keys, f.n, selected);
        else
            k.mode = (uint8_t)mode;
        res->changed = 1;
    }
    if (edited && kiv_curve_key_move(f.keys, f.n, selected, f.r.x_min, f.r.x_max, f.r.y_min, f.r.y_max, x, y))
        res->changed = 1;
    // Only reports the request; the caller removes the key, so the button and the keyboard share
    // one path.
    return remove && f.n >= 3;
}

} // namespace

// Runs one frame in a fixed order: pointer and keyboard edits on the caller's keys, then the plot
// item with its draw data, then the inspector, and removal last. The returned result gathers what
// changed on the way.
kiv_curve_edit_result kiv_curve_editor(kiv_ctx* ctx, const char* label, kiv_curve_key* keys, int32_t* count,
                                       int32_t capacity, const kiv_curve_editor_options* options) {
    kiv_curve_edit_result res{0, -1, -1, -1, 0, 0.0f, 0.0f};
    if (!ctx) return res;
    const kiv_curve_editor_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_curve_editor_state* st = kiv_kit_state_of<kiv_curve_editor_state>(ctx, id ^ kiv_salt_curve_editor_state);
    // Zero is a valid key index, so a fresh state needs -1 written once to start without a
    // selection.
    if (!st->initialised) {
        st->selected = -1;
        st->initialised = 1;
    }
    CurveEditorFrame f{};
    f.ctx = ctx;
    f.id = id;
    f.keys = keys;
    // A null array, a null count or a negative count all read as an empty curve. The capacity is
    // never taken as less than the count: 5 keys with a capacity of 3 count as full, so none can
    // be added but all can be edited.
    f.n = keys && count ? (*count > 0 ? *count : 0) : 0;
    f.capacity = keys && count ? (capacity > f.n ? capacity : f.n) : 0;
    f.r = kiv_curve_editor_range(o);
    f.o = &o;
    f.x_label = o.x_label ? o.x_label : "X";
    f.y_label = o.y_label ? o.y_label : "Y";
    f.snap = o.snap || (kiv_input_mods(ctx) & KIV_MOD_SHIFT);
    // A selection pointer from the caller takes the place of the editor's own state. The index
    // goes through a check against the current count because the array may have changed since the
    // last frame.
    int32_t selected = kiv_curve_selection_read(o.selected ? *o.selected : st->selected, f.n);

    const uint32_t pid = id ^ kiv_salt_curve_editor_plot;
    const kiv_rect last_plot = kiv_state_rect(ctx, pid);
    f.has_rect = kiv_state_rect_valid(ctx, pid) && last_plot.w > 0.0f;
    if (f.has_rect) {
        f.layout = kiv_curve_plot_layout(ctx, last_plot, f.r.x_min, f.r.x_max, f.r.y_min, f.r.y_max, o.y_format);
        f.plot = kiv_rect{f.layout.x, f.layout.y, f.layout.w, f.layout.h};
    }

    // The order matters. Drags use the offset stored on an earlier frame and move keys before
    // anything else reads them; the key step may change the selection that the handle step then
    // works on; the plot step comes last, so the index shift of an insertion cannot disturb the
    // others.
    curve_drags(f, st, &selected, &res);
    int32_t hovered = -1, focused = -1, handle_hovered = -1, handle_active = -1;
    int32_t remove = curve_keys_interact(f, st, &selected, &hovered, &res, &focused);
    curve_handles_interact(f, st, selected, &handle_hovered, &handle_active, &res);
    curve_plot_interact(f, count, &selected, &res);

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    kiv_size_spec width = o.width;
    if (width.mode == KIV_SIZE_FIT) width = kiv_grow;
    // A growing editor may narrow below its wide inspector's content, so that a narrow
    // parent gets the stacked inspector on the next frame instead of an overflow.
    const bool shrinks = width.mode != KIV_SIZE_FIXED;
    const int32_t root = kiv_kit_box_open(ctx, id,
                                          {.width = width,
                                           .min_width = shrinks ? kShrunkEditorWidth : 0.0f,
                                           .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                           .border = 1.0f,
                                           .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                                           .radius = m.radius_panel,
                                           .flags = shrinks ? (uint32_t)KIV_ITEM_SHRINK_TO_MIN : 0u});
    // Widgets in the inspector use fixed labels such as "##mode", so they are built under this
    // editor's id to stay apart from those of another editor.
    kiv_id_push(ctx, label);
    const float height = o.height > 0.0f ? o.height : kDefaultPlotHeight;
    const int32_t plot_item =
        kiv_kit_box_open(ctx, pid, {.width = kiv_grow, .height = kiv_fixed(height), .flags = KIV_ITEM_HIT});
    kiv_curve_draw_data* d = kiv_frame_record<kiv_curve_draw_data>(ctx);
    if (d) {
        // Drawing happens later, on the final rectangle, so it gets its own copy of the keys. The
        // copy is made after insertion and before the inspector and removal, so the indices stored
        // below match it, and edits from the inspector reach the plot on the next frame.
        d->keys = (kiv_curve_key*)kiv_frame_alloc(ctx, sizeof(kiv_curve_key) * (size_t)(f.n > 0 ? f.n : 1));
        if (d->keys && f.n > 0) memcpy(d->keys, keys, sizeof(kiv_curve_key) * (size_t)f.n);
        // When the copy could not be allocated, the count becomes 0 and the plot is drawn without
        // keys.
        d->count = d->keys ? f.n : 0;
        d->x_min = f.r.x_min;
        d->x_max = f.r.x_max;
        d->y_min = f.r.y_min;
        d->y_max = f.r.y_max;
        d->y_format = o.y_format;
        d->x_format = o.x_format;
        d->selected = selected;
        d->focused = focused;
        d->hovered_handle = handle_hovered;
        d->active_handle = handle_active;
        d->hovering = res.hovering;
        d->readout_x = res.hover_x;
        d->readout_y = res.hover_y;
        d->show_playhead = o.show_playhead;
        d->playhead = o.playhead;
        d->highlights = curve_highlights(f, hovered);
        d->curve_color = kiv_kit_accent_or_foreground(ctx);
        kiv_item_attach_draw(ctx, plot_item, kiv_curve_editor_draw, d, false);
    }
    // Must come before the plot item is popped, since the overlays are placed inside it.
    curve_overlays(f, selected, res.added >= 0, res);
    kiv_item_parent_pop(ctx); // the plot
    kiv_kit_box(ctx, 0,
                {.width = kiv_grow, .height = kiv_fixed(1.0f), .fill = kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE)});
    if (curve_inspector(f, selected, &res)) remove = selected;

    // Deletion from the keyboard is requested without looking at the count, so the minimum of two
    // keys is enforced here.
    if (remove >= 0 && f.n > 2) {
        // Focus and the key's id are read before the removal, because afterwards the same id
        // belongs to whichever key slid into that index.
        const uint32_t focus = kiv_focus_id(ctx);
        const uint32_t gone = curve_key_id(id, remove);
        int32_t n = f.n;
        const int32_t next = kiv_curve_key_remove(keys, &n, remove);
        if (next >= 0) {
            *count = n;
            f.n = n;
            res.changed = 1;
            res.removed = remove;
            selected = next;
            // Focus passes to the next selected key only if it was on the removed one or nowhere,
            // so focus held by another widget is not taken away.
            if (focus == gone || focus == 0) kiv_kit_focus_take(ctx, curve_key_id(id, next));
        }
    }
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx); // the editor
    // Written to one place only, matching where it was read: with a caller's pointer, the editor's
    // own state is left alone.
    if (o.selected)
        *o.selected = selected;
    else
        st->selected = selected;
    res.selected = selected;
    kiv_kit_set_last(ctx, id, root);
    return res;
}
