// The kanban board driven through the pointer and the keys: column headers against
// their limits, the "Add card" button, a click without movement, a card dragged within
// its column and dropped outside every column, the keyboard move, and calls outside a
// board.
#include "support/ui.h"
#include "widgets/shell/kiv_shell.h"

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// A host with columns of card ids; it applies every move the board reports.
struct Board {
    Ui ui;
    // Members are initialised in the order they are declared, so ui has to stay above ctx, which
    // is taken from it.
    kiv_ctx* ctx = ui.ctx();
    std::vector<std::vector<uint32_t>> columns = {{11, 12, 13}, {21}, {31, 32}};
    // One entry for each column. build() takes the address of options[c], so a test that gives
    // columns more than three entries must grow this too.
    std::vector<kiv_kanban_column_options> options = std::vector<kiv_kanban_column_options>(3);
    // Moves, clicks and added columns pile up over all the frames of a test and are not cleared,
    // so a check on them also catches an event reported twice.
    std::vector<kiv_kanban_move> moves;
    std::vector<uint32_t> clicked;
    std::vector<int32_t> added;
    int last = 0;

    Board() { kiv_ctx_set_display(ctx, 1200.0f, 800.0f, 1.0f); }
    // Submits the whole board for one frame. The move comes out of kiv_kanban_end, after the cards
    // have been submitted, so the changed order is first laid out by the next frame.
    void build() {
        kiv_kanban_begin(ctx, "board");
        for (size_t c = 0; c < columns.size(); c++) {
            const std::string title = "Column " + std::to_string(c);
            if (kiv_kanban_column_begin(ctx, title.c_str(), (int32_t)columns[c].size(), &options[c]))
                added.push_back((int32_t)c);
            for (uint32_t card : columns[c]) {
                // The card's end is called whether or not the begin reported a click; the result
                // is not a test for "open".
                if (kiv_kanban_card_begin(ctx, card)) clicked.push_back(card);
                kiv_label(ctx, "Task");
                kiv_kanban_card_end(ctx);
            }
            kiv_kanban_column_end(ctx);
        }
        kiv_kanban_move m{};
        last = kiv_kanban_end(ctx, &m);
        if (last) {
            moves.push_back(m);
            apply(m);
        }
    }
    // Removes the card before inserting it, so to_index counts places in the target column without
    // the moved card. With {11, 12, 13}, card 13 and to_index 1, the erase leaves {11, 12} and the
    // insert gives {11, 13, 12}.
    void apply(const kiv_kanban_move& m) {
        auto& from = columns[(size_t)m.from_column];
        for (size_t i = 0; i < from.size(); i++)
            if (from[i] == m.card) from.erase(from.begin() + (long)i);
        auto& to = columns[(size_t)m.to_column];
        // to_index may run from 0 to the size of the column after the erase; the size itself
        // appends, and 0 is the one valid place in an empty column.
        to.insert(to.begin() + m.to_index, m.card);
    }
    void frame() {
        ui.frame([&] { build(); });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    // The hash depends on the id scope open at the call, so this matches the board's id only when
    // called with no card open, as the tests do between frames.
    uint32_t board_id() { return kiv_id_hash(ctx, "board"); }
    // Mirrors how the board derives its ids, and the lookups find nothing if the two drift apart.
    // The different constants keep card 1 and column 1 apart, and the column plays no part in a
    // card's id, so a card keeps its id when it changes columns.
    uint32_t card_id(uint32_t card) { return kiv_id_hash_int(board_id() ^ 0xCA2Du, (int32_t)card); }
    uint32_t column_id(int32_t c) { return kiv_id_hash_int(board_id() ^ 0xC01u, c); }
    kiv_rect card_rect(uint32_t card) { return kiv_state_rect(ctx, card_id(card)); }
    // Moves the pointer to (x, y) in `steps` frames.
    void glide(kiv_vec2 from, kiv_vec2 to, int steps) {
        // Starts at 1 because the pointer is taken to be at `from` already. The last step has t =
        // 1, so the final frame sees the pointer at `to`; with 20 steps each one covers a
        // twentieth of the way.
        for (int i = 1; i <= steps; i++) {
            const float t = (float)i / (float)steps;
            ui.move(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
            frame();
        }
    }
    // Gives the pointer a frame at p before the button goes down. The button is still held on
    // return, and the caller releases it.
    void press_at(kiv_vec2 p) {
        ui.move(p.x, p.y);
        frame();
        ui.press();
        frame();
    }
    // Tab until the card holds the focus (shown, as after a key).
    bool focus(uint32_t card) {
        // Sends no key if the card has the focus already, and gives up after 12 tabs, so a card
        // that cannot be reached yields false instead of an endless loop.
        for (int i = 0; i < 12 && kiv_focus_id(ctx) != card_id(card); i++) {
            ui.key(KIV_KEY_TAB);
            frame();
        }
        return kiv_focus_id(ctx) == card_id(card);
    }
};

// Finds the first item with this text and hands out its colour. Without a match it returns "" and
// leaves *color as it was, so the colour means something only when the returned text matches.
std::string text_in(kiv_ctx* ctx, const std::string& text, kiv_color* color) {
    for (const kiv_item* it : kivtest::items(ctx))
        if (kivtest::text_of(it) == text) {
            *color = it->text_color;
            return text;
        }
    return "";
}

TEST(Kanban, ColumnHeadersCountAgainstTheirLimits) {
    struct Case {
        int32_t limit;
        float width;
        const char* shown;
        int32_t colour; // palette slot
        float column_width, indicator_width;
    };
    // Five cards against each limit: 5 of 3 is over and turns to the danger colour, 5 of 5 is not
    // over yet, and limit 0 shows the bare count. Width 0 gives the 280 pixel default, and the
    // indicator is 16 narrower than its column.
    const Case cases[] = {
        {3, 0.0f, "5 / 3", KIV_PAL_DANGER, 280.0f, 264.0f},
        {5, 0.0f, "5 / 5", KIV_PAL_TEXT_MUTED, 280.0f, 264.0f},
        {0, 200.0f, "5", KIV_PAL_TEXT_MUTED, 200.0f, 184.0f},
    };
    for (const Case& c : cases) {
        Board b;
        b.columns = {{1, 2, 3, 4, 5}};
        b.options[0].limit = c.limit;
        b.options[0].width = c.width;
        b.frames(3);
        kiv_color color = 0;
        EXPECT_EQ(text_in(b.ctx, c.shown, &color), c.shown);
        EXPECT_EQ(color, kivtest::slot(b.ctx, c.colour)) << c.shown;
        const kiv_item* column = kivtest::item_with_id(b.ctx, b.column_id(0));
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->w, c.column_width);
        // first_overlay is an item index, negative when there is none, so it is checked before the
        // lookup.
        ASSERT_GE(column->first_overlay, 0);
        EXPECT_EQ(kiv_item_at(b.ctx, column->first_overlay)->w, c.indicator_width);
        EXPECT_EQ(text_in(b.ctx, "Column 0", &color), "Column 0");
    }
}

TEST(Kanban, AddCardButtonReportsItsColumn) {
    Board b;
    b.frames(3);
    // The header's button, the last 26 x 26 item of the second column's header.
    const kiv_rect column = kiv_state_rect(b.ctx, b.column_id(1));
    const kiv_item* add = nullptr;
    for (const kiv_item* it : kivtest::items(b.ctx))
        if (it->w == 26.0f && it->h == 26.0f && it->x > column.x && it->x < column.x + column.w) add = it;
    ASSERT_NE(add, nullptr);
    b.ui.click_point(add->x + 13.0f, add->y + 13.0f, [&] { b.build(); });
    // The braces hold one element with the value 1, the index of the second column: one report
    // over all the frames of the click.
    EXPECT_EQ(b.added, std::vector<int32_t>{1});
    EXPECT_TRUE(b.moves.empty());
}

TEST(Kanban, AClickWithoutMovementIsAClickAndNoMove) {
    Board b;
    b.frames(3);
    const kiv_vec2 c = kivtest::centre_of(b.ctx, b.card_id(12));
    b.ui.click_point(c.x, c.y, [&] { b.build(); });
    // A press that travels less than 5 px is still a click.
    b.ui.move(c.x, c.y);
    b.frame();
    b.ui.press();
    b.frame();
    // 3 pixels on both axes is a travel of about 4.2, just under the limit of 5.
    b.ui.move(c.x + 3.0f, c.y + 3.0f);
    b.frame();
    b.ui.release();
    b.frame();
    EXPECT_EQ(b.clicked, (std::vector<uint32_t>{12, 12}));
    EXPECT_TRUE(b.moves.empty());
}

TEST(Kanban, ACardDraggedWithinItsColumnLandsBetweenTheOthers) {
    Board b;
    b.frames(3);
    // Rectangles from before the drag, kept as copies to compare with the places the cards take
    // during it.
    const kiv_rect first = b.card_rect(11), second = b.card_rect(12);
    const kiv_vec2 from = kivtest::centre_of(b.ctx, b.card_id(13));
    b.press_at(from);
    // Between the first card's middle and the second's.
    const kiv_vec2 to = {from.x, (first.y + first.h * 0.75f + second.y + second.h * 0.25f) * 0.5f};
    b.glide(from, to, 20);
    // The button stays down while the other cards finish sliding to their new places.
    b.frames(30);
    // The dragged card rides under the pointer; the second card made room, and the
    // indicator stands where the card will land, as tall as it.
    const kiv_item* moving = kivtest::item_with_id(b.ctx, b.card_id(13));
    // from.y minus the card's resting top is where the card was gripped. Items keep their resting
    // y during a drag and show the movement in offset_y, so the sum of the two is the top as
    // drawn.
    EXPECT_NEAR(moving->y + moving->offset_y, to.y - (from.y - b.card_rect(13).y), 0.5f);
    EXPECT_TRUE(moving->flags & KIV_ITEM_ON_TOP);
    // Room is made by the dragged card's height plus the gap of 8. The cards all hold the same
    // label, so the second card's own height serves for it.
    EXPECT_NEAR(kivtest::item_with_id(b.ctx, b.card_id(12))->offset_y, second.h + 8.0f, 0.5f);
    EXPECT_EQ(kivtest::item_with_id(b.ctx, b.card_id(11))->offset_y, 0.0f);
    const kiv_item* column = kivtest::item_with_id(b.ctx, b.column_id(0));
    const kiv_item* indicator = kiv_item_at(b.ctx, column->first_overlay);
    EXPECT_EQ(indicator->h, first.h);
    EXPECT_NEAR(indicator->y, second.y, 0.5f);
    b.ui.release();
    b.frame();
    ASSERT_EQ(b.moves.size(), 1u);
    EXPECT_EQ(b.moves[0].card, 13u);
    EXPECT_EQ(b.moves[0].from_column, 0);
    EXPECT_EQ(b.moves[0].to_column, 0);
    EXPECT_EQ(b.moves[0].to_index, 1);
    EXPECT_EQ(b.columns[0], (std::vector<uint32_t>{11, 13, 12}));
    // It settles into its new place from where it was let go; nothing else moves.
    b.frame();
    // One frame after the drop the card is still raised, which shows that it travels to its place
    // and does not jump there.
    EXPECT_GT(kivtest::item_with_id(b.ctx, b.card_id(13))->elevation, 2);
    b.frames(90);
    for (uint32_t card : {11u, 12u, 13u}) {
        const kiv_item* it = kivtest::item_with_id(b.ctx, b.card_id(card));
        EXPECT_EQ(it->offset_x, 0.0f) << card;
        EXPECT_EQ(it->offset_y, 0.0f) << card;
    }
    EXPECT_TRUE(b.clicked.empty());
}

TEST(Kanban, ACardDroppedOutsideEveryColumnFliesBack) {
    Board b;
    b.frames(3);
    const kiv_vec2 from = kivtest::centre_of(b.ctx, b.card_id(21));
    b.press_at(from);
    b.glide(from, {1150.0f, 700.0f}, 10);
    b.ui.release();
    b.frame();
    EXPECT_EQ(b.last, 0);
    EXPECT_TRUE(b.moves.empty());
    b.frame();
    const kiv_item* back = kivtest::item_with_id(b.ctx, b.card_id(21));
    // The card's layout place is its old one again, so a large offset_x means that it is still on
    // its way back from the right.
    EXPECT_GT(back->offset_x, 100.0f);
    b.frames(120);
    // Fetched again because the items are rebuilt in each frame.
    back = kivtest::item_with_id(b.ctx, b.card_id(21));
    EXPECT_EQ(back->offset_x, 0.0f);
    EXPECT_EQ(back->offset_y, 0.0f);
    EXPECT_EQ(b.columns[1], std::vector<uint32_t>{21});
}

TEST(Kanban, TheKeysPickUpMoveAndDropACard) {
    struct Case {
        std::vector<uint32_t> third; // the cards of column 2
        int32_t last_key;
        bool moved;
        int32_t to_index;
    };
    // Card 11 starts at index 0. Two presses of Right carry it to column 2 and Down moves it to
    // index 1, before card 32; in an empty column Down has nowhere to go and the index stays 0.
    // The index of the Escape case is not read.
    const Case cases[] = {
        {{31, 32}, KIV_KEY_ENTER, true, 1},
        {{}, KIV_KEY_ENTER, true, 0},
        {{31, 32}, KIV_KEY_SPACE, true, 1},
        {{31, 32}, KIV_KEY_ESCAPE, false, 0},
    };
    for (const Case& c : cases) {
        Board b;
        b.columns[2] = c.third;
        b.frames(3);
        ASSERT_TRUE(b.focus(11));
        for (int32_t key : {KIV_KEY_SPACE, KIV_KEY_RIGHT, KIV_KEY_RIGHT, KIV_KEY_DOWN}) {
            b.ui.key(key);
            b.frame();
        }
        // Moving with the arrows only previews the place; nothing is reported before the drop key.
        EXPECT_TRUE(b.moves.empty());
        b.ui.key(c.last_key);
        b.frames(3);
        ASSERT_EQ(b.moves.size(), c.moved ? 1u : 0u) << c.third.size() << " " << c.last_key;
        if (c.moved) {
            EXPECT_EQ(b.moves[0].card, 11u);
            EXPECT_EQ(b.moves[0].from_column, 0);
            EXPECT_EQ(b.moves[0].to_column, 2);
            EXPECT_EQ(b.moves[0].to_index, c.to_index);
        } else {
            EXPECT_EQ(b.columns[0], (std::vector<uint32_t>{11, 12, 13}));
        }
        EXPECT_TRUE(b.clicked.empty());
    }
}

TEST(Kanban, CallsOutsideABoardBuildNothingOfOne) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // Leaves a board open on purpose: the calls in the next frame must not find it.
    ui.frame([&] { kiv_kanban_begin(ctx, "left open"); });
    ui.frame([&] {
        const int32_t depth = kiv_kit_parent_depth(ctx);
        const int32_t items = kiv_kit_item_count(ctx);
        // Hashing the same name again later shows whether an id scope is open, since the scope
        // enters the hash.
        const uint32_t outside = kiv_id_hash(ctx, "x");
        EXPECT_EQ(kiv_kanban_column_begin(ctx, "Todo", 3, nullptr), 0);
        EXPECT_EQ(kiv_kit_item_count(ctx), items);
        kiv_kanban_column_end(ctx);
        EXPECT_EQ(kiv_kit_parent_depth(ctx), depth);
        // A card outside a board: an anonymous item and the card's id scope.
        EXPECT_EQ(kiv_kanban_card_begin(ctx, 7), 0);
        EXPECT_EQ(kiv_kit_parent_depth(ctx), depth + 1);
        EXPECT_NE(kiv_id_hash(ctx, "x"), outside);
        EXPECT_EQ(kiv_item_at(ctx, kiv_item_parent_top(ctx))->id, 0);
        kiv_kanban_card_end(ctx);
        EXPECT_EQ(kiv_id_hash(ctx, "x"), outside);
        // Made-up values, so that a write to the struct by an end without a board would show.
        kiv_kanban_move m = {99, 9, 9, 9};
        EXPECT_EQ(kiv_kanban_end(ctx, &m), 0);
        EXPECT_EQ(m.card, 99u);
        EXPECT_EQ(kiv_kit_parent_depth(ctx), depth);
    });
}

TEST(Kanban, AColumnLeftOpenIsClosedByTheNextOneAndTheEnd) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // Different starting values, so the comparison fails if the callback never runs.
    int32_t depth = -1, after = -2;
    ui.frames(2, [&] {
        depth = kiv_kit_parent_depth(ctx);
        kiv_kanban_begin(ctx, "board");
        kiv_kanban_column_begin(ctx, "One", 0, nullptr);
        kiv_kanban_column_begin(ctx, "Two", 0, nullptr);
        kiv_kanban_end(ctx, nullptr);
        after = kiv_kit_parent_depth(ctx);
    });
    EXPECT_EQ(after, depth);
    const kiv_item* row = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "board"));
    ASSERT_NE(row, nullptr);
    // Had the second column been opened inside the first, the row would have a single child.
    EXPECT_EQ(row->child_count, 2);
}

} // namespace
