// Data widgets at scale: the same view built over a huge input and over the few items
// it shows, in two contexts. What a frame of the huge one holds beyond the small one
// must not grow with what is out of view: layout items and vertices stay within a
// small factor, and the heap the context keeps per unseen item (read through the
// allocator hooks) stays under the widget's bound.
#include "support/ui.h"
#include "widgets/canvas/kiv_canvas.h"
#include "widgets/creative/kiv_creative.h"
#include "widgets/data/kiv_data.h"
#include "widgets/shell/kiv_shell.h"

#include <functional>
#include <memory>
#include <vector>

using kivtest::Ui;

namespace {

constexpr float kDisplayW = 1280, kDisplayH = 800;

// A scene builds one frame's calls; it keeps what the host keeps between frames.
using Scene = std::function<void(kiv_ctx*)>;
// What a user does once the scene stands (the clicks and keys), one frame of the scene
// each; may be empty.
using Act = std::function<void(Ui*, const Scene&)>;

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

// A rows x cols heatmap of 6 px cells, values given and their range.
Scene heatmap_grid(int32_t rows, int32_t cols) {
    auto values = std::make_shared<std::vector<float>>((size_t)rows * (size_t)cols);
    for (size_t i = 0; i < values->size(); i++) (*values)[i] = (float)(i % 97) / 96.0f;
    return [values, rows, cols](kiv_ctx* ctx) {
        kiv_heatmap_options o{};
        o.cell = 6.0f;
        o.min = 0.0f;
        o.max = 1.0f;
        kiv_heatmap(ctx, "heat", values->data(), rows, cols, &o);
    };
}

// A scatter chart of n points in a cloud round a rising line, the pointer resting on
// its plot so the frame also finds the nearest point.
Scene scatter_cloud(int32_t n) {
    auto points = std::make_shared<std::vector<kiv_scatter_point>>((size_t)n);
    uint32_t seed = 12345u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (float)(seed >> 8) / 16777216.0f;
    };
    for (kiv_scatter_point& p : *points) {
        const float x = next() * 100.0f;
        p = {x, 0.6f * x + 30.0f * (next() - 0.5f)};
    }
    return [points](kiv_ctx* ctx) {
        kiv_input_mouse_move(ctx, 640.0f, 200.0f);
        const kiv_scatter_series series = {"cloud", points->data(), nullptr, (int32_t)points->size(), 0};
        kiv_scatter_chart_options o{};
        o.height = 400.0f;
        kiv_scatter_chart(ctx, "scatter", &series, 1, &o);
    };
}

// A timeline editor of 20 tracks with `keys` keys in all spread over the ten minutes
// in view, every track with selection flags.
Scene timeline_tracks(int32_t keys) {
    struct Tracks {
        std::vector<std::vector<kiv_curve_key>> keys;
        std::vector<std::vector<uint8_t>> flags;
        std::vector<kiv_timeline_track> tracks;
        kiv_timeline_view view{0.0f, 600.0f, 0.0f};
        float time = 0.0f;
    };
    constexpr int32_t kTracks = 20;
    auto t = std::make_shared<Tracks>();
    t->keys.resize(kTracks);
    t->flags.resize(kTracks);
    t->tracks.resize(kTracks);
    const int32_t per = keys / kTracks;
    for (int32_t k = 0; k < kTracks; k++) {
        for (int32_t i = 0; i < per; i++)
            t->keys[(size_t)k].push_back(kiv_curve_key{600.0f * (float)i / (float)per, 0, 0, 0, 0, 0, KIV_CURVE_SMOOTH});
        t->flags[(size_t)k].assign((size_t)per, 0);
        kiv_timeline_track& track = t->tracks[(size_t)k];
        track.name = "Channel";
        track.keys = t->keys[(size_t)k].data();
        track.key_count = track.key_capacity = per;
        track.selected = t->flags[(size_t)k].data();
    }
    return [t](kiv_ctx* ctx) {
        kiv_timeline_editor_options o{};
        o.end = 600.0f;
        o.fps = 30.0f;
        o.view = &t->view;
        kiv_timeline_editor(ctx, "timeline", t->tracks.data(), (int32_t)t->tracks.size(), &t->time, &o);
    };
}

// A click on the timeline's ruler gives it the focus; then Ctrl+A, after which every
// key mark the editor draws shows selected.
void select_all_keys(Ui* ui, const Scene& scene) {
    const kiv_rect r = kiv_state_rect(ui->ctx(), kiv_id_hash(ui->ctx(), "timeline"));
    ui->click_point(r.x + r.w * 0.6f, r.y + 10.0f, [&] { scene(ui->ctx()); });
    ui->key(KIV_KEY_A, KIV_MOD_CTRL);
    ui->frame([&] { scene(ui->ctx()); });
    const kiv_timeline_draw_data* d = nullptr;
    for (const kiv_item* it : kivtest::items(ui->ctx()))
        if (it->draw == kiv_timeline_draw) d = (const kiv_timeline_draw_data*)it->draw_data;
    ASSERT_NE(d, nullptr);
    ASSERT_GT(d->key_count, 0);
    for (int32_t i = 0; i < d->key_count; i++) ASSERT_TRUE(d->keys[i].flags & KIV_TIMELINE_MARK_SELECTED) << i;
}

struct Measure {
    size_t items = 0;
    int32_t vertices = 0;
    int64_t bytes = 0;
};

Measure settle(Ui* ui, const Scene& scene, const Act& act) {
    kiv_ctx_set_display(ui->ctx(), kDisplayW, kDisplayH, 1.0f);
    const kiv_draw_data* dd = nullptr;
    for (int i = 0; i < 4; i++) dd = ui->frame([&] { scene(ui->ctx()); });
    if (act) {
        act(ui, scene);
        for (int i = 0; i < 2; i++) dd = ui->frame([&] { scene(ui->ctx()); });
    }
    return Measure{kivtest::items(ui->ctx()).size(), dd->vertex_count, ui->h.alloc.bytes};
}

TEST(Scale, AnUnseenItemCostsAFixedSmallAmount) {
    struct Case {
        const char* name;
        std::function<Scene()> small, huge;
        double unseen;         // items the huge scene holds beyond the small one
        double bytes_per_item; // the most the context may keep for each
        Act act = nullptr;     // done in both scenes once they stand
    };
    const Case cases[] = {
        {"board of 200 x 200 notes", [] { return board_wall(200, 12); }, [] { return board_wall(200, 0); },
         200.0 * 200.0 - 144.0, 128},
        {"kanban of 4 x 5000 cards", [] { return kanban_columns(15); }, [] { return kanban_columns(5000); },
         4.0 * (5000 - 15), 64},
        {"heatmap of 1000 x 1000 cells", [] { return heatmap_grid(100, 160); }, [] { return heatmap_grid(1000, 1000); },
         1e6 - 16000.0, 1},
        {"scatter of 1,000,000 points", [] { return scatter_cloud(20000); }, [] { return scatter_cloud(1000000); },
         980000, 16},
        // Ctrl+A on 20,000 keys, about one a pixel of each row, and on 100,000.
        {"timeline of 100,000 keys, Ctrl+A", [] { return timeline_tracks(20000); },
         [] { return timeline_tracks(100000); }, 80000, 1, select_all_keys},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ui small_ui, huge_ui;
        const Measure small = settle(&small_ui, c.small(), c.act);
        const Measure huge = settle(&huge_ui, c.huge(), c.act);
        EXPECT_LE((double)huge.items, 1.5 * (double)small.items + 8);
        EXPECT_LE((double)huge.vertices, 1.5 * (double)small.vertices + 64);
        EXPECT_LE((double)(huge.bytes - small.bytes) / c.unseen, c.bytes_per_item);
    }
}

} // namespace
