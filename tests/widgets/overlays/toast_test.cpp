// Toasts: the queue and its sequence numbers, durations and the wake-ups that let an
// idle host close them on time, the countdowns paused by hovering, the collapsed and
// fanned-out stack against hand-worked places, swiping, the action and close buttons,
// dismissal, the text cuts, and the overlay steps run once a frame.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/overlays/kiv_overlays.h"

#include <math.h>

using kivtest::Ui;

namespace {

// These repeat the harness's display size; if that changes, the expected places below change with
// it.
constexpr float kW = 800, kH = 600;        // the harness's display
constexpr float kCardW = 360;              // min(360, 800 - 32)
constexpr float kLeft = kW - kCardW - 16;  // the stack layer's left edge

// The id comes from the sequence number and not from the place in the stack, so a card keeps its
// id and state as newer toasts push it back.
uint32_t card_id(int32_t sequence) { return kiv_id_hash_int(kiv_id_toast_stack, sequence); }

// Null means the toast has left the queue, or that there is no queue yet. A toast that is closing
// is still found until its fade ends, so the tests check the closing flag first and null later.
// They look the toast up again after running frames instead of keeping the pointer.
const kiv_toast* toast_of(kiv_ctx* ctx, int32_t sequence) {
    auto* q = (kiv_toast_queue*)kiv_state_find(ctx, kiv_id_toast_queue, sizeof(kiv_toast_queue), 0);
    if (!q) return nullptr;
    for (int32_t i = 0; i < q->count; i++)
        if (q->toasts[i].sequence == sequence) return &q->toasts[i];
    return nullptr;
}

const kiv_item* card_of(kiv_ctx* ctx, int32_t sequence) { return kivtest::item_with_id(ctx, card_id(sequence)); }

// A negative duration means no expiry, so a test can run as many frames as it needs without the
// countdown closing its toasts.
kiv_toast_options lasting() {
    kiv_toast_options o{};
    o.duration = -1;
    return o;
}

// The id a button labelled `label` takes on the card of `sequence`.
uint32_t card_button(Ui& ui, int32_t sequence, const char* label) {
    uint32_t id = 0;
    // The label is hashed under the card's sequence number, so equal labels on two cards give
    // different ids. This runs a whole frame, and the toasts move on by that much time.
    ui.frame([&] {
        kiv_id_push_int(ui.ctx(), sequence);
        id = kiv_id_hash(ui.ctx(), label);
        kiv_id_pop(ui.ctx());
    });
    return id;
}

TEST(Toast, SequenceNumbersStartAtZeroAndTheSeventeenthPushDropsTheOldest) {
    Ui ui;
    kiv_toast_options o = lasting();
    std::vector<int32_t> got;
    ui.frame([&] {
        // All seventeen pushes fall in one frame. The queue holds sixteen, so number 16 evicts
        // number 0, while 1 to 16 stay and are drawn.
        for (int i = 0; i < 17; i++) got.push_back(kiv_toast_push(ui.ctx(), "Saved", &o));
    });
    for (int i = 0; i < 17; i++) EXPECT_EQ(got[(size_t)i], i);
    EXPECT_EQ(toast_of(ui.ctx(), 0), nullptr) << "dropped before it was ever drawn";
    EXPECT_EQ(card_of(ui.ctx(), 0), nullptr);
    for (int32_t s = 1; s <= 16; s++) EXPECT_NE(card_of(ui.ctx(), s), nullptr) << s;

    // Numbers are never reused once their toasts are gone.
    ui.frame([&] {
        for (int32_t s = 1; s <= 16; s++) kiv_toast_dismiss(ui.ctx(), s);
    });
    // Dismissing only starts the closing; the frames let the cards fade out and leave the queue.
    ui.frames(60, [] {});
    EXPECT_EQ(card_of(ui.ctx(), 16), nullptr);
    int32_t next = -1;
    // A null title and null options are accepted, and the push still takes the next number.
    ui.frame([&] { next = kiv_toast_push(ui.ctx(), nullptr, nullptr); });
    EXPECT_EQ(next, 17);
}

TEST(Toast, DurationsAndTheWakeUpAtExpiry) {
    struct Case {
        float duration;
        uint8_t timer;
        float wake; // seconds after the push, -1 none
    } cases[] = {
        {0, 0, 4.01f}, {0, 1, 6.01f}, {2.5f, 0, 2.51f}, {2.5f, 1, 2.51f}, {-1, 0, -1}, {-1, 1, -1}, {NAN, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " timer " << (int)c.timer);
        Ui ui;
        kiv_toast_options o{};
        o.duration = c.duration;
        o.show_timer = c.timer;
        ui.frame([&] { kiv_toast_push(ui.ctx(), "Copied", &o); });
        // The frame that pushed the toast does not count towards its time: the whole duration is
        // still ahead when that frame ends.
        EXPECT_NEAR(kiv_ctx_wake_delay(ui.ctx()), c.wake, 1e-4f);
    }
}

TEST(Toast, AnIdleHostWokenAtTheWakeUpSeesTheToastClose) {
    Ui ui;
    ui.frame([&] { kiv_toast_push(ui.ctx(), "Copied", nullptr); });
    ui.frames(30, [] {}); // half a second of entering
    const float wake = kiv_ctx_wake_delay(ui.ctx());
    EXPECT_NEAR(wake, 4.01f - 0.5f, 1e-3f);
    // Half a second has passed and wake is about 3.51 s. This frame brings the elapsed time to
    // about 3.99 s, just short of the 4 s limit; the next adds 0.02 s and reaches 4.01 s, which
    // closes the toast.
    ui.frame(wake - 0.02f);
    EXPECT_FALSE(toast_of(ui.ctx(), 0)->closing);
    ui.frame(0.02f);
    EXPECT_TRUE(toast_of(ui.ctx(), 0)->closing);
    ui.frames(40, [] {});
    EXPECT_EQ(toast_of(ui.ctx(), 0), nullptr) << "removed once it has faded out";
    EXPECT_EQ(card_of(ui.ctx(), 0), nullptr);
}

TEST(Toast, HoveringTheStackPausesEveryCountdownAndLeavingResumesIt) {
    Ui ui;
    // The first toast takes the default of 4 s and the second 3 s, so after the pause they must
    // close at different times.
    kiv_toast_options shorter{};
    shorter.duration = 3;
    ui.frame([&] {
        kiv_toast_push(ui.ctx(), "First", nullptr);
        kiv_toast_push(ui.ctx(), "Second", &shorter);
    });
    ui.frames(60, [] {});
    // Number 1 was pushed last and is the front card, so a point near its bottom edge lies on the
    // stack while it is collapsed.
    const kiv_rect front = kiv_state_rect(ui.ctx(), card_id(1));
    ui.move(front.x + 30, front.y + front.h - 10);
    // Ten seconds exceed both durations, so a countdown that ran on under the pointer would have
    // closed both toasts.
    ui.frames(600, [] {}); // ten seconds over the stack
    ASSERT_FALSE(toast_of(ui.ctx(), 0)->closing);
    ASSERT_FALSE(toast_of(ui.ctx(), 1)->closing);
    const float first = toast_of(ui.ctx(), 0)->elapsed, second = toast_of(ui.ctx(), 1)->elapsed;
    // Sixty frames at a sixtieth of a second make the one second counted before the hover. The
    // tolerance is three frames wide, since the exact frame in which the pause begins does not
    // matter here.
    EXPECT_NEAR(first, 1.0f, 0.05f);
    EXPECT_NEAR(second, 1.0f, 0.05f);
    EXPECT_LT(kiv_ctx_wake_delay(ui.ctx()), 0.0f) << "nothing to wake for while paused";

    ui.move(10, 10);
    // Two frames run but only one is counted, as the first one after the move still belongs to the
    // pause.
    ui.frames(2, [] {});
    EXPECT_NEAR(toast_of(ui.ctx(), 1)->elapsed, second + 1.0f / 60.0f, 1e-3f) << "the paused frames did not count";
    // The wake-up follows the toast that expires soonest, here the second one with its 3 s.
    EXPECT_NEAR(kiv_ctx_wake_delay(ui.ctx()), 3.0f - toast_of(ui.ctx(), 1)->elapsed + 0.01f, 1e-3f);
    // 125 frames add about 2.08 s to the 1.02 s already counted. At 3.1 s the second toast is past
    // its 3 s and the first is still short of its 4 s.
    ui.frames(125, [] {});
    EXPECT_TRUE(toast_of(ui.ctx(), 1)->closing);
    EXPECT_FALSE(toast_of(ui.ctx(), 0)->closing);
}

// Four toasts of the same height h: the collapsed stack is h + 20 high, the front card
// at its bottom and two peeks 10 and 20 px above it at 95 % and 90 %, the oldest
// hidden; fanned out, the column is 4 h + 24 high with gaps of 8.
TEST(Toast, CollapsedAndFannedOutPlaces) {
    Ui ui;
    kiv_toast_options o = lasting();
    ui.frame([&] {
        for (int i = 0; i < 4; i++) kiv_toast_push(ui.ctx(), "Saved", &o);
    });
    // The places are driven by springs, so the test waits for them to come to rest before
    // comparing them closely.
    ui.frames(90, [] {});
    // The card height is measured rather than written down, because it follows from the text. The
    // four equal titles give four equal heights, which the sums below rely on.
    const float h = kiv_state_rect(ui.ctx(), card_id(3)).h;
    ASSERT_GT(h, 40);
    const kiv_item* layer = kivtest::item_with_id(ui.ctx(), kiv_id_toast_stack);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->layer_z, 2147483392);
    EXPECT_TRUE(layer->flags & KIV_ITEM_HIT_SURFACE);
    EXPECT_FLOAT_EQ(layer->w, kCardW);

    struct Place {
        int32_t sequence;
        float top;  // from the layer's top
        float scale;
        float opacity;
    };
    const float collapsed_h = h + 20;
    EXPECT_FLOAT_EQ(layer->h, collapsed_h);
    EXPECT_FLOAT_EQ(layer->x, kLeft);
    // The bottom edge stays 16 px above the display's bottom, so a taller stack grows upwards.
    EXPECT_FLOAT_EQ(layer->y, kH - 16 - collapsed_h);
    // A card i places behind the front has its top at 20 − 10i and a scale of 1 − 0.05i. For
    // number 0, i is 3, which gives −10 and 0.85; it is laid out there with opacity 0 and not left
    // out, so its item can still be found.
    const Place collapsed[] = {{3, 20, 1, 1}, {2, 10, 0.95f, 1}, {1, 0, 0.9f, 1}, {0, -10, 0.85f, 0}};
    for (const Place& p : collapsed) {
        const kiv_item* c = card_of(ui.ctx(), p.sequence);
        ASSERT_NE(c, nullptr);
        EXPECT_NEAR(c->y - layer->y, p.top, 0.01f) << p.sequence;
        EXPECT_FLOAT_EQ(c->x, kLeft);
        EXPECT_FLOAT_EQ(c->w, kCardW);
        EXPECT_NEAR(c->scale, p.scale, 1e-5f) << p.sequence;
        EXPECT_NEAR(c->opacity, p.opacity, 1e-5f) << p.sequence;
        const float content = kivtest::children(ui.ctx(), c).front()->opacity;
        // Covered content is held at 0.001 rather than 0, and the tolerance is tight enough to
        // tell the two apart.
        EXPECT_NEAR(content, p.sequence == 3 ? 1.0f : 0.001f, 1e-6f) << "only the front card shows its content";
    }

    // This point is 10 px above the front card's bottom edge, which stays in place when the stack
    // fans out, so the pointer is still over the stack afterwards.
    ui.move(kLeft + 40, kH - 16 - 10);
    ui.frames(90, [] {});
    const float fanned_h = 4 * h + 3 * 8;
    // The items are built anew in each frame, so the layer is looked up again after the frames
    // above.
    layer = kivtest::item_with_id(ui.ctx(), kiv_id_toast_stack);
    EXPECT_FLOAT_EQ(layer->h, fanned_h);
    EXPECT_FLOAT_EQ(layer->y, kH - 16 - fanned_h);
    // Fanned out, each card lies h + 8 below the next older one, so number s has its top at s × (h
    // + 8): 3h + 24 for number 3 and 0 for the oldest.
    const Place fanned[] = {{3, 3 * h + 24, 1, 1}, {2, 2 * h + 16, 1, 1}, {1, h + 8, 1, 1}, {0, 0, 1, 1}};
    for (const Place& p : fanned) {
        const kiv_item* c = card_of(ui.ctx(), p.sequence);
        EXPECT_NEAR(c->y - layer->y, p.top, 0.01f) << p.sequence;
        EXPECT_NEAR(c->scale, p.scale, 1e-5f) << p.sequence;
        EXPECT_NEAR(c->opacity, p.opacity, 1e-5f) << p.sequence;
        EXPECT_FLOAT_EQ(kivtest::children(ui.ctx(), c).front()->opacity, 1.0f);
    }
}

TEST(Toast, AWindowNarrowerThanTheMarginsKeepsOnePixelOfCard) {
    Ui ui;
    // The margins take 32 px from a 20 px display, which leaves −12, and the card's width is held
    // at 1 instead.
    kiv_ctx_set_display(ui.ctx(), 20, 200, 1.0f);
    kiv_toast_options o = lasting();
    ui.frame([&] { kiv_toast_push(ui.ctx(), "Narrow", &o); });
    ui.frames(30, [] {});
    const kiv_item* layer = kivtest::item_with_id(ui.ctx(), kiv_id_toast_stack);
    ASSERT_NE(layer, nullptr);
    EXPECT_FLOAT_EQ(layer->w, 1.0f);
    const kiv_rect r = kiv_state_rect(ui.ctx(), card_id(0));
    // The card is one pixel wide, so the press has to land on its left edge; the 30 px inset used
    // in other tests would miss it.
    ui.move(r.x, r.y + 5);
    ui.frame();
    ui.press();
    ui.frame();
    // The drag goes far beyond the card's own width, where a formula that divides by the width
    // could break down. With w = 1 and raw = −50 the rubber band gives 0.35 × −27.5 / 28.5, about
    // −0.34.
    ui.move(r.x - 50, r.y + 5);
    ui.frame();
    ui.release();
    ui.frames(30, [] {});
    EXPECT_TRUE(isfinite(toast_of(ui.ctx(), 0)->swipe_x.position));
}

// A card dragged with the pointer: `steps` moves of `dx` each, one frame apiece.
struct Swipe {
    float dx;
    int steps;
    bool dismissed;
    const char* what;
};

TEST(Toast, SwipingDismissesPastAThirdOrOnAFlickAndSpringsBackOtherwise) {
    // The threshold is 0.35 × 360 = 126 px. The slow drags move 2 px a frame, or 120 px/s, and are
    // decided by distance alone. The flick covers only 40 px, far below the threshold, but at 2400
    // px/s, so its speed dismisses the card.
    const Swipe cases[] = {
        {2, 66, true, "a slow drag past 0.35 w (132 px > 126)"},
        {2, 60, false, "a slow drag short of it (120 px)"},
        {40, 1, true, "a flick of 40 px in a sixtieth of a second"},
    };
    for (const Swipe& s : cases) {
        SCOPED_TRACE(s.what);
        Ui ui;
        kiv_toast_options o = lasting();
        ui.frame([&] { kiv_toast_push(ui.ctx(), "Archived", &o); });
        ui.frames(60, [] {});
        const kiv_rect r = kiv_state_rect(ui.ctx(), card_id(0));
        float x = r.x + 30, y = r.y + r.h - 10;
        ui.move(x, y);
        ui.frame();
        ui.press();
        ui.frame();
        for (int i = 0; i < s.steps; i++) {
            x += s.dx;
            ui.move(x, y);
            // Each move gets its own frame. Without it the moves would merge into one large jump,
            // and a slow drag would look like a flick.
            ui.frame();
        }
        ui.release();
        ui.frame();
        // The frame after the release decides the outcome, so closing is read before the card has
        // had time to fly out.
        EXPECT_EQ(toast_of(ui.ctx(), 0)->closing, s.dismissed ? 1 : 0);
        ui.frames(90, [] {});
        if (s.dismissed) {
            EXPECT_EQ(toast_of(ui.ctx(), 0), nullptr) << "flown out and removed";
        } else {
            ASSERT_NE(toast_of(ui.ctx(), 0), nullptr);
            EXPECT_NEAR(toast_of(ui.ctx(), 0)->swipe_x.position, 0.0f, 0.5f) << "sprung back";
        }
    }
}

TEST(Toast, DraggingLeftMovesTheCardOnlyByTheRubberBand) {
    Ui ui;
    kiv_toast_options o = lasting();
    ui.frame([&] { kiv_toast_push(ui.ctx(), "Archived", &o); });
    ui.frames(60, [] {});
    const kiv_rect r = kiv_state_rect(ui.ctx(), card_id(0));
    const float y = r.y + r.h - 10;
    // The press starts 200 px into the card, so a drag of 100 px to the left stays on it.
    ui.move(r.x + 200, y);
    ui.frame();
    ui.press();
    ui.frame();
    ui.move(r.x + 100, y);
    ui.frame();
    // 0.35 × (w × raw × 0.55) / (w − raw × 0.55) with raw = −100, w = 360.
    const float band = 0.35f * (360.0f * -100.0f * 0.55f) / (360.0f + 100.0f * 0.55f);
    // The numbers are −19800 / 415 = −47.71, times 0.35 = −16.70. A pull of 100 px therefore moves
    // the card by less than 17.
    EXPECT_NEAR(card_of(ui.ctx(), 0)->pos_x, band, 1e-3f);
    // This pins the expected value to a plain number, so a slip in the expression above cannot go
    // unnoticed.
    EXPECT_NEAR(band, -16.699f, 1e-3f);
    // The cursor is checked before the release, while the drag still holds the card.
    EXPECT_EQ(kiv_ctx_cursor(ui.ctx()), KIV_CURSOR_SIZE_ALL);
    ui.release();
    ui.frames(90, [] {});
    // A pull to the left closes nothing, however long the stack is then left to settle.
    EXPECT_FALSE(toast_of(ui.ctx(), 0)->closing);
    EXPECT_NEAR(toast_of(ui.ctx(), 0)->swipe_x.position, 0.0f, 0.5f);
}

TEST(Toast, TheActionClickIsReadOnceAndClosesTheToast) {
    Ui ui;
    kiv_toast_options o = lasting();
    o.action = "Undo";
    ui.frame([&] { kiv_toast_push(ui.ctx(), "Deleted", &o); });
    ui.frames(60, [] {});
    EXPECT_FALSE(kiv_toast_action_clicked(ui.ctx(), 0));
    // The button is looked up by its label "Undo" within the card's scope. card_button runs its
    // own frame first, before any of the frames of the click.
    ui.click_through(card_button(ui, 0, "Undo"), [] {});
    // The click is read only after click_through has finished its frames, so it must be kept until
    // it is asked for. The first read clears it, although the toast is already closing.
    EXPECT_TRUE(kiv_toast_action_clicked(ui.ctx(), 0));
    EXPECT_FALSE(kiv_toast_action_clicked(ui.ctx(), 0)) << "read once";
    EXPECT_FALSE(kiv_toast_action_clicked(ui.ctx(), 7)) << "an unknown number";
    EXPECT_TRUE(toast_of(ui.ctx(), 0)->closing);
    ui.frames(60, [] {});
    EXPECT_EQ(toast_of(ui.ctx(), 0), nullptr);
}

TEST(Toast, TheCloseButtonAndDismissCloseOnlyTheirToast) {
    Ui ui;
    kiv_toast_options o = lasting();
    ui.frame([&] {
        kiv_toast_push(ui.ctx(), "One", &o);
        kiv_toast_push(ui.ctx(), "Two", &o);
    });
    ui.frames(60, [] {});
    // A number that belongs to no toast is ignored. Both calls are made between frames, and
    // closing is set at once, without waiting for the next one.
    kiv_toast_dismiss(ui.ctx(), 42);
    kiv_toast_dismiss(ui.ctx(), 0);
    EXPECT_TRUE(toast_of(ui.ctx(), 0)->closing);
    EXPECT_FALSE(toast_of(ui.ctx(), 1)->closing);
    ui.frames(60, [] {});
    EXPECT_EQ(toast_of(ui.ctx(), 0), nullptr);

    // The close button is the card's last child.
    const kiv_item* card = card_of(ui.ctx(), 1);
    ASSERT_NE(card, nullptr);
    // The button has no visible label to hash, so it is found by its position. A child added after
    // it would break this lookup.
    const kiv_item* button = kivtest::children(ui.ctx(), card).back();
    EXPECT_FLOAT_EQ(button->w, 24.0f);
    EXPECT_FLOAT_EQ(button->h, 24.0f);
    EXPECT_NEAR(button->opacity, 0.35f, 1e-6f) << "collapsed";
    // The id is copied into the argument before any frame runs, so it does not matter that button
    // points at an item of the earlier frame.
    ui.click_through((uint32_t)button->id, [] {});
    EXPECT_TRUE(toast_of(ui.ctx(), 1)->closing);
    // Closing by the button must not count as a click on the action.
    EXPECT_FALSE(kiv_toast_action_clicked(ui.ctx(), 1));
}

TEST(Toast, TextsAreCutAtWholeCharacters) {
    // "é" is two bytes: placed across the limit it goes whole.
    const std::string title = std::string(126, 'a') + "\xC3\xA9" + "tail";
    const std::string description = std::string(254, 'b') + "\xC3\xA9";
    const std::string action = std::string(46, 'c') + "\xE2\x82\xAC"; // a three-byte euro sign
    const std::string exact = std::string(127, 'd');
    Ui ui;
    kiv_toast_options o = lasting();
    o.description = description.c_str();
    o.action = action.c_str();
    ui.frame([&] {
        kiv_toast_push(ui.ctx(), title.c_str(), &o);
        // The second toast has no options, which must leave its description empty and not holding
        // text from the first.
        kiv_toast_push(ui.ctx(), exact.c_str(), nullptr);
    });
    EXPECT_EQ(std::string(toast_of(ui.ctx(), 0)->title), std::string(126, 'a'));
    EXPECT_EQ(std::string(toast_of(ui.ctx(), 0)->description), std::string(254, 'b'));
    EXPECT_EQ(std::string(toast_of(ui.ctx(), 0)->action), std::string(46, 'c'));
    EXPECT_EQ(std::string(toast_of(ui.ctx(), 1)->title), exact) << "127 bytes fit whole";
    EXPECT_STREQ(toast_of(ui.ctx(), 1)->description, "");
}

TEST(Toast, TheOverlayStepsRunOnceAFrame) {
    Ui ui;
    kiv_toast_options o = lasting();
    ui.frame([&] { kiv_toast_push(ui.ctx(), "Once", &o); });
    // This is the reference value: one frame in which the steps ran only at the frame's end.
    const float enter_at_frame_end = toast_of(ui.ctx(), 0)->enter.position;

    Ui host;
    host.frame([&] {
        kiv_toast_push(host.ctx(), "Once", &o);
        // Two calls by hand come on top of the run at the frame's end. If the calls were not
        // limited to one a frame, there would be several stack layers and the enter spring would
        // be ahead of the reference value.
        kiv_overlays_render(host.ctx());
        kiv_overlays_render(host.ctx());
    });
    int layers = 0;
    for (const kiv_item* it : kivtest::items(host.ctx())) layers += (uint32_t)it->id == kiv_id_toast_stack;
    EXPECT_EQ(layers, 1);
    EXPECT_FLOAT_EQ(toast_of(host.ctx(), 0)->enter.position, enter_at_frame_end) << "the springs stepped once";

    // Outside a frame nothing is built.
    const int32_t items_before = kiv_kit_item_count(host.ctx());
    kiv_overlays_render(host.ctx());
    EXPECT_EQ(kiv_kit_item_count(host.ctx()), items_before);
}

TEST(Toast, TheStacksResetEmptiesWhatAFrameLeftOpen) {
    Ui ui;
    ui.frame([&] {
        kiv_button_group_begin(ui.ctx());
        kiv_button_group_begin(ui.ctx());
        EXPECT_EQ(kiv_kit_button_group_depth(ui.ctx()), 2);
        kiv_widget_stacks_reset(ui.ctx());
        EXPECT_EQ(kiv_kit_button_group_depth(ui.ctx()), 0);
        // This group is left open on purpose, so that the next frame can show that it starts at
        // depth 0 again.
        kiv_button_group_begin(ui.ctx());
    });
    ui.frame([&] { EXPECT_EQ(kiv_kit_button_group_depth(ui.ctx()), 0) << "left open by the last frame"; });
}

// A stack of three toasts (info, success with an action, danger with the timer),
// collapsed and then fanned out under the pointer, drawn through the software
// rasteriser in light and dark. The pictures are kept for a person to look at.
class ToastPicture : public testing::TestWithParam<int> {};

TEST_P(ToastPicture, CollapsedAndFannedOut) {
    const int dark = GetParam();
    const kiv_ctx_options co = kivtest::picture_options(dark);
    Ui ui(&co);
    kiv_ctx* ctx = ui.ctx();
    constexpr int32_t kPicW = 480, kPicH = 360;
    kiv_ctx_set_display(ctx, kPicW, kPicH, 1.0f);
    // The page fills the display with the background colour and is run in every frame. The toasts
    // are pushed only in the first, since pushing them again would add new cards.
    auto page = [&] {
        kiv_box_options o{};
        o.width = o.height = {KIV_SIZE_GROW, 1};
        o.bg = KIV_COLOR_TOKEN(KIV_PAL_BACKGROUND);
        kiv_column_begin(ctx, &o);
        kiv_item_parent_pop(ctx);
    };
    ui.frame([&] {
        page();
        kiv_toast_options info = lasting();
        info.tone = KIV_TONE_INFO;
        info.description = "Version 2.4 is ready to install.";
        kiv_toast_push(ctx, "Update available", &info);
        kiv_toast_options done = lasting();
        done.tone = KIV_TONE_SUCCESS;
        done.description = "3 files were added to Reports.";
        done.action = "Open";
        kiv_toast_push(ctx, "Upload complete", &done);
        // This toast does expire: its zero duration with the timer shown means 6 s. The collapsed
        // stage takes only one second and hovering pauses the countdown in the other, so it is
        // still there for both pictures.
        kiv_toast_options failed{};
        failed.tone = KIV_TONE_DANGER;
        failed.description = "The server could not be reached.";
        failed.show_timer = 1;
        kiv_toast_push(ctx, "Sync failed", &failed);
    });
    kivtest::SoftRenderer renderer(kivtest::soft_renderer_for(ui.h.textures));
    ASSERT_TRUE(renderer);
    const std::string mode = dark ? "dark" : "light";
    // Both stages use the same context, so their order matters: the stack is pictured at rest
    // before the pointer moves onto it, and nothing moves the pointer away again.
    for (const char* stage : {"collapsed", "fanned"}) {
        if (std::string(stage) == "fanned") ui.move(kPicW - 40, kPicH - 30);
        const kiv_draw_data* dd = nullptr;
        // Only the last of the sixty frames is drawn, once the springs have had a second to
        // settle.
        for (int i = 0; i < 60; i++) dd = ui.frame(page);
        const kivtest::Image image = kivtest::rasterize(renderer.get(), dd);
        const std::string name = std::string("toasts_") + stage + "_" + mode + ".png";
        EXPECT_TRUE(kivtest::write_png(image, name));
        // The front card's raised surface, inside its left padding.
        const kiv_rect front = kiv_state_rect(ctx, card_id(2));
        // Number 2 was pushed last and is the front card in both stages. The sample lies 6 px from
        // its left edge at half height, clear of text and icon, and may differ from the palette
        // colour by 3.
        EXPECT_TRUE(kivtest::near(kivtest::straight(image.pixel((int)front.x + 6, (int)(front.y + front.h * 0.5f))),
                                  kivtest::slot(ctx, KIV_PAL_SURFACE_RAISED), 3))
            << stage;
        kivtest::keep_png_on_failure(image, name);
    }
}

// The picture test runs once in light (0) and once in dark (1), and the parameter gives each run
// its readable name.
INSTANTIATE_TEST_SUITE_P(Toast, ToastPicture, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

} // namespace
