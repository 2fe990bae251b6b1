/*
 * Tests of how a laid-out item tree is turned into callbacks, vertices and hit rectangles. The
 * fixture opens a frame before the test body runs; the body pushes items with fixed sizes, and
 * h.end() closes the frame, after which the results can be read. Three kinds of result are
 * checked: a log written by a recording draw callback, the vertices and commands in the returned
 * draw data, and the rectangles in ctx->hits. The next h.begin() moves that hit list to
 * ctx->hits_last and empties the current one, so checks on ctx->hits come before it.
 */
#include "core/draw_internal.h"
#include "core/input_internal.h"
#include "core/layout_internal.h"
#include "core/upcalls_internal.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <string>
#include <vector>

using kivtest::Harness;

namespace {

kiv_size_spec walk_fixed(float v) { return kiv_size_spec{KIV_SIZE_FIXED, v}; }

// What a draw callback saw: its tag, the item's rectangle and the opacity in force.
struct WalkSeen {
    std::string tag;
    kiv_rect rect;
    float opacity;
};

// The data pointer handed to the draw callback. It carries the log's address because the callback
// is a plain function and can't reach the fixture.
struct Probe {
    std::string tag;
    std::vector<WalkSeen>* log;
};

// Reads the opacity from the top of the transform stack at the moment of the call, so it shows the
// product of the item's own opacity and that of its ancestors, not the item's field alone.
void record(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const Probe* p = (const Probe*)data;
    p->log->push_back(WalkSeen{p->tag, kiv_rect{item->x, item->y, item->w, item->h}, kiv_draw_top_transform(ctx)->opacity});
}

class Walk : public ::testing::Test {
protected:
    Harness h;
    // Must stay declared after h, since members are initialised in declaration order and this one
    // calls h.
    kiv_ctx* ctx = h.ctx();
    std::vector<WalkSeen> log;
    // Items keep a raw pointer to their probe until the walk calls back. A deque leaves existing
    // elements in place on push_back, where a growing vector would move them and leave the
    // pointers dangling.
    std::deque<Probe> probes; // stable addresses for the callbacks' data

    // A 400 x 300 display at density 1, so logical units and vertex pixels are the same number.
    // Tests that need another density set it and call h.begin() again.
    void SetUp() override {
        kiv_ctx_set_display(ctx, 400, 300, 1);
        h.begin();
    }
    kiv_item* it(int32_t i) { return kiv_item_at(ctx, i); }
    // Hooks the recording callback to an item. It replaces whatever draw callback the item had, so
    // an item is either logged or drawn by a real callback, not both.
    void watch(int32_t i, const char* tag) {
        probes.push_back(Probe{tag, &log});
        it(i)->draw = record;
        it(i)->draw_data = &probes.back();
    }
    // Pushes a fixed-size item under the current parent. Without a tag the item gets no callback
    // and so leaves no trace in the log. Many boxes in one frame share id 0; tests pass another id
    // where they look the item up afterwards.
    int32_t box(uint32_t id, float w, float hgt, const char* tag = nullptr) {
        int32_t i = kiv_item_push_sized(ctx, id, walk_fixed(w), walk_fixed(hgt));
        if (tag) watch(i, tag);
        return i;
    }
    // Joins the tags in call order with a space after each one, so expected strings end in a space
    // and an empty log gives "".
    std::string order() const {
        std::string s;
        for (const WalkSeen& e : log) s += e.tag + " ";
        return s;
    }
    // Finds the first rectangle recorded under an id in the current frame, or null when the item
    // left none. The pointer reaches into ctx->hits, so use it before the next h.begin() empties
    // that list.
    const kiv_hit_rect* hit(uint32_t id) const {
        for (int32_t i = 0; i < ctx->hits.count; i++)
            if ((uint32_t)ctx->hits.data[i].id == id) return &ctx->hits.data[i];
        return nullptr;
    }
};

// Layers come after the root's content, lowest z first, and equal z keeps push order. The z values
// 5, 5, 1, 9, 1 for a, b, c, d, e therefore draw as c, e, a, b, d; a sort that isn't stable could
// swap c with e or a with b.
TEST_F(Walk, LayersDrawByZThenPushOrder) {
    box(0, 10, 10, "root-child");
    const struct {
        uint32_t id;
        int32_t z;
        const char* tag;
    } layers[] = {{1, 5, "a5"}, {2, 5, "b5"}, {3, 1, "c1"}, {4, 9, "d9"}, {5, 1, "e1"}};
    for (const auto& l : layers) {
        int32_t i = kiv_item_push_layer(ctx, l.id, l.z, 0, KIV_ATTACH_CENTERED, 0);
        it(i)->width = walk_fixed(10);
        it(i)->height = walk_fixed(10);
        watch(i, l.tag);
        // Closes the layer so that the next one is pushed from the root again. The check on
        // layer_id below relies on these calls being balanced.
        kiv_item_layer_end(ctx);
    }
    h.end();
    EXPECT_EQ(order(), "root-child c1 e1 a5 b5 d9 ");
    EXPECT_EQ(ctx->layer_id, 0);
}

// Covers the order inside one parent: its own callback, plain overlays, children in push order,
// children flagged on top, then overlays flagged top. An item flagged to draw late is called after
// its own children, which is why late-child precedes late.
TEST_F(Walk, CallbacksGetTheFinalRectangleAndLateOnesComeAfterChildren) {
    int32_t row = box(0, 200, 50, "row-early");
    it(row)->dir = KIV_ROW;
    it(row)->pad_left = 10;
    kiv_item_parent_push(ctx, row);
    box(0, 20, 10, "a");
    // Pushed before b but drawn after it. The flag changes the drawing order, while push order
    // still decides the place in the row.
    int32_t top = box(0, 20, 10, "on-top");
    it(top)->flags |= KIV_ITEM_ON_TOP;
    box(0, 20, 10, "b");
    int32_t over = kiv_item_push_overlay_anon(ctx, 0, 0, 5, 5);
    watch(over, "overlay-under");
    int32_t over_top = kiv_item_push_overlay_anon(ctx, 0, 0, 5, 5);
    it(over_top)->flags |= KIV_ITEM_OVERLAY_TOP;
    watch(over_top, "overlay-top");
    kiv_item_parent_pop(ctx);
    int32_t late = box(0, 20, 10, "late");
    it(late)->flags |= KIV_ITEM_DRAW_LATE;
    kiv_item_parent_push(ctx, late);
    box(0, 5, 5, "late-child");
    kiv_item_parent_pop(ctx);
    h.end();
    EXPECT_EQ(order(), "row-early overlay-under a b on-top overlay-top late-child late ");
    ASSERT_EQ(log[2].tag, "a");
    // x is the row's left padding. y is 20 because the row centres its children across its height:
    // (50 - 10) / 2.
    EXPECT_FLOAT_EQ(log[2].rect.x, 10);
    EXPECT_FLOAT_EQ(log[2].rect.y, 20);
    EXPECT_FLOAT_EQ(log[2].rect.w, 20);
}

// Opacity multiplies down the tree, 0.5 x 0.5 = 0.25 for the inner box, and is undone when the
// walk leaves the subtree, so the sibling pushed afterwards is back at 1.
TEST_F(Walk, NestedOpacityMultiplies) {
    int32_t outer = box(0, 100, 100, "outer");
    it(outer)->opacity = 0.5f;
    kiv_item_parent_push(ctx, outer);
    int32_t inner = box(0, 50, 50, "inner");
    it(inner)->opacity = 0.5f;
    kiv_item_parent_pop(ctx);
    box(0, 10, 10, "after");
    h.end();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_FLOAT_EQ(log[0].opacity, 0.5f);
    EXPECT_FLOAT_EQ(log[1].opacity, 0.25f);
    EXPECT_FLOAT_EQ(log[2].opacity, 1.0f);
    // One entry is the resting depth of both stacks. A higher count here would mean the walk
    // pushed a transform or clip without popping it.
    EXPECT_EQ(ctx->draw.transform_depth, 1);
    EXPECT_EQ(ctx->draw.clip.depth, 1);
}

// A push that finds the transform stack full must still pair with its pop. If the pops of the
// overflowing levels removed real entries, "after" would lose the 0.5 of its parent, and the final
// depth would not be 1.
TEST_F(Walk, TransformsDeeperThanTheStackLeaveTheAncestorsInForce) {
    int32_t outer = box(0, 100, 100, "outer");
    it(outer)->opacity = 0.5f;
    kiv_item_parent_push(ctx, outer);
    // More nested moved items than the transform stack holds.
    for (int i = 0; i < 40; i++) {
        // Untagged, so the 40 moved boxes stay out of the log and just the three tagged ones are
        // counted.
        int32_t moved = box(0, 50, 50);
        it(moved)->offset_x = 1.0f;
        kiv_item_parent_push(ctx, moved);
    }
    for (int i = 0; i < 40; i++) kiv_item_parent_pop(ctx);
    box(0, 10, 10, "after");
    kiv_item_parent_pop(ctx);
    box(0, 10, 10, "outside");
    h.end();
    EXPECT_EQ(order(), "outer after outside ");
    ASSERT_EQ(log.size(), 3u);
    EXPECT_FLOAT_EQ(log[1].opacity, 0.5f);
    EXPECT_FLOAT_EQ(log[2].opacity, 1.0f);
    EXPECT_EQ(ctx->draw.transform_depth, 1);
}

// Each underline is one quad of 4 vertices. The parent's callback runs before its child's, so
// vertex 0 belongs to the outer box and vertex 4 to the inner one. The top byte of the colour is
// its alpha.
TEST_F(Walk, UnderlinesTakeTheSubtreeOpacity) {
    static kiv_underline line = {0.5f, 0xFFFFFFFFu};
    int32_t outer = box(0, 100, 40);
    it(outer)->opacity = 0.5f;
    it(outer)->draw = kiv_item_underline_draw;
    it(outer)->draw_data = &line;
    kiv_item_parent_push(ctx, outer);
    int32_t inner = box(0, 60, 20);
    it(inner)->opacity = 0.5f;
    it(inner)->draw = kiv_item_underline_draw;
    it(inner)->draw_data = &line;
    kiv_item_parent_pop(ctx);
    const kiv_draw_data* d = h.end();
    ASSERT_EQ(d->vertex_count, 8);
    EXPECT_EQ(d->vertices[0].color >> 24, 128u); // 255 x 0.5, rounded half up
    EXPECT_EQ(d->vertices[4].color >> 24, 64u);  // 255 x 0.25
}

TEST_F(Walk, UnderlineGeometry) {
    // Density 2 doubles the vertex values, while item sizes stay logical. The frame opened by the
    // fixture began at density 1, hence the second h.begin().
    kiv_ctx_set_display(ctx, 400, 300, 2);
    h.begin();
    static kiv_underline line = {0.5f, 0xFF00FF00u};
    int32_t row = box(0, 200, 50);
    it(row)->dir = KIV_ROW;
    kiv_item_parent_push(ctx, row);
    box(0, 30, 10);
    int32_t t = box(0, 100, 20);
    it(t)->pad_left = 10;
    it(t)->pad_right = 10;
    it(t)->draw = kiv_item_underline_draw;
    it(t)->draw_data = &line;
    kiv_item_parent_pop(ctx);
    const kiv_draw_data* d = h.end();
    ASSERT_EQ(d->vertex_count, 4);
    // Inner width 80 x 0.5 = 40 from x = 30 + 10; centre y = 15 + 0.82 x 20 + 0.5.
    const kiv_vertex& v = d->vertices[0];
    EXPECT_FLOAT_EQ(v.half[0], 20 * 2);
    EXPECT_FLOAT_EQ(v.half[1], 0.5f * 2);
    // Position minus local offset gives the quad's centre, whichever corner the vertex is.
    // Horizontally that is the left edge 40 plus half of the 40 wide line, 60 logical or 120
    // pixels.
    EXPECT_FLOAT_EQ(v.pos[0] - v.local[0], (40 + 20) * 2);
    EXPECT_FLOAT_EQ(v.pos[1] - v.local[1], (15 + 0.82f * 20 + 0.5f) * 2);
    EXPECT_EQ(v.mode, (float)KIV_VERTEX_MODE_BOX);
    EXPECT_EQ(v.color, 0xFF00FF00u);
}

// An underline that would be invisible must add no vertices at all, not a quad of zero size or
// zero alpha.
TEST_F(Walk, UnderlineDrawsNothingWhenItHasNothingToShow) {
    static kiv_underline cases[] = {
        {0.01f, 0xFFFFFFFFu},            // amount too small
        {1.0f, 0x00FFFFFFu},             // transparent
        {1.0f, KIV_COLOR_TOKEN(40)},     // a token outside the palette
    };
    for (kiv_underline& u : cases) {
        int32_t t = box(0, 100, 20);
        it(t)->draw = kiv_item_underline_draw;
        it(t)->draw_data = &u;
    }
    int32_t empty = box(0, 20, 20);
    // The left padding of 20 uses up the full width of 20, leaving 0 for the line.
    it(empty)->pad_left = 20; // no inner width
    it(empty)->draw = kiv_item_underline_draw;
    it(empty)->draw_data = &cases[0];
    EXPECT_EQ(h.end()->vertex_count, 0);
}

// The callback's data is a pointer to a texture id. An id of 0 draws nothing, so the two items
// together give a single quad. The vertices are white, which leaves the image's colours unchanged,
// and carry the item's corner radius.
TEST_F(Walk, ImageCallbackFillsTheRectangle) {
    static uint64_t texture = 3, none = 0;
    int32_t img = box(0, 40, 30);
    it(img)->radii[0] = 4;
    it(img)->draw = kiv_item_image_draw;
    it(img)->draw_data = &texture;
    int32_t blank = box(0, 40, 30);
    it(blank)->draw = kiv_item_image_draw;
    it(blank)->draw_data = &none;
    const kiv_draw_data* d = h.end();
    ASSERT_EQ(d->vertex_count, 4);
    EXPECT_EQ(d->vertices[0].mode, (float)KIV_VERTEX_MODE_IMAGE);
    EXPECT_EQ(d->vertices[0].color, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(d->vertices[0].radii[0], 4);
    ASSERT_GE(d->command_count, 1);
    EXPECT_EQ(d->commands[d->command_count - 1].texture, 3u);
}

// An item with no width is still walked, because its children can stick out of it and be visible.
// The overlay starts at x = 500 on a 400 wide display, so it is skipped along with its child and
// leaves no hit rectangle.
TEST_F(Walk, CullingSkipsWhatLiesOutsideButNotZeroSizedParents) {
    int32_t col = box(0, 400, 300);
    kiv_item_parent_push(ctx, col);
    int32_t zero = box(0, 0, 50, "zero-width");
    it(zero)->dir = KIV_ROW;
    kiv_item_parent_push(ctx, zero);
    box(0, 30, 30, "in-zero");
    kiv_item_parent_pop(ctx);
    int32_t far = kiv_item_push_overlay(ctx, 9, 500, 10, 20, 20);
    watch(far, "outside");
    it(far)->flags |= KIV_ITEM_HIT;
    kiv_item_parent_push(ctx, far);
    box(0, 5, 5, "inside-outside");
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
    h.end();
    EXPECT_EQ(order(), "zero-width in-zero ");
    EXPECT_EQ(hit(9), nullptr);
}

// An item placed at NaN covers nothing: neither drawn nor hit. The overlap
// with the view would otherwise take the view's edge for the lost one, and the item
// would catch the pointer across the whole window.
TEST_F(Walk, ItemsWithAnEdgeThatIsNotANumberAreCulled) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* tag;
        float x, y, w, h;
    };
    // The zero-sized cases are listed separately because an item without extent is otherwise
    // spared from culling, as the test above shows; a lost position has to win over that
    // exception.
    const Case cases[] = {
        {"x", nan, 10, 20, 20},
        {"y", 10, nan, 20, 20},
        {"x, zero width", nan, 10, 0, 20},
        {"y, zero height", 10, nan, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // The log outlives a frame, so it is emptied for each case.
        log.clear();
        int32_t o = kiv_item_push_overlay(ctx, 90, c.x, c.y, c.w, c.h);
        it(o)->flags |= KIV_ITEM_HIT;
        watch(o, c.tag);
        // A control item with an ordinary position: finding it proves that hit rectangles were
        // recorded in this frame and that the missing one was left out on its own account.
        int32_t finite = kiv_item_push_overlay(ctx, 91, 40, 40, 10, 10);
        it(finite)->flags |= KIV_ITEM_HIT;
        h.end();
        EXPECT_EQ(hit(90), nullptr);
        EXPECT_EQ(order(), "");
        EXPECT_NE(hit(91), nullptr);
        h.begin();
    }
}

TEST_F(Walk, LayerRootsAreNeverCulled) {
    int32_t l = kiv_item_push_layer(ctx, 44, 0, 0, KIV_ATTACH_ABSOLUTE, 0);
    it(l)->width = walk_fixed(10);
    it(l)->height = walk_fixed(10);
    watch(l, "layer");
    kiv_item_layer_end(ctx);
    // Solves and walks by hand, instead of through h.end(), so that the position can be changed
    // between the two steps. The log is read before h.end() and so holds this one walk.
    kiv_layout_solve(ctx);
    it(l)->x = 1000; // the solver keeps layers inside; the walk must not rely on it
    kiv_render_walk(ctx);
    EXPECT_EQ(order(), "layer ");
    h.end();
}

// Root children stack downwards: the clip box takes y 0 to 100, box 22 starts at 100 and box 23 at
// 130. Of the seven ids, four leave a rectangle: 21, 22, 23 and 31. The clip box and box 24 carry
// no hit flag, and the scroller has no height.
TEST_F(Walk, HitRectanglesAreClippedTransformedAndOrdered) {
    int32_t clip = box(20, 100, 100);
    it(clip)->flags |= KIV_ITEM_CLIP;
    it(clip)->pad_top = 0;
    kiv_item_parent_push(ctx, clip);
    box(0, 10, 60);
    int32_t half = box(21, 50, 80); // from y 60 to 140: only 40 px show
    it(half)->flags |= KIV_ITEM_HIT;
    kiv_item_parent_pop(ctx);
    int32_t raw = box(22, 30, 30);
    it(raw)->flags |= KIV_ITEM_HIT_RAW;
    // Scaled about its centre, the box would be recorded 60 wide from x = -15. The raw flag keeps
    // the laid-out rectangle, 30 wide from x = 0.
    it(raw)->scale = 2;
    int32_t moved = box(23, 30, 30);
    it(moved)->flags |= KIV_ITEM_HIT_SURFACE;
    it(moved)->offset_x = 7;
    box(24, 30, 30);
    int32_t scroller = box(25, 30, 0); // empty: not recorded
    it(scroller)->flags |= KIV_ITEM_SCROLL_Y;
    int32_t layer = kiv_item_push_layer(ctx, 30, 0, 0, KIV_ATTACH_ABSOLUTE, 0);
    it(layer)->pos_x = 200;
    it(layer)->pos_y = 10;
    int32_t in_layer = box(31, 40, 20);
    it(in_layer)->flags |= KIV_ITEM_HIT;
    kiv_item_layer_end(ctx);
    h.end();

    ASSERT_EQ(ctx->hits.count, 4);
    const kiv_hit_rect* r = hit(21);
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->y, 60);
    EXPECT_FLOAT_EQ(r->h, 40);
    EXPECT_EQ(r->layer, 0);
    // The order counts recorded rectangles from 1 and runs on across layers, so the box in the
    // layer gets 4. Items that record nothing use up no number.
    EXPECT_EQ(r->order, 1);
    EXPECT_EQ(r->flags, (uint32_t)KIV_ITEM_HIT);
    r = hit(22); // its own rectangle, untouched by its scale
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->x, 0);
    EXPECT_FLOAT_EQ(r->y, 100);
    EXPECT_FLOAT_EQ(r->w, 30);
    EXPECT_EQ(r->order, 2);
    r = hit(23);
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->x, 7);
    EXPECT_FLOAT_EQ(r->y, 130);
    EXPECT_EQ(hit(24), nullptr);
    EXPECT_EQ(hit(25), nullptr);
    r = hit(31);
    ASSERT_NE(r, nullptr);
    // Rectangles in a layer carry that layer's id; those in the root carry 0.
    EXPECT_EQ(r->layer, 30);
    EXPECT_FLOAT_EQ(r->x, 200);
    EXPECT_FLOAT_EQ(r->y, 10);
    EXPECT_EQ(r->order, 4);

    // The next frame reads them as the last frame's list.
    h.begin();
    EXPECT_EQ(ctx->hits.count, 0);
    ASSERT_EQ(ctx->hits_last.count, 4);
    EXPECT_EQ(ctx->hits_last.data[3].id, 31);
}

// Scaling keeps the centre in place. Half of 100 x 50 is 50 x 25, which leaves (100 - 50) / 2 = 25
// at the left and (50 - 25) / 2 = 12.5 at the top.
TEST_F(Walk, ScaledItemsRecordTheirDrawnRectangle) {
    int32_t s = box(40, 100, 50);
    it(s)->scale = 0.5f;
    it(s)->flags |= KIV_ITEM_HIT;
    h.end();
    const kiv_hit_rect* r = hit(40);
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->x, 25);
    EXPECT_FLOAT_EQ(r->y, 12.5f);
    EXPECT_FLOAT_EQ(r->w, 50);
    EXPECT_FLOAT_EQ(r->h, 25);
}

// The clip must follow the item's offset. The box is laid out at y = 0 and moved by 50, so the
// command that draws its child is clipped to y = 50 with the box's own size, 100 x 40.
TEST_F(Walk, ClippingItemsClipTheirSubtree) {
    static kiv_underline line = {1.0f, 0xFFFFFFFFu};
    int32_t clip = box(0, 100, 40);
    it(clip)->flags |= KIV_ITEM_CLIP;
    it(clip)->offset_y = 50;
    kiv_item_parent_push(ctx, clip);
    int32_t child = box(0, 60, 20);
    it(child)->draw = kiv_item_underline_draw;
    it(child)->draw_data = &line;
    kiv_item_parent_pop(ctx);
    const kiv_draw_data* d = h.end();
    ASSERT_GE(d->command_count, 1);
    const kiv_draw_cmd& cmd = d->commands[d->command_count - 1];
    EXPECT_FLOAT_EQ(cmd.clip[0], 0);
    EXPECT_FLOAT_EQ(cmd.clip[1], 50);
    EXPECT_FLOAT_EQ(cmd.clip[2], 100);
    EXPECT_FLOAT_EQ(cmd.clip[3], 40);
}

// The result stays in logical units: at density 2, with no transform pushed, the rectangle comes
// back unchanged. With the transform, x becomes 10 x 2 + 10 = 30, and the size is scaled but not
// shifted.
TEST_F(Walk, TransformRect) {
    kiv_ctx_set_display(ctx, 400, 300, 2);
    h.begin();
    kiv_rect r = {10, 20, 30, 40};
    kiv_rect same = kiv_draw_transform_rect(ctx, r);
    EXPECT_FLOAT_EQ(same.x, 10);
    EXPECT_FLOAT_EQ(same.h, 40);
    kiv_draw_push_transform(ctx, 2, 0, 0, 1, 10, 0); // scale 2, then 10 logical px right
    kiv_rect t = kiv_draw_transform_rect(ctx, r);
    EXPECT_FLOAT_EQ(t.x, 30);
    EXPECT_FLOAT_EQ(t.y, 40);
    EXPECT_FLOAT_EQ(t.w, 60);
    EXPECT_FLOAT_EQ(t.h, 80);
    kiv_draw_pop_transform(ctx);
}

TEST_F(Walk, EmptyFrameWalksTheRootOnly) {
    h.end();
    EXPECT_EQ(ctx->hits.count, 0);
    EXPECT_EQ(ctx->draw.vertex_count, 0);
}

// Fill and border share one quad, so having both still costs 4 vertices. A border colour with
// width 0 counts as no border.
TEST_F(Walk, StyledBoxesDrawFillAndBorder) {
    struct Case {
        const char* name;
        kiv_color bg, border;
        float width;
        int32_t vertices;
    } cases[] = {
        {"nothing", 0, 0xFF000000u, 0, 0},
        {"fill", 0xFF336699u, 0, 0, 4},
        {"border only", 0, 0xFF000000u, 1, 4},
        {"both in one box", 0xFF336699u, 0xFF000000u, 1, 4},
    };
    for (const Case& c : cases) {
        h.begin();
        int32_t b = box(0, 50, 50);
        it(b)->bg_color = c.bg;
        it(b)->border_color = c.border;
        it(b)->border_width = c.width;
        EXPECT_EQ(h.end()->vertex_count, c.vertices) << c.name;
    }
}

// A clipping box can't put fill and border in one quad, since children reaching its edge would
// cover the border. It becomes two quads with the children between them: 3 x 4 = 12 vertices.
TEST_F(Walk, ClippingBoxDrawsItsBorderOverTheChildren) {
    static kiv_underline line = {1.0f, 0xFF00FF00u};
    int32_t card = box(0, 100, 40);
    it(card)->flags |= KIV_ITEM_CLIP;
    it(card)->bg_color = 0xFFFFFFFFu;
    it(card)->border_color = 0xFF0000FFu;
    it(card)->border_width = 1;
    kiv_item_parent_push(ctx, card);
    int32_t child = box(0, 100, 40);
    it(child)->draw = kiv_item_underline_draw;
    it(child)->draw_data = &line;
    kiv_item_parent_pop(ctx);
    const kiv_draw_data* d = h.end();
    ASSERT_EQ(d->vertex_count, 12);
    EXPECT_EQ(d->vertices[0].color, 0xFFFFFFFFu); // the fill
    EXPECT_EQ(d->vertices[4].color, 0xFF00FF00u); // the child
    EXPECT_EQ(d->vertices[8].border_color, 0xFF0000FFu); // the border, last
}

TEST_F(Walk, ElevationAndRimLight) {
    for (int dark : {0, 1}) {
        // The theme is set before the frame begins, so the whole frame is built and drawn under
        // it.
        kiv_theme_init(ctx, dark, 0);
        h.begin();
        int32_t b = box(0, 80, 40);
        it(b)->bg_color = 0xFF202020u;
        it(b)->elevation = 2;
        it(b)->elevation_strength = 1;
        const kiv_draw_data* d = h.end();
        int32_t shadows = 0, boxes = 0;
        // Steps by 4 because a quad has 4 vertices, and reads the mode from the first of them.
        for (int32_t v = 0; v < d->vertex_count; v += 4) {
            shadows += d->vertices[v].mode == (float)KIV_VERTEX_MODE_SHADOW;
            boxes += d->vertices[v].mode == (float)KIV_VERTEX_MODE_BOX;
        }
        EXPECT_GT(shadows, 0) << dark;
        // The rim light adds to the fill in the dark theme only.
        if (dark)
            EXPECT_GT(d->vertex_count, 4 * (shadows + 1));
        else
            EXPECT_EQ(boxes, 1);
    }
}

TEST_F(Walk, FocusRingsAndSpinnersDrawThroughTheirCallbacks) {
    int32_t b = box(0, 80, 30);
    kiv_item_focus_ring(ctx, b, 1.0f);
    int32_t s = kiv_item_spinner(ctx, 24, 0xFF0000FFu);
    const kiv_draw_data* d = h.end();
    EXPECT_EQ(it(s)->w, 24);
    EXPECT_GT(d->vertex_count, 0);
}

TEST_F(Walk, CanvasRegionMapsThePointer) {
    // The pointer is moved before h.begin(), so the new frame starts with it.
    kiv_input_mouse_move(ctx, 30, 20);
    h.begin();
    kiv_draw_push_transform(ctx, 2, 0, 0, 1, 10, 0);
    // The region captures the transform in force at this call. The map keeps scale 2 and offset 10
    // after the pop, so the pointer can be converted later in the frame.
    kiv_canvas_map* m = kiv_input_canvas_region(ctx, 70, kiv_rect{0, 0, 100, 100});
    kiv_draw_pop_transform(ctx);
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->scale, 2);
    EXPECT_FLOAT_EQ(m->offset_x, 10);
    // Undoes the transform: (30 - 10) / 2 = 10 across and 20 / 2 = 10 down.
    kiv_vec2 p = kiv_input_canvas_pointer(ctx, 70);
    EXPECT_FLOAT_EQ(p.x, 10);
    EXPECT_FLOAT_EQ(p.y, 10);
    const kiv_hit_rect* r = hit(70);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->flags, 0xCu);
    EXPECT_FLOAT_EQ(r->x, 10);
    EXPECT_FLOAT_EQ(r->w, 200);
    EXPECT_FLOAT_EQ(r->h, 200);
    kiv_scroll_state* st = (kiv_scroll_state*)kiv_state_get(ctx, 70, sizeof(kiv_scroll_state));
    // The scroll state is kept in the canvas's own units: the view is 100, while the hit rectangle
    // above is 200 on screen. The content is made far larger than the view.
    EXPECT_FLOAT_EQ(st->content_w, 100 + 1000000.0f);
    EXPECT_FLOAT_EQ(st->view_h, 100);
    // An override points the canvas at another position for this frame only.
    kiv_vec2 moved = {50, 40};
    // The context holds the address of a local, so the variable must live until the next h.begin()
    // clears the pointer. The override goes through the same map: (50 - 10) / 2 = 20.
    ctx->layout.pointer_override = &moved;
    EXPECT_FLOAT_EQ(kiv_input_canvas_pointer(ctx, 70).x, 20);
    // A region never registered maps nothing.
    EXPECT_FLOAT_EQ(kiv_input_canvas_pointer(ctx, 71).x, 50);
    h.end();
    h.begin();
    EXPECT_EQ(ctx->layout.pointer_override, nullptr);
    kiv_disabled_push(ctx, 1);
    EXPECT_EQ(kiv_input_canvas_region_enabled(ctx, 72, kiv_rect{0, 0, 10, 10}), nullptr);
    kiv_disabled_pop(ctx);
    EXPECT_NE(kiv_input_canvas_region_enabled(ctx, 72, kiv_rect{0, 0, 10, 10}), nullptr);
    kiv_input_canvas_region(ctx, 73, kiv_rect{500, 0, 10, 10}); // outside the clip: no hit rectangle
    EXPECT_EQ(hit(73), nullptr);
}

// The dominant value is the component with the larger magnitude, sign kept. A sideways wheel gives
// 1 even with Ctrl, and a tie such as 1, 1 counts as sideways. For a vertical wheel Ctrl gives 2
// and Shift gives 1; without either, pans decides between 0 and 2.
TEST_F(Walk, WheelGestures) {
    struct Case {
        float dx, dy;
        int32_t mods;
        int pans;
        int32_t gesture;
        float dominant;
    } cases[] = {
        {0, 1, KIV_MOD_CTRL, 1, 2, 1},   {0, 1, KIV_MOD_SHIFT, 1, 1, 1}, {2, 1, 0, 1, 1, 2},
        {1, 1, 0, 0, 1, 1},              {0, -3, 0, 1, 0, -3},           {0, -3, 0, 0, 2, -3},
        {1, 0, KIV_MOD_CTRL, 1, 1, 1},   {-1, 2, 0, 1, 0, 2},
    };
    for (const Case& c : cases) {
        // Modifiers and wheel are sent between two frames, so the h.begin() that follows takes
        // them in. The first pass closes the frame the fixture opened.
        h.end();
        kiv_input_key(ctx, 0, 1, c.mods);
        kiv_input_wheel(ctx, c.dx, c.dy);
        h.begin();
        EXPECT_EQ(kiv_input_wheel_gesture(ctx, c.pans), c.gesture) << c.dx << " " << c.dy << " " << c.mods;
        EXPECT_FLOAT_EQ(kiv_input_wheel_dominant(ctx), c.dominant);
    }
}

// The hit rectangles one frame records decide what the pointer is over in the next.
TEST_F(Walk, HitRectanglesDriveTheNextFramesHotId) {
    constexpr uint32_t kLeft = 0x1001, kRight = 0x1002, kPopup = 0x1003, kInPopup = 0x1004;
    // Builds two boxes side by side and, on request, a popup covering x 20 to 120 and y 20 to 170.
    // Its inner box fills the top 40, down to y = 60.
    auto build = [&](bool popup) {
        int32_t row = box(0, 400, 100);
        it(row)->dir = KIV_ROW;
        kiv_item_parent_push(ctx, row);
        it(box(kLeft, 200, 100))->flags |= KIV_ITEM_HIT;
        it(box(kRight, 200, 100))->flags |= KIV_ITEM_HIT;
        kiv_item_parent_pop(ctx);
        if (popup) {
            int32_t l = kiv_item_push_layer(ctx, kPopup, 10, 0, KIV_ATTACH_ABSOLUTE, 0);
            it(l)->flags |= KIV_ITEM_HIT_SURFACE;
            it(l)->pos_x = 20;
            it(l)->pos_y = 20;
            it(l)->width = walk_fixed(100);
            it(l)->height = walk_fixed(150);
            it(box(kInPopup, 100, 40))->flags |= KIV_ITEM_HIT;
            kiv_item_layer_end(ctx);
        }
    };
    struct Step {
        float x, y;
        bool popup;
        uint32_t hot;
        int32_t layer;
    } steps[] = {
        {250, 50, false, kRight, 0},
        {50, 50, false, kLeft, 0},
        {50, 30, true, kInPopup, (int32_t)kPopup},
        {50, 80, true, 0, (int32_t)kPopup}, // the popup's surface hides the left box
        {50, 80, false, kLeft, 0},          // gone in the last frame: the box shows again
    };
    for (const Step& st : steps) {
        // The order matters: h.end() records the rectangles of this build, then the pointer moves,
        // and h.begin() tests the new position against them. A popup therefore affects hovering
        // from the frame after it is built.
        build(st.popup);
        h.end();
        kiv_input_mouse_move(ctx, st.x, st.y);
        h.begin();
        EXPECT_EQ(ctx->hot_id, st.hot) << st.x << "," << st.y << " popup " << st.popup;
        EXPECT_EQ(ctx->hot_layer, st.layer);
        if (st.hot) {
            kiv_interaction in;
            kiv_input_interact(&in, ctx, st.hot);
            EXPECT_TRUE(in.hovered);
        }
    }
}

} // namespace
