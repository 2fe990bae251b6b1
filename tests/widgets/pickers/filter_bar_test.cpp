// The filter bar: what a chip says for its mask, the bare bar, adding a filter from the
// menu (its chip and checklist at once) and removing it, options flipping bits with the
// checklist staying open and its chip lit, "Clear all" for masks and for search text,
// the 32-filter and 32-option limits, and null inputs.
#include "support/ui.h"
#include "widgets/pickers/kiv_pickers.h"
#include "widgets/salts.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace {

using kivtest::Ui;

// An option's position in its array is its bit in the filter's mask: Open is 0x1, Blocked 0x2 and
// Done 0x4.
const char* kStatus[] = {"Open", "Blocked", "Done"};
const char* kOwner[] = {"Ana", "Bo"};

class FilterBarTest : public testing::Test {
protected:
    Ui ui;
    // Initialised from ui, so it has to be declared after it; members are built in order of
    // declaration.
    kiv_ctx* ctx = ui.ctx();
    std::vector<kiv_filter> filters = {{"Status", nullptr, kStatus, 3}, {"Owner", "\xee\x84\x80", kOwner, 2}};
    // One mask per filter, so a test that resizes filters must resize this too. The round brackets
    // matter: {2, 0} would mean the two masks 2 and 0.
    std::vector<int32_t> values = std::vector<int32_t>(2, 0);
    char search[64] = "";
    bool with_search = true;
    int changed = 0;

    FilterBarTest() {
        kiv_ctx_set_display(ctx, 900.0f, 600.0f, 1.0f);
        // Without animations, colours and popups reach their end state at once, and the exact
        // colour comparison further down can hold after a few frames.
        kiv_anim_set_off(ctx, 1);
    }
    void body() {
        changed = kiv_filter_bar(ctx, "filters", filters.data(), (int32_t)filters.size(), values.data(),
                                 with_search ? search : nullptr, sizeof search);
    }
    void frames(int n) { ui.frames(n, [&] { body(); }); }
    // Searches the latest frame's items for an exact text and returns the first, or null. When a
    // text appears twice, the earlier item wins.
    const kiv_item* find(const std::string& text) {
        for (const kiv_item* it : kivtest::items(ctx))
            if (kivtest::text_of(it) == text) return it;
        return nullptr;
    }
    // Clicks the middle of the item showing `text`; whether there was one.
    bool click_text(const std::string& text) {
        // Two frames first, so that the position clicked belongs to the values and search text the
        // test has just set.
        frames(2);
        const kiv_item* it = find(text);
        if (!it) return false;
        ui.click_point(it->x + it->w * 0.5f, it->y + it->h * 0.5f, [&] { body(); });
        return true;
    }
    // Repeats the bar's id path: its name, the filter's index in the array, then "chip". The index
    // is the filter's own and does not count the chips shown.
    uint32_t chip_id(int32_t i) {
        kiv_id_push(ctx, "filters");
        kiv_id_push_int(ctx, i);
        const uint32_t id = kiv_id_hash(ctx, "chip");
        kiv_id_pop(ctx);
        kiv_id_pop(ctx);
        return id;
    }
    bool popup_open(int32_t i) {
        // The popup's id is the chip's id mixed with a salt, which keeps the two apart. A popup
        // that was not found counts as closed.
        const kiv_popup* p = kiv_popup_lookup(ctx, chip_id(i) ^ kiv_salt_filter_bar_popup, 0);
        return p && p->open;
    }
    // The texts of filter i's chip, its icons left out; empty when it is not shown.
    std::vector<std::string> chip_texts(int32_t i) {
        std::vector<std::string> out;
        const kiv_item* chip = kivtest::item_with_id(ctx, chip_id(i));
        if (!chip) return out;
        for (const kiv_item* c : kivtest::children(ctx, chip)) {
            const std::string t = kivtest::text_of(c);
            // Icons are texts that begin with byte 0xEE. Without the cast a signed char would be
            // negative and never equal 0xEE, so the icons would stay in the list.
            if (!t.empty() && (uint8_t)t[0] != 0xEE) out.push_back(t);
        }
        return out;
    }
};

TEST_F(FilterBarTest, ChipSummaries) {
    struct Case {
        int32_t mask;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {0x5, {"Status", "is", "2 selected"}},
        {0x2, {"Status", "is", "Blocked"}},
        {0x7, {"Status", "is", "3 selected"}},
        {0x8, {"Status", "is", "any"}}, // a bit past the options names none of them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        // The chip counts set bits that have an option: 0x5 is Open and Done, so "2 selected",
        // while a single one is shown by name. The mask itself decides whether there is a chip,
        // which is why 0x8 still gets one.
        values[0] = c.mask;
        frames(2);
        EXPECT_EQ(chip_texts(0), c.texts);
        EXPECT_TRUE(chip_texts(1).empty()) << "a filter with nothing chosen has no chip";
        EXPECT_NE(find("Clear all"), nullptr);
    }
}

TEST_F(FilterBarTest, TheBareBarHasTheSearchAndTheMenu) {
    frames(2);
    EXPECT_NE(find("Filter"), nullptr);
    EXPECT_EQ(find("Clear all"), nullptr);
    EXPECT_NE(kivtest::item_with_id(ctx, [&] {
                  kiv_id_push(ctx, "filters");
                  const uint32_t id = kiv_id_hash(ctx, "#search");
                  kiv_id_pop(ctx);
                  return id;
              }()),
              nullptr);
    EXPECT_TRUE(chip_texts(0).empty());
    EXPECT_EQ(kiv_last_item_id(ctx), kiv_id_hash(ctx, "filters"));

    with_search = false;
    frames(2);
    EXPECT_NE(find("Filter"), nullptr) << "without a search buffer the menu is all there is";
}

TEST_F(FilterBarTest, AddPickRemove) {
    ASSERT_TRUE(click_text("Filter"));
    // Owner has no chip at this point, so its name can be found only in the open menu.
    ASSERT_TRUE(click_text("Owner")) << "the menu lists the filters without a chip";
    frames(2);
    EXPECT_EQ(chip_texts(1), (std::vector<std::string>{"Owner", "is", "any"}));
    EXPECT_TRUE(popup_open(1)) << "the new chip's checklist opens at once";
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(find("Clear all"), nullptr) << "a shown chip with nothing chosen clears nothing";

    ASSERT_TRUE(click_text("Bo"));
    EXPECT_EQ(values[1], 0x2);
    EXPECT_TRUE(popup_open(1)) << "the checklist stays open";
    ASSERT_TRUE(click_text("Ana"));
    EXPECT_EQ(values[1], 0x3);
    // With both set the chip reads "2 selected", so the text "Bo" belongs to the checklist alone.
    // Toggling takes the mask from 0x3 to 0x1. The earlier clicks are ordered the same way: none
    // looks for a name the chip is showing.
    ASSERT_TRUE(click_text("Bo"));
    EXPECT_EQ(values[1], 0x1);
    frames(1); // the chip was built before this frame's click in its checklist
    EXPECT_EQ(chip_texts(1), (std::vector<std::string>{"Owner", "is", "Ana"}));

    // Lit while open, with the pointer away from the chip.
    ui.move(880.0f, 580.0f);
    frames(3);
    const kiv_item* chip = kivtest::item_with_id(ctx, chip_id(1));
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->bg_color,
              kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 0.08f));

    // The x clears the mask and hides the chip again.
    ASSERT_TRUE(click_text("\xee\x86\xb2"));
    EXPECT_EQ(values[1], 0);
    EXPECT_TRUE(changed);
    frames(2);
    EXPECT_TRUE(chip_texts(1).empty());
    EXPECT_FALSE(popup_open(1));
}

TEST_F(FilterBarTest, ClearAll) {
    // Two active masks and a search text together, so one click must clear both kinds.
    values = {0x5, 0x1};
    strcpy(search, "bug");
    ASSERT_TRUE(click_text("Clear all"));
    EXPECT_EQ(values, (std::vector<int32_t>{0, 0}));
    EXPECT_STREQ(search, "");
    EXPECT_TRUE(changed);

    // With no filter active, search text alone brings the button back.
    strcpy(search, "crash");
    frames(2);
    ASSERT_NE(find("Clear all"), nullptr);
    ASSERT_TRUE(click_text("Clear all"));
    EXPECT_STREQ(search, "");
    frames(2);
    EXPECT_EQ(find("Clear all"), nullptr);
}

TEST_F(FilterBarTest, ThirtyTwoFiltersAndOptionsAtMost) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < 40; i++) names.push_back("option " + std::to_string(i));
    std::vector<const char*> options;
    // The pointers are taken only once names is complete, as a growing vector would move its
    // strings. names must also outlive the frames below.
    for (const std::string& n : names) options.push_back(n.c_str());
    filters.assign(34, kiv_filter{"Tag", nullptr, options.data(), 40});
    values.assign(34, 0x1);
    frames(2);
    EXPECT_FALSE(chip_texts(31).empty());
    EXPECT_TRUE(chip_texts(32).empty()) << "the 33rd filter is not shown";

    values.assign(34, 0);
    // The first filter gives the bar a chip to open and something to clear. The 34th has a bit set
    // as well, to show that the clearing stops at the limit.
    values[0] = 0x1;
    values[33] = 0x4;
    // Opens the checklist by its id, with no click needed. "option 31" is the 32nd, counted from
    // 0, and the last that a 32-bit mask has a bit for.
    kiv_popup_set_open(ctx, chip_id(0) ^ kiv_salt_filter_bar_popup, 1);
    frames(3);
    EXPECT_NE(find("option 31"), nullptr);
    EXPECT_EQ(find("option 32"), nullptr) << "the 33rd option is not listed";
    ASSERT_TRUE(click_text("Clear all"));
    EXPECT_EQ(values[33], 0x4) << "Clear all leaves masks past the 32nd as they are";
}

TEST_F(FilterBarTest, NullInputsShowNoFilters) {
    struct Case {
        const kiv_filter* filters;
        int32_t count;
        int32_t* values;
    };
    int32_t mask = 0x1;
    // Missing filters, missing masks and a negative count each leave no filter to show. The menu
    // button goes as well, since it would have nothing to list.
    const Case cases[] = {{nullptr, 2, &mask}, {filters.data(), 1, nullptr}, {filters.data(), -3, &mask}};
    for (const Case& c : cases) {
        ui.frames(2, [&] { changed = kiv_filter_bar(ctx, nullptr, c.filters, c.count, c.values, nullptr, 0); });
        EXPECT_FALSE(changed);
        EXPECT_EQ(find("Status"), nullptr);
        EXPECT_EQ(find("Filter"), nullptr);
    }
    // Called outside any frame: with no context it must return 0 before it uses the other
    // arguments.
    EXPECT_EQ(kiv_filter_bar(nullptr, "x", filters.data(), 2, values.data(), search, sizeof search), 0);
}

} // namespace
