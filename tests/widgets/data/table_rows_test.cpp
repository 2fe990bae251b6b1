// Table rows, group rows, cells and the table's end: dividers, stripes restarting
// after group rows, selection over stripes, row heights, padded and extra cells,
// numeric cells, group keys under visible focus, nesting, revealing a row, and every
// call without a table.
#include "support/ui.h"
#include "widgets/data/internal.h"

using kivtest::Ui;

namespace {

// The two fixed widths give later checks exact numbers, 160 and 90. The KIV_SIZE_FIT column covers
// a third case: its cell in a row is expected to come out as KIV_SIZE_GROW. KIV_TEXT_RIGHT next to
// KIV_TEXT_END matters too, since only the former gets tabular digits.
const kiv_table_column kRowsColumns[] = {
    {"Name", {KIV_SIZE_FIXED, 160}, KIV_TEXT_START, 0, 0},
    {"Size", {KIV_SIZE_FIXED, 90}, KIV_TEXT_RIGHT, 0, 0},
    {"Kind", {KIV_SIZE_FIT, 0}, KIV_TEXT_END, 0, 0},
};

// Rebuilds a row's id as the table does: the table's id xored with the row salt, then hashed with
// the row number. Numbers run on across groups, so after rows 0..2 and a group row the next row is
// 3.
uint32_t row_id(uint32_t table, int32_t n) { return kiv_id_hash_int(table ^ kiv_salt_table_rows, n); }
// Group rows have their own salt and their own count from 0, so group 0 and row 0 of one table get
// separate ids and a group row uses up no row number.
uint32_t group_id(uint32_t table, int32_t g) { return kiv_id_hash_int(table ^ kiv_salt_table_groups, g); }

// The children of the rows' parent after the header row and its divider.
std::vector<const kiv_item*> lines(kiv_ctx* ctx, uint32_t first_row) {
    // The row must be an item of the frame just built, because its parent index is read directly.
    // The result is only meaningful where header, header divider and rows share one parent, as in
    // the tables without a height.
    const kiv_item* row = kivtest::item_with_id(ctx, first_row);
    auto kids = kivtest::children(ctx, kiv_item_at(ctx, row->parent));
    // Drops the header row and its divider, so index 0 of the result is the first line after the
    // header.
    kids.erase(kids.begin(), kids.begin() + 2);
    return kids;
}

// Rows carry a hashed id, while a divider has id 0; the fixed height of 1 and the border colour
// keep other items without an id from passing as one.
bool is_divider(kiv_ctx* ctx, const kiv_item* it) {
    return it->id == 0 && it->height.mode == KIV_SIZE_FIXED && it->height.value == 1.0f &&
           it->bg_color == kivtest::slot(ctx, KIV_PAL_BORDER_SUBTLE);
}

// Checks the order of lines first, then each row's fill by id. The group row in the middle is what
// shows that the stripe count starts again while the row numbers go on.
TEST(TableRows, DividersStripesRestartAndSelectionWins) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const uint32_t t = kiv_id_hash(ctx, "t");
    kiv_table_options o{};
    o.striped = 1;
    uint8_t open = 1;
    // rows 0..2, a group, rows 3..5 (the last one selected)
    auto body = [&] {
        kiv_table_begin(ctx, "t", kRowsColumns, 3, &o);
        for (int i = 0; i < 3; i++) kiv_table_row(ctx, 0);
        kiv_table_group_row(ctx, &open, nullptr);
        for (int i = 0; i < 3; i++) kiv_table_row(ctx, i == 2);
        kiv_table_end(ctx);
    };
    ui.frames(2, body);
    const auto l = lines(ctx, row_id(t, 0));
    ASSERT_EQ(l.size(), 13u) << "7 rows and 6 dividers";
    EXPECT_FALSE(is_divider(ctx, l[0])) << "no line above the first row";
    // Lines and dividers alternate: row 0 is at index 0, a divider at 1, row 1 at 2, and so on up
    // to row 5 at 12. Each odd index is therefore a divider.
    for (size_t i = 1; i < l.size(); i += 2) EXPECT_TRUE(is_divider(ctx, l[i])) << i;

    const kiv_color fg = kivtest::slot(ctx, KIV_PAL_FOREGROUND);
    // Keeps the foreground's low 24 bits and scales only the alpha in the top byte, rounded to
    // nearest. An opaque foreground gives 255 * 0.018 + 0.5 = 5.09, so the stripe's alpha is 5.
    const kiv_color stripe = (fg & 0xFFFFFFu) | ((uint32_t)(int)((float)(fg >> 24) * 0.018f + 0.5f) << 24);
    struct Case {
        uint32_t id;
        kiv_color bg;
    };
    const Case cases[] = {
        {row_id(t, 0), 0},
        {row_id(t, 1), stripe},
        {row_id(t, 2), 0},
        {row_id(t, 3), 0}, // the first row after a group is never striped
        {row_id(t, 4), stripe},
        {row_id(t, 5), kivtest::slot(ctx, KIV_PAL_ACCENT_SUBTLE)}, // selected, over its stripe index 2
    };
    for (const Case& c : cases) {
        const kiv_item* r = kivtest::item_with_id(ctx, c.id);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->bg_color, c.bg) << std::hex << c.id;
    }
    // Rows 0, 1 and 2 are at indices 0, 2 and 4, so the group row is the line at index 6.
    EXPECT_EQ(kivtest::item_with_id(ctx, group_id(t, 0))->id, (int32_t)l[6]->id);
}

TEST(TableRows, HeightsPaddingAndCells) {
    // A new Ui for each density keeps item and layout state of the first pass out of the second.
    for (uint8_t compact : {0, 1}) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        const uint32_t t = kiv_id_hash(ctx, "t");
        kiv_table_options o{};
        o.compact = compact;
        ui.frame([&] {
            kiv_table_begin(ctx, "t", kRowsColumns, 3, &o);
            // Row 0 gets one cell for three columns. Nothing closes it explicitly: the next
            // kiv_table_row has to pad and end it, and kiv_table_end does the same for the last
            // row.
            kiv_table_row(ctx, 0);
            kiv_table_cell_text(ctx, "only one");
            kiv_table_row(ctx, 0);
            // Four cells for three columns, numbered 10 to 13 so that each one can be recognised
            // by its text below.
            for (int i = 0; i < 4; i++) kiv_table_cell_textf(ctx, "%d", 10 + i);
            kiv_table_end(ctx);
        });
        const kiv_item* r0 = kivtest::item_with_id(ctx, row_id(t, 0));
        EXPECT_FLOAT_EQ(r0->min_height, compact ? 36.0f : 44.0f);
        EXPECT_FLOAT_EQ(r0->pad_left, 8.0f);
        EXPECT_FLOAT_EQ(r0->pad_right, 8.0f);
        // The laid-out height equals the minimum, so one line of text with the cells' 6 px
        // vertical padding must not push a row past 36 or 44.
        EXPECT_EQ(r0->h, compact ? 36.0f : 44.0f);

        // The short row is padded with empty boxes of the missing columns' widths.
        const auto short_row = kivtest::children(ctx, r0);
        ASSERT_EQ(short_row.size(), 3u);
        EXPECT_EQ(short_row[1]->child_count, 0);
        EXPECT_FLOAT_EQ(short_row[1]->w, 90.0f);
        // The declared KIV_SIZE_FIT does not reach the padded box: rows are laid out separately
        // and could not agree on a width fitted to their own content.
        EXPECT_EQ(short_row[2]->width.mode, KIV_SIZE_GROW);

        // Cells of the columns are padded boxes; the extra one is plain.
        const auto full = kivtest::children(ctx, kivtest::item_with_id(ctx, row_id(t, 1)));
        ASSERT_EQ(full.size(), 4u);
        EXPECT_FLOAT_EQ(full[0]->w, 160.0f);
        EXPECT_FLOAT_EQ(full[0]->pad_top, 6.0f);
        EXPECT_FLOAT_EQ(full[0]->pad_left, 8.0f);
        EXPECT_FLOAT_EQ(full[0]->gap, 8.0f);
        EXPECT_EQ(full[1]->text_align, KIV_TEXT_RIGHT);
        EXPECT_FLOAT_EQ(full[3]->pad_left, 0.0f);
        EXPECT_FLOAT_EQ(full[3]->gap, 0.0f);
        const bool tabular[] = {false, true, false, false}; // only the right-aligned column
        for (size_t i = 0; i < 4; i++) {
            // The text is the first child of its cell box, for the extra cell as well as for the
            // column cells.
            const kiv_item* text = kivtest::children(ctx, full[i])[0];
            EXPECT_EQ(kivtest::text_of(text), std::to_string(10 + i));
            EXPECT_EQ((text->flags & KIV_ITEM_TABULAR) != 0, tabular[i]) << i;
            EXPECT_FLOAT_EQ(text->line_height, 1.3f);
        }
    }
}

TEST(TableRows, ClicksFocusAndHandFollowSelectable) {
    for (uint8_t selectable : {0, 1}) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        const uint32_t t = kiv_id_hash(ctx, "t");
        kiv_table_options o{};
        o.selectable = selectable;
        int clicks = 0;
        auto body = [&] {
            kiv_table_begin(ctx, "t", kRowsColumns, 3, &o);
            kiv_table_row(ctx, 0);
            kiv_table_cell_text(ctx, "a");
            // Only the second row's result is summed. The total must end at 1 over all the frames
            // click_through runs, so a click is reported in a single frame.
            clicks += kiv_table_row(ctx, 0);
            kiv_table_cell_text(ctx, "b");
            kiv_table_end(ctx);
        };
        ui.click_through(row_id(t, 1), body);
        EXPECT_EQ(clicks, 1) << "clicks count in every table";
        // Comparing two truth values checks both directions: a selectable row must take the focus,
        // and a row of another table must not.
        EXPECT_EQ(kiv_focus_id(ctx) == row_id(t, 1), selectable == 1);
        EXPECT_EQ(kiv_ctx_cursor(ctx), selectable ? KIV_CURSOR_HAND : KIV_CURSOR_ARROW);
    }
}

// One group row goes through a key without focus, a click and then four keys. The running total in
// changes shows that only real flips of the flag are reported.
TEST(TableRows, GroupRowsToggleAndTakeArrowsOnlyUnderVisibleFocus) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const uint32_t t = kiv_id_hash(ctx, "t");
    uint8_t open = 1;
    int changes = 0;
    int null_result = 0;
    std::string first_cell;
    auto body = [&] {
        kiv_table_begin(ctx, "t", kRowsColumns, 3, nullptr);
        changes += kiv_table_group_row(ctx, &open, nullptr);
        kiv_table_cell_text(ctx, "Group");
        kiv_table_cell_text(ctx, "2");
        // A second group row with no flag to flip. It also ends the first one, which has been
        // given only two of its three cells.
        null_result += kiv_table_group_row(ctx, nullptr, nullptr);
        kiv_table_end(ctx);
    };
    // Without the focus the arrows do nothing.
    ui.frames(3, body);
    ui.key(KIV_KEY_LEFT);
    ui.frame(body);
    EXPECT_EQ(open, 1);
    ui.click_through(group_id(t, 0), body);
    EXPECT_EQ(open, 0);
    EXPECT_EQ(changes, 1);

    // The first cell holds the chevron and the first text; the second text opens column 1.
    const auto cells = kivtest::children(ctx, kivtest::item_with_id(ctx, group_id(t, 0)));
    // Two texts still give three cells, because group rows are padded to the column count like
    // ordinary rows.
    ASSERT_EQ(cells.size(), 3u);
    const auto first = kivtest::children(ctx, cells[0]);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_FLOAT_EQ(first[0]->w, 14.0f);
    EXPECT_EQ(kivtest::text_of(first[1]), "Group");
    EXPECT_EQ(kivtest::text_of(kivtest::children(ctx, cells[1])[0]), "2");

    // The click focused the row; an arrow shows the focus and acts.
    ASSERT_EQ(kiv_focus_id(ctx), group_id(t, 0));
    struct Step {
        int32_t key;
        uint8_t open;
    };
    // The click left the group closed. Right opens it and a second Right changes nothing; Left
    // closes it and a second Left changes nothing. That makes two flips, which with the click's
    // one gives the 3 expected below.
    const Step steps[] = {{KIV_KEY_RIGHT, 1}, {KIV_KEY_RIGHT, 1}, {KIV_KEY_LEFT, 0}, {KIV_KEY_LEFT, 0}};
    for (const Step& s : steps) {
        ui.key(s.key);
        ui.frame(body);
        EXPECT_EQ(open, s.open) << s.key;
    }
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(null_result, 0) << "a group without a flag never changes";
}

TEST(TableRows, RightToLeftSwapsTheGroupArrows) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const uint32_t t = kiv_id_hash(ctx, "t");
    uint8_t open = 0;
    auto body = [&] {
        kiv_box_options b{};
        kiv_column_begin(ctx, &b);
        // Sets the direction on the column just opened, before the table begins, so the group row
        // can only learn it from an ancestor.
        kiv_item_at(ctx, kiv_item_parent_top(ctx))->text_direction = KIV_DIRECTION_RTL;
        kiv_table_begin(ctx, "t", kRowsColumns, 3, nullptr);
        kiv_table_group_row(ctx, &open, nullptr);
        kiv_table_end(ctx);
        kiv_item_parent_pop(ctx);
    };
    ui.frames(3, body);
    // Tab moves the focus to the group row without flipping the flag, which a click would do.
    ui.key(KIV_KEY_TAB);
    ui.frame(body);
    ui.frame(body);
    ASSERT_EQ(kiv_focus_id(ctx), group_id(t, 0));
    // The group starts closed, so unswapped arrows would open it here and fail the next check.
    ui.key(KIV_KEY_RIGHT);
    ui.frame(body);
    EXPECT_EQ(open, 0) << "Right collapses";
    ui.key(KIV_KEY_LEFT);
    ui.frame(body);
    EXPECT_EQ(open, 1) << "Left expands";
}

// The inner table is opened inside a cell of the outer one. Ending it must make the outer frame
// current again and leave its row open, so that the following text still becomes an outer cell.
TEST(TableRows, NestedTablesRestoreTheOuterOneAndTheDepth) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    int32_t before = -1, after = -1;
    kiv_table_frame* outer = nullptr;
    kiv_table_frame* back = nullptr;
    kiv_table_options tall{};
    // The height gives the outer table a body region, one more container that kiv_table_end has to
    // close for the depth to match.
    tall.height = {KIV_SIZE_FIXED, 200};
    ui.frame([&] {
        before = kiv_kit_parent_depth(ctx);
        kiv_table_begin(ctx, "outer", kRowsColumns, 3, &tall);
        outer = kiv_table_current(ctx);
        kiv_table_row(ctx, 0);
        kiv_table_cell(ctx);
        kiv_table_begin(ctx, "inner", kRowsColumns, 2, nullptr);
        kiv_table_row(ctx, 0);
        kiv_table_cell_text(ctx, "x");
        kiv_table_end(ctx);
        back = kiv_table_current(ctx);
        kiv_table_cell_text(ctx, "y");
        kiv_table_end(ctx);
        after = kiv_kit_parent_depth(ctx);
    });
    EXPECT_EQ(back, outer);
    EXPECT_EQ(after, before);
    ui.frame([&] { EXPECT_EQ(kiv_table_current(ctx), nullptr); });
}

TEST(TableRows, RevealScrollsTheBodyOnceLaidOut) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const uint32_t t = kiv_id_hash(ctx, "t");
    kiv_table_options tall{};
    tall.height = {KIV_SIZE_FIXED, 200};
    // -1 names no row, so the first frames lay the table out unscrolled.
    int32_t reveal = -1;
    auto body = [&] {
        kiv_table_begin(ctx, "t", kRowsColumns, 3, &tall);
        for (int i = 0; i < 40; i++) {
            kiv_table_row(ctx, 0);
            kiv_table_cell_textf(ctx, "row %d", i);
        }
        kiv_table_reveal_row(ctx, reveal);
        kiv_table_end(ctx);
    };
    ui.frames(3, body);
    // Row 0's top while unscrolled is the top of the body's view. The rectangle is held by value,
    // so it stays a fixed reference once row 0 scrolls away.
    const kiv_rect view = kiv_state_rect(ctx, kiv_id_hash_int(t ^ kiv_salt_table_rows, 0));
    // Thirty rows of at least 44 px come before row 30, which puts it 1320 px or more below row 0
    // and well outside the 200 px body.
    EXPECT_GT(kiv_state_rect(ctx, row_id(t, 30)).y, view.y + 200.0f);
    reveal = 30;
    // The reveal is requested again in each of these frames, which leaves time for the body to
    // scroll there.
    ui.frames(60, body);
    const kiv_rect r = kiv_state_rect(ctx, row_id(t, 30));
    EXPECT_LT(r.y + r.h, view.y + 200.0f) << "row 30 is in the body's view";
}

TEST(TableRows, EveryCallWithoutATableDoesNothing) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    uint8_t open = 0;
    int32_t depth = -1, items = -1;
    ui.frame([&] {
        depth = kiv_kit_parent_depth(ctx);
        EXPECT_EQ(kiv_table_row(ctx, 1), 0);
        EXPECT_EQ(kiv_table_group_row(ctx, &open, nullptr), 0);
        // Must not open a box: with no table to close it again, the parent depth checked at the
        // end would be off by one.
        kiv_table_cell(ctx);
        EXPECT_EQ(kiv_table_next_cell(ctx, nullptr), -1);
        kiv_table_reveal_row(ctx, 3);
        kiv_table_end(ctx);
        // Counted right before the text call, so the difference of one below measures that call
        // alone.
        items = kiv_kit_item_count(ctx);
        kiv_table_cell_text(ctx, nullptr); // the text alone
        EXPECT_EQ(kiv_kit_item_count(ctx), items + 1);
        EXPECT_EQ(kiv_kit_parent_depth(ctx), depth);
    });
    EXPECT_EQ(open, 0);
}

} // namespace
