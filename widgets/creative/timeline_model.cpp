// The timeline's model: its options worked out for one call, the row tree, the split of
// the widget into ruler, header column and body, the view clamp, the mapping between
// time and pixels, the ruler scale, every time text, the hit tests and clearing the
// selection. Nothing here keeps state; the editor's frame, gestures and drawing share it.
#include "widgets/creative/internal.h"

#include <math.h>

namespace {

constexpr float kTimelineDefaultRange = 10.0f;      // seconds, for a missing or empty range
constexpr float kTimelineDefaultFps = 30.0f;
constexpr float kTimelineMaxFps = 1000.0f;
constexpr float kTimelineMinSpanFrames = 8.0f;
constexpr float kTimelineDefaultRowHeight = 26.0f;  // logical pixels
constexpr float kTimelineMinRowHeight = 12.0f;
constexpr float kTimelineMaxAutoHeight = 360.0f;
constexpr int32_t kTimelineOpenAncestors = 16;
constexpr int32_t kTimelineSeriesColors = 6;
constexpr int32_t kTimelineKeyScan = 64;            // keys examined by a hit test
constexpr int32_t kTimelineClipScan = 3;            // clips examined by a hit test

// Geometry, logical pixels.
constexpr float kTimelineCompactHeader = 40.0f;
constexpr float kTimelineAutoHeader = 184.0f;
constexpr float kTimelineHeaderShare = 0.32f;       // of the widget's width
constexpr float kTimelineNarrowWidget = 380.0f;     // below: the compact header
constexpr float kTimelineWideWidget = 552.0f;       // from here: the whole automatic header
constexpr float kTimelineToggleHeader = 160.0f;     // the toggles need this much
constexpr float kTimelineAxisInset = 10.0f;         // free at each end of the time axis
constexpr float kTimelineRulerHeight = 28.0f;       // and a 1-px line below it
constexpr float kTimelineChrome = 30.0f;            // the ruler, its line and the lower border
constexpr float kTimelineClipSlack = 1.0f;          // px beyond a clip that still hit it
constexpr float kTimelineClipEdge = 6.0f;           // px of a clip's edge zones at most

// Ruler: label spacing in pixels.
constexpr double kTimelineLabelGap = 14.0;
constexpr double kTimelineMinLabelSpacing = 44.0;
constexpr double kTimelineMinorFramePx = 6.0;
constexpr double kTimelineMinorPx = 8.0;
constexpr double kTimelineTickSlack = 1e-6;         // of a step, at both ends of the view
constexpr int32_t kTimelineTimecodeSeconds[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600,
                                                900, 1800, 3600, 7200, 18000, 36000};
constexpr int32_t kTimelineTimecodeFrames[] = {1, 2, 5, 10};
constexpr double kTimelineHourRange = 3600.0;       // seconds: timecodes show hours from here

// The integers 1 .. 10^7, so the 1-2-5 steps come out as correctly rounded doubles.
constexpr double kTimelineDecades[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
constexpr double kTimelineMantissas[] = {1, 2, 5};

// A double rounded half away from zero to a long long; a value that is not a number
// reads as 0 and one beyond the type's range stops at its ends, so the conversion is
// always defined.
long long timeline_round_ll(double v) {
    if (!(v == v)) return 0;
    constexpr double kLimit = 9.0e18;
    v = v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v);
    return (long long)round(v);
}

double timeline_finite_or_zero(double t) { return isfinite(t) ? t : 0.0; }

// The 1-2-5 sequence: entry k of the sequence that starts at 10^first_exponent.
double timeline_one_two_five(int32_t k, int32_t first_exponent) {
    int32_t e = first_exponent + k / 3;
    double m = kTimelineMantissas[k % 3];
    return e < 0 ? m / kTimelineDecades[-e] : m * kTimelineDecades[e];
}

// Candidate major steps of a ruler mode, seconds, smallest first; returns the count.
int32_t timeline_ruler_candidates(int32_t ruler, float fps, double* out) {
    int32_t n = 0;
    if (ruler == KIV_RULER_SECONDS) {
        for (int32_t k = 0; k < 27; k++) out[n++] = timeline_one_two_five(k, -3); // 0.001 .. 500000
    } else if (ruler == KIV_RULER_TIMECODE) {
        // A rate below half a frame a second still counts one frame to the second, so
        // no step comes out as 0.
        long long r = timeline_round_ll(floor((double)fps + 0.5));
        if (r < 1) r = 1;
        for (int32_t k : kTimelineTimecodeFrames)
            if (r > k) out[n++] = k / (double)fps;
        for (int32_t s : kTimelineTimecodeSeconds) out[n++] = (double)r * s / fps;
    } else {
        for (int32_t k = 0; k < 24; k++) out[n++] = timeline_one_two_five(k, 0) / fps; // 1 .. 5e7 frames
    }
    return n;
}

int32_t timeline_seconds_decimals(double step) {
    double d = ceil(-log10(step) - 1e-9);
    return d >= 3.0 ? 3 : (d >= 1.0 ? (int32_t)d : 0);
}

// Indices of the ticks `step` apart inside [start, end], at most `cap` of them.
void timeline_tick_range(double start, double end, double step, int32_t cap, double* first, int32_t* count) {
    *first = 0.0;
    *count = 0;
    if (!(step > 0.0)) return;
    double a = ceil(start / step - kTimelineTickSlack), b = floor(end / step + kTimelineTickSlack);
    double n = b - a + 1.0;
    if (!isfinite(a) || !(n >= 1.0)) return;
    *first = a;
    *count = n > cap ? cap : (int32_t)n;
}

} // namespace

// ---- Options and mapping -----------------------------------------------------------------------

kiv_timeline_range kiv_timeline_normalize(const kiv_timeline_editor_options* options, int32_t track_count) {
    kiv_timeline_editor_options o{};
    if (options) o = *options;
    kiv_timeline_range r{};
    r.start = o.start;
    r.end = o.end;
    if (!isfinite(r.start) || !isfinite(r.end)) {
        r.start = 0.0f;
        r.end = kTimelineDefaultRange;
    } else if (!(r.end > r.start)) {
        r.end = r.start + kTimelineDefaultRange;
        // So far from 0 that 10 s vanish in the rounding: one float step instead, so
        // the range is never empty.
        if (!(r.end > r.start)) r.end = nextafterf(r.start, INFINITY);
        if (isinf(r.end)) {
            r.end = r.start;
            r.start = nextafterf(r.end, -INFINITY);
        }
    }
    r.fps = o.fps > 0.0f && isfinite(o.fps) ? fminf(o.fps, kTimelineMaxFps) : kTimelineDefaultFps;
    r.frame = 1.0f / r.fps;
    r.min_span = (float)fmin((double)kTimelineMinSpanFrames * r.frame, (double)r.end - r.start);
    r.row_height = o.row_height > 0.0f && isfinite(o.row_height) ? fmaxf(kTimelineMinRowHeight, o.row_height)
                                                                  : kTimelineDefaultRowHeight;
    r.ruler = o.ruler >= KIV_RULER_FRAMES && o.ruler <= KIV_RULER_TIMECODE ? o.ruler : KIV_RULER_FRAMES;
    float rows = (float)(track_count > 3 ? track_count : 3);
    r.height = o.height > 0.0f && isfinite(o.height)
                   ? o.height
                   : fminf(kTimelineMaxAutoHeight, rows * r.row_height + kTimelineChrome);
    return r;
}

double kiv_timeline_pps(const kiv_timeline_geometry& geo, const kiv_timeline_view& view) {
    return (double)geo.time_width / ((double)view.end - view.start);
}

float kiv_timeline_time_to_x(float time_x, float view_start, double pps, double t) {
    return (float)(time_x + (t - view_start) * pps);
}

float kiv_timeline_x_to_time(float time_x, float view_start, double pps, double x) {
    return (float)((x - time_x) / pps + view_start);
}

int32_t kiv_timeline_first_key_at(const kiv_curve_key* keys, int32_t count, double t) {
    int32_t lo = 0, hi = count;
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if (keys[mid].x >= t)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

float kiv_timeline_snap(double t, float fps) { return (float)(round(t * fps) / fps); }

int32_t kiv_timeline_row_at(const kiv_timeline_geometry& geo, float scroll, float y) {
    double r = floor(((double)y - geo.body_top + scroll) / geo.row_height);
    if (!(r >= 0.0)) return -1;
    return r > (double)INT32_MAX ? INT32_MAX : (int32_t)r;
}

// ---- Ruler and texts -------------------------------------------------------------------------

float kiv_timeline_ruler_text_size(const kiv_ctx* ctx) { return kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs); }

kiv_timeline_ruler kiv_timeline_ruler_scale(kiv_ctx* ctx, int32_t ruler, float fps, float range_end,
                                            double view_start, double view_end, double pps) {
    double steps[40];
    int32_t n = timeline_ruler_candidates(ruler, fps, steps);
    float size = kiv_timeline_ruler_text_size(ctx);
    // The widest label is the range end's; in seconds its decimals follow the step, so
    // it is measured once per count of decimals (0..3).
    double width_by_decimals[4] = {-1, -1, -1, -1};
    double first_width = kiv_text_measure_regular(
        ctx, size, kiv_timeline_format_tick(ctx, ruler, fps, range_end, range_end, steps[0]), -1, 1);
    kiv_timeline_ruler out{};
    out.step = steps[n - 1];
    for (int32_t i = 0; i < n; i++) {
        double width = first_width;
        if (ruler == KIV_RULER_SECONDS) {
            double& w = width_by_decimals[timeline_seconds_decimals(steps[i])];
            if (w < 0)
                w = kiv_text_measure_regular(
                    ctx, size, kiv_timeline_format_tick(ctx, ruler, fps, range_end, range_end, steps[i]), -1, 1);
            width = w;
        }
        if (steps[i] * pps >= fmax(kTimelineMinLabelSpacing, kTimelineLabelGap + width)) {
            out.step = steps[i];
            break;
        }
    }
    timeline_tick_range(view_start, view_end, out.step, kiv_timeline_max_major_ticks, &out.major_first,
                        &out.major_count);
    double frame = 1.0 / fps;
    if (ruler != KIV_RULER_SECONDS && frame * pps >= kTimelineMinorFramePx)
        out.minor_step = frame;
    else if (out.step / 5.0 * pps >= kTimelineMinorPx)
        out.minor_step = out.step / 5.0;
    else if (out.step / 2.0 * pps >= kTimelineMinorPx)
        out.minor_step = out.step / 2.0;
    timeline_tick_range(view_start, view_end, out.minor_step, kiv_timeline_max_minor_ticks, &out.minor_first,
                        &out.minor_count);
    return out;
}

const char* kiv_timeline_format_timecode(kiv_ctx* ctx, double t, float fps, int with_hours) {
    long long r = timeline_round_ll(floor((double)fps + 0.5));
    if (r < 1) r = 1;
    long long n = timeline_round_ll((double)fps * timeline_finite_or_zero(t));
    const char* sign = "";
    if (n < 0) {
        sign = "-";
        n = -n;
    }
    long long s = n / r, f = n % r;
    if (with_hours) return kiv_arena_printf(ctx, "%s%lld:%02lld:%02lld:%02lld", sign, s / 3600, s / 60 % 60, s % 60, f);
    return kiv_arena_printf(ctx, "%s%02lld:%02lld:%02lld", sign, s / 60, s % 60, f);
}

const char* kiv_timeline_format_tick(kiv_ctx* ctx, int32_t ruler, float fps, float range_end, double t,
                                     double step) {
    t = timeline_finite_or_zero(t);
    if (ruler == KIV_RULER_SECONDS) {
        if (fabs(t) < 1e-9) t = 0.0;
        return kiv_arena_printf(ctx, "%.*f s", (int)timeline_seconds_decimals(step), t);
    }
    if (ruler == KIV_RULER_TIMECODE) return kiv_timeline_format_timecode(ctx, t, fps, range_end >= kTimelineHourRange);
    return kiv_arena_printf(ctx, "%lld", timeline_round_ll((double)fps * t));
}

const char* kiv_timeline_format_time(kiv_ctx* ctx, int32_t ruler, float fps, float range_end, double t) {
    t = timeline_finite_or_zero(t);
    if (ruler == KIV_RULER_SECONDS) return kiv_arena_printf(ctx, "%.2f s", t);
    if (ruler == KIV_RULER_TIMECODE) return kiv_timeline_format_timecode(ctx, t, fps, range_end >= kTimelineHourRange);
    return kiv_arena_printf(ctx, "Frame %lld", timeline_round_ll((double)fps * t));
}

const char* kiv_timeline_format_value(kiv_ctx* ctx, float y) {
    double v = fabs((double)y) < 0.005 ? 0.0 : timeline_finite_or_zero(y);
    int decimals = fabs(v) >= 100.0 ? 0 : (fabs(v) >= 10.0 ? 1 : 2);
    return kiv_arena_printf(ctx, "%.*f", decimals, v);
}

// ---- The public operations ---------------------------------------------------------------------

extern "C" {

int32_t kiv_timeline_flatten(const kiv_timeline_track* tracks, int32_t count, int32_t* rows, int32_t* subtree_end,
                             uint8_t* colors) {
    if (!tracks || count <= 0) return 0;
    struct Open {
        int32_t index, depth;
        uint8_t color;
    } open[kTimelineOpenAncestors];
    int32_t top = 0, roots = 0, row_count = 0;
    int32_t collapsed_depth = -1; // none
    for (int32_t i = 0; i < count; i++) {
        const kiv_timeline_track& t = tracks[i];
        int32_t d = kiv_timeline_depth(t);
        for (; top > 0 && open[top - 1].depth >= d; top--)
            if (subtree_end) subtree_end[open[top - 1].index] = i;
        uint8_t color = t.color >= 1 && t.color <= kTimelineSeriesColors ? (uint8_t)(t.color - 1)
                        : top == 0                                      ? (uint8_t)(roots % kTimelineSeriesColors)
                                                                        : open[top - 1].color;
        if (top == 0) roots++;
        if (colors) colors[i] = color;
        if (collapsed_depth < 0 || d <= collapsed_depth) {
            if (rows) rows[row_count] = i;
            row_count++;
            collapsed_depth = -1;
        }
        if (subtree_end) subtree_end[i] = i + 1;
        if (i + 1 < count && kiv_timeline_depth(tracks[i + 1]) > d) {
            if (top < kTimelineOpenAncestors) open[top++] = Open{i, d, color};
            if (collapsed_depth < 0 && kiv_timeline_flag(t.collapsed)) collapsed_depth = d;
        }
    }
    for (; top > 0; top--)
        if (subtree_end) subtree_end[open[top - 1].index] = count;
    return row_count;
}

kiv_timeline_geometry kiv_timeline_layout(kiv_rect rect, float row_height, float track_width, int toggles) {
    kiv_timeline_geometry g{};
    g.x = rect.x;
    g.y = rect.y;
    g.w = rect.w;
    g.h = rect.h;
    g.row_height = row_height;
    float w = rect.w, tw = track_width;
    bool compact = false;
    if (tw > 0.0f && w >= 3.0f * tw) {
        g.header_width = tw;
        compact = tw <= kTimelineCompactHeader;
    } else if (w < kTimelineNarrowWidget) {
        g.header_width = kTimelineCompactHeader;
        compact = true;
    } else if (tw > 0.0f) {
        // A requested width narrower than the share was taken whole above (it is below
        // a third of the widget), so here the request only ever shrinks to the share.
        g.header_width = fminf(tw, kTimelineHeaderShare * w);
    } else {
        g.header_width = w >= kTimelineWideWidget ? kTimelineAutoHeader : fminf(kTimelineAutoHeader, kTimelineHeaderShare * w);
    }
    g.header_mode = compact ? KIV_TIMELINE_HEADER_COMPACT
                    : toggles && g.header_width >= kTimelineToggleHeader ? KIV_TIMELINE_HEADER_FULL
                                                                         : KIV_TIMELINE_HEADER_NAMES;
    g.body_x = rect.x + g.header_width;
    g.body_width = fmaxf(1.0f, w - g.header_width);
    g.time_x = g.body_x + kTimelineAxisInset;
    g.time_width = fmaxf(1.0f, g.body_width - 2.0f * kTimelineAxisInset);
    g.body_top = rect.y + kTimelineRulerHeight + 1.0f;
    g.body_height = fmaxf(0.0f, rect.h - kTimelineChrome);
    return g;
}

void kiv_timeline_clamp_view(kiv_timeline_view* view, float range_start, float range_end, float min_span) {
    if (!view) return;
    double a = range_start, b = range_end, length = b - a;
    double span = (double)view->end - view->start;
    if (!(span > 0.0) || !isfinite(span)) span = length;
    double floor_span = fmin((double)min_span, length);
    span = span < floor_span ? floor_span : fmin(length, span);
    double start = isfinite(view->start) ? (double)view->start : a;
    if (start + span > b) start = b - span;
    start = fmax(a, start);
    float s = (float)start, e = span == length ? range_end : (float)(start + span);
    // A span below the float spacing at this time would leave the view empty: keep it
    // one float step wide, inside the range.
    if (!(e > s)) {
        if (s < range_end) {
            e = nextafterf(s, INFINITY);
        } else {
            e = range_end;
            s = nextafterf(range_end, -INFINITY);
        }
    }
    view->start = s;
    view->end = e;
}

int32_t kiv_timeline_hit_key(const kiv_timeline_track* track, float t, float tolerance) {
    if (!track) return -1;
    int32_t n = kiv_timeline_key_count(*track);
    if (n == 0) return -1;
    const kiv_curve_key* keys = track->keys;
    double hi_t = (double)t + tolerance;
    int32_t lo = kiv_timeline_first_key_at(keys, n, (double)t - tolerance);
    int32_t best = -1;
    double best_distance = 0.0;
    for (int32_t i = lo; i < n && i < lo + kTimelineKeyScan && keys[i].x <= hi_t; i++) {
        double d = fabs((double)keys[i].x - t);
        bool selected = track->selected && track->selected[i];
        if (best < 0 || d < best_distance || (d == best_distance && selected)) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

int32_t kiv_timeline_hit_clip(const kiv_timeline_track* track, float time_x, float view_start, double pps,
                              float pointer_x, int32_t* zone) {
    if (zone) *zone = 0;
    if (!track) return -1;
    int32_t n = kiv_timeline_clip_count(*track);
    if (n == 0 || !(pps > 0.0) || !isfinite(pps)) return -1;
    const kiv_timeline_clip* clips = track->clips;
    double t = ((double)pointer_x - time_x) / pps + view_start;
    int32_t lo = 0, hi = n;
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if (clips[mid].end > t)
            hi = mid;
        else
            lo = mid + 1;
    }
    int32_t first = lo > 0 ? lo - 1 : 0;
    for (int32_t c = first; c < n && c < first + kTimelineClipScan; c++) {
        float x0 = kiv_timeline_time_to_x(time_x, view_start, pps, clips[c].start);
        float x1 = kiv_timeline_time_to_x(time_x, view_start, pps, clips[c].end);
        if (!(x0 - kTimelineClipSlack <= pointer_x && pointer_x <= x1 + kTimelineClipSlack)) continue;
        float edge = fminf(kTimelineClipEdge, (x1 - x0) / 3.0f);
        if (zone) *zone = pointer_x - x0 <= edge ? 1 : (x1 - pointer_x <= edge ? 2 : 0);
        return c;
    }
    return -1;
}

int kiv_timeline_clear_selection(kiv_timeline_track* tracks, int32_t count) {
    if (!tracks) return 0;
    int any = 0;
    for (int32_t t = 0; t < count; t++) {
        kiv_timeline_track& track = tracks[t];
        if (track.selected)
            for (int32_t i = 0, n = kiv_timeline_key_count(track); i < n; i++) {
                any |= track.selected[i] != 0;
                track.selected[i] = 0;
            }
        for (int32_t c = 0, n = kiv_timeline_clip_count(track); c < n; c++) {
            any |= track.clips[c].selected != 0;
            track.clips[c].selected = 0;
        }
    }
    return any;
}

} // extern "C"
