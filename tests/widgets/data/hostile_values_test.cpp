// Hostile values through every chart and value display: an infinity draws what NaN
// draws, and no text a frame shows reads "nan", "inf", a negative zero or a share above
// 100 %, whether the pointer rests on the chart or not.
#include "support/draw_probe.h"
#include "support/drawn_text.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Values = std::vector<float>;
using Chart = std::function<void(kiv_ctx*, const Values&)>;

constexpr float kDisplayWidth = 900, kDisplayHeight = 640;

std::vector<kiv_chart_item> chart_items(const Values& v) {
    static const char* const kNames[] = {"north", "south", "east", "west", "up", "down", "in", "out"};
    std::vector<kiv_chart_item> out;
    for (size_t i = 0; i < v.size(); i++) out.push_back({kNames[i % 8], v[i], 0});
    return out;
}
const char* const kLabels[] = {"north", "south", "east", "west", "up", "down", "in", "out"};

struct ChartCase {
    const char* name;
    Chart draw;
    // Whether every "%" the chart shows follows a share it worked out; a caller's
    // format may put one after any number.
    bool own_percents = true;
};

// Every chart of the family fed the values; each call is one frame's widget call.
const std::vector<ChartCase>& chart_cases() {
    static const std::vector<ChartCase> cases = {
        {"line chart",
         [](kiv_ctx* ctx, const Values& v) {
             const kiv_chart_series s = {"sales", v.data(), (int32_t)v.size(), 0};
             kiv_chart_options o{};
             kiv_line_chart(ctx, "line", &s, 1, &o);
         }},
        {"bar chart",
         [](kiv_ctx* ctx, const Values& v) {
             const kiv_chart_series s = {"sales", v.data(), (int32_t)v.size(), 0};
             kiv_chart_options o{};
             kiv_bar_chart(ctx, "bars", &s, 1, &o);
         }},
        {"donut", [](kiv_ctx* ctx, const Values& v) { kiv_donut_chart(ctx, "donut", v.data(), kLabels, (int32_t)v.size(), nullptr); }},
        {"donut with a percent format",
         [](kiv_ctx* ctx, const Values& v) {
             kiv_chart_options o{};
             o.format = "%.0f%%";
             kiv_donut_chart(ctx, "donut%", v.data(), kLabels, (int32_t)v.size(), &o);
         },
         false},
        {"gauge", [](kiv_ctx* ctx, const Values& v) { kiv_gauge(ctx, "gauge", v[3], 0); }},
        {"radial gauge", [](kiv_ctx* ctx, const Values& v) { kiv_radial_gauge(ctx, "dial", v[3], 0, 10, nullptr); }},
        {"funnel",
         [](kiv_ctx* ctx, const Values& v) {
             const auto items = chart_items(v);
             kiv_funnel(ctx, "funnel", items.data(), (int32_t)items.size(), nullptr);
         }},
        {"split bar",
         [](kiv_ctx* ctx, const Values& v) {
             const auto items = chart_items(v);
             kiv_split_bar(ctx, "split", items.data(), (int32_t)items.size(), nullptr);
         }},
        {"treemap",
         [](kiv_ctx* ctx, const Values& v) {
             const auto items = chart_items(v);
             kiv_treemap(ctx, "treemap", items.data(), (int32_t)items.size(), nullptr);
         }},
        {"waffle",
         [](kiv_ctx* ctx, const Values& v) {
             const auto items = chart_items(v);
             kiv_waffle(ctx, "waffle", items.data(), (int32_t)items.size(), nullptr);
         }},
        {"bar list",
         [](kiv_ctx* ctx, const Values& v) {
             const auto items = chart_items(v);
             kiv_bar_list(ctx, "bar list", items.data(), (int32_t)items.size(), nullptr);
         }},
        {"activity rings",
         [](kiv_ctx* ctx, const Values& v) {
             const auto items = chart_items(v);
             kiv_activity_rings(ctx, "rings", items.data(), (int32_t)items.size(), nullptr);
         },
         false},
        {"heatmap", [](kiv_ctx* ctx, const Values& v) { kiv_heatmap(ctx, "heat", v.data(), 2, (int32_t)v.size() / 2, nullptr); }},
        {"calendar heatmap",
         [](kiv_ctx* ctx, const Values& v) {
             const kiv_date start = {2024, 3, 1};
             kiv_calendar_heatmap(ctx, "days", &start, v.data(), (int32_t)v.size(), nullptr);
         }},
        {"sparkline",
         [](kiv_ctx* ctx, const Values& v) {
             kiv_sparkline(ctx, v.data(), (int32_t)v.size(), kiv_size_spec{KIV_SIZE_FIXED, 200}, 40, 0);
         }},
        {"radar",
         [](kiv_ctx* ctx, const Values& v) {
             const kiv_chart_series s = {"team", v.data(), (int32_t)v.size(), 0};
             kiv_radar_chart(ctx, "radar", &s, 1, kLabels, (int32_t)v.size(), nullptr);
         }},
        {"scatter",
         [](kiv_ctx* ctx, const Values& v) {
             std::vector<kiv_scatter_point> points;
             for (size_t i = 0; i < v.size(); i++) points.push_back({(float)i, v[i]});
             for (size_t i = 0; i < v.size(); i++) points.push_back({v[i], (float)i});
             const kiv_scatter_series s = {"runs", points.data(), v.data(), (int32_t)points.size() / 2, 0};
             const kiv_scatter_series t = {"walks", points.data() + v.size(), nullptr, (int32_t)v.size(), 0};
             const kiv_scatter_series both[] = {s, t};
             kiv_scatter_chart(ctx, "scatter", both, 2, nullptr);
         }},
        {"sankey",
         [](kiv_ctx* ctx, const Values& v) {
             std::vector<kiv_sankey_flow> flows;
             for (size_t i = 0; i < v.size(); i++) flows.push_back({(int32_t)(i % 3), 3 + (int32_t)(i % 2), v[i]});
             kiv_sankey(ctx, "flows", kLabels, 5, flows.data(), (int32_t)flows.size(), nullptr);
         }},
        {"candlestick",
         [](kiv_ctx* ctx, const Values& v) {
             std::vector<kiv_candle> candles;
             for (size_t i = 0; i < v.size(); i++) candles.push_back({v[i], 10, 1, 4, v[i]});
             for (size_t i = 0; i < v.size(); i++) candles.push_back({2, v[i], 1, 3, 5});
             kiv_candlestick(ctx, "candles", candles.data(), (int32_t)candles.size(), nullptr);
         },
         false},
        {"dot chart",
         [](kiv_ctx* ctx, const Values& v) {
             const kiv_dot_series s = {v.data(), nullptr, 0};
             kiv_dot_chart(ctx, "dots", &s, 1, (int32_t)v.size(), nullptr);
         }},
        {"time histogram",
         [](kiv_ctx* ctx, const Values& v) {
             const kiv_time_histogram_series s = {"hits", v.data(), 0};
             kiv_time_histogram(ctx, "hist", 0, 60, (int32_t)v.size(), &s, 1, nullptr, nullptr, nullptr);
         }},
        {"pattern meter",
         [](kiv_ctx* ctx, const Values& v) {
             std::vector<kiv_pattern_part> parts;
             for (size_t i = 0; i < v.size(); i++) parts.push_back({kLabels[i], v[i], 0, 0});
             kiv_pattern_meter(ctx, "parts", parts.data(), (int32_t)parts.size(), nullptr);
         }},
        {"level meter", [](kiv_ctx* ctx, const Values& v) { kiv_level_meter(ctx, "levels", v.data(), (int32_t)v.size(), nullptr); }},
    };
    return cases;
}

// Runs a chart for a while in its own context, the pointer resting at (x, y) (off the
// display when negative); the texts the last frame drew, and its vertices.
struct Shown {
    std::vector<std::string> texts; // read only when asked: reading takes a while
    std::vector<kiv_vertex> vertices;
    std::vector<kivtest::DrawnQuad> glyphs;
};

// One context serves a chart's every run (a new one decodes the built-in fonts again).
// Without animations every entrance and fade stands at its end at once, so what a run
// shows does not depend on the runs before it: a frame to lay out, one to hit test, one
// to show the hover.
Shown show(kivtest::Ui& ui, const Chart& chart, const Values& v, float x, float y, bool read = true) {
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, kDisplayWidth, kDisplayHeight, 1.0f);
    kiv_anim_set_off(ctx, 1);
    ui.move(x, y);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 3; i++) dd = ui.frame([&] { chart(ctx, v); });
    Shown out;
    if (read) out.texts = kivtest::drawn_texts(ctx, dd);
    out.vertices.assign(dd->vertices, dd->vertices + dd->vertex_count);
    for (const kivtest::DrawnQuad& q : kivtest::drawn_quads(dd))
        if (q.mode == KIV_VERTEX_MODE_GLYPH) out.glyphs.push_back(q);
    return out;
}

std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += "[" + t + "] ";
    return out;
}

// Where the pointer rests: away, and spread over the chart's likely places.
constexpr kiv_vec2 kPointers[] = {{-50, -50}, {60, 60}, {300, 120}, {250, 250}};

TEST(HostileValues, InfinityDrawsWhatNotANumberDraws) {
    for (const ChartCase& c : chart_cases()) {
        SCOPED_TRACE(c.name);
        kivtest::Ui ui;
        for (const kiv_vec2 p : kPointers) {
            const Values with_nan = {NAN, -10, 0, NAN, 5, 3};
            const Shown nan = show(ui, c.draw, with_nan, p.x, p.y, false);
            for (const float inf : {INFINITY, -INFINITY}) {
                const Values with_inf = {NAN, -10, 0, inf, 5, 3};
                const Shown shown = show(ui, c.draw, with_inf, p.x, p.y, false);
                const bool same = shown.vertices.size() == nan.vertices.size() &&
                                  memcmp(shown.vertices.data(), nan.vertices.data(),
                                         nan.vertices.size() * sizeof(kiv_vertex)) == 0;
                EXPECT_TRUE(same) << inf << " at " << p.x << "," << p.y << "\n"
                                  << (same ? "" : joined(show(ui, c.draw, with_inf, p.x, p.y).texts)) << "\n"
                                  << (same ? "" : joined(show(ui, c.draw, with_nan, p.x, p.y).texts));
            }
        }
    }
}

TEST(HostileValues, NoTextShowsABrokenNumber) {
    const Values sets[] = {
        {NAN, -10, 0, INFINITY, 5, 3}, {NAN, -10, 0, -INFINITY, 5, 3}, {1e30f, -1e30f, 0, 3.4e38f, 5, 3},
        {-0.001f, 1, 2, 3, 4, 1000}, {-3.4e38f, 3.4e38f, 3.4e38f, 3.4e38f, 1, 1}, {NAN, NAN, NAN, NAN, NAN, NAN},
    };
    for (const ChartCase& c : chart_cases()) {
        SCOPED_TRACE(c.name);
        kivtest::Ui ui;
        for (const Values& v : sets)
            for (const kiv_vec2 p : kPointers) {
                const Shown shown = show(ui, c.draw, v, p.x, p.y);
                EXPECT_TRUE(kivtest::bad_number_texts(shown.texts, c.own_percents).empty())
                    << v[0] << "," << v[3] << " at " << p.x << "," << p.y << ": " << joined(shown.texts);
            }
    }
}

// Digits after the point of a number's text.
size_t decimals_of(const std::string& t) {
    const size_t point = t.find('.');
    if (point == std::string::npos) return 0;
    size_t end = point + 1;
    while (end < t.size() && isdigit((unsigned char)t[end])) end++;
    return end - point - 1;
}

// The charts with a value axis: its tick labels read in one unit and one number of
// decimals, no two alike, none of 25 characters, and labels that would touch are left
// out rather than drawn over each other.
TEST(HostileValues, TickLabelsReadApartAndNeverPileUp) {
    const struct {
        const char* name;
        bool one_axis; // every number the chart prints is a tick of its one value axis
    } axis_charts[] = {{"line chart", true}, {"bar chart", true}, {"scatter", false}, {"candlestick", false},
                       {"time histogram", false}};
    const Values sets[] = {{5, 5, 5, 5, 5, 5}, {1, 1.0000001f, 1.0000002f, 1, 1, 1}, {-1e30f, 1e30f, 0, 1, 2, 3},
                           {0, 1e-7f, 2e-7f, 3e-7f, 0, 0}, {999999, 1000001, 1000000, 999998, 1000002, 1000000}};
    kivtest::Ui ui;
    for (const auto& a : axis_charts) {
        const auto found = std::find_if(chart_cases().begin(), chart_cases().end(),
                                        [&](const ChartCase& c) { return strcmp(c.name, a.name) == 0; });
        ASSERT_NE(found, chart_cases().end()) << a.name;
        for (const Values& v : sets) {
            SCOPED_TRACE(std::string(a.name) + " of " + std::to_string(v[0]) + ", " + std::to_string(v[1]));
            const Shown shown = show(ui, found->draw, v, -50, -50);
            std::set<std::string> seen;
            std::set<size_t> decimals; // digits after the point, of each tick but "0"
            for (const std::string& t : shown.texts) {
                if (a.one_axis && t != "0" && (isdigit((unsigned char)t[0]) || t[0] == '-'))
                    decimals.insert(decimals_of(t));
                EXPECT_LE(t.size(), 12u) << t;
                const bool number = !t.empty() && (isdigit((unsigned char)t[0]) || t[0] == '-');
                if (a.one_axis && number) {
                    EXPECT_TRUE(seen.insert(t).second) << t << " twice: " << joined(shown.texts);
                }
            }
            EXPECT_LE(decimals.size(), 1u) << joined(shown.texts);
            // No glyph lies over another: more than a quarter of the smaller one shared.
            const std::vector<kivtest::DrawnQuad>& glyphs = shown.glyphs;
            int32_t piled = 0;
            for (size_t i = 0; i < glyphs.size(); i++)
                for (size_t j = i + 1; j < glyphs.size(); j++) {
                    const kivtest::DrawnQuad &p = glyphs[i], &q = glyphs[j];
                    const float w = fminf(p.x + p.w, q.x + q.w) - fmaxf(p.x, q.x);
                    const float h = fminf(p.y + p.h, q.y + q.h) - fmaxf(p.y, q.y);
                    if (w > 0 && h > 0 && w * h > 0.25f * fminf(p.w * p.h, q.w * q.h)) piled++;
                }
            EXPECT_EQ(piled, 0) << joined(shown.texts);
        }
    }
}

} // namespace
