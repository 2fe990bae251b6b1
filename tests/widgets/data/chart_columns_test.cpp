// Long series drawn through their pixel columns. The reduced line of a chart and of a
// sparkline is compared, through the software rasteriser, with the line through every
// sample drawn the way the chart always drew it; vertices stay flat from 10,000 to
// 1,000,000 points; bars narrower than a pixel keep each column's largest; NaN runs
// still break the line; hover still finds the data's own index.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/data/internal.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kSamples = 8000;       // about 13 a column of the 600 px plot at 1x
constexpr int32_t kDenseSamples = 16000; // about 26
constexpr float kPlotW = 640, kPlotH = 300;
constexpr float kRangeLow = 0, kRangeHigh = 100; // a fixed axis: the same in both drawings

uint32_t next_random(uint32_t* seed) {
    *seed = *seed * 1664525u + 1013904223u;
    return *seed >> 8;
}

float unit_random(uint32_t* seed) { return (float)next_random(seed) / 16777216.0f; }

std::vector<float> spikes() {
    std::vector<float> v(kSamples, 30.0f);
    uint32_t seed = 7;
    for (int k = 0; k < 40; k++) v[next_random(&seed) % kSamples] = k % 2 ? 92.0f : 4.0f;
    return v;
}

std::vector<float> steps() {
    const float levels[] = {20, 70, 45, 85, 10};
    std::vector<float> v(kSamples);
    for (int32_t i = 0; i < kSamples; i++) v[i] = levels[(i / 337) % 5];
    return v;
}

// Dense enough that the line through every sample fills its band.
std::vector<float> noise() {
    std::vector<float> v(kDenseSamples);
    uint32_t seed = 99;
    for (float& x : v) x = 15.0f + 70.0f * unit_random(&seed);
    return v;
}

// A wave with a single NaN, a short run, a run across many columns and a NaN at the end.
std::vector<float> nan_gaps() {
    std::vector<float> v(kSamples);
    for (int32_t i = 0; i < kSamples; i++) v[i] = 50.0f + 30.0f * sinf((float)i * 0.004f);
    v[1000] = NAN;
    for (int32_t i = 2500; i < 2550; i++) v[i] = NAN;
    for (int32_t i = 5000; i < 5600; i++) v[i] = NAN;
    v[kSamples - 1] = NAN;
    return v;
}

// The plot item's drawing: the XY chart's draw callback over the values, or, for the
// full drawing, over a series of two NaNs (the same axis labels, no line) with the line
// through every sample laid on top, mapped as the chart maps it.
struct plot_record {
    const float* values;
    int32_t count;
    uint8_t smooth;
    bool full;
};

void plot_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const plot_record* r = (const plot_record*)data;
    static const float kNothing[2] = {NAN, NAN};
    const kiv_chart_series series = {nullptr, r->full ? kNothing : r->values, r->full ? 2 : r->count, 0};
    kiv_xy_chart_state state{};
    kiv_xy_chart_data d{};
    d.series = const_cast<kiv_chart_series*>(&series);
    d.series_count = 1;
    d.options.min = kRangeLow;
    d.options.max = kRangeHigh;
    d.options.no_grid = 1;
    d.options.smooth = r->smooth;
    d.entrance = 1.0f;
    d.hovered = -1;
    d.state = &state;
    kiv_xy_chart_draw(ctx, item, &d);
    if (!r->full) return;
    const float x0 = item->x + state.plot_offset, y0 = item->y + 6.0f, h = item->h - 4.0f - 8.0f;
    const float step = state.plot_width / (float)(r->count - 1);
    std::vector<kiv_vec2> points((size_t)r->count);
    for (int32_t j = 0; j < r->count; j++)
        points[j] = kiv_vec2{x0 + (float)j * step, y0 + h - (r->values[j] - kRangeLow) / (kRangeHigh - kRangeLow) * h};
    kiv_vec2* line = points.data();
    int32_t n = r->count;
    if (r->smooth) kiv_chart_smooth(ctx, points.data(), r->count, &line, &n);
    kiv_draw_polyline(ctx, line, n, 2.0f, kiv_chart_series_color(ctx, &series, 0), 0);
}

// The sparkline's drawing through every sample, as it always drew.
struct spark_record {
    const float* values;
    int32_t count;
};

void full_sparkline_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const spark_record* r = (const spark_record*)data;
    float lo = INFINITY, hi = -INFINITY;
    for (int32_t i = 0; i < r->count; i++) {
        lo = fminf(lo, r->values[i]);
        hi = fmaxf(hi, r->values[i]);
    }
    const float w = item->w - 4.0f, h = item->h - 6.0f;
    std::vector<kiv_vec2> p((size_t)r->count);
    for (int32_t i = 0; i < r->count; i++)
        p[i] = kiv_vec2{item->x + 2.0f + (float)i * w / (float)(r->count - 1),
                        item->y + 3.0f + (1.0f - (r->values[i] - lo) / (hi - lo)) * h};
    const kiv_color color = kiv_palette_get(ctx, KIV_PAL_SERIES_1);
    kiv_draw_polyline(ctx, p.data(), r->count, 1.75f, color, 0);
    const float radii[4] = {3, 3, 3, 3};
    const kiv_vec2 end = p.back();
    kiv_draw_rect(ctx, kiv_rect{end.x - 3.0f, end.y - 3.0f, 6.0f, 6.0f}, radii, color);
}

// The share of pixels where some channel differs by more than 2 levels.
double differing_share(const kivtest::Image& a, const kivtest::Image& b) {
    int64_t differ = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int worst = 0;
        for (int c = 0; c < 4; c++) worst = std::max(worst, abs((int)a.rgba[i + c] - (int)b.rgba[i + c]));
        differ += worst > 2;
    }
    return (double)differ / (double)(a.rgba.size() / 4);
}

// Whether a pixel is at least about half covered by the line (far from the plot's
// background, read at the bottom-right corner).
bool inked(const kivtest::Image& img, int32_t x, int32_t y) {
    const uint8_t* bg = &img.rgba[((size_t)(img.height - 1) * img.width + img.width - 1) * 4];
    const uint8_t* p = &img.rgba[((size_t)y * img.width + x) * 4];
    int far = 0;
    for (int c = 0; c < 3; c++) far = std::max(far, abs((int)p[c] - (int)bg[c]));
    return far > 96;
}

// The share of the full drawing's inked pixels that the reduced drawing leaves bare,
// one row of slack either way: holes and lost segments, which AA texture is not.
double missing_ink(const kivtest::Image& reduced, const kivtest::Image& full) {
    int64_t ink = 0, missing = 0;
    for (int32_t y = 0; y < full.height; y++)
        for (int32_t x = 0; x < full.width; x++) {
            if (!inked(full, x, y)) continue;
            ink++;
            const bool near = inked(reduced, x, y) || (y > 0 && inked(reduced, x, y - 1)) ||
                              (y + 1 < full.height && inked(reduced, x, y + 1));
            missing += !near;
        }
    return ink ? (double)missing / (double)ink : 0.0;
}

// One picture of a fixed-size item drawn by `draw` with `data`, at a display scale.
kivtest::Image picture_of(float scale, kiv_item_draw_fn draw, void* data) {
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kPlotW, kPlotH, scale);
    const kiv_draw_data* dd = ui.frame([&] {
        const int32_t index =
            kiv_item_push_sized(ctx, 0, kiv_size_spec{KIV_SIZE_FIXED, kPlotW}, kiv_size_spec{KIV_SIZE_FIXED, kPlotH});
        kiv_item_attach_draw(ctx, index, draw, data, false);
    });
    return kivtest::picture(ui.h.textures, dd);
}

struct series_case {
    const char* name;
    std::vector<float> (*make)();
};

const series_case kSeriesCases[] = {
    {"spikes", spikes}, {"steps", steps}, {"noise", noise}, {"nan_gaps", nan_gaps}};

// How far each reduced drawing may stray from the full one. Plain lines of spikes,
// steps and breaks keep the full line's pixels. Dense noise fills the same band, but
// the full line's hundreds of overlapping strokes give it a ragged, fainter edge than
// the few widened ones. A smoothed line is smoothed through the kept samples, so its
// overshoots beside a jump take the kept samples' spacing, not the full series'.
struct tolerance_case {
    const char* series;
    uint8_t smooth;
    float scale;
    double differing; // share of pixels off by more than 2 levels
    double missing;   // share of the full line's ink left bare
};

const tolerance_case kTolerances[] = {
    {"spikes", 0, 1, 0.001, 0.001},   {"spikes", 0, 2, 0.001, 0.001},   {"spikes", 1, 1, 0.07, 0.08},
    {"spikes", 1, 2, 0.04, 0.08},     {"steps", 0, 1, 0.001, 0.001},    {"steps", 0, 2, 0.001, 0.001},
    {"steps", 1, 1, 0.05, 0.16},      {"steps", 1, 2, 0.03, 0.16},      {"noise", 0, 1, 0.13, 0.003},
    {"noise", 0, 2, 0.13, 0.003},     {"noise", 1, 1, 0.05, 0.03},      {"noise", 1, 2, 0.04, 0.03},
    {"nan_gaps", 0, 1, 0.0015, 0.001}, {"nan_gaps", 0, 2, 0.001, 0.001}, {"nan_gaps", 1, 1, 0.04, 0.005},
    {"nan_gaps", 1, 2, 0.01, 0.005},
};

TEST(ChartColumns, ReducedLinesDrawTheFullLinesPixels) {
    for (const tolerance_case& t : kTolerances) {
        const series_case* c = nullptr;
        for (const series_case& s : kSeriesCases)
            if (std::string(s.name) == t.series) c = &s;
        ASSERT_NE(c, nullptr);
        const std::vector<float> values = c->make();
        const std::string what = std::string(t.series) + (t.smooth ? "_smooth" : "_plain") + (t.scale > 1 ? "_2x" : "_1x");
        plot_record reduced{values.data(), (int32_t)values.size(), t.smooth, false}, full = reduced;
        full.full = true;
        const kivtest::Image a = picture_of(t.scale, plot_draw, &reduced);
        const kivtest::Image b = picture_of(t.scale, plot_draw, &full);
        ASSERT_GT(a.width, 0);
        ASSERT_EQ(a.rgba.size(), b.rgba.size());
        EXPECT_LE(differing_share(a, b), t.differing) << what;
        EXPECT_LE(missing_ink(a, b), t.missing) << what;
        kivtest::keep_png_on_failure(a, "reduced_" + what + ".png");
        kivtest::keep_png_on_failure(b, "full_" + what + ".png");
    }
}

TEST(ChartColumns, ReducedSparklineDrawsTheFullSparklinesPixels) {
    for (const tolerance_case& t : kTolerances) {
        // The sparkline is never smoothed, and its end dot would sit on the last NaN.
        if (t.smooth || std::string(t.series) == "nan_gaps") continue;
        std::vector<float> values;
        for (const series_case& s : kSeriesCases)
            if (std::string(s.name) == t.series) values = s.make();
        const int32_t n = (int32_t)values.size();
        kivtest::Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_ctx_set_display(ctx, kPlotW, 60, t.scale);
        const kivtest::Image a = kivtest::picture(ui.h.textures, ui.frame([&] {
            kiv_sparkline(ctx, values.data(), n, kiv_size_spec{KIV_SIZE_FIXED, kPlotW}, 60, 0);
        }));
        spark_record full{values.data(), n};
        const kivtest::Image b = kivtest::picture(ui.h.textures, ui.frame([&] {
            const int32_t index =
                kiv_item_push_sized(ctx, 0, kiv_size_spec{KIV_SIZE_FIXED, kPlotW}, kiv_size_spec{KIV_SIZE_FIXED, 60});
            kiv_item_attach_draw(ctx, index, full_sparkline_draw, &full, false);
        }));
        ASSERT_GT(a.width, 0);
        EXPECT_LE(differing_share(a, b), t.differing) << t.series << " at " << t.scale;
        EXPECT_LE(missing_ink(a, b), t.missing) << t.series << " at " << t.scale;
    }
}

// The frame's vertices for one line chart of n samples of noise, 1,600 px wide.
int64_t line_chart_vertices(int32_t n, uint8_t smooth) {
    std::vector<float> v((size_t)n);
    uint32_t seed = 5;
    for (int32_t i = 0; i < n; i++) v[i] = 100.0f * unit_random(&seed);
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 1600, 400, 1.0f);
    const kiv_chart_series series = {"noise", v.data(), n, 0};
    kiv_chart_options o{};
    o.smooth = smooth;
    o.no_grid = 1;
    o.min = 0;
    o.max = 100;
    auto body = [&] { kiv_line_chart(ctx, "long", &series, 1, &o); };
    ui.frames(2, body); // the vertices do not wait for the entrance to reveal the line
    return kiv_draw_data_get(ctx)->vertex_count;
}

TEST(ChartColumns, VerticesStayFlatFromTenThousandToAMillionPoints) {
    for (uint8_t smooth : {0, 1}) {
        // Two points: the chart's furniture and a 16-vertex line.
        const int64_t furniture = line_chart_vertices(2, smooth) - 16;
        const int64_t fewest = line_chart_vertices(10000, smooth);
        for (int32_t n : {100000, 1000000}) {
            const int64_t v = line_chart_vertices(n, smooth);
            EXPECT_LE(std::max(v, fewest), std::min(v, fewest) * 12 / 10) << n << " smooth " << (int)smooth;
            // Pure noise keeps six points a column (first, last, both extremes, two
            // widening the sweep between them), four vertices each, over ~1,560 columns.
            EXPECT_LE(v - furniture, 26 * 1600) << n << " smooth " << (int)smooth;
        }
    }
}

TEST(ChartColumns, ABreakEveryOtherSampleKeepsABoundedLine) {
    // Alternate finite values and NaNs: every column is full of breaks.
    std::vector<float> v(200000);
    for (size_t i = 0; i < v.size(); i++) v[i] = i % 2 ? NAN : (float)(i % 97);
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frame([&] {
        int32_t* keep = nullptr;
        const int32_t kept = kiv_chart_pick_columns(ctx, v.data(), (int32_t)v.size(), 0.0f, 0.005f, 1.0f, &keep);
        // 1,000 columns, a few breaks honoured in each.
        ASSERT_GT(kept, 1000);
        EXPECT_LE(kept, 26 * 1001 + 1);
        for (int32_t k = 1; k < kept; k++) ASSERT_LT(keep[k - 1], keep[k]);
    });
}

TEST(ChartColumns, FewSamplesAColumnAreDrawnEveryOne) {
    const struct {
        int32_t count;
        float step; // logical px between samples
        float scale;
        bool reduced;
    } cases[] = {
        {1000, 0.5f, 1.0f, false},  // two a column: drawn as they are
        {1000, 0.25f, 1.0f, true},  // four a column
        {1000, 0.25f, 2.0f, false}, // the same at 2x: two a device column
        {2, 0.001f, 1.0f, false},
    };
    std::vector<float> v(1000);
    for (size_t i = 0; i < v.size(); i++) v[i] = (float)(i % 13);
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frame([&] {
        for (const auto& c : cases) {
            int32_t* keep = nullptr;
            const int32_t kept = kiv_chart_pick_columns(ctx, v.data(), c.count, 10.0f, c.step, c.scale, &keep);
            EXPECT_EQ(kept >= 0, c.reduced) << c.count << " " << c.step << " " << c.scale;
            EXPECT_EQ(keep != nullptr, c.reduced);
        }
    });
}

TEST(ChartColumns, NarrowBarsKeepEachColumnsLargestMagnitude) {
    // 60,000 bars in about 600 columns: all 1 but one tall bar and one deep one.
    std::vector<float> v(60000, 1.0f);
    v[20000] = 100.0f;
    v[40000] = -50.0f;
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kPlotW, kPlotH, 1.0f);
    const kiv_chart_series series = {"bars", v.data(), (int32_t)v.size(), 0};
    kiv_chart_options o{};
    o.height = kPlotH - 20;
    o.no_grid = 1;
    auto body = [&] { kiv_bar_chart(ctx, "narrow", &series, 1, &o); };
    ui.frames(40, body);
    const kiv_draw_data* dd = ui.frame(body);
    EXPECT_LT(dd->vertex_count, 40 * (int64_t)kPlotW); // a bar a column, not 60,000
    const kivtest::Image image = kivtest::picture(ui.h.textures, dd);
    ASSERT_GT(image.width, 0);
    auto* st = (kiv_xy_chart_state*)kiv_state_find(ctx, kiv_id_hash(ctx, "narrow"), sizeof(kiv_xy_chart_state), 0);
    ASSERT_NE(st, nullptr);
    const kiv_rect plot = kiv_state_rect(ctx, kiv_id_hash(ctx, "narrow") ^ 0x9107u);
    const float x0 = plot.x + st->plot_offset, step = st->plot_width / (float)v.size();
    const kiv_color bar = kiv_chart_color(ctx, 0, 0);
    // The tall bar reaches near the plot's top; a column of ones stays near the zero line.
    const int32_t tall = (int32_t)(x0 + 20000.5f * step), flat = (int32_t)(x0 + 10000.5f * step);
    const int32_t high = (int32_t)(plot.y + 6.0f + 0.1f * (plot.h - 12.0f));
    EXPECT_TRUE(kivtest::near(image.straight_pixel(tall, high), bar, 3));
    EXPECT_FALSE(kivtest::near(image.straight_pixel(flat, high), bar, 3));
    kivtest::keep_png_on_failure(image, "narrow_bars.png");
}

TEST(ChartColumns, HoverFindsTheDataIndexOfALongSeries) {
    std::vector<float> v(100001);
    for (size_t i = 0; i < v.size(); i++) v[i] = (float)(i % 1000);
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 800, 300, 1.0f);
    const kiv_chart_series series = {"long", v.data(), (int32_t)v.size(), 0};
    auto body = [&] { kiv_line_chart(ctx, "hover", &series, 1, nullptr); };
    ui.frames(3, body);
    auto* st = (kiv_xy_chart_state*)kiv_state_find(ctx, kiv_id_hash(ctx, "hover"), sizeof(kiv_xy_chart_state), 0);
    ASSERT_NE(st, nullptr);
    const kiv_rect plot = kiv_state_rect(ctx, kiv_id_hash(ctx, "hover") ^ 0x9107u);
    const struct {
        float at; // share of the plot's width
        int32_t index;
    } cases[] = {{0.0f, 0}, {0.5f, 50000}, {1.0f, 100000}};
    for (const auto& c : cases) {
        ui.move(plot.x + st->plot_offset + c.at * st->plot_width, plot.y + plot.h * 0.5f);
        ui.frames(2, body);
        EXPECT_EQ(st->hovered, c.index) << c.at;
    }
}

} // namespace
