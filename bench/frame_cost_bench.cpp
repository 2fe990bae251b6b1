// What a frame costs, side by side with a reference in one run:
//   - the frame build (begin, widget calls, end with layout, walk and draw list) of 1,000
//     and 10,000 buttons or labels in rows of 24, against Dear ImGui building the same
//     scene through its public API; on a tall display where every widget is drawn and on
//     a 1080-px display where most of them are scrolled out of view;
//   - the software rasteriser on the 1,000-button frame at 1920 x 1080 on 1, 2, 4 and 8
//     threads, against a memset of the same frame, and at 2, 4 and 8 threads against one
//     thread, each side timed once it has drawn frame after frame for a while;
//   - the same frame without one of the rasteriser's caches against the frame with all
//     of them (rows of translucent buttons for the caches that pay there);
//   - damage-tracked frames in which one button changed or nothing did, against a full
//     frame on the same threads;
//   - kiv_inflate on the built-in font streams, against zlib.
// The frame builds and the rasteriser's thread counts are timed side by side in one
// benchmark: blocks of the reference's frames and of ours alternate, and the ratio is
// the median of the block pairs, so a machine that slows down for a while (other
// programs, other virtual machines) slows both sides of a pair alike. The other pairs
// run the reference first. Each prints its ratio on our line (`x_ref`: ours / the
// reference, lower is better; `speed_vs_ref` where higher is better), and the program
// ends with a table of every ratio. Single-thread scenes are timed in thread CPU time,
// threaded ones in wall time.
#include "data/builtin_fonts.h"
#include "host/soft_internal.h"
#include "kiv.h"
#include "support/draw_builder.h"
#include "text/internal.h"

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <zlib.h>

#include <stdio.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int32_t kPerRow = 24;
constexpr float kFrameDt = 1.0f / 60.0f;
constexpr float kWidth = 1920.0f, kShortHeight = 1080.0f;
constexpr float kRowPitch = 48.0f; // logical pixels a row of either toolkit takes at most

// ---- Timing and the ratio table -------------------------------------------------------

enum class Clock { thread_cpu, wall };

double now_ns(Clock c) {
    timespec ts;
    clock_gettime(c == Clock::wall ? CLOCK_MONOTONIC : CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double)ts.tv_sec * 1e9 + (double)ts.tv_nsec;
}

// Nanoseconds per iteration of every benchmark that finished, by name.
std::map<std::string, double>& times() {
    static std::map<std::string, double> t;
    return t;
}

struct Ratio {
    std::string what;
    double value;
    const char* target;
};

std::vector<Ratio>& ratios() {
    static std::vector<Ratio> r;
    return r;
}

// Runs the loop, timing it with the clock, and records its time per iteration.
template <typename Fn>
double timed_loop(benchmark::State& state, const std::string& name, Clock clock, Fn&& fn) {
    double start = now_ns(clock);
    for (auto _ : state) fn();
    double per = (now_ns(clock) - start) / (double)state.iterations();
    times()[name] = per;
    return per;
}

// A ratio for the table, also shown on the benchmark's line; `higher_is_better` says
// which way it reads.
void record_ratio(benchmark::State& state, const std::string& what, double r, const char* target,
                  bool higher_is_better = false) {
    if (!(r > 0.0) || !std::isfinite(r)) return;
    state.counters[higher_is_better ? "speed_vs_ref" : "x_ref"] = r;
    // The library runs a benchmark a few times while it settles on an iteration
    // count; the last run's figure stands.
    for (Ratio& old : ratios())
        if (old.what == what) {
            old.value = r;
            return;
        }
    ratios().push_back({what, r, target});
}

// ours / reference, or reference / ours where higher is better.
void report_ratio(benchmark::State& state, const std::string& what, double ours, double reference, const char* target,
                  bool higher_is_better = false) {
    if (!(reference > 0.0) || !(ours > 0.0)) return;
    record_ratio(state, what, higher_is_better ? reference / ours : ours / reference, target, higher_is_better);
}

// The same against a reference benchmark that ran before this one (0 when it did not).
double reference_time(const std::string& name) {
    auto it = times().find(name);
    return it == times().end() ? 0.0 : it->second;
}

// Alternating blocks of two loops on one clock, a pair per call. Each block runs one
// untimed frame first, so neither side pays for the caches the other left behind, and
// then more for `settle_ns` of wall time at least; the blocks of a pair swap order
// every pair. Keeps the time per run of each block.
struct Pairs {
    std::vector<double> a, b;

    template <typename FnA, typename FnB>
    void run(Clock clock, int32_t per_block, FnA&& fa, FnB&& fb, double settle_ns = 0.0) {
        const bool a_first = a.size() % 2 == 0;
        for (int side = 0; side < 2; side++) {
            const bool is_a = (side == 0) == a_first;
            const double settle_from = now_ns(Clock::wall);
            do
                is_a ? fa() : fb();
            while (now_ns(Clock::wall) - settle_from < settle_ns);
            const double start = now_ns(clock);
            for (int32_t i = 0; i < per_block; i++) is_a ? fa() : fb();
            (is_a ? a : b).push_back((now_ns(clock) - start) / per_block);
        }
    }
};

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

// The median over the pairs of b's time / a's, or of a's / b's.
double median_ratio(const Pairs& p, bool a_over_b = false) {
    std::vector<double> r;
    for (size_t i = 0; i < p.a.size() && i < p.b.size(); i++)
        if (p.a[i] > 0.0 && p.b[i] > 0.0) r.push_back(a_over_b ? p.a[i] / p.b[i] : p.b[i] / p.a[i]);
    return median(r);
}

// Frames per block: about two milliseconds of frames, at least three.
int32_t frames_per_block(double ns_per_frame) {
    const double n = 2e6 / (ns_per_frame > 1.0 ? ns_per_frame : 1.0);
    return n < 3.0 ? 3 : n > 1000.0 ? 1000 : (int32_t)n;
}

// ---- The widget scenes ------------------------------------------------------------------

enum Widget { kButtons = 0, kLabels = 1 };

const char* widget_name(int64_t w) { return w == kButtons ? "buttons" : "labels"; }

const std::vector<std::string>& labels(int32_t n) {
    static std::map<int32_t, std::vector<std::string>> cache;
    std::vector<std::string>& v = cache[n];
    if (v.empty())
        for (int32_t i = 0; i < n; i++) {
            char text[16];
            snprintf(text, sizeof text, "B%d", (int)i);
            v.emplace_back(text);
        }
    return v;
}

float tall_height(int32_t n) { return (float)((n + kPerRow - 1) / kPerRow) * kRowPitch + 64.0f; }

// One kiv frame: a scroll box filling the window, rows of 24 widgets inside. The
// button at `selected` takes the selected look (the tracked frames change it).
void kiv_scene(kiv_ctx* ctx, int64_t widget, int32_t n, int32_t selected = -1) {
    const std::vector<std::string>& text = labels(n);
    kiv_ctx_begin_frame(ctx, kFrameDt);
    kiv_scroll_options scroll = {};
    scroll.id = "scene";
    scroll.width = kiv_size_spec{KIV_SIZE_GROW, 1};
    scroll.height = kiv_size_spec{KIV_SIZE_GROW, 1};
    scroll.pad = 8;
    scroll.gap = 8;
    kiv_scroll_begin(ctx, &scroll);
    kiv_box_options row = {};
    row.gap = 8;
    row.align = KIV_ALIGN_CENTER;
    for (int32_t i = 0; i < n; i++) {
        if (i % kPerRow == 0) {
            if (i) kiv_container_end(ctx);
            kiv_row_begin(ctx, &row);
        }
        if (widget == kButtons) {
            kiv_button_options o = {};
            o.selected = i == selected;
            kiv_button(ctx, text[(size_t)i].c_str(), &o);
        } else {
            kiv_label(ctx, text[(size_t)i].c_str());
        }
    }
    kiv_container_end(ctx);
    kiv_scroll_end(ctx);
    kiv_ctx_end_frame(ctx);
}

// The same scene through Dear ImGui's public API, as an application writes it.
void peer_scene(int64_t widget, int32_t n) {
    const std::vector<std::string>& text = labels(n);
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
    ImGui::Begin("scene", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings);
    for (int32_t i = 0; i < n; i++) {
        if (i % kPerRow) ImGui::SameLine();
        if (widget == kButtons)
            ImGui::Button(text[(size_t)i].c_str());
        else
            ImGui::TextUnformatted(text[(size_t)i].c_str());
    }
    ImGui::End();
    ImGui::Render();
}

std::string scene_name(int64_t widget, int32_t n, bool tall) {
    return std::string(widget_name(widget)) + "/" + std::to_string(n) + (tall ? "/tall" : "/scrolled");
}

// Arguments: widget kind, widget count, tall (1) or 1080 px (0).
void scene_args(benchmark::internal::Benchmark* b) {
    for (int64_t widget : {kButtons, kLabels})
        for (int64_t n : {1000, 10000})
            for (int64_t tall : {1, 0}) b->Args({widget, n, tall});
}

// Dear ImGui set up for the scene: its own context, current while it lives.
struct PeerContext {
    explicit PeerContext(float height) {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        // A renderer that takes vertex offsets, as every current backend does, so 10,000
        // buttons fit under 16-bit indices.
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        io.DeltaTime = kFrameDt;
        io.DisplaySize = ImVec2(kWidth, height);
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
    }
    ~PeerContext() { ImGui::DestroyContext(); }
    PeerContext(const PeerContext&) = delete;
    PeerContext& operator=(const PeerContext&) = delete;
};

// Each iteration is a pair of blocks of the same scene: Dear ImGui's frames and ours.
void BM_FrameBuild(benchmark::State& state) {
    const int64_t widget = state.range(0);
    const int32_t n = (int32_t)state.range(1);
    const bool tall = state.range(2) != 0;
    const float height = tall ? tall_height(n) : kShortHeight;
    PeerContext peer(height);
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, kWidth, height, 1.0f);
    auto peer_frame = [&] { peer_scene(widget, n); };
    auto kiv_frame = [&] { kiv_scene(ctx, widget, n); };
    for (int warm = 0; warm < 3; warm++) {
        peer_frame();
        kiv_frame();
    }
    const double start = now_ns(Clock::thread_cpu);
    kiv_frame();
    const int32_t per_block = frames_per_block(now_ns(Clock::thread_cpu) - start);
    Pairs pairs;
    for (auto _ : state) pairs.run(Clock::thread_cpu, per_block, peer_frame, kiv_frame);
    const double peer_ns = median(pairs.a), kiv_ns = median(pairs.b);
    state.counters["peer_ns_per_widget"] = peer_ns / n;
    state.counters["ns_per_widget"] = kiv_ns / n;
    const ImDrawData* dd = ImGui::GetDrawData();
    state.counters["peer_vertices"] = dd ? dd->TotalVtxCount : 0;
    state.counters["vertices"] = kiv_draw_data_get(ctx)->vertex_count;
    record_ratio(state, "frame build, " + scene_name(widget, n, tall) + " (kiv / Dear ImGui)", median_ratio(pairs),
                 "<= 2.5");
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_FrameBuild)->Apply(scene_args)->Unit(benchmark::kMillisecond);

// ---- The software rasteriser ---------------------------------------------------------------

constexpr int32_t kRasterWidth = 1920, kRasterHeight = 1080;
constexpr int32_t kRasterButtons = 1000;

// A finished kiv frame kept after its context moved on.
struct FrameCopy {
    std::vector<kiv_vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<kiv_draw_cmd> commands;
    kiv_draw_data data;

    explicit FrameCopy(const kiv_draw_data* dd)
        : vertices(dd->vertices, dd->vertices + dd->vertex_count),
          indices(dd->indices, dd->indices + dd->index_count),
          commands(dd->commands, dd->commands + dd->command_count), data(*dd) {
        data.vertices = vertices.data();
        data.indices = indices.data();
        data.commands = commands.data();
    }
};

// The 1,000-button frame at 1920 x 1080 drawn by a software renderer whose textures
// (the glyph atlas) the context created; `changed` has one button selected. The
// context lives as long as the scene: destroying it destroys the atlas texture, and
// the glyphs would then be drawn as plain boxes.
struct RasterScene {
    kiv_soft_renderer* renderer = kiv_soft_renderer_create();
    kiv_ctx* ctx = nullptr;
    std::vector<uint8_t> window = std::vector<uint8_t>((size_t)kRasterWidth * kRasterHeight * 4);
    std::vector<FrameCopy> frames;

    RasterScene() {
        kiv_ctx_options o = {};
        kiv_soft_texture_ops(&o.texture_ops, renderer);
        ctx = kiv_ctx_create(&o);
        kiv_ctx_set_display(ctx, (float)kRasterWidth, (float)kRasterHeight, 1.0f);
        for (int warm = 0; warm < 3; warm++) kiv_scene(ctx, kButtons, kRasterButtons);
        frames.emplace_back(kiv_draw_data_get(ctx));
        kiv_scene(ctx, kButtons, kRasterButtons, 30);
        frames.emplace_back(kiv_draw_data_get(ctx));
    }
    ~RasterScene() {
        kiv_ctx_destroy(ctx);
        kiv_soft_renderer_destroy(renderer);
    }
    RasterScene(const RasterScene&) = delete;
    RasterScene& operator=(const RasterScene&) = delete;

    void render(int32_t frame) {
        kiv_soft_render(renderer, &frames[(size_t)frame].data, window.data(), kRasterWidth, kRasterHeight,
                        kRasterWidth * 4, 1);
    }
    void render_full() {
        kiv_soft_render_region(renderer, &frames[0].data, window.data(), kRasterWidth, kRasterHeight,
                               kRasterWidth * 4, 1, 0, 0, kRasterWidth, kRasterHeight);
        benchmark::ClobberMemory();
    }
};

// A memset of the frame, the floor of anything that writes every pixel.
struct MemsetFrame {
    std::vector<uint8_t> window = std::vector<uint8_t>((size_t)kRasterWidth * kRasterHeight * 4);
    int value = 0;
    void operator()() {
        memset(window.data(), value++ & 0xff, window.size());
        benchmark::ClobberMemory();
    }
};

// Wall time each side of a thread-count pair draws untimed before its block. A virtual
// processor that sat idle while the other side ran comes back slow for tens of
// milliseconds: with one untimed frame per block, 4 threads measured about a fifth
// slower than with threads that never slept, and a plain loop split among threads lost
// more still. Frames are compared in steady state, as the peer scenes are, so each side
// is timed only once it has drawn frame after frame for a while.
constexpr double kThreadSettleNs = 100e6;
constexpr int32_t kThreadPairs = 15;

// One thread against the memset, or more threads against one; each iteration is a
// pair of blocks.
void BM_SoftFullFrame1080p(benchmark::State& state) {
    const int32_t threads = (int32_t)state.range(0);
    RasterScene scene;
    kiv_soft_set_threads(scene.renderer, threads);
    auto ours = [&] { scene.render_full(); };
    for (int warm = 0; warm < 3; warm++) ours();
    Pairs pairs;
    if (threads == 1) {
        MemsetFrame floor;
        for (auto _ : state) pairs.run(Clock::wall, 20, floor, ours);
        record_ratio(state, "software frame, 1 thread (/ memset)", median_ratio(pairs), "<= 12");
    } else {
        RasterScene single;
        kiv_soft_set_threads(single.renderer, 1);
        auto one = [&] { single.render_full(); };
        for (int warm = 0; warm < 3; warm++) one();
        for (auto _ : state) pairs.run(Clock::wall, 20, one, ours, kThreadSettleNs);
        record_ratio(state, "software frame, " + std::to_string(threads) + " threads (speed-up over 1 thread)",
                     median_ratio(pairs, true), threads == 4 ? ">= 3" : "", true);
        state.counters["ms_one_thread"] = median(pairs.a) / 1e6;
    }
    state.counters["ms"] = median(pairs.b) / 1e6;
    state.counters["indices"] = scene.frames[0].data.index_count;
}
BENCHMARK(BM_SoftFullFrame1080p)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftFullFrame1080p)->Arg(2)->Arg(4)->Arg(8)->Iterations(kThreadPairs)->Unit(benchmark::kMillisecond);

// ---- What each cache of the rasteriser saves ----------------------------------------------

// Each cache on the frame it pays for: the 1,000-button frame (on 4 threads for the memo
// handed from band to band), or rows of translucent buttons over a light page.
struct CacheRow {
    uint32_t cache;
    const char* name;
    bool translucent;
    int32_t threads;
};
constexpr CacheRow kCacheRows[] = {
    {KIV_SOFT_CACHE_LAST_PIXEL, "the last blended pixel", true, 1},
    {KIV_SOFT_CACHE_INTERIOR, "interior bounds", true, 1},
    {KIV_SOFT_CACHE_MIDDLE_ROWS, "middle rows", false, 1},
    {KIV_SOFT_CACHE_CORNER_ROWS, "corner rows", false, 1},
    {KIV_SOFT_CACHE_KEPT_BOXES, "kept boxes", false, 1},
    {KIV_SOFT_CACHE_GLYPH_GROUPS, "glyph groups", false, 1},
    {KIV_SOFT_CACHE_GLYPH_TABLE, "the glyph table", false, 1},
    {KIV_SOFT_CACHE_KEPT_GLYPHS, "kept glyphs", false, 1},
    {KIV_SOFT_CACHE_ACROSS_BANDS, "memos across bands", false, 4},
};

// The frame without one cache against the frame with every cache, in alternating
// blocks; a cache pays for itself where the ratio reads 1.05 or more.
void BM_SoftFrameWithoutCache(benchmark::State& state) {
    const CacheRow& row = kCacheRows[state.range(0)];
    RasterScene scene;
    kivtest::DrawBuilder buttons(kRasterWidth, kRasterHeight, 0xfff4f2f0);
    kivtest::build_translucent_buttons(buttons);
    const kiv_draw_data* dd = row.translucent ? buttons.data() : &scene.frames[0].data;
    kiv_soft_set_threads(scene.renderer, row.threads);
    auto draw = [&] {
        kiv_soft_render_region(scene.renderer, dd, scene.window.data(), kRasterWidth, kRasterHeight,
                               kRasterWidth * 4, 1, 0, 0, kRasterWidth, kRasterHeight);
        benchmark::ClobberMemory();
    };
    auto with = [&] {
        kiv_soft_set_caches(KIV_SOFT_CACHE_ALL);
        draw();
    };
    auto without = [&] {
        kiv_soft_set_caches(KIV_SOFT_CACHE_ALL & ~row.cache);
        draw();
    };
    Pairs pairs;
    for (auto _ : state) pairs.run(Clock::wall, 20, with, without, row.threads > 1 ? kThreadSettleNs : 0.0);
    kiv_soft_set_caches(KIV_SOFT_CACHE_ALL);
    record_ratio(state, std::string("software frame without ") + row.name + " (/ with)", median_ratio(pairs),
                 ">= 1.05");
}
BENCHMARK(BM_SoftFrameWithoutCache)
    ->DenseRange(0, (int64_t)(sizeof kCacheRows / sizeof kCacheRows[0]) - 1)
    ->Iterations(kThreadPairs)
    ->Unit(benchmark::kMillisecond);

// Tracked frames on 1 thread and on the renderer's default threads (argument 0),
// against the full frame on as many threads.
void tracked(benchmark::State& state, bool change) {
    RasterScene scene;
    const int32_t threads = state.range(0) > 0 ? (int32_t)state.range(0) : scene.renderer->band_threads;
    kiv_soft_set_threads(scene.renderer, threads);
    // The full frame on as many threads, averaged over a few renders.
    constexpr int kFullRuns = 20;
    double start = now_ns(Clock::wall);
    for (int i = 0; i < kFullRuns; i++) scene.render_full();
    const double full = (now_ns(Clock::wall) - start) / kFullRuns;
    kiv_soft_set_damage_tracking(scene.renderer, 1);
    scene.render(0);
    int32_t frame = 0;
    double per = timed_loop(state, change ? "soft/changed" : "soft/unchanged", Clock::wall, [&] {
        if (change) frame ^= 1;
        scene.render(frame);
        benchmark::ClobberMemory();
    });
    int32_t w = 0, h = 0;
    bool repainted = kiv_soft_damage_rect(scene.renderer, nullptr, nullptr, &w, &h);
    state.counters["repainted_px"] = repainted ? (double)w * h : 0.0;
    state.counters["threads"] = threads;
    report_ratio(state,
                 std::string(change ? "one button changed" : "unchanged frame") + ", " + std::to_string(threads) +
                     " thread(s) (/ full frame)",
                 per, full, change ? "<= 0.05" : "<= 0.02");
}

void BM_SoftTrackedOneButtonChanged(benchmark::State& state) { tracked(state, true); }
BENCHMARK(BM_SoftTrackedOneButtonChanged)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_SoftTrackedUnchanged(benchmark::State& state) { tracked(state, false); }
BENCHMARK(BM_SoftTrackedUnchanged)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMicrosecond);

// ---- Inflate ------------------------------------------------------------------------------------

int64_t stored_font_bytes() {
    int64_t n = 0;
    for (int i = 0; i < kiv_builtin_font_count; i++) n += kiv_builtin_fonts[i].stored_size;
    return n;
}

std::vector<std::vector<uint8_t>> font_buffers() {
    std::vector<std::vector<uint8_t>> out;
    for (int i = 0; i < kiv_builtin_font_count; i++) out.emplace_back(kiv_builtin_fonts[i].unpacked_size);
    return out;
}

void BM_ZlibInflateFonts(benchmark::State& state) {
    std::vector<std::vector<uint8_t>> out = font_buffers();
    z_stream z;
    memset(&z, 0, sizeof z);
    inflateInit2(&z, -15);
    timed_loop(state, "zlib/inflate", Clock::thread_cpu, [&] {
        for (int i = 0; i < kiv_builtin_font_count; i++) {
            const kiv_builtin_font& f = kiv_builtin_fonts[i];
            inflateReset(&z);
            z.next_in = (Bytef*)f.data;
            z.avail_in = (uInt)f.stored_size;
            z.next_out = out[(size_t)i].data();
            z.avail_out = (uInt)f.unpacked_size;
            if (inflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("zlib refused a font stream");
        }
    });
    inflateEnd(&z);
    state.SetBytesProcessed(state.iterations() * stored_font_bytes());
}
BENCHMARK(BM_ZlibInflateFonts)->Unit(benchmark::kMicrosecond);

void BM_KivInflateFonts(benchmark::State& state) {
    std::vector<std::vector<uint8_t>> out = font_buffers();
    double per = timed_loop(state, "kiv/inflate", Clock::thread_cpu, [&] {
        for (int i = 0; i < kiv_builtin_font_count; i++) {
            const kiv_builtin_font& f = kiv_builtin_fonts[i];
            if (kiv_inflate(f.data, f.stored_size, out[(size_t)i].data(), f.unpacked_size) != f.unpacked_size)
                state.SkipWithError("kiv_inflate refused a font stream");
        }
    });
    state.SetBytesProcessed(state.iterations() * stored_font_bytes());
    report_ratio(state, "inflate of the font streams (speed, kiv / zlib)", per, reference_time("zlib/inflate"), ">= 0.4",
                 true);
}
BENCHMARK(BM_KivInflateFonts)->Unit(benchmark::kMicrosecond);

void BM_ContextCreateWithFonts(benchmark::State& state) {
    timed_loop(state, "kiv/create", Clock::thread_cpu, [] {
        kiv_ctx* ctx = kiv_ctx_create(nullptr);
        benchmark::DoNotOptimize(ctx);
        kiv_ctx_destroy(ctx);
    });
}
BENCHMARK(BM_ContextCreateWithFonts)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (ratios().empty()) return 0;
    printf("\nRatios (frame builds and inflate in thread CPU time, rasteriser in wall time):\n");
    for (const Ratio& r : ratios()) printf("  %-72s %8.3f   target %s\n", r.what.c_str(), r.value, r.target);
    return 0;
}
