// Board connectors as drawn: the vertices one connector adds to the draw list, read
// back for stroke widths at three zooms, the trim an arrow cap takes off the line,
// dash and dot periods, skipped off-screen pieces, caps alone on a short path; and
// connector labels, static and editable.
#include "support/ui.h"
#include "widgets/canvas/internal.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>
#include <vector>

namespace {

using kivtest::Ui;

struct LinkDrawJob {
    kiv_board_link_entry link{};
    kiv_canvas_box from{}, to{};
    float zoom = 1;
    bool selected = false;
    kiv_rect clip = {-10000, -10000, 20000, 20000};
    bool arrow_alone = false; // draw one arrow head of size 8.5 on the route instead
    std::vector<kiv_vertex> out;
};

void draw_job(kiv_ctx* ctx, const kiv_rect*, void* user) {
    LinkDrawJob* job = (LinkDrawJob*)user;
    kiv_canvas_frame canvas{};
    canvas.zoom = job->zoom;
    int32_t first = kiv_kit_vertex_count(ctx);
    if (job->arrow_alone) {
        kiv_vec2 line[2] = {{0, 0}, {100, 0}};
        kiv_board_arrow_draw(ctx, line, 2, 8.5f, 0xFF0000FFu, 0);
    } else {
        kiv_board_link_draw(ctx, &canvas, job->link, job->from, job->to, job->selected, 0xFF00FF00u, job->clip);
    }
    int32_t count = 0;
    kiv_vertex* v = kiv_kit_vertices_from(ctx, first, &count);
    job->out.assign(v, v + count);
}

class LinkDraw : public testing::Test {
protected:
    void SetUp() override { kiv_ctx_set_display(ui.ctx(), 1200, 600, 1.0f); }
    std::vector<kiv_vertex> draw(LinkDrawJob job) {
        ui.frame([&] { kiv_canvas_simple(ui.ctx(), "c", kiv_fixed(1200), kiv_fixed(600), draw_job, &job, 0); });
        return job.out;
    }
    // A straight connector between two 100 x 40 boxes whose facing edges are `gap` apart.
    static LinkDrawJob straight(float gap, int32_t dash = KIV_BOARD_SOLID, int32_t start = 0, int32_t end = 0) {
        LinkDrawJob j;
        j.link = kiv_board_link_entry{1, 1, 2, KIV_BOARD_STRAIGHT, (uint8_t)dash, (uint8_t)start, (uint8_t)end, 0,
                                      0xFF0000FFu};
        j.from = {1, 0, 0, 100, 40};
        j.to = {2, 100 + gap, 0, 100, 40};
        return j;
    }
    Ui ui;
};

struct Extent {
    float x0 = FLT_MAX, x1 = -FLT_MAX, y0 = FLT_MAX, y1 = -FLT_MAX;
};

Extent extent(const std::vector<kiv_vertex>& v, size_t first = 0, size_t count = SIZE_MAX) {
    Extent e;
    for (size_t i = first; i < v.size() && i - first < count; i++) {
        e.x0 = fminf(e.x0, v[i].pos[0]);
        e.x1 = fmaxf(e.x1, v[i].pos[0]);
        e.y0 = fminf(e.y0, v[i].pos[1]);
        e.y1 = fmaxf(e.y1, v[i].pos[1]);
    }
    return e;
}

TEST_F(LinkDraw, WidthFollowsTheZoom) {
    // The default width 1.5: 1 px below zoom 2/3, then 1.5 × zoom up to 3 px; wider
    // strokes up to twice their width; the selected one 0.75 wider.
    struct Case {
        float width, zoom;
        bool selected;
        float stroke;
    };
    const Case cases[] = {{0, 0.5f, false, 1},  {0, 1, false, 1.5f}, {0, 3, false, 3},   {0, 1, true, 2.25f},
                          {4, 0.5f, false, 2},  {4, 3, false, 8},     {0.5f, 1, false, 1}};
    LinkDrawJob base = straight(200);
    base.link.width = 0;
    base.zoom = 1;
    const Extent reference = extent(draw(base)); // 1.5 px
    for (const Case& c : cases) {
        LinkDrawJob j = straight(200);
        j.link.width = c.width;
        j.zoom = c.zoom;
        j.selected = c.selected;
        std::vector<kiv_vertex> v = draw(j);
        ASSERT_FALSE(v.empty());
        Extent e = extent(v);
        EXPECT_NEAR((e.y1 - e.y0) - (reference.y1 - reference.y0), c.stroke - 1.5f, 0.01f)
            << c.width << " at " << c.zoom;
        if (c.selected) {
            EXPECT_EQ(v[0].color & 0xFFFFFFu, 0x00FF00u);
        }
    }
}

TEST_F(LinkDraw, ArrowCapsTrimTheLine) {
    const size_t line = draw(straight(200)).size();
    const Extent plain = extent(draw(straight(200)));
    // a = 4 + 3 × 1.5 = 8.5; the line stops 0.6 a = 5.1 short of each arrow's tip.
    std::vector<kiv_vertex> end = draw(straight(200, KIV_BOARD_SOLID, 0, KIV_BOARD_CAP_ARROW));
    std::vector<kiv_vertex> both = draw(straight(200, KIV_BOARD_SOLID, KIV_BOARD_CAP_ARROW, KIV_BOARD_CAP_ARROW));
    Extent e = extent(end, 0, line), b = extent(both, 0, line);
    EXPECT_NEAR(plain.x1 - e.x1, 5.1f, 0.01f);
    EXPECT_NEAR(e.x0, plain.x0, 0.01f);
    EXPECT_NEAR(b.x0 - plain.x0, 5.1f, 0.01f);
    EXPECT_NEAR(plain.x1 - b.x1, 5.1f, 0.01f);
    // The head is the one of size a with its tip on the path's end (x 300); the
    // reference head has its tip at x 100.
    LinkDrawJob alone;
    alone.arrow_alone = true;
    const std::vector<kiv_vertex> reference = draw(alone);
    const size_t one_head = reference.size();
    ASSERT_GT(one_head, 0u);
    Extent head = extent(end, line), ref = extent(reference);
    EXPECT_NEAR(head.x1 - 300, ref.x1 - 100, 0.01f);
    EXPECT_NEAR(head.x0 - 300, ref.x0 - 100, 0.01f);
    EXPECT_NEAR(head.y1 - head.y0, ref.y1 - ref.y0, 0.01f);

    // On a path no longer than both trims (8 <= 10.2) only the two heads are drawn.
    EXPECT_EQ(draw(straight(8, KIV_BOARD_SOLID, KIV_BOARD_CAP_ARROW, KIV_BOARD_CAP_ARROW)).size(), 2 * one_head);
    EXPECT_EQ(draw(straight(11, KIV_BOARD_SOLID, KIV_BOARD_CAP_ARROW, KIV_BOARD_CAP_ARROW)).size(),
              2 * one_head + line);
    // A dot cap: a disc of 1.2 w + 1.8 on the end.
    std::vector<kiv_vertex> dot = draw(straight(200, KIV_BOARD_SOLID, 0, KIV_BOARD_CAP_DOT));
    Extent disc = extent(dot, line);
    EXPECT_NEAR((disc.x0 + disc.x1) * 0.5f, 300, 0.01f);
    EXPECT_NEAR((disc.y0 + disc.y1) * 0.5f, 20, 0.01f);
}

TEST_F(LinkDraw, DashAndDotPeriods) {
    const size_t piece = draw(straight(200)).size(); // a dash is a two-point line too
    const Extent solid = extent(draw(straight(200)));
    const float fringe = (solid.x1 - solid.x0) - 200; // what a stroke adds to its length
    struct Case {
        int32_t dash;
        float zoom;
        float w;
    };
    for (const Case& c : {Case{KIV_BOARD_DASHED, 1, 1.5f}, Case{KIV_BOARD_DASHED, 3, 3}, Case{KIV_BOARD_DOTTED, 1, 1.5f},
                          Case{KIV_BOARD_DOTTED, 3, 3}}) {
        SCOPED_TRACE(testing::Message() << c.dash << " at " << c.zoom);
        LinkDrawJob j = straight(200, c.dash);
        j.zoom = c.zoom;
        std::vector<kiv_vertex> v = draw(j);
        const bool dots = c.dash == KIV_BOARD_DOTTED;
        const float period = dots ? 2.2f * c.w + 2.5f : 5.0f * c.w + 5.5f;
        const float length = 200 * c.zoom;
        // Pieces start at every period from the path's start while they lie on it.
        const size_t expect = (size_t)floorf(length / period) + (dots || fmodf(length, period) > 0 ? 1 : 0);
        size_t per = dots ? 0 : piece;
        if (dots) {
            LinkDrawJob one = straight(200, c.dash);
            one.zoom = c.zoom;
            one.clip = {100 * c.zoom - 1, -100, 2, 400}; // just the first dot
            per = draw(one).size();
        }
        ASSERT_GT(per, 0u);
        ASSERT_EQ(v.size() % per, 0u);
        EXPECT_EQ(v.size() / per, expect);
        Extent first = extent(v, 0, per), second = extent(v, per, per);
        EXPECT_NEAR(second.x0 - first.x0, period, 0.01f);
        if (dots) {
            EXPECT_NEAR((first.x0 + first.x1) * 0.5f, 100 * c.zoom, 0.01f);
            EXPECT_NEAR((first.y1 - first.y0) - (second.y1 - second.y0), 0, 0.01f);
        } else if (c.zoom == 1) {
            EXPECT_NEAR((first.x1 - first.x0) - fringe, 3 * c.w + 3, 0.01f);
        }
    }
}

TEST_F(LinkDraw, OffScreenPiecesAreSkipped) {
    LinkDrawJob j = straight(1000, KIV_BOARD_DOTTED);
    const size_t all = draw(j).size();
    j.clip = {0, 0, 200, 600};
    const size_t seen = draw(j).size();
    // Dots every 5.8 px from x 100; those up to x 200 + 1.5 are drawn.
    ASSERT_GT(seen, 0u);
    EXPECT_LT(seen * 8, all);
    j = straight(1000, KIV_BOARD_DASHED);
    j.clip = {2000, 0, 100, 600};
    EXPECT_TRUE(draw(j).empty());
    j = straight(1000);
    j.clip = {2000, 0, 100, 600};
    EXPECT_TRUE(draw(j).empty()) << "a solid line wholly outside";
    j.clip = {-10000, -10000, 20000, 20000};
    EXPECT_FALSE(draw(j).empty());
}

// ---- Labels -----------------------------------------------------------------------------------

class BoardLabels : public testing::Test {
protected:
    void SetUp() override { kiv_ctx_set_display(ui.ctx(), 1000, 700, 1.0f); }
    void frame() {
        ui.frame([&] {
            kiv_ctx* ctx = ui.ctx();
            ASSERT_TRUE(kiv_board_begin(ctx, "board", &view, nullptr));
            edited.clear();
            uint32_t id;
            while (kiv_board_edited_label(ctx, &id)) edited.push_back(id);
            kiv_board_item_begin(ctx, 1, &a, nullptr);
            kiv_board_item_end(ctx);
            kiv_board_item_begin(ctx, 2, &b, nullptr);
            kiv_board_item_end(ctx);
            kiv_board_link_options editable{}, fixed{};
            editable.label_buffer = buffer;
            editable.label_capacity = sizeof buffer;
            fixed.label = "static";
            selected = kiv_board_link(ctx, 100, 1, 2, &editable);
            kiv_board_link(ctx, 101, 2, 2, &fixed); // one item at both ends: no route
            kiv_board_end(ctx);
        });
    }
    uint32_t label_id(uint32_t link) {
        return kiv_canvas_id_mix(link, kiv_id_hash(ui.ctx(), "board") ^ kiv_salt_connector_label_basis);
    }
    const kiv_item* label(uint32_t link) { return kivtest::item_with_id(ui.ctx(), label_id(link)); }

    Ui ui;
    kiv_canvas_view view{};
    kiv_board_rect a{100, 100, 0, 0}, b{400, 100, 0, 0};
    char buffer[32] = "";
    int selected = 0;
    std::vector<uint32_t> edited;
};

TEST_F(BoardLabels, EditableLabelShowsWhenSelectedAndReportsItsCommit) {
    for (int i = 0; i < 3; i++) frame();
    EXPECT_EQ(label(100), nullptr) << "an empty label waits for the selection";
    EXPECT_EQ(label(101), nullptr) << "no route, no label";
    // Select the connector: a click on its path between the cards.
    kiv_rect r = kiv_state_rect(ui.ctx(), kiv_board_item_id(kiv_id_hash(ui.ctx(), "board"), 1));
    ui.move(r.x + r.w + 40, r.y + r.h * 0.5f);
    frame();
    ui.press();
    frame();
    ui.release();
    frame();
    frame();
    ASSERT_TRUE(selected);
    ASSERT_NE(label(100), nullptr);
    // The label sits on the path's middle: 70 px right of the first card's edge.
    kiv_rect l = kiv_state_rect(ui.ctx(), label_id(100));
    EXPECT_NEAR(l.x + l.w * 0.5f, r.x + r.w + 70, 0.51f);
    EXPECT_NEAR(l.y + l.h * 0.5f, r.y + r.h * 0.5f, 0.51f);
    // Edit it: click, type, Enter; the commit reads the frame after.
    ui.move(l.x + l.w * 0.5f, l.y + l.h * 0.5f);
    frame();
    ui.press();
    frame();
    ui.release();
    frame();
    frame();
    kiv_input_text(ui.ctx(), "go");
    frame();
    ui.key(KIV_KEY_ENTER);
    frame();
    EXPECT_TRUE(edited.empty());
    frame();
    EXPECT_STREQ(buffer, "go");
    EXPECT_EQ(edited, std::vector<uint32_t>{100});
    frame();
    EXPECT_TRUE(edited.empty());
}

TEST_F(BoardLabels, StaticLabelAtAZoom) {
    view.zoom = 2;
    b = {100, 300, 0, 0};
    for (int i = 0; i < 3; i++) frame();
    // Link 101 joins item 2 to itself; give the static label a route.
    ui.frame([&] {
        kiv_ctx* ctx = ui.ctx();
        ASSERT_TRUE(kiv_board_begin(ctx, "board", &view, nullptr));
        kiv_board_item_begin(ctx, 1, &a, nullptr);
        kiv_board_item_end(ctx);
        kiv_board_item_begin(ctx, 2, &b, nullptr);
        kiv_board_item_end(ctx);
        kiv_board_link_options fixed{};
        fixed.label = "static";
        kiv_board_link(ctx, 101, 1, 2, &fixed);
        kiv_board_end(ctx);
    });
    const kiv_item* it = label(101);
    ASSERT_NE(it, nullptr);
    EXPECT_FLOAT_EQ(it->scale, 2);
    bool text = false;
    for (const kiv_item* c : kivtest::children(ui.ctx(), it)) text = text || kivtest::text_of(c) == "static";
    EXPECT_TRUE(text);
}

} // namespace
