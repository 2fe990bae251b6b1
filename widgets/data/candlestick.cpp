// Candlestick chart: an interactive viewer over a price series. The view (first
// position and span, in candle units) lives in the state map, so zoom and pan last from
// frame to frame; the wheel zooms about the pointer, a sideways or Shift wheel and
// drags pan, keys step a cursor. The price axis follows what is visible. Zoomed out
// below 2.5 px a candle, the candles merge into one bucket per pixel column, so a long
// series costs a frame no more than the plot is wide.
#include "internal.h"

#include <float.h>
#include <math.h>

namespace {

constexpr float kCandleHeight = 320.0f;       // item height by default, px
constexpr float kCandleFirstWidth = 600.0f;   // assumed before the item has a rectangle
constexpr float kCandleAxisWidth = 60.0f;     // price column until measured
constexpr float kCandleAxisPad = 22.0f;       // beside the widest price label
constexpr float kCandlePlotTop = 6.0f;
constexpr double kCandleChangeLimit = 1e6;   // percent: past a 10,000-fold move the change reads as missing
constexpr float kCandlePlotFoot = 22.0f;      // the time labels' strip under the plot
constexpr float kCandleMinPlot = 10.0f;
constexpr float kCandleVolumeGap = 8.0f;      // price area to volume pane
constexpr float kCandleVolumeMin = 24.0f;
constexpr float kCandleVolumeShare = 0.18f;   // of the plot height
constexpr double kCandleFitPitch = 9.0;       // px a candle at least after a fit
constexpr int32_t kCandleFewest = 8;          // candles a zoom in keeps in view
constexpr double kCandleMostFactor = 1.1;     // of the count a zoom out may show
constexpr double kCandleWheelZoom = 1.18;     // span factor a notch
constexpr double kCandleWheelPan = 0.06;      // of the span a notch
constexpr double kCandleKeyZoomIn = 0.7142857142857143, kCandleKeyZoomOut = 1.4;
constexpr int32_t kCandleBigStep = 10;        // cursor step with Shift
constexpr double kCandleSlack = 0.2;          // of the span that may show beyond either end
constexpr double kCandleFollowSlack = 0.01;
constexpr float kCandleFadePeriod = 0.14f;
constexpr float kCandleRangePeriod = 0.18f;
constexpr float kCandleFlat = 1e-6f;          // a range narrower than this is widened
constexpr float kCandleFlatEpsilon = 1.1920929e-7f * 16.0f;
constexpr float kCandleFlatMin = 0.5f;
constexpr float kCandleMargin = 0.07f;        // of the range, above and below
constexpr double kCandleBucketPitch = 2.5;    // px a candle below which buckets are drawn
constexpr double kCandleLabelGap = 90.0;      // px between time labels at least
constexpr float kCandleLabelEdge = 20.0f;     // labels keep this far from the plot's ends
constexpr float kCandleCardDown = 0.3f;       // keyboard card anchor, of the price area
constexpr float kCandleShown = 0.01f;
// Time-label steps in candles; beyond the last the step is the candles per label.
constexpr int32_t kCandleLabelSteps[] = {1,   2,   5,    10,   20,   25,   50,    100,   200,
                                         250, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000};

// What one call works with: the caller's data, the view, last frame's rectangle.
struct candle_call {
    const kiv_candle* candles;
    int32_t n;
    const kiv_chart_series* overlays;
    int32_t overlay_count;
    kiv_candlestick_view* view;
    kiv_rect r;         // last frame's rectangle, or the first frame's assumption
    bool has_rect;      // a rectangle of last frame exists
    bool volume;
    double fewest, most; // span limits
};

bool candle_price_ok(float v) { return v >= -FLT_MAX && v <= FLT_MAX; }

// A candle as the chart draws it: an infinite price or volume is a missing one.
kiv_candle candle_finite(const kiv_candle& k) {
    return kiv_candle{kiv_finite_or_nan(k.open), kiv_finite_or_nan(k.high), kiv_finite_or_nan(k.low),
                      kiv_finite_or_nan(k.close), kiv_finite_or_nan(k.volume)};
}

bool candle_any_volume(const kiv_candle* candles, int32_t n) {
    for (int32_t i = 0; i < n; i++)
        if (candles[i].volume > 0.0f) return true;
    return false;
}

double candle_pitch(const kiv_candle_geometry& g, double span) { return span > 0.0 ? (double)g.pw / span : g.pw; }

// The whole number of a double within lo..hi, without the overflow of a cast first.
int64_t candle_whole(double v, int64_t lo, int64_t hi) {
    if (!(v >= (double)lo)) return lo;
    return v >= (double)hi ? hi : (int64_t)v;
}

// Fitted once, and again when the fit had no real width or no candles: candles at
// least 9 px wide unless that shows fewer than the span limit, newest at the right.
void candle_fit(candle_call& c) {
    kiv_candlestick_view* v = c.view;
    const bool real_width = c.has_rect && c.r.w > 0.0f;
    const bool refit = !v->initialised || !(v->span > 0.0) || !isfinite(v->start) ||
                       (!v->had_width && real_width) || (v->last_count == 0 && c.n > 0);
    if (refit) {
        const double pw = kiv_candle_layout(c.r, v->axis_width, 1.0, c.volume).pw;
        const double total = c.n > 0 ? (double)c.n : 1.0;
        v->span = fmin(fmax(pw / kCandleFitPitch, c.fewest), total);
        v->start = (double)c.n - v->span;
        v->follow = 1;
        v->initialised = 1;
        v->cursor = c.n - 1;
        v->had_width = real_width ? 1 : 0;
    } else if (v->follow && c.n != v->last_count) {
        v->start = (double)c.n - v->span;
    }
    v->last_count = c.n;
}

double candle_clamp_span(const candle_call& c, double span) { return fmin(fmax(span, c.fewest), c.most); }

void candle_wheel(kiv_ctx* ctx, candle_call& c, uint32_t plot_id) {
    if (kiv_is_disabled(ctx) || !kiv_kit_wheel_target(ctx, plot_id) || !(c.r.w > 0.0f)) return;
    const kiv_vec2 wheel = kiv_kit_wheel(ctx);
    if (wheel.x == 0.0f && wheel.y == 0.0f) return;
    kiv_candlestick_view* v = c.view;
    const bool shift = (kiv_input_mods(ctx) & KIV_MOD_SHIFT) != 0;
    if (wheel.x != 0.0f || shift) {
        const double d = wheel.x != 0.0f ? wheel.x : wheel.y;
        v->start -= d * v->span * kCandleWheelPan;
    } else {
        const kiv_candle_geometry g = kiv_candle_layout(c.r, v->axis_width, v->span, c.volume);
        const float f = kiv_clamp01((kiv_input_canvas_pointer(ctx, plot_id).x - c.r.x) / g.pw);
        const double span = candle_clamp_span(c, v->span * pow(kCandleWheelZoom, -(double)wheel.y));
        v->start += f * (v->span - span);
        v->span = span;
    }
    kiv_kit_wheel_consume(ctx, true, true);
}

// The view follows the pointer while the left button stays down after a press on it.
void candle_drag(kiv_ctx* ctx, candle_call& c, const kiv_interaction& in, uint32_t id) {
    if (!in.active || !kiv_input_button_down(ctx, 0) || !(c.r.w > 0.0f)) return;
    kiv_candlestick_view* v = c.view;
    const float px = kiv_input_pointer(ctx).x;
    if (kiv_input_button_pressed(ctx, 0)) {
        v->drag_x = px;
        v->drag_start = v->start;
    }
    const double pitch = candle_pitch(kiv_candle_layout(c.r, v->axis_width, v->span, c.volume), v->span);
    v->start = v->drag_start - (double)(px - v->drag_x) / pitch;
    kiv_kit_cursor(ctx, id, false, true, KIV_CURSOR_SIZE_ALL);
}

void candle_zoom_centred(candle_call& c, double factor) {
    kiv_candlestick_view* v = c.view;
    const double span = candle_clamp_span(c, v->span * factor);
    v->start += v->span * 0.5 - span * 0.5;
    v->span = span;
}

void candle_keys(kiv_ctx* ctx, candle_call& c) {
    kiv_candlestick_view* v = c.view;
    const int64_t n = c.n;
    int64_t cursor = v->keyboard ? v->cursor : candle_whole(trunc(v->start + v->span), 1, n) - 1;
    const int64_t step = (kiv_input_mods(ctx) & KIV_MOD_SHIFT) != 0 ? kCandleBigStep : 1;
    const int32_t left = kiv_kit_key_take(ctx, KIV_KEY_LEFT), right = kiv_kit_key_take(ctx, KIV_KEY_RIGHT);
    const int32_t home = kiv_kit_key_take(ctx, KIV_KEY_HOME), end = kiv_kit_key_take(ctx, KIV_KEY_END);
    cursor += step * (right - left);
    if (home > 0) cursor = 0;
    if (end > 0) cursor = n - 1;
    for (int32_t k = kiv_kit_key_take(ctx, KIV_KEY_EQUAL); k > 0; k--) candle_zoom_centred(c, kCandleKeyZoomIn);
    for (int32_t k = kiv_kit_key_take(ctx, KIV_KEY_MINUS); k > 0; k--) candle_zoom_centred(c, kCandleKeyZoomOut);
    if (kiv_kit_key_take(ctx, KIV_KEY_0) > 0) {
        v->start = 0.0;
        v->span = fmax((double)n, c.fewest);
    }
    if (left + right + home + end == 0) return;
    v->keyboard = 1;
    v->cursor = (int32_t)(cursor < 0 ? 0 : cursor > n - 1 ? n - 1 : cursor);
    v->start = fmin((double)v->cursor, v->start);
    if ((double)v->cursor + 1.0 > v->start + v->span) v->start = (double)v->cursor + 1.0 - v->span;
}

// Up to a fifth of the span may show empty space beyond either end.
void candle_clamp_view(candle_call& c) {
    kiv_candlestick_view* v = c.view;
    const double lowest = -kCandleSlack * v->span;
    const double highest = fmax(lowest, (double)c.n - (1.0 - kCandleSlack) * v->span);
    v->start = fmin(fmax(v->start, lowest), highest);
    v->follow = v->start + v->span >= (double)c.n - kCandleFollowSlack ? 1 : 0;
}

// Widens lo..hi by the finite lows and highs of candles [from, to); NaNs and
// infinities are left out.
void candle_prices(const kiv_candle* candles, int64_t from, int64_t to, float* lo, float* hi) {
    float low = *lo, high = *hi;
    for (int64_t i = from; i < to; i++) {
        const kiv_candle& k = candles[i];
        if (k.low < low && candle_price_ok(k.low)) low = k.low;
        if (k.high > high && candle_price_ok(k.high)) high = k.high;
    }
    *lo = low;
    *hi = high;
}

// Widens lo..hi by the finite values of the overlays over candles [from, to).
void candle_overlay_prices(const candle_call& c, int32_t from, int32_t to, float* lo, float* hi) {
    for (int32_t s = 0; s < c.overlay_count; s++) {
        const kiv_chart_series& o = c.overlays[s];
        const int32_t end = o.values && o.count < to ? o.count : to;
        if (!o.values || end <= from) continue;
        float l = 0.0f, h = 0.0f;
        kiv_chart_extent(o.values + from, end - from, &l, &h);
        // The infinities an overlay may hold are left out as NaNs are: a second look
        // only then.
        if (!candle_price_ok(l) || !candle_price_ok(h)) {
            l = INFINITY, h = -INFINITY;
            for (int32_t i = from; i < end; i++) {
                const float v = o.values[i];
                if (!candle_price_ok(v)) continue;
                l = fminf(l, v);
                h = fmaxf(h, v);
            }
        }
        *lo = fminf(*lo, l);
        *hi = fmaxf(*hi, h);
    }
}

// The range the price axis moves toward: the visible prices with 7 % margins, a flat
// series widened first; a range too wide for a float stays at the float's ends.
void candle_target_range(float lo, float hi, float* out_lo, float* out_hi) {
    double l = lo, h = hi;
    if (h - l < (double)kCandleFlat) {
        const double widen = fmax(kCandleFlatMin, fmax(fabs(l), fabs(h)) * (double)kCandleFlatEpsilon);
        l -= widen;
        h += widen;
    }
    const double margin = (h - l) * (double)kCandleMargin;
    *out_lo = (float)fmax(l - margin, -(double)FLT_MAX);
    *out_hi = (float)fmin(h + margin, (double)FLT_MAX);
}

float candle_axis_width(kiv_ctx* ctx, const char* format, float lo, float hi) {
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    const char* a = kiv_chart_format_value(ctx, format, hi);
    const char* b = kiv_chart_format_value(ctx, format, lo);
    const float wa = a ? kiv_text_measure_medium(ctx, size, a, -1, 1) : 0.0f;
    const float wb = b ? kiv_text_measure_medium(ctx, size, b, -1, 1) : 0.0f;
    return ceilf(fmaxf(wa, wb)) + kCandleAxisPad;
}

float candle_overlay_value(const kiv_chart_series& s, int64_t i) {
    return s.values && i >= 0 && i < s.count ? s.values[i] : NAN;
}

// One bucket per pixel column: bucket i holds the candles from the one at its left edge
// up to the one at its right edge, at least the first, so a candle wider than a column
// stands in each column it covers. Its high and low are the finite ones, as the price
// range takes them, so the pass that builds the buckets also widens lo..hi; returns the
// end of the candles the buckets cover.
int64_t candle_buckets(kiv_ctx* ctx, const candle_call& c, kiv_candlestick_data* d, float pw, double pitch, float* lo,
                       float* hi) {
    const int32_t b = pw >= 1.0f ? (int32_t)pw : 1;
    const double start = c.view->start;
    d->buckets = 1;
    d->count = b;
    d->first = 0;
    d->candles = (kiv_candle*)kiv_arena_alloc(ctx, (uint64_t)b * sizeof(kiv_candle));
    d->overlay_values = (float*)kiv_arena_alloc(ctx, (uint64_t)b * (uint64_t)(c.overlay_count > 0 ? c.overlay_count : 1) *
                                                         sizeof(float));
    const int64_t n = c.n;
    float vmax = 0.0f, lowest = *lo, highest = *hi;
    int64_t a = candle_whole(floor(start), -1, n), covered = 0;
    for (int32_t i = 0; i < b; i++) {
        const int64_t next = candle_whole(floor((double)(i + 1) / pitch + start), -1, n);
        const int64_t from = a > 0 ? a : 0;
        const int64_t end = next > a + 1 ? next : a + 1 < n ? a + 1 : n;
        kiv_candle& out = d->candles[i];
        if (from >= end) {
            out = kiv_candle{NAN, NAN, NAN, NAN, 0.0f};
        } else {
            float high = -INFINITY, low = INFINITY, volume = 0.0f;
            for (int64_t k = from; k < end; k++) {
                const kiv_candle& e = c.candles[k];
                high = e.high > high && candle_price_ok(e.high) ? e.high : high;
                low = e.low < low && candle_price_ok(e.low) ? e.low : low;
                // Only volumes that would draw a bar add up: one NaN or negative
                // volume does not blank the column's bar.
                volume += e.volume > 0.0f && e.volume <= FLT_MAX ? e.volume : 0.0f;
            }
            out = candle_finite(
                kiv_candle{c.candles[from].open, high >= low ? high : NAN, low, c.candles[end - 1].close, volume});
            vmax = volume > vmax ? volume : vmax;
            lowest = fminf(lowest, low);
            highest = fmaxf(highest, high);
            covered = end;
        }
        for (int32_t s = 0; s < c.overlay_count; s++)
            d->overlay_values[(int64_t)s * b + i] = from < end ? candle_overlay_value(c.overlays[s], end - 1) : NAN;
        a = next;
    }
    d->volume_max = vmax;
    *lo = lowest;
    *hi = highest;
    return covered;
}

void candle_slice(kiv_ctx* ctx, const candle_call& c, kiv_candlestick_data* d, int32_t first, int32_t end) {
    const int32_t count = end > first ? end - first : 0;
    d->buckets = 0;
    d->count = count;
    d->first = first;
    d->volume_max = 0.0f;
    for (int32_t i = first; i < end; i++) {
        const float v = c.candles[i].volume;
        if (v > d->volume_max && v <= FLT_MAX) d->volume_max = v;
    }
    d->candles = (kiv_candle*)kiv_arena_alloc(ctx, (uint64_t)(count > 0 ? count : 1) * sizeof(kiv_candle));
    for (int32_t i = 0; i < count; i++) d->candles[i] = candle_finite(c.candles[first + i]);
    d->overlay_values = (float*)kiv_arena_alloc(
        ctx, (uint64_t)(count > 0 ? count : 1) * (uint64_t)(c.overlay_count > 0 ? c.overlay_count : 1) * sizeof(float));
    for (int32_t s = 0; s < c.overlay_count; s++)
        for (int32_t j = 0; j < count; j++)
            d->overlay_values[(int64_t)s * count + j] = candle_overlay_value(c.overlays[s], (int64_t)first + j);
}

int32_t candle_label_step(double pitch) {
    const double q = ceil(kCandleLabelGap / fmax(0.01, pitch));
    for (int32_t s : kCandleLabelSteps)
        if ((double)s >= fmax(1.0, q)) return s;
    return (int32_t)q;
}

void candle_time_labels(kiv_ctx* ctx, const char* const* labels, kiv_candlestick_data* d, int32_t first, int32_t end,
                        double start, double pitch, float pw) {
    const int32_t step = candle_label_step(pitch);
    for (int64_t i = first - first % step; i < end && d->time_label_count < KIV_CANDLESTICK_TIME_LABELS; i += step) {
        if (i < first || !labels[i]) continue;
        const float x = (float)(((double)i + 0.5 - start) * pitch);
        if (x < kCandleLabelEdge || x > pw - kCandleLabelEdge) continue;
        d->time_labels[d->time_label_count++] = kiv_candlestick_time_label{x, kiv_arena_strdup(ctx, labels[i])};
    }
}

const char* candle_volume_text(kiv_ctx* ctx, float volume) {
    // Past a billion the chart's own magnitude text ("2.5B", "1e30").
    if (volume >= 1e9f) return kiv_chart_format_value(ctx, nullptr, volume);
    if (volume >= 1e6f) return kiv_kit_format_number(ctx, "%.2fM", (double)(volume / 1e6f));
    if (volume >= 10000.0f) return kiv_kit_format_number(ctx, "%.1fk", (double)(volume / 1000.0f));
    return kiv_kit_format_number(ctx, "%.0f", (double)volume);
}

// The card of candle s: its title, the four prices, the change from the previous close
// (from its own open for the first candle) and the volume.
void candle_card(kiv_ctx* ctx, const candle_call& c, const char* const* labels, kiv_candlestick_data* d, int32_t s) {
    kiv_chart_tooltip_card& card = d->card;
    const kiv_candle k = candle_finite(c.candles[s]);
    card.title = labels && labels[s] ? kiv_arena_strdup(ctx, labels[s]) : kiv_arena_printf(ctx, "#%d", s + 1);
    kiv_chart_card_row(card, "Open", kiv_chart_format_value(ctx, d->format, k.open), 0);
    kiv_chart_card_row(card, "High", kiv_chart_format_value(ctx, d->format, k.high), 0);
    kiv_chart_card_row(card, "Low", kiv_chart_format_value(ctx, d->format, k.low), 0);
    kiv_chart_card_row(card, "Close", kiv_chart_format_value(ctx, d->format, k.close), k.close >= k.open ? d->up : d->down);
    // A change is told against a positive price only: from zero or below it has no
    // meaning, and from a price near zero it is a number of many digits and none.
    const float ref = s > 0 ? c.candles[s - 1].close : k.open;
    if (ref != 0.0f) {
        const double change = 100.0 * ((double)k.close - ref) / ref;
        kiv_chart_card_row(card, "Change",
                           ref > 0.0f && fabs(change) < kCandleChangeLimit ? kiv_kit_format_number(ctx, "%+.2f%%", change)
                                                                           : kiv_kit_missing_text,
                           0);
    }
    if (d->volume) kiv_chart_card_row(card, "Volume", candle_volume_text(ctx, k.volume), 0);
}

} // namespace

kiv_candle_geometry kiv_candle_layout(kiv_rect r, float axis_width, double span, bool volume) {
    kiv_candle_geometry g;
    g.x = r.x;
    g.top = r.y + kCandlePlotTop;
    g.pw = fmaxf(kCandleMinPlot, r.w - axis_width);
    g.ph = fmaxf(kCandleMinPlot, r.h - kCandlePlotTop - kCandlePlotFoot);
    g.vh = volume ? fmaxf(kCandleVolumeMin, kCandleVolumeShare * g.ph) : 0.0f;
    g.d = volume ? g.ph - (kCandleVolumeGap + g.vh) : g.ph;
    g.pb = g.top + g.d;
    g.vt = g.top + g.ph - g.vh;
    g.pitch = candle_pitch(g, span);
    return g;
}

extern "C" {

int32_t kiv_candlestick(kiv_ctx* ctx, const char* label, const kiv_candle* candles, int32_t count,
                        const kiv_candlestick_options* options) {
    const kiv_candlestick_options o = kiv_kit_options(options);
    candle_call c;
    c.candles = candles;
    c.n = candles && count > 0 ? count : 0;
    // A document sets the overlay count but never the array: no array, no overlays.
    c.overlays = o.overlays;
    c.overlay_count = o.overlays ? kiv_clampi(o.overlay_count, 0, KIV_CANDLESTICK_OVERLAYS) : 0;
    c.volume = !o.no_volume && candle_any_volume(candles, c.n);
    c.fewest = c.n > kCandleFewest ? kCandleFewest : c.n >= 1 ? c.n : 1;
    c.most = fmax(kCandleMostFactor * c.n, kCandleFewest);

    const uint32_t id = kiv_id_hash(ctx, label ? label : "candles");
    const uint32_t plot_id = id ^ kiv_salt_candlestick_plot;
    kiv_candlestick_state* st = kiv_kit_state_of<kiv_candlestick_state>(ctx, id);
    kiv_candlestick_view* view = kiv_kit_state_of<kiv_candlestick_view>(ctx, id ^ kiv_salt_candlestick_view);
    c.view = view;
    kiv_interaction in;
    kiv_input_interact_release(&in, ctx, id);
    const bool busy = !in.hovered || in.active;
    const float height = o.height > 0.0f ? o.height : kCandleHeight;
    c.has_rect = kiv_state_rect_valid(ctx, id) != 0;
    c.r = c.has_rect ? kiv_state_rect(ctx, id) : kiv_rect{0.0f, 0.0f, kCandleFirstWidth, height};
    if (!(view->axis_width > 0.0f)) view->axis_width = kCandleAxisWidth;

    candle_fit(c);
    candle_wheel(ctx, c, plot_id);
    candle_drag(ctx, c, in, id);
    const bool focused = kiv_kit_has_focus(ctx, id);
    if (c.n > 0 && focused) candle_keys(ctx, c);
    if (kiv_kit_pointer_moved(ctx)) view->keyboard = 0;
    candle_clamp_view(c);

    // The shown candle: the cursor while the keys lead, else the one under the pointer.
    const kiv_vec2 p = kiv_input_pointer(ctx);
    const kiv_candle_geometry g = kiv_candle_layout(c.r, view->axis_width, view->span, c.volume);
    const bool keyboard = view->keyboard && focused && c.n > 0;
    int32_t hovered = -1;
    if (keyboard) {
        hovered = view->cursor = kiv_clampi(view->cursor, 0, c.n - 1);
    } else if (!busy && p.x >= g.x && p.x < g.x + g.pw && p.y >= g.top && p.y < g.top + g.ph) {
        const double k = floor((double)(p.x - g.x) / g.pitch + view->start);
        if (k >= 0.0 && k < (double)c.n) hovered = (int32_t)k;
    }
    st->hovered = hovered;
    if (hovered >= 0) st->shown = hovered;
    const float fade = kiv_kit_hover_fade(ctx, &st->fade, hovered >= 0, kCandleFadePeriod, kCandleFadePeriod);

    kiv_candlestick_data* d = kiv_frame_record<kiv_candlestick_data>(ctx);
    memset(d, 0, sizeof *d);

    // The price range of the visible candles, which the axis moves toward. Zoomed out,
    // the buckets are built now for the price column of the last frame: one pass over
    // the candles finds both, and only a change of that column's width builds them again.
    const int32_t first = (int32_t)candle_whole(floor(view->start), 0, c.n);
    const int32_t end = (int32_t)candle_whole(ceil(view->start + view->span) + 1.0, 0, c.n);
    float data_lo = INFINITY, data_hi = -INFINITY;
    const bool bucketed = g.pitch < kCandleBucketPitch;
    const int64_t covered = bucketed ? candle_buckets(ctx, c, d, g.pw, g.pitch, &data_lo, &data_hi) : first;
    candle_prices(candles, covered > first ? covered : first, end, &data_lo, &data_hi);
    candle_overlay_prices(c, first, end, &data_lo, &data_hi);
    float lo = -kCandleMargin, hi = 1.0f + kCandleMargin;
    if (data_lo <= data_hi) candle_target_range(data_lo, data_hi, &lo, &hi);
    if (!(view->hi > view->lo) || in.active) {
        view->lo = lo;
        view->hi = hi;
    } else {
        kiv_anim_smooth(ctx, &view->lo, lo, kCandleRangePeriod);
        kiv_anim_smooth(ctx, &view->hi, hi, kCandleRangePeriod);
    }
    const char* format = o.format ? kiv_arena_strdup(ctx, o.format) : kiv_candle_default_format;
    view->axis_width = candle_axis_width(ctx, format, view->lo, view->hi);

    d->volume = c.volume ? 1 : 0;
    d->ohlc = o.ohlc ? 1 : 0;
    d->start = view->start;
    d->span = view->span;
    d->lo = view->lo;
    d->hi = view->hi;
    d->axis_width = view->axis_width;
    d->format = format;
    d->up = kiv_widget_color(ctx, o.up, kiv_palette_get(ctx, KIV_PAL_SUCCESS));
    d->down = kiv_widget_color(ctx, o.down, kiv_palette_get(ctx, KIV_PAL_DANGER));
    d->overlay_count = c.overlay_count;
    for (int32_t s = 0; s < c.overlay_count; s++)
        d->overlay_colors[s] = kiv_chart_color(ctx, c.overlays[s].color, (uint32_t)s);
    d->plot_id = plot_id;

    const kiv_candle_geometry drawn = kiv_candle_layout(c.r, view->axis_width, view->span, c.volume);
    if (drawn.pitch >= kCandleBucketPitch) {
        candle_slice(ctx, c, d, first, end);
    } else if (!bucketed || drawn.pw != g.pw) {
        float unused_lo = INFINITY, unused_hi = -INFINITY;
        candle_buckets(ctx, c, d, drawn.pw, drawn.pitch, &unused_lo, &unused_hi);
    }
    if (o.labels && c.n > 0) candle_time_labels(ctx, o.labels, d, first, end, view->start, drawn.pitch, drawn.pw);
    if (c.n > 0) {
        d->last_close = candles[c.n - 1].close;
        d->last_up = candles[c.n - 1].close >= candles[c.n - 1].open ? 1 : 0;
        d->last_line = 1;
    }

    const int32_t s = st->shown;
    d->shown = -1;
    d->crosshair_y = p.y;
    d->crosshair_line = hovered >= 0 && !view->keyboard ? 1 : 0;
    if (fade > kCandleShown && s >= 0 && s < c.n) {
        d->shown = s;
        kiv_chart_tooltip_card& card = d->card;
        kiv_chart_card_place(ctx, &card, fade, c.r);
        if (view->keyboard) {
            card.anchor_x = drawn.x + (float)(((double)s + 0.5 - view->start) * drawn.pitch);
            card.anchor_y = drawn.top + kCandleCardDown * drawn.d;
        }
        candle_card(ctx, c, o.labels, d, s);
    }
    if (!busy) kiv_kit_cursor(ctx, id, false, true, KIV_CURSOR_ARROW);
    d->wheel_region = in.hovered || in.focused ? 1 : 0;
    d->focus_ring = in.focus_visible ? 1.0f : 0.0f;

    kiv_item* it = kiv_chart_item_push(ctx, id, height, hovered >= 0, kiv_candlestick_draw, d);
    it->width = o.width.mode != KIV_SIZE_FIT ? o.width : kiv_grow;
    return hovered;
}

} // extern "C"
