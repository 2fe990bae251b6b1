// The graph layout: layers and coordinates of chains left to right and top down,
// placeholders of long edges, cycles, dropped edges, graphs without edges, what makes
// a rebuild (texts, counts, edges) and what does not (tones), and a long chain, which
// a recursive search would overflow on.
#include "support/ui.h"
#include "widgets/devtools/internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using kivtest::Ui;

// A layout state of its own, run inside a frame of a bare context.
struct LayoutRun {
    Ui ui;
    kiv_graph_view_state st{};
    // The state's blocks are given back through the context. A destructor's body runs before the
    // members are destroyed, so `ui` is still alive here.
    ~LayoutRun() { kiv_graph_view_state_free(ui.ctx(), &st); }
    // The state outlives the frame, so a second run on the same object shows whether the layout
    // was kept or rebuilt.
    void run(const std::vector<kiv_graph_node>& nodes, const std::vector<kiv_graph_edge>& edges, bool top_down) {
        ui.frame([&] {
            kiv_graph_layout(ui.ctx(), &st, nodes.data(), (int32_t)nodes.size(), edges.data(), (int32_t)edges.size(),
                             top_down ? 1 : 0);
        });
    }
    // The width a card takes for its texts.
    float card_w(const char* label, const char* detail = nullptr) {
        const kiv_metrics& m = kiv_kit_metrics(ui.ctx());
        float w = kiv_text_measure_medium(ui.ctx(), kiv_text_scaled(ui.ctx(), m.text_sm), label, -1, 0);
        if (detail) w = std::max(w, kiv_text_measure_regular(ui.ctx(), kiv_text_scaled(ui.ctx(), m.text_xs), detail, -1, 0));
        // 34 is added to the wider text and the sum is held between 72 and 220: a text 20 wide
        // gives 54 and so 72, one 40 wide gives 74, one 300 wide gives 220.
        return std::min(std::max(w + 34.0f, 72.0f), 220.0f);
    }
    // Real nodes come first, in the caller's order, and placeholders follow them. The reference
    // points into the layout block, so it must not be kept over a run that rebuilds.
    const kiv_graph_layout_node& at(int32_t i) { return st.layout[i]; }
};

// Only the pointers are stored, so the labels must outlive the nodes; the literals passed here do.
std::vector<kiv_graph_node> named(std::initializer_list<const char*> labels) {
    std::vector<kiv_graph_node> out;
    for (const char* l : labels) out.push_back({l, nullptr, 0});
    return out;
}

TEST(GraphLayout, ChainLeftToRight) {
    LayoutRun r;
    const auto nodes = named({"parse", "a much longer label for the checker", "emit"});
    r.run(nodes, {{0, 1}, {1, 2}}, false);
    // Left to right, a layer is as deep as its widest card and the next begins 64 further on, so
    // the third card starts at wa + 64 + wb + 64.
    const float wa = r.card_w("parse"), wb = r.card_w(nodes[1].label), wc = r.card_w("emit");
    ASSERT_EQ(r.st.total_count, 3);
    EXPECT_FLOAT_EQ(r.at(0).x, 0.0f);
    EXPECT_FLOAT_EQ(r.at(1).x, wa + 64.0f);
    EXPECT_FLOAT_EQ(r.at(2).x, wa + wb + 128.0f);
    for (int32_t i = 0; i < 3; i++) {
        EXPECT_FLOAT_EQ(r.at(i).y, 0.0f);
        EXPECT_FLOAT_EQ(r.at(i).h, 34.0f);
        EXPECT_EQ(r.at(i).layer, i);
    }
    // Three layers have two gaps between them, hence 128; no gap follows the last.
    EXPECT_FLOAT_EQ(r.st.content_w, wa + wb + wc + 128.0f);
    EXPECT_FLOAT_EQ(r.st.content_h, 34.0f);
    EXPECT_EQ(r.st.fit_pending, 1);
    EXPECT_FLOAT_EQ(wb, 220.0f) << "a long label is held at the widest card";
    EXPECT_FLOAT_EQ(r.card_w(""), 72.0f);
}

// The edge from a to d runs from layer 0 to layer 3 and gets one placeholder in each layer it
// crosses. The other three join neighbouring layers and need none. With four real nodes the
// placeholders are numbers 4 and 5.
TEST(GraphLayout, LongEdgeThroughPlaceholdersTopDown) {
    LayoutRun r;
    std::vector<kiv_graph_node> nodes = named({"a", "b", "c", "d"});
    nodes[1].detail = "with a detail line";
    r.run(nodes, {{0, 1}, {1, 2}, {2, 3}, {0, 3}}, true);
    ASSERT_EQ(r.st.total_count, 6) << "two placeholders, in layers 1 and 2";
    ASSERT_EQ(r.st.edge_count, 4);
    EXPECT_EQ(r.st.edge_dummies[3], 2);
    EXPECT_EQ(r.st.edge_dummies[0], 0);
    // `chain` lists the placeholders of all edges in one array. An edge's own run starts at
    // edge_first and is edge_dummies long, here two entries for edge 3.
    const int32_t d1 = r.st.chain[r.st.edge_first[3]], d2 = r.st.chain[r.st.edge_first[3] + 1];
    EXPECT_EQ(d1, 4);
    EXPECT_EQ(d2, 5);
    EXPECT_EQ(r.at(d1).layer, 1);
    EXPECT_EQ(r.at(d2).layer, 2);
    // A placeholder is 10 wide and spans its layer's depth; layer 1 is 48 deep (a detail).
    EXPECT_FLOAT_EQ(r.at(d1).w, 10.0f);
    EXPECT_FLOAT_EQ(r.at(d1).h, 48.0f);
    EXPECT_FLOAT_EQ(r.at(1).h, 48.0f);
    EXPECT_FLOAT_EQ(r.at(d1).y, r.at(1).y);
    // Layer 2 holds c, which has no detail line, so it is 34 deep and its placeholder is too.
    EXPECT_FLOAT_EQ(r.at(d2).h, 34.0f);
    // Layers lie 38.4 apart; layer 1 holds b and the placeholder, 18 apart.
    EXPECT_FLOAT_EQ(r.at(1).y, 34.0f + 38.4f);
    EXPECT_FLOAT_EQ(r.at(2).y, 34.0f + 38.4f + 48.0f + 38.4f);
    const float extent1 = r.at(1).w + 18.0f + 10.0f;
    EXPECT_FLOAT_EQ(r.st.content_w, std::max(extent1, r.card_w("a")));
    // Which of the two comes first in the layer is left open, so the span is taken from the
    // smaller start to the larger end.
    const float left = std::min(r.at(1).x, r.at(d1).x), right = std::max(r.at(1).x + r.at(1).w, r.at(d1).x + 10.0f);
    EXPECT_FLOAT_EQ(right - left, extent1);
    // Narrower layers are centred on the widest.
    EXPECT_FLOAT_EQ(r.at(0).x, (r.st.content_w - r.at(0).w) * 0.5f);
}

TEST(GraphLayout, CyclesAndDroppedEdges) {
    LayoutRun r;
    const auto nodes = named({"a", "b"});
    // Each node would have to come after the other. The edge that closes the cycle is left out of
    // the layering, so a keeps layer 0 and b gets layer 1.
    r.run(nodes, {{0, 1}, {1, 0}}, false);
    EXPECT_EQ(r.at(0).layer, 0);
    EXPECT_EQ(r.at(1).layer, 1);
    EXPECT_EQ(r.st.edge_count, 2) << "the back edge is kept for drawing";
    EXPECT_EQ(r.st.edge_dummies[1], 0);
    const uint32_t hash = r.st.topology_hash;
    const float bx = r.at(1).x;

    // Self-loops and indices outside 0..n-1 are dropped, but they still change the hash.
    r.st.fit_pending = 0;
    // With two nodes only 0 and 1 are valid, so the last four edges go: one self-loop and three
    // with an index out of range. The two kept edges stay in their order.
    r.run(nodes, {{0, 1}, {1, 0}, {1, 1}, {-1, 0}, {0, 2}, {INT32_MIN, INT32_MAX}}, false);
    EXPECT_NE(r.st.topology_hash, hash);
    EXPECT_EQ(r.st.fit_pending, 1) << "a rebuild re-fits";
    EXPECT_EQ(r.st.edge_count, 2);
    EXPECT_EQ(r.st.edge_to[0], 1);
    EXPECT_EQ(r.st.edge_to[1], 0);
    EXPECT_FLOAT_EQ(r.at(1).x, bx) << "with the same result";
}

TEST(GraphLayout, NoEdgesStackOneLayer) {
    LayoutRun r;
    std::vector<kiv_graph_node> nodes = named({"one", "two", "three"});
    nodes[1].detail = "second line";
    r.run(nodes, {}, false);
    float y = 0.0f, depth = 0.0f;
    // A card can be centred only once the widest is known, so this loop has to finish before the
    // positions are checked.
    for (int32_t i = 0; i < 3; i++) depth = std::max(depth, r.at(i).w);
    for (int32_t i = 0; i < 3; i++) {
        EXPECT_EQ(r.at(i).layer, 0);
        EXPECT_FLOAT_EQ(r.at(i).y, y) << i;
        EXPECT_FLOAT_EQ(r.at(i).x, (depth - r.at(i).w) * 0.5f) << "centred in the layer's depth";
        // Heights of 34, 48 and 34 with 18 after each add up to 170. The content ends at the last
        // card, hence 170 - 18 = 152.
        y += r.at(i).h + 18.0f;
    }
    EXPECT_FLOAT_EQ(r.at(1).h, 48.0f);
    EXPECT_FLOAT_EQ(r.st.content_h, y - 18.0f);
}

// fit_pending serves as the sign of a rebuild: the layout sets it when it builds, and the test
// clears it beforehand.
TEST(GraphLayout, WhatRebuilds) {
    LayoutRun r;
    std::vector<kiv_graph_node> nodes = named({"a", "b", "c"});
    const std::vector<kiv_graph_edge> edges = {{0, 1}, {0, 2}};
    r.run(nodes, edges, false);
    kiv_graph_layout_node* block = r.st.layout;
    r.st.fit_pending = 0;
    struct Case {
        const char* what;
        std::function<void(std::vector<kiv_graph_node>&, std::vector<kiv_graph_edge>&, bool&)> change;
        bool rebuilds;
    };
    const Case cases[] = {
        {"a tone", [](auto& n, auto&, bool&) { n[1].tone = KIV_TONE_DANGER; }, false},
        {"nothing", [](auto&, auto&, bool&) {}, false},
        {"a label", [](auto& n, auto&, bool&) { n[1].label = "B"; }, true},
        {"a detail", [](auto& n, auto&, bool&) { n[2].detail = "more"; }, true},
        {"an edge", [](auto&, auto& e, bool&) { e[1].to = 1; }, true},
        {"the direction", [](auto&, auto&, bool& td) { td = true; }, true},
        {"a node", [](auto& n, auto&, bool&) { n.push_back({"d", nullptr, 0}); }, true},
    };
    for (const Case& c : cases) {
        std::vector<kiv_graph_node> n = nodes;
        std::vector<kiv_graph_edge> e = edges;
        bool td = false;
        // The previous case may have left a changed graph in the state, so the plain one is laid
        // out again first. That run can itself rebuild, so the flag is cleared and the block and
        // hash are taken after it.
        r.run(nodes, edges, false);
        r.st.fit_pending = 0;
        block = r.st.layout;
        const uint32_t hash = r.st.topology_hash;
        c.change(n, e, td);
        r.run(n, e, td);
        EXPECT_EQ(r.st.fit_pending == 1, c.rebuilds) << c.what;
        EXPECT_EQ(r.st.topology_hash != hash, c.rebuilds) << c.what;
        // An unchanged address shows that the block was kept. The opposite is not checked, because
        // a rebuild may be handed the same address again.
        if (!c.rebuilds) {
            EXPECT_EQ(r.st.layout, block) << c.what;
        }
    }
    // Nothing to lay out: no blocks.
    r.run({}, edges, false);
    EXPECT_EQ(r.st.layout, nullptr);
    EXPECT_EQ(r.st.edge_from, nullptr);
    EXPECT_EQ(r.st.node_count, 0);
    EXPECT_FLOAT_EQ(r.st.content_w, 0.0f);
}

TEST(GraphLayout, HalfAMillionChainedNodes) {
    constexpr int32_t n = 500000;
    std::vector<kiv_graph_node> nodes((size_t)n, kiv_graph_node{"n", nullptr, 0});
    std::vector<kiv_graph_edge> edges;
    edges.reserve((size_t)n);
    for (int32_t i = 0; i + 1 < n; i++) edges.push_back({i, i + 1});
    edges.push_back({n - 1, 0}); // closes the cycle: the search runs the whole chain deep
    LayoutRun r;
    r.run(nodes, edges, false);
    // The closing edge spans the whole chain, yet the total stays at n: an edge that runs
    // backwards gets no placeholders.
    ASSERT_EQ(r.st.total_count, n);
    EXPECT_EQ(r.at(n - 1).layer, n - 1);
    EXPECT_EQ(r.st.edge_count, n);
    // The card for "n" is held at the least width of 72, so each layer adds 136 and the last
    // begins at 67,999,864. Floats of that size are 8 apart, and the comparison allows four such
    // steps.
    EXPECT_FLOAT_EQ(r.at(n - 1).x, (float)(n - 1) * (72.0f + 64.0f));
}

TEST(GraphLayout, FreeClearsTheBlocks) {
    kivtest::CountingAllocator counts;
    kiv_ctx_options o = kivtest::counting_options(&counts);
    o.no_builtin_fonts = 1;
    kiv_ctx* ctx = kiv_ctx_create(&o);
    kiv_graph_view_state st{};
    const auto nodes = named({"a", "b", "c"});
    const std::vector<kiv_graph_edge> edges = {{0, 2}, {0, 1}, {1, 2}};
    // Run by hand, because this test needs a context with a counting allocator, which LayoutRun
    // does not offer.
    kiv_ctx_begin_frame(ctx, 1.0f / 60.0f);
    kiv_graph_layout(ctx, &st, nodes.data(), 3, edges.data(), 3, 0);
    kiv_ctx_end_frame(ctx);
    // Taken after the frame has ended, so the difference below comes from the free alone.
    const int64_t built = counts.live;
    kiv_graph_view_state_free(ctx, &st);
    // Four pointers are cleared but only two blocks are returned: edge_from, edge_to and chain
    // share the edge block, so none of them may be freed singly.
    EXPECT_EQ(counts.live, built - 2) << "the layout block and the edge block";
    EXPECT_EQ(st.layout, nullptr);
    EXPECT_EQ(st.edge_from, nullptr);
    EXPECT_EQ(st.edge_to, nullptr);
    EXPECT_EQ(st.chain, nullptr);
    kiv_ctx_destroy(ctx);
}

} // namespace
