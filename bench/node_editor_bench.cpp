// Whole frames of the node editor at 500 nodes, 2,000 pins and 1,000 links (widget
// calls, end, layout, render walk): idle, dragging 100 selected nodes, and pressing the
// empty canvas so every link is hit-tested. The floor is a frame drawing the same
// cards and straight wires with plain items and strokes, without the editor.
#include "kiv.h"
#include "widgets/canvas/internal.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int32_t kNodes = 500;
constexpr int32_t kColumns = 25;
constexpr float kStepX = 240, kStepY = 150;

struct Graph {
    std::vector<float> x, y;
    kiv_canvas_view view{20, 20, 0.3f};
};

Graph make_graph() {
    Graph g;
    for (int32_t i = 0; i < kNodes; i++) {
        g.x.push_back((float)(i % kColumns) * kStepX);
        g.y.push_back((float)(i / kColumns) * kStepY);
    }
    return g;
}

// Node i has inputs 4i, 4i+1 and outputs 4i+2, 4i+3; links join node i's outputs to
// node i+1's inputs (the last node's to the first's).
void editor_frame(kiv_ctx* ctx, Graph* g) {
    kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
    kiv_node_editor_options o{};
    o.height = kiv_size_spec{KIV_SIZE_GROW, 1};
    o.min_zoom = 0.1f;
    o.minimap = 1;
    kiv_node_pin_options typed{};
    typed.type = 1;
    if (kiv_node_editor_begin(ctx, "bench", &g->view, &o)) {
        for (int32_t i = 0; i < kNodes; i++) {
            uint32_t base = (uint32_t)i * 4;
            kiv_node_begin(ctx, (uint32_t)i + 1, &g->x[(size_t)i], &g->y[(size_t)i], "Node", nullptr);
            kiv_node_input(ctx, base, "in", &typed);
            kiv_node_input(ctx, base + 1, "in", nullptr);
            kiv_node_output(ctx, base + 2, "out", &typed);
            kiv_node_output(ctx, base + 3, "out", nullptr);
            kiv_node_end(ctx);
        }
        for (int32_t i = 0; i < kNodes; i++) {
            uint32_t next = (uint32_t)((i + 1) % kNodes) * 4, base = (uint32_t)i * 4;
            kiv_node_link(ctx, base * 2 + 1, base + 2, next);
            kiv_node_link(ctx, base * 2 + 2, base + 3, next + 1);
        }
        kiv_node_editor_end(ctx);
    }
    kiv_ctx_end_frame(ctx);
}

kiv_ctx* make_ctx() {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 1920, 1080, 1.0f);
    return ctx;
}

void warm(kiv_ctx* ctx, Graph* g) {
    for (int i = 0; i < 4; i++) editor_frame(ctx, g);
}

void finish(benchmark::State& state) {
    state.counters["nodes"] = kNodes;
    state.counters["links"] = 2 * kNodes;
}

void BM_NodeEditorIdle(benchmark::State& state) {
    kiv_ctx* ctx = make_ctx();
    Graph g = make_graph();
    warm(ctx, &g);
    for (auto _ : state) editor_frame(ctx, &g);
    finish(state);
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_NodeEditorIdle)->Unit(benchmark::kMillisecond);

void BM_NodeEditorDrag100Selected(benchmark::State& state) {
    kiv_ctx* ctx = make_ctx();
    Graph g = make_graph();
    warm(ctx, &g);
    // A marquee over the first four rows selects 100 nodes.
    kiv_input_mouse_move(ctx, 1900, 10);
    editor_frame(ctx, &g);
    kiv_input_mouse_button(ctx, 0, 1);
    editor_frame(ctx, &g);
    float rows_y = 20 + 3.6f * kStepY * g.view.zoom;
    kiv_input_mouse_move(ctx, 1, rows_y);
    editor_frame(ctx, &g);
    kiv_input_mouse_button(ctx, 0, 0);
    editor_frame(ctx, &g);
    // Press on the first node's header and drag back and forth.
    float px = 20 + 40 * g.view.zoom, py = 20 + 10 * g.view.zoom;
    kiv_input_mouse_move(ctx, px, py);
    editor_frame(ctx, &g);
    kiv_input_mouse_button(ctx, 0, 1);
    editor_frame(ctx, &g);
    float step = 6;
    for (auto _ : state) {
        step = -step;
        px += step;
        kiv_input_mouse_move(ctx, px, py);
        editor_frame(ctx, &g);
    }
    // What was measured: the selection's size and the mode (3: dragging nodes).
    const kiv_node_editor_state* st = (const kiv_node_editor_state*)kiv_state_find(
        ctx, kiv_id_hash(ctx, "bench"), sizeof(kiv_node_editor_state), 0);
    state.counters["selected"] = st ? st->selection.count : 0;
    state.counters["mode"] = st ? st->mode : -1;
    kiv_input_mouse_button(ctx, 0, 0);
    editor_frame(ctx, &g);
    finish(state);
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_NodeEditorDrag100Selected)->Unit(benchmark::kMillisecond);

// A press on the empty canvas tests every link of the last frame before it starts a
// marquee; each iteration is the press frame and the release frame.
void BM_NodeEditorPressHitTestsLinks(benchmark::State& state) {
    kiv_ctx* ctx = make_ctx();
    Graph g = make_graph();
    warm(ctx, &g);
    kiv_input_mouse_move(ctx, 20 + 200 * g.view.zoom, 20 + 130 * g.view.zoom);
    editor_frame(ctx, &g);
    for (auto _ : state) {
        kiv_input_mouse_button(ctx, 0, 1);
        editor_frame(ctx, &g);
        kiv_input_mouse_button(ctx, 0, 0);
        editor_frame(ctx, &g);
    }
    finish(state);
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_NodeEditorPressHitTestsLinks)->Unit(benchmark::kMillisecond);

struct Wires {
    const Graph* g;
};

void draw_wires(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const Graph* g = ((const Wires*)data)->g;
    float z = g->view.zoom, ox = item->x + g->view.pan_x, oy = item->y + g->view.pan_y;
    kiv_vec2 points[41];
    for (int32_t i = 0; i < kNodes; i++) {
        int32_t next = (i + 1) % kNodes;
        for (int32_t k = 0; k < 2; k++) {
            kiv_vec2 a = {ox + (g->x[(size_t)i] + 184) * z, oy + (g->y[(size_t)i] + 105 + 26 * k) * z};
            kiv_vec2 b = {ox + g->x[(size_t)next] * z, oy + (g->y[(size_t)next] + 53 + 26 * k) * z};
            for (int32_t p = 0; p < 41; p++) {
                float t = (float)p / 40.0f;
                points[p] = kiv_vec2{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            }
            kiv_draw_polyline(ctx, points, 41, 1.1f, KIV_COLOR_TOKEN(KIV_PAL_SERIES_1), 0);
        }
    }
}

// The floor: the same 500 cards as plain items with a title each and 1,000 wires of
// 41 points, without the editor's bookkeeping.
void BM_PlainBoxesFloor(benchmark::State& state) {
    kiv_ctx* ctx = make_ctx();
    Graph g = make_graph();
    Wires wires{&g};
    auto frame = [&] {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        float z = g.view.zoom;
        int32_t canvas = kiv_item_push_sized(ctx, 77, {KIV_SIZE_GROW, 1}, {KIV_SIZE_GROW, 1});
        kiv_item_attach_draw(ctx, canvas, draw_wires, &wires, false);
        kiv_item_parent_push(ctx, canvas);
        for (int32_t i = 0; i < kNodes; i++) {
            int32_t box = kiv_item_push_overlay(ctx, 1000 + (uint32_t)i, 20 + g.x[(size_t)i] * z,
                                                20 + g.y[(size_t)i] * z, 184 * z, 164 * z);
            kiv_item* it = kiv_item_at(ctx, box);
            it->bg_color = KIV_COLOR_TOKEN(KIV_PAL_SURFACE);
            it->border_color = KIV_COLOR_TOKEN(KIV_PAL_BORDER);
            it->border_width = 1;
            kiv_item_parent_push(ctx, box);
            kiv_item_text(ctx, "Node", KIV_FONT_MEDIUM, 14 * z, 0, 0);
            kiv_item_parent_pop(ctx);
        }
        kiv_item_parent_pop(ctx);
        kiv_ctx_end_frame(ctx);
    };
    for (int i = 0; i < 4; i++) frame();
    for (auto _ : state) frame();
    finish(state);
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_PlainBoxesFloor)->Unit(benchmark::kMillisecond);

} // namespace
