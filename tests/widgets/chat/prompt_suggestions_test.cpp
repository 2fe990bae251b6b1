// Prompt suggestions: the grid's columns, clicks, the empty grid, the arrow's place in
// the first and later frames and its hover slide, the press scale, titles alone.
#include "support/ui.h"
#include "widgets/chat/internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kivtest::items;
using kivtest::text_of;
using kivtest::Ui;

// Drives a grid of three starter cards and reads back its layout, clicks and animations. The cards
// differ on purpose: one has an icon, title and text, one a long title alone, one a title and text
// without an icon. Each build() stores what the call returned, and the tests find the grid and its
// cards by recomputed ids after a frame. Positions that depend on a card's width need a second
// frame, because the first has no earlier layout to read.
struct SuggestRig {
    Ui ui;
    std::vector<kiv_prompt_suggestion> cards = {
        {"\xee\x80\x80", "Plan a trip", "Three days in Lisbon"},
        {nullptr, "Explain a concept that needs a long title which wraps over several lines in its card", nullptr},
        {nullptr, "Write a poem", "About the sea"},
    };
    // Zeroed options ask for the default of two columns.
    kiv_prompt_suggestions_options o{};
    // result is overwritten by every build, while clicked keeps the last index reported, so a
    // click is not lost when later frames return -1.
    int32_t result = -1, clicked = -1;
    kiv_ctx* ctx() { return ui.ctx(); }
    uint32_t grid() { return kiv_id_hash(ctx(), "starters"); }
    // Recomputes a card's id from the grid's id and the index, written as four bytes, lowest
    // first: card 2 gives 2, 0, 0, 0. It has to agree with the widget's own derivation, or the
    // lookups return nothing.
    uint32_t card(int32_t i) {
        uint8_t b[4] = {(uint8_t)i, (uint8_t)(i >> 8), (uint8_t)(i >> 16), (uint8_t)(i >> 24)};
        return kiv_id_mix(grid() ^ 0x811c9465u, b, 4);
    }
    void build() {
        result = kiv_prompt_suggestions(ctx(), "starters", cards.data(), (int32_t)cards.size(), &o);
        if (result >= 0) clicked = result;
    }
    void frame() {
        ui.frame([&] { build(); });
    }
    // The arrow overlay of card i: the 14 x 14 overlay item among its children's overlays.
    const kiv_item* arrow(int32_t i) {
        // Null when the card is not in the last frame or has no overlay, so tests check it once
        // before reading its fields.
        const kiv_item* c = kivtest::item_with_id(ctx(), card(i));
        return c && c->first_overlay >= 0 ? kiv_item_at(ctx(), c->first_overlay) : nullptr;
    }
};

// Zero and negative counts both become two columns; positive counts are kept. The 200 px minimum
// width is the same in each case.
TEST(PromptSuggestions, ColumnsOfTheGrid) {
    struct Case {
        int32_t columns;
        int32_t expected;
    };
    const Case cases[] = {{0, 2}, {-4, 2}, {1, 1}, {3, 3}};
    for (const Case& c : cases) {
        SuggestRig r;
        r.o.columns = c.columns;
        r.frame();
        const kiv_item* g = kivtest::item_with_id(r.ctx(), r.grid());
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->columns, c.expected) << c.columns;
        EXPECT_FLOAT_EQ(g->min_column_width, 200.0f);
        EXPECT_EQ(g->dir, KIV_GRID);
    }
    // Two columns side by side, each at least 200 px wide.
    SuggestRig r;
    // Two frames, so that the rectangles come from a finished layout. Equal y values show that the
    // cards share a row, and the space between them is 10 px.
    r.ui.frames(2, [&] { r.build(); });
    const kiv_rect a = kiv_state_rect(r.ctx(), r.card(0)), b = kiv_state_rect(r.ctx(), r.card(1));
    EXPECT_GE(a.w, 200.0f);
    EXPECT_FLOAT_EQ(a.y, b.y);
    EXPECT_NEAR(b.x - (a.x + a.w), 10.0f, 0.01f);
}

// A click is returned by one build only: the next frame, without a new click, gives -1 again.
TEST(PromptSuggestions, ClickAndEmptyGrid) {
    SuggestRig r;
    r.ui.click_through(r.card(2), [&] { r.build(); });
    EXPECT_EQ(r.clicked, 2);
    r.frame();
    EXPECT_EQ(r.result, -1);

    // Count 0 is tried with a null and with a valid array; both must leave an empty grid item in
    // the tree.
    for (bool null_items : {false, true}) {
        Ui ui;
        // Starts at 0, a valid card index, so the -1 can only have come from the call.
        int32_t got = 0;
        kiv_prompt_suggestion one{};
        ui.frame([&] { got = kiv_prompt_suggestions(ui.ctx(), "starters", null_items ? nullptr : &one, 0, nullptr); });
        EXPECT_EQ(got, -1);
        const kiv_item* g = kivtest::item_with_id(ui.ctx(), kiv_id_hash(ui.ctx(), "starters"));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->child_count, 0);
    }
}

// The arrow exists from the first frame but waits at x = -100 and nearly invisible until the
// card's width is known.
TEST(PromptSuggestions, ArrowPlaceAndHoverSlide) {
    SuggestRig r;
    r.frame();
    ASSERT_NE(r.arrow(0), nullptr);
    EXPECT_FLOAT_EQ(r.arrow(0)->pos_x, -100.0f) << "outside the card before its width is known";
    EXPECT_FLOAT_EQ(r.arrow(0)->opacity, 0.001f);
    r.frame();
    const float w = kiv_state_rect(r.ctx(), r.card(0)).w;
    // 26 is the 14 px arrow plus a 12 px margin, the same margin as at the top.
    EXPECT_FLOAT_EQ(r.arrow(0)->pos_x, w - 26.0f);
    EXPECT_FLOAT_EQ(r.arrow(0)->pos_y, 12.0f);
    const kiv_vec2 p = kivtest::centre_of(r.ctx(), r.card(0));
    r.ui.move(p.x, p.y);
    // A second of hovering lets the animation finish; the arrow ends 3 px to the right and 3 px
    // up, while the card that is not hovered keeps its hidden arrow.
    for (int i = 0; i < 60; i++) r.frame();
    EXPECT_FLOAT_EQ(r.arrow(0)->opacity, 1.0f);
    EXPECT_FLOAT_EQ(r.arrow(0)->offset_x, 3.0f);
    EXPECT_FLOAT_EQ(r.arrow(0)->offset_y, -3.0f);
    EXPECT_FLOAT_EQ(r.arrow(1)->opacity, 0.001f);
    // Held, the card shrinks toward 0.98.
    r.ui.press();
    // The scale is animated, so it is compared after a second and with a small tolerance, first
    // held and then released.
    for (int i = 0; i < 60; i++) r.frame();
    EXPECT_NEAR(kivtest::item_with_id(r.ctx(), r.card(0))->scale, 0.98f, 0.002f);
    r.ui.release();
    for (int i = 0; i < 60; i++) r.frame();
    EXPECT_NEAR(kivtest::item_with_id(r.ctx(), r.card(0))->scale, 1.0f, 0.002f);
}

// Three columns narrow the cards so that the long title has to break.
TEST(PromptSuggestions, TitleAloneWraps) {
    SuggestRig r;
    r.o.columns = 3;
    r.ui.frames(2, [&] { r.build(); });
    // The title is found by its first word; rfind with position 0 matches only at the start of the
    // text.
    for (const kiv_item* it : items(r.ctx()))
        if (text_of(it).rfind("Explain", 0) == 0) {
            EXPECT_GE(it->line_count, 2);
        }
    const kiv_item* c = kivtest::item_with_id(r.ctx(), r.card(1));
    ASSERT_NE(c, nullptr);
    // The arrow is an overlay and does not count as a child, so a card without an icon has just
    // its text column.
    EXPECT_EQ(c->child_count, 1) << "no icon box: the text column alone";
}

} // namespace
