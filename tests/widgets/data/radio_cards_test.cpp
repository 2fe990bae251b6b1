// Radio cards: the grid's columns, the card ids, clicks, a selection outside the cards,
// the arrow keys both ways and right to left, the fades and the edge-only result.
#include "support/id_oracle.h"
#include "support/ui.h"
#include "widgets/data/internal.h"
#include "widgets/data/kiv_data.h"

#include <vector>

using kivtest::Ui;

namespace {

// A card's id, from the published definition rather than the core's hash.
uint32_t radio_card_id(uint32_t widget, int32_t i) { return kivtest::index_id_oracle(widget, i); }

// Five cards that differ in which of their last three strings are null. Hosts show the first
// `count` of them, so a count above 5 would read past the array.
const kiv_radio_card kRadioPlans[] = {
    {"Hobby", "For side projects", "\xEE\x80\x8D", nullptr},
    {"Pro", "For teams that ship", nullptr, "Popular"},
    {"Enterprise", nullptr, nullptr, nullptr},
    {"Custom", "Talk to us", nullptr, nullptr},
    {"Free", nullptr, nullptr, nullptr},
};

// One context with the arguments that must outlive a frame. The same body runs in plain frames and
// in those that click() drives, so the selection and the number of reported changes carry over
// from one input to the next.
struct RadioHost {
    Ui ui;
    int32_t selected = 0;
    int32_t count = 3;
    kiv_radio_cards_options options{};
    bool rtl = false;
    // Sums the true results over frames; a test sets it back to 0 before the input it measures.
    int changes = 0;
    // Zero until the first body() runs, so click() and the card lookups need a frame before them.
    uint32_t id = 0;
    RadioHost() { kiv_ctx_set_display(ui.ctx(), 1000.0f, 700.0f, 1.0f); }
    void body() {
        id = kiv_id_hash(ui.ctx(), "plan");
        if (rtl) {
            kiv_box_options b{};
            b.direction = KIV_DIRECTION_RTL;
            kiv_box_begin(ui.ctx(), &b);
        }
        // The widget writes the new index through &selected, and the next frame passes it back in.
        changes += kiv_radio_cards(ui.ctx(), "plan", kRadioPlans, count, &selected, &options) ? 1 : 0;
        if (rtl) kiv_container_end(ui.ctx());
    }
    void frame() {
        ui.frame([&] { body(); });
    }
    // Aims at where the card was laid out earlier. The frames of the click run body() too, so
    // `selected` and `changes` already hold the outcome on return.
    void click(int32_t i) {
        const kiv_vec2 c = kivtest::centre_of(ui.ctx(), radio_card_id(id, i));
        ui.click_point(c.x, c.y, [&] { body(); });
    }
    // The key is only queued by ui.key(); the frame after it lets the widget act on it.
    void key(int32_t k) {
        ui.key(k);
        frame();
    }
};

TEST(RadioCards, ColumnsFollowTheCount) {
    // A columns option of 0 leaves the choice to the widget: 3 cards give 3 columns, 4 or 5 give
    // 2, one gives 1. An explicit 3 holds even for 5 cards.
    const struct {
        int32_t count, columns_option, columns;
    } cases[] = {{3, 0, 3}, {5, 0, 2}, {4, 0, 2}, {1, 0, 1}, {5, 3, 3}};
    for (const auto& c : cases) {
        RadioHost t;
        t.count = c.count;
        t.options.columns = c.columns_option;
        t.frame();
        t.frame();
        const kiv_item* grid = kivtest::item_with_id(t.ui.ctx(), t.id);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->dir, KIV_GRID);
        EXPECT_EQ(grid->columns, c.columns) << c.count << " cards";
        EXPECT_FLOAT_EQ(grid->gap, 12.0f);
        EXPECT_FLOAT_EQ(grid->min_column_width, 220.0f);
        EXPECT_EQ(grid->child_count, c.count);
        // The cards of the first row share their top.
        const kiv_rect first = kiv_state_rect(t.ui.ctx(), radio_card_id(t.id, 0));
        // Card columns - 1 ends the first row and card `columns` starts the second: with 5 cards
        // in 2 columns, card 1 is level with card 0 and card 2 is lower.
        const kiv_rect last_of_row = kiv_state_rect(t.ui.ctx(), radio_card_id(t.id, c.columns - 1));
        EXPECT_FLOAT_EQ(first.y, last_of_row.y);
        // With 3 cards in 3 columns there is no second row, hence no card 3 to look up.
        if (c.count > c.columns) {
            EXPECT_GT(kiv_state_rect(t.ui.ctx(), radio_card_id(t.id, c.columns)).y, first.y);
        }
    }
}

TEST(RadioCards, AClickSelectsAndReportsOnce) {
    RadioHost t;
    t.selected = 7; // outside the cards: none selected
    t.frame();
    t.frame();
    for (int32_t i = 0; i < 3; i++) {
        auto* st = (kiv_radio_card_state*)kivtest::state_block(t.ui.ctx(), radio_card_id(t.id, i), 12);
        ASSERT_NE(st, nullptr);
        EXPECT_EQ(st->selection, 0.0f);
    }
    t.changes = 0;
    t.click(1);
    EXPECT_EQ(t.selected, 1);
    EXPECT_EQ(t.changes, 1);
    // An idle frame after the click: a result that repeated while the card stays selected would
    // make this 2.
    t.frame();
    EXPECT_EQ(t.changes, 1);
    // The selection fade grows toward 1 over frames, not at once.
    auto* st = (kiv_radio_card_state*)kivtest::state_block(t.ui.ctx(), radio_card_id(t.id, 1), 12);
    EXPECT_GT(st->selection, 0.0f);
    // Forty frames are enough for the fade to land on exactly 1, so no tolerance is needed. The
    // state pointer is read again without a new lookup.
    for (int f = 0; f < 40; f++) t.frame();
    EXPECT_EQ(st->selection, 1.0f);
}

TEST(RadioCards, ArrowsMoveSelectionAndFocus) {
    for (bool rtl : {false, true}) {
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        RadioHost t;
        t.rtl = rtl;
        // Five cards stand in two columns, yet Down moves by one index, not by a row: three
        // presses go from 1 to 4.
        t.count = 5;
        t.frame();
        t.frame();
        // The arrows act on the focused card. Focus then moves along with the selection, so later
        // keys need no new call here.
        kiv_kit_focus_take_visible(t.ui.ctx(), radio_card_id(t.id, 0));
        t.frame();
        // Only Left and Right swap under right to left; Up and Down keep their meaning.
        const int32_t forward = rtl ? KIV_KEY_LEFT : KIV_KEY_RIGHT, back = rtl ? KIV_KEY_RIGHT : KIV_KEY_LEFT;
        t.changes = 0;
        t.key(back); // nothing before the first card
        EXPECT_EQ(t.selected, 0);
        t.key(KIV_KEY_UP);
        EXPECT_EQ(t.selected, 0);
        t.key(forward);
        EXPECT_EQ(t.selected, 1);
        EXPECT_TRUE(kiv_kit_has_focus(t.ui.ctx(), radio_card_id(t.id, 1)));
        t.key(KIV_KEY_DOWN);
        t.key(KIV_KEY_DOWN);
        t.key(KIV_KEY_DOWN);
        EXPECT_EQ(t.selected, 4);
        t.key(KIV_KEY_DOWN); // nothing after the last
        EXPECT_EQ(t.selected, 4);
        t.key(back);
        EXPECT_EQ(t.selected, 3);
        EXPECT_TRUE(kiv_kit_has_focus(t.ui.ctx(), radio_card_id(t.id, 3)));
        // The moves 0 to 1, 1 to 2, 2 to 3, 3 to 4 and 4 to 3. The three presses against an end
        // report nothing.
        EXPECT_EQ(t.changes, 5);
    }
}

TEST(RadioCards, MarkAndFocusRingAreDrawn) {
    RadioHost t;
    t.selected = 1;
    t.frame();
    t.frame();
    int32_t marks = 0;
    // Marks are found by their draw callback; each card has one, selected or not.
    for (const kiv_item* it : kivtest::items(t.ui.ctx()))
        if (it->draw == kiv_radio_mark_draw) {
            marks++;
            EXPECT_FLOAT_EQ(it->w, 18.0f);
            EXPECT_FLOAT_EQ(it->h, 18.0f);
        }
    EXPECT_EQ(marks, 3);
    // Card 2 takes the focus while card 1 is selected, so the ring is shown to follow focus rather
    // than selection.
    kiv_kit_focus_take_visible(t.ui.ctx(), radio_card_id(t.id, 2));
    t.frame();
    const kiv_item* card = kivtest::item_with_id(t.ui.ctx(), radio_card_id(t.id, 2));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->draw, kiv_focus_ring_cb);
}

TEST(RadioCards, NullAndEmptyInputs) {
    Ui ui;
    int32_t selected = 0;
    ui.frame([&] {
        EXPECT_FALSE(kiv_radio_cards(ui.ctx(), "none", nullptr, 3, &selected, nullptr));
        EXPECT_FALSE(kiv_radio_cards(ui.ctx(), "empty", kRadioPlans, 0, &selected, nullptr));
        EXPECT_FALSE(kiv_radio_cards(ui.ctx(), "no value", kRadioPlans, 2, nullptr, nullptr));
    });
    // Null cards count as none even with a count of 3, but the grid item itself is still made.
    const kiv_item* grid = kivtest::item_with_id(ui.ctx(), kiv_id_hash(ui.ctx(), "none"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->child_count, 0);
}

} // namespace
