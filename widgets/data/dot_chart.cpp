// Dot chart: stacked series as a matrix of dots, like an LED panel. The plot is cut
// into square cells of one pitch; each column lights its cells from the bottom up to
// the stacked total at its x, every lit dot in the shade of the series it falls in,
// and unlit cells keep a faint grid dot. A readout (point, x label, value) follows the
// pointer or the arrow keys. The draw walks columns and rows, so a frame costs the
// dots the plot holds, whatever the number of samples.
#include "internal.h"

#include <math.h>

namespace {

constexpr int32_t kDotMaxSeries = 16;
constexpr float kDotDefaultHeight = 200.0f;
constexpr float kDotDefaultPitch = 6.0f, kDotMinPitch = 3.0f, kDotMaxPitch = 40.0f; // logical pixels
constexpr float kDotGutter = 34.0f;     // right of the plot, for annotation labels
constexpr float kDotAxisStrip = 18.0f;  // under the plot, for the axis labels
constexpr float kDotAxisGap = 5.0f;     // plot bottom to the axis labels' line
constexpr float kDotStripPad = 6.0f;    // under the marker labels
constexpr float kDotIntroPeriod = 0.9f; // seconds of the sweep from the left
constexpr float kDotHeadroom = 1.08f;   // automatic range above the largest total
constexpr float kDotSampleCeiling = 1e30f;
constexpr float kDotLitCoverage = 0.12f; // a dot lights from this share of its band
constexpr float kDotLitSide = 0.68f, kDotGridSide = 0.26f; // of the pitch
constexpr float kDotGridDark = 0.16f, kDotGridLight = 0.12f;
// Alphas of unflagged series, even and odd series index: none flagged, some flagged,
// and both again in the selected column.
constexpr float kDotShade[2][2] = {{0.9f, 0.55f}, {0.56f, 0.34f}};
constexpr float kDotShadeSelected[2][2] = {{1.0f, 1.0f}, {0.8f, 0.6f}};
constexpr float kDotPartialFloor = 0.35f; // a partly covered dot's alpha, rising with coverage to 1
constexpr float kDotPointRadius = 3.5f;
constexpr float kDotReadoutOffset = 9.0f; // point to the readout text
constexpr float kDotReadoutRise = 2.0f;   // readout text above the point
constexpr float kDotBackingPad = 3.0f, kDotBackingRadius = 3.0f, kDotBackingAlpha = 0.82f;
constexpr float kDotRingMargin = 4.0f, kDotRingRadius = 6.0f, kDotRingShown = 0.01f;
constexpr int32_t kDotValueBytes = 64;

// The block the chart asks the state map for is 20 bytes on every target.
static_assert(sizeof(kiv_dot_chart_state) == 20, "intro spring, selection, keyboard flag, focus fade");

float cleaned_sample(float v) { return v > 0.0f && v < kDotSampleCeiling ? v : 0.0f; }

// The plot inside the chart's rectangle: the gutter on the right, the marker strip
// above and the axis strip below.
kiv_rect dot_plot(kiv_rect r, float strip, bool axis) {
    return kiv_rect{r.x, r.y + strip, fmaxf(r.w - kDotGutter, 1.0f),
                    fmaxf(r.h - strip - (axis ? kDotAxisStrip : 0.0f), 1.0f)};
}

// Lines of the tallest marker label (label and detail: 2), times the mono line height,
// and the pad under them; 0 without marker labels.
float marker_strip(kiv_ctx* ctx, const kiv_chart_annotation* annotations, int32_t count) {
    int32_t lines = 0;
    for (int32_t i = 0; annotations && i < count; i++) {
        const kiv_chart_annotation& a = annotations[i];
        if (a.kind != KIV_ANNOTATION_MARKER) continue;
        const int32_t n = (a.label ? 1 : 0) + (a.detail ? 1 : 0);
        lines = n > lines ? n : lines;
    }
    if (lines < 1) return 0.0f;
    const float s = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    return (float)lines * kiv_text_block_height(ctx, KIV_FONT_MONO, s) + kDotStripPad;
}

// The selection the keys leave on a focused chart; whether Escape was pressed.
bool dot_keys(kiv_ctx* ctx, kiv_dot_chart_state* st, int32_t n) {
    const int64_t step = (kiv_input_mods(ctx) & KIV_MOD_SHIFT) ? 10 : 1;
    const bool left = kiv_kit_key_take(ctx, KIV_KEY_LEFT) > 0, right = kiv_kit_key_take(ctx, KIV_KEY_RIGHT) > 0;
    const bool home = kiv_kit_key_take(ctx, KIV_KEY_HOME) > 0, end = kiv_kit_key_take(ctx, KIV_KEY_END) > 0;
    const bool escape = kiv_kit_key_take(ctx, KIV_KEY_ESCAPE) > 0;
    const int64_t last = n - 1;
    if (left || right || home || end) {
        int64_t v = st->keyboard ? st->selected : n / 2;
        if (left) v = v - step > 0 ? v - step : 0;
        else if (right) v += step;
        else if (home) v = 0;
        else v = last;
        st->keyboard = 1;
        st->selected = (int32_t)(v < last ? v : last);
    }
    if (escape) st->keyboard = 0;
    return escape;
}

// The stacked total at sample index `at`.
float stacked_total(float* const* series, int32_t count, int32_t n, double at) {
    float t = 0.0f;
    for (int32_t k = 0; k < count; k++) t += kiv_dot_sample(series[k], n, at);
    return t;
}

// The largest stacked total over every sample. The totals are summed a series at a
// time into one arena row (each sample's series still added in order) and scanned by
// the charts' extent pass, so a long series costs a few streaming passes.
float largest_total(kiv_ctx* ctx, float* const* series, int32_t count, int32_t n) {
    if (n <= 0 || count <= 0) return 0.0f;
    float* totals = (float*)kiv_arena_alloc(ctx, (uint64_t)n * sizeof(float)); // zeroed
    for (int32_t k = 0; k < count; k++) {
        const float* v = series[k];
        if (!v) continue;
        for (int32_t i = 0; i < n; i++) totals[i] += v[i] > 0.0f && v[i] < kDotSampleCeiling ? v[i] : 0.0f;
    }
    float lo = 0.0f, hi = 0.0f;
    kiv_chart_extent(totals, n, &lo, &hi);
    return hi;
}

// The chart's record: the caller's arrays and strings copied into the frame arena.
kiv_dot_chart_data* dot_record(kiv_ctx* ctx, const kiv_dot_series* series, int32_t count, int32_t n,
                               const kiv_dot_chart_options& o) {
    kiv_dot_chart_data* d = kiv_frame_record<kiv_dot_chart_data>(ctx);
    memset(d, 0, sizeof *d);
    d->series = (float**)kiv_arena_alloc(ctx, (uint64_t)(count > 0 ? count : 1) * sizeof(float*));
    d->series_flags = (uint8_t*)kiv_arena_alloc(ctx, (uint64_t)(count > 0 ? count : 1));
    d->series[0] = nullptr;
    d->series_flags[0] = 0;
    for (int32_t k = 0; k < count; k++) {
        d->series_flags[k] = series[k].highlight ? 1 : 0;
        d->series[k] = nullptr;
        if (!series[k].values || n == 0) continue;
        d->series[k] = (float*)kiv_arena_alloc_unfilled(ctx, (uint64_t)n * sizeof(float));
        memcpy(d->series[k], series[k].values, (size_t)n * sizeof(float));
    }
    d->series_count = count;
    d->sample_count = n;
    d->format = kiv_arena_strdup(ctx, o.format);
    d->unit = kiv_arena_strdup(ctx, o.unit);
    d->value_label_fn = o.value_label_fn;
    d->value_label_user = o.value_label_user;
    d->grid = o.no_grid ? 0 : 1;
    d->show_axis = o.no_axis ? 0 : 1;
    d->readout = o.no_readout ? 0 : 1;
    d->annotations = kiv_chart_annotations_copy(ctx, o.annotations, o.annotation_count);
    d->annotation_count = d->annotations ? o.annotation_count : 0;
    return d;
}

// The selection of this frame: the pointer over the plot, else the keyboard's, else
// the middle sample on Enter or Space; -1 for none.
int32_t dot_selection(kiv_ctx* ctx, kiv_dot_chart_state* st, const kiv_interaction& in, int32_t n, bool known,
                      kiv_rect plot) {
    if (n <= 0) return -1;
    const bool escape = in.focused && in.focus_on_top && dot_keys(ctx, st, n);
    const kiv_vec2 p = kiv_input_pointer(ctx);
    const bool over = p.x >= plot.x && p.x < plot.x + plot.w && p.y >= plot.y && p.y < plot.y + plot.h;
    if (!escape && in.hovered && known && over) {
        st->keyboard = 0;
        return (int32_t)lround((double)kiv_clamp01((p.x - plot.x) / plot.w) * (double)(n - 1));
    }
    if (st->keyboard) return kiv_clampi(st->selected, 0, n - 1);
    if (in.clicked && in.key_activated) {
        st->keyboard = 1;
        st->selected = n / 2;
        return st->selected;
    }
    return -1;
}

// The x of sample i.
double sample_x(const kiv_dot_chart_data* d, int32_t i) {
    if (d->sample_count < 2) return d->x_min;
    return d->x_min + (d->x_max - d->x_min) * (double)i / (double)(d->sample_count - 1);
}

// The colours a draw uses.
struct dot_colors {
    kiv_color base, highlight, grid;
};

// The series a lit dot of band [lo, hi] shows, from the column's cumulative sums.
int32_t dot_series_of(const float* cum, int32_t count, float total, float lo, float hi) {
    const float middle = (lo + hi) * 0.5f;
    for (int32_t k = 0; k < count; k++)
        if (total > middle ? cum[k] > middle : cum[k] >= total) return k;
    return count - 1;
}

kiv_color lit_color(const kiv_dot_chart_data* d, const dot_colors& c, int32_t series, bool any_flagged,
                    bool selected_column, float coverage) {
    kiv_color color;
    if (d->series_flags[series]) {
        color = c.highlight;
    } else {
        const float(&shade)[2][2] = selected_column ? kDotShadeSelected : kDotShade;
        color = kiv_color_scale_alpha(c.base, shade[any_flagged ? 1 : 0][series & 1]);
    }
    if (coverage < 1.0f) color = kiv_color_scale_alpha(color, kDotPartialFloor + (1.0f - kDotPartialFloor) * coverage);
    return color;
}

void dot_at(kiv_ctx* ctx, float cx, float cy, float side, kiv_color color) {
    const float r = side * 0.5f;
    const float radii[4] = {r, r, r, r};
    kiv_draw_rect(ctx, kiv_rect{cx - r, cy - r, side, side}, radii, color);
}

// The readout text: the x label, the value (the callback's, else the format's) and
// the unit.
const char* readout_text(kiv_ctx* ctx, const kiv_dot_chart_data* d, double x, float total) {
    const char* label = kiv_time_axis_value_label(ctx, &d->axis, x, 0);
    const char* value;
    if (d->value_label_fn) {
        char* buffer = (char*)kiv_arena_alloc(ctx, kDotValueBytes);
        memset(buffer, 0, kDotValueBytes);
        d->value_label_fn(d->value_label_user, (double)total, buffer, kDotValueBytes);
        buffer[kDotValueBytes - 1] = 0;
        value = buffer;
    } else {
        // The format may come from a document: the checked formatter writes it, and
        // one it refuses counts as the default.
        const char* format = d->format && d->format[0] ? d->format : "%.0f";
        value = kiv_kit_format_number(ctx, format, (double)total);
        if (!value) value = kiv_kit_format_number(ctx, "%.0f", (double)total);
    }
    const bool unit = d->unit && d->unit[0];
    return kiv_arena_printf(ctx, "%s \xC2\xB7 %s%s%s", label ? label : "", value ? value : "", unit ? " " : "",
                            unit ? d->unit : "");
}

void draw_readout(kiv_ctx* ctx, const kiv_dot_chart_data* d, kiv_rect r, kiv_rect plot) {
    const int32_t n = d->sample_count, i = d->selected;
    const int32_t count = d->series_count < kDotMaxSeries ? d->series_count : kDotMaxSeries;
    const float total = stacked_total(d->series, count, n, (double)i);
    const double xv = sample_x(d, i);
    const float bottom = plot.y + plot.h;
    const kiv_vec2 point = {plot.x + (float)((xv - d->x_min) / (d->x_max - d->x_min)) * plot.w,
                            bottom - plot.h * kiv_clamp01((total - d->y_min) / (d->y_max - d->y_min))};
    const kiv_color foreground = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    kiv_draw_circle(ctx, point, kDotPointRadius, foreground);
    const char* text = readout_text(ctx, d, xv, total);
    const float s = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    const float tw = kiv_text_measure(ctx, KIV_FONT_MONO, s, text, -1, 1);
    const float o = kiv_text_block_height(ctx, KIV_FONT_MONO, s);
    const float top = fminf(fmaxf(point.y - o - kDotReadoutRise, r.y), bottom - o);
    const float right = point.x + kDotReadoutOffset;
    const float left = right + tw <= r.x + r.w ? right : point.x - kDotReadoutOffset - tw;
    const float radii[4] = {kDotBackingRadius, kDotBackingRadius, kDotBackingRadius, kDotBackingRadius};
    kiv_draw_rect(ctx, kiv_rect{left - kDotBackingPad, top, tw + 2.0f * kDotBackingPad, o}, radii,
                  kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_BACKGROUND), kDotBackingAlpha));
    kiv_text_draw_n(ctx, KIV_FONT_MONO, s, left, top, foreground, text, -1, 1);
}

} // namespace

extern "C" {

float kiv_dot_sample(const float* values, int32_t count, double x) {
    if (!values || count <= 0) return 0.0f;
    if (count == 1 || !(x > 0.0)) return cleaned_sample(values[0]);
    if (x >= (double)(count - 1)) return cleaned_sample(values[count - 1]);
    const int32_t i = (int32_t)x; // x lies in (0, count - 1): the truncation is the floor
    const float a = cleaned_sample(values[i]), b = cleaned_sample(values[i + 1]);
    return a + (b - a) * (float)(x - (double)i);
}

void kiv_draw_dashed_hline(kiv_ctx* ctx, float x0, float x1, float y, float dash, float period, kiv_color color) {
    // A period of 0 or less would never advance.
    if (!ctx || !(x0 < x1) || !(dash > 0.0f) || !(period > 0.0f)) return;
    // kiv_draw_rect resolves a token (a slot outside 1..34 reads as transparent) and
    // skips a transparent colour. Dashes go by index: x0 + k x period always moves on,
    // where adding the period to a large x might not.
    for (int64_t k = 0;; k++) {
        const float x = x0 + (float)k * period;
        if (!(x < x1)) break;
        kiv_draw_rect(ctx, kiv_rect{x, y, fminf(dash, x1 - x), 1.0f}, nullptr, color);
    }
}

kiv_dot_chart_result kiv_dot_chart(kiv_ctx* ctx, const char* id_text, const kiv_dot_series* series,
                                   int32_t series_count, int32_t sample_count, const kiv_dot_chart_options* options) {
    kiv_dot_chart_result result = {-1, 0.0, 0.0f, 0};
    if (!ctx) return result;
    const kiv_dot_chart_options o = kiv_kit_options(options);
    const int32_t count = !series || series_count < 0 ? 0 : (series_count < kDotMaxSeries ? series_count : kDotMaxSeries);
    const int32_t n = sample_count > 0 ? sample_count : 0;
    const uint32_t id = kiv_id_hash(ctx, id_text);

    kiv_interaction in;
    kiv_input_interact(&in, ctx, id);
    kiv_dot_chart_state* st = kiv_kit_state_of<kiv_dot_chart_state>(ctx, id);
    const float intro = kiv_anim_spring_unit(ctx, &st->intro, kDotIntroPeriod, 0.0f);
    kiv_kit_fade(ctx, &st->focus, in.focus_visible);

    kiv_dot_chart_data* d = dot_record(ctx, series, count, n, o);
    d->x_min = o.x_min;
    d->x_max = o.x_max;
    if (!(o.x_min < o.x_max)) {
        d->x_min = 0.0;
        d->x_max = n >= 2 ? (double)(n - 1) : 1.0;
    }
    d->pitch = o.pitch > 0.0f ? kiv_clampf(o.pitch, kDotMinPitch, kDotMaxPitch) : kDotDefaultPitch;
    d->strip = marker_strip(ctx, o.annotations, o.annotation_count);
    d->axis = kiv_time_axis{d->x_min, d->x_max, o.x_step, o.x_units, kiv_arena_strdup(ctx, o.x_format), o.x_label_fn,
                            o.x_label_user};

    const bool known = kiv_state_rect_valid(ctx, id);
    const kiv_rect plot = dot_plot(known ? kiv_state_rect(ctx, id) : kiv_rect{0.0f, 0.0f, 0.0f, 0.0f}, d->strip,
                                   !o.no_axis);
    const int32_t selected = dot_selection(ctx, st, in, n, known, plot);
    d->selected = selected;
    d->intro = intro;
    d->focus = st->focus;

    // An ordered range needs two different finite bounds; anything else is automatic.
    if (o.min != o.max && isfinite(o.min) && isfinite(o.max)) {
        d->y_min = fminf(o.min, o.max);
        d->y_max = fmaxf(o.min, o.max);
    } else {
        const float largest = largest_total(ctx, d->series, count, n);
        d->y_min = 0.0f;
        d->y_max = largest > 0.0f ? kDotHeadroom * largest : 1.0f;
    }

    result.index = selected;
    if (selected >= 0) {
        result.x = sample_x(d, selected);
        result.total = stacked_total(d->series, count, n, (double)selected);
    }
    result.clicked = in.clicked && n > 0 ? 1 : 0;
    if (result.clicked && !in.key_activated && known) {
        const float t = kiv_clamp01((kiv_input_pointer(ctx).x - plot.x) / plot.w);
        result.x = d->x_min + (d->x_max - d->x_min) * (double)t;
    }

    kiv_item* it = kiv_chart_item_push(ctx, id, o.height > 0.0f ? o.height : kDotDefaultHeight, false,
                                       kiv_dot_chart_draw, d);
    it->width = o.width.mode == KIV_SIZE_FIT ? kiv_grow : o.width;
    it->text_direction = KIV_DIRECTION_LTR; // a right-to-left parent never mirrors the chart
    return result;
}

void kiv_dot_chart_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_dot_chart_data* d = (const kiv_dot_chart_data*)data;
    if (!ctx || !item || !d || !(d->pitch > 0.0f)) return;
    const kiv_rect r = {item->x, item->y, item->w, item->h};
    const kiv_rect plot = dot_plot(r, d->strip, d->show_axis != 0);
    const float p = d->pitch, bottom = plot.y + plot.h;
    const float columns_f = floorf(plot.w / p), rows_f = floorf(plot.h / p);
    if (!(columns_f >= 1.0f) || !(rows_f >= 1.0f)) return;
    // A plot a document sizes past two billion dots is cut there: the index must fit.
    constexpr float kMostDots = 2e9f;
    const int32_t columns = (int32_t)fminf(columns_f, kMostDots), rows = (int32_t)fminf(rows_f, kMostDots);
    const float x0 = plot.x + (plot.w - columns_f * p) * 0.5f + p * 0.5f;
    const float y0 = bottom - (plot.h - rows_f * p) * 0.5f - p * 0.5f;

    dot_colors c;
    c.base = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    c.highlight = kiv_kit_accent_or_foreground(ctx);
    c.grid = kiv_color_scale_alpha(c.base, kiv_theme_dark(ctx) ? kDotGridDark : kDotGridLight);
    const float lit = kDotLitSide * p, grid = kDotGridSide * p;

    const int32_t count = d->series_count < kDotMaxSeries ? d->series_count : kDotMaxSeries;
    const int32_t n = d->sample_count;
    bool any_flagged = false;
    for (int32_t k = 0; k < count; k++) any_flagged |= d->series_flags[k] != 0;
    const int32_t shown = (int32_t)ceilf(columns_f * kiv_clamp01(d->intro));
    const int32_t selected_column =
        d->selected >= 0 && n > 1 ? (int32_t)lround((double)d->selected / (double)(n - 1) * (double)(columns - 1)) : -1;
    const float band = (d->y_max - d->y_min) / rows_f;

    // Only the columns and rows the clip shows are drawn: a chart a document makes a
    // billion pixels wide costs a frame what the window holds (a dot either side more).
    const kiv_rect vis = kiv_kit_clip_visible(ctx, r);
    const int32_t j_from = (int32_t)fmax(0.0, floor(((double)vis.x - x0) / p) - 1.0);
    const int32_t j_end = (int32_t)fmin((double)columns, ceil(((double)vis.x + vis.w - x0) / p) + 1.0);
    const int32_t k_from = (int32_t)fmax(0.0, floor(((double)y0 - vis.y - vis.h) / p) - 1.0);
    const int32_t k_end = (int32_t)fmin((double)rows, ceil(((double)y0 - vis.y) / p) + 1.0);
    float cum[kDotMaxSeries];
    for (int32_t j = j_from; j < j_end; j++) {
        const float cx = x0 + (float)j * p;
        float total = 0.0f;
        const bool data_column = j < shown;
        if (data_column) {
            const double at = (columns == 1 ? 0.5 : (double)j / (double)(columns - 1)) * (double)(n - 1);
            for (int32_t k = 0; k < count; k++) cum[k] = (total += kiv_dot_sample(d->series[k], n, at));
        }
        for (int32_t k = k_from; k < k_end; k++) {
            const float cy = y0 - (float)k * p;
            const float lo = d->y_min + (float)k * band, hi = d->y_min + (float)(k + 1) * band;
            const float coverage = kiv_clamp01((total - lo) / (hi - lo));
            if (data_column && count > 0 && total > lo && coverage >= kDotLitCoverage) {
                const int32_t s = dot_series_of(cum, count, total, lo, hi);
                dot_at(ctx, cx, cy, lit, lit_color(d, c, s, any_flagged, j == selected_column, coverage));
            } else if (d->grid) {
                dot_at(ctx, cx, cy, grid, c.grid);
            }
        }
    }

    kiv_chart_annotations_draw(ctx, d->annotations, d->annotation_count, plot, d->x_min, d->x_max, d->y_min, d->y_max,
                               r.y, 1);
    if (d->show_axis) kiv_time_axis_ticks(ctx, &d->axis, plot.x, plot.w, bottom + kDotAxisGap, r.x, r.w);
    if (d->selected >= 0 && d->readout && n > 0) draw_readout(ctx, d, r, plot);
    if (d->focus > kDotRingShown) {
        const float radii[4] = {kDotRingRadius, kDotRingRadius, kDotRingRadius, kDotRingRadius};
        kiv_draw_focus_ring(ctx,
                            kiv_rect{r.x - kDotRingMargin, r.y - kDotRingMargin, r.w + 2.0f * kDotRingMargin,
                                     r.h + 2.0f * kDotRingMargin},
                            radii, d->focus);
    }
}

} // extern "C"
