// The sankey diagram: its layout (valid flows, columns by longest path, the scale,
// centred columns, ribbon ends), and the widget driven by the pointer: the first
// frame's provisional width, ribbons as 58-vertex meshes, node colours, clicks on flows
// and nodes, the hover's chains and the cards.
#include "support/draw_probe.h"
#include "support/drawn_text.h"
#include "support/ui.h"
#include "widgets/data/internal.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using SankeyFlows = std::vector<kiv_sankey_flow>;

struct SankeyLayoutCase {
    const char* what;
    int32_t nodes;
    SankeyFlows flows;
    float height;
    float scale;
    std::vector<int32_t> columns;
    std::vector<float> tops, heights;          // per node; empty: not checked
    std::vector<float> source_tops, target_tops; // per valid flow; empty: not checked
    std::vector<int32_t> ranks;
    std::vector<int32_t> index;                // caller indices of the valid flows
};

TEST(SankeyLayout, Table) {
    const float inf = INFINITY;
    const SankeyLayoutCase cases[] = {
        {"two sources into one sink", 3, {{0, 2, 5}, {1, 2, 3}}, 200, 23.25f, {0, 0, 1}, {0, 130.25f, 7},
         {116.25f, 69.75f, 186}, {0, 130.25f}, {7, 123.25f}, {-1, -1, 0}, {0, 1}},
        // S sends to Y first in the caller's order, but X stands higher: X's ribbon leaves on top.
        {"two outflows ordered by destination", 3, {{0, 2, 2}, {0, 1, 3}}, 200, 37.2f, {0, 1, 1}, {7, 0, 125.6f}, {},
         {118.6f, 7}, {125.6f, 0}, {-1, 0, 1}, {0, 1}},
        {"six flows, two valid", 3, {{0, 1, 4}, {1, 1, 2}, {0, 3, 1}, {-1, 1, 1}, {0, 2, -1}, {1, 2, 2}}, 100, 25,
         {0, 1, 2}, {0, 0, 25}, {100, 100, 50}, {0, 0}, {0, 25}, {-1, -1, 0}, {0, 5}},
        {"a chain fills the height", 3, {{0, 1, 10}, {1, 2, 10}}, 200, 20, {0, 1, 2}, {0, 0, 0}, {200, 200, 200},
         {0, 0}, {0, 0}, {-1, -1, 0}, {0, 1}},
        {"longest path, flows listed backwards", 4, {{2, 3, 1}, {1, 2, 1}, {0, 1, 1}, {0, 3, 1}}, 100, 50,
         {0, 1, 2, 3}, {0, 25, 25, 0}, {100, 50, 50, 100}, {}, {}, {-1, -1, -1, 0}, {0, 1, 2, 3}},
        {"a two-node cycle", 2, {{0, 1, 1}, {1, 0, 1}}, 100, 100, {0, 1}, {0, 0}, {}, {}, {}, {-1, -1}, {0, 1}},
        {"a three-node cycle", 3, {{0, 1, 1}, {1, 2, 1}, {2, 0, 1}}, 100, 100, {0, 1, 2}, {}, {}, {}, {},
         {-1, -1, -1}, {0, 1, 2}},
        {"no flows", 3, {}, 100, 0, {0, 0, 0}, {36, 50, 64}, {2, 2, 2}, {}, {}, {-1, -1, -1}, {}},
        {"infinite and NaN flows are left out", 2, {{0, 1, inf}, {0, 1, NAN}}, 100, 0, {0, 0}, {43, 57}, {2, 2}, {},
         {}, {-1, -1}, {}},
    };
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    for (const SankeyLayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        ui.frame([&] {
            kiv_sankey_geometry g;
            kiv_sankey_layout(&g, ctx, kiv_rect{0, 0, 500, c.height}, nullptr, c.nodes, c.flows.data(),
                              (int32_t)c.flows.size(), 6, nullptr, 1);
            EXPECT_EQ(g.node_count, c.nodes);
            ASSERT_EQ(g.flow_count, (int32_t)c.index.size());
            EXPECT_NEAR(g.scale, c.scale, 1e-3f);
            for (int32_t k = 0; k < g.flow_count; k++) EXPECT_EQ(g.flow_index[k], c.index[k]) << k;
            int32_t max_column = 0;
            for (int32_t i = 0; i < c.nodes; i++) {
                EXPECT_EQ(g.column[i], c.columns[i]) << i;
                EXPECT_EQ(g.rank[i], c.ranks[i]) << i;
                if (!c.tops.empty()) {
                    EXPECT_NEAR(g.nodes[i].y, c.tops[i], 1e-3f) << i;
                }
                if (!c.heights.empty()) {
                    EXPECT_NEAR(g.nodes[i].h, c.heights[i], 1e-3f) << i;
                }
                max_column = std::max(max_column, c.columns[i]);
            }
            EXPECT_EQ(g.max_column, max_column);
            for (size_t k = 0; k < c.source_tops.size(); k++) {
                EXPECT_NEAR(g.source_top[k], c.source_tops[k], 1e-3f) << k;
                EXPECT_NEAR(g.target_top[k], c.target_tops[k], 1e-3f) << k;
            }
        });
    }
}

// The last column keeps room for its labels: the name, or the value with its share,
// whichever is wider, and 12 px.
TEST(SankeyLayout, LastColumnLabelsKeepTheirRoom) {
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const char* names[] = {"A", "B", "Savings"};
    const SankeyFlows flows = {{0, 2, 5}, {1, 2, 3}};
    ui.frame([&] {
        kiv_sankey_geometry g;
        kiv_sankey_layout(&g, ctx, kiv_rect{20, 10, 500, 200}, names, 3, flows.data(), 2, 8, "%.1f", 0);
        EXPECT_EQ(g.flow_index, nullptr);
        EXPECT_FLOAT_EQ(g.total, 8.0f);
        const kiv_metrics& m = kiv_kit_metrics(ctx);
        const float name = kiv_widget_text_width(ctx, KIV_FONT_MEDIUM, kiv_text_scaled(ctx, m.text_sm), "Savings", -1, 0);
        const float value = kiv_widget_text_width(ctx, KIV_FONT_REGULAR, kiv_text_scaled(ctx, m.text_xs),
                                                  "8.0 \xC2\xB7 100%", -1, 1);
        EXPECT_FLOAT_EQ(g.nodes[0].x, 20.0f);
        EXPECT_FLOAT_EQ(g.nodes[2].x + g.nodes[2].w, 20.0f + 500.0f - (fmaxf(name, value) + 12.0f));
        EXPECT_FLOAT_EQ(g.nodes[2].w, 8.0f);
    });
}

class Sankey : public testing::Test {
protected:
    static constexpr float kHeight = 240.0f;
    int32_t run(const std::vector<const char*>& names, const SankeyFlows& flows, const kiv_sankey_options* o = nullptr) {
        int32_t result = -1;
        last_draw = ui().frame([&] {
            kiv_item_push_sized(ctx, 0, kiv_size_spec{KIV_SIZE_FIXED, 700}, kiv_size_spec{KIV_SIZE_FIXED, 10});
            result = kiv_sankey(ctx, "flows", names.data(), (int32_t)names.size(), flows.data(), (int32_t)flows.size(),
                                o ? o : &options);
        });
        return result;
    }
    uint32_t id() { return kiv_id_hash(ctx, "flows"); }
    const kiv_sankey_data* data() {
        const kiv_item* it = kivtest::item_with_id(ctx, id());
        return it ? (const kiv_sankey_data*)it->draw_data : nullptr;
    }
    // The layout the draw callback made of this frame's rectangle.
    kiv_sankey_geometry layout(const std::vector<const char*>& names, const SankeyFlows& flows) {
        kiv_sankey_geometry g;
        kiv_sankey_layout(&g, ctx, kiv_state_rect(ctx, id()), names.data(), (int32_t)names.size(), flows.data(),
                          (int32_t)flows.size(), 6, options.format, 1);
        return g;
    }
    // The pointer in the middle of a valid flow's ribbon, or of a node.
    kiv_vec2 ribbon_middle(const kiv_sankey_geometry& g, int32_t k) {
        const kiv_sankey_flow& f = g.flows[k];
        const float xs = g.nodes[f.from].x + g.nodes[f.from].w, xt = g.nodes[f.to].x;
        const float y = g.source_top[k] + (g.target_top[k] - g.source_top[k]) * 0.5f;
        return kiv_vec2{(xs + xt) * 0.5f, y + f.value * g.scale * 0.5f};
    }
    kiv_vec2 node_middle(const kiv_sankey_geometry& g, int32_t i) {
        return kiv_vec2{g.nodes[i].x + g.nodes[i].w * 0.5f, g.nodes[i].y + g.nodes[i].h * 0.5f};
    }
    // The solid-colour vertices of the last frame: the ribbons' meshes.
    std::vector<kiv_vertex> solid_vertices() {
        std::vector<kiv_vertex> out;
        for (int32_t i = 0; i < last_draw->vertex_count; i++)
            if (last_draw->vertices[i].mode == (float)KIV_VERTEX_MODE_SOLID) out.push_back(last_draw->vertices[i]);
        return out;
    }
    // Clicks at a point; the results of every frame until the button is up.
    std::vector<int32_t> click(kiv_vec2 p, const std::vector<const char*>& names, const SankeyFlows& flows) {
        std::vector<int32_t> results;
        ui().move(p.x, p.y);
        results.push_back(run(names, flows));
        ui().press();
        results.push_back(run(names, flows));
        ui().release();
        results.push_back(run(names, flows));
        results.push_back(run(names, flows));
        return results;
    }

    // A fresh context, with the given options.
    void fresh(const kiv_ctx_options* o = nullptr) {
        owner = std::make_unique<kivtest::Ui>(o);
        ctx = owner->ctx();
    }
    kivtest::Ui& ui() { return *owner; }

    std::unique_ptr<kivtest::Ui> owner = std::make_unique<kivtest::Ui>();
    kiv_ctx* ctx = owner->ctx();
    kiv_sankey_options options = [] {
        kiv_sankey_options o{};
        o.height = kHeight;
        return o;
    }();
    const kiv_draw_data* last_draw = nullptr;
};

TEST_F(Sankey, FirstFrameIsLaidOutSixHundredWideWithoutHover) {
    const std::vector<const char*> names = {"Salary", "Rent", "Food"};
    const SankeyFlows flows = {{0, 1, 60}, {0, 2, 40}};
    for (int f = 0; f < 3; f++) ui().frame(); // past the context's first frames, which snap every animation
    ui().move(300, 120); // where the diagram will be; no rectangle to test it against yet
    run(names, flows);
    const kiv_sankey_data* d = data();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->shown_node, -1);
    EXPECT_EQ(d->shown_flow, -1);
    EXPECT_EQ(d->card.title, nullptr);
    EXPECT_EQ(d->fade, 0.0f);
    const kiv_sankey_geometry& g = d->geometry;
    ASSERT_EQ(g.flow_count, 2);
    EXPECT_FLOAT_EQ(g.nodes[0].x, 0.0f);
    EXPECT_GT(g.nodes[1].x, 300.0f);
    EXPECT_LT(g.nodes[1].x, 600.0f);
    EXPECT_FLOAT_EQ(g.nodes[1].h + g.nodes[2].h + 14.0f, kHeight);
    // The ribbons start to grow from their sources.
    EXPECT_GT(d->grow, 0.0f);
    EXPECT_LT(d->grow, 1.0f);
    // Its item fills the row's width at the asked height.
    const kiv_item* it = kivtest::item_with_id(ctx, id());
    EXPECT_EQ(it->width.mode, KIV_SIZE_GROW);
    EXPECT_FLOAT_EQ(it->h, kHeight);
}

TEST_F(Sankey, RibbonsAreFiftyEightVertexMeshesOfValidFlows) {
    const std::vector<const char*> names = {"A", "B", "C", "D"};
    for (const SankeyFlows& flows : {SankeyFlows{}, SankeyFlows{{0, 1, 2}}, SankeyFlows{{0, 1, 2}, {1, 1, 3}, {1, 2, 1}, {1, 3, 1}, {7, 2, 1}}}) {
        fresh();
        int32_t valid = 0;
        for (const kiv_sankey_flow& f : flows) valid += f.from != f.to && f.from < 4 ? 1 : 0;
        for (int f = 0; f < 30; f++) run(names, flows);
        run(names, flows);
        EXPECT_EQ(solid_vertices().size(), (size_t)(58 * valid)) << flows.size() << " flows";
    }
}

TEST_F(Sankey, NodeColours) {
    kiv_ctx* c = ctx;
    const kiv_color literal = 0xFF2040F0u;
    const struct {
        const char* what;
        bool with_colors;
        std::vector<kiv_color> expected; // nodes: source, source, middle, sink 2, sink 5, sink 5
    } cases[] = {
        {"sinks ranked by inflow, the rest muted", false,
         {kiv_palette_get(c, KIV_PAL_TEXT_MUTED), kiv_palette_get(c, KIV_PAL_TEXT_MUTED),
          kiv_palette_get(c, KIV_PAL_TEXT_MUTED), kiv_palette_get(c, KIV_PAL_SERIES_3),
          kiv_palette_get(c, KIV_PAL_SERIES_1), kiv_palette_get(c, KIV_PAL_SERIES_2)}},
        {"literal, token, bad token, defaults", true,
         {literal, kiv_palette_get(c, KIV_PAL_ACCENT), 0u, kiv_palette_get(c, KIV_PAL_SERIES_3),
          kiv_palette_get(c, KIV_PAL_SERIES_1), kiv_palette_get(c, KIV_PAL_SERIES_2)}},
    };
    const std::vector<const char*> names = {"S1", "S2", "M", "X", "Y", "Z"};
    const SankeyFlows flows = {{0, 2, 6}, {1, 2, 6}, {2, 3, 2}, {2, 4, 5}, {2, 5, 5}};
    const uint32_t colors[] = {literal, KIV_COLOR_TOKEN(KIV_PAL_ACCENT), KIV_COLOR_TOKEN(40), 0, 0, 0};
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.what);
        kiv_sankey_options o = options;
        if (cs.with_colors) o.colors = colors;
        for (int f = 0; f < 3; f++) run(names, flows, &o);
        run(names, flows, &o);
        const kiv_sankey_geometry g = layout(names, flows);
        const auto quads = kivtest::drawn_quads(last_draw);
        for (int32_t i = 0; i < 6; i++) {
            const kiv_rect& r = g.nodes[i];
            const kivtest::DrawnQuad* q = kivtest::box_at(quads, r.x, r.y, r.w, r.h, 0.05f);
            if (kiv_color_a(cs.expected[i]) == 0) {
                EXPECT_TRUE(!q || kiv_color_a(q->color) == 0) << i;
                continue;
            }
            ASSERT_NE(q, nullptr) << i;
            EXPECT_EQ(q->color, cs.expected[i]) << i;
            EXPECT_FLOAT_EQ(q->radii[0], 3.0f);
        }
    }
}

TEST_F(Sankey, ClicksReportNodesAndTheCallersFlowIndex) {
    const std::vector<const char*> names = {"In", "Mid", "Out"};
    // SankeyFlows 1..4 are invalid (a self-loop, out of range, nothing, negative).
    const SankeyFlows flows = {{0, 1, 10}, {1, 1, 4}, {0, 9, 2}, {0, 2, 0}, {2, 1, -3}, {1, 2, 6}};
    for (int f = 0; f < 3; f++) run(names, flows);
    const kiv_sankey_geometry g = layout(names, flows);
    const kiv_rect r = kiv_state_rect(ctx, id());
    const struct {
        const char* what;
        kiv_vec2 at;
        int32_t clicked;
    } cases[] = {
        {"the valid flow at caller index 5", ribbon_middle(g, 1), 3 + 5},
        {"the first flow", ribbon_middle(g, 0), 3},
        {"a node", node_middle(g, 1), 1},
        {"a node's slack", kiv_vec2{g.nodes[2].x - 3.5f, g.nodes[2].y + 1}, 2},
        {"empty space below a ribbon", kiv_vec2{ribbon_middle(g, 1).x, r.y + r.h - 2}, -1},
        {"outside the diagram", kiv_vec2{r.x + r.w + 20, r.y + 10}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int32_t> results = click(c.at, names, flows);
        int32_t reported = -1, frames = 0;
        for (int32_t v : results)
            if (v != -1) reported = v, frames++;
        EXPECT_EQ(reported, c.clicked);
        EXPECT_LE(frames, 1) << "a click is reported in its frame only";
    }
}

// Hovering A -> C lights A's upstream (nothing) and C's downstream (C -> D); B -> C and
// E -> D fall to 0.08 and their own nodes dim.
TEST_F(Sankey, HoverLightsTheChainsAndDimsTheRest) {
    for (int32_t dark : {0, 1}) {
        SCOPED_TRACE(dark);
        kiv_ctx_options co{};
        co.dark = dark;
        fresh(&co);
        const std::vector<const char*> names = {"A", "B", "C", "D", "E"};
        const SankeyFlows flows = {{0, 2, 4}, {1, 2, 2}, {2, 3, 6}, {4, 3, 3}};
        const uint32_t opaque[] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFF00FFFFu, 0xFFFF00FFu};
        options.colors = opaque;
        ui().move(-50, -50);
        for (int f = 0; f < 60; f++) run(names, flows);
        run(names, flows);
        const float base = dark ? 0.2f : 0.18f;
        // The first vertex of each ribbon: the source's colour at its alpha factor.
        auto alphas = [&] {
            std::vector<uint32_t> out;
            const auto v = solid_vertices();
            for (size_t k = 0; k + 58 <= v.size(); k += 58) out.push_back(kiv_color_a(v[k].color));
            return out;
        };
        const uint32_t rest = (uint32_t)lroundf(255.0f * base);
        EXPECT_EQ(alphas(), (std::vector<uint32_t>{rest, rest, rest, rest}));

        const kiv_sankey_geometry g = layout(names, flows);
        const kiv_vec2 p = ribbon_middle(g, 0);
        ui().move(p.x, p.y);
        for (int f = 0; f < 60; f++) run(names, flows);
        run(names, flows);
        const kiv_sankey_data* d = data();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->fade, 1.0f);
        EXPECT_EQ(d->shown_flow, 0);
        const uint32_t lit = (uint32_t)lroundf(255.0f * (base + (dark ? 0.28f : 0.24f)));
        const uint32_t unlit = (uint32_t)lroundf(255.0f * 0.08f);
        EXPECT_EQ(alphas(), (std::vector<uint32_t>{lit, unlit, lit, unlit}));
        // B and E are dimmed toward the surface; A, C and D keep their colours.
        const auto quads = kivtest::drawn_quads(last_draw);
        const kiv_sankey_geometry now = layout(names, flows);
        for (int32_t i = 0; i < 5; i++) {
            const kiv_rect& r = now.nodes[i];
            const kivtest::DrawnQuad* q = kivtest::box_at(quads, r.x, r.y, r.w, r.h, 0.05f);
            ASSERT_NE(q, nullptr) << i;
            const bool dimmed = i == 1 || i == 4;
            const kiv_color expected =
                dimmed ? kiv_color_mix(opaque[i], kiv_palette_get(ctx, KIV_PAL_SURFACE), 0.5f) : opaque[i];
            EXPECT_EQ(q->color, expected) << i;
        }
        // The card of the flow.
        EXPECT_STREQ(d->card.title, "A \xE2\x86\x92 C");
        ASSERT_EQ(d->card.row_count, 2);
        EXPECT_STREQ(d->card.labels[0], "Flow");
        EXPECT_STREQ(d->card.values[0], "4");
        EXPECT_EQ(d->card.swatches[0], opaque[2]);
        EXPECT_STREQ(d->card.labels[1], "Of the source");
        EXPECT_STREQ(d->card.values[1], "100%");
        options.colors = nullptr;
    }
}

TEST_F(Sankey, NodeCardAndStaleElements) {
    const std::vector<const char*> names = {"Income", "Tax", "Net", "Rent"};
    const SankeyFlows flows = {{0, 1, 3}, {0, 2, 7}, {2, 3, 4}};
    for (int f = 0; f < 3; f++) run(names, flows);
    // The geometry lives in the frame arena: take the points before the next frame.
    const kiv_sankey_geometry g = layout(names, flows);
    const kiv_vec2 on_flow = ribbon_middle(g, 2);
    const struct {
        int32_t node;
        kiv_vec2 at;
        std::vector<std::string> rows;
    } cases[] = {{0, node_middle(g, 0), {"Out", "10"}},
                 {2, node_middle(g, 2), {"In", "7", "Out", "4"}},
                 {3, node_middle(g, 3), {"In", "4"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        ui().move(c.at.x, c.at.y);
        for (int f = 0; f < 2; f++) run(names, flows);
        const kiv_sankey_data* d = data();
        EXPECT_EQ(d->shown_node, c.node);
        EXPECT_STREQ(d->card.title, names[(size_t)c.node]);
        std::vector<std::string> rows;
        for (int32_t r = 0; r < d->card.row_count; r++) {
            rows.push_back(d->card.labels[r]);
            rows.push_back(d->card.values[r]);
            EXPECT_EQ(kiv_color_a(d->card.swatches[r]), 0u);
        }
        EXPECT_EQ(rows, c.rows);
    }
    // The pointer leaves: the emphasis fades out on the last node; and when the flows
    // change under a shown flow that no longer exists, the card has no title.
    ui().move(on_flow.x, on_flow.y);
    for (int f = 0; f < 2; f++) run(names, flows);
    EXPECT_EQ(data()->shown_flow, 2);
    ui().move(-50, -50);
    const SankeyFlows fewer = {{0, 1, 3}};
    run(names, fewer);
    EXPECT_GT(data()->fade, 0.01f);
    EXPECT_EQ(data()->card.title, nullptr);
    EXPECT_EQ(data()->shown_flow, -1);
    EXPECT_EQ(data()->shown_node, -1);
}

// A column's labels are cut to end 6 px before the next column's nodes.
TEST_F(Sankey, LabelsFitBeforeTheNextColumn) {
    const std::vector<const char*> names = {"A source name far too long to stand between two columns", "Sink"};
    const SankeyFlows flows = {{0, 1, 5}};
    kiv_sankey_options o = options;
    o.width = kiv_size_spec{KIV_SIZE_FIXED, 220};
    for (int f = 0; f < 30; f++) run(names, flows, &o);
    run(names, flows, &o);
    const kiv_sankey_geometry g = layout(names, flows);
    const kivtest::DrawnQuad name =
        kivtest::glyph_bounds(kivtest::drawn_quads(last_draw), kiv_palette_get(ctx, KIV_PAL_FOREGROUND));
    ASSERT_GT(name.w, 0.0f);
    EXPECT_GE(name.x, g.nodes[0].x + g.nodes[0].w + 10.0f - 1.0f);
    // Both names share the colour; the first ends before the sink, the sink's own beyond it.
    float first_end = 0.0f;
    for (const kivtest::DrawnQuad& q : kivtest::drawn_quads(last_draw))
        if (q.mode == KIV_VERTEX_MODE_GLYPH && q.color == kiv_palette_get(ctx, KIV_PAL_FOREGROUND) && q.x < g.nodes[1].x)
            first_end = fmaxf(first_end, q.x + q.w);
    EXPECT_GT(first_end, 0.0f);
    EXPECT_LE(first_end, g.nodes[1].x - 6.0f + 0.5f);
}

TEST_F(Sankey, SharesStayWithinWhatTheTotalCovers) {
    // The total is what enters at nodes without inflow. In a cycle fed by a trickle
    // every node carries more than that: no share is shown rather than one past 100 %.
    const std::vector<const char*> names = {"A", "B", "C", "D", "E"};
    const struct {
        const char* what;
        SankeyFlows flows;
        std::vector<std::string> percents; // every share the frame shows
    } cases[] = {
        {"a tree", {{0, 1, 10}, {0, 2, 30}}, {"25%", "75%"}},
        {"a cycle fed by a trickle", {{0, 1, 10}, {1, 2, 5}, {2, 0, 3}, {2, 3, 2}, {4, 1, 1e-30f}}, {}},
        {"a cycle with a source", {{4, 0, 8}, {0, 1, 8}, {1, 0, 4}}, {"100%"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        for (int f = 0; f < 4; f++) run(names, c.flows);
        const std::vector<std::string> texts = kivtest::drawn_texts(ctx, last_draw);
        std::vector<std::string> percents;
        for (const std::string& t : texts)
            if (t.find('%') != std::string::npos) percents.push_back(t);
        EXPECT_EQ(percents, c.percents);
        EXPECT_TRUE(kivtest::bad_number_texts(texts).empty());
    }
}

} // namespace
