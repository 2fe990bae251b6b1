// The board at scale. A wall of 100,000 notes, each joined to its right and lower
// neighbours by a solid, a dashed or a dotted connector, shown at zoom 1 so about 40
// notes are in view, against a board that declares only the 10 x 10 notes around the
// view with their connectors. The host declares every note each frame, so the figure
// is what a note off screen costs against one in view; the heap the context holds per
// note is printed beside it. Then F on a focused board of 5,000 such notes: the fit
// frame, which brings every note and connector into view at once, against the frame
// after it.
#include "kiv.h"
#include "scale_ratio.h"
#include "widgets/canvas/kiv_canvas.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr float kStepX = 200, kStepY = 100; // canvas units between notes

struct Wall {
    int32_t columns = 0;
    int32_t first_column = 0, first_row = 0; // of the declared block
    int32_t block_columns = 0, block_rows = 0;
    std::vector<kiv_board_rect> rects;
    kiv_canvas_view view{};
};

// `columns` x `rows` notes; only the block of block_columns x block_rows from
// (first_column, first_row) is declared. The view puts that block's first note near
// the canvas's top-left corner.
Wall make_wall(int32_t columns, int32_t rows, int32_t first_column, int32_t first_row, int32_t block_columns,
               int32_t block_rows) {
    Wall w;
    w.columns = columns;
    w.first_column = first_column;
    w.first_row = first_row;
    w.block_columns = block_columns;
    w.block_rows = block_rows;
    for (int32_t r = 0; r < rows; r++)
        for (int32_t c = 0; c < columns; c++)
            w.rects.push_back(kiv_board_rect{(float)c * kStepX, (float)r * kStepY, 0, 0});
    w.view.zoom = 1.0f;
    w.view.pan_x = -(float)(first_column + 2) * kStepX;
    w.view.pan_y = -(float)(first_row + 2) * kStepY;
    return w;
}

kiv_board_link_options link_style(int32_t i) {
    kiv_board_link_options o{};
    o.dash = i % 3; // solid, dashed, dotted
    o.end_cap = i % 2 ? KIV_BOARD_CAP_ARROW : KIV_BOARD_CAP_NONE;
    return o;
}

void wall_frame(kiv_ctx* ctx, Wall* w) {
    kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
    kiv_board_options o{};
    o.height = kiv_size_spec{KIV_SIZE_GROW, 1};
    if (kiv_board_begin(ctx, "wall", &w->view, &o)) {
        const int32_t rows = (int32_t)w->rects.size() / w->columns;
        for (int32_t r = w->first_row; r < w->first_row + w->block_rows && r < rows; r++)
            for (int32_t c = w->first_column; c < w->first_column + w->block_columns && c < w->columns; c++) {
                const int32_t i = r * w->columns + c;
                if (!kiv_board_item_begin(ctx, (uint32_t)i + 1, &w->rects[(size_t)i], nullptr)) continue;
                kiv_item_text(ctx, "Note", KIV_FONT_MEDIUM, 14, 0, 0);
                kiv_board_item_end(ctx);
            }
        for (int32_t r = w->first_row; r < w->first_row + w->block_rows && r < rows; r++)
            for (int32_t c = w->first_column; c < w->first_column + w->block_columns && c < w->columns; c++) {
                const uint32_t i = (uint32_t)(r * w->columns + c);
                const kiv_board_link_options right = link_style((int32_t)i), down = link_style((int32_t)i + 1);
                if (c + 1 < w->columns) kiv_board_link(ctx, 2 * i + 1, i + 1, i + 2, &right);
                if (r + 1 < rows) kiv_board_link(ctx, 2 * i + 2, i + 1, i + 1 + (uint32_t)w->columns, &down);
            }
        kiv_board_end(ctx);
    }
    kiv_ctx_end_frame(ctx);
}

// 316 x 316 notes (99,856) against the 10 x 10 around the view.
void BM_BoardHugeAgainstSmall(benchmark::State& state) {
    constexpr int32_t kSide = 316, kBlock = 10;
    HeapCount small_heap, huge_heap;
    kiv_ctx* small_ctx = small_heap.context(1280, 800);
    kiv_ctx* huge_ctx = huge_heap.context(1280, 800);
    Wall small = make_wall(kSide, kSide, 150, 150, kBlock, kBlock);
    Wall huge = make_wall(kSide, kSide, 0, 0, kSide, kSide);
    huge.view = small.view;
    const int64_t small_start = small_heap.bytes, huge_start = huge_heap.bytes;
    for (int i = 0; i < 3; i++) {
        wall_frame(small_ctx, &small);
        wall_frame(huge_ctx, &huge);
    }
    ScalePairs pairs;
    for (auto _ : state) pairs.run(3, [&] { wall_frame(small_ctx, &small); }, [&] { wall_frame(huge_ctx, &huge); });
    const double shown = 7.0 * 9.0; // notes the canvas meets (partly or wholly)
    const double culled = (double)kSide * kSide - kBlock * kBlock;
    report_unseen(state, pairs, "culled", "note", shown, culled,
                  (huge_heap.bytes - huge_start) - (small_heap.bytes - small_start), 128);
    kiv_ctx_destroy(small_ctx);
    kiv_ctx_destroy(huge_ctx);
}
BENCHMARK(BM_BoardHugeAgainstSmall)->Iterations(9)->Unit(benchmark::kMillisecond);

// F on a focused board of 71 x 71 notes (5,041), each with a title and a line of text
// and joined by a dashed or dotted connector to the next note, or (far:1) to a note
// anywhere on the wall, so thousands of long connectors cross the fitted view: the fit
// frame, which brings every note and connector into view at once, against the frame
// after it. In a fresh context (warm:0) the fit frame is the first to need the memory
// of 5,041 cards on screen (about 24 MB: layout items, vertices, state entries), and
// the first touch of fresh pages costs what the machine's page faults cost; with warm:1
// the context has drawn the fitted wall once before, its state long evicted (400 frames
// later), so only the fit's own work is timed.
struct FarWall {
    std::vector<kiv_board_rect> rects;
    std::vector<uint32_t> far; // the note each one is joined to
    kiv_canvas_view view{};
};

void far_frame(kiv_ctx* ctx, FarWall* w) {
    kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
    kiv_board_options o{};
    o.height = kiv_size_spec{KIV_SIZE_GROW, 1};
    o.minimap = 1;
    o.snap = 20;
    if (kiv_board_begin(ctx, "far", &w->view, &o)) {
        for (size_t i = 0; i < w->rects.size(); i++) {
            if (!kiv_board_item_begin(ctx, (uint32_t)i + 1, &w->rects[i], nullptr)) continue;
            kiv_item_text(ctx, "Note", KIV_FONT_MEDIUM, 14, 0, 0);
            kiv_item_text(ctx, "A line of text.", KIV_FONT_REGULAR, 12, 0, 0);
            kiv_board_item_end(ctx);
        }
        for (size_t i = 0; i < w->rects.size(); i++) {
            kiv_board_link_options l{};
            l.dash = i % 2 ? KIV_BOARD_DASHED : KIV_BOARD_DOTTED;
            l.path = (int32_t)(i % 3);
            l.end_cap = KIV_BOARD_CAP_ARROW;
            kiv_board_link(ctx, (uint32_t)i + 1, (uint32_t)i + 1, w->far[i] + 1, &l);
        }
        kiv_board_end(ctx);
    }
    kiv_ctx_end_frame(ctx);
}

void BM_BoardFitFrame(benchmark::State& state) {
    constexpr int32_t kSide = 71;
    const bool far = state.range(0) != 0, warm = state.range(1) != 0;
    FarWall w;
    uint32_t seed = 12345;
    for (int32_t i = 0; i < kSide * kSide; i++) {
        w.rects.push_back(kiv_board_rect{(float)(i % kSide) * kStepX, (float)(i / kSide) * kStepY, 0, 0});
        seed = seed * 1664525u + 1013904223u;
        const uint32_t next = (uint32_t)(i % kSide == kSide - 1 ? i + kSide : i + 1) % (uint32_t)(kSide * kSide);
        w.far.push_back(far ? (seed >> 8) % (uint32_t)(kSide * kSide) : next);
    }
    std::vector<double> fit_ns, next_ns;
    double grown = 0, vertices = 0;
    for (auto _ : state) {
        HeapCount heap;
        kiv_ctx* ctx = heap.context(1280, 800);
        if (warm) {
            w.view = kiv_canvas_view{0, 0, 0.1f};
            for (int i = 0; i < 3; i++) far_frame(ctx, &w);
            for (int i = 0; i < 400; i++) {
                kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
                kiv_ctx_end_frame(ctx);
            }
        }
        w.view = kiv_canvas_view{0, 0, 1};
        for (int i = 0; i < 3; i++) far_frame(ctx, &w);
        // Focus the board with a click on its empty canvas, then F.
        kiv_input_mouse_move(ctx, 640, 400);
        kiv_input_mouse_button(ctx, 0, 1);
        far_frame(ctx, &w);
        kiv_input_mouse_button(ctx, 0, 0);
        far_frame(ctx, &w);
        kiv_input_key(ctx, KIV_KEY_F, 1, 0);
        const int64_t before = heap.bytes;
        const double t0 = bench_thread_ns();
        far_frame(ctx, &w);
        const double t1 = bench_thread_ns();
        kiv_input_key(ctx, KIV_KEY_F, 0, 0);
        far_frame(ctx, &w);
        const double t2 = bench_thread_ns();
        fit_ns.push_back(t1 - t0);
        next_ns.push_back(t2 - t1);
        grown = (double)(heap.bytes - before);
        vertices = kiv_draw_data_get(ctx)->vertex_count;
        if (w.view.zoom >= 1.0f) state.SkipWithError("F did not fit the board");
        kiv_ctx_destroy(ctx);
    }
    std::sort(fit_ns.begin(), fit_ns.end());
    std::sort(next_ns.begin(), next_ns.end());
    const double fit = fit_ns[fit_ns.size() / 2], next = next_ns[next_ns.size() / 2];
    state.counters["fit_ms"] = fit / 1e6;
    state.counters["next_ms"] = next / 1e6;
    state.counters["grown_MB"] = grown / 1e6;
    state.counters["vertices"] = vertices;
    state.counters["ratio"] = fit / next;
    state.counters["target"] = 2.0;
}
BENCHMARK(BM_BoardFitFrame)
    ->ArgNames({"far", "warm"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
