// The swipe item: the resisted side, where a release snaps or fires, the horizontal
// wheel, the vertical lock, closing, the buttons' codes and stray calls; driven through
// the public pointer and wheel calls on a row 300 px wide.
#include "support/id_oracle.h"
#include "support/ui.h"

#include <vector>

using kivtest::Ui;

namespace {

const kiv_swipe_action kLeft[] = {{"\xEE\x80\x80", "Archive", KIV_TONE_SUCCESS}, {nullptr, "Flag", KIV_TONE_WARNING}};
const kiv_swipe_action kRight[] = {{nullptr, "Delete", KIV_TONE_DANGER}};

class Swipe : public ::testing::Test {
protected:
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const kiv_swipe_action* left = kLeft;
    int32_t left_count = 2;
    const kiv_swipe_action* right = kRight;
    int32_t right_count = 1;
    uint32_t id = 0;
    int32_t fired = -1;
    std::vector<int32_t> results; // every fired code, in order

    void SetUp() override {
        kiv_ctx_set_display(ctx, 600, 400, 1);
        frames(3);
    }
    void body() {
        kiv_box_options box{};
        box.width = kiv_size_spec{KIV_SIZE_FIXED, 300};
        kiv_column_begin(ctx, &box);
        id = kiv_id_hash(ctx, "mail");
        kiv_swipe_item_begin(ctx, "mail", left, left_count, right, right_count);
        kiv_text(ctx, "Quarterly report", nullptr);
        fired = kiv_swipe_item_end(ctx);
        if (fired >= 0) results.push_back(fired);
        kiv_container_end(ctx);
    }
    void frame(float dt = 1.0f / 60.0f) { ui.frame([&] { body(); }, dt); }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    uint32_t content() const { return id ^ 0x5f1fu; }
    float offset() const { return kivtest::item_with_id(ctx, content())->offset_x; }
    kiv_vec2 middle() const { return kivtest::centre_of(ctx, id); }
    // Presses in the row's middle and moves sideways by dx in two steps (the lock, then
    // the rest), a frame each.
    void drag_by(float dx) {
        const kiv_vec2 c = middle();
        ui.move(c.x, c.y);
        frame();
        ui.press();
        frame();
        ui.move(c.x + (dx > 0 ? 7.0f : -7.0f), c.y);
        frame();
        ui.move(c.x + dx, c.y);
        frame();
    }
    float settle() {
        frames(60);
        return offset();
    }
    void close() {
        ui.release();
        ui.move(590.0f, 390.0f);
        ui.press();
        frame();
        ui.release();
        settle();
    }
};

TEST_F(Swipe, ASideWithoutButtonsFollowsAtAQuarter) {
    struct Case {
        int32_t left_count, right_count;
        float dx, want;
        float rest; // after the release: past half of a side's buttons opens it
    } cases[] = {{0, 1, 40.0f, 10.0f, 0.0f},
                 {2, 0, -40.0f, -10.0f, 0.0f},
                 {2, 1, 40.0f, 40.0f, 0.0f},
                 {2, 1, -40.0f, -40.0f, -76.0f}};
    for (const Case& c : cases) {
        left_count = c.left_count;
        right_count = c.right_count;
        drag_by(c.dx);
        EXPECT_FLOAT_EQ(offset(), c.want) << c.left_count << "/" << c.right_count << " " << c.dx;
        EXPECT_EQ(kiv_kit_active(ctx), content());
        ui.release();
        frame();
        EXPECT_NEAR(settle(), c.rest, 0.01f);
        close();
    }
}

TEST_F(Swipe, AReleaseOpensASideFromHalfItsButtonsAndFiresPastSixTenths) {
    // Two left buttons: L = 152, opened past 76; one right button: R = 76, past 38.
    // The row is 300 px wide: 0.6 W = 180.
    struct Case {
        float dx;
        float rest;
        int32_t fires;
    } cases[] = {{70.0f, 0.0f, -1},   {80.0f, 152.0f, -1}, {179.0f, 152.0f, -1}, {190.0f, 0.0f, 0},
                 {-30.0f, 0.0f, -1},  {-40.0f, -76.0f, -1}, {-190.0f, 0.0f, 100}};
    for (const Case& c : cases) {
        results.clear();
        drag_by(c.dx);
        ui.release();
        frame();
        EXPECT_EQ(fired, c.fires) << c.dx << ": reported in the release's frame";
        EXPECT_NEAR(settle(), c.rest, 0.01f) << c.dx;
        EXPECT_EQ(results.size(), c.fires >= 0 ? 1u : 0u) << c.dx;
        close();
        ASSERT_NEAR(offset(), 0.0f, 0.01f);
    }
}

TEST_F(Swipe, WheelNotchesMoveByThirtyAndSnapOnceTheyStop) {
    struct Case {
        float notches;
        float rest;
    } cases[] = {{1.0f, 0.0f}, {3.0f, 152.0f}, {-1.0f, 0.0f}, {-2.0f, -76.0f}};
    for (const Case& c : cases) {
        const kiv_vec2 m = middle();
        ui.move(m.x, m.y);
        frame();
        kiv_input_wheel(ctx, c.notches, 0.0f);
        frame();
        EXPECT_FLOAT_EQ(offset(), 30.0f * c.notches) << c.notches;
        EXPECT_GT(kiv_ctx_wake_delay(ctx), 0.0f);
        EXPECT_LE(kiv_ctx_wake_delay(ctx), 0.16f + 1e-6f);
        // Held there while the steps may go on...
        frame(0.1f);
        EXPECT_FLOAT_EQ(offset(), 30.0f * c.notches) << c.notches;
        // ...and snapped once none came for 0.14 s.
        frame(0.06f);
        EXPECT_NEAR(settle(), c.rest, 0.01f) << c.notches;
        close();
    }
    // No buttons on the side the wheel points to: the content stays.
    right_count = 0;
    const kiv_vec2 m = middle();
    ui.move(m.x, m.y);
    frame();
    kiv_input_wheel(ctx, -2.0f, 0.0f);
    frame();
    EXPECT_EQ(offset(), 0.0f);
}

TEST_F(Swipe, AVerticalMoveFirstLeavesTheRowToAScroll) {
    const kiv_vec2 c = middle();
    ui.move(c.x, c.y);
    frame();
    ui.press();
    frame();
    ui.move(c.x + 3.0f, c.y + 9.0f);
    frame();
    ui.move(c.x + 120.0f, c.y + 9.0f);
    frame();
    EXPECT_EQ(offset(), 0.0f) << "the gesture went vertical first";
    ui.release();
    frame();
    EXPECT_EQ(settle(), 0.0f);
    EXPECT_EQ(fired, -1);
}

TEST_F(Swipe, AnOpenRowClosesOnAPressOutsideOrAClickOnItsContent) {
    struct Case {
        const char* what;
        float x, y; // from the row's top-left; outside it or on its content
        int32_t button;
    } cases[] = {{"left press below", 150.0f, 200.0f, 0},
                 {"right press beside", 450.0f, 10.0f, 1},
                 {"click on the content", 250.0f, 10.0f, 0}};
    for (const Case& c : cases) {
        drag_by(80.0f);
        ui.release();
        frame();
        ASSERT_NEAR(settle(), 152.0f, 0.01f);
        const kiv_rect r = kiv_state_rect(ctx, id);
        ui.move(r.x + c.x, r.y + c.y);
        frame();
        kiv_input_mouse_button(ctx, c.button, 1);
        frame();
        kiv_input_mouse_button(ctx, c.button, 0);
        frame();
        EXPECT_NEAR(settle(), 0.0f, 0.01f) << c.what;
    }
    // A press inside the open row's buttons is no press outside.
    drag_by(80.0f);
    ui.release();
    frame();
    settle();
    const kiv_rect r = kiv_state_rect(ctx, id);
    ui.move(r.x + 140.0f, r.y + 4.0f);
    frame();
    ui.press();
    frame();
    EXPECT_NEAR(settle(), 152.0f, 0.01f);
}

TEST_F(Swipe, ButtonsReportTheirCodes) {
    struct Case {
        float open;   // the drag that opens the side
        int32_t code; // the button clicked
    } cases[] = {{80.0f, 0}, {80.0f, 1}, {-40.0f, 100}};
    for (const Case& c : cases) {
        results.clear();
        drag_by(c.open);
        ui.release();
        frame();
        settle();
        const uint32_t button = kivtest::index_id_oracle(id, c.code);
        ASSERT_NE(kivtest::item_with_id(ctx, button), nullptr) << c.code;
        const kiv_vec2 b = kivtest::centre_of(ctx, button);
        ui.click_at(b.x, b.y);
        frame(); // the press
        frame();
        EXPECT_EQ(results, std::vector<int32_t>{c.code});
        EXPECT_NEAR(settle(), 0.0f, 0.01f) << "a fired button closes the row";
    }
}

TEST_F(Swipe, NullArraysNegativeCountsAndStrayEnds) {
    left = nullptr;
    left_count = 3;
    right_count = -2;
    frames(2);
    for (int32_t code : {0, 1, 2, 100})
        EXPECT_EQ(kivtest::item_with_id(ctx, kivtest::index_id_oracle(id, code)), nullptr) << code;
    drag_by(150.0f);
    EXPECT_FLOAT_EQ(offset(), 150.0f * 0.25f) << "no buttons on either side";
    ui.release();
    frame();
    EXPECT_EQ(fired, -1);

    ui.frame([&] {
        const int32_t parent = kiv_item_parent_top(ctx);
        const uint32_t scope = kiv_id_hash(ctx, "probe");
        EXPECT_EQ(kiv_swipe_item_end(ctx), -1);
        EXPECT_EQ(kiv_item_parent_top(ctx), parent);
        EXPECT_EQ(kiv_id_hash(ctx, "probe"), scope);
    });
    // A begin left without its end in one frame leaves nothing for the next.
    ui.frame([&] { kiv_swipe_item_begin(ctx, "dangling", kLeft, 2, kRight, 1); });
    ui.frame([&] { EXPECT_EQ(kiv_swipe_item_end(ctx), -1); });
}

} // namespace
