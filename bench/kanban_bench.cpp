// Kanban board frame cost per card, at rest and while a card is dragged, against its
// peer: the same columns and cards built as plain bordered boxes with the same labels,
// inside the same sideways scroll area. Each frame builds, lays out and draws the whole
// board of 20 columns of 500 cards; while dragging, the pointer moves a pixel a frame,
// so the target column's gap is found again and its cards' shifts keep moving.
#include "kiv.h"
#include "widgets/kit.h"
#include "scale_ratio.h"
#include "widgets/shell/kiv_shell.h"

#include <stdio.h>

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t kColumns = 20;
constexpr int32_t kCardsPerColumn = 500;

struct KanbanNames {
    char text[kCardsPerColumn][24];
    KanbanNames() {
        for (int32_t i = 0; i < kCardsPerColumn; i++) snprintf(text[i], sizeof text[i], "Task number %d", (int)i);
    }
};

const KanbanNames& kanban_names() {
    static const KanbanNames names;
    return names;
}

void build_board(kiv_ctx* ctx, int32_t cards) {
    kiv_kanban_begin(ctx, "bench-board");
    for (int32_t c = 0; c < kColumns; c++) {
        kiv_kanban_column_begin(ctx, "Column", cards, nullptr);
        for (int32_t i = 0; i < cards; i++) {
            kiv_kanban_card_begin(ctx, (uint32_t)(c * kCardsPerColumn + i));
            kiv_label(ctx, kanban_names().text[i]);
            kiv_kanban_card_end(ctx);
        }
        kiv_kanban_column_end(ctx);
    }
    kiv_kanban_end(ctx, nullptr);
}

void build_plain(kiv_ctx* ctx, int32_t cards) {
    kiv_scroll_options area{};
    area.id = "bench-plain";
    area.horizontal = 1;
    area.width = kiv_size_spec{KIV_SIZE_GROW, 1};
    kiv_scroll_begin(ctx, &area);
    kiv_box_options row{};
    row.dir = KIV_ROW;
    row.gap = 14;
    kiv_row_begin(ctx, &row);
    kiv_box_options column{};
    column.width = kiv_size_spec{KIV_SIZE_FIXED, 280};
    column.pad_x = 8;
    column.pad_y = 10;
    column.gap = 8;
    column.radius = 8;
    column.bg = KIV_COLOR_TOKEN(KIV_PAL_SURFACE_MUTED);
    kiv_box_options card{};
    card.width = kiv_size_spec{KIV_SIZE_GROW, 1};
    card.pad = 12;
    card.border = 1;
    card.radius = 6;
    card.elevation = 1;
    card.bg = KIV_COLOR_TOKEN(KIV_PAL_SURFACE);
    card.border_color = KIV_COLOR_TOKEN(KIV_PAL_BORDER);
    for (int32_t c = 0; c < kColumns; c++) {
        kiv_column_begin(ctx, &column);
        kiv_label(ctx, "Column");
        for (int32_t i = 0; i < cards; i++) {
            kiv_column_begin(ctx, &card);
            kiv_label(ctx, kanban_names().text[i]);
            kiv_container_end(ctx);
        }
        kiv_container_end(ctx);
    }
    kiv_container_end(ctx);
    kiv_scroll_end(ctx);
}

enum class Board { Kanban, Dragging, Plain };

void board_frame(kiv_ctx* ctx, int32_t cards, Board kind) {
    kiv_ctx_begin_frame(ctx, 0.016f);
    if (kind == Board::Plain)
        build_plain(ctx, cards);
    else
        build_board(ctx, cards);
    kiv_ctx_end_frame(ctx);
}

void run_board(benchmark::State& state, Board kind) {
    const int32_t cards = (int32_t)state.range(0);
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_set_display(ctx, 1280, 800, 1.0f);
    for (int i = 0; i < 3; i++) board_frame(ctx, cards, kind);
    float y = 120.0f;
    if (kind == Board::Dragging) {
        // Press the first column's first card and carry it over the second column.
        kiv_input_mouse_move(ctx, 100, 80);
        board_frame(ctx, cards, kind);
        kiv_input_mouse_button(ctx, 0, 1);
        board_frame(ctx, cards, kind);
        kiv_input_mouse_move(ctx, 400, y);
        for (int i = 0; i < 3; i++) board_frame(ctx, cards, kind);
        if (kiv_kit_active(ctx) != kiv_id_hash(ctx, "bench-board")) state.SkipWithError("the card was not lifted");
    }
    float step = 1.0f;
    for (auto _ : state) {
        y += step;
        step = -step;
        kiv_input_mouse_move(ctx, 400, y);
        board_frame(ctx, cards, kind);
        benchmark::DoNotOptimize(kiv_draw_data_get(ctx)->vertex_count);
    }
    state.counters["per_card"] = benchmark::Counter((double)kColumns * (double)cards * (double)state.iterations(),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    kiv_ctx_destroy(ctx);
}

void BM_KanbanBoard(benchmark::State& state) { run_board(state, Board::Kanban); }
void BM_KanbanDragging(benchmark::State& state) { run_board(state, Board::Dragging); }
void BM_PlainColumns(benchmark::State& state) { run_board(state, Board::Plain); }
BENCHMARK(BM_KanbanBoard)->Arg(50)->Arg(kCardsPerColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KanbanDragging)->Arg(50)->Arg(kCardsPerColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainColumns)->Arg(50)->Arg(kCardsPerColumn)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// Four columns of 25,000 cards against four columns of the 15 cards a 1280 x 800
// display shows of each, in one run: a card out of view (declared by the host, its
// label built, but not kept) against a card in view, and the heap the context holds per
// card out of view.
constexpr int32_t kHugeColumns = 4, kHugeCards = 25000, kShownCards = 15;

void BM_KanbanHugeAgainstSmall(benchmark::State& state) {
    HeapCount small_heap, huge_heap;
    kiv_ctx* small_ctx = small_heap.context(1280, 800);
    kiv_ctx* huge_ctx = huge_heap.context(1280, 800);
    char names[kShownCards][24];
    for (int32_t i = 0; i < kShownCards; i++) snprintf(names[i], sizeof names[i], "Task number %d", (int)i);
    auto frame = [&](kiv_ctx* ctx, int32_t cards) {
        kiv_ctx_begin_frame(ctx, 0.016f);
        kiv_kanban_begin(ctx, "huge-board");
        for (int32_t c = 0; c < kHugeColumns; c++) {
            kiv_kanban_column_begin(ctx, "Column", cards, nullptr);
            for (int32_t i = 0; i < cards; i++) {
                kiv_kanban_card_begin(ctx, (uint32_t)(c * kHugeCards + i));
                kiv_label(ctx, names[i % kShownCards]);
                kiv_kanban_card_end(ctx);
            }
            kiv_kanban_column_end(ctx);
        }
        kiv_kanban_end(ctx, nullptr);
        kiv_ctx_end_frame(ctx);
    };
    const int64_t small_start = small_heap.bytes, huge_start = huge_heap.bytes;
    for (int i = 0; i < 3; i++) {
        frame(small_ctx, kShownCards);
        frame(huge_ctx, kHugeCards);
    }
    ScalePairs pairs;
    for (auto _ : state) pairs.run(3, [&] { frame(small_ctx, kShownCards); }, [&] { frame(huge_ctx, kHugeCards); });
    const double shown = kHugeColumns * kShownCards, unseen = kHugeColumns * (double)(kHugeCards - kShownCards);
    report_unseen(state, pairs, "unseen", "card", shown, unseen,
                  (huge_heap.bytes - huge_start) - (small_heap.bytes - small_start), 64);
    kiv_ctx_destroy(small_ctx);
    kiv_ctx_destroy(huge_ctx);
}
BENCHMARK(BM_KanbanHugeAgainstSmall)->Iterations(9)->Unit(benchmark::kMillisecond);

} // namespace
