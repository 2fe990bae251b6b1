// Event track: a caller's sorted list of event times as dots on a time line. Dots are
// selected, dragged (snapping to a grid), added by a click on empty track and removed
// by a double-click; the keys walk, nudge, add and delete. The array and its count are
// the caller's and are edited in place.
#include "internal.h"

#include <math.h>

namespace {

constexpr float kTrackGutter = 34.0f;     // px right of the line, room for labels
constexpr float kTrackMarkerY = 12.0f;    // the dots' centre below the item top
constexpr float kTrackHitX = 11.0f;       // px either side of a dot that pick it
constexpr float kTrackHitY = 16.0f;       // px above and below the dots' line
constexpr float kTrackAddDepth = 28.0f;   // clicks lower than this below the top add nothing
constexpr float kTrackDragSlop = 2.0f;    // px a press moves before it drags
constexpr float kTrackHeight = 54.0f, kTrackBareHeight = 36.0f; // with and without the axis
constexpr float kTrackAxisY = 36.0f;      // the tick labels' top
constexpr float kTrackLabelY = 20.0f;     // the time label's top
constexpr float kTrackStem = 7.0f;
constexpr float kTrackStemAlpha = 0.6f, kTrackRestAlpha = 0.82f;
constexpr float kTrackDot = 4.0f, kTrackDotLit = 5.0f; // radii
constexpr float kTrackRing = 8.0f;        // half the focus ring's square
constexpr float kTrackRingShown = 0.01f;
constexpr double kTrackKeySteps = 100.0;  // a nudge without snapping: a hundredth of the range
constexpr double kTrackShiftNudge = 10.0;

static_assert(sizeof(kiv_event_track_state) == 20, "the event track's state block is 20 bytes");

// Where the events lie along the track and how a pointer x becomes a time.
struct track_geometry {
    float x, length;
    double t0, t1;

    float at(double t) const { return x + (float)((t - t0) / (t1 - t0)) * length; }
};

track_geometry track_geometry_of(float x, float w, double t0, double t1) {
    return {x, fmaxf(w - kTrackGutter, 1.0f), t0, t1};
}

double track_clamp(double t, double t0, double t1) {
    if (!(t >= t0)) return t0; // NaN with it
    return t > t1 ? t1 : t;
}

double track_snap(double t, double snap, double t0, double t1) {
    if (snap > 0.0) t = t0 + floor((t - t0) / snap + 0.5) * snap;
    return track_clamp(t, t0, t1);
}

double track_time_at(const track_geometry& g, float px, double snap) {
    const double f = (double)kiv_clamp01((px - g.x) / g.length);
    return track_snap(g.t0 + f * (g.t1 - g.t0), snap, g.t0, g.t1);
}

// Lets the event at i bubble left past larger neighbours, then right past smaller
// ones; its new index.
int32_t track_resort(double* times, int32_t count, int32_t i) {
    while (i > 0 && times[i - 1] > times[i]) {
        const double swap = times[i - 1];
        times[i - 1] = times[i];
        times[i] = swap;
        i--;
    }
    while (i + 1 < count && times[i + 1] < times[i]) {
        const double swap = times[i + 1];
        times[i + 1] = times[i];
        times[i] = swap;
        i++;
    }
    return i;
}

int32_t track_insert(double* times, int32_t* count, double t) {
    times[*count] = t;
    (*count)++;
    return track_resort(times, *count, *count - 1);
}

void track_remove(double* times, int32_t* count, int32_t i) {
    for (int32_t k = i; k + 1 < *count; k++) times[k] = times[k + 1];
    (*count)--;
}

// Clamps every time into the range and sorts the array when it is out of order; the
// selection stays on its time.
void track_tidy(double* times, int32_t count, double t0, double t1, int32_t* selection) {
    bool sorted = true;
    for (int32_t i = 0; i < count; i++) {
        times[i] = track_clamp(times[i], t0, t1);
        if (i > 0 && times[i - 1] > times[i]) sorted = false;
    }
    if (sorted) return;
    const bool selected = *selection >= 0;
    const double kept = selected ? times[*selection] : 0.0;
    for (int32_t i = 1; i < count; i++) track_resort(times, i + 1, i);
    if (!selected) return;
    for (int32_t i = 0; i < count; i++)
        if (times[i] == kept) {
            *selection = i;
            return;
        }
}

// The event whose dot is nearest the pointer within reach, the later one on a tie; -1.
int32_t track_hover(const track_geometry& g, const double* times, int32_t count, kiv_vec2 p, float top) {
    if (fabsf(p.y - (top + kTrackMarkerY)) > kTrackHitY) return -1;
    int32_t best = -1;
    float nearest = kTrackHitX;
    for (int32_t i = 0; i < count; i++) {
        const float d = fabsf(g.at(times[i]) - p.x);
        if (d <= nearest) {
            nearest = d;
            best = i;
        }
    }
    return best;
}

struct track_call {
    double* times;
    int32_t count, capacity;
    double t0, t1;
    int32_t* selection;
    kiv_event_track_state* st;
    const kiv_event_track_options* o;
    kiv_event_track_result result;

    bool can_add() const { return !o->no_add && count < capacity; }
    int32_t add(double t) {
        const int32_t i = track_insert(times, &count, t);
        result.added = i;
        result.changed = 1;
        return i;
    }
    void remove(int32_t i) {
        track_remove(times, &count, i);
        result.removed = i;
        result.changed = 1;
    }
    // Moves event i to time t and re-sorts it; its new index.
    int32_t move(int32_t i, double t) {
        if (times[i] == t) return i;
        times[i] = t;
        result.changed = 1;
        return track_resort(times, count, i);
    }
};

void track_pointer(kiv_ctx* ctx, uint32_t id, track_call& c, const track_geometry& g, kiv_rect last, bool hovered,
                   int32_t* hover) {
    kiv_event_track_state* st = c.st;
    const kiv_vec2 p = kiv_input_pointer(ctx);
    *hover = hovered ? track_hover(g, c.times, c.count, p, last.y) : -1;
    if (hovered && kiv_input_button_pressed(ctx, 0)) {
        const int32_t on = *hover;
        const bool double_click = kiv_kit_click_count(ctx) > 1;
        if (on >= 0 && (!double_click || c.o->no_remove)) {
            st->drag = *c.selection = on;
            st->moved = 0;
            st->press_x = p.x;
        } else if (on >= 0) {
            c.remove(on);
            st->drag = *c.selection = -1;
            *hover = -1;
        } else if (c.can_add() && p.y <= last.y + kTrackAddDepth) {
            st->drag = *c.selection = c.add(track_time_at(g, p.x, c.o->snap));
            st->moved = 1;
            st->press_x = p.x;
        }
    }
    if (!kiv_input_button_down(ctx, 0)) st->drag = -1; // the release ends a drag
    if (st->drag >= c.count) st->drag = -1;
    if (st->drag >= 0 && kiv_kit_active(ctx) == id) {
        if (fabsf(p.x - st->press_x) > kTrackDragSlop) st->moved = 1;
        if (st->moved) st->drag = *c.selection = c.move(st->drag, track_time_at(g, p.x, c.o->snap));
        kiv_kit_cursor(ctx, id, false, true, KIV_CURSOR_SIZE_WE);
    } else if (*hover >= 0) {
        kiv_kit_cursor(ctx, id, false, true, KIV_CURSOR_HAND);
    }
}

void track_keys(kiv_ctx* ctx, track_call& c, const kiv_interaction& in) {
    const kiv_event_track_options& o = *c.o;
    int32_t& sel = *c.selection;
    const double step = o.snap > 0.0 ? o.snap : (c.t1 - c.t0) / kTrackKeySteps;
    const double nudge = (kiv_input_mods(ctx) & KIV_MOD_SHIFT) ? step * kTrackShiftNudge : step;
    if (sel >= 0) {
        const int32_t way = (kiv_input_key_pressed(ctx, KIV_KEY_RIGHT) ? 1 : 0) -
                            (kiv_input_key_pressed(ctx, KIV_KEY_LEFT) ? 1 : 0);
        if (way != 0) sel = c.move(sel, track_clamp(c.times[sel] + way * nudge, c.t0, c.t1));
    }
    if (c.count > 0) {
        if (kiv_input_key_pressed(ctx, KIV_KEY_DOWN)) sel = sel < 0 ? 0 : kiv_clampi(sel + 1, 0, c.count - 1);
        if (kiv_input_key_pressed(ctx, KIV_KEY_UP)) sel = sel < 0 ? c.count - 1 : kiv_clampi(sel - 1, 0, c.count - 1);
        if (kiv_input_key_pressed(ctx, KIV_KEY_HOME)) sel = 0;
        if (kiv_input_key_pressed(ctx, KIV_KEY_END)) sel = c.count - 1;
    }
    if (kiv_input_key_pressed(ctx, KIV_KEY_ESCAPE)) sel = -1;
    if (in.key_activated && c.can_add()) {
        // The step after the selection is never multiplied by Shift.
        const double t = sel >= 0 ? c.times[sel] + step : (c.t0 + c.t1) * 0.5;
        sel = c.add(track_snap(t, o.snap, c.t0, c.t1));
    }
    if (!o.no_remove && sel >= 0 &&
        (kiv_input_key_pressed(ctx, KIV_KEY_DELETE) || kiv_input_key_pressed(ctx, KIV_KEY_BACKSPACE))) {
        const int32_t old = sel;
        c.remove(old);
        sel = c.count > 0 ? (old < c.count - 1 ? old : c.count - 1) : -1;
        if (c.st->drag >= c.count) c.st->drag = -1;
    }
}

} // namespace

extern "C" {

kiv_event_track_result kiv_event_track(kiv_ctx* ctx, const char* label, double* times, int32_t* count,
                                       int32_t capacity, double t0, double t1,
                                       const kiv_event_track_options* options) {
    kiv_event_track_result result = {0, -1, -1, -1, 0};
    if (!ctx) return result;
    const kiv_event_track_options o = kiv_kit_options(options);
    track_call c{};
    // Without a count to write back, an added event would be gone by the next frame:
    // that is no storage either.
    c.capacity = times && count && capacity >= 0 ? capacity : 0;
    c.times = times;
    c.count = count ? kiv_clampi(*count, 0, c.capacity) : 0;
    if (count) *count = c.count;
    // A range that is not finite at its start would write NaN over every time.
    c.t0 = isfinite(t0) ? t0 : 0.0;
    c.t1 = t1 > c.t0 ? t1 : c.t0 + 1.0;
    c.o = &o;
    c.result = result;

    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_interaction in;
    kiv_input_interact_release(&in, ctx, id);
    kiv_event_track_state* st = kiv_kit_state_of<kiv_event_track_state>(ctx, id);
    if (!st->initialised) {
        st->drag = st->selection = -1;
        st->initialised = 1;
    }
    c.st = st;
    c.selection = o.selected ? o.selected : &st->selection;
    if (*c.selection >= c.count || *c.selection < -1) *c.selection = -1;
    kiv_anim_smooth(ctx, &st->focus, in.focus_visible ? 1.0f : 0.0f, kiv_smooth_hover);

    track_tidy(c.times, c.count, c.t0, c.t1, c.selection);
    int32_t hover = -1;
    const kiv_rect last = kiv_state_rect(ctx, id);
    const track_geometry g = track_geometry_of(last.x, last.w, c.t0, c.t1);
    if (kiv_state_rect_valid(ctx, id)) {
        track_pointer(ctx, id, c, g, last, in.hovered != 0, &hover);
    } else if (!kiv_input_button_down(ctx, 0)) {
        st->drag = -1;
    }
    if (in.focused) track_keys(ctx, c, in);
    if (count) *count = c.count;

    c.result.selected = *c.selection;
    c.result.dragging = st->moved && st->drag >= 0;

    kiv_event_track_data* d = kiv_frame_record<kiv_event_track_data>(ctx);
    if (c.count > 0) {
        d->times = (double*)kiv_arena_alloc(ctx, sizeof(double) * (uint64_t)c.count);
        memcpy(d->times, c.times, sizeof(double) * (uint64_t)c.count);
    }
    d->count = c.count;
    d->t0 = c.t0;
    d->t1 = c.t1;
    d->selection = *c.selection;
    d->hover = st->drag < 0 ? hover : -1;
    d->drag = st->moved ? st->drag : -1;
    d->axis.start = c.t0;
    d->axis.end = c.t1;
    d->axis.step = o.step;
    d->axis.units = o.units;
    d->axis.format = o.format ? kiv_arena_strdup(ctx, o.format) : nullptr;
    d->axis.label_fn = o.label_fn;
    d->axis.label_user = o.label_user;
    d->axis_shown = !o.no_axis;
    d->focus = st->focus;

    const int32_t index = kiv_item_push(ctx, id);
    kiv_item* it = kiv_item_at(ctx, index);
    it->width = o.width.mode == KIV_SIZE_FIT ? kiv_grow : o.width;
    it->height = kiv_fixed(o.no_axis ? kTrackBareHeight : kTrackHeight);
    it->flags |= KIV_ITEM_HIT;
    it->text_direction = KIV_DIRECTION_LTR;
    kiv_item_attach_draw(ctx, index, kiv_event_track_draw, d, false);
    kiv_kit_set_last(ctx, id, index);
    return c.result;
}

void kiv_event_track_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_event_track_data* d = (const kiv_event_track_data*)data;
    if (!d) return;
    const float x = item->x, y = item->y, w = item->w;
    const track_geometry g = track_geometry_of(x, w, d->t0, d->t1);
    const kiv_color marker = kiv_kit_accent_or_foreground(ctx);
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    kiv_draw_rect(ctx, kiv_rect{x, y, g.length, 1.0f}, nullptr, kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG));
    if (d->axis_shown) kiv_time_axis_ticks(ctx, &d->axis, x, g.length, y + kTrackAxisY, x, w);
    if (!(d->t1 > d->t0) || d->count <= 0 || !d->times) return;
    const int32_t labelled = d->drag >= 0 ? d->drag : (d->hover >= 0 ? d->hover : d->selection);
    // Dots are drawn in device pixels so they stay round at every scale.
    const float k = kiv_ctx_scale(ctx);
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    const float cy = y + kTrackMarkerY;
    for (int32_t i = 0; i < d->count; i++) {
        const float e = g.at(d->times[i]);
        const bool selected = i == d->selection;
        float radius = kTrackDot;
        kiv_color color = kiv_color_scale_alpha(fg, kTrackRestAlpha);
        if (selected) {
            kiv_draw_rect(ctx, kiv_rect{floorf(e), y, 1.0f, kTrackStem}, nullptr,
                          kiv_color_scale_alpha(marker, kTrackStemAlpha));
            radius = kTrackDotLit;
            color = marker;
        } else if (i == d->hover || i == d->drag) {
            radius = kTrackDotLit;
            color = fg;
        }
        if (kiv_color_a(color) != 0) {
            const float r = radius * k;
            const float radii[4] = {r, r, r, r};
            const kiv_color fills[4] = {color, color, color, color};
            kiv_draw_box(ctx, e * k, cy * k, r, r, 1.0f, radii, 0.0f, KIV_VERTEX_MODE_BOX, fills, 0, 0, nullptr);
        }
        if (selected && d->focus > kTrackRingShown) {
            const float ring[4] = {kTrackRing, kTrackRing, kTrackRing, kTrackRing};
            kiv_draw_focus_ring(ctx, kiv_rect{e - kTrackRing, cy - kTrackRing, 2.0f * kTrackRing, 2.0f * kTrackRing},
                                ring, d->focus);
        }
        if (i == labelled) {
            const char* text = kiv_time_axis_value_label(ctx, &d->axis, d->times[i], 0);
            if (!text) continue;
            const int32_t length = kiv_kit_text_length(text);
            const float lw = kiv_widget_text_width(ctx, KIV_FONT_MONO, size, text, length, 1);
            const float lx = fminf(fmaxf(e - lw * 0.5f, x), x + w - lw);
            kiv_text_draw(ctx, KIV_FONT_MONO, size, lx, y + kTrackLabelY, selected ? marker : fg, text, length, 1);
        }
    }
}

} // extern "C"
