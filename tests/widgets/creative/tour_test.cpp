// The tour: the backdrop's blockers with and without a target, clicks through the
// hole, the card's dots and count text, the buttons and keys that move the step,
// Enter on a focused button, and a finished tour that draws nothing.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/creative/kiv_creative.h"

#include <functional>
#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// Hosts a page with two buttons and a tour over them. Each frame runs body(), which draws the page
// first and the tour after it, and hands the tour a pointer to current, so the tour moves the step
// itself. Tests set current or o between frames, then read result, last and target_clicks. The ui
// member has to stay ahead of ctx, because ctx is initialised from it.
struct TourHost {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    std::vector<kiv_tour_step> steps;
    int32_t current = 0;
    kiv_tour_options o{};
    // result is overwritten in each frame, while last keeps the latest non-zero one. A click can
    // take several frames, and the quiet ones after it would otherwise wipe the answer.
    uint32_t result = 0, last = 0;
    int target_clicks = 0;
    explicit TourHost(int32_t count = 3, bool targeted = true) {
        kiv_ctx_set_display(ctx, 800, 600, 1.0f);
        // Even steps point at First and odd ones at Second, so three steps go First, Second,
        // First. A target of 0 means the step has none.
        for (int32_t i = 0; i < count; i++)
            steps.push_back({targeted ? kiv_id_hash(ctx, i % 2 ? "Second" : "First") : 0u, "Title", "Body",
                             KIV_PLACE_BOTTOM});
        // Enough frames for the opening animation to come to rest, so tests start from a settled
        // card.
        frames(40);
    }
    std::function<void()> body() {
        // The closure holds this, so it must not outlive the host or be used after the host is
        // copied elsewhere.
        return [this] {
            kiv_box_options page = kivtest::page_box(40, 200);
            page.dir = KIV_ROW;
            kiv_row_begin(ctx, &page);
            target_clicks += kiv_button(ctx, "First", nullptr);
            kiv_button(ctx, "Second", nullptr);
            kiv_item_parent_pop(ctx);
            result = kiv_tour(ctx, "tour", steps.data(), (int32_t)steps.size(), &current, &o);
            if (result) last = result;
        };
    }
    void frames(int n) { ui.frames(n, body()); }
    uint32_t id() { return kiv_id_hash(ctx, "tour"); }
    // Mirrors how the widget derives its blocker ids: salt plus index, then XOR with the tour's
    // id. A change to that scheme has to be made here too.
    uint32_t blocker(int32_t i) { return (kiv_salt_tour_blocker + (uint32_t)i) ^ id(); }
    // The card's buttons are hashed inside the tour's id scope, so a plain hash of "Next" would
    // name a different item. The pop restores the scope before returning.
    uint32_t scoped(const char* text) {
        kiv_id_push(ctx, "tour");
        const uint32_t out = kiv_id_hash(ctx, text);
        kiv_id_pop(ctx);
        return out;
    }
    // Clearing last first means that 0 comes back when the key made the tour report nothing, as
    // for Left on the first step.
    uint32_t key(int32_t k) {
        last = 0;
        ui.key(k);
        frames(1);
        return last;
    }
    uint32_t click(uint32_t item) {
        last = 0;
        ui.click_through(item, body());
        return last;
    }
    // Each text ends in a bar, so a search for "1 of 3|" also pins the end of the text and would
    // not accept "1 of 30".
    std::string texts() {
        std::string out;
        for (const kiv_item* it : kivtest::items(ctx))
            if (!kivtest::text_of(it).empty()) out += kivtest::text_of(it) + "|";
        return out;
    }
    // Dots are recognised by shape, a fixed height of 6 and a corner radius of 3. Their width is
    // left out of the test.
    int32_t dots() {
        int32_t n = 0;
        for (const kiv_item* it : kivtest::items(ctx))
            n += it->height.mode == KIV_SIZE_FIXED && it->height.value == 6.0f && it->radii[0] == 3.0f;
        return n;
    }
};

TEST(Tour, WithoutATargetOneBlockerCoversTheWindowAndTheCardIsCentred) {
    // Passing false gives both steps a target of 0.
    TourHost t(2, false);
    const kiv_item* blocker = kivtest::item_with_id(t.ctx, t.blocker(0));
    ASSERT_NE(blocker, nullptr);
    EXPECT_FLOAT_EQ(blocker->w, 800.0f);
    EXPECT_FLOAT_EQ(blocker->h, 600.0f);
    EXPECT_EQ(kivtest::item_with_id(t.ctx, t.blocker(1)), nullptr);
    const kiv_item* card = kivtest::item_with_id(t.ctx, t.id() ^ kiv_salt_tour_card);
    ASSERT_NE(card, nullptr);
    EXPECT_FLOAT_EQ(card->w, 300.0f);
    EXPECT_NEAR(card->x + card->w / 2, 400.0f, 0.5f);
    EXPECT_NEAR(card->y + card->h / 2, 300.0f, 0.5f);
    // Nothing under the backdrop takes a click.
    t.click(kiv_id_hash(t.ctx, "First"));
    EXPECT_EQ(t.target_clicks, 0);
}

TEST(Tour, TheHoleLetsClicksThroughUnlessTheTargetIsBlocked) {
    TourHost t;
    // Four blockers around the first button's spotlight.
    const kiv_rect b = kiv_state_rect(t.ctx, kiv_id_hash(t.ctx, "First"));
    const kiv_item* above = kivtest::item_with_id(t.ctx, t.blocker(0));
    ASSERT_NE(above, nullptr);
    // The spotlight reaches 6 px beyond the button, so the blocker over it ends at b.y - 6.
    EXPECT_NEAR(above->h, b.y - 6.0f, 0.01f);
    for (int32_t i = 1; i < 4; i++) EXPECT_NE(kivtest::item_with_id(t.ctx, t.blocker(i)), nullptr) << i;
    t.click(kiv_id_hash(t.ctx, "First"));
    EXPECT_EQ(t.target_clicks, 1);
    t.o.block_target = 1;
    t.frames(2);
    t.click(kiv_id_hash(t.ctx, "First"));
    // The count stays at 1: the second click on the same button was stopped by a blocker over the
    // hole.
    EXPECT_EQ(t.target_clicks, 1);
    // The card hangs under the target by 10 px and the padding.
    t.frames(40);
    const kiv_item* card = kivtest::item_with_id(t.ctx, t.id() ^ kiv_salt_tour_card);
    EXPECT_NEAR(card->y, b.y + b.h + 16.0f, 0.5f);
}

TEST(Tour, ButtonsAndKeysMoveTheStep) {
    // A current of -1 is how the tour marks itself ended, both when it is finished and when it is
    // closed early.
    struct Case {
        const char* name;
        int32_t start;
        std::vector<int32_t> keys;
        uint32_t result;
        int32_t current;
    } cases[] = {
        {"Right moves on", 0, {KIV_KEY_RIGHT}, KIV_TOUR_NEXT, 1},
        {"Enter moves on", 1, {KIV_KEY_ENTER}, KIV_TOUR_NEXT, 2},
        {"Left goes back", 2, {KIV_KEY_LEFT}, KIV_TOUR_BACK, 1},
        {"Left on the first step stays", 0, {KIV_KEY_LEFT}, KIV_TOUR_NONE, 0},
        {"Right on the last step finishes", 2, {KIV_KEY_RIGHT}, KIV_TOUR_DONE, -1},
        {"Escape closes", 1, {KIV_KEY_ESCAPE}, KIV_TOUR_CLOSED, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TourHost t;
        t.current = c.start;
        // Shows the chosen step before the key arrives, so the key acts on that step and not on
        // step 0.
        t.frames(2);
        uint32_t r = 0;
        for (int32_t k : c.keys) r = t.key(k);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(t.current, c.current);
    }
    TourHost t;
    EXPECT_EQ(t.click(t.scoped("Next")), (uint32_t)KIV_TOUR_NEXT);
    EXPECT_EQ(t.current, 1);
    EXPECT_EQ(t.click(t.scoped("Back")), (uint32_t)KIV_TOUR_BACK);
    EXPECT_EQ(t.current, 0);
    // The last step has a button named Done where the others have Next, so its id has to be looked
    // up under that name.
    t.current = 2;
    t.frames(2);
    EXPECT_NE(t.texts().find("Done|"), std::string::npos) << t.texts();
    EXPECT_EQ(t.click(t.scoped("Done")), (uint32_t)KIV_TOUR_DONE);
    EXPECT_EQ(t.current, -1);
    // Finished: nothing drawn, 0 returned, until the host starts it again.
    t.frames(1);
    EXPECT_EQ(kivtest::item_with_id(t.ctx, t.id()), nullptr);
    EXPECT_EQ(t.result, 0u);
    t.current = 0;
    t.frames(2);
    EXPECT_EQ(t.click(t.scoped(kiv_subid_tour_close)), (uint32_t)KIV_TOUR_CLOSED);
    EXPECT_EQ(t.current, -1);
}

TEST(Tour, EnterOnAFocusedButtonIsTheButtons) {
    TourHost t;
    t.current = 1;
    t.frames(2);
    // Tab from the page reaches the card's buttons; put the ring on Back.
    const uint32_t back = t.scoped("Back");
    // Tabs until Back has the focus, at most 8 times, so a lost focus order fails the assertion
    // below instead of looping forever.
    for (int i = 0; i < 8 && !(kiv_focus_id(t.ctx) == back); i++) {
        t.ui.key(KIV_KEY_TAB);
        t.frames(1);
    }
    ASSERT_EQ(kiv_focus_id(t.ctx), back);
    // With no button focused Enter moves on, as the table above shows for step 1. Here it has to
    // press Back, giving step 0 and not step 2.
    EXPECT_EQ(t.key(KIV_KEY_ENTER), (uint32_t)KIV_TOUR_BACK);
    EXPECT_EQ(t.current, 0);
}

TEST(Tour, DotsCountTextAndFormats) {
    TourHost three;
    EXPECT_EQ(three.dots(), 3);
    EXPECT_NE(three.texts().find("1 of 3|"), std::string::npos) << three.texts();
    TourHost thirteen(13);
    EXPECT_EQ(thirteen.dots(), 0);
    // The custom format is used when it holds exactly two %d. One, three or a %s fall back to the
    // standard "1 of 3".
    struct Case {
        const char* format;
        const char* text;
    } cases[] = {{"Step %d/%d", "Step 1/3|"}, {"%d", "1 of 3|"}, {"%s of %d", "1 of 3|"}, {"%d of %d of %d", "1 of 3|"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        TourHost t;
        t.o.count_format = c.format;
        t.frames(1);
        EXPECT_NE(t.texts().find(c.text), std::string::npos) << t.texts();
    }
    // A step past the end is the last one.
    TourHost past;
    past.current = 7;
    past.frames(1);
    // The tour writes the clamped index back: 7 with three steps becomes 2, shown as "3 of 3".
    EXPECT_EQ(past.current, 2);
    EXPECT_NE(past.texts().find("3 of 3|"), std::string::npos) << past.texts();
}

TEST(Tour, ANewStepGlidesTheSpotlightAndRefadesTheCard) {
    TourHost t;
    // Points at the tour's live state, so the same pointer shows new values after each later
    // frame.
    const kiv_tour_state* st = kiv_kit_state_find<kiv_tour_state>(t.ctx, t.id());
    ASSERT_NE(st, nullptr);
    EXPECT_NEAR(st->show.position, 1.0f, 0.01f);
    const kiv_rect second = kiv_state_rect(t.ctx, kiv_id_hash(t.ctx, "Second"));
    const float start = st->x.position;
    t.current = 1;
    t.frames(1);
    // The card was fully shown, so a value of 0.7 or less one frame later means that its fade was
    // started again.
    EXPECT_LE(st->show.position, 0.7f);
    EXPECT_EQ(st->moving, 1);
    // After one frame the spotlight lies strictly between its old left edge and the new one, which
    // proves that it glides and does not jump.
    EXPECT_GT(st->x.position, start);
    EXPECT_LT(st->x.position, second.x - 6.0f);
    t.frames(60);
    EXPECT_EQ(st->moving, 0);
    // An exact comparison, unlike the one for the fade: the spring has to end on its target, the
    // Second button's left edge less the 6 px of padding.
    EXPECT_FLOAT_EQ(st->x.position, second.x - 6.0f);
    EXPECT_NEAR(st->show.position, 1.0f, 0.01f);
}

} // namespace
