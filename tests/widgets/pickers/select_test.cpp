// The select: the trigger's text and colours, opening by pointer and keys with the
// current entry highlighted, the search field and its case-folded filter, "No
// results", the disabled select, closing by a click on the open trigger, and the
// focus going back to the trigger.
#include "support/ui.h"
#include "widgets/pickers/kiv_pickers.h"

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// Every text item under an item, icon glyphs left out, in push order.
void select_texts_under(kiv_ctx* ctx, const kiv_item* parent, std::vector<std::string>* out) {
    for (const kiv_item* c : kivtest::children(ctx, parent)) {
        const std::string t = kivtest::text_of(c);
        // A first byte of 0xEE in UTF-8 means a code point from U+E000 to U+EFFF, in the private
        // use area where the icon glyphs sit. Empty texts are kept on purpose, because one filter
        // case expects a row with an empty label.
        if ((c->flags & KIV_ITEM_TEXT) && !(t.size() >= 1 && (uint8_t)t[0] == 0xEE)) out->push_back(t);
        select_texts_under(ctx, c, out);
    }
}

class SelectTest : public testing::Test {
protected:
    // Builds one frame. The value of changed is overwritten each time, so a test must read it
    // right after the frame it cares about. The last item id is taken before the column ends,
    // while the select is still the latest widget.
    void body() {
        kiv_box_options col{};
        col.pad = 20;
        col.width = kiv_size_spec{KIV_SIZE_GROW, 1};
        kiv_column_begin(ctx, &col);
        changed = kiv_select(ctx, "Fruit", entries.data(), (int32_t)entries.size(), &selected, &opts);
        last_widget = kiv_last_item_id(ctx);
        kiv_container_end(ctx);
    }
    void frames(int n) { ui.frames(n, [&] { body(); }); }
    // The key is queued first and then consumed by the single frame that follows.
    void key(int32_t k) {
        ui.key(k);
        frames(1);
    }
    // A pointer click on an id, a frame a step.
    void click(uint32_t target) { ui.click_through(target, [&] { body(); }); }
    void type(const char* text) {
        kiv_input_text(ctx, text);
        frames(1);
    }

    // The column in body pushes no id, so the hash is taken in the root scope, just as the select
    // takes it.
    uint32_t id() const { return kiv_id_hash(ctx, "Fruit"); }
    uint32_t popup_id() const { return id() ^ kiv_salt_select_popup; }
    // The search field's id lives in a scope named by the popup's id. The push and pop must stay
    // paired, or later ids in the test would be hashed in the wrong scope.
    uint32_t query_id() const {
        kiv_id_push_int(ctx, (int32_t)popup_id());
        const uint32_t q = kiv_id_hash(ctx, kiv_subid_select_query);
        kiv_id_pop(ctx);
        return q;
    }
    uint32_t list_id() const {
        kiv_id_push_int(ctx, (int32_t)popup_id());
        const uint32_t q = kiv_id_hash(ctx, kiv_subid_select_list);
        kiv_id_pop(ctx);
        return q;
    }
    bool open() const {
        // A popup with no record yet counts as closed.
        const kiv_popup* p = kiv_popup_lookup(ctx, popup_id(), 0);
        return p && p->open;
    }
    int32_t highlighted() const {
        const auto* nav = (const kiv_menu_nav*)kiv_state_find(ctx, kiv_salt_select_popup_nav ^ id(), sizeof(kiv_menu_nav), 0);
        // -2 reports that there is no navigation state, a value no entry index can equal.
        return nav ? nav->highlighted : -2;
    }
    const kiv_select_state* state() const {
        return (const kiv_select_state*)kiv_state_find(ctx, id(), sizeof(kiv_select_state), 0);
    }
    // The texts the popup's list shows this frame; empty when it was not built.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        if (const kiv_item* list = kivtest::item_with_id(ctx, list_id())) select_texts_under(ctx, list, &out);
        return out;
    }
    // The menu row showing an entry's text.
    uint32_t row_of(const std::string& text) const {
        // Returns the id of the first matching text's parent. The trigger's own text has a parent
        // with an id as well, so ask for an entry that the trigger is not showing; the tests look
        // up "Cherry" while Banana is selected.
        for (const kiv_item* it : kivtest::items(ctx))
            if (kivtest::text_of(it) == text && it->parent >= 0 && kiv_item_at(ctx, it->parent)->id != 0)
                return (uint32_t)kiv_item_at(ctx, it->parent)->id;
        // 0 means that no such row was built; the caller checks for it before clicking.
        return 0;
    }
    // The trigger's text: the entry or the placeholder.
    const kiv_item* trigger_text() const {
        const kiv_item* trigger = kivtest::item_with_id(ctx, id());
        for (const kiv_item* c : kivtest::children(ctx, trigger)) {
            const std::string t = kivtest::text_of(c);
            // Passes over the icon glyphs and empty texts, so what is left is the label.
            if (!t.empty() && (uint8_t)t[0] != 0xEE) return c;
        }
        return nullptr;
    }
    // A failed ASSERT in here ends this helper alone, and the calling test carries on.
    void open_by_pointer() {
        click(id());
        frames(1);
        ASSERT_TRUE(open());
    }

    Ui ui;
    // Initialised from ui, so ui has to be declared before it.
    kiv_ctx* const ctx = ui.ctx();
    std::vector<const char*> entries = {"Apple", "Banana", "Cherry"};
    // Banana is the current entry unless a test says otherwise; the highlight checks for 1 and the
    // arrow steps start from it.
    int32_t selected = 1;
    kiv_select_options opts{};
    int changed = 0;
    uint32_t last_widget = 0;
};

TEST_F(SelectTest, TriggerShowsTheEntryOrThePlaceholderInTheMutedColour) {
    struct Case {
        int32_t selected;
        const char* placeholder;
        const char* text;
        int32_t colour;
    };
    const Case cases[] = {
        {1, nullptr, "Banana", KIV_PAL_FOREGROUND},
        {-1, nullptr, "Select", KIV_PAL_TEXT_MUTED},
        {3, nullptr, "Select", KIV_PAL_TEXT_MUTED}, // past the end: no selection
        {-1, "Pick a fruit", "Pick a fruit", KIV_PAL_TEXT_MUTED},
    };
    for (const Case& c : cases) {
        selected = c.selected;
        opts.placeholder = c.placeholder;
        frames(2);
        const kiv_item* text = trigger_text();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(kivtest::text_of(text), c.text) << c.selected;
        EXPECT_EQ(text->text_color, kivtest::slot(ctx, c.colour)) << c.selected;
        EXPECT_EQ(changed, 0);
        EXPECT_EQ(last_widget, id()) << "a tooltip called next follows the select";
    }
}

// With no entries at all the popup still opens and shows the same row as a search that finds
// nothing.
TEST_F(SelectTest, AnEmptyListOpensOnNoResults) {
    entries.clear();
    selected = -1;
    open_by_pointer();
    EXPECT_EQ(shown(), std::vector<std::string>{"No results"});
}

TEST_F(SelectTest, EnterOpensOnTheCurrentEntryWithoutChoosingIt) {
    frames(2);
    key(KIV_KEY_TAB);
    ASSERT_EQ(kiv_focus_id(ctx), id());
    ui.key(KIV_KEY_ENTER);
    frames(1);
    EXPECT_TRUE(open());
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(highlighted(), 1);
    // Two more frames show that the opening Enter is not picked up late by the highlighted row,
    // which would choose Banana and close the popup.
    frames(2);
    EXPECT_TRUE(open()) << "the opening Enter reached no row";

    // Down moves the highlight from 1 to 2, so Enter chooses Cherry.
    key(KIV_KEY_DOWN);
    ui.key(KIV_KEY_ENTER);
    frames(1);
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(open());
}

TEST_F(SelectTest, ArrowsUnderTheVisibleFocusOpenOnTheCurrentEntry) {
    for (const int32_t arrow : {KIV_KEY_DOWN, KIV_KEY_UP}) {
        // Each arrow has to start from a closed popup, and the 30 frames give the one from the
        // previous round time to go.
        kiv_popup_close_all(ctx);
        frames(30);
        ASSERT_FALSE(open());
        // Clearing the focus lets Tab land on the trigger again, with the focus made visible by
        // the keyboard.
        kiv_focus_set(ctx, 0);
        key(KIV_KEY_TAB);
        ASSERT_EQ(kiv_focus_id(ctx), id());
        key(arrow);
        EXPECT_TRUE(open()) << arrow;
        // Had the press also moved the highlight, Down would give 2 and Up would give 0.
        EXPECT_EQ(highlighted(), 1) << "the opening press did not move the highlight";
        EXPECT_EQ(selected, 1);
    }
}

// There is no Tab first, so the trigger has no focus and the arrow must not reach it.
TEST_F(SelectTest, ArrowsDoNothingWithoutTheVisibleFocus) {
    frames(2);
    key(KIV_KEY_DOWN);
    EXPECT_FALSE(open());
}

TEST_F(SelectTest, TheQueryKeepsEntriesHoldingItWithLettersFolded) {
    // "a b" holds both letters but not side by side, so "AB" keeps xaby alone while "b" keeps
    // both. The empty entry matches the empty query and drops out as soon as something is typed.
    entries = {"xaby", "a b", "", "Other"};
    opts.searchable = 1;
    struct Case {
        const char* query;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"", {"xaby", "a b", "", "Other"}}, // the empty entry is listed while nothing is typed
        {"AB", {"xaby"}},
        {"b", {"xaby", "a b"}},
        {"zz", {"No results"}},
    };
    for (const Case& c : cases) {
        // The typed text is added to what the field holds, so the query of the previous case must
        // be gone before the next one starts.
        kiv_popup_close_all(ctx);
        frames(30);
        open_by_pointer();
        ASSERT_EQ(kiv_focus_id(ctx), query_id()) << "the search field takes the focus";
        if (c.query[0]) type(c.query);
        frames(1);
        EXPECT_STREQ(state()->query, c.query);
        EXPECT_EQ(shown(), c.rows) << c.query;
    }
}

TEST_F(SelectTest, AClickedRowIsChosenAndClosesThePopup) {
    opts.searchable = 1;
    open_by_pointer();
    // Only Cherry holds "err". It is the first row of the filtered list, yet selected must become
    // 2, its index in entries and not its place among the rows shown.
    type("err");
    ASSERT_EQ(shown(), std::vector<std::string>{"Cherry"});
    const uint32_t row = row_of("Cherry");
    ASSERT_NE(row, 0u);
    click(row);
    EXPECT_EQ(selected, 2);
    EXPECT_FALSE(open());
    // The click spans several frames, so this extra one makes sure that changed comes from a frame
    // after the choice.
    frames(1);
    EXPECT_EQ(changed, 0) << "only the choosing call reports the change";
}

TEST_F(SelectTest, ARowChosenFromTheSearchFieldHandsTheFocusBack) {
    opts.searchable = 1;
    open_by_pointer();
    type("a");
    ASSERT_EQ(shown(), (std::vector<std::string>{"Apple", "Banana"}));
    // The filter leaves Apple and Banana; moving down from Banana, the last row, wraps to the
    // first.
    key(KIV_KEY_DOWN); // from Banana, the current entry, round to Apple
    ui.key(KIV_KEY_ENTER);
    frames(1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(selected, 0);
    EXPECT_FALSE(open());
    EXPECT_EQ(kiv_focus_id(ctx), id());
}

TEST_F(SelectTest, AClickOnTheOpenTriggerClosesItAndEmptiesTheQuery) {
    opts.searchable = 1;
    open_by_pointer();
    type("an");
    ASSERT_STREQ(state()->query, "an");
    // The same click could close the popup and then open it again, since the trigger is also what
    // opens it; the check that follows rules that out.
    click(id());
    EXPECT_FALSE(open());
    EXPECT_STREQ(state()->query, "");
    EXPECT_EQ(kiv_focus_id(ctx), id()) << "the focus comes back from the search field";
    EXPECT_EQ(selected, 1);
}

TEST_F(SelectTest, ADisabledSelectIsFadedAndNeverOpens) {
    struct Case {
        const char* name;
        bool option;
    };
    for (const Case& c : {Case{"the option", true}, Case{"a disabled scope", false}}) {
        // A new context for each case, so that no focus or popup state carries over from the one
        // before.
        Ui fresh;
        kiv_ctx* const x = fresh.ctx();
        int32_t chosen = 0;
        // Starts at -1, so the later check for 0 also proves that the select was called and
        // returned.
        int result = -1;
        kiv_select_options o{};
        o.disabled = c.option ? 1 : 0;
        auto frame_body = [&] {
            // The push and pop enclose just the select and are balanced within each frame.
            if (!c.option) kiv_disabled_push(x, 1);
            result = kiv_select(x, "Fruit", entries.data(), (int32_t)entries.size(), &chosen, &o);
            if (!c.option) kiv_disabled_pop(x);
        };
        // Tries the pointer first, then Tab, and then Enter and Down together in one frame, so
        // each way of opening is covered.
        fresh.click_through(kiv_id_hash(x, "Fruit"), frame_body);
        fresh.key(KIV_KEY_TAB);
        fresh.frame(frame_body);
        fresh.key(KIV_KEY_ENTER);
        fresh.key(KIV_KEY_DOWN);
        fresh.frame(frame_body);
        // The popup's id is worked out by hand here, because the fixture's helpers read the
        // fixture's own context and not this one.
        const kiv_popup* p = kiv_popup_lookup(x, kiv_id_hash(x, "Fruit") ^ kiv_salt_select_popup, 0);
        EXPECT_FALSE(p && p->open) << c.name;
        EXPECT_EQ(result, 0) << c.name;
        const kiv_item* trigger = kivtest::item_with_id(x, kiv_id_hash(x, "Fruit"));
        ASSERT_NE(trigger, nullptr);
        EXPECT_FLOAT_EQ(trigger->opacity, 0.45f) << c.name;
    }
}

} // namespace
