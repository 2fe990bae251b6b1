// Whole frames of the board with 1,000 notes and 2,000 connectors (widget calls, end,
// layout, render walk): everything in view, then zoomed in so that about one note in
// ten is on screen (the others are culled but still declared, selectable and
// connected), and a press on the empty canvas that hit-tests every connector. The
// floor is a frame drawing the same cards with a title each and the same number of
// straight strokes with plain items, without the board. Per-note figures divide a
// frame by the notes declared.
#include "kiv.h"
#include "widgets/canvas/internal.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int32_t kNotes = 1000;
constexpr int32_t kColumns = 40;
constexpr float kStepX = 200, kStepY = 100;

struct Wall {
    std::vector<kiv_board_rect> rects;
    kiv_canvas_view view{20, 20, 0.2f};
};

Wall make_wall(float zoom) {
    Wall w;
    for (int32_t i = 0; i < kNotes; i++)
        w.rects.push_back(kiv_board_rect{(float)(i % kColumns) * kStepX, (float)(i / kColumns) * kStepY, 0, 0});
    w.view.zoom = zoom;
    return w;
}

// Note i joins note i + 1 and the note below it (wrapping), so every note has two
// connectors leaving it.
void board_frame(kiv_ctx* ctx, Wall* w) {
    kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
    kiv_board_options o{};
    o.height = kiv_size_spec{KIV_SIZE_GROW, 1};
    o.minimap = 1;
    kiv_board_link_options dashed{};
    dashed.dash = KIV_BOARD_DASHED;
    dashed.end_cap = KIV_BOARD_CAP_ARROW;
    if (kiv_board_begin(ctx, "bench", &w->view, &o)) {
        for (int32_t i = 0; i < kNotes; i++) {
            if (!kiv_board_item_begin(ctx, (uint32_t)i + 1, &w->rects[(size_t)i], nullptr)) continue;
            kiv_item_text(ctx, "Note", KIV_FONT_MEDIUM, 14, 0, 0);
            kiv_board_item_end(ctx);
        }
        for (int32_t i = 0; i < kNotes; i++) {
            uint32_t from = (uint32_t)i + 1;
            kiv_board_link(ctx, 2 * from, from, (uint32_t)((i + 1) % kNotes) + 1, nullptr);
            kiv_board_link(ctx, 2 * from + 1, from, (uint32_t)((i + kColumns) % kNotes) + 1, &dashed);
        }
        kiv_board_end(ctx);
    }
    kiv_ctx_end_frame(ctx);
}

kiv_ctx* make_ctx() {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 1920, 1080, 1.0f);
    return ctx;
}

void per_note(benchmark::State& state) {
    state.counters["notes"] = kNotes;
    state.counters["connectors"] = 2 * kNotes;
    state.counters["per_note"] =
        benchmark::Counter((double)kNotes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void run_board(benchmark::State& state, float zoom) {
    kiv_ctx* ctx = make_ctx();
    Wall w = make_wall(zoom);
    for (int i = 0; i < 4; i++) board_frame(ctx, &w);
    for (auto _ : state) board_frame(ctx, &w);
    per_note(state);
    kiv_ctx_destroy(ctx);
}

void BM_BoardAllInView(benchmark::State& state) { run_board(state, 0.2f); }
BENCHMARK(BM_BoardAllInView)->Unit(benchmark::kMillisecond);

// At zoom 1 the 1,900 x 1,060 px canvas shows 10 columns of 11 rows: 110 notes.
void BM_BoardMostCulled(benchmark::State& state) { run_board(state, 1.0f); }
BENCHMARK(BM_BoardMostCulled)->Unit(benchmark::kMillisecond);

// A press on the empty canvas tests all 2,000 connectors of the last frame; each
// iteration is the press frame and the release frame.
void BM_BoardPressHitTestsConnectors(benchmark::State& state) {
    kiv_ctx* ctx = make_ctx();
    Wall w = make_wall(0.2f);
    for (int i = 0; i < 4; i++) board_frame(ctx, &w);
    kiv_input_mouse_move(ctx, 20 + 20 + 180 * 0.2f, 20 + 20 + 75 * 0.2f);
    board_frame(ctx, &w);
    for (auto _ : state) {
        kiv_input_mouse_button(ctx, 0, 1);
        board_frame(ctx, &w);
        kiv_input_mouse_button(ctx, 0, 0);
        board_frame(ctx, &w);
    }
    per_note(state);
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_BoardPressHitTestsConnectors)->Unit(benchmark::kMillisecond);

struct Strokes {
    const Wall* w;
};

void draw_strokes(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const Wall* w = ((const Strokes*)data)->w;
    float z = w->view.zoom, ox = item->x + w->view.pan_x, oy = item->y + w->view.pan_y;
    for (int32_t i = 0; i < kNotes; i++) {
        for (int32_t next : {(i + 1) % kNotes, (i + kColumns) % kNotes}) {
            const kiv_board_rect& a = w->rects[(size_t)i];
            const kiv_board_rect& b = w->rects[(size_t)next];
            kiv_vec2 line[2] = {{ox + (a.x + 160) * z, oy + (a.y + 22) * z}, {ox + b.x * z, oy + (b.y + 22) * z}};
            kiv_draw_polyline(ctx, line, 2, 1.5f, KIV_COLOR_TOKEN(KIV_PAL_BORDER_STRONG), 0);
        }
    }
}

// The floor: the same 1,000 cards as plain items with a title each and 2,000 straight
// strokes, in view at zoom 0.2.
void BM_PlainCardsFloor(benchmark::State& state) {
    kiv_ctx* ctx = make_ctx();
    Wall w = make_wall(0.2f);
    Strokes strokes{&w};
    auto frame = [&] {
        kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
        float z = w.view.zoom;
        int32_t canvas = kiv_item_push_sized(ctx, 77, {KIV_SIZE_GROW, 1}, {KIV_SIZE_GROW, 1});
        kiv_item_attach_draw(ctx, canvas, draw_strokes, &strokes, false);
        kiv_item_parent_push(ctx, canvas);
        for (int32_t i = 0; i < kNotes; i++) {
            const kiv_board_rect& r = w.rects[(size_t)i];
            int32_t box = kiv_item_push_overlay(ctx, 1000 + (uint32_t)i, 20 + r.x * z, 20 + r.y * z, 160 * z, 44 * z);
            kiv_item* it = kiv_item_at(ctx, box);
            it->bg_color = KIV_COLOR_TOKEN(KIV_PAL_SURFACE);
            it->border_color = KIV_COLOR_TOKEN(KIV_PAL_BORDER);
            it->border_width = 1;
            kiv_item_parent_push(ctx, box);
            kiv_item_text(ctx, "Note", KIV_FONT_MEDIUM, 14 * z, 0, 0);
            kiv_item_parent_pop(ctx);
        }
        kiv_item_parent_pop(ctx);
        kiv_ctx_end_frame(ctx);
    };
    for (int i = 0; i < 4; i++) frame();
    for (auto _ : state) frame();
    per_note(state);
    kiv_ctx_destroy(ctx);
}
BENCHMARK(BM_PlainCardsFloor)->Unit(benchmark::kMillisecond);

} // namespace
