// Pagination slots, clamping and buttons; the stepper's step states, connectors,
// compact look and positional ids.
#include "support/ui.h"

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// Builds the pagination and the stepper and checks them through the items they leave in the
// context: texts, colours, opacity, sizes and ids. The pagination fixture wraps the control in a
// column of chosen width and keeps the page between frames, since the control writes clamped and
// clicked pages back to it. The stepper fixture only passes a count and a current step and reads
// back markers, connectors and texts. The readers look at the last built frame, so a frame has to
// run before them.
constexpr const char* kPrevious = "\xEE\x81\xAE";
constexpr const char* kNext = "\xEE\x81\xAF";

class Pagination : public ::testing::Test {
protected:
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // Zero-based, while the slots show one more: page 9 is drawn as "10".
    int page = 0;
    int count = 20;
    int result = 0;
    float width = 800; // of the column around the pagination
    uint32_t prev = 0, next = 0, pages = 0;

    void SetUp() override {
        kiv_ctx_set_display(ctx, 1000, 400, 1);
        ui.frame([&] {
            // The ids are formed in the control's own scope, so the push must use the label given
            // to kiv_pagination and be popped again. Each arrow hashes its glyph over its tooltip;
            // pages is the base from which kiv_sub_id makes a page button's id.
            kiv_id_push(ctx, "pages");
            prev = kiv_id_hash_str(kPrevious, kiv_id_hash(ctx, "Previous page"));
            next = kiv_id_hash_str(kNext, kiv_id_hash(ctx, "Next page"));
            pages = kiv_id_hash(ctx, "#page");
            kiv_id_pop(ctx);
        });
    }
    void body() {
        kiv_box_options box{};
        // The fixed width decides whether the row takes its wide or its narrow form.
        box.width = kiv_size_spec{KIV_SIZE_FIXED, width};
        kiv_column_begin(ctx, &box);
        result = kiv_pagination(ctx, "pages", &page, count);
        kiv_item_parent_pop(ctx);
    }
    int frame() {
        ui.frame([&] { body(); });
        return result;
    }
    // The slots between the arrows as shown: page numbers, "…" for an ellipsis, and
    // the current page in brackets.
    std::string slots() {
        // The row is reached through the previous arrow, so the pagination must have been built in
        // the last frame.
        const kiv_item* row = kiv_item_at(ctx, kivtest::item_with_id(ctx, prev)->parent);
        std::string out;
        for (const kiv_item* c : kivtest::children(ctx, row)) {
            if ((uint32_t)c->id == prev || (uint32_t)c->id == next) continue;
            // An ellipsis is the slot without an id; a page button keeps its number in its first
            // child.
            std::string text = c->id == 0 ? "…" : kivtest::text_of(kiv_item_at(ctx, c->first_child));
            if (c->id != 0 && c->bg_color == kivtest::slot(ctx, KIV_PAL_PRESSED)) text = "[" + text + "]";
            out += (out.empty() ? "" : " ") + text;
        }
        return out;
    }
};

// Wide rows show up to 7 pages whole, otherwise the first, the last and the current page with its
// neighbours. Page index 9 of 20 gives 1, 9 to 11 and 20, with an ellipsis in each gap; index 2
// has neighbours 2 and 4, so nothing is skipped on the left. At width 300 the neighbours go, yet 5
// pages still fit whole.
TEST_F(Pagination, SlotsShortenLongListsAndNarrowRowsMore) {
    struct Case {
        float width;
        int count, page;
        const char* want;
    } cases[] = {
        {800, 5, 2, "1 2 [3] 4 5"},
        {800, 7, 0, "[1] 2 3 4 5 6 7"},
        {800, 20, 9, "1 … 9 [10] 11 … 20"},
        {800, 20, 2, "1 2 [3] 4 … 20"},
        {800, 20, 3, "1 … 3 [4] 5 … 20"},
        {800, 20, 17, "1 … 17 [18] 19 20"},
        {800, 8, 5, "1 … 5 [6] 7 8"},
        {300, 20, 0, "[1] … 20"},
        {300, 20, 1, "1 [2] … 20"},
        {300, 20, 10, "1 … [11] … 20"},
        {300, 20, 18, "1 … [19] 20"},
        {300, 20, 19, "1 … [20]"},
        {300, 5, 4, "1 2 3 4 [5]"},
    };
    for (const Case& c : cases) {
        width = c.width;
        count = c.count;
        page = c.page;
        // The first frame measures the row; the next ones follow its width.
        for (int i = 0; i < 3; i++) frame();
        EXPECT_EQ(slots(), c.want) << c.width << " " << c.count << " " << c.page;
    }
}

TEST_F(Pagination, BeforeTheRowIsMeasuredTheDisplayWidthDecides) {
    // No column and a single frame: there is no earlier row width, so the display's 300 selects
    // the narrow form.
    kiv_ctx_set_display(ctx, 300, 400, 1);
    ui.frame([&] { result = kiv_pagination(ctx, "pages", &page, count); });
    EXPECT_EQ(slots(), "[1] … 20");
}

TEST_F(Pagination, APageOutsideTheListIsClampedAndReported) {
    struct Case {
        int count, page, want;
    } cases[] = {{20, 25, 19}, {20, -3, 0}, {0, 4, 0}, {-5, 0, 0}};
    // Without pages the result is page 0. {-5, 0} is already there and reports nothing, while {0,
    // 4} is corrected and reported.
    for (const Case& c : cases) {
        count = c.count;
        page = c.page;
        EXPECT_EQ(frame() != 0, c.page != c.want) << c.count << " " << c.page;
        EXPECT_EQ(page, c.want);
        // The clamped page was written back, so the correction is reported once.
        EXPECT_FALSE(frame());
    }
    EXPECT_FALSE(kiv_pagination(ctx, "pages", nullptr, 3));
}

TEST_F(Pagination, ArrowsStepAndAreDisabledAtTheEnds) {
    page = 0;
    frame();
    EXPECT_LT(kivtest::item_with_id(ctx, prev)->opacity, 1.0f);
    EXPECT_EQ(kivtest::item_with_id(ctx, next)->opacity, 1.0f);

    page = 17;
    ui.click_through(next, [&] { body(); });
    EXPECT_EQ(page, 18);
    // Next from 18: the slots of the clicking frame were built on the old page.
    const kiv_vec2 c = kivtest::centre_of(ctx, next);
    ui.move(c.x, c.y);
    frame();
    ui.press();
    frame();
    ui.release();
    EXPECT_TRUE(frame());
    EXPECT_EQ(page, 19);
    // The arrow comes after the slots, so this frame still brackets 19 although page is already
    // 19, shown as "20". The next frame catches up and finds the last page, where the arrow is
    // disabled.
    EXPECT_EQ(slots(), "1 … 17 18 [19] 20");
    frame();
    EXPECT_EQ(slots(), "1 … 17 18 19 [20]");
    EXPECT_LT(kivtest::item_with_id(ctx, next)->opacity, 1.0f);
}

TEST_F(Pagination, AClickedPageBecomesTheCurrentOne) {
    page = 9;
    // Index 10 is the button reading "11", visible because it is a neighbour of the current "10".
    ui.click_through(kiv_sub_id(pages, 10), [&] { body(); });
    EXPECT_EQ(page, 10);
    frame();
    EXPECT_EQ(slots(), "1 … 10 [11] 12 … 20");
}

class Stepper : public ::testing::Test {
protected:
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const char* labels[4] = {"Account", "Profile", "Billing", "Done"};

    void SetUp() override { kiv_ctx_set_display(ctx, 800, 400, 1); }
    void frame(int32_t count, int32_t current) {
        ui.frame([&] { kiv_stepper(ctx, labels, count, current); });
    }
    std::vector<int32_t> states() {
        std::vector<int32_t> out;
        // Markers are recognised by their draw function, and their draw data starts with the
        // state: 2 for a step before the current one, 1 for the current one, 0 for a later one.
        for (const kiv_item* it : kivtest::items(ctx))
            if (it->draw == kiv_stepper_draw_marker) out.push_back(*(const int32_t*)it->draw_data);
        return out;
    }
    // The connectors: the 1-px lines between the steps.
    std::vector<const kiv_item*> connectors() {
        std::vector<const kiv_item*> out;
        // Matched by size alone, so another fixed 1-px item in the frame would be counted too.
        for (const kiv_item* it : kivtest::items(ctx))
            if (it->height.mode == KIV_SIZE_FIXED && it->height.value == 1.0f) out.push_back(it);
        return out;
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const kiv_item* it : kivtest::items(ctx))
            if (!kivtest::text_of(it).empty()) out.push_back(kivtest::text_of(it));
        return out;
    }
};

// A current step at or past the count marks the whole list done, and -1 marks none as current.
// Connector i is done when i < current: with current 2, the first two are primary and the third
// keeps the border colour.
TEST_F(Stepper, StepsBeforeTheCurrentOneAreDone) {
    struct Case {
        int32_t current;
        std::vector<int32_t> want;
        kiv_color first_connector;
    } cases[] = {
        {0, {1, 0, 0, 0}, KIV_PAL_BORDER},
        {2, {2, 2, 1, 0}, KIV_PAL_PRIMARY},
        {4, {2, 2, 2, 2}, KIV_PAL_PRIMARY},
        {9, {2, 2, 2, 2}, KIV_PAL_PRIMARY},
        {-1, {0, 0, 0, 0}, KIV_PAL_BORDER},
    };
    for (const Case& c : cases) {
        frame(4, c.current);
        EXPECT_EQ(states(), c.want) << c.current;
        const auto lines = connectors();
        ASSERT_EQ(lines.size(), 3u);
        for (size_t i = 0; i < lines.size(); i++) {
            const bool done = (int32_t)i < c.current;
            EXPECT_EQ(lines[i]->bg_color, kivtest::slot(ctx, done ? KIV_PAL_PRIMARY : KIV_PAL_BORDER)) << c.current;
            EXPECT_EQ(lines[i]->min_width, 16.0f);
        }
        EXPECT_EQ(lines[0]->bg_color, kivtest::slot(ctx, (int32_t)c.first_connector));
    }
    // Done steps show a check mark, the others their number.
    frame(4, 2);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Account", "Profile", "3", "Billing", "4", "Done"}));
}

TEST_F(Stepper, ANarrowStepperShowsOnlyTheCurrentLabel) {
    // Repeated so that the stepper can follow the 200-px width measured in an earlier frame.
    for (int i = 0; i < 3; i++) {
        ui.frame([&] {
            kiv_box_options box{};
            box.width = kiv_size_spec{KIV_SIZE_FIXED, 200.0f};
            kiv_column_begin(ctx, &box);
            kiv_stepper(ctx, labels, 4, 1);
            kiv_item_parent_pop(ctx);
        });
    }
    // The first step is done and shows a check mark, so no "1" appears among the texts.
    EXPECT_EQ(texts(), (std::vector<std::string>{"2", "Profile", "3", "4"}));
    for (const kiv_item* line : connectors()) EXPECT_EQ(line->min_width, 12.0f);
    const kiv_item* row = kiv_item_at(ctx, connectors()[0]->parent);
    EXPECT_EQ(row->gap, 6.0f);
}

TEST_F(Stepper, StepperIdsComeFromTheirPlaceAndNullLabelsAreEmpty) {
    std::vector<uint32_t> ids;
    ui.frame([&] {
        kiv_stepper(ctx, labels, 2, 0);
        kiv_stepper(ctx, nullptr, 3, 1);
        kiv_stepper(ctx, labels, 0, 0);
    });
    // A stepper's outer row is picked out as a growing row with an id. Two are expected from three
    // calls, since a count of 0 adds none.
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->id != 0 && it->dir == KIV_ROW && it->width.mode == KIV_SIZE_GROW) ids.push_back((uint32_t)it->id);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]);
    // The second stepper has null labels and current 1, so its first step is a check mark and only
    // "2" and "3" remain as text.
    EXPECT_EQ(texts(), (std::vector<std::string>{"1", "Account", "2", "Profile", "2", "3"}));
}

} // namespace
