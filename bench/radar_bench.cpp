// A radar chart costs a frame about the same at any diameter: the ring labels' search
// samples each polygon edge every 2 px but at most 1,025 times, so a record of a
// 1e9 px chart (as a document could hand over) draws in about the time of a 260 px
// one. Rows: the draw callback of two series over six axes at 260 px and at 1e9 px,
// and of 40 nested polygons that block every side (the fallback) at both sizes; the
// whole widget frame at 260 px for scale.
#include "kiv.h"
#include "widgets/data/kiv_data.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const char* const kRadarAxes[] = {"Speed", "Range", "Comfort", "Safety", "Price", "Space"};
const float kRadarCity[] = {62, 38, 70, 84, 76, 45};
const float kRadarTourer[] = {81, 92, 66, 78, 41, 88};

kiv_ctx* make_radar_ctx() {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 1600, 900, 1.0f);
    return ctx;
}

void run_draw(benchmark::State& state, float size, int32_t polygons) {
    kiv_ctx* ctx = make_radar_ctx();
    std::vector<std::vector<float>> values;
    std::vector<kiv_chart_series> series;
    if (polygons == 2) {
        series = {{"City car", kRadarCity, 6, 0}, {"Tourer", kRadarTourer, 6, 0}};
    } else {
        for (int32_t k = 1; k <= polygons; k++) values.push_back(std::vector<float>(6, 115.0f * (float)k / (float)polygons));
        for (const std::vector<float>& v : values) series.push_back(kiv_chart_series{nullptr, v.data(), 6, 0});
    }
    kiv_radar_chart_data d{};
    d.series = series.data();
    d.series_count = (int32_t)series.size();
    d.axis_labels = (const char**)kRadarAxes;
    d.axis_count = 6;
    d.max = 100;
    d.step = 25;
    d.options.no_legend = 1;
    d.size = size;
    d.grow = 1;
    d.shown_axis = -1;
    d.focus_series = -1;
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        const int32_t index = kiv_item_push_anon_sized(ctx, kiv_size_spec{KIV_SIZE_FIXED, 440},
                                                       kiv_size_spec{KIV_SIZE_FIXED, 312});
        kiv_item* it = kiv_item_at(ctx, index);
        it->draw = kiv_radar_chart_draw;
        it->draw_data = &d;
        kiv_ctx_end_frame(ctx);
    }
    kiv_ctx_destroy(ctx);
}

void BM_RadarDraw260(benchmark::State& state) { run_draw(state, 260, 2); }
void BM_RadarDrawHuge(benchmark::State& state) { run_draw(state, 1e9f, 2); }
void BM_RadarDrawBlocked260(benchmark::State& state) { run_draw(state, 260, 40); }
void BM_RadarDrawBlockedHuge(benchmark::State& state) { run_draw(state, 1e9f, 40); }

void BM_RadarWidget260(benchmark::State& state) {
    kiv_ctx* ctx = make_radar_ctx();
    const kiv_chart_series series[] = {{"City car", kRadarCity, 6, 0}, {"Tourer", kRadarTourer, 6, 0}};
    for (auto _ : state) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        benchmark::DoNotOptimize(kiv_radar_chart(ctx, "cars", series, 2, kRadarAxes, 6, nullptr));
        kiv_ctx_end_frame(ctx);
    }
    kiv_ctx_destroy(ctx);
}

} // namespace

BENCHMARK(BM_RadarDraw260);
BENCHMARK(BM_RadarDrawHuge);
BENCHMARK(BM_RadarDrawBlocked260);
BENCHMARK(BM_RadarDrawBlockedHuge);
BENCHMARK(BM_RadarWidget260);
