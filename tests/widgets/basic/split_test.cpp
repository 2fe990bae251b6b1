// Split panes: the length, the pane minimums, dragging the divider (also right to
// left), nesting, and next or end without a split; values worked by hand.
#include "support/ui.h"

#include <memory>

using kivtest::Ui;

namespace {

// Each test fills in the options and the fraction, runs frames through body(), and reads back the
// resulting items, rectangles and fraction. The split gets a pointer to the fixture's fraction, so
// a drag shows up there as pane length divided by total length. The total is the container's size
// along the split less 1 px for the divider. Geometry is known only after a frame has run, so
// frames must come before any lookup by id, and each pointer step needs a frame of its own to take
// effect.
class Split : public ::testing::Test {
protected:
    std::unique_ptr<Ui> ui;
    kiv_ctx* ctx = nullptr;
    float fraction = 0.5f;
    // Left zeroed, the pane minimums take their default of 120 px each, which the first two tests
    // count on.
    kiv_split_options opt{};
    uint32_t id = 0;
    bool content = true;

    // Builds a new context and replaces ctx with it, while opt and fraction keep their values. The
    // id is hashed at the top level of a frame, the same level at which body() opens the split, so
    // both get the same id.
    void make(int32_t direction = KIV_DIRECTION_INHERIT) {
        kiv_ctx_options o{};
        o.text_direction = direction;
        ui = std::make_unique<Ui>(&o);
        ctx = ui->ctx();
        kiv_ctx_set_display(ctx, 800, 400, 1);
        ui->frame([&] { id = kiv_id_hash(ctx, "split"); });
    }
    void SetUp() override {
        make();
        opt.width = kiv_size_spec{KIV_SIZE_FIXED, 501};
        opt.height = kiv_size_spec{KIV_SIZE_FIXED, 200};
    }
    void body() {
        kiv_split_begin(ctx, "split", &fraction, &opt);
        if (content) kiv_text(ctx, "first", nullptr);
        kiv_split_next(ctx);
        if (content) kiv_text(ctx, "second", nullptr);
        kiv_split_end(ctx);
    }
    void frame() { ui->frame([&] { body(); }); }
    // Follows the container's first child to the pane. The container is not checked for null, so a
    // frame with the split must have run before.
    kiv_rect first_pane() {
        const kiv_item* c = kivtest::item_with_id(ctx, id);
        const kiv_item* p = kiv_item_at(ctx, c->first_child);
        return kiv_rect{p->x, p->y, p->w, p->h};
    }
    // Presses on the divider's handle, moves the pointer to x and lets go there.
    void drag_to(float x) {
        // The handle is missing from a split's first frame, so a few frames run before its centre
        // is looked up.
        ui->frames(3, [&] { body(); });
        const kiv_vec2 h = kivtest::centre_of(ctx, id ^ 0x77u);
        ui->move(h.x, h.y);
        frame();
        ui->press();
        frame();
        ui->move(x, h.y);
        frame();
        ui->release();
        frame();
    }
};

TEST_F(Split, DraggingStopsAtThePaneMinimumsOfTheLength) {
    // A fixed width of 501 leaves a length of 500 beside the divider.
    struct Case {
        float to; // pointer x from the container's left
        float want;
    } cases[] = {{-50, 120.0f / 500}, {60, 120.0f / 500}, {250, 0.5f}, {300, 0.6f}, {470, 380.0f / 500}, {900, 380.0f / 500}};
    // At 300 the result is 300 / 500 = 0.6; at 60 it would be 0.12, so the 120 px minimum holds it
    // at 0.24, and at 470 the second pane's minimum holds it at 0.76.
    for (const Case& c : cases) {
        // Without the reset a case would start from where the last drag left the divider.
        fraction = 0.5f;
        frame();
        const kiv_rect r = kiv_state_rect(ctx, id);
        drag_to(r.x + c.to);
        EXPECT_FLOAT_EQ(fraction, c.want) << c.to;
    }
}

TEST_F(Split, MinimumsLongerThanTheLengthShrinkToFitAndPinTheDivider) {
    // 120 + 120 in 201 px: the length is 200, both minimums become 100.
    opt.width = kiv_size_spec{KIV_SIZE_FIXED, 201};
    for (float to : {0.0f, 80.0f, 150.0f, 300.0f}) {
        // Starting away from 0.5 shows that the drag itself writes the pinned value, 100 / 200.
        fraction = 0.3f;
        frame();
        const kiv_rect r = kiv_state_rect(ctx, id);
        drag_to(r.x + to);
        EXPECT_FLOAT_EQ(fraction, 0.5f) << to;
    }
    EXPECT_NEAR(first_pane().w, 100.0f, 0.5f);
}

TEST_F(Split, AHostFractionOutsideTheRangeLaysOutWithinItAndTheMinimums) {
    content = false; // the panes' content would hold them wider than their share
    opt.min_first = 10;
    opt.min_second = 10;
    struct Case {
        float fraction, width;
    } cases[] = {{0.0f, 10.0f}, {1.0f, 490.0f}, {0.25f, 125.0f}};
    // Of 500 px, 0 is raised to the 10 px minimum, 1 leaves the second pane its 10 px and so gives
    // 490, and 0.25 gives 125 untouched.
    for (const Case& c : cases) {
        fraction = c.fraction;
        ui->frames(2, [&] { body(); });
        EXPECT_NEAR(first_pane().w, c.width, 0.5f) << c.fraction;
        EXPECT_EQ(fraction, c.fraction) << "layout leaves the caller's value alone";
    }
    opt.min_first = 150;
    fraction = 0.0f;
    frame();
    EXPECT_NEAR(first_pane().w, 150.0f, 0.5f);
}

TEST_F(Split, RightToLeftPutsTheFirstPaneOnTheRightAndDragsMirrored) {
    // Replaces the context from SetUp, whose direction was inherited; the fixed 501 by 200 size in
    // opt carries over.
    make(KIV_DIRECTION_RTL);
    fraction = 0.5f;
    ui->frames(3, [&] { body(); });
    const kiv_rect r = kiv_state_rect(ctx, id);
    EXPECT_NEAR(first_pane().x + first_pane().w, r.x + r.w, 0.5f);
    // Dragging toward the left grows the first pane: 150 px from the left edge is
    // 351 from the right of 501.
    drag_to(r.x + 150);
    EXPECT_FLOAT_EQ(fraction, 351.0f / 500);
}

TEST_F(Split, VerticalSplitsStackAndDragAlongY) {
    opt.vertical = 1;
    opt.width = kiv_size_spec{KIV_SIZE_FIXED, 300};
    opt.height = kiv_size_spec{KIV_SIZE_FIXED, 401};
    // The height of 401 leaves 400, so a minimum of 50 is a fraction of 0.125 and the 0.25 dragged
    // to below is not clamped.
    opt.min_first = opt.min_second = 50;
    ui->frames(3, [&] { body(); });
    const kiv_rect r = kiv_state_rect(ctx, id);
    const kiv_vec2 h = kivtest::centre_of(ctx, id ^ 0x77u);
    // Half of 400 puts the first pane's end at 200, and the middle of the 1 px divider at 200.5.
    EXPECT_NEAR(h.y, r.y + first_pane().h + 0.5f, 1.0f);
    ui->move(h.x, h.y);
    frame();
    EXPECT_EQ(ctx->cursor, KIV_CURSOR_SIZE_NS);
    ui->press();
    frame();
    ui->move(h.x, r.y + 100);
    frame();
    ui->release();
    frame();
    EXPECT_FLOAT_EQ(fraction, 0.25f);
}

TEST_F(Split, TheHandleComesFromLastFramesLineAndLightsUpUnderThePointer) {
    frame();
    EXPECT_EQ(kivtest::item_with_id(ctx, id ^ 0x77u), nullptr) << "no handle before the line was laid out";
    frame();
    const kiv_item* handle = kivtest::item_with_id(ctx, id ^ 0x77u);
    ASSERT_NE(handle, nullptr);
    const kiv_rect line = kiv_state_rect(ctx, id ^ 0x78u);
    EXPECT_EQ(handle->w, 9.0f);
    // The 9 px handle is centred on the 1 px line, which leaves 4 px on either side.
    EXPECT_NEAR(handle->x + 4.0f, line.x, 0.01f);
    EXPECT_EQ(handle->h, line.h);
    const kiv_vec2 h = kivtest::centre_of(ctx, id ^ 0x77u);
    ui->move(h.x, h.y);
    // The highlight is a float in the handle's draw data that moves over several frames; 30 are
    // enough for it to reach exactly 1, and 60 for it to fall back to 0 once the pointer has left.
    for (int i = 0; i < 30; i++) frame();
    EXPECT_EQ(ctx->cursor, KIV_CURSOR_SIZE_WE);
    EXPECT_EQ(*(const float*)kivtest::item_with_id(ctx, id ^ 0x77u)->draw_data, 1.0f);
    ui->move(1, 399);
    for (int i = 0; i < 60; i++) frame();
    EXPECT_EQ(*(const float*)kivtest::item_with_id(ctx, id ^ 0x77u)->draw_data, 0.0f);
}

TEST_F(Split, SplitsNestAndNextOrEndWithoutOneDoNothing) {
    float inner = 0.5f;
    kiv_split_options v{};
    v.vertical = 1;
    int32_t depth_after = -1, depth_before = -1;
    ui->frames(2, [&] {
        // The parent depth shows whether a stray call opened or closed a container: it must be the
        // same before and after.
        depth_before = kiv_kit_parent_depth(ctx);
        kiv_split_next(ctx);
        kiv_split_end(ctx);
        EXPECT_EQ(kiv_kit_parent_depth(ctx), depth_before);
        kiv_split_begin(ctx, "split", &fraction, &opt);
        kiv_split_begin(ctx, "inner", &inner, &v);
        kiv_text(ctx, "top", nullptr);
        // Next and end act on the innermost open split, so this one moves to the inner split's
        // second pane; the outer split moves on only after the inner end.
        kiv_split_next(ctx);
        kiv_text(ctx, "bottom", nullptr);
        kiv_split_end(ctx);
        kiv_split_next(ctx);
        kiv_text(ctx, "right", nullptr);
        kiv_split_end(ctx);
        kiv_split_end(ctx); // nothing is open any more
        depth_after = kiv_kit_parent_depth(ctx);
    });
    EXPECT_EQ(depth_after, depth_before);
    const kiv_item* outer = kivtest::item_with_id(ctx, id);
    const auto panes = kivtest::children(ctx, outer);
    const kiv_item* in = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "inner"));
    ASSERT_NE(in, nullptr);
    // The inner split was begun before the outer next, so its parent must be the outer's first
    // pane.
    EXPECT_EQ(kiv_item_at(ctx, in->parent), panes[0]);
    EXPECT_EQ(in->dir, KIV_COLUMN);
    // A split left open in one frame is not current in the next.
    ui->frame([&] { kiv_split_begin(ctx, "open", nullptr, nullptr); });
    ui->frame([&] {
        const int32_t d = kiv_kit_parent_depth(ctx);
        kiv_split_end(ctx);
        EXPECT_EQ(kiv_kit_parent_depth(ctx), d);
    });
}

} // namespace
