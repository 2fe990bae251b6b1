// The multi select: chips up to the limit and the "+n" badge, the placeholder, texts
// cut at "##", the chosen count as the number of non-zero bytes, a chip's remove
// button, opening by pointer and Down and closing by a pointer click, "Select all" and
// "Clear", the case-folded search and "No results", and the highlighted row toggled by
// Enter and Space.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/pickers/kiv_pickers.h"

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// Every text item under an item, icon glyphs left out, in push order.
void multi_texts_under(kiv_ctx* ctx, const kiv_item* parent, std::vector<std::string>* out) {
    for (const kiv_item* c : kivtest::children(ctx, parent)) {
        const std::string t = kivtest::text_of(c);
        // 0xEE leads the UTF-8 form of U+E000 to U+EFFF, private-use characters that hold the
        // icons. The cast matters: where char is signed, the byte would be negative and never
        // equal 0xEE.
        if ((c->flags & KIV_ITEM_TEXT) && !t.empty() && (uint8_t)t[0] != 0xEE) out->push_back(t);
        multi_texts_under(ctx, c, out);
    }
}

// Each frame calls the widget anew with whatever items, selected and opts hold, so a test changes
// these between frames and then looks at the items of the last frame. The id helpers rebuild the
// widget's ids from the same labels and must change with them.
class MultiSelectTest : public testing::Test {
protected:
    void body() {
        const kiv_box_options page = kivtest::page_box(20);
        kiv_column_begin(ctx, &page);
        changed = kiv_multi_select(ctx, "Tags", items.data(), (int32_t)items.size(), selected.data(), &opts);
        // changed is overwritten in each frame, while one click or frames call may run several.
        // any_change keeps a report from any of them until the test clears it.
        any_change |= changed != 0;
        last_widget = kiv_last_item_id(ctx);
        kiv_item_parent_pop(ctx);
    }
    void frames(int n) { ui.frames(n, [&] { body(); }); }
    void key(int32_t k) {
        ui.key(k);
        frames(1);
    }
    void click(uint32_t target) { ui.click_through(target, [&] { body(); }); }
    void type(const char* text) {
        kiv_input_text(ctx, text);
        frames(1);
    }
    // Items and their bytes at once.
    void set(std::vector<const char*> texts, std::vector<uint8_t> bytes) {
        // The widget gets its count from items alone, so both lists must have the same length.
        items = std::move(texts);
        selected = std::move(bytes);
    }

    uint32_t id() const { return kiv_id_hash(ctx, "Tags"); }
    uint32_t popup_id() const { return id() ^ kiv_salt_multi_select_popup; }
    uint32_t in_popup(const char* part) const {
        // Parts of the popup hash under its own id, not under the field's. The push must be undone
        // before returning, or later ids in this context would differ.
        kiv_id_push_int(ctx, (int32_t)popup_id());
        const uint32_t q = kiv_id_hash(ctx, part);
        kiv_id_pop(ctx);
        return q;
    }
    uint32_t row_id(int32_t i) const {
        kiv_id_push_int(ctx, (int32_t)popup_id());
        // The index goes into the id before the text, so rows with equal texts stay apart. A null
        // text is hashed as an empty one.
        kiv_id_push_int(ctx, i);
        const uint32_t r = kiv_id_hash(ctx, items[(size_t)i] ? items[(size_t)i] : "");
        kiv_id_pop(ctx);
        kiv_id_pop(ctx);
        return r;
    }
    uint32_t remove_id(int32_t i) const {
        // The remove button belongs to the field, so its id is built under "Tags" and the item's
        // index, outside the popup.
        kiv_id_push(ctx, "Tags");
        kiv_id_push_int(ctx, i);
        const uint32_t r = kiv_id_hash(ctx, "\xEE\x86\xB2");
        kiv_id_pop(ctx);
        kiv_id_pop(ctx);
        return r;
    }
    uint32_t header_button(const char* label) const { return in_popup(label); }
    bool open() const {
        const kiv_popup* p = kiv_popup_lookup(ctx, popup_id(), 0);
        return p && p->open;
    }
    const kiv_multi_select_state* state() const {
        return (const kiv_multi_select_state*)kiv_state_find(ctx, id(), sizeof(kiv_multi_select_state), 0);
    }
    std::vector<std::string> field_texts() const {
        std::vector<std::string> out;
        if (const kiv_item* field = kivtest::item_with_id(ctx, id())) multi_texts_under(ctx, field, &out);
        return out;
    }
    std::vector<std::string> list_texts() const {
        std::vector<std::string> out;
        if (const kiv_item* list = kivtest::item_with_id(ctx, in_popup(kiv_subid_select_list)))
            multi_texts_under(ctx, list, &out);
        return out;
    }
    std::vector<std::string> popup_texts() const {
        std::vector<std::string> out;
        if (const kiv_item* layer = kivtest::item_with_id(ctx, popup_id())) multi_texts_under(ctx, layer, &out);
        return out;
    }
    void open_by_pointer() {
        click(id());
        frames(1);
        // A failed ASSERT returns from this helper alone; the calling test goes on.
        ASSERT_TRUE(open());
    }
    // Whether a row is drawn highlighted (its fill has come up).
    bool row_lit(int32_t i) const {
        const kiv_item* row = kivtest::item_with_id(ctx, row_id(i));
        // The top byte is the fill's opacity. It rises over several frames, so tests run 10 or 20
        // before asking; 8 of 255 is the most that still counts as unlit.
        return row && (row->bg_color >> 24) > 8;
    }

    Ui ui;
    // Must be declared after ui: members are initialised in order of declaration, and ctx comes
    // from ui.
    kiv_ctx* const ctx = ui.ctx();
    std::vector<const char*> items = {"Red", "Green", "Blue", "Cyan", "Magenta", "Yellow"};
    // Round brackets are needed here: braces would make a list of two bytes, 6 and 0.
    std::vector<uint8_t> selected = std::vector<uint8_t>(6, 0);
    kiv_multi_select_options opts{};
    int changed = 0;
    bool any_change = false;
    uint32_t last_widget = 0;
};

TEST_F(MultiSelectTest, FieldShowsChipsUpToTheLimitThenABadge) {
    struct Case {
        std::vector<uint8_t> bytes;
        int32_t max_chips;
        const char* placeholder;
        std::vector<std::string> shown;
    };
    // Five chosen items and a limit of 3 leave two for the badge, "+2". Limits of 0 and -4 both
    // read as 3. There is no badge when the chosen items just fit, as with three under a limit of
    // 3.
    const Case cases[] = {
        {{1, 1, 1, 1, 1, 0}, 0, nullptr, {"Red", "Green", "Blue", "+2"}}, // 3 chips by default
        {{1, 1, 1, 1, 1, 0}, -4, nullptr, {"Red", "Green", "Blue", "+2"}},
        {{0, 1, 0, 1, 0, 1}, 2, nullptr, {"Green", "Cyan", "+1"}},
        {{0, 1, 0, 1, 0, 1}, 3, nullptr, {"Green", "Cyan", "Yellow"}},
        {{2, 0, 255, 0, 0, 0}, 1, nullptr, {"Red", "+1"}}, // bytes 2 and 255 are one item each
        {{0, 0, 0, 0, 0, 0}, 0, nullptr, {"Select"}},
        {{0, 0, 0, 0, 0, 0}, 0, "Pick colours", {"Pick colours"}},
    };
    for (const Case& c : cases) {
        selected = c.bytes;
        opts.max_chips = c.max_chips;
        opts.placeholder = c.placeholder;
        frames(2);
        EXPECT_EQ(field_texts(), c.shown) << c.max_chips;
        EXPECT_EQ(changed, 0);
        EXPECT_EQ(last_widget, id()) << "a tooltip called next follows the field";
    }
}

TEST_F(MultiSelectTest, TextsAfterTheDoubleHashAreNotShownButKeepTheRowsApart) {
    set({"Apple##1", "Apple##2", "Pear"}, {1, 0, 0});
    open_by_pointer();
    EXPECT_EQ(field_texts(), std::vector<std::string>{"Apple"});
    EXPECT_EQ(list_texts(), (std::vector<std::string>{"Apple", "Apple", "Pear"}));
    EXPECT_NE(row_id(0), row_id(1));
    EXPECT_NE(kivtest::item_with_id(ctx, row_id(0)), nullptr);
    EXPECT_NE(kivtest::item_with_id(ctx, row_id(1)), nullptr);
}

TEST_F(MultiSelectTest, AChipsRemoveButtonClearsItsItem) {
    selected = {0, 1, 0, 7, 0, 0};
    frames(2);
    // Byte 7 counts as chosen, and under the default limit both chosen items have chips, so item 3
    // has a button to click. Removing writes 0 and leaves the other bytes alone.
    click(remove_id(3));
    frames(1);
    EXPECT_EQ(selected, (std::vector<uint8_t>{0, 1, 0, 0, 0, 0}));
    EXPECT_TRUE(any_change);
    EXPECT_FALSE(open()) << "the remove button is no click on the field";
    EXPECT_EQ(field_texts(), std::vector<std::string>{"Green"});
}

TEST_F(MultiSelectTest, HeaderCountsNonZeroBytesAndOffersSelectAllOrClear) {
    selected = {2, 0, 255, 0, 0, 0};
    open_by_pointer();
    std::vector<std::string> texts = popup_texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "2 selected");
    EXPECT_EQ(texts[1], "Select all");
    any_change = false;
    // The id is hashed from the full label, "##ms" included, though the header shows just the text
    // before it.
    click(header_button("Select all##ms"));
    frames(1);
    // Bytes that were already non-zero are rewritten too: 2 and 255 become 1.
    EXPECT_EQ(selected, std::vector<uint8_t>(6, 1));
    EXPECT_TRUE(any_change);
    EXPECT_TRUE(open()) << "the dropdown stays open";
    texts = popup_texts();
    EXPECT_EQ(texts[0], "6 selected");
    // With nothing left to choose, the header offers Clear instead. Its label differs and so does
    // its id, so the next click has to look up the new one.
    EXPECT_EQ(texts[1], "Clear");

    any_change = false;
    click(header_button("Clear##ms"));
    frames(1);
    EXPECT_EQ(selected, std::vector<uint8_t>(6, 0));
    EXPECT_TRUE(any_change);
    EXPECT_EQ(popup_texts()[0], "None selected");
}

TEST_F(MultiSelectTest, AnEmptyListShowsThePlaceholderNoneSelectedClearAndNoResults) {
    set({}, {});
    frames(2);
    EXPECT_EQ(field_texts(), std::vector<std::string>{"Select"});
    open_by_pointer();
    EXPECT_EQ(popup_texts(), (std::vector<std::string>{"None selected", "Clear", "No results"}));
    click(header_button("Clear##ms"));
    EXPECT_TRUE(any_change) << "the button reports its press even with nothing to clear";
}

TEST_F(MultiSelectTest, SearchFoldsCaseAndHidesEmptyTexts) {
    set({"Grape", "", "apple", "Pear", "Banana"}, {0, 0, 0, 0, 0});
    opts.searchable = 1;
    open_by_pointer();
    EXPECT_EQ(list_texts(), (std::vector<std::string>{"Grape", "apple", "Pear", "Banana"}));
    // The search matches inside a text and not just at its start: "AP" is found in Grape and
    // apple, while Pear and Banana lack it.
    type("AP");
    EXPECT_EQ(std::string(state()->search), "AP");
    EXPECT_EQ(list_texts(), (std::vector<std::string>{"Grape", "apple"}));
    type("Z");
    EXPECT_EQ(list_texts(), std::vector<std::string>{"No results"});

    // A pointer click on the open field closes it and empties the search.
    click(id());
    EXPECT_FALSE(open());
    EXPECT_EQ(std::string(state()->search), "");
}

TEST_F(MultiSelectTest, TheFirstRowIsHighlightedUntilThePointerMovesAndEnterTogglesIt) {
    open_by_pointer();
    // Moves the pointer away from the rows, so the highlight seen next is the default one and not
    // the pointer's.
    ui.move(1, 1);
    frames(20);
    EXPECT_TRUE(row_lit(0));
    EXPECT_FALSE(row_lit(1));
    key(KIV_KEY_ENTER);
    EXPECT_EQ(selected[0], 1);
    EXPECT_TRUE(any_change);
    key(KIV_KEY_SPACE);
    EXPECT_EQ(selected[0], 0);

    const kiv_vec2 third = kivtest::centre_of(ctx, row_id(2));
    ui.move(third.x, third.y);
    frames(20);
    EXPECT_TRUE(row_lit(2));
    EXPECT_FALSE(row_lit(0));
    ui.move(1, 1);
    frames(20);
    EXPECT_TRUE(row_lit(2)) << "the highlight stays where the pointer left it";
    key(KIV_KEY_ENTER);
    EXPECT_EQ(selected, (std::vector<uint8_t>{0, 0, 1, 0, 0, 0}));

    click(row_id(4));
    EXPECT_EQ(selected, (std::vector<uint8_t>{0, 0, 1, 0, 1, 0}));
    EXPECT_TRUE(open()) << "a row click keeps the dropdown open";
}

TEST_F(MultiSelectTest, WithSearchEnterTogglesTheRowAndSpaceIsTyped) {
    opts.searchable = 1;
    open_by_pointer();
    EXPECT_EQ(kiv_focus_id(ctx), in_popup(kiv_subid_select_query)) << "the search field takes the focus";
    ui.move(1, 1);
    frames(2);
    key(KIV_KEY_ENTER);
    EXPECT_EQ(kiv_focus_id(ctx), in_popup(kiv_subid_select_query));
    EXPECT_EQ(selected[0], 1);
    ui.key(KIV_KEY_SPACE);
    type(" "); // the text follows the key a frame later
    frames(1);
    // In a dropdown without the search field, Space would have toggled the row and set this byte
    // back to 0.
    EXPECT_EQ(selected[0], 1) << "the space went into the search";
    EXPECT_EQ(std::string(state()->search), " ");
}

TEST_F(MultiSelectTest, DownUnderTheVisibleFocusOpensItAndEnterThenToggles) {
    frames(2);
    key(KIV_KEY_DOWN);
    EXPECT_FALSE(open()) << "no focus, no opening";
    ui.key(KIV_KEY_TAB);
    frames(2);
    key(KIV_KEY_DOWN);
    EXPECT_TRUE(open());
    EXPECT_FALSE(any_change) << "the key that opened it toggles no row";
    frames(10);
    EXPECT_TRUE(row_lit(0));
    key(KIV_KEY_ENTER);
    EXPECT_TRUE(open()) << "a key activation of the open field leaves it open";
    EXPECT_EQ(selected[0], 1) << "and Enter toggles the highlighted row";
    // The highlight starts at row 0, so one Down brings it to row 1, and Space adds that byte to
    // the one Enter set.
    key(KIV_KEY_DOWN);
    frames(10);
    EXPECT_TRUE(row_lit(1)) << "Down moves the highlight";
    key(KIV_KEY_SPACE);
    EXPECT_EQ(selected, (std::vector<uint8_t>{1, 1, 0, 0, 0, 0}));
}

TEST(MultiSelectKeys, TheKeyThatOpensTheDropdownTogglesNoRow) {
    for (int32_t opener : {KIV_KEY_ENTER, KIV_KEY_SPACE, KIV_KEY_DOWN}) {
        // A new Ui for each key, so that no popup, focus or selection carries over.
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        const char* items[] = {"One", "Two"};
        uint8_t selected[2] = {0, 0};
        bool changed = false;
        auto body = [&] { changed |= kiv_multi_select(ctx, "Keys", items, 2, selected, nullptr) != 0; };
        ui.frames(2, body);
        ui.key(KIV_KEY_TAB);
        ui.frames(2, body);
        ui.key(opener);
        // Two frames rather than one, so the check also covers the frame after the key, where a
        // newly opened popup could take the same press for its first row.
        ui.frames(2, body);
        const kiv_popup* p = kiv_popup_lookup(ctx, kiv_id_hash(ctx, "Keys") ^ kiv_salt_multi_select_popup, 0);
        EXPECT_TRUE(p && p->open) << opener;
        EXPECT_FALSE(changed) << opener;
        EXPECT_EQ(selected[0], 0) << opener;
    }
}

TEST_F(MultiSelectTest, NullInputsShowNoItems) {
    int result = 1;
    ui.frames(2, [&] {
        // Assigned in the first call and combined with | in the others, so one non-zero report out
        // of three is enough to fail. Since result starts at 1, the test can't pass unless the
        // calls ran.
        result = kiv_multi_select(ctx, "Null items", nullptr, 4, selected.data(), nullptr);
        result |= kiv_multi_select(ctx, "Null bytes", items.data(), 6, nullptr, nullptr);
        result |= kiv_multi_select(ctx, "Negative", items.data(), -3, selected.data(), nullptr);
    });
    EXPECT_EQ(result, 0);
}

} // namespace
