// The software rasteriser on a busy 1080 x 720 interface: a full frame on 1, 2, 4 and
// 8 row-band threads, and tracked frames in which one small box changed or nothing did;
// and a 1920 x 1080 frame of translucent rounded buttons without labels, which spends
// most of its time on the edges of the rounded boxes.
#include "kiv.h"
#include "support/draw_builder.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int32_t kWidth = 1080, kHeight = 720;
constexpr int32_t kBoxes = 3000;

struct Scene {
    kiv_soft_renderer* renderer;
    kivtest::DrawBuilder builder{kWidth, kHeight, 0xff1e1c1a};
    std::vector<uint8_t> window = std::vector<uint8_t>((size_t)kWidth * kHeight * 4);

    Scene() {
        renderer = kiv_soft_renderer_create();
        std::vector<uint8_t> atlas = kivtest::glyph_atlas_pixels();
        builder.set_default_texture(kiv_soft_texture_create(renderer, 256, 256, 1, atlas.data()));
        kivtest::build_busy_frame(builder, kBoxes, 4242);
        // The box that changes: a small button on top of everything.
        builder.rounded(500.0f, 300.0f, 40.0f, 20.0f, 4.0f, 0xff3060c0, KIV_VERTEX_MODE_BOX, 1.0f, 0xffffffff);
    }
    ~Scene() { kiv_soft_renderer_destroy(renderer); }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    void render() {
        kiv_soft_render(renderer, builder.data(), window.data(), kWidth, kHeight, kWidth * 4, 1);
    }
    void recolour_last_box(kiv_color c) {
        for (size_t i = builder.vertices.size() - 4; i < builder.vertices.size(); i++) builder.vertices[i].color = c;
    }
};

void BM_SoftFullFrame(benchmark::State& state) {
    Scene scene;
    kiv_soft_set_threads(scene.renderer, (int32_t)state.range(0));
    const kiv_draw_data* dd = scene.builder.data();
    for (auto _ : state) {
        kiv_soft_render_region(scene.renderer, dd, scene.window.data(), kWidth, kHeight, kWidth * 4, 1, 0, 0, kWidth,
                               kHeight);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
    state.counters["indices"] = dd->index_count;
}
BENCHMARK(BM_SoftFullFrame)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SoftTrackedOneBoxChanged(benchmark::State& state) {
    Scene scene;
    kiv_soft_set_damage_tracking(scene.renderer, 1);
    scene.render();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        scene.recolour_last_box(flip ? 0xff40c060 : 0xff3060c0);
        scene.render();
        benchmark::ClobberMemory();
    }
    int32_t w = 0, h = 0;
    kiv_soft_damage_rect(scene.renderer, nullptr, nullptr, &w, &h);
    state.counters["repainted_px"] = (double)w * h;
}
BENCHMARK(BM_SoftTrackedOneBoxChanged)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SoftTrackedUnchanged(benchmark::State& state) {
    Scene scene;
    kiv_soft_set_damage_tracking(scene.renderer, 1);
    scene.render();
    for (auto _ : state) {
        scene.render();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SoftTrackedUnchanged)->UseRealTime()->Unit(benchmark::kMillisecond);

// Rows of translucent buttons as the widget kit draws them.
void BM_SoftTranslucentButtons(benchmark::State& state) {
    constexpr int32_t w = 1920, h = 1080;
    kivtest::DrawBuilder builder(w, h, 0xfff4f2f0);
    kivtest::build_translucent_buttons(builder);
    kiv_soft_renderer* renderer = kiv_soft_renderer_create();
    kiv_soft_set_threads(renderer, (int32_t)state.range(0));
    std::vector<uint8_t> window((size_t)w * h * 4);
    const kiv_draw_data* dd = builder.data();
    for (auto _ : state) {
        kiv_soft_render_region(renderer, dd, window.data(), w, h, w * 4, 1, 0, 0, w, h);
        benchmark::ClobberMemory();
    }
    state.counters["boxes"] = (double)builder.vertices.size() / 4.0;
    kiv_soft_renderer_destroy(renderer);
}
BENCHMARK(BM_SoftTranslucentButtons)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
