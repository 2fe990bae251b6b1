// The table's frame and header: the frame chain, sort clicks on the header cells,
// the sideways content width, the body region of a table with a height, plain
// tables' edge fades and the inset focus outline. Rows and cells come later, so
// every frame here ends with its tables still open.
#include "core/upcalls_internal.h"
#include "support/ui.h"
#include "widgets/data/internal.h"

using kivtest::Ui;

namespace {

// Header cells have a salt of their own, so cell 0 shares no id with row 0 or group 0. Computed
// from the table's id alone, it can be used before the table has been drawn.
uint32_t header_cell(uint32_t table_id, int32_t i) { return kiv_id_hash_int(table_id ^ kiv_salt_table_header_scope, i); }

// Calls the sort rule directly, without a context. The same column flips its direction and ignores
// the default; a different column takes the default and ignores the old direction.
TEST(TableSortClick, FlipsTheSortColumnAndTakesAnotherColumnsDefault) {
    struct Case {
        kiv_table_sort before;
        int32_t column;
        uint8_t default_descending;
        kiv_table_sort after;
    };
    const Case cases[] = {
        {{1, 0}, 1, 0, {1, 1}}, // the sort column flips
        {{1, 1}, 1, 0, {1, 0}},
        {{1, 1}, 2, 0, {2, 0}}, // another column takes its own default
        {{1, 0}, 0, 1, {0, 1}},
    };
    for (const Case& c : cases) {
        kiv_table_sort s = c.before;
        kiv_table_sort_click(&s, c.column, c.default_descending);
        EXPECT_EQ(s.column, c.after.column);
        EXPECT_EQ(s.descending, c.after.descending);
    }
    kiv_table_sort_click(nullptr, 0, 1); // nothing to change
}

// Three columns of 200 px add up to 600, wider than the 400 px window used for sideways scrolling.
// The last two fields are sortable and default descending: Size starts descending, and Kind cannot
// be sorted.
const kiv_table_column kTableColumns[] = {
    {"Name", {KIV_SIZE_FIXED, 200}, KIV_TEXT_START, 1, 0},
    {"Size", {KIV_SIZE_FIXED, 200}, KIV_TEXT_END, 1, 1},
    {"Kind", {KIV_SIZE_FIXED, 200}, KIV_TEXT_START, 0, 0},
};

TEST(Table, HeaderClicksSortAndOnlyWithASortState) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_table_sort sort = {0, 0};
    kiv_table_options o{};
    o.sort = &sort;
    // The table is left open on purpose; the frame's end has to cope with that, and the next frame
    // starts without a current table.
    auto body = [&] { kiv_table_begin(ctx, "files", kTableColumns, 3, &o); };
    const uint32_t id = kiv_id_hash(ctx, "files");
    // The state already names column 0, ascending, so this click takes the flipping path and the
    // click on column 1 after it takes the default path.
    ui.click_through(header_cell(id, 0), body);
    EXPECT_EQ(sort.column, 0);
    EXPECT_EQ(sort.descending, 1) << "flipped";
    ui.click_through(header_cell(id, 1), body);
    EXPECT_EQ(sort.column, 1);
    EXPECT_EQ(sort.descending, 1) << "the column's default";
    ui.click_through(header_cell(id, 2), body);
    EXPECT_EQ(sort.column, 1) << "not sortable";

    // The marks: the sort column's direction in the foreground, the chevron elsewhere.
    const kiv_item* cell = kivtest::item_with_id(ctx, header_cell(id, 1));
    const auto kids = kivtest::children(ctx, cell);
    // A sortable header cell holds its label and then its mark, so the mark is child 1. A column
    // that cannot be sorted has the label alone.
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(kivtest::text_of(kids[1]), "\xEE\x81\x82");
    EXPECT_EQ(kids[1]->text_color, kivtest::slot(ctx, KIV_PAL_FOREGROUND));
    EXPECT_EQ(kivtest::text_of(kivtest::children(ctx, kivtest::item_with_id(ctx, header_cell(id, 0)))[1]),
              "\xEE\x88\x91");
    EXPECT_EQ(kivtest::children(ctx, kivtest::item_with_id(ctx, header_cell(id, 2))).size(), 1u);

    // Without a sort state nothing sorts and no mark is drawn.
    Ui plain;
    kiv_ctx* pctx = plain.ctx();
    kiv_table_sort untouched = {2, 0};
    auto unsorted = [&] { kiv_table_begin(pctx, "files", kTableColumns, 3, nullptr); };
    // The id was hashed in the first context. It also finds the cell here because the same label,
    // hashed outside any scope, gives the same id in both.
    plain.click_through(header_cell(id, 0), unsorted);
    EXPECT_EQ(untouched.column, 2);
    const kiv_item* first = kivtest::item_with_id(pctx, header_cell(id, 0));
    EXPECT_EQ(kivtest::children(pctx, first).size(), 1u);
    // Without KIV_ITEM_HIT the cell takes no part in hit testing, so an unsorted header does not
    // react to the pointer.
    EXPECT_FALSE(first->flags & KIV_ITEM_HIT);
}

TEST(Table, FixedColumnsScrollSidewaysInANarrowWindow) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_ctx_set_display(ctx, 400, 300, 1.0f);
    // Ids outside a frame are taken before one leaves the table's scope open.
    const uint32_t scroller = kiv_id_hash(ctx, "wide") ^ kiv_salt_table_scroller;
    auto body = [&] { kiv_table_begin(ctx, "wide", kTableColumns, 3, nullptr); };
    ui.frames(3, body);
    const auto* s = (const kiv_scroll_state*)kiv_state_find(ctx, scroller, sizeof(kiv_scroll_state), 0);
    ASSERT_NE(s, nullptr);
    // Three columns of 200 px plus the header row's 8 px of padding on each side: 600 + 16 = 616.
    EXPECT_FLOAT_EQ(s->content_w, 616.0f);
    EXPECT_FLOAT_EQ(s->view_w, 400.0f);

    // A horizontal wheel over the table scrolls it sideways; Shift turns the wheel.
    const kiv_vec2 c = kivtest::centre_of(ctx, scroller);
    // The pointer is moved and a frame is run before the wheel turns, so that the table is already
    // the item under the pointer when the wheel input arrives.
    ui.move(c.x, c.y);
    ui.frame(body);
    kiv_input_wheel(ctx, -1.0f, 0.0f);
    ui.frames(30, body);
    EXPECT_GT(s->offset_x, 0.0f);
    const float after_wheel = s->offset_x;
    // Key 0 with a modifier mask changes only the modifiers. Shift has to stay down while the
    // wheel frames run, and the same call with 0 releases it afterwards.
    kiv_input_key(ctx, 0, 1, KIV_MOD_SHIFT);
    kiv_input_wheel(ctx, 0.0f, -1.0f);
    ui.frames(30, body);
    kiv_input_key(ctx, 0, 1, 0);
    EXPECT_GT(s->offset_x, after_wheel);
}

TEST(Table, FramesChainAndABodyOpensOnlyWithAHeight) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_table_frame* outer = nullptr;
    kiv_table_frame* inner = nullptr;
    int32_t depth_outer = 0, depth_inner = 0, depth_before = 0;
    kiv_table_options tall{};
    tall.height = {KIV_SIZE_FIXED, 240};
    tall.striped = 1;
    const uint32_t outer_id = kiv_id_hash(ctx, "outer");
    // Pushes the same two scopes the nested tables open, because the inner table begins while the
    // outer one's scope is still active. Both are popped again before the frame so that its own
    // ids are not shifted.
    kiv_id_push(ctx, "outer");
    kiv_id_push(ctx, "inner");
    const uint32_t body = kiv_id_hash(ctx, "#body");
    kiv_id_pop(ctx);
    kiv_id_pop(ctx);
    ui.frame([&] {
        depth_before = kiv_kit_parent_depth(ctx);
        kiv_table_begin(ctx, "outer", kTableColumns, 3, nullptr);
        outer = kiv_table_current(ctx);
        depth_outer = kiv_kit_parent_depth(ctx);
        // Only the first two of the three columns are passed, which lets the column count tell the
        // inner frame from the outer one.
        kiv_table_begin(ctx, "inner", kTableColumns, 2, &tall);
        inner = kiv_table_current(ctx);
        depth_inner = kiv_kit_parent_depth(ctx);
    });
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->previous, outer);
    EXPECT_EQ(outer->previous, nullptr);
    EXPECT_EQ(outer->column_count, 3);
    EXPECT_EQ(inner->column_count, 2);
    EXPECT_EQ(inner->striped, 1);
    EXPECT_EQ(outer->has_body, 0);
    EXPECT_EQ(inner->has_body, 1);
    EXPECT_EQ(depth_outer - depth_before, 3) << "container, scroller, content column";
    // The same three levels as the outer table, plus one for the body that the height asks for.
    EXPECT_EQ(depth_inner - depth_outer, 4) << "and the body";
    EXPECT_EQ(outer->id, outer_id);
    // The body's id is "#body" in the table's scope; the frame begin forgets the chain.
    EXPECT_EQ(inner->body_id, body);
    // An empty frame: the two tables left open above must not be current any more.
    ui.frame([&] { EXPECT_EQ(kiv_table_current(ctx), nullptr); });
}

TEST(Table, BadColumnsCountAsNone) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    ui.frame([&] {
        // Bad input still opens a table and returns 1, so a caller can pair begin and end without
        // looking at the columns.
        EXPECT_EQ(kiv_table_begin(ctx, "a", kTableColumns, -3, nullptr), 1);
        EXPECT_EQ(kiv_table_current(ctx)->column_count, 0);
        // Begins inside table "a", which is still open, and covers a missing label and a missing
        // column array with a positive count.
        EXPECT_EQ(kiv_table_begin(ctx, nullptr, nullptr, 4, nullptr), 1);
        EXPECT_EQ(kiv_table_current(ctx)->column_count, 0);
    });
}

TEST(Table, APlainTableFadesIntoTheCardUnderIt) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_table_options o{};
    o.plain = 1;
    // Each byte differs so that the byte order can be checked. The lowest byte, 0x40, must land in
    // fade_color[0] and the top byte, the alpha 0xFF, in fade_color[3].
    const kiv_color card = 0xFF203040u;
    const uint32_t table = kiv_id_hash(ctx, "plain");
    ui.frame([&] {
        kiv_box_options b{};
        b.bg = card;
        kiv_column_begin(ctx, &b);
        kiv_table_begin(ctx, "plain", kTableColumns, 3, &o);
    });
    const kiv_item* t = kivtest::item_with_id(ctx, table);
    EXPECT_EQ(t->border_width, 0.0f);
    // The plain table has no fill of its own, so the fade has to take its colour from the card
    // around it; fading to the table's own transparent background would hide nothing.
    EXPECT_EQ(t->bg_color >> 24, 0u);
    const uint32_t scroller = table ^ kiv_salt_table_scroller;
    const auto* s = (const kiv_scroll_state*)kiv_state_find(ctx, scroller, sizeof(kiv_scroll_state), 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->fade_color[0], 0x40);
    EXPECT_EQ(s->fade_color[1], 0x30);
    EXPECT_EQ(s->fade_color[2], 0x20);
    EXPECT_EQ(s->fade_color[3], 0xFF);
}

TEST(Table, AFocusedHeaderCellDrawsTheInsetOutline) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_table_sort sort = {0, 0};
    kiv_table_options o{};
    o.sort = &sort;
    const uint32_t cell = header_cell(kiv_id_hash(ctx, "files"), 0);
    auto body = [&] { kiv_table_begin(ctx, "files", kTableColumns, 3, &o); };
    ui.frames(3, body);
    ui.key(KIV_KEY_TAB);
    const kiv_draw_data* dd = ui.frame(body);
    dd = ui.frame(body);
    ASSERT_EQ(kiv_focus_id(ctx), cell);
    const kiv_item* it = kivtest::item_with_id(ctx, cell);
    EXPECT_EQ(it->draw, &kiv_table_focus_ring_draw);
    const auto quads = kivtest::drawn_quads(dd);
    // The ring lies 2 px inside the cell on each side, hence x + 2 and a width smaller by 4.
    const kivtest::DrawnQuad* ring = kivtest::box_at(quads, it->x + 2, it->y + 2, it->w - 4, it->h - 4);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->border, kivtest::slot(ctx, KIV_PAL_FOCUS_RING));
    EXPECT_FLOAT_EQ(ring->radii[0], 3.0f);
    EXPECT_FLOAT_EQ(ring->param, 2.0f);
    // The state is still column 0, ascending, so activating the focused cell must flip it to
    // descending.
    ui.key(KIV_KEY_ENTER);
    ui.frame(body);
    EXPECT_EQ(sort.descending, 1) << "Enter sorts like a click";
}

} // namespace
