// Tree rows and list items: leaf and branch activation, the arrow keys under keyboard
// focus, indents by depth, rows opening without animation, and the list item's
// heights, avatars and selected fill.
#include "support/ui.h"
#include "widgets/navigation/kiv_navigation.h"

using kivtest::Ui;

namespace {

// The hash depends on the id scope open at the call, so the id has to be taken under the same
// scopes as the row it stands for; a nested row hashed at the root gives an id no row carries.
uint32_t row_id(kiv_ctx* ctx, const char* label) { return kiv_id_hash(ctx, label) ^ kiv_salt_tree_row; }

// A folder with one file inside a page column; records what the calls returned.
struct TwoRows {
    kiv_ctx* ctx;
    uint8_t folder_open = 0;
    uint8_t file_open = 0;
    int folder_clicked = 0, file_clicked = 0;
    int folder_shown = 0;

    void operator()() {
        kiv_box_options o{};
        o.width = {KIV_SIZE_GROW, 1};
        kiv_column_begin(ctx, &o);
        folder_shown = kiv_tree_begin(ctx, "src", &folder_open, nullptr);
        // kiv_tree_clicked takes no label, so it is read straight after the begin it asks about.
        // Reading both rows after the second begin would lose the folder's answer.
        folder_clicked = kiv_tree_clicked(ctx);
        // An end is owed only when begin returned nonzero, that is, when the children are shown.
        // The leaf below gets none.
        if (folder_shown) kiv_tree_end(ctx);
        kiv_tree_options leaf{};
        leaf.leaf = 1;
        kiv_tree_begin(ctx, "README", &file_open, &leaf);
        file_clicked = kiv_tree_clicked(ctx);
        kiv_container_end(ctx);
    }
};

TEST(TreeRow, ClicksToggleABranchAndOnlyReportALeaf) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    TwoRows rows{ctx};
    int folder_clicks = 0, file_clicks = 0;
    auto body = [&] {
        rows();
        // A click shows in the flags for a single frame, while click_through may run the body for
        // several, so the flags are summed. The expected totals of 1 and 2 thus also prove that no
        // click is reported twice.
        folder_clicks += rows.folder_clicked;
        file_clicks += rows.file_clicked;
    };
    ui.click_through(row_id(ctx, "README"), body);
    EXPECT_EQ(rows.file_open, 0) << "a leaf's flag never changes";
    EXPECT_EQ(file_clicks, 1);
    EXPECT_EQ(folder_clicks, 0);

    ui.click_through(row_id(ctx, "src"), body);
    EXPECT_EQ(rows.folder_open, 1);
    EXPECT_EQ(rows.folder_shown, 1);
    EXPECT_EQ(folder_clicks, 1);
    // The counters run on from the first click, so this one brings the folder to 2 and must leave
    // the file at 1.
    ui.click_through(row_id(ctx, "src"), body);
    EXPECT_EQ(rows.folder_open, 0);
    EXPECT_EQ(folder_clicks, 2);
    EXPECT_EQ(file_clicks, 1);

    // Without a flag a branch reports its click and stays closed.
    int clicked = 0, shown = 0;
    // No kiv_tree_end follows here: with a null flag begin returns 0, as the check on shown
    // confirms, and nothing is left to close.
    auto lone = [&] {
        shown = kiv_tree_begin(ctx, "lone", nullptr, nullptr);
        clicked += kiv_tree_clicked(ctx);
    };
    ui.click_through(row_id(ctx, "lone"), lone);
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(shown, 0);
}

TEST(TreeRow, ARowInsideAnOpenRowTakesClicks) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    uint8_t outer = 1, inner = 0;
    auto body = [&] {
        if (kiv_tree_begin(ctx, "kiv", &outer, nullptr)) {
            if (kiv_tree_begin(ctx, "widgets", &inner, nullptr)) kiv_tree_end(ctx);
            kiv_tree_end(ctx);
        }
    };
    // An open row puts its label on the id scope for its children. Pushing "kiv" by hand repeats
    // that scope outside the body, so that the click aims at the inner row's real id.
    kiv_id_push(ctx, "kiv");
    const uint32_t nested = row_id(ctx, "widgets");
    kiv_id_pop(ctx);
    ui.click_through(nested, body);
    // The click belongs to the inner row alone. Had it reached the outer row as well, outer would
    // have flipped to 0.
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(outer, 1);
}

TEST(TreeRow, ArrowsOpenAndCloseUnderKeyboardFocus) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    TwoRows rows{ctx};
    auto body = [&] { rows(); };
    // The rows are laid out before Tab is pressed, and the folder, being the first row, is
    // expected to take the focus. The assertion stops the test here, since the key steps below
    // mean nothing without it.
    ui.frames(3, body);
    ui.key(KIV_KEY_TAB);
    ui.frame(body);
    ASSERT_EQ(kiv_focus_id(ctx), row_id(ctx, "src"));

    struct Step {
        int32_t key;
        uint8_t open_after;
        int clicked;
    };
    // The steps share one flag and depend on their order: it goes 0, 1, 1, 0, 1, 0. The second
    // Right tells opening from toggling, because a toggle would give 0 there.
    const Step steps[] = {
        {KIV_KEY_RIGHT, 1, 0}, // Right opens, no click
        {KIV_KEY_RIGHT, 1, 0}, // and keeps it open
        {KIV_KEY_LEFT, 0, 0},  // Left closes
        {KIV_KEY_ENTER, 1, 1}, // Enter toggles and counts as a click
        {KIV_KEY_SPACE, 0, 1},
    };
    for (const Step& s : steps) {
        ui.key(s.key);
        ui.frame(body);
        EXPECT_EQ(rows.folder_open, s.open_after) << s.key;
        EXPECT_EQ(rows.folder_clicked, s.clicked) << s.key;
    }

    // Without focus the arrows do nothing.
    kiv_focus_set(ctx, 0);
    ui.frame(body);
    ui.key(KIV_KEY_RIGHT);
    ui.frame(body);
    EXPECT_EQ(rows.folder_open, 0);
}

TEST(TreeRow, NestedOpenRowsIndentBySixteenAndShowOpenAtOnce) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // The flags are set before the first frame, so the rows start open instead of being opened by
    // input.
    uint8_t open[3] = {1, 1, 1};
    const char* names[] = {"a", "b", "c"};
    int depth_reached = 0;
    uint32_t ids[4] = {};
    auto body = [&] {
        int d = 0;
        for (; d < 3; d++) {
            // Each id is taken just before its row begins, while the scope holds the labels of the
            // open rows above it. The leaf's id is taken in the same way inside "c".
            ids[d] = row_id(ctx, names[d]);
            if (!kiv_tree_begin(ctx, names[d], &open[d], nullptr)) break;
        }
        kiv_tree_options leaf{};
        leaf.leaf = 1;
        ids[3] = row_id(ctx, "leaf");
        kiv_tree_begin(ctx, "leaf", nullptr, &leaf);
        depth_reached = d;
        // d counts the rows that returned open, so the ends match the begins even if the loop
        // breaks early.
        for (int i = 0; i < d; i++) kiv_tree_end(ctx);
        kiv_tree_end(ctx); // one too many pops nothing
    };
    ui.frame(body);
    EXPECT_EQ(depth_reached, 3);
    // The inset is 6 + 16 × depth: 6 for "a" at depth 0, 22, 38, and 54 for the leaf at depth 3.
    const float indents[] = {6, 22, 38, 54};
    for (int i = 0; i < 4; i++) {
        const kiv_item* row = kivtest::item_with_id(ctx, ids[i]);
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row->pad_left, indents[i]) << i;
        EXPECT_EQ(row->h, 30.0f);
    }
    const auto* st = (const kiv_tree_state*)kiv_state_find(ctx, ids[0], sizeof(kiv_tree_state), 0);
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->open.position, 1.0f) << "no animation in the first frame";
    // The children box of an open row is fully shown.
    const kiv_item* b = kivtest::item_with_id(ctx, ids[1]);
    // The parent of row "b" is the box that holds the children of "a", which is how the test
    // reaches an item whose id it does not know.
    EXPECT_FLOAT_EQ(kiv_item_at(ctx, b->parent)->opacity, 1.0f);
    EXPECT_FLOAT_EQ(kiv_item_at(ctx, b->parent)->offset_y, 0.0f);
}

TEST(ListItem, HeightsAndAvatarsFollowTheSubtitle) {
    struct Case {
        const char* subtitle;
        float min_height, avatar;
    };
    const Case cases[] = {{"Online", 52, 34}, {nullptr, 38, 26}};
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_list_item_options o{};
        o.subtitle = c.subtitle;
        o.avatar = "Ada Lovelace";
        o.trailing = "12:30";
        ui.frames(2, [&] { kiv_list_item(ctx, "Ada", &o); });
        const kiv_item* row = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "Ada") ^ kiv_salt_list_item_row);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->min_height, c.min_height);
        // min_height is only a floor, and the laid-out height may exceed it, hence the looser
        // check.
        EXPECT_GE(row->h, c.min_height);
        // The avatar is expected as the row's first child; an item put before it would be measured
        // in its place.
        const kiv_item* avatar = kivtest::children(ctx, row).front();
        EXPECT_EQ(avatar->w, c.avatar);
        EXPECT_EQ(avatar->h, c.avatar);
    }
}

TEST(ListItem, ReportsClicksAndKeepsTheSelectedFillWhileHovered) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_list_item_options o{};
    o.selected = 1;
    o.icon = "\xEE\x83\x80";
    int clicked = 0;
    auto body = [&] { clicked += kiv_list_item(ctx, "Inbox", &o); };
    const uint32_t id = kiv_id_hash(ctx, "Inbox") ^ kiv_salt_list_item_row;
    ui.click_through(id, body);
    EXPECT_EQ(clicked, 1);
    // The pointer still rests on the row after the click, and twenty frames let the fill settle
    // before its colour is compared.
    ui.frames(20, body);
    EXPECT_EQ(kivtest::item_with_id(ctx, id)->bg_color, kivtest::slot(ctx, KIV_PAL_PRESSED));
    // The body captures o by reference, so the next frame already draws the row unselected. The
    // fill must differ from the selected one yet keep a nonzero top byte, its alpha.
    o.selected = 0;
    ui.frame(body);
    EXPECT_NE(kivtest::item_with_id(ctx, id)->bg_color, kivtest::slot(ctx, KIV_PAL_PRESSED));
    EXPECT_NE(kivtest::item_with_id(ctx, id)->bg_color >> 24, 0u) << "hover tint";
    EXPECT_EQ(kiv_last_item_id(ctx), id);
}

} // namespace
