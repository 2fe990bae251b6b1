// The graph view: the first frame, the fit of a new graph (small, large, empty), the
// wheel (zoom about the pointer and its limits, sideways pans), clicks, drags, double
// clicks, the arrow-key steps and the keys, hover marks and colours, what a tone or a
// label change does to the view, "No nodes", labels hidden when zoomed out, and the
// detail tooltip.
#include "support/ui.h"
#include "widgets/devtools/internal.h"

#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using kivtest::Ui;

// Drives kiv_graph_view through whole UI frames and checks what it leaves behind: the returned
// result, the retained state (zoom, pan, layout, own selection) and the record attached to its
// drawn item. The fixture owns the node and edge arrays and the options that body() passes in each
// frame, so a test edits them between frames and sees the effect in the next one. Input is
// likewise given to ui first and handled by a following frame. Tests run two frames before they
// act, because the fit is still pending after the first and a node's place on the screen depends
// on the fitted pan and zoom.
struct GraphView {
    Ui ui;
    std::vector<kiv_graph_node> nodes;
    std::vector<kiv_graph_edge> edges;
    kiv_graph_view_options o{};
    kiv_graph_view_result result{};
    GraphView(std::vector<kiv_graph_node> n, std::vector<kiv_graph_edge> e) : nodes(std::move(n)), edges(std::move(e)) {
        kiv_ctx_set_display(ui.ctx(), 800.0f, 600.0f, 1.0f);
    }
    kiv_ctx* ctx() { return ui.ctx(); }
    // Takes the array pointers and counts from the vectors anew, so nodes may be edited between
    // frames. Each call overwrites result, so a click or activation has to be checked before
    // another frame runs.
    void body() {
        result = kiv_graph_view(ctx(), "deps", nodes.data(), (int32_t)nodes.size(), edges.data(),
                                (int32_t)edges.size(), &o);
    }
    void frame() {
        ui.frame([&] { body(); });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    uint32_t id() { return kiv_id_hash(ctx(), "deps"); }
    // The key mixed into the id and the block size have to agree with the ones the widget uses, or
    // this would not reach the widget's own state.
    kiv_graph_view_state* state() {
        return (kiv_graph_view_state*)kivtest::state_block(ctx(), id() ^ 0x6a9fu, sizeof(kiv_graph_view_state));
    }
    // Null when no item carries the view's id. Tests fetch the record again after later frames
    // instead of holding on to it.
    const kiv_graph_view_frame* record() {
        const kiv_item* it = kivtest::item_with_id(ctx(), id());
        return it ? (const kiv_graph_view_frame*)it->draw_data : nullptr;
    }
    kiv_rect panel() { return kiv_state_rect(ctx(), id()); }
    // A node's rectangle on the screen, by the view's pan and zoom.
    kiv_rect node(int32_t i) {
        const kiv_graph_view_state* s = state();
        const kiv_graph_layout_node& v = s->layout[i];
        const kiv_rect p = panel();
        // Layout positions are in graph units, while the pan is in screen pixels and is not
        // scaled. With the panel at x 10, a pan of 24 and zoom 0.5, a node at x 100 lands at 10 +
        // 24 + 50 = 84.
        return kiv_rect{p.x + s->pan_x + v.x * s->zoom, p.y + s->pan_y + v.y * s->zoom, v.w * s->zoom, v.h * s->zoom};
    }
    // Holds only for the pan and zoom at the time of the call, so tests ask again once the view
    // has moved.
    kiv_vec2 centre(int32_t i) {
        const kiv_rect r = node(i);
        return kiv_vec2{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    }
    void click(kiv_vec2 p) {
        ui.click_point(p.x, p.y, [&] { body(); });
    }
    // The callback here runs a whole frame, whereas the one given to click_point supplies only the
    // body.
    void wheel(kiv_vec2 p, float dx, float dy, int32_t mods = 0) {
        ui.wheel_at(p, dx, dy, mods, [&] { frame(); });
    }
};

std::vector<kiv_graph_node> chain_nodes(int32_t n) {
    // Nodes hold bare label pointers, so the strings are static to outlive the call. A longer
    // chain adds only the missing names and may move the stored strings, so nodes from an earlier,
    // shorter chain must not be used after that.
    static std::vector<std::string> names;
    if ((int32_t)names.size() < n)
        for (int32_t i = (int32_t)names.size(); i < n; i++) names.push_back("module " + std::to_string(i));
    std::vector<kiv_graph_node> out;
    for (int32_t i = 0; i < n; i++) out.push_back({names[(size_t)i].c_str(), nullptr, 0});
    return out;
}

std::vector<kiv_graph_edge> chain_edges(int32_t n) {
    std::vector<kiv_graph_edge> out;
    // Gives n - 1 edges, and none for zero or one node.
    for (int32_t i = 0; i + 1 < n; i++) out.push_back({i, i + 1});
    return out;
}

// A small left-to-right graph: 0 feeds 1 and 2 (1 above 2), both feed 3.
GraphView diamond() {
    // Only nodes 0 and 2 have a detail, which the tooltip test needs. Edge order matters too: 0 to
    // 1 stands before 0 to 2, and that settles the tie when the keys step right from node 0.
    return GraphView({{"app", "the program", KIV_TONE_ACCENT},
                      {"net", nullptr, KIV_TONE_INFO},
                      {"db", "storage", KIV_TONE_SUCCESS},
                      {"core", nullptr, 0}},
                     {{0, 1}, {0, 2}, {1, 3}, {2, 3}});
}

TEST(GraphView, FirstFrameAndFit) {
    GraphView g = diamond();
    g.ui.move(400.0f, 180.0f);
    g.frame();
    EXPECT_EQ(g.result.hovered, -1) << "the first frame handles no input";
    EXPECT_EQ(g.state()->fit_pending, 1);
    g.frame();
    const kiv_graph_view_state* s = g.state();
    EXPECT_EQ(s->fit_pending, 0);
    EXPECT_FLOAT_EQ(s->zoom, 1.0f) << "a small graph is shown at its size";
    const kiv_rect p = g.panel();
    EXPECT_FLOAT_EQ(p.h, 360.0f);
    // At zoom 1 the content size is already in pixels, so the pan is half the room left over on
    // each axis.
    EXPECT_FLOAT_EQ(s->pan_x, (p.w - s->content_w) * 0.5f);
    EXPECT_FLOAT_EQ(s->pan_y, (p.h - s->content_h) * 0.5f);

    // A long chain is scaled down to fit with 24-px margins, never below 0.2.
    struct Case {
        int32_t n;
        float height;
    };
    // The 60-pixel panel leaves only 12 pixels between its margins, so there the height can limit
    // the zoom instead of the chain's length.
    for (const Case& c : {Case{15, 360.0f}, Case{30, 360.0f}, Case{4, 60.0f}}) {
        GraphView big(chain_nodes(c.n), chain_edges(c.n));
        big.o.height = c.height;
        big.frames(2);
        const kiv_graph_view_state* b = big.state();
        const kiv_rect bp = big.panel();
        // The 48 is both 24-pixel margins together, and the tighter axis decides.
        const float want = std::min((bp.w - 48.0f) / b->content_w, (bp.h - 48.0f) / b->content_h);
        EXPECT_FLOAT_EQ(b->zoom, std::min(std::max(want, 0.2f), 1.0f)) << c.n;
        // Also holds when the 0.2 floor leaves the chain wider than the panel. Content of 6000 in
        // a panel of 800 would be 1200 wide when scaled, so the pan is -200 and both ends overflow
        // equally.
        EXPECT_FLOAT_EQ(b->pan_x, (bp.w - b->content_w * b->zoom) * 0.5f) << c.n;
    }
}

TEST(GraphView, LabelsOnlyFromFourPixels) {
    for (int32_t n : {15, 30}) {
        GraphView g(chain_nodes(n), chain_edges(n));
        // The 15-node chain runs top down and the 30-node chain left to right, so both axes are
        // covered.
        g.o.top_down = n == 15;
        g.frames(3);
        const kiv_graph_view_state* s = g.state();
        const float label = kiv_text_scaled(g.ctx(), kiv_kit_metrics(g.ctx()).text_sm) * s->zoom;
        const kiv_draw_data* dd = g.ui.frame([&] { g.body(); });
        const auto glyphs = kivtest::glyph_bounds(kivtest::drawn_quads(dd), kiv_palette_get(g.ctx(), KIV_PAL_FOREGROUND));
        // The expected outcome is worked out from the fitted zoom, not fixed per chain: a 12-pixel
        // label at zoom 0.2 would be 2.4 pixels and must leave no glyph in the foreground colour.
        EXPECT_EQ(glyphs.w > 0.0f, label >= 4.0f) << n << " nodes at zoom " << s->zoom;
        // Cards are drawn either way; those wholly outside the panel are not.
        const auto quads = kivtest::drawn_quads(dd);
        // The fit centres the chain, so the middle card is in the panel even when the ends are
        // not.
        const kiv_rect middle = g.node(n / 2);
        EXPECT_NE(kivtest::box_at(quads, middle.x, middle.y, middle.w, middle.h, 0.6f), nullptr) << n;
        const kiv_rect first = g.node(0), p = g.panel();
        // Only the left and top edges need testing, since node 0 starts the chain and can leave a
        // centred view only on those sides.
        const bool outside = first.x + first.w < p.x || first.y + first.h < p.y;
        EXPECT_EQ(kivtest::box_at(quads, first.x, first.y, first.w, first.h, 0.6f) == nullptr, outside) << n;
    }
}

TEST(GraphView, WheelZoomsAboutThePointer) {
    GraphView g = diamond();
    g.frames(2);
    const kiv_vec2 at = g.centre(2);
    const kiv_rect p = g.panel();
    // The inverse of node(): takes the fixed pointer position back to graph units. If the pan were
    // not corrected along with the zoom, this point would drift.
    auto graph_point = [&] {
        const kiv_graph_view_state* s = g.state();
        return kiv_vec2{(at.x - p.x - s->pan_x) / s->zoom, (at.y - p.y - s->pan_y) / s->zoom};
    };
    const kiv_vec2 before = graph_point();
    g.wheel(at, 0.0f, 2.0f);
    // Each wheel step multiplies the zoom by 1.12, so two steps give 1.2544.
    EXPECT_NEAR(g.state()->zoom, 1.12f * 1.12f, 1e-4f);
    const kiv_vec2 after = graph_point();
    EXPECT_NEAR(after.x, before.x, 1e-3f) << "the point under the pointer stays";
    EXPECT_NEAR(after.y, before.y, 1e-3f);
    // Thirty steps would multiply the zoom by about 30, and the sixty steps back would shrink it
    // far below 0.2, so both loops end on a limit.
    for (int i = 0; i < 6; i++) g.wheel(at, 0.0f, 5.0f);
    EXPECT_FLOAT_EQ(g.state()->zoom, 2.5f);
    for (int i = 0; i < 12; i++) g.wheel(at, 0.0f, -5.0f);
    EXPECT_FLOAT_EQ(g.state()->zoom, 0.2f);

    // Sideways: the horizontal wheel, or the vertical one with Shift, pans x only.
    const float x = g.state()->pan_x, y = g.state()->pan_y;
    g.wheel(at, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(g.state()->pan_x, x + 40.0f);
    // A step pans by 40 pixels, so two steps back from x + 40 end at x - 40.
    g.wheel(at, 0.0f, -2.0f, KIV_MOD_SHIFT);
    EXPECT_FLOAT_EQ(g.state()->pan_x, x - 40.0f);
    EXPECT_FLOAT_EQ(g.state()->pan_y, y);
    EXPECT_FLOAT_EQ(g.state()->zoom, 0.2f);
}

TEST(GraphView, ClicksDragsAndDoubleClicks) {
    GraphView g = diamond();
    g.frames(2);
    g.click(g.centre(1));
    EXPECT_EQ(g.result.clicked, 1);
    EXPECT_EQ(g.result.activated, -1);
    EXPECT_EQ(g.state()->own_selection, 1);
    EXPECT_EQ(g.record()->selected, 1);

    // A press that moves more than 3 px pans and reports nothing.
    const kiv_vec2 from = g.centre(2);
    const float pan_x = g.state()->pan_x, pan_y = g.state()->pan_y;
    // Each move, press and release gets its own frame, so the view sees the press at the starting
    // point before the pointer travels.
    g.ui.move(from.x, from.y);
    g.frame();
    g.ui.press();
    g.frame();
    // Two pixels on both axes is a distance of about 2.8, just inside the threshold.
    g.ui.move(from.x + 2.0f, from.y + 2.0f);
    g.frame();
    EXPECT_FLOAT_EQ(g.state()->pan_x, pan_x) << "within 3 px nothing moves";
    g.ui.move(from.x + 30.0f, from.y - 10.0f);
    g.frame();
    g.ui.move(from.x + 50.0f, from.y - 20.0f);
    g.frame();
    EXPECT_EQ(kiv_ctx_cursor(g.ctx()), KIV_CURSOR_SIZE_ALL);
    g.ui.release();
    g.frame();
    EXPECT_EQ(g.result.clicked, -1);
    // The pan follows the full distance from the press, so the pixels spent on passing the
    // threshold are not lost.
    EXPECT_FLOAT_EQ(g.state()->pan_x, pan_x + 50.0f);
    EXPECT_FLOAT_EQ(g.state()->pan_y, pan_y - 20.0f);
    // The drag began on node 2, yet the earlier selection of node 1 stays.
    EXPECT_EQ(g.state()->own_selection, 1);

    // A click on empty canvas clears the selection.
    const kiv_rect p = g.panel();
    // Near the panel's bottom left corner, clear of the small centred graph.
    g.click(kiv_vec2{p.x + 4.0f, p.y + p.h - 4.0f});
    EXPECT_EQ(g.result.clicked, -1);
    EXPECT_EQ(g.state()->own_selection, -1);

    // Two quick clicks on a node activate it.
    const kiv_vec2 at = g.centre(3);
    g.click(at);
    // The pointer has not moved since the first click, so this press and release form the second
    // click of the pair. The release frame reports both the click and the activation.
    g.ui.press();
    g.frame();
    g.ui.release();
    g.frame();
    EXPECT_EQ(g.result.clicked, 3);
    EXPECT_EQ(g.result.activated, 3);

    // The caller's selection cell is written; one out of range reads as none.
    int32_t selected = 7;
    g.o.selected = &selected;
    g.frame();
    EXPECT_EQ(selected, -1);
    g.click(g.centre(0));
    EXPECT_EQ(selected, 0);
}

TEST(GraphView, NavigationSteps) {
    // Left to right: 0 feeds 1 (y 0), 2 (y 52) and 3 (y 104); 1 and 3 feed 4.
    GraphView g({{"a", nullptr, 0}, {"b", nullptr, 0}, {"c", nullptr, 0}, {"d", nullptr, 0}, {"e", nullptr, 0}},
                {{0, 1}, {0, 2}, {0, 3}, {3, 4}, {1, 4}, {4, 0}});
    g.frames(2);
    const kiv_graph_view_state* s = g.state();
    // The cases below rest on this spacing. Nodes 0 and 4 are centred against the layer at y 52,
    // so 2 is level with them while 1 and 3 are each 52 away.
    ASSERT_FLOAT_EQ(s->layout[1].y + 52.0f, s->layout[2].y);
    const kiv_graph_edge* e = g.edges.data();
    const int32_t m = (int32_t)g.edges.size();
    struct Case {
        int32_t from, dx, dy, to;
    };
    const Case cases[] = {
        {0, 1, 0, 2},   // the successor nearest across: 2 lies level with 0
        {4, -1, 0, 3},  // the predecessors 3 and 1 lie equally far: the first edge's
        {1, 0, 1, 2},   // down within the layer
        {2, 0, -1, 1},  // up
        {3, 0, 1, 3},   // the last of its layer keeps its place
        {4, 1, 0, 0},   // the back edge is followed too
        {2, 1, 0, 2},   // no successor
        {1, 0, 0, 1},   // no step
        {-1, 1, 0, 0},  // no current node: the first
        {9, 0, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kiv_graph_view_navigate(s, e, m, c.from, c.dx, c.dy), c.to) << c.from << " " << c.dx << "," << c.dy;

    // Top down the axes turn: dy follows edges, dx moves across the layer.
    GraphView t({{"a", nullptr, 0}, {"b", nullptr, 0}, {"c", nullptr, 0}}, {{0, 1}, {0, 2}});
    t.o.top_down = 1;
    t.frames(2);
    // Both successors lie equally far across, so the first edge's target wins.
    EXPECT_EQ(kiv_graph_view_navigate(t.state(), t.edges.data(), 2, 0, 0, 1), 1);
    EXPECT_EQ(kiv_graph_view_navigate(t.state(), t.edges.data(), 2, 1, 1, 0), 2);
    EXPECT_EQ(kiv_graph_view_navigate(t.state(), t.edges.data(), 2, 2, -1, 0), 1);
    EXPECT_EQ(kiv_graph_view_navigate(t.state(), t.edges.data(), 2, 1, 0, -1), 0);

    GraphView none({}, {});
    // With no nodes there is no valid index to return, so the answer is -1 instead of the usual
    // fallback to node 0.
    none.frames(2);
    EXPECT_EQ(kiv_graph_view_navigate(none.state(), nullptr, 0, 0, 1, 0), -1);
    EXPECT_EQ(kiv_graph_view_navigate(nullptr, nullptr, 0, 0, 1, 0), -1);
}

TEST(GraphView, Keys) {
    GraphView g = diamond();
    g.frames(2);
    g.ui.key(KIV_KEY_RIGHT);
    g.frame();
    EXPECT_EQ(g.state()->own_selection, -1) << "no keys without the focus";
    g.ui.key(KIV_KEY_TAB);
    g.frames(2);
    ASSERT_TRUE(kiv_kit_has_focus(g.ctx(), g.id()));
    struct Case {
        int32_t key, mods;
        int32_t selection, activated;
    };
    // The rows form one sequence: each starts from the selection the row before left, so their
    // order matters. Enter keeps the selection, and the activation is gone by the next frame.
    const Case cases[] = {
        {KIV_KEY_DOWN, 0, 0, -1},  // no selection: node 0
        {KIV_KEY_RIGHT, 0, 1, -1}, // the nearer successor across (1 and 2 lie equally far: the first edge's)
        {KIV_KEY_DOWN, 0, 2, -1},
        {KIV_KEY_RIGHT, 0, 3, -1},
        {KIV_KEY_ENTER, 0, 3, 3},
        {KIV_KEY_LEFT, 0, 2, -1},  // of the predecessors, 2 lies nearer across
        {KIV_KEY_ESCAPE, 0, -1, -1},
        {KIV_KEY_ENTER, 0, -1, -1},
    };
    for (const Case& c : cases) {
        g.ui.key(c.key, c.mods);
        g.frame();
        EXPECT_EQ(g.state()->own_selection, c.selection) << c.key;
        EXPECT_EQ(g.result.activated, c.activated) << c.key;
    }

    // = and - zoom by 1.25 about the centre; F fits again.
    const kiv_rect p = g.panel();
    // Measured from the panel's corner, as the pan is, so the panel's position drops out of the
    // sums below.
    const kiv_vec2 c = {p.w * 0.5f, p.h * 0.5f};
    const kiv_graph_view_state* s = g.state();
    const kiv_vec2 centre = {(c.x - s->pan_x) / s->zoom, (c.y - s->pan_y) / s->zoom};
    g.ui.key(KIV_KEY_EQUAL);
    g.frame();
    EXPECT_FLOAT_EQ(s->zoom, 1.25f);
    EXPECT_NEAR((c.x - s->pan_x) / s->zoom, centre.x, 1e-3f);
    EXPECT_NEAR((c.y - s->pan_y) / s->zoom, centre.y, 1e-3f);
    // The first press returns the zoom from 1.25 to 1 and the second takes it to 0.8.
    for (int i = 0; i < 2; i++) {
        g.ui.key(KIV_KEY_MINUS);
        g.frame();
    }
    EXPECT_FLOAT_EQ(s->zoom, 1.0f / 1.25f);
    g.ui.key(KIV_KEY_F, KIV_MOD_CTRL);
    g.frame();
    EXPECT_FLOAT_EQ(s->zoom, 1.0f / 1.25f) << "Ctrl+F is not the fit";
    g.ui.key(KIV_KEY_F);
    g.frame();
    EXPECT_FLOAT_EQ(s->zoom, 1.0f);
}

TEST(GraphView, KeysBringTheNodeIntoView) {
    GraphView g(chain_nodes(12), chain_edges(12));
    g.frames(2);
    g.ui.key(KIV_KEY_TAB);
    g.frames(2);
    g.ui.key(KIV_KEY_EQUAL);
    // Six presses in all before one frame, to enlarge the chain well past the panel so that each
    // step has to scroll.
    for (int i = 0; i < 5; i++) g.ui.key(KIV_KEY_EQUAL);
    g.frame();
    // The first press has no selection to move from and picks node 0; the other eleven walk to
    // node 11.
    for (int32_t step = 0; step < 12; step++) {
        g.ui.key(KIV_KEY_RIGHT);
        g.frame();
        const kiv_rect r = g.node(g.state()->own_selection), p = g.panel();
        // The selected card keeps 8 pixels from the panel's edges, with a small allowance for
        // rounding.
        EXPECT_GE(r.x - p.x, 8.0f - 1e-3f) << step;
        EXPECT_LE(r.x + r.w - p.x, p.w - 8.0f + 1e-3f) << step;
        EXPECT_GE(r.y - p.y, 8.0f - 1e-3f) << step;
    }
    EXPECT_EQ(g.state()->own_selection, 11);
}

TEST(GraphView, HoverMarksAndColours) {
    GraphView g = diamond();
    g.frames(2);
    int32_t selected = 3;
    g.o.selected = &selected;
    g.ui.move(g.centre(1).x, g.centre(1).y);
    g.frame();
    const kiv_draw_data* dd = g.ui.frame([&] { g.body(); });
    EXPECT_EQ(g.result.hovered, 1);
    EXPECT_EQ(kiv_ctx_cursor(g.ctx()), KIV_CURSOR_HAND);
    const kiv_graph_view_frame* r = g.record();
    // 1 marks the focused node, 2 a node joined to it by an edge in either direction, and 0 the
    // rest. Node 1 is hovered, so 0 and 3 are its neighbours and 2 is unrelated.
    const uint8_t marks[] = {2, 1, 0, 2};
    for (int32_t i = 0; i < 4; i++) EXPECT_EQ(r->marks[i], marks[i]) << "the hover wins over the selection: " << i;

    const auto quads = kivtest::drawn_quads(dd);
    // Finds a card's quad by its current rectangle, so it must be used before a later frame moves
    // the view.
    auto card = [&](int32_t i) { return kivtest::box_at(quads, g.node(i).x, g.node(i).y, g.node(i).w, g.node(i).h, 0.6f); };
    const kiv_color surface = kiv_palette_get(g.ctx(), KIV_PAL_SURFACE);
    const kiv_color accent = kiv_kit_accent_or_foreground(g.ctx());
    struct Case {
        int32_t node;
        kiv_color fill, border;
    };
    // The hovered card changes its fill, a neighbour gets a fainter accent border, and an
    // unrelated card fades halfway to the background. Node 3 is a neighbour as well, but its
    // selection border takes precedence.
    const Case cases[] = {
        {1, kiv_palette_get(g.ctx(), KIV_PAL_HOVER), kiv_palette_get(g.ctx(), KIV_PAL_BORDER)},
        {0, surface, kiv_color_scale_alpha(accent, 0.6f)},
        {2, kiv_color_mix(surface, kiv_palette_get(g.ctx(), KIV_PAL_BACKGROUND), 0.5f),
         kiv_palette_get(g.ctx(), KIV_PAL_BORDER)},
        {3, surface, accent}, // the selection keeps its border
    };
    for (const Case& c : cases) {
        const kivtest::DrawnQuad* q = card(c.node);
        ASSERT_NE(q, nullptr) << c.node;
        EXPECT_EQ(q->color, c.fill) << c.node;
        EXPECT_EQ(q->border, c.border) << c.node;
    }
    EXPECT_FLOAT_EQ(card(3)->param, 2.0f) << "the selection's border is 2 px";

    // Off the nodes the selection is the focus.
    const kiv_rect p = g.panel();
    g.ui.move(p.x + 3.0f, p.y + 3.0f);
    g.frames(2);
    EXPECT_EQ(g.result.hovered, -1);
    EXPECT_EQ(g.record()->marks[3], 1);
    EXPECT_EQ(g.record()->marks[1], 2);
    EXPECT_EQ(g.record()->marks[0], 0);
}

TEST(GraphView, ToneKeepsTheViewLabelRefits) {
    GraphView g = diamond();
    g.frames(2);
    // Moves the pan 40 pixels off the fitted position, so a later fit would show.
    g.wheel(g.centre(0), 1.0f, 0.0f);
    const float panned = g.state()->pan_x;
    // Kept only to compare addresses: the same block after the tone change means the layout was
    // not replaced.
    const kiv_graph_layout_node* block = g.state()->layout;
    g.nodes[2].tone = KIV_TONE_DANGER;
    g.frames(2);
    EXPECT_EQ(g.state()->layout, block);
    EXPECT_FLOAT_EQ(g.state()->pan_x, panned) << "no re-fit";
    EXPECT_EQ(g.record()->tones[2], KIV_TONE_DANGER);
    g.nodes[2].label = "a database";
    g.frames(2);
    EXPECT_NE(g.state()->pan_x, panned) << "a new label lays out and fits again";
    EXPECT_STREQ(g.record()->labels[2], "a database");
}

TEST(GraphView, NoNodes) {
    GraphView g({}, {});
    g.frames(2);
    ASSERT_NE(g.record(), nullptr);
    EXPECT_EQ(g.record()->empty, 1);
    const kiv_rect p = g.panel();
    g.click(kiv_vec2{p.x + p.w * 0.5f, p.y + p.h * 0.5f});
    EXPECT_EQ(g.result.clicked, -1);
    EXPECT_EQ(g.result.activated, -1);
    EXPECT_EQ(g.result.hovered, -1);
    EXPECT_FLOAT_EQ(g.state()->zoom, 1.0f);
    // An empty graph is not centred: the pan is just the 24-pixel margin.
    EXPECT_FLOAT_EQ(g.state()->pan_x, 24.0f);
    g.wheel(kiv_vec2{p.x + 100.0f, p.y + 100.0f}, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(g.state()->zoom, 1.12f) << "the wheel still zooms";
    const kiv_draw_data* dd = g.ui.frame([&] { g.body(); });
    const auto glyphs = kivtest::glyph_bounds(kivtest::drawn_quads(dd), kiv_palette_get(g.ctx(), KIV_PAL_TEXT_MUTED));
    EXPECT_GT(glyphs.w, 0.0f) << "No nodes";
    // Checked after the zoom, which shows that the message stays centred in the panel and does not
    // follow the view.
    EXPECT_NEAR(glyphs.x + glyphs.w * 0.5f, p.x + p.w * 0.5f, 2.0f);
    // Null arrays and negative counts are none as well.
    Ui ui;
    ui.frames(2, [&] {
        // A count of 5 with a null array must not be read, and the options may be null too.
        const kiv_graph_view_result r = kiv_graph_view(ui.ctx(), "x", nullptr, 5, nullptr, -2, nullptr);
        EXPECT_EQ(r.clicked, -1);
    });
}

TEST(GraphView, DetailTooltip) {
    GraphView g = diamond();
    g.frames(2);
    g.ui.move(g.centre(2).x, g.centre(2).y);
    // Holds the pointer still long enough for the tooltip's delay to pass.
    for (int i = 0; i < 60; i++) g.frame();
    EXPECT_EQ(kivtest::tooltip_text(g.ctx()), "db\nstorage");
    const kiv_item* tip = kivtest::item_with_id(g.ctx(), g.id() ^ (3u * 28951u));
    ASSERT_NE(tip, nullptr);
    g.ui.move(g.centre(1).x, g.centre(1).y);
    for (int i = 0; i < 60; i++) g.frame();
    EXPECT_EQ(kivtest::tooltip_text(g.ctx()), "") << "no detail, no tooltip";
}

TEST(GraphView, PlainDropsThePanel) {
    for (int plain : {0, 1}) {
        GraphView g = diamond();
        g.o.plain = (uint8_t)plain;
        g.frames(2);
        const kiv_item* it = kivtest::item_with_id(g.ctx(), g.id());
        EXPECT_EQ(it->border_width > 0.0f, plain == 0);
        EXPECT_EQ(it->radii[0] > 0.0f, plain == 0);
        // The top byte of the packed colour is its alpha, so zero means no fill.
        EXPECT_EQ((it->bg_color >> 24) != 0, plain == 0);
    }
}

} // namespace
