// The canvas services: zoom limits and the view written back, the wheel and the view
// keys through a real canvas region, zoom to fit, the grid's spacing and lattice,
// marquee selection, the minimap's size and mapping, the lists and the derived ids.
#include "support/id_oracle.h"
#include "support/ui.h"
#include "widgets/canvas/internal.h"

#include <gtest/gtest.h>

#include <math.h>
#include <vector>

namespace {

constexpr uint32_t kViewCanvas = 0xCA27A5u;
constexpr uint32_t kRegion = kViewCanvas ^ kiv_salt_node_editor_wheel;
constexpr float kLeft = 20, kTop = 30, kViewWidth = 880, kViewHeight = 480;

void register_region(kiv_ctx* ctx, const kiv_item* item, void*) {
    kiv_canvas_hit_region(ctx, kRegion, kiv_rect{item->x, item->y, item->w, item->h});
}

// A context whose every frame lays out one 880 x 480 canvas item at (20, 30) that
// registers its wheel region when drawn, as the canvases' draw callbacks do.
class CanvasView : public testing::Test {
protected:
    void SetUp() override {
        kiv_ctx_set_display(ui.ctx(), 1000, 600, 1.0f);
        ui.frame();
        for (int i = 0; i < 2; i++) frame([](kiv_canvas_frame*) {});
    }
    // One frame that opens the canvas over `view` with node-editor limits and runs
    // `body` on it before the item is pushed.
    template <typename Body>
    void frame(Body body) {
        ui.frame([&] {
            kiv_ctx* ctx = ui.ctx();
            kiv_canvas_frame f{};
            float lo, hi;
            kiv_canvas_zoom_limits(KIV_CANVAS_NODE_EDITOR, 0, 0, &lo, &hi);
            kiv_canvas_frame_begin(ctx, &f, &view, kViewCanvas, lo, hi);
            body(&f);
            kiv_box_options pad{};
            pad.pad_left = kLeft;
            pad.pad_top = kTop;
            pad.width = {KIV_SIZE_GROW, 1};
            pad.height = {KIV_SIZE_GROW, 1};
            kiv_column_begin(ctx, &pad);
            int32_t index = kiv_item_push_sized(ctx, kViewCanvas, {KIV_SIZE_FIXED, kViewWidth}, {KIV_SIZE_FIXED, kViewHeight});
            kiv_item_attach_draw(ctx, index, register_region, nullptr, false);
            kiv_item_parent_pop(ctx);
        });
    }
    // The canvas point under a screen point.
    kiv_vec2 canvas_point(const kiv_canvas_frame& f, float x, float y) {
        return kiv_vec2{(x - f.origin[0]) / f.zoom, (y - f.origin[1]) / f.zoom};
    }
    kivtest::Ui ui;
    kiv_canvas_view view{};
};

// A frame over `view` for a canvas at `rect` with node-editor limits, as a begin makes
// it once the rectangle is known.
kiv_canvas_frame frame_at(kiv_canvas_view* view, kiv_rect rect) {
    kiv_canvas_frame f{};
    f.view = view;
    f.zoom = view->zoom;
    f.min_zoom = 0.25f;
    f.max_zoom = 2;
    f.rect[0] = rect.x;
    f.rect[1] = rect.y;
    f.rect[2] = rect.w;
    f.rect[3] = rect.h;
    f.rect_known = 1;
    kiv_canvas_set_pan(&f, view->pan_x, view->pan_y);
    return f;
}

// An open frame of a 1200 x 800 context to draw into.
class CanvasDrawing : public testing::Test {
protected:
    void SetUp() override {
        kiv_ctx_set_display(h.ctx(), 1200, 800, 1.0f);
        h.begin();
    }
    void TearDown() override { h.end(); }
    kiv_ctx* ctx() const { return h.ctx(); }
    kivtest::Harness h;
};

TEST(CanvasLimits, BothCanvases) {
    struct Case {
        int32_t kind;
        float min_option, max_option;
        float min_zoom, max_zoom;
    };
    const Case cases[] = {
        {KIV_CANVAS_NODE_EDITOR, 0, 0, 0.25f, 2},  {KIV_CANVAS_NODE_EDITOR, 0.5f, 3, 0.5f, 3},
        {KIV_CANVAS_NODE_EDITOR, -1, -1, 0.25f, 2}, {KIV_CANVAS_NODE_EDITOR, 0.5f, 0.5f, 0.5f, 2},
        {KIV_CANVAS_NODE_EDITOR, 3, 1, 3, 3},       {KIV_CANVAS_NODE_EDITOR, 2, 0, 2, 2},
        {KIV_CANVAS_NODE_EDITOR, NAN, NAN, 0.25f, 2},
        {KIV_CANVAS_BOARD, 0, 0, 0.1f, 4},          {KIV_CANVAS_BOARD, 0.5f, 0.5f, 0.5f, 0.5f},
        {KIV_CANVAS_BOARD, 0.5f, 0.4f, 0.5f, 4},    {KIV_CANVAS_BOARD, 6, 0, 6, 6},
        {KIV_CANVAS_BOARD, 0, 8, 0.1f, 8},          {KIV_CANVAS_BOARD, -2, -3, 0.1f, 4},
    };
    for (const Case& c : cases) {
        float lo = -1, hi = -1;
        kiv_canvas_zoom_limits(c.kind, c.min_option, c.max_option, &lo, &hi);
        EXPECT_FLOAT_EQ(lo, c.min_zoom) << c.kind << " " << c.min_option << " " << c.max_option;
        EXPECT_FLOAT_EQ(hi, c.max_zoom) << c.kind << " " << c.min_option << " " << c.max_option;
    }
}

TEST_F(CanvasView, ZoomIsClampedAndWrittenBack) {
    struct Case {
        float zoom, expected;
    };
    const Case cases[] = {{0, 1}, {-3, 1}, {NAN, 1}, {0.1f, 0.25f}, {9, 2}, {INFINITY, 2}, {1.5f, 1.5f}};
    for (const Case& c : cases) {
        view = kiv_canvas_view{7, -5, c.zoom};
        frame([&](kiv_canvas_frame* f) {
            EXPECT_EQ(f->zoom, c.expected) << c.zoom;
            EXPECT_EQ(f->rect_known, 1);
            EXPECT_EQ(f->origin[0], kLeft + 7);
            EXPECT_EQ(f->origin[1], kTop - 5);
        });
        EXPECT_EQ(view.zoom, c.expected) << c.zoom;
        EXPECT_EQ(view.pan_x, 7);
    }
}

TEST(CanvasViewFirstFrame, RectangleUnknown) {
    kivtest::Harness h;
    h.begin();
    kiv_canvas_view view{};
    kiv_canvas_frame f{};
    kiv_canvas_frame_begin(h.ctx(), &f, &view, 42, 0.25f, 2);
    EXPECT_EQ(f.rect_known, 0);
    EXPECT_EQ(f.rect[2], 0);
    EXPECT_EQ(view.zoom, 1);
    // The wheel waits for a rectangle.
    kiv_canvas_wheel(h.ctx(), &f, 42);
    EXPECT_EQ(view.zoom, 1);
    h.end();
}

TEST_F(CanvasView, WheelZoomsAboutThePointer) {
    view = kiv_canvas_view{100, 50, 1};
    const float px = 300, py = 200;
    ui.move(px, py);
    frame([](kiv_canvas_frame*) {});
    kiv_vec2 before{}, after{};
    kiv_input_wheel(ui.ctx(), 0, 1);
    frame([&](kiv_canvas_frame* f) {
        before = canvas_point(*f, px, py);
        kiv_canvas_wheel(ui.ctx(), f, kRegion);
        after = canvas_point(*f, px, py);
        // Consumed: nothing is left for another widget.
        kiv_vec2 rest;
        EXPECT_FALSE(kiv_input_wheel_for(ui.ctx(), kRegion, &rest));
    });
    EXPECT_FLOAT_EQ(view.zoom, 1.12f);
    EXPECT_NEAR(after.x, before.x, 1e-4);
    EXPECT_NEAR(after.y, before.y, 1e-4);

    // Notches pile up to the limit; there further notches change nothing at all.
    for (int i = 0; i < 10; i++) {
        kiv_input_wheel(ui.ctx(), 0, 3);
        frame([&](kiv_canvas_frame* f) { kiv_canvas_wheel(ui.ctx(), f, kRegion); });
    }
    EXPECT_EQ(view.zoom, 2);
    kiv_canvas_view at_limit = view;
    kiv_input_wheel(ui.ctx(), 0, 1);
    frame([&](kiv_canvas_frame* f) { kiv_canvas_wheel(ui.ctx(), f, kRegion); });
    EXPECT_EQ(view.zoom, at_limit.zoom);
    EXPECT_EQ(view.pan_x, at_limit.pan_x);
    EXPECT_EQ(view.pan_y, at_limit.pan_y);

    // Zooming out by as many notches comes back to the point it started from.
    kiv_input_wheel(ui.ctx(), 0, -1);
    frame([&](kiv_canvas_frame* f) {
        before = canvas_point(*f, px, py);
        kiv_canvas_wheel(ui.ctx(), f, kRegion);
        after = canvas_point(*f, px, py);
    });
    EXPECT_FLOAT_EQ(view.zoom, 2 / 1.12f);
    EXPECT_NEAR(after.x, before.x, 1e-3);
}

TEST_F(CanvasView, SidewaysWheelPans) {
    view = kiv_canvas_view{10, 20, 1.5f};
    ui.move(300, 200);
    frame([](kiv_canvas_frame*) {});
    kiv_input_wheel(ui.ctx(), 1, 0);
    frame([&](kiv_canvas_frame* f) {
        kiv_canvas_wheel(ui.ctx(), f, kRegion);
        EXPECT_EQ(f->origin[0], kLeft + 50);
    });
    EXPECT_EQ(view.pan_x, 50);
    EXPECT_EQ(view.pan_y, 20);
    EXPECT_EQ(view.zoom, 1.5f);
    // Both axes in one frame: the zoom about the pointer, then the pan on top.
    kiv_input_wheel(ui.ctx(), -2, 1);
    frame([&](kiv_canvas_frame* f) { kiv_canvas_wheel(ui.ctx(), f, kRegion); });
    EXPECT_FLOAT_EQ(view.zoom, 1.5f * 1.12f);
    EXPECT_FLOAT_EQ(view.pan_x, (300 - kLeft) - (300 - kLeft - 50) / 1.5f * (1.5f * 1.12f) - 80);
}

TEST_F(CanvasView, WheelOutsideTheRegionIsLeftAlone) {
    view = kiv_canvas_view{0, 0, 1};
    ui.move(950, 580); // beside the canvas
    frame([](kiv_canvas_frame*) {});
    kiv_input_wheel(ui.ctx(), 0, 1);
    frame([&](kiv_canvas_frame* f) { kiv_canvas_wheel(ui.ctx(), f, kRegion); });
    EXPECT_EQ(view.zoom, 1);
}

TEST_F(CanvasView, ViewKeysZoomAboutTheCentre) {
    view = kiv_canvas_view{0, 0, 1};
    const float cx = kLeft + kViewWidth / 2, cy = kTop + kViewHeight / 2;
    struct Case {
        int32_t key, mods, presses;
        float from, zoom;
        bool fit;
    };
    const Case cases[] = {
        {KIV_KEY_EQUAL, 0, 1, 1, 1.25f, false}, {KIV_KEY_EQUAL, 0, 2, 1, 1.5625f, false},
        {KIV_KEY_MINUS, 0, 1, 1, 0.8f, false},  {KIV_KEY_MINUS, 0, 9, 1, 0.25f, false},
        {KIV_KEY_0, 0, 1, 1.7f, 1, false},      {KIV_KEY_EQUAL, 0, 1, 2, 2, false},
        {KIV_KEY_F, 0, 1, 1, 1, true},          {KIV_KEY_F, KIV_MOD_CTRL, 1, 1, 1, false},
    };
    for (const Case& c : cases) {
        view.zoom = c.from;
        for (int i = 0; i < c.presses; i++) ui.key(c.key, c.mods);
        frame([&](kiv_canvas_frame* f) {
            kiv_vec2 before = canvas_point(*f, cx, cy);
            EXPECT_EQ(kiv_canvas_view_keys(ui.ctx(), f), c.fit) << c.key;
            kiv_vec2 after = canvas_point(*f, cx, cy);
            EXPECT_NEAR(after.x, before.x, 1e-3) << c.key;
            EXPECT_NEAR(after.y, before.y, 1e-3) << c.key;
            // Used presses are gone; a Ctrl+F is left for whoever wants it.
            EXPECT_EQ(kiv_input_key_pressed(ui.ctx(), c.key) != 0, c.mods != 0) << c.key;
        });
        EXPECT_FLOAT_EQ(view.zoom, c.zoom) << c.key;
    }
}

TEST(CanvasFit, CentresAndNeverZoomsIn) {
    kiv_canvas_view view{};
    kiv_canvas_frame f = frame_at(&view, kiv_rect{20, 30, 880, 480});
    const kiv_canvas_box one = {1, 0, 0, 100, 50};
    kiv_canvas_fit(&f, &one, 1);
    EXPECT_EQ(view.zoom, 1);
    EXPECT_EQ(view.pan_x, 390);
    EXPECT_EQ(view.pan_y, 215);
    EXPECT_EQ(f.origin[0], 410);
    EXPECT_EQ(f.origin[1], 245);

    // Wider than the canvas: the zoom that leaves 40 px each side, content centred.
    const kiv_canvas_box wide[] = {{1, -1000, 0, 100, 100}, {2, 500, 300, 100, 100}};
    kiv_canvas_fit(&f, wide, 2);
    EXPECT_FLOAT_EQ(view.zoom, 0.5f);
    EXPECT_FLOAT_EQ(view.pan_x, 440 - (-1000 + 600) / 2.0f * 0.5f);
    EXPECT_FLOAT_EQ(view.pan_y, 240 - 200 * 0.5f);
    // Beyond the lower limit the limit holds.
    const kiv_canvas_box huge = {3, 0, 0, 100000, 10};
    kiv_canvas_fit(&f, &huge, 1);
    EXPECT_EQ(view.zoom, 0.25f);
    // No boxes: nothing moves.
    kiv_canvas_view kept = view;
    kiv_canvas_fit(&f, nullptr, 3);
    kiv_canvas_fit(&f, &one, 0);
    EXPECT_EQ(view.zoom, kept.zoom);
    EXPECT_EQ(view.pan_x, kept.pan_x);
}

TEST(CanvasGrid, Spacing) {
    struct Case {
        float zoom, spacing;
    };
    const Case cases[] = {{0.25f, 24}, {1, 24}, {2, 48}, {0.5f, 24}, {0.55f, 26.4f}, {0.58f, 13.92f * 2}, {0.1f, 19.2f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(kiv_canvas_grid_spacing(c.zoom), c.spacing) << c.zoom;
}

TEST_F(CanvasDrawing, GridDotsOnTheLatticeInsideTheRectangle) {
    kiv_canvas_view view{7, -5, 1}; // the lattice: x = 7 + 24 i, y = -5 + 24 j
    kiv_canvas_frame f = frame_at(&view, kiv_rect{0, 0, 400, 300});
    int32_t vertices = ctx()->draw.vertex_count;
    kiv_canvas_grid_draw(ctx(), &f, kiv_rect{10, 10, 100, 50});
    // Columns 31, 55, 79, 103 and rows 19, 43: eight dots of four vertices each.
    int32_t dots = (ctx()->draw.vertex_count - vertices) / 4;
    EXPECT_EQ(dots, 8);
    const kiv_vertex* v = ctx()->draw.vertices + vertices;
    float min_x = 1e9f, min_y = 1e9f;
    for (int32_t i = 0; i < dots * 4; i++) {
        min_x = fminf(min_x, v[i].pos[0]);
        min_y = fminf(min_y, v[i].pos[1]);
    }
    EXPECT_NEAR(min_x, 31 - 0.55f, 1.5f);
    EXPECT_NEAR(min_y, 19 - 0.55f, 1.5f);
}

TEST_F(CanvasDrawing, MarqueeOverlapsStrictlyEitherWayRound) {
    kiv_ctx* ctx = this->ctx();
    const kiv_canvas_box boxes[] = {
        {1, 0, 0, 10, 10},    // inside
        {2, 20, 0, 10, 10},   // touches the right edge only
        {3, 15, 15, 10, 10},  // overlaps the corner
        {4, -10, 0, 10, 10},  // touches the left edge only
        {5, 0, 20, 10, 10},   // touches the bottom edge only
        {1, 5, 5, 1, 1},      // the same id again
        {6, 100, 100, 1, 1},  // far away
    };
    kiv_canvas_ids start{};
    kiv_canvas_id_push(ctx, &start, 9);
    kiv_canvas_id_push(ctx, &start, 3);
    kiv_canvas_ids forward{}, backward{};
    kiv_canvas_marquee_select(ctx, &forward, &start, boxes, 7, 0, 0, 20, 20);
    kiv_canvas_marquee_select(ctx, &backward, &start, boxes, 7, 20, 20, 0, 0);
    const std::vector<uint32_t> expected = {9, 3, 1};
    EXPECT_EQ(std::vector<uint32_t>(forward.data, forward.data + forward.count), expected);
    EXPECT_EQ(std::vector<uint32_t>(backward.data, backward.data + backward.count), expected);
    // A new marquee rebuilds the selection rather than adding to it.
    kiv_canvas_marquee_select(ctx, &forward, nullptr, boxes, 7, 99, 99, 102, 102);
    EXPECT_EQ(std::vector<uint32_t>(forward.data, forward.data + forward.count), std::vector<uint32_t>{6});
    kiv_vec_free(ctx, &start);
    kiv_vec_free(ctx, &forward);
    kiv_vec_free(ctx, &backward);
}

TEST_F(CanvasDrawing, MinimapSizeAndWhereItDisappears) {
    kiv_canvas_view view{0, 0, 1};
    kiv_canvas_frame f = frame_at(&view, kiv_rect{0, 0, 1000, 600});
    const kiv_canvas_box box = {1, 0, 0, 50, 50};
    struct Case {
        float w, h;
        bool drawn;
        float map_w, map_h;
    };
    const Case cases[] = {
        {1000, 600, true, 168, 108}, {600, 400, true, 168, 108}, {450, 300, true, 126, 81},
        {300, 300, true, 84, 54},    {200, 100, true, 84, 54},   {109, 79, true, 84, 54},
        {108, 300, false, 0, 0},     {300, 78, false, 0, 0},     {0, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        kiv_minimap_map map{};
        kiv_rect canvas = {10, 20, c.w, c.h};
        EXPECT_EQ(kiv_canvas_minimap_draw(ctx(), &f, canvas, &box, 1, nullptr, nullptr, KIV_COLOR_TOKEN(KIV_PAL_ACCENT), &map),
                  c.drawn)
            << c.w << " x " << c.h;
        EXPECT_EQ(map.valid, c.drawn ? 1 : 0);
        if (!c.drawn) continue;
        EXPECT_FLOAT_EQ(map.w, c.map_w) << c.w;
        EXPECT_FLOAT_EQ(map.h, c.map_h) << c.w;
        EXPECT_FLOAT_EQ(map.x, 10 + c.w - 12 - c.map_w);
        EXPECT_FLOAT_EQ(map.y, 20 + c.h - 12 - c.map_h);
    }
}

TEST_F(CanvasDrawing, MinimapMapsContentAndNavigates) {
    // The view shows canvas (-100, -50) .. (700, 350) in an 800 x 400 canvas at (0, 0).
    kiv_canvas_view view{100, 50, 1};
    kiv_canvas_frame f = frame_at(&view, kiv_rect{0, 0, 800, 400});
    const kiv_canvas_box boxes[] = {{1, 0, 0, 100, 100}, {2, 1500, 200, 100, 100}};
    kiv_minimap_map map{};
    ASSERT_TRUE(kiv_canvas_minimap_draw(ctx(), &f, kiv_rect{0, 0, 800, 400}, boxes, 2, nullptr, nullptr, 0xFF0000FFu,
                                        &map));
    // Content: x -100 .. 1600, y -50 .. 350; the minimap's inner 152 x 92 fits its width.
    EXPECT_FLOAT_EQ(map.content_x, -100);
    EXPECT_FLOAT_EQ(map.content_y, -50);
    EXPECT_FLOAT_EQ(map.scale, 152.0f / 1700.0f);
    EXPECT_FLOAT_EQ(map.offset_x, 800 - 12 - 168 + 8);
    EXPECT_FLOAT_EQ(map.offset_y, 400 - 12 - 108 + 8 + (92 - 400 * (152.0f / 1700.0f)) / 2);

    // Pressing on the second box's centre brings it to the canvas centre.
    float mx = map.offset_x + (1550 - map.content_x) * map.scale;
    float my = map.offset_y + (250 - map.content_y) * map.scale;
    ASSERT_TRUE(kiv_canvas_minimap_navigate(&f, &map, mx, my));
    EXPECT_NEAR(f.origin[0] + 1550 * f.zoom, 400, 1e-3);
    EXPECT_NEAR(f.origin[1] + 250 * f.zoom, 200, 1e-3);
    EXPECT_NEAR(view.pan_x, 400 - 1550, 1e-3);

    // An invalid map, or one of no scale, moves nothing.
    kiv_canvas_view kept = view;
    map.valid = 0;
    EXPECT_FALSE(kiv_canvas_minimap_navigate(&f, &map, 0, 0));
    map.valid = 1;
    map.scale = 0;
    EXPECT_FALSE(kiv_canvas_minimap_navigate(&f, &map, 0, 0));
    EXPECT_EQ(view.pan_x, kept.pan_x);
}

TEST(CanvasLists, LayeringListInTheArenaAndIdListThroughTheHooks) {
    kivtest::Harness h;
    kiv_ctx* ctx = h.ctx();
    h.begin();
    kiv_canvas_layers layers{};
    for (int32_t i = 0; i < 100; i++) EXPECT_EQ(kiv_canvas_layer_push(ctx, &layers, 1000 + i, (uint8_t)(i % 2)), i);
    EXPECT_EQ(layers.capacity, 128); // 32, doubled twice
    for (int32_t i = 0; i < 100; i++) {
        EXPECT_EQ(layers.items[i], 1000 + i);
        EXPECT_EQ(layers.layers[i], i % 2);
    }
    h.end();

    kiv_canvas_ids ids{};
    kiv_canvas_id_push(ctx, &ids, 5);
    EXPECT_EQ(ids.capacity, 64);
    for (uint32_t i = 0; i < 64; i++) kiv_canvas_id_push(ctx, &ids, i);
    EXPECT_EQ(ids.capacity, 128);
    EXPECT_EQ(ids.count, 65);
    EXPECT_TRUE(kiv_canvas_ids_contain(&ids, 63));
    EXPECT_FALSE(kiv_canvas_ids_contain(&ids, 64));
    EXPECT_FALSE(kiv_canvas_ids_contain(nullptr, 5));
    int64_t live = h.alloc.live;
    kiv_vec_free(ctx, &ids);
    EXPECT_EQ(h.alloc.live, live - 1);
}

TEST(CanvasIds, MixMatchesFnvAndTheFinaliser) {
    // FNV-1a from the seed itself over the id's bytes, lowest first, then the
    // finaliser: the oracle starts from its scope XOR the offset basis.
    auto reference = [](uint32_t id, uint32_t seed) {
        const char bytes[4] = {(char)id, (char)(id >> 8), (char)(id >> 16), (char)(id >> 24)};
        return kivtest::id_oracle(seed ^ 0x811C9DC5u, std::string(bytes, 4));
    };
    const uint32_t editor = 0x12345678u;
    const uint32_t seeds[] = {editor ^ 0x811CD3C8u, editor ^ 0x811C0CD6u, 0x9ABCDEF0u ^ 0x811C5D22u,
                              editor ^ 0x811797E8u, 0, 0xFFFFFFFFu};
    for (uint32_t seed : seeds)
        for (uint32_t id : {0u, 1u, 7u, 0x100u, 0xDEADBEEFu, 0xFFFFFFFFu})
            EXPECT_EQ(kiv_canvas_id_mix(id, seed), reference(id, seed)) << id << " " << seed;
    // Values worked out apart (Python), kept as data: node, pin, content and board
    // item ids of editor 0x12345678 (content under node item 0x9abcdef0), and a bare seed.
    struct Value {
        uint32_t id, seed, mixed;
    };
    const Value values[] = {
        {1, 0x811CD3C8u, 0x23a6f660u},          {42, editor ^ 0x811CD3C8u, 0x1606375du},
        {42, editor ^ 0x811C0CD6u, 0x6aefb58fu}, {0, 0x9ABCDEF0u ^ 0x811C5D22u, 0xf655d317u},
        {7, editor ^ 0x811797E8u, 0xb5250f5eu},  {0xDEADBEEFu, 0, 0x9d3e20feu},
    };
    for (const Value& v : values) EXPECT_EQ(kiv_canvas_id_mix(v.id, v.seed), v.mixed) << v.id;
}

} // namespace
