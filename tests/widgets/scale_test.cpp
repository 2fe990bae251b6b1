// Data widgets at scale: the same view built over a huge input and over the few items
// it shows, in two contexts. What a frame of the huge one holds beyond the small one
// must not grow with what is out of view: layout items and vertices stay within a
// small factor, and the heap the context keeps per unseen item (read through the
// allocator hooks) stays under the widget's bound.
#include "support/ui.h"
#include "widgets/canvas/kiv_canvas.h"
#include "widgets/shell/kiv_shell.h"

#include <functional>
#include <memory>
#include <vector>

using kivtest::Ui;

namespace {

constexpr float kDisplayW = 1280, kDisplayH = 800;

// A scene builds one frame's calls; it keeps what the host keeps between frames.
using Scene = std::function<void(kiv_ctx*)>;

// A wall of side x side notes 200 x 100 apart, each joined to its right and lower
// neighbour (solid, dashed and dotted in turn); only the `block` x `block` notes around
// the view are declared when `block` > 0, every note otherwise.
Scene board_wall(int32_t side, int32_t block) {
    struct Wall {
        std::vector<kiv_board_rect> rects;
        kiv_canvas_view view{};
    };
    auto w = std::make_shared<Wall>();
    for (int32_t r = 0; r < side; r++)
        for (int32_t c = 0; c < side; c++) w->rects.push_back(kiv_board_rect{c * 200.0f, r * 100.0f, 0, 0});
    const int32_t first = block > 0 ? side / 2 - block / 2 : 0;
    const int32_t last = block > 0 ? first + block : side;
    // The view shows the middle of the wall at zoom 1.
    w->view.zoom = 1.0f;
    w->view.pan_x = -(side / 2 - 3) * 200.0f;
    w->view.pan_y = -(side / 2 - 3) * 100.0f;
    return [w, side, first, last](kiv_ctx* ctx) {
        kiv_board_options o{};
        o.height = kiv_size_spec{KIV_SIZE_GROW, 1};
        if (!kiv_board_begin(ctx, "wall", &w->view, &o)) return;
        for (int32_t r = first; r < last; r++)
            for (int32_t c = first; c < last; c++) {
                const int32_t i = r * side + c;
                if (!kiv_board_item_begin(ctx, (uint32_t)i + 1, &w->rects[(size_t)i], nullptr)) continue;
                kiv_label(ctx, "Note");
                kiv_board_item_end(ctx);
            }
        for (int32_t r = first; r < last; r++)
            for (int32_t c = first; c < last; c++) {
                const uint32_t i = (uint32_t)(r * side + c);
                kiv_board_link_options l{};
                l.dash = (int32_t)(i % 3);
                if (c + 1 < last) kiv_board_link(ctx, 2 * i + 1, i + 1, i + 2, &l);
                if (r + 1 < last) kiv_board_link(ctx, 2 * i + 2, i + 1, i + 1 + (uint32_t)side, &l);
            }
        kiv_board_end(ctx);
    };
}

// Four columns of `cards` cards, each a label.
Scene kanban_columns(int32_t cards) {
    return [cards](kiv_ctx* ctx) {
        kiv_kanban_begin(ctx, "huge-board");
        for (int32_t c = 0; c < 4; c++) {
            kiv_kanban_column_begin(ctx, "Column", cards, nullptr);
            for (int32_t i = 0; i < cards; i++) {
                kiv_kanban_card_begin(ctx, (uint32_t)(c * 100000 + i));
                kiv_label(ctx, "Task");
                kiv_kanban_card_end(ctx);
            }
            kiv_kanban_column_end(ctx);
        }
        kiv_kanban_end(ctx, nullptr);
    };
}

struct Measure {
    size_t items = 0;
    int32_t vertices = 0;
    int64_t bytes = 0;
};

Measure settle(Ui* ui, const Scene& scene) {
    kiv_ctx_set_display(ui->ctx(), kDisplayW, kDisplayH, 1.0f);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 4; i++) dd = ui->frame([&] { scene(ui->ctx()); });
    return Measure{kivtest::items(ui->ctx()).size(), dd->vertex_count, ui->h.alloc.bytes};
}

TEST(Scale, AnUnseenItemCostsAFixedSmallAmount) {
    struct Case {
        const char* name;
        std::function<Scene()> small, huge;
        double unseen;         // items the huge scene holds beyond the small one
        double bytes_per_item; // the most the context may keep for each
    };
    const Case cases[] = {
        {"board of 200 x 200 notes", [] { return board_wall(200, 12); }, [] { return board_wall(200, 0); },
         200.0 * 200.0 - 144.0, 128},
        {"kanban of 4 x 5000 cards", [] { return kanban_columns(15); }, [] { return kanban_columns(5000); },
         4.0 * (5000 - 15), 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ui small_ui, huge_ui;
        const Measure small = settle(&small_ui, c.small());
        const Measure huge = settle(&huge_ui, c.huge());
        EXPECT_LE((double)huge.items, 1.5 * (double)small.items + 8);
        EXPECT_LE((double)huge.vertices, 1.5 * (double)small.vertices + 64);
        EXPECT_LE((double)(huge.bytes - small.bytes) / c.unseen, c.bytes_per_item);
    }
}

} // namespace
