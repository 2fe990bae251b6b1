// The hover card: the rest before it opens and its wake-ups, the grace after the pointer
// leaves, moving onto the card, the press that shuts it, a held button, no anchor,
// full popup slots, and the delay and width options; time runs by the frames' steps.
#include "support/ui.h"

using kivtest::Ui;

namespace {

// Each frame runs body() afresh, so a test changes the fields between frames and then reads the
// popup's state through open() and popup(). The card is tied to the widget built just before it,
// which is why the order inside body() matters. The member ui must stay declared before ctx, whose
// initialiser calls it.
class HoverCard : public ::testing::Test {
protected:
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_hover_card_options opt{};
    // While this is false body() passes null, which leaves the card on its default delay and
    // width.
    bool pass_options = false;
    bool anchor_first = true; // the anchor button is built before the card
    int fill_slots = 0;
    int shown = 0;
    int32_t items_before = 0, items_after = 0;
    uint32_t id = 0, anchor = 0;

    // The first frames build the button, so its id and rectangle are known before a test aims the
    // pointer at it.
    void SetUp() override {
        kiv_ctx_set_display(ctx, 800, 600, 1);
        frames(3);
    }
    void body() {
        // These popups are opened ahead of the card in every frame, so with 32 of them it finds no
        // slot left.
        for (int i = 0; i < fill_slots; i++) {
            kiv_popup_lookup(ctx, 0x4c000000u + (uint32_t)i, 1);
            kiv_popup_set_open(ctx, 0x4c000000u + (uint32_t)i, 1);
        }
        id = kiv_id_hash(ctx, "profile");
        if (anchor_first) {
            kiv_button(ctx, "Grace Hopper", nullptr);
            anchor = kiv_last_item_id(ctx);
        }
        // The two counts bracket the card alone; equal counts mean that it added no items.
        items_before = kiv_kit_item_count(ctx);
        shown = kiv_hover_card_begin(ctx, "profile", pass_options ? &opt : nullptr);
        if (shown) {
            kiv_text(ctx, "Rear admiral", nullptr);
            kiv_hover_card_end(ctx);
        }
        items_after = kiv_kit_item_count(ctx);
        if (!anchor_first) kiv_button(ctx, "Grace Hopper", nullptr);
    }
    void frame(float dt = 1.0f / 60.0f) { ui.frame([&] { body(); }, dt); }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; i++) frame(dt);
    }
    // The popup is stored under the label's hash XOR 0x4c4d, so this has to match the id the card
    // uses itself.
    uint32_t popup() const { return id ^ 0x4c4du; }
    // A popup that was never looked up into being counts as closed.
    bool open() const {
        const kiv_popup* p = kiv_popup_lookup(ctx, popup(), 0);
        return p && p->open;
    }
    // Moves onto the anchor; the frame that sees it there starts the rest.
    void onto_anchor() {
        const kiv_vec2 c = kivtest::centre_of(ctx, anchor);
        ui.move(c.x, c.y);
        frame();
    }
    void away() {
        ui.move(780.0f, 580.0f);
        frame();
    }
    // Half a second outlasts the default delay. A failed ASSERT here leaves only this helper, not
    // the calling test.
    void open_card() {
        onto_anchor();
        frame(0.5f);
        ASSERT_TRUE(open());
    }
};

// The wake-up counts down with the rest: 0.46 s at the start, 0.02 s left after a frame of 0.44 s,
// and open after 0.02 s more.
TEST_F(HoverCard, OpensAfterTheDelayOfRestAndWakesForIt) {
    onto_anchor();
    EXPECT_FALSE(open());
    EXPECT_NEAR(kiv_ctx_wake_delay(ctx), 0.46f, 1e-4f) << "woken just after the delay runs out";
    frame(0.44f);
    EXPECT_FALSE(open());
    EXPECT_NEAR(kiv_ctx_wake_delay(ctx), 0.02f, 1e-4f);
    frame(0.02f);
    EXPECT_TRUE(open());
    EXPECT_TRUE(shown);
    frames(30);
    const kiv_rect card = kiv_state_rect(ctx, popup());
    EXPECT_FLOAT_EQ(card.w, 300.0f);
    EXPECT_GT(card.y, kiv_state_rect(ctx, anchor).y) << "below its anchor";
}

// The frame that sees the pointer leave starts the count at 0.21 s. After 0.15 s about 0.06 s
// remain, and another 0.1 s passes the limit.
TEST_F(HoverCard, ClosesAfterTheGraceOffBothAndStaysOnTheCard) {
    open_card();
    away();
    EXPECT_NEAR(kiv_ctx_wake_delay(ctx), 0.21f, 1e-4f);
    frame(0.15f);
    EXPECT_TRUE(open()) << "0.15 s off both";
    EXPECT_NEAR(kiv_ctx_wake_delay(ctx), 0.06f, 1e-3f);
    frame(0.1f);
    EXPECT_FALSE(open()) << "0.25 s off both";

    // Moving from the anchor onto the card within the grace keeps it.
    frames(30);
    open_card();
    frames(30);
    // The centre is taken while the card is open and laid out. Two steps of 0.08 s make 0.16 s,
    // still inside the grace.
    const kiv_vec2 card = kivtest::centre_of(ctx, popup());
    away();
    frame(0.08f);
    ui.move(card.x, card.y);
    frame(0.08f);
    // Resting on the card for 1.2 s shows that the card itself holds it open, not a grace that has
    // yet to run out.
    frames(4, 0.3f);
    EXPECT_TRUE(open()) << "on the card";
    away();
    frame(0.3f);
    EXPECT_FALSE(open());
}

TEST_F(HoverCard, APressOnTheAnchorShutsItUntilThePointerLeavesAndRestsAgain) {
    open_card();
    ui.press();
    frame();
    EXPECT_FALSE(open());
    ui.release();
    // Four steps of 0.3 s are 1.2 s of rest, far over the delay, so only the suppression can keep
    // the card shut.
    frames(4, 0.3f);
    EXPECT_FALSE(open()) << "suppressed while the pointer stays";
    away();
    onto_anchor();
    frame(0.46f);
    EXPECT_TRUE(open());
}

TEST_F(HoverCard, AHeldButtonKeepsItClosedUntilReleased) {
    onto_anchor();
    ui.press();
    frame();
    // The button goes down before the card has opened, which blocks it without suppressing it. The
    // 0.9 s spent holding still count as rest, hence the opening right after the release.
    frames(3, 0.3f);
    EXPECT_FALSE(open());
    ui.release();
    frame();
    EXPECT_TRUE(open()) << "the first frame after the release";
}

TEST_F(HoverCard, NoAnchorOrNoFreeSlotNeverOpens) {
    struct Case {
        const char* what;
        bool anchor_first;
        int fill_slots;
    } cases[] = {{"no widget before it", false, 0}, {"32 popups taken", true, 32}};
    for (const Case& c : cases) {
        Ui fresh;
        // body() and open() read the member ctx, so it is pointed at the fresh Ui; frame() would
        // still drive the fixture's own ui, which is why run() exists.
        ctx = fresh.ctx();
        kiv_ctx_set_display(ctx, 800, 600, 1);
        anchor_first = c.anchor_first;
        fill_slots = c.fill_slots;
        auto run = [&](float dt) { fresh.frame([&] { body(); }, dt); };
        for (int i = 0; i < 3; i++) run(1.0f / 60.0f);
        // The label is hashed directly because body() does not record anchor when the button comes
        // after the card.
        const kiv_vec2 b = kivtest::centre_of(ctx, kiv_id_hash(ctx, "Grace Hopper"));
        fresh.move(b.x, b.y);
        for (int i = 0; i < 6; i++) {
            run(0.3f);
            EXPECT_FALSE(shown) << c.what;
        }
        EXPECT_FALSE(open()) << c.what;
        if (c.fill_slots) {
            EXPECT_EQ(items_after, items_before) << c.what << ": builds nothing";
        }
    }
}

TEST_F(HoverCard, TheDelayAndWidthOptions) {
    struct Case {
        float delay, width;
        float closed_at, open_at; // seconds of rest
        float want_w;
    } cases[] = {{1.0f, 200.0f, 0.99f, 1.01f, 200.0f}, {0.0f, -1.0f, 0.44f, 0.46f, 300.0f}, {0.2f, 0.0f, 0.19f, 0.21f, 300.0f}};
    pass_options = true;
    for (const Case& c : cases) {
        opt.delay = c.delay;
        opt.width = c.width;
        // Half a second away outlasts the grace, so the card of the previous case is shut before
        // the next rest begins.
        away();
        frames(30);
        onto_anchor();
        frame(c.closed_at);
        EXPECT_FALSE(open()) << c.delay;
        // This step tops the rest up to open_at: 0.99 s and then 0.02 s make 1.01 s for the first
        // case.
        frame(c.open_at - c.closed_at);
        EXPECT_TRUE(open()) << c.delay;
        frames(30);
        EXPECT_FLOAT_EQ(kiv_state_rect(ctx, popup()).w, c.want_w) << c.width;
    }
}

} // namespace
