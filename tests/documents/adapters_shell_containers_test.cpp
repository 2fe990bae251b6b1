// The card stack, kanban and carousel kinds through kiv_doc_emit: a stack draws its
// cards from the back, a card without a depth is the top one, a carousel holds its
// bound index at 0, a column's "Add card" button fires its node, and columns left open
// by their leaves are closed by the next column and the board's end.
#include "emitted.h"
#include "widgets/shell/kiv_shell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using doctest::emitted;

namespace {

// The items laid out as a stack (the card stacks' own items).
std::vector<const kiv_item*> stacks(kiv_ctx* ctx) {
    std::vector<const kiv_item*> out;
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->dir == KIV_STACK && it->id != 0) out.push_back(it);
    return out;
}

TEST(DocShellContainers, ACardStackDrawsItsTopCardLast) {
    emitted doc(R"j({"type":"card_stack","id":"deck","count":3,"height":120,"children":[
        {"type":"card_stack_item","depth":0,"children":[{"type":"text","text":"Top"}]},
        {"type":"card_stack_item","depth":1},
        {"type":"card_stack_item","depth":2}]})j");
    doc.frames(3);
    const std::vector<const kiv_item*> found = stacks(doc.ctx());
    ASSERT_EQ(found.size(), 1u);
    const std::vector<const kiv_item*> cards = kivtest::children(doc.ctx(), found[0]);
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_NEAR(cards[0]->scale, 0.9f, 1e-6f);
    EXPECT_NEAR(cards[1]->scale, 0.95f, 1e-6f);
    EXPECT_NEAR(cards[2]->scale, 1.0f, 1e-6f);
    EXPECT_EQ(cards[2]->elevation, KIV_ELEVATION_FLOATING);
    EXPECT_EQ(found[0]->h, 2 * 12.0f + 120.0f);
    EXPECT_EQ(doc.events, 0);
}

TEST(DocShellContainers, ACardWithoutADepthIsTheTopCard) {
    emitted doc(R"j({"type":"card_stack","id":"deck","count":1,"children":[{"type":"card_stack_item"}]})j");
    doc.frames(2);
    const std::vector<const kiv_item*> found = stacks(doc.ctx());
    ASSERT_EQ(found.size(), 1u);
    const std::vector<const kiv_item*> cards = kivtest::children(doc.ctx(), found[0]);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0]->elevation, KIV_ELEVATION_FLOATING);
    EXPECT_TRUE(cards[0]->flags & KIV_ITEM_HIT);
}

TEST(DocShellContainers, ACarouselHoldsItsBoundIndexAtZero) {
    emitted doc(R"j({"type":"carousel","id":"show","height":140,"loop":true,"children":[
        {"type":"carousel_slide","children":[{"type":"text","text":"One"}]},
        {"type":"carousel_slide"}]})j");
    int32_t index = 3;
    kiv_bind_int(doc.store, "show", &index);
    doc.frames(2);
    EXPECT_EQ(index, 0);
    // Without slides of its own count the carousel shows no arrows and no dots, and its
    // slides are as wide as the track.
    const kiv_item* carousel = kivtest::item_with_id(doc.ctx(), kiv_id_hash(doc.ctx(), "show"));
    ASSERT_NE(carousel, nullptr);
    EXPECT_EQ(carousel->child_count, 1);
    const kiv_item* track = kiv_item_at(doc.ctx(), carousel->first_child);
    EXPECT_EQ(track->h, 140.0f);
    const kiv_item* strip = kiv_item_at(doc.ctx(), track->first_overlay);
    ASSERT_EQ(strip->child_count, 2);
    EXPECT_EQ(kiv_item_at(doc.ctx(), strip->first_child)->w, track->w);
}

TEST(DocShellContainers, AddCardFiresItsColumnNode) {
    emitted doc(R"j({"type":"kanban","id":"board","children":[
        {"type":"kanban_column_begin","id":"todo","text":"Todo","limit":2},
        {"type":"kanban_card","children":[{"type":"text","text":"Write"}]},
        {"type":"kanban_column_begin","id":"done","text":"Done","width":200},
        {"type":"kanban_card","children":[{"type":"text","text":"Read"}]}]})j");
    doc.frames(3);
    kiv_ctx* ctx = doc.ctx();
    // Each leaf's column is closed by the next one: two columns side by side.
    const kiv_item* row = kivtest::item_with_id(ctx, kiv_id_hash(ctx, "board"));
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->child_count, 2);
    const kiv_item* second = kiv_item_at(ctx, kiv_item_at(ctx, row->first_child)->next_sibling);
    EXPECT_EQ(second->w, 200.0f);
    const kiv_item* add = nullptr;
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->w == 26.0f && it->h == 26.0f && it->x > second->x) add = it;
    ASSERT_NE(add, nullptr);
    doc.ui.move(add->x + 13.0f, add->y + 13.0f);
    doc.frame();
    doc.ui.press();
    doc.frame();
    doc.ui.release();
    doc.frame();
    EXPECT_EQ(doc.events, 1);
    ASSERT_NE(kiv_bind_last_event(doc.store), nullptr);
    EXPECT_STREQ(kiv_bind_last_event(doc.store), "done");
}

} // namespace
