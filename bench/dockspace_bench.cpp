// Frame cost of a dockspace holding 48 panels, one per tab group (95 nodes: the most its
// tables hold), each shown with a line of text, reported per panel; against the peer
// of the same frame built by hand: 48 document tab strips of one tab over their content
// boxes in nested split panes, which is what the dockspace lays out, without its
// bookkeeping. A second pair puts the 48 panels in one tab group, where only one shows.
#include "widgets/shell/kiv_shell.h"

#include <benchmark/benchmark.h>

#include <stdio.h>

#include <string>
#include <vector>

namespace {

// Times whole UI frames of a dockspace and of an equivalent hand-built layout, so the difference
// between paired runs is the dockspace's own cost. The dockspace side writes its arrangement as
// layout text once and hands it over every frame, while the peer walks the same halving recursion
// each frame and emits splits and tab strips directly. One templated runner drives both through a
// bool constructor and `frame()`. The pairs stay comparable only while the two trees, display
// sizes and minimum sizes match.
constexpr int kDockBenchPanels = KIV_DOCK_MAX_PANELS;

// "prefix" and a number, as a label.
std::string dock_bench_label(const char* prefix, int n, int m = -1) {
    char buf[32];
    if (m < 0)
        snprintf(buf, sizeof buf, "%s%d", prefix, n);
    else
        snprintf(buf, sizeof buf, "%s%d_%d", prefix, n, m);
    return buf;
}

// Halves [from, to) until one panel is left, so panels 0 to 2 give
// `h0.5([*p0],v0.5([*p1],[*p2]))`. The range must hold at least one panel: an empty one would
// recurse without end.
std::string dock_bench_tree(int from, int to, int depth) {
    if (to - from == 1) {
        return dock_bench_label("[*p", from) + "]";
    }
    const int mid = (from + to) / 2;
    return std::string(depth % 2 ? "v" : "h") + "0.5(" + dock_bench_tree(from, mid, depth + 1) + "," +
           dock_bench_tree(mid, to, depth + 1) + ")";
}

struct DockBenchScene {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    std::vector<std::string> names;
    std::string layout;
    explicit DockBenchScene(bool one_group) {
        kiv_ctx_set_display(ctx, 1920.0f, 1080.0f, 1.0f);
        for (int i = 0; i < kDockBenchPanels; i++) names.push_back(dock_bench_label("p", i));
        if (one_group) {
            layout = "dock1 [";
            for (int i = 0; i < kDockBenchPanels; i++) {
                // Gives `[*p0,p1,p2,...]`: the star goes on the first panel alone, matching the
                // peer, which shows index 0.
                layout.append(dock_bench_label(i ? ",p" : "*p", i));
            }
            layout += "]";
        } else {
            layout = "dock1 " + dock_bench_tree(0, kDockBenchPanels, 0);
        }
    }
    ~DockBenchScene() { kiv_ctx_destroy(ctx); }
    void frame() {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        kiv_dockspace_options o = {};
        o.layout = layout.c_str();
        o.min_panel_width = 20.0f;
        o.min_panel_height = 20.0f;
        kiv_dockspace_begin(ctx, "bench", &o);
        for (const std::string& n : names) {
            // A panel that returns false is skipped without an end call; only a true begin is
            // paired with one.
            if (!kiv_dock_panel_begin(ctx, n.c_str(), nullptr, nullptr)) continue;
            kiv_text(ctx, n.c_str(), nullptr);
            kiv_dock_panel_end(ctx);
        }
        kiv_dockspace_end(ctx);
        kiv_ctx_end_frame(ctx);
    }
};

// The peer: the same boxes and strips, built straight from a fixed tree.
struct DockBenchPeer {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    std::vector<std::string> names;
    std::vector<float> fractions;
    bool one_group;
    explicit DockBenchPeer(bool one) : one_group(one) {
        kiv_ctx_set_display(ctx, 1920.0f, 1080.0f, 1.0f);
        for (int i = 0; i < kDockBenchPanels; i++) names.push_back(dock_bench_label("p", i));
        // Sized once and never resized, so the pointers given to the splits each frame stay valid.
        fractions.assign(kDockBenchPanels, 0.5f);
    }
    ~DockBenchPeer() { kiv_ctx_destroy(ctx); }
    // Emits a tab strip above a content box for the panels [from, to). `shown` is a panel number,
    // not a position within the strip.
    void group(int from, int to, int shown) {
        kiv_box_options fill = {};
        fill.width = {KIV_SIZE_GROW, 1.0f};
        fill.height = {KIV_SIZE_GROW, 1.0f};
        kiv_column_begin(ctx, &fill);
        std::vector<kiv_doc_tab> tabs;
        for (int i = from; i < to; i++) tabs.push_back(kiv_doc_tab{names[(size_t)i].c_str(), nullptr, nullptr, 0, 0});
        // The strip counts from its own first tab: panel 5 alone in its group becomes tab 0.
        int32_t active = shown - from;
        const std::string label = dock_bench_label("t", from);
        kiv_doc_tabs(ctx, label.c_str(), tabs.data(), (int32_t)tabs.size(), &active, nullptr);
        kiv_column_begin(ctx, &fill);
        kiv_text(ctx, names[(size_t)shown].c_str(), nullptr);
        kiv_item_parent_pop(ctx);
        kiv_item_parent_pop(ctx);
    }
    // Must keep the midpoint and the odd-depth-is-vertical rule of `dock_bench_tree`, or the two
    // sides would lay out different frames.
    void tree(int from, int to, int depth) {
        if (to - from == 1) return group(from, to, from);
        const int mid = (from + to) / 2;
        kiv_split_options o = {};
        o.vertical = (uint8_t)(depth % 2);
        o.min_first = o.min_second = 20.0f;
        // Both ends go into the label because nested splits can start at the same panel: 0 to 48
        // and 0 to 24 become `s0_48` and `s0_24`.
        const std::string label = dock_bench_label("s", from, to);
        kiv_split_begin(ctx, label.c_str(), &fractions[(size_t)from], &o);
        tree(from, mid, depth + 1);
        kiv_split_next(ctx);
        tree(mid, to, depth + 1);
        kiv_split_end(ctx);
    }
    void frame() {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        if (one_group)
            group(0, kDockBenchPanels, 0);
        else
            tree(0, kDockBenchPanels, 0);
        kiv_ctx_end_frame(ctx);
    }
};

template <typename Scene>
void dock_bench_run(benchmark::State& state, bool one_group) {
    Scene scene(one_group);
    // Untimed frames first, so the setup work of a new context stays out of the measurement.
    for (int i = 0; i < 4; i++) scene.frame();
    for (auto _ : state) scene.frame();
    // An inverted rate is time per panel: 1,000 frames of 48 panels in 0.48 s report 10 µs.
    state.counters["per_panel"] = benchmark::Counter((double)state.iterations() * kDockBenchPanels,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Dockspace48GroupsOfOnePanel(benchmark::State& state) { dock_bench_run<DockBenchScene>(state, false); }
BENCHMARK(BM_Dockspace48GroupsOfOnePanel);
void BM_Peer48TabStripsInSplits(benchmark::State& state) { dock_bench_run<DockBenchPeer>(state, false); }
BENCHMARK(BM_Peer48TabStripsInSplits);
// Still divided by all 48 panels, though only the shown one emits its text.
void BM_DockspaceOneGroupOf48Panels(benchmark::State& state) { dock_bench_run<DockBenchScene>(state, true); }
BENCHMARK(BM_DockspaceOneGroupOf48Panels);
void BM_PeerOneStripOf48Tabs(benchmark::State& state) { dock_bench_run<DockBenchPeer>(state, true); }
BENCHMARK(BM_PeerOneStripOf48Tabs);

} // namespace
