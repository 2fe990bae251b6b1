// The node editor driven through the public input calls: node and pin geometry,
// selection by click, Shift and Ctrl, dragging, arrow nudges, the marquee, Esc,
// Delete, link drags and their reports, the queries' frame, the zoom, content areas
// at a zoom, the link curve's sampling, and a steady frame that allocates nothing.
#include "support/ui.h"
#include "widgets/canvas/internal.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string>
#include <vector>

namespace {

using kivtest::Ui;

struct Pin {
    uint32_t id;
    bool output;
    int32_t type;
};

struct Node {
    uint32_t id;
    float x, y;
    std::vector<Pin> pins;
    float content = 0; // height of a fixed item in a content area after the pins; 0 none
};

struct Link {
    uint32_t id, output, input;
};

struct Events {
    std::vector<std::pair<uint32_t, uint32_t>> created;
    std::vector<uint32_t> deleted_links, deleted_nodes;
};

// A small graph: node 1 has two typed outputs, node 2 three inputs (types 1, 2 and
// untyped), node 3 one input of type 1 and an output of type 1; link 100 joins 11 to 21.
std::vector<Node> small_graph() {
    return {
        {1, 100, 100, {{11, true, 1}, {12, true, 2}}},
        {2, 400, 100, {{21, false, 1}, {22, false, 2}, {23, false, 0}}},
        {3, 400, 300, {{31, false, 1}, {32, true, 1}}},
    };
}

class Editor : public testing::Test {
protected:
    void SetUp() override {
        kiv_ctx_set_display(ui.ctx(), 1000, 700, 1.0f);
        nodes = small_graph();
        links = {{100, 11, 21}};
        run(3);
    }

    // One frame of the editor over the graph; the events of the frame are kept.
    void frame() {
        ui.frame([&] {
            kiv_ctx* ctx = ui.ctx();
            selected.clear();
            opened = kiv_node_editor_begin(ctx, "graph", &view, &options);
            ASSERT_TRUE(opened);
            for (Node& n : nodes) {
                if (kiv_node_begin(ctx, n.id, &n.x, &n.y, "Node", nullptr)) selected.push_back(n.id);
                for (const Pin& p : n.pins) {
                    kiv_node_pin_options po{};
                    po.type = p.type;
                    kiv_node_pin(ctx, p.id, p.output ? "out" : "in", &po, p.output);
                }
                if (n.content > 0) {
                    kiv_node_content_begin(ctx);
                    content_pointer = kiv_input_pointer(ctx);
                    kiv_item_push_sized(ctx, 0xC0FFEEu, {KIV_SIZE_FIXED, 50}, {KIV_SIZE_FIXED, n.content});
                    kiv_node_content_end(ctx);
                }
                kiv_node_end(ctx);
            }
            for (const Link& l : links) kiv_node_link(ctx, l.id, l.output, l.input);
            kiv_node_editor_end(ctx);
            ev = Events{};
            uint32_t a, b;
            while (kiv_node_editor_created_link(ctx, &a, &b)) ev.created.push_back({a, b});
            while (kiv_node_editor_deleted_link(ctx, &a)) ev.deleted_links.push_back(a);
            while (kiv_node_editor_deleted_node(ctx, &a)) ev.deleted_nodes.push_back(a);
        });
    }
    void run(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    uint32_t editor_id() { return kiv_id_hash(ui.ctx(), "graph"); }
    kiv_rect node_rect(uint32_t node) { return kiv_state_rect(ui.ctx(), kiv_node_item_id(editor_id(), node)); }
    kiv_vec2 pin_centre(uint32_t pin) {
        kiv_rect r = kiv_state_rect(ui.ctx(), kiv_node_pin_item_id(editor_id(), pin));
        return kiv_vec2{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    }
    void mods(int32_t m) { kiv_input_key(ui.ctx(), 0, 0, m); }
    // Press at a point, move through the points, release at the last; a frame each step.
    void drag(std::vector<kiv_vec2> path) {
        ui.move(path[0].x, path[0].y);
        frame();
        ui.press();
        frame();
        for (size_t i = 1; i < path.size(); i++) {
            ui.move(path[i].x, path[i].y);
            frame();
        }
        ui.release();
        frame();
    }
    void click(float x, float y) { drag({{x, y}}); }
    // A point on node n's header.
    kiv_vec2 header(uint32_t n) {
        kiv_rect r = node_rect(n);
        return kiv_vec2{r.x + 60, r.y + 15};
    }
    void click_node(uint32_t n) { click(header(n).x, header(n).y); }
    kiv_node_editor_state* state() {
        return (kiv_node_editor_state*)kivtest::state_block(ui.ctx(), editor_id(), sizeof(kiv_node_editor_state));
    }

    Ui ui;
    kiv_canvas_view view{};
    kiv_node_editor_options options{};
    std::vector<Node> nodes;
    std::vector<Link> links;
    std::vector<uint32_t> selected;
    Events ev;
    kiv_vec2 content_pointer{};
    int opened = 0;
};

TEST_F(Editor, NodeHeightsAndPinRows) {
    nodes = {{1, 100, 100, {}}, {2, 400, 100, {{21, false, 0}, {22, true, 0}}},
             {3, 400, 300, {{32, true, 0}, {31, false, 0}}}};
    links.clear();
    run(2);
    EXPECT_FLOAT_EQ(node_rect(1).h, 36);
    EXPECT_FLOAT_EQ(node_rect(2).h, 100); // 8 + 40 + 2 x 26
    EXPECT_FLOAT_EQ(node_rect(1).w, 184);
    // Rows follow declaration order whatever the direction: node 3's input sits one row
    // below its output, on the other edge.
    kiv_rect n3 = node_rect(3);
    kiv_vec2 out = pin_centre(32), in = pin_centre(31);
    EXPECT_FLOAT_EQ(out.x, n3.x + 184);
    EXPECT_FLOAT_EQ(out.y, n3.y + 53);
    EXPECT_FLOAT_EQ(in.x, n3.x);
    EXPECT_FLOAT_EQ(in.y, n3.y + 79);
    // The canvas lists the same markers in canvas units.
    const kiv_node_half& h = state()->half[state()->current];
    ASSERT_EQ(h.pins.count, 4);
    EXPECT_FLOAT_EQ(h.pins.data[3].x, 400);
    EXPECT_FLOAT_EQ(h.pins.data[3].y, 379);
}

TEST_F(Editor, ClickShiftAndCtrlSelection) {
    click_node(1);
    EXPECT_EQ(selected, std::vector<uint32_t>{1});
    mods(KIV_MOD_SHIFT);
    click_node(2);
    EXPECT_EQ(selected, (std::vector<uint32_t>{1, 2}));
    // Shift on a selected node keeps it.
    click_node(2);
    EXPECT_EQ(selected, (std::vector<uint32_t>{1, 2}));
    mods(KIV_MOD_CTRL);
    click_node(1);
    EXPECT_EQ(selected, std::vector<uint32_t>{2});
    EXPECT_EQ(nodes[0].x, 100); // a Ctrl-click that deselects starts no drag
    mods(0);
    click_node(3);
    EXPECT_EQ(selected, std::vector<uint32_t>{3});
    // A click on empty canvas clears the selection.
    click(700, 30);
    EXPECT_TRUE(selected.empty());
}

TEST_F(Editor, PlainClickNarrowsOnReleaseAndDragMovesAll) {
    auto select_all = [&] {
        ui.move(10, 10);
        frame();
        click_node(1);
        ui.key(KIV_KEY_A, KIV_MOD_CTRL);
        mods(0);
        frame();
        ASSERT_EQ(selected.size(), 3u);
    };
    select_all();
    kiv_vec2 p = header(2);
    ui.move(p.x, p.y);
    frame();
    ui.press();
    frame();
    EXPECT_EQ(selected.size(), 3u) << "three while pressed";
    ui.release();
    frame();
    frame();
    EXPECT_EQ(selected, std::vector<uint32_t>{2});

    select_all();
    std::vector<std::pair<float, float>> before;
    for (const Node& n : nodes) before.push_back({n.x, n.y});
    p = header(2);
    drag({p, {p.x + 20, p.y + 5}, {p.x + 37, p.y - 12}});
    EXPECT_EQ(selected.size(), 3u) << "a drag keeps the selection";
    for (size_t i = 0; i < nodes.size(); i++) {
        EXPECT_FLOAT_EQ(nodes[i].x - before[i].first, 37) << i;
        EXPECT_FLOAT_EQ(nodes[i].y - before[i].second, -12) << i;
    }
}

TEST_F(Editor, ArrowNudges) {
    ui.key(KIV_KEY_RIGHT);
    frame();
    click(700, 30); // the editor takes the keyboard, nothing selected
    ui.key(KIV_KEY_RIGHT);
    frame();
    EXPECT_EQ(nodes[0].x, 100) << "nothing selected: arrows do nothing";
    click_node(1);
    struct Case {
        int32_t key, mods;
        float dx, dy;
    };
    const Case cases[] = {
        {KIV_KEY_RIGHT, 0, 10, 0}, {KIV_KEY_LEFT, 0, -10, 0}, {KIV_KEY_UP, 0, 0, -10},
        {KIV_KEY_DOWN, 0, 0, 10},  {KIV_KEY_RIGHT, KIV_MOD_SHIFT, 1, 0}, {KIV_KEY_UP, KIV_MOD_SHIFT, 0, -1},
    };
    for (const Case& c : cases) {
        float x = nodes[0].x, y = nodes[0].y;
        ui.key(c.key, c.mods);
        frame();
        frame(); // the move is applied to the caller's position in the next declaration
        EXPECT_FLOAT_EQ(nodes[0].x - x, c.dx) << c.key << " " << c.mods;
        EXPECT_FLOAT_EQ(nodes[0].y - y, c.dy) << c.key << " " << c.mods;
        EXPECT_EQ(nodes[1].x, 400);
    }
}

TEST_F(Editor, MarqueeAndEscape) {
    // From empty canvas above-left of nodes 2 and 3 to below both.
    drag({{380, 60}, {390, 70}, {700, 420}});
    EXPECT_EQ(selected, (std::vector<uint32_t>{2, 3}));
    // Shift keeps the selection held at the press; right to left selects the same.
    mods(KIV_MOD_SHIFT);
    drag({{350, 60}, {340, 70}, {80, 130}});
    mods(0);
    EXPECT_EQ(selected, (std::vector<uint32_t>{1, 2, 3}));

    // Esc in a marquee ends it and keeps what it selected so far.
    click(700, 30);
    ui.move(380, 60);
    frame();
    ui.press();
    frame();
    ui.move(700, 250);
    frame();
    EXPECT_EQ(selected, std::vector<uint32_t>{2});
    ui.key(KIV_KEY_ESCAPE);
    ui.move(700, 420);
    frame();
    EXPECT_EQ(state()->mode, KIV_NODE_IDLE);
    frame();
    EXPECT_EQ(selected, std::vector<uint32_t>{2});
    ui.release();
    frame();
    // Esc when idle clears the selection.
    ui.key(KIV_KEY_ESCAPE);
    frame();
    frame();
    EXPECT_TRUE(selected.empty());
}

TEST_F(Editor, DeleteReportsNodesAndTouchingLinksOnce) {
    links = {{100, 11, 21}, {101, 12, 22}, {102, 32, 23}, {103, 11, 31}};
    run(2);
    click_node(3);
    mods(KIV_MOD_SHIFT);
    click_node(1);
    mods(0);
    ui.key(KIV_KEY_DELETE);
    frame();
    EXPECT_EQ(ev.deleted_nodes, (std::vector<uint32_t>{3, 1}));
    EXPECT_EQ(ev.deleted_links, (std::vector<uint32_t>{100, 101, 102, 103}));
    EXPECT_TRUE(selected.empty());
    // The caller did not remove them: nothing more is reported, and the next frame's
    // queries are empty.
    frame();
    EXPECT_TRUE(ev.deleted_nodes.empty());
    EXPECT_TRUE(ev.deleted_links.empty());
}

TEST_F(Editor, LinkDrags) {
    struct Case {
        const char* what;
        std::vector<Link> links;
        uint32_t from, to; // pins; 0 = empty canvas at (700, 600)
        float release_offset; // > 0: release that far from the press instead
        std::vector<std::pair<uint32_t, uint32_t>> created;
        std::vector<uint32_t> deleted;
    };
    const Case cases[] = {
        {"output to a free input", {}, 12, 22, 0, {{12, 22}}, {}},
        {"input to output, drawn backwards", {}, 22, 12, 0, {{12, 22}}, {}},
        {"onto an input holding another output's link", {{100, 11, 21}}, 32, 21, 0, {{32, 21}}, {100}},
        {"the same pair again", {{100, 11, 21}}, 11, 21, 0, {}, {}},
        {"a link picked up onto empty canvas", {{100, 11, 21}}, 21, 0, 0, {}, {100}},
        {"a link picked up and dropped back", {{100, 11, 21}}, 21, 21, 0, {}, {}},
        {"a link picked up onto another input", {{100, 11, 21}}, 21, 31, 0, {{11, 31}}, {100}},
        {"released within 3 px", {{100, 11, 21}}, 21, 0, 2, {}, {}},
        {"same node", {}, 31, 32, 0, {}, {}},
        {"same direction", {}, 11, 12, 0, {}, {}},
        {"other types", {}, 11, 22, 0, {}, {}},
        {"untyped fits any", {}, 12, 23, 0, {{12, 23}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        links = c.links;
        run(2);
        kiv_vec2 a = pin_centre(c.from);
        kiv_vec2 b = c.to ? pin_centre(c.to) : kiv_vec2{700, 600};
        if (c.release_offset > 0) b = kiv_vec2{a.x + c.release_offset, a.y};
        ui.move(a.x, a.y);
        frame();
        ui.press();
        frame();
        EXPECT_EQ(state()->mode, KIV_NODE_LINKING);
        ui.move((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f + 7);
        frame();
        ui.move(b.x + 4, b.y - 3); // near enough to the target pin
        frame();
        ui.release();
        frame();
        EXPECT_EQ(ev.created, c.created);
        EXPECT_EQ(ev.deleted_links, c.deleted);
        EXPECT_EQ(state()->mode, KIV_NODE_IDLE);
    }
}

TEST_F(Editor, LinkSelectionByClickNearTheCurve) {
    // Link 100 runs straight from (284, 153) to (400, 153).
    click(342, 156);
    EXPECT_TRUE(state()->link_selected);
    EXPECT_EQ(state()->selected_link, 100u);
    click(342, 160); // 7 px off: empty canvas
    EXPECT_FALSE(state()->link_selected);
}

TEST_F(Editor, QueriesAnswerOnlyInTheirFrame) {
    click_node(1);
    ui.key(KIV_KEY_DELETE);
    frame();
    ASSERT_EQ(ev.deleted_nodes, std::vector<uint32_t>{1});
    // The next frame, before the editor begins again.
    ui.frame([&] {
        uint32_t id = 7;
        EXPECT_EQ(kiv_node_editor_deleted_node(ui.ctx(), &id), 0);
        EXPECT_EQ(kiv_node_editor_deleted_link(ui.ctx(), nullptr), 0);
        EXPECT_EQ(kiv_node_editor_created_link(ui.ctx(), nullptr, nullptr), 0);
        EXPECT_EQ(id, 7u);
    });
}

TEST_F(Editor, ZoomClampedAndSecondBegin) {
    view.zoom = 9;
    frame();
    EXPECT_FLOAT_EQ(view.zoom, 2);
    view.zoom = 0.01f;
    options.min_zoom = 0.5f;
    frame();
    EXPECT_FLOAT_EQ(view.zoom, 0.5f);
    ui.frame([&] {
        kiv_ctx* ctx = ui.ctx();
        kiv_canvas_view other{};
        EXPECT_EQ(kiv_node_editor_begin(ctx, nullptr, nullptr, nullptr), 0);
        ASSERT_EQ(kiv_node_editor_begin(ctx, "a", &view, nullptr), 1);
        EXPECT_EQ(kiv_node_editor_begin(ctx, "b", &other, nullptr), 0);
        EXPECT_FLOAT_EQ(other.zoom, 0) << "a refused begin leaves the view alone";
        kiv_node_editor_end(ctx);
        kiv_node_editor_end(ctx); // nothing open: ignored
        // After the end another editor may open.
        EXPECT_EQ(kiv_node_editor_begin(ctx, "b", &other, nullptr), 1);
        kiv_node_editor_end(ctx);
    });
}

TEST_F(Editor, OutOfOrderCallsKeepTheStacksBalanced) {
    ui.frame([&] {
        kiv_ctx* ctx = ui.ctx();
        float x = 0, y = 0;
        int32_t depth = kiv_kit_parent_depth(ctx);
        EXPECT_EQ(kiv_node_begin(ctx, 1, &x, &y, "x", nullptr), 0);
        EXPECT_EQ(kiv_node_input(ctx, 5, "in", nullptr), 0);
        kiv_node_end(ctx);
        kiv_node_content_begin(ctx);
        kiv_node_content_end(ctx);
        EXPECT_EQ(kiv_node_link(ctx, 1, 2, 3), 0);
        ASSERT_EQ(kiv_node_editor_begin(ctx, "graph", &view, nullptr), 1);
        kiv_node_content_begin(ctx); // no node open
        kiv_node_content_end(ctx);
        EXPECT_EQ(kiv_node_begin(ctx, 1, &x, nullptr, "x", nullptr), 0);
        kiv_node_end(ctx);
        ASSERT_EQ(kiv_node_begin(ctx, 1, &x, &y, "x", nullptr), 0);
        EXPECT_EQ(kiv_node_begin(ctx, 2, &x, &y, "nested", nullptr), 0);
        EXPECT_EQ(kiv_node_output(ctx, 9, "inside an orphan", nullptr), 0);
        kiv_node_end(ctx);
        kiv_node_end(ctx);
        kiv_node_editor_end(ctx);
        EXPECT_EQ(kiv_kit_parent_depth(ctx), depth);
        EXPECT_EQ(state()->half[state()->current].nodes.count, 1);
    });
}

TEST_F(Editor, AnEditorLeftOpenIsAbsentTheNextFrame) {
    // Documents never call the end: the record of that frame must not be used later.
    for (int i = 0; i < 2; i++) {
        ui.frame([&] {
            kiv_ctx* ctx = ui.ctx();
            EXPECT_EQ(kiv_node_link(ctx, 1, 2, 3), 0);
            EXPECT_EQ(kiv_node_editor_deleted_node(ctx, nullptr), 0);
            ASSERT_EQ(kiv_node_editor_begin(ctx, "graph", &view, nullptr), 1);
            float x = 10, y = 10;
            kiv_node_begin(ctx, 1, &x, &y, "left open", nullptr);
            kiv_node_output(ctx, 11, "out", nullptr);
        });
    }
    frame();
    EXPECT_TRUE(opened);
}

TEST_F(Editor, ContentAreaAtZoomTwo) {
    nodes = {{1, 100, 50, {{11, true, 0}}, 50}};
    links.clear();
    frame();
    // The first frame does not know the content's height yet: 30 + 6.
    EXPECT_FLOAT_EQ(state()->half[state()->current].nodes.data[0].h, 40 + 26 + 36 + 8);
    frame();
    EXPECT_FLOAT_EQ(state()->half[state()->current].nodes.data[0].h, 40 + 26 + 56 + 8);
    view.zoom = 2;
    run(3);
    uint32_t content = kiv_canvas_id_mix(0, kiv_node_item_id(editor_id(), 1) ^ kiv_salt_canvas_content_basis);
    kiv_rect r = kiv_state_rect(ui.ctx(), content);
    EXPECT_FLOAT_EQ(r.w, 184 - 28) << "laid out at its natural width";
    EXPECT_FLOAT_EQ(r.h, 50);
    // Its top-left corner on screen: node at (200, 100), inset (14, 40 + 26 + 3) x 2.
    EXPECT_FLOAT_EQ(r.x, 228);
    EXPECT_FLOAT_EQ(r.y, 238);
    // A pointer 20 x 10 screen pixels into it reads 10 x 5 units in.
    ui.move(248, 248);
    frame();
    EXPECT_FLOAT_EQ(content_pointer.x, 238);
    EXPECT_FLOAT_EQ(content_pointer.y, 243);
    // The content is drawn at twice its size: its item carries the zoom.
    const kiv_item* it = kivtest::item_with_id(ui.ctx(), content);
    ASSERT_NE(it, nullptr);
    EXPECT_FLOAT_EQ(it->scale, 2);
    EXPECT_FLOAT_EQ(it->offset_x, 78);
    EXPECT_FLOAT_EQ(it->offset_y, 25);
    // The pointer is the screen's again after the content.
    EXPECT_FLOAT_EQ(kiv_input_pointer(ui.ctx()).x, 248);
}

TEST_F(Editor, DisabledIsInert) {
    click_node(1);
    ui.frame([&] {
        kiv_ctx* ctx = ui.ctx();
        kiv_disabled_push(ctx, 1);
        ui.key(KIV_KEY_DELETE);
        ASSERT_EQ(kiv_node_editor_begin(ctx, "graph", &view, &options), 1);
        kiv_node_editor_end(ctx);
        EXPECT_EQ(kiv_node_editor_deleted_node(ctx, nullptr), 0);
        kiv_disabled_pop(ctx);
    });
    float zoom = view.zoom;
    ui.move(500, 200);
    kiv_input_wheel(ui.ctx(), 0, 1);
    ui.frame([&] {
        kiv_ctx* ctx = ui.ctx();
        kiv_disabled_push(ctx, 1);
        kiv_node_editor_begin(ctx, "graph", &view, &options);
        kiv_node_editor_end(ctx);
        kiv_disabled_pop(ctx);
    });
    EXPECT_EQ(view.zoom, zoom);
}

TEST(LinkCurve, PointCounts) {
    struct Case {
        const char* what;
        kiv_vec2 p0, p3;
        float scale;
        int32_t points;
    };
    const Case cases[] = {
        {"100 px to the right", {0, 0}, {100, 0}, 1, 41},
        {"backward and lower", {0, 0}, {-200, 100}, 1, 95},
        {"zero length", {5, 5}, {5, 5}, 1, 13},
        {"long", {0, 0}, {3000, 200}, 1, 96},
        {"short", {0, 0}, {10, 0}, 1, 13},
    };
    for (const Case& c : cases) {
        kiv_vec2 out[96];
        EXPECT_EQ(kiv_link_curve_points(c.p0, c.p3, c.scale, out), c.points) << c.what;
    }
    // The curve leaves the output rightwards and ends at the input.
    kiv_vec2 out[96];
    int32_t n = kiv_link_curve_points({0, 0}, {-200, 100}, 1, out);
    EXPECT_GT(out[1].x, 0);
    EXPECT_FLOAT_EQ(out[n - 1].x, -200);
    EXPECT_FLOAT_EQ(out[n - 1].y, 100);
    // The backward link's reach is 125, worked by hand: at t = 1/2 (point 47 of 94
    // segments) x = (0 + 3 x 125 + 3 x (-200 - 125) - 200) / 8 = -100.
    EXPECT_NEAR(out[47].x, -100.0f, 1e-3f);
}

TEST_F(Editor, SteadyFrameAllocatesNothing) {
    links = {{100, 11, 21}, {101, 12, 22}, {102, 32, 23}};
    nodes[2].content = 24;
    click_node(1);
    ui.move(600, 500);
    run(40);
    int64_t mallocs = ui.h.alloc.mallocs, reallocs = ui.h.alloc.reallocs;
    run(3);
    EXPECT_EQ(ui.h.alloc.mallocs, mallocs);
    EXPECT_EQ(ui.h.alloc.reallocs, reallocs);
}

} // namespace
